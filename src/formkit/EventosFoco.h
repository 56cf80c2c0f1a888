#pragma once
// The platform's focus events for the controls of one window. When the focus moves from one
// control of the window to another, the control left gets Validate (only when the control
// receiving the focus causes validation), then LostFocus, and the control entered gets
// GotFocus. A window that loses and regains the activation (a message box, a dialog, another
// program) moves no focus between its controls and raises nothing; the first control to take
// the focus gets GotFocus alone.
//
// A control is the widget that has the focus, or the widget whose focus proxy it is (a
// toolbar's button stands for the toolbar, a pop-up's search box for the pop-up), or the user
// control (a widget with the property "ControlDeUsuario") that holds it. Moves between the
// insides of one control raise nothing.
#include <QObject>
#include <QPointer>

class QFocusEvent;
class QWidget;

class EventosFoco : public QObject {
    Q_OBJECT
public:
    explicit EventosFoco(QWidget& ventana);

    // The control a focused widget belongs to.
    static QWidget* ControlDe(QWidget* w);

signals:
    void Validate(QWidget* dejado);
    void LostFocus(QWidget* dejado);
    void GotFocus(QWidget* recibe);

private:
    void Cambio(QWidget* ahora);
    QWidget& ventana_;
    QPointer<QWidget> actual_;
};

// A control's CausesValidation: whether taking the focus makes the control left raise
// Validate. True unless set otherwise.
bool CausesValidation(const QWidget* control);
void SetCausesValidation(QWidget* control, bool valor);

// Whether a focus-out leaves the control: a message box, a pop-up or another window taking the
// focus is no leaving of it.
bool SaleDelControl(const QFocusEvent* evento);
