/*
 * Tests the ADO-style connection layer. They check how a connection text picks the SQLite or ODBC
 * engine and whether it names an Oracle provider, how Connection and Recordset report wrong states
 * and errors, and how command and lock timeouts behave on SQLite. Most tests use the BaseSqlite
 * fixture, which gives an open connection cn and its text Texto(). The helpers TablaLenta and
 * NativoDe build a slow four-way join and read the native error number of a failed call. Tests
 * that lower CommandTimeout to 1 set it back to 30 before running further statements.
 */
#include "Fixture.h"

#include "platform/ado/odbc/MotorOdbc.h"
#include "platform/ado/Motores.h"
#include "support/Entorno.h"
#include "support/EsperasDeBloqueo.h"

#include <QElapsedTimer>
#include <functional>

using namespace ado;

namespace {

// A server named sqlite (any case, spaces trimmed) or a Jet provider picks SQLite. A bare database
// name becomes FONDERO_DATOS plus the name plus ".sqlite", so "demo" under "/datos" gives
// "/datos/demo.sqlite"; an absolute path is kept unchanged. Any other server or provider goes to
// ODBC with an empty file.
TEST(Motores, EligeElMotorPorElServidor) {
    EntornoDePrueba entorno;
    // Bare database names are resolved under the folder read from FONDERO_DATOS.
    entorno.Poner("FONDERO_DATOS", "/datos");
    struct Caso { const char* texto; Destino::Tipo tipo; const char* archivo; };
    const Caso casos[] = {
        {"PROVIDER=SQLOLEDB;Server=sqlite;Database =demo;UId=sa;Pwd=x;Connect Timeout=5;", Destino::SQLite, "/datos/demo.sqlite"},
        {"provider=sqloledb; SERVER = SQLite ;database=Demo", Destino::SQLite, "/datos/Demo.sqlite"},
        {"PROVIDER=SQLOLEDB;Server=sqlite;Database =/tmp/x.db;", Destino::SQLite, "/tmp/x.db"},
        {"PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/tmp/local.mdb;User Id=admin;Password=;", Destino::SQLite, "/tmp/local.mdb"},
        {"PROVIDER=SQLOLEDB;Server=SRV01;Database =demo;UId=sa;Pwd=x;", Destino::Odbc, ""},
        {"Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=p;", Destino::Odbc, ""},
    };
    for (const Caso& c : casos) {
        const Destino d = EligeMotor(ParseaConexion(c.texto));
        EXPECT_EQ(d.tipo, c.tipo) << c.texto;
        EXPECT_EQ(d.archivo, QString(c.archivo)) << c.texto;
    }
}

// Oracle is the connection's provider, never a word found elsewhere in its text.
TEST(Motores, LaConexionDiceSiEsOraclePorSuProveedor) {
    // Both the unopened Connection and the parsed text must agree. The provider matches in any
    // case and with spaces, and MSDAORA also counts. The word oracle in a server, database or file
    // path does not.
    struct Caso { const char* texto; bool oracle; };
    const Caso casos[] = {
        {"Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=p;", true},
        {"provider = oraoledb.oracle ;Data Source=PROD;", true},
        {"Provider=MSDAORA.1;Data Source=PROD;", true},
        {"PROVIDER=SQLOLEDB;Server=ORACLE01;Database =demo;", false},
        {"PROVIDER=SQLOLEDB;Server=sqlite;Database =oracle;", false},
        {"PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/tmp/oracle.mdb;", false},
        {"Server=SRV;Database =demo;", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // A closed connection can only answer from its ConnectionString.
        Connection cn;
        cn.ConnectionString = c.texto;
        EXPECT_EQ(cn.EsOracle(), c.oracle);
        EXPECT_EQ(ParseaConexion(c.texto).proveedorOracle(), c.oracle);
    }
}

// Once open, the provider the connection read answers.
using ConexionAbierta = BaseSqlite;
// The fixture opens with provider SQLOLEDB. Assigning Provider flips the answer, so an open
// connection goes by Provider rather than by its text.
TEST_F(ConexionAbierta, DiceSiEsOraclePorElProveedorLeido) {
    EXPECT_EQ(cn.Provider, "SQLOLEDB");
    EXPECT_FALSE(cn.EsOracle());
    cn.Provider = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(cn.EsOracle());
}

// A connection answers for a text only while it is open with that text alone, on the database
// the text opened.
TEST_F(ConexionAbierta, EstaAbiertaConSuTextoYSuBase) {
    EXPECT_TRUE(cn.AbiertaCon(Texto()));
    // Any extra key makes the text a different one, and an empty text never matches.
    EXPECT_FALSE(cn.AbiertaCon(Texto() + "Application Name=otra;"));
    EXPECT_FALSE(cn.AbiertaCon(QString()));

    // Another database made the default: a new connection with the text would not reach it.
    const QString otra = carpeta_.Archivo("otra.sqlite");
    ASSERT_TRUE(CreaBaseVacia(otra));
    // Making another file the default database means the text alone would no longer reach the same
    // place.
    cn.SetDefaultDatabase(otra);
    EXPECT_FALSE(cn.AbiertaCon(Texto()));

    cn.Close();
    EXPECT_FALSE(cn.AbiertaCon(Texto()));
    // Opened as another user than the text's: not the text's connection.
    cn.Open(Texto(), "otro", "clave");
    // A user and password given to Open, other than the text's own, break the match.
    EXPECT_FALSE(cn.AbiertaCon(Texto()));
}

TEST(Motores, SinMotorOdbcLaConexionFallaConErrorDeConexion) {
    RegistraMotorOdbc(nullptr);
    Connection c;
    try {
        // The failure throws E_FAIL_PROVEEDOR, leaves the connection closed and records exactly
        // one error with SQLState 08001.
        c.Open("PROVIDER=SQLOLEDB;Server=SRV01;Database =demo;UId=sa;Pwd=x;");
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.Number(), E_FAIL_PROVEEDOR);
    }
    EXPECT_EQ(c.State(), adStateClosed);
    ASSERT_EQ(c.Errors().Count(), 1);
    EXPECT_EQ(c.Errors()[0].SQLState, "08001");
    RegistraMotorOdbc(&CreaMotorOdbc);
}

TEST(Motores, UnaBaseQueNoExisteNoSeCrea) {
    CarpetaTemporal t;
    Connection c;
    // A missing SQLite file gives native error 4060 and is not created by the attempt.
    EXPECT_THROW(c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + t.Archivo("nada") + ";"), AdoError);
    EXPECT_EQ(c.Errors()[0].NativeError, 4060);
    EXPECT_FALSE(QFile::exists(t.Archivo("nada")));
    // The local-file form reports the file states as text.
    EXPECT_THROW(c.Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + t.Archivo("no.mdb") + ";"), AdoError);
    // Each local-file failure has its own SQLState: a missing file, a file in a missing folder,
    // and an existing file that is not a database.
    EXPECT_EQ(c.Errors()[0].SQLState, "3024");
    EXPECT_THROW(c.Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + t.Archivo("falta/no.mdb") + ";"), AdoError);
    EXPECT_EQ(c.Errors()[0].SQLState, "3044");
    QFile basura(t.Archivo("basura.mdb"));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    // The file is 4096 bytes of 'x', so it exists but is not a database.
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    EXPECT_THROW(c.Open("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + t.Archivo("basura.mdb") + ";"), AdoError);
    EXPECT_EQ(c.Errors()[0].SQLState, "3051");
}

using Conexion = BaseSqlite;

TEST_F(Conexion, AbreEjecutaYLeeUnRecordset) {
    EXPECT_EQ(cn.State(), adStateOpen);
    cn.Execute("CREATE TABLE T (CODIGO varchar(10) NOT NULL PRIMARY KEY, IMPORTE money NULL, N int NULL)");
    long n = 0;
    // The second argument receives the number of rows affected.
    cn.Execute("INSERT INTO T (CODIGO, IMPORTE, N) VALUES ('a', 10.25, 1)", &n);
    EXPECT_EQ(n, 1);
    Recordset rs;
    rs.Open("SELECT * FROM T", cn);
    ASSERT_FALSE(rs.Eof());
    // Field lookup ignores case, so "codigo" finds CODIGO.
    EXPECT_EQ(rs["codigo"].Value().toString(), "a");
    EXPECT_EQ(rs["IMPORTE"].Value().tipo(), Variant::Tipo::Moneda);
    // A money column comes back as Currency. FromScaled counts ten-thousandths, so 10.25 is
    // 102500.
    EXPECT_EQ(rs["IMPORTE"].Value().toCurrency(), Currency::FromScaled(102500));
    EXPECT_EQ(rs["CODIGO"].Type(), adVarChar);
    EXPECT_EQ(rs["CODIGO"].DefinedSize(), 10);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    try {
        // Looking up an unknown field name throws adErrItemNotFound.
        rs["nada"];
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.Number(), adErrItemNotFound);
    }
}

