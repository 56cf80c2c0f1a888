// The collation TSQL_CI_AS and the T-SQL functions that SQLite lacks, registered on every
// connection of the embedded engine.
#include "platform/ado/MotorSqlite.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
// Also built into the loadable extension (extension/), where SQLite is reached through the
// table of routines that the loading program hands over.
#ifdef FONDERO_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include "platform/ado/FuncionProtegida.h"
#ifndef FONDERO_EXTENSION_SQLITE
#include "platform/ado/Muralla.h"
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace ado {

namespace {

// Sort key of one character: case folded, its base letter first and the accent after it, so
// accented letters sort next to their base letter and ñ right after n.
uint32_t Clave(char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') c += 32;
        return uint32_t(c) << 5;
    }
    QString s = QString::fromUcs4(&c, 1).toLower();
    const char32_t bajo = s.size() == 1 ? s.at(0).unicode() : c;
    if (bajo > 0xFFFF) return uint32_t(bajo) << 5;
    const QString d = QChar(char16_t(bajo)).decomposition();
    if (d.size() >= 2 && QChar(d.at(0)).isLetter()) {
        uint32_t rango = 7;
        switch (d.at(1).unicode()) {
        case 0x301: rango = 1; break;
        case 0x300: rango = 2; break;
        case 0x302: rango = 3; break;
        case 0x308: rango = 4; break;
        case 0x303: rango = 5; break;
        case 0x327: rango = 6; break;
        default: rango = 7 + (d.at(1).unicode() & 0x17); break;
        }
        return (uint32_t(d.at(0).toLower().unicode()) << 5) | rango;
    }
    return uint32_t(bajo) << 5;
}

// UTF-8 decoding of one code point; advances i.
char32_t Siguiente(const unsigned char* p, int n, int& i) {
    const unsigned char b = p[i++];
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> extra);
    while (extra-- > 0 && i < n) c = (c << 6) | (p[i++] & 0x3F);
    return c;
}

int Recorta(const void* p, int n) {
    const auto* s = static_cast<const unsigned char*>(p);
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

int ComparaUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    na = Recorta(a, na);
    nb = Recorta(b, nb);
    int i = 0, j = 0;
    while (i < na && j < nb) {
        if (a[i] < 0x80 && b[j] < 0x80) {
            unsigned char x = a[i], y = b[j];
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
            if (x != y) return x < y ? -1 : 1;
            ++i; ++j;
            continue;
        }
        const uint32_t x = Clave(Siguiente(a, na, i)), y = Clave(Siguiente(b, nb, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

int Colacion(void*, int na, const void* a, int nb, const void* b) noexcept {
    try {
        return ComparaUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
    } catch (...) {
        // No memory for a character's key: the bytes decide (a comparison cannot fail).
        const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    }
}

QString Texto(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}
void DaTexto(sqlite3_context* c, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}
void DaError(sqlite3_context* c, int nativo, const QString& texto) {
    const QByteArray b = QString("#%1#%2").arg(nativo).arg(texto).toUtf8();
    sqlite3_result_error(c, b.constData(), int(b.size()));
}

// A value as arithmetic reads it: a text that holds a number as that number (SQLite's own
// reading); its type after that.
int TipoNumerico(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_TEXT ? sqlite3_value_numeric_type(v) : t;
}

void Desborda(sqlite3_context* c, const char* tipo) {
    DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(tipo)));
}
void NoEsEntero(sqlite3_context* c, sqlite3_value* v) {
    DaError(c, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(Texto(v)));
}

// A position, length or count, which the server converts to int: past int 8115 (never a value
// cut to 32 bits), a text that is no number 245. False when an error was given.
bool ArgumentoInt(sqlite3_context* c, sqlite3_value* v, int64_t& n) {
    const int t = TipoNumerico(v);
    if (t == SQLITE_INTEGER) {
        n = sqlite3_value_int64(v);
    } else if (t == SQLITE_FLOAT) {
        const double d = std::trunc(sqlite3_value_double(v));
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return Desborda(c, "int"), false;
        n = int64_t(d);
    } else if (Texto(v).trimmed().isEmpty()) {
        n = 0;  // a blank text is 0 to the server
    } else {
        return NoEsEntero(c, v), false;
    }
    if (n < INT32_MIN || n > INT32_MAX) return Desborda(c, "int"), false;
    return true;
}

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

// The end of the running command as a function sees it (PlazoComando, nullptr: no limit). A
// function that may run long reads the clock once in a while, as the progress handler does
// between SQLite's steps but never inside one call.
struct Vigia {
    const PlazoComando* plazo;
    long trabajo = 0;
    // True once the command's time is over; `pasos` is the work done since the last call.
    bool vencido(long pasos) {
        trabajo += pasos;
        if (trabajo < (1L << 20)) return false;
        trabajo = 0;
        return plazo && plazo->hay && std::chrono::steady_clock::now() > plazo->limite;
    }
};

// The statement ends with the command time-out's error.
void FueraDeTiempo(sqlite3_context* c) {
    sqlite3_result_error(c, "interrupted", -1);
    sqlite3_result_error_code(c, SQLITE_INTERRUPT);
}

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

// The longest text of a non-max type: REPLICATE and SPACE stop there, as on the server.
constexpr qsizetype kMaxTexto = 8000;

void FnReplicate(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    if (n < 0) return sqlite3_result_null(c);
    const QString s = Texto(a[0]);
    if (s.isEmpty()) return DaTexto(c, s);
    const qsizetype veces = qsizetype(std::min<sqlite3_int64>(n, kMaxTexto / s.size() + 1));
    DaTexto(c, s.repeated(veces).left(kMaxTexto));
}

void FnSpace(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[0], n)) return;
    if (n < 0) return sqlite3_result_null(c);
    DaTexto(c, QString(qsizetype(std::min<sqlite3_int64>(n, kMaxTexto)), ' '));
}

// The number of characters of a UTF-8 text.
qsizetype Caracteres(const unsigned char* p, int n) {
    qsizetype r = 0;
    for (int k = 0; k < n; ++k) r += (p[k] & 0xC0) != 0x80;
    return r;
}

