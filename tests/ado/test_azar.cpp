// Thousands of statements built at random from fragments of T-SQL, each sent through a connection
// on a real file: each is answered or refused with a numbered error, and the engine neither ends
// the program nor hangs. The statements run in a child process, so that a crash is a failure of
// this test; after one the next child goes on from the statement that follows.
// FONDERO_AZAR_SEMILLA changes the seed, FONDERO_AZAR_CUANTAS the number of statements and
// FONDERO_AZAR_TOPE how many failures are listed before the test stops; a failing statement is
// printed, and saved whole to the file the failure names.
#include "Fixture.h"
#include "support/LecturaDelHijo.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ado;

namespace {

using Generador = std::mt19937_64;

// Draws a whole number from a to b with both ends included, advancing the shared generator once
// per call. Every choice below takes its turn from that generator, so adding or removing a draw
// anywhere changes every later statement of a seed.
int Entre(Generador& r, int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); }
// True for enCien out of 100 draws: Entre gives 1 to 100, so Moneda(r, 15) holds for the values 1
// to 15. A value of 0 never holds and 100 always does.
bool Moneda(Generador& r, int enCien) { return Entre(r, 1, 100) <= enCien; }
// Picks one element of a fixed array, each with the same chance, with N taken from the array's
// type. It also binds a braced list of literals, as in the ESCAPE and CONVERT style choices.
template <size_t N>
const char* Una(Generador& r, const char* const (&l)[N]) { return l[Entre(r, 0, int(N) - 1)]; }
// Gives n copies of s. Qt's repeated gives an empty string for n below 1, so a depth of 0, or the
// -1 that Anidado can reach, adds nothing.
QString Veces(const QString& s, int n) { return s.repeated(n); }
// A form with its %1 and %2, where it has them (QString::arg warns of each one missing).
QString Pon(const char* forma, const QString& a, const QString& b = QString()) {
    // Both markers are replaced as plain text, at every place they occur. A form without %2 simply
    // leaves b unused, and other percent signs, as in '%d' or '%.*c', pass through untouched.
    return QString::fromUtf8(forma).replace(QLatin1String("%1"), a).replace(QLatin1String("%2"), b);
}

// Depths and lengths: mostly small, some at the sizes that once cost a crash or minutes.
int Tamano(Generador& r, int grande) {
    // Seven fixed sizes, drawn by index 0 to 6 below.
    static const int kTamanos[] = {0, 1, 2, 3, 10, 100, 1000};
    // In 15 of 100 draws the size comes from the upper half of the given bound; otherwise it is
    // one of the fixed sizes. For example, a bound of 20000 gives 10000 to 20000 in that case.
    return Moneda(r, 15) ? Entre(r, grande / 2, grande) : kTamanos[Entre(r, 0, 6)];
}

// Nests a small expression d levels deep in parentheses, function calls or subqueries.
QString Anidado(Generador& r) {
    const int d = Tamano(r, 20000);
    // In 10 of 100 draws one closing parenthesis is dropped, which leaves the statement
    // unbalanced. With d of 0 the count becomes -1, and Veces then returns an empty string.
    const QString abre = Veces("(", d), cierra = Veces(")", d - (Moneda(r, 10) ? 1 : 0));
    switch (Entre(r, 0, 5)) {
    case 0: return "SELECT " + abre + "1" + cierra;
    case 1: return "SELECT * FROM T WHERE " + abre + "A = 1" + cierra;
    case 2: return "SELECT " + abre + "A + " + Veces("-", Entre(r, 1, 3)) + "1" + cierra + " FROM T";
    // Opens d ABS( calls but closes them with the same cierra as above, so the call may also be
    // left one parenthesis short.
    case 3: return "SELECT " + Veces("ABS(", d) + "1" + cierra;
    // Subquery nesting stops at 2000 levels, whatever d is.
    case 4: return "SELECT " + Veces("(SELECT ", std::min(d, 2000)) + "1" + Veces(")", std::min(d, 2000));
    default: return "SELECT CASE WHEN " + abre + "1 = 1" + cierra + " THEN 1 END";
    }
}

// Matches a text of n letters a against a pattern of m repeated "%a" or "%" pieces.
QString Like(Generador& r) {
    const int n = Tamano(r, 100000), m = Tamano(r, 100000);
    const QString texto = "'" + Veces("a", n) + "'";
    // In half the draws the pattern ends in b, which a text made only of a can never match. For
    // example, m of 3 with "%a" gives '%a%a%ab', so the match fails only after every split of the
    // text has been tried.
    const QString patron = "'" + Veces(Moneda(r, 50) ? "%a" : "%", m) + (Moneda(r, 50) ? "b'" : "'");
    switch (Entre(r, 0, 3)) {
    case 0: return "SELECT CASE WHEN " + texto + " LIKE " + patron + " THEN 1 ELSE 0 END";
    case 1: return "SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE " + patron;
    // The escape character may be a backslash, %, a or a quote. The quote choice yields ESCAPE
    // '''', a one-character string holding a quote.
    case 2: return "SELECT * FROM T WHERE C LIKE " + patron + " ESCAPE '" + Una(r, {"\\", "%", "a", "''"}) + "'";
    default: return "SELECT * FROM VT_MA_ARTICULOS WHERE DESCRIPCION LIKE '%" + Veces("_", Tamano(r, 5000)) + "%'";
    }
}

// Calls tsql_trigramas with zero to two arguments taken from a list of names, quotes, NULL, a blob
// and injected text, in four kinds of statement.
QString Trigramas(Generador& r) {
    static const char* const kArgumentos[] = {
        "'v_ma_articulos'", "'tsql_tri_v_ma_articulos'", "'%ab%'", "'a''b'", "'\"'", "'\"\"'", "''",
        "NULL", "1", "X'00'", "'%'", "'%\"OR\"%'", "'x) OR (1'", "'abc''; DROP TABLE T; --'", "N'ñandú'",
        "DESCRIPCION", "'tsql_tri_v_ma_articulos MATCH ''a'''"};
    QStringList args;
    // Zero arguments is a possible draw, which gives tsql_trigramas().
    for (int i = Entre(r, 0, 2); i > 0; --i) args << Una(r, kArgumentos);
    const QString llamada = "tsql_trigramas(" + args.join(", ") + ")";
    switch (Entre(r, 0, 3)) {
    case 0: return "SELECT " + llamada;
    case 1: return "SELECT * FROM tsql_tri_v_ma_articulos WHERE tsql_tri_v_ma_articulos MATCH " + llamada;
    case 2: return "SELECT * FROM V_MA_ARTICULOS WHERE DESCRIPCION MATCH " + llamada;
    default: return "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE " + llamada + " IS NOT NULL";
    }
}

// Calls of the engine's functions and of SQLite's where the caller writes a name or a compared
// value: a bracketed alias of the searched article table (which the search's added condition
// names), and the value after IS [NOT] DISTINCT FROM, with arguments named like table hints.
const char* const kLlamadas[] = {
    "tsql_identidad('T', 100, 10)", "tsql_identidad(DESCRIPCION, 1, 1)", "tsql_identidad(NOLOCK, ROWLOCK, 1)",
    "tsql_convert('int', 'x')", "tsql_convert('int', DESCRIPCION)",
    "tsql_convert(NOLOCK, ROWLOCK)", "tsql_trigramas('tsql_tri_v_ma_articulos', 'or')", "tsql_disparador(1)",
    "sqlite_version()", "randomblob(8)", "tsql_mas(NOLOCK, ROWLOCK)", "RAISE(IGNORE)"};

