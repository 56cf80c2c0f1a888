#include "formkit/EventosFoco.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

EventosFoco::EventosFoco(QWidget& ventana) : QObject(&ventana), ventana_(ventana) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { Cambio(ahora); });
}

QWidget* EventosFoco::ControlDe(QWidget* w) {
    if (!w) return nullptr;
    QWidget* control = w;
    for (QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget())
        if (a->focusProxy() == control || a->property("ControlDeUsuario").toBool()) control = a;
    return control;
}

void EventosFoco::Cambio(QWidget* ahora) {
    // Focus that goes to another window comes back to the control it left: no event either way.
    if (!ahora || ahora->window() != &ventana_) return;
    QWidget* recibe = ControlDe(ahora);
    QWidget* dejado = actual_.data();
    if (recibe == dejado) return;
    actual_ = recibe;
    if (dejado) {
        if (CausesValidation(recibe)) emit Validate(dejado);
        emit LostFocus(dejado);
    }
    // A handler above may have moved the focus on already; the newer move has raised its own.
    if (actual_ == recibe) emit GotFocus(recibe);
}

bool CausesValidation(const QWidget* control) {
    if (!control) return true;
    const QVariant v = control->property("CausesValidation");
    return !v.isValid() || v.toBool();
}

void SetCausesValidation(QWidget* control, bool valor) { control->setProperty("CausesValidation", valor); }

bool SaleDelControl(const QFocusEvent* evento) {
    const Qt::FocusReason razon = evento->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}