// REPLACE(text, what, with): every occurrence of `what`, byte for byte, as SQLite's own did. The
// result of a text within a non-max type stops at its longest, as REPLICATE's does; a longer text
// (a max type's) only at the connection's limit of a value, which is known before it is built.
// Registered with the connection's PlazoComando as its data.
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
    const auto* que = reinterpret_cast<const char*>(x);
    auto siguiente = [&](qsizetype desde) { return Busca(fuente, ns, desde, que, nx); };
    Vigia vigia{static_cast<const PlazoComando*>(sqlite3_user_data(c))};
    const bool tope = Caracteres(s, ns) <= kMaxTexto;
    std::string r;
    if (!tope && ny > nx) {
        // The result's length first: a value past the connection's limit is never built. The
        // count stops once it is past.
        const int64_t limite = sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
        int64_t largo = ns;
        for (qsizetype desde = 0, k; (k = siguiente(desde)) >= 0; desde = k + nx) {
            largo += ny - nx;
            if (largo > limite) return sqlite3_result_error_toobig(c);
            if (vigia.vencido(long(k - desde + nx))) return FueraDeTiempo(c);
        }
        r.reserve(size_t(largo));
    } else {
        r.reserve(size_t(ns));
    }
    qsizetype cuenta = 0;  // characters so far, where the result stops at kMaxTexto
    for (qsizetype i = 0;;) {
        const qsizetype k = siguiente(i);
        const qsizetype hasta = k < 0 ? ns : k;
        r.append(fuente + i, size_t(hasta - i));
        if (tope) cuenta += Caracteres(s + i, int(hasta - i));
        if (k < 0 || (tope && cuenta > kMaxTexto)) break;
        r.append(reinterpret_cast<const char*>(y), size_t(ny));
        if (tope) cuenta += Caracteres(y, ny);
        if (vigia.vencido(long(k + nx - i + ny))) return FueraDeTiempo(c);  // read and written
        i = k + nx;
    }
    if (tope && cuenta > kMaxTexto) {
        // Cut before the first byte of character kMaxTexto + 1.
        qsizetype visto = 0;
        size_t k = 0;
        for (; k < r.size(); ++k)
            if ((static_cast<unsigned char>(r[k]) & 0xC0) != 0x80 && ++visto > kMaxTexto) break;
        r.resize(k);
    }
    sqlite3_result_text64(c, r.data(), r.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// SQLite's printf and format are no T-SQL: refused as the server refuses an unknown function.
// (SQLite's own schema changes still reach its built-in printf, which they prefer.)
void FnPrintf(sqlite3_context* c, int, sqlite3_value**) {
    DaError(c, 195, QStringLiteral("'printf' is not a recognized built-in function name."));
}

void FnGetdate(sqlite3_context* c, int, sqlite3_value**) {
    // The milliseconds are the server's.
    DaTexto(c, TextoFechaDe(QDateTime::currentDateTime()));
}

// tsql_dateadd('part', n, date): DATEADD, the part's name given as a text by the translation.
void FnDateadd(sqlite3_context* c, int, sqlite3_value** a) {
    const QString parte = Texto(a[0]).toLower();
    enum { Anio, Trimestre, Mes, Dia, Semana, Hora, Minuto, Segundo, Milisegundo, Ninguna } u = Ninguna;
    const struct { const char* n; int u; } partes[] = {
        {"year", Anio}, {"yy", Anio}, {"yyyy", Anio}, {"quarter", Trimestre}, {"qq", Trimestre}, {"q", Trimestre},
        {"month", Mes}, {"mm", Mes}, {"m", Mes}, {"dayofyear", Dia}, {"dy", Dia}, {"y", Dia}, {"day", Dia},
        {"dd", Dia}, {"d", Dia}, {"weekday", Dia}, {"dw", Dia}, {"w", Dia}, {"week", Semana}, {"wk", Semana},
        {"ww", Semana}, {"hour", Hora}, {"hh", Hora}, {"minute", Minuto}, {"mi", Minuto}, {"n", Minuto},
        {"second", Segundo}, {"ss", Segundo}, {"s", Segundo}, {"millisecond", Milisegundo}, {"ms", Milisegundo}};
    for (const auto& p : partes)
        if (parte == QLatin1String(p.n)) u = decltype(u)(p.u);
    if (u == Ninguna) return DaError(c, 155, QString("'%1' is not a recognized dateadd option.").arg(Texto(a[0])));
    if (sqlite3_value_type(a[1]) == SQLITE_NULL || sqlite3_value_type(a[2]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    FechaTsql p;
    if (const int r = LeeFechaTsql(Texto(a[2]), p)) return DaError(c, r, MensajeFecha(r));
    // Without a time zone: a clock change adds or drops no hour.
    const QDateTime f(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.s, p.ms), Qt::UTC);
    // Past ten thousand years of months the sum leaves datetime's range.
    const int64_t meses = u == Anio ? n * 12 : u == Trimestre ? n * 3 : u == Mes ? n : 0;
    if (meses > 120000 || meses < -120000) return DaError(c, 517, "Adding a value to a 'datetime' column caused an overflow.");
    QDateTime r;
    switch (u) {
    case Anio: r = f.addYears(int(n)); break;
    case Trimestre:
    case Mes: r = f.addMonths(int(meses)); break;
    case Dia: r = f.addDays(n); break;
    case Semana: r = f.addDays(n * 7); break;
    case Hora: r = f.addSecs(n * 3600); break;
    case Minuto: r = f.addSecs(n * 60); break;
    case Segundo: r = f.addSecs(n); break;
    default: r = f.addMSecs(n); break;
    }
    if (!r.isValid() || r.date().year() < 1753 || r.date().year() > 9999)
        return DaError(c, 517, "Adding a value to a 'datetime' column caused an overflow.");
    DaTexto(c, TextoFechaDe(r));
}

// tsql_mas(a, b): "+" decided on the values, by the server's type precedence: two texts join;
// a number and a text add, the text converted to the number's type (245 for int, 8114 for
// numeric when it is no number); NULL gives NULL.
void FnMas(sqlite3_context* c, int, sqlite3_value** a) {
    const int ta = sqlite3_value_type(a[0]), tb = sqlite3_value_type(a[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(c);
    const bool textoA = ta == SQLITE_TEXT || ta == SQLITE_BLOB, textoB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textoA && textoB) {
        const int na = sqlite3_value_bytes(a[0]), nb = sqlite3_value_bytes(a[1]);
        // A join past the connection's limit of a value is never built; a long one is work (a
        // text doubled row after row takes few of SQLite's steps).
        if (int64_t(na) + nb > sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1))
            return sqlite3_result_error_toobig(c);
        Vigia vigia{static_cast<const PlazoComando*>(sqlite3_user_data(c))};
        if (vigia.vencido(long(na) + nb)) return FueraDeTiempo(c);
        QByteArray r;
        r.reserve(na + nb);
        r.append(reinterpret_cast<const char*>(sqlite3_value_text(a[0])), na);
        r.append(reinterpret_cast<const char*>(sqlite3_value_text(a[1])), nb);
        return sqlite3_result_text(c, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    }
    const bool entero = (textoA || ta == SQLITE_INTEGER) && (textoB || tb == SQLITE_INTEGER);
    // A whole number within int is taken for an int, and the text beside it must fit one; a
    // larger one is a bigint.
    const int64_t numero = entero ? sqlite3_value_int64(a[textoA ? 1 : 0]) : 0;
    const bool largo = numero < INT32_MIN || numero > INT32_MAX;
    double suma = 0;
    int64_t sumaEntera = 0;
    for (int k = 0; k < 2; ++k) {
        sqlite3_value* v = a[k];
        const int t = sqlite3_value_type(v);
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            const QString s = Texto(v);
            bool ok = false;
            if (entero) {
                static const QRegularExpression reEntero(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
                if (!reEntero.match(s).hasMatch()) return NoEsEntero(c, v);
                const qlonglong x = s.trimmed().toLongLong(&ok);
                if (ok && !largo && (x < INT32_MIN || x > INT32_MAX)) ok = false;
                if (!ok && largo) return Desborda(c, "bigint");
                if (!ok)
                    return DaError(c, 248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(s));
                if (__builtin_add_overflow(sumaEntera, int64_t(x), &sumaEntera)) return Desborda(c, "bigint");
            } else {
                const double x = s.trimmed().toDouble(&ok);
                if (!ok || s.trimmed().isEmpty()) return DaError(c, 8114, "Error converting data type varchar to numeric.");
                suma += x;
            }
        } else if (entero) {
            if (__builtin_add_overflow(sumaEntera, sqlite3_value_int64(v), &sumaEntera)) return Desborda(c, "bigint");
        } else {
            suma += sqlite3_value_double(v);
        }
    }
    if (entero) return sqlite3_result_int64(c, sumaEntera);
    sqlite3_result_double(c, suma);
}

// The fixed start of a LIKE pattern (up to its first wildcard), and the two ends of the range of
// values that start with it under the collation: tsql_likedesde(p) <= v < tsql_likehasta(p).
QByteArray PrefijoLike(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    int k = 0;
    while (k < n && p[k] != '%' && p[k] != '_' && p[k] != '[') ++k;
    return QByteArray(p, k);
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

// tsql_fecha(text): a text that meets a datetime, in the stored form; 241/242 when it is no date.
void FnFecha(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    if (t != SQLITE_TEXT) return sqlite3_result_value(c, a[0]);
    FechaTsql p;
    const int r = LeeFechaTsql(Texto(a[0]), p);
    if (r != 0) return DaError(c, r, QString::fromLatin1(MensajeFecha(r)));
    DaTexto(c, TextoFecha(p));
}

// tsql_esfecha(value): the guard of every datetime column. True for NULL and the stored form;
// a text in another form is refused with the server's conversion error.
void FnEsFecha(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_int(c, 1);
    if (t == SQLITE_TEXT && EsFechaGuardada(sqlite3_value_text(a[0]), sqlite3_value_bytes(a[0])))
        return sqlite3_result_int(c, 1);
    FechaTsql p;
    const int r = t == SQLITE_TEXT ? LeeFechaTsql(Texto(a[0]), p) : 241;
    DaError(c, r == 242 ? 242 : 241, QString::fromLatin1(MensajeFecha(r == 242 ? 242 : 241)));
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

struct TipoConv { QString nombre; int n = -1; int s = -1; };
TipoConv ParseaTipo(const QString& t) {
    TipoConv r;
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+|max)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    if (!m.hasMatch()) { r.nombre = t.trimmed().toLower(); return r; }
    r.nombre = m.captured(1).toLower();
    if (m.capturedLength(2))
        r.n = m.captured(2).compare("max", Qt::CaseInsensitive) == 0 ? 0 : int(std::min(m.captured(2).toLongLong(), qlonglong(INT_MAX)));
    if (m.capturedLength(3)) r.s = m.captured(3).toInt();
    return r;
}

bool FechaDeTexto(const QString& t, QDateTime& f, bool mesPrimero = false) {
    FechaTsql p;
    if (LeeFechaTsql(t, p, mesPrimero) != 0) return false;
    f = ComoFecha(p);
    return true;
}

QString FechaConEstilo(const QDateTime& f, int estilo) {
    switch (estilo) {
    case 103: return f.toString("dd/MM/yyyy");
    case 3: return f.toString("dd/MM/yy");
    case 101: return f.toString("MM/dd/yyyy");
    case 1: return f.toString("MM/dd/yy");
    case 112: return f.toString("yyyyMMdd");
    case 108: return f.toString("HH:mm:ss");
    case 23: return f.toString("yyyy-MM-dd");
    case 120: return f.toString("yyyy-MM-dd HH:mm:ss");
    case 121: return f.toString("yyyy-MM-dd HH:mm:ss.zzz");
    case 126: return f.toString("yyyy-MM-ddTHH:mm:ss");
    default: {
        static const char* const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h = f.time().hour() % 12 == 0 ? 12 : f.time().hour() % 12;
        return QString("%1 %2 %3 %4:%5%6")
            .arg(QLatin1String(meses[f.date().month() - 1]))
            .arg(f.date().day(), 2)
            .arg(f.date().year())
            .arg(h, 2)
            .arg(f.time().minute(), 2, 10, QChar('0'))
            .arg(f.time().hour() < 12 ? "AM" : "PM");
    }
    }
}

bool EsTipoFecha(const QString& t) { return t.contains("date") || t.contains("time"); }
bool EsTipoTexto(const QString& t) { return t.contains("char") || t == "text" || t == "ntext"; }

// The text form of a value as CONVERT gives it; `origen` is the declared type of the source
// column when known.
QString ComoTexto(sqlite3_value* v, int estilo, const TipoConv& origen) {
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_TEXT) {
        const QString s = Texto(v);
        QDateTime f;
        if (estilo >= 0 && (EsTipoFecha(origen.nombre) || origen.nombre.isEmpty()) && FechaDeTexto(s, f))
            return FechaConEstilo(f, estilo);
        return s;
    }
    const bool dinero = origen.nombre == "money" || origen.nombre == "smallmoney";
    const bool decimal = origen.nombre == "decimal" || origen.nombre == "numeric";
    const double d = sqlite3_value_double(v);
    if (dinero) {
        if (estilo == 1) {
            QString s = QString::number(std::abs(d), 'f', 2);
            const qsizetype punto = s.indexOf('.');
            for (qsizetype k = punto - 3; k > 0; k -= 3) s.insert(k, ',');
            return (d < 0 ? "-" : "") + s;
        }
        if (estilo == 2) return QString::number(d, 'f', 4);
        return QString::number(d, 'f', 2);
    }
    if (decimal) {
        // At the type's scale, or with the further decimals the value has (an expression's type
        // was worked out with its bound literals taken for whole numbers).
        const QString corto = QString::number(d, 'g', 15);
        const qsizetype punto = corto.indexOf(u'.');
        const int escala = origen.s < 0 ? 0 : origen.s;
        const int propias = punto < 0 || corto.contains(u'e') ? 0 : int(corto.size() - punto - 1);
        return QString::number(d, 'f', std::max(escala, propias));
    }
    if (t == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    if (origen.nombre == "float" || origen.nombre == "real") return QString::number(d, 'g', 6);
    // A decimal literal or an expression of unknown type (the file holds decimals as reals): its
    // digits, to the fifteen a real keeps.
    return QString::number(d, 'g', 15);
}

// Whether a value fits money, smallmoney or decimal(p,s) (p < 0: 18) as the columns' checks
// decide it: decimal(7,4) holds less than 999.99995, which would round to 1000.0000;
// smallmoney likewise; money, a real exact only to an eighth there, up to its ends.
bool EnRango(const QString& tipo, int precision, int escala, double d) {
    if (tipo == "money") return d >= -922337203685477.5808 && d <= 922337203685477.5807;
    if (tipo == "smallmoney") return d > -214748.36485 && d < 214748.36475;
    const int p = precision < 0 ? 18 : precision;
    if (p > 38 || escala > p) return true;
    thread_local QHash<int, double> topes;
    const int clave = p * 64 + escala;
    auto it = topes.constFind(clave);
    if (it == topes.constEnd()) {
        const int enteros = p - escala;
        const QString texto = (enteros > 0 ? QString(enteros, u'9') : QStringLiteral("0")) + u'.' + QString(escala, u'9') + u'5';
        it = topes.insert(clave, texto.toDouble());
    }
    return d > -*it && d < *it;
}

bool EsCero(sqlite3_value* v, int t) {
    return (t == SQLITE_INTEGER && sqlite3_value_int64(v) == 0) || (t == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0);
}
void DivisionPorCero(sqlite3_context* c) { DaError(c, 8134, QStringLiteral("Divide by zero error encountered.")); }

// tsql_divide(a, b), tsql_divide_real(a, b) and tsql_resto(a, b): "/" and "%" as the server
// computes them. NULL on either side gives NULL, also over 0 (a SUM over no rows divided by
// COUNT(*)); otherwise a divisor 0 is 8134 (SQLite would give NULL and, in an UPDATE, store it).
// Whole numbers divide whole; the real form divides with decimals (a money or decimal operand
// holding a whole number is stored as one); the remainder keeps the dividend's decimals.
enum class Operacion { Divide, DivideReal, Resto };
void Opera(sqlite3_context* c, sqlite3_value** a, Operacion op) {
    const int ta = TipoNumerico(a[0]), tb = TipoNumerico(a[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(c);
    // A text that is no number is converted to the other operand's type first, and fails there.
    for (int k = 0; k < 2; ++k) {
        const int t = k == 0 ? ta : tb, otro = k == 0 ? tb : ta;
        if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            if (otro == SQLITE_INTEGER && Texto(a[k]).trimmed().isEmpty()) continue;  // 0 to the server
            if (otro == SQLITE_INTEGER) return NoEsEntero(c, a[k]);
            return DaError(c, 8114, QStringLiteral("Error converting data type varchar to numeric."));
        }
    }
    if (EsCero(a[1], tb)) return DivisionPorCero(c);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER && op != Operacion::DivideReal) {
        const int64_t x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
        if (y == -1)  // INT64_MIN / -1 is past bigint (and would stop the program)
            return op == Operacion::Resto ? sqlite3_result_int64(c, 0)
                   : x == INT64_MIN       ? Desborda(c, "bigint")
                                          : sqlite3_result_int64(c, -x);
        return sqlite3_result_int64(c, op == Operacion::Resto ? x % y : x / y);
    }
    const double x = sqlite3_value_double(a[0]), y = sqlite3_value_double(a[1]);
    if (y == 0.0) return DivisionPorCero(c);  // a blank text
    sqlite3_result_double(c, op == Operacion::Resto ? std::fmod(x, y) : x / y);
}
void FnDivide(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::Divide); }
void FnDivideReal(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::DivideReal); }
void FnResto(sqlite3_context* c, int, sqlite3_value** a) { Opera(c, a, Operacion::Resto); }

// x rounded at `escala` decimals (a negative one rounds to tens, hundreds...) as the server rounds
// a decimal: half away from zero, or cut toward zero, on the shortest decimal form of the double
// (1.005 is 1.01, where the binary 1.00499... would give 1.00).
double RedondeaDecimal(double x, int escala, bool corta) {
    if (!std::isfinite(x) || x == 0 || escala > 340) return x;
    if (escala < -340) return 0;
    static const double potencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (escala >= -22 && escala <= 22) {
        // Far from a half (a whole number when cutting), the scaled binary value decides alike.
        const double m = potencias[std::abs(escala)];
        const double y = escala >= 0 ? x * m : x / m;
        const double f = std::abs(y - std::trunc(y));
        const bool lejos = corta ? f > 1e-6 && f < 1 - 1e-6 : std::abs(f - 0.5) > 1e-6;
        if (std::abs(y) < 1e9 && lejos) {
            const double r = corta ? std::trunc(y) : std::round(y);
            return r == 0 ? 0.0 : escala >= 0 ? r / m : r * m;
        }
    }
    char b[40];
    const char* fin = std::to_chars(b, b + sizeof b, std::abs(x), std::chars_format::scientific).ptr;
    // d.ddde±x: the digits, the first at 10^exponente.
    const char* e = std::find(static_cast<const char*>(b), fin, 'e');
    std::string digitos(1, b[0]);
    if (e - b > 2) digitos.append(static_cast<const char*>(b) + 2, e);
    int exponente = 0;
    std::from_chars(e + 1 + (e[1] == '+'), fin, exponente);
    const long guarda = long(exponente) + 1 + escala;
    if (guarda >= long(digitos.size())) return x;
    std::string r = guarda > 0 ? digitos.substr(0, size_t(guarda)) : std::string();
    if (!corta && guarda >= 0 && digitos[size_t(guarda)] >= '5') {
        long k = long(r.size()) - 1;
        while (k >= 0 && r[size_t(k)] == '9') r[size_t(k--)] = '0';
        if (k >= 0) ++r[size_t(k)];
        else r.insert(r.begin(), '1');
    }
    if (r.empty()) return 0;
    r += 'e' + std::to_string(long(exponente) + 1 - guarda);
    double v = 0;
    std::from_chars(r.data(), r.data() + r.size(), v);
    return x < 0 ? -v : v;
}

// tsql_round(x, n[, cut]): ROUND as the server's: n may be negative (ROUND(748.58, -1) is 750),
// a third argument not 0 cuts instead of rounding. A whole number is rounded as one; the result
// is a real, as SQLite's round gives it (a money column holds its whole amounts as integers).
void FnRound(sqlite3_context* c, int n, sqlite3_value** a) {
    for (int k = 0; k < n; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t escala64 = 0, funcion = 0;
    if (!ArgumentoInt(c, a[1], escala64) || (n == 3 && !ArgumentoInt(c, a[2], funcion))) return;
    const int escala = int(escala64);
    const bool corta = funcion != 0;
    if (TipoNumerico(a[0]) != SQLITE_INTEGER)
        return sqlite3_result_double(c, RedondeaDecimal(sqlite3_value_double(a[0]), escala, corta));
    const int64_t x = sqlite3_value_int64(a[0]);
    if (escala >= 0) return sqlite3_result_double(c, double(x));
    if (escala < -18) return sqlite3_result_double(c, 0);
    int64_t p = 1;
    for (int k = 0; k < -escala; ++k) p *= 10;
    int64_t r = x / p * p;
    const int64_t resto = x < r ? r - x : x - r;
    if (!corta && resto >= p - resto && __builtin_add_overflow(r, x < 0 ? -p : p, &r))
        return DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    sqlite3_result_double(c, double(r));
}

// tsql_suma_<scale>(x): SUM of a money or decimal expression, added exactly in units of its
// scale (the file holds such values as binary reals, whose plain sum misses: 0.1 + 0.2 - 0.3 is
// not 0); each value is rounded to the scale first. Whole values only give a whole number, as
// SUM gives it. tsql_media_<scale>(x) and tsql_media_dinero(x): AVG, that exact sum divided by
// the count, cut at the average's scale (a decimal's at least 6, money's 4).
struct Suma {
    __int128 total;
    double respaldo;  // the plain sum, for amounts too large to count in units
    int64_t cuenta;
    int escala, escalaMedia;
    bool alguna, real, fuera;
};
constexpr int64_t kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                                  10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                  1000000000000000, 10000000000000000, 100000000000000000, 1000000000000000000};
// SQLite's aggregate context is aligned for 8 bytes only, less than the 128-bit total needs: the
// sum is copied out of it and back.
void SumaPaso(sqlite3_context* c, int, sqlite3_value** a) noexcept {
    const int t = TipoNumerico(a[0]);
    if (t == SQLITE_NULL) return;
    void* contexto = sqlite3_aggregate_context(c, sizeof(Suma));
    if (!contexto) return sqlite3_result_error_nomem(c);
    Suma s;
    std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) {
        const intptr_t datos = reinterpret_cast<intptr_t>(sqlite3_user_data(c));
        s.escala = int(datos & 0xff);
        s.escalaMedia = int(datos >> 8);
        s.alguna = true;
    }
    ++s.cuenta;
    const int64_t m = kPotencias[s.escala];
    s.respaldo += sqlite3_value_double(a[0]);
    __int128 unidades = 0;
    if (t == SQLITE_INTEGER) {
        unidades = __int128(sqlite3_value_int64(a[0])) * m;
    } else {
        s.real = true;
        const double x = std::round(sqlite3_value_double(a[0]) * double(m));
        if (!(std::abs(x) < 1e36)) s.fuera = true;
        else unidades = __int128(x);
    }
    if (__builtin_add_overflow(s.total, unidades, &s.total)) s.fuera = true;
    std::memcpy(contexto, &s, sizeof s);
}
void SumaFin(sqlite3_context* c) noexcept {
    void* contexto = sqlite3_aggregate_context(c, 0);
    Suma s{};
    if (contexto) std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) return sqlite3_result_null(c);
    const int64_t m = kPotencias[s.escala];
    if (s.fuera) return sqlite3_result_double(c, s.respaldo);
    const __int128 entero = s.total / m;
    if (!s.real && entero >= INT64_MIN && entero <= INT64_MAX) return sqlite3_result_int64(c, int64_t(entero));
    sqlite3_result_double(c, double(s.total) / double(m));
}
void MediaFin(sqlite3_context* c) noexcept {
    void* contexto = sqlite3_aggregate_context(c, 0);
    Suma s{};
    if (contexto) std::memcpy(&s, contexto, sizeof s);
    if (!s.alguna) return sqlite3_result_null(c);
    if (s.fuera) return sqlite3_result_double(c, s.respaldo / double(s.cuenta));
    // The total in units of the average's scale: past 128 bits the plain average.
    __int128 total = s.total;
    for (int k = s.escala; k < s.escalaMedia; ++k)
        if (__builtin_mul_overflow(total, 10, &total)) return sqlite3_result_double(c, s.respaldo / double(s.cuenta));
    sqlite3_result_double(c, double(total / s.cuenta) / double(kPotencias[s.escalaMedia]));
}

