// Configuration store, settings loaded at start and the helpers that read the database,
// on a copy of the demo database.
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "platform/Salida.h"
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <gtest/gtest.h>

namespace {
// Fixture shared by every test here: each test starts on its own copy of the demo database, opened
// as the main connection. Members are built in declaration order, so estado exists before demo and
// is destroyed after it.
class ConfigBase : public ::testing::Test {
protected:
    // The copy must be built before it is opened, so a failed copy stops the test with its error
    // text and AbrirDemo never runs.
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(AbrirDemo());
    }
    void Sql(const QString& s) { gDbPrincipal().Cnn().Execute(s); }
    // Reads the table directly, bypassing Cfg and any cache, so tests can see what was really
    // stored. The "<sin fila>" marker tells a missing row apart from a row whose VALOR is empty.
    QString Valor(const QString& clave, const QString& grupo = "DATOS") {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '" + clave +
                                                        "' AND GRUPO = '" + grupo + "'");
        return rs->Eof() ? QStringLiteral("<sin fila>") : rs->Valor(0).toString();
    }
    EstadoLimpio estado;
    BaseDemoTemporal demo;
};
}  // namespace

// A missing key gives a single blank and clears aux. With the open flag off, Cfg gives an empty
// string and leaves aux untouched.
TEST_F(ConfigBase, ClaveFaltanteEsUnBlancoYConexionCerradaVacio) {
    QString aux = "x";
    EXPECT_EQ(Cfg("NO_EXISTE_JAMAS", aux, "DATOS"), " ");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(Cfg("THEME", aux, "DATOS"), "1");
    gDbPrincipal().gOpenFlag = false;
    aux = "queda";
    EXPECT_EQ(Cfg("CantidadDecimales", aux, "DATOS"), "");
    EXPECT_EQ(aux, "queda");
}

// Asking in group DATOS, in any letter case, finds a key stored under another group. Any other
// group must match exactly, with no trimming. The key itself is trimmed, and a quote inside it is
// handled.
TEST_F(ConfigBase, GrupoDatosEncuentraCualquierGrupo) {
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('OTRO', 'SOLO_OTRO', 'v1', 'a1')");
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'O''HARA', 'comilla')");
    QString aux;
    EXPECT_EQ(Cfg("SOLO_OTRO", aux, "datos"), "v1");
    EXPECT_EQ(aux, "a1");
    EXPECT_EQ(Cfg("  SOLO_OTRO ", aux, "OTRO"), "v1");   // the key is trimmed
    EXPECT_EQ(Cfg("SOLO_OTRO", aux, "TERCERO"), " ");
    EXPECT_EQ(Cfg("SOLO_OTRO", aux, " OTRO"), " ");      // the group is compared as passed
    EXPECT_EQ(Cfg("O'HARA"), "comilla");
}

// GrabaCfg trims and uppercases the key ("  nueva_clave " becomes NUEVA_CLAVE) and trims the
// value. A number is stored as its text, 42 as "42". The seventh argument set to true deletes the
// row.
TEST_F(ConfigBase, GrabaCfgAgregaActualizaYBorra) {
    gTablaConfig = "TA_CONFIGURACION";
    GrabaCfg("  nueva_clave ", Variant("  valor  "), "", false, "DATOS", true);
    EXPECT_EQ(Valor("NUEVA_CLAVE"), "valor");
    Sql("UPDATE TA_CONFIGURACION SET VALORAUX = 'aux viejo' WHERE CLAVE = 'NUEVA_CLAVE'");
    GrabaCfg("NUEVA_CLAVE", Variant(42), "", false, "DATOS", false);
    EXPECT_EQ(Valor("NUEVA_CLAVE"), "42");
    QString aux;
    Cfg("NUEVA_CLAVE", aux);
    EXPECT_EQ(aux, "aux viejo");  // an empty aux leaves VALORAUX as it was
    GrabaCfg("NUEVA_CLAVE", Variant(""), "", false, "DATOS", false, true);
    EXPECT_EQ(Valor("NUEVA_CLAVE"), "<sin fila>");
    // Deleting a key that has no row writes nothing.
    GrabaCfg("NUNCA", Variant("x"), "", false, "DATOS", false, true);
    EXPECT_EQ(Valor("NUNCA"), "<sin fila>");
}