TEST_F(Conexion, EstadosYErroresAdo) {
    // Each call made in the wrong state throws its own code: opening twice, closing twice, and
    // executing or opening a recordset on a closed connection.
    try { cn.Open(Texto()); FAIL(); } catch (const AdoError& e) { EXPECT_EQ(e.Number(), adErrObjectOpen); }
    cn.Close();
    try { cn.Close(); FAIL(); } catch (const AdoError& e) { EXPECT_EQ(e.Number(), adErrObjectClosed); }
    try { cn.Execute("SELECT 1"); FAIL(); } catch (const AdoError& e) { EXPECT_EQ(e.Number(), adErrInvalidConnection); }
    Recordset rs;
    try { rs.Close(); FAIL(); } catch (const AdoError& e) { EXPECT_EQ(e.Number(), adErrObjectClosed); }
    try { rs.Open("SELECT 1", cn); FAIL(); } catch (const AdoError& e) { EXPECT_EQ(e.Number(), adErrInvalidConnection); }
}

TEST_F(Conexion, ElTiempoDeComandoCortaUnaConsultaLarga) {
    cn.Execute("CREATE TABLE N (V int NULL)");
    QString valores;
    // Builds "(0),(1),...,(299)"; only the first value has no leading comma.
    for (int i = 0; i < 300; ++i) valores += QString(i ? ",(%1)" : "(%1)").arg(i);
    cn.Execute("INSERT INTO N (V) VALUES " + valores);
    cn.CommandTimeout = 1;
    try {
        // All V are 0 or more, so no row meets "= -1". The join must scan all 300^4 (about 8.1
        // billion) combinations, which is far past the 1-second limit.
        cn.Execute("SELECT COUNT(*) FROM N a, N b, N c, N d WHERE a.V + b.V + c.V + d.V = -1");
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.Number(), long(0x80040E31));
        EXPECT_EQ(cn.Errors()[0].Description, "Query timeout expired");
    }
    cn.CommandTimeout = 30;
    // After the timeout the connection still runs statements.
    EXPECT_NO_THROW(cn.Execute("SELECT COUNT(*) FROM N"));
}

}  // namespace

