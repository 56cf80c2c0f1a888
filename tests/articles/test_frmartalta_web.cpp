// The article form's web lookups against the test server: the product-information lookup with
// its reference prices, picture and cache, and the master-article lookup with its captions and
// fallbacks.
#include "FormaArtAlta.h"

#include "articles/ArticuloMaestro.h"
#include "articles/ListView.h"
#include "formkit/PictureBox.h"
#include "platform/ColorVb.h"
#include "platform/Ini.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"
#include "support/ServidorHttpPrueba.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTreeWidgetItem>

namespace {

// The API key written to the settings at set-up; requests must carry it as the ApiKey query
// parameter, and no error text may ever show it.
const QString kClave = QStringLiteral("K3y9Secreta");
// Status text the form shows while a lookup runs; it stays on the label after a lookup that
// succeeds.
const QString kConsultando = QStringLiteral("Consultando Base Maestra...");
// Prefix of every product-service failure message; the cause follows the two blank lines.
const QString kFallo =
    QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n");
// Text both returned in mensaje and shown on the label when the master service has no row or no
// description for the code.
const QString kSinDatos = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");

// A small image that decodes, served as the product picture so the form can show it and write it
// to disk.
QByteArray Png() {
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// An answer of the product service; dates relative to the fixed today (10/06/2024).
QByteArray Producto(const char* descripcion, const char* imageName) {
    // Built by concatenation: imageName is spliced in raw, so callers pass a quoted name, null or
    // an empty quoted string. The two prices give an available offer dated today with a time part,
    // then an unavailable one with a date alone; the list keeps that order.
    return QByteArray(R"({"data": {"description": ")") + descripcion + R"(", "imageLinkToDownload": "http://img/1",
      "imageName": )" + imageName + R"(, "descriptionBrand": "Buen Dia", "descriptionUnitOfMeasurement": "Unidad",
      "prices": [
        {"commerce": "Super Uno", "priceDate": "2024-06-10T08:00:00", "isAvailable": true,
         "availableQuantity": 3, "currentPrice": 1234.5, "url": "http://uno/x"},
        {"commerce": "Dos", "priceDate": "2024-06-01", "isAvailable": false, "availableQuantity": 0,
         "currentPrice": 99, "url": "http://dos/y"}]}})";
}

}  // namespace

// Points both web services at a local server and fixes the clock and the temporary folder, so each
// test only registers answers and opens the form.
class FormaWeb : public FormaArtAlta {
protected:
    void SetUp() override {
        // If the base set-up failed fatally, nothing below may run on a half-built fixture.
        FormaArtAlta::SetUp();
        if (HasFatalFailure()) return;
        // A fixed now, so the price dates in Producto read against 10/06/2024.
        Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
        // With no cache directory set, kept pictures land in this folder, as the tests below
        // check.
        estado.entorno.Poner("Temp", temp.Ruta());
        // The form appends /ProductInfo/<code> or /ProductImage/<code> to this base, while the
        // articles address takes the code straight after its trailing slash.
        GrabaCfg("WS_PRODUCTINFO_URL", Variant(s.Base() + "/pi"));
        GrabaCfg("WS_PRODUCTINFO_API_KEY", Variant(kClave));
        GrabaCfg("WSArticulos", Variant(s.Base() + "/articulos/"));
        // Empty by default: pictures go to the temporary folder; TheCacheFolderAndTheMasterOption
        // overrides it.
        GrabaCfg("PRODUCTINFO_CACHE_IMAGE_DIRECTORY", Variant(QString()));
    }
    // Registers the product answer and, unless conFoto is false, a picture for the same code;
    // passing false lets a test register its own picture answer, such as a 404.
    void Producir(const QByteArray& codigo, const QByteArray& cuerpo, bool conFoto = true) {
        s.Responder("/pi/ProductInfo/" + codigo, {200, cuerpo, "application/json", 0, true});
        if (conFoto) s.Responder("/pi/ProductImage/" + codigo, {200, Png(), "image/png", 0, true});
    }
    // Paths in the order the server got them, query included, so a test can check which calls went
    // out and with which key.
    QStringList Rutas() const {
        QStringList r;
        for (const auto& p : s.pedidos) r << QString::fromLatin1(p.ruta);
        return r;
    }
    // The six text columns of a price row: commerce, date, price, quantity, availability and link,
    // as the first test reads them.
    static QStringList Fila(FrmArtAlta& f, int i) {
        QStringList t;
        for (int c = 0; c < 6; ++c) t << f.ListView1->topLevelItem(i)->text(c);
        return t;
    }
    // The error flag and message are dropped; llenarList true is the mode that only fills the
    // price list and picture and leaves the fields alone.
    QString Lookup(FrmArtAlta& f, const QString& codigo, bool llenarList) {
        bool e = false;
        QString m;
        return f.ObtenerDescMaestra2025(codigo, e, m, llenarList);
    }

