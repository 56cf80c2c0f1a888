#pragma once
// Whether a statement of a trigger's body, run once for each row written (as the engine runs it),
// writes the rows the server writes running it once for the whole statement.
#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/tsql/TsqlLexico.h"

namespace ado::tsql {

// Whether the word at `i` stands where a table does: after FROM or JOIN, or after a comma of a
// FROM's list of tables (`c` the first token of its statement).
bool DondeVaUnaTabla(const std::vector<Tok>& tk, int c, int i);

// "" when each statement ([x, y) of `sentencias`, SET options apart) of the body `tb` of a trigger
// on `tabla` has one of the shapes shown to write the same rows run once per row as once per
// statement; else what keeps the first other out, for the message. `ctx` gives the table's keys.
QString NoProbadaPorFila(const std::vector<Tok>& tb, const std::vector<std::pair<int, int>>& sentencias, const QString& tabla,
                         const Contexto& ctx);

}  // namespace ado::tsql
