#pragma once
// Exact money: a fixed-point number with four decimals, as the platform's currency type.
// Amounts never pass through a binary double on their way to or from the database.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Currency() = default;
    constexpr Currency(int entero) : v_(int64_t(entero) * Escala) {}
    static constexpr Currency FromScaled(int64_t escalado) { Currency c; c.v_ = escalado; return c; }
    // Rounds half to even at the fourth decimal, as the platform does on conversion.
    static Currency FromDouble(double d);
    // Text in the invariant form: optional sign, digits, optional "." and decimals
    // (more than four decimals are rounded half to even). Blanks around are allowed.
    static std::optional<Currency> Parse(QStringView texto);

    constexpr int64_t Scaled() const { return v_; }
    double ToDouble() const { return double(v_) / Escala; }
    // Invariant text without trailing zeros: "1234.5", "-0.25", "7".
    QString ToString() const;
    // Fixed number of decimals (0..4), rounded half away from zero, "." separator.
    QString ToFixed(int decimales) const;
    // Half-to-even rounding to an integer, as the platform's integer conversions do.
    int64_t RoundToInteger() const;
    Currency Round(int decimales) const;  // half away from zero

    Currency operator-() const { return FromScaled(-v_); }
    Currency operator+(Currency o) const { return FromScaled(v_ + o.v_); }
    Currency operator-(Currency o) const { return FromScaled(v_ - o.v_); }
    Currency operator*(Currency o) const;  // result rounded half to even to four decimals
    Currency operator/(Currency o) const;  // idem; division by zero gives 0
    Currency& operator+=(Currency o) { v_ += o.v_; return *this; }
    Currency& operator-=(Currency o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool IsZero() const { return v_ == 0; }

private:
    int64_t v_ = 0;
};
