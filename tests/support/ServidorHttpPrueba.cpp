/*
 * Accepts connections on localhost and gathers each socket's bytes until one whole request is in,
 * then records it and picks its answer: the one scripted for its path, else the next queued one,
 * else none. The answer goes out at once or after a delay, as a normal response written whole or
 * one byte per tick, or as raw bytes that end in a close, a reset or an endless repeat. Per-socket
 * buffers live until the socket disconnects.
 */
#include "support/ServidorHttpPrueba.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

// Port 0 lets the system choose a free port. Each socket is made a child of the server, so that
// Cerrar can find it with findChildren.
ServidorHttpPrueba::ServidorHttpPrueba() {
    servidor_.listen(QHostAddress::LocalHost, 0);
    puerto_ = servidor_.serverPort();
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Leer(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                buffers_.erase(s);
                s->deleteLater();
            });
        }
    });
}

QString ServidorHttpPrueba::Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }

void ServidorHttpPrueba::Cerrar() {
    servidor_.close();
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) s->abort();
}

void ServidorHttpPrueba::Leer(QTcpSocket* s) {
    QByteArray& b = buffers_[s];
    b += s->readAll();
    // A request is complete only when the blank line and Content-Length more bytes are in. For
    // example, headers ending at 40 with a length of 5 need 49 bytes; until then the bytes wait
    // for the next readyRead.
    const qsizetype fin = b.indexOf("\r\n\r\n");
    if (fin < 0) return;
    const QByteArray cab = b.left(fin);
    qsizetype largo = 0;
    for (const QByteArray& l : cab.split('\n'))
        if (l.toLower().startsWith("content-length:")) largo = l.mid(15).trimmed().toLongLong();
    if (b.size() < fin + 4 + largo) return;
    Pedido p;
    p.linea = cab.left(cab.indexOf("\r\n"));
    const QList<QByteArray> partes = p.linea.split(' ');
    p.metodo = partes.value(0);
    p.ruta = partes.value(1);
    p.cabeceras = cab;
    p.cuerpo = b.mid(fin + 4, largo);
    b.clear();
    pedidos.push_back(p);
    // The query is left out of the match, so "/UPC/779.png?x=1" matches "/UPC/779.png". A scripted
    // answer is reused for every request, while a queued one is used once.
    const QByteArray camino = p.ruta.left(p.ruta.indexOf('?') < 0 ? p.ruta.size() : p.ruta.indexOf('?'));
    Respuesta r;
    if (auto it = porRuta_.find(camino); it != porRuta_.end()) r = it->second;
    else if (!respuestas.empty()) {
        r = respuestas.front();
        respuestas.pop_front();
    } else return;
    if (!r.responde) return;
    if (r.demoraMs <= 0) return Contestar(s, r);
    // The socket may be gone by the time the timer fires; the QPointer then reads null and nothing
    // is sent.
    QPointer<QTcpSocket> guardado(s);
    QTimer::singleShot(r.demoraMs, this, [this, guardado, r] {
        if (guardado && guardado->state() == QAbstractSocket::ConnectedState) Contestar(guardado, r);
    });
}

void ServidorHttpPrueba::Contestar(QTcpSocket* s, const Respuesta& r) {
    if (!r.crudo.isEmpty()) {
        s->write(r.crudo);
        if (r.reiniciar) {
            // Closed with no lingering: the peer gets a reset instead of the end of the stream.
            s->flush();
            // Linger on with a zero time-out makes the close send a reset.
            const linger sinEspera{1, 0};
            setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &sinEspera, sizeof sinEspera);
            s->abort();
            return;
        }
        if (r.repetir.isEmpty()) {
            s->disconnectFromHost();
            return;
        }
        // Without end: topped up while little is waiting to go, so memory stays small here.
        QPointer<QTcpSocket> guardado(s);
        auto* reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [reloj, guardado, bloque = r.repetir] {
            if (!guardado || guardado->state() != QAbstractSocket::ConnectedState) {
                reloj->stop();
                reloj->deleteLater();
                return;
            }
            // Sending waits while 256 KiB or more is still unsent.
            if (guardado->bytesToWrite() < 256 * 1024) guardado->write(bloque);
        });
        reloj->start(r.repetirMs);
        return;
    }
    // A declared length lets the header disagree with the body actually sent.
    const qint64 largo = r.largoDeclarado >= 0 ? r.largoDeclarado : r.cuerpo.size();
    s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.tipo +
             "\r\nContent-Length: " + QByteArray::number(largo) + "\r\nConnection: close\r\n\r\n");
    if (r.goteoMs <= 0) {
        s->write(r.cuerpo);
        s->disconnectFromHost();
        return;
    }
    // One byte per tick, until the body ends or the client goes.
    QPointer<QTcpSocket> guardado(s);
    auto* reloj = new QTimer(this);
    auto enviados = std::make_shared<qsizetype>(0);
    connect(reloj, &QTimer::timeout, this, [reloj, guardado, enviados, cuerpo = r.cuerpo] {
        if (!guardado || guardado->state() != QAbstractSocket::ConnectedState || *enviados >= cuerpo.size()) {
            if (guardado) guardado->disconnectFromHost();
            reloj->deleteLater();
            reloj->stop();
            return;
        }
        guardado->write(cuerpo.mid((*enviados)++, 1));
    });
    reloj->start(r.goteoMs);
}
