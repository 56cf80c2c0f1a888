// A write-ahead log is applied only to the file state it continues: a program killed with
// commits in its log, then another file put under the name (another database, a backup, a copy
// written elsewhere and put back, the same file written under another name), is refused at
// opening with the files to move aside named, and the file put there is not touched; a file left as the killed program left it opens with its commits,
// also once copied, mounted under another device, or written by the sqlite3 shell, and after the
// record was left stale. The killed programs are this test program again, run as a child and
// killed with SIGKILL, and Debian's sqlite3 shell.
#include "Fixture.h"

#include "demo/BaseDemo.h"
#include "platform/ado/sqlite/Bitacora.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace ado;

namespace {

const char* const kArchivo = "FONDERO_PRUEBA_BITACORA";

QString TextoDe(const QString& archivo) { return "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";"; }

bool Mueve(const QString& de, const QString& a) {
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
}

// As cp onto an existing name: the same file (inode) emptied and written with the other's bytes.
bool CopiaEncima(const QString& de, const QString& a) {
    QFile origen(de), destino(a);
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::ReadWrite | QIODevice::Truncate)) return false;
    return destino.write(origen.readAll()) == origen.size();
}

// Starts BitacoraHijo.DISABLED_<hijo> on `archivo` (with `env` besides the system's), its output merged.
void ArrancaHijo(QProcess& p, const char* hijo, const QString& archivo, const QProcessEnvironment& mas = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kArchivo, archivo);
    env.insert(mas);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QString("--gtest_filter=BitacoraHijo.DISABLED_%1").arg(hijo), "--gtest_also_run_disabled_tests"});
}

// Another account of the machine: a user id and the one group it shares with the first.
struct Cuenta {
    uid_t uid;
    gid_t grupo;
};

// `p` runs as `cuenta` (with its umask 022, as an account's session has it); nothing when null.
void ComoCuenta(QProcess& p, const Cuenta* cuenta) {
    if (!cuenta) return;
    const Cuenta c = *cuenta;
    p.setChildProcessModifier([c] {
        if (setgroups(1, &c.grupo) != 0 || setgid(c.grupo) != 0 || setuid(c.uid) != 0) _exit(127);
        umask(022);
    });
}

// Runs BitacoraHijo.DISABLED_<hijo> on `archivo` with `filas` rows (of `largo` characters), and
// kills it once it says it has committed them and `mientras` has run.
bool HijoYMuere(const char* hijo, const QString& archivo, int filas, const std::function<void()>& mientras = [] {},
                int largo = 1, bool segunda = false) {
    QProcess p;
    QProcessEnvironment env;
    env.insert("FONDERO_PRUEBA_FILAS", QString::number(filas));
    env.insert("FONDERO_PRUEBA_LARGO", QString::number(largo));
    env.insert("FONDERO_PRUEBA_ESPERA", "1");
    if (segunda) env.insert("FONDERO_PRUEBA_SEGUNDA", "1");
    ArrancaHijo(p, hijo, archivo, env);
    QByteArray salida;
    while (!salida.contains("LISTO\n")) {
        if (!p.waitForReadyRead(60000)) {
            ADD_FAILURE() << salida.toStdString();
            p.kill();
            p.waitForFinished();
            return false;
        }
        salida += p.readAll();
    }
    mientras();
    p.kill();
    p.waitForFinished();
    return true;
}

// Each row its own commit, so they are in the log, not yet in the file.
bool EscribeYMuere(const QString& archivo, int filas, const std::function<void()>& mientras = [] {}) {
    return HijoYMuere("EscribeYEspera", archivo, filas, mientras);
}

// Runs BitacoraHijo.DISABLED_EscribeSinFin on `archivo` and kills it once it has committed past
// `hasta` rows of T; `enPuntoDeControl`: then, as soon as the file's first page (which a checkpoint
// copies before any other) shows a new change count, when that is seen within thirty commits. The
// rows it saw committed.
long long EscribeSinFinYMuere(const QString& archivo, long long hasta, bool enPuntoDeControl) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kArchivo, archivo);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=BitacoraHijo.DISABLED_EscribeSinFin", "--gtest_also_run_disabled_tests"});
    QByteArray salida;
    long long visto = 0;
    auto lee = [&] {
        salida += p.readAllStandardOutput();
        const qsizetype fin = salida.lastIndexOf('\n');
        const qsizetype inicio = salida.lastIndexOf('\n', fin - 1);
        if (fin > 0) visto = salida.mid(inicio + 1, fin - inicio - 1).toLongLong();
    };
    while (visto < hasta) {
        if (!p.waitForReadyRead(60000)) {
            ADD_FAILURE() << salida.toStdString();
            break;
        }
        lee();
    }
    auto cuenta = [&] {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : QByteArray();
    };
    const QByteArray antes = cuenta();
    while (enPuntoDeControl && visto < hasta + 1200 && cuenta() == antes)
        if (p.waitForReadyRead(0)) lee();
    p.kill();
    p.waitForFinished();
    return visto;
}

// A program of ours on `archivo` (this test program again, as a child) that writes rows when told
// and is killed at the end.
class Escritor {
public:
    explicit Escritor(const QString& archivo, const Cuenta* cuenta = nullptr) {
        ComoCuenta(p_, cuenta);
        ArrancaHijo(p_, "EscribeALaOrden", archivo);
    }
    ~Escritor() { Muere(); }
    // `filas` rows, each its own commit (on its own, or in a transaction when `transaccion`),
    // acknowledged when this returns true (0: once the program has opened the file).
    bool Escribe(int filas, bool transaccion = false) {
        return Orden(QByteArray::number(filas) + (transaccion ? " t" : ""), "HECHO " + QByteArray::number(++ordenes_));
    }
    // `veces` commits of 40 rows of 4000 characters.
    bool EscribeGrandes(int veces) {
        return Orden(QByteArray::number(veces) + " g", "HECHO " + QByteArray::number(++ordenes_));
    }
    // Its next row's commit killed right after the record names it, before the commit
    // (`enLaConfirmacion`: right after the commit, before anything after it); true once it died so.
    bool MuereAlEscribir(bool enLaConfirmacion) {
        if (!Orden(enLaConfirmacion ? "k" : "m", "HECHO " + QByteArray::number(++ordenes_))) return false;
        p_.write("1\n");
        return p_.waitForFinished(60000) && p_.exitStatus() == QProcess::CrashExit;
    }
    // Its next row's commit held right after the record names it, until Sigue.
    bool DetieneAlAnotar() {
        return Orden("p", "HECHO " + QByteArray::number(++ordenes_)) && Orden("1", "ANOTADA");
    }
    bool Sigue() { return Orden("", "HECHO " + QByteArray::number(++ordenes_)); }
    // Closed as a program closes, and ended.
    bool Cierra() {
        if (!Orden("c", "CERRADA")) return false;
        return p_.waitForFinished(60000) && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
    }
    void Muere(int senal = SIGKILL) {
        if (p_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(p_.processId()), senal);
        p_.waitForFinished();
    }

private:
    bool Orden(const QByteArray& linea, const QByteArray& respuesta) {
        p_.write(linea + "\n");
        while (!salida_.contains(respuesta + "\n")) {
            if (!p_.waitForReadyRead(60000)) {
                ADD_FAILURE() << salida_.toStdString();
                return false;
            }
            salida_ += p_.readAll();
        }
        return true;
    }
    QProcess p_;
    QByteArray salida_;
    int ordenes_ = 0;
};

// Debian's sqlite3 shell runs `sentencias` on `base` (with the engine's extension loaded when
// `extension`); once it has said they are done and `mientras` has run, it quits (`senal` 0), or
// gets `senal`; run as `cuenta` when given.
bool Shell(const QString& base, const QStringList& sentencias, bool extension, int senal = 0,
           const std::function<void()>& mientras = [] {}, const Cuenta* cuenta = nullptr) {
    QProcess p;
    PreparaShell(p);
    ComoCuenta(p, cuenta);
    QStringList args{"-batch"};
    if (extension) args << "-cmd" << QString(".load %1").arg(FONDERO_EXTENSION_TSQL);
    p.start("sqlite3", args << base);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "sqlite3 is missing (scripts/deps installs it)";
        return false;
    }
    p.write((sentencias.join(";\n") + ";\nSELECT 'LISTO';\n").toUtf8());
    QByteArray salida;
    while (!salida.contains("LISTO")) {
        if (!p.waitForReadyRead(60000)) break;
        salida += p.readAllStandardOutput();
    }
    mientras();
    if (senal) ::kill(pid_t(p.processId()), senal);
    else p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray error = p.readAllStandardError();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return salida.contains("LISTO") && error.isEmpty();
}

// An administrator's terminal of Debian's sqlite3 shell kept open on `base` (with the engine's
// extension loaded when `extension`), running statements when told, until killed.
class Terminal {
public:
    Terminal(const QString& base, bool extension) {
        PreparaShell(p_);
        QStringList args{"-batch"};
        if (extension) args << "-cmd" << QString(".load %1").arg(FONDERO_EXTENSION_TSQL);
        p_.start("sqlite3", args << base);
        EXPECT_TRUE(p_.waitForStarted()) << "sqlite3 is missing (scripts/deps installs it)";
    }
    ~Terminal() { Muere(); }
    // `sql` run, and done when this returns true.
    bool Corre(const QString& sql) {
        const QByteArray hecho = "HECHO " + QByteArray::number(++ordenes_);
        p_.write((sql + ";\nSELECT '" + hecho + "';\n").toUtf8());
        while (!salida_.contains(hecho)) {
            if (!p_.waitForReadyRead(60000)) {
                ADD_FAILURE() << salida_.toStdString() << p_.readAllStandardError().toStdString();
                return false;
            }
            salida_ += p_.readAllStandardOutput();
        }
        const QByteArray error = p_.readAllStandardError();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return error.isEmpty();
    }
    void Muere() {
        if (p_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(p_.processId()), SIGKILL);
        p_.waitForFinished();
    }

private:
    QProcess p_;
    QByteArray salida_;
    int ordenes_ = 0;
};

// Debian's sqlite3 shell with the engine's extension runs `orden` (a statement or a dot command) on `base`.
bool OrdenDelShell(const QString& base, const QString& orden) {
    QProcess p;
    PreparaShell(p);
    p.start("sqlite3", {"-batch", "-cmd", QString(".load %1").arg(FONDERO_EXTENSION_TSQL), base, orden});
    const bool bien = p.waitForFinished(60000) && p.exitCode() == 0;
    const QByteArray error = p.readAllStandardError();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return bien && error.isEmpty();
}

// The shell writes past its own checkpoint: a thousand and a hundred large rows in one commit
// (past the thousand pages where it copies its log into the file), then one more row, which begins
// its log anew.
const QStringList kPasadoSuPuntoDeControl = {
    "INSERT INTO T (C) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
    "SELECT hex(randomblob(1500)) FROM n",
    "INSERT INTO T (C) VALUES ('una mas')"};

// The log beside `base` holds frames, all of them copied into the file (as the running programs'
// shared memory says: its first header's last frame, and the checkpoint's count of frames copied).
bool LogCopiadoEntero(const QString& base) {
    QFile shm(base + "-shm");
    if (!shm.open(QIODevice::ReadOnly)) return false;
    const QByteArray m = shm.read(100);
    if (m.size() < 100 || m[12] == 0) return false;
    quint32 marcos = 0, copiados = 0;
    std::memcpy(&marcos, m.constData() + 16, 4);
    std::memcpy(&copiados, m.constData() + 96, 4);
    return marcos > 0 && marcos == copiados;
}

