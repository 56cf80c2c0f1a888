#pragma once
// Table hints, dbo. and this database's name leave a statement; its tables and aliases are read.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TablasDeSentencia : public virtual EstadoReescritura {
public:
    // A table hint's word (NOLOCK, ROWLOCK...).
    static bool EsPista(const Tok& t);

    // What SQLite is given of the tokens [a, b) of `f`: table hints, dbo. and this database's name
    // gone (another database's is 208 in `nativo`), "@Admin_" names as words. `origen`, when
    // given, gets for each kept token the index in `f` of the token it comes from.
    static void Limpia(const std::vector<Tok>& f, int a, int b, const QString& baseDatos, std::vector<Tok>& v,
                       std::vector<int>* origen, long& nativo, QString& mensaje);

protected:
    explicit TablasDeSentencia(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // First pass: table hints, owner prefixes and the per-user prefix leave the token list.
    void limpia(const std::vector<Tok>& f, int a, int b);

    // The tables the statement names, and their aliases.
    void tablas();

public:
    // The tables (or views) the tokens name after FROM, JOIN, UPDATE, INTO and DELETE, added to
    // `tablas`; with `alias`, each alias with its table (a derived table's with none).
    static void Nombradas(const std::vector<Tok>& v, QStringList& tablas, QHash<QString, QString>* alias);
};

}  // namespace ado::tsql