// tsql_identidad('table', seed, step): the IDENTITY value an INSERT gives its row when the column
// has a seed or step of its own: the seed first, then the next value of seed + k * step past the
// last one the table's counter or rows hold. A counter off the series was raised by one past a
// row that failed, which took the series' next value. Within one statement the counter is not
// yet raised (and a table with triggers has its rows computed before the first is written): the
// connection keeps the value it gave last with what the table held then, and goes on from it
// while the table, the connection's changes and the schema hold the same.
struct UltimaIdentidad {
    std::array<long long, 6> vista{};  // counter, greatest row, changes, schema version, the run
    long long dada = 0;
};
using UltimasIdentidades = std::map<std::string, UltimaIdentidad>;
bool LeeEntero(sqlite3* db, const std::string& sql, const std::string& tabla, long long& valor) {
    sqlite3_stmt* st = nullptr;
    {
#ifndef FONDERO_EXTENSION_SQLITE
        const muralla::Propias propias;
#endif
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) return false;
    }
    sqlite3_bind_text(st, 1, tabla.data(), int(tabla.size()), SQLITE_TRANSIENT);
    const bool hay = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    if (hay) valor = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return hay;
}
void FnIdentidad(sqlite3_context* c, int, sqlite3_value** a) noexcept try {
    sqlite3* db = sqlite3_context_db_handle(c);
    const std::string tabla(reinterpret_cast<const char*>(sqlite3_value_text(a[0])), size_t(sqlite3_value_bytes(a[0])));
    const long long semilla = sqlite3_value_int64(a[1]), paso = sqlite3_value_int64(a[2]);
    if (paso <= 0) return sqlite3_result_null(c);
    std::string citada = "\"";
    for (const char ch : tabla) citada += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    citada += '"';
    long long seq = 0, maximo = 0;
    const bool haySeq = LeeEntero(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1", tabla, seq);
    const bool hayFila = LeeEntero(db, "SELECT max(_rowid_) FROM " + citada, tabla, maximo);
    // The series' value at or above a number (past bigint: past it).
    auto enSerie = [&](long long x) -> __int128 {
        if (x < semilla) return x;
        return semilla + (__int128(x) - semilla + paso - 1) / paso * paso;
    };
    __int128 ultima = LLONG_MIN;
    if (haySeq) ultima = enSerie(seq);
    if (hayFila) ultima = std::max<__int128>(ultima, maximo);
    long long esquema = 0;
    LeeEntero(db, "PRAGMA schema_version", tabla, esquema);
    // The INSERT running and its run (one run again from the start, as after a refused commit,
    // starts over where the table stands).
    sqlite3_stmt* insert = nullptr;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st && !insert; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st) && std::strstr(sqlite3_sql(st), "tsql_identidad(")) insert = st;
    const std::array<long long, 6> vista{haySeq ? seq : LLONG_MIN, hayFila ? maximo : LLONG_MIN,
                                         (long long)sqlite3_total_changes64(db), esquema,
                                         (long long)reinterpret_cast<intptr_t>(insert),
                                         insert ? sqlite3_stmt_status(insert, SQLITE_STMTSTATUS_RUN, 0) : 0};
    auto* ultimas = static_cast<UltimasIdentidades*>(sqlite3_user_data(c));
    if (const auto u = ultimas->find(tabla); u != ultimas->end() && u->second.vista == vista)
        ultima = std::max<__int128>(ultima, u->second.dada);
    __int128 valor = semilla;
    if (ultima >= semilla) valor = enSerie((long long)std::min<__int128>(ultima, LLONG_MAX)) + paso;
    if (ultima > LLONG_MAX || valor > LLONG_MAX)
        return DaError(c, 8115, QStringLiteral("Arithmetic overflow error converting IDENTITY to data type bigint."));
    (*ultimas)[tabla] = {vista, (long long)valor};
    sqlite3_result_int64(c, (long long)valor);
} catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(c);
}

