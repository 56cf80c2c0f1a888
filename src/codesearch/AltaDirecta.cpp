/*
 * Adds a row to a code table directly from the code search. TareaDeAlta gives the task that
 * permits the addition and the code length; Armar reads the database only and fills a PlanAlta
 * with the INSERT for the next free code and, for purchase and sale reasons, a batch of account
 * rows. Ejecutar then writes that plan in one transaction, so Armar must come first. Both catch
 * ado::AdoError and report it in ResultadoAlta.
 */
#include "codesearch/AltaDirecta.h"

#include "data/DB_Dll.h"
#include "platform/Nombres.h"
#include "platform/Reloj.h"
#include "support/Q2Util.h"

#include <QLatin1String>
#include <limits>

namespace {

// A value inside a SQL text literal: its quotes doubled.
QString Literal(QString s) { return s.replace(u'\'', QStringLiteral("''")); }

// Null and Empty both give "", so a null template column is copied as an empty literal.
QString Texto(const Variant& v) { return v.IsNull() || v.IsEmpty() ? QString() : v.toString(); }

// Error 6 with source BusquedaCodigo, raised for codes beyond the int32 range.
[[noreturn]] void Desbordamiento() {
    ado::Error e;
    e.Number = 6;
    e.Description = QStringLiteral("Desbordamiento");
    e.Source = QStringLiteral("BusquedaCodigo");
    throw ado::AdoError(e);
}

// The columns of the account rows after the reason and the VAT condition.
const char* const kComunes[] = {
    "Repuestos",     "Servicios",      "Otros",         "V_DFI_CTAVTA",  "V_DFI_IMPINT",    "V_DFI_PERCIB",
    "V_DFI_PERCIVA", "V_DFI_PERCGAN",  "V_DFI_DESCUENTO", "C_CFI_CTACPRA", "C_CFI_IMPINT",  "C_CFI_PERCIB",
    "C_CFI_PERCIVA", "C_CFI_PERCGAN",  "C_CFI_DESCUENTO", "PG_DESCUENTO", "PG_RETGAN",      "PG_RETIB",
    "PG_RETIVA",     "PG_ANTICIPOS",   "CB_DESCUENTO",  "CB_RETGAN",     "CB_RETIB",        "CB_RETIVA",
    "CB_ANTICIPOS"};
const char* const kFinCompras[] = {"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"};
const char* const kFinVentas[] = {"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"};

// The eight account rows of a new reason, copying the reason with the lowest id; empty when the
// table holds none.
QString LoteCuentas(ado::Connection& cn, bool compras, const QString& codigo) {
    auto rs = cn.ExecuteRecordset(compras ? QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc")
                                          : QStringLiteral("SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc"));
    if (rs->Eof()) return QString();
    // The first two columns take the new code and the VAT condition, so the values copied from the
    // template start at index 2.
    QStringList columnas{compras ? QStringLiteral("IdMotivoCpra") : QStringLiteral("IdMotivoVta"), QStringLiteral("CondIva")};
    for (const char* c : kComunes) columnas << QLatin1String(c);
    if (compras)
        for (const char* c : kFinCompras) columnas << QLatin1String(c);
    else
        for (const char* c : kFinVentas) columnas << QLatin1String(c);
    QString lista;
    for (const QString& c : columnas) lista += (lista.isEmpty() ? QString() : QStringLiteral(",")) + u'[' + c + u']';
    QString valores;
    for (qsizetype i = 2; i < columnas.size(); ++i)
        valores += QStringLiteral(",'") + Literal(Texto((*rs)[columnas[i]].Value())) + u'\'';
    const QString cabeza = compras ? QStringLiteral("INSERT INTO V_TA_Input_Compras ")
                                   : QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas]");
    QString lote;
    // One row is built for each VAT condition 1 to 8, the condition right-aligned in 4 characters
    // (1 becomes "   1"); each statement in the batch starts on a new line.
    for (int iva = 1; iva <= 8; ++iva)
        lote += QStringLiteral("\r\n") + cabeza + u'(' + lista + QStringLiteral(") VALUES ('") + Literal(codigo) +
                QStringLiteral("','") + QStringLiteral("%1").arg(iva, 4) + u'\'' + valores + u')';
    return lote;
}

}  // namespace

