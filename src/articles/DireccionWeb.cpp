/*
 * Checks that a text is an absolute http or https address with a host. Also builds a search
 * address from a base and a description, and returns it only when the joined text passes that same
 * check.
 */
#include "articles/DireccionWeb.h"

#include <QUrl>

bool EsDireccionWeb(const QString& direccion) {
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString esquema = url.scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

QString DireccionBusqueda(const QString& base, const QString& descripcion) {
    const QString b = base.trimmed();
    if (!EsDireccionWeb(b)) return QString();
    const QString valor = QString::fromLatin1(QUrl::toPercentEncoding(descripcion.trimmed())).replace(
        QLatin1String("%20"), QLatin1String("+"));
    const QString direccion = b + QStringLiteral("/search?q=") + valor;
    // The joined text is checked again, so a text that QUrl rejects in strict mode after joining
    // gives empty and never a doubtful address.
    return EsDireccionWeb(direccion) ? direccion : QString();
}