// What a checkpoint killed halfway leaves: of the log's last frame of each page, the first page
// and the lower half of the others copied into the file (in that order a checkpoint copies them).
// False when the log holds no first page.
bool CortaUnPuntoDeControl(const QString& base) {
    QFile wal(base + "-wal"), bd(base);
    if (!wal.open(QIODevice::ReadOnly) || !bd.open(QIODevice::ReadWrite)) return false;
    const QByteArray log = wal.readAll();
    auto grande32 = [](const char* p) {
        return quint32(uchar(p[0])) << 24 | quint32(uchar(p[1])) << 16 | quint32(uchar(p[2])) << 8 | uchar(p[3]);
    };
    if (log.size() < 32) return false;
    const qsizetype tam = grande32(log.constData() + 8), marco = 24 + tam;
    std::map<quint32, qsizetype> ultimo;
    for (qsizetype d = 32; d + marco <= log.size(); d += marco)
        if (log.mid(d + 8, 8) == log.mid(16, 8)) ultimo[grande32(log.constData() + d)] = d;
    if (!ultimo.count(1)) return false;
    size_t i = 0;
    for (const auto& [pagina, d] : ultimo) {
        if (i++ > ultimo.size() / 2) break;
        bd.seek(qint64(pagina - 1) * tam);
        bd.write(log.mid(d + 24, tam));
    }
    return true;
}

// A folder on a file system of its own (an image mounted through a loop device), mounted again
// under another device number as a second disk comes up after a restart. Root only, where the
// machine allows loop devices.
class DiscoDeImagen {
public:
    explicit DiscoDeImagen(const QString& carpeta) : imagen_(carpeta + "/disco.img"), punto_(carpeta + "/montado") {
        QFile f(imagen_);
        hay_ = geteuid() == 0 && f.open(QIODevice::WriteOnly) && f.resize(32 << 20) && QDir().mkpath(punto_) &&
               Corre("mkfs.ext4", {"-q", "-F", imagen_}) && Monta();
    }
    ~DiscoDeImagen() {
        if (!montado_.isEmpty()) Corre("umount", {punto_});
        for (const QString& d : dispositivos_) Corre("losetup", {"-d", d});
    }
    bool Hay() const { return hay_; }
    QString Carpeta() const { return punto_; }
    // Unmounted, and mounted again through another loop device (the first still attached, so the
    // number differs).
    bool OtroDispositivo() {
        return Corre("umount", {punto_}) && (montado_.clear(), true) && Monta();
    }

private:
    static bool Corre(const QString& programa, const QStringList& args, QByteArray* salida = nullptr) {
        QProcess p;
        p.start(programa, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
        if (salida) *salida = p.readAllStandardOutput().trimmed();
        return true;
    }
    bool Monta() {
        QByteArray d;
        if (!Corre("losetup", {"--find", "--show", imagen_}, &d) || d.isEmpty()) return false;
        dispositivos_ << QString::fromLocal8Bit(d);
        if (!Corre("mount", {dispositivos_.last(), punto_})) return false;
        montado_ = dispositivos_.last();
        return true;
    }
    QString imagen_, punto_, montado_;
    QStringList dispositivos_;
    bool hay_ = false;
};

// `sql` run on `archivo` (made when missing) by SQLite alone.
bool Sqlite(const QString& archivo, const char* sql) {
    sqlite3* db = nullptr;
    const bool bien = sqlite3_open(QFile::encodeName(archivo).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return bien;
}

// A database of `filas` rows in T, made and closed by this program.
void BaseConFilas(const QString& archivo, int filas) {
    ASSERT_TRUE(CreaBaseVacia(archivo));
    Connection c;
    c.Open(TextoDe(archivo));
    c.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(max) NULL)");
    for (int i = 0; i < filas; ++i) c.Execute("INSERT INTO T (C) VALUES ('x')");
}

class Bitacora : public ::testing::Test {
protected:
    // The rows of T once the file opens, integrity checked; the error when it does not.
    void AbreConTodo(const QString& base, long long filas) {
        Connection c;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            FAIL() << (c.Errors().Count() ? c.Errors()[0].Description.toStdString() : "?");
        }
        EXPECT_EQ(c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64(), filas);
        c.Close();
        EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
    }
    // A folder of its own named `nombre` with a database of `filas` rows in T: the database's path.
    QString BaseEnCarpeta(const QString& nombre, int filas) {
        const QString carpeta = carpeta_.Archivo(nombre);
        EXPECT_TRUE(QDir().mkpath(carpeta));
        BaseConFilas(carpeta + "/base.sqlite", filas);
        return carpeta + "/base.sqlite";
    }
    QString Filas(const QString& archivo) {
        Connection c;
        c.Open(TextoDe(archivo));
        return c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toString();
    }
    // Opening is refused naming the database, its log and its shared memory, and the file was
    // not touched; with those two moved aside it opens as it was put there.
    void RehusadaYLuegoComoQuedo(const QString& base, const QString& filas) {
        const auto bytes = [&] {
            QFile f(base);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray antes = bytes();
        Connection c;
        long nativo = 0;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            nativo = c.Errors().Count() ? c.Errors()[0].NativeError : -1;
        }
        ASSERT_EQ(nativo, 4060);
        EXPECT_TRUE(bytes() == antes) << "the refused open wrote into the file";
        const QString texto = c.Errors()[0].Description;
        for (const QString& parte : {"\"" + base + "\"", base + "-wal", base + "-shm", QString("every program closed")})
            EXPECT_TRUE(texto.contains(parte)) << texto.toStdString();
        ASSERT_TRUE(Mueve(base + "-wal", base + "-wal.ajena"));
        ASSERT_TRUE(Mueve(base + "-shm", base + "-shm.ajena"));
        EXPECT_EQ(Filas(base), filas);
        EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
    }
    CarpetaTemporal carpeta_;
};

