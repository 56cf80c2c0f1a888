#pragma once
// Keys as the platform numbers them: virtual-key codes for key-down/up handlers and the
// character code (KeyAscii) for key-press handlers. Qt's keys are mapped in one table.
#include <Qt>

class QKeyEvent;

enum VbTecla : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34,
    vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKey9 = 57, vbKeyA = 65, vbKeyZ = 90,
    vbKeyNumpad0 = 96, vbKeyNumpad9 = 105, vbKeyMultiply = 106, vbKeyAdd = 107, vbKeySeparator = 108,
    vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111, vbKeyF1 = 112, vbKeyF12 = 123,
};
// Shift argument of key handlers.
enum VbShift : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Virtual-key code of a Qt key; keys typed on the numeric pad (KeypadModifier) give the pad's
// codes (96-111). 0 when the key has no code.
int CodigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores);
int CodigoTecla(const QKeyEvent* evento);
// The Qt key of a virtual-key code (pad codes give the plain key; add Qt::KeypadModifier).
// 0 when unknown.
int TeclaQt(int codigo);
int EstadoShift(Qt::KeyboardModifiers modificadores);

// The character code a key press delivers: Backspace 8, Enter 13, Esc 27, Tab 9, else the
// first character typed; 0 when the key types nothing.
int KeyAscii(const QKeyEvent* evento);
