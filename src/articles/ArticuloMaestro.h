#pragma once
// The client of the suite's master-article web service: what it knows of a barcode.
// No widget here: the article form fills its boxes from what these return.
#include "platform/Http.h"

#include <QString>
#include <optional>

// The error numbers a failed request raises, as the platform's HTTP stack numbers them. Only
// the first (no connection could be made) sends the form to the product-information service.
constexpr long kErrorSinConexionWeb = long(0x80072EFD);
constexpr long kErrorNombreWeb = long(0x80072EE7);    // the host's name could not be resolved
constexpr long kErrorTiempoWeb = long(0x80072EE2);    // the time-out ended the request
constexpr long kErrorRespuestaWeb = long(0x80072EFE); // the exchange broke off

// GET of `prefijo` followed by the trimmed code, percent-encoded as one path segment. The
// answer's text (UTF-8) on a whole answer of status 200. A failed exchange (also a cut or
// oversized answer, or another status: "HTTP Status = " and the number) raises ado::AdoError
// with one of the numbers above.
QString PedirArticuloMaestro(const QString& prefijo, const QString& codigo, const Http::Tiempos& tiempos = {});

struct ArticuloMaestro {
    QString descripcion;  // as received; blank when the service has none
    QString descRubro, descMarca, descFamilia, descUnidad;
};

// The answer read: every "[" and "]" of it removed first, so that the array's one object is read.
// No value when nothing but blanks remains. A description that is blank, absent or null gives an
// ArticuloMaestro with a blank description and nothing else read. Otherwise the four other
// members must be text or absent: a null, or an answer that is no object, raises ado::AdoError.
std::optional<ArticuloMaestro> LeerArticuloMaestro(const QString& texto);
