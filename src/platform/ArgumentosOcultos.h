#pragma once
// A value hidden in the process's own argument memory (what the process list shows) behind a
// mask of a fixed width, so that not even its length is left to be read there.
#include <QString>

namespace Sistema {

// Puts the mask in place of the characters inicio..fin-1 of the arguments after the program's
// name joined by one blank (the command line as the program reads it); what follows moves up,
// and the room left at the end of the argument memory is filled with NULs. When the mask does not
// fit in the room the value had, each of its characters becomes "*" as before. Nothing before
// RegistrarArgumentos.
void OcultarEnArgumentos(qsizetype inicio, qsizetype fin, const QString& mascara);

}  // namespace Sistema
