/*
 * Turns a failed read into an exception. AbrirLectura opens through the data layer, and when the
 * recordset is not open it raises the connection's first pending error, or else an object-closed
 * error. TieneFila tests an open recordset for a row.
 */
#include "vouchers/Lectura.h"

#include "data/DB_Dll.h"

void LanzaErrorPendiente() {
    const ado::Errors& errores = gDbPrincipal().Cnn().Errors();
    if (errores.Count() > 0) throw ado::AdoError(errores.Item(0));
}

void AbrirLectura(const QString& sql, ado::Recordset& rs, int cursor, int bloqueo) {
    DB_Dll& db = gDbPrincipal();
    db.AbrirRecordset(sql, rs, nullptr, cursor, bloqueo, -1, true);
    if (rs.State() == ado::adStateOpen) return;
    LanzaErrorPendiente();
    ado::Error e;
    e.Number = ado::adErrObjectClosed;
    e.Description = QStringLiteral("Operation is not allowed when the object is closed.");
    e.Source = QStringLiteral("ADODB.Recordset");
    throw ado::AdoError(e);
}

bool TieneFila(const ado::Recordset& rs) { return !rs.Bof(); }
