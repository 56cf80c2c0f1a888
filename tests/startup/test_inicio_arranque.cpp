// The start-up sequence on a copy of the demo database, with scripted dialogs.
#include "startup/Inicio.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"
#include "platform/ado/Ado.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "support/SqliteDirecto.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Joins the two lines of the message-box texts that the scripts expect.
const QString kCrLf = QStringLiteral("\r\n");

// Each test gets a clean state wired as the program, a temporary copy of the demo database and an
// empty program folder. The fixture records every banner call and every argument start-up hands to
// the lookup engine.
class InicioArranque : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops before any start-up when the demo copy could not be made, and shows its error.
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        // A registered-connections file, so that Conectar does not register one, and the
        // workstation's database login.
        PrepararCarpetaPrograma(estado.entorno, programa);
        // The program's wiring, with a banner and a lookup engine that record what start-up asks.
        CartelInicio c;
        // Each banner callback appends one line to `cartel`, so tests compare the exact order. The
        // lines are "inicio:<text>:si/no", "a|b|d" and "cerrar".
        c.Inicio = [this](const QString& t, bool cancelar) { cartel << "inicio:" + t + (cancelar ? ":si" : ":no"); };
        c.Mostrar = [this](const QString& a, const QString& b, const QString& d) { cartel << a + "|" + b + "|" + d; };
        c.Cerrar = [this] { cartel << "cerrar"; };
        RegistrarCartelInicio(c);
        MotorConsultasInicio m;
        // Keeps the connection string, the use-masks flag and the mask-file path, so tests can
        // check what start-up passed.
        m.Preparar = [this](const QString& cs, bool usar, const QString& ruta) {
            connConsultas = cs;
            usarMascaras = usar;
            rutaMascaras = ruta;
        };
        // Counts how many times the default masks were asked for. A test expects 1 when
        // consultas.vkz is missing and 0 when it exists.
        m.MascarasConsultaPorDefecto = [this] { ++mascarasPorDefecto; };
        RegistrarMotorConsultas(m);
    }
    // Runs a count query on the principal connection and returns its first column. It needs that
    // connection already open, so call it only after start-up.
    static int Contar(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Valor(0).toInt();
    }
    // Builds a command line for the demo database as ADMIN with the given password and cash box 2.
    static QString Linea(const QString& clave) {
        return "@Server=sqlite;@DbName=" + QString::fromLatin1(BaseDemo::kPrincipal) + ";@Usuario=ADMIN;@Password=" +
               clave + ";@Caja=2;";
    }
    // The dialog's Conectar with the password typed.
    static std::function<int(QDialog&)> Conectar(const QString& clave) {
        // Script step for frmAcceso. It types the password and clicks Aceptar, then reports
        // Accepted back to the script.
        return [clave](QDialog& d) {
            auto& f = static_cast<frmAcceso&>(d);
            f.TxtUserPassword->setText(clave);
            f.bcAceptar_Click();
            return int(QDialog::Accepted);
        };
    }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    QStringList cartel;
    QString connConsultas, rutaMascaras;
    bool usarMascaras = false;
    int mascarasPorDefecto = 0;
};
}  // namespace

