// The distribution dialog on a copy of the demo database: its window and controls, the load
// of a split from each source, the list of tables, the decision to show it, acceptance,
// cancellation and the close box, the checks of its editor, and its statements.
#include "costcentres/forms/FrmConfirmaCCosto.h"

#include "BaseDialogo.h"
#include "formkit/Controles.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"
#include "platform/FlexGrid.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The warning caption that message expectations below pass as the box title, and an alias so that
// each TEST_F here runs on the shared fixture, which provides the form f, the script guion and the
// helpers.
const QString& kAviso = BaseDialogo::kAviso;
using Dialogo = BaseDialogo;
}  // namespace

// Checks the unloaded form against its layout: a fixed window size, each control's name, place and
// text, and the colours and flags that matter. It then checks what Form_Load leaves in the boxes,
// the grid and the list of tables.
TEST_F(Dialogo, VentanaControlesYTextosIniciales) {
    EXPECT_EQ(f->objectName(), "FrmConfirmaCCosto");
    EXPECT_EQ(f->windowTitle(), "Confirmación de Centros de Costo");
    EXPECT_EQ(f->size(), QSize(487, 331));  // 7305 x 4965 twips
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
    EXPECT_FALSE(f->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // A newly built form does not count as loaded until Form_Load or a load runs.
    EXPECT_FALSE(f->Cargada());

    // One expected control. The place and size are written in twips and converted with the same
    // PixelesDeTwips the form uses, so rounding matches. A null texto skips the text check.
    struct Control {
        QWidget* w;
        const char* nombre;
        int x, y, ancho, alto;  // twips
        const char* texto;
    };
    // The list box overlaps the grid's area, and a later check requires it to start hidden.
    // LblMensaje starts left of the form's edge, and that negative position is converted the same
    // way as any other.
    const Control controles[] = {
        {f->LblTitulo, "LblTitulo", 15, 0, 7290, 375, ""},
        {f->lblCuenta, "lblCuenta", 15, 375, 5685, 300, "..."},
        {f->lblImporte, "lblImporte", 5715, 375, 1545, 285, "..."},
        {f->cboTablasDist, "cboTablasDist", 15, 705, 7290, 315, nullptr},
        {f->txtCCosto, "txtCCosto", 0, 1080, 4665, 285, "Text1"},
        {f->txtPorcentaje, "txtPorcentaje", 4680, 1080, 1305, 285, "Text1"},
        {f->txtImporte, "txtImporte", 6000, 1080, 1305, 285, "Text1"},
        {f->list, "list", 0, 1440, 2655, 1815, nullptr},
        {f->FgCCosto, "FgCCosto", 0, 1380, 7380, 2235, nullptr},
        {f->Label2, "Label2", 3600, 3720, 555, 255, "Resto:"},
        {f->lblRestoPorc, "lblRestoPorc", 4200, 3720, 1455, 255, "..."},
        {f->lblRestoImporte, "lblRestoImporte", 5760, 3720, 1455, 255, "..."},
        {f->Label1, "Label1", 3600, 4080, 555, 255, "Saldo:"},
        {f->lblSaldoPorc, "lblSaldoPorc", 4200, 4080, 1455, 255, "..."},
        {f->lblSaldoImporte, "lblSaldoImporte", 5760, 4080, 1455, 255, "..."},
        {f->LblMensaje, "LblMensaje", -360, 4575, 7665, 375, ""},
        {f->CmdAceptar, "CmdAceptar", 720, 4650, 1575, 255, "[F2]  Aceptar"},
        {f->cmdConsultar, "cmdConsultar", 2880, 4650, 1575, 255, "[F5]  Consultar"},
        {f->CmdCancelar, "CmdCancelar", 5010, 4650, 1575, 255, "[ESC] Cancelar"},
    };
    // SCOPED_TRACE adds the control's name to any failure inside the loop.
    for (const Control& c : controles) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(c.w->objectName(), c.nombre);
        EXPECT_EQ(c.w->geometry(), QRect(PixelesDeTwips(c.x), PixelesDeTwips(c.y), PixelesDeTwips(c.ancho),
                                         PixelesDeTwips(c.alto)));
        // The combo box, list and grid have no single text, so their entries carry null.
        if (!c.texto) continue;
        // Only the cast that matches the widget's class succeeds (qobject_cast returns null for
        // the others), so each text is read through its own class's accessor.
        if (auto* l = qobject_cast<QLabel*>(c.w)) {
            EXPECT_EQ(l->text(), c.texto);
        }
        if (auto* t = qobject_cast<QLineEdit*>(c.w)) {
            EXPECT_EQ(t->text(), c.texto);
        }
        if (auto* b = qobject_cast<QPushButton*>(c.w)) {
            EXPECT_EQ(b->text(), c.texto);
        }
    }
    // RGB builds the colour in the form's colour helpers, so it is compared with what BackColor
    // reads back.
    EXPECT_EQ(BackColor(f->LblTitulo), RGB(192, 192, 192));
    EXPECT_TRUE(f->LblTitulo->font().bold());
    EXPECT_EQ(f->LblTitulo->alignment(), Qt::AlignCenter);
    EXPECT_EQ(BackColor(f->lblCuenta), RGB(255, 255, 192));
    EXPECT_EQ(BackColor(f->lblImporte), RGB(255, 255, 192));
    EXPECT_TRUE(f->lblImporte->alignment() & Qt::AlignRight);
    EXPECT_TRUE(f->lblSaldoImporte->alignment() & Qt::AlignRight);
    EXPECT_TRUE(f->list->isHidden());
    EXPECT_TRUE(f->txtEdit2->isHidden());
    EXPECT_FALSE(f->cboTablasDist->isEditable());
    // Cancel is read as a dynamic property. An unset property converts to false, so this check
    // requires the form to set it.
    EXPECT_TRUE(f->CmdCancelar->property("Cancel").toBool());

    // Loading empties the boxes, leaves the grid's header and lists the distribution tables.
    f->Form_Load();
    // The boxes that showed "Text1" in the layout are emptied by loading.
    for (QLineEdit* t : {f->txtCCosto, f->txtPorcentaje, f->txtImporte}) EXPECT_EQ(t->text(), "");
    // One row means only the header row, with no distribution lines yet.
    EXPECT_EQ(f->FgCCosto->Rows(), 1);
    EXPECT_EQ(f->FgCCosto->Cols(), 5);
    const char* titulos[] = {"Línea", "C.Costo", "Descripción", "Porcentaje", "Importe"};
    // The titles hold accented letters, so they are decoded as UTF-8 to match the grid's QString.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(f->FgCCosto->TextMatrix(0, c), QString::fromUtf8(titulos[c]));
    // Runs of "X" in the form's font, in whole twips; the grid keeps whole pixels of them.
    const QFontMetricsF medida(f->font());
    // A round trip through pixels, because the grid stores widths in whole pixels and reports them
    // back in twips.
    auto enGrilla = [](int twips) { return TwipsDePixeles(PixelesDeTwips(twips)); };
    // The advance of n "X" characters in pixels, at 15 twips per pixel, rounded to whole twips.
    // For example, an advance of 48.4 px gives 726 twips.
    auto ancho = [&](int n) { return enGrilla(int(std::nearbyint(medida.horizontalAdvance(QString(n, u'X')) * 15))); };
    EXPECT_EQ(f->FgCCosto->ColWidth(0), ancho(6));
    EXPECT_EQ(f->FgCCosto->ColWidth(1), ancho(8));
    EXPECT_EQ(f->FgCCosto->ColWidth(3), ancho(10));
    EXPECT_EQ(f->FgCCosto->ColWidth(4), ancho(10));
    // The description column takes whatever is left of the grid's 7380 twips after the other four
    // columns and 400 more twips.
    EXPECT_EQ(f->FgCCosto->ColWidth(2), enGrilla(7380 - ancho(6) - ancho(8) - 2 * ancho(10) - 400));
    // ASSERT, because reading items 1 and 2 would be meaningless with fewer entries. Entry 0 is
    // the empty choice, and codes appear padded to four characters.
    ASSERT_EQ(f->cboTablasDist->count(), 3);
    EXPECT_EQ(f->cboTablasDist->itemText(0), "");
    EXPECT_EQ(f->cboTablasDist->itemText(1), "   1    - DISTRIBUCION GENERAL - GASTOS COMUNES");
    EXPECT_EQ(f->cboTablasDist->itemText(2), "   2    - DISTRIBUCION A CONFIRMAR - GASTOS VARIOS");
    // Loading lists the tables but selects none.
    EXPECT_EQ(f->cboTablasDist->currentIndex(), -1);
}

