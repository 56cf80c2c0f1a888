// Printing after a save, from the main form on a copy of the demo database: the entry's PDF in
// the report folder, the runner's calls, and printing errors that never undo a committed save.
#include "FormaFdx.h"

#include "startup/BarraEstado.h"

#include "movements/ReporteAsientos.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "platform/Sistema.h"
#include "platform/Teclas.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace ColGrilla;

class ImpresionFdx : public FormaFdx {
protected:
    void SetUp() override {
        FormaFdx::SetUp();
        // No printer: the default mode writes a PDF.
        Q2ReportRunner::InstalarImpresoraPredeterminada([] { return QString(); });
        estado.entorno.Poner("TMPDIR", temporal.Ruta());
    }
    // Two rows in the grid: CAJA for 100.00 and for 50.00, both charged to 4101001.
    static void DosFilasCaja(FrmFdx& f) {
        f.MSFlexGrid2->SetRows(3);
        const char* importes[] = {"100.00", "50.00"};
        for (int r = 1; r <= 2; ++r) {
            f.MSFlexGrid2->SetTextMatrix(r, Cuenta, "CAJA");
            f.MSFlexGrid2->SetTextMatrix(r, Importe, importes[r - 1]);
            f.MSFlexGrid2->SetTextMatrix(r, Imputacion, "4101001");
        }
    }
    // A cash income as "Debito Caja [E]" sets it: the header typed, two rows in the grid.
    FrmFdx& Ingreso(bool imprimir) {
        FrmFdx& f = Cargar();
        f.Modo = ModoMovimiento::DebitoCaja;
        f.DebeHaber = "D";
        const char* campos[] = {"Fecha", "TC", "SUCURSAL", "NUMERO", "LETRA", "DETALLE"};
        const char* valores[] = {"15/03/2024", "IC", "0001", "00000006", "X", "Cobranza del dia"};
        for (int i = 0; i < 6; ++i) f.Campo(campos[i])->setText(valores[i]);
        DosFilasCaja(f);
        f.BotonImprimir->setChecked(imprimir);
        return f;
    }
    static int LineasGuardadas() {
        return Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006'");
    }
    QStringList Pdfs() const { return QDir(programa.Archivo("Reportes")).entryList({"*.pdf"}, QDir::Files); }
    std::vector<SolicitudReporte> Grabar() {
        std::vector<SolicitudReporte> r;
        Q2ReportRunner::InstalarManejador([&r](const SolicitudReporte& s) { r.push_back(s); return true; });
        forma->ActualizarDatos();
        Q2ReportRunner::InstalarManejador(nullptr);
        return r;
    }
    CarpetaTemporal temporal;
};

}  // namespace

// End to end: one PDF in the report folder, drawn from that entry's lines.
TEST_F(ImpresionFdx, ASavedEntryIsPrintedToAPdfInTheReportFolder) {
    FrmFdx& f = Ingreso(true);
    f.ActualizarDatos();
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(gReporte().CarpetaReportes(), QDir(programa.Ruta()).filePath("Reportes"));
    ASSERT_EQ(Pdfs().size(), 1);
    EXPECT_EQ(QDir(programa.Archivo("Reportes")).filePath(Pdfs()[0]), gReporte().UltimoArchivo());
    QFile pdf(gReporte().UltimoArchivo());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), "%PDF-");

    const DatosReporte& d = gReporte().UltimosDatos();
    EXPECT_EQ(d.Titulo, "DEMO S.A.");
    ASSERT_EQ(d.Secciones.size(), 1u);
    const SeccionReporte& s = d.Secciones[0];
    EXPECT_EQ(s.Encabezado[0], "Comprobante: IC 0001-00000006 X    Fecha: 15/03/2024");
    EXPECT_EQ(s.Encabezado[1], "Período: 2    Mes: 3    Asiento: 13    Registro: CAJA");
    QStringList cuentas, guardadas;
    for (const QStringList& fila : s.Filas) cuentas << fila[0] + '|' + fila[3] + '|' + fila[4];
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT Cuenta, [DEBE-HABER] FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006' ORDER BY Secuencia");
    for (; !rs->Eof(); rs->MoveNext()) guardadas << rs->Valor(0).toString() + '|' + rs->Valor(1).toString();
    EXPECT_EQ(guardadas, (QStringList{"1101001|D", "4101001|H", "1101001|D", "4101001|H"}));
    EXPECT_EQ(cuentas, (QStringList{"1101001|100.00|", "4101001||100.00", "1101001|50.00|", "4101001||50.00"}));
    EXPECT_EQ(s.Totales[3], "150.00");
    EXPECT_EQ(s.Totales[4], s.Totales[3]);
    EXPECT_FALSE(gReporte().Habilitado);
}

