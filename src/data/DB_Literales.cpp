// SQL literals and object-name helpers.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"

#include <initializer_list>

namespace {
bool En(long v, std::initializer_list<long> lista) {
    for (long x : lista)
        if (v == x) return true;
    return false;
}

[[noreturn]] void ArgumentoInvalido() {
    throw ado::AdoError(ErrorDelPrograma(5, QStringLiteral("Llamada a procedimiento o argumento no válido")));
}
}  // namespace

QString DB_Dll::adodate(const QDateTime& fecha) {
    if (!fecha.isValid()) return QStringLiteral("NULL");
    return adodate(fecha.date(), fecha.time());
}

// Writes 'yyyy-MM-ddTHH:mm:ss, then .mmm when the milliseconds are not zero, then the closing
// quote; 5 ms adds .005. An invalid date or time gives the bare word NULL. asprintf zero-pads
// years 0 to 9999 to four digits, and other years go through QDateTime::toString.
QString DB_Dll::adodate(const QDate& dia, const QTime& hora) {
    if (!dia.isValid() || !hora.isValid()) return QStringLiteral("NULL");
    const int y = dia.year();
    QString t = y >= 0 && y <= 9999 ? QString::asprintf("'%04d-%02d-%02dT%02d:%02d:%02d", y, dia.month(), dia.day(),
                                                       hora.hour(), hora.minute(), hora.second())
                                    : u'\'' + QDateTime(dia, hora).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    if (hora.msec() != 0) t += QString::asprintf(".%03d", hora.msec());
    return t + u'\'';
}

// Tipo picks the form. "@" gives a number, and a null becomes 0. "'" gives quoted text, and
// anything else gives the value's own text. Outside "@", a null becomes NULL and a date goes
// through adodate, whatever Tipo is.
QString DB_Dll::SQLValue(const Variant& valor, const QString& Tipo) const {
    if (Tipo == u"@") {
        // Four decimals at most, "." whatever the locale; what is not a number is 0.
        if (valor.IsNull()) return QStringLiteral("0");
        return gUtil().ValorNumero(valor).ToString().replace(u',', u'.');
    }
    if (valor.IsNull()) return QStringLiteral("NULL");
    if (valor.tipo() == Variant::Tipo::Fecha) return adodate(valor.toDateTime());
    if (Tipo == u"'") {
        QString t = valor.toString();
        // Each quote is doubled, so it's becomes 'it''s'.
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    return valor.toString();
}

QString DB_Dll::SQLValue2(const Variant& valor, const QString& Tipo) const { return SQLValue(valor, Tipo); }

bool DB_Dll::adodate(long t) { return En(t, {7, 64, 133, 134, 135, 137}); }
bool DB_Dll::ADOText(long t) { return En(t, {8, 129, 130, 200, 201, 202, 203}); }
bool DB_Dll::ADONumeric(long t) { return En(t, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131}); }
bool DB_Dll::ADOCurrency(long t) { return t == 6; }
bool DB_Dll::ADOBoolean(long t) { return t == 11; }
// Gives a quote for the date and text type codes above and an empty string for the rest, matching
// the Tipo argument of SQLValue.
QString DB_Dll::ADOComilla(long t) { return (adodate(t) || ADOText(t)) ? QStringLiteral("'") : QString(); }

// A name with no dot is returned as is. With two or more dots, everything up to and including the
// first dot is dropped, and rsName is rewritten too. One dot splits the name: dbo.T gives dbo for
// part 0 and T for any other part, and a.b.c gives b.c.
QString DB_Dll::stSTF(QString& rsName, short rnPart) {
    const qsizetype puntos = rsName.count(u'.');
    if (puntos == 0) return rsName;
    if (puntos >= 2) return StripOwner(rsName);
    const qsizetype p = rsName.indexOf(u'.');
    return rnPart != 0 ? rsName.mid(p + 1) : rsName.left(p);
}

// Only names with a space get brackets, and not when they already open with one: My Table becomes
// [My Table].
QString DB_Dll::AddBrackets(const QString& n) {
    if (n.contains(u' ') && !n.startsWith(u'[')) return u'[' + n + u']';
    return n;
}

QString DB_Dll::StripConnect(const QString& n) {
    const qsizetype p = n.indexOf(QStringLiteral("->"));
    if (p < 0) return n;
    if (p == 0) ArgumentoInvalido();
    return n.left(p - 1);
}

QString DB_Dll::StripBrackets(const QString& n) {
    if (!n.startsWith(u'[')) return n;
    // A lone [ raises error 5. Otherwise the first and last characters are dropped, so [a b]
    // becomes a b.
    if (n.size() < 2) ArgumentoInvalido();
    return n.mid(1, n.size() - 2);
}

// Rewrites the argument in place as well as returning it: dbo.T becomes T.
QString DB_Dll::StripOwner(QString& n) {
    const qsizetype p = n.indexOf(u'.');
    if (p < 0) return n;
    n = n.mid(p + 1);
    return n;
}

// Returns the folder part before the last backslash, so dir\file.mdb gives dir, or an empty string
// when there is no backslash.
QString DB_Dll::StripFileName(const QString& n) {
    const qsizetype p = n.lastIndexOf(u'\\');
    if (p < 0) return QString();
    return n.left(p);
}
