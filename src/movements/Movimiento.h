#pragma once
// A cash or bank movement as plain values, apart from the form that shows it: its kind, its
// header fields and its lines. Posting, field rules and line rules work on this; the form only
// reads its controls into it (FrmFdx::LeerMovimiento).
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// The six kinds of movement, by the form's mode number. The numbers are the form's and do not
// follow the order of the tree.
enum class ModoMovimiento : int {
    CreditoCaja = 0,
    DebitoCaja = 1,
    DepositoCheques = 2,
    CreditoBanco = 3,
    DebitoBanco = 4,
    EmisionCheques = 5,
};

// Kinds whose lines move a bank account (the grid shows the bank account instead of the means).
bool EsModoBanco(ModoMovimiento modo);

// The columns of the detail grid. Each cell holds text.
namespace ColGrilla {
enum Columna : int {
    Cuenta = 0,          // payment-means account (its optional code)
    DescCuenta = 1,      // its description
    Banco = 2,           // bank, or bank account in the bank kinds
    DescBanco = 3,       // its description
    Serie = 4,           // cheque series
    Numero = 5,          // cheque or bank voucher number
    Fecha = 6,           // due date, dd/mm/yyyy
    Importe = 7,         // the line's amount; the only column summed
    Horas = 8,           // a cheque's clearing time, in hours
    Imputacion = 9,      // the counter account
    DescImputacion = 10, // its description
    CuentaOrigen = 11,   // account a cheque in portfolio came from
    Moneda = 12,         // currency number; above 1 is a foreign currency
    Cotiza = 13,         // exchange rate
    ScriptCC1 = 14,      // cost-centre statements for the line's first account
    ScriptCC2 = 15,      // cost-centre statements for the line's second account
    Concepto = 16,       // the line's own concept
};
constexpr int kCantidad = 17;
constexpr int kUltimaVisible = DescImputacion;  // columns after it are always hidden
}  // namespace ColGrilla

// The grid columns a kind hides (width 0, header blanked), of those up to kUltimaVisible.
QList<ColGrilla::Columna> ColumnasOcultas(ModoMovimiento modo);

// One line of the grid, as its cells' texts.
struct LineaMovimiento {
    std::array<QString, ColGrilla::kCantidad> Celdas;

    QString& operator[](ColGrilla::Columna c) { return Celdas[std::size_t(c)]; }
    const QString& operator[](ColGrilla::Columna c) const { return Celdas[std::size_t(c)]; }
    // Every cell empty after trimming.
    bool Vacia() const;
};

struct Movimiento {
    ModoMovimiento Modo = ModoMovimiento::CreditoCaja;
    QString DebeHaber;      // side of the lines: "D" or "H"
    QString TCConfigurado;  // the kind's configured voucher type
    // Header fields, as typed.
    QString Fecha;
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
    QString Detalle;
    // The book the number was proposed or checked in; the save numbers with it when no book's
    // range holds the number. -1: not known (the book found last).
    int16_t Talonario = -1;
    // Where it is recorded.
    QString Unegocio;
    QString Caja;
    // The grid's lines, in grid order (the grid's row r is line r - 1), empty ones included.
    QList<LineaMovimiento> Lineas;
};

// The sum of the lines' amounts; a text that is no number counts as 0.
Currency TotalImportes(const QList<LineaMovimiento>& lineas);
