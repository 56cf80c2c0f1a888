#include "movements/ComandoGrabar.h"

#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"

#include <QCoreApplication>

void EjecutarGrabar(const EstadoComandoGrabar& estado, const PasosComandoGrabar& pasos,
            const std::function<int(const ado::Error&)>& dialogoError) {
    struct FinGrabando {
        bool& grabando;
        ~FinGrabando() { grabando = false; }
    } fin{estado.Grabando};
    auto paso = [&](const std::function<void()>& p) { return PasoConErrores(p, dialogoError); };

    estado.Grabando = true;
    bool valido = false;
    try {
        valido = pasos.DatosValidos();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        dialogoError(ErrorDe(std::current_exception()));
        return;
    }
    if (!valido) return;

    int intentos = 0;
    for (;;) {
        ++intentos;
        if (intentos > kMaximoPosteosGrabar) {
            // The number the last renumbering wrote stays in the header and in NroAsignado; the
            // movement stays on screen as after any failed posting.
            estado.HayError = true;
            paso([] { MsgBox(QString::fromLatin1(kMensajeCpteDuplicado), vbOKOnly, QCoreApplication::applicationName()); });
            return;
        }
        bool interrumpido = false;
        if (!PasoConErrores(
                [&] {
                    interrumpido = false;
                    pasos.ActualizarDatos();
                },
                [&](const ado::Error& e) {
                    interrumpido = true;
                    return dialogoError(e);
                }))
            return;
        if (interrumpido) estado.HayError = true;

        if (!estado.HayError) {
            // A renumbered movement is told the number it was stored under, read before the
            // reset for the next movement clears the header and NroAsignado.
            QString guardado = estado.NroAsignado;
            if (!guardado.isEmpty() && !paso([&] { guardado = pasos.NumeroCabecera(); })) return;
            if (!paso(pasos.Inicializa)) return;
            estado.NroAsignado = guardado;
            break;
        }
        if (!estado.CpteDuplicado) break;  // the posting told the user why

        // Another workstation took the number meanwhile: the next free one, and again.
        if (!paso(pasos.AsignarNumeroComprobante)) return;
        estado.HayError = false;
        estado.CpteDuplicado = false;
        if (!paso([&] { estado.NroAsignado = pasos.NumeroCabecera(); })) return;
    }

    if (!estado.NroAsignado.isEmpty()) {
        if (!paso([&] {
                MsgBox(QString::fromLatin1(kMensajeNumeroAsignado) + estado.NroAsignado, vbInformation | vbOKOnly,
                       QStringLiteral("Aviso al Operador"));
            }))
            return;
        estado.NroAsignado.clear();
    }
}
