/*
 * Reproduces the platform's conversion rules for numbers, dates and text on Variant values. Val
 * and ValMoneda read a leading number and ignore what follows. LeerNumero reads a whole text in
 * the regional notation and feeds IsNumeric, the C* casts and Format; the date readers feed
 * IsDate, CDate and Format. A number travels as a double plus an exact Currency when one fits, and
 * Format builds its output from exact decimal digits. Failures are thrown as ErrVb, which carries
 * the platform's error number and its Spanish message.
 */
#include "platform/Conversiones.h"

#include "platform/Regional.h"
#include "platform/Reloj.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

// Keeps the number and the message beside the std::runtime_error text, so a caller can catch it as
// a standard exception and still read the platform's number.
ErrVb::ErrVb(long numero, const QString& descripcion)
    : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion) {}
ErrVb ErrVb::Desbordamiento() { return ErrVb(6, QStringLiteral("Desbordamiento")); }
ErrVb ErrVb::TiposNoCoinciden() { return ErrVb(13, QStringLiteral("No coinciden los tipos")); }
ErrVb ErrVb::UsoDeNull() { return ErrVb(94, QStringLiteral("Uso no válido de Null")); }

namespace Conv {

namespace {

bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Reads "&H..." or "&O..." at the start of t (t without blanks); returns the value and the
// characters used, or nullopt.
std::optional<std::pair<int64_t, qsizetype>> LeerBase(QStringView t) {
    // The marker and at least one digit are needed: "&H" alone and "&X1" are not based numbers.
    if (t.size() < 3 || t[0] != u'&') return std::nullopt;
    int base = 0;
    QChar b = t[1].toUpper();
    if (b == u'H') base = 16;
    else if (b == u'O') base = 8;
    else return std::nullopt;
    int64_t v = 0;
    qsizetype i = 2;
    for (; i < t.size(); ++i) {
        int d = -1;
        QChar c = t[i].toUpper();
        if (EsDigito(c)) d = c.unicode() - '0';
        else if (base == 16 && c >= u'A' && c <= u'F') d = c.unicode() - 'A' + 10;
        // Reading stops at the first character that is not a digit of the base, so "&H1G" reads 1
        // and reports 3 characters used; in octal an 8 or 9 stops it too.
        if (d < 0 || d >= base) break;
        v = v * base + d;
        // More than 32 bits of magnitude gives no value at all rather than a wrapped one.
        if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (i == 2) return std::nullopt;
    // Up to 4 hex digits are a 16-bit value and up to 8 a 32-bit value, with their sign.
    qsizetype digitos = i - 2;
    // "&HFFFF" (4 digits) is -1 while "&H0FFFF" (5 digits) is 65535, and "&HFFFFFFFF" is -1 as a
    // 32-bit value. Octal gets only the 32-bit rule, so "&O177777" stays 65535.
    if (base == 16 && digitos <= 4 && v > 0x7FFF) v -= 0x10000;
    else if (v > 0x7FFFFFFFLL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;
    return std::make_pair(v, i);
}

// The double of an invariant decimal text. An ASCII one that reads whole and gives no zero
// is read by the standard library (the same correctly rounded value, at a fraction of the cost:
// the amounts of every grid line pass here); anything else by Qt, as it always was.
double DobleInvariante(const QString& s) {
    char b[64];
    // Texts of 64 characters or more skip the fast path and go straight to Qt.
    if (s.size() < qsizetype(sizeof b)) {
        char16_t fuera = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // fuera collects every code unit's bits, so any bit above 0x7F marks a non-ASCII text;
            // the truncated chars copied for it are then never used.
            fuera |= s[i].unicode();
            b[i] = char(s[i].unicode());
        }
        double d = 0;
        if ((fuera & 0xff80) == 0) {
            const auto r = std::from_chars(b, b + s.size(), d);
            if (r.ec == std::errc() && r.ptr == b + s.size() && d != 0) return d;
        }
    }
    return s.toDouble();
}

// Invariant decimal text (sign, digits, ".", digits, exponent) to the two forms.
NumeroTexto DesdeInvariante(const QString& s, bool conExponente) {
    NumeroTexto n;
    n.valor = DobleInvariante(s);
    // Without an exponent the exact form is parsed from the digits themselves. With an exponent it
    // comes from the double, and only below 9.2e14 in magnitude; otherwise exacto stays empty.
    if (!conExponente) n.exacto = Currency::Parse(s);
    else if (std::fabs(n.valor) < 9.2e14) n.exacto = Currency::FromDouble(n.valor);
    return n;
}

}  // namespace

// Every blank, tab and line break anywhere in the text is dropped first, so "1 2 3abc" reads 123.
// A text with no leading digit gives 0 rather than an error.
double Val(const QString& texto) {
    QString t;
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t += c;
    if (auto b = LeerBase(t)) return double(b->first);
    qsizetype i = 0;
    QString num;
    // Only one sign is read: "+-5" has no digits after it and gives 0.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) num += t[i++];
    bool digitos = false, punto = false;
    for (; i < t.size(); ++i) {
        // A second "." ends the number: "1.2.3" reads 1.2.
        if (EsDigito(t[i])) { num += t[i]; digitos = true; }
        else if (t[i] == u'.' && !punto) { num += u'.'; punto = true; }
        else break;
    }
    if (!digitos) return 0;
    // E or D counts only when something follows it, and the exponent is added only when digits
    // follow. So "12e" and "12ex" read 12, and "1D3" reads 1000.
    if (i + 1 < t.size() && (t[i].toUpper() == u'E' || t[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString ex = QStringLiteral("e");
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+')) ex += t[j++];
        qsizetype k = j;
        while (k < t.size() && EsDigito(t[k])) ex += t[k++];
        if (k > j) num += ex;
    }
    bool ok = false;
    double d = num.toDouble(&ok);
    // An overflowing exponent such as "1e999" does not give infinity; it gives 0.
    return ok && std::isfinite(d) ? d : 0;
}

// Runs the same scan as Val, but a plain decimal goes to Currency::Parse, which keeps the exact
// digits instead of passing through a double.
Currency ValMoneda(const QString& texto) {
    QString t;
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t += c;
    // A based value is whole units, scaled by Currency::Escala.
    if (auto b = LeerBase(t)) return Currency::FromScaled(b->first * Currency::Escala);
    qsizetype i = 0;
    QString num;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) num += t[i++];
    bool digitos = false, punto = false;
    for (; i < t.size(); ++i) {
        if (EsDigito(t[i])) { num += t[i]; digitos = true; }
        else if (t[i] == u'.' && !punto) { num += u'.'; punto = true; }
        else break;
    }
    if (!digitos) return Currency();
    // Only a real exponent (a digit, or a sign and a digit, after E or D) goes through Val and a
    // double. "12E" and "12E-" stay on the exact path and read 12.
    if (i + 1 < t.size() && (t[i].toUpper() == u'E' || t[i].toUpper() == u'D') &&
        (EsDigito(t[i + 1]) || (i + 2 < t.size() && (t[i + 1] == u'-' || t[i + 1] == u'+') && EsDigito(t[i + 2]))))
        return Currency::FromDouble(Val(texto));
    // When Parse gives no value the result is zero, not an error.
    return Currency::Parse(num).value_or(Currency());
}

// The whole text must be a number. After trimming, parentheses, one sign before or after and a "$"
// may wrap digits in the regional notation; any leftover character gives nullopt.
std::optional<NumeroTexto> LeerNumero(const QString& texto) {
    const Regional& r = Regional::Actual();
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A based number counts only when it spans the whole text: "&HFF" is 255, but "&HFFx" is no
    // number.
    if (auto b = LeerBase(t); b && b->second == t.size()) {
        NumeroTexto n;
        n.valor = double(b->first);
        n.exacto = Currency::FromScaled(b->first * Currency::Escala);
        return n;
    }
    bool negativo = false;
    // Parentheses mean negative: "(5)" is -5.
    if (t.startsWith(u'(') && t.endsWith(u')')) { negativo = true; t = t.mid(1, t.size() - 2).trimmed(); }
    // Takes one sign from the front or the back, and each "-" flips negativo, so "(-5)" reads 5.
    auto signo = [&](bool delante) {
        if (t.isEmpty()) return false;
        QChar c = delante ? t.front() : t.back();
        if (c != u'-' && c != u'+') return false;
        if (c == u'-') negativo = !negativo;
        t = delante ? t.mid(1).trimmed() : t.chopped(1).trimmed();
        return true;
    };
    // The sign may come before or after the "$": "-$5" and "$-5" both read -5. A trailing sign is
    // looked for only when none led, so "5-" is -5 but "-5-" fails on the leftover "-".
    bool conSigno = signo(true);
    if (t.startsWith(u'$')) { t = t.mid(1).trimmed(); if (!conSigno) conSigno = signo(true); }
    if (!conSigno) signo(false);
    if (t.isEmpty()) return std::nullopt;

    QString inv = negativo ? QStringLiteral("-") : QString();
    qsizetype i = 0;
    bool digitos = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (EsDigito(c)) { inv += c; digitos = true; }
        else if (c == r.miles && r.miles != r.decimal && digitos) continue;  // grouping is not checked, as the platform
        else break;
    }
    // The decimal mark may come without integer digits: ".5" reads 0.5.
    if (i < t.size() && t[i] == r.decimal) {
        inv += u'.';
        for (++i; i < t.size() && EsDigito(t[i]); ++i) { inv += t[i]; digitos = true; }
    }
    if (!digitos) return std::nullopt;
    bool exponente = false;
    if (i < t.size() && (t[i].toUpper() == u'E' || t[i].toUpper() == u'D')) {
        QString ex = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == u'-' || t[j] == u'+')) ex += t[j++];
        qsizetype k = j;
        while (k < t.size() && EsDigito(t[k])) ex += t[k++];
        // An E or D with no exponent digits fails the whole text, unlike in Val.
        if (k == j) return std::nullopt;
        inv += ex;
        i = k;
        exponente = true;
    }
    if (i != t.size()) return std::nullopt;
    NumeroTexto n = DesdeInvariante(inv, exponente);
    // A result that is not finite counts as no number.
    if (!std::isfinite(n.valor)) return std::nullopt;
    return n;
}

