#include "platform/ColorVb.h"

QColor ColorDesdeVb(int color) {
    return QColor(color & 255, (color >> 8) & 255, (color >> 16) & 255);
}

int ColorAVb(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}
