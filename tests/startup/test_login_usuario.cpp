// The application user check and the audit, failed-batch and access rows, on the demo database.
#include "data/ModGlobal.h"
#include "platform/Reloj.h"
#include "startup/Inicio.h"
#include "startup/Registros.h"
#include "startup/UsuarioValido.h"
#include "startup/frmAcceso.h"
#include "platform/Salida.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/ErrorLog.h"
#include "support/EsperasDeBloqueo.h"
#include "test_login_comun.h"

#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

using LoginUsuario = LoginConDemo;

TEST_F(LoginUsuario, ClavesYSistemas) {
    struct Caso { const char* usuario; const char* clave; bool valido; bool admin; };
    const Caso casos[] = {
        {"CAJERO", "cajero", true, false},
        {"CAJERO", "CaJeRo", true, false},   // passwords compare without regard to case
        {" CAJERO ", "cajero", true, false}, // looked up trimmed
        {"ADMIN", "admin", true, true},
        {"O'BRIEN", "obrien", true, false},  // the quote is doubled in the statement
        {"CAJERO", "otra", false, false},
        {"ADMIN", "", false, true},
    };
    for (const auto& c : casos) {
        gUsuarioActual.clear();
        EXPECT_EQ(UsuarioValido(QString::fromLatin1(c.usuario), QString::fromLatin1(c.clave)), c.valido) << c.usuario;
        // The row's user and flags are taken even when the password is wrong.
        EXPECT_EQ(gUsuarioActual, QString::fromLatin1(c.usuario)) << c.usuario;
        EXPECT_EQ(gEsAdministrador, c.admin) << c.usuario;
        EXPECT_EQ(gDbPrincipal().gEsAdmin, c.admin) << c.usuario;
    }
}

TEST_F(LoginUsuario, SinFilaDeEsteSistemaNoCambiaNada) {
    gUsuarioActual = QStringLiteral("previo");
    gEsAdministrador = true;
    gDbPrincipal().gEsAdmin = true;
    EXPECT_FALSE(UsuarioValido(QStringLiteral("OTRO"), QStringLiteral("otro")));  // only a GESTION row
    EXPECT_FALSE(UsuarioValido(QStringLiteral("NADIE"), QString()));
    EXPECT_FALSE(UsuarioValido(QStringLiteral("x' OR '1'='1"), QStringLiteral("x")));
    EXPECT_FALSE(UsuarioValido(QStringLiteral("CAJERO@Admin_"), QStringLiteral("cajero")));
    EXPECT_EQ(gUsuarioActual, QStringLiteral("previo"));
    EXPECT_TRUE(gEsAdministrador);
    EXPECT_TRUE(gDbPrincipal().gEsAdmin);
}

TEST(LoginAdministrador, EnBlancoONuloNoEsAdministrador) {
    struct Caso { Variant valor; bool admin; };
    const Caso casos[] = {
        {Variant::Null(), false}, {Variant(), false}, {Variant(""), false}, {Variant("  "), false},
        {Variant("0"), false}, {Variant("1"), true}, {Variant(" 1 "), true}, {Variant(1), true},
        {Variant(true), true}, {Variant(false), false}, {Variant("abc"), false},
    };
    for (const auto& c : casos) EXPECT_EQ(EsAdministradorSegunCampo(c.valor), c.admin) << c.valor.toString().toStdString();
}

const QDateTime kAhora(QDate(2026, 3, 9), QTime(14, 5, 7));

class LoginRegistros : public LoginConDemo {
protected:
    void SetUp() override {
        LoginConDemo::SetUp();
        Reloj::InstalarAhora([] { return kAhora; });
    }
    static QDateTime Fecha(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Eof() ? QDateTime() : rs->Fields().Item(0).Value().toDateTime();
    }
};

