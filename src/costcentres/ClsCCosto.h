#pragma once
// The cost-centre script object: which journal lines of a movement need a split over cost
// centres, and for each one the MV_ASIENTOSCCOSTO statements that the distribution dialog
// builds. The statements carry the entry-number and sequence placeholders until the posting
// fills them in with ActualizaHayCuentasCC2. The main form holds one instance.
//
// No operation handles errors itself: a failure (a query the data layer does not absorb, a
// failing dialog, a malformed line text) raises and goes to the caller's error handling.
#include "data/ModGlobal.h"
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <vector>

// The shared line-sequence counter: the posting numbers the rows that carry scripts with it,
// and the dialog counts its statements up unless it holds -1.
extern int32_t gSecuenciaCCosto;

// One recorded journal line.
struct LineaCCosto {
    QString Cuenta;                       // trimmed
    QString CCosto = QStringLiteral("    ");  // four characters, padded on the right
    float Porcentaje = 0;
    Currency Importe;
    QString Periodo;
    QString NumeroAsiento;                // an entry number or the placeholder
    QString DH;                           // "D" or "H"
    QString TipoReg;
    QString Moneda;                       // four characters, right-justified
    QString Fecha;                        // the voucher date as text
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
    QString Secuencia;                    // a line sequence or the placeholder
};

class ClsCCosto {
public:
    // Read and written by nobody; part of the object's interface.
    bool Cancelar = false;

    // Records the cost-centre lines among the entry-line statements of a list; true when any.
    bool HayCuentasCC(const ListaSentencias& ListaDeSentencias);
    // The cost-centre script of the recorded lines, from one dialog per line: "" when none had
    // cost centres, "CANCELADO" when the user cancelled, else CR LF + the line's statements for
    // each line. NumerarSecuencia false holds the shared counter at -1 while the dialogs run.
    QString SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual);
    // Statements of the recorded lines that carry a cost centre, without the dialog.
    QString SCriptCCosto2();
    // A kept script with the entry number and the current sequence counter in place of the
    // placeholders; sTmp receives the result too.
    QString ActualizaHayCuentasCC2(QString& sTmp, const QString& Asiento);
    // Records the journal line given as nine "|"-closed values (account, amount, side,
    // currency, date, voucher type, branch, number, letter) when its account needs cost
    // centres. LineaVariables is consumed: unchanged when blank, past the account when the
    // account needs none, past the ninth value when recorded.
    bool HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual);
    // Records the stored cost-centre rows of one entry line and returns their statements.
    QString LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento, const QString& Cuenta,
                      const QString& Secuencia, const QString& TipoReg, const QString& TC, const QString& Suc,
                      const QString& Nro, const QString& Letra, const QString& NewNroAsiento,
                      const QString& NewPeriodo, bool BuscaSinSecuencia);

    // The recorded lines, in recording order.
    const std::vector<LineaCCosto>& Lineas() const { return lineas_; }

private:
    friend struct AccesoClsCCosto;  // tests
    // 1-based position of the item Nombre in a list separated by Separador; see the .cpp.
    static int PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador);
    // The entry number that a previous script carries in its first statement.
    static QString AsientoDeScript(const QString& CCostoActual);

    std::vector<LineaCCosto> lineas_;
};
