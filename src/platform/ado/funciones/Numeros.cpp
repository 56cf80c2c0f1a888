// Arithmetic as the server does it: "+" decided on the values, "/" and "%", ROUND, and the
// mathematical functions with their domain errors.
#include "platform/ado/funciones/FuncionesInterno.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace ado::fn {

namespace {

bool EsCero(sqlite3_value* v, int t) {
    return (t == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) || (t == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0);
}

void DivisionPorCero(sqlite3_context* c) { DaError(c, 8134, QStringLiteral("Divide by zero error encountered.")); }

// tsql_divide(a, b), tsql_divide_real(a, b) and tsql_resto(a, b): "/" and "%" as the server
// computes them. NULL on either side gives NULL, also over 0 (a SUM over no rows divided by
// COUNT(*)); otherwise a divisor 0 is 8134 (SQLite would give NULL and, in an UPDATE, store it).
// Whole numbers divide whole; the real form divides with decimals (a money or decimal operand
// holding a whole number is stored as one); the remainder keeps the dividend's decimals.
enum class Operacion { Divide, DivideReal, Resto };

void Opera(sqlite3_context* c, sqlite3_value** a, Operacion op) {
    const int ta = TipoNumerico(a[0]), tb = TipoNumerico(a[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(c);
    // A text that is no number is converted to the other operand's type first, and fails there.
    for (int k = 0; k < 2; ++k) {
        const int t = k == 0 ? ta : tb, otro = k == 0 ? tb : ta;
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            if (otro == SQLITE_INTEGER && Texto(a[k]).trimmed().isEmpty()) continue;  // 0 to the server
            if (otro == SQLITE_INTEGER) return NoEsEntero(c, a[k]);
            return DaError(c, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        }
    }
    if (EsCero(a[1], tb)) return DivisionPorCero(c);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER && op != Operacion::DivideReal) {
        const int64_t x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
        if (y == -1)  // INT64_MIN / -1 is past bigint (and would stop the program)
            return op == Operacion::Resto ? sqlite3_result_int64(c, 0)
                   : x == INT64_MIN       ? Desborda(c, "bigint")
                                          : sqlite3_result_int64(c, -x);
        return sqlite3_result_int64(c, op == Operacion::Resto ? x % y : x / y);
    }
    const double x = sqlite3_value_double(a[0]), y = sqlite3_value_double(a[1]);
    if (y == 0.0) return DivisionPorCero(c);  // a blank text
    sqlite3_result_double(c, op == Operacion::Resto ? std::fmod(x, y) : x / y);
}

// SQRT, LOG, LOG10, ASIN and ACOS as the server has them: outside their domain 3623, where
// SQLite's give NULL. LOG(x) is the natural logarithm; LOG(x, b) takes its base second.
void ErrorFlotante(sqlite3_context* c) { DaError(c, 3623, QStringLiteral("An invalid floating point operation occurred.")); }

}  // namespace

// tsql_mas(a, b): "+" decided on the values, by the server's type precedence: two texts join;
// a number and a text add, the text converted to the number's type (245 for int, 8114 for
// numeric when it is no number); NULL gives NULL.
void FnMas(sqlite3_context* c, int, sqlite3_value** a) {
    const int ta = sqlite3_value_type(a[0]), tb = sqlite3_value_type(a[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(c);
    const bool textoA = ta == SQLITE_TEXT || ta == SQLITE_BLOB, textoB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textoA && textoB) {
        const int na = sqlite3_value_bytes(a[0]), nb = sqlite3_value_bytes(a[1]);
        // A join past the connection's limit of a value is never built (a long one is work,
        // counted where the function is registered: a text doubled row after row takes few of
        // SQLite's steps).
        if (int64_t(na) + nb > sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1))
            return sqlite3_result_error_toobig(c);
        const auto* x = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
        const auto* y = reinterpret_cast<const char*>(sqlite3_value_text(a[1]));
        if ((!x && na > 0) || (!y && nb > 0)) return sqlite3_result_error_nomem(c);
        QByteArray r;
        r.reserve(na + nb);
        r.append(x, na);
        r.append(y, nb);
        return sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    }
    const bool entero = (textoA || ta == SQLITE_INTEGER) && (textoB || tb == SQLITE_INTEGER);
    // A whole number within int is taken for an int, and the text beside it must fit one; a
    // larger one is a bigint.
    const int64_t numero = entero ? sqlite3_value_int64(a[textoA ? 1 : 0]) : 0;
    const bool largo = numero < INT32_MIN || numero > INT32_MAX;
    double suma = 0;
    int64_t sumaEntera = 0;
    for (int k = 0; k < 2; ++k) {
        sqlite3_value* v = a[k];
        const int t = sqlite3_value_type(v);
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            const QString s = Texto(v);
            bool ok = false;
            if (entero) {
                // A blank text, or a sign alone, is 0.
                const QString digitos = EnteroDeTexto(s);
                if (digitos.isEmpty()) return NoEsEntero(c, v);
                const qlonglong x = digitos.toLongLong(&ok);
                if (ok && !largo && (x < INT32_MIN || x > INT32_MAX)) ok = false;
                if (!ok && largo) return Desborda(c, "bigint");
                if (!ok)
                    return DaError(c, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(s));
                if (__builtin_add_overflow(sumaEntera, int64_t(x), &sumaEntera)) return Desborda(c, "bigint");
            } else {
                const double x = s.trimmed().toDouble(&ok);
                if (!ok || s.trimmed().isEmpty()) return DaError(c, 8114, "Error converting data type varchar to numeric.");
                suma += x;
            }
        } else if (entero) {
            if (__builtin_add_overflow(sumaEntera, sqlite3_value_int64(v), &sumaEntera)) return Desborda(c, "bigint");
        } else {
            suma += sqlite3_value_double(v);
        }
    }
    if (entero) return sqlite3_result_int64(c, sumaEntera);
    sqlite3_result_double(c, suma);
}

