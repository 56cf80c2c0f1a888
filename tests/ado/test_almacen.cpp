// Faults of the database file itself, on real files: each is said as what it is, names the file,
// and loses nothing already saved. Cases that need another process (a file-size limit, a user
// without write rights) run this test program again as a child.
#include "Fixture.h"
#include "platform/ado/sqlite/CuentaDeBloques.h"
#include "platform/ado/sqlite/MotorSqliteInterno.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace ado;

namespace {

const char* const kVariable = "FONDERO_PRUEBA_ALMACEN";

// Runs one of the DISABLED_ child tests below in a new process; `comoOtro` runs it as an
// unprivileged user when this one is root (root ignores folder permissions).
int Hijo(const char* prueba, const QString& archivo, bool comoOtro = false) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kVariable, archivo);
    p.setProcessEnvironment(env);
    QStringList args{QString("--gtest_filter=AlmacenHijo.DISABLED_%1").arg(prueba), "--gtest_also_run_disabled_tests"};
    QString programa = QCoreApplication::applicationFilePath();
    if (comoOtro && geteuid() == 0) {
        args.prepend(programa);
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + args;
        programa = "setpriv";
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return -1;
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAll().toStdString();
    return p.exitCode();
}

QString ArchivoDelHijo() { return QString::fromLocal8Bit(qgetenv(kVariable)); }

long Nativo(Connection& c, const std::function<void()>& f) {
    try {
        f();
    } catch (const AdoError&) {
        return c.Errors().Count() ? c.Errors()[0].NativeError : -1;
    }
    return 0;
}

using Almacen = BaseSqlite;

