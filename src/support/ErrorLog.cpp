// The lines of VLERR.LOG and their writer.
#include "support/ErrorLog.h"

#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace ErrorLog {

// The long is cut to its low 32 bits and read as signed, so -1 stays -1 and 0xFFFFFFFF also gives
// -1.
QString NumeroError(long numero) {
    // Provider numbers are 32-bit HRESULTs: 0x80004005 is written -2147467259.
    return QString::number(int32_t(uint32_t(uint64_t(numero))));
}

// Any other answer gives an empty word, so the line ends after its label.
QString PalabraRespuesta(int respuesta, bool conAcento) {
    switch (respuesta) {
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Ignorar");
    case vbAbort: return QStringLiteral("Abortar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbYes: return conAcento ? QStringLiteral("Sí") : QStringLiteral("Si");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

QString Linea(const QString& rutina, const QString& mensaje, const QString& etiqueta, const QString& palabra) {
    return Linea(Reloj::Ahora(), rutina, mensaje, etiqueta, palabra);
}

QString Linea(const QDateTime& ahora, const QString& rutina, const QString& mensaje, const QString& etiqueta,
              const QString& palabra) {
    // The trim removes the leading blank of " - ", so rutina "Abc" gives "Rutina: - Abc Mensaje";
    // an empty rutina leaves two blanks before "Mensaje".
    const QString parteRutina = rutina.isEmpty() ? QString() : (QStringLiteral(" - ") + rutina).trimmed();
    return ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + ahora.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" Rutina: ") + parteRutina + QStringLiteral(" Mensaje ") + mensaje.trimmed() + etiqueta +
           palabra;
}

QString RutaTemporal() { return QDir(Sistema::CarpetaTemporal()).filePath(QStringLiteral("VLERR.LOG")); }

int Abrir(const QString& ruta) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link; the 0600
    // mode applies only when the file is created.
    return ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                  0600);
}

bool Escribir(int fd, const QString& linea) {
    if (fd < 0) return false;
    const QByteArray b = Texto1252::Codificar(linea) + QByteArrayLiteral("\r\n");
    qsizetype hecho = 0;
    // write may take only part of the buffer, so the loop resumes at the first unwritten byte; an
    // interrupted call is retried, and a zero count counts as failure so the loop cannot spin.
    while (hecho < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + hecho, size_t(b.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

void Cerrar(int fd) {
    if (fd >= 0) ::close(fd);
}

// A failed open gives -1, which Escribir rejects and Cerrar skips, so the result is simply false.
bool Agregar(const QString& ruta, const QString& linea) {
    const int fd = Abrir(ruta);
    const bool escrita = Escribir(fd, linea);
    Cerrar(fd);
    return escrita;
}

}  // namespace ErrorLog
