/*
 * Checks the Conv conversions against fixed expected results: reading numbers, whole-number and
 * currency casts, rounding, dates, Format pictures and string cuts. RegionalFijo pins the decimal
 * and thousands separators for one scope, so the results do not depend on the machine's settings.
 * The date test installs a fixed clock through Reloj and removes it at the end. A failing
 * conversion is expected to throw ErrVb with a given number.
 */
#include "platform/Conversiones.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"

#include <gtest/gtest.h>

using namespace Conv;

namespace {
// Pins the regional settings for one test and restores the previous ones.
class RegionalFijo {
public:
    // Builds on a default Regional with only the two separators set, so any other regional field
    // takes its default for the duration. The settings in force before are kept in antes_ for the
    // destructor.
    explicit RegionalFijo(QChar decimal, QChar miles) : antes_(Regional::Actual()) {
        Regional r;
        r.decimal = decimal;
        r.miles = miles;
        Regional::Fijar(r);
    }
    // Restores on scope exit. Nested instances therefore unwind in reverse order, and the last one
    // destroyed puts back the settings from before the first.
    ~RegionalFijo() { Regional::Fijar(antes_); }
private:
    Regional antes_;
};
// Returned by value as a prvalue. Guaranteed copy elision means no temporary is destroyed early
// and restores the settings too soon.
RegionalFijo Punto() { return RegionalFijo(u'.', u','); }
}  // namespace

TEST(Conversiones, ValReadsTheLeadingNumber) {
    // A comma locale is pinned to show Val ignoring it. "1,5" stops at the comma and gives 1, and
    // "1.5.6" gives 1.5. Blanks, tabs and newlines inside the digits are skipped ("\t9\n9" gives
    // 99). "&HFFFF" wraps to -1.
    RegionalFijo r(u',', u'.');  // Val ignores the regional settings
    struct Caso { const char* texto; double valor; };
    const Caso casos[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"  1 2 3", 123}, {"-3.5x", -3.5}, {"1,5", 1}, {"1.5.6", 1.5},
        {".5", 0.5}, {"1e3", 1000}, {"2D2", 200}, {"1e", 1}, {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15},
        {"- 4", -4}, {"+7", 7}, {"0001234", 1234}, {"\t9\n9", 99},
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    // ValMoneda keeps four decimals as a scaled integer. For example, 123.45678 becomes 1234567.8,
    // which rounds to 1234568.
    EXPECT_EQ(ValMoneda("123.45678xyz").Scaled(), 1234568);
    EXPECT_EQ(ValMoneda("nada").Scaled(), 0);
    EXPECT_EQ(ValMoneda("-0.1").Scaled(), -1000);
}

TEST(Conversiones, IsNumericOnTextFollowsTheRegionalSettings) {
    struct Caso { const char* texto; bool coma; bool numerico; };
    const Caso casos[] = {
        {"12", true, true},      {" 12 ", true, true},   {"", true, false},       {" ", true, false},
        {"12,5", true, true},    {"1.234,5", true, true}, {"12.5", true, true},   // "." groups in a comma locale
        {"12,5", false, true},   {"12.5", false, true},  {"1,234.5", false, true}, {"1.2.3", false, false},
        {"-3", true, true},      {"3-", true, true},     {"(3)", true, true},     {"$ 3", true, true},
        {"1e3", true, true},     {"1e", true, false},    {"abc", true, false},    {"3a", true, false},
        {"&H10", true, true},    {"--3", true, false},   {",", true, false},      {"0,", true, true},
    };
    for (const auto& c : casos) {
        // The guard lives inside the loop body, so each case restores the settings before the next
        // one pins its own.
        RegionalFijo r = c.coma ? RegionalFijo(u',', u'.') : Punto();
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.texto)), c.numerico) << c.texto << (c.coma ? " (coma)" : " (punto)");
    }
    // An empty Variant and a boolean count as numeric. Null and a date do not.
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_FALSE(IsNumeric(Variant::Null()));
    EXPECT_TRUE(IsNumeric(Variant(true)));
    EXPECT_FALSE(IsNumeric(Variant(QDate(2024, 1, 1))));
}

