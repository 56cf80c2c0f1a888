/*
 * Records the journal lines of a movement whose account needs a cost-centre split, and turns them
 * into MV_ASIENTOSCCOSTO statements. An account qualifies when it has rows of its own in
 * MA_CUENTASCCOSTO or passes the distribution condition on MA_CUENTAS. Lines are recorded from one
 * of three sources: a "|"-separated line text (HayCuentasCC2), parsed entry-line insert statements
 * (HayCuentasCC), or the rows already stored (LeeCCosto). Each of these replaces the recorded
 * list. SCriptCCosto then runs one dialog per recorded line, while SCriptCCosto2 rebuilds
 * statements straight from the centres and percentages the rows carry. ActualizaHayCuentasCC2
 * finally puts the entry number and the shared counter into the placeholders.
 */
#include "costcentres/ClsCCosto.h"

#include "costcentres/DialogoCCosto.h"
#include "costcentres/SentenciaCCosto.h"
#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "startup/Utilidades.h"
#include "vouchers/TipoRegistro.h"

#include <QStringList>

// SCriptCCosto sets this counter to 0 or -1 for its dialogs and leaves it at 0 when it ends.
// ActualizaHayCuentasCC2 writes the value it holds at call time into the sequence placeholder.
int32_t gSecuenciaCCosto = 0;