// Shows when the global extra parameter is upper-cased and what an empty one becomes.
TEST_F(Dialogo, ParametroAdicionalEnMayusculasTrasLaPrimeraCarga) {
    gParametroAdicional = QStringLiteral("abc");
    // An empty account ends before touching a control: the form is not loaded.
    EXPECT_FALSE(f->CargarCcostos("  ", Currency(100), QString(), QString()));
    EXPECT_EQ(f->CuentaCC, "  ");
    EXPECT_FALSE(f->Cargada());
    EXPECT_EQ(gParametroAdicional, "abc");
    EXPECT_TRUE(f->CargarCcostos("5101002", Currency(100), QString(), QString()));
    // A successful load, which loads the form, turns the parameter into upper case.
    EXPECT_EQ(gParametroAdicional, "ABC");
    gParametroAdicional.clear();
    // A second form loaded with an empty parameter sets it to "0".
    FrmConfirmaCCosto otro;
    otro.Form_Load();
    EXPECT_EQ(gParametroAdicional, "0");
}

// Each case loads a split into a fresh form and checks the rows, the result, the labels and the
// table selected in the list.
TEST_F(Dialogo, FuentesDeLaCargaEnSuOrden) {
    // Own rows of an account whose table is empty: they must not be taken in its place.
    Sql("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE) VALUES ('5101010', '1', 100)");
    // One load. filas are the grid rows as Grilla joins them: line, centre, description,
    // percentage and amount. entrada -1 means no table is selected.
    struct Caso {
        const char* cuenta;
        const char* dist;
        const char* unidad;
        bool resultado;
        QStringList filas;
        int entrada;  // selected entry of the list of tables
        const char* cuentaEtiqueta;
    };
    // The amounts follow from the line's 200.5. For example, 50 % gives 100.25, 60 % and 40 % give
    // 120.30 and 80.20, 20 % and 80 % give 40.10 and 160.40, and 70 % and 30 % give 140.35 and
    // 60.15.
    const Caso casos[] = {
        {"5101002", "", "   1", true, {"1|1|ADMINISTRACION|50.00|100.25", "2|2|VENTAS|50.00|100.25"}, -1,
         "5101002 GASTOS CON CENTRO DE COSTO"},
        {"5101003", "", "   1", true, {"1|1|ADMINISTRACION|60.00|120.30", "2|2|VENTAS|40.00|80.20"}, 1,
         "5101003 GASTOS DISTRIBUIDOS"},
        // A named table wins over the account's own.
        {"5101003", "2", "   1", true, {"1|12|LOGISTICA|50.00|100.25", "2|2|VENTAS|50.00|100.25"}, 2,
         "5101003 GASTOS DISTRIBUIDOS"},
        // An empty table is a load without rows, never a fall-back to other rows.
        {"5101010", "", "   1", true, {}, -1, "5101010 GASTOS TABLA SIN FILAS"},
        {"5101002", "3", "   1", true, {}, -1, "5101002 GASTOS CON CENTRO DE COSTO"},
        // Rows per business unit, and the account's own rows for a unit without them.
        {"5101008", "", "   1", true, {"1|1|ADMINISTRACION|20.00|40.10", "2|12|LOGISTICA|80.00|160.40"}, -1,
         "5101008 GASTOS CC POR UNIDAD"},
        {"5101008", "", "   2", true, {"1|1|ADMINISTRACION|70.00|140.35", "2|2|VENTAS|30.00|60.15"}, -1,
         "5101008 GASTOS CC POR UNIDAD"},
        // Needs cost centres without having any.
        {"5101004", "", "   1", true, {}, -1, "5101004 USA CC SIN FILAS"},
        {"4101001", "", "   1", false, {}, -1, "..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " dist '" + c.dist + "' unit '" + c.unidad + "'");
        // A fresh form per case, so no rows, labels or flags carry over from the case before.
        f = std::make_unique<FrmConfirmaCCosto>();
        // The business unit is a global that the load reads, and the two 5101008 cases differ only
        // in it.
        gUnidadNegocio = c.unidad;
        // Currency::Parse gives a value that is dereferenced here, so the test relies on "200.5"
        // parsing.
        EXPECT_EQ(f->CargarCcostos(c.cuenta, *Currency::Parse(u"200.5"), c.dist, QString()), c.resultado);
        EXPECT_EQ(f->CuentaCC, c.cuenta);
        EXPECT_EQ(Grilla(), c.filas);
        // gHayCCostos is true exactly when the load put rows in the grid, including loads that
        // still return true with none.
        EXPECT_EQ(f->gHayCCostos, !c.filas.isEmpty());
        EXPECT_EQ(f->lblCuenta->text(), c.cuentaEtiqueta);
        // The label keeps the amount's text as given ("200.5", not padded to two decimals). A
        // failed load leaves the layout's "..." in place.
        EXPECT_EQ(f->lblImporte->text(), c.resultado ? "200.5" : "...");
        EXPECT_EQ(f->Cargada(), c.resultado);
        // The table selection is only meaningful when the load succeeded.
        if (c.resultado) {
            EXPECT_EQ(f->cboTablasDist->currentIndex(), c.entrada);
        }
    }
}

// Splitting 10 in thirds gives 33.33 % and 3.33 on every row. None of them is rounded up to reach
// 100 % or 10.
TEST_F(Dialogo, TerciosSinAjustarNingunaFila) {
    ASSERT_TRUE(f->CargarCcostos("5101007", Currency(10), QString(), QString()));
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|33.33|3.33", "2|12|LOGISTICA|33.33|3.33",
                                     "3|2|VENTAS|33.33|3.33"}));
    Currency porc, importe;
    // Validato returns the sums through its two reference arguments: 3 × 3.33 = 9.99 and 3 × 33.33
    // = 99.99, and it still returns true.
    EXPECT_TRUE(f->Validato(porc, importe));
    EXPECT_EQ(importe.ToString(), "9.99");
    EXPECT_EQ(porc.ToString(), "99.99");
}

