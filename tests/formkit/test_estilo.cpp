// The theme on real widgets: palettes per style and control type, button tints, label rules,
// the font rule and the toolbar's theme number.
#include "Ambiente.h"
#include "formkit/Controles.h"
#include "formkit/Estilo.h"
#include "platform/ColorVb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

// Stands for the toolbar control: only what the theme reaches by name.
class UtilQuim : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
public:
    using QWidget::QWidget;
    int Theme() const { return tema; }
    // Each write is also logged as "Theme=n" in llamadas, so a test can check both the value the
    // theme set and the order it set it in. The Q_PROPERTY lets the theme reach it by name.
    void setTheme(int t) { tema = t; llamadas.append(QStringLiteral("Theme=%1").arg(t)); }
    // Q_INVOKABLE makes the method callable by name through the meta-object. Each call is logged
    // as "ApplyColorStyle(n)" after any earlier property write.
    Q_INVOKABLE void ApplyColorStyle(int n) { llamadas.append(QStringLiteral("ApplyColorStyle(%1)").arg(n)); }
    // Holds the last theme number written; tests read it directly instead of going through the
    // property.
    int tema = 0;
    QStringList llamadas;
};

namespace {

// Every control gets an object name, because the tests trace controls by name and compare control
// lists by name.
template <class T>
T* Nuevo(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// The caption is what TipoBoton reads to class a button, so the text given here decides its tint.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = Nuevo<QPushButton>(padre, nombre);
    b->setText(texto);
    return b;
}

// A form with one control of each kind the theme colours.
struct FormaMuestra {
    // The dialog owns every control below through Qt parenting, so destroying the struct deletes
    // them all.
    QDialog forma;
    QLabel* lbl;
    QLineEdit *txtSistema, *txtBlanco, *txtCian;
    QComboBox* cbo;
    QListWidget* lst;
    QCheckBox* chk;
    QRadioButton* opt;
    QGroupBox* fra;
    QPushButton *cmdNeutro, *cmdAceptar, *cmdCancelar;
    QTableWidget* grd;
    QTabWidget* tab;
    QCheckBox* chkEnTab;
    UtilQuim* barra;

