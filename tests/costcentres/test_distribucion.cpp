// The split of a line as plain data: totals, labels, the whole-number sum, the field rules,
// the statements, a kept script read back, and the load's queries to the character.
#include "costcentres/Distribucion.h"

#include "platform/Conversiones.h"
#include "startup/ContextoUsuario.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Rows given as (centre, percentage, amount); lines numbered 1, 2, 3...
FilasDistribucion Filas(std::initializer_list<std::tuple<const char*, const char*, const char*>> filas) {
    FilasDistribucion r;
    // Each row takes its line number from the pre-incremented counter, so a list of three rows is
    // numbered "1", "2", "3"; empty strings are kept as given, which the cases use for rows
    // without a centre, percentage or amount.
    int n = 0;
    for (const auto& [cc, porc, imp] : filas) {
        FilaDistribucion f;
        f.Linea = QString::number(++n);
        f.CCosto = QString::fromUtf8(cc);
        f.Porcentaje = QString::fromUtf8(porc);
        f.Importe = QString::fromUtf8(imp);
        r.push_back(f);
    }
    return r;
}

class Distribucion : public ::testing::Test {
protected:
    // The money decimals are a global that the code under test reads; each test sets two decimals,
    // which gives texts such as "100.00", and TearDown clears it so no later test inherits it.
    void SetUp() override { gCantidadDecimales = QStringLiteral("2"); }
    void TearDown() override { gCantidadDecimales.clear(); }
};

}  // namespace