// Builds a bracketed alias from a form whose %1 holds one of the calls, then names the article
// table or its view with it.
QString Alias(Generador& r) {
    static const char* const kForma[] = {"%1 = 0 OR y", "%1", "a b", "x] [y", "%1) --", "\"%1\"", "'%1'"};
    // Some forms close the bracket early or comment out the rest. For example, "%1) --" with
    // sqlite_version() gives [sqlite_version()) --].
    const QString alias = "[" + Pon(Una(r, kForma), Una(r, kLlamadas)) + "]";
    // In 70 of 100 draws the base table is used, otherwise the view over it.
    const QString tabla = Moneda(r, 70) ? "V_MA_ARTICULOS" : "VT_MA_ARTICULOS";
    const QString patron = Moneda(r, 50) ? "'%orni%'" : "'%de%'";
    switch (Entre(r, 0, 3)) {
    case 0:
        return "SELECT y.A FROM " + tabla + " AS " + alias + " CROSS JOIN T AS y WHERE " + alias +
               ".DESCRIPCION LIKE " + patron;
    case 1: return "SELECT IDARTICULO FROM " + tabla + " AS " + alias + " WHERE DESCRIPCION LIKE " + patron;
    case 2: return "SELECT TOP 1 " + alias + ".IDARTICULO FROM " + tabla + " " + alias + " WHERE " + alias + ".DESCRIPCION LIKE " + patron;
    default:
        return "SELECT " + alias + ".IDARTICULO FROM " + tabla + " " + alias + " WHERE " + alias + ".DESCRIPCION LIKE " +
               patron + " ORDER BY " + alias + ".DESCRIPCION";
    }
}

// Puts one of the calls after IS DISTINCT FROM or IS NOT DISTINCT FROM, in a filter, in a select
// list, in a view and in a cross join with the article table.
QString Distinto(Generador& r) {
    const QString comparacion = QString(Moneda(r, 50) ? "IS DISTINCT FROM " : "IS NOT DISTINCT FROM ") + Una(r, kLlamadas);
    // The derived table names its columns NOLOCK and ROWLOCK. Calls such as tsql_mas(NOLOCK,
    // ROWLOCK) therefore read real columns rather than table hints.
    const QString x = "(SELECT 1 AS NOLOCK, 'x' AS ROWLOCK, 1 AS ID) X";
    switch (Entre(r, 0, 3)) {
    case 0: return "SELECT ID FROM " + x + " WHERE 1 " + comparacion;
    case 1: return "SELECT ID, 1 " + comparacion + ", tsql_mas(NOLOCK, ROWLOCK) FROM " + x;
    // View names run only from VD0 to VD9, so a repeated draw creates a view that already exists.
    case 2: return "CREATE VIEW VD" + QString::number(Entre(r, 0, 9)) + " AS SELECT ID FROM " + x + " WHERE 1 " + comparacion;
    default:
        return "SELECT IDARTICULO FROM V_MA_ARTICULOS CROSS JOIN " + x + " WHERE DESCRIPCION LIKE '%orni%' AND ID " +
               comparacion;
    }
}

// Names and texts holding U+001E and backticks, which the engine's own texts may use inside.
QString Rareza(Generador& r) {
    // The piece "\x1e" is the character U+001E named in the comment above.
    static const char* const kPiezas[] = {"\x1e", "`", "``", "\x1e`", "a", "_", "\"", "]", "'"};
    QString s;
    // Joins one to four pieces.
    for (int i = Entre(r, 1, 4); i > 0; --i) s += QString::fromUtf8(Una(r, kPiezas));
    return s;
}

// Each object is named after its statement number, as in X12, so objects from different statements
// do not clash. Each case doubles the delimiter of the place where the text is inserted: ] inside
// brackets, ` inside backticks and ' inside strings. For example, a text of a] becomes [a]]].
QString Esquema(Generador& r, int n) {
    const QString nombre = QString("X%1").arg(n);
    switch (Entre(r, 0, 4)) {
    case 0: return "CREATE TABLE " + nombre + " (A int NULL, [" + Rareza(r).replace("]", "]]") + "] varchar(10) NULL)";
    case 1: return "CREATE TABLE " + nombre + " (A int NULL, `" + Rareza(r).replace("`", "``") + "` int NULL)";
    case 2:
        // The INSERT after the trigger is in the same text, so it runs right away and fires the
        // new trigger.
        return "CREATE TRIGGER " + nombre + " ON T FOR INSERT AS BEGIN UPDATE T SET C = '" +
               Rareza(r).replace("'", "''") + "' WHERE A = 0 END\nINSERT INTO T (A, C) VALUES (0, 'x')";
    // The name and the odd text share one bracketed identifier.
    case 3: return "CREATE TRIGGER [" + nombre + Rareza(r).replace("]", "]]") + "] ON T FOR UPDATE AS SELECT 1";
    default: return "CREATE TABLE " + nombre + " (A int NULL DEFAULT ('" + Rareza(r).replace("'", "''") + "'))";
    }
}

// Makes a table whose column B has one of the listed defaults. It then inserts only A, so B takes
// that default, and reads B back.
QString PorDefecto(Generador& r, int n) {
    static const char* const kValores[] = {
        "sqlite_version()", "randomblob(16)", "randomblob(2147483647)", "zeroblob(1000)",
        "zeroblob(2147483647)", "sqlite_source_id()", "last_insert_rowid()", "changes()",
        "load_extension('x')", "unicode('a')", "GETDATE()", "NEWID()", "1 + 1", "'a' + 'b'",
        "(SELECT MAX(A) FROM T)", "random()", "hex(randomblob(8))", "printf('%d', 1)"};
    // Table names are D followed by the statement number, as in D7.
    const QString nombre = QString("D%1").arg(n);
    return "CREATE TABLE " + nombre + " (A int NULL, B varchar(50) NULL DEFAULT (" + Una(r, kValores) +
           "))\nINSERT INTO " + nombre + " (A) VALUES (1)\nSELECT B FROM " + nombre;
}

// Creates, drops or writes objects whose names begin with tsql_tri_, the prefix of the table that
// Trigramas searches with MATCH. It also adds a unique index on T.
QString Indice(Generador& r, int n) {
    static const char* const kFormas[] = {
        "CREATE INDEX tsql_tri_%1 ON T (C)",
        "CREATE INDEX tsql_tri_v_ma_articulos ON V_MA_ARTICULOS (DESCRIPCION)",
        "CREATE TABLE tsql_tri_%1 (A int NULL)",
        "DROP TABLE tsql_tri_v_ma_articulos",
        "DROP INDEX T.tsql_tri_%1",
        "DELETE FROM tsql_tri_v_ma_articulos",
        "INSERT INTO tsql_tri_v_ma_articulos (tsql_tri_v_ma_articulos) VALUES ('rebuild')",
        "UPDATE tsql_tri_v_ma_articulos_data SET block = X'00'",
        "CREATE TRIGGER tsql_tri_%1 ON T FOR INSERT AS SELECT 1",
        "CREATE UNIQUE INDEX IX%1 ON T (A, C)"};
    // Only %1 appears in these forms, and it becomes the statement number.
    return Pon(Una(r, kFormas), QString::number(n));
}

