#pragma once
// Two small lookups on the main connection: whether a table holds a row, and whether a rate
// is one of the company's configured VAT rates.
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QString>

// True when the query finds a row. Without a condition, Campo is compared with ValorBuscado in
// the form Tipodato chooses: 8 text (the column trimmed on the server), 7 date (the caller's
// literal, trimmed), 3/4/5 number (the leading number of the value, written with "."), any
// other the value as it stands. A condition that is not empty replaces that test.
// LRCS, when given, is reopened on the query and left open on its first row (or empty);
// without it nothing stays open. Errors: "Aviso al Operador" with Abort, Retry and Ignore.
bool ExisteRegistroTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         ado::Recordset* LRCS = nullptr, const Variant& Tipodato = Variant(),
                         const QString& Condicion = QString(), bool SoloLectura = false);

// True when the rate equals one of PIVA, PIVAREC, PIVADIF, PIVADIF1, PIVADIF2 (read in that
// order, stopping at the first match); a missing key counts as the rate 0.
bool EsAlicuotaIVA(float Alicuota);
