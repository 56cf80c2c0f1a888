#pragma once
// CONVERT and CAST as tsql_convert('type', x, style, 'source type').
#include "platform/ado/TsqlTiposSalida.h"

namespace ado::tsql {

class ConvertYCast : public virtual TiposDeSalida {
protected:
    explicit ConvertYCast(const Contexto& ctx) : EstadoReescritura(ctx), TiposDeSalida(ctx) {}

    // The source type passed on: a column's declared type, or a money or decimal expression's
    // (a CAST, a SUM...), whose digits a conversion to text keeps.
    QString tipoFuente(int a, int b) const;

    // CONVERT(type, x[, style]) -> tsql_convert('type', x, style, 'source type')
    void convierte(int f);

    // CAST(x AS type) -> tsql_convert('type', x, NULL, 'source type')
    void cast(int f);
};

}  // namespace ado::tsql