// Without a printer the user is told the file once, in the status bar's message panel: the
// file's name shows within the panel's share of the bar, however long the program folder's path
// (the path is cut from its left), and the whole path is in the tool tip. The next save, which
// prints nothing, leaves no name there.
TEST_F(ImpresionFdx, TheBarNamesThePdfOfThisSaveOnly) {
    for (int largo : {30, 108}) {
        SCOPED_TRACE(largo);
        // A program folder of that many characters, where the temporary folder's own path allows.
        QString carpeta = programa.Archivo(QString::number(largo));
        carpeta += QString(qMax(0, largo - int(carpeta.size())), u'x');
        ASSERT_TRUE(QDir().mkpath(carpeta));
        forma.reset();
        FrmFdx& f = Ingreso(true);
        gReporte().PrepararRutas(carpeta);
        f.show();
        QApplication::processEvents();
        f.ActualizarDatos();
        ASSERT_FALSE(f.HayError);
        const QString archivo = gReporte().UltimoArchivo();
        ASSERT_TRUE(archivo.startsWith(carpeta + "/Reportes/")) << archivo.toStdString();
        PanelBarra* mensaje = f.sbStatusBar->Panel(QStringLiteral("MENSAJE"));
        ASSERT_NE(mensaje, nullptr);
        EXPECT_EQ(mensaje->ToolTipText(), "Asiento guardado en " + archivo);
        // Shown on the bar as wide as the bar gives it (three tenths of the panels' room), not fitted
        // to the empty caption it had at start-up, and the text within it ends with the whole file name.
        QApplication::processEvents();
        const QLabel* panel = mensaje->Etiqueta();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_GE(panel->width(), f.sbStatusBar->AnchoDePaneles() * 3 / 10 - 1)
            << panel->width() << " of " << f.sbStatusBar->AnchoDePaneles();
        EXPECT_EQ(panel->text(), mensaje->Text());
        EXPECT_TRUE(panel->text().endsWith("/" + QFileInfo(archivo).fileName())) << panel->text().toStdString();
        // The text's end within the panel and within the bar, where the panel may reach past its edge.
        const int fin = panel->contentsRect().left() + panel->fontMetrics().horizontalAdvance(panel->text());
        EXPECT_LE(fin, panel->contentsRect().right()) << panel->text().toStdString();
        EXPECT_LE(panel->x() + fin, f.sbStatusBar->contentsRect().right())
            << panel->text().toStdString() << " from " << panel->x() << " in " << f.sbStatusBar->width();
        EXPECT_TRUE(guion.Mostrados().empty());
        f.Campo("NUMERO")->setText("00000007");
        f.BotonImprimir->setChecked(false);
        f.ActualizarDatos();
        ASSERT_FALSE(f.HayError);
        EXPECT_EQ(mensaje->Text(), "");
        EXPECT_EQ(mensaje->ToolTipText(), "");
        Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero IN ('00000006', '00000007')");
        Sql("DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO IN ('00000006', '00000007')");
    }
}

