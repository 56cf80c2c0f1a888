// The main form's command dispatcher on the demo database: new, abandon, discard, the report
// list, keys that do nothing, and the error rule of the commands.
#include "FormaFdx.h"

#include "support/Q2Reportes.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"

#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
class ComandosFdx : public FormaFdx {
protected:
    // A movement typed up to the detail state.
    static void Cargado(FrmFdx& f) {
        for (int i = 1; i <= 5; ++i) f.txtFields(i)->setEnabled(true);
        f.txtFields(1)->setText("IC");
        f.txtFields(3)->setText("00000006");
        f.DetalleOn(true);
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Cuenta, "CAJA");
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Importe, "100.00");
    }
    static bool SigueCargado(FrmFdx& f) {
        return f.txtFields(1)->text() == "IC" && f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe) == "100.00" &&
               f.UtilQuim1->ItemEnabled("GRABAR");
    }
    static bool Reiniciado(FrmFdx& f) {
        return f.txtFields(1)->text().isEmpty() && f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe).isEmpty() &&
               !f.UtilQuim1->ItemEnabled("GRABAR") && f.UtilQuim1->ItemEnabled("NUEVO") &&
               !f.txtFields(1)->isEnabled();
    }
    static QList<int> Cuentas() {
        QList<int> c;
        for (const char* t : {"MV_ASIENTOS", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES"})
            c << Contar(QStringLiteral("SELECT COUNT(*) FROM ") + t);
        c << Contar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'");
        return c;
    }
};
}  // namespace

// CANCELAR turns off validation-on-leave first, asks, and resets only on Yes.
TEST_F(ComandosFdx, Cancelar) {
    FrmFdx& f = Cargar();
    Cargado(f);
    f.txtFields(1)->setProperty("CausesValidation", true);
    guion.EsperaMsgBox(vbNo, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    f.UtilQuim1_click("CANCELAR");
    EXPECT_EQ(guion.Mostrados().back().botones, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_TRUE(SigueCargado(f));
    EXPECT_FALSE(f.txtFields(1)->property("CausesValidation").toBool());

    guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    f.UtilQuim1_click("Cancelar");
    EXPECT_TRUE(Reiniciado(f));
    EXPECT_EQ(f.RsActivo->State(), ado::adStateOpen);
}

// A confirmed deletion discards the movement on screen and writes nothing.
TEST_F(ComandosFdx, BorrarDescartaSinGrabar) {
    FrmFdx& f = Cargar();
    Cargado(f);
    const QList<int> antes = Cuentas();
    guion.EsperaMsgBox(vbNo, "Confirma la baja de este registro?", "Atención!");
    f.UtilQuim1_click("BORRAR");
    EXPECT_EQ(guion.Mostrados().back().botones, vbYesNo | vbExclamation | vbDefaultButton2);
    EXPECT_TRUE(SigueCargado(f));

    guion.EsperaMsgBox(vbYes, "Confirma la baja de este registro?", "Atención!");
    f.Form_KeyDown(vbKeyF1 + 9, 0);  // F10
    EXPECT_TRUE(Reiniciado(f));
    EXPECT_EQ(Cuentas(), antes);
}

TEST_F(ComandosFdx, Nuevo) {
    FrmFdx& f = Cargar();
    f.show();
    f.activateWindow();
    Cargado(f);
    f.DetalleOn(false);
    f.Form_KeyDown(vbKeyF1 + 2, 0);  // F3
    EXPECT_TRUE(f.EsNuevo);
    EXPECT_FALSE(f.EsBaja);
    EXPECT_TRUE(Reiniciado(f));
    QApplication::processEvents();
    if (QApplication::focusWidget()) {
        EXPECT_EQ(QApplication::focusWidget(), f.txtFields(0));
    }
}

// F4 (REPORTE) and F6 (PLANILLA, hidden here) do nothing in either state; PLANILLA itself
// opens the report list of the active table.
TEST_F(ComandosFdx, TeclasQueNoHacenNada) {
    FrmFdx& f = Cargar();
    QList<SolicitudReporte> reportes;
    Q2ReportManager::InstalarManejador([&](const SolicitudReporte& s) { reportes << s; });
    for (bool detalle : {false, true}) {
        Cargado(f);
        f.DetalleOn(detalle);
        f.Form_KeyDown(vbKeyF1 + 3, 0);
        f.Form_KeyDown(vbKeyF1 + 5, 0);
        EXPECT_EQ(f.txtFields(1)->text(), "IC");
        EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe), "100.00");
    }
    EXPECT_TRUE(reportes.isEmpty());
    EXPECT_TRUE(guion.Mostrados().empty());

    f.UtilQuim1_click("PLANILLA");
    ASSERT_EQ(reportes.size(), 1);
    EXPECT_EQ(reportes[0].Reporte, "MV_ASIENTOS");
    EXPECT_EQ(reportes[0].Conexion, gDbPrincipal().gConnString);
    EXPECT_EQ(reportes[0].Titulo, "Reporte Movimientos de Fondero");
}

