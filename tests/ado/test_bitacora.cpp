// A write-ahead log is applied only to the file it was written for: a program killed with
// commits in its log, then another file put under the name (another database, a backup, the
// same file written under another name), is refused at opening with the files to move aside
// named, and nothing is damaged; a file left as the killed program left it opens with its commits.
// The killed programs are this test program again, run as a child and killed with SIGKILL.
#include "Fixture.h"

#include "demo/BaseDemo.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Runs BitacoraHijo.DISABLED_EscribeYEspera on `archivo` with `filas` rows, and kills it once it
// has committed them (each row its own commit, so they are in the log, not yet in the file) and
// `mientras` has run.
bool EscribeYMuere(const QString& archivo, int filas, const std::function<void()>& mientras = [] {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kArchivo, archivo);
    env.insert("FONDERO_PRUEBA_FILAS", QString::number(filas));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=BitacoraHijo.DISABLED_EscribeYEspera", "--gtest_also_run_disabled_tests"});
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
    QString Filas(const QString& archivo) {
        Connection c;
        c.Open(TextoDe(archivo));
        return c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toString();
    }
    // Opening is refused naming the database, its log and its shared memory, and the file was
    // not touched; with those two moved aside it opens as it was put there.
    void RehusadaYLuegoComoQuedo(const QString& base, const QString& filas) {
        Connection c;
        long nativo = 0;
        try {
            c.Open(TextoDe(base));
        } catch (const AdoError&) {
            nativo = c.Errors().Count() ? c.Errors()[0].NativeError : -1;
        }
        ASSERT_EQ(nativo, 4060);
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

TEST_F(Bitacora, UnaBitacoraSoloSeAplicaAlArchivoParaElQueSeEscribio) {
    enum class Cambio { Ninguno, OtraMovida, OtraCopiada, CopiaDeSeguridadMovida, CopiaDeSeguridadCopiada };
    struct Caso {
        const char* nombre;
        Cambio cambio;
        const char* filas;  // what the file opened shows
        bool rehusada;
    };
    const Caso casos[] = {
        {"as the killed program left it", Cambio::Ninguno, "55", false},
        {"another database moved onto the name", Cambio::OtraMovida, "3", true},
        {"another database copied onto the name", Cambio::OtraCopiada, "3", true},
        {"its backup moved onto the name", Cambio::CopiaDeSeguridadMovida, "50", true},
        {"its backup copied onto the name", Cambio::CopiaDeSeguridadCopiada, "50", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString carpeta = carpeta_.Archivo(QString::number(int(k.cambio)));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite", otra = carpeta + "/otra.sqlite", copia = carpeta + "/copia.sqlite";
        BaseConFilas(base, 50);
        ASSERT_TRUE(QFile::copy(base, copia));
        BaseConFilas(otra, 3);
        ASSERT_TRUE(EscribeYMuere(base, 5));
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        switch (k.cambio) {
        case Cambio::Ninguno: break;
        case Cambio::OtraMovida: ASSERT_TRUE(Mueve(otra, base)); break;
        case Cambio::OtraCopiada: ASSERT_TRUE(CopiaEncima(otra, base)); break;
        case Cambio::CopiaDeSeguridadMovida: ASSERT_TRUE(Mueve(copia, base)); break;
        case Cambio::CopiaDeSeguridadCopiada: ASSERT_TRUE(CopiaEncima(copia, base)); break;
        }
        if (k.rehusada) {
            RehusadaYLuegoComoQuedo(base, k.filas);
        } else {
            EXPECT_EQ(Filas(base), k.filas);
            EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
        }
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
// the new name. When nothing was written under the new name, the log is the file's own and its
// commits are kept. (The first commit on a file at rest is copied into it at once, with its seal:
// the second stays in the log.)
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
            b.Open(TextoDe(nueva));
            if (escritaConOtroNombre) {
                for (int i = 0; i < 4; ++i) b.Execute("INSERT INTO T (C) VALUES ('b')");
            }
        }));
        EXPECT_EQ(b.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toString(),
                  escritaConOtroNombre ? "7" : "3");
        b.Close();
        ASSERT_TRUE(QFileInfo(base + "-wal").size() > 0);
        ASSERT_TRUE(Mueve(nueva, base));
        if (escritaConOtroNombre) {
            RehusadaYLuegoComoQuedo(base, "7");
        } else {
            EXPECT_EQ(Filas(base), "4");
            EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
        }
    }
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
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kArchivo, base);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BitacoraHijo.DISABLED_EscribeSinFin", "--gtest_also_run_disabled_tests"});
        // Killed after a different number of commits each round.
        const long long hasta = filas + 40 * (3 + ronda * 7 % 19);
        QByteArray salida;
        long long visto = 0;
        auto lee = [&] {
            salida += p.readAllStandardOutput();
            const qsizetype fin = salida.lastIndexOf('\n');
            const qsizetype inicio = salida.lastIndexOf('\n', fin - 1);
            if (fin > 0) visto = salida.mid(inicio + 1, fin - inicio - 1).toLongLong();
        };
        while (visto < hasta) {
            ASSERT_TRUE(p.waitForReadyRead(60000)) << salida.toStdString();
            lee();
        }
        // In odd rounds, killed while a checkpoint runs: as soon as the file's first page (which a
        // checkpoint copies before any other) shows a new change count, when that is seen within
        // the next thirty commits.
        auto cuenta = [&] {
            QFile f(base);
            return f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : QByteArray();
        };
        const QByteArray antes = cuenta();
        while (ronda % 2 == 1 && visto < hasta + 1200 && cuenta() == antes)
            if (p.waitForReadyRead(0)) lee();
        p.kill();
        p.waitForFinished();
        Connection c;
        ASSERT_NO_THROW(c.Open(TextoDe(base))) << (c.Errors().Count() ? c.Errors()[0].Description.toStdString() : "");
        filas = c.ExecuteRecordset("SELECT COUNT(*) FROM T")->Fields()[0].Value().toInt64();
        EXPECT_GE(filas, visto);
    }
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

TEST(BitacoraHijo, DISABLED_EscribeYEspera) {
    const QString archivo = QString::fromLocal8Bit(qgetenv(kArchivo));
    if (archivo.isEmpty()) GTEST_SKIP();
    const int filas = qEnvironmentVariableIntValue("FONDERO_PRUEBA_FILAS");
    Connection cn;
    cn.Open(TextoDe(archivo));
    for (int i = 0; i < filas; ++i) cn.Execute("INSERT INTO T (C) VALUES ('m')");
    std::printf("LISTO\n");
    std::fflush(stdout);
    for (;;) pause();
}

}  // namespace
