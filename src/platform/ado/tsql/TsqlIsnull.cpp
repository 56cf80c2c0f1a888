// ISNULL(col, value) has the type of col, as the server types it: for a text column of a
// declared width the value is converted to it.
#include "platform/ado/tsql/TsqlIsnull.h"
#include <QRegularExpression>

namespace ado::tsql {

void IsnullConSuTipo::isnullConSuTipo(int f) {
    const int abre = f + 1;
    const auto [a, b] = argumento(abre, 0);
    const auto [a2, b2] = argumento(abre, 1);
    if (a >= b || a2 >= b2 || b2 != cierreDe(abre)) return;
    // A text given for a number (a column, CAST or CONVERT of a whole-number, money, float or
    // bit type) is converted to it: '' is 0.
    QString tipo;
    if (b - a > 3 && v_[a + 1].k == K::Abre && cierreDe(a + 1) == b - 1) {
        if (v_[a].es("CONVERT")) {
            const auto [x, y] = argumento(a + 1, 0);
            tipo = textoTipo(x, y);
        } else if (v_[a].es("CAST")) {
            for (int j = b - 2; j > a + 1 && tipo.isEmpty(); --j)
                if (v_[j].es("AS") && v_[j].prof == v_[a + 1].prof + 1) tipo = textoTipo(j + 1, b - 1);
        }
    } else {
        tipo = origen(a, b);
    }
    const int t = tipo.isEmpty() ? 0 : TipoDeclarado(tipo).tipo;
    if (b2 - a2 == 1 && v_[a2].k == K::Cadena &&
        (t == 2 || t == 3 || t == 17 || t == 20 || t == 4 || t == 5 || t == 6 || t == 11)) {
        QString nombre = tipo.toLower().simplified();
        antes_[a2].prepend("tsql_convert('" + nombre.replace(u'\'', QLatin1String("''")) + "', ");
        despues_[a2] += ')';
        return;
    }
    for (int k = a; k < b; ++k) {
        const bool nombre = (k - a) % 2 == 0 ? (v_[k].k == K::Palabra || v_[k].k == K::Ident) && !EsPalabraClave(v_[k])
                                             : v_[k].k == K::Punto;
        if (!nombre) return;
    }
    if ((b - a) % 2 == 0) return;
    const QString decl = declaradoDe(a, b - 1).toLower().simplified();
    static const QRegularExpression conAncho(QStringLiteral("^n?(var)?char\\s*\\(\\s*(\\d+|max)\\s*\\)$"));
    if (!conAncho.match(decl).hasMatch()) return;
    despues_[b] += " tsql_convert('" + decl + "', ";
    antes_[b2] = ")" + antes_[b2];
}

}  // namespace ado::tsql