TEST_F(Almacen, UnaPaginaDanadaSeDiceYLoDemasSeLee) {
    cn.Execute("CREATE TABLE USUARIOS (ID int PRIMARY KEY, NOMBRE varchar(250) NULL)\n"
               "CREATE TABLE CAJAS (ID int PRIMARY KEY, NOMBRE varchar(20) NULL)");
    cn.BeginTrans();
    for (int i = 0; i < 300; ++i)
        cn.Execute(QString("INSERT INTO USUARIOS VALUES (%1, '%2')").arg(i).arg(QString(200, QChar('a' + i % 26))));
    cn.Execute("INSERT INTO CAJAS VALUES (1, 'Principal')");
    cn.CommitTrans();
    // The last pages hold the rows of USUARIOS; CAJAS, made with it, keeps its one row in its root.
    const int paginas = SqliteDirecto(archivo_, "PRAGMA page_count").toInt();
    const int raizCajas = Columna("SELECT rootpage FROM sqlite_master WHERE name = 'CAJAS'").join("").toInt();
    ASSERT_GT(paginas - 6, raizCajas + 1);
    cn.Close();
    QFile f(archivo_);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (int pagina = paginas - 6; pagina < paginas - 1; ++pagina) {
        f.seek(qint64(pagina - 1) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    f.close();
    cn.Open(Texto());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Nativo(cn, [&] { Columna("SELECT NOMBRE FROM USUARIOS ORDER BY ID"); }), 824);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_NE(cn.Errors()[0].Number, E_FAIL_PROVEEDOR);  // not a lost connection
    EXPECT_TRUE(cn.Errors()[0].Description.contains(archivo_)) << cn.Errors()[0].Description.toStdString();
    EXPECT_EQ(Columna("SELECT NOMBRE FROM CAJAS").join(""), "Principal");
}

// Each fault of the file by its kind: an input/output error is not a damaged page.
TEST(ErroresDelArchivo, CadaFalloConSuNumero) {
    struct Caso { int ext; int sistema; long nativo; };
    const Caso casos[] = {
        {SQLITE_IOERR_READ, EIO, 823},     {SQLITE_IOERR_WRITE, EIO, 823},     {SQLITE_IOERR_SHORT_READ, 0, 823},
        {SQLITE_IOERR_FSYNC, 0, 823},      {SQLITE_CORRUPT, 0, 824},           {SQLITE_CORRUPT_INDEX, 0, 824},
        {SQLITE_IOERR_WRITE, ENOSPC, 1105}, {SQLITE_FULL, 0, 1105},             {SQLITE_READONLY, 0, 3906},
        {SQLITE_NOTADB, 0, 5172},
        // The system's error left by an earlier full disk is not what a read-only file says.
        {SQLITE_READONLY, ENOSPC, 3906},    {SQLITE_PERM, EDQUOT, 3906},       {SQLITE_CORRUPT, ENOSPC, 824},
    };
    for (const Caso& c : casos) {
        const Error e = ErrorDeAlmacen(c.ext, c.sistema, "/datos/caja.sqlite");
        EXPECT_EQ(e.NativeError, c.nativo) << c.ext << " " << c.sistema;
        EXPECT_TRUE(e.Description.contains("/datos/caja.sqlite")) << e.Description.toStdString();
    }
    EXPECT_TRUE(ErrorDeAlmacen(SQLITE_IOERR_READ, EIO, "f").Description.contains(QString::fromLocal8Bit(std::strerror(EIO))));
}

TEST_F(Almacen, UnArchivoVacioNoEsUnaBase) {
    cn.Close();
    QFile f(archivo_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    EXPECT_EQ(Nativo(cn, [&] { cn.Open(Texto()); }), 4060);
    EXPECT_EQ(QFileInfo(archivo_).size(), 0);
}

TEST_F(Almacen, UnCandadoAlAbrirSeEsperaHastaElTiempoDeConexion) {
    cn.Execute("CREATE TABLE T (A int NULL)");
    cn.Close();
    // Another program that is starting or ending holds the whole file for a moment.
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; INSERT INTO T VALUES (1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread suelta([otro] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
    });
    Connection c;
    EXPECT_NO_THROW(c.Open(Texto()));
    suelta.join();
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM T", &c).join(""), "1");
}

TEST_F(Almacen, UnDiscoLlenoSeDiceYNoPierdeLoGuardado) {
    cn.Execute("CREATE TABLE T (ID int PRIMARY KEY, DATO varchar(max) NULL)\nINSERT INTO T VALUES (1, 'guardado')");
    cn.Close();
    EXPECT_EQ(Hijo("ConLimiteDeArchivo", archivo_), 0);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT DATO FROM T ORDER BY ID").join(","), "guardado");
    EXPECT_EQ(SqliteDirecto(archivo_, "PRAGMA integrity_check"), "ok");
}

// A disk that fills when the log's checkpoint must grow the file (the log holds a thousand pages
// the file does not have room for): said as a full disk, and nothing committed is lost. The disk
// is a small file system mounted for the test (root only).
TEST_F(Almacen, UnDiscoLlenoEnElPuntoDeControlSeDiceComoDiscoLleno) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const QString punto = carpeta_.Archivo("disco");
    ASSERT_TRUE(QDir().mkpath(punto));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=6m", "tmpfs", punto}) != 0) GTEST_SKIP() << "no mount here";
    struct Desmonta {
        QString punto;
        ~Desmonta() { QProcess::execute("umount", {"-l", punto}); }
    } desmonta{punto};
    const QString archivo = punto + "/lleno.sqlite";
    ASSERT_TRUE(CreaBaseVacia(archivo));
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    c.Execute("CREATE TABLE T (ID int PRIMARY KEY, DATO varchar(max) NULL)");
    // Rows of about a page each, each its own commit, until the disk is full.
    const QString fila = QString(3000, 'x');
    long nativo = 0;
    int guardadas = 0;
    for (int i = 1; i < 4000 && nativo == 0; ++i) {
        nativo = Nativo(c, [&] { c.Execute(QString("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(fila)); });
        if (nativo == 0) guardadas = i;
    }
    ASSERT_GT(c.Errors().Count(), 0);
    EXPECT_EQ(nativo, 1105) << c.Errors()[0].Description.toStdString();
    EXPECT_GT(QFileInfo(archivo).size(), 1 << 20);  // the log's checkpoints grew the file
    c.Close();
    Connection otra;
    otra.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM T", &otra).join(""), QString::number(guardadas));
}

TEST(AlmacenHijo, DISABLED_ConLimiteDeArchivo) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    // The file system refuses to let this process's files grow beyond a little more than now.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(QFileInfo(archivo).size() + 64 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    const QString grande = QString(100000, 'x');
    long nativo = 0;
    c.BeginTrans();
    for (int i = 2; i < 200 && nativo == 0; ++i)
        nativo = Nativo(c, [&] { c.Execute(QString("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(grande)); });
    EXPECT_EQ(nativo, 1105);
    EXPECT_TRUE(c.Errors()[0].Description.contains(archivo)) << c.Errors()[0].Description.toStdString();
    c.RollbackTrans();
}

// An INSERT into a table with an IDENTITY on a full disk says the disk is full, as a COMMIT does:
// on its own, inside a transaction, and inside one that must make the marks file again first.
TEST_F(Almacen, UnDiscoLlenoSeDiceAlInsertarEnUnaIdentity) {
    // "sin sitio": not even the marks file's few bytes can be written.
    for (const char* como : {"sola", "en tran", "sola, marcas borradas", "en tran, marcas borradas", "sola, sin sitio",
                             "en tran, sin sitio"}) {
        SCOPED_TRACE(como);
        const QString archivo = carpeta_.Archivo(QString("lleno %1.sqlite").arg(como));
        ASSERT_TRUE(CreaBaseVacia(archivo));
        {
            Connection c;
            c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
            c.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, DATO varchar(max) NULL)\n"
                      "BEGIN TRAN INSERT INTO T (DATO) VALUES ('guardado') COMMIT TRAN");
        }
        if (QByteArray(como) != "sola" && QByteArray(como) != "en tran") {
            ASSERT_TRUE(QFile::remove(archivo + "-identidad"));
        }
        qputenv("FONDERO_PRUEBA_COMO", como);
        EXPECT_EQ(Hijo("IdentityConLimiteDeArchivo", archivo), 0);
        Connection c;
        c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
        EXPECT_EQ(Columna("SELECT DATO FROM T ORDER BY ID", &c).join(","), "guardado");
        c.Execute("INSERT INTO T (DATO) VALUES ('luego')");
        EXPECT_EQ(Columna("SELECT COUNT(*) FROM T", &c).join(","), "2");
    }
    qunsetenv("FONDERO_PRUEBA_COMO");
}

TEST(AlmacenHijo, DISABLED_IdentityConLimiteDeArchivo) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    const QByteArray como = qgetenv("FONDERO_PRUEBA_COMO");
    const bool enTran = como.startsWith("en tran");
    std::signal(SIGXFSZ, SIG_IGN);
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    rlimit r{};
    r.rlim_cur = r.rlim_max = como.endsWith("sin sitio") ? 100 : rlim_t(QFileInfo(archivo).size() + 64 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    const QString grande = QString(100000, 'x');
    long nativo = 0;
    if (enTran) c.BeginTrans();
    for (int i = 0; i < 200 && nativo == 0; ++i)
        nativo = Nativo(c, [&] { c.Execute(QString("INSERT INTO T (DATO) VALUES ('%1')").arg(grande)); });
    if (nativo == 0 && enTran) nativo = Nativo(c, [&] { c.CommitTrans(); });
    ASSERT_GT(c.Errors().Count(), 0);
    EXPECT_EQ(nativo, 1105) << c.Errors()[0].Description.toStdString();
    EXPECT_TRUE(c.Errors()[0].Description.contains(archivo)) << c.Errors()[0].Description.toStdString();
    if (enTran) c.RollbackTrans();
}

TEST_F(Almacen, UnLimiteJustoAlComienzoDeUnaEscrituraSeDiceComoDiscoLleno) {
    cn.Execute("CREATE TABLE T (ID int PRIMARY KEY, DATO varchar(max) NULL)\nINSERT INTO T VALUES (1, 'guardado')");
    cn.Close();
    EXPECT_EQ(Hijo("ConLimiteAlComienzoDeUnMarco", archivo_), 0);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT DATO FROM T ORDER BY ID").join(","), "guardado");
}

// A write that starts at the limit fails whole with EFBIG (one that crosses it is cut short,
// which SQLite itself calls a full disk): the number must be the failing write's own.
TEST(AlmacenHijo, DISABLED_ConLimiteAlComienzoDeUnMarco) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    std::signal(SIGXFSZ, SIG_IGN);
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    const qint64 pagina = SqliteDirecto(archivo, "PRAGMA page_size").toInt();
    ASSERT_GT(pagina, 0);
    // The write-ahead log is a 32-byte header and frames of a 24-byte header and a page: the
    // limit falls where a frame begins, beyond the database file itself.
    const qint64 marco = 24 + pagina;
    const qint64 marcos = (QFileInfo(archivo).size() + 64 * 1024) / marco + 1;
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(32 + marcos * marco);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    const QString grande = QString(100000, 'x');
    long nativo = 0;
    c.BeginTrans();
    // Few enough rows to stay in the page cache: the log is written when the transaction commits.
    for (int i = 2; i < 8 && nativo == 0; ++i)
        nativo = Nativo(c, [&] { c.Execute(QString("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(grande)); });
    EXPECT_EQ(nativo, 0);
    nativo = Nativo(c, [&] { c.CommitTrans(); });
    EXPECT_EQ(nativo, 1105);
    ASSERT_GT(c.Errors().Count(), 0);
    EXPECT_TRUE(c.Errors()[0].Description.contains("size limit")) << c.Errors()[0].Description.toStdString();
}

// One database file under two names: each name would keep its own write-ahead log, and writers
// through two names damage it. A file with a second name (a hard link) is not opened, by either
// name; a name that no longer names the open file (moved, or another file put in its place)
// writes nothing.
TEST_F(Almacen, UnaBaseConDosNombresNoSeAbreNiSeEscribe) {
    cn.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "INSERT INTO T (C) VALUES ('a')");
    const QString otra = carpeta_.Archivo("otra");
    ASSERT_TRUE(QDir().mkpath(otra));
    const QString enlace = otra + "/enlace.sqlite";
    ASSERT_EQ(link(QFile::encodeName(archivo_).constData(), QFile::encodeName(enlace).constData()), 0);
    for (const QString& nombre : {enlace, archivo_}) {
        SCOPED_TRACE(nombre.toStdString());
        [&] {
            Connection c;
            EXPECT_EQ(Nativo(c, [&] { c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + nombre + ";"); }), 4060);
            ASSERT_GT(c.Errors().Count(), 0);
            EXPECT_TRUE(c.Errors()[0].Description.contains(nombre)) << c.Errors()[0].Description.toStdString();
            EXPECT_TRUE(c.Errors()[0].Description.contains("hard links")) << c.Errors()[0].Description.toStdString();
        }();
    }
    EXPECT_FALSE(QFileInfo::exists(enlace + "-wal"));
    ASSERT_TRUE(QFile::remove(enlace));

    enum class Cambio { Movida, Reemplazada };
    struct Caso {
        Cambio cambio;
        const char* escritura;
    };
    const Caso casos[] = {
        {Cambio::Movida, "INSERT INTO T (C) VALUES ('b')"},
        {Cambio::Movida, "BEGIN TRAN INSERT INTO T (C) VALUES ('b') COMMIT TRAN"},
        {Cambio::Movida, "UPDATE T SET C = 'b'"},
        {Cambio::Reemplazada, "INSERT INTO T (C) VALUES ('b')"},
        {Cambio::Reemplazada, "BEGIN TRAN INSERT INTO T (C) VALUES ('b') COMMIT TRAN"},
    };
    int n = 0;
    auto prueba = [&](const Caso& k) {
        const QString carpeta = carpeta_.Archivo(QString("caso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString base = carpeta + "/base.sqlite", movida = carpeta + "/movida.sqlite";
        ASSERT_TRUE(CreaBaseVacia(base));
        Connection c;
        c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + base + ";");
        c.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
                  "INSERT INTO T (C) VALUES ('a')");
        ASSERT_EQ(std::rename(QFile::encodeName(base).constData(), QFile::encodeName(movida).constData()), 0);
        if (k.cambio == Cambio::Reemplazada) {
            ASSERT_TRUE(CreaBaseVacia(base));
        }
        EXPECT_EQ(Nativo(c, [&] { c.Execute(k.escritura); }), 823);
        ASSERT_GT(c.Errors().Count(), 0);
        EXPECT_TRUE(c.Errors()[0].Description.contains(base)) << c.Errors()[0].Description.toStdString();
        EXPECT_EQ(c.Errors()[0].Description.contains("renamed, moved or replaced"), true)
            << c.Errors()[0].Description.toStdString();
        c.Close();
        if (k.cambio == Cambio::Movida) {
            // Put back beside the log it was written with: it holds what was committed, no more.
            ASSERT_EQ(std::rename(QFile::encodeName(movida).constData(), QFile::encodeName(base).constData()), 0);
            EXPECT_EQ(SqliteDirecto(base, "SELECT group_concat(C) FROM T"), "a");
            EXPECT_EQ(SqliteDirecto(base, "PRAGMA integrity_check"), "ok");
        }
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.escritura);
        prueba(k);
    }
}

// A recordset's row written through a name that was moved: 823 and nothing lands in the moved
// file. Put back, the file takes writes again and the next error is its own, not the move's.
TEST_F(Almacen, UnRegistroNoEscribeEnUnArchivoMovidoYDevueltoSigue) {
    cn.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL CONSTRAINT UQ_T UNIQUE)\n"
               "INSERT INTO T (C) VALUES ('a')");
    Recordset rs;
    rs.Open("SELECT ID, C FROM T", cn, adOpenDynamic, adLockOptimistic);
    const QString movida = carpeta_.Archivo("movida.sqlite");
    ASSERT_EQ(std::rename(QFile::encodeName(archivo_).constData(), QFile::encodeName(movida).constData()), 0);
    rs["C"].SetValue(Variant("b"));
    EXPECT_EQ(Nativo(cn, [&] { rs.Update(); }), 823);
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_TRUE(cn.Errors()[0].Description.contains("renamed, moved or replaced")) << cn.Errors()[0].Description.toStdString();
    rs.CancelUpdate();
    ASSERT_EQ(std::rename(QFile::encodeName(movida).constData(), QFile::encodeName(archivo_).constData()), 0);
    EXPECT_EQ(Nativo(cn, [&] { cn.Execute("INSERT INTO T (C) VALUES ('a')"); }), 2627);
    EXPECT_EQ(Columna("SELECT C FROM T").join(","), "a");
    rs["C"].SetValue(Variant("c"));
    EXPECT_EQ(Nativo(cn, [&] { rs.Update(); }), 0);
    rs.Close();
    cn.Close();
    EXPECT_EQ(SqliteDirecto(archivo_, "SELECT group_concat(C) FROM T"), "c");
}

// What a child that inserts inside a transaction did before it was killed: the greatest
// IDENTITY value it read, or the error its insert gave; and whether its marks file was open for
// writes that reach the disk before they return.
struct Hecho {
    long long valor = 0;
    QString error;
    bool sincronizado = false;
};

// Some open descriptor of process `pid` on `archivo` writes with sync.
bool EscribeConSync(qint64 pid, const QString& archivo) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() != archivo) continue;
        QFile info(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& l : info.readAll().split('\n'))
            if (l.startsWith("flags:") && (l.mid(6).trimmed().toUInt(nullptr, 8) & O_DSYNC)) return true;
    }
    return false;
}

// Runs AlmacenHijo.DISABLED_InsertaYEspera on `archivo` (as an unprivileged account with
// `comoOtro`), reads the line it prints and kills it (SIGKILL).
Hecho InsertaYMuere(const QString& archivo, const char* como, const char* tabla, bool comoOtro, const QString& marcas) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kVariable, archivo);
    env.insert("FONDERO_PRUEBA_COMO", como);
    env.insert("FONDERO_PRUEBA_TABLA", tabla);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{"--gtest_filter=AlmacenHijo.DISABLED_InsertaYEspera", "--gtest_also_run_disabled_tests"};
    QString programa = QCoreApplication::applicationFilePath();
    if (comoOtro) {
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", programa} + args;
        programa = "setpriv";
    }
    p.start(programa, args);
    Hecho h;
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "the child did not start";
        return h;
    }
    QByteArray salida;
    qsizetype linea = -1;
    auto fin = [&] {
        for (const char* clave : {"VALOR ", "ERROR "})
            if ((linea = salida.indexOf(clave)) >= 0 && salida.indexOf('\n', linea) >= 0) return true;
        return false;
    };
    while (!fin()) {
        if (!p.waitForReadyRead(60000)) {
            ADD_FAILURE() << salida.toStdString();
            p.kill();
            p.waitForFinished();
            return h;
        }
        salida += p.readAll();
    }
    h.sincronizado = EscribeConSync(p.processId(), marcas);
    p.kill();
    p.waitForFinished();
    const QByteArray texto = salida.mid(linea + 6, salida.indexOf('\n', linea) - linea - 6).trimmed();
    if (salida.mid(linea, 6) == "VALOR ") {
        h.valor = texto.toLongLong();
    } else {
        h.error = QString::fromUtf8(texto);
    }
    return h;
}

