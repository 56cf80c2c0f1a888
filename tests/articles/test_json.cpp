// The lenient JSON reader: what it reads, the messages it leaves with their positions, where a
// failed member or item ends its object or array, the nesting bound, the values as the clients
// read them; and the text buffer the string reader collects into.
#include "articles/JSON.h"
#include "articles/cStringBuilder.h"

#include "support/EstadoLimpio.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The tree in one line: keys and texts quoted, <vacio> for the empty value, <nada> for no object.
QString Ver(const JsonValor& v) {
    switch (v.tipo()) {
    case JsonValor::Tipo::Nada: return QStringLiteral("<nada>");
    case JsonValor::Tipo::Vacio: return QStringLiteral("<vacio>");
    case JsonValor::Tipo::Nulo: return QStringLiteral("null");
    case JsonValor::Tipo::Texto: return u'"' + *v.texto() + u'"';
    case JsonValor::Tipo::Numero: return v.numero()->ToString();
    case JsonValor::Tipo::Booleano: return *v.booleano() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValor::Tipo::Diccionario: {
        QStringList l;
        for (const QString& k : v.Claves()) l << u'"' + k + QStringLiteral("\":") + Ver(v[k]);
        return u'{' + l.join(u',') + u'}';
    }
    case JsonValor::Tipo::Coleccion: {
        QStringList l;
        for (int i = 1; i <= v.Count(); ++i) l << Ver(v.Item(i));
        return u'[' + l.join(u',') + u']';
    }
    }
    return {};
}

// The description of the platform error the call raised, or "" when it raised none.
template <typename F>
QString Error(F&& f) {
    try {
        f();
    } catch (const ado::AdoError& e) {
        return QString::number(e.Number()) + u' ' + e.Description();
    }
    return {};
}

const char* const kCrLf = "\r\n";

}  // namespace

TEST(JsonParse, ReadsLenientTextsWithTheirMessages) {
    struct Caso { const char* texto; const char* arbol; QString errores; };
    const QString n = QString::fromLatin1(kCrLf);
    const Caso casos[] = {
        {R"({"a":1,"b":[true,false,null],"c":"x"})", R"({"a":1,"b":[true,false,null],"c":"x"})", ""},
        {R"({'a':'b'})", R"({"a":"b"})", ""},
        {R"({a:1})", R"({"a":1})", ""},
        {R"({ "a" : 1 })", R"({"a":1})", ""},
        {R"({"first name":"x", 'it:s':1})", R"({"firstname":"x","it:s":1})", ""},
        {"/* note */ {\"a\": 1} // end", R"({"a":1})", ""},
        {R"((({"a":1})))", R"({"a":1})", ""},
        {"{\"a\":1 // one\n ,\"b\" /* k */ : 2 * \"c\":3}", R"({"a":1,"b":2,"c":3})", ""},
        // Inside a "//" comment a lone "/" ends it.
        {"{\"a\":1 // x / \"b\":2}", R"({"a":1,"b":2})", ""},
        {R"({"a":1 "b":2})", R"({"a":1,"b":2})", ""},
        {R"({"A":1,"a":2,"":3})", R"({"A":1,"a":2,"":3})", ""},
        {R"({"a":1,})", R"({"a":1,"}":<vacio>})", "Missing '}': {\"a\":1,}" + n},
        {R"({"a":1,"a":2})", R"({"a":1})", "This key is already associated with an element of this collection: a" + n},
        {R"({"n":12.5,"e":1e3,"m":-0.50,"p":+7})", R"({"n":12.5,"e":1000,"m":-0.5,"p":7})", ""},
        {R"({"n":-})", "{}", "Type mismatch: n" + n},
        {R"({"n":1.2.3,"m":1})", "{}", "Type mismatch: n" + n},
        {R"({"n":1e40})", "{}", "Overflow: n" + n},
        {R"({"s":"caf\u00e9 \q"})", R"({"s":"café q"})", ""},
        // Four characters are passed over whatever \u read: here the closing marks too.
        {R"(["\u41"])", R"(["A"])", "Missing ']': [\"\\u41\"]" + n},
        {R"(["\"\\\/\'\b\f\n\r\t", "it's", 'say "hi"'])", "[\"\"\\/'\b\f\n\r\t\",\"it's\",\"say \"hi\"\"]", ""},
        {R"({"s":"abc)", R"({"s":"abc"})", "Missing '}': {\"s\":\"abc" + n},
        {"   ", "<nada>", "Invalid JSON"},
        {"", "<nada>", "Invalid JSON"},
        {"abc {\"a\":1}", "<nada>", "Invalid JSON"},
        {"[1,2", "[1,<vacio>]", "Missing ']': [1,2" + n},
        {R"({"a":1)", R"({"a":<vacio>})", "Missing '}': {\"a\":1" + n},
        {R"([[]  ,{},"x",null])", R"([[],{},"x",null])", ""},
        {R"({"a":null,"b":{"c":[1,{"d":true}]}})", R"({"a":null,"b":{"c":[1,{"d":true}]}})", ""},
        // The last 20 characters; the next 20 from the failure.
        {R"({"a":"0123456789012345678901234")", R"({"a":"0123456789012345678901234"})",
         "Missing '}': 6789012345678901234\"" + n},
        {R"([1,x23456789012345678901234567])", "[1]", "Type mismatch: x2345678901234567890" + n},
        // "T" is no boolean: the number reader fails on it.
        {"[True]", "[]", "Type mismatch: True]" + n},
    };
    for (const auto& c : casos) {
        const JsonValor v = JsonParse(QString::fromUtf8(c.texto));
        EXPECT_EQ(Ver(v), QString::fromUtf8(c.arbol)) << c.texto;
        EXPECT_EQ(JsonParseErrors, c.errores) << c.texto;
    }
}

