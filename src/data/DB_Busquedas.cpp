// Lookup queries: does a row exist, one column of a row, largest and smallest values.
#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "data/SentenciasBusqueda.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"

#include <QLocale>
#include <optional>

namespace {

// Delegates to Conv::Val to read a text as a number; ComoNumero and PruebaNoTexto both rely on it.
double NumeroInicial(const QString& texto) { return Conv::Val(texto); }

// Writes a double with the fewest digits that read back as the same value, so a parsed 12.5 goes
// into SQL as "12.5" and never as a long rounded expansion.
QString NumeroSQL(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

// A Variant holding the single-quote text, or an empty or null Variant, is taken as kind 8, which
// the builders compare as a quoted text; any other Variant is taken by its integer value.
int TipoDato(const Variant& t) {
    if (t.texto() && *t.texto() == u"'") return 8;
    if (t.IsEmpty() || t.IsNull()) return 8;
    return t.toInt();
}

// The key test of ExisteEnTabla and ExisteEnTablaST for the non-text kinds.
QString PruebaNoTexto(int tipo, const QString& campo, const QString& valor) {
    // Kind 7 puts the trimmed value in as it stands, unquoted, followed by a space: "  X " gives
    // "campo = X ".
    if (tipo == 7) return campo + QStringLiteral(" = ") + valor.trimmed() + u' ';
    // Kinds 3, 4 and 5 are parsed through NumeroInicial and rewritten by NumeroSQL, so the SQL
    // carries a plain number rather than the caller's text.
    if (tipo == 3 || tipo == 4 || tipo == 5) return campo + QStringLiteral(" = ") + NumeroSQL(NumeroInicial(valor));
    // Any other kind is inserted verbatim, untrimmed and unquoted.
    return campo + QStringLiteral(" = ") + valor;
}

// A field's value read as a number (a text by the leading-number rule).
double ComoNumero(const Variant& v) {
    // Entero, Moneda and Doble are read directly. Every other kind goes through its text form.
    switch (v.tipo()) {
    case Variant::Tipo::Entero: case Variant::Tipo::Moneda: case Variant::Tipo::Doble: return v.toDouble();
    default: return NumeroInicial(v.toString());
    }
}

// The named column of the first row of a read-only query; nothing when it has no rows.
std::optional<Variant> PrimerValor(ado::Connection& cnn, const QString& sql, const QString& columna) {
    ado::Recordset rs;
    rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Bof right after opening means the query returned no rows. The recordset is closed before
    // returning so it is not left open.
    if (rs.Bof()) {
        rs.Close();
        return std::nullopt;
    }
    rs.MoveFirst();
    // The value is read into a local before Close, so it is still available once the recordset is
    // closed.
    const Variant valor = rs.Fields().Item(columna).Value();
    rs.Close();
    return valor;
}

}  // namespace

// A non-empty Condicion replaces the key test entirely, and ValorBuscado, Campo and tipo are
// ignored. If Condicion already holds " WHERE " in any case, it is appended after a space;
// otherwise " WHERE " is added. For Condicion "id = 3" the result is "SELECT TOP 1 * FROM T
// with(nolock)  WHERE id = 3".
QString SentenciaExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                               const QString& Condicion) {
    if (!Condicion.isEmpty())
        return QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") +
               (Condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                   : QStringLiteral(" WHERE ")) +
               Condicion;
    // Kind 8 trims both the column and the value and doubles any quote, so " it's " becomes
    // LTRIM(RTRIM(Campo)) ='it''s'.
    if (tipo == 8)
        return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") +
               QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") + Comillas(ValorBuscado.trimmed()) +
               u'\'';
    return QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") +
           PruebaNoTexto(tipo, Campo, ValorBuscado);
}

// Same shape as SentenciaExisteEnTabla but without TOP 1, so every matching row is selected. Kind
// 8 compares the untrimmed column with the untrimmed value.
QString SentenciaExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                                 const QString& Condicion) {
    if (!Condicion.isEmpty())
        return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
               (Condicion.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ")
                                                                                   : QStringLiteral(" WHERE ")) +
               Condicion;
    return QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ") +
           (tipo == 8 ? Campo + QStringLiteral(" ='") + Comillas(ValorBuscado) + u'\''
                      : PruebaNoTexto(tipo, Campo, ValorBuscado));
}

// Unlike the existence builders, Condicion is added with AND to the key test instead of replacing
// it. Kind 7 goes through adodate rather than being inserted raw.
QString SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                            const QString& Condicion, bool UsaTrim) {
    QString prueba;
    if (tipo == 8) {
        prueba = UsaTrim ? QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") +
                               Comillas(ValorBuscado.trimmed()) + QStringLiteral("' ")
                         : Campo + QStringLiteral(" ='") + Comillas(ValorBuscado) + QStringLiteral("' ");
    } else if (tipo == 7) {
        // Dates reach SQL only through the one date literal.
        prueba = Campo + QStringLiteral(" = ") + DB_Dll::adodate(Variant(ValorBuscado.trimmed()).toDateTime()) + u' ';
    } else {
        prueba = PruebaNoTexto(tipo, Campo, ValorBuscado);
    }
    QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + prueba;
    // A Condicion of only blanks is ignored; a non-blank one is appended untrimmed.
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + Condicion;
    return sql;
}

