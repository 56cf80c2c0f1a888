/*
 * Reads and appends the fixed-length mask records. Bytes lays the four text fields and the two end
 * bytes out at fixed widths, and DeBytes cuts a record back at the same offsets. BuscarMascara
 * reads whole records in turn from the start and stops at the first match. AgregarMascaras numbers
 * new records from 1 after the last whole record in the file and writes each one at its own
 * offset.
 */
#include "lookup/ArchivoMascaras.h"

#include "platform/Conversiones.h"
#include "platform/Texto1252.h"
#include "support/Q2Util.h"

#include <QFile>

namespace {
// The highest record number AgregarMascaras may write. Numbering starts at 1, so a 32768th record
// raises overflow before anything is written for it.
constexpr int kMaxRegistros = 32767;

// The text is encoded to Windows-1252 before it is cut, so the width counts bytes, not characters.
// For example, a 3-byte text in a width of 5 gets two trailing blanks.
QByteArray Campo(const QString& texto, int ancho) {
    QByteArray b = Texto1252::Codificar(texto).left(ancho);
    if (b.size() < ancho) b.append(ancho - b.size(), ' ');
    return b;
}

// The cleaning shared by TablaLimpia and FiltroLimpio. Trimming comes last, so blanks uncovered by
// the removal also go.
QString Limpio(const QString& texto) {
    return gUtil().QuitarCaracteres(texto, QString(QChar(0)), QString(QChar(255))).trimmed();
}
}  // namespace

QByteArray MascaraConsulta::Bytes() const {
    QByteArray r;
    r.reserve(kLargoRegistro);
    r += Campo(Nombre, kLargoNombre);
    r += Campo(Tabla, kLargoTabla);
    r += Campo(Campos, kLargoCampos);
    r += Campo(Campos2, kLargoCampos2);
    // Fin is raw bytes, not text, so it is cut and padded with no encoding.
    QByteArray fin = Fin.left(kLargoFin);
    if (fin.size() < kLargoFin) fin.append(kLargoFin - fin.size(), ' ');
    r += fin;
    return r;
}

MascaraConsulta MascaraConsulta::DeBytes(const QByteArray& registro) {
    // Byte 255 must survive as a character of code 255 for the cleaning: Windows-1252 maps it to
    // "ÿ" (U+00FF), which is code 255.
    MascaraConsulta m;
    // p advances by each field's width, so the fields must be taken in the same order Bytes writes
    // them.
    int p = 0;
    auto toma = [&](int n) {
        const QString s = Texto1252::Decodificar(registro.mid(p, n));
        p += n;
        return s;
    };
    m.Nombre = toma(kLargoNombre);
    m.Tabla = toma(kLargoTabla);
    m.Campos = toma(kLargoCampos);
    m.Campos2 = toma(kLargoCampos2);
    m.Fin = registro.mid(p, kLargoFin);
    return m;
}

QString MascaraConsulta::TablaLimpia() const { return Limpio(Tabla); }
QString MascaraConsulta::FiltroLimpio() const { return Limpio(Campos2); }

std::optional<MascaraConsulta> BuscarMascara(const QString& ruta, const QString& tabla) {
    QFile f(ruta);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString buscada = tabla.trimmed();
    // A read shorter than a record ends the scan, so a trailing fragment is never compared.
    for (;;) {
        const QByteArray registro = f.read(MascaraConsulta::kLargoRegistro);
        if (registro.size() < MascaraConsulta::kLargoRegistro) break;
        MascaraConsulta m = MascaraConsulta::DeBytes(registro);
        if (m.TablaLimpia().compare(buscada, Qt::CaseInsensitive) == 0) return m;
    }
    return std::nullopt;
}

void AgregarMascaras(const QString& ruta, const QList<MascaraConsulta>& mascaras) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite))
        throw ErrVb(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
    // Only whole records count. With 2504 bytes in the file, 2504/1202 is 2, so the first new
    // record is number 3 and is written at offset 2404, over the 100-byte fragment.
    qint64 numero = f.size() / MascaraConsulta::kLargoRegistro + 1;
    for (const MascaraConsulta& m : mascaras) {
        // The check runs before each write, so records up to the limit are written and the first
        // one past it raises.
        if (numero > kMaxRegistros) throw ErrVb::Desbordamiento();
        // Both a failed seek and a short write are reported as disk full (61).
        if (!f.seek((numero - 1) * MascaraConsulta::kLargoRegistro) || f.write(m.Bytes()) != m.kLargoRegistro)
            throw ErrVb(61, QStringLiteral("Disco lleno"));
        ++numero;
    }
    f.close();
}
