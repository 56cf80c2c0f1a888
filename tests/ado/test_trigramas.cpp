// Contains-searches through the trigram index of the articles' description and code: every
// pattern gives the rows and order that the same statement gives over a copy of the table
// without the index, and the index follows the table's changes.
#include "Fixture.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "platform/ado/tsql/Tsql.h"

#include <functional>
#include <iterator>
#include <map>

using namespace ado;

namespace {

const char* const kFilas[][2] = {
    {"A1", "ARROZ FINO 1KG"},    {"A2", "arroz largo fino"},  {"A3", "Arroz integral"},
    {"A4", "JAMÓN cocido"},      {"A5", "jamon crudo"},       {"A6", "Ñandú de peluche"},
    {"A7", "ñandu chico"},       {"A8", "O'HIGGINS té"},      {"A9", "Caja [roja]"},
    {"B1", "TAZA  "},            {"B2", "AZA"},               {"B3", "za"},
    {"B4", "Z"},                 {"B5", "Café fino"},         {"B6", "CAFE FINO"},
    {"B7", "Ángel"},             {"B8", "ANGEL"},             {"X_1", "guión_bajo"},
    {"QWA", "Producto 100%"},    {"B9", "caja ROJA"},
};

class Trigramas : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
            // Wider than its (description, code) index, as the articles are: SQLite reads that index
            // for a search over those two columns.
            cn.Execute(QStringLiteral("CREATE TABLE %1 (IDARTICULO varchar(25) NOT NULL, DESCRIPCION varchar(150) NULL, "
                                      "NOTAS varchar(2000) NULL, CONSTRAINT UQ_%1 UNIQUE (IDARTICULO))").arg(t));
            cn.Execute(QStringLiteral("CREATE INDEX IX_%1 ON %1 (DESCRIPCION, IDARTICULO)").arg(t));
        }
        cn.Execute("CREATE TABLE V_MA_PRECIOS (IDARTICULO varchar(25) NOT NULL, PRECIO money NULL)");
        for (const auto& f : kFilas) Inserta(f[0], f[1]);
        for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"})
            cn.Execute(QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) VALUES ('N0', NULL)").arg(t));
        cn.Execute("INSERT INTO V_MA_PRECIOS VALUES ('A1', 10), ('A2', 20), ('B6', 5)");
    }
    void Inserta(const QString& id, const QString& d) {
        for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"})
            cn.Execute(QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) VALUES ('%2', '%3')")
                           .arg(t, id, QString(d).replace("'", "''")));
    }
    QString Filas(const QString& sql) { return BaseSqlite::Filas(sql, ',', '|'); }
    // The same statement over the table with the index and over the copy without one.
    void Igual(const QString& sql) {
        QString copia = sql;
        copia.replace("V_MA_ARTICULOS", "V_COPIA");
        EXPECT_EQ(Filas(sql), Filas(copia)) << sql.toStdString();
        EXPECT_EQ(cn.Errors().Count(), 0) << sql.toStdString();
    }
    // Whether the engine runs the statement through the trigram index (its candidates, or its
    // walk in key order).
    bool PorTrigramas(const QString& sql) { return Forma(sql) != 0; }
    bool PorGuia(const QString& sql) { return Forma(sql) == 2; }
    bool PorFila(const QString& sql) { return Forma(sql) == 3; }
    // 0: the plain statement, 1: through the candidates, 2: walking the index in key order, 3:
    // walking the index by rowid; of the batch's statement `cual`.
    int Forma(const QString& sql, size_t cual = 0) {
        int forma = 0;
        Elegida(sql, cual, [&](sqlite3*, const tsql::Sentencia& s, const QString& elegido, const auto&) {
            forma = &elegido == &s.sqlFila ? 3 : &elegido == &s.sqlGuia ? 2 : &elegido == &s.sqlTri ? 1 : 0;
        });
        return forma;
    }
    // SQLite's steps (VM_STEP) to run the form the engine chooses for the statement and the plain
    // form, each to its last row.
    std::pair<long long, long long> Pasos(const QString& sql) {
        std::pair<long long, long long> r{-1, -1};
        Elegida(sql, 0, [&](sqlite3* db, const tsql::Sentencia& s, const QString& elegido, const auto& literales) {
            auto corre = [&](const QString& texto) {
                sqlite3_stmt* st = nullptr;
                const QByteArray u = texto.toUtf8();
                EXPECT_EQ(sqlite3_prepare_v2(db, u.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
                for (size_t i = 0; i < literales.size(); ++i) {
                    const QByteArray t = literales[i].texto.toUtf8();
                    if (literales[i].tipo == tsql::Literal::Tipo::Entero) sqlite3_bind_int64(st, int(i) + 1, literales[i].entero);
                    else sqlite3_bind_text(st, int(i) + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                while (sqlite3_step(st) == SQLITE_ROW) {
                }
                const long long pasos = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
                sqlite3_finalize(st);
                return pasos;
            };
            r = {corre(elegido), corre(s.sql)};
        });
        return r;
    }
    // Calls `hacer` with the statement `cual` of the batch as the engine translates it and the
    // form it chooses, on a connection of its own.
    template <typename F>
    void Elegida(const QString& sql, size_t cual, F hacer) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
        RegistraFuncionesTsql(db);
        trigramas::Registra(db);
        std::map<QString, QHash<QString, QString>> columnas;
        tsql::Contexto ctx;
        ctx.columnas = [&](const QString& t) -> const QHash<QString, QString>& {
            auto& h = columnas[t.toLower()];
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name, type FROM temp.pragma_table_info(?1, 'main')", -1, &st, nullptr);
            const QByteArray u = t.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                h.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower(),
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            sqlite3_finalize(st);
            return h;
        };
        std::vector<tsql::Literal> literales;
        tsql::Normaliza(sql, literales);
        const tsql::Lote l = tsql::Traduce(sql, ctx);
        if (cual < l.sentencias.size()) {
            const tsql::Sentencia& s = l.sentencias[cual];
            hacer(db, s, trigramas::Elige(db, s, &literales), literales);
        }
        sqlite3_close(db);
    }
    // Every pattern in the statements that search with it.
    void TodosIguales() {
        int porTrigramas = 0;
        for (const char* p : kPatrones) {
            const QString q = QString::fromUtf8(p).replace("'", "''");
            const QString sqls[] = {
                "SELECT TOP 100 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '" + q +
                    "' ORDER BY DESCRIPCION, IDARTICULO",
                "SELECT TOP 3 DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS with(nolock) WHERE (DESCRIPCION LIKE '" + q +
                    "' OR IDARTICULO LIKE '" + q + "') ORDER BY DESCRIPCION",
                "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE NOT DESCRIPCION LIKE '" + q + "' ORDER BY IDARTICULO",
                "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION NOT LIKE '" + q + "' ORDER BY IDARTICULO",
                "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE NOT (DESCRIPCION LIKE '" + q + "') ORDER BY IDARTICULO",
                "SELECT IDARTICULO, CASE WHEN DESCRIPCION LIKE '" + q + "' THEN 1 ELSE 0 END FROM V_MA_ARTICULOS "
                "ORDER BY IDARTICULO",
                "SELECT a.IDARTICULO, p.PRECIO FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p ON p.IDARTICULO = "
                "a.IDARTICULO WHERE a.DESCRIPCION LIKE '" + q + "' AND 1 = 1 ORDER BY a.DESCRIPCION, a.IDARTICULO",
                "SELECT TOP 2 DESCRIPCION, V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS INNER JOIN V_MA_PRECIOS ON "
                "V_MA_ARTICULOS.IDARTICULO = V_MA_PRECIOS.IDARTICULO AND PRECIO > 1 WHERE (V_MA_ARTICULOS.IDARTICULO "
                "LIKE '" + q + "' OR Descripcion LIKE '" + q + "') ORDER BY DESCRIPCION",
                "SELECT TOP 4 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO <> 'B6' AND (DESCRIPCION LIKE '" + q +
                    "') ORDER BY DESCRIPCION DESC",
                "SELECT TOP 4 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '" + q + "' OR IDARTICULO = 'B6' "
                "ORDER BY DESCRIPCION",
                // No order: the rows the plain plan meets first.
                "SELECT TOP 3 DESCRIPCION,IDARTICULO FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '" + q + "'",
                "SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE '" + q + "' OR IDARTICULO LIKE '" +
                    q + "') AND IDARTICULO <> 'A2'",
                "SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('B6', 'A2', 'B5') AND DESCRIPCION "
                "LIKE '" + q + "'",
                // No order, and the plain plan reads the table itself (a column outside the
                // ordering index), also with a table joined after it.
                "SELECT TOP 3 IDARTICULO, NOTAS FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '" + q + "'",
                "SELECT TOP 4 a.IDARTICULO, p.PRECIO FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p ON p.IDARTICULO = "
                "a.IDARTICULO WHERE (a.DESCRIPCION LIKE '" + q + "' OR a.IDARTICULO LIKE '" + q + "') AND a.NOTAS IS NULL",
            };
            for (const QString& s : sqls) {
                Igual(s);
                porTrigramas += PorTrigramas(s);
            }
        }
        // Most patterns of the table have a run the index serves (NOT LIKE never does).
        EXPECT_GE(porTrigramas, 40);
    }
    // The table's rowids in the order of the index's keys, and in (description, code) order.
    QString Orden() {
        return Columna("SELECT fila FROM tsql_tri_v_ma_articulos_orden ORDER BY k").join(u' ');
    }
    QString OrdenDeLaTabla() {
        return Columna("SELECT _rowid_ AS r FROM V_MA_ARTICULOS ORDER BY DESCRIPCION, IDARTICULO, _rowid_").join(u' ');
    }
    // The index's copy of each row (rowid, description, code) in key order, and the table's rows so.
    QString Copias() { return Filas("SELECT fila, d, c FROM tsql_tri_v_ma_articulos_orden ORDER BY k"); }
    QString CopiasDeLaTabla() {
        return Filas("SELECT _rowid_ AS r, DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS ORDER BY DESCRIPCION, IDARTICULO, _rowid_");
    }
    static constexpr const char* kPatrones[] = {
        "%ARROZ%", "%arroz%fin%", "%ROZ F%", "%FINO%", "%fino", "%jamón%", "%JAMON%", "%ñand%", "%NAND%",
        "%O'HIG%", "%[rR]oja%", "%roja]%", "%[^c]aja%", "%caf_ fino%", "%_ng_l%", "%Á%", "%A%", "%ZA%",
        "%za%", "%Z%", "%TAZA %", "%TAZA", "%AZA", "%QW%", "%QWXZ%", "%X_%", "%[_]%", "%100[%]%", "%00%%",
        "ARR%", "%", "%%", "%ñ%", "%_%", "%1KG", "%é%", "%ÉL%", "%guión%",
    };
};

TEST_F(Trigramas, CadaPatronDaLasMismasFilasYOrden) {
    TodosIguales();
    EXPECT_TRUE(PorTrigramas("SELECT TOP 100 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%arroz%fin%'"));
    EXPECT_TRUE(PorTrigramas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%QW%'"));
    // Ordered by description: the index is walked in its key order, whatever the number of rows.
    for (const char* sql :
         {"SELECT TOP 100 DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE '%fino%' OR "
          "IDARTICULO LIKE '%fino%') ORDER BY DESCRIPCION",
          "SELECT TOP 3 a.IDARTICULO FROM V_MA_ARTICULOS AS a WHERE a.IDARTICULO <> 'x' AND a.DESCRIPCION LIKE '%ar%' "
          "ORDER BY a.DESCRIPCION ASC, a.IDARTICULO",
          // No order, and the plain plan reads the (description, code) index from its start.
          "SELECT TOP 3 DESCRIPCION,IDARTICULO FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '%fino%'",
          "SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' AND IDARTICULO <> 'B6'"})
        EXPECT_TRUE(PorGuia(sql)) << sql;
    for (const char* sql :
         {"SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' ORDER BY IDARTICULO",
          "SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' ORDER BY DESCRIPCION DESC",
          "SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' OR IDARTICULO = 'B6' "
          "ORDER BY DESCRIPCION",
          // No order: without TOP, or a plain plan that reads another index.
          "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%'",
          "SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('B6', 'A2') AND DESCRIPCION LIKE '%fino%'",
          "SELECT TOP 3 p.IDARTICULO FROM V_MA_PRECIOS p JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO "
          "WHERE a.DESCRIPCION LIKE '%fino%' ORDER BY a.DESCRIPCION",
          "SELECT TOP 3 a.IDARTICULO FROM V_MA_ARTICULOS a INNER JOIN V_MA_PRECIOS p ON a.IDARTICULO = p.IDARTICULO "
          "WHERE a.DESCRIPCION LIKE '%fino%' ORDER BY a.DESCRIPCION"})
        EXPECT_FALSE(PorGuia(sql)) << sql;
    // A TOP without order whose plain plan reads the table itself, in rowid order (with lookups
    // of joined tables after each row): the index by rowid is walked in that order. Not while a
    // joined table's lookup is another in the walk (an index of its own made for the plain plan).
    const char* conPrecio = "SELECT TOP 2 a.IDARTICULO, p.PRECIO FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p ON "
                            "p.IDARTICULO = a.IDARTICULO WHERE a.DESCRIPCION LIKE '%ar%' AND a.NOTAS IS NULL";
    EXPECT_FALSE(PorFila(conPrecio));
    cn.Execute("CREATE INDEX IX_PRECIOS ON V_MA_PRECIOS (IDARTICULO)");
    for (const char* sql :
         {"SELECT TOP 3 IDARTICULO, NOTAS FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '%fino%'", conPrecio})
        EXPECT_TRUE(PorFila(sql)) << sql;
    for (const char* p : kPatrones) {
        const QString q = QString::fromUtf8(p).replace("'", "''");
        Igual("SELECT TOP 5 a.IDARTICULO, p.PRECIO FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p ON p.IDARTICULO = "
              "a.IDARTICULO WHERE a.DESCRIPCION LIKE '" + q + "' AND a.NOTAS IS NULL");
    }
    for (const char* sql :
         {"SELECT IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%'",
          "SELECT TOP 3 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' ORDER BY IDARTICULO",
          "SELECT TOP 3 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('B6', 'A2') AND DESCRIPCION LIKE "
          "'%fino%'",
          "SELECT TOP 3 p.IDARTICULO FROM V_MA_PRECIOS p JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO "
          "WHERE a.DESCRIPCION LIKE '%fino%'"})
        EXPECT_FALSE(PorFila(sql)) << sql;
    // A TOP without order whose plan reads another way (here a range of the code's index) takes
    // the candidates only when they all fit in it: then its rows are every row that matches.
    EXPECT_EQ(Forma("SELECT TOP 100 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE IDARTICULO > 'A' AND "
                    "DESCRIPCION LIKE '%fino%'"),
              1);
    EXPECT_EQ(Forma("SELECT TOP 2 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE IDARTICULO > 'A' AND "
                    "DESCRIPCION LIKE '%fino%'"),
              0);
    // Two codes read by the code's index: the candidates would only be probed at each.
    EXPECT_EQ(Forma("SELECT TOP 100 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('B6', 'A2') AND "
                    "DESCRIPCION LIKE '%fino%'"),
              0);
    // A run of one or two characters beside a longer one narrows the candidates too, through the
    // indexed trigrams that start with it (a search typed a key at a time ends in one).
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
        RegistraFuncionesTsql(db);
        const QString conCorto = trigramas::Consulta(db, "tsql_tri_v_ma_articulos", "%arroz%fi%");
        EXPECT_TRUE(conCorto.contains("\"FIN\"") && conCorto.contains("\"fin\"") && conCorto.contains("\"ROZ\""))
            << conCorto.toStdString();
        // A pattern of thousands of short runs (one repeated, or many told apart) asks the index
        // about each run once and about a few runs in all: every look-up runs before the
        // statement, out of reach of its time-out.
        int consultas = 0;
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT, [](unsigned, void* n, void*, void*) { return ++*static_cast<int*>(n), 0; }, &consultas);
        QString otros;
        const char* const pares[] = {"ar", "rr", "ro", "oz", "fi", "in", "no", "ja", "am", "mo",
                                     "on", "co", "oc", "ci", "id", "cr", "ru", "ud", "an", "nd"};
        for (int i = 0; i < 2000; ++i) otros += QString("%") + pares[i % 20];
        for (const QString& patron : {QString("%a").repeated(20000) + "%", otros + "%"}) {
            consultas = 0;
            trigramas::Consulta(db, "tsql_tri_v_ma_articulos", patron);
            EXPECT_LE(consultas, 1000) << patron.left(20).toStdString();
            trigramas::OlvidaConsultas();
        }
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The runs left out only narrow less: the same rows.
    Inserta("AZ", "abcdefghijklmnopqrst");
    QString enOrden, alReves;
    for (char c = 'a'; c <= 't'; ++c) enOrden += QString("%") + c, alReves = QString("%") + c + alReves;
    for (const QString& patron : {enOrden + "%", alReves + "%", QString("%a").repeated(2000) + "%"}) {
        const QString sql = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '" + patron + "' ORDER BY 1";
        QString copia = sql;
        EXPECT_EQ(Filas(sql), Filas(copia.replace("V_MA_ARTICULOS", "V_COPIA")));
        EXPECT_EQ(cn.Errors().Count(), 0);
    }
    // Too short for the index and found in many trigrams, or no column of the catalogue.
    EXPECT_FALSE(PorTrigramas("SELECT IDARTICULO FROM V_COPIA WHERE DESCRIPCION LIKE '%arroz%'"));
    EXPECT_FALSE(PorTrigramas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%' + 'arroz%'"));
}

// A view that lists the table's rows one to one, with their rowid as Id, searches through the
// table's index.
TEST_F(Trigramas, UnaVistaDeLaTablaUsaSuIndice) {
    for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"})
        cn.Execute(QStringLiteral("CREATE VIEW %1 AS SELECT a.rowid AS Id, a.*, 1 AS Stock FROM %2 a")
                       .arg(QString(t) == "V_COPIA" ? "VT_COPIA" : "VT_MA_ARTICULOS", t));
    for (const char* p : kPatrones) {
        const QString q = QString::fromUtf8(p).replace("'", "''");
        const QString sql = "SELECT TOP 5 VT_MA_ARTICULOS.DESCRIPCION, VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS "
                            "with(nolock) WHERE VT_MA_ARTICULOS.DESCRIPCION LIKE '" + q + "' ";
        QString copia = sql;
        copia.replace("VT_MA_ARTICULOS", "VT_COPIA");
        EXPECT_EQ(Filas(sql), Filas(copia)) << sql.toStdString();
        EXPECT_EQ(cn.Errors().Count(), 0) << sql.toStdString();
    }
    EXPECT_TRUE(PorTrigramas("SELECT TOP 100 v.IDARTICULO FROM VT_MA_ARTICULOS v WHERE v.DESCRIPCION LIKE '%arroz%fin%'"));
    EXPECT_FALSE(PorTrigramas("SELECT TOP 100 IDARTICULO FROM VT_COPIA WHERE VT_COPIA.DESCRIPCION LIKE '%arroz%fin%'"));
}

TEST_F(Trigramas, ElIndiceSigueLosCambiosDeLaTabla) {
    for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
        cn.Execute(QStringLiteral("UPDATE %1 SET DESCRIPCION = 'ARROZ QUEMADO' WHERE IDARTICULO = 'B6'").arg(t));
        cn.Execute(QStringLiteral("UPDATE %1 SET IDARTICULO = 'ZZ9' WHERE IDARTICULO = 'A3'").arg(t));
        cn.Execute(QStringLiteral("DELETE FROM %1 WHERE IDARTICULO IN ('A1', 'A7')").arg(t));
    }
    Inserta("N1", "Arrozal nuevo");
    // Another connection, without the index's own function, keeps the index too.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
        const QByteArray q = QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) VALUES ('N2', 'jamón serrano'); "
                                            "UPDATE %1 SET DESCRIPCION = 'fideos' WHERE IDARTICULO = 'A2'; "
                                            "DELETE FROM %1 WHERE IDARTICULO = 'B2';").arg(t).toUtf8();
        EXPECT_EQ(sqlite3_exec(db, q.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    EXPECT_EQ(Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%arroz%' ORDER BY DESCRIPCION"),
              "ZZ9|B6|N1");
    EXPECT_EQ(Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%AZA%'"), "B1");
    EXPECT_EQ(Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO LIKE '%Z9%'"), "ZZ9");
    TodosIguales();
}

// A caller's trigger that writes the row again (an insert's or an update's description appended
// to, its code rewritten, a deleted row put back under its rowid), and another program's move of
// a row to another rowid: the index holds each row as the table holds it after them, whether the
// caller's trigger fires before the index's (made after the index) or after (the index made again
// when the file opens), and after reopening.
struct CasoDisparador {
    const char* disparador;  // on the table %1; none: the move
    const char* busqueda;    // the WHERE that finds the rows written
    const char* esperado;    // code and description of the rows found
};
const CasoDisparador kCasosDisparador[] = {
    {"CREATE TRIGGER TRI_%1 ON %1 AFTER INSERT AS UPDATE %1 SET DESCRIPCION = DESCRIPCION + ' NUEVO' WHERE IDARTICULO "
     "IN (SELECT i.IDARTICULO FROM inserted i)",
     "DESCRIPCION LIKE '%nuevo%'", "N1,tornillo largo NUEVO"},
    {"CREATE TRIGGER TRC_%1 ON %1 AFTER INSERT AS UPDATE %1 SET IDARTICULO = 'Z' + IDARTICULO WHERE IDARTICULO IN "
     "(SELECT i.IDARTICULO FROM inserted i)",
     "IDARTICULO LIKE '%zn%'", "ZN1,tornillo largo"},
    {"CREATE TRIGGER TRU_%1 ON %1 AFTER UPDATE AS UPDATE %1 SET DESCRIPCION = DESCRIPCION + ' CAMBIADO' WHERE "
     "IDARTICULO IN (SELECT i.IDARTICULO FROM inserted i)",
     "DESCRIPCION LIKE '%cambiado%'", "A2,fideos CAMBIADO|B5,Café fino CAMBIADO"},
    {"CREATE TRIGGER TRK_%1 ON %1 AFTER UPDATE AS UPDATE %1 SET IDARTICULO = 'Z' + IDARTICULO WHERE IDARTICULO IN "
     "(SELECT i.IDARTICULO FROM inserted i)",
     "IDARTICULO LIKE '%z%'", "ZA2,fideos|ZB5,Café fino"},
    {"CREATE TRIGGER TRD_%1 ON %1 AFTER DELETE AS INSERT INTO %1 (IDARTICULO, DESCRIPCION) SELECT 'R' + d.IDARTICULO, "
     "d.DESCRIPCION + ' REPUESTO' FROM deleted d",
     "DESCRIPCION LIKE '%repuesto%'", "RN3,clavo REPUESTO"},
    {nullptr, "DESCRIPCION LIKE '%jam_n%'", "A4,JAMÓN cocido|A5,jamon crudo"},
};

class TrigramasConDisparador : public Trigramas, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(TrigramasConDisparador, ElIndiceTieneLaFilaComoLaDejaElDisparador) {
    const CasoDisparador& caso = kCasosDisparador[std::get<0>(GetParam())];
    const bool indiceDespues = std::get<1>(GetParam());
    const char* const tablas[] = {"V_MA_ARTICULOS", "V_COPIA"};
    if (caso.disparador)
        for (const char* t : tablas) cn.Execute(QString::fromLatin1(caso.disparador).arg(t));
    if (indiceDespues) {
        // The index made again after the caller's trigger: its own fire first.
        cn.Close();
        SqliteDirecto(archivo_, "DROP TRIGGER tsql_tri_v_ma_articulos_r");
        cn.Open(Texto());
        ASSERT_TRUE(Columna("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'V_MA_ARTICULOS' ORDER "
                            "BY rowid DESC")
                        .value(0)
                        .startsWith("tsql_tri_"));
    }
    Inserta("N1", "tornillo largo");
    Inserta("N3", "clavo");
    for (const char* t : tablas) {
        cn.Execute(QStringLiteral("UPDATE %1 SET DESCRIPCION = 'fideos' WHERE IDARTICULO = 'A2'").arg(t));
        cn.Execute(QStringLiteral("UPDATE %1 SET NOTAS = 'x' WHERE IDARTICULO = 'B5'").arg(t));
        // The last row: a row put back takes its rowid.
        cn.Execute(QStringLiteral("DELETE FROM %1 WHERE IDARTICULO IN ('N3', 'ZN3')").arg(t));
    }
    if (!caso.disparador) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
        RegistraFuncionesTsql(db);
        for (const char* t : tablas) {
            const QByteArray q = QStringLiteral("UPDATE %1 SET _rowid_ = 5000 WHERE IDARTICULO = 'A4'").arg(t).toUtf8();
            EXPECT_EQ(sqlite3_exec(db, q.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
    }
    for (const char* vez : {"written", "reopened"}) {
        if (QByteArray(vez) == "reopened") {
            cn.Close();
            cn.Open(Texto());
        }
        EXPECT_EQ(Copias(), CopiasDeLaTabla()) << vez;
        for (const char* forma : {"SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE %1 ORDER BY IDARTICULO",
                                  "SELECT TOP 100 IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE %1 ORDER BY DESCRIPCION"}) {
            const QString sql = QString::fromLatin1(forma).arg(caso.busqueda);
            EXPECT_TRUE(PorTrigramas(sql)) << sql.toStdString();
            Igual(sql);
        }
        EXPECT_EQ(Filas(QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE %1 ORDER BY IDARTICULO")
                            .arg(caso.busqueda)),
                  QString::fromUtf8(caso.esperado))
            << vez;
    }
}

INSTANTIATE_TEST_SUITE_P(CadaOrden, TrigramasConDisparador,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kCasosDisparador)), ::testing::Bool()));

// Columns named rowid and oid are the caller's, as the server allows them: the index reads each
// row's key under _rowid_ (which no column takes), so new, changed and deleted articles are found
// as the table holds them, through the table and a view of it. An index of the form that read
// rowid is made again when the file opens.
TEST_F(Trigramas, LasColumnasRowidYOidSonDelCaller) {
    auto cambia = [&](const QString& id, const QString& descripcion) {
        Inserta(id, descripcion);
        for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
            cn.Execute(QStringLiteral("UPDATE %1 SET DESCRIPCION = 'ARROZ ' + DESCRIPCION, rowid = 1 WHERE IDARTICULO = 'B6'")
                           .arg(t));
            cn.Execute(QStringLiteral("DELETE FROM %1 WHERE IDARTICULO = 'A1'").arg(t));
        }
        EXPECT_EQ(Orden(), OrdenDeLaTabla());
        const QString vista = "SELECT TOP 3 v.IDARTICULO, v.rowid FROM VT_MA_ARTICULOS v WHERE v.DESCRIPCION LIKE '%arroz%'";
        EXPECT_TRUE(PorTrigramas(vista));
        EXPECT_EQ(Filas(vista), Filas(QString(vista).replace("VT_MA_ARTICULOS", "VT_COPIA")));
        TodosIguales();
    };
    for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
        cn.Execute(QStringLiteral("ALTER TABLE %1 ADD rowid int NULL, oid bigint NULL").arg(t));
        cn.Execute(QStringLiteral("UPDATE %1 SET rowid = 5000 - len(DESCRIPCION), oid = 7").arg(t));
        cn.Execute(QStringLiteral("CREATE VIEW %1 AS SELECT a._rowid_ AS Id, a.* FROM %2 a")
                       .arg(QString(t) == "V_COPIA" ? "VT_COPIA" : "VT_MA_ARTICULOS", t));
    }
    cambia("N1", "Arrozal nuevo");
    cn.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    for (const char* t : {"tsql_tri_v_ma_articulos_i", "tsql_tri_v_ma_articulos_d", "tsql_tri_v_ma_articulos_u"}) {
        const QString sql = SqliteDirecto(archivo_, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(t).toUtf8());
        ASSERT_FALSE(sql.isEmpty()) << t;
        const QByteArray anterior = ("DROP TRIGGER " + QString(t) + ";" + QString(sql).replace("_rowid_", "rowid")).toUtf8();
        EXPECT_EQ(sqlite3_exec(db, anterior.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%.rowid%'"), QStringList{});
    cambia("N2", "arroz dulce");
}

// A column _rowid_ (which the engine refuses) made by another program would hide the row's key
// from the index: the index goes when the file opens, and the searches read the table.
TEST_F(Trigramas, UnaColumnaRowidDeOtroProgramaQuitaElIndice) {
    cn.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE V_MA_ARTICULOS ADD COLUMN _rowid_ int", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE name LIKE 'tsql[_]tri[_]%'"), QStringList{});
    Inserta("N1", "Arrozal nuevo");
    const QString sql = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%arroz%' ORDER BY DESCRIPCION";
    EXPECT_FALSE(PorTrigramas(sql));
    Igual(sql);
}

TEST_F(Trigramas, UnaBaseQueNoLoTeniaLoGanaAlAbrirse) {
    cn.Close();
    const QString otro = carpeta_.Archivo("vieja.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(otro).constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL, DESCRIPCION varchar(150) NULL, NOTAS "
                 "varchar(2000) NULL);"
                 "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('1', 'Yerba suave'), ('2', 'YERBA MATE'), "
                 "('3', 'Azúcar');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    archivo_ = otro;
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tsql_tri_v_ma_articulos_orden'"),
              QStringList{"1"});
    EXPECT_EQ(Orden(), OrdenDeLaTabla());
    EXPECT_EQ(Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER BY IDARTICULO"), "1|2");
    EXPECT_TRUE(PorTrigramas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%'"));
    // Without an order, TOP takes the rows the plain plan meets first: the table's order until a
    // (description, code) index is there, and again once another connection drops it.
    const char* sinOrden = "SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%'";
    EXPECT_FALSE(PorGuia(sinOrden));
    EXPECT_EQ(Filas(sinOrden), "1|2");
    cn.Execute("CREATE INDEX IX ON V_MA_ARTICULOS (DESCRIPCION DESC, IDARTICULO)");
    EXPECT_FALSE(PorGuia(sinOrden));
    EXPECT_EQ(Filas(sinOrden), Filas("SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER "
                                     "BY DESCRIPCION DESC"));
    ASSERT_EQ(sqlite3_open(QFile::encodeName(otro).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX IX; CREATE INDEX IX ON V_MA_ARTICULOS (DESCRIPCION, IDARTICULO)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_TRUE(PorGuia(sinOrden));
    EXPECT_EQ(Filas(sinOrden), "2|1");
    EXPECT_EQ(sqlite3_exec(db, "DROP INDEX IX", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    EXPECT_EQ(Filas(sinOrden), "1|2");
    // The index is the engine's own: the schema the program reads does not list it.
    auto rs = cn.OpenSchema(adSchemaTables);
    ASSERT_TRUE(rs);
    for (; !rs->Eof(); rs->MoveNext()) EXPECT_FALSE((*rs)["TABLE_NAME"].Value().toString().startsWith("tsql_tri"));
}

// Rows inserted again and again at one place close the gap between two keys: the keys that
// follow are spread again, and the order stays the table's, from any connection.
TEST_F(Trigramas, LasClavesSiguenElOrdenAunqueSeInserteSiempreEnElMismoLugar) {
    for (int i = 60; i >= 1; --i) Inserta(QStringLiteral("M%1").arg(i), QStringLiteral("ARROZ FINO 1KH %1").arg(i, 3, 10, QChar('0')));
    EXPECT_EQ(Orden(), OrdenDeLaTabla());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
        QString q;
        // Before every row (NULL descriptions sort first), between two of them, and a move.
        for (int i = 1; i <= 40; ++i)
            q += QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) VALUES ('R%2', %3);")
                     .arg(t)
                     .arg(i)
                     .arg(i % 4 == 0 ? QStringLiteral("NULL") : QStringLiteral("'AAA %1'").arg(100 - i));
        q += QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) SELECT 'S' || IDARTICULO, DESCRIPCION || ' B' FROM %1 WHERE IDARTICULO LIKE 'M%';"
                            "UPDATE %1 SET DESCRIPCION = 'jamon ' || IDARTICULO WHERE IDARTICULO LIKE 'M1%';"
                            "UPDATE %1 SET IDARTICULO = 'a' || IDARTICULO WHERE IDARTICULO LIKE 'R1%';"
                            "DELETE FROM %1 WHERE IDARTICULO LIKE 'SM2%';")
                 .arg(t);
        const QByteArray u = q.toUtf8();
        EXPECT_EQ(sqlite3_exec(db, u.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    EXPECT_EQ(Orden(), OrdenDeLaTabla());
    // Each key is in the index: the code search finds each row by its code.
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MA_ARTICULOS").value(0), Columna("SELECT COUNT(*) FROM "
                                                                               "tsql_tri_v_ma_articulos_orden").value(0));
    for (const char* p : {"%1KH 07%", "%jamon M1%", "%aR1%", "%SM3%", "%SM2%", "%AAA 9%", "%R4%"}) {
        const QString sql = QStringLiteral("SELECT TOP 7 DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION "
                                           "LIKE '%1' OR IDARTICULO LIKE '%1') ORDER BY DESCRIPCION").arg(p);
        EXPECT_TRUE(PorGuia(sql));
        Igual(sql);
    }
    TodosIguales();
}

// Rows added in order, in reverse order, under one description or at random keep the table's
// order with hardly a key spread again, whatever the size; rows put each time between the last
// two (two runs that meet, the hardest case for keys in a fixed space) spread a few keys a row,
// not a number that grows with the table. From another connection, in one transaction.
TEST_F(Trigramas, LasClavesSeRenumeranPocoEnCualquierOrden) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    auto renumeradas = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT renumeradas FROM tsql_tri_v_ma_articulos_hueco", -1, &st, nullptr);
        const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    int siguiente = 0;
    // Inserts n rows with descriptions d(i) into both tables; the keys spread again a row.
    auto inserta = [&](int n, const std::function<QString(int)>& d) {
        const long long antes = renumeradas();
        std::vector<QByteArray> descripciones;
        for (int i = 0; i < n; ++i) descripciones.push_back(d(i).toUtf8());
        EXPECT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const char* t : {"V_MA_ARTICULOS", "V_COPIA"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray q = QStringLiteral("INSERT INTO %1 (IDARTICULO, DESCRIPCION) VALUES (?1, ?2)").arg(t).toUtf8();
            sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
            for (int i = 0; i < n; ++i) {
                const QByteArray id = "Z" + QByteArray::number(siguiente + i).rightJustified(6, '0');
                sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, descripciones[size_t(i)].constData(), -1, SQLITE_TRANSIENT);
                EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        siguiente += n;
        return double(renumeradas() - antes) / n;
    };
    uint32_t semilla = 1;
    auto azar = [&](uint32_t m) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % m;
    };
    auto alAzar = [&](int) { return QStringLiteral("PALABRA%1 %2").arg(azar(7)).arg(azar(100000)); };
    EXPECT_LE(inserta(2000, alAzar), 0.5);
    const int n = 1000;
    const struct {
        const char* orden;
        std::function<QString(int)> d;
        double tope;
    } casos[] = {
        {"sorted", [](int i) { return QStringLiteral("ORDEN %1").arg(i, 6, 10, QChar('0')); }, 0.1},
        {"reversed", [](int i) { return QStringLiteral("INVERSO %1").arg(n - i, 6, 10, QChar('0')); }, 0.1},
        {"one word", [](int) { return QStringLiteral("MISMA"); }, 0.1},
        {"random", alAzar, 0.5},
        // Each between the last two: two runs that meet.
        {"meeting", [](int i) { return QStringLiteral("MEDIO %1").arg(i % 2 ? 999999 - i / 2 : i / 2, 6, 10, QChar('0')); },
         20},
    };
    for (const auto& c : casos) EXPECT_LE(inserta(n, c.d), c.tope) << c.orden;
    sqlite3_close(db);
    EXPECT_EQ(Orden(), OrdenDeLaTabla());
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM tsql_tri_v_ma_articulos_orden").value(0), Columna("SELECT COUNT(*) FROM "
                                                                                            "V_MA_ARTICULOS").value(0));
    for (const char* p : {"%ORDEN 0009%", "%INVERSO 0004%", "%MISMA%", "%MEDIO 99%", "%ALABRA3 1%"}) {
        const QString sql = QStringLiteral("SELECT TOP 7 DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION "
                                           "LIKE '%1' OR IDARTICULO LIKE '%1') ORDER BY DESCRIPCION").arg(p);
        EXPECT_TRUE(PorGuia(sql));
        Igual(sql);
        Igual(QStringLiteral("SELECT TOP 7 IDARTICULO, NOTAS FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%1'").arg(p));
    }
}

// A file with the earlier form of the index (one trigram table a column, keyed by rowid) gets the
// present one when it opens.
TEST_F(Trigramas, UnIndiceDeLaFormaAnteriorSeRehaceAlAbrirse) {
    cn.Close();
    const QString otro = carpeta_.Archivo("anterior.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(otro).constData(), &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    std::string sql =
        "CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL, DESCRIPCION varchar(150) COLLATE TSQL_CI_AS NULL);"
        "CREATE INDEX IX ON V_MA_ARTICULOS (DESCRIPCION, IDARTICULO);";
    for (const char* c : {"descripcion", "idarticulo"}) {
        std::string t = std::string("tsql_tri_v_ma_articulos_") + c;
        sql += "CREATE VIRTUAL TABLE " + t + " USING fts5(c, content='', detail=none, tokenize='trigram case_sensitive 1');"
               "CREATE VIRTUAL TABLE " + t + "_v USING fts5vocab(" + t + ", 'row');"
               "CREATE TRIGGER " + t + "_i AFTER INSERT ON V_MA_ARTICULOS BEGIN INSERT INTO " + t +
               "(rowid, c) VALUES (new.rowid, new." + c + " || char(1, 1)); END;";
    }
    sql += "INSERT INTO V_MA_ARTICULOS VALUES ('1', 'Yerba suave'), ('2', 'YERBA MATE'), ('3', 'Azúcar');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    archivo_ = otro;
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master WHERE name LIKE 'tsql_tri_%descripcion%' OR name LIKE "
                      "'tsql_tri_%idarticulo%'"),
              QStringList{});
    cn.Execute("INSERT INTO V_MA_ARTICULOS VALUES ('4', 'yerba con palo')");
    EXPECT_EQ(Orden(), OrdenDeLaTabla());
    EXPECT_EQ(Filas("SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE '%erba%' OR IDARTICULO LIKE "
                    "'%erba%') ORDER BY DESCRIPCION"),
              "4|2");
    EXPECT_TRUE(PorGuia("SELECT TOP 2 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%erba%' ORDER BY DESCRIPCION"));
    // Opening it again finds the index complete and leaves it.
    const QString antes = Columna("SELECT name FROM sqlite_master").join(u',');
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT name FROM sqlite_master").join(u','), antes);
}

}  // namespace

