// Typing lines in the main form's grid by keys and mouse: where the editor opens and with what
// text, where the current cell goes after Enter, Up and Down, the line keys, the ruler and the
// line's concept.
#include "TecladoFdx.h"

#include "formkit/Controles.h"
#include "formkit/EventosFoco.h"
#include "formkit/PictureBox.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/ColorVb.h"
#include "platform/Dialogos.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <QTreeWidget>

namespace {
using namespace ColGrilla;
using M = ModoMovimiento;

class Edicion : public TecladoFdx {
protected:
    FrmFdx* f = nullptr;
    FlexGrid* g = nullptr;

    void En(M modo) {
        f = &Mostrar();
        g = f->MSFlexGrid2;
        Detalle(*f, modo);
        ASSERT_EQ(QApplication::focusWidget(), g);
    }
    // Every value accepted: these tests follow where the editor opens and goes; the line rules
    // that refuse a cell are tested on their own.
    void SinReglas() { f->ReglasCampo = TablaReglas(); }
    void Ir(long fila, long col) {
        g->SetRow(fila);
        g->SetCol(col);
    }
    QPoint Celda() const { return QPoint(int(g->Row()), int(g->Col())); }
    bool Editando() const { return !f->txtEdit2->isHidden(); }
    // Enter on the grid opens the cell's text; Enter in the editor confirms it.
    void Confirmar() {
        Enter();
        ASSERT_TRUE(Editando()) << "no editor at " << g->Row() << "," << g->Col();
        Enter();
    }
    void Lineas(const QList<QStringList>& lineas) {
        g->SetRows(lineas.size() + 1);
        for (int l = 0; l < lineas.size(); ++l)
            for (int c = 0; c < lineas[l].size(); ++c) g->SetTextMatrix(l + 1, c, lineas[l][c]);
    }
};
}  // namespace

// A typed character replaces the cell's text; Enter and a double click open the old text with
// the caret at its end.
TEST_F(Edicion, TeclaReemplazaEnterYDobleClicAbrenElTexto) {
    En(M::DebitoCaja);
    g->SetTextMatrix(1, Importe, "250");
    Ir(1, Importe);
    Escribir("5");
    ASSERT_TRUE(Editando());
    EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);
    EXPECT_EQ(f->txtEdit2->text(), "5");
    EXPECT_EQ(f->txtEdit2->cursorPosition(), 1);
    EXPECT_EQ(g->TextMatrix(1, Importe), "250");  // until the editor is left
    EXPECT_EQ(BackColor(f->txtEdit2), 0xFFFF00);
    EXPECT_EQ(DataField(f->txtEdit2), "MP_Importe");
    EXPECT_EQ(f->TxtActual, f->txtEdit2);
    Escribir("0");
    g->setFocus();  // the grid taking the focus writes the editor back
    QApplication::processEvents();
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Importe), "50");
    EXPECT_EQ(BackColor(f->txtEdit2), vbWhite);

    g->SetTextMatrix(1, Importe, "250");
    Enter();
    ASSERT_TRUE(Editando());
    EXPECT_EQ(f->txtEdit2->text(), "250");
    EXPECT_EQ(f->txtEdit2->cursorPosition(), 3);
    g->setFocus();
    QApplication::processEvents();

    DobleClicCelda(*g, 1, Importe);
    ASSERT_TRUE(Editando());
    EXPECT_EQ(Celda(), QPoint(1, Importe));
    EXPECT_EQ(f->txtEdit2->text(), "250");
    EXPECT_EQ(f->txtEdit2->cursorPosition(), 3);
}