// A program killed between its INSERT (a statement, or a recordset's new row) and its COMMIT:
// the IDENTITY values it read are never handed out again, whether the next insert commits on
// its own or inside a transaction, after another's failed insert, into a table that had no row
// yet, and whatever befalls the marks file; where the file cannot keep them, an insert fails
// naming it. Each case has its own database, held open by this program as another would be.
TEST_F(Almacen, UnValorIdentityLeidoPorUnProgramaMuertoNoSeEntregaOtraVez) {
    enum class Espera { Mayor, FallaElSiguiente, FallaElHijo, Desborda };
    // What a step may touch: the marks file, the path the child opens, this program's connection.
    struct Entorno {
        QString marcas, abre;
        Connection& p;
    };
    using Paso = std::function<void(Entorno&)>;
    struct Caso {
        const char* nombre;
        const char* hijo;       // "sentencia" or "registro"
        const char* tabla;
        bool comoOtro;          // the child runs as another system account
        bool marcasAntes;       // this program inserts inside a transaction before the child
        Paso antes, tras;       // before the child; after the kill
        const char* siguiente;
        Espera espera;
    };
    const Paso nada = [](Entorno&) {};
    const Paso borra = [](Entorno& e) { ASSERT_TRUE(QFile::remove(e.marcas)); };
    // Removed, and the next writer is a program started after that (it never saw the file).
    const auto reabre = [](Entorno& e) {
        e.p.Close();
        e.p.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + e.abre + ";");
    };
    const Paso borraYAbre = [reabre](Entorno& e) {
        ASSERT_TRUE(QFile::remove(e.marcas));
        reabre(e);
    };
    const char* sola = "INSERT INTO T_ID (C) VALUES ('sola')";
    // An older copy of the marks file, taken before the child (with this program closed, so no
    // block of its own in it covers the child's values), put back after the child's kill.
    const Paso copia = [](Entorno& e) {
        e.p.Close();
        ASSERT_TRUE(QFile::copy(e.marcas, e.marcas + "-copia"));
        e.p.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + e.abre + ";");
    };
    const Paso repone = [reabre](Entorno& e) {  // a backup restored, read by a program started after
        ASSERT_TRUE(QFile::remove(e.marcas));
        ASSERT_TRUE(QFile::copy(e.marcas + "-copia", e.marcas));
        reabre(e);
    };
    const Paso encima = [](Entorno& e) {  // copied over in place while this program runs
        QFile vieja(e.marcas + "-copia"), f(e.marcas);
        ASSERT_TRUE(vieja.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(vieja.readAll()), vieja.size());
    };
    const Caso casos[] = {
        {"sola", "sentencia", "T_ID", false, true, nada, nada, sola, Espera::Mayor},
        {"en tran", "sentencia", "T_ID", false, true, nada, nada,
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::Mayor},
        {"registro", "registro", "T_ID", false, true, nada, nada, "INSERT INTO T_ID (C) VALUES ('tras rs')", Espera::Mayor},
        {"tras una fallida", "sentencia", "T_ID", false, true, nada,
         [](Entorno& e) { EXPECT_EQ(Nativo(e.p, [&] { e.p.Execute("INSERT INTO T_ID (C) VALUES ('antes')"); }), 2627); },
         sola, Espera::Mayor},
        {"tabla sin filas", "sentencia", "T_NUEVA", false, false, nada, nada, "INSERT INTO T_NUEVA (C) VALUES ('primera')",
         Espera::Mayor},
        {"por un enlace", "sentencia", "T_ID", false, true,
         [](Entorno& e) {
             const QString enlace = QFileInfo(e.abre).absolutePath() + "/enlace.sqlite";
             ASSERT_TRUE(QFile::link(e.abre, enlace));
             e.abre = enlace;
         },
         nada, sola, Espera::Mayor},
        {"borrado antes del hijo", "sentencia", "T_ID", false, true, borra, nada, sola, Espera::Mayor},
        {"borrado tras el hijo", "sentencia", "T_ID", false, true, nada, borra, sola, Espera::Mayor},
        {"borrado, abre otro", "sentencia", "T_ID", false, true, nada, borraYAbre, sola, Espera::Mayor},
        {"borrado, abre otro, en tran", "sentencia", "T_ID", false, true, nada, borraYAbre,
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::Mayor},
        // Made again by the child's transaction, which is killed, then removed again.
        {"borrado antes y tras el hijo", "sentencia", "T_ID", false, true, borra, borraYAbre, sola, Espera::Mayor},
        {"borrado antes y tras el hijo, en tran", "registro", "T_ID", false, true, borra, borraYAbre,
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::Mayor},
        {"borrado, abre otro, tabla sin filas", "sentencia", "T_NUEVA", false, true, nada, borraYAbre,
         "INSERT INTO T_NUEVA (C) VALUES ('primera')", Espera::Mayor},
        // A sound marks file of another database, read by a program started after it was put there:
        // its generation is not the one this database records.
        {"el de otra base", "sentencia", "T_ID", false, true, nada,
         [](Entorno& e) {
             const QString otra = QFileInfo(e.abre).absolutePath() + "/otra.sqlite";
             ASSERT_TRUE(CreaBaseVacia(otra));
             {
                 Connection c;
                 c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + otra + ";");
                 c.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
                           "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('otra') COMMIT TRAN");
             }
             ASSERT_TRUE(QFile::remove(e.marcas));
             ASSERT_TRUE(QFile::copy(otra + "-identidad", e.marcas));
             e.p.Close();
             e.p.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + e.abre + ";");
         },
         sola, Espera::Mayor},
        {"copia vieja repuesta", "sentencia", "T_ID", false, true, copia, repone, sola, Espera::Mayor},
        {"copia vieja repuesta, en tran", "registro", "T_ID", false, true, copia, repone,
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::Mayor},
        {"copia vieja encima", "sentencia", "T_ID", false, true, copia, encima, sola, Espera::Mayor},
        {"copia vieja encima, en tran", "sentencia", "T_ID", false, true, copia, encima,
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::Mayor},
        {"basura", "sentencia", "T_ID", false, true, nada,
         [](Entorno& e) {
             QFile f(e.marcas);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(f.size(), '\xa7'));
         },
         sola, Espera::FallaElSiguiente},
        {"cortado", "sentencia", "T_ID", false, true, nada,
         [](Entorno& e) { ASSERT_TRUE(QFile::resize(e.marcas, QFileInfo(e.marcas).size() / 2)); },
         "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN", Espera::FallaElSiguiente},
        {"cortado entero", "sentencia", "T_ID", false, true, nada, [](Entorno& e) { ASSERT_TRUE(QFile::resize(e.marcas, 0)); },
         sola, Espera::FallaElSiguiente},
        // Another account that may write the database may write its marks (made with its rights).
        // The child's block would end past bigint: it ends at the top, which no value passes (an
        // int IDENTITY stops at its own end first).
        {"al tope", "sentencia", "T_ID", false, true,
         [](Entorno& e) {
             SqliteDirecto(e.abre, "UPDATE sqlite_sequence SET seq = 9223372036854775797 WHERE name = 'T_ID'");
         },
         nada, sola, Espera::Desborda},
        {"otra cuenta", "sentencia", "T_ID", true, true, nada, nada, sola, Espera::Mayor},
        {"de solo lectura", "sentencia", "T_ID", true, true,
         [](Entorno& e) {
             ASSERT_EQ(chown(QFile::encodeName(e.marcas).constData(), 0, 0), 0);
             ASSERT_EQ(chmod(QFile::encodeName(e.marcas).constData(), 0444), 0);
         },
         nada, "", Espera::FallaElHijo},
        {"carpeta de solo lectura", "sentencia", "T_ID", true, false, nada, nada, "", Espera::FallaElHijo},
        // The count of blocks beside it cannot be written: no block is taken without it.
        {"cuenta de solo lectura", "sentencia", "T_ID", true, true,
         [](Entorno& e) {
             const QByteArray cuenta = QFile::encodeName(e.abre + "-bloques");
             ASSERT_EQ(chown(cuenta.constData(), 0, 0), 0);
             ASSERT_EQ(chmod(cuenta.constData(), 0444), 0);
         },
         nada, "", Espera::FallaElHijo},
    };
    auto prueba = [&](const Caso& c) {
        const QString carpeta = carpeta_.Archivo(c.nombre);
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString archivo = carpeta + "/base.sqlite";
        ASSERT_TRUE(CreaBaseVacia(archivo));
        if (c.comoOtro) {
            // The other account owns the database (and its folder, unless the folder is the
            // case); this program, root, works on it too.
            ASSERT_EQ(chmod(QFile::encodeName(carpeta_.Ruta()).constData(), 0711), 0);
            if (c.marcasAntes) {
                ASSERT_EQ(chown(QFile::encodeName(carpeta).constData(), 65534, 65534), 0);
            }
            ASSERT_EQ(chown(QFile::encodeName(archivo).constData(), 65534, 65534), 0);
        }
        Connection p;
        p.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
        p.Execute("CREATE TABLE T_ID (ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL CONSTRAINT UQ_T_ID UNIQUE)\n"
                  "CREATE TABLE T_NUEVA (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
                  "INSERT INTO T_ID (C) VALUES ('antes')");
        if (c.marcasAntes) p.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('padre') COMMIT TRAN");
        Entorno e{archivo + "-identidad", archivo, p};
        c.antes(e);
        const Hecho h = InsertaYMuere(e.abre, c.hijo, c.tabla, c.comoOtro, e.marcas);
        if (c.espera == Espera::FallaElHijo) {
            EXPECT_TRUE(h.error.contains(e.marcas)) << h.error.toStdString();
            return;
        }
        ASSERT_GT(h.valor, 1) << h.error.toStdString();
        EXPECT_TRUE(h.sincronizado);
        c.tras(e);
        const QString tabla = QString::fromLatin1(c.tabla);
        if (c.espera == Espera::Desborda) {
            EXPECT_EQ(Nativo(p, [&] { p.Execute(c.siguiente); }), 8115);
            EXPECT_LT(Columna("SELECT MAX(ID) FROM " + tabla, &p).join("").toLongLong(), h.valor);
            return;
        }
        if (c.espera == Espera::FallaElSiguiente) {
            EXPECT_NE(Nativo(p, [&] { p.Execute(c.siguiente); }), 0);
            ASSERT_GT(p.Errors().Count(), 0);
            EXPECT_TRUE(p.Errors()[0].Description.contains(e.marcas)) << p.Errors()[0].Description.toStdString();
            return;
        }
        const auto sinError = [&](const QString& sql) {
            EXPECT_EQ(Nativo(p, [&] { p.Execute(sql); }), 0)
                << sql.toStdString() << ": " << (p.Errors().Count() ? p.Errors()[0].Description.toStdString() : "");
        };
        sinError(c.siguiente);
        EXPECT_GT(Columna("SELECT MAX(ID) FROM " + tabla, &p).join("").toLongLong(), h.valor);
        sinError("INSERT INTO " + tabla + " (C) VALUES ('luego')");  // inserts go on
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.comoOtro && geteuid() != 0) continue;  // another account is simulated from root
        prueba(c);
    }
}

