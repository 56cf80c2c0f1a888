// The article form's picture: fitted into its box, chosen with Buscar, pasted, removed, and
// downloaded by barcode from the test's HTTP server.
#include "FormaArtAlta.h"

#include "articles/ImagenFormaArticulo.h"
#include "formkit/PictureBox.h"
#include "platform/Twips.h"
#include "startup/Configuracion.h"
#include "support/ServidorHttpPrueba.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

// Each case is the picture in twips fitted into the 2775 x 2535 box: scaled by the smaller of the
// two ratios, never enlarged, then centred. For 9600 x 7200 the ratios are 0.289 and 0.352, so the
// width gives 2775 and the height 7200 x 0.289 = 2081.25, set (2535 - 2081.25) / 2 = 226.875 from
// the top. For 1000 x 5070 the height ratio of 0.5 wins: 500 wide at (2775 - 500) / 2 = 1137.5.
TEST(EncuadreImagen, AjustadaYCentradaEnTwips) {
    struct Caso { QSizeF imagen; QRectF esperado; };
    const QSizeF caja(2775, 2535);
    const Caso casos[] = {
        {{9600, 7200}, {0, 226.875, 2775, 2081.25}},
        {{1500, 750}, {637.5, 892.5, 1500, 750}},       // smaller: its own size, centred
        {{2775, 2535}, {0, 0, 2775, 2535}},
        {{1000, 5070}, {1137.5, 0, 500, 2535}},          // taller: by height
    };
    for (const Caso& c : casos) EXPECT_EQ(EncuadrarImagen(c.imagen, caja), c.esperado) << c.imagen.width();
}

// The article code is trimmed and, whatever it holds, leaves one file name with no dots or
// separators inside the given folder; an empty code still gives TMP_.jpg. The barcode is
// percent-encoded as a single path segment, and a blank base gives an empty address.
TEST(EncuadreImagen, NombresYDirecciones) {
    EXPECT_EQ(ArchivoTemporalImagen("/f/", ""), "/f/TMP_.jpg");
    EXPECT_EQ(ArchivoTemporalImagen("/f/", " A.10 "), "/f/TMP_A_10.jpg");
    EXPECT_EQ(ArchivoTemporalImagen("/f/", "../../etc/x"), "/f/TMP_____etcx.jpg");
    EXPECT_EQ(ArchivoTemporalImagen("/f/", "..\\x"), "/f/TMP___x.jpg");
    EXPECT_EQ(DireccionImagenUpc("http://h:1/img", "779").toString(), "http://h:1/img/UPC/779.png");
    EXPECT_EQ(DireccionImagenUpc("http://h", "a/../b?c#d").toEncoded(), "http://h/UPC/a%2F..%2Fb%3Fc%23d.png");
    EXPECT_TRUE(DireccionImagenUpc(" ", "779").isEmpty());
}

// Each test starts with a form already created whose picture folder is a temporary one, so pasted
// and downloaded files land where the test can list them.
class ImagenFormaArtAlta : public FormaArtAlta {
protected:
    void SetUp() override {
        FormaArtAlta::SetUp();
        Crear();
        forma->RutaImagenes = fotos.Ruta();
    }
    FrmArtAlta& f() { return *forma; }
    QString Foto(const QString& nombre) const { return fotos.Ruta() + "/" + nombre; }
    // A picture of one colour written in the format its name asks for.
    QString Imagen(int w, int h, const QString& nombre = "origen.png", QColor color = Qt::red) const {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(color);
        // Source pictures go to the second folder, so that the picture folder only holds what the
        // form itself writes; the format follows the name's extension.
        const QString ruta = fuera.Archivo(nombre);
        EXPECT_TRUE(img.save(ruta));
        return ruta;
    }
    // Bytes of a real PNG, kept in memory for the test server to answer with.
    static QByteArray Png(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return b;
    }
    static bool Vacia(const QLabel* l) { return l->pixmap().isNull(); }
    static QColor Pixel(const QLabel* l, int x, int y) { return l->pixmap().toImage().pixelColor(x, y); }
    QString Ruta() { return f().Campo("RutaImagen")->text(); }

    CarpetaTemporal fotos, fuera;
};