// Successive Enters by the payment means of the line's account, and on to a new line.
TEST_F(Edicion, EnterRecorreLaLineaSegunLaCuenta) {
    struct Caso {
        M modo;
        const char* cuenta;
        long desde;
        QList<int> columnas;  // the current column after each confirmed cell
        long primeraNueva;    // the column the new line starts on
    };
    const Caso casos[] = {
        {M::DebitoCaja, "CAJA", Cuenta, {Importe, Imputacion}, Cuenta},
        {M::DebitoCaja, "CHEQ", Cuenta, {Banco, Serie, Numero, Fecha, Importe, Horas, Imputacion}, Cuenta},
        {M::CreditoBanco, "", Banco, {Importe, Imputacion}, Banco},
        {M::EmisionCheques, "", Banco, {Serie, Numero, Fecha, Importe, Horas, Imputacion}, Cuenta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "modo " << int(c.modo) << " cuenta " << c.cuenta);
        En(c.modo);
        SinReglas();
        g->SetTextMatrix(1, Cuenta, c.cuenta);
        g->SetTextMatrix(1, Fecha, "01/02/2001");
        Ir(1, c.desde);
        for (int col : c.columnas) {
            Confirmar();
            EXPECT_EQ(Celda(), QPoint(1, col));
        }
        Confirmar();  // Enter on the counter account of the last line adds a line
        EXPECT_EQ(g->Rows(), 3);
        EXPECT_EQ(Celda(), QPoint(2, int(c.primeraNueva)));
        EXPECT_EQ(g->TextMatrix(1, Cuenta), c.cuenta);  // the cells keep their texts
        EXPECT_EQ(g->TextMatrix(1, Fecha), "01/02/2001");
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
}

TEST_F(Edicion, ArribaYAbajo) {
    En(M::DebitoCaja);
    SinReglas();
    Ir(1, Importe);
    Enter();
    Tecla(Qt::Key_Up);  // first line: nothing moves
    EXPECT_EQ(Celda(), QPoint(1, Importe));
    Enter();
    Tecla(Qt::Key_Down);  // last line
    EXPECT_EQ(Celda(), QPoint(1, Importe));
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->Rows(), 2);

    Lineas({{"CAJA", "", "", "", "", "", "", "10"}, {"CAJA", "", "", "", "", "", "", "20"}});
    Ir(1, Importe);
    Enter();
    Tecla(Qt::Key_Down);  // to the first column of the next line
    EXPECT_EQ(Celda(), QPoint(2, Cuenta));
    Ir(2, Importe);
    Enter();
    Tecla(Qt::Key_Up);  // the column stays
    EXPECT_EQ(Celda(), QPoint(1, Importe));
}

// Columns a line may not type open nothing, and the key is lost.
TEST_F(Edicion, ColumnasQueNoAbren) {
    En(M::DepositoCheques);
    g->SetTextMatrix(1, Cuenta, "CHEQ");
    g->SetTextMatrix(1, Importe, "300");
    Ir(1, Importe);
    Escribir("5");
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Importe), "300");
    EXPECT_EQ(QApplication::focusWidget(), g);

    // A foreign-currency line's amount comes from the rate dialog: the key goes on to column 9.
    En(M::DebitoCaja);
    g->SetTextMatrix(1, Cuenta, "USD");
    g->SetTextMatrix(1, Moneda, "2");
    g->SetTextMatrix(1, Importe, "300");
    Ir(1, Importe);
    Escribir("5");
    EXPECT_FALSE(Editando());
    EXPECT_EQ(Celda(), QPoint(1, Imputacion));
    EXPECT_EQ(g->TextMatrix(1, Importe), "300");

    // A cash line has no cheque columns.
    g->SetTextMatrix(1, Cuenta, "CAJA");
    Ir(1, Serie);
    Escribir("5");
    EXPECT_FALSE(Editando());
}

