// The report "Asientos" on a copy of the demo database, and the calls that print a saved entry.
#include "movements/ReporteAsientos.h"

#include "platform/Conversiones.h"
#include "vouchers/BaseCuentas.h"

namespace {
// Each test runs on the base fixture's copy of the demo database, with the report registered only
// after that base setup has run.
class ReporteAsientos : public BaseCuentas {
protected:
    void SetUp() override {
        BaseCuentas::SetUp();
        RegistrarReporteAsientos();
    }
    // Builds a request for the "Asientos" report from a selection formula and a list of formulas,
    // leaving every other field at its default.
    static SolicitudReporte Solicitud(const QString& formula, const QStringList& formulas) {
        SolicitudReporte s;
        s.Reporte = "Asientos";
        s.FormulaSeleccion = formula;
        s.Formulas = formulas;
        return s;
    }
    // Gathers column c of every row; QStringList::value returns an empty string for a row shorter
    // than c + 1, so short rows still give one entry each.
    static QStringList Columna(const SeccionReporte& s, int c) {
        QStringList r;
        for (const QStringList& f : s.Filas) r << f.value(c);
        return r;
    }
};

// Fills only the key fields of a saved entry; the period is narrowed to int16_t.
AsientoGrabado Asiento(int periodo, const QString& tc, const QString& sucursal, const QString& numero,
                       const QString& letra, int mes, int asiento) {
    AsientoGrabado a;
    a.Periodo = int16_t(periodo);
    a.TC = tc;
    a.Sucursal = sucursal;
    a.Numero = numero;
    a.Letra = letra;
    a.Mes = mes;
    a.NumeroAsiento = asiento;
    return a;
}
// The demo's entry 2: two cheques, four lines.
const AsientoGrabado kAsiento2 = Asiento(2, "IC", "0001", "00000002", "X", 3, 2);
}  // namespace

TEST_F(ReporteAsientos, SelectionFormulaOfASavedEntry) {
    // The voucher type " AB " is trimmed to 'AB'; text fields are quoted, while month and entry
    // number are not.
    EXPECT_EQ(FormulaSeleccionAsiento(Asiento(5, " AB ", "0001", "00001234", "X", 3, 57)),
              "{MV_ASIENTOS.PERIODO} = '5' AND {MV_ASIENTOS.TC} = 'AB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
              "{MV_ASIENTOS.NUMERO} = '00001234' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
              "{MV_ASIENTOS.NUMERO ASIENTO} = 57");
    // A quote inside a text field is doubled, so "A'B" becomes 'A''B'.
    EXPECT_TRUE(FormulaSeleccionAsiento(Asiento(5, "A'B", "0001", "1", "X", 3, 57)).contains("{MV_ASIENTOS.TC} = 'A''B' AND"));
}

// The calls of a print after saving, in order, as the runner receives them.
TEST_F(ReporteAsientos, PrintingAnEntryCallsTheRunnerInOrder) {
    // Keeps each request together with the report's Habilitado flag as it stood during that call.
    std::vector<SolicitudReporte> recibidas;
    std::vector<bool> habilitado;
    Q2ReportRunner::InstalarManejador([&](const SolicitudReporte& s) {
        recibidas.push_back(s);
        habilitado.push_back(gReporte().Habilitado);
        return true;
    });
    // Set to 7 here, yet the request below carries the default mode.
    gReporte().Modo = 7;
    EXPECT_TRUE(ImprimirAsiento(gReporte(), Asiento(5, "AB", "0001", "00001234", "X", 3, 57), "DSN=DEMO; UID=u; PWD=p",
                                "DEMO S.A."));
    ASSERT_EQ(recibidas.size(), 1u);
    const SolicitudReporte& s = recibidas[0];
    EXPECT_EQ(s.Modo, gReporte().ModoPredeterminado());
    // The report is enabled while the runner works and disabled once the print returns, with a
    // final wait of 10.
    EXPECT_EQ(habilitado, std::vector<bool>{true});
    EXPECT_EQ(s.Reporte, "Asientos");
    EXPECT_EQ(s.Parametros, QStringList{QString()});
    EXPECT_EQ(s.FormulaSeleccion,
              "{MV_ASIENTOS.PERIODO} = '5' AND {MV_ASIENTOS.TC} = 'AB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
              "{MV_ASIENTOS.NUMERO} = '00001234' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
              "{MV_ASIENTOS.NUMERO ASIENTO} = 57");
    EXPECT_EQ(s.Conexion, "DSN=DEMO; UID=u; PWD=p");
    // The company name is quoted, and the currency formula is always '1'.
    EXPECT_EQ(s.Formulas, (QStringList{"EMPRESA = 'DEMO S.A.'", "ENQUEMONEDA = '1'"}));
    for (const Variant& v : s.Opcionales) EXPECT_TRUE(v.IsEmpty());
    for (const QString& t : s.Textos) EXPECT_EQ(t, "");
    EXPECT_FALSE(gReporte().Habilitado);
    EXPECT_EQ(gReporte().EsperaFinal(), 10);

    // A failing run still ends the job.
    Q2ReportRunner::InstalarManejador([](const SolicitudReporte&) -> bool { throw ErrVb(kErrorReporte, "x"); });
    EXPECT_THROW(ImprimirAsiento(gReporte(), kAsiento2, "", ""), ErrVb);
    EXPECT_FALSE(gReporte().Habilitado);
    EXPECT_EQ(gReporte().EsperaFinal(), 10);
}

