// The rate lookup on the demo rates and small fixtures, and the amount of a quantity at a rate.
#include "vouchers/Cotizaciones.h"

#include "DemoCotizaciones.h"

namespace {

class Cotizaciones : public DemoCotizaciones {};

QString Texto(Currency c) { return c.ToString(); }

}  // namespace

// Demo rates: 10/03/2024 (Moneda2 Null, moneda3 900), 14/03/2024 10:30 (845.25, 915.5),
// 15/03/2024 (850.5, 920); every Moneda1 is 1.
TEST_F(Cotizaciones, FilaExactaYFilaAnterior) {
    struct Caso { const char* moneda; const char* fecha; const char* esperado; };
    const Caso casos[] = {
        // exact row: 2 to 5 read their column, anything else is 1 without reading one
        {"2", "15/03/2024", "850.5"},
        {"3", "15/03/2024", "920"},
        {"1", "15/03/2024", "1"},
        {"6", "15/03/2024", "1"},
        {"x", "15/03/2024", "1"},
        {"3", "14/03/2024 10:30", "915.5"},
        // the date is read day first: 10 March, not 3 October
        {"3", "10/03/2024", "900"},
        // a date without time looks before its midnight: the previous day's latest rate
        {"3", "14/03/2024", "900"},
        {"2", "16/03/2024", "850.5"},
        // earlier row: a Null rate is 0; a currency outside 1 to 5, or no number, has no column
        {"2", "14/03/2024", "0"},
        {"6", "14/03/2024", "0"},
        {"x", "14/03/2024", "0"},
        // nothing at or before the date-time: 1 for every currency
        {"2", "09/03/2024", "1"},
        {"6", "09/03/2024 23:59", "1"},
        // a text that is no date finds no row
        {"3", "31/02/2024", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.moneda) + " " + c.fecha);
        QString moneda = QString::fromLatin1(c.moneda), fecha = QString::fromLatin1(c.fecha);
        EXPECT_EQ(Texto(ObtieneCotizacion(moneda, fecha)), QString::fromLatin1(c.esperado));
        EXPECT_EQ(fecha, QString::fromLatin1(c.fecha));
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Currency 1 is the local currency only on the row of the very date-time.
TEST_F(Cotizaciones, MonedaUnoSoloEsUnoEnLaFilaExacta) {
    Sql("INSERT INTO ta_Cotizacion (fecha_hora, Moneda1, Moneda2, moneda3, moneda4, moneda5) "
        "VALUES ('2024-03-12T00:00:00', 7.5, 1, 2, 3, 4.25)");
    struct Caso { const char* moneda; const char* fecha; const char* esperado; };
    const Caso casos[] = {
        {"1", "12/03/2024", "1"}, {"1", "13/03/2024", "7.5"}, {"4", "12/03/2024", "3"},
        {"4", "13/03/2024", "3"}, {"5", "13/03/2024", "4.25"}, {"01", "13/03/2024", "7.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.moneda) + " " + c.fecha);
        QString moneda = QString::fromLatin1(c.moneda), fecha = QString::fromLatin1(c.fecha);
        EXPECT_EQ(Texto(ObtieneCotizacion(moneda, fecha)), QString::fromLatin1(c.esperado));
    }
}

TEST_F(Cotizaciones, MonedaRecortadaYFechaEnBlancoEsHoy) {
    QString moneda = "  2 ", fecha = "   ";
    EXPECT_EQ(Texto(ObtieneCotizacion(moneda, fecha)), "850.5");  // 15/03 is the latest before today
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(fecha, "16/03/2024");
}

// An empty currency is 1 before anything is read: with the table gone, a query would bring the
// data layer's error box, which the script does not expect.
TEST_F(Cotizaciones, MonedaVaciaEsUnoSinConsulta) {
    Sql("DROP TABLE ta_Cotizacion");
    QString moneda = "   ", fecha = "";
    EXPECT_EQ(Texto(ObtieneCotizacion(moneda, fecha)), "1");
    EXPECT_EQ(moneda, "");
    EXPECT_EQ(fecha, "");
}

TEST(ImporteCotizado, CantidadPorCotizacion) {
    struct Caso { const char* cantidad; const char* cotizacion; std::optional<const char*> esperado; };
    const Caso casos[] = {
        {"10", "850.5", "8505"},
        {"1.5", "0.3333", "0.5"},          // 0.49995: four decimals, half to even
        {"2.00005", "1", "2"},             // a fifth decimal is rounded on reading
        {"", "850.5", "0"},                // no number counts as 0
        {"abc", "850.5", "0"},
        {"-3", "2.5", "-7.5"},
        {"922337203685477", "1", "922337203685477"},
        {"922337203685477", "2", std::nullopt},   // beyond the range: never wrapped
        {"-922337203685477", "1.01", std::nullopt},
        {"1E+20", "0", std::nullopt},      // a number that does not fit is not read as 0
        {"1", "99999999999999999999", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cantidad) + " x " + c.cotizacion);
        const std::optional<Currency> r =
            ImporteCotizado(QString::fromLatin1(c.cantidad), QString::fromLatin1(c.cotizacion));
        ASSERT_EQ(r.has_value(), c.esperado.has_value());
        if (r) {
            EXPECT_EQ(r->ToString(), QString::fromLatin1(*c.esperado));
        }
    }
}
