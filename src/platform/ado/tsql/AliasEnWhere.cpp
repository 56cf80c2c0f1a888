#include "platform/ado/tsql/AliasEnWhere.h"

#include "platform/ado/tsql/TsqlLexico.h"

#include <sqlite3.h>
#include <vector>

namespace ado {

namespace {
using tsql::K;
using tsql::Tok;

bool EsNombre(const Tok& t) { return t.k == K::Palabra || t.k == K::Ident; }

bool FinDeWhere(const Tok& t) {
    for (const char* p : {"GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "WINDOW"})
        if (t.es(p)) return true;
    return false;
}
}  // namespace

AliasEnWhere BuscaAliasEnWhere(const QString& sql) {
    AliasEnWhere r;
    // Most statements have no alias or no condition: no need to read them token by token.
    if (!sql.contains(QLatin1String(" AS "), Qt::CaseInsensitive) || !sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
        return r;
    std::vector<Tok> v;
    tsql::Tokeniza(sql, v);
    const int n = int(v.size());
    if (n == 0 || !v[0].es("SELECT")) return r;
    // The select list's aliases.
    QStringList alias;
    int i = 1;
    for (; i < n && !(v[i].prof == 0 && v[i].es("FROM")); ++i)
        if (v[i].prof == 0 && v[i].es("AS") && i + 1 < n && EsNombre(v[i + 1])) alias << v[i + 1].nombre();
    if (alias.isEmpty() || i >= n) return r;
    const int desde = i;
    for (; i < n && !(v[i].prof == 0 && (v[i].es("WHERE") || FinDeWhere(v[i]))); ++i) {
    }
    if (i >= n || !v[i].es("WHERE")) return r;
    r.desde = sql.mid(v[desde].t.data() - sql.constData(), v[i].t.data() - v[desde].t.data());
    // The names of the condition, leaving out sub-queries, qualified names and functions.
    int subconsulta = -1;  // depth of the sub-query being skipped
    for (++i; i < n && !(v[i].prof == 0 && FinDeWhere(v[i])); ++i) {
        const Tok& t = v[i];
        if (subconsulta >= 0) {
            if (t.k == K::Cierra && t.prof == subconsulta) subconsulta = -1;
            continue;
        }
        if (t.k == K::Abre && i + 1 < n && v[i + 1].es("SELECT")) {
            subconsulta = t.prof;
            continue;
        }
        if (!EsNombre(t)) continue;
        if (i > 0 && v[i - 1].k == K::Punto) continue;
        if (i + 1 < n && (v[i + 1].k == K::Punto || v[i + 1].k == K::Abre)) continue;
        const QString nombre = t.nombre();
        if (alias.contains(nombre, Qt::CaseInsensitive) && !r.nombres.contains(nombre, Qt::CaseInsensitive))
            r.nombres << nombre;
    }
    if (r.nombres.isEmpty()) r.desde.clear();
    return r;
}

QString AliasSinColumna(sqlite3* db, const QString& sql) {
    const AliasEnWhere a = BuscaAliasEnWhere(sql);
    for (const QString& nombre : a.nombres) {
        // The name read against the FROM part alone: a column answers, an alias does not.
        const QByteArray prueba = (QStringLiteral("SELECT [") + nombre + QStringLiteral("] ") + a.desde).toUtf8();
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db, prueba.constData(), int(prueba.size()), &st, nullptr);
        const bool sinColumna = rc != SQLITE_OK && QByteArray(sqlite3_errmsg(db)).startsWith("no such column");
        sqlite3_finalize(st);
        if (sinColumna) return nombre;
    }
    return QString();
}

}  // namespace ado
