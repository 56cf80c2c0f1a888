#pragma once
// The one layout of a cost-centre row of an entry (MV_ASIENTOSCCOSTO), shared by every builder
// of cost-centre statements: the distribution dialog's and the script object's.
#include "platform/Currency.h"
#include "platform/Variant.h"

#include <QString>

// The entry-number and line-sequence placeholders that a script carries until it is posted.
inline const QString kMarcaAsiento = QStringLiteral("@@@@9999");
inline const QString kMarcaSecuencia = QStringLiteral("@@@@8888");

// One INSERT INTO MV_ASIENTOSCCOSTO. NumeroAsiento and Secuencia stand bare (a number or a
// placeholder); the texts are quoted with their quotes doubled; Moneda and CCosto are written
// as given. Fecha is read day-first, as the header shows it: the statement carries it through
// the date literal and MES_OPERATIVO is its month; a text that is not a date raises the
// platform's type-mismatch error. Porcentaje and Importe are number literals.
QString SentenciaAsientoCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                               const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                               const QString& Cuenta, const QString& Secuencia, const QString& CCosto,
                               const Variant& Porcentaje, const Variant& Importe);

// The sum of the Importe values of the cost-centre statements of a script (0 for an empty one).
Currency ImporteDeScriptCCosto(const QString& script);

// True when a kept script still splits the line's amount: it holds no statement, or its amounts
// add up to within 0.5 of the amount (the distribution dialog's own tolerance). A script made
// before the line's amount changed fails, and must be made again before it is saved.
bool ScriptCCostoCoincide(const QString& script, Currency importe);
