// Changing a split in the shown distribution dialog, by keys and clicks as a user does it: the
// cell editor and its moves, the row keys, the entry boxes with the search of the account's
// cost centres, and the F5 lookup. The dialog's window is active, so its focus events run.
#include "BaseDialogo.h"

#include "formkit/Controles.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ColorVb.h"
#include "platform/Regional.h"
#include "platform/Twips.h"
#include "support/Teclas.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class EdicionDialogo : public BaseDialogo {
protected:
    // The line of 5101002 for the total (its split in halves), and the dialog shown and active.
    void Abrir(const QString& total = "200") {
        ASSERT_TRUE(f->CargarCcostos("5101002", *Currency::Parse(total), QString(), QString()));
        Mostrar();
    }
    void Mostrar() {
        f->show();
        QApplication::setActiveWindow(f.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QApplication::processEvents();
    }
    // The grid focused on a cell, the editor closed.
    void Ir(long fila, long col) {
        f->FgCCosto->setFocus();
        QApplication::processEvents();
        f->FgCCosto->SetRow(fila);
        f->FgCCosto->SetCol(col);
        ASSERT_EQ(QApplication::focusWidget(), f->FgCCosto);
    }

    // One key pressed on the focused control and released on the one focused then.
    static void Pulsar(Qt::Key k) {
        QWidget* w = Foco();
        QTest::keyPress(w, k);
        QApplication::processEvents();
        // A key that closed the dialog is released where it was pressed.
        QTest::keyRelease(Foco() ? Foco() : w, k);
        QApplication::processEvents();
    }
    static void Enter() { Pulsar(Qt::Key_Return); }
    QPoint CentroCelda(long fila, long col) const {
        return f->FgCCosto->visualRect(f->FgCCosto->model()->index(int(fila - 1), int(col))).center();
    }
    void DobleClicCelda(long fila, long col) {
        QTest::mouseDClick(f->FgCCosto->viewport(), Qt::LeftButton, Qt::NoModifier, CentroCelda(fila, col));
        QApplication::processEvents();
    }

    bool Editando() const { return !f->txtEdit2->isHidden(); }
    QPoint Celda() const { return QPoint(int(f->FgCCosto->Row()), int(f->FgCCosto->Col())); }
    QString Texto(long fila, long col) const { return f->FgCCosto->TextMatrix(fila, col); }
};

const QString kEspacios(50, u' ');

}  // namespace

// What opens the editor on a cell, with which text and where the caret stands; Línea and
// Descripción open nothing and pass the key on to the next column.
TEST_F(EdicionDialogo, AperturaDelEditor) {
    Abrir();
    struct Caso {
        const char* nombre;
        long col;
        std::function<void()> abrir;
        bool abre;
        const char* texto;
        int caret;
        long colDespues;
    };
    const Caso casos[] = {
        {"digit 7", ColPorcentaje, [] { Escribir("7"); }, true, "7", 1, ColPorcentaje},
        {"space", ColPorcentaje, [] { Pulsar(Qt::Key_Space); }, true, "50.00", 5, ColPorcentaje},
        {"enter", ColImporte, [] { Pulsar(Qt::Key_Return); }, true, "100.00", 6, ColImporte},
        {"backspace", ColCCosto, [] { Pulsar(Qt::Key_Backspace); }, true, "1", 1, ColCCosto},
        {"double click", ColPorcentaje, [this] { DobleClicCelda(1, ColPorcentaje); }, true, "50.00", 5, ColPorcentaje},
        {"7 on Línea", ColLinea, [] { Escribir("7"); }, false, "", 0, ColCCosto},
        {"7 on Descripción", ColDescripcion, [] { Escribir("7"); }, false, "", 0, ColPorcentaje},
        {"double click on Descripción", ColDescripcion, [this] { DobleClicCelda(1, ColDescripcion); }, false, "", 0,
         ColPorcentaje},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        PonerFilas(*f, {{"1", "50.00", "100.00"}, {"2", "50.00", "100.00"}});
        Ir(1, c.col);
        c.abrir();
        EXPECT_EQ(Editando(), c.abre);
        EXPECT_EQ(Celda(), QPoint(1, int(c.colDespues)));
        if (c.abre) {
            EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);
            EXPECT_EQ(f->txtEdit2->text(), c.texto);
            EXPECT_EQ(f->txtEdit2->cursorPosition(), c.caret);
            // Over its cell, cyan while it is typed into.
            const QRect celda = f->FgCCosto->visualRect(f->FgCCosto->model()->index(0, int(c.col)));
            EXPECT_EQ(QRect(f->txtEdit2->mapToGlobal(QPoint()), f->txtEdit2->size()),
                      QRect(f->FgCCosto->viewport()->mapToGlobal(celda.topLeft()), celda.size()));
            EXPECT_EQ(BackColor(f->txtEdit2), RGB(0, 255, 255));
            f->FgCCosto->setFocus();  // back into its cell
            QApplication::processEvents();
            EXPECT_FALSE(Editando());
        } else {
            EXPECT_EQ(QApplication::focusWidget(), f->FgCCosto);
        }
    }
    // The editor left: white again, its text black.
    EXPECT_EQ(BackColor(f->txtEdit2), vbWhite);
    EXPECT_EQ(ForeColor(f->txtEdit2), vbBlack);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Enter goes C.Costo, Porcentaje, Importe, then the next row's C.Costo; on the last row's
