/*
 * Carries out the value helpers of the book routines through the main connection and the shared
 * utility object: read-only queries, closing on scope exit, and null-safe reading of numbers,
 * logicals, pictures and codes.
 */
#include "vouchers/ValoresTalonario.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "startup/Utilidades.h"

#include <cmath>

namespace talonario {

void Abrir(const QString& sql, ado::Recordset& rs) {
    DB_Dll& db = gDbPrincipal();
    db.AbrirRecordset(sql, rs, &db.Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
}

CierreAlSalir::~CierreAlSalir() { gDbPrincipal().CierraRecordset(rs); }

// Numeric variant kinds convert directly. Anything else, text included, goes through Val, which
// reads only the leading number, so "12abc" gives 12.
double NumeroDe(const Variant& valor) {
    const Variant v = gUtil().LeerCampo(valor);
    switch (v.tipo()) {
    case Variant::Tipo::Entero: case Variant::Tipo::Moneda: case Variant::Tipo::Doble: case Variant::Tipo::Booleano:
        return v.toDouble();
    default: return Conv::Val(v.toString());
    }
}

double NumeroDe(const ado::Field& campo) { return NumeroDe(gUtil().LeerCampo(campo)); }

bool Logico(const ado::Field& campo) {
    return ValorLogico(gUtil().LeerCampo(campo).toString(), Variant(true));
}

QString Cuatro(double n) { return Conv::Format(Variant(n), QStringLiteral("0000")); }
QString Ocho(double n) { return Conv::Format(Variant(n), QStringLiteral("00000000")); }

QString Digitos(double n) {
    // Whole values under 1e15 print through a 64-bit integer, so 1234.0 gives "1234"; other values
    // use the variant's own text.
    if (std::floor(n) == n && std::fabs(n) < 1e15) return QString::number(qint64(n));
    return Variant(n).toString();
}

QString Literal(const QString& texto) { return gDbPrincipal().SQLValue(Variant(texto), QStringLiteral("'")); }

QString Codigo4(const QString& tipo) { return gUtil().FormatoCodigo(tipo.trimmed(), 4); }

}  // namespace talonario
