// Oracle rewriting: statements as text, and the batch splitter on a fake connection.
#include "BaseDePrueba.h"

#include "platform/ado/odbc/MotorOdbc.h"
#include "support/EstadoLimpio.h"

#include <QRegularExpression>

namespace {

// The provider in this text marks the connection as Oracle, so DB_Dll takes its Oracle paths.
const char* const kOracle = "Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=p;";

// An Oracle "server" that records what reaches it.
struct Registro {
    // Each call that reaches the fake, as "EXEC " or "OPEN " plus the SQL, or as BEGIN, COMMIT or
    // ROLLBACK.
    QStringList llamadas;
    // The affected count that each successful ejecutar reports.
    long afectadas = 1;
    // It is cleared once used, so only one statement fails.
    long errorNumero = 0;  // the next statement fails with this number
};
// One shared record, because the tests cannot reach the engine the factory creates. SetUp resets
// it.
Registro& Reg() {
    static Registro r;
    return r;
}

class MotorFalso final : public ado::Motor {
public:
    // Opening always succeeds whatever the parameters, so any connection text opens.
    bool abrir(const ado::ParametrosConexion&, const ado::Destino&, int, ado::Errors&) override { return abierto_ = true; }
    void cerrar() override { abierto_ = false; }
    bool abierto() const override { return abierto_; }
    QString baseDatos() const override { return "PROD"; }
    bool cambiaBaseDatos(const QString&, ado::Errors&) override { return true; }
    void tiempoComando(int) override {}
    // Records the statement first. If a number is pending, it appends that error, clears it and
    // returns false. Otherwise it writes the count when a pointer is given.
    bool ejecutar(const QString& sql, ado::Errors& err, long* afectadas) override {
        Reg().llamadas << "EXEC " + sql;
        if (Reg().errorNumero) {
            err.Append(ado::ErrorAdo(Reg().errorNumero, "falla"));
            Reg().errorNumero = 0;
            return false;
        }
        if (afectadas) *afectadas = Reg().afectadas;
        return true;
    }
    // An empty data set lets a recordset open with no rows.
    std::unique_ptr<ado::Recordset::Datos> consultar(const QString& sql, bool, ado::Errors&) override {
        Reg().llamadas << "OPEN " + sql;
        return std::make_unique<ado::Recordset::Datos>();
    }
    // BEGIN raises the level by one; COMMIT and ROLLBACK reset it to 0.
    long iniciaTransaccion(ado::Errors&) override { Reg().llamadas << "BEGIN"; return ++nivel_; }
    bool confirmaTransaccion(ado::Errors&) override { Reg().llamadas << "COMMIT"; nivel_ = 0; return true; }
    bool deshaceTransaccion(ado::Errors&) override { Reg().llamadas << "ROLLBACK"; nivel_ = 0; return true; }
    int nivelTransaccion() const override { return nivel_; }
    // Schema, procedure and row edits are not needed here: they give nullptr or false.
    std::unique_ptr<ado::Recordset::Datos> esquema(ado::SchemaEnum, const QStringList&, ado::Errors&) override { return nullptr; }
    std::unique_ptr<ado::Recordset::Datos> procedimiento(const QString&, const std::vector<ado::Parameter>&, ado::Errors&) override {
        return nullptr;
    }
    bool insertaFila(ado::Recordset::Datos&, const std::vector<Variant>&, const std::vector<bool>&, int64_t&,
                     std::vector<Variant>&, ado::Errors&) override { return false; }
    bool actualizaFila(ado::Recordset::Datos&, int64_t, const std::vector<Variant>&, const std::vector<bool>&,
                       std::vector<Variant>&, ado::Errors&) override { return false; }
    bool borraFila(ado::Recordset::Datos&, int64_t, ado::Errors&) override { return false; }

private:
    bool abierto_ = false;
    int nivel_ = 0;
};

// The factory given to RegistraMotorOdbc, so connections that would use ODBC get a MotorFalso.
std::unique_ptr<ado::Motor> CreaFalso() { return std::make_unique<MotorFalso>(); }

// The main connection reopened on a SQL Server text (the fake server takes any).
void ReabrirSinOracle() {
    DB_Dll& db = gDbPrincipal();
    db.Cnn().Close();
    // The provider no longer marks Oracle, so rewriting is off, while the fake still opens the
    // text.
    db.gConnString = "PROVIDER=SQLOLEDB;Server=SRV;Database =B;";
    db.Cnn().Open(db.gConnString);
}

// Blanks do not matter to the server: compare with runs of blanks as one.
QString Compacto(const QString& s) {
    // Compiled once and shared by all calls.
    static const QRegularExpression re(QStringLiteral("\\s+"));
    // The copy is needed because replace works in place and s is const.
    return QString(s).replace(re, QStringLiteral(" ")).trimmed();
}

class OracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is reset and the factory registered before Open, so the connection opened
        // below is served by a fresh fake.
        Reg() = Registro();
        ado::RegistraMotorOdbc(&CreaFalso);
        DB_Dll& db = gDbPrincipal();
        db.gConnString = kOracle;
        db.Cnn().Open(kOracle);
    }
    EstadoLimpio estado;
};

