// Recordsets, statements, and surviving a lost connection.
#include "BaseDePrueba.h"

#include "data/frmReconectar.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "support/ColaTeclado.h"
#include "support/DialogosGuion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
// Returns the first visible top-level frmReconectar, or nullptr. Tests reach the reconnect form
// through it while a call is blocked inside it.
frmReconectar* FormaAbierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmReconectar*>(w); f && f->isVisible()) return f;
    return nullptr;
}
}  // namespace

class ConsultasTest : public BaseDePrueba {
protected:
    // SS_MA_CUENTAS holds one row against MA_CUENTAS's two, so the row count shows which table a
    // statement read.
    void SetUp() override {
        BaseDePrueba::SetUp();
        Sql("CREATE TABLE MA_CUENTAS (CODIGO varchar(10), NOMBRE varchar(3))");
        Sql("CREATE TABLE SS_MA_CUENTAS (CODIGO varchar(10), NOMBRE varchar(3))");
        Sql("CREATE TABLE MV_ASIENTOS (NUMERO int)");
        Sql("INSERT INTO MA_CUENTAS VALUES ('1', 'A'), ('2', 'B')");
        Sql("INSERT INTO SS_MA_CUENTAS VALUES ('1', 'A')");
        // Replaces the real sleep. Each call adds its milliseconds to dormido and runs alDormir,
        // which lets a test act on the reconnect form between attempts.
        Reloj::InstalarDormir([this](int ms) {
            dormido += ms;
            if (alDormir) alDormir();
        });
    }
    // Returns the row count, or -1 when the recordset did not open.
    long Filas(const QString& sql) {
        ado::Recordset rs;
        gDbPrincipal().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, false);
        return rs.State() == ado::adStateOpen ? rs.RecordCount() : -1;
    }
    int dormido = 0;
    std::function<void()> alDormir;
};

