// T-SQL LIKE, with the command's deadline read by the work done, and the two ends of the range of
// values a LIKE pattern's fixed start allows (the prefix an index serves).
#include "platform/ado/funciones/FuncionesInterno.h"

#include <QChar>

namespace ado::fn {

namespace {

bool Igual(QChar a, QChar b) { return a == b || a.toLower() == b.toLower(); }

// A text of 7-bit characters read in place: LIKE on it needs no conversion, with the same
// characters as the text converted.
struct Ascii {
    const char* s;
    int n;
    int size() const { return n; }
    QChar at(int i) const { return QChar(char16_t(s[i])); }
    int indexOf(char c, int desde) const {
        for (int k = desde; k < n; ++k)
            if (s[k] == c) return k;
        return -1;
    }
};

// T-SQL LIKE on one value: %, _, [..], [^..] and ranges, case folded as the collation. Every
// other token takes one character, so only the last % is ever retried at a later start: when the
// rest fails at every start of the last %, it fails at every start of an earlier one too. 1 for a
// match, 0 for none, -1 when the command's time ran out.
template <class T>
int Like(const T& p, const T& v, QChar esc, Vigia* vigia = nullptr) {
    int i = 0, j = 0;
    int trasPorciento = -1, desde = -1;  // the pattern after the last %, and where its rest starts
    // A [ after the last ] is a plain character: known without looking for its end each time.
    int ultimoCierre = -1;
    for (int k = 0; k < p.size(); ++k)
        if (p.at(k) == ']') ultimoCierre = k;
    for (;;) {
        bool sigue = false;
        if (i < p.size()) {
            const QChar c = p.at(i);
            if (!esc.isNull() && c == esc && i + 1 < p.size()) {
                if (j < v.size() && Igual(p.at(i + 1), v.at(j))) {
                    i += 2; ++j;
                    continue;
                }
            } else if (c == '%') {
                while (i < p.size() && p.at(i) == '%') ++i;
                if (i == p.size()) return 1;
                trasPorciento = i;
                desde = j;
                continue;
            } else if (j >= v.size()) {
                // The value ran out: a later start of the last % runs out sooner.
                return 0;
            } else if (c == '_') {
                sigue = true;
            } else if (const int cierre = c == '[' && i + 2 <= ultimoCierre ? int(p.indexOf(']', i + 2)) : -1;
                       cierre > 0) {
                // A set is read whole at each try: its length is work, as much as the value's.
                if (vigia && vigia->vencido(long(cierre - i))) return -1;
                int k = i + 1;
                bool niega = false;
                if (p.at(k) == '^') { niega = true; ++k; }
                bool dentro = false;
                const QChar x = v.at(j), xl = x.toLower(), xu = x.toUpper();
                for (; k < cierre; ++k) {
                    if (k + 2 < cierre && p.at(k + 1) == '-') {
                        const QChar lo = p.at(k), hi = p.at(k + 2);
                        auto en = [&](QChar y) { return y >= lo && y <= hi; };
                        if (en(x) || en(xl) || en(xu)) dentro = true;
                        k += 2;
                    } else if (Igual(p.at(k), x)) {
                        dentro = true;
                    }
                }
                if (dentro != niega) {
                    i = cierre + 1; ++j;
                    continue;
                }
            } else {
                sigue = Igual(c, v.at(j));
            }
            if (sigue) {
                ++i; ++j;
                continue;
            }
        } else if (j == v.size()) {
            return 1;
        }
        // No match here: the last % takes one more character.
        if (trasPorciento < 0 || desde >= v.size()) return 0;
        if (vigia && vigia->vencido(long(j - desde) + 1)) return -1;
        i = trasPorciento;
        j = ++desde;
    }
}

// LIKE on a value whose trailing blanks count for nothing, as the server compares it.
int LikeSinBlancos(const QString& patron, const QString& valor, QChar escape, Vigia* vigia = nullptr) {
    qsizetype n = valor.size();
    while (n > 0 && valor.at(n - 1) == ' ') --n;
    return Like(patron, valor.left(n), escape, vigia);
}

// The fixed start of a LIKE pattern (up to its first wildcard), and the two ends of the range of
// values that start with it under the collation: tsql_likedesde(p) <= v < tsql_likehasta(p).
QByteArray PrefijoLike(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = p ? sqlite3_value_bytes(v) : 0;
    int k = 0;
    while (k < n && p[k] != '%' && p[k] != '_' && p[k] != '[') ++k;
    return QByteArray(p, k);
}

}  // namespace

// like(pattern, value[, escape]), registered with the connection's PlazoComando as its data.
void FnLike(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    QChar esc;
    if (n == 3 && sqlite3_value_type(a[2]) != SQLITE_NULL) {
        const QString e = Texto(a[2]);
        if (!e.isEmpty()) esc = e.at(0);
    }
    Vigia vigia{static_cast<const PlazoComando*>(sqlite3_user_data(c))};
    // Pattern and value of 7-bit characters (the common case) are matched where they lie.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    const int np = sqlite3_value_bytes(a[0]);
    const auto* v = reinterpret_cast<const char*>(sqlite3_value_text(a[1]));
    int nv = sqlite3_value_bytes(a[1]);
    // A text SQLite could not give (out of memory) is never read as empty.
    if ((!p && np > 0) || (!v && nv > 0)) return sqlite3_result_error_nomem(c);
    if (!p) p = "";
    if (!v) v = "";
    auto ascii = [](const char* x, int m) {
        for (int k = 0; k < m; ++k)
            if (static_cast<unsigned char>(x[k]) >= 0x80 || x[k] == 0) return false;
        return true;
    };
    int r = 0;
    if (p && v && esc.unicode() < 0x80 && ascii(p, np) && ascii(v, nv)) {
        while (nv > 0 && v[nv - 1] == ' ') --nv;
        r = Like(Ascii{p, np}, Ascii{v, nv}, esc, &vigia);
    } else {
        r = LikeSinBlancos(Texto(a[0]), Texto(a[1]), esc, &vigia);
    }
    if (r < 0) return FueraDeTiempo(c);
    sqlite3_result_int(c, r);
}

void FnLikeDesde(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const QByteArray b = PrefijoLike(a[0]);
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void FnLikeHasta(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    // U+10FFFF sorts after every character the collation knows.
    const QByteArray b = PrefijoLike(a[0]) + QByteArray("\xF4\x8F\xBF\xBF");
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace ado::fn

namespace ado {

using namespace fn;

bool LikeTsql(const QString& patron, const QString& valor, QChar escape) {
    return LikeSinBlancos(patron, valor, escape) == 1;
}

}  // namespace ado
