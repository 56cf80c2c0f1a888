#pragma once
// Shared procedures of the data layer: the statement-list runner, the statement builders,
// the shared-module error dialogs and the error model every routine follows.
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"
#include "platform/ado/SentenciaLigada.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// ---- The error model ----
// What a routine does after an error dialog's answer: 4 retries the failing step,
// 5 goes on with the next step, anything else leaves the routine.
enum class TrasError { Reintentar, Continuar, Salir };
TrasError SegunRespuesta(int respuesta);

// The error a failed step raised, as the platform's error object (ado::AdoError keeps its
// entry; any other exception becomes number 5 with its text).
ado::Error ErrorDe(std::exception_ptr e);

// An error the program raises itself (a file not found, a subscript out of range, ...): it
// carries the source the platform gives its run-time errors, the program's name.
ado::Error ErrorDelPrograma(long numero, const QString& descripcion);

// Runs one step of a routine under the error model: a failure is handed to `dialogo`, whose
// answer decides (4 runs the step again, 5 skips it). Returns false when the routine must leave.
bool PasoConErrores(const std::function<void()>& paso, const std::function<int(const ado::Error&)>& dialogo);

// The usual pairing: one step under the error model with the main connection's error dialog
// (TratamientoErrores, Abort/Retry/Ignore) naming the routine. `ignorado`, when given, is set
// when a failure was passed over by Ignore, for routines that must not trust a skipped step.
bool PasoTratado(const std::function<void()>& paso, const QString& rutina, bool* ignorado = nullptr);

// ---- Error dialog of the shared module ----
// Shows the error (Abort/Retry/Ignore + critical by default), appends the answer to VLERR.LOG
// in the private temporary folder; returns the answer code, 0 when the error number is 0.
short InformarError(const ado::Error& error, int botones = 18, const QString& rutina = QString());

class DB_Dll;

// The article form's save-error message; returns 4, 5, 3 or 0. Reads the error list of the
// connection that ran the failed command (the first form: the main connection's).
short ErrorActualizarDatos(const ado::Error& error, const QString& columna);
short ErrorActualizarDatos(DB_Dll& db, const ado::Error& error, const QString& columna);

// ---- Statement-list runner ----
// A statement a builder made: its text with its literals as values and, for an INSERT, where
// each column name and each literal lie in the text (start, length), in column order.
struct SentenciaArmada {
    ado::SentenciaLigada ligada;
    std::vector<std::pair<qsizetype, qsizetype>> columnas;
    std::vector<std::pair<qsizetype, qsizetype>> valores;
};

// A statement of a list: its text and, when a builder made it, the same statement with its
// literals as values, for an engine that binds them. The values go with the text only while the
// text is the one they were built with: a statement changed as a text runs as a text.
class SentenciaLista : public QString {
public:
    using QString::QString;
    SentenciaLista() = default;
    SentenciaLista(const QString& s) : QString(s) {}
    SentenciaLista(QString&& s) : QString(std::move(s)) {}
    explicit SentenciaLista(std::shared_ptr<const ado::SentenciaLigada> ligada)
        : QString(ligada->texto()), ligada_(std::move(ligada)) {}
    explicit SentenciaLista(const std::shared_ptr<const SentenciaArmada>& armada)
        : QString(armada->ligada.texto()), ligada_(armada, &armada->ligada), armada_(armada.get()) {}
    SentenciaLista& operator=(const QString& s) {
        QString::operator=(s);
        ligada_.reset();
        armada_ = nullptr;
        return *this;
    }
    SentenciaLista& operator=(QString&& s) {
        QString::operator=(std::move(s));
        ligada_.reset();
        armada_ = nullptr;
        return *this;
    }
    // The values, when the text is still theirs; null otherwise.
    const ado::SentenciaLigada* Ligada() const {
        return ligada_ && ligada_->texto() == static_cast<const QString&>(*this) ? ligada_.get() : nullptr;
    }
    // The builder's statement, when the text is still its own; null otherwise.
    const SentenciaArmada* Armada() const { return armada_ && Ligada() ? armada_ : nullptr; }

private:
    std::shared_ptr<const ado::SentenciaLigada> ligada_;
    const SentenciaArmada* armada_ = nullptr;  // owned with ligada_
};

