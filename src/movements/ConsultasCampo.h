#pragma once
// The lookups of the movement screen's fields, apart from the form: which list suits a box
// (by its Tag, the movement's side and kind), the statements the lists run and the key by which
// a cheque in portfolio comes back.
#include "movements/Movimiento.h"

#include <QString>
#include <QStringList>

enum class ConsultaCampo {
    Ninguna,           // the Tag has no lookup of its own
    CuentasMedioPago,  // cash and cheque accounts of the account column
    ChequesEnCartera,  // cheques held in portfolio
    PreguntarCheques,  // ask whether to list the cheques, else the payment-means accounts
    Fecha,             // the calendar
    Bancos,
    CuentasBancarias,
    CuentasDeposito,   // the bank accounts a deposit may go to
    Contracuentas,     // the chart's accounts that take part in cash and bank movements
};

// The lookup of a box by its Tag (compared without regard to case), the lines' side and the kind.
ConsultaCampo ElegirConsulta(const QString& tag, const QString& debeHaber, ModoMovimiento modo);

// The table the code search opens on while the user types in a box: the one the Tag names, but
// for the bank column of a bank kind, which takes a bank account, not a bank: the accounts its
// lookup lists (bank current accounts; chequebook accounts for an own cheque). Those searches
// offer no quick add.
inline const QString kBusquedaCuentasBancarias = QStringLiteral("MA_CUENTAS_BANCARIAS");
inline const QString kBusquedaCuentasChequeras = QStringLiteral("MA_CUENTAS_CHEQUERAS");
QString TablaDeBusqueda(const QString& tag, ModoMovimiento modo);

// A list lookup as the engine is given it: a SELECT or a table name with an extra condition,
// and the column whose value is returned.
struct ListaConsulta {
    QString Sql;
    QString Where;
    QString CampoDevuelto;
};
// The list of a lookup other than the cheques, the question and the calendar.
ListaConsulta ListaDeConsulta(ConsultaCampo consulta, ModoMovimiento modo);

// The "chequesxunegocio" setting: the cheque list keeps to the user's business unit.
bool ChequesPorUnidad(const QString& valorAjuste);
// The cheques in portfolio, by due date: those of every unit, or those whose entry line belongs
// to the business unit (its stored four-character form).
QString SentenciaCheques(bool porUnidad, const QString& unegocio);
// The column a ticked or chosen cheque returns, and the further columns of a single choice.
inline const QString kCampoClaveCheque = QStringLiteral("clave");
QStringList CamposCheque();

// The parts of a cheque's key: its account, "/", bank voucher number, "/", bank code (four
// characters), "/" and the amount as the server writes it (padded with blanks).
struct ClaveCheque {
    QString Cuenta;
    QString Numero;
    QString Banco;
    QString Importe;  // the amount's text, "." as the decimal point
};
// Splits a key into `c`. A key whose account or number is missing (its "/" comes first) keeps
// what `c` held from the key before.
void PartirClaveCheque(const QString& clave, ClaveCheque& c);
// The amount of a key's text, "" or no number reading 0.
Currency ImporteClave(const ClaveCheque& c);

// A cheque number's series and number: the parts around its first "-", or its first character
// and the rest.
struct PartesCheque {
    QString Serie;
    QString Numero;
};
PartesCheque PartirNumeroCheque(const QString& numero);
