#include "vouchers/Cotizaciones.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/ado/Ado.h"

#include <limits>

namespace {

// The lookup runs with errors passed over: a failing step is skipped and the next one runs.
void Pasar(const std::function<void()>& paso) {
    PasoConErrores(paso, [](const ado::Error&) { return int(vbIgnore); });
}

bool HayFila(const ado::Recordset& rs) { return rs.State() == ado::adStateOpen && !rs.Eof(); }

// The rate column of currency 1 to 5; empty for any other number.
QString ColumnaDeMoneda(int moneda) {
    switch (moneda) {
    case 1: return QStringLiteral("Moneda1");
    case 2: return QStringLiteral("Moneda2");
    case 3: return QStringLiteral("moneda3");
    case 4: return QStringLiteral("moneda4");
    case 5: return QStringLiteral("moneda5");
    default: return QString();
    }
}

// The currency text as a whole number, 0 when it is not one (no column then).
int NumeroDeMoneda(const QString& moneda) {
    const auto n = Conv::LeerNumero(moneda);
    if (!n || !n->exacto) return 0;
    const Currency c = *n->exacto;
    if (c.Scaled() % Currency::Escala != 0) return 0;
    const int64_t entero = c.Scaled() / Currency::Escala;
    return entero >= 1 && entero <= 5 ? int(entero) : 0;
}

}  // namespace

Currency ObtieneCotizacion(QString& Moneda, QString& FechaHora) {
    Moneda = Conv::Trim(Moneda);
    if (Moneda.isEmpty()) return Currency(1);
    if (Conv::Trim(FechaHora).isEmpty()) FechaHora = gUtil().Hoy();

    DB_Dll& db = gDbPrincipal();
    ado::Recordset rs;
    Currency cotizacion;
    // The date is read day first, as the movement screen writes it, and reaches SQL only as the
    // date literal; a text that is no date has no literal and finds no row.
    const std::optional<QDateTime> fecha = Conv::LeerFecha(Conv::Trim(FechaHora));
    const QString literal = fecha ? DB_Dll::adodate(*fecha) : QString();
    auto leer = [&](const QString& columna) { cotizacion = Conv::CCur(rs.Fields().Item(columna).Value()); };

    Pasar([&] {
        if (!fecha) throw ErrVb::TiposNoCoinciden();
        db.AbrirRecordset(QStringLiteral("SELECT * FROM ta_Cotizacion with(nolock) WHERE fecha_hora = ") + literal, rs,
                          nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    });
    if (HayFila(rs)) {
        // On the row of the very date-time currency 1 is the local currency, whatever Moneda1 holds.
        Pasar([&] { rs.MoveFirst(); });
        if (Moneda == u"2" || Moneda == u"3" || Moneda == u"4" || Moneda == u"5")
            Pasar([&] { leer(ColumnaDeMoneda(Moneda.toInt())); });
        else
            cotizacion = Currency(1);
    } else {
        Pasar([&] {
            if (!fecha) throw ErrVb::TiposNoCoinciden();
            db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ta_Cotizacion with(nolock) WHERE fecha_hora < ") +
                                  literal + QStringLiteral(" ORDER BY fecha_hora DESC"),
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        });
        if (!HayFila(rs)) {
            cotizacion = Currency(1);
        } else {
            const QString columna = ColumnaDeMoneda(NumeroDeMoneda(Moneda));
            if (!columna.isEmpty()) Pasar([&] { leer(columna); });
        }
    }
    db.CierraRecordset(rs);
    return cotizacion;
}

std::optional<Currency> ImporteCotizado(const QString& cantidad, const QString& cotizacion) {
    auto numero = [](const QString& texto) -> std::optional<Currency> {
        const auto n = Conv::LeerNumero(texto);
        if (!n) return Currency();
        return n->exacto;
    };
    const std::optional<Currency> a = numero(cantidad);
    const std::optional<Currency> b = numero(cotizacion);
    if (!a || !b) return std::nullopt;
    const __int128 escalado = (__int128)a->Scaled() * b->Scaled() / Currency::Escala;
    // One unit of margin leaves room for the rounding of the fourth decimal.
    if (escalado >= std::numeric_limits<int64_t>::max() || escalado <= std::numeric_limits<int64_t>::min() + 1)
        return std::nullopt;
    return *a * *b;
}
