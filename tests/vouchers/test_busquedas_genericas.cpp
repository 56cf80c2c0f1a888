// Whether a table holds a row, and whether a rate is a configured VAT rate.
#include "BaseTalonarios.h"

#include "platform/Regional.h"
#include "vouchers/BusquedasGenericas.h"

namespace {

// Adds a table T_PRUEBA with two rows: a text padded with blanks, 2.5 and a date; and 'cd', 7 and
// a Null date. Every test of this fixture searches it.
class Busquedas : public BaseTalonarios {
protected:
    void SetUp() override {
        BaseTalonarios::SetUp();
        Sql("CREATE TABLE T_PRUEBA (COD varchar(10) NULL, VAL float NULL, FEC datetime NULL)");
        Sql("INSERT INTO T_PRUEBA (COD, VAL, FEC) VALUES ('  ab  ', 2.5, '2024-03-14T00:00:00')");
        Sql("INSERT INTO T_PRUEBA (COD, VAL, FEC) VALUES ('cd', 7, NULL)");
    }
};

}  // namespace

TEST_F(Busquedas, FormasDelValorYCondiciones) {
    struct Caso {
        const char* nombre;
        QString valor, campo;
        Variant tipo;
        QString condicion;
        bool existe;
    };
    // The type argument picks how the value is written into the query, as the case names say. The
    // text case finds '  ab  ' from "ab". The number case finds 2.5 from "2.5 y algo". The date
    // case passes the caller's own quoted literal.
    const Caso casos[] = {
        {"texto con blancos alrededor", "ab", "COD", Variant(8), "", true},
        {"texto que no esta", "zz", "COD", Variant(8), "", false},
        {"numero", "2.5 y algo", "VAL", Variant(5), "", true},
        {"numero entero", "7", "VAL", Variant(3), "", true},
        {"fecha: el literal del llamador", " '2024-03-14T00:00:00' ", "FEC", Variant(7), "", true},
        {"otro tipo: el valor tal cual", "7", "VAL", Variant(131), "", true},
        {"condicion sin WHERE", "", "", Variant(), "VAL > 5", true},
        {"condicion con WHERE", "", "", Variant(), " where COD = 'cd'", true},
        {"condicion que no encuentra", "", "", Variant(), "VAL > 50", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ExisteRegistroTabla("T_PRUEBA", c.valor, c.campo, nullptr, c.tipo, c.condicion), c.existe);
    }
    // None of the cases may show a dialog, since the script answers none.
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The caller's recordset is already open on another query. The search reopens it on T_PRUEBA and
// leaves it open on the row it found.
TEST_F(Busquedas, RecordsetDelLlamadorReabiertoYAbierto) {
    ado::Recordset rs;
    rs.Open("SELECT NOMBRE FROM TA_USUARIOS", gDbPrincipal().Cnn());
    EXPECT_TRUE(ExisteRegistroTabla("T_PRUEBA", "ab", "COD", &rs, Variant(8), QString(), true));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs["COD"].Value().toString(), "  ab  ");
    EXPECT_DOUBLE_EQ(rs["VAL"].Value().toDouble(), 2.5);

    // On a miss the same recordset stays open, but it is at Eof.
    EXPECT_FALSE(ExisteRegistroTabla("T_PRUEBA", "zz", "COD", &rs, Variant(8), QString(), true));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(rs.Eof());
}

// The number goes into the query with "." whatever the workstation writes.
TEST_F(Busquedas, NumeroConComaDecimalRegional) {
    // The regional setting is restored before the expectations, so a failure cannot leave the
    // comma setting for later tests.
    const Regional antes = Regional::Actual();
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);
    const bool existe = ExisteRegistroTabla("T_PRUEBA", "2.5", "VAL", nullptr, Variant(4));
    Regional::Fijar(antes);
    EXPECT_TRUE(existe);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Retry runs the failing step again; Abort leaves with the answer as it stood.
TEST_F(Busquedas, ErrorEnElAvisoAlOperador) {
    // The query on a missing table fails, so the error box is shown. Retry runs the query again,
    // it fails again, and Abort ends the search.
    guion.EsperaMsgBox(vbRetry, "", "Aviso al Operador").EsperaMsgBox(vbAbort, "", "Aviso al Operador");
    EXPECT_FALSE(ExisteRegistroTabla("NO_EXISTE", "a", "COD", nullptr, Variant(8)));
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].botones, vbAbortRetryIgnore | vbCritical);
    EXPECT_TRUE(guion.Mostrados()[0].texto.contains("NO_EXISTE"));
}

TEST_F(BaseTalonarios, AlicuotasDeIVA) {
    // Demo: PIVA 21, PIVAREC 10.5, PIVADIF 27, PIVADIF1 2.5, PIVADIF2 5.
    EXPECT_TRUE(EsAlicuotaIVA(21));
    EXPECT_TRUE(EsAlicuotaIVA(10.5f));
    EXPECT_TRUE(EsAlicuotaIVA(5));  // only the fifth key holds it: all five are read
    EXPECT_FALSE(EsAlicuotaIVA(19));
    EXPECT_FALSE(EsAlicuotaIVA(0));
    // With PIVADIF1 gone, 0 becomes a configured rate. A text that is no number reads the same
    // way.
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PIVADIF1'");
    EXPECT_TRUE(EsAlicuotaIVA(0));  // a missing key reads as 0
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'PIVADIF1', 'no es numero')");
    EXPECT_TRUE(EsAlicuotaIVA(0));
}
