// CREATE TRIGGER as one SQLite row trigger per event, the pseudo-tables inserted and deleted
// read from the row (NEW / OLD).
#include "platform/ado/tsql/TsqlTrigger.h"
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include <QSet>

namespace ado::tsql {

namespace {

// Whether the word at `i` stands where a table does: after FROM or JOIN, or after a comma of a
// FROM's list of tables.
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

// A pseudo-table read as a table where [x, y) begins at depth `prof`: the source of a select's
// rows, or of a subquery's at that depth.
bool PseudoEnFrom(const std::vector<Tok>& tb, int x, int y, int prof) {
    for (int i = x; i < y; ++i)
        if (tb[i].prof == prof && (tb[i].es("INSERTED") || tb[i].es("DELETED")) && !(i > x && tb[i - 1].k == K::Punto) &&
            !(i + 1 < y && tb[i + 1].k == K::Punto) && DondeVaUnaTabla(tb, x, i))
            return true;
    return false;
}

// The closing parenthesis of the one that opens at `i`.
int Cierre(const std::vector<Tok>& tb, int i, int y) {
    for (int j = i + 1; j < y; ++j)
        if (tb[j].k == K::Cierra && tb[j].prof == tb[i].prof) return j;
    return y;
}

// Whether the subquery opened at `i` reads MIN (or MAX) of a pseudo-table alone:
// (SELECT MIN(...) FROM inserted ...).
bool ExtremoDePseudo(const std::vector<Tok>& tb, int i, int y, const char* funcion) {
    const int f = Cierre(tb, i, y);
    return i + 3 < f && tb[i].k == K::Abre && tb[i + 1].es("SELECT") && tb[i + 2].es(funcion) && tb[i + 3].k == K::Abre &&
           Cierre(tb, i + 3, f) + 1 < f && tb[Cierre(tb, i + 3, f) + 1].es("FROM") && PseudoEnFrom(tb, i + 1, f, tb[i].prof + 1);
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

// Why the statement [x, y) of a trigger's body, run once for each row (as here), can do otherwise
// than run once for the whole statement (as on the server); "" when it cannot. Taken only: an INSERT
// ... SELECT, UPDATE or DELETE whose rows come from a pseudo-table (its FROM, or an EXISTS or IN
// that its WHERE requires), so that a statement of no row does nothing and each row adds its
// own; nothing that reads the rows together (an aggregate, TOP, DISTINCT, grouping, a window, a
// UNION that drops repeats) but a search narrowed by the range of one column of them, BETWEEN
// (SELECT MIN(..) FROM inserted ..) AND (SELECT MAX(..) FROM inserted ..), beside an EXISTS over
// the same rows; no @@ROWCOUNT; no UPDATE ... FROM that names the table it updates. What rows of
// one statement read of each other through a table is not seen here.
QString DifierePorFila(const std::vector<Tok>& tb, int x, int y) {
    for (int i = x; i < y; ++i)
        if (tb[i].k == K::Variable && tb[i].t.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("@@ROWCOUNT");
    const int base = tb[x].prof;
    const bool insercion = tb[x].es("INSERT"), cambio = tb[x].es("UPDATE"), borrado = tb[x].es("DELETE");
    if (!insercion && !cambio && !borrado) return QStringLiteral("a statement other than INSERT ... SELECT, UPDATE or DELETE");
    for (int i = x; i < y; ++i) {
        const Tok& t = tb[i];
        if (EnLista(t, {"TOP", "DISTINCT", "GROUP", "HAVING", "OVER", "EXCEPT", "INTERSECT", "VALUES", "EXEC", "EXECUTE",
                        "OUTPUT", "APPLY", "OUTER"}) ||
            (EnLista(t, {"LEFT", "RIGHT", "FULL"}) && i + 1 < y && EnLista(tb[i + 1], {"JOIN", "OUTER"})))
            return t.t.toString().toUpper();
        if (t.es("UNION") && !(i + 1 < y && tb[i + 1].es("ALL"))) return QStringLiteral("UNION");
        if (t.k == K::Palabra && i + 1 < y && tb[i + 1].k == K::Abre &&
            EnLista(t, {"COUNT", "COUNT_BIG", "SUM", "AVG", "STDEV", "STDEVP", "VAR", "VARP", "STRING_AGG", "CHECKSUM_AGG",
                        "GROUPING", "GROUPING_ID", "MIN", "MAX"})) {
            // MIN and MAX only as the two bounds of a BETWEEN that an EXISTS over the rows makes exact.
            const bool minimo = t.es("MIN");
            if ((minimo || t.es("MAX")) && i >= x + 3 && tb[i - 1].es("SELECT") && tb[i - 2].k == K::Abre) {
                const int abre = i - 2;
                int otra = -1;
                if (minimo && abre > x && tb[abre - 1].es("BETWEEN")) {
                    const int f = Cierre(tb, abre, y);
                    if (f + 2 < y && tb[f + 1].es("AND")) otra = f + 2;
                }
                bool exacto = false;
                if (otra >= 0 && ExtremoDePseudo(tb, abre, y, "MIN") && ExtremoDePseudo(tb, otra, y, "MAX"))
                    for (int k = x; k + 1 < y && !exacto; ++k)
                        exacto = tb[k].es("EXISTS") && tb[k].prof == tb[abre].prof && tb[k + 1].k == K::Abre &&
                                 !(k > x && tb[k - 1].es("NOT")) &&
                                 PseudoEnFrom(tb, k + 1, Cierre(tb, k + 1, y), tb[k].prof + 1);
                const bool esMaximo = !minimo && abre > x + 1 && tb[abre - 1].es("AND") &&
                                      [&] {
                                          for (int k = abre - 2; k > x; --k)
                                              if (tb[k].k == K::Abre && tb[k].prof == tb[abre].prof)
                                                  return k > x && tb[k - 1].es("BETWEEN") && Cierre(tb, k, y) == abre - 2 &&
                                                         ExtremoDePseudo(tb, k, y, "MIN");
                                          return false;
                                      }();
                if (exacto || esMaximo) continue;
            }
            return t.t.toString().toUpper();
        }
    }
    // An UPDATE ... FROM takes its rows from its FROM too; one whose FROM names the table it
    // updates again, or its alias (the server's usual audit trigger), would fail every statement
    // that fires it.
    bool desde = false;
    if (cambio && x + 1 < y)
        for (int i = x + 1; i < y && !(tb[i].prof == base && tb[i].es("WHERE")); ++i) {
            desde = desde || (tb[i].prof == base && tb[i].es("FROM"));
            if (desde && tb[i].prof == base && (tb[i].k == K::Palabra || tb[i].k == K::Ident) &&
                !(i + 1 < y && tb[i + 1].k == K::Punto) &&
                tb[i].nombre().compare(tb[UltimoDelNombre(tb, x + 1, y)].nombre(), Qt::CaseInsensitive) == 0)
                return QStringLiteral("UPDATE ... FROM that names the table it updates");
        }
    if (!insercion)
        return DeUnaPseudo(tb, x, y, base, desde) ? QString()
                                                  : QStringLiteral("a statement that reads neither inserted nor deleted");
    // Each member of an INSERT's SELECT (UNION ALL joins them) draws its rows from a pseudo-table.
    int sel = -1;
    for (int i = x + 1; i < y && sel < 0; ++i)
        if (tb[i].prof == base && tb[i].es("SELECT")) sel = i;
    if (sel < 0) return QStringLiteral("INSERT without SELECT");
    for (int i = sel + 1; i <= y; ++i)
        if (i == y || (tb[i].prof == base && tb[i].es("UNION"))) {
            if (!DeUnaPseudo(tb, sel, i, base, true)) return QStringLiteral("a SELECT that reads neither inserted nor deleted");
            sel = i + 2;
        }
    return {};
}

// The tables the statements of [x, y) write (INSERT INTO, UPDATE, DELETE FROM, REPLACE INTO a
// name), in lower case, the last part of a qualified name.
void Escritas(const std::vector<Tok>& tb, int x, int y, QSet<QString>& escritas) {
    for (int i = x; i + 1 < y; ++i) {
        int j = -1;
        if ((tb[i].es("INSERT") || tb[i].es("REPLACE") || tb[i].es("DELETE")) && i + 1 < y)
            j = tb[i + 1].es("INTO") || tb[i + 1].es("FROM") ? i + 2 : i + 1;
        else if (tb[i].es("UPDATE") && (i == x || tb[i - 1].k == K::PuntoComa || tb[i - 1].es("BEGIN") || tb[i - 1].es("END") ||
                                        tb[i - 1].es("AS")))
            j = i + 1;
        if (j < 0 || j >= y || !(tb[j].k == K::Palabra || tb[j].k == K::Ident) || EsPalabraClave(tb[j])) continue;
        escritas.insert(tb[UltimoDelNombre(tb, j, y)].nombre().toLower());
    }
}

// A table that, written, leads back to `tabla` through the triggers (`grafo`: a table -> the
// tables its triggers write); "" when none does.
QString Vuelve(const QHash<QString, QSet<QString>>& grafo, const QString& tabla) {
    for (const QString& primera : grafo.value(tabla)) {
        if (primera == tabla) continue;
        QSet<QString> vistas{primera};
        QStringList pendientes{primera};
        while (!pendientes.isEmpty()) {
            const QString t = pendientes.takeLast();
            if (t == tabla) return primera;
            for (const QString& s : grafo.value(t))
                if (!vistas.contains(s)) {
                    vistas.insert(s);
                    pendientes << s;
                }
        }
    }
    return {};
}

}  // namespace

// CREATE TRIGGER name ON table {AFTER | FOR} event[, event ...] AS [BEGIN] statements [END]
// becomes one SQLite row trigger per event (named name_event when there are several). The
// pseudo-tables inserted and deleted, where a table stands, become the row (NEW / OLD) with the
// table's columns that the body names, or no rows where the event has none: a column read without
// its alias is the pseudo-table's, as on the server, not the outer query's. Elsewhere the words
// are columns' names. None with `error` set when the trigger is outside this subset.
QStringList TraduceTrigger(const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, QString& error, long& nativo) {
    nativo = 102;
    auto nombre = [&](int& j) {
        QString n;
        while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident)) {
            n = tk[j].nombre();
            ++j;
            if (j < b && tk[j].k == K::Punto) ++j;
            else break;
        }
        return n;
    };
    int j = a + 2;
    const QString disparador = nombre(j);
    if (!(j < b && tk[j].es("ON"))) { error = "Incorrect syntax near 'TRIGGER'."; return {}; }
    ++j;
    const QString tabla = nombre(j);
    if (!(j < b && (tk[j].es("AFTER") || tk[j].es("FOR")))) {
        error = "Only AFTER triggers are supported.";
        return {};
    }
    QStringList eventos;
    for (++j; j < b && !tk[j].es("AS"); ++j) {
        if (tk[j].k == K::Coma) continue;
        if (!EnLista(tk[j], {"INSERT", "UPDATE", "DELETE"})) { error = "Incorrect syntax near the trigger's events."; return {}; }
        eventos << tk[j].t.toString().toUpper();
    }
    if (tabla.isEmpty() || disparador.isEmpty() || eventos.isEmpty() || j >= b) {
        error = "Incorrect syntax near 'TRIGGER'.";
        return {};
    }
    int c = j + 1, d = b;
    if (c < d && tk[c].es("BEGIN") && !(c + 1 < d && (tk[c + 1].es("TRAN") || tk[c + 1].es("TRANSACTION"))) &&
        tk[d - 1].es("END")) {
        ++c;
        --d;
    }
    if (c >= d) { error = "Incorrect syntax near 'AS'."; return {}; }
    // Each use of a pseudo-table: where it stands, its alias, and the columns read through it.
    struct Uso {
        int tok;
        bool insertados;
        QString alias;
        bool conAlias;
    };
    std::vector<Uso> usos;
    QHash<QString, QStringList> columnas;  // alias (lower case) -> the names of the columns read
    for (int i = c; i < d; ++i) {
        const Tok& t = tk[i];
        if (!(t.es("INSERTED") || t.es("DELETED"))) continue;
        if ((i > c && tk[i - 1].k == K::Punto) || (i + 1 < d && tk[i + 1].k == K::Punto)) continue;
        if (!DondeVaUnaTabla(tk, c, i)) continue;
        int k = i + 1;
        if (k < d && tk[k].es("AS")) ++k;
        const bool conAlias = k < d && (tk[k].k == K::Ident || (tk[k].k == K::Palabra && !EsPalabraClave(tk[k])));
        usos.push_back({i, t.es("INSERTED"), conAlias ? tk[k].nombre() : t.t.toString(), conAlias});
    }
    // The table's columns the body names anywhere (all of them where it has a "*"), in the
    // table's order: a bare name the pseudo-table has is its column, as on the server; one the
    // body never names cannot be read. Then any other the body names through an alias (which
    // SQLite then refuses as the server does).
    QStringList propias;
    if (!usos.empty() && ctx.orden) {
        QSet<QString> nombrados;
        bool estrella = false;
        for (int i = c; i < d; ++i) {
            if (tk[i].k == K::Palabra || tk[i].k == K::Ident) nombrados.insert(tk[i].nombre().toLower());
            estrella = estrella || tk[i].esOp('*');
        }
        for (const QString& col : ctx.orden(tabla))
            if (estrella || nombrados.contains(col)) propias << col;
    }
    for (const Uso& u : usos) {
        QStringList& cols = columnas[u.alias.toLower()];
        cols = propias;
        for (int i = c; i + 2 < d; ++i)
            if ((tk[i].k == K::Palabra || tk[i].k == K::Ident) && tk[i].nombre().compare(u.alias, Qt::CaseInsensitive) == 0 &&
                tk[i + 1].k == K::Punto && (tk[i + 2].k == K::Palabra || tk[i + 2].k == K::Ident)) {
                const QString col = tk[i + 2].nombre();
                bool esta = false;
                for (const QString& x : std::as_const(cols)) esta = esta || x.compare(col, Qt::CaseInsensitive) == 0;
                if (!esta) cols << col;
            }
    }
    QStringList partes;
    for (const QString& evento : std::as_const(eventos)) {
        // The body with each pseudo-table replaced by this event's row set.
        QString cuerpo;
        const QChar* desde = tk[c].t.data();
        for (const Uso& u : usos) {
            const Tok& t = tk[u.tok];
            cuerpo += QStringView(desde, t.t.data() - desde);
            const bool fila = u.insertados ? evento != QLatin1String("DELETE") : evento != QLatin1String("INSERT");
            const QString fuenteFila = u.insertados ? QStringLiteral("NEW") : QStringLiteral("OLD");
            QStringList sel;
            for (const QString& col : columnas.value(u.alias.toLower()))
                sel << (fila ? fuenteFila + u'.' + Cita(col) : QStringLiteral("NULL")) + QStringLiteral(" AS ") + Cita(col);
            if (sel.isEmpty()) sel << QStringLiteral("1 AS fila");
            cuerpo += QStringLiteral("(SELECT ") + sel.join(QStringLiteral(", ")) + (fila ? QString() : QStringLiteral(" WHERE 1 = 0")) + u')';
            if (!u.conAlias) cuerpo += QStringLiteral(" AS ") + u.alias;
            desde = t.t.data() + t.t.size();
        }
        cuerpo += QStringView(desde, tk[d - 1].t.data() + tk[d - 1].t.size() - desde);
        std::vector<Tok> tc = Tokeniza(cuerpo);
        QStringList sentencias;
        for (const auto& [x, y] : Divide(tc)) {
            if (tc[x].es("SET") && x + 1 < y && EsOpcionSesion(tc[x + 1]) && !(x + 2 < y && tc[x + 2].esOp('='))) {
                // Taken or refused as in a batch; what a trigger sets ends with it.
                if (QString m; const long n = RechazoDeSet(tc, x, y, true, m)) {
                    error = m;
                    nativo = n;
                    return {};
                }
                continue;
            }
            Reescritura r(tc, x, y, ctx);
            long nat = 0, cmp = 0;
            QString m, mc;
            const QString sql = r.texto(nat, m, cmp, mc);
            if (nat || cmp) {
                error = nat ? m : mc;
                nativo = nat ? nat : cmp;
                return {};
            }
            // An explicit IDENTITY value asks, when the trigger runs, for the connection's setting.
            if (QString dada = r.identidadDada(); !dada.isEmpty())
                sentencias << QStringLiteral("SELECT tsql_valoridentidad('%1')").arg(dada.replace(u'\'', QLatin1String("''")));
            sentencias << sql;
        }
        const QString nombreSqlite = eventos.size() == 1 ? disparador : disparador + u'_' + evento;
        // The body counted while it runs: an error inside it ends the batch (see correSql). The
        // count names the trigger as the caller did (see DisparadorDe).
        sentencias.prepend(QStringLiteral("SELECT tsql_disparador(1) AS ") + Cita(disparador));
        sentencias << QStringLiteral("SELECT tsql_disparador(-1)");
        partes << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4; END")
                      .arg(Cita(nombreSqlite), evento, Cita(tabla), sentencias.join(QStringLiteral("; ")));
    }
    // Run once per row as here, the body must do what it would once for the whole statement.
    {
        const std::vector<Tok> tb = Tokeniza(QStringView(tk[c].t.data(), tk[d - 1].t.data() + tk[d - 1].t.size()));
        for (const auto& [x, y] : Divide(tb)) {
            if (tb[x].es("SET") && x + 1 < y && EsOpcionSesion(tb[x + 1])) continue;
            if (const QString por = DifierePorFila(tb, x, y); !por.isEmpty()) {
                error = QStringLiteral("Trigger '%1' refused: the engine runs a trigger's body once for each row written, and "
                                       "this body can do otherwise than once for the whole statement (%2).")
                            .arg(disparador, por);
                nativo = 102;
                return {};
            }
        }
    }
    // Fired again through another table, the server nests the triggers (up to 32 levels); SQLite
    // does not fire a trigger that is already running, and would keep the rows of one level alone.
    if (ctx.disparadores) {
        QHash<QString, QSet<QString>> grafo;
        const std::vector<Tok> tb = Tokeniza(QStringView(tk[c].t.data(), tk[d - 1].t.data() + tk[d - 1].t.size()));
        for (const auto& [x, y] : Divide(tb)) Escritas(tb, x, y, grafo[tabla.toLower()]);
        for (const QString& sql : ctx.disparadores()) {
            const std::vector<Tok> v = Tokeniza(sql);
            int on = -1, cuerpo = -1;
            for (int i = 0; i < int(v.size()) && cuerpo < 0; ++i) {
                if (on < 0 && v[i].es("ON")) on = i;
                if (v[i].es("BEGIN")) cuerpo = i;
            }
            if (on < 0 || cuerpo < 0 || on + 1 >= cuerpo) continue;
            Escritas(v, cuerpo, int(v.size()), grafo[v[UltimoDelNombre(v, on + 1, cuerpo)].nombre().toLower()]);
        }
        if (const QString otra = Vuelve(grafo, tabla.toLower()); !otra.isEmpty()) {
            error = QStringLiteral("Trigger '%1' refused: written by it, %2 leads back to %3 through triggers, which the "
                                   "engine does not nest as the server does (limit 32).")
                        .arg(disparador, otra, tabla);
            nativo = 217;
            return {};
        }
    }
    return partes;
}

QString DisparadorDe(const QString& sqlite) {
    const std::vector<Tok> v = Tokeniza(sqlite);
    for (size_t i = 0; i + 6 < v.size(); ++i)
        if (v[i].es("tsql_disparador") && v[i + 1].k == K::Abre && v[i + 2].t == u"1" && v[i + 3].k == K::Cierra &&
            v[i + 4].es("AS"))
            return v[i + 5].nombre().replace(QLatin1String("\"\""), QLatin1String("\""));
    return {};
}

}  // namespace ado::tsql
