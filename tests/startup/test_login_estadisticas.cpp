// The statistics connection and its time-out, the status bar, and the small helpers beside them.
#include "platform/Reloj.h"
#include "platform/ado/Motores.h"
#include "startup/BarraEstado.h"
#include "startup/Estadisticas.h"
#include "support/DialogosGuion.h"
#include "test_login_comun.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <utility>

namespace {

// Opens a connection of its own on the statistics database for each call, so tests can change or
// read it apart from the global statistics connection that VerificaConexionVL opens.
class LoginEstadisticas : public LoginConDemo {
protected:
    // The statistics database opened on its own, to arrange and inspect it.
    void EnEstadisticas(const QString& sql) {
        ado::Connection c;
        c.Open(BasesLogin::Conexion(BasesLogin::kEstadisticas));
        c.Execute(sql);
    }
    // Passes its own connection to Filas, so the query does not run on the main one.
    QList<QStringList> FilasEstadisticas(const QString& sql) {
        ado::Connection c;
        c.Open(BasesLogin::Conexion(BasesLogin::kEstadisticas));
        return Filas(sql, &c);
    }
};

TEST_F(LoginEstadisticas, TiempoDeLaBaseDeEstadisticas) {
    DialogosGuion guion;  // nothing may be shown
    // Resetting to 0 first shows that the call itself set the value.
    gTimeOut = 0;
    VerificaConexionVL();
    EXPECT_EQ(gTimeOut, 30);
    EXPECT_TRUE(gDbStats().gOpenFlag);
    EXPECT_EQ(gDbStats().Cnn().State(), ado::adStateOpen);

    // Changed through a separate connection, the new value is read on the next call: the TimeOut
    // row is read again on each call.
    EnEstadisticas(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '120' WHERE CLAVE = 'TimeOut'"));
    VerificaConexionVL();
    EXPECT_EQ(gTimeOut, 120);
}

TEST_F(LoginEstadisticas, SinBaseDeEstadisticasSon45YNingunMensaje) {
    DialogosGuion guion;
    // With the statistics file gone the connection cannot open: the time-out falls back to 45, and
    // Mostrados stays empty, so no dialog is shown.
    ASSERT_TRUE(QFile::remove(demo_.Carpeta() + QStringLiteral("/") + QString::fromLatin1(BasesLogin::kEstadisticas) +
                              QStringLiteral(".sqlite")));
    gTimeOut = 0;
    VerificaConexionVL();
    EXPECT_EQ(gTimeOut, 45);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(LoginEstadisticas, SinNombreDeBaseNoSeConecta) {
    DialogosGuion guion;
    // An empty base name in the main configuration skips the connection: 45 seconds, and the
    // statistics connection is either absent or not open.
    Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'STATS_BASE'"));
    VerificaConexionVL();
    EXPECT_EQ(gTimeOut, 45);
    // gCnn is tested first, so Cnn() is only called when a connection object exists.
    EXPECT_FALSE(gDbStats().gCnn && gDbStats().Cnn().State() == ado::adStateOpen);
}

TEST_F(LoginEstadisticas, TiempoLeidoComoNumeroSinReescribirLaFila) {
    // The number the text begins with; what does not fit or is not a time keeps the 45
    // seconds, and the row keeps what it held unless it was blank or zero.
    struct Caso { const char* guardado; int tiempo; const char* queda; } casos[] = {
        {"30abc", 30, "30abc"}, {"40000", 45, "40000"}, {"abc", 45, "abc"},
        {"-5", 45, "-5"},       {"0", 45, "0"},         {"", 45, "0"},
        {" 90 ", 90, " 90 "},
    };
    DialogosGuion guion;
    // Traced through the cases: "30abc" gives 30 from its leading digits; "40000", "abc", "-5" and
    // "0" all give 45; " 90 " gives 90, so leading blanks are skipped. Only the empty value is
    // rewritten, as "0".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        // The value goes into the SQL as a quoted literal; none of the cases holds a quote.
        EnEstadisticas(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + QString::fromLatin1(c.guardado) +
                       QStringLiteral("' WHERE CLAVE = 'TimeOut'"));
        VerificaConexionVL();
        EXPECT_EQ(gTimeOut, c.tiempo);
        const auto f = FilasEstadisticas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"));
        // Exactly one TimeOut row must remain, so the check never adds a second one.
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(f[0][0], QString::fromLatin1(c.queda));
    }
}

TEST_F(LoginEstadisticas, SinClaveTimeOutLaGrabaEnCeroYUsa45) {
    DialogosGuion guion;
    // When the row is missing, the check inserts it in the group BaseDeDatos with the value 0 and
    // still uses 45.
    EnEstadisticas(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"));
    VerificaConexionVL();
    EXPECT_EQ(gTimeOut, 45);
    const auto f = FilasEstadisticas(QStringLiteral("SELECT GRUPO, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0], (QStringList{"BaseDeDatos", "0"}));
}

class LoginBarra : public LoginConDemo {
protected:
    // The main connection opens first, since the caja panel's description is read through it. The
    // form is then sized and its layout activated, so the bar already has its 1000 pixels when the
    // panels are measured.
    void SetUp() override {
        LoginConDemo::SetUp();
        FijarVersionPrograma();
        forma_.resize(1000, 200);
        forma_.layout()->activate();
    }
    QString Texto(const char* clave) { return forma_.sbStatusBar->Panel(QString::fromLatin1(clave))->Text(); }
    // Caja codes are stored right-aligned in four characters, as "   7"; the result is the id and
    // the description joined by '|', or empty when no row exists.
    QString CajaCreada(const char* codigo) {
        const auto f = Filas(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_CAJAS WHERE IdCajas = '") +
                             QString::fromLatin1(codigo) + u'\'');
        return f.isEmpty() ? QString() : f[0].join(u'|');
    }
    FormaBarraEstado forma_;
};

TEST_F(LoginBarra, PanelesTextosYAnchos) {
    BarraEstado& b = *forma_.sbStatusBar;
    ASSERT_EQ(b.Count(), 7);
    ASSERT_EQ(b.Width(), 1000);
    EXPECT_EQ(forma_.lblTotal->objectName(), QStringLiteral("lblTotal"));
    gUsuarioActual = QStringLiteral("CAJERO");
    gCajaActual = QStringLiteral("2");
    // The first call fills every panel from the globals and the open connection, the caja with its
    // looked-up description: "2" shows "2 CAJA NORTE".
    ActualizaBarraEstado(b, QString());

    // Shares of the 1000 pixels less the bar's 2 at its left and the six gaps of 6 between the panels.
    ASSERT_EQ(b.AnchoDePaneles(), 962);
    // Each panel takes its share of 962, rounded down: 5% of 962 is 48.1 and gives 48, 15% gives
    // 144, 10% gives 96 and 30% (288.6) gives 288.
    const int anchos[] = {48, 144, 144, 144, 96, 96, 288};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(b.Panel(i)->Width(), anchos[i - 1]) << i;
    // Laid out, the last panel ends within the bar.
    b.layout()->activate();
    EXPECT_LE(b.Panel(7)->Etiqueta()->geometry().right(), b.contentsRect().right());
    EXPECT_EQ(Texto("VERSION"), TextoVersion());
    EXPECT_EQ(Texto("SERVER"), QStringLiteral("Srv: sqlite"));
    EXPECT_EQ(Texto("BASEDEDATOS"), QStringLiteral("Db: LOGIN"));
    EXPECT_EQ(Texto("USUARIO"), QStringLiteral("Uid: CAJERO"));
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("2 CAJA NORTE"));
    EXPECT_EQ(Texto("MENSAJE"), QString());
    // Panel 6 has no key and shows today's date as dd/MM/yyyy.
    EXPECT_EQ(b.Panel(6)->Key(), QString());
    EXPECT_EQ(b.Panel(6)->Text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // These four panels also carry their text as their tool tip.
    for (const char* k : {"SERVER", "USUARIO", "CAJA", "BASEDEDATOS"})
        EXPECT_EQ(b.Panel(QString::fromLatin1(k))->ToolTipText(), Texto(k)) << k;

    // Later calls change only the message.
    gCajaActual = QStringLiteral("1");
    gUsuarioActual = QStringLiteral("OTRO");
    ActualizaBarraEstado(b, QStringLiteral("Grabando"));
    EXPECT_EQ(Texto("MENSAJE"), QStringLiteral("Grabando"));
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("2 CAJA NORTE"));
    EXPECT_EQ(Texto("USUARIO"), QStringLiteral("Uid: CAJERO"));
}

TEST_F(LoginBarra, LaVersionEsLaDelProyecto) {
    // What the program sets at start: the project's version, never the empty one.
    EXPECT_FALSE(VersionDelPrograma().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationVersion(), VersionDelPrograma());
    EXPECT_NE(TextoVersion(), QStringLiteral("V.0.0.0"));
    // The text is "V." followed by the version's first part and a dot.
    EXPECT_TRUE(TextoVersion().startsWith(QStringLiteral("V.") + VersionDelPrograma().section(u'.', 0, 0) + u'.'));
}

TEST_F(LoginBarra, VersionSinPartesLasCompletaConCeros) {
    // Missing parts are filled with zeros: an empty version gives V.0.0.0 and "3" gives V.3.0.0,
    // while a full one passes through unchanged.
    for (const auto& [version, texto] : {std::pair{"", "V.0.0.0"}, {"3", "V.3.0.0"}, {"2.7.15", "V.2.7.15"}}) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
        EXPECT_EQ(TextoVersion(), QString::fromLatin1(texto)) << version;
    }
}

TEST_F(LoginBarra, SinUsuarioNiCajaUsaElLoginYLaCaja1) {
    // With both globals empty, the caja falls back to "1", and that value is written back to
    // gCajaActual; the user panel shows the login "sa" set in LoginConDemo::SetUp.
    gUsuarioActual.clear();
    gCajaActual.clear();
    ActualizaBarraEstado(*forma_.sbStatusBar, QString());
    EXPECT_EQ(gCajaActual, QStringLiteral("1"));
    EXPECT_EQ(Texto("USUARIO"), QStringLiteral("Uid: sa"));
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("1 CAJA PRINCIPAL"));
}

TEST_F(LoginBarra, CajaSinFilaSeCrea) {
    // A code with no row gets one inserted, padded to four characters and described as "CAJA 7".
    gCajaActual = QStringLiteral("7");
    ActualizaBarraEstado(*forma_.sbStatusBar, QString());
    EXPECT_EQ(CajaCreada("   7"), QStringLiteral("   7|CAJA 7"));
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("7 CAJA 7"));
}

TEST_F(LoginBarra, CajaConDescripcionEnBlancoNoSeDuplica) {
    DialogosGuion guion;
    // A row with a blank description still counts as found: no second row is inserted, and the
    // panel shows the code and a space.
    Ejecutar(QStringLiteral("UPDATE V_TA_CAJAS SET Descripcion = '' WHERE IdCajas = '   3'"));
    gCajaActual = QStringLiteral("3");
    ActualizaBarraEstado(*forma_.sbStatusBar, QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '   3'"))[0][0], QStringLiteral("1"));
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("3 "));
}

TEST_F(LoginBarra, ConexionCaidaSeRecuperaYLaDescripcionSeVe) {
    DialogosGuion guion;  // restored silently
    gCajaActual = QStringLiteral("2");
    // The next statement on the main connection fails as if the connection were closed; the update
    // recovers and repeats the look-up without inserting a duplicate. Restablece clears the
    // injected failure so it cannot reach later statements.
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrObjectClosed, 1);
    ActualizaBarraEstado(*forma_.sbStatusBar, QString());
    ado::prueba::Restablece();
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("2 CAJA NORTE"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '   2'"))[0][0], QStringLiteral("1"));
}

TEST_F(LoginBarra, BusquedaFallidaNoCreaLaCaja) {
    DialogosGuion guion;
    gCajaActual = QStringLiteral("7");
    // A look-up failing for another reason does not lead to an insert: only the code shows, and
    // the other panels are still filled.
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrIllegalOperation, 1);
    ActualizaBarraEstado(*forma_.sbStatusBar, QString());
    ado::prueba::Restablece();
    EXPECT_EQ(CajaCreada("   7"), QString());
    EXPECT_EQ(Texto("CAJA"), QStringLiteral("7 "));
    EXPECT_EQ(Texto("SERVER"), QStringLiteral("Srv: sqlite"));
}