// After a program was killed with commits in its log, a file put on the name that the log does not
// continue (a copy of it written elsewhere and put back, a backup, another database with its own
// record or none): opening is refused and the file put there is left byte for byte as it was; with
// the log and shared memory moved aside it opens as it was put there.
TEST_F(Bitacora, UnaBitacoraSoloSeAplicaAlEstadoQueContinua) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        // Before and after the office program is killed with 5 commits in its log.
        std::function<void(const QString& carpeta, const QString& base)> antes, despues;
        const char* filas;  // what the file put there shows once the log is moved aside
        int largo = 1;      // the killed program's rows
        bool abre = false;  // a sound row beside them: it opens with `filas`
    };
    const auto nada = [](const QString&, const QString&) {};
    const auto copiaCarpeta = [](const QString& nombre) {
        return [=](const QString& carpeta, const QString&) {
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + nombre}), 0);
        };
    };
    const auto devuelveCarpeta = [](const QString& nombre) {
        return [=](const QString& carpeta, const QString&) {
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta + nombre + "/.", carpeta + "/"}), 0);
        };
    };
    const auto escribe = [](const QString& archivo, int filas, int largo) {
        Connection c;
        c.Open(TextoDe(archivo));
        for (int i = 0; i < filas; ++i) c.Execute("INSERT INTO T (C) VALUES ('" + QString(largo, 'e') + "')");
    };
    const auto otraMovida = [](const QString& carpeta, const QString& base) { ASSERT_TRUE(Mueve(carpeta + "/otra.sqlite", base)); };
    // The folder copied as the killed program left it, and both copies go on from that one log:
    // the file's log copied in by the shell (the file then at the state that log ended on, its
    // record naming that log); the copy's by a program of ours that begins its own next log, after
    // committing on in the first one (`antesSigue`) or not. That next log and its shared memory
    // are then put beside the file.
    const auto hermanaSigue = [](bool antesSigue) {
        return [=](const QString& carpeta, const QString& base) {
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-hermana"}), 0);
            const QString hermana = carpeta + "-hermana/base.sqlite";
            ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint"}, false));
            {
                Escritor e(hermana);
                ASSERT_TRUE(e.Escribe(antesSigue ? 2 : 0));
                ASSERT_TRUE(Shell(hermana, {"PRAGMA wal_checkpoint"}, false));
                ASSERT_TRUE(LogCopiadoEntero(hermana));
                ASSERT_TRUE(e.Escribe(2));
            }
            ASSERT_TRUE(Mueve(hermana + "-wal", base + "-wal"));
            ASSERT_TRUE(Mueve(hermana + "-shm", base + "-shm"));
        };
    };
    const Caso casos[] = {
        {"a stick's copy, written there, its folder copied back", copiaCarpeta("-usb"),
         [&](const QString& carpeta, const QString& base) {
             escribe(carpeta + "-usb/base.sqlite", 3, 1);
             devuelveCarpeta("-usb")(carpeta, base);
         },
         "53"},
        {"a stick's copy, written there, its file alone copied back", copiaCarpeta("-usb"),
         [&](const QString& carpeta, const QString& base) {
             escribe(carpeta + "-usb/base.sqlite", 3, 1);
             ASSERT_TRUE(CopiaEncima(carpeta + "-usb/base.sqlite", base));
         },
         "53"},
        {"a stick's copy grown there, its folder copied back", copiaCarpeta("-usb"),
         [&](const QString& carpeta, const QString& base) {
             escribe(carpeta + "-usb/base.sqlite", 30, 3000);
             devuelveCarpeta("-usb")(carpeta, base);
         },
         "80"},
        {"a backup folder copied back after a day's work",
         [&](const QString& carpeta, const QString& base) {
             copiaCarpeta("-copia")(carpeta, base);
             escribe(base, 10, 1);
             escribe(base, 30, 3000);
         },
         devuelveCarpeta("-copia"), "50"},
        {"a backup's file after the shell checkpointed the log, wrote and was killed", copiaCarpeta("-copia"),
         [&](const QString& carpeta, const QString& base) {
             ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint", "INSERT INTO T (C) VALUES ('shell')"}, false, SIGKILL));
             ASSERT_TRUE(CopiaEncima(carpeta + "-copia/base.sqlite", base));
         },
         "50"},
        {"its backup moved onto the name", copiaCarpeta("-copia"),
         [](const QString& carpeta, const QString& base) { ASSERT_TRUE(Mueve(carpeta + "-copia/base.sqlite", base)); }, "50"},
        {"another database moved onto the name", nada, otraMovida, "3"},
        {"another database copied onto the name", nada,
         [](const QString& carpeta, const QString& base) { ASSERT_TRUE(CopiaEncima(carpeta + "/otra.sqlite", base)); }, "3"},
        {"another database moved onto the name with its own record", nada,
         [](const QString& carpeta, const QString& base) {
             ASSERT_TRUE(Mueve(carpeta + "/otra.sqlite", base));
             ASSERT_TRUE(QFile::remove(base + "-bitacora"));
             ASSERT_TRUE(Mueve(carpeta + "/otra.sqlite-bitacora", base + "-bitacora"));
         },
         "3"},
        {"a sibling copy of the same base, written, moved on with its record", copiaCarpeta("-hermana"),
         [&](const QString& carpeta, const QString& base) {
             escribe(carpeta + "-hermana/base.sqlite", 2, 1);
             ASSERT_TRUE(Mueve(carpeta + "-hermana/base.sqlite", base));
             ASSERT_TRUE(Mueve(carpeta + "-hermana/base.sqlite-bitacora", base + "-bitacora"));
         },
         "52"},
        {"another database that never had an id, the record removed", nada,
         [](const QString& carpeta, const QString& base) {
             const QString cruda = carpeta + "/cruda.sqlite";
             ASSERT_TRUE(Sqlite(cruda, "PRAGMA journal_mode=WAL; CREATE TABLE T (ID INTEGER PRIMARY KEY, C TEXT); "
                                       "INSERT INTO T (C) VALUES ('a'), ('b'), ('c')"));
             ASSERT_TRUE(Mueve(cruda, base));
             ASSERT_TRUE(QFile::remove(base + "-bitacora"));
         },
         "3"},
        {"another database moved on, the record garbage", nada,
         [&](const QString& carpeta, const QString& base) {
             otraMovida(carpeta, base);
             QFile r(base + "-bitacora");
             ASSERT_TRUE(r.open(QIODevice::WriteOnly | QIODevice::Truncate));
             r.write(QByteArray(40, 'g'));
         },
         "3"},
        {"another, smaller database moved onto a grown file's name", nada, otraMovida, "3", 3000},
        {"another database moved on after the shell's checkpoint", nada,
         [&](const QString& carpeta, const QString& base) {
             ASSERT_TRUE(Shell(base, kPasadoSuPuntoDeControl, true, SIGKILL));
             otraMovida(carpeta, base);
         },
         "3"},
        // The shell began the log after emptying it; the record is gone: only the id its first-page
        // frames carry tells.
        {"a log of the shell's alone, no record, another database moved on", nada,
         [&](const QString& carpeta, const QString& base) {
             ASSERT_TRUE(Shell(base,
                               {"PRAGMA wal_checkpoint(TRUNCATE)",
                                "INSERT INTO T (C) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "SELECT hex(randomblob(1500)) FROM n"},
                               false, SIGKILL));
             ASSERT_TRUE(QFile::remove(base + "-bitacora"));
             otraMovida(carpeta, base);
         },
         "3"},
        // A frame's bytes where a first page keeps its id are only an id on page 1.
        // Its log follows the one the file's record names, but names the states it continues
        // itself: the record adds nothing to it.
        {"a sibling copy's next log, begun after it went on in their common one", nada, hermanaSigue(true), "55"},
        {"a sibling copy's next log, begun where their common one ended", nada, hermanaSigue(false), "57", 1, true},
        {"another database whose id is in the log on another page", nada,
         [&](const QString& carpeta, const QString& base) {
             QFile wal(base + "-wal");
             ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
             const QByteArray log = wal.readAll();
             const auto grande32 = [&](qsizetype d) {
                 return quint32(uchar(log[d])) << 24 | quint32(uchar(log[d + 1])) << 16 | quint32(uchar(log[d + 2])) << 8 |
                        uchar(log[d + 3]);
             };
             const qsizetype marco = 24 + grande32(8);
             qint32 id = 0;
             for (qsizetype d = 32; id == 0 && d + marco <= log.size(); d += marco)
                 if (log.mid(d + 8, 8) == log.mid(16, 8) && grande32(d) != 1) id = qint32(grande32(d + 24 + 68));
             ASSERT_NE(id, 0);
             const QString otra = carpeta + "/otra.sqlite";
             ASSERT_TRUE(Sqlite(otra, QByteArray("PRAGMA application_id = " + QByteArray::number(id)).constData()));
             otraMovida(carpeta, base);
         },
         "3"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString carpeta = carpeta_.Archivo(QString::number(&k - casos));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite";
        BaseConFilas(base, 50);
        BaseConFilas(carpeta + "/otra.sqlite", 3);
        k.antes(carpeta, base);
        ASSERT_TRUE(HijoYMuere("EscribeYEspera", base, 5, [] {}, k.largo));
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        k.despues(carpeta, base);
        if (k.abre) AbreConTodo(base, QByteArray(k.filas).toLongLong());
        else RehusadaYLuegoComoQuedo(base, k.filas);
    }
}

// A file whose search index is missing (made by an earlier version, or written by another SQLite
// client) gets it built by the first program that opens it; a second program opening it meanwhile
// finds a log that belongs to it.
TEST_F(Bitacora, UnIndiceHechoAlAbrirQuedaEnLaBitacora) {
    ASSERT_TRUE(CrearBasesDemo(carpeta_.Ruta()));
    const QString base = carpeta_.Archivo("DEMO.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    trigramas::Quita(db);
    sqlite3_close(db);
    Connection primera, segunda;
    primera.Open(TextoDe(base));
    ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
    EXPECT_NO_THROW(segunda.Open(TextoDe(base)));
}

// Renamed while a program has it open with commits in its log, opened and written under the new
// name, every program ended, put back: the old name's log would overwrite the commits made under
// the new name. When the file was only read under the new name (by SQLite alone: a program of ours
// marks the file it opens), the log is the file's own and its commits are kept.
TEST_F(Bitacora, UnArchivoDevueltoASuNombreNoRecibeLaBitacoraVieja) {
    for (const bool escritaConOtroNombre : {true, false}) {
        SCOPED_TRACE(escritaConOtroNombre);
        const QString carpeta = carpeta_.Archivo(escritaConOtroNombre ? "escrita" : "leida");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite", nueva = carpeta + "/nueva.sqlite";
        BaseConFilas(base, 2);
        Connection b;
        ASSERT_TRUE(EscribeYMuere(base, 2, [&] {
            ASSERT_TRUE(Mueve(base, nueva));
            if (escritaConOtroNombre) {
                b.Open(TextoDe(nueva));
                for (int i = 0; i < 4; ++i) b.Execute("INSERT INTO T (C) VALUES ('b')");
            } else {
                EXPECT_EQ(SqliteDirecto(nueva, "SELECT COUNT(*) FROM T"), "2");
            }
        }));
        if (escritaConOtroNombre) b.Close();
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        ASSERT_TRUE(Mueve(nueva, base));
        if (escritaConOtroNombre) {
            RehusadaYLuegoComoQuedo(base, "6");
        } else {
            EXPECT_EQ(Filas(base), "4");
            EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
        }
    }
}

// A log beside the file whose only frame, its first page, is no database page (its header broken)
// but carries the file's mark: nothing tells it apart before SQLite reads it, and SQLite's open then
// fails. That failed open copies nothing into the file.
TEST_F(Bitacora, UnaAperturaFallidaNoEscribeEnElArchivo) {
    const QString base = carpeta_.Archivo("base.sqlite");
    BaseConFilas(base, 3);
    QFile bd(base);
    ASSERT_TRUE(bd.open(QIODevice::ReadOnly));
    const QByteArray antes = bd.readAll();
    bd.close();
    const auto pon32 = [](QByteArray& b, qsizetype d, quint32 v) {
        for (int i = 0; i < 4; ++i) b[d + i] = char(v >> (24 - 8 * i));
    };
    const quint32 tam = quint32(uchar(antes[16])) << 8 | uchar(antes[17]);
    QByteArray pagina = antes.left(tam);
    pagina[0] = 'X';
    // SQLite's log: a header and one committing frame, check sums over little-endian words.
    QByteArray log(32, '\0'), marco(24, '\0');
    pon32(log, 0, 0x377f0682u);
    pon32(log, 4, 3007000);
    pon32(log, 8, tam);
    pon32(log, 16, 0x12345678u);
    pon32(log, 20, 0x9abcdef0u);
    quint32 s1 = 0, s2 = 0;
    const auto suma = [&](const QByteArray& b, qsizetype n) {
        for (qsizetype i = 0; i + 8 <= n; i += 8) {
            quint32 x = 0, y = 0;
            std::memcpy(&x, b.constData() + i, 4);
            std::memcpy(&y, b.constData() + i + 4, 4);
            s1 += x + s2;
            s2 += y + s1;
        }
    };
    suma(log, 24);
    pon32(log, 24, s1);
    pon32(log, 28, s2);
    pon32(marco, 0, 1);
    pon32(marco, 4, quint32(antes.size() / tam));
    marco.replace(8, 8, log.mid(16, 8));
    suma(marco, 8);
    suma(pagina, pagina.size());
    pon32(marco, 16, s1);
    pon32(marco, 20, s2);
    QFile wal(base + "-wal");
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(log + marco + pagina);
    wal.close();
    Connection c;
    EXPECT_THROW(c.Open(TextoDe(base)), AdoError);
    ASSERT_TRUE(bd.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bd.readAll() == antes) << "the failed open wrote into the file";
}

// The record held locked by another program (hung while writing it): a program's open and its
// commits that begin a log answer all the same, past the connection time-out at most, and commit.
TEST_F(Bitacora, UnRegistroBloqueadoNoDetieneNiLaAperturaNiLaConfirmacion) {
    const QString base = carpeta_.Archivo("base.sqlite");
    BaseConFilas(base, 3);
    const int candado = open(QFile::encodeName(base + "-bitacora").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(candado, 0);
    ASSERT_EQ(flock(candado, LOCK_EX), 0);
    // The child's connection time-out is a second; without a bound it would never say it is done.
    ASSERT_TRUE(EscribeYMuere(base, 2));
    close(candado);
    AbreConTodo(base, 5);
}

// Programs killed at any moment of their work, checkpoints among it (a commit copies the log into
// the file every thousand pages, and a kill may fall in the middle of that copy): the file left
// always opens with every commit its program saw end. A false alarm here would cost commits.
TEST_F(Bitacora, UnProgramaMuertoEnCualquierMomentoDejaUnArchivoQueAbre) {
    const QString base = carpeta_.Archivo("base.sqlite");
    BaseConFilas(base, 1);
    long long filas = 1;
    for (int ronda = 0; ronda < 12; ++ronda) {
        SCOPED_TRACE(ronda);
        // Killed after a different number of commits each round; in odd rounds, in a checkpoint.
        const long long visto = EscribeSinFinYMuere(base, filas + 40 * (3 + ronda * 7 % 19), ronda % 2 == 1);
        Connection c;
        ASSERT_NO_THROW(c.Open(TextoDe(base))) << (c.Errors().Count() ? c.Errors()[0].Description.toStdString() : "");
        filas = c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64();
        EXPECT_GE(filas, visto);
    }
    EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
}

// A program killed with commits in its log, then the file's folder copied or mounted under another
// device, or the sqlite3 shell (with no program of ours running) writing past its own checkpoint or
// making the file anew, then killed or its terminal closed: the log beside the file is its own,
// and the file opens with every row a program saw committed.
TEST_F(Bitacora, SuPropiaBitacoraSeAplicaTrasCopiasMontajesYElShell) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        // What happens to the folder after the kill; `base` follows the file, `filas` the rows.
        std::function<void(QString& base, long long& filas)> luego;
    };
    const auto shell = [](bool extension, int senal) {
        return [=](QString& base, long long& filas) {
            ASSERT_TRUE(Shell(base, kPasadoSuPuntoDeControl, extension, senal));
            filas += 1101;
        };
    };
    std::unique_ptr<DiscoDeImagen> disco;
    const Caso casos[] = {
        {"the folder copied with cp -a",
         [](QString& base, long long&) {
             const QFileInfo fi(base);
             const QString copia = fi.absolutePath() + "-copia";
             ASSERT_EQ(QProcess::execute("cp", {"-a", fi.absolutePath(), copia}), 0);
             base = copia + "/" + fi.fileName();
         }},
        {"the disk under another device number",
         [&](QString& base, long long&) {
             struct stat antes {}, despues {};
             ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &antes), 0);
             if (disco && disco->Hay()) {
                 ASSERT_TRUE(disco->OtroDispositivo());
             } else {
                 // Without loop devices: the file under a new identity all the same (a copy put in its place).
                 ASSERT_TRUE(QFile::copy(base, base + ".nueva"));
                 ASSERT_TRUE(Mueve(base + ".nueva", base));
             }
             ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &despues), 0);
             EXPECT_TRUE(antes.st_dev != despues.st_dev || antes.st_ino != despues.st_ino);
         }},
        {"the shell past its checkpoint, killed", shell(false, SIGKILL)},
        {"the shell past its checkpoint, its terminal closed", shell(false, SIGHUP)},
        {"the shell with tsql.so past its checkpoint, killed", shell(true, SIGKILL)},
        {"the shell's VACUUM, its terminal closed",
         [](QString& base, long long&) { ASSERT_TRUE(Shell(base, {"VACUUM"}, true, SIGHUP)); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QString carpeta = carpeta_.Archivo(QString::number(&k - casos));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        if (QByteArray(k.nombre).contains("device")) {
            disco = std::make_unique<DiscoDeImagen>(carpeta);
            if (disco->Hay()) carpeta = disco->Carpeta();
        }
        QString base = carpeta + "/base.sqlite";
        BaseConFilas(base, 50);
        ASSERT_TRUE(EscribeYMuere(base, 5));
        long long filas = 55;
        k.luego(base, filas);
        AbreConTodo(base, filas);
        disco.reset();
    }
}

