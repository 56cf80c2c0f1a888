// The engine's collation and T-SQL functions as a loadable SQLite extension, so that the sqlite3
// shell and other tools can query and write the embedded database files:
//   sqlite3 -cmd '.load build/lib/tsql' build/demo/DEMO.sqlite
// Built from the engine's own source (funciones/, and the state mark of sqlite/), so both read and
// compare alike, and a file written through it gets a new state mark after each commit as the
// program gives it in each of its own.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/ado/sqlite/MarcaDeEstado.h"

#include <cstring>

namespace ado {
void RegistraFuncionesTsql(sqlite3* db);
}

namespace {

// The commit is over: the file gets its new mark in a commit of its own (which calls this again).
int AlConfirmar(void*, sqlite3* db, const char* base, int marcos) {
    thread_local bool marcando = false;
    thread_local int marcosDeLaMarca = 0;
    if (!base || std::strcmp(base, "main") != 0) return SQLITE_OK;
    if (marcando) {
        marcosDeLaMarca = marcos;
        return SQLITE_OK;
    }
    marcando = true;
    marcosDeLaMarca = 0;
    ado::marca::MarcaTrasConfirmar(db);
    marcando = false;
    // SQLite's own checkpoint, which this hook takes the place of.
    if (marcos >= ado::marca::kPuntoDeControl || marcosDeLaMarca >= ado::marca::kPuntoDeControl)
        sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

// A database the program opens once the extension is registered for its later databases: SQLite
// sets its own checkpoint hook over ours once the extensions have run, so ours takes its place at
// the first commit (a `PRAGMA wal_autocheckpoint` typed after that takes it back, as on the
// database the extension was loaded into).
int PrimeraConfirmacion(void* db) {
    sqlite3_wal_hook(static_cast<sqlite3*>(db), &AlConfirmar, nullptr);
    sqlite3_commit_hook(static_cast<sqlite3*>(db), nullptr, nullptr);
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_tsql_init(sqlite3* db, char**,
                                                                       const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    ado::RegistraFuncionesTsql(db);
    sqlite3_wal_hook(db, &AlConfirmar, nullptr);
    // A program's write lock is waited for, as the program waits for another's, instead of failing
    // at once with "database is locked" (the shell's `.timeout` sets another wait).
    sqlite3_busy_timeout(db, ado::marca::kEsperaDelCerrojoMs);
    // Loaded once, it is there for every database the program opens after (the shell's `.open`
    // closes the database it was loaded into; the library stays loaded: see its link options).
    static bool registrada = false;
    if (registrada) sqlite3_commit_hook(db, &PrimeraConfirmacion, db);
    else registrada = sqlite3_auto_extension(reinterpret_cast<void (*)()>(&sqlite3_tsql_init)) == SQLITE_OK;
    return SQLITE_OK;
}
