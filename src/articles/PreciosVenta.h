#pragma once
// The one reading of the sale price list and of a price class that the article form shows and
// saves with, so that showing and saving agree on which list and which price column they use.
#include <QString>
#include <optional>

// The sale price list from the setting Virn_ListaPR: trimmed; blank (also the single blank of a
// missing setting) means no list, "", otherwise the list's 4-character code form ("1" -> "   1").
QString ListaPrecioVenta(const QString& valor);

// A price class from its setting (ClasePrecioVenta, ClasePrecioListaProv): trimmed, "1" when
// blank; the suffix of the price column ("precio" + it) only from a whole number written in
// digits, as that number ("02" -> "2"). Anything else gives nothing: the caller refuses it, so no
// setting ever becomes part of a statement's text.
std::optional<QString> ClasePrecio(const QString& valor);
