// The article-with-stock statement: its text functions pinned by one table, and the statement
// from the default article mask run on a demo copy.
#include "lookup/ConsultaArticulosStock.h"
#include "startup/ContextoUsuario.h"
#include "BaseConsultas.h"
#include "support/DialogosGuion.h"

#include <QComboBox>
#include <QMap>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Each case pairs a name with a deferred call and the exact text it must return. The loop at the
// end runs every case and tags a mismatch with the case's name, so one failure does not stop the
// rest from being checked.
TEST(ConsultaArticulosStock, TextosAlCaracter) {
    // The select list shared by the join cases and the first assembled statement. In the expected
    // texts its last three bare names become stock expressions: Deposito becomes S.IdDeposito AS
    // Deposito, Stock becomes the ISNULL(CAST(S.CantidadUD ...),0) expression, and PuntoPedido
    // becomes A.PuntoPedido AS PuntoPedido.
    const QString columnasStk =
        "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido";
    // Turns RequiereJoinStock's bool into text, so its cases fit the same string table as the text
    // functions.
    const auto si = [](bool b) { return QString(b ? "true" : "false"); };
    struct Caso {
        const char* nombre;
        // Held as a std::function so the call only runs inside the loop, once the whole table has
        // been built.
        std::function<QString()> funcion;
        QString esperado;
    };
    // The join check trims the table name and ignores case. It answers false for the article view,
    // and for any list that names descfamilia or DescProveedor. In the alias case,
    // STK_MA_ARTICULOS and V_MA_ARTICULOS prefixes in any case become A, while VT_MA_ARTICULOS
    // stays. In CondicionSinDeposito the removal of the depot test ends at the first closing
    // parenthesis, so "(DEPOSITO IN (1,2)) AND X = 1" leaves ") AND X = 1". CondicionDeposito
    // renames the test to S.IdDeposito after a leading " AND ", and gives nothing when no ")"
    // closes it.
    const Caso casos[] = {
        {"comillas: sin comillas", [] { return EscaparComillas("ARROZ FINO"); }, "ARROZ FINO"},
        {"comillas: dos seguidas", [] { return EscaparComillas("a''b'"); }, "a''''b''"},
        {"opciones de sesion", [] { return OpcionesSesionSQL(); },
         "SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT ON; "
         "SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; "},
        {"join: minusculas y blancos", [&] { return si(RequiereJoinStock("  stk_ma_articulos ", columnasStk)); }, "true"},
        {"join: descfamilia", [&] { return si(RequiereJoinStock("STK_MA_ARTICULOS", columnasStk + ",descfamilia")); },
         "false"},
        {"join: DescProveedor", [&] { return si(RequiereJoinStock("STK_MA_ARTICULOS", "A,x.DescProveedor")); }, "false"},
        {"join: la vista de articulos", [&] { return si(RequiereJoinStock("V_MA_ARTICULOS", columnasStk)); }, "false"},
        {"alias", [] { return AliasArticulo("stk_ma_articulos.A=V_MA_Articulos.B and VT_MA_ARTICULOS.C"); },
         "A.A=A.B and VT_MA_ARTICULOS.C"},
        {"columnas", [] {
             // Items are trimmed and empty ones dropped, including the trailing one. Article-table
             // prefixes become A, and a bare name gets A. in front. A column of another table,
             // V_MA_PRECIOS.PRECIO, keeps its prefix, and the stock names are mapped as in the
             // shared list.
             return ColumnasConsultaStock(" STK_MA_ARTICULOS.DESCRIPCION, V_MA_ARTICULOS.IDARTICULO,,Deposito, stock ,"
                                          "PuntoPedido, Precio, V_MA_PRECIOS.PRECIO, ");
         },
         "A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito,ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock,"
         "A.PuntoPedido AS PuntoPedido,A.Precio,V_MA_PRECIOS.PRECIO"},
        {"columnas: una coma entre parentesis parte", [] { return ColumnasConsultaStock("ISNULL(PRECIO1,0),X"); },
         "ISNULL(PRECIO1,A.0),A.X"},
        {"columnas: en blanco", [] { return ColumnasConsultaStock("  "); }, ""},
        {"sin deposito: solo el deposito", [] { return CondicionSinDeposito("(DEPOSITO = '   1')"); }, ""},
        {"sin deposito: deposito y otra", [] { return CondicionSinDeposito("(Deposito = '   1') AND X = 1"); },
         "X = 1"},
        {"sin deposito: otra y deposito",
         [] { return CondicionSinDeposito("V_MA_ARTICULOS.RUBRO = 2 and (deposito='   1')"); }, "A.RUBRO = 2"},
        {"sin deposito: sin deposito",
         [] { return CondicionSinDeposito(" STK_MA_ARTICULOS.SUSPENDIDO = 0 AND  X "); },
         " A.SUSPENDIDO = 0 AND  X "},
        {"sin deposito: sin cierre", [] { return CondicionSinDeposito("(DEPOSITO = 1 AND"); }, "(DEPOSITO = 1"},
        {"sin deposito: parentesis internos", [] { return CondicionSinDeposito("(DEPOSITO IN (1,2)) AND X = 1"); },
         ") AND X = 1"},
        {"deposito: en minusculas", [] { return CondicionDeposito("X = 1 AND (deposito = '   2')"); },
         " AND (S.IdDeposito = '   2')"},
        {"deposito: sin cierre", [] { return CondicionDeposito("(DEPOSITO = '   2'"); }, ""},
        {"deposito: ninguno", [] { return CondicionDeposito("X = 1"); }, ""},
        {"armada: sin join ni condicion", [&] {
             // Stock columns bring the LEFT JOIN to Stk_Stock_UDKG on the article id. The search
             // text is trimmed and ends in %, so it matches from the start: " ARROZ FINO " gives
             // LIKE 'ARROZ FINO%'. With no condition the WHERE holds only that LIKE.
             return ArmarConsultaArticulosStock(1000, columnasStk, "", "STK_MA_ARTICULOS.DESCRIPCION", " ARROZ FINO ", "",
                                                false);
         },
         "SELECT TOP 1000 A.DESCRIPCION,A.IDARTICULO,S.IdDeposito AS Deposito,ISNULL(CAST(S.CantidadUD AS "
         "decimal(15,2)),0) AS Stock,A.PuntoPedido AS PuntoPedido FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN "
         "Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo WHERE A.DESCRIPCION LIKE 'ARROZ FINO%'"},
        {"armada: en cualquier parte, deposito, join y resto", [] {
             // With the last argument true the match can fall anywhere. Each blank becomes % and
             // each quote is doubled: "d'or fino" gives '%d''or%fino%'. The caller's join is
             // aliased and placed before the stock join. The depot test moves into the stock
             // join's ON clause, and only the rest of the condition follows the LIKE after AND.
             return ArmarConsultaArticulosStock(
                 25, "DESCRIPCION", " LEFT OUTER JOIN V_MA_Precios ON STK_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo ",
                 "DESCRIPCION", "d'or fino", "(DEPOSITO = '   1') AND IDLISTA = '   1'", true);
         },
         "SELECT TOP 25 A.DESCRIPCION FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT OUTER JOIN V_MA_Precios ON "
         "A.IdArticulo = V_MA_Precios.IdArticulo  LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = "
         "S.IDArticulo AND (S.IdDeposito = '   1') WHERE A.DESCRIPCION LIKE '%d''or%fino%' AND IDLISTA = '   1'"},
        {"armada: columna de otra tabla", [] {
             // TOP takes the count as given. A column from another table stays unprefixed both in
             // the select list and in the LIKE.
             return ArmarConsultaArticulosStock(1, "V_MA_PRECIOS.PRECIO", "", "V_MA_PRECIOS.PRECIO", "1", "", false);
         },
         "SELECT TOP 1 V_MA_PRECIOS.PRECIO FROM V_MA_ARTICULOS A WITH(NOLOCK)  LEFT JOIN Stk_Stock_UDKG S "
         "WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo WHERE V_MA_PRECIOS.PRECIO LIKE '1%'"},
    };
    // EXPECT rather than ASSERT, so every case is reported even after one fails.
    for (const Caso& c : casos) EXPECT_EQ(c.funcion(), c.esperado) << c.nombre;
}