// No with(nolock) here, unlike SentenciaBuscaMinimo. The condition is trimmed before it is
// appended.
QString SentenciaBuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion.trimmed();
    return sql;
}

QString SentenciaBuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                  QStringLiteral("  with(nolock) ");
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion.trimmed();
    return sql;
}

// Builds the same statement as SentenciaBuscaMaximo, except that a non-blank Condicion is appended
// untrimmed.
QString SentenciaBuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Condicion.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion;
    return sql;
}

// Only native error 11 on the connection's first error leads to reconnection; anything else goes
// straight to the dialog at the end.
int DB_Dll::ErrorDeBusqueda(const ado::Error& e, int& contador, bool variosIntentos) {
    const ado::Errors& errs = Cnn().Errors();
    if (errs.Count() > 0 && errs.Item(0).NativeError == 11) {
        ReintentaConectar();
        if (gOpenFlag) {
            // contador is shared by all attempts of one call. Starting at 0, the first two errors
            // retry silently, and the third (contador reaches 3) falls through to the dialog.
            if (++contador < 3) return vbRetry;
        } else {
            bool ok = false;
            // When the link is still down, variosIntentos keeps reconnecting until success or
            // until contador reaches 3. Otherwise a single further attempt is made, and a success
            // counts toward the limit.
            if (variosIntentos) {
                while (contador < 3 && !ok) {
                    ok = ReintentaConectar();
                    if (!ok) ++contador;
                }
            } else if (ReintentaConectar()) {
                ++contador;
                ok = true;
            }
            if (ok) return vbRetry;
            // Every path through this branch returns vbRetry, after PreguntaHastaReconectar when
            // no reconnection succeeded.
            PreguntaHastaReconectar();
            return vbRetry;
        }
    }
    // The operator's choice among Abort, Retry and Ignore is returned as the handler's answer.
    return MsgBox(e.Description, vbAbortRetryIgnore + vbCritical, QStringLiteral("Aviso al Operador"));
}

