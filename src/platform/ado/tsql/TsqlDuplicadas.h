#pragma once
// A column named twice in an INSERT's column list or an UPDATE's SET: the server's 264.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class ColumnasDuplicadas : public virtual EstadoReescritura {
protected:
    explicit ColumnasDuplicadas(const Contexto& ctx) : EstadoReescritura(ctx) {}

    void duplicadas(long& compila, QString& mensaje);
};

}  // namespace ado::tsql
