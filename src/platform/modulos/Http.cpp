#include "platform/Http.h"

#include "platform/Reloj.h"

#include <QEventLoop>
#include <QPointer>
#include <QSaveFile>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <zlib.h>

// HTTP/1.1 on a connection of its own for each request, read here rather than by a shared client:
// every byte of the framing is checked (a chunk size that is no number, a body cut short, a
// compressed body that does not decode fail the call), the cap counts the decoded body as it
// arrives, and a server that never ends its answer holds nothing that a later request needs.
namespace Http {
namespace {

constexpr qsizetype kMaximoCabecera = 64 * 1024;  // the status line and the headers
constexpr qsizetype kMaximoLineaTrozo = 1024;     // a chunk's size line, extensions included
constexpr int kMaximoRedirecciones = 20;

// Undoes gzip or deflate as the body arrives, appending to the body up to the cap.
class Descompresor {
public:
    ~Descompresor() {
        if (iniciado_) inflateEnd(&z_);
    }
    bool Iniciar(bool gzip) {
        gzip_ = gzip;
        return Reiniciar(gzip ? 15 + 16 : 15 + 32);
    }
    bool Terminado() const { return fin_; }
    bool Empezado() const { return z_.total_in > 0 || crudo_; }
    // False on a stream that does not decode; `excedido` once the body passed the cap.
    bool Agregar(const char* datos, qsizetype n, QByteArray& cuerpo, qint64 maximo, bool& excedido) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos));
        z_.avail_in = uInt(n);
        while (z_.avail_in > 0 && !fin_) {
            char bloque[16384];
            z_.next_out = reinterpret_cast<Bytef*>(bloque);
            z_.avail_out = sizeof bloque;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_DATA_ERROR && !gzip_ && !crudo_ && z_.total_out == 0 && z_.total_in <= 2) {
                // "deflate" sent without its zlib wrapper: read the same bytes as a bare stream.
                crudo_ = true;
                inflateEnd(&z_);
                iniciado_ = false;
                if (!Reiniciar(-15)) return false;
                z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos));
                z_.avail_in = uInt(n);
                continue;
            }
            if (rc == Z_STREAM_END) fin_ = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            const qsizetype salida = qsizetype(sizeof bloque - z_.avail_out);
            if (cuerpo.size() + salida > maximo) {
                excedido = true;
                return true;
            }
            cuerpo.append(bloque, salida);
            if (rc == Z_BUF_ERROR) break;
        }
        return true;
    }

private:
    bool Reiniciar(int bits) {
        z_ = {};
        iniciado_ = inflateInit2(&z_, bits) == Z_OK;
        return iniciado_;
    }
    z_stream z_{};
    bool iniciado_ = false, gzip_ = false, crudo_ = false, fin_ = false;
};

bool EsHex(const QByteArray& t) {
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return !t.isEmpty();
}

// One request and its answer, read as the bytes arrive.
struct Salto {
    enum class Fase { Cabecera, Cuerpo, LargoTrozo, DatosTrozo, FinTrozo, Remolque };
    qint64 maximo = 0;
    bool terminado = false, completo = false, excedido = false;
    QString error;
    int status = 0;
    QByteArray cuerpo, ubicacion;
    Fase fase = Fase::Cabecera;
    QByteArray entrada;    // bytes received and not read yet
    qint64 restante = -1;  // of the body or the chunk; -1: the body ends with the connection
    std::unique_ptr<Descompresor> descompresor;

    void Fallar(const QString& e) {
        if (terminado) return;
        terminado = true;
        error = e;
    }
    void Completar() {
        // An empty body is whole whatever its encoding; a compressed one must reach its end.
        if (descompresor && descompresor->Empezado() && !descompresor->Terminado()) return Fallar(QStringLiteral("Respuesta comprimida incompleta"));
        terminado = completo = true;
    }
    void Entregar(const char* datos, qsizetype n) {
        if (descompresor) {
            if (!descompresor->Agregar(datos, n, cuerpo, maximo, excedido))
                return Fallar(QStringLiteral("La respuesta comprimida no se puede descomprimir"));
        } else if (cuerpo.size() + n > maximo) {
            excedido = true;
        } else {
            cuerpo.append(datos, n);
        }
        if (excedido) Fallar(QStringLiteral("La respuesta excede el tamaño admitido (%1 bytes)").arg(maximo));
    }