TEST_F(Dialogo, CargaDesdeUnScriptPrevio) {
    // The script as the cost-centre object keeps it: a line break, then the statements.
    int32_t contador = -1;
    // Each row is line, centre, description, percentage and amount. The amounts are 0 so that the
    // grid's amounts must come from the percentages.
    FilasDistribucion filas(2);
    filas[0] = {"1", "1", "", "30", "0"};
    filas[1] = {"2", "12", "", "70", "0"};
    // These are the same statement values that SCriptCCosto takes at the end of this file: period,
    // entry number, debit-credit mark, type, currency, date and sequence.
    const QString script = "\r\n" + ScriptDistribucion(filas, {"2", "@@@@9999", "D", "CAJA", "1", "15/03/2024",
                                                              "@@@@8888"}, "5101002", contador);
    EXPECT_TRUE(f->CargarCcostos("5101002", Currency(200), QString(), script));
    // Statement order, amounts made again from each percentage and the line's amount.
    EXPECT_EQ(Grilla(), QStringList({"1|12|LOGISTICA|70.00|140.00", "2|1|ADMINISTRACION|30.00|60.00"}));
    EXPECT_TRUE(f->gHayCCostos);
    EXPECT_EQ(f->lblImporte->text(), "200");
    // A load from a script selects no table in the list.
    EXPECT_EQ(f->cboTablasDist->currentIndex(), -1);
}

