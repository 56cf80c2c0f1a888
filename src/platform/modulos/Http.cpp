#include "platform/Http.h"

#include "platform/Reloj.h"

#include <QEventLoop>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <string_view>
#include <thread>
#include <zlib.h>

// HTTP through libcurl, which reads the framing and speaks TLS; zlib undoes gzip and deflate, as
// the library does not check that a compressed stream reaches its end. Each
// call has handles of its own, run on a thread of its own while the caller waits; nothing of it
// outlives the call. Redirects are followed here, one request each, so that each is checked for
// its origin; the time-outs are kept here too, as the library has no receive time-out counted
// from the sent request.
namespace Http {
namespace {

constexpr int kMaximoRedirecciones = 20;

using Reloj = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

struct Pedido {
    QByteArray metodo;
    QUrl url;
    QByteArray tipoContenido, cuerpo;
    Cabeceras cabeceras;
};

// Undoes gzip or deflate as the body arrives, appending to the body up to the cap; zlib reads
// which wrapper the stream has. The stream must reach its end, and nothing may follow it.
class Descompresor {
public:
    explicit Descompresor(bool deflate) : deflate_(deflate) { Iniciar(15 + 32); }
    ~Descompresor() {
        if (iniciado_) inflateEnd(&z_);
    }
    // Whole once its stream ended; an empty body is whole too.
    bool Completo() const { return fin_ || (z_.total_in == 0 && inicio_.isEmpty()); }
    // False on bytes that do not decode or that follow the end; `excedido` once the body passed the cap.
    bool Agregar(const char* datos, qsizetype n, QByteArray& cuerpo, qint64 maximo, bool& excedido) {
        if (fin_ || !iniciado_) return n == 0;
        QByteArrayView entrada(datos, n);
        if (z_.total_in == 0 && !crudo_) {
            // The first two bytes tell the wrapper: they reach zlib together.
            inicio_.append(datos, n);
            if (inicio_.size() < 2) return true;
            entrada = inicio_;
        }
        Entrada(entrada);
        while (z_.avail_in > 0 && !fin_) {
            char bloque[16384];
            z_.next_out = reinterpret_cast<Bytef*>(bloque);
            z_.avail_out = sizeof bloque;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_DATA_ERROR && deflate_ && !crudo_ && z_.total_out == 0 && z_.total_in <= 2) {
                // "deflate" sent without its zlib wrapper: the same bytes read as a bare stream.
                crudo_ = true;
                inflateEnd(&z_);
                if (!Iniciar(-15)) return false;
                Entrada(entrada);
                continue;
            }
            if (rc == Z_STREAM_END) fin_ = true;
            else if (rc != Z_OK) return false;
            const qsizetype salida = qsizetype(sizeof bloque - z_.avail_out);
            if (cuerpo.size() + salida > maximo) {
                excedido = true;
                return false;
            }
            cuerpo.append(bloque, salida);
        }
        return z_.avail_in == 0;
    }

private:
    bool Iniciar(int bits) {
        z_ = {};
        iniciado_ = inflateInit2(&z_, bits) == Z_OK;
        return iniciado_;
    }
    void Entrada(QByteArrayView e) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.data()));
        z_.avail_in = uInt(e.size());
    }
    z_stream z_{};
    QByteArray inicio_;
    bool deflate_, iniciado_ = false, crudo_ = false, fin_ = false;
};

// The values of one header of the last answer, as the library read them, lowered.
QList<QByteArray> Valores(CURL* e, const char* nombre) {
    QList<QByteArray> v;
    curl_header* h = nullptr;
    for (size_t i = 0; curl_easy_header(e, nombre, i, CURLH_HEADER, -1, &h) == CURLHE_OK; ++i)
        v << QByteArray(h->value).trimmed().toLower();
    return v;
}

// What the header's and the body's callbacks keep.
struct Lectura {
    CURL* e = nullptr;
    qint64 maximo = 0;
    QByteArray cuerpo;
    bool excedido = false, empezada = false;
    std::unique_ptr<Descompresor> descompresor;
    // The last answer's status line and header lines as they came, folded ones apart; whether
    // an interim answer before it had a status line of another version.
    QByteArray estado;
    QList<QByteArray> lineas;
    bool nueva = true, interinaMala = false;
};

bool EstadoValido(const QByteArray& l) {
    return (l.startsWith("HTTP/1.1 ") || l.startsWith("HTTP/1.0 ")) && l.size() >= 12 &&
           std::all_of(l.begin() + 9, l.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }) &&
           (l.size() == 12 || l[12] == ' ');
}