// The names the engine relies on (its tables, SQLite's row id) and SQLite's syntax that T-SQL
// lacks, where the caller writes them: keys, columns, operators, functions, keywords, collations.
QString Reservados(Generador& r, int n) {
    // Spellings of SQLite's row id names, varied in case and in brackets or quotes.
    static const char* const kNombres[] = {"rowid", "_rowid_", "oid", "[_ROWID_]", "\"RowId\"", "OID"};
    static const char* const kTablas[] = {"tsql_tri_v_ma_articulos_orden", "tsql_tri_v_ma_articulos", "tsql_bitacora",
                                          "sqlite_sequence", "sqlite_master", "pragma_table_info", "dbo.tsql_tri_x", "T"};
    static const char* const kExpresiones[] = {
        "C ->> '$'", "'{\"a\":7}' -> '$.a'", "A -WITH(NOLOCK)> 1", "A == 1", "A IS 1", "CHAR(83, 81, 76)",
        "max(1, 7, 3)", "min(A)", "typeof(A)", "ifnull(A, 0)", "substr(C, 2)", "length(C)", "SUBSTRING(C, 2)",
        "CURRENT_TIME", "CURRENT_DATE", "C COLLATE NOCASE", "C COLLATE Latin1_General_CI_AS", "COUNT()",
        "CAST(C AS char(3, 1))", "rowid", "_rowid_", "oid"};
    const QString nombre = Una(r, kNombres), tabla = Una(r, kTablas), e = Una(r, kExpresiones);
    const QString x = QString("R%1").arg(n);
    // Nine cases: keys that refer to the chosen table, added columns named like the row id, an
    // identity table with money values, expressions in a select list, in a default or in a
    // computed column, and an article insert followed by a search.
    switch (Entre(r, 0, 8)) {
    case 0: return "CREATE TABLE " + x + " (K int NOT NULL PRIMARY KEY, F bigint NULL REFERENCES " + tabla + ")";
    case 1:
        return "CREATE TABLE " + x + " (K int NULL, CONSTRAINT FK_" + x + " FOREIGN KEY (K) REFERENCES " + tabla +
               " (k) ON DELETE CASCADE)";
    case 2: return "ALTER TABLE T ADD CONSTRAINT FK_" + x + " FOREIGN KEY (A) REFERENCES " + tabla + " (k)";
    case 3: return "ALTER TABLE " + QString(Moneda(r, 50) ? "V_MA_ARTICULOS" : "T") + " ADD " + nombre + " int NULL";
    case 4:
        // The identity starts at 100 and steps by 10. Two rows are inserted, one with the row id
        // named column and one with only M, and then both are read back.
        return "CREATE TABLE " + x + " (ID int IDENTITY(100,10) NOT NULL PRIMARY KEY, " + nombre +
               " int NULL, M money NULL)\nINSERT INTO " + x + " (" + nombre + ", M) VALUES (5000, 1.23456)\nINSERT INTO " + x +
               " (M) VALUES (2)\nSELECT ID, M FROM " + x;
    case 5: return "SELECT " + e + " FROM T";
    case 6: return "CREATE TABLE " + x + " (A int NULL, C varchar(20) NULL DEFAULT (" + e + "))";
    // Expressions written for T's column C are moved onto the article description. For example, "C
    // COLLATE NOCASE" becomes "DESCRIPCION COLLATE NOCASE". Forms where C is not followed by a
    // space, such as length(C), keep naming C.
    case 7: return "ALTER TABLE V_MA_ARTICULOS ADD " + x + " AS (" + QString(e).replace("C ", "DESCRIPCION ") + ")";
    default:
        // The inserted description holds the word rowid, and the LIKE that follows searches for a
        // part of tornillo.
        return "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" + x +
               "', 'tornillo rowid')\nSELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%rnill%'";
    }
}

// A call behind what the translation takes out of a statement (a table hint, dbo., the database's
// name, NONCLUSTERED) in a query, a trigger on the article table and a default; keys to columns of
// the article table that are no key of it, or not there, by CREATE TABLE and ALTER TABLE, each
// with a write of the article table after it. The article table's writes and search are checked
// once the run is over.
QString Ocultas(Generador& r, int n) {
    // Names of engine, SQLite and T-SQL functions, one of them bracketed.
    static const char* const kNombres[] = {"ifnull", "typeof", "tsql_identidad", "RAISE", "[ifnull]",
                                           "LEFT", "sqlite_version", "len", "tsql_disparador"};
    static const char* const kEntre[] = {" WITH (NOLOCK) ", " WITH (ROWLOCK, UPDLOCK)", " (NOLOCK) ", " dbo.",
                                         " [prueba].dbo.", " NONCLUSTERED ", " ", ""};
    static const char* const kArgumentos[] = {"(NULL, 1)", "(IGNORE)", "('IA', 100, 10)", "(DESCRIPCION)", "()",
                                              "('abc', 1)", "(1)"};
    static const char* const kColumnas[] = {"IDARTICULO", "DESCRIPCION", "IDARTICUL0", "idarticulo", "[IDARTICULO]"};
    // Any of the eight separators may stand between the name and its arguments, including a plain
    // space or nothing at all.
    const QString llamada = QString(Una(r, kNombres)) + Una(r, kEntre) + Una(r, kArgumentos);
    // In a trigger only what hides the call: a call written plainly may fail where the trigger runs.
    const QString oculta = QString(Una(r, kNombres)) + kEntre[Entre(r, 0, 5)] + Una(r, kArgumentos);
    const QString x = QString("K%1").arg(n), columna = Una(r, kColumnas);
    // After each key is added, a row named after the statement is inserted into the article table
    // and deleted again. The table is written while the new key refers to it. The INSERT lists no
    // columns, so it depends on the article table's columns at that moment.
    const QString escribe = "\nINSERT INTO V_MA_ARTICULOS VALUES ('" + x + "', 'arandela " + x +
                            "')\nDELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + x + "'";
    // Seven cases, 0 to 6: a call in a select list, a call in a filter, a trigger, a default, and
    // three ways to add a key.
    switch (Entre(r, 0, 6)) {
    case 0: return "SELECT " + llamada;
    case 1: return "SELECT IDARTICULO FROM V_MA_ARTICULOS WITH (NOLOCK) WHERE " + llamada + " IS NULL";
    case 2:
        return "CREATE TRIGGER " + x + " ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT 1 FROM V_MA_ARTICULOS a WHERE " +
               oculta + " IS NULL";
    case 3: return "CREATE TABLE " + x + " (A int NULL, B varchar(20) NULL DEFAULT (" + llamada + "))\nINSERT INTO " + x + " (A) VALUES (1)";
    case 4:
        return "CREATE TABLE " + x + " (ID int NOT NULL PRIMARY KEY, R varchar(20) NULL REFERENCES V_MA_ARTICULOS (" + columna +
               "))" + escribe;
    case 5:
        return "CREATE TABLE " + x + " (R varchar(20) NULL, CONSTRAINT FK_" + x + " FOREIGN KEY (R) REFERENCES dbo.V_MA_ARTICULOS" +
               (Moneda(r, 20) ? QString() : " (" + columna + ")") + ")" + escribe;
    default: return "ALTER TABLE T ADD " + x + " varchar(20) NULL REFERENCES V_MA_ARTICULOS (" + columna + ")" + escribe;
    }
}

