#pragma once
// Libraries of the program's own that it loads on first use, so that what a first window does not
// need (networking with its security libraries, printing, the server engine's driver manager) is
// not mapped at start-up. Each lies beside the running executable under a fixed name: no setting,
// environment variable or input chooses the path. Its entry is an `extern "C"` function returning
// a table of functions; the tables are declared with the modules (platform/modulos/Tablas.h).
#include <QString>

namespace Modulos {

// The entry `funcion` of the module `archivo` ("fondero_red.so"), loaded once and kept for the
// life of the process; nullptr when the module or its entry is missing, with the reason in `error`.
void* Funcion(const char* archivo, const char* funcion, QString* error = nullptr);

// The folder of the running executable, with no trailing separator ("" when it cannot be read).
QString CarpetaEjecutable();

}  // namespace Modulos