    ServidorHttpPrueba s;
    CarpetaTemporal temp;
};

TEST_F(FormaWeb, FullLookupFillsTheFormThePricesAndThePicture) {
    Producir("7790001", Producto("Yerba Mate 1kg", R"("foto.png")"));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    // Typed before the lookup to show that a full lookup resets the form's boxes.
    f.Campo("Costo")->setText("55");
    EXPECT_EQ(Lookup(f, "7790001", false), "YERBA MATE 1KG");
    EXPECT_EQ(f.Campo("Codigo")->text(), "7790001");
    EXPECT_EQ(f.Campo("Costo")->text(), "");  // the form was reset
    EXPECT_EQ(Tag(f.Label9), "7790001");
    EXPECT_EQ(f.Campo("Descripcion")->text(), "YERBA MATE 1KG");
    EXPECT_EQ(f.Descripcion("idTipo")->text(), "BUEN DIA");
    EXPECT_EQ(f.Descripcion("IdUnidad")->text(), "UNIDAD");
    EXPECT_EQ(f.pDescriptionBrand, "BUEN DIA");
    EXPECT_EQ(f.pImageName, "foto.png");
    EXPECT_EQ(f.pImageLinkToDownload, "http://img/1");
    // The received name keeps its own extension in pImageName, while ImageName takes .jpg because
    // the picture is asked for with format=JPG.
    EXPECT_EQ(f.ImageName, "foto.jpg");
    EXPECT_EQ(f.URL_SERVICE, s.Base() + "/pi");
    EXPECT_EQ(f.LblProceso->text(), kConsultando);
    EXPECT_EQ(BackColor(f.LblProceso), 65535);

    const QString foto = temp.Archivo("foto.jpg");
    EXPECT_EQ(f.Campo("RutaImagen")->text(), foto);
    EXPECT_TRUE(QFile::exists(foto));
    EXPECT_FALSE(f.imglogo->pixmap().isNull());
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 2);
    // Traced: priceDate 2024-06-10T08:00:00 shows as 10/06/24, 1234.5 as "$ 1234.50", isAvailable
    // true as SI; the date without a time part reads the same way.
    EXPECT_EQ(Fila(f, 0), (QStringList{"Super Uno", "10/06/24", "$ 1234.50", "3", "SI", "http://uno/x"}));
    EXPECT_EQ(Fila(f, 1), (QStringList{"Dos", "01/06/24", "$ 99.00", "0", "NO", "http://dos/y"}));
    // The key travels as a query parameter on both calls, and only the picture call adds
    // format=JPG.
    EXPECT_EQ(Rutas(), (QStringList{"/pi/ProductInfo/7790001?ApiKey=" + kClave,
                                    "/pi/ProductImage/7790001?ApiKey=" + kClave + "&format=JPG"}));

    // The picture is kept: a second lookup does not ask for it again.
    EXPECT_EQ(Lookup(f, "7790001", false), "YERBA MATE 1KG");
    // Three requests in all: the second lookup asked for ProductInfo only, because foto.jpg
    // already existed.
    EXPECT_EQ(s.pedidos.size(), 3u);
    EXPECT_EQ(f.Campo("RutaImagen")->text(), foto);
}

