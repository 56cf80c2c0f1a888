/*
 * Holds the distribution dialog's logic, kept apart from the form, working on the grid's rows as
 * text. It provides the amount texts, totals and remainder, the per-cell rules that report a
 * ResultadoRegla, the handling of the percentage and amount entry boxes, the statement building,
 * the reading back of a kept script, and the SQL texts the dialog runs. Every numeric cell is read
 * through ValorNumero into Currency, and results go back as text through TextoMonto.
 */
#include "costcentres/Distribucion.h"

#include "costcentres/SentenciaCCosto.h"
#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Regional.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"
#include "startup/Utilidades.h"

#include <QStringList>
#include <optional>

namespace {

// The text read as money through the shared number reader.
Currency Numero(const QString& texto) { return gUtil().ValorNumero(Variant(texto)); }

const FilaDistribucion& FilaDe(const FilasDistribucion& filas, long fila) {
    static const FilaDistribucion vacia;
    // Rows are 1-based. A row outside the range is a shared empty row, so the entry boxes, which
    // pass row 0 with no rows, see no centre and no amount.
    return (fila >= 1 && fila <= long(filas.size())) ? filas[size_t(fila - 1)] : vacia;
}

ResultadoRegla Falla(ResultadoRegla r, const QString& mensaje) {
    r.Error = true;
    r.Mensaje = mensaje;
    return r;
}

// The start of the number rules: an empty cell fails only on a row that names a centre
// (`faltante` says what is missing); anything else must be a number. Nothing when the rule
// ends there, with its result in r.
std::optional<Conv::NumeroTexto> NumeroDeCelda(ResultadoRegla& r, const QString& valor, const FilasDistribucion& filas,
                                               long fila, const QString& faltante) {
    if (valor.isEmpty()) {
        // Either way an empty cell ends the rule; it is an error only when the row names a centre.
        if (!FilaDe(filas, fila).CCosto.isEmpty()) r = Falla(r, faltante);
        return std::nullopt;
    }
    auto n = Conv::LeerNumero(valor);
    if (!n) r = Falla(r, QStringLiteral("Debe ingresar un valor numérico!!!"));
    return n;
}

// The percentage that an amount is of the total; a zero total has none to give, so 0.
QString PorcentajeDe(double monto, Currency total) {
    // For example, 25 of a total of 200 gives TextoMonto(12.5).
    if (total.IsZero()) return TextoMonto(QStringLiteral("0"));
    return TextoMonto(monto * 100 / total.ToDouble());
}

}  // namespace

QString& FilaDistribucion::operator[](int columna) {
    switch (columna) {
    case ColLinea: return Linea;
    case ColCCosto: return CCosto;
    case ColDescripcion: return Descripcion;
    case ColPorcentaje: return Porcentaje;
    // Any column other than the four named ones reads and writes the amount.
    default: return Importe;
    }
}

const QString& FilaDistribucion::operator[](int columna) const {
    // The const form reuses the mutable mapping without writing through it.
    return const_cast<FilaDistribucion&>(*this)[columna];
}

// ---- Texts

QString TextoMonto(const QString& valor) { return FmtMoneda(valor, Variant(kDecimalesConfigurados), false, 0); }
QString TextoMonto(Currency valor) { return TextoMonto(Variant(valor).toString()); }
QString TextoMonto(double valor) { return TextoMonto(Variant(valor).toString()); }

QString TextoParte(Currency base, Currency porcentaje) {
    // base and porcentaje carry four decimals each; their product over 100 has exactly ten.
    __int128 n = __int128(base.Scaled()) * porcentaje.Scaled();
    const bool negativo = n < 0;
    // The digits are built from the magnitude, and the sign is added back at the end.
    if (negativo) n = -n;
    constexpr int64_t kEscala = 10000000000LL;
    auto digitos = [](__int128 v) {
        QString s;
        do {
            s.prepend(QChar(u'0' + int(v % 10)));
            v /= 10;
        } while (v > 0);
        return s;
    };
    QString texto = digitos(n / kEscala);
    // Padding keeps leading zeros of the fraction: a remainder of 5 becomes "0000000005" before
    // trailing zeros are cut.
    QString fraccion = digitos(n % kEscala).rightJustified(10, u'0');
    while (fraccion.endsWith(u'0')) fraccion.chop(1);
    // The decimal separator comes from the current regional settings, not the platform format.
    if (!fraccion.isEmpty()) texto += Regional::Actual().decimal + fraccion;
    return negativo && texto != u"0" ? u'-' + texto : texto;
}