bool IsNumeric(const QString& texto) { return LeerNumero(texto).has_value(); }

// Empty and Boolean count as numeric, texts by LeerNumero; Null, dates and binary values do not.
bool IsNumeric(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Empty: case Variant::Tipo::Entero: case Variant::Tipo::Moneda:
    case Variant::Tipo::Doble: case Variant::Tipo::Booleano:
        return true;
    case Variant::Tipo::Texto:
        return IsNumeric(*v.texto());
    default:
        return false;
    }
}

namespace {
// A value as a double for the whole-number conversions; raises 13 or 94.
double ComoDoble(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Empty: return 0;
    case Variant::Tipo::Null: throw ErrVb::UsoDeNull();
    case Variant::Tipo::Entero: return double(v.toInt64());
    case Variant::Tipo::Moneda: return v.toCurrency().ToDouble();
    case Variant::Tipo::Doble: return v.toDouble();
    // True is -1, as the platform's Boolean.
    case Variant::Tipo::Booleano: return v.toBool() ? -1 : 0;
    // A date counts as its serial number: whole days from day zero plus the time fraction.
    case Variant::Tipo::Fecha: return FechaASerie(v.toDateTime());
    case Variant::Tipo::Texto: {
        const QString t = v.texto()->trimmed();
        // The words True and False are accepted in any case before the numeric reading.
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return -1;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return 0;
        auto n = LeerNumero(t);
        if (!n) throw ErrVb::TiposNoCoinciden();
        return n->valor;
    }
    case Variant::Tipo::Binario: throw ErrVb::TiposNoCoinciden();
    }
    throw ErrVb::TiposNoCoinciden();
}