// Something leaves the record beside the file describing a state the file is no longer in (a
// close or a checkpoint killed, the sqlite3 shell, touch, a true refusal's files moved aside as
// told, a copy, the search index made at opening), then the next program's first commit is killed,
// before or after its own record is written: the file opens with every row acknowledged.
TEST_F(Bitacora, UnRegistroViejoYLaPrimeraConfirmacionMuertaAbrenConTodo) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        std::function<void(QString& base, long long& filas)> causa;
    };
    const auto shell = [](bool extension) {
        return [=](QString& base, long long& filas) {
            ASSERT_TRUE(Shell(base, {"INSERT INTO T (C) VALUES ('shell')"}, extension));
            ++filas;
        };
    };
    const Caso casos[] = {
        {"a close killed after its log was copied in",
         [](QString& base, long long& filas) {
             Connection c;
             c.Open(TextoDe(base));
             c.Execute("INSERT INTO T (C) VALUES ('a')");
             filas += 1;
             // The record as it was while the close copied the log in and removed it.
             ASSERT_TRUE(QFile::copy(base + "-bitacora", base + "-bitacora.antes"));
             c.Close();
             ASSERT_TRUE(QFile::remove(base + "-bitacora"));
             ASSERT_TRUE(Mueve(base + "-bitacora.antes", base + "-bitacora"));
         }},
        {"a checkpoint killed while another program kept the file open",
         [](QString& base, long long& filas) {
             Connection otro;
             otro.Open(TextoDe(base));
             const long long visto = EscribeSinFinYMuere(base, filas + 1000, true);
             // The kill may fall between a commit and the line that acknowledges it: the rows are
             // those the file holds, never fewer than were acknowledged.
             filas = otro.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64();
             EXPECT_GE(filas, visto);
         }},
        {"the shell writing a row and quitting", shell(false)},
        {"the shell with tsql.so writing a row and quitting", shell(true)},
        {"touch", [](QString& base, long long&) { ASSERT_EQ(utime(QFile::encodeName(base).constData(), nullptr), 0); }},
        {"a true refusal's files moved aside",
         [](QString& base, long long&) {
             ASSERT_TRUE(QFile::copy(base, base + ".copia"));
             ASSERT_TRUE(EscribeYMuere(base, 2));
             ASSERT_TRUE(CopiaEncima(base + ".copia", base));
             Connection c;
             EXPECT_THROW(c.Open(TextoDe(base)), AdoError);
             ASSERT_TRUE(Mueve(base + "-wal", base + "-wal.ajena"));
             ASSERT_TRUE(Mueve(base + "-shm", base + "-shm.ajena"));
         }},
        {"a closed file copied with its record",
         [](QString& base, long long&) {
             const QString copia = QFileInfo(base).absolutePath() + "/copia.sqlite";
             ASSERT_TRUE(QFile::copy(base, copia));
             ASSERT_TRUE(QFile::copy(base + "-bitacora", copia + "-bitacora"));
             base = copia;
         }},
        {"the search index made at opening",
         [](QString& base, long long& filas) {
             const QString carpeta = QFileInfo(base).absolutePath() + "/demo";
             ASSERT_TRUE(CrearBasesDemo(carpeta));
             base = carpeta + "/DEMO.sqlite";
             BaseConFilas(base, 0);
             filas = 0;
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
             RegistraFuncionesTsql(db);
             trigramas::Quita(db);
             sqlite3_close(db);
         }},
    };
    for (const Caso& k : casos) {
        for (const char* hijo : {"ConfirmaSinAnotarYEspera", "EscribeYEspera"}) {
            SCOPED_TRACE(testing::Message() << k.nombre << ", then " << hijo);
            const QString carpeta = carpeta_.Archivo(QString("%1-%2").arg(&k - casos).arg(hijo));
            ASSERT_TRUE(QDir().mkpath(carpeta));
            QString base = carpeta + "/base.sqlite";
            BaseConFilas(base, 3);
            long long filas = 3;
            k.causa(base, filas);
            ASSERT_TRUE(HijoYMuere(hijo, base, 1));
            AbreConTodo(base, filas + 1);
        }
    }
}

// A checkpoint cut short (its program killed while it copied the log into the file) leaves a file
// its log still applies to; another database moved onto the name then is refused, and so is a
// backup copied over a file that a second program closed while the first kept it.
TEST_F(Bitacora, UnPuntoDeControlCortadoNoEsOtroArchivo) {
    // Whole: the cut checkpoint's file, then the same with another database moved onto the name.
    for (const bool otra : {false, true}) {
        SCOPED_TRACE(otra);
        const QString carpeta = carpeta_.Archivo(otra ? "otra" : "cortado");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite";
        BaseConFilas(base, 50);
        BaseConFilas(carpeta + "/otra.sqlite", 3);
        // Rows that make the file grow, so that the log holds first pages.
        ASSERT_TRUE(HijoYMuere("EscribeYEspera", base, 20, [] {}, 3000));
        ASSERT_TRUE(CortaUnPuntoDeControl(base));
        if (otra) {
            ASSERT_TRUE(Mueve(carpeta + "/otra.sqlite", base));
            RehusadaYLuegoComoQuedo(base, "3");
        } else {
            AbreConTodo(base, 70);
        }
    }
    const QString base = carpeta_.Archivo("base.sqlite");
    BaseConFilas(base, 50);
    ASSERT_TRUE(QFile::copy(base, base + ".copia"));
    ASSERT_TRUE(EscribeYMuere(base, 5, [&] {
        Connection otro;
        otro.Open(TextoDe(base));
        otro.Close();
    }));
    ASSERT_TRUE(CopiaEncima(base + ".copia", base));
    RehusadaYLuegoComoQuedo(base, "50");
}

