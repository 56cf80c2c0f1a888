#include "data/Q2FileDialog.h"
#include "data/Q2Reportes.h"
#include "data/Q2Sistema.h"

#include "platform/Ini.h"
#include "platform/Sistema.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class Entorno {
public:
    Entorno(const char* nombre, const QString& valor) : nombre_(nombre), antes_(qgetenv(nombre)),
                                                       habia_(qEnvironmentVariableIsSet(nombre)) {
        qputenv(nombre, valor.toLocal8Bit());
    }
    ~Entorno() {
        if (habia_) qputenv(nombre_, antes_);
        else qunsetenv(nombre_);
    }
private:
    const char* nombre_;
    QByteArray antes_;
    bool habia_;
};

QByteArray Inicio(const QString& ruta, int n) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(n);
}
}  // namespace

TEST(Q2System, NamesAndTemporaryFolder) {
    Entorno c("COMPUTERNAME", "CAJA01"), u("USERNAME", "juan");
    EXPECT_EQ(gSistema().NombreEquipo(), "CAJA01");
    EXPECT_EQ(gSistema().UsuarioWindows(), "juan");
    CarpetaTemporal t;
    Entorno tmp("TMPDIR", t.Ruta());
    const QString carpeta = gSistema().CarpetaTemporal();
    EXPECT_TRUE(carpeta.endsWith(u'/'));
    EXPECT_TRUE(carpeta.startsWith(t.Ruta() + "/"));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
}

TEST(Q2System, AbrirConShellGoesThroughTheShell) {
    struct Pedido { QString op, archivo, parametros, carpeta; };
    std::vector<Pedido> pedidos;
    Q2System::InstalarShell([&](const QString& op, const QString& a, const QString& p, const QString& c) {
        pedidos.push_back({op, a, p, c});
        return true;
    });
    EXPECT_TRUE(gSistema().AbrirConShell("https://www.google.com/search?q=yerba+mate"));
    EXPECT_TRUE(gSistema().AbrirConShell(nullptr, "", "/tmp/x.pdf", "", "", 0));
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
    Entorno carpeta("FONDERO_CARPETA", t.Ruta());
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "PC|JUAN", "FlatToolbars", "1"), "1");  // missing file
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "PC|JUAN", "FlatToolbars"), "");
    EXPECT_TRUE(gIni().GrabarValor("RT500mx.INI", "PC|JUANImpresionFDX", "ImpresionFDX", "1"));
    EXPECT_TRUE(QFileInfo::exists(t.Archivo("RT500mx.INI")));
    EXPECT_EQ(gIni().LeerValor("rt500mx.ini", "pc|juanimpresionfdx", "IMPRESIONFDX", "0"), "1");
    EXPECT_TRUE(gIni().GrabarValor("rt500mx.ini", "PC|JUANImpresionFDX", "ImpresionFDX", "0"));
    EXPECT_EQ(gIni().LeerValor("RT500MX.INI", "PC|JUANImpresionFDX", "ImpresionFDX", "x"), "0");
    // The toolbar's reader sees the same file.
    EXPECT_EQ(GetPrivateProfileString("PC|JUANImpresionFDX", "ImpresionFDX", "", "rt500mx.ini", 1024), "0");
}

TEST(Q2FileDialog, ConvertsTheFilterAndReportsTheChoice) {
    EXPECT_EQ(Q2FileDialog::FiltroQt("Base de Datos de Microsoft Access |*.MDB"),
              "Base de Datos de Microsoft Access (*.MDB *.mdb)");
    EXPECT_EQ(Q2FileDialog::FiltroQt("Imagenes|*.jpg;*.png|Todos|*.*", 2), "Todos (*.*);;Imagenes (*.jpg *.JPG *.png *.PNG)");
    EXPECT_EQ(Q2FileDialog::FiltroQt(""), "");

    DialogosGuion guion;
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
    EXPECT_TRUE(d.Cancelado);
    EXPECT_EQ(d.NombreArchivo, "");
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].titulo, "Buscar Base de Datos");
}

TEST(Q2Reportes, AReportIsAPdf) {
    CarpetaTemporal t;
    QStringList lineas;
    for (int i = 1; i <= 150; ++i) lineas << QString::fromUtf8("Línea %1 del asiento con acentos: ñ á €").arg(i);
    ASSERT_TRUE(Q2ReportRunner::EscribirPdf(t.Archivo("r.pdf"), "Asientos", lineas));
    EXPECT_EQ(Inicio(t.Archivo("r.pdf"), 5), "%PDF-");
    EXPECT_FALSE(Q2ReportRunner::EscribirPdf(t.Archivo("no/existe/r.pdf"), "x", {}));
}

TEST(Q2Reportes, RunnerWritesThePdfOnlyWhenEnabled) {
    CarpetaTemporal t;
    Entorno tmp("TMPDIR", t.Ruta());
    Q2ReportRunner& r = gReporte();
    EXPECT_EQ(&gReporte(), &r);
    r.PrepararRutas("/opt/fondero/");
    EXPECT_EQ(r.CarpetaReportes(), "/opt/fondero/Reportes");
    r.Modo = r.ModoPredeterminado();
    EXPECT_EQ(r.Modo, Q2ReportRunner::ModoPdf);
    r.Habilitado = false;
    EXPECT_FALSE(r.Imprimir("Asientos", "{MV_ASIENTOS.NUMERO} = 5"));
    r.Habilitado = true;
    EXPECT_TRUE(r.Habilitado);
    ASSERT_TRUE(r.Imprimir("Asientos", "{MV_ASIENTOS.NUMERO} = 5", {"Titulo='Caja'"}));
    EXPECT_TRUE(r.UltimoArchivo().startsWith(Sistema::CarpetaTemporal() + "/Asientos-"));
    EXPECT_EQ(Inicio(r.UltimoArchivo(), 5), "%PDF-");
    EXPECT_EQ(r.UltimaSolicitud().Formulas, QStringList{"Titulo='Caja'"});
    r.Finalizar(10);
    EXPECT_FALSE(r.Habilitado);

    std::vector<SolicitudReporte> vistas;
    Q2ReportRunner::InstalarManejador([&](const SolicitudReporte& s) { vistas.push_back(s); return true; });
    r.Habilitado = true;
    EXPECT_TRUE(r.Imprimir("Asientos", "f", {"a", "b"}));
    Q2ReportRunner::InstalarManejador(nullptr);
    r.Finalizar();
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].Formulas, (QStringList{"a", "b"}));
}

TEST(Q2Reportes, ReportListTellsThatNoReportIsDefined) {
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, "No hay reportes definidos para MV_ASIENTOS.", "Reporte Movimientos de Fondero");
    gListaReportes().MostrarReporte("MV_ASIENTOS", "PROVIDER=SQLOLEDB;Server=x;", "Reporte Movimientos de Fondero");
    EXPECT_EQ(gListaReportes().UltimaSolicitud().Reporte, "MV_ASIENTOS");
    EXPECT_EQ(guion.Mostrados().at(0).botones, vbInformation);

    int llamadas = 0;
    Q2ReportManager::InstalarManejador([&](const SolicitudReporte&) { ++llamadas; });
    gListaReportes().MostrarReporte("MV_ASIENTOS", "", "t");
    Q2ReportManager::InstalarManejador(nullptr);
    EXPECT_EQ(llamadas, 1);
}
