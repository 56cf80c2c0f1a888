#include "platform/BotonComando.h"

#include <QKeyEvent>

namespace {
bool EsEnter(const QKeyEvent& e) {
    return (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) && !(e.modifiers() & ~Qt::KeypadModifier);
}

// The Space an Enter stands for, held down and repeated alike, handed to the button's own handling.
template <class Manejador>
void ComoEspacio(QKeyEvent& e, Manejador manejador) {
    QKeyEvent espacio(e.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), e.isAutoRepeat(), quint16(e.count()));
    manejador(&espacio);
    e.setAccepted(espacio.isAccepted());
}
}  // namespace

void BotonComando::keyPressEvent(QKeyEvent* e) {
    if (!EsEnter(*e)) return QPushButton::keyPressEvent(e);
    ComoEspacio(*e, [this](QKeyEvent* k) { QPushButton::keyPressEvent(k); });
}

void BotonComando::keyReleaseEvent(QKeyEvent* e) {
    if (!EsEnter(*e)) return QPushButton::keyReleaseEvent(e);
    ComoEspacio(*e, [this](QKeyEvent* k) { QPushButton::keyReleaseEvent(k); });
}