TEST(Conversiones, WholeNumbersRoundHalfToEvenWithinTheirLimits) {
    auto r = Punto();
    struct Caso { Variant v; int16_t entero; };
    // Ties go to the even neighbour. Currency scaled 45000 (4.5) gives 4 and 55000 (5.5) gives 6,
    // while true gives -1.
    const Caso casos[] = {
        {Variant(2.5), 2}, {Variant(3.5), 4}, {Variant(-2.5), -2}, {Variant(2.5000001), 3}, {Variant("0.5"), 0},
        {Variant("1.5"), 2}, {Variant(" 12 "), 12}, {Variant(Currency::FromScaled(45000)), 4},
        {Variant(Currency::FromScaled(55000)), 6}, {Variant(true), -1}, {Variant(), 0}, {Variant("True"), -1},
        {Variant(32767), 32767}, {Variant(-32768), -32768}, {Variant(32767.4), 32767}, {Variant("-32768.5"), -32768},
    };
    for (const auto& c : casos) EXPECT_EQ(CInt(c.v), c.entero) << c.v.toString().toStdString();

    // 32767.5 overflows because it rounds to 32768 before the range check. 32767.4 stays in range.
    const Variant desbordan16[] = {Variant(32768), Variant(-32769), Variant(32767.5), Variant("40000"), Variant(1e10)};
    for (const auto& v : desbordan16) {
        try {
            CInt(v);
            ADD_FAILURE() << "no overflow for " << v.toString().toStdString();
        } catch (const ErrVb& e) {
            EXPECT_EQ(e.Number(), 6);
        }
    }
    EXPECT_EQ(CLng(Variant(32768)), 32768);
    EXPECT_EQ(CLng(Variant("2147483647")), 2147483647);
    EXPECT_EQ(CLng(Variant(-2147483648.0)), INT32_MIN);
    EXPECT_EQ(CLng(Variant(4.5)), 4);
    try { CLng(Variant("2147483648")); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 6); }
    // The operand is -2147483649.5, one below the lowest 32-bit value, so CLng raises error 6.
    try { CLng(Variant(-2147483648.5 - 1)); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 6); }
    try { CInt(Variant("abc")); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 13); }
    try { CInt(Variant::Null()); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 94); }
}

TEST(Conversiones, CurrencyAndDoubleFromText) {
    {
        // In this scope "." is the thousands separator and "," the decimal. "0,00005" is a tie at
        // the fourth decimal and rounds to even 0, while "0,00015" rounds up to 2.
        RegionalFijo r(u',', u'.');
        EXPECT_EQ(CCur(Variant("1.234,5678")).Scaled(), 12345678);
        EXPECT_EQ(CCur(Variant("0,00005")).Scaled(), 0);  // half to even at the fourth decimal
        EXPECT_EQ(CCur(Variant("0,00015")).Scaled(), 2);
        EXPECT_DOUBLE_EQ(CDbl(Variant("-12,25")), -12.25);
    }
    auto r = Punto();
    EXPECT_EQ(CCur(Variant("True")).Scaled(), -10000);
    // The double 0.1 + 0.2 is not exactly 0.3, but at four decimals it prints "0.3".
    EXPECT_EQ(CCur(Variant(0.1 + 0.2)).ToString(), "0.3");
    EXPECT_EQ(CCur(Variant("1e2")).ToString(), "100");
    try { CCur(Variant("x")); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 13); }
    EXPECT_TRUE(CBool(Variant("1")));
    EXPECT_FALSE(CBool(Variant("False")));
}