// Selecting a table in the list reloads the grid from it, with the percentages as stored and the
// amounts recomputed.
TEST_F(Dialogo, ListaDeTablasMuestraLosPorcentajesComoEstan) {
    ASSERT_TRUE(f->CargarCcostos("5101009", Currency(300), QString(), QString()));
    EXPECT_EQ(Grilla(), QStringList({"1|12|LOGISTICA|50.00|150.00", "2|2|VENTAS|50.00|150.00"}));
    f->cboTablasDist->setCurrentIndex(1);
    // The percentages are unformatted ("60", "40") while the amounts are formatted: 60 % of 300 is
    // 180.00 and 40 % is 120.00.
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|60|180.00", "2|2|VENTAS|40|120.00"}));
    EXPECT_EQ(f->CuentaCC, "5101009");
    EXPECT_EQ(f->lblCuenta->text(), "5101009 GASTOS DISTRIBUIDOS A CONFIRMAR");
    // Entry 0 is the empty choice. It clears the grid down to its header but leaves gHayCCostos as
    // the load set it.
    f->cboTablasDist->setCurrentIndex(0);
    EXPECT_EQ(f->FgCCosto->Rows(), 1);
    EXPECT_TRUE(f->gHayCCostos);
}

// Shows how a Null percentage is handled when it comes from a load, a table chosen in the list and
// a recordset.
TEST_F(Dialogo, PorcentajeNuloEnLaCarga) {
    Sql("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = NULL WHERE CODIGO = '   2' AND CCOSTO = '12'");
    // The load reports the cell's error once for the percentage and once for the amount.
    guion.EsperaMsgBoxCon(vbIgnore, "(94)").EsperaMsgBoxCon(vbIgnore, "(94)");
    EXPECT_TRUE(f->CargarCcostos("5101009", Currency(300), QString(), QString()));
    // The failing row keeps empty percentage and amount cells, and the following row loads
    // normally.
    EXPECT_EQ(Grilla(), QStringList({"1|12|LOGISTICA||", "2|2|VENTAS|50.00|150.00"}));
    // The error box's title names the procedure that failed.
    EXPECT_TRUE(UltimoTitulo().contains(" - CargarCcostos ")) << UltimoTitulo().toStdString();
    // Abort ends the load there, with what it had: the row of the failing cell, not the next.
    f = std::make_unique<FrmConfirmaCCosto>();
    guion.EsperaMsgBoxCon(vbAbort, "(94)");
    EXPECT_TRUE(f->CargarCcostos("5101009", Currency(300), QString(), QString()));
    EXPECT_EQ(Grilla(), QStringList({"1|12|LOGISTICA||"}));
    // Chosen in the list, or from a recordset, the Null reads as empty.
    f->cboTablasDist->setCurrentIndex(0);
    f->cboTablasDist->setCurrentIndex(2);
    // Through the list, the Null becomes an empty percentage with an amount of 0.00, while the
    // other row shows its raw 50.
    EXPECT_EQ(Grilla(), QStringList({"1|12|LOGISTICA||0.00", "2|2|VENTAS|50|150.00"}));
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset("SELECT CCOSTO, PORCENTAJE FROM MA_CUENTAS_CCDIST WHERE CODIGO = '   2' "
                                  "ORDER BY CCOSTO DESC",
                                  rs);
    // CargarCcostosEdit rebuilds the rows from the caller's recordset, in its order, and formats a
    // Null percentage as 0.00.
    f->CargarCcostosEdit(rs);
    EXPECT_EQ(Grilla(), QStringList({"1|2|VENTAS|50.00|150.00", "2|12|LOGISTICA|0.00|0.00"}));
    EXPECT_EQ(rs.State(), ado::adStateOpen);  // the caller's
    // An empty recordset changes nothing.
    ado::Recordset vacio;
    gDbPrincipal().AbrirRecordset("SELECT CCOSTO, PORCENTAJE FROM MA_CUENTAS_CCDIST WHERE CODIGO = 'NADA'", vacio);
    f->CargarCcostosEdit(vacio);
    // The two rows from the recordset load above are still there.
    EXPECT_EQ(Grilla().size(), 2);
}

