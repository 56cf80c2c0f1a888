#pragma once
// The pieces of a VLERR.LOG line and the file's writer (shared by the error dialogs).
#include <QDateTime>
#include <QString>

namespace ErrorLog {
QString NumeroError(long numero);                       // 32-bit signed decimal
QString PalabraRespuesta(int respuesta, bool conAcento);
QString Linea(const QString& rutina, const QString& mensaje, const QString& etiqueta, const QString& palabra);
// The same line dated `momento` instead of now (what happened earlier and is told only now).
QString Linea(const QDateTime& momento, const QString& rutina, const QString& mensaje, const QString& etiqueta,
              const QString& palabra);
// VLERR.LOG in the private per-user temporary folder: a shared folder would let others plant or
// read the log.
QString RutaTemporal();
// Appends, never through a link, private to the user when created; -1 when it cannot be opened.
int Abrir(const QString& ruta);
// Windows-1252 + CRLF; false when the whole line did not go in (a full disk).
bool Escribir(int fd, const QString& linea);
void Cerrar(int fd);
// Abrir, Escribir and Cerrar at once; false, and nothing more done, when the file cannot be
// opened or the line written.
bool Agregar(const QString& ruta, const QString& linea);
}  // namespace ErrorLog
