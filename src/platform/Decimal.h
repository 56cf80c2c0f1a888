#pragma once
// Exact decimal: a 96-bit unsigned integer, a sign and a scale of 0 to 28 (the value is the
// integer divided by 10 to the scale), as the platform's decimal type. Numbers read from outside
// (web answers) keep every digit they were written with, up to 28 or 29 significant digits.
#include "platform/Currency.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
public:
    using Entero = unsigned __int128;
    static constexpr int EscalaMaxima = 28;
    // 2^96 - 1 = 79228162514264337593543950335.
    static constexpr Entero MantisaMaxima = (Entero(1) << 96) - 1;

    // Why a text or a conversion gave no decimal: not a number (the platform's error 13), or a
    // number too large for the type asked for (error 6).
    enum class Fallo { Ninguno, NoEsNumero, Desborde };

    constexpr Decimal() = default;
    Decimal(int64_t entero);
    // The integer `mantisa` divided by 10^`escala`; nullopt when the mantissa passes 96 bits or
    // the scale is outside 0..28. A zero is never negative.
    static std::optional<Decimal> Desde(Entero mantisa, int escala, bool negativo);

    // Invariant text: optional blanks, optional sign, digits with an optional "." (at least one
    // digit), optional exponent ("e" or "E", optional sign, digits), optional blanks. "." is the
    // separator whatever the regional settings. Digits past the 28th decimal, or past what 96 bits
    // hold, are rounded half to even; a value beyond the largest decimal is a Desborde.
    static std::optional<Decimal> Parse(QStringView texto, Fallo* fallo = nullptr);

    constexpr Entero Mantisa() const { return m_; }
    constexpr int Escala() const { return escala_; }
    constexpr bool Negativo() const { return negativo_; }
    constexpr bool IsZero() const { return m_ == 0; }

    // Invariant text without trailing zeros of the decimals: "12.5", "-0.25", "1000".
    QString ToString() const;
    // The same with the given decimal symbol (the regional text of the platform's conversion).
    QString ToString(QChar decimal) const;
    // The nearest double (correctly rounded).
    double ToDouble() const;
    // Rounded half to even at the fourth decimal; nullopt when it does not fit.
    std::optional<Currency> ToCurrency() const;
    // Rounded half to even to an integer, as the platform's integer conversions; nullopt when
    // it does not fit in 64 bits (callers check their own narrower range).
    std::optional<int64_t> ToInt64() const;

    Decimal operator-() const;
    // By value: 1.50 equals 1.5.
    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

private:
    Entero m_ = 0;
    uint8_t escala_ = 0;
    bool negativo_ = false;
};
