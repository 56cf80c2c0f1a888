// The list dialog offscreen: what loading builds (columns, captions, widths, rows, stock
// colours, checks), reloads, failures, and what the engine reads back.
#include "data/DB_Dll.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MascarasConsulta.h"
#include "platform/ColorVb.h"
#include "platform/Twips.h"
#include "platform/Texto1252.h"
#include "startup/Configuracion.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "BaseConsultas.h"
#include "support/ProgramaDemo.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {
class FrmCons3 : public BaseConsultas {
protected:
    void SetUp() override {
        BaseConsultas::SetUp();
        UsarMascaras();
    }
    // The width of n letters X in the dialog's font, in twips.
    static double Equis(const Lib_FrmCons3& f, int n) {
        // Measures n X's as a fractional pixel advance, rounds up to whole pixels and converts to
        // twips; an advance of 420.3 px, say, becomes 421 px first. The tests compare AnchoColumna
        // with this exactly, so each expected width holds only while the dialog rounds the same
        // way.
        return TwipsDePixeles(int(std::ceil(QFontMetricsF(f.font()).horizontalAdvance(QString(n, u'X')))));
    }
};

// ConsultaSearch opens Lib_FrmCons3 modally and the scripted callback stands in for the user. What
// the dialog built is therefore copied into locals inside the callback and checked only after the
// call returns.
TEST_F(FrmCons3, LaListaDeUnaMascaraYLoQueElMotorLee) {
    DialogosGuion d;
    QStringList titulos, codigos;
    bool ordenada = false;
    QString tabla;
    d.EsperaForma("Lib_FrmCons3", [&](QDialog& forma) {
        // The callback receives a QDialog; the cast reaches the list, the combos and the return
        // fields.
        auto& f = dynamic_cast<Lib_FrmCons3&>(forma);
        titulos = Titulos(f);
        codigos = Columna(f, 1);
        ordenada = f.ListView1->isSortingEnabled();
        tabla = f.TablaConsulta();
        EXPECT_EQ(f.windowTitle(), "Consulta...");
        // The second combo carries the field of the second column, CODIGO, in its DataField
        // property.
        EXPECT_EQ(f.CmbSearch[1]->property("DataField").toString(), "CODIGO");
        // What Aceptar will leave (the next step of the dialog): a chosen row.
        f.ValorDevuelto = Variant("1101");
        f.Valores = QList<Variant>{Variant("Caja")};
        return int(QDialog::Accepted);
    });
    // gConsultas is the one engine object. CampoDevuelto and CmpsDevueltos are set on it before
    // the call and come back cleared.
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "CODIGO";
    c.CmpsDevueltos << "DESCRIPCION";
    c.ConsultaSearch("MA_CUENTAS", c.CmpsDevueltos, {}, {}, "TITULO = 0");
    // The extra returned field DESCRIPCION comes before the key CODIGO among the list's columns.
    EXPECT_EQ(titulos, (QStringList{"DESCRIPCION", "CODIGO"}));
    EXPECT_FALSE(codigos.isEmpty());
    EXPECT_FALSE(ordenada);  // the SELECT orders its rows itself
    EXPECT_EQ(tabla, "MA_CUENTAS");
    // Once the callback answers Accepted, the engine copies the dialog's ValorDevuelto and Valores
    // back to itself.
    EXPECT_EQ(c.ValorDevuelto, Variant("1101"));
    EXPECT_EQ(c.Valores, (QList<Variant>{Variant("Caja")}));
    // Cantidades comes back as an empty list, not unset.
    EXPECT_EQ(c.Cantidades, QList<Variant>{});
    EXPECT_TRUE(c.CmpsDevueltos.isEmpty());
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
}