// A storm of programs killed at any moment and of the sqlite3 shell's acts (a row, rows past its
// checkpoint then killed or its terminal closed, a VACUUM), with touch, commits killed before their
// record, copies of the folder, programs with a second connection killed while the shell reads
// the file and takes its live backup, programs that commit into a log the shell's write began
// beside them, then are ended by a signal or close, copies taken before the shell's changes
// put back alone, and an administrator's terminal that writes before a program starts, the
// shell's maintenance and a write without a mark, among them: no log of the file's own is ever refused, no acknowledged row is
// lost, and every such copy is refused untouched. FONDERO_PRUEBA_TORMENTA sets the number of acts (a few
// by default).
TEST_F(Bitacora, UnaTormentaConElShellNoRehusaSuPropiaBitacora) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    const int actos = qEnvironmentVariableIsSet("FONDERO_PRUEBA_TORMENTA") ? qEnvironmentVariableIntValue("FONDERO_PRUEBA_TORMENTA") : 16;
    QString carpeta = carpeta_.Archivo("0");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QString base = carpeta + "/base.sqlite";
    BaseConFilas(base, 1);
    long long filas = 1;
    std::mt19937 azar(79);
    int rehusadas = 0, copias = 0, copiasRehusadas = 0, copiasAbiertas = 0;
    long long perdidas = 0;
    std::map<int, int> hechos;
    for (int i = 0; i < actos; ++i) {
        const int acto = i < 12 ? i : int(azar() % 12);
        ++hechos[acto];
        SCOPED_TRACE(testing::Message() << "act " << i << " (" << acto << ")");
        QString fila1;  // the value the act left in T's first row, when it tells
        switch (acto) {
        case 0: filas = std::max(filas, EscribeSinFinYMuere(base, filas + 40 * (1 + azar() % 40), azar() % 2)); break;
        case 1: ASSERT_TRUE(Shell(base, {"INSERT INTO T (C) VALUES ('shell')"}, azar() % 2)); ++filas; break;
        case 2:
            ASSERT_TRUE(Shell(base, kPasadoSuPuntoDeControl, azar() % 2, azar() % 2 ? SIGKILL : SIGHUP));
            filas += 1101;
            break;
        case 3: ASSERT_TRUE(Shell(base, {"VACUUM"}, true, SIGHUP)); break;
        case 4: ASSERT_EQ(utime(QFile::encodeName(base).constData(), nullptr), 0); break;
        case 5: ASSERT_TRUE(HijoYMuere("ConfirmaSinAnotarYEspera", base, 1)); ++filas; break;
        case 6: ASSERT_TRUE(EscribeYMuere(base, 1 + azar() % 5)); break;  // its rows counted at the next check
        case 8: {
            // A program with a second connection, killed while the shell reads the file and takes
            // its live backup: every row it saw committed stays.
            const int n = 1 + int(azar() % 5);
            ASSERT_TRUE(HijoYMuere("EscribeYEspera", base, n, [&] {
                ASSERT_TRUE(Shell(base, {"SELECT count(*) FROM T"}, false));
                QProcess p;
                PreparaShell(p);
                p.start("sqlite3", {"-batch", base, ".backup " + carpeta + "/respaldo.sqlite"});
                ASSERT_TRUE(p.waitForFinished(60000));
            }, 1, true));
            filas += n;
            break;
        }
        case 9: {
            // A program whose log was copied whole (at its open, or by the shell's checkpoint);
            // the shell changes a row in place, beginning a log of its own; the program commits
            // into it and is ended by a signal, or closes before the shell's terminal is closed.
            Escritor e(base);
            ASSERT_TRUE(e.Escribe(0));
            QStringList shell{"UPDATE T SET C = 'shell' WHERE ID = 1"};
            if (azar() % 2) {
                ASSERT_TRUE(e.Escribe(2));
                filas += 2;
                shell.prepend("PRAGMA wal_checkpoint");
            }
            const int n = 1 + int(azar() % 5);
            const bool cierra = azar() % 3 == 0;
            const int senal = std::array{SIGKILL, SIGTERM, SIGHUP, SIGINT}[azar() % 4];
            const auto programa = [&] {
                ASSERT_TRUE(e.Escribe(n));
                filas += n;
                if (cierra) {
                    ASSERT_TRUE(e.Cierra());
                } else {
                    e.Muere(senal);
                }
            };
            const bool extension = azar() % 2;
            if (cierra) {
                ASSERT_TRUE(Shell(base, shell, extension, SIGHUP, programa));
            } else {
                ASSERT_TRUE(Shell(base, shell, extension, azar() % 2 ? SIGHUP : 0));
                programa();
            }
            break;
        }
        case 10: {
            // A copy taken (the shell's .backup or a plain copy) while a program is open and idle;
            // the shell with tsql.so changes a row in place and checkpoints, then changes it again
            // (after making a table, or not); the program saves and is killed. The copy put alone
            // in the place of the file, in a copy of the folder, is refused and left as it was.
            const QString copia = carpeta_.Archivo(QString("respaldo%1.sqlite").arg(i));
            Escritor e(base);
            ASSERT_TRUE(e.Escribe(0));
            if (azar() % 2) {
                ASSERT_TRUE(OrdenDelShell(base, ".backup " + copia));
            } else {
                ASSERT_TRUE(QFile::copy(base, copia));
            }
            // Values the row never had: SQLite writes nothing for a row left as it was.
            ASSERT_TRUE(Shell(base, {QString("UPDATE T SET C = 'shell %1' WHERE ID = 1").arg(i), "PRAGMA wal_checkpoint"}, true));
            QStringList segundo{QString("UPDATE T SET C = 'shell otra vez %1' WHERE ID = 1").arg(i)};
            if (azar() % 2) segundo.prepend(QString("CREATE TABLE U%1 (A int)").arg(i));
            ASSERT_TRUE(Shell(base, segundo, true));
            const int n = int(azar() % 4);
            ASSERT_TRUE(e.Escribe(n));
            filas += n;
            e.Muere();
            const QString aparte = carpeta_.Archivo(QString("aparte%1").arg(i));
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, aparte}), 0);
            ASSERT_TRUE(CopiaEncima(copia, aparte + "/base.sqlite"));
            QFile f(aparte + "/base.sqlite");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray antes = f.readAll();
            f.close();
            Connection otra;
            EXPECT_THROW(otra.Open(TextoDe(aparte + "/base.sqlite")), AdoError);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const bool intacta = f.readAll() == antes;
            EXPECT_TRUE(intacta);
            ++(otra.State() == adStateClosed && intacta ? copiasRehusadas : copiasAbiertas);
            break;
        }
        case 11: {
            // An administrator's terminal writes first, the program saves, the shell's maintenance
            // with tsql.so (a change and a checkpoint), then a write that gives no mark (the plain
            // shell's, or the terminal's own); a program may start beside them; the program and
            // the terminal are killed.
            const bool extension = azar() % 2;
            Terminal t(base, extension);
            ASSERT_TRUE(t.Corre(QString("UPDATE T SET C = 'terminal %1' WHERE ID = 1").arg(i)));
            Escritor e(base);
            const int n = 1 + int(azar() % 3);
            ASSERT_TRUE(e.Escribe(n));
            filas += n;
            ASSERT_TRUE(Shell(base, {QString("UPDATE T SET C = 'mantenimiento %1' WHERE ID = 1").arg(i), "PRAGMA wal_checkpoint"},
                              true));
            const QString sinMarca = QString("UPDATE T SET C = 'sin marca %1' WHERE ID = 1").arg(i);
            if (azar() % 2) {
                ASSERT_TRUE(Shell(base, {sinMarca}, false));
            } else {
                if (extension) {
                    ASSERT_TRUE(t.Corre("PRAGMA wal_autocheckpoint=1000"));
                }
                ASSERT_TRUE(t.Corre(sinMarca));
            }
            if (azar() % 2) {
                Connection otra;
                try {
                    otra.Open(TextoDe(base));
                } catch (const AdoError&) {
                    ++rehusadas;
                    ADD_FAILURE() << (otra.Errors().Count() ? otra.Errors()[0].Description.toStdString() : "?");
                }
            }
            e.Muere();
            t.Muere();
            fila1 = QString("sin marca %1").arg(i);
            break;
        }
        case 7: {
            // The folder copied with cp -a, and the work goes on in the copy.
            const QString copia = carpeta_.Archivo(QString::number(++copias));
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, copia}), 0);
            carpeta = copia;
            base = carpeta + "/base.sqlite";
            break;
        }
        }
        Connection c;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            ++rehusadas;
            ADD_FAILURE() << (c.Errors().Count() ? c.Errors()[0].Description.toStdString() : "?");
            ASSERT_TRUE(Mueve(base + "-wal", base + "-wal.rehusada"));
            c.Open(TextoDe(base));
        }
        const long long hay = c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64();
        EXPECT_GE(hay, filas);
        if (!fila1.isEmpty()) {
            const QString hay1 = c.ExecuteRecordset("SELECT C FROM T WHERE ID = 1")->Fields()[0].Value().toString();
            EXPECT_EQ(hay1, fila1);
            perdidas += hay1 != fila1;
        }
        perdidas += std::max(0LL, filas - hay);
        filas = hay;
    }
    EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
    QStringList cuenta;
    for (const auto& [acto, n] : hechos) cuenta << QString("%1:%2").arg(acto).arg(n);
    std::printf("storm: %d acts (%s), %d refusals of the file's own log, %lld acknowledged rows lost, %lld rows; "
                "copies put back alone: %d refused untouched, %d not\n",
                actos, cuenta.join(' ').toUtf8().constData(), rehusadas, perdidas, filas, copiasRehusadas, copiasAbiertas);
    EXPECT_EQ(rehusadas, 0);
}

// A copy of the file taken while a program works on it (the shell's live backup, VACUUM INTO, the
// folder copied and worked on elsewhere) is one state among the many its log passes through: put
// back under a later log, or under the same log once the copy was written on, it is refused and
// left byte for byte as it was. Put back under the very log it was taken from, unwritten, it is a
// state that log continues, and opens with every row acknowledged.
TEST_F(Bitacora, UnaCopiaTomadaMientrasSeEscribeSoloContinuaSuPropiaBitacora) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        // With the program writing; what is put back onto the name once it is killed.
        std::function<void(Escritor&, const QString& carpeta, const QString& base)> mientras;
        const char* filas;  // what the file put back shows (refused) or holds (-1: opens with all)
        bool transacciones = false;
    };
    const auto copiaCon = [&](const QString& orden, bool transacciones) {
        return [=](Escritor& e, const QString& carpeta, const QString& base) {
            ASSERT_TRUE(e.Escribe(3, transacciones));
            ASSERT_TRUE(OrdenDelShell(base, orden.arg(carpeta + "/copia.sqlite")));
            ASSERT_TRUE(e.Escribe(2, transacciones));
            ASSERT_TRUE(OrdenDelShell(base, "PRAGMA wal_checkpoint"));
            ASSERT_TRUE(e.Escribe(4, transacciones));
            e.Muere();
            ASSERT_TRUE(CopiaEncima(carpeta + "/copia.sqlite", base));
        };
    };
    const auto enElPendrive = [](bool carpetaEntera) {
        return [=](Escritor& e, const QString& carpeta, const QString& base) {
            ASSERT_TRUE(e.Escribe(3));
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-usb"}), 0);
            ASSERT_TRUE(e.Escribe(2));
            {
                Connection c;
                c.Open(TextoDe(carpeta + "-usb/base.sqlite"));
                for (int i = 0; i < 3; ++i) c.Execute("INSERT INTO T (C) VALUES ('usb')");
            }
            ASSERT_TRUE(e.Escribe(4));
            e.Muere();
            if (carpetaEntera) ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta + "-usb/.", carpeta + "/"}), 0);
            else ASSERT_TRUE(CopiaEncima(carpeta + "-usb/base.sqlite", base));
        };
    };
    const Caso casos[] = {
        {"the shell's live backup, a checkpoint and more work before the kill", copiaCon(".backup %1", false), "53"},
        {"the shell's live backup of transactions, a checkpoint between", copiaCon(".backup %1", true), "53"},
        {"VACUUM INTO while it writes, a checkpoint between", copiaCon("VACUUM INTO '%1'", false), "53"},
        {"the folder copied while it writes, worked on elsewhere, its file copied back", enElPendrive(false), "56"},
        {"the folder copied while it writes, worked on elsewhere, copied back", enElPendrive(true), "56"},
        {"the shell's live backup put back under the log it was taken from",
         [&](Escritor& e, const QString& carpeta, const QString& base) {
             ASSERT_TRUE(e.Escribe(3));
             ASSERT_TRUE(OrdenDelShell(base, ".backup " + carpeta + "/copia.sqlite"));
             ASSERT_TRUE(e.Escribe(2, true));
             e.Muere();
             ASSERT_TRUE(CopiaEncima(carpeta + "/copia.sqlite", base));
         },
         nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString carpeta = carpeta_.Archivo("copia" + QString::number(&k - casos));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite";
        BaseConFilas(base, 50);
        {
            Escritor e(base);
            k.mientras(e, carpeta, base);
        }
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        if (k.filas) RehusadaYLuegoComoQuedo(base, k.filas);
        else AbreConTodo(base, 55);
    }
}

// A program on the file whose log was copied whole into it (at the program's open, by the sqlite3
// shell's checkpoint, by the program's own checkpoint at a thousand frames); the shell changes a
// row in place (the file's first page untouched), which begins a log of its own, and quits or its
// terminal is closed; the program commits three rows into that log and is killed, or closes while
// the shell still holds the file, whose terminal is then closed. The log continues the file's state
// whoever began it: the next open has every row the program saw committed, and the shell's.
TEST_F(Bitacora, UnaBitacoraQueElShellEmpezoJuntoAUnProgramaEsDelArchivo) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    enum Copiada { kAlAbrir, kPorElShell, kEnSuPuntoDeControl };
    enum Fin { kShellSaleProgramaMuere, kShellColgadoProgramaMuere, kProgramaCierraShellColgado };
    const char* const copiadas[] = {"at its open", "by the shell's checkpoint", "at its own checkpoint"};
    const char* const fines[] = {"the shell quits, the program is killed", "the shell's terminal closed, the program killed",
                                 "the program closes, then the shell's terminal is closed"};
    int n = 0;
    for (const Copiada copiada : {kAlAbrir, kPorElShell, kEnSuPuntoDeControl}) {
        for (const bool extension : {false, true}) {
            for (const Fin fin : {kShellSaleProgramaMuere, kShellColgadoProgramaMuere, kProgramaCierraShellColgado}) {
                SCOPED_TRACE(testing::Message() << "log copied " << copiadas[copiada] << (extension ? ", the shell with tsql.so, " : ", ")
                                                << fines[fin]);
                const QString carpeta = carpeta_.Archivo("shell" + QString::number(n++));
                ASSERT_TRUE(QDir().mkpath(carpeta));
                const QString base = carpeta + "/base.sqlite";
                BaseConFilas(base, 50);
                long long filas = 50;
                {
                    Escritor e(base);
                    ASSERT_TRUE(e.Escribe(0));
                    QStringList shell{"UPDATE T SET C = 'shell' WHERE ID = 1"};
                    if (copiada == kPorElShell) {
                        ASSERT_TRUE(e.Escribe(3));
                        filas += 3;
                        shell.prepend("PRAGMA wal_checkpoint");
                    } else if (copiada == kEnSuPuntoDeControl) {
                        ASSERT_TRUE(e.Escribe(3));
                        filas += 3;
                        ASSERT_FALSE(LogCopiadoEntero(base));
                        for (int i = 0; i < 100 && !LogCopiadoEntero(base); ++i) {
                            ASSERT_TRUE(e.EscribeGrandes(1));
                            filas += 40;
                        }
                    }
                    if (copiada != kPorElShell) {
                        ASSERT_TRUE(LogCopiadoEntero(base));
                    }
                    const auto programa = [&] {
                        ASSERT_TRUE(e.Escribe(3));
                        filas += 3;
                        if (fin == kProgramaCierraShellColgado) {
                            ASSERT_TRUE(e.Cierra());
                        } else {
                            e.Muere();
                        }
                    };
                    if (fin == kProgramaCierraShellColgado) {
                        ASSERT_TRUE(Shell(base, shell, extension, SIGHUP, programa));
                    } else {
                        ASSERT_TRUE(Shell(base, shell, extension, fin == kShellColgadoProgramaMuere ? SIGHUP : 0));
                        programa();
                    }
                }
                ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
                AbreConTodo(base, filas);
                EXPECT_EQ(SqliteDirecto(base, "SELECT C FROM T WHERE ID = 1"), "shell");
            }
        }
    }
}