// Error 5 is passed over silently; another error shows the central box naming the dispatcher,
// whose Retry runs the step again.
TEST_F(ComandosFdx, ReglaDeErrores) {
    FrmFdx& f = Cargar();
    std::vector<long> errores;
    Q2ReportManager::InstalarManejador([&](const SolicitudReporte&) {
        if (errores.empty()) return;
        const long n = errores.front();
        errores.erase(errores.begin());
        throw ErrVb(n, "falla");
    });
    errores = {5};
    f.UtilQuim1_click("PLANILLA");
    EXPECT_TRUE(guion.Mostrados().empty());

    errores = {13, 13};
    guion.EsperaMsgBoxCon(vbRetry, "Ha ocurrido el Siguiente Error (13) falla")
        .EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error (13) falla");
    f.UtilQuim1_click("PLANILLA");
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_TRUE(guion.Mostrados()[0].titulo.contains("UtilQuim1_click")) << guion.Mostrados()[0].titulo.toStdString();
}

// ---- Saving from the screen, end to end

namespace {
class GrabarFdx : public ComandosFdx {
protected:
    static void Clic(FrmFdx& f, const QString& texto) {
        const auto nodos = f.TreeView1->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodos.size(), 1);
        f.TreeView1->setCurrentItem(nodos[0]);
        emit f.TreeView1->itemClicked(nodos[0], 0);
    }
    static QString Clave(FrmFdx& f) {
        return f.txtFields(1)->text() + " " + f.txtFields(2)->text() + "-" + f.txtFields(3)->text() + "-" +
               f.txtFields(4)->text();
    }
    static void Fila(FrmFdx& f, const QString& cuenta, const QString& importe, const QString& imputacion) {
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Cuenta, cuenta);
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Importe, importe);
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Imputacion, imputacion);
    }
    static void F2(FrmFdx& f) { f.Form_KeyDown(vbKeyF1 + 1, 0); }
    static bool EnCabecera(FrmFdx& f) {
        return f.txtFields(0)->isEnabled() && !f.txtFields(1)->isEnabled() && !f.MSFlexGrid2->isEnabled() &&
               f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe).isEmpty() && f.UtilQuim1->ItemEnabled("NUEVO");
    }
};
}  // namespace

// The kind proposes the voucher, F2 posts it and the form is ready for the next movement.
TEST_F(GrabarFdx, UnIngresoDeCaja) {
    FrmFdx& f = Abrir();
    Clic(f, "Debito Caja [E]");
    EXPECT_EQ(Clave(f), "IC 0001-00000006-X");
    EXPECT_EQ(f.LblDescTco->text(), "INGRESO DE CAJA");
    ASSERT_TRUE(f.MSFlexGrid2->isEnabled());
    Fila(f, "CAJA", "100.00", "4101001");
    F2(f);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_FALSE(f.Grabando);
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe, IdCajas FROM MV_ASIENTOS WHERE TC = 'IC' AND "
                    "Sucursal = '0001' AND Numero = '00000006' AND Letra = 'X' ORDER BY Secuencia"),
              QStringList({"1101001|D|100|   2", "4101001|H|100|   2"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  IC' AND SUCURSAL = '0001' AND "
                     "NUMERO = '00000006' AND LETRA = 'X'"),
              1);
    EXPECT_EQ(Contar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'"), 7);
    EXPECT_EQ(FilasComoTexto("SELECT IdComprobante, Tipo_accion FROM V_MV_CPTEACCIONES"), QStringList({"000100000006X|A"}));
    EXPECT_TRUE(EnCabecera(f));
}

