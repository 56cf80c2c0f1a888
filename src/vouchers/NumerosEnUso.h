#pragma once
// Numbers already taken: the next free voucher number after a save met a duplicate key,
// whether a point of sale suits the book of a type, whether a voucher is already posted and
// what to do about a duplicate.
//
// A voucher key is type, point of sale (4 digits), number (8 digits) and letter; other
// modules' tables join the last three into IDCOMPROBANTE (13 characters). The entries
// (MV_ASIENTOS) keep the type trimmed; the books and control rows keep it right-justified to 4.
#include <QString>

// The point of sale, number and letter the books offer for the type (through its numbering
// alias unless SinAlias), then, with Verifica, the number moved past the last one used by the
// type's document family; a proposal that is not posted loses its stale control rows, so that
// saving it can succeed. An empty type changes and reads nothing.
// Errors: the main connection's error dialog "Obtener_Nro_Comprobante".
void Obtener_Nro_Comprobante(const QString& TipoCpte, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& Renumera, bool Verifica, const QString& NoUsado, const QString& UNegocio,
                             bool SinAlias);

// Whether the point of sale suits the type's book ("9900" and external books always do). With a
// letter, Numero becomes that book's counter for it (or, with DesdeAsientos, the next number of
// the entries when the voucher is posted). With a business unit, a book of the point of sale
// must serve it, else the operator is told and the answer is False. Failing statements are
// passed over without a dialog.
bool ProximoNroPorSucursal(const QString& TipoCpte, const QString& Sucursal, const QString& Letra, QString& Numero,
                           bool DesdeAsientos, const QString& UNegocio);

// Whether the voucher stands in the entries; Referencia becomes its entry as "03 - 000125".
// "OC" is never looked for. Errors reach the caller.
bool BuscaComprobanteEnAsientos(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, QString& Referencia, const QString& Cuenta = QString(),
                                bool SinBloqueo = true);

// "0001-00000123A": the leading numbers of point of sale and number with their pictures and
// the letter cut to one character.
QString FormatoNroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra);

// Whether the voucher key is free in the entries of the type's journal. A duplicate is
// renumbered with the operator's consent when the type numbers automatically (each Yes checks
// the next number; Numero ends with eight digits), or refused naming the entry that holds it
// (MesAsiento, NroAsiento). Fecha is the header's date, read day first; empty: any date.
bool ValidaComprobanteDuplicado(const QString& TipoCpte, const QString& Sucursal, QString& Numero,
                                const QString& Letra, QString& Mensaje, QString& MesAsiento, QString& NroAsiento,
                                const QString& Fecha);