TEST_F(Edicion, InsertarYBorrarLineas) {
    En(M::DebitoCaja);
    Lineas({{"CAJA", "", "", "", "", "", "", "100"},
            {"CAJA", "", "", "", "", "", "", "25"},
            {"CAJA", "", "", "", "", "", "", "abc"}});
    Ir(2, Importe);
    Tecla(Qt::Key_Insert);
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(Celda(), QPoint(2, Importe));
    EXPECT_EQ(g->TextMatrix(2, Importe), "25");
    for (int c = 0; c < kCantidad; ++c) EXPECT_EQ(g->TextMatrix(3, c), "") << c;
    EXPECT_EQ(g->TextMatrix(4, Importe), "abc");
    EXPECT_EQ(f->lblTotal->text(), "125.00");

    Tecla(Qt::Key_Delete);  // the line of 25
    Tecla(Qt::Key_Delete);  // the empty one that took its place
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, Importe), "100");
    EXPECT_EQ(g->TextMatrix(2, Importe), "abc");
    EXPECT_EQ(f->lblTotal->text(), "100.00");

    Lineas({{"CAJA", "x", "", "", "", "", "", "40", "", "4101001", "", "", "", "", "", "", "pago"}});
    Ir(1, Importe);
    Tecla(Qt::Key_Delete);  // the only line is blanked, never removed
    ASSERT_EQ(g->Rows(), 2);
    for (int c = 0; c < kCantidad; ++c) EXPECT_EQ(g->TextMatrix(1, c), "") << c;
    EXPECT_EQ(f->lblTotal->text(), "0.00");
}

// The ruler lies under the current line across all columns, up to the grid's right border; the
// concept icon at the right end of column 3 shows the line's concept.
TEST_F(Edicion, ReglaYConcepto) {
    En(M::DebitoCaja);
    Lineas({{"CAJA"}, {"CAJA"}});
    g->SetTextMatrix(2, Concepto, "pago a cuenta");
    g->SetTextMatrix(1, Concepto, "   ");
    Ir(2, Importe);
    EXPECT_TRUE(f->PicRegla->isVisible());
    EXPECT_TRUE(f->PicObs->isVisible());
    EXPECT_EQ(f->PicObs->toolTip(), "Obs: pago a cuenta");
    EXPECT_EQ(BackColor(f->PicObs), 0xFFFFC0);
    int anchos = 0, hasta3 = 0;
    for (int c = 0; c < kCantidad; ++c) anchos += g->ColWidth(c);
    for (int c = 0; c <= DescBanco; ++c) hasta3 += g->ColWidth(c);
    const QRect celda(g->pos() + QPoint(g->CellLeft() / 15, g->CellTop() / 15),
                      QSize(g->CellWidth() / 15, g->CellHeight() / 15));
    EXPECT_EQ(f->PicRegla->geometry(),
              QRect(g->x() + 3, celda.bottom() + 1, std::min(anchos / 15, g->width() - 3), 4));
    EXPECT_EQ(f->PicObs->geometry(), QRect(g->x() + (hasta3 - 240 + 30) / 15, celda.top(), 16, 15));

    Ir(1, Importe);  // blanks only: the text is kept, the icon white
    EXPECT_EQ(f->PicObs->toolTip(), "Obs:    ");
    EXPECT_EQ(BackColor(f->PicObs), vbWhite);
}

// The concept box: Cancel keeps the concept, OK replaces it, an empty text included.
TEST_F(Edicion, ConceptoDeLaLinea) {
    En(M::DebitoCaja);
    g->SetTextMatrix(1, Concepto, "viejo");
    Ir(1, Importe);
    const QString pregunta = "Ingrese el Concepto para esta cuenta: ";
    guion.EsperaInputBox(std::nullopt, pregunta, "Concepto");
    Clic(f->PicObs);
    EXPECT_EQ(g->TextMatrix(1, Concepto), "viejo");
    guion.EsperaInputBox(QString("nuevo concepto"), pregunta, "Concepto");
    Clic(f->PicObs);
    EXPECT_EQ(g->TextMatrix(1, Concepto), "nuevo concepto");
    EXPECT_EQ(f->PicObs->toolTip(), "Obs: nuevo concepto");
    EXPECT_EQ(BackColor(f->PicObs), 0xFFFFC0);
    EXPECT_EQ(QApplication::focusWidget(), g);
    guion.EsperaInputBox(QString(), pregunta, "Concepto");
    Clic(f->PicObs);
    EXPECT_EQ(g->TextMatrix(1, Concepto), "");
    EXPECT_EQ(BackColor(f->PicObs), vbWhite);
}

