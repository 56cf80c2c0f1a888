#pragma once
// The type a CONVERT or a CAST names, read from its tokens.
#include "platform/ado/tsql/TsqlLexico.h"
#include <QString>
#include <vector>

namespace ado::tsql {

// The type written in [a, b): one of the server's type names (bracketed or not; a synonym such as
// "integer" or "double precision" as the type it stands for) and its sizes, "(n)", "(p, s)" or
// "(max)", put together again from those tokens in lower case: "varchar(30)", "decimal(12,2)".
// 0 with the type in `tipo`; else the server's answer, its text in `mensaje`: 243 for a name that
// is no type, 291 for sizes the type does not take, 102 (156 at a keyword) for anything else.
long LeeTipo(const std::vector<Tok>& v, int a, int b, QString& tipo, QString& mensaje);

// Sizes past the server's bounds for the type `es` (LeeTipo's name): precision 1 to 38 and scale
// 0 to the precision for decimal (2750, 183), 1 to 8000 for char, varchar and the binaries, 1 to
// 4000 for nchar and nvarchar (131), 0 anywhere 1001; 0 when they fit. `columna` and `numero`
// name a table's column in the text (empty and 0 for CAST or CONVERT). Refused as the type is
// read, a size or scale of millions never reaches a conversion or a padding.
long FueraDeLimites(const QString& es, qint64 n, qint64 s, const QString& columna, int numero, QString& mensaje);

// A word that a type's sizes follow ("varchar" in varchar(10), "varying" in char varying(10)):
// those numbers are part of the type, never a bound literal.
bool TomaTamano(const Tok& t);

}  // namespace ado::tsql
