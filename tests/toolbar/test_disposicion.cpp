// Layouts, caption fitting and colours of the command toolbar.
#include "AmbienteBarra.h"
#include "platform/ColorVb.h"

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace {
const QChar kNbsp(0x00A0);

QList<int> Visibles(const UtilQuim& b) {
    QList<int> v;
    for (int i = 0; i < b.ItemCount(); ++i)
        if (b.Item(i).Visible) v << i;
    return v;
}
}  // namespace

TEST(BarraDisposicion, QuincePulgadasPorPixel) {
    EXPECT_DOUBLE_EQ(UtilQuim::TwipsPorPixel(), 15.0);
    EXPECT_FLOAT_EQ(UtilQuim::PixelsToTwips(42), 630.0f);
    struct Caso { float twips; double factor; int pixeles; };
    const Caso casos[] = {{630, 15, 42}, {22.5f, 15, 2}, {37.5f, 15, 2}, {52.5f, 15, 4}, {630, 0, 0}, {630, -1, 0}};
    for (const Caso& c : casos) EXPECT_EQ(UtilQuim::TwipsToPixels(c.twips, c.factor), c.pixeles) << c.twips;
}

TEST(BarraDisposicion, FilaHorizontal) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.resize(1400, 60);  // 21000 x 900 twips: wider than high, so a row
    const QList<int> v = Visibles(b);
    ASSERT_EQ(v, QList<int>({0, 1, 2, 3, 5, 6, 7}));
    for (int k = 0; k < v.size(); ++k) {
        SCOPED_TRACE(k);
        // The default top offset of 10 puts the row at -50; items 840 wide, 960 apart.
        EXPECT_EQ(b.GeometriaItem(v[k]), QRectF(120 + 960 * k, -50, 840, 520));
        // Without an icon file the caption covers the item.
        EXPECT_EQ(b.GeometriaTexto(v[k]), b.GeometriaItem(v[k]));
        EXPECT_TRUE(b.ItemMostrado(v[k]));
    }
    EXPECT_FALSE(b.ItemMostrado(4));
    EXPECT_TRUE(b.Banda().isEmpty());
    b.resize(1400, 80);  // 1200 twips high: the band below 975
    EXPECT_EQ(b.Banda(), QRectF(0, 975, 21000, 225));
    EXPECT_EQ(b.ColorControl(), b.NormalBackColor());

    b.SetItemGap(100);
    EXPECT_EQ(b.GeometriaItem(1).left(), 120 + 1060);
    b.SetItemGap(0);
    b.SetGroupGap(300);
    b.SetGroupBreakAfterTag(" borrar ");
    EXPECT_EQ(b.GroupBreakAfterTag(), "BORRAR");
    EXPECT_EQ(b.GeometriaItem(1).left(), 120 + 960);
    EXPECT_EQ(b.GeometriaItem(2).left(), 120 + 2 * 960 + 300);
}

TEST(BarraDisposicion, ColumnaVertical) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.resize(80, 900);  // 1200 x 13500 twips
    const QList<int> v = Visibles(b);
    // Room to spare: 20 between items, each with 400 for its caption.
    for (int k = 0; k < v.size(); ++k) EXPECT_EQ(b.GeometriaItem(v[k]), QRectF(120, 90 + 940 * k, 840, 520)) << k;
    EXPECT_EQ(b.Banda(), QRectF(1020, 0, 180, 13500));

    // Too short a column: the spacing shrinks to fit, never below 0.
    b.resize(80, 700);  // 10500: (10500 - 60 - 90 - 7*920) / 6 = 651.66.. > 20, still 20
    EXPECT_EQ(b.GeometriaItem(v[1]).top(), 90 + 940);
    b.resize(80, 450);  // 6750: (6750 - 150 - 6440) / 6 = 26.6 -> 20
    EXPECT_EQ(b.GeometriaItem(v[1]).top(), 90 + 940);
    b.resize(80, 440);  // 6600: (6600 - 150 - 6440) / 6 = 1.66
    EXPECT_NEAR(b.GeometriaItem(v[1]).top(), 90 + 920 + 10.0 / 6, 0.01);
    b.resize(80, 300);  // negative: 0
    EXPECT_EQ(b.GeometriaItem(v[1]).top(), 90 + 920);

    b.SetShowCaptions(false);
    EXPECT_EQ(b.GeometriaItem(v[1]).top(), 90 + 520);

    // A fixed orientation ignores the control's shape.
    b.SetHorizontal(true);
    EXPECT_FALSE(b.AutoOrientacion());
    EXPECT_EQ(b.GeometriaItem(v[1]), QRectF(120 + 960, -50, 840, 520));
}

