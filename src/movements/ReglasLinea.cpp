/*
 * Checks each cell of the movement detail grid. ReglaLinea takes the row being edited, or a blank
 * line when there is none, and hands it to the rule for that column. Each rule reads the typed
 * value from the field state and looks up accounts, banks or cheques inside the given sentencia
 * callable. It then either refuses the field through Rechazar or accepts it, often filling other
 * cells such as descriptions, clearing hours, currency or cost-centre scripts. The rules test
 * c.Grabando to skip dialogs and most cell writes during the check before saving. The
 * duplicate-cheque searches, the cost-centre variable line and the payment-side account are also
 * used from outside.
 */
#include "movements/ReglasLinea.h"

#include "costcentres/ClsCCosto.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"
#include "vouchers/Cuentas.h"
#include "vouchers/forms/FrmCotiz.h"

#include <QStringList>
#include <initializer_list>

namespace {
using namespace ColGrilla;

const QString kCuentas = QStringLiteral("MA_CUENTAS");

const QString kImporteFueraDeRango = QStringLiteral(
    "Campo Importe: El importe excede el maximo admitido (922337203685477.5807)");

// Whether money holds the number the text writes (four decimals, about 922 billion units).
bool CabeEnMoneda(const QString& texto) {
    // Conv::CCur raising ErrVb counts as not fitting; the converted value is thrown away, and only
    // whether it threw matters.
    try {
        (void)Conv::CCur(Variant(texto));
        return true;
    } catch (const ErrVb&) {
        return false;
    }
}

// The field is read through LeerCampo and returned as text; field names are given in Latin-1.
QString Campo(ado::Recordset& rs, const char* nombre) {
    return gUtil().LeerCampo(rs[QString::fromLatin1(nombre)]).toString();
}
bool EsNulo(ado::Recordset& rs, const char* nombre) { return rs[QString::fromLatin1(nombre)].Value().IsNull(); }

// Equality without regard to case and without trimming; EsUno is true when `a` matches any entry
// of the list, and false for an empty list.
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool EsUno(const QString& a, std::initializer_list<const char*> lista) {
    for (const char* b : lista)
        if (Igual(a, b)) return true;
    return false;
}
// Both sides are trimmed before the case-blind compare, so " ab" and "AB " count as the same text.
bool MismoTexto(const QString& a, const QString& b) {
    return Conv::Trim(a).compare(Conv::Trim(b), Qt::CaseInsensitive) == 0;
}

// One account row by a trimmed column; the recordset is left on it.
bool CuentaPor(const char* columna, const QString& valor, ado::Recordset& rs) {
    return gDbPrincipal().ExisteEnTabla(kCuentas, valor, QString::fromLatin1(columna), &rs, Variant(8), QString(),
                                        true);
}

// The payment-means account of column 0 (by its optional code) is a cheque account.
bool LineaDeCheques(const LineaMovimiento& l, const Sentencia& sentencia) {
    // Stays false unless the lookup run inside sentencia sets it; the description that
    // EsCuentaCheques fills is not used.
    bool cheques = false;
    sentencia([&] {
        QString descripcion;
        cheques = EsCuentaCheques(Conv::Trim(l[Cuenta]), descripcion, QString());
    });
    return cheques;
}

// The rate dialog for an account kept in a foreign currency: currency, rate and amount into the
// line. The quantity it gives back is not kept.
void PideCotizacion(EstadoCampo& c, LineaMovimiento& l, const QString& moneda, const Sentencia& sentencia) {
    sentencia([&] {
        // The movement's date seeds the dialog's date; the dialog fills the local strings, and
        // only currency, rate and amount are copied back.
        QString m = moneda, cotizacion, cantidad, importe, fecha = c.Mov.Fecha;
        PideCotizacionMoneda(m, cotizacion, cantidad, importe, fecha);
        l[Moneda] = m;
        l[Cotiza] = cotizacion;
        l[Importe] = importe;
    });
}

// A null Moneda field counts as local currency; otherwise the numeric value decides, e.g. "2"
// gives true while "1" or "0" give false.
bool MonedaExtranjera(ado::Recordset& rs) {
    return !EsNulo(rs, "Moneda") && Conv::Val(Campo(rs, "Moneda")) > 1;
}

// Hands the line to the form's cost-centre object and keeps the script it gives in the column:
// empty when the account needs no cost centres or the split was cancelled.
void EntregarCCosto(EstadoCampo& c, LineaMovimiento& l, Columna columna, const QString& lineaVariables,
                    const Sentencia& sentencia) {
    // Without a cost-centre object the column is left exactly as it was.
    if (!c.CCosto) return;
    bool hay = false;
    sentencia([&] {
        QString lv = lineaVariables;
        // HayCuentasCC2 is given a copy of the variable line.
        hay = c.CCosto->HayCuentasCC2(lv, QString());
    });
    QString script;
    // The script is asked for only when there are cost-centre accounts; otherwise the empty string
    // is written, which clears a script left from an earlier account.
    if (hay) sentencia([&] { script = c.CCosto->SCriptCCosto(false, QString()); });
    // The "CANCELADO" answer is matched without regard to case and stored as an empty script.
    if (Igual(script, "CANCELADO")) script.clear();
    l[columna] = script;
}

// The rules read and write the current row; outside the grid's lines they work on a blank line
// that nobody keeps.
LineaMovimiento& Linea(EstadoCampo& c, LineaMovimiento& suelta) {
    // LineaActual can give null, e.g. when the focus is outside the grid's lines.
    LineaMovimiento* l = c.LineaActual();
    return l ? *l : suelta;
}

QString MensajeChequeCargado(long fila) {
    return QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(fila);
}

// ---- Payment-means side

FinRegla ReglaTipoMov(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    // An empty payment-means cell is accepted with no lookup.
    if (c.Valor.isEmpty()) return FinRegla::Acepta;
    ado::Recordset rs;
    bool hallada = false;
    // Column 0 holds the account's optional code, not its main code.
    sentencia([&] { hallada = CuentaPor("CodigoOpcional", c.Valor, rs); });
    if (!hallada) {
        ado::Recordset medios;
        sentencia([&] {
            // Every account with a payment-means class is read to build the list of valid values
            // shown in the refusal.
            gDbPrincipal().AbrirRecordset(QStringLiteral("Select * from ma_cuentas where MedioDePago is not null "),
                                          medios, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        });
        // A read that failed has shown its own box: the field is refused without another.
        if (medios.State() != ado::adStateOpen) return Rechazar(c, QString());
        // Eof and Bof both true means the query returned no rows at all.
        if (medios.Eof() && medios.Bof())
            return Rechazar(c, QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
        QString lista;
        sentencia([&] {
            for (; !medios.Eof(); medios.MoveNext()) {
                const QString opcional = Campo(medios, "CodigoOpcional");
                // Accounts without an optional code cannot be typed here and are left out.
                // Prepending lists the accounts in the reverse of the order read.
                if (!Conv::Trim(opcional).isEmpty())
                    lista.prepend(opcional + u':' + Campo(medios, "Descripcion") + QStringLiteral("\r\n"));
            }
        });
        return Rechazar(c, QStringLiteral("Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r") + lista);
    }
    // An account whose Titulo flag reads true is refused as not postable.
    if (ValorLogico(Campo(rs, "Titulo"), Variant(true)))
        return Rechazar(c, QStringLiteral("La Cuenta: ") + c.Valor + QStringLiteral(" no es imputable."));
    // The description is written only while typing; during the save check the cell keeps what it
    // has.
    if (!c.Grabando) l[DescCuenta] = Campo(rs, "Descripcion");
    // A class that is not there passes the kind's tests and is refused after them.
    if (!EsNulo(rs, "MedioDePago")) {
        const QString clase = Campo(rs, "MedioDePago");
        // Depositing cheques takes only the CH class. Cash credits and debits take EF, CH, TJ or
        // DC; any other class is refused there, while other modes accept any class.
        if (c.Mov.Modo == ModoMovimiento::DepositoCheques && !Igual(clase, "CH"))
            return Rechazar(c, QStringLiteral("Tipo de Movimiento Incorrecto para la Opcion Deposito de Cheques!!!"));
        if ((c.Mov.Modo == ModoMovimiento::CreditoCaja || c.Mov.Modo == ModoMovimiento::DebitoCaja) &&
            !EsUno(clase, {"EF", "CH", "TJ", "DC"}))
            return Rechazar(c, QStringLiteral("Tipo de Movimiento Incorrecto para la Debitos/Creditos Caja!!!"));
    } else {
        return Rechazar(c, QStringLiteral("Tipo de Movimiento Incorrecto, Debe darle atributos de Medios de Pago!!!"));
    }
    // The rate dialog opens only while typing and only for an account kept in a foreign currency.
    if (!c.Grabando && MonedaExtranjera(rs)) PideCotizacion(c, l, Campo(rs, "Moneda"), sentencia);
    // A new line charges the account of the line above.
    if (Conv::Trim(l[Imputacion]).isEmpty() && c.Fila > 1 && c.Fila - 2 < c.Mov.Lineas.size())
        l[Imputacion] = c.Mov.Lineas[c.Fila - 2][Imputacion];
    // A line that already has an amount is split again for its new account.
    if (!Conv::Trim(l[Importe]).isEmpty() && !c.Grabando) {
        QString cuenta;
        // The new value c.Valor is passed rather than the cell, because while typing the row still
        // holds the old account.
        sentencia([&] { cuenta = CuentaLadoMedio(c.Mov, l, c.Valor); });
        EntregarCCosto(c, l, ScriptCC1, LineaVariablesCCosto(c.Mov, l, cuenta, l[Importe], c.Mov.DebeHaber),
                       sentencia);
    }
    return FinRegla::Acepta;
}

FinRegla ReglaImporte(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    // An amount is mandatory in every mode.
    if (c.Valor.isEmpty()) return Rechazar(c, QStringLiteral("Debe informar el Importe"));
    // The numeric test runs before the range test, so CCur below only ever sees text that reads as
    // a number.
    if (!gUtil().EsNumero(Variant(c.Valor)))
        return Rechazar(c, QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    // A number money cannot hold would be read as 0 further on: the line would vanish unnoticed.
    if (!CabeEnMoneda(c.Valor)) return Rechazar(c, kImporteFueraDeRango);
    if (!c.Grabando) {
        QString cuenta;
        // The cost-centre split uses the row's account with the new amount c.Valor, on the
        // movement's own side.
        sentencia([&] { cuenta = CuentaLadoMedio(c.Mov, l, l[Cuenta]); });
        EntregarCCosto(c, l, ScriptCC1, LineaVariablesCCosto(c.Mov, l, cuenta, c.Valor, c.Mov.DebeHaber), sentencia);
    }
    ado::Recordset rs;
    bool hallada = false;
    sentencia([&] {
        QString codigo = l[Cuenta];
        bool opcional = true;
        // Unlike ReglaTipoMov, the account is looked up through ExisteCuenta with the
        // optional-code flag set; rs receives the row when found.
        hallada = ExisteCuenta(codigo, &rs, true, opcional);
    });
    // When the account is unknown, the amount is accepted with no cheque checks.
    if (!hallada) return FinRegla::Acepta;
    const QString numero = Conv::Trim(l[Numero]);
    if (Igual(Conv::Trim(Campo(rs, "MedioDePago")), "CH")) {
        // Starting from c.Fila makes the search skip the current row; on a hit fila becomes the
        // other row, which the message does not show.
        long fila = c.Fila;
        if (CpteMPDuplicadoCH(c.Mov, Conv::Trim(l[Imputacion]), numero, Conv::Trim(l[Serie]), Conv::Trim(l[Banco]),
                              fila))
            return Rechazar(c, QStringLiteral("Cheque ") + numero + QStringLiteral("  ya informado "));
    }
    // A cheque already received into portfolio cannot be received again, whatever its amount.
    // A line without a bank names no cheque: every cheque in portfolio has its bank.
    if (c.Mov.Modo == ModoMovimiento::DebitoCaja && !Conv::Trim(l[Banco]).isEmpty()) {
        ado::Recordset cheque;
        bool enCartera = false;
        QString comprobante;
        sentencia([&] {
            // The portfolio is searched by bank, by the series, "-" and the number (e.g.
            // "A-1234"), and by the amount as a number.
            enCartera = BuscaChequeEnCartera(Conv::Trim(l[Banco]), Conv::Trim(l[Serie]) + u'-' + numero, cheque,
                                             gUtil().ValorNumero(Variant(c.Valor)));
            if (enCartera)
                comprobante = Campo(cheque, "TC") + u' ' + Campo(cheque, "Sucursal") + Campo(cheque, "Numero") +
                              Campo(cheque, "Letra");
        });
        if (enCartera)
            return Rechazar(c, QStringLiteral("Cheque ") + numero + QStringLiteral("  ya informado en comprobante ") +
                                   comprobante);
    }
    return FinRegla::Acepta;
}

FinRegla ReglaClearing(EstadoCampo& c, LineaMovimiento& l, const Sentencia&) {
    // Any numeric clearing is accepted as typed; only non-numeric text is refused.
    if (!c.Valor.isEmpty()) {
        if (!gUtil().EsNumero(Variant(c.Valor)))
            return Rechazar(c, QStringLiteral("Campo Clearing: Se requiere un valor numerico"));
        return FinRegla::Acepta;
    }
    // An emptied clearing takes the bank's default away.
    if (!Conv::Trim(l[Banco]).isEmpty()) l[Horas].clear();
    // An empty clearing is accepted in every mode.
    return FinRegla::Acepta;
}

// While saving the bank is only checked: its description, the default clearing and the code
// typed for an optional code are the typing's business, and a clearing typed since must stay.
FinRegla ReglaBanco(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    const QString noCorrecto = QStringLiteral("El Banco Informado no es correcto!!");
    // An empty bank is refused on cheque lines and in cheque issuing; elsewhere it is accepted.
    if (c.Valor.isEmpty()) {
        if (LineaDeCheques(l, sentencia)) return Rechazar(c, QStringLiteral("Codigo de Banco: Se requiere un valor"));
        if (c.Mov.Modo == ModoMovimiento::EmisionCheques)
            return Rechazar(c, QStringLiteral("Banco: Se requiere un valor"));
        return FinRegla::Acepta;
    }
    // The mode decides what column 2 holds: a bank-type account in the bank kinds, an issuing
    // account for cheques, and otherwise a code from the bank table.
    switch (c.Mov.Modo) {
    case ModoMovimiento::CreditoBanco:
    case ModoMovimiento::DebitoBanco: {
        ado::Recordset rs;
        bool hallada = false;
        sentencia([&] { hallada = CuentaPor("Codigo", c.Valor, rs); });
        // Only an account found by its main code whose TipoVista is BC counts as a bank here.
        if (!hallada || !Igual(Campo(rs, "TipoVista"), "BC")) return Rechazar(c, noCorrecto);
        // CH accounts belong to cheque issuing and are refused in bank credits and debits.
        if (Igual(Campo(rs, "MedioDePago"), "CH"))
            return Rechazar(c, QStringLiteral("La cuenta informada debe ser utilizada para Emision de Cheques"));
        if (!c.Grabando) l[DescBanco] = Campo(rs, "Descripcion");
        return FinRegla::Acepta;
    }
    case ModoMovimiento::EmisionCheques: {
        // An account typed by its optional code goes into the cell as its code.
        QString valor = c.Valor;
        bool existe = false;
        sentencia([&] {
            QString codigo = valor;
            bool opcional = false;
            // Found this way, the account's code replaces the typed text, and later steps use that
            // code.
            existe = ExisteCuenta(codigo, nullptr, true, opcional);
            if (existe) valor = codigo;
        });
        // c.Texto is what the cell will show, so the typed optional code is replaced by the code.
        if (existe && !c.Grabando) c.Texto = valor;
        ado::Recordset rs;
        bool hallada = false;
        sentencia([&] {
            // CuentaDeBanco turns the value into its bank account; a blank result counts as not
            // found without querying the accounts.
            const QString cuenta = CuentaDeBanco(valor, false, true);
            hallada = !Conv::Trim(cuenta).isEmpty() && CuentaPor("Codigo", cuenta, rs);
        });
        if (!hallada) return Rechazar(c, noCorrecto);
        // Accounts of class DB cannot issue cheques.
        if (Igual(Campo(rs, "MedioDePago"), "DB"))
            return Rechazar(c, QStringLiteral("La cuenta informada no esta habilitada para la Emision de Cheques"));
        if (!c.Grabando) {
            sentencia([&] {
                l[DescBanco] = Conv::Trim(gDbPrincipal().DatosTabla(QStringLiteral("ma_cuentas"), valor,
                                                                    QStringLiteral("DESCRIPCION"),
                                                                    QStringLiteral("codigo")));
            });
            // A bank accepted while typing also sets the default clearing of 48.
            l[Horas] = QStringLiteral("48");
        }
        return FinRegla::Acepta;
    }
    default: {
        QString descripcion;
        sentencia([&] {
            // The bank table is searched by IDBANCO for its description; a blank description means
            // the code does not exist.
            descripcion = gDbPrincipal().DatosTabla(QStringLiteral("V_TA_BANCOS"), c.Valor,
                                                    QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"));
        });
        // The description is written before the check, so while typing an unknown code also blanks
        // the description cell.
        if (!c.Grabando) l[DescBanco] = descripcion;
        if (Conv::Trim(descripcion).isEmpty()) return Rechazar(c, QStringLiteral("Codigo de Banco Inexistente!!!"));
        if (!c.Grabando) l[Horas] = QStringLiteral("48");
        return FinRegla::Acepta;
    }
    }
}

// ---- Cheque and imputation side

FinRegla ReglaSerie(EstadoCampo& c, LineaMovimiento&, const Sentencia&) {
    // A series is at most one character; an empty one is refused only when issuing cheques.
    if (c.Valor.size() > 1) return Rechazar(c, QStringLiteral("Serie: Incorrecto"));
    if (c.Valor.isEmpty() && c.Mov.Modo == ModoMovimiento::EmisionCheques)
        return Rechazar(c, QStringLiteral("Serie: Se requiere un valor"));
    return FinRegla::Acepta;
}

FinRegla ReglaComprobante(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    // An empty number is refused only on cheque lines.
    if (c.Valor.isEmpty()) {
        if (LineaDeCheques(l, sentencia)) return Rechazar(c, QStringLiteral("Numero Comprobante: Se requiere un valor"));
        return FinRegla::Acepta;
    }
    // ValorDoble giving 0 refuses both "0" and text that is not a number.
    if (gUtil().ValorDoble(Variant(c.Valor)) == 0)
        return Rechazar(c, QStringLiteral("Numero Comprobante: Se requiere un valor numerico"));
    const QString serie = Conv::Trim(l[Serie]);
    // The cheque key is the trimmed series, "-" and the number: series "A" and number "1234" give
    // "A-1234", and no series gives "-1234".
    const QString cheque = serie + u'-' + c.Valor;
    // fila receives the row of a duplicate found by CpteMPDuplicado.
    long fila = 0;
    switch (c.Mov.Modo) {
    case ModoMovimiento::CreditoCaja:
    case ModoMovimiento::DepositoCheques: {
        // The cheque must be in portfolio; the line then takes its data, also while saving.
        QString banco;
        ado::Recordset rs;
        bool enCartera = false;
        sentencia([&] {
            // The bank cell is turned into the bank code the portfolio is searched by; the
            // duplicate check below uses that same code.
            banco = BancoDeCuenta(Conv::Trim(l[Banco]));
            enCartera = BuscaChequeEnCartera(banco, cheque, rs, gUtil().ValorNumero(Variant(l[Importe])));
        });
        if (!enCartera) return Rechazar(c, kMensajeChequeInexistente);
        // A cheque in portfolio but already on another row of this grid is refused, naming that
        // row.
        if (CpteMPDuplicado(c.Mov, c.Fila, Conv::Trim(banco), cheque, fila)) return Rechazar(c, MensajeChequeCargado(fila));
        sentencia([&] {
            l[Horas] = gUtil().LeerCampo(rs[QStringLiteral("Clearing")].Value()).toString();
            l[Importe] = gUtil().LeerCampo(rs[QStringLiteral("Importe")].Value()).toString();
            l[Fecha] = gUtil().LeerCampo(rs[QStringLiteral("vencimiento")].Value()).toString();
            const QString nro = Campo(rs, "NROCOMPROBANTEBANCARIO");
            const qsizetype guion = nro.indexOf(u'-');
            // The portfolio's bank number is split at its first "-": "B-5678" gives series "B" and
            // number "5678", and a number without "-" leaves the series empty.
            l[Serie] = guion < 0 ? QString() : nro.left(guion);
            l[Numero] = guion < 0 ? nro : nro.mid(guion + 1);
        });
        return FinRegla::Acepta;
    }
    case ModoMovimiento::EmisionCheques:
        if (CpteMPDuplicado(c.Mov, c.Fila, Conv::Trim(l[Banco]), cheque, fila))
            return Rechazar(c, MensajeChequeCargado(fila));
        return FinRegla::Acepta;
    case ModoMovimiento::DebitoCaja:
        // Cash debits check for duplicates only when the line names a bank, since a line without a
        // bank names no cheque.
        if (!Conv::Trim(l[Banco]).isEmpty() && CpteMPDuplicado(c.Mov, c.Fila, Conv::Trim(l[Banco]), cheque, fila))
            return Rechazar(c, MensajeChequeCargado(fila));
        return FinRegla::Acepta;
    default:
        return FinRegla::Acepta;
    }
}

FinRegla ReglaVencimiento(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    if (!c.Valor.isEmpty()) {
        // Text that LeerFecha cannot read as a date is refused.
        const std::optional<QDateTime> fecha = Conv::LeerFecha(c.Valor);
        if (!fecha) return Rechazar(c, QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
        // A past date only triggers a notice; the field is still accepted.
        if (fecha->date() < Reloj::Ahora().date())
            MsgBox(QStringLiteral("Aviso: La Fecha Ingresada en Menor a la Fecha Actual"), vbInformation | vbOKOnly,
                   QStringLiteral("Aviso!"));
        return FinRegla::Acepta;
    }
    const QString falta = QStringLiteral("Campo Vencimiento: Se requiere un valor");
    // An empty date is refused on cheque lines and in deposit or issuing mode; otherwise it is
    // accepted.
    if (LineaDeCheques(l, sentencia)) return Rechazar(c, falta);
    if (c.Mov.Modo == ModoMovimiento::DepositoCheques || c.Mov.Modo == ModoMovimiento::EmisionCheques)
        return Rechazar(c, falta);
    return FinRegla::Acepta;
}

FinRegla ReglaCuenta(EstadoCampo& c, LineaMovimiento& l, const Sentencia& sentencia) {
    if (c.Valor.isEmpty())
        return Rechazar(c, QStringLiteral("Debe informar la Cuenta donde imputará el Movimiento!"));
    ado::Recordset rs;
    bool porCodigo = false, porOpcional = false;
    // The account is looked up by its main code first, and by its optional code only when that
    // fails.
    sentencia([&] { porCodigo = CuentaPor("CODIGO", c.Valor, rs); });
    if (!porCodigo) sentencia([&] { porOpcional = CuentaPor("CODIGOOPCIONAL", c.Valor, rs); });
    if (!porCodigo && !porOpcional) return Rechazar(c, QStringLiteral("Codigo de Cuenta Inexistente!!"));
    if (porOpcional) {
        // The cell receives the account's code.
        c.Texto = Campo(rs, "codigo");
        // c.Valor is also replaced so that the later checks and messages use the main code.
        c.Valor = c.Texto;
    }
    if (ValorLogico(Campo(rs, "Titulo"), Variant(true)))
        return Rechazar(c, QStringLiteral("La Cuenta: ") + c.Valor + QStringLiteral(" no es imputable."));
    bool habilitada = true;
    // The current user may be barred from an account; such an account is refused as reserved.
    sentencia([&] { habilitada = CuentaHabilitadaUsuario(gUsuarioActual, c.Valor); });
    if (!habilitada) return Rechazar(c, QStringLiteral("La Cuenta: ") + c.Valor + QStringLiteral(" reservada."));
    // Also in the check before saving: the description is the account's as it stands now.
    l[DescImputacion] = Campo(rs, "Descripcion");
    // Cheques in portfolio are deposited only into a bank account.
    if (c.Mov.Modo == ModoMovimiento::DepositoCheques && !Igual(Campo(rs, "TipoVista"), "BC"))
        return Rechazar(c, QStringLiteral("Cuenta de Banco Inexistente!"));
    // During the save check the rule ends here, with no dialog and no cost-centre split.
    if (c.Grabando) return FinRegla::Acepta;
    if (MonedaExtranjera(rs)) PideCotizacion(c, l, Campo(rs, "Moneda"), sentencia);
    // The imputation is on the side opposite the movement's: "D" gives "H", and anything else
    // gives "D".
    const QString lado = Igual(c.Mov.DebeHaber, "D") ? QStringLiteral("H") : QStringLiteral("D");
    // The split goes to the second script column, with the new account and the row's amount.
    EntregarCCosto(c, l, ScriptCC2, LineaVariablesCCosto(c.Mov, l, c.Valor, l[Importe], lado), sentencia);
    return FinRegla::Acepta;
}

}  // namespace

FinRegla ReglaLinea(ReglaDeLinea cual, EstadoCampo& c, const Sentencia& sentencia) {
    // The blank line lives only for this call, so whatever a rule writes into it is lost.
    LineaMovimiento suelta;
    LineaMovimiento& l = Linea(c, suelta);
    switch (cual) {
    case ReglaDeLinea::TipoMov: return ReglaTipoMov(c, l, sentencia);
    case ReglaDeLinea::Importe: return ReglaImporte(c, l, sentencia);
    case ReglaDeLinea::Clearing: return ReglaClearing(c, l, sentencia);
    case ReglaDeLinea::Banco: return ReglaBanco(c, l, sentencia);
    case ReglaDeLinea::Serie: return ReglaSerie(c, l, sentencia);
    case ReglaDeLinea::Comprobante: return ReglaComprobante(c, l, sentencia);
    case ReglaDeLinea::Vencimiento: return ReglaVencimiento(c, l, sentencia);
    case ReglaDeLinea::Cuenta: return ReglaCuenta(c, l, sentencia);
    }
    // A value outside the listed rules is accepted.
    return FinRegla::Acepta;
}

bool CpteMPDuplicado(const Movimiento& mov, long filaActual, const QString& Banco, const QString& Cheque,
                     long& Enfila, const std::optional<QString>& Importe) {
    // Without "-" the whole text is the number and the series is empty; "-1234" gives an empty
    // series and number "1234".
    const qsizetype guion = Cheque.indexOf(u'-');
    const QString serie = guion < 0 ? QString() : Cheque.left(guion);
    const QString numero = guion < 0 ? Cheque : Cheque.mid(guion + 1);
    // Rows are numbered from 1, as on the grid; a filaActual of 0 or beyond the last row skips
    // none.
    for (long i = 1; i <= mov.Lineas.size(); ++i) {
        if (i == filaActual) continue;
        const LineaMovimiento& l = mov.Lineas[i - 1];
        if (MismoTexto(l[ColGrilla::Banco], Banco) && MismoTexto(l[ColGrilla::Serie], serie) &&
            MismoTexto(l[ColGrilla::Numero], numero) && (!Importe || MismoTexto(l[ColGrilla::Importe], *Importe))) {
            // The first matching row wins, and the search stops there.
            Enfila = i;
            return true;
        }
    }
    return false;
}

bool CpteMPDuplicadoCH(const Movimiento& mov, const QString& Tco, const QString& Suc, const QString& Nro,
                       const QString& Letra, long& Enfila) {
    for (long i = 1; i <= mov.Lineas.size(); ++i) {
        // Enfila serves both as the row to skip and as the output, so on a miss it keeps its
        // value.
        if (i == Enfila) continue;
        const LineaMovimiento& l = mov.Lineas[i - 1];
        if (MismoTexto(l[ColGrilla::Imputacion], Tco) && MismoTexto(l[ColGrilla::Numero], Suc) &&
            MismoTexto(l[ColGrilla::Serie], Nro) && MismoTexto(l[ColGrilla::Banco], Letra)) {
            Enfila = i;
            return true;
        }
    }
    return false;
}

QString LineaVariablesCCosto(const Movimiento& mov, const LineaMovimiento& linea, const QString& cuenta,
                             const QString& importe, const QString& lado) {
    // A line without currency gets "   1"; otherwise the code is passed through FormatoCodigo with
    // a width of 4.
    const QString moneda = Conv::Trim(linea[ColGrilla::Moneda]).isEmpty()
                               ? QStringLiteral("   1")
                               : gUtil().FormatoCodigo(linea[ColGrilla::Moneda], 4);
    QString s;
    // Each value is followed by "|", so the line ends with a bar: account "1105", amount "100",
    // side "D" and no currency start "1105|100|D|   1|", followed by the header's five values.
    for (const QString& v : {cuenta, importe, lado, moneda, mov.Fecha, mov.TC, mov.Sucursal, mov.Numero, mov.Letra})
        s += v + u'|';
    return s;
}

QString CuentaLadoMedio(const Movimiento& mov, const LineaMovimiento& linea, const QString& cuentaMedio) {
    const QString medio = Conv::Trim(cuentaMedio);
    const QString banco = Conv::Trim(linea[ColGrilla::Banco]);
    ado::Recordset rs;
    bool hallada = false;
    // A non-empty column 0 takes priority, looked up by optional code; the bank cell is looked up
    // by main code only when column 0 is empty.
    if (!medio.isEmpty()) hallada = CuentaPor("CodigoOpcional", medio, rs);
    else if (!banco.isEmpty()) hallada = CuentaPor("Codigo", banco, rs);
    const QString codigo = hallada ? Campo(rs, "codigo") : QString();
    // Cash, card, debit-card and cheque means charge the payment-means account itself.
    if (hallada && EsUno(Conv::Trim(Campo(rs, "MedioDePago")), {"EF", "TJ", "DC", "CH"})) return codigo;
    // Other means move the bank account of the line in the bank kinds.
    if (EsModoBanco(mov.Modo)) return banco;
    // Outside the bank kinds, an empty column 0 gives the bank cell as it stands, untrimmed;
    // otherwise it gives the code found, or empty when the lookup failed.
    return medio.isEmpty() ? linea[ColGrilla::Banco] : codigo;
}
