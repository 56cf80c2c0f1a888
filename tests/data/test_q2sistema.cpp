/*
 * Exercises the platform layer: machine and user names from the environment, a temporary folder
 * under TMPDIR, shell opening through an installable hook, INI files in the program folder, and
 * file dialogs driven by a script. The report part registers reports by name and table, each with
 * a function that turns a SolicitudReporte into DatosReporte. The runner's Imprimir finds the
 * report, calls that function and writes a PDF into the Reportes subfolder that PrepararRutas
 * sets. When a handler is installed, Imprimir hands it the request instead. The report list form
 * picks among a table's reports and runs the chosen one through the runner.
 */
#include "support/Q2FileDialog.h"
#include "support/Q2Reportes.h"
#include "support/Q2Sistema.h"

#include "platform/Conversiones.h"
#include "platform/Ini.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/Entorno.h"
#include "support/EstadoLimpio.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Returns the first n bytes of the file, or nothing if it cannot be opened. Used to check the
// "%PDF-" signature.
QByteArray Inicio(const QString& ruta, int n) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(n);
}
}  // namespace

TEST(Q2System, NamesAndTemporaryFolder) {
    EntornoDePrueba entorno;
    // Names are read from COMPUTERNAME and USERNAME as they are at the time of the call.
    entorno.Poner("COMPUTERNAME", "CAJA01").Poner("USERNAME", "juan");
    EXPECT_EQ(gSistema().NombreEquipo(), "CAJA01");
    EXPECT_EQ(gSistema().UsuarioWindows(), "juan");
    CarpetaTemporal t;
    entorno.Poner("TMPDIR", t.Ruta());
    // A new subfolder is made under TMPDIR, and its path ends with a slash.
    const QString carpeta = gSistema().CarpetaTemporal();
    EXPECT_TRUE(carpeta.endsWith(u'/'));
    EXPECT_TRUE(carpeta.startsWith(t.Ruta() + "/"));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
}

TEST(Q2System, AbrirConShellGoesThroughTheShell) {
    struct Pedido { QString op, archivo, parametros, carpeta; };
    std::vector<Pedido> pedidos;
    // The hook receives the operation, file, parameters and folder, and its result is returned.
    // Both forms of AbrirConShell ask for "open".
    Q2System::InstalarShell([&](const QString& op, const QString& a, const QString& p, const QString& c) {
        pedidos.push_back({op, a, p, c});
        return true;
    });
    EXPECT_TRUE(gSistema().AbrirConShell("https://www.google.com/search?q=yerba+mate"));
    EXPECT_TRUE(gSistema().AbrirConShell(nullptr, "", "/tmp/x.pdf", "", "", 0));
    // Without the hook, a path that does not exist and an empty text both return false.
    Q2System::InstalarShell(nullptr);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].op, "open");
    EXPECT_EQ(pedidos[0].archivo, "https://www.google.com/search?q=yerba+mate");
    EXPECT_EQ(pedidos[1].op, "open");
    // Without a hook, a missing file is refused (and nothing is started).
    EXPECT_FALSE(gSistema().AbrirConShell("/no/existe/archivo.pdf"));
    EXPECT_FALSE(gSistema().AbrirConShell(""));
}

TEST(Q2Ini, ReadsAndWritesTheProgramFolderFile) {
    CarpetaTemporal t;
    EntornoDePrueba entorno;
    // The program-folder variable decides where INI files are read and written.
    entorno.Poner("FONDERO_CARPETA", t.Ruta());
    // With no file yet, the default given is returned, or an empty string when none is given.
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "PC|JUAN", "FlatToolbars", "1"), "1");  // missing file
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "PC|JUAN", "FlatToolbars"), "");
    // Writing creates the file with the name as spelled here. Later reads match the file, section
    // and key regardless of case.
    EXPECT_TRUE(gIni().GrabarValor("RT500mx.INI", "PC|JUANImpresionFDX", "ImpresionFDX", "1"));
    EXPECT_TRUE(QFileInfo::exists(t.Archivo("RT500mx.INI")));
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "pc|juanimpresionfdx", "IMPRESIONFDX", "0"), "1");
    EXPECT_TRUE(gIni().GrabarValor("rt500mx.ini", "PC|JUANImpresionFDX", "ImpresionFDX", "0"));
    EXPECT_EQ(gIni().LeerValor("RT500MX.INI", "PC|JUANImpresionFDX", "ImpresionFDX", "x"), "0");
    // The toolbar's reader sees the same file.
    EXPECT_EQ(GetPrivateProfileString("PC|JUANImpresionFDX", "ImpresionFDX", "", "rt500mx.ini", 1024), "0");
}

