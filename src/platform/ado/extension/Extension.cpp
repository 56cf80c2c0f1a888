// The engine's collation and T-SQL functions as a loadable SQLite extension, so that the sqlite3
// shell and other tools can query and write the embedded database files:
//   sqlite3 -cmd '.load build/lib/tsql' build/demo/DEMO.sqlite
// Built from the engine's own source (funciones/), so both read and compare alike.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace ado {
void RegistraFuncionesTsql(sqlite3* db);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_tsql_init(sqlite3* db, char**,
                                                                       const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    ado::RegistraFuncionesTsql(db);
    return SQLITE_OK;
}
