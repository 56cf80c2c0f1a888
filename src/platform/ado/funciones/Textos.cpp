// The text functions: LEN, DATALENGTH, CHARINDEX, REPLICATE, SPACE, REPLACE, LEFT, RIGHT,
// SUBSTRING, UPPER, LOWER; SQLite's printf refused; SQLite's length, substr and trims counted.
#include "platform/ado/funciones/FuncionesInterno.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ado::fn {

namespace {

// Where `que` first lies in t[desde, n), or -1. glibc's memmem takes time linear in both lengths,
// where trying each start against the whole of `que` takes their product.
qsizetype Busca(const char* t, qsizetype n, qsizetype desde, const char* que, qsizetype m) {
    if (desde > n) return -1;
    const void* p = memmem(t + desde, size_t(n - desde), que, size_t(m));
    return p ? static_cast<const char*>(p) - t : -1;
}

// A text case folded one UTF-16 unit at a time, as QString's case-insensitive search compares
// (so its length and positions are the text's), in UTF-8.
QByteArray Plegado(QString s) {
    for (QChar& c : s)
        if (!c.isSurrogate()) c = c.toCaseFolded();
    return s.toUtf8();
}

// The longest text of a non-max type: REPLICATE and SPACE stop there, as on the server.
constexpr qsizetype kMaxTexto = 8000;

// The number of characters of a UTF-8 text.
qsizetype Caracteres(const unsigned char* p, int n) {
    qsizetype r = 0;
    for (int k = 0; k < n; ++k) r += (p[k] & 0xC0) != 0x80;
    return r;
}

}  // namespace

void FnLen(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    QString s = Texto(a[0]);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == ' ') --n;
    sqlite3_result_int64(c, n);
}

void FnDatalength(sqlite3_context* c, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: return sqlite3_result_null(c);
    case SQLITE_BLOB: return sqlite3_result_int(c, sqlite3_value_bytes(a[0]));
    case SQLITE_INTEGER: return sqlite3_result_int(c, 4);
    case SQLITE_FLOAT: return sqlite3_result_int(c, 8);
    default: return sqlite3_result_int64(c, Texto(a[0]).size());  // one byte per character in CP1252
    }
}

void FnCharindex(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    const QString s = Texto(a[0]), x = Texto(a[1]);
    int64_t inicio = 1;
    if (n == 3 && sqlite3_value_type(a[2]) != SQLITE_NULL && !ArgumentoInt(c, a[2], inicio)) return;
    const qsizetype desde = qsizetype(std::max<int64_t>(inicio - 1, 0));
    if (s.isEmpty() || desde >= x.size()) return sqlite3_result_int(c, 0);
    // Both folded and searched as UTF-8, whose bytes match only at a character's start.
    const QByteArray que = Plegado(s), en = Plegado(x);
    const qsizetype p = Busca(en.constData(), en.size(), x.left(desde).toUtf8().size(), que.constData(), que.size());
    if (p < 0) return sqlite3_result_int(c, 0);
    // Back to a position in UTF-16 units: one per leading byte, two for a four-byte character.
    qsizetype unidades = 0;
    for (qsizetype k = 0; k < p; ++k) {
        const auto b = static_cast<unsigned char>(en[k]);
        unidades += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
    }
    sqlite3_result_int64(c, unidades + 1);
}

namespace {

// REPLICATE's text stops at `tope` characters; past the connection's limit of a value (a max
// type's text) it is refused before it is built.
void Replica(sqlite3_context* c, sqlite3_value** a, qsizetype tope) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    if (n < 0) return sqlite3_result_null(c);
    const QString s = Texto(a[0]);
    if (s.isEmpty()) return DaTexto(c, s);
    const int64_t limite = sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
    if (tope == 0 && int64_t(sqlite3_value_bytes(a[0])) * n > limite) return sqlite3_result_error_toobig(c);
    if (tope == 0) return DaTexto(c, s.repeated(qsizetype(n)));
    const qsizetype veces = qsizetype(std::min<sqlite3_int64>(n, tope / s.size() + 1));
    DaTexto(c, s.repeated(veces).left(tope));
}

}  // namespace