// With gTablaConfig still empty, the write lands in the table that Cfg reads, so both the direct
// read and Cfg see "v".
TEST_F(ConfigBase, GrabaCfgSinTablaFijadaEscribeDondeLeeCfg) {
    ASSERT_TRUE(gTablaConfig.isEmpty());
    GrabaCfg("SIN_TABLA", Variant("v"));
    EXPECT_EQ(Valor("SIN_TABLA"), "v");
    EXPECT_EQ(Cfg("SIN_TABLA"), "v");
}

// The script holds no expected dialogs, so the failed insert must stay silent and leave no row.
TEST_F(ConfigBase, GrabaCfgFallidoNoMuestraNada) {
    DialogosGuion guion;  // any dialog fails the test
    gTablaConfig = "TA_CONFIGURACION";
    const QString larga(150, u'K');  // longer than the CLAVE column: the row cannot be saved
    GrabaCfg(larga, Variant("1"));
    EXPECT_EQ(Valor(larga), "<sin fila>");
}

// Listing "test_startup" among the cached programs makes this test binary count as a sales
// program, which turns the cache on.
TEST_F(ConfigBase, CacheEncendidaParaLosProgramasDeVentas) {
    FijarProgramasConCache({"test_startup", "fondero"});
    ASSERT_TRUE(EsProgramaVentas());
    const QString largo(8001, u'x');
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'LARGA', '" + largo + "')");
    // The 8001-character value is left out of the preload; its first read goes to the table and
    // adds exactly one cache entry.
    CfgCachePrecargarConfiguracion(true);
    EXPECT_TRUE(CfgCachePrecargada());
    const int entradas = CfgCacheEntradas();
    EXPECT_GT(entradas, 10);
    EXPECT_EQ(Cfg("LARGA"), largo);  // not preloaded, read from the table
    EXPECT_EQ(CfgCacheEntradas(), entradas + 1);
    EXPECT_EQ(Cfg("CantidadDecimales"), "2");
    // The UPDATE bypasses the cache, so Cfg keeps returning the preloaded "2". GrabaCfg then
    // updates what Cfg returns, giving "4".
    Sql("UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'CantidadDecimales'");
    EXPECT_EQ(Cfg("CantidadDecimales"), "2");  // from the cache
    gTablaConfig = "TA_CONFIGURACION";
    GrabaCfg("CantidadDecimales", Variant("4"), "", false, "DATOS");
    EXPECT_EQ(Cfg("CantidadDecimales"), "4");
}

// On an empty table, CfgMasUsadas falls back to defaults. The unit is padded to four characters ("
// 1"), the two colours are written back as rows, and gTablaConfig is set in lower case.
TEST_F(ConfigBase, CfgMasUsadasConTablaVacia) {
    Sql("DELETE FROM TA_CONFIGURACION");
    gUsuarioActual = "NADIE";
    CfgMasUsadas("/prog/");
    EXPECT_EQ(gUnidadNegocio, "   1");
    EXPECT_EQ(gColorFondo, 16774118);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_EQ(Valor("CFONDO"), "16774118");
    EXPECT_EQ(Valor("CLETRA"), "0");
    EXPECT_FALSE(gConfidencialidad);
    EXPECT_FALSE(gBloqueoActivo);
    EXPECT_EQ(gTopDefault, "1000");
    EXPECT_EQ(gTablaConfig, "ta_configuracion");
}