// A storm of programs killed inside their transactions, every third with the marks file removed
// before it (so remade by its own transaction) and again after it: no value a killed program read
// is handed out again, by a program started after it or by one that was already running.
TEST_F(Almacen, UnaTormentaDeMuertesYBorradosNoRepiteValores) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('antes') COMMIT TRAN");
    const QString marcas = archivo_ + "-identidad";
    long long leido = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const bool borra = i % 3 == 0;
        if (borra) {
            ASSERT_TRUE(QFile::remove(marcas));
        }
        const Hecho h = InsertaYMuere(archivo_, i % 2 ? "registro" : "sentencia", "T_ID", false, marcas);
        ASSERT_GT(h.valor, leido) << h.error.toStdString();
        leido = h.valor;
        if (borra) {
            ASSERT_TRUE(QFile::remove(marcas));
        }
        // After a removal, a program started after it; else the running one or a new one in turn.
        Connection otra;
        Connection& c = borra || i % 2 ? otra : cn;
        if (&c == &otra) otra.Open(Texto());
        c.Execute(i % 4 < 2 ? "INSERT INTO T_ID (C) VALUES ('sola')"
                            : "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN");
        const long long dado = Columna("SELECT MAX(ID) FROM T_ID", &c).join("").toLongLong();
        EXPECT_GT(dado, leido);
        leido = std::max(leido, dado);
    }
}

