#pragma once
// Keys typed ahead of a dialog, or on after the key that answers it, reach a window the window
// system chose when it read them: one a dialog now blocks, or the dialog's own, already gone.
// Either would drop them unseen. Once installed, such keys reach the window that has the keyboard
// instead: the dialog that blocks the window they were read for, or, when the window they were
// read for is gone, the window with the keyboard. A button's shortcut clicks it at once, so that
// the keys typed on go where the click leaves the focus. Installed once, on the application's
// thread.
void CuidarTeclasAdelantadas();

class QWindow;
// The window that takes a key read for a window gone (under X): the one with the keyboard, else
// the modal one, else the last window that had the keyboard and still shows; none when none
// shows. Installs the care above if it was not.
QWindow* DestinoDeTeclaDeVentanaIda();
