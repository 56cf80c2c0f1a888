// The shapes of a trigger's statement taken though the engine runs the body once for each row
// written, where the server runs it once for the statement with all its rows in inserted and
// deleted. A closed list: each shape writes, row after row, the rows the one run writes; any
// other statement is refused when the trigger is made.
//
// Taken, with nothing that reads the rows of a pseudo-table together (an aggregate, TOP,
// DISTINCT, grouping, a window, a UNION that drops repeats, an outer join, @@ROWCOUNT), but the
// range of one column of them as the bounds of a BETWEEN beside an EXISTS over the same rows:
// - INSERT ... SELECT whose each member draws its rows from a pseudo-table (its FROM, or an
//   EXISTS or IN its WHERE requires): each row adds its own. It reads nothing of the table it
//   writes (a later row's run would see an earlier one's rows).
// - DELETE whose WHERE requires such an EXISTS or IN: a row is gone whichever run removes it. It
//   reads nothing of the table it deletes from.
// - UPDATE whose rows come from a pseudo-table the same way (or through its FROM) and whose new
//   values read no column it writes and no pseudo-table but through its FROM: a row set twice is
//   set to the same values (through the FROM, to one matching row's, as the server picks one). A
//   new value may read other tables through a subquery of its own, aggregates included. The
//   trigger's own table updated by `key IN (SELECT key FROM inserted)`, on a key of one column,
//   may read what it writes of the row: each run sets its own row alone.
// What the rows of one statement read of each other through another table (or the trigger's,
// where the statement's later rows are not yet written) is not seen here.
#include "platform/ado/tsql/TsqlPorFila.h"
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include <QHash>
#include <QSet>