// Both ways of leaving are run in turn; SCOPED_TRACE tells which one a failure came from.
TEST_F(FrmCons3, EscapeOCerrarEsUnaConsultaCancelada) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        DialogosGuion d;
        d.EsperaForma("Lib_FrmCons3", [escape](QDialog& f) {
            // Shown, as the modal show leaves it.
            f.show();
            if (escape) QTest::keyClick(&f, Qt::Key_Escape);
            else f.close();
            // Neither Escape nor close accepts, so result() is Rejected, and that is what the
            // engine receives.
            return int(f.result());
        });
        Lib_ClsCons3& c = gConsultas();
        // A previous value is left in place so the check below shows that a cancelled lookup
        // replaces it with an empty string.
        c.ValorDevuelto = Variant("VIEJO");
        c.CampoDevuelto = "CODIGO";
        c.ConsultaSearch("MA_CUENTAS", c.CmpsDevueltos, {}, {}, {});
        EXPECT_EQ(c.ValorDevuelto, Variant(QString()));
        // Valores ends up unset, not holding an empty list.
        EXPECT_FALSE(c.Valores.has_value());
    }
}

TEST_F(FrmCons3, AnchosYTitulosDeLasColumnas) {
    // Four column types, each with its own width below: varchar(200) 60 X's, money 12, char(8) 8
    // and decimal(18,4) 12.
    Ejecutar("CREATE TABLE T_ANCHOS (A varchar(200), B money, C char(8), D decimal(18,4))");
    Ejecutar("INSERT INTO T_ANCHOS VALUES ('uno', 1, '7', 2.5)");
    Lib_FrmCons3 f;
    f.sql = "SELECT A, B, C, D FROM T_ANCHOS";
    f.Load();
    ASSERT_EQ(f.ListView1->columnCount(), 4);
    EXPECT_EQ(f.AnchoColumna(0), Equis(f, 60));
    EXPECT_EQ(f.AnchoColumna(1), Equis(f, 12));
    EXPECT_EQ(f.AnchoColumna(2), Equis(f, 8));
    EXPECT_EQ(f.AnchoColumna(3), Equis(f, 12));
    EXPECT_EQ(Columna(f, 0), QStringList{"uno"});
    EXPECT_EQ(Columna(f, 2), QStringList{"   7"});  // the code form the support library gives
    EXPECT_EQ(f.TablaConsulta(), "T_ANCHOS");
    // Load leaves sql with one blank appended.
    EXPECT_EQ(f.sql, "SELECT A, B, C, D FROM T_ANCHOS ");
    // The combos sit over their columns, 50 twips narrower.
    EXPECT_EQ(f.CmbSearch[1]->x(), PixelesDeTwips(f.AnchoColumna(0)));
    EXPECT_EQ(f.CmbSearch[1]->width(), PixelesDeTwips(f.AnchoColumna(1) - 50));

    // "@10" widens a lookup that is not over articles.
    Lib_FrmCons3 g;
    g.sql = "select C from T_ANCHOS";
    g.ValoresDefault = "@10";
    g.Load();
    EXPECT_EQ(g.AnchoColumna(0), Equis(g, 18));

    // Article lookups caption the price columns with their list names, ignore "@10".
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOM_PCLASE4'");
    Lib_FrmCons3 a;
    a.sql = "SELECT TOP 2 IDARTICULO, precio3, PRECIO4 FROM V_MA_ARTICULOS";
    a.ValoresDefault = "@10";
    a.Load();
    EXPECT_EQ(Titulos(a), (QStringList{"IDARTICULO", "LISTA 3", " "}));
    EXPECT_EQ(a.AnchoColumna(0), Equis(a, 25));
}

