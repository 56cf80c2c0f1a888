#pragma once
// Controls and windows placed and sized in twips, as the forms were laid out.
#include "platform/Twips.h"

#include <QString>
#include <QWidget>

// A control's place on its form.
inline void Ubicar(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
    w->setGeometry(PixelesDeTwips(izquierda), PixelesDeTwips(arriba), PixelesDeTwips(ancho), PixelesDeTwips(alto));
}

// A new control with its design name and its place.
template <class W>
W* Poner(W* control, const char* nombre, int izquierda, int arriba, int ancho, int alto) {
    control->setObjectName(QString::fromLatin1(nombre));
    Ubicar(control, izquierda, arriba, ancho, alto);
    return control;
}

// A window with a fixed single border and no minimize or maximize button, of a fixed size;
// `tipo` is Qt::Dialog for a dialog, Qt::Window for a top-level form.
inline void BordeFijo(QWidget* forma, Qt::WindowType tipo, int anchoTwips, int altoTwips) {
    forma->setWindowFlags(tipo | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    forma->setFixedSize(PixelesDeTwips(anchoTwips), PixelesDeTwips(altoTwips));
}
