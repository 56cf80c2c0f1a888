// Payment-means classes of accounts, accounts by optional code, cheques in portfolio and the
// bank lookups, on the demo chart (levels 1, 1, 2, 3, 2, 2; banks under 1102 and 1103).
#include "vouchers/Cuentas.h"

#include "BaseCuentas.h"

#include <functional>

namespace {
using Cuentas = BaseCuentas;

const QString kIncoherencia =
    "Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al intentar asignar la "
    "cuenta Banco";
}  // namespace

TEST_F(Cuentas, ExisteCuentaPorCodigoOCodigoOpcional) {
    struct Caso {
        const char* codigo;
        bool opcional;
        bool hallada;
        const char* codigoDespues;
        bool opcionalDespues;
    };
    const Caso casos[] = {
        {"CHEQ", false, true, "1101002", true},      // another account's optional code: its real code
        {"1101001", false, true, "1101001", false},  // a real code
        {"CAJA", true, true, "1101001", true},       // optional code tried first
        {"1101001", true, true, "1101001", true},    // flag true and a real code: unchanged
        {" CAJA", false, false, " CAJA", false},     // compared as typed
        {" CAJA", true, false, " CAJA", true},
        {"NADA", false, false, "NADA", false},
    };
    DialogosGuion d;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        QString codigo = c.codigo;
        bool opcional = c.opcional;
        EXPECT_EQ(ExisteCuenta(codigo, nullptr, true, opcional), c.hallada);
        EXPECT_EQ(codigo, c.codigoDespues);
        EXPECT_EQ(opcional, c.opcionalDespues);
    }
}

TEST_F(Cuentas, ExisteCuentaDejaElRecordsetEnLaFilaConElCursorPedido) {
    DialogosGuion d;
    ado::Recordset rs;
    QString codigo = "USD";
    bool opcional = false;
    ASSERT_TRUE(ExisteCuenta(codigo, &rs, false, opcional));
    EXPECT_EQ(rs["DESCRIPCION"].Value().toString(), "CAJA DOLARES");
    EXPECT_EQ(rs.LockType, ado::adLockOptimistic);
    codigo = "1101003";
    opcional = true;
    ASSERT_TRUE(ExisteCuenta(codigo, &rs, true, opcional));
    EXPECT_EQ(rs["DESCRIPCION"].Value().toString(), "TARJETAS");
    EXPECT_EQ(rs.LockType, ado::adLockReadOnly);
}

TEST_F(Cuentas, PruebasDeClase) {
    enum Prueba { EF, CH, TJ };
    const std::function<bool(const QString&, QString&, const QString&)> pruebas[] = {
        EsCuentaEfectivoORetencion, EsCuentaCheques, EsCuentaTarjeta};
    struct Caso {
        Prueba prueba;
        const char* codigo;
        const char* cuenta;
        bool resultado;
        const char* descripcion;  // what the description holds afterwards ("x" when untouched)
    };
    const Caso casos[] = {
        {EF, "CAJA", "", true, "CAJA EFECTIVO"},
        {EF, " caja ", "", true, "CAJA EFECTIVO"},   // both sides trimmed
        {EF, "1101001", "", true, "CAJA EFECTIVO"},  // by code after the optional code
        {EF, "USD", "", true, "CAJA DOLARES"},
        {EF, "RI", "", true, "RETENCION IVA"},
        {EF, "RG", "", true, "RETENCION GANANCIAS"},
        {EF, "RB", "", true, "RETENCION INGRESOS BRUTOS"},
        {EF, "RO", "", true, "OTRAS RETENCIONES"},
        {EF, "CHEQ", "", false, "VALORES A DEPOSITAR"},
        {EF, "CHEQ", "1101001", true, "CAJA EFECTIVO"},  // an account code wins over the typed one
        {EF, "  ", "", false, ""},                    // cleared, no lookup
        {EF, "NADA", "", false, ""},
        {CH, "CHEQ", "", true, "VALORES A DEPOSITAR"},
        {CH, "1101002", "", false, "x"},              // a real code is no optional code
        {CH, "", " 1102012 ", true, "BANCO CIUDAD CHEQUES PROPIOS"},
        {CH, "  ", "", false, "x"},
        {TJ, "TARJ", "", true, "TARJETAS"},
        {TJ, "CAJA", "", false, "CAJA EFECTIVO"},
        {TJ, "", "1101003", true, "TARJETAS"},
    };
    DialogosGuion d;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 '%2' '%3'").arg(int(c.prueba)).arg(c.codigo, c.cuenta).toStdString());
        QString descripcion = "x";
        EXPECT_EQ(pruebas[c.prueba](c.codigo, descripcion, c.cuenta), c.resultado);
        EXPECT_EQ(descripcion, c.descripcion);
    }
}