TEST_F(LoginRegistros, AccionesDeComprobante) {
    struct Caso { bool nuevo, modificado, error; const char* tipo; };
    const Caso casos[] = {
        {true, true, true, "ER"}, {true, false, false, "A"}, {false, true, false, "M"}, {false, false, false, "B"},
    };
    gUsuarioActual = QStringLiteral("O'BRIEN");
    for (const auto& c : casos) {
        Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        QString complemento;
        RegistraAccionCpte(QStringLiteral(" FC"), QStringLiteral("000100000012X"), complemento, c.nuevo, c.modificado,
                           QString(300, u'd'), QString(20, u'9'), c.error);
        EXPECT_EQ(complemento, QStringLiteral("0"));
        const auto filas = Filas(QStringLiteral(
            "SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, SYSTEMUSER, Proceso, "
            "ProcesoLote, Cuenta FROM V_MV_CPTEACCIONES"));
        ASSERT_EQ(filas.size(), 1) << c.tipo;
        const QStringList& f = filas[0];
        EXPECT_EQ(f[0], QStringLiteral("  FC"));
        EXPECT_EQ(f[1], QStringLiteral("000100000012X"));
        EXPECT_EQ(f[2], QStringLiteral("0"));
        EXPECT_EQ(f[3], QString::fromLatin1(c.tipo));
        // The server's date and time.
        EXPECT_LE(std::abs(Fecha(QStringLiteral("SELECT FECHAHORA FROM V_MV_CPTEACCIONES"))
                               .secsTo(QDateTime::currentDateTime())), 5);
        EXPECT_EQ(f[5], QStringLiteral("O'BRIEN"));
        EXPECT_EQ(f[6].size(), 255);
        EXPECT_TRUE(f[7].startsWith(QStringLiteral("fondero "))) << f[7].toStdString();
        EXPECT_EQ(f[8], QString());
        EXPECT_EQ(f[9], QString(15, u'9'));
    }
}

TEST_F(LoginRegistros, IntentoFallidoDeInicio) {
    QString complemento;
    RegistraAccionCpte(QString(), QString(), complemento, true, false,
                       QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    const auto f = Filas(QStringLiteral(
        "SELECT LTRIM(RTRIM(ISNULL(TC,''))), IdComprobante, IdComplemento, Tipo_accion, SYSTEMUSER FROM V_MV_CPTEACCIONES"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0], (QStringList{"", "", "0", "A", "Intento de inicio de sesion fallido"}));
}

TEST_F(LoginRegistros, LoteFallidoQuedaEnAuxErr) {
    RegistrarGrabaErrorAuxEnRunner();
    gUsuarioActual = QStringLiteral("CAJERO");
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, QString(), QStringLiteral("Aviso al Operador!"));
    const ListaSentencias lista{QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  90', 'X')"),
                                QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'Y')")};
    const ResultadoScript r = GActualizarDatoScript(lista);
    ASSERT_TRUE(r.Fallo);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas = '  90'"))[0][0], QStringLiteral("0"));
    const auto f = Filas(QStringLiteral("SELECT Proceso, fecha, Error, sql, Usuario FROM AUX_ERR"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0][0], QStringLiteral("fondero"));
    EXPECT_EQ(Fecha(QStringLiteral("SELECT fecha FROM AUX_ERR")), kAhora);
    EXPECT_EQ(f[0][2], QStringLiteral("2627"));
    EXPECT_TRUE(f[0][3].contains(QStringLiteral("'   1', 'Y'"))) << f[0][3].toStdString();
    EXPECT_EQ(f[0][4], QStringLiteral("CAJERO"));
}

// Sleeps counted on the connections opened by the fixture: it is made before them.
class LoginBloqueo : public LoginRegistros {
protected:
    EsperasDeBloqueo esperas;