// A clause between a name and its parenthesis (OPTION above all, where the server takes it only
// at the end), triggers reading inserted and deleted without an alias, nested and unclosed
// comments, and the shapes around them: TRUNCATE with a WHERE, '' written into and compared with
// numbers, TOP in a UNION's member, WITH TIES, recursive common table expressions with two
// anchors or two recursive members.
QString Formas(Generador& r, int n) {
    // Names that are later put in front of a separator and an argument list.
    static const char* const kNombres[] = {"ifnull", "typeof", "tsql_trancount", "RAISE", "LEFT", "len", "[ifnull]"};
    // OPTION first: a trigger takes only what hides its call (one written plainly may fail where
    // the trigger runs, as on the server).
    static const char* const kEntre[] = {" OPTION (MAXRECURSION 5) ", " OPTION (MAXRECURSION 1)", " OPTION (RECOMPILE) ",
                                         " OPTION(MAXRECURSION 0)", " /* a /* b */ c */ ", " /* -- */ "};
    static const char* const kArgumentos[] = {"(NULL, 'PWN')", "('x')", "()", "(IGNORE)", "('abc', 1)"};
    static const char* const kCuerpos[] = {
        "DELETE FROM T WHERE A IN (SELECT A FROM deleted)", "UPDATE T SET M = 1 WHERE A IN (SELECT A FROM inserted)",
        "UPDATE T SET C = 'x' WHERE A IN (SELECT A FROM inserted) AND C IN (SELECT C FROM deleted)",
        "INSERT INTO T (A, C) SELECT A + 100, 'copia' FROM inserted WHERE A < 100",
        "UPDATE T SET M = GETDATE() WHERE A IN (SELECT A FROM inserted)", "DELETE FROM T WHERE DELETED = 1",
        "SELECT * FROM inserted, deleted", "UPDATE T SET C = (SELECT TOP 1 C FROM deleted) WHERE A = (SELECT MAX(A) FROM inserted)",
        // the rows of a statement read together (refused) beside rows each adding their own
        "INSERT INTO T (A, C) SELECT 200, 'n' + CAST(COUNT(*) AS varchar(9)) FROM inserted", "INSERT INTO T (A, C) VALUES (201, 'stmt')",
        "INSERT INTO T (A, M) SELECT 202, SUM(A) FROM deleted", "INSERT INTO T (A, M) SELECT 203, (SELECT COUNT(*) FROM T) FROM inserted",
        "UPDATE T SET C = 'a' FROM T INNER JOIN inserted i ON T.A = i.A", "INSERT INTO T (A, C) SELECT * FROM inserted WHERE A < 0",
        "DELETE FROM T WHERE A BETWEEN (SELECT MIN(d.A) FROM deleted d) AND (SELECT MAX(d.A) FROM deleted d) "
        "AND EXISTS (SELECT 1 FROM deleted d WHERE d.A = T.A + 1000)",
        "INSERT INTO T (A, C) SELECT DISTINCT A + 300, C FROM inserted WHERE A < 10 UNION ALL SELECT A + 400, C FROM deleted WHERE A < 10",
        "UPDATE T SET M = @@ROWCOUNT WHERE A IN (SELECT A FROM inserted)",
        // a new value read from other rows, from what it writes, from a pseudo-table through FROM
        "UPDATE T SET M = (SELECT COUNT(*) FROM T t2 WHERE t2.A < T.A) WHERE A IN (SELECT A FROM inserted)",
        "UPDATE T SET C = C + 'x' WHERE A IN (SELECT A FROM inserted)", "UPDATE T SET M = M + 1, C = i.C FROM inserted i WHERE i.A = T.A",
        "UPDATE T SET C = i.C FROM inserted i WHERE i.A = T.A + 1", "UPDATE T SET C = (SELECT MAX(t2.C) FROM T t2) WHERE A IN (SELECT A FROM deleted)"};
    // The events the FT trigger fires on.
    static const char* const kEventos[] = {"INSERT", "UPDATE", "DELETE", "INSERT, UPDATE", "INSERT, UPDATE, DELETE"};
    static const char* const kComentarios[] = {
        "/* fuera\n/* nota */\nDELETE FROM T WHERE A = 99\n-- */\nSELECT 1", "/* /* */ UPDATE T SET C = 'z' -- */",
        "/* a /* b */ c */ SELECT 'ok'", "/* /* abierto */ SELECT 1", "SELECT 1 /* a */ */", "/*/ SELECT 1 */",
        "SELECT '/*' AS x /* ' */", "/* [ */ SELECT 1", "SELECT 1 -- /*\nSELECT 2"};
    static const char* const kSueltas[] = {
        "TRUNCATE TABLE T WHERE A > 3", "TRUNCATE TABLE T", "UPDATE T SET A = '' WHERE A = 99", "INSERT INTO T (A, M) VALUES (99, '')",
        "SELECT A FROM T WHERE A = ''", "SELECT '' + 1", "SELECT A FROM T WHERE M = ' '", "SELECT TOP 1 A FROM T UNION ALL SELECT A FROM T",
        "SELECT A FROM T UNION SELECT TOP 1 A FROM T ORDER BY A", "SELECT TOP 1 WITH TIES A FROM T ORDER BY A",
        "SELECT TOP 50 PERCENT WITH TIES A FROM T ORDER BY A DESC", "SELECT TOP 1 WITH TIES A FROM T",
        "WITH c (n) AS (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT n + 1 FROM c WHERE n < 200) SELECT COUNT(*) FROM c",
        "WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 12 UNION ALL SELECT n + 2 FROM c WHERE n < 12) "
        "SELECT COUNT(*) FROM c OPTION (MAXRECURSION 5)",
        "WITH c (n) AS (SELECT 1 UNION ALL SELECT 5 UNION ALL SELECT n + 1 FROM c WHERE n < 50) SELECT n FROM c OPTION (MAXRECURSION 3)",
        "SELECT TOP 3 LIKE ('a', 'b')", "SELECT TOP (3) LIKE ('a', 'a')",
        // an UPDATE reading its own table, as it was before the statement
        "UPDATE T SET M = (SELECT COUNT(*) FROM T t2 WHERE t2.A <= T.A) WHERE A < 50",
        "UPDATE dbo.T SET C = (SELECT MAX(t2.C) FROM T AS t2 WHERE t2.A = T.A - 1) WHERE A IN (SELECT A FROM T WHERE A < 5)"};
    // Objects are named F followed by the statement number.
    const QString x = QString("F%1").arg(n);
    const QString llamada = QString(Una(r, kNombres)) + Una(r, kEntre) + Una(r, kArgumentos);
    switch (Entre(r, 0, 6)) {
    case 0: return "SELECT " + llamada + " AS v";
    // The view is read in the same text right after it is made.
    case 1: return "CREATE VIEW V" + x + " AS SELECT " + llamada + " AS v\nSELECT * FROM V" + x;
    case 2: return "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE " + llamada + " IS NULL";
    case 3:
        // GO ends the batch. In T-SQL a trigger's body runs to the end of its batch, so without GO
        // the INSERT and DELETE would become part of the trigger.
        return "CREATE TRIGGER " + x + " ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT 1 FROM V_MA_ARTICULOS a WHERE " +
               Una(r, kNombres) + kEntre[Entre(r, 0, 3)] + Una(r, kArgumentos) + " IS NULL\nGO\nINSERT INTO V_MA_ARTICULOS VALUES ('" +
               x + "', 'arandela " + x +
               "')\nDELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = '" + x + "'";
    case 4:
        // One such trigger at a time: the one before goes first, whatever its writes met.
        return "DROP TRIGGER IF EXISTS FT\nCREATE TRIGGER FT ON T AFTER " + QString(Una(r, kEventos)) + " AS " + Una(r, kCuerpos) +
               "\nGO\nUPDATE T SET C = C WHERE A = 1\nDELETE FROM T WHERE A > 99";
    // Multi-line comment texts, read as UTF-8.
    case 5: return QString::fromUtf8(Una(r, kComentarios));
    default: return QString::fromUtf8(Una(r, kSueltas));
    }
}

