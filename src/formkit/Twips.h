#pragma once
// The platform's twips: positions and sizes of forms and controls, 15 to a pixel at 96 dpi.
// Every conversion goes through these two.
#include <cmath>

constexpr int TwipsPorPixel = 15;
inline int PixelesDeTwips(double twips) { return int(std::lround(twips / TwipsPorPixel)); }
constexpr int TwipsDePixeles(int pixeles) { return pixeles * TwipsPorPixel; }
