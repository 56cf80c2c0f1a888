// The posting apart from the form, on a copy of the demo database: the cash box of the combo,
// the cost-centre pass, the statement list and its order, the register type, the error box of
// the build, a movement without lines, and two stations posting one voucher or one cheque.
#include "movements/Grabacion.h"

#include "SalidaDeCheque.h"

#include "costcentres/AmbienteCCosto.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
#include "vouchers/Cuentas.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/ContextoUsuario.h"
#include "support/DialogosGuion.h"

namespace {

using namespace ColGrilla;

class Grabacion : public AmbienteCCosto {
protected:
    void SetUp() override {
        AmbienteCCosto::SetUp();
        Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33)); });
        gUsuarioActual = "CAJERO";
        gEstacion = "ESTACION1";
        gUnidadNegocio = "   1";
        gCajaActual = "   2";
    }
    static Movimiento Ingreso(const QString& importe = "100.00") {
        Movimiento m;
        m.Modo = ModoMovimiento::DebitoCaja;
        m.DebeHaber = "D";
        m.Fecha = "15/03/2024";
        m.TC = "IC";
        m.Sucursal = "0001";
        m.Numero = "00000006";
        m.Letra = "X";
        m.Detalle = "Cobranza";
        LineaMovimiento l;
        l[Cuenta] = "CAJA";
        l[Importe] = importe;
        l[Imputacion] = "4101001";
        m.Lineas << l;
        return m;
    }
    int Contar(const QString& tabla) {
        return gDbPrincipal().Cnn().ExecuteRecordset("SELECT COUNT(*) FROM " + tabla)->Valor(0).toInt();
    }
    // What a posting may write, as one text to compare before and after.
    QString Escrito() {
        QString s;
        for (const char* t : {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES"})
            s += QString::number(Contar(t)) + " ";
        return s + gDbPrincipal().Cnn().ExecuteRecordset("SELECT SUM(X_ULTIMO_NRO) FROM V_TA_CPTE")->Valor(0).toString();
    }

    // The session's context with the cash box of a combo text.
    static ContextoGrabacion Contexto(const QString& textoCaja = "Caja 2") {
        ContextoGrabacion c = ContextoDeSesion();
        c.Caja = CajaDeCombo(textoCaja);
        return c;
    }

    DialogosGuion cajas;
    ClsCCosto centros;
    GrabacionMovimiento grabacion{centros};
};

}  // namespace

TEST_F(Grabacion, CashBoxOfTheComboText) {
    const std::pair<const char*, const char*> casos[] = {
        {"Caja 2", "   2"}, {"   3", "   3"}, {"CAJA 12", "  12"}, {"Caja", ""}, {"", ""}};
    for (const auto& [texto, caja] : casos) EXPECT_EQ(CajaDeCombo(texto), caja) << texto;

    const QString antes = Escrito();
    cajas.EsperaMsgBox(vbOK,
                       "Falta informar el codigo de caja a utilizar, por favor ingrese a la opcion CAMBIAR y confirme "
                       "la caja",
                       "Atencion");
    const ResultadoGrabacion r = grabacion.ActualizarDatos(Ingreso(), Contexto(""));
    EXPECT_TRUE(r.HayError);
    EXPECT_FALSE(r.CpteDuplicado);
    EXPECT_EQ(cajas.Mostrados().at(0).botones, vbInformation + vbOKOnly);
    EXPECT_EQ(Escrito(), antes);
}

// Rows 2 and 5 carry scripts, row 5 only for its imputation account: both scripts of a row share
// its rank among the rows with scripts.
TEST_F(Grabacion, CostCentreScriptsTakeTheEntryAndTheRankOfTheirRow) {
    QList<LineaMovimiento> lineas(5);
    lineas[1][ScriptCC1] = "\r\nA @@@@9999 @@@@8888\r\n";
    lineas[1][ScriptCC2] = "B @@@@9999 @@@@8888";
    lineas[2][ScriptCC1] = "   ";
    lineas[4][ScriptCC2] = "C @@@@9999 @@@@8888";
    EXPECT_EQ(ScriptsCCostoDelAsiento(lineas, 57, centros),
              "\r\r\nA  57  1\r\n\r\nB  57  1"
              "\r\r\nC  57  2");
    EXPECT_EQ(gSecuenciaCCosto, 2);
    EXPECT_EQ(lineas[4][ScriptCC2], "C @@@@9999 @@@@8888");

    EXPECT_EQ(ScriptsCCostoDelAsiento(QList<LineaMovimiento>(3), 57, centros), "");
    EXPECT_EQ(gSecuenciaCCosto, 0);
}