TEST_F(FormaWeb, AFailedLookupShowsWhyAndLeavesTheFormReset) {
    // A 200 carrying an error object: the form replaces the service's message with its own Spanish
    // text.
    s.Responder("/pi/ProductInfo/1", {200, R"({"error": {"message": "BARCODE NOT FOUND"}})", "application/json", 0, true});
    // Any status other than 200 is reported as "HTTP Status = <n>".
    s.Responder("/pi/ProductInfo/2", {404, "", "text/plain", 0, true});
    FrmArtAlta& f = Abrir();
    // An old description, to show that even a failed lookup leaves the form reset.
    f.Campo("Descripcion")->setText("VIEJO");
    EXPECT_EQ(Lookup(f, "1", false), "");
    EXPECT_EQ(f.LblProceso->text(), kFallo + "No se ha encontrado el CODIGO de BARRAS en nuestro web service");
    EXPECT_EQ(f.Campo("Descripcion")->text(), "");
    EXPECT_EQ(f.Campo("Codigo")->text(), "1");
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(Lookup(f, "2", false), "");
    EXPECT_EQ(f.LblProceso->text(), kFallo + "HTTP Status = 404");
    // A server that refuses: the key shows nowhere.
    s.Cerrar();
    // With connections refused the message still carries a cause after the prefix, but the request
    // address holding the key must show neither on the label nor in ErrMessage, in any letter
    // case.
    EXPECT_EQ(Lookup(f, "3", false), "");
    EXPECT_TRUE(f.LblProceso->text().startsWith(kFallo));
    EXPECT_GT(f.LblProceso->text().size(), kFallo.size());
    EXPECT_FALSE(f.LblProceso->text().contains(kClave, Qt::CaseInsensitive));
    EXPECT_FALSE(f.ErrMessage.contains(kClave, Qt::CaseInsensitive));
}

TEST_F(FormaWeb, PriceListLookupLeavesTheFieldsAlone) {
    Producir("7790001", Producto("Yerba", R"("foto.png")"));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    f.Campo("Descripcion")->setText("MI ARTICULO");
    f.Campo("Costo")->setText("55");
    // List mode returns an empty description even on success; only the list and picture change.
    EXPECT_EQ(Lookup(f, "7790001", true), "");
    EXPECT_EQ(f.Campo("Descripcion")->text(), "MI ARTICULO");
    EXPECT_EQ(f.Campo("Costo")->text(), "55");
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 2);
    // The picture under the name received, in the temporary folder.
    EXPECT_EQ(f.Campo("RutaImagen")->text(), temp.Archivo("foto.png"));
    EXPECT_TRUE(QFile::exists(temp.Archivo("foto.png")));
}

// Products without a picture name never share a file: each is kept under its barcode.
TEST_F(FormaWeb, APictureWithoutNameIsKeptUnderItsBarcodeInBothModes) {
    // A null name and an empty quoted name both fall back to the barcode as the file name.
    Producir("111", Producto("Uno", "null"));
    Producir("222", Producto("Dos", R"("")"));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    Lookup(f, "111", false);
    EXPECT_EQ(f.Campo("RutaImagen")->text(), temp.Archivo("111.jpg"));
    Lookup(f, "222", true);
    EXPECT_EQ(f.Campo("RutaImagen")->text(), temp.Archivo("222.jpg"));
    // Exactly these two files exist, so neither lookup overwrote the other's picture.
    EXPECT_EQ(QDir(temp.Ruta()).entryList(QDir::Files), (QStringList{"111.jpg", "222.jpg"}));
}

TEST_F(FormaWeb, TheCacheFolderAndTheMasterOption) {
    CarpetaTemporal cache;
    // The spaces around the path show that the setting is trimmed before use.
    GrabaCfg("PRODUCTINFO_CACHE_IMAGE_DIRECTORY", Variant(" " + cache.Ruta() + " "));
    Producir("7790001", Producto("Yerba", R"("foto.png")"));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    Lookup(f, "7790001", false);
    EXPECT_EQ(f.Campo("RutaImagen")->text(), cache.Archivo("foto.jpg"));
    EXPECT_TRUE(QFile::exists(cache.Archivo("foto.jpg")));

    // Unchecked: no picture is fetched or shown; the prices are still listed.
    s.pedidos.clear();
    f.ChkBaseMaestra->setChecked(false);
    GrabaCfg("PRODUCTINFO_CACHE_IMAGE_DIRECTORY", Variant(QString()));
    Lookup(f, "7790001", false);
    // With the master option off, only ProductInfo is asked for; the picture is never requested.
    EXPECT_EQ(Rutas(), QStringList{"/pi/ProductInfo/7790001?ApiKey=" + kClave});
    EXPECT_EQ(f.Campo("RutaImagen")->text(), "");
    EXPECT_TRUE(f.imglogo->pixmap().isNull());
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 2);
}

