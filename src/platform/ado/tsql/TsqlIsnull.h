#pragma once
// ISNULL(col, value) typed as col: the value converted to a text column's declared width.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class IsnullConSuTipo : public virtual EstadoReescritura {
protected:
    explicit IsnullConSuTipo(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // ISNULL(col, value) has the type of col, as the server types it: the value is converted
    // to it (cut and blank-padded for a char(n), cut for a varchar(n)). Only a plain text
    // column of a declared width: the server's conversions to other types ('' to an int is 0)
    // are not all the engine's.
    void isnullConSuTipo(int f);
};

}  // namespace ado::tsql