// tsql_disparador(+1 | -1): a T-SQL trigger's body entering and leaving, counted where the engine
// registered a counter (CuentaDisparadores): an error met while the count is up came from a
// trigger's body. Elsewhere (the shell's extension) it does nothing.
void FnDisparador(sqlite3_context* c, int, sqlite3_value** a) {
    if (auto* cuenta = static_cast<int*>(sqlite3_user_data(c))) *cuenta += sqlite3_value_int(a[0]);
    sqlite3_result_null(c);
}

// tsql_divisor(x): the right operand of "/" and "%", refused when it is 0 as the server refuses a
// division by zero (SQLite would give NULL and, in an UPDATE, store it). Views and triggers made
// by an earlier version still call it (and tsql_divisor_real).
void FnDivisor(sqlite3_context* c, int, sqlite3_value** a) {
    if (EsCero(a[0], TipoNumerico(a[0]))) return DivisionPorCero(c);
    sqlite3_result_value(c, a[0]);
}

// tsql_divisor_real(x): the same, given as a real, so that a money or decimal operand holding a
// whole number divides with decimals as the server divides it.
void FnDivisorReal(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = TipoNumerico(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    if (EsCero(a[0], t)) return DivisionPorCero(c);
    sqlite3_result_double(c, sqlite3_value_double(a[0]));
}

// SQRT, LOG, LOG10, ASIN and ACOS as the server has them: outside their domain 3623, where
// SQLite's give NULL. LOG(x) is the natural logarithm; LOG(x, b) takes its base second.
void ErrorFlotante(sqlite3_context* c) { DaError(c, 3623, QStringLiteral("An invalid floating point operation occurred.")); }
void FnSqrt(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= 0)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::sqrt(x));
}
void FnLog(sqlite3_context* c, int n, sqlite3_value** a) {
    for (int k = 0; k < n; ++k)
        if (sqlite3_value_type(a[k]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    const double base = n == 2 ? sqlite3_value_double(a[1]) : 10.0;
    if (!(x > 0) || !(base > 0) || base == 1.0) return ErrorFlotante(c);
    sqlite3_result_double(c, n == 2 ? std::log(x) / std::log(base) : std::log(x));
}
void FnLog10(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x > 0)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::log10(x));
}
void FnAsin(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= -1 && x <= 1)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::asin(x));
}
void FnAcos(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(c);
    const double x = sqlite3_value_double(a[0]);
    if (!(x >= -1 && x <= 1)) return ErrorFlotante(c);
    sqlite3_result_double(c, std::acos(x));
}

