// The lookup list's interface: what a lookup is given, what it gives back, and the settings
// that serve one lookup only.
#include "lookup/Lib_ClsCons3.h"
#include "support/EstadoLimpio.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Each test installs a handler that records every request and answers with a fixed response, so no
// list dialog is opened.
class Consultas : public ::testing::Test {
protected:
    // Set before every test, because each lookup empties it.
    void SetUp() override { c.CampoDevuelto = QStringLiteral("CODIGO"); }
    void Instalar(RespuestaConsulta r) {
        // Captures the answer by value, so it survives after Instalar returns. Requests are
        // appended to pedidos in call order.
        Lib_ClsCons3::InstalarManejador([this, r](const PedidoConsulta& p) {
            pedidos.push_back(p);
            return r;
        });
    }
    // Passes the object's own CmpsDevueltos list back into the search.
    void Buscar() { c.ConsultaSearch("SELECT 1", c.CmpsDevueltos, QString(), QString(), QString()); }

    EstadoLimpio estado;
    Lib_ClsCons3 c;
    std::vector<PedidoConsulta> pedidos;
};

// A cancel leaves ValorDevuelto as an empty string and Valores without a value. Checks,
// CmpsDevueltos and CampoDevuelto are reset as well.
TEST_F(Consultas, ACancelledLookupClearsItsResultsAndSettings) {
    Instalar(RespuestaConsulta::Cancelada());
    c.Checks = true;
    c.CmpsDevueltos = QStringList{"A"};
    c.ValorDevuelto = Variant("viejo");
    c.Valores = QList<Variant>{Variant(1)};
    Buscar();
    EXPECT_EQ(c.ValorDevuelto, Variant(QString()));
    EXPECT_FALSE(c.Valores.has_value());
    EXPECT_FALSE(c.Checks);
    EXPECT_TRUE(c.CmpsDevueltos.isEmpty());
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());  // every lookup empties it: callers set it each time
}

TEST_F(Consultas, TheListGetsTheSettingsAndItsAnswerIsRead) {
    struct Caso {
        const char* nombre;
        bool checks;
        RespuestaConsulta respuesta;
        Variant valor;
        std::optional<QList<Variant>> valores;
    };
    const QList<Variant> dos{Variant("a"), Variant(2)};
    // A single choice fills ValorDevuelto and Valores. Ticked rows fill only Valores. None ticked
    // gives an empty list, not a missing one. Cancel leaves Valores missing.
    const Caso casos[] = {
        {"single choice", false, RespuestaConsulta::Elegida(Variant("X1"), dos), Variant("X1"), dos},
        {"ticked rows", true, RespuestaConsulta::Marcadas(dos), Variant(QString()), dos},
        {"none ticked", true, RespuestaConsulta::Marcadas({}), Variant(QString()), QList<Variant>{}},
        {"cancelled", true, RespuestaConsulta::Cancelada(), Variant(QString()), std::nullopt},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Cleared so each case checks only its own single request.
        pedidos.clear();
        Instalar(k.respuesta);
        c.Checks = k.checks;
        // Set again, because the previous case's lookup emptied both settings.
        c.CampoDevuelto = QStringLiteral("CODIGO");
        c.CmpsDevueltos = QStringList{"NRO", "Importe"};
        c.ConsultaSearch("MA_CUENTAS", c.CmpsDevueltos, QString(), QString(), " (TITULO = 0) ");
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].Sql, "MA_CUENTAS");
        EXPECT_EQ(pedidos[0].Where, " (TITULO = 0) ");
        EXPECT_EQ(pedidos[0].Checks, k.checks);
        EXPECT_EQ(pedidos[0].CampoDevuelto, "CODIGO");
        EXPECT_EQ(pedidos[0].CmpsDevueltos, (QStringList{"NRO", "Importe"}));
        EXPECT_EQ(c.ValorDevuelto, k.valor);
        EXPECT_EQ(c.Valores, k.valores);
        // After any answer the one-lookup settings are back to their defaults.
        EXPECT_FALSE(c.Checks);
        EXPECT_TRUE(c.CmpsDevueltos.isEmpty());
        EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    }
}
}  // namespace