namespace {

// Joins the dialog scripts in SCriptCCosto and closes each statement in SCriptCCosto2.
const QString kCrLf = QStringLiteral("\r\n");
// LeeCCosto puts this on both sides of each statement, and AsientoDeScript relies on that leading
// CR.
const QString kCr = QStringLiteral("\r");

// The text before the first "|", removed from the line together with its "|". A line with no
// "|" left is malformed: the platform's invalid-argument error, as cutting at no separator gives.
QString TomarCampo(QString& linea) {
    const qsizetype p = linea.indexOf(u'|');
    if (p < 0) throw ErrVb(5, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    // For example, "1200|D|..." gives "1200" and leaves "D|..." in the line.
    const QString campo = linea.left(p);
    linea = linea.mid(p + 1);
    return campo;
}

// The two tests of an account that needs cost centres: rows of its own, or a distribution table
// named (a blank name passes too; it only costs the dialog an empty load).
QString CondicionDistribucion(const QString& cuenta) {
    return QStringLiteral("CODIGO='") + Comillas(cuenta) + QStringLiteral("' AND (NOT CC_DIST IS NULL OR CC_DIST<>'')");
}

// A stored date as text, day first as the header shows dates (the statements read it so).
QString TextoFecha(const QDateTime& f) {
    return Conv::Format(Variant(f), f.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                            : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
}

// Used for Mes, Asiento and Secuencia in LeeCCosto, which are compared without quotes.
QString Numero(const QString& texto) { return gDbPrincipal().SQLValue(Variant(texto), QStringLiteral("@")); }

}  // namespace

// ---- Recording lines ----

bool ClsCCosto::HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual) {
    // Cleared first, so a blank text or an account that needs no cost centres leaves nothing
    // recorded.
    lineas_.clear();
    if (Conv::Trim(LineaVariables).isEmpty()) return false;

    // Only the account is consumed before the test, so a line that is not recorded keeps its other
    // eight values.
    const QString cuenta = TomarCampo(LineaVariables);
    DB_Dll& db = gDbPrincipal();
    const bool propias = db.ExisteEnTablaST(QStringLiteral("MA_CUENTASCCOSTO"), cuenta, QStringLiteral("CODIGO"));
    const bool tabla = db.ExisteEnTablaST(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("CODIGO"), nullptr,
                                          Variant(8), CondicionDistribucion(cuenta));
    if (!propias && !tabla) return false;

    // A missing "|" in any of these eight raises part-way, with nothing recorded and the text
    // partly consumed.
    const QString importe = TomarCampo(LineaVariables);
    const QString dh = TomarCampo(LineaVariables);
    const QString moneda = TomarCampo(LineaVariables);
    const QString fecha = TomarCampo(LineaVariables);
    const QString tc = TomarCampo(LineaVariables);
    const QString sucursal = TomarCampo(LineaVariables);
    const QString numero = TomarCampo(LineaVariables);
    const QString letra = TomarCampo(LineaVariables);

    // The register type the entry lines of this voucher get, so that the rows always match them.
    const QString tipoReg = ObtieneTipoRegCont(tc);
    if (tipoReg.isEmpty())
        throw ErrVb(5, QStringLiteral("No se pudo obtener el tipo de registro del comprobante ") + tc.trimmed());

    LineaCCosto l;
    l.Cuenta = Conv::Trim(cuenta);
    l.Importe = gUtil().ValorNumero(Variant(importe));
    l.DH = dh;
    l.Fecha = fecha;
    // A blank currency becomes the four-character code "   1", the same width FormatoCodigo gives.
    l.Moneda = moneda.isEmpty() ? QStringLiteral("   1") : gUtil().FormatoCodigo(moneda, 4);
    // With no previous script, the entry number stays a placeholder for ActualizaHayCuentasCC2.
    // Otherwise it is the number carried by the previous script's first statement.
    l.NumeroAsiento = CCostoActual.isEmpty() ? kMarcaAsiento : AsientoDeScript(CCostoActual);
    // The sequence is always the placeholder here, so the posting numbers it later.
    l.Secuencia = kMarcaSecuencia;
    // The period of the line's own date, as its entry lines get it.
    l.Periodo = QString::number(PeriodoDeFecha(fecha));
    l.TipoReg = tipoReg;
    l.TC = tc;
    l.Sucursal = sucursal;
    l.Numero = numero;
    l.Letra = letra;
    // At most one line is recorded per call.
    lineas_.push_back(std::move(l));
    return true;
}

bool ClsCCosto::HayCuentasCC(const ListaSentencias& ListaDeSentencias) {
    // Cleared even when the list holds no entry-line statements.
    lineas_.clear();
    DB_Dll& db = gDbPrincipal();
    Q2Util& u = gUtil();
    // Text values come quoted in the statements; the amount is read without this stripping.
    const auto sinComillas = [&u](const QString& s) { return u.QuitarCaracteres(s, QStringLiteral("'")); };
    for (const SentenciaLista& sentencia : ListaDeSentencias) {
        const std::optional<InsercionArmada> leida =
            InsercionArmada::LeerSentencia(sentencia, QStringLiteral("MV_ASIENTOS"), QStringLiteral("CUENTA"));
        // Statements that LeerSentencia does not read as an MV_ASIENTOS insert with a CUENTA
        // column are skipped.
        if (!leida) continue;
        const auto valor = [&](const char* columna) {
            return leida->Valor(leida->PosicionOUltima(QString::fromLatin1(columna)));
        };
        const auto item = [&](const char* columna) { return sinComillas(valor(columna)); };
        const QString cuenta = item("CUENTA");
        const Currency importe = u.ValorNumero(Variant(valor("IMPORTE")));

        const bool propias = db.ExisteEnTabla(QStringLiteral("MA_CUENTASCCOSTO"), cuenta, QStringLiteral("CODIGO"));
        const bool conTabla = db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("CODIGO"), nullptr,
                                               Variant(8), CondicionDistribucion(cuenta));
        // Unlike HayCuentasCC2, the account is neither trimmed nor consumed; its line is only left
        // unrecorded.
        if (!propias && !conTabla) continue;

        LineaCCosto l;
        l.Cuenta = cuenta;
        l.Importe = importe;
        l.DH = item("[Debe-Haber]");
        l.Fecha = item("Fecha");
        l.Moneda = item("Moneda");
        l.NumeroAsiento = item("[NUMERO ASIENTO]");
        l.Periodo = item("Periodo");
        l.TipoReg = item("Tipo_Reg");
        l.TC = item("TC");
        l.Sucursal = item("Sucursal");
        l.Numero = item("Numero");
        l.Letra = item("Letra");
        l.Secuencia = item("Secuencia");
        lineas_.push_back(std::move(l));
    }
    return !lineas_.empty();
}