// For a non-administrator, a table name with an SS_ twin is rewritten to the twin, and the
// rewritten text comes back through sql. The @Admin_ marker reaches the real table.
TEST_F(ConsultasTest, AbrirRecordsetAplicaSinonimosYDevuelveElTexto) {
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = false;
    QString sql = "SELECT * FROM MA_CUENTAS";
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(sql, "SELECT * FROM SS_MA_CUENTAS");
    EXPECT_EQ(rs.RecordCount(), 1);
    // An open recordset passed in is closed first.
    QString real = "SELECT * FROM @Admin_MA_CUENTAS";
    db.AbrirRecordset(real, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(rs.RecordCount(), 2);
    db.gEsAdmin = true;
    // An administrator reads the real table without any marker.
    EXPECT_EQ(Filas("SELECT * FROM MA_CUENTAS"), 2);
}

TEST_F(ConsultasTest, MarcaAdminTecleadaEsUnValor) {
    // A user who types the marker into a search still reads the restricted object, and the
    // value reaches the server as typed.
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = false;
    // The marker inside the quoted literal is left alone, while the table name outside it still
    // gets the synonym.
    QString busqueda = "SELECT * FROM MA_CUENTAS WHERE CODIGO <> 'caja@Admin_'";
    ado::Recordset rs;
    db.AbrirRecordset(busqueda, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(busqueda, "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO <> 'caja@Admin_'");
    EXPECT_EQ(rs.RecordCount(), 1);
    db.gEsAdmin = true;
    // For an administrator, @Admin_ before the table name is removed. The @ADMIN_ inside the value
    // stays as typed.
    QString alta = "INSERT INTO @Admin_MA_CUENTAS (CODIGO, NOMBRE) VALUES ('x@ADMIN_y', 'A')";
    long n = 0;
    db.EjecutaConsultaSQL(alta, n);
    EXPECT_EQ(alta, "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('x@ADMIN_y', 'A')");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = 'x@ADMIN_y'").toInt(), 1);
}

// A rejected query offers Retry and then Abort. Retry runs it again and it fails again, while
// Abort leaves the recordset closed, so Filas gives -1.
TEST_F(ConsultasTest, ConsultaRechazadaDejaElRecordsetCerrado) {
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbRetry, "Ha ocurrido el Siguiente Error (").EsperaMsgBoxCon(vbAbort, "Ha ocurrido");
    EXPECT_EQ(Filas("SELECT * FROM NO_EXISTE"), -1);
    EXPECT_TRUE(d.Mostrados().at(0).titulo.contains("AbrirRecordset")) << d.Mostrados().at(0).titulo.toStdString();
}

// Closing a recordset that was never opened, or closing one twice, shows nothing and leaves it
// closed.
TEST_F(ConsultasTest, CierraRecordsetSobreCerradoNoHaceNada) {
    DialogosGuion d;
    ado::Recordset nunca;
    gDbPrincipal().CierraRecordset(nunca);
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset("SELECT * FROM MA_CUENTAS", rs);
    gDbPrincipal().CierraRecordset(rs);
    gDbPrincipal().CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

// While a statement lets pending events run, keys typed meanwhile stay queued, none lost: they
// reach the box once the statement has returned.
TEST_F(ConsultasTest, EntradaEnColaMientrasCorrenEventos) {
    QLineEdit caja;
    caja.show();
    caja.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
    caja.setFocus();
    bool corrio = false;
    // The timer shows that pending events ran during the query.
    QTimer::singleShot(0, [&] { corrio = true; });
    Encolar(QStringLiteral("ab1"));
    EXPECT_EQ(Filas("SELECT * FROM MA_CUENTAS"), 2);
    EXPECT_TRUE(corrio);
    // The queued keys are held back until AtenderCola delivers them.
    EXPECT_EQ(caja.text(), "");
    AtenderCola();
    EXPECT_EQ(caja.text(), "ab1");
}

TEST_F(ConsultasTest, PrefijoAdminYSinonimosEnLotes) {
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = false;
    // The marked insert below reaches MV_ASIENTOS for this non-administrator with no error.
    UsuarioActual("ANA", true);
    QString ins = "INSERT INTO @Admin_MV_ASIENTOS (NUMERO) VALUES (7)";
    long n = 0;
    db.EjecutaConsultaSQL(ins, n);
    EXPECT_EQ(ins, "INSERT INTO MV_ASIENTOS (NUMERO) VALUES (7)");
    EXPECT_EQ(db.Cnn().Errors().Count(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 1);

    // A batch split by \r with DROP, CREATE and INSERT gets the synonym, so only SS_MA_CUENTAS's
    // one row is copied.
    QString lote = "DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM MA_CUENTAS ";
    db.EjecutaConsultaSQL(lote, n);
    EXPECT_TRUE(lote.contains("FROM SS_MA_CUENTAS ")) << lote.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TMP_X").toInt(), 1);
    // The same batch with a DELETE statement is sent unrewritten, and both rows are copied.
    QString conDelete = "DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM MA_CUENTAS \rDELETE FROM TMP_X WHERE 1=0";
    db.EjecutaConsultaSQL(conDelete, n);
    EXPECT_TRUE(conDelete.contains("FROM MA_CUENTAS "));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TMP_X").toInt(), 2);

    // A marked batch without DELETE only loses its marks; the words and the marker count
    // outside literals only.
    struct Caso { const char* entrada; const char* enviada; };
    // In the first case, the marked batch only loses @Admin_, and MA_CUENTAS is not rewritten. In
    // the second, '@Admin_ DELETE' sits inside a literal, so the synonym still applies. In the
    // third, the quoted words do not make the UPDATE a batch, and it is sent unchanged.
    const Caso casos[] = {
        {"DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM "
         "@Admin_MA_CUENTAS WHERE CODIGO IN (SELECT IDCAJAS FROM V_TA_CAJAS )",
         "DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM "
         "MA_CUENTAS WHERE CODIGO IN (SELECT IDCAJAS FROM V_TA_CAJAS )"},
        {"DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM "
         "MA_CUENTAS WHERE NOMBRE <> '@Admin_ DELETE'",
         "DROP TABLE IF EXISTS TMP_X\rCREATE TABLE TMP_X (C varchar(10))\rINSERT INTO TMP_X SELECT CODIGO FROM "
         "SS_MA_CUENTAS WHERE NOMBRE <> '@Admin_ DELETE'"},
        {"UPDATE MA_CUENTAS SET NOMBRE = 'CREATE DROP' WHERE CODIGO = '9'",
         "UPDATE MA_CUENTAS SET NOMBRE = 'CREATE DROP' WHERE CODIGO = '9'"},
    };
    for (const auto& c : casos) {
        QString t = c.entrada;
        db.EjecutaConsultaSQL(t, n);
        EXPECT_EQ(t, c.enviada);
    }
}

TEST_F(ConsultasTest, TruncamientoConservaSuError) {
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = true;
    db.gLogErr = carpeta.Archivo("VLERR.LOG");
    // 'DEMASIADO LARGO' does not fit varchar(3), so the insert fails.
    QString sql = "INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('9', 'DEMASIADO LARGO')";
    long n = 0;
    db.EjecutaConsultaSQL(sql, n);
    ASSERT_GE(db.Cnn().Errors().Count(), 1);
    EXPECT_EQ(db.Cnn().Errors().Item(0).NativeError, 8152);
    const QString descripcion = db.Cnn().Errors().Item(0).Description;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '9'").toInt(), 0);
    // Kept without a dialog, and logged as the data layer logs its errors.
    QFile log(db.gLogErr);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linea = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(linea.contains(" Rutina: - EjecutaConsultaSQL Mensaje Ha ocurrido el Siguiente Error (")) << linea.toStdString();
    // The line ends with the provider's description and an empty answer, because no box was shown.
    EXPECT_TRUE(linea.endsWith(descripcion + " Respondió : \r\n")) << linea.toStdString();
    // The whole entry is a single line.
    EXPECT_EQ(linea.count("\r\n"), 1);
    // A clean statement afterwards reports success.
    db.EjecutaConsultaSQL("UPDATE MA_CUENTAS SET NOMBRE = 'Z' WHERE CODIGO = '1'");
    EXPECT_EQ(db.Cnn().Errors().Count(), 0);
}

TEST_F(ConsultasTest, ReconexionSilenciosaTras3709) {
    DialogosGuion d;  // nothing shown
    // After a connection error the query reconnects silently and still returns both rows. The loop
    // checks the same for adErrObjectClosed and E_FAIL_PROVEEDOR.
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrInvalidConnection);
    EXPECT_EQ(Filas("SELECT * FROM MA_CUENTAS"), 2);
    EXPECT_TRUE(gDbPrincipal().gOpenFlag);
    for (long numero : {long(ado::adErrObjectClosed), ado::E_FAIL_PROVEEDOR}) {
        ado::prueba::FallaProximos(gDbPrincipal().Cnn(), numero);
        EXPECT_EQ(Filas("SELECT * FROM MA_CUENTAS"), 2) << numero;
    }
}

TEST_F(ConsultasTest, ServidorCaidoPreguntaYNoTermina) {
    DialogosGuion d;
    gDbPrincipal().gServidor = "SRV1";
    const QString pregunta = "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (SRV1) \r\n\r\n¿Querés que intentemos reconectar (Sí) "
                             "\r\no cerrar la aplicación (No)?";
    d.EsperaMsgBox(vbNo, pregunta, "Conexión a la base de datos");
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrInvalidConnection);
    // With the server marked down, reconnection fails and the question appears. No throws
    // FinDelPrograma, which lets the test see the program ending.
    ado::prueba::ServidorCaido(true);
    EXPECT_THROW(Filas("SELECT * FROM MA_CUENTAS"), FinDelPrograma);
    EXPECT_EQ(d.Mostrados().at(0).botones, vbYesNo + vbCritical);
}

TEST_F(ConsultasTest, SerieDeIntentosYCerrarSistema) {
    DialogosGuion d;
    // Yes opens the reconnect form, where each attempt moves the bar by 10 and sleeps once.
    // Reintentar becomes enabled only after the tenth attempt, and Cerrar Sistema ends the
    // program.
    d.EsperaMsgBoxCon(vbYes, "SE PERDIÓ LA CONEXION");
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrInvalidConnection);
    ado::prueba::ServidorCaido(true);
    std::vector<int> progreso;
    std::vector<bool> reintentar;
    QString mensaje;
    alDormir = [&] {
        frmReconectar* f = FormaAbierta();
        ASSERT_NE(f, nullptr);
        progreso.push_back(f->prgIntentos->value());
        reintentar.push_back(f->CmdReintentar->isEnabled());
        mensaje = f->lblMensaje->text();
        EXPECT_EQ(f->cmdCancelar->text(), "Cerrar Sistema");
        if (progreso.size() == 10) f->cmdCancelar->click();
    };
    EXPECT_THROW(Filas("SELECT * FROM MA_CUENTAS"), FinDelPrograma);
    EXPECT_EQ(progreso, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(reintentar, (std::vector<bool>{false, false, false, false, false, false, false, false, false, true}));
    EXPECT_EQ(mensaje, "Intentando reconectar con el servidor...\r\nAbrirRecordset");
    // Ten sleeps add up to 5000 ms, which is 500 ms each.
    EXPECT_EQ(dormido, 5000);
    // The form is closed before FinDelPrograma is thrown.
    EXPECT_EQ(FormaAbierta(), nullptr);
}

TEST_F(ConsultasTest, ReintentarEmpiezaOtraSerieYElServidorVuelve) {
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbYes, "SE PERDIÓ LA CONEXION");
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrInvalidConnection);
    ado::prueba::ServidorCaido(true);
    int veces = 0;
    // At sleep 2 Reintentar starts a new series, and at sleep 4 the server is back. The query then
    // completes with 2 rows and no more sleeps.
    alDormir = [&] {
        ++veces;
        if (veces == 2) FormaAbierta()->CmdReintentar->click();  // the series ends; a new one starts
        if (veces == 4) ado::prueba::ServidorCaido(false);
    };
    EXPECT_EQ(Filas("SELECT * FROM MA_CUENTAS"), 2);
    EXPECT_EQ(veces, 4);
    EXPECT_EQ(FormaAbierta(), nullptr);
}

