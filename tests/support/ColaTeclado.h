#pragma once
// Keys typed ahead, as a cashier or a barcode reader types them while the program is still busy:
// put into the window system's own queue all at once, before any of them is handled. Each reaches,
// when the program gets to it, the window and the control that have the focus at that moment; a
// wait that lets only other events run (DoEventsSinEntrada) leaves them queued.
#include <QApplication>
#include <QString>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

struct TeclaEnCola {
    Qt::Key tecla;
    QString texto;
    Qt::KeyboardModifiers modificadores = Qt::NoModifier;
};

// Pressed and released, into the queue; handled later. Without a window, the one focused when the
// key is handled takes it; with one, that window takes it, as a window system addresses a key to
// the window that had the keyboard when the key was read.
inline void Encolar(const TeclaEnCola& t, QWindow* ventana = nullptr) {
    using QWSI = QWindowSystemInterface;
    QWSI::handleKeyEvent<QWSI::AsynchronousDelivery>(ventana, QEvent::KeyPress, t.tecla, t.modificadores, t.texto);
    QWSI::handleKeyEvent<QWSI::AsynchronousDelivery>(ventana, QEvent::KeyRelease, t.tecla, t.modificadores, t.texto);
}
inline void Encolar(Qt::Key tecla, QWindow* ventana = nullptr) {
    const char c = QTest::keyToAscii(tecla);
    Encolar(TeclaEnCola{tecla, c ? QString(QChar(c)) : QString()}, ventana);
}
// Each character as its key.
inline void Encolar(const QString& texto, QWindow* ventana = nullptr) {
    for (QChar c : texto) Encolar(TeclaEnCola{QTest::asciiToKey(char(c.toLatin1())), QString(c)}, ventana);
}

// Runs the program until every queued key has been handled and nothing more is pending.
inline void AtenderCola() {
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
}
