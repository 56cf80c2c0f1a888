// CREATE TRIGGER as one SQLite row trigger per event, the pseudo-tables inserted and deleted
// read from the row (NEW / OLD).
#include "platform/ado/tsql/TsqlTrigger.h"
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlReescritura.h"

namespace ado::tsql {

// CREATE TRIGGER name ON table {AFTER | FOR} event[, event ...] AS [BEGIN] statements [END]
// becomes one SQLite row trigger per event (named name_event when there are several). The
// pseudo-tables inserted and deleted become the row (NEW / OLD), or no rows where the event has
// none; their columns must be written alias.column, so that the row lists what the body reads.
// None with `error` set when the trigger is outside this subset.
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
        int k = i + 1;
        if (k < d && tk[k].es("AS")) ++k;
        const bool conAlias = k < d && (tk[k].k == K::Ident || (tk[k].k == K::Palabra && !EsPalabraClave(tk[k])));
        usos.push_back({i, t.es("INSERTED"), conAlias ? tk[k].nombre() : t.t.toString(), conAlias});
    }
    for (const Uso& u : usos) {
        QStringList& cols = columnas[u.alias.toLower()];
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
            if (tc[x].es("SET") && x + 1 < y && EsOpcionSesion(tc[x + 1])) continue;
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
        // The body counted while it runs: an error inside it ends the batch (see correSql).
        sentencias.prepend(QStringLiteral("SELECT tsql_disparador(1)"));
        sentencias << QStringLiteral("SELECT tsql_disparador(-1)");
        partes << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4; END")
                      .arg(Cita(nombreSqlite), evento, Cita(tabla), sentencias.join(QStringLiteral("; ")));
    }
    return partes;
}

}  // namespace ado::tsql