TEST_F(InicioArranque, LineaDeComandoSinDialogo) {
    // The empty script means the whole start-up must run from the command line, with no form or
    // box shown.
    DialogosGuion guion;  // no dialog at all
    QString cs;
    VerificaConexion(false, Linea("admin"), cs, ado::adUseClient);
    const DB_Dll& db = gDbPrincipal();
    ASSERT_TRUE(db.gOpenFlag);
    EXPECT_EQ(gUsuarioActual, "ADMIN");
    EXPECT_EQ(gCajaActual, "2");
    // gTimeOut must match the open connection's CommandTimeout.
    EXPECT_EQ(gTimeOut, db.gCnn->CommandTimeout);
    // The login is the workstation's, never the database name.
    EXPECT_EQ(db.gUsuario, "lector");
    EXPECT_EQ(db.gUserPassWord, "secreta");
    // The ODBC text combines the DSN DEMO with the workstation login, lector and secreta, prepared
    // in SetUp.
    EXPECT_EQ(gCadenaODBC, "DSN=DEMO; UID=lector; PWD=secreta");
    // Exactly one access row for ADMIN is written.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'ADMIN'"), 1);
    // The banner opens with cancel off, shows the start message with the executable's name, and is
    // closed.
    EXPECT_EQ(cartel, QStringList({"inicio:Conectando Base de Datos:no",
                                   "Iniciando Aplicacion|" + Sistema::NombreEjecutable() + "|Espere por favor",
                                   "cerrar"}));
    EXPECT_TRUE(usarMascaras);
    EXPECT_EQ(connConsultas, db.gConnString);
    EXPECT_EQ(rutaMascaras, programa.Archivo("consultas.vkz"));
    EXPECT_EQ(mascarasPorDefecto, 1);  // a missing file gets the default masks
    EXPECT_FALSE(QFile::exists(programa.Archivo("consultas.vkz")));  // start-up itself creates nothing
    EXPECT_EQ(gUnidadNegocio, "   1");  // settings loaded
    EXPECT_EQ(gEstacion, IniEstacion::Estacion());
    EXPECT_EQ(gEstiloBarras, 1.0);
}

// A database in a folder without write rights: start-up says so once, in its notice, and goes
// on; the access row it cannot write goes to the error log, without a second box. Root writes
// there all the same: the start-up runs in a child as nobody.
const char* const kHijoSoloLectura = "FONDERO_PRUEBA_CARPETA_SOLO_LECTURA";