    // The status line and the headers, without the blank line.
    void LeerCabecera(const QByteArray& cabecera) {
        QList<QByteArray> lineas = cabecera.split('\n');
        for (QByteArray& l : lineas)
            if (l.endsWith('\r')) l.chop(1);
        const QList<QByteArray> partes = lineas.value(0).split(' ');
        bool ok = false;
        const int st = partes.value(1).toInt(&ok);
        if (!partes.value(0).startsWith("HTTP/1.") || partes.value(1).size() != 3 || !ok || st < 100)
            return Fallar(QStringLiteral("Respuesta HTTP mal formada"));
        if (st < 200) return;  // an interim answer: the real one follows
        status = st;
        qint64 largo = -1;
        QByteArray transferencia, codificacion;
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dp = lineas[i].indexOf(':');
            if (dp <= 0) continue;
            const QByteArray nombre = lineas[i].left(dp).trimmed().toLower();
            const QByteArray valor = lineas[i].mid(dp + 1).trimmed();
            if (nombre == "content-length") {
                bool bien = false;
                const qint64 n = valor.toLongLong(&bien);
                if (!bien || n < 0 || (largo >= 0 && largo != n)) return Fallar(QStringLiteral("Largo de respuesta no valido"));
                largo = n;
            } else if (nombre == "transfer-encoding") {
                transferencia = valor.toLower();
            } else if (nombre == "content-encoding") {
                codificacion = valor.toLower();
            } else if (nombre == "location") {
                ubicacion = valor;
            }
        }
        if (codificacion == "gzip" || codificacion == "x-gzip" || codificacion == "deflate") {
            descompresor = std::make_unique<Descompresor>();
            if (!descompresor->Iniciar(codificacion != "deflate")) return Fallar(QStringLiteral("Sin memoria"));
        } else if (!codificacion.isEmpty() && codificacion != "identity") {
            return Fallar(QStringLiteral("Codificacion de respuesta no admitida: ") + QString::fromLatin1(codificacion));
        }
        if (status == 204 || status == 304) return Completar();
        if (!transferencia.isEmpty() && transferencia != "identity") {
            if (transferencia != "chunked") return Fallar(QStringLiteral("Transferencia no admitida"));
            fase = Fase::LargoTrozo;
            return;
        }
        if (largo >= 0 && !descompresor && largo > maximo) {
            excedido = true;
            return Fallar(QStringLiteral("La respuesta excede el tamaño admitido (%1 bytes)").arg(maximo));
        }
        restante = largo;
        fase = Fase::Cuerpo;
        if (largo == 0) Completar();
    }

    // Reads what has arrived, as far as it goes.
    void Leer() {
        while (!terminado) {
            switch (fase) {
            case Fase::Cabecera: {
                qsizetype fin = entrada.indexOf("\r\n\r\n"), separador = 4;
                const qsizetype finLf = entrada.indexOf("\n\n");
                if (finLf >= 0 && (fin < 0 || finLf < fin)) fin = finLf, separador = 2;
                if (fin < 0 ? entrada.size() > kMaximoCabecera : fin > kMaximoCabecera)
                    return Fallar(QStringLiteral("La cabecera de la respuesta es demasiado larga"));
                if (fin < 0) return;
                const QByteArray cabecera = entrada.left(fin);
                entrada.remove(0, fin + separador);
                LeerCabecera(cabecera);
                break;
            }
            case Fase::Cuerpo:
            case Fase::DatosTrozo: {
                const qsizetype n = restante < 0 ? entrada.size() : qsizetype(qMin<qint64>(restante, entrada.size()));
                if (n == 0) return;
                Entregar(entrada.constData(), n);
                entrada.remove(0, n);
                if (restante < 0) break;
                restante -= n;
                if (restante == 0) {
                    if (fase == Fase::Cuerpo) Completar();
                    else fase = Fase::FinTrozo;
                }
                break;
            }
            case Fase::LargoTrozo: {
                const qsizetype nl = entrada.indexOf('\n');
                if ((nl < 0 ? entrada.size() : nl) > kMaximoLineaTrozo)
                    return Fallar(QStringLiteral("Trozo mal formado en la respuesta"));
                if (nl < 0) return;
                QByteArray linea = entrada.left(nl);
                entrada.remove(0, nl + 1);
                if (linea.endsWith('\r')) linea.chop(1);
                if (const qsizetype pc = linea.indexOf(';'); pc >= 0) linea.truncate(pc);
                linea = linea.trimmed();
                if (!EsHex(linea) || linea.size() > 15) return Fallar(QStringLiteral("Trozo mal formado en la respuesta"));
                restante = linea.toLongLong(nullptr, 16);
                fase = restante == 0 ? Fase::Remolque : Fase::DatosTrozo;
                break;
            }
            case Fase::FinTrozo:
                if (entrada.startsWith("\r\n")) entrada.remove(0, 2);
                else if (entrada.startsWith('\n')) entrada.remove(0, 1);
                else if (entrada.isEmpty() || entrada == "\r") return;
                else return Fallar(QStringLiteral("Trozo mal formado en la respuesta"));
                fase = Fase::LargoTrozo;
                break;
            case Fase::Remolque: {
                const qsizetype nl = entrada.indexOf('\n');
                if ((nl < 0 ? entrada.size() : nl) > kMaximoCabecera)
                    return Fallar(QStringLiteral("La cabecera de la respuesta es demasiado larga"));
                if (nl < 0) return;
                const bool vacia = entrada.left(nl).trimmed().isEmpty();
                entrada.remove(0, nl + 1);
                if (vacia) Completar();
                break;
            }
            }
        }
    }

    // The server closed the connection: the end of a body framed by it, else a cut answer.
    void Cerrada() {
        Leer();
        if (terminado) return;
        if (fase == Fase::Cuerpo && restante < 0) return Completar();
        Fallar(status ? QStringLiteral("La conexion se cerro antes del fin de la respuesta")
                      : QStringLiteral("La conexion se cerro sin respuesta"));
    }
};

