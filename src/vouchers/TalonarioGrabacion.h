#pragma once
// The forms of the book routines that a save uses: the book is a value that goes with the
// movement, never read back from gNroTalonario after another step may have changed it.
#include "vouchers/Talonarios.h"

// ValidaNroComprobante, telling also which book's range holds the number: Hallado receives that
// book, -1 when none does (gNroTalonario then keeps its value).
bool ValidaNroComprobante(const QString& TipoCpte, const QString& Sucursal, const QString& Numero, QString& Letra,
                          QString& Mensaje, const QString& Fecha, int16_t* Hallado);

// ConsultaComprobante for a save: the book is the one whose range holds the number; when none
// does, Talonario, the book the movement was numbered from (-1: the one found last,
// gNroTalonario). A type numbered by its books whose book cannot be read gives no statements:
// the "ATENCION" box says so and the answer is false, so that nothing is saved.
bool ConsultaComprobante(const QString& TipoCpte, const QString& Sistema, const QString& Sucursal,
                         const QString& Numero, QString& Letra, bool ModoScript, QString& Script,
                         bool SiempreRegistra, bool MantieneContador, int16_t Talonario);