// ORACLE_Dicc only rewrites text; nothing reaches the fake engine here.
TEST_F(OracleTest, ORACLE_DiccReescribeElDialecto) {
    struct Caso { const char* entrada; const char* salida; };
    // LEN becomes LENGTH, even alone or with blanks before "(", but not inside ALEN. TOP n is
    // removed and becomes ROWNUM <= n: it joins an existing WHERE with AND, or opens one before
    // GROUP BY or ORDER BY. Brackets become double quotes.
    const Caso casos[] = {
        {"len", "LENGTH"},
        {"LEN", "LENGTH"},
        {"CODIGO", "CODIGO"},
        {"SELECT TOP 5 CODIGO FROM MA_CUENTAS ORDER BY CODIGO",
         "SELECT CODIGO FROM MA_CUENTAS WHERE ROWNUM <= 5 ORDER BY CODIGO"},
        {"SELECT top 1 CODIGO FROM MA_CUENTAS WHERE NIVEL = 2 ORDER BY CODIGO",
         "SELECT CODIGO FROM MA_CUENTAS WHERE NIVEL = 2 AND ROWNUM <= 1 ORDER BY CODIGO"},
        {"SELECT TOP 3 TIPO, COUNT(*) FROM MV_ASIENTOS GROUP BY TIPO ORDER BY TIPO",
         "SELECT TIPO, COUNT(*) FROM MV_ASIENTOS WHERE ROWNUM <= 3 GROUP BY TIPO ORDER BY TIPO"},
        {"SELECT LEN(CODIGO), LEN  (NOMBRE) FROM T", "SELECT LENGTH(CODIGO), LENGTH(NOMBRE) FROM T"},
        {"SELECT X FROM T WHERE ALEN(CODIGO) = 1", "SELECT X FROM T WHERE ALEN(CODIGO) = 1"},
        {"SELECT [NUMERO ASIENTO] FROM T", "SELECT \"NUMERO ASIENTO\" FROM T"},
        {"SELECT * FROM T WHERE FECHA = '01/02/2024'",
         "SELECT * FROM T WHERE FECHA = TO_DATE('01/02/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE FECHA >= TO_DATE('01/02/2024','DD/MM/YYYY')",
         "SELECT * FROM T WHERE FECHA >= TO_DATE('01/02/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE FECHA = '2024-02-01T00:00:00' AND ALTA < '2024-02-01T10:30:05'",
         "SELECT * FROM T WHERE FECHA = TO_DATE('01/02/2024','DD/MM/YYYY') AND ALTA < "
         "TO_DATE('01/02/2024 10:30:05','DD/MM/YYYY HH24:MI:SS')"},
        {"SELECT * FROM T WHERE CODIGO = 'ABC' AND IMPORTE = '1.5'",
         "SELECT * FROM T WHERE CODIGO = 'ABC' AND IMPORTE = '1.5'"},
        {"SELECT Charindex('-', CODIGO) FROM T", "SELECT InStr('-', CODIGO) FROM T"},
        {"SELECT CONVERT(NVARCHAR,FECHA,103), CONVERT(INT,CODIGO) FROM T",
         "SELECT TO_CHAR(FECHA,'DD/MM/YYYY'), TO_NUMBER(CODIGO) FROM T"},
        {"SELECT * FROM T WHERE CODIGO = 103", "SELECT * FROM T WHERE CODIGO = 103"},
        {"SELECT NOMBRE = '' FROM T WHERE NOMBRE = '' OR DESCR=''",
         "SELECT NOMBRE = '' FROM T WHERE NOMBRE IS NULL OR DESCR IS NULL"},
        {"SELECT ISNULL(A,0), SUBSTRING(A,1,2) FROM T", "SELECT NVL(A,0), SUBSTR(A,1,2) FROM T"},
    };
    // Date-shaped literals, in day/month/year or T form, become TO_DATE, and a time part adds
    // HH24:MI:SS. Other quoted text is untouched. CONVERT with 103 becomes TO_CHAR, CONVERT(INT,…)
    // becomes TO_NUMBER, and Charindex becomes InStr. "= ''" turns into IS NULL only after WHERE.
    DB_Dll& db = gDbPrincipal();
    for (const Caso& c : casos) {
        const QString entrada = c.entrada;
        // Compacto is used because the rewriting may leave runs of blanks.
        EXPECT_EQ(Compacto(db.ORACLE_Dicc(entrada)), QString(c.salida)) << c.entrada;
    }
    // A limit with nothing after it, or an odd quote, is an invalid argument.
    EXPECT_THROW(db.ORACLE_Dicc("SELECT * FROM T WHERE TOP 5"), std::invalid_argument);
    EXPECT_THROW(db.ORACLE_Dicc("SELECT * FROM T WHERE A = 'x"), std::invalid_argument);

    // On a SQL Server connection every text is left as it is.
    ReabrirSinOracle();
    // This is an exact comparison without Compacto, so not even blanks may change.
    for (const Caso& c : casos) EXPECT_EQ(db.ORACLE_Dicc(c.entrada), QString(c.entrada));
}