// Cost-centre statements, numbering script, entry lines, audit row; nothing is written yet.
TEST_F(Grabacion, TheListHoldsTheWholePostingInRunOrder) {
    const QString antes = Escrito();
    Movimiento m = Ingreso();
    m.Lineas[0][ScriptCC2] = "\r\nINSERT INTO X VALUES (@@@@9999,@@@@8888)\r\n";
    const std::optional<ArmadoGrabacion> a = grabacion.Armar(m, Contexto());
    ASSERT_TRUE(a);
    QStringList sentencias;
    for (const QString& s : a->Lista)
        if (!s.isEmpty()) sentencias << s;
    ASSERT_EQ(sentencias.size(), 5);
    EXPECT_EQ(sentencias[0], "\r\r\n\r\nINSERT INTO X VALUES ( 13, 1)\r\n");
    EXPECT_EQ(sentencias[1], " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 7 WHERE CODIGO = '  IC' AND TALONARIO=1\r\n"
                             " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('  IC','0001','00000006','X')\r\n");
    EXPECT_TRUE(sentencias[2].startsWith("INSERT INTO MV_ASIENTOS ")) << sentencias[2].toStdString();
    EXPECT_TRUE(sentencias[2].contains("'1101001',1,100,'D',100,'2','IC','0001','00000006','X','CAJA','Cobranza',"));
    EXPECT_TRUE(sentencias[3].contains("'4101001',2,100,'H',100,'2','IC','0001','00000006','X','CAJA','Cobranza',"));
    EXPECT_EQ(sentencias[4], "INSERT INTO V_MV_CpteAcciones (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,"
                             "PC,SYSTEMUSER) VALUES ('IC','000100000006X',0,'A','2024-03-15T10:22:33','CAJERO','" +
                                 gSistema().NombreEquipo() + "','ESTACION1')");
    EXPECT_EQ(a->Asiento.NumeroAsiento, 13);
    EXPECT_EQ(a->Asiento.Periodo, 2);
    EXPECT_EQ(a->Asiento.Mes, 3);
    EXPECT_EQ(a->Asiento.TipoReg, "CAJA");
    EXPECT_EQ(a->Asiento.Total, Currency(100));
    EXPECT_EQ(m.Lineas[0][ScriptCC2], "\r\nINSERT INTO X VALUES (@@@@9999,@@@@8888)\r\n");
    EXPECT_EQ(Escrito(), antes);

    // The book is moved past the number saved.
    m = Ingreso();
    m.Numero = "00001234";
    const std::optional<ArmadoGrabacion> b = grabacion.Armar(m, Contexto());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Lista[1].contains("X_ULTIMO_NRO = 1235 ")) << b->Lista[1].toStdString();
    EXPECT_TRUE(b->Lista[1].contains("'00001234'"));
}

TEST_F(Grabacion, RegisterTypeOfFourBlanksPostsAndAnEmptyOneStops) {
    // NCT has no journal.
    Movimiento m = Ingreso();
    m.TC = "NCT";
    std::optional<ArmadoGrabacion> a = grabacion.Armar(m, Contexto());
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->Lista[3].contains(",'NCT','0001','00000006','X','    ',")) << a->Lista[3].toStdString();

    // A failed lookup gives the empty type, which is refused.
    Sql("DROP TABLE MA_SUBDIARIOS");
    const QString antes = Escrito();
    cajas.EsperaMsgBox(vbAbort);
    cajas.EsperaMsgBox(vbOK,
                       "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                       "configuración y vuelva a intentarlo",
                       "Atención!!!");
    EXPECT_TRUE(grabacion.ActualizarDatos(Ingreso(), Contexto("Caja 2")).HayError);
    EXPECT_EQ(cajas.Mostrados().back().botones, vbCritical + vbOKOnly);
    EXPECT_EQ(Escrito(), antes);
}

