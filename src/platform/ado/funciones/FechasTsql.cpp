// Dates as the server reads and writes them: the texts of a datetime, read in each of the forms the
// server takes and written in the one form the program stores. Shared by the engine and the
// loadable extension.
#include "platform/ado/funciones/FechasTsql.h"

#include <QDateTime>
#include <cstdio>

namespace ado {

namespace {

// Digits from i on (at most 9); their count.
int Digitos(QStringView s, qsizetype& i, int& v) {
    // Reads at most nine digits so `v` stays within int; `i` is left on the first character not
    // read, so a tenth digit stays there and fails the caller's next check. "123x" gives 3, with
    // `v` 123 and `i` on the x.
    int n = 0;
    v = 0;
    while (i < s.size() && n < 9 && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
        v = v * 10 + (s[i].unicode() - '0');
        ++i;
        ++n;
    }
    return n;
}

void Blancos(QStringView s, qsizetype& i) {
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
}

// hh:mm[:ss[.fff|:fff]] [AM|PM]
int LeeHora(QStringView s, qsizetype& i, FechaTsql& p) {
    if (Digitos(s, i, p.h) < 1 || p.h > 99) return 241;
    if (i >= s.size() || s[i] != QLatin1Char(':')) return 241;
    ++i;
    const int nm = Digitos(s, i, p.mi);
    if (nm < 1 || nm > 2) return 241;
    if (i < s.size() && s[i] == QLatin1Char(':')) {
        ++i;
        const int ns = Digitos(s, i, p.s);
        if (ns < 1 || ns > 2) return 241;
        // After the seconds, a dot is a fraction and a colon is a count of milliseconds: ".5"
        // becomes 500 and ".05" becomes 50, while ":5" stays 5.
        if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(':'))) {
            const bool fraccion = s[i] == QLatin1Char('.');
            ++i;
            const int nf = Digitos(s, i, p.ms);
            if (nf < 1 || nf > 3) return 241;  // datetime keeps milliseconds at most
            if (fraccion) p.ms *= nf == 1 ? 100 : nf == 2 ? 10 : 1;
        }
    }
    Blancos(s, i);
    // A meridian is recognised by its second letter being M. 12 PM stays 12, 12 AM becomes 0 and 3
    // PM becomes 15. An hour above 12 with a meridian is refused.
    if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('M') || s[i + 1] == QLatin1Char('m'))) {
        const QChar a = s[i].toUpper();
        if (a != QLatin1Char('A') && a != QLatin1Char('P')) return 241;
        if (p.h > 12) return 241;
        if (a == QLatin1Char('P') && p.h < 12) p.h += 12;
        if (a == QLatin1Char('A') && p.h == 12) p.h = 0;
        i += 2;
    }
    // The range is checked only here, after any AM/PM shift, because "13:00" must pass while
    // "13:00 PM" must not.
    if (p.h > 23 || p.mi > 59 || p.s > 59) return 241;
    return 0;
}

bool DiaValido(int y, int mo, int d) {
    // QDate's daysInMonth supplies the leap-year rule, so February 29 passes only in leap years.
    if (y < 1753 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
    return d <= QDate(y, mo, 1).daysInMonth();
}

// datetime keeps time in three-hundredths of a second: 0, or 242 when rounding up passes the
// year 9999.
int Redondea(FechaTsql& p) {
    // Rounds to the nearest three-hundredth of a second and turns it back into milliseconds. 2
    // becomes tic 1, then 3; 998 becomes tic 299, then 997; 999 becomes tic 300, then 1000, which
    // carries into the next second.
    const int tics = (p.ms * 3 + 5) / 10;
    p.ms = (tics * 10 + 1) / 3;
    if (p.ms >= 1000) {
        // addSecs carries the extra second through minute, day and year; a carry past year 9999
        // lands in 10000.
        const QDateTime f = QDateTime(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.s)).addSecs(1);
        p.y = f.date().year(); p.mo = f.date().month(); p.d = f.date().day();
        p.h = f.time().hour(); p.mi = f.time().minute(); p.s = f.time().second();
        p.ms = 0;
        if (p.y > 9999) return 242;
    }
    return 0;
}

}  // namespace

