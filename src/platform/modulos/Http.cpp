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

// Status, header and trailer lines an answer may hold, interim answers included: below the
// library's own 300 KB for a head, so that this check is the one that speaks (the library does
// not count trailers at all), and above its 100 KB for one line, so that any line it takes fits.
// A head of ten thousand ordinary lines still passes.
constexpr qint64 kMaximoCabeceras = 256 * 1024;

// The longest request head sent, URL and caller's headers together: well inside the library's
// 1 MB buffer for a request, where a longer one fails as if memory had run out.
constexpr qsizetype kMaximoPedido = 64 * 1024;

// Control characters shown as \xNN, so that a message shows what it names on one line.
QString Visible(QByteArrayView texto) {
    QString v;
    for (const char c : texto) {
        if (uchar(c) < 0x20 || c == 0x7f) v += QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        else v += QLatin1Char(c);
    }
    return v;
}

// A URL as a message shows it: never its user name and password.
QString UrlVisible(const QUrl& url) { return url.toString(QUrl::RemoveUserInfo); }

// An invalid URL shows nothing of itself.
QString DireccionNoValida(const QUrl& url) {
    const QString visible = UrlVisible(url);
    return QStringLiteral("Direccion no valida") + (visible.isEmpty() ? QString() : QStringLiteral(": ") + visible);
}

// The status code of a status line, read loosely (after its first blank): 0 without one.
int CodigoDeEstado(QByteArrayView linea) {
    const qsizetype blanco = linea.indexOf(' ');
    if (blanco < 0 || linea.size() < blanco + 4) return 0;
    int codigo = 0;
    for (const char c : linea.sliced(blanco + 1, 3)) {
        if (c < '0' || c > '9') return 0;
        codigo = codigo * 10 + (c - '0');
    }
    return codigo;
}

const QString kPlegadaTrasElEstado = QStringLiteral("Cabecera de respuesta no valida: linea plegada tras la linea de estado");

// What the header's and the body's callbacks keep.
struct Lectura {
    qint64 maximo = 0;
    QByteArray cuerpo;
    bool excedido = false, empezada = false;
    std::unique_ptr<Descompresor> descompresor;
    // The last answer's status line and header lines as they came, folded ones apart; the first
    // interim status line that was not valid.
    QByteArray estado, interinaMala;
    QList<QByteArray> lineas;
    // Where the next header line goes: a status line, a header of that answer, a trailer.
    enum class Parte { Estado, Cabeceras, Cola } parte = Parte::Estado;
    qint64 recibido = 0;  // bytes of status, header and trailer lines
    QString rechazo;      // why a line stopped the transfer
};

bool EstadoValido(const QByteArray& l) {
    return (l.startsWith("HTTP/1.1 ") || l.startsWith("HTTP/1.0 ")) && l.size() >= 12 &&
           std::all_of(l.begin() + 9, l.begin() + 12, [](char c) { return c >= '0' && c <= '9'; }) &&
           (l.size() == 12 || l[12] == ' ');
}

// Each status, header and trailer line of each answer, interim ones included; the lines of an
// answer replace those of the one before. Trailers are counted, not kept. A line refused stops
// the transfer.
size_t Cabecera(char* datos, size_t, size_t n, void* lectura) {
    auto* l = static_cast<Lectura*>(lectura);
    const auto rechazar = [&](QString por) {
        l->rechazo = std::move(por);
        return size_t(0);
    };
    l->recibido += qint64(n);
    if (l->recibido > kMaximoCabeceras)
        return rechazar(QStringLiteral("Las cabeceras de la respuesta exceden el tamaño admitido (%1 bytes)").arg(kMaximoCabeceras));
    QByteArrayView linea(datos, qsizetype(n));
    if (linea.endsWith('\n')) linea.chop(1);
    if (linea.endsWith('\r')) linea.chop(1);
    // The library ends a head at a line that starts with a CR, whatever follows it.
    if (linea.contains('\r')) return rechazar(QStringLiteral("Cabecera de respuesta no valida: retorno de carro suelto en una linea"));
    if (linea.isEmpty()) {
        if (l->parte == Lectura::Parte::Cabeceras)
            l->parte = CodigoDeEstado(l->estado) / 100 == 1 ? Lectura::Parte::Estado : Lectura::Parte::Cola;
    } else if (l->parte == Lectura::Parte::Estado) {
        if (!l->estado.isEmpty() && l->interinaMala.isEmpty() && !EstadoValido(l->estado)) l->interinaMala = l->estado;
        l->estado = linea.toByteArray();
        l->lineas.clear();
        l->parte = Lectura::Parte::Cabeceras;
    } else if (l->parte == Lectura::Parte::Cabeceras) {
        const bool plegada = linea.startsWith(' ') || linea.startsWith('\t');
        if (plegada && l->lineas.isEmpty()) return rechazar(kPlegadaTrasElEstado);
        l->lineas << linea.toByteArray();
    }
    return n;
}

