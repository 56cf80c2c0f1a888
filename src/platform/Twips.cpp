/*
 * Gives twips per pixel from the primary screen's logical horizontal DPI: 1440 / 96 = 15.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

double TwipsPorPixelPantalla() {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    if (!pantalla) return 0;
    const double dpi = pantalla->logicalDotsPerInchX();
    return dpi > 0 ? 1440.0 / dpi : 0;
}
