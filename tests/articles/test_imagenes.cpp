// An article's picture as files: the folder rule, the copy and its five thumbnails, deleting them,
// the fitting rule in single precision and the names of pasted pictures.
#include "articles/Rt_ImgThumbs.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each case fits w×h inside maxW×maxH and compares the floats exactly. For 600×900 in 60×80 the
// height decides: 900 becomes 80 and 600·80/900 gives 53.333332f in single precision. For 1000×800
// in 20×24 the scale is 0.02, giving 20×16.
TEST(ImagenesArticulo, AjusteProporcionalEnPrecisionSimple) {
    struct Caso { float w, h, maxW, maxH, ajW, ajH; };
    const Caso casos[] = {
        {1000, 800, 20, 24, 20, 16},
        {600, 900, 60, 80, 53.333332f, 80},   // both exceed, taller: by height
        {100, 121, 60, 80, 60, 72.6f},        // by height, then by width
        {50, 30, 60, 80, 50, 30},             // never enlarged
        {1024, 768, 300, 360, 300, 225},
        {0, 0, 20, 24, 0, 0},
    };
    for (const Caso& c : casos) {
        // Starting at -1 means a case the function leaves unwritten fails instead of matching by
        // chance. The 0×0 case expects 0, not -1.
        float w = -1, h = -1;
        AjustarTamanoCaja(c.w, c.h, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.ajW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.ajH) << c.w << "x" << c.h;
    }
    // With a zero first value the result is pinned exactly: a becomes -3 and b becomes 0.
    float a = 0, b = 7;
    ReducirProporcional(a, b, 3);
    EXPECT_EQ(a, -3.0f);
    EXPECT_EQ(b, 0.0f);
}

// Dots become underscores, except that a final lowercase ".jpg" or ".png" is kept and a final
// ".jpeg" is dropped entirely. An uppercase ".JPG" counts as an ordinary dot, a name without a dot
// is unchanged, and the empty name stays empty.
TEST(ImagenesArticulo, NombreDePegado) {
    const std::pair<const char*, const char*> casos[] = {
        {"A.1.jpg", "A_1.jpg"}, {"foto.jpeg", "foto"}, {"12.5", "12_5"}, {"x.JPG", "x_JPG"},
        {"a.b.png", "a_b.png"}, {"xjpeg", "xjpeg"}, {"TMP_A.10.jpg", "TMP_A_10.jpg"}, {"", ""},
    };
    for (const auto& [nombre, esperado] : casos) EXPECT_EQ(NormalizarNombreImagen(nombre), esperado) << nombre;
}

class ArchivosImagen : public ::testing::Test {
protected:
    // Relative folders resolve under the temporary program folder. Source pictures are made in the
    // separate "fuera" folder, so Archivos(programa.Ruta()) lists only what the code under test
    // wrote.
    void SetUp() override { estado.entorno.Poner("FONDERO_CARPETA", programa.Ruta()); }
    QString P(const QString& rel = {}) const { return programa.Ruta() + "/" + rel; }
    // A picture of that size written as PNG.
    QString Imagen(int w, int h, const QString& nombre = "origen.png") const {
        // The picture is saved in the format chosen by the extension, PNG by default. The tests
        // later check that the copy keeps these bytes even under a ".jpg" name.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString ruta = fuera.Archivo(nombre);
        img.save(ruta);
        return ruta;
    }
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        // A missing file yields a marker rather than an empty array, so it cannot pass for an
        // empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(falta)");
    }
    // QImageReader takes the size from the header without decoding, and gives an invalid size when
    // the file can't be read.
    static QSize Tamano(const QString& ruta) { return QImageReader(ruta).size(); }
    // Every file under the folder, relative to it.
    static QStringList Archivos(const QString& carpeta) {
        QStringList l;
        // Hidden is included so that dot-folders such as ".fotos" are listed. Sorting makes the
        // comparisons independent of directory order.
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) l << QDir(carpeta).relativeFilePath(it.next());
        l.sort();
        return l;
    }

    EstadoLimpio estado;
    CarpetaTemporal programa, fuera;
};

