#pragma once
// The rules of the detail grid's cells. The field validator's table (ReglasCampo.h) sends every
// cell-editor name it knows here; each rule works on the current row of the movement value.
// While typing, the value is the editor's new text and the row still holds the line as it was;
// while the whole movement is checked before saving (Grabando) the value is the cell's own text,
// and the rules open no dialog and write no cell except where a rule says so.
#include "movements/ReglasCampo.h"

#include <optional>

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

// Runs one cell rule.
FinRegla ReglaLinea(ReglaDeLinea cual, EstadoCampo& c, const Sentencia& sentencia);

// A cheque number the portfolio does not hold, where the line must take a cheque out of it: the
// number's rule refuses with it, and so does the posting, which reads the portfolio again.
inline const QString kMensajeChequeInexistente = QStringLiteral("El Cheque Informado es Inexistente!!");

// ---- Cheques already on the grid ----

// True when a line other than `filaActual` holds the cheque: bank, series and number, each
// trimmed and compared without regard to case. `Cheque` is the series, "-" and the number; a
// cheque without "-" is all number. With an amount, the line's amount cell must also hold that
// text (trimmed): two cheques of one bank and number may differ in it. Enfila receives the first
// row found (grid numbering).
bool CpteMPDuplicado(const Movimiento& mov, long filaActual, const QString& Banco, const QString& Cheque,
                     long& Enfila, const std::optional<QString>& Importe = std::nullopt);

// True when a line other than row Enfila holds the same imputation account (Tco), cheque number
// (Suc), series (Nro) and bank (Letra), each trimmed and compared without regard to case.
// Enfila receives the row found, and keeps the row given otherwise.
bool CpteMPDuplicadoCH(const Movimiento& mov, const QString& Tco, const QString& Suc, const QString& Nro,
                       const QString& Letra, long& Enfila);

// ---- What the cost-centre object is given ----

// The nine "|"-closed values of one entry line: account, amount, side, currency ("   1" when the
// line has none), then the header's date, voucher type, point of sale, number and letter.
QString LineaVariablesCCosto(const Movimiento& mov, const LineaMovimiento& linea, const QString& cuenta,
                             const QString& importe, const QString& lado);

// The account the posting charges on the payment-means side of a line (`cuentaMedio` is what
// column 0 holds): the payment-means account for cash, card, debit-card and cheque means;
// otherwise, in the bank kinds, the bank account of column 2; otherwise the account found.
QString CuentaLadoMedio(const Movimiento& mov, const LineaMovimiento& linea, const QString& cuentaMedio);
