#pragma once
// "+" by its operands' types: "||" between texts, tsql_mas where the values decide; "/" and "%"
// as the server computes them.
#include "platform/ado/tsql/TsqlClases.h"

#include <map>

namespace ado::tsql {

class SumaOConcatena : public virtual ClasesDeOperando {
protected:
    explicit SumaOConcatena(const Contexto& ctx) : EstadoReescritura(ctx), ClasesDeOperando(ctx) {}

    static bool EsAritmetico(const Tok& t);

    // A function name before "(": LEFT and RIGHT are keywords elsewhere.
    bool esLlamada(int f) const;

    // The first token of the operand that ends at k (depth d), or -1 when none ends there.
    int inicioOperando(int k, int d) const;

    // The last token of the operand that starts at j (depth d), or -1.
    int finOperando(int j, int d) const;

    // The left operand of the "+" at i: everything back to a lower-precedence boundary
    // (left-associative: "a - b + c" adds c to a - b). i itself when there is none.
    int inicioIzquierdo(int i) const;

    // The last arithmetic operator before i at i's depth, or -1.
    int anteriorAritmetico(int i) const;

    // The right operand of the "+" at i: one term ("*", "/" and "%" bind closer).
    int finDerecho(int i) const;

    // "+" by the operands' types, as the server decides it: two texts join, two numbers add.
    // Where a type is not known here (a derived table's or a view's expression, a CASE, NULL)
    // or a number meets a text, tsql_mas decides on the values: texts join, a number and a text
    // add (245/8114 when the text is no number), NULL gives NULL.
    void concatena(int i);

    // "/" and "%" at i as tsql_divide(a, b) and tsql_resto(a, b): a divisor 0 is refused (8134)
    // where SQLite would give NULL, NULL over 0 is NULL, and the remainder keeps decimals. A "/"
    // with a money, decimal or float operand divides as real (tsql_divide_real): such a column
    // holding a whole number is stored as an integer, and SQLite would divide it as one. A left
    // operand of a shape this rewrite does not know: the divisor alone, as tsql_divisor(x).
    void divisor(int i);

    // The first token of the left operand of the "*", "/" or "%" at i (the terms joined by them
    // before it, signs included), or -1.
    int inicioTermino(int i) const;

    // Whether the operand [a, e] is of a type with decimals: a column of such a type, a CAST or
    // CONVERT to one, an aggregate or ISNULL of such an operand,
    // or a parenthesis holding one. False where the type is not known here.
    bool conDecimales(int a, int e) const;
    bool rangoConDecimales(int a, int b) const;
    // rangoConDecimales(a, b) of a term that starts at a, for b growing: each call goes on from
    // where the one before stopped.
    bool terminoConDecimales(int a, int b) const;
    static bool TipoConDecimales(const QString& tipo);

    std::vector<char> mas_;  // each "+": 0 adds, 1 joins texts, 2 decided on the values
    // Kept as they are first asked (the tokens do not change): inicioIzquierdo by operator,
    // -1 while not known; anteriorAritmetico by token.
    mutable std::vector<int> izquierdos_, anteriores_;
    // inicioTermino by operator, -2 while not known; the walk of terminoConDecimales by start.
    mutable std::vector<int> terminos_;
    struct Camino {
        int j = -1;      // the next operand's first token (-1: not begun)
        int fin = -1;    // the last token of the operand with decimals
        bool decimales = false, roto = false;
    };
    mutable std::map<int, Camino> caminos_;
};

}  // namespace ado::tsql