TEST(BarraDisposicion, SoloTituloFluyeEnFilas) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    for (const char* k : {"CLIENTE", "PEDIDO", "REMITO", "CAJERO", "UNIDADNEGOCIO", "IMPORTAR", "PROCESARIA"})
        b.SetItemVisible(k, true);
    b.SetSoloTitulo(true);
    for (int ancho : {300, 600, 20}) {
        SCOPED_TRACE(ancho);
        b.resize(ancho, 300);
        const double aw = std::max(690.0, ancho * 15.0 - 90);
        double x = 90, y = 45;
        for (int i : Visibles(b)) {
            const QRectF r = b.GeometriaTexto(i);
            EXPECT_FALSE(b.ItemMostrado(i));
            EXPECT_TRUE(b.TextoMostrado(i));
            EXPECT_LE(r.width(), aw - 90);
            EXPECT_GE(r.width(), std::min(780.0, aw - 90));
            EXPECT_EQ(r.height(), 260);  // half the item height
            // A button wraps only when it passes the width, and never as the first of its row.
            if (x > 90 && x + r.width() > aw) {
                x = 90;
                y += 290;
            }
            EXPECT_EQ(r.topLeft(), QPointF(x, y)) << i;
            x += r.width() + 90;
            EXPECT_FALSE(b.TextoItem(i).contains(u' '));
        }
    }
    // The narrowest control puts every button in a row of its own.
    EXPECT_EQ(b.GeometriaTexto(1).top(), 45 + 290);
}

TEST(BarraDisposicion, TituloAjustadoConPuntosSuspensivos) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.resize(80, 900);
    b.AddItem("LARGO", "Procesar con inteligencia artificial");
    b.AddItem("DOS", " A\r\nB ");
    const QString largo = b.TextoItem(b.FindItem("LARGO"));
    ASSERT_TRUE(largo.endsWith("...")) << largo.toStdString();
    QString sinPuntos = largo.chopped(3);
    sinPuntos.replace(kNbsp, u' ');
    EXPECT_TRUE(QString("Procesar con inteligencia artificial").startsWith(sinPuntos));
    EXPECT_FALSE(sinPuntos.isEmpty());
    // Line breaks become blanks, and blanks are shown non-breaking.
    EXPECT_EQ(b.TextoItem(b.FindItem("DOS")), QString("A") + kNbsp + kNbsp + "B");
    // Where not one character fits, the caption is the three dots alone.
    EXPECT_EQ(b.FitCaption(0, "WWWW", 60), "...");
    EXPECT_EQ(b.FitCaption(0, "  ", 60), "");
}