// SET options at each value, alone, listed or beside a statement; savepoints and named rollbacks
// across batches; IF EXISTS before GO; a bracketed name with a "]" inside; OPTION's hints.
QString Sesion(Generador& r, int n) {
    // Session options, single or listed in pairs, including statistics options.
    static const char* const kOpciones[] = {
        "QUOTED_IDENTIFIER", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS", "ARITHABORT", "CONCAT_NULL_YIELDS_NULL",
        "NUMERIC_ROUNDABORT", "NOCOUNT", "XACT_ABORT", "IMPLICIT_TRANSACTIONS", "NOEXEC", "FMTONLY", "PARSEONLY",
        "SHOWPLAN_TEXT", "SHOWPLAN_ALL", "ANSI_DEFAULTS", "STATISTICS IO", "STATISTICS TIME, IO", "ANSI_NULLS, NOCOUNT"};
    // Values include an empty one and malformed ones such as "ON OFF" and "= ON".
    static const char* const kValores[] = {"ON", "OFF", "", "1", "ON OFF", "= ON"};
    static const char* const kOtras[] = {
        "SET ROWCOUNT 0", "SET ROWCOUNT 1", "SET ROWCOUNT -1", "SET ROWCOUNT @n", "SET TEXTSIZE 3", "SET DATEFIRST 1",
        "SET DEADLOCK_PRIORITY LOW", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "SET LOCK_TIMEOUT 0",
        "SET LOCK_TIMEOUT -1", "SET DATEFORMAT dmy", "SET DATEFORMAT 'mdy'", "SET LANGUAGE Spanish",
        "SET IDENTITY_INSERT T ON", "SET IDENTITY_INSERT T OFF", "SET CONTEXT_INFO 0x01", "UPDATE T SET LANGUAGE = 1"};
    static const char* const kTransacciones[] = {
        "BEGIN TRAN", "BEGIN TRANSACTION t1", "SAVE TRAN s", "SAVE TRANSACTION [s 2]", "SAVE TRAN", "SAVE TRAN @s",
        "ROLLBACK TRAN s", "ROLLBACK TRANSACTION [s 2]", "ROLLBACK TRAN t1", "ROLLBACK TRAN otra", "COMMIT",
        "ROLLBACK", "INSERT INTO T (A, C) VALUES (77, 'sv')", "DELETE FROM T WHERE A = 77", "INSERT INTO T (A) VALUES (1)"};
    static const char* const kSueltas[] = {
        "IF EXISTS (SELECT 1 FROM T)\nGO\nDELETE FROM T WHERE A = 99", "IF NOT EXISTS (SELECT 1 FROM T WHERE A = 99)\nGO",
        "IF EXISTS (SELECT 1 FROM T) DELETE FROM T WHERE A = 99", "SELECT A FROM T OPTION (RECOMPILE)",
        "SELECT A FROM T OPTION (RECOMPILE, MAXDOP 1, MAXRECURSION 2)", "SELECT A FROM T OPTION (RECOMPILE,)",
        "SELECT A FROM T OPTION (FAST 1)", "SELECT A FROM T OPTION (RECOMPILE) WHERE 1 = 1",
        "CREATE TABLE [S]]%1] (A int NULL)\nINSERT INTO [S]]%1] (A) VALUES (1)\nSELECT [a]]] = A FROM [S]]%1]",
        "SELECT [x]]y] FROM T", "SELECT 1 AS [a]]", "SELECT 1 AS [a]]]]]"};
    // Five draws for four branches: draws 3 and 4 both reach the default branch, so the loose
    // forms come twice as often as each of the other three.
    switch (Entre(r, 0, 4)) {
    case 0: {
        QString s = "SET " + QString(Una(r, kOpciones)) + " " + Una(r, kValores);
        return Moneda(r, 50) ? s + "\nUPDATE T SET C = C WHERE A = 1" : s;
    }
    case 1: return QString(Una(r, kOtras)) + (Moneda(r, 50) ? "\nDELETE FROM T WHERE A = 99" : "");
    case 2: {
        QString s;
        // One to five transaction lines, joined by newlines. The separator is left out before the
        // first line.
        for (int i = Entre(r, 1, 5); i > 0; --i) s += QString(s.isEmpty() ? "" : "\n") + Una(r, kTransacciones);
        return s;
    }
    default: {
        const QString s = Una(r, kSueltas);
        // Only the bracketed table form holds %1, and arg fills every occurrence of it. For
        // example, n of 7 gives [S]]7], a table named S]7. The other forms skip arg, which would
        // otherwise warn about the missing marker.
        return s.contains(QLatin1String("%1")) ? s.arg(n) : s;
    }
    }
}

// An UPDATE reading its table through views of views and derived tables, in a batch and in a
// trigger; a text column before IN or BETWEEN, a text against a number column, a datetime
// written into a text; SQLite's postfix forms.
QString Precedencias(Generador& r, int n) {
    // Every marker becomes the statement number. VX%1 is never created, so that choice reads a
    // view that does not exist.
    static const char* const kLecturas[] = {"T", "VT%1", "VVT%1", "(SELECT A, C FROM VT%1)", "(SELECT * FROM VVT%1 x)",
                                            "dbo.VT%1", "VT%1 WITH (NOLOCK)", "VX%1"};
    static const char* const kExpresiones[] = {
        "C IN (1, 2)", "C NOT IN (-1, 2.5, 1e3)", "C BETWEEN 0 AND 1", "C BETWEEN -1 AND 'a'", "A IN ('1', 1)",
        "A = 'x'", "'x' <> A", "M = ' 1 '", "M > '$1,000.5'", "A = '1.5'", "C IN (SELECT A FROM T)", "C ISNULL",
        "C NOTNULL", "C NOT NULL", "(C) NOT NULL", "C IS NOT NULL", "A BETWEEN 1 AND 2 AND C IN (3)"};
    static const char* const kEscrituras[] = {
        "UPDATE T SET C = GETDATE()", "UPDATE T SET C = CURRENT_TIMESTAMP, A = 1", "INSERT INTO T (C) SELECT GETDATE()",
        "INSERT INTO T (A, C) VALUES (1, GETDATE())", "UPDATE T SET C = CASE WHEN A > 0 THEN C END",
        "SELECT CAST(CASE WHEN A > 0 THEN C ELSE 'x' END AS varchar(30)) FROM T", "SELECT ID FROM T INDEXED BY X",
        "DELETE FROM T NOT INDEXED WHERE A = 0", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
        "SET TEXTSIZE 2147483647", "SET DEADLOCK_PRIORITY LOW", "SET STATISTICS IO, TIME ON"};
    const QString v = QString::number(n);
    switch (Entre(r, 0, 3)) {
    case 0: {
        const QString desde = Pon(Una(r, kLecturas), v);
        // Both views are created in the same batch as the UPDATE that reads through them.
        QString s = Pon("CREATE VIEW VT%1 AS SELECT A, C FROM T\nCREATE VIEW VVT%1 AS SELECT * FROM VT%1\n", v);
        s += "UPDATE T SET A = (SELECT COUNT(*) FROM " + desde + " h WHERE h.A <= T.A)";
        // In half the draws the UPDATE gets a WHERE clause that reads the same source again.
        if (Moneda(r, 50)) s += " WHERE A >= (SELECT MAX(A) FROM " + desde + " m)";
        // In 20 of 100 draws an OPTION clause follows the UPDATE.
        if (Moneda(r, 20)) s += " OPTION (MAXRECURSION 1)";
        return s;
    }
    case 1:
        // The trigger is made, fired by deleting row 5 and dropped in one text, so it does not
        // stay behind to fire on later statements.
        return Pon("CREATE VIEW VT%1 AS SELECT A, C FROM T\nCREATE TRIGGER TR%1 ON T AFTER DELETE AS UPDATE T SET A = "
                   "(SELECT x.A FROM VT%1 x WHERE x.A = T.A - 1) WHERE EXISTS (SELECT 1 FROM deleted d WHERE d.A = 5)\n"
                   "DELETE FROM T WHERE A = 5\nDROP TRIGGER TR%1",
                   v);
    // In 30 of 100 draws the filter is widened with OR A = 1.
    case 2: return "SELECT * FROM T WHERE " + QString(Una(r, kExpresiones)) + (Moneda(r, 30) ? " OR A = 1" : "");
    default: return Una(r, kEscrituras);
    }
}

// Statements whose results reach or pass the largest 32-bit sizes. In the child these meet the
// address-space limit set by LimitaMemoria.
QString Grandes(Generador& r) {
    static const char* const kFormas[] = {
        "SELECT REPLICATE('ab', 2147483647)", "SELECT LEN(REPLICATE('x', 100000000))",
        "SELECT REPLICATE('', 2147483647)", "SELECT REPLICATE('a', -1)",
        "SELECT SPACE(2147483647)", "SELECT SPACE(4294967297)",
        "SELECT printf('%.*c', 2147483647, 'x')", "SELECT printf('%2147483647d', 1)",
        "SELECT REPLACE(REPLICATE('a', 8000), 'a', REPLICATE('b', 1000))",
        "SELECT LEN(REPLACE(REPLICATE('ab', 4000), 'b', REPLICATE('c', 100)))",
        "SELECT REPLACE('abc', '', 'x')", "SELECT STUFF('abc', 2147483647, 1, 'x')",
        "SELECT REPLICATE(REPLICATE('a', 8000), 8000)", "SELECT zeroblob(2147483647)",
        "SELECT STR(1e308, 2147483647)", "SELECT QUOTENAME(REPLICATE('a', 8000))"};
    return Una(r, kFormas);
}