// A search after another statement of its batch reads its own pattern: each statement numbers its
// literals from ?1, the batch's first literal being another statement's.
TEST_F(Trigramas, UnaBusquedaTrasOtraSentenciaDelLoteLeeSuPropioPatron) {
    const QString sola = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%fino%' ORDER BY IDARTICULO";
    ASSERT_TRUE(PorTrigramas(sola));
    // The other statement's literal would not be searched through the index.
    const QString lote = "DELETE FROM V_MA_PRECIOS WHERE IDARTICULO = '%'\n" + sola;
    EXPECT_EQ(Forma(lote, 1), Forma(sola));
    EXPECT_EQ(Filas(lote), "A1|A2|B5|B6");
    EXPECT_EQ(cn.Errors().Count(), 0);
}

// The queries kept for a search stand for the file as it was: a write of the same connection
// (which SQLite's data version does not count) is seen by the next search, inside a transaction
// and after it. A character no row holds is the case: its query says "nothing" without a walk.
TEST_F(Trigramas, UnaBusquedaVeLoQueSuConexionAcabaDeEscribir) {
    const QString buscar = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%Ж%' ORDER BY IDARTICULO";
    ASSERT_TRUE(PorTrigramas(buscar));
    EXPECT_EQ(Filas(buscar), "");
    cn.BeginTrans();
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('T1', 'tuerca Ж')");
    EXPECT_EQ(Filas(buscar), "T1");
    cn.RollbackTrans();
    EXPECT_EQ(Filas(buscar), "");
    cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'ж chico' WHERE IDARTICULO = 'A7'");
    EXPECT_EQ(Filas(buscar), "A7");
    EXPECT_EQ(cn.Errors().Count(), 0);
}

