#include "movements/Grabacion.h"

#include "costcentres/ClsCCosto.h"
#include "data/DB_Dll.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
#include "movements/ArmadoAsiento.h"
#include "movements/ReglasLinea.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"
#include "vouchers/BloqueoConciliacion.h"
#include "vouchers/Cuentas.h"
#include "vouchers/NumeroAsiento.h"
#include "vouchers/TalonarioGrabacion.h"
#include "vouchers/TipoRegistro.h"

namespace {

using Conv::Trim;

const QString kRutina = QStringLiteral("ACTUALIZAR DATOS");
const QString kFaltaCaja = QStringLiteral(
    "Falta informar el codigo de caja a utilizar, por favor ingrese a la opcion CAMBIAR y confirme la caja");
const QString kSinTipoRegistro = QStringLiteral(
    "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde configuración y vuelva a "
    "intentarlo");
// Rows of amount 0 only: an entry without lines must not use up a voucher number.
const QString kSinLineas = QStringLiteral("El movimiento no tiene lineas para grabar");

// A step that could not give its value (its own dialog has said why): the list must not be built
// past it.
[[noreturn]] void FallaArmado(const QString& descripcion) { throw ErrVb(5, descripcion); }

// Builds the list once. A message that stops the posting is left in `parada`.
std::optional<ArmadoGrabacion> ArmarUnaVez(const Movimiento& m, const ContextoGrabacion& ctx, ClsCCosto& centros,
                                           QString& parada) {
    Q2Util& u = gUtil();
    ArmadoGrabacion a;
    ListaSentencias& lista = a.Lista;
    // Index 0 receives the cost-centre statements and index 1 the numbering script, so that the
    // batch runs them ahead of the entry lines.
    lista.assign(2, QString());

    const QString id = Trim(m.Sucursal) + Trim(m.Numero) + Trim(m.Letra);
    AsientoGrabado& asiento = a.Asiento;
    asiento.TC = m.TC;
    asiento.Sucursal = m.Sucursal;
    asiento.Numero = m.Numero;
    asiento.Letra = m.Letra;

    // The numbering script moves the book past this number and records the number as used.
    QString letra = Conv::Mid(id, 13, 1);
    QString script;
    const QString siguiente = Conv::Str(u.ValorNumero(Variant(Conv::Mid(id, 5, 8))).RoundToInteger() + 1);
    if (!ConsultaComprobante(m.TC, QStringLiteral("CONTABLE"), Conv::Mid(id, 1, 4), siguiente, letra, true, script,
                             false, false, m.Talonario))
        FallaArmado(QStringLiteral("No se pudo armar la numeracion del comprobante"));
    lista[1] = script;
    lista.emplace_back();

    // The header date, read once: the period, the month and every date written come from it.
    const auto leida = Conv::LeerFechaHora(Trim(m.Fecha));
    if (!leida || !leida->dia.isValid()) throw ErrVb::TiposNoCoinciden();
    ValoresAsiento v;
    v.Fecha = leida->dia;
    v.Periodo = PeriodoDeFecha(v.Fecha);
    v.TipoReg = ObtieneTipoRegCont(m.TC);
    if (v.TipoReg.isEmpty()) {
        parada = kSinTipoRegistro;
        return std::nullopt;
    }
    v.Mes = v.Fecha.month();
    v.NumeroAsiento = ValidaTCRegistraciones(Variant(v.Mes), Variant(v.Periodo), Variant(v.TipoReg));
    if (v.NumeroAsiento == 0) FallaArmado(QStringLiteral("No se pudo obtener el numero de asiento"));
    v.Total = TotalImportes(m.Lineas);
    v.Unegocio = ctx.Unegocio;
    v.Caja = ctx.Caja;
    v.Usuario = ctx.Usuario;
    v.Grabacion = Reloj::Ahora();
    v.Conexion = &ctx.Db();
    asiento.Periodo = v.Periodo;
    asiento.Mes = v.Mes;
    asiento.NumeroAsiento = v.NumeroAsiento;
    asiento.TipoReg = v.TipoReg;
    asiento.Total = v.Total;

    ArmadoAsiento lineas(m, v);
    parada = lineas.Armar(lista);
    if (!parada.isEmpty()) return std::nullopt;
    if (lineas.Lineas() == 0) {
        parada = kSinLineas;
        return std::nullopt;
    }

    // The kinds that pay with or deposit cheques of others: every numbered line names a cheque
    // the line rules found in portfolio, with the amount they copied from it.
    if (m.Modo == ModoMovimiento::CreditoCaja || m.Modo == ModoMovimiento::DepositoCheques)
        for (const LineaMovimiento& l : m.Lineas) {
            const QString numero = Trim(l[ColGrilla::Numero]);
            const Currency importe = u.ValorNumero(Variant(l[ColGrilla::Importe]));
            if (numero.isEmpty() || importe.IsZero()) continue;
            a.Cheques.push_back(
                {BancoDeCuenta(Trim(l[ColGrilla::Banco])), Trim(l[ColGrilla::Serie]) + u'-' + numero, importe});
        }

    const QString centrosCosto = ScriptsCCostoDelAsiento(m.Lineas, v.NumeroAsiento, centros);

    CamposValores pares;
    const auto Par = [&](const QString& campo, const QString& valor, const QString& tipo, bool inicio = false) {
        AgregarCampoValor(ctx.Db(), pares, campo, valor, tipo, inicio);
    };
    Par(QStringLiteral("TC"), m.TC, QStringLiteral("'"), true);
    Par(QStringLiteral("IdComprobante"), id, QStringLiteral("'"));
    Par(QStringLiteral("IdComplemento"), QStringLiteral("0"), QStringLiteral("@"));
    Par(QStringLiteral("Tipo_accion"), QStringLiteral("A"), QStringLiteral("'"));
    AgregarCampoFecha(pares, QStringLiteral("FECHAHORA"), DB_Dll::adodate(v.Grabacion), false);
    Par(QStringLiteral("Usuario"), ctx.Usuario, QStringLiteral("'"));
    Par(QStringLiteral("PC"), gSistema().NombreEquipo(), QStringLiteral("'"));
    Par(QStringLiteral("SYSTEMUSER"), ctx.Estacion, QStringLiteral("'"));
    ArmarSentenciaSQL(pares, lista, QStringLiteral("V_MV_CpteAcciones"));

    if (!Trim(centrosCosto).isEmpty()) {
        lista[0] = centrosCosto;
        lista.emplace_back();
    }
    return a;
}

}  // namespace

