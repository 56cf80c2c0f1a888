#include "platform/ado/trigramas/Trigramas.h"
#include "platform/ado/muralla/Muralla.h"

#include "platform/ado/tsql/Tsql.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <sqlite3.h>

#include "platform/ado/funciones/FuncionProtegida.h"

namespace ado::trigramas {

namespace {

struct Entrada {
    const char* tabla;
    const char* orden;   // the description: the index's row key follows its order
    const char* codigo;  // the code: ties of the description go by it
};
// The tables the lookups search with a contains-pattern over many rows.
const Entrada kCatalogo[] = {
    {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO"},
};

// Views that list the rows of a catalogued table one to one (plus computed columns), with the
// table's rowid under a column of their own: a search through the view uses the table's index.
struct Vista {
    const char* vista;
    const char* tabla;
    const char* clave;
};
const Vista kVistas[] = {
    {"VT_MA_ARTICULOS", "V_MA_ARTICULOS", "Id"},
};

const Vista* VistaDe(const QString& tabla) {
    for (const Vista& v : kVistas)
        if (tabla.compare(QLatin1String(v.vista), Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

const Entrada* EntradaDe(const QString& tabla) {
    if (const Vista* v = VistaDe(tabla)) return EntradaDe(QString::fromLatin1(v->tabla));
    for (const Entrada& e : kCatalogo)
        if (tabla.compare(QLatin1String(e.tabla), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QString NombreDe(const Entrada& e) { return QStringLiteral("tsql_tri_%1").arg(QString::fromLatin1(e.tabla)).toLower(); }

// Whether `indice` names the index of a catalogued table: only such a name reaches the engine's
// own statements.
bool IndiceConocido(const QString& indice) {
    return std::any_of(std::begin(kCatalogo), std::end(kCatalogo), [&](const Entrada& e) { return NombreDe(e) == indice; });
}

// Every character of a group compares equal to the others under the engine's LIKE (the same
// lower case); each indexed value is kept as it is, so a pattern character stands for its group.
const QHash<char16_t, QString>& Grupos() {
    static const QHash<char16_t, QString> g = [] {
        QHash<char16_t, QString> h;
        for (int u = 0; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            if (c.isSurrogate()) continue;
            h[c.toLower().unicode()] += c;
        }
        return h;
    }();
    return g;
}
QString Grupo(QChar c) {
    const QString g = Grupos().value(c.toLower().unicode());
    return g.isEmpty() ? QString(c) : g;
}

// The fixed runs of a pattern: what lies between its wildcards. Characters the index cannot
// stand for (outside the basic plane, control characters) end a run too.
QStringList Tramos(const QString& p) {
    QStringList r;
    QString actual;
    auto corta = [&] {
        if (!actual.isEmpty()) r << actual;
        actual.clear();
    };
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == u'%' || c == u'_') {
            corta();
        } else if (c == u'[') {
            corta();
            const int cierre = p.indexOf(u']', i + 2);
            if (cierre > 0) i = cierre;
        } else if (c.isSurrogate() || c.unicode() < 0x20) {
            corta();
        } else {
            actual += c;
        }
    }
    corta();
    return r;
}

// A pattern's trigrams asked of the index at most.
constexpr int kMaxTrigramas = 12;

QString Comillas(const QString& termino) {
    QString t = termino;
    t.replace(u'"', QLatin1String("\"\""));
    return u'"' + t + u'"';
}

// Every spelling of a text that the pattern's LIKE takes for it; empty when there are too many.
QStringList Formas(const QString& texto, int tope) {
    QStringList formas{QString()};
    for (const QChar c : texto) {
        const QString g = Grupo(c);
        if (formas.size() * g.size() > tope) return {};
        QStringList sig;
        for (const QString& f : formas)
            for (const QChar x : g) sig << f + x;
        formas = sig;
    }
    return formas;
}

// The indexed trigrams that start with a run of one or two characters, through the index's
// vocabulary; nothing when there are more than `tope` of them, when `acotarFilas` and they are in
// more than kFilasDeTerminos rows together (beside a longer run's trigrams, reading a term's list
// costs as many rows as it has, and so common a run narrows nothing worth it), or when the
// vocabulary cannot be read. A run alone is read lazily by the walks, a page at a time, however
// many rows its trigrams are in.
constexpr long long kFilasDeTerminos = 150000;
std::optional<QStringList> Empiezan(sqlite3* db, const QString& indice, const QString& tramo, int tope, bool acotarFilas) {
    if (!IndiceConocido(indice)) return std::nullopt;
    QStringList terminos;
    long long filas = 0;
    sqlite3_stmt* st = nullptr;
    const QByteArray q = QStringLiteral("SELECT term, doc FROM %1_v WHERE term >= ?1 AND term <= ?2").arg(indice).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    const QStringList formas = Formas(tramo, 16);
    if (formas.isEmpty()) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    auto demasiados = [&] { return terminos.size() > tope || (acotarFilas && filas > kFilasDeTerminos); };
    for (const QString& f : formas) {
        const QByteArray desde = f.toUtf8(), hasta = desde + QByteArray("\xF4\x8F\xBF\xBF");
        sqlite3_bind_text(st, 1, desde.constData(), int(desde.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, hasta.constData(), int(hasta.size()), SQLITE_TRANSIENT);
        while (!demasiados() && sqlite3_step(st) == SQLITE_ROW) {
            terminos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                          sqlite3_column_bytes(st, 0));
            filas += sqlite3_column_int64(st, 1);
        }
        sqlite3_reset(st);
        if (demasiados()) break;
    }
    sqlite3_finalize(st);
    if (demasiados()) return std::nullopt;
    return terminos;
}

// The engine's own objects of a table's index, of the kinds given ("trigger", "virtual" for the
// virtual tables, "table" for the others, "index"): those named after the index. One pass over
// the catalogue whatever the kinds (a database opened reads it at every start).
QStringList Objetos(sqlite3* db, const Entrada& e, std::initializer_list<const char*> clases) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name, CASE WHEN type = 'table' AND sql LIKE 'CREATE VIRTUAL%' THEN 'virtual' "
                           "ELSE type END FROM sqlite_master WHERE name = ?1 OR name LIKE ?2 ESCAPE '\\' ORDER BY name",
                           -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return r;
    }
    const QByteArray nombre = NombreDe(e).toUtf8();
    const QByteArray patron = QByteArray(nombre).replace("_", "\\_") + "\\_%";
    sqlite3_bind_text(st, 1, nombre.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, patron.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* clase = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (std::any_of(clases.begin(), clases.end(), [&](const char* c) { return qstrcmp(clase, c) == 0; }))
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return r;
}

bool Columna(sqlite3* db, const char* tabla, const char* columna, bool* noNula = nullptr) {
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    if (sqlite3_prepare_v2(db, "SELECT \"notnull\" FROM temp.pragma_table_info(?1, 'main') WHERE name = ?2 COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, tabla, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, columna, -1, SQLITE_STATIC);
        hay = sqlite3_step(st) == SQLITE_ROW;
        if (hay && noNula) *noNula = sqlite3_column_int(st, 0) != 0;
    }
    sqlite3_finalize(st);
    return hay;
}

bool Ejecuta(sqlite3* db, const QString& sql) {
    const QByteArray u = sql.toUtf8();
    return sqlite3_exec(db, u.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Drops a table's index (of this form or an earlier one), inside the caller's savepoint; also an
// index made under its names on another table (an earlier version let a caller make one).
bool QuitaDe(sqlite3* db, const Entrada& e) {
    QString sql;
    for (const QString& t : Objetos(db, e, {"trigger"})) sql += QStringLiteral("DROP TRIGGER IF EXISTS \"%1\";").arg(t);
    for (const QString& t : Objetos(db, e, {"index"})) sql += QStringLiteral("DROP INDEX IF EXISTS \"%1\";").arg(t);
    for (const QString& t : Objetos(db, e, {"virtual"})) sql += QStringLiteral("DROP TABLE IF EXISTS \"%1\";").arg(t);
    if (!Ejecuta(db, sql)) return false;
    sql.clear();
    for (const QString& t : Objetos(db, e, {"table"})) sql += QStringLiteral("DROP TABLE IF EXISTS \"%1\";").arg(t);
    return Ejecuta(db, sql);
}

// The objects of a complete index of the present form.
QStringList Esperados(const Entrada& e) {
    const QString f = NombreDe(e);
    QStringList r{f};
    for (const char* x :
         {"_v", "_data", "_idx", "_config", "_fila", "_fila_data", "_fila_idx", "_fila_config", "_orden", "_orden_fila",
          "_orden_dc", "_orden_i", "_orden_d", "_orden_s", "_orden_p", "_hueco", "_hueco_u", "_mueve", "_mueve_k", "_i",
          "_d", "_u", "_r"})
        r << f + QLatin1String(x);
    return r;
}

// Complete, and its triggers on the table read the row's key as _rowid_, the one name of it that
// no column of the caller's takes (an earlier form read rowid, which a column of that name, as the
// server allows, stands for).
bool Completo(sqlite3* db, const Entrada& e) {
    QStringList hay = Objetos(db, e, {"trigger", "virtual", "table", "index"});
    QStringList esperados = Esperados(e);
    hay.sort(Qt::CaseInsensitive);
    esperados.sort(Qt::CaseInsensitive);
    if (hay.join(u'|').compare(esperados.join(u'|'), Qt::CaseInsensitive) != 0) return false;
    sqlite3_stmt* st = nullptr;
    bool clave = false;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?1, ?2, ?3) AND "
                           "instr(sql, '._rowid_') > 0 AND instr(sql, '.rowid') = 0",
                           -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray f = NombreDe(e).toUtf8();
        const QByteArray nombres[] = {f + "_i", f + "_d", f + "_u"};
        for (int k = 0; k < 3; ++k) sqlite3_bind_text(st, k + 1, nombres[k].constData(), -1, SQLITE_TRANSIENT);
        clave = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 3;
    }
    sqlite3_finalize(st);
    return clave;
}

// The rows' keys lie in [1, kEspacio). The steps of a run of rows inserted one next to the other:
// past the first or last key, and between two keys; at most a small part of the room left (so
// that a long run in a narrow gap goes on for thousands of rows before the keys are spread).
constexpr qint64 kEspacio = qint64(1) << 62;
constexpr qint64 kPasoExtremo = qint64(1) << 32;
constexpr qint64 kPasoRacha = qint64(1) << 20;
constexpr int kFraccionRacha = 4096;
// When two neighbours' keys are next to each other, the keys of the smallest aligned range of
// 2^i keys around them whose rows (with the new one) are at most (2 / kDensidad)^i are spread
// evenly over the range: each range keeps room in proportion to its size, so that a key is
// renumbered a logarithmic number of times at most, amortised, in any order of inserts (sorted,
// reversed, always at one place). The whole space holds (2 / 1.4)^62, some 4 thousand million rows.
constexpr double kDensidad = 1.4;
constexpr int kNiveles = 62;

// The collation a text column of the table compares with, when it is a plain name (the copies of
// the description and code in the key table compare as the table's columns do).
std::optional<QString> Colacion(sqlite3* db, const char* tabla, const char* columna) {
    const char* colacion = nullptr;
    if (sqlite3_table_column_metadata(db, "main", tabla, columna, nullptr, &colacion, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        !colacion)
        return std::nullopt;
    const QString c = QString::fromUtf8(colacion);
    const bool llano = !c.isEmpty() && std::all_of(c.begin(), c.end(), [](QChar x) {
        return (x >= u'A' && x <= u'Z') || (x >= u'a' && x <= u'z') || (x >= u'0' && x <= u'9') || x == u'_';
    });
    if (!llano) return std::nullopt;
    return c;
}

// The statements that make a table's index and its triggers. $F is the index, $T the table, $D
// and $C its description and code. Each row's key (k in $F_orden, the rowid in $F) follows
// (description, code, rowid) under the columns' collations, as the table's ordering index does.
// The key table keeps a copy of both values, indexed in that order: a new row's neighbours are
// found there whatever indexes the table has. Its own triggers keep both trigram indexes: a row
// put in or taken out of it is put in or taken out of them, with the values it was put in with,
// and a key that changes changes in the index in key order. A row is placed with a few index
// lookups and single-row statements (none needs a temporary table); the keys are spread again by
// the trigger of $F_hueco, which fires only when there is no room. The triggers use only
// built-in functions and the collations, so any connection that writes the table keeps the index.
QString Construccion(const Entrada& e, const QString& colD, const QString& colC) {
    // The indexed copy is the value with two marks after it, so that every character of it
    // starts a trigram: runs of one or two characters find their rows through the vocabulary.
    const QString copias = QStringLiteral("%1.d || char(1, 1), %1.c || char(1, 1)");
    // The key of the row before / after row `new` in the key table's order (NULL: none); each
    // lookup is one range of the copies' index.
    auto vecino = [](const QString& condicion, bool antes) {
        return QStringLiteral("(SELECT k FROM $F_orden WHERE %1 ORDER BY %2 LIMIT 1)")
            .arg(condicion, antes ? QStringLiteral("d DESC, c DESC, fila DESC") : QStringLiteral("d, c, fila"));
    };
    const QString previo =
        QStringLiteral("CASE WHEN new.$D IS NULL THEN %1 ELSE coalesce(%2, %3) END")
            .arg(vecino("d IS NULL AND (c, fila) < (new.$C, new._rowid_)", true),
                 vecino("(d, c, fila) < (new.$D, new.$C, new._rowid_)", true), vecino("d IS NULL", true));
    const QString siguiente =
        QStringLiteral("CASE WHEN new.$D IS NULL THEN coalesce(%1, %2) ELSE %3 END")
            .arg(vecino("d IS NULL AND (c, fila) > (new.$C, new._rowid_)", false), vecino("d IS NOT NULL", false),
                 vecino("(d, c, fila) > (new.$D, new.$C, new._rowid_)", false));
    // The level of the range to spread: the first whose rows stay below its bound (its bound-th
    // row, read within the range, is not there). b is a neighbour's key (the one before, else the
    // one after).
    QString nivel = QStringLiteral("CASE");
    double tope = 1;
    for (int i = 1; i <= kNiveles; ++i) {
        tope *= 2 / kDensidad;
        const qint64 t = qint64(tope);
        if (t < 2) continue;  // the range holds b and the new row at least
        nivel += QStringLiteral(" WHEN (SELECT k FROM $F_orden WHERE k >= (b >> %1) << %1 AND k < ((b >> %1) << %1) + %2 "
                                "ORDER BY k LIMIT 1 OFFSET %3) IS NULL THEN %1")
                     .arg(i)
                     .arg(qint64(1) << i)
                     .arg(t - 1);
    }
    nivel += QStringLiteral(" ELSE %1 END").arg(kNiveles);
    // The neighbours' keys lo and hi (NULL: none), the bounds l and h of the room between them,
    // and their rows' rowids fl and fh.
    const QString vecinos =
        QStringLiteral("(SELECT y.lo, y.hi, coalesce(y.lo, 0) AS l, coalesce(y.hi, %3) AS h, "
                       "(SELECT fila FROM $F_orden WHERE k = y.lo) AS fl, (SELECT fila FROM $F_orden WHERE k = y.hi) AS fh "
                       "FROM (SELECT %1 AS lo, %2 AS hi LIMIT 1 OFFSET 0) y LIMIT 1 OFFSET 0) x")
            .arg(previo, siguiente, QString::number(kEspacio));
    // Where row `new` goes, when there is room: halfway, but a step from the neighbour that ends a
    // run of the last two rows inserted (rowids just before its own, one next to the other), so
    // that rows added in order, in reverse order or under one description leave room for the
    // next ones. The step is larger past the first or last key.
    const QString sube = QStringLiteral("x.fl = new._rowid_ - 1 AND (SELECT fila FROM $F_orden WHERE k < x.lo ORDER BY k DESC "
                                        "LIMIT 1) = new._rowid_ - 2");
    const QString baja = QStringLiteral("x.fh = new._rowid_ - 1 AND (SELECT fila FROM $F_orden WHERE k > x.hi ORDER BY k "
                                        "LIMIT 1) = new._rowid_ - 2");
    const QString paso =
        QStringLiteral("min(CASE WHEN x.lo IS NULL OR x.hi IS NULL THEN %1 ELSE %2 END, max(1, (x.h - x.l) / %3))")
            .arg(kPasoExtremo)
            .arg(kPasoRacha)
            .arg(kFraccionRacha);
    const QString lugar =
        QStringLiteral("CASE WHEN %1 THEN x.l + %3 WHEN %2 THEN x.h - %3 ELSE x.l + (x.h - x.l) / 2 END").arg(sube, baja, paso);
    // Places row `new` (already in the table, not in the index). When its neighbours' keys leave
    // no room, they go to $F_hueco, whose trigger makes room between them. The statements write
    // nothing else but the key, and none needs a temporary table.
    const QString coloca =
        QStringLiteral(
            "DELETE FROM $F_orden WHERE fila = new._rowid_;"
            "UPDATE $F_hueco SET (lo, hi) = (SELECT x.lo, x.hi FROM %1) WHERE id = 1 AND (SELECT x.h - x.l < 2 FROM %1);"
            "INSERT INTO $F_orden(k, fila, d, c) VALUES ((SELECT %2 FROM %1), new._rowid_, new.$D, new.$C);")
            .arg(vecinos, lugar);
    // Makes room between lo and hi: the keys of the range [a, z) of the level's size around b (lo,
    // else hi) are spread evenly over it, with a free place after the range's rows up to lo.
    // $F_mueve holds their keys in order (pos from 1), g is the step between keys, p the number of
    // rows before the free place; renumeradas counts the keys spread since the index was made.
    // The keys change in place, through negative ones (never a row's key otherwise), so that only
    // the index in key order follows them.
    const QString reparte =
        QStringLiteral(
            "UPDATE $F_hueco SET b = coalesce(lo, hi);"
            "UPDATE $F_hueco SET nivel = %1;"
            "UPDATE $F_hueco SET a = (b >> nivel) << nivel, z = ((b >> nivel) << nivel) + (1 << nivel);"
            "INSERT INTO $F_mueve(k) SELECT k FROM $F_orden WHERE k >= (SELECT a FROM $F_hueco) AND "
            "k < (SELECT z FROM $F_hueco) ORDER BY k;"
            "UPDATE $F_hueco SET g = (z - a) / (1 + (SELECT count(*) FROM $F_mueve)), "
            "p = (SELECT count(*) FROM $F_mueve m WHERE m.k <= coalesce(lo, a - 1)), "
            "renumeradas = renumeradas + (SELECT count(*) FROM $F_mueve);"
            "UPDATE $F_orden SET k = -(SELECT m.pos FROM $F_mueve m WHERE m.k = $F_orden.k) WHERE k >= (SELECT a FROM $F_hueco) "
            "AND k < (SELECT z FROM $F_hueco);"
            "UPDATE $F_orden SET k = (SELECT h.a + h.g / 2 + h.g * (-$F_orden.k - 1 + (-$F_orden.k > h.p)) FROM $F_hueco h) "
            "WHERE k < 0;"
            "DELETE FROM $F_mueve;")
            .arg(nivel);
    const QString saca = QStringLiteral("DELETE FROM $F_orden WHERE fila = old._rowid_;");
    // A caller's trigger may write the row again before or after the index's own fire (SQLite fires
    // the last made first). Each write fires the index's triggers with its own values, so a
    // trigger places a row only while the table holds it as the trigger's statement left it,
    // and takes a row's place away only once no row holds its rowid: whatever the order, the
    // last write's trigger is the one that places it.
    const QString vigente = QStringLiteral("EXISTS (SELECT 1 FROM $T WHERE _rowid_ = new._rowid_ AND $D IS new.$D COLLATE "
                                           "BINARY AND $C IS new.$C COLLATE BINARY)");
    const QString ido = QStringLiteral("NOT EXISTS (SELECT 1 FROM $T WHERE _rowid_ = old._rowid_)");
    // Two trigram indexes of the same values: $F keyed by the rows' keys, walked in key order by
    // the searches ordered by description; $F_fila keyed by the table's rowid, walked in the
    // table's order by those that read it so, and asked for the candidates of the others. Both
    // follow the key table: a row put in or taken out of it, or given another key.
    QString sql =
        QStringLiteral(
            // The copies have no type: they keep the table's values as they are, to the byte.
            "CREATE TABLE $F_orden (k INTEGER PRIMARY KEY, fila INTEGER NOT NULL, d COLLATE \"%1\", c COLLATE \"%2\");"
            // Built spread over the middle half of the space, with room before and after.
            "INSERT INTO $F_orden(k, fila, d, c) SELECT %3 + (%4 / (1 + (SELECT count(*) FROM $T))) * row_number() OVER "
            "(ORDER BY $D, $C, _rowid_), _rowid_, $D, $C FROM $T;"
            "CREATE UNIQUE INDEX $F_orden_fila ON $F_orden(fila);"
            "CREATE INDEX $F_orden_dc ON $F_orden(d, c, fila);"
            "CREATE TABLE $F_hueco (id INTEGER PRIMARY KEY, lo INTEGER, hi INTEGER, b INTEGER, nivel INTEGER, a INTEGER, "
            "z INTEGER, g INTEGER, p INTEGER, renumeradas INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO $F_hueco(id) VALUES (1);"
            "CREATE TABLE $F_mueve (pos INTEGER PRIMARY KEY, k INTEGER NOT NULL);"
            "CREATE UNIQUE INDEX $F_mueve_k ON $F_mueve(k);"
            "CREATE VIRTUAL TABLE $F USING fts5(d, c, content='', detail=none, columnsize=0, "
            "tokenize='trigram case_sensitive 1');"
            "INSERT INTO $F(rowid, d, c) SELECT o.k, %5 FROM $F_orden o ORDER BY o.k;"
            "INSERT INTO $F($F) VALUES ('optimize');"
            "CREATE VIRTUAL TABLE $F_fila USING fts5(d, c, content='', detail=none, columnsize=0, "
            "tokenize='trigram case_sensitive 1');"
            "INSERT INTO $F_fila(rowid, d, c) SELECT o.fila, %5 FROM $F_orden o ORDER BY o.fila;"
            "INSERT INTO $F_fila($F_fila) VALUES ('optimize');"
            // The terms of both: read from the index by rowid, whose lists of rows are the shorter.
            "CREATE VIRTUAL TABLE $F_v USING fts5vocab($F_fila, 'row');"
            "CREATE TRIGGER $F_orden_i AFTER INSERT ON $F_orden BEGIN "
            "INSERT INTO $F(rowid, d, c) VALUES (new.k, %6); INSERT INTO $F_fila(rowid, d, c) VALUES (new.fila, %6); END;"
            "CREATE TRIGGER $F_orden_d AFTER DELETE ON $F_orden BEGIN "
            "INSERT INTO $F($F, rowid, d, c) VALUES ('delete', old.k, %7); "
            "INSERT INTO $F_fila($F_fila, rowid, d, c) VALUES ('delete', old.fila, %7); END;"
            "CREATE TRIGGER $F_orden_s AFTER UPDATE OF k ON $F_orden WHEN old.k > 0 BEGIN "
            "INSERT INTO $F($F, rowid, d, c) VALUES ('delete', old.k, %7); END;"
            "CREATE TRIGGER $F_orden_p AFTER UPDATE OF k ON $F_orden WHEN new.k > 0 BEGIN "
            "INSERT INTO $F(rowid, d, c) VALUES (new.k, %6); END;"
            "CREATE TRIGGER $F_hueco_u AFTER UPDATE OF lo ON $F_hueco BEGIN %8 END;"
            "CREATE TRIGGER $F_i AFTER INSERT ON $T WHEN %11 BEGIN %9 END;"
            "CREATE TRIGGER $F_d AFTER DELETE ON $T WHEN %12 BEGIN %10 END;"
            // Only a change of the indexed text (to the byte) or of the rowid moves the row: placed
            // again under its rowid (its place there taken away first), and its place under the
            // rowid it leaves taken away.
            "CREATE TRIGGER $F_u AFTER UPDATE ON $T WHEN (old.$D IS NOT new.$D COLLATE BINARY OR "
            "old.$C IS NOT new.$C COLLATE BINARY OR old._rowid_ IS NOT new._rowid_) AND %11 BEGIN %9 END;"
            "CREATE TRIGGER $F_r AFTER UPDATE ON $T WHEN old._rowid_ IS NOT new._rowid_ AND %12 BEGIN %10 END;")
            .arg(colD, colC, QString::number(kEspacio / 4), QString::number(kEspacio / 2), copias.arg("o"),
                 copias.arg("new"), copias.arg("old"), reparte, coloca)
            .arg(saca, vigente, ido);
    sql.replace(QLatin1String("$F"), NombreDe(e));
    sql.replace(QLatin1String("$T"), QString::fromLatin1(e.tabla));
    sql.replace(QLatin1String("$D"), QString::fromLatin1(e.orden));
    sql.replace(QLatin1String("$C"), QString::fromLatin1(e.codigo));
    return sql;
}

QString Texto(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void FnTrigramas(sqlite3_context* c, int n, sqlite3_value** a) {
    const muralla::Propias propias;
    if (n < 2) return sqlite3_result_error(c, "tsql_trigramas: an index and at least one pattern", -1);
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) return sqlite3_result_null(c);
    sqlite3* db = sqlite3_context_db_handle(c);
    const QString indice = Texto(a[0]);
    if (!IndiceConocido(indice)) return sqlite3_result_error(c, "tsql_trigramas: no such index", -1);
    QStringList partes;
    for (int i = 1; i < n; ++i) {
        const QString q = Consulta(db, indice, Texto(a[i]));
        // No usable part: a query that finds nothing would lose rows, so the caller never runs it so.
        if (q.isEmpty()) return sqlite3_result_error(c, "tsql_trigramas: pattern without an indexable run", -1);
        if (!partes.contains(q)) partes << q;
    }
    const QByteArray q = (partes.size() == 1 ? partes.first() : u'(' + partes.join(QLatin1String(") OR (")) + u')').toUtf8();
    sqlite3_result_text(c, q.constData(), int(q.size()), SQLITE_TRANSIENT);
}

// The pattern of a search of the statement: its literal, or the bound value of its parameter.
bool PatronDe(const tsql::Sentencia::Busqueda& b, const std::vector<tsql::Literal>* literales, QString& patron) {
    if (b.param < 0) {
        patron = b.literal;
        return true;
    }
    if (!literales || size_t(b.param) >= literales->size()) return false;
    patron = (*literales)[size_t(b.param)].texto;
    return true;
}

}  // namespace

QString Indice(const QString& tabla, const QString& columna) {
    const Entrada* e = EntradaDe(tabla);
    if (!e) return QString();
    if (columna.compare(QLatin1String(e->orden), Qt::CaseInsensitive) == 0 ||
        columna.compare(QLatin1String(e->codigo), Qt::CaseInsensitive) == 0)
        return NombreDe(*e);
    return QString();
}

QString ClaveFila(const QString& tabla) {
    const Vista* v = VistaDe(tabla);
    return v ? QString::fromLatin1(v->clave) : QStringLiteral("_rowid_");
}

QString ColumnaDeOrden(const QString& tabla, int posicion) {
    const Entrada* e = EntradaDe(tabla);
    if (!e || posicion < 0 || posicion > 1) return QString();
    return QString::fromLatin1(posicion == 0 ? e->orden : e->codigo);
}

QString TablaDeOrden(const QString& indice) { return indice + QLatin1String("_orden"); }

QString TablaPorFila(const QString& indice) { return indice + QLatin1String("_fila"); }

void Asegura(sqlite3* db) {
    const muralla::Propias propias;
    for (const Entrada& e : kCatalogo) {
        bool codigoNoNulo = false;
        if (!Columna(db, e.tabla, e.orden) || !Columna(db, e.tabla, e.codigo, &codigoNoNulo) || !codigoNoNulo) continue;
        const auto colD = Colacion(db, e.tabla, e.orden), colC = Colacion(db, e.tabla, e.codigo);
        if (!colD || !colC) continue;
        // A column named _rowid_ (made by another program: the engine refuses it) hides the row's
        // key from the triggers: the searches go without an index.
        const bool sinClave = Columna(db, e.tabla, "_rowid_");
        if (!sinClave && Completo(db, e)) continue;
        // Made (or made again, or dropped) as one step: a failure leaves the file as it was.
        bool ok = Ejecuta(db, QStringLiteral("SAVEPOINT tsql_tri;"));
        ok = ok && QuitaDe(db, e) && (sinClave || Ejecuta(db, Construccion(e, *colD, *colC)));
        Ejecuta(db, ok ? QStringLiteral("RELEASE tsql_tri;") : QStringLiteral("ROLLBACK TO tsql_tri; RELEASE tsql_tri;"));
    }
}

void Quita(sqlite3* db) {
    const muralla::Propias propias;
    for (const Entrada& e : kCatalogo) {
        bool ok = Ejecuta(db, QStringLiteral("SAVEPOINT tsql_tri;"));
        ok = ok && QuitaDe(db, e);
        Ejecuta(db, ok ? QStringLiteral("RELEASE tsql_tri;") : QStringLiteral("ROLLBACK TO tsql_tri; RELEASE tsql_tri;"));
    }
}

namespace {

// The last queries made (a statement's walk or candidates asks for its patterns' queries when it
// is chosen, and again when it runs), while the file is the same: no write since, by this
// connection or another. A connection opened forgets what one closed before it under the same
// handle had.
struct ConsultaHecha {
    sqlite3* db = nullptr;
    QString indice, patron, consulta;
    sqlite3_int64 cambios = -1;
    unsigned version = 0;
};
struct Hechas {
    std::mutex m;
    std::array<ConsultaHecha, 8> lista;
    size_t siguiente = 0;
};
Hechas& LasHechas() {
    static Hechas h;
    return h;
}

QString ConsultaNueva(sqlite3* db, const QString& indice, const QString& patron);

}  // namespace

QString Consulta(sqlite3* db, const QString& indice, const QString& patron) {
    if (!db) return ConsultaNueva(db, indice, patron);
    unsigned version = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return ConsultaNueva(db, indice, patron);
    const sqlite3_int64 cambios = sqlite3_total_changes64(db);
    Hechas& hechas = LasHechas();
    {
        const std::lock_guard<std::mutex> cierre(hechas.m);
        for (const ConsultaHecha& h : hechas.lista)
            if (h.db == db && h.cambios == cambios && h.version == version && h.indice == indice && h.patron == patron)
                return h.consulta;
    }
    const QString consulta = ConsultaNueva(db, indice, patron);
    const std::lock_guard<std::mutex> cierre(hechas.m);
    hechas.lista[hechas.siguiente++ % hechas.lista.size()] = {db, indice, patron, consulta, cambios, version};
    return consulta;
}

void OlvidaConsultas() {
    Hechas& hechas = LasHechas();
    const std::lock_guard<std::mutex> cierre(hechas.m);
    hechas.lista = {};
}

namespace {

QString ConsultaNueva(sqlite3* db, const QString& indice, const QString& patron) {
    const muralla::Propias propias;
    const QStringList tramos = Tramos(patron);
    // Every trigram of the runs once; a long text gives a spread of them (any of its trigrams
    // gives a superset of its rows, and a few are as selective as all of them).
    QStringList trigramas;
    for (const QString& t : tramos)
        for (int i = 0; i + 3 <= t.size(); ++i) {
            const QString x = t.mid(i, 3);
            if (!trigramas.contains(x, Qt::CaseInsensitive)) trigramas << x;
            if (trigramas.size() > 4 * kMaxTrigramas) break;
        }
    if (trigramas.size() > kMaxTrigramas) {
        QStringList elegidos;
        for (int k = 0; k < kMaxTrigramas; ++k) elegidos << trigramas.at(int(qint64(k) * trigramas.size() / kMaxTrigramas));
        trigramas = elegidos;
    }
    QStringList partes;
    for (const QString& x : trigramas) {
        const QStringList f = Formas(x, 64);
        if (f.isEmpty()) continue;
        QStringList o;
        for (const QString& y : f) o << Comillas(y);
        partes << u'(' + o.join(QLatin1String(" OR ")) + u')';
    }
    if (db) {
        // Runs of one or two characters narrow the candidates too (a search typed a key at a
        // time ends in one): through the indexed trigrams that start with them, when those are
        // few. A common character starts too many trigrams to be worth reading them all; a rare
        // one (or one that no row holds) is found here. Beside a longer run's trigrams only a
        // run of two, and a few terms: reading the list of a term costs as many rows as it has.
        // Each run once, and a few of them: every run's terms give a superset of the rows, so the
        // runs left out only narrow less (a pattern of many short runs would otherwise cost a
        // look-up a run before the statement could even start, out of reach of its time-out).
        const bool conTrigramas = !partes.isEmpty();
        QStringList cortos;
        for (const QString& t : tramos) {
            if (t.size() >= 3 || (conTrigramas && t.size() == 1) || cortos.contains(t, Qt::CaseInsensitive)) continue;
            cortos << t;
            if (cortos.size() == kMaxTrigramas) break;
        }
        for (const QString& t : cortos) {
            const auto terminos = Empiezan(db, indice, t, conTrigramas ? 16 : t.size() == 1 ? 32 : 200, conTrigramas);
            if (!terminos) continue;
            // No indexed trigram starts so: no row holds the run.
            if (terminos->isEmpty()) return QStringLiteral("\"\x01\x01\x01\"");
            QStringList o;
            for (const QString& x : *terminos) o << Comillas(x);
            partes << u'(' + o.join(QLatin1String(" OR ")) + u')';
        }
    }
    return partes.join(QLatin1String(" AND "));
}

}  // namespace

namespace {

QString Texto(sqlite3_stmt* st, int col) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

// The steps of SQLite's plan for a statement of the caller's (empty when it does not prepare).
QStringList Plan(sqlite3* db, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const QByteArray q = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    int rc = SQLITE_ERROR;
    {
        // The statement is the caller's: the wall stands while it is prepared.
        const muralla::Ajenas ajenas;
        rc = sqlite3_prepare_v2(db, q.constData(), int(q.size()), &st, nullptr);
    }
    QStringList pasos;
    if (rc == SQLITE_OK && st)
        while (sqlite3_step(st) == SQLITE_ROW) {
            // A Bloom filter only skips lookups that find nothing: it changes neither the rows nor their order.
            const QString paso = Texto(st, 3);
            if (!paso.startsWith(QLatin1String("BLOOM FILTER ON "))) pasos << paso;
        }
    sqlite3_finalize(st);
    return pasos;
}

// Whether SQLite's plan for the plain statement is one scan, in ascending order, of an index of
// the catalogued table whose first columns are the key's (description, code) under their own
// collations: that scan meets the rows in the key's order (ties of both by rowid, as the key).
bool PlanEnOrden(sqlite3* db, const QString& sql, const Entrada& e) {
    const QStringList pasos = Plan(db, sql);
    if (pasos.size() != 1 || !pasos.front().startsWith(QLatin1String("SCAN "))) return false;
    QString indiceSql;
    for (const char* usa : {" USING COVERING INDEX ", " USING INDEX "}) {
        const qsizetype p = pasos.front().indexOf(QLatin1String(usa));
        if (p >= 0) {
            indiceSql = pasos.front().mid(p + qsizetype(strlen(usa)));
            break;
        }
    }
    if (indiceSql.isEmpty() || indiceSql.contains(u' ')) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    const QByteArray ix = indiceSql.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, ix.constData(), int(ix.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_ROW && Texto(st, 0).compare(QLatin1String(e.tabla), Qt::CaseInsensitive) == 0;
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (!ok) return false;
    int columnas = 0;
    if (sqlite3_prepare_v2(db, "SELECT name, desc, coll FROM temp.pragma_index_xinfo(?1, 'main') WHERE key ORDER BY seqno LIMIT 2",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, ix.constData(), int(ix.size()), SQLITE_TRANSIENT);
        for (const char* col : {e.orden, e.codigo}) {
            if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_type(st, 0) == SQLITE_NULL) break;
            const char* propia = nullptr;
            const QByteArray tabla(e.tabla);
            if (Texto(st, 0).compare(QLatin1String(col), Qt::CaseInsensitive) != 0 || sqlite3_column_int(st, 1) != 0 ||
                sqlite3_table_column_metadata(db, "main", tabla.constData(), col, nullptr, &propia, nullptr, nullptr,
                                              nullptr) != SQLITE_OK ||
                !propia || Texto(st, 2).compare(QLatin1String(propia), Qt::CaseInsensitive) != 0)
                break;
            ++columnas;
        }
    }
    sqlite3_finalize(st);
    return columnas == 2;
}

// Whether the walk by rowid meets the rows the plain statement meets, in its order: the plain
// plan scans the table first, in rowid order (its other steps, lookups, go on from each row),
// and the walk's plan reads the index by rowid, takes each row of the table by its rowid and goes
// on with the same steps.
bool PlanPorFila(sqlite3* db, const tsql::Sentencia& s, const QString& indice) {
    const QStringList llano = Plan(db, s.sql), guia = Plan(db, s.sqlFila);
    if (llano.isEmpty() || guia.size() != llano.size() + 1) return false;
    const QString& primero = llano.front();
    if (!primero.startsWith(QLatin1String("SCAN ")) || primero.count(u' ') != 1) return false;
    const QString tabla = primero.mid(5);
    if (!guia.at(0).startsWith(QStringLiteral("SCAN %1 VIRTUAL TABLE ").arg(TablaPorFila(indice))) ||
        guia.at(1) != QStringLiteral("SEARCH %1 USING INTEGER PRIMARY KEY (rowid=?)").arg(tabla))
        return false;
    for (qsizetype i = 1; i < llano.size(); ++i)
        if (llano.at(i) != guia.at(i + 1) || llano.at(i).contains(QLatin1String("TEMP B-TREE"))) return false;
    return true;
}

// The schema's version (-1 when it cannot be read) and whether unordered scans go backwards
// (PRAGMA reverse_unordered_selects).
long long VersionDelEsquema(sqlite3* db, bool& alReves) {
    sqlite3_stmt* st = nullptr;
    long long version = -1;
    alReves = true;
    if (sqlite3_prepare_v2(db, "SELECT * FROM temp.pragma_schema_version, temp.pragma_reverse_unordered_selects", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        version = sqlite3_column_int64(st, 0);
        alReves = sqlite3_column_int(st, 1) != 0;
    }
    sqlite3_finalize(st);
    return version;
}

// The plans of the statement's walks that depend on them, checked again when the schema changes;
// neither while unordered scans go backwards.
void Planes(sqlite3* db, const tsql::Sentencia& s, const QString& indice) {
    bool alReves = true;
    const long long version = VersionDelEsquema(db, alReves);
    if (version < 0 || alReves) {
        s.planEnOrden = s.planPorFila = false;
        s.planVersion = -1;
        return;
    }
    if (s.planVersion == version) return;
    const Entrada* e = nullptr;
    for (const Entrada& x : kCatalogo)
        if (NombreDe(x) == indice) e = &x;
    s.planEnOrden = e && s.guiaSegunPlan && !s.sqlGuia.isEmpty() && PlanEnOrden(db, s.sql, *e);
    s.planPorFila = e && !s.sqlFila.isEmpty() && PlanPorFila(db, s, indice);
    s.planVersion = version;
}

// Whether SQLite's plan for the candidates' form reads the tables as the plain plan does: the
// same steps once the index's lists are left out (each made whole from the index, then probed at
// every row the plain steps meet, also as the last term of an index's search that the plain
// plan makes without it). Such a plan does all the plain plan's work and reads the candidates
// besides, so it never costs fewer steps. Subqueries' headers are left out on both sides: the
// candidates' lists number the caller's own subqueries apart.
bool TriSoloFiltra(sqlite3* db, const tsql::Sentencia& s) {
    bool alReves = true;
    const long long version = VersionDelEsquema(db, alReves);
    if (version >= 0 && s.planTriVersion == version) return s.triSoloFiltra;
    auto pasos = [](const QStringList& plan, const QStringList& listas) {
        QStringList r;
        for (QString p : plan) {
            if (p.startsWith(QLatin1String("LIST SUBQUERY ")) || p.startsWith(QLatin1String("CORRELATED LIST SUBQUERY ")))
                continue;
            if (std::any_of(listas.begin(), listas.end(), [&](const QString& l) { return p.startsWith(l); })) continue;
            if (!listas.isEmpty() && p.startsWith(QLatin1String("SEARCH ")) && p.endsWith(QLatin1String(" AND rowid=?)")))
                p = p.chopped(int(strlen(" AND rowid=?)"))) + u')';
            r << p;
        }
        return r;
    };
    QStringList listas;
    for (const auto& b : s.busquedas) listas << QStringLiteral("SCAN %1 VIRTUAL TABLE ").arg(TablaPorFila(b.indice));
    const QStringList llano = Plan(db, s.sql), tri = Plan(db, s.sqlTri);
    s.triSoloFiltra = !llano.isEmpty() && !tri.isEmpty() && pasos(llano, {}) == pasos(tri, listas);
    s.planTriVersion = version;
    return s.triSoloFiltra;
}

}  // namespace

const QString& Elige(sqlite3* db, const tsql::Sentencia& s, const std::vector<tsql::Literal>* literales) {
    const muralla::Propias propias;
    if (s.sqlTri.isEmpty()) return s.sql;
    if (!s.guia.empty() && size_t(s.guia.front()) < s.busquedas.size() && (!s.sqlGuia.isEmpty() || !s.sqlFila.isEmpty())) {
        const QString& indice = s.busquedas[size_t(s.guia.front())].indice;
        // The plans first (kept while the schema stays): a walk they rule out asks the index for
        // nothing.
        if (s.guiaSegunPlan || !s.sqlFila.isEmpty()) Planes(db, s, indice);
        const bool enOrden = !s.sqlGuia.isEmpty() && (!s.guiaSegunPlan || s.planEnOrden);
        // Each pattern of the walk has an index query.
        bool patrones = enOrden || s.planPorFila;
        for (size_t k = 0; patrones && k < s.guia.size(); ++k) {
            const auto& b = s.busquedas[size_t(s.guia[k])];
            QString patron;
            patrones = PatronDe(b, literales, patron) && !Consulta(db, b.indice, patron).isEmpty();
        }
        if (patrones && enOrden) {
            // The key table is there (a program may have dropped the index since the statement
            // was translated).
            const QByteArray orden = TablaDeOrden(indice).toUtf8();
            if (sqlite3_table_column_metadata(db, "main", orden.constData(), "fila", nullptr, nullptr, nullptr, nullptr,
                                              nullptr) == SQLITE_OK)
                return s.sqlGuia;
        }
        if (patrones && s.planPorFila) return s.sqlFila;
    }
    const long long tope = s.topSinOrden ? std::min<long long>(kPocos, s.top) : kPocos;
    if (tope < 0) return s.sql;
    // Where the candidates would only be probed, counting them is work lost as well.
    if (TriSoloFiltra(db, s)) return s.sql;
    long long total = 0;
    QStringList contadas;
    for (const auto& b : s.busquedas) {
        QString patron;
        if (!PatronDe(b, literales, patron)) return s.sql;
        const QString q = Consulta(db, b.indice, patron);
        if (q.isEmpty()) return s.sql;
        // Searches of one index with the same query have the same candidates (a code or a
        // description like the text): they are read once.
        if (contadas.contains(b.indice + u'\n' + q)) continue;
        contadas << b.indice + u'\n' + q;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH ?1 LIMIT %2)").arg(TablaPorFila(b.indice)).arg(tope - total + 1).toUtf8();
        long long n = tope - total + 1;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray u = q.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        total += n;
        if (total > tope) return s.sql;
    }
    return s.sqlTri;
}

void Registra(sqlite3* db) {
    {
        Hechas& hechas = LasHechas();
        const std::lock_guard<std::mutex> cierre(hechas.m);
        for (ConsultaHecha& h : hechas.lista)
            if (h.db == db) h = ConsultaHecha{};
    }
    // Only the translation's statements call it: never a view, a trigger or a table's definition.
    sqlite3_create_function(db, "tsql_trigramas", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                            Protegida<FnTrigramas>, nullptr, nullptr);
}

}  // namespace ado::trigramas
