#pragma once
// The wait banner: callers open it, change its lines now and then (each call lets pending
// events run, which animates it and notices Cancelar) and close it.
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <optional>

class Lbf_CtrlDisplay;

class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();

    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // A line not given keeps its text; Null shows as empty. Cancelado tells whether Cancelar
    // was pressed before this call.
    void CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1 = std::nullopt,
                       const std::optional<Variant>& L2 = std::nullopt,
                       const std::optional<Variant>& L3 = std::nullopt);
    void CartelCerrar();
    void setSiempre_Visible(bool vNewValue);

    // The banner form, nullptr when none (tests).
    Lbf_CtrlDisplay* Forma() const { return forma_.get(); }

private:
    Lbf_CtrlDisplay& Cartel();
    static QString TextoNoNulo(const Variant& valor);
    std::unique_ptr<Lbf_CtrlDisplay> forma_;
};

// The shared instance, made on first use.
Dll_Display& gCartel();
