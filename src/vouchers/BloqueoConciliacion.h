#pragma once
// The reconciliation lock: a save must not add or remove entry lines of an account inside the
// period of one of its finished bank reconciliations (VT_CUENTAS_CONC).
#include "data/ModGlobal.h"

#include <QString>
#include <cstdint>

// Reads the save's statement list, as the posting built it and before it runs, and answers
// whether it may run. New entry (EsAlta): every insert into MV_ASIENTOS (and MV_ASIENTOSCCOSTO)
// is looked up by its account and date. Deletion (neither flag): every row that a DELETE of
// MV_ASIENTOS would remove. Modification: such rows, unless the list puts them back with the
// same date, amount and side, and the inserts of accounts that no deletion touches.
// The first line inside a finished reconciliation is refused with the "Aviso al Usuario" box
// and ends the check with false. An error inside the check also ends it with false (after its
// "ValidaCuentasConc" dialog), unless a retry cures it: a lock that cannot look must refuse.
// The list is never changed or run. The fourth argument is not read.
bool ValidaCuentasConc(const ListaSentencias& ListaDeSentencias, bool EsAlta, bool EsModificacion,
                       bool sinUso = false);

// 1-based position of the name among the items of the text cut at the separator, items trimmed
// and compared without regard to case; 0 when the text is blank or no item is the name.
int32_t PosicionCampo(const QString& texto, const QString& nombre, const QString& separador);
