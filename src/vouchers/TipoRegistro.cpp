#include "vouchers/TipoRegistro.h"

#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"

namespace {

const QString kSinTipo = QStringLiteral("    ");

}  // namespace

QString ObtieneTipoRegCont(const QString& TC) {
    DB_Dll& db = gDbPrincipal();
    Q2Util& u = gUtil();
    QString resultado;
    bool ignorado = false;
    // The lookup only reads, so Retry runs it whole again. A failure that was not retried
    // gives the empty text, never the four blanks of a type without a journal.
    const bool ok = PasoTratado(
        [&] {
            resultado.clear();
            const QString codigo = u.FormatoCodigo(Conv::Trim(TC));
            ado::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = '") + Comillas(codigo) +
                                  u'\'',
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            // A query that could not be opened was reported (and offered for retry) by the opener.
            if (rs.State() != ado::adStateOpen) return;
            if (rs.Eof()) {
                db.CierraRecordset(rs);
                resultado = kSinTipo;
                return;
            }
            const QString subdiario = u.LeerCampo(rs[QStringLiteral("Subdiario")].Value()).toString();
            db.CierraRecordset(rs);
            db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOS WHERE CODIGO = '") + Comillas(subdiario) + u'\'',
                              rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            if (rs.State() != ado::adStateOpen) return;
            resultado = rs.Eof() ? kSinTipo : subdiario;
            db.CierraRecordset(rs);
        },
        QStringLiteral("ObtieneTipoRegCont$"), &ignorado);
    if (!ok || ignorado) return QString();
    return resultado;
}