// A relative name is joined to the program folder and an absolute one is kept; both gain a
// trailing slash. A two-letter name resolves to empty. A leading dot does not make a name a file,
// but a dot later in the last component does.
TEST_F(ArchivosImagen, RutasRelativasAbsolutasYConPunto) {
    const QString p = programa.Ruta();
    const std::pair<QString, QString> casos[] = {
        {"ab", ""},
        {"Fotos", p + "/Fotos/"},
        {"Fotos/", p + "/Fotos/"},
        {".fotos", p + "/.fotos/"},
        {"/srv/img", "/srv/img/"},
        {"/home/ana.perez/fotos", "/home/ana.perez/fotos/"},
        {"Fotos.2024", p + "/Fotos.2024"},  // a dotted last name is a file: nothing appended
        {"Fotos.2024/thumbs0", p + "/Fotos.2024/thumbs0/"},
        {"/srv/img/A.jpg", "/srv/img/A.jpg"},
        {"Fotos/A.jpg", p + "/Fotos/A.jpg"},
    };
    for (const auto& [ruta, esperado] : casos) EXPECT_EQ(ResolverRutaImagen(ruta), esperado) << ruta.toStdString();
    EXPECT_FALSE(CarpetaExiste(P("nueva")));
    EXPECT_TRUE(CrearCarpeta(P("nueva")));
    EXPECT_TRUE(CarpetaExiste(P("nueva")));
    // CrearCarpeta creates one level only.
    EXPECT_FALSE(CrearCarpeta(P("falta/hija")));  // the parent must exist
}

// The folder argument is rewritten in place with a trailing slash. The destination keeps the form
// it was given, relative or absolute, and joins the trimmed code with ".jpg" when the last flag is
// true. The thumbnails, by contrast, use the code untrimmed.
TEST_F(ArchivosImagen, CopiaYCincoMiniaturasEnCadaFormaDeCarpeta) {
    const QString origen = Imagen(1024, 768);
    const QString absoluta = fuera.Archivo("abs");
    struct Caso { QString carpeta, conBarra, resuelta; };
    const Caso casos[] = {
        {"Fotos", "Fotos/", P("Fotos/")},
        {absoluta, absoluta + "/", absoluta + "/"},
        {"Fotos.2024", "Fotos.2024/", P("Fotos.2024/")},
    };
    for (const Caso& c : casos) {
        QString carpeta = c.carpeta, destino;
        DialogosGuion guion;
        ASSERT_TRUE(GuardarImagenArticulo(carpeta, origen, " A1 ", 0, destino, true)) << c.carpeta.toStdString();
        EXPECT_EQ(carpeta, c.conBarra);
        EXPECT_EQ(destino, c.conBarra + "A1.jpg");
        EXPECT_EQ(Leer(c.resuelta + "A1.jpg"), Leer(origen));  // a byte copy, whatever its name says
        // For 1024×768 each box is a width limit, since 768/1024 is under every box's height
        // ratio. Box 0 gives 20×15 and box 4 gives 300×225.
        const QSize tamanos[] = {{20, 15}, {60, 45}, {100, 75}, {200, 150}, {300, 225}};
        for (int i = 0; i < 5; ++i) {
            const QString mini = c.resuelta + "thumbs" + QString::number(i) + "/ A1 .bmp";  // the code as passed
            EXPECT_EQ(Tamano(mini), tamanos[i]) << mini.toStdString();
            const QByteArray bmp = Leer(mini);
            ASSERT_GT(bmp.size(), 30);
            EXPECT_TRUE(bmp.startsWith("BM"));
            // Offset 28 of the BMP header holds the pixel depth. The thumbnails are 24-bit even
            // though the source is RGB32.
            EXPECT_EQ(quint8(bmp[28]), 24) << "bits per pixel";
        }
    }
    // Without the jpg flag the source's own extension; an index other than 0 in the name.
    QString carpeta = "Fotos", destino;
    // The flag defaults to false, so the extension comes from the source (".png"), and index 2 is
    // appended to the code as "_2".
    EXPECT_TRUE(GuardarImagenArticulo(carpeta, origen, "A1", 2, destino));
    EXPECT_EQ(destino, "Fotos/A1_2.png");
    EXPECT_TRUE(QFile::exists(P("Fotos/A1_2.png")));
}

