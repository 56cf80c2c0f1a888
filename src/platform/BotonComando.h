#pragma once
// The platform's command button. Besides Space, Enter and the keypad's Enter press it while it has
// the focus, on any window: Qt's push button takes Enter only as a dialog's default button. They
// press it as Space does: the press holds it down and the release clicks it, so that the release
// never reaches the control the click gives the focus to (a field's KeyUp opens its code search).
// Enter with Ctrl, Alt, Shift or Meta is left to the button's parents.
#include <QPushButton>

class BotonComando : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};
