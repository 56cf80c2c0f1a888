#pragma once
// CREATE TRIGGER as SQLite row triggers.
#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/tsql/TsqlLexico.h"

namespace ado::tsql {

// The trigger [a, b) of tk as SQLite statements; none with `error` set when the trigger is
// outside the subset the engine runs (`nativo` its number: 102, or a statement of the body's).
QStringList TraduceTrigger(const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, QString& error, long& nativo);

// The name a trigger was made under, read from the SQLite trigger's text; "" for one made by an
// earlier version, which did not keep it.
QString DisparadorDe(const QString& sqlite);

}  // namespace ado::tsql
