/*
 * Restyles a form from a style number, a font family and a font size that IniEstacion returns for
 * the Windows user and database name. AplicaEstilo maps the number to a PaletaTema and a bar
 * theme, then colours the form. For forms other than frmMDI it runs PasoFuente and PasoColor over
 * each control, and it themes the toolbars on every form. MezclaColor, EsColorOscuro and TipoBoton
 * pick button backgrounds and readable text colours. MuestraEstadoInicio writes progress text to
 * the splash form or the frmMDI label.
 */
#include "formkit/Estilo.h"

#include "data/DB_Dll.h"
#include "formkit/Controles.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cmath>

namespace {

bool Nombrado(const QWidget* w, const char* nombre) {
    return w->objectName().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

// Size in points even when the font was given in pixels.
double PuntosDe(const QFont& f) {
    if (f.pointSizeF() > 0) return f.pointSizeF();
    // A pixel-sized font has pointSizeF of -1 and is converted at 96 pixels per inch: 16 px counts
    // as 12 pt.
    return f.pixelSize() * 72.0 / 96.0;
}

// Writes a colour into a named property of a control when it has one (as QColor or as the
// platform integer, whichever it declares); otherwise keeps it as a dynamic property.
void PonColorPropiedad(QWidget* w, const char* nombre, int colorVb) {
    const QMetaObject* m = w->metaObject();
    const int i = m->indexOfProperty(nombre);
    // A property of type QColor gets a QColor. Any other type, or no such property, gets the
    // integer; a missing one becomes a dynamic property.
    if (i >= 0 && m->property(i).metaType().id() == QMetaType::QColor) w->setProperty(nombre, ColorDesdeVb(colorVb));
    else w->setProperty(nombre, colorVb);
}

void ColoresGrilla(QWidget* w, const PaletaTema& p) {
    SetBackColor(w, p.entrada);
    SetForeColor(w, p.texto);
    PonColorPropiedad(w, "BackColorFixed", p.celdasFijas);
    PonColorPropiedad(w, "ForeColorFixed", p.texto);
    PonColorPropiedad(w, "GridColor", p.lineasGrilla);
    PonColorPropiedad(w, "GridColorFixed", p.lineasFijas);
    // A QTableWidget also gets the fixed-cell colours on both headers' palettes and the line
    // colour on its own Mid role.
    if (auto* t = qobject_cast<QTableWidget*>(w)) {
        for (QHeaderView* h : {t->horizontalHeader(), t->verticalHeader()}) {
            SetColorControl(h, QPalette::Button, p.celdasFijas);
            SetColorControl(h, QPalette::ButtonText, p.texto);
            SetColorControl(h, QPalette::Mid, p.lineasFijas);
        }
        SetColorControl(t, QPalette::Mid, p.lineasGrilla);
    }
}

void PasoFuente(QWidget* w, const QString& fuente, double tamano) {
    static const QStringList tipos = {
        QStringLiteral("CommandButton"), QStringLiteral("Label"), QStringLiteral("TextBox"),
        QStringLiteral("CheckBox"), QStringLiteral("OptionButton"), QStringLiteral("ComboBox"),
        QStringLiteral("ListBox"), QStringLiteral("SSTab"), QStringLiteral("ListView"),
        QStringLiteral("MSFlexGrid"), QStringLiteral("Frame"),
    };
    // Control types not in the list keep their font.
    if (!tipos.contains(TipoControl(w), Qt::CaseInsensitive)) return;
    QFont f = w->font();
    if (f.family().compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0) return;
    // Fonts above 12 points keep family and size; 16 px counts as exactly 12 and is changed.
    if (PuntosDe(f) > 12) return;
    if (!fuente.isEmpty()) f.setFamily(fuente);
    // An empty family or a size that is not positive and finite leaves that part of the font as it
    // was.
    if (tamano > 0 && std::isfinite(tamano)) f.setPointSizeF(tamano);
    w->setFont(f);
}

void PasoColor(QWidget* w, const PaletaTema& p, bool plano) {
    const QString tipo = TipoControl(w).toUpper();
    const bool enTab = EstaEnSSTab(w);
    if (tipo == QLatin1String("LABEL")) {
        // These three labels keep their colours.
        if (Nombrado(w, "LblDescAux") || Nombrado(w, "LblTotal") || Nombrado(w, "LblVuelto")) return;
        // Text not white takes the palette colour on a clear back. White text on an opaque back
        // becomes black or white to read on that back. White text on a clear back becomes white on
        // black.
        if (ForeColor(w) != vbWhite) {
            SetForeColor(w, p.texto);
            SetBackStyle(w, 0);
        } else if (BackStyle(w) == 1) {
            SetForeColor(w, EsColorOscuro(BackColor(w)) ? vbWhite : vbBlack);
        } else {
            SetBackColor(w, vbBlack);
            SetForeColor(w, vbWhite);
            SetBackStyle(w, 1);
        }
    } else if (tipo == QLatin1String("FRAME")) {
        // Inside an SSTab the frame takes the button face colour rather than the form's.
        SetBackColor(w, enTab ? vbButtonFace : p.forma);
        w->setAutoFillBackground(true);
        SetForeColor(w, p.textoMarco);
    } else if (tipo == QLatin1String("TEXTBOX")) {
        // A white-backed text box keeps its colours.
        if (BackColor(w) != vbWhite) {
            SetBackColor(w, p.entrada);
            SetForeColor(w, p.texto);
        }
        // The flat look changes how a border looks; a box laid out without one (a grid's cell
        // editor, which lies exactly over its cell) keeps none.
        const auto* caja = qobject_cast<const QLineEdit*>(w);
        if (plano && (!caja || caja->hasFrame())) {
            w->setProperty("BorderStyle", 1);
            w->setProperty("Appearance", 0);
        }
    } else if (tipo == QLatin1String("COMBOBOX")) {
        SetBackColor(w, p.entrada);
        SetForeColor(w, p.texto);
        if (plano) w->setProperty("Appearance", 0);
    } else if (tipo == QLatin1String("LISTBOX") || tipo == QLatin1String("LISTVIEW")) {
        SetBackColor(w, p.entrada);
        SetForeColor(w, p.texto);
    } else if (tipo == QLatin1String("CHECKBOX") || tipo == QLatin1String("OPTIONBUTTON")) {
        SetBackColor(w, enTab ? vbButtonFace : p.forma);
        w->setAutoFillBackground(true);
        SetForeColor(w, p.texto);
    } else if (tipo == QLatin1String("COMMANDBUTTON")) {
        if (plano) {
            int fondo = p.boton;
            switch (TipoBoton(qobject_cast<QPushButton*>(w))) {
            // The tint takes 55% of the way to green or red. A channel of 255 moving to 46 ends at
            // 140.
            case BotonAfirmativo: fondo = MezclaColor(p.boton, RGB(46, 160, 67), 0.55f); break;
            case BotonNegativo: fondo = MezclaColor(p.boton, RGB(196, 57, 57), 0.55f); break;
            default: break;
            }
            SetBackColor(w, fondo);
            // The text goes white on a dark background and black on a light one.
            SetForeColor(w, EsColorOscuro(fondo) ? vbWhite : vbBlack);
            w->setProperty("Style", 1);
            w->setProperty("Appearance", 0);
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->setFlat(true);
                b->setAutoFillBackground(true);
            }
        } else {
            SetForeColor(w, p.textoBoton);
        }
    } else if (tipo == QLatin1String("SSTAB")) {
        SetBackColor(w, vbButtonFace);
        SetForeColor(w, p.texto);
    } else if (tipo == QLatin1String("MSFLEXGRID")) {
        ColoresGrilla(w, p);
    }
}

void AplicaTemaBarra(QWidget* w, int tema) {
    w->setProperty("Theme", tema);
    // The call's result is not checked, so a bar lacking ApplyColorStyle only gets the Theme
    // property.
    QMetaObject::invokeMethod(w, "ApplyColorStyle", Q_ARG(int, tema));
}

bool EsBarra(const QWidget* w) {
    const char* clase = w->metaObject()->className();
    // A bar is recognised by its class name or by EsTipo, so differently named classes that EsTipo
    // accepts count as well.
    return qstrcmp(clase, "UtilQuim") == 0 || qstrcmp(clase, "UtilQuimBar") == 0
        || EsTipo(w, QStringLiteral("UtilQuim")) || EsTipo(w, QStringLiteral("UtilQuimBar"));
}

}  // namespace

