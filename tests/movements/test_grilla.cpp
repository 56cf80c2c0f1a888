// The detail grid of the main form: columns and widths per mode, the cell editor's properties,
// the total and the removal of a line. No database is needed.
#include "movements/FrmFdx.h"

#include "formkit/Controles.h"
#include "platform/FlexGrid.h"
#include "support/DialogosGuion.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Captions of the 17 grid columns in grid order; the tests compare each against the header row,
// TextMatrix(0, c).
const QStringList kTitulos = {"Cuenta", "Descripción", "Banco", "Descripcion", "Serie", "Numero", "Fecha",
                              "Importe", "Hs", "Imputacion", "Det. Imputación", "AuxCuentaOrigen", "Moneda",
                              "Cotiza", "ScriptCC1", "ScriptCC2", "Concepto"};
// How many X characters set the width of each of visible columns 0 to 10; Twips turns a count into
// the width the grid is expected to give.
const int kEquis[11] = {12, 13, 11, 14, 3, 7, 8, 7, 3, 8, 19};

class Grilla : public ::testing::Test {
protected:
    DialogosGuion guion;  // any dialog fails the test
    FrmFdx f;
    // A reference into the form, so it has to be declared after f: members are built in
    // declaration order, and f must exist before g binds to its grid.
    FlexGrid& g = *f.MSFlexGrid2;

    // The width of equis X characters in the form's font, in pixels, times 15, rounded: if an X is
    // 7.5 px wide, 12 of them give 90 px, so 1350.
    int Twips(int equis) const {
        return int(std::lround(15 * QFontMetricsF(f.font()).horizontalAdvance(QString(equis, u'X'))));
    }
    // Hidden columns have width 0, so this lists only the captions of the columns that show, in
    // column order.
    QStringList Visibles() const {
        QStringList v;
        for (int c = 0; c < g.Cols(); ++c)
            if (g.ColWidth(c) > 0) v << g.TextMatrix(0, c);
        return v;
    }
};
}  // namespace

TEST_F(Grilla, ColumnasPorModo) {
    struct Caso {
        int modo;
        QList<int> ocultas;  // of columns 0 to 10
    };
    // Modes 3 and 4 hide the same six columns and blank their captions; mode 5 hides only the
    // first two.
    const Caso casos[] = {
        {0, {}}, {1, {}}, {2, {}}, {3, {0, 1, 4, 5, 6, 8}}, {4, {0, 1, 4, 5, 6, 8}}, {5, {0, 1}},
    };
    for (const Caso& caso : casos) {
        f.Modo = ModoMovimiento(caso.modo);
        f.InicializaGrids();
        SCOPED_TRACE(caso.modo);
        // The mode changes which columns show but never the shape: a header row plus one blank
        // line, and 17 columns.
        ASSERT_EQ(g.Rows(), 2);
        ASSERT_EQ(g.Cols(), 17);
        for (int c = 0; c <= 10; ++c) {
            if (caso.ocultas.contains(c)) {
                EXPECT_EQ(g.ColWidth(c), 0) << c;
                EXPECT_EQ(g.TextMatrix(0, c), "") << c;
            } else {
                // The run of X, or the header's own width where this font draws it wider.
                const int titulo = int(std::lround(
                    15 * (g.horizontalHeader()->fontMetrics().horizontalAdvance(kTitulos[c]) + 8.0)));
                EXPECT_NEAR(g.ColWidth(c), std::max(Twips(kEquis[c]), titulo), 15) << c;
                EXPECT_EQ(g.TextMatrix(0, c), kTitulos[c]) << c;
            }
        }
        // Columns 11 to 16 never show in any mode, yet they keep their captions.
        for (int c = 11; c <= 16; ++c) {
            EXPECT_EQ(g.ColWidth(c), 0) << c;
            EXPECT_EQ(g.TextMatrix(0, c), kTitulos[c]) << c;
        }
    }
    f.Modo = ModoMovimiento::CreditoBanco;
    f.InicializaGrids();
    EXPECT_EQ(Visibles(), QStringList({"Banco", "Descripcion", "Importe", "Imputacion", "Det. Imputación"}));
    f.Modo = ModoMovimiento::EmisionCheques;
    f.InicializaGrids();
    EXPECT_EQ(Visibles(), QStringList({"Banco", "Descripcion", "Serie", "Numero", "Fecha", "Importe", "Hs",
                                       "Imputacion", "Det. Imputación"}));
    f.Modo = ModoMovimiento::CreditoCaja;  // back from a mode that hid columns: they show again
    f.InicializaGrids();
    EXPECT_EQ(Visibles(), kTitulos.mid(0, 11));
}

TEST_F(Grilla, ElReinicioDejaUnaLineaVacia) {
    f.InicializaGrids();
    // AddItem splits its text on tabs, filling cells from column 0.
    g.AddItem("a\tb");
    g.AddItem("c\td");
    g.SetTextMatrix(1, 7, "100");
    f.txtEdit2->show();
    f.InicializaGrids();
    EXPECT_EQ(g.Rows(), 2);
    for (int c = 0; c < 17; ++c) EXPECT_EQ(g.TextMatrix(1, c), "") << c;
    EXPECT_TRUE(f.txtEdit2->isHidden());
}