// ---- Totals

bool Validato(const FilasDistribucion& filas, const QString& total, Currency& Porc, Currency& Importe) {
    // The sums are added to what the caller passes in Porc and Importe, so the caller starts them
    // at zero. Only the amount decides the result.
    for (const FilaDistribucion& f : filas) {
        Importe += Numero(f.Importe);
        Porc += Numero(f.Porcentaje);
    }
    // The total goes through TextoMonto first, so it is rounded to the configured decimals before
    // the comparison.
    Currency diferencia = Importe - Numero(TextoMonto(total));
    if (diferencia < Currency()) diferencia = -diferencia;
    // 5000 at four decimals is 0.5: rows adding up to 199.60 against 200 pass, and 199.50 does
    // not.
    return diferencia < Currency::FromScaled(5000);
}

QString MensajeFueraDeLimites(const QString& total, Currency Porc, Currency Importe) {
    const QString rc = QStringLiteral("\r\n");
    return QStringLiteral("LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!") + rc + rc +
           QStringLiteral("Valores esperados:") + rc + QStringLiteral("    Porcentaje = 100.000") + rc +
           QStringLiteral("    Importe = ") + TextoMonto(total) + rc + QStringLiteral("Valores resultantes:") + rc +
           QStringLiteral("    Porcentaje = ") + TextoMonto(Porc) + rc + QStringLiteral("    Importe = ") +
           TextoMonto(Importe) + rc + rc + QStringLiteral("Por favor corrija los datos y vuelva a intentarlo.");
}

RestoDistribucion CalcularResto(const FilasDistribucion& filas, const QString& total) {
    Currency distribuido;
    for (const FilaDistribucion& f : filas) {
        const Currency v = Numero(f.Importe);
        // Only positive amounts count as distributed.
        if (v > Currency()) distribuido += v;
    }
    const Currency t = Numero(total);
    RestoDistribucion r;
    r.RestoImporte = TextoMonto(distribuido);
    r.RestoPorc = PorcentajeDe(Numero(r.RestoImporte).ToDouble(), t);
    // Cuadra needs an exact match with the rounded total; Validato allows up to 0.5 off.
    r.Cuadra = distribuido == Numero(TextoMonto(total));
    // Total 200 with rows of 50 and 30 gives Resto 80 (40%) and Saldo 120 (60%).
    r.SaldoImporte = TextoMonto(t - Numero(r.RestoImporte));
    r.SaldoPorc = PorcentajeDe(Numero(r.SaldoImporte).ToDouble(), t);
    return r;
}

int64_t SumaEnteraPorcentajes(FilasDistribucion& filas) {
    int64_t suma = 0;
    for (FilaDistribucion& f : filas) {
        // Rows with a blank centre or a percentage that is not positive are left out.
        if (Conv::Trim(f.CCosto).isEmpty() || Numero(Conv::Trim(f.Porcentaje)) <= Currency()) continue;
        // A percentage above 100 is rewritten in the row itself as "100".
        if (Numero(Conv::Trim(f.Porcentaje)) > Currency(100)) f.Porcentaje = QStringLiteral("100");
        // The running sum is made an integer after each row, so fractions are dropped step by step
        // rather than once at the end.
        suma = (Currency::FromScaled(suma * Currency::Escala) + Numero(Conv::Trim(f.Porcentaje))).RoundToInteger();
    }
    return suma;
}

// ---- Rules

ResultadoRegla ReglaPorcentaje(const QString& valor, const FilasDistribucion& filas, long fila, const QString& total) {
    ResultadoRegla r;
    r.Columna = ColPorcentaje;
    const auto n = NumeroDeCelda(r, valor, filas, fila, QStringLiteral("Debe ingresar un porcentaje!!!"));
    if (!n) return r;
    // Both ends are allowed: 0 and 100 pass.
    if (n->valor < 0 || n->valor > 100)
        return Falla(r, QStringLiteral("El porcentaje debe ser un valor entre 0 y 100!!!"));
    // For total 200 and 12.5, the amount is TextoMonto(25).
    r.Importe = TextoMonto(Numero(total).ToDouble() * n->valor / 100);
    r.Editor = TextoMonto(valor);
    return r;
}

