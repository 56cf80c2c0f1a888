#include "platform/Texto1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Texto1252 {

QByteArray Codificar(const QString& texto) {
    // Encoded character by character so that an unmappable one becomes a single "?"
    // whatever the codec's own replacement would be.
    QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
    if (!enc.isValid()) return texto.toLatin1();
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80) { r.append(char(c.unicode())); continue; }
        qsizetype largo = (c.isHighSurrogate() && i + 1 < texto.size()) ? 2 : 1;
        QStringEncoder uno("windows-1252", QStringConverter::Flag::Stateless);
        QByteArray b = uno.encode(QStringView(texto).mid(i, largo));
        if (uno.hasError() || b.size() != 1 || b == "?" || b.at(0) == '\x1a') r.append('?');
        else r.append(b);
        i += largo - 1;
    }
    return r;
}

QString Decodificar(const QByteArray& bytes) {
    QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    QString s = dec.decode(bytes);
    if (dec.hasError()) return QString::fromLatin1(bytes);
    return s;
}

QString ACrlf(const QString& texto) {
    QString r;
    r.reserve(texto.size() + texto.size() / 16);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto.at(i);
        if (c == u'\r') {
            r += QStringLiteral("\r\n");
            if (i + 1 < texto.size() && texto.at(i + 1) == u'\n') ++i;
        } else if (c == u'\n') {
            r += QStringLiteral("\r\n");
        } else {
            r += c;
        }
    }
    return r;
}

QStringList PartirLineas(const QString& texto) {
    QStringList r;
    QString actual;
    bool pendiente = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto.at(i);
        if (c == u'\r' || c == u'\n') {
            r << actual;
            actual.clear();
            pendiente = false;
            if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n') ++i;
        } else {
            actual += c;
            pendiente = true;
        }
    }
    if (pendiente) r << actual;
    return r;
}

std::optional<QString> LeerTexto(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(b.mid(3));
    if (b.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return QString(d.decode(b.mid(2)));
    }
    return Decodificar(b);
}

std::optional<QStringList> LeerLineas(const QString& ruta) {
    auto t = LeerTexto(ruta);
    if (!t) return std::nullopt;
    return PartirLineas(*t);
}

bool EscribirTexto(const QString& ruta, const QString& texto) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray b = Codificar(ACrlf(texto));
    if (f.write(b) != b.size()) { f.cancelWriting(); return false; }
    return f.commit();
}

bool EscribirLineas(const QString& ruta, const QStringList& lineas) {
    QString t;
    for (const QString& l : lineas) { t += l; t += QStringLiteral("\r\n"); }
    return EscribirTexto(ruta, t);
}

bool AgregarLinea(const QString& ruta, const QString& linea) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    QByteArray b = Codificar(ACrlf(linea + u'\n'));
    return f.write(b) == b.size();
}

}  // namespace Texto1252