TEST_F(Grilla, PropiedadesDelEditorPorColumna) {
    struct Caso {
        int columna;
        const char* dataField;
        const char* tag;
        int largo;
    };
    const Caso casos[] = {
        {0, "MP_TipoMov", "VARIABLE", 15}, {1, "MP_Descripcion", "", 0}, {2, "MP_Banco", "V_TA_BANCOS", 15},
        {3, "", "", 0},  {4, "MP_Serie", "", 8}, {5, "MP_Comprobante", "", 0}, {6, "MP_Vencimiento", "FECHA", 10},
        {7, "MP_Importe", "", 0}, {8, "MP_CLEARING", "", 0}, {9, "MP_CUENTA", "MA_CUENTAS", 15},
        {10, "", "", 0}, {16, "", "", 0},
    };
    for (const Caso& c : casos) {
        // Column 9 sets non-empty values, so every case also shows that its own column replaces
        // them: column 1 leaves DataField empty rather than MP_CUENTA.
        f.TextPropiedades(f.txtEdit2, 9);  // something to overwrite
        f.TextPropiedades(f.txtEdit2, c.columna);
        EXPECT_EQ(DataField(f.txtEdit2), c.dataField) << c.columna;
        EXPECT_EQ(Tag(f.txtEdit2), c.tag) << c.columna;
        EXPECT_EQ(MaxLength(f.txtEdit2), c.largo) << c.columna;
    }
    // A header field is left alone.
    QLineEdit* tc = f.txtFields(1);
    f.TextPropiedades(tc, 9);
    EXPECT_EQ(DataField(tc), "TC");
    EXPECT_EQ(Tag(tc), "TA_COMPROBANTES");
    EXPECT_EQ(MaxLength(tc), 4);
}

TEST_F(Grilla, Total) {
    f.InicializaGrids();
    EXPECT_EQ(f.lblTotal->text(), "0.00");
    g.SetTextMatrix(1, 7, "100");
    // An empty line and a line holding abc add nothing, so the total is 100 + 25 = 125.00.
    g.AddItem("");
    g.AddItem("\t\t\t\t\t\t\t25");
    g.AddItem("\t\t\t\t\t\t\tabc");
    g.SetTextMatrix(0, 7, "999");  // the header row is never summed
    f.CalcularTotal();
    EXPECT_EQ(f.lblTotal->text(), "125.00");
    // -30.5 + 25 gives -5.50.
    g.SetTextMatrix(1, 7, "-30.5");
    f.CalcularTotal();
    EXPECT_EQ(f.lblTotal->text(), "-5.50");
    // Rounded to two decimals with no thousands separator; an empty string formats as 0.00.
    EXPECT_EQ(f.FmtMoneda("1234567.891"), "1234567.89");
    EXPECT_EQ(f.FmtMoneda(""), "0.00");
}

TEST_F(Grilla, QuitarOBlanquearUnaLinea) {
    f.InicializaGrids();
    g.SetTextMatrix(1, 0, "EF");
    g.SetTextMatrix(1, 16, "obs");
    // With a single line the grid keeps its two rows, and every cell of the line is cleared,
    // column 16 included.
    f.CpteMPVaciaLinea(1);  // the only line is blanked
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), "");
    EXPECT_EQ(g.TextMatrix(1, 16), "");

    g.SetTextMatrix(1, 0, "EF");
    g.AddItem("CH");
    f.CpteMPVaciaLinea(1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), "CH");

    g.AddItem("a\tb\tc");
    // Row 2 is cleared starting at column 1: column 0 keeps a, while columns 1 and 2 are emptied.
    f.BlanqueaFila(g, 2, 1);
    EXPECT_EQ(g.TextMatrix(2, 0), "a");
    EXPECT_EQ(g.TextMatrix(2, 1), "");
    EXPECT_EQ(g.TextMatrix(2, 2), "");
}

// The movement value holds what the form shows: kind, header fields and every line, the empty
// ones included, each cell under its column's name.
TEST_F(Grilla, ElMovimientoSeLeeDeLaForma) {
    f.Modo = ModoMovimiento::DebitoBanco;
    f.DebeHaber = "D";
    f.UnegocioActual = "   2";
    f.txtFields(0)->setText("05/03/2024");
    f.txtFields(1)->setText("RC");
    f.txtFields(2)->setText("0001");
    f.txtFields(3)->setText("00000042");
    f.txtFields(4)->setText("X");
    f.txtFields(5)->setText("Pago");  // the field takes 4 characters
    f.InicializaGrids();
    g.SetTextMatrix(1, 2, "1.1.02");
    g.SetTextMatrix(1, 7, "150.25");
    // Column 14 never shows, yet LeerMovimiento still reads it.
    g.SetTextMatrix(1, 14, "INSERT CC");
    g.AddItem("");
    g.AddItem("\t\t\t\t\t\t\t-50");

    const Movimiento m = f.LeerMovimiento();
    EXPECT_EQ(m.Modo, ModoMovimiento::DebitoBanco);
    EXPECT_EQ(m.DebeHaber, "D");
    EXPECT_EQ(m.Unegocio, "   2");
    EXPECT_EQ(QStringList({m.Fecha, m.TC, m.Sucursal, m.Numero, m.Letra, m.Detalle}),
              QStringList({"05/03/2024", "RC", "0001", "00000042", "X", "Pago"}));
    // Three lines: the grid's first line, the empty one added after it, and the -50 one. Empty
    // lines are not dropped.
    ASSERT_EQ(m.Lineas.size(), 3);
    EXPECT_EQ(m.Lineas[0][ColGrilla::Banco], "1.1.02");
    EXPECT_EQ(m.Lineas[0][ColGrilla::Importe], "150.25");
    EXPECT_EQ(m.Lineas[0][ColGrilla::ScriptCC1], "INSERT CC");
    EXPECT_TRUE(m.Lineas[1].Vacia());
    EXPECT_FALSE(m.Lineas[2].Vacia());
    // 150.25 - 50 = 100.25, so the scaled value 1002500 carries four decimal places.
    EXPECT_EQ(TotalImportes(m.Lineas), Currency::FromScaled(1002500));
}