// Lower bound 0; empty or blank elements carry no statement. An empty vector is a list that
// was never dimensioned.
using ListaSentencias = std::vector<SentenciaLista>;

struct ResultadoScript {
    bool Fallo = false;          // the batch failed (and was rolled back)
    long ErrorNativo = 0;        // native number of the first reported error; 0 on success
    QString TextoEjecutado;      // the batch as built
    QString TextoError;          // the reported errors (or the bare description of one let pass)
};

// Runs the list as one transaction on `db` and reads the outcome from that connection alone.
// `Condicion`, when given, runs on `db` inside the transaction, before the first statement (on
// the embedded engine under the write lock its BEGIN takes): false rolls back with nothing run,
// Fallo set and no message, record or error (the caller tells why); an error it raises rolls
// back before the error box, whose Retry begins and asks again.
void GActualizarDatoScript(DB_Dll& db, const ListaSentencias& ListaDeSentencias, bool& Fallo, long& ErrorNativo,
                           bool PasaDuplicados, bool PasaRestricciones, QString& TextoEjecutado,
                           QString& TextoError, bool MostrarMensaje,
                           const std::function<bool()>& Condicion = {});
ResultadoScript GActualizarDatoScript(DB_Dll& db, const ListaSentencias& ListaDeSentencias,
                                      bool PasaDuplicados = false, bool PasaRestricciones = false,
                                      bool MostrarMensaje = true);
// The same on gDbPrincipal().
void GActualizarDatoScript(const ListaSentencias& ListaDeSentencias, bool& Fallo, long& ErrorNativo,
                           bool PasaDuplicados, bool PasaRestricciones, QString& TextoEjecutado,
                           QString& TextoError, bool MostrarMensaje);
ResultadoScript GActualizarDatoScript(const ListaSentencias& ListaDeSentencias, bool PasaDuplicados = false,
                                      bool PasaRestricciones = false, bool MostrarMensaje = true);

// Writes the failed batch to AUX_ERR, dated `momento`, without waiting for another program's lock
// (start-up registers it; by default nothing is written). False: the lock was held, nothing was
// written.
using GrabaErrorAuxFn = std::function<bool(const QString& sentencia, const QString& programa, long errorNativo,
                                           const QString& descripcion, const QDateTime& momento)>;
void RegistrarGrabaErrorAux(GrabaErrorAuxFn fn);
// A failed batch's AUX_ERR row, after the rows still pending, dated when the batch failed
// (`momento`; invalid: now). A row that another program's lock keeps out stays pending in
// memory; a timer tries the pending rows again every second or so while any wait, and so does
// every run of the statement-list runner. One still pending when the program ends goes to
// VLERR.LOG. So no save waits for its log row.
void AnotarErrorAux(const QString& sentencia, const QString& programa, long errorNativo, const QString& descripcion,
                    const QDateTime& momento = QDateTime());
// An AUX_ERR row that could not be written, told in VLERR.LOG of the private temporary folder
// (dated `momento`; invalid: now), or on the standard error output when that file cannot take
// it. The main connection's password and connection text are masked.
void ErrorAuxAlRegistro(const QString& sentencia, const QString& programa, long errorNativo,
                        const QString& descripcion, const QDateTime& momento);
// Writes the pending rows the lock lets through now; how many are still pending.
size_t EscribirErroresAuxPendientes();
// Whether the timer is armed to try the pending rows again.
bool ReintentandoErroresAux();

// ---- Statement builders ----
struct CampoValor {
    QString Campo;
    QString Valor;   // the finished SQL literal
    // How the literal reaches an engine that binds: unknown (the statement goes as text), written
    // as it stands (Null), or as the value beside it: a text, a whole number, an amount, or a
    // number literal as the engine reads its digits.
    enum class Clase : unsigned char { Desconocida, Escrito, Texto, Entero, Escalado, Cifras } Tipo = Clase::Desconocida;
    QString Texto;       // Texto: the text the literal quotes
    int64_t Numero = 0;  // Entero: the number; Escalado: the amount in ten-thousandths
};
using CamposValores = std::vector<CampoValor>;
// The program's shared field/value list (empty = never dimensioned).
CamposValores& gCamposValores();

// Adds one pair to `pares`, its literal made by `db`; the start flag begins a new statement. The
// text NULL (any case) means SQL Null.
void AgregarCampoValor(DB_Dll& db, CamposValores& pares, const QString& campo, const QString& valor,
                       const QString& tipo, bool inicio);
