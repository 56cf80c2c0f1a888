/*
 * Converts the platform's colour integers to QColor and back. A system reference is looked up in
 * the application's active palette at the moment of the call, so the same number follows palette
 * changes; any other value is split into its three bytes.
 */
#include "platform/ColorVb.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// Any index not listed, 0x0F among them, falls back to the button colour. The desktop and the
// button shadow share the Dark role.
QPalette::ColorRole RolSistema(int indice) {
    switch (indice) {
    case 0x00: return QPalette::Mid;             // scroll bars
    case 0x01: return QPalette::Dark;            // desktop
    case 0x05: return QPalette::Base;            // window background
    case 0x08: return QPalette::Text;            // window text
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x10: return QPalette::Dark;            // button shadow
    case 0x11: return QPalette::PlaceholderText; // grey text
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;           // 3-D highlight
    case 0x18: return QPalette::ToolTipBase;
    case 0x17: return QPalette::ToolTipText;
    case 0x0F:                                   // button face
    default: return QPalette::Button;
    }
}
}  // namespace

QColor ColorDesdeVb(int vb) {
    // vb & 0xFF keeps only the index: vbHighlight gives 0x0D, the Highlight role.
    if (EsColorSistema(vb)) return QGuiApplication::palette().color(QPalette::Active, RolSistema(vb & 0xFF));
    // Red is the low byte, so 0x0000FF is QColor(255, 0, 0); the top byte is not read.
    return QColor(vb & 0xFF, (vb >> 8) & 0xFF, (vb >> 16) & 0xFF);
}

int ColorAVb(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
