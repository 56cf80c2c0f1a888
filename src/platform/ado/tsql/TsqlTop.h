#pragma once
// TOP n [PERCENT] as LIMIT n at the end of its SELECT.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TopComoLimit : public virtual EstadoReescritura {
protected:
    explicit TopComoLimit(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // TOP n [PERCENT] [WITH TIES] leaves; LIMIT n goes at the end of that SELECT (of its member of
    // a UNION, which becomes a derived table). TOP p PERCENT and WITH TIES are noted in
    // porcientos_: their LIMIT counts the query's rows, so it is written once the rest is rewritten.
    void top(int s);

    struct Porciento {
        int select;      // the SELECT
        int fin;         // past its last token
        QString cuenta;  // p (or n), as written
        bool porciento = true;
        bool empates = false;  // WITH TIES: the rows ranked within the first cuenta by its ORDER BY
        bool miembro = false;  // a member of a UNION, EXCEPT or INTERSECT, its LIMIT in a derived table
    };
    std::vector<Porciento> porcientos_;
};

}  // namespace ado::tsql
