/*
 * Fetches what the master-article web service knows of a code and reads its JSON answer into an
 * ArticuloMaestro. PedirArticuloMaestro turns every failed exchange into an ado::AdoError carrying
 * one of the header's numbers, so callers see web failures as database-layer errors.
 * LeerArticuloMaestro then reads the body that the first function returned.
 */
#include "articles/ArticuloMaestro.h"

#include "articles/JSON.h"
#include "platform/ado/Ado.h"

#include <QUrl>

QString PedirArticuloMaestro(const QString& prefijo, const QString& codigo, const Http::Tiempos& tiempos) {
    // Trimmed, then percent-encoded whole, so a slash stays inside one path segment: "A/B " is
    // sent as "A%2FB".
    const QUrl url(prefijo + QString::fromLatin1(QUrl::toPercentEncoding(codigo.trimmed())));
    const Http::Respuesta r = Http::Get(url, tiempos);
    // Status 0 means no HTTP answer arrived. The flags are tested in order (time-out, unknown
    // name, no connection), and none of them leaves kErrorRespuestaWeb.
    if (r.Status == 0) {
        long numero = kErrorRespuestaWeb;
        if (r.Vencido) numero = kErrorTiempoWeb;
        else if (r.NombreDesconocido) numero = kErrorNombreWeb;
        else if (r.SinConexion) numero = kErrorSinConexionWeb;
        throw ado::AdoError(ado::Error{numero, 0, {}, r.Error, QStringLiteral("Http")});
    }
    // Another status is no answer of the service (a redirect, an error page): a failed request,
    // never "no data".
    if (r.Status != 200)
        throw ado::AdoError(ado::Error{kErrorRespuestaWeb, 0, {},
                                       QStringLiteral("HTTP Status = ") + QString::number(r.Status),
                                       QStringLiteral("Http")});
    return QString::fromUtf8(r.Cuerpo);
}

std::optional<ArticuloMaestro> LeerArticuloMaestro(const QString& texto) {
    QString limpio = texto;
    // Brackets are removed anywhere in the text, including inside values. An answer of "[]" leaves
    // nothing and gives no value.
    limpio.remove(u'[').remove(u']');
    if (limpio.trimmed().isEmpty()) return std::nullopt;
    const JsonValor json = JsonParse(limpio);
    ArticuloMaestro a;
    const JsonValor descripcion = json[QStringLiteral("descripcion")];
    // Returns before any other member is read, so a blank description never fails on the others.
    if (descripcion.EsNulo() || descripcion.ComoTexto().trimmed().isEmpty()) return a;
    a.descripcion = descripcion.ComoTexto();
    a.descRubro = json[QStringLiteral("descRubro")].ComoTexto();
    a.descMarca = json[QStringLiteral("descMarca")].ComoTexto();
    a.descFamilia = json[QStringLiteral("descFamilia")].ComoTexto();
    a.descUnidad = json[QStringLiteral("descUnidad")].ComoTexto();
    return a;
}