    // Another program holding the main database's write lock; null (and the test failed) when it
    // could not take it.
    sqlite3* OtroConElCandado() {
        sqlite3* otro = nullptr;
        const QByteArray archivo = QFile::encodeName(demo_.Carpeta() + u'/' + BasesLogin::kPrincipal + ".sqlite");
        if (sqlite3_open(archivo.constData(), &otro) != SQLITE_OK ||
            sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "the second program could not take the lock";
            sqlite3_close(otro);
            return nullptr;
        }
        return otro;
    }
};

// The sqlite3 shell holding the main database's write lock in a transaction of its own (an
// administrator's maintenance), from its answer to BEGIN IMMEDIATE until Soltar commits it.
class ShellConElCandado {
public:
    explicit ShellConElCandado(const QString& archivo) {
        shell_.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), archivo});
        if (!shell_.waitForStarted(60000)) return;
        shell_.write("BEGIN IMMEDIATE;\nSELECT 'tomado';\n");
        // The answer comes once the lock is taken; a refusal ends the shell (-bail).
        while (!salida_.contains("tomado") && shell_.waitForReadyRead(60000)) salida_ += shell_.readAllStandardOutput();
    }
    ~ShellConElCandado() { Soltar(); }
    bool Tomado() const { return salida_.contains("tomado"); }
    bool Soltar() {
        if (shell_.state() == QProcess::NotRunning) return false;
        shell_.write("COMMIT;\n");
        shell_.closeWriteChannel();
        return shell_.waitForFinished(60000) && shell_.exitStatus() == QProcess::NormalExit && shell_.exitCode() == 0;
    }

private:
    QProcess shell_;
    QByteArray salida_;
};

QString ArchivoPrincipal(const BasesLogin& bases) {
    return bases.Carpeta() + u'/' + BasesLogin::kPrincipal + QStringLiteral(".sqlite");
}