TEST_F(LoginBarra, FaltaUnPanelYLosDemasSeLlenan) {
    BarraEstado b;
    // Only three keyed panels exist: the panels that are missing, CAJA among them, are skipped
    // without error.
    for (const char* k : {"VERSION", "SERVER", "USUARIO"}) b.Agregar(QString::fromLatin1(k));
    b.resize(600, 20);
    gCajaActual = QStringLiteral("1");
    ActualizaBarraEstado(b, QStringLiteral("x"));
    EXPECT_EQ(b.Panel(QStringLiteral("SERVER"))->Text(), QStringLiteral("Srv: sqlite"));
    EXPECT_EQ(b.Panel(1)->Width(), 29);  // 5% of 600 less the 2 pixels at the left and two gaps of 6
    EXPECT_EQ(b.Panel(QStringLiteral("CAJA")), nullptr);
}

// A written file's path in the message panel: all of it where the panel has room; else the
// message and the path cut from its left before the whole file name; where the message and the
// name do not fit together, the text's end. The whole text is in the tool tip.
TEST_F(LoginBarra, ElMensajeYElNombreDelArchivoSegunElPanel) {
    const QString mensaje = QStringLiteral("Asiento guardado en ");
    const QString ruta = QStringLiteral("/home/cajero/programas/fondero/salida/Reportes/Asiento_IC_00000006.pdf");
    const QString nombre = QStringLiteral("/Asiento_IC_00000006.pdf");
    enum Espera { Todo, MensajeYNombre, SoloElFinal };
    struct Caso {
        QString medida;  // the panel as wide as this text and 40 pixels more
        Espera espera;
    };
    // The panel widths are the whole text; the message, an ellipsis and the file name; and eight
    // characters of the message with the name, too narrow for both.
    const Caso casos[] = {
        {mensaje + ruta, Todo},
        {mensaje + QStringLiteral("…") + nombre, MensajeYNombre},
        {mensaje.left(8) + nombre, SoloElFinal},
    };
    BarraEstado& b = *forma_.sbStatusBar;
    ActualizaBarraEstado(b, QString());
    PanelBarra* p = b.Panel(QStringLiteral("MENSAJE"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.medida.toStdString());
        // The width is measured in the label's own font, so each case lands on its intended cut;
        // the 40 pixels leave room for the label's margins.
        p->SetWidth(p->Etiqueta()->fontMetrics().horizontalAdvance(c.medida) + 40);
        MensajeConArchivo(b, mensaje, ruta);
        const QString texto = p->Text();
        EXPECT_EQ(p->ToolTipText(), mensaje + ruta);
        EXPECT_TRUE(texto.endsWith(nombre)) << texto.toStdString();
        // The whole text shows only in the widest case, the message stays at the start in all but
        // the narrowest, and the text always ends with the file name.
        EXPECT_EQ(texto == mensaje + ruta, c.espera == Todo) << texto.toStdString();
        EXPECT_EQ(texto.startsWith(mensaje), c.espera != SoloElFinal) << texto.toStdString();
    }
}