// Each case changes the demo data, loads an account with a line of 100 and checks whether
// Pideconfirmacion asks for the dialog, along with any message it shows while deciding.
TEST_F(Dialogo, DecisionDeMostrarElReparto) {
    struct Caso {
        const char* nombre;
        const char* preparar;  // SQL run first, "" none
        const char* cuenta;
        bool muestra;
        const char* mensaje;   // message shown while deciding, "" none
    };
    // In the table cases, changing centre 1 from 60 to 50 leaves the table adding up to 50 + 40 =
    // 90, which is shown.
    const Caso casos[] = {
        {"table asks for no confirmation", "", "5101003", false, ""},
        {"table asks for confirmation", "", "5101009", true, ""},
        {"table's flag Null", "UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = NULL WHERE CODIGO = '   1'", "5101003",
         true, ""},
        // The skip of a table is checked like an account's own rows.
        {"table adding up to 90", "UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 50 WHERE CODIGO = '   1' AND CCOSTO = '1'",
         "5101003", true, ""},
        {"table naming a missing centre",
         "UPDATE MA_CUENTAS_CCDIST SET CCOSTO = '99' WHERE CODIGO = '   1' AND CCOSTO = '2'", "5101003", true,
         "El Centro de Costo ingresado es inexistente."},
        {"table naming a summary centre",
         "UPDATE MA_CUENTAS_CCDIST SET CCOSTO = '10' WHERE CODIGO = '   1' AND CCOSTO = '2'", "5101003", true,
         "El centro de Costos es Titulo, seleccione otro!"},
        {"own rows asking for no confirmation", "", "5101006", false, ""},
        {"own rows in thirds: 33, 66, 99",
         "UPDATE MA_CUENTASCCOSTO SET PORCENTAJE = 33.33 WHERE CODIGO = '5101006'; "
         "INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, Pideconfirmacion) VALUES ('5101006', '12', 33.34, 1)",
         "5101006", true, ""},
        // Whole steps ending at 101 in either order: over 100 %, though the amounts (100.4) are
        // within half a unit of the line.
        {"own rows over 100 %",
         "UPDATE MA_CUENTASCCOSTO SET PORCENTAJE = 33.6 WHERE CODIGO = '5101006'; "
         "INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, Pideconfirmacion) VALUES ('5101006', '12', 33.2, 1)",
         "5101006", true, ""},
        {"own rows with flag Null", "", "5101002", true, ""},
        {"own rows with flag off", "UPDATE MA_CUENTASCCOSTO SET Pideconfirmacion = 0 WHERE CODIGO = '5101006'",
         "5101006", true, ""},
        // 150 % becomes 100 and the sum passes; its amount, above the line, does not.
        {"own row of 150 %",
         "DELETE FROM MA_CUENTASCCOSTO WHERE CODIGO = '5101006' AND CCOSTO = '2'; "
         "UPDATE MA_CUENTASCCOSTO SET PORCENTAJE = 150 WHERE CODIGO = '5101006'",
         "5101006", true, "El importe no puede ser mayor al importe total!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case's changes are undone afterwards.
        gDbPrincipal().Cnn().BeginTrans();
        // The first character is tested, so an empty string runs no SQL.
        if (*c.preparar) Sql(c.preparar);
        f = std::make_unique<FrmConfirmaCCosto>();
        EXPECT_TRUE(f->CargarCcostos(c.cuenta, Currency(100), QString(), QString()));
        // The box is expected with the warning caption and answered OK only for cases that name a
        // message.
        if (*c.mensaje) guion.EsperaMsgBox(vbOK, c.mensaje, kAviso);
        EXPECT_EQ(f->Pideconfirmacion(), c.muestra);
        // Every box the case expected was shown.
        EXPECT_EQ(guion.Pendientes(), 0);
        gDbPrincipal().Cnn().RollbackTrans();
    }
    // After the loop f holds the last case's form: its 150 % row was rewritten as 100, while the
    // amount kept 150 % of 100, which is 150.00.
    EXPECT_EQ(f->FgCCosto->TextMatrix(1, ColPorcentaje), "100");
    EXPECT_EQ(f->FgCCosto->TextMatrix(1, ColImporte), "150.00");
}

// Accepting with F2 from the shown dialog, then direct acceptance of splits that are within
// tolerance.
TEST_F(Dialogo, AceptarConF2) {
    // 200.50 split 50/50.
    ASSERT_TRUE(f->CargarCcostos("5101002", *Currency::Parse(u"200.50"), QString(), QString()));
    // ObtenerRestoImporte fills the labels from the grid. Rest is what the rows take (100.25 +
    // 100.25 = 200.50, 100.00 %) and Saldo is what is left of the line (0.00), all shown in green.
    f->ObtenerRestoImporte();
    EXPECT_EQ(f->lblRestoImporte->text(), "200.50");
    EXPECT_EQ(f->lblRestoPorc->text(), "100.00");
    EXPECT_EQ(f->lblSaldoImporte->text(), "0.00");
    EXPECT_EQ(f->lblSaldoPorc->text(), "0.00");
    for (QLabel* l : {f->lblRestoImporte, f->lblRestoPorc, f->lblSaldoImporte, f->lblSaldoPorc})
        EXPECT_EQ(BackColor(l), vbGreen);
    // The flag starts true so that the test can see acceptance clear it.
    f->gCancelar = true;
    // The handler runs while the form is shown modally. It presses F2 on the dialog and reports
    // the result the dialog ended with.
    guion.EsperaForma("FrmConfirmaCCosto", [this](QDialog& d) {
        Tecla(&d, Qt::Key_F2);
        return d.result();
    });
    EXPECT_EQ(MostrarModal(*f), QDialog::Accepted);
    EXPECT_FALSE(f->gCancelar);

    // Within 0.5 of the line: accepted whatever the percentages add up to.
    struct Caso {
        const char* nombre;
        std::initializer_list<std::tuple<const char*, const char*, const char*>> filas;
    };
    // The first case's rows take 2 × 49.80 = 99.60, 0.40 short of 100.00. The second case's
    // percentages add up to 99.99 while its amounts make 100.00.
    const Caso aceptados[] = {
        {"99.60 of 100.00", {{"1", "50.00", "49.80"}, {"2", "50.00", "49.80"}}},
        {"99.99 %", {{"1", "49.99", "50.00"}, {"2", "50.00", "50.00"}}},
    };
    for (const Caso& c : aceptados) {
        SCOPED_TRACE(c.nombre);
        f = std::make_unique<FrmConfirmaCCosto>();
        // Poner fills a fresh form with the line's total and rows of centre, percentage and
        // amount.
        Poner("100", c.filas);
        f->gCancelar = true;
        f->CmdAceptar_Click();
        EXPECT_FALSE(f->gCancelar);
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }
    // The last accepted form's Rest label is green.
    f->ObtenerRestoImporte();
    EXPECT_EQ(BackColor(f->lblRestoImporte), vbGreen);
}

TEST_F(Dialogo, AceptarRechazaYDejaLasFilasDelUsuario) {
    // Rows of 2 × 49.75 = 99.50 fall exactly 0.50 short of 100.00, which is not accepted, unlike
    // the 0.40 gap above.
    Poner("100", {{"1", "50.00", "49.75"}, {"2", "50.00", "49.75"}});
    f->ObtenerRestoImporte();
    EXPECT_EQ(BackColor(f->lblRestoImporte), vbRed);
    EXPECT_EQ(BackColor(f->lblSaldoPorc), vbRed);
    // The expected percentage is shown with three decimals and the resulting one with two.
    guion.EsperaMsgBox(vbOK,
                       "LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!\r\n\r\nValores esperados:\r\n"
                       "    Porcentaje = 100.000\r\n    Importe = 100.00\r\nValores resultantes:\r\n"
                       "    Porcentaje = 100.00\r\n    Importe = 99.50\r\n\r\n"
                       "Por favor corrija los datos y vuelva a intentarlo.",
                       "ATENCIÓN");
    f->gCancelar = true;
    f->CmdAceptar_Click();
    // The box has only OK, with the critical icon.
    EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly + vbCritical);
    // After refusal the flag stays true, and the rows stay as the user entered them.
    EXPECT_TRUE(f->gCancelar);
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|50.00|49.75", "2|2|VENTAS|50.00|49.75"}));

    // A check that fails stops at its row: no total check, the cancel flag untouched.
    struct Caso {
        const char* nombre;
        std::initializer_list<std::tuple<const char*, const char*, const char*>> filas;
        const char* mensaje;
        // The grid cell that must hold focus after the refusal.
        long fila, columna;
    };
    const Caso casos[] = {
        {"missing centre", {{"1", "50.00", "50.00"}, {"99", "50.00", "50.00"}},
         "El Centro de Costo ingresado es inexistente.", 2, ColCCosto},
        {"repeated centre", {{"1", "50.00", "50.00"}, {"1", "50.00", "50.00"}},
         "El Centro de Costo se repite en la línea 2", 1, ColCCosto},
        // Cells left by Tab hold what was typed: checked here, though nobody rewrites them.
        {"150 % typed", {{"1", "150", "50.00"}, {"2", "50.00", "50.00"}},
         "El porcentaje debe ser un valor entre 0 y 100!!!", 1, ColPorcentaje},
        {"letters typed", {{"1", "50.00", "50.00"}, {"2", "50.00", "abc"}}, "Debe ingresar un valor numérico!!!", 2,
         ColImporte},
        {"an amount without percentage", {{"1", "0", "50.00"}, {"2", "50.00", "50.00"}},
         "Debe ingresar un porcentaje!!!", 1, ColPorcentaje},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh form per case, so focus and flags start the same in each.
        f = std::make_unique<FrmConfirmaCCosto>();
        Poner("100", c.filas);
        f->gCancelar = true;
        guion.EsperaMsgBox(vbOK, c.mensaje, kAviso);
        f->CmdAceptar_Click();
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_TRUE(f->gCancelar);
        EXPECT_EQ(f->FgCCosto->Row(), c.fila);
        EXPECT_EQ(f->FgCCosto->Col(), c.columna);
        // After refusal the grid's editor is not left visible.
        EXPECT_TRUE(f->txtEdit2->isHidden());
    }
}