// The listed code tables need task D010301 with code length 4, maintenances need D010180 with 25
// and salesmen D010160 with 4; any other table gets no direct addition.
std::optional<TareaAlta> TareaDeAlta(const QString& tabla) {
    for (const char* t : {"TA_ESTADOS", "TA_CCOSTO", "TA_CLASIFICACIONES", "TA_TIPOVEHICULO", "TA_MARCAVEHICULO",
                          "TA_PAISES", "TA_TIPICOS", "TA_TIPODOCUMENTO", "V_TA_Bancos", "V_Ta_Cajas", "V_TA_Categoria",
                          "V_TA_Cpra_Vta", "V_TA_DEPOSITO", "V_TA_DESTINO", "V_TA_MotivoCpra", "V_TA_MotivoStock",
                          "V_TA_MotivoVta", "V_TA_Origen", "V_TA_Rubros", "V_TA_STATUS", "V_TA_Tecnicos",
                          "V_TA_TIPOACEITES", "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_UnidadNegocio"})
        if (Es(tabla, t)) return TareaAlta{QStringLiteral("D010301"), 4};
    if (Es(tabla, "V_MA_MANTENIMIENTOS")) return TareaAlta{QStringLiteral("D010180"), 25};
    if (Es(tabla, "V_TA_VENDEDORES")) return TareaAlta{QStringLiteral("D010160"), 4};
    return std::nullopt;
}

bool UsuarioConTarea(ado::Connection& cn, const QString& tarea, const QString& usuario) {
    // A blank user holds no task, and no query is made for one.
    if (usuario.trimmed().isEmpty()) return false;
    auto rs = cn.ExecuteRecordset(QStringLiteral("SELECT tarea FROM ta_tareas where tarea = '") + Literal(tarea) +
                                  QStringLiteral("' and usuario = '") + Literal(usuario) + u'\'');
    return !rs->Eof();
}

// Reads the leading digits after any blanks, adds one and left-pads with blanks to largo: " 0041"
// with largo 4 gives "  42", and a number longer than largo stays unpadded.
QString CodigoSiguiente(const Variant& maximo, short largo) {
    qint64 numero = 0;
    if (!maximo.IsNull() && !maximo.IsEmpty()) {
        // The leading number of the text, as the platform's Val reads it.
        const QString t = maximo.toString();
        qsizetype i = 0;
        while (i < t.size() && t[i] == u' ') ++i;
        for (; i < t.size() && t[i].isDigit(); ++i) {
            numero = numero * 10 + t[i].digitValue();
            // The check runs after every digit, so the error comes before the accumulator can
            // leave the int32 range.
            if (numero > std::numeric_limits<qint32>::max()) Desbordamiento();
        }
    }
    // The next code must fit in int32 as well: a maximum of 2147483647 raises the overflow.
    if (numero + 1 > std::numeric_limits<qint32>::max()) Desbordamiento();
    const QString digitos = QString::number(numero + 1);
    return digitos.size() < largo ? QString(largo - digitos.size(), u' ') + digitos : digitos;
}

QString DescripcionAlta(const QString& detalle) {
    const Q2Util util;
    return util.QuitarCaracteres(util.AjustarLargo(detalle.trimmed(), 50), QStringLiteral(","), QStringLiteral("'"));
}

