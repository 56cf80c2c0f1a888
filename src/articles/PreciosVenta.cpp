/*
 * Reads the sale price list and a price class from their settings, both trimmed first.
 */
#include "articles/PreciosVenta.h"

#include "support/Q2Util.h"

QString ListaPrecioVenta(const QString& valor) { return gUtil().FormatoCodigo(valor.trimmed(), 4); }

std::optional<QString> ClasePrecio(const QString& valor) {
    const QString c = valor.trimmed();
    if (c.isEmpty()) return QStringLiteral("1");
    // At most nine digits keeps toUInt in range, since 999999999 fits in 32 bits.
    if (c.size() > 9) return std::nullopt;
    for (QChar ch : c)
        if (ch < u'0' || ch > u'9') return std::nullopt;
    return QString::number(c.toUInt());
}
