/*
 * Keeps one registered list of purchases-program executables and tells whether the running
 * program's base name matches any of them, with case ignored.
 */
#include "articles/ProgramaCompras.h"

#include "platform/Sistema.h"

#include <QFileInfo>

namespace {
QStringList& Programas() {
    static QStringList p;
    return p;
}
}  // namespace

void RegistrarProgramasCompras(QStringList ejecutables) { Programas() = std::move(ejecutables); }

bool EsProgramaCompras() {
    // Both sides are reduced by completeBaseName, so "Compras.exe" and "Compras" match each other.
    const QString exe = QFileInfo(Sistema::NombreEjecutable()).completeBaseName();
    for (const QString& p : Programas())
        if (QFileInfo(p).completeBaseName().compare(exe, Qt::CaseInsensitive) == 0) return true;
    return false;
}
