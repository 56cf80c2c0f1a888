// Chart-of-accounts level widths and positions from the configuration.
#include "vouchers/PlanCuentas.h"

#include "BaseCuentas.h"
#include "platform/Conversiones.h"

#include <array>

namespace {

const std::array<const char*, 6> kClaves = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                            "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};

std::array<int, 7> Anchos() {
    return {gDigitosCapitulo, gDigitosSubCapitulo, gDigitosRubro, gDigitosSubRubro,
            gDigitosCuenta,   gDigitosSubCuenta,   gDigitosTotal};
}
std::array<int, 7> Largos() {
    return {gLargoCapitulo, gLargoSubCapitulo, gLargoRubro, gLargoSubRubro, gLargoCuenta, gLargoSubCuenta, gLargoTotal};
}

class PlanCuentas : public BaseCuentas {
protected:
    void Ajustes(const std::array<const char*, 6>& valores) {
        for (size_t i = 0; i < kClaves.size(); ++i)
            Ajuste(kClaves[i], valores[i] ? QString::fromUtf8(valores[i]) : QString());
    }
};

}  // namespace

TEST_F(PlanCuentas, AnchosYPosicionesDeLosAjustes) {
    struct Caso {
        const char* nombre;
        std::array<const char*, 6> ajustes;  // nullptr: no setting
        std::array<int, 7> anchos;
        std::array<int, 7> largos;
    };
    // Run in order on one database: each load replaces every value of the one before.
    const Caso casos[] = {
        {"seis niveles", {"1", "1", "2", "2", "3", "4"}, {1, 1, 2, 2, 3, 4, 13}, {1, 2, 4, 6, 9, 13, 13}},
        {"sin ajustes", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {}, {}},
        {"medios al par", {"3", "2.5", "1.5", "0.5", "2", "2"}, {3, 2, 2, 0, 2, 2, 11}, {3, 6, 8, 8, 10, 12, 12}},
        {"texto tras el numero", {"2 digitos", "1", "x", " 3", "", "2"}, {2, 1, 0, 3, 0, 2, 8}, {2, 3, 3, 6, 6, 8, 8}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ajustes(c.ajustes);
        LeeDigitosPlanCuentas();
        LeePosicionesPlanCuentas();
        EXPECT_EQ(Anchos(), c.anchos);
        EXPECT_EQ(Largos(), c.largos);
    }
}

TEST_F(PlanCuentas, DesbordeLlegaAlLlamadorConLoCargadoAntes) {
    Ajustes({"1", "1", "2", "2", "3", "4"});
    LeeDigitosPlanCuentas();
    LeePosicionesPlanCuentas();

    // Each width fits; their sum does not: the six widths are new, the total is the old one.
    Ajustes({"20000", "20000", "1", "1", "1", "1"});
    try {
        LeeDigitosPlanCuentas();
        FAIL() << "sin desborde";
    } catch (const ErrVb& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(Anchos(), (std::array<int, 7>{20000, 20000, 1, 1, 1, 1, 13}));
    // The second position overflows: the first is new, the others keep their values.
    EXPECT_THROW(LeePosicionesPlanCuentas(), ErrVb);
    EXPECT_EQ(Largos(), (std::array<int, 7>{20000, 2, 4, 6, 9, 13, 13}));

    // A single width beyond 16 bits stops the load at that level.
    Ajustes({"5", "40000", "1", "1", "1", "1"});
    EXPECT_THROW(LeeDigitosPlanCuentas(), ErrVb);
    EXPECT_EQ(gDigitosCapitulo, 5);
    EXPECT_EQ(gDigitosSubCapitulo, 20000);
}
