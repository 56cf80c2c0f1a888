#include "platform/ado/sqlite/CuentaDeBloques.h"

#include "platform/ado/sqlite/ArchivoEntero.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado {

namespace {
// The count file `<file>-bloques`: "tsql bloques 1", the blocks handed out (u64) at 16, the
// check sum of that at 24.
constexpr size_t kTamCuenta = 32;
constexpr char kMagiaCuenta[] = "tsql bloques 1";
}  // namespace

// What the count file holds; 0 when there is none or it cannot be read as one (as before it).
quint64 LeeCuentaDeBloques(const QByteArray& ruta) {
    const int fd = open(ruta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char d[kTamCuenta] = {};
    const bool leida = pread(fd, d, kTamCuenta, 0) == ssize_t(kTamCuenta);
    close(fd);
    if (!leida || std::memcmp(d, kMagiaCuenta, sizeof kMagiaCuenta) != 0 || TomaEntero(d + 24, 8) != SumaDeControl(d, 24)) return 0;
    return TomaEntero(d + 16, 8);
}

// The count file holds `cuenta` on the disk when it returns (made when there is none), with the
// database file's rights; errno says why not.
bool EscribeCuentaDeBloques(const QByteArray& ruta, const QByteArray& base, quint64 cuenta) {
    int fd = open(ruta.constData(), O_RDWR | O_DSYNC | O_CLOEXEC);
    const bool nueva = fd < 0 && errno == ENOENT;
    if (nueva) fd = open(ruta.constData(), O_RDWR | O_CREAT | O_DSYNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat b {};
    if (stat(base.constData(), &b) == 0) DerechosDeLaBase(fd, b);
    unsigned char d[kTamCuenta] = {};
    std::memcpy(d, kMagiaCuenta, sizeof kMagiaCuenta);
    PonEntero(d + 16, cuenta, 8);
    PonEntero(d + 24, SumaDeControl(d, 24), 8);
    const bool bien = EscribeTodo(fd, d, kTamCuenta, 0);
    const int e = errno;
    close(fd);
    if (bien && nueva) {
        // Its name survives a power loss too.
        const int carpeta = open(QFile::encodeName(QFileInfo(QFile::decodeName(ruta)).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (carpeta >= 0) {
            fsync(carpeta);
            close(carpeta);
        }
    }
    errno = e;
    return bien;
}

}  // namespace ado
