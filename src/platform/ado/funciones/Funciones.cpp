// The collation TSQL_CI_AS and the T-SQL functions that SQLite lacks, registered on every
// connection of the embedded engine (and by the sqlite3 shell's extension), with the helpers
// they share. Each kind of function lives in a file of its own beside this one.
#include "platform/ado/funciones/FuncionesInterno.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ado::prueba {
RelojPlazo gRelojDeLasFunciones = nullptr;
}

namespace ado::fn {

QString Texto(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void DaTexto(sqlite3_context* c, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void DaError(sqlite3_context* c, int nativo, const QString& texto) {
    const QByteArray b = QString("#%1#%2").arg(nativo).arg(texto).toUtf8();
    sqlite3_result_error(c, b.constData(), int(b.size()));
}

// A value as arithmetic reads it: a text that holds a number as that number (SQLite's own
// reading); its type after that.
int TipoNumerico(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_TEXT ? sqlite3_value_numeric_type(v) : t;
}

QString EnteroDeTexto(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    qsizetype i = a;
    if (i < b && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (i == b) return QStringLiteral("0");
    for (qsizetype k = i; k < b; ++k)
        if (s[k] < u'0' || s[k] > u'9') return QString();
    return s.mid(a, b - a);
}

void Desborda(sqlite3_context* c, const char* tipo) {
    DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(tipo)));
}

void NoEsEntero(sqlite3_context* c, sqlite3_value* v) {
    DaError(c, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(Texto(v)));
}

// A position, length or count, which the server converts to int: past int 8115 (never a value
// cut to 32 bits), a text that is no number 245. False when an error was given.
bool ArgumentoInt(sqlite3_context* c, sqlite3_value* v, int64_t& n) {
    const int t = TipoNumerico(v);
    if (t == SQLITE_INTEGER) {
        n = sqlite3_value_int64(v);
    } else if (t == SQLITE_FLOAT) {
        const double d = std::trunc(sqlite3_value_double(v));
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return Desborda(c, "int"), false;
        n = int64_t(d);
    } else if (Texto(v).trimmed().isEmpty()) {
        n = 0;  // a blank text is 0 to the server
    } else {
        return NoEsEntero(c, v), false;
    }
    if (n < INT32_MIN || n > INT32_MAX) return Desborda(c, "int"), false;
    return true;
}

// The statement ends with the command time-out's error.
void FueraDeTiempo(sqlite3_context* c) {
    sqlite3_result_error(c, "interrupted", -1);
    sqlite3_result_error_code(c, SQLITE_INTERRUPT);
}

namespace {

// A function that reads its texts whole, registered with the connection's PlazoComando: their
// bytes are work, counted before it runs.
template <FuncionSqlite F>
void Contada(sqlite3_context* c, int n, sqlite3_value** a) noexcept {
    long bytes = 0;
    for (int k = 0; k < n; ++k) {
        const int t = sqlite3_value_type(a[k]);
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) bytes += sqlite3_value_bytes(a[k]);
    }
    if (Vigia{static_cast<const PlazoComando*>(sqlite3_user_data(c))}.vencido(bytes)) return FueraDeTiempo(c);
    Protege(F, c, n, a);
}

// SQLite's progress handler runs once per this many of its steps, at its checks (the end of each
// row's loop, each jump back, the statement's end): a row's loop is a few steps, so a caller's
// statement is checked every row or two, and the posting's short statements hardly call it.
constexpr int kPasosPorLlamada = 4;
// The engine's own statements (its schema reads, its marks), which compare on past the end, read
// the clock once per 20,000 steps, as SQLite's own steps are cheap.
constexpr long kLlamadasPropias = 20000 / kPasosPorLlamada;

// One step of a caller's statement can read or copy a value of up to 100 MB (a column read, ||,
// COALESCE, a text read as a number), so a count of steps is no measure of its work: each call
// reads the coarse clock, a few nanoseconds, and the statement ends at the first check past the
// end, a row or two's work at most after it.
int ProgresoDelPlazo(void* p) noexcept {
    const auto* plazo = static_cast<const PlazoComando*>(p);
    if (!plazo->hay) return 0;
    if (!plazo->cortable && ++plazo->pasos < kLlamadasPropias) return 0;
    plazo->pasos = 0;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // steady_clock counts CLOCK_MONOTONIC, which the coarse clock reads at its last tick.
    const std::chrono::steady_clock::time_point ahora(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    return ahora > plazo->limite ? 1 : 0;
}

}  // namespace

}  // namespace ado::fn

namespace ado {

using namespace fn;

void RegistraFuncionesTsql(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F { const char* n; int args; FuncionSqlite f; int banderas; };
    static const F fs[] = {
        {"space", 1, FnSpace, det},
        {"printf", -1, FnPrintf, det},
        {"getdate", 0, FnGetdate, SQLITE_UTF8},
        {"tsql_divisor", 1, FnDivisor, det | SQLITE_INNOCUOUS},
        {"tsql_recursion", 2, FnRecursion, det | SQLITE_INNOCUOUS},
        {"tsql_divisor_real", 1, FnDivisorReal, det | SQLITE_INNOCUOUS},
        {"tsql_divide", 2, FnDivide, det | SQLITE_INNOCUOUS}, {"tsql_divide_real", 2, FnDivideReal, det | SQLITE_INNOCUOUS},
        {"tsql_resto", 2, FnResto, det | SQLITE_INNOCUOUS},
        {"tsql_round", 2, FnRound, det | SQLITE_INNOCUOUS}, {"tsql_round", 3, FnRound, det | SQLITE_INNOCUOUS},
        {"sqrt", 1, FnSqrt, det | SQLITE_INNOCUOUS}, {"log", 1, FnLog, det | SQLITE_INNOCUOUS},
        {"log", 2, FnLog, det | SQLITE_INNOCUOUS}, {"log10", 1, FnLog10, det | SQLITE_INNOCUOUS},
        {"asin", 1, FnAsin, det | SQLITE_INNOCUOUS}, {"acos", 1, FnAcos, det | SQLITE_INNOCUOUS},
        {"power", 2, FnPower, det | SQLITE_INNOCUOUS}, {"tsql_power", 3, FnPower, det | SQLITE_INNOCUOUS},
        {"degrees", 1, FnDegrees, det | SQLITE_INNOCUOUS}, {"radians", 1, FnRadians, det | SQLITE_INNOCUOUS},
        {"exp", 1, FnExp, det | SQLITE_INNOCUOUS}, {"char", 1, FnChar, det | SQLITE_INNOCUOUS},
    };
    for (const F& f : fs)
        sqlite3_create_function(db, f.n, f.args, f.banderas, const_cast<FuncionSqlite*>(&f.f), LlamaProtegida, nullptr, nullptr);
    // One per scale, so that SUM(DISTINCT x), which takes one argument only, has one too.
    for (intptr_t escala = 0; escala <= 18; ++escala) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "tsql_suma_%d", int(escala));
        sqlite3_create_function(db, nombre, 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(escala), nullptr, SumaPaso,
                                SumaFin);
        std::snprintf(nombre, sizeof nombre, "tsql_media_%d", int(escala));
        const intptr_t media = escala | std::max<intptr_t>(escala, 6) << 8;
        sqlite3_create_function(db, nombre, 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(media), nullptr, SumaPaso,
                                MediaFin);
    }
    sqlite3_create_function(db, "tsql_media_dinero", 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(4 | 4 << 8),
                            nullptr, SumaPaso, MediaFin);
    RegistraIdentidad(db);
    CuentaDisparadores(db, nullptr);
    LimitaFunciones(db, nullptr);
}