// tsql_convert(type, value[, style[, source type]]): CONVERT and CAST as the server does them.
void FnConvert(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    const TipoConv tipo = ParseaTipo(Texto(a[0]));
    const int estilo = n >= 3 && sqlite3_value_type(a[2]) != SQLITE_NULL ? sqlite3_value_int(a[2]) : -1;
    const TipoConv origen = n >= 4 ? ParseaTipo(Texto(a[3])) : TipoConv();
    sqlite3_value* v = a[1];
    const int t = sqlite3_value_type(v);
    const QString& nom = tipo.nombre;
    if (EsTipoTexto(nom)) {
        // char and varchar hold at most 8000 characters, nchar and nvarchar 4000: a longer size is
        // no type (and a text padded to it would be as long).
        const int tope = nom.startsWith(u'n') ? 4000 : 8000;
        if (tipo.n > tope)
            return DaError(c, 131, QString("The size (%1) given to the type '%2' exceeds the maximum allowed for any data "
                                           "type (%3).").arg(tipo.n).arg(nom).arg(tope));
        QString s = ComoTexto(v, estilo < 0 ? 0 : estilo, origen);
        const int ancho = tipo.n < 0 ? 30 : tipo.n;
        if (ancho > 0 && s.size() > ancho) s.truncate(ancho);
        if (nom == "char" || nom == "nchar") s = s.leftJustified(ancho, ' ');
        return DaTexto(c, s);
    }
    if (nom == "int" || nom == "integer" || nom == "smallint" || nom == "bigint" || nom == "tinyint") {
        // Past the type's range the server's overflow errors, never a wider or wrapped value.
        const QString nombre = nom == "integer" ? QStringLiteral("int") : nom;
        const bool corto = nom == "smallint" || nom == "tinyint", largo = nom == "bigint";
        const int64_t minimo = nom == "tinyint" ? 0 : nom == "smallint" ? -32768 : largo ? INT64_MIN : INT32_MIN;
        const int64_t maximo = nom == "tinyint" ? 255 : nom == "smallint" ? 32767 : largo ? INT64_MAX : INT32_MAX;
        auto desborda = [&] {
            DaError(c, 8115, QString("Arithmetic overflow error converting expression to data type %1.").arg(nombre));
        };
        if (t == SQLITE_INTEGER) {
            const int64_t x = sqlite3_value_int64(v);
            if (x >= minimo && x <= maximo) return sqlite3_result_int64(c, x);
            if (corto) return DaError(c, 220, QString("Arithmetic overflow error for data type %1, value = %2.").arg(nombre).arg(x));
            return desborda();
        }
        if (t == SQLITE_FLOAT) {
            // money rounds to a whole number (half away from zero); decimal and float are cut.
            const bool redondea = origen.nombre == "money" || origen.nombre == "smallmoney";
            const double d = redondea ? std::round(sqlite3_value_double(v)) : std::trunc(sqlite3_value_double(v));
            // 2^63, the first whole double past bigint, is double(INT64_MAX) itself.
            const bool dentro = largo ? d >= -9223372036854775808.0 && d < 9223372036854775808.0
                                      : d >= double(minimo) && d <= double(maximo);
            if (!dentro) return desborda();
            return sqlite3_result_int64(c, int64_t(d));
        }
        bool ok = false;
        const QString s = Texto(v);
        const qlonglong x = s.trimmed().toLongLong(&ok);
        if (ok && x >= minimo && x <= maximo) return sqlite3_result_int64(c, x);
        static const QRegularExpression reEntero(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
        if (!reEntero.match(s).hasMatch())
            return DaError(c, 245, QString("Conversion failed when converting the varchar value '%1' to data type %2.")
                                       .arg(s, nombre));
        if (largo) return desborda();
        if (corto)
            return DaError(c, 244, QString("The conversion of the varchar value '%1' overflowed an %2 column. Use a larger "
                                           "integer column.").arg(s, nom == "smallint" ? "INT2" : "INT1"));
        return DaError(c, 248, QString("The conversion of the varchar value '%1' overflowed an int column.").arg(s));
    }
    if (nom == "decimal" || nom == "numeric" || nom == "money" || nom == "smallmoney" || nom == "float" ||
        nom == "real") {
        double d = 0;
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            d = sqlite3_value_double(v);
        } else {
            bool ok = false;
            d = Texto(v).trimmed().toDouble(&ok);
            if (!ok) return DaError(c, 8114, "Error converting data type varchar to numeric.");
        }
        int escala = -1;
        if (nom == "decimal" || nom == "numeric") escala = tipo.s < 0 ? 0 : tipo.s;
        if (nom == "money" || nom == "smallmoney") escala = 4;
        if (escala >= 0 && !EnRango(nom, tipo.n, escala, d))
            return DaError(c, 8115, QString("Arithmetic overflow error converting expression to data type %1.")
                                        .arg(nom == "decimal" ? QStringLiteral("numeric") : nom));
        if (escala >= 0) d = RedondeaDecimal(d, escala, false);
        return sqlite3_result_double(c, d);
    }
    if (EsTipoFecha(nom)) {
        if (t != SQLITE_TEXT) return DaError(c, 241, "Conversion failed when converting date and/or time from character string.");
        FechaTsql p;
        const int r = LeeFechaTsql(Texto(v), p, estilo == 101 || estilo == 1);
        if (r != 0) return DaError(c, r, MensajeFecha(r));
        return DaTexto(c, TextoFecha(p));
    }
    if (nom == "bit") {
        if (t == SQLITE_TEXT) {
            const QString s = Texto(v).trimmed();
            if (s.compare("true", Qt::CaseInsensitive) == 0) return sqlite3_result_int(c, 1);
            if (s.compare("false", Qt::CaseInsensitive) == 0) return sqlite3_result_int(c, 0);
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                return DaError(c, 245, QString("Conversion failed when converting the varchar value '%1' to data type bit.")
                                           .arg(Texto(v)));
            return sqlite3_result_int(c, d != 0.0 ? 1 : 0);
        }
        return sqlite3_result_int(c, sqlite3_value_double(v) != 0.0 ? 1 : 0);
    }
    sqlite3_result_value(c, v);
}

}  // namespace

