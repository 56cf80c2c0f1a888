#include "platform/Decimal.h"

#include <limits>

namespace {
using Entero = Decimal::Entero;

Entero Potencia10(int n) {
    Entero p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

QString Digitos(Entero v) {
    if (v == 0) return QStringLiteral("0");
    QString s;
    while (v != 0) {
        s.prepend(QChar(u'0' + char16_t(v % 10)));
        v /= 10;
    }
    return s;
}

// `v` divided by 10^n, the quotient rounded half to even.
Entero DividirPar(Entero v, int n) {
    Entero d = Potencia10(n);
    Entero q = v / d, r = v % d;
    // With n = 1, 125 gives 12 (a tie kept even) and 135 gives 14.
    if (r * 2 > d || (r * 2 == d && (q & 1) != 0)) ++q;
    return q;
}

// Decimal digits (no leading zeros) kept with half-to-even rounding: the first `quedan` of
// `digitos` form the integer; the rest decide the rounding.
Entero Redondear(const QString& digitos, qsizetype quedan) {
    Entero v = 0;
    for (qsizetype i = 0; i < quedan; ++i) v = v * 10 + Entero(digitos[i].unicode() - u'0');
    // A negative count returns 0, and a count reaching the end returns the digits unrounded. For
    // "12350" keeping 3 digits, 123 is followed by a bare 5, so the odd 123 becomes 124.
    if (quedan < 0 || quedan >= digitos.size()) return v;
    const int primero = digitos[quedan].unicode() - u'0';
    bool resto = false;
    for (qsizetype i = quedan + 1; i < digitos.size() && !resto; ++i) resto = digitos[i] != u'0';
    if (primero > 5 || (primero == 5 && (resto || (v & 1) != 0))) ++v;
    return v;
}
}  // namespace

Decimal::Decimal(int64_t entero) {
    negativo_ = entero < 0;
    // -(entero+1)+1 takes the magnitude without overflowing on the most negative int64.
    m_ = negativo_ ? Entero(-(entero + 1)) + 1 : Entero(entero);
}

std::optional<Decimal> Decimal::Desde(Entero mantisa, int escala, bool negativo) {
    if (mantisa > MantisaMaxima || escala < 0 || escala > EscalaMaxima) return std::nullopt;
    Decimal d;
    d.m_ = mantisa;
    d.escala_ = uint8_t(escala);
    d.negativo_ = negativo && mantisa != 0;
    return d;
}

std::optional<Decimal> Decimal::Parse(QStringView texto, Fallo* fallo) {
    auto falla = [&](Fallo f) -> std::optional<Decimal> {
        if (fallo) *fallo = f;
        return std::nullopt;
    };
    // Cleared first so a caller can read success from it too; the pointer may be null.
    if (fallo) *fallo = Fallo::Ninguno;
    const QStringView t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negativo = t[i++] == u'-';
    // Significant digits without leading zeros, and the power of ten they are multiplied by.
    QString digitos;
    int64_t exponente = 0;
    bool hayDigitos = false;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        hayDigitos = true;
        // Leading zeros are left out of digitos, but each fraction digit still lowers exponente.
        // So "0.050" gives digits "50" and exponent -3, i.e. 50 × 10^-3.
        if (!digitos.isEmpty() || t[i] != u'0') digitos += t[i];
    }
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            hayDigitos = true;
            if (!digitos.isEmpty() || t[i] != u'0') digitos += t[i];
            --exponente;
        }
    }
    if (!hayDigitos) return falla(Fallo::NoEsNumero);
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegativo = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) expNegativo = t[i++] == u'-';
        bool hayExp = false;
        int64_t e = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            hayExp = true;
            if (e < 1000000) e = e * 10 + (t[i].unicode() - u'0');  // beyond any useful size
        }
        if (!hayExp) return falla(Fallo::NoEsNumero);
        exponente += expNegativo ? -e : e;
    }
    if (i != t.size()) return falla(Fallo::NoEsNumero);

    // Only zeros were read: the result is an unsigned zero that keeps the given number of
    // decimals, clamped to the allowed scale.
    if (digitos.isEmpty()) {
        Decimal cero;
        cero.escala_ = uint8_t(std::clamp<int64_t>(-exponente, 0, EscalaMaxima));
        return cero;
    }
    const int64_t largo = digitos.size();
    // At least 10^29, beyond the largest decimal (about 7.9 * 10^28).
    if (largo + exponente > 29) return falla(Fallo::Desborde);
    if (exponente >= 0) {
        Entero v = Redondear(digitos, largo) * Potencia10(int(exponente));
        if (v > MantisaMaxima) return falla(Fallo::Desborde);
        return Desde(v, 0, negativo);
    }
    // Keep as many decimals as the scale and the 96 bits allow, rounding the digits dropped.
    int64_t escala = std::min<int64_t>(-exponente, EscalaMaxima);
    for (;; --escala) {
        // quedan counts the digits left after dropping those below 10^-escala. Each pass lowers
        // the scale by one and drops one more digit, until at most 29 digits remain and the
        // mantissa fits MantisaMaxima. "1.5" ends at once as 15 at scale 1.
        const int64_t quedan = largo - (-exponente - escala);
        Entero v = quedan < 0 ? 0 : Redondear(digitos, qsizetype(quedan));
        if (quedan <= 29 && v <= MantisaMaxima) return Desde(v, int(escala), negativo);
        if (escala == 0) return falla(Fallo::Desborde);
    }
}

