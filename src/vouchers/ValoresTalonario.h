#pragma once
// How the voucher routines read and write the values of books and voucher keys.
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QString>

namespace talonario {

// Reads a query forward-only and read-only on the main connection. A query the opener could
// not open leaves the recordset closed, and the caller's first read then raises.
void Abrir(const QString& sql, ado::Recordset& rs);

// Closes the recordset however the routine is left.
struct CierreAlSalir {
    ado::Recordset& rs;
    ~CierreAlSalir();
};

// A value read null-safe, as a number: numbers as they are, a text by its leading number
// ("." as decimal point), Null or empty 0. Voucher numbers have eight digits or more, so they
// are never read through a 16-bit integer.
double NumeroDe(const Variant& valor);
double NumeroDe(const ado::Field& campo);

// A logical column read as the book routines read it: "" and Null false, otherwise the
// tolerant reading with a true default.
bool Logico(const ado::Field& campo);

// Pictures: a point of sale with four digits, a voucher number with eight (a ninth digit stays).
QString Cuatro(double n);
QString Ocho(double n);
// A number as plain digits, without leading zeros.
QString Digitos(double n);

// A text as an SQL text literal (quotes doubled).
QString Literal(const QString& texto);
// The voucher type as the book and control tables hold it: trimmed, right-justified to 4.
QString Codigo4(const QString& tipo);

}  // namespace talonario
