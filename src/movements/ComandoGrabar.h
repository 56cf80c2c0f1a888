#pragma once
// The save command of the main form, apart from the form: validation, the posting with its
// renumbering when another workstation took the voucher number meanwhile, and the messages.
#include "platform/ado/Ado.h"

#include <QString>
#include <functional>

// The form's state that a save reads and writes.
struct EstadoComandoGrabar {
    bool& HayError;       // the last posting failed
    bool& CpteDuplicado;  // ...on a duplicate voucher key
    bool& Grabando;       // a save is running
    QString& NroAsignado; // the number a renumbering wrote into the header, until it is shown
                          // or the movement is reset (Inicializa clears it)
};

// What a save runs on the form. Any of them may raise.
struct PasosComandoGrabar {
    std::function<bool()> DatosValidos;             // false: a field was refused and its message shown
    std::function<void()> ActualizarDatos;          // sets HayError and CpteDuplicado
    std::function<void()> Inicializa;               // reset for a new movement; clears NroAsignado
    std::function<void()> AsignarNumeroComprobante; // the next free number into the header
    std::function<QString()> NumeroCabecera;        // SUCURSAL, " ", NUMERO and LETRA of the header
};

// How many postings one save tries before it gives up on the numbering.
inline constexpr int kMaximoPosteosGrabar = 3;

inline const char* const kMensajeCpteDuplicado =
    "Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!";
inline const char* const kMensajeNumeroAsignado = "El numero asignado es: ";

// Runs one save. A failed step goes to `dialogoError`, whose answer follows the error model
// (4 repeats the step, 5 goes on, anything else ends the save). Grabando is false again on
// every way out. An error while validating ends the save whatever the answer: a movement whose
// check stopped half-way is not posted. A posting interrupted by an error that was passed over
// counts as failed, so the movement stays on screen; so does one that gave up on the numbering:
// HayError is left set whenever the movement stays on screen after a posting.
void EjecutarGrabar(const EstadoComandoGrabar& estado, const PasosComandoGrabar& pasos,
            const std::function<int(const ado::Error&)>& dialogoError);
