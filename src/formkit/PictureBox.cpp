#include "formkit/PictureBox.h"

#include <QMouseEvent>

PictureBox::PictureBox(QWidget* padre) : QLabel(padre) { setAutoFillBackground(true); }

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}
