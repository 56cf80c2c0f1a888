#pragma once
// LTRIM(RTRIM(col)) = 'x' also as a condition on col itself, which an index serves.
#include "platform/ado/tsql/TsqlClases.h"

namespace ado::tsql {

class LtrimConIndice : public virtual ClasesDeOperando {
protected:
    explicit LtrimConIndice(const Contexto& ctx) : EstadoReescritura(ctx), ClasesDeOperando(ctx) {}

    // LTRIM(RTRIM(col)) = 'x': SQLite cannot use an index on col for the trimmed value, so the
    // comparison also gets what it implies on col itself, which an index on col serves: under
    // the collation (trailing blanks ignored) the value is col's own, or col starts with a blank
    // and sorts in [' ', '!'). The trimmed comparison still decides each row, so the answers stay.
    // Only a text column, compared alone between WHERE/ON/AND/OR/( and AND/OR/)/a clause/the end.
    void recortadoConIndice(int i);
};

}  // namespace ado::tsql
