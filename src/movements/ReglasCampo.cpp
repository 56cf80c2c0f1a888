/*
 * Validates the movement screen's fields one at a time, and the whole movement before saving.
 * ValidarCampo trims the value, refuses an empty required header field, looks the rule up by name
 * in a TablaReglas and runs it with a Sentencia that wraps each lookup in the error dialog.
 * Leaving that dialog throws SalirRegla, which ends the rule as a refusal with no message.
 * ReglasMovimiento fills the table with the header rules defined here and forwards the line names
 * to ReglaLinea. ValidarMovimiento runs every header field, then each line's chosen cells, through
 * ValidarCampo on a copy of the movement, and writes the copy back after each field.
 */
#include "movements/ReglasCampo.h"

#include "costcentres/SentenciaCCosto.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "movements/ReglasLinea.h"
#include "platform/Conversiones.h"
#include "platform/Variant.h"
#include "startup/ContextoUsuario.h"
#include "vouchers/CierreAperturaCaja.h"
#include "vouchers/NumerosEnUso.h"
#include "vouchers/Talonarios.h"

#include <QStringList>

namespace {
// Thrown by a statement whose error dialog was left: ends the rule, never seen outside the frame.
struct SalirRegla {};

// Fields the frame refuses when empty; a rule name is looked for inside this text.
const QString kObligatorios = QStringLiteral("SUCURSAL , NUMERO , LETRA , Fecha");

// Types that never number a cash or bank movement.
const QStringList kTiposRechazados = {
    QStringLiteral("OT"),  QStringLiteral("PR"),  QStringLiteral("FC"),   QStringLiteral("NC"),
    QStringLiteral("ND"),  QStringLiteral("FCC"), QStringLiteral("NCC"),  QStringLiteral("NDC"),
    QStringLiteral("FP"),  QStringLiteral("FPC"), QStringLiteral("NCFP"), QStringLiteral("NCCP"),
};

// Pads a numeric text with the zero image, as the header comment's zero-filled SUCURSAL and NUMERO
// need.
QString Formato(const QString& texto, const char* imagen) {
    return Conv::Format(Variant(texto), QString::fromLatin1(imagen));
}

// ---- Header rules

FinRegla ReglaFecha(EstadoCampo& c, const Sentencia& sentencia) {
    if (!Conv::IsDate(c.Valor)) return Rechazar(c, QStringLiteral("La Fecha Ingresada no es válida!!!"));
    bool cerrada = false;
    bool leido = true;
    // leido starts true and is handed to EstadoCaja to change; cerrada holds only when the
    // returned state is "Cerrado" in any case.
    sentencia([&] {
        cerrada = EstadoCaja(gCajaActual, c.Valor, &leido).compare(QLatin1String("Cerrado"), Qt::CaseInsensitive) == 0;
    });
    // The date is refused either way; the operator is told which.
    if (cerrada && !leido)
        return Rechazar(c, QStringLiteral("No se pudo leer el estado de la caja ") + gCajaActual +
                               QStringLiteral(" para la fecha ") + c.Valor +
                               QStringLiteral(". Verifique la base de datos y vuelva a intentarlo"));
    if (cerrada)
        return Rechazar(c, QStringLiteral("La caja ") + gCajaActual + QStringLiteral(" se encuentra cerrada para la fecha ") +
                               c.Valor);
    return FinRegla::Acepta;
}

FinRegla ReglaTc(EstadoCampo& c, const Sentencia& sentencia) {
    if (c.Valor.isEmpty())
        return Rechazar(c, QStringLiteral("No se ha definido el Tipo de Comprobante a utilizar! ") +
                               QStringLiteral(" -Por favor verifique en configuración..."));
    // The rejected types are matched without regard to case, so "fc" is refused like "FC".
    if (kTiposRechazados.contains(c.Valor, Qt::CaseInsensitive))
        return Rechazar(c, QStringLiteral("El comprobante Informado no se puede utilizar para este movimiento!!!"));
    // While saving, the typed number is what is checked: nothing is proposed.
    if (c.Grabando) return FinRegla::Acepta;
    // Proposes the next key from the numbering alias's books. The point of sale and number are
    // padded to four and eight digits, and Talonario takes the book left in gNroTalonario for the
    // save.
    sentencia([&c] {
        QString sucursal, numero, letra, hasta = QStringLiteral("99999999");
        bool renumera = false;
        // The books of the numbering alias, as the save and the renumbering use them.
        Obtener_Nro_Comprobante_Contable(TcNumeracion(c.Valor), sucursal, numero, letra, renumera, QString(),
                                         gUnidadNegocio, hasta);
        c.Mov.Sucursal = Formato(sucursal, "0000");
        c.Mov.Numero = Formato(numero, "00000000");
        c.Mov.Letra = letra;
        c.Mov.Talonario = gNroTalonario;
    });
    // The description lookup is its own statement, so an ignored error in the proposal still lets
    // the label be filled.
    sentencia([&c] {
        c.DescripcionTipo = gDbPrincipal().DatosTabla(QStringLiteral("ta_comprobantes"), c.Valor,
                                                      QStringLiteral("descripcion"), QStringLiteral("Codigo"),
                                                      Variant(8), QString(), true, false);
    });
    return FinRegla::Acepta;
}

// SUCURSAL and NUMERO: a number, written back zero-filled.
Regla ReglaNumerica(const char* imagen) {
    // Texto, not Valor, is rewritten so that the form shows the padded value; for example a typed
    // " 7 " is trimmed to "7" and written back as "0007".
    return [imagen](EstadoCampo& c, const Sentencia&) {
        if (!gUtil().EsNumero(Variant(c.Valor))) return Rechazar(c, QStringLiteral("Se requiere un valor numerico"));
        c.Texto = Formato(c.Valor, imagen);
        return FinRegla::Acepta;
    };
}

// LETRA closes the header: the typed key must suit the books, be free in the entries (or take
// the next free number the operator accepts) and belong to the book's point of sale.
FinRegla ReglaLetra(EstadoCampo& c, const Sentencia& sentencia) {
    // The key parts come from the movement's boxes, not from the validated text, and are
    // normalised first; for example a point of sale "12" becomes "0012" before any check.
    QString sucursal, numero, letra;
    sentencia([&] {
        sucursal = SucursalNormal(c.Mov.Sucursal);
        numero = NumeroNormal(c.Mov.Numero);
        letra = Conv::Trim(c.Mov.Letra);
    });
    // The books are those of the numbering alias; the entries are those of the type itself.
    QString tipoLibros;
    // TipoCabecera is the TC box's text, untrimmed, as the frame copied it.
    sentencia([&] { tipoLibros = TcNumeracion(c.TipoCabecera); });
    bool valido = true;
    // ValidaNroComprobante writes its own refusal into Mensaje. Talonario takes the book from
    // gNroTalonario whether the call accepts or refuses.
    sentencia([&] {
        valido = ValidaNroComprobante(tipoLibros, sucursal, numero, letra, c.Mensaje, c.Mov.Fecha);
        c.Mov.Talonario = gNroTalonario;
    });
    // Returns Rechaza without Rechazar, so the form shows the message the lookup already set.
    if (!valido) return FinRegla::Rechaza;
    // Duplicate check on the type itself, with the movement's date; mes and asiento receive values
    // that are not used here.
    sentencia([&] {
        QString mes, asiento;
        valido = ValidaComprobanteDuplicado(c.TipoCabecera, sucursal, numero, letra, c.Mensaje, mes, asiento,
                                            c.Mov.Fecha);
    });
    if (!valido) return FinRegla::Rechaza;
    sentencia([&] {
        QString proximo;
        // Only the truth of the result is used: the point of sale must belong to the books for
        // that letter. The next number found is dropped.
        valido = ProximoNroPorSucursal(tipoLibros, sucursal, letra, proximo, false, QString());
    });
    if (!valido)
        return Rechazar(c, QStringLiteral("El punto de venta informado no corresponde con la configuración del "
                                          "comprobante ingresado.") +
                               QStringLiteral("\r\nVerifique las Tablas de Comprobantes"));
    // The normalised key replaces what was typed, and CerrarCabecera tells the form to move on to
    // the grid.
    c.Mov.Sucursal = sucursal;
    c.Mov.Numero = numero;
    c.Mov.Letra = letra;
    c.CerrarCabecera = true;
    return FinRegla::Acepta;
}

FinRegla ReglaDetalle(EstadoCampo& c, const Sentencia&) {
    // The concept is required only when the total caption reads as an amount above zero; an empty
    // or non-numeric caption counts as 0.
    if (c.Valor.isEmpty() && gUtil().ValorNumero(Variant(c.Total)) > Currency())
        return Rechazar(c, QStringLiteral("Debe Informar el Concepto!!!"));
    return FinRegla::Acepta;
}

Regla DeLinea(ReglaDeLinea cual) {
    // cual is captured by value, so each line name keeps its own rule.
    return [cual](EstadoCampo& c, const Sentencia& s) { return ReglaLinea(cual, c, s); };
}
}  // namespace

