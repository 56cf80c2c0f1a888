#include "platform/Variant.h"

#include "platform/Regional.h"

#include <cmath>

namespace {
Regional& Reg() {
    static Regional r;
    return r;
}

// Text to number as the platform reads it: the regional or the invariant decimal symbol.
std::optional<Currency> TextoANumero(const QString& s) {
    QString t = s.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const Regional& r = Regional::Actual();
    if (r.decimal != u'.') {
        if (t.contains(u'.') && !t.contains(r.decimal)) {
            // a thousands-grouped text such as "1.234" in a comma locale
            t.remove(r.miles);
        } else {
            t.remove(r.miles);
            t.replace(r.decimal, u'.');
        }
    } else {
        t.remove(r.miles);
    }
    return Currency::Parse(t);
}
}  // namespace

const Regional& Regional::Actual() { return Reg(); }
void Regional::Fijar(const Regional& r) { Reg() = r; }

bool Variant::IsNumeric() const {
    switch (tipo()) {
    case Tipo::Entero: case Tipo::Moneda: case Tipo::Doble: case Tipo::Booleano: case Tipo::Empty:
        return true;
    case Tipo::Texto: {
        bool ok = false;
        QString t = std::get<QString>(d_).trimmed();
        if (TextoANumero(t)) return true;
        t.toDouble(&ok);
        return ok;
    }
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
        if (r.decimal != u'.') s.replace(u'.', r.decimal);
        return s;
    }
    case Tipo::Doble: {
        double d = std::get<double>(d_);
        QString s = QString::number(d, 'g', 15);
        if (r.decimal != u'.') s.replace(u'.', r.decimal);
        return s;
    }
    case Tipo::Booleano: return std::get<bool>(d_) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Fecha: {
        const QDateTime& f = std::get<QDateTime>(d_);
        QString s = f.date().toString(r.fechaCorta);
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
    case Tipo::Booleano: return std::get<bool>(d_) ? Currency(-1) : Currency(0);
    case Tipo::Texto: {
        auto c = TextoANumero(std::get<QString>(d_));
        if (c) return *c;
        bool ok = false;
        double d = std::get<QString>(d_).trimmed().toDouble(&ok);
        return ok ? Currency::FromDouble(d) : Currency();
    }
    default: return Currency();
    }
}

int64_t Variant::toInt64() const {
    switch (tipo()) {
    case Tipo::Entero: return std::get<int64_t>(d_);
    case Tipo::Booleano: return std::get<bool>(d_) ? -1 : 0;
    case Tipo::Doble: return int64_t(std::nearbyint(std::get<double>(d_)));
    default: return toCurrency().RoundToInteger();
    }
}

double Variant::toDouble() const {
    switch (tipo()) {
    case Tipo::Entero: return double(std::get<int64_t>(d_));
    case Tipo::Doble: return std::get<double>(d_);
    case Tipo::Texto: {
        auto c = TextoANumero(std::get<QString>(d_));
        if (c) return c->ToDouble();
        bool ok = false;
        double d = std::get<QString>(d_).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default: return toCurrency().ToDouble();
    }
}

bool Variant::toBool() const {
    switch (tipo()) {
    case Tipo::Booleano: return std::get<bool>(d_);
    case Tipo::Texto: {
        QString t = std::get<QString>(d_).trimmed();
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
        QDateTime f = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (f.isValid()) return f;
        const Regional& r = Regional::Actual();
        f = QDateTime::fromString(t, r.fechaCorta + u' ' + r.hora);
        if (f.isValid()) return f;
        QDate d = QDate::fromString(t, r.fechaCorta);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return QDateTime();
}

QByteArray Variant::toBytes() const {
    if (tipo() == Tipo::Binario) return std::get<QByteArray>(d_);
    return toString().toUtf8();
}
