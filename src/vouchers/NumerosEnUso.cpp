/*
 * Finds where a voucher number is already taken and what number to offer instead.
 * Obtener_Nro_Comprobante starts from the books' proposal made by
 * Obtener_Nro_Comprobante_Contable. Depending on the type, it then moves the number past a family
 * table's latest voucher or past the entries' highest number, or it deletes a stale control row.
 * ProximoNroPorSucursal checks a point of sale against the type's books and can read the book's
 * counter into Numero. BuscaComprobanteEnAsientos and ValidaComprobanteDuplicado look the voucher
 * key up in MV_ASIENTOS. Results go back through the reference arguments, and each routine handles
 * failures its own way: a dialog per step, silence, or passing them to the caller.
 */
#include "vouchers/NumerosEnUso.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "startup/Utilidades.h"
#include "vouchers/Talonarios.h"
#include "vouchers/ValoresTalonario.h"

#include <QApplication>
#include <functional>
#include <initializer_list>
#include <optional>

using namespace talonario;

namespace {

// Codes compare trimmed and without regard to case, so "vj " matches "VJ".
bool Es(const QString& tipo, const char* codigo) {
    return tipo.trimmed().compare(QLatin1String(codigo), Qt::CaseInsensitive) == 0;
}

bool EnLista(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* c : lista)
        if (Es(tipo, c)) return true;
    return false;
}

// One more than the highest number of the voucher's type, point of sale and letter in the
// entries, eight digits; "00000001" when there is none.
QString SiguienteDeAsientos(const QString& tipo, const QString& sucursal, const QString& letra) {
    ado::Recordset rs;
    CierreAlSalir cierre{rs};
    Abrir(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM MV_ASIENTOS with(nolock) WHERE TC = ") +
              Literal(tipo.trimmed()) + QStringLiteral(" AND SUCURSAL = ") + Literal(sucursal) +
              QStringLiteral(" AND LETRA = ") + Literal(letra),
          rs);
    // Both no row and a NULL maximum (no entry with that key) start the count at 1.
    if (rs.Eof()) return QStringLiteral("00000001");
    const Variant ultimo = rs[QStringLiteral("Ultimo")].Value();
    if (ultimo.IsNull()) return QStringLiteral("00000001");
    // Example: a highest number of 457 gives "00000458".
    return Ocho(gUtil().ValorNumero(ultimo).ToDouble() + 1);
}

}  // namespace

// ---------------------------------------------------------------- allocation after a collision