// An administrator's sqlite3 terminal writes first (beginning the log), the program saves, the
// README's maintenance with the extension (a change, then the shell's checkpoint), then a write
// that gives no mark (the plain shell's, or the terminal's own once `wal_autocheckpoint` was typed
// there) begins the next log. That log is the file's own: a program starting beside the others
// opens it, and once the program and the terminal are killed the file opens with every write.
TEST_F(Bitacora, ElMantenimientoDelShellYUnaEscrituraSinMarcaSonDelArchivo) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    enum SinMarca { kShellDeUnaOrden, kLaTerminal };
    struct Caso {
        const char* nombre;
        bool extension;    // the terminal's
        SinMarca sinMarca;  // who writes without a mark last
        bool otroAbre;      // a program starts while the others run
    };
    const Caso casos[] = {
        {"a plain terminal, the plain shell's one command", false, kShellDeUnaOrden, false},
        {"a plain terminal, its own write", false, kLaTerminal, false},
        {"a terminal with tsql.so, the plain shell's one command", true, kShellDeUnaOrden, false},
        {"a terminal with tsql.so, its write after wal_autocheckpoint", true, kLaTerminal, false},
        {"a plain terminal, the plain shell, a program starting beside them", false, kShellDeUnaOrden, true},
        {"a terminal with tsql.so, its write after wal_autocheckpoint, a program starting beside them", true, kLaTerminal, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString base = BaseEnCarpeta("mantenimiento" + QString::number(&k - casos), 50);
        Terminal t(base, k.extension);
        ASSERT_TRUE(t.Corre("UPDATE T SET C = 'terminal' WHERE ID = 1"));
        Escritor e(base);
        ASSERT_TRUE(e.Escribe(2));
        ASSERT_TRUE(Shell(base, {"UPDATE T SET C = 'mantenimiento' WHERE ID = 2", "PRAGMA wal_checkpoint"}, true));
        ASSERT_TRUE(LogCopiadoEntero(base));
        const QString sinMarca = "UPDATE T SET C = 'sin marca' WHERE ID = 3";
        if (k.sinMarca == kShellDeUnaOrden) {
            ASSERT_TRUE(Shell(base, {sinMarca}, false));
        } else {
            if (k.extension) {
                ASSERT_TRUE(t.Corre("PRAGMA wal_autocheckpoint=1000"));
            }
            ASSERT_TRUE(t.Corre(sinMarca));
        }
        ASSERT_FALSE(LogCopiadoEntero(base));
        if (k.otroAbre) AbreConTodo(base, 52);
        e.Muere();
        t.Muere();
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        AbreConTodo(base, 52);
        EXPECT_EQ(SqliteDirecto(base, "SELECT C FROM T WHERE ID = 1") + "|" + SqliteDirecto(base, "SELECT C FROM T WHERE ID = 2") +
                      "|" + SqliteDirecto(base, "SELECT C FROM T WHERE ID = 3"),
                  "terminal|mantenimiento|sin marca");
    }
}

// Two accounts of one group share the file in a group folder (2775, the file 0664, each account's
// umask 022), as a shop's cashier and its administrator do: an administrator's terminal writes, the
// program saves, the other account's maintenance with the extension (or a second cashier's program
// as that account saves, and the plain shell checkpoints), a write that gives no mark begins the
// next log, the program is killed. Every file beside the database has its rights and group, so the
// other account's marks are recorded; a record left narrower (0644, by an older build or root's
// shell) is replaced by the account that cannot write it; one it can neither write nor replace (a
// sticky folder) is left untrusted by the mark that account gives. The file opens with every row;
// a backup put back under that log is refused while the record can tell. The other account is a
// child process given another user id: root only.
TEST_F(Bitacora, DosCuentasDeUnGrupoDejanElRegistroVerdadero) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    if (geteuid() != 0) GTEST_SKIP() << "a second account is a child process given another user id, which takes root";
    enum Registro { kComoQueda, kAngosto, kAngostoEnCarpetaFija };
    struct Caso {
        const char* nombre;
        bool programa;  // the other account's program saves, else its maintenance with the extension
        Registro registro;
    };
    const Caso casos[] = {
        {"the other account's maintenance with tsql.so", false, kComoQueda},
        {"a second cashier's program as the other account", true, kComoQueda},
        {"the maintenance, the record left 0644 by an older build", false, kAngosto},
        {"a second cashier's program, the record left 0644 by an older build", true, kAngosto},
        {"the maintenance, a 0644 record the other account cannot replace (sticky folder)", false, kAngostoEnCarpetaFija},
        {"a second cashier's program, a 0644 record it cannot replace (sticky folder)", true, kAngostoEnCarpetaFija},
    };
    const Cuenta otra{64124, 64123};
    const mode_t mascara = umask(022);
    ASSERT_EQ(chmod(QFile::encodeName(carpeta_.Ruta()).constData(), 0755), 0);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString carpeta = carpeta_.Archivo("grupo" + QString::number(&k - casos)), base = carpeta + "/base.sqlite";
        const QByteArray carpetaC = QFile::encodeName(carpeta), baseC = QFile::encodeName(base);
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(chown(carpetaC.constData(), 0, otra.grupo), 0);
        ASSERT_EQ(chmod(carpetaC.constData(), 02775), 0);
        BaseConFilas(base, 50);
        ASSERT_EQ(chmod(baseC.constData(), 0664), 0);
        ASSERT_EQ(chown(baseC.constData(), 0, otra.grupo), 0);
        const QString copia = carpeta_.Archivo("copia" + QString::number(&k - casos));
        ASSERT_TRUE(QFile::copy(base, copia));
        {
            Terminal t(base, false);
            ASSERT_TRUE(t.Corre("UPDATE T SET C = 'terminal' WHERE ID = 1"));
            Escritor e(base);
            ASSERT_TRUE(e.Escribe(2));
            const auto derechos = [&] {
                struct stat r {};
                EXPECT_EQ(::stat(QFile::encodeName(base + "-bitacora").constData(), &r), 0);
                return QString("%1 %2").arg(r.st_mode & 07777, 0, 8).arg(r.st_gid);
            };
            const QString comoLaBase = QString("664 %1").arg(otra.grupo);
            EXPECT_EQ(derechos(), comoLaBase) << "the program's record";
            if (k.registro != kComoQueda) {
                ASSERT_EQ(chmod(QFile::encodeName(base + "-bitacora").constData(), 0644), 0);
                ASSERT_EQ(chown(QFile::encodeName(base + "-bitacora").constData(), 0, 0), 0);
            }
            if (k.registro == kAngostoEnCarpetaFija) {
                ASSERT_EQ(chmod(carpetaC.constData(), 03775), 0);
            }
            if (k.programa) {
                Escritor segundo(base, &otra);
                ASSERT_TRUE(segundo.Escribe(3));
                ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint"}, false));
                segundo.Muere();
            } else {
                ASSERT_TRUE(Shell(base, {"UPDATE T SET C = 'mantenimiento' WHERE ID = 2", "PRAGMA wal_checkpoint"}, true, 0,
                                  [] {}, &otra));
            }
            ASSERT_TRUE(LogCopiadoEntero(base));
            ASSERT_TRUE(Shell(base, {"UPDATE T SET C = 'sin marca' WHERE ID = 3"}, false));
            ASSERT_FALSE(LogCopiadoEntero(base));
            e.Muere();
            t.Muere();
            if (k.registro != kAngostoEnCarpetaFija) {
                EXPECT_EQ(derechos(), comoLaBase) << "the record once the other account wrote";
            }
        }
        ASSERT_EQ(chmod(carpetaC.constData(), 02775), 0);
        ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-muerto"}), 0);
        ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-respaldo"}), 0);
        const long long filas = k.programa ? 55 : 52;
        AbreConTodo(carpeta + "-muerto/base.sqlite", filas);
        EXPECT_EQ(SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 1") + "|" +
                      SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 2") + "|" +
                      SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 3"),
                  QString("terminal|%1|sin marca").arg(k.programa ? "x" : "mantenimiento"));
        // Nothing can tell a backup from the file when the record could not be kept: it opens, as
        // SQLite alone would open it.
        if (k.registro == kAngostoEnCarpetaFija) continue;
        ASSERT_TRUE(CopiaEncima(copia, carpeta + "-respaldo/base.sqlite"));
        RehusadaYLuegoComoQuedo(carpeta + "-respaldo/base.sqlite", "50");
    }
    umask(mascara);
}

// A program killed in its commit, in a log an administrator's sqlite3 terminal began beside it:
// right after the record names the commit's mark (the commit never lands, a save of its own in that
// log before it), or right after the commit lands (its first in that log, before anything after
// it). The terminal then copies the log into the file and writes, beginning the next log: the file
// opens with every row the program saw committed, and a backup put back there is refused, the
// record naming the states the killed commit may have left.
TEST_F(Bitacora, UnProgramaMuertoEnSuConfirmacionDejaElRegistroVerdadero) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    for (const bool confirmada : {false, true}) {
        SCOPED_TRACE(confirmada ? "killed right after the commit of its first save in the log"
                                : "killed right after the record of its second save, before the commit");
        const QString base = BaseEnCarpeta(confirmada ? "confirmada" : "anotada", 50);
        const QString carpeta = QFileInfo(base).absolutePath(), copia = carpeta + "-copia.sqlite";
        ASSERT_TRUE(QFile::copy(base, copia));
        Terminal t(base, false);
        ASSERT_TRUE(t.Corre("SELECT count(*) FROM T"));
        {
            // One row more: the first save's, or the killed commit's, which landed.
            Escritor e(base);
            ASSERT_TRUE(e.Escribe(0));
            ASSERT_TRUE(LogCopiadoEntero(base));
            ASSERT_TRUE(t.Corre("UPDATE T SET C = 'terminal' WHERE ID = 2"));
            ASSERT_TRUE(e.Escribe(confirmada ? 0 : 1));
            ASSERT_TRUE(e.MuereAlEscribir(confirmada));
        }
        ASSERT_TRUE(t.Corre("PRAGMA wal_checkpoint"));
        ASSERT_TRUE(LogCopiadoEntero(base));
        ASSERT_TRUE(t.Corre("UPDATE T SET C = 'sin marca' WHERE ID = 1"));
        ASSERT_FALSE(LogCopiadoEntero(base));
        ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-muerto"}), 0);
        t.Muere();
        AbreConTodo(carpeta + "-muerto/base.sqlite", 51);
        EXPECT_EQ(SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 1") + "|" +
                      SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 2"),
                  "sin marca|terminal");
        ASSERT_TRUE(CopiaEncima(copia, base));
        RehusadaYLuegoComoQuedo(base, "50");
    }
}

