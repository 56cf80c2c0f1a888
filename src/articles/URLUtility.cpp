/*
 * Percent-escapes and unescapes text byte by byte in Windows-1252. Encoding stops at the query or
 * the fragment, while decoding covers the whole text.
 */
#include "articles/URLUtility.h"

#include "platform/Texto1252.h"
#include "platform/ado/Ado.h"

namespace {
bool Inseguro(unsigned char b) {
    // "%" is itself unsafe, so an existing escape is escaped again: "%41" becomes "%2541".
    if (b <= 0x20 || b >= 0x7F) return true;
    return QByteArrayView("\"%<>\\^`{|}").contains(char(b));
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

QString URLEncode(const QString& texto, bool signoMas) {
    if (texto.size() > kURLLargoMaximo)
        throw ado::AdoError(ado::Error{kErrorURLDemasiadoLargo, 0, {}, QStringLiteral("URL parameter too long"),
                                       QStringLiteral("URLUtility.URLEncode")});
    const QByteArray ansi = Texto1252::Codificar(texto);
    static const char kDigitos[] = "0123456789ABCDEF";
    QByteArray salida;
    salida.reserve(ansi.size() * 3 / 2);
    qsizetype i = 0;
    // Escaping stops at the first "?" or "#", and everything from there on is appended unchanged
    // after the loop.
    for (; i < ansi.size() && ansi[i] != '?' && ansi[i] != '#'; ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (Inseguro(b)) {
            salida += '%';
            salida += kDigitos[b >> 4];
            salida += kDigitos[b & 0xF];
        } else {
            salida += char(b);
        }
    }
    salida += ansi.mid(i);
    // The escapes are plain ASCII, so decoding back gives untouched bytes their original
    // characters again.
    QString resultado = Texto1252::Decodificar(salida);
    if (signoMas) {
        // This runs on the whole result, so blanks left unescaped in the query also turn into "+":
        // "a b?c d" gives "a%20b?c+d".
        resultado.replace(u'+', QStringLiteral("%2B"));
        resultado.replace(u' ', u'+');
    }
    return resultado;
}

QString URLDecode(const QString& texto, bool signoMas) {
    QString t = texto;
    if (signoMas) t.replace(u'+', u' ');
    const QByteArray ansi = Texto1252::Codificar(t);
    QByteArray salida;
    salida.reserve(ansi.size());
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        int alto = -1, bajo = -1;
        // Both hexadecimal digits must lie inside the text, so a "%4" at the end stays as it is.
        if (ansi[i] == '%' && i + 2 < ansi.size()) {
            alto = Hex(ansi[i + 1]);
            bajo = Hex(ansi[i + 2]);
        }
        if (alto >= 0 && bajo >= 0) {
            salida += char(alto * 16 + bajo);
            i += 2;
        } else {
            salida += ansi[i];
        }
    }
    return Texto1252::Decodificar(salida);
}
