// Opening connections: connection texts, administrator check, log-in hand-off, reopening.
#include "BaseDePrueba.h"

#include "support/DialogosGuion.h"

class ConexionTest : public BaseDePrueba {};

// Checks the text ArmarConnString builds from gServidor, gDBName, gUsuario, gUserPassWord and
// gExtended. A server beginning with "#" switches to the Oracle form, which in these expectations
// has no Connect Timeout and no extended part.
TEST_F(ConexionTest, TextosDeConexion) {
    DB_Dll db;
    db.gServidor = "SRV1";
    db.gDBName = "BASE";
    db.gUsuario = "sa";
    db.gUserPassWord = "x1";
    // With gExtended empty, the text ends right after "Connect Timeout=5;".
    EXPECT_EQ(db.ArmarConnString(), "PROVIDER=SQLOLEDB;Server=SRV1;Database =BASE;UId=sa;Pwd=x1;Connect Timeout=5;");
    // gExtended is appended unchanged after the timeout and brings its own closing semicolon.
    db.gExtended = "App=Caja;";
    EXPECT_EQ(db.ArmarConnString(),
              "PROVIDER=SQLOLEDB;Server=SRV1;Database =BASE;UId=sa;Pwd=x1;Connect Timeout=5;App=Caja;");
    // "#ORCL" selects the Oracle form. gDBName becomes the Data Source, and the server name itself
    // does not appear.
    db.gServidor = "#ORCL";
    db.gDBName = "PROD";
    EXPECT_EQ(db.ArmarConnString(), "Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=sa;Password=x1;");
    // A value cannot add an attribute.
    db.gServidor = "SRV1";
    db.gDBName = "BASE";
    db.gExtended.clear();
    // A semicolon inside a value would start a new attribute, so the value is wrapped in double
    // quotes and stays whole as Pwd.
    db.gUserPassWord = "a;Database=otra";
    EXPECT_EQ(db.ArmarConnString(),
              "PROVIDER=SQLOLEDB;Server=SRV1;Database =BASE;UId=sa;Pwd=\"a;Database=otra\";Connect Timeout=5;");
    // A value holding a double quote and a semicolon is wrapped in single quotes instead.
    db.gUserPassWord = "a\"b;c";
    EXPECT_TRUE(db.ArmarConnString().contains("Pwd='a\"b;c';"));
    // A value holding both kinds of quote is wrapped in double quotes, with the inner double quote
    // doubled: a"b'c becomes "a""b'c".
    db.gUserPassWord = "a\"b'c";
    EXPECT_TRUE(db.ArmarConnString().contains("Pwd=\"a\"\"b'c\";"));
}