bool FallaDeConexion(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

QByteArray Anfitrion(const QUrl& url) {
    QByteArray h = QUrl::toAce(url.host());
    if (h.contains(':')) h = '[' + h + ']';
    const int defecto = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    if (url.port() != -1 && url.port() != defecto) h += ':' + QByteArray::number(url.port());
    return h;
}

QByteArray Recurso(const QUrl& url) {
    QUrl copia = url;
    if (copia.path().isEmpty()) copia.setPath(QStringLiteral("/"));
    return copia.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

bool MismoOrigen(const QUrl& a, const QUrl& b) {
    const int pa = a.port(a.scheme().toLower() == u"https" ? 443 : 80);
    const int pb = b.port(b.scheme().toLower() == u"https" ? 443 : 80);
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && pa == pb;
}

struct Pedido {
    QByteArray metodo;
    QUrl url;
    QByteArray tipoContenido, cuerpo;
    Cabeceras cabeceras;
};

// Starts the request and waits for its end, dropping user input meanwhile: the database commands
// wait the same way, and a key deferred until the call returns would still run a command on a
// screen the call may have changed.
Respuesta Intercambio(Pedido p, const Tiempos& t, qint64 maximo) {
    RetenerEntrada retener;
    Respuesta r;
    QTimer plazo;
    plazo.setSingleShot(true);
    // Redirects start over: the whole call still ends by the sum of the time-outs.
    plazo.start(t.Resolver + t.Conectar + t.Enviar + t.Recibir);
    for (int saltos = 0;; ++saltos) {
        const QString esquema = p.url.scheme().toLower();
        if ((esquema != u"http" && esquema != u"https") || p.url.host().isEmpty()) {
            r.Error = QStringLiteral("Protocol \"%1\" is unknown").arg(p.url.scheme());
            return r;
        }
        const bool seguro = esquema == u"https";
        if (seguro && !QSslSocket::supportsSsl()) {
            r.Error = QStringLiteral("TLS initialization failed");
            return r;
        }
        std::unique_ptr<QTcpSocket> socket(seguro ? new QSslSocket : new QTcpSocket);
        Salto s;
        s.maximo = maximo;
        socket->setReadBufferSize(256 * 1024);  // read as it comes: what waits here stays small
        QEventLoop bucle;
        QTimer reloj;
        reloj.setSingleShot(true);
        bool vencido = false, conectado = false, enviado = false, sinConexion = false, nombreDesconocido = false;
        const auto terminar = [&] {
            if (bucle.isRunning()) bucle.quit();
        };
        const auto vencer = [&] {
            vencido = true;
            terminar();
        };
        QObject::connect(&reloj, &QTimer::timeout, &bucle, vencer);
        QObject::connect(&plazo, &QTimer::timeout, &bucle, vencer);
        const auto leer = [&] {
            s.entrada += socket->readAll();
            s.Leer();
            if (s.terminado) terminar();
        };
        const auto enviar = [&] {
            conectado = true;
            reloj.start(t.Enviar);
            QByteArray pedido = p.metodo + ' ' + Recurso(p.url) + " HTTP/1.1\r\nHost: " + Anfitrion(p.url) +
                                "\r\nConnection: close\r\nAccept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/5.0\r\n";
            if (!p.tipoContenido.isEmpty()) pedido += "Content-Type: " + p.tipoContenido + "\r\n";
            for (const auto& [nombre, valor] : p.cabeceras) pedido += nombre + ": " + valor + "\r\n";
            if (p.metodo == "POST") pedido += "Content-Length: " + QByteArray::number(p.cuerpo.size()) + "\r\n";
            socket->write(pedido + "\r\n" + p.cuerpo);
        };
        QObject::connect(socket.get(), &QAbstractSocket::hostFound, &bucle, [&] { reloj.start(t.Conectar); });
        if (seguro)
            QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &bucle, enviar);
        else
            QObject::connect(socket.get(), &QAbstractSocket::connected, &bucle, enviar);
        // Sent: the answer has the receive time-out, not restarted by each piece that arrives.
        QObject::connect(socket.get(), &QIODevice::bytesWritten, &bucle, [&] {
            if (enviado || !conectado || socket->bytesToWrite() > 0) return;
            enviado = true;
            reloj.start(t.Recibir);
        });
        QObject::connect(socket.get(), &QIODevice::readyRead, &bucle, leer);
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &bucle, [&](QAbstractSocket::SocketError e) {
            if (s.terminado) return;
            if (e == QAbstractSocket::RemoteHostClosedError && conectado) {
                s.entrada += socket->readAll();
                s.Cerrada();
            } else {
                sinConexion = !conectado && FallaDeConexion(e);
                nombreDesconocido = e == QAbstractSocket::HostNotFoundError;
                s.Fallar(socket->errorString());
            }
            terminar();
        });
        QObject::connect(socket.get(), &QAbstractSocket::disconnected, &bucle, [&] {
            if (s.terminado || !conectado) return;
            s.entrada += socket->readAll();
            s.Cerrada();
            terminar();
        });
        reloj.start(t.Resolver + t.Conectar);
        const quint16 puerto = quint16(p.url.port(seguro ? 443 : 80));
        if (seguro) static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(p.url.host(), puerto);
        else socket->connectToHost(p.url.host(), puerto);
        if (!s.terminado && !vencido) bucle.exec();
        reloj.stop();
        // Nothing of this connection outlives the call.
        socket->disconnect();
        socket->abort();

        if (!s.terminado) {
            r.Vencido = vencido;
            r.Error = QStringLiteral("Se agoto el tiempo de espera de la respuesta");
            return r;
        }
        if (!s.completo) {
            r.Excedido = s.excedido;
            r.SinConexion = sinConexion;
            r.NombreDesconocido = nombreDesconocido;
            r.Error = s.error;
            return r;
        }
        const bool redirige = s.status == 301 || s.status == 302 || s.status == 303 || s.status == 307 || s.status == 308;
        if (!redirige || s.ubicacion.isEmpty()) {
            r.Status = s.status;
            r.Cuerpo = std::move(s.cuerpo);
            return r;
        }
        // Redirects are followed only within the same origin.
        const QUrl destino = p.url.resolved(QUrl::fromEncoded(s.ubicacion));
        if (!MismoOrigen(p.url, destino)) {
            r.Error = QStringLiteral("Redireccion a otro origen no admitida: ") + destino.toString();
            return r;
        }
        if (saltos + 1 >= kMaximoRedirecciones) {
            r.Error = QStringLiteral("Demasiadas redirecciones");
            return r;
        }
        if (s.status == 303 || ((s.status == 301 || s.status == 302) && p.metodo == "POST")) {
            p.metodo = "GET";
            p.cuerpo.clear();
            p.tipoContenido.clear();
        }
        p.url = destino;
    }
}

}  // namespace

Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& t, qint64 maximo) {
    return Intercambio({"POST", url, tipoContenido, cuerpo, cabeceras}, t, maximo);
}

Respuesta Get(const QUrl& url, const Tiempos& t, qint64 maximo) { return Intercambio({"GET", url, {}, {}, {}}, t, maximo); }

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
