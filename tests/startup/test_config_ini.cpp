// The workstation INI file: defaults and section names.
#include "startup/IniEstacion.h"

#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "platform/Texto1252.h"

#include <gtest/gtest.h>

namespace {
class ConfigIni : public ::testing::Test {
protected:
    // Pointing FONDERO_CARPETA in the clean state's environment at the empty temporary folder
    // makes every IniEstacion read and write in this test use that folder's rt500mx.ini, which
    // does not exist until Escribir creates it.
    void SetUp() override { estado.entorno.Poner("FONDERO_CARPETA", carpeta.Ruta()); }
    // Texto1252 writes the text as given, line endings included, so the tests spell out each
    // "\r\n" themselves.
    void Escribir(const QString& texto) { Texto1252::EscribirTexto(carpeta.Archivo("rt500mx.ini"), texto); }
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
};
}  // namespace

// No rt500mx.ini in the folder, so each reader returns its own default.
TEST_F(ConfigIni, ArchivoFaltanteDaLosValoresPorDefecto) {
    const QString est = "PC|ANA";
    EXPECT_EQ(IniEstacion::LeerFlatToolbars(est), 1.0);
    EXPECT_EQ(IniEstacion::LeerFont("ANA", "DEMO"), "Segoe UI");
    EXPECT_EQ(IniEstacion::LeerFontSize("ANA", "DEMO"), "9");
    EXPECT_EQ(IniEstacion::LeerStyles("ANA", "DEMO"), "4");
    EXPECT_FALSE(IniEstacion::LeerImpresionFDX(est));
    EXPECT_EQ(IniEstacion::LeerLimpiarPantallaArticulos(est), 0);
    // With no file, LeerPathSistema hands back the path it was given.
    EXPECT_EQ(IniEstacion::LeerPathSistema("/prog/"), "/prog/");
    const auto u = IniEstacion::LeerUltimaConexion(est);
    EXPECT_TRUE(u.Servidor.isEmpty() && u.DbName.isEmpty());
}

TEST_F(ConfigIni, EstacionSeCortaA50PeroLaUltimaConexionUsaLaClaveEntera) {
    // 40 letters, one "|" and 20 letters make a 61-character key, which CortarEstacion cuts to 50.
    const QString larga = QString(40, u'E') + "|" + QString(20, u'U');
    const QString cortada = IniEstacion::CortarEstacion(larga);
    EXPECT_EQ(cortada.size(), 50);
    EXPECT_EQ(IniEstacion::CortarEstacion("PC|ANA"), "PC|ANA");
    // Both sections are written with different values, so each read shows which key it uses: the
    // last connection looks under the full 61-character key and gets "entero", while the SQL login
    // looks under the cut key.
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
    // The section name is the user, "_", the database and "Styles": ANA and DEMO give
    // [ANA_DEMOStyles].
    Escribir("[ANA_DEMOStyles]\r\nStyles=2\r\n");
    EXPECT_EQ(IniEstacion::LeerStyles("ANA", "DEMO"), "2");
}