TEST_F(OracleTest, ElLoteSeParteEnLlamadasYSentencias) {
    DB_Dll& db = gDbPrincipal();
    // The runner's batch, then its separate commit.
    QString lote = "BEGIN TRANSACTION \r\rINSERT INTO T VALUES (1)\rUPDATE T SET A = ISNULL(B,0)\r";
    long n = 5;
    // "BEGIN TRANSACTION" becomes a BeginTrans call, not an EXEC. ISNULL is rewritten to NVL
    // inside the batch. Two statements at 1 each take n from 5 to 7.
    db.EjecutaConsultaSQL(lote, n);
    EXPECT_EQ(n, 7);  // grows by what each statement reports
    QString fin = "COMMIT TRANSACTION";
    // A commit sent in a text of its own becomes a CommitTrans call.
    db.EjecutaConsultaSQL(fin, n);
    EXPECT_EQ(Reg().llamadas, (QStringList{"BEGIN", "EXEC INSERT INTO T VALUES (1)", "EXEC UPDATE T SET A = NVL(B,0)", "COMMIT"}));
    EXPECT_TRUE(lote.isEmpty());  // consumed
}

TEST_F(OracleTest, ElLoteQuitaLoQueSoloEntiendeSqlServer) {
    DB_Dll& db = gDbPrincipal();
    QString lote =
        "SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT * FROM ALL_TABLES WHERE TABLE_NAME = 'T') CREATE TABLE T (A INT)\r\nGO\r\n"
        "ROLLBACK TRANS";
    long n = 0;
    // SET NOCOUNT ON and GO are dropped, and so is the IF NOT EXISTS (...) prefix, which leaves
    // only the CREATE TABLE. "ROLLBACK TRANS" becomes a RollbackTrans call.
    db.EjecutaConsultaSQL(lote, n);
    EXPECT_EQ(Reg().llamadas, (QStringList{"EXEC CREATE TABLE T (A INT)", "ROLLBACK"}));

    // Text without any statement keyword runs nothing.
    Reg().llamadas.clear();
    QString consulta = "SELECT * FROM T";
    db.EjecutaConsultaSQL(consulta, n);
    EXPECT_TRUE(Reg().llamadas.isEmpty());

}