TEST(Conversiones, RoundIsBankersAndStrKeepsTheSignColumn) {
    // Values are scaled by 10000. For example, 12345 (1.2345) to 3 decimals ties and goes to the
    // even 1.234, giving 12340. 12346 gives 1.235, which is 12350.
    struct Caso { int64_t escalado; int decimales; int64_t resultado; };
    const Caso casos[] = {
        {1250, 2, 1200}, {3750, 2, 3800}, {25000, 0, 20000}, {35000, 0, 40000}, {-25000, 0, -20000},
        {12346, 3, 12350}, {12345, 3, 12340}, {12345, 4, 12345}, {-1250, 2, -1200},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Round(Currency::FromScaled(c.escalado), c.decimales).Scaled(), c.resultado) << c.escalado;
    // 0.125 and 0.375 are exact in binary, so these are true ties and show the double overload
    // also rounds half to even.
    EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(Round(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(Round(2.5), 2);
    // Str leaves a blank where the sign would go for values that are not negative. It drops the
    // zero before the point: 0.5 prints " .5".
    EXPECT_EQ(Str(int64_t(5)), " 5");
    EXPECT_EQ(Str(int64_t(-5)), "-5");
    EXPECT_EQ(Str(int64_t(0)), " 0");
    EXPECT_EQ(Str(Currency::FromScaled(5000)), " .5");
    EXPECT_EQ(Str(Currency::FromScaled(-15000)), "-1.5");
}

TEST(Conversiones, DatesAreReadDayFirst) {
    // The fixed clock gives "5/3" the year 2025. It also resolves two-digit years: 24 becomes 2024
    // and 45 becomes 1945.
    Reloj::InstalarAhora([] { return QDateTime(QDate(2025, 6, 1), QTime(10, 0)); });
    struct Caso { const char* texto; QDateTime esperado; };
    const Caso casos[] = {
        {"05/3/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5/3/24", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5/3/45", QDateTime(QDate(1945, 3, 5), QTime(0, 0))},
        {"31-12-2023", QDateTime(QDate(2023, 12, 31), QTime(0, 0))},
        {"1.2.2020", QDateTime(QDate(2020, 2, 1), QTime(0, 0))},
        {" 05/03/2024 14:30 ", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"05/03/2024 14:30:15", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))},
        {"05/03/2024 2:30 PM", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"5/3", QDateTime(QDate(2025, 3, 5), QTime(0, 0))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05T08:09:10", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
        {"14:30", QDateTime(QDate(1899, 12, 30), QTime(14, 30))},
        {"29/02/2024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
    };
    for (const auto& c : casos) {
        auto f = LeerFecha(QString::fromUtf8(c.texto));
        ASSERT_TRUE(f.has_value()) << c.texto;
        EXPECT_EQ(*f, c.esperado) << c.texto;
        EXPECT_TRUE(IsDate(QString::fromUtf8(c.texto))) << c.texto;
    }
    // "5/13/2024" is refused, which confirms the day is read first. "29/02/2023" is refused
    // because 2023 is not a leap year. "1/2/345" is refused for its three-digit year.
    const char* noFechas[] = {"", "abc", "32/01/2024", "29/02/2023", "5/13/2024", "12", "05/03/2024 25:00",
                              "05/03/2024 x", "1/2/345", "05//2024"};
    for (const char* t : noFechas) EXPECT_FALSE(IsDate(QString::fromUtf8(t))) << t;
    EXPECT_EQ(CDate(Variant("5/3/2024")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    try { CDate(Variant("x")); ADD_FAILURE(); } catch (const ErrVb& e) { EXPECT_EQ(e.Number(), 13); }
    EXPECT_TRUE(IsDate(Variant(QDate(2024, 1, 1))));
    EXPECT_FALSE(IsDate(Variant(5)));
    // Noon adds .5 to the day count, and a bare time takes the day-zero date 1899-12-30.
    // SerieAFecha inverts the conversion.
    EXPECT_DOUBLE_EQ(FechaASerie(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    EXPECT_EQ(SerieAFecha(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    // Clears the clock so later tests see the real time.
    Reloj::InstalarAhora(nullptr);
}

TEST(Conversiones, FormatPicturesOfTheParts) {
    // The pictures take "." as grouping and "," as decimal under this locale. Unlike CInt and
    // Round, Format rounds half away from zero, so 999.995 becomes "1000,00". Zero pictures pad
    // numbers but never truncate longer ones. Text that is not a number, and Null, come back as is
    // or empty. "mm" next to hours means minutes.
    RegionalFijo r(u',', u'.');
    struct Caso { Variant v; const char* formato; const char* esperado; };
    const QDateTime f(QDate(2024, 3, 5), QTime(14, 7, 9));
    const Caso casos[] = {
        {Variant(123), "00000000", "00000123"},
        {Variant("123"), "00000000", "00000123"},
        {Variant(" 7 "), "0000", "0007"},
        {Variant(123456789), "0000", "123456789"},
        {Variant(""), "0000", ""},
        {Variant("A1"), "0000", "A1"},  // a text that is no number comes back as it is
        {Variant(5), "00", "05"},
        {Variant(Currency::FromScaled(12345670)), "#,##0.00", "1.234,57"},
        {Variant(Currency::FromScaled(12345670)), "###,###,###,###0.00", "1.234,57"},
        {Variant(Currency::FromScaled(12345670)), "##########0.00", "1234,57"},
        {Variant(1234567.891), "#,##0.00", "1.234.567,89"},
        {Variant(-1234.5), "0.00", "-1234,50"},
        {Variant(0.125), "0.00", "0,13"},  // Format rounds half away from zero
        {Variant(-0.001), "0.00", "0,00"},
        {Variant(0), "0.00", "0,00"},
        {Variant(0.5), "#.00", ",50"},
        {Variant(5), "#.##", "5,"},
        {Variant(5), "############0.", "5,"},
        {Variant("12,5"), "########0.0", "12,5"},
        {Variant(0.256), "0.0%", "25,6%"},
        {Variant(-5), "0;(0)", "(5)"},
        {Variant(0), "0;(0);\"cero\"", "cero"},
        {Variant(999.995), "0.00", "1000,00"},
        {Variant(f), "dd/mm/yyyy", "05/03/2024"},
        {Variant(f), "DD/MM/YYYY", "05/03/2024"},
        {Variant(f), "d/m/yy", "5/3/24"},
        {Variant(f), "hh:nn:ss", "14:07:09"},
        {Variant(f), "hh:mm", "14:07"},
        {Variant(f), "mm:ss", "07:09"},
        {Variant(f), "dd/mm", "05/03"},
        {Variant(f), "dd/mm/yy hh:mm", "05/03/24 14:07"},
        {Variant(f), "dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},
        {Variant(f), "yyyymmdd", "20240305"},
        {Variant(f), "h:nn AM/PM", "2:07 PM"},
        {Variant(f), "mmmm", "marzo"},
        {Variant("05/03/2024"), "yyyymmdd", "20240305"},
        {Variant("no es fecha"), "dd/mm/yyyy", "no es fecha"},
        {Variant(Currency::FromScaled(12345)), "", "1,2345"},
        {Variant(1234.5), "Standard", "1.234,50"},
        {Variant(1234.5), "Fixed", "1234,50"},
        {Variant(f), "Short Date", "05/03/2024"},
        {Variant::Null(), "0000", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Format(c.v, QString::fromUtf8(c.formato)).toStdString(), std::string(c.esperado))
            << c.v.toString().toStdString() << " with " << c.formato;
    // Under the dot locale the same picture groups with "," and text is parsed with "," as
    // grouping.
    auto p = Punto();
    EXPECT_EQ(Format(Variant(1234.5), "#,##0.00"), "1,234.50");
    EXPECT_EQ(Format(Variant("1,234.5"), "0.00"), "1234.50");
}

TEST(Conversiones, TrimsTakeBlanksOnlyAndCutsAreSafe) {
    struct Caso { const char* texto; const char* l; const char* r; const char* t; };
    // Only spaces are trimmed; tabs survive at either end.
    const Caso casos[] = {
        {"  a b  ", "a b  ", "  a b", "a b"}, {"", "", "", ""}, {"   ", "", "", ""},
        {"\tx\t", "\tx\t", "\tx\t", "\tx\t"}, {" \tx ", "\tx ", " \tx", "\tx"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LTrim(c.texto), c.l) << c.texto;
        EXPECT_EQ(RTrim(c.texto), c.r) << c.texto;
        EXPECT_EQ(Trim(c.texto), c.t) << c.texto;
    }
    // Out-of-range cuts clamp instead of raising. Mid and InStr count from 1, and a Mid start of 0
    // acts like 1. InStr returns 0 when nothing is found, and its fourth argument makes the search
    // case-insensitive.
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 5), "abc");
    EXPECT_EQ(Right("abc", 1), "c");
    EXPECT_EQ(Right("abc", 0), "");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5), "ef");
    EXPECT_EQ(Mid("abc", 10, 2), "");
    EXPECT_EQ(Mid("abc", 0, 2), "ab");
    EXPECT_EQ(Mid("abc", 2, 10), "bc");
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr("abcabc", "c", 4), 6);
    EXPECT_EQ(InStr("abc", "C"), 0);
    EXPECT_EQ(InStr("abc", "C", 1, true), 3);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(StringOf(3, u'0'), "000");
}
