// The product-information client against the test server: request addresses, how every kind of
// answer ends, the reference prices read, the key kept out of failure texts; and the file names,
// row texts and marks the form takes from it.
#include "articles/ProductInfo.h"

#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ServidorHttpPrueba.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The key every fixture client sends; the masking tests look for it, in either case, in each
// failure text.
const QString kClave = QStringLiteral("K3y9Secreta");

// Each test gets a fresh EstadoLimpio and its own test server. Responder queues the answers the
// server gives, and s.pedidos records the path of each request it receives, so a test checks both
// what was sent and how each answer ends.
class ClienteProductInfoPrueba : public ::testing::Test {
protected:
    // A new client per call, rooted at the server's base plus "/api/v1", with the same four 2000
    // values each time.
    ClienteProductInfo Cliente() const { return ClienteProductInfo(s.Base() + "/api/v1", kClave, {2000, 2000, 2000, 2000}); }
    // Queues a JSON answer; the tests queue one per request they make, in the order the requests
    // are made.
    void Responder(int status, const QByteArray& cuerpo) {
        s.respuestas.push_back({status, cuerpo, "application/json", 0, true});
    }

    EstadoLimpio estado;
    ServidorHttpPrueba s;
};

const char* const kRespuestaCompleta = R"({"data": {
  "description": "Yerba Mate 1kg", "imageLinkToDownload": null, "imageName": "foto.png",
  "descriptionBrand": "Buen Dia", "descriptionUnitOfMeasurement": "Unidad",
  "prices": [
    {"commerce": "Super Uno", "priceDate": "2024-05-31T10:15:00", "isAvailable": true,
     "availableQuantity": 2.5, "currentPrice": 1234.56785, "url": "http://uno/x"},
    {"commerce": "Dos", "priceDate": "2024-06-01", "availableQuantity": 3.5, "currentPrice": 10}
  ]}, "extra": 1})";

}  // namespace

