#pragma once
// Colours as the platform numbers them: a 32-bit integer with red in the low byte, green in
// the second and blue in the third (white is 16777215, &HFFFFFF). A value with the high bit
// set (&H800000nn) is a reference to system colour nn and follows the desktop's palette.
// Every conversion between that form and QColor goes through these two functions.
#include <QColor>

// System colour references used by the program.
constexpr int vbScrollBars = int(0x80000000u);
constexpr int vbDesktop = int(0x80000001u);
constexpr int vbWindowBackground = int(0x80000005u);
constexpr int vbWindowText = int(0x80000008u);
constexpr int vbHighlight = int(0x8000000Du);
constexpr int vbHighlightText = int(0x8000000Eu);
constexpr int vbButtonFace = int(0x8000000Fu);
constexpr int vbButtonShadow = int(0x80000010u);
constexpr int vbGrayText = int(0x80000011u);
constexpr int vbButtonText = int(0x80000012u);

constexpr int vbBlack = 0x000000;
constexpr int vbWhite = 0xFFFFFF;
constexpr int vbRed = 0x0000FF;
constexpr int vbGreen = 0x00FF00;
constexpr int vbBlue = 0xFF0000;

// The platform's RGB function.
constexpr int RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

constexpr bool EsColorSistema(int vb) { return (unsigned(vb) & 0x80000000u) != 0; }

// A system colour reference becomes the application palette's colour of that role.
QColor ColorDesdeVb(int vb);
// Alpha is dropped; the result is always a plain RGB value.
int ColorAVb(const QColor& c);