PaletaTema PaletaDeEstilo(int estilo, bool esMDI) {
    // Numbers 0 to 4 have their own palettes, and 1 gives frmMDI a separate one; any other number
    // gets the default palette.
    switch (estilo) {
    case 0:
        return {RGB(239, 245, 250), RGB(214, 228, 240), RGB(255, 255, 255), RGB(34, 48, 62), RGB(78, 94, 110),
                RGB(216, 229, 242), RGB(28, 44, 60), RGB(210, 222, 234), RGB(184, 202, 218)};
    case 1:
        if (esMDI)
            return {RGB(38, 40, 42), RGB(52, 54, 58), RGB(47, 50, 54), RGB(238, 238, 238), RGB(190, 194, 198),
                    RGB(64, 67, 72), RGB(245, 245, 245), RGB(70, 74, 80), RGB(88, 92, 98)};
        return {RGB(205, 208, 211), RGB(184, 188, 192), RGB(242, 243, 244), RGB(0, 0, 0), RGB(20, 20, 20),
                RGB(218, 220, 222), RGB(0, 0, 0), RGB(198, 202, 206), RGB(170, 176, 182)};
    case 2:
        return {RGB(242, 241, 225), RGB(220, 218, 200), RGB(255, 255, 244), RGB(58, 56, 46), RGB(95, 92, 76),
                RGB(224, 221, 205), RGB(54, 52, 42), RGB(212, 208, 188), RGB(188, 184, 164)};
    case 3:
        return {RGB(238, 238, 244), RGB(222, 222, 232), RGB(255, 255, 255), RGB(48, 48, 62), RGB(86, 86, 104),
                RGB(220, 220, 232), RGB(42, 42, 56), RGB(210, 210, 222), RGB(188, 188, 206)};
    case 4:
        return {RGB(235, 236, 238), RGB(218, 220, 222), RGB(255, 255, 255), RGB(42, 44, 46), RGB(88, 90, 92),
                RGB(218, 221, 224), RGB(36, 38, 40), RGB(210, 212, 214), RGB(188, 192, 196)};
    default:
        return {RGB(244, 245, 247), RGB(232, 235, 239), RGB(255, 255, 255), RGB(38, 42, 46), RGB(86, 90, 96),
                RGB(224, 229, 234), RGB(34, 38, 42), RGB(214, 219, 224), RGB(190, 198, 206)};
    }
}

