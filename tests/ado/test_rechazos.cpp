// What the server refuses, refused by the embedded engine too: SQLite's own statements, a division
// by zero, a value past its type's range; and the bit column's conversions, which the server makes.
// Each case is a statement and the native numbers of the error list the server gives.
#include "Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <charconv>

using namespace ado;

namespace {

class Rechazos : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        cn.Execute("CREATE TABLE T (ID int NOT NULL PRIMARY KEY, M money NULL, N int NULL, B bit NULL, "
                   "D decimal(20,2) NULL, C varchar(10) NULL)\n"
                   "INSERT INTO T (ID, M, N, B) VALUES (1, 100, 0, 0)\n"
                   "INSERT INTO T (ID, M, N, B) VALUES (2, 50, 4, 1)");
    }
    QString Filas(const QString& sql) { return BaseSqlite::Filas(sql, ',', '|'); }
    // One row, each real at its shortest exact digits (0.8599999999999999 is not 0.86), the
    // type's letter after it: d a real, m money, i a whole number.
    QString FilaExacta(const QString& sql) {
        Recordset rs;
        rs.Open(sql, cn);
        QStringList v;
        for (int i = 0; !rs.Eof() && i < rs.Fields().Count(); ++i) {
            const Variant x = rs[i].Value();
            char b[32];
            if (x.tipo() == Variant::Tipo::Doble)
                v << QString::fromLatin1(b, std::to_chars(b, b + sizeof b, x.toDouble()).ptr - b) + 'd';
            else
                v << x.toString() + (x.tipo() == Variant::Tipo::Moneda ? "m" : x.tipo() == Variant::Tipo::Entero ? "i" : "");
        }
        return v.join(',');
    }
    // A query's rows read as the program reads them; the error list's natives.
    std::vector<long> NativosLeyendo(const QString& sql) {
        try {
            Recordset rs;
            rs.Open(sql, cn);
        } catch (const AdoError&) {
        }
        std::vector<long> r;
        for (const Error& e : cn.Errors()) r.push_back(e.NativeError);
        return r;
    }
};

struct Caso { const char* sql; std::vector<long> nativos; };

// First in a batch the server takes an unknown word for a procedure's name (2812 when the call
// runs, or the syntax error of what follows); later, the word itself is a syntax error.
TEST_F(Rechazos, SentenciasPropiasDeSqliteComoLasRechazaElServidor) {
    const QString copia = QDir(QFileInfo(archivo_).path()).filePath("copia.sqlite");
    const Caso casos[] = {
        {"PRAGMA ignore_check_constraints = 1", {102}},
        {"PRAGMA writable_schema = 1", {102}},
        {"PRAGMA writable_schema", {2812}},
        {"pragma foreign_keys=OFF", {102}},
        {"VACUUM", {2812}},
        {"ATTACH DATABASE 'otra.sqlite' AS otra", {156}},
        {"ATTACH 'otra.sqlite' AS otra", {156}},
        {"DETACH otra", {2812}},
        {"ANALYZE", {2812}},
        {"REINDEX T", {2812}},
        {"SAVEPOINT s", {2812}},
        {"RELEASE s", {2812}},
        {"END", {156}},
        {"VALUES (1)", {156}},
        {"REPLACE INTO T (ID) VALUES (1)", {156}},
        {"INSERT OR REPLACE INTO T (ID) VALUES (1)", {156}},
        {"UPDATE OR IGNORE T SET N = 1", {156}},
        {"EXPLAIN PRAGMA ignore_check_constraints = 1", {102}},
        {"EXPLAIN QUERY PLAN PRAGMA writable_schema = 1", {156}},
        // later in the batch: nothing of the batch runs
        {"UPDATE T SET N = 9 WHERE ID = 2; PRAGMA ignore_check_constraints = 1", {102}},
        {"UPDATE T SET N = 9 WHERE ID = 2\nIF EXISTS (SELECT 1) PRAGMA ignore_check_constraints = 1", {102}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Nativos("VACUUM INTO '" + copia + "'"), (std::vector<long>{156}));
    EXPECT_FALSE(QFileInfo::exists(copia));
    // The server's words.
    struct Texto { const char* sql; const char* texto; };
    const Texto textos[] = {
        {"PRAGMA ignore_check_constraints = 1", "Incorrect syntax near '='."},
        {"PRAGMA page_size", "Could not find stored procedure 'PRAGMA'."},
        {"VACUUM INTO 'x.sqlite'", "Incorrect syntax near the keyword 'INTO'."},
        {"SELECT 1; vacuum", "Incorrect syntax near 'vacuum'."},
    };
    for (const Texto& t : textos) {
        Nativos(t.sql);
        ASSERT_GT(cn.Errors().Count(), 0) << t.sql;
        EXPECT_EQ(cn.Errors()[0].Description, t.texto) << t.sql;
    }
    // The checks still hold; no row of the refused statements changed.
    EXPECT_EQ(Nativos("INSERT INTO T (ID, M) VALUES (3, 'mucho')"), (std::vector<long>{8114}));
    EXPECT_EQ(Nativos("INSERT INTO T (ID, M) VALUES (3, 1e308)"), (std::vector<long>{8115, 3621}));
    EXPECT_EQ(Filas("SELECT ID, N FROM T ORDER BY ID"), "1,0|2,4");
    // A plan is shown, nothing runs.
    EXPECT_TRUE(Nativos("EXPLAIN QUERY PLAN SELECT ID FROM T WHERE ID = 1").empty());
    EXPECT_EQ(Filas("SELECT N FROM T WHERE ID = 2"), "4");
}

// A division or modulo by zero is 8134, a function outside its domain 3623: the statement writes
// nothing and the batch goes on, as on the server.
TEST_F(Rechazos, DivisionPorCeroYOperacionesInvalidas) {
    const Caso casos[] = {
        {"UPDATE T SET M = M / N WHERE ID = 1", {8134, 3621}},
        {"UPDATE T SET M = M / N", {8134, 3621}},
        {"UPDATE T SET N = 7 % N", {8134, 3621}},
        {"INSERT INTO T (ID, M) VALUES (3, 10 / 0)", {8134, 3621}},
        {"SELECT 1 / 0", {8134}},
        {"SELECT 1.5 / 0.0", {8134}},
        {"SELECT 7 % 0", {8134}},
        {"SELECT M / (N - 0) FROM T", {8134}},
        {"SELECT M / -N FROM T", {8134}},
        {"SELECT 1 + M / CAST(N AS money) FROM T", {8134}},
        {"SELECT M / ISNULL(N, 1) FROM T", {8134}},
        {"SELECT M / CASE WHEN ID = 1 THEN 0 ELSE 1 END FROM T", {8134}},
        {"SELECT SQRT(-1)", {3623}},
        {"SELECT LOG(0)", {3623}},
        {"SELECT LOG(-2, 10)", {3623}},
        {"SELECT LOG10(0)", {3623}},
        {"SELECT ASIN(2)", {3623}},
        {"SELECT M / N FROM T WHERE ID = 2", {}},
        {"SELECT M / NULL FROM T", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Nativos("SELECT 1 / 0"), (std::vector<long>{8134}));
    EXPECT_EQ(cn.Errors()[0].Description, "Divide by zero error encountered.");
    EXPECT_EQ(Nativos("SELECT SQRT(-1)"), (std::vector<long>{3623}));
    EXPECT_EQ(cn.Errors()[0].Description, "An invalid floating point operation occurred.");
    EXPECT_EQ(Filas("SELECT ID, M, N FROM T ORDER BY ID"), "1,100,0|2,50,4");
    // Dividing still divides.
    EXPECT_EQ(Filas("SELECT 7 / 2, 7 % 3, 7.0 / 2, M / N, SQRT(16), LOG(1), LOG10(1000), LOG(8, 2) FROM T WHERE ID = 2"),
              "3,1,3.5,12.5,4,0,3,3");
    // The statement that divides by zero ends; the batch and its transaction go on.
    EXPECT_EQ(Nativos("BEGIN TRANSACTION\nUPDATE T SET N = 5 WHERE ID = 2\nUPDATE T SET M = M / N WHERE ID = 1\n"
                      "UPDATE T SET C = 'sigue' WHERE ID = 2\nCOMMIT TRANSACTION"),
              (std::vector<long>{8134, 3621}));
    EXPECT_EQ(Filas("SELECT ID, M, N, C FROM T ORDER BY ID"), "1,100,0,|2,50,5,sigue");
}

// A division with a money, decimal or float operand keeps its decimals, though such a column
// holding a whole number is stored as one; whole numbers divide whole, as on the server.
TEST_F(Rechazos, DivisionConDecimalesSegunElTipoDeSusOperandos) {
    cn.Execute("UPDATE T SET D = 5 WHERE ID = 2\nUPDATE T SET M = 101 WHERE ID = 1");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"SELECT M / N FROM T WHERE ID = 2", "12.5"},
        {"SELECT T.M / T.N FROM T WHERE ID = 2", "12.5"},
        {"SELECT D / 2 FROM T WHERE ID = 2", "2.5"},
        {"SELECT 10 / M FROM T WHERE ID = 2", "0.2"},
        {"SELECT 2 * M / N FROM T WHERE ID = 2", "25"},
        {"SELECT (M + 1) / N FROM T WHERE ID = 2", "12.75"},
        {"SELECT -M / N FROM T WHERE ID = 2", "-12.5"},
        {"SELECT SUM(M) / COUNT(*) FROM T", "75.5"},
        {"SELECT SUM(M) / 4 FROM T WHERE ID = 2", "12.5"},
        {"SELECT ISNULL(M, 0) / 4 FROM T WHERE ID = 2", "12.5"},
        {"SELECT CAST(50 AS money) / 4", "12.5"},
        {"SELECT CONVERT(decimal(10,2), 5) / 2", "2.5"},
        {"SELECT 5 / CAST(2 AS float)", "2.5"},
        {"SELECT 5. / 2", "2.5"},
        {"SELECT N + M / 8 FROM T WHERE ID = 2", "10.25"},
        // whole numbers: whole division and remainder
        {"SELECT 5 / 2", "2"},
        {"SELECT N / 3 FROM T WHERE ID = 2", "1"},
        {"SELECT COUNT(*) / 2 FROM T", "1"},
        {"SELECT CAST(7 AS int) / 2", "3"},
        {"SELECT 7 % N FROM T WHERE ID = 2", "3"},
        {"SELECT N / 3 * M FROM T WHERE ID = 2", "50"},
    };
    for (const CasoValor& c : casos) EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), c.valor) << c.sql;
    // Written into a column of the type.
    EXPECT_TRUE(Nativos("UPDATE T SET M = M / N WHERE ID = 2").empty());
    EXPECT_EQ(Filas("SELECT M FROM T WHERE ID = 2"), "12.5");
}