TEST_F(FrmCons3, AnchosGuardadosDelArchivo) {
    // Each line holds a quoted table name and a quoted list of twip widths, each width followed by
    // "|". The first table has two saved widths, the second one.
    Texto1252::EscribirLineas(RutaAnchosColumnas(), {"\"VT_MA_ARTICULOS\",\"3000|1500.5|\"",
                                                     "\"MA_CUENTAS\",\"2000|\""});
    Lib_FrmCons3 f;
    // The statement reads STK_MA_ARTICULOS, yet the widths are looked up under VT_MA_ARTICULOS,
    // the table the dialog reports.
    f.sql = "SELECT DESCRIPCION, IDARTICULO, Deposito FROM STK_MA_ARTICULOS WHERE 1 = 0";
    f.Load();
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);  // no rows: columns all the same
    EXPECT_EQ(f.TablaConsulta(), "VT_MA_ARTICULOS");
    EXPECT_EQ(f.AnchoColumna(0), 3000);
    // A saved width keeps its fraction; 1500.5 is not rounded.
    EXPECT_EQ(f.AnchoColumna(1), 1500.5);
    // The third column has no saved width, so it falls back to four X's.
    EXPECT_EQ(f.AnchoColumna(2), Equis(f, 4));
    EXPECT_EQ(f.CmbSearch[1]->x(), PixelesDeTwips(3000));

    // GrabarCfg False: unloading writes nothing.
    f.Unload();
    // The file still has exactly its two lines.
    EXPECT_EQ(Texto1252::LeerLineas(RutaAnchosColumnas())->size(), 2);
    Lib_FrmCons3 g;
    g.sql = "SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS";
    // With GrabarCfg set, Unload writes the widths back. MA_CUENTAS keeps the 2000 it read for
    // column 0 and takes the 1234.5 set for column 1.
    g.GrabarCfg = true;
    g.Load();
    g.FijarAnchoColumna(1, 1234.5);
    g.Unload();
    EXPECT_EQ(Texto1252::LeerLineas(RutaAnchosColumnas())->last(), "\"MA_CUENTAS\",\"2000|1234.5|\"");
}

TEST_F(FrmCons3, ClasesDeStock) {
    struct Caso {
        int punto, stock, clase;
    };
    // Each case is a reorder point, a stock and the class returned. With reorder point 5, a stock
    // of 6 gives 2, 5 gives 4 and 4 gives 3. With reorder point 0, stock 1 gives 1, and zero or
    // negative stock gives 4. A negative reorder point gives 4.
    const Caso casos[] = {{5, 6, 2}, {5, 5, 4}, {5, 4, 3}, {0, 1, 1}, {0, 0, 4}, {0, -1, 4}, {-1, 3, 4}};
    for (const Caso& k : casos)
        EXPECT_EQ(Lib_FrmCons3::ClaseStock(Variant(k.punto), Variant(k.stock)), k.clase) << k.punto << " " << k.stock;
    // A Null reorder point gives the same class as zero does for a positive stock: stock 2 gives
    // 1.
    EXPECT_EQ(Lib_FrmCons3::ClaseStock(Variant::Null(), Variant(2)), 1);
}