// A save kept out by another program's write lock answers after its own wait: its AUX_ERR row
// waits for no second lock (the busy handler sleeps as for one time-out per save) and stays in
// memory, through a second such save, until this program's next write, once the lock is free,
// writes them in order.
TEST_F(LoginBloqueo, LoteBloqueadoPorOtroProgramaNoEsperaOtraVezYQuedaEnAuxErr) {
    RegistrarGrabaErrorAuxEnRunner();
    gDbPrincipal().Cnn().CommandTimeout = 1;
    sqlite3* otro = OtroConElCandado();
    ASSERT_NE(otro, nullptr);
    // One statement kept out: the sleeps of one time-out.
    int antes = esperas.Veces();
    EXPECT_THROW(Ejecutar(QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  91', 'Z')")),
                 ado::AdoError);
    const int unaEspera = esperas.Veces() - antes;
    ASSERT_GT(unaEspera, 0);

    const ListaSentencias lista{QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  90', 'X')")};
    for (int i = 0; i < 2; ++i) {
        DialogosGuion guion;
        guion.EsperaMsgBoxCon(vbOK, QStringLiteral("1222 : Lock request time out period exceeded."),
                              QStringLiteral("Aviso al Operador!"));
        antes = esperas.Veces();
        const ResultadoScript r = GActualizarDatoScript(lista);
        EXPECT_EQ(r.ErrorNativo, 1222);
        EXPECT_EQ(esperas.Veces() - antes, unaEspera) << i;
    }
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0], QStringLiteral("0"));
    ASSERT_EQ(sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(otro);

    antes = esperas.Veces();
    EXPECT_FALSE(GActualizarDatoScript(
                     {QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  92', 'W')")})
                     .Fallo);
    EXPECT_EQ(esperas.Veces(), antes);
    const auto f = Filas(QStringLiteral("SELECT Error, sql FROM AUX_ERR"));
    ASSERT_EQ(f.size(), 2);
    for (const QStringList& fila : f) {
        EXPECT_EQ(fila[0], QStringLiteral("1222"));
        EXPECT_TRUE(fila[1].contains(QStringLiteral("'  90', 'X'"))) << fila[1].toStdString();
    }
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas IN ('  90', '  92')"))[0][0],
              QStringLiteral("1"));
    // Nothing is left to write: the next write adds no row.
    EXPECT_FALSE(GActualizarDatoScript(
                     {QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  93', 'V')")})
                     .Fallo);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0], QStringLiteral("2"));
    gDbPrincipal().Cnn().CommandTimeout = 30;
}

// The row kept out by the lock goes in on its own once the lock is released, without another
// save of this program: a timer tries it, each try waiting for no lock. Its date is the moment the
// batch failed, not the moment it was written.
TEST_F(LoginBloqueo, FilaRetenidaEntraSolaAlLiberarseElCandadoConLaHoraDelFallo) {
    int intentos = 0;
    RegistrarGrabaErrorAux([&](const QString& s, const QString& p, long n, const QString& d, const QDateTime& m) {
        ++intentos;
        return GrabaErrorAux(s, p, n, d, m);
    });
    QDateTime ahora = kAhora;
    Reloj::InstalarAhora([&] { return ahora; });
    gDbPrincipal().Cnn().CommandTimeout = 1;
    sqlite3* otro = OtroConElCandado();
    ASSERT_NE(otro, nullptr);
    {
        DialogosGuion guion;
        guion.EsperaMsgBoxCon(vbOK, QStringLiteral("1222 : Lock request time out period exceeded."),
                              QStringLiteral("Aviso al Operador!"));
        const ResultadoScript r = GActualizarDatoScript(
            {QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  90', 'X')")});
        EXPECT_EQ(r.ErrorNativo, 1222);
    }
    EXPECT_EQ(intentos, 1);
    EXPECT_TRUE(ReintentandoErroresAux());
    ahora = kAhora.addSecs(80);
    // Tries of the timer while the lock is held: none sleeps waiting for it.
    const int antes = esperas.Veces();
    EXPECT_TRUE(QTest::qWaitFor([&] { return intentos >= 3; }, 30000));
    EXPECT_EQ(esperas.Veces(), antes);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0], QStringLiteral("0"));

    ASSERT_EQ(sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(otro);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0] != QStringLiteral("0"); }, 30000));
    EXPECT_FALSE(ReintentandoErroresAux());
    const auto f = Filas(QStringLiteral("SELECT Error, sql FROM AUX_ERR"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0][0], QStringLiteral("1222"));
    EXPECT_TRUE(f[0][1].contains(QStringLiteral("'  90', 'X'"))) << f[0][1].toStdString();
    EXPECT_EQ(Fecha(QStringLiteral("SELECT fecha FROM AUX_ERR")).toString(Qt::ISODate), kAhora.toString(Qt::ISODate));
    gDbPrincipal().Cnn().CommandTimeout = 30;
}

// The same with the lock held by another process, the sqlite3 shell: the save fails at the
// command time-out, and its row goes in once the shell commits, while this program only idles.
TEST_F(LoginBloqueo, FilaRetenidaPorOtroProcesoEntraAlSoltarElCandado) {
    RegistrarGrabaErrorAuxEnRunner();
    gDbPrincipal().Cnn().CommandTimeout = 1;
    ShellConElCandado shell(ArchivoPrincipal(demo_));
    ASSERT_TRUE(shell.Tomado());
    {
        DialogosGuion guion;
        guion.EsperaMsgBoxCon(vbOK, QStringLiteral("1222 : Lock request time out period exceeded."),
                              QStringLiteral("Aviso al Operador!"));
        const ResultadoScript r = GActualizarDatoScript(
            {QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  90', 'X')")});
        EXPECT_EQ(r.ErrorNativo, 1222);
    }
    EXPECT_TRUE(ReintentandoErroresAux());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0], QStringLiteral("0"));
    ASSERT_TRUE(shell.Soltar());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"))[0][0] != QStringLiteral("0"); }, 60000));
    const auto f = Filas(QStringLiteral("SELECT Error, sql FROM AUX_ERR"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0][0], QStringLiteral("1222"));
    EXPECT_TRUE(f[0][1].contains(QStringLiteral("'  90', 'X'"))) << f[0][1].toStdString();
    EXPECT_FALSE(ReintentandoErroresAux());
    gDbPrincipal().Cnn().CommandTimeout = 30;
}

