#include "platform/ado/Trigramas.h"

#include "platform/ado/Tsql.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <sqlite3.h>

namespace ado::trigramas {

namespace {

struct Entrada {
    const char* tabla;
    const char* columna;
};
// The columns the lookups search with a contains-pattern over many rows.
const Entrada kCatalogo[] = {
    {"V_MA_ARTICULOS", "DESCRIPCION"},
    {"V_MA_ARTICULOS", "IDARTICULO"},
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

QString NombreDe(const Entrada& e) {
    return QStringLiteral("tsql_tri_%1_%2").arg(QString::fromLatin1(e.tabla), QString::fromLatin1(e.columna)).toLower();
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
// vocabulary; nothing when there are too many or the vocabulary cannot be read.
std::optional<QStringList> Empiezan(sqlite3* db, const QString& indice, const QString& tramo, int tope) {
    QStringList terminos;
    sqlite3_stmt* st = nullptr;
    const QByteArray q = QStringLiteral("SELECT term FROM %1_v WHERE term >= ?1 AND term <= ?2").arg(indice).toUtf8();
    if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    const QStringList formas = Formas(tramo, 16);
    if (formas.isEmpty()) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    for (const QString& f : formas) {
        const QByteArray desde = f.toUtf8(), hasta = desde + QByteArray("\xF4\x8F\xBF\xBF");
        sqlite3_bind_text(st, 1, desde.constData(), int(desde.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, hasta.constData(), int(hasta.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            terminos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                          sqlite3_column_bytes(st, 0));
            if (terminos.size() > tope) break;
        }
        sqlite3_reset(st);
        if (terminos.size() > tope) break;
    }
    sqlite3_finalize(st);
    if (terminos.size() > tope) return std::nullopt;
    return terminos;
}

bool Existe(sqlite3* db, const QString& nombre) {
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1, &st, nullptr) ==
        SQLITE_OK) {
        const QByteArray n = nombre.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        hay = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return hay;
}

bool TieneColumna(sqlite3* db, const char* tabla, const char* columna) {
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, tabla, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, columna, -1, SQLITE_STATIC);
        hay = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return hay;
}

void FnTrigramas(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    auto texto = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    const QByteArray q = Consulta(sqlite3_context_db_handle(c), texto(a[0]), texto(a[1])).toUtf8();
    // No usable part: a query that finds nothing would lose rows, so the caller never runs it so.
    if (q.isEmpty()) return sqlite3_result_error(c, "tsql_trigramas: pattern without an indexable run", -1);
    sqlite3_result_text(c, q.constData(), int(q.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString Indice(const QString& tabla, const QString& columna) {
    if (const Vista* v = VistaDe(tabla)) return Indice(QString::fromLatin1(v->tabla), columna);
    for (const Entrada& e : kCatalogo)
        if (tabla.compare(QLatin1String(e.tabla), Qt::CaseInsensitive) == 0 &&
            columna.compare(QLatin1String(e.columna), Qt::CaseInsensitive) == 0)
            return NombreDe(e);
    return QString();
}

QString ClaveFila(const QString& tabla) {
    const Vista* v = VistaDe(tabla);
    return v ? QString::fromLatin1(v->clave) : QStringLiteral("rowid");
}

void Asegura(sqlite3* db) {
    for (const Entrada& e : kCatalogo) {
        const QString nombre = NombreDe(e);
        if (Existe(db, nombre) || !TieneColumna(db, e.tabla, e.columna)) continue;
        // The indexed copy is the value with two marks after it, so that every character of it
        // starts a trigram: runs of one or two characters find their rows through the
        // vocabulary. Only built-in functions: any connection that writes the table keeps it.
        const QString valor = QStringLiteral("%1 || char(1, 1)");
        const QString t = QString::fromLatin1(e.tabla), c = QString::fromLatin1(e.columna);
        const QString nuevo = valor.arg("new." + c), viejo = valor.arg("old." + c);
        const QString sql =
            QStringLiteral(
                "SAVEPOINT tsql_tri;"
                "CREATE VIRTUAL TABLE %1 USING fts5(c, content='', detail=none, tokenize='trigram case_sensitive 1');"
                "CREATE VIRTUAL TABLE %1_v USING fts5vocab(%1, 'row');"
                "CREATE TRIGGER %1_i AFTER INSERT ON %2 BEGIN INSERT INTO %1(rowid, c) VALUES (new.rowid, %3); END;"
                "CREATE TRIGGER %1_d AFTER DELETE ON %2 BEGIN "
                "INSERT INTO %1(%1, rowid, c) VALUES ('delete', old.rowid, %4); END;"
                "CREATE TRIGGER %1_u AFTER UPDATE OF %5 ON %2 BEGIN "
                "INSERT INTO %1(%1, rowid, c) VALUES ('delete', old.rowid, %4); "
                "INSERT INTO %1(rowid, c) VALUES (new.rowid, %3); END;"
                "INSERT INTO %1(rowid, c) SELECT rowid, %6 FROM %2;"
                "INSERT INTO %1(%1) VALUES ('optimize');"
                "RELEASE tsql_tri;")
                .arg(nombre, t, nuevo, viejo, c, valor.arg(c));
        const QByteArray u = sql.toUtf8();
        if (sqlite3_exec(db, u.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK TO tsql_tri; RELEASE tsql_tri;", nullptr, nullptr, nullptr);
    }
}

QString Consulta(sqlite3* db, const QString& indice, const QString& patron) {
    const QStringList tramos = Tramos(patron);
    QStringList partes;
    for (const QString& t : tramos) {
        for (int i = 0; i + 3 <= t.size(); ++i) {
            const QStringList f = Formas(t.mid(i, 3), 64);
            if (f.isEmpty()) continue;
            QStringList o;
            for (const QString& x : f) o << Comillas(x);
            partes << u'(' + o.join(QLatin1String(" OR ")) + u')';
        }
    }
    if (partes.isEmpty() && db) {
        for (const QString& t : tramos) {
            if (t.size() >= 3) continue;
            // A common character starts too many trigrams to be worth reading them all; a rare
            // one (or one that no row holds) is found here.
            const auto terminos = Empiezan(db, indice, t, t.size() == 1 ? 16 : 200);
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

const QString& Elige(sqlite3* db, const tsql::Sentencia& s, const std::vector<tsql::Literal>* literales) {
    if (s.sqlTri.isEmpty()) return s.sql;
    int total = 0;
    for (const auto& b : s.busquedas) {
        QString patron = b.literal;
        if (b.param >= 0) {
            if (!literales || size_t(b.param) >= literales->size()) return s.sql;
            patron = (*literales)[size_t(b.param)].texto;
        }
        const QString q = Consulta(db, b.indice, patron);
        if (q.isEmpty()) return s.sql;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH ?1 LIMIT %2)").arg(b.indice).arg(kPocos + 1).toUtf8();
        int n = kPocos + 1;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray u = q.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
        total += n;
        if (total > kPocos) return s.sql;
    }
    return s.sqlTri;
}

void Registra(sqlite3* db) {
    sqlite3_create_function(db, "tsql_trigramas", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FnTrigramas, nullptr,
                            nullptr);
}

}  // namespace ado::trigramas