// Each header line of each answer, interim ones and trailers included; the lines of an answer
// replace those of the one before.
size_t Cabecera(char* datos, size_t, size_t n, void* lectura) {
    auto* l = static_cast<Lectura*>(lectura);
    QByteArray linea(datos, qsizetype(n));
    while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
    if (linea.isEmpty()) l->nueva = true;
    else if (l->nueva && linea.startsWith("HTTP/")) {
        if (!l->estado.isEmpty() && !EstadoValido(l->estado)) l->interinaMala = true;
        l->estado = linea;
        l->lineas.clear();
        l->nueva = false;
    } else if (!l->nueva) l->lineas << linea;
    return n;
}

// The body as it arrives, decoded here; its coding is read from the headers before its first byte.
// The transfer stops as soon as the body passes the cap or does not decode.
size_t Escribir(char* datos, size_t, size_t n, void* lectura) {
    auto* l = static_cast<Lectura*>(lectura);
    if (!l->empezada) {
        l->empezada = true;
        const QList<QByteArray> codificacion = Valores(l->e, "Content-Encoding");
        const QByteArray c = codificacion.size() == 1 ? codificacion[0] : QByteArray();
        if (c == "gzip" || c == "x-gzip" || c == "deflate") l->descompresor = std::make_unique<Descompresor>(c == "deflate");
    }
    bool bien = true;
    if (l->descompresor) bien = l->descompresor->Agregar(datos, qsizetype(n), l->cuerpo, l->maximo, l->excedido);
    else if (l->cuerpo.size() + qint64(n) > l->maximo) l->excedido = true;
    else l->cuerpo.append(datos, qsizetype(n));
    return bien && !l->excedido ? n : CURL_WRITEFUNC_ERROR;
}

struct Lista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// A header the caller gives goes as it is: a line break in it would add lines of its own. Its
// name is a token: letters, digits and a few marks.
bool CabeceraValida(const QByteArray& nombre, const QByteArray& valor) {
    const auto token = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    };
    return !nombre.isEmpty() && std::all_of(nombre.begin(), nombre.end(), token) && !valor.contains('\r') &&
           !valor.contains('\n') && !valor.contains('\0');
}

// A Content-Length of plain digits within range, or a list of one such value repeated.
bool LargoValido(const QByteArray& valor) {
    qint64 primero = -1;
    for (const QByteArray& parte : valor.split(',')) {
        const QByteArray v = parte.trimmed();
        bool bien = !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
        const qint64 n = bien ? v.toLongLong(&bien) : -1;
        if (!bien || (primero >= 0 && n != primero)) return false;
        primero = n;
    }
    return true;
}

// The answer as it came, read where the library is lenient: a status line of HTTP/1.0 or 1.1
// only, no upgrade unasked, no transfer coding in an HTTP/1.0 answer, a length of digits, no
// folded line in the headers that frame or code the body.
QString EncabezadoDudoso(const Lectura& l, long status) {
    if (!EstadoValido(l.estado) || l.interinaMala || (status >= 100 && status < 200))
        return QStringLiteral("Linea de estado no valida: ") + QString::fromLatin1(l.estado);
    const bool antigua = l.estado.startsWith("HTTP/1.0 ");
    QByteArray nombre;
    for (const QByteArray& linea : l.lineas) {
        if (linea.startsWith(' ') || linea.startsWith('\t')) {
            if (nombre == "content-length" || nombre == "transfer-encoding" || nombre == "content-encoding")
                return QStringLiteral("Cabecera de respuesta no valida: ") + QString::fromLatin1(nombre);
            continue;
        }
        const qsizetype dos = linea.indexOf(':');
        nombre = linea.left(dos < 0 ? 0 : dos).toLower();
        if (nombre == "content-length" && !LargoValido(linea.mid(dos + 1)))
            return QStringLiteral("Largo de respuesta no valido");
        if (nombre == "transfer-encoding" && antigua) return QStringLiteral("Transferencia no admitida");
    }
    return {};
}

// What the library takes although it leaves the body in doubt: a length given twice over or
// beside chunks, a transfer coding or a list of them besides chunks, a content coding not asked
// for. Empty when the answer is sound.
QString Dudosa(CURL* e, const Lectura& l, long status) {
    if (QString duda = EncabezadoDudoso(l, status); !duda.isEmpty()) return duda;
    const QList<QByteArray> largos = Valores(e, "Content-Length"), transferencia = Valores(e, "Transfer-Encoding"),
                            codificacion = Valores(e, "Content-Encoding");
    if (largos.count(largos.value(0)) != largos.size() || (!largos.isEmpty() && transferencia.contains("chunked")))
        return QStringLiteral("Largo de respuesta no valido");
    if (transferencia.size() > 1 || (transferencia.size() == 1 && transferencia[0] != "chunked" && transferencia[0] != "identity"))
        return QStringLiteral("Transferencia no admitida");
    for (const QByteArray& c : codificacion)
        if (codificacion.size() > 1 || (c != "gzip" && c != "x-gzip" && c != "deflate" && c != "identity"))
            return QStringLiteral("Codificacion de respuesta no admitida: ") + QString::fromLatin1(c);
    return {};
}