    // The boxes differ only in background. txtSistema keeps the system colour, txtCian gets a tint
    // and txtBlanco gets pure white with its own text colour. These cover each case of when the
    // theme replaces a text box colour.
    FormaMuestra() {
        forma.setObjectName(QStringLiteral("FrmPrueba"));
        lbl = Nuevo<QLabel>(&forma, "lblCodigo");
        txtSistema = Nuevo<QLineEdit>(&forma, "txtSistema");
        txtBlanco = Nuevo<QLineEdit>(&forma, "txtBlanco");
        // Pure white is the one background the theme leaves alone; the matching fore colour must
        // survive as well.
        SetBackColor(txtBlanco, vbWhite);
        SetForeColor(txtBlanco, RGB(1, 2, 3));
        txtCian = Nuevo<QLineEdit>(&forma, "txtCian");
        SetBackColor(txtCian, RGB(0xC0, 0xFF, 0xFF));
        cbo = Nuevo<QComboBox>(&forma, "cbo");
        lst = Nuevo<QListWidget>(&forma, "lst");
        fra = Nuevo<QGroupBox>(&forma, "fra");
        // The check box sits inside a frame that is not in a tab, so it still takes the form
        // colour.
        chk = Nuevo<QCheckBox>(fra, "chk");
        opt = Nuevo<QRadioButton>(&forma, "opt");
        // The "[F5]" prefix makes this the neutral button; the other two captions class as
        // affirmative and negative.
        cmdNeutro = Boton(&forma, "cmdConsultar", QStringLiteral("[F5]  Consultar"));
        cmdAceptar = Boton(&forma, "cmdAceptar", QStringLiteral("&Aceptar"));
        cmdCancelar = Boton(&forma, "cmdCancelar", QStringLiteral("&Cancelar"));
        grd = Nuevo<QTableWidget>(&forma, "grd");
        tab = Nuevo<QTabWidget>(&forma, "SSTab1");
        // The page is made without a parent; addTab reparents it into the tab widget.
        auto* pagina = Nuevo<QWidget>(nullptr, "pagina1");
        tab->addTab(pagina, QStringLiteral("Uno"));
        // The check box is reached through a frame inside a tab page, which is the path
        // EstaEnSSTab must follow.
        auto* marcoTab = Nuevo<QGroupBox>(pagina, "fraTab");
        chkEnTab = Nuevo<QCheckBox>(marcoTab, "chkEnTab");
        barra = Nuevo<UtilQuim>(&forma, "UtilQuim1");
    }
};

// One style number, the PaletaTema expected for it, and the background tints expected on neutral,
// affirmative and negative flat buttons.
struct CasoPaleta {
    int estilo;
    PaletaTema p;
    int neutro, afirmativo, negativo;
};

// The palettes and flat-button tints of each style, as the suite defines them.
const CasoPaleta kPaletas[] = {
    {0, {RGB(239, 245, 250), RGB(214, 228, 240), RGB(255, 255, 255), RGB(34, 48, 62), RGB(78, 94, 110),
         RGB(216, 229, 242), RGB(28, 44, 60), RGB(210, 222, 234), RGB(184, 202, 218)},
     RGB(216, 229, 242), RGB(122, 191, 146), RGB(205, 134, 140)},
    {1, {RGB(205, 208, 211), RGB(184, 188, 192), RGB(242, 243, 244), RGB(0, 0, 0), RGB(20, 20, 20),
         RGB(218, 220, 222), RGB(0, 0, 0), RGB(198, 202, 206), RGB(170, 176, 182)},
     RGB(218, 220, 222), RGB(123, 187, 137), RGB(206, 130, 131)},
    {2, {RGB(242, 241, 225), RGB(220, 218, 200), RGB(255, 255, 244), RGB(58, 56, 46), RGB(95, 92, 76),
         RGB(224, 221, 205), RGB(54, 52, 42), RGB(212, 208, 188), RGB(188, 184, 164)},
     RGB(224, 221, 205), RGB(126, 187, 129), RGB(209, 131, 124)},
    {3, {RGB(238, 238, 244), RGB(222, 222, 232), RGB(255, 255, 255), RGB(48, 48, 62), RGB(86, 86, 104),
         RGB(220, 220, 232), RGB(42, 42, 56), RGB(210, 210, 222), RGB(188, 188, 206)},
     RGB(220, 220, 232), RGB(124, 187, 141), RGB(207, 130, 136)},
    {4, {RGB(235, 236, 238), RGB(218, 220, 222), RGB(255, 255, 255), RGB(42, 44, 46), RGB(88, 90, 92),
         RGB(218, 221, 224), RGB(36, 38, 40), RGB(210, 212, 214), RGB(188, 192, 196)},
     RGB(218, 221, 224), RGB(123, 187, 138), RGB(206, 131, 132)},
    {7, {RGB(244, 245, 247), RGB(232, 235, 239), RGB(255, 255, 255), RGB(38, 42, 46), RGB(86, 90, 96),
         RGB(224, 229, 234), RGB(34, 38, 42), RGB(214, 219, 224), RGB(190, 198, 206)},
     RGB(224, 229, 234), RGB(126, 191, 142), RGB(209, 134, 137)},
};

// Reads one palette role and converts it to the integer colour form, so it compares directly with
// RGB() values.
int Color(const QWidget* w, QPalette::ColorRole rol) { return ColorAVb(w->palette().color(rol)); }

// The colour a control paints where it shows neither its text nor its mark: near its right end.
int ColorPintado(QWidget& w) {
    // The 160x30 size puts the sampled point well past the text and the check mark. The sample is
    // at x = 156, y = 15. grab() renders the widget without showing it.
    w.resize(160, 30);
    const QImage img = w.grab().toImage();
    return ColorAVb(img.pixelColor(img.width() - 4, img.height() / 2));
}

}  // namespace

