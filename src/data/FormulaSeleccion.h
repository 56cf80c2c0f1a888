#pragma once
// A report's selection formula made into the condition of a query on one table.
// The formula carries texts the user typed in the header, so it never reaches SQL as it
// stands: only terms {TABLE.FIELD} = literal joined by " AND " are accepted, the literal a
// text in single quotes (a quote inside doubled) or a number. TABLE must be the report's
// table and FIELD one of its columns; each value is written again by the literal function.
// Anything else is refused before a statement is sent.
#include <QString>

class DB_Dll;

// The condition ("[FIELD] = literal AND ..."), or "" for a blank formula. Raises
// kErrorReporte (support/Q2Reportes.h) naming what was refused.
QString CondicionDeFormula(const QString& formula, const QString& tabla, DB_Dll& db);