// Rows still kept out when the program ends are told in VLERR.LOG, dated when their batch failed:
// a child program ends with the lock held (TMPDIR names where its log goes), by a connection of
// its own or by another process, the sqlite3 shell; through the program's own end or by a signal
// (a session ending, a kill, Ctrl+C). A signal that comes while a save waits for the lock with no
// time-out ends the wait at once: the save fails as at its time-out, its row kept and told.
const char* const kHijoAlTerminar = "FONDERO_PRUEBA_FILA_AL_TERMINAR";

TEST(LoginAlTerminar, FilaRetenidaAlTerminarVaAlRegistroDeErrores) {
    const struct {
        const char* como;
        int codigo;
    } casos[] = {{"conexion terminar", 7},         {"shell terminar", 7},
                 {"shell SIGTERM", 128 + SIGTERM}, {"shell SIGHUP", 128 + SIGHUP},
                 {"shell SIGINT", 128 + SIGINT},   {"shell SIGTERM esperando", 128 + SIGTERM}};
    for (const auto& [quien, codigo] : casos) {
        SCOPED_TRACE(quien);
        CarpetaTemporal tmp;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.Ruta());
        env.insert(QString::fromLatin1(kHijoAlTerminar), QString::fromLatin1(quien));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LoginBloqueo.DISABLED_TerminaConDosFilasRetenidas"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray salida = p.readAll();
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << salida.toStdString();
        ASSERT_EQ(p.exitCode(), codigo) << salida.toStdString();
        QFile log(tmp.Ruta() + QStringLiteral("/fondero-") + QString::number(geteuid()) + QStringLiteral("/VLERR.LOG"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << salida.toStdString();
        const QString texto = QString::fromLatin1(log.readAll());
        const QStringList lineas = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 2) << texto.toStdString();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(
                lineas[i].startsWith(QStringLiteral("03-09-2026 14:05:0%1 Rutina: - AUX_ERR Mensaje ").arg(7 + i)))
                << lineas[i].toStdString();
            EXPECT_TRUE(lineas[i].contains(QStringLiteral(" : 1222 : "))) << lineas[i].toStdString();
            EXPECT_TRUE(lineas[i].contains(QStringLiteral("VALUES ('  9%1', 'X')").arg(i))) << lineas[i].toStdString();
        }
    }
}

// The child: two saves kept out by the lock, a minute apart, then the end of the program.
TEST_F(LoginBloqueo, DISABLED_TerminaConDosFilasRetenidas) {
    const QStringList como = qEnvironmentVariable(kHijoAlTerminar).split(u' ');
    if (como.size() < 2) GTEST_SKIP();
    const QString quien = como[0];
    const int senal = como[1] == QStringLiteral("SIGTERM") ? SIGTERM
                      : como[1] == QStringLiteral("SIGHUP") ? SIGHUP
                      : como[1] == QStringLiteral("SIGINT") ? SIGINT
                                                             : 0;
    // Waiting: the signal is there before the saves, which may wait for the lock without limit.
    const bool esperando = como.size() > 2;
    RegistrarGrabaErrorAuxEnRunner();
    QDateTime ahora = kAhora;
    Reloj::InstalarAhora([&] { return ahora; });
    gDbPrincipal().Cnn().CommandTimeout = esperando ? 0 : 1;
    // Neither is let go: the program ends with the lock held.
    std::unique_ptr<ShellConElCandado> shell;
    if (quien == QStringLiteral("shell")) {
        shell = std::make_unique<ShellConElCandado>(ArchivoPrincipal(demo_));
        ASSERT_TRUE(shell->Tomado());
    } else {
        ASSERT_NE(OtroConElCandado(), nullptr);
    }
    Salida::InstalarManejador(nullptr);
    if (senal) Salida::TerminarConSenales();
    if (esperando) std::raise(senal);
    for (int i = 0; i < 2; ++i) {
        ahora = kAhora.addSecs(i);
        DialogosGuion guion;
        guion.EsperaMsgBoxCon(vbOK, QStringLiteral("1222 : "), QStringLiteral("Aviso al Operador!"));
        const ResultadoScript r = GActualizarDatoScript(
            {QStringLiteral("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('  9%1', 'X')").arg(i)});
        ASSERT_EQ(r.ErrorNativo, 1222);
    }
    ahora = kAhora.addSecs(3600);
    if (senal) {
        if (!esperando) std::raise(senal);
        QTest::qWait(120000);
        ADD_FAILURE() << "the signal did not end the program";
    }
    Salida::Terminar(7);
}