// Blank settings take the installation's defaults from rt500mx.ini, the key stored encoded.
TEST_F(FormaWeb, BlankSettingsTakeTheInstallationDefaults) {
    // Blank settings make the form fall back to the installation file; at first that file holds no
    // entry either.
    GrabaCfg("WS_PRODUCTINFO_URL", Variant(QString()));
    GrabaCfg("WS_PRODUCTINFO_API_KEY", Variant(QString()));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(false);
    // No default either: the request fails at once.
    EXPECT_EQ(Lookup(f, "1", false), "");
    EXPECT_TRUE(f.LblProceso->text().startsWith(kFallo));
    EXPECT_GT(f.LblProceso->text().size(), kFallo.size());
    // No request reached the server: the lookup fails before connecting, yet the message still
    // names a cause.
    EXPECT_TRUE(s.pedidos.empty());

    WritePrivateProfileString("EstadisticasInstalacion", "ProductInfoURL", s.Base() + "/ini", "rt500mx.ini");
    // The stored key goes through Codificar; the form decodes it, so the request and API_KEY carry
    // the plain value.
    WritePrivateProfileString("EstadisticasInstalacion", "ProductInfoClave", gUtil().Codificar("IniK3y"),
                              "rt500mx.ini");
    s.Responder("/ini/ProductInfo/1", {200, Producto("De la instalacion", "null"), "application/json", 0, true});
    EXPECT_EQ(Lookup(f, "1", false), "DE LA INSTALACION");
    EXPECT_EQ(Rutas(), QStringList{"/ini/ProductInfo/1?ApiKey=IniK3y"});
    EXPECT_EQ(f.API_KEY, "IniK3y");
}

// ---- Master article

TEST_F(FormaWeb, MasterLookupStopsEarlyWithoutOptionAddressOrCode) {
    // The three early exits, in the order the form checks them: option off, address blank, code
    // blank.
    FrmArtAlta& f = Abrir();
    bool error = false;
    QString mensaje;
    f.ChkBaseMaestra->setChecked(false);
    EXPECT_EQ(f.ObtenerDescMaestra("779", error, mensaje), "");
    // The option off is no error: the flag stays false and the message empty.
    EXPECT_EQ(f.LblProceso->text(), "Consultando Base Maestra DESACTIVADA...");
    EXPECT_FALSE(error);
    EXPECT_EQ(mensaje, "");

    f.ChkBaseMaestra->setChecked(true);
    GrabaCfg("WSArticulos", Variant(QStringLiteral("  ")));
    // Preset to true to show that this exit sets the flag back to false.
    error = true;
    EXPECT_EQ(f.ObtenerDescMaestra("779", error, mensaje), "");
    EXPECT_EQ(f.LblProceso->text(), "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, "
                                     "Configuracion del Sistema, Solapa Articulos");
    EXPECT_FALSE(error);

    GrabaCfg("WSArticulos", Variant(s.Base() + "/articulos/"));
    // A code of spaces counts as blank: a critical box is shown and both the flag and the message
    // are set.
    guion.EsperaMsgBox(vbOK, "Debe informar el numero de Codigo de Barras", "Aviso al Operador");
    EXPECT_EQ(f.ObtenerDescMaestra("   ", error, mensaje), "");
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, "Debe informar el codigo.");
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical);
    // None of the early exits reached the server.
    EXPECT_TRUE(s.pedidos.empty());
}

