// The article price calculator with comma decimals and 2 configured decimals: price from cost
// and utility, utility from price, VAT added and removed, the general rate for a blank one, and
// the four-decimal rounding of money.
#include "articles/CalculoPrecio.h"

#include "platform/Regional.h"
#include "startup/ContextoUsuario.h"
#include "support/EstadoLimpio.h"

#include <gtest/gtest.h>

using namespace CalculoPrecio;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class Calculadora : public ::testing::Test {
protected:
    void SetUp() override {
        Regional r;
        r.decimal = u',';
        r.miles = u'.';
        Regional::Fijar(r);
        gCantidadDecimales = QStringLiteral("2");
    }
    EstadoLimpio estado;
};

Currency M(const char* texto) { return *Currency::Parse(QString::fromLatin1(texto)); }

}  // namespace

// The box validated, the box texts and the settings; what the sale-price and utility boxes get.
TEST_F(Calculadora, Table) {
    struct Caso {
        const char* nombre;
        const char* campo;
        bool desdeUtilidad;
        Casillas casillas;  // costo, utilidad, precio, tasa
        bool exento, conIva;
        const char* precio;    // nullptr: the box is left as it is
        const char* utilidad;  // nullptr: the box is left as it is
    };
    const Caso casos[] = {
        // Utility 0, blank or negative: the price stays as typed.
        {"utilidad 0", "Utl_P1", true, {"100", "0", "50", "21"}, false, true, nullptr, nullptr},
        {"utilidad en blanco", "Costo", false, {"100", "", "50", "21"}, false, true, nullptr, nullptr},
        {"utilidad negativa", "Costo", false, {"100", "-5", "50", "21"}, false, true, nullptr, nullptr},
        // Cost 0 with a price typed, and a price at or below the cost: the utility is 0.
        {"costo 0", "Precio", false, {"0", "30", "157,30", "21"}, false, true, nullptr, "0"},
        {"precio bajo el costo", "Precio", false, {"100", "30", "90", "21"}, false, false, nullptr, "0"},
        {"precio igual al costo", "Precio", false, {"100", "30", "121", "21"}, false, true, nullptr, "0"},
        // The worked example, both ways, with and without VAT.
        {"desde la utilidad", "Utl_P1", true, {"100", "30", "", "21"}, false, true, "157,30", nullptr},
        {"desde el costo", "Costo", false, {"100", "30", "", "21"}, false, true, "157,30", nullptr},
        {"precio de vuelta", "Precio", false, {"100", "", "157,30", "21"}, false, true, nullptr, "30"},
        {"exento", "Costo", false, {"100", "30", "", "21"}, true, true, "130,00", nullptr},
        {"exento de vuelta", "Precio", false, {"100", "", "130", "21"}, true, true, nullptr, "30"},
        {"precios sin IVA", "Costo", false, {"100", "30", "", "21"}, false, false, "130,00", nullptr},
        {"precios sin IVA de vuelta", "Precio", false, {"100", "", "130", "21"}, false, false, nullptr, "30"},
        // A blank or 0 rate takes PIVA (27 here).
        {"tasa en blanco", "Costo", false, {"100", "30", "", ""}, false, true, "165,10", nullptr},
        {"tasa 0 de vuelta", "Precio", false, {"100", "", "165,10", "0"}, false, true, nullptr, "30"},
        // The utility is rounded to the configured decimals and shown without trailing zeros.
        {"utilidad redondeada", "Precio", false, {"3", "", "4", "21"}, false, false, nullptr, "33,33"},
        {"utilidad sin ceros", "Precio", false, {"100", "", "150", "21"}, false, false, nullptr, "50"},
        // The price shows the configured decimals: 3 and 33.3333 give 4.0000.
        {"tres por un tercio", "Costo", false, {"3", "33,3333", "", "21"}, false, false, "4,00", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ajustes a;
        a.Exento = c.exento;
        a.PreciosConIva = c.conIva;
        a.Piva = QStringLiteral("27");
        QString campo = QString::fromLatin1(c.campo);
        const Resultado r = Calcular(campo, c.casillas, c.desdeUtilidad, a);
        if (c.precio) {
            ASSERT_TRUE(r.Precio.has_value());
            EXPECT_EQ(*r.Precio, QString::fromLatin1(c.precio));
            ASSERT_TRUE(r.PrecioAnterior.has_value());
        } else {
            EXPECT_FALSE(r.Precio.has_value());
            EXPECT_FALSE(r.PrecioAnterior.has_value());
        }
        if (c.utilidad) {
            ASSERT_TRUE(r.Utilidad.has_value());
            EXPECT_EQ(*r.Utilidad, QString::fromLatin1(c.utilidad));
        } else {
            EXPECT_FALSE(r.Utilidad.has_value());
        }
    }
}

// Money, not text: the product rounds at the fourth decimal before the division, halves to even.
TEST_F(Calculadora, FourDecimalMoney) {
    EXPECT_EQ(*PrecioDeCosto(M("3"), M("33.3333"), M("21"), false), M("4"));
    EXPECT_EQ(*PrecioDeCosto(M("100"), M("30"), M("21"), true), M("157.3"));
    // 0.00005 of a cent is a half: 1.00005 rounds to even 1.0000, 1.00015 to 1.0002.
    EXPECT_EQ(*PrecioDeCosto(M("1"), M("0.005"), M("0"), false), M("1"));
    EXPECT_EQ(*PrecioDeCosto(M("1"), M("0.015"), M("0"), false), M("1.0002"));
    Currency sinIva;
    EXPECT_EQ(UtilidadDePrecio(M("100"), M("157.3"), M("21"), true, sinIva), M("30"));
    EXPECT_EQ(sinIva, M("130"));
    EXPECT_EQ(UtilidadDePrecio(M("0"), M("157.3"), M("21"), true, sinIva), M("0"));
    EXPECT_EQ(UtilidadDePrecio(M("3"), M("4"), M("21"), false, sinIva), M("33.3333"));
    EXPECT_FALSE(PrecioDeCosto(M("100"), M("0"), M("21"), true).has_value());
    // A result money cannot hold fails the step; nothing is written.
    QString campo = QStringLiteral("Costo");
    const Resultado r = Calcular(campo, {"900000000000000", "900", "", "21"}, false, Ajustes{});
    EXPECT_FALSE(r.Precio.has_value());
}

TEST_F(Calculadora, WhenThePriceIncludesVat) {
    struct Caso {
        bool exento, conIva, clase2;
        const char* campo;
        bool incluye;
    };
    const Caso casos[] = {
        {false, true, false, "Precio", true},   {true, true, true, "Utl_P2", false},
        {false, false, false, "Precio", false}, {false, false, true, "Utl_P2", true},
        {false, false, true, "Precio", false},  {false, false, true, "Costo", false},
    };
    for (const Caso& c : casos) {
        Ajustes a;
        a.Exento = c.exento;
        a.PreciosConIva = c.conIva;
        a.Clase2IncluyeIva = c.clase2;
        EXPECT_EQ(IncluyeIva(a, QString::fromLatin1(c.campo)), c.incluye) << c.campo;
    }
}

// The utility box's name stands for the price in the caller's variable.
TEST_F(Calculadora, UtilityFieldNameBecomesPrecio) {
    QString campo = QStringLiteral("utl_p1");
    Calcular(campo, {"100", "30", "", "21"}, true, Ajustes{});
    EXPECT_EQ(campo, "Precio");
}