// Integers and Currency are range-checked exactly. Any other value goes through a double rounded
// half to even before the check, so a Double 2.5 gives 2 and 32767.5 overflows CInt.
int64_t Entero(const Variant& v, int64_t minimo, int64_t maximo) {
    if (v.tipo() == Variant::Tipo::Entero) {
        int64_t n = v.toInt64();
        if (n < minimo || n > maximo) throw ErrVb::Desbordamiento();
        return n;
    }
    if (v.tipo() == Variant::Tipo::Moneda) {
        int64_t n = v.toCurrency().RoundToInteger();
        if (n < minimo || n > maximo) throw ErrVb::Desbordamiento();
        return n;
    }
    double d = std::nearbyint(ComoDoble(v));  // the default rounding mode: half to even
    // The negated range test also catches NaN as an overflow.
    if (!(d >= double(minimo) && d <= double(maximo))) throw ErrVb::Desbordamiento();
    return int64_t(d);
}
}  // namespace

int16_t CInt(const Variant& v) { return int16_t(Entero(v, -32768, 32767)); }
int32_t CLng(const Variant& v) { return int32_t(Entero(v, INT32_MIN, INT32_MAX)); }

// Integers beyond ±922337203685477 overflow before they are scaled. A text converts from its exact
// form, and Null raises 94 through ComoDoble.
Currency CCur(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Moneda: return v.toCurrency();
    case Variant::Tipo::Entero: {
        int64_t n = v.toInt64();
        if (n > 922337203685477LL || n < -922337203685477LL) throw ErrVb::Desbordamiento();
        return Currency::FromScaled(n * Currency::Escala);
    }
    case Variant::Tipo::Texto: {
        const QString t = v.texto()->trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return Currency(-1);
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return Currency(0);
        auto n = LeerNumero(t);
        if (!n) throw ErrVb::TiposNoCoinciden();
        // A text with an exponent whose double is 9.2e14 or more has no exact form, so it
        // overflows here.
        if (!n->exacto) throw ErrVb::Desbordamiento();
        return *n->exacto;
    }
    default: {
        double d = ComoDoble(v);
        // Doubles at or beyond ±922337203685477.5 overflow; dates convert by their serial number.
        if (std::fabs(d) >= 922337203685477.5) throw ErrVb::Desbordamiento();
        return Currency::FromDouble(d);
    }
    }
}

double CDbl(const Variant& v) { return ComoDoble(v); }

// Any non-zero value is True, 0.5 included; the text "True" reads -1, so it is True too.
bool CBool(const Variant& v) { return ComoDoble(v) != 0; }