TEST_F(FormaWeb, MasterLookupWithoutData) {
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    // An empty JSON array and an empty body are both read as no data.
    for (const QByteArray& cuerpo : {QByteArray("[]"), QByteArray()}) {
        s.Responder("/articulos/779", {200, cuerpo, "application/json", 0, true});
        bool error = false;
        QString mensaje;
        EXPECT_EQ(f.ObtenerDescMaestra("779", error, mensaje), "");
        EXPECT_TRUE(error);
        EXPECT_EQ(mensaje, kSinDatos);
        EXPECT_EQ(f.LblProceso->text(), kSinDatos);
        EXPECT_EQ(BackColor(f.LblProceso), vbWhite);
    }
}

TEST_F(FormaWeb, MasterHitFillsTheCodesAndLoadsThePrices) {
    // The brackets in the description are stripped from the returned text: "GASEOSA [6 x 2L]"
    // comes back as "GASEOSA 6 x 2L".
    s.Responder("/articulos/7790002",
                {200, R"([{"descripcion": "GASEOSA [6 x 2L]", "descRubro": "BEBIDAS NUEVAS", "descMarca": "COLA X",
                          "descFamilia": "F", "descUnidad": "PACK X6"}])", "application/json", 0, true});
    Producir("7790002", Producto("Otra descripcion", R"("gaseosa.png")"));
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    f.Campo("Codigo")->setText("7790002");
    bool error = false;
    QString mensaje;
    EXPECT_EQ(f.ObtenerDescMaestra("7790002", error, mensaje), "GASEOSA 6 x 2L");
    EXPECT_FALSE(error);
    // Whatever codes the form put in the boxes, each must name a row whose description is the
    // service's caption.
    const QString rubro = f.Campo("idRubro")->text(), marca = f.Campo("idTipo")->text(),
                  unidad = f.Campo("idUnidad")->text();
    ASSERT_FALSE(rubro.isEmpty());
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '" + rubro + "'"), "BEBIDAS NUEVAS");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_TIPOARTICULO WHERE IDTIPO = '" + marca + "'"), "COLA X");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = '" + unidad + "'"), "PACK X6");
    EXPECT_EQ(f.EtiquetaDesc("idRubro")->text(), "BEBIDAS NUEVAS");
    EXPECT_EQ(f.EtiquetaDesc("idTipo")->text(), "COLA X");
    EXPECT_EQ(f.EtiquetaDesc("idUnidad")->text(), "PACK X6");
    // The reference prices and picture of the same code; the other fields stay.
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 2);
    // The description is returned but not written to the box; the product lookup here fills only
    // prices and picture.
    EXPECT_EQ(f.Campo("Descripcion")->text(), "");
    EXPECT_EQ(f.Campo("Codigo")->text(), "7790002");
    // The picture keeps its received name in the temporary folder, as in list mode.
    EXPECT_EQ(f.Campo("RutaImagen")->text(), temp.Archivo("gaseosa.png"));
    EXPECT_EQ(f.LblProceso->text(), kConsultando);
}

