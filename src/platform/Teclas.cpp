/*
 * Translates between Qt key codes and the virtual-key codes of key-down/up handlers, and also
 * gives the shift mask and the key-press character code. Digits, letters and F1-F12 are converted
 * by their offset within each range. Every other key is looked up in kTabla, where the pad flag
 * separates keys typed on the numeric pad. TeclaQt searches the same table in reverse, so the
 * first matching row wins in both directions.
 */
#include "platform/Teclas.h"

#include <QKeyEvent>

namespace {

// One row of kTabla: a Qt key, its virtual-key code, and whether the row applies only to keys
// typed on the numeric pad.
struct ParTecla { int qt; int vk; bool pad; };

// The one table between Qt keys and virtual-key codes (pad: typed on the numeric pad).
// Letters, digits and F1-F12 follow it by range.
constexpr ParTecla kTabla[] = {
    {Qt::Key_Backspace, vbKeyBack, false}, {Qt::Key_Tab, vbKeyTab, false}, {Qt::Key_Backtab, vbKeyTab, false},
    {Qt::Key_Return, vbKeyReturn, false}, {Qt::Key_Enter, vbKeyReturn, false}, {Qt::Key_Shift, vbKeyShift, false},
    {Qt::Key_Control, vbKeyControl, false}, {Qt::Key_Alt, vbKeyMenu, false}, {Qt::Key_Pause, vbKeyPause, false},
    {Qt::Key_CapsLock, vbKeyCapital, false}, {Qt::Key_Escape, vbKeyEscape, false}, {Qt::Key_Space, vbKeySpace, false},
    {Qt::Key_PageUp, vbKeyPageUp, false}, {Qt::Key_PageDown, vbKeyPageDown, false}, {Qt::Key_End, vbKeyEnd, false},
    {Qt::Key_Home, vbKeyHome, false}, {Qt::Key_Left, vbKeyLeft, false}, {Qt::Key_Up, vbKeyUp, false},
    {Qt::Key_Right, vbKeyRight, false}, {Qt::Key_Down, vbKeyDown, false}, {Qt::Key_Insert, vbKeyInsert, false},
    {Qt::Key_Delete, vbKeyDelete, false}, {Qt::Key_Semicolon, 186, false}, {Qt::Key_Plus, 187, false},
    {Qt::Key_Equal, 187, false}, {Qt::Key_Comma, 188, false}, {Qt::Key_Minus, 189, false},
    {Qt::Key_Period, 190, false}, {Qt::Key_Slash, 191, false}, {Qt::Key_Asterisk, vbKeyMultiply, false},
    {Qt::Key_Asterisk, vbKeyMultiply, true}, {Qt::Key_Plus, vbKeyAdd, true}, {Qt::Key_Minus, vbKeySubtract, true},
    {Qt::Key_Period, vbKeyDecimal, true}, {Qt::Key_Comma, vbKeyDecimal, true}, {Qt::Key_Slash, vbKeyDivide, true},
    {Qt::Key_Enter, vbKeyReturn, true},
};

}  // namespace

int CodigoTecla(int teclaQt, Qt::KeyboardModifiers modificadores) {
    const bool pad = modificadores.testFlag(Qt::KeypadModifier);
    // Pad digits take the pad range. Qt::Key_5 with KeypadModifier gives vbKeyNumpad0 + 5 = 101;
    // without it, vbKey0 + 5 = 53.
    if (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9)
        return (pad ? vbKeyNumpad0 : vbKey0) + (teclaQt - Qt::Key_0);
    if (teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z) return vbKeyA + (teclaQt - Qt::Key_A);
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12) return vbKeyF1 + (teclaQt - Qt::Key_F1);
    // Pad rows are tried first. A pad key with no pad row, such as Home on the pad, falls through
    // to its plain row.
    if (pad)
        for (const ParTecla& p : kTabla)
            if (p.pad && p.qt == teclaQt) return p.vk;
    for (const ParTecla& p : kTabla)
        if (!p.pad && p.qt == teclaQt) return p.vk;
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
    // The first match wins: vbKeyTab gives Key_Tab rather than Key_Backtab, and 187 gives Key_Plus
    // rather than Key_Equal.
    for (const ParTecla& p : kTabla)
        if (p.vk == codigo) return p.qt;
    return 0;
}

int EstadoShift(Qt::KeyboardModifiers m) {
    return (m.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) | (m.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0)
         | (m.testFlag(Qt::AltModifier) ? vbAltMask : 0);
}

int KeyAscii(const QKeyEvent* evento) {
    if (!evento) return 0;
    // Control keys get fixed codes before the event text is consulted; Return and Enter both give
    // 13.
    switch (evento->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString t = evento->text();
    // Only the first UTF-16 unit is returned, so a character outside the BMP gives its high
    // surrogate; an empty text gives 0.
    return t.isEmpty() ? 0 : int(t.at(0).unicode());
}