// Two programs killed in turn inside their transactions, then the marks file removed: the second
// raised the counter past the first one's block before it handed out a value, and that raise
// stands although the second's transaction died too, so the next program hands out neither's
// values, on its own or inside a transaction.
TEST_F(Almacen, DosMuertesSeguidasYLasMarcasBorradasNoRepitenValores) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('antes') COMMIT TRAN");
    cn.Close();
    const QString marcas = archivo_ + "-identidad";
    for (const char* siguiente : {"INSERT INTO T_ID (C) VALUES ('sola')",
                                  "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN"}) {
        SCOPED_TRACE(siguiente);
        const Hecho a = InsertaYMuere(archivo_, "sentencia", "T_ID", false, marcas);
        const Hecho b = InsertaYMuere(archivo_, "sentencia", "T_ID", false, marcas);
        ASSERT_GT(a.valor, 0) << a.error.toStdString();
        ASSERT_GT(b.valor, a.valor) << b.error.toStdString();
        ASSERT_TRUE(QFile::remove(marcas));
        Connection c;
        c.Open(Texto());
        c.Execute(siguiente);
        EXPECT_GT(Columna("SELECT MAX(ID) FROM T_ID", &c).join("").toLongLong(), b.valor);
    }
}

// The count of blocks beside the marks file: an older copy of the marks file put back three blocks
// behind raises every counter past all three blocks a killed program took; a marks file made anew
// starts at that count, so it skips one block (the removed file's), not one per block ever taken.
TEST_F(Almacen, LaCuentaDeBloquesSaltaLosQueFaltanYSoloEsos) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('antes') COMMIT TRAN");
    cn.Close();
    const QString marcas = archivo_ + "-identidad";
    ASSERT_TRUE(QFile::copy(marcas, marcas + "-copia"));
    const Hecho h = InsertaYMuere(archivo_, "tres bloques", "T_ID", false, marcas);
    ASSERT_GT(h.valor, 2000) << h.error.toStdString();
    ASSERT_TRUE(QFile::remove(marcas));
    ASSERT_TRUE(QFile::copy(marcas + "-copia", marcas));
    cn.Open(Texto());
    cn.Execute("INSERT INTO T_ID (C) VALUES ('tras copia')");
    const long long tras = Columna("SELECT MAX(ID) FROM T_ID").join("").toLongLong();
    EXPECT_GT(tras, h.valor);
    // Blocks taken by programs that closed, then the marks file removed with every program closed.
    for (int i = 0; i < 3; ++i) {
        Connection c;
        c.Open(Texto());
        c.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('cerrada') COMMIT TRAN");
    }
    const long long antes = Columna("SELECT MAX(ID) FROM T_ID").join("").toLongLong();
    cn.Close();
    ASSERT_TRUE(QFile::remove(marcas));
    cn.Open(Texto());
    cn.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('rehecho') COMMIT TRAN");
    const long long rehecho = Columna("SELECT MAX(ID) FROM T_ID").join("").toLongLong();
    EXPECT_GT(rehecho, antes + 1000);
    EXPECT_LE(rehecho, antes + 1001);
}