TEST_F(FrmCons3, ColoresDeStock) {
    // The stock table is emptied and then given a single row for one article, so the one row
    // loaded below has known stock.
    Ejecutar("DELETE FROM Stk_Stock_UDKG");
    QString id;
    {
        ado::Recordset rs;
        gDbPrincipal().AbrirRecordset(QStringLiteral("SELECT MIN(IDARTICULO) AS X FROM V_MA_ARTICULOS"), rs);
        id = rs[0].Value().toString();
        gDbPrincipal().CierraRecordset(rs);
    }
    ASSERT_FALSE(id.isEmpty());
    // Every article gets reorder point 5.
    Ejecutar("UPDATE V_MA_ARTICULOS SET PUNTOPEDIDO = 5");
    Ejecutar("INSERT INTO Stk_Stock_UDKG VALUES ('" + id + "', '   1', 9)");
    const QString sql = "SELECT DESCRIPCION, IDARTICULO, PUNTOPEDIDO, Stock FROM VT_MA_ARTICULOS WHERE IDARTICULO = '" +
                        id + "'";
    struct Caso {
        const char* muestra;
        Variant nivel2;
        std::optional<QColor> color;
    };
    // MuestraStock is matched without regard to case. StkNivel2 is read as a VB colour number, so
    // 255 gives red and 0 black. A blank value, or MuestraStock "NO", leaves the row uncoloured.
    const Caso casos[] = {{"si", Variant("255"), QColor(255, 0, 0)},
                          {"SI", Variant(0), QColor(0, 0, 0)},
                          {"SI", Variant("  "), std::nullopt},
                          {"NO", Variant("255"), std::nullopt}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.muestra);
        Lib_FrmCons3 f;
        f.sql = sql;
        f.MuestraStock = k.muestra;
        f.StkNivel2 = k.nivel2;
        f.Load();
        ASSERT_EQ(f.ListView1->topLevelItemCount(), 1);
        const QTreeWidgetItem* fila = f.ListView1->topLevelItem(0);
        // A coloured row has the colour in its first and fourth columns, and the fourth column is
        // bold.
        if (k.color) {
            EXPECT_EQ(fila->foreground(0).color(), *k.color);
            EXPECT_EQ(fila->foreground(3).color(), *k.color);
            EXPECT_TRUE(fila->font(3).bold());
        } else {
            EXPECT_EQ(fila->foreground(1).style(), Qt::NoBrush);
        }
    }
    // Without the reorder point the rows load uncoloured and no error box shows.
    Lib_FrmCons3 g;
    // This statement has no PUNTOPEDIDO column, so StkNivel4 has nothing to compare against.
    g.sql = "SELECT DESCRIPCION, Stock FROM VT_MA_ARTICULOS";
    g.MuestraStock = "SI";
    g.StkNivel4 = Variant("255");
    g.Load();
    EXPECT_GT(g.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(g.ListView1->topLevelItem(0)->foreground(1).style(), Qt::NoBrush);
}

TEST_F(FrmCons3, FilasMarcadasPorValoresDefault) {
    Ejecutar("CREATE TABLE T_MARCAS (K varchar(4), D varchar(10))");
    // The five keys cover each side of the rule. 12 and 1 lie inside "|12|34|" and 56 does not.
    // The empty key lies inside any non-empty list, and AB differs from "ab" only in case.
    Ejecutar("INSERT INTO T_MARCAS VALUES ('12','a'), ('1','b'), ('56','c'), ('', 'd'), ('AB', 'e')");
    // One flag per row, in list order, true where column 0 is checked.
    const auto marcadas = [](const Lib_FrmCons3& f) {
        QList<bool> r;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            r << (f.ListView1->topLevelItem(i)->checkState(0) == Qt::Checked);
        return r;
    };
    struct Caso {
        const char* valores;
        QList<bool> marcadas;
    };
    const Caso casos[] = {
        {"|12|34|", {true, true, false, true, false}},  // a substring: 1 and the empty key too
        {"|ab|", {false, false, false, true, true}},    // letter case aside
        {"", {false, false, false, false, false}},      // no keys: none, not even the empty one
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valores);
        Lib_FrmCons3 f;
        f.sql = "SELECT D, K FROM T_MARCAS ORDER BY D";
        f.CheckBoxes = true;
        f.CampoDevuelto = "K";
        f.ValoresDefault = k.valores;
        f.Load();
        EXPECT_EQ(marcadas(f), k.marcadas);
        // A reload applies them again: Nueva Busqueda after Marcar.
        f.CmdTodos->click();
        f.CmdNueva->click();
        EXPECT_EQ(marcadas(f), k.marcadas);
    }
    // Marcar in a list without check boxes shows none.
    {
        Lib_FrmCons3 f;
        f.sql = "SELECT D, K FROM T_MARCAS ORDER BY D";
        f.Load();
        f.CmdTodos->click();
        ASSERT_GT(f.ListView1->topLevelItemCount(), 0);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            EXPECT_FALSE(f.ListView1->topLevelItem(i)->data(0, Qt::CheckStateRole).isValid());
    }

    // The engine's check mode starts with none checked; Checks is off afterwards.
    DialogosGuion d;
    d.EsperaForma("Lib_FrmCons3", [](QDialog& forma) {
        auto& g = dynamic_cast<Lib_FrmCons3&>(forma);
        int n = 0;
        for (int i = 0; i < g.ListView1->topLevelItemCount(); ++i)
            n += g.ListView1->topLevelItem(i)->checkState(0) == Qt::Checked;
        EXPECT_EQ(n, 0);
        EXPECT_GT(g.ListView1->topLevelItemCount(), 0);
        g.Valores = QList<Variant>{Variant("12")};
        return int(QDialog::Accepted);
    });
    Lib_ClsCons3& c = gConsultas();
    c.Checks = true;
    c.CampoDevuelto = "K";
    // The "|12|34|" that checks three rows on a direct Load is passed here as well, yet the
    // callback found none checked.
    c.ConsultaSearch("SELECT D, K FROM T_MARCAS", QStringList(), {}, {}, {}, {}, false, "|12|34|");
    // The engine turns Checks off once the lookup returns.
    EXPECT_FALSE(c.Checks);
    EXPECT_EQ(c.Valores, QList<Variant>{Variant("12")});
}

