#pragma once
// Read-only lookups of the chart of accounts, the cheques in portfolio and the chequebooks:
// what payment means an account is (MedioDePago), its real code when it was typed by its
// optional code, the cheque with a bank and number, the bank behind a chequebook account and
// the account behind a bank. None has an error dialog of its own: a failure raises to the
// caller (after the data layer has answered what it answers itself).
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QString>

class DB_Dll;

// The account whose Codigo (flag false) or CodigoOpcional (flag true) equals the code as typed,
// then the other column. The code is compared as typed, blanks included. On a find the code
// becomes the account's real code, except when the flag was true and the real code matched;
// a find by the optional code with the flag false sets the flag. The read-only flag picks a
// forward-only read-only cursor, else a dynamic optimistic one. A recordset given is left on
// the found row of the last query.
bool ExisteCuenta(QString& codigo, ado::Recordset* rs, bool soloLectura, bool& opcional);

// The payment-means class tests. A non-empty account code is looked up by Codigo; otherwise
// the typed code is (by CodigoOpcional; cash and retentions by optional code, then by code).
// Both sides are compared trimmed; the class is trimmed and compared without regard to case.
// The description is given back whenever the account is found, whatever its class.
bool EsCuentaEfectivoORetencion(const QString& codigo, QString& descripcion, const QString& cuenta);  // EF RI RG RB RO
bool EsCuentaCheques(const QString& codigo, QString& descripcion, const QString& cuenta);             // CH
bool EsCuentaTarjeta(const QString& codigo, QString& descripcion, const QString& cuenta);             // TJ
// DC: the typed code, when not empty, wins over the account code; the account code is given
// back as the found account's code. The third argument is not read.
bool EsCuentaMedioDC(const QString& codigo, QString& cuenta, const QString& sinUso, QString& descripcion);

// The cheques in portfolio of the bank (4-character code) and number. With an amount above 0
// the recordset is left on the first cheque of that amount, else on the first cheque.
bool BuscaChequeEnCartera(const QString& banco, const QString& numero, ado::Recordset& rs, Currency importe);

// Whether the portfolio still holds a cheque of the bank, number and amount, read on `db`
// itself, for the transaction that takes it out. A server keeps the rows read locked to the end
// of that transaction (UPDLOCK, HOLDLOCK): another station's read waits for its COMMIT and then
// finds the cheque gone. A failure raises.
bool ChequeSigueEnCartera(DB_Dll& db, const QString& banco, const QString& numero, Currency importe);

// The bank (IdBanco) of the chequebook whose current or deferred account is the code; the code
// itself when no chequebook names it or it is shorter than a bank number.
QString BancoDeCuenta(const QString& cuenta, const Variant& sinUso1 = Variant(), const Variant& sinUso2 = Variant());

// With `esCuenta`, or a text longer than the banks' heading: the text when a chequebook names it
// as its current or deferred account, else "". Otherwise the text is a bank code: the current
// (or deferred) account of its chequebook, or, without one, the heading followed by the bank
// number at the width of the chart level below the heading.
QString CuentaDeBanco(const QString& texto, bool diferido, bool esCuenta);