TEST_F(Distribucion, ValidatoTolera05SobreElTotalRedondeado) {
    struct Caso {
        const char* total;
        FilasDistribucion filas;
        bool acepta;
        const char* porc;
        const char* importe;
    };
    // A split passes when the sum of its amounts is less than 0.5 away from the rounded total:
    // 99.6 of 100 passes (0.4 off), while 99.5 and 100.5 fail (0.5 off); the summed percentages
    // are returned but do not decide.
    const Caso casos[] = {
        {"200.5", Filas({{"1", "50.00", "100.25"}, {"2", "50.00", "100.25"}}), true, "100", "200.5"},
        {"100", Filas({{"1", "50.00", "49.80"}, {"2", "50.00", "49.80"}}), true, "100", "99.6"},
        {"100", Filas({{"1", "50.00", "49.75"}, {"2", "50.00", "49.75"}}), false, "100", "99.5"},
        {"100", Filas({{"1", "50.00", "50.25"}, {"2", "50.00", "50.25"}}), false, "100", "100.5"},
        // The percentages do not decide.
        {"100", Filas({{"1", "49.99", "50.00"}, {"2", "50.00", "50.00"}}), true, "99.99", "100"},
        // The total is rounded to the money decimals first: 100.496 counts as 100.50.
        {"100.496", Filas({{"1", "100", "100.00"}}), false, "100", "100"},
        {"0", Filas({{"1", "", ""}}), true, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        // Declared inside the loop, so each case starts both sums at zero.
        Currency porc, importe;
        EXPECT_EQ(Validato(c.filas, c.total, porc, importe), c.acepta);
        EXPECT_EQ(porc.ToString(), c.porc);
        EXPECT_EQ(importe.ToString(), c.importe);
    }
    // The accumulators are added to, not replaced.
    Currency porc(1), importe(2);
    // The existing 1 and 2 grow by this row's 10, giving 11 and 12.
    Validato(Filas({{"1", "10", "10"}}), "10", porc, importe);
    EXPECT_EQ(porc, Currency(11));
    EXPECT_EQ(importe, Currency(12));
}

TEST_F(Distribucion, MensajeDeLimitesAlCaracter) {
    // FromScaled takes ten-thousandths, so 995000 is 99.50; the expected percentage is printed
    // with three decimals and every other figure with two, with CRLF line ends throughout.
    EXPECT_EQ(MensajeFueraDeLimites("100", Currency(100), Currency::FromScaled(995000)),
              "LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!\r\n\r\n"
              "Valores esperados:\r\n"
              "    Porcentaje = 100.000\r\n"
              "    Importe = 100.00\r\n"
              "Valores resultantes:\r\n"
              "    Porcentaje = 100.00\r\n"
              "    Importe = 99.50\r\n\r\n"
              "Por favor corrija los datos y vuelva a intentarlo.");
}

TEST_F(Distribucion, RestoYSaldo) {
    struct Caso {
        const char* total;
        FilasDistribucion filas;
        RestoDistribucion esperado;
    };
    // RestoPorc and RestoImporte are what the rows add up to, the Saldo pair is what the total
    // still lacks, and Cuadra holds only when nothing is lacking; in the thirds case the amounts
    // give 9.99, so 9.99 / 10 × 100 = 99.90 percent and 0.01 left, even though the typed
    // percentages add to 99.99.
    const Caso casos[] = {
        {"200.5", Filas({{"1", "50", "100.25"}, {"2", "50", "100.25"}}), {"100.00", "200.50", "0.00", "0.00", true}},
        {"100", Filas({{"1", "50", "49.80"}, {"2", "50", "49.80"}}), {"99.60", "99.60", "0.40", "0.40", false}},
        // Empty, zero, negative and non-numeric amounts add nothing.
        {"100", Filas({{"1", "", ""}, {"2", "", "abc"}, {"3", "", "-5"}, {"4", "", "25"}}),
         {"25.00", "25.00", "75.00", "75.00", false}},
        // Percentages come from the displayed amounts: 3 x 3.33 of 10.
        {"10", Filas({{"1", "33.33", "3.33"}, {"2", "33.33", "3.33"}, {"3", "33.33", "3.33"}}),
         {"99.90", "9.99", "0.10", "0.01", false}},
        // A zero total: no division, 0 percent.
        {"0", Filas({{"1", "", "0.00"}}), {"0.00", "0.00", "0.00", "0.00", true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.RestoImporte.toStdString());
        const RestoDistribucion r = CalcularResto(c.filas, c.total);
        EXPECT_EQ(r.RestoPorc, c.esperado.RestoPorc);
        EXPECT_EQ(r.RestoImporte, c.esperado.RestoImporte);
        EXPECT_EQ(r.SaldoPorc, c.esperado.SaldoPorc);
        EXPECT_EQ(r.SaldoImporte, c.esperado.SaldoImporte);
        EXPECT_EQ(r.Cuadra, c.esperado.Cuadra);
    }
}

TEST_F(Distribucion, SumaEnteraDePorcentajes) {
    FilasDistribucion tercios = Filas({{"1", "33.33", "x"}, {"2", "33.33", "x"}, {"3", "33.34", "x"}});
    // The running sum is rounded at each step rather than once at the end, so 99.34 gives 99 and
    // not 100.
    EXPECT_EQ(SumaEnteraPorcentajes(tercios), 99);  // 33, 66, 99
    // Of these four rows only the first two count, since the third has no centre and the fourth a
    // percentage of 0.
    FilasDistribucion mitades = Filas({{"1", "50.00", ""}, {"2", "50.00", ""}, {"", "30", ""}, {"3", "0", ""}});
    EXPECT_EQ(SumaEnteraPorcentajes(mitades), 100);  // rows without a centre or above-zero percentage skipped
    // Halves go to the even number: 0.5 -> 0, then 0 + 1.5 -> 2.
    FilasDistribucion medios = Filas({{"1", "0.5", ""}, {"2", "1.5", ""}});
    EXPECT_EQ(SumaEnteraPorcentajes(medios), 2);
    // A percentage above 100 is cut to 100 and written back into the row's text, while its amount
    // is left as typed; this is why the rows are passed as a modifiable object.
    FilasDistribucion exceso = Filas({{"1", "150", "150.00"}});
    EXPECT_EQ(SumaEnteraPorcentajes(exceso), 100);
    EXPECT_EQ(exceso[0].Porcentaje, "100");
    EXPECT_EQ(exceso[0].Importe, "150.00");
}

TEST_F(Distribucion, ReglasDePorcentajeEImporte) {
    const FilasDistribucion conCentro = Filas({{"1", "", ""}});
    const FilasDistribucion sinCentro = Filas({{"", "", ""}});
    struct Caso {
        bool porcentaje;  // the rule: Porcentaje or Importe
        const char* valor;
        const FilasDistribucion* filas;
        const char* total;
        const char* mensaje;  // "" passes
        const char* otraColumna;
        const char* editor;
    };
    // A percentage yields amount = total × p / 100, so 50 of 200 gives 100.00; an amount yields p
    // = amount / total × 100, so 50 of 200 gives 25.00; the editor text comes back with two
    // decimals, and a row with no centre accepts an empty value without a message.
    const Caso casos[] = {
        {true, "50", &conCentro, "200", "", "100.00", "50.00"},
        {true, "0", &conCentro, "200", "", "0.00", "0.00"},
        {true, "100", &conCentro, "200", "", "200.00", "100.00"},
        {true, "100.01", &conCentro, "200", "El porcentaje debe ser un valor entre 0 y 100!!!", "", ""},
        {true, "-1", &conCentro, "200", "El porcentaje debe ser un valor entre 0 y 100!!!", "", ""},
        {true, "abc", &conCentro, "200", "Debe ingresar un valor numérico!!!", "", ""},
        {true, "", &conCentro, "200", "Debe ingresar un porcentaje!!!", "", ""},
        {true, "", &sinCentro, "200", "", "", ""},
        {true, "50", &conCentro, "0", "", "0.00", "50.00"},
        {false, "50", &conCentro, "200", "", "25.00", "50.00"},
        {false, "0", &conCentro, "200", "", "0.00", "0.00"},
        {false, "200", &conCentro, "200", "", "100.00", "200.00"},
        {false, "200.01", &conCentro, "200", "El importe no puede ser mayor al importe total!!!", "", ""},
        {false, "-5", &conCentro, "200", "Debe ingresar un valor positivo!!!", "", ""},
        {false, "abc", &conCentro, "200", "Debe ingresar un valor numérico!!!", "", ""},
        {false, "", &conCentro, "200", "Debe ingresar un importe!!!", "", ""},
        {false, "", &sinCentro, "200", "", "", ""},
        // A zero total: an amount of 0 is 0 percent; any other is above the total.
        {false, "0", &conCentro, "0", "", "0.00", "0.00"},
        {false, "1", &conCentro, "0", "El importe no puede ser mayor al importe total!!!", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porcentaje ? "Porcentaje " : "Importe ") + c.valor + " of " + c.total);
        const ResultadoRegla r = c.porcentaje ? ReglaPorcentaje(c.valor, *c.filas, 1, c.total)
                                              : ReglaImporte(c.valor, *c.filas, 1, c.total);
        // A failing rule carries only its message, its Error flag, and no computed values.
        EXPECT_EQ(r.Mensaje, c.mensaje);
        EXPECT_EQ(r.Error, *c.mensaje != 0);
        const std::optional<QString>& otra = c.porcentaje ? r.Importe : r.Porcentaje;
        // Each rule fills the other column: the percentage rule fills Importe and the amount rule
        // fills Porcentaje.
        EXPECT_EQ(otra.value_or(""), c.otraColumna);
        EXPECT_EQ(r.Editor.value_or(""), c.editor);
        // Only a passing amount recomputes the labels.
        EXPECT_EQ(r.RecalcularResto, !c.porcentaje && !r.Error && *c.valor != 0);
    }
}

TEST_F(Distribucion, ReglaDeCentro) {
    auto buscar = [](const QString& codigo) -> std::optional<CentroCosto> {
        if (codigo == "1") return CentroCosto{"ADMINISTRACION", false};
        if (codigo == "ad") return CentroCosto{"ADMIN", false};
        if (codigo == "10") return CentroCosto{"TOTAL EMPRESA", true};
        return std::nullopt;
    };
    // Row 3 has an amount but no centre, and row 4 has neither, so together they cover both ways
    // an empty centre is judged.
    const FilasDistribucion filas = Filas({{"12", "", ""}, {"AD", "", ""}, {"", "", "5"}, {"", "", ""}});
    struct Caso {
        const char* valor;
        long fila;
        const char* mensaje;
        const char* descripcion;  // "-" none
    };
    const Caso casos[] = {
        {"1", 3, "", "ADMINISTRACION"},
        {"99", 3, "El Centro de Costo ingresado es inexistente.", "-"},
        // A summary centre keeps its description in the row.
        {"10", 3, "El centro de Costos es Titulo, seleccione otro!", "TOTAL EMPRESA"},
        // Repeated in another case on line 2; the row itself is not compared with itself.
        {"ad", 3, "El Centro de Costo se repite en la línea 2", "ADMIN"},
        {"ad", 2, "", "ADMIN"},
        // Empty: an amount asks for a centre; without one, two rows without centre are a repetition.
        {"", 3, "Debe ingresar un Centro de Costo.", "-"},
        {"", 4, "El Centro de Costo se repite en la línea 3", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const ResultadoRegla r = ReglaCCosto(c.valor, filas, c.fila, buscar);
        EXPECT_EQ(r.Mensaje, c.mensaje);
        EXPECT_EQ(r.Descripcion.value_or("-"), c.descripcion);
    }
}

TEST_F(Distribucion, ValoresDeFilaSinReescribir) {
    struct Caso {
        FilasDistribucion filas;
        const char* mensaje;
        int columna;
    };
    // The percentage is checked before the amount, and Columna names the cell that failed; the
    // check is made on the current row of a total of 100.
    const Caso casos[] = {
        {Filas({{"1", "50.00", "50.00"}}), "", ColPorcentaje},
        {Filas({{"1", "150", "50.00"}}), "El porcentaje debe ser un valor entre 0 y 100!!!", ColPorcentaje},
        {Filas({{"1", "abc", "50.00"}}), "Debe ingresar un valor numérico!!!", ColPorcentaje},
        {Filas({{"1", "50", "-1"}}), "Debe ingresar un valor positivo!!!", ColImporte},
        {Filas({{"1", "50", "100.01"}}), "El importe no puede ser mayor al importe total!!!", ColImporte},
        {Filas({{"1", "50", ""}}), "Debe ingresar un importe!!!", ColImporte},
        // An amount without a percentage would count in the totals and give no statement.
        {Filas({{"1", "0", "50.00"}}), "Debe ingresar un porcentaje!!!", ColPorcentaje},
        {Filas({{"1", "0", "0.00"}}), "", ColPorcentaje},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        const ResultadoRegla r = RevisarValoresFila(c.filas, 1, "100");
        EXPECT_EQ(r.Mensaje, c.mensaje);
        if (r.Error) {
            EXPECT_EQ(r.Columna, c.columna);
        }
        // Only messages come back: nothing to write into the editor or the other column.
        EXPECT_FALSE(r.Editor || r.Importe || r.Porcentaje);
    }
}

TEST_F(Distribucion, SentenciasDeLasFilasUltimaPrimero) {
    // Rows 2, 4 and 5 give no statement, because row 2 has a percentage of 0, row 4 has no centre
    // and row 5 has an empty percentage; " 1 " is trimmed to '1'.
    const FilasDistribucion filas = Filas({{" 1 ", "50.00", "100.25"},
                                           {"2", "0.00", "10.00"},
                                           {"12", "50", "100.25"},
                                           {"", "10", "1"},
                                           {"1", "", "7.00"}});
    const DatosAsientoCC datos{"2", "@@@@9999", "D", "CAJA", "1", "15/03/2024", "@@@@8888"};
    int32_t contador = 3;
    // Statements are built from the last row up, so centre 12 comes first; each statement adds one
    // to the counter, giving 3 + 2 = 5.
    const QString script = ScriptDistribucion(filas, datos, "5101002", contador);
    EXPECT_EQ(contador, 5);
    const QString cabeza = "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
                           "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES (";
    // Currency "1" is padded to four characters, the date becomes an ISO timestamp, MES_OPERATIVO
    // is its month, and "50.00" is written as 50; the two @@@@ values go in unquoted, as given.
    EXPECT_EQ(script, cabeza + "'2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,'5101002',@@@@8888,'12',50,"
                               "100.25)\r\n" +
                          cabeza + "'2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,'5101002',@@@@8888,'1',50,"
                                   "100.25)\r\n");
    contador = -1;
    // With a negative counter the count stays at -1.
    ScriptDistribucion(filas, datos, "5101002", contador);
    EXPECT_EQ(contador, -1);
    EXPECT_EQ(ScriptDistribucion(Filas({{"1", "0", "5"}}), datos, "5101002", contador), "");
    // Quotes inside values are doubled; the date is not taken as it was typed.
    const DatosAsientoCC otra{"3", "15", "H", "O'K", "  2", "1/12/24", "4"};
    // "1/12/24" is read day first, so the month is 12.
    EXPECT_EQ(ScriptDistribucion(Filas({{"1", "100", "8"}}), otra, "51'01", contador),
              cabeza + "'3',15,'H','O''K','   2','2024-12-01T00:00:00',12,'51''01',4,'1',100,8)\r\n");
    // A date that is none fails, as the platform's type mismatch.
    const DatosAsientoCC sinFecha{"3", "15", "H", "CAJA", "1", "no", "4"};
    EXPECT_THROW(ScriptDistribucion(Filas({{"1", "100", "8"}}), sinFecha, "5101002", contador), ErrVb);
}

TEST_F(Distribucion, ScriptPrevioLeidoComoFilas) {
    const QString cabeza = "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
                           "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES (";
    const QString script = "\r\n" + cabeza +
                           "'2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,'5101002',@@@@8888,'  12',70,70)"
                           "\r\n" +
                           cabeza +
                           "'2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,'5101002',@@@@8888,'   1',30.5,"
                           "30.5)\r\n";
    // Rows are numbered in script order from 1, centres are trimmed of their padding, and
    // percentages keep their text as written, such as "30.5".
    const std::vector<FilaDeScript> filas = LeerScriptCCosto(script);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].Numero, 1);
    EXPECT_EQ(filas[0].CCosto, "12");
    EXPECT_EQ(filas[0].Porcentaje, "70");
    EXPECT_EQ(filas[1].Numero, 2);
    EXPECT_EQ(filas[1].CCosto, "1");
    EXPECT_EQ(filas[1].Porcentaje, "30.5");
    // Lines that hold only whitespace give no rows.
    EXPECT_TRUE(LeerScriptCCosto("\r\n \n\r\n").empty());
}

