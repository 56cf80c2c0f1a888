#pragma once
// The platform's variant: what a field, a parameter or a loosely typed value holds.
#include "platform/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

class Variant {
public:
    enum class Tipo { Empty, Null, Texto, Entero, Moneda, Doble, Booleano, Fecha, Binario };

    Variant() = default;
    static Variant Null() { Variant v; v.d_ = NullTag{}; return v; }
    Variant(const QString& s) : d_(s) {}
    Variant(const char* s) : d_(QString::fromUtf8(s)) {}
    Variant(int i) : d_(int64_t(i)) {}
    Variant(int64_t i) : d_(i) {}
    Variant(long long i) : d_(int64_t(i)) {}
    Variant(Currency c) : d_(c) {}
    Variant(double d) : d_(d) {}
    Variant(bool b) : d_(b) {}
    Variant(const QDateTime& f) : d_(f) {}
    Variant(const QDate& f) : d_(QDateTime(f, QTime(0, 0))) {}
    Variant(const QByteArray& b) : d_(b) {}

    Tipo tipo() const { return Tipo(d_.index()); }
    bool IsNull() const { return tipo() == Tipo::Null; }
    bool IsEmpty() const { return tipo() == Tipo::Empty; }
    bool IsNumeric() const;  // the platform's IsNumeric: numbers, and texts that read as one

    // The platform's text conversion (CStr): numbers with the regional decimal symbol,
    // booleans "True"/"False", dates as the regional short date (+ time when not midnight).
    // Null and Empty give "" (the support library's LeerCampo rule).
    QString toString() const;
    int64_t toInt64() const;       // numbers rounded half to even; non-numeric text 0
    int toInt() const { return int(toInt64()); }
    double toDouble() const;
    Currency toCurrency() const;
    bool toBool() const;           // numbers: non-zero; texts "True"/"Verdadero"/"-1"/"1"
    QDateTime toDateTime() const;  // invalid when the value is not a date
    QByteArray toBytes() const;

    const QString* texto() const { return std::get_if<QString>(&d_); }

    bool operator==(const Variant& o) const { return d_ == o.d_; }

private:
    struct EmptyTag { bool operator==(const EmptyTag&) const { return true; } };
    struct NullTag { bool operator==(const NullTag&) const { return true; } };
    std::variant<EmptyTag, NullTag, QString, int64_t, Currency, double, bool, QDateTime, QByteArray> d_;
};