// Thumbnails are never enlarged, so only the 20×24 box shrinks these pictures. A half-pixel height
// rounds to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Each case writes into the
// same "img" folder, replacing the previous files.
TEST_F(ArchivosImagen, MiniaturasDeUnaImagenPequenaYRedondeoAlPar) {
    struct Caso { int w, h; std::vector<QSize> tamanos; };
    const Caso casos[] = {
        {50, 30, {{20, 12}, {50, 30}, {50, 30}, {50, 30}, {50, 30}}},
        {40, 25, {{20, 12}, {40, 25}, {40, 25}, {40, 25}, {40, 25}}},  // 12.5 goes to 12
        {40, 27, {{20, 14}, {40, 27}, {40, 27}, {40, 27}, {40, 27}}},  // 13.5 goes to 14
    };
    for (const Caso& c : casos) {
        QString carpeta = P("img"), destino;
        ASSERT_TRUE(GuardarImagenArticulo(carpeta, Imagen(c.w, c.h), "B", 0, destino, true));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Tamano(P("img/thumbs" + QString::number(i) + "/B.bmp")), c.tamanos[size_t(i)]) << c.w << "x" << c.h;
    }
}

TEST_F(ArchivosImagen, OrigenEnSuLugarNoSeCopiaYLasMiniaturasSeRehacen) {
    QString carpeta = "Fotos", destino;
    ASSERT_TRUE(GuardarImagenArticulo(carpeta, Imagen(1024, 768), "A", 0, destino, true));
    struct stat antes {};
    ASSERT_EQ(::stat(P("Fotos/A.jpg").toLocal8Bit().constData(), &antes), 0);
    // The source is given once as the absolute destination and once as the relative path with
    // spaces around it. Both must be recognised as the file already in place.
    for (const QString& origen : {P("Fotos/A.jpg"), QString(" Fotos/A.jpg ")}) {
        // The thumbnails are removed first, so their return shows they were rebuilt rather than
        // left over.
        for (int i = 0; i < 5; ++i) QFile::remove(P("Fotos/thumbs" + QString::number(i) + "/A.bmp"));
        DialogosGuion guion;
        EXPECT_TRUE(GuardarImagenArticulo(carpeta, origen, "A", 0, destino, true));
        struct stat despues {};
        ASSERT_EQ(::stat(P("Fotos/A.jpg").toLocal8Bit().constData(), &despues), 0);
        EXPECT_EQ(despues.st_ino, antes.st_ino) << "the file was written again";
        EXPECT_EQ(Tamano(P("Fotos/thumbs4/A.bmp")), QSize(300, 225));
        EXPECT_EQ(Tamano(P("Fotos/thumbs0/A.bmp")), QSize(20, 15));
    }
}

TEST_F(ArchivosImagen, OrigenQueFaltaAvisaYNoDejaArchivos) {
    const QString origen = fuera.Archivo("no esta.png");
    QString carpeta = "Fotos", destino;
    DialogosGuion guion;
    // The message joins the source and the destination with "\r\n", and shows the destination
    // relative, as it was passed. vbOK is the scripted reply.
    guion.EsperaMsgBox(vbOK, "No se pudo cargar la imagen " + origen + "\r\nen Fotos/A.jpg");
    EXPECT_FALSE(GuardarImagenArticulo(carpeta, origen, "A", 0, destino, true));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The box itself must offer only an OK button.
    EXPECT_EQ(guion.Mostrados()[0].botones, int(vbOKOnly));
    // A failed load leaves nothing behind, not even the folder.
    EXPECT_TRUE(Archivos(programa.Ruta()).isEmpty());
}