// A null description sends the form to the product service, which writes its description into the
// box; the call itself still returns empty and reports no data.
TEST_F(FormaWeb, MasterWithoutDescriptionOrServerFallsBackToProductInformation) {
    Producir("7790003", Producto("Yerba Mate", "null"), false);
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    s.Responder("/articulos/7790003", {200, R"([{"descripcion": null, "descRubro": "X"}])", "application/json", 0, true});
    // A 404 for the picture just leaves the lookup without one.
    s.Responder("/pi/ProductImage/7790003", {404, "", "text/plain", 0, true});
    bool error = false;
    QString mensaje;
    EXPECT_EQ(f.ObtenerDescMaestra("7790003", error, mensaje), "");
    EXPECT_EQ(f.Campo("Descripcion")->text(), "YERBA MATE");
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, kSinDatos);
    EXPECT_EQ(f.LblProceso->text(), kSinDatos);
    EXPECT_EQ(BackColor(f.LblProceso), vbWhite);

    // A master service that takes no connection: no dialog, the product service's description.
    ServidorHttpPrueba cerrado;
    cerrado.Cerrar();
    GrabaCfg("WSArticulos", Variant(cerrado.Base() + "/articulos/"));
    error = false;
    mensaje.clear();
    EXPECT_EQ(f.ObtenerDescMaestra("7790003", error, mensaje), "YERBA MATE");
    EXPECT_FALSE(error);
    EXPECT_EQ(mensaje, "");
    EXPECT_EQ(f.LblProceso->text(), kConsultando);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(FormaWeb, AnHtmlPageFromTheMasterServiceGoesToTheErrorDialog) {
    // An error status is a failed request; a page served as 200 fails on its reading.
    s.Responder("/articulos/779", {502, "<html><body>Bad Gateway</body></html>", "text/html", 0, true});
    s.Responder("/articulos/780", {200, "<html><body>Mantenimiento</body></html>", "text/html", 0, true});
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    // The 502 is reported as a failed status, while the page served as 200 fails when its body is
    // read as an object.
    const std::pair<const char*, const char*> casos[] = {{"779", "HTTP Status = 502"}, {"780", "Object required"}};
    for (const auto& [codigo, texto] : casos) {
        SCOPED_TRACE(codigo);
        guion.EsperaMsgBoxCon(vbAbort, texto);
        bool error = false;
        QString mensaje;
        EXPECT_EQ(f.ObtenerDescMaestra(codigo, error, mensaje), "");
        // Exactly one dialog per case; the expectation set before the call is consumed.
        ASSERT_EQ(guion.Pendientes(), 0);
        EXPECT_TRUE(guion.Mostrados().back().titulo.contains("AltaArticulos"));
        EXPECT_EQ(f.LblProceso->text(), "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS");
        EXPECT_FALSE(error);
    }
    // Only the master service was asked.
    EXPECT_EQ(s.pedidos.size(), 2u);
}

// ---- End to end: the form opened by a caller, the barcode scanned and F2 pressed.

namespace {
// The box F2 raises in these tests, where copying to the point of sale finds no connection.
const QString kPuntoDeVentaSinConexion = QStringLiteral("No se pudo conectar al Punto de ventas LOCAL SIN CONEXION");
}  // namespace

TEST_F(FormaWeb, AnUnknownBarcodeFilledFromTheServicesIsRegistered) {
    const QByteArray codigo = "7790055000019";
    s.Responder("/articulos/" + codigo, {200, R"([{"descripcion": "GASEOSA COLA 2L", "descRubro": "BEBIDAS",
                "descMarca": "COLA X", "descFamilia": "", "descUnidad": "BOTELLA"}])", "application/json", 0, true});
    Producir(codigo, Producto("Gaseosa", R"("gaseosa.png")"));
    FrmArtAlta& f = Crear();
    QString rubro, marca, unidad;
    // The lambda runs while the form is shown as a caller shows it; every check and key inside it
    // happens on the open form.
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        g.ChkBaseMaestra->setChecked(true);
        // Confirming the barcode runs both lookups and fills the boxes, list and picture before
        // the price is typed.
        Confirmar(g.Campo("Codigo"), codigo);
        EXPECT_EQ(g.Campo("Descripcion")->text(), "GASEOSA COLA 2L");
        rubro = g.Campo("IdRubro")->text();
        marca = g.Campo("IdTipo")->text();
        unidad = g.Campo("IdUnidad")->text();
        EXPECT_EQ(g.EtiquetaDesc("IdUnidad")->text(), "BOTELLA");
        EXPECT_EQ(g.ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(g.Campo("RutaImagen")->text(), temp.Archivo("gaseosa.png"));
        EXPECT_FALSE(g.PicLogo->pixmap().isNull());
        Confirmar(g.Campo("Precio"), "1500");
        // The point-of-sale box is expected before F2 triggers it.
        guion.EsperaMsgBox(vbOK, kPuntoDeVentaSinConexion);
        Tecla(Qt::Key_F2);
    });
    ASSERT_EQ(guion.Pendientes(), 0);
    // The master service was asked once, and the prices and picture of the same barcode.
    EXPECT_EQ(Rutas().filter("/articulos/").size(), 1);
    EXPECT_EQ(Rutas().filter("/ProductImage/").size(), 1);
    ASSERT_FALSE(rubro.isEmpty());
    DB_Dll& db = gDbPrincipal();
    // The new row is found by its barcode, then each column is read by its id.
    const QString id = db.DatosTabla("V_MA_ARTICULOS", QString::fromLatin1(codigo), "IDARTICULO", "CODIGOBARRA");
    ASSERT_FALSE(id.trimmed().isEmpty());
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "DESCRIPCION", "IDARTICULO"), "GASEOSA COLA 2L");
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "IDRUBRO", "IDARTICULO").trimmed(), rubro.trimmed());
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "IDTIPO", "IDARTICULO").trimmed(), marca.trimmed());
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "IDUNIDAD", "IDARTICULO").trimmed(), unidad.trimmed());
    EXPECT_EQ(db.DatosTabla("V_TA_RUBROS", rubro, "DESCRIPCION", "IDRUBRO"), "BEBIDAS");
    EXPECT_EQ(db.DatosTabla("V_MA_PRECIOS", id, "PRECIO1", "IDARTICULO"), "1500");
}