// A row whose own write fails for another reason than a lock is not kept for later, nor lost: it
// goes to VLERR.LOG and, when that cannot take it, to the standard error output; the main
// connection's password never shows in either. Each fault is made in a child (a file-size limit,
// another user than root for a read-only file, its own TMPDIR and error stream).
const char* const kHijoFilaNoGrabada = "FONDERO_PRUEBA_FILA_NO_GRABADA";

TEST(LoginFilaNoGrabada, VaAlRegistroDeErroresOALaSalidaDeError) {
    struct Caso { const char* falla; bool otroUsuario; bool alRegistro; };
    const Caso casos[] = {
        {"renombrado", false, true},      // 823
        {"soloLectura", true, true},      // 3906
        {"discoLleno", false, true},      // 1105
        {"sinRegistro", false, false},    // renamed, and VLERR.LOG cannot be opened
        {"registroCortado", false, false},  // 1105, and VLERR.LOG's line cut at the size limit
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        CarpetaTemporal tmp;
        QStringList args{QStringLiteral("--gtest_filter=LoginRegistros.DISABLED_FilaQueNoSeGraba"),
                         QStringLiteral("--gtest_also_run_disabled_tests")};
        QString programa = QCoreApplication::applicationFilePath();
        uid_t uid = geteuid();
        // Root writes a read-only file all the same: the child runs as nobody.
        if (c.otroUsuario && uid == 0) {
            ASSERT_TRUE(QFile::setPermissions(tmp.Ruta(), QFileDevice::Permissions(0x7777)));
            args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", programa} + args;
            programa = QStringLiteral("setpriv");
            uid = 65534;
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.Ruta());
        env.insert(QString::fromLatin1(kHijoFilaNoGrabada), QString::fromLatin1(c.falla));
        p.setProcessEnvironment(env);
        p.start(programa, args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString errores = QString::fromLocal8Bit(p.readAllStandardError());
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << errores.toStdString();
        ASSERT_EQ(p.exitCode(), 0) << salida.toStdString() << errores.toStdString();
        ASSERT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();

        QFile log(tmp.Ruta() + QStringLiteral("/fondero-") + QString::number(uid) + QStringLiteral("/VLERR.LOG"));
        const QString texto = log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
        const QString dondeEsta = c.alRegistro ? texto : errores;
        const QString dondeNo = c.alRegistro ? errores : texto;
        EXPECT_TRUE(dondeEsta.contains(QStringLiteral(
            "03-09-2026 14:05:07 Rutina: - AUX_ERR Mensaje fondero : 2627 : clave de **** duplicada : "
            "INSERT INTO V_TA_CAJAS VALUES ('  90')")))
            << "VLERR.LOG: " << texto.toStdString() << "\nstderr: " << errores.toStdString();
        EXPECT_FALSE(dondeNo.contains(QStringLiteral("AUX_ERR"))) << dondeNo.toStdString();
        EXPECT_FALSE((texto + errores).contains(QStringLiteral("Secreta9")));
    }
}

// The child: the fault, then one row that cannot be written. It is not kept for later.
TEST_F(LoginRegistros, DISABLED_FilaQueNoSeGraba) {
    const QString falla = qEnvironmentVariable(kHijoFilaNoGrabada);
    if (falla.isEmpty()) GTEST_SKIP();
    RegistrarGrabaErrorAuxEnRunner();
    DB_Dll& db = gDbPrincipal();
    const QString archivo = demo_.Carpeta() + u'/' + BasesLogin::kPrincipal + QStringLiteral(".sqlite");
    if (falla == QStringLiteral("renombrado") || falla == QStringLiteral("sinRegistro")) {
        ASSERT_TRUE(QFile::rename(archivo, archivo + QStringLiteral(".movido")));
    } else if (falla == QStringLiteral("soloLectura")) {
        ASSERT_NE(geteuid(), 0u);
        db.Cnn().Close();
        ASSERT_TRUE(QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ReadOther));
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, true);
        ASSERT_TRUE(db.gOpenFlag);
        ASSERT_THROW(Ejecutar(QStringLiteral("DELETE FROM V_TA_CAJAS")), ado::AdoError);
    } else if (falla == QStringLiteral("discoLleno") || falla == QStringLiteral("registroCortado")) {
        if (falla == QStringLiteral("registroCortado")) {
            // VLERR.LOG eight bytes short of the limit: only the row's first bytes go in.
            QFile log(ErrorLog::RutaTemporal());
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            ASSERT_EQ(log.write(QByteArray(2038, 'x') + "\r\n"), 2040);
        }
        // Files cannot grow past 2 KiB: the log's first frame does not fit, a log line does.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        r.rlim_cur = r.rlim_max = 2048;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    }
    if (falla == QStringLiteral("sinRegistro")) {
        ASSERT_TRUE(QDir().mkpath(QDir(Sistema::CarpetaTemporal()).filePath(QStringLiteral("VLERR.LOG"))));
    }
    db.gUserPassWord = QStringLiteral("Secreta9");
    EXPECT_TRUE(GrabaErrorAux(QStringLiteral("INSERT INTO V_TA_CAJAS VALUES ('  90')"), QString(), 2627,
                              QStringLiteral("clave de Secreta9 duplicada")));
    EXPECT_EQ(EscribirErroresAuxPendientes(), 0u);
}

