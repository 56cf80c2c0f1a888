// The server engine's module: the ODBC driver manager's functions, handed to the engine
// (platform/ado/odbc/Odbc.h) when the first server connection is made. Built with hidden symbols.
#define FONDERO_ODBC_SIN_SUSTITUTOS  // the driver manager's own functions here
#include "platform/ado/odbc/Odbc.h"

extern "C" __attribute__((visibility("default"))) const ado::odbc::Tabla* fondero_odbc() {
#define FONDERO_ODBC_FUNCION(f) &::f,
    static const ado::odbc::Tabla tabla{FONDERO_FUNCIONES_ODBC(FONDERO_ODBC_FUNCION)};
#undef FONDERO_ODBC_FUNCION
    return &tabla;
}
