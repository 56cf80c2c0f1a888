#pragma once
// Synchronous HTTP: the call waits on a local event loop, under time-outs the caller gives.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace Http {

// Milliseconds: name resolution and connecting, sending, and receiving (restarted whenever
// data arrive).
struct Tiempos {
    int Resolver = 5000;
    int Conectar = 5000;
    int Enviar = 10000;
    int Recibir = 30000;
};

struct Respuesta {
    int Status = 0;        // the HTTP status; 0 when the exchange failed
    QByteArray Cuerpo;
    bool Vencido = false;  // a time-out ended the exchange
    QString Error;         // why the exchange failed ("" when an answer came)
};

using Cabeceras = QList<std::pair<QByteArray, QByteArray>>;

// A POST of `cuerpo` with its content type and further headers. Redirects are followed only
// within the same origin; nothing comes from a cache.
Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& tiempos);

}  // namespace Http
