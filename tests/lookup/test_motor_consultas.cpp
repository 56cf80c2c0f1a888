// The engine's SELECT over the demo database: routes, row limit, table defaults, discovery, the
// conditions written back, and the lookup left as cancelled when a mask is not usable.
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsulta.h"
#include "startup/Configuracion.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Each test works on a temporary copy of the demo database opened as ADMIN, with masks switched
// on. The default masks go into a temporary file shared by the engine object c and the global
// state. TopConsArt is blanked so the row limit starts at its default of 1000.
class MotorConsultas : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing else can run without the demo copy, so its error text is printed.
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        estado.entorno.Poner("FONDERO_CARPETA", carpeta.Ruta());
        ASSERT_TRUE(AbrirDemo("ADMIN"));
        c.gUsarMascarasConsultas = true;
        c.gRutaMascaraConsultas = carpeta.Archivo("consultas.vkz");
        // The masks that MascaraSinColumnasSuficientes appends to c's path land in the same file
        // the defaults were written to.
        gConsultas().gRutaMascaraConsultas = c.gRutaMascaraConsultas;
        MascarasConsultaPorDefecto();
        Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'TopConsArt'");
    }
    // CfgCacheDescartar follows every statement; the limit cases depend on each updated TopConsArt
    // being seen by the next call.
    static void Ejecutar(const QString& s) {
        gDbPrincipal().Cnn().Execute(s);
        CfgCacheDescartar();
    }
    // ArmarSelect takes the search column and the condition by reference and rewrites both, so
    // both are kept for the checks. Note that ArmarSelect takes the search column before the
    // condition, the reverse of this helper's order. An empty result is turned into "<nada>".
    QString Select(const QString& sql, QString where = {}, QString busqueda = {}, const QString& opcional = {}) {
        const std::optional<QString> s = c.ArmarSelect(sql, busqueda, where, opcional);
        campoBusqueda = busqueda;
        whereDevuelto = where;
        return s.value_or("<nada>");
    }
    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    Lib_ClsCons3 c;
    QString campoBusqueda, whereDevuelto;
};

// A table with a mask gets TOP, with(nolock), the mask's columns, and ORDER BY its search column.
// The article view is read from VT_MA_ARTICULOS with SUSPENDIDO = 0, even when named inside a
// whole statement. Whole statements get " WHERE " plus the condition, with no TOP and no search
// column.
TEST_F(MotorConsultas, LasSentenciasAlCaracter) {
    // This table has no mask. The expected statement lists PRECIO, DESCRIPCION and CODIGO, leaving
    // out ID and FECHAHORA_GRABACION.
    Ejecutar("CREATE TABLE MA_SIN_MASCARA (ID int, CODIGO char(4), DESCRIPCION varchar(30), PRECIO money, "
             "FECHAHORA_GRABACION datetime)");
    struct Caso {
        const char* sql;
        const char* where;
        const char* select;
        const char* busqueda;
        const char* whereDespues;
    };
    const Caso casos[] = {
        {"VT_CLIENTES", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
         "RAZON_SOCIAL",
         "RAZON_SOCIAL", ""},
        {"v_ma_articulos", "",
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
         "DESCRIPCION",
         "DESCRIPCION", ""},
        {"MA_CUENTAS", "TIPOVISTA = 'BC'",
         "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  WHERE  (TIPOVISTA = 'BC')  ORDER BY "
         "DESCRIPCION",
         "DESCRIPCION", " (TIPOVISTA = 'BC') "},
        {"V_TA_Unidad", "", "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  ORDER BY IdUnidad", "IdUnidad", ""},
        {"MA_SIN_MASCARA", "", "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM MA_SIN_MASCARA  ORDER BY DESCRIPCION",
         "DESCRIPCION", ""},
        {"SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS", "RUBRO = 3",
         "SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS WHERE  (RUBRO = 3) ", "", " WHERE  (RUBRO = 3) "},
        // A mask's table takes the mask's letter case; a VT_CLIENTES Where replaces the default.
        {"vt_clientes", "CODIGO > '1'",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (CODIGO > '1')  ORDER BY "
         "RAZON_SOCIAL",
         "RAZON_SOCIAL", " (CODIGO > '1') "},
        // One character, or one opening parenthesis: not wrapped; a WHERE given is not doubled.
        {"SELECT 1 FROM MA_CUENTAS", "1", "SELECT 1 FROM MA_CUENTAS WHERE 1", "", " WHERE 1"},
        {"SELECT 1 FROM MA_CUENTAS", "ab", "SELECT 1 FROM MA_CUENTAS WHERE  (ab) ", "", " WHERE  (ab) "},
        {"SELECT 1 FROM MA_CUENTAS", " WHERE X=1", "SELECT 1 FROM MA_CUENTAS ( WHERE X=1) ", "", " ( WHERE X=1) "},
        {"SELECT 1 FROM V_MA_ARTICULOS, Stk_Stock_UDKG", "", "SELECT 1 FROM V_MA_ARTICULOS, Stk_Stock_UDKG", "", ""},
        {"v_mv_mutuales", "",
         "SELECT TOP 1000 DESCRIPCION,FECHAHORA_MODIFICACION,FECHAHORA_GRABACION,ID FROM v_mv_mutuales  ORDER BY "
         "DESCRIPCION",
         "DESCRIPCION", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sql);
        // The returned condition is the wrapped one, " (x) ", or for a whole statement the same
        // with " WHERE " in front.
        EXPECT_EQ(Select(k.sql, k.where), k.select);
        EXPECT_EQ(campoBusqueda, k.busqueda);
        EXPECT_EQ(whereDevuelto, k.whereDespues);
    }
}

