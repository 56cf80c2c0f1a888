#pragma once
// The lenient JSON reader through which the article web services are read. It only reads: a
// text goes in, a tree of JsonValor comes out. Strings may be quoted with " or ', object keys may
// be bare, commas between members are optional, comments ("//" to the line's end, "/* */") and
// parentheses are skipped like blanks. A member or item that cannot be read ends the object or
// array in which it stands (the enclosing one reads on from there); nothing is raised: each
// failure is appended, with its position, to JsonParseErrors, and what could be read is returned.
//
// The values (JsonValor) for the clients:
//   - JsonParse gives a Diccionario or a Coleccion, or Nada ("no object") when the text does not
//     begin, after blanks and comments, with "{" or "[".
//   - Diccionario (an object): members in the order read, keys compared exactly (case counts).
//     v["clave"] gives the member, or Vacio when there is none; Exists, Claves, Count.
//   - Coleccion (an array): Item(i) numbered from 1 (error 9 outside 1..Count); Count.
//   - Texto (a string), Numero (an exact Decimal, see platform/Decimal.h), Booleano, Nulo (null),
//     Vacio (the empty value: a missing member, a number that runs to the end of the text, an
//     unrecognised word beginning with "n").
//   - Reading a value as a type, as the platform's assignments do, raises ado::AdoError with the
//     platform's number and description (13 "Type mismatch", 94 "Invalid use of Null",
//     6 "Overflow", 424 "Object required"): a client catches it and keeps its Description.
//     ComoTexto: numbers with the regional decimal symbol, booleans "True"/"False", Vacio "".
//     ComoEntero: half to even, 32 bits. ComoMoneda: half to even at the fourth decimal.
//   - Copies of a Diccionario or Coleccion share it (they are objects, as in the platform).
#include "platform/Currency.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <type_traits>

class JsonValor {
public:
    enum class Tipo { Nada, Vacio, Nulo, Texto, Numero, Booleano, Diccionario, Coleccion };

    JsonValor() = default;  // Vacio
    explicit JsonValor(const QString& texto);
    explicit JsonValor(const Decimal& numero);
    // Only a bool: a pointer or an integer would otherwise become a Booleano unnoticed.
    template <typename T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
    explicit JsonValor(T booleano) : tipo_(Tipo::Booleano), booleano_(booleano) {}
    static JsonValor Nada();
    static JsonValor Nulo();
    static JsonValor NuevoDiccionario();
    static JsonValor NuevaColeccion();

    Tipo tipo() const { return tipo_; }
    bool EsNada() const { return tipo_ == Tipo::Nada; }
    bool EsVacio() const { return tipo_ == Tipo::Vacio; }
    bool EsNulo() const { return tipo_ == Tipo::Nulo; }
    bool EsTexto() const { return tipo_ == Tipo::Texto; }
    bool EsNumero() const { return tipo_ == Tipo::Numero; }
    bool EsBooleano() const { return tipo_ == Tipo::Booleano; }
    bool EsDiccionario() const { return tipo_ == Tipo::Diccionario; }
    bool EsColeccion() const { return tipo_ == Tipo::Coleccion; }

    // The value held, when it is of that kind (nullptr otherwise).
    const QString* texto() const { return tipo_ == Tipo::Texto ? &texto_ : nullptr; }
    const Decimal* numero() const { return tipo_ == Tipo::Numero ? &numero_ : nullptr; }
    const bool* booleano() const { return tipo_ == Tipo::Booleano ? &booleano_ : nullptr; }

    // Diccionario: the member, Vacio when absent. Diccionario or Coleccion for Count; 424 else.
    JsonValor operator[](const QString& clave) const;
    bool Exists(const QString& clave) const;
    QStringList Claves() const;
    int32_t Count() const;
    // Coleccion: item `indice`, from 1.
    JsonValor Item(int32_t indice) const;

    // Building, as the reader does. Add to a Diccionario fails (false, nothing added) when the
    // key is already there.
    bool Add(const QString& clave, const JsonValor& valor);
    void Add(const JsonValor& valor);

    // The value read as a type; see the header comment for the errors raised.
    QString ComoTexto() const;
    bool ComoBooleano() const;
    int32_t ComoEntero() const;
    Currency ComoMoneda() const;
    double ComoDoble() const;

private:
    struct Miembros;
    struct Items;
    Tipo tipo_ = Tipo::Vacio;
    QString texto_;
    Decimal numero_;
    bool booleano_ = false;
    std::shared_ptr<Miembros> miembros_;
    std::shared_ptr<Items> items_;
};

// The messages of the last JsonParse, each ending in CR LF except "Invalid JSON". JsonParse
// empties it when it starts.
extern QString JsonParseErrors;

// Past this depth of nested objects and arrays the innermost one is not read: the value fails
// with "Out of stack space", like any member or item that cannot be read.
constexpr int kJsonProfundidadMaxima = 512;

JsonValor JsonParse(const QString& texto);
