// The sale price list and the price class as the article form reads them from their settings.
#include "articles/PreciosVenta.h"

#include <gtest/gtest.h>

namespace {

TEST(PreciosVenta, ListaDeVenta) {
    const std::pair<const char*, const char*> casos[] = {
        {"1", "   1"}, {"   1", "   1"}, {" 1", "   1"}, {"1  ", "   1"}, {"AB", "  AB"}, {"ABCD", "ABCD"},
        {"", ""},    {" ", ""},         {"\t ", ""},
    };
    for (const auto& [valor, lista] : casos) EXPECT_EQ(ListaPrecioVenta(valor), lista) << "[" << valor << "]";
}

TEST(PreciosVenta, ClaseSoloDeUnNumeroEntero) {
    const std::pair<const char*, std::optional<QString>> casos[] = {
        {"1", "1"}, {" 2 ", "2"}, {"", "1"}, {" ", "1"}, {"02", "2"}, {"10", "10"},
        {"1;DROP", std::nullopt}, {"1 2", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
        {"1.5", std::nullopt}, {"x", std::nullopt}, {"1'", std::nullopt}, {"99999999999", std::nullopt},
        {"\xd9\xa1", std::nullopt},  // a digit of another script
    };
    for (const auto& [valor, clase] : casos) EXPECT_EQ(ClasePrecio(QString::fromUtf8(valor)), clase) << "[" << valor << "]";
}

}  // namespace
