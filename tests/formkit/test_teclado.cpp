// The on-screen keypad: key sequences, what the host hears, OK and Supr.
#include "formkit/UCTecladoNum.h"
#include "platform/ColorVb.h"
#include "formkit/Controles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A host that records every ImporteCambiado value in oidos and counts each Aceptado signal.
struct Anfitrion {
    UCTecladoNum teclado;
    QStringList oidos;
    int aceptados = 0;
    Anfitrion() {
        QObject::connect(&teclado, &UCTecladoNum::ImporteCambiado, [this](const QString& v) { oidos << v; });
        QObject::connect(&teclado, &UCTecladoNum::Aceptado, [this] { ++aceptados; });
    }
    // "." is the point key; any other character a digit.
    void Pulsar(const QString& teclas) {
        // Buttons 0 to 9 are the digits and button 10 is the point, so a digit's value is its
        // button index.
        for (QChar c : teclas) teclado.CmbBoton[c == u'.' ? 10 : size_t(c.digitValue())]->click();
    }
    QString Importe() const { return teclado.TxtImporte->text(); }
};

}  // namespace

TEST(Teclado, UnoPuntoCincoYElAnfitrionOyeCadaPaso) {
    Anfitrion a;
    a.Pulsar(QStringLiteral("1.5"));
    EXPECT_EQ(a.Importe(), QStringLiteral("1.5"));
    // The host hears every intermediate value, including the one with a trailing point.
    EXPECT_EQ(a.oidos, QStringList({"1", "1.", "1.5"}));
}

TEST(Teclado, UnImporteDadoSeVaciaConLaPrimeraTecla) {
    Anfitrion a;
    // An amount given by the host counts as not being edited, so the first key clears it. That is
    // why "" is heard before "7".
    a.teclado.setImporte(QStringLiteral("250"));
    a.oidos.clear();
    a.Pulsar(QStringLiteral("7"));
    EXPECT_EQ(a.Importe(), QStringLiteral("7"));
    EXPECT_EQ(a.oidos, QStringList({"", "7"}));
}

TEST(Teclado, SegundoPuntoIgnorado) {
    Anfitrion a;
    a.Pulsar(QStringLiteral("3.2.5."));
    EXPECT_EQ(a.Importe(), QStringLiteral("3.25"));
    // A comma already in the text counts as the decimal point, so the point key adds nothing.
    a.teclado.setImporte(QStringLiteral("4,5"));
    a.teclado.CmbBoton[10]->click();
    EXPECT_EQ(a.Importe(), QStringLiteral("4,5"));
}

TEST(Teclado, OkNormalizaYLaTeclaSiguienteEmpiezaOtroImporte) {
    Anfitrion a;
    a.Pulsar(QStringLiteral("12.50"));
    a.oidos.clear();
    // OK drops the trailing zero and announces the new value once. It ends editing, so the next
    // digit starts a new amount.
    a.teclado.CmdAceptar->click();
    EXPECT_EQ(a.Importe(), QStringLiteral("12.5"));
    EXPECT_EQ(a.oidos, QStringList({"12.5"}));
    EXPECT_EQ(a.aceptados, 1);
    EXPECT_FALSE(a.teclado.Editando());
    a.Pulsar(QStringLiteral("8"));
    EXPECT_EQ(a.Importe(), QStringLiteral("8"));
}

TEST(Teclado, OkSobreAlgoQueNoEsNumeroNoFallaNiAcepta) {
    // Empty text, a lone point, letters and a number too long to hold all leave the text unchanged
    // and raise no Aceptado.
    for (const char* texto : {"", ".", "abc", "99999999999999999999999"}) {
        SCOPED_TRACE(texto);
        Anfitrion a;
        a.teclado.setImporte(QLatin1String(texto));
        a.teclado.CmdAceptar->click();
        EXPECT_EQ(a.Importe(), QLatin1String(texto));
        EXPECT_EQ(a.aceptados, 0);
    }
}

TEST(Teclado, Supr) {
    Anfitrion a;
    a.teclado.CmdBorrar->click();
    EXPECT_EQ(a.Importe(), QString());
    a.teclado.setImporte(QStringLiteral("12.50"));
    // Supr removes the last character and does nothing on empty text.
    a.teclado.CmdBorrar->click();
    EXPECT_EQ(a.Importe(), QStringLiteral("12.5"));
}

TEST(Teclado, LaTeclaDelTecladoFisicoIluminaSuBoton) {
    Anfitrion a;
    const int normal = BackColor(a.teclado.CmbBoton[7]);
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    // Pressing keypad 7 on the amount box lights button 7 green; releasing it restores the button
    // face colour.
    QApplication::sendEvent(a.teclado.TxtImporte, &abajo);
    EXPECT_EQ(BackColor(a.teclado.CmbBoton[7]), vbGreen);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    QApplication::sendEvent(a.teclado.TxtImporte, &arriba);
    EXPECT_EQ(BackColor(a.teclado.CmbBoton[7]), ColorAVb(ColorDesdeVb(vbButtonFace)));
    EXPECT_NE(normal, vbGreen);
    // Key code 8 lights the delete button, while 65 lights no button.
    a.teclado.ColorTeclaPresionada(8, true);
    EXPECT_EQ(BackColor(a.teclado.CmdBorrar), vbGreen);
    a.teclado.ColorTeclaPresionada(65, true);  // a letter lights nothing
}