void FnReplicate(sqlite3_context* c, int, sqlite3_value** a) { Replica(c, a, kMaxTexto); }

// tsql_replicate(text, n): REPLICATE of a max type's text, which has no such stop.
void FnReplicateMax(sqlite3_context* c, int, sqlite3_value** a) { Replica(c, a, 0); }

void FnSpace(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[0], n)) return;
    if (n < 0) return sqlite3_result_null(c);
    DaTexto(c, QString(qsizetype(std::min<sqlite3_int64>(n, kMaxTexto)), ' '));
}

namespace {

// A UTF-8 text case folded character by character, as the collation compares it (accents kept).
// `origen`: where a folded character is of another length than its own (the Kelvin sign, 'ẞ'),
// the text's offset of each folded byte and, last, the text's length; else left empty (each
// offset is the text's own).
std::string PliegaUtf8(const unsigned char* p, int n, std::vector<int>& origen) {
    std::string r;
    r.reserve(size_t(n));
    origen.clear();
    bool mapa = false;  // kept from the first character of another length on (it may be the text's first)
    for (int i = 0; i < n;) {
        const int ini = i;
        const unsigned char b = p[i];
        int largo = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (ini + largo > n) largo = 1;
        char32_t ch = largo == 1 ? b : char32_t(b & (0x3F >> (largo - 1)));
        for (int k = 1; k < largo; ++k) ch = (ch << 6) | (p[ini + k] & 0x3F);
        i += largo;
        const char32_t f = largo == 1 ? (b >= 'A' && b <= 'Z' ? char32_t(b + 32) : ch) : QChar::toCaseFolded(ch);
        QByteArray otro;
        if (f != ch && largo > 1) otro = QString::fromUcs4(&f, 1).toUtf8();
        if (!otro.isEmpty() && otro.size() != largo && !mapa) {
            mapa = true;
            origen.resize(r.size());
            for (size_t k = 0; k < origen.size(); ++k) origen[k] = int(k);
        }
        const size_t antes = r.size();
        if (largo == 1) r += char(f);
        else if (!otro.isEmpty()) r.append(otro.constData(), size_t(otro.size()));
        else r.append(reinterpret_cast<const char*>(p + ini), size_t(largo));
        if (mapa)
            for (size_t k = antes; k < r.size(); ++k) origen.push_back(ini);
    }
    if (mapa) origen.push_back(n);
    return r;
}

// A text built in SQLite's memory and handed to it whole: a long result (a max type's, up to the
// connection's limit of a value) is never copied after its last look at the clock, and a
// function that reads it next finds it ended by its NUL, as SQLite's own texts are.
class TextoSqlite {
public:
    TextoSqlite() = default;
    TextoSqlite(const TextoSqlite&) = delete;
    TextoSqlite& operator=(const TextoSqlite&) = delete;
    ~TextoSqlite() { sqlite3_free(p_); }
    // Room for n bytes and the NUL; false without memory.
    bool reserva(size_t n) {
        if (n + 1 <= cap_) return true;
        auto* q = static_cast<char*>(sqlite3_realloc64(p_, n + 1));
        if (!q) return false;
        p_ = q;
        cap_ = n + 1;
        return true;
    }
    bool agrega(const char* d, size_t n) {
        if (n_ + n + 1 > cap_ && !reserva(std::max(n_ + n, 2 * cap_))) return false;
        if (n > 0) std::memcpy(p_ + n_, d, n);
        n_ += n;
        return true;
    }
    size_t size() const { return n_; }
    unsigned char operator[](size_t k) const { return static_cast<unsigned char>(p_[k]); }
    void corta(size_t n) { n_ = std::min(n, n_); }
    // The result of the call. A text without a NUL of its own is given with its length unsaid, which
    // SQLite reads as ended by its NUL.
    void entrega(sqlite3_context* c) {
        if (n_ == 0) return sqlite3_result_text(c, "", 0, SQLITE_STATIC);
        p_[n_] = '\0';
        char* p = std::exchange(p_, nullptr);
        if (n_ <= size_t(INT_MAX) && !std::memchr(p, 0, n_)) sqlite3_result_text(c, p, -1, sqlite3_free);
        else sqlite3_result_text64(c, p, n_, sqlite3_free, SQLITE_UTF8);
    }

private:
    char* p_ = nullptr;
    size_t n_ = 0, cap_ = 0;
};

}  // namespace

