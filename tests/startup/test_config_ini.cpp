// The workstation INI file: defaults, section names and the toolbar's style section.
#include "startup/IniEstacion.h"

#include "support/CarpetaTemporal.h"
#include "platform/Texto1252.h"

#include <gtest/gtest.h>

namespace {
class ConfigIni : public ::testing::Test {
protected:
    void SetUp() override { qputenv("FONDERO_CARPETA", carpeta.Ruta().toUtf8()); }
    void TearDown() override { qunsetenv("FONDERO_CARPETA"); }
    void Escribir(const QString& texto) { Texto1252::EscribirTexto(carpeta.Archivo("rt500mx.ini"), texto); }
    CarpetaTemporal carpeta;
};
}  // namespace

TEST_F(ConfigIni, ArchivoFaltanteDaLosValoresPorDefecto) {
    const QString est = "PC|ANA";
    EXPECT_EQ(IniEstacion::LeerFlatToolbars(est), 1.0);
    EXPECT_EQ(IniEstacion::LeerFont("ANA", "DEMO"), "Segoe UI");
    EXPECT_EQ(IniEstacion::LeerFontSize("ANA", "DEMO"), "9");
    EXPECT_EQ(IniEstacion::LeerStyles("ANA", "DEMO"), "4");
    EXPECT_FALSE(IniEstacion::LeerImpresionFDX(est));
    EXPECT_EQ(IniEstacion::LeerLimpiarPantallaArticulos(est), 0);
    EXPECT_EQ(IniEstacion::LeerPathSistema("/prog/"), "/prog/");
    const auto u = IniEstacion::LeerUltimaConexion(est);
    EXPECT_TRUE(u.Servidor.isEmpty() && u.DbName.isEmpty());
}

TEST_F(ConfigIni, EstacionSeCortaA50PeroLaUltimaConexionUsaLaClaveEntera) {
    const QString larga = QString(40, u'E') + "|" + QString(20, u'U');
    const QString cortada = IniEstacion::CortarEstacion(larga);
    EXPECT_EQ(cortada.size(), 50);
    EXPECT_EQ(IniEstacion::CortarEstacion("PC|ANA"), "PC|ANA");
    Escribir("[" + larga + "BaseDeDatos]\r\nServidor=entero\r\n[" + cortada +
             "BaseDeDatos]\r\nServidor=cortado\r\nUsuarioSQL=sa\r\n");
    EXPECT_EQ(IniEstacion::LeerUltimaConexion(larga).Servidor, "entero");
    EXPECT_EQ(IniEstacion::LeerLoginSQL(cortada).Usuario, "sa");
}

TEST_F(ConfigIni, ConmutadorDeImpresionPersiste) {
    IniEstacion::GrabarImpresionFDX("PC|ANA", true);
    EXPECT_TRUE(IniEstacion::LeerImpresionFDX("PC|ANA"));
    IniEstacion::GrabarImpresionFDX("PC|ANA", false);
    EXPECT_FALSE(IniEstacion::LeerImpresionFDX("PC|ANA"));
}

TEST_F(ConfigIni, EstiloDeFormulariosDelUsuario) {
    Escribir("[ANA_DEMOStyles]\r\nStyles=2\r\n");
    EXPECT_EQ(IniEstacion::LeerStyles("ANA", "DEMO"), "2");
}

TEST_F(ConfigIni, SeccionDeEstiloDeLaBarra) {
    const IniEstacion::NombresBarra n{"ANA", "DEMO", "PC"};
    EXPECT_EQ(IniEstacion::SeccionesEstiloBarra(n),
              QStringList({"ANAStyles", "PC|ANAStyles", "ANA_DEMOStyles", "PC|ANA_DEMOStyles", "DEMO_DEMOStyles"}));
    // 150 is out of range, a blank does not count: the third candidate wins.
    Escribir("[ANAStyles]\r\nStyles=150\r\n[PC|ANAStyles]\r\nStyles=\r\n[ANA_DEMOStyles]\r\nStyles=3\r\n");
    EXPECT_EQ(IniEstacion::SeccionEstiloBarra(n), "ANA_DEMOStyles");
    EXPECT_EQ(IniEstacion::EstiloBarra(n), "3");
    // None qualifies: the first section whose name ends in STYLES.
    Escribir("[Otra]\r\nx=1\r\n[juanstyles]\r\nStyles=5\r\n");
    EXPECT_EQ(IniEstacion::SeccionEstiloBarra(n), "juanstyles");
    EXPECT_EQ(IniEstacion::EstiloBarra(n), "5");
}
