/*
 * A label with an always-filled background that raises Click on a left-button release inside it,
 * and that reads an icon's picture only once it is shown.
 */
#include "formkit/PictureBox.h"

#include <QMouseEvent>

PictureBox::PictureBox(QWidget* padre) : QLabel(padre) { setAutoFillBackground(true); }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // A release outside the box, after dragging off it, raises no Click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}

void PictureBox::SetIcono(const QIcon& icono, int lado) {
    icono_ = icono;
    lado_ = lado;
    iconoPendiente_ = true;
    if (isVisible()) PonerIcono();
}

void PictureBox::PonerIcono() {
    if (!iconoPendiente_) return;
    iconoPendiente_ = false;
    setPixmap(icono_.pixmap(lado_));
    icono_ = QIcon();
}

void PictureBox::showEvent(QShowEvent* e) {
    PonerIcono();
    QLabel::showEvent(e);
}