// An IDENTITY at its type's top: the next value is refused with 8115 (not taken for a full disk)
// and nothing of the statement is written.
TEST_F(Almacen, UnaIdentityNoPasaElTopeDeSuTipo) {
    struct Caso {
        const char* tipo;
        const char* seq;
        const char* sql;
        long nativo;
        const char* ids;
    };
    const char* una = "INSERT INTO T (C) VALUES ('x')";
    const Caso casos[] = {
        {"bigint", "9223372036854775806", una, 0, "1,9223372036854775807"},
        {"bigint", "9223372036854775807", una, 8115, "1"},
        {"bigint", "9223372036854775806", "INSERT INTO T (C) VALUES ('x'), ('y')", 8115, "1"},
        {"bigint", "9223372036854775806", "BEGIN TRAN INSERT INTO T (C) VALUES ('x') COMMIT TRAN", 0, "1,9223372036854775807"},
        {"bigint", "9223372036854775807", "BEGIN TRAN INSERT INTO T (C) VALUES ('x') COMMIT TRAN", 8115, "1"},
        {"int", "2147483646", una, 0, "1,2147483647"},
        {"int", "2147483647", una, 8115, "1"},
        {"tinyint", "254", una, 0, "1,255"},
        {"tinyint", "255", una, 8115, "1"},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.seq << ' ' << k.sql);
        // Each case its own table T1, T2...
        const QString t = QString("T%1").arg(++n);
        auto deT = [&](QString sql) { return sql.replace("INTO T ", "INTO " + t + " ").replace("FROM T ", "FROM " + t + " "); };
        cn.Execute(QString("CREATE TABLE %1 (ID %2 IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
                           "INSERT INTO %1 (C) VALUES ('a')")
                       .arg(t, k.tipo));
        SqliteDirecto(archivo_,
                      QString("UPDATE sqlite_sequence SET seq = %1 WHERE name = '%2'").arg(k.seq, t).toUtf8().constData());
        EXPECT_EQ(Nativo(cn, [&] { cn.Execute(deT(k.sql)); }), k.nativo);
        EXPECT_EQ(Columna(deT("SELECT ID FROM T ORDER BY ID")).join(","), k.ids);
    }
}