// The barcode is percent-encoded as UTF-8 in the path: space as %20, "/" as %2F, "é" as %C3%A9.
// The key follows as ApiKey. The last argument of the download calls adds the format parameter
// when true and nothing when false.
TEST_F(ClienteProductInfoPrueba, RequestAddressesEncodeTheBarcodeAndCarryTheKey) {
    Responder(200, kRespuestaCompleta);
    ProductInfo info;
    QString error;
    EXPECT_TRUE(Cliente().GetProductInfo("779 1/é", info, error)) << error.toStdString();
    CarpetaTemporal dir;
    Responder(200, "JPG");
    Responder(200, "JPG");
    Responder(200, "ICO");
    EXPECT_TRUE(Cliente().DownloadProductImage("7790001", dir.Archivo("a.jpg"), error, true));
    EXPECT_TRUE(Cliente().DownloadProductImage("7790001", dir.Archivo("b.jpg"), error, false));
    EXPECT_TRUE(Cliente().DownloadCommerceFavIcon("Super Uno", dir.Archivo("c.ico"), error, true));
    ASSERT_EQ(s.pedidos.size(), 4u);
    EXPECT_EQ(s.pedidos[0].ruta, "/api/v1/ProductInfo/779%201%2F%C3%A9?ApiKey=K3y9Secreta");
    EXPECT_EQ(s.pedidos[1].ruta, "/api/v1/ProductImage/7790001?ApiKey=K3y9Secreta&format=JPG");
    EXPECT_EQ(s.pedidos[2].ruta, "/api/v1/ProductImage/7790001?ApiKey=K3y9Secreta");
    EXPECT_EQ(s.pedidos[3].ruta, "/api/v1/CommerceFavIcon/Super%20Uno?ApiKey=K3y9Secreta&format=ICO");
    // The downloaded body is written to the file as received.
    QFile f(dir.Archivo("a.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "JPG");
}

TEST_F(ClienteProductInfoPrueba, AnAnswerWithDataFillsTheMembersAndPrices) {
    Responder(200, kRespuestaCompleta);
    ProductInfo info;
    // Starts non-empty to show that a success clears the error text.
    QString error = "x";
    ASSERT_TRUE(Cliente().GetProductInfo("7790001", info, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(info.Description, "Yerba Mate 1kg");
    // A null imageLinkToDownload reads as "".
    EXPECT_EQ(info.ImageLinkToDownload, "");
    EXPECT_EQ(info.ImageName, "foto.png");
    EXPECT_EQ(info.DescriptionBrand, "Buen Dia");
    EXPECT_EQ(info.DescriptionUnitOfMeasurement, "Unidad");
    ASSERT_EQ(info.Precios.size(), 2u);
    const PrecioReferencia& a = info.Precios[0];
    EXPECT_EQ(a.commerce, "Super Uno");
    EXPECT_EQ(a.priceDate, QDate(2024, 5, 31));
    EXPECT_TRUE(a.isAvailable);
    EXPECT_EQ(a.availableQuantity, 2);  // halves to even
    // 1234.56785 × 10000 = 12345678.5, held as 12345678 since the half goes to even.
    EXPECT_EQ(a.currentPrice, Currency::FromScaled(12345678));
    EXPECT_EQ(a.url, "http://uno/x");
    const PrecioReferencia& b = info.Precios[1];
    EXPECT_EQ(b.availableQuantity, 4);
    // A missing isAvailable reads false and a missing url reads "".
    EXPECT_FALSE(b.isAvailable);
    EXPECT_EQ(b.url, "");

    ProductInfo vacio;
    // LeerProductInfo reads a body with no server. An empty prices array is accepted, while a
    // missing one fails with "Object required" in the next test.
    ASSERT_TRUE(LeerProductInfo(R"({"data": {"description": "x", "prices": []}})", vacio, error));
    EXPECT_TRUE(vacio.Precios.empty());
}

// Every way an answer fails, and the text it leaves.
TEST_F(ClienteProductInfoPrueba, FailuresAndTheirTexts) {
    struct Caso {
        int status;
        const char* cuerpo;
        const char* error;
    };
    const char* html = "<html><body>Service Unavailable</body></html>";
    const char* espaciado = R"({ "data" : {"description": "x", "prices": []}})";
    // A non-200 status gives "HTTP Status = N". "Barcode Not Found" is translated, another
    // non-blank message is passed on, and a blank one gives the whole body. The body is also
    // returned whole for HTML and even for valid JSON spaced as in espaciado. A null text gives
    // "Invalid use of Null", a missing object "Object required", and an impossible or missing date
    // "Type mismatch".
    const Caso casos[] = {
        {404, "", "HTTP Status = 404"},
        {200, R"({"error": {"message": "Barcode Not Found"}})",
         "No se ha encontrado el CODIGO de BARRAS en nuestro web service"},
        {200, R"({"error": {"message": "cuota excedida"}})", "cuota excedida"},
        {200, R"({"error": {"message": "  "}})", R"({"error": {"message": "  "}})"},
        {200, html, html},
        {200, espaciado, espaciado},
        {200, R"(texto {"data": 1)", "Error parsing JSON"},
        {200, R"({"data": {"description": null, "prices": []}})", "Invalid use of Null"},
        {200, R"({"data": {"description": "x"}})", "Object required"},
        {200, R"({"data": {"description": "x", "prices": [{"priceDate": "2024-02-30"}]}})", "Type mismatch"},
        {200, R"({"data": {"description": "x", "prices": [{"commerce": "a"}]}})", "Type mismatch"},
        {200, R"({"data": {"description": "x", "prices": [{"priceDate": "2024-01-01", "url": null}]}})",
         "Invalid use of Null"},
        {200, R"({"data": [1]})", "Object required"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuerpo);
        Responder(c.status, c.cuerpo);
        ProductInfo info;
        // Set beforehand to show that a failed answer leaves info untouched.
        info.Description = "antes";
        QString error;
        EXPECT_FALSE(Cliente().GetProductInfo("1", info, error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(info.Description, "antes");
    }

    CarpetaTemporal dir;
    Responder(404, "no");
    QString error;
    EXPECT_FALSE(Cliente().DownloadProductImage("1", dir.Archivo("a.jpg"), error, true));
    // The image download words its status with a colon, unlike the "=" of GetProductInfo, and
    // leaves no file behind.
    EXPECT_EQ(error, "HTTP Status: 404");
    EXPECT_FALSE(QFile::exists(dir.Archivo("a.jpg")));
}

// 32768 prices is one past 32767. LeerProductInfo throws AdoError, while GetProductInfo returns
// false with the description "Overflow" as its text.
TEST_F(ClienteProductInfoPrueba, MoreThan32767PricesOverflow) {
    QByteArray cuerpo = R"({"data": {"description": "x", "prices": [)";
    for (int i = 0; i < 32768; ++i) cuerpo += R"({"priceDate":"2024-01-01"},)";
    // Drops the trailing comma after the last price.
    cuerpo.chop(1);
    cuerpo += "]}}";
    ProductInfo info;
    QString error;
    EXPECT_THROW(LeerProductInfo(QString::fromUtf8(cuerpo), info, error), ado::AdoError);
    Responder(200, cuerpo);
    EXPECT_FALSE(Cliente().GetProductInfo("1", info, error));
    EXPECT_EQ(error, "Overflow");
}

// The key never shows in a failure text: not from a refusing server, not echoed by a failing one.
TEST_F(ClienteProductInfoPrueba, TheKeyStaysOutOfFailureTexts) {
    // A server that echoes the key: only the key's value after "ApiKey=" is taken out.
    Responder(200, "Bad request: ApiKey=K3y9Secreta is not valid");
    ProductInfo info;
    QString error;
    EXPECT_FALSE(Cliente().GetProductInfo("1", info, error));
    EXPECT_EQ(error, "Bad request: ApiKey= is not valid");
    // With the server closed, requests fail before any answer arrives; those texts must still not
    // hold the key.
    s.Cerrar();
    EXPECT_FALSE(Cliente().GetProductInfo("1", info, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(kClave, Qt::CaseInsensitive));
    CarpetaTemporal dir;
    EXPECT_FALSE(Cliente().DownloadProductImage("1", dir.Archivo("a.jpg"), error, true));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(kClave, Qt::CaseInsensitive));
}

// A key with characters the address gives meaning to reaches the service as typed; masking
// takes it out raw or encoded, and only where it stands as the key.
TEST_F(ClienteProductInfoPrueba, TheKeyIsEncodedAndMaskedWhereItStands) {
    // No "/api/v1" here, so paths start at "/ProductInfo". The key's "+", "&", "#" and space are
    // encoded as %2B, %26, %23 and %20.
    const ClienteProductInfo cliente(s.Base(), "a+b&c#d 4", {2000, 2000, 2000, 2000});
    Responder(200, kRespuestaCompleta);
    ProductInfo info;
    QString error;
    EXPECT_TRUE(cliente.GetProductInfo("1", info, error)) << error.toStdString();
    ASSERT_EQ(s.pedidos.size(), 1u);
    EXPECT_EQ(s.pedidos[0].ruta, "/ProductInfo/1?ApiKey=a%2Bb%26c%23d%204");
    CarpetaTemporal dir;
    Responder(200, "ICO");
    EXPECT_TRUE(cliente.DownloadCommerceFavIcon("Uno", dir.Archivo("c.ico"), error, true));
    ASSERT_EQ(s.pedidos.size(), 2u);
    EXPECT_EQ(s.pedidos[1].ruta, "/CommerceFavIcon/Uno?ApiKey=a%2Bb%26c%23d%204&format=ICO");

    struct Caso {
        const char* clave;
        const char* texto;
        const char* enmascarado;
    };
    // With key "4", the "404" and the barcode in the path stay; only the value after the parameter
    // name goes. The name matches in any case, the value matches raw or encoded with hex digits of
    // either case, and the text after the value is kept.
    const Caso casos[] = {
        {"4", "HTTP Status = 404", "HTTP Status = 404"},
        {"4", "Error en http://x/ProductInfo/4?ApiKey=4&format=JPG", "Error en http://x/ProductInfo/4?ApiKey=&format=JPG"},
        {"a+b&c", "url ?ApiKey=a+b&c - fallo", "url ?ApiKey= - fallo"},
        {"a+b&c", "url ?apikey=a%2Bb%26c - fallo", "url ?apikey= - fallo"},
        {"a+b&c", "url ?ApiKey=a%2bb%26c&format=ICO", "url ?ApiKey=&format=ICO"},
        {"K3y", "sin clave aqui", "sin clave aqui"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ClienteProductInfo(s.Base(), c.clave).SinClave(c.texto), QString::fromUtf8(c.enmascarado)) << c.texto;
}

// A cut or oversized answer fails the request: no data read, no picture written.
TEST_F(ClienteProductInfoPrueba, CutOrOversizedAnswersFail) {
    // Declares 1000 bytes but sends six, so the body is cut: the download fails and no file is
    // left.
    ServidorHttpPrueba::Respuesta cortada{200, "JPGJPG", "image/jpeg"};
    cortada.largoDeclarado = 1000;
    s.respuestas.push_back(cortada);
    CarpetaTemporal dir;
    QString error;
    EXPECT_FALSE(Cliente().DownloadProductImage("1", dir.Archivo("a.jpg"), error, true));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.Archivo("a.jpg")));
    // A text answer one byte over Http::kMaximoTexto fails as well.
    Responder(200, QByteArray(Http::kMaximoTexto + 1, ' '));
    ProductInfo info;
    EXPECT_FALSE(Cliente().GetProductInfo("1", info, error));
    EXPECT_FALSE(error.isEmpty());
}

// An empty base address fails within 2000 ms, and no request reaches the server.
TEST_F(ClienteProductInfoPrueba, ABlankAddressFailsAtOnce) {
    QElapsedTimer reloj;
    reloj.start();
    ProductInfo info;
    QString error;
    EXPECT_FALSE(ClienteProductInfo(QString(), kClave).GetProductInfo("1", info, error));
    EXPECT_LT(reloj.elapsed(), 2000);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(kClave, Qt::CaseInsensitive));
    EXPECT_TRUE(s.pedidos.empty());
}

TEST(NombresImagenProducto, ReceivedNamesCannotLeaveTheFolderNorBeShared) {
    struct Caso {
        const char* nombre;
        const char* codigo;
        bool completa;
        const char* esperado;
    };
    const Caso casos[] = {
        {"foto.png", "779", true, "foto.jpg"},
        {"foto.tar.gz", "779", true, "foto.jpg"},
        {"", "779", true, "779.jpg"},
        {".png", "779", true, "779.jpg"},
        {"../../etc/x.png", "779", true, "779.jpg"},
        {"a/b\\c:d*e?f\"g<h>i|j.png", "779", true, "abcdefghij.jpg"},
        {"foto.png", "779", false, "foto.png"},
        {"", " 779 ", false, "779.jpg"},
        {"..", "779", false, "779.jpg"},
        {"../x.png", "779", false, "..x.png"},
        {"", "7/../9", true, "7..9.jpg"},
        {"", "..", false, ""},
        {"", "", true, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NombreImagenProducto(c.nombre, c.codigo, c.completa), c.esperado) << c.nombre << " " << c.completa;
}

TEST(PreciosReferencia, RowTextsFollowTheRegionalSettings) {
    EstadoLimpio estado;
    Regional r;
    r.decimal = u',';
    r.miles = u'.';
    r.fechaCorta = QStringLiteral("dd-MM-yyyy");
    Regional::Fijar(r);
    // The fields in the order the initializer gives them: date, commerce, price, availability,
    // quantity, url.
    PrecioReferencia p{QDate(2024, 5, 31), "Super", Currency::FromScaled(12345000), true, 3, "http://x"};
    // Columns in order: commerce, date, price, quantity, availability, url. The "dd-MM-yyyy"
    // setting gives "31-05-24". The scaled price 12345000 shows as "$ 1234,50", with the regional
    // decimal comma, two places and no thousands mark.
    EXPECT_EQ(TextosPrecio(p), (QStringList{"Super", "31-05-24", "$ 1234,50", "3", "SI", "http://x"}));
    p.currentPrice = Currency::FromScaled(4999);
    p.isAvailable = false;
    // A scaled 4999 is 0.4999, which shows rounded to two places as "0,50".
    EXPECT_EQ(TextosPrecio(p)[2], "$ 0,50");
    EXPECT_EQ(TextosPrecio(p)[4], "NO");
}

TEST(PreciosReferencia, BestOfferAndDimmedRows) {
    const QDate hoy(2024, 6, 10);
    auto precio = [&](int dias, double valor, int cantidad = 1, bool disponible = true) {
        // Scales the value by 10000 and truncates it to an integer; the date is hoy moved by dias.
        return PrecioReferencia{hoy.addDays(dias), "c", Currency::FromScaled(int64_t(valor * 10000)), disponible,
                                cantidad, ""};
    };
    struct Caso {
        const char* nombre;
        std::vector<PrecioReferencia> precios;
        int mejor;
        std::vector<int> apagadas;
    };
    // mejor is the 1-based row of the best offer, or 0 when none qualifies, and apagadas lists the
    // 1-based rows shown dimmed. Among 5, 3, 3, 4 the first 3 wins, at row 2. Prices 0, 9, 8 give
    // row 3. A past date, a quantity of 0 or an unavailable price never wins. A price four days
    // back is not dimmed, one five days back is.
    const Caso casos[] = {
        {"empty", {}, 0, {}},
        {"lowest wins, the earlier among equals", {precio(0, 5), precio(1, 3), precio(0, 3), precio(2, 4)}, 2, {}},
        {"a price of 0 is replaced by the next that qualifies",
         {precio(0, 0), precio(0, 9), precio(0, 8)}, 3, {}},
        {"past, empty or unavailable never best",
         {precio(-1, 1), precio(0, 2, 0), precio(0, 3, 1, false), precio(0, 7)}, 4, {2, 3}},
        {"dimmed from five days back", {precio(-4, 1), precio(-5, 1)}, 0, {2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const MarcasPrecios m = MarcarPrecios(c.precios, hoy);
        EXPECT_EQ(m.mejor, c.mejor);
        EXPECT_EQ(m.apagadas, c.apagadas);
    }
}