TEST_F(ImagenFormaArtAlta, UnaImagenGrandeSeAjustaYCentraEnLaCaja) {
    const QString archivo = Imagen(640, 480);  // 9600 x 7200 twips
    f().AsignarFoto(archivo);
    EXPECT_EQ(f().imglogo->toolTip(), archivo);
    ASSERT_FALSE(Vacia(f().imglogo));
    // imglogo keeps the picture at its own size, while PicLogo always holds a canvas the size of
    // the box: 2775 / 15 = 185 by 2535 / 15 = 169 pixels.
    EXPECT_EQ(f().imglogo->pixmap().size(), QSize(640, 480));
    ASSERT_FALSE(Vacia(f().PicLogo));
    EXPECT_EQ(f().PicLogo->pixmap().size(), QSize(185, 169));
    // 2775 x 2081.25 twips at 0, 226.875: 185 x 138.75 pixels from the row 15.125.
    EXPECT_NE(Pixel(f().PicLogo, 92, 14), QColor(Qt::red));
    EXPECT_EQ(Pixel(f().PicLogo, 0, 16), QColor(Qt::red));
    EXPECT_EQ(Pixel(f().PicLogo, 184, 152), QColor(Qt::red));
    EXPECT_NE(Pixel(f().PicLogo, 92, 155), QColor(Qt::red));

    // A smaller picture keeps its size, centred; nothing of the earlier one stays.
    f().AsignarFoto(Imagen(100, 50, "chica.bmp", Qt::green));
    // 100 x 50 pixels is 1500 x 750 twips, centred at 637.5, 892.5, which is 42.5, 59.5 in pixels;
    // so columns 43 to 141 and rows 60 to 108 are green, and columns 41 and 143 and rows 58 and
    // 110 are not.
    const QLabel* p = f().PicLogo;
    EXPECT_EQ(Pixel(p, 43, 60), QColor(Qt::green));
    EXPECT_EQ(Pixel(p, 141, 108), QColor(Qt::green));
    for (QPoint fuera_ : {QPoint(41, 84), QPoint(143, 84), QPoint(92, 58), QPoint(92, 110), QPoint(0, 16)})
        EXPECT_NE(Pixel(p, fuera_.x(), fuera_.y()), QColor(Qt::green)) << fuera_.x() << "," << fuera_.y();
    EXPECT_NE(Pixel(p, 0, 16), QColor(Qt::red));

    // A file that is not there empties both.
    f().AsignarFoto(Foto("falta.jpg"));
    // A missing file blanks both labels and sets the tooltip text, with no dialog.
    EXPECT_EQ(f().imglogo->toolTip(), "No existe el archivo...");
    EXPECT_TRUE(Vacia(f().imglogo));
    EXPECT_TRUE(Vacia(f().PicLogo));
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ImagenFormaArtAlta, BuscarYQuitar) {
    const QString archivo = Imagen(300, 200, "elegida.JPG");
    // The dialog's answer comes padded with spaces; the path box must hold it trimmed.
    guion.EsperaArchivo(" " + archivo + " ");
    f().CmdBuscar1->click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].titulo, "Buscar Archivos");
    const QString filtro = guion.Mostrados()[0].texto;
    EXPECT_TRUE(filtro.startsWith("Archivos de Imagenes (")) << filtro.toStdString();
    // The filter's patterns keep their mixed case, so each one is checked as written.
    for (const char* patron : {"*.Bmp", "*.wmf", "*.JPG", "*.gif", "*.ICO"})
        EXPECT_TRUE(filtro.contains(patron)) << patron;
    EXPECT_EQ(Ruta(), archivo);
    EXPECT_EQ(f().imglogo->toolTip(), archivo);
    EXPECT_FALSE(Vacia(f().imglogo));
    EXPECT_FALSE(Vacia(f().PicLogo));

    // Cancelled: nothing changes.
    guion.EsperaArchivo("");
    f().CmdBuscar1->click();
    EXPECT_EQ(Ruta(), archivo);
    EXPECT_FALSE(Vacia(f().imglogo));

    // Quitar clears the path box and both labels.
    f().CmdQuitar1->click();
    EXPECT_TRUE(Ruta().isEmpty());
    EXPECT_TRUE(Vacia(f().imglogo));
    EXPECT_TRUE(Vacia(f().PicLogo));
    EXPECT_TRUE(QFile::exists(archivo));  // nothing is deleted
}

