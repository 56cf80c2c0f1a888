// The exact aggregates: SUM and AVG of money and decimal added in units of their scale.
#include "platform/ado/funciones/FuncionesInterno.h"

#include <cmath>
#include <cstring>

namespace ado::fn {

namespace {

// tsql_suma_<scale>(x): SUM of a money or decimal expression, added exactly in units of its
// scale (the file holds such values as binary reals, whose plain sum misses: 0.1 + 0.2 - 0.3 is
// not 0); each value is rounded to the scale first. Whole values only give a whole number, as
// SUM gives it. tsql_media_<scale>(x) and tsql_media_dinero(x): AVG, that exact sum divided by
// the count, cut at the average's scale (a decimal's at least 6, money's 4).
struct Suma {
    __int128 total;
    double respaldo;  // the plain sum, for amounts too large to count in units
    int64_t cuenta;
    int escala, escalaMedia;
    bool alguna, real, fuera;
};

constexpr int64_t kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                                  10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                  1000000000000000, 10000000000000000, 100000000000000000, 1000000000000000000};

}  // namespace

// SQLite's aggregate context is aligned for 8 bytes only, less than the 128-bit total needs: the
// sum is copied out of it and back.
void SumaPaso(sqlite3_context* c, int, sqlite3_value** a) noexcept {
    const int t = TipoNumerico(a[0]);
    if (t == SQLITE_NULL) return;
    void* contexto = sqlite3_aggregate_context(c, sizeof(Suma));
    if (!contexto) return sqlite3_result_error_nomem(c);
    Suma s;
    std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) {
        const intptr_t datos = reinterpret_cast<intptr_t>(sqlite3_user_data(c));
        s.escala = int(datos & 0xff);
        s.escalaMedia = int(datos >> 8);
        s.alguna = true;
    }
    ++s.cuenta;
    const int64_t m = kPotencias[s.escala];
    s.respaldo += sqlite3_value_double(a[0]);
    __int128 unidades = 0;
    if (t == SQLITE_INTEGER) {
        unidades = __int128(sqlite3_value_int64(a[0])) * m;
    } else {
        s.real = true;
        const double x = std::round(sqlite3_value_double(a[0]) * double(m));
        if (!(std::abs(x) < 1e36)) s.fuera = true;
        else unidades = __int128(x);
    }
    if (__builtin_add_overflow(s.total, unidades, &s.total)) s.fuera = true;
    std::memcpy(contexto, &s, sizeof s);
}

void SumaFin(sqlite3_context* c) noexcept {
    void* contexto = sqlite3_aggregate_context(c, 0);
    Suma s{};
    if (contexto) std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) return sqlite3_result_null(c);
    const int64_t m = kPotencias[s.escala];
    if (s.fuera) return sqlite3_result_double(c, s.respaldo);
    const __int128 entero = s.total / m;
    if (!s.real && entero >= INT64_MIN && entero <= INT64_MAX) return sqlite3_result_int64(c, int64_t(entero));
    sqlite3_result_double(c, double(s.total) / double(m));
}

void MediaFin(sqlite3_context* c) noexcept {
    void* contexto = sqlite3_aggregate_context(c, 0);
    Suma s{};
    if (contexto) std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) return sqlite3_result_null(c);
    if (s.fuera) return sqlite3_result_double(c, s.respaldo / double(s.cuenta));
    // The total in units of the average's scale: past 128 bits the plain average.
    __int128 total = s.total;
    for (int k = s.escala; k < s.escalaMedia; ++k)
        if (__builtin_mul_overflow(total, 10, &total)) return sqlite3_result_double(c, s.respaldo / double(s.cuenta));
    sqlite3_result_double(c, double(total / s.cuenta) / double(kPotencias[s.escalaMedia]));
}

}  // namespace ado::fn