TEST(InicioSoloLectura, LaBaseDeSoloLecturaSeDiceUnaVez) {
    // Runs this same test binary again, filtered to the disabled child test below. The child gets
    // its own TMPDIR and the marker variable.
    CarpetaTemporal tmp;
    QStringList args{QStringLiteral("--gtest_filter=InicioArranque.DISABLED_CarpetaDeSoloLectura"),
                     QStringLiteral("--gtest_also_run_disabled_tests")};
    QString programa = QCoreApplication::applicationFilePath();
    // When the test runs as root, the child is launched through setpriv with uid and gid 65534 and
    // no extra groups. The temporary folder's permissions are widened first so that user can write
    // its files there.
    if (geteuid() == 0) {
        ASSERT_TRUE(QFile::setPermissions(tmp.Ruta(), QFileDevice::Permissions(0x7777)));
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", programa} + args;
        programa = QStringLiteral("setpriv");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.Ruta());
    env.insert(QString::fromLatin1(kHijoSoloLectura), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(programa, args);
    // Waits up to 120000 ms for the child and fails if it does not finish in that time.
    ASSERT_TRUE(p.waitForFinished(120000));
    // Standard output and error are joined so that any failure shows the child's whole report.
    const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    // A skipped child would still exit 0, so the gtest summary must report one passed test.
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
}

// The child: the demo's folder made read-only, then the start-up from the command line.
TEST_F(InicioArranque, DISABLED_CarpetaDeSoloLectura) {
    // Does nothing unless started by the parent with the marker variable set.
    if (qEnvironmentVariableIsEmpty(kHijoSoloLectura)) GTEST_SKIP();
    // Root is refused here, since the read-only folder would not stop its writes.
    ASSERT_NE(geteuid(), 0u);
    // The folder's permissions are saved and put back at the end.
    const QFileDevice::Permissions antes = QFile::permissions(demo.Carpeta());
    // Owner read and execute only: the database can be opened and read, but nothing can be created
    // or written in its folder.
    ASSERT_TRUE(QFile::setPermissions(demo.Carpeta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        DialogosGuion guion;
        // The script expects exactly one notice box with this text.
        guion.EsperaMsgBox(vbOK,
                           "La base de datos " + QString::fromLatin1(BaseDemo::kPrincipal) +
                               " se abrió solo para lectura: no se podrán grabar cambios.",
                           "Aviso al operador");
        QString cs;
        VerificaConexion(false, Linea("admin"), cs, ado::adUseClient);
        EXPECT_TRUE(gDbPrincipal().gOpenFlag);
        // The scripted box was used and no other box appeared.
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    // The access row that could not be written must show up in VLERR.LOG in the temporary folder,
    // with 3906 and the INSERT text.
    QFile log(QDir(Sistema::CarpetaTemporal()).filePath(QStringLiteral("VLERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    EXPECT_TRUE(lineas.contains("3906") && lineas.contains("INSERT INTO Control_Acceso")) << lineas.toStdString();
    // Closes the connection before the permissions are restored.
    gDbPrincipal().Cnn().Close();
    QFile::setPermissions(demo.Carpeta(), antes);
}

// A wrong password on the command line leads to one box, then three dialog attempts each followed
// by its box, then the too-many-attempts box. The start-up then ends with FinDelPrograma.
TEST_F(InicioArranque, TresClavesMalasTerminanElPrograma) {
    {
        DialogosGuion guion;
        guion.EsperaMsgBox(vbOK, "El usuario o clave en la base de datos es incorrecto!" + kCrLf + "Intentelo nuevamente",
                           "Atencion!");
        for (int i = 0; i < 3; ++i)
            guion.EsperaForma("frmAcceso", Conectar("mala")).EsperaMsgBox(vbOK, "Usuario o Clave incorrecta", "Atencion");
        guion.EsperaMsgBox(vbOK,
                           "Demasiados intentos para iniciar sesion!" + kCrLf +
                               "Comuniquese con el administrador de sistemas",
                           "Atencion!");
        QString cs;
        EXPECT_THROW(VerificaConexion(false, Linea("mala"), cs, ado::adUseClient), FinDelPrograma);
        EXPECT_EQ(guion.Pendientes(), 0);
        const auto& m = guion.Mostrados();
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m[0].botones, vbCritical);
        EXPECT_EQ(m[2].botones, vbInformation);
    }
    // Each of the three failed attempts leaves one 'A' row in V_MV_CPTEACCIONES, and no access row
    // is written.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'A' AND "
                     "SYSTEMUSER = 'Intento de inicio de sesion fallido'"),
              3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Control_Acceso"), 0);
    // The banner is closed even though start-up ends by throwing.
    EXPECT_EQ(cartel.last(), "cerrar");
}

TEST_F(InicioArranque, ClaveCorrectaEnElDialogoSigueSinReconectar) {
    DialogosGuion guion;
    // EsperaMsgBoxCon matches a box whose text contains the given part, here only the first line.
    guion.EsperaMsgBoxCon(vbOK, "El usuario o clave en la base de datos es incorrecto!", "Atencion!");
    QString dbVisto, servidorVisto, usuarioVisto;
    // Records what the dialog is prefilled with, which is the command line's database, server and
    // user, before typing the right password.
    guion.EsperaForma("frmAcceso", [&](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        dbVisto = f.TxtDbName->text();
        servidorVisto = f.TxtServidor->text();
        usuarioVisto = f.TxtUserId->text();
        return Conectar("admin")(d);
    });
    QString cs;
    VerificaConexion(false, Linea("mala"), cs, ado::adUseClient);
    EXPECT_EQ(dbVisto, "DEMO");
    EXPECT_EQ(servidorVisto, "sqlite");
    EXPECT_EQ(usuarioVisto, "ADMIN");
    // Going on from the dialog writes exactly one access row.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Control_Acceso"), 1);
    EXPECT_EQ(cartel.last(), "cerrar");
}

TEST_F(InicioArranque, CancelarEnElDialogoTermina) {
    DialogosGuion guion;
    guion.EsperaMsgBoxCon(vbOK, "Intentelo nuevamente", "Atencion!");
    // Clicking Cancelar ends the start-up with FinDelPrograma.
    guion.EsperaForma("frmAcceso", [](QDialog& d) {
        static_cast<frmAcceso&>(d).bcCancelar_Click();
        return int(QDialog::Rejected);
    });
    QString cs;
    EXPECT_THROW(VerificaConexion(false, Linea("mala"), cs, ado::adUseClient), FinDelPrograma);
    EXPECT_EQ(cartel.last(), "cerrar");
}

TEST_F(InicioArranque, SinUsuarioMuestraElDialogoYConectaALoQueNombra) {
    DialogosGuion guion;
    // With the blank line " " there is no user, so the dialog comes first, and start-up connects
    // to what it names.
    guion.EsperaForma("frmAcceso", [](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        f.TxtDbName->setText("DEMO");
        f.TxtServidor->setText("sqlite");
        f.TxtUserId->setText("ADMIN");
        return Conectar("admin")(d);
    });
    QString cs;
    VerificaConexion(false, " ", cs, ado::adUseClient);
    EXPECT_TRUE(gDbPrincipal().gOpenFlag);
    EXPECT_EQ(gDbPrincipal().gDBName, "DEMO");
    EXPECT_EQ(gUsuarioActual, "ADMIN");
    // No cash box was given anywhere, so it falls to "1".
    EXPECT_EQ(gCajaActual, "1");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM Control_Acceso"), 1);
    EXPECT_EQ(mascarasPorDefecto, 1);
}

TEST_F(InicioArranque, UnArchivoDeMascarasExistenteAunVacioNoSeToca) {
    // Two passes, an empty file and 1202 blanks. Any existing consultas.vkz, even empty, means no
    // default masks.
    for (const QByteArray& contenido : {QByteArray(), QByteArray(1202, ' ')}) {
        SCOPED_TRACE(contenido.size());
        // The database instances and the user context are reset so each pass runs start-up from
        // the beginning.
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        mascarasPorDefecto = 0;
        QFile f(programa.Archivo("consultas.vkz"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        f.close();
        QString cs;
        VerificaConexion(false, Linea("admin"), cs, ado::adUseClient);
        EXPECT_EQ(mascarasPorDefecto, 0);
    }
}

TEST(InicioClave, LaClaveSeTachaEnLosArgumentosDelProceso) {
    // The shell may have split the line anywhere; the password becomes one mask of a fixed width.
    char a0[] = "fondero", a1[] = "@Server=sqlite;", a2[] = "@Password=cl@ve", a3[] = "dos;", a4[] = "@Caja=1;",
         a5[] = "@Password=\"a;ñ\";";
    char* argv[] = {a0, a1, a2, a3, a4, nullptr};
    Sistema::RegistrarArgumentos(5, argv);
    // The registered arguments are changed in place. The password split across "@Password=cl@ve"
    // and "dos;" becomes "@Password=*" and ";", and the other arguments are untouched.
    OcultarClaveDeLaLinea(QStringLiteral("@Server=sqlite; @Password=cl@ve dos; @Caja=1;"));
    EXPECT_STREQ(a1, "@Server=sqlite;");
    EXPECT_STREQ(argv[2], "@Password=*");
    EXPECT_STREQ(argv[3], ";");
    EXPECT_STREQ(a4, "@Caja=1;");
    char* otro[] = {a0, a5, nullptr};
    Sistema::RegistrarArgumentos(2, otro);
    // A quoted password holding ";" and a non-ASCII letter is also reduced to "@Password=*;".
    OcultarClaveDeLaLinea(QString::fromLocal8Bit(a5));
    EXPECT_STREQ(otro[1], "@Password=*;");

    // As the system lays them out, one after the other: what follows moves up and the process
    // list ends in NULs, the same for a long and a short password.
    for (const QByteArray& clave : {QByteArray("una-clave-bastante-larga"), QByteArray("x")}) {
        SCOPED_TRACE(clave.constData());
        QByteArray memoria;
        // Packs the arguments one after another, each ending in a NUL, the way the system lays
        // them out.
        for (const QByteArray& a : {QByteArray("fondero"), QByteArray("@Server=sqlite;"), "@Password=" + clave + ";",
                                    QByteArray("@Caja=1;")})
            memoria += a + '\0';
        std::vector<char*> args;
        // Takes a pointer to the start of each argument. memoria ends in a NUL, so the last step
        // puts i at memoria.size() and the loop stops with four pointers.
        for (qsizetype i = 0; i < memoria.size(); i = memoria.indexOf('\0', i) + 1) args.push_back(memoria.data() + i);
        ASSERT_EQ(args.size(), 4u);
        args.push_back(nullptr);
        Sistema::RegistrarArgumentos(int(args.size()) - 1, args.data());
        OcultarClaveDeLaLinea("@Server=sqlite; @Password=" + QString::fromLatin1(clave) + "; @Caja=1;");
        EXPECT_STREQ(args[1], "@Server=sqlite;");
        EXPECT_STREQ(args[2], "@Password=*;");
        EXPECT_STREQ(args[3], "@Caja=1;");
        // `visible` runs through "@Caja=1;" and its NUL, 8 + 1 characters. Everything after it
        // must be NUL bytes, whether the password was long or short.
        const QByteArray visible = memoria.left(memoria.indexOf("@Caja=1;") + 9);
        EXPECT_EQ(memoria.mid(visible.size()), QByteArray(memoria.size() - visible.size(), '\0'));
        EXPECT_FALSE(memoria.contains(clave));
    }
    // Clears the registration so nothing later writes through pointers into these arrays and
    // buffers.
    Sistema::RegistrarArgumentos(0, nullptr);
}

// A database whose file is missing or empty: the message names the file the name stands for.
TEST_F(InicioArranque, ConexionFallidaTermina) {
    // Creates a zero-byte VACIA.sqlite. The temporary QFile closes at the end of the statement.
    ASSERT_TRUE(QFile(demo.Carpeta() + "/VACIA.sqlite").open(QIODevice::WriteOnly));
    const struct {
        QString base, archivo, estado;
    } casos[] = {
        {"/no/existe/nada", "/no/existe/nada", "does not exist"},
        {"NADA", demo.Carpeta() + "/NADA.sqlite", "does not exist"},
        {"VACIA", demo.Carpeta() + "/VACIA.sqlite", "is empty"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        DialogosGuion guion;
        guion.ResponderSiempre(vbNo);  // the connection object's own "try again?" answered no
        QString cs;
        EXPECT_THROW(VerificaConexion(false, "@Server=sqlite;@DbName=" + c.base + ";@Usuario=ADMIN;@Password=x;", cs,
                                      ado::adUseClient),
                     FinDelPrograma);
        EXPECT_EQ(cartel.last(), "cerrar");
        ASSERT_FALSE(guion.Mostrados().empty());
        const QString texto = guion.Mostrados().front().texto;
        EXPECT_TRUE(texto.contains("4060")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("The file \"" + c.archivo + "\" " + c.estado + ".")) << texto.toStdString();
    }
}

// The reconnection goes by the command line's user as the first opening did: with none there
// (only the user logged in), the connection object asks again, whatever the dialog's user was.
TEST_F(InicioArranque, OtraBaseElegidaEnElDialogoReconectaAElla) {
    ASSERT_TRUE(QFile::copy(demo.Carpeta() + "/DEMO.sqlite", demo.Carpeta() + "/DEMO2.sqlite"));
    const QString sinUsuario = "@Server=sqlite;@DbName=" + QString::fromLatin1(BaseDemo::kPrincipal) +
                               ";@Usuario=;@UsuarioLogeado=ADMIN;@Password=mala;@Caja=2;";
    // With @Usuario in the line, the first open fails on the bad password and the dialog picks
    // DEMO2. Without it, the dialog appears first with the bad password. After DEMO2 is chosen,
    // the connection object shows the dialog once more, already on DEMO2.
    for (const bool conUsuario : {true, false}) {
        SCOPED_TRACE(conUsuario ? "con @Usuario" : "sin @Usuario");
        // Cleared so each pass opens the database again.
        gDbPrincipal().gOpenFlag = false;
        DialogosGuion guion;
        if (!conUsuario) guion.EsperaForma("frmAcceso", Conectar("mala"));
        guion.EsperaMsgBoxCon(vbOK, "Intentelo nuevamente", "Atencion!");
        guion.EsperaForma("frmAcceso", [](QDialog& d) {
            static_cast<frmAcceso&>(d).TxtDbName->setText("DEMO2");
            return Conectar("admin")(d);
        });
        if (!conUsuario)
            guion.EsperaForma("frmAcceso", [](QDialog& d) {
                EXPECT_EQ(static_cast<frmAcceso&>(d).TxtDbName->text(), "DEMO2");
                return Conectar("admin")(d);
            });
        QString cs;
        VerificaConexion(false, conUsuario ? Linea("mala") : sinUsuario, cs, ado::adUseClient);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(gDbPrincipal().gDBName, "DEMO2");
        EXPECT_TRUE(gDbPrincipal().gConnString.contains("DEMO2"));
        // Written in the chosen database.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM Control_Acceso"), conUsuario ? 1 : 2);
        // The lookup engine is prepared with the reconnected DEMO2 string.
        EXPECT_EQ(connConsultas, gDbPrincipal().gConnString);
    }
}

TEST_F(InicioArranque, ServidorOracleArmaLaCadenaDeConexion) {
    DialogosGuion guion;
    // There is no such server here, so the connection fails. Every "try again?" box is answered
    // No, and start-up ends with cs holding the built text.
    guion.ResponderSiempre(vbNo);
    QString cs;
    EXPECT_THROW(VerificaConexion(false, "@Server=#ORCL;@DbName=XE;@Usuario=u;@Password=p;", cs, ado::adUseClient),
                 FinDelPrograma);
    EXPECT_EQ(cs, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
    EXPECT_EQ(gDbPrincipal().gServidor, "ORCL");
}

// A users table on a damaged page: the start ends on the damaged-file message, shown once,
// never sending a user with the right password back to the log-in dialog.
TEST_F(InicioArranque, TablaDeUsuariosDanadaTerminaConUnSoloAviso) {
    {
        ado::Connection cn;
        cn.Open(demo.Conexion());
        // Finds the first page of TA_USUARIOS.
        auto rs = cn.ExecuteRecordset("SELECT rootpage FROM sqlite_master WHERE name = 'TA_USUARIOS'");
        const int raiz = rs->Valor(0).toInt();
        cn.Close();
        const QString archivo = demo.Carpeta() + "/DEMO.sqlite";
        const int pagina = SqliteDirecto(archivo, "PRAGMA page_size").toInt();
        // The checkpoint moves the WAL into the main file and empties the WAL, so no WAL copy of
        // the page remains to take the place of the bytes written below.
        SqliteDirecto(archivo, "PRAGMA wal_checkpoint(TRUNCATE)");
        QFile f(demo.Carpeta() + "/DEMO.sqlite");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1, so the page starts at (raiz - 1) × page size, and all of it is
        // overwritten with one repeated byte.
        f.seek(qint64(raiz - 1) * pagina);
        f.write(QByteArray(pagina, '\x5a'));
    }
    DialogosGuion guion;
    // Whatever box comes is answered vbAbort. Exactly one may appear, and it must report the
    // damaged file.
    guion.ResponderSiempre(vbAbort);
    QString cs;
    EXPECT_THROW(VerificaConexion(false, Linea("admin"), cs, ado::adUseClient), FinDelPrograma);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].texto.contains("is damaged")) << guion.Mostrados()[0].texto.toStdString();
}