// A refused cell keeps the editor open with the value and the focus; the total stays.
TEST_F(Edicion, ValorRechazadoDejaElEditorAbierto) {
    En(M::DebitoCaja);
    SinReglas();
    f->ReglasCampo.Poner("MP_Importe", [](EstadoCampo& c, const Sentencia&) {
        return c.Valor == "13" ? Rechazar(c, "importe no valido") : FinRegla::Acepta;
    });
    g->SetTextMatrix(1, Cuenta, "CAJA");
    Ir(1, Importe);
    Escribir("13");
    guion.EsperaMsgBox(vbOK, "importe no valido", "Aviso al operador...");
    Enter();
    EXPECT_TRUE(Editando());
    EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);
    EXPECT_EQ(f->txtEdit2->text(), "13");
    EXPECT_EQ(Celda(), QPoint(1, Importe));
    EXPECT_EQ(f->lblTotal->text(), "0.00");

    Tecla(Qt::Key_Backspace);
    Escribir("2");
    Enter();
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Importe), "12");
    EXPECT_EQ(Celda(), QPoint(1, Imputacion));
    EXPECT_EQ(f->lblTotal->text(), "12.00");
}

// Leaving a cell by the mouse keeps what was typed in it.
TEST_F(Edicion, ClicFueraGuardaLoEscrito) {
    En(M::DebitoCaja);
    g->SetTextMatrix(1, Cuenta, "CAJA");
    Ir(1, Importe);
    Escribir("123");
    ClicCelda(*g, 1, Imputacion);
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Importe), "123");
    EXPECT_EQ(Celda(), QPoint(1, Imputacion));
}

// A letter in the account column searches the payment-means accounts; the code chosen is
// confirmed as if typed with Enter.
TEST_F(Edicion, BusquedaEnLaColumnaCuenta) {
    En(M::DebitoCaja);
    Ir(1, Cuenta);
    Escribir("c");
    BusquedaCodigo* p = f->BusquedaCodigo2;
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(p->Tabla, "VT_MP_PAGOS");
    EXPECT_EQ(Tag(f->txtEdit2), "MPAGO");
    EXPECT_EQ(p->TextoIngresado, "c");
    EXPECT_EQ(p->CodigoAnt, "c");
    EXPECT_EQ(p->gConnString, gDbPrincipal().gConnString);
    EXPECT_EQ(p->Usuario, "ADMIN");
    EXPECT_EQ(EventosFoco::ControlDe(QApplication::focusWidget()), p);
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());

    Escribir("aja");
    EXPECT_EQ(p->TextoIngresado, "caja");
    // The payment-means accounts by description; Down goes into the list, Enter takes the
    // account's short code.
    QStringList lista;
    for (int i = 0; i < p->LstBusqueda->count(); ++i)
        lista << BusquedaCodigo::DescripcionDeItem(p->LstBusqueda->item(i)->text());
    EXPECT_EQ(lista, QStringList({"CAJA DOLARES", "CAJA EFECTIVO"}));
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(p->TxtBusqueda->text(), "CAJA EFECTIVO");
    Enter();
    EXPECT_TRUE(p->isHidden());
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Cuenta), "CAJA");
    EXPECT_EQ(Celda(), QPoint(1, Importe));  // a cash account goes on to the amount

    // Columns without a table start no search.
    Escribir("7");
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(f->txtEdit2->text(), "7");
}