bool MismoOrigen(const QUrl& a, const QUrl& b) {
    const int pa = a.port(a.scheme().toLower() == u"https" ? 443 : 80);
    const int pb = b.port(b.scheme().toLower() == u"https" ? 443 : 80);
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && pa == pb;
}

// One request through the multi handle, to its end or its time-out: resolving and connecting,
// then sending from the connection, then the whole answer from the sent request; the call's
// deadline `fin` over all.
CURLcode Transferir(CURLM* multi, CURL* e, const Tiempos& t, Reloj::time_point fin, qint64 largoCuerpo, bool& vencido) {
    curl_multi_add_handle(multi, e);
    const Reloj::time_point inicio = Reloj::now();
    Reloj::time_point conectado{}, enviado{};
    CURLcode codigo = CURLE_OK;
    for (bool hecho = false; !hecho;) {
        int activos = 0;
        curl_multi_perform(multi, &activos);
        int quedan = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &quedan))
            if (m->msg == CURLMSG_DONE) codigo = m->data.result, hecho = true;
        if (hecho) break;
        const Reloj::time_point ahora = Reloj::now();
        curl_off_t antes = 0, subido = 0;
        if (conectado == Reloj::time_point{} && curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &antes) == CURLE_OK && antes > 0)
            conectado = ahora;
        if (conectado != Reloj::time_point{} && enviado == Reloj::time_point{} &&
            curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &subido) == CURLE_OK && subido >= largoCuerpo)
            enviado = ahora;
        const Reloj::time_point limite = std::min(fin, enviado != Reloj::time_point{}    ? enviado + Ms(t.Recibir)
                                                       : conectado != Reloj::time_point{} ? conectado + Ms(t.Enviar)
                                                                                          : inicio + Ms(t.Resolver + t.Conectar));
        if (ahora >= limite) {
            vencido = true;
            break;
        }
        const auto espera = std::chrono::duration_cast<Ms>(limite - ahora).count() + 1;
        curl_multi_poll(multi, nullptr, 0, int(std::min<long long>(espera, 1000)), nullptr);
    }
    curl_multi_remove_handle(multi, e);
    return codigo;
}