// Rounds half to even on the scaled integer. For 2.345 to 2 decimals, paso is 100, the scaled
// value 23450, q 234 and r 50. doble equals paso and q is even, giving 2.34, while 2.355 has q
// 235, odd, giving 2.36.
Currency Round(Currency valor, int decimales) {
    // Four or more decimals leave the value unchanged.
    if (decimales >= 4) return valor;
    if (decimales < 0) throw ErrVb(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    int64_t paso = 1;
    for (int i = decimales; i < 4; ++i) paso *= 10;
    int64_t q = valor.Scaled() / paso, r = valor.Scaled() % paso;
    int64_t doble = (r < 0 ? -r : r) * 2;
    // Above half a step moves away from zero; exactly half moves only when q is odd.
    if (doble > paso || (doble == paso && (q % 2 != 0))) q += valor.Scaled() < 0 ? -1 : 1;
    return Currency::FromScaled(q * paso);
}

double Round(double valor, int decimales) {
    if (decimales < 0) throw ErrVb(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    if (decimales == 0) return std::nearbyint(valor);
    // Decide on the shortest decimal text of the double, so that 0.125 is a true half.
    QString s = QString::number(valor, 'g', 15);
    auto c = Currency::Parse(s);
    // Takes the exact Currency rounding when the 15-digit text parses, at most 4 decimals are
    // asked and the value fits. Otherwise it scales by a power of ten, where the binary value
    // decides halves.
    if (c && decimales <= 4 && std::fabs(valor) < 9e14) return Round(*c, decimales).ToDouble();
    double f = std::pow(10.0, decimales);
    return std::nearbyint(valor * f) / f;
}

// A non-negative number gets a blank where the sign would be: Str(5) is " 5", Str(-5) is "-5".
QString Str(int64_t n) { return n < 0 ? QString::number(n) : u' ' + QString::number(n); }
QString Str(Currency c) {
    QString s = c.ToString();
    // Drops the zero before the point: 0.5 gives " .5" and -0.5 gives "-.5".
    if (s.startsWith(QLatin1String("0."))) s = s.mid(1);
    else if (s.startsWith(QLatin1String("-0."))) s = u'-' + s.mid(2);
    return c < Currency() ? s : u' ' + s;
}

// ---------------------------------------------------------------- dates

namespace {
// Day zero of the serial dates; serial 1 is 31/12/1899.
const QDate kDiaCero(1899, 12, 30);

// A year of one or two digits below 30 becomes 20xx and the others 19xx: 29 is 2029, 30 is 1930.
int AnioCompleto(int anio, int digitos) {
    if (digitos > 2) return anio;
    return anio < 30 ? 2000 + anio : 1900 + anio;
}

std::optional<QTime> LeerHora(QString t) {
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?\\s*([AaPp][Mm]?)?$"));
    auto m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    if (m.captured(2).isEmpty() && m.captured(5).isEmpty()) return std::nullopt;  // "14" alone is no time
    int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
    // A fraction of seconds is padded on the right to milliseconds: ".5" is 500.
    int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, u'0').toInt();
    if (!m.captured(5).isEmpty()) {
        // With AM or PM, "A" or "P" alone included, the hour must be 1 to 12. 12 AM becomes 0 and
        // 12 PM stays 12, and "3 PM" is 15:00.
        if (h < 1 || h > 12) return std::nullopt;
        bool pm = m.captured(5).front().toUpper() == u'P';
        h = h % 12 + (pm ? 12 : 0);
    }
    QTime r(h, mi, s, ms);
    if (!r.isValid()) return std::nullopt;
    return r;
}

std::optional<QDate> LeerSoloFecha(const QString& t) {
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The day comes first, and the back-reference requires the same separator twice, so "1/2-2020"
    // is refused.
    static const QRegularExpression dia(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d{1,4}))?$"));
    if (auto m = iso.match(t); m.hasMatch()) {
        QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d;
        return std::nullopt;
    }
    if (auto m = dia.match(t); m.hasMatch()) {
        // A date without a year takes the current year from Reloj.
        int anio = Reloj::Ahora().date().year();
        if (!m.captured(4).isEmpty()) {
            // A three-digit year is refused; four digits are taken as written.
            if (m.captured(4).size() == 3) return std::nullopt;
            anio = AnioCompleto(m.captured(4).toInt(), int(m.captured(4).size()));
        }
        // The captures are day, month and year: "5/3/24" is 5 March 2024.
        QDate d(anio, m.captured(3).toInt(), m.captured(1).toInt());
        // The anio >= 100 test refuses four-digit years below 100, such as "0099".
        if (d.isValid() && anio >= 100) return d;
    }
    return std::nullopt;
}
}  // namespace

// A date alone gives midnight, and a time alone gives day zero. A date followed by text that is
// not a time gives nothing.
std::optional<FechaHora> LeerFechaHora(const QString& texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // An ISO "T" between date and time counts as a blank.
    const auto digitos = [&t](std::initializer_list<int> en) {
        for (int i : en)
            if (!t[i].isDigit()) return false;
        return true;
    };
    // The fast path checks the fixed positions of "yyyy-mm-dd" and replaces the T in place. Any
    // other text with a T goes through the regex, which replaces only a T right after a leading
    // ISO date.
    if (t.size() > 10 && t[10] == u'T' && t[4] == u'-' && t[7] == u'-' && digitos({0, 1, 2, 3, 5, 6, 8, 9}))
        t[10] = u' ';
    else if (t.contains(u'T')) {
        static const QRegularExpression isoT(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T"));
        t.replace(isoT, QStringLiteral("\\1 "));
    }
    // Only the first blank splits the date from the time.
    qsizetype blanco = t.indexOf(u' ');
    QString parteFecha = blanco < 0 ? t : t.left(blanco);
    QString parteHora = blanco < 0 ? QString() : t.mid(blanco + 1).trimmed();
    if (auto d = LeerSoloFecha(parteFecha)) {
        if (parteHora.isEmpty()) return FechaHora{*d, QTime(0, 0)};
        if (auto h = LeerHora(parteHora)) return FechaHora{*d, *h};
        return std::nullopt;
    }
    if (auto h = LeerHora(t)) return FechaHora{kDiaCero, *h};
    return std::nullopt;
}

std::optional<QDateTime> LeerFecha(const QString& texto) {
    const std::optional<FechaHora> f = LeerFechaHora(texto);
    if (!f) return std::nullopt;
    return QDateTime(f->dia, f->hora);
}

bool IsDate(const QString& texto) { return LeerFecha(texto).has_value(); }

bool IsDate(const Variant& v) {
    if (v.tipo() == Variant::Tipo::Fecha) return v.toDateTime().isValid();
    if (v.tipo() == Variant::Tipo::Texto) return IsDate(*v.texto());
    return false;
}

// Numbers are read as serial dates; Empty, Boolean and binary values raise a type mismatch.
QDateTime CDate(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Fecha: return v.toDateTime();
    case Variant::Tipo::Null: throw ErrVb::UsoDeNull();
    case Variant::Tipo::Texto: {
        if (auto f = LeerFecha(*v.texto())) return *f;
        throw ErrVb::TiposNoCoinciden();
    }
    case Variant::Tipo::Entero: case Variant::Tipo::Moneda: case Variant::Tipo::Doble:
        return SerieAFecha(v.toDouble());
    default: throw ErrVb::TiposNoCoinciden();
    }
}

