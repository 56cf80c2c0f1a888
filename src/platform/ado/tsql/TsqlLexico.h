#pragma once
// Tokens of T-SQL text: words, [..] and ".." identifiers, '..' literals (doubled quotes, N
// prefix), numbers, @variables, punctuation. Comments and blanks only mark a gap; a /* */
// comment holds the comments opened inside it, as the server reads them (`--` in it is text).
#include <QString>
#include <algorithm>
#include <QStringView>
#include <vector>

namespace ado::tsql {

enum class K { Palabra, Ident, Cadena, Numero, Variable, Abre, Cierra, Coma, PuntoComa, Punto, Op };

struct Tok {
    K k;
    QStringView t;          // the source text (for Cadena without the N prefix)
    bool espacio = false;   // blanks or a comment stand before it
    bool inicioLinea = false;
    int prof = 0;           // parenthesis depth (an Abre has the depth outside it)
    int param = -1;         // a literal sent as the bound parameter ?(param+1)
    bool es(const char* palabra) const {  // a word, compared without regard to case (ASCII)
        if (k != K::Palabra) return false;
        const qsizetype n = t.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char p = palabra[i];
            if (p == 0) return false;
            char16_t c = t[i].unicode();
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
            if (c != char16_t(p >= 'a' && p <= 'z' ? p - 32 : p)) return false;
        }
        return palabra[n] == 0;
    }
    bool esOp(char c) const { return k == K::Op && t.size() == 1 && t.at(0) == QLatin1Char(c); }
    // The name of a word or identifier without brackets or quotes.
    QString nombre() const {
        if (k == K::Ident && t.size() >= 2) {
            QString s = t.mid(1, t.size() - 2).toString();
            if (t.front() == u'[' && s.contains(u']')) s.replace(QLatin1String("]]"), QLatin1String("]"));
            return s;
        }
        return t.toString();
    }
};

// Where the /* comment that opens at `i` ends: past the */ that closes it, the comments opened
// inside it closed first; else at the text's end, with `abierto` (when given) set.
inline qsizetype FinDeComentario(QStringView s, qsizetype i, bool* abierto = nullptr) {
    const qsizetype n = s.size();
    int abiertos = 1;
    for (i += 2; i < n && abiertos > 0;) {
        if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') ++abiertos, i += 2;
        else if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') --abiertos, i += 2;
        else ++i;
    }
    if (abierto) *abierto = abiertos > 0;
    return std::min(i, n);
}

// Fills `v` (emptied first; its room is kept, so that a caller that tokenizes every statement
// reuses one buffer instead of asking for a large block each time). `sinCerrar`, when given, says
// whether a /* comment runs to the end of the text.
inline void Tokeniza(QStringView s, std::vector<Tok>& v, bool* sinCerrar = nullptr) {
    v.clear();
    v.reserve(size_t(s.size() / 2 + 8));
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool espacio = false, linea = true;
    int prof = 0;
    if (sinCerrar) *sinCerrar = false;
    // A number's digits are ASCII ones (another script's digits are no number).
    auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    auto esIdent = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '#' || c == '$' || c == '@'; };
    while (i < n) {
        const QChar c = s[i];
        if (c == '\n' || c == '\r') { linea = true; espacio = true; ++i; continue; }
        if (c.isSpace()) { espacio = true; ++i; continue; }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
            espacio = true;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            bool abierto = false;
            i = FinDeComentario(s, i, &abierto);
            if (abierto && sinCerrar) *sinCerrar = true;
            espacio = true;
            continue;
        }
        Tok t;
        t.espacio = espacio;
        t.inicioLinea = linea;
        t.prof = prof;
        espacio = false;
        linea = false;
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            const qsizetype q = c == '\'' ? i : i + 1;
            qsizetype j = q + 1;
            while (j < n) {
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            t.k = K::Cadena;
            t.t = s.mid(q, std::min(j + 1, n) - q);
            i = std::min(j + 1, n);
        } else if (c == '[') {
            // A "]" inside is written doubled: [a]]b] names a]b.
            qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            while (j >= 0 && j + 1 < n && s[j + 1] == ']') j = s.indexOf(QLatin1Char(']'), j + 2);
            if (j < 0) j = n - 1;
            t.k = K::Ident;
            t.t = s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == '"') {
            qsizetype j = s.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0) j = n - 1;
            t.k = K::Ident;
            t.t = s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (digito(c) || (c == '.' && i + 1 < n && digito(s[i + 1]))) {
            qsizetype j = i;
            while (j < n && (digito(s[j]) || s[j] == '.')) ++j;
            if (j < n && (s[j] == 'e' || s[j] == 'E') && j + 1 < n &&
                (digito(s[j + 1]) || ((s[j + 1] == '-' || s[j + 1] == '+') && j + 2 < n && digito(s[j + 2])))) {
                j += 2;
                while (j < n && digito(s[j])) ++j;
            }
            t.k = K::Numero;
            t.t = s.mid(i, j - i);
            i = j;
        } else if (c == '@') {
            qsizetype j = i + 1;
            while (j < n && esIdent(s[j])) ++j;
            t.k = K::Variable;
            t.t = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == '_' || c == '#') {
            qsizetype j = i + 1;
            while (j < n && esIdent(s[j])) ++j;
            t.k = K::Palabra;
            t.t = s.mid(i, j - i);
            i = j;
        } else if (c == '(') {
            t.k = K::Abre; t.t = s.mid(i, 1); ++i; ++prof;
        } else if (c == ')') {
            if (prof > 0) --prof;
            t.k = K::Cierra; t.t = s.mid(i, 1); t.prof = prof; ++i;
        } else if (c == ',') {
            t.k = K::Coma; t.t = s.mid(i, 1); ++i;
        } else if (c == ';') {
            t.k = K::PuntoComa; t.t = s.mid(i, 1); ++i;
        } else if (c == '.') {
            t.k = K::Punto; t.t = s.mid(i, 1); ++i;
        } else {
            // Two-character operators stay together.
            qsizetype j = i + 1;
            if (j < n) {
                const QChar d = s[j];
                if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == '!' && (d == '=' || d == '<' || d == '>')) ||
                    (c == '|' && d == '|'))
                    ++j;
            }
            t.k = K::Op;
            t.t = s.mid(i, j - i);
            i = j;
        }
        v.push_back(t);
    }
}

// Whether a text literal's token ('...' or N'...') ends with its closing quote: one cut by the
// end of the batch runs to it, and is the server's 105.
inline bool CadenaCerrada(QStringView t) {
    qsizetype j = t.indexOf(QLatin1Char('\'')) + 1;
    if (j <= 0) return false;
    for (; j < t.size(); ++j) {
        if (t[j] != QLatin1Char('\'')) continue;
        if (j + 1 < t.size() && t[j + 1] == QLatin1Char('\'')) { ++j; continue; }
        return j + 1 == t.size();
    }
    return false;
}

inline std::vector<Tok> Tokeniza(QStringView s) {
    std::vector<Tok> v;
    Tokeniza(s, v);
    return v;
}

}  // namespace ado::tsql