void Obtener_Nro_Comprobante(const QString& TipoCpte, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& Renumera, bool Verifica, const QString& /*NoUsado*/, const QString& UNegocio,
                             bool SinAlias) {
    // An empty type returns before any read and leaves every argument as given.
    if (TipoCpte.trimmed().isEmpty()) return;
    DB_Dll& db = gDbPrincipal();
    const QString rutina = QStringLiteral("Obtener_Nro_Comprobante");
    // Each step runs under the routine's error dialog. A false result means the step failed and
    // was not cured; the routine stops there, and the arguments keep whatever they had been set to
    // so far.
    const auto paso = [&](const std::function<void()>& f) { return PasoTratado(f, rutina); };
    ado::Recordset rs;
    CierreAlSalir cierre{rs};

    // The books of the numbering alias offer the number; the families below use the type itself.
    QString tipoLibros = TipoCpte;
    if (!paso([&] {
            // With SinAlias the type's own books are used; otherwise the alias TcNumeracion finds,
            // or the type itself when there is none.
            if (!SinAlias) tipoLibros = TcNumeracion(TipoCpte);
        }))
        return;
    if (!paso([&] {
            // The range end the call writes into ultimo is discarded; only point of sale, number,
            // letter and Renumera are kept.
            QString ultimo = QStringLiteral("99999999");
            // The empty date turns off the books' expiry test, so an expired book can still offer
            // its number here.
            Obtener_Nro_Comprobante_Contable(tipoLibros, Sucursal, Numero, Letra, Renumera, QString(), UNegocio,
                                             ultimo);
        }))
        return;
    // Without Verifica the books' proposal is the answer, checked against no table.
    if (!Verifica) return;

    // The type goes untrimmed into the family tables' queries, while the entries' queries trim it.
    const QString tipo = Literal(TipoCpte);
    const auto idComprobante = [&] { return Literal(Sucursal + Numero + Letra); };

    // A family table shares its numbers with other programs: past its latest voucher of the
    // point of sale and letter. Against V_MV_CPTE a number equal to the latest stays.
    const auto numeracionCompartida = [&](const QString& tabla, bool soloSiMenor) {
        // IDCOMPROBANTE is point of sale (characters 1-4), number (5-12) and letter (13). Only
        // vouchers of the same point of sale and letter count.
        return paso([&] {
            Abrir(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM ") + tabla + QStringLiteral(" WHERE TC = ") +
                      tipo + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4) = ") + Literal(Sucursal) +
                      QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1) = ") + Literal(Letra),
                  rs);
            if (!rs.Eof()) {
                const Variant ultimo = rs[QStringLiteral("Ultimo")].Value();
                if (!ultimo.IsNull()) {
                    const double L = gUtil().ValorNumero(Variant(Conv::Mid(ultimo.toString(), 5, 8))).ToDouble();
                    const double N = gUtil().ValorNumero(Variant(Numero)).ToDouble();
                    // Example: a latest "000100000123A" gives L = 123. A Numero of 120 or 123
                    // becomes "00000124"; with soloSiMenor, 123 stays.
                    if (soloSiMenor ? N < L : N <= L) Numero = Ocho(L + 1);
                }
            }
            db.CierraRecordset(rs);
        });
    };
    // existe is set only when the step runs to its end, so a failed step leaves it false and
    // nothing is moved.
    const auto existeEn = [&](const QString& tabla, bool& existe) {
        return paso([&] {
            Abrir(QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock) WHERE TC = ") + tipo +
                      QStringLiteral(" AND IDCOMPROBANTE = ") + idComprobante(),
                  rs);
            existe = !rs.Eof();
            db.CierraRecordset(rs);
        });
    };
    const auto familia = [&](const QString& tabla) {
        bool existe = false;
        // The family table moves only a number it already holds; a free number stays as the books
        // offered it.
        if (existeEn(tabla, existe) && existe) numeracionCompartida(tabla, false);
    };

    // Trips and stock movements are checked only in their own tables and return there, never
    // reaching the entries.
    if (Es(TipoCpte, "VJ")) return familia(QStringLiteral("MV_VIAJES"));
    if (EnLista(TipoCpte, {"AJP", "AJN", "VS", "IR", "TR"})) return familia(QStringLiteral("V_MV_STOCK"));

    bool enAsientos = false;
    if (!paso([&] {
            QString referencia;
            enAsientos = BuscaComprobanteEnAsientos(TipoCpte, Sucursal, Numero, Letra, referencia, QString(), true);
        }))
        return;
    // A posted number is replaced by the entries' next number. CBFP then also moves past
    // V_MV_CPTE's latest, unless it equals that latest.
    if (enAsientos) {
        if (!paso([&] { Numero = SiguienteDeAsientos(TipoCpte, Sucursal, Letra); })) return;
        if (Es(TipoCpte, "CBFP")) numeracionCompartida(QStringLiteral("V_MV_CPTE"), true);
        return;
    }
    // These types stop after the entries check: an unposted proposal keeps both its number and its
    // control rows.
    if (EnLista(TipoCpte, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC", "EEND",
                           "EENC", "SI", "TRP"}))
        return;
    // BuscaComprobanteEnAsientos answers false for OC, so OC always reaches this branch. Its
    // number moves only when C_MV_CPTE already holds the voucher.
    if (Es(TipoCpte, "OC")) {
        bool existe = false;
        if (!existeEn(QStringLiteral("C_MV_CPTE"), existe) || !existe) return;
        paso([&] {
            // The number 99999999 is left out of the maximum. A failed read leaves Numero as the
            // books offered it.
            Abrir(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM C_MV_CPTE with(nolock) WHERE TC = ") + tipo +
                      QStringLiteral(" AND SUCURSAL = ") + Literal(Sucursal) + QStringLiteral(" AND LETRA = ") +
                      Literal(Letra) + QStringLiteral(" AND NUMERO < '99999999'"),
                  rs);
            const Variant ultimo = rs.Eof() ? Variant::Null() : rs[QStringLiteral("Ultimo")].Value();
            // No row or a NULL maximum gives "00000001"; a highest "00000041" gives "00000042".
            Numero = ultimo.IsNull() ? QStringLiteral("00000001") : Ocho(gUtil().ValorNumero(ultimo).ToDouble() + 1);
            db.CierraRecordset(rs);
        });
        return;
    }
    // Not posted: a control row left by a save that never completed would block this number. The
    // control rows carry the numbering alias. The row goes only if, when the statement runs, no
    // entry of the type or of its alias holds the number: another program may have posted it
    // since the look above, and its control row must stay.
    paso([&] {
        // The DELETE and its NOT EXISTS test share this key, so both match the same point of sale,
        // number and letter.
        const QString clave = QStringLiteral(" SUCURSAL = ") + Literal(Sucursal) + QStringLiteral(" AND NUMERO = ") +
                              Literal(Numero) + QStringLiteral(" AND LETRA = ") + Literal(Letra);
        // The control row is keyed by the alias as Codigo4 pads it. The entries may hold either
        // the trimmed type or the trimmed alias, so the IN list names both.
        QString sql = QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = ") + Literal(Codigo4(tipoLibros)) +
                      QStringLiteral(" AND") + clave +
                      QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE TC IN (") +
                      Literal(TipoCpte.trimmed()) + u',' + Literal(tipoLibros.trimmed()) + QStringLiteral(") AND") +
                      clave + u')';
        long filas = 0;
        db.EjecutaConsultaSQL(sql, filas);
        // A failure left on the connection is raised as an AdoError, so the step fails under the
        // routine's dialog instead of passing unnoticed.
        if (db.Cnn().Errors().Count() > 0) throw ado::AdoError(db.Cnn().Errors().Item(0));
    });
}

