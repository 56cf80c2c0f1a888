#pragma once
// CONVERT and CAST as tsql_convert('type', x, style, 'source type'); SUM of money or decimal
// as tsql_suma_<scale>(x).
#include "platform/ado/TsqlTiposSalida.h"

namespace ado::tsql {

class ConvertYCast : public virtual TiposDeSalida {
protected:
    explicit ConvertYCast(const Contexto& ctx) : EstadoReescritura(ctx), TiposDeSalida(ctx) {}

    // The source type passed on: a column's declared type, or a money or decimal expression's
    // (a CAST, a SUM...), whose digits a conversion to text keeps.
    QString tipoFuente(int a, int b) const;

    // The scale of a money or decimal expression whose every operand's is known (columns, whole
    // literals, CAST and CONVERT, SUM/MIN/MAX/ISNULL/ABS of one, joined by + - *), and its
    // class: 'e' whole, 'm' money, 'd' decimal; 0 when unknown. `ligado`: a bound literal takes
    // part, whose digits the statement's cached shape does not keep (taken as whole here).
    struct Escala { int s = 0; char clase = 0; bool ligado = false; };
    Escala escalaDe(int a, int b) const;
    static Escala EscalaDeTipo(const QString& tipo);

    // SUM of a money or decimal expression -> tsql_suma_<scale>(x), which adds exactly.
    void sumaExacta(int f);

    // CONVERT(type, x[, style]) -> tsql_convert('type', x, style, 'source type')
    void convierte(int f);

    // CAST(x AS type) -> tsql_convert('type', x, NULL, 'source type')
    void cast(int f);
};

}  // namespace ado::tsql