// The calls after a successful save with the toggle pressed; none with the toggle off, after a
// duplicate or after a failed run.
TEST_F(ImpresionFdx, TheRunnerIsCalledOnlyAfterASuccessfulSaveWithTheTogglePressed) {
    Ingreso(true);
    const std::vector<SolicitudReporte> r = Grabar();
    ASSERT_FALSE(forma->HayError);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Reporte, "Asientos");
    EXPECT_EQ(r[0].Modo, Q2ReportRunner::ModoPdf);
    EXPECT_EQ(r[0].Parametros, QStringList{QString()});
    EXPECT_EQ(r[0].FormulaSeleccion,
              "{MV_ASIENTOS.PERIODO} = '2' AND {MV_ASIENTOS.TC} = 'IC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
              "{MV_ASIENTOS.NUMERO} = '00000006' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
              "{MV_ASIENTOS.NUMERO ASIENTO} = 13");
    EXPECT_EQ(r[0].Conexion, gCadenaODBC);
    EXPECT_EQ(r[0].Formulas, (QStringList{"EMPRESA = 'DEMO S.A.'", "ENQUEMONEDA = '1'"}));
    EXPECT_EQ(gReporte().EsperaFinal(), 10);
    EXPECT_FALSE(gReporte().Habilitado);

    struct Caso {
        const char* nombre;
        bool imprimir;
        bool duplicado;
        std::function<void()> preparar;
    } casos[] = {
        {"toggle off", false, false, [] {}},
        {"duplicate voucher",
         true,
         true,
         [] {
             Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '00000006', 'X')");
         }},
        {"failed run", true, false, [] { Sql("DROP TABLE V_MV_CPTEACCIONES"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006'");
        Sql("DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000006'");
        c.preparar();
        forma.reset();
        Ingreso(c.imprimir);
        guion.ResponderSiempre(vbOK);
        EXPECT_TRUE(Grabar().empty());
        guion.ResponderSiempre(std::nullopt);
        EXPECT_EQ(forma->HayError, c.imprimir);
        EXPECT_EQ(forma->CpteDuplicado, c.duplicado);
    }
}

// A printing error after the commit: the error box of the posting, then the save stands
// whatever the answer; the connection text appears in no box and no log.
TEST_F(ImpresionFdx, APrintingErrorNeverUndoesTheSave) {
    struct Caso {
        const char* nombre;
        bool carpetaEsArchivo;  // else the runner raises
        int respuesta;
        int corridas;
    } casos[] = {
        {"runner fails, Abort", false, vbAbort, 1},
        {"runner fails, Ignore", false, vbIgnore, 1},
        {"runner fails, Retry prints again", false, vbRetry, 2},
        {"report folder cannot be written, Abort", true, vbAbort, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006'");
        Sql("DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000006'");
        QDir(programa.Archivo("Reportes")).removeRecursively();
        QFile::remove(programa.Archivo("Reportes"));
        if (c.carpetaEsArchivo) QFile(programa.Archivo("Reportes")).open(QIODevice::WriteOnly);
        forma.reset();
        FrmFdx& f = Ingreso(true);
        int corridas = 0;
        if (!c.carpetaEsArchivo)
            Q2ReportRunner::InstalarManejador([&](const SolicitudReporte&) -> bool {
                if (++corridas == 1) throw ErrVb(kErrorReporte, "La impresora no responde.");
                return true;
            });
        guion.EsperaMsgBoxCon(c.respuesta,
                              c.carpetaEsArchivo ? "No se pudo crear la carpeta de reportes" : "La impresora no responde.");
        f.ActualizarDatos();
        Q2ReportRunner::InstalarManejador(nullptr);
        EXPECT_FALSE(f.HayError);
        EXPECT_FALSE(f.CpteDuplicado);
        EXPECT_EQ(corridas, c.corridas);
        EXPECT_EQ(LineasGuardadas(), 4);
        EXPECT_FALSE(gReporte().Habilitado);
        ASSERT_FALSE(guion.Mostrados().empty());
        const auto& box = guion.Mostrados().back();
        EXPECT_TRUE(box.titulo.contains("ACTUALIZAR DATOS")) << box.titulo.toStdString();
        EXPECT_FALSE(box.texto.contains("secreta"));
        EXPECT_TRUE(Pdfs().isEmpty());
    }
    QFile log(QDir(Sistema::CarpetaTemporal()).filePath("VLERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    EXPECT_TRUE(lineas.contains("ACTUALIZAR DATOS"));
    EXPECT_FALSE(lineas.contains("secreta"));
    EXPECT_FALSE(lineas.contains("PWD"));
}

// ---- From the screen: the kind clicked, the toggle pressed and F2; the hidden PLANILLA

namespace {
class PantallaFdx : public ImpresionFdx {
protected:
    // "Debito Caja [E]" clicked, two rows set in the cells and the toggle pressed.
    FrmFdx& Movimiento() {
        forma.reset();
        FrmFdx& f = Abrir();
        const auto nodos = f.TreeView1->findItems("Debito Caja [E]", Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(nodos.size(), 1);
        f.TreeView1->setCurrentItem(nodos[0]);
        emit f.TreeView1->itemClicked(nodos[0], 0);
        EXPECT_TRUE(f.MSFlexGrid2->isEnabled());
        DosFilasCaja(f);
        // The toggle is kept per workstation: a previous test's form may have left it pressed.
        if (!f.BotonImprimir->isChecked()) f.BotonImprimir->trigger();
        EXPECT_EQ(f.ValorImprimir(), 1);
        return f;
    }
    static void F2(FrmFdx& f) { f.Form_KeyDown(vbKeyF1 + 1, 0); }
    // Back in the header state with an empty grid, ready for the next movement.
    static bool Reiniciada(FrmFdx& f) {
        return f.txtFields(0)->isEnabled() && !f.MSFlexGrid2->isEnabled() &&
               f.MSFlexGrid2->TextMatrix(1, Importe).isEmpty();
    }
};
}  // namespace

TEST_F(PantallaFdx, F2SavesThePrintsAndResets) {
    FrmFdx& f = Movimiento();
    F2(f);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_TRUE(Reiniciada(f));
    EXPECT_EQ(LineasGuardadas(), 4);
    ASSERT_EQ(Pdfs().size(), 1);
    const DatosReporte& d = gReporte().UltimosDatos();
    EXPECT_EQ(d.Titulo, "DEMO S.A.");
    ASSERT_EQ(d.Secciones.size(), 1u);
    QStringList filas;
    for (const QStringList& fila : d.Secciones[0].Filas) filas << fila[0] + '|' + fila[3] + '|' + fila[4];
    EXPECT_EQ(filas, (QStringList{"1101001|100.00|", "4101001||100.00", "1101001|50.00|", "4101001||50.00"}));
    EXPECT_EQ(d.Secciones[0].Totales[3], "150.00");
    EXPECT_EQ(d.Secciones[0].Totales[4], "150.00");
}

// A failing runner or a report folder that cannot be written after the commit: the error box,
// then the screen resets and the database holds the movement once.
TEST_F(PantallaFdx, APrintingErrorStillResetsTheScreen) {
    for (bool carpetaEsArchivo : {false, true}) {
        SCOPED_TRACE(carpetaEsArchivo ? "report folder" : "runner");
        Sql("DELETE FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006'");
        Sql("DELETE FROM V_MV_CTROL_CPTE WHERE TC = '  IC' AND NUMERO = '00000006'");
        Sql("DELETE FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000006X'");
        Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 6 WHERE CODIGO = '  IC'");
        if (carpetaEsArchivo) QFile(programa.Archivo("Reportes")).open(QIODevice::WriteOnly);
        else Q2ReportRunner::InstalarManejador([](const SolicitudReporte&) -> bool {
            throw ErrVb(kErrorReporte, "La impresora no responde.");
        });
        FrmFdx& f = Movimiento();
        guion.EsperaMsgBoxCon(vbAbort, carpetaEsArchivo ? "No se pudo crear la carpeta de reportes"
                                                        : "La impresora no responde.");
        F2(f);
        Q2ReportRunner::InstalarManejador(nullptr);
        ASSERT_EQ(guion.Pendientes(), 0);
        EXPECT_TRUE(guion.Mostrados().back().titulo.contains("ACTUALIZAR DATOS"));
        EXPECT_TRUE(Reiniciada(f));
        EXPECT_FALSE(f.Grabando);
        EXPECT_EQ(LineasGuardadas(), 4);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000006X'"), 1);
    }
}

// PLANILLA sent to the dispatcher opens the list of the active table under "Reporte " and the
// caption; the chosen report runs over every entry. F6 reaches nothing on this form.
TEST_F(PantallaFdx, PlanillaOpensTheReportList) {
    FrmFdx& f = Abrir();
    f.Form_KeyDown(vbKeyF1 + 5, 0);
    EXPECT_TRUE(guion.Mostrados().empty());

    QStringList items;
    guion.EsperaForma("FrmListaReportes", [&](QDialog& d) {
        auto* lista = d.findChild<QListWidget*>("LstReportes");
        for (int i = 0; i < lista->count(); ++i) items << lista->item(i)->text();
        d.findChild<QPushButton*>("CmdAceptar")->click();
        return d.result();
    });
    f.UtilQuim1_click("PLANILLA");
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].titulo, "Reporte Movimientos de Fondero");
    EXPECT_EQ(items, QStringList{"Asientos"});
    EXPECT_EQ(gReporte().UltimaSolicitud().FormulaSeleccion, "");
    EXPECT_EQ(Pdfs().size(), 1);
    EXPECT_EQ(gReporte().UltimosDatos().Secciones.size(), 8u);  // the demo's entries
}
