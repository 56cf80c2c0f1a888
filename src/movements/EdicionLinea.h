#pragma once
// Where the detail grid's editor opens and where the current cell goes after a validated key,
// by movement kind and by the payment means of the line's account. A direct account (cash,
// retention, card or debit/credit) carries no bank, series, number, due date or clearing; any
// other account, an empty or unknown one included, is a cheque account.
#include "movements/Movimiento.h"

#include <QString>
#include <functional>

namespace EdicionLinea {

// Whether the line's account is a direct one; asked only when a rule needs the answer.
using EsDirecta = std::function<bool()>;

struct Apertura {
    int columna;  // where the current cell stands before the editor opens (moved or not)
    bool abre;    // the editor opens on that column
};

// A key typed on `columna` of a line whose currency column holds `moneda`.
Apertura AlTeclear(ModoMovimiento modo, int columna, const QString& moneda, const EsDirecta& directa);

// The column after a validated Enter on `columna` (any column but the counter account, which
// starts the next line).
int Siguiente(ModoMovimiento modo, int columna, const EsDirecta& directa);

// The first column of a line: the bank kinds without a payment means begin at the bank.
int PrimeraColumna(ModoMovimiento modo);

}  // namespace EdicionLinea