LineaMovimiento* EstadoCampo::LineaActual() {
    // Fila is 1-based: row 1 is Lineas[0]. Row 0 (the captions) and any row past the last line
    // give nullptr.
    if (Fila < 1 || Fila > Mov.Lineas.size()) return nullptr;
    return &Mov.Lineas[Fila - 1];
}

FinRegla Rechazar(EstadoCampo& c, const QString& mensaje) {
    c.Mensaje = mensaje;
    return FinRegla::Rechaza;
}

void TablaReglas::Poner(const QString& nombre, Regla regla) {
    // Linear search without regard to case. Putting "fecha" after "FECHA" replaces the rule but
    // keeps the first name's spelling and place.
    for (auto& [n, r] : reglas_)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0) {
            r = std::move(regla);
            return;
        }
    reglas_.emplace_back(nombre, std::move(regla));
}

const Regla* TablaReglas::Buscar(const QString& nombre) const {
    for (const auto& [n, r] : reglas_)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

QStringList TablaReglas::Nombres() const {
    QStringList l;
    // Names in insertion order, as they were first spelled.
    for (const auto& p : reglas_) l << p.first;
    return l;
}

TablaReglas ReglasMovimiento() {
    TablaReglas t;
    t.Poner(QStringLiteral("FECHA"), ReglaFecha);
    t.Poner(QStringLiteral("TC"), ReglaTc);
    t.Poner(QStringLiteral("SUCURSAL"), ReglaNumerica("0000"));
    t.Poner(QStringLiteral("NUMERO"), ReglaNumerica("00000000"));
    t.Poner(QStringLiteral("LETRA"), ReglaLetra);
    t.Poner(QStringLiteral("DETALLE"), ReglaDetalle);
    // These names differ in case from ReglaDeColumna's, but lookups ignore case, so "MP_CUENTA"
    // finds "MP_Cuenta".
    const std::pair<const char*, ReglaDeLinea> lineas[] = {
        {"MP_TipoMov", ReglaDeLinea::TipoMov},         {"MP_IMPORTE", ReglaDeLinea::Importe},
        {"MP_CLEARING", ReglaDeLinea::Clearing},       {"MP_BANCO", ReglaDeLinea::Banco},
        {"MP_SERIE", ReglaDeLinea::Serie},             {"MP_COMPROBANTE", ReglaDeLinea::Comprobante},
        {"MP_VENCIMIENTO", ReglaDeLinea::Vencimiento}, {"MP_Cuenta", ReglaDeLinea::Cuenta},
    };
    for (const auto& [nombre, cual] : lineas) t.Poner(QString::fromLatin1(nombre), DeLinea(cual));
    return t;
}

ResultadoCampo ValidarCampo(const TablaReglas& tabla, EstadoCampo& c,
                            const std::function<int(const ado::Error&)>& dialogoError) {
    // Each input set by the frame is overwritten here and Mensaje is emptied, so a reused
    // EstadoCampo carries no old message.
    c.Valor = Conv::Trim(c.Texto);
    c.Regla = Conv::Trim(c.DataField);
    c.TipoCabecera = c.Mov.TC;
    c.Mensaje.clear();

    ResultadoCampo r;
    // rechazo moves the message into the result and empties Mensaje, so a later run on the same
    // state starts clean.
    auto rechazo = [&c, &r] {
        r.HayError = true;
        r.Mensaje = c.Mensaje;
        c.Mensaje.clear();
        return r;
    };
    // The required test looks for the trimmed rule name inside kObligatorios without regard to
    // case, so "Fecha", "fecha" and "FECHA" all count.
    if (c.Valor.isEmpty() && !c.Regla.isEmpty() && kObligatorios.contains(c.Regla, Qt::CaseInsensitive)) {
        c.Mensaje = QStringLiteral("Se debe informar el Campo: ") + c.Regla;
        return rechazo();
    }
    const Regla* regla = tabla.Buscar(c.Regla);
    // A name with no rule in the table is accepted with no message.
    if (!regla) return r;

    // Sentencia ends the rule by throwing when the dialog is left; the throw unwinds out of the
    // rule to the catch below.
    const Sentencia sentencia = [&dialogoError](const std::function<void()>& s) {
        if (!PasoConErrores(s, dialogoError)) throw SalirRegla{};
    };
    FinRegla fin = FinRegla::Acepta;
    bool salio = false;
    // An error raised by the rule outside its statements meets the same dialog; Retry runs the
    // rule again.
    const bool siguio = PasoConErrores(
        [&] {
            // SalirRegla is caught inside the outer step, so leaving a statement's dialog never
            // reaches the outer dialog as a second error.
            try {
                fin = (*regla)(c, sentencia);
            } catch (const SalirRegla&) {
                salio = true;
            }
        },
        dialogoError);
    // A field whose check could not end is not accepted: a failed lookup must not let it reach
    // the posting.
    if (salio || !siguio) {
        // The half-run rule's message is dropped: HayError with an empty message means a dialog
        // was left.
        c.Mensaje.clear();
        r.HayError = true;
        return r;
    }
    if (fin == FinRegla::Rechaza) return rechazo();
    return r;
}

// ---- Voucher key

int32_t EnteroDeTexto(const QString& texto) {
    try {
        // When CLng raises ErrVb, for a text that is no number or does not fit, the result is 0,
        // so "abc" normalises to "0000".
        return Conv::CLng(Variant(texto));
    } catch (const ErrVb&) {
        return 0;
    }
}

QString SucursalNormal(const QString& texto) {
    return Conv::Format(Variant(EnteroDeTexto(texto)), QStringLiteral("0000"));
}

QString NumeroNormal(const QString& texto) {
    return Conv::Format(Variant(EnteroDeTexto(texto)), QStringLiteral("00000000"));
}

// ---- The check before saving

QList<ColGrilla::Columna> ColumnasAValidar(const LineaMovimiento& linea) {
    using namespace ColGrilla;
    // A cell counts as filled only when it is non-empty after trimming.
    auto lleno = [&linea](Columna c) { return !linea[c].trimmed().isEmpty(); };
    // A line with no means account, bank, amount or counter account is skipped entirely, so empty
    // rows pass the save.
    if (!lleno(Cuenta) && !lleno(Banco) && !lleno(Importe) && !lleno(Imputacion)) return {};
    QList<Columna> columnas;
    if (lleno(Cuenta)) columnas << Cuenta;
    if (lleno(Banco)) columnas << Banco;
    // Counter account, amount and number are always checked on a line that has any of the four key
    // cells, even when they are blank, so their rules see the blank.
    columnas << Imputacion << Importe << Numero;
    return columnas;
}

bool ScriptsCCostoVigentes(const LineaMovimiento& linea) {
    // Both scripts are compared against the line's current amount; an amount that is no number
    // counts as 0.
    const Currency importe = gUtil().ValorNumero(Variant(linea[ColGrilla::Importe]));
    return ScriptCCostoCoincide(linea[ColGrilla::ScriptCC1], importe) &&
           ScriptCCostoCoincide(linea[ColGrilla::ScriptCC2], importe);
}

QString MensajeScriptCCosto(long fila) {
    return QStringLiteral("La distribución en centros de costo de la fila ") + QString::number(fila) +
           QStringLiteral(" no coincide con su importe. Confirme nuevamente el importe y la cuenta de la fila.");
}

bool ChequeCambiado(const LineaMovimiento& antes, const LineaMovimiento& despues) {
    using namespace ColGrilla;
    // Series and number compare trimmed and without regard to case, and the amount compares as a
    // number, so another spelling of the same amount is no change.
    const auto igual = [&](Columna c) {
        return antes[c].trimmed().compare(despues[c].trimmed(), Qt::CaseInsensitive) == 0;
    };
    return !igual(Serie) || !igual(Numero) ||
           gUtil().ValorNumero(Variant(antes[Importe])) != gUtil().ValorNumero(Variant(despues[Importe]));
}

QString MensajeChequeCambiado(long fila) {
    return QStringLiteral("El cheque de la fila ") + QString::number(fila) +
           QStringLiteral(" no está en cartera con ese número e importe: la fila muestra ahora el cheque en "
                          "cartera. Verifíquela y vuelva a grabar.");
}

QString ReglaDeColumna(ColGrilla::Columna columna) {
    using namespace ColGrilla;
    // Every column ColumnasAValidar can name maps to a rule here; other columns give "", for which
    // ValidarCampo finds no rule and accepts.
    switch (columna) {
    case Cuenta: return QStringLiteral("MP_TipoMov");
    case DescCuenta: return QStringLiteral("MP_Descripcion");
    case Banco: return QStringLiteral("MP_Banco");
    case Serie: return QStringLiteral("MP_Serie");
    case Numero: return QStringLiteral("MP_Comprobante");
    case Fecha: return QStringLiteral("MP_Vencimiento");
    case Importe: return QStringLiteral("MP_Importe");
    case Horas: return QStringLiteral("MP_CLEARING");
    case Imputacion: return QStringLiteral("MP_CUENTA");
    default: return QString();
    }
}

const CampoDeCabecera kCamposCabecera[6] = {
    {"Fecha", &Movimiento::Fecha},   {"TC", &Movimiento::TC},       {"SUCURSAL", &Movimiento::Sucursal},
    {"NUMERO", &Movimiento::Numero}, {"LETRA", &Movimiento::Letra}, {"DETALLE", &Movimiento::Detalle},
};

ResultadoCampo ValidarMovimiento(const TablaReglas& tabla, Movimiento& m, const OpcionesValidacion& opciones,
                                 const std::function<int(const ado::Error&)>& dialogoError,
                                 const std::function<bool(const CampoRevisado&, Movimiento&)>& trasCampo) {
    // revisa validates one field on a copy: the state takes the whole movement, the rule may
    // change it, and the copy is written back to m before trasCampo sees it.
    const auto revisa = [&](const QString& texto, const QString& regla, long fila, bool grabando,
                            std::optional<ColGrilla::Columna> columna, QString Movimiento::*miembro) {
        EstadoCampo c;
        c.Texto = texto;
        c.DataField = regla;
        c.Mov = m;
        c.Fila = fila;
        c.Total = opciones.Total;
        c.Grabando = grabando;
        c.CCosto = opciones.CCosto;
        ResultadoCampo r = ValidarCampo(tabla, c, dialogoError);
        m = c.Mov;
        // Header fields also take the text their rule rewrote, such as a padded point of sale;
        // cells pass no member and keep what the rules wrote into the lines.
        if (miembro) m.*miembro = c.Texto;
        // trasCampo runs even after a refusal. Its false turns an accepted field into a refusal
        // without a message but leaves a refusal's own message in place.
        if (trasCampo && !trasCampo(CampoRevisado{c, r, columna}, m) && !r.HayError) {
            r.HayError = true;
            r.Mensaje.clear();
        }
        return r;
    };
    for (const CampoDeCabecera& k : kCamposCabecera) {
        // Header fields take the current row and the caller's Grabando; with Grabando set, ReglaTc
        // proposes no new key.
        const ResultadoCampo r = revisa(m.*k.Miembro, QString::fromLatin1(k.Regla), opciones.FilaActual,
                                        opciones.Grabando, std::nullopt, k.Miembro);
        if (r.HayError) return r;
    }
    for (long fila = 1; fila <= m.Lineas.size(); ++fila) {
        // A copy of the line as it stood before its rules ran, which ChequeCambiado compares
        // against.
        const LineaMovimiento enPantalla = m.Lineas[fila - 1];
        for (ColGrilla::Columna col : ColumnasAValidar(m.Lineas[fila - 1])) {
            // Each cell is read again from m, because an earlier cell's rule may have rewritten
            // later cells of the same line.
            const QString texto = gUtil().LeerCampo(Variant(m.Lineas[fila - 1][col])).toString();
            const ResultadoCampo r = revisa(texto, ReglaDeColumna(col), fila, true, col, nullptr);
            if (r.HayError) return r;
        }
        // The portfolio read again gave the line another cheque or amount: the cashier sees it
        // before anything is saved.
        if (ChequeCambiado(enPantalla, m.Lineas[fila - 1])) return ResultadoCampo{true, MensajeChequeCambiado(fila)};
        // A cost-centre split made for another amount would post rows that do not add up.
        if (!ScriptsCCostoVigentes(m.Lineas[fila - 1])) return ResultadoCampo{true, MensajeScriptCCosto(fila)};
    }
    // Every header field and every line passed, so the result holds no error and no message.
    return {};
}