// A file that is no picture this program reads (a metafile among them) is refused.
TEST_F(ImagenFormaArtAlta, BuscarRechazaLoQueNoEsImagen) {
    QByteArray wmf("\xD7\xCD\xC6\x9A", 4);
    wmf += QByteArray(40, '\0');
    const std::pair<const char*, QByteArray> casos[] = {{"texto.jpg", "no soy una imagen"}, {"dibujo.wmf", wmf}};
    for (const auto& [nombre, bytes] : casos) {
        SCOPED_TRACE(nombre);
        // A valid picture is shown first in each case, so the refusal is seen to clear it.
        f().AsignarFoto(Imagen(60, 40, "previa.png"));
        QFile a(fuera.Archivo(nombre));
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(bytes);
        a.close();
        // The file dialog answers with the bad file, and then a message box with that text and
        // title is expected and answered OK.
        guion.EsperaArchivo(a.fileName()).EsperaMsgBox(vbOK, "Imagen no válida", "Aviso al operador!!!");
        f().CmdBuscar1->click();
        EXPECT_EQ(guion.Pendientes(), 0);
        ASSERT_FALSE(guion.Mostrados().empty());
        // The refusal is shown with the critical icon.
        EXPECT_EQ(guion.Mostrados().back().botones, vbCritical);
        EXPECT_TRUE(Vacia(f().imglogo));  // a save stores nothing of it
    }
}