// Adds nothing of its own: the demo copy and helpers such as UsarMascaras and CamposMascara come
// from BaseConsultas.
class ConsultaStockDemo : public BaseConsultas {};

// The statement from the default article mask with stock shown: every article that passes the
// search is listed, with the chosen depot's stock or 0 when it has none there.
TEST_F(ConsultaStockDemo, LaSentenciaCorreEnLaBaseYElDepositoVaEnElJoin) {
    UsarMascaras();
    // Set before CamposMascara, so the mask's column list is read with stock shown.
    gMostrarStockenConsultas = true;
    QString columnas, primera;
    CamposMascara("STK_MA_ARTICULOS", columnas, primera);
    // Run first on the same connection. The stock join reads Stk_Stock_UDKG WITH(NOEXPAND), an
    // indexed-view hint, and SQL Server needs these SET options for indexed views.
    QString opciones = OpcionesSesionSQL();
    long afectados = 0;
    gDbPrincipal().EjecutaConsultaSQL(opciones, afectados);
    // The depot test goes into the join, not the WHERE. Articles with no stock row in depot '   1'
    // are still listed, with a null depot and 0 stock.
    const QString sql = ArmarConsultaArticulosStock(1000, columnas, "", primera, "", "(Deposito = '   1')", false);
    ado::Recordset rs;
    QString s = sql;
    gDbPrincipal().AbrirRecordset(s, rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen) << sql.toStdString();
    QMap<QString, QString> filas;
    // Rows are keyed by trimmed IDARTICULO, with "Deposito|Stock|PuntoPedido" as the value. A
    // repeated article would overwrite its earlier row, and the count check would then fall short
    // of 7.
    for (; !rs.Eof(); rs.MoveNext())
        filas[rs["IDARTICULO"].Value().toString().trimmed()] =
            rs["Deposito"].Value().toString() + "|" + rs["Stock"].Value().toString() + "|" +
            rs["PuntoPedido"].Value().toString();
    gDbPrincipal().CierraRecordset(rs);
    EXPECT_EQ(filas.size(), 7);
    EXPECT_EQ(filas["101"], "   1|5|10");
    EXPECT_EQ(filas["106"], "   1|12.5|2");
    // The depot is null, so its text is empty, and ISNULL turns the missing quantity into 0.
    EXPECT_EQ(filas["104"], "|0|5");  // no stock row in the depot
}

