/*
 * Reads and writes the suite's text files as Windows-1252 with CRLF line ends. Encoding uses a
 * reverse table built once from Qt's own windows-1252 decoder, so Codificar and Decodificar agree
 * byte for byte; where that codec is unusable, both fall back to Latin-1. Writers normalise line
 * ends with ACrlf before encoding. Readers check for a byte-order mark before decoding, and
 * LeerLineas then splits the text with PartirLineas.
 */
#include "platform/Texto1252.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Texto1252 {

namespace {
// Unicode to Windows-1252 for the upper half, made once from Qt's own decoder so that both
// directions agree (the five undefined bytes map to U+0081, U+008D, ... and back).
const QHash<char16_t, char>& TablaInversa() {
    static const QHash<char16_t, char> tabla = [] {
        QHash<char16_t, char> t;
        QByteArray alta;
        for (int b = 0x80; b <= 0xFF; ++b) alta.append(char(b));
        QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
        // If the codec is unusable, or the decoded length differs from the 128 input bytes, the
        // upper half is read as Latin-1 instead.
        QString s = dec.isValid() ? QString(dec.decode(alta)) : QString::fromLatin1(alta);
        if (s.size() != alta.size()) s = QString::fromLatin1(alta);
        for (qsizetype i = 0; i < s.size(); ++i) t.insert(s.at(i).unicode(), alta.at(i));
        return t;
    }();
    return tabla;
}
}  // namespace

QByteArray Codificar(const QString& texto) {
    // Characters that Windows-1252 lacks become one "?" each (a surrogate pair too).
    const auto& tabla = TablaInversa();
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        // ASCII passes through unchanged; only the upper half needs the table.
        if (c < 0x80) { r.append(char(c)); continue; }
        auto it = tabla.constFind(c);
        if (it != tabla.constEnd()) { r.append(*it); continue; }
        r.append('?');
        // A surrogate pair is one character, so it yields a single '?' and its low half is
        // skipped.
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ++i;
    }
    return r;
}

QString Decodificar(const QByteArray& bytes) {
    QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    QString s = dec.decode(bytes);
    // Any decoding error falls back to Latin-1, which maps every byte, so decoding here never
    // fails.
    if (dec.hasError()) return QString::fromLatin1(bytes);
    return s;
}

QString ACrlf(const QString& texto) {
    QString r;
    r.reserve(texto.size() + texto.size() / 16);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto.at(i);
        // Example: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n"; an existing CRLF is taken as one
        // break, not doubled.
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
    // Tracks whether characters followed the last break, so a trailing break adds no empty line.
    // For example, "a\n\n" gives ["a", ""], "a\n" gives ["a"], and "" gives an empty list.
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
    // A UTF-8 byte-order mark is dropped and the rest is read as UTF-8; a UTF-16LE mark is handled
    // the same way.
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
    // On a short write the temporary file is discarded, and any existing file is left as it was.
    if (f.write(b) != b.size()) { f.cancelWriting(); return false; }
    return f.commit();
}

bool EscribirLineas(const QString& ruta, const QStringList& lineas) {
    QString t;
    // Every line, the last included, ends in CRLF; any line ends inside a line are normalised
    // later by ACrlf.
    for (const QString& l : lineas) { t += l; t += QStringLiteral("\r\n"); }
    return EscribirTexto(ruta, t);
}

bool AgregarLinea(const QString& ruta, const QString& linea) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    QByteArray b = Codificar(ACrlf(linea + u'\n'));
    // The write is buffered: only the flush tells whether the line reached the file.
    return f.write(b) == b.size() && f.flush();
}

}  // namespace Texto1252