// Grabbed while a cell is edited: the editor lies over the cell and the ruler under the line.
TEST_F(Edicion, CapturaConUnaCeldaEnEdicion) {
    En(M::DebitoCaja);
    Lineas({{"CAJA", "CAJA EFECTIVO", "", "", "", "", "", "100.00", "", "4101001", "VENTAS"}, {"CAJA"}});
    Ir(2, Importe);
    Escribir("25");
    ASSERT_TRUE(Editando());
    const QImage imagen = f->grab().toImage();
    const QString archivo = programa.Archivo("edicion.png");
    ASSERT_TRUE(imagen.save(archivo, "PNG"));

    const QPoint marco = f->FrmDetalle->pos();
    const QRect celda(marco + g->pos() + QPoint(g->CellLeft() / 15, g->CellTop() / 15),
                      QSize(g->CellWidth() / 15, g->CellHeight() / 15));
    EXPECT_EQ(QRect(marco + f->txtEdit2->pos(), f->txtEdit2->size()), celda);
    // The editor's cyan fills the cell; the ruler's blue runs just under it.
    const QColor cian(0, 255, 255), azul(0, 0, 255);
    EXPECT_EQ(imagen.pixelColor(celda.right() - 2, celda.center().y()), cian);
    EXPECT_EQ(imagen.pixelColor(celda.left() + 1, celda.bottom() - 1), cian);
    EXPECT_EQ(imagen.pixelColor(celda.center().x(), celda.bottom() + 2), azul);
    EXPECT_NE(imagen.pixelColor(celda.center().x(), celda.top() - 2), cian);
}

// A cash income by keys alone: the kind, the concept, CAJA, 100 and 4101001 each with Enter, then
// F2. The entry holds its two lines with the amount and the concept, and the form is ready for
// the next movement.
TEST_F(Edicion, IngresoDeCajaSoloConTeclas) {
    f = &Mostrar();
    g = f->MSFlexGrid2;
    TeclearMovimiento(*f, "Debito Caja [E]", "Cobro mostrador", {{"CAJA", "100", "4101001"}});
    EXPECT_EQ(f->Campo("TC")->text() + " " + f->Campo("SUCURSAL")->text() + "-" + f->Campo("NUMERO")->text() + "-" +
                  f->Campo("LETRA")->text(),
              "IC 0001-00000006-X");
    EXPECT_EQ(g->TextMatrix(1, Cuenta), "CAJA");
    EXPECT_EQ(g->TextMatrix(1, Importe), "100");
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "4101001");
    EXPECT_EQ(Celda(), QPoint(2, Cuenta));
    EXPECT_EQ(f->lblTotal->text(), "100.00");
    Grabar();
    EXPECT_TRUE(guion.Mostrados().empty());
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT Cuenta, [DEBE-HABER], Importe, DETALLE FROM MV_ASIENTOS WHERE TC = 'IC' AND Sucursal = '0001' AND "
        "Numero = '00000006' AND Letra = 'X' ORDER BY Secuencia");
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext())
        filas << QStringList({rs->Valor(0).toString(), rs->Valor(1).toString(), rs->Valor(2).toString(),
                              rs->Valor(3).toString()})
                     .join('|');
    EXPECT_EQ(filas, QStringList({"1101001|D|100|Cobro mostrador", "4101001|H|100|Cobro mostrador"}));
    // The header state of a new movement.
    EXPECT_TRUE(f->TreeView1->isEnabled());
    EXPECT_FALSE(f->MSFlexGrid2->isEnabled());
    EXPECT_TRUE(f->UtilQuim1->ItemEnabled("NUEVO"));
    EXPECT_FALSE(f->UtilQuim1->ItemEnabled("GRABAR"));
    EXPECT_EQ(f->Campo("TC")->text(), "");
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, Importe), "");
}

// Esc on the grid confirms the abandon: the form is reset and the key opens no editor on it.
TEST_F(Edicion, EscAbandonaSinAbrirElEditor) {
    En(M::DebitoCaja);
    g->SetTextMatrix(1, Importe, "250");
    Ir(1, Importe);
    guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_FALSE(g->isEnabled());
    EXPECT_FALSE(Editando());
    EXPECT_EQ(g->TextMatrix(1, Importe), "");
}