TEST_F(LoginRegistros, GrabaErrorAuxNombreDeProceso) {
    GrabaErrorAux(QStringLiteral("SELECT 1"), QString(), 547, QString(300, u'e'));
    GrabaErrorAux(QStringLiteral("SELECT 2"), QStringLiteral("fondero/REMOTO"), 8152, QStringLiteral("x"));
    const auto f = Filas(QStringLiteral("SELECT Proceso, Error, LEN(Descripcion) FROM AUX_ERR ORDER BY Error"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], (QStringList{"fondero", "547", "250"}));
    EXPECT_EQ(f[1][0], QStringLiteral("fondero/REMOTO"));
}

TEST_F(LoginRegistros, FilaDeAccesoYNombreDeTarea) {
    struct Caso { const char* usuario; const char* loginDb; const char* tarea; };
    const Caso casos[] = {
        {"CAJERO", "sa", "MOVIMIENTOS DE FONDOS"},     // a task row names it
        {"ADMIN", "sa", ""},                           // no task row, ordinary login
        {"ADMIN", "login", "FONDERO"},                 // login equal to the database name
        {"ADMIN", "SUPERVISOR VELARCO KT", "FONDERO"}, // the supervisor login
    };
    for (const auto& c : casos) {
        Ejecutar(QStringLiteral("DELETE FROM Control_Acceso"));
        gUsuarioActual = QString::fromLatin1(c.usuario);
        gDbPrincipal().gUsuario = QString::fromLatin1(c.loginDb);
        RegistraIngresoTarea(QString());
        const auto f = Filas(QStringLiteral(
            "SELECT Maquina, Usuario, Formulario, ISNULL(Tarea, ''), Ingreso, NombreUsuario FROM Control_Acceso"));
        ASSERT_EQ(f.size(), 1) << c.usuario << " " << c.loginDb;
        EXPECT_EQ(f[0][1], QString::fromLatin1(c.usuario));
        EXPECT_EQ(f[0][2], QStringLiteral("FONDERO"));
        EXPECT_EQ(f[0][3], QString::fromLatin1(c.tarea)) << c.usuario << " " << c.loginDb;
        EXPECT_EQ(Fecha(QStringLiteral("SELECT Ingreso FROM Control_Acceso")), kAhora);
        EXPECT_EQ(f[0][0], f[0][0].trimmed().toUpper());
    }
}