TEST_F(Distribucion, PosicionEnLista) {
    // Items and the searched text are trimmed and compared regardless of case, and the position
    // counts from 1.
    EXPECT_EQ(PosicionEnLista(" A , B , C ", "b", ","), 2);
    EXPECT_EQ(PosicionEnLista("A,B,C", "C", ","), 3);
    // A missing item gives 3 here, 0 for an empty list, and 2 for "A,B,", whose trailing field is
    // empty.
    EXPECT_EQ(PosicionEnLista("A,B,C", "X", ","), 3);
    EXPECT_EQ(PosicionEnLista("", "X", ","), 0);
    EXPECT_EQ(PosicionEnLista("A,B,", "X", ","), 2);
}

TEST_F(Distribucion, ParteExactaRedondeadaUnaVez) {
    // The part is amount × percentage / 100, kept exact: 10 × 33.3333 / 100 = 3.33333 and 1 ×
    // 1.4999 / 100 = 0.014999, with no rounding to money decimals.
    EXPECT_EQ(TextoParte(Currency(10), Currency::FromScaled(333333)), "3.33333");
    EXPECT_EQ(TextoParte(Currency::FromScaled(2005000), Currency(50)), "100.25");
    EXPECT_EQ(TextoParte(Currency(-3), Currency(50)), "-1.5");
    EXPECT_EQ(TextoParte(Currency(0), Currency(50)), "0");
    EXPECT_EQ(TextoParte(Currency(1), Currency::FromScaled(14999)), "0.014999");
}