// A barcode already in the database is shown from there: the master service is never asked, but
// the product service still fills the reference prices.
TEST_F(FormaWeb, AKnownBarcodeShowsTheArticleWithItsReferencePrices) {
    Producir("7790001000011", Producto("Arroz", "null"));
    FrmArtAlta& f = Crear();
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        Confirmar(g.Campo("Codigo"), "7790001000011");
        EXPECT_TRUE(g.ArticuloExistente);
        EXPECT_EQ(g.Campo("Descripcion")->text(), "ARROZ LARGO FINO 1KG");
        ASSERT_EQ(g.ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(Fila(g, 0)[0], "Super Uno");
        EXPECT_EQ(g.LblProceso->text(), kConsultando);
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(Rutas().filter("/articulos/").size(), 0);
    EXPECT_EQ(Rutas().filter("/ProductInfo/7790001000011").size(), 1);
}

TEST_F(FormaWeb, WithTheServersStoppedAnArticleTypedByHandRegisters) {
    s.Cerrar();
    FrmArtAlta& f = Crear();
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        Confirmar(g.Campo("Codigo"), "7790066000012");
        // The failed lookup leaves its message, yet the boxes still take typing and F2 saves.
        EXPECT_TRUE(g.LblProceso->text().startsWith(kFallo));
        Confirmar(g.Campo("Descripcion"), "ARTICULO A MANO");
        Confirmar(g.Campo("Precio"), "100");
        Tecla(Qt::Key_F2);
        EXPECT_TRUE(g.LblProceso->text().startsWith("Se ha grabado correctamente el articulo "));
    });
    DB_Dll& db = gDbPrincipal();
    const QString id = db.DatosTabla("V_MA_ARTICULOS", "7790066000012", "IDARTICULO", "CODIGOBARRA");
    ASSERT_FALSE(id.trimmed().isEmpty());
    EXPECT_EQ(db.DatosTabla("V_MA_ARTICULOS", id, "DESCRIPCION", "IDARTICULO"), "ARTICULO A MANO");
    EXPECT_EQ(db.DatosTabla("V_MA_PRECIOS", id, "PRECIO1", "IDARTICULO"), "100");
}

// F7 asks the master service again for the barcode in its box.
TEST_F(FormaWeb, F7LooksTheBarcodeUpAgain) {
    s.Responder("/articulos/7790077000015", {200, R"([{"descripcion": "TE VERDE", "descRubro": "INFUSIONES",
                "descMarca": "HOJAS", "descUnidad": "CAJA"}])", "application/json", 0, true});
    Producir("7790077000015", Producto("Te", "null"), false);
    s.Responder("/pi/ProductImage/7790077000015", {404, "", "text/plain", 0, true});
    FrmArtAlta& f = Abrir();
    f.ChkBaseMaestra->setChecked(true);
    f.Campo("Codigo")->setText("7790077000015");
    // Focus moves to the description, then the request log is cleared so only the F7 call counts;
    // the changed text makes the refill visible.
    Enfocar(f.Campo("Descripcion"));
    s.pedidos.clear();
    f.Campo("Descripcion")->setText("OTRA COSA");
    Tecla(Qt::Key_F7);
    EXPECT_EQ(f.Campo("Descripcion")->text(), "TE VERDE");
    EXPECT_EQ(f.EtiquetaDesc("idRubro")->text(), "INFUSIONES");
    EXPECT_EQ(Rutas().filter("/articulos/7790077000015").size(), 1);
}

