#pragma once
// The register type (journal) under which a voucher type's entries are posted.
#include <QString>

// The journal of MA_SUBDIARIOSCOMPROBANTES for the voucher type (brought to width 4), when
// MA_SUBDIARIOS has it; four blanks when the type has no journal or the journal is missing.
// The empty text when the lookup failed (its error was shown), which the posting refuses.
QString ObtieneTipoRegCont(const QString& TC);