void FnDivide(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::Divide); }

void FnDivideReal(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::DivideReal); }

void FnResto(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::Resto); }

// x rounded at `escala` decimals (a negative one rounds to tens, hundreds...) as the server rounds
// a decimal: half away from zero, or cut toward zero, on the shortest decimal form of the double
// (1.005 is 1.01, where the binary 1.00499... would give 1.00).
double RedondeaDecimal(double x, int escala, bool corta) {
    if (!std::isfinite(x) || x == 0 || escala > 340) return x;
    if (escala < -340) return 0;
    static const double potencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (escala >= -22 && escala <= 22) {
        // Far from a half (a whole number when cutting), the scaled binary value decides alike.
        const double m = potencias[std::abs(escala)];
        const double y = escala >= 0 ? x * m : x / m;
        const double f = std::abs(y - std::trunc(y));
        const bool lejos = corta ? f > 1e-6 && f < 1 - 1e-6 : std::abs(f - 0.5) > 1e-6;
        if (std::abs(y) < 1e9 && lejos) {
            const double r = corta ? std::trunc(y) : std::round(y);
            return r == 0 ? 0.0 : escala >= 0 ? r / m : r * m;
        }
    }
    char b[40];
    const char* fin = std::to_chars(b, b + sizeof b, std::abs(x), std::chars_format::scientific).ptr;
    // d.ddde±x: the digits, the first at 10^exponente.
    const char* e = std::find(static_cast<const char*>(b), fin, 'e');
    std::string digitos(1, b[0]);
    if (e - b > 2) digitos.append(static_cast<const char*>(b) + 2, e);
    int exponente = 0;
    std::from_chars(e + 1 + (e[1] == '+'), fin, exponente);
    const long guarda = long(exponente) + 1 + escala;
    if (guarda >= long(digitos.size())) return x;
    std::string r = guarda > 0 ? digitos.substr(0, size_t(guarda)) : std::string();
    if (!corta && guarda >= 0 && digitos[size_t(guarda)] >= '5') {
        long k = long(r.size()) - 1;
        while (k >= 0 && r[size_t(k)] == '9') r[size_t(k--)] = '0';
        if (k >= 0) ++r[size_t(k)];
        else r.insert(r.begin(), '1');
    }
    if (r.empty()) return 0;
    r += 'e' + std::to_string(long(exponente) + 1 - guarda);
    double v = 0;
    std::from_chars(r.data(), r.data() + r.size(), v);
    return x < 0 ? -v : v;
}

