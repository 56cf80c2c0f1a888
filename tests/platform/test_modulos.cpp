#include "platform/Impresion.h"
#include "platform/Modulos.h"

#include <QPagedPaintDevice>
#include <gtest/gtest.h>

namespace {

// The modules lie beside the executable (the tests' own folder too) and load by their fixed names.
TEST(Modulos, SeCarganDeLaCarpetaDelEjecutable) {
    QString error;
    EXPECT_NE(Modulos::Funcion("fondero_red.so", "fondero_red", &error), nullptr) << qPrintable(error);
    EXPECT_NE(Modulos::Funcion("fondero_impresion.so", "fondero_impresion", &error), nullptr) << qPrintable(error);

    // Not there, or without the entry asked: no function, and the reason.
    error.clear();
    EXPECT_EQ(Modulos::Funcion("fondero_no_hay.so", "fondero_no_hay", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("fondero_no_hay.so"))) << qPrintable(error);
    error.clear();
    EXPECT_EQ(Modulos::Funcion("fondero_red.so", "no_hay", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("no_hay"))) << qPrintable(error);
}

// Printing goes through the module to the caller's drawing, and the drawing's answer comes back.
TEST(Modulos, LaImpresionDibujaConElPintorDelPrograma) {
    bool dibujado = false;
    EXPECT_FALSE(Impresion::Imprimir(QString(), QStringLiteral("prueba"), [&](QPaintDevice&, QPagedPaintDevice&) {
        dibujado = true;
        return false;
    }));
    EXPECT_TRUE(dibujado);
}

}  // namespace