TEST_F(Cuentas, ClaseSinMayusculasNiBlancosYClaseNula) {
    // A chart whose class column is wide enough for blanks around the class.
    Sql("DROP TABLE MA_CUENTAS");
    Sql("CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL, CodigoOpcional varchar(15) NULL, "
        "DESCRIPCION varchar(60) NULL, MedioDePago varchar(6) NULL)");
    Sql("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES "
        "('1', 'E1', 'CAJA CHICA', ' ef '), ('2', 'T1', 'TARJETA', ' tj'), ('3', 'C1', 'CHEQUES', 'Ch '), "
        "('4', 'D1', 'DEBITO', ' dC '), ('5', 'N1', 'SIN CLASE', NULL)");
    DialogosGuion d;
    QString descripcion, cuenta;
    EXPECT_TRUE(EsCuentaEfectivoORetencion("E1", descripcion, ""));
    EXPECT_TRUE(EsCuentaTarjeta("T1", descripcion, ""));
    EXPECT_TRUE(EsCuentaCheques("C1", descripcion, ""));
    EXPECT_TRUE(EsCuentaMedioDC("D1", cuenta, "", descripcion));
    EXPECT_EQ(descripcion, "DEBITO");
    EXPECT_FALSE(EsCuentaEfectivoORetencion("N1", descripcion, ""));
    EXPECT_EQ(descripcion, "SIN CLASE");
    descripcion.clear();
    EXPECT_FALSE(EsCuentaCheques("", descripcion, "5"));
    EXPECT_EQ(descripcion, "SIN CLASE");
}

TEST_F(Cuentas, MedioDCDevuelveElCodigoDeLaCuenta) {
    struct Caso {
        const char* codigo;
        const char* cuenta;
        bool resultado;
        const char* cuentaDespues;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"DC", "", true, "1101004", "DEBITO/CREDITO"},
        {" dc ", "1101001", true, "1101004", "DEBITO/CREDITO"},  // the typed code wins
        {"", " 1101004", true, "1101004", "DEBITO/CREDITO"},
        {"CAJA", "", false, "1101001", "CAJA EFECTIVO"},          // found, not DC: code and name still given
        {"", "", false, "", "x"},                                 // no account has a blank code
    };
    DialogosGuion d;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        QString cuenta = c.cuenta, descripcion = "x";
        EXPECT_EQ(EsCuentaMedioDC(c.codigo, cuenta, "no se lee", descripcion), c.resultado);
        EXPECT_EQ(cuenta, c.cuentaDespues);
        EXPECT_EQ(descripcion, c.descripcion);
    }
}

TEST_F(Cuentas, ChequeEnCarteraPosicionadoPorImporte) {
    struct Caso {
        const char* banco;
        const char* numero;
        Currency importe;
        bool hallado;
        Currency importeDeLaFila;
    };
    const Caso casos[] = {
        {"7", "A-00012345", Currency(0), true, Currency(100)},
        {"   7", " A-00012345 ", Currency(250), true, Currency(250)},
        {"7", "A-00012345", Currency(100), true, Currency(100)},
        {"7", "A-00012345", Currency::FromScaled(2500001), true, Currency(100)},  // no row: back on the first
        {"7", "0001-00099999", Currency(0), false, Currency(0)},
        {"11", "B-00000777", Currency(0), false, Currency(0)},  // deposited: no longer in portfolio
    };
    DialogosGuion d;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe.ToString().toStdString());
        ado::Recordset rs;
        ASSERT_EQ(BuscaChequeEnCartera(c.banco, c.numero, rs, c.importe), c.hallado);
        if (c.hallado) {
            EXPECT_EQ(rs["Importe"].Value().toCurrency(), c.importeDeLaFila);
        }
    }
}