// Retry builds the whole list again; any other answer, Ignore too, ends the posting unsent.
TEST_F(Grabacion, AnErrorWhileBuildingEndsThePostingUnlessRetried) {
    const QString antes = Escrito();
    Movimiento m = Ingreso();
    m.Fecha = "31/02/2024";
    cajas.EsperaMsgBoxCon(vbRetry, "(13)", "fondero - ACTUALIZAR DATOS Aviso al operador!!!");
    cajas.EsperaMsgBoxCon(vbIgnore, "(13)", "fondero - ACTUALIZAR DATOS Aviso al operador!!!");
    const ResultadoGrabacion r = grabacion.ActualizarDatos(m, Contexto("Caja 2"));
    EXPECT_TRUE(r.HayError);
    EXPECT_FALSE(r.CpteDuplicado);

    // A type without any book: the numbering's own box, then the posting's.
    m = Ingreso();
    m.TC = "ZZ";
    cajas.EsperaMsgBox(vbOK, "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado",
                       "ATENCION");
    cajas.EsperaMsgBoxCon(vbAbort, "No se pudo armar la numeracion del comprobante",
                          "fondero - ACTUALIZAR DATOS Aviso al operador!!!");
    EXPECT_TRUE(grabacion.ActualizarDatos(m, Contexto("Caja 2")).HayError);
    EXPECT_EQ(Escrito(), antes);
}

TEST_F(Grabacion, AMovementWithoutLinesUsesNoNumber) {
    const QString antes = Escrito();
    cajas.EsperaMsgBox(vbOK, "El movimiento no tiene lineas para grabar", "Atención!!!");
    EXPECT_TRUE(grabacion.ActualizarDatos(Ingreso("0.00"), Contexto("Caja 2")).HayError);
    EXPECT_EQ(Escrito(), antes);
}

// Two stations build the same voucher before either runs: the first commits, the second meets
// the number taken, rolls back whole and is told to renumber, without a message.
TEST_F(Grabacion, TwoStationsPostingOneVoucher) {
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra, "sa", carpeta.Archivo("VLERR2.LOG")));

    const std::optional<ArmadoGrabacion> primera = grabacion.Armar(Ingreso(), Contexto());
    Movimiento m = Ingreso("123.45");
    m.Lineas[0][ScriptCC1] = "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,MES_OPERATIVO,"
                             "CUENTA,SECUENCIA,CCosto) VALUES (2,@@@@9999,'D','CAJA',3,'1101001',@@@@8888,'   1')\r\n";
    const std::optional<ArmadoGrabacion> segunda = grabacion.Armar(m, Contexto());
    ASSERT_TRUE(primera && segunda);
    EXPECT_EQ(primera->Asiento.NumeroAsiento, segunda->Asiento.NumeroAsiento);

    const QString antes = Escrito();
    const ResultadoGrabacion r1 = grabacion.Ejecutar(gDbPrincipal(), *primera);
    EXPECT_FALSE(r1.HayError);
    const QString tras = Escrito();
    EXPECT_NE(tras, antes);
    const ResultadoGrabacion r2 = grabacion.Ejecutar(otra, *segunda);
    EXPECT_TRUE(r2.HayError);
    EXPECT_TRUE(r2.CpteDuplicado);
    EXPECT_TRUE(cajas.Mostrados().empty());
    EXPECT_EQ(Escrito(), tras);
    EXPECT_EQ(Contar("MV_ASIENTOS WHERE Importe = 123.45"), 0);
}

// The posting runs on what it is given: two contexts, each on its own connection with its own
// cash box, user and workstation, post side by side; the rows carry each one's, and no session
// global moves.
TEST_F(Grabacion, TwoContextsPostSideBySideOnTheirConnections) {
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra, "sa", carpeta.Archivo("VLERR2.LOG")));

    ContextoGrabacion uno{nullptr, "   1", "   3", "ANA", "PUESTO3"};
    ContextoGrabacion dos{&otra, "   1", "   4", "LUIS", "PUESTO4"};
    Movimiento m = Ingreso();
    EXPECT_FALSE(grabacion.ActualizarDatos(m, uno).HayError);
    m.Numero = "00000007";
    EXPECT_FALSE(grabacion.ActualizarDatos(m, dos).HayError);
    EXPECT_TRUE(cajas.Mostrados().empty());

    const auto fila = [](const QString& sql) {
        const auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        QStringList v;
        for (int i = 0; i < rs->Fields().Count(); ++i) v << rs->Fields().Item(i).Value().toString();
        return v.join('|');
    };
    EXPECT_EQ(fila("SELECT COUNT(*), MIN(IdCajas), MAX(USUARIO_LOGEADO) FROM MV_ASIENTOS WHERE TC = 'IC' AND "
                   "Numero = '00000006'"),
              "2|   3|ANA");
    EXPECT_EQ(fila("SELECT COUNT(*), MIN(IdCajas), MAX(USUARIO_LOGEADO) FROM MV_ASIENTOS WHERE TC = 'IC' AND "
                   "Numero = '00000007'"),
              "2|   4|LUIS");
    EXPECT_EQ(fila("SELECT Usuario, SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000007X'"),
              "LUIS|PUESTO4");
    EXPECT_EQ(gCajaActual, "   2");
    EXPECT_EQ(gUsuarioActual, "CAJERO");
    EXPECT_EQ(gEstacion, "ESTACION1");
}

