/*
 * Implements Variant's conversions using one shared Regional. Regional::Actual reads it and
 * Regional::Fijar overwrites it, so a new setting changes every later toString and toDateTime.
 * Each conversion switches on the stored type. Types without a direct case go through toCurrency,
 * which reads text with Conv::LeerNumero.
 */
#include "platform/Variant.h"

#include "platform/Conversiones.h"
#include "platform/Regional.h"

#include <cmath>

namespace {
// A function-local static, built on first call and then shared by Actual and Fijar.
Regional& Reg() {
    static Regional r;
    return r;
}

}  // namespace

const Regional& Regional::Actual() { return Reg(); }
void Regional::Fijar(const Regional& r) { Reg() = r; }

bool Variant::IsNumeric() const {
    switch (tipo()) {
    // Empty counts as numeric along with numbers and booleans; Null, dates and binary values do
    // not.
    case Tipo::Entero: case Tipo::Moneda: case Tipo::Doble: case Tipo::Booleano: case Tipo::Empty:
        return true;
    case Tipo::Texto:
        return Conv::IsNumeric(std::get<QString>(d_));
    default:
        return false;
    }
}

QString Variant::toString() const {
    const Regional& r = Regional::Actual();
    switch (tipo()) {
    case Tipo::Empty: case Tipo::Null: return QString();
    case Tipo::Texto: return std::get<QString>(d_);
    case Tipo::Entero: return QString::number(std::get<int64_t>(d_));
    case Tipo::Moneda: {
        QString s = std::get<Currency>(d_).ToString();
        // Only the separator changes: 1.5 with a comma decimal symbol gives "1,5".
        if (r.decimal != u'.') s.replace(u'.', r.decimal);
        return s;
    }
    case Tipo::Doble: {
        double d = std::get<double>(d_);
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints "0.3".
        QString s = QString::number(d, 'g', 15);
        if (r.decimal != u'.') s.replace(u'.', r.decimal);
        return s;
    }
    case Tipo::Booleano: return std::get<bool>(d_) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Fecha: {
        const QDateTime& f = std::get<QDateTime>(d_);
        QString s = f.date().toString(r.fechaCorta);
        // The time is appended, in the regional time format, only when it is not midnight.
        if (f.time() != QTime(0, 0)) s += u' ' + f.time().toString(r.hora);
        return s;
    }
    case Tipo::Binario: return QString::fromLatin1(std::get<QByteArray>(d_));
    }
    return QString();
}

Currency Variant::toCurrency() const {
    switch (tipo()) {
    case Tipo::Entero: return Currency::FromScaled(std::get<int64_t>(d_) * Currency::Escala);
    case Tipo::Moneda: return std::get<Currency>(d_);
    case Tipo::Doble: return Currency::FromDouble(std::get<double>(d_));
    // True converts to -1 and false to 0.
    case Tipo::Booleano: return std::get<bool>(d_) ? Currency(-1) : Currency(0);
    case Tipo::Texto: {
        auto n = Conv::LeerNumero(std::get<QString>(d_));
        if (!n) return Currency();
        if (n->exacto) return *n->exacto;
        // When LeerNumero gives an exact Currency, that value is used. Otherwise, values of
        // magnitude 9.2e14 or more give an empty Currency.
        return std::fabs(n->valor) < 9.2e14 ? Currency::FromDouble(n->valor) : Currency();
    }
    default: return Currency();
    }
}

int64_t Variant::toInt64() const {
    switch (tipo()) {
    case Tipo::Entero: return std::get<int64_t>(d_);
    case Tipo::Booleano: return std::get<bool>(d_) ? -1 : 0;
    // Rounds under the current rounding mode, which by default is half to even: 2.5 gives 2 and
    // 3.5 gives 4.
    case Tipo::Doble: return int64_t(std::nearbyint(std::get<double>(d_)));
    default: return toCurrency().RoundToInteger();
    }
}

double Variant::toDouble() const {
    switch (tipo()) {
    case Tipo::Entero: return double(std::get<int64_t>(d_));
    case Tipo::Doble: return std::get<double>(d_);
    case Tipo::Texto: {
        auto n = Conv::LeerNumero(std::get<QString>(d_));
        return n ? n->valor : 0.0;
    }
    default: return toCurrency().ToDouble();
    }
}

bool Variant::toBool() const {
    switch (tipo()) {
    case Tipo::Booleano: return std::get<bool>(d_);
    case Tipo::Texto: {
        QString t = std::get<QString>(d_).trimmed();
        // These words are compared case-insensitively after trimming. Any other text is true when
        // it converts to a non-zero Currency, so "-1" and "1" are true.
        if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t.compare(u"Verdadero", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t.compare(u"Falso", Qt::CaseInsensitive) == 0) return false;
        return !toCurrency().IsZero();
    }
    default: return !toCurrency().IsZero();
    }
}

QDateTime Variant::toDateTime() const {
    if (tipo() == Tipo::Fecha) return std::get<QDateTime>(d_);
    if (tipo() == Tipo::Texto) {
        const QString t = std::get<QString>(d_).trimmed();
        // Formats are tried in order: ISO with milliseconds, regional date and time, regional date
        // alone (at midnight), then Conv::LeerFecha.
        QDateTime f = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (f.isValid()) return f;
        const Regional& r = Regional::Actual();
        f = QDateTime::fromString(t, r.fechaCorta + u' ' + r.hora);
        if (f.isValid()) return f;
        QDate d = QDate::fromString(t, r.fechaCorta);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
        // Any other day-first form the platform reads ("5/3/24", "05/03/2024 14:30").
        if (auto g = Conv::LeerFecha(t)) return *g;
    }
    return QDateTime();
}

QByteArray Variant::toBytes() const {
    if (tipo() == Tipo::Binario) return std::get<QByteArray>(d_);
    // A non-binary value gives the UTF-8 bytes of its toString text.
    return toString().toUtf8();
}