TEST_F(LoginRegistros, FilaDeAccesoSinUsuarioTomaElLoginYGuardaComillas) {
    gUsuarioActual.clear();
    gDbPrincipal().gUsuario = QStringLiteral("o'brien");
    RegistraIngresoTarea(QString());
    EXPECT_EQ(gUsuarioActual, QStringLiteral("o'brien"));
    const auto f = Filas(QStringLiteral("SELECT Usuario, NombreUsuario FROM Control_Acceso"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0], (QStringList{"O'BRIEN", "o'brien"}));
}

}  // namespace

// ---- The check as the start-up uses it, with its messages and the dialog ----
namespace {

class LoginInicio : public LoginConDemo {
protected:
    void SetUp() override {
        LoginConDemo::SetUp();
        gDbPrincipal().Cnn().Close();
        gDbPrincipal().gOpenFlag = false;
    }
    static std::function<int(QDialog&)> Teclea(const char* clave) {
        return [clave](QDialog& d) {
            auto& f = static_cast<frmAcceso&>(d);
            EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("CAJERO"));
            f.TxtUserPassword->setText(QString::fromLatin1(clave));
            f.bcAceptar->click();
            return d.result();
        };
    }
    void Iniciar(const char* clave) {
        QString cs;
        VerificaConexion(false,
                         QStringLiteral(" ; @server=sqlite; @dbname=LOGIN; @usuario=CAJERO; @Password=") +
                             QString::fromLatin1(clave) + QStringLiteral(";"),
                         cs, ado::adUseClient);
    }
};

TEST_F(LoginInicio, UsuarioCorrectoEntraSinDialogo) {
    DialogosGuion guion;
    Iniciar("CAJERO");
    EXPECT_EQ(gUsuarioActual, QStringLiteral("CAJERO"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Usuario FROM Control_Acceso")), (QList<QStringList>{{"CAJERO"}}));
    EXPECT_TRUE(Filas(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES")).isEmpty());
}

TEST_F(LoginInicio, ClaveErradaAvisaYElDialogoPideOtra) {
    DialogosGuion guion;
    guion.EsperaMsgBoxCon(vbOK, QStringLiteral("El usuario o clave en la base de datos es incorrecto!"),
                          QStringLiteral("Atencion!"))
        .EsperaForma(QStringLiteral("frmAcceso"), Teclea("mala"))
        .EsperaMsgBox(vbOK, QStringLiteral("Usuario o Clave incorrecta"), QStringLiteral("Atencion"))
        .EsperaForma(QStringLiteral("frmAcceso"), Teclea("cajero"));
    Iniciar("otra");
    EXPECT_EQ(gClaveActual, QStringLiteral("cajero"));
    const auto audit = Filas(QStringLiteral("SELECT Tipo_accion, SYSTEMUSER, Usuario FROM V_MV_CPTEACCIONES"));
    EXPECT_EQ(audit, (QList<QStringList>{{"A", "Intento de inicio de sesion fallido", "CAJERO"}}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso"))[0][0], QStringLiteral("1"));
}

}  // namespace