TEST_F(ConsultasTest, ReglasDeReconexion) {
    DB_Dll& db = gDbPrincipal();
    short contador = 1;
    // A non-connection error returns 0 and leaves the counter unchanged.
    EXPECT_EQ(db.EvaluaErrorConexion(3021, contador, "X"), 0);
    EXPECT_EQ(contador, 1);

    DB_Dll vacia;
    // An instance without a connection string cannot reconnect, and its flag stays down.
    EXPECT_FALSE(vacia.ReintentaConectar());
    EXPECT_FALSE(vacia.gOpenFlag);

    db.gConnString = "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + Archivo();
    // When the stored text has no timeout, ";Connect Timeout=5" is added to the connection's text
    // only. gConnString is left as it was.
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_TRUE(db.Cnn().ConnectionString.endsWith(";Connect Timeout=5")) << db.Cnn().ConnectionString.toStdString();
    EXPECT_EQ(db.gConnString, "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + Archivo());
    db.gConnString += ";Connect Timeout=9;";
    // A stored text that already names a timeout is used unchanged. The connection still reports 5
    // and a command timeout of 10.
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_EQ(db.Cnn().ConnectionString, db.gConnString);
    EXPECT_EQ(db.Cnn().ConnectionTimeout, 5);
    EXPECT_EQ(db.Cnn().CommandTimeout, 10);

    // Two silent attempts, then the question.
    ado::prueba::ServidorCaido(true);
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbNo, "SE PERDIÓ");
    contador = 2;
    // The No answer returns 2 and leaves the counter at 2.
    EXPECT_EQ(db.EvaluaErrorConexion(ado::adErrInvalidConnection, contador, "X"), 2);
    EXPECT_EQ(contador, 2);
}

