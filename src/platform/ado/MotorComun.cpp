/*
 * Builds the output columns of the schema rowsets that both engines return. Each call appends one
 * column (name, ADO type, size) to the recordset's column list in call order, so whoever fills the
 * rows must push their values in that same order.
 */
#include "platform/ado/MotorComun.h"

namespace ado {

void ColumnaEsquema(Recordset::Datos& d, const char* nombre, DataTypeEnum tipo, long tamano) {
    Columna c;
    c.nombre = QString::fromLatin1(nombre);
    c.tipo = tipo;
    c.tamano = tamano;
    d.columnas.push_back(c);
}

void ColumnasEsquemaTablas(Recordset::Datos& d) {
    for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"})
        ColumnaEsquema(d, n, adVarWChar, 128);
}

void ColumnasEsquemaColumnas(Recordset::Datos& d) {
    for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
        ColumnaEsquema(d, n, adVarWChar, 128);
    // ORDINAL_POSITION follows the four name columns, so it is column index 4 of every
    // adSchemaColumns row.
    ColumnaEsquema(d, "ORDINAL_POSITION", adInteger, 4);
    ColumnaEsquema(d, "COLUMN_HASDEFAULT", adBoolean, 2);
    ColumnaEsquema(d, "COLUMN_DEFAULT", adVarWChar, 255);
    ColumnaEsquema(d, "IS_NULLABLE", adBoolean, 2);
    ColumnaEsquema(d, "DATA_TYPE", adSmallInt, 2);
    ColumnaEsquema(d, "CHARACTER_MAXIMUM_LENGTH", adInteger, 4);
    ColumnaEsquema(d, "NUMERIC_PRECISION", adSmallInt, 2);
    ColumnaEsquema(d, "NUMERIC_SCALE", adSmallInt, 2);
}

}  // namespace ado
