/*
 * Turns each grid row of a movement into accounting entry lines: Armar walks the rows and
 * ArmarFila resolves the row's payment-means account, picks the branch by its means (cash-like,
 * cheque or bank), and calls Linea once for the debit side and once for the credit side. Linea
 * builds the row's pairs from the values made once in the constructor plus the per-row members,
 * then appends one INSERT through ArmarSentenciaSQL. The per-row members are shared state:
 * whatever LeerCheque or the bank branch leaves in banco_ when Linea runs decides whether that
 * line carries cheque and bank columns. A Parada thrown anywhere ends the build with its message.
 */
#include "movements/ArmadoAsiento.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "vouchers/Cuentas.h"
#include "vouchers/Lectura.h"

namespace {

using namespace ColGrilla;
using Conv::Trim;

const QString kTabla = QStringLiteral("MV_ASIENTOS");
// The type passed with every pair whose value is text.
const QString kTexto = QStringLiteral("'");

const QString kSinCuentaCaja = QStringLiteral(
    "No se ha informado la Cuenta Caja Efectivo, corrija esto desde configuración y vuelva a intentarlo");
const QString kSinCuentaCheques = QStringLiteral(
    "No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto desde configuración y vuelva a intentarlo");
const QString kSinBanco = QStringLiteral("No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar");
const QString kSinCuentaLinea = QStringLiteral("No se ha informado la el codigo de Cuenta: Linea: ");

// A row with an amount that would give no line would vanish from the entry while the total
// still counts it: it stops the posting instead, naming the row.
QString SinCuentaMedio(int fila) {
    return QStringLiteral("La fila %1 no tiene una cuenta de medio de pago valida, corrijala y vuelva a grabar").arg(fila);
}
QString MedioNoAdmitido(int fila) {
    return QStringLiteral("El medio de pago de la fila %1 no corresponde a este tipo de movimiento, corrijalo y vuelva "
                          "a grabar")
        .arg(fila);
}
QString SinImputacion(int fila) {
    return QStringLiteral("La fila %1 no tiene cuenta de imputacion, corrijala y vuelva a grabar").arg(fila);
}

QString Literal(const QDate& d) { return DB_Dll::adodate(d); }
QString TextoNumero(Currency c) { return Variant(c).toString(); }

// Compares case-insensitively against each listed means, so "ch" matches {"CH"}.
bool EsMedio(const QString& medio, std::initializer_list<const char*> medios) {
    for (const char* m : medios)
        if (medio.compare(QLatin1String(m), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The day zero of the platform's dates: a due date never set.
bool EsFechaNula(const QDate& d) { return !d.isValid() || d == QDate(1899, 12, 30); }

}  // namespace

// Every lookup and literal goes through the connection given in the values, or the main one when
// it is null.
DB_Dll& ArmadoAsiento::Db() const { return v_.Conexion ? *v_.Conexion : gDbPrincipal(); }

void ArmadoAsiento::Par(const QString& campo, const QString& valor, const QString& tipo, bool inicio) {
    AgregarCampoValor(Db(), pares_, campo, valor, tipo, inicio);
}

// m_ and v_ are kept as references, so the movement and the values must outlive the builder; v_ is
// set before the body, where Fijo needs it through Db().
ArmadoAsiento::ArmadoAsiento(const Movimiento& movimiento, const ValoresAsiento& valores)
    : m_(movimiento),
      v_(valores),
      fecha_(Literal(valores.Fecha)),
      grabacion_(DB_Dll::adodate(valores.Grabacion)),
      caja_(gUtil().FormatoCodigo(Trim(valores.Caja), 4)),
      tc_(Trim(movimiento.TC)),
      sucursal_(Trim(movimiento.Sucursal)),
      numero_(Trim(movimiento.Numero)),
      letra_(Trim(movimiento.Letra)),
      periodo_(QString::number(valores.Periodo)) {
    fijos_.unegocio = Fijo(QStringLiteral("UNegocio"), v_.Unegocio);
    fijos_.mes = Fijo(QStringLiteral("MES_OPERATIVO"), int64_t(v_.Mes));
    fijos_.asiento = Fijo(QStringLiteral("[NUMERO ASIENTO]"), int64_t(v_.NumeroAsiento));
    fijos_.total = Fijo(QStringLiteral("CabImporte"), v_.Total);
    fijos_.periodo = Fijo(QStringLiteral("Periodo"), periodo_);
    fijos_.tc = Fijo(QStringLiteral("TC"), tc_);
    fijos_.sucursal = Fijo(QStringLiteral("Sucursal"), sucursal_);
    fijos_.numero = Fijo(QStringLiteral("Numero"), numero_);
    fijos_.letra = Fijo(QStringLiteral("Letra"), letra_);
    fijos_.tipoReg = Fijo(QStringLiteral("Tipo_Reg"), v_.TipoReg);
    fijos_.caja = Fijo(QStringLiteral("IdCajas"), caja_);
    fijos_.usuario = Fijo(QStringLiteral("USUARIO_LOGEADO"), v_.Usuario);
    // The entry date also fills FechaSubDiario and the default due date, used when a line has no
    // cheque due date.
    fijos_.fecha = FijoFecha(QStringLiteral("Fecha"), fecha_);
    fijos_.fechaSubDiario = FijoFecha(QStringLiteral("FechaSubDiario"), fecha_);
    fijos_.vencimiento = FijoFecha(QStringLiteral("Vencimiento"), fecha_);
    fijos_.grabacion = FijoFecha(QStringLiteral("Fechahora_Grabacion"), grabacion_);
}

// Builds one pair in a throwaway list and keeps its only element, so every line can copy it
// without redoing the literal.
CampoValor ArmadoAsiento::FijoFecha(const QString& campo, const QString& literal) {
    CamposValores uno;
    AgregarCampoFecha(uno, campo, literal, true);
    return uno.front();
}

// Text pairs need the connection to be formatted, so this overload is a const member and not
// static like the template.
CampoValor ArmadoAsiento::Fijo(const QString& campo, const QString& valor) const {
    CamposValores uno;
    AgregarCampoValor(Db(), uno, campo, valor, kTexto, true);
    return uno.front();
}

// Rows are numbered from 1 for the messages. Statements from rows built before a Parada stay in
// lista; any other exception leaves Armar.
QString ArmadoAsiento::Armar(ListaSentencias& lista) {
    try {
        for (int i = 0; i < m_.Lineas.size(); ++i) ArmarFila(i + 1, m_.Lineas.at(i), lista);
    } catch (const Parada& p) {
        return p.mensaje;
    }
    return QString();
}

// The bank and cheque state is cleared first so that a row cannot carry over the previous row's
// cheque. A zero amount gives no line and uses no sequence number.
void ArmadoAsiento::ArmarFila(int fila, const LineaMovimiento& l, ListaSentencias& lista) {
    DB_Dll& db = Db();
    Q2Util& u = gUtil();
    banco_.clear();
    clearing_ = 0;
    propio_ = false;
    nroBancario_.clear();
    importe_ = u.ValorNumero(Variant(l[Importe]));
    if (importe_.IsZero()) return;

    const QString banco = Trim(l[Banco]);
    // With no typed account, the bank column is looked up as an account code. A bank with no
    // payment means is routed as "VerBanco", which falls through to the bank branch.
    const CuentaMedio cuentaMedioFila = BuscarCuentaMedio(Trim(l[Cuenta]), banco);
    QString medio = cuentaMedioFila.medio;
    const QString cuentaMedio = cuentaMedioFila.codigo;
    if (!banco.isEmpty() && medio.isEmpty()) medio = QStringLiteral("VerBanco");
    if (medio.isEmpty()) throw Parada{SinCuentaMedio(fila)};

    monedaFila_ = Trim(l[ColGrilla::Moneda]);
    cotizacionFila_ = u.ValorNumero(Variant(Trim(l[Cotiza])));
    const QString d = Trim(l[Concepto]);
    // A blank concept takes the movement's trimmed detail. A typed one is kept untrimmed and
    // closed with a full stop, so "Pago" becomes "Pago.".
    if (d.isEmpty()) {
        concepto_ = Trim(m_.Detalle);
    } else {
        concepto_ = l[Concepto];
        if (!concepto_.endsWith(u'.')) concepto_ += u'.';
    }

    const QString imputacion = Trim(l[Imputacion]);
    // A movement on the debit side puts the means account on D and the imputation on H; any other
    // value mirrors this.
    const bool debe = m_.DebeHaber.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const QString D = QStringLiteral("D");
    const QString H = QStringLiteral("H");

    // Cash, card and DC rows carry no bank data, because banco_ is still empty from the reset
    // above.
    if (EsMedio(medio, {"EF", "TJ", "DC"})) {
        if (cuentaMedio.isEmpty()) throw Parada{kSinCuentaCaja};
        if (debe) {
            Linea(cuentaMedio, D, lista);
            Linea(imputacion, H, lista);
        } else {
            Linea(imputacion, D, lista);
            Linea(cuentaMedio, H, lista);
        }
        return;
    }

    // Origin and destination are set before the account check and are not reset per row. A later
    // non-cheque line that carries bank data writes whatever the last cheque row left.
    if (EsMedio(medio, {"CH"})) {
        const QString origenFila = Trim(l[CuentaOrigen]);
        if (debe) {
            origen_ = imputacion;
            destino_ = origenFila.isEmpty() ? cuentaMedio : origenFila;
        } else {
            origen_ = origenFila.isEmpty() ? cuentaMedio : origenFila;
            destino_ = imputacion;
        }
        if (cuentaMedio.isEmpty()) throw Parada{kSinCuentaCheques};
        // The order of LeerCheque against each Linea decides which lines carry the cheque. On
        // debit only the means line does. On a deposit both do. On any other credit only the means
        // line does, because the imputation line is written before the cheque is read.
        if (debe) {
            LeerCheque(l);
            Linea(cuentaMedio, D, lista);
            banco_.clear();
            Linea(imputacion, H, lista);
        } else if (m_.Modo == ModoMovimiento::DepositoCheques) {
            LeerCheque(l);
            Linea(imputacion, D, lista);
            Linea(cuentaMedio, H, lista);
        } else {
            Linea(imputacion, D, lista);
            LeerCheque(l);
            Linea(cuentaMedio, H, lista);
        }
        return;
    }

    // Only bank modes accept bank or "VerBanco" means, and they need an imputation. The raw bank
    // column is used as the bank side's account code.
    if (!EsModoBanco(m_.Modo)) throw Parada{MedioNoAdmitido(fila)};
    if (imputacion.isEmpty()) throw Parada{SinImputacion(fila)};
    if (debe) {
        // On debit the bank line carries the bank id, which is cleared so the imputation line
        // carries none.
        banco_ = BancoDeCuenta(banco);
        Linea(banco, D, lista);
        banco_.clear();
        Linea(imputacion, H, lista);
    } else {
        Linea(imputacion, D, lista);
        banco_ = BancoDeCuenta(banco);
        // A bank id that V_TA_bancos does not know is written as Null.
        if (!db.ExisteEnTabla(QStringLiteral("V_TA_bancos"), banco_, QStringLiteral("idbanco"))) {
            // A failed lookup raises here, before its answer is used.
            LanzaErrorPendiente();
            banco_ = QStringLiteral("NULL");
        }
        Linea(banco, H, lista);
    }
}

// The key prefix keeps the two kinds of lookup apart: typed "1105" gives "O|1105", and a blank
// typed account with bank "1105" gives "C|1105". A code that is not found is cached as an empty
// entry, so it is looked up only once per build.
ArmadoAsiento::CuentaMedio ArmadoAsiento::BuscarCuentaMedio(const QString& tipeada, const QString& banco) {
    // By its optional code (column 0), or by the code in column 2.
    const QString clave = tipeada.isEmpty() ? QStringLiteral("C|") + banco : QStringLiteral("O|") + tipeada;
    if (const auto h = cuentasMedio_.constFind(clave); h != cuentasMedio_.constEnd()) return *h;
    DB_Dll& db = Db();
    Q2Util& u = gUtil();
    CuentaMedio c;
    ado::Recordset rs;
    const bool hay = tipeada.isEmpty()
                         ? db.ExisteEnTabla(QStringLiteral("ma_cuentas"), banco, QStringLiteral("Codigo"), &rs)
                         : db.ExisteEnTabla(QStringLiteral("ma_cuentas"), tipeada, QStringLiteral("CodigoOpcional"), &rs);
    LanzaErrorPendiente();
    if (hay) {
        c.medio = Trim(u.LeerCampo(rs[QStringLiteral("MedioDePago")]).toString());
        c.codigo = Trim(u.LeerCampo(rs[QStringLiteral("codigo")]).toString());
    }
    db.CierraRecordset(rs);
    cuentasMedio_.insert(clave, c);
    return c;
}

// The account's currency is read as a number, cached per account; for example "   2" gives 2,
// which is above 1 and so counts as foreign.
bool ArmadoAsiento::EnOtraMoneda(const QString& cuenta) {
    if (const auto h = otraMoneda_.constFind(cuenta); h != otraMoneda_.constEnd()) return *h;
    Q2Util& u = gUtil();
    const QString moneda = u.LeerCampo(Variant(Db().DatosTabla(QStringLiteral("ma_cuentas"), cuenta,
                                                               QStringLiteral("moneda"), QStringLiteral("Codigo"))))
                               .toString();
    LanzaErrorPendiente();
    const bool otra = u.ValorNumero(Variant(moneda)) > Currency(1);
    otraMoneda_.insert(cuenta, otra);
    return otra;
}

// This replaces any bank id set by the bank branch with the row's bank column. The clearing comes
// from the Horas column, and the Serie and Numero columns become "series-number", for example
// "A-12345".
void ArmadoAsiento::LeerCheque(const LineaMovimiento& l) {
    Q2Util& u = gUtil();
    banco_ = Trim(l[Banco]);
    clearing_ = Conv::CLng(Variant(u.ValorNumero(Variant(Trim(l[Horas])))));
    QString descripcion;
    propio_ = EsCuentaCheques(Trim(l[Cuenta]), descripcion, QString());
    // A blank due date is a cheque without one: its lines fall due on the entry date.
    const QString vence = Trim(l[ColGrilla::Fecha]);
    vencimiento_ = QDate();
    if (!vence.isEmpty()) {
        const auto f = Conv::LeerFechaHora(vence);
        // Text that does not parse as a date raises a type-mismatch error, not a Parada.
        if (!f || !f->dia.isValid()) throw ErrVb::TiposNoCoinciden();
        vencimiento_ = f->dia;
    }
    nroBancario_ = Trim(l[Serie]) + u'-' + Trim(l[ColGrilla::Numero]);
    // The cheque fields are filled before the blank-bank stop, but that stop ends the build
    // anyway.
    if (banco_.isEmpty()) throw Parada{kSinBanco};
}

void ArmadoAsiento::Linea(const QString& cuenta, const QString& lado, ListaSentencias& lista) {
    Q2Util& u = gUtil();
    // The message gives the count of lines written so far and the row's amount.
    if (Trim(cuenta).isEmpty())
        throw Parada{kSinCuentaLinea + QString::number(lineas_) + QStringLiteral(" Importe: ") + TextoNumero(importe_)};
    // The counter runs across the whole entry, so Secuencia goes 1, 2, 3… over all rows, not per
    // row.
    ++lineas_;

    // The line's currency: that of a foreign-currency account comes from the row (its rate too).
    QString moneda = QStringLiteral("   1");
    Currency cotizacion = 1;
    // The local currency and rate 1 are kept unless the account is foreign and the row names a
    // currency, in which case the row's rate is used as typed.
    if (EnOtraMoneda(Trim(cuenta)) && !monedaFila_.isEmpty()) {
        moneda = u.FormatoCodigo(monedaFila_, 4);
        cotizacion = cotizacionFila_;
    }

    // Starting the list with the entry date makes it the first value. The push order here is the
    // column order of the INSERT.
    pares_.assign(1, fijos_.fecha);
    pares_.push_back(fijos_.fechaSubDiario);
    pares_.push_back(fijos_.unegocio);
    pares_.push_back(fijos_.mes);
    pares_.push_back(fijos_.asiento);
    Par(QStringLiteral("Cuenta"), Trim(cuenta), kTexto);
    Par(QStringLiteral("Secuencia"), int64_t(lineas_));
    pares_.push_back(fijos_.total);
    Par(QStringLiteral("[DEBE-HABER]"), lado, kTexto);
    Par(QStringLiteral("Importe"), importe_);
    for (const CampoValor* p : {&fijos_.periodo, &fijos_.tc, &fijos_.sucursal, &fijos_.numero, &fijos_.letra,
                                &fijos_.tipoReg})
        pares_.push_back(*p);
    Par(QStringLiteral("DETALLE"), concepto_, kTexto);
    Par(QStringLiteral("Moneda"), moneda, kTexto);
    Par(QStringLiteral("Cotizacion"), cotizacion);
    pares_.push_back(fijos_.caja);
    // The bank id is put in only when its trimmed text is at most four characters; the cheque
    // columns are put in whenever it is not blank.
    if (!Trim(banco_).isEmpty()) {
        // A bank value longer than a bank code (an account without chequebook) is left out.
        if (Trim(banco_).size() <= 4) Par(QStringLiteral("IdBanco"), u.FormatoCodigo(banco_, 4), kTexto);
        Par(QStringLiteral("NroComprobanteBancario"), nroBancario_, kTexto);
        Par(QStringLiteral("Clearing"), int64_t(clearing_));
        Par(QStringLiteral("ChPropio"), int64_t(propio_ ? 1 : 0));
        // A cheque with no due date falls due on the entry date, through the shared pair.
        if (EsFechaNula(vencimiento_)) pares_.push_back(fijos_.vencimiento);
        else Par(QStringLiteral("Vencimiento"), vencimiento_);
        Par(QStringLiteral("CuentaOrigen"), Trim(origen_), kTexto);
        Par(QStringLiteral("CuentaDestino"), Trim(destino_), kTexto);
    } else {
        pares_.push_back(fijos_.vencimiento);
    }
    pares_.push_back(fijos_.usuario);
    pares_.push_back(fijos_.grabacion);
    ArmarSentenciaSQL(pares_, lista, kTabla);
}
