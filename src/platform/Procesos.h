#pragma once
// Starting other programs: always a program and its argument list, never through a shell.
#include <QString>
#include <QStringList>
#include <functional>

namespace Procesos {

// A command text as program and arguments (double quotes group words); empty when blank.
QStringList PartirComando(const QString& comando);

// Starts the program on its own, in `carpeta` when given; false when nothing started.
bool Iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta = QString());

// Runs the program and waits for it to end, letting pending events run meanwhile. False when it
// did not start within `msInicio`, or was still running after `msFin` (then it is ended);
// `msFin` below 0 waits as long as it runs.
bool EjecutarYEsperar(const QString& programa, const QStringList& argumentos, int msInicio, int msFin = -1);

}  // namespace Procesos

// Tests replace the starter of Procesos::Iniciar (nullptr restores the platform's); it returns
// false when nothing started.
using IniciadorProgramas = std::function<bool(const QString& programa, const QStringList& argumentos)>;
void InstalarIniciadorProgramas(IniciadorProgramas iniciador);

// Edge's program: found on the PATH by Edge's names, else the browser command named by the
// environment variable FONDERO_NAVEGADOR; "" when none.
QString RutaEdge();
// Edge with "--app=" and the address; the platform's shell code (above 32 means started).
int LaunchEdgeApp(const QString& url);
