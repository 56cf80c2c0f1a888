#pragma once
// Reads of the account, entry-number and reconciliation services on the main connection.
#include "platform/ado/Ado.h"

#include <QString>

// Opens the query through the main connection's opener (per-user synonyms, "@ADMIN_" prefix,
// Oracle rewriting). The opener answers its own failures with its dialog and leaves the
// recordset closed; this then raises the connection's error, so that the calling routine's
// own error handling sees the failure instead of reading an empty result.
void AbrirLectura(const QString& sql, ado::Recordset& rs, int cursor = ado::adOpenForwardOnly,
                  int bloqueo = ado::adLockReadOnly);

// Raises the main connection's latest error, when its latest command left one: for the
// lookups that answer their failures themselves and then report "not found".
void LanzaErrorPendiente();

// True when the recordset holds a row (it is not at its beginning-of-file mark).
bool TieneFila(const ado::Recordset& rs);
