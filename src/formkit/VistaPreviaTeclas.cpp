#include "formkit/VistaPreviaTeclas.h"

#include "platform/Teclas.h"

#include <QApplication>
#include <QKeyEvent>

VistaPreviaTeclas::Tecla VistaPreviaTeclas::Ver(const QWidget* forma, QObject* objeto, const QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease) || !objeto->isWidgetType()) return {};
    auto* w = static_cast<QWidget*>(objeto);
    if (w->window() != forma) return {};
    // The key seen last has ended by the time its release reaches the form.
    if (tipo == QEvent::KeyRelease) {
        vista_ = nullptr;
        return {};
    }
    const auto* tecla = static_cast<const QKeyEvent*>(evento);
    // The same event object may be reused for a later key: its time tells them apart, and the
    // release that ends a key. Seen again at its receiver (an application filter installed while
    // the filters run shows it twice) or on its way up the parents, it is the same key.
    if (vista_ == evento && momento_ == tecla->timestamp() && receptor_ &&
        (w == receptor_ || w->isAncestorOf(receptor_)))
        return {};
    const QWidget* receptor = QApplication::focusWidget();
    if (!receptor || receptor->window() != forma) receptor = forma;
    if (w != receptor) return {};
    vista_ = evento;
    momento_ = tecla->timestamp();
    receptor_ = w;
    return {CodigoTecla(tecla), EstadoShift(tecla->modifiers())};
}