TEST(BarraColores, Paletas) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    struct Fila { int estilo, aplicado, normal, activo, barra; };
    const Fila filas[] = {
        {1, 1, RGB(96, 138, 204), RGB(20, 78, 170), RGB(170, 205, 245)},
        {2, 2, RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
        {3, 3, RGB(160, 155, 135), RGB(130, 125, 105), RGB(70, 70, 70)},
        {4, 4, RGB(135, 133, 150), RGB(105, 103, 125), RGB(35, 75, 150)},
        {5, 5, RGB(122, 122, 122), RGB(88, 88, 88), RGB(212, 212, 212)},
        {0, 2, RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
        {6, 2, RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
        {-1, 2, RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.estilo);
        b.ApplyColorStyle(f.estilo);
        EXPECT_EQ(b.Estilo(), f.aplicado);
        EXPECT_EQ(b.NormalBackColor(), f.normal);
        EXPECT_EQ(b.ActiveBackColor(), f.activo);
        EXPECT_EQ(b.ActiveBarColor(), f.barra);
        EXPECT_EQ(b.ColorControl(), f.normal);
        EXPECT_EQ(b.ColorFondoItem(0), f.normal);
    }
    b.AplicarEstiloVSCode(true, 24);
    EXPECT_EQ(b.IconPx(), 42);
    EXPECT_EQ(b.ItemHeight(), 520);
    EXPECT_EQ(b.NormalBackColor(), RGB(52, 52, 52));
    EXPECT_EQ(b.ActiveBackColor(), RGB(74, 74, 74));
    EXPECT_EQ(b.ActiveBarColor(), RGB(255, 255, 255));
    EXPECT_EQ(b.Estilo(), 2);
    EXPECT_TRUE(b.EstiloVSCode());
    b.AplicarEstiloVSCode(false, 24);
    EXPECT_EQ(b.ItemHeight(), 600);
}

TEST(BarraColores, AritmeticaDeColores) {
    EXPECT_EQ(UtilQuim::AdjustColor(RGB(250, 10, 128), 20), RGB(255, 30, 148));
    EXPECT_EQ(UtilQuim::AdjustColor(RGB(250, 10, 128), -20), RGB(230, 0, 108));
    EXPECT_FALSE(UtilQuim::IsLightColor(RGB(204, 204, 204)));
    EXPECT_TRUE(UtilQuim::IsLightColor(RGB(205, 205, 205)));
    EXPECT_TRUE(UtilQuim::IsLightColor(RGB(255, 255, 255)));
    EXPECT_FALSE(UtilQuim::IsLightColor(RGB(96, 138, 204)));
}

TEST(BarraColores, ColoresDeEstado) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.ApplyColorStyle(1);
    const int N = RGB(96, 138, 204);
    // Outside the title-only layout the active item keeps the normal colour.
    b.SetActive("NUEVO");
    EXPECT_EQ(b.ColorFondoItem(0), N);
    EXPECT_EQ(b.ColorTextoItem(0), RGB(250, 250, 250));
    EXPECT_EQ(b.ColorTextoItem(1), RGB(255, 255, 255));
    // Theme 5 darkens the active item.
    b.ApplyColorStyle(5);
    b.SetActive("NUEVO");
    EXPECT_EQ(b.ColorFondoItem(0), UtilQuim::AdjustColor(RGB(122, 122, 122), -20));

    b.ApplyColorStyle(1);
    b.SetItemEnabled("BORRAR", false);
    EXPECT_EQ(b.ColorFondoItem(1), UtilQuim::AdjustColor(N, -6));
    EXPECT_EQ(b.ColorTextoItem(1), RGB(138, 138, 138));
    b.SetEnabled(false);
    for (int i : Visibles(b)) EXPECT_EQ(b.ColorTextoItem(i), RGB(138, 138, 138)) << i;
    b.SetEnabled(true);

    // Title-only: the active colour shows, and a light normal colour gives way to the palette's.
    b.SetSoloTitulo(true);
    b.SetActive("GRABAR");
    EXPECT_EQ(b.ColorFondoItem(6), RGB(20, 78, 170));
    EXPECT_EQ(b.ColorTextoItem(1), RGB(155, 155, 155));
    b.SetNormalBackColor(RGB(255, 255, 255));
    EXPECT_EQ(b.ColorFondoItem(0), N);
    EXPECT_EQ(b.ColorControl(), N);
    EXPECT_EQ(b.ColorFondoItem(6), RGB(20, 78, 170));
}

TEST(BarraColores, TemaPorElSistemaDeMetaobjetos) {
    // The form theme reaches the toolbar without linking to it.
    BarraDePrueba t;
    QWidget* w = &t.barra;
    ASSERT_STREQ(w->metaObject()->className(), "UtilQuim");
    t.ambiente.Ini("[JUANStyles]\r\nStyles=2\r\n");
    EXPECT_TRUE(w->setProperty("Theme", 5));
    EXPECT_EQ(w->property("Theme").toInt(), 3);  // the INI context decides, not the value
    EXPECT_TRUE(QMetaObject::invokeMethod(w, "ApplyColorStyle", Q_ARG(int, 4)));
    EXPECT_EQ(t.barra.Estilo(), 4);
    EXPECT_EQ(t.barra.NormalBackColor(), RGB(135, 133, 150));
}

namespace {
// Bounding box of the pixels of one colour in a drawn widget.
QRect ZonaDeColor(const QImage& imagen, QColor color) {
    QRect zona;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (imagen.pixelColor(x, y) == color) zona |= QRect(x, y, 1, 1);
    return zona;
}
}  // namespace

TEST(BarraDisposicion, IconosPngEscaladosConSusProporciones) {
    BarraDePrueba t;
    QDir(t.ambiente.Ruta()).mkdir("img");
    auto guardar = [&](const char* nombre, int w, int h, QColor c) {
        QImage i(w, h, QImage::Format_ARGB32);
        i.fill(c);
        ASSERT_TRUE(i.save(t.ambiente.Ruta() + "/img/" + nombre));
    };
    guardar("NUEVO.png", 100, 50, Qt::red);    // larger than 42 pixels: scaled down to 42 x 21
    guardar("BORRAR.png", 20, 10, Qt::green);  // smaller: drawn at its own size, centred
    UtilQuim& b = t.barra;
    b.LoadIconsFromFolder(t.ambiente.Ruta() + "/img");
    ASSERT_EQ(b.IconPx(), 42);
    const QImage imagen = b.grab().toImage();

    const QRectF item0 = b.GeometriaItem(0), item1 = b.GeometriaItem(1);
    const QRect rojo = ZonaDeColor(imagen, Qt::red), verde = ZonaDeColor(imagen, Qt::green);
    EXPECT_NEAR(rojo.width(), 42, 1);
    EXPECT_NEAR(rojo.height(), 21, 1);
    EXPECT_NEAR(rojo.center().x(), item0.center().x() / 15, 1.5);
    EXPECT_EQ(verde.size(), QSize(20, 10));
    EXPECT_NEAR(verde.center().x(), item1.center().x() / 15, 1.5);
    EXPECT_NEAR(verde.center().y(), item1.center().y() / 15, 1.5);
}

TEST(BarraDisposicion, ActualizacionAgrupada) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.BeginUpdate();
    b.BeginUpdate();
    b.SetItemVisible("NUEVO", false);
    b.SetItemGap(100);
    EXPECT_EQ(b.GeometriaItem(1).left(), 120 + 960);  // not laid out yet
    b.EndUpdate();
    EXPECT_EQ(b.GeometriaItem(1).left(), 120 + 960);
    b.EndUpdate();
    EXPECT_FALSE(b.ItemMostrado(0));
    EXPECT_EQ(b.GeometriaItem(1).left(), 120);
    EXPECT_EQ(b.GeometriaItem(2).left(), 120 + 1060);
}
