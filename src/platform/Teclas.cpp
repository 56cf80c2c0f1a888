#include "platform/Teclas.h"

#include <QKeyEvent>

namespace {

struct ParTecla { int qt; int vk; };

// The one table between Qt keys and virtual-key codes. Letters and digits follow it by range.
constexpr ParTecla kTabla[] = {
    {Qt::Key_Backspace, vbKeyBack}, {Qt::Key_Tab, vbKeyTab}, {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Return, vbKeyReturn}, {Qt::Key_Enter, vbKeyReturn}, {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl}, {Qt::Key_Alt, vbKeyMenu}, {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital}, {Qt::Key_Escape, vbKeyEscape}, {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp}, {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome}, {Qt::Key_Left, vbKeyLeft}, {Qt::Key_Up, vbKeyUp}, {Qt::Key_Right, vbKeyRight},
    {Qt::Key_Down, vbKeyDown}, {Qt::Key_Insert, vbKeyInsert}, {Qt::Key_Delete, vbKeyDelete},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Plus, 187}, {Qt::Key_Equal, 187}, {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189}, {Qt::Key_Period, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Asterisk, vbKeyMultiply},
};

// Keys of the numeric pad other than the digits.
constexpr ParTecla kPad[] = {
    {Qt::Key_Asterisk, vbKeyMultiply}, {Qt::Key_Plus, vbKeyAdd}, {Qt::Key_Minus, vbKeySubtract},
    {Qt::Key_Period, vbKeyDecimal}, {Qt::Key_Comma, vbKeyDecimal}, {Qt::Key_Slash, vbKeyDivide},
    {Qt::Key_Enter, vbKeyReturn},
};

}  // namespace

int CodigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores) {
    const bool pad = modificadores.testFlag(Qt::KeypadModifier);
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return (pad ? vbKeyNumpad0 : vbKey0) + (teclaQt - Qt::Key_0);
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z) return vbKeyA + (teclaQt - Qt::Key_A);
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12) return vbKeyF1 + (teclaQt - Qt::Key_F1);
    if (pad)
        for (const ParTecla& p : kPad)
            if (p.qt == teclaQt) return p.vk;
    for (const ParTecla& p : kTabla)
        if (p.qt == teclaQt) return p.vk;
    return 0;
}

int CodigoTecla(const QKeyEvent* evento) {
    return evento ? CodigoTecla(evento->key(), evento->modifiers()) : 0;
}

int TeclaQt(int codigo) {
    if (codigo >= vbKey0 && codigo <= vbKey9) return Qt::Key_0 + (codigo - vbKey0);
    if (codigo >= vbKeyNumpad0 && codigo <= vbKeyNumpad9) return Qt::Key_0 + (codigo - vbKeyNumpad0);
    if (codigo >= vbKeyA && codigo <= vbKeyZ) return Qt::Key_A + (codigo - vbKeyA);
    if (codigo >= vbKeyF1 && codigo <= vbKeyF12) return Qt::Key_F1 + (codigo - vbKeyF1);
    for (const ParTecla& p : kPad)
        if (p.vk == codigo && codigo != vbKeyReturn) return p.qt;
    for (const ParTecla& p : kTabla)
        if (p.vk == codigo) return p.qt;
    return 0;
}

bool EsTeclaDelTeclado(int codigo) { return codigo >= vbKeyNumpad0 && codigo <= vbKeyDivide; }

int EstadoShift(Qt::KeyboardModifiers m) {
    return (m.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) | (m.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0)
         | (m.testFlag(Qt::AltModifier) ? vbAltMask : 0);
}

int KeyAscii(const QKeyEvent* evento) {
    if (!evento) return 0;
    switch (evento->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString t = evento->text();
    return t.isEmpty() ? 0 : int(t.at(0).unicode());
}