// The limit comes from TopConsArt. A blank, zero or non-numeric value gives 1000, and a decimal is
// rounded half to even, so 12.5 gives 12 and 13.5 gives 14. A missing row also gives 1000.
TEST_F(MotorConsultas, LimiteDeFilas) {
    const std::pair<const char*, long> casos[] = {{"", 1000}, {" ", 1000}, {"0", 1000}, {"abc", 1000},
                                                  {"250", 250}, {"12.5", 12}, {"13.5", 14}};
    for (const auto& [valor, n] : casos) {
        SCOPED_TRACE(valor);
        Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TopConsArt'").arg(valor));
        EXPECT_EQ(Lib_ClsCons3::LimiteFilas(), n);
    }
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TopConsArt'");
    EXPECT_EQ(Lib_ClsCons3::LimiteFilas(), 1000);
    EXPECT_TRUE(Select("MA_CUENTAS").startsWith("SELECT TOP 1000 "));
}

// When an optional statement is passed, a table with a mask still gets the mask's statement.
// V_TA_BANCOS, which is not among the eleven default masks, gets the optional statement exactly,
// without the condition.
TEST_F(MotorConsultas, MascaraSobreSentenciaOpcionalYSinArchivo) {
    EXPECT_EQ(Select("MA_CUENTAS", {}, {}, "SELECT X FROM Y"),
              "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION");
    EXPECT_EQ(Select("V_TA_BANCOS", "A = 1", {}, "SELECT X FROM Y"), "SELECT X FROM Y");
    // With the masks switched off (or no file) a table is listed by its columns.
    c.gUsarMascarasConsultas = false;
    EXPECT_EQ(Select("V_TA_DEPOSITO", {}, "IGNORADA"),
              "SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM V_TA_DEPOSITO  ORDER BY IdDeposito");
    // The search column passed in, IGNORADA, is replaced by the one the engine picked.
    EXPECT_EQ(campoBusqueda, "IdDeposito");
}

// MA_UNA has a single column, and MA_BLANCA has no columns but a filter. With a search column
// given, MA_BLANCA yields "*", its filter as the WHERE, and ORDER BY that column.
TEST_F(MotorConsultas, MascaraSinColumnasSuficientes) {
    AgregarMascaras(c.gRutaMascaraConsultas, {[] {
                        MascaraConsulta m;
                        m.Tabla = "MA_UNA";
                        m.Campos = "|CODIGO|";
                        return m;
                    }(),
                                              [] {
                                                  MascaraConsulta m;
                                                  m.Tabla = "MA_BLANCA";
                                                  m.Campos2 = "ACTIVO = 1";
                                                  return m;
                                              }()});
    EXPECT_EQ(Select("MA_BLANCA", {}, "CODIGO"),
              "SELECT TOP 1000 * FROM MA_BLANCA  with(nolock)  WHERE ACTIVO = 1 ORDER BY CODIGO");

    // Without a search column: the message, no dialog, and the lookup ends as a cancelled one
    // (the previous lookup's key is not read again).
    DialogosGuion d;
    // Two identical notices are scripted, one for each lookup below that lacks a usable search
    // column: the ConsultaSearch on MA_UNA and the final Select on MA_BLANCA.
    d.EsperaMsgBox(vbOK, "Debe configurar la consulta para esta tabla", "Aviso al operador");
    d.EsperaMsgBox(vbOK, "Debe configurar la consulta para esta tabla", "Aviso al operador");
    // Every result field starts non-empty, so the reset of each one shows.
    c.ValorDevuelto = Variant("VIEJO");
    c.Valores = QList<Variant>{Variant("V")};
    c.CampoDevuelto = "CODIGO";
    c.Checks = true;
    QStringList cmps{"DESCRIPCION"};
    QString busqueda, where = "CODIGO = 1";
    // ConsultaSearch empties the column list and leaves the condition wrapped, as ArmarSelect
    // does, even though no list opens.
    c.ConsultaSearch("MA_UNA", &cmps, {}, busqueda, where, {}, false, {});
    EXPECT_EQ(c.ValorDevuelto, Variant(QString()));
    EXPECT_FALSE(c.Valores.has_value());
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_FALSE(c.Checks);
    EXPECT_TRUE(cmps.isEmpty());
    EXPECT_EQ(where, " (CODIGO = 1) ");
    // Without a search column, MA_BLANCA's statement cannot be built.
    EXPECT_EQ(Select("MA_BLANCA"), "<nada>");
}

}  // namespace
