#pragma once
// A small HTTP server on 127.0.0.1 for tests, on a free port, answering in the test's own thread
// (the client's wait lets it run). Each request is recorded; its answer is the one scripted for
// its path, else the next one queued; with neither it never answers (the client's time-out ends
// the call). Every answer closes its connection, but an endless one, which lasts until the
// client goes, and a reset one.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <deque>
#include <map>
#include <vector>

class QTcpSocket;

class ServidorHttpPrueba : public QObject {
public:
    struct Pedido {
        QByteArray linea;      // "GET /x?y HTTP/1.1"
        QByteArray metodo;     // "GET"
        QByteArray ruta;       // "/x?y", as sent
        QByteArray cabeceras;  // the request line and headers, without the blank line
        QByteArray cuerpo;
    };
    struct Respuesta {
        int status = 200;
        QByteArray cuerpo;                    // any bytes
        QByteArray tipo = "text/plain";       // Content-Type
        int demoraMs = 0;                     // waits this long before answering
        bool responde = true;                 // false: never answers
        int goteoMs = 0;                      // > 0: the body one byte at a time, this far apart
        qint64 largoDeclarado = -1;           // >= 0: the Content-Length sent, whatever the body
        // Not empty: these bytes are the whole answer, status line and headers included, as they
        // are (a broken framing); `repetir` then follows again and again, every `repetirMs`
        // (0: as fast as the client takes it), until the client goes.
        QByteArray crudo = {};
        QByteArray repetir = {};
        int repetirMs = 0;
        bool reiniciar = false;  // `crudo` then ends by a reset, not by a close
    };

    ServidorHttpPrueba();
    // "http://127.0.0.1:<port>", without a final "/".
    QString Base() const;
    QUrl Url(const QString& ruta) const { return QUrl(Base() + ruta); }
    quint16 Puerto() const { return puerto_; }

    // Answers every request whose path (the query left out) is `ruta`, e.g. "/UPC/779.png".
    void Responder(const QByteArray& ruta, const Respuesta& r) { porRuta_[ruta] = r; }
    // Answers queued for requests of no scripted path, one each, in order.
    std::deque<Respuesta> respuestas;
    std::vector<Pedido> pedidos;

    // Stops listening and drops open connections: the port refuses from then on (the port number
    // stays, so a client told the address before sees a closed port).
    void Cerrar();

private:
    void Leer(QTcpSocket* s);
    void Contestar(QTcpSocket* s, const Respuesta& r);
    QTcpServer servidor_;
    quint16 puerto_ = 0;
    std::map<QByteArray, Respuesta> porRuta_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};
