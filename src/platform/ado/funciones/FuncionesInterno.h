#pragma once
// What the files of the engine's functions share: SQLite reached directly or, in the loadable
// extension, through the table of routines the loading program hands over; the helpers every
// function uses; the functions the registration names.
#ifdef FONDERO_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include "platform/ado/funciones/FuncionProtegida.h"
#include "platform/ado/sqlite/MotorSqlite.h"

#include <QString>
#include <chrono>
#include <cstdint>

namespace ado::fn {

// Funciones.cpp
QString Texto(sqlite3_value* v);
void DaTexto(sqlite3_context* c, const QString& s);
void DaError(sqlite3_context* c, int nativo, const QString& texto);
int TipoNumerico(sqlite3_value* v);
// A text as the server reads a whole number in it: spaces around a sign and digits; spaces alone,
// or a sign alone, are 0. Its sign and digits ("0" for those), or "" when it holds anything else.
QString EnteroDeTexto(const QString& s);
void Desborda(sqlite3_context* c, const char* tipo);
void NoEsEntero(sqlite3_context* c, sqlite3_value* v);
bool ArgumentoInt(sqlite3_context* c, sqlite3_value* v, int64_t& n);
void FueraDeTiempo(sqlite3_context* c);

// The end of the running command as a function sees it (PlazoComando, nullptr: no limit). The
// functions and the collation count their work on the connection's PlazoComando, which reads
// the clock once per million of it: across calls, so that many short calls over long texts (few
// of SQLite's steps, which the progress handler counts) end at the time-out as one long call does.
struct Vigia {
    const PlazoComando* plazo;
    // True once the command's time is over; `pasos` is the work done since the last call.
    bool vencido(long pasos) const {
        if (!plazo || !plazo->hay) return false;
        if (plazo->pasado) return true;
        plazo->trabajo += pasos;
        if (plazo->trabajo < (1L << 20)) return false;
        plazo->trabajo = 0;
        const auto reloj = prueba::gRelojDeLasFunciones;
        plazo->pasado = (reloj ? reloj() : std::chrono::steady_clock::now()) > plazo->limite;
        return plazo->pasado;
    }
};

// Colacion.cpp
int Colacion(void*, int na, const void* a, int nb, const void* b) noexcept;

// Like.cpp
void FnLike(sqlite3_context* c, int n, sqlite3_value** a);
void FnLikeDesde(sqlite3_context* c, int, sqlite3_value** a);
void FnLikeHasta(sqlite3_context* c, int, sqlite3_value** a);

// Textos.cpp
void FnLen(sqlite3_context* c, int, sqlite3_value** a);
void FnDatalength(sqlite3_context* c, int, sqlite3_value** a);
void FnCharindex(sqlite3_context* c, int n, sqlite3_value** a);
void FnReplicate(sqlite3_context* c, int, sqlite3_value** a);
void FnReplicateMax(sqlite3_context* c, int, sqlite3_value** a);
void FnSpace(sqlite3_context* c, int, sqlite3_value** a);
void FnReplace(sqlite3_context* c, int, sqlite3_value** a);
void FnPrintf(sqlite3_context* c, int, sqlite3_value**);
void FnLeft(sqlite3_context* c, int, sqlite3_value** a);
void FnRight(sqlite3_context* c, int, sqlite3_value** a);
void FnSubstring(sqlite3_context* c, int, sqlite3_value** a);
void FnUpper(sqlite3_context* c, int, sqlite3_value** a);
void FnLower(sqlite3_context* c, int, sqlite3_value** a);
void FnLength(sqlite3_context* c, int, sqlite3_value** a);
void FnSubstr(sqlite3_context* c, int n, sqlite3_value** a);
void FnTrim(sqlite3_context* c, int n, sqlite3_value** a);
void FnLtrim(sqlite3_context* c, int n, sqlite3_value** a);
void FnRtrim(sqlite3_context* c, int n, sqlite3_value** a);

// Convierte.cpp
void FnGetdate(sqlite3_context* c, int, sqlite3_value**);
void FnDateadd(sqlite3_context* c, int, sqlite3_value** a);
void FnFecha(sqlite3_context* c, int, sqlite3_value** a);
void FnEsFecha(sqlite3_context* c, int, sqlite3_value** a);
void FnConvert(sqlite3_context* c, int n, sqlite3_value** a);

// Numeros.cpp
void FnMas(sqlite3_context* c, int, sqlite3_value** a);
void FnDivide(sqlite3_context* c, int, sqlite3_value** a);
void FnDivideReal(sqlite3_context* c, int, sqlite3_value** a);
void FnResto(sqlite3_context* c, int, sqlite3_value** a);
double RedondeaDecimal(double x, int escala, bool corta);
void FnRound(sqlite3_context* c, int n, sqlite3_value** a);
void FnDivisor(sqlite3_context* c, int, sqlite3_value** a);
// tsql_recursion(level, most): a recursive common table expression's row at `level`; past `most`
// (0: no bound) the server's 530.
void FnRecursion(sqlite3_context* c, int, sqlite3_value** a);
void FnDivisorReal(sqlite3_context* c, int, sqlite3_value** a);
void FnSqrt(sqlite3_context* c, int, sqlite3_value** a);
void FnLog(sqlite3_context* c, int n, sqlite3_value** a);
void FnLog10(sqlite3_context* c, int, sqlite3_value** a);
void FnAsin(sqlite3_context* c, int, sqlite3_value** a);
void FnAcos(sqlite3_context* c, int, sqlite3_value** a);
void FnPower(sqlite3_context* c, int n, sqlite3_value** a);
void FnDegrees(sqlite3_context* c, int, sqlite3_value** a);
void FnRadians(sqlite3_context* c, int, sqlite3_value** a);
void FnExp(sqlite3_context* c, int, sqlite3_value** a);
void FnChar(sqlite3_context* c, int, sqlite3_value** a);

// Agregados.cpp
void SumaPaso(sqlite3_context* c, int, sqlite3_value** a) noexcept;
void SumaFin(sqlite3_context* c) noexcept;
void MediaFin(sqlite3_context* c) noexcept;

// Identidad.cpp
void FnIdentidad(sqlite3_context* c, int, sqlite3_value** a) noexcept;
void FnDisparador(sqlite3_context* c, int, sqlite3_value** a);
// tsql_identidad, with the values the connection gave last.
void RegistraIdentidad(sqlite3* db);

}  // namespace ado::fn
