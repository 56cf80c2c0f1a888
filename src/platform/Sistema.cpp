#include "platform/Sistema.h"
#include "platform/ArgumentosOcultos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef FONDERO_EXE_NAME
#define FONDERO_EXE_NAME "fondero"
#endif

namespace {
QString SinBarraFinal(QString s) {
    while (s.size() > 1 && (s.endsWith(u'/') || s.endsWith(u'\\'))) s.chop(1);
    return s;
}

// True when `ruta` is a real folder (not a link) owned by us; tightens its mode to 0700.
bool CarpetaPrivada(const QByteArray& ruta) {
    struct stat st {};
    if (lstat(ruta.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && chmod(ruta.constData(), 0700) != 0) return false;
    return true;
}
}  // namespace

namespace Sistema {

QString Entorno(const QString& nombre) {
    return QString::fromLocal8Bit(qgetenv(nombre.toLocal8Bit().constData()));
}

QString NombreEquipo() {
    QString n = Entorno(QStringLiteral("COMPUTERNAME")).trimmed();
    if (!n.isEmpty()) return n;
    n = QSysInfo::machineHostName();
    if (n.isEmpty()) {
        char buf[256] = {};
        if (gethostname(buf, sizeof buf - 1) == 0) n = QString::fromLocal8Bit(buf);
    }
    return n;
}

QString UsuarioWindows() {
    QString n = Entorno(QStringLiteral("USERNAME")).trimmed();
    if (!n.isEmpty()) return n;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    n = Entorno(QStringLiteral("USER")).trimmed();
    if (!n.isEmpty()) return n;
    n = Entorno(QStringLiteral("LOGNAME")).trimmed();
    return n;
}

QString CarpetaTemporal() {
    // Worked out on every call (a mkdir and an lstat) so that a change of TMPDIR, as tests
    // make, is followed, and a folder removed meanwhile is made again.
    static QMutex m;
    QMutexLocker lock(&m);
    const QString base = SinBarraFinal(QDir::tempPath());
    const QString nombre = base + QStringLiteral("/fondero-") + QString::number(geteuid());
    const QByteArray ruta = QFile::encodeName(nombre);
    if (mkdir(ruta.constData(), 0700) == 0 || errno == EEXIST) {
        if (CarpetaPrivada(ruta)) return nombre;
    }
    // The fixed name is taken by someone else or is a link: a fresh unpredictable folder,
    // kept for the rest of the run.
    static QString propia;
    if (!propia.isEmpty() && propia.startsWith(nombre + u'-') && CarpetaPrivada(QFile::encodeName(propia))) return propia;
    QByteArray plantilla = ruta + "-XXXXXX";
    if (char* r = mkdtemp(plantilla.data())) {
        propia = QFile::decodeName(r);
        return propia;
    }
    return base;  // nothing better is possible; callers still get a usable folder
}

QString NombreEjecutable() { return QStringLiteral(FONDERO_EXE_NAME); }

QString CarpetaPrograma() {
    QString c = Entorno(QStringLiteral("FONDERO_CARPETA")).trimmed();
    if (!c.isEmpty()) return SinBarraFinal(QDir::cleanPath(QDir(c).absolutePath()));
    if (QCoreApplication::instance()) return SinBarraFinal(QCoreApplication::applicationDirPath());
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    QString destino = exe.symLinkTarget();
    if (!destino.isEmpty()) return SinBarraFinal(QFileInfo(destino).absolutePath());
    return SinBarraFinal(QDir::currentPath());
}

QString CarpetaDatos() {
    QString c = Entorno(QStringLiteral("FONDERO_DATOS")).trimmed();
    if (!c.isEmpty()) return SinBarraFinal(QDir::cleanPath(QDir(c).absolutePath()));
    return CarpetaPrograma();
}

namespace {
int& ArgcRegistrado() {
    static int n = 0;
    return n;
}
char**& ArgvRegistrado() {
    static char** v = nullptr;
    return v;
}
}  // namespace

void RegistrarArgumentos(int argc, char** argv) {
    ArgcRegistrado() = argv ? argc : 0;
    ArgvRegistrado() = argv;
}

void TacharArgumentos(qsizetype inicio, qsizetype fin) {
    char** argv = ArgvRegistrado();
    if (!argv) return;
    qsizetype desde = 0;  // where the argument starts in the joined text
    for (int i = 1; i < ArgcRegistrado(); ++i) {
        if (!argv[i]) break;
        const QString a = QString::fromLocal8Bit(argv[i]);
        const qsizetype a0 = qMax(inicio - desde, qsizetype(0));
        const qsizetype a1 = qMin(fin - desde, a.size());
        if (a0 < a1) {
            // The argument's bytes that hold those characters, in the text's own encoding.
            const qsizetype b0 = a.left(a0).toLocal8Bit().size();
            const qsizetype b1 = a.left(a1).toLocal8Bit().size();
            std::memset(argv[i] + b0, '*', size_t(b1 - b0));
        }
        desde += a.size() + 1;
    }
}

void OcultarEnArgumentos(qsizetype inicio, qsizetype fin, const QString& mascara) {
    char** argv = ArgvRegistrado();
    const int argc = ArgcRegistrado();
    if (!argv || argc < 2 || fin <= inicio) return;
    // The arguments as they will read, the mask in the first one the value touches.
    std::vector<QByteArray> nuevos;
    std::vector<size_t> largos;
    qsizetype desde = 0;
    bool puesta = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const qsizetype a0 = qMax(inicio - desde, qsizetype(0));
        const qsizetype a1 = qMin(fin - desde, a.size());
        QString n = a;
        if (a0 < a1) {
            n = a.left(a0) + (puesta ? QString() : mascara) + a.mid(a1);
            puesta = true;
        }
        nuevos.push_back(n.toLocal8Bit());
        largos.push_back(std::strlen(argv[i]));
        desde += a.size() + 1;
    }
    const int n = int(nuevos.size());
    // The memory the system gives a process holds its arguments one after the other.
    bool seguidos = true;
    for (int i = 1; i < n; ++i)
        if (argv[i + 1] != argv[i] + largos[size_t(i - 1)] + 1) seguidos = false;
    if (seguidos) {
        char* const inicioArea = argv[1];
        char* const finArea = argv[n] + largos[size_t(n - 1)] + 1;
        size_t total = 0;
        for (const QByteArray& b : nuevos) total += size_t(b.size()) + 1;
        if (total <= size_t(finArea - inicioArea)) {
            char* p = inicioArea;
            for (int i = 0; i < n; ++i) {
                std::memcpy(p, nuevos[size_t(i)].constData(), size_t(nuevos[size_t(i)].size()) + 1);
                argv[i + 1] = p;
                p += nuevos[size_t(i)].size() + 1;
            }
            std::memset(p, 0, size_t(finArea - p));
            return;
        }
    } else {
        bool caben = true;
        for (int i = 0; i < n; ++i)
            if (size_t(nuevos[size_t(i)].size()) > largos[size_t(i)]) caben = false;
        if (caben) {
            for (int i = 0; i < n; ++i) {
                std::memset(argv[i + 1], 0, largos[size_t(i)]);
                std::memcpy(argv[i + 1], nuevos[size_t(i)].constData(), size_t(nuevos[size_t(i)].size()));
            }
            return;
        }
    }
    TacharArgumentos(inicio, fin);
}

}  // namespace Sistema