// Each case gives the stored background and text colour, the colours actually used, and what is
// left saved. Equal colours (255/255) replace the background with 16774118 and save that value.
// For 16776960 the used value changes, but the saved one stays. A black background with text 255
// uses 15072511 but keeps "0" saved. An ordinary value such as 12345 passes through unchanged.
TEST_F(ConfigBase, ReglasDeColores) {
    struct Caso {
        const char* fondo;
        const char* letra;
        int32_t fondoUsado, letraUsada;
        const char* fondoGuardado;
    } casos[] = {
        {"255", "255", 16774118, 255, "16774118"},
        {"16776960", "0", 16774118, 0, "16776960"},
        {"0", "255", 15072511, 255, "0"},
        {"12345", "0", 12345, 0, "12345"},
    };
    for (const auto& c : casos) {
        Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CFondo'").arg(c.fondo));
        Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CLetra'").arg(c.letra));
        CfgMasUsadas("/prog/");
        EXPECT_EQ(gColorFondo, c.fondoUsado) << c.fondo;
        EXPECT_EQ(gColorLetra, c.letraUsada) << c.fondo;
        EXPECT_EQ(Valor("CFondo"), c.fondoGuardado) << c.fondo;
    }
}

// Lower-case "si" turns confidentiality on, but " SI" with a leading blank leaves it off. CAJERO
// belongs to unit "   2".
TEST_F(ConfigBase, BanderasYUnidadDeNegocio) {
    Sql("UPDATE TA_CONFIGURACION SET VALOR = 'si' WHERE CLAVE = 'SS_CONFIDENCIALIDAD'");
    gUsuarioActual = "CAJERO";
    CfgMasUsadas("/prog/");
    EXPECT_TRUE(gConfidencialidad);
    EXPECT_EQ(gUnidadNegocio, "   2");
    EXPECT_EQ(gCantidadDecimales, "2");
    Sql("UPDATE TA_CONFIGURACION SET VALOR = ' SI' WHERE CLAVE = 'SS_CONFIDENCIALIDAD'");
    CfgMasUsadas("/prog/");
    EXPECT_FALSE(gConfidencialidad);
}

// PERIODO and CONDIVAEMPRESA are 16-bit integers made as the platform makes them: rounded half
// to even, and a value past the range fails its step, which leaves the variable as it was.
TEST_F(ConfigBase, PeriodoYCondicionIvaSonEnterosDe16Bits) {
    const int16_t kQueda = 99;
    const struct {
        const char* valor;
        int16_t esperado;
    } casos[] = {
        {"7", 7},          {"2.5", 2},         {"3.5", 4},         {"32767", 32767},   {"32767.4", 32767},
        {"32767.5", kQueda}, {"32768", kQueda}, {"-32768", -32768}, {"-32768.5", -32768}, {"-32769", kQueda},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // Old rows are deleted first, so each case leaves exactly one row per key.
        Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('PERIODO', 'CONDIVAEMPRESA')");
        for (const char* clave : {"PERIODO", "CONDIVAEMPRESA"})
            Sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, c.valor));
        // Both variables start at kQueda, so a value whose conversion fails shows up as 99
        // unchanged.
        gPeriodo = gCondIvaEmpresa = kQueda;
        gUsuarioActual = "CAJERO";  // unit 2, without a tax number: the company's VAT condition
        CfgMasUsadas("/prog/");
        EXPECT_EQ(gPeriodo, c.esperado);
        EXPECT_EQ(gCondIvaEmpresa, c.esperado);
    }
}

TEST_F(ConfigBase, DatosDeEmpresa) {
    QString razon, cuit, inicio, iibb, iva, pdv, dom;
    // Unit 2 has no tax number: everything but the point of sale comes from the company settings.
    ObtieneDatosEmpresa("2", razon, cuit, inicio, iibb, iva, pdv, dom);
    EXPECT_EQ(cuit, Cfg("cuit"));
    EXPECT_EQ(razon, Cfg("NOMBRE"));
    EXPECT_EQ(pdv, "0002");
    EXPECT_TRUE(dom.startsWith("AV. SIEMPRE VIVA "));
    // Clearing the outputs makes sure every value checked for unit 1 was written by the second
    // call. That call also sets gCondIvaEmpresa from unit 1's VAT condition.
    razon.clear(); cuit.clear(); inicio.clear(); iibb.clear(); iva.clear(); pdv.clear(); dom.clear();
    ObtieneDatosEmpresa("1", razon, cuit, inicio, iibb, iva, pdv, dom);
    EXPECT_EQ(razon, "DEMO S.A.");
    EXPECT_EQ(dom, "AV. SIEMPRE VIVA 742");
    EXPECT_EQ(iva, "1");
    EXPECT_EQ(gCondIvaEmpresa, 1);
}