int LeeFechaTsql(QStringView texto, FechaTsql& p, bool mesPrimero, bool anioMesDia) {
    // Resets every field, so parts the text leaves out read as 0.
    p = FechaTsql();
    const QStringView s = texto.trimmed();
    // An empty or blank text is the server's first day.
    if (s.isEmpty() && !texto.contains(u'\t') && !texto.contains(u'\n') && !texto.contains(u'\r')) {
        p.y = 1900; p.mo = 1; p.d = 1;
        return 0;
    }
    qsizetype i = 0;
    int a = 0;
    // The length of the first run of digits, together with the character after it, chooses the
    // form.
    const int na = Digitos(s, i, a);
    if (na == 0) return 241;
    const QChar sep = i < s.size() ? s[i] : QChar();
    if (na <= 2 && sep == QLatin1Char(':')) {
        // A time alone is that time of the server's first day.
        i = 0;
        p.y = 1900; p.mo = 1; p.d = 1;
        if (const int r = LeeHora(s, i, p)) return r;
    } else if (na == 8 && (i == s.size() || sep == QLatin1Char(' '))) {
        // YYYYMMDD reads the same in every language.
        p.y = a / 10000; p.mo = a / 100 % 100; p.d = a % 100;
        Blancos(s, i);
        if (i < s.size())
            if (const int r = LeeHora(s, i, p)) return r;
    } else if (sep == QLatin1Char('-') || sep == QLatin1Char('/') || sep == QLatin1Char('.')) {
        ++i;
        int b = 0, c = 0;
        const int nb = Digitos(s, i, b);
        // The middle part must have one or two digits and be followed by the same separator as the
        // first.
        if (nb < 1 || nb > 2 || i >= s.size() || s[i] != sep) return 241;
        ++i;
        const int nc = Digitos(s, i, c);
        if (na == 4) {
            if (nc < 1 || nc > 2) return 241;
            p.y = a;
            if (i < s.size() && s[i] == QLatin1Char('T')) {
                // ISO 8601 with the T: year, month, day under every language.
                if (sep != QLatin1Char('-')) return 241;
                p.mo = b; p.d = c;
                ++i;
                if (const int r = LeeHora(s, i, p)) return r;
            } else {
                // A year first without the T follows the language's order of day and month.
                if (mesPrimero || (anioMesDia && sep == QLatin1Char('-'))) { p.mo = b; p.d = c; } else { p.d = b; p.mo = c; }
                Blancos(s, i);
                if (i < s.size())
                    if (const int r = LeeHora(s, i, p)) return r;
            }
        } else if (na <= 2) {
            if (nc != 2 && nc != 4) return 241;
            // With two digits, 49 becomes 2049 and 50 becomes 1950. Three digits are refused.
            p.y = nc == 4 ? c : (c < 50 ? 2000 + c : 1900 + c);  // two-digit years up to 2049
            if (mesPrimero) { p.mo = a; p.d = b; } else { p.d = a; p.mo = b; }
            Blancos(s, i);
            if (i < s.size())
                if (const int r = LeeHora(s, i, p)) return r;
        } else {
            return 241;
        }
    } else {
        return 241;
    }
    // Syntax errors (241) come before the date check (242), and rounding comes last, since it may
    // carry into a new day.
    Blancos(s, i);
    if (i != s.size()) return 241;
    if (!DiaValido(p.y, p.mo, p.d)) return 242;
    return Redondea(p);
}

int LeeFechaDeColumna(QStringView texto, FechaTsql& p, int modo) {
    // The month is never read first here. From mode 2 on, a dashed year-first text reads as year,
    // month, day.
    const int r = LeeFechaTsql(texto, p, false, modo >= 2);
    if (r == 0 && modo == 3) p.h = p.mi = p.s = p.ms = 0;
    return r;
}