// Importe a row is appended, numbered with its index.
TEST_F(EdicionDialogo, CaminoDelEnter) {
    Abrir();
    Ir(1, ColImporte);
    Enter();  // opens on the cell's text
    Enter();
    EXPECT_EQ(Celda(), QPoint(2, ColCCosto));
    EXPECT_FALSE(Editando());
    Ir(2, ColImporte);
    Enter();
    Enter();
    ASSERT_EQ(f->FgCCosto->Rows(), 4);
    EXPECT_EQ(Texto(3, ColLinea), "3");
    EXPECT_EQ(Celda(), QPoint(3, ColCCosto));

    // The new row typed through: its centre brings its description, the percentage its amount.
    Escribir("12");
    Enter();
    EXPECT_EQ(Celda(), QPoint(3, ColPorcentaje));
    EXPECT_EQ(Texto(3, ColCCosto), "12");
    EXPECT_EQ(Texto(3, ColDescripcion), "LOGISTICA");
    Escribir("10");
    Enter();
    EXPECT_EQ(Celda(), QPoint(3, ColImporte));
    EXPECT_EQ(Texto(3, ColPorcentaje), "10.00");
    EXPECT_EQ(Texto(3, ColImporte), "20.00");
    Escribir("30");
    Enter();
    EXPECT_EQ(Texto(3, ColImporte), "30.00");
    EXPECT_EQ(Texto(3, ColPorcentaje), "15.00");
    EXPECT_EQ(f->lblRestoImporte->text(), "230.00");
    EXPECT_EQ(f->FgCCosto->Rows(), 5);
    EXPECT_EQ(Texto(4, ColLinea), "4");
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Up on the first row and Down on the last stay; Down elsewhere goes to Línea of the next row.
// A typed value followed by Down lands in its own cell, never the next one.
TEST_F(EdicionDialogo, ArribaYAbajo) {
    Abrir();
    Ir(1, ColImporte);
    Escribir("80");
    Pulsar(Qt::Key_Down);
    EXPECT_FALSE(Editando());
    EXPECT_EQ(Celda(), QPoint(2, ColLinea));
    EXPECT_EQ(Texto(1, ColImporte), "80.00");
    EXPECT_EQ(Texto(1, ColPorcentaje), "40.00");
    EXPECT_EQ(Texto(2, ColImporte), "100.00");

    Ir(2, ColPorcentaje);
    Escribir("60");
    Pulsar(Qt::Key_Down);  // the last row: stays, the value in its cell
    EXPECT_EQ(Celda(), QPoint(2, ColPorcentaje));
    EXPECT_EQ(Texto(2, ColPorcentaje), "60.00");
    EXPECT_EQ(Texto(2, ColImporte), "120.00");
    Pulsar(Qt::Key_Space);
    Pulsar(Qt::Key_Up);
    EXPECT_EQ(Celda(), QPoint(1, ColPorcentaje));
    Pulsar(Qt::Key_Space);
    Pulsar(Qt::Key_Up);  // the first row: stays
    EXPECT_EQ(Celda(), QPoint(1, ColPorcentaje));
    EXPECT_FALSE(Editando());
    EXPECT_EQ(f->FgCCosto->Rows(), 3);
}

// A refused value keeps the editor open with its text on Enter, Up and Down; the cell keeps
// its value. Esc in the editor cancels the whole dialog.
TEST_F(EdicionDialogo, ValorRechazadoYEscEnElEditor) {
    Abrir();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(k);
        Ir(2, ColPorcentaje);
        Escribir("150");
        guion.EsperaMsgBox(vbOK, "El porcentaje debe ser un valor entre 0 y 100!!!", kAviso);
        Pulsar(k);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_TRUE(Editando());
        EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);
        EXPECT_EQ(f->txtEdit2->text(), "150");
        EXPECT_EQ(Celda(), QPoint(2, ColPorcentaje));
        EXPECT_EQ(Texto(2, ColPorcentaje), "50.00");
        // Left for the grid by a click, the value is checked once more and written as typed.
        f->txtEdit2->setText("25");
        f->FgCCosto->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(Texto(2, ColPorcentaje), "25");
        f->FgCCosto->SetTextMatrix(2, ColPorcentaje, "50.00");
    }
    // Left for a box, a refused value is told once; the editor stays open over its cell with
    // the text, which reaches the cell when the grid takes the focus again.
    Ir(2, ColPorcentaje);
    Escribir("150");
    guion.EsperaMsgBox(vbOK, "El porcentaje debe ser un valor entre 0 y 100!!!", kAviso);
    QTest::mouseClick(f->txtImporte, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f->txtImporte);
    EXPECT_TRUE(Editando());
    EXPECT_EQ(Texto(2, ColPorcentaje), "50.00");
    f->FgCCosto->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Editando());
    EXPECT_EQ(Texto(2, ColPorcentaje), "150");
    f->FgCCosto->SetTextMatrix(2, ColPorcentaje, "50.00");

    // The cancel button does not make the editor check its value.
    Ir(1, ColCCosto);
    Escribir("99");
    f->gCancelar = false;
    QTest::mouseClick(f->CmdCancelar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f->gCancelar);
    EXPECT_TRUE(f->isHidden());
    EXPECT_EQ(guion.Pendientes(), 0);

    Mostrar();
    Ir(1, ColCCosto);
    Escribir("2");
    f->gCancelar = false;
    Pulsar(Qt::Key_Escape);
    EXPECT_TRUE(f->gCancelar);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(f->isHidden());
}

