#pragma once
// The platform's colour values: 32-bit integers with red in the low byte (0x00BBGGRR).
#include <QColor>

constexpr int RGB(int r, int g, int b) { return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16); }

QColor ColorDesdeVb(int color);
int ColorAVb(const QColor& color);