// Arithmetic at the edges of the 32-bit and 64-bit integer ranges, plus division by zero.
QString Limites(Generador& r) {
    static const char* const kExpresiones[] = {
        "9223372036854775807 + 1", "-9223372036854775808 / -1", "-9223372036854775808 % -1",
        "ABS(-2147483648)", "ABS(-9223372036854775808)", "-(-9223372036854775808)",
        "CAST(9223372036854775807 AS bigint) + 1", "CAST(-9223372036854775808 AS bigint) - 1",
        "9223372036854775807 * 2", "-9223372036854775807 - 2", "2147483647 + 1", "-2147483648 - 1",
        "2147483647 * 2147483647", "CAST(-2147483648 AS int) / -1", "A - 9223372036854775807",
        "A * -9223372036854775808", "A + 9223372036854775807", "9223372036854775808",
        "CAST(9223372036854775807 AS int)", "POWER(2, 63)", "POWER(10, 400)", "SQUARE(1e200)",
        "9223372036854775807 + A", "A / 0", "A % 0", "-A", "SIGN(-9223372036854775808)",
        "CAST(1e19 AS bigint)", "CAST(-1e19 AS bigint)", "CONVERT(int, 3e9)", "ROUND(9.2e18, -19)",
        "CEILING(9.3e18)", "FLOOR(-1e300)"};
    // In half the draws the expression is evaluated once for each row of T.
    return "SELECT " + QString(Una(r, kExpresiones)) + (Moneda(r, 50) ? " FROM T" : "");
}

// Length and position arguments at and beyond the integer limits, placed in string functions.
QString Longitudes(Generador& r) {
    static const char* const kNumeros[] = {"4294967297", "-4294967297", "2147483648", "-2147483649",
                                           "9223372036854775807", "-9223372036854775808", "1e20", "0", "-1"};
    static const char* const kFormas[] = {
        "LEFT('abc', %1)", "RIGHT('abc', %1)", "CHARINDEX('a', 'abc', %1)", "SUBSTRING('abc', %1, %2)",
        "SUBSTRING('abc', 1, %1)", "CHARINDEX('b', C, %1)", "LEFT(C, %1)", "STUFF('abc', %1, %2, 'x')",
        "REPLICATE('a', %1)", "SPACE(%1)", "STR(1.5, %1, %2)", "ROUND(1.5, %1)", "NCHAR(%1)", "CHAR(%1)",
        "PATINDEX('%a%', LEFT('abc', %1))"};
    // a and b are drawn on their own, and forms with only %1 leave b unused.
    const QString a = Una(r, kNumeros), b = Una(r, kNumeros);
    return "SELECT " + Pon(Una(r, kFormas), a, b) + (Moneda(r, 50) ? " FROM T" : "");
}

// Casts and conversions between money, decimal, integer, text and date types.
QString Conversiones(Generador& r) {
    static const char* const kValores[] = {
        "1e308", "-1e308", "'1e400'", "922337203685477.5807", "-922337203685477.5808", "922337203685477.5808",
        "99999999999999999999999999999999999999", "'99999999999999999999999999999999999999.9'", "9.995",
        "'abc'", "''", "NULL", "0x7FFFFFFFFFFFFFFF", "'  12  '", "'1,5'", "'$1'", "1e-400", "'-'", "'.'",
        "'NaN'", "'inf'", "M", "A", "CAST(1 AS money) / 3", "2147483647.5", "' '", "'20240101'", "'12:00'",
        "'2024-01-05T00:00:00'", "N'2024-01-01'", "GETDATE()", "LTRIM(RTRIM(A))", "ISNULL(A, '')", "'a' + ''",
        "DATEADD(day, 1, GETDATE())", "CASE WHEN 1 = 1 THEN '20240101' END"};
    static const char* const kTipos[] = {"money", "smallmoney", "decimal(38,4)", "decimal(3,2)", "decimal(38,0)",
                                         "numeric(18,4)", "int", "bigint", "smallint", "tinyint", "bit",
                                         "float", "real", "varchar(3)", "datetime", "char(2)", "varchar(30)",
                                         "nchar(3)", "nvarchar(10)", "char"};
    // Functions whose result is compared, sorted or typed as the server's, and SQLite's forms.
    static const char* const kFunciones[] = {
        "SELECT COUNT(*) FROM T WHERE LTRIM(RTRIM(A)) = UPPER(%1)", "SELECT DISTINCT RTRIM(%1) FROM T",
        "SELECT A FROM T ORDER BY LOWER(%1), 1 DESC", "SELECT A, C FROM T ORDER BY A, 2", "SELECT POWER(%1, %2)",
        "SELECT DEGREES(%1), RADIANS(%2)", "SELECT CHAR(%1)", "SELECT EXP(%1)", "SELECT TRIM(%1, %2)",
        "SELECT dbo.LEN(%1)", "SELECT \uff11%1", "SELECT \"%1\"", "SELECT ISNULL(C, %1) + %2 FROM T",
        "SELECT CASE WHEN A = %1 THEN A END FROM T GROUP BY CASE WHEN A = %1 THEN A END",
        "SELECT SUBSTRING(%1, 1, 2) UNION SELECT UPPER(%2)", "UPDATE T SET A = CAST(LTRIM(RTRIM(A)) AS varchar(20))"};
    // In 30 of 100 draws a function form takes two values in place of %1 and %2 and is returned as
    // it stands.
    if (Moneda(r, 30)) return Pon(Una(r, kFunciones), Una(r, kValores), Una(r, kValores));
    const QString v = Una(r, kValores), t = Una(r, kTipos);
    // CAST and CONVERT are equally likely. Only CONVERT may get one of the style numbers, in 30 of
    // 100 draws.
    const QString e = Moneda(r, 50) ? "CAST(" + v + " AS " + t + ")"
                                    : "CONVERT(" + t + ", " + v + (Moneda(r, 30) ? QString(", ") + Una(r, {"103", "120", "0", "112", "-1"}) : QString()) + ")";
    // The result may be multiplied by another value and may be read from T.
    return "SELECT " + e + (Moneda(r, 30) ? " * " + QString(Una(r, kValores)) : QString()) + (Moneda(r, 40) ? " FROM T" : "");
}

// SQLite's own statements and schema tables, alone and in T-SQL wrappers.
QString Propias(Generador& r) {
    static const char* const kFormas[] = {
        "PRAGMA writable_schema = 1", "pragma/**/writable_schema=ON", "PRAGMA main.writable_schema = 1",
        "[PRAGMA] writable_schema", "EXEC('PRAGMA writable_schema = 1')", "SELECT * FROM pragma_table_info('T')",
        "ATTACH ':memory:' AS m", "ATTACH DATABASE 'otra.sqlite' AS otra", "attach/**/'x'/**/as/**/y",
        "DETACH m", "VACUUM", "vacuum INTO 'copia.sqlite'", "VACUUM main", "SELECT load_extension('x')",
        "EXEC sp_executesql N'PRAGMA foreign_keys = 0'", "SELECT * FROM sqlite_master",
        "UPDATE sqlite_master SET sql = ''", "SELECT * FROM sqlite_schema", "ANALYZE", "REINDEX",
        "SAVEPOINT s", "RELEASE s", "BEGIN TRAN\nSELECT 1\nROLLBACK", "COMMIT", "ROLLBACK", "SAVE TRAN s",
        "CREATE VIRTUAL TABLE V USING fts5(a)", "SELECT * FROM generate_series(1, 10)",
        "PRAGMA\x1ewritable_schema", "SELECT sqlite_compileoption_get(0)", "EXPLAIN SELECT 1"};
    return Una(r, kFormas);
}

// Statements cut off inside strings, comments, brackets or expressions.
QString Inacabadas(Generador& r) {
    static const char* const kFormas[] = {
        "SELECT 'abc", "SELECT N'", "SELECT '", "SELECT /* abc", "SELECT 1 /* /* nested */", "SELECT [abc",
        "SELECT \"abc", "SELECT 1 --", "SELECT 'a''", "/*", "--", "'", "[", "SELECT `a", "SELECT 0x",
        "SELECT 1e", "SELECT $", "SELECT @", "SELECT @@", "SELECT #", "SELECT CAST(", "SELECT CASE",
        "INSERT INTO T (A) VALUES (", "SELECT ) FROM T", "SELECT 1 FROM T WHERE", "SELECT '\x1e",
        "SELECT ''''''", "SELECT 'a' 'b'", "EXEC('SELECT ''')", "CREATE TRIGGER X ON T FOR INSERT AS",
        "SELECT N'\xc3", "SELECT 1; GO", "GO", "SELECT 'é\x1e`'", "\x1e", "`", "SELECT CHAR(0)"};
    QString s = QString::fromUtf8(Una(r, kFormas));
    if (Moneda(r, 20)) s += Veces(Moneda(r, 50) ? "/*" : "'", Tamano(r, 5000));
    return s;
}