QString ClsCCosto::LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento, const QString& Cuenta,
                             const QString& Secuencia, const QString& TipoReg, const QString& TC, const QString& Suc,
                             const QString& Nro, const QString& Letra, const QString& NewNroAsiento,
                             const QString& NewPeriodo, bool BuscaSinSecuencia) {
    lineas_.clear();
    DB_Dll& db = gDbPrincipal();
    Q2Util& u = gUtil();
    // Numbers go through the number literal, so that no text can change the statement.
    const QString sinSecuencia = QStringLiteral("Select * from MV_ASIENTOSCCOSTO  with(nolock)  WHERE ") +
                                 QStringLiteral(" PERIODO = '") + Comillas(Periodo) + QStringLiteral("' AND ") +
                                 QStringLiteral(" MES_OPERATIVO = ") + Numero(Mes) + QStringLiteral(" AND ") +
                                 QStringLiteral(" [NUMERO ASIENTO] = ") + Numero(Asiento) + QStringLiteral(" AND ") +
                                 QStringLiteral(" CUENTA = '") + Comillas(Cuenta) + QStringLiteral("' AND ") +
                                 QStringLiteral(" TIPO_REG = '") + Comillas(TipoReg) + QStringLiteral("' ");

    ado::Recordset rs;
    // The first search matches the line's exact sequence.
    db.AbrirRecordset(sinSecuencia + QStringLiteral("and Secuencia = ") + Numero(Secuencia), rs, nullptr,
                      ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Only when that finds nothing and BuscaSinSecuencia is set, the search is repeated without
    // the sequence. That can bring the rows of every sequence of the same account and entry.
    if (rs.Eof() && BuscaSinSecuencia) {
        db.CierraRecordset(rs);
        db.AbrirRecordset(sinSecuencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    }

    QString resultado;
    while (!rs.Eof()) {
        LineaCCosto l;
        l.Cuenta = Conv::Trim(Cuenta);
        l.Importe = Conv::CCur(rs[QStringLiteral("Importe")].Value());
        l.DH = u.LeerCampo(rs[QStringLiteral("DEBE-HABER")].Value()).toString();
        l.Fecha = TextoFecha(Conv::CDate(rs[QStringLiteral("Fecha")].Value()));
        l.Moneda = u.FormatoCodigo(u.LeerCampo(rs[QStringLiteral("Moneda")].Value()).toString(), 4);
        const Variant asiento = rs[QStringLiteral("NUMERO ASIENTO")].Value();
        // A row without an entry number raises the platform's invalid-use-of-null error and ends
        // the read.
        if (asiento.IsNull()) throw ErrVb::UsoDeNull();
        // NewNroAsiento and NewPeriodo, when given, replace the stored values so that the
        // statements belong to another entry or period.
        l.NumeroAsiento = NewNroAsiento.isEmpty() ? asiento.toString() : NewNroAsiento;
        l.Periodo = NewPeriodo.isEmpty() ? u.LeerCampo(rs[QStringLiteral("Periodo")].Value()).toString() : NewPeriodo;
        l.TipoReg = u.LeerCampo(rs[QStringLiteral("Tipo_Reg")].Value()).toString();
        l.TC = TC;
        l.Sucursal = Suc;
        l.Numero = Nro;
        l.Letra = Letra;
        l.CCosto = u.AjustarLargo(u.LeerCampo(rs[QStringLiteral("CCosto")].Value()).toString(), 4);
        // CCosto and Porcentaje are kept on the line so that SCriptCCosto2 can rebuild the
        // statements without the dialog.
        l.Porcentaje = float(u.ValorNumero(u.LeerCampo(rs[QStringLiteral("Porcentaje")].Value())).ToDouble());

        // Every statement carries the sequence placeholder and is wrapped in CR on both sides. Two
        // rows give "\r" S1 "\r\r" S2 "\r".
        resultado += kCr +
                     SentenciaAsientoCCosto(l.Periodo, l.NumeroAsiento, l.DH, l.TipoReg, l.Moneda, l.Fecha,
                                            Conv::Trim(l.Cuenta), kMarcaSecuencia, Conv::Trim(l.CCosto),
                                            Variant(double(l.Porcentaje)), Variant(l.Importe)) +
                     kCr;
        lineas_.push_back(std::move(l));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return resultado;
}

// ---- Scripts ----

QString ClsCCosto::SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual) {
    // -1 tells the dialog not to count its statements up.
    gSecuenciaCCosto = NumerarSecuencia ? 0 : -1;
    QString resultado;
    const size_t lineas = lineas_.size();
    for (size_t i = 0; i < lineas; ++i) {
        const LineaCCosto& l = lineas_[i];
        // One dialog per line, released when the line is done.
        const std::unique_ptr<DialogoCCosto> dialogo = NuevoDialogoCCosto();
        dialogo->CargarCcostos(l.Cuenta, l.Importe, QString(), CCostoActual);
        // A line whose account loads no centres adds nothing, not even a separator.
        if (!dialogo->gHayCCostos()) continue;
        dialogo->LblTitulo(l.TC + u' ' + l.Sucursal + u'-' + l.Numero + u' ' + l.Letra);
        // When no confirmation is needed, the cancel flag is cleared explicitly so the dialog's
        // statements are taken without showing it.
        if (dialogo->Pideconfirmacion()) dialogo->MostrarModal();
        else dialogo->gCancelar(false);
        if (dialogo->gCancelar()) {
            // Cancelling discards the statements of earlier lines and leaves later lines
            // unvisited.
            resultado = QStringLiteral("CANCELADO");
            break;
        }
        const QString asiento = l.NumeroAsiento;
        // l.Secuencia is the placeholder for lines from HayCuentasCC2 and the stored sequence for
        // lines from HayCuentasCC.
        resultado += kCrLf + dialogo->SCriptCCosto(l.Periodo, asiento, l.DH, l.TipoReg, l.Moneda, l.Fecha, l.Secuencia);
    }
    // Reset after a cancel too, so a -1 never outlasts the call.
    gSecuenciaCCosto = 0;
    return resultado;
}

QString ClsCCosto::SCriptCCosto2() {
    QStringList sentencias;
    for (size_t i = 0; i < lineas_.size(); ++i) {
        const LineaCCosto& l = lineas_[i];
        // Lines whose percentage is not positive or whose centre is blank give no statement.
        if (!(l.Porcentaje > 0) || Conv::Trim(l.CCosto).isEmpty()) continue;
        sentencias.prepend(SentenciaAsientoCCosto(l.Periodo, l.NumeroAsiento, l.DH, l.TipoReg, l.Moneda, l.Fecha,
                                                  l.Cuenta, QString::number(i + 1), Conv::Trim(l.CCosto),
                                                  Variant(double(l.Porcentaje)), Variant(l.Importe)));
    }
    QString resultado;
    for (const QString& s : sentencias) resultado += s + kCrLf;
    return resultado;
}

QString ClsCCosto::ActualizaHayCuentasCC2(QString& sTmp, const QString& Asiento) {
    Q2Util& u = gUtil();
    sTmp = u.ReemplazarMarca(sTmp, kMarcaAsiento, Asiento);
    // The counter's current value, so the caller sets it for the row before this call.
    sTmp = u.ReemplazarMarca(sTmp, kMarcaSecuencia, Conv::Str(int64_t(gSecuenciaCCosto)));
    return sTmp;
}

// ---- Reading scripts ----

int ClsCCosto::PosicionCampo(const QString& Lista, const QString& Nombre, const QString& Separador) {
    // Items are compared trimmed and case-insensitively. For "Periodo, [NUMERO ASIENTO], Cuenta"
    // and "[numero asiento]" this gives 2.
    QString s = Conv::Trim(Lista);
    int n = 0;
    for (;;) {
        const int p = Conv::InStr(s, Separador, 1, true);
        // When the name is absent, the result is the number of items, which is the last position:
        // "a,b" gives 2. A blank list gives 0.
        if (p == 0) return s.isEmpty() ? n : n + 1;
        ++n;
        if (Conv::Trim(Conv::Left(s, p - 1)).compare(Nombre, Qt::CaseInsensitive) == 0) return n;
        s = Conv::Trim(Conv::Mid(s, p + int(Separador.size())));
        // A trailing separator ends the list, so "a," gives 1 when the name is absent.
        if (s.isEmpty()) return n;
    }
}

QString ClsCCosto::AsientoDeScript(const QString& CCostoActual) {
    // Searching from the second character skips the CR that LeeCCosto puts before the first
    // statement, so this finds the CR that closes that statement.
    const int cr = Conv::InStr(CCostoActual, kCr, 2);
    const QString primera = Conv::Left(CCostoActual, cr);
    // 17 is the length of "MV_ASIENTOSCCOSTO", so the text starts right after the table name.
    QString columnas = Conv::Mid(primera, Conv::InStr(primera, QStringLiteral("MV_ASIENTOSCCOSTO"), 1, true) + 17);
    // Drops the opening parenthesis of the column list. The text still runs on through VALUES, but
    // the names come first, so their positions are unaffected.
    columnas = Conv::Mid(Conv::Trim(columnas), 2);
    // 6 is the length of "VALUES"; the next step drops the parenthesis that opens the values.
    QString valores = Conv::Mid(columnas, Conv::InStr(columnas, QStringLiteral("VALUES"), 1, true) + 6);
    valores = Conv::Mid(Conv::Trim(valores), 2);
    const int n = PosicionCampo(columnas, QStringLiteral("[numero asiento]"), QStringLiteral(","));
    // The value in the same comma position as the column name, with its quotes removed.
    return gUtil().QuitarCaracteres(Conv::Trim(ObtieneToken(valores, n, QStringLiteral(","))), QStringLiteral("'"));
}