// Escape on a box rejects the dialog and sets the cancel flag without unloading the form. The
// close box unloads it and leaves the flag false.
TEST_F(Dialogo, EscCancelaYLaCajaDeCierreNoCancelaNiAcepta) {
    ASSERT_TRUE(f->CargarCcostos("5101009", Currency(100), QString(), QString()));
    guion.EsperaForma("FrmConfirmaCCosto", [this](QDialog& d) {
        // The key is sent to a text box inside the dialog, not to the dialog itself.
        Tecla(static_cast<FrmConfirmaCCosto&>(d).txtCCosto, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(MostrarModal(*f), QDialog::Rejected);
    EXPECT_TRUE(f->gCancelar);
    EXPECT_FALSE(f->Descargada());

    f = std::make_unique<FrmConfirmaCCosto>();
    ASSERT_TRUE(f->CargarCcostos("5101009", Currency(100), QString(), QString()));
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        d.close();
        return d.result();
    });
    MostrarModal(*f);
    EXPECT_FALSE(f->gCancelar);
    // Closing unloads the form: the list of tables is emptied, and the grid keeps its header and
    // two rows with empty cells.
    EXPECT_TRUE(f->Descargada());
    EXPECT_EQ(f->cboTablasDist->count(), 0);
    EXPECT_EQ(f->FgCCosto->Rows(), 3);  // the cells are emptied, the rows stay
    EXPECT_EQ(Grilla(), QStringList({"||||", "||||"}));
}

// F5 and F2 pressed in a text box. The watcher counts the key presses that reach that box.
TEST_F(Dialogo, TeclasDelFormularioNoSeConsumen) {
    Poner("100", {{"1", "50.00", "50.00"}, {"2", "50.00", "50.00"}});
    struct Vigia : QObject {
        int teclas = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++teclas;
            // Returning false lets every event continue to the box.
            return false;
        }
    } vigia;
    f->txtCCosto->installEventFilter(&vigia);
    f->gCancelar = true;
    Tecla(f->txtCCosto, Qt::Key_F5);  // nothing to look up before a cell was entered
    EXPECT_TRUE(f->gCancelar);
    // F2 accepts from the text box and clears the flag.
    Tecla(f->txtCCosto, Qt::Key_F2);
    EXPECT_FALSE(f->gCancelar);
    EXPECT_EQ(vigia.teclas, 2);
}