namespace ado::tsql {

bool DondeVaUnaTabla(const std::vector<Tok>& tk, int c, int i) {
    if (i == c) return false;
    const Tok& antes = tk[i - 1];
    if ((antes.es("FROM") && !(i - 2 >= c && tk[i - 2].es("DISTINCT"))) || antes.es("JOIN")) return true;
    if (antes.k != K::Coma) return false;
    for (int j = i - 2; j >= c; --j) {
        if (tk[j].prof < tk[i].prof) return false;
        if (tk[j].prof != tk[i].prof || tk[j].k != K::Palabra) continue;
        if (tk[j].es("FROM")) return true;
        if (EnLista(tk[j], {"SELECT", "WHERE", "SET", "ON", "BY", "HAVING", "VALUES", "INTO", "UPDATE", "DELETE", "INSERT",
                            "UNION", "EXCEPT", "INTERSECT"}))
            return false;
    }
    return false;
}

namespace {

bool EsNombre(const Tok& t) { return t.k == K::Ident || (t.k == K::Palabra && !EsPalabraClave(t)); }

// A pseudo-table read as a table at `i` (`c` the statement's first token).
bool EsPseudo(const std::vector<Tok>& tb, int c, int i, int y) {
    return (tb[i].es("INSERTED") || tb[i].es("DELETED")) && !(i > c && tb[i - 1].k == K::Punto) &&
           !(i + 1 < y && tb[i + 1].k == K::Punto) && DondeVaUnaTabla(tb, c, i);
}

// A pseudo-table read as a table where [x, y) begins at depth `prof`: the source of a select's
// rows, or of a subquery's at that depth.
bool PseudoEnFrom(const std::vector<Tok>& tb, int x, int y, int prof) {
    for (int i = x; i < y; ++i)
        if (tb[i].prof == prof && EsPseudo(tb, x, i, y)) return true;
    return false;
}

// Any pseudo-table read as a table in [a, b), at any depth (`c` the statement's first token).
bool LeePseudo(const std::vector<Tok>& tb, int c, int a, int b) {
    for (int i = a; i < b; ++i)
        if (EsPseudo(tb, c, i, b)) return true;
    return false;
}

// The closing parenthesis of the one that opens at `i`.
int Cierre(const std::vector<Tok>& tb, int i, int y) {
    for (int j = i + 1; j < y; ++j)
        if (tb[j].k == K::Cierra && tb[j].prof == tb[i].prof) return j;
    return y;
}

// The parenthesis that holds the token at `i`, from `x` on; -1 for one at the statement's depth.
int Envolvente(const std::vector<Tok>& tb, int x, int i) {
    for (int j = i - 1; j >= x; --j)
        if (tb[j].k == K::Abre && tb[j].prof == tb[i].prof - 1) return j;
    return -1;
}

// Whether the subquery opened at `i` reads MIN (or MAX) of a pseudo-table alone:
// (SELECT MIN(...) FROM inserted ...).
bool ExtremoDePseudo(const std::vector<Tok>& tb, int i, int y, const char* funcion) {
    const int f = Cierre(tb, i, y);
    return i + 3 < f && tb[i].k == K::Abre && tb[i + 1].es("SELECT") && tb[i + 2].es(funcion) && tb[i + 3].k == K::Abre &&
           Cierre(tb, i + 3, f) + 1 < f && tb[Cierre(tb, i + 3, f) + 1].es("FROM") && PseudoEnFrom(tb, i + 1, f, tb[i].prof + 1);
}

// Whether the MIN or MAX at `i` is a bound of X BETWEEN (SELECT MIN(..) FROM pseudo ..) AND
// (SELECT MAX(..) FROM pseudo ..), beside an EXISTS over a pseudo-table at the BETWEEN's depth.
bool CotaDeRango(const std::vector<Tok>& tb, int x, int y, int i) {
    if (!(i >= x + 3 && tb[i - 1].es("SELECT") && tb[i - 2].k == K::Abre)) return false;
    const int abre = i - 2;
    int minimo = -1, maximo = -1;
    if (tb[i].es("MIN") && abre > x && tb[abre - 1].es("BETWEEN")) {
        const int f = Cierre(tb, abre, y);
        if (f + 2 < y && tb[f + 1].es("AND")) minimo = abre, maximo = f + 2;
    } else if (tb[i].es("MAX") && abre > x + 1 && tb[abre - 1].es("AND")) {
        for (int k = abre - 2; k > x; --k)
            if (tb[k].k == K::Abre && tb[k].prof == tb[abre].prof) {
                if (tb[k - 1].es("BETWEEN") && Cierre(tb, k, y) == abre - 2) minimo = k, maximo = abre;
                break;
            }
    }
    if (minimo < 0 || !ExtremoDePseudo(tb, minimo, y, "MIN") || !ExtremoDePseudo(tb, maximo, y, "MAX")) return false;
    for (int k = x; k + 1 < y; ++k)
        if (tb[k].es("EXISTS") && tb[k].prof == tb[minimo].prof && tb[k + 1].k == K::Abre && !(k > x && tb[k - 1].es("NOT")) &&
            PseudoEnFrom(tb, k + 1, Cierre(tb, k + 1, y), tb[k].prof + 1))
            return true;
    return false;
}

// Whether the statement or SELECT [x, y) at depth `base` takes its rows from a pseudo-table:
// where `consulta`, its FROM reads one; or its WHERE requires an EXISTS or IN over one of every
// row, with no OR beside it.
bool DeUnaPseudo(const std::vector<Tok>& tb, int x, int y, int base, bool consulta) {
    int donde = -1;
    for (int i = x + 1; i < y && donde < 0; ++i)
        if (tb[i].prof == base && tb[i].es("WHERE")) donde = i;
    if (consulta && PseudoEnFrom(tb, x, donde < 0 ? y : donde, base)) return true;
    if (donde < 0) return false;
    for (int i = donde + 1; i < y; ++i)
        if (tb[i].prof == base && tb[i].es("OR")) return false;
    for (int i = donde + 1; i + 2 < y; ++i) {
        if (tb[i].prof != base || tb[i + 1].k != K::Abre || !tb[i + 2].es("SELECT")) continue;
        bool exige = tb[i].es("EXISTS") ? (tb[i - 1].es("WHERE") || tb[i - 1].es("AND"))
                                        : tb[i].es("IN") && !tb[i - 1].es("NOT");
        for (int k = i - 1; exige && k > donde; --k)  // x IN (..) under no NOT of its own
            if (tb[k].prof == base && (tb[k].es("AND") || tb[k].es("WHERE"))) {
                exige = !tb[k + 1].es("NOT");
                break;
            } else if (tb[k].prof == base && tb[k].es("NOT")) exige = false;
        if (exige && PseudoEnFrom(tb, i + 2, Cierre(tb, i + 1, y), base + 1)) return true;
    }
    return false;
}

// The first token at depth `base` in (a, y) that is the word `w`; y when none.
int Palabra(const std::vector<Tok>& tb, int a, int y, int base, const char* w) {
    for (int i = a + 1; i < y; ++i)
        if (tb[i].prof == base && tb[i].es(w)) return i;
    return y;
}

// An UPDATE's SET clause: the columns it writes (lower case) and the tokens of each new value.
struct Asignaciones {
    QSet<QString> escritas;
    std::vector<std::pair<int, int>> valores;
    QString rechazo;
    bool enValor(int i) const {
        for (const auto& [a, b] : valores)
            if (i >= a && i < b) return true;
        return false;
    }
};

Asignaciones LeeAsignaciones(const std::vector<Tok>& tb, int set, int fin, int base) {
    Asignaciones r;
    for (int a = set + 1; a < fin;) {
        int b = a;
        while (b < fin && !(tb[b].prof == base && tb[b].k == K::Coma)) ++b;
        int igual = a;
        while (igual < b && !(tb[igual].prof == base && tb[igual].k == K::Op)) ++igual;
        // col = value only: col += value reads the column it writes.
        if (igual == a || igual >= b || !tb[igual].esOp('=') || tb[igual - 1].k == K::Variable) {
            r.rechazo = QStringLiteral("SET other than column = value");
            return r;
        }
        r.escritas.insert(tb[igual - 1].nombre().toLower());
        r.valores.push_back({igual + 1, b});
        a = b + 1;
    }
    return r;
}

// Whether an UPDATE of the trigger's own table sets only the rows written, one each run:
// WHERE ... key IN (SELECT [p.]key FROM inserted [p]) ..., required, on a key of one column.
bool PropiaPorClave(const std::vector<Tok>& tb, int x, int y, int base, const QString& objetivo, const QString& tabla,
                    const Contexto& ctx) {
    if (objetivo != tabla.toLower() || !ctx.claves) return false;
    const int donde = Palabra(tb, x, y, base, "WHERE");
    if (donde >= y || Palabra(tb, donde, y, base, "OR") < y) return false;
    QSet<QString> claves;
    for (const QStringList& u : ctx.claves(tabla).unicas)
        if (u.size() == 1) claves.insert(u.front().toLower());
    for (int i = donde + 1; i + 1 < y; ++i) {
        if (tb[i].prof != base || !tb[i].es("IN") || tb[i + 1].k != K::Abre || !claves.contains(tb[i - 1].nombre().toLower()))
            continue;
        int c = i - 1;  // the key, bare or named by its table
        if (c - 2 > donde && tb[c - 1].k == K::Punto) {
            if (tb[c - 2].nombre().toLower() != objetivo) continue;
            c -= 2;
        }
        if (!(tb[c - 1].es("WHERE") || tb[c - 1].es("AND"))) continue;
        const int f = Cierre(tb, i + 1, y);
        int k = i + 2;
        if (!(k < f && tb[k].es("SELECT"))) continue;
        ++k;
        QString alias;
        if (k + 2 < f && tb[k + 1].k == K::Punto) alias = tb[k].nombre().toLower(), k += 2;
        if (!(k + 2 < f && tb[k].nombre().toLower() == tb[i - 1].nombre().toLower() && tb[k + 1].es("FROM") &&
              tb[k + 2].es("INSERTED")))
            continue;
        k += 3;
        if (k < f && tb[k].es("AS")) ++k;
        const bool conAlias = k < f && EsNombre(tb[k]);
        if (!alias.isEmpty() && !(conAlias ? tb[k].nombre().toLower() == alias : alias == QLatin1String("inserted"))) continue;
        if (conAlias) ++k;
        if (k == f || tb[k].es("WHERE")) return true;
    }
    return false;
}

// The statement's text for a message, its blanks folded, cut short.
QString Texto(const std::vector<Tok>& tb, int x, int y) {
    QString s = QStringView(tb[x].t.data(), tb[y - 1].t.data() + tb[y - 1].t.size() - tb[x].t.data()).toString().simplified();
    if (s.size() > 120) s = s.left(117) + QStringLiteral("...");
    return s;
}

// The statement [x, y) as NoProbadaPorFila tells; `delCuerpo`: for each table, how many UPDATEs
// of the body write each of its columns.
QString NoProbada(const std::vector<Tok>& tb, int x, int y, const QString& tabla, const Contexto& ctx,
                  const QHash<QString, QHash<QString, int>>& delCuerpo) {
    const auto por = [&](const QString& que) { return QStringLiteral("%1, in \"%2\"").arg(que, Texto(tb, x, y)); };
    for (int i = x; i < y; ++i)
        if (tb[i].k == K::Variable && tb[i].t.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0)
            return por(QStringLiteral("@@ROWCOUNT"));
    const int base = tb[x].prof;
    const bool insercion = tb[x].es("INSERT"), cambio = tb[x].es("UPDATE"), borrado = tb[x].es("DELETE");
    if (!insercion && !cambio && !borrado) return por(QStringLiteral("a statement other than INSERT ... SELECT, UPDATE or DELETE"));
    // The table written.
    int n = x + 1;
    if (n < y && (tb[n].es("INTO") || (borrado && tb[n].es("FROM")))) ++n;
    if (n >= y || !EsNombre(tb[n])) return por(QStringLiteral("no table written"));
    const int ultimo = UltimoDelNombre(tb, n, y);
    const QString objetivo = tb[ultimo].nombre().toLower();
    // An UPDATE's SET, its FROM and its WHERE.
    Asignaciones sets;
    int desde = y;
    if (cambio) {
        const int set = Palabra(tb, ultimo, y, base, "SET");
        if (set >= y) return por(QStringLiteral("UPDATE without SET"));
        desde = Palabra(tb, set, y, base, "FROM");
        const int fin = std::min(desde, Palabra(tb, set, y, base, "WHERE"));
        if (desde > fin) desde = y;
        sets = LeeAsignaciones(tb, set, fin, base);
        if (!sets.rechazo.isEmpty()) return por(sets.rechazo);
    }
    // Nothing that reads rows together, but in a new value's own subquery (which reads no
    // pseudo-table, below) or as the bounds of a range.
    for (int i = x; i < y; ++i) {
        const Tok& t = tb[i];
        const bool junta =
            EnLista(t, {"TOP", "DISTINCT", "GROUP", "HAVING", "OVER", "EXCEPT", "INTERSECT", "VALUES", "EXEC", "EXECUTE",
                        "OUTPUT", "APPLY", "OUTER"}) ||
            (EnLista(t, {"LEFT", "RIGHT", "FULL"}) && i + 1 < y && EnLista(tb[i + 1], {"JOIN", "OUTER"})) ||
            (t.es("UNION") && !(i + 1 < y && tb[i + 1].es("ALL")));
        const bool agregado = t.k == K::Palabra && i + 1 < y && tb[i + 1].k == K::Abre &&
                              EnLista(t, {"COUNT", "COUNT_BIG", "SUM", "AVG", "STDEV", "STDEVP", "VAR", "VARP", "STRING_AGG",
                                          "CHECKSUM_AGG", "GROUPING", "GROUPING_ID", "MIN", "MAX"});
        if (!junta && !agregado) continue;
        if (t.prof > base && sets.enValor(i)) continue;
        if (agregado && (t.es("MIN") || t.es("MAX")) && CotaDeRango(tb, x, y, i)) continue;
        return por(t.es("UNION") ? QStringLiteral("UNION") : t.t.toString().toUpper());
    }
    // What reads the table written: an UPDATE ... FROM that names it again (the server's usual
    // audit trigger, which would fail every statement that fires it); elsewhere a later row's run
    // would see what an earlier one wrote there (an UPDATE's other rows but in columns it leaves).
    for (int i = x + 1; i < y; ++i) {
        if (i == n || !EsNombre(tb[i]) || !DondeVaUnaTabla(tb, x, i)) continue;
        const int u = UltimoDelNombre(tb, i, y);
        if (tb[u].nombre().toLower() != objetivo) continue;
        if (tb[i].prof == base) {
            if (cambio) return por(QStringLiteral("UPDATE ... FROM that names the table it updates"));
            if (borrado) continue;  // DELETE t FROM t ...: the rows deleted
        }
        if (!cambio) return por(QStringLiteral("a read of the table it writes"));
        const int abre = Envolvente(tb, x, i);
        for (int k = abre + 1, f = Cierre(tb, abre, y); k < f; ++k)
            if (EsNombre(tb[k]) && sets.escritas.contains(tb[k].nombre().toLower()))
                return por(QStringLiteral("a read of %1 of other rows of the table it updates").arg(tb[k].nombre()));
    }
    if (cambio && desde < y)
        for (int i = desde + 1, f = Palabra(tb, desde, y, base, "WHERE"); i < f; ++i)
            if (tb[i].prof == base && EsNombre(tb[i]) && !(i + 1 < f && tb[i + 1].k == K::Punto) &&
                tb[i].nombre().toLower() == objetivo)
                return por(QStringLiteral("UPDATE ... FROM that names the table it updates"));
    if (cambio) {
        const bool propia = desde >= y && PropiaPorClave(tb, x, y, base, objetivo, tabla, ctx);
        for (const auto& [a, b] : sets.valores) {
            if (LeePseudo(tb, x, a, b)) return por(QStringLiteral("a new value read from inserted or deleted by a subquery"));
            for (int i = a; i < b; ++i) {
                // What another UPDATE of the body writes: a later row's run reads it written.
                if (!EsNombre(tb[i]) || !delCuerpo.value(objetivo).contains(tb[i].nombre().toLower()) ||
                    (i + 1 < b && tb[i + 1].k == K::Abre) || (i + 1 < b && tb[i + 1].k == K::Punto))
                    continue;
                const QString de = i - 2 >= a && tb[i - 1].k == K::Punto ? tb[i - 2].nombre().toLower() : QString();
                if (!de.isEmpty() && de != objetivo) continue;  // another table's column of that name
                // its own row's, which no other run sets (nor another UPDATE of the body)
                const QString c = tb[i].nombre().toLower();
                if (propia && tb[i].prof == base && sets.escritas.contains(c) && delCuerpo.value(objetivo).value(c) < 2) continue;
                return por(QStringLiteral("a new value that reads %1, which it writes").arg(tb[i].nombre()));
            }
        }
    }
    if (!insercion)
        return DeUnaPseudo(tb, x, y, base, desde < y) ? QString()
                                                      : por(QStringLiteral("a statement that reads neither inserted nor deleted"));
    // Each member of an INSERT's SELECT (UNION ALL joins them) draws its rows from a pseudo-table.
    int sel = Palabra(tb, x, y, base, "SELECT");
    if (sel >= y) return por(QStringLiteral("INSERT without SELECT"));
    for (int i = sel + 1; i <= y; ++i)
        if (i == y || (tb[i].prof == base && tb[i].es("UNION"))) {
            if (!DeUnaPseudo(tb, sel, i, base, true)) return por(QStringLiteral("a SELECT that reads neither inserted nor deleted"));
            sel = i + 2;
        }
    return {};
}

}  // namespace

QString NoProbadaPorFila(const std::vector<Tok>& tb, const std::vector<std::pair<int, int>>& sentencias, const QString& tabla,
                         const Contexto& ctx) {
    QHash<QString, QHash<QString, int>> delCuerpo;
    for (const auto& [x, y] : sentencias) {
        if (!tb[x].es("UPDATE") || x + 1 >= y || !EsNombre(tb[x + 1])) continue;
        const int ultimo = UltimoDelNombre(tb, x + 1, y), base = tb[x].prof;
        const int set = Palabra(tb, ultimo, y, base, "SET");
        if (set >= y) continue;
        const int fin = std::min(Palabra(tb, set, y, base, "FROM"), Palabra(tb, set, y, base, "WHERE"));
        QHash<QString, int>& cuenta = delCuerpo[tb[ultimo].nombre().toLower()];
        for (const QString& c : LeeAsignaciones(tb, set, fin, base).escritas) ++cuenta[c];
    }
    for (const auto& [x, y] : sentencias) {
        if (tb[x].es("SET") && x + 1 < y && EsOpcionSesion(tb[x + 1])) continue;
        if (QString por = NoProbada(tb, x, y, tabla, ctx, delCuerpo); !por.isEmpty()) return por;
    }
    return {};
}

}  // namespace ado::tsql