ResultadoRegla ReglaImporte(const QString& valor, const FilasDistribucion& filas, long fila, const QString& total) {
    ResultadoRegla r;
    r.Columna = ColImporte;
    const auto n = NumeroDeCelda(r, valor, filas, fila, QStringLiteral("Debe ingresar un importe!!!"));
    if (!n) return r;
    if (n->valor < 0) return Falla(r, QStringLiteral("Debe ingresar un valor positivo!!!"));
    const Currency t = Numero(total);
    // A number too large for the money type is above any total.
    if (!n->exacto || *n->exacto > t)
        return Falla(r, QStringLiteral("El importe no puede ser mayor al importe total!!!"));
    r.Porcentaje = PorcentajeDe(n->valor, t);
    r.Editor = TextoMonto(valor);
    // Only a passing amount asks the dialog to recompute the remainder.
    r.RecalcularResto = true;
    return r;
}

ResultadoRegla ReglaCCosto(const QString& valor, const FilasDistribucion& filas, long fila,
                           const BuscarCentroFn& buscar) {
    ResultadoRegla r;
    r.Columna = ColCCosto;
    // An empty centre fails only on a row that already has an amount. Otherwise it still goes
    // through the repetition check.
    if (valor.isEmpty()) {
        if (!FilaDe(filas, fila).Importe.isEmpty()) return Falla(r, QStringLiteral("Debe ingresar un Centro de Costo."));
    } else {
        const std::optional<CentroCosto> centro = buscar(valor);
        if (!centro) return Falla(r, QStringLiteral("El Centro de Costo ingresado es inexistente."));
        // The description is filled before the title check, so a title centre fails with its
        // description shown.
        r.Descripcion = centro->Descripcion;
        if (centro->Titulo) return Falla(r, QStringLiteral("El centro de Costos es Titulo, seleccione otro!"));
    }
    // Two rows without a centre count as a repetition too.
    for (long i = 1; i <= long(filas.size()); ++i) {
        if (i == fila) continue;
        const FilaDistribucion& otra = filas[size_t(i - 1)];
        // Other rows are compared trimmed and case-insensitively with the untrimmed value. The
        // message names the other row's Linea text.
        if (Conv::Trim(otra.CCosto).compare(valor, Qt::CaseInsensitive) == 0)
            return Falla(r, QStringLiteral("El Centro de Costo se repite en la línea ") + otra.Linea);
    }
    return r;
}

std::optional<CentroCosto> BuscarCentroEnBase(const QString& codigo) {
    ado::Recordset rs;
    if (!gDbPrincipal().ExisteEnTabla(QStringLiteral("TA_CCOSTO"), codigo, QStringLiteral("CODIGO"), &rs, Variant(8),
                                      QString(), true))
        return std::nullopt;
    CentroCosto c;
    c.Descripcion = gUtil().LeerCampo(rs[QStringLiteral("Descripcion")]).toString();
    const Variant titulo = gUtil().LeerCampo(rs[QStringLiteral("Titulo")]);
    // An empty Titulo field counts as false without being converted.
    c.Titulo = !titulo.toString().isEmpty() && Conv::CBool(titulo);
    // The recordset is closed only on the found path.
    rs.Close();
    return c;
}

ResultadoRegla RevisarValoresFila(const FilasDistribucion& filas, long fila, const QString& total) {
    // The percentage rule runs first, so a row with both cells wrong reports the percentage.
    const FilaDistribucion& f = FilaDe(filas, fila);
    // Only the failure parts are kept; the values the rules compute are not passed back.
    auto soloFalla = [](const ResultadoRegla& r) {
        ResultadoRegla s;
        s.Error = r.Error;
        s.Mensaje = r.Mensaje;
        s.Columna = r.Columna;
        return s;
    };
    const ResultadoRegla porcentaje = ReglaPorcentaje(Conv::Trim(f.Porcentaje), filas, fila, total);
    if (porcentaje.Error) return soloFalla(porcentaje);
    const ResultadoRegla importe = ReglaImporte(Conv::Trim(f.Importe), filas, fila, total);
    if (importe.Error) return soloFalla(importe);
    ResultadoRegla r;
    r.Columna = ColPorcentaje;
    // A row with a centre and a positive amount still needs a positive percentage.
    if (!Conv::Trim(f.CCosto).isEmpty() && Numero(f.Importe) > Currency() && Numero(f.Porcentaje) <= Currency())
        return Falla(r, QStringLiteral("Debe ingresar un porcentaje!!!"));
    return r;
}

