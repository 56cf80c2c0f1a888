/*
 * Answers two yes/no questions from the main connection. ExisteRegistroTabla builds a SELECT from
 * the table and a WHERE clause, either the typed equality from PruebaDeTipo or the caller's
 * condition. It then rewrites the query for synonyms, opens it and tests for a row, running each
 * of these as a separate step through PasoConErrores. The chain stops at the first step that
 * PasoConErrores reports as not done. EsAlicuotaIVA compares a rate with the company's configured
 * VAT keys.
 */
#include "vouchers/BusquedasGenericas.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "startup/Configuracion.h"

#include <functional>

namespace {

// The column test of a data-type code.
QString PruebaDeTipo(const QString& campo, const QString& valor, const Variant& tipodato) {
    // Without a type there is no test to write: the caller's error, reported like any other.
    if (tipodato.IsEmpty() || tipodato.IsNull()) throw ErrVb::TiposNoCoinciden();
    const DB_Dll& db = gDbPrincipal();
    switch (tipodato.toInt()) {
    // Text type: the column is trimmed on the server and the value reaches SQL quoted by SQLValue
    // with "'".
    case 8: return QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) = ") + db.SQLValue(Variant(valor), "'");
    // Date type: the caller's text is taken as an already-written literal, only trimmed, with a
    // blank after it.
    case 7: return campo + QStringLiteral(" = ") + valor.trimmed() + u' ';
    case 3: case 4: case 5:
        // The number always goes with "." whatever the workstation writes: "col = 2,5" is no SQL.
        return campo + QStringLiteral(" = ") + db.SQLValue(Variant(Conv::Val(valor)), QStringLiteral("@"));
    default: return campo + QStringLiteral(" = ") + valor;
    }
}

}  // namespace

bool ExisteRegistroTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         ado::Recordset* LRCS, const Variant& Tipodato, const QString& Condicion, bool SoloLectura) {
    DB_Dll& db = gDbPrincipal();
    bool resultado = false;
    QString sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)");
    ado::Recordset propio;
    ado::Recordset& rs = LRCS ? *LRCS : propio;
    // Each step is its own lambda so PasoConErrores can run it alone. When a step is not done, the
    // loop breaks and the later steps, including the open and the row test, never run, so
    // resultado stays false.
    const std::function<void()> pasos[] = {
        [&] {
            // A condition already holding " WHERE " (any case, blanks around it) is appended as it
            // stands; any other condition becomes the body of a new WHERE.
            if (Condicion.isEmpty())
                sql += QStringLiteral(" WHERE ") + PruebaDeTipo(Campo, ValorBuscado, Tipodato);
            else if (Condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive))
                sql += u' ' + Condicion;
            else
                sql += QStringLiteral(" WHERE ") + Condicion;
        },
        [&] { sql = db.SS_TSinonimos(sql); },
        [&] {
            // A caller's recordset may still be open from an earlier query and must be closed
            // before Open.
            if (rs.State() != ado::adStateClosed) rs.Close();
        },
        [&] {
            // The own recordset, or a read-only request, opens forward-only read-only. A caller's
            // recordset otherwise keeps its own cursor and lock types, so the caller can edit the
            // found row.
            if (!LRCS || SoloLectura) rs.Open(sql, db.Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
            else rs.Open(sql, db.Cnn(), rs.CursorType, rs.LockType);
        },
        [&] { resultado = !rs.Bof(); },
        [&] {
            // Only the local recordset is closed; a caller's one stays open on its first row.
            if (!LRCS && propio.State() != ado::adStateClosed) propio.Close();
        },
    };
    // The button the user picks (Abort, Retry or Ignore) is handed back to PasoConErrores for the
    // failing step.
    const auto aviso = [](const ado::Error& e) {
        return MsgBox(e.Description, vbAbortRetryIgnore | vbCritical, QStringLiteral("Aviso al Operador"));
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, aviso)) break;
    return resultado;
}

bool EsAlicuotaIVA(float Alicuota) {
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"}) {
        // Each key is read from the DATOS section and turned into a Currency by ValorNumero. The
        // float rate is widened to double and compared exactly, so a rate of 21 matches a
        // configured 21.
        const Currency configurada = gUtil().ValorNumero(Variant(Cfg(QString::fromLatin1(clave), QStringLiteral("DATOS"))));
        if (double(Alicuota) == configurada.ToDouble()) return true;
    }
    return false;
}