// The answers the server gives where SQLite's own arithmetic differs: NULL over 0, ROUND to tens
// and cut, a decimal rounded on its digits and kept as text, AVG of whole numbers, a remainder
// with decimals; and the functions' domains at their edges.
TEST_F(Rechazos, LaAritmeticaDaLoQueDaElServidor) {
    cn.Execute("UPDATE T SET C = '0', D = 8.35 WHERE ID = 1\nUPDATE T SET C = '4' WHERE ID = 2");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"SELECT NULL / 0", ""},
        {"SELECT SUM(M) / COUNT(*) FROM T WHERE ID > 5", ""},
        {"SELECT M / NULL, NULL % 0 FROM T WHERE ID = 1", ","},
        {"SELECT ROUND(748.58, -1), ROUND(748.58, -2), ROUND(748.58, -3), ROUND(748.58, -4)", "750,700,1000,0"},
        {"SELECT ROUND(150.75, 0, 1), ROUND(-150.75, 0, 1), ROUND(748.58, -2, 1), ROUND(150.75, 1)", "150,-150,700,150.8"},
        {"SELECT ROUND(1.005, 2), ROUND(2.5, 0), ROUND(-2.5, 0), ROUND(748, -1), ROUND(-745, -1), ROUND(745, -1, 1)",
         "1.01,3,-3,750,-750,740"},
        {"SELECT CAST(1.005 AS decimal(12,2)), CONVERT(decimal(12,2), 2.675), CAST(-1.005 AS decimal(12,2))",
         "1.01,2.68,-1.01"},
        {"SELECT CAST(CAST(1234567.89 AS decimal(12,2)) AS varchar(20))", "1234567.89"},
        {"SELECT CAST(1234567.89 AS varchar(20)), CAST(0.1 + 0.2 AS varchar(20)), CAST(-0.5 AS varchar(20))",
         "1234567.89,0.3,-0.5"},
        {"SELECT CONVERT(varchar(20), D * 1000000), CONVERT(varchar(20), D * D), CONVERT(varchar(20), D + 1) FROM T "
         "WHERE ID = 1",
         "8350000.00,69.7225,9.35"},
        // the same shape with a literal that has decimals of its own keeps them
        {"SELECT CONVERT(varchar(20), D * 2) FROM T WHERE ID = 1", "16.70"},
        {"SELECT CONVERT(varchar(20), D * 2.5) FROM T WHERE ID = 1", "20.875"},
        // money to a whole number rounds, half away from zero; a decimal is cut
        {"SELECT CAST(CAST(10.5 AS money) AS int), CAST(CAST(-10.5 AS money) AS int), CAST(CAST(10.4999 AS money) AS int), "
         "CAST(CAST(10.5 AS decimal(5,1)) AS int), CONVERT(bigint, CAST(2.5 AS money))",
         "11,-11,10,10,3"},
        {"SELECT CAST(CAST(2.5 AS smallmoney) AS int), CAST(CAST(2.4 AS smallmoney) AS int), "
         "CAST(CAST(-2.5 AS smallmoney) AS int), CONVERT(smallint, CAST(-2.4999 AS smallmoney))",
         "3,2,-3,-2"},
        {"SELECT CAST(M / 8 AS int), CAST(M / 8 AS smallint) FROM T WHERE ID = 1", "13,13"},
        {"SELECT ROUND(9.995, 2), ROUND(9.994, 2), ROUND(-9.995, 2), ROUND(99.95, 1), ROUND(0.995, 2)", "10,9.99,-10,100,1"},
        {"SELECT AVG(ID * 1.5), AVG(M * 1.5) FROM T", "2.25,112.5"},
        // a product before the division: whole numbers, and the whole remainder
        {"SELECT 3 * 7 / 2, 7 * N % 8, 7 * N / 8, 2 + 7 * N % 8 FROM T WHERE ID = 2", "10,4,3,6"},
        {"SELECT ISNULL(REPLICATE('x', 0), 'nulo'), REPLICATE('x', 1), ISNULL(SPACE(0), 'nulo')", ",x,"},
        {"SELECT CONVERT(varchar(20), SUM(M)) FROM T", "150.00"},
        {"SELECT AVG(ID), AVG(-ID), AVG(CAST(ID AS money)) FROM T", "1,-1,1.5"},
        {"SELECT COUNT(*) FROM T HAVING AVG(ID) = 1", "2"},
        {"SELECT 5.5 % 2, -5.5 % 2, 7 % 3, -7 % 3, M % 3 FROM T WHERE ID = 2", "1.5,-1.5,1,-1,2"},
        {"SELECT 10 / C, 10 % C FROM T WHERE ID = 2", "2,2"},
        {"SELECT ABS(M) / 4, ABS(M) / 4 * 2 FROM T WHERE ID = 2", "12.5,25"},
        {"SELECT ROUND(LOG(100), 3), LOG(EXP(1)), LOG(1000, 10), SQRT(0)", "4.605,1,3,0"},
        {"SELECT CONVERT(bit, '-1'), CONVERT(bit, -1), CONVERT(bit, '0.0')", "True,True,False"},
        {"SELECT CAST(9999999.99 AS decimal(9,2)), CAST(999.9999 AS decimal(7,4))", "9999999.99,999.9999"},
    };
    for (const CasoValor& c : casos) EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), c.valor) << c.sql;
    const Caso errores[] = {
        // a text divisor is read as the number it holds
        {"UPDATE T SET M = M / C WHERE ID = 1", {8134, 3621}},
        {"SELECT 10 % C FROM T WHERE ID = 1", {8134}},
        {"SELECT 0 / 0.0", {8134}},
        {"SELECT LOG(10, 1)", {3623}},
        {"SELECT LOG(10, 0)", {3623}},
        {"SELECT CONVERT(bigint, 9223372036854775808.0)", {8115}},
        {"SELECT CONVERT(bigint, -9223372036854775808.0)", {}},
        {"SELECT CAST(1000 AS decimal(7,4))", {8115}},
        {"SELECT CAST(10000000 AS decimal(9,2))", {8115}},
    };
    for (const Caso& c : errores) EXPECT_EQ(NativosLeyendo(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT M FROM T WHERE ID = 1"), "100");
    // A text that is no number is converted to the other operand's type and fails there, before
    // any division by zero.
    cn.Execute("UPDATE T SET C = 'x' WHERE ID = 1");
    const Caso textos[] = {
        {"SELECT 10 / C FROM T WHERE ID = 1", {245}},
        {"SELECT 10 % C FROM T WHERE ID = 1", {245}},
        {"SELECT C / 2 FROM T WHERE ID = 1", {245}},
        {"SELECT 10.5 / C FROM T WHERE ID = 1", {8114}},
        {"UPDATE T SET N = 10 / C WHERE ID = 1", {245}},
        {"SELECT 10 / C FROM T WHERE ID = 2", {}},
        // a blank text is 0 to a whole number
        {"SELECT 10 / ' '", {8134}},
        {"SELECT ' ' / 10, LEFT('abc', ' ')", {}},
    };
    for (const Caso& c : textos) EXPECT_EQ(NativosLeyendo(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(NativosLeyendo("SELECT 10 / C FROM T WHERE ID = 1"), (std::vector<long>{245}));
    EXPECT_EQ(cn.Errors()[0].Description, "Conversion failed when converting the varchar value 'x' to data type int.");
}

// Sums of money and decimal columns are exact at their scale, as the server's: the file holds
// them as binary reals, whose plain sum would leave 0.1 + 0.2 - 0.3 a trifle off 0.
TEST_F(Rechazos, LasSumasDeDineroYDecimalesSonExactas) {
    cn.Execute("CREATE TABLE A (ID int NOT NULL, DEBE money NULL, HABER money NULL, P decimal(12,2) NULL, "
               "Q decimal(9,3) NULL, F float NULL, G decimal(38,18) NULL)\n"
               "INSERT INTO A VALUES (1, 0.1, 0, 0.1, 0.001, 0.1, NULL)\n"
               "INSERT INTO A VALUES (2, 0.2, 0, 0.2, 0.002, 0.2, NULL)\n"
               "INSERT INTO A VALUES (3, 0, 0.3, -0.3, -0.003, -0.3, NULL)\n"
               "INSERT INTO A VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL)\n"
               "UPDATE A SET G = 1e19 WHERE ID IN (1, 2)");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"SELECT CASE WHEN SUM(DEBE) - SUM(HABER) = 0 THEN 'cuadra' ELSE 'no' END FROM A", "cuadra"},
        {"SELECT COUNT(*) FROM A WHERE ID < 4 HAVING SUM(DEBE - HABER) = 0 AND SUM(P) = 0 AND SUM(Q) = 0", "3"},
        {"SELECT SUM(DEBE) FROM A HAVING SUM(DEBE) = 0.3", "0.3"},
        {"SELECT SUM(DEBE * 3), SUM(P * Q), SUM(ALL P + 1), SUM(DISTINCT P) FROM A", "0.9,0.0014,3,0"},
        {"SELECT SUM(DEBE) FROM A WHERE ID IN (3, 4)", "0"},
        {"SELECT SUM(DEBE) FROM A WHERE ID = 4", ""},
        {"SELECT ID, SUM(P) FROM A WHERE ID < 3 GROUP BY ID ORDER BY ID", "1,0.1|2,0.2"},
        {"SELECT CONVERT(varchar(20), SUM(P) * 2) FROM A WHERE ID < 3", "0.60"},
        // a literal in the sum: the next run of the same shape may bring decimals of its own
        {"SELECT SUM(Q * 2) FROM A WHERE ID = 1", "0.002"},
        {"SELECT SUM(Q * 0.0005) FROM A WHERE ID = 1", "5e-07"},
        // a float sums as a real, as on the server
        {"SELECT CASE WHEN SUM(F) = 0 THEN 'cuadra' ELSE 'no' END FROM A", "no"},
        // amounts too large to count in units of the scale sum as reals, never wrapped
        {"SELECT SUM(G) FROM A", "2e+19"},
    };
    for (const CasoValor& c : casos) EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), c.valor) << c.sql;
}

