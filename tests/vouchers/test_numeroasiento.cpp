// Next accounting entry number of a month, journal and period.
#include "vouchers/NumeroAsiento.h"

#include "BaseCuentas.h"

namespace {

class NumeroAsiento : public BaseCuentas {
protected:
    // One entry line (or cost-centre line) with the key; the other columns are filler.
    void Asiento(int mes, const QString& tipo, int periodo, int numero) {
        Sql(QString("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, TC, Sucursal, "
                    "Numero, Letra, Tipo_Reg, Periodo) VALUES (%1, %2, '1101001', 1, 'PRU', '0009', '%3', 'X', "
                    "'%4', %5)")
                .arg(mes)
                .arg(numero)
                .arg(mes * 1000000 + periodo * 10000 + numero, 8, 10, QChar('0'))
                .arg(tipo)
                .arg(periodo));
    }
    void Centro(int mes, const QString& tipo, int periodo, int numero) {
        Sql(QString("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, [NUMERO ASIENTO], [DEBE-HABER], Tipo_Reg, "
                    "MES_OPERATIVO, CUENTA, SECUENCIA, CCosto) VALUES (%1, %2, 'D', '%3', %4, '5101002', 1, '   1')")
                .arg(periodo)
                .arg(numero)
                .arg(tipo)
                .arg(mes));
    }
    void Asientos(int desde, int hasta, const QString& tipo = "PRUE", int mes = 5, int periodo = 3) {
        for (int n = desde; n <= hasta; ++n) Asiento(mes, tipo, periodo, n);
    }
};

}  // namespace

TEST_F(NumeroAsiento, NumerosDeLasLineasYDeLosCentrosDeCosto) {
    struct Caso {
        const char* nombre;
        std::vector<int> centros;  // cost-centre lines of the same key, beside entries 1 to 7
        int esperado;
    };
    const Caso casos[] = {
        {"sin centros", {}, 8},
        {"centros 8 y 12", {8, 12}, 13},
        {"solo 10: el 8 esta libre", {10}, 8},
    };
    DialogosGuion d;
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant("PRUE")), 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM MV_ASIENTOS WHERE Tipo_Reg = 'PRUE'");
        Sql("DELETE FROM MV_ASIENTOSCCOSTO WHERE Tipo_Reg = 'PRUE'");
        Asientos(1, 7);
        for (int n : c.centros) Centro(5, "PRUE", 3, n);
        EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant("PRUE")), c.esperado);
    }
}

TEST_F(NumeroAsiento, OtrosTiposMesesYPeriodosNoCuentan) {
    Asientos(1, 7);
    Asiento(5, "OTRO", 3, 50);
    Asiento(6, "PRUE", 3, 60);
    Asiento(5, "PRUE", 4, 70);
    Centro(5, "OTRO", 3, 8);
    DialogosGuion d;
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant(" PRUE ")), 8);
    // The period counts by its leading number; the type as a literal of its own.
    EXPECT_EQ(ValidaTCRegistraciones(Variant("5"), Variant("4 (2024)"), Variant("PRUE")), 71);
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant("O'X")), 1);
}

TEST_F(NumeroAsiento, TipoEnBlancoCuentaElTipoPorDefectoYElVacio) {
    const QString defecto = QString(QChar(0xFF)) + "RS";
    ASSERT_EQ(TipoRegistroDefecto(), defecto);
    Asiento(5, defecto, 3, 1);
    Asiento(5, defecto, 3, 2);
    Asiento(5, "", 3, 4);
    Asiento(5, "RS", 3, 9);
    DialogosGuion d;
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant("")), 5);
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant("   ")), 5);
    Centro(5, defecto, 3, 5);
    Centro(5, "", 3, 11);
    EXPECT_EQ(ValidaTCRegistraciones(Variant(5), Variant(3), Variant()), 12);
}

TEST_F(NumeroAsiento, DemoMarzoYFebreroDeCaja) {
    DialogosGuion d;
    EXPECT_EQ(ValidaTCRegistraciones(Variant(3), Variant(2), Variant("CAJA")), 13);
    EXPECT_EQ(ValidaTCRegistraciones(Variant(2), Variant("2"), Variant("CAJA")), 2);
}

TEST_F(NumeroAsiento, LeeLasTablasRealesAunConSinonimosPorUsuario) {
    // A user who is not an administrator, with confidentiality on, reads the entries through
    // synonyms; the numbering must see every entry all the same.
    ContextoUsuarioDatos c;
    c.UsuarioActual = [] { return QString("CAJERO"); };
    c.Confidencialidad = [] { return true; };
    RegistrarContextoUsuario(c);
    gDbPrincipal().gEsAdmin = false;
    Sql("DROP VIEW SS_MV_ASIENTOS");
    Sql("CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS WHERE 1 = 0");
    DialogosGuion d;
    EXPECT_EQ(ValidaTCRegistraciones(Variant(3), Variant(2), Variant("CAJA")), 13);
}

TEST_F(NumeroAsiento, UnaLecturaFallidaDaCeroAunIgnorada) {
    // Entry lines give 8; the cost-centre read fails. Going on would hand out 8, which the
    // cost-centre lines already use.
    Sql("DROP TABLE MV_ASIENTOSCCOSTO");
    for (int respuesta : {vbIgnore, vbAbort}) {
        SCOPED_TRACE(respuesta);
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error")
            .EsperaMsgBoxCon(respuesta, "Ha ocurrido el Siguiente Error");
        EXPECT_EQ(ValidaTCRegistraciones(Variant(3), Variant(2), Variant("CAJA")), 0);
        EXPECT_TRUE(d.Mostrados().at(1).titulo.contains("ValidaTCRegistraciones"));
    }
}