namespace {

// A table of 300 rows whose four-way join takes far longer than a second.
void TablaLenta(Connection& c) {
    // One Execute runs two statements separated by a newline. Only N is filled.
    c.Execute("CREATE TABLE N (V int NULL)\nCREATE TABLE T (A int NULL)");
    QString valores;
    for (int i = 0; i < 300; ++i) valores += QString(i ? ",(%1)" : "(%1)").arg(i);
    c.Execute("INSERT INTO N (V) VALUES " + valores);
}
// This is the slow join fed into an INSERT, so the timeout lands on a write; kLecturaLenta is the
// same join as a plain read.
const char* const kEscrituraLenta = "INSERT INTO T (A) SELECT COUNT(*) FROM N a, N b, N c, N d WHERE a.V + b.V + c.V + d.V = -1";
const char* const kLecturaLenta = "SELECT COUNT(*) FROM N a, N b, N c, N d WHERE a.V + b.V + c.V + d.V = -1";

// Returns the NativeError of the first recorded error after an AdoError, -1 if no error was
// recorded, and -2 if f did not throw. Other exception types pass through.
long NativoDe(const std::function<void()>& f, Connection& c) {
    try {
        f();
    } catch (const AdoError&) {
        return c.Errors().Count() ? c.Errors()[0].NativeError : -1;
    }
    return -2;  // no error
}

}  // namespace