// Any money or decimal expression sums and averages exactly at its own type: COALESCE and CASE
// at their larger scale, a literal at its written scale, a derived table's column at its item's.
// 0.29 and 0.57 scaled through a binary real are a trifle under whole units: each is rounded.
TEST_F(Rechazos, SumaYMediaExactasDeCualquierExpresion) {
    cn.Execute("CREATE TABLE S (ID int NOT NULL, A decimal(18,2) NULL, B decimal(18,4) NULL, M money NULL, "
               "D decimal(18,2) NULL, P smallmoney NULL)\n"
               "INSERT INTO S VALUES (1, NULL, 1234.5678, 0.29, 0.29, 0.29)\n"
               "INSERT INTO S VALUES (2, NULL, 1234.5678, 0.57, 0.57, 0.57)\n"
               "INSERT INTO S VALUES (3, NULL, 1234.5678, NULL, NULL, NULL)");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"SELECT SUM(M), SUM(D), SUM(P) FROM S", "0.86m,0.86m,0.86m"},
        {"SELECT CASE WHEN SUM(M) = 0.86 AND SUM(P) = 0.86 AND SUM(D) = 0.86 THEN 1 END FROM S", "1i"},
        {"SELECT SUM(COALESCE(A, B)), SUM(COALESCE(NULL, A, B)) FROM S", "3703.7034d,3703.7034d"},
        // ISNULL has its first argument's type
        {"SELECT SUM(ISNULL(A, B)) FROM S", "3703.71d"},
        {"SELECT SUM(D * 2), SUM(M * 2), SUM(2 * D + M) FROM S", "1.72d,1.72d,2.58d"},
        // a literal has the scale it is written with: these products have three decimals
        {"SELECT SUM(D * 0.5) FROM S", "0.43d"},
        {"SELECT SUM(D * 0.50), SUM(D * 0.5 + 0.001) FROM S", "0.43d,0.432d"},
        {"SELECT SUM(CASE WHEN ID = 1 THEN M ELSE D END), SUM(CASE ID WHEN 3 THEN NULL ELSE M * 2 END) FROM S",
         "0.86d,1.72d"},
        {"SELECT SUM(CASE WHEN ID < 3 THEN B ELSE A END) FROM S", "2469.1356d"},
        {"SELECT SUM(x) FROM (SELECT M * 2 AS x FROM S) q", "1.72d"},
        {"SELECT SUM(q.x), SUM(q.M) FROM (SELECT ID, M, D + M x FROM S) AS q", "1.72d,0.86d"},
        {"SELECT SUM(x) FROM (SELECT x FROM (SELECT D * 2 AS x FROM S) a) b", "1.72d"},
        // money's average is money, a decimal's has at least six decimals; both cut there
        {"SELECT AVG(M), AVG(D), AVG(COALESCE(A, B)) FROM S", "0.43d,0.43d,1234.5678d"},
        {"SELECT AVG(CASE WHEN ID = 1 THEN 2.00 ELSE 0 END), AVG(CASE WHEN ID = 2 THEN M ELSE 0 END) FROM S",
         "0.666666d,0.19d"},
        {"SELECT AVG(CASE WHEN ID = 1 THEN M ELSE 0 END) FROM S", "0.0966d"},
        {"SELECT AVG(M), SUM(M) FROM S WHERE ID = 3", ","},
        {"SELECT AVG(ID), AVG(DISTINCT M) FROM S", "2i,0.43d"},
    };
    for (const CasoValor& c : casos) EXPECT_EQ(FilaExacta(QString::fromUtf8(c.sql)), c.valor) << c.sql;
}