// Adds one pair typed by the recordset's field of that column; brackets are removed from `campo`.
void AgregaCampoTipado(DB_Dll& db, CamposValores& pares, ado::Recordset& rs, QString& campo, const QString& valor,
                       bool inicio);
// A value that is already money, a whole number or a day, written as it is: the same literal
// that its text would give with the number type "@" (a "." and at most four decimals) or through
// the one date literal, without turning it into text and parsing it again.
void AgregarCampoValor(CamposValores& pares, const QString& campo, Currency valor, bool inicio);
void AgregarCampoValor(CamposValores& pares, const QString& campo, int64_t valor, bool inicio);
void AgregarCampoValor(CamposValores& pares, const QString& campo, const QDate& valor, bool inicio);
// A date literal made by the one date function, kept to be added to many statements (the same
// literal as AgregarCampoValor with a kind that is neither "@" nor "'").
void AgregarCampoFecha(CamposValores& pares, const QString& campo, const QString& literalFecha, bool inicio);
// The same on gDbPrincipal() and gCamposValores().
void AgregarCampoValor(const QString& campo, const QString& valor, const QString& tipo, bool inicio);
void AgregaCampoTipado(ado::Recordset& rs, QString& campo, const QString& valor, bool inicio);
// Appends an INSERT (actualizar false) or UPDATE to the list; " WHERE " is put in front of a
// condition that lacks it. Unless `mantener`, the pair list is reset to one empty pair.
void ArmarSentenciaSQL(std::vector<CampoValor>& pares, ListaSentencias& lista, const QString& tabla,
                       bool actualizar, QString& condicion, bool mantener = false);
void ArmarSentenciaSQL(std::vector<CampoValor>& pares, ListaSentencias& lista, const QString& tabla,
                       bool actualizar = false, const QString& condicion = QString(), bool mantener = false);
// Appends "(cols) VALUES (vals)" to the text; `borrar` empties the pair list.
void ArmarListaInsert(QString& texto, std::vector<CampoValor>& pares, bool borrar);

// A builder's INSERT read back, column name to literal, for the readers of entry lines (the
// reconciliation lock, the cost-centre object). Read as they have always read it: the column
// text runs from the first "(" after `tabla` to the end of the statement; the values from the
// first "('" after the first "VALUES"; both are cut at every comma (no literal before the ones
// read holds one) and their items trimmed. Each reader applies its own tolerance to the texts.
class InsercionArmada {
public:
    // Nothing when the statement does not hold `tabla`, its column text lacks `requerida`, or
    // it has no "VALUES" followed by "('". Names and marks are found without regard to case.
    static std::optional<InsercionArmada> Leer(const QString& sentencia, const QString& tabla,
                                               const QString& requerida);
    // The same reading; of a builder's INSERT taken from where its columns and literals lie,
    // without searching its text (the text is searched whenever the two could differ).
    static std::optional<InsercionArmada> LeerSentencia(const SentenciaLista& sentencia, const QString& tabla,
                                                        const QString& requerida);
    // 1-based position of the first column item equal to the name (trimmed, without regard to
    // case); 0 when none is.
    int Posicion(const QString& nombre) const;
    // The same, but the last item's position when no item is the name (the cost-centre
    // object's reading: a column the insert lacks reads as its last value).
    int PosicionOUltima(const QString& nombre) const;
    // The value item at the position, as the token reader gives it (past the last item of a
    // text that ends with a comma: that last item; otherwise past the end: "").
    QString Valor(int posicion) const;
    QString Valor(const QString& columna) const { return Valor(Posicion(columna)); }

private:
    static bool DeArmada(const QString& texto, const SentenciaArmada& a, const QString& tabla,
                         const QString& requerida, std::optional<InsercionArmada>& leida);
    QString texto_;  // the statement; the items are its ranges (start, length)
    std::vector<std::pair<qsizetype, qsizetype>> columnas_;
    std::vector<std::pair<qsizetype, qsizetype>> valores_;
    bool terminaEnComa_ = false;
};

// ---- Oracle ----
// Reduced rewrite for SELECT TOP n * FROM table on an Oracle main connection.
QString AdaptarSQLOracle(const QString& sql);
