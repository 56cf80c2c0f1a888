/*
 * Holds the one registered dialog factory in a function-local static and makes each new dialog
 * from it.
 */
#include "costcentres/DialogoCCosto.h"

#include "platform/Conversiones.h"

namespace {
FabricaDialogoCCosto& Fabrica() {
    static FabricaDialogoCCosto f;
    return f;
}
}  // namespace

void RegistrarDialogoCCosto(FabricaDialogoCCosto fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<DialogoCCosto> NuevoDialogoCCosto() {
    std::unique_ptr<DialogoCCosto> d;
    // A registered factory that gives no instance raises the same error as having no factory at
    // all.
    if (Fabrica()) d = Fabrica()();
    // The platform's "object variable not set".
    if (!d) throw ErrVb(91, QStringLiteral("No hay un diálogo de centros de costo registrado"));
    return d;
}