// REPLACE(text, what, with): every occurrence of `what`, found as the server's case-insensitive,
// accent-sensitive collation finds it. The result of a text within a non-max type stops at its
// longest, as REPLICATE's does; a longer text (a max type's) only at the connection's limit of a
// value, which is known before it is built. Registered with the connection's PlazoComando as its
// data.
void FnReplace(sqlite3_context* c, int, sqlite3_value** a) {
    for (int k = 0; k < 3; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    const auto* s = sqlite3_value_text(a[0]);
    const int ns = sqlite3_value_bytes(a[0]);
    const auto* x = sqlite3_value_text(a[1]);
    const int nx = sqlite3_value_bytes(a[1]);
    if (!s || !x) return sqlite3_result_error_nomem(c);
    if (nx == 0) return sqlite3_result_value(c, a[0]);
    const auto* y = sqlite3_value_text(a[2]);
    const int ny = sqlite3_value_bytes(a[2]);
    if (!y && ny > 0) return sqlite3_result_error_nomem(c);
    const auto* fuente = reinterpret_cast<const char*>(s);
    Vigia vigia{static_cast<const PlazoComando*>(sqlite3_user_data(c))};
    // A `what` of no letters (digits, blanks, signs) is found as it is; else both are folded and
    // the search runs on the folded text, its positions taken back to the text's own.
    bool sinLetras = true;
    for (int k = 0; k < nx && sinLetras; ++k) sinLetras = x[k] < 0x80 && !std::isalpha(x[k]);
    std::vector<int> origen, origenQue;
    std::string plegada, queLegada;
    if (!sinLetras) {
        plegada = PliegaUtf8(s, ns, origen);
        queLegada = PliegaUtf8(x, nx, origenQue);
        if (vigia.vencido(long(ns))) return FueraDeTiempo(c);
    }
    const char* en = sinLetras ? fuente : plegada.data();
    const qsizetype ne = sinLetras ? ns : qsizetype(plegada.size());
    const char* que = sinLetras ? reinterpret_cast<const char*>(x) : queLegada.data();
    const qsizetype nq = sinLetras ? nx : qsizetype(queLegada.size());
    auto siguiente = [&](qsizetype desde) { return Busca(en, ne, desde, que, nq); };
    // The text's offset of a folded one.
    auto propio = [&](qsizetype k) -> qsizetype { return origen.empty() ? k : origen[size_t(k)]; };
    const bool tope = Caracteres(s, ns) <= kMaxTexto;
    TextoSqlite r;
    if (!tope && (ny > nx || nq != nx || !origen.empty())) {
        // The result's length first: a value past the connection's limit is never built. The
        // count stops once it is past.
        const int64_t limite = sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
        int64_t largo = ns;
        for (qsizetype desde = 0, k; (k = siguiente(desde)) >= 0; desde = k + nq) {
            largo += ny - (propio(k + nq) - propio(k));
            if (largo > limite) return sqlite3_result_error_toobig(c);
            if (vigia.vencido(long(k - desde + nq))) return FueraDeTiempo(c);
        }
        if (!r.reserva(size_t(std::max<int64_t>(largo, 0)))) return sqlite3_result_error_nomem(c);
    } else if (!r.reserva(size_t(ns))) {
        return sqlite3_result_error_nomem(c);
    }
    qsizetype cuenta = 0;  // characters so far, where the result stops at kMaxTexto
    for (qsizetype i = 0;;) {
        const qsizetype k = siguiente(i);
        const qsizetype hasta = k < 0 ? ne : k;
        const qsizetype de = propio(i), a = propio(hasta);
        if (!r.agrega(fuente + de, size_t(a - de))) return sqlite3_result_error_nomem(c);
        if (tope) cuenta += Caracteres(s + de, int(a - de));
        if (k < 0 || (tope && cuenta > kMaxTexto)) break;
        if (!r.agrega(reinterpret_cast<const char*>(y), size_t(ny))) return sqlite3_result_error_nomem(c);
        if (tope) cuenta += Caracteres(y, ny);
        if (vigia.vencido(long(k + nq - i + ny))) return FueraDeTiempo(c);  // read and written
        i = k + nq;
    }
    if (tope && cuenta > kMaxTexto) {
        // Cut before the first byte of character kMaxTexto + 1.
        qsizetype visto = 0;
        size_t k = 0;
        for (; k < r.size(); ++k)
            if ((r[k] & 0xC0) != 0x80 && ++visto > kMaxTexto) break;
        r.corta(k);
    }
    r.entrega(c);
}

// SQLite's printf and format are no T-SQL: refused as the server refuses an unknown function.
// (SQLite's own schema changes still reach its built-in printf, which they prefer.)
void FnPrintf(sqlite3_context* c, int, sqlite3_value**) {
    DaError(c, 195, QStringLiteral("'printf' is not a recognized built-in function name."));
}

void FnLeft(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    DaTexto(c, Texto(a[0]).left(qsizetype(std::max<int64_t>(0, n))));
}

void FnRight(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    DaTexto(c, Texto(a[0]).right(qsizetype(std::max<int64_t>(0, n))));
}

// SUBSTRING(s, start, length): the characters from `start` (1 the first; before it counts toward
// the length) for `length`; a negative length is 537.
void FnSubstring(sqlite3_context* c, int, sqlite3_value** a) {
    for (int k = 0; k < 3; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t inicio = 0, largo = 0;
    if (!ArgumentoInt(c, a[1], inicio) || !ArgumentoInt(c, a[2], largo)) return;
    if (largo < 0) return DaError(c, 537, QStringLiteral("Invalid length parameter passed to the substring function."));
    const QString s = Texto(a[0]);
    const int64_t desde = std::max<int64_t>(inicio, 1), hasta = std::min<int64_t>(inicio + largo, int64_t(s.size()) + 1);
    DaTexto(c, hasta > desde ? s.mid(qsizetype(desde - 1), qsizetype(hasta - desde)) : QString(QLatin1String("")));
}

void FnUpper(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    DaTexto(c, Texto(a[0]).toUpper());
}

void FnLower(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    DaTexto(c, Texto(a[0]).toLower());
}


// ---------------------------------------------------------------- SQLite's own, counted
// SQLite's length, substr and trim functions, which a statement reaches as they are, answer here
// as SQLite's do (the same characters, positions and bytes) while counting their work on the
// connection's deadline: SQLite's own count nothing, and its trim with a set of characters tries
// each of the set at each step.

namespace {

// SQLite's step over one UTF-8 character: a lead byte from 0xC0 takes the continuation bytes after it.
const unsigned char* SaltaCaracter(const unsigned char* z) {
    if (*z++ >= 0xC0)
        while ((*z & 0xC0) == 0x80) ++z;
    return z;
}

const PlazoComando* PlazoDe(sqlite3_context* c) { return static_cast<const PlazoComando*>(sqlite3_user_data(c)); }

// trim, ltrim and rtrim: `lados` 1 the start, 2 the end, 3 both.
void Recorta(sqlite3_context* c, int n, sqlite3_value** a, int lados) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return;
    const auto* z = sqlite3_value_text(a[0]);
    if (!z) return;
    qsizetype largo = sqlite3_value_bytes(a[0]);
    // The set's characters, each with where it first stands (SQLite takes the first that matches).
    std::unordered_map<std::string_view, int> conjunto;
    std::vector<int> largos;  // the lengths of the set's characters, once each
    if (n == 1) {
        conjunto.emplace(" ", 0);
        largos.push_back(1);
    } else {
        const auto* s = sqlite3_value_text(a[1]);
        if (!s) return;
        int orden = 0;
        for (const unsigned char* p = s; *p;) {
            const unsigned char* q = SaltaCaracter(p);
            const std::string_view car(reinterpret_cast<const char*>(p), size_t(q - p));
            if (conjunto.emplace(car, orden++).second && std::find(largos.begin(), largos.end(), int(car.size())) == largos.end())
                largos.push_back(int(car.size()));
            p = q;
        }
    }
    const Vigia vigia{PlazoDe(c)};
    const char* t = reinterpret_cast<const char*>(z);
    // The length of the set's first character that stands at t[desde, ...) or ends at t[..., hasta); 0: none.
    auto quita = [&](bool alPrincipio) {
        int mejor = -1, quitado = 0;
        for (const int l : largos) {
            if (l > largo) continue;
            const auto it = conjunto.find(std::string_view(alPrincipio ? t : t + largo - l, size_t(l)));
            if (it != conjunto.end() && (mejor < 0 || it->second < mejor)) mejor = it->second, quitado = l;
        }
        return quitado;
    };
    if (!conjunto.empty()) {
        if (lados & 1)
            while (largo > 0) {
                if (vigia.vencido(long(largos.size()))) return FueraDeTiempo(c);
                const int l = quita(true);
                if (l == 0) break;
                t += l;
                largo -= l;
            }
        if (lados & 2)
            while (largo > 0) {
                if (vigia.vencido(long(largos.size()))) return FueraDeTiempo(c);
                const int l = quita(false);
                if (l == 0) break;
                largo -= l;
            }
    }
    sqlite3_result_text64(c, t, sqlite3_uint64(largo), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

void FnLength(sqlite3_context* c, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL: return;
    case SQLITE_TEXT: {
        // Characters before the first NUL, as SQLite counts them.
        const unsigned char* z = sqlite3_value_text(a[0]);
        if (!z) return;
        sqlite3_int64 r = 0;
        while (*z) z = SaltaCaracter(z), ++r;
        return sqlite3_result_int64(c, r);
    }
    default: return sqlite3_result_int(c, sqlite3_value_bytes(a[0]));
    }
}

void FnSubstr(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[1]) == SQLITE_NULL || (n == 3 && sqlite3_value_type(a[2]) == SQLITE_NULL)) return;
    const int tipo = sqlite3_value_type(a[0]);
    sqlite3_int64 p1 = sqlite3_value_int64(a[1]);
    sqlite3_int64 len = 0;
    const unsigned char* z = nullptr;
    if (tipo == SQLITE_BLOB) {
        len = sqlite3_value_bytes(a[0]);
        z = static_cast<const unsigned char*>(sqlite3_value_blob(a[0]));
        if (!z) return;
    } else {
        z = sqlite3_value_text(a[0]);
        if (!z) return;
        if (p1 < 0)
            for (const unsigned char* y = z; *y; ++len) y = SaltaCaracter(y);
    }
    sqlite3_int64 p2 = 0;
    bool negativo = false;
    if (n == 3) {
        p2 = sqlite3_value_int64(a[2]);
        // The smallest 64-bit number has no opposite: as long a length as the largest.
        if (p2 < 0) p2 = p2 == LLONG_MIN ? LLONG_MAX : -p2, negativo = true;
    } else {
        p2 = sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
    }
    if (p1 < 0) {
        p1 += len;
        if (p1 < 0) {
            p2 = p2 < 0 ? 0 : p2 + p1;
            p1 = 0;
        }
    } else if (p1 > 0) {
        --p1;
    } else if (p2 > 0) {
        --p2;
    }
    if (negativo) {
        p1 -= p2;
        if (p1 < 0) p2 += p1, p1 = 0;
    }
    if (tipo != SQLITE_BLOB) {
        while (*z && p1) z = SaltaCaracter(z), --p1;
        const unsigned char* y = z;
        for (; *y && p2 > 0; --p2) y = SaltaCaracter(y);
        return sqlite3_result_text64(c, reinterpret_cast<const char*>(z), sqlite3_uint64(y - z), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (p1 >= len) p1 = p2 = 0;
    else if (p2 > len - p1) p2 = len - p1;
    sqlite3_result_blob64(c, z + p1, sqlite3_uint64(p2), SQLITE_TRANSIENT);
}

void FnTrim(sqlite3_context* c, int n, sqlite3_value** a) { Recorta(c, n, a, 3); }
void FnLtrim(sqlite3_context* c, int n, sqlite3_value** a) { Recorta(c, n, a, 1); }
void FnRtrim(sqlite3_context* c, int n, sqlite3_value** a) { Recorta(c, n, a, 2); }

}  // namespace ado::fn