TEST_F(Cuentas, BancoDeCuenta) {
    DialogosGuion d;
    EXPECT_EQ(BancoDeCuenta("1102007"), "   7");
    EXPECT_EQ(BancoDeCuenta("1103012"), "  12");
    EXPECT_EQ(BancoDeCuenta("1102011"), "1102011");  // no chequebook names it
    // Exactly as wide as a bank number: not shorter, so the chequebooks are asked.
    Sql("INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Talonario, CuentaBanco, CuentaBancoDiferido) "
        "VALUES ('  99', '0001', 1, '123', '124')");
    EXPECT_EQ(BancoDeCuenta("123"), "  99");
    // Shorter than a bank number (3 digits below the heading 1102): no query at all.
    Sql("DROP TABLE V_TA_CTRL_CHEQUERAS");
    EXPECT_EQ(BancoDeCuenta(" 12 "), " 12 ");
    EXPECT_TRUE(d.Mostrados().empty());
}

TEST_F(Cuentas, CuentaDeBanco) {
    struct Caso {
        const char* texto;
        bool diferido;
        bool esCuenta;
        const char* cuenta;
    };
    const Caso casos[] = {
        {"7", false, false, "1102007"},   // the chequebook's account
        {"7", true, false, "1103007"},
        {"11", false, false, "1102011"},  // no chequebook: heading and bank number
        {"11", true, false, "1103011"},
        {"7.0", false, false, "1102007"}, // not a plain number: formatted to the width
        {"1102007", true, true, "1102007"},
        {"1103012", false, true, "1103012"},
        {"1102099", true, true, ""},
        {"1102011", false, false, ""},    // longer than the heading: an account no chequebook names
        {"12", false, true, ""},
    };
    DialogosGuion d;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CuentaDeBanco(c.texto, c.diferido, c.esCuenta), c.cuenta);
    }
    EXPECT_TRUE(d.Mostrados().empty());
}

TEST_F(Cuentas, SinTituloDeBancosTodoTextoEsUnaCuenta) {
    Ajuste("TituloBancos", QString());
    DialogosGuion d;
    EXPECT_EQ(CuentaDeBanco("7", false, false), "");
    EXPECT_EQ(CuentaDeBanco("1102012", false, false), "1102012");
}

TEST_F(Cuentas, TituloIncoherenteAvisaEnCadaLlamada) {
    Ajuste("TituloBancos", "11020");  // 5 digits: no level ends there (1, 2, 4, 7, 9, 11)
    DialogosGuion d;
    d.EsperaMsgBox(vbOK, kIncoherencia, "Atencion").EsperaMsgBox(vbOK, kIncoherencia, "Atencion");
    EXPECT_EQ(CuentaDeBanco("11", false, false), "11020");  // width 0: no bank number
    EXPECT_EQ(BancoDeCuenta("1"), "1");                     // width 0: no early exit, no chequebook
    EXPECT_EQ(d.Mostrados().at(0).botones, vbCritical);
    // A deferred heading that is coherent shows nothing.
    EXPECT_EQ(CuentaDeBanco("11", true, false), "1103011");
}

TEST_F(Cuentas, LosErroresLleganAlLlamador) {
    Sql("DROP VIEW V_ChequesEnCartera");
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error");
    ado::Recordset rs;
    EXPECT_THROW(BuscaChequeEnCartera("7", "A-00012345", rs, Currency(0)), ado::AdoError);
    EXPECT_TRUE(d.Mostrados().at(0).titulo.contains("AbrirRecordset"));
}
