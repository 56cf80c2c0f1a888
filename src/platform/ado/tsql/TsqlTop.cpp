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
    for (int k = t0; k < j; ++k) quita(k);
    const int d = v_[s].prof;
    int fin = s + 1;
    while (fin < n && v_[fin].prof >= d) ++fin;
    if (porciento) {
        bool numero = false;
        const double p = cuenta.toDouble(&numero);
        if (numero && (p < 0 || p > 100)) rechaza(1031, QStringLiteral("Percent values must be between 0 and 100."));
        // TOP 100 PERCENT (what views use) limits nothing.
        if (!numero || p < 100) porcientos_.push_back({s, fin, cuenta});
        return;
    }
    despues_[fin - 1] += " LIMIT " + cuenta;
}

}  // namespace ado::tsql