TEST(JsonParse, AFailedMemberEndsOnlyTheInnermostReader) {
    struct Caso { const char* texto; const char* arbol; const char* errores; };
    const Caso casos[] = {
        // A word that is not true, false or null stays where it is: an object reads it as a key.
        {R"({"a":tru,"b":1})", R"({"a":false,"tru,b":1})", "Invalid Boolean at position 6 : tru,\"b\":1}\r\n"},
        {R"({"a":nil})", R"({"a":<vacio>,"nil}":<vacio>})", "Invalid null value at position 6 : nil}\r\nMissing '}': {\"a\":nil}\r\n"},
        // An array ends at such a word, after its message; an enclosing array meets it again.
        {R"([1,nul,2])", "[1,<vacio>]", "Invalid null value at position 4 : nul,2]\r\n"},
        {R"([[fals],3])", "[[false],false]", "Invalid Boolean at position 3 : fals],3]\r\nInvalid Boolean at position 3 : fals],3]\r\n"},
        // The rest of a failed inner object or array is read by the outer one.
        {R"({"a":[x],"b":2})", R"({"a":[],"x],b":2})", "Type mismatch: x],\"b\":2}\r\n"},
        {R"({"o":{"n":-,"m":1},"p":2})", R"({"o":{},"m":1})", "Type mismatch: n\r\n"},
        // A quoted key not followed by ":" is logged; its value is read from there.
        {R"({"a" x:1})", "{}", "Invalid Key at position 6 : a\r\nType mismatch: a\r\n"},
    };
    for (const auto& c : casos) {
        const JsonValor v = JsonParse(QString::fromUtf8(c.texto));
        EXPECT_EQ(Ver(v), QString::fromUtf8(c.arbol)) << c.texto;
        EXPECT_EQ(JsonParseErrors, QString::fromUtf8(c.errores)) << c.texto;
    }
}

// An answer full of bare words: each message quotes a short excerpt and the whole text has a cap.
TEST(JsonParse, ManyBadWordsKeepTheErrorTextBounded) {
    QString texto = QStringLiteral("{");
    for (int i = 0; i < 16000; ++i) texto += QStringLiteral("\"k%1\":nx,").arg(i);
    texto += u'}';
    (void)JsonParse(texto);
    EXPECT_LE(JsonParseErrors.size(), 64 * 1024 + 200);
    const QStringList lineas = JsonParseErrors.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(lineas[0], "Invalid null value at position 7 : " + texto.mid(6, 40));
    for (const QString& l : lineas) EXPECT_LE(l.size(), 100) << l.left(120).toStdString();

    // A message that quotes a 200 KB key is cut: the text stays under its cap.
    const QString clave(200000, u'k');
    for (const QString& t : {"{\"" + clave + "\":1,\"" + clave + "\":2}", "{\"" + clave + "\" x:1}"}) {
        (void)JsonParse(t);
        EXPECT_LE(JsonParseErrors.size(), 64 * 1024);
        EXPECT_TRUE(JsonParseErrors.contains(QString(500, u'k'))) << JsonParseErrors.left(60).toStdString();
    }
}

