#include "vouchers/NumeroAsiento.h"

#include "vouchers/Lectura.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/Conversiones.h"

QString TipoRegistroDefecto() { return QString(QChar(0xFF)) + QStringLiteral("RS"); }

namespace {

// The entry key of one month, period and type. The month and the period reach the SQL only as
// numbers: a month that is no number fails the read.
QString Filtro(const Variant& mes, const Variant& periodo, const Variant& tipoRegistro) {
    const DB_Dll& db = gDbPrincipal();
    const QString numero = QStringLiteral("@");
    const QString tipo = Conv::Trim(tipoRegistro.toString());
    QString f = QStringLiteral(" MES_OPERATIVO = ") + db.SQLValue(Variant(Conv::CDbl(mes)), numero) +
                QStringLiteral(" AND PERIODO = ") + db.SQLValue(Variant(Conv::Val(periodo.toString())), numero);
    if (tipo.isEmpty())
        f += QStringLiteral(" AND (TIPO_REG = ") + db.SQLValue(Variant(TipoRegistroDefecto())) +
             QStringLiteral(" OR TIPO_REG = '')");
    else
        f += QStringLiteral(" AND TIPO_REG = ") + db.SQLValue(Variant(tipo));
    return f;
}

}  // namespace

int32_t ValidaTCRegistraciones(const Variant& mes, const Variant& periodo, const Variant& tipoRegistro) {
    const QString rutina = QStringLiteral("ValidaTCRegistraciones");
    ado::Recordset asientos, centros;
    QString filtro;
    int32_t numero = 0;
    bool ignorado = false;
    const std::function<void()> pasos[] = {
        [&] { filtro = Filtro(mes, periodo, tipoRegistro); },
        [&] {
            AbrirLectura(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOS "
                                        "WITH(NOLOCK) WHERE") + filtro,
                         asientos);
            const Variant maximo = TieneFila(asientos) ? asientos[QStringLiteral("NRO_ASIENTO")].Value() : Variant::Null();
            numero = maximo.IsNull() || maximo.IsEmpty() ? 1 : Conv::CLng(maximo) + 1;
        },
        [&] {
            // A cost-centre line may already carry the number: then the number follows the
            // cost-centre lines' highest (looked at once; the result is not checked again).
            AbrirLectura(QStringLiteral("SELECT [NUMERO ASIENTO] AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOSCCOSTO "
                                        "WITH(NOLOCK) WHERE") + filtro + QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                             QString::number(numero),
                         centros);
            if (!TieneFila(centros) || centros[QStringLiteral("NRO_ASIENTO")].Value().IsNull()) return;
            AbrirLectura(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOSCCOSTO "
                                        "WITH(NOLOCK) WHERE") + filtro,
                         centros);
            if (!TieneFila(centros)) return;
            const Variant maximo = centros[QStringLiteral("NRO_ASIENTO")].Value();
            if (!maximo.IsNull()) numero = Conv::CLng(maximo) + 1;
        },
        [&] {
            gDbPrincipal().CierraRecordset(asientos);
            gDbPrincipal().CierraRecordset(centros);
        },
    };
    for (const auto& paso : pasos) {
        // A read passed over would leave a number already in use: the posting refuses 0.
        if (!PasoTratado(paso, rutina, &ignorado) || ignorado) return 0;
    }
    return numero;
}
