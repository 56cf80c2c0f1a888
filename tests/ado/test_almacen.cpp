// Faults of the database file itself, on real files: each is said as what it is, names the file,
// and loses nothing already saved. Cases that need another process (a file-size limit, a user
// without write rights) run this test program again as a child.
#include "Fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <cstdio>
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

// A program killed between its INSERT (a statement, or a recordset's new row) and its COMMIT:
// the IDENTITY value it read is never handed out again, whether the next insert commits on its
// own or inside a transaction. The child says the value it read, then waits to be killed.
TEST_F(Almacen, UnValorIdentityLeidoPorUnProgramaMuertoNoSeEntregaOtraVez) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "INSERT INTO T_ID (C) VALUES ('antes')");
    struct Caso { const char* hijo; const char* siguiente; };
    const Caso casos[] = {
        {"sentencia", "INSERT INTO T_ID (C) VALUES ('sola')"},
        {"sentencia", "BEGIN TRAN INSERT INTO T_ID (C) VALUES ('en tran') COMMIT TRAN"},
        {"registro", "INSERT INTO T_ID (C) VALUES ('tras rs')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.hijo) + " / " + c.siguiente);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVariable, archivo_);
        env.insert("FONDERO_PRUEBA_COMO", c.hijo);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=AlmacenHijo.DISABLED_InsertaYEspera", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray salida;
        qsizetype linea = -1;
        while ((linea = salida.indexOf("VALOR ")) < 0 || salida.indexOf('\n', linea) < 0) {
            ASSERT_TRUE(p.waitForReadyRead(60000)) << salida.toStdString();
            salida += p.readAll();
        }
        p.kill();
        p.waitForFinished();
        const long long leido = salida.mid(linea + 6, salida.indexOf('\n', linea) - linea - 6).trimmed().toLongLong();
        ASSERT_GT(leido, 1) << salida.toStdString();
        cn.Execute(c.siguiente);
        EXPECT_GT(Columna("SELECT MAX(ID) FROM T_ID").join("").toLongLong(), leido);
    }
    EXPECT_EQ(Columna("SELECT C FROM T_ID ORDER BY ID").join(","), "antes,sola,en tran,tras rs");
}

TEST(AlmacenHijo, DISABLED_InsertaYEspera) {
    const QString archivo = ArchivoDelHijo();
    if (archivo.isEmpty()) GTEST_SKIP();
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    c.BeginTrans();
    long long valor = 0;
    if (qgetenv("FONDERO_PRUEBA_COMO") == "registro") {
        Recordset rs;
        rs.Open("SELECT ID, C FROM T_ID WHERE 1 = 0", c, adOpenDynamic, adLockOptimistic);
        rs.AddNew();
        rs["C"].SetValue(Variant("muerto"));
        rs.Update();
        valor = rs["ID"].Value().toInt64();
    } else {
        c.Execute("INSERT INTO T_ID (C) VALUES ('muerto')");
        valor = c.ExecuteRecordset("SELECT MAX(ID) FROM T_ID")->Fields()[0].Value().toInt64();
    }
    std::printf("VALOR %lld\n", valor);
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
