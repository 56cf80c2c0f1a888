// The main form's lookups through the real list dialog, no stand-in answering: the dialog is
// shown, typed into and left by keys, and the movement is saved with F2 and read back.
#include "TecladoFdx.h"

#include "costcentres/forms/FrmConfirmaCCosto.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
using namespace ColGrilla;

class ConsultaReal : public TecladoFdx {
protected:
    // The list dialog, shown and active, gets the keys; its result is what they leave.
    void EnLaLista(std::function<void(Lib_FrmCons3&)> teclas) {
        guion.EsperaForma("Lib_FrmCons3", [teclas](QDialog& d) {
            auto& l = dynamic_cast<Lib_FrmCons3&>(d);
            QWidget* principal = QApplication::activeWindow();
            l.show();
            QApplication::setActiveWindow(&l);
            QApplication::processEvents();
            teclas(l);
            QApplication::processEvents();
            // Back to the main form, as the modal show leaves it.
            l.hide();
            if (principal) QApplication::setActiveWindow(principal);
            QApplication::processEvents();
            return l.result();
        });
    }
};

TEST_F(ConsultaReal, ElBancoDeUnaLineaDeCajaElegidoPorSuNombre) {
    FrmFdx& f = Mostrar();
    FlexGrid* g = f.MSFlexGrid2;
    ClicNodo(f, "Debito Caja [E]");
    Escribir("Cobro");
    Enter();
    ASSERT_EQ(QApplication::focusWidget(), g);
    // A third-party cheque received: its bank by the list.
    Escribir("CHEQ");
    Enter();
    ASSERT_EQ(g->Col(), Banco);
    // Esc in the list keeps the cell.
    const QString antes = g->TextMatrix(1, Banco);
    EnLaLista([](Lib_FrmCons3& l) { QTest::keyClick(l.CmbSearch[0], Qt::Key_Escape); });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(g->TextMatrix(1, Banco), antes);
    ASSERT_EQ(g->Col(), Banco);

    EnLaLista([](Lib_FrmCons3& l) {
        EXPECT_GT(l.ListView1->topLevelItemCount(), 1);
        QTest::keyClicks(l.CmbSearch[0], "banco ciu");
        EXPECT_EQ(l.Seleccionada() ? l.Seleccionada()->text(0) : QString(), "BANCO CIUDAD");
        QTest::keyClick(l.CmbSearch[0], Qt::Key_Return);
        EXPECT_FALSE(l.isVisible());
    });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(g->TextMatrix(1, Banco).trimmed(), "12");
    EXPECT_EQ(g->TextMatrix(1, DescBanco), "BANCO CIUDAD");
    for (const QString& t : {QString("A"), QString("555"), QString("20042024"), QString("20"), QString("24"),
                             QString("4101001")}) {
        Escribir(t);
        Enter();
        }
    const size_t mostrados = guion.Mostrados().size();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(guion.Mostrados().size(), mostrados);
    EXPECT_EQ(f.Campo("TC")->text(), "");
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, LTRIM(IdBanco) FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006' "
                    "ORDER BY Secuencia"),
              QStringList({"1101002|12", "4101001|"}));
}

// The counter account of a cash line by its lookup: F5 on the cell, the description typed in the
// list's first search box, F5 there filtering on the server, Enter; saved and read back.
TEST_F(ConsultaReal, LaContracuentaDeUnaLineaElegidaEnLaLista) {
    FrmFdx& f = Mostrar();
    FlexGrid* g = f.MSFlexGrid2;
    ClicNodo(f, "Debito Caja [E]");
    Escribir("Venta de mostrador");
    Enter();
    ASSERT_EQ(QApplication::focusWidget(), g);
    for (const char* t : {"CAJA", "45"}) {
        Escribir(t);
        Enter();
    }
    ASSERT_EQ(g->Col(), Imputacion);
    QStringList vistas;
    EnLaLista([&](Lib_FrmCons3& l) {
        QTest::keyClicks(l.CmbSearch[0], "vent");
        QTest::keyClick(l.CmbSearch[0], Qt::Key_F5);
        for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i) vistas << l.ListView1->topLevelItem(i)->text(0);
        QTest::keyClick(l.ListView1, Qt::Key_Return);
    });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(vistas, QStringList({"VENTAS"}));
    EXPECT_EQ(g->TextMatrix(1, Imputacion).trimmed(), "4101001");
    const size_t mostrados = guion.Mostrados().size();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(guion.Mostrados().size(), mostrados);
    EXPECT_EQ(f.Campo("TC")->text(), "");
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE TC = 'IC' AND "
                             "Numero = '00000006' ORDER BY Secuencia"),
              QStringList({"1101001|D|45", "4101001|H|45"}));
}

