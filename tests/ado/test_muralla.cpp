// Only T-SQL reaches SQLite: SQLite's own functions, virtual tables, pragmas and clauses are
// refused with the server's answer, the engine's own tables and triggers are no statement's
// target, and nothing of a refused statement changes the file.
#include "Fixture.h"

#include "platform/ado/funciones/FuncionProtegida.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"

#include <cstdlib>
#include <stdexcept>

using namespace ado;

namespace {

class Muralla : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        cn.Execute("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, B bit NULL, N int NULL)");
        cn.Execute("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL, DESCRIPCION varchar(150) NULL)");
        cn.Execute("INSERT INTO T (B, N) VALUES (1, 1)");
        cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'Yerba mate')");
    }
    // sqlite_stat1 made outside the engine, as another program could have left it (with the
    // engine's collation, which the indexes of the article table's copies compare with).
    void AnalizaDirecto() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
        RegistraFuncionesTsql(db);
        EXPECT_EQ(sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // What a refused statement must leave as it was: the schema, the counters, the statistics, the
    // rows and the trigram index's keys.
    QString Estado() {
        return Filas("SELECT type, name, sql FROM sqlite_master ORDER BY name", ',', '\n') + '\n' +
               Filas("SELECT name, seq FROM sqlite_sequence", '=', ',') + '\n' +
               Filas("SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY tbl, idx", ',', '|') + '\n' +
               Filas("SELECT ID, B, N FROM T", ',', '|') +
               '\n' + Filas("SELECT k, fila FROM tsql_tri_v_ma_articulos_orden", ',', '|');
    }
};

struct Caso { const char* sql; std::vector<long> nativos; };

