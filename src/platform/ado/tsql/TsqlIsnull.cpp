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
