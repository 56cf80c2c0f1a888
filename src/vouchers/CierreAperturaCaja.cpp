/*
 * Decides whether a cash box is open on a date with two reads. The first is the box's closing row
 * for the operating date. Only when that reads open does a second read look at the first
 * order-ticket header of the day. Both reads go through PasoConErrores with one handler that
 * forces the answer to closed and aborts, and the Leido flag records whether the read that decided
 * the answer finished.
 */
#include "vouchers/CierreAperturaCaja.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "vouchers/ValoresTalonario.h"

#include <functional>
#include <optional>

using namespace talonario;

namespace {

// CERRADA marks the day's tickets closed when it is 1, as a number or as the text "1".
bool EsUno(const Variant& v) {
    // A text value decides by exact text, so " 1" or "1.0" do not count as closed; numeric values
    // compare as numbers.
    if (const QString* t = v.texto()) return *t == u"1";
    switch (v.tipo()) {
    case Variant::Tipo::Entero: case Variant::Tipo::Moneda: case Variant::Tipo::Doble: return v.toDouble() == 1;
    default: return false;
    }
}

}  // namespace

QString EstadoCaja(const QString& Caja, const QString& Fecha, bool* Leido) {
    DB_Dll& db = gDbPrincipal();
    if (Leido) *Leido = false;
    const QString abierto = QStringLiteral("Abierto");
    const QString cerrado = QStringLiteral("Cerrado");
    ado::Recordset rs;
    CierreAlSalir cierre{rs};
    // Any failure leaves the routine closed.
    QString estado = cerrado;
    const auto falla = [&](const ado::Error&) {
        // Abort ends the step without a dialog, and estado is forced back to closed even if the
        // step had already set it to open.
        estado = cerrado;
        return int(vbAbort);
    };

    QString fecha;
    const bool leido = PasoConErrores(
        [&] {
            const std::optional<Conv::FechaHora> f = Conv::LeerFechaHora(Fecha.trimmed());
            // The date must parse before any query runs; a bad date raises and the handler answers
            // closed.
            if (!f) throw ErrVb::TiposNoCoinciden();
            fecha = DB_Dll::adodate(f->dia, f->hora);
            // Only the first row decides, and only by its closing time.
            QString sql = QStringLiteral("SELECT TOP 1 fechacierre FROM V_MV_CIERRECAJA WHERE ");
            // With a box code, the code is formatted to width 4 and quoted; without one, the WHERE
            // clause has only the date test.
            if (!Caja.isEmpty()) sql += QStringLiteral("idCaja = ") + Literal(gUtil().FormatoCodigo(Caja, 4)) + QStringLiteral(" AND ");
            Abrir(sql + QStringLiteral("FechaOperativa = ") + fecha, rs);
            estado = (rs.Eof() || gUtil().LeerCampo(rs[QStringLiteral("fechacierre")]).toString().isEmpty()) ? abierto
                                                                                                               : cerrado;
            db.CierraRecordset(rs);
        },
        falla);
    if (!leido) return estado;
    // A closed answer from a finished first read needs no ticket check, and Leido is true.
    if (estado != abierto) {
        if (Leido) *Leido = true;
        return estado;
    }

    // Only an open answer is checked against the day's tickets, reusing the date literal built in
    // the first step.
    const bool comandas = PasoConErrores(
        [&] {
            Abrir(QStringLiteral("SELECT TOP 1 CERRADA FROM V_MV_COMANDACAB WHERE Fecha = ") + fecha, rs);
            if (!rs.Eof() && EsUno(gUtil().LeerCampo(rs[QStringLiteral("CERRADA")]))) estado = cerrado;
            db.CierraRecordset(rs);
        },
        falla);
    // Here Leido is false only when the ticket read failed and the handler turned the answer to
    // closed.
    if (Leido) *Leido = comandas;
    return estado;
}
