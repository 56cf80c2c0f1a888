#pragma once
// The lookup defined for a table: the columns it lists, the key it returns and a second column
// returned beside it, so a screen can open a lookup for a field knowing only the field's table.
#include <QString>

// Fills in the definition of `Tabla` and shows the lookup when the masks file exists, or when it
// is missing and `Ejecutar` asks for it. Tabla, Campos, Clave and Segundo are written back as the
// definition and the choice say. `Condicion` carries its own WHERE; a table's mask gets it
// without that word, and the engine may rewrite it.
void QConsulta(QString& Tabla, QString& Campos, QString& Clave, QString& Segundo, bool Ejecutar,
               QString& Condicion);
