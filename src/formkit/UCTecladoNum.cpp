/*
 * Builds the keypad: eleven non-focusable buttons for the digits and the decimal point, Supr and
 * OK buttons, and a text box that holds the amount. A digit button clears the amount on press when
 * a new entry starts and appends its character on release. Supr drops the last character. OK
 * accepts only a numeric amount, rewrites it and raises Aceptado. Every change to the box's
 * contents raises ImporteCambiado, and key presses in the box light the matching on-screen button.
 */
#include "formkit/UCTecladoNum.h"

#include "formkit/Controles.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Teclas.h"
#include "platform/Variant.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

UCTecladoNum::UCTecladoNum(QWidget* parent)
    : QWidget(parent), colorPresionado_(vbGreen), colorNormal_(vbButtonFace) {
    setObjectName(QStringLiteral("UCTecladoNum"));
    resize(PixelesDeTwips(3720), PixelesDeTwips(3420));
    SetColorControl(this, QPalette::Window, RGB(0xC0, 0xFF, 0xFF));
    setAutoFillBackground(true);

    QFont fuente(QStringLiteral("Calibri"));
    fuente.setPointSizeF(8.25);
    auto boton = [&](const QString& texto, const QString& nombre, int left, int top, int ancho, int alto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setFont(fuente);
        // With no focus policy, pressing a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setProperty("Style", 1);
        b->setAutoFillBackground(true);
        Ubicar(b, left, top, ancho, alto);
        return b;
    };
    const int lefts[3] = {40, 960, 1875};
    // Rows run 7-8-9, 4-5-6 and 1-2-3 from the top, and each button is stored at the index of its
    // digit.
    const int filas[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    const int tops[3] = {120, 960, 1800};
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c) {
            const int d = filas[f][c];
            CmbBoton[size_t(d)] = boton(QString::number(d), QStringLiteral("CmbBoton"), lefts[c], tops[f], 855, 735);
        }
    // The point sits at the bottom left with index 10 and the 0 next to it; the right-hand column
    // holds Supr and a tall OK.
    CmbBoton[10] = boton(QStringLiteral("."), QStringLiteral("CmbBoton"), 40, 2640, 855, 735);
    CmbBoton[0] = boton(QStringLiteral("0"), QStringLiteral("CmbBoton"), 960, 2640, 855, 735);
    for (int i = 0; i <= 10; ++i) {
        QPushButton* b = CmbBoton[size_t(i)];
        SetIndiceControl(b, i);
        // Press and release are passed on with the button's index, and the handlers act on both.
        connect(b, &QPushButton::pressed, this, [this, i] { CmbBoton_MouseDown(i); });
        connect(b, &QPushButton::released, this, [this, i] { CmbBoton_MouseUp(i); });
    }
    CmdBorrar = boton(QStringLiteral("Supr"), QStringLiteral("CmdBorrar"), 2800, 120, 855, 735);
    CmdAceptar = boton(QStringLiteral("OK"), QStringLiteral("CmdAceptar"), 2800, 960, 855, 2295);
    connect(CmdBorrar, &QPushButton::clicked, this, &UCTecladoNum::CmdBorrar_Click);
    connect(CmdAceptar, &QPushButton::clicked, this, &UCTecladoNum::CmdAceptar_Click);
    connect(CmdBorrar, &QPushButton::pressed, this, [this] { Pintar(CmdBorrar, colorPresionado_); });
    connect(CmdBorrar, &QPushButton::released, this, [this] { Pintar(CmdBorrar, colorNormal_); });
    CmdBorrar->installEventFilter(this);
    CmdAceptar->installEventFilter(this);

    TxtImporte = new QLineEdit(this);
    TxtImporte->setObjectName(QStringLiteral("TxtImporte"));
    Ubicar(TxtImporte, 2160, 2880, 255, 285);
    TxtImporte->setAlignment(Qt::AlignRight);
    QFont negrita = TxtImporte->font();
    negrita.setBold(true);
    TxtImporte->setFont(negrita);
    TxtImporte->setFrame(false);
    // Back and text in the button face: the amount does not show.
    SetBackColor(TxtImporte, vbButtonFace);
    SetForeColor(TxtImporte, vbButtonFace);
    // Typing, setImporte and the keypad's own edits all raise ImporteCambiado, including the
    // clearing at the start of an entry.
    connect(TxtImporte, &QLineEdit::textChanged, this, [this] { TeclaPulsada(); });
    TxtImporte->installEventFilter(this);
}