// A fresh form is built for each style, so colours set by one style cannot carry into the next.
TEST(Estilo, CadaEstiloPintaCadaTipoDeControlConSuPaleta) {
    AmbienteTema amb;
    for (const CasoPaleta& c : kPaletas) {
        SCOPED_TRACE(c.estilo);
        FormaMuestra f;
        // With the second argument true the flat look is applied. Buttons get tints and Style 1,
        // and text boxes get BorderStyle 1 and Appearance 0. The test with false checks that none
        // of this happens.
        AplicaEstilo(f.forma, true, c.estilo);
        const PaletaTema& p = c.p;
        EXPECT_EQ(Color(&f.forma, QPalette::Window), p.forma);
        EXPECT_EQ(ForeColor(f.lbl), p.texto);
        EXPECT_EQ(BackStyle(f.lbl), 0);
        // A text box on the system window colour or a tint takes the input colour; pure white stays.
        EXPECT_EQ(BackColor(f.txtSistema), p.entrada);
        EXPECT_EQ(ForeColor(f.txtSistema), p.texto);
        EXPECT_EQ(BackColor(f.txtCian), p.entrada);
        EXPECT_EQ(BackColor(f.txtBlanco), vbWhite);
        EXPECT_EQ(ForeColor(f.txtBlanco), RGB(1, 2, 3));
        // Even the white box, whose colours are kept, still gets the flat border properties.
        EXPECT_EQ(f.txtBlanco->property("BorderStyle").toInt(), 1);
        EXPECT_EQ(f.txtBlanco->property("Appearance").toInt(), 0);
        EXPECT_EQ(BackColor(f.cbo), p.entrada);
        EXPECT_EQ(ForeColor(f.cbo), p.texto);
        EXPECT_EQ(BackColor(f.lst), p.entrada);
        EXPECT_EQ(BackColor(f.fra), p.forma);
        EXPECT_EQ(ForeColor(f.fra), p.textoMarco);
        EXPECT_EQ(BackColor(f.chk), p.forma);
        EXPECT_EQ(ForeColor(f.chk), p.texto);
        EXPECT_EQ(BackColor(f.opt), p.forma);
        // Inside a tab (through a frame) check boxes and frames take the button face.
        EXPECT_EQ(BackColor(f.chkEnTab), ColorAVb(ColorDesdeVb(vbButtonFace)));
        // As painted, not only as set.
        EXPECT_EQ(ColorPintado(*f.chk), p.forma);
        EXPECT_EQ(ColorPintado(*f.opt), p.forma);
        // The painted pixel must match the button face too, not only the stored colour.
        EXPECT_EQ(ColorPintado(*f.chkEnTab), ColorAVb(ColorDesdeVb(vbButtonFace)));
        EXPECT_EQ(BackColor(f.cmdNeutro), c.neutro);
        EXPECT_EQ(BackColor(f.cmdAceptar), c.afirmativo);
        EXPECT_EQ(BackColor(f.cmdCancelar), c.negativo);
        // All three button classes share black text and Style 1; only their backgrounds differ.
        for (QPushButton* b : {f.cmdNeutro, f.cmdAceptar, f.cmdCancelar}) {
            EXPECT_EQ(ForeColor(b), vbBlack);
            EXPECT_EQ(b->property("Style").toInt(), 1);
        }
        EXPECT_EQ(BackColor(f.grd), p.entrada);
        EXPECT_EQ(ForeColor(f.grd), p.texto);
        // Fixed cells and both kinds of grid lines have their own palette entries, while the
        // fixed-cell text reuses the ordinary text colour.
        EXPECT_EQ(f.grd->property("BackColorFixed").toInt(), p.celdasFijas);
        EXPECT_EQ(f.grd->property("ForeColorFixed").toInt(), p.texto);
        EXPECT_EQ(f.grd->property("GridColor").toInt(), p.lineasGrilla);
        EXPECT_EQ(f.grd->property("GridColorFixed").toInt(), p.lineasFijas);
        // The bar's number comes from TemaBarra. The ini test pins four values: style 7 gives 2,
        // style 0 gives 1, style 2 gives 3 and style 4 gives 5.
        EXPECT_EQ(f.barra->tema, TemaBarra(c.estilo));
    }
}

namespace {
// The darkest pixel inside the control's frame, as a brightness 0..255.
int TextoMasOscuro(QWidget& w) {
    // The 6-pixel margin on every side keeps the frame border out of the scan. Starting at 255
    // means a control with nothing dark reports 255.
    w.resize(160, 30);
    const QImage img = w.grab().toImage();
    int minimo = 255;
    for (int y = 6; y < img.height() - 6; ++y)
        for (int x = 6; x < img.width() - 6; ++x) minimo = qMin(minimo, qGray(img.pixel(x, y)));
    return minimo;
}
}  // namespace