// An aggregate's argument has the type the server gives it: a UNION's column the wider scale of
// its branches, a division, ROUND, IIF and a common table expression's column theirs (so their
// sums are exact), and an average of whole numbers (CASE, IIF, a derived table's COUNT) is whole.
TEST_F(Rechazos, AgregadosAlTipoQueDaElServidor) {
    cn.Execute("CREATE TABLE R (ID int NOT NULL, G int NULL, D2 decimal(12,2) NULL, D4 decimal(18,4) NULL, M money NULL)\n"
               "INSERT INTO R VALUES (1, 1, 1234.56, 0.0126, 0.1)\n"
               "INSERT INTO R VALUES (2, 1, 0.10, NULL, 0.2)\n"
               "INSERT INTO R VALUES (3, 1, NULL, NULL, -0.3)\n"
               "INSERT INTO R VALUES (4, 2, NULL, NULL, NULL)\n"
               "INSERT INTO R VALUES (5, 2, NULL, NULL, NULL)");
    cn.Execute("CREATE VIEW VR_MITAD AS WITH c AS (SELECT M / 2 AS x FROM R) SELECT SUM(x) AS t FROM c\n"
               "CREATE VIEW VR_LISTA AS WITH c (x) AS (SELECT M FROM R) SELECT SUM(k.x) AS t FROM c k\n"
               "CREATE VIEW VR_CUENTAS AS WITH c AS (SELECT G, COUNT(*) AS n FROM R GROUP BY G) SELECT AVG(n) AS a FROM c");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"SELECT SUM(x) FROM (SELECT D2 AS x FROM R WHERE ID = 1 UNION ALL SELECT D4 FROM R WHERE ID = 1) q", "1234.5726d"},
        {"SELECT SUM(x) FROM (SELECT D2 AS x FROM R WHERE ID = 2 UNION ALL SELECT 0.0049) q", "0.1049d"},
        {"SELECT SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.2 UNION ALL SELECT M FROM R WHERE ID = 3) q", "0d"},
        {"SELECT SUM(q.x) FROM (SELECT D2 AS x FROM R UNION ALL SELECT D2 FROM R WHERE ID = 2 UNION ALL SELECT D4 FROM R) AS q",
         "1234.7726d"},
        // decimal(12,2) / int is a decimal(23,13); * before +
        {"SELECT CONVERT(varchar(40), SUM(D2 / 2)) FROM R", "617.3300000000000"},
        {"SELECT CONVERT(varchar(40), SUM(D4 + D2 * D2)) FROM R", "1524138.4062"},
        {"SELECT CASE WHEN SUM(M / 2) = 0 THEN 1 ELSE 0 END, SUM(M / 2) FROM R", "1i,0d"},
        {"SELECT CASE WHEN SUM(ROUND(M, 2)) = 0 THEN 1 ELSE 0 END FROM R", "1i"},
        {"SELECT CASE WHEN SUM(IIF(ID < 4, M, 0)) = 0 THEN 1 ELSE 0 END FROM R", "1i"},
        {"SELECT CASE WHEN t = 0 THEN 1 ELSE 0 END FROM VR_MITAD", "1i"},
        {"SELECT CASE WHEN t = 0 THEN 1 ELSE 0 END FROM VR_LISTA", "1i"},
        {"SELECT AVG(CASE WHEN M > 0 THEN 1 ELSE 0 END) FROM R WHERE ID IN (1, 3)", "0i"},
        {"SELECT AVG(IIF(M > 0, 5, 0)) FROM R WHERE ID < 4", "3i"},
        {"SELECT AVG(n) FROM (SELECT COUNT(*) AS n FROM R GROUP BY G) q", "2i"},
        {"SELECT AVG(q.x) FROM (SELECT ID x FROM R WHERE ID < 3) q", "1i"},
        {"SELECT a FROM VR_CUENTAS", "2i"},
        // the same common table expressions at the top of the statement
        {"WITH c AS (SELECT M / 2 AS x FROM R) SELECT CASE WHEN SUM(x) = 0 THEN 1 ELSE 0 END FROM c", "1i"},
        {"WITH c (x) AS (SELECT M FROM R) SELECT CASE WHEN SUM(k.x) = 0 THEN 1 ELSE 0 END FROM c k", "1i"},
        {"WITH c AS (SELECT G, COUNT(*) AS n FROM R GROUP BY G) SELECT AVG(n) FROM c", "2i"},
        // a decimal among the values keeps the average's decimals
        {"SELECT AVG(CASE WHEN M > 0 THEN 1.0 ELSE 0 END) FROM R WHERE ID IN (1, 3)", "0.5d"},
        {"SELECT AVG(IIF(M > 0, M, 0)) FROM R WHERE ID IN (1, 3)", "0.05d"},
    };
    for (const CasoValor& c : casos) EXPECT_EQ(FilaExacta(QString::fromUtf8(c.sql)), c.valor) << c.sql;
}

