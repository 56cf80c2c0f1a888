#pragma once
// CONVERT and CAST as tsql_convert('type', x, style, 'source type').
#include "platform/ado/TsqlEstado.h"

namespace ado::tsql {

class ConvertYCast : public virtual EstadoReescritura {
protected:
    explicit ConvertYCast(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // CONVERT(type, x[, style]) -> tsql_convert('type', x, style, 'source type')
    void convierte(int f);

    // CAST(x AS type) -> tsql_convert('type', x, NULL, 'source type')
    void cast(int f);
};

}  // namespace ado::tsql