// ---------------------------------------------------------------- point of sale of the book

bool ProximoNroPorSucursal(const QString& TipoCpte, const QString& Sucursal, const QString& Letra, QString& Numero,
                           bool DesdeAsientos, const QString& UNegocio) {
    DB_Dll& db = gDbPrincipal();
    // A failing statement is passed over: the routine goes on with the next one.
    const auto paso = [](const std::function<void()>& f) {
        // Every error is answered with vbIgnore and no dialog. The defaults set before each step
        // below are what the routine goes on with when a step fails before setting them.
        PasoConErrores(f, [](const ado::Error&) { return int(vbIgnore); });
    };
    ado::Recordset rs;
    CierreAlSalir cierre{rs};
    // "9900" is accepted even when no book of the type has it as its point of sale; any other
    // point of sale needs such a book.
    bool respuesta = Sucursal.trimmed() == u"9900";

    QString externo;
    paso([&] {
        externo = db.DatosTabla(QStringLiteral("V_TA_CPTE"), TipoCpte, QStringLiteral("EXTERNO"), QStringLiteral("CODIGO"),
                                Variant(8), QString(), true, false);
    });
    // An external type is accepted at once and Numero is left unchanged.
    if (!externo.isEmpty() && ValorLogico(externo, Variant(true))) return true;

    // Books are matched by A_SUC_DEFAULT whatever the letter, with the point of sale as a rounded
    // number, so "0002" and "2" find the same books.
    const QString libros = QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") +
                           Literal(Codigo4(TipoCpte)) + QStringLiteral(" AND A_SUC_DEFAULT = ") +
                           QString::number(gUtil().ValorNumero(Variant(Sucursal)).RoundToInteger());
    bool tieneLibros = false;
    paso([&] { tieneLibros = db.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), TipoCpte, QStringLiteral("CODIGO")); });
    // A type without books counts as a book of the point of sale whose number cannot be read.
    bool hayFila = true;
    // A failed read leaves hayFila true, so the routine goes on as if a book had been found.
    if (tieneLibros) paso([&] {
        Abrir(libros, rs);
        hayFila = !rs.Eof();
    });
    if (!hayFila) return respuesta;
    respuesta = true;

    if (!Letra.trimmed().isEmpty()) {
        if (tieneLibros)
            paso([&] { Numero = Ocho(NumeroDe(rs[Letra.trimmed().toUpper() + QStringLiteral("_ULTIMO_NRO")])); });
        // The posted test uses the number just read from the book. With both options, the entries'
        // next number replaces the counter only when the counter itself is posted.
        if (DesdeAsientos) paso([&] {
            QString referencia;
            if (BuscaComprobanteEnAsientos(TipoCpte, Sucursal, Numero, Letra, referencia, QString(), true))
                Numero = SiguienteDeAsientos(TipoCpte, Sucursal, Letra);
        });
    }

    if (!UNegocio.trimmed().isEmpty()) paso([&] {
        ado::Recordset unidad;
        CierreAlSalir cierreUnidad{unidad};
        // The unit filter is added to the book query, so a book of the point of sale whose
        // UNEGOCIO is NULL serves every unit.
        Abrir(libros + QStringLiteral(" AND (UNEGOCIO = ") + Literal(gUtil().FormatoCodigo(UNegocio, 4)) +
                  QStringLiteral(" OR UNEGOCIO IS NULL)"),
              unidad);
        if (unidad.Eof()) {
            MsgBox(QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"),
                   vbOKOnly | vbInformation, QStringLiteral("Aviso al operador"));
            respuesta = false;
        }
    });
    return respuesta;
}

