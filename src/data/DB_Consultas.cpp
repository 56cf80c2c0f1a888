// Recordsets and statement execution.
#include "data/DB_Dll.h"

#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"

#include <cstdint>

namespace {

constexpr int32_t SIN_CONEXION = int32_t(0x80040001);
constexpr int kReintentosSilenciosos = 3;

bool Contiene(const QString& s, const QString& t) { return s.contains(t, Qt::CaseInsensitive); }

int32_t Num32(long n) { return int32_t(uint32_t(uint64_t(n))); }

// "@Admin_" marks a read of the real table; the server never sees it. A literal keeps it.
void QuitarAdmin(QString& s) { s = QuitarMarcaAdmin(s); }

}  // namespace

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, ado::Recordset& LRCS, ado::Connection* Conexionactiva,
                            int CursorType, int LockType, int Options, bool ConvOracle) {
    QString copia = SentenciaSQL;
    AbrirRecordset(copia, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& LRCS, ado::Connection* Conexionactiva,
                            int CursorType, int LockType, int /*Options*/, bool ConvOracle) {
    const QString rutina = QStringLiteral("AbrirRecordset");
    // A reconnection that succeeds resets the connection's counter; a statement that keeps
    // failing after it is retried silently a few times only, then shown.
    int silenciosos = 0;
    auto dialogo = [&](const ado::Error& e) -> int {
        if (silenciosos >= kReintentosSilenciosos) return MostrarErrorUtil(e, rutina);
        switch (EvaluaErrorConexion(e.Number, contadorAbrir_, rutina)) {
        case 1: ++silenciosos; return vbRetry;
        case 2: Salida::Terminar(0);
        default: return MostrarErrorUtil(e, rutina);
        }
    };
    QString texto;
    const std::function<void()> pasos[] = {
        [&] { CierraRecordset(LRCS); },
        [&] { LRCS.CursorLocation = ado::adUseClient; },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
        [&] {
            if (!AsegurarConexion()) {
                ado::Error e;
                e.Number = SIN_CONEXION;
                e.Description = QStringLiteral("No hay conexión con la base de datos.");
                e.Source = QStringLiteral("DB_Dll");
                throw ado::AdoError(e);
            }
        },
        [&] {
            texto = (ConvOracle && EsOracle())
                        ? ORACLE_Dicc(SentenciaSQL)
                        : SentenciaSQL;
        },
        [&] {
            LRCS.Open(texto, Conexionactiva ? *Conexionactiva : Cnn(), ado::CursorTypeEnum(CursorType),
                      ado::LockTypeEnum(LockType));
        },
        [&] {
            // Pending events may run, but user input stays queued until this command has returned:
            // no second command starts inside it, and keys typed meanwhile reach the box that has
            // the focus afterwards.
            DoEventsSinEntrada();
        },
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return;
}

void DB_Dll::CierraRecordset(ado::Recordset& LrcsTemp) {
    PasoConErrores(
        [&] {
            if (LrcsTemp.State() != ado::adStateClosed) LrcsTemp.Close();
        },
        [&](const ado::Error& e) -> int {
            if (e.Number == ado::adErrIllegalOperation) {
                try {
                    LrcsTemp.CancelUpdate();
                } catch (...) {
                }
                try {
                    if (LrcsTemp.State() != ado::adStateClosed) LrcsTemp.Close();
                } catch (...) {
                }
                return vbIgnore;
            }
            return TratamientoErrores(e, 18, QStringLiteral("CierraRecordset"));
        });
}

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL) {
    QString s = SentenciaSQL;
    long n = 0;
    EjecutaConsultaSQL(s, n, nullptr);
}

namespace {
// Prepares the text of a statement for the server (step shared by both executors).
// The words and the marker count in the statement's own text, not in the values it carries.
void PrepararSentencia(DB_Dll& db, QString& s) {
    // A word the whole text lacks is not in its own part either: most statements need not be
    // copied without their literals.
    if (!ContieneAscii(s, QLatin1StringView("CREATE")) || !ContieneAscii(s, QLatin1StringView("DROP"))) {
        QuitarAdmin(s);
        return;
    }
    const QString propio = TextoSinLiterales(s);
    const bool createDrop =
        ContieneAscii(propio, QLatin1StringView("CREATE")) && ContieneAscii(propio, QLatin1StringView("DROP"));
    const bool admin = ContieneAscii(propio, QLatin1StringView("@ADMIN_"));
    if (!createDrop) {
        QuitarAdmin(s);
    } else if (ContieneAscii(propio, QLatin1StringView("DELETE"))) {
        if (admin) QuitarAdmin(s);
    } else if (admin) {
        QuitarAdmin(s);
    } else {
        s = db.SS_TSinonimos(s);
    }
}
}  // namespace

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<ado::Recordset>* LRCS) {
    Ejecuta(SentenciaSQL, RecordsAffected, LRCS, nullptr);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, const ado::LoteLigado& ligado) {
    Ejecuta(SentenciaSQL, RecordsAffected, nullptr, &ligado);
}

