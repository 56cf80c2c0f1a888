// The IDENTITY value of a column with a seed or step of its own, and the count of T-SQL triggers'
// bodies running.
#include "platform/ado/funciones/FuncionesInterno.h"

#ifndef FONDERO_EXTENSION_SQLITE
#include "platform/ado/muralla/Muralla.h"
#endif
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <string>

namespace ado::fn {

namespace {

// tsql_identidad('table', seed, step): the IDENTITY value an INSERT gives its row when the column
// has a seed or step of its own: the seed first, then the next value of seed + k * step past the
// last one the table's counter or rows hold. A counter off the series was raised by one past a
// row that failed, which took the series' next value. Within one statement the counter is not
// yet raised (and a table with triggers has its rows computed before the first is written): the
// connection keeps the value it gave last with what the table held then, and goes on from it
// while the table, the connection's changes and the schema hold the same.
struct UltimaIdentidad {
    std::array<long long, 6> vista{};  // counter, greatest row, changes, schema version, the run
    long long dada = 0;
};

using UltimasIdentidades = std::map<std::string, UltimaIdentidad>;

bool LeeEntero(sqlite3* db, const std::string& sql, const std::string& tabla, long long& valor) {
    sqlite3_stmt* st = nullptr;
    {
#ifndef FONDERO_EXTENSION_SQLITE
        const muralla::Propias propias;
#endif
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) return false;
    }
    sqlite3_bind_text(st, 1, tabla.data(), int(tabla.size()), SQLITE_TRANSIENT);
    const bool hay = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    if (hay) valor = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return hay;
}

}  // namespace

void FnIdentidad(sqlite3_context* c, int, sqlite3_value** a) noexcept try {
    sqlite3* db = sqlite3_context_db_handle(c);
    const auto* nombre = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    if (!nombre) return sqlite3_value_type(a[0]) == SQLITE_NULL ? sqlite3_result_null(c) : sqlite3_result_error_nomem(c);
    const std::string tabla(nombre, size_t(sqlite3_value_bytes(a[0])));
    const long long semilla = sqlite3_value_int64(a[1]), paso = sqlite3_value_int64(a[2]);
    if (paso <= 0) return sqlite3_result_null(c);
    std::string citada = "\"";
    for (const char ch : tabla) citada += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    citada += '"';
    long long seq = 0, maximo = 0;
    const bool haySeq = LeeEntero(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1", tabla, seq);
    const bool hayFila = LeeEntero(db, "SELECT max(_rowid_) FROM " + citada, tabla, maximo);
    // The series' value at or above a number (past bigint: past it).
    auto enSerie = [&](long long x) -> __int128 {
        if (x < semilla) return x;
        return semilla + (__int128(x) - semilla + paso - 1) / paso * paso;
    };
    __int128 ultima = LLONG_MIN;
    if (haySeq) ultima = enSerie(seq);
    if (hayFila) ultima = std::max<__int128>(ultima, maximo);
    long long esquema = 0;
    LeeEntero(db, "PRAGMA schema_version", tabla, esquema);
    // The INSERT running and its run (one run again from the start, as after a refused commit,
    // starts over where the table stands). A statement SQLite runs for itself (the full-text
    // index's readers) may have no text at all.
    sqlite3_stmt* insert = nullptr;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st && !insert; st = sqlite3_next_stmt(db, st)) {
        const char* sql = sqlite3_stmt_busy(st) ? sqlite3_sql(st) : nullptr;
        if (sql && std::strstr(sql, "tsql_identidad(")) insert = st;
    }
    const std::array<long long, 6> vista{haySeq ? seq : LLONG_MIN, hayFila ? maximo : LLONG_MIN,
                                         (long long)sqlite3_total_changes64(db), esquema,
                                         (long long)reinterpret_cast<intptr_t>(insert),
                                         insert ? sqlite3_stmt_status(insert, SQLITE_STMTSTATUS_RUN, 0) : 0};
    auto* ultimas = static_cast<UltimasIdentidades*>(sqlite3_user_data(c));
    if (const auto u = ultimas->find(tabla); u != ultimas->end() && u->second.vista == vista)
        ultima = std::max<__int128>(ultima, u->second.dada);
    __int128 valor = semilla;
    if (ultima >= semilla) valor = enSerie((long long)std::min<__int128>(ultima, LLONG_MAX)) + paso;
    if (ultima > LLONG_MAX || valor > LLONG_MAX)
        return DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting IDENTITY to data type bigint."));
    (*ultimas)[tabla] = {vista, (long long)valor};
    sqlite3_result_int64(c, (long long)valor);
} catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(c);
}

// tsql_disparador(+1 | -1): a T-SQL trigger's body entering and leaving, counted where the engine
// registered a counter (CuentaDisparadores): an error met while the count is up came from a
// trigger's body. Elsewhere (the shell's extension) it does nothing.
void FnDisparador(sqlite3_context* c, int, sqlite3_value** a) {
    if (auto* cuenta = static_cast<int*>(sqlite3_user_data(c))) *cuenta += sqlite3_value_int(a[0]);
    sqlite3_result_null(c);
}

void RegistraIdentidad(sqlite3* db) {
    sqlite3_create_function_v2(db, "tsql_identidad", 3, SQLITE_UTF8, new UltimasIdentidades, FnIdentidad, nullptr, nullptr,
                               [](void* p) { delete static_cast<UltimasIdentidades*>(p); });
}

}  // namespace ado::fn