// ---------------------------------------------------------------- posted vouchers

bool BuscaComprobanteEnAsientos(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                                const QString& Letra, QString& Referencia, const QString& Cuenta, bool SinBloqueo) {
    // OC answers false before any read; Obtener_Nro_Comprobante reaches its C_MV_CPTE branch
    // because of this.
    if (Es(TipoCpte, "OC")) return false;
    // The entries keep the type trimmed.
    QString sql = QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS") +
                  (SinBloqueo ? QStringLiteral(" with(nolock)") : QString()) + QStringLiteral(" WHERE TC = ") +
                  Literal(TipoCpte.trimmed()) + QStringLiteral(" AND SUCURSAL = ") + Literal(Sucursal) +
                  QStringLiteral(" AND NUMERO = ") + Literal(Numero) + QStringLiteral(" AND LETRA = ") + Literal(Letra);
    // A blank Cuenta looks at the lines of every account.
    if (!Cuenta.trimmed().isEmpty()) sql += QStringLiteral(" AND CUENTA = ") + Literal(Cuenta);
    ado::Recordset rs;
    CierreAlSalir cierre{rs};
    // Errors are not caught here: they reach the caller, inside whichever step made the call.
    Abrir(sql, rs);
    if (rs.Eof()) return false;
    Referencia = Conv::Format(gUtil().LeerCampo(rs[QStringLiteral("Mes_Operativo")]), QStringLiteral("00")) +
                 QStringLiteral(" - ") +
                 Conv::Format(gUtil().LeerCampo(rs[QStringLiteral("NUMERO ASIENTO")]), QStringLiteral("000000"));
    return true;
}

QString FormatoNroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra) {
    return Cuatro(Conv::Val(Sucursal)) + u'-' + Ocho(Conv::Val(Numero)) + gUtil().Cortar(Letra, 1);
}

// ---------------------------------------------------------------- duplicate voucher

