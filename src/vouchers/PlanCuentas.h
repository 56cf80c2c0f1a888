#pragma once
// Widths of the six levels of the chart of accounts (chapter, sub-chapter, heading,
// sub-heading, account, sub-account) and the code length up to the end of each level, as the
// configuration gives them. Zero until the first load; every load overwrites them.
#include <cstdint>

extern int16_t gDigitosCapitulo;
extern int16_t gDigitosSubCapitulo;
extern int16_t gDigitosRubro;
extern int16_t gDigitosSubRubro;
extern int16_t gDigitosCuenta;
extern int16_t gDigitosSubCuenta;
extern int16_t gDigitosTotal;

extern int16_t gLargoCapitulo;
extern int16_t gLargoSubCapitulo;
extern int16_t gLargoRubro;
extern int16_t gLargoSubRubro;
extern int16_t gLargoCuenta;
extern int16_t gLargoSubCuenta;
extern int16_t gLargoTotal;

// Each setting counts by its leading number (a missing one is 0), rounded half to even to a
// 16-bit integer. A value, position or sum beyond 16 bits raises the overflow (ErrVb 6) to the
// caller; the variables loaded before it keep their new values.
void LeeDigitosPlanCuentas();
void LeePosicionesPlanCuentas();