TEST(Q2FileDialog, ConvertsTheFilterAndReportsTheChoice) {
    // Each "description|patterns" pair becomes "description (patterns)". A blank before the bar is
    // trimmed, and each pattern gains its other-case variant unless it is "*.*".
    EXPECT_EQ(Q2FileDialog::FiltroQt("Base de Datos de Microsoft Access |*.MDB"),
              "Base de Datos de Microsoft Access (*.MDB *.mdb)");
    // The index is 1-based and moves the chosen filter first; here 2 puts the second pair ahead.
    EXPECT_EQ(Q2FileDialog::FiltroQt("Imagenes|*.jpg;*.png|Todos|*.*", 2), "Todos (*.*);;Imagenes (*.jpg *.JPG *.png *.PNG)");
    EXPECT_EQ(Q2FileDialog::FiltroQt(""), "");

    DialogosGuion guion;
    // Scripted answers in order: a chosen path, then an empty one, which counts as Cancel.
    guion.EsperaArchivo("/datos/base.mdb");
    guion.EsperaArchivo("");
    Q2FileDialog d;
    d.Titulo = "Buscar Base de Datos";
    d.Filtro = "Base de Datos de Microsoft Access |*.MDB";
    d.IndiceFiltro = 1;
    d.SoloExistentes = true;
    d.MostrarAbrir();
    EXPECT_FALSE(d.Cancelado);
    EXPECT_EQ(d.NombreArchivo, "/datos/base.mdb");
    d.MostrarAbrir();
    // Cancel sets Cancelado and clears NombreArchivo from the earlier choice.
    EXPECT_TRUE(d.Cancelado);
    EXPECT_EQ(d.NombreArchivo, "");
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].titulo, "Buscar Base de Datos");
}

namespace {
// Two sections of n numbered rows, each with a heading and a totals row. The text holds non-ASCII
// characters for the PDF writer to render.
DatosReporte DatosDePrueba(int filas) {
    DatosReporte d;
    d.Titulo = "DEMO S.A.";
    d.Subtitulo = "Prueba";
    d.Columnas = {{"Cuenta", 2, false}, {"Descripción con acentos: ñ á", 5, false}, {"Importe", 2, true}};
    for (int s = 0; s < 2; ++s) {
        SeccionReporte sec;
        sec.Encabezado = {QString("Sección %1").arg(s + 1)};
        for (int i = 1; i <= filas; ++i) sec.Filas.push_back({QString::number(i), "Línea € del asiento", "1.234,50"});
        sec.Totales = {"", "Totales", "99.999,00"};
        d.Secciones.push_back(sec);
    }
    return d;
}

// The runner and the list with a clean registry, no printer and no stand-ins.
class Reportes : public ::testing::Test {
protected:
    void SetUp() override {
        // The default-printer hook reports none, and the paths are set under a "programa" folder
        // of the temporary folder, whose Reportes subfolder receives the PDFs.
        Q2ReportRunner::InstalarImpresoraPredeterminada([] { return QString(); });
        gReporte().PrepararRutas(t.Ruta() + "/programa/");
    }
    // Registers a report of table T that records what it was asked.
    void Registrar(const QString& nombre, const QString& tabla = "T") {
        // The data function records each request in vistas and returns three rows per section.
        RegistrarReporte({nombre, tabla, [this](const SolicitudReporte& s) {
                              vistas.push_back(s);
                              return DatosDePrueba(3);
                          }});
    }
    EstadoLimpio estado;
    CarpetaTemporal t;
    // Requests the registered reports actually received; an empty list means no report ran.
    std::vector<SolicitudReporte> vistas;
};
}  // namespace

