#pragma once
// How the main form's event routines meet a run-time error, one step at a time.
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Dialogos.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace PasosForma {

// The central error box naming the routine: 4 repeats the step, 5 goes on with the next one,
// any other answer leaves the routine. An invalid call (error 5) is passed over without the box
// when `pasarInvalidas` is set.
inline std::function<int(const ado::Error&)> ErrorCentral(const QString& rutina, bool pasarInvalidas) {
    return [rutina, pasarInvalidas](const ado::Error& e) {
        if (pasarInvalidas && e.Number == 5) return int(vbIgnore);
        return int(gUtil().MostrarError(e, QString(), rutina));
    };
}

// Runs the steps under the central error box; false when the routine was left.
inline bool Pasos(const QString& rutina, bool pasarInvalidas, std::initializer_list<std::function<void()>> pasos) {
    const auto dialogo = ErrorCentral(rutina, pasarInvalidas);
    for (const auto& p : pasos)
        if (!PasoConErrores(p, dialogo)) return false;
    return true;
}

// Each step on its own, its errors passed over.
inline void SinErrores(std::initializer_list<std::function<void()>> pasos) {
    for (const auto& p : pasos) PasoConErrores(p, [](const ado::Error&) { return int(vbIgnore); });
}

}  // namespace PasosForma