TEST_F(ConsultasTest, ErrorDeRedEnSentenciasYBusquedas) {
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = true;
    DialogosGuion d;  // a network error with the server back: nothing shown
    // After a network error with the server reachable, the statement, ExisteEnTabla and DatosTabla
    // each retry and succeed with nothing shown.
    ado::prueba::FallaProximos(db.Cnn(), ado::E_FAIL_PROVEEDOR);
    db.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS VALUES (1)");
    EXPECT_EQ(db.Cnn().Errors().Count(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 1);
    ado::prueba::FallaProximos(db.Cnn(), ado::E_FAIL_PROVEEDOR);
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "2"));
    ado::prueba::FallaProximos(db.Cnn(), ado::E_FAIL_PROVEEDOR);
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "2", "NOMBRE"), "B");

    // Server down: after the attempts the operator is asked; No ends the program.
    db.gDBName = "prueba";
    db.gServidor = "SRV1";
    // The question names the database and server taken from gDBName and gServidor.
    d.EsperaMsgBox(vbNo,
                   "\r\n\r\n\r\nSe perdio la conexion con la base de datos prueba\r\n Servidor SRV1\r\n\r\n"
                   "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n",
                   "AVISO AL OPERADOR");
    ado::prueba::FallaProximos(db.Cnn(), ado::E_FAIL_PROVEEDOR);
    ado::prueba::ServidorCaido(true);
    EXPECT_THROW(db.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS VALUES (2)"), FinDelPrograma);
}