// The walk by rowid is compared with the plain plan step by step, without the plan's tree: a
// temporary sort in it could be another step's than the plain plan's, so such a plan is left to
// SQLite (the rows are the same either way).
TEST_F(Trigramas, UnPlanConOrdenTemporalNoSeRecorrePorFila) {
    cn.Execute("CREATE INDEX IX_PRECIOS ON V_MA_PRECIOS (IDARTICULO)");
    const char* conOrden = "SELECT TOP 2 a.IDARTICULO, (SELECT TOP 1 p.PRECIO FROM V_MA_PRECIOS p WHERE p.IDARTICULO = "
                           "a.IDARTICULO ORDER BY p.PRECIO DESC) AS P FROM V_MA_ARTICULOS a WHERE a.DESCRIPCION LIKE "
                           "'%ar%' AND a.NOTAS IS NULL";
    EXPECT_FALSE(PorFila(conOrden));
    Igual(conOrden);
    // Beside it, the same lookup without the sort is walked.
    const char* sinOrden = "SELECT TOP 2 a.IDARTICULO, (SELECT TOP 1 p.PRECIO FROM V_MA_PRECIOS p WHERE p.IDARTICULO = "
                           "a.IDARTICULO) AS P FROM V_MA_ARTICULOS a WHERE a.DESCRIPCION LIKE '%ar%' AND a.NOTAS IS NULL";
    EXPECT_TRUE(PorFila(sinOrden));
    Igual(sinOrden);
}

