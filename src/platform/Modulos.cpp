/*
 * Loads the program's own shared libraries from the executable's folder with dlopen and finds
 * their entries with dlsym. Funcion keeps one handle per file name in a static table guarded by a
 * mutex. Each library is opened once and never closed. A failed open leaves a null entry, so the
 * next call for that file tries again.
 */
#include "platform/Modulos.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <dlfcn.h>

namespace Modulos {

QString CarpetaEjecutable() {
    // The running image itself, whatever the command line or the current folder say.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

void* Funcion(const char* archivo, const char* funcion, QString* error) {
    static QMutex mutex;
    static QHash<QByteArray, void*> abiertos;
    QMutexLocker l(&mutex);
    // This is a reference into the table, so the handle dlopen returns is stored under the file's
    // name without a second lookup.
    void*& h = abiertos[QByteArray(archivo)];
    if (!h) {
        const QString carpeta = CarpetaEjecutable();
        if (carpeta.isEmpty()) {
            if (error) *error = QStringLiteral("No se encuentra la carpeta del programa.");
            return nullptr;
        }
        const QByteArray ruta = QFile::encodeName(carpeta + u'/' + QLatin1String(archivo));
        // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than at a
        // later call.
        h = dlopen(ruta.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            if (error) *error = QStringLiteral("No se pudo cargar %1: %2").arg(QString::fromLocal8Bit(ruta), QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
    }
    void* f = dlsym(h, funcion);
    if (!f && error) *error = QStringLiteral("%1 no tiene %2.").arg(QLatin1String(archivo), QLatin1String(funcion));
    return f;
}

}  // namespace Modulos
