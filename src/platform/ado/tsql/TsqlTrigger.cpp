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
