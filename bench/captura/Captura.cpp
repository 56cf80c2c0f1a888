// Capture of the batches the embedded engine runs, for the replay (repite.cpp): linked into a
// copy of a test program with -Wl,--wrap on the engine's translation cache (MotorSqlite::lote),
// which every batch and query passes with its whole text. Each distinct text goes once, base64
// on a line of its own after the program's name, to $FONDERO_CAPTURA/<pid>.txt. Not part of
// the program: captura.sh builds and links it.
#include "platform/ado/sqlite/MotorSqlite.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <memory>

#define LOTE _ZN3ado11MotorSqlite4loteERK7QStringS3_mRb
#define REAL_(x) __real_##x
#define WRAP_(x) __wrap_##x
#define REAL(x) REAL_(x)
#define WRAP(x) WRAP_(x)

using Resultado = std::shared_ptr<const ado::tsql::Lote>;

// The member's own ABI: the result's address, then the object, then its arguments.
extern "C" Resultado REAL(LOTE)(ado::MotorSqlite* motor, const QString& clave, const QString& texto, size_t literales,
                                bool& repetido);

namespace {
void Anota(const QString& texto) {
    static const QByteArray carpeta = qgetenv("FONDERO_CAPTURA");
    static QSet<QString> vistos;
    static QFile archivo;
    if (carpeta.isEmpty() || vistos.contains(texto)) return;
    vistos.insert(texto);
    if (!archivo.isOpen()) {
        archivo.setFileName(QString::fromLocal8Bit(carpeta) + "/" + QString::number(qint64(getpid())) + ".txt");
        if (!archivo.open(QIODevice::Append)) return;
    }
    QFile comm("/proc/self/comm");
    static QByteArray programa;
    if (programa.isEmpty() && comm.open(QIODevice::ReadOnly)) programa = comm.readAll().trimmed();
    archivo.write(programa + '\t' + texto.toUtf8().toBase64() + '\n');
    archivo.flush();
}
}  // namespace

extern "C" Resultado WRAP(LOTE)(ado::MotorSqlite* motor, const QString& clave, const QString& texto, size_t literales,
                                bool& repetido) {
    Anota(texto);
    return REAL(LOTE)(motor, clave, texto, literales, repetido);
}
