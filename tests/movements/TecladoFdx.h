#pragma once
// The main form shown and active on a copy of the demo database, driven as a user drives it:
// keys go to the control that has the focus, through the form's key preview, and clicks go
// through the window, which gives the focus. Pending events run after every key and click.
#include "FormaFdx.h"

#include "formkit/Controles.h"
#include "platform/FlexGrid.h"
#include "support/Teclas.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

class TecladoFdx : public FormaFdx {
protected:
    // The form loaded (as the given class), shown and made the active window: its first showing
    // activates it, as the program shows it.
    template <class Forma = FrmFdx>
    Forma& Mostrar() {
        auto* f = new Forma;
        forma.reset(f);
        f->Form_Load();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        QApplication::processEvents();
        return *f;
    }

    // The detail state of a kind as the closed header leaves it, without choosing it in the tree:
    // the grid laid out for the kind, enabled, with the focus on its first line.
    void Detalle(FrmFdx& f, ModoMovimiento modo) {
        f.Modo = modo;
        f.InicializaGrids();
        f.FrmDetalle->setEnabled(true);
        f.DetalleOn(true);
        f.MSFlexGrid2->setFocus();
        QApplication::processEvents();
    }

    // One key pressed on the focused control and released on the one focused then.
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyPress(Foco(), k, m);
        QApplication::processEvents();
        QTest::keyRelease(Foco(), k, m);
        QApplication::processEvents();
    }
    // The key alone, without its release (a key filter seen without the search it starts).
    static void SoloPulsar(char c) {
        QTest::keyPress(Foco(), c);
        QApplication::processEvents();
    }
    static void Enter() { Tecla(Qt::Key_Return); }

    static void Clic(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint p = QPoint()) {
        QTest::mouseClick(w, b, Qt::NoModifier, p.isNull() ? w->rect().center() : p);
        QApplication::processEvents();
    }
    static QPoint CentroCelda(FlexGrid& g, long fila, long col) {
        return g.visualRect(g.model()->index(int(fila - g.FixedRows()), int(col))).center();
    }
    static void ClicCelda(FlexGrid& g, long fila, long col) {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CentroCelda(g, fila, col));
        QApplication::processEvents();
    }
    static void DobleClicCelda(FlexGrid& g, long fila, long col) {
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, CentroCelda(g, fila, col));
        QApplication::processEvents();
    }
    // A movement typed by keys alone, as a cashier types it: the kind clicked in the tree, the
    // concept typed over the one proposed and Enter (on to the grid), then each line's cells in
    // the order the editor goes through them, each with Enter; an account and a counter account
    // are typed into their code search, whose Enter chooses them. F2 saves it (Grabar).
    void TeclearMovimiento(FrmFdx& f, const QString& tipo, const QString& concepto, const QList<QStringList>& lineas) {
        ClicNodo(f, tipo);
        ASSERT_EQ(QApplication::focusWidget(), f.Campo("DETALLE"));
        Escribir(concepto);
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), f.MSFlexGrid2);
        for (const QStringList& celdas : lineas)
            for (const QString& texto : celdas) {
                Escribir(texto);
                Enter();
            }
    }
    static void Grabar() { Tecla(Qt::Key_F2); }

    static void ClicNodo(FrmFdx& f, const QString& texto) {
        const auto nodos = f.TreeView1->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodos.size(), 1) << texto.toStdString();
        QTreeWidget* t = f.TreeView1;
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(nodos[0]).center());
        QApplication::processEvents();
    }
};

}  // namespace
