#pragma once
// LIKE on a money, decimal or datetime column compared as text; a prefix pattern as an index range.
#include "platform/ado/tsql/TsqlClases.h"

namespace ado::tsql {

class LikeReescrito : public virtual ClasesDeOperando {
protected:
    explicit LikeReescrito(const Contexto& ctx) : EstadoReescritura(ctx), ClasesDeOperando(ctx) {}

    // The column [ini, fin] (a name, or names joined by dots) that the LIKE at i compares with a
    // literal pattern, with no NOT before it and no ESCAPE, operator or COLLATE after the pattern.
    bool columnaDeLike(int i, int& ini, int& fin) const;

    // col LIKE 'abc%': the engine's own LIKE keeps SQLite from using an index, so a pattern that
    // starts with a fixed prefix also gets a range on the column's collation, which an index on
    // the column serves; LIKE still decides each row of the range. Only a column compared with a
    // literal, without ESCAPE or NOT.
    void likeConIndice(int i);

    // col [NOT] LIKE ...: the server matches a money, decimal or datetime column as the text it
    // converts the value to ("1500.50" for 1500.5 in money, "Mar 15 2024 12:00AM"), not as the
    // number or the stored date form.
    void likeComoTexto(int i);
};

}  // namespace ado::tsql