// Two stations take the same portfolio cheque out: each line passed the line rules, then one
// station commits; the other, run after it, reads the portfolio again inside its transaction and
// is refused with the rules' message, writing nothing. The demo holds two cheques of bank 7 and
// number A-00012345 (100 and 250): the deposit of the 100 is refused while the 250 is still
// there, and then the 250 is paid out from the cash box.
TEST_F(Grabacion, TwoStationsTakingOneChequeOutOfPortfolio) {
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra, "sa", carpeta.Archivo("VLERR2.LOG")));
    struct Caso {
        ModoMovimiento modo;
        const char* tc;
        const char* imputacion;
        const char* importe;
        const char* primero;  // voucher numbers free in the demo
        const char* segundo;
    };
    const Caso casos[] = {
        {ModoMovimiento::DepositoCheques, "DEP", "1102007", "100", "00000002", "00000003"},
        {ModoMovimiento::CreditoCaja, "EC", "5101001", "250", "00000003", "00000004"},
    };
    const QString tomados = "MV_ASIENTOS WHERE NroComprobanteBancario = 'A-00012345' AND [DEBE-HABER] = 'H'";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tc);
        const auto Salida = [&](const char* numero) {
            return SalidaDelChequeDemo(caso.modo, caso.tc, numero, "Salida del cheque", caso.importe, caso.imputacion);
        };
        const std::optional<ArmadoGrabacion> a = grabacion.Armar(Salida(caso.primero), Contexto());
        const std::optional<ArmadoGrabacion> b = grabacion.Armar(Salida(caso.segundo), Contexto());
        ASSERT_TRUE(a && b);
        // B's line passed: the cheque is in portfolio when A commits.
        ado::Recordset rs;
        ASSERT_TRUE(BuscaChequeEnCartera("7", "A-00012345", rs, gUtil().ValorNumero(Variant(QString(caso.importe)))));
        const int antes = Contar(tomados);
        EXPECT_FALSE(grabacion.Ejecutar(gDbPrincipal(), *a).HayError);
        EXPECT_EQ(Contar(tomados), antes + 1);

        const QString escrito = Escrito();
        cajas.EsperaMsgBox(vbOK, "El Cheque Informado es Inexistente!!", "Aviso al operador...");
        const ResultadoGrabacion r = grabacion.Ejecutar(otra, *b);
        EXPECT_TRUE(r.HayError);
        EXPECT_FALSE(r.CpteDuplicado);
        EXPECT_EQ(cajas.Pendientes(), 0);
        ASSERT_FALSE(cajas.Mostrados().empty());
        EXPECT_EQ(cajas.Mostrados().back().botones, vbCritical | vbOKOnly);
        EXPECT_EQ(Escrito(), escrito);
        EXPECT_EQ(Contar(tomados), antes + 1);
        EXPECT_EQ(Contar("MV_ASIENTOS WHERE TC = '" + QString(caso.tc) + "' AND Numero = '" + caso.segundo + "'"), 0);
    }
    EXPECT_EQ(Contar("V_ChequesEnCartera WHERE NroComprobanteBancario = 'A-00012345'"), 0);
    // Neither connection is left inside a transaction.
    for (DB_Dll* db : {&gDbPrincipal(), &otra}) {
        EXPECT_EQ(db->Cnn().ExecuteRecordset("SELECT @@TRANCOUNT")->Valor(0).toInt(), 0);
    }
}
