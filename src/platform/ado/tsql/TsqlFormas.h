#pragma once
// Statements put in another order before they are rewritten (see TsqlFormas.cpp).
#include "platform/ado/tsql/TsqlLexico.h"
#include <vector>

namespace ado::tsql {

// INSERT TOP (n) [PERCENT] INTO t ... SELECT: the tokens of [a, b) with the TOP moved into the
// SELECT; none for another form.
std::vector<Tok> TopDelInsert(const std::vector<Tok>& tk, int a, int b);

// UPDATE TOP (n) t SET ... and DELETE TOP (n) [FROM] t ...: the tokens of [a, b) as a write of the
// rows a SELECT TOP of t gives, told by row id; none for another form.
std::vector<Tok> TopDeEscritura(const std::vector<Tok>& tk, int a, int b);

// CREATE INDEX [a, b): the end of the statement before the options that only tune the server's
// building of the index (b when it has none, or others).
int SinOpcionesDeIndice(const std::vector<Tok>& tk, int a, int b);

}  // namespace ado::tsql
