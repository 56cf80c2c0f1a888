/*
 * Starts other programs as a program plus an argument list through QProcess. A replaceable starter
 * is kept in a function-local static. Iniciar uses it when one is installed and otherwise starts
 * the program detached. EjecutarYEsperar polls the child while running DoEvents, and kills the
 * child at its deadline. RutaEdge and LaunchEdgeApp find a browser and report the outcome as a
 * shell code.
 */
#include "platform/Procesos.h"

#include "platform/Reloj.h"
#include "platform/Sistema.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
IniciadorProgramas& Iniciador() {
    static IniciadorProgramas i;
    return i;
}
}  // namespace

void InstalarIniciadorProgramas(IniciadorProgramas iniciador) { Iniciador() = std::move(iniciador); }

namespace Procesos {

QStringList PartirComando(const QString& comando) { return QProcess::splitCommand(comando); }

bool Iniciar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    // The installed starter receives no folder; `carpeta` reaches only QProcess::startDetached.
    if (Iniciador()) return Iniciador()(programa, argumentos);
    return QProcess::startDetached(programa, argumentos, carpeta);
}

bool EjecutarYEsperar(const QString& programa, const QStringList& argumentos, int msInicio, int msFin) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(msInicio)) return false;
    // A negative msFin never expires. For example, msFin 5000 kills a child still running five
    // seconds after it started.
    const QDeadlineTimer plazo(msFin < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msFin));
    while (p.state() != QProcess::NotRunning) {
        if (plazo.hasExpired()) {
            p.kill();
            p.waitForFinished(1000);
            return false;
        }
        p.waitForFinished(20);
        DoEvents();
    }
    return true;
}

}  // namespace Procesos

QString RutaEdge() {
    for (const char* nombre : {"msedge", "microsoft-edge", "microsoft-edge-stable"}) {
        const QString r = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!r.isEmpty()) return r;
    }
    const QString navegador = Sistema::Entorno(QStringLiteral("FONDERO_NAVEGADOR")).trimmed();
    if (navegador.isEmpty()) return QString();
    // An absolute path is accepted only if executable; a bare name is searched on the PATH.
    if (QFileInfo(navegador).isAbsolute()) return QFileInfo(navegador).isExecutable() ? navegador : QString();
    return QStandardPaths::findExecutable(navegador);
}

int LaunchEdgeApp(const QString& url) {
    const QString programa = RutaEdge();
    if (programa.isEmpty()) return 2;  // the shell's "file not found"
    // 42 is just a value above 32. 2 stands for both a missing browser and a failed start.
    return Procesos::Iniciar(programa, {QStringLiteral("--app=") + url}) ? 42 : 2;
}