// tsql_round(x, n[, cut]): ROUND as the server's: n may be negative (ROUND(748.58, -1) is 750),
// a third argument not 0 cuts instead of rounding. A whole number is rounded as one; the result
// is a real, as SQLite's round gives it (a money column holds its whole amounts as integers).
void FnRound(sqlite3_context* c, int n, sqlite3_value** a) {
    for (int k = 0; k < n; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t escala64 = 0, funcion = 0;
    if (!ArgumentoInt(c, a[1], escala64) || (n == 3 && !ArgumentoInt(c, a[2], funcion))) return;
    const int escala = int(escala64);
    const bool corta = funcion != 0;
    if (TipoNumerico(a[0]) != SQLITE_INTEGER)
        return sqlite3_result_double(c, RedondeaDecimal(sqlite3_value_double(a[0]), escala, corta));
    const int64_t x = sqlite3_value_int64(a[0]);
    if (escala >= 0) return sqlite3_result_double(c, double(x));
    if (escala < -18) return sqlite3_result_double(c, 0);
    int64_t p = 1;
    for (int k = 0; k < -escala; ++k) p *= 10;
    int64_t r = x / p * p;
    const int64_t resto = x < r ? r - x : x - r;
    if (!corta && resto >= p - resto && __builtin_add_overflow(r, x < 0 ? -p : p, &r))
        return DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    sqlite3_result_double(c, double(r));
}

// tsql_recursion(level, most): a recursive common table expression's row carries its level;
// past the bound, the server's 530.
void FnRecursion(sqlite3_context* c, int, sqlite3_value** a) {
    const sqlite3_int64 nivel = sqlite3_value_int64(a[0]), tope = sqlite3_value_int64(a[1]);
    if (tope > 0 && nivel > tope)
        return DaError(c, 530, QString("The statement terminated. The maximum recursion %1 has been exhausted before "
                                       "statement completion.").arg(tope));
    sqlite3_result_int64(c, nivel);
}

// tsql_divisor(x): the right operand of "/" and "%", refused when it is 0 as the server refuses a
// division by zero (SQLite would give NULL and, in an UPDATE, store it). Views and triggers made
// by an earlier version still call it (and tsql_divisor_real).
void FnDivisor(sqlite3_context* c, int, sqlite3_value** a) {
    if (EsCero(a[0], TipoNumerico(a[0]))) return DivisionPorCero(c);
    sqlite3_result_value(c, a[0]);
}

// tsql_divisor_real(x): the same, given as a real, so that a money or decimal operand holding a
// whole number divides with decimals as the server divides it.
void FnDivisorReal(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = TipoNumerico(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    if (EsCero(a[0], t)) return DivisionPorCero(c);
    sqlite3_result_double(c, sqlite3_value_double(a[0]));
}

void FnSqrt(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= 0)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::sqrt(x));
}

void FnLog(sqlite3_context* c, int n, sqlite3_value** a) {
    for (int k = 0; k < n; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    const double base = n == 2 ? sqlite3_value_double(a[1]) : 10.0;
    if (!(x > 0) || !(base > 0) || base == 1.0) return ErrorFlotante(c);
    sqlite3_result_double(c, n == 2 ? std::log(x) / std::log(base) : std::log(x));
}

void FnLog10(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x > 0)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::log10(x));
}

void FnAsin(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= -1 && x <= 1)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::asin(x));
}

void FnAcos(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= -1 && x <= 1)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::acos(x));
}

// POWER(x, y) of the type of x, as the server gives it: a whole number's is whole (cut), a
// decimal's or money's at the scale the translation passes (third argument), a float's a float;
// a result that is no number is 3623 (POWER(-8, 0.5), an overflow).
void FnPower(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double r = std::pow(sqlite3_value_double(a[0]), sqlite3_value_double(a[1]));
    if (!std::isfinite(r)) return ErrorFlotante(c);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        const int64_t x = sqlite3_value_int64(a[0]);
        const bool entero = x >= INT32_MIN && x <= INT32_MAX;
        const double t = std::trunc(r);
        if (entero ? !(t >= double(INT32_MIN) && t <= double(INT32_MAX)) : !(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            return DaError(c, 232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.")
                                       .arg(entero ? QStringLiteral("int") : QStringLiteral("bigint"))
                                       .arg(r, 0, 'f', 6));
        return sqlite3_result_int64(c, int64_t(t));
    }
    if (n > 2 && sqlite3_value_type(a[2]) == SQLITE_INTEGER)
        return sqlite3_result_double(c, RedondeaDecimal(r, std::clamp(sqlite3_value_int(a[2]), 0, 38), false));
    sqlite3_result_double(c, r);
}

// DEGREES and RADIANS keep a whole number whole (cut); EXP past a float's range is 3623.
void FnDegrees(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    const double r = sqlite3_value_double(a[0]) * (180.0 / M_PI);
    if (t == SQLITE_INTEGER) return sqlite3_result_int64(c, int64_t(std::trunc(r)));
    sqlite3_result_double(c, r);
}

void FnRadians(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    const double r = sqlite3_value_double(a[0]) * (M_PI / 180.0);
    if (t == SQLITE_INTEGER) return sqlite3_result_int64(c, int64_t(std::trunc(r)));
    sqlite3_result_double(c, r);
}

void FnExp(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double r = std::exp(sqlite3_value_double(a[0]));
    if (!std::isfinite(r)) return ErrorFlotante(c);
    sqlite3_result_double(c, r);
}

// CHAR(n): the character of code n, NULL outside 0 to 255.
void FnChar(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[0], n)) return;
    if (n < 0 || n > 255) return sqlite3_result_null(c);
    char b[2];
    int largo = 1;
    if (n < 0x80) {
        b[0] = char(n);
    } else {
        b[0] = char(0xC0 | (n >> 6));
        b[1] = char(0x80 | (n & 0x3F));
        largo = 2;
    }
    sqlite3_result_text(c, b, largo, SQLITE_TRANSIENT);
}

}  // namespace ado::fn
