#pragma once
// Addresses the article form hands to the system to open: only absolute http or https
// addresses, so that a text from a web answer or a setting never opens a file or a program.
#include <QString>

// Whether the text is an absolute http or https address with a host.
bool EsDireccionWeb(const QString& direccion);

// The web search of a description: the base address, "/search?q=" and the description as an
// encoded query value (blanks as "+"). Empty when the base is blank or no web address.
QString DireccionBusqueda(const QString& base, const QString& descripcion);