// A connection closed while its transaction is open: its rows are undone, but the IDENTITY
// values it handed out may have been read, so its block stays marked and the next writer goes
// past it, as past a killed program's.
TEST_F(Almacen, UnaConexionCerradaConSuTransaccionAbiertaNoLiberaSuBloque) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "INSERT INTO T_ID (C) VALUES ('a')");
    struct Caso {
        bool bloqueDeAntes;  // its block was taken by a committed transaction before
        bool cierra;         // Close, or the connection destroyed
        bool otraSiguiente;  // the next writer opens after the close
        const char* siguiente;
    };
    const char* sola = "INSERT INTO T_ID (C) VALUES ('sola')";
    const char* enTran = "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN";
    const Caso casos[] = {{false, true, false, sola},  {false, true, false, enTran}, {true, true, false, sola},
                          {true, false, false, enTran}, {false, false, true, sola}, {true, true, true, enTran}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.bloqueDeAntes << k.cierra << k.otraSiguiente << k.siguiente);
        long long leido = 0;
        {
            Connection c;
            c.Open(Texto());
            if (k.bloqueDeAntes) c.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('antes') COMMIT TRAN");
            c.BeginTrans();
            c.Execute("INSERT INTO T_ID (C) VALUES ('cerrada')");
            leido = Columna("SELECT MAX(ID) FROM T_ID", &c).join("").toLongLong();
            ASSERT_GT(leido, 1);
            if (k.cierra) c.Close();
        }
        Connection otra;
        if (k.otraSiguiente) otra.Open(Texto());
        Connection& sig = k.otraSiguiente ? otra : cn;
        sig.Execute(k.siguiente);
        EXPECT_GT(Columna("SELECT MAX(ID) FROM T_ID", &sig).join("").toLongLong(), leido);
        EXPECT_EQ(Columna("SELECT COUNT(*) FROM T_ID WHERE C = 'cerrada'", &sig).join(""), "0");
    }
}

// Temporary files of programs killed while they made the marks file are removed when it is made
// again; one that a living program is making (locked) is not.
TEST_F(Almacen, LosTemporalesDeMarcasDeProgramasMuertosSeQuitan) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('a') COMMIT TRAN");
    const QString marcas = archivo_ + "-identidad";
    for (const char* resto : {".k1LLed", ".zz9Z0a"}) {
        QFile f(marcas + resto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, 'x'));
    }
    const int vivo = open(QFile::encodeName(marcas + ".vIv0ab").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(vivo, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(vivo, F_OFD_SETLK, &fl), 0);
    ASSERT_TRUE(QFile::remove(marcas));
    cn.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('b') COMMIT TRAN");
    QStringList hay = QDir(carpeta_.Ruta()).entryList({"prueba.sqlite-identidad*"}, QDir::Files);
    hay.sort();
    EXPECT_EQ(hay.join(","), "prueba.sqlite-identidad,prueba.sqlite-identidad.vIv0ab");
    close(vivo);
}