// The whole exchange, redirects included; runs off the caller's thread.
Respuesta Intercambiar(Pedido p, const Tiempos& t, qint64 maximo) {
    Respuesta r;
    const Reloj::time_point fin = Reloj::now() + Ms(qint64(t.Resolver) + t.Conectar + t.Enviar + t.Recibir);
    if (!CabeceraValida("Content-Type", p.tipoContenido)) {
        r.Error = QStringLiteral("Cabecera de pedido no valida: Content-Type");
        return r;
    }
    for (const auto& [nombre, valor] : p.cabeceras)
        if (!CabeceraValida(nombre, valor)) {
            r.Error = QStringLiteral("Cabecera de pedido no valida: ") + QString::fromLatin1(nombre);
            return r;
        }
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> e(curl_easy_init(), &curl_easy_cleanup);
    if (!multi || !e) {
        r.Error = QStringLiteral("Sin memoria");
        return r;
    }
    for (int saltos = 0;; ++saltos) {
        const QString esquema = p.url.scheme().toLower();
        if ((esquema != u"http" && esquema != u"https") || p.url.host().isEmpty()) {
            r.Error = QStringLiteral("Protocol \"%1\" is unknown").arg(p.url.scheme());
            return r;
        }
        QUrl destino = p.url;
        if (destino.path().isEmpty()) destino.setPath(QStringLiteral("/"));
        const QByteArray direccion = destino.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);

        // The caller's headers, then the content type; "Name;" sends a header with no value, and
        // "Expect:" keeps a body from waiting for the server's leave.
        std::unique_ptr<curl_slist, Lista> cabeceras;
        const auto agregar = [&](const QByteArray& nombre, const QByteArray& valor) {
            const QByteArray linea = valor.isEmpty() ? nombre + ';' : nombre + ": " + valor;
            cabeceras.reset(curl_slist_append(cabeceras.release(), linea.constData()));
        };
        for (const auto& [nombre, valor] : p.cabeceras) agregar(nombre, valor);
        if (p.tipoContenido.isEmpty()) cabeceras.reset(curl_slist_append(cabeceras.release(), "Content-Type:"));
        else agregar("Content-Type", p.tipoContenido);
        cabeceras.reset(curl_slist_append(cabeceras.release(), "Expect:"));

        Lectura l;
        l.e = e.get();
        l.maximo = maximo;
        char detalle[CURL_ERROR_SIZE] = {};
        CURL* h = e.get();
        curl_easy_reset(h);
        curl_easy_setopt(h, CURLOPT_URL, direccion.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_PROXY, "");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabeceras.get());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(t.Resolver) + t.Conectar);
        // A name still being resolved at a time-out is left to its thread, not waited for.
        curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Escribir);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &l);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Cabecera);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &l);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalle);
        if (p.metodo == "POST") {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(p.cuerpo.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, p.cuerpo.constData());
        }

        bool vencido = false;
        const CURLcode codigo = Transferir(multi.get(), h, t, fin, p.metodo == "POST" ? p.cuerpo.size() : 0, vencido);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (vencido || codigo == CURLE_OPERATION_TIMEDOUT) {
            r.Vencido = true;
            r.Error = QStringLiteral("Se agoto el tiempo de espera de la respuesta");
            return r;
        }
        if (l.excedido) {
            r.Excedido = true;
            r.Error = QStringLiteral("La respuesta excede el tamaño admitido (%1 bytes)").arg(maximo);
            return r;
        }
        if (codigo != CURLE_OK) {
            r.SinConexion = codigo == CURLE_COULDNT_RESOLVE_HOST || codigo == CURLE_COULDNT_CONNECT;
            r.NombreDesconocido = codigo == CURLE_COULDNT_RESOLVE_HOST;
            // A failed write, short of the cap, is a body that does not decode.
            if (codigo == CURLE_WRITE_ERROR)
                r.Error = QStringLiteral("La respuesta comprimida no se puede descomprimir");
            else r.Error = QString::fromUtf8(*detalle ? detalle : curl_easy_strerror(codigo));
            return r;
        }
        if (l.descompresor && !l.descompresor->Completo()) {
            r.Error = QStringLiteral("Respuesta comprimida incompleta");
            return r;
        }
        if (const QString duda = Dudosa(h, l, status); !duda.isEmpty()) {
            r.Error = duda;
            return r;
        }
        const bool redirige = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        const char* ubicacion = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &ubicacion);
        if (!redirige || !ubicacion) {
            r.Status = int(status);
            r.Cuerpo = std::move(l.cuerpo);
            return r;
        }
        // Redirects are followed only within the same origin.
        const QUrl siguiente = QUrl::fromEncoded(ubicacion);
        if (!MismoOrigen(p.url, siguiente)) {
            r.Error = QStringLiteral("Redireccion a otro origen no admitida: ") + siguiente.toString();
            return r;
        }
        if (saltos >= kMaximoRedirecciones) {
            r.Error = QStringLiteral("Demasiadas redirecciones");
            return r;
        }
        if (status == 303 || ((status == 301 || status == 302) && p.metodo == "POST")) {
            p.metodo = "GET";
            p.cuerpo.clear();
            p.tipoContenido.clear();
        }
        p.url = siguiente;
    }
}

// Starts the exchange and waits for its end, dropping user input meanwhile: the database commands
// wait the same way, and a key deferred until the call returns would still run a command on a
// screen the call may have changed.
Respuesta Intercambio(Pedido p, const Tiempos& t, qint64 maximo) {
    static const CURLcode iniciada = curl_global_init(CURL_GLOBAL_DEFAULT);
    Respuesta r;
    if (iniciada != CURLE_OK) {
        r.Error = QString::fromUtf8(curl_easy_strerror(iniciada));
        return r;
    }
    RetenerEntrada retener;
    QEventLoop bucle;
    std::atomic<bool> listo = false;
    std::thread hilo([&] {
        r = Intercambiar(std::move(p), t, maximo);
        listo = true;
        QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!listo) bucle.exec();
    hilo.join();
    return r;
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
        // Unbuffered, each write reaches the system at once: a write it refuses (a full disk)
        // keeps the system's reason, which a flush at the end would lose. A write cut short is
        // followed by another, which fails with the reason.
        QSaveFile f(archivo);
        f.setDirectWriteFallback(false);
        bool bien = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (qint64 hecho = 0, n = 0; bien && hecho < r.Cuerpo.size(); hecho += n)
            bien = (n = f.write(r.Cuerpo.constData() + hecho, r.Cuerpo.size() - hecho)) > 0;
        if (bien && f.commit()) escrito = true;
        else {
            r.Error = QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(archivo, f.errorString());
            f.cancelWriting();
        }
    }
    if (respuesta) *respuesta = std::move(r);
    return escrito;
}

}  // namespace Http