TEST_F(ReporteAsientos, OneEntryItsLinesInOrderAndItsTotals) {
    // The title is the company taken from inside the outer quotes of the formula, so the
    // apostrophe in O'Brien survives.
    const DatosReporte d = DatosAsientos(Solicitud(FormulaSeleccionAsiento(kAsiento2),
                                                   {"EMPRESA = 'Caja O'Brien'", "ENQUEMONEDA = '1'"}));
    EXPECT_EQ(d.Titulo, "Caja O'Brien");
    EXPECT_EQ(d.Subtitulo, "Asientos");
    ASSERT_EQ(d.Secciones.size(), 1u);
    const SeccionReporte& s = d.Secciones[0];
    EXPECT_EQ(s.Encabezado, (QStringList{"Comprobante: IC 0001-00000002 X    Fecha: 15/03/2024",
                                         "Período: 2    Mes: 3    Asiento: 2    Registro: CAJA"}));
    EXPECT_EQ(Columna(s, 0), (QStringList{"1101002", "4101001", "1101002", "4101001"}));
    EXPECT_EQ(Columna(s, 1)[0], gDbPrincipal().DatosTabla("MA_CUENTAS", "1101002", "DESCRIPCION", "CODIGO"));
    EXPECT_FALSE(Columna(s, 1)[1].isEmpty());
    EXPECT_EQ(Columna(s, 2), QStringList(4, "COBRO CON CHEQUES"));
    // Debits sit in column 3 and credits in column 4: 100 + 250 gives 350.00 on each side of the
    // totals row.
    EXPECT_EQ(Columna(s, 3), (QStringList{"100.00", "", "250.00", ""}));
    EXPECT_EQ(Columna(s, 4), (QStringList{"", "100.00", "", "250.00"}));
    EXPECT_EQ(s.Totales, (QStringList{"", "", "Totales", "350.00", "350.00"}));
}

// From the report list: no formula, every entry in order, the company from the configuration.
TEST_F(ReporteAsientos, EveryEntryWithoutAFormula) {
    const DatosReporte d = DatosAsientos(Solicitud("", {}));
    EXPECT_EQ(d.Titulo, "DEMO S.A.");
    // The demo holds eight entries, ordered by month and then entry number: month 2 entry 1 first,
    // then month 3 entries 1 to 7.
    ASSERT_EQ(d.Secciones.size(), 8u);
    EXPECT_TRUE(d.Secciones[0].Encabezado[1].startsWith("Período: 2    Mes: 2    Asiento: 1"));
    EXPECT_TRUE(d.Secciones[1].Encabezado[1].startsWith("Período: 2    Mes: 3    Asiento: 1"));
    EXPECT_TRUE(d.Secciones[7].Encabezado[1].startsWith("Período: 2    Mes: 3    Asiento: 7"));
    // Every section must balance, with debit total equal to credit total; a failure prints the
    // voucher line of that section.
    for (const SeccionReporte& s : d.Secciones) EXPECT_EQ(s.Totales[3], s.Totales[4]) << s.Encabezado[0].toStdString();
}

TEST_F(ReporteAsientos, AVoucherTypeWithAQuoteIsMatchedAsText) {
    // The stored type is I'C, written with SQL quote doubling; the formula built from a.TC must
    // match it as text.
    Sql("UPDATE MV_ASIENTOS SET TC = 'I''C' WHERE [NUMERO ASIENTO] = 2 AND MES_OPERATIVO = 3");
    AsientoGrabado a = kAsiento2;
    a.TC = "I'C";
    const DatosReporte d = DatosAsientos(Solicitud(FormulaSeleccionAsiento(a), {}));
    ASSERT_EQ(d.Secciones.size(), 1u);
    EXPECT_EQ(d.Secciones[0].Filas.size(), 4u);
    EXPECT_TRUE(d.Secciones[0].Encabezado[0].startsWith("Comprobante: I'C 0001-00000002 X"));
}

TEST_F(ReporteAsientos, RefusedRequestsReadNothing) {
    // Each request must throw ErrVb: an OR clause in the formula, a field the report does not
    // accept, and a currency other than '1'.
    for (const auto& s : {Solicitud("{MV_ASIENTOS.TC} = 'IC' OR 1 = 1", {}),
                          Solicitud("{MV_ASIENTOS.CLAVE} = 1", {}),
                          Solicitud("", {"ENQUEMONEDA = '2'"})}) {
        SCOPED_TRACE(s.FormulaSeleccion.toStdString());
        EXPECT_THROW(DatosAsientos(s), ErrVb);
    }
}