// Runs the editor's check for each field it serves, against a line of 200.
TEST_F(Dialogo, EditorComprobadoPorSuCampo) {
    Poner("200", {{"1", "", ""}, {"", "", ""}});
    f->ObtenerRestoImporte();
    f->FgCCosto->SetRow(1);
    // The spaces are dropped and the value shows as 50.00, and the row's amount becomes 50 % of
    // 200 = 100.00.
    f->txtEdit2->setText(" 50 ");
    f->TextPropiedades(f->txtEdit2, ColPorcentaje);
    f->CampoValida(f->txtEdit2);
    EXPECT_EQ(f->FgCCosto->TextMatrix(1, ColImporte), "100.00");
    EXPECT_EQ(f->txtEdit2->text(), "50.00");
    EXPECT_EQ(f->lblRestoImporte->text(), "0.00");  // a percentage does not recompute the labels

    // An amount of 50 on a line of 200 sets the percentage to 25.00.
    f->txtEdit2->setText("50");
    f->TextPropiedades(f->txtEdit2, ColImporte);
    f->CampoValida(f->txtEdit2);
    EXPECT_EQ(f->FgCCosto->TextMatrix(1, ColPorcentaje), "25.00");
    EXPECT_EQ(f->txtEdit2->text(), "50.00");
    // The labels are recomputed from the cells; the editor's text reaches its cell when it is left.
    EXPECT_EQ(f->lblRestoImporte->text(), "100.00");
    EXPECT_EQ(f->lblSaldoPorc->text(), "50.00");

    // A summary centre: refused, its description left in the row.
    f->FgCCosto->SetRow(2);
    f->txtEdit2->setText("10");
    f->TextPropiedades(f->txtEdit2, ColCCosto);
    guion.EsperaMsgBox(vbOK, "El centro de Costos es Titulo, seleccione otro!", kAviso);
    f->CampoValida(f->txtEdit2);
    EXPECT_EQ(f->FgCCosto->TextMatrix(2, ColDescripcion), "TOTAL EMPRESA");
    EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly + vbCritical);

    // Another field runs no rule.
    SetDataField(f->txtEdit2, "Otro");
    f->txtEdit2->setText("lo que sea");
    f->CampoValida(f->txtEdit2);
    EXPECT_EQ(guion.Pendientes(), 0);
}