double FechaASerie(const QDateTime& f) {
    // Example: 30/12/1899 12:00 gives 0 days plus 0.5, so 0.5.
    double dias = double(kDiaCero.daysTo(f.date()));
    double fraccion = f.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the platform keeps the time fraction positive: -1.25 is 29/12/1899 06:00.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}

// Example: -1.25 gives whole part -1 and fraction 0.25, so 29/12/1899 06:00.
QDateTime SerieAFecha(double serie) {
    double entero = std::trunc(serie);
    double fraccion = std::fabs(serie - entero);
    qint64 ms = qint64(std::llround(fraccion * 86400000.0));
    // A fraction that rounds to a full day becomes midnight of the next day away from zero:
    // 0.9999999999 gives 31/12/1899 00:00.
    if (ms >= 86400000) { ms = 0; entero += serie < 0 ? -1 : 1; }
    return QDateTime(kDiaCero.addDays(qint64(entero)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---------------------------------------------------------------- format

namespace {

// A number as sign and exact decimal digits.
struct Decimal {
    bool negativo = false;
    QString entero;    // no leading zeros ("" for zero)
    QString fraccion;  // all known decimals
};

// Takes the four fixed decimals and keeps their trailing zeros: 1.5 gives entero "1" and fraccion
// "5000", and zero gives an empty entero.
Decimal DeCurrency(Currency c) {
    Decimal d;
    QString s = c.ToFixed(4);
    if (s.startsWith(u'-')) { d.negativo = true; s = s.mid(1); }
    qsizetype p = s.indexOf(u'.');
    d.entero = s.left(p);
    d.fraccion = s.mid(p + 1);
    while (d.entero.startsWith(u'0')) d.entero.remove(0, 1);
    return d;
}

Decimal DeDoble(double v) {
    Decimal d;
    if (v < 0) { d.negativo = true; v = -v; }
    // Fifteen significant digits, as the platform shows a double.
    QString s = QString::number(v, 'e', 14);  // d.dddddddddddddde±x
    qsizetype e = s.indexOf(u'e');
    // Example: 0.00123 prints as "1.23000000000000e-03". exp is -3 and puntoEn -2, so fraccion
    // becomes "00" plus the digits, then "00123" once the trailing zeros go; 0.1 + 0.2 comes out
    // as 0.3.
    int exp = s.mid(e + 1).toInt();
    QString digitos = s.left(e).remove(u'.');
    int puntoEn = 1 + exp;  // digits before the decimal point
    if (puntoEn <= 0) {
        d.fraccion = QString(-puntoEn, u'0') + digitos;
    } else if (puntoEn >= digitos.size()) {
        d.entero = digitos + QString(puntoEn - digitos.size(), u'0');
    } else {
        d.entero = digitos.left(puntoEn);
        d.fraccion = digitos.mid(puntoEn);
    }
    while (d.entero.startsWith(u'0')) d.entero.remove(0, 1);
    while (d.fraccion.endsWith(u'0')) d.fraccion.chop(1);
    return d;
}

Decimal DeEntero(int64_t n) {
    Decimal d;
    d.negativo = n < 0;
    // Negates through n + 1 so that INT64_MIN does not overflow.
    uint64_t a = d.negativo ? uint64_t(-(n + 1)) + 1 : uint64_t(n);
    d.entero = a == 0 ? QString() : QString::number(a);
    return d;
}

// Checks only the digits, never the sign, so -0.00 counts as zero.
bool EsCero(const Decimal& d) {
    for (QChar c : d.entero) if (c != u'0') return false;
    for (QChar c : d.fraccion) if (c != u'0') return false;
    return true;
}

// Rounds half away from zero to n decimals.
void RedondearA(Decimal& d, int n) {
    // With no more digits than asked, the fraction is only padded with zeros.
    if (d.fraccion.size() <= n) { d.fraccion = d.fraccion.leftJustified(n, u'0'); return; }
    bool subir = d.fraccion.at(n).unicode() >= '5';
    QString cifras = d.entero + d.fraccion.left(n);
    // Example: entero "12", fraccion "995", n 2. The next digit is 5, so "1299" carries to "1300",
    // giving 13.00. "9" with fraccion "5" and n 0 grows to "10".
    if (subir) {
        qsizetype i = cifras.size() - 1;
        for (; i >= 0; --i) {
            if (cifras[i] == u'9') cifras[i] = u'0';
            else { cifras[i] = QChar(cifras[i].unicode() + 1); break; }
        }
        if (i < 0) cifras.prepend(u'1');
    }
    d.entero = cifras.left(cifras.size() - n);
    d.fraccion = cifras.right(n);
    while (d.entero.startsWith(u'0')) d.entero.remove(0, 1);
}

// Moves two fraction digits into the integer part: 0.125 becomes entero "12", fraccion "5".
void MultiplicarPor100(Decimal& d) {
    QString f = d.fraccion.leftJustified(2, u'0');
    d.entero += f.left(2);
    d.fraccion = f.mid(2);
    while (d.entero.startsWith(u'0')) d.entero.remove(0, 1);
}

// Splits a picture into sections at ";" outside quotes.
QStringList Secciones(const QString& f) {
    QStringList r;
    QString actual;
    bool comillas = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        QChar c = f[i];
        if (c == u'"') comillas = !comillas;
        // A backslash carries the next character along with it, so "\;" does not split the
        // picture.
        if (c == u'\\' && i + 1 < f.size()) { actual += c; actual += f[++i]; continue; }
        if (c == u';' && !comillas) { r << actual; actual.clear(); continue; }
        actual += c;
    }
    r << actual;
    return r;
}

// A literal before the first digit place or point goes before the number, and any literal after
// one goes after it. A comma after a place and before the point turns on grouping; a comma before
// any place is dropped.
QString FormatoNumero(Decimal d, const QString& seccion, bool conSigno) {
    const Regional& reg = Regional::Actual();
    // Read the picture: literals before and after the digit places, the places themselves.
    QString antes, despues;
    int ceroEntero = 0, placesEntero = 0, ceroFrac = 0, almFrac = 0;
    bool punto = false, grupos = false, porciento = false, vistoLugar = false;
    for (qsizetype i = 0; i < seccion.size(); ++i) {
        QChar c = seccion[i];
        QString literal;
        if (c == u'"') {
            qsizetype fin = seccion.indexOf(u'"', i + 1);
            if (fin < 0) fin = seccion.size();
            literal = seccion.mid(i + 1, fin - i - 1);
            i = fin;
        } else if (c == u'\\' && i + 1 < seccion.size()) {
            literal = seccion[++i];
        } else if (c == u'0' || c == u'#') {
            vistoLugar = true;
            if (!punto) { ++placesEntero; if (c == u'0') ++ceroEntero; }
            else if (c == u'0') ++ceroFrac;
            else ++almFrac;
            continue;
        } else if (c == u'.' && !punto) {
            punto = true;
            vistoLugar = true;
            continue;
        } else if (c == u',' && !punto) {
            if (vistoLugar) grupos = true;
            continue;
        } else if (c == u'%') {
            porciento = true;
            literal = c;
        } else {
            literal = c;
        }
        (vistoLugar ? despues : antes) += literal;
    }
    if (porciento) MultiplicarPor100(d);
    // Rounds to as many decimals as the picture has places, 0 or #.
    RedondearA(d, ceroFrac + almFrac);
    QString frac = d.fraccion;
    while (frac.size() > ceroFrac && frac.endsWith(u'0')) frac.chop(1);
    QString ent = d.entero;
    // 0 places pad the integer, so "000" shows 7 as "007". With none the integer may be empty:
    // "#.00" shows 0.5 as ".50".
    if (ent.size() < ceroEntero) ent = QString(ceroEntero - ent.size(), u'0') + ent;
    if (grupos && ent.size() > 3) {
        QString g;
        qsizetype n = ent.size();
        for (qsizetype i = 0; i < n; ++i) {
            g += ent[i];
            qsizetype resto = n - 1 - i;
            // A separator goes before each group of three counted from the right: 1234567 gives
            // 1,234,567 with "," as the regional mark.
            if (resto > 0 && resto % 3 == 0) g += reg.miles;
        }
        ent = g;
    }
    Q_UNUSED(placesEntero);
    QString cuerpo = ent;
    if (punto) cuerpo += reg.decimal + frac;
    bool cero = EsCero(d);
    QString r = antes + cuerpo + despues;
    // The minus goes before the leading literals, and never on a value that rounded to zero:
    // -0.004 with "0.00" gives "0.00".
    if (conSigno && d.negativo && !cero) r.prepend(u'-');
    return r;
}

// The third section is used for zero and the second for negatives, shown without their minus;
// otherwise the first is used, with a minus. Zero is judged before rounding, so 0.004 takes the
// first section.
QString FormatoNumeroCompleto(const Decimal& d, const QString& formato) {
    const QStringList sec = Secciones(formato);
    if (EsCero(d) && sec.size() >= 3 && !sec[2].isEmpty()) return FormatoNumero(d, sec[2], false);
    if (d.negativo && sec.size() >= 2 && !sec[1].isEmpty()) {
        Decimal a = d;
        a.negativo = false;
        return FormatoNumero(a, sec[1], false);
    }
    return FormatoNumero(d, sec[0], true);
}

// The regional separators are the first non-letter of the short date or time pattern, or "/" and
// ":" when there is none.
QString SeparadorFecha() {
    for (QChar c : Regional::Actual().fechaCorta)
        if (!c.isLetter()) return c;
    return QStringLiteral("/");
}
QString SeparadorHora() {
    for (QChar c : Regional::Actual().hora)
        if (!c.isLetter()) return c;
    return QStringLiteral(":");
}

// Any d, m, y, h, n, s, w or q outside quotes and escapes makes the picture a date picture, so
// such a letter meant as a literal in a number picture must be quoted or escaped.
bool EsFormatoFecha(const QString& f) {
    bool comillas = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        QChar c = f[i];
        if (c == u'"') { comillas = !comillas; continue; }
        if (comillas) continue;
        if (c == u'\\') { ++i; continue; }
        switch (c.toLower().unicode()) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': case 'w': case 'q': return true;
        default: break;
        }
    }
    return false;
}

QString FormatoFecha(const QDateTime& f, const QString& formato) {
    // Day and month names come from the Spanish locale whatever the regional settings.
    QLocale loc(QLocale::Spanish);
    const QDate d = f.date();
    const QTime t = f.time();
    // AM/PM anywhere switches to the 12-hour clock.
    const bool doce = formato.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                      formato.contains(QLatin1String("A/P"), Qt::CaseInsensitive);
    QString r;
    bool ultimoFueHora = false;
    qsizetype i = 0;
    // A time part: one letter, the number as it is; more, two digits.
    auto cifras = [](int v, qsizetype n) {
        return n == 1 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
    };
    auto corrida = [&](QChar letra) {
        qsizetype n = 0;
        while (i + n < formato.size() && formato[i + n].toLower() == letra) ++n;
        return n;
    };
    while (i < formato.size()) {
        QChar c = formato[i];
        QChar l = c.toLower();
        if (c == u'"') {
            qsizetype fin = formato.indexOf(u'"', i + 1);
            if (fin < 0) fin = formato.size();
            r += formato.mid(i + 1, fin - i - 1);
            i = fin + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < formato.size()) { r += formato[i + 1]; i += 2; continue; }
        if (formato.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            QString s = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            r += formato[i].isLower() ? s.toLower() : s;
            i += 5;
            continue;
        }
        if (formato.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            QString s = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            r += formato[i].isLower() ? s.toLower() : s;
            i += 3;
            continue;
        }
        int hora12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        int hora = doce ? hora12 : t.hour();
        switch (l.unicode()) {
        case 'd': {
            // d gives the day, dd the padded day, ddd and dddd the short and long weekday names,
            // and five or more the regional short date.
            qsizetype n = corrida(u'd');
            if (n == 1) r += QString::number(d.day());
            else if (n == 2) r += QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0'));
            else if (n == 3) r += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4) r += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else r += d.toString(Regional::Actual().fechaCorta);
            i += n;
            ultimoFueHora = false;
            continue;
        }
        case 'm': {
            qsizetype n = corrida(u'm');
            // Minutes right after an hour or right before seconds (separators between count
            // as nothing): "hh:mm", "mm:ss".
            qsizetype j = i + n;
            while (j < formato.size() && !formato[j].isLetter() && formato[j] != u'"') ++j;
            const bool antesDeSegundos = j < formato.size() && formato[j].toLower() == u's';
            // "hh:mm" gives minutes because the h run set ultimoFueHora, and "mm:ss" gives minutes
            // through antesDeSegundos. "mm/yyyy" gives the month, and three or more m's are always
            // the month's name.
            if (n <= 2 && (ultimoFueHora || antesDeSegundos)) {
                r += cifras(t.minute(), n);
            } else if (n == 1) r += QString::number(d.month());
            else if (n == 2) r += QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0'));
            else if (n == 3) r += loc.monthName(d.month(), QLocale::ShortFormat);
            else r += loc.monthName(d.month(), QLocale::LongFormat);
            i += n;
            ultimoFueHora = false;
            continue;
        }
        case 'y': {
            qsizetype n = corrida(u'y');
            // y gives the day of the year, yy the two-digit year, and three or more y's the
            // four-digit year.
            if (n == 1) r += QString::number(d.dayOfYear());
            else if (n == 2) r += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'));
            else r += QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
            i += n;
            ultimoFueHora = false;
            continue;
        }
        case 'h': case 'n': case 's': {
            const qsizetype n = corrida(l);
            r += cifras(l == u'h' ? hora : l == u'n' ? t.minute() : t.second(), n);
            i += n;
            ultimoFueHora = l == u'h';
            continue;
        }
        case 'w': {
            // w gives the weekday number, while ww and longer give QDate::weekNumber, the ISO
            // week.
            qsizetype n = corrida(u'w');
            if (n == 1) r += QString::number(d.dayOfWeek() % 7 + 1);  // Sunday is 1
            else r += QString::number(d.weekNumber());
            i += n;
            continue;
        }
        case 'q':
            r += QString::number((d.month() - 1) / 3 + 1);
            ++i;
            continue;
        default:
            break;
        }
        // Outside quotes, "/" and ":" become the regional separators; any other character is
        // copied as it is.
        if (c == u'/') r += SeparadorFecha();
        else if (c == u':') r += SeparadorHora();
        else r += c;
        ++i;
    }
    return r;
}