TEST_F(ConsultaReal, DosChequesMarcadosEnLaCartera) {
    FrmFdx& f = Mostrar();
    FlexGrid* g = f.MSFlexGrid2;
    ClicNodo(f, "Deposito de Cheques");
    Escribir("Deposito");
    Enter();
    ASSERT_EQ(QApplication::focusWidget(), g);
    f.ChkConsulta->setChecked(true);
    ClicCelda(*g, 1, Cuenta);
    EnLaLista([](Lib_FrmCons3& l) {
        ASSERT_TRUE(l.CheckBoxes);
        const int importe = l.IndiceColumna("IMPORTE");
        ASSERT_GT(importe, 0);
        int marcadas = 0;
        for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = l.ListView1->topLevelItem(i);
            const QString t = r->text(importe - 1).trimmed();
            if (t == "80" || t == "100") {
                l.ListView1->setCurrentItem(r);
                l.ListView1->setFocus();
                QTest::keyClick(l.ListView1, Qt::Key_Space);
                ++marcadas;
            }
        }
        EXPECT_EQ(marcadas, 2);
        QTest::keyClick(l.ListView1, Qt::Key_Return);
    });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    ASSERT_EQ(QStringList({g->TextMatrix(1, Importe), g->TextMatrix(2, Importe)}).join(','), "80,100");
    for (long r : {1L, 2L}) {
        ClicCelda(*g, r, Imputacion);
        Escribir("1102007");
        Enter();
    }
    const size_t mostrados = guion.Mostrados().size();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(guion.Mostrados().size(), mostrados);
    EXPECT_EQ(f.Campo("TC")->text(), "");
    EXPECT_EQ(FilasComoTexto("SELECT [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE TC = 'DEP' AND Numero = '00000002' "
                    "AND Cuenta = '1101002' ORDER BY Importe"),
              QStringList({"H|80", "H|100"}));
}

// From a line on 5101009 the distribution dialog opens; F5 in its cost-centre box shows the demo
// cost-centre tree over LOGISTICA's line, where ADMINISTRACION is found by typing and Enter; its
// code lands in the line, F2
// accepts the dialog and F2 on the main form saves the centre in MV_ASIENTOSCCOSTO.
TEST_F(ConsultaReal, CentroDeCostoDesdeElArbol) {
    FrmFdx& f = Mostrar();
    QStringList arbol;
    guion.EsperaForma("FrmConfirmaCCosto", [&](QDialog& d) {
        auto& c = static_cast<FrmConfirmaCCosto&>(d);
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QApplication::processEvents();
        // LOGISTICA's line: its centre replaced through the tree.
        c.FgCCosto->setFocus();
        QApplication::processEvents();
        c.FgCCosto->SetRow(1);
        c.FgCCosto->SetCol(1);
        EXPECT_EQ(c.FgCCosto->TextMatrix(1, 2), "LOGISTICA");
        guion.EsperaForma("Lib_FrmCons3Tree", [&](QDialog& forma) {
            auto& t = dynamic_cast<Lib_FrmCons3Tree&>(forma);
            t.show();
            for (const QTreeWidgetItem* n : t.Nodos()) arbol << n->text(0);
            QTest::keyClicks(t.CmbSearch, "admin");
            QTest::keyClick(t.CmbSearch, Qt::Key_Return);
            t.hide();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            QApplication::processEvents();
            return t.result();
        });
        {
            QWidget* w = Foco();
            QTest::keyPress(w, Qt::Key_F5);
            QApplication::processEvents();
            QTest::keyRelease(w, Qt::Key_F5);
            QApplication::processEvents();
        }
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QApplication::processEvents();
        EXPECT_EQ(c.FgCCosto->TextMatrix(1, 1), "1");
        EXPECT_EQ(c.FgCCosto->TextMatrix(1, 2), "ADMINISTRACION");
        QWidget* w = Foco() ? Foco() : &d;
        QTest::keyPress(w, Qt::Key_F2);
        QApplication::processEvents();
        QTest::keyRelease(w, Qt::Key_F2);
        QApplication::processEvents();
        d.hide();
        QApplication::setActiveWindow(forma.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(forma.get()));
        QApplication::processEvents();
        return d.result();
    });
    TeclearMovimiento(f, "Debito Caja [E]", "Gastos del dia", {{"CAJA", "100", "5101009"}});
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(arbol.value(0), "Consulta...");
    EXPECT_TRUE(arbol.join(',').contains("LOGISTICA")) << arbol.join(',').toStdString();
    const size_t mostrados = guion.Mostrados().size();
    Grabar();
    EXPECT_EQ(guion.Mostrados().size(), mostrados);
    EXPECT_EQ(FilasComoTexto("SELECT LTRIM(RTRIM(CCosto)), Importe FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '5101009' "
                    "ORDER BY LTRIM(RTRIM(CCosto))"),
              QStringList({"1|50", "2|50"}));
}
}  // namespace
