#pragma once
// Table hints, dbo. and this database's name leave a statement; its tables and aliases are read.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TablasDeSentencia : public virtual EstadoReescritura {
public:
    // A table hint's word (NOLOCK, ROWLOCK...).
    static bool EsPista(const Tok& t);

protected:
    explicit TablasDeSentencia(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // First pass: table hints, owner prefixes and the per-user prefix leave the token list.
    void limpia(const std::vector<Tok>& f, int a, int b);

    // The tables the statement names, and their aliases.
    void tablas();
};

}  // namespace ado::tsql
