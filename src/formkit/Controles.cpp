#include "formkit/Controles.h"

#include "platform/ColorVb.h"

#include <QHash>
#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

namespace {

// Qt widget class → the platform control it stands for.
const QHash<QString, QString>& TablaTipos() {
    static const QHash<QString, QString> t = {
        {QStringLiteral("QPushButton"), QStringLiteral("CommandButton")},
        {QStringLiteral("QLabel"), QStringLiteral("Label")},
        {QStringLiteral("QLineEdit"), QStringLiteral("TextBox")},
        {QStringLiteral("QPlainTextEdit"), QStringLiteral("TextBox")},
        {QStringLiteral("QTextEdit"), QStringLiteral("TextBox")},
        {QStringLiteral("QCheckBox"), QStringLiteral("CheckBox")},
        {QStringLiteral("QRadioButton"), QStringLiteral("OptionButton")},
        {QStringLiteral("QComboBox"), QStringLiteral("ComboBox")},
        {QStringLiteral("QListWidget"), QStringLiteral("ListBox")},
        {QStringLiteral("QTabWidget"), QStringLiteral("SSTab")},
        {QStringLiteral("QTreeWidget"), QStringLiteral("TreeView")},
        {QStringLiteral("QTableWidget"), QStringLiteral("MSFlexGrid")},
        {QStringLiteral("QGroupBox"), QStringLiteral("Frame")},
        {QStringLiteral("QStatusBar"), QStringLiteral("StatusBar")},
        {QStringLiteral("QToolBar"), QStringLiteral("Toolbar")},
        {QStringLiteral("QProgressBar"), QStringLiteral("ProgressBar")},
        {QStringLiteral("QScrollBar"), QStringLiteral("ScrollBar")},
        {QStringLiteral("QTimer"), QStringLiteral("Timer")},
    };
    return t;
}

// Classes of ours that carry the platform's name of the control they are.
const QStringList& NombresPropios() {
    static const QStringList n = {
        QStringLiteral("ListView"), QStringLiteral("MSFlexGrid"), QStringLiteral("TreeView"),
        QStringLiteral("UtilQuim"), QStringLiteral("UtilQuimBar"), QStringLiteral("VLDBGRID"),
        QStringLiteral("SSTab"), QStringLiteral("PictureBox"), QStringLiteral("Image"),
        QStringLiteral("StatusBar"), QStringLiteral("ImageList"), QStringLiteral("MSComm"),
    };
    return n;
}

bool EsContenedor(const QWidget* w) {
    const QString tipo = TipoControl(w);
    if (tipo == QLatin1String("Frame") || tipo == QLatin1String("SSTab") || tipo == QLatin1String("PictureBox"))
        return true;
    const char* clase = w->metaObject()->className();
    return qstrcmp(clase, "QWidget") == 0 || qstrcmp(clase, "QFrame") == 0 || qstrcmp(clase, "QStackedWidget") == 0
        || qstrcmp(clase, "QScrollArea") == 0 || qstrcmp(clase, "QSplitter") == 0;
}

void Recorrer(const QWidget* w, QList<QWidget*>& lista) {
    for (QObject* o : w->children()) {
        auto* hijo = qobject_cast<QWidget*>(o);
        if (!hijo || hijo->isWindow()) continue;
        const QString nombre = hijo->objectName();
        if (!nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_"))) lista.append(hijo);
        if (EsContenedor(hijo)) Recorrer(hijo, lista);
    }
}

QPalette::ColorRole RolFondo(const QWidget* w) {
    const QString t = TipoControl(w);
    if (t == QLatin1String("TextBox") || t == QLatin1String("ComboBox") || t == QLatin1String("ListBox")
        || t == QLatin1String("ListView") || t == QLatin1String("MSFlexGrid") || t == QLatin1String("TreeView"))
        return QPalette::Base;
    if (t == QLatin1String("CommandButton")) return QPalette::Button;
    return QPalette::Window;
}

QPalette::ColorRole RolTexto(QPalette::ColorRole fondo) {
    switch (fondo) {
    case QPalette::Base: return QPalette::Text;
    case QPalette::Button: return QPalette::ButtonText;
    default: return QPalette::WindowText;
    }
}

// What the platform gives a control that never set the colour.
int ColorSistemaDe(QPalette::ColorRole rol) {
    switch (rol) {
    case QPalette::Base: return vbWindowBackground;
    case QPalette::Text: return vbWindowText;
    case QPalette::Button:
    case QPalette::Window: return vbButtonFace;
    default: return vbButtonText;
    }
}

}  // namespace

QString TipoControl(const QObject* control) {
    if (!control) return {};
    for (const QMetaObject* m = control->metaObject(); m; m = m->superClass()) {
        const QString clase = QString::fromLatin1(m->className());
        auto it = TablaTipos().constFind(clase);
        if (it != TablaTipos().constEnd()) return it.value();
        for (const QString& propio : NombresPropios())
            if (clase.compare(propio, Qt::CaseInsensitive) == 0) return clase;
    }
    return QString::fromLatin1(control->metaObject()->className());
}

bool EsTipo(const QObject* control, const QString& tipo) {
    return TipoControl(control).compare(tipo, Qt::CaseInsensitive) == 0;
}

QList<QWidget*> ControlesDe(const QWidget* forma) {
    QList<QWidget*> lista;
    if (forma) Recorrer(forma, lista);
    return lista;
}

bool EsElementoArreglo(const QObject* control) { return control && control->property("Index").isValid(); }

int IndiceControl(const QObject* control) {
    if (!EsElementoArreglo(control)) return -1;
    return control->property("Index").toInt();
}

void SetIndiceControl(QObject* control, int indice) { control->setProperty("Index", indice); }

QString DataField(const QObject* control) { return control ? control->property("DataField").toString() : QString(); }
void SetDataField(QObject* control, const QString& campo) { control->setProperty("DataField", campo); }
QString Tag(const QObject* control) { return control ? control->property("Tag").toString() : QString(); }
void SetTag(QObject* control, const QString& tag) { control->setProperty("Tag", tag); }

int MaxLength(const QObject* control) {
    if (!control) return 0;
    QVariant v = control->property("MaxLength");
    return v.isValid() ? v.toInt() : 0;
}

void SetMaxLength(QObject* control, int largo) {
    if (largo < 0) largo = 0;
    control->setProperty("MaxLength", largo);
    auto* caja = qobject_cast<QLineEdit*>(control);
    if (!caja) return;
    // A date box keeps its length for its mask only: a text pasted or set whole that is longer
    // than a date stays whole, so that the date rule refuses it instead of a cut valid date.
    const bool fecha = Tag(control).trimmed().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0;
    const int nuevo = largo == 0 || fecha ? 32767 : qMin(largo, 32767);
    if (caja->maxLength() == nuevo) return;
    // Qt sets the text again, which puts the caret at its end; the platform's box keeps the
    // caret and the selection where they were (a date typed into its mask goes on in place).
    const int cursor = caja->cursorPosition();
    const int inicio = caja->selectionStart();
    const int seleccion = int(caja->selectedText().size());
    caja->setMaxLength(nuevo);
    const int n = int(caja->text().size());
    if (inicio >= 0 && seleccion > 0 && inicio < n) caja->setSelection(inicio, qMin(seleccion, n - inicio));
    else caja->setCursorPosition(qMin(cursor, n));
}

int ColorControl(const QWidget* control, QPalette::ColorRole rol) {
    const QPalette& p = control->palette();
    if (p.isBrushSet(QPalette::Active, rol)) return ColorAVb(p.color(QPalette::Active, rol));
    return ColorSistemaDe(rol);
}

void SetColorControl(QWidget* control, QPalette::ColorRole rol, int colorVb) {
    QPalette p = control->palette();
    const QColor color = ColorDesdeVb(colorVb);
    if (rol == QPalette::WindowText || rol == QPalette::Text || rol == QPalette::ButtonText) {
        // A text colour is the enabled one: a disabled control keeps the platform's grey text,
        // so it looks disabled under every theme.
        p.setColor(QPalette::Active, rol, color);
        p.setColor(QPalette::Inactive, rol, color);
    } else {
        p.setColor(rol, color);
    }
    control->setPalette(p);
}

int BackColor(const QWidget* control) { return ColorControl(control, RolFondo(control)); }
int ForeColor(const QWidget* control) { return ColorControl(control, RolTexto(RolFondo(control))); }
// A closed combo box is drawn as a button, so its button colours follow the box's. The toolkit
// fills a check box or an option button with the button colour; it is filled with the colour set.
void SetBackColor(QWidget* control, int colorVb) {
    const QPalette::ColorRole rol = RolFondo(control);
    SetColorControl(control, rol, colorVb);
    if (EsTipo(control, QStringLiteral("CheckBox")) || EsTipo(control, QStringLiteral("OptionButton")))
        control->setBackgroundRole(rol);
    if (EsTipo(control, QStringLiteral("ComboBox"))) SetColorControl(control, QPalette::Button, colorVb);
}
void SetForeColor(QWidget* control, int colorVb) {
    SetColorControl(control, RolTexto(RolFondo(control)), colorVb);
    if (EsTipo(control, QStringLiteral("ComboBox"))) SetColorControl(control, QPalette::ButtonText, colorVb);
}

int BackStyle(const QWidget* control) { return control->autoFillBackground() ? 1 : 0; }
void SetBackStyle(QWidget* control, int estilo) { control->setAutoFillBackground(estilo == 1); }
