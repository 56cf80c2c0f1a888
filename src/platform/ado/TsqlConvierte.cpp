// CONVERT(type, x[, style]) and CAST(x AS type) become tsql_convert('type', x, style, 'source type').
#include "platform/ado/TsqlConvierte.h"

namespace ado::tsql {

QString ConvertYCast::tipoFuente(int a, int b) const {
    if (QString o = origen(a, b); !o.isEmpty()) return o;
    const QString t = tipoItem(a, b);
    const int tipo = t.isEmpty() ? 0 : TipoDeclarado(t).tipo;
    return tipo == 6 || tipo == 131 ? t : QString();
}

void ConvertYCast::convierte(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    auto [ta, tb] = argumento(abre, 0);
    auto [xa, xb] = argumento(abre, 1);
    auto [ea, eb] = argumento(abre, 2);
    if (ta >= tb) return;
    pone(f, "tsql_convert");
    pone(ta, "'" + textoTipo(ta, tb) + "'");
    for (int k = ta + 1; k < tb; ++k) quita(k);
    const QString o = tipoFuente(xa, xb);
    if (!o.isEmpty()) antes_[c] += (ea < eb ? ", '" : ", NULL, '") + o + "'";
}

void ConvertYCast::cast(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    int as = -1;
    for (int j = c - 1; j > abre; --j)
        if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) { as = j; break; }
    if (as < 0) return;
    pone(f, "tsql_convert");
    despues_[abre] += "'" + textoTipo(as + 1, c) + "', ";
    for (int k = as; k < c; ++k) quita(k);
    const QString o = tipoFuente(abre + 1, as);
    if (!o.isEmpty()) antes_[c] += ", NULL, '" + o + "'";
}

}  // namespace ado::tsql
