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
Respuesta Intercambio(const std::function<QNetworkReply*(QNetworkAccessManager&)>& enviar, const Tiempos& t,
                      qint64 maximo) {
    RetenerEntrada retener;
    QNetworkReply* reply = enviar(Red());
    QEventLoop bucle;
    QTimer reloj, plazo;
    reloj.setSingleShot(true);
    plazo.setSingleShot(true);
    bool vencido = false, excedido = false;
    const auto vencer = [&] {
        vencido = true;
        reply->abort();
    };
    QObject::connect(&reloj, &QTimer::timeout, &bucle, vencer);
    QObject::connect(&plazo, &QTimer::timeout, &bucle, vencer);
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &bucle, [&] { reloj.start(t.Conectar + t.Enviar); });
    // Sent: the answer has the receive time-out, not restarted by each piece that arrives.
    QObject::connect(reply, &QNetworkReply::requestSent, &bucle, [&] { reloj.start(t.Recibir); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &bucle, [&](qint64 recibido, qint64 total) {
        if (recibido > maximo || total > maximo) {
            excedido = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    reloj.start(t.Resolver + t.Conectar);
    // Redirects start over: the whole call still ends by the sum of the time-outs.
    plazo.start(t.Resolver + t.Conectar + t.Enviar + t.Recibir);
    if (!reply->isFinished()) bucle.exec();
    reloj.stop();
    plazo.stop();
    Respuesta r;
    const QVariant st = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (vencido) {
        r.Vencido = true;
        r.Error = reply->errorString();
    } else if (excedido) {
        r.Excedido = true;
        r.Error = QStringLiteral("La respuesta excede el tamaño admitido (%1 bytes)").arg(maximo);
    } else if (!st.isValid()) {
        r.SinConexion = FallaDeConexion(error);
        r.NombreDesconocido = error == QNetworkReply::HostNotFoundError;
        r.Error = reply->errorString();
    } else if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        // A transfer that broke off after the status (a connection closed early): no answer.
        r.Error = reply->errorString();
    } else {
        QByteArray cuerpo = reply->readAll();
        // A compressed answer declares its compressed length; the body comes decompressed.
        const QVariant largo = reply->rawHeader("Content-Encoding").isEmpty()
                                   ? reply->header(QNetworkRequest::ContentLengthHeader)
                                   : QVariant();
        if (largo.isValid() && largo.toLongLong() != cuerpo.size()) {
            r.Error = QStringLiteral("Respuesta incompleta: %1 de %2 bytes").arg(cuerpo.size()).arg(largo.toLongLong());
        } else {
            r.Status = st.toInt();
            r.Cuerpo = std::move(cuerpo);
        }
    }
    reply->deleteLater();
    return r;
}

}  // namespace

Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& t, qint64 maximo) {
    QNetworkRequest req = Pedido(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(tipoContenido));
    for (const auto& [nombre, valor] : cabeceras) req.setRawHeader(nombre, valor);
    return Intercambio([&](QNetworkAccessManager& red) { return red.post(req, cuerpo); }, t, maximo);
}

Respuesta Get(const QUrl& url, const Tiempos& t, qint64 maximo) {
    const QNetworkRequest req = Pedido(url);
    return Intercambio([&](QNetworkAccessManager& red) { return red.get(req); }, t, maximo);
}

bool Descargar(const QUrl& url, const QString& archivo, const Tiempos& t, Respuesta* respuesta, qint64 maximo) {
    Respuesta r = Get(url, t, maximo);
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
