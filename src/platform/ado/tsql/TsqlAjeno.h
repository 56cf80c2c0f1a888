#pragma once
// What T-SQL text cannot hold, refused as the server refuses it (see TsqlAjeno.cpp).
#include "platform/ado/tsql/TsqlLexico.h"
#include <QString>
#include <vector>

namespace ado::tsql {

// SQLite's own forms of statements that start with a word the server knows: CREATE VIRTUAL or TEMP
// TABLE, ALTER TABLE ... RENAME, a table STRICT or WITHOUT ROWID, ON CONFLICT, RETURNING, LIMIT
// on a write, the postfix tests of NULL, INDEXED BY. The server's answer, or 0 when the
// statement [a, b) has none of them.
long FormaDeSqlite(const std::vector<Tok>& tk, int a, int b, QString& mensaje);

// What the batch's tokens cannot hold as T-SQL, with the server's answer in `mensaje`; 0 when
// the batch has none of it.
long TextoAjeno(const std::vector<Tok>& tk, QString& mensaje);

}  // namespace ado::tsql
