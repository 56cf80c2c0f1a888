#pragma once
// Whole-number expressions typed as the server types them: int or bigint by their operands, an
// AVG of whole numbers whole, and the output columns whose values are checked against the type.
#include "platform/ado/tsql/TsqlConvierte.h"

namespace ado::tsql {

class AritmeticaEntera : public virtual ConvertYCast {
public:
    // The output columns that are whole-number arithmetic (or a SUM) of int or bigint type: past
    // the type the server's overflow (SQLite computes them in 64 bits, or as a real past that).
    // Empty for a "*" list. After texto().
    std::vector<Sentencia::Entero> enterosDeSalida() const;

protected:
    explicit AritmeticaEntera(const Contexto& ctx) : EstadoReescritura(ctx), TiposDeSalida(ctx), ConvertYCast(ctx) {}

    // AVG(x) of a whole-number x (also a CASE or IIF of whole numbers, a derived table's COUNT)
    // as CAST(AVG(x) AS INTEGER): the server's average of whole numbers is whole, cut toward zero
    // (AVG of 1 and 2 is 1).
    void promedioEntero(int f);

    // 'b' bigint, 'i' int, 's' smallint, tinyint or bit, 0 another or unknown type, for the
    // expression [a, b) of whole-number operands joined by + - * / %: columns, CAST, CONVERT,
    // COUNT, SUM, ISNULL..., parentheses, and literals. The literals' parameters are added to
    // `literales` (a literal is an int only when it is bound as a whole number within int);
    // `opera` is set when the expression computes (an operator, a sign, a SUM).
    char tipoEntero(int a, int b, std::vector<int>& literales, bool& opera) const;

private:
    char tipoOperando(int a, int b, std::vector<int>& literales, bool& opera) const;
};

}  // namespace ado::tsql