int ComparaTsql(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return ComparaUtf8(reinterpret_cast<const unsigned char*>(x.constData()), int(x.size()),
                       reinterpret_cast<const unsigned char*>(y.constData()), int(y.size()));
}

bool LikeTsql(const QString& patron, const QString& valor, QChar escape) {
    return LikeSinBlancos(patron, valor, escape) == 1;
}

void RegistraFuncionesTsql(sqlite3* db) {
    sqlite3_create_collation(db, "TSQL_CI_AS", SQLITE_UTF8, nullptr, &Colacion);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F { const char* n; int args; FuncionSqlite f; int banderas; };
    static const F fs[] = {
        {"len", 1, FnLen, det}, {"datalength", 1, FnDatalength, det},
        {"replicate", 2, FnReplicate, det}, {"space", 1, FnSpace, det},
        {"printf", -1, FnPrintf, det},
        {"getdate", 0, FnGetdate, SQLITE_UTF8}, {"tsql_dateadd", 3, FnDateadd, det | SQLITE_INNOCUOUS},
        {"tsql_left", 2, FnLeft, det}, {"tsql_right", 2, FnRight, det}, {"substring", 3, FnSubstring, det},
        {"upper", 1, FnUpper, det}, {"lower", 1, FnLower, det},
        {"tsql_convert", 2, FnConvert, det}, {"tsql_convert", 3, FnConvert, det}, {"tsql_convert", 4, FnConvert, det},
        {"tsql_divisor", 1, FnDivisor, det | SQLITE_INNOCUOUS},
        {"tsql_divisor_real", 1, FnDivisorReal, det | SQLITE_INNOCUOUS},
        {"tsql_divide", 2, FnDivide, det | SQLITE_INNOCUOUS}, {"tsql_divide_real", 2, FnDivideReal, det | SQLITE_INNOCUOUS},
        {"tsql_resto", 2, FnResto, det | SQLITE_INNOCUOUS},
        {"tsql_round", 2, FnRound, det | SQLITE_INNOCUOUS}, {"tsql_round", 3, FnRound, det | SQLITE_INNOCUOUS},
        {"sqrt", 1, FnSqrt, det | SQLITE_INNOCUOUS}, {"log", 1, FnLog, det | SQLITE_INNOCUOUS},
        {"log", 2, FnLog, det | SQLITE_INNOCUOUS}, {"log10", 1, FnLog10, det | SQLITE_INNOCUOUS},
        {"asin", 1, FnAsin, det | SQLITE_INNOCUOUS}, {"acos", 1, FnAcos, det | SQLITE_INNOCUOUS},
        {"tsql_likedesde", 1, FnLikeDesde, det | SQLITE_INNOCUOUS}, {"tsql_likehasta", 1, FnLikeHasta, det | SQLITE_INNOCUOUS}, {"tsql_fecha", 1, FnFecha, det | SQLITE_INNOCUOUS}, {"tsql_esfecha", 1, FnEsFecha, det | SQLITE_INNOCUOUS},
    };
    for (const F& f : fs)
        sqlite3_create_function(db, f.n, f.args, f.banderas, const_cast<FuncionSqlite*>(&f.f), LlamaProtegida, nullptr, nullptr);
    // One per scale, so that SUM(DISTINCT x), which takes one argument only, has one too.
    for (intptr_t escala = 0; escala <= 18; ++escala) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "tsql_suma_%d", int(escala));
        sqlite3_create_function(db, nombre, 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(escala), nullptr, SumaPaso,
                                SumaFin);
        std::snprintf(nombre, sizeof nombre, "tsql_media_%d", int(escala));
        const intptr_t media = escala | std::max<intptr_t>(escala, 6) << 8;
        sqlite3_create_function(db, nombre, 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(media), nullptr, SumaPaso,
                                MediaFin);
    }
    sqlite3_create_function(db, "tsql_media_dinero", 1, det | SQLITE_INNOCUOUS, reinterpret_cast<void*>(4 | 4 << 8),
                            nullptr, SumaPaso, MediaFin);
    sqlite3_create_function_v2(db, "tsql_identidad", 3, SQLITE_UTF8, new UltimasIdentidades, FnIdentidad, nullptr, nullptr,
                               [](void* p) { delete static_cast<UltimasIdentidades*>(p); });
    CuentaDisparadores(db, nullptr);
    LimitaFunciones(db, nullptr);
}

void LimitaFunciones(sqlite3* db, const PlazoComando* plazo) {
    auto* datos = const_cast<PlazoComando*>(plazo);
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, det, datos, Protegida<FnLike>, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, det, datos, Protegida<FnLike>, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 2, det, datos, Protegida<FnCharindex>, nullptr, nullptr);
    sqlite3_create_function(db, "charindex", 3, det, datos, Protegida<FnCharindex>, nullptr, nullptr);
    sqlite3_create_function(db, "replace", 3, det | SQLITE_INNOCUOUS, datos, Protegida<FnReplace>, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_mas", 2, det | SQLITE_INNOCUOUS, datos, Protegida<FnMas>, nullptr, nullptr);
}

void CuentaDisparadores(sqlite3* db, int* cuenta) {
    // Not deterministic: SQLite must call it each time a trigger fires.
    sqlite3_create_function(db, "tsql_disparador", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, cuenta, Protegida<FnDisparador>,
                            nullptr, nullptr);
}

}  // namespace ado
