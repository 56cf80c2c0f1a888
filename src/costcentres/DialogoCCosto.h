#pragma once
// What the cost-centre script object asks of the distribution dialog. The object drives one
// instance per journal line: it loads the line, titles it, shows it only when the split must be
// confirmed, reads the cancel flag, takes the statements, and releases the instance.
//
// The dialog is a form, so it lives in a library above this one; that library (or the program's
// wiring) registers a factory here. Tests register a scripted stand-in.
#include "platform/Currency.h"

#include <QString>
#include <functional>
#include <memory>

class DialogoCCosto {
public:
    virtual ~DialogoCCosto() = default;  // releasing the instance unloads the dialog

    // Loads the line's split into the dialog (the first use of an instance loads the form).
    virtual bool CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                               const QString& CCostoActual) = 0;
    // True when the load put at least one cost centre into the grid.
    virtual bool gHayCCostos() const = 0;
    // Caption of the title label.
    virtual void LblTitulo(const QString& Caption) = 0;
    // True when the user must see the split before it is taken.
    virtual bool Pideconfirmacion() = 0;
    // Shows the dialog modally (through the dialog service) and returns once it is hidden.
    // A dialog closed through its window's close box counts as neither accepted nor
    // cancelled: afterwards gCancelar() reads False and SCriptCCosto gives "".
    virtual void MostrarModal() = 0;
    virtual bool gCancelar() const = 0;
    virtual void gCancelar(bool Valor) = 0;
    // The line's MV_ASIENTOSCCOSTO statements, each closed by CR LF; "" when no row qualifies.
    virtual QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                                 const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                                 const QString& Secuencia) = 0;
};

using FabricaDialogoCCosto = std::function<std::unique_ptr<DialogoCCosto>()>;

// Registers the dialog's factory (nullptr unregisters it).
void RegistrarDialogoCCosto(FabricaDialogoCCosto fabrica);
// A new instance from the registered factory; raises an error when none is registered.
std::unique_ptr<DialogoCCosto> NuevoDialogoCCosto();