// With the last argument false, the failed Oracle open still leaves its connection text behind. No
// dialog script is set up here.
TEST_F(ConexionTest, OracleFallaSinMensajeConErroresApagados) {
    DB_Dll& db = gDbStats();
    db.gServidor = "#ORCL";
    db.gDBName = "PROD";
    db.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(db.gOpenFlag);
    // Empty user and password fields give "User Id=;Password=;".
    EXPECT_EQ(db.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=;Password=;");
    // This path leaves gProveedor at SQLOLEDB. The dialog path in DialogoDeAccesoRegistrado sets
    // it to the Oracle provider.
    EXPECT_EQ(db.gProveedor, "SQLOLEDB");
}

// With the first argument false, a given connection string is used exactly as passed. With it
// true, the input boxes are shown and the text is rebuilt from the fields.
TEST_F(ConexionTest, CadenaDadaSeUsaTalCualSalvoConDialogo) {
    DB_Dll& db = gDbStats();
    const QString dada = "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + Archivo() + ";";
    db.OpenServerADODB(false, 3, dada, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gConnString, dada);
    EXPECT_TRUE(db.gEsAdmin);  // no check asked: administrator

    DialogosGuion d;
    // The boxes are answered in order: "Servidor:" gets "sqlite" and "Base de Datos:" gets
    // Archivo().
    d.EsperaInputBox(QString("sqlite"), "Servidor:").EsperaInputBox(Archivo(), "Base de Datos:");
    DB_Dll& g = gDbGrupo();
    g.gUsuario = "sa";
    g.gUserPassWord = "pw";
    g.OpenServerADODB(true, 3, dada, false, true);
    EXPECT_TRUE(g.gOpenFlag);
    // The rebuilt text takes UId and Pwd from gUsuario and gUserPassWord and adds Connect
    // Timeout=5, none of which the given string had.
    EXPECT_EQ(g.gConnString, "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + Archivo() + ";UId=sa;Pwd=pw;Connect Timeout=5;");
}

// A registered access-dialog callback takes the place of the input boxes. It receives the current
// values, and its edits decide the server, database and platform.
TEST_F(ConexionTest, DialogoDeAccesoRegistrado) {
    DB_Dll& db = gDbStats();
    db.gServidor = "viejo";
    db.gUsuario = "sa";
    db.gUserPassWord = "pw";
    UsuarioActual("ANA");
    DatosAcceso visto;
    RegistrarDialogoAcceso([&](DatosAcceso& d) {
        // Copying the fields before the lambda changes them lets the checks below see what the
        // dialog was given.
        visto = d;
        d.TxtServidor = "sqlite";
        d.TxtDbName = Archivo();
        d.CboPlataformaDB = 0;
        d.Aceptar = true;
    });
    db.OpenServerADODB(true, 3, QString(), false, true);
    // Clears the callback so that no later open reaches this lambda, whose captures die with the
    // test.
    RegistrarDialogoAcceso(nullptr);
    EXPECT_EQ(visto.TxtServidor, "viejo");
    // The user id offered is the application user set by UsuarioActual, not gUsuario.
    EXPECT_EQ(visto.TxtUserId, "ANA");
    EXPECT_EQ(visto.CboPlataformaDB, 0);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.Cnn().State(), ado::adStateOpen);
    // gUsuario keeps "sa": the database login is not taken from the dialog.
    EXPECT_EQ(db.gUsuario, "sa");

    // Oracle chosen in the dialog: "#" in front of the server and the Oracle provider.
    DB_Dll& r = gDbRemota();
    r.gServidor = "ORCL";
    RegistrarDialogoAcceso([&](DatosAcceso& d) {
        // Platform 1 gives the server a "#" prefix and sets the Oracle provider.
        d.CboPlataformaDB = 1;
        d.Aceptar = true;
        d.TxtUserId = "otro";  // the dialog never sets the database login
    });
    r.OpenServerADODB(true, 3, QString(), false, false);
    RegistrarDialogoAcceso(nullptr);
    EXPECT_EQ(r.gServidor, "#ORCL");
    EXPECT_EQ(r.gProveedor, "OraOLEDB.Oracle.1");
    // The Oracle open cannot succeed in this environment, so the flag stays down even though the
    // dialog was accepted.
    EXPECT_FALSE(r.gOpenFlag);  // no Oracle engine here
}

TEST_F(ConexionTest, AccesoCanceladoNoAbre) {
    DB_Dll& db = gDbStats();
    DialogosGuion d;
    // std::nullopt answers the first box as cancelled. No further box is scripted, so the open
    // must stop there.
    d.EsperaInputBox(std::nullopt, "Servidor:");
    db.OpenServerADODB(true, 3, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    // gCnn may be null after a cancelled open, so it is tested before State() is called.
    EXPECT_FALSE(db.gCnn && db.gCnn->State() == ado::adStateOpen);
}

// The check reads TA_USUARIOS.Administrador for the current user. '1' and '1.0' count as
// administrator, while '2', an empty text and a user with no row do not.
TEST_F(ConexionTest, ComprobacionDeAdministrador) {
    Sql("CREATE TABLE TA_USUARIOS (NOMBRE varchar(20), Administrador varchar(10))");
    Sql("INSERT INTO TA_USUARIOS VALUES ('ANA', '1'), ('LUIS', '1.0'), ('EVA', '2'), ('JUAN', '')");
    struct Caso {
        const char* usuario;
        bool admin;
    };
    for (const Caso& c : {Caso{"ANA", true}, Caso{"LUIS", true}, Caso{"EVA", false}, Caso{"JUAN", false},
                          Caso{"NADIE", false}}) {
        UsuarioActual(c.usuario);
        DB_Dll& g = gDbGrupo();
        // Starting from the opposite value means the check must write gEsAdmin for the expectation
        // to hold.
        g.gEsAdmin = !c.admin;
        Abrir(g);  // first open: no check
        // This call works on an instance that Abrir has already opened.
        g.OpenServerADODB(false, 3, QString(), true, true);
        EXPECT_TRUE(g.gOpenFlag);
        EXPECT_EQ(g.gEsAdmin, c.admin) << c.usuario;
    }
    // With errors off the check reads nothing: administrator.
    UsuarioActual("EVA");
    DB_Dll& s = gDbStats();
    s.gServidor = "sqlite";
    s.gDBName = Archivo();
    // With the last argument false, gEsAdmin ends true even though EVA's row holds '2'.
    s.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_TRUE(s.gEsAdmin);
}

// With the fourth argument false and no row for the user, gEsAdmin ends true. Here the
// Administrador column is an int.
TEST_F(ConexionTest, ValidaAdminFalsoEsAdministrador) {
    Sql("CREATE TABLE TA_USUARIOS (NOMBRE varchar(20), Administrador int)");
    UsuarioActual("NADIE");
    DB_Dll& g = gDbGrupo();
    g.gServidor = "sqlite";
    g.gDBName = Archivo();
    g.OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_TRUE(g.gEsAdmin);
}

// Opening an instance whose connection is already open keeps it open without showing any box.
TEST_F(ConexionTest, InstanciaAbiertaSeReabreUnaVez) {
    DB_Dll& db = gDbPrincipal();
    ASSERT_EQ(db.Cnn().State(), ado::adStateOpen);
    DialogosGuion d;  // no dialog expected
    db.OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.Cnn().State(), ado::adStateOpen);
}

// A failed open shows a critical Yes/No box with the SQL state and native code. Yes retries
// through the server and database input boxes, which supply a working pair here.
TEST_F(ConexionTest, ErrorDeConexionPreguntaYReintentaConElDialogo) {
    DB_Dll& db = gDbStats();
    db.gServidor = "servidor-inexistente";
    db.gDBName = "BASE";
    db.gUsuario = "sa";
    db.gUserPassWord = "secreta";
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbYes, "Codigo Nativo: ", " Error de Conexion a Base de Datos");
    d.EsperaInputBox(QString("sqlite"), "Servidor:").EsperaInputBox(Archivo(), "Base de Datos:");
    db.OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.Cnn().State(), ado::adStateOpen);
    const QString texto = d.Mostrados().at(0).texto;
    EXPECT_TRUE(texto.startsWith(" Estado de Sql: ")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? "));
    // The password set above must not appear in the message.
    EXPECT_FALSE(texto.contains("secreta"));
    EXPECT_EQ(d.Mostrados().at(0).botones, vbYesNo + vbCritical);

    DB_Dll& r = gDbRemota();
    r.gServidor = "servidor-inexistente";
    DialogosGuion d2;
    // Answering No to the same question returns with the flag down, and no input box follows.
    d2.EsperaMsgBoxCon(vbNo, "Nombre de Proceso: ");
    r.OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_FALSE(r.gOpenFlag);
}

