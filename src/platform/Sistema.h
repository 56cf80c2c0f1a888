#pragma once
// System names and folders: the only way the program asks the machine who and where it is.
#include <QString>

namespace Sistema {
// The Windows variables COMPUTERNAME and USERNAME when set (the suite's files are shared with
// Windows workstations), otherwise the host name and the login name.
QString NombreEquipo();
QString UsuarioWindows();

// A private per-user temporary folder ("fondero-<uid>" under the system's temporary folder),
// created with mode 0700. An existing entry of that name is used only when it is a real
// folder (not a link) owned by the user; otherwise a fresh private folder is made.
// No final separator.
QString CarpetaTemporal();

// An environment variable; "" when unset.
QString Entorno(const QString& nombre);

// The executable's name (build constant FONDERO_EXE_NAME), without folder.
QString NombreEjecutable();

// The program folder: the folder named by the environment variable FONDERO_CARPETA when set,
// otherwise the executable's folder. No final separator.
QString CarpetaPrograma();

// The data folder (embedded databases): FONDERO_DATOS when set, otherwise the program folder.
QString CarpetaDatos();

// The process's own argument memory, which main hands over: what the process list shows.
void RegistrarArgumentos(int argc, char** argv);
// Overwrites with "*", in that memory, the characters inicio..fin-1 of the arguments after the
// program's name joined by one blank (the command line as the program reads it), so that other
// accounts no longer see them in the process list. Nothing before RegistrarArgumentos.
void TacharArgumentos(qsizetype inicio, qsizetype fin);
}  // namespace Sistema