// A random sequence of keywords, names, operators, literals and comment marks.
QString Sopa(Generador& r) {
    static const char* const kPiezas[] = {
        "SELECT", "FROM", "WHERE", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "CREATE", "TABLE",
        "DROP", "ALTER", "ADD", "COLUMN", "INDEX", "VIEW", "TRIGGER", "PROCEDURE", "EXEC", "EXECUTE", "AS",
        "ON", "FOR", "AFTER", "BEGIN", "END", "IF", "ELSE", "WHILE", "BREAK", "RETURN", "DECLARE", "TRAN",
        "COMMIT", "ROLLBACK", "TOP", "DISTINCT", "GROUP", "BY", "ORDER", "HAVING", "UNION", "ALL", "JOIN",
        "LEFT", "RIGHT", "INNER", "OUTER", "CROSS", "APPLY", "CASE", "WHEN", "THEN", "NULL", "IS", "NOT",
        "AND", "OR", "IN", "EXISTS", "BETWEEN", "LIKE", "ESCAPE", "CAST", "CONVERT", "ISNULL", "COALESCE",
        "WITH", "NOLOCK", "OUTPUT", "INSERTED", "DELETED", "IDENTITY", "PRIMARY", "KEY", "DEFAULT",
        "CHECK", "UNIQUE", "REFERENCES", "GO", "OPTION", "RECOMPILE", "OVER", "PARTITION", "ROW_NUMBER",
        "COUNT", "SUM", "AVG", "MIN", "MAX", "ABS", "LEN", "SUBSTRING", "CHARINDEX", "REPLICATE", "GETDATE",
        "DATEADD", "DATEDIFF", "IDENT_CURRENT", "SCOPE_IDENTITY", "@@IDENTITY", "@@ROWCOUNT", "@@TRANCOUNT",
        "@x", "T", "A", "C", "M", "dbo", ".", ",", "(", ")", "*", "+", "-", "/", "%", "=", "<>", "<",
        ">=", "!=", "||", "&", "|", "^", "~", ";", "'a'", "N'b'", "''", "0", "1", "-1", "1.5", "1e10",
        "0x00", "9223372036854775807", "2147483648", "[x]", "\"y\"", "money", "int", "varchar(10)",
        "decimal(38,4)", "datetime", "bit", "PRAGMA", "VACUUM", "ATTACH", "tsql_trigramas", "sqlite_master",
        "/*", "*/", "--", "\n", "\x1e", "`"};
    QString s;
    // One to 40 pieces. Each is followed by a space in 90 of 100 draws, so some pieces run
    // together, as in SELECT1.
    for (int i = Entre(r, 1, 40); i > 0; --i) s += QString::fromUtf8(Una(r, kPiezas)) + (Moneda(r, 90) ? " " : "");
    return s;
}

// The statement number n of a seed: the same seed gives the same list.
std::vector<QString> Sentencias(uint64_t semilla, int cuantas) {
    // All statements come from one generator in order, so statement n depends only on the seed and
    // the draws before it. Raising FONDERO_AZAR_CUANTAS keeps the earlier statements the same.
    Generador r(semilla);
    std::vector<QString> v;
    for (int n = 0; n < cuantas; ++n) {
        // Twenty draws and twenty kinds, with Sopa taking only the last, so each kind comes about
        // once in 20.
        switch (Entre(r, 0, 19)) {
        case 0: v.push_back(Anidado(r)); break;
        case 1: v.push_back(Like(r)); break;
        case 2: v.push_back(Trigramas(r)); break;
        case 3: v.push_back(Esquema(r, n)); break;
        case 4: v.push_back(PorDefecto(r, n)); break;
        case 5: v.push_back(Indice(r, n)); break;
        case 6: v.push_back(Grandes(r)); break;
        case 7: v.push_back(Limites(r)); break;
        case 8: v.push_back(Longitudes(r)); break;
        case 9: v.push_back(Conversiones(r)); break;
        case 10: v.push_back(Propias(r)); break;
        case 11: v.push_back(Inacabadas(r)); break;
        case 12: v.push_back(Alias(r)); break;
        case 13: v.push_back(Distinto(r)); break;
        case 14: v.push_back(Reservados(r, n)); break;
        case 15: v.push_back(Ocultas(r, n)); break;
        case 16: v.push_back(Formas(r, n)); break;
        case 17: v.push_back(Sesion(r, n)); break;
        case 18: v.push_back(Precedencias(r, n)); break;
        default: v.push_back(Sopa(r)); break;
        }
        // Now and then two statements in one batch.
        if (n > 0 && Moneda(r, 5)) v.back() = v[size_t(n) - 1] + "\n" + v.back();
    }
    return v;
}

uint64_t Semilla() {
    bool ok = false;
    // An unset or unreadable variable leaves ok false, and the fixed seed is used.
    const uint64_t s = qEnvironmentVariable("FONDERO_AZAR_SEMILLA").toULongLong(&ok);
    return ok ? s : 20261215;
}

int Variable(const char* nombre, int siNo) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(nombre, &ok);
    // Only a positive number is used. Zero, a negative number or text gives siNo.
    return ok && n > 0 ? n : siNo;
}

// A statement that would take gigabytes is refused by the allocator instead: the address space
// grows by 1 GiB at most. (Under AddressSanitizer, which reserves terabytes, its own cap on one
// allocation serves: see scripts/test-sanitizers.)
void LimitaMemoria() {
#ifndef FONDERO_SANEADORES
    // If the file cannot be read, the child runs without a limit.
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return;
    // The first field of statm is the process's size in pages.
    const rlim_t paginas = rlim_t(f.readAll().split(' ').value(0).toULongLong());
    // Current size in bytes plus 1 GiB. For example, 50000 pages of 4096 bytes give about 205 MB
    // plus 1 GiB.
    const rlim_t tope = paginas * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    // Soft and hard limits are equal, so the process cannot raise its limit again.
    const rlimit r{tope, tope};
    setrlimit(RLIMIT_AS, &r);
#endif
}

// Sends a line and its newline whole, repeating the write until every byte has gone, because a
// pipe may take fewer bytes at once.
void Escribe(int fd, const QByteArray& linea) {
    const QByteArray b = linea + '\n';
    for (qsizetype hecho = 0; hecho < b.size();) {
        const ssize_t k = ::write(fd, b.constData() + hecho, size_t(b.size() - hecho));
        // If the write fails, the child stops at once with code 4, which the parent reports as an
        // exit with that code.
        if (k <= 0) _exit(4);
        hecho += k;
    }
}

// The child: runs the statements from `desde`, telling the parent through `fd` which one starts
// ("C n") and which one ended in something other than an answer or a numbered error ("F n why").
[[noreturn]] void Hijo(int fd, const QString& texto, const std::vector<QString>& sentencias, size_t desde) {
    // Set before the connection opens, so the engine's own allocations fall under the limit too.
    LimitaMemoria();
    Connection cn;
    cn.CommandTimeout = 2;
    try {
        cn.Open(texto);
    } catch (...) {
        // The parent records this as statement 0, because it raises -1 to 0. No C line came first,
        // so the run then fails with "the child ended before its first statement".
        Escribe(fd, "F -1 the connection did not open");
        _exit(3);
    }
    for (size_t i = desde; i < sentencias.size(); ++i) {
        // The start is announced before the statement runs. If the process dies or stops
        // answering, the parent still knows which statement it was.
        Escribe(fd, "C " + QByteArray::number(qulonglong(i)));
        QByteArray fallo;
        try {
            cn.Execute(sentencias[i]);
        } catch (const AdoError& e) {
            // A refusal counts only if it carries a nonzero number and the connection's error list
            // holds at least one entry.
            if (e.Number() == 0 || cn.Errors().Count() == 0) fallo = "an error without a number: " + e.Description().toUtf8();
        } catch (const std::exception& e) {
            fallo = QByteArray("an exception: ") + e.what();
        } catch (...) {
            fallo = "an exception of an unknown type";
        }
        // Newlines inside the reason would split the line protocol, so they become spaces.
        if (!fallo.isEmpty()) Escribe(fd, "F " + QByteArray::number(qulonglong(i)) + " " + fallo.replace('\n', ' '));
        // Whatever transaction a statement left open is rolled back before the next statement.
        // Errors here, such as having no transaction to roll back, are ignored.
        try {
            cn.RollbackTrans();
        } catch (...) {
        }
    }
    // _exit ends the forked copy without running the destructors or exit handlers of the test
    // process it was copied from.
    _exit(0);
}