TEST(Q2Reportes, AReportIsAPdf) {
    CarpetaTemporal t;
    ASSERT_TRUE(Q2ReportRunner::EscribirPdf(t.Archivo("r.pdf"), "Asientos", DatosDePrueba(120)));  // several pages
    EXPECT_EQ(Inicio(t.Archivo("r.pdf"), 5), "%PDF-");
    // Empty data still makes a valid PDF.
    ASSERT_TRUE(Q2ReportRunner::EscribirPdf(t.Archivo("vacio.pdf"), "Asientos", DatosReporte()));
    EXPECT_EQ(Inicio(t.Archivo("vacio.pdf"), 5), "%PDF-");
    // A direct EscribirPdf does not create missing folders, so it returns false.
    EXPECT_FALSE(Q2ReportRunner::EscribirPdf(t.Archivo("no/existe/r.pdf"), "x", DatosDePrueba(1)));
}

TEST_F(Reportes, RegistryByNameAndTable) {
    Registrar("Asientos", "MV_ASIENTOS");
    Registrar("Otro", "mv_asientos");
    Registrar("Ajeno", "OTRA");
    // A name differing only in case replaces the earlier entry in place, with the new spelling. A
    // null data function is accepted.
    RegistrarReporte({"ASIENTOS", "MV_ASIENTOS", nullptr});  // replaces, keeps its place
    // The table name is trimmed and matched regardless of case, and names come back in
    // registration order.
    EXPECT_EQ(ReportesDeTabla(" MV_ASIENTOS "), (QStringList{"ASIENTOS", "Otro"}));
    EXPECT_EQ(ReportesDeTabla("NINGUNA"), QStringList());
    // Lookup by name also ignores case; an unknown name gives nullptr.
    ASSERT_NE(BuscarReporte("asientos"), nullptr);
    EXPECT_EQ(BuscarReporte("Nada"), nullptr);
}

// The default mode, the enabled switch, the PDF in the report folder (made when missing), the
// request as the report receives it, and the end of the job.
TEST_F(Reportes, RunnerWritesARegisteredReportIntoTheReportFolder) {
    Q2ReportRunner& r = gReporte();
    // gReporte always returns the same runner.
    EXPECT_EQ(&gReporte(), &r);
    const QString carpeta = t.Ruta() + "/programa/Reportes";
    EXPECT_EQ(r.CarpetaReportes(), carpeta);
    Registrar("Lista");

    // With no default printer, the default mode is PDF.
    r.Modo = r.ModoPredeterminado();
    EXPECT_EQ(r.Modo, Q2ReportRunner::ModoPdf);
    r.Habilitado = false;
    // While disabled, Imprimir returns false, calls no report and does not create the report
    // folder.
    EXPECT_FALSE(r.Imprimir("Lista", "{T.A} = 1"));
    EXPECT_TRUE(vistas.empty());
    EXPECT_FALSE(QFileInfo::exists(carpeta));

    r.Habilitado = true;
    // The long form passes parameters, a selection formula, the connection, two formula texts,
    // three optional values and three texts.
    ASSERT_TRUE(r.Imprimir("Lista", {"p1"}, "{T.A} = 1", "DSN=DEMO; UID=u; PWD=secreta", "EMPRESA = 'O'Brien S.A.'",
                           "ENQUEMONEDA = '1'", Variant(), Variant(), Variant(), "", "", "x3"));
    // The folder is made on first use, and the file name starts with the report name and a dash.
    EXPECT_EQ(QFileInfo(r.UltimoArchivo()).absolutePath(), carpeta);
    EXPECT_TRUE(QFileInfo(r.UltimoArchivo()).fileName().startsWith("Lista-"));
    EXPECT_EQ(Inicio(r.UltimoArchivo(), 5), "%PDF-");
    EXPECT_EQ(r.UltimosDatos().Secciones.size(), 2u);
    ASSERT_EQ(vistas.size(), 1u);
    const SolicitudReporte& s = vistas[0];
    EXPECT_EQ(s.Parametros, QStringList{"p1"});
    EXPECT_EQ(s.FormulaSeleccion, "{T.A} = 1");
    EXPECT_EQ(s.Textos[2], "x3");
    bool hay = false;
    // Formula finds "NAME = 'value'" regardless of case and returns what lies between the outer
    // quotes, keeping the quote inside. The flag tells whether the name was present.
    EXPECT_EQ(s.Formula("empresa", &hay), "O'Brien S.A.");
    EXPECT_TRUE(hay);
    EXPECT_EQ(s.Formula("ENQUEMONEDA"), "1");
    EXPECT_EQ(s.Formula("OTRA", &hay), "");
    EXPECT_FALSE(hay);
    // EsperaFinal is -1 until Finalizar. Finalizar(10) records 10 and disables the runner.
    EXPECT_EQ(r.EsperaFinal(), -1);
    r.Finalizar(10);
    EXPECT_FALSE(r.Habilitado);
    EXPECT_EQ(r.EsperaFinal(), 10);

    // Two runs in the same instant do not share a file.
    Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    r.Habilitado = true;
    r.Imprimir("Lista", "");
    const QString primero = r.UltimoArchivo();
    r.Imprimir("Lista", "");
    Reloj::InstalarAhora(nullptr);
    EXPECT_NE(r.UltimoArchivo(), primero);
    // The earlier run plus these two make three files.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 3);
}

