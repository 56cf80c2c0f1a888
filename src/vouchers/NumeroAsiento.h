#pragma once
// The next accounting entry number of an operating month, register type (journal) and period.
#include "platform/Variant.h"

#include <QString>
#include <cstdint>

// The register type written when none is given, counted together with the empty one:
// the Windows-1252 character 255 (ÿ) followed by "RS".
QString TipoRegistroDefecto();

// One more than the highest entry number of the entry lines with that month, period and type
// (1 when there is none). When a cost-centre line already holds that number, one more than the
// highest cost-centre number instead. The entries are read from the real tables for every
// user, without locks; nothing is reserved. 0 when a read failed and was not cured by a retry
// of its error dialog ("ValidaTCRegistraciones"): the caller must then post nothing.
int32_t ValidaTCRegistraciones(const Variant& mes, const Variant& periodo, const Variant& tipoRegistro);