TEST(JsonParse, NestingPastTheBoundFailsTheInnermostReaderAndNeverCrashes) {
    const auto anidado = [](int n) { return QString(n, u'[') + QString(n, u']'); };
    JsonValor v = JsonParse(anidado(kJsonProfundidadMaxima));
    EXPECT_TRUE(v.EsColeccion());
    EXPECT_EQ(JsonParseErrors, "");

    v = JsonParse(anidado(kJsonProfundidadMaxima + 1));
    EXPECT_TRUE(v.EsColeccion());
    EXPECT_EQ(JsonParseErrors, "Out of stack space: []" + QString(18, u']') + "\r\n");

    // A value too deep is passed over whole, once: its brackets are not met again one by one
    // (which cost a failure each, seconds of processor for a megabyte of them).
    v = JsonParse(QString(550000, u'[') + QString(550000, u']'));
    EXPECT_TRUE(v.EsColeccion());
    EXPECT_EQ(JsonParseErrors, "Out of stack space: " + QString(20, u'[') + "\r\n");
    for (const QString& texto : {QString(1100000, u'['), QString("{\"a\":").repeated(220000),
                                 QString("[{\"a\":").repeated(180000)}) {
        v = JsonParse(texto);
        EXPECT_FALSE(v.EsNada());
        ASSERT_FALSE(JsonParseErrors.isEmpty());
        EXPECT_EQ(JsonParseErrors.count("Out of stack space: "), 1);
        EXPECT_TRUE(JsonParseErrors.endsWith("Missing ']': " + texto.right(20) + "\r\n") ||
                    JsonParseErrors.endsWith("Missing '}': " + texto.right(20) + "\r\n"))
            << JsonParseErrors.right(60).toStdString();
    }
}

TEST(JsonValor, ReadsAsThePlatformAssigns) {
    EstadoLimpio estado;
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);

    const JsonValor v = JsonParse(QStringLiteral(
        R"({"data":{"description":"Leche","price":1234.5,"q1":2.5,"q2":3.5,"big":3e9,"none":null,"ok":true,)"
        R"("txt":"12,5","prices":[{"commerce":"A"},{"commerce":"B"}]}})"));
    ASSERT_TRUE(v.EsDiccionario());
    const JsonValor d = v["data"];
    EXPECT_EQ(d["description"].ComoTexto(), "Leche");
    EXPECT_EQ(d["price"].ComoTexto(), "1234,5");
    EXPECT_EQ(d["price"].ComoMoneda().Scaled(), 12345000);
    EXPECT_DOUBLE_EQ(d["price"].ComoDoble(), 1234.5);
    EXPECT_EQ(d["q1"].ComoEntero(), 2);
    EXPECT_EQ(d["q2"].ComoEntero(), 4);
    EXPECT_TRUE(d["ok"].ComoBooleano());
    EXPECT_EQ(d["ok"].ComoTexto(), "True");
    EXPECT_EQ(d["txt"].ComoMoneda().Scaled(), 125000);
    EXPECT_TRUE(d["missing"].EsVacio());
    EXPECT_EQ(d["missing"].ComoTexto(), "");
    EXPECT_EQ(d["missing"].ComoEntero(), 0);
    EXPECT_TRUE(d.Exists("none"));
    EXPECT_FALSE(d.Exists("Description"));
    EXPECT_EQ(d.Claves().first(), "description");

    const JsonValor precios = d["prices"];
    ASSERT_EQ(precios.Count(), 2);
    EXPECT_EQ(precios.Item(2)["commerce"].ComoTexto(), "B");

    EXPECT_EQ(Error([&] { d["none"].ComoTexto(); }), "94 Invalid use of Null");
    EXPECT_EQ(Error([&] { d["none"].ComoMoneda(); }), "94 Invalid use of Null");
    EXPECT_EQ(Error([&] { d["big"].ComoEntero(); }), "6 Overflow");
    EXPECT_EQ(Error([&] { d["description"].ComoEntero(); }), "13 Type mismatch");
    EXPECT_EQ(Error([&] { d.ComoTexto(); }), "13 Type mismatch");
    EXPECT_EQ(Error([&] { d["description"]["x"]; }), "424 Object required");
    EXPECT_EQ(Error([&] { d["missing"].Count(); }), "424 Object required");
    EXPECT_EQ(Error([&] { precios.Item(0); }), "9 Subscript out of range");
    EXPECT_EQ(Error([&] { precios.Item(3); }), "9 Subscript out of range");
}