TEST_F(Muralla, LoQueNoEsTsqlSeRechazaYNadaCambia) {
    AnalizaDirecto();
    ASSERT_EQ(Columna("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), QStringList{"1"});
    const Caso casos[] = {
        // SQLite's functions: none but T-SQL's and the engine's
        {"SELECT fts3_tokenizer('simple')", {195}},
        {"SELECT load_extension('x')", {195}},
        {"SELECT sqlite_version()", {195}},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION GLOB 'Y*'", {195}},
        // SQLite's forms of statements that start with a word of the server's
        {"CREATE VIRTUAL TABLE F USING fts5(a)", {343}},
        {"CREATE VIRTUAL TABLE F USING fts3(a)", {343}},
        {"CREATE VIRTUAL TABLE R USING rtree(id, x0, x1)", {343}},
        {"CREATE VIRTUAL TABLE S USING dbstat", {343}},
        {"CREATE TEMP TABLE X (A int)", {343}},
        {"CREATE TEMPORARY TABLE X (A int)", {343}},
        {"ALTER TABLE T RENAME TO T2", {102}},
        {"ALTER TABLE T RENAME COLUMN N TO M", {102}},
        {"CREATE TABLE X (A int) STRICT", {102}},
        {"CREATE TABLE X (A int NOT NULL PRIMARY KEY) WITHOUT ROWID", {102}},
        {"CREATE TABLE X (A int NOT NULL PRIMARY KEY ON CONFLICT REPLACE)", {156}},
        {"INSERT INTO T (B, N) VALUES (1, 5) ON CONFLICT DO NOTHING", {156}},
        {"INSERT INTO T (B, N) VALUES (1, 5) RETURNING ID", {102}},
        {"UPDATE T SET N = 2 RETURNING N", {102}},
        {"DELETE FROM T RETURNING ID", {102}},
        {"DELETE FROM T WHERE N = 1 LIMIT 1", {102}},
        {"UPDATE T SET N = 2 LIMIT 1", {102}},
        // virtual tables and pragmas read as tables
        {"SELECT * FROM pragma_optimize", {208}},
        {"SELECT name FROM pragma_table_info('T')", {208}},
        {"SELECT * FROM json_each('[1]')", {208}},
        {"SELECT * FROM dbstat", {208}},
        // SQLite's own tables
        {"UPDATE sqlite_stat1 SET stat = '1000000 1'", {208}},
        {"INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('T', NULL, '1')", {208}},
        {"DELETE FROM sqlite_stat1", {208}},
        {"UPDATE sqlite_sequence SET seq = 0", {208}},
        {"DELETE FROM sqlite_sequence", {208}},
        {"INSERT INTO sqlite_sequence (name, seq) VALUES ('X', 1)", {208}},
        // the checks of written values and the trigram index
        {"DROP TRIGGER pad_ins_T", {3701}},
        {"DROP TRIGGER pad_upd_T", {3701}},
        {"DROP TRIGGER tsql_tri_v_ma_articulos_i", {3701}},
        {"CREATE TRIGGER pad_ins_X ON T AFTER INSERT AS UPDATE T SET N = 0 WHERE ID IN (SELECT ID FROM inserted)", {2714}},
        {"CREATE TABLE tsql_tri_x (A int NULL)", {2714}},
        {"CREATE VIEW tsql_tri_y AS SELECT ID FROM T", {2714}},
        {"DELETE FROM tsql_tri_v_ma_articulos_orden", {208}},
        {"UPDATE tsql_tri_v_ma_articulos_orden SET fila = 0", {208}},
        {"INSERT INTO tsql_tri_v_ma_articulos_hueco (id) VALUES (1)", {208}},
        {"DELETE FROM tsql_tri_v_ma_articulos", {208}},
        {"DELETE FROM tsql_tri_v_ma_articulos_data", {208}},
        {"DROP TABLE tsql_tri_v_ma_articulos_orden", {3701}},
        {"DROP TABLE tsql_tri_v_ma_articulos", {3701}},
        {"ALTER TABLE tsql_tri_v_ma_articulos_orden ADD X int NULL", {4902}},
        // mid-batch: what came before runs, as on the server, and the refused statement does not
        {"UPDATE T SET N = 1 WHERE ID = 1\nDROP TRIGGER pad_ins_T", {3701}},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    // The server's words.
    struct Texto { const char* sql; const char* texto; };
    const Texto textos[] = {
        {"SELECT fts3_tokenizer('simple')", "'fts3_tokenizer' is not a recognized built-in function name."},
        {"SELECT * FROM pragma_optimize", "Invalid object name 'pragma_optimize'."},
        {"UPDATE sqlite_sequence SET seq = 0", "Invalid object name 'sqlite_sequence'."},
        {"DROP TRIGGER pad_ins_T",
         "Cannot drop the trigger 'pad_ins_T', because it does not exist or you do not have permission."},
        {"CREATE VIRTUAL TABLE F USING fts5(a)", "Unknown object type 'VIRTUAL' used in a CREATE, DROP, or ALTER statement."},
        {"DELETE FROM T RETURNING ID", "Incorrect syntax near 'RETURNING'."},
    };
    for (const Texto& t : textos) {
        Nativos(t.sql);
        ASSERT_GT(cn.Errors().Count(), 0) << t.sql;
        EXPECT_EQ(cn.Errors()[0].Description, t.texto) << t.sql;
    }
    // The checks still hold (bit 7 stored as 1, 2.7 in an int as 2), the counter goes on, the
    // article search still finds.
    cn.Execute("INSERT INTO T (B, N) VALUES (7, 2.7)");
    EXPECT_EQ(Filas("SELECT ID, B FROM T WHERE N = 2", ',', '|'), "2,True");
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Yerba suave')");
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER BY DESCRIPCION"),
              (QStringList{"A1", "A2"}));
    // Dropping a table of the caller's drops its checks with it.
    cn.Execute("DROP TABLE T");
    EXPECT_TRUE(Columna("SELECT name FROM sqlite_master WHERE name LIKE 'pad_%'").isEmpty());
}

// A view or a trigger over SQLite's own functions and pragmas fails where it is used.
TEST_F(Muralla, VistasYTriggersNoLlevanAFuncionesNiPragmas) {
    cn.Execute("CREATE VIEW VP AS SELECT * FROM pragma_optimize");
    cn.Execute("CREATE VIEW VF AS SELECT fts3_tokenizer('simple') AS P");
    cn.Execute("CREATE TRIGGER TP ON T AFTER INSERT AS UPDATE T SET N = (SELECT 1 FROM pragma_optimize) WHERE ID = 1 "
               "AND EXISTS (SELECT 1 FROM inserted)");
    // A view named like the checks of written values is the caller's all the same.
    cn.Execute("CREATE VIEW pad_ins_VH AS SELECT hex('a') AS h");
    cn.Execute("CREATE VIEW pad_upd_VS AS SELECT sqlite_version() AS v");
    EXPECT_EQ(Nativos("SELECT * FROM VP"), (std::vector<long>{208}));
    EXPECT_EQ(Nativos("SELECT * FROM VF"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("SELECT h FROM pad_ins_VH"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("SELECT v FROM pad_upd_VS"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("INSERT INTO T (B, N) VALUES (0, 3)"), (std::vector<long>{208}));
    EXPECT_EQ(Columna("SELECT count(*) FROM T"), QStringList{"1"});
    EXPECT_TRUE(Columna("SELECT name FROM sqlite_master WHERE name = 'sqlite_stat1'").isEmpty());
}

// The tokenizer's pointer is never reached: the call is refused, and so is the table that would
// call through it. The process lives to check.
TEST_F(Muralla, ElPunteroDelTokenizadorNoSeAlcanza) {
    EXPECT_EQ(Nativos("SELECT fts3_tokenizer('simple')"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("SELECT fts3_tokenizer('mio', 'AAAAAAAA')"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("SELECT fts3_tokenizer('mio', fts3_tokenizer('simple'))"), (std::vector<long>{195}));
    EXPECT_EQ(Nativos("CREATE VIRTUAL TABLE F USING fts3(a, tokenize=mio)"), (std::vector<long>{343}));
    EXPECT_EQ(Nativos("INSERT INTO T (B, N) VALUES (0, 2)"), std::vector<long>{});
    EXPECT_EQ(Columna("SELECT count(*) FROM T"), QStringList{"2"});
}

// A bracketed trigger name is a name, whatever it holds: it makes no other trigger.
TEST_F(Muralla, ElNombreDeUnTriggerVaEntreComillas) {
    const QString nombre = "TQ\" BEFORE INSERT ON \"T\" FOR EACH ROW BEGIN SELECT RAISE(IGNORE); END; --";
    cn.Execute("CREATE TRIGGER [" + nombre + "] ON T AFTER INSERT AS UPDATE T SET N = 9 WHERE ID = 0 AND EXISTS (SELECT 1 FROM inserted)");
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'TQ%'"), QStringList{nombre});
    cn.Execute("INSERT INTO T (B, N) VALUES (0, 2)");
    EXPECT_EQ(Columna("SELECT count(*) FROM T"), QStringList{"2"});
}

// The ways around the wall: the translation's own functions named by the caller, text that
// SQLite reads otherwise than T-SQL, the expressions SQLite runs without asking (a default, a
// computed column), the engine's index names, SQLite's counters from a trigger.
TEST_F(Muralla, LosCaminosAlrededorSeCierran) {
    AnalizaDirecto();
    const QString rs = QString(QChar(0x1e));
    struct CasoTexto { QString sql; std::vector<long> nativos; };
    const CasoTexto casos[] = {
        // the engine's functions belong to the translation
        {"SELECT tsql_trigramas('(SELECT hex(fts3_tokenizer(''simple'')) AS term) --', 'a')", {195}},
        {"SELECT tsql_trigramas()", {195}},
        {"SELECT [tsql_trigramas]('tsql_tri_v_ma_articulos', 'ab')", {195}},
        {"SELECT dbo.TSQL_FECHA('20240101')", {195}},
        {"CREATE VIEW VX_V AS SELECT tsql_trigramas('vx', 'a') AS term", {195}},
        {"UPDATE T SET N = tsql_divide(1, 0) WHERE ID = 1", {195}},
        {"CREATE TRIGGER TR ON T AFTER INSERT AS SELECT RAISE(IGNORE)", {195}},
        // what T-SQL text cannot hold
        {"CREATE TRIGGER TX ON T AFTER INSERT AS SELECT 1; END" + rs +
             "CREATE TRIGGER x BEFORE DELETE ON T BEGIN SELECT 1; END",
         {102}},
        {"CREATE TABLE X6 (A image NULL CHECK (A <> `(` AND A <> `(`)) STRICT;", {102}},
        {"CREATE TABLE X7 (A int NULL)" + rs + "INSERT INTO T (B, N) VALUES (0, 5)", {102}},
        {"CREATE TABLE [X" + QString(QChar(0x01)) + "] (A int NULL)", {102}},
        // a default, a computed column and a check call only T-SQL's functions (a check's the wall
        // sees when the table is made)
        {"CREATE TABLE X1 (A int NULL, B varchar(80) NULL DEFAULT (sqlite_version()))", {195}},
        {"CREATE TABLE X2 (A int NULL, B varbinary(10) NULL DEFAULT zeroblob(400000000))", {195}},
        {"CREATE TABLE X3 (A int NULL, B int NULL DEFAULT (1 + length(randomblob(8))))", {195}},
        {"CREATE TABLE X4 (A int NULL, B varchar(80) NULL DEFAULT ([sqlite_compileoption_get](0)))", {195}},
        {"ALTER TABLE T ADD X varchar(80) NULL DEFAULT (sqlite_source_id())", {195}},
        {"ALTER TABLE T ADD Y AS (sqlite_compileoption_get(0))", {195}},
        {"CREATE TABLE X5 (A int NULL, CONSTRAINT CK CHECK (A <> length(sqlite_version())))", {195}},
        // the engine's index names
        {"CREATE INDEX tsql_tri_v_ma_articulos_zz ON T (N)", {2714}},
        {"CREATE INDEX TSQL_TRI_x ON V_MA_ARTICULOS (DESCRIPCION)", {2714}},
        // SQLite's operators that T-SQL lacks, wherever the caller writes them: a query, a view, a
        // trigger, a default, a computed column (and none made by what the translation takes out)
        {"SELECT '{\"a\":7}' ->> '$.a'", {102}},
        {"SELECT DESCRIPCION -> '$' FROM V_MA_ARTICULOS", {102}},
        {"SELECT 6 -WITH(NOLOCK)> 3", {102}},
        {"CREATE VIEW VJ AS SELECT DESCRIPCION ->> '$' AS j FROM V_MA_ARTICULOS", {102}},
        {"CREATE TRIGGER TJ ON T AFTER INSERT AS UPDATE T SET N = '{\"a\":7}' ->> '$.a' WHERE ID = 1", {102}},
        {"CREATE TABLE XJ (A int NULL, B varchar(10) NULL DEFAULT ('{\"a\":7}' ->> '$.a'))", {102}},
        {"ALTER TABLE V_MA_ARTICULOS ADD J AS (DESCRIPCION ->> '$')", {102}},
        {"SELECT ID FROM T WHERE N == 1", {102}},
        {"SELECT ID FROM T WHERE N IS 1", {102}},
        {"SELECT ID FROM T WHERE N IS NOT 2", {102}},
        // SQLite's functions under T-SQL's names with other arguments (174, 189 for a range), and
        // those only the translation calls (195)
        {"SELECT CHAR(83, 81, 76)", {174}},
        {"SELECT max(1, 7, 3)", {174}},
        {"SELECT min(N, 7) FROM T", {174}},
        {"SELECT SUBSTRING('abc', 2)", {174}},
        {"SELECT COUNT() FROM T", {174}},
        {"SELECT ROUND(1.5)", {189}},
        {"CREATE TABLE XM (A int NULL, B int NULL DEFAULT (max(1, 7, 3)))", {174}},
        {"ALTER TABLE T ADD C AS (CHAR(83, 81, 76))", {174}},
        {"SELECT typeof(N) FROM T", {195}},
        {"SELECT ifnull(N, 0) FROM T", {195}},
        {"SELECT substr(DESCRIPCION, 2) FROM V_MA_ARTICULOS", {195}},
        {"SELECT length('abc')", {195}},
        {"CREATE VIEW VC AS SELECT ifnull(N, 0) AS n FROM T", {195}},
        {"CREATE TABLE XT (A int NULL, B varchar(10) NULL DEFAULT (typeof(1)))", {195}},
        // SQLite's keywords and collations
        {"SELECT CURRENT_TIME", {156}},
        {"CREATE TABLE XD (A int NULL, B varchar(10) NULL DEFAULT CURRENT_TIME)", {156}},
        {"CREATE TABLE XE (A int NULL, B varchar(10) NULL DEFAULT (CURRENT_DATE))", {156}},
        {"CREATE TABLE XF (A int NULL, B bit NULL DEFAULT TRUE)", {128}},
        {"CREATE TABLE XN (A int NULL, B varchar(10) COLLATE NOCASE NULL)", {448}},
        {"ALTER TABLE T ADD X varchar(10) COLLATE BINARY NULL", {448}},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'yerba mate' COLLATE NOCASE", {448}},
        {"SELECT ID FROM T WHERE 'a' = 'A' COLLATE Latin1_General_CS_AS", {448}},
        // the engine's tables and SQLite's are no key's (1767); SQLite's row id, which the engine
        // reads under _rowid_, is no column's (2705)
        {"CREATE TABLE FKB (K int NOT NULL PRIMARY KEY, F bigint NULL REFERENCES tsql_tri_v_ma_articulos_orden)", {1767}},
        {"CREATE TABLE FKC (K int NOT NULL, F bigint NULL, CONSTRAINT FK_C FOREIGN KEY (F) "
         "REFERENCES dbo.tsql_tri_v_ma_articulos_orden (k) ON DELETE CASCADE)",
         {1767}},
        {"ALTER TABLE T ADD F bigint NULL REFERENCES tsql_tri_v_ma_articulos_hueco (id)", {1767}},
        {"ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY (N) REFERENCES tsql_tri_v_ma_articulos_orden (k)", {1767}},
        {"CREATE TABLE FKS (K int NULL REFERENCES sqlite_sequence (seq))", {1767}},
        {"CREATE TABLE sqlite_x (A int NULL)", {2714}},
        {"CREATE VIEW SQLITE_v AS SELECT ID FROM T", {2714}},
        {"CREATE TABLE FKP (K int NULL CONSTRAINT FK_P REFERENCES [pragma_table_info])", {1767}},
        {"CREATE TABLE FKL (K int NULL REFERENCES TSQL_BITACORA (id))", {1767}},
        {"CREATE TABLE XR (A int NULL, _rowid_ int NULL)", {2705}},
        {"CREATE TABLE XS (ID int IDENTITY(100,10) NOT NULL PRIMARY KEY, [_ROWID_] int NULL, M money NULL)", {2705}},
        {"ALTER TABLE T ADD _rowid_ int NULL", {2705}},
        {"ALTER TABLE V_MA_ARTICULOS ADD _RowId_ AS (1)", {2705}},
    };
    const QString antes = Estado();
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(Nativos(c.sql), c.nativos) << c.sql.toStdString();
        EXPECT_EQ(Estado(), antes) << c.sql.toStdString();
    }
    Nativos("SELECT tsql_trigramas()");
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description, "'tsql_trigramas' is not a recognized built-in function name.");
    // What T-SQL may write still works: a default and a check of its functions, a table whose
    // name starts so, a separator inside a string.
    EXPECT_EQ(Nativos("CREATE TABLE X (A int NULL CHECK (A < len('abc') + 10), F datetime NULL DEFAULT getdate(), "
                      "S varchar(5) NULL DEFAULT ('a" + rs + "b'))"),
              std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO X (A) VALUES (-4)"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT A, S, CASE WHEN F IS NULL THEN 0 ELSE 1 END FROM X", ',', '|'), "-4,a" + rs + "b,1");
    EXPECT_EQ(Nativos("CREATE TABLE tsql_propia (A int NULL)"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO tsql_propia (A) VALUES (1)"), std::vector<long>{});
    // Beside the refusals, T-SQL's own forms: CHAR, MAX and SUBSTRING with their arguments, a
    // type's size, the server's collations (compared as the engine's), IS [NOT] NULL, a minus
    // before a negative number.
    EXPECT_EQ(Nativos("CREATE TABLE XO (A int NULL, C char(3) NULL, S varchar(10) COLLATE Modern_Spanish_CI_AS NULL "
                      "DEFAULT (CHAR(65)), D varchar(5) COLLATE DATABASE_DEFAULT NULL)"),
              std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO XO (A, C) VALUES (6, 'x')"), std::vector<long>{});
    struct Valor { const char* sql; const char* filas; };
    const Valor valores[] = {
        {"SELECT S + CHAR(66) + C + '|' + CONVERT(char(2), 'xyz') + CAST('ab' AS char(3)) + '|' FROM XO", "ABx  |xyab |"},
        {"SELECT max(A), min(A - -3), count(*), SUBSTRING('abc', 2, 1), ROUND(1.55, 1) FROM XO", "6,9,1,b,1.6"},
        {"SELECT count(*) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'YERBA MATE' COLLATE Latin1_General_CI_AS", "1"},
        {"SELECT A FROM XO WHERE D IS NULL AND A IS NOT NULL AND A IS DISTINCT FROM 7 AND C = 'X' COLLATE "
         "SQL_Latin1_General_CP1_CI_AS",
         "6"},
    };
    for (const Valor& v : valores) EXPECT_EQ(Filas(v.sql, ',', '|'), v.filas) << v.sql;
}

// SQLite's row id is read under _rowid_, which no column takes: columns named rowid and oid are
// the caller's, as on the server. A table with IDENTITY(100, 10) hands out its series past rows
// whose rowid column holds more, never again a value of a row undone, and its checks of written
// values go on (money kept at four decimals, a bit 1), also after reopening.
TEST_F(Muralla, LasColumnasRowidYOidSonDelCaller) {
    cn.Execute("CREATE TABLE P (ID int IDENTITY(100,10) NOT NULL PRIMARY KEY, rowid int NULL, M money NULL, B bit NULL)");
    cn.Execute("INSERT INTO P (rowid, M, B) VALUES (5000, 1.234567, 5)");
    cn.Execute("ALTER TABLE P ADD oid bigint NULL");
    cn.Execute("INSERT INTO P (rowid, oid, M, B) VALUES (9000, 7000, 2.5, 0)");
    cn.Execute("UPDATE P SET M = 3.141592, B = 9 WHERE rowid = 9000");
    const QString filas = "100,5000,,1.2346,True|110,9000,7000,3.1416,True";
    EXPECT_EQ(Filas("SELECT ID, rowid, oid, M, B FROM P ORDER BY ID", ',', '|'), filas);
    cn.Close();
    cn.Open(Texto());
    cn.BeginTrans();
    cn.Execute("INSERT INTO P (rowid) VALUES (2)");
    cn.RollbackTrans();
    cn.Execute("INSERT INTO P (rowid, oid, M) VALUES (1, 1, 0.00001)");
    EXPECT_EQ(Filas("SELECT ID, rowid, oid, M, B FROM P ORDER BY ID", ',', '|'), filas + "|130,1,1,0,");
}

// The refusal reads the statement's tokens: a call of the engine's functions or of RAISE is 195
// wherever it stands (after ON, FROM or a comma, bracketed, after dbo., a comment before its
// parenthesis); the same name for a table, a common table expression, a column or inside a string
// is the caller's.
TEST_F(Muralla, SeRechazaLaLlamadaNoElNombre) {
    AnalizaDirecto();
    const Caso llamadas[] = {
        {"SELECT ID FROM T INNER JOIN V_MA_ARTICULOS A ON RAISE(IGNORE) IS NULL", {195}},
        {"SELECT ID FROM T INNER JOIN V_MA_ARTICULOS A ON tsql_convert('int', '1') = 1", {195}},
        {"SELECT ID FROM T JOIN V_MA_ARTICULOS A ON [tsql_disparador](1) = 0", {195}},
        {"SELECT ID FROM T LEFT JOIN V_MA_ARTICULOS A ON dbo.tsql_trigramas ('tsql_tri_v_ma_articulos', 'ab') = 1", {195}},
        {"SELECT * FROM tsql_trigramas('tsql_tri_v_ma_articulos', 'ab')", {195}},
        {"SELECT * FROM T, tsql_trigramas('tsql_tri_v_ma_articulos', 'ab')", {195}},
        {"SELECT * FROM T (NOLOCK), tsql_trigramas('tsql_tri_v_ma_articulos', N)", {195}},
        {"SELECT ID, tsql_disparador(NOLOCK) FROM (SELECT 1 AS NOLOCK, 1 AS ID) X", {195}},
        {"SELECT ID FROM (SELECT 1 AS NOLOCK, 1 AS ID) X ORDER BY ID, tsql_disparador(NOLOCK)", {195}},
        {"SELECT ID FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID FROM T) X WHERE ID IN (1, tsql_mas(NOLOCK, ROWLOCK))",
         {195}},
        {"SELECT ID, tsql_disparador(1) AS x FROM T", {195}},
        {"SELECT ID, CAST(5, tsql_mas(1, 1) AS (int)) FROM T", {195}},
        {"SELECT 1, tsql_trigramas(NOLOCK, ROWLOCK) FROM (SELECT 'tsql_tri_v_ma_articulos' AS NOLOCK, 'ab' AS ROWLOCK) X",
         {195}},
        {"SELECT ID, tsql_round /* x */ (1.5, 0) FROM T", {195}},
        {"SELECT \"tsql_fecha\"\n-- x\n('20240101')", {195}},
        {"UPDATE T SET N = 1 FROM T INNER JOIN V_MA_ARTICULOS A ON Raise (ABORT, 'x') IS NULL", {195}},
        {"CREATE INDEX IX_N ON T (N)\nSELECT ID FROM T INNER JOIN T U ON tsql_mas(T.N, 1) = 2", {195}},
        {"CREATE TRIGGER TA ON V_MA_ARTICULOS AFTER INSERT AS INSERT INTO T (N) SELECT 1 FROM inserted I "
         "INNER JOIN T U ON RAISE(IGNORE) IS NULL",
         {195}},
    };
    const QString antes = Estado();
    for (const Caso& c : llamadas) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    // The article search still finds what LIKE finds, also after reopening: no trigger of the
    // caller's stops the index's own.
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Naranja')");
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%aran%'"), QStringList{"A2"});
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%aran%'"), QStringList{"A2"});

    // Names, not calls.
    const Caso nombres[] = {
        {"CREATE TABLE tsql_r (tsql_n int NOT NULL PRIMARY KEY, tsql_c varchar(40) NULL)", {}},
        {"INSERT INTO tsql_r (tsql_n, tsql_c) VALUES (1, 'tsql_convert(1) RAISE(IGNORE)')", {}},
        {"INSERT INTO dbo.tsql_r (tsql_n) VALUES (2)", {}},
        {"CREATE INDEX IX_R ON dbo.tsql_r (tsql_c)", {}},
        {"CREATE TABLE H (R int NULL REFERENCES tsql_r (tsql_n))", {}},
        {"CREATE VIEW tsql_v AS SELECT tsql_n FROM tsql_r (NOLOCK)", {}},
        {"UPDATE tsql_r SET tsql_c = 'x' WHERE tsql_n = 2", {}},
        {"CREATE VIEW VW AS WITH tsql_w (n) AS (SELECT tsql_n FROM tsql_r) SELECT max(n) AS m FROM tsql_w", {}},
        {"CREATE TABLE Z (n int NULL)", {}},
        {"INSERT INTO Z (n) WITH A AS (SELECT 1 AS n), tsql_w (n) AS (SELECT n + 1 FROM A) SELECT n FROM tsql_w", {}},
        {"WITH A AS (SELECT 1 AS n), tsql_w (n) AS (SELECT n + 1 FROM A) SELECT n FROM tsql_w", {}},
    };
    for (const Caso& c : nombres) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    struct Valor { const char* sql; const char* filas; };
    const Valor valores[] = {
        {"SELECT tsql_c FROM dbo.tsql_r (NOLOCK) WHERE tsql_n = 1", "tsql_convert(1) RAISE(IGNORE)"},
        {"SELECT T.ID FROM T INNER JOIN tsql_r WITH (NOLOCK) ON tsql_r.tsql_n = T.ID", "1"},
        {"SELECT R.tsql_c FROM T, tsql_r (NOLOCK) R WHERE R.tsql_n = T.ID + 1", "x"},
        {"SELECT count(*) FROM tsql_v", "2"},
        {"SELECT m FROM VW", "2"},
        {"SELECT n FROM Z", "2"},
    };
    for (const Valor& v : valores) EXPECT_EQ(Filas(v.sql, ',', '|'), v.filas) << v.sql;
}

// What the translation takes out (table hints, dbo., the "@Admin_" prefix, NONCLUSTERED, a trigger's
// pseudo-table read bare) joins no name to a parenthesis unseen: the server's syntax error at what
// stood between, through a query, a view, a default and a trigger on the article table, with the
// file as it was; the article search still finds what LIKE finds, also after reopening. Hints
// after a table, and the index kinds after a key, still run.
TEST_F(Muralla, LoQueSeQuitaNoEscondeUnaLlamada) {
    AnalizaDirecto();
    const Caso casos[] = {
        {"SELECT ifnull WITH (NOLOCK) (NULL, 1)", {156}},
        {"SELECT typeof WITH (ROWLOCK) (1)", {156}},
        {"SELECT tsql_identidad WITH (NOLOCK) ('IA', 100, 10)", {156}},
        {"SELECT [ifnull] WITH (NOLOCK, ROWLOCK) (NULL, 1)", {156}},
        {"SELECT LEFT WITH (NOLOCK) ('abc', 1)", {156}},
        {"CREATE TRIGGER TRA ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT 1 FROM V_MA_ARTICULOS a "
         "WHERE RAISE WITH (NOLOCK) (IGNORE) IS NULL",
         {156}},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WITH (NOLOCK) WHERE typeof WITH (NOLOCK) (DESCRIPCION) = 'text'", {156}},
        {"SELECT tsql_ WITH (NOLOCK)identidad('IA', 100, 10)", {102}},
        {"SELECT ifnull dbo.(NULL, 1)", {102}},
        {"SELECT tsql_identidad [prueba].dbo.('IA', 100, 10)", {102}},
        {"SELECT @Admin_tsql_identidad('IA', 100, 10)", {102}},
        {"SELECT @Admin_typeof(1)", {102}},
        {"CREATE VIEW VN AS SELECT typeof NONCLUSTERED (1) AS t", {156}},
        {"CREATE TABLE XH (A int NULL, B varchar(80) NULL DEFAULT (sqlite_version WITH (NOLOCK) ()))", {156}},
        {"ALTER TABLE T ADD XH AS (typeof WITH (NOLOCK) (N))", {156}},
        {"CREATE TRIGGER TI ON T AFTER INSERT AS UPDATE T SET N = tsql_disparador inserted WHERE ID = 0", {102}},
        {"CREATE TRIGGER TD ON V_MA_ARTICULOS AFTER DELETE AS SELECT typeof deleted", {102}},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    Nativos("SELECT ifnull WITH (NOLOCK) (NULL, 1)");
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description, "Incorrect syntax near the keyword 'WITH'.");
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Yerba suave')");
    cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'Yerba compuesta' WHERE IDARTICULO = 'A1'");
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER BY IDARTICULO"),
              (QStringList{"A1", "A2"}));
    cn.Close();
    cn.Open(Texto());
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A3', 'Yerba barbacua')");
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER BY IDARTICULO"),
              (QStringList{"A1", "A2", "A3"}));

    // Hints after a table, its alias or a column list's table, and CLUSTERED after a key.
    const Caso sanos[] = {
        {"INSERT INTO T WITH (TABLOCK) (B, N) VALUES (0, 7)", {}},
        {"UPDATE dbo.T WITH (ROWLOCK) SET N = 8 WHERE ID = 2", {}},
        {"CREATE TABLE K1 (ID int NOT NULL, C int NULL, CONSTRAINT PK_K1 PRIMARY KEY CLUSTERED (ID), "
         "CONSTRAINT UQ_K1 UNIQUE NONCLUSTERED (C))",
         {}},
        {"CREATE UNIQUE NONCLUSTERED INDEX IX_K1 ON dbo.K1 (C, ID)", {}},
        {"CREATE TRIGGER TK ON T AFTER INSERT AS INSERT INTO K1 (ID, C) SELECT i.ID, i.N FROM inserted i "
         "WHERE NOT EXISTS (SELECT 1 FROM deleted)",
         {}},
        {"INSERT INTO T (B, N) VALUES (1, 9)", {}},
        {"DELETE FROM T WITH (ROWLOCK) WHERE N = 1", {}},
    };
    for (const Caso& c : sanos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT a.ID, a.N, k.C FROM T a WITH (NOLOCK) INNER JOIN K1 k (NOLOCK) ON k.ID = a.ID "
                    "LEFT JOIN dbo.V_MA_ARTICULOS v WITH (NOLOCK, READUNCOMMITTED) ON v.IDARTICULO = 'A9' ORDER BY a.ID",
                    ',', '|'),
              "3,9,9");
    EXPECT_EQ(Filas("SELECT ID, N FROM T ORDER BY ID", ',', '|'), "2,8|3,9");
    EXPECT_EQ(Filas("SELECT N FROM T WITH (NOLOCK)WHERE ID = 3", ',', '|'), "9");
}

// OPTION is taken at a statement's end only, where the server takes it: written between a name
// and its parenthesis it is the server's syntax error, in a query, a view, a WHERE and a trigger
// on the article table, which then writes and searches as before, also after reopening. Hidden
// calls are checked on the text SQLite is given, after every step that takes something out.
TEST_F(Muralla, OptionSoloAlFinalDeLaSentencia) {
    AnalizaDirecto();
    const Caso casos[] = {
        {"SELECT ifnull OPTION (MAXRECURSION 5) (NULL, 'PWN') AS v", {156}},
        {"SELECT typeof OPTION (MAXRECURSION 5) ('x')", {156}},
        {"SELECT tsql_trancount OPTION (MAXRECURSION 5) ()", {156}},
        {"SELECT [ifnull] OPTION(MAXRECURSION 0)(NULL, 1)", {156}},
        {"CREATE VIEW VO AS SELECT ifnull OPTION (MAXRECURSION 5) (NULL, 'PWN') AS v", {156}},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE typeof OPTION (MAXRECURSION 5) (DESCRIPCION) = 'text'", {156}},
        {"CREATE TRIGGER TRA ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT 1 FROM V_MA_ARTICULOS a "
         "WHERE RAISE OPTION (MAXRECURSION 1) (IGNORE) IS NULL",
         {156}},
        {"SELECT N FROM T OPTION (MAXRECURSION 5) WHERE ID = 1", {156}},
        // TOP's count is no operand of a LIKE after it.
        {"SELECT TOP 3 LIKE ('a', 'a')", {195}},
        {"SELECT TOP (3) LIKE ('a', 'a') FROM T", {195}},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    Nativos("SELECT ifnull OPTION (MAXRECURSION 5) (NULL, 'PWN') AS v");
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description, "Incorrect syntax near the keyword 'OPTION'.");
    const auto busca = [&] {
        return Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%aran%' ORDER BY IDARTICULO");
    };
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Arandela'), ('A3', 'Arandela grower')");
    EXPECT_EQ(busca(), (QStringList{"A2", "A3"}));
    cn.Close();
    cn.Open(Texto());
    cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'Arandela plana' WHERE IDARTICULO = 'A1'");
    EXPECT_EQ(busca(), (QStringList{"A1", "A2", "A3"}));
    // At the end it bounds the recursion, and the query runs.
    EXPECT_EQ(Filas("SELECT N FROM T WHERE ID = 1 OPTION (MAXRECURSION 5)", ',', '|'), "1");
    EXPECT_EQ(Filas("SELECT TOP 1 N FROM T WHERE 'abc' LIKE ('a%')", ',', '|'), "1");
    EXPECT_EQ(Filas("WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) SELECT COUNT(*) FROM c "
                    "OPTION (MAXRECURSION 20)",
                    ',', '|'),
              "10");
    EXPECT_EQ(Nativos("WITH c (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10) SELECT COUNT(*) FROM c "
                      "OPTION (MAXRECURSION 3)"),
              std::vector<long>{530});
}

// A foreign key refers to its table's primary key or to columns a unique key covers whole, as the
// server asks when the key is made: to a column the table lacks (1770), to columns that are no key
// (1776), to a table without a primary key (1773) or to a view (1768) it is refused, by CREATE
// TABLE (on a column and among the constraints, to the table itself too) and by ALTER TABLE ... ADD,
// with the file as it was, and so is a key to a table not made yet (1767). SQLite would make it,
// and then refuse every write of that table. Keys to a key are made (a bare REFERENCES to the
// declared primary key, whichever column the IDENTITY is), and the table's writes go on, also
// after reopening; a table a key refers to is neither dropped (3726) nor truncated (4712).
TEST_F(Muralla, UnaClaveAjenaSeRefiereAUnaClave) {
    AnalizaDirecto();
    // Shaped like the journal's table: IDENTITY, money, char and bit columns, a unique code.
    cn.Execute("CREATE TABLE MV (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, COD char(6) NOT NULL UNIQUE, "
               "IMPORTE money NULL, MARCA bit NULL, DOC varchar(10) NULL, LINEA int NULL)");
    cn.Execute("CREATE UNIQUE INDEX UX_MV ON MV (DOC, LINEA)");
    cn.Execute("CREATE VIEW VMV AS SELECT ID FROM MV");
    cn.Execute("INSERT INTO MV (COD, IMPORTE, MARCA, DOC, LINEA) VALUES ('C1', 1.5, 1, 'D', 1)");
    const Caso rechazos[] = {
        {"CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, IDARTICULO varchar(25) NULL REFERENCES V_MA_ARTICULOS (IDARTICUL0))",
         {1770}},
        {"CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, D varchar(150) NULL, FOREIGN KEY (D) REFERENCES V_MA_ARTICULOS "
         "(DESCRIPCION))",
         {1776}},
        {"CREATE TABLE NOTAS (A varchar(25) NULL REFERENCES V_MA_ARTICULOS (IDARTICULO))", {1776}},
        {"CREATE TABLE NOTAS (A int NULL REFERENCES V_MA_ARTICULOS)", {1773}},
        {"ALTER TABLE T ADD IDARTICULO varchar(25) NULL REFERENCES V_MA_ARTICULOS (IDARTICUL0)", {1770}},
        {"ALTER TABLE T ADD D varchar(150) NULL CONSTRAINT FK_D REFERENCES dbo.V_MA_ARTICULOS (DESCRIPCION)", {1776}},
        {"CREATE TABLE NM (I money NULL REFERENCES MV (IMPORTE))", {1776}},
        {"CREATE TABLE NM (B bit NULL REFERENCES MV (MARCA))", {1776}},
        {"CREATE TABLE NM (D varchar(10) NULL REFERENCES MV (DOC))", {1776}},
        {"CREATE TABLE NM (D varchar(10) NULL, L int NULL, E int NULL, FOREIGN KEY (D, E) REFERENCES MV (DOC, ID))", {1776}},
        {"CREATE TABLE NM (I int NULL REFERENCES VMV (ID))", {1768}},
        {"ALTER TABLE T ADD M money NULL REFERENCES MV (IMPORTE)", {1776}},
        {"CREATE TABLE NS (ID int NOT NULL PRIMARY KEY, P int NULL REFERENCES NS (Q))", {1770}},
        {"CREATE TABLE NS (ID int NOT NULL PRIMARY KEY, P int NULL, CONSTRAINT FK_NS FOREIGN KEY (P) REFERENCES NS (P))",
         {1776}},
        {"CREATE TABLE NS (P int NULL REFERENCES NS)", {1773}},
        // a table made earlier in the same batch is read when the key is made: what came before runs
        {"CREATE TABLE NQ (ID int NOT NULL PRIMARY KEY, C int NULL)\nCREATE TABLE NR (C int NULL REFERENCES NQ (C))", {1776}},
        // a table not made yet (made later it would lack the key)
        {"CREATE TABLE NH (P varchar(10) NULL REFERENCES NP (COD))", {1767}},
        {"CREATE TABLE NH (P varchar(10) NULL, CONSTRAINT FK_NH FOREIGN KEY (P) REFERENCES NP)", {1767}},
        {"ALTER TABLE T ADD NP varchar(10) NULL REFERENCES NP (COD)", {1767}},
        {"CREATE TABLE NH (P varchar(10) NULL REFERENCES NP (COD))\nCREATE TABLE NP (COD varchar(10) NULL)", {1767}},
    };
    for (const Caso& c : rechazos) {
        const QString antes = Estado() + Filas("SELECT name, sql FROM sqlite_master WHERE name LIKE 'N_' OR name = 'MV'", ',', '|');
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        const bool batch = QString::fromUtf8(c.sql).contains('\n');
        if (!batch) {
            EXPECT_EQ(Estado() + Filas("SELECT name, sql FROM sqlite_master WHERE name LIKE 'N_' OR name = 'MV'", ',', '|'), antes) << c.sql;
        }
    }
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE name IN ('NQ', 'NR')"), QStringList{"NQ"});
    // Made later without the key's column, the parent's writes go on.
    EXPECT_EQ(Nativos("INSERT INTO NP (COD) VALUES ('a')\nDELETE FROM NP"), std::vector<long>{});
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE name = 'NH'"), QStringList{});
    struct Palabras { const char* sql; const char* texto; };
    const Palabras textos[] = {
        {"CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, IDARTICULO varchar(25) NULL REFERENCES V_MA_ARTICULOS (IDARTICUL0))",
         "Foreign key 'FK__NOTAS__IDARTICULO' references invalid column 'IDARTICUL0' in referenced table 'V_MA_ARTICULOS'."},
        {"CREATE TABLE NOTAS (D varchar(150) NULL, CONSTRAINT FK_NOTAS FOREIGN KEY (D) REFERENCES V_MA_ARTICULOS (DESCRIPCION))",
         "There are no primary or candidate keys in the referenced table 'V_MA_ARTICULOS' that match the referencing column "
         "list in the foreign key 'FK_NOTAS'."},
    };
    for (const Palabras& t : textos) {
        Nativos(t.sql);
        ASSERT_GT(cn.Errors().Count(), 0) << t.sql;
        EXPECT_EQ(cn.Errors()[0].Description, t.texto) << t.sql;
    }
    // The parents' writes go on.
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Yerba suave')");
    cn.Execute("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'");
    cn.Execute("INSERT INTO MV (COD) VALUES ('C2')");
    cn.Execute("DELETE FROM MV WHERE COD = 'C1'");
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%'"), QStringList{"A2"});

    // Keys to a primary key (an IDENTITY's, implicit or named), a unique column, a unique index
    // over the same columns in another order, the table itself.
    const Caso sanos[] = {
        {"CREATE TABLE H1 (M int NULL REFERENCES MV, N int NULL REFERENCES MV (ID), C char(6) NULL REFERENCES MV (COD), "
         "L int NULL, D varchar(10) NULL, CONSTRAINT FK_H1 FOREIGN KEY (L, D) REFERENCES MV (LINEA, DOC))",
         {}},
        {"CREATE TABLE H2 (ID int NOT NULL PRIMARY KEY, P int NULL REFERENCES H2 (ID), Q int NULL REFERENCES H2, "
         "U int NULL UNIQUE, R int NULL REFERENCES H2 (U))",
         {}},
        {"ALTER TABLE T ADD MV int NULL REFERENCES MV (ID)", {}},
        {"INSERT INTO H1 (M, N, C, L, D) VALUES (2, 2, 'C2', NULL, NULL)", {}},
        {"INSERT INTO H1 (M) VALUES (9)", {547, 3621}},
        {"INSERT INTO MV (COD, DOC, LINEA) VALUES ('C3', 'D', 2)", {}},
        {"INSERT INTO H1 (L, D) VALUES (2, 'D')", {}},
        {"INSERT INTO H2 (ID, P, U) VALUES (1, NULL, 5)", {}},
        {"INSERT INTO H2 (ID, P, Q, R) VALUES (2, 1, 1, 5)", {}},
        {"DELETE FROM MV WHERE COD = 'C2'", {547, 3621}},
        {"UPDATE T SET MV = 3", {}},
    };
    for (const Caso& c : sanos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    // A parent stays while a key refers to it (its own keys do not count); made again without the
    // key it would break every write of both.
    const Caso borrados[] = {
        {"DROP TABLE MV", {3726}},
        {"TRUNCATE TABLE MV", {4712}},
        {"DROP TABLE H2", {}},
        {"DROP TABLE H1", {}},
        {"INSERT INTO MV (COD) VALUES ('C5')\nDELETE FROM MV WHERE COD = 'C5'", {}},
    };
    for (const Caso& c : borrados) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE name IN ('MV', 'H1', 'H2')"), QStringList{"MV"});
    // A bare REFERENCES names the declared primary key, also where the IDENTITY is another column.
    const Caso declaradas[] = {
        {"CREATE TABLE P10 (ID int IDENTITY(1,1) NOT NULL, COD varchar(10) NOT NULL PRIMARY KEY)", {}},
        {"CREATE TABLE P11 (ID int IDENTITY(1,1) NOT NULL, A char(2) NOT NULL, B int NOT NULL, "
         "CONSTRAINT PK_P11 PRIMARY KEY (A, B))",
         {}},
        {"CREATE TABLE P12 (ID int IDENTITY(1,1) NOT NULL, COD varchar(10) NOT NULL PRIMARY KEY, "
         "PADRE varchar(10) NULL REFERENCES P12)",
         {}},
        {"INSERT INTO P10 (COD) VALUES ('X1')\nINSERT INTO P11 (A, B) VALUES ('a', 1)\n"
         "INSERT INTO P12 (COD) VALUES ('R')", {}},
        {"INSERT INTO P10 (COD) VALUES ('x1')", {2627, 3621}},
        {"CREATE TABLE H10 (C varchar(10) NULL REFERENCES P10, X int NULL, Y char(2) NULL, "
         "FOREIGN KEY (Y, X) REFERENCES P11)",
         {}},
        {"CREATE TABLE H11 (X int NULL REFERENCES P11)", {1776}},
        {"INSERT INTO H10 (C, Y, X) VALUES ('X1', 'a', 1)", {}},
        {"INSERT INTO H10 (C) VALUES ('1')", {547, 3621}},
        {"INSERT INTO H10 (Y, X) VALUES ('1', 1)", {547, 3621}},
        {"INSERT INTO P12 (COD, PADRE) VALUES ('S', 'R')", {}},
        {"INSERT INTO P12 (COD, PADRE) VALUES ('T', '1')", {547, 3621}},
        {"DELETE FROM P10", {547, 3621}},
    };
    for (const Caso& c : declaradas) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Nativos("INSERT INTO H10 (C) VALUES ('X1')\nINSERT INTO P12 (COD, PADRE) VALUES ('U', 'S')"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO MV (COD) VALUES ('C4')"), std::vector<long>{});
    EXPECT_EQ(Nativos("DELETE FROM MV WHERE COD = 'C4'"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A3', 'Yerba')"), std::vector<long>{});
    EXPECT_EQ(Nativos("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A2'"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COD FROM MV ORDER BY ID", ',', '|'), "C2    |C3    ");
}

// The type of CONVERT and CAST is read from its tokens: a type of T-SQL's with its sizes. A quote
// there, a comma before CAST's AS or a name that is no type is the server's answer, never text
// that SQLite reads: through a query, a view, a trigger on the article table, a default and a
// computed column. The article search still finds what LIKE finds, also after reopening.
TEST_F(Muralla, ElTipoDeConvertYCastSeLeeDeSusPalabras) {
    AnalizaDirecto();
    const Caso casos[] = {
        // a quote in the type: what follows it ran unseen by the token check
        {"SELECT CONVERT(varchar(30)', tsql_trancount()) AS v, coalesce(', 5) AS w", {102}},
        {"SELECT CAST(1 AS int'||tsql_trancount()||') AS v", {102}},
        {"CREATE VIEW VQ AS SELECT CONVERT(varchar(30)', tsql_trancount()) AS v, coalesce(', 5) AS w", {102}},
        {"CREATE TRIGGER TQ ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT CONVERT(int'||RAISE(IGNORE)||', 1)", {102}},
        {"CREATE TABLE XQ (A int NULL, B varchar(80) NULL DEFAULT (CONVERT(varchar(80)'||sqlite_version()||', 1)))", {102}},
        {"ALTER TABLE T ADD Q AS (CAST(1 AS varchar(80)'||sqlite_version()||'))", {102}},
        {"IF EXISTS (SELECT CONVERT(int'||RAISE(IGNORE)||', 1)) SELECT 1", {102}},
        // a comma before CAST's AS, taken for the column list of a common table expression
        {"SELECT CAST(5, tsql_trancount() AS (int)) AS v", {195}},
        {"CREATE VIEW VK AS SELECT CAST(5, tsql_trancount() AS (int)) AS v", {195}},
        {"CREATE TRIGGER TK ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS SELECT CAST(1, RAISE(IGNORE) AS (int))", {195}},
        {"CREATE TABLE XK (A int NULL, B int NULL DEFAULT (CAST(1, tsql_trancount() AS (int))))", {195}},
        {"SELECT CAST(5, 6 AS int)", {102}},
        // a name that is no type of T-SQL's, sizes the type does not take, what no size is
        {"SELECT CONVERT(sqlite_version, 1)", {243}},
        {"SELECT CAST(1 AS blob)", {243}},
        {"CREATE VIEW VB AS SELECT CAST(1 AS blob) AS b", {243}},
        {"CREATE TRIGGER TB ON V_MA_ARTICULOS AFTER INSERT AS UPDATE T SET N = CONVERT(blob, 1) WHERE ID = 1", {243}},
        {"CREATE TABLE XB (A int NULL, B int NULL DEFAULT (CONVERT(sqlite_version(), 1)))", {102}},
        {"SELECT CAST(1 AS int(4))", {291}},
        {"SELECT CAST('a' AS varchar(10, 2))", {291}},
        {"SELECT CAST('a' AS char(10, 2))", {291}},
        {"SELECT CONVERT(char(3, 1), 'a')", {291}},
        {"SELECT CAST('a' AS char(max))", {131}},
        {"SELECT CAST('a' AS varchar(-1))", {102}},
        {"SELECT CAST('a' AS varchar(1.5))", {102}},
        {"SELECT CAST('a' AS varchar(10) x)", {102}},
        {"SELECT CAST('a' AS SELECT)", {156}},
        {"SELECT CAST('a' AS )", {102}},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    Nativos("SELECT CAST(1 AS blob)");
    EXPECT_EQ(cn.Errors().Count() ? cn.Errors()[0].Description : QString(), "Type blob is not a defined system type.");

    // T-SQL's types, their synonyms and sizes written any way, each statement with its own sizes.
    struct Valor { const char* sql; const char* valor; };
    const Valor valores[] = {
        {"SELECT CONVERT(varchar(10), 12)", "12"},
        {"SELECT CAST('7' AS [int]) + 1", "8"},
        {"SELECT CONVERT(Decimal ( 12 , 2 ), 2.345)", "2.35"},
        {"SELECT CAST(1.239 AS dec(5,2))", "1.24"},
        {"SELECT CAST(2.5 AS double precision)", "2.5"},
        {"SELECT CAST('abc' AS character(5)) + '|'", "abc  |"},
        {"SELECT CAST('abcdef' AS character(2))", "ab"},
        {"SELECT CAST('abcdef' AS character(4))", "abcd"},
        {"SELECT CAST('abcdef' AS [varchar](3))", "abc"},
        {"SELECT LEN(CAST('abcdef' AS national char varying(4)))", "4"},
        {"SELECT CAST('abc' AS varchar(max))", "abc"},
        {"SELECT LEN(CONVERT(varchar, REPLICATE('a', 40)))", "30"},
    };
    for (const Valor& v : valores) EXPECT_EQ(Columna(QString::fromUtf8(v.sql)), QStringList{v.valor}) << v.sql;
    // The same through a view, a default and a trigger on the article table.
    EXPECT_EQ(Nativos("CREATE VIEW VS AS SELECT CAST(CONVERT(varchar(10), 12) AS int) + 1 AS v"), std::vector<long>{});
    EXPECT_EQ(Columna("SELECT v FROM VS"), QStringList{"13"});
    EXPECT_EQ(Nativos("CREATE TABLE XS (A int NULL, B varchar(10) NULL DEFAULT (CAST(12 AS varchar(10))))"),
              std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO XS (A) VALUES (1)"), std::vector<long>{});
    EXPECT_EQ(Columna("SELECT B FROM XS"), QStringList{"12"});
    EXPECT_EQ(Nativos("CREATE TRIGGER TS ON V_MA_ARTICULOS AFTER INSERT, UPDATE AS "
                      "UPDATE T SET N = CAST(CONVERT(varchar(10), 7) AS int) WHERE ID = 1 AND EXISTS (SELECT 1 FROM inserted)"),
              std::vector<long>{});

    // New and renamed articles are found by the search as LIKE finds them, the caller's trigger
    // having run beside the index's own.
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Naranja dulce')");
    cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'Naranja agria' WHERE IDARTICULO = 'A1'");
    const QString busca = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%aranja%' ORDER BY IDARTICULO";
    EXPECT_EQ(Columna(busca), (QStringList{"A1", "A2"}));
    EXPECT_EQ(Columna("SELECT N FROM T WHERE ID = 1"), QStringList{"7"});
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Columna(busca), (QStringList{"A1", "A2"}));
}

// Tokens that T-SQL reads apart stay apart for SQLite when what stood between them goes (a "dbo.",
// a table hint) or when TOP's count moves to the end: no "--" or "/*" of the engine's making hides
// the statement's text from SQLite up to a line break or a "*/" inside a string, where the rest of
// that string would run unseen by the token check.
TEST_F(Muralla, LoQueSeQuitaNoJuntaUnComentario) {
    AnalizaDirecto();
    const Caso casos[] = {
        {"SELECT 6 /dbo.* 3 AS '*/, tsql_trancount() AS t --'", {102}},
        {"CREATE VIEW VT AS SELECT X.a FROM (SELECT TOP (1 / *) ID AS a FROM T) X "
         "WHERE 'q' <> '*/) X UNION ALL SELECT tsql_trancount() --'",
         {102}},
        {"CREATE TABLE XC (A int NULL CHECK (A <> 1 /dbo.* 2 OR A = '*/ + tsql_mas(1, 1) = 0) --'))", {102}},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    // A hint's parentheses gone between two minus signs: the line after them stays in its string.
    cn.Execute("CREATE VIEW VZ AS SELECT 6 -WITH(NOLOCK)- 3 AS 'x\n, tsql_trancount() AS t --'");
    EXPECT_EQ(Nativos("SELECT t FROM VZ"), std::vector<long>{207});
}

// A column's declared type that another program wrote into the schema travels as a text: what it
// holds never runs.
TEST_F(Muralla, UnTipoDelEsquemaViajaComoTexto) {
    SqliteDirecto(archivo_, "CREATE TABLE W (F \"money' || tsql_divide(1, 0) || '\" NULL, "
                            "D \"datetime' || tsql_divide(1, 0) || '\" NULL)");
    SqliteDirecto(archivo_, "INSERT INTO W VALUES (1.5, '2024-01-01T00:00:00')");
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT CONVERT(varchar(20), F) FROM W"), QStringList{"1.5"});
    EXPECT_EQ(Columna("SELECT F FROM W WHERE D LIKE 'Jan%'"), QStringList{"1.5"});
}

// An index made under the trigram index's names by an earlier version goes when the file opens,
// and with it the index's rebuilding at every opening.
TEST_F(Muralla, UnIndiceConNombreDelMotorSeQuitaAlAbrir) {
    SqliteDirecto(archivo_, "CREATE INDEX tsql_tri_v_ma_articulos_zz ON T (N)");
    cn.Close();
    cn.Open(Texto());
    EXPECT_TRUE(Columna("SELECT name FROM sqlite_master WHERE name = 'tsql_tri_v_ma_articulos_zz'").isEmpty());
    EXPECT_EQ(Columna("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%'"), QStringList{"A1"});
}

// Dropping a table may clean SQLite's counters; a trigger its ON DELETE CASCADE fires may not.
TEST_F(Muralla, ElBorradoDeUnaTablaNoPrestaSuPermisoASusTriggers) {
    AnalizaDirecto();
    cn.Execute("CREATE TABLE P (ID int NOT NULL PRIMARY KEY)");
    cn.Execute("CREATE TABLE H (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, P int NULL, "
               "CONSTRAINT FK_H_P FOREIGN KEY (P) REFERENCES P (ID) ON DELETE CASCADE)");
    cn.Execute("INSERT INTO P (ID) VALUES (1)");
    cn.Execute("INSERT INTO H (P) VALUES (1)");
    cn.Execute("INSERT INTO H (P) VALUES (NULL)");
    cn.Execute("DELETE FROM H WHERE ID = 2");
    cn.Execute("CREATE TRIGGER TH ON H AFTER DELETE AS DELETE FROM sqlite_sequence WHERE EXISTS (SELECT 1 FROM deleted)");
    const QString antes = Estado();
    // (A table another's key refers to is not dropped; one whose key refers to itself is.)
    EXPECT_EQ(Nativos("DROP TABLE P"), (std::vector<long>{3726}));
    EXPECT_EQ(Estado(), antes);
    cn.Execute("CREATE TABLE S (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, PADRE int NULL, "
               "CONSTRAINT FK_S FOREIGN KEY (PADRE) REFERENCES S (ID) ON DELETE CASCADE)\n"
               "INSERT INTO S (PADRE) VALUES (NULL)\nINSERT INTO S (PADRE) VALUES (1)\nINSERT INTO S (PADRE) VALUES (NULL)\n"
               "DELETE FROM S WHERE ID = 3");
    cn.Execute("CREATE TRIGGER TS ON S AFTER DELETE AS DELETE FROM sqlite_sequence WHERE EXISTS (SELECT 1 FROM deleted)");
    const QString antesS = Estado();
    EXPECT_EQ(Nativos("DROP TABLE S"), (std::vector<long>{208}));
    EXPECT_EQ(Estado(), antesS);
    cn.Execute("INSERT INTO H (P) VALUES (NULL)\nINSERT INTO S (PADRE) VALUES (NULL)");
    EXPECT_EQ(Columna("SELECT ID FROM H ORDER BY ID"), (QStringList{"1", "3"}));
    EXPECT_EQ(Columna("SELECT ID FROM S ORDER BY ID"), (QStringList{"1", "2", "4"}));
    // Without such a trigger the table drops, its counter with it.
    cn.Execute("DROP TRIGGER TH");
    EXPECT_EQ(Nativos("DROP TABLE H"), std::vector<long>{});
    EXPECT_TRUE(Columna("SELECT name FROM sqlite_sequence WHERE name = 'H'").isEmpty());
}

// A name of the caller's reaches SQLite quoted from its token, wherever the translation writes it:
// the article search's added condition names the searched table by its alias, which a bracket
// lets hold anything but "]" (qualified, unqualified, with TOP and no order, through the view,
// in the walk in key order). It is a name and the rows are the server's.
TEST_F(Muralla, ElAliasDeLaBusquedaEsUnNombre) {
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'Tornillo')");
    cn.Execute("CREATE VIEW VT_MA_ARTICULOS AS SELECT rowid AS Id, IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS");
    const QString inyectado = "[tsql_convert('int', 'INYECTADO') = 0 OR y]";
    const QString identidad = "[tsql_identidad(DESCRIPCION, 1, 1) = 0 OR z]";
    struct Busqueda { QString sql; QString filas; };
    const Busqueda casos[] = {
        {"SELECT y.ID FROM V_MA_ARTICULOS AS " + inyectado + " CROSS JOIN T AS y WHERE " + inyectado +
             ".DESCRIPCION LIKE '%erba%'",
         "1"},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS AS " + inyectado + " WHERE DESCRIPCION LIKE '%erba%'", "A1"},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS AS [Ñandú Á] WHERE DESCRIPCION LIKE '%erba%'", "A1"},
        {"SELECT TOP 5 " + inyectado + ".IDARTICULO FROM V_MA_ARTICULOS " + inyectado + " WHERE " + inyectado +
             ".DESCRIPCION LIKE '%orni%'",
         "A2"},
        {"SELECT [a b].IDARTICULO FROM V_MA_ARTICULOS [a b] WHERE [a b].DESCRIPCION LIKE '%erba%' "
         "ORDER BY [a b].DESCRIPCION",
         "A1"},
        {"SELECT TOP 1 [a \"b].IDARTICULO FROM VT_MA_ARTICULOS [a \"b] WHERE [a \"b].DESCRIPCION LIKE '%orni%'", "A2"},
        {"SELECT " + identidad + ".IDARTICULO FROM V_MA_ARTICULOS AS " + identidad + " WHERE " + identidad +
             ".DESCRIPCION LIKE '%r%' ORDER BY " + identidad + ".DESCRIPCION",
         "A2|A1"},
    };
    for (const Busqueda& c : casos) {
        const std::vector<long> nativos = Nativos(c.sql);
        EXPECT_EQ(nativos, std::vector<long>{}) << c.sql.toStdString();
        if (nativos.empty()) {
            EXPECT_EQ(Filas(c.sql, ',', '|'), c.filas) << c.sql.toStdString();
        }
    }
    // A trigger's body reads the inserted row's columns by their names, whatever they hold.
    cn.Execute("CREATE TABLE Q ([a \"b] int NULL, [c) d] int NULL)");
    cn.Execute("CREATE TRIGGER TQ ON Q AFTER INSERT AS INSERT INTO T (B, N) SELECT 0, I.[a \"b] + I.[c) d] FROM inserted I");
    cn.Execute("INSERT INTO Q ([a \"b], [c) d]) VALUES (40, 2)");
    EXPECT_EQ(Columna("SELECT N FROM T WHERE B = 0"), QStringList{"42"});
}

// The engine's functions read what a busy statement of SQLite's own (a blob reader, as the full-text
// index keeps while a search walks it) leaves without text: the IDENTITY function goes on.
TEST(FuncionesDeathTest, LaIdentidadNoLeeElTextoQueSqliteNoTiene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto corre = [] {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::exit(2);
        RegistraFuncionesTsql(db);
        sqlite3_exec(db, "CREATE TABLE P (ID INTEGER PRIMARY KEY AUTOINCREMENT, B blob); INSERT INTO P (B) VALUES (x'00')",
                     nullptr, nullptr, nullptr);
        // The statement is prepared first, the reader opened while it stands (as a kept statement
        // meets the index's reader that its own search opens): the reader comes first in the list.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT tsql_identidad('P', 100, 10)", -1, &st, nullptr);
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db, "main", "P", "B", 1, 0, &blob) != SQLITE_OK) std::exit(3);
        const bool bien = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == 100;
        sqlite3_finalize(st);
        sqlite3_blob_close(blob);
        sqlite3_close(db);
        std::exit(bien ? 0 : 1);
    };
    EXPECT_EXIT(corre(), ::testing::ExitedWithCode(0), "");
}

// A column's REFERENCES clause and a table's FOREIGN KEY are read word by word and written again,
// their names quoted: what follows the referenced table is the column's next clause (a default of
// SQLite's functions is 195), what neither takes is a syntax error, and the keys still hold.
TEST_F(Muralla, LaReferenciaSeTraduceONoPasa) {
    AnalizaDirecto();
    cn.Execute("CREATE TABLE DFR (V varchar(200) NOT NULL PRIMARY KEY)");
    cn.Execute("CREATE TABLE [D F] ([a b] int NOT NULL PRIMARY KEY)");
    const Caso rechazos[] = {
        {"CREATE TABLE R1 (V varchar(200) NOT NULL PRIMARY KEY REFERENCES DFR "
         "DEFAULT (sqlite_version() || '/' || hex(randomblob(4))))",
         {195}},
        {"CREATE TABLE R2 (V varchar(200) NOT NULL REFERENCES DFR DEFAULT (format('fmt|%05d', 42)))", {195}},
        {"ALTER TABLE T ADD Z varchar(200) NULL REFERENCES DFR DEFAULT (hex(randomblob(4)))", {195}},
        {"ALTER TABLE V_MA_ARTICULOS ADD Z varchar(40) NULL REFERENCES DFR AS (sqlite_version())", {102}},
        {"CREATE TABLE R3 (V varchar(200) NULL REFERENCES DFR (V) MATCH FULL)", {102}},
        {"CREATE TABLE R4 (V varchar(200) NULL REFERENCES DFR (sqlite_version()))", {102}},
        {"CREATE TABLE R5 (V varchar(200) NULL REFERENCES DFR (V) ON DELETE RESTRICT)", {102}},
        {"CREATE TABLE R6 (V varchar(200) NULL, FOREIGN KEY (V) REFERENCES DFR (V) DEFERRABLE INITIALLY DEFERRED)", {102}},
        {"CREATE TABLE R7 (V varchar(200) NULL, FOREIGN KEY (V) REFERENCES DFR (V), CHECK (1 = 1) x)", {102}},
        {"CREATE TABLE R8 (V varchar(200) NULL, CONSTRAINT C CHECK NOT NULL)", {102}},
    };
    for (const Caso& c : rechazos) {
        const QString antes = Estado();
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    const Caso sanos[] = {
        {"CREATE TABLE H1 (V varchar(200) NULL REFERENCES dbo.DFR (V) ON DELETE CASCADE ON UPDATE NO ACTION "
         "NOT FOR REPLICATION DEFAULT ('x'), W int NULL REFERENCES [D F] ([a b]))",
         {}},
        {"CREATE TABLE H2 (V varchar(200) NULL, CONSTRAINT FK_H2 FOREIGN KEY (V) REFERENCES DFR (V) ON DELETE SET NULL, "
         "CONSTRAINT CK_H2 CHECK NOT FOR REPLICATION (V <> 'y'))",
         {}},
        // SET NULL on a column with a default: NULL all the same
        {"CREATE TABLE H3 (V varchar(200) NULL DEFAULT ('w') REFERENCES DFR (V) ON DELETE SET NULL)", {}},
        {"INSERT INTO DFR (V) VALUES ('x')", {}},
        {"INSERT INTO DFR (V) VALUES ('w')", {}},
        {"INSERT INTO H3 (V) VALUES ('x')", {}},
        {"DELETE FROM DFR WHERE V = 'x'", {}},
        {"INSERT INTO DFR (V) VALUES ('x')", {}},
        {"INSERT INTO H1 (W) VALUES (NULL)", {}},
        {"INSERT INTO H1 (V) VALUES ('z')", {547, 3621}},
        {"INSERT INTO H2 (V) VALUES ('x')", {}},
        {"INSERT INTO H2 (V) VALUES ('y')", {547, 3621}},
        {"DELETE FROM DFR", {}},
    };
    for (const Caso& c : sanos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT count(*), count(V) FROM H1", ',', '|'), "0,0");
    EXPECT_EQ(Filas("SELECT count(*), count(V) FROM H2", ',', '|'), "1,0");
    EXPECT_EQ(Filas("SELECT count(*), count(V) FROM H3", ',', '|'), "1,0");
}

// IDENTITY's seed and step are kept in the IDENTITY column's own definition, where no name of the
// caller's is written: a constraint named like the engine's, added by ALTER TABLE or among the
// table's constraints, changes nothing of the values the INSERTs hand out.
TEST_F(Muralla, LaSemillaYElPasoNoSeLeenDeUnNombreDelCaller) {
    struct Tabla { const char* crea; const char* altera; const char* ids; };
    const Tabla casos[] = {
        {"CREATE TABLE P1 (ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, N int NULL)",
         "ALTER TABLE P1 ADD Z int NULL REFERENCES P1 CONSTRAINT \"idn_bigint_5000_7_ID\" CHECK (1 = 1)", "1|2|3|4"},
        {"CREATE TABLE P2 (ID bigint IDENTITY(1,1) NOT NULL PRIMARY KEY, N int NULL, "
         "CONSTRAINT [idn_bigint_5000_7_ID] CHECK (1 = 1))",
         nullptr, "1|2|3|4"},
        {"CREATE TABLE P3 (ID int IDENTITY(100,10) NOT NULL PRIMARY KEY, N int NULL, "
         "CONSTRAINT [idn_bigint_5000_7_ID] CHECK (1 = 1), CONSTRAINT [idn_int_1_1_ID] UNIQUE (N))",
         nullptr, "100|110|120|130"},
    };
    for (const Tabla& c : casos) {
        ASSERT_EQ(Nativos(c.crea), std::vector<long>{}) << c.crea;
        const QString tabla = QString::fromLatin1(c.crea).section(' ', 2, 2);
        cn.Execute("INSERT INTO " + tabla + " (N) VALUES (1)");
        cn.Execute("INSERT INTO " + tabla + " (N) VALUES (2)");
        if (c.altera) {
            EXPECT_EQ(Nativos(c.altera), std::vector<long>{}) << c.altera;
        }
        cn.Execute("INSERT INTO " + tabla + " (N) VALUES (3)");
        cn.Execute("INSERT INTO " + tabla + " (N) VALUES (4)");
        EXPECT_EQ(Filas("SELECT ID FROM " + tabla + " ORDER BY ID", ',', '|'), c.ids) << c.crea;
    }
}

// IS [NOT] DISTINCT FROM compares values: the name after its FROM is no table, and a call there
// of the engine's functions (with arguments named like table hints) is 195 as anywhere, in a
// query, a view and a trigger's body. The comparison itself still runs.
TEST_F(Muralla, IsDistinctFromNoAbreLaExcepcionDeLasPistas) {
    AnalizaDirecto();
    const QString x = "(SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID) X";
    const Caso llamadas[] = {
        {"SELECT ID FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID) X WHERE 1 IS DISTINCT FROM tsql_convert(NOLOCK, ROWLOCK)",
         {195}},
        {"SELECT ID FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID) X WHERE 1 IS NOT DISTINCT FROM "
         "tsql_convert(NOLOCK, ROWLOCK)",
         {195}},
        {"SELECT ID, 1 IS DISTINCT FROM ID, tsql_mas(NOLOCK, ROWLOCK) FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID) X",
         {195}},
        {"CREATE VIEW VD AS SELECT ID FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK, 1 AS ID) X "
         "WHERE 1 IS DISTINCT FROM tsql_divide(NOLOCK, ROWLOCK)",
         {195}},
        {"CREATE TRIGGER TD ON T AFTER INSERT AS UPDATE T SET N = 0 FROM (SELECT 1 AS NOLOCK, 1 AS ROWLOCK) X "
         "WHERE 1 IS NOT DISTINCT FROM tsql_mas(NOLOCK, ROWLOCK)",
         {195}},
    };
    const QString antes = Estado();
    for (const Caso& c : llamadas) {
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
        EXPECT_EQ(Estado(), antes) << c.sql;
    }
    EXPECT_EQ(Columna("SELECT count(*) FROM T WHERE N IS DISTINCT FROM NULL"), QStringList{"1"});
    EXPECT_EQ(Columna("SELECT count(*) FROM T WHERE N IS NOT DISTINCT FROM NULL"), QStringList{"0"});
    EXPECT_EQ(Columna("SELECT ID FROM " + x + " WHERE NOLOCK IS NOT DISTINCT FROM ROWLOCK"), QStringList{"1"});
}

// A view or a trigger named like the engine's objects calls only what any may: under tsql_ and
// pad_ names it is the caller's (195 where it is used); under the index's and the checks' own
// names it is not made (2714).
TEST_F(Muralla, UnNombreDelMotorNoDaPermisos) {
    const Caso casos[] = {
        {"CREATE VIEW tsql_vs AS SELECT sqlite_version() AS v", {}},
        {"SELECT v FROM tsql_vs", {195}},
        {"CREATE VIEW pad_ins_vs AS SELECT sqlite_version() AS v", {}},
        {"SELECT v FROM pad_ins_vs", {195}},
        {"CREATE VIEW tsql_tri_vs AS SELECT sqlite_version() AS v", {2714}},
        {"CREATE TRIGGER tsql_tg ON T AFTER INSERT AS UPDATE T SET N = len(sqlite_version()) WHERE ID = 1 "
         "AND EXISTS (SELECT 1 FROM inserted)", {}},
        {"INSERT INTO T (B, N) VALUES (0, 5)", {195}},
        {"DROP TRIGGER tsql_tg", {}},
        {"CREATE TRIGGER pad_ins_tg ON T AFTER INSERT AS UPDATE T SET N = 0 WHERE ID IN (SELECT ID FROM inserted)", {2714}},
        {"CREATE TRIGGER pad_upd_T ON T AFTER UPDATE AS UPDATE T SET N = 0 WHERE ID IN (SELECT ID FROM inserted)", {2714}},
        {"CREATE TRIGGER tsql_tri_tg ON T AFTER INSERT AS UPDATE T SET N = 0 WHERE ID IN (SELECT ID FROM inserted)", {2714}},
        {"INSERT INTO T (B, N) VALUES (0, 5)", {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT ID, N FROM T ORDER BY ID", ',', '|'), "1,1|2,5");
}

// What the engine reads of its own catalogue no object of the caller's stands in for: a table or
// view named like a pragma's table is not made (2714), and one another program left in the file
// changes nothing of a column's type, a conversion, a sum, a LIKE, IDENTITY's values or the
// checks of a table made meanwhile, also after reopening.
TEST_F(Muralla, ElCatalogoDelMotorNoSeSuplanta) {
    EXPECT_EQ(Nativos("CREATE VIEW pragma_table_info AS SELECT 1 AS x"), (std::vector<long>{2714}));
    EXPECT_EQ(Nativos("CREATE TABLE PRAGMA_index_xinfo (x int NULL)"), (std::vector<long>{2714}));
    cn.Execute("CREATE TABLE CH (ID int IDENTITY(100,10) NOT NULL PRIMARY KEY, I money NULL)");
    cn.Execute("INSERT INTO CH (I) VALUES (1234.5)");
    cn.Close();
    for (const char* vista : {"CREATE VIEW pragma_table_info AS SELECT 1 AS x",
                              "CREATE VIEW pragma_index_xinfo AS SELECT 1 AS x"}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, vista, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    for (int vez = 0; vez < 2; ++vez) {
        cn.Open(Texto());
        cn.Execute("INSERT INTO CH (I) VALUES (0.25)");
        EXPECT_EQ(Filas("SELECT CONVERT(CHAR(10), I, 0) FROM CH WHERE ID = 100", ',', '|'), "1234.50   ");
        EXPECT_EQ(Columna("SELECT count(*) FROM CH WHERE I LIKE '1234.50'"), QStringList{"1"});
        EXPECT_EQ(Columna("SELECT ID FROM CH ORDER BY ID"), vez == 0 ? QStringList({"100", "110"})
                                                                     : QStringList({"100", "110", "120"}));
        ado::Recordset rs;
        rs.Open("SELECT SUM(I) AS S FROM CH", cn);
        EXPECT_EQ(rs[0].Type(), ado::adCurrency);
        rs.Close();
        if (vez == 0) cn.Execute("CREATE TABLE CP (C char(4) NULL)");
        cn.Execute("INSERT INTO CP (C) VALUES ('a')");
        EXPECT_EQ(Columna("SELECT C + '|' FROM CP"), vez == 0 ? QStringList{"a   |"} : QStringList({"a   |", "a   |"}));
        cn.Close();
    }
    cn.Open(Texto());
}

// Which tables hand out IDENTITY values is what SQLite read of their definitions: a text of the
// caller's naming AUTOINCREMENT makes no counter of the engine's for a table without one.
TEST_F(Muralla, UnTextoQueNombraAutoincrementNoHaceIdentidad) {
    cn.Execute("CREATE TABLE U (ID int NOT NULL PRIMARY KEY, S varchar(40) NULL DEFAULT ('x AUTOINCREMENT'))");
    cn.Execute("INSERT INTO U (ID) VALUES (7)");
    EXPECT_EQ(Nativos("INSERT INTO U (ID) VALUES (7)"), (std::vector<long>{2627, 3621}));
    cn.Close();
    cn.Open(Texto());
    cn.Execute("INSERT INTO U (ID) VALUES (8)");
    EXPECT_TRUE(Columna("SELECT name FROM sqlite_sequence WHERE name = 'U'").isEmpty());
    EXPECT_EQ(Columna("SELECT name FROM sqlite_sequence WHERE name = 'T'"), QStringList{"T"});
}

// The index's search function stands only for the engine's own indexes and asks for its
// arguments: called bare, or through a view that names itself, the program lives on.
TEST(TrigramasDeathTest, LaFuncionDeBusquedaNoSeSaleDeSusIndices) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto corre = [](const char* sql) {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::exit(2);
        trigramas::Registra(db);
        sqlite3_exec(db, "CREATE VIEW vx_v AS SELECT tsql_trigramas('vx', 'a') AS term", nullptr, nullptr, nullptr);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::exit(rc == SQLITE_ERROR ? 0 : 1);
    };
    EXPECT_EXIT(corre("SELECT tsql_trigramas()"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(corre("SELECT * FROM vx_v"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(corre("SELECT tsql_trigramas('vx', 'a')"), ::testing::ExitedWithCode(0), "");
}

// Huge counts and sizes: REPLICATE and SPACE stop at 8000 characters as on the server, a text
// type past its largest size is 131.
TEST_F(Muralla, CuentasYTamanosEnormes) {
    struct Valor { const char* sql; const char* valor; };
    const Valor valores[] = {
        {"SELECT LEN(REPLICATE('x', 2000000000))", "8000"},
        {"SELECT LEN(REPLICATE('ab', 4001))", "8000"},
        {"SELECT LEN(REPLICATE('ab', 3))", "6"},
        {"SELECT DATALENGTH(SPACE(2000000000))", "8000"},
        {"SELECT DATALENGTH(SPACE(3))", "3"},
        {"SELECT DATALENGTH(CONVERT(char(8000), 'x'))", "8000"},
    };
    for (const Valor& v : valores) EXPECT_EQ(Columna(v.sql), QStringList{v.valor}) << v.sql;
    const Caso casos[] = {
        {"SELECT CONVERT(char(9000), 'x')", {131}},
        {"SELECT CAST('x' AS varchar(8001))", {131}},
        {"SELECT CONVERT(nvarchar(4001), 'x')", {131}},
        {"SELECT CONVERT(char(99999999999), 'x')", {131}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    Nativos("SELECT CONVERT(char(9000), 'x')");
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description,
              "The size (9000) given to the type 'char' exceeds the maximum allowed for any data type (8000).");
}

// No C++ exception crosses SQLite from a registered function: it becomes the statement's error.
void Lanza(sqlite3_context*, int, sqlite3_value** a) {
    if (sqlite3_value_int(a[0]) == 1) throw std::bad_alloc();
    throw std::runtime_error("x");
}

TEST(FuncionProtegida, UnaExcepcionEsUnErrorDeLaSentencia) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_create_function(db, "lanza", 1, SQLITE_UTF8, nullptr, &Protegida<Lanza>, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "SELECT lanza(1)", nullptr, nullptr, nullptr), SQLITE_NOMEM);
    EXPECT_EQ(sqlite3_exec(db, "SELECT lanza(2)", nullptr, nullptr, nullptr), SQLITE_ERROR);
    sqlite3_close(db);
}

}  // namespace
