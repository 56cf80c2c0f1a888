// Showing an article that exists on the article form: its row on the boxes and checks, the price
// of the form's list, the VAT rate and its picture, each step on its own.
#include "FormaArtAlta.h"

#include "formkit/PictureBox.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/Regional.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class MostrarArticulo : public FormaArtAlta {
protected:
    void SetUp() override {
        FormaArtAlta::SetUp();
        // The list's price differs from the row's, so that the test sees which one is shown.
        Sql("UPDATE V_MA_PRECIOS SET PRECIO1 = 850, PRECIO2 = 790 WHERE IDLISTA = '   1' AND IDARTICULO = "
            "'                      101'");
    }
    // What the barcode rule leaves before it shows the article: the barcode typed, the row
    // found by it.
    FrmArtAlta& Ver(const QString& codigoBarra, bool existe = true) {
        if (!forma) Crear();
        forma->Campo("Codigo")->setText(codigoBarra);
        EXPECT_EQ(gDbPrincipal().ExisteEnTabla("V_MA_ARTICULOS", gUtil().FormatoCodigo(codigoBarra, 25),
                                               "codigobarra", forma->RsArticulo.get()),
                  existe);
        forma->AsignarDatos();
        return *forma;
    }
    QString Texto(const char* campo) { return forma->Campo(campo)->text(); }
};