TEST_F(ImagenFormaArtAlta, PegarGuardaUnBitmapConNombreJpg) {
    const std::pair<const char*, const char*> casos[] = {
        {"", "TMP_.jpg"}, {"A.10", "TMP_A_10.jpg"}, {"../../fuera", "TMP_____fuera.jpg"}};
    // The picture folder inside a folder of the test's own, to see that nothing lands beside it.
    CarpetaTemporal base;
    QDir(base.Ruta()).mkdir("fotos");
    f().RutaImagenes = base.Ruta() + "/fotos";
    // Each case pastes a 90 x 60 picture under a different article code; the saved file starts
    // with "BM", a bitmap whatever its extension.
    for (const auto& [codigo, nombre] : casos) {
        SCOPED_TRACE(codigo);
        QImage img(90, 60, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QGuiApplication::clipboard()->setImage(img);
        f().Campo("IdArticulo")->setText(codigo);
        f().CmdPegar->click();
        const QString archivo = base.Ruta() + "/fotos/" + nombre;
        EXPECT_EQ(Ruta(), archivo);
        QFile a(archivo);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.read(2) == "BM");
        EXPECT_EQ(f().imglogo->pixmap().size(), QSize(90, 60));
        // 92, 84 is near the box centre, where the small pasted picture is drawn at its own size.
        EXPECT_EQ(Pixel(f().PicLogo, 92, 84), QColor(Qt::magenta));
    }
    // Only the picture folder is in the base, so no code, "../../fuera" included, wrote beside it.
    EXPECT_EQ(QDir(base.Ruta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fotos"});
    // The three codes give three distinct files.
    EXPECT_EQ(QDir(base.Ruta() + "/fotos").entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// An empty clipboard fails the first step: the error dialog's Abort ends the command.
TEST_F(ImagenFormaArtAlta, PegarSinImagenPreguntaYTermina) {
    QGuiApplication::clipboard()->clear();
    f().Campo("IdArticulo")->setText("7");
    // Abort on the error box ends the paste, so no file is written and the path stays empty.
    guion.EsperaMsgBoxCon(vbAbort, "Imagen no válida");
    f().CmdPegar->click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The error box's title carries the handler's name.
    EXPECT_TRUE(guion.Mostrados()[0].titulo.contains("CmdPegar_Click")) << guion.Mostrados()[0].titulo.toStdString();
    EXPECT_FALSE(QFile::exists(Foto("TMP_7.jpg")));
    EXPECT_TRUE(Ruta().isEmpty());
}

// The configured image server is the test's own, and article code 101 makes the temporary name
// TMP_101.jpg.
class DescargaImagen : public ImagenFormaArtAlta {
protected:
    void SetUp() override {
        ImagenFormaArtAlta::SetUp();
        GrabaCfg("ServidorImagenesUPC", Variant(servidor.Base()));
        f().Campo("IdArticulo")->setText("101");
    }
    QString Mensaje() { return f().lblMensaje->text(); }
    ServidorHttpPrueba servidor;
};

TEST_F(DescargaImagen, EncontradaSeMuestraSinAjustarYSeBorra) {
    servidor.Responder("/UPC/7790001000011.png", {200, Png(400, 300), "image/png"});
    // The barcode box is blank: the input box asks for it.
    guion.EsperaInputBox(QString(" 7790001000011 "), "Ingrese el codigo de barras", "Codigo de Barra");
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "Imagen descargada con exito...");
    EXPECT_EQ(f().Campo("Codigo")->text(), "7790001000011");
    ASSERT_EQ(servidor.pedidos.size(), 1u);
    EXPECT_EQ(servidor.pedidos[0].metodo, "GET");
    ASSERT_FALSE(Vacia(f().PicLogo));
    // A download is shown at its own size, 400 x 300, not fitted into the 185 x 169 box.
    EXPECT_EQ(f().PicLogo->pixmap().size(), QSize(400, 300));  // its own size, not fitted
    // The temporary file is removed once shown, leaving the folder empty.
    EXPECT_FALSE(QFile::exists(Foto("TMP_101.jpg")));
    EXPECT_TRUE(QDir(fotos.Ruta()).isEmpty());
    // For display only: a save stores nothing of it.
    EXPECT_TRUE(Vacia(f().imglogo));
    EXPECT_TRUE(Ruta().isEmpty());
}

TEST_F(DescargaImagen, NoEncontrada) {
    // A picture pasted before under the same temporary name is no answer of the server's.
    QFile previa(Foto("TMP_101.jpg"));
    ASSERT_TRUE(previa.open(QIODevice::WriteOnly));
    previa.write("pegada");
    previa.close();
    // "12/3?" is asked for as 12%2F3%3F, so its slash and question mark stay inside one path
    // segment.
    servidor.Responder("/UPC/12%2F3%3F.png", {404, "no", "text/plain"});
    f().Campo("Codigo")->setText("12/3?");
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "No se encontro la imagen para el Codigo 12/3?");
    ASSERT_EQ(servidor.pedidos.size(), 1u);
    EXPECT_EQ(servidor.pedidos[0].ruta, "/UPC/12%2F3%3F.png");  // the barcode stays one name
    // A failed download leaves an earlier file of the same name in place.
    EXPECT_TRUE(QFile::exists(Foto("TMP_101.jpg")));
    EXPECT_TRUE(Vacia(f().PicLogo));
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A picture cut short by the server is no picture: nothing is written or shown.
TEST_F(DescargaImagen, CortadaNoSeGuarda) {
    ServidorHttpPrueba::Respuesta cortada{200, Png(400, 300).left(30), "image/png"};
    // The server declares 5000 bytes but sends only the first 30 of the PNG.
    cortada.largoDeclarado = 5000;
    servidor.Responder("/UPC/7790001000011.png", cortada);
    f().Campo("Codigo")->setText("7790001000011");
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "No se encontro la imagen para el Codigo 7790001000011");
    EXPECT_FALSE(QFile::exists(Foto("TMP_101.jpg")));
    EXPECT_TRUE(Vacia(f().PicLogo));
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(DescargaImagen, SinCodigoOSinServidorNoPideNada) {
    // A blank box after trimming makes the input box ask; nullopt answers it as cancelled.
    guion.EsperaInputBox(std::nullopt, "Ingrese el codigo de barras", "Codigo de Barra");
    f().Campo("Codigo")->setText("   ");
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "para descargar la imagen debe informar el codigo de barras...");
    EXPECT_EQ(guion.Mostrados().size(), 1u);

    f().Campo("Codigo")->setText("779");
    // A blank server address gives the not-found text without any request.
    GrabaCfg("ServidorImagenesUPC", Variant(QString(" ")));
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "No se encontro la imagen para el Codigo 779");

    // A closed port: the same text, no dialog.
    GrabaCfg("ServidorImagenesUPC", Variant(servidor.Base()));
    // With the port closed no request reaches the server, and the text is the same.
    servidor.Cerrar();
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "No se encontro la imagen para el Codigo 779");
    EXPECT_TRUE(servidor.pedidos.empty());
    EXPECT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(QDir(fotos.Ruta()).isEmpty());
}

// The article code names the temporary file inside the picture folder, whatever it holds.
TEST_F(DescargaImagen, ElCodigoNoSaleDeLaCarpeta) {
    CarpetaTemporal base;
    QDir(base.Ruta()).mkdir("fotos");
    f().RutaImagenes = base.Ruta() + "/fotos";
    servidor.Responder("/UPC/779.png", {200, Png(10, 10), "image/png"});
    // The article code tries to step out of the picture folder; after the download nothing remains
    // in the base or in the picture folder.
    f().Campo("IdArticulo")->setText("../fuera");
    f().Campo("Codigo")->setText("779");
    f().DescargarImagen();
    EXPECT_EQ(Mensaje(), "Imagen descargada con exito...");
    EXPECT_EQ(QDir(base.Ruta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fotos"});
    EXPECT_TRUE(QDir(base.Ruta() + "/fotos").isEmpty());
}

}  // namespace
