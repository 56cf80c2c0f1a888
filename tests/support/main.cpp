// Test main shared by every test program: an offscreen Qt application and a pinned locale.
#include "platform/Fuentes.h"
#include "platform/Regional.h"
#include "platform/Salida.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    RegistrarFuentesSustitutas();  // forms are measured with the fonts the program uses
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    Regional::Fijar(Regional{});
    // "End the program" inside a test throws FinDelPrograma for the test to catch.
    Salida::InstalarManejador([](int codigo) { throw FinDelPrograma(codigo); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