// The depot and the stock are names the select list gives: the server refuses them in a WHERE
// (207), and F5 in their boxes filters on what they stand for.
TEST_F(ConsultaStockDemo, F5EnDepositoYStockFiltraLaExpresion) {
    UsarMascaras();
    gMostrarStockenConsultas = true;
    QString columnas, primera;
    CamposMascara("STK_MA_ARTICULOS", columnas, primera);
    const QString sql = ArmarConsultaArticulosStock(1000, columnas, "", primera, "", "(Deposito = '   1')", false);
    try {
        // Filtering on the select-list alias directly must fail: the server answers with native
        // error 207 for the unknown column.
        gDbPrincipal().Cnn().Execute(sql + " AND Deposito like '%1%'");
        ADD_FAILURE() << "an alias in WHERE was accepted";
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.error().NativeError, 207);
        EXPECT_EQ(e.Description().toStdString(), "Invalid column name 'Deposito'.");
    }
    // Records every message box, so the last check can prove that none was shown.
    DialogosGuion guion;  // no error box
    Lib_FrmCons3 f;
    f.sql = sql;
    f.CfgUsaConsultaLIKE = true;
    f.Load();
    f.show();
    // IndiceColumna counts from 1, hence the -1; a result below 0 means the column is not in the
    // list.
    const int deposito = f.IndiceColumna("Deposito") - 1, stock = f.IndiceColumna("Stock") - 1;
    const int articulo = f.IndiceColumna("IDARTICULO") - 1;
    ASSERT_GE(deposito, 0);
    ASSERT_GE(stock, 0);
    ASSERT_GE(articulo, 0);
    ASSERT_EQ(f.ListView1->topLevelItemCount(), 7);
    f.CmbSearch[size_t(deposito)]->setEditText("1");
    // F5 filters on the expression behind the alias, S.IdDeposito, and uses LIKE '%1%' because
    // CfgUsaConsultaLIKE is on.
    QTest::keyClick(f.CmbSearch[size_t(deposito)], Qt::Key_F5);
    EXPECT_TRUE(f.sql.contains("and S.IdDeposito like '%1%'")) << f.sql.toStdString();
    const int conDeposito = f.ListView1->topLevelItemCount();
    EXPECT_GT(conDeposito, 0);
    // Fewer than all 7 rows remain, because articles without stock in the depot have a null depot,
    // which the LIKE does not match.
    EXPECT_LT(conDeposito, 7);
    f.CmbSearch[size_t(stock)]->setEditText("12");
    // Stacks on the depot filter. "12" matches only the 12.5 stock, so article 106 is the single
    // row left.
    QTest::keyClick(f.CmbSearch[size_t(stock)], Qt::Key_F5);
    EXPECT_EQ(Columna(f, articulo).join('|').trimmed().toStdString(), "106");
    EXPECT_TRUE(guion.Mostrados().empty());
}
}  // namespace