// A text becomes digits from its exact form when it has one, otherwise from its double. Null,
// Empty and binary values give nothing.
std::optional<Decimal> ComoDecimal(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Entero: return DeEntero(v.toInt64());
    case Variant::Tipo::Moneda: return DeCurrency(v.toCurrency());
    case Variant::Tipo::Doble: return DeDoble(v.toDouble());
    case Variant::Tipo::Booleano: return DeEntero(v.toBool() ? -1 : 0);
    case Variant::Tipo::Fecha: return DeDoble(FechaASerie(v.toDateTime()));
    case Variant::Tipo::Texto: {
        auto n = LeerNumero(*v.texto());
        if (!n) return std::nullopt;
        return n->exacto ? DeCurrency(*n->exacto) : DeDoble(n->valor);
    }
    default: return std::nullopt;
    }
}

std::optional<QDateTime> ComoFecha(const Variant& v) {
    switch (v.tipo()) {
    case Variant::Tipo::Fecha: return v.toDateTime();
    case Variant::Tipo::Texto: return LeerFecha(*v.texto());
    case Variant::Tipo::Entero: case Variant::Tipo::Moneda: case Variant::Tipo::Doble:
        return SerieAFecha(v.toDouble());
    default: return std::nullopt;
    }
}

}  // namespace