// A commit of ours that gives no mark (the search index made at opening) into a log an
// administrator's sqlite3 terminal began, and, before that commit is recorded, another program's
// save recorded in that same log, its commit still to land: the record keeps the other program's
// newer mark. Its commit lands; the terminal copies the log and writes, beginning the next log: the
// file opens with every row.
TEST_F(Bitacora, UnaConfirmacionSinMarcaNoPisaElRegistroMasNuevoDeSuLog) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    const QString carpeta = carpeta_.Archivo("demo");
    ASSERT_TRUE(CrearBasesDemo(carpeta));
    const QString base = carpeta + "/DEMO.sqlite";
    {
        Connection c;
        c.Open(TextoDe(base));
        c.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(max) NULL)");
    }
    Escritor otro(base);
    ASSERT_TRUE(otro.Escribe(0));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
        RegistraFuncionesTsql(db);
        trigramas::Quita(db);
        sqlite3_close(db);
    }
    Terminal t(base, false);
    ASSERT_TRUE(t.Corre("PRAGMA wal_checkpoint"));
    ASSERT_TRUE(LogCopiadoEntero(base));
    int confirmaciones = 0;
    ado::Bitacora::alConfirmar = [&] {
        // The first commit marks the file at opening: the terminal then begins the next log, and
        // reads on in it so that the log goes on. The second builds the search index in it.
        if (++confirmaciones == 1)
            ASSERT_TRUE(t.Corre("PRAGMA wal_checkpoint; INSERT INTO T (C) VALUES ('terminal'); BEGIN; SELECT count(*) FROM T"));
        if (confirmaciones == 2) ASSERT_TRUE(otro.DetieneAlAnotar());
    };
    Connection c;
    c.Open(TextoDe(base));
    ado::Bitacora::alConfirmar = nullptr;
    ASSERT_EQ(confirmaciones, 2);
    ASSERT_TRUE(otro.Sigue());
    otro.Muere();
    ASSERT_TRUE(t.Corre("COMMIT; PRAGMA wal_checkpoint"));
    ASSERT_TRUE(LogCopiadoEntero(base));
    ASSERT_TRUE(t.Corre("UPDATE T SET C = 'sin marca' WHERE ID = 1"));
    ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-muerto"}), 0);
    c.Close();
    t.Muere();
    Connection muerto;
    try {
        muerto.Open(TextoDe(carpeta + "-muerto/DEMO.sqlite"));
    } catch (const AdoError&) {
        FAIL() << (muerto.Errors().Count() ? muerto.Errors()[0].Description.toStdString() : "?");
    }
    EXPECT_EQ(muerto.ExecuteRecordset("SELECT C FROM T WHERE ID = 1")->Fields()[0].Value().toString(), "sin marca");
    EXPECT_EQ(muerto.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64(), 2);
}

// The record names the last mark of its log: when a commit's record is taken as over only after
// another program's commit (two programs saving one right after the other, in a log the sqlite3
// shell's terminal began), and when a program's one commit at opening begins its log anew. A checkpoint
// and the next log, begun by a write without a mark, then leave the file's own log, opened with
// every row; and a backup put back there is refused.
TEST_F(Bitacora, ElRegistroSigueLaUltimaMarcaDeSuLog) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    for (const bool dos : {true, false}) {
        SCOPED_TRACE(dos ? "two programs' commits, the first one's record taken as over after the second's"
                         : "one commit at opening beginning its log anew");
        // Closed: no log beside it, so the log begun next is the first of its file (SQLite counts
        // the logs begun anew by each connection, and the shell's next one counts one).
        const QString base = BaseEnCarpeta(dos ? "dos" : "una", 50);
        const QString carpeta = QFileInfo(base).absolutePath(), copia = carpeta + "-copia.sqlite";
        ASSERT_TRUE(QFile::copy(base, copia));
        const auto sales = [&] {
            QFile w(base + "-wal");
            return w.open(QIODevice::ReadOnly) ? w.read(24).mid(16) : QByteArray();
        };
        long long filas = 50;
        {
            Terminal t(base, false);
            ASSERT_TRUE(t.Corre("UPDATE T SET C = 'terminal' WHERE ID = 2"));
            if (!dos) {
                // The terminal's log copied and begun anew once (its count of logs begun anew is one,
                // as the program's will be), and copied again: the program's open begins the next
                // log anew over that one, and the terminal's next log is the one right after it.
                ASSERT_TRUE(t.Corre("PRAGMA wal_checkpoint; UPDATE T SET C = 'terminal otra vez' WHERE ID = 2; PRAGMA wal_checkpoint"));
                ASSERT_TRUE(LogCopiadoEntero(base));
            }
            Connection c;
            c.Open(TextoDe(base));
            if (dos) {
                Escritor e(base);
                ASSERT_TRUE(e.Escribe(0));
                bool hecho = false;
                ado::Bitacora::alConfirmar = [&] {
                    if (std::exchange(hecho, true)) return;
                    ASSERT_TRUE(e.Escribe(1));
                    ++filas;
                };
                c.Execute("INSERT INTO T (C) VALUES ('b')");
                ++filas;
                ado::Bitacora::alConfirmar = nullptr;
                ASSERT_TRUE(hecho);
                e.Muere();
            } else {
                c.Close();  // the terminal keeps the file open, and its log beside it
            }
            ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint"}, false));
            ASSERT_TRUE(LogCopiadoEntero(base));
            const QByteArray antes = sales();
            const QString sinMarca = "UPDATE T SET C = 'sin marca' WHERE ID = 1";
            if (dos) {
                ASSERT_TRUE(Shell(base, {sinMarca}, false));
            } else {
                ASSERT_TRUE(t.Corre(sinMarca));
            }
            ASSERT_NE(sales(), antes) << "the shell's write began no log";
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-muerto"}), 0);
            ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-respaldo"}), 0);
        }
        AbreConTodo(carpeta + "-muerto/base.sqlite", filas);
        EXPECT_EQ(SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 1"), "sin marca");
        ASSERT_TRUE(CopiaEncima(copia, carpeta + "-respaldo/base.sqlite"));
        RehusadaYLuegoComoQuedo(carpeta + "-respaldo/base.sqlite", "50");
    }
}

// Another program of ours saves while this one opens the file: its commit and a checkpoint (the
// sqlite3 shell's, or the writer's own at a thousand frames followed by its next log) land between
// the opening check's first look at the log and its read of the file's header, or between that
// read and the log's. The log is the file's own: the open goes on, and every row is kept.
TEST_F(Bitacora, UnaAperturaMientrasOtroProgramaGuardaNoRehusaSuBitacora) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        std::function<void(Escritor&, const QString& base, long long& filas)> entre;
        int lectura = 1;  // after the check's first look at the log (1), or after the file's header (2)
    };
    const auto confirmaYElShellCopia = [](bool extension) {
        return [=](Escritor& e, const QString& base, long long& filas) {
            ASSERT_TRUE(e.Escribe(1));
            ++filas;
            ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint"}, extension));
            ASSERT_TRUE(LogCopiadoEntero(base));
        };
    };
    const auto suPuntoDeControlYSuLogNuevo = [](Escritor& e, const QString& base, long long& filas) {
        for (int i = 0; i < 100 && !LogCopiadoEntero(base); ++i) {
            ASSERT_TRUE(e.EscribeGrandes(1));
            filas += 40;
        }
        ASSERT_TRUE(LogCopiadoEntero(base));
        ASSERT_TRUE(e.Escribe(1));
        ++filas;
    };
    const Caso casos[] = {
        {"a commit, the shell's checkpoint", confirmaYElShellCopia(false)},
        {"a commit, the checkpoint of the shell with tsql.so", confirmaYElShellCopia(true)},
        {"the writer's own checkpoint at a thousand frames, then its next log", suPuntoDeControlYSuLogNuevo},
        {"the same after the file's header was read", suPuntoDeControlYSuLogNuevo, 2},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString base = BaseEnCarpeta("junto" + QString::number(&k - casos), 50);
        long long filas = 53;
        Escritor e(base);
        ASSERT_TRUE(e.Escribe(3));
        bool hecho = false;
        ado::Bitacora::entreLecturas = [&](int lectura) {
            if (lectura != k.lectura || std::exchange(hecho, true)) return;
            k.entre(e, base, filas);
        };
        Connection c;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            ADD_FAILURE() << (c.Errors().Count() ? c.Errors()[0].Description.toStdString() : "?");
        }
        ado::Bitacora::entreLecturas = nullptr;
        ASSERT_TRUE(hecho);
        if (c.State() == adStateOpen) {
            EXPECT_EQ(c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64(), filas);
            c.Close();
        }
        e.Muere();
        AbreConTodo(base, filas);
    }
}

// Two programs of ours save without pause (small rows, their own checkpoint every thousand
// frames; large rows) while the sqlite3 shell checkpoints between this program's opens of the
// file, again and again: no open is refused, and the file stays whole. FONDERO_PRUEBA_CARRERA sets
// the number of opens (a few dozen by default).
TEST_F(Bitacora, AperturasJuntoADosProgramasQueGuardanYElShell) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    const int aperturas = qEnvironmentVariableIsSet("FONDERO_PRUEBA_CARRERA") ? qEnvironmentVariableIntValue("FONDERO_PRUEBA_CARRERA") : 40;
    const QString base = carpeta_.Archivo("carrera.sqlite");
    BaseConFilas(base, 1);
    std::array<QProcess, 2> escritores;
    for (size_t i = 0; i < escritores.size(); ++i) {
        QProcessEnvironment env;
        env.insert("FONDERO_PRUEBA_LARGO", i == 0 ? "10" : "3000");
        ArrancaHijo(escritores[i], "GuardaSinFin", base, env);
        QByteArray salida;
        while (!salida.contains("LISTO\n") && escritores[i].waitForReadyRead(60000)) salida += escritores[i].readAll();
        ASSERT_TRUE(salida.contains("LISTO\n")) << salida.toStdString();
    }
    QProcess shell;
    PreparaShell(shell);
    shell.start("sqlite3", {"-batch", base});
    ASSERT_TRUE(shell.waitForStarted());
    int rehusadas = 0;
    QString primera;
    for (int i = 0; i < aperturas; ++i) {
        shell.write(i % 4 == 3 ? "PRAGMA wal_checkpoint(TRUNCATE);\n" : "PRAGMA wal_checkpoint;\n");
        shell.waitForBytesWritten(0);
        shell.readAllStandardOutput();
        Connection c;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            if (rehusadas++ == 0) primera = c.Errors().Count() ? c.Errors()[0].Description : "?";
        }
    }
    for (QProcess& e : escritores) {
        e.kill();
        e.waitForFinished();
    }
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    std::printf("race: %d opens beside two programs saving and the shell's checkpoints, %d refused\n", aperturas, rehusadas);
    EXPECT_EQ(rehusadas, 0) << primera.toStdString();
    Connection c;
    ASSERT_NO_THROW(c.Open(TextoDe(base)));
    c.Close();
    EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
}

