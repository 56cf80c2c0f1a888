// Option lists: the list dialog over given options or a file's lines, no statement behind it.
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/Twips.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Holds what the list dialog showed, captured inside the script: row texts and marks, title,
// heading, whether Nueva Busqueda was shown, the width in pixels, and both buttons' geometry.
// nueva starts true, so a hidden button must actually be observed.
struct Vista {
    QStringList textos;
    QList<bool> marcas;
    QString titulo, encabezado;
    bool nueva = true;
    int ancho = 0;
    QRect aceptar, cancelar;
};

// The dialog seen, then left by `fin` ("aceptar", "cancelar") after selecting row `fila`.
void Esperar(DialogosGuion& d, Vista& v, const QString& fin, int fila = 0) {
    // The script records the dialog before acting, shows it before reading the buttons' geometry,
    // and returns the dialog's result as the answer to the lookup.
    d.EsperaForma("Lib_FrmCons3", [&v, fin, fila](QDialog& forma) {
        auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            v.textos << f.ListView1->topLevelItem(i)->text(0);
            v.marcas << (f.ListView1->topLevelItem(i)->checkState(0) == Qt::Checked);
        }
        v.titulo = f.windowTitle();
        v.encabezado = f.ListView1->headerItem()->text(0);
        // A dialog not yet shown never reports isVisible, so !isHidden also counts a button that
        // was not explicitly hidden.
        v.nueva = f.CmdNueva->isVisible() || !f.CmdNueva->isHidden();
        v.ancho = f.width();
        f.show();
        v.aceptar = f.CmdAceptar->geometry();
        v.cancelar = f.CmdCancelar->geometry();
        if (fin == "aceptar") {
            // The row is selected only if it exists, and in a checkbox list every row is checked
            // before Aceptar.
            if (f.ListView1->topLevelItemCount() > fila) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(fila));
            for (int i = 0; i < f.ListView1->topLevelItemCount() && f.CheckBoxes; ++i)
                f.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
            f.CmdAceptar->click();
        } else {
            f.CmdCancelar->click();
        }
        return f.result();
    });
}

// The leading "1" or "0" of each option sets its initial mark and is removed from the shown text.
// CheckOpciones returns an empty string, and after Aceptar Valores holds the checked texts; here
// that is both, because the script checks every row.
TEST(Opciones, ListaDeMarcas) {
    EstadoLimpio estado;
    Lib_ClsCons3 c;
    {
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "aceptar");
        EXPECT_EQ(c.CheckOpciones("Medios", {}, {"1Efectivo", "0Cheque"}), "");
        EXPECT_EQ(v.textos, (QStringList{"Efectivo", "Cheque"}));
        EXPECT_EQ(v.marcas, (QList<bool>{true, false}));
        EXPECT_EQ(v.titulo, "Medios");
        EXPECT_EQ(v.encabezado, "Medios");
        EXPECT_FALSE(v.nueva);
        EXPECT_EQ(c.Valores, (QList<Variant>{Variant("Efectivo"), Variant("Cheque")}));
        EXPECT_EQ(c.ValorDevuelto, Variant(QString()));
    }
    {
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "cancelar");
        c.CheckOpciones("Medios", {}, {"1Efectivo"});
        EXPECT_EQ(v.textos, QStringList{"Efectivo"});  // a single option is shown
        // After Cancelar, Valores has no value at all, not an empty list.
        EXPECT_FALSE(c.Valores.has_value());
    }
}

// MenuOpciones returns the selected row's text: "dos", at row 1. The dialog allows 120 twips per
// character of the longest text; "Elija una opcion de la lista" has 28 characters, giving 3360
// twips.
TEST(Opciones, MenuYAncho) {
    EstadoLimpio estado;
    Lib_ClsCons3 c;
    {
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "aceptar", 1);
        EXPECT_EQ(c.MenuOpciones("Elija una opcion de la lista", {"uno", "dos"}), "dos");
        EXPECT_EQ(v.ancho, PixelesDeTwips(28 * 120));  // the title is the longest text
        // Too narrow for both buttons: each half as wide, Cancelar where Nueva Busqueda stood.
        const double ancho = TwipsDePixeles(v.ancho);
        // Aceptar sits at 100 twips and is 1695 / 2 = 847.5 twips wide. Cancelar ends 150 twips
        // short of the right edge, so its x is the width − (847.5 + 150).
        EXPECT_EQ(v.aceptar, QRect(PixelesDeTwips(100), 0, PixelesDeTwips(1695 / 2.0), v.aceptar.height()));
        EXPECT_EQ(v.cancelar,
                  QRect(PixelesDeTwips(ancho - (1695 / 2.0 + 150)), 0, PixelesDeTwips(1695 / 2.0), v.cancelar.height()));
    }
    {
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "cancelar");
        // A 4000-character option at 120 twips each would need 480000 twips, yet the width may not
        // exceed the primary screen's available width.
        EXPECT_EQ(c.MenuOpciones("T", {"uno", QString(4000, u'x')}), "");
        EXPECT_LE(v.ancho, QGuiApplication::primaryScreen()->availableGeometry().width());
        // Wide enough: Cancelar in Nueva Busqueda's place, full width.
        const double ancho = TwipsDePixeles(v.ancho);
        // Cancelar's x is the width − (1695 + 150) twips.
        EXPECT_EQ(v.cancelar, QRect(PixelesDeTwips(ancho - (1695 + 150)), 0, PixelesDeTwips(1695), v.cancelar.height()));
        EXPECT_EQ(v.aceptar.width(), PixelesDeTwips(1695));
    }
}

// A missing file shows one message and returns "" without a list. Lines are split on CR LF or on a
// lone CR, and byte 0xF1 comes out as "ñ". An empty file opens an empty list, and Aceptar then
// returns "".
TEST(Opciones, DesdeArchivo) {
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
    Lib_ClsCons3 c;
    const QString falta = carpeta.Archivo("no.txt");
    {
        DialogosGuion d;
        d.EsperaMsgBox(vbOK, "No existe el archivo " + falta + " que desea consultar consulta ");
        EXPECT_EQ(c.ConsultaDesdeArchivo("Lineas", falta), "");
        // Only the message was shown; the list dialog never opened.
        EXPECT_EQ(d.Mostrados().size(), 1u);  // no dialog
    }
    // Both line-ending styles must give the same two lines, with no empty line after the last one.
    for (const QByteArray& bytes : {QByteArray("primera\r\nsegunda a\xf1o\r\n"), QByteArray("primera\rsegunda a\xf1o\r")}) {
        const QString ruta = carpeta.Archivo("l.txt");
        QFile a(ruta);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(bytes);
        a.close();
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "aceptar", 1);
        EXPECT_EQ(c.ConsultaDesdeArchivo("Lineas", ruta), QString::fromUtf8("segunda año"));
        EXPECT_EQ(v.textos, (QStringList{"primera", QString::fromUtf8("segunda año")}));
    }
    {  // an empty file: an empty list
        const QString ruta = carpeta.Archivo("vacio.txt");
        QFile a(ruta);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.close();
        DialogosGuion d;
        Vista v;
        Esperar(d, v, "aceptar");
        EXPECT_EQ(c.ConsultaDesdeArchivo("Lineas", ruta), "");
        EXPECT_TRUE(v.textos.isEmpty());
    }
}
}  // namespace