// Each kind of control is made twice with the same name and the same "WWWWWW" text. Only the
// second copy is disabled, so the two grabs differ only in enabled state.
TEST(Estilo, DeshabilitadoSeVeGrisEnCadaEstilo) {
    // The theme's text colour is the enabled one: a disabled control shows the platform's grey.
    AmbienteTema amb;
    for (const CasoPaleta& c : kPaletas) {
        SCOPED_TRACE(c.estilo);
        QDialog forma;
        forma.setObjectName(QStringLiteral("FrmPrueba"));
        QWidget* pares[3][2];
        for (int i = 0; i < 2; ++i) {
            auto* t = Nuevo<QLineEdit>(&forma, "txtCampo");
            // The tint makes the theme give the text box its input colour, the same as in the
            // palette test.
            SetBackColor(t, RGB(0xC0, 0xFF, 0xFF));
            t->setText(QStringLiteral("WWWWWW"));
            pares[0][i] = t;
            auto* l = Nuevo<QLabel>(&forma, "lblCampo");
            l->setText(QStringLiteral("WWWWWW"));
            pares[1][i] = l;
            pares[2][i] = Boton(&forma, "cmdGrabar", QStringLiteral("WWWWWW"));
        }
        AplicaEstilo(forma, true, c.estilo);
        for (auto& par : pares) {
            SCOPED_TRACE(par[0]->objectName().toStdString());
            // Disabling happens after AplicaEstilo, so the theme's palette is already in place
            // when the grey is checked.
            par[1]->setEnabled(false);
            const int habilitado = TextoMasOscuro(*par[0]);
            const int deshabilitado = TextoMasOscuro(*par[1]);
            // Enabled text must be dark (below 90). Disabled text must be at least 50 levels
            // brighter than the enabled copy.
            EXPECT_LT(habilitado, 90);
            EXPECT_GT(deshabilitado, habilitado + 50);
        }
    }
}

TEST(Estilo, PaletaOscuraDelMarcoPrincipal) {
    // PaletaDeEstilo with true gives the dark palette. Its button colour is the base for the two
    // tints mixed below, each at 0.55.
    const PaletaTema p = PaletaDeEstilo(1, true);
    EXPECT_EQ(p.forma, RGB(38, 40, 42));
    // The green channel 61.4999... rounds down.
    const int negativo = MezclaColor(p.boton, RGB(196, 57, 57), 0.55f);
    EXPECT_EQ(negativo, RGB(137, 61, 64));
    EXPECT_EQ(MezclaColor(p.boton, RGB(46, 160, 67), 0.55f), RGB(54, 118, 69));
    // Both the mixed negative tint and the dark button colour class as dark, while the light
    // neutral grey of style 4 does not.
    EXPECT_TRUE(EsColorOscuro(negativo));
    EXPECT_TRUE(EsColorOscuro(p.boton));
    EXPECT_FALSE(EsColorOscuro(RGB(218, 220, 222)));
}

TEST(Estilo, EstiloDelIniYTemaDeLaBarra) {
    // Each case gives the ini text, whether the key is written at all, the expected form colour
    // and the expected bar theme.
    struct Caso { const char* texto; bool escribir; int formaEsperada; int tema; };
    const Caso casos[] = {
        {"7", true, RGB(244, 245, 247), 2},
        {"-2", true, RGB(244, 245, 247), 2},
        {"abc", true, RGB(239, 245, 250), 1},   // no number: style 0
        {"2", true, RGB(242, 241, 225), 3},
        {"", false, RGB(235, 236, 238), 5},     // no entry: style 4
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // A new environment for each case keeps an earlier "Styles" entry from reaching the next
        // one.
        AmbienteTema amb;
        if (c.escribir) amb.Poner(QStringLiteral("Styles"), QLatin1String(c.texto));
        FormaMuestra f;
        // A style of -1 makes AplicaEstilo read "Styles". "-2" ends on the same colours as "7",
        // text with no number gives style 0, and a missing key gives style 4.
        AplicaEstilo(f.forma, true, -1);
        EXPECT_EQ(Color(&f.forma, QPalette::Window), c.formaEsperada);
        // The exact list checks that the property is written once and before the single
        // ApplyColorStyle call, with the same number.
        EXPECT_EQ(f.barra->llamadas,
                  QStringList({QStringLiteral("Theme=%1").arg(c.tema), QStringLiteral("ApplyColorStyle(%1)").arg(c.tema)}));
    }
}

