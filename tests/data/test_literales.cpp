// SQL literals, type predicates and object-name helpers.
#include "BaseDePrueba.h"
#include "data/DB_Dll.h"
#include "platform/Regional.h"

#include <gtest/gtest.h>

namespace {
// One row of the table: the value, the type marker passed to SQLValue, and the exact literal
// expected.
struct CasoLiteral {
    Variant valor;
    QString tipo;
    QString esperado;
};

class LiteralesTest : public ::testing::Test {
protected:
    // Regional::Fijar changes process-wide number settings, so the default is restored for the
    // next test.
    void TearDown() override { Regional::Fijar(Regional{}); }
    DB_Dll db;
};
}  // namespace

TEST_F(LiteralesTest, TablaDeCasosEnCualquierRegion) {
    // With "@", null, empty or non-numeric text gives 0. Doubles round to four decimals (1.123456
    // gives 1.1235), and scaled currency 125000 gives 12.5. With "'", quotes are doubled. Null
    // gives NULL with "'" or "". Dates use the T form, with midnight added to a date alone.
    const std::vector<CasoLiteral> casos = {
        {Variant(1234.5), "@", "1234.5"},
        {Variant::Null(), "@", "0"},
        {Variant(""), "@", "0"},
        {Variant("hola"), "@", "0"},
        {Variant(-3), "@", "-3"},
        {Variant(1.123456), "@", "1.1235"},
        {Variant(Currency::FromScaled(125000)), "@", "12.5"},
        {Variant("O'Neil"), "'", "'O''Neil'"},
        {Variant(""), "'", "''"},
        {Variant::Null(), "'", "NULL"},
        {Variant(25), "", "25"},
        {Variant::Null(), "", "NULL"},
        {Variant(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7))), "'", "'2024-03-05T14:30:07'"},
        {Variant(QDate(2024, 12, 31)), "'", "'2024-12-31T00:00:00'"},
    };
    // A locale with a decimal comma and point thousands, which is the opposite of SQL's notation.
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    // Every case must give the same text under both locales, so literals never take the locale's
    // separators.
    for (const Regional& r : {Regional{}, coma}) {
        Regional::Fijar(r);
        for (const auto& c : casos) {
            EXPECT_EQ(db.SQLValue(c.valor, c.tipo).toStdString(), c.esperado.toStdString())
                << "valor " << c.valor.toString().toStdString() << " tipo " << c.tipo.toStdString();
            // SQLValue2 must agree with SQLValue in every case.
            EXPECT_EQ(db.SQLValue2(c.valor, c.tipo), db.SQLValue(c.valor, c.tipo));
        }
    }
    // A decimal comma typed under the comma locale becomes a point.
    Regional::Fijar(coma);
    // Text typed with a comma is read under the current locale, so "12,5" becomes 12.5.
    EXPECT_EQ(db.SQLValue(Variant("12,5"), "@"), "12.5");
}

// With no type marker, the value is quoted as text.
TEST_F(LiteralesTest, SinTipoEsTexto) { EXPECT_EQ(db.SQLValue(Variant("abc")), "'abc'"); }

TEST_F(LiteralesTest, FechaUnicaForma) {
    // Whole seconds have no fraction, an invalid QDateTime gives NULL without quotes, and
    // milliseconds add three digits after a point.
    EXPECT_EQ(DB_Dll::adodate(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "'2026-01-02T03:04:05'");
    EXPECT_EQ(DB_Dll::adodate(QDateTime()), "NULL");
    EXPECT_EQ(DB_Dll::adodate(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 7, 250))), "'2024-03-15T14:30:07.250'");
}

class FechaIdaYVuelta : public BaseDePrueba {};

// Row 2 is the same second as row 1 without its 250 ms. If the fraction were lost on reading or
// writing, the equality would find row 2, or the less-than count would be 0.
TEST_F(FechaIdaYVuelta, UnaFechaLeidaEncuentraSuPropiaFila) {
    Sql("CREATE TABLE T (ID int PRIMARY KEY, F datetime NULL)");
    Sql("INSERT INTO T (ID, F) VALUES (1, " + DB_Dll::adodate(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 7, 250))) + ")");
    Sql("INSERT INTO T (ID, F) VALUES (2, " + DB_Dll::adodate(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 7))) + ")");
    const QDateTime leida = Valor("SELECT F FROM T WHERE ID = 1").toDateTime();
    EXPECT_EQ(leida.time().msec(), 250);
    EXPECT_EQ(Valor("SELECT ID FROM T WHERE F = " + DB_Dll::adodate(leida)).toInt(), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM T WHERE F < " + DB_Dll::adodate(leida)).toInt(), 1);
}

