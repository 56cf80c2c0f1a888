/*
 * Tests that Decimal reads invariant text into a value and a scale, rounds digits past the 28th
 * decimal or past 96 bits half to even, refuses malformed or overflowing text with a failure
 * reason, compares by value whatever the scale, and converts to currency, int64, double and text.
 * Most tests are tables of cases checked in a loop, each failure tagged with its input text.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

namespace {
// Parses Latin-1 text and records a failure naming the text when parsing fails. It then returns a
// default Decimal, so the test's later expectations still run instead of the test aborting.
Decimal D(const char* texto) {
    auto d = Decimal::Parse(QString::fromLatin1(texto));
    EXPECT_TRUE(d.has_value()) << texto;
    return d.value_or(Decimal());
}
}  // namespace

TEST(Decimal, ReadsTheInvariantTextExactly) {
    // The scale is the one parsed, not the one printed: "1.50" keeps scale 2 though it prints
    // "1.5", and "1e3" gives scale 0.
    struct Caso { const char* texto; const char* valor; int escala; };
    const Caso casos[] = {
        {"12.5", "12.5", 1}, {"-0.25", "-0.25", 2}, {"1.50", "1.5", 2}, {"1e3", "1000", 0},
        {"1E+3", "1000", 0}, {"2.5e-3", "0.0025", 4}, {"+7", "7", 0}, {".5", "0.5", 1}, {"5.", "5", 0},
        {" 42 ", "42", 0}, {"-0", "0", 0}, {"0.000", "0", 3}, {"007", "7", 0},
        // The largest decimal, and the smallest step.
        {"79228162514264337593543950335", "79228162514264337593543950335", 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678", 28},
        // Digits past the 28th decimal, or past 96 bits, are rounded half to even.
        {"0.00000000000000000000000000005", "0", 28},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002", 28},
        {"0.000000000000000000000000000051", "0.0000000000000000000000000001", 28},
        {"1e-40", "0", 28},
        {"9.2345678901234567890123456789", "9.234567890123456789012345679", 27},
        {"7922816251426433759354395033.54", "7922816251426433759354395033.5", 1},
        {"7922816251426433759354395033.55", "7922816251426433759354395034", 0},
        {"79228162514264337593543950335.4", "79228162514264337593543950335", 0},
        {"1000000000000000000000000000.0e0", "1000000000000000000000000000", 1},
    };
    for (const auto& c : casos) {
        const Decimal d = D(c.texto);
        EXPECT_EQ(d.ToString(), QString::fromLatin1(c.valor)) << c.texto;
        EXPECT_EQ(d.Escala(), c.escala) << c.texto;
    }
    // Negative zero must not report itself negative, beyond printing as "0".
    EXPECT_FALSE(D("-0").Negativo());
}

TEST(Decimal, RefusesWhatIsNoNumberAndWhatDoesNotFit) {
    struct Caso { const char* texto; Decimal::Fallo fallo; };
    const Caso casos[] = {
        {"", Decimal::Fallo::NoEsNumero}, {"-", Decimal::Fallo::NoEsNumero}, {".", Decimal::Fallo::NoEsNumero},
        {"1-2", Decimal::Fallo::NoEsNumero}, {"1.2.3", Decimal::Fallo::NoEsNumero}, {"1e", Decimal::Fallo::NoEsNumero},
        {"e5", Decimal::Fallo::NoEsNumero}, {"--1", Decimal::Fallo::NoEsNumero}, {"1e5.5", Decimal::Fallo::NoEsNumero},
        {"12,5", Decimal::Fallo::NoEsNumero}, {"0x10", Decimal::Fallo::NoEsNumero},
        {"79228162514264337593543950336", Decimal::Fallo::Desborde},
        {"79228162514264337593543950335.5", Decimal::Fallo::Desborde},
        {"1e29", Decimal::Fallo::Desborde}, {"-1e29", Decimal::Fallo::Desborde},
        {"1e999999999999999999", Decimal::Fallo::Desborde},
    };
    for (const auto& c : casos) {
        // Starts as Ninguno so the check below proves Parse wrote the reason rather than leaving
        // it as it was.
        Decimal::Fallo fallo = Decimal::Fallo::Ninguno;
        EXPECT_FALSE(Decimal::Parse(QString::fromLatin1(c.texto), &fallo).has_value()) << c.texto;
        EXPECT_EQ(fallo, c.fallo) << c.texto;
    }
    // A zero with any exponent is still zero; a tiny exponent does not overflow.
    EXPECT_TRUE(D("0e99999").IsZero());
    // An exponent this small rounds the value to zero rather than failing as overflow.
    EXPECT_TRUE(D("1e-99999999").IsZero());
}

TEST(Decimal, ComparesByValueWhateverTheScale) {
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("0.0"), D("-0"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_LT(D("-2"), D("-1.5"));
    // The two values differ only in the 28th decimal, so the comparison must use every digit.
    EXPECT_GT(D("0.1"), D("0.0999999999999999999999999999"));
    // The smaller value has scale 1 and the larger has scale 0, so scales must be aligned before
    // the magnitudes are compared.
    EXPECT_LT(D("7922816251426433759354395033.5"), D("79228162514264337593543950335"));
    EXPECT_GT(D("2.0000000000000000000000000001"), D("2"));
    EXPECT_EQ(-D("3.25"), D("-3.25"));
}

TEST(Decimal, ConvertsToCurrencyIntegerDoubleAndText) {
    struct Caso { const char* texto; int64_t moneda; int64_t entero; };
    // moneda is the value times 10000, rounded half to even: "0.00005" gives 0.5, which rounds to
    // 0, and "0.00015" gives 1.5, which rounds to 2. entero rounds the same way: 2.5 becomes 2,
    // 3.5 becomes 4, and "0.5000…1", just over half, becomes 1.
    const Caso casos[] = {
        {"1234.5", 12345000, 1234}, {"2.5", 25000, 2}, {"3.5", 35000, 4}, {"-2.5", -25000, -2},
        {"0.00005", 0, 0}, {"0.00015", 2, 0}, {"0.000150000000001", 2, 0}, {"0.5000000000000000000000000001", 5000, 1},
    };
    for (const auto& c : casos) {
        const Decimal d = D(c.texto);
        ASSERT_TRUE(d.ToCurrency().has_value()) << c.texto;
        EXPECT_EQ(d.ToCurrency()->Scaled(), c.moneda) << c.texto;
        EXPECT_EQ(d.ToInt64(), c.entero) << c.texto;
    }
    // 1e20 times 10000 exceeds the int64 range, so there is no currency value, and 1e19 alone
    // already exceeds the int64 maximum.
    EXPECT_FALSE(D("1e20").ToCurrency().has_value());
    EXPECT_FALSE(D("1e19").ToInt64().has_value());
    // INT64_MIN must convert even though its magnitude is one more than INT64_MAX.
    EXPECT_EQ(D("-9223372036854775808").ToInt64(), INT64_MIN);
    EXPECT_DOUBLE_EQ(D("12.5").ToDouble(), 12.5);
    // Exact equality: 0.1 must convert to the same nearest double as the literal.
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    // The character passed to ToString replaces the point as the decimal separator.
    EXPECT_EQ(D("-1234.50").ToString(u','), "-1234,5");
    EXPECT_EQ(D("0.05").ToString(u','), "0,05");
    EXPECT_EQ(Decimal(int64_t(-42)).ToString(), "-42");
    EXPECT_EQ(Decimal(INT64_MIN).ToString(), "-9223372036854775808");
}
