// The business-unit and cash-box panel of the main form on the demo database.
#include "FormaFdx.h"

#include "platform/Procesos.h"
#include "startup/BarraEstado.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class PanelFdx : public FormaFdx {
protected:
    static QStringList Entradas(const QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    static void Tecla(QWidget* w, Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(w, &e);
    }
    // A key pressed on the focused control and released on the one focused then, as typed.
    static void Pulsar(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyPress(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
        QTest::keyRelease(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
};
}  // namespace

// Users whose central-administrator flag is empty or false never see the panel; its lists are
// reloaded all the same, and the focus stays where it was (the panel's unit list takes it only
// when it shows).
TEST_F(PanelFdx, SoloAdministradoresCentrales) {
    struct Caso {
        const char* usuario;
        const char* admincentral;  // nullptr: leave it
        bool visible;
        const char* unidad;        // the only unit listed when hidden
    };
    const Caso casos[] = {
        {"CAJERO", nullptr, false, "   2 SUCURSAL NORTE"},
        {"ADMIN", "NULL", false, "   1 CASA CENTRAL"},
        {"ADMIN", "0", false, "   1 CASA CENTRAL"},
        {"SUPERVISOR", nullptr, true, nullptr},
    };
    FrmFdx& f = Cargar();
    f.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario + std::string(" ") + (c.admincentral ? c.admincentral : ""));
        if (c.admincentral)
            Sql(QStringLiteral("UPDATE TA_USUARIOS SET ADMINCENTRAL = %1 WHERE NOMBRE = 'ADMIN'").arg(c.admincentral));
        gUsuarioActual = c.usuario;
        f.FrmChange->hide();
        f.TreeView1->setFocus();
        f.cmdChange->click();
        EXPECT_EQ(!f.FrmChange->isHidden(), c.visible);
        EXPECT_EQ(f.focusWidget(), c.visible ? static_cast<QWidget*>(f.cboUnegocio) : f.TreeView1);
        EXPECT_TRUE(f.cmdChange->isEnabled());
        if (!c.visible) {
            EXPECT_EQ(Entradas(f.cboUnegocio), QStringList({c.unidad}));
            EXPECT_EQ(Entradas(f.cboCaja), QStringList({"Caja 2"}));
        }
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The own unit first and the others by code; the own box first, the unit's and the unit-less
// boxes by code, and the current box's entry selected. Another unit reloads the boxes.
TEST_F(PanelFdx, ListasDelAdministrador) {
    Sql("UPDATE TA_USUARIOS SET UNegocio = '   2', IdCaja = '   3' WHERE NOMBRE = 'ADMIN'");
    Sql("INSERT INTO V_TA_UNIDADNEGOCIO (codigo, descripcion) VALUES ('   0', 'DEPOSITO')");
    Sql("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, UNIDADNEGOCIO) VALUES ('   0', 'CAJA CERO', '   1'), "
        "('   4', 'CAJA VACIA', '')");
    FrmFdx& f = Cargar();
    f.show();
    QApplication::processEvents();
    f.cmdChange_Click();
    ASSERT_FALSE(f.FrmChange->isHidden());
    // 60, 960, 11445 x 1965 twips, under the toolbar that grew for its captions.
    EXPECT_EQ(f.FrmChange->geometry(), QRect(4, 64 + 17, 763, 131));
    EXPECT_EQ(Entradas(f.cboUnegocio), QStringList({"   2 SUCURSAL NORTE", "   0 DEPOSITO", "   1 CASA CENTRAL"}));
    EXPECT_EQ(f.cboUnegocio->currentIndex(), 0);
    EXPECT_EQ(Entradas(f.cboCaja), QStringList({"   3 CAJA COMUN", "   2 CAJA NORTE", "   4 CAJA VACIA", "Caja 2"}));
    EXPECT_EQ(f.cboCaja->currentText(), "Caja 2");
    EXPECT_EQ(f.UnegocioActual, "   2");

    // The user picks the last unit with the keyboard.
    f.cboUnegocio->setFocus();
    Tecla(f.cboUnegocio, Qt::Key_End);
    EXPECT_EQ(f.cboUnegocio->currentText(), "   1 CASA CENTRAL");
    EXPECT_EQ(Entradas(f.cboCaja), QStringList({"   3 CAJA COMUN", "   0 CAJA CERO", "   1 CAJA PRINCIPAL", "   4 CAJA VACIA"}));
    EXPECT_EQ(f.cboCaja->currentIndex(), 0);
}

// The road by keys: Enter (or the keypad's) on the focused Cambiar opens the panel, Enter goes from
// the unit to the box to Siguiente, and Enter there presses it: the chosen box becomes current.
TEST_F(PanelFdx, EnterYSiguiente) {
    FrmFdx& f = Cargar();
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    for (const auto& [tecla, modificador] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(tecla);
        gCajaActual = "2";
        f.cmdChange->setFocus();
        if (QApplication::focusWidget() != f.cmdChange) GTEST_SKIP() << "no focus on this platform";
        Pulsar(tecla, modificador);
        ASSERT_FALSE(f.FrmChange->isHidden());
        ASSERT_EQ(QApplication::focusWidget(), f.cboUnegocio);
        Pulsar(tecla, modificador);
        EXPECT_EQ(QApplication::focusWidget(), f.cboCaja);
        f.cboCaja->setCurrentIndex(f.cboCaja->findText("   3 CAJA COMUN"));
        Pulsar(tecla, modificador);
        ASSERT_EQ(QApplication::focusWidget(), f.cmdSiguiente);

        Pulsar(tecla, modificador);
        EXPECT_TRUE(f.FrmChange->isHidden());
        EXPECT_EQ(gCajaActual, "   3");
        EXPECT_EQ(f.LblCaja->text(), "Caja    3");
        EXPECT_EQ(f.StatusBar1->Panel(3)->Text(), "Caja: 3 CAJA COMUN");
        EXPECT_EQ(f.StatusBar1->Panel(2)->Text(), "U.Negocio: 1 CASA CENTRAL");
        EXPECT_EQ(QApplication::focusWidget(), f.txtFields(0));
    }
}

// The form's buttons pressed by keys while they have the focus: Enter, the keypad's Enter and
// Space press them; Enter with Ctrl does not.
TEST_F(PanelFdx, EnterPulsaElBotonConElFoco) {
    FrmFdx& f = Cargar();
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    int escaneos = 0;
    InstalarIniciadorProgramas([&](const QString&, const QStringList&) { return ++escaneos, true; });
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool pulsa;
    };
    const Caso casos[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tecla) + " " + std::to_string(c.modificadores.toInt()));
        f.CmdEscanear->setFocus();
        if (QApplication::focusWidget() != f.CmdEscanear) GTEST_SKIP() << "no focus on this platform";
        const int antes = escaneos;
        Pulsar(c.tecla, c.modificadores);
        EXPECT_EQ(escaneos, antes + (c.pulsa ? 1 : 0));
        f.FrmChange->hide();
        f.cmdChange->setFocus();
        Pulsar(c.tecla, c.modificadores);
        EXPECT_EQ(!f.FrmChange->isHidden(), c.pulsa);
    }
}