// Answers that never end, run past the cap or are cut end the lookup as a failure; no cut
// picture is kept, and the form takes keys and saves afterwards. Each answer can meet one bound
// only: the endless trickle the answer's time-out (the cap is days away), the endless flood the
// cap (every time-out a day), the cut answer its close.
TEST_F(FormaWeb, SlowOversizedOrCutAnswersEndAndTheFormStaysUsable) {
    // A raw header with no length and Connection: close, so the body is whatever the server sends
    // until it stops.
    const QByteArray cabecera = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    ServidorHttpPrueba::Respuesta goteo;
    // An opening brace, then a space every 40 ms without end: the JSON never completes.
    goteo.crudo = cabecera + "{";
    goteo.repetir = " ";
    goteo.repetirMs = 40;
    s.Responder("/pi/ProductInfo/1", goteo);
    ServidorHttpPrueba::Respuesta aluvion;
    aluvion.crudo = cabecera;
    // Blocks of 64 KiB sent with no pause, so the body soon passes the size cap.
    aluvion.repetir = QByteArray(64 * 1024, ' ');
    s.Responder("/pi/ProductInfo/2", aluvion);
    Producir("3", Producto("Cortada", R"("cortada.png")"), false);
    ServidorHttpPrueba::Respuesta cortada{200, Png().left(20), "image/png"};
    // Declares 1000 bytes but sends 20 and closes, so the picture arrives cut.
    cortada.largoDeclarado = 1000;
    s.Responder("/pi/ProductImage/3", cortada);
    constexpr int kUnDia = 24 * 60 * 60 * 1000;

    FrmArtAlta& f = Crear();
    // Keeps the form open after each save, so usable can save several times in a row.
    f.DesdeConsulta = true;
    Mostrar(f);
    f.ChkBaseMaestra->setChecked(true);
    // Checks the form still works: clears the barcode so the save registers a new article by
    // description, types into the box, saves with F2 and expects the success text.
    auto usable = [&](const char* descripcion) {
        f.Campo("Codigo")->clear();
        Ir(f.Campo("Descripcion"));
        f.Campo("Descripcion")->clear();
        QTest::keyClicks(f.Campo("Descripcion"), descripcion);
        EXPECT_EQ(f.Campo("Descripcion")->text(), descripcion);
        f.Campo("Precio")->setText("5");
        Ir(f.Campo("Descripcion"));
        Tecla(Qt::Key_F2);
        EXPECT_TRUE(f.LblProceso->text().startsWith("Se ha grabado correctamente el articulo ")) << descripcion;
    };

    // Only the last wait is short, and the trickle, which never stops sending, ends on it with the
    // answer time-out message.
    f.TiemposWeb = {kUnDia, kUnDia, kUnDia, 800};
    EXPECT_EQ(Lookup(f, "1", false), "");
    EXPECT_EQ(f.LblProceso->text(), kFallo + "Se agoto el tiempo de espera de la respuesta");
    usable("DESPUES DEL GOTEO");

    // Every wait a day: the flood can end only on the size cap.
    f.TiemposWeb = {kUnDia, kUnDia, kUnDia, kUnDia};
    EXPECT_EQ(Lookup(f, "2", false), "");
    EXPECT_TRUE(f.LblProceso->text().startsWith(kFallo + "La respuesta excede el tama"));
    usable("DESPUES DE LA GRANDE");

    // The cut picture costs only the picture: the description still comes back, and no file, path
    // or image is kept.
    EXPECT_EQ(Lookup(f, "3", false), "CORTADA");
    EXPECT_FALSE(QFile::exists(temp.Archivo("cortada.jpg")));
    EXPECT_EQ(f.Campo("RutaImagen")->text(), "");
    EXPECT_TRUE(f.imglogo->pixmap().isNull());
    usable("DESPUES DE LA CORTADA");
    // None of the three failures opened a dialog.
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}