// With a comma for decimals "." and "," both become the comma, once; C.Costo takes the same
// rule and four characters at most.
TEST_F(EdicionDialogo, SimboloDecimalYLargo) {
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);
    Abrir();
    guion.ResponderSiempre(vbOK);  // codes that do not exist, refused on leaving
    struct Caso {
        long col;
        const char* teclas;
        const char* texto;
    };
    const Caso casos[] = {
        {ColPorcentaje, "1.5.", "1,5"},
        {ColPorcentaje, "2,5,", "2,5"},
        {ColImporte, "3.,", "3,"},
        {ColCCosto, "1.", "1,"},
        {ColCCosto, "12345", "1234"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        Ir(1, c.col);
        Escribir(c.teclas);
        EXPECT_EQ(f->txtEdit2->text(), c.texto);
        f->FgCCosto->setFocus();  // leaves the editor without a check
        QApplication::processEvents();
        EXPECT_FALSE(Editando());
    }
    EXPECT_EQ(MaxLength(f->txtEdit2), 4);
    // On the comma locale the percentage box works the same.
    f->txtCCosto->setFocus();
    f->txtCCosto->setText("2");
    f->txtPorcentaje->setFocus();
    f->txtPorcentaje->setText("12,5");
    Enter();
    EXPECT_EQ(f->txtImporte->text(), "25,00");
    EXPECT_EQ(f->txtPorcentaje->text(), "12,50");
}

