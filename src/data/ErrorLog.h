#pragma once
// The pieces of a VLERR.LOG line and the file's writer (shared by the error dialogs).
#include <QString>

namespace ErrorLog {
QString NumeroError(long numero);                       // 32-bit signed decimal
QString PalabraRespuesta(int respuesta, bool conAcento);
QString Linea(const QString& rutina, const QString& mensaje, const QString& etiqueta, const QString& palabra);
int Abrir(const QString& ruta);                         // -1 when it cannot be opened
void Escribir(int fd, const QString& linea);            // Windows-1252 + CRLF
void Cerrar(int fd);
}  // namespace ErrorLog
