// Table hints WITH(NOLOCK|...) and (NOLOCK) go; dbo. and this database's [db].dbo. go (another
// database is 208); "@Admin_" goes. Then the tables the statement names and their aliases.
#include "platform/ado/tsql/TsqlTablas.h"

namespace ado::tsql {

void TablasDeSentencia::limpia(const std::vector<Tok>& f, int a, int b) {
    Limpia(f, a, b, ctx_.baseDatos, v_, nullptr, nativo_, mensaje_);
}

void TablasDeSentencia::Limpia(const std::vector<Tok>& f, int a, int b, const QString& baseDatos, std::vector<Tok>& v,
                               std::vector<int>* origen, long& nativo, QString& mensaje) {
    v.reserve(size_t(b - a));
    if (origen) origen->reserve(size_t(b - a));
    // Each kept token with the index of the token it comes from. The token after a hint takes
    // the hint's place as a blank: what stood apart in T-SQL (`tsql_ WITH (NOLOCK)identidad`)
    // stays apart for SQLite.
    bool hueco = false;
    const auto guarda = [&](const Tok& t, int i) {
        v.push_back(t);
        if (hueco) v.back().espacio = true;
        hueco = false;
        if (origen) origen->push_back(i);
    };
    for (int i = a; i < b; ++i) {
        const Tok& t = f[i];
        if (i == a && t.es("INSERT") && i + 1 < b && !f[i + 1].es("INTO")) {
            // T-SQL's INTO may be left out; SQLite's INSERT and the rewrites have it.
            static const char16_t kInto[] = u"INTO";
            guarda(t, i);
            Tok into = t;
            into.t = QStringView(kInto, 4);
            into.espacio = true;
            into.inicioLinea = false;
            into.param = -1;
            guarda(into, i);
            continue;
        }
        if (t.es("WITH") && i + 1 < b && f[i + 1].k == K::Abre) {
            int j = i + 2;
            bool pistas = j < b && f[j].k == K::Palabra;
            while (j < b && f[j].k != K::Cierra) {
                if (!(f[j].k == K::Coma || EsPista(f[j]))) pistas = false;
                ++j;
            }
            if (pistas && j < b) {
                i = j;
                hueco = true;
                continue;
            }
        }
        if (t.k == K::Abre && i + 2 < b && EsPista(f[i + 1]) && f[i + 2].k == K::Cierra && i > a &&
            (f[i - 1].k == K::Palabra || f[i - 1].k == K::Ident) && !EsPalabraClave(f[i - 1])) {
            i += 2;
            hueco = true;
            continue;
        }
        if ((t.k == K::Palabra || t.k == K::Ident) && t.nombre().compare("dbo", Qt::CaseInsensitive) == 0 &&
            i + 1 < b && f[i + 1].k == K::Punto) {
            // "dbo." goes; the name after it takes the spacing of what stood before.
            auto tomaNombre = [&](bool esp) {
                ++i;
                if (i + 1 < b) {
                    Tok sig = f[i + 1];
                    sig.espacio = esp;
                    guarda(sig, i + 1);
                    ++i;
                }
            };
            // [db].dbo.table: this database's name goes, another database's is an error.
            if (!v.empty() && v.back().k == K::Punto && v.size() >= 2 &&
                (v[v.size() - 2].k == K::Ident || v[v.size() - 2].k == K::Palabra)) {
                const QString db = v[v.size() - 2].nombre();
                if (db.compare(baseDatos, Qt::CaseInsensitive) != 0 && nativo == 0) {
                    nativo = 208;
                    mensaje = QString("Invalid object name '%1.dbo.%2'.")
                                   .arg(db, i + 2 < b ? f[i + 2].nombre() : QString());
                }
                const bool esp = v[v.size() - 2].espacio;
                v.pop_back();
                v.pop_back();
                if (origen) origen->resize(v.size());
                tomaNombre(esp);
                continue;
            }
            tomaNombre(t.espacio);
            continue;
        }
        if (t.k == K::Variable && t.t.startsWith(QLatin1String("@admin_"), Qt::CaseInsensitive)) {
            Tok x = t;
            x.k = K::Palabra;
            x.t = t.t.mid(7);
            guarda(x, i);
            continue;
        }
        guarda(t, i);
    }
}

bool TablasDeSentencia::EsPista(const Tok& t) {
    return EnLista(t, {"NOLOCK", "NOEXPAND", "READUNCOMMITTED", "READPAST", "ROWLOCK", "UPDLOCK", "HOLDLOCK",
                       "TABLOCK", "TABLOCKX", "PAGLOCK", "XLOCK", "NOWAIT", "READCOMMITTED", "SERIALIZABLE",
                       "REPEATABLEREAD"});
}

void TablasDeSentencia::tablas() {
    if (!ctx_.tablaPropia.isEmpty()) tablas_ << ctx_.tablaPropia;
    Nombradas(v_, tablas_, &alias_);
}

void TablasDeSentencia::Nombradas(const std::vector<Tok>& v, QStringList& tablas, QHash<QString, QString>* alias) {
    const int n = int(v.size());
    for (int i = 0; i < n; ++i) {
        const Tok& t = v[i];
        // "DELETE t WHERE ...": the table follows DELETE itself
        const bool borra = i == 0 && t.es("DELETE");
        if (!(t.es("FROM") || t.es("JOIN") || t.es("UPDATE") || t.es("INTO") || borra)) continue;
        if (t.es("FROM") && i > 0 && v[i - 1].es("DISTINCT")) continue;  // IS [NOT] DISTINCT FROM x: a value
        int j = i + 1;
        while (j < n) {
            if (!(v[j].k == K::Palabra || v[j].k == K::Ident) || EsPalabraClave(v[j])) break;
            QString tabla = v[j].nombre();
            while (j + 2 < n && v[j + 1].k == K::Punto) {
                j += 2;
                tabla = v[j].nombre();
            }
            ++j;
            tablas << tabla;
            if (j < n && v[j].es("AS")) ++j;
            if (j < n && (v[j].k == K::Ident || (v[j].k == K::Palabra && !EsPalabraClave(v[j])))) {
                if (alias) alias->insert(v[j].nombre().toLower(), tabla);
                ++j;
            }
            if (j < n && v[j].k == K::Coma && t.es("FROM")) { ++j; continue; }
            break;
        }
    }
    if (!alias) return;
    for (int i = 0; i + 2 < n; ++i)  // a derived table "( ... ) AS X" has no columns of its own to look up
        if (v[i].k == K::Cierra && v[i + 1].es("AS")) alias->insert(v[i + 2].nombre().toLower(), QString());
}

}  // namespace ado::tsql