TEST(cStringBuilder, GrowsByWholeChunksAndGivesThemBack) {
    cStringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.ChunkSize(), 8192);
    EXPECT_EQ(sb.toString(), "");

    sb.Append(QString(8192, u'a'));
    EXPECT_EQ(sb.Capacity(), 8192);
    sb.Append(QStringLiteral("b"));
    EXPECT_EQ(sb.Length(), 8193);
    EXPECT_EQ(sb.Capacity(), 16384);
    sb.Remove(0, 8000);
    EXPECT_EQ(sb.toString(), QString(192, u'a') + u'b');
    sb.HeapMinimize();
    EXPECT_EQ(sb.Capacity(), 8192);
    EXPECT_EQ(sb.toString(), QString(192, u'a') + u'b');
    sb.HeapMinimize();  // no more than a chunk spare: nothing changes
    EXPECT_EQ(sb.Capacity(), 8192);

    // The capacity never shrinks when the text is replaced; Clear gives it all back.
    sb.Append(QString(9000, u'c'));
    sb.setTheString(QStringLiteral("xy"));
    EXPECT_EQ(sb.toString(), "xy");
    EXPECT_EQ(sb.Capacity(), 16384);
    sb.setTheString(QString());
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 0);
    sb.AppendNL(QStringLiteral("z"));
    sb.Clear();
    EXPECT_EQ(sb.Capacity(), 0);
    EXPECT_EQ(sb.toString(), "");

    sb.setChunkSize(4);
    EXPECT_EQ(sb.ChunkSize(), 4);
    sb.AppendNL(QStringLiteral("abc"));
    EXPECT_EQ(sb.toString(), "abc\r\n");
    EXPECT_EQ(sb.Capacity(), 8);
    EXPECT_EQ(Error([&] { sb.setChunkSize(0); }), "5 Invalid procedure call or argument");
}

TEST(cStringBuilder, InsertRemoveAndFindKeepToTheTextHeld) {
    cStringBuilder sb;
    sb.Append(QStringLiteral("abcabc"));
    sb.Insert(6, QStringLiteral("!"));  // at Length: appends
    sb.Insert(0, QStringLiteral(">"));
    sb.InsertByVal(4, QStringLiteral("-"));
    EXPECT_EQ(sb.toString(), ">abc-abc!");

    struct Caso { const char* nombre; std::function<void()> llamada; };
    const Caso errores[] = {
        {"insert past the length", [&] { sb.Insert(sb.Length() + 1, QStringLiteral("x")); }},
        {"insert before the start", [&] { sb.Insert(-1, QStringLiteral("x")); }},
        {"remove past the end", [&] { sb.Remove(5, 5); }},
        {"remove from past the length", [&] { sb.Remove(10, 0); }},
        {"remove a negative count", [&] { sb.Remove(3, -1); }},
        {"remove before the start", [&] { sb.Remove(-1, 1); }},
    };
    for (const auto& c : errores) {
        EXPECT_EQ(Error(c.llamada), "9 Subscript out of range") << c.nombre;
        EXPECT_EQ(sb.toString(), ">abc-abc!") << c.nombre;
    }
    sb.Remove(sb.Length(), 0);
    EXPECT_EQ(sb.toString(), ">abc-abc!");

    sb.setTheString(QStringLiteral("abcabc"));
    sb.Remove(3, 3);  // the buffer still holds "abcabc" and the text is "abc"
    EXPECT_EQ(sb.toString(), "abc");
    EXPECT_EQ(sb.Find(QStringLiteral("c")), 3);
    EXPECT_EQ(sb.Find(QStringLiteral("cab")), 0);   // reaches into the spare room
    EXPECT_EQ(sb.Find(QStringLiteral("bc"), 3), 0);  // only in the spare room from there
    EXPECT_EQ(sb.Find(QStringLiteral("B"), -5), 0);
    EXPECT_EQ(sb.Find(QStringLiteral("B"), -5, cStringBuilder::vbTextCompare), 2);
    EXPECT_EQ(sb.Find(QStringLiteral("a"), 2), 0);
}
