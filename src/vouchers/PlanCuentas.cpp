/*
 * Loads the chart-of-accounts widths from the DATOS configuration into the shared globals.
 * LeeDigitosPlanCuentas fills the six widths and their total, with the sum checked against 16-bit
 * overflow. LeePosicionesPlanCuentas fills the running end positions. The two loads read their own
 * keys and are independent of each other; each must run before the globals it fills are read.
 */
#include "vouchers/PlanCuentas.h"

#include "startup/Configuracion.h"
#include "platform/Conversiones.h"

#include <QString>

int16_t gDigitosCapitulo = 0;
int16_t gDigitosSubCapitulo = 0;
int16_t gDigitosRubro = 0;
int16_t gDigitosSubRubro = 0;
int16_t gDigitosCuenta = 0;
int16_t gDigitosSubCuenta = 0;
int16_t gDigitosTotal = 0;

int16_t gLargoCapitulo = 0;
int16_t gLargoSubCapitulo = 0;
int16_t gLargoRubro = 0;
int16_t gLargoSubRubro = 0;
int16_t gLargoCuenta = 0;
int16_t gLargoSubCuenta = 0;
int16_t gLargoTotal = 0;

namespace {

double Valor(const char* clave) { return Conv::Val(Cfg(QString::fromLatin1(clave), QStringLiteral("DATOS"))); }

int16_t Entero(double v) { return Conv::CInt(Variant(v)); }

// 16-bit addition that overflows as the platform's Integer does.
int16_t Suma(int16_t a, int16_t b) {
    const int32_t s = int32_t(a) + int32_t(b);
    // Example: six widths of 10000 reach 30000 after four terms, and the fifth raises the
    // overflow; gDigitosTotal keeps its earlier value.
    if (s < INT16_MIN || s > INT16_MAX) throw ErrVb::Desbordamiento();
    return int16_t(s);
}

}  // namespace

void LeeDigitosPlanCuentas() {
    gDigitosCapitulo = Entero(Valor("Digitos_Capitulo"));
    gDigitosSubCapitulo = Entero(Valor("Digitos_SubCapitulo"));
    gDigitosRubro = Entero(Valor("Digitos_Rubro"));
    gDigitosSubRubro = Entero(Valor("Digitos_SubRubro"));
    gDigitosCuenta = Entero(Valor("Digitos_Cuenta"));
    gDigitosSubCuenta = Entero(Valor("Digitos_SubCuenta"));
    int16_t total = gDigitosCapitulo;
    for (int16_t d : {gDigitosSubCapitulo, gDigitosRubro, gDigitosSubRubro, gDigitosCuenta, gDigitosSubCuenta})
        total = Suma(total, d);
    gDigitosTotal = total;
}

void LeePosicionesPlanCuentas() {
    // A width of 2.5 after a position of 3 gives 6: the sum is rounded, not the width.
    gLargoCapitulo = Entero(Valor("DIGITOS_CAPITULO"));
    gLargoSubCapitulo = Entero(Valor("DIGITOS_SUBCAPITULO") + gLargoCapitulo);
    // Example: widths 1, 1, 2, 2, 3, 3 give positions 1, 2, 4, 6, 9, 12, and gLargoTotal 12.
    gLargoRubro = Entero(Valor("DIGITOS_RUBRO") + gLargoSubCapitulo);
    gLargoSubRubro = Entero(Valor("DIGITOS_SUBRUBRO") + gLargoRubro);
    gLargoCuenta = Entero(Valor("DIGITOS_CUENTA") + gLargoSubRubro);
    gLargoSubCuenta = Entero(Valor("DIGITOS_SUBCUENTA") + gLargoCuenta);
    gLargoTotal = gLargoSubCuenta;
}
