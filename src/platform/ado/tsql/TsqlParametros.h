#pragma once
// The literals of a batch as bound parameters: marked, numbered, and kept as the cache key's values.
#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/tsql/TsqlLexico.h"

namespace ado::tsql {

class Reescritura;

// Marks the literals that can travel as bound parameters; false when none may.
bool MarcaParametros(std::vector<Tok>& tk);
// Numbers the literals of the tokens [a, b) from 0 (the statement's ?1), so that statements alike
// share one text and one prepared form; returns the batch's number of the first of them.
int Renumera(std::vector<Tok>& tk, int a, int b);
// The batch keeps, by parameter, the conversions that a statement's literals need when bound;
// `base` is the batch's number of the statement's ?1.
void Anota(Lote& l, const Reescritura& r, int base);

}  // namespace ado::tsql
