#pragma once
// TOP n [PERCENT] as LIMIT n at the end of its SELECT.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TopComoLimit : public virtual EstadoReescritura {
protected:
    explicit TopComoLimit(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // TOP n [PERCENT] leaves; LIMIT n goes at the end of that SELECT. TOP p PERCENT is noted in
    // porcientos_: its LIMIT counts the query's rows, so it is written once the rest is rewritten.
    void top(int s);

    struct Porciento {
        int select;      // the SELECT
        int fin;         // past its last token
        QString cuenta;  // p, as written
    };
    std::vector<Porciento> porcientos_;
};

}  // namespace ado::tsql
