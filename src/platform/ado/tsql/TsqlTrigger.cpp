// CREATE TRIGGER as one SQLite row trigger per event, the pseudo-tables inserted and deleted
// read from the row (NEW / OLD).
#include "platform/ado/tsql/TsqlTrigger.h"
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlPorFila.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include <QSet>

namespace ado::tsql {

namespace {

// What the statements of [x, y) write, each as the table (lower case, the last part of a
// qualified name) and the event it fires there: "table|INSERT" (INSERT or REPLACE INTO),
// "table|UPDATE", "table|DELETE".
void Escritas(const std::vector<Tok>& tb, int x, int y, QSet<QString>& escritas) {
    for (int i = x; i + 1 < y; ++i) {
        int j = -1;
        if ((tb[i].es("INSERT") || tb[i].es("REPLACE") || tb[i].es("DELETE")) && i + 1 < y)
            j = tb[i + 1].es("INTO") || tb[i + 1].es("FROM") ? i + 2 : i + 1;
        else if (tb[i].es("UPDATE") && (i == x || tb[i - 1].k == K::PuntoComa || tb[i - 1].es("BEGIN") || tb[i - 1].es("END") ||
                                        tb[i - 1].es("AS")))
            j = i + 1;
        if (j < 0 || j >= y || !(tb[j].k == K::Palabra || tb[j].k == K::Ident) || EsPalabraClave(tb[j])) continue;
        escritas.insert(tb[UltimoDelNombre(tb, j, y)].nombre().toLower() + u'|' +
                        (tb[i].es("DELETE") ? "DELETE" : tb[i].es("UPDATE") ? "UPDATE" : "INSERT"));
    }
}

// A table that, written by the new trigger (`primeras`), leads back to one of `disparan` (the
// table and events that fire it) through the triggers (`grafo`: a table and event -> what its
// triggers write); "" when none does. What it writes of its own table and event does not fire it.
QString Vuelve(const QHash<QString, QSet<QString>>& grafo, const QSet<QString>& primeras, const QSet<QString>& disparan) {
    for (const QString& primera : primeras) {
        if (disparan.contains(primera)) continue;
        QSet<QString> vistas{primera};
        QStringList pendientes{primera};
        while (!pendientes.isEmpty()) {
            const QString t = pendientes.takeLast();
            if (disparan.contains(t)) return primera.section(u'|', 0, 0);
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
    // A column read through the pseudo-table's alias that the table lacks fails every write that
    // fires the trigger: refused when made, as the server refuses it.
    const QStringList todas = !usos.empty() && ctx.orden ? ctx.orden(tabla) : QStringList();
    for (const Uso& u : usos) {
        QStringList& cols = columnas[u.alias.toLower()];
        cols = propias;
        for (int i = c; i + 2 < d; ++i)
            if ((tk[i].k == K::Palabra || tk[i].k == K::Ident) && tk[i].nombre().compare(u.alias, Qt::CaseInsensitive) == 0 &&
                tk[i + 1].k == K::Punto && (tk[i + 2].k == K::Palabra || tk[i + 2].k == K::Ident)) {
                const QString col = tk[i + 2].nombre();
                if (!todas.isEmpty() && !todas.contains(col.toLower())) {
                    error = QStringLiteral("Invalid column name '%1'.").arg(col);
                    nativo = 207;
                    return {};
                }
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
        if (const QString por = NoProbadaPorFila(tb, Divide(tb), tabla, ctx); !por.isEmpty()) {
            error = QStringLiteral("Trigger '%1' refused: the engine runs a trigger's body once for each row written, and "
                                   "this statement is not one shown to write the same rows as once for the whole "
                                   "statement (%2).")
                        .arg(disparador, por);
            nativo = 102;
            return {};
        }
    }
    // Fired again through another table, the server nests the triggers (up to 32 levels); SQLite
    // does not fire a trigger that is already running, and would keep the rows of one level alone.
    if (ctx.disparadores) {
        QHash<QString, QSet<QString>> grafo;
        QSet<QString> primeras, disparan;
        for (const QString& e : std::as_const(eventos)) disparan.insert(tabla.toLower() + u'|' + e);
        const std::vector<Tok> tb = Tokeniza(QStringView(tk[c].t.data(), tk[d - 1].t.data() + tk[d - 1].t.size()));
        for (const auto& [x, y] : Divide(tb)) Escritas(tb, x, y, primeras);
        for (const QString& sql : ctx.disparadores()) {
            // CREATE TRIGGER name AFTER event [OF columns] ON table ... BEGIN body END
            const std::vector<Tok> v = Tokeniza(sql);
            int evento = -1, on = -1, cuerpo = -1;
            for (int i = 0; i < int(v.size()) && cuerpo < 0; ++i) {
                if (evento < 0 && on < 0 && EnLista(v[i], {"INSERT", "UPDATE", "DELETE"})) evento = i;
                if (on < 0 && v[i].es("ON")) on = i;
                if (v[i].es("BEGIN")) cuerpo = i;
            }
            if (evento < 0 || on < evento || cuerpo < 0 || on + 1 >= cuerpo) continue;
            Escritas(v, cuerpo, int(v.size()),
                     grafo[v[UltimoDelNombre(v, on + 1, cuerpo)].nombre().toLower() + u'|' + v[evento].t.toString().toUpper()]);
        }
        if (const QString otra = Vuelve(grafo, primeras, disparan); !otra.isEmpty()) {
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