QString TextoFechaDe(const QDateTime& f) {
    FechaTsql p;
    p.y = f.date().year(); p.mo = f.date().month(); p.d = f.date().day();
    p.h = f.time().hour(); p.mi = f.time().minute(); p.s = f.time().second(); p.ms = f.time().msec();
    // A QDateTime with no valid time gives fields outside these ranges. Such a date, or one that
    // rounding would push past 9999, is written unrounded.
    const bool hora = p.h >= 0 && p.h <= 23 && p.mi >= 0 && p.mi <= 59 && p.s >= 0 && p.s <= 59 && p.ms >= 0 && p.ms <= 999;
    FechaTsql r = p;
    if (hora && DiaValido(p.y, p.mo, p.d) && Redondea(r) == 0) return TextoFecha(r);
    return TextoFecha(p);
}

QDateTime ComoFecha(const FechaTsql& p) { return QDateTime(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.s, p.ms)); }

QString TextoFecha(const FechaTsql& p) {
    const auto enRango = [](int v, int hasta) { return v >= 0 && v <= hasta; };
    // Fields too wide or negative for the fixed template go through snprintf, which writes them at
    // whatever width they take.
    if (!enRango(p.y, 9999) || !enRango(p.mo, 99) || !enRango(p.d, 99) || !enRango(p.h, 99) || !enRango(p.mi, 99) ||
        !enRango(p.s, 99) || !enRango(p.ms, 999)) {
        char b[80];
        const int n = p.ms ? std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.y, p.mo, p.d, p.h, p.mi, p.s, p.ms)
                           : std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", p.y, p.mo, p.d, p.h, p.mi, p.s);
        return QString::fromLatin1(b, n);
    }
    // Digits written in place: a formatted print costs more than the rest of a bound date.
    char b[24] = "0000-00-00T00:00:00.000";
    // Writes `v` right to left into a fixed width. The range check above guarantees each value
    // fits.
    const auto pon = [&b](int desde, int ancho, int v) {
        for (int i = desde + ancho - 1; i >= desde; --i, v /= 10) b[i] = char('0' + v % 10);
    };
    pon(0, 4, p.y), pon(5, 2, p.mo), pon(8, 2, p.d), pon(11, 2, p.h), pon(14, 2, p.mi), pon(17, 2, p.s);
    if (p.ms) pon(20, 3, p.ms);
    // Nineteen characters without milliseconds and twenty-three with them, matching the template's
    // layout.
    return QString::fromLatin1(b, p.ms ? 23 : 19);
}

bool EsFechaGuardada(const unsigned char* s, int n) {
    if (!s || (n != 19 && n != 23)) return false;
    auto dig = [&](int a, int k) {
        int v = 0;
        for (int i = a; i < a + k; ++i) {
            // A non-digit gives -1, which the range checks below then refuse.
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
    const int y = dig(0, 4), mo = dig(5, 2), d = dig(8, 2), h = dig(11, 2), mi = dig(14, 2), se = dig(17, 2);
    if (y < 1753 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return false;
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bisiesto = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > dias[mo - 1] + (mo == 2 && bisiesto ? 1 : 0)) return false;
    if (n == 23) {
        const int ms = s[19] == '.' ? dig(20, 3) : -1;
        // Only a '.' followed by milliseconds above 0 passes, and only if rounding to
        // three-hundredths keeps it unchanged: 997 passes, while 998 (which rounds to 997) and
        // ".000" fail.
        if (ms <= 0 || ((ms * 3 + 5) / 10 * 10 + 1) / 3 != ms) return false;
    }
    return true;
}

const char* MensajeFecha(int nativo) {
    // Only 242 gets the out-of-range message; every other code gets the conversion failure.
    return nativo == 242 ? "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."
                         : "Conversion failed when converting date and/or time from character string.";
}

}  // namespace ado
