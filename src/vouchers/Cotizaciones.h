#pragma once
// Exchange rates: the rate of a currency at a date-time from the rate table, and the amount in
// local currency of a quantity at a rate.
#include "platform/Currency.h"

#include <QString>
#include <optional>

// The rate of currency 1 to 5 at the date-time, from ta_Cotizacion: the row of exactly that
// date-time, else the latest earlier row. Both arguments are written back: the currency trimmed,
// a blank date-time as today's date. An empty currency is 1 without a query; no row at or before
// the date-time is 1 for every currency. On the exact row currency 1 (and any currency outside
// 2 to 5) is 1 without reading a column; on an earlier row currency 1 reads Moneda1 and a
// currency outside 1 to 5 is 0. A Null rate is 0. The date-time is read day first and reaches
// SQL as a date literal; a text that is no date finds no row. Failing steps are passed over.
Currency ObtieneCotizacion(QString& Moneda, QString& FechaHora);

// Quantity x rate from the texts of the two boxes, in four-decimal arithmetic. A text that is no
// number counts as 0. nullopt when a number or the product is beyond the fixed-point range: such
// an amount is never wrapped or cut.
std::optional<Currency> ImporteCotizado(const QString& cantidad, const QString& cotizacion);