// A marks file of the form before blocks (one mark per transaction, in an SQLite file) is carried
// over: the transaction of a program that died under it still has its values skipped.
TEST_F(Almacen, LasMarcasDeLaFormaAnteriorSeLlevan) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "INSERT INTO T_ID (C) VALUES ('a')");
    sqlite3* m = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_ + "-identidad").constData(), &m), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(m,
                           "CREATE TABLE marca (tabla TEXT NOT NULL PRIMARY KEY, desde INTEGER NOT NULL, hasta INTEGER "
                           "NOT NULL); INSERT INTO marca VALUES ('T_ID', 2, 1001)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(m);
    cn.Execute("INSERT INTO T_ID (C) VALUES ('b')");
    cn.Execute("BEGIN TRAN INSERT INTO T_ID (C) VALUES ('c') COMMIT TRAN");
    EXPECT_EQ(Columna("SELECT ID FROM T_ID ORDER BY ID").join(","), "1,1002,1003");
}

// A statement on its own whose IDENTITY values the marks file cannot settle (a count of blocks
// beside it ahead of its own, which an account that cannot write the file cannot carry over): it
// fails naming the marks file, not with SQLite's bare "constraint failed".
TEST_F(Almacen, UnaInsercionSolaQueLasMarcasNoAsientanLoDice) {
    if (geteuid() != 0) GTEST_SKIP() << "another account is simulated from root";
    const QString carpeta = carpeta_.Archivo("otra cuenta");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString archivo = carpeta + "/base.sqlite";
    ASSERT_TRUE(CreaBaseVacia(archivo));
    ASSERT_EQ(chmod(QFile::encodeName(carpeta_.Ruta()).constData(), 0711), 0);
    ASSERT_EQ(chown(QFile::encodeName(carpeta).constData(), 65534, 65534), 0);
    ASSERT_EQ(chown(QFile::encodeName(archivo).constData(), 65534, 65534), 0);
    {
        Connection p;
        p.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
        p.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
                  "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('antes') COMMIT TRAN");
    }
    const QByteArray marcas = QFile::encodeName(archivo + "-identidad");
    ASSERT_EQ(chown(marcas.constData(), 0, 0), 0);
    ASSERT_EQ(chmod(marcas.constData(), 0444), 0);
    ASSERT_TRUE(EscribeCuentaDeBloques(QFile::encodeName(archivo + "-bloques"), QFile::encodeName(archivo), 99));
    EXPECT_EQ(Hijo("InsertaSola", archivo, true), 0);
}

TEST(AlmacenHijo, DISABLED_InsertaSola) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    EXPECT_EQ(Nativo(c, [&] { c.Execute("INSERT INTO T_ID (C) VALUES ('sola')"); }), 823);
    ASSERT_GT(c.Errors().Count(), 0);
    EXPECT_TRUE(c.Errors()[0].Description.contains(archivo + "-identidad")) << c.Errors()[0].Description.toStdString();
}

TEST(AlmacenHijo, DISABLED_InsertaYEspera) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    const QString tabla = QString::fromLocal8Bit(qgetenv("FONDERO_PRUEBA_TABLA"));
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    c.BeginTrans();
    long long valor = 0;
    try {
        if (qgetenv("FONDERO_PRUEBA_COMO") == "registro") {
            Recordset rs;
            rs.Open("SELECT ID, C FROM " + tabla + " WHERE 1 = 0", c, adOpenDynamic, adLockOptimistic);
            rs.AddNew();
            rs["C"].SetValue(Variant("muerto"));
            rs.Update();
            valor = rs["ID"].Value().toInt64();
        } else if (qgetenv("FONDERO_PRUEBA_COMO") == "tres bloques") {
            // A value past each of three blocks in turn: three blocks taken.
            for (int i = 0; i < 2003; ++i) c.Execute("INSERT INTO " + tabla + " (C) VALUES ('muerto')");
            valor = c.ExecuteRecordset("SELECT MAX(ID) FROM " + tabla)->Fields()[0].Value().toInt64();
        } else {
            c.Execute("INSERT INTO " + tabla + " (C) VALUES ('muerto 1'), ('muerto 2')");
            valor = c.ExecuteRecordset("SELECT MAX(ID) FROM " + tabla)->Fields()[0].Value().toInt64();
        }
        std::printf("VALOR %lld\n", valor);
    } catch (const AdoError&) {
        std::printf("ERROR %s\n", c.Errors().Count() ? c.Errors()[0].Description.toUtf8().constData() : "?");
    }
    std::fflush(stdout);
    for (;;) pause();
}

TEST_F(Almacen, UnaCarpetaDeSoloLecturaAbreParaLeer) {
    cn.Execute("CREATE TABLE T (ID int PRIMARY KEY)\nINSERT INTO T VALUES (1)");
    cn.Close();
    const QFileInfo fi(archivo_);
    QFile::setPermissions(fi.absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(archivo_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(Hijo("SoloLectura", archivo_, true), 0);
    QFile::setPermissions(fi.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(archivo_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM T").join(""), "1");
}

TEST(AlmacenHijo, DISABLED_SoloLectura) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    EXPECT_EQ(c.Mode, adModeRead);
    auto rs = c.ExecuteRecordset("SELECT COUNT(*) FROM T");
    EXPECT_EQ(rs->Fields()[0].Value().toInt(), 1);
    EXPECT_EQ(Nativo(c, [&] { c.Execute("INSERT INTO T VALUES (2)"); }), 3906);
    EXPECT_TRUE(c.Errors()[0].Description.contains(archivo));
}

}  // namespace