TEST_F(Distribucion, ConsultasAlCaracter) {
    namespace C = ConsultasDistribucion;
    // The SQL is compared character for character, so the spaces around "with(nolock)" and around
    // "=" matter (the two table queries differ only there); each code is quoted, its quotes
    // doubled and its padding kept.
    const std::pair<QString, const char*> casos[] = {
        {C::TablasDist(),
         "SELECT CODIGO,NOMBRE,CONCEPTO FROM MA_CUENTAS_CCDIST GROUP BY CODIGO,NOMBRE,CONCEPTO ORDER BY CODIGO"},
        {C::CcDistDeCuenta("5101'3 "), "SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO='5101''3 '"},
        {C::FilasTablaDist("   1"), "SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO = '   1'"},
        {C::FilasTablaDistLista("   1"), "SELECT * FROM MA_CUENTAS_CCDIST  with(nolock)  WHERE CODIGO='   1'"},
        {C::PideConfirmacionTabla("   2"), "SELECT PIDECONFIRMACION FROM MA_CUENTAS_CCDIST WHERE CODIGO='   2'"},
        {C::FilasCuenta("5101002"), "SELECT * FROM MA_CUENTASCCOSTO  with(nolock)  WHERE CODIGO = '5101002'"},
        {C::FilasCuentaUnidad("5101008", "   1"),
         "SELECT * FROM MA_CUENTASCCOSTO_UNEG  with(nolock)  WHERE CODIGO = '5101008' AND UNEGOCIO = '   1'"},
        {C::CondicionUsaCCostos("5101004"), "CODIGO='5101004' AND USACCOSTOS=1"},
    };
    for (const auto& [sql, esperado] : casos) EXPECT_EQ(sql, esperado);
}

// 50.25 split 50/50: each row is rounded on its own, halves to even, and the cent left over goes
// to no row; the split is still accepted (it differs from the line's total by less than 0.5).
TEST_F(Distribucion, MitadesDeUnImporteImparRedondeadasCadaUnaSola) {
    // 50.25 × 50 / 100 = 25.125, which TextoMonto turns into 25.12; both rows add to 50.24, 0.01
    // short of the total.
    const QString mitad = TextoMonto(TextoParte(Currency::FromScaled(502500), Currency(50)));
    EXPECT_EQ(mitad, "25.12");
    Currency porc, importe;
    EXPECT_TRUE(Validato(Filas({{"1", "50", "25.12"}, {"2", "50", "25.12"}}), "50.25", porc, importe));
    EXPECT_EQ(importe.ToString(), "50.24");
}