// Delete empties the only row and keeps it, does nothing with only the header, and removes any
// other row without renumbering; Insert numbers the new row with its index.
TEST_F(EdicionDialogo, BorrarEInsertar) {
    Abrir();
    PonerFilas(*f, {{"1", "50.00", "100.00"}});
    Ir(1, ColPorcentaje);
    Pulsar(Qt::Key_Delete);
    EXPECT_EQ(Grilla(), QStringList({"||||"}));
    EXPECT_FALSE(Editando());

    f->FgCCosto->SetRows(1);
    Pulsar(Qt::Key_Delete);
    EXPECT_EQ(f->FgCCosto->Rows(), 1);
    Escribir("7");  // nothing to type into
    EXPECT_FALSE(Editando());
    EXPECT_TRUE(guion.Mostrados().empty());

    PonerFilas(*f, {{"1", "20", ""}, {"2", "20", ""}, {"12", "20", ""}, {"", "", ""}, {"", "", ""}});
    Ir(3, ColCCosto);
    Pulsar(Qt::Key_Delete);
    ASSERT_EQ(f->FgCCosto->Rows(), 5);
    EXPECT_EQ(Texto(3, ColLinea), "4");
    EXPECT_EQ(Texto(4, ColLinea), "5");
    EXPECT_EQ(Texto(2, ColCCosto), "2");
    EXPECT_EQ(Texto(3, ColCCosto), "");
    Pulsar(Qt::Key_Insert);
    ASSERT_EQ(f->FgCCosto->Rows(), 6);
    EXPECT_EQ(Texto(5, ColLinea), "5");
    EXPECT_EQ(Texto(4, ColLinea), "5");
    EXPECT_EQ(Texto(5, ColCCosto), "");
    EXPECT_EQ(Celda().x(), 3);  // the current cell does not move

    // End moves the focus on to the next control.
    Pulsar(Qt::Key_End);
    EXPECT_NE(QApplication::focusWidget(), f->FgCCosto);
    EXPECT_EQ(QApplication::focusWidget()->window(), f.get());
}

// F2 with the editor open: the typed text reaches its cell as typed and the totals count it.
TEST_F(EdicionDialogo, F2ConElEditorAbiertoCuentaLoTecleado) {
    Abrir();
    f->FgCCosto->SetTextMatrix(2, ColImporte, "60.00");
    Ir(2, ColImporte);
    Escribir("100");
    ASSERT_TRUE(Editando());
    f->gCancelar = true;
    Pulsar(Qt::Key_F2);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_FALSE(f->gCancelar);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(Texto(2, ColImporte), "100");
}

// The search list of the cost-centre box: the account's centres whose code or description
// holds the typed text in any case; a click, Down and Enter, a double click.
TEST_F(EdicionDialogo, ListaDeBusqueda) {
    Abrir();
    f->txtCCosto->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(BackColor(f->txtCCosto), RGB(0, 255, 255));
    struct Caso {
        const char* teclas;
        QStringList items;
    };
    const Caso casos[] = {
        {"AD", {"ADMINISTRACION" + kEspacios + " | " + "1   "}},
        {"ad", {"ADMINISTRACION" + kEspacios + " | " + "1   "}},
        {"2", {"VENTAS" + kEspacios + " | " + "2   "}},
        {"O'", {}},  // a quote is a character like any other
        {"", {"ADMINISTRACION" + kEspacios + " | " + "1   ", "VENTAS" + kEspacios + " | " + "2   "}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas);
        f->txtCCosto->clear();
        if (*c.teclas) Escribir(c.teclas);
        else Pulsar(Qt::Key_Shift);  // every key released searches
        EXPECT_TRUE(f->list->isVisible());
        EXPECT_EQ(f->txtCCosto->text(), c.teclas);
        QStringList items;
        for (int i = 0; i < f->list->count(); ++i) items << f->list->item(i)->text();
        if (QString(c.teclas).isEmpty()) items.sort();
        EXPECT_EQ(items, c.items);
    }

    // A click puts the code into the box; the focus stays there.
    f->txtCCosto->clear();
    Escribir("AD");
    ASSERT_EQ(f->list->count(), 1);
    QTest::mouseClick(f->list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f->list->visualItemRect(f->list->item(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(f->txtCCosto->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), f->txtCCosto);

    // Down into the list, Down onto the first item, Enter: the row is taken and the focus moves
    // to the percentage box.
    f->txtCCosto->clear();
    Escribir("VEN");
    Pulsar(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->list);
    EXPECT_TRUE(f->list->isVisible());  // the box left for the list keeps it
    EXPECT_EQ(f->txtCCosto->text(), "VEN");
    Pulsar(Qt::Key_Down);
    EXPECT_EQ(f->txtCCosto->text(), "2");
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), f->txtPorcentaje);
    EXPECT_EQ(f->txtPorcentaje->selectedText(), "50.00");
    EXPECT_EQ(f->txtImporte->text(), "100.00");
    EXPECT_TRUE(f->list->isHidden());
    for (int c = ColCCosto; c <= ColImporte; ++c) EXPECT_EQ(f->FgCCosto->ColorFondo(2, c), vbGreen) << c;
    EXPECT_EQ(Celda(), QPoint(2, ColImporte));

    // Left for another box without the list, the list goes.
    f->txtCCosto->setFocus();
    Escribir("A");
    EXPECT_TRUE(f->list->isVisible());
    f->txtImporte->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f->list->isHidden());
    EXPECT_EQ(f->list->count(), 0);
    EXPECT_EQ(BackColor(f->txtCCosto), vbWhite);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Enter in the percentage and the amount boxes: the checks with their messages, the maths, and
