#pragma once
// Synchronous HTTP: the call waits on a local event loop, under time-outs the caller gives.
// While it waits, user input is dropped (RetenerEntrada), so that no second command starts
// inside the one that made the call; other events (timers, sockets, painting) keep running.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace Http {

// Milliseconds: name resolution and connecting, sending, and receiving. The receive time-out
// bounds the whole answer, however slowly it trickles in; the whole call is bounded by the sum.
struct Tiempos {
    int Resolver = 5000;
    int Conectar = 5000;
    int Enviar = 10000;
    int Recibir = 30000;
};

// The largest body a call takes: a JSON answer, a picture. A longer one fails the call.
constexpr qint64 kMaximoTexto = 4 * 1024 * 1024;
constexpr qint64 kMaximoImagen = 16 * 1024 * 1024;

struct Respuesta {
    int Status = 0;            // the HTTP status; 0 when the exchange failed (also a cut or an
                               // oversized answer: only a whole body comes back)
    QByteArray Cuerpo;
    bool Vencido = false;      // a time-out ended the exchange
    bool SinConexion = false;  // no connection was made: refused, unknown host, unreachable network
    bool NombreDesconocido = false;  // of those, the host's name could not be resolved
    bool Excedido = false;     // the answer was longer than the call takes
    QString Error;             // why the exchange failed ("" when an answer came)
};

using Cabeceras = QList<std::pair<QByteArray, QByteArray>>;

// A POST of `cuerpo` with its content type and further headers. Redirects are followed only
// within the same origin; nothing comes from a cache. A header that frames the request
// (Content-Length, Transfer-Encoding, Host), a name that is not a token and a control character
// but the tab in a value or in the content type fail the call before anything is sent.
Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& tiempos, qint64 maximo = kMaximoTexto);

// A GET with no headers of the caller's; the body as bytes. Same redirects and cache rule.
Respuesta Get(const QUrl& url, const Tiempos& tiempos = {}, qint64 maximo = kMaximoTexto);

// A GET whose body becomes the file `archivo` only when the status is 200: it is written under a
// temporary name in the same folder and renamed, so the file is either whole or left as it was.
// True when the file was written; `respuesta` (optional) receives the exchange, and its Error a
// failed write.
bool Descargar(const QUrl& url, const QString& archivo, const Tiempos& tiempos = {}, Respuesta* respuesta = nullptr,
               qint64 maximo = kMaximoImagen);

// Whether a URL's host is an address of this machine's loopback (127.0.0.0/8, ::1).
bool DireccionLoopback(const QString& host);

}  // namespace Http