// These predicates take ADO type codes. The currency code is not counted as numeric. Code 11 is
// boolean and takes no quote, while 8 and 135 do. The overload of adodate that takes a code
// reports date types.
TEST_F(LiteralesTest, Predicados) {
    EXPECT_FALSE(DB_Dll::ADONumeric(6));
    EXPECT_TRUE(DB_Dll::ADOCurrency(6));
    EXPECT_FALSE(DB_Dll::ADONumeric(139));
    EXPECT_TRUE(DB_Dll::ADONumeric(131));
    EXPECT_EQ(DB_Dll::ADOComilla(11), "");
    EXPECT_EQ(DB_Dll::ADOComilla(8), "'");
    EXPECT_EQ(DB_Dll::ADOComilla(135), "'");
    for (long t : {7, 64, 133, 134, 135, 137}) EXPECT_TRUE(DB_Dll::adodate(t)) << t;
    EXPECT_FALSE(DB_Dll::adodate(200));
    EXPECT_TRUE(DB_Dll::ADOText(203));
    EXPECT_TRUE(DB_Dll::ADOBoolean(11));
}

TEST_F(LiteralesTest, AyudantesDeNombres) {
    QString n = "dbo.Rubros";
    // stSTF with 1 gives the part after the dot and with 0 the part before it. A name with no dot
    // comes back whole.
    EXPECT_EQ(DB_Dll::stSTF(n, 1), "Rubros");
    EXPECT_EQ(DB_Dll::stSTF(n, 0), "dbo");
    QString dos = "srv.dbo.Rubros";
    // With three parts, 0 drops the first part, and the caller's variable is rewritten the same
    // way.
    EXPECT_EQ(DB_Dll::stSTF(dos, 0), "dbo.Rubros");
    EXPECT_EQ(dos, "dbo.Rubros");  // the caller's variable changes too
    QString sin = "Rubros";
    EXPECT_EQ(DB_Dll::stSTF(sin, 1), "Rubros");

    // AddBrackets wraps only names that contain a blank and are not already bracketed.
    EXPECT_EQ(DB_Dll::AddBrackets("Rubros Zona"), "[Rubros Zona]");
    EXPECT_EQ(DB_Dll::AddBrackets("[Rubros Zona]"), "[Rubros Zona]");
    EXPECT_EQ(DB_Dll::AddBrackets("Rubros"), "Rubros");
    // StripConnect keeps the text before " -> ". Without the blanks the result is empty, and a
    // leading "->" throws AdoError.
    EXPECT_EQ(DB_Dll::StripConnect("Rubros -> Zona"), "Rubros");
    EXPECT_EQ(DB_Dll::StripConnect("a->b"), "");
    EXPECT_THROW(DB_Dll::StripConnect("->b"), ado::AdoError);
    // StripBrackets removes one enclosing pair; a lone "[" throws AdoError.
    EXPECT_EQ(DB_Dll::StripBrackets("[Rubros Zona]"), "Rubros Zona");
    EXPECT_THROW(DB_Dll::StripBrackets("["), ado::AdoError);
    QString o = "a.b.c";
    // StripOwner drops the first dotted part, in the caller's variable too.
    EXPECT_EQ(DB_Dll::StripOwner(o), "b.c");
    EXPECT_EQ(o, "b.c");
    // StripFileName returns the folder before the last backslash. A file in the root or with no
    // backslash gives an empty string.
    EXPECT_EQ(DB_Dll::StripFileName("C:\\Zona\\Rubros.mdb"), "C:\\Zona");
    EXPECT_EQ(DB_Dll::StripFileName("\\Rubros.mdb"), "");
    EXPECT_EQ(DB_Dll::StripFileName("Rubros.mdb"), "");
}
