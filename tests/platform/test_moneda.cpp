#include "platform/Currency.h"
#include "platform/Regional.h"
#include "platform/Variant.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndRoundsHalfToEvenAtFourDecimals) {
    struct Caso { const char* texto; int64_t escalado; };
    const Caso casos[] = {
        {"1234.5", 12345000}, {"-0.25", -2500}, {" 7 ", 70000}, {"0.00005", 0}, {"0.00015", 2},
        {"0.000151", 2}, {"1.23456", 12346}, {".5", 5000},
    };
    for (const auto& c : casos) {
        auto v = Currency::Parse(QString::fromLatin1(c.texto));
        ASSERT_TRUE(v.has_value()) << c.texto;
        EXPECT_EQ(v->Scaled(), c.escalado) << c.texto;
    }
    EXPECT_FALSE(Currency::Parse(u"abc").has_value());
    EXPECT_FALSE(Currency::Parse(u"").has_value());
    EXPECT_FALSE(Currency::Parse(u"1.2.3").has_value());
}

TEST(Currency, TextAndIntegerRounding) {
    EXPECT_EQ(Currency::FromScaled(12345000).ToString(), "1234.5");
    EXPECT_EQ(Currency::FromScaled(12345000).ToFixed(2), "1234.50");
    EXPECT_EQ(Currency::FromScaled(-5).ToFixed(2), "0.00");
    EXPECT_EQ(Currency::FromScaled(25000).RoundToInteger(), 2);   // 2.5 -> 2
    EXPECT_EQ(Currency::FromScaled(35000).RoundToInteger(), 4);   // 3.5 -> 4
    EXPECT_EQ(Currency::FromScaled(-25000).RoundToInteger(), -2);
    EXPECT_EQ((Currency(3) / Currency(2)).ToString(), "1.5");
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).ToString(), "0.3");
    // The shortest text: four decimals without trailing zeros, no point for a whole amount.
    const std::pair<int64_t, const char*> textos[] = {
        {0, "0"},           {-1, "-0.0001"},      {-5000, "-0.5"},        {10000, "1"},
        {-123456, "-12.3456"}, {15000000, "1500"}, {1010, "0.101"},       {-10000, "-1"},
        {INT64_MAX, "922337203685477.5807"},      {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& [escalado, texto] : textos)
        EXPECT_EQ(Currency::FromScaled(escalado).ToString(), texto) << escalado;
}

// Rounding to fewer decimals at the ends of the range keeps the sign: one step in, never past.
TEST(Currency, RoundingAtTheEndsOfTheRange) {
    struct Caso { int64_t escalado; int decimales; int64_t resultado; };
    const Caso casos[] = {
        {INT64_MAX, 2, 9223372036854775800},  {INT64_MAX, 0, 9223372036854770000},
        {INT64_MIN, 2, -9223372036854775800}, {INT64_MIN, 0, -9223372036854770000},
        {INT64_MAX - 2, 3, 9223372036854775800}, {125, 2, 100}, {-150, 2, -200},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Currency::FromScaled(c.escalado).Round(c.decimales).Scaled(), c.resultado) << c.escalado << " " << c.decimales;
}

TEST(Variant, ConvertsLikeThePlatform) {
    EXPECT_EQ(Variant::Null().toString(), "");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(QString("12.5")).toCurrency().Scaled(), 125000);
    EXPECT_EQ(Variant(QString("x")).toCurrency().Scaled(), 0);
    EXPECT_TRUE(Variant(QString(" 3 ")).IsNumeric());
    EXPECT_FALSE(Variant(QString("3a")).IsNumeric());
    EXPECT_EQ(Variant(QDate(2024, 3, 5)).toString(), "05/03/2024");
}

TEST(Variant, TextReadsLikeTheConversions) {
    const Regional antes = Regional::Actual();
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);
    EXPECT_EQ(Variant(QString("1.234,5")).toCurrency().Scaled(), 12345000);
    EXPECT_DOUBLE_EQ(Variant(QString("-2,25")).toDouble(), -2.25);
    EXPECT_EQ(Variant(QString("2,5")).toInt64(), 2);
    EXPECT_EQ(Variant(QString("3,5")).toInt64(), 4);
    Regional::Fijar(antes);
    EXPECT_FALSE(Variant(QString("nan")).IsNumeric());
    EXPECT_FALSE(Variant(QString("inf")).IsNumeric());
    EXPECT_EQ(Variant(QString("nan")).toDouble(), 0.0);
    EXPECT_TRUE(Variant(QString("1e3")).IsNumeric());
    EXPECT_EQ(Variant(QString("1e3")).toCurrency().Scaled(), 10000000);
    EXPECT_EQ(Variant(QString("5/3/24")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(Variant(QString("2024-03-05T10:11:12")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
    EXPECT_FALSE(Variant(QString("no")).toDateTime().isValid());
}
