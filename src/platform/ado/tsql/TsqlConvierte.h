#pragma once
// CONVERT and CAST as tsql_convert('type', x, style, 'source type'); SUM and AVG of money or
// decimal as exact aggregates.
#include "platform/ado/tsql/TsqlTiposSalida.h"

namespace ado::tsql {

class ConvertYCast : public virtual TiposDeSalida {
protected:
    explicit ConvertYCast(const Contexto& ctx) : EstadoReescritura(ctx), TiposDeSalida(ctx) {}

    // The source type passed on: a column's declared type, or a money or decimal expression's
    // (a CAST, a SUM...), whose digits a conversion to text keeps.
    QString tipoFuente(int a, int b) const;

    // The type the server gives a number expression whose every operand's is known (columns,
    // literals, CAST and CONVERT, SUM/AVG/MIN/MAX/ISNULL/ABS/ROUND of one, COUNT, COALESCE, CASE
    // and IIF, a derived table's or a common table expression's column, UNION's branches, joined
    // by + - * /): its class, 'e' whole, 'm' money, 'd' decimal, 0 when unknown; its scale `s`
    // and precision `p` (0: the class's own, int's 10, money's 19, a decimal's 38), by the
    // server's rules for each operator. `ligado`: a bound literal takes part, whose digits the
    // statement's cached shape does not keep (taken as whole here).
    struct Escala { int s = 0; char clase = 0; bool ligado = false; int p = 0; };
    Escala escalaDe(int a, int b, int hondo = 0) const;
    static Escala EscalaDeTipo(const QString& tipo);

    // SUM of a money or decimal expression -> tsql_suma_<scale>(x), which adds exactly; AVG ->
    // tsql_media_<scale>(x) (a decimal's) or tsql_media_dinero(x).
    // CASE, COALESCE and NULLIF whose values are literals of a number and of a text: the text is
    // converted to the number's type, as the server's type precedence makes it (245 for 'a').
    void literalesConPrecedencia(const std::vector<std::pair<int, int>>& valores);
    void casoConPrecedencia(int c);
    void argumentosConPrecedencia(int f);
    // The same for the branches of a UNION, EXCEPT or INTERSECT at each place of their lists.
    void unionConPrecedencia(int select);
    void potencia(int f);
    void sumaExacta(int f);
    void mediaExacta(int f);

    // CONVERT(type, x[, style]) -> tsql_convert('type', x, style, 'source type')
    void convierte(int f);

    // CAST(x AS type) -> tsql_convert('type', x, NULL, 'source type')
    void cast(int f);

private:
    // a op b (+ - * /), and the type two values share (UNION, CASE, COALESCE, IIF).
    static Escala Opera(QChar op, const Escala& a, const Escala& b);
    static Escala Comun(const Escala& a, const Escala& b);
    // The type [a, b) names (see LeeTipo); "" with the statement refused when it names none.
    QString tipoLeido(int a, int b);
    Escala escalaDeValores(const std::vector<std::pair<int, int>>& valores, int hondo) const;
    int valoresDeCase(int x, int b, std::vector<std::pair<int, int>>& valores) const;
    Escala escalaDeDerivada(int a, int b, int hondo) const;
    // The scale of an aggregate's argument that is money or decimal, unless a window's (OVER).
    Escala escalaDeAgregado(int f) const;
};

}  // namespace ado::tsql