TEST(Estilo, RotulosBlancosYTotalDelFormulario) {
    AmbienteTema amb;
    // The surrounding spaces are trimmed: the fonts checked later have the family "DejaVu Sans".
    amb.Poner(QStringLiteral("Font"), QStringLiteral("  DejaVu Sans "));
    amb.Poner(QStringLiteral("FontSize"), QStringLiteral("11"));
    QWidget forma;
    forma.setObjectName(QStringLiteral("FrmFdx"));
    auto* total = Nuevo<QLabel>(&forma, "lblTotal");
    // A black label with green text, an opaque background and a bold font. Its colours must
    // survive every style, including 9, which has no palette row above.
    SetBackColor(total, vbBlack);
    SetForeColor(total, vbGreen);
    SetBackStyle(total, 1);
    QFont negrita(QStringLiteral("MS Sans Serif"));
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    total->setFont(negrita);
    for (int estilo : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(estilo);
        AplicaEstilo(forma, true, estilo);
        EXPECT_EQ(BackColor(total), vbBlack);
        EXPECT_EQ(ForeColor(total), vbGreen);
    }
    // White labels, themed once.
    auto* transparente = Nuevo<QLabel>(&forma, "lblTransparente");
    // A transparent white label is made opaque on black and keeps its white text.
    SetForeColor(transparente, vbWhite);
    SetBackStyle(transparente, 0);
    auto* oscuro = Nuevo<QLabel>(&forma, "lblOscuro");
    SetForeColor(oscuro, vbWhite);
    // White on a dark navy background stays as it is.
    SetBackColor(oscuro, RGB(0, 0, 128));
    SetBackStyle(oscuro, 1);
    auto* claro = Nuevo<QLabel>(&forma, "lblClaro");
    SetForeColor(claro, vbWhite);
    // White on a light background would be unreadable, so the theme turns the text black.
    SetBackColor(claro, RGB(255, 255, 200));
    SetBackStyle(claro, 1);
    auto* grande = Nuevo<QLabel>(&forma, "lblGrande");
    QFont f14(QStringLiteral("Arial"));
    f14.setPointSizeF(14);
    grande->setFont(f14);
    // A Marlett button keeps its family, and so does the 14 pt Arial label. The 12 pt Arial check
    // box gives up its family to the font rule.
    auto* marlett = Nuevo<QPushButton>(&forma, "cmdFlecha");
    QFont fm(QStringLiteral("Marlett"));
    fm.setPointSizeF(8);
    marlett->setFont(fm);
    auto* doce = Nuevo<QCheckBox>(&forma, "chkDoce");
    QFont f12(QStringLiteral("Arial"));
    f12.setPointSizeF(12);
    doce->setFont(f12);

    // Style 4 is applied once, after all the labels exist, so each rule runs a single time on
    // them.
    AplicaEstilo(forma, true, 4);
    // The total's font still follows the font rule; bold is its own.
    EXPECT_EQ(total->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(total->font().pointSizeF(), 11.0);
    EXPECT_TRUE(total->font().bold());
    EXPECT_EQ(BackStyle(transparente), 1);
    EXPECT_EQ(BackColor(transparente), vbBlack);
    EXPECT_EQ(ForeColor(transparente), vbWhite);
    EXPECT_EQ(ForeColor(oscuro), vbWhite);
    EXPECT_EQ(BackColor(oscuro), RGB(0, 0, 128));
    EXPECT_EQ(ForeColor(claro), vbBlack);
    EXPECT_EQ(grande->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(grande->font().pointSizeF(), 14.0);
    EXPECT_EQ(marlett->font().family(), QStringLiteral("Marlett"));
    EXPECT_EQ(doce->font().family(), QStringLiteral("DejaVu Sans"));
}

TEST(Estilo, SinEstiloPlanoLosBotonesSoloCambianElTexto) {
    AmbienteTema amb;
    FormaMuestra f;
    // The background is read before styling, to show that without the flat look the button keeps
    // it.
    const int fondo = BackColor(f.cmdAceptar);
    AplicaEstilo(f.forma, false, 3);
    EXPECT_EQ(BackColor(f.cmdAceptar), fondo);
    // The expected text colour is an entry of style 3's palette: only the text follows the style.
    EXPECT_EQ(ForeColor(f.cmdAceptar), RGB(42, 42, 56));
    // The border property is never created when the flat look is off.
    EXPECT_FALSE(f.txtSistema->property("BorderStyle").isValid());
}

// The Cancel property and the default state override the caption. "Aceptar" that is both cancel
// and default is negative, so cancel outranks default. A default "Siguiente" is affirmative.
TEST(Estilo, ClaseDeBoton) {
    struct Caso { const char* texto; bool cancel; bool defecto; short clase; };
    const Caso casos[] = {
        {"&Aceptar", false, false, BotonAfirmativo},
        {"&Cancelar", false, false, BotonNegativo},
        {"[ESC] Cancelar", true, false, BotonNegativo},
        {"Aceptar", true, true, BotonNegativo},
        {"Siguiente", false, true, BotonAfirmativo},
        {"[F5]  Consultar", false, false, BotonNeutro},
        {"&Grabar", false, false, BotonAfirmativo},
        {"Conectar", false, false, BotonAfirmativo},
        {"Eliminar", false, false, BotonNegativo},
        {"Salir", false, false, BotonNegativo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The button has no parent: the class depends only on its caption and these two flags.
        QPushButton b(QString::fromUtf8(c.texto));
        b.setProperty("Cancel", c.cancel);
        b.setDefault(c.defecto);
        EXPECT_EQ(TipoBoton(&b), c.clase);
    }
}

TEST(Estilo, DentroDeUnaPestana) {
    QWidget forma;
    auto* tab = Nuevo<QTabWidget>(&forma, "SSTab1");
    auto* pagina = new QWidget;
    tab->addTab(pagina, QStringLiteral("A"));
    auto* marco = Nuevo<QGroupBox>(pagina, "fra");
    auto* dentro = Nuevo<QCheckBox>(marco, "chk1");
    auto* fuera = Nuevo<QCheckBox>(&forma, "chk2");
    // The check box inside the frame is found to be in the tab; the one placed directly on the
    // form is not.
    EXPECT_TRUE(EstaEnSSTab(dentro));
    EXPECT_FALSE(EstaEnSSTab(fuera));
    // More than 15 containers up: not found.
    QWidget* c = pagina;
    // Sixteen nested widgets put the check box beyond the 15 containers the search climbs.
    for (int i = 0; i < 16; ++i) c = new QWidget(c);
    EXPECT_FALSE(EstaEnSSTab(new QCheckBox(c)));
}

TEST(Estilo, TiposDeControl) {
    QWidget forma;
    struct Caso { QWidget* w; const char* tipo; };
    const Caso casos[] = {
        {new QPushButton(&forma), "CommandButton"}, {new QLabel(&forma), "Label"},
        {new QLineEdit(&forma), "TextBox"}, {new QCheckBox(&forma), "CheckBox"},
        {new QRadioButton(&forma), "OptionButton"}, {new QComboBox(&forma), "ComboBox"},
        {new QListWidget(&forma), "ListBox"}, {new QTabWidget(&forma), "SSTab"},
        {new QTableWidget(&forma), "MSFlexGrid"}, {new QGroupBox(&forma), "Frame"},
        {new UtilQuim(&forma), "UtilQuim"},
    };
    // Each Qt class maps to its control type name; UtilQuim maps by its own class.
    for (const Caso& c : casos) EXPECT_EQ(TipoControl(c.w), QLatin1String(c.tipo));
}

TEST(Estilo, ColeccionDeControlesSinLasPartesInternas) {
    QWidget forma;
    auto* cbo = Nuevo<QComboBox>(&forma, "cbo");
    // Making the combo editable gives it an inner line edit, which must not appear in the list.
    cbo->setEditable(true);
    auto* tab = Nuevo<QTabWidget>(&forma, "tab");
    auto* pagina = Nuevo<QWidget>(nullptr, "pag");
    tab->addTab(pagina, QStringLiteral("x"));
    Nuevo<QLineEdit>(pagina, "txtEnTab");
    auto* barra = Nuevo<UtilQuim>(&forma, "UtilQuim1");
    // A button inside the toolbar counts as part of the bar and is not listed.
    Nuevo<QPushButton>(barra, "cmdInterno");
    QStringList nombres;
    for (QWidget* w : ControlesDe(&forma)) nombres << w->objectName();
    // The expected order lists each parent before its children. The tab's page and the page's box
    // appear, but not the tab widget's own internal parts.
    EXPECT_EQ(nombres, QStringList({"cbo", "tab", "pag", "txtEnTab", "UtilQuim1"}));
}

#include "test_estilo.moc"