// Each case's expected properties after TextPropiedades has run for one column on the grid's
// editor.
TEST_F(Dialogo, PropiedadesDelEditorPorColumna) {
    struct Caso {
        long columna;
        const char* dataField;
        int maxLength;
        const char* tag;
    };
    // The cases run in order. Columns that set nothing keep what the amount column left, so
    // reordering them would change the expectations.
    const Caso casos[] = {
        {ColCCosto, "CCosto", 4, "CCOSTO"},
        {ColPorcentaje, "Porcentaje", 0, ""},
        {ColImporte, "Importe", 0, ""},
        {ColLinea, "Importe", 0, ""},        // unchanged
        {ColDescripcion, "Importe", 0, ""},  // unchanged
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna);
        f->TextPropiedades(f->txtEdit2, c.columna);
        EXPECT_EQ(DataField(f->txtEdit2), c.dataField);
        EXPECT_EQ(MaxLength(f->txtEdit2), c.maxLength);
        EXPECT_EQ(Tag(f->txtEdit2), c.tag);
    }
    // The text box keeps an empty DataField, so this call changes nothing on it.
    f->TextPropiedades(f->txtCCosto, ColCCosto);  // only the grid's editor takes them
    EXPECT_EQ(DataField(f->txtCCosto), "");
}

// A read error inside the centre check, answered Abort, then answered Ignore.
TEST_F(Dialogo, ErrorQueTerminaLaComprobacionRechazaElValor) {
    // A centres table of another shape: reading the summary mark fails inside the check.
    Sql("DROP TABLE TA_CCOSTO");
    Sql("CREATE TABLE TA_CCOSTO (CODIGO char(4) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50) NULL)");
    Sql("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('   1', 'ADMINISTRACION'), ('   2', 'VENTAS')");
    Poner("100", {{"1", "50.00", "50.00"}, {"2", "50.00", "50.00"}});
    // Abort ends the check with the value refused, so there is no total check and the dialog is
    // not accepted.
    guion.EsperaMsgBox(vbAbort);
    f->gCancelar = true;
    f->CmdAceptar_Click();
    // The error box's title names the check procedure.
    EXPECT_TRUE(UltimoTitulo().contains(" - CAMPO_VALIDA ")) << UltimoTitulo().toStdString();
    EXPECT_TRUE(f->gCancelar);  // refused: no total check, nothing accepted
    EXPECT_EQ(guion.Pendientes(), 0);
    // Passed over, the value stands.
    guion.EsperaMsgBox(vbIgnore).EsperaMsgBox(vbIgnore);
    f->CmdAceptar_Click();
    EXPECT_FALSE(f->gCancelar);
}

// The insert statements SCriptCCosto builds from the loaded rows, and its advance of the global
// sequence.
TEST_F(Dialogo, SentenciasDelDialogo) {
    ASSERT_TRUE(f->CargarCcostos("5101002", Currency(100), QString(), QString()));
    // The sequence's value 3 appears in the statements, as the column after the date.
    gSecuenciaCCosto = 3;
    // The day-first date becomes an ISO date-time, and the currency "1" is padded to four
    // characters.
    const QString script = f->SCriptCCosto("2", "@@@@9999", "D", "CAJA", "1", "15/03/2024", "@@@@8888");
    const QString cabeza = "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
                           "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2',@@@@9999,'D','CAJA',"
                           "'   1','2024-03-15T00:00:00',3,'5101002',@@@@8888,";
    // One statement per row, last row first, each ending in a CRLF. 50 % of 100 gives an amount of
    // 50.
    EXPECT_EQ(script, cabeza + "'2',50,50)\r\n" + cabeza + "'1',50,50)\r\n");
    // After two statements the sequence is 2 higher than it started.
    EXPECT_EQ(gSecuenciaCCosto, 5);
}
