// Per-user synonyms: a user who is not an administrator reads some tables through "SS_" objects.
#include "data/Citado.h"
#include "data/DB_Dll.h"

#include "platform/Sistema.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Grupo {
    const char* tabla;
    const char* restringida;
    int exencion;  // 0 none, 1 depots list, 2 families list
};

// In the order they are processed; the last name is the database object's own spelling.
constexpr Grupo GRUPOS[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS", 0},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", 1},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", 0},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", 2},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", 0},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", 0},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", 0},
};

QStringList& Exentos(int lista) {
    static QStringList depositos, familias;
    return lista == 1 ? depositos : familias;
}

bool CaracterDeNombre(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Where the literal that opens at `i` (a quote) ends: after its closing quote, or at the end.
qsizetype FinDeLiteral(const QString& r, qsizetype i) { return FinDeCitado(r, i, u'\''); }

// Calls `fuera` for each stretch outside literals and `literal` for each literal, in order.
template <class Fuera, class Literal>
void PorTramos(const QString& r, Fuera fuera, Literal literal) {
    qsizetype i = 0;
    while (i < r.size()) {
        const qsizetype q = r.indexOf(u'\'', i);
        if (q < 0) {
            fuera(r.mid(i));
            return;
        }
        if (q > i) fuera(r.mid(i, q - i));
        const qsizetype fin = FinDeLiteral(r, q);
        literal(r.mid(q, fin - q));
        i = fin;
    }
}

const QString kAdmin = QStringLiteral("@Admin_");

}  // namespace

bool ContieneAscii(const QString& texto, QLatin1StringView palabra) {
    const qsizetype m = palabra.size();
    const qsizetype n = texto.size();
    if (m == 0) return true;
    if (m > n) return false;
    // Only these two non-ASCII characters fold onto an ASCII letter ("s" and "k").
    auto pliega = [](char16_t c) -> char16_t {
        if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        if (c == 0x017F) return u'S';
        if (c == 0x212A) return u'K';
        return 0xFFFF;
    };
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    const char* p = palabra.data();
    const char16_t primera = char16_t(uchar(p[0]));
    // A first cheap look: the character in either case (or any non-ASCII one when the word starts
    // with "S" or "K"); only then the whole word.
    const char16_t minuscula = char16_t(primera | 0x20);
    const bool especial = primera == u'S' || primera == u'K';
    auto palabraEn = [&](qsizetype i) {
        if (pliega(d[i]) != primera) return false;
        qsizetype k = 1;
        while (k < m && pliega(d[i + k]) == char16_t(uchar(p[k]))) ++k;
        return k == m;
    };
    const qsizetype fin = n - m;
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time: most blocks hold no candidate at all.
    const __m128i veinte = _mm_set1_epi16(0x20);
    const __m128i buscada = _mm_set1_epi16(short(minuscula));
    const __m128i noAscii = _mm_set1_epi16(short(0xff80));
    const __m128i cero = _mm_setzero_si128();
    for (; i + 8 <= fin + 1; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i candidatos = _mm_cmpeq_epi16(_mm_or_si128(v, veinte), buscada);
        if (especial)
            candidatos = _mm_or_si128(candidatos, _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(v, noAscii), cero),
                                                                   _mm_set1_epi16(-1)));
        unsigned mascara = unsigned(_mm_movemask_epi8(candidatos));
        while (mascara) {
            const int bit = __builtin_ctz(mascara);
            if (palabraEn(i + bit / 2)) return true;
            mascara &= ~(3u << bit);
        }
    }
#endif
    for (; i <= fin; ++i) {
        const char16_t c = d[i];
        if (char16_t(c | 0x20) != minuscula && !(especial && c >= 0x80)) continue;
        if (palabraEn(i)) return true;
    }
    return false;
}

QString TextoSinLiterales(const QString& sql) {
    QString r;
    r.reserve(sql.size());
    PorTramos(sql, [&](const QString& t) { r += t; }, [&](const QString&) { r += QStringLiteral("''"); });
    return r;
}

QString QuitarMarcaAdmin(const QString& sql) {
    if (!ContieneAscii(sql, QLatin1StringView("@ADMIN_"))) return sql;
    QString r;
    r.reserve(sql.size());
    PorTramos(sql, [&](QString t) { r += t.remove(kAdmin, Qt::CaseInsensitive); },
              [&](const QString& t) { r += t; });
    return r;
}

void RegistrarExencionesSinonimos(QStringList depositos, QStringList familias) {
    Exentos(1) = std::move(depositos);
    Exentos(2) = std::move(familias);
}

QString DB_Dll::SS_TSinonimos(const QString& sql) const {
    // What a user typed into a literal never decides a rewrite nor loses its text.
    const QString propio = TextoSinLiterales(sql);
    const auto& ctx = ContextoUsuario();
    const bool confidencialidad = ctx.Confidencialidad && ctx.Confidencialidad();
    if (gEsAdmin || (propio.contains(QStringLiteral("MV_ASIENTOS"), Qt::CaseInsensitive) && !confidencialidad))
        return QuitarMarcaAdmin(sql);
    const QString programa = Sistema::NombreEjecutable();
    // A statement marked "@Admin_" anywhere reads the real accounts table everywhere.
    const bool marcaAdmin = propio.contains(kAdmin, Qt::CaseInsensitive);
    auto activo = [&](const Grupo& g, size_t indice) {
        if (indice == 0 && marcaAdmin) return false;
        if (g.exencion != 0 && Exentos(g.exencion).contains(programa, Qt::CaseInsensitive)) return false;
        return true;
    };

    // Whole names only, outside string literals: "@Admin_X", "SS_X" or "X_USUARIOS" are other names.
    const QString& r = sql;
    QString salida;
    salida.reserve(r.size() + 16);
    const qsizetype n = r.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = r[i];
        if (c == u'\'') {
            const qsizetype fin = FinDeLiteral(r, i);
            salida += r.mid(i, fin - i);
            i = fin;
            continue;
        }
        if (!CaracterDeNombre(c)) {
            salida += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && CaracterDeNombre(r[j])) ++j;
        const QString nombre = r.mid(i, j - i);
        QString reemplazo = nombre;
        for (size_t g = 0; g < std::size(GRUPOS); ++g) {
            if (nombre.compare(QLatin1String(GRUPOS[g].tabla), Qt::CaseInsensitive) != 0) continue;
            // In a report selection formula ({T.campo}) only the accounts are read through their synonym.
            if (g != 0 && i > 0 && r[i - 1] == u'{') break;
            if (activo(GRUPOS[g], g)) reemplazo = QLatin1String(GRUPOS[g].restringida);
            break;
        }
        salida += reemplazo;
        i = j;
    }
    return QuitarMarcaAdmin(salida);
}
