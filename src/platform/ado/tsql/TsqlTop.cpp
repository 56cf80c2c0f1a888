// TOP n [PERCENT] leaves the SELECT; LIMIT n goes at its end (TOP 100 PERCENT limits nothing;
// TOP p PERCENT, the server's CEILING(rows * p / 100), is written by the statement's rewrite).
#include "platform/ado/tsql/TsqlTop.h"

namespace ado::tsql {

void TopComoLimit::top(int s) {
    const int n = int(v_.size());
    int j = s + 1;
    if (j < n && (v_[j].es("DISTINCT") || v_[j].es("ALL"))) ++j;
    if (j >= n || !v_[j].es("TOP")) return;
    const int t0 = j;
    QString cuenta;
    ++j;
    if (j < n && v_[j].k == K::Abre) {
        const int c = cierreDe(j);
        // Its tokens apart, as T-SQL read them.
        for (int k = j + 1; k < c; ++k) {
            if (k > j + 1) cuenta += u' ';
            cuenta += v_[k].t;
        }
        j = c + 1;
    } else if (j < n) {
        cuenta = v_[j].t.toString();
        ++j;
    }
    bool porciento = false;
    if (j < n && v_[j].es("PERCENT")) { porciento = true; ++j; }
    bool empates = false;
    if (j + 1 < n && v_[j].es("WITH") && v_[j + 1].es("TIES")) { empates = true; j += 2; }
    for (int k = t0; k < j; ++k) quita(k);
    const int d = v_[s].prof;
    int fin = s + 1;
    while (fin < n && v_[fin].prof >= d) ++fin;
    // In a UNION, EXCEPT or INTERSECT the TOP limits its own member, a derived table; an ORDER BY
    // after the last member orders the whole statement.
    const auto compuesto = [&](int k) { return v_[k].prof == d && EnLista(v_[k], {"UNION", "EXCEPT", "INTERSECT"}); };
    bool miembro = s > 0 && (compuesto(s - 1) || (s > 1 && v_[s - 1].es("ALL") && compuesto(s - 2)));
    int finMiembro = fin;
    for (int k = s + 1; k < fin; ++k)
        if (compuesto(k)) {
            miembro = true;
            finMiembro = k;
            break;
        }
    if (miembro && finMiembro == fin)
        for (int k = s + 1; k < fin; ++k)
            if (v_[k].prof == d && v_[k].es("ORDER")) {
                finMiembro = k;
                break;
            }
    if (miembro) {
        antes_[s].prepend(QStringLiteral("SELECT * FROM ("));
        fin = finMiembro;
    }
    bool orden = false;
    for (int k = s + 1; k < fin && !orden; ++k) orden = v_[k].prof == d && v_[k].es("ORDER");
    if (empates && !orden)
        rechaza(1062, QStringLiteral("The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY clause."));
    const QString cierra = miembro ? QStringLiteral(")") : QString();
    if (porciento) {
        bool numero = false;
        const double p = cuenta.toDouble(&numero);
        if (numero && (p < 0 || p > 100)) rechaza(1031, QStringLiteral("Percent values must be between 0 and 100."));
        // TOP 100 PERCENT (what views use) limits nothing.
        if (!numero || p < 100) porcientos_.push_back({s, fin, cuenta, true, empates && orden, miembro});
        else despues_[fin - 1] += cierra;
        return;
    }
    if (empates && orden) {
        porcientos_.push_back({s, fin, cuenta, false, true, miembro});
        return;
    }
    despues_[fin - 1] += " LIMIT " + cuenta + cierra;
}

}  // namespace ado::tsql
