/*
 * Asks a product info web service about a barcode, downloads product images and commerce icons,
 * and prepares the returned prices for display. LeerServicioProductInfo picks the service URL and
 * key, and ClienteProductInfo builds each request address from them with the key as the query.
 * Every error message the client returns passes through SinClave, so the key is cut out of it.
 * LeerProductInfo turns a response body into a ProductInfo, and TextosPrecio and MarcarPrecios
 * then work on its Precios list.
 */
#include "articles/ProductInfo.h"

#include "articles/JSON.h"
#include "articles/URLUtility.h"
#include "platform/Conversiones.h"
#include "platform/Sistema.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/IniEstacion.h"
#include "support/Q2Util.h"

#include <QRegularExpression>
#include <QUrl>
#include <limits>
#include <utility>

namespace {

// Errors are thrown as ado::AdoError carrying a number and description, so DescripcionDe recovers
// that description where callers catch everything.
[[noreturn]] void ErrorVb(long numero, const char* descripcion) {
    throw ado::AdoError(ado::Error{numero, 0, {}, QString::fromLatin1(descripcion), {}});
}

// The barcode as one path segment: everything but letters, digits and "-._~" escaped, per
// byte of its UTF-8 form.
QString Segmento(const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); }

// A member that may be text or null (null reads as "").
QString TextoONulo(const JsonValor& v) { return v.EsNulo() ? QString() : v.ComoTexto(); }

// The date of a "priceDate": year from characters 1-4, month 6-7, day 9-10.
QDate FechaDePrecio(const QString& texto) {
    // Each part must read as a whole number, the year must be at least 100, and the three must
    // form a real day (month 13 fails isValid); otherwise error 13 is thrown.
    bool okA = false, okM = false, okD = false;
    const int a = texto.mid(0, 4).toInt(&okA), m = texto.mid(5, 2).toInt(&okM), d = texto.mid(8, 2).toInt(&okD);
    const QDate f(a, m, d);
    if (!okA || !okM || !okD || a < 100 || !f.isValid()) ErrorVb(13, "Type mismatch");
    return f;
}