TEST_F(OracleTest, ElAvisoDeSinFilasNoQuedaComoError) {
    DB_Dll& db = gDbPrincipal();
    // The fake appends an error with this number, yet afterwards the list is empty: the runner
    // drops this number.
    Reg().errorNumero = 265929;
    QString lote = "DELETE FROM T WHERE A = 1";
    long n = 0;
    db.EjecutaConsultaSQL(lote, n);
    EXPECT_EQ(db.Cnn().Errors().Count(), 0);
    EXPECT_EQ(Reg().llamadas, QStringList{"EXEC DELETE FROM T WHERE A = 1"});

    // Any other error stays for the caller, and the rest of the batch does not run.
    Reg().llamadas.clear();
    Reg().errorNumero = long(0x80040E2F);
    // With no separator, the text is still split at the second INSERT. The first one fails, so the
    // second never reaches the engine.
    QString dos = "INSERT INTO T VALUES (1) INSERT INTO T VALUES (2)";
    db.EjecutaConsultaSQL(dos, n);
    ASSERT_EQ(db.Cnn().Errors().Count(), 1);
    EXPECT_EQ(Reg().llamadas, QStringList{"EXEC INSERT INTO T VALUES (1)"});
}

TEST_F(OracleTest, LasConsultasPasanPorLaReescrituraSoloSiSePide) {
    DB_Dll& db = gDbPrincipal();
    ado::Recordset rs;
    // The last argument decides whether the query is rewritten for Oracle: true sends the
    // rewritten text, false the original.
    db.AbrirRecordset(QString("SELECT TOP 2 ISNULL(A,0) FROM T"), rs, nullptr, 0, 1, -1, true);
    db.AbrirRecordset(QString("SELECT TOP 2 ISNULL(A,0) FROM T"), rs, nullptr, 0, 1, -1, false);
    ASSERT_EQ(Reg().llamadas.size(), 2);
    EXPECT_EQ(Compacto(Reg().llamadas[0]), "OPEN SELECT NVL(A,0) FROM T WHERE ROWNUM <= 2");
    EXPECT_EQ(Reg().llamadas[1], "OPEN SELECT TOP 2 ISNULL(A,0) FROM T");
}

TEST_F(OracleTest, AdaptarSQLOracleParaTopYLen) {
    // AdaptarSQLOracle works on the main connection. TOP moves to a trailing WHERE even after a
    // table hint. A TOP query that ends at the table name is refused with std::invalid_argument.
    EXPECT_EQ(Compacto(AdaptarSQLOracle("Select TOP 1 * from Control_Acceso  with(nolock) ")),
              "Select * from Control_Acceso with(nolock) WHERE ROWNUM <= 1");
    EXPECT_EQ(AdaptarSQLOracle("len"), "LENGTH");
    EXPECT_THROW(AdaptarSQLOracle("SELECT TOP 1 CODIGO FROM T"), std::invalid_argument);
    ReabrirSinOracle();
    // On a connection that is not Oracle, the text comes back as it is.
    EXPECT_EQ(AdaptarSQLOracle("Select TOP 1 * from T"), "Select TOP 1 * from T");
}

}  // namespace
