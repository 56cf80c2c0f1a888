#pragma once
// The rules of the detail grid's cells. The field validator's table (ReglasCampo.h) sends every
// cell-editor name it knows here; each rule works on the current row of the movement value.
#include "movements/ReglasCampo.h"

// The cell rules, one per editor name of the grid.
enum class ReglaDeLinea {
    TipoMov,      // payment-means account (column 0)
    Importe,      // amount (column 7)
    Clearing,     // clearing hours (column 8)
    Banco,        // bank or bank account (column 2)
    Serie,        // cheque series (column 4)
    Comprobante,  // cheque or voucher number (column 5)
    Vencimiento,  // due date (column 6)
    Cuenta,       // imputation account (column 9)
};

// Runs one cell rule. Until the cell rules are written every cell is accepted.
FinRegla ReglaLinea(ReglaDeLinea cual, EstadoCampo& c, const Sentencia& sentencia);