TEST(LoginAyudantes, ObtieneIP) {
    // The result drops everything up to the first '/' and the ':' with what follows it: "a/b/c:1"
    // gives "b/c". A backslash is kept, and an empty input stays empty.
    const std::pair<const char*, const char*> casos[] = {
        {"OFICINA/192.168.0.10:1433", "192.168.0.10"},
        {"srv01:1500", "srv01"},
        {"srv01", "srv01"},
        {"srv01\\SQLEXPRESS", "srv01\\SQLEXPRESS"},
        {"a/b/c:1", "b/c"},
        {"", ""},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(ObtieneIP(QString::fromLatin1(entrada)), QString::fromLatin1(salida)) << entrada;
}

TEST(LoginAyudantes, SegundosTranscurridos) {
    QTime hora(0, 0, 5);
    // The code under test reads this installed clock, set to 5 seconds past midnight; nullptr at
    // the end restores the real clock for later tests.
    Reloj::InstalarAhora([&] { return QDateTime(QDate(2026, 3, 10), hora); });
    // Now minus the start: 5 − 2 gives 3; from 86395 a day is added, 86400 − 86395 + 5 gives 10; a
    // start just after now gives 0 rather than a negative value.
    EXPECT_FLOAT_EQ(SegundosTranscurridos(2.0f), 3.0f);
    EXPECT_FLOAT_EQ(SegundosTranscurridos(86395.0f), 10.0f);  // across midnight
    EXPECT_FLOAT_EQ(SegundosTranscurridos(5.005f), 0.0f);
    Reloj::InstalarAhora(nullptr);
    LogPerf(QStringLiteral("x"), 0.0f, QStringLiteral("y"));  // switched off: nothing happens
}

}  // namespace