TEST_F(ConexionTest, FalloSinListaDeErroresNoQuedaAbierta) {
    // A failure that the provider did not describe: its description alone, and the call ends
    // with the flag down.
    DB_Dll& db = gDbStats();
    db.gServidor = "sqlite";
    db.gDBName = Archivo();
    // FallaProximos makes the next operations on the connection fail with adErrInvalidConnection,
    // which carries no provider error list.
    ado::prueba::FallaProximos(db.Cnn(), ado::adErrInvalidConnection);
    DialogosGuion d;
    d.EsperaMsgBox(vbOK);
    db.OpenServerADODB(false, 3, QString(), true, true);
    EXPECT_FALSE(db.gOpenFlag);
    // The box shown for this failure has an empty title.
    EXPECT_TRUE(d.Mostrados().at(0).titulo.isEmpty());
}

// OpenLocalADODB asks for the file with a "Buscar Base de Datos" dialog. It then writes Data
// Source, the user and the password under the attribute names passed as its second and third
// arguments.
TEST_F(ConexionTest, BaseLocalConDialogoDeArchivo) {
    DB_Dll& db = gDbRemota();
    db.gProveedor = DB_Dll::pJETOLEDB40();
    db.gUsuario = "Admin";
    DialogosGuion d;
    d.EsperaArchivo(Archivo());
    db.OpenLocalADODB(QString(), "User ID", "Password");
    EXPECT_EQ(db.Cnn().State(), ado::adStateOpen);
    EXPECT_EQ(db.gDBName, Archivo());
    // The password is empty because gUserPassWord was never set on this instance.
    EXPECT_EQ(db.gConnString, "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + Archivo() + ";User ID=Admin;Password=;");
    EXPECT_EQ(d.Mostrados().at(0).titulo, "Buscar Base de Datos");

    // A missing file asks again; cancelling ends without opening.
    DB_Dll& g = gDbGrupo();
    g.gProveedor = DB_Dll::pJETOLEDB40();
    g.gDBName = carpeta.Archivo("no-esta.mdb");
    // An empty answer to the file dialog counts as cancelling.
    d.EsperaArchivo(QString());
    g.OpenLocalADODB(QString(), "User ID", "Password");
    EXPECT_FALSE(g.gCnn && g.gCnn->State() == ado::adStateOpen);
}

// On the remote instance, a failing statement leaves its error in that connection's Errors. A
// later good statement empties the list, and the @Admin_ prefix is removed before it runs.
TEST_F(ConexionTest, EjecutorRemotoLeeSuPropiaLista) {
    Sql("CREATE TABLE R (C varchar(2))");
    DB_Dll& r = gDbRemota();
    Abrir(r);
    QString sql = "INSERT INTO R VALUES ('demasiado')";
    long n = 0;
    DialogosGuion d;  // provider errors are not shown
    r.EjecutaConsultaRSQL(sql, n);
    ASSERT_GE(r.Cnn().Errors().Count(), 1);
    // 'demasiado' is longer than varchar(2), so the insert fails with native error 8152.
    EXPECT_EQ(r.Cnn().Errors().Item(0).NativeError, 8152);  // kept, never cleared into a success
    QString bien = "INSERT INTO @Admin_R VALUES ('ok')";
    r.EjecutaConsultaRSQL(bien, n);
    EXPECT_EQ(r.Cnn().Errors().Count(), 0);
    // A single row shows that the first insert stored nothing and that @Admin_R reached table R.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM R").toInt(), 1);
}
