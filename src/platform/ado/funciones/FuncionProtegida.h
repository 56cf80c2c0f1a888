#pragma once
// A function registered with SQLite never lets a C++ exception through SQLite's C frames: a
// failed allocation becomes SQLite's out-of-memory error, anything else an error of the statement.
// Included after sqlite3.h (sqlite3ext.h in the loadable extension), whose calls it makes.
#include <new>

namespace ado {

using FuncionSqlite = void (*)(sqlite3_context*, int, sqlite3_value**);

inline void Protege(FuncionSqlite f, sqlite3_context* c, int n, sqlite3_value** a) noexcept {
    try {
        f(c, n, a);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(c);
    } catch (...) {
        sqlite3_result_error(c, "internal error of a function", -1);
    }
}

// Registered in place of F.
template <FuncionSqlite F>
void Protegida(sqlite3_context* c, int n, sqlite3_value** a) noexcept {
    Protege(F, c, n, a);
}

// Registered for each function of a table, with a pointer to its body as the registration's data.
inline void LlamaProtegida(sqlite3_context* c, int n, sqlite3_value** a) noexcept {
    Protege(*static_cast<const FuncionSqlite*>(sqlite3_user_data(c)), c, n, a);
}

}  // namespace ado