// Dates in 2024 give period 2, 2025 gives 3 and 2026 gives 4. Dates such as 1999 or 2040 give 1.
// The overload taking text reads dd/MM/yyyy.
TEST_F(ConfigBase, PeriodoDeFecha) {
    EXPECT_EQ(PeriodoDeFecha(QDate(2024, 6, 30)), 2);
    EXPECT_EQ(PeriodoDeFecha(QDate(2024, 12, 31)), 2);
    EXPECT_EQ(PeriodoDeFecha(QDate(2025, 1, 1)), 3);
    EXPECT_EQ(PeriodoDeFecha(QDate(2040, 1, 1)), 1);
    EXPECT_EQ(PeriodoDeFecha(QDate(1999, 1, 1)), 1);
    EXPECT_EQ(PeriodoDeFecha(QStringLiteral("15/03/2026")), 4);
}

// With blocking off, every account is enabled. With it on, CAJERO is refused only an account
// listed for another group, and accounts listed for nobody stay enabled. Users with no group, no
// row, or SUPERVISOR are never restricted here.
TEST_F(ConfigBase, CuentaHabilitadaUsuarioYAdminCentral) {
    gBloqueoActivo = false;
    EXPECT_TRUE(CuentaHabilitadaUsuario("CAJERO", "5101005"));
    gBloqueoActivo = true;
    EXPECT_FALSE(CuentaHabilitadaUsuario("CAJERO", "5101005"));  // listed only for G2
    EXPECT_TRUE(CuentaHabilitadaUsuario("CAJERO", "4101001"));   // listed for G1
    EXPECT_TRUE(CuentaHabilitadaUsuario("CAJERO", "1101001"));   // listed for nobody
    EXPECT_TRUE(CuentaHabilitadaUsuario("ADMIN", "5101005"));    // user without group
    EXPECT_TRUE(CuentaHabilitadaUsuario("NADIE", "5101005"));    // user without row
    EXPECT_TRUE(CuentaHabilitadaUsuario("SUPERVISOR", "5101005"));
    EXPECT_TRUE(EsAdminCentral("SUPERVISOR"));
    EXPECT_FALSE(EsAdminCentral("CAJERO"));
    EXPECT_FALSE(EsAdminCentral("NADIE"));
}

// The server time comes back with milliseconds set to zero and within five seconds of the local
// clock.
TEST_F(ConfigBase, FechaServidorSinFracciones) {
    const QDateTime f = FechaServidor();
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.time().msec(), 0);
    EXPECT_LT(qAbs(f.secsTo(QDateTime::currentDateTime())), 5);
}

// Closing the program while a setting is read ends it: no error dialog, no value.
TEST_F(ConfigBase, ElFinDelProgramaDuranteUnaLecturaNoSeTraga) {
    // The script answers the lost-connection message box with vbNo, and the test expects the next
    // statement on the main connection to fail as an invalid connection while the server is marked
    // down. Restablece runs before the dialog count, so the single expected dialog is checked on a
    // restored connection.
    DialogosGuion d;
    d.EsperaMsgBoxCon(vbNo, "SE PERDIÓ LA CONEXION");
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrInvalidConnection);
    ado::prueba::ServidorCaido(true);
    EXPECT_THROW(Cfg("TIPO_CAJA", "DATOS"), FinDelPrograma);
    ado::prueba::Restablece();
    EXPECT_EQ(d.Mostrados().size(), 1u);
}
