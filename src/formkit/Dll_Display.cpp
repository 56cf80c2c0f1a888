#include "formkit/Dll_Display.h"

#include "formkit/Lbf_CtrlDisplay.h"
#include "platform/Reloj.h"

#include <QLabel>
#include <QPushButton>

Dll_Display::Dll_Display() = default;
Dll_Display::~Dll_Display() = default;

Lbf_CtrlDisplay& Dll_Display::Cartel() {
    if (!forma_) forma_ = std::make_unique<Lbf_CtrlDisplay>();
    return *forma_;
}

QString Dll_Display::TextoNoNulo(const Variant& valor) { return valor.IsNull() ? QString() : valor.toString(); }

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
    Lbf_CtrlDisplay& f = Cartel();
    f.Timer1.setInterval(100);
    f.Timer1.start();
    f.setWindowTitle(Titulo);
    f.CmdDisplayCancelar->setVisible(PermiteCancelar);
    f.show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1, const std::optional<Variant>& L2,
                                const std::optional<Variant>& L3) {
    Lbf_CtrlDisplay& f = Cartel();
    const std::optional<Variant>* lineas[3] = {&L1, &L2, &L3};
    for (size_t i = 0; i < 3; ++i)
        if (lineas[i]->has_value()) f.LblCtrol[i]->setText(TextoNoNulo(**lineas[i]));
    f.repaint();
    // Read before events run: a press is seen by the next call.
    Cancelado = f.CmdDisplayCancelar->text() == QLatin1String("Abortado");
    DoEvents();
}

void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay& f = Cartel();
    f.Timer1.setInterval(0);
    f.Timer1.stop();
    f.hide();
    forma_.reset();
}

void Dll_Display::setSiempre_Visible(bool vNewValue) {
    Lbf_CtrlDisplay& f = Cartel();
    const bool visible = f.isVisible();
    f.setWindowFlag(Qt::WindowStaysOnTopHint, vNewValue);
    // Changing the flags hides the window; it keeps its place and size.
    if (visible) f.show();
}

// Kept until the end of the program (never destroyed after the application object).
Dll_Display& gCartel() {
    static Dll_Display* instancia = new Dll_Display;
    return *instancia;
}
