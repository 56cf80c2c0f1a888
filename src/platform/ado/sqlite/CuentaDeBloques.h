#pragma once
// The count of IDENTITY blocks handed out on a database, kept in a small file of its own beside
// the marks file (`<file>-bloques`) and synced before the marks file counts the same block: an
// older copy of the marks file put in its place counts fewer blocks than this file.
#include <QByteArray>

namespace ado {

// What the count file at `ruta` holds; 0 when there is none or it cannot be read as one.
quint64 LeeCuentaDeBloques(const QByteArray& ruta);
// The count file holds `cuenta` on the disk when it returns (made, with the rights of the
// database file `base`, when there is none); errno says why not.
bool EscribeCuentaDeBloques(const QByteArray& ruta, const QByteArray& base, quint64 cuenta);

}  // namespace ado