// the write-back into the row of the cost centre in the box.
TEST_F(EdicionDialogo, CuentasDeLasCajas) {
    Abrir();
    struct Caso {
        const char* nombre;
        QLineEdit* caja;
        const char* texto;
        const char* mensaje;  // "" passes
        const char* porcentaje;
        const char* importe;
    };
    const Caso casos[] = {
        {"12.5 %", f->txtPorcentaje, "12.5", "", "12.50", "25.00"},
        {"100 %", f->txtPorcentaje, "100", "", "100.00", "200.00"},
        {"0 %", f->txtPorcentaje, "0", "", "0.00", "0.00"},
        {"100.01 %", f->txtPorcentaje, "100.01", "El porcentaje debe ser un valor entre 0 y 100!!!", "100.01", "x"},
        {"-1 %", f->txtPorcentaje, "-1", "El porcentaje debe ser un valor entre 0 y 100!!!", "-1", "x"},
        {"150 %", f->txtPorcentaje, "150", "El porcentaje debe ser un valor entre 0 y 100!!!", "150", "x"},
        {"abc %", f->txtPorcentaje, "abc", "Debe ingresar un valor numérico!!!", "abc", "x"},
        {"a cent above", f->txtImporte, "200.01", "El importe no puede ser mayor al importe total!!!", "x", "200.01"},
        {"-5", f->txtImporte, "-5", "Debe ingresar un valor positivo!!!", "x", "-5"},
        {"abc", f->txtImporte, "abc", "Debe ingresar un valor numérico!!!", "x", "abc"},
        {"the total", f->txtImporte, "200", "", "100.00", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->txtCCosto->setText("1");
        f->txtPorcentaje->setText("x");
        f->txtImporte->setText("x");
        c.caja->setFocus();
        c.caja->setText(c.texto);
        QApplication::processEvents();
        if (*c.mensaje) guion.EsperaMsgBox(vbOK, c.mensaje, kAviso);
        Enter();
        EXPECT_EQ(guion.Pendientes(), 0);
        if (*c.mensaje) {
            EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly + vbCritical);
            // The box keeps its text and the focus; nothing reaches the grid.
            EXPECT_EQ(QApplication::focusWidget(), c.caja);
            EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|50.00|100.00", "2|2|VENTAS|50.00|100.00"}));
        }
        if (c.caja == f->txtPorcentaje || *c.mensaje) {
            EXPECT_EQ(f->txtPorcentaje->text(), c.porcentaje);
            EXPECT_EQ(f->txtImporte->text(), c.importe);
        }
        if (c.caja == f->txtPorcentaje && !*c.mensaje) {
            EXPECT_EQ(QApplication::focusWidget(), f->txtImporte);
        }
    }
    // The amount equal to the total went into row 1, which is white again; the boxes emptied.
    EXPECT_EQ(Texto(1, ColImporte), "200.00");
    EXPECT_EQ(Texto(1, ColPorcentaje), "100.00");
    for (QLineEdit* t : {f->txtCCosto, f->txtPorcentaje, f->txtImporte}) EXPECT_EQ(t->text(), "");
    EXPECT_EQ(f->lblRestoImporte->text(), "300.00");
}