// Where SQLite reads the rows through another table (a price list's key) with or without the
// candidates, they would only be probed at each row: the plain statement is taken, its steps
// being fewer. Beside it, the candidates are taken where they lead the reading.
TEST_F(Trigramas, LosCandidatosQueSoloSeCompruebanNoSeLeen) {
    cn.Execute("CREATE TABLE V_MA_LISTAS (IDLISTA char(4) NOT NULL, IDARTICULO varchar(25) NOT NULL, "
               "CONSTRAINT PK_V_MA_LISTAS PRIMARY KEY (IDLISTA, IDARTICULO))");
    cn.Execute("INSERT INTO V_MA_LISTAS VALUES ('   2', 'A1'), ('   2', 'B5'), ('   2', 'A4'), ('   1', 'A2')");
    struct Caso {
        const char* sql;
        int forma;
    } casos[] = {
        {"SELECT TOP 100 a.DESCRIPCION, a.IDARTICULO FROM V_MA_ARTICULOS a INNER JOIN V_MA_LISTAS l ON a.IDARTICULO = "
         "l.IDARTICULO AND l.IDLISTA = '   2' WHERE (a.IDARTICULO LIKE '%fino%' OR a.DESCRIPCION LIKE '%fino%') ORDER "
         "BY a.DESCRIPCION",
         0},
        // A TOP without order, the list's rows first: the candidates would be probed as the last
        // term of the code's unique index.
        {"SELECT TOP 100 a.IDARTICULO, a.DESCRIPCION FROM V_MA_ARTICULOS a LEFT OUTER JOIN V_MA_LISTAS l ON "
         "a.IDARTICULO = l.IDARTICULO WHERE a.DESCRIPCION LIKE '%fino%' AND l.IDLISTA = '   2'",
         0},
        {"SELECT a.IDARTICULO FROM V_MA_ARTICULOS a INNER JOIN V_MA_LISTAS l ON a.IDARTICULO = l.IDARTICULO WHERE "
         "l.IDLISTA = '   2' AND a.DESCRIPCION LIKE '%jam%' ORDER BY a.IDARTICULO",
         0},
        {"SELECT TOP 100 DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (IDARTICULO LIKE '%fino%' OR DESCRIPCION "
         "LIKE '%fino%') ORDER BY IDARTICULO",
         1},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%jam%' ORDER BY IDARTICULO", 1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Forma(c.sql), c.forma) << c.sql;
        // The form taken never runs more of SQLite's steps than the plain one.
        const auto [elegida, llana] = Pasos(c.sql);
        EXPECT_GT(elegida, 0) << c.sql;
        EXPECT_LE(elegida, llana) << c.sql;
        QString sql = c.sql, copia = c.sql;
        copia.replace("V_MA_ARTICULOS", "V_COPIA");
        EXPECT_EQ(Filas(sql), Filas(copia)) << c.sql;
    }
    EXPECT_EQ(Filas(casos[0].sql), "ARROZ FINO 1KG,A1|Café fino,B5");
    EXPECT_EQ(cn.Errors().Count(), 0);
}

// Views another program made under the names of SQLite's pragma tables do not blind the index to
// the table it keeps: the search still goes through it, with the same rows.
TEST_F(Trigramas, UnaVistaConNombreDeCatalogoNoCiegaAlIndice) {
    cn.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo_).constData(), &db), SQLITE_OK);
    for (const char* vista : {"CREATE VIEW pragma_table_info AS SELECT 1 AS x",
                              "CREATE VIEW pragma_index_xinfo AS SELECT 1 AS x",
                              "CREATE VIEW pragma_schema_version AS SELECT -7 AS schema_version"})
        EXPECT_EQ(sqlite3_exec(db, vista, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    cn.Open(Texto());
    EXPECT_TRUE(PorTrigramas("SELECT TOP 100 IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%arroz%fin%'"));
    Inserta("N1", "Arrozal fino");
    EXPECT_EQ(Filas("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%arroz%fin%' ORDER BY IDARTICULO"),
              "A1|A2|N1");
    TodosIguales();
}
