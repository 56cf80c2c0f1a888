// The collation TSQL_CI_AS: texts compared as the server compares them (case and accents folded,
// trailing blanks ignored).
#include "platform/ado/funciones/FuncionesInterno.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ado::fn {

namespace {

// Sort key of one character: case folded, its base letter first and the accent after it, so
// accented letters sort next to their base letter and ñ right after n.
uint32_t ClaveCalculada(char32_t c) {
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

// The keys of the first 64K characters, each worked out once (0: not yet; no such character's
// key is 0): a text of accented letters compares without working each key out again.
uint32_t Clave(char32_t c) {
    if (c < 0x80) return ClaveCalculada(c);
    if (c > 0xFFFF) return ClaveCalculada(c);
    static std::atomic<uint32_t> claves[0x10000];
    uint32_t k = claves[c].load(std::memory_order_relaxed);
    if (k == 0) {
        k = ClaveCalculada(c);
        claves[c].store(k, std::memory_order_relaxed);
    }
    return k;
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

// The first position where a and b differ or hold a byte past 7 bits (n at most): the texts'
// same characters up to there, found a word at a time.
int MismosAscii(const unsigned char* a, const unsigned char* b, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y || (x & 0x8080808080808080ULL) != 0) break;
    }
    while (k < n && a[k] == b[k] && a[k] < 0x80) ++k;
    return k;
}

int ComparaUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    na = Recorta(a, na);
    nb = Recorta(b, nb);
    // Texts that differ late (codes, long texts alike up to their end) are compared from there.
    int i = MismosAscii(a, b, std::min(na, nb)), j = i;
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

}  // namespace

int Colacion(void* datos, int na, const void* a, int nb, const void* b) noexcept {
    // A comparison reads the shorter text at most: that is its work against the command's end.
    if (const auto* plazo = static_cast<const PlazoComando*>(datos);
        plazo && Vigia{plazo}.vencido(long(std::min(na, nb)) + 1)) {
        // A comparison cannot fail: the statement is interrupted, and ends at SQLite's next check.
        // Until then a caller's statement is answered without comparing (a sort of long texts,
        // which SQLite never checks inside, ends at once), and the engine answers it with the
        // time-out and undoes what it wrote. The engine's own statements compare on.
        sqlite3_interrupt(plazo->db);
        if (plazo->cortable) {
            plazo->sinComparar = true;
            return 0;
        }
    }
    try {
        return ComparaUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
    } catch (...) {
        // No memory for a character's key: the bytes decide (a comparison cannot fail).
        const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    }
}

}  // namespace ado::fn

namespace ado {

using namespace fn;

int ComparaTsql(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return ComparaUtf8(reinterpret_cast<const unsigned char*>(x.constData()), int(x.size()),
                       reinterpret_cast<const unsigned char*>(y.constData()), int(y.size()));
}

}  // namespace ado