// The values of the headers that frame and code the body, trimmed and lowered, in one pass over
// the lines kept; `plegada` names the first of them that a folded line continues.
struct Marco {
    QList<QByteArray> largos, transferencia, codificacion;
    QByteArray plegada;
};

Marco LeerMarco(const QList<QByteArray>& lineas) {
    Marco m;
    QList<QByteArray>* ultima = nullptr;
    QByteArray nombre;
    for (const QByteArray& linea : lineas) {
        if (linea.startsWith(' ') || linea.startsWith('\t')) {
            if (ultima && m.plegada.isEmpty()) m.plegada = nombre;
            continue;
        }
        const qsizetype dos = linea.indexOf(':');
        nombre = linea.left(std::max<qsizetype>(dos, 0)).toLower();
        ultima = nombre == "content-length"      ? &m.largos
                 : nombre == "transfer-encoding" ? &m.transferencia
                 : nombre == "content-encoding"  ? &m.codificacion
                                                 : nullptr;
        if (ultima) *ultima << linea.mid(dos + 1).trimmed().toLower();
    }
    return m;
}

// The body as it arrives, decoded here; its coding is read from the headers before its first byte.
// The transfer stops as soon as the body passes the cap or does not decode.
size_t Escribir(char* datos, size_t, size_t n, void* lectura) {
    auto* l = static_cast<Lectura*>(lectura);
    if (!l->empezada) {
        l->empezada = true;
        const QList<QByteArray> codificacion = LeerMarco(l->lineas).codificacion;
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

// Why a header of the caller's cannot go as it is ("" when it can). Its name is a token:
// letters, digits and a few marks. Its value holds no control character but the tab: a line
// break would add lines of its own. The headers that frame the request are the library's: a
// length of the caller's beside the body's would let a server read the rest as a second request.
QString CabeceraRechazada(const QByteArray& nombre, const QByteArray& valor) {
    const auto token = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    };
    if (nombre.isEmpty() || !std::all_of(nombre.begin(), nombre.end(), token))
        return QStringLiteral("Nombre de cabecera de pedido no valido: \"%1\"").arg(Visible(nombre));
    const QByteArray minusculas = nombre.toLower();
    if (minusculas == "content-length" || minusculas == "transfer-encoding" || minusculas == "host")
        return QStringLiteral("Cabecera de pedido no admitida: ") + QString::fromLatin1(nombre);
    if (std::any_of(valor.begin(), valor.end(), [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; }))
        return QStringLiteral("Caracter de control en la cabecera de pedido: ") + QString::fromLatin1(nombre);
    return {};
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
// only, interim ones too, no upgrade unasked, no transfer coding in an HTTP/1.0 answer, a length
// of digits given once (or one value repeated) and not beside chunks, no folded line in the
// headers that frame or code the body, a transfer coding of chunks alone, a content coding asked
// for. Empty when the answer is sound.
QString Dudosa(const Lectura& l, long status) {
    if (!l.interinaMala.isEmpty()) return QStringLiteral("Linea de estado no valida: ") + Visible(l.interinaMala);
    if (!EstadoValido(l.estado) || (status >= 100 && status < 200))
        return QStringLiteral("Linea de estado no valida: ") + Visible(l.estado);
    const Marco m = LeerMarco(l.lineas);
    if (!m.plegada.isEmpty()) return QStringLiteral("Cabecera de respuesta no valida: ") + QString::fromLatin1(m.plegada);
    if (!std::all_of(m.largos.begin(), m.largos.end(), LargoValido) || m.largos.count(m.largos.value(0)) != m.largos.size() ||
        (!m.largos.isEmpty() && m.transferencia.contains("chunked")))
        return QStringLiteral("Largo de respuesta no valido");
    const QList<QByteArray>& t = m.transferencia;
    if ((!t.isEmpty() && l.estado.startsWith("HTTP/1.0 ")) || t.size() > 1 ||
        (t.size() == 1 && t[0] != "chunked" && t[0] != "identity"))
        return QStringLiteral("Transferencia no admitida");
    for (const QByteArray& c : m.codificacion)
        if (m.codificacion.size() > 1 || (c != "gzip" && c != "x-gzip" && c != "deflate" && c != "identity"))
            return QStringLiteral("Codificacion de respuesta no admitida: ") + Visible(c);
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
    QString rechazo;
    qsizetype largoCabeceras = p.tipoContenido.size();
    for (const auto& [nombre, valor] : p.cabeceras) {
        largoCabeceras += nombre.size() + valor.size() + 4;
        if (rechazo.isEmpty()) rechazo = CabeceraRechazada(nombre, valor);
    }
    if (rechazo.isEmpty()) rechazo = CabeceraRechazada("Content-Type", p.tipoContenido);
    if (!rechazo.isEmpty()) {
        r.Error = rechazo;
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
        if (esquema != u"http" && esquema != u"https") {
            r.Error = QStringLiteral("Protocol \"%1\" is unknown").arg(p.url.scheme());
            return r;
        }
        if (!p.url.isValid() || p.url.host().isEmpty()) {
            r.Error = DireccionNoValida(p.url);
            return r;
        }
        QUrl destino = p.url;
        if (destino.path().isEmpty()) destino.setPath(QStringLiteral("/"));
        const QByteArray direccion = destino.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        if (direccion.size() > kMaximoPedido) {
            r.Error = QStringLiteral("La direccion excede el largo admitido (%1 bytes)").arg(kMaximoPedido);
            return r;
        }
        if (direccion.size() + largoCabeceras > kMaximoPedido) {
            r.Error = QStringLiteral("La direccion y las cabeceras del pedido exceden el tamaño admitido (%1 bytes)").arg(kMaximoPedido);
            return r;
        }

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
        l.maximo = maximo;
        char detalle[CURL_ERROR_SIZE] = {};
        CURL* h = e.get();
        curl_easy_reset(h);
        if (curl_easy_setopt(h, CURLOPT_URL, direccion.constData()) != CURLE_OK) {
            r.Error = DireccionNoValida(p.url);
            return r;
        }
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
        if (!l.rechazo.isEmpty()) {
            r.Error = l.rechazo;
            return r;
        }
        if (codigo != CURLE_OK) {
            r.SinConexion = codigo == CURLE_COULDNT_RESOLVE_HOST || codigo == CURLE_COULDNT_CONNECT;
            r.NombreDesconocido = codigo == CURLE_COULDNT_RESOLVE_HOST;
            long enviado = 0;
            curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &enviado);
            // A failed write, short of the cap, is a body that does not decode. Once the request
            // is out, the library runs out of room only for a line of the answer past its limit,
            // and its bad argument with no word of its own right after a status line is a folded
            // line it cannot join to a header before it.
            if (codigo == CURLE_WRITE_ERROR)
                r.Error = QStringLiteral("La respuesta comprimida no se puede descomprimir");
            else if (codigo == CURLE_OUT_OF_MEMORY && enviado > 0)
                r.Error = QStringLiteral("Una linea de cabecera de la respuesta excede el largo admitido");
            else if (codigo == CURLE_BAD_FUNCTION_ARGUMENT && !*detalle && l.parte == Lectura::Parte::Cabeceras && l.lineas.isEmpty())
                r.Error = kPlegadaTrasElEstado;
            else r.Error = QString::fromUtf8(*detalle ? detalle : curl_easy_strerror(codigo));
            return r;
        }
        if (l.descompresor && !l.descompresor->Completo()) {
            r.Error = QStringLiteral("Respuesta comprimida incompleta");
            return r;
        }
        if (const QString duda = Dudosa(l, status); !duda.isEmpty()) {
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
            r.Error = QStringLiteral("Redireccion a otro origen no admitida: ") + UrlVisible(siguiente);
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