// Whole-number arithmetic of int type past int, and of bigint past bigint, is 8115 as on the
// server, where SQLite would give the larger number or a real. A literal within int is an int; a
// larger one, or one with decimals, makes the expression a numeric, which does not overflow.
TEST_F(Rechazos, LaAritmeticaEnteraDesbordaComoEnElServidor) {
    cn.Execute("CREATE TABLE E (ID int NOT NULL, I int NULL, BI bigint NULL, SI smallint NULL)\n"
               "INSERT INTO E (ID, I, BI, SI) VALUES (1, 2147483647, 9223372036854775807, 32767)\n"
               "INSERT INTO E (ID, I, BI, SI) VALUES (2, -2147483648, -9223372036854775808, -32768)\n"
               "INSERT INTO E (ID, I, BI, SI) VALUES (3, 1, 1, 1)");
    const Caso casos[] = {
        {"SELECT I + 1 FROM E WHERE ID = 1", {8115}},
        {"SELECT ID, I * 2 FROM E WHERE ID = 1", {8115}},
        {"SELECT -I FROM E WHERE ID = 2", {8115}},
        {"SELECT I - 1 FROM E WHERE ID = 2", {8115}},
        {"SELECT (I + SI) * 1 FROM E WHERE ID = 1", {8115}},
        {"SELECT SUM(I) FROM E WHERE ID IN (1, 3)", {8115}},
        {"SELECT SUM(SI) * 100000 FROM E WHERE ID = 1", {8115}},
        {"SELECT COUNT(*) + I FROM E WHERE ID = 1", {8115}},
        {"SELECT 2147483647 + 1", {8115}},
        {"SELECT BI + 1 FROM E WHERE ID = 1", {8115}},
        {"SELECT BI * I FROM E WHERE ID = 1", {8115}},
        {"SELECT -BI FROM E WHERE ID = 2", {8115}},
        {"SELECT SUM(BI) FROM E WHERE ID IN (1, 3)", {8115}},
        {"SELECT BI - 1 FROM E WHERE ID = 2", {8115}},
        {"SELECT BI + 1 - 1 FROM E WHERE ID = 2", {}},
        {"SELECT ABS(I) FROM E WHERE ID = 2", {8115}},
        {"SELECT ABS(I + 1) FROM E WHERE ID = 2", {}},
        {"SELECT ABS(BI) FROM E WHERE ID = 2", {8115}},
        {"SELECT ABS(BI + 1) FROM E WHERE ID = 2", {}},
        {"SELECT ROUND(BI, -1) FROM E WHERE ID = 1", {8115}},
        {"SELECT ROUND(BI - 3, -1) FROM E WHERE ID = 1", {}},
        {"SELECT ROUND(9223372036854775807, -1)", {8115}},
        {"SELECT ROUND(9223372036854775804, -1)", {}},
        {"SELECT ROUND(1.55, 4294967297)", {8115}},
        {"SELECT ROUND(1.55, 1, 4294967296)", {8115}},
        // "+" decided on the values (a derived table): past bigint, or a text past int
        {"SELECT x + y FROM (SELECT BI AS x, 1 AS y FROM E WHERE ID = 1) t", {8115}},
        {"SELECT x + y FROM (SELECT BI AS x, -1 AS y FROM E WHERE ID = 1) t", {}},
        {"SELECT x + y FROM (SELECT BI AS x, -1 AS y FROM E WHERE ID = 2) t", {8115}},
        {"SELECT '9223372036854775807' + 1", {248}},
        {"SELECT '2147483648' + 0", {248}},
        {"SELECT '2147483647' + 0, '-2147483648' + 0", {}},
        {"SELECT 1 + 'x'", {245}},
        // a position, length or count is an int: past it 8115, never a value cut to 32 bits
        {"SELECT LEFT('abc', 4294967297)", {8115}},
        {"SELECT RIGHT('abc', 4294967297)", {8115}},
        {"SELECT LEFT('abc', -4294967297)", {8115}},
        {"SELECT CHARINDEX('b', 'abc', 4294967297)", {8115}},
        {"SELECT SUBSTRING('abc', 4294967297, 1)", {8115}},
        {"SELECT SUBSTRING('abc', 1, 4294967297)", {8115}},
        {"SELECT REPLICATE('a', 4294967297)", {8115}},
        {"SELECT SPACE(4294967297)", {8115}},
        {"SELECT LEFT('abc', 2147483648)", {8115}},
        {"SELECT LEFT('abc', 2147483647), SPACE(2147483647), SUBSTRING('abc', 2147483647, 2147483647)", {}},
        {"SELECT SUBSTRING('abc', 1, -1)", {537}},
        {"SELECT SUBSTRING('abc', 1, 0)", {}},
        // within the type, or not whole-number arithmetic: the value
        {"SELECT I + 1 FROM E WHERE ID = 3", {}},
        {"SELECT I + 1.5 FROM E WHERE ID = 1", {}},
        {"SELECT I + 3000000000 FROM E WHERE ID = 1", {}},
        {"SELECT CAST(I AS bigint) + 1 FROM E WHERE ID = 1", {}},
        {"SELECT SUM(I) FROM E WHERE ID IN (1, 2)", {}},
        {"SELECT I / -1 FROM E WHERE ID = 1", {}},
        {"SELECT I FROM E WHERE I + 0 > 0", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(NativosLeyendo(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(NativosLeyendo("SELECT I + 1 FROM E WHERE ID = 1"), (std::vector<long>{8115}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting expression to data type int.");
    EXPECT_EQ(NativosLeyendo("SELECT BI + 1 FROM E WHERE ID = 1"), (std::vector<long>{8115}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting expression to data type bigint.");
    EXPECT_EQ(Filas("SELECT I + 1.5, I + 3000000000, CAST(I AS bigint) + 1 FROM E WHERE ID = 1"),
              "2147483648.5,5147483647,2147483648");
    EXPECT_EQ(Filas("SELECT x + y FROM (SELECT BI AS x, -1 AS y FROM E WHERE ID = 1) t"), "9223372036854775806");
    EXPECT_EQ(Filas("SELECT '2147483647' + 0, '-2147483648' + 0, ' 7 ' + 1"), "2147483647,-2147483648,8");
    EXPECT_EQ(Filas("SELECT LEFT('abc', 2147483647), RIGHT('abc', 2147483647), CHARINDEX('b', 'abc', 2147483647), "
                    "CHARINDEX('b', 'abc', -2147483648), SUBSTRING('abc', 2, 2147483647), SUBSTRING('abc', 0, 2), "
                    "SUBSTRING('abc', -5, 7), DATALENGTH(REPLICATE('ab', 2147483647)), DATALENGTH(SPACE(2147483647)), "
                    "'[' + SUBSTRING('abc', 2, 0) + ']'"),
              "abc,abc,0,2,bc,a,a,8000,8000,[]");
    // A max type's text is repeated past 8000 characters; a length of the smallest bigint is as
    // long as the largest (substr is SQLite's own, which counts a negative length backwards).
    cn.Execute("CREATE TABLE M (T varchar(max) NULL, N varchar(10) NULL)\nINSERT INTO M VALUES ('ab', 'ab')");
    EXPECT_EQ(Filas("SELECT DATALENGTH(REPLICATE(CAST('ab' AS varchar(max)), 5000)), "
                    "LEN(REPLICATE(CONVERT(nvarchar(max), 'x'), 8001)), DATALENGTH(REPLICATE(T, 4001)), "
                    "DATALENGTH(REPLICATE(N, 4001)), DATALENGTH(REPLICATE(CAST('ab' AS varchar(10)), 4001)) FROM M"),
              "10000,8001,8002,8000,8000");
    EXPECT_EQ(Filas("SELECT substr('abcdef', 2, -9223372036854775807 - 1), substr('abcdef', 2, -9223372036854775807), "
                    "substr('abcdef', -9223372036854775807 - 1, 9223372036854775807)"),
              "a,a,abcde");
    EXPECT_EQ(NativosLeyendo("SELECT LEFT('abc', 4294967297)"), (std::vector<long>{8115}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting expression to data type int.");
    EXPECT_EQ(NativosLeyendo("SELECT '9223372036854775807' + 1"), (std::vector<long>{248}));
    EXPECT_EQ(cn.Errors()[0].Description,
              "The conversion of the varchar value '9223372036854775807' overflowed an int column.");
}

// The smallest bigint divided by -1 is past bigint (a machine division there stops the program):
// run in a child process, which must end normally with each statement's answer.
TEST_F(Rechazos, ElMenorBigintEntreMenosUnoDesbordaSinTerminarElPrograma) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=RechazosHijo.DISABLED_MenorBigintEntreMenosUno", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray salida = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
}

using RechazosHijo = Rechazos;
TEST_F(RechazosHijo, DISABLED_MenorBigintEntreMenosUno) {
    cn.Execute("CREATE TABLE E (ID int NOT NULL, BI bigint NULL, X varchar(30) NULL)\n"
               "INSERT INTO E (ID, BI) VALUES (1, -9223372036854775808)\n"
               "INSERT INTO E (ID, BI) VALUES (2, -9223372036854775807)");
    const Caso casos[] = {
        {"SELECT BI / -1 FROM E WHERE ID = 1", {8115}},
        {"UPDATE E SET X = BI / -1 WHERE ID = 1", {8115, 3621}},
        {"SELECT BI / -1 FROM E WHERE ID = 2", {}},
        {"SELECT BI % -1 FROM E WHERE ID = 1", {}},
        {"SELECT BI / 1, BI / -2 FROM E WHERE ID = 1", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(NativosLeyendo(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT BI / -1, BI % -1 FROM E WHERE ID = 2"), "9223372036854775807,0");
    EXPECT_EQ(Filas("SELECT BI % -1, BI / -2 FROM E WHERE ID = 1"), "0,4611686018427387904");
}

// An error raised inside a trigger's body ends the batch and undoes the open transaction, as on
// the server; the same error in the statement itself ends only that statement.
TEST_F(Rechazos, UnErrorDentroDeUnTriggerTerminaElLoteYDeshaceLaTransaccion) {
    cn.Execute("CREATE TABLE X (ID int NOT NULL, V int NULL)\n"
               "CREATE TABLE Y (ID int NOT NULL PRIMARY KEY)\n"
               "GO\n"
               "CREATE TRIGGER TR_X ON X AFTER INSERT AS\n"
               "BEGIN\n"
               "    INSERT INTO Y (ID) SELECT i.ID FROM inserted i\n"
               "    UPDATE T SET N = 100 / i.V FROM inserted i WHERE T.ID = 2\n"
               "END\n");
    const QString estado = "SELECT (SELECT COUNT(*) FROM X), (SELECT COUNT(*) FROM Y), "
                           "(SELECT C FROM T WHERE ID = 1), (SELECT N FROM T WHERE ID = 2)";
    // A divisor 0, then a duplicate key, inside the trigger: nothing of the batch stays.
    EXPECT_EQ(Nativos("BEGIN TRANSACTION\nUPDATE T SET C = 'antes' WHERE ID = 1\nINSERT INTO X (ID, V) VALUES (1, 0)\n"
                      "UPDATE T SET C = 'despues' WHERE ID = 1\nCOMMIT TRANSACTION"),
              (std::vector<long>{8134, 3621}));
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(Filas(estado), "0,0,,4");
    cn.Execute("INSERT INTO Y (ID) VALUES (5)");
    EXPECT_EQ(Nativos("BEGIN TRANSACTION\nINSERT INTO X (ID, V) VALUES (5, 2)\nUPDATE T SET C = 'despues' WHERE ID = 1\n"
                      "COMMIT TRANSACTION"),
              (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(Filas(estado), "0,1,,4");
    // Outside a transaction the statement is undone and the batch ends.
    EXPECT_EQ(Nativos("INSERT INTO X (ID, V) VALUES (2, 0)\nUPDATE T SET C = 'despues' WHERE ID = 1"),
              (std::vector<long>{8134, 3621}));
    EXPECT_EQ(Filas(estado), "0,1,,4");
    // The statement's own error: the batch and its transaction go on; the trigger still runs.
    EXPECT_TRUE(Nativos("INSERT INTO X (ID, V) VALUES (3, 4)").empty());
    EXPECT_EQ(Nativos("BEGIN TRANSACTION\nINSERT INTO X (ID, V) VALUES (4, 1 / 0)\n"
                      "UPDATE T SET C = 'despues' WHERE ID = 1\nCOMMIT TRANSACTION"),
              (std::vector<long>{8134, 3621}));
    EXPECT_EQ(Filas(estado), "1,2,despues,25");
}

// A real written into a whole-number column is stored truncated toward zero, as the server stores
// it: a literal, a computed value or a bound one, on INSERT and on UPDATE.
TEST_F(Rechazos, UnRealEnUnaColumnaEnteraSeTrunca) {
    cn.Execute("CREATE TABLE E (ID int NOT NULL, TI tinyint NULL, SI smallint NULL, I int NULL, BI bigint NULL)");
    struct CasoValor { const char* sql; const char* valor; };
    const CasoValor casos[] = {
        {"INSERT INTO E (ID, I) VALUES (1, 3.7)", "SELECT I FROM E WHERE ID = 1|3"},
        {"INSERT INTO E (ID, I) VALUES (2, -3.7)", "SELECT I FROM E WHERE ID = 2|-3"},
        {"INSERT INTO E (ID, TI, SI, BI) VALUES (3, 2.9, -7.5, 1e10 + 0.5)", "SELECT TI, SI, BI FROM E WHERE ID = 3|2,-7,10000000000"},
        {"INSERT INTO E (ID, I) SELECT 4, M / 3 FROM T WHERE ID = 2", "SELECT I FROM E WHERE ID = 4|16"},
        {"UPDATE E SET I = I * 1.5 WHERE ID = 1", "SELECT I FROM E WHERE ID = 1|4"},
        {"UPDATE E SET SI = 9.99 WHERE ID = 3", "SELECT SI FROM E WHERE ID = 3|9"},
        {"UPDATE E SET I = 7.0 WHERE ID = 2", "SELECT I FROM E WHERE ID = 2|7"},
        {"INSERT INTO E (ID, I) VALUES (5, NULL)", "SELECT I FROM E WHERE ID = 5|"},
        {"INSERT INTO E (ID, TI, SI, I) VALUES (7, 255.5, -32768.9, 2147483647.5)", "SELECT TI, SI, I FROM E WHERE ID = 7|255,-32768,2147483647"},
        {"INSERT INTO E (ID, TI) VALUES (8, -0.5)", "SELECT TI FROM E WHERE ID = 8|0"},
    };
    for (const CasoValor& c : casos) {
        EXPECT_TRUE(Nativos(QString::fromUtf8(c.sql)).empty()) << c.sql;
        const QStringList consulta = QString::fromUtf8(c.valor).split('|');
        EXPECT_EQ(Filas(consulta[0]), consulta[1]) << c.sql;
    }
    Command cmd;
    cmd.ActiveConnection = &cn;
    cmd.CommandText = "INSERT INTO E (ID, I) VALUES (6, ?)";
    cmd.Parameters.push_back(cmd.CreateParameter("@i", adDouble, adParamInput, 8, -12.9));
    cmd.Execute();
    EXPECT_EQ(Filas("SELECT I FROM E WHERE ID = 6"), "-12");
    EXPECT_EQ(SqliteDirecto(archivo_, "SELECT COUNT(*) FROM E WHERE typeof(I) = 'real' OR typeof(SI) = 'real' OR typeof(BI) = 'real'"),
              "0");
}

// A conversion to a whole-number type past its range: 8115 (220 for smallint and tinyint from a
// number; 248 and 244 from a text), in CONVERT as into a column; within the range, the value.
TEST_F(Rechazos, ConversionesAEnteroDentroDeSuRango) {
    const Caso casos[] = {
        {"SELECT CONVERT(int, 3000000000)", {8115}},
        {"SELECT CONVERT(int, 1e20)", {8115}},
        {"SELECT CONVERT(int, -2147483649)", {8115}},
        {"SELECT CAST(2147483648.0 AS int)", {8115}},
        {"SELECT CONVERT(bigint, 1e19)", {8115}},
        {"SELECT CONVERT(bigint, -1e19)", {8115}},
        {"SELECT CONVERT(smallint, 70000)", {220}},
        {"SELECT CAST(300 AS tinyint)", {220}},
        {"SELECT CAST(-1 AS tinyint)", {220}},
        {"SELECT CONVERT(int, '3000000000')", {248}},
        {"SELECT CONVERT(smallint, '70000')", {244}},
        {"SELECT CONVERT(bigint, '99999999999999999999')", {8115}},
        {"SELECT CONVERT(int, 'abc')", {245}},
        {"UPDATE T SET N = CONVERT(int, M * 1e8) WHERE ID = 1", {8115, 3621}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Nativos("SELECT CONVERT(int, 3000000000)"), (std::vector<long>{8115}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting expression to data type int.");
    EXPECT_EQ(Nativos("SELECT CONVERT(smallint, 70000)"), (std::vector<long>{220}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error for data type smallint, value = 70000.");
    EXPECT_EQ(Filas("SELECT CONVERT(int, 2147483647), CONVERT(int, -2147483648), CONVERT(smallint, -32768), "
                    "CAST(255 AS tinyint), CONVERT(int, 2147483647.9), CONVERT(int, ' 12 '), "
                    "CONVERT(bigint, 9223372036854775807)"),
              "2147483647,-2147483648,-32768,255,2147483647,12,9223372036854775807");
    EXPECT_EQ(Filas("SELECT N FROM T WHERE ID = 1"), "0");
    // Into a column of the type, on INSERT and UPDATE: nothing written.
    cn.Execute("CREATE TABLE E (ID int NOT NULL, TI tinyint NULL, SI smallint NULL, I int NULL, BI bigint NULL)");
    const Caso columnas[] = {
        {"INSERT INTO E (ID, I) VALUES (1, 3000000000)", {8115, 3621}},
        {"INSERT INTO E (ID, I) VALUES (2, -2147483649)", {8115, 3621}},
        {"INSERT INTO E (ID, SI) VALUES (3, 70000)", {220, 3621}},
        {"INSERT INTO E (ID, TI) VALUES (4, 256)", {220, 3621}},
        {"INSERT INTO E (ID, TI) VALUES (5, -1)", {220, 3621}},
        {"INSERT INTO E (ID, TI) VALUES (5, 256.0)", {220, 3621}},
        {"INSERT INTO E (ID, I) VALUES (5, -2147483649.0)", {8115, 3621}},
        {"INSERT INTO E (ID, BI) VALUES (6, 1e19)", {8115, 3621}},
        {"INSERT INTO E (ID, TI, SI, I, BI) VALUES (7, 255, -32768, 2147483647, 9223372036854775807)", {}},
        {"UPDATE E SET I = I + 1 WHERE ID = 7", {8115, 3621}},
        {"UPDATE E SET SI = SI - 1 WHERE ID = 7", {220, 3621}},
    };
    for (const Caso& c : columnas) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT ID, TI, SI, I, BI FROM E"), "7,255,-32768,2147483647,9223372036854775807");
}

TEST_F(Rechazos, TamanosYEscalasFueraDeLosLimitesDelTipo) {
    // At each bound and past it, in CAST and CONVERT and in a table's column: refused before
    // anything runs, with the server's numbers.
    const Caso casos[] = {
        {"SELECT CAST(0.5 AS decimal(38, 38))", {}},
        {"SELECT CAST(1 AS decimal(39, 2))", {2750}},
        {"SELECT CAST(1 AS numeric(38, 39))", {183}},
        {"SELECT CAST(1 AS decimal(10, 10))", {8115}},
        {"SELECT CAST(1 AS decimal(10, 11))", {183}},
        {"SELECT CAST(1 AS dec(0, 0))", {1001}},
        {"SELECT CAST('a' AS varchar(8000)), CAST('a' AS binary(8000)), CONVERT(nvarchar(4000), 'a')", {}},
        {"SELECT CAST('a' AS varchar(8001))", {131}},
        {"SELECT CONVERT(char(8001), 'a')", {131}},
        {"SELECT CAST('a' AS varbinary(8001))", {131}},
        {"SELECT CAST('a' AS nchar(4001))", {131}},
        {"SELECT CONVERT(nvarchar(4001), 'a')", {131}},
        {"SELECT CAST('a' AS varchar(0))", {1001}},
        {"CREATE TABLE L1 (D decimal(38, 38) NULL, C char(8000) NULL, N nvarchar(4000) NULL)", {}},
        {"CREATE TABLE L2 (D decimal(39, 0) NULL)", {2750}},
        {"CREATE TABLE L3 (D numeric(10, 11) NULL)", {183}},
        {"CREATE TABLE L4 (C char(8001) NULL)", {131}},
        {"CREATE TABLE L5 (C nchar(4001) NULL)", {131}},
        {"CREATE TABLE L6 (C character(0) NULL)", {1001}},
        {"CREATE TABLE L7 (D dec(38, 38) NULL, E dec(1, 0) NULL, F dec NULL)", {}},
        {"CREATE TABLE L8 (D dec(39, 0) NULL)", {2750}},
        {"CREATE TABLE L9 (D dec(10, 11) NULL)", {183}},
        {"CREATE TABLE L10 (D dec(0, 0) NULL)", {1001}},
        {"ALTER TABLE L7 ADD G dec(39, 2) NULL", {2750}},
        {"ALTER TABLE L1 ADD E varchar(8001) NULL", {131}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM L1"), "0");
    EXPECT_EQ(Nativos("SELECT * FROM L4"), (std::vector<long>{208}));
    EXPECT_EQ(Nativos("SELECT CAST(1 AS decimal(39, 2))"), (std::vector<long>{2750}));
    EXPECT_EQ(cn.Errors()[0].Description,
              "Column or parameter #0: Specified column precision 39 is greater than the maximum precision of 38.");
    EXPECT_EQ(Nativos("SELECT CONVERT(nvarchar(4001), 'a')"), (std::vector<long>{131}));
    EXPECT_EQ(cn.Errors()[0].Description,
              "The size (4001) given to the type 'nvarchar' exceeds the maximum allowed for any data type (4000).");
}

// money, smallmoney and decimal(p,s) past their range: 8115, in a conversion as in a column, at
// the bound where rounding to the scale would pass it; decimal(20,2) holds what money cannot.
TEST_F(Rechazos, DineroYDecimalEnSuRango) {
    cn.Execute("CREATE TABLE R (ID int NOT NULL, S smallmoney NULL, D decimal(7,4) NULL)");
    const Caso casos[] = {
        {"SELECT CAST(1e16 AS money)", {8115}},
        {"SELECT CAST(922337203685477.5807 AS money) + 1", {8115}},
        {"SELECT CAST(-922337203685477.5807 AS money) - 1", {8115}},
        {"SELECT M * 1000000000 * 100000 FROM T", {8115}},
        {"SELECT CAST(214748.36475 AS smallmoney)", {8115}},
        {"SELECT CAST(999.99995 AS decimal(7,4))", {8115}},
        {"SELECT CAST(-999.99995 AS decimal(7,4))", {8115}},
        {"SELECT CAST(1000 AS decimal(5,2))", {8115}},
        {"SELECT CAST(1e18 AS decimal(20,2))", {8115}},
        {"SELECT CAST(999.99994 AS decimal(7,4))", {}},
        {"SELECT CAST(922337203685477.5807 AS money)", {}},
        {"INSERT INTO R (ID, S) VALUES (1, 214748.36475)", {8115, 3621}},
        {"INSERT INTO R (ID, S) VALUES (2, -214748.36485)", {8115, 3621}},
        {"INSERT INTO R (ID, S) VALUES (3, 214748.36474)", {}},
        {"INSERT INTO R (ID, S) VALUES (4, -214748.36484)", {}},
        {"INSERT INTO R (ID, D) VALUES (5, -999.99995)", {8115, 3621}},
        {"INSERT INTO R (ID, D) VALUES (6, -999.99994)", {}},
        {"INSERT INTO T (ID, D) VALUES (7, 1e16)", {}},
    };
    for (const Caso& c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(sql.startsWith("SELECT") ? NativosLeyendo(sql) : Nativos(sql), c.nativos) << c.sql;
    }
    EXPECT_EQ(NativosLeyendo("SELECT CAST(922337203685477.5807 AS money) + 1"), (std::vector<long>{8115}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting expression to data type money.");
    EXPECT_EQ(Filas("SELECT ID, S, D FROM R ORDER BY ID"), "3,214748.3647,|4,-214748.3648,|6,,-999.9999");
    // Read back whole and with its sign, from a conversion and from a column.
    for (const char* sql : {"SELECT CAST(1e16 AS decimal(20,2))", "SELECT D FROM T WHERE ID = 7",
                            "SELECT CAST(-1e16 AS decimal(20,2))"}) {
        Recordset rs;
        rs.Open(sql, cn);
        ASSERT_FALSE(rs.Eof()) << sql;
        EXPECT_EQ(std::abs(rs[0].Value().toDouble()), 1e16) << sql;
        EXPECT_EQ(rs[0].Value().toDouble() < 0, QByteArray(sql).contains("-1e16")) << sql;
    }
}

// A bit column stores what the server stores: 1 for any number but 0, 1 and 0 for the texts
// TRUE and FALSE; another text is 245.
TEST_F(Rechazos, UnBitGuardaLoQueGuardaElServidor) {
    struct CasoBit { const char* valor; const char* guardado; std::vector<long> nativos; };
    const CasoBit casos[] = {
        {"7", "True", {}},      {"-1", "True", {}},       {"0.5", "True", {}},       {"0", "False", {}},
        {"1", "True", {}},      {"'TRUE'", "True", {}},   {"'false'", "False", {}},  {"' True '", "True", {}},
        {"'7'", "True", {}},    {"NULL", "", {}},         {"'sí'", "", {245}},       {"'abc'", "", {245}},
        {"'-1'", "True", {}},
    };
    int id = 10;
    for (const CasoBit& c : casos) {
        const QString v = QString::fromUtf8(c.valor);
        EXPECT_EQ(Nativos(QString("INSERT INTO T (ID, B) VALUES (%1, %2)").arg(id).arg(v)), c.nativos) << c.valor;
        if (c.nativos.empty()) {
            EXPECT_EQ(Filas(QString("SELECT B FROM T WHERE ID = %1").arg(id)), c.guardado) << c.valor;
        }
        ++id;
    }
    EXPECT_TRUE(Nativos("UPDATE T SET B = 7 WHERE ID = 1").empty());
    EXPECT_TRUE(Nativos("UPDATE T SET B = B + 1 WHERE ID = 2").empty());
    EXPECT_EQ(Filas("SELECT B FROM T WHERE ID IN (1, 2) ORDER BY ID"), "True|True");
    EXPECT_EQ(Filas("SELECT CONVERT(bit, 7), CONVERT(bit, '0'), CONVERT(bit, 'false')"), "True,False,False");
    EXPECT_EQ(Nativos("SELECT CONVERT(bit, 'abc')"), (std::vector<long>{245}));
}

}  // namespace
