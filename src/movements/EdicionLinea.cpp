/*
 * Decides, for the detail grid, whether a typed key opens the cell editor and where the current
 * cell stands, and which column follows a validated Enter, from the movement kind and the column.
 * Both public functions take the directness of the line's account as a callback, so the account is
 * looked up only when a rule reaches that question. BancoSinMedio groups the two bank kinds whose
 * lines have no payment-means account, serie, number or due date of their own.
 */
#include "movements/EdicionLinea.h"

#include "platform/Conversiones.h"

#include <initializer_list>

namespace EdicionLinea {
namespace {
using namespace ColGrilla;

bool Es(int columna, std::initializer_list<int> columnas) {
    for (int c : columnas)
        if (c == columna) return true;
    return false;
}

bool BancoSinMedio(ModoMovimiento modo) {
    return modo == ModoMovimiento::CreditoBanco || modo == ModoMovimiento::DebitoBanco;
}
}  // namespace

// The checks run in order: columns the validation fills, then the rules of the kind, then the
// currency. Example: a key on Fecha in DebitoCaja is a cheque-only column but not a portfolio one,
// so the editor opens only for a cheque account; in CreditoCaja, Fecha is both, so it stays closed
// for any account.
Apertura AlTeclear(ModoMovimiento modo, int columna, const QString& moneda, const EsDirecta& directa) {
    // Descriptions, currency and rate are written by the validation, never typed.
    if (Es(columna, {DescCuenta, DescBanco, DescImputacion, Moneda, Cotiza})) return {columna, false};
    if (BancoSinMedio(modo)) {
        if (Es(columna, {Cuenta, Serie, Numero, Fecha})) return {columna, false};
        // In the bank kinds clearing hours are not typed, so a key there lands on the imputation
        // instead.
        if (columna == Horas) columna = Imputacion;
    } else if (modo == ModoMovimiento::EmisionCheques) {
        if (columna == Cuenta) columna = Banco;
    } else {
        const bool soloCheque = Es(columna, {Banco, Serie, Numero, Fecha, Horas});
        // A cheque taken from the portfolio brings its date, amount and clearing.
        const bool deCartera = modo != ModoMovimiento::DebitoCaja && Es(columna, {Fecha, Importe, Horas});
        if (soloCheque || deCartera) {
            const bool esDirecta = directa();
            if (esDirecta && soloCheque) return {columna, false};
            if (!esDirecta && deCartera) return {columna, false};
        }
    }
    // A foreign-currency amount comes from the rate dialog during validation.
    if (columna == Importe && Conv::Val(moneda) > 1) return {Imputacion, false};
    return {columna, true};
}

// A cheque-account line goes Cuenta, Banco, Serie, Numero, Fecha, Importe, Horas, Imputacion; a
// direct account jumps from Cuenta to Importe and from Importe to Imputacion.
int Siguiente(ModoMovimiento modo, int columna, const EsDirecta& directa) {
    switch (columna) {
    case Cuenta: return directa() ? Importe : Banco;
    case Banco: return BancoSinMedio(modo) ? Importe : Serie;
    case Numero: return Fecha;
    case Importe: return BancoSinMedio(modo) || directa() ? Imputacion : Horas;
    case Horas: return Imputacion;
    default: return columna + 1;
    }
}

int PrimeraColumna(ModoMovimiento modo) { return BancoSinMedio(modo) ? Banco : Cuenta; }

}  // namespace EdicionLinea