void LimitaFunciones(sqlite3* db, PlazoComando* plazo) {
    if (plazo) plazo->db = db;
    sqlite3_create_collation(db, "TSQL_CI_AS", SQLITE_UTF8, plazo, &Colacion);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F { const char* n; int args; FuncionSqlite f; int banderas; };
    static const F fs[] = {
        {"like", 2, Contada<FnLike>, det}, {"like", 3, Contada<FnLike>, det},
        {"charindex", 2, Contada<FnCharindex>, det}, {"charindex", 3, Contada<FnCharindex>, det},
        {"replace", 3, Protegida<FnReplace>, det | SQLITE_INNOCUOUS},  // counts what it reads and writes
        {"tsql_mas", 2, Contada<FnMas>, det | SQLITE_INNOCUOUS},
        {"len", 1, Contada<FnLen>, det}, {"datalength", 1, Contada<FnDatalength>, det},
        {"replicate", 2, Contada<FnReplicate>, det}, {"tsql_replicate", 2, Contada<FnReplicateMax>, det},
        {"tsql_left", 2, Contada<FnLeft>, det}, {"tsql_right", 2, Contada<FnRight>, det},
        {"substring", 3, Contada<FnSubstring>, det},
        {"upper", 1, Contada<FnUpper>, det}, {"lower", 1, Contada<FnLower>, det},
        // SQLite's own under their names, answering as they do
        {"length", 1, Contada<FnLength>, det | SQLITE_INNOCUOUS},
        {"substr", 2, Contada<FnSubstr>, det | SQLITE_INNOCUOUS}, {"substr", 3, Contada<FnSubstr>, det | SQLITE_INNOCUOUS},
        {"trim", 1, Contada<FnTrim>, det | SQLITE_INNOCUOUS}, {"trim", 2, Contada<FnTrim>, det | SQLITE_INNOCUOUS},
        {"ltrim", 1, Contada<FnLtrim>, det | SQLITE_INNOCUOUS}, {"ltrim", 2, Contada<FnLtrim>, det | SQLITE_INNOCUOUS},
        {"rtrim", 1, Contada<FnRtrim>, det | SQLITE_INNOCUOUS}, {"rtrim", 2, Contada<FnRtrim>, det | SQLITE_INNOCUOUS},
        {"tsql_convert", 2, Contada<FnConvert>, det}, {"tsql_convert", 3, Contada<FnConvert>, det},
        {"tsql_convert", 4, Contada<FnConvert>, det},
        {"tsql_dateadd", 3, Contada<FnDateadd>, det | SQLITE_INNOCUOUS},
        {"tsql_fecha", 1, Contada<FnFecha>, det | SQLITE_INNOCUOUS}, {"tsql_fecha", 2, Contada<FnFecha>, det | SQLITE_INNOCUOUS},
        {"tsql_esfecha", 1, Contada<FnEsFecha>, det | SQLITE_INNOCUOUS},
        {"tsql_likedesde", 1, Contada<FnLikeDesde>, det | SQLITE_INNOCUOUS},
        {"tsql_likehasta", 1, Contada<FnLikeHasta>, det | SQLITE_INNOCUOUS},
    };
    for (const F& f : fs) sqlite3_create_function(db, f.n, f.args, f.banderas, plazo, f.f, nullptr, nullptr);
    if (plazo) sqlite3_progress_handler(db, kPasosPorLlamada, &ProgresoDelPlazo, plazo);
}

void CuentaDisparadores(sqlite3* db, int* cuenta) {
    // Not deterministic: SQLite must call it each time a trigger fires.
    sqlite3_create_function(db, "tsql_disparador", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, cuenta, Protegida<FnDisparador>,
                            nullptr, nullptr);
}

}  // namespace ado
