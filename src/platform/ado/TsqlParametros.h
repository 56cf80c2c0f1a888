#pragma once
// The literals of a batch as bound parameters: marked, numbered, and kept as the cache key's values.
#include "platform/ado/Tsql.h"
#include "platform/ado/TsqlLexico.h"

namespace ado::tsql {

class Reescritura;

// Marks the literals that can travel as bound parameters; false when none may.
bool MarcaParametros(std::vector<Tok>& tk);
// The lowest parameter number among the tokens [a, b).
int PrimerParametro(const std::vector<Tok>& tk, int a, int b);
// The batch keeps, by parameter, the conversions that a statement's literals need when bound.
void Anota(Lote& l, const Reescritura& r);

}  // namespace ado::tsql
