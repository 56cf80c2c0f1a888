#pragma once
// The article-with-stock lookup: one SELECT over the article view joined to the stock view, so
// that an article without stock in the chosen depot is still listed (with stock 0). Pure text
// functions: every comparison and replacement ignores letter case; no argument is changed.
#include <QString>

// Every single quote doubled.
QString EscaparComillas(const QString& texto);

// The session options the server needs to read the stock view as an indexed view; run on the
// main connection before a lookup that uses the join.
QString OpcionesSesionSQL();

// True for STK_MA_ARTICULOS (trimmed, any case) when the columns show no family, line, brand or
// supplier description: those keep the plain query over the view the caller named.
bool RequiereJoinStock(const QString& tabla, const QString& columnas);

// The column list with the article view's prefixes as "A." and the stock columns (Deposito,
// Stock, PuntoPedido) taken from the join; empty elements dropped, joined by "," alone.
QString ColumnasConsultaStock(const QString& columnas);

// The condition without its depot part "(DEPOSITO ...)" and the "AND" that tied it; prefixes
// as "A.".
QString CondicionSinDeposito(const QString& condicion);

// The depot part as an extra condition of the stock join (" AND (S.IdDeposito = ...)"), or
// empty when the condition has none.
QString CondicionDeposito(const QString& condicion);

// "STK_MA_ARTICULOS." and "V_MA_ARTICULOS." become "A.".
QString AliasArticulo(const QString& texto);

// The complete statement: TOP limite, the joined columns, the extra join (price list), the
// stock join with the depot, the LIKE on the searched column (the text at the start, or with
// `enCualquierParte` its words in order anywhere) and the rest of the condition.
QString ArmarConsultaArticulosStock(long limite, const QString& columnas, const QString& join,
                                    const QString& campoBusqueda, const QString& texto, const QString& condicion,
                                    bool enCualquierParte);