TEST_F(Conexion, UnTiempoAgotadoEnUnaTransaccionNoDejaConfirmarNadaSuelto) {
    TablaLenta(cn);
    // A write that times out: SQLite ends the transaction, so everything after it is refused
    // until the caller rolls back; nothing is committed one statement at a time.
    cn.BeginTrans();
    for (int i = 1; i <= 4; ++i) cn.Execute(QString("INSERT INTO T (A) VALUES (%1)").arg(i));
    cn.CommandTimeout = 1;
    try {
        cn.Execute(kEscrituraLenta);
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.Number(), long(0x80040E31));
    }
    cn.CommandTimeout = 30;
    // After the timed-out write, every statement and the commit get 3930 until RollbackTrans. The
    // count of 0 shows that the four earlier inserts were not kept.
    EXPECT_EQ(NativoDe([&] { cn.Execute("INSERT INTO T (A) VALUES (6)"); }, cn), 3930);
    EXPECT_EQ(NativoDe([&] { cn.CommitTrans(); }, cn), 3930);
    cn.RollbackTrans();
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM T").join(""), "0");

    // A read that times out leaves the transaction as it was: the caller may still commit.
    cn.BeginTrans();
    cn.Execute("INSERT INTO T (A) VALUES (1)");
    cn.CommandTimeout = 1;
    // A timed-out read reports native error 0 and keeps the transaction alive, so both inserts
    // commit and the count is 2.
    EXPECT_EQ(NativoDe([&] { cn.Execute(kLecturaLenta); }, cn), 0);
    cn.CommandTimeout = 30;
    cn.Execute("INSERT INTO T (A) VALUES (2)");
    cn.CommitTrans();
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM T").join(""), "2");
}

// cn holds the write lock, so otra waits about its 1-second CommandTimeout and gets 1222.
// EsperasDeBloqueo counts the busy-handler sleeps, which must be between 1 and 39. Value 2 is
// never written, so once cn commits the table reads "1,3".
TEST_F(Conexion, DosEscritoresElSegundoEsperaSuTiempoYRecibe1222) {
    cn.Execute("CREATE TABLE T (A int NULL)");
    EsperasDeBloqueo esperas;
    Connection otra;
    otra.Open(Texto());
    otra.CommandTimeout = 1;
    cn.BeginTrans();  // takes the write lock at once
    cn.Execute("INSERT INTO T (A) VALUES (1)");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(NativoDe([&] { otra.BeginTrans(); }, otra), 1222);
    // It waited its time, in the busy handler's few sleeps (however slowly a busy machine ran them).
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_GT(esperas.Veces(), 0);
    EXPECT_LT(esperas.Veces(), 40);
    EXPECT_EQ(NativoDe([&] { otra.Execute("INSERT INTO T (A) VALUES (2)"); }, otra), 1222);
    cn.CommitTrans();
    otra.BeginTrans();
    otra.Execute("INSERT INTO T (A) VALUES (3)");
    otra.CommitTrans();
    EXPECT_EQ(Columna("SELECT A FROM T ORDER BY A").join(","), "1,3");
}

// SET LOCK_TIMEOUT: 0 reports a held lock at once, without one sleep of the busy handler; -1
// waits as long as the command may again. The value is read each time the statement runs.
TEST_F(Conexion, SetLockTimeoutCeroNoEsperaElCandado) {
    cn.Execute("CREATE TABLE T (A int NULL)");
    EsperasDeBloqueo esperas;
    Connection otra;
    otra.Open(Texto());
    otra.CommandTimeout = 1;
    cn.BeginTrans();
    cn.Execute("INSERT INTO T (A) VALUES (1)");
    const auto escribe = [&] { otra.Execute("INSERT INTO T (A) VALUES (2)"); };
    // Going from 0 to -1 and back to 0 shows the setting is reread on each run. -1 waits up to the
    // command timeout, and 500 also sleeps at least once.
    for (const char* espera : {"0", "-1", "0", "500"}) {
        SCOPED_TRACE(espera);
        otra.Execute(QStringLiteral("SET LOCK_TIMEOUT ") + espera);
        const int antes = esperas.Veces();
        EXPECT_EQ(NativoDe(escribe, otra), 1222);
        // espera is a const char*, so it is wrapped in QByteArray to compare the text rather than
        // the pointer.
        if (QByteArray(espera) == "0") EXPECT_EQ(esperas.Veces(), antes);
        else EXPECT_GT(esperas.Veces(), antes);
    }
    cn.CommitTrans();
    // Once cn commits, the lock is free, so even with a wait of 0 the write succeeds at once.
    otra.Execute("SET LOCK_TIMEOUT 0");
    escribe();
    EXPECT_EQ(Columna("SELECT A FROM T ORDER BY A").join(","), "1,2");
}