TEST_F(Reportes, DefaultModeIsThePrinterWhenThereIsOne) {
    // The printer hook is asked on each call, so swapping it changes the result at once.
    Q2ReportRunner::InstalarImpresoraPredeterminada([] { return QString("Caja01"); });
    EXPECT_EQ(gReporte().ModoPredeterminado(), Q2ReportRunner::ModoImpresora);
    Q2ReportRunner::InstalarImpresoraPredeterminada([] { return QString(); });
    EXPECT_EQ(gReporte().ModoPredeterminado(), Q2ReportRunner::ModoPdf);
}

// Every failure is raised as the runner's error, naming no connection text, and writes nothing.
TEST_F(Reportes, FailuresAreRaisedAndWriteNothing) {
    Registrar("Lista");
    RegistrarReporte({"Falla", "T", [](const SolicitudReporte&) -> DatosReporte {
                          throw ErrVb(kErrorReporte, "no se pudo leer");
                      }});
    struct Caso {
        const char* nombre;
        const char* reporte;
        bool carpetaEsArchivo;
        const char* descripcion;
    } casos[] = {
        {"unknown report", "Nada", false, "No existe el reporte Nada."},
        {"report raises", "Falla", false, "no se pudo leer"},
        {"folder cannot be made", "Lista", true, "No se pudo crear la carpeta de reportes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal p;
        gReporte().PrepararRutas(p.Ruta());
        // A file named Reportes takes the folder's place, so the folder cannot be made.
        if (c.carpetaEsArchivo) QFile(p.Archivo("Reportes")).open(QIODevice::WriteOnly);
        gReporte().Habilitado = true;
        try {
            // Each failure throws ErrVb with kErrorReporte, and its description must leave out the
            // password in the connection text.
            gReporte().Imprimir(c.reporte, {}, "", "DSN=DEMO; UID=u; PWD=secreta", "", "");
            ADD_FAILURE() << "no error";
        } catch (const ErrVb& e) {
            EXPECT_EQ(e.Number(), kErrorReporte);
            EXPECT_TRUE(e.Description().startsWith(c.descripcion)) << e.Description().toStdString();
            EXPECT_FALSE(e.Description().contains("secreta"));
        }
        EXPECT_EQ(gReporte().UltimoArchivo(), "");
        // The folder stays empty, except for the blocking file in the third case.
        EXPECT_EQ(QDir(p.Ruta()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
                  c.carpetaEsArchivo ? 1 : 0);
    }
}

// The recording stand-in receives every argument and replaces the run.
TEST_F(Reportes, StandInReceivesTheWholeRequest) {
    Registrar("Lista");
    std::vector<SolicitudReporte> recibidas;
    // While a handler is installed, Imprimir gives it the request and returns its result without
    // calling the report.
    Q2ReportRunner::InstalarManejador([&](const SolicitudReporte& s) { recibidas.push_back(s); return true; });
    gReporte().Modo = Q2ReportRunner::ModoImpresora;
    gReporte().Habilitado = true;
    EXPECT_TRUE(gReporte().Imprimir("Lista", {""}, "f", "DSN=x", "A = '1'", "B = '2'", Variant(), Variant(), Variant(),
                                    "", "", ""));
    ASSERT_EQ(recibidas.size(), 1u);
    const SolicitudReporte& s = recibidas[0];
    EXPECT_EQ(s.Reporte, "Lista");
    EXPECT_EQ(s.Parametros, QStringList{""});
    EXPECT_EQ(s.Conexion, "DSN=x");
    // The two formula texts are gathered in order. Omitted optional values stay empty, and omitted
    // texts are empty strings.
    EXPECT_EQ(s.Formulas, (QStringList{"A = '1'", "B = '2'"}));
    EXPECT_EQ(s.Modo, Q2ReportRunner::ModoImpresora);
    for (const Variant& v : s.Opcionales) EXPECT_TRUE(v.IsEmpty());
    for (const QString& x : s.Textos) EXPECT_EQ(x, "");
    EXPECT_TRUE(vistas.empty());  // the report itself did not run
}

TEST_F(Reportes, ReportListTellsThatNoReportIsDefined) {
    Registrar("Ajeno", "OTRA");
    DialogosGuion guion;
    // With no report for the table, an informational box is shown. The request is still kept, with
    // the table name as Reporte.
    guion.EsperaMsgBox(vbOK, "No hay reportes definidos para MV_ASIENTOS.", "Reporte Movimientos de Fondero");
    gListaReportes().MostrarReporte("MV_ASIENTOS", "PROVIDER=SQLOLEDB;Server=x;", "Reporte Movimientos de Fondero");
    EXPECT_EQ(gListaReportes().UltimaSolicitud().Reporte, "MV_ASIENTOS");
    EXPECT_EQ(guion.Mostrados().at(0).botones, vbInformation);

    int llamadas = 0;
    // A list handler replaces the whole list: it is called once and shows no dialog.
    Q2ReportManager::InstalarManejador([&](const SolicitudReporte&) { ++llamadas; });
    gListaReportes().MostrarReporte("MV_ASIENTOS", "", "t");
    Q2ReportManager::InstalarManejador(nullptr);
    EXPECT_EQ(llamadas, 1);
}

// The list shows the table's reports under the title given; the one chosen runs with no
// selection formula and the job ends; Cancelar runs nothing.
TEST_F(Reportes, ReportListRunsTheChosenReport) {
    Registrar("Asientos", "MV_ASIENTOS");
    Registrar("Ajeno", "OTRA");
    Registrar("Resumen", "MV_ASIENTOS");
    std::vector<SolicitudReporte> corridas;
    Q2ReportRunner::InstalarManejador([&](const SolicitudReporte& s) { corridas.push_back(s); return true; });
    DialogosGuion guion;
    QStringList items;
    // Collects the items shown, selects the second one and accepts; the dialog's result is
    // returned to the caller.
    guion.EsperaForma("FrmListaReportes", [&](QDialog& d) {
        auto* lista = d.findChild<QListWidget*>("LstReportes");
        for (int i = 0; i < lista->count(); ++i) items << lista->item(i)->text();
        lista->setCurrentRow(1);
        d.findChild<QPushButton*>("CmdAceptar")->click();
        return d.result();
    });
    // The second showing is cancelled.
    guion.EsperaForma("FrmListaReportes", [](QDialog& d) {
        d.findChild<QPushButton*>("CmdCancelar")->click();
        return d.result();
    });
    gListaReportes().MostrarReporte("MV_ASIENTOS", "DSN=x; PWD=secreta", "Reporte Movimientos de Fondero");
    EXPECT_EQ(guion.Mostrados().at(0).titulo, "Reporte Movimientos de Fondero");
    EXPECT_EQ(items, (QStringList{"Asientos", "Resumen"}));
    ASSERT_EQ(corridas.size(), 1u);
    EXPECT_EQ(corridas[0].Reporte, "Resumen");
    EXPECT_EQ(corridas[0].FormulaSeleccion, "");
    // No printer is installed, so the chosen report runs as a PDF.
    EXPECT_EQ(corridas[0].Modo, Q2ReportRunner::ModoPdf);
    // Afterwards the runner is left as Finalizar(10) leaves it: disabled, with 10 as its end
    // value.
    EXPECT_FALSE(gReporte().Habilitado);
    EXPECT_EQ(gReporte().EsperaFinal(), 10);

    gListaReportes().MostrarReporte("MV_ASIENTOS", "", "Reporte Movimientos de Fondero");
    // Cancelling adds no run.
    EXPECT_EQ(corridas.size(), 1u);
}
