/*
 * Puts FrmConfirmaCCosto behind the DialogoCCosto interface. Each call that needs the form goes
 * through Instancia, which creates the form when there is none. The two flag getters answer false
 * without creating a form. MostrarModal drops a form that its close box unloaded, so the next call
 * meets a fresh one.
 */
#include "costcentres/forms/DialogoConfirmaCCosto.h"

#include "costcentres/forms/FrmConfirmaCCosto.h"
#include "platform/Dialogos.h"

#include <QLabel>

DialogoConfirmaCCosto::DialogoConfirmaCCosto() = default;
DialogoConfirmaCCosto::~DialogoConfirmaCCosto() = default;

FrmConfirmaCCosto& DialogoConfirmaCCosto::Instancia() {
    if (!forma_) forma_ = std::make_unique<FrmConfirmaCCosto>();
    return *forma_;
}

bool DialogoConfirmaCCosto::CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                                          const QString& CCostoActual) {
    return Instancia().CargarCcostos(Cuenta, Importe, Dist, CCostoActual);
}

// Without a form nothing was loaded, so the answer is false and no form is made.
bool DialogoConfirmaCCosto::gHayCCostos() const { return forma_ && forma_->gHayCCostos; }

void DialogoConfirmaCCosto::LblTitulo(const QString& Caption) { Instancia().LblTitulo->setText(Caption); }

bool DialogoConfirmaCCosto::Pideconfirmacion() { return Instancia().Pideconfirmacion(); }

// The shown form decides whether it unloaded; only then is the pointer cleared.
void DialogoConfirmaCCosto::MostrarModal() {
    ::MostrarModal(Instancia());
    // The close box unloaded the form: the instance is gone with its rows and flags.
    if (forma_ && forma_->Descargada()) forma_.reset();
}

// Without a form nothing was cancelled, so the answer is false.
bool DialogoConfirmaCCosto::gCancelar() const { return forma_ && forma_->gCancelar; }

void DialogoConfirmaCCosto::gCancelar(bool Valor) { Instancia().gCancelar = Valor; }

QString DialogoConfirmaCCosto::SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                                            const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                                            const QString& Secuencia) {
    return Instancia().SCriptCCosto(Periodo, NumeroAsiento, DH, TipoReg, Moneda, Fecha, Secuencia);
}

void RegistrarFrmConfirmaCCosto() {
    // Each call of the factory gives a new adapter with no form yet.
    RegistrarDialogoCCosto([] { return std::make_unique<DialogoConfirmaCCosto>(); });
}
