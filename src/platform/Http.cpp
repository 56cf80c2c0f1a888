/*
 * Sends one POST and blocks on a local event loop until the reply finishes or a single-shot timer
 * aborts it. The timer is rearmed at each stage: resolving plus connecting at the start,
 * connecting plus sending once the socket starts connecting, then the receive time after the
 * request is sent and again on every chunk.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace Http {

Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& t) {
    static QNetworkAccessManager* red = nullptr;
    if (!red) red = new QNetworkAccessManager();
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(tipoContenido));
    for (const auto& [nombre, valor] : cabeceras) req.setRawHeader(nombre, valor);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = red->post(req, cuerpo);
    QEventLoop bucle;
    QTimer reloj;
    reloj.setSingleShot(true);
    bool vencido = false;
    // The flag is set before abort(), because the abort finishes the reply with an error that
    // would otherwise read as an ordinary failure.
    QObject::connect(&reloj, &QTimer::timeout, &bucle, [&] {
        vencido = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &bucle, [&] { reloj.start(t.Conectar + t.Enviar); });
    QObject::connect(reply, &QNetworkReply::requestSent, &bucle, [&] { reloj.start(t.Recibir); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &bucle, [&] { reloj.start(t.Recibir); });
    QObject::connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    reloj.start(t.Resolver + t.Conectar);
    // A reply already finished has emitted finished() before anything could quit the loop, so
    // exec() would never return.
    if (!reply->isFinished()) bucle.exec();
    reloj.stop();
    Respuesta r;
    const QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (vencido) {
        r.Vencido = true;
        r.Error = reply->errorString();
    } else if (!st.isValid()) {
        r.Error = reply->errorString();
    } else {
        r.Status = st.toInt();
        r.Cuerpo = reply->readAll();
    }
    reply->deleteLater();
    return r;
}

}  // namespace Http
