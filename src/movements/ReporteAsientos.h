#pragma once
// The report "Asientos": a posted accounting entry on paper or in a PDF file. The posting
// prints the entry it has just saved; the report list of MV_ASIENTOS runs it over every entry.
#include "support/Q2Reportes.h"
#include "movements/Grabacion.h"

#include <QString>

// "{MV_ASIENTOS.PERIODO} = '5' AND {MV_ASIENTOS.TC} = 'AB' AND ... AND {MV_ASIENTOS.NUMERO ASIENTO} = 57":
// the period and the four header texts trimmed and quoted by the literal function, the month
// and the entry number plain.
QString FormulaSeleccionAsiento(const AsientoGrabado& asiento);

// Prints the entry on the runner: the default mode, enabled, "Asientos" with the selection
// formula, the connection text and the company and currency formulas, then the end of the job
// (also when the run raises). The runner's answer.
bool ImprimirAsiento(Q2ReportRunner& runner, const AsientoGrabado& asiento, const QString& cadenaOdbc,
                     const QString& empresa);

// The report's rows: the entries the selection formula picks (each with its voucher, period,
// month, number and register type), their lines in Secuencia order with account, description,
// concept, debit and credit, and each entry's totals. The company comes from the formula
// EMPRESA (from the configuration when the formula is not given); ENQUEMONEDA '1' (the only
// value accepted) means the amounts as posted. Raises on a refused formula or a failed read.
DatosReporte DatosAsientos(const SolicitudReporte& solicitud);

// Registers "Asientos" as a report of MV_ASIENTOS.
void RegistrarReporteAsientos();
