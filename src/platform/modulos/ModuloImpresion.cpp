// The printing module: the printers through Qt PrintSupport, loaded on the first use
// (platform/Impresion.cpp). Built with hidden symbols: only the entry is seen.
#include "platform/modulos/Tablas.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

QString Predeterminada() { return QPrinterInfo::defaultPrinterName(); }

bool Imprimir(const QString& impresora, const QString& documento, bool (*pintar)(void*, QPaintDevice&, QPagedPaintDevice&),
              void* datos) {
    QPrinter salida(QPrinterInfo::printerInfo(impresora));
    salida.setDocName(documento);
    return pintar(datos, salida, salida);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TablaImpresion* fondero_impresion() {
    static const TablaImpresion tabla{&Predeterminada, &Imprimir};
    return &tabla;
}
