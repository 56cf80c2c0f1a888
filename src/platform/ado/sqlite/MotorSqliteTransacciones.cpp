// Transactions: BEGIN, COMMIT and ROLLBACK with the server's nesting, a transaction SQLite ended
// on its own (doomed until rolled back), and the IDENTITY values a rollback keeps.
#include "platform/ado/sqlite/MotorSqliteInterno.h"

#include <cstring>

namespace ado {

using namespace motorsqlite;

// SQLite ends an open transaction on its own when a write is interrupted (a command time-out)
// or the disk fails. The caller's transaction is then doomed, not gone: every later statement is
// refused (3930) until the caller rolls back, so that nothing after the failure commits one
// statement at a time.
void MotorSqlite::sincronizaNivel() {
    if (db_ && nivel_ > 0 && sqlite3_get_autocommit(db_)) condenada_ = true;
}

bool MotorSqlite::rechazaSiCondenada(Errors& err) {
    if (!condenada_) return false;
    err.Append(Entrada(kComando, 3930, "25000",
                       "The current transaction cannot be committed and cannot support operations that write to the "
                       "log file. Roll back the transaction."));
    return true;
}

// The transaction statements, prepared once per connection: SQLITE_OK once run, else its code.
int MotorSqlite::fija(const char* sql) {
    const muralla::Propias propias;
    sqlite3_stmt* st = nullptr;
    for (const auto& [texto, s] : fijas_)
        if (std::strcmp(texto, sql) == 0) st = s;
    if (!st) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return rc;
        }
        fijas_.emplace_back(sql, st);
    }
    const int rc = sqlite3_step(st);
    const int reset = sqlite3_reset(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : reset;
}

bool MotorSqlite::exec(const char* sql, Errors& err) {
    if (std::strcmp(sql, "COMMIT") == 0 && !bitacora_.Renueva()) {
        // A mark that would not be true: the transaction is undone, as SQLite undoes one whose
        // write failed (the caller's transaction is then doomed until rolled back).
        const int rc = sqlite3_extended_errcode(db_);
        fija("ROLLBACK");
        fallo(rc == SQLITE_OK ? SQLITE_IOERR : rc, err);
        return false;
    }
    int rc = fija(sql);
    if (rc != SQLITE_OK) {
        fallo(rc, err);
        return false;
    }
    // The write lock taken: a transaction that begins a new log writes its mark first.
    if (std::strcmp(sql, "BEGIN IMMEDIATE") != 0 || bitacora_.Marca()) return true;
    rc = sqlite3_extended_errcode(db_);
    fija("ROLLBACK");
    fallo(rc == SQLITE_OK ? SQLITE_IOERR : rc, err);
    return false;
}

long MotorSqlite::iniciaTransaccion(Errors& err) {
    empiezaComando();
    tsql::Sentencia s;
    s.tipo = tsql::Sentencia::Tipo::Comienza;
    Salida salida;
    if (corre(s, err, salida) != Clase::Ninguna) return -1;
    return nivel_;
}

bool MotorSqlite::confirmaTransaccion(Errors& err) {
    empiezaComando();
    tsql::Sentencia s;
    s.tipo = tsql::Sentencia::Tipo::Confirma;
    Salida salida;
    return corre(s, err, salida) == Clase::Ninguna;
}

bool MotorSqlite::deshaceTransaccion(Errors& err) {
    sincronizaNivel();
    if (nivel_ == 0) return true;  // nothing open: nothing to undo
    deshace(err);
    return err.Count() == 0;
}

// The IDENTITY values of a program that dies inside its transaction (see ContadorIdentidad): a
// write that commits on its own is checked at its commit against the blocks of such programs
// and, refused, runs again past them; inside a transaction, the values a write handed out are
// covered by a block in the marks file before the caller can read them.
namespace {

// The statements SQLite runs only outside a transaction (told by the engine's own SQL's first word).
bool FueraDeTransaccion(sqlite3_stmt* st) {
    const char* sql = sqlite3_sql(st);
    if (!sql) return true;
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n') ++sql;
    return sqlite3_strnicmp(sql, "VACUUM", 6) == 0 || sqlite3_strnicmp(sql, "PRAGMA", 6) == 0;
}

int HastaElFinal(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    return rc;
}

}  // namespace

// A write on its own runs in a transaction of the engine's, so that its commit carries the file's
// new mark as every commit of ours does (see Bitacora::Renueva). What fails is said as the
// statement alone would say it: a lock that keeps the transaction out past the wait is met again
// by the statement itself, at once; a commit that fails returns its own code.
int MotorSqlite::pasoSolo(sqlite3_stmt* st) {
    if (soloLectura_ || FueraDeTransaccion(st)) return HastaElFinal(st);
    int rc = fija("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK || !bitacora_.Marca()) {
        if (rc == SQLITE_OK) fija("ROLLBACK");
        if ((rc & 0xff) == SQLITE_BUSY) sqlite3_busy_timeout(db_, 0);  // waited for once already
        rc = HastaElFinal(st);
        tiempoComando(tiempoComando_);
        return rc;
    }
    rc = HastaElFinal(st);
    if (rc == SQLITE_DONE) {
        rc = bitacora_.Renueva() ? fija("COMMIT") : SQLITE_IOERR;
        if (rc == SQLITE_OK) return SQLITE_DONE;
    }
    // The statement's own error stays with it (its reset gives it back); SQLite may have ended the
    // transaction on its own already (a commit refused by the hook, an interrupted write).
    if (!sqlite3_get_autocommit(db_)) fija("ROLLBACK");
    return rc;
}

