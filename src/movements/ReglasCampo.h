#pragma once
// The field validator of the movement screen, apart from the widgets: one rule per field name
// (the DataField of a header box or of the grid's cell editor), the frame that trims the value,
// refuses an empty required field and picks the rule, and the header rules. A rule works on a
// movement value read from the form and on the lookups; the form writes back what the rule
// changed and shows the message (FrmFdx::CampoValida).
#include "movements/Movimiento.h"
#include "platform/ado/Ado.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ClsCCosto;

// What one validation works on, and what a rule leaves for the form.
struct EstadoCampo {
    // ---- Read from the form before the rule runs ----
    QString Texto;          // the validated control's text; a rule may rewrite it
    QString DataField;      // the control's DataField: names the rule
    Movimiento Mov;         // kind, side, the header boxes and every grid line, as on the form
    long Fila = 0;          // the grid's current row (1 is the first line; 0 the captions)
    QString Total;          // the total label's caption
    bool Grabando = false;  // the whole movement is being checked before saving
    ClsCCosto* CCosto = nullptr;  // the form's cost-centre object; none: lines are handed to nobody

    // ---- Set by the frame for the rule ----
    QString Valor;         // Texto without surrounding blanks
    QString Regla;         // DataField without surrounding blanks
    QString TipoCabecera;  // the TC box's text, untrimmed
    QString Mensaje;       // the message of a refusal

    // ---- Left by the rules for the form ----
    std::optional<QString> DescripcionTipo;  // the voucher type's description label
    bool CerrarCabecera = false;             // the header is closed: the form opens the grid

    // The current row's line; nullptr when the current row is not a line.
    LineaMovimiento* LineaActual();
};

// How a rule ends.
enum class FinRegla { Acepta, Rechaza };

// Refuses with the message: the frame shows it.
FinRegla Rechazar(EstadoCampo& c, const QString& mensaje);

// Runs one statement of a rule under the frame's error rule: a run-time error is shown, Retry
// runs the statement again, Ignore goes on after it, any other answer ends the validation with
// the field refused (the call does not return then).
using Sentencia = std::function<void(const std::function<void()>&)>;

// A rule: reads the value and the movement, may write boxes, cells and the control's text, and
// accepts or refuses. What it wrote before refusing stays written.
using Regla = std::function<FinRegla(EstadoCampo&, const Sentencia&)>;

// Rule names to rules, matched without regard to case, the first match wins.
class TablaReglas {
public:
    // Adds the rule at the end, or puts it in place of the one of that name.
    void Poner(const QString& nombre, Regla regla);
    const Regla* Buscar(const QString& nombre) const;
    QStringList Nombres() const;

private:
    std::vector<std::pair<QString, Regla>> reglas_;
};

// The movement screen's rules in dispatch order: FECHA, TC, SUCURSAL, NUMERO, LETRA, DETALLE,
// then the detail-line rules (ReglasLinea.h).
TablaReglas ReglasMovimiento();

// The outcome of one validation. Mensaje is what the operator must be shown (empty when the
// field was accepted, or when an error dialog was left).
struct ResultadoCampo {
    bool HayError = false;
    QString Mensaje;
};

// The frame: value and rule name trimmed, the header voucher type, the required-field test,
// the dispatch (an unknown name accepts). `dialogoError` shows a run-time error and answers
// 4, 5 or another code; leaving it refuses the field without a message.
ResultadoCampo ValidarCampo(const TablaReglas& tabla, EstadoCampo& c,
                            const std::function<int(const ado::Error&)>& dialogoError);

// The title of every refusal box of the movement screen.
inline const QString kTituloAvisoCampo = QStringLiteral("Aviso al operador...");

// ---- Voucher key ----

// The whole number of a point-of-sale or voucher-number text, eight digits intact; 0 for a text
// that is not a number or does not fit 32 bits.
int32_t EnteroDeTexto(const QString& texto);
// The key in its normal form: "0000" and "00000000" of the whole numbers the texts hold.
QString SucursalNormal(const QString& texto);
QString NumeroNormal(const QString& texto);

// ---- The check before saving ----

// The cells of a line that are checked before saving, in order: none when columns 0, 2, 7 and 9
// are all blank; otherwise column 0 and column 2 when filled, then 9, 7 and 5.
QList<ColGrilla::Columna> ColumnasAValidar(const LineaMovimiento& linea);

// False when a cost-centre script kept in the line no longer splits its amount.
bool ScriptsCCostoVigentes(const LineaMovimiento& linea);
// The refusal of such a line (row as the grid numbers it).
QString MensajeScriptCCosto(long fila);

// True when the check before saving changed the line's cheque (series or number, trimmed and
// without regard to case) or its amount (as a number).
bool ChequeCambiado(const LineaMovimiento& antes, const LineaMovimiento& despues);
// The refusal of such a line (row as the grid numbers it): nothing is saved, the line shows
// what the check wrote, and the next save takes it as it then stands.
QString MensajeChequeCambiado(long fila);

// The rule name (DataField) of the grid's cell editor on a column; "" for a column without one.
QString ReglaDeColumna(ColGrilla::Columna columna);

// The header fields in the form's order, as rule names, and the movement's field of each.
struct CampoDeCabecera {
    const char* Regla;
    QString Movimiento::*Miembro;
};
extern const CampoDeCabecera kCamposCabecera[6];

// What the check before saving takes besides the value.
struct OpcionesValidacion {
    QString Total;                // the total label's caption
    ClsCCosto* CCosto = nullptr;  // the form's cost-centre object
    bool Grabando = false;        // the flag the header fields are checked with (lines: always set)
    long FilaActual = 0;          // the grid's current row while the header is checked
};

// One field of the check, after its rule: the state the rule left, its outcome, and the
// cell's column (none for a header field).
struct CampoRevisado {
    const EstadoCampo& Estado;
    const ResultadoCampo& Resultado;
    std::optional<ColGrilla::Columna> Columna;
};

// The check before saving, over the value: every header field in the form's order, then in
// every line, with Grabando set, the cells ColumnasAValidar names, whether they changed the
// line's cheque or amount, and the line's cost-centre scripts. It stops at the first refusal, whose message it returns. What the rules wrote stays
// in `m` (a header field takes the text its rule left; a cell keeps what the rules wrote in the
// lines). `trasCampo`, when given, runs after each field's rule and may refresh `m` from the
// screen; its false stops the check as a refusal without a message (the form's own steps
// failed).
ResultadoCampo ValidarMovimiento(const TablaReglas& tabla, Movimiento& m, const OpcionesValidacion& opciones,
                                 const std::function<int(const ado::Error&)>& dialogoError,
                                 const std::function<bool(const CampoRevisado&, Movimiento&)>& trasCampo = {});
