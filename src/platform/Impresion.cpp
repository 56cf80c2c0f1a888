/*
 * Forwards printing to the printing module's function table; without the module Predeterminada
 * answers "" and Imprimir false.
 */
#include "platform/Impresion.h"

#include "platform/Modulos.h"
#include "platform/modulos/Tablas.h"

namespace Impresion {
namespace {

const TablaImpresion* Tabla() {
    // The lambda runs once, even when first calls race; a failed load stays nullptr and is never
    // retried.
    static const TablaImpresion* tabla = [] {
        auto entrada = reinterpret_cast<EntradaImpresion>(Modulos::Funcion("fondero_impresion.so", "fondero_impresion"));
        return entrada ? entrada() : nullptr;
    }();
    return tabla;
}

using Pintor = std::function<bool(QPaintDevice&, QPagedPaintDevice&)>;

bool Pintar(void* datos, QPaintDevice& dispositivo, QPagedPaintDevice& paginas) {
    return (*static_cast<const Pintor*>(datos))(dispositivo, paginas);
}

}  // namespace

QString Predeterminada() {
    const TablaImpresion* t = Tabla();
    return t ? t->Predeterminada() : QString();
}

bool Imprimir(const QString& impresora, const QString& documento, const Pintor& pintar) {
    const TablaImpresion* t = Tabla();
    // The module takes a plain callback and a void pointer, so the std::function travels as that
    // pointer and Pintar casts it back; it lives only for this call.
    return t && t->Imprimir(impresora, documento, &Pintar, const_cast<Pintor*>(&pintar));
}

}  // namespace Impresion
