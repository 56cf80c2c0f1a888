#pragma once
// TOP n [PERCENT] as LIMIT n at the end of its SELECT.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TopComoLimit : public virtual EstadoReescritura {
protected:
    explicit TopComoLimit(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // TOP n [PERCENT] leaves; LIMIT n goes at the end of that SELECT.
    void top(int s);
};

}  // namespace ado::tsql
