#pragma once
// Keys sent as a user types them on a shown, active window: to the control that has the focus,
// with pending events run after every press and release.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// The control that has the focus, or the active window when none has it.
inline QWidget* Foco() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}

// Each character as its key, pressed and released on the control focused at that moment.
inline void Escribir(const QString& texto) {
    for (QChar c : texto) {
        QTest::keyPress(Foco(), char(c.toLatin1()));
        QApplication::processEvents();
        QTest::keyRelease(Foco(), char(c.toLatin1()));
        QApplication::processEvents();
    }
}
