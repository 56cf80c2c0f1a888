#pragma once
// The distribution dialog FrmConfirmaCCosto behind the interface the cost-centre object drives:
// one instance per journal line, the form made on first use.
#include "costcentres/DialogoCCosto.h"

#include <memory>

class FrmConfirmaCCosto;

class DialogoConfirmaCCosto final : public DialogoCCosto {
public:
    DialogoConfirmaCCosto();
    ~DialogoConfirmaCCosto() override;

    bool CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                       const QString& CCostoActual) override;
    bool gHayCCostos() const override;
    void LblTitulo(const QString& Caption) override;
    bool Pideconfirmacion() override;
    void MostrarModal() override;
    bool gCancelar() const override;
    void gCancelar(bool Valor) override;
    QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                         const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                         const QString& Secuencia) override;

    // The form in use; nullptr before the first use and after its close box unloaded it.
    FrmConfirmaCCosto* Forma() const { return forma_.get(); }

private:
    // The form, made anew when there is none: after the close box the next use meets a fresh
    // one, with nothing loaded and nothing cancelled.
    FrmConfirmaCCosto& Instancia();
    std::unique_ptr<FrmConfirmaCCosto> forma_;
};

// Makes FrmConfirmaCCosto the cost-centre object's dialog.
void RegistrarFrmConfirmaCCosto();
