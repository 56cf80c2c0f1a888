// Where the grid's editor opens and where the current cell goes next, by kind and account.
#include "movements/EdicionLinea.h"

#include <gtest/gtest.h>

namespace {
using M = ModoMovimiento;
constexpr int D = 1, C = 0, X = -1;  // direct account, cheque account, the rule must not ask
}  // namespace

TEST(EdicionLinea, DondeAbreElEditor) {
    struct Caso {
        M modo;
        int columna;
        int cuenta;
        const char* moneda;
        int destino;
        bool abre;
    };
    const Caso casos[] = {
        // Descriptions, currency and rate never open.
        {M::DebitoCaja, 1, X, "", 1, false},
        {M::DebitoCaja, 3, X, "", 3, false},
        {M::DebitoCaja, 10, X, "", 10, false},
        {M::DebitoCaja, 12, X, "", 12, false},
        {M::DebitoCaja, 13, X, "", 13, false},
        {M::DebitoCaja, 0, X, "", 0, true},
        {M::DebitoCaja, 9, X, "", 9, true},
        {M::DebitoCaja, 16, X, "", 16, true},
        // Bank kinds without a payment means: no account or cheque columns; clearing goes on to
        // the counter account.
        {M::CreditoBanco, 0, X, "", 0, false},
        {M::DebitoBanco, 4, X, "", 4, false},
        {M::CreditoBanco, 5, X, "", 5, false},
        {M::DebitoBanco, 6, X, "", 6, false},
        {M::CreditoBanco, 8, X, "", 9, true},
        {M::DebitoBanco, 2, X, "", 2, true},
        {M::CreditoBanco, 7, X, "", 7, true},
        // Cheque issue: the account column goes on to the bank.
        {M::EmisionCheques, 0, X, "", 2, true},
        {M::EmisionCheques, 4, X, "", 4, true},
        {M::EmisionCheques, 6, X, "", 6, true},
        // Cash kinds: a direct account has no cheque columns.
        {M::DebitoCaja, 2, D, "", 2, false},
        {M::DebitoCaja, 4, D, "", 4, false},
        {M::DebitoCaja, 8, D, "", 8, false},
        {M::CreditoCaja, 6, D, "", 6, false},
        {M::CreditoCaja, 7, D, "", 7, true},
        {M::DebitoCaja, 7, X, "", 7, true},
        // A cheque account types everything in a cash debit...
        {M::DebitoCaja, 2, C, "", 2, true},
        {M::DebitoCaja, 6, C, "", 6, true},
        {M::DebitoCaja, 8, C, "", 8, true},
        // ...but the portfolio's cheque brings date, amount and clearing elsewhere.
        {M::CreditoCaja, 6, C, "", 6, false},
        {M::DepositoCheques, 7, C, "", 7, false},
        {M::DepositoCheques, 8, C, "", 8, false},
        {M::DepositoCheques, 5, C, "", 5, true},
        // A foreign-currency amount goes on to the counter account.
        {M::DebitoCaja, 7, X, "2", 9, false},
        {M::DebitoCaja, 7, X, " 1 ", 7, true},
        {M::CreditoBanco, 7, X, "3", 9, false},
        {M::CreditoCaja, 7, D, "2", 9, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "modo " << int(c.modo) << " columna " << c.columna);
        int preguntas = 0;
        const auto a = EdicionLinea::AlTeclear(c.modo, c.columna, c.moneda, [&] {
            ++preguntas;
            return c.cuenta == D;
        });
        EXPECT_EQ(a.columna, c.destino);
        EXPECT_EQ(a.abre, c.abre);
        if (c.cuenta == X) {
            EXPECT_EQ(preguntas, 0);
        }
    }
}

TEST(EdicionLinea, ColumnaSiguiente) {
    struct Caso {
        M modo;
        int columna;
        int cuenta;
        int siguiente;
    };
    const Caso casos[] = {
        {M::DebitoCaja, 0, D, 7},      {M::DebitoCaja, 0, C, 2},      {M::DebitoCaja, 2, X, 4},
        {M::CreditoBanco, 2, X, 7},    {M::DebitoBanco, 2, X, 7},     {M::EmisionCheques, 2, X, 4},
        {M::DebitoCaja, 4, X, 5},      {M::DebitoCaja, 5, X, 6},      {M::DebitoCaja, 6, X, 7},
        {M::DebitoCaja, 7, D, 9},      {M::DebitoCaja, 7, C, 8},      {M::CreditoBanco, 7, X, 9},
        {M::EmisionCheques, 7, C, 8},  {M::DebitoCaja, 8, X, 9},      {M::DebitoCaja, 1, X, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "modo " << int(c.modo) << " columna " << c.columna);
        int preguntas = 0;
        EXPECT_EQ(EdicionLinea::Siguiente(c.modo, c.columna,
                                          [&] {
                                              ++preguntas;
                                              return c.cuenta == D;
                                          }),
                  c.siguiente);
        if (c.cuenta == X) {
            EXPECT_EQ(preguntas, 0);
        }
    }
    for (M m : {M::CreditoCaja, M::DebitoCaja, M::DepositoCheques, M::EmisionCheques})
        EXPECT_EQ(EdicionLinea::PrimeraColumna(m), 0) << int(m);
    for (M m : {M::CreditoBanco, M::DebitoBanco}) EXPECT_EQ(EdicionLinea::PrimeraColumna(m), 2) << int(m);
}