short TemaBarra(int estilo) {
    // Styles 0 to 4 map to bar themes 1 to 5, and any other style to 2.
    switch (estilo) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

// A system colour reference stands for the colour the desktop gives it.
static int ColorReal(int color) { return EsColorSistema(color) ? ColorAVb(ColorDesdeVb(color)) : color; }

int MezclaColor(int color1, int color2, float fraccion) {
    color1 = ColorReal(color1);
    color2 = ColorReal(color2);
    const double f = double(fraccion);
    auto canal = [&](int desplazamiento) {
        const int a = (color1 >> desplazamiento) & 0xFF;
        const int b = (color2 >> desplazamiento) & 0xFF;
        // Each channel moves fraction f from a to b and is rounded. With a = 200, b = 100 and f =
        // 0.55 the result is 145; f = 0 keeps color1 and f = 1 gives color2.
        return int(std::nearbyint(a + f * (b - a)));
    };
    return RGB(canal(0), canal(8), canal(16));
}

bool EsColorOscuro(int color) {
    color = ColorReal(color);
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    // The brightness weights add up to 1. A grey of 128 gives 128 and is dark; a grey of 150 is
    // not.
    return float(0.587 * g + 0.299 * r + 0.114 * b) < 140.0f;
}

short TipoBoton(const QPushButton* boton) {
    if (!boton) return BotonNeutro;
    // The Cancel property wins over being the default button, and the default wins over the
    // caption. Affirmative words are checked first, so "GUARDAR Y SALIR" counts as affirmative.
    if (boton->property("Cancel").toBool()) return BotonNegativo;
    if (boton->isDefault()) return BotonAfirmativo;
    const QString c = boton->text().toUpper();
    for (const char* p : {"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"})
        if (c.contains(QLatin1String(p))) return BotonAfirmativo;
    for (const char* p : {"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"})
        if (c.contains(QLatin1String(p))) return BotonNegativo;
    return BotonNeutro;
}

bool EstaEnSSTab(const QWidget* control) {
    if (!control) return false;
    int examinados = 0;
    // At most 15 ancestors are examined, and the climb stops at the first window.
    for (const QWidget* c = control->parentWidget(); c && examinados < 15; c = c->parentWidget()) {
        ++examinados;
        if (c->isWindow()) return false;
        if (EsTipo(c, QStringLiteral("SSTab"))) return true;
    }
    return false;
}

void MuestraEstadoInicio(const QString& texto, bool procesarEventos) {
    QString t = texto.trimmed();
    // A blank status shows as "...".
    if (t.isEmpty()) t = QStringLiteral("...");
    for (QWidget* forma : QApplication::topLevelWidgets()) {
        if (forma->objectName().compare(QLatin1String("frmsplash"), Qt::CaseInsensitive) == 0) {
            forma->setWindowTitle(QStringLiteral("LARVENTO - ") + t);
            if (auto* v = forma->findChild<QLabel*>(QStringLiteral("lblVersion"))) {
                v->setText(t);
                v->setVisible(true);
                // repaint paints at once, without waiting for the event loop.
                v->repaint();
            }
            forma->repaint();
        } else if (forma->objectName().compare(QLatin1String("frmMDI"), Qt::CaseInsensitive) == 0) {
            if (auto* l = forma->findChild<QLabel*>(QStringLiteral("LblDescBotonera"))) {
                l->setText(t);
                l->repaint();
            }
        }
    }
    // The status is painted; keys typed ahead wait for the code that shows it to get back to the
    // event loop (a form styled while it loads must not take them, nor the window behind it).
    if (procesarEventos) DoEventsSinEntrada();
}

void AsignaIconoYBarras(QWidget& forma) {
    // No icon resource ships with the program: the designed icon stays, else the file.
    if (forma.windowIcon().isNull()) {
        QIcon icono(QStringLiteral("velarco.ico"));
        if (!icono.isNull()) forma.setWindowIcon(icono);
    }
    // The frmMDI bars are themed by AplicaEstilo instead.
    if (forma.objectName().compare(QLatin1String("frmMDI"), Qt::CaseInsensitive) != 0) {
        for (const char* nombre : {"UtilQuim1", "TBarRep1", "Util0011"}) {
            QWidget* c = forma.findChild<QWidget*>(QLatin1String(nombre));
            // Only controls that declare a StyleBar property are set.
            if (c && c->metaObject()->indexOfProperty("StyleBar") >= 0) c->setProperty("StyleBar", gEstiloBarras);
        }
    }
    // Keys typed ahead belong to the form being loaded, not to the one behind it.
    DoEventsSinEntrada();
}

void AplicaEstilo(QWidget& forma, bool plano, int estilo) {
    const QString usuario = Sistema::UsuarioWindows().toUpper();
    const QString base = gDbPrincipal().gDBName.toUpper();
    const QString fuente = Conv::Trim(IniEstacion::LeerFont(usuario, base));
    const double tamano = Conv::Val(Conv::Trim(IniEstacion::LeerFontSize(usuario, base)));
    const double leido = Conv::Val(IniEstacion::LeerStyles(usuario, base));
    // A stored value that is not finite or lies outside the short range counts as 0; the rest is
    // rounded to nearest, so 2.6 gives 3.
    int elegido = (std::isfinite(leido) && std::fabs(leido) < 32768) ? int(std::nearbyint(leido)) : 0;
    // A non-negative argument overrides the stored style.
    if (estilo >= 0) elegido = estilo;

    const short tema = TemaBarra(elegido);
    const bool esMDI = forma.objectName().compare(QLatin1String("frmMDI"), Qt::CaseInsensitive) == 0;
    const PaletaTema p = PaletaDeEstilo(elegido, esMDI);

    MuestraEstadoInicio(QStringLiteral("Aplicando estilo liviano..."), true);
    SetColorControl(&forma, QPalette::Window, p.forma);

    const QList<QWidget*> controles = ControlesDe(&forma);
    // The frmMDI form only gets its window colour and bar themes; its controls keep their fonts
    // and colours.
    if (!esMDI) {
        for (QWidget* w : controles) {
            PasoFuente(w, fuente, tamano);
            PasoColor(w, p, plano);
        }
    }
    // Bars are themed after the other controls, on every form including frmMDI.
    for (QWidget* w : controles)
        if (EsBarra(w)) AplicaTemaBarra(w, tema);
}