bool ValidaComprobanteDuplicado(const QString& TipoCpte, const QString& Sucursal, QString& Numero,
                                const QString& Letra, QString& Mensaje, QString& MesAsiento, QString& NroAsiento,
                                const QString& Fecha) {
    DB_Dll& db = gDbPrincipal();
    bool respuesta = false;
    ado::Recordset rs;
    CierreAlSalir cierre{rs};
    // An ADO error is shown with its description, and the answer stays false.
    PasoConErrores(
        [&] {
            // The search is limited to the type's journal (its subdiary), so the same key in
            // another journal does not count as a duplicate.
            const QString diario = db.DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), TipoCpte,
                                                 QStringLiteral("SUBDIARIO"), QStringLiteral("TC"), Variant(8), QString(),
                                                 true, false);
            // The entries keep the type trimmed.
            const QString busqueda =
                QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = ") + Literal(diario) +
                QStringLiteral(" AND TC = ") + Literal(TipoCpte.trimmed()) + QStringLiteral(" AND SUCURSAL = ") +
                Literal(Sucursal) + QStringLiteral(" AND NUMERO = ") + Literal(Numero) + QStringLiteral(" AND LETRA = ") +
                Literal(Letra.trimmed());
            // First the entry of the header's date, then any.
            bool hallado = false;
            // A date that cannot be read counts as no date, and only the search over any date
            // runs.
            const std::optional<QDateTime> fecha =
                Fecha.trimmed().isEmpty() ? std::nullopt : Conv::LeerFecha(Fecha.trimmed());
            if (fecha) {
                // A match on the header's date comes first, so the reported entry is that date's
                // when one exists, otherwise any date's.
                Abrir(busqueda + QStringLiteral(" AND Fecha = ") + DB_Dll::adodate(*fecha), rs);
                hallado = !rs.Eof();
            }
            if (!hallado) {
                Abrir(busqueda, rs);
                hallado = !rs.Eof();
            }
            // Not found on any date: the number is free and the answer is true.
            if (!hallado) {
                respuesta = true;
                return;
            }

            const QString modifica = db.DatosTabla(QStringLiteral("TA_COMPROBANTES"), TipoCpte,
                                                   QStringLiteral("ModificaNumeracion"), QStringLiteral("Codigo"),
                                                   Variant(8), QString(), true, false)
                                         .toUpper();
            // A ModificaNumeracion stored in any of these false spellings means the system numbers
            // the type; any other value counts as numbered by hand.
            if (modifica == u"FALSO" || modifica == u"FALSE" || modifica == u"0") {
                // The system numbers: offer the next number, and check it in turn. It goes on
                // with eight digits, as the entries hold it.
                const QString recibido = Numero;
                // Example: "123" becomes "00000124", shown in the box through
                // FormatoNroComprobante.
                Numero = Ocho(gUtil().ValorNumero(Variant(Numero)).ToDouble() + 1);
                const int r = MsgBox(QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                                         FormatoNroComprobante(Sucursal, Numero, Letra),
                                     vbYesNo | vbExclamation, QStringLiteral("Atencion"));
                if (r == vbYes) {
                    db.CierraRecordset(rs);
                    QString mes, nro;
                    // The new number is checked over any date, and the caller's month and entry
                    // fields are left untouched. Each Yes recurses once more, so a run of taken
                    // numbers asks once per number.
                    respuesta = ValidaComprobanteDuplicado(TipoCpte, Sucursal, Numero, Letra, Mensaje, mes, nro, QString());
                } else {
                    // No restores the number as received, not in its eight-digit form.
                    Numero = recibido;
                    Mensaje = QStringLiteral("Comprobante duplicado");
                    respuesta = false;
                }
                return;
            }

            // Numbered by hand: the operator is told which entry holds the voucher.
            MesAsiento = gUtil().LeerCampo(rs[QStringLiteral("Mes_Operativo")]).toString();
            NroAsiento = gUtil().LeerCampo(rs[QStringLiteral("NUMERO ASIENTO")]).toString();
            Mensaje = QStringLiteral("Comprobante registrado en el Asiento ") + MesAsiento + u'-' + NroAsiento;
            // The journal is named only when the type has one.
            if (!diario.trimmed().isEmpty()) Mensaje += QStringLiteral("\r\n Para el subdiario: ") + diario.trimmed();
            respuesta = false;
        },
        [](const ado::Error& e) {
            MsgBox(e.Description, vbOKOnly, QApplication::applicationName());
            return int(vbOK);
        });
    return respuesta;
}