TEST_F(FrmCons3, SinSqlYRecargas) {
    Lib_FrmCons3 f;
    // With no sql, Load builds no columns and finds no table, yet Valores is set, not left unset.
    f.Load();
    EXPECT_EQ(f.ListView1->columnCount(), 0);
    EXPECT_TRUE(f.TablaConsulta().isEmpty());
    ASSERT_TRUE(f.Valores.has_value());

    Lib_FrmCons3 g;
    g.sql = "SELECT DESCRIPCION, CODIGO, TITULO FROM MA_CUENTAS";
    g.OrdenarPorLwv = true;
    g.Load();
    EXPECT_EQ(g.CmbSearch.size(), 3u);
    EXPECT_TRUE(g.ListView1->isSortingEnabled());
    const int filas = g.ListView1->topLevelItemCount();
    // Form_Load reloads in place with the new statement. The row count of the wider statement is
    // kept for comparison.
    g.sql = "SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 ";
    g.Form_Load();
    // SqlInicial is still the first statement with Load's blank appended. The new statement
    // already ended in a blank and gets a second one in SqlActual.
    EXPECT_EQ(g.SqlInicial(), "SELECT DESCRIPCION, CODIGO, TITULO FROM MA_CUENTAS ");
    EXPECT_EQ(g.SqlActual(), "SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0  ");
    EXPECT_EQ(g.ListView1->columnCount(), 1);
    EXPECT_LT(g.ListView1->topLevelItemCount(), filas);
    EXPECT_EQ(g.CmbSearch.size(), 3u);  // the combos stay
    // The third combo stays visible although the reloaded list has a single column.
    EXPECT_TRUE(g.CmbSearch[2]->isVisibleTo(&g));
}

TEST_F(FrmCons3, UnaSentenciaQueFallaRespondidaAbortar) {
    DialogosGuion d;
    // Every box is answered Abort, so the failing SELECT is not run again.
    d.ResponderSiempre(vbAbort);
    Lib_FrmCons3 f;
    f.sql = "SELECT NADA FROM NO_EXISTE";
    f.Load();
    bool cargaInformada = false;
    for (const auto& m : d.Mostrados()) cargaInformada = cargaInformada || m.titulo.contains("FORM_LOAD");
    EXPECT_TRUE(cargaInformada);
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    // The table name is still taken from the statement although the statement failed.
    EXPECT_EQ(f.TablaConsulta(), "NO_EXISTE");
}

TEST(PalabraTabla, DeUnaSentencia) {
    // "from" is found regardless of case.
    EXPECT_EQ(Lib_FrmCons3::PalabraTabla("SELECT A from VT_CLIENTES WHERE X "), "VT_CLIENTES");
    EXPECT_EQ(Lib_FrmCons3::PalabraTabla("SELECT A FROM VT_CLIENTES "), "VT_CLIENTES");
    // With two blanks after FROM the word is empty, since the name runs from after "FROM " to the
    // next blank.
    EXPECT_EQ(Lib_FrmCons3::PalabraTabla("SELECT A FROM  VT_CLIENTES "), "");
}
}  // namespace