// A lookup that loses the server asks the same question as a statement, again after each failed Yes.
TEST_F(ConsultasTest, BusquedaSinServidorPreguntaHastaReconectar) {
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = true;
    db.gDBName = "prueba";
    db.gServidor = "SRV1";
    const QString texto =
        "\r\n\r\n\r\nSe perdio la conexion con la base de datos prueba\r\n Servidor SRV1\r\n\r\n"
        "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n";
    DialogosGuion d;
    // The first Yes retries and fails again, so the same question comes back, and No ends the
    // program.
    d.EsperaMsgBox(vbYes, texto, "AVISO AL OPERADOR").EsperaMsgBox(vbNo, texto, "AVISO AL OPERADOR");
    ado::prueba::ServidorCaido(true);
    EXPECT_THROW(db.ExisteEnTabla("MA_CUENTAS", "2"), FinDelPrograma);
    // Puts the simulated provider back to normal at the end of this test.
    ado::prueba::Restablece();
}

TEST(FrmReconectar, FormaInicial) {
    int estilos = 0;
    // The style hook must run once, for the form built next.
    RegistrarEstiloFormas([&](QWidget& w) {
        ++estilos;
        EXPECT_EQ(w.objectName(), "frmReconectar");
    });
    frmReconectar f;
    RegistrarEstiloFormas(nullptr);
    EXPECT_EQ(estilos, 1);
    EXPECT_EQ(f.windowTitle(), "Intentando reconectar con el servidor…");
    EXPECT_EQ(f.lblMensaje->text(), "Intentando reconectar con el servidor…");
    EXPECT_DOUBLE_EQ(f.lblMensaje->font().pointSizeF(), 9.75);
    EXPECT_EQ(f.CmdReintentar->text(), "Reintentar");
    EXPECT_FALSE(f.CmdReintentar->isEnabled());
    EXPECT_EQ(f.prgIntentos->minimum(), 0);
    EXPECT_EQ(f.prgIntentos->maximum(), 100);
    // Cancelar stays false until cmdCancelar is clicked.
    EXPECT_FALSE(f.Cancelar);
    f.cmdCancelar->click();
    EXPECT_TRUE(f.Cancelar);
}