void UCTecladoNum::setImporte(const QString& valor) { TxtImporte->setText(valor); }

void UCTecladoNum::TeclaPulsada() { emit ImporteCambiado(TxtImporte->text()); }

void UCTecladoNum::TeclaOK() { emit Aceptado(); }

void UCTecladoNum::Pintar(QPushButton* boton, int color) { SetBackColor(boton, color); }

void UCTecladoNum::ColorTeclaPresionada(int KeyCode, bool presionada) {
    QPushButton* boton = nullptr;
    // For example, a pad 7 code lights CmbBoton[7]; codes other than Backspace and the digits
    // light nothing.
    if (KeyCode == vbKeyBack) boton = CmdBorrar;
    else if (KeyCode >= vbKey0 && KeyCode <= vbKey9) boton = CmbBoton[size_t(KeyCode - vbKey0)];
    else if (KeyCode >= vbKeyNumpad0 && KeyCode <= vbKeyNumpad9) boton = CmbBoton[size_t(KeyCode - vbKeyNumpad0)];
    if (boton) Pintar(boton, presionada ? colorPresionado_ : colorNormal_);
}

void UCTecladoNum::CmbBoton_MouseDown(int Index) {
    // The first digit after OK, or the first one ever, starts a fresh amount.
    if (!editando_) {
        editando_ = true;
        TxtImporte->setText(QString());
    }
    Pintar(CmbBoton[size_t(Index)], colorPresionado_);
}

void UCTecladoNum::CmbBoton_MouseUp(int Index) {
    Pintar(CmbBoton[size_t(Index)], colorNormal_);
    QString importe = TxtImporte->text();
    // For example, "12" with the point becomes "12.", while "12.5" or "12,5" stays as it is; a
    // digit is always appended.
    if (Index != 10) TxtImporte->setText(importe += QString::number(Index));
    else if (!importe.contains(u'.') && !importe.contains(u',')) TxtImporte->setText(importe += u'.');
    TxtImporte->setFocus();
    // The cursor goes to the end of the text.
    TxtImporte->setCursorPosition(int(importe.size()));
}

void UCTecladoNum::CmdBorrar_Click() {
    TxtImporte->setFocus();
    const QString importe = TxtImporte->text();
    // The length is counted without the surrounding blanks: "125" becomes "12", and an empty
    // amount is left alone.
    const int n = int(importe.trimmed().size());
    TxtImporte->setCursorPosition(n);
    if (n > 0) TxtImporte->setText(importe.left(n - 1));
}

void UCTecladoNum::CmdAceptar_Click() {
    const Variant importe(TxtImporte->text());
    // Something that is not an amount is left as typed, and OK is not passed on.
    if (!Conv::IsNumeric(importe)) return;
    Currency valor;
    try {
        valor = Conv::CCur(importe);
    } catch (const ErrVb&) {
        return;  // too large for the currency type
    }
    // The amount is rewritten as the Currency value's text, and the next digit starts a new entry.
    setImporte(Variant(valor).toString());
    editando_ = false;
    TeclaOK();
}

bool UCTecladoNum::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease) return false;
    const bool abajo = evento->type() == QEvent::KeyPress;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (objeto == TxtImporte) {
        ColorTeclaPresionada(CodigoTecla(tecla), abajo);
    } else if (objeto == CmdBorrar || objeto == CmdAceptar) {
        Pintar(static_cast<QPushButton*>(objeto), abajo ? colorPresionado_ : colorNormal_);
    }
    // Events are only watched and never consumed, so keys still reach the box and the buttons.
    return false;
}