// The write-back: an empty amount box writes only a changed percentage other than 0; a
// description matches like a code; of two rows with one code the first is taken; a centre that
// is in no row writes nothing; a zero total gives the percentage 0.
TEST_F(EdicionDialogo, EscrituraEnLaFila) {
    Abrir();
    auto entrar = [this](const char* cc, const char* porc, const char* imp) {
        f->txtCCosto->setText(cc);
        f->txtPorcentaje->setText(porc);
        f->txtImporte->setFocus();
        f->txtImporte->setText(imp);
        QApplication::processEvents();
        Enter();
    };
    f->TomarDatosgrid();  // nothing in the box: no row taken
    entrar("1", "25", "");
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|25.00|100.00", "2|2|VENTAS|50.00|100.00"}));
    for (int c = ColCCosto; c <= ColImporte; ++c) EXPECT_EQ(f->FgCCosto->ColorFondo(1, c), vbWhite);
    for (QLineEdit* t : {f->txtCCosto, f->txtPorcentaje, f->txtImporte}) EXPECT_EQ(t->text(), "");
    entrar("1", "0", "");
    entrar("1", "", "");
    EXPECT_EQ(Texto(1, ColPorcentaje), "25.00");

    entrar("ventas", "", "30");
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|25.00|100.00", "2|2|VENTAS|15.00|30.00"}));

    // Taken from one row, entered for a centre that is in none: nothing written anywhere.
    f->txtCCosto->setText("2");
    f->TomarDatosgrid();
    EXPECT_EQ(f->FgCCosto->ColorFondo(2, ColCCosto), vbGreen);
    entrar("99", "10", "20");
    EXPECT_EQ(Grilla(), QStringList({"1|1|ADMINISTRACION|25.00|100.00", "2|2|VENTAS|15.00|30.00"}));
    EXPECT_EQ(f->txtCCosto->text(), "99");
    EXPECT_EQ(f->FgCCosto->TextMatrix(0, ColPorcentaje), "Porcentaje");

    PonerFilas(*f, {{"1", "", ""}, {"1", "", ""}});
    entrar("1", "", "40");
    EXPECT_EQ(Grilla(), QStringList({"1|1||20.00|40.00", "2|1|||"}));

    f->lblImporte->setText("0");
    entrar("1", "", "0");
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(Texto(1, ColPorcentaje), "20.00");  // a zero percentage is not written
    EXPECT_EQ(Texto(1, ColImporte), "40.00");
}

// F5 on C.Costo opens the tree lookup of cost centres; a choice is confirmed as by Enter, a
// closed lookup changes nothing, and before any cell was entered F5 asks nothing.
TEST_F(EdicionDialogo, ConsultaF5) {
    ASSERT_TRUE(f->CargarCcostos("5101009", Currency(300), QString(), QString()));
    std::vector<PedidoConsulta> pedidos;
    QString respuesta;
    Lib_ClsCons3::InstalarManejador([&](const PedidoConsulta& p) {
        pedidos.push_back(p);
        return respuesta.isEmpty() ? RespuestaConsulta::Cancelada()
                                   : RespuestaConsulta::Elegida(Variant(respuesta), {});
    });
    // Loaded with rows but no cell entered by the user: the load's check left the editor set up
    // for C.Costo, so the lookup is offered, as on the old screen.
    Mostrar();
    PonerFilas(*f, {{"2", "50.00", "150.00"}, {"", "", ""}});
    Ir(2, ColCCosto);
    Pulsar(Qt::Key_F5);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Sql, "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo");
    EXPECT_TRUE(pedidos[0].Arbol);
    EXPECT_EQ(pedidos[0].CampoDevuelto, "Codigo");
    EXPECT_TRUE(pedidos[0].CmpsDevueltos.isEmpty());
    EXPECT_EQ(Texto(2, ColCCosto), "");
    EXPECT_FALSE(Editando());

    respuesta = "  12";
    Pulsar(Qt::Key_F5);
    EXPECT_EQ(Texto(2, ColCCosto), "12");
    EXPECT_EQ(Texto(2, ColDescripcion), "LOGISTICA");
    EXPECT_EQ(Celda(), QPoint(2, ColPorcentaje));
    EXPECT_FALSE(Editando());

    // On Porcentaje the editor has no lookup.
    Pulsar(Qt::Key_F5);
    EXPECT_EQ(pedidos.size(), 2u);

    // A summary centre chosen is refused as when typed: the editor stays open with it.
    Ir(2, ColCCosto);
    respuesta = "  10";
    guion.EsperaMsgBox(vbOK, "El centro de Costos es Titulo, seleccione otro!", kAviso);
    Pulsar(Qt::Key_F5);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(Editando());
    EXPECT_EQ(f->txtEdit2->text(), "10");
    EXPECT_EQ(QApplication::focusWidget(), f->txtEdit2);

    // A fresh dialog: no cell entered, nothing looked up.
    guion.ResponderSiempre(vbOK);
    f = std::make_unique<FrmConfirmaCCosto>();
    f->Form_Load();
    Mostrar();
    f->txtCCosto->setFocus();
    Pulsar(Qt::Key_F5);
    f->CmdConsultar_Click();
    EXPECT_EQ(pedidos.size(), 3u);
}

