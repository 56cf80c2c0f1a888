#pragma once
// The six kinds of movement as the tree offers them, and what choosing one sets up: the form's
// mode, the side of the lines, the configuration key of the kind's voucher type, and the
// accounts allowed as payment means (listed in the detail's footer).
#include "movements/Movimiento.h"

#include <QString>
#include <QStringList>
#include <array>

struct TipoMovimiento {
    const char* Clave;        // the tree node's key
    const char* Texto;        // the node's text (UTF-8); the kind is known by it
    int Imagen;               // picture of the node
    ModoMovimiento Modo;
    const char* DebeHaber;    // "D" or "H"
    const char* ClaveConfig;  // configuration key (group "DATOS") of the kind's voucher type
    const char* Filtro;       // condition on MA_CUENTAS for the accounts allowed as payment means
    bool Banco;               // a bank kind lists the accounts' codes, a cash kind their optional codes
};

// In tree order; the mode numbers do not follow it.
extern const std::array<TipoMovimiento, 6> kTiposMovimiento;

// The kind whose node text is this one (compared without regard to case); nullptr for any
// other text, the root "Opciones" among them.
const TipoMovimiento* TipoPorTexto(const QString& texto);

// The query of the kind's allowed accounts.
QString ConsultaCuentasPie(const TipoMovimiento& tipo);

// The footer's caption from the values taken from the accounts, in the order read: a blank,
// the kind's prefix, then the values last to first, each followed by " / ".
QString TextoPie(const QStringList& valores, bool banco);

// The warning when no account matches the kind's condition.
inline const char* const kSinCuentasMedioPago = "No se ha definido las cuentas a utilizar para medios de Pago";
