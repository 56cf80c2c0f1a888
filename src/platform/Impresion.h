#pragma once
// The printers, through the printing module loaded on first use (platform/Modulos.h): Qt
// PrintSupport stays out of the program's start-up.
#include <QString>
#include <functional>

class QPaintDevice;
class QPagedPaintDevice;

namespace Impresion {

// The default printer's name; "" when there is none or the module is missing.
QString Predeterminada();

// Prints one document on the printer named: `pintar` draws it on the printer. False when it
// could not (the module is missing, or `pintar` failed).
bool Imprimir(const QString& impresora, const QString& documento,
              const std::function<bool(QPaintDevice&, QPagedPaintDevice&)>& pintar);

}  // namespace Impresion