// ---- The entry boxes

long FilaDelCentro(const FilasDistribucion& filas, const QString& centro) {
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaDistribucion& f = filas[i];
        // A row matches by description or by code, case-insensitively. The first match wins, and 0
        // means none.
        if (f.Descripcion.compare(centro, Qt::CaseInsensitive) == 0 || f.CCosto.compare(centro, Qt::CaseInsensitive) == 0)
            return long(i) + 1;
    }
    return 0;
}

// A box takes the rule of its column's cell. The box is not empty, so the rule never looks at
// the rows.
namespace {
EntradaCaja DeLaRegla(const ResultadoRegla& r, const std::optional<QString>& porcentaje,
                      const std::optional<QString>& importe) {
    EntradaCaja e;
    e.Error = r.Error;
    e.Mensaje = r.Mensaje;
    // A rule that stops early leaves these outputs unset, so they come back empty.
    e.Porcentaje = porcentaje.value_or(QString());
    e.Importe = importe.value_or(QString());
    return e;
}
}  // namespace

EntradaCaja EntradaPorcentaje(const QString& texto, const QString& total) {
    // No rows and row 0: an empty box ends the rule without an error.
    const ResultadoRegla r = ReglaPorcentaje(Conv::Trim(texto), {}, 0, total);
    // The box's own text is reformatted, and the amount is computed from the total.
    return DeLaRegla(r, r.Editor, r.Importe);
}

EntradaCaja EntradaImporte(const QString& texto, const QString& total) {
    const ResultadoRegla r = ReglaImporte(Conv::Trim(texto), {}, 0, total);
    // The reverse of the percentage box: the percentage is computed, and the amount is the
    // reformatted text.
    return DeLaRegla(r, r.Porcentaje, r.Editor);
}

std::optional<QString> ValorDeCaja(const QString& caja, const QString& celda) {
    const QString texto = TextoMonto(caja);
    // A zero box, or one whose formatted text already equals the cell, gives nothing, so the cell
    // is left as it is.
    if (Numero(caja).IsZero() || texto == celda) return std::nullopt;
    return texto;
}

// ---- Statements

QString ScriptDistribucion(const FilasDistribucion& filas, const DatosAsientoCC& datos, const QString& cuenta,
                           int32_t& contador) {
    QStringList sentencias;
    for (const FilaDistribucion& f : filas) {
        // The same row filter as SumaEnteraPorcentajes, without its cap at 100.
        if (Conv::Trim(f.CCosto).isEmpty() || Numero(Conv::Trim(f.Porcentaje)) <= Currency()) continue;
        // One count per statement, unless the counter holds -1. The statement itself takes
        // datos.Secuencia.
        if (contador != -1) ++contador;
        // Prepending reverses the grid order in the script.
        sentencias.prepend(SentenciaAsientoCCosto(datos.Periodo, datos.NumeroAsiento, datos.DH, datos.TipoReg,
                                                  gUtil().FormatoCodigo(datos.Moneda, 4), datos.Fecha, cuenta,
                                                  datos.Secuencia, Conv::Trim(f.CCosto), Variant(f.Porcentaje),
                                                  Variant(f.Importe)));
    }
    QString script;
    for (const QString& s : sentencias) script += s + QStringLiteral("\r\n");
    return script;
}

// ---- A split kept as statements