DB_Dll& ContextoGrabacion::Db() const { return Conexion ? *Conexion : gDbPrincipal(); }

ContextoGrabacion ContextoDeSesion() {
    ContextoGrabacion c;
    c.Unegocio = gUnidadNegocio;
    c.Caja = gCajaActual;
    c.Usuario = gUsuarioActual;
    c.Estacion = gEstacion;
    return c;
}

QString CajaDeCombo(const QString& texto) {
    QString caja = Conv::Left(texto, 4);
    if (caja.compare(QLatin1String("Caja"), Qt::CaseInsensitive) == 0) caja = Conv::Mid(texto, 5);
    return gUtil().FormatoCodigo(Trim(caja), 4);
}

QString ScriptsCCostoDelAsiento(const QList<LineaMovimiento>& lineas, int32_t numeroAsiento, ClsCCosto& centros) {
    Q2Util& u = gUtil();
    const QString asiento = Conv::Str(int64_t(numeroAsiento));
    QString acumulado;
    gSecuenciaCCosto = 0;
    for (const LineaMovimiento& l : lineas) {
        // Copies: the cells keep their placeholders for a later run.
        QString medio = u.LimpiarTexto(l[ColGrilla::ScriptCC1]);
        QString imputacion = u.LimpiarTexto(l[ColGrilla::ScriptCC2]);
        if (medio.isEmpty() && imputacion.isEmpty()) continue;
        ++gSecuenciaCCosto;
        centros.ActualizaHayCuentasCC2(medio, asiento);
        centros.ActualizaHayCuentasCC2(imputacion, asiento);
        acumulado += u'\r' + medio + QStringLiteral("\r\n") + imputacion;
    }
    return acumulado;
}

std::optional<ArmadoGrabacion> GrabacionMovimiento::Armar(const Movimiento& m, const ContextoGrabacion& contexto) {
    std::optional<ArmadoGrabacion> armado;
    QString parada;
    const bool sigue = PasoConErrores(
        [&] {
            parada.clear();
            armado = ArmarUnaVez(m, contexto, centros_, parada);
        },
        [](const ado::Error& e) {
            // Only Retry goes on: a list built past a failed step would post a wrong entry.
            return gUtil().MostrarError(e, QString(), kRutina) == vbRetry ? int(vbRetry) : int(vbAbort);
        });
    if (!sigue) {
        contexto.Db().Cnn().RollbackTrans();
        return std::nullopt;
    }
    if (!parada.isEmpty()) {
        MsgBox(parada, vbCritical + vbOKOnly, QStringLiteral("Atención!!!"));
        contexto.Db().Cnn().RollbackTrans();
        return std::nullopt;
    }
    return armado;
}

ResultadoGrabacion GrabacionMovimiento::Ejecutar(DB_Dll& db, const ArmadoGrabacion& armado) {
    ResultadoGrabacion r;
    r.Asiento = armado.Asiento;
    // The lock has shown its own message when it refuses.
    if (!ValidaCuentasConc(armado.Lista, true, false, false)) {
        r.HayError = true;
        return r;
    }
    bool fallo = false;
    long nativo = 0;
    QString lote;
    QString errores;
    bool fueraDeCartera = false;
    std::function<bool()> enCartera;
    if (!armado.Cheques.empty())
        enCartera = [&] {
            for (const ChequeDeCartera& c : armado.Cheques)
                if (!ChequeSigueEnCartera(db, c.Banco, c.Numero, c.Importe)) {
                    fueraDeCartera = true;
                    return false;
                }
            return true;
        };
    // A duplicate key is the voucher number taken meanwhile: the caller renumbers, silently.
    GActualizarDatoScript(db, armado.Lista, fallo, nativo, true, false, lote, errores, true, enCartera);
    r.HayError = fallo;
    r.CpteDuplicado = fallo && nativo == 2627;
    if (fueraDeCartera) MsgBox(kMensajeChequeInexistente, vbCritical | vbOKOnly, kTituloAvisoCampo);
    return r;
}

ResultadoGrabacion GrabacionMovimiento::ActualizarDatos(const Movimiento& m, const ContextoGrabacion& contexto) {
    ResultadoGrabacion r;
    if (Trim(contexto.Caja).isEmpty()) {
        MsgBox(kFaltaCaja, vbInformation + vbOKOnly, QStringLiteral("Atencion"));
        r.HayError = true;
        return r;
    }
    const std::optional<ArmadoGrabacion> armado = Armar(m, contexto);
    if (!armado) {
        r.HayError = true;
        return r;
    }
    return Ejecutar(contexto.Db(), *armado);
}