void DB_Dll::Ejecuta(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<ado::Recordset>* LRCS,
                     const ado::LoteLigado* ligado) {
    PrepararSentencia(*this, SentenciaSQL);
    int intentos = 0;
    for (;;) {
        try {
            if (EsOracle()) {
                EjecutaLoteOracle(SentenciaSQL, RecordsAffected);
            } else if (LRCS) {
                *LRCS = Cnn().ExecuteRecordset(SentenciaSQL);
            } else if (ligado) {
                // The engine checks that the parts are still the text's own.
                Cnn().Execute(SentenciaSQL, &RecordsAffected, *ligado);
            } else {
                Cnn().Execute(SentenciaSQL, &RecordsAffected);
            }
            // A statement refused for truncation keeps its error: its row was not written.
            return;
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
            const ado::Errors& errs = Cnn().Errors();
            if (errs.Count() == 0 || Contiene(SentenciaSQL, QStringLiteral("TRANS"))) return;
            if (errs.Item(0).NativeError == 8152) AnotarErrorConservado(errs.Item(0), QStringLiteral("EjecutaConsultaSQL"));
            if (errs.Item(0).NativeError != 11) return;
            // General network error: reconnect and run the statement again.
            if (ReintentaConectar()) {
                if (++intentos < 3) continue;
                return;
            }
            ++intentos;
            bool reconectado = false;
            while (intentos < 3 && !reconectado) {
                reconectado = ReintentaConectar();
                if (!reconectado) ++intentos;
            }
            if (!reconectado) PreguntaHastaReconectar();
        }
    }
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<ado::Recordset>* LRCS) {
    PrepararSentencia(*this, SentenciaSQL);
    try {
        if (EsOracle()) {
            EjecutaLoteOracle(SentenciaSQL, RecordsAffected);
            return;
        }
        if (!AsegurarConexion()) {
            MsgBox(QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."), vbExclamation);
            return;
        }
        if (LRCS) *LRCS = Cnn().ExecuteRecordset(SentenciaSQL);
        else Cnn().Execute(SentenciaSQL, &RecordsAffected);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        if (Contiene(SentenciaSQL, QStringLiteral("TRANS"))) return;
        // Truncation is not shown; its error stays in the list for the caller.
        const ado::Errors& errs = Cnn().Errors();
        if (errs.Count() > 0 && errs.Item(0).NativeError == 8152) {
            AnotarErrorConservado(errs.Item(0), QStringLiteral("EjecutaConsultaRSQL"));
            return;
        }
        const int32_t n = Num32(e.Number);
        if (n == int32_t(0x80004005) || n == int32_t(0x80040E2F) || n == int32_t(0x80040E37) ||
            n == int32_t(0x80040E14))
            return;
        MsgBox(e.Description, vbCritical, QStringLiteral("Aviso al operador!!!"));
    }
}