std::vector<FilaDeScript> LeerScriptCCosto(const QString& script) {
    std::vector<FilaDeScript> filas;
    // Split on CR, the separator LeeCCosto writes. "\r" S1 "\r\r" S2 "\r" gives the pieces "", S1,
    // "", S2, "".
    const QStringList piezas = script.split(u'\r');
    for (int n = 0; n < piezas.size(); ++n) {
        const QString& pieza = piezas[n];
        // Pieces made only of spaces and LF are skipped.
        if (QString(pieza).remove(u' ').remove(u'\n').isEmpty()) continue;
        // The search is case-insensitive. The +17 below skips the length of "MV_ASIENTOSCCOSTO",
        // and .mid(1) drops the parenthesis that opens the column list.
        const qsizetype tabla = pieza.indexOf(QStringLiteral("MV_ASIENTOS"), 0, Qt::CaseInsensitive);
        if (tabla < 0) continue;
        const QString columnas = Conv::Trim(pieza.mid(tabla + 17)).mid(1);
        const qsizetype values = columnas.indexOf(QStringLiteral("VALUES"), 0, Qt::CaseInsensitive);
        if (values < 0) continue;
        const QString valores = Conv::Trim(columnas.mid(values + 6)).mid(1);
        auto valor = [&](const QString& nombre) {
            const int posicion = PosicionEnLista(columnas, nombre, QStringLiteral(","));
            // The column text still runs on through VALUES, but the names come first, so their
            // comma positions match the values.
            return gUtil().QuitarCaracteres(ObtieneToken(valores, posicion, QStringLiteral(",")), QStringLiteral("'"));
        };
        FilaDeScript f;
        // Numero is the piece's index including the skipped pieces, so the example above gives 1
        // and 3.
        f.Numero = n;
        f.CCosto = Conv::Trim(valor(QStringLiteral("CCosto")));
        f.Porcentaje = valor(QStringLiteral("Porcentaje"));
        filas.push_back(f);
    }
    return filas;
}

int PosicionEnLista(const QString& lista, const QString& nombre, const QString& separador) {
    QString s = Conv::Trim(lista);
    // With no separator, the whole list is one item.
    if (separador.isEmpty()) return s.isEmpty() ? 0 : 1;
    int n = 0;
    for (;;) {
        const qsizetype p = s.indexOf(separador, 0, Qt::CaseInsensitive);
        // When the name is absent, the result is the item count: "a,b" gives 2.
        if (p < 0) return s.isEmpty() ? n : n + 1;
        ++n;
        if (Conv::Trim(s.left(p)).compare(nombre, Qt::CaseInsensitive) == 0) return n;
        // Steps one character past the separator found.
        s = Conv::Trim(s.mid(p + 1));
        if (s.isEmpty()) return n;
    }
}

// ---- Queries

namespace ConsultasDistribucion {

QString TablasDist() {
    return QStringLiteral(
        "SELECT CODIGO,NOMBRE,CONCEPTO FROM MA_CUENTAS_CCDIST GROUP BY CODIGO,NOMBRE,CONCEPTO ORDER BY CODIGO");
}
QString CcDistDeCuenta(const QString& cuenta) {
    return QStringLiteral("SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO='") + Comillas(cuenta) + u'\'';
}
QString FilasTablaDist(const QString& codigo) {
    return QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO = '") + Comillas(codigo) + u'\'';
}
QString FilasTablaDistLista(const QString& codigo) {
    return QStringLiteral("SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO='") + Comillas(codigo) + u'\'';
}
QString PideConfirmacionTabla(const QString& codigo) {
    return QStringLiteral("SELECT PIDECONFIRMACION FROM MA_CUENTAS_CCDIST WHERE CODIGO='") + Comillas(codigo) + u'\'';
}
QString FilasCuenta(const QString& cuenta) {
    return QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO  with(nolock)  WHERE CODIGO = '") + Comillas(cuenta) + u'\'';
}
QString FilasCuentaUnidad(const QString& cuenta, const QString& unidad) {
    return QStringLiteral("SELECT * FROM MA_CUENTASCCOSTO_UNEG  with(nolock)  WHERE CODIGO = '") + Comillas(cuenta) +
           QStringLiteral("' AND UNEGOCIO = '") + Comillas(unidad) + u'\'';
}
QString CondicionUsaCCostos(const QString& cuenta) {
    // A condition text for an existence test, not a full statement.
    return QStringLiteral("CODIGO='") + Comillas(cuenta) + QStringLiteral("' AND USACCOSTOS=1");
}

}  // namespace ConsultasDistribucion
