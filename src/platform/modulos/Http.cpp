#include "platform/Http.h"

#include "platform/Reloj.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <functional>

namespace Http {
namespace {

QNetworkAccessManager& Red() {
    static QNetworkAccessManager* red = new QNetworkAccessManager();
    return *red;
}

QNetworkRequest Pedido(const QUrl& url) {
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return req;
}

bool FallaDeConexion(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Starts the request and waits for its end, dropping user input meanwhile: the database commands
// wait the same way, and a key deferred until the call returns would still run a command on a
// screen the call may have changed.
Respuesta Intercambio(const std::function<QNetworkReply*(QNetworkAccessManager&)>& enviar, const Tiempos& t) {
    RetenerEntrada retener;
    QNetworkReply* reply = enviar(Red());
    QEventLoop bucle;
    QTimer reloj;
    reloj.setSingleShot(true);
    bool vencido = false;
    QObject::connect(&reloj, &QTimer::timeout, &bucle, [&] {
        vencido = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &bucle, [&] { reloj.start(t.Conectar + t.Enviar); });
    QObject::connect(reply, &QNetworkReply::requestSent, &bucle, [&] { reloj.start(t.Recibir); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &bucle, [&] { reloj.start(t.Recibir); });
    QObject::connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    reloj.start(t.Resolver + t.Conectar);
    if (!reply->isFinished()) bucle.exec();
    reloj.stop();
    Respuesta r;
    const QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (vencido) {
        r.Vencido = true;
        r.Error = reply->errorString();
    } else if (!st.isValid()) {
        r.SinConexion = FallaDeConexion(reply->error());
        r.NombreDesconocido = reply->error() == QNetworkReply::HostNotFoundError;
        r.Error = reply->errorString();
    } else {
        r.Status = st.toInt();
        r.Cuerpo = reply->readAll();
    }
    reply->deleteLater();
    return r;
}

}  // namespace

Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& t) {
    QNetworkRequest req = Pedido(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(tipoContenido));
    for (const auto& [nombre, valor] : cabeceras) req.setRawHeader(nombre, valor);
    return Intercambio([&](QNetworkAccessManager& red) { return red.post(req, cuerpo); }, t);
}

Respuesta Get(const QUrl& url, const Tiempos& t) {
    const QNetworkRequest req = Pedido(url);
    return Intercambio([&](QNetworkAccessManager& red) { return red.get(req); }, t);
}

bool Descargar(const QUrl& url, const QString& archivo, const Tiempos& t, Respuesta* respuesta) {
    Respuesta r = Get(url, t);
    bool escrito = false;
    if (r.Status == 200) {
        QSaveFile f(archivo);
        f.setDirectWriteFallback(false);
        if (f.open(QIODevice::WriteOnly) && f.write(r.Cuerpo) == r.Cuerpo.size() && f.commit()) escrito = true;
        else {
            r.Error = f.errorString();
            f.cancelWriting();
        }
    }
    if (respuesta) *respuesta = std::move(r);
    return escrito;
}

}  // namespace Http
