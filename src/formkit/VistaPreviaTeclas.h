#pragma once
// A form's key preview: the form sees every key before the focused control, once, at the key's
// first receiver, even when handling it hides the form or moves the focus (an unhandled key
// travels up the parents and is not seen again on its way).
#include <QPointer>
#include <QWidget>

#include <memory>

class QEvent;

class VistaPreviaTeclas {
public:
    // The platform's key code and shift state of a key the form sees now; code 0 for any other
    // event. Called from the form's event filter, for every object; the event always goes on.
    struct Tecla {
        int Codigo = 0;
        int Shift = 0;
    };
    Tecla Ver(const QWidget* forma, QObject* objeto, const QEvent* evento);

    VistaPreviaTeclas();
    ~VistaPreviaTeclas();

private:
    const QEvent* vista_ = nullptr;  // the key press seen last, and where
    quint64 momento_ = 0;
    QPointer<QWidget> receptor_;
    // Set until that key press has passed the application's filters at its receiver: an
    // application filter installed meanwhile (a tooltip's) makes them run again for it.
    const QEvent* enFiltros_ = nullptr;
    std::unique_ptr<QObject> fin_;
};
