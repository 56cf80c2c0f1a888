// The main form's command dispatcher on the demo database: new, abandon, discard, the report
// list, keys that do nothing, and the error rule of the commands.
#include "FormaFdx.h"

#include "support/Q2Reportes.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
class ComandosFdx : public FormaFdx {
protected:
    void TearDown() override {
        Q2ReportManager::InstalarManejador(nullptr);
        FormaFdx::TearDown();
    }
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