// Rethrows the caught exception to read its text: the ADO description, the std::exception message,
// or a fixed text for anything else.
QString DescripcionDe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const ado::AdoError& a) {
        return a.Description();
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

ServicioProductInfo LeerServicioProductInfo() {
    // Configuration comes first; each empty value falls back on its own to the station's install
    // setting, the key decoded and trimmed.
    ServicioProductInfo s{Cfg(QStringLiteral("WS_PRODUCTINFO_URL")).trimmed(),
                          Cfg(QStringLiteral("WS_PRODUCTINFO_API_KEY")).trimmed()};
    if (s.Url.isEmpty() || s.Clave.isEmpty()) {
        const IniEstacion::InstalacionProductInfo inst = IniEstacion::LeerInstalacionProductInfo();
        if (s.Url.isEmpty()) s.Url = inst.Url;
        if (s.Clave.isEmpty()) s.Clave = gUtil().Decodificar(inst.Clave).trimmed();
    }
    return s;
}

ClienteProductInfo::ClienteProductInfo(QString urlServicio, QString apiKey, Http::Tiempos tiempos)
    : url_(std::move(urlServicio)), clave_(std::move(apiKey)), tiempos_(tiempos) {}

QString ClienteProductInfo::SinClave(const QString& texto) const {
    if (clave_.isEmpty()) return texto;
    // The key goes only where it stands as the key, raw or encoded: a key "4" leaves
    // "HTTP Status = 404" alone. Whatever else follows "ApiKey=" up to the next delimiter goes
    // too, so that no other spelling of it stays.
    QString t = texto;
    // Both the raw key and its percent-encoded form are cut, because request addresses carry the
    // encoded one.
    for (const QString& forma : {clave_, Segmento(clave_)})
        t.replace(QRegularExpression(QStringLiteral("(ApiKey=)") + QRegularExpression::escape(forma),
                                     QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("\\1"));
    // Static, so the pattern is compiled once and then reused by every call.
    static const QRegularExpression resto(QStringLiteral("(ApiKey=)[^&#\\s\"'<>]+"),
                                          QRegularExpression::CaseInsensitiveOption);
    t.replace(resto, QStringLiteral("\\1"));
    return t;
}

// The query that carries the key, the key encoded: a "+" or "&" in it reaches the service as
// typed.
QString ClienteProductInfo::ConClave() const { return QStringLiteral("?ApiKey=") + Segmento(clave_); }

// Info changes only on success. A status of 0 means no HTTP answer came, so the transport error
// text is reported; any other status besides 200 is reported as its number.
bool ClienteProductInfo::GetProductInfo(const QString& ean, ProductInfo& info, QString& ErrMessage) const {
    ErrMessage.clear();
    bool ok = false;
    try {
        const QUrl url(url_ + QStringLiteral("/ProductInfo/") + Segmento(ean) + ConClave());
        const Http::Respuesta r = Http::Get(url, tiempos_);
        if (r.Status == 0) ErrMessage = r.Error;
        else if (r.Status != 200) ErrMessage = QStringLiteral("HTTP Status = ") + QString::number(r.Status);
        else {
            // Parsing into a fresh object means a throw or failure partway leaves the caller's
            // info as it was.
            ProductInfo leido;
            ok = LeerProductInfo(QString::fromUtf8(r.Cuerpo), leido, ErrMessage);
            if (ok) info = std::move(leido);
        }
    } catch (...) {
        ok = false;
        ErrMessage = DescripcionDe(std::current_exception());
    }
    // Applies to every path, the caught-exception one included, so no returned message keeps the
    // key.
    ErrMessage = SinClave(ErrMessage);
    return ok;
}

// Chooses the case by substring. A body containing {"data": is read as a result, one with
// {"error": as a service error, and anything else is returned whole as the message. It can throw
// on a bad date, a missing prices collection or too many prices.
bool LeerProductInfo(const QString& texto, ProductInfo& info, QString& ErrMessage) {
    ErrMessage.clear();
    if (texto.contains(QStringLiteral("{\"data\":"), Qt::CaseInsensitive)) {
        const JsonValor json = JsonParse(texto);
        if (json.EsNada()) {
            ErrMessage = QStringLiteral("Error parsing JSON");
            return false;
        }
        const JsonValor data = json[QStringLiteral("data")];
        info.Description = data[QStringLiteral("description")].ComoTexto();
        info.ImageLinkToDownload = TextoONulo(data[QStringLiteral("imageLinkToDownload")]);
        info.ImageName = TextoONulo(data[QStringLiteral("imageName")]);
        info.DescriptionBrand = TextoONulo(data[QStringLiteral("descriptionBrand")]);
        info.DescriptionUnitOfMeasurement = TextoONulo(data[QStringLiteral("descriptionUnitOfMeasurement")]);
        const JsonValor precios = data[QStringLiteral("prices")];
        // Without a prices collection, error 424 is thrown.
        if (!precios.EsColeccion()) ErrorVb(424, "Object required");
        const int32_t n = precios.Count();
        // More than 32767 prices (the int16 maximum) throws error 6.
        if (n > std::numeric_limits<int16_t>::max()) ErrorVb(6, "Overflow");
        info.Precios.clear();
        info.Precios.reserve(size_t(n));
        for (int32_t k = 0; k < n; ++k) {
            // Item counts from 1, hence k + 1.
            const JsonValor p = precios.Item(k + 1);
            PrecioReferencia r;
            r.commerce = p[QStringLiteral("commerce")].ComoTexto();
            r.priceDate = FechaDePrecio(p[QStringLiteral("priceDate")].ComoTexto());
            r.isAvailable = p[QStringLiteral("isAvailable")].ComoBooleano();
            r.availableQuantity = p[QStringLiteral("availableQuantity")].ComoEntero();
            r.currentPrice = p[QStringLiteral("currentPrice")].ComoMoneda();
            r.url = p[QStringLiteral("url")].ComoTexto();
            info.Precios.push_back(std::move(r));
        }
        return true;
    }
    if (texto.contains(QStringLiteral("{\"error\":"), Qt::CaseInsensitive)) {
        const QString mensaje = JsonParse(texto)[QStringLiteral("error")][QStringLiteral("message")].ComoTexto();
        if (mensaje.compare(QStringLiteral("BARCODE NOT FOUND"), Qt::CaseInsensitive) == 0)
            ErrMessage = QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service");
        else ErrMessage = mensaje.trimmed().isEmpty() ? texto : mensaje;
        return false;
    }
    ErrMessage = texto;
    return false;
}

namespace {

// Downloads to the file. A failure with a status other than 0 or 200 reports that status;
// otherwise it reports the transport error text. The key is stripped either way.
bool Descargar(const QString& direccion, const QString& Filename, QString& ErrMessage, const Http::Tiempos& t,
               const ClienteProductInfo& cliente) {
    ErrMessage.clear();
    bool ok = false;
    try {
        Http::Respuesta r;
        ok = Http::Descargar(QUrl(direccion), Filename, t, &r);
        if (!ok) {
            if (r.Status != 0 && r.Status != 200) ErrMessage = QStringLiteral("HTTP Status: ") + QString::number(r.Status);
            else ErrMessage = r.Error;
        }
    } catch (...) {
        ok = false;
        ErrMessage = DescripcionDe(std::current_exception());
    }
    ErrMessage = cliente.SinClave(ErrMessage);
    return ok;
}

}  // namespace

bool ClienteProductInfo::DownloadProductImage(const QString& ean, const QString& Filename, QString& ErrMessage,
                                              bool conFormato) const {
    QString direccion = url_ + QStringLiteral("/ProductImage/") + Segmento(ean) + ConClave();
    // The "&" joins the key's query, which ConClave has already opened with "?".
    if (conFormato) direccion += QStringLiteral("&format=JPG");
    return Descargar(direccion, Filename, ErrMessage, tiempos_, *this);
}

bool ClienteProductInfo::DownloadCommerceFavIcon(const QString& commerce, const QString& Filename,
                                                 QString& ErrMessage, bool conFormato) const {
    // The commerce goes in unescaped and the whole address then passes through URLEncode; a throw
    // there is reported like a download failure, with the key stripped.
    QString direccion = url_ + QStringLiteral("/CommerceFavIcon/") + commerce + ConClave();
    if (conFormato) direccion += QStringLiteral("&format=ICO");
    try {
        direccion = URLEncode(direccion, true);
    } catch (...) {
        ErrMessage = SinClave(DescripcionDe(std::current_exception()));
        return false;
    }
    return Descargar(direccion, Filename, ErrMessage, tiempos_, *this);
}

// Removes the characters Windows forbids in file names; "." and ".." become empty so the name
// cannot mean the current or parent folder.
QString NombreArchivoSeguro(const QString& nombre) {
    QString n = nombre;
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) n.remove(c);
    if (n == QStringLiteral(".") || n == QStringLiteral("..")) return QString();
    return n;
}

// With completa, "a.b.png" keeps the text before the first dot, giving "a.jpg"; without it, the
// cleaned name is used as given. An empty result falls back on the trimmed code plus ".jpg", and
// "" comes back when both are empty.
QString NombreImagenProducto(const QString& imageName, const QString& codigo, bool completa) {
    QString nombre;
    if (completa) {
        const QString base = NombreArchivoSeguro(imageName.section(u'.', 0, 0));
        if (!base.isEmpty()) nombre = base + QStringLiteral(".jpg");
    } else {
        nombre = NombreArchivoSeguro(imageName);
    }
    if (nombre.isEmpty()) {
        const QString c = NombreArchivoSeguro(codigo.trimmed());
        if (!c.isEmpty()) nombre = c + QStringLiteral(".jpg");
    }
    return nombre;
}

QString CarpetaTemporalImagenes() {
    // The Temp environment variable wins; the system temporary folder is used only when it is
    // empty.
    const QString temp = Sistema::Entorno(QStringLiteral("Temp"));
    return temp.isEmpty() ? Sistema::CarpetaTemporal() : temp;
}

// The six display columns in order: commerce, date as dd/MM/yy, price after "$ " with two
// decimals, quantity, SI or NO, and the link.
QStringList TextosPrecio(const PrecioReferencia& p) {
    return {p.commerce,
            Conv::Format(Variant(p.priceDate), QStringLiteral("dd/MM/yy")),
            QStringLiteral("$ ") + Conv::Format(Variant(p.currentPrice), QStringLiteral("########0.00")),
            QString::number(p.availableQuantity),
            p.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"),
            p.url};
}

// Row numbers count from 1. The best row is the cheapest price dated today or later that is
// available with a positive quantity; a zero mejorPrecio means none has been taken yet. For prices
// 10 (today), 8 (tomorrow) and 7 (not available), row 2 is best and row 3 is dimmed.
MarcasPrecios MarcarPrecios(const std::vector<PrecioReferencia>& precios, const QDate& hoy) {
    MarcasPrecios m;
    Currency mejorPrecio;
    for (size_t i = 0; i < precios.size(); ++i) {
        const PrecioReferencia& p = precios[i];
        const int fila = int(i) + 1;
        // Negative for prices dated before hoy, so -5 means five days old.
        const qint64 dias = hoy.daysTo(p.priceDate);
        if (dias >= 0 && p.availableQuantity > 0 && p.isAvailable &&
            (mejorPrecio.IsZero() || p.currentPrice < mejorPrecio)) {
            mejorPrecio = p.currentPrice;
            m.mejor = fila;
        }
        // Rows at least five days old, with zero quantity or not available are dimmed; a row may
        // be both dimmed and best only if none applies, which it cannot.
        if (dias <= -5 || p.availableQuantity == 0 || !p.isAvailable) m.apagadas.push_back(fila);
    }
    return m;
}