TEST_F(ArchivosImagen, UnCodigoConSeparadorNoEscribeNiBorraFueraDeLaCarpeta) {
    const QString origen = Imagen(64, 48);
    QString carpeta = "Fotos/sub", destino;
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, "No se pudo cargar la imagen " + origen + "\r\nen Fotos/sub/../x.jpg");
    // The save is refused because the code contains "../", and nothing is written anywhere under
    // the program folder.
    EXPECT_FALSE(GuardarImagenArticulo(carpeta, origen, "../x", 0, destino, true));
    EXPECT_TRUE(Archivos(programa.Ruta()).isEmpty());
    // Deleting under such a code leaves the files it would name alone.
    QDir().mkpath(P("Fotos/sub/thumbs0"));
    QFile::copy(origen, P("Fotos/x.jpg"));
    // This path resolves to Fotos/sub/x.bmp, which is the file a thumbs0 entry for "../x" would
    // name.
    QFile::copy(origen, P("Fotos/sub/thumbs0/../x.bmp"));
    BorrarImagenesArticulo("Fotos/sub", "../x", 0);
    EXPECT_EQ(Archivos(programa.Ruta()), QStringList({"Fotos/sub/x.bmp", "Fotos/x.jpg"}));
}

TEST_F(ArchivosImagen, LoQueNoEsImagenQuedaCopiadoSinMiniaturas) {
    QFile t(fuera.Archivo("nota.jpg"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no es una imagen");
    t.close();
    QString carpeta = "Fotos", destino;
    // Content that isn't a picture is still copied under the destination name, but the call
    // returns false and makes no thumbnails.
    EXPECT_FALSE(GuardarImagenArticulo(carpeta, t.fileName(), "N", 0, destino, true));
    EXPECT_EQ(Archivos(programa.Ruta()), QStringList{"Fotos/N.jpg"});
    // A bitmap saved under a ".jpg" name is read for what it holds.
    QImage bmp(30, 40, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    ASSERT_TRUE(bmp.save(fuera.Archivo("TMP_.jpg"), "BMP"));
    EXPECT_TRUE(GuardarImagenArticulo(carpeta, fuera.Archivo("TMP_.jpg"), "M", 0, destino, true));
    // The content decides: 30×40 in the 20×24 box scales by 0.6 to 18×24.
    EXPECT_EQ(Tamano(P("Fotos/thumbs0/M.bmp")), QSize(18, 24));
}

TEST_F(ArchivosImagen, BorrarQuitaImagenYMiniaturasDelArticulo) {
    QString carpeta = "Fotos", destino;
    ASSERT_TRUE(GuardarImagenArticulo(carpeta, Imagen(64, 48), "A", 0, destino, true));
    ASSERT_TRUE(GuardarImagenArticulo(carpeta, Imagen(64, 48), "B", 0, destino, true));
    for (const char* extra : {"Fotos/A.png", "Fotos/A.gif", "Fotos/A_3.bmp", "Fotos/A.txt"}) QFile::copy(Imagen(8, 8), P(extra));
    // The code is trimmed. Every picture extension for index 0 goes, along with all five
    // thumbnails, while A.txt and the A_3 file of another index stay.
    BorrarImagenesArticulo("Fotos", " A ", 0);
    QStringList quedan = {"Fotos/A.txt", "Fotos/A_3.bmp", "Fotos/B.jpg"};
    for (int i = 0; i < 5; ++i) quedan << "Fotos/thumbs" + QString::number(i) + "/B.bmp";
    quedan.sort();
    EXPECT_EQ(Archivos(programa.Ruta()), quedan);
    // A nonzero index matches only names with the "_3" suffix.
    BorrarImagenesArticulo("Fotos", "A", 3);
    quedan.removeOne("Fotos/A_3.bmp");
    EXPECT_EQ(Archivos(programa.Ruta()), quedan);
    BorrarImagenesArticulo("Fotos", "A", 0);  // nothing left to delete: nothing happens
    // A folder that doesn't exist is a no-op.
    BorrarImagenesArticulo("NoHay", "A", 0);
    EXPECT_EQ(Archivos(programa.Ruta()), quedan);
    // A dotted folder names its own files, not a neighbour's.
    QDir().mkpath(P("F.2024"));
    QFile::copy(Imagen(8, 8), P("F.2024/C.jpg"));
    QFile::copy(Imagen(8, 8), P("F.2024C.jpg"));
    // Although ResolverRutaImagen treats a dotted last name as a file, deletion still puts a
    // separator after the folder. So the neighbour F.2024C.jpg is untouched.
    BorrarImagenesArticulo("F.2024", "C", 0);
    EXPECT_FALSE(QFile::exists(P("F.2024/C.jpg")));
    EXPECT_TRUE(QFile::exists(P("F.2024C.jpg")));
}

}  // namespace
