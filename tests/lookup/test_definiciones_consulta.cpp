// The lookup defined for a table: the columns, key and second column each table gets, the lookup
// through the masks file or the run flag, and what comes back in the arguments.
#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "support/DialogosGuion.h"
#include "BaseConsultas.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Runs QConsulta on a table name and reads back what it wrote into its arguments.
class DefinicionesConsulta : public BaseConsultas {
protected:
    struct Salida {
        QString tabla, campos, clave, segundo, condicion;
    };
    static Salida Consultar(const QString& tabla, bool ejecutar, const QString& condicion = {},
                            const QString& campos = "c", const QString& clave = "k", const QString& segundo = "s") {
        // The defaults "c", "k" and "s" make it visible which outputs a table's definition left
        // untouched.
        Salida r{tabla, campos, clave, segundo, condicion};
        // QConsulta writes through its arguments, so the Salida fields carry the results back.
        QConsulta(r.tabla, r.campos, r.clave, r.segundo, ejecutar, r.condicion);
        return r;
    }
};

// With no masks file and the run flag off nothing is shown: the arguments carry the definition.
TEST_F(DefinicionesConsulta, LaDefinicionDeCadaTabla) {
    struct Caso {
        const char* tabla;
        // A null value means the table name must come back unchanged.
        const char* tablaDespues;
        const char* campos;
        const char* clave;
        const char* segundo;
    };
    // Keys derived from a view's name keep the caller's letters, so V_TA_Bancos gives IDBanco
    // while V_TA_BANCOS gives IDBANCO. TA_COMPROBANTES and v_ta_cpte both become VT_TA_Cpte. The
    // MA_ group matches by prefix: bare "MA_" and "[MA_CAJAS]" get definitions, but "[MA_OTRA]"
    // and "XMA_CUENTAS" do not. An empty name keeps the caller's values. MA_CLIENTES is the one
    // whose second column differs from its first, Codigo_sucursal.
    const Caso casos[] = {
        {"vt_clientes", "vt_clientes", "Razon_Social", "Codigo", ""},
        {"VT_PROVEEDORES", "VT_PROVEEDORES", "Razon_Social", "Codigo", ""},
        {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"V_TA_PERCEPCION", "V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", ""},
        {"v_ta_retenciones", "v_ta_retenciones", "DESCRIPCION", "IDRETENCION", ""},
        {"V_TA_UnidadNegocio", "V_TA_UnidadNegocio", "DESCRIPCION", "CODIGO", ""},
        {"V_TA_POLITICAPRECIOS", "V_TA_POLITICAPRECIOS", "Descripcion", "codigo", ""},
        {"V_TA_CategoriaArticulo", "V_TA_CategoriaArticulo", "DESCRIPCION", "idcategoria", ""},
        // The code views: derived keys keep the caller's letters; three are fixed.
        {"V_TA_Cajas", nullptr, "DESCRIPCION", "IDCajas", ""},
        {"v_ta_cajas", nullptr, "DESCRIPCION", "IDCajas", ""},
        {"V_TA_Bancos", nullptr, "DESCRIPCION", "IDBanco", ""},
        {"V_TA_BANCOS", nullptr, "DESCRIPCION", "IDBANCO", ""},
        {"V_TA_MotivoVta", nullptr, "DESCRIPCION", "IDMotivoVta", ""},
        {"V_TA_MotivoCpra", nullptr, "DESCRIPCION", "IDMotivoCpra", ""},
        {"V_TA_Deposito", nullptr, "DESCRIPCION", "IDDeposito", ""},
        {"V_TA_Tecnicos", nullptr, "NOMBRE", "IDTecnico", ""},
        {"V_TA_Tareas", nullptr, "DESCRIPCION", "IDTarea", ""},
        {"V_TA_Unidad", nullptr, "DESCRIPCION", "IDUnidad", ""},
        {"v_ta_tipoarticulo", nullptr, "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_Rubros", nullptr, "DESCRIPCION", "IDRubro", ""},
        {"V_TA_MotivoStock", nullptr, "DESCRIPCION", "IDMotivoStock", ""},
        {"V_TA_CPRA_VTA", nullptr, "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_TA_CATEGORIA", nullptr, "DESCRIPCION", "IDCATEGORIA", ""},
        {"V_TA_DESTINO", nullptr, "DESCRIPCION", "IDDESTINO", ""},
        {"V_TA_ORIGEN", nullptr, "DESCRIPCION", "IDORIGEN", ""},
        // The personnel tables: P_TA_Areas keeps its S.
        {"P_TA_NIVELESTUDIO", nullptr, "Descripcion", "IDNIVELESTUDIO", ""},
        {"P_TA_CONOCIMIENTOS", nullptr, "Descripcion", "IDCONOCIMIENTO", ""},
        {"P_TA_Categorizacion", nullptr, "Descripcion", "IDCategorizacion", ""},
        {"P_TA_CentroMedico", nullptr, "Descripcion", "IDCentroMedico", ""},
        {"P_TA_FormasDePago", nullptr, "Descripcion", "IDFormasDePago", ""},
        {"P_MA_Empresas", nullptr, "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_ZONARESIDENCIA", nullptr, "Descripcion", "IDZONARESIDENCIA", ""},
        {"P_TA_ObraSocial", nullptr, "Descripcion", "IDObraSocial", ""},
        {"P_TA_MotivoEgreso", nullptr, "Descripcion", "IDMotivoEgreso", ""},
        {"P_TA_Grupos", nullptr, "Descripcion", "IDGrupo", ""},
        {"P_TA_EstadoBusqueda", nullptr, "Descripcion", "IDEstadoBusqueda", ""},
        {"P_TA_Areas", nullptr, "Descripcion", "IDAreas", ""},
        {"P_TA_IDIOMAS", nullptr, "Descripcion", "IDIDIOMA", ""},
        {"P_TA_TITULOs", nullptr, "Descripcion", "IDTITULO", ""},
        {"P_TA_ESTADOPOSTULANTE", nullptr, "Descripcion", "IDESTADOPOSTULANTE", ""},
        {"P_TA_Parentesco", nullptr, "Descripcion", "IDParentesco", ""},
        {"P_TA_EstadoCivil", nullptr, "Descripcion", "IDEstadoCivil", ""},
        {"P_SINDICATOS", nullptr, "Descripcion", "IdSindicato", ""},
        {"P_TA_Funciones", nullptr, "DESCRIPCION", "IDFunciones", ""},
        // Named TA_ tables before the TA_ rule.
        {"TA_Categoria", nullptr, "DESCRIPCION", "IDCategoria", ""},
        {"TA_Deposito", nullptr, "DESCRIPCION", "IDDeposito", ""},
        {"TA_MotivoStock", nullptr, "DESCRIPCION", "IDMotivoStock", ""},
        {"TA_TipoArticulo", nullptr, "DESCRIPCION", "IDTIPO", ""},
        {"TA_Rubros", nullptr, "DESCRIPCION", "IDRubro", ""},
        {"P_MA_Clientes", nullptr, "RAZON_SOCIAL", "IDCLIENTE", ""},
        {"TA_Cpte", nullptr, "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_TA_VENDEDORES", nullptr, "NOMBRE", "idvendedor", "NOMBRE"},
        {"V_MA_ARTICULOS", nullptr, "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"v_ma_articulos", nullptr, "DESCRIPCION", "IDarticulo", "DESCRIPCION"},
        {"V_MV_COTIZAR", nullptr, "COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES"},
        {"MA_ARTICULOS", nullptr, "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_MODELOS", nullptr, "NOMBRE", "NOMBRE", "NOMBRE"},
        {"MA_CHOFERES", nullptr, "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
        {"MA_DESTINATARIOS", nullptr, "NOMBRE", "CODIGO", "NOMBRE"},
        {"MA_VEHICULOS", nullptr, "PATENTE,TIPO_VEHICULO,MODELO,TIPO", "PATENTE", "MODELO"},
        {"MV_EJERCICIOS", nullptr, "DESCRIPCION", "PERIODO", "DESCRIPCION"},
        {"TA_USUARIOS", nullptr, "NOMBRE", "NOMBRE", ""},
        // By the first letters.
        {"TA_MONEDAS", nullptr, "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"ta_codigospostales", nullptr, "LOCALIDAD", "cp", "LOCALIDAD"},
        {"TA_CODIGOSPOSTALES", nullptr, "LOCALIDAD", "cp", "LOCALIDAD"},
        {"MA_PROVEEDORES", nullptr, "Razon_Social", "Codigo", "Razon_Social"},
        {"ma_vendedores", nullptr, "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_TRANSPORTES", nullptr, "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CONTACTOS", nullptr, "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_AGENDA", nullptr, "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", nullptr, "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_CUENTAS", nullptr, "Descripcion", "Codigo", "Descripcion"},
        {"MA_", nullptr, "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAJAS]", nullptr, "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", nullptr, "ASUNTO", "ID", "ASUNTO"},
        // Any other name keeps the caller's values.
        {"V_TA_STATUS", nullptr, "c", "k", "s"},
        {"V_TA_PERCEPCIONES", nullptr, "c", "k", "s"},
        {"[MA_OTRA]", nullptr, "c", "k", "s"},
        {"MV_ASIENTOS", nullptr, "c", "k", "s"},
        {"XMA_CUENTAS", nullptr, "c", "k", "s"},
        {"", nullptr, "c", "k", "s"},
    };
    int pedidos = 0;
    // Counts calls to the engine. With the masks file off and the run flag false, the count must
    // stay at 0.
    Lib_ClsCons3::InstalarManejador([&](const PedidoConsulta&) {
        ++pedidos;
        return RespuestaConsulta::Cancelada();
    });
    DialogosGuion d;  // any dialog fails the test
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tabla);
        // The condition must come back exactly as given for every table.
        const Salida r = Consultar(k.tabla, false, " WHERE X = 1");
        EXPECT_EQ(r.tabla.toStdString(), k.tablaDespues ? k.tablaDespues : k.tabla);
        EXPECT_EQ(r.campos.toStdString(), k.campos);
        EXPECT_EQ(r.clave.toStdString(), k.clave);
        EXPECT_EQ(r.segundo.toStdString(), k.segundo);
        EXPECT_EQ(r.condicion.toStdString(), " WHERE X = 1");
    }
    EXPECT_EQ(pedidos, 0);
    // Even with no lookup run, the shared engine's CampoDevuelto is left empty.
    EXPECT_TRUE(gConsultas().CampoDevuelto.isEmpty());
}

// What the engine is asked on the masks path, and how its answer fills the arguments.
TEST_F(DefinicionesConsulta, ElPedidoAlMotorYSuRespuesta) {
    UsarMascaras();
    std::vector<PedidoConsulta> pedidos;
    RespuestaConsulta respuesta;
    // Captures respuesta by reference, so each case sets it before calling and the handler returns
    // the current value.
    Lib_ClsCons3::InstalarManejador([&](const PedidoConsulta& p) {
        pedidos.push_back(p);
        return respuesta;
    });
    struct Caso {
        const char* nombre;
        RespuestaConsulta respuesta;
        const char* clave;
        const char* segundo;
    };
    // With a choice, the key comes back in clave and the first further value in segundo. With no
    // further value, segundo keeps the definition's second column name, "Descripcion". A cancel
    // empties both.
    const Caso casos[] = {
        {"chosen", RespuestaConsulta::Elegida(Variant("1102007"), {Variant("BANCO NACION CTA CTE")}), "1102007",
         "BANCO NACION CTA CTE"},
        {"chosen, no further value", RespuestaConsulta::Elegida(Variant("1102007"), {}), "1102007", "Descripcion"},
        {"cancelled", RespuestaConsulta::Cancelada(), "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        pedidos.clear();
        respuesta = k.respuesta;
        // A condition written for the definition's SELECT reaches the mask route bare.
        const Salida r = Consultar("MA_CUENTAS", false, " WHERE TipoVista = 'BC'");
        ASSERT_EQ(pedidos.size(), 1u);
        const PedidoConsulta& p = pedidos[0];
        EXPECT_EQ(p.Sql, "MA_CUENTAS");
        EXPECT_EQ(p.CmpsDevueltos, QStringList{"Descripcion"});
        EXPECT_EQ(p.CampoDevuelto, "Codigo");
        // The engine gets the condition with its leading " WHERE " and outer blanks stripped.
        EXPECT_EQ(p.Where, "TipoVista = 'BC'");
        // Built as "select " + columns + "," + key + " from " + table + " " + the condition as
        // given, which gives the two blanks before WHERE here.
        EXPECT_EQ(p.SentenciaOpcional, "select Descripcion,Codigo from MA_CUENTAS  WHERE TipoVista = 'BC'");
        EXPECT_TRUE(p.Clave.isEmpty() && p.CampoBusqueda.isEmpty() && p.ValoresDefecto.isEmpty() && !p.Arbol);
        EXPECT_EQ(r.clave.toStdString(), k.clave);
        EXPECT_EQ(r.segundo.toStdString(), k.segundo);
        EXPECT_EQ(r.campos.toStdString(), "Descripcion");
        EXPECT_EQ(r.condicion.toStdString(), " WHERE TipoVista = 'BC'");
        // The shared engine's settings are emptied after each lookup, whatever the answer was.
        EXPECT_TRUE(gConsultas().CmpsDevueltos.isEmpty());
        EXPECT_TRUE(gConsultas().CampoDevuelto.isEmpty());
    }
    // No second column: nothing is added to the engine's list.
    pedidos.clear();
    respuesta = RespuestaConsulta::Elegida(Variant("  11"), {});
    // V_TA_BANCOS has an empty second column. The engine's list is empty, the statement ends in a
    // single blank, and segundo comes back empty while the key keeps its leading blanks.
    const Salida r = Consultar("V_TA_BANCOS", false);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(pedidos[0].CmpsDevueltos.isEmpty());
    EXPECT_EQ(pedidos[0].SentenciaOpcional, "select DESCRIPCION,IDBANCO from V_TA_BANCOS ");
    EXPECT_EQ(r.clave.toStdString(), "  11");
    EXPECT_EQ(r.segundo.toStdString(), "");

    // Clients and suppliers return CODIGO, whatever their definition says.
    for (const char* tabla : {"vt_clientes", "Vt_Proveedores"}) {
        pedidos.clear();
        respuesta = RespuestaConsulta::Cancelada();
        const Salida c = Consultar(tabla, false);
        ASSERT_EQ(pedidos.size(), 1u);
        // The key is sent as upper-case CODIGO, even though the definition's key is "Codigo".
        EXPECT_EQ(pedidos[0].CampoDevuelto.toStdString(), "CODIGO");
        EXPECT_EQ(pedidos[0].SentenciaOpcional.toStdString(),
                  std::string("select Razon_Social,CODIGO from ") + tabla + " ");
        // A cancel leaves the key empty.
        EXPECT_EQ(c.clave.toStdString(), "");
    }
}

// The masks path over the demo copy: the real list dialog lists the table's mask, or else the
// definition's SELECT, and the chosen row comes back.
TEST_F(DefinicionesConsulta, ConElArchivoDeMascarasLaListaReal) {
    UsarMascaras();
    // Rows for tables whose lookups are checked below, so each list has a row to choose.
    Ejecutar("INSERT INTO ta_codigospostales (cp, LOCALIDAD) VALUES ('1900', 'LA PLATA'), ('7600', 'MAR DEL PLATA')");
    Ejecutar("INSERT INTO P_TA_Areas (IDAreas, DESCRIPCION) VALUES ('   5', 'VENTAS')");
    Ejecutar("INSERT INTO P_TA_Grupos (IDGrupo, DESCRIPCION) VALUES ('   8', 'TURNO NOCHE')");
    struct Caso {
        const char* tabla;
        const char* condicion;
        const char* sql;      // what the list runs
        const char* elegir;   // the key of the row chosen; null: Cancelar
        const char* tabla_, *campos, *clave, *segundo, *condicion_;
    };
    // A table with a mask runs the mask's own statement, with TOP 1000, with(nolock) and ORDER BY;
    // other tables run the definition's SELECT. A condition reaching the mask route comes back
    // wrapped as " (TipoVista = 'BC') ". The cancelled MA_CUENTAS row has no expected statement,
    // and its key and second column come back empty.
    const Caso casos[] = {
        // The first lookup of a fresh engine, which reads its settings then, keeps the second column.
        {"MA_CUENTAS", "", "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  ORDER BY DESCRIPCION",
         "1102012", "MA_CUENTAS", "Descripcion", "1102012", "BANCO CIUDAD CHEQUES PROPIOS", ""},
        {"vt_clientes", "",
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
         "RAZON_SOCIAL",
         "1201001", "vt_clientes", "Razon_Social", "1201001", "", ""},
        {"TA_COMPROBANTES", "", "select Descripcion,Codigo from VT_TA_Cpte", "  FC", "VT_TA_Cpte", "Descripcion",
         "  FC", "", ""},
        {"ta_codigospostales", "", "select LOCALIDAD,cp from ta_codigospostales", "7600", "ta_codigospostales",
         "LOCALIDAD", "7600", "MAR DEL PLATA", ""},
        {"MA_CUENTAS", "WHERE TipoVista = 'BC'",
         "SELECT TOP 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)  WHERE  (TipoVista = 'BC')  ORDER BY "
         "DESCRIPCION",
         "1102012", "MA_CUENTAS", "Descripcion", "1102012", "BANCO CIUDAD CHEQUES PROPIOS", " (TipoVista = 'BC') "},
        {"MA_CUENTAS", "", nullptr, nullptr, "MA_CUENTAS", "Descripcion", "", "", ""},
        {"MV_EJERCICIOS", " WHERE PERIODO > 1", "select DESCRIPCION,PERIODO from MV_EJERCICIOS  WHERE PERIODO > 1",
         "   3", "MV_EJERCICIOS", "DESCRIPCION", "   3", "EJERCICIO 2025", " (PERIODO > 1) "},
        {"V_TA_BANCOS", "", "select DESCRIPCION,IDBANCO from V_TA_BANCOS", "  11", "V_TA_BANCOS", "DESCRIPCION", "  11",
         "", ""},
        {"P_TA_Areas", "", "select Descripcion,IDAreas from P_TA_Areas", "   5", "P_TA_Areas", "Descripcion", "   5", "",
         ""},
        {"P_TA_Grupos", "", "select Descripcion,IDGrupo from P_TA_Grupos", "   8", "P_TA_Grupos", "Descripcion", "   8",
         "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.tabla) + " " + k.condicion);
        // A fresh script each round, so Pendientes counts only this case's form.
        DialogosGuion d;
        QString sql;
        QStringList claves;
        // Runs when the list form opens: it records the statement and keys, chooses or cancels,
        // and returns the dialog's result.
        d.EsperaForma("Lib_FrmCons3", [&](QDialog& forma) {
            auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
            f.show();
            sql = f.sql.trimmed();
            // Finds the key column by the form's CampoDevuelto, converts it from 1-based, and
            // collects that column's values.
            const int columna = f.IndiceColumna(f.CampoDevuelto) - 1;
            if (columna >= 0) claves = Columna(f, columna);
            if (!k.elegir) {
                f.CmdCancelar->click();
                return int(f.result());
            }
            // Picks the row whose key cell equals the wanted key. If none matches, the current row
            // stays as it was.
            for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
                if (f.ListView1->topLevelItem(i)->text(columna) == k.elegir)
                    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
            f.CmdAceptar->click();
            return int(f.result());
        });
        const Salida r = Consultar(k.tabla, false, k.condicion);
        // Zero means the form the script was waiting for actually opened.
        ASSERT_EQ(d.Pendientes(), 0);
        if (k.sql) {
            // The statement is compared after trimming, so only its inner blanks matter.
            EXPECT_EQ(sql.toStdString(), k.sql);
        }
        if (k.elegir) {
            EXPECT_TRUE(claves.contains(k.elegir)) << claves.join('|').toStdString();
        }
        EXPECT_EQ(r.tabla.toStdString(), k.tabla_);
        EXPECT_EQ(r.campos.toStdString(), k.campos);
        EXPECT_EQ(r.clave.toStdString(), k.clave);
        EXPECT_EQ(r.segundo.toStdString(), k.segundo);
        EXPECT_EQ(r.condicion.toStdString(), k.condicion_);
        if (QString(k.tabla) == "vt_clientes") {
            // The clients mask filters on Dada_De_Baja = 0, so this key is not listed.
            EXPECT_FALSE(claves.contains("1201002"));  // dada de baja
        }
    }
}

// No masks file: the run flag decides. Off, nothing shows; on, the definition's SELECT is listed
// (every column when the caller names none) and only the key comes back.
TEST_F(DefinicionesConsulta, SinArchivoDeMascarasElIndicadorDeEjecucion) {
    // A table with no definition, so the caller's values decide what is listed.
    Ejecutar("CREATE TABLE T_PROPIA (Codigo varchar(4), Nombre varchar(20))");
    Ejecutar("INSERT INTO T_PROPIA VALUES ('A1', 'UNO'), ('B2', 'DOS')");
    {
        DialogosGuion d;  // no dialog
        // Run flag off with no masks file: no dialog opens, and the arguments come back unchanged.
        const Salida r = Consultar("T_PROPIA", false, {}, "", "Codigo", "");
        EXPECT_EQ(r.campos.toStdString(), "");
        EXPECT_EQ(r.clave.toStdString(), "Codigo");
    }
    DialogosGuion d;
    QString sql;
    QStringList titulos;
    d.EsperaForma("Lib_FrmCons3", [&](QDialog& forma) {
        auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
        f.show();
        sql = f.sql.trimmed();
        titulos = Titulos(f);
        f.ListView1->setCurrentItem(f.ListView1->topLevelItem(1));
        f.CmdAceptar->click();
        return int(f.result());
    });
    // Blank columns become " * ", and the key is then appended: "select  * ,Codigo from T_PROPIA".
    // That is why the titles show Codigo twice. Only the key comes back, here from the second row,
    // B2, and segundo stays as given.
    const Salida r = Consultar("T_PROPIA", true, {}, "  ", "Codigo", "sin tocar");
    ASSERT_EQ(d.Pendientes(), 0);
    EXPECT_EQ(sql.toStdString(), "select  * ,Codigo from T_PROPIA");
    EXPECT_EQ(titulos.join('|').toStdString(), "Codigo|Nombre|Codigo");
    EXPECT_EQ(r.campos.toStdString(), " * ");
    EXPECT_EQ(r.clave.toStdString(), "B2");
    EXPECT_EQ(r.segundo.toStdString(), "sin tocar");
}

// End to end: no handler, the list dialog worked by keys as the user works it.
TEST_F(DefinicionesConsulta, RubrosElegidosConElTeclado) {
    // Runs the same keyboard path twice: once accepting with Return, once cancelling with Escape.
    for (bool cancelar : {false, true}) {
        SCOPED_TRACE(cancelar ? "cancelled" : "chosen");
        DialogosGuion d;
        QStringList titulos;
        d.EsperaForma("Lib_FrmCons3", [&](QDialog& forma) {
            auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
            f.show();
            titulos = Titulos(f);
            // Gives the first search box focus before the keys are sent, as a user's click would.
            QFocusEvent foco(QEvent::FocusIn);
            QApplication::sendEvent(f.CmbSearch[0], &foco);
            QTest::keyClicks(f.ListView1, "FIAM");
            QTest::keyClick(f.CmbSearch[0], cancelar ? Qt::Key_Escape : Qt::Key_Return);
            return int(f.result());
        });
        // v_ta_rubros matches the V_TA_Rubros definition, so campos comes back as DESCRIPCION even
        // though none was given. The column titles are read from the table itself, and Escape
        // leaves the key empty.
        const Salida r = Consultar("v_ta_rubros", true, {}, "", "", "");
        ASSERT_EQ(d.Pendientes(), 0);
        EXPECT_EQ(titulos.join('|').toStdString(), "DESCRIPCION|IDRUBRO");  // the table's own names
        EXPECT_EQ(r.clave.toStdString(), cancelar ? "" : "2000");
        EXPECT_EQ(r.campos.toStdString(), "DESCRIPCION");
    }
}
}  // namespace