// Null, Empty and empty text give an empty string before the picture is read. Named formats match
// trimmed and in any case, and are rewritten into pictures.
QString Format(const Variant& valor, const QString& formato) {
    if (valor.IsNull() || valor.IsEmpty()) return QString();
    if (valor.tipo() == Variant::Tipo::Texto && valor.texto()->isEmpty()) return QString();
    if (formato.isEmpty()) return valor.toString();

    const QString nombre = formato.trimmed().toLower();
    const Regional& reg = Regional::Actual();
    if (nombre == u"general number") {
        auto d = ComoDecimal(valor);
        if (!d) return valor.toString();
        // Shows the digits the value has, with no grouping, "0" for an empty integer part and no
        // trailing zeros: a Currency 1.5000 gives "1.5".
        QString s = (d->negativo && !EsCero(*d) ? QStringLiteral("-") : QString()) + (d->entero.isEmpty() ? QStringLiteral("0") : d->entero);
        QString f = d->fraccion;
        while (f.endsWith(u'0')) f.chop(1);
        if (!f.isEmpty()) s += reg.decimal + f;
        return s;
    }
    if (nombre == u"fixed") return Format(valor, QStringLiteral("0.00"));
    if (nombre == u"standard") return Format(valor, QStringLiteral("#,##0.00"));
    // 0.125 gives "12.50%" with "." as the decimal mark.
    if (nombre == u"percent") return Format(valor, QStringLiteral("0.00%"));
    if (nombre == u"short date") return Format(valor, QStringLiteral("ddddd"));
    if (nombre == u"long date") return Format(valor, QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"));
    if (nombre == u"short time") return Format(valor, QStringLiteral("hh:nn"));
    if (nombre == u"long time") return Format(valor, QStringLiteral("hh:nn:ss"));
    if (nombre == u"general date") {
        auto f = ComoFecha(valor);
        if (!f) return valor.toString();
        // Day zero's date and a midnight time are left out: serial 0.25 gives "6:00:00" with ":"
        // as the time separator.
        if (f->date() == QDate(1899, 12, 30)) return Format(Variant(*f), QStringLiteral("h:nn:ss"));
        if (f->time() == QTime(0, 0)) return Format(Variant(*f), QStringLiteral("ddddd"));
        return Format(Variant(*f), QStringLiteral("ddddd h:nn:ss"));
    }

    // A value that cannot take the picture's kind comes back as its plain text.
    if (EsFormatoFecha(formato)) {
        auto f = ComoFecha(valor);
        if (!f) return valor.toString();
        return FormatoFecha(*f, formato);
    }
    auto d = ComoDecimal(valor);
    if (!d) return valor.toString();
    return FormatoNumeroCompleto(*d, formato);
}

// ---------------------------------------------------------------- text

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}
QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}
// Removes only blanks, not tabs or line breaks, unlike QString::trimmed.
QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString Left(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString Right(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }
// Positions start at 1. A start below 1 counts as 1, a start past the end gives "", and a negative
// length runs to the end.
QString Mid(const QString& s, int inicio, int largo) {
    if (inicio < 1) inicio = 1;
    if (inicio > s.size()) return QString();
    if (largo < 0) return s.mid(inicio - 1);
    return s.mid(inicio - 1, largo);
}
// Returns the position counted from 1, or 0. An empty search returns the start itself, and one
// past the end is allowed, so InStr("ab", "", 3) is 3.
int InStr(const QString& s, const QString& buscado, int inicio, bool sinMayusculas) {
    if (inicio < 1) inicio = 1;
    if (inicio > s.size() + 1) return 0;
    if (buscado.isEmpty()) return inicio;
    qsizetype p = s.indexOf(buscado, inicio - 1, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return p < 0 ? 0 : int(p + 1);
}
// A zero or negative count gives an empty string.
QString Space(int n) { return n <= 0 ? QString() : QString(n, u' '); }
QString StringOf(int n, QChar c) { return n <= 0 ? QString() : QString(n, c); }

}  // namespace Conv