// A commit of ours writes the mark row, and right then, before anything of it is recorded, the
// sqlite3 shell copies the log whole and empties it (`wal_checkpoint(TRUNCATE)`) and changes a
// row, beginning a log of its own; the program saves twice more and is left as a kill leaves it
// (its folder copied). The shell's log is not the one the row was written in: the program's saves
// there name the state it continues, and the copy opens with every row and the shell's.
TEST_F(Bitacora, UnaConfirmacionSeguidaDelVaciadoDelShellNoTomaSuBitacora) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    // The row written by the commit that begins a log, or by the first commit into a log the
    // shell began.
    for (const bool enLogDelShell : {false, true}) {
        SCOPED_TRACE(enLogDelShell ? "the first commit into the shell's log" : "the commit that begins a log");
        const QString base = BaseEnCarpeta(enLogDelShell ? "vaciado-shell" : "vaciado-nuevo", 50);
        const QString carpeta = QFileInfo(base).absolutePath();
        Connection c;
        c.Open(TextoDe(base));
        if (enLogDelShell) {
            ASSERT_TRUE(Shell(base, {"UPDATE T SET C = 'antes' WHERE ID = 2"}, false));
        }
        bool hecho = false;
        ado::Bitacora::alConfirmar = [&] {
            if (std::exchange(hecho, true)) return;
            ASSERT_TRUE(Shell(base, {"PRAGMA wal_checkpoint(TRUNCATE)", "UPDATE T SET C = 'shell' WHERE ID = 1"}, false));
        };
        c.Execute("INSERT INTO T (C) VALUES ('a')");
        ado::Bitacora::alConfirmar = nullptr;
        ASSERT_TRUE(hecho);
        for (int i = 0; i < 2; ++i) c.Execute("INSERT INTO T (C) VALUES ('b')");
        ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-muerto"}), 0);
        c.Close();
        AbreConTodo(carpeta + "-muerto/base.sqlite", 53);
        EXPECT_EQ(SqliteDirecto(carpeta + "-muerto/base.sqlite", "SELECT C FROM T WHERE ID = 1"), "shell");
    }
}

// A copy of the file (the shell's `.backup`, or a plain copy) taken while a program has it open
// and idle; the sqlite3 shell with tsql.so changes a row in place and checkpoints, then changes it
// again (after making a table, or not); the program saves, or not, and is killed. The file with its
// log opens with every row; the copy put alone in its place, the log and shared memory left beside
// it, is refused and left byte for byte as it was: the log continues the state after the shell's
// first change, which the copy does not hold.
TEST_F(Bitacora, UnaCopiaDeAntesDelShellNoRecibeLaBitacoraDeDespues) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    struct Caso {
        const char* nombre;
        bool respaldo;  // the shell's .backup, else a plain copy
        bool tabla;     // the shell's second change makes a table first (the file's first page)
        int guarda;     // the program's saves after the shell
    };
    const Caso casos[] = {
        {".backup, the second change in place, a save", true, false, 2},
        {"a plain copy, the second change in place, a save", false, false, 2},
        {".backup, a table made before the second change, a save", true, true, 2},
        {".backup, a table made before the second change, no save", true, true, 0},
        {"a plain copy, the second change in place, no save", false, false, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString base = BaseEnCarpeta("antes" + QString::number(&k - casos), 50);
        const QString carpeta = QFileInfo(base).absolutePath(), copia = carpeta_.Archivo("copia" + QString::number(&k - casos));
        {
            Escritor e(base);
            ASSERT_TRUE(e.Escribe(0));
            if (k.respaldo) {
                ASSERT_TRUE(OrdenDelShell(base, ".backup " + copia));
            } else {
                ASSERT_TRUE(QFile::copy(base, copia));
            }
            ASSERT_TRUE(Shell(base, {"UPDATE T SET C = 'shell' WHERE ID = 1", "PRAGMA wal_checkpoint"}, true));
            QStringList segundo{"UPDATE T SET C = 'shell otra vez' WHERE ID = 1"};
            if (k.tabla) segundo.prepend("CREATE TABLE U (A int)");
            ASSERT_TRUE(Shell(base, segundo, true));
            ASSERT_TRUE(e.Escribe(k.guarda));
            e.Muere();
        }
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        ASSERT_EQ(QProcess::execute("cp", {"-a", carpeta, carpeta + "-propia"}), 0);
        AbreConTodo(carpeta + "-propia/base.sqlite", 50 + k.guarda);
        EXPECT_EQ(SqliteDirecto(carpeta + "-propia/base.sqlite", "SELECT C FROM T WHERE ID = 1"), "shell otra vez");
        ASSERT_TRUE(CopiaEncima(copia, base));
        RehusadaYLuegoComoQuedo(base, "50");
    }
}

// Whether a process other than this one holds a lock on `archivo` that a write lock over `largo`
// bytes at `desde` would meet (SQLite's shared lock on a database, its hold on the shared memory).
bool OtroLoTiene(const QString& archivo, off_t desde, off_t largo) {
    const int fd = open(QFile::encodeName(archivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = desde;
    fl.l_len = largo;
    const bool tiene = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    return tiene;
}

// A program with a second connection to its file (as a grid's search opens one, and closes it
// again) keeps SQLite's locks on the file and its shared memory: another process cannot take the
// file for its own, the sqlite3 shell's open and close leaves its log in place, and a row the
// program saves afterwards is in the file once both have ended.
TEST_F(Bitacora, UnaSegundaConexionNoSueltaLosBloqueosDelPrograma) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
    const QString base = carpeta_.Archivo("base.sqlite");
    BaseConFilas(base, 3);
    QProcess p;
    ArrancaHijo(p, "DosConexionesYGuarda", base);
    QByteArray salida;
    while (!salida.contains("LISTO\n") && p.waitForReadyRead(60000)) salida += p.readAll();
    ASSERT_TRUE(salida.contains("LISTO\n")) << salida.toStdString();
    // SQLite's shared-lock bytes of the file; the shared memory's byte that says a process uses it.
    EXPECT_TRUE(OtroLoTiene(base, 0x40000002, 510)) << "the program holds no lock on its file";
    EXPECT_TRUE(OtroLoTiene(base + "-shm", 128, 1)) << "the program holds no lock on its shared memory";
    ASSERT_TRUE(Shell(base, {"SELECT count(*) FROM T"}, false));
    EXPECT_TRUE(QFileInfo::exists(base + "-wal")) << "another program's close took the log for nobody's";
    p.write("\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    salida += p.readAll();
    EXPECT_TRUE(salida.contains("GUARDADA")) << salida.toStdString();
    // The last program to close left the file whole: a plain copy of it alone has every row.
    EXPECT_EQ(QFileInfo(base + "-wal").size(), 0);
    EXPECT_EQ(SqliteDirecto(base, "SELECT count(*) FROM T"), "5");
    EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
}

// Commits of 40 rows of 4000 characters until killed, printing the rows of T after each.
TEST(BitacoraHijo, DISABLED_EscribeSinFin) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection cn;
    cn.Open(TextoDe(archivo));
    const QString fila = "('" + QString(4000, 'f') + "')";
    QStringList filas;
    for (int i = 0; i < 40; ++i) filas << fila;
    const QString sql = "INSERT INTO T (C) VALUES " + filas.join(',');
    long long n = cn.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64();
    for (;;) {
        cn.Execute(sql);
        n += 40;
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}

// Opens the file, says so, and commits a row of FONDERO_PRUEBA_LARGO characters after another
// until killed.
TEST(BitacoraHijo, DISABLED_GuardaSinFin) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection cn;
    cn.Open(TextoDe(archivo));
    const QString sql = "INSERT INTO T (C) VALUES ('" + QString(std::max(1, qEnvironmentVariableIntValue("FONDERO_PRUEBA_LARGO")), 'r') + "')";
    std::printf("LISTO\n");
    std::fflush(stdout);
    for (;;) cn.Execute(sql);
}

// Opens the file as this program does, then commits a row that this program's record never hears
// of (as its first commit does when it is killed before the record is written), and waits.
TEST(BitacoraHijo, DISABLED_ConfirmaSinAnotarYEspera) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection cn;
    cn.Open(TextoDe(archivo));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    sqlite3_busy_timeout(db, 10000);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO T (C) VALUES ('sin anotar')", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::printf("LISTO\n");
    std::fflush(stdout);
    for (;;) pause();
}

TEST(BitacoraHijo, DISABLED_EscribeYEspera) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    const int filas = qEnvironmentVariableIntValue("FONDERO_PRUEBA_FILAS");
    const QString fila = "INSERT INTO T (C) VALUES ('" + QString(std::max(1, qEnvironmentVariableIntValue("FONDERO_PRUEBA_LARGO")), 'm') + "')";
    Connection cn;
    if (qEnvironmentVariableIsSet("FONDERO_PRUEBA_ESPERA")) cn.ConnectionTimeout = qEnvironmentVariableIntValue("FONDERO_PRUEBA_ESPERA");
    cn.Open(TextoDe(archivo));
    if (qEnvironmentVariableIsSet("FONDERO_PRUEBA_SEGUNDA")) {
        // A second connection opened and closed, as a grid's search does.
        Connection segunda;
        segunda.Open(TextoDe(archivo));
    }
    for (int i = 0; i < filas; ++i) cn.Execute(fila);
    std::printf("LISTO\n");
    std::fflush(stdout);
    for (;;) pause();
}

// Opens the file, saves a row, opens a second connection and closes it, opens a third and keeps
// it; says so, and once a line comes saves another row and ends as a program does.
TEST(BitacoraHijo, DISABLED_DosConexionesYGuarda) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection cn, busqueda, otra;
    cn.Open(TextoDe(archivo));
    cn.Execute("INSERT INTO T (C) VALUES ('antes')");
    busqueda.Open(TextoDe(archivo));
    busqueda.ExecuteRecordset("SELECT COUNT(*) FROM T");
    busqueda.Close();
    otra.Open(TextoDe(archivo));
    otra.ExecuteRecordset("SELECT COUNT(*) FROM T");
    std::printf("LISTO\n");
    std::fflush(stdout);
    char linea[8];
    if (!std::fgets(linea, sizeof linea, stdin)) return;
    cn.Execute("INSERT INTO T (C) VALUES ('despues')");
    std::printf("GUARDADA\n");
    std::fflush(stdout);
}

// Opens the file as this program does; for each line read ("N", "N t" or "N g") writes N rows,
// each its own commit (in a transaction with "t"; with "g", N commits of 40 rows of 4000
// characters), and says so; closes and ends at "c"; else waits to be killed. At "m" it is killed at
// its next record written before a commit, at "k" right after its next commit; at "p" its next
// record written says "ANOTADA" and holds the commit until a line comes.
TEST(BitacoraHijo, DISABLED_EscribeALaOrden) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection cn;
    cn.Open(TextoDe(archivo));
    QStringList grandes;
    for (int i = 0; i < 40; ++i) grandes << "('" + QString(4000, 'g') + "')";
    char linea[32];
    for (int orden = 1; std::fgets(linea, sizeof linea, stdin); ++orden) {
        if (linea[0] == 'c') {
            cn.Close();
            std::printf("CERRADA\n");
            std::fflush(stdout);
            return;
        }
        if (linea[0] == 'm' || linea[0] == 'k' || linea[0] == 'p') {
            auto& gancho = linea[0] == 'k' ? ado::Bitacora::alConfirmar : ado::Bitacora::alAnotar;
            if (linea[0] == 'p') {
                gancho = [] {
                    std::printf("ANOTADA\n");
                    std::fflush(stdout);
                    char espera[8];
                    (void)!std::fgets(espera, sizeof espera, stdin);
                };
            } else {
                gancho = [] { std::raise(SIGKILL); };
            }
            std::printf("HECHO %d\n", orden);
            std::fflush(stdout);
            continue;
        }
        const bool transaccion = std::strchr(linea, 't') != nullptr;
        const QString sql = std::strchr(linea, 'g') ? "INSERT INTO T (C) VALUES " + grandes.join(',')
                                                    : QString("INSERT INTO T (C) VALUES ('orden')");
        for (int i = 0, n = std::atoi(linea); i < n; ++i) {
            if (transaccion) cn.BeginTrans();
            cn.Execute(sql);
            if (transaccion) cn.CommitTrans();
        }
        std::printf("HECHO %d\n", orden);
        std::fflush(stdout);
    }
    for (;;) pause();
}

}  // namespace