// With LRCS, the recordset is reopened on the statement, which is not converted by ORACLE_Dicc,
// and left open for the caller. When SoloLectura is false, it reuses its own cursor and lock
// types. Without LRCS, a local read-only recordset runs the ORACLE_Dicc form and is closed.
bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::Recordset* LRCS, const Variant& Tipodato, const QString& Condicion, bool SoloLectura) {
    QString sql = SentenciaExisteEnTabla(Tabla, ValorBuscado, Campo, TipoDato(Tipodato), Condicion);
    sql = SS_TSinonimos(sql);
    bool resultado = false;
    // Captured by reference, so ErrorDeBusqueda's retry limit spans every attempt of this call.
    int contador = 0;
    PasoConErrores(
        [&] {
            if (LRCS) {
                if (LRCS->State() != ado::adStateClosed) LRCS->Close();
                if (SoloLectura) LRCS->Open(sql, Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
                else LRCS->Open(sql, Cnn(), LRCS->CursorType, LRCS->LockType);
                // Bof right after opening means no row matched.
                resultado = !LRCS->Bof();
            } else {
                ado::Recordset rs;
                rs.Open(ORACLE_Dicc(sql), Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
                resultado = !rs.Bof();
                rs.Close();
            }
        },
        [&](const ado::Error& e) { return ErrorDeBusqueda(e, contador, false); });
    return resultado;
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             ado::Recordset* LRCS, const Variant& Tipodato, const QString& Condicion,
                             bool SoloLectura) {
    // This variant applies neither SS_TSinonimos nor ORACLE_Dicc to the statement.
    const QString sql = SentenciaExisteEnTablaST(Tabla, ValorBuscado, Campo, TipoDato(Tipodato), Condicion);
    // Cnn() is fetched once, and the same reference serves every retried attempt.
    ado::Connection& cnn = Cnn();
    bool resultado = false;
    int contador = 0;
    PasoConErrores(
        [&] {
            if (LRCS) {
                if (LRCS->State() != ado::adStateClosed) LRCS->Close();
                if (SoloLectura) LRCS->Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                else LRCS->Open(sql, cnn, LRCS->CursorType, LRCS->LockType);
                resultado = !LRCS->Bof();
            } else {
                ado::Recordset rs;
                rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                resultado = !rs.Bof();
                rs.Close();
            }
        },
        [&](const ado::Error& e) { return ErrorDeBusqueda(e, contador, false); });
    return resultado;
}

QString DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                           const QString& Campo, const Variant& Tipodato, const QString& Condicion, bool UsaTrim,
                           bool IgnoraError, std::optional<bool>* HayFila) {
    const QString sql = SentenciaDatosTabla(Tabla, ValorBuscado, Campo, TipoDato(Tipodato), Condicion, UsaTrim);
    // HayFila is cleared first, so it stays empty whenever no query completes: an error, no
    // connection, or an unopened recordset. It is set to true or false only after a read.
    if (HayFila) HayFila->reset();

    QString resultado;
    ado::Recordset rs;
    if (IgnoraError) {
        // Silent, but a dropped connection is restored and the lookup run again, as the query
        // opener does: a screen must not lose a value because the link dropped in between.
        for (;;) {
            try {
                QString texto = SS_TSinonimos(sql);
                rs.CursorLocation = ado::adUseClient;
                // The ORACLE_Dicc conversion applies only when EsOracle holds. The SS_TSinonimos
                // rewrite is redone on every pass of the loop.
                rs.Open(EsOracle() ? ORACLE_Dicc(texto) : texto, Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly);
                const bool fila = !rs.Bof();
                if (fila) resultado = rs.Fields().Item(CampoDevuelto).Value().toString();
                rs.Close();
                if (HayFila) *HayFila = fila;
                return resultado;
            } catch (const FinDelPrograma&) {
                throw;
            } catch (...) {
                const ado::Error e = ErrorDe(std::current_exception());
                // A result of 1 retries the loop, 2 ends the program, and anything else returns an
                // empty text with HayFila left empty.
                switch (EvaluaErrorConexion(e.Number, contadorAbrir_, QStringLiteral("DatosTabla"))) {
                case 1: continue;
                case 2: Salida::Terminar(0);
                default: return QString();
                }
            }
        }
    }
    int contador = 0;
    bool sinConexion = false;
    PasoConErrores(
        [&] {
            // AbrirRecordset does its own retrying and error dialogs before control returns here.
            AbrirRecordset(sql, rs, &Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            // With no connection after opening, the lookup gives an empty text without reading the
            // recordset.
            if (!gOpenFlag) {
                sinConexion = true;
                return;
            }
            // A query the opener could not open has already been reported there.
            if (rs.State() == ado::adStateClosed) return;
            if (!rs.Bof()) resultado = rs.Fields().Item(CampoDevuelto).Value().toString();
            if (HayFila) *HayFila = !rs.Bof();
            CierraRecordset(rs);
        },
        [&](const ado::Error& e) {
            // Cleared on each error, so a value read in an attempt that then failed does not carry
            // over.
            resultado.clear();
            return ErrorDeBusqueda(e, contador, true);
        });
    if (sinConexion) return QString();
    return resultado;
}

Variant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo, QString* Condicion) {
    // Reads *Condicion at every call, so the filter added below reaches the rerun.
    auto armar = [&] { return SentenciaBuscaMaximo(QueTabla, QueCampo, Condicion ? *Condicion : QString()); };
    // Kind 7 returns the maximum as text; every other kind returns it as a number through
    // ComoNumero.
    const bool tipo7 = !Tipo.IsEmpty() && !Tipo.IsNull() && Tipo.toInt() == 7;
    QString filtroLocal;
    bool filtrado = false;
    for (;;) {
        const std::optional<Variant> leido = PrimerValor(Cnn(), armar(), QStringLiteral("MAYOR"));
        // An empty Variant only when the query returns no row at all.
        if (!leido) return Variant();
        const Variant& valor = *leido;
        // Article codes beginning with "0" do not count for the maximum (one filtered run only).
        if (!filtrado && QueTabla.compare(u"V_MA_ARTICULOS", Qt::CaseInsensitive) == 0 &&
            valor.toString().trimmed().startsWith(u'0')) {
            filtrado = true;
            const QString filtro = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            // The filter goes into the caller's Condicion, which the caller then sees, or into a
            // local when none was given. For a maximum of "0999", the rerun appends " and " plus
            // the filter to any existing condition.
            if (!Condicion) Condicion = &filtroLocal;
            if (Condicion->isEmpty()) *Condicion = filtro;
            else *Condicion += QStringLiteral(" and ") + filtro;
            // filtrado allows one rerun only, so if the filtered maximum also starts with "0" it
            // is returned as it is.
            continue;
        }
        if (tipo7) return Variant(valor.toString());
        return Variant(ComoNumero(valor));
    }
}

// Tipo is not used, and a value that is found is always returned as a number.
Variant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Variant& /*Tipo*/,
                            const QString& Condicion) {
    const std::optional<Variant> valor =
        PrimerValor(Cnn(), SentenciaBuscaMinimo(QueTabla, QueCampo, Condicion), QStringLiteral("MENOR"));
    return valor ? Variant(ComoNumero(*valor)) : Variant();
}

// Same as BuscaMinimo but with MAX, read from the MAYOR column.
Variant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Variant& /*Tipo*/,
                                  const QString& Condicion) {
    const std::optional<Variant> valor =
        PrimerValor(Cnn(), SentenciaBuscaUltimoCodigo(QueTabla, QueCampo, Condicion), QStringLiteral("MAYOR"));
    return valor ? Variant(ComoNumero(*valor)) : Variant();
}