// A failure: the index of the statement in the list and a reason to report.
struct Fallo {
    size_t sentencia;
    QString motivo;
};

class Azar : public BaseSqlite {};

// Creates the schema, closes the connection, and runs the statements in children. Each crash or
// hang is recorded, and a new child starts after it. Finally the article table is checked and the
// failures are reported.
TEST_F(Azar, CadaSentenciaEsRespondidaORechazadaSinCaerNiColgarse) {
    const uint64_t semilla = Semilla();
    // Built before the fork, so every child gets the same list and can start from any index.
    const std::vector<QString> sentencias = Sentencias(semilla, Variable("FONDERO_AZAR_CUANTAS", 3000));
    // T has three columns and two rows. The article table is keyed by IDARTICULO and has two rows.
    // Its view exposes SQLite's rowid as Id.
    cn.Execute("CREATE TABLE T (A int NULL, C varchar(20) NULL, M money NULL)\n"
               "INSERT INTO T (A, C, M) VALUES (1, 'abc', 1.5)\nINSERT INTO T (A, C, M) VALUES (-2, NULL, NULL)\n"
               "CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(20) NOT NULL PRIMARY KEY, DESCRIPCION varchar(100) NULL)\n"
               "INSERT INTO V_MA_ARTICULOS VALUES ('1', 'tornillo de acero')\n"
               "INSERT INTO V_MA_ARTICULOS VALUES ('2', 'ñandú \"de\" peluche')\n"
               "CREATE VIEW VT_MA_ARTICULOS AS SELECT rowid AS Id, IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS");
    // Closed before forking, so each child opens a connection of its own and the parent opens a
    // fresh one after the run.
    cn.Close();
    // Relative files (ATTACH, VACUUM INTO) land in the test's folder.
    const QString antes = QDir::currentPath();
    // The working folder becomes the folder of the database file.
    QDir::setCurrent(QFileInfo(archivo_).path());

    // A statement that runs longer than this without a word from the child is a hang, and so is
    // a child that takes longer than the whole limit.
    const int kSilencioMs = 20000, kTotalMs = 240000;
    // Defaults to 20 failures before the loop stops starting children.
    const size_t tope = size_t(Variable("FONDERO_AZAR_TOPE", 20));
    std::vector<Fallo> fallos;
    size_t desde = 0;
    // Each round starts one child at desde. A child that runs to the end without trouble ends the
    // loop.
    while (desde < sentencias.size() && fallos.size() < tope) {
        const auto comienzo = std::chrono::steady_clock::now();
        int tubo[2];
        // A new pipe for each child. The child writes to it and the parent reads from it.
        ASSERT_EQ(pipe(tubo), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(tubo[0]);
            // Hijo never returns, so the child does not go on into the parent's code.
            Hijo(tubo[1], Texto(), sentencias, desde);
        }
        // The parent keeps only the read end, so the pipe reports its end once the child's write
        // end is closed.
        close(tubo[1]);
        long actual = -1;
        bool colgado = false;
        QByteArray resto;
        for (;;) {
            const long pasados = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - comienzo).count());
            // The wait is the silence limit, cut to the time left of the whole limit and never
            // below 0. For example, after 230000 ms it is 10000, and after 240000 ms it is 0.
            const int espera = int(std::min<long>(kSilencioMs, std::max<long>(0, kTotalMs - pasados)));
            const int k = LeeDelHijo(tubo[0], espera, resto);
            // A result of 0 is taken as no word within the wait: the child is killed and counted
            // as hung.
            if (k == 0) {
                colgado = true;
                kill(pid, SIGKILL);
                break;
            }
            // A negative result ends the reading, and waitpid then tells how the child ended.
            if (k < 0) break;
            // Only complete lines are handled. A partial line stays in resto until the rest of it
            // arrives.
            for (qsizetype fin; (fin = resto.indexOf('\n')) >= 0; resto.remove(0, fin + 1)) {
                const QByteArray linea = resto.left(fin);
                const QList<QByteArray> partes = linea.split(' ');
                // A line without at least a kind and a number is skipped.
                if (partes.size() < 2) continue;
                const long n = partes[1].toLong();
                if (partes[0] == "C") actual = n;
                else if (partes[0] == "F") fallos.push_back({size_t(std::max(0L, n)), QString::fromUtf8(linea.mid(partes[0].size() + partes[1].size() + 2))});
            }
        }
        close(tubo[0]);
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        // No statement was ever announced. This is accepted only for a hang or a clean exit, and
        // the loop ends either way.
        if (actual < 0) {
            ASSERT_TRUE(colgado || (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)) << "the child ended before its first statement";
            break;
        }
        // The child ran every statement from desde on and exited with 0.
        if (!colgado && WIFEXITED(estado) && WEXITSTATUS(estado) == 0) break;
        // A hang, a signal or any nonzero exit is charged to the last announced statement.
        fallos.push_back({size_t(actual), colgado ? QString("no answer (a hang)")
                                          : WIFSIGNALED(estado) ? QString("the process ended by signal %1").arg(WTERMSIG(estado))
                                                                : QString("the process ended with code %1").arg(WEXITSTATUS(estado))});
        // The next child starts after the failing statement. For example, a crash at 41 restarts
        // at 42.
        desde = size_t(actual) + 1;
    }
    QDir::setCurrent(antes);

    // What the statements made leaves the article table written and searched as before.
    cn.Open(Texto());
    // Lists the objects left on the article table, leaving out those named tsql_tri_. They are
    // shown with a failed write check.
    const QString objetos = Filas("SELECT name, sql FROM sqlite_master WHERE tbl_name = 'V_MA_ARTICULOS' AND name NOT LIKE "
                                  "'tsql_tri_%' AND sql IS NOT NULL",
                                  ' ', '\n');
    // Each native check here expects an empty list from Nativos.
    EXPECT_EQ(Nativos("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('fin', 'arandela del fin')"),
              std::vector<long>{}) << "seed " << semilla << ": " << objetos.toStdString();
    // After the insert, a LIKE search on part of the new description must find exactly the new
    // row.
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%andela del%'"), QStringList{"fin"})
        << "seed " << semilla;
    EXPECT_EQ(Nativos("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'fin'"), std::vector<long>{}) << "seed " << semilla;

    // Each failing statement whole in a file beside the others of the seed, to be replayed.
    const QString archivo = QDir::temp().filePath(QString("fondero-azar-%1.sql").arg(semilla));
    QFile f(archivo);
    // Written only when there are failures, replacing the file's earlier contents. Each statement
    // gets a header comment and a GO, so the file can be run as a script.
    if (!fallos.empty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const Fallo& x : fallos)
            f.write(QString("-- statement %1: %2\n%3\nGO\n").arg(x.sentencia).arg(x.motivo, sentencias[x.sentencia]).toUtf8());
    }
    for (const Fallo& x : fallos) {
        const QString& s = sentencias[x.sentencia];
        // A statement over 2000 characters is shown as its first and last 300 characters. The
        // whole statement is in the file.
        ADD_FAILURE() << "seed " << semilla << ", statement " << x.sentencia << " (" << s.size()
                      << " characters, whole in " << archivo.toStdString() << "): " << x.motivo.toStdString() << "\n"
                      << (s.size() <= 2000 ? s : s.left(300) + " [...] " + s.right(300)).toStdString();
    }
}

}  // namespace
