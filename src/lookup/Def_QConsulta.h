#pragma once
// The lookup defined for a table: the columns it lists, the key it returns and a second column
// returned beside it, so a screen can open a lookup for a field knowing only the field's table.
#include <QString>

// Fills in the definition of `Tabla` and, when asked (or when the masks file has the table),
// shows the lookup. Tabla, Campos, Clave and Segundo are written back as the definition and the
// choice say; `Condicion` carries its own WHERE and may be rewritten by the engine.
void QConsulta(QString& Tabla, QString& Campos, QString& Clave, QString& Segundo, bool Ejecutar,
               QString& Condicion);