TEST_F(MostrarArticulo, LasCajasLasMarcasYElPrecioDeLaLista) {
    Sql("UPDATE V_MA_ARTICULOS SET Exento = NULL, Pesable = 1 WHERE IDARTICULO = '                      101'");
    Crear();
    forma->ChkFields[0]->setChecked(true);
    FrmArtAlta& f = Ver("7790001000011");
    const std::pair<const char*, const char*> cajas[] = {
        {"Codigo", "7790001000011"}, {"Descripcion", "ARROZ LARGO FINO 1KG"}, {"IdArticulo", "101"},
        {"Costo", "500"},            {"TasaIVA", "21"},                       {"IdUnidad", "UD"},
        {"IdRubro", "1000"},         {"IdTipo", "1"},                         {"IdFamilia", "0101"},
        {"CuentaProveedor", "2101001"}, {"CodigoArtProveedor", "PRV-101"},    {"Precio", "850"},
        {"RutaImagen", ""},
    };
    for (const auto& [campo, esperado] : cajas) EXPECT_EQ(Texto(campo), esperado) << campo;
    EXPECT_FALSE(f.Marca("Exento")->isChecked());  // Null
    EXPECT_TRUE(f.Marca("Pesable")->isChecked());
    // The reference prices are looked up last and leave their caption (no product service here).
    EXPECT_TRUE(f.LblProceso->text().startsWith("No se ha podido consultar el EAN en el webservice"));
    EXPECT_TRUE(f.ArticuloExistente);
    EXPECT_EQ(f.CodArtNuevo, "101");
    EXPECT_EQ(f.pIdLista, "   1");
    EXPECT_EQ(f.TasaIvaGeneral, Currency(21));
    EXPECT_EQ(f.PrecioAnterior, Currency(850));
    EXPECT_EQ(f.CostoAnterior, Currency(500));
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The list and the class as the settings hold them; a refused class reads no price at all.
TEST_F(MostrarArticulo, PrecioSegunListaYClase) {
    struct Caso {
        std::optional<QString> clase, lista;  // nullopt: no such setting
        const char* precio;
    };
    const Caso casos[] = {
        {"1", "   1", "850"},
        {"1", "1", "850"},                  // the list in its 4-character form
        {" 1", " 1 ", "850"},
        {QString(""), "   1", "850"},        // blank class: 1
        {std::nullopt, "   1", "850"},
        {"2", "   1", "790"},
        {"1", QString(""), "800"},           // no list: the row's own price of the class
        {"1", std::nullopt, "800"},
        {"2", QString(" "), "780"},
        {"1", "   2", "123"},               // the list has no such price: the box as it was
        {"1;DROP TABLE V_MA_PRECIOS", "   1", "123"},
        {"1;DROP TABLE V_MA_PRECIOS", QString(""), "123"},
        {"precio1", "   1", "123"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase.value_or("<sin clase>").toStdString() + " / " + c.lista.value_or("<sin lista>").toStdString());
        auto poner = [](const char* clave, const std::optional<QString>& v) {
            if (v) GrabaCfg(clave, Variant(*v));
            else GrabaCfg(clave, Variant(), QString(), false, "DATOS", false, true);
        };
        poner("ClasePrecioVenta", c.clase);
        poner("Virn_ListaPR", c.lista);
        Crear();
        forma->Campo("Precio")->setText("123");
        Ver("7790001000011");
        EXPECT_EQ(Texto("Precio"), c.precio);
        EXPECT_EQ(Texto("Descripcion"), "ARROZ LARGO FINO 1KG");  // the other steps ran
    }
    EXPECT_EQ(Contar("V_MA_PRECIOS"), 3);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(MostrarArticulo, LaTasaDeIva) {
    // A stored rate of 0 shows the general rate, also for an exempt article.
    Sql("UPDATE V_MA_ARTICULOS SET TasaIVA = 0, Exento = 1 WHERE IDARTICULO = '                      101'");
    GrabaCfg("PIVA", Variant(QString("27")));
    FrmArtAlta& f = Ver("7790001000011");
    EXPECT_EQ(Texto("TasaIVA"), "27");
    EXPECT_EQ(f.TasaIvaGeneral, Currency(27));
    EXPECT_TRUE(f.Marca("Exento")->isChecked());

    // 10.5 under a comma decimal separator.
    Regional r;
    r.decimal = u',';
    r.miles = u'.';
    Regional::Fijar(r);
    Ver("2000106000000");
    EXPECT_EQ(Texto("TasaIVA"), "10,5");
    EXPECT_EQ(f.TasaIvaGeneral, Currency::FromScaled(105000));
    EXPECT_TRUE(f.Marca("Pesable")->isChecked());
}

// Every step on its own: with no row nothing is said and what needs no row still runs.
TEST_F(MostrarArticulo, SinFilaNadaFallaAlUsuario) {
    FrmArtAlta& f = Crear();
    f.Campo("Descripcion")->setText("antes");
    Ver("7790009999999", false);
    EXPECT_TRUE(f.ArticuloExistente);
    // The reference prices are looked up last and leave their caption (no product service here).
    EXPECT_TRUE(f.LblProceso->text().startsWith("No se ha podido consultar el EAN en el webservice"));
    EXPECT_EQ(Texto("Descripcion"), "antes");
    EXPECT_EQ(f.pIdLista, "   1");
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The picture: with a stored path the largest thumbnail first, then the main folder, ".bmp"
// before ".jpg"; a picture of the main folder goes into the path box.
TEST_F(MostrarArticulo, LaImagenDelArticulo) {
    CarpetaTemporal fotos;
    const QString F = fotos.Ruta() + "/";
    QDir(fotos.Ruta()).mkdir("thumbs4");
    struct Caso {
        const char* guardada;
        QStringList archivos;
        const char* mostrada;  // relative to the folder; "" none
        const char* ruta;      // the path box afterwards
    };
    const Caso casos[] = {
        {"x/101.jpg", {"thumbs4/101.bmp", "thumbs4/101.jpg", "101.bmp"}, "thumbs4/101.bmp", "x/101.jpg"},
        {"x/101.jpg", {"thumbs4/101.jpg", "101.bmp"}, "thumbs4/101.jpg", "x/101.jpg"},
        {"x/101.jpg", {"101.jpg", "101.bmp"}, "101.bmp", "@101.bmp"},
        {"", {"thumbs4/101.bmp", "101.jpg"}, "101.jpg", "@101.jpg"},
        {"", {}, "", ""},
        {"x/101.jpg", {}, "", "x/101.jpg"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(++n);
        for (const QString& a : QDir(fotos.Ruta()).entryList(QDir::Files)) QFile::remove(F + a);
        for (const QString& a : QDir(F + "thumbs4").entryList(QDir::Files)) QFile::remove(F + "thumbs4/" + a);
        for (const QString& a : c.archivos) {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(Qt::cyan);
            ASSERT_TRUE(img.save(F + a, a.endsWith("bmp") ? "BMP" : "JPG"));
        }
        Sql(QString("UPDATE V_MA_ARTICULOS SET RutaImagen = '%1' WHERE IDARTICULO = '                      101'")
                .arg(c.guardada));
        Crear();
        forma->RutaImagenes = fotos.Ruta();
        // A picture left from the article shown before.
        forma->imglogo->setPixmap(QPixmap(5, 5));
        forma->PicLogo->setPixmap(QPixmap(5, 5));
        FrmArtAlta& f = Ver("7790001000011");
        const QString ruta = QString(c.ruta).startsWith('@') ? F + QString(c.ruta).mid(1) : QString(c.ruta);
        EXPECT_EQ(Texto("RutaImagen"), ruta);
        if (*c.mostrada) {
            EXPECT_EQ(f.imglogo->toolTip(), F + c.mostrada);
            EXPECT_EQ(f.imglogo->pixmap().size(), QSize(40, 30));
            EXPECT_FALSE(f.PicLogo->pixmap().isNull());
        } else {
            EXPECT_TRUE(f.imglogo->pixmap().isNull());
            EXPECT_TRUE(f.PicLogo->pixmap().isNull());
        }
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// As a caller opens the form: the barcode typed and confirmed, or the article chosen with F5,
// shows the article with the price of the form's list and the picture of its folder.
TEST_F(MostrarArticulo, DesdeElCodigoDeBarrasYDesdeF5) {
    CarpetaTemporal fotos;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::cyan);
    ASSERT_TRUE(img.save(fotos.Ruta() + "/101.jpg", "JPG"));
    GrabaCfg("RutaImagenes", Variant(fotos.Ruta()));
    FrmArtAlta& f = Crear();
    auto comprobar = [&] {
        EXPECT_EQ(Texto("Codigo"), "7790001000011");
        EXPECT_EQ(Texto("Descripcion"), "ARROZ LARGO FINO 1KG");
        EXPECT_EQ(Texto("IdArticulo"), "101");
        EXPECT_EQ(Texto("Precio"), "850");
        EXPECT_EQ(Texto("Costo"), "500");
        EXPECT_EQ(Texto("TasaIVA"), "21");
        EXPECT_EQ(Texto("RutaImagen"), fotos.Ruta() + "/101.jpg");
        EXPECT_EQ(f.imglogo->toolTip(), fotos.Ruta() + "/101.jpg");
        EXPECT_FALSE(f.PicLogo->pixmap().isNull());
        EXPECT_FALSE(f.Marca("Exento")->isChecked());
        // The reference prices are looked up last and leave their caption (no product service here).
    EXPECT_TRUE(f.LblProceso->text().startsWith("No se ha podido consultar el EAN en el webservice"));
        EXPECT_TRUE(f.ArticuloExistente);
        EXPECT_FALSE(f.ArticuloNuevo.toBool());
    };
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        Confirmar(g.Campo("Codigo"), "7790001000011");
        comprobar();
        EXPECT_EQ(QApplication::focusWidget(), g.Campo("Precio"));

        g.Inicializa();
        EXPECT_TRUE(Texto("Descripcion").isEmpty());
        EXPECT_TRUE(g.PicLogo->pixmap().isNull());
        Ir(g.Campo("Codigo"));
        // The article's row chosen in the lookup's list.
        guion.EsperaForma("Lib_FrmCons3", [&g](QDialog& d) {
            auto& l = dynamic_cast<Lib_FrmCons3&>(d);
            l.show();
            QApplication::setActiveWindow(&l);
            QApplication::processEvents();
            for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i)
                for (int c = 0; c < l.ListView1->columnCount(); ++c)
                    if (l.ListView1->topLevelItem(i)->text(c).trimmed() == "ARROZ LARGO FINO 1KG")
                        l.ListView1->setCurrentItem(l.ListView1->topLevelItem(i));
            EXPECT_NE(l.ListView1->currentItem(), nullptr);
            l.CmdAceptar->click();
            QApplication::processEvents();
            l.hide();
            QApplication::setActiveWindow(&g);
            QApplication::processEvents();
            return l.result();
        });
        Tecla(Qt::Key_F5);
        EXPECT_EQ(guion.Pendientes(), 0);
        comprobar();
        Tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(guion.Mostrados().size(), 2u);  // the form and the list, no message
}

}  // namespace
