#pragma once
// The article form's price calculator: sale price, cost and utility (mark-up in percent over
// the cost) kept consistent. A cost or a utility gives the sale price; a sale price gives the
// utility. The price may include VAT, by the settings and the article's exemption.
//
// Money is the four-decimal currency type: products of two amounts are currency products;
// divisions and the VAT factor are worked in double precision and rounded back to four
// decimals, halves to even.
#include "platform/Currency.h"

#include <QString>
#include <optional>

namespace CalculoPrecio {

// The box texts the calculator reads, as typed.
struct Casillas {
    QString Costo, Utilidad, Precio, Tasa;
};

// What decides whether the price includes VAT, and the general rate that stands in for a rate
// of 0.
struct Ajustes {
    bool Exento = false;
    bool PreciosConIva = false;
    bool Clase2IncluyeIva = false;
    QString Piva;  // the setting PIVA as read
};

// What the calculator writes: a box left as it was has no value.
struct Resultado {
    std::optional<QString> Precio;
    std::optional<QString> Utilidad;
    std::optional<Currency> PrecioAnterior;
};

// Whether the price of the field includes VAT: not exempt, and prices with VAT or a price of the
// second class (the sixth character of its name "2") when that class includes it.
bool IncluyeIva(const Ajustes& a, const QString& campo);

// The sale price of a cost and a utility (nothing when the utility is not above 0).
std::optional<Currency> PrecioDeCosto(Currency costo, Currency utilidad, Currency tasa, bool iva);
// The utility of a sale price over a cost, before it is rounded for showing; 0 for a cost of 0.
// `precioSinIva` receives the price without VAT.
Currency UtilidadDePrecio(Currency costo, Currency precio, Currency tasa, bool iva, Currency& precioSinIva);

// One run of the calculator for the box validated: `campo` is its DataField ("UTL_P1" is
// turned into "Precio" in the caller's variable first), `desdeUtilidad` tells that the utility
// box was validated. Texts are read and written with the regional settings; the price shows
// the configured decimals, the utility is rounded to them and shown without trailing zeros.
Resultado Calcular(QString& campo, const Casillas& c, bool desdeUtilidad, const Ajustes& a);

}  // namespace CalculoPrecio
