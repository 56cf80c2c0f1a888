/*
 * Helpers over the plain movement value: which kinds are bank kinds, which grid columns each kind
 * hides, whether a line is blank, and the sum of the lines' amounts.
 */
#include "movements/Movimiento.h"

#include "support/Q2Util.h"
#include "platform/Variant.h"

bool EsModoBanco(ModoMovimiento modo) {
    return modo == ModoMovimiento::CreditoBanco || modo == ModoMovimiento::DebitoBanco ||
           modo == ModoMovimiento::EmisionCheques;
}

QList<ColGrilla::Columna> ColumnasOcultas(ModoMovimiento modo) {
    using namespace ColGrilla;
    switch (modo) {
    case ModoMovimiento::CreditoBanco:
    case ModoMovimiento::DebitoBanco: return {Cuenta, DescCuenta, Serie, Numero, Fecha, Horas};
    case ModoMovimiento::EmisionCheques: return {Cuenta, DescCuenta};
    default: return {};
    }
}

bool LineaMovimiento::Vacia() const {
    for (const QString& c : Celdas)
        if (!c.trimmed().isEmpty()) return false;
    return true;
}

Currency TotalImportes(const QList<LineaMovimiento>& lineas) {
    Currency total;
    // ValorNumero reads a non-numeric amount as 0, so such a line adds nothing.
    for (const LineaMovimiento& l : lineas) total += gUtil().ValorNumero(Variant(l[ColGrilla::Importe]));
    return total;
}