// EC's proposed number already has its control row: the save meets the duplicate key, takes the
// next number, saves, resets, and then tells the number.
TEST_F(GrabarFdx, NumeroTomadoSeRenumera) {
    FrmFdx& f = Abrir();
    Clic(f, "Credito Caja [S]");
    ASSERT_EQ(Clave(f), "EC 0001-00000002-X");
    ASSERT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC' AND NUMERO = '00000002'"), 1);
    Fila(f, "CAJA", "40.00", "5101001");
    const int lineasEc = Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC'");
    QString nuevo;
    guion.EsperaMsgBoxCon(vbOK, "El numero asignado es: ", "Aviso al Operador");
    F2(f);
    ASSERT_FALSE(guion.Mostrados().empty());
    const auto& aviso = guion.Mostrados().back();
    EXPECT_EQ(aviso.botones, vbInformation | vbOKOnly);
    nuevo = aviso.texto.mid(QString("El numero asignado es: ").size());
    // The stale control row of a number no entry holds is cleared, so the number may come back.
    ASSERT_EQ(nuevo.size(), 14) << nuevo.toStdString();
    EXPECT_TRUE(nuevo.startsWith("0001 ") && nuevo.endsWith("X")) << nuevo.toStdString();
    const QString numero = nuevo.mid(5, 8);
    EXPECT_TRUE(EnCabecera(f));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC' AND Numero = '" + numero + "'"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'EC'"), lineasEc + 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC' AND NUMERO = '" + numero + "'"), 1);
    EXPECT_TRUE(f.NroAsignado.isEmpty());
}

