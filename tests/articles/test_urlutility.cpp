// Percent escaping of web addresses: what is escaped, the query left alone, the plus-sign rule,
// the length bound, and unescaping.
#include "articles/URLUtility.h"

#include "platform/ado/Ado.h"

#include <gtest/gtest.h>

TEST(URLUtility, EncodesUpToTheQueryThenThePlusSign) {
    // mas selects the plus-sign rule for the query.
    struct Caso { const char* texto; bool mas; const char* esperado; };
    // Escaping stops at "?" or "#". With mas, a blank after "?" becomes "+" and every "+" becomes
    // %2B. Without it, the query is left alone.
    const Caso casos[] = {
        {"abc-123_.~/:@!$&'()*,;=", false, "abc-123_.~/:@!$&'()*,;="},
        {"http://h:8089/CommerceFavIcon/Super Mercado?ApiKey=k1&format=ICO", true,
         "http://h:8089/CommerceFavIcon/Super%20Mercado?ApiKey=k1&format=ICO"},
        {"a b?c d", false, "a%20b?c d"},
        {"a b?c d", true, "a%20b?c+d"},
        {"a+b?x+y", false, "a+b?x+y"},
        {"a+b?x+y", true, "a%2Bb?x%2By"},
        {"100%", false, "100%25"},
        {"\"<{|}>\\^`", false, "%22%3C%7B%7C%7D%3E%5C%5E%60"},
        {"caf\xc3\xa9 \xe2\x82\xac", false, "caf%E9%20%80"},  // Windows-1252 bytes
        {"tab\there\x7f", false, "tab%09here%7F"},
        {"x#a b%", false, "x#a b%"},
        {"", true, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(URLEncode(QString::fromUtf8(c.texto), c.mas), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST(URLUtility, RefusesATextPastTheBound) {
    // Exactly kURLLargoMaximo blanks are accepted, each one tripling to "%20".
    EXPECT_EQ(URLEncode(QString(kURLLargoMaximo, u' '), false), QStringLiteral("%20").repeated(kURLLargoMaximo));
    try {
        // One character past the bound raises an AdoError.
        URLEncode(QString(kURLLargoMaximo + 1, u'a'), false);
        ADD_FAILURE() << "no error raised";
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.Number(), -2147166464L);
        EXPECT_EQ(e.error().Source, "URLUtility.URLEncode");
        EXPECT_EQ(e.Description(), "URL parameter too long");
    }
}

// Decoding covers the whole text, past "?" and "#" as well.
TEST(URLUtility, DecodesTheWholeText) {
    struct Caso { const char* texto; bool mas; const char* esperado; };
    // Malformed escapes such as "%zz" stay literal, and hex digits are read in either case.
    const Caso casos[] = {
        {"a+b%20c", true, "a b c"},
        {"a+b%20c", false, "a+b c"},
        {"%2B", true, "+"},
        {"caf%E9%20%80", false, "caf\xc3\xa9 \xe2\x82\xac"},
        {"x?y%20z#%41", false, "x?y z#A"},
        {"%zz%4%", false, "%zz%4%"},
        {"%4a%4A", false, "JJ"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(URLDecode(QString::fromUtf8(c.texto), c.mas), QString::fromUtf8(c.esperado)) << c.texto;
    const QString texto = QString::fromUtf8("Almacén 50% \"Don José\" + hijos");
    // Encoding and then decoding with mas returns the original text.
    EXPECT_EQ(URLDecode(URLEncode(texto, true), true), texto);
}
