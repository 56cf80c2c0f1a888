/*
 * Fixed-point money held as a 64-bit count of ten-thousandths, so 1.5 is stored as 15000. Reading
 * from a double or from text, multiplication and division all round half to even, through DivPar
 * or through the digits past the fourth decimal. Round and ToFixed round half away from zero
 * instead. ToString and ToFixed take the magnitude first, so the most negative value can still be
 * written.
 */
#include "platform/Currency.h"

#include <cmath>
#include <cstdlib>

namespace {
// Divides with half-to-even rounding of the quotient.
int64_t DivPar(__int128 num, __int128 den) {
    if (den == 0) return 0;
    // A positive divisor makes the quotient truncate toward zero. It then steps away from zero
    // when the remainder is past half, or exactly half with an odd quotient: 25000/10000 stays 2,
    // 35000/10000 becomes 4, and -25000/10000 stays -2.
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) { r = -r; }
    __int128 doble = r * 2;
    bool negativo = num < 0;
    if (doble > den || (doble == den && (q % 2 != 0))) q += negativo ? -1 : 1;
    return int64_t(q);
}
}  // namespace

Currency Currency::FromDouble(double d) {
    double escalado = d * Escala;
    // Past the range the nearest end: a cast of it would wrap the sign.
    if (std::isnan(escalado)) return Currency();
    if (escalado >= 9223372036854775807.0) return FromScaled(INT64_MAX);
    if (escalado <= -9223372036854775808.0) return FromScaled(INT64_MIN);
    double redondo = std::nearbyint(escalado);  // default mode: half to even
    // Values like 0.125 are not exact in binary: decide with the nearest decimal text.
    if (std::fabs(escalado - redondo) != 0.5 && std::fabs(std::fabs(escalado - std::trunc(escalado)) - 0.5) < 1e-7) {
        // A near-tie that is not exactly 0.5 is settled on the ten-decimal text. For example,
        // 0.00135 scaled may come out as 13.4999999, which nearbyint makes 13. Parse of
        // "0.0013500000" sees a tie instead and rounds the odd 13 to 14.
        auto p = Parse(QString::number(d, 'f', 10));
        if (p) return *p;
    }
    return FromScaled(int64_t(redondo));
}

std::optional<Currency> Currency::Parse(QStringView texto) {
    QStringView t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') { neg = t[0] == u'-'; ++i; }
    __int128 entero = 0;
    int digitos = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
        entero = entero * 10 + t[i].digitValue();
        if (entero > (__int128)922337203685477LL * 10) return std::nullopt;
    }
    __int128 frac = 0;
    int nfrac = 0;
    int extra = 0;  // digits past the fourth decimal, for rounding
    bool extraMitad = false, extraMas = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
            int dgt = t[i].digitValue();
            if (nfrac < 4) { frac = frac * 10 + dgt; ++nfrac; }
            else {
                // The fifth decimal decides below, tie or above half, and a later non-zero digit
                // turns a tie into above. So "1.23455" goes to the even 1.2346, while "1.23445"
                // stays 1.2344.
                if (extra == 0) { extraMitad = dgt == 5; extraMas = dgt > 5; }
                else if (dgt != 0 && extraMitad) { extraMitad = false; extraMas = true; }
                ++extra;
            }
        }
    }
    // Trailing characters fail, and so does a text with no digit at all, as in "." or "-"; "5."
    // and ".5" pass.
    if (i != t.size() || digitos == 0) return std::nullopt;
    while (nfrac < 4) { frac *= 10; ++nfrac; }
    __int128 v = entero * Escala + frac;
    if (extraMas || (extraMitad && (v % 2 != 0))) v += 1;
    if (v > (__int128)INT64_MAX) return std::nullopt;
    return FromScaled(neg ? -int64_t(v) : int64_t(v));
}

QString Currency::ToString() const {
    // Four decimals without trailing zeros, written from the end of a buffer.
    const bool neg = v_ < 0;
    // -(v+1)+1 takes the magnitude without overflowing on the most negative value. For -2500, two
    // decimals "25" remain after the zeros are stripped, giving "-0.25".
    const uint64_t a = neg ? uint64_t(-(v_ + 1)) + 1 : uint64_t(v_);
    uint64_t ent = a / Escala, fr = a % Escala;
    char16_t b[32];
    int n = 32;
    int decimales = 4;
    while (decimales > 0 && fr % 10 == 0) {
        fr /= 10;
        --decimales;
    }
    if (decimales > 0) {
        for (int i = 0; i < decimales; ++i, fr /= 10) b[--n] = char16_t(u'0' + fr % 10);
        b[--n] = u'.';
    }
    do {
        b[--n] = char16_t(u'0' + ent % 10);
        ent /= 10;
    } while (ent);
    if (neg) b[--n] = u'-';  // never "-0": a negative amount has a digit other than 0
    return QString(reinterpret_cast<const QChar*>(b + n), 32 - n);
}

QString Currency::ToFixed(int decimales) const {
    if (decimales < 0) decimales = 0;
    if (decimales > 4) decimales = 4;
    // Rounding first lets the sign test see the rounded value, so -0.004 with two decimals prints
    // "0.00". For 1.2345, the scaled value rounds to 12300, and the first two characters of "2300"
    // are kept.
    int64_t r = Round(decimales).v_;
    bool neg = r < 0;
    uint64_t a = neg ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    uint64_t ent = a / Escala, fr = a % Escala;
    QString s = QString::number(ent);
    if (decimales > 0) {
        QString f = QStringLiteral("%1").arg(fr, 4, 10, QChar(u'0')).left(decimales);
        s += u'.' + f;
    }
    if (neg && r != 0) s.prepend(u'-');
    return s;
}

int64_t Currency::RoundToInteger() const { return DivPar(v_, Escala); }

Currency Currency::Round(int decimales) const {
    if (decimales >= 4) return *this;
    if (decimales < 0) decimales = 0;
    // paso is 10^(4-decimales) in scaled units. The magnitude rounds up at half, so -1.5 rounded
    // to no decimals becomes -2.
    int64_t paso = 1;
    for (int i = decimales; i < 4; ++i) paso *= 10;
    // In 128 bits: the ends of the range would overflow. A result past them stays one step in.
    const __int128 a = v_ < 0 ? -(__int128)v_ : (__int128)v_;
    __int128 q = (a + paso / 2) / paso * paso;
    const __int128 tope = v_ < 0 ? -(__int128)INT64_MIN : (__int128)INT64_MAX;
    if (q > tope) q -= paso;
    return FromScaled(int64_t(v_ < 0 ? -q : q));
}

// The product of two four-decimal values has eight decimals; dividing by Escala brings it back to
// four.
Currency Currency::operator*(Currency o) const { return FromScaled(DivPar((__int128)v_ * o.v_, Escala)); }

Currency Currency::operator/(Currency o) const {
    if (o.v_ == 0) return Currency();
    // The dividend is scaled once more so the quotient keeps four decimals: 1 / 3 is 100000000 /
    // 30000, which rounds to 3333, i.e. 0.3333.
    return FromScaled(DivPar((__int128)v_ * Escala, o.v_));
}
