// The wait banner: lines, the cancel signal seen by the next call, closing and a fresh banner.
#include "Ambiente.h"
#include "formkit/Dll_Display.h"
#include "formkit/Controles.h"
#include "formkit/Lbf_CtrlDisplay.h"
#include "platform/ColorVb.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
// Reads the text of banner line i from the form's label array.
QString Linea(Dll_Display& d, int i) { return d.Forma()->LblCtrol[size_t(i)]->text(); }
}  // namespace

TEST(Cartel, SinCancelarNoHayBotonYNuncaInformaCancelado) {
    AmbienteTema amb;
    Dll_Display d;
    d.CartelInicio(QStringLiteral("Conectando"), false);
    ASSERT_NE(d.Forma(), nullptr);
    EXPECT_TRUE(d.Forma()->isVisible());
    EXPECT_FALSE(d.Forma()->CmdDisplayCancelar->isVisible());
    EXPECT_EQ(d.Forma()->windowTitle(), QStringLiteral("Conectando"));
    EXPECT_TRUE(d.Forma()->Timer1.isActive());
    EXPECT_EQ(d.Forma()->Timer1.interval(), 100);
    // Starts as true, so the check below shows that the call writes false.
    bool cancelado = true;
    d.CartelMostrar(cancelado, Variant(QStringLiteral("Abriendo base")));
    EXPECT_FALSE(cancelado);
    d.CartelCerrar();
}

// A given argument replaces its line, std::nullopt leaves the line as it was, Variant::Null()
// empties it, and a number is shown as its text.
TEST(Cartel, LineasDadasReemplazanYLasOtrasQuedan) {
    AmbienteTema amb;
    Dll_Display d;
    d.CartelInicio(QString(), true);
    bool cancelado = false;
    d.CartelMostrar(cancelado, Variant(QStringLiteral("uno")), Variant(QStringLiteral("dos")),
                    Variant(QStringLiteral("tres")));
    // Only the second line changes: "uno", "medio", "tres".
    d.CartelMostrar(cancelado, std::nullopt, Variant(QStringLiteral("medio")));
    EXPECT_EQ(Linea(d, 0), QStringLiteral("uno"));
    EXPECT_EQ(Linea(d, 1), QStringLiteral("medio"));
    EXPECT_EQ(Linea(d, 2), QStringLiteral("tres"));
    d.CartelMostrar(cancelado, Variant::Null(), Variant(42), std::nullopt);
    EXPECT_EQ(Linea(d, 0), QString());
    EXPECT_EQ(Linea(d, 1), QStringLiteral("42"));
    EXPECT_EQ(Linea(d, 2), QStringLiteral("tres"));
    d.CartelCerrar();
}

TEST(Cartel, CancelarLoVeLaLlamadaSiguienteYUnCartelNuevoEmpiezaLimpio) {
    AmbienteTema amb;
    Dll_Display d;
    d.CartelInicio(QStringLiteral("Procesando"), true);
    Lbf_CtrlDisplay* f = d.Forma();
    EXPECT_EQ(f->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    bool cancelado = true;
    d.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    // Two clicks still leave the button enabled, showing "Abortado".
    f->CmdDisplayCancelar->click();
    f->CmdDisplayCancelar->click();
    EXPECT_EQ(f->CmdDisplayCancelar->text(), QStringLiteral("Abortado"));
    EXPECT_TRUE(f->CmdDisplayCancelar->isEnabled());
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);
    // Reset by hand to show that the cancel state comes from the form, not from the caller's
    // variable: it stays true until a new banner starts.
    cancelado = false;
    d.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // Advances the counter away from zero, so the check after reopening shows that it starts over.
    for (int i = 0; i < 5; ++i) f->Timer1_Timer();
    d.CartelCerrar();
    EXPECT_EQ(d.Forma(), nullptr);

    d.CartelInicio(QStringLiteral("Otra vez"), true);
    EXPECT_EQ(d.Forma()->CmdDisplayCancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(d.Forma()->Contador(), 0);
    d.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    d.CartelCerrar();
}

// CartelMostrar with no banner open builds the form hidden and still fills its lines. A second
// CartelCerrar, with nothing open, leaves the form null.
TEST(Cartel, MostrarOCerrarSinCartelAbiertoNoLoMuestran) {
    AmbienteTema amb;
    Dll_Display d;
    bool cancelado = true;
    d.CartelMostrar(cancelado, Variant(QStringLiteral("oculto")));
    ASSERT_NE(d.Forma(), nullptr);
    EXPECT_FALSE(d.Forma()->isVisible());
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(Linea(d, 0), QStringLiteral("oculto"));
    d.CartelCerrar();
    EXPECT_EQ(d.Forma(), nullptr);
    d.CartelCerrar();
    EXPECT_EQ(d.Forma(), nullptr);
}

TEST(Cartel, CentradoSemitransparenteYAnimado) {
    AmbienteTema amb;
    Dll_Display d;
    d.CartelInicio(QString(), true);
    Lbf_CtrlDisplay* f = d.Forma();
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f->x(), (pantalla.width() - f->width()) / 2);
    EXPECT_EQ(f->y(), (pantalla.height() - f->height()) / 2);
    EXPECT_EQ(f->size(), QSize(523, 186));
    // A window alpha of 200 out of 255 is about 0.784.
    EXPECT_NEAR(f->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Frames run 1..12, each a turn of the wheel, and the counter starts over.
    auto cuadro = [f] { return f->Image1->pixmap().toImage(); };
    const QImage primero = cuadro();
    ASSERT_FALSE(primero.isNull());
    // The first tick leaves the starting frame in place. Ticks 2 to 12 each show a new frame, the
    // counter reads 11 after tick 11 and 0 after tick 12, and the next tick repeats the first
    // frame.
    f->Timer1_Timer();
    EXPECT_EQ(cuadro(), primero);
    QImage anterior = primero;
    for (int i = 2; i <= 12; ++i) {
        f->Timer1_Timer();
        EXPECT_NE(cuadro(), anterior) << i;
        anterior = cuadro();
        if (i == 11) {
            EXPECT_EQ(f->Contador(), 11);
        }
    }
    EXPECT_EQ(f->Contador(), 0);
    f->Timer1_Timer();
    EXPECT_EQ(cuadro(), primero);
    // Changing window flags hides a Qt window, so visibility is checked again after stay-on-top is
    // set.
    d.setSiempre_Visible(true);
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f->isVisible());
    d.setSiempre_Visible(false);
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    d.CartelCerrar();
}

TEST(Cartel, ElTemaPintaLasLineasYElBotonCancelar) {
    AmbienteTema amb;
    // Written under the CAJERO_DEMOStyles section, which the theme reads for user cajero and
    // database Demo.
    amb.Poner(QStringLiteral("Styles"), QStringLiteral("0"));
    Dll_Display d;
    d.CartelInicio(QString(), true);
    Lbf_CtrlDisplay* f = d.Forma();
    EXPECT_EQ(ColorControl(f, QPalette::Window), RGB(239, 245, 250));
    EXPECT_EQ(ForeColor(f->LblCtrol[0]), RGB(34, 48, 62));
    EXPECT_EQ(BackStyle(f->LblCtrol[0]), 0);
    EXPECT_EQ(f->LblCtrol[0]->font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(BackColor(f->CmdDisplayCancelar), RGB(205, 134, 140));
    d.CartelCerrar();
}
