#pragma once
// The platform's twips, the one place where they become pixels and back.
// Forms and controls are laid out at 15 twips to a pixel (96 dpi); the command toolbar follows
// the screen's own factor, as its control did, and rounds as the platform's integer conversion
// (half to even).
#include <cmath>

constexpr int kTwipsPorPixel = 15;
inline int PixelesDeTwips(double twips) { return int(std::lround(twips / kTwipsPorPixel)); }
constexpr int TwipsDePixeles(int pixeles) { return pixeles * kTwipsPorPixel; }

// Twips per pixel of the primary screen; 0 when there is no screen.
double TwipsPorPixelPantalla();
// Twips to pixels at `twipsPorPixel`; 0 when the factor is not positive.
inline int PixelesDeTwips(double twips, double twipsPorPixel) {
    if (twipsPorPixel <= 0) return 0;
    return int(std::nearbyint(twips / twipsPorPixel));
}