QString Decimal::ToString() const { return ToString(u'.'); }

QString Decimal::ToString(QChar decimal) const {
    QString s = Digitos(m_);
    if (escala_ > 0) {
        // Zeros are padded in front so that a digit precedes the point: mantissa 5 at scale 3
        // becomes "0005", then "0.005".
        if (s.size() <= escala_) s = QString(escala_ - s.size() + 1, u'0') + s;
        s.insert(s.size() - escala_, decimal);
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(decimal)) s.chop(1);
    }
    if (negativo_ && s != QLatin1String("0")) s.prepend(u'-');
    return s;
}

double Decimal::ToDouble() const { return ToString().toDouble(); }

std::optional<Currency> Decimal::ToCurrency() const {
    // Scales to four decimals: fewer are padded by multiplying, and more are divided off half to
    // even. So 1.23456 (123456 at scale 5) gives 12346, i.e. 1.2346.
    Entero v = escala_ <= 4 ? m_ * Potencia10(4 - escala_) : DividirPar(m_, escala_ - 4);
    if (v > Entero(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return Currency::FromScaled(negativo_ ? -int64_t(v) : int64_t(v));
}

std::optional<int64_t> Decimal::ToInt64() const {
    Entero v = DividirPar(m_, escala_);
    // A negative value may reach one past INT64_MAX, the magnitude of the most negative int64.
    if (negativo_ ? v > Entero(std::numeric_limits<int64_t>::max()) + 1
                  : v > Entero(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return negativo_ ? int64_t(-v) : int64_t(v);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.negativo_ = !negativo_ && m_ != 0;
    return d;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
    if (negativo_ != o.negativo_) return negativo_ ? std::strong_ordering::less : std::strong_ordering::greater;
    // Same sign: compare the magnitudes, integer parts first, then the decimals brought to 28
    // places (the product would not fit in 128 bits the other way).
    const Entero d1 = Potencia10(escala_), d2 = Potencia10(o.escala_);
    // Example: 1.5 (15 at scale 1) against 1.25 (125 at scale 2) ties on the integer parts, 1 and
    // 1. The fractions then compare as 5 × 10^(EscalaMaxima-1) against 25 × 10^(EscalaMaxima-2),
    // and the first is larger.
    std::strong_ordering magnitud = m_ / d1 <=> o.m_ / d2;
    if (magnitud == 0)
        magnitud = (m_ % d1) * Potencia10(EscalaMaxima - escala_) <=> (o.m_ % d2) * Potencia10(EscalaMaxima - o.escala_);
    // For two negatives the larger magnitude is the smaller value, so the ordering is reversed.
    if (negativo_) return 0 <=> magnitud;
    return magnitud;
}
