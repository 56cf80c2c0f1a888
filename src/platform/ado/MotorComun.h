#pragma once
// What both engines share: the ADO numbers of their diagnostics and the columns of the schema
// rowsets, so that a caller reads the same numbers and the same columns from either engine.
#include "platform/ado/Motores.h"

namespace ado {

// ADO numbers of the diagnostics the callers tell apart.
inline constexpr long kIntegridad = long(0x80040E2F);
inline constexpr long kTruncado = long(0x80040E57);
inline constexpr long kConversion = long(0x80040E07);
inline constexpr long kSinObjeto = long(0x80040E37);
inline constexpr long kComando = long(0x80040E14);
inline constexpr long kTiempo = long(0x80040E31);

// One output column of a schema rowset.
void ColumnaEsquema(Recordset::Datos& d, const char* nombre, DataTypeEnum tipo, long tamano);
// TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME and TABLE_TYPE (adSchemaTables, adSchemaViews).
void ColumnasEsquemaTablas(Recordset::Datos& d);
// The columns of adSchemaColumns, TABLE_CATALOG to NUMERIC_SCALE.
void ColumnasEsquemaColumnas(Recordset::Datos& d);

}  // namespace ado