ResultadoAlta AltaDirecta::Armar(ado::Connection& cn, const DatosAlta& d, PlanAlta& plan) {
    ResultadoAlta r;
    try {
        // The typed text, and the text as it will be stored when that differs (commas, quotes,
        // length), so that a second try never stores it again. Read as the search reads the
        // table: a row the user's own view hides is not one the list could offer.
        const QString desc = DescripcionAlta(d.Detalle);
        // The column is trimmed on both sides, so stored padding does not hide a duplicate.
        const QString campo = QStringLiteral("ltrim(rtrim(") + d.CampoDescripcion + QStringLiteral("))");
        QString donde = campo + QStringLiteral(" = '") + Literal(d.Detalle) + QStringLiteral("' ");
        // The second test is added only when storing would change the typed text, for example a
        // text that holds a comma.
        if (desc.trimmed() != d.Detalle)
            donde += QStringLiteral("or ") + campo + QStringLiteral(" = '") + Literal(desc.trimmed()) + QStringLiteral("' ");
        auto dup = cn.ExecuteRecordset(gDbPrincipal().SS_TSinonimos(
            QStringLiteral("SELECT ") + d.CampoDescripcion + QStringLiteral(" FROM ") + d.Tabla + QStringLiteral(" where ") + donde));
        if (!dup->Eof()) {
            r.estado = ResultadoAlta::Estado::Duplicado;
            return r;
        }
        const QString cod = d.CampoCodigo;
        // Only codes that begin with a blank or "9" count toward the maximum, which includes the
        // blank-padded codes built here.
        auto max = cn.ExecuteRecordset(QStringLiteral("SELECT MAX(") + cod + QStringLiteral(") as ") + cod +
                                       QStringLiteral(" FROM ") + d.Tabla + QStringLiteral(" where (left(") + cod +
                                       QStringLiteral(",1) = ' ' or left(") + cod + QStringLiteral(",1) = '9') "));
        // MAX over no matching row gives a null, so numbering starts at 1.
        plan.Codigo = CodigoSiguiente(max->Eof() ? Variant() : (*max)[0].Value(), d.Largo);
        const QString cabeza = QStringLiteral("INSERT INTO ") + d.Tabla + u'(' + cod + u',' + d.CampoDescripcion;
        const QString valores = QStringLiteral(" VALUES ('") + Literal(plan.Codigo) + QStringLiteral("','") +
                                Literal(desc) + u'\'';
        if (Es(d.Tabla, "V_TA_Cpra_Vta")) {
            // Today at midnight, as every date reaches the database.
            const QDateTime hoy(Reloj::Ahora().date(), QTime(0, 0));
            // Payment terms get fixed values: CantidadDias 1, HabilitadoPara "VC", DtoMaximo 100,
            // and today's date as the recording time.
            plan.Insert = cabeza + QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion)") + valores +
                          QStringLiteral(",1,'VC',100,") + DB_Dll::adodate(hoy) + u')';
        } else if (Es(d.Tabla, "V_MA_MANTENIMIENTOS")) {
            plan.Insert = cabeza + QStringLiteral(", CUENTA)") + valores + QStringLiteral(",'") +
                          Literal(d.Cuenta.trimmed()) + QStringLiteral("')");
        } else {
            plan.Insert = cabeza + u')' + valores + u')';
        }
        r.Sentencia = plan.Insert;
        // Cleared first, so a plan reused from an earlier table carries no old batch.
        plan.LoteCuentas.clear();
        if (Es(d.Tabla, "V_TA_MotivoCpra") || Es(d.Tabla, "V_TA_MotivoVta"))
            plan.LoteCuentas = LoteCuentas(cn, Es(d.Tabla, "V_TA_MotivoCpra"), plan.Codigo);
        r.estado = ResultadoAlta::Estado::Hecho;
    } catch (const ado::AdoError& e) {
        // A failure may leave the plan holding a code or an Insert built before it, so estado has
        // to be read before the plan is run.
        r.estado = ResultadoAlta::Estado::Error;
        r.error = e.error();
    }
    return r;
}

ResultadoAlta AltaDirecta::Ejecutar(ado::Connection& cn, const PlanAlta& plan) {
    ResultadoAlta r;
    r.Sentencia = plan.Insert;
    bool abierta = false;
    try {
        // The insert and the account batch share one transaction, so a failing batch also undoes
        // the new row.
        cn.BeginTrans();
        abierta = true;
        long filas = 0;
        cn.Execute(plan.Insert, &filas);
        // An insert that touched no row is rolled back and reported as SinFilas, and the batch is
        // not run.
        if (filas < 1) {
            cn.RollbackTrans();
            r.estado = ResultadoAlta::Estado::SinFilas;
            return r;
        }
        if (!plan.LoteCuentas.isEmpty()) cn.Execute(plan.LoteCuentas);
        cn.CommitTrans();
        r.estado = ResultadoAlta::Estado::Hecho;
    } catch (const ado::AdoError& e) {
        // The rollback is tried only once BeginTrans has succeeded, and a failure in it is
        // swallowed so that the first error is the one reported.
        if (abierta) {
            try {
                cn.RollbackTrans();
            } catch (const ado::AdoError&) {
            }
        }
        r.estado = ResultadoAlta::Estado::Error;
        r.error = e.error();
    }
    return r;
}
