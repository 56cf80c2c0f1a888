#pragma once
// Text literals that meet a datetime (dates) or are written into a char(n) column (padded).
#include "platform/ado/tsql/TsqlClases.h"

namespace ado::tsql {

class FechasYRellenos : public virtual ClasesDeOperando {
protected:
    explicit FechasYRellenos(const Contexto& ctx) : EstadoReescritura(ctx), ClasesDeOperando(ctx) {}

    static bool EsComparacion(const Tok& t);

    // How a text is read into a column of this declared type (the value fecha_ keeps): 1 datetime
    // (the language's order of day and month), 2 datetime2 and datetimeoffset ('YYYY-MM-DD' year,
    // month, day in every language), 3 date (as 2, the time dropped).
    static char ModoFecha(const QString& decl);
    // The mode of the column operand that ends just before `i` / starts at `j`; 1 for another.
    char modoIzquierdo(int i) const;
    char modoDerecho(int j) const;
    // The declared type of the column operand that ends just before `i` / starts at `j`; "" for another.
    QString declaradoIzquierdo(int i) const;
    QString declaradoDerecho(int j) const;
    // A column of this declared type reads an empty or blank text as 0 (whole numbers, money,
    // float and bit; decimal refuses it).
    static bool LeeBlancoComoCero(const QString& decl);

    // Text literals that meet a datetime (compared with it, or written into a datetime column)
    // are dates: the server converts them, so the engine does too (tsql_fecha).
    void marcaFechas();

    // A comparison at `i` of a text column with a number literal, or with a datetime column, as
    // the server's type precedence makes it: the text column is converted to the number's type
    // (245 where it holds no number) or read as a date.
    void comparacionConPrecedencia(int i);

    // A text column before IN (numbers) or BETWEEN number AND number, at `i`: converted to the
    // numbers' type, as for a comparison (245 where it holds no number).
    void listaConPrecedencia(int i);

    // A datetime [a, b) (a datetime column, GETDATE()) written into a column of type `destino`:
    // where that is a text, the datetime's text of style 0 ('Jan  5 2024 12:00AM'), as the server
    // converts it.
    void fechaComoTexto(int a, int b, const QString& destino);
    // Whether [a, b) has the form of such a datetime: a column, a.b, CURRENT_TIMESTAMP, GETDATE().
    static bool PuedeSerFecha(const std::vector<Tok>& v, int a, int b);

    // The width of a char(n) / nchar(n) column's declared type, 0 for any other.
    static int AnchoFijo(const QString& decl);

    // UPDATE t SET col = 'text' [, ...]: a text written whole into a char(n) column is padded
    // when it is bound, as the server pads it; a blank one into a number column is 0.
    void rellenoSet();

    // INSERT INTO t [(cols)] VALUES (...), (...) or SELECT ...: a lone literal bound for a
    // datetime column, a char(n) column or a number column.
    void valoresFecha();
};

}  // namespace ado::tsql