// A save the checks refuse at a cell leaves the grid focused on that cell, wherever the cashier
// was (the checks close the header again on the way, and the grid disabled for a moment hands the
// focus on to the cheque check box); the cell then typed is saved. The first column (the payment
// means) is a cell like the others.
TEST_F(GrabarFdx, UnaCeldaRechazadaQuedaConElFoco) {
    struct Caso {
        const char *cuenta, *imputacion;
        int cajero, rechazada;  // the cashier's cell and the refused one
        const char* mensaje;    // the refusal's start
        const char* corregida;  // what the refused cell then gets
    };
    const Caso casos[] = {
        {"CAJA", "", ColGrilla::Cuenta, ColGrilla::Imputacion, "Debe informar la Cuenta donde imputará el Movimiento!",
         "4101001"},
        {"XX", "4101001", ColGrilla::Imputacion, ColGrilla::Cuenta, "Tipo de Movimiento Incorrecto!!!", "CAJA"},
        {"XX", "4101001", ColGrilla::Importe, ColGrilla::Cuenta, "Tipo de Movimiento Incorrecto!!!", "CAJA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.rechazada) + " from " + std::to_string(c.cajero));
        forma.reset();  // one form at a time: each chains the dialog service to the one before it
        FrmFdx& f = Abrir();
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        Clic(f, "Debito Caja [E]");
        Fila(f, c.cuenta, "100.00", c.imputacion);
        f.MSFlexGrid2->SetRow(1);
        f.MSFlexGrid2->SetCol(c.cajero);
        f.MSFlexGrid2->setFocus();
        const int lineas = Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'IC'");
        guion.EsperaMsgBoxCon(vbOK, c.mensaje, "Aviso al operador...");
        F2(f);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(QApplication::focusWidget(), f.MSFlexGrid2);
        EXPECT_EQ(f.MSFlexGrid2->Row(), 1);
        EXPECT_EQ(f.MSFlexGrid2->Col(), c.rechazada);
        f.MSFlexGrid2->SetTextMatrix(1, c.rechazada, c.corregida);
        F2(f);
        EXPECT_TRUE(EnCabecera(f));
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'IC'"), lineas + 2);
    }
}

// A save the checks refuse and then one refused past them (the posting): the second leaves the
// cashier where they were typing, not at the cell the first one refused.
TEST_F(GrabarFdx, UnRechazoAnteriorNoGuiaLaGrabacionSiguiente) {
    FrmFdx& f = Abrir();
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Clic(f, "Debito Caja [E]");
    Fila(f, "CAJA", "100.00", "");
    f.MSFlexGrid2->SetRow(1);
    f.MSFlexGrid2->SetCol(ColGrilla::Cuenta);
    f.MSFlexGrid2->setFocus();
    guion.EsperaMsgBox(vbOK, "Debe informar la Cuenta donde imputará el Movimiento!", "Aviso al operador...");
    F2(f);
    ASSERT_EQ(f.MSFlexGrid2->Col(), ColGrilla::Imputacion);
    f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Imputacion, "4101001");
    f.MSFlexGrid2->SetCol(ColGrilla::Importe);
    // The voucher's action row is refused by the database: the posting fails after the checks.
    Sql("DROP TABLE V_MV_CPTEACCIONES");
    Sql("CREATE TABLE V_MV_CPTEACCIONES (TC char(4) NULL, IdComprobante varchar(13) NULL, IdComplemento int NULL, "
        "Tipo_accion varchar(2) NULL, FECHAHORA datetime NULL, Usuario varchar(50) NULL, PC varchar(64) NULL, "
        "SYSTEMUSER varchar(255) NULL, CONSTRAINT CK_ACCIONES CHECK (Tipo_accion <> 'A'))");
    guion.EsperaMsgBoxCon(vbOK, "547 : ");
    F2(f);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f.HayError);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ColGrilla::Imputacion), "4101001");
    EXPECT_EQ(QApplication::focusWidget(), f.MSFlexGrid2);
    EXPECT_EQ(f.MSFlexGrid2->Row(), 1);
    EXPECT_EQ(f.MSFlexGrid2->Col(), ColGrilla::Importe);
}

// A closed cash box on the typed date: the message, nothing written, the entry kept as typed.
TEST_F(GrabarFdx, CajaCerradaNoPierdeNada) {
    gCajaActual = "1";  // as the command line gives it
    FrmFdx& f = Abrir();
    f.txtFields(0)->setText("14/03/2024");
    Clic(f, "Debito Caja [E]");
    Fila(f, "CAJA", "100.00", "4101001");
    const QList<int> antes = Cuentas();
    const QStringList cabecera = {f.txtFields(0)->text(), Clave(f), f.txtFields(5)->text()};
    guion.EsperaMsgBox(vbOK, "La caja 1 se encuentra cerrada para la fecha 14/03/2024", "Aviso al operador...");
    F2(f);
    EXPECT_EQ(Cuentas(), antes);
    EXPECT_EQ(QStringList({f.txtFields(0)->text(), Clave(f), f.txtFields(5)->text()}), cabecera);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe), "100.00");
    EXPECT_TRUE(f.MSFlexGrid2->isEnabled());
    EXPECT_FALSE(f.Grabando);
}

// The box chosen in the panel is the one the next save carries.
TEST_F(GrabarFdx, LaCajaElegidaSeGraba) {
    FrmFdx& f = Abrir();
    f.cmdChange_Click();
    f.cboCaja->setCurrentIndex(f.cboCaja->findText("   3 CAJA COMUN"));
    f.cmdSiguiente_Click();
    Clic(f, "Debito Caja [E]");
    Fila(f, "CAJA", "10.00", "4101001");
    F2(f);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(FilasComoTexto("SELECT DISTINCT IdCajas FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006'"),
              QStringList({"   3"}));
}