int MotorSqlite::pasoFila(sqlite3_stmt* st) {
    if (!sqlite3_get_autocommit(db_)) return HastaElFinal(st);
    return nombreVigente(soloLectura_) ? pasoSolo(st) : SQLITE_IOERR;
}

int MotorSqlite::CodigoDe(sqlite3_stmt* st, int rc) {
    const int propio = sqlite3_reset(st);
    return propio != SQLITE_OK ? propio : rc;
}

int MotorSqlite::pasoEscritura(sqlite3_stmt* st) {
    const bool sola = sqlite3_get_autocommit(db_);
    if (sola && !nombreVigente(soloLectura_ || FueraDeTransaccion(st))) return SQLITE_IOERR;
    if (sola) {
        identidades_.Olvida();
        identidades_.SentenciaSola(true);
    }
    int rc = sola ? pasoSolo(st) : HastaElFinal(st);
    // Refused again, another program took a block meanwhile (or the file cannot record what was
    // settled): a few more rounds, then said with the marks file named, never as a bare constraint.
    // (A commit refused for comparisons cut short at the time-out is no matter of the marks.)
    constexpr int kVueltas = 4;
    for (int vuelta = 0;
         sola && (rc & 0xff) == SQLITE_CONSTRAINT && sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_COMMITHOOK &&
         !plazo_.sinComparar;
         ++vuelta) {
        sqlite3_reset(st);
        if (vuelta == kVueltas || (vuelta > 0 && identidades_.MarcasDeSoloLectura())) {
            identidades_.SentenciaSola(false);
            identidades_.NoAsentada();
            return SQLITE_IOERR;
        }
        identidades_.SentenciaSola(false);
        identidades_.Olvida();
        Errors descarte;
        const bool cortable = plazo_.cortable;
        plazo_.cortable = false;  // the engine's own statements compare on past the time-out
        if (exec("BEGIN IMMEDIATE", descarte)) {
            identidades_.Recupera();
            if (!exec("COMMIT", descarte)) {
                exec("ROLLBACK", descarte);
                identidades_.Deshecha();
            }
        }
        plazo_.cortable = cortable;
        if (descarte.Count() > 0) {
            // The counters could not go past the marks (a full disk): the statement fails with that.
            identidades_.SentenciaSola(false);
            identidades_.Falla(descarte[0].NativeError, descarte[0].Description);
            return SQLITE_IOERR;
        }
        identidades_.Olvida();
        identidades_.SentenciaSola(true);
        rc = pasoSolo(st);
    }
    if (sola) identidades_.SentenciaSola(false);
    long nativo = 0;
    QString texto;
    if (rc == SQLITE_DONE && sola) identidades_.TomaError(nativo, texto);  // a refusal the second run got past
    if (rc == SQLITE_DONE && !sqlite3_get_autocommit(db_) && !identidades_.Marca()) {
        // The values cannot be kept: the transaction is undone now (its counters kept), and the
        // caller's later statements are refused until it rolls back.
        const int nivel = nivel_;
        long nativo = 0;
        QString texto;
        identidades_.TomaError(nativo, texto);
        Errors descarte;
        deshace(descarte);
        // The undoing's own failure (the disk that is full) is not what this statement says.
        identidades_.Falla(nativo, texto);
        nivel_ = nivel;
        condenada_ = nivel > 0;
        return SQLITE_IOERR;
    }
    return rc;
}

void MotorSqlite::deshace(Errors& err) {
    identidades_.Termina();
    const bool pendientes = identidades_.Pendientes();
    if (condenada_) {
        // SQLite has already undone it and let the file go.
        if (pendientes) identidades_.Guarda();
    } else if (pendientes && puntoIdentidad_ && exec("ROLLBACK TO tsql_identidad", err)) {
        // Still holding the write lock: the counters go back up before another program can insert.
        identidades_.Guarda();
        if (!exec("COMMIT", err)) exec("ROLLBACK", err);
    } else {
        exec("ROLLBACK", err);
        if (pendientes) identidades_.Guarda();
    }
    identidades_.Olvida();
    identidades_.Deshecha();
    puntoIdentidad_ = false;
    puntosGuardados_.clear();
    nivel_ = 0;
    condenada_ = false;
}

bool MotorSqlite::puntoGuardado(const char* orden, int lugar, Errors& err) {
    const muralla::Propias propias;
    const QByteArray sql = QByteArray(orden) + " tsql_punto_" + QByteArray::number(lugar);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_reset(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) return true;
    fallo(rc, err);
    sincronizaNivel();
    return false;
}

// ROLLBACK TRANSACTION to the latest savepoint of that name: what came after it is undone, the
// transaction stays open at its level, and the IDENTITY values handed out stay handed out.
MotorSqlite::Clase MotorSqlite::vuelveAlPunto(const QString& nombre, Errors& err) {
    int lugar = int(puntosGuardados_.size()) - 1;
    while (lugar >= 0 && puntosGuardados_[size_t(lugar)] != nombre) --lugar;
    if (lugar < 0) {
        err.Append(Entrada(kComando, 6401, "25000",
                           QString("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(nombre)));
        return Clase::Termina;
    }
    if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
    if (!puntoGuardado("ROLLBACK TO", lugar, err)) return Clase::AbortaAmbito;
    puntosGuardados_.resize(size_t(lugar) + 1);
    if (identidades_.Pendientes()) identidades_.Guarda();
    return Clase::Ninguna;
}

}  // namespace ado