// Siguiente right after opening keeps the current box: its entry stands for it.
TEST_F(PanelFdx, SiguienteSinElegirConservaLaCaja) {
    FrmFdx& f = Cargar();
    f.cmdChange_Click();
    ASSERT_EQ(f.cboCaja->currentText(), "Caja 2");
    f.cmdSiguiente_Click();
    EXPECT_EQ(gCajaActual, "2");
    EXPECT_EQ(f.LblCaja->text(), "Caja 2");
    EXPECT_EQ(f.StatusBar1->Panel(3)->Text(), "Caja: 2 CAJA NORTE");
}

// The box chosen with Siguiente is the one both status bars name, the lower one too.
TEST_F(PanelFdx, SiguienteCambiaLaCajaDeAmbasBarras) {
    FrmFdx& f = Cargar();
    f.cmdChange_Click();
    const int otra = f.cboCaja->findText("   3 CAJA COMUN");
    ASSERT_GE(otra, 0);
    f.cboCaja->setCurrentIndex(otra);
    f.cmdSiguiente_Click();
    EXPECT_EQ(gCajaActual, "   3");
    EXPECT_EQ(f.StatusBar1->Panel(3)->Text(), "Caja: 3 CAJA COMUN");
    EXPECT_EQ(f.sbStatusBar->Panel(QStringLiteral("CAJA"))->Text(), "3 CAJA COMUN");
}

// The current box is listed once, whatever the resets; the next activation leaves it alone again.
TEST_F(PanelFdx, CadaReinicioDejaLaCajaActualUnaVez) {
    FrmFdx& f = Cargar();
    f.Form_Activate();
    EXPECT_EQ(Entradas(f.cboCaja), QStringList({"Caja 2"}));
    f.Inicializa();
    f.Inicializa();
    EXPECT_EQ(Entradas(f.cboCaja), QStringList({"Caja 2"}));
    f.Form_Activate();
    EXPECT_EQ(Entradas(f.cboCaja), QStringList({"Caja 2"}));
    EXPECT_TRUE(f.FrmChange->isHidden());
}

// A user without a unit is shown unit 1.
TEST_F(PanelFdx, UsuarioSinUnidad) {
    Sql("UPDATE TA_USUARIOS SET UNegocio = NULL WHERE NOMBRE = 'ADMIN'");
    FrmFdx& f = Cargar();
    f.Form_Activate();
    EXPECT_EQ(f.UnegocioActual, "   1");
    EXPECT_TRUE(Entradas(f.cboUnegocio).isEmpty());
    EXPECT_EQ(f.StatusBar1->Panel(2)->Text(), "U.Negocio: 1 CASA CENTRAL");
}

// Both status bars fit the window at its size: every panel, with the gaps between them, ends
// within the bar, and the upper bar's version shows whole.
TEST_F(PanelFdx, LasBarrasCabenEnLaVentana) {
    FrmFdx& f = Cargar();
    f.show();
    QApplication::processEvents();
    for (BarraEstado* barra : {f.StatusBar1, f.sbStatusBar}) {
        SCOPED_TRACE(barra->objectName().toStdString());
        EXPECT_LE(barra->geometry().right(), f.rect().right());
        for (int i = 1; i <= barra->Count(); ++i) {
            const QLabel* e = barra->Panel(i)->Etiqueta();
            EXPECT_LE(e->geometry().right(), barra->contentsRect().right()) << i << " " << e->text().toStdString();
        }
    }
    const QLabel* version = f.StatusBar1->Panel(4)->Etiqueta();
    EXPECT_EQ(version->text(), TextoVersion());
    EXPECT_LE(version->fontMetrics().horizontalAdvance(version->text()), version->contentsRect().width());
}