// The first row of a table: a plain name is opened, anything else never reaches the database.
TEST_F(EdicionDialogo, PrimeraFilaDeUnaTabla) {
    f->Form_Load();
    f->AbrirRecordset("TA_CCOSTO");
    EXPECT_TRUE(guion.Mostrados().empty());
    guion.EsperaMsgBox(vbAbort);
    f->AbrirRecordset("TA_CCOSTO; DELETE FROM TA_CCOSTO");
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(UltimoTitulo().contains("Abrir Recordser")) << UltimoTitulo().toStdString();
    EXPECT_EQ(gDbPrincipal().Cnn().ExecuteRecordset("SELECT COUNT(*) FROM TA_CCOSTO")->Valor(0).toInt(), 4);
}

// Typing down a long split: the grid scrolls so that the cell being typed stays in sight.
TEST_F(EdicionDialogo, LaGrillaSigueALaCeldaQueSeTeclea) {
    Abrir();
    PonerFilas(*f, {{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
                    {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}});
    Ir(1, ColPorcentaje);
    for (int i = 0; i < 10; ++i) {
        Enter();  // opens on the empty percentage
        Enter();  // on to the amount
        Enter();
        Enter();  // on to the next row's C.Costo
        Pulsar(Qt::Key_Right);
        Pulsar(Qt::Key_Right);
    }
    EXPECT_EQ(Celda(), QPoint(11, ColPorcentaje));
    EXPECT_GT(f->FgCCosto->TopRow(), 1);
    EXPECT_LE(f->FgCCosto->CellTop() + f->FgCCosto->CellHeight(), TwipsDePixeles(f->FgCCosto->height()));
    Enter();
    ASSERT_TRUE(Editando());
    const QRect celda = f->FgCCosto->visualRect(f->FgCCosto->model()->index(10, ColPorcentaje));
    EXPECT_EQ(f->txtEdit2->mapToGlobal(QPoint()), f->FgCCosto->viewport()->mapToGlobal(celda.topLeft()));
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The boxes are cyan while typed into; a double click on an item of the list takes its row; Esc
// on the grid cancels the dialog.
TEST_F(EdicionDialogo, CajasDobleClicYEscEnLaGrilla) {
    Abrir();
    for (QLineEdit* t : {f->txtPorcentaje, f->txtImporte}) {
        t->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(BackColor(t), RGB(0, 255, 255));
    }
    EXPECT_EQ(BackColor(f->txtPorcentaje), vbWhite);
    f->txtCCosto->setFocus();
    Escribir("VEN");
    ASSERT_EQ(f->list->count(), 1);
    // The first click of a double click chooses the item.
    const QPoint item = f->list->visualItemRect(f->list->item(0)).center();
    QTest::mouseClick(f->list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseDClick(f->list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QApplication::processEvents();
    EXPECT_EQ(f->txtCCosto->text(), "2");
    EXPECT_EQ(f->txtPorcentaje->text(), "50.00");
    EXPECT_TRUE(f->list->isHidden());
    EXPECT_EQ(f->FgCCosto->ColorFondo(2, ColCCosto), vbGreen);

    Ir(1, ColImporte);
    f->gCancelar = false;
    Pulsar(Qt::Key_Escape);
    EXPECT_TRUE(f->gCancelar);
    EXPECT_FALSE(Editando());
    EXPECT_TRUE(f->isHidden());
}
