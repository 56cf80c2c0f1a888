// The tree lookup dialog offscreen over real rows: how codes hang, the families statement,
// find as you type, F5, checks copied down, Aceptar and Cancelar, and the engine's tree route.
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "startup/Configuracion.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "BaseConsultas.h"
#include "support/ProgramaDemo.h"
#include "support/Teclas.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {
class Arbol : public BaseConsultas {
protected:
    // Each node as "parent>code", in order of addition (the root's parent is "").
    static QStringList Forma(const Lib_FrmCons3Tree& t) {
        // CodigoDe on the root's null parent gives the empty text, which is why the root appears
        // as ">".
        QStringList r;
        for (const QTreeWidgetItem* n : t.Nodos())
            r << Lib_FrmCons3Tree::CodigoDe(n->parent()).trimmed() + ">" + Lib_FrmCons3Tree::CodigoDe(n).trimmed();
        return r;
    }
    static QString Actual(const Lib_FrmCons3Tree& t) {
        // "-" means no current node.
        return t.TreeV->currentItem() ? t.TreeV->currentItem()->text(0) : QString("-");
    }
};

TEST_F(Arbol, ComoCuelganLosCodigos) {
    Ejecutar("CREATE TABLE T_A (Codigo varchar(10), Descripcion varchar(20), Orden int)");
    Ejecutar("INSERT INTO T_A VALUES ('1', 'uno', 1)");
    Ejecutar("INSERT INTO T_A VALUES ('10', 'diez', 2)");
    // A NULL description still gives a node; its text ends in " - ".
    Ejecutar("INSERT INTO T_A VALUES ('101', NULL, 3)");
    Ejecutar("INSERT INTO T_A VALUES ('2', 'dos', 4)");
    Ejecutar("INSERT INTO T_A VALUES ('AB', 'letras', 5)");
    Ejecutar("INSERT INTO T_A VALUES ('ab01', 'minusculas', 6)");
    struct Caso {
        QString orden;
        QStringList forma;
    };
    // A code hangs under an earlier node whose code begins it, regardless of case, as ab01 does
    // under AB; in descending order the longer codes come first, so every node hangs from the
    // root.
    const Caso casos[] = {
        {"Orden", {">", ">1", "1>10", "10>101", ">2", ">AB", "AB>ab01"}},
        {"Orden DESC", {">", ">ab01", ">AB", ">2", ">101", ">10", ">1"}},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree t;
        t.sql = "SELECT Codigo, Descripcion FROM T_A ORDER BY " + c.orden;
        t.Form_Load();
        EXPECT_EQ(Forma(t), c.forma) << c.orden.toStdString();
        // A node's key is "A" followed by its code.
        EXPECT_EQ(t.Nodo("A101")->text(0), "101 - ");
        // The first node is always the root, titled "Consulta...".
        EXPECT_EQ(t.Nodos()[0]->text(0), "Consulta...");
    }
}

TEST_F(Arbol, ElArbolDeFamilias) {
    Ejecutar("DELETE FROM V_TA_FAMILIAS");
    Ejecutar("INSERT INTO V_TA_FAMILIAS VALUES ('01', 'ALMACEN')");
    Ejecutar("INSERT INTO V_TA_FAMILIAS VALUES ('02', 'BEBIDAS')");
    Ejecutar("INSERT INTO V_TA_FAMILIAS VALUES ('0201', 'GASEOSAS')");
    // The statement is fixed text, compared character for character.
    EXPECT_EQ(Lib_FrmCons3Tree::SentenciaFamilias(),
              "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias "
              "a   Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) "
              " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia");
    Lib_FrmCons3Tree t;
    t.sql = "SELECT * FROM V_TA_FAMILIAS";
    t.CampoDevuelto = "IdFamilia";
    t.Form_Load();
    // 0201 hangs under 02, while 01 and 02 hang from the root.
    EXPECT_EQ(Forma(t), (QStringList{">", ">01", ">02", "02>0201"}));
    // The search text matches the description GASEOSAS, and Aceptar returns that node's IdFamilia.
    t.CmbSearch->setEditText("gas");
    t.CmdAceptar->click();
    EXPECT_EQ(t.ValorDevuelto, Variant("0201"));
}

// Shown, it waits in its search box: typed text, blanks included, finds a node and only Enter
// accepts it.
TEST_F(Arbol, SeTecleaEnLaBusqueda) {
    Lib_FrmCons3Tree t;
    t.sql = "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo";
    t.CampoDevuelto = "Codigo";
    t.Form_Load();
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    // Once shown, the dialog puts the focus in the search box.
    ASSERT_EQ(QApplication::focusWidget(), t.CmbSearch);
    Escribir("total e");
    // Typing alone, even with a blank, does not accept the dialog.
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(Actual(t).left(2), "10");
    // Only Enter accepts: the dialog hides and returns the selected node's code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.ValorDevuelto.toString().trimmed(), "10");
}

TEST_F(Arbol, BuscarFiltrarYMarcar) {
    Lib_FrmCons3Tree t;
    t.sql = "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo";
    t.Form_Load();
    // Codes as the rows give them: blank-padded, 10 does not begin with "1   ".
    EXPECT_EQ(Forma(t), (QStringList{">", ">1", ">10", ">12", ">2"}));
    // The search matches the start of a code ("12") or part of a description ("vent"); with "con"
    // or no match at all ("zz"), the current node is the root.
    t.CmbSearch->setEditText("12");
    EXPECT_EQ(Actual(t).left(2), "12");
    t.CmbSearch->setEditText("vent");
    EXPECT_EQ(Actual(t).left(1), "2");
    t.CmbSearch->setEditText("con");
    EXPECT_EQ(Actual(t), "Consulta...");
    t.CmbSearch->setEditText("zz");
    EXPECT_EQ(Actual(t), "Consulta...");

    // F5: a condition on the description before the ORDER BY; a second adds " and ".
    t.CmbSearch->setEditText("o'");
    QTest::keyClick(t.CmbSearch, Qt::Key_F5);
    // The condition goes in before ORDER BY, with the apostrophe doubled; no row matches, which
    // leaves only the root.
    EXPECT_EQ(t.sql, "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%o''%' ORDER BY Codigo");
    EXPECT_EQ(t.Nodos().size(), 1u);
    // A second filter joins with " and " before the final ORDER BY; "order by" inside the quoted
    // text is not taken as the clause.
    EXPECT_EQ(Lib_FrmCons3Tree::SqlFiltrado(
                  "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%caja order by%' ORDER BY Codigo",
                  "norte"),
              "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%caja order by%'  and Descripcion "
              "like '%norte%' ORDER BY Codigo");
    // With no outer WHERE or ORDER BY, the condition goes at the end, and the WHERE inside the
    // subquery is not joined.
    EXPECT_EQ(Lib_FrmCons3Tree::SqlFiltrado("SELECT a, b FROM (SELECT a, b FROM T WHERE a > 1) x", "n"),
              "SELECT a, b FROM (SELECT a, b FROM T WHERE a > 1) x where Descripcion like '%n%' ");
    t.sql = "SELECT Codigo, DESCRIPCION FROM Ta_Ccosto WHERE Codigo <> '2' ORDER BY Codigo";
    t.CmbSearch->setEditText("");
    // F5 with an empty search reloads from the current sql, and its condition drops node 2.
    QTest::keyClick(t.CmbSearch, Qt::Key_F5);
    EXPECT_EQ(Forma(t), (QStringList{">", ">1", ">10", ">12"}));

    // Checks: six levels down, not seven.
    Ejecutar("CREATE TABLE T_P (Codigo varchar(10), Descripcion varchar(20))");
    // Nine codes, each one extending the one before, make a single chain nine levels deep.
    for (const char* c : {"1", "12", "123", "1234", "12345", "123456", "1234567", "12345678", "123456789"})
        Ejecutar(QString("INSERT INTO T_P VALUES ('%1', 'n%1')").arg(c));
    Lib_FrmCons3Tree m;
    m.CheckBoxes = true;
    m.CampoDevuelto = "Codigo";
    m.sql = "SELECT Codigo, Descripcion FROM T_P ORDER BY Codigo";
    m.Form_Load();
    // Checking 12 checks its descendants down to six levels, through 12345678; 123456789, seven
    // levels down, stays unchecked, as does the parent 1.
    m.Nodo("A12")->setCheckState(0, Qt::Checked);
    for (const char* c : {"12", "123", "1234", "12345", "123456", "1234567", "12345678", "123456789"})
        EXPECT_EQ(m.Nodo(QString("A") + c)->checkState(0), QString(c).size() <= 8 ? Qt::Checked : Qt::Unchecked) << c;
    EXPECT_EQ(m.Nodo("A1")->checkState(0), Qt::Unchecked);
    m.Nodos()[0]->setCheckState(0, Qt::Checked);  // the root: its code is the empty text
    m.Nodo("A12")->setCheckState(0, Qt::Unchecked);
    m.CmdAceptar->click();
    // After the root was checked and 12 unchecked, Aceptar returns only the root's empty code and
    // 1.
    EXPECT_EQ(m.Valores, (QList<Variant>{Variant(""), Variant("1")}));
}

TEST_F(Arbol, AceptarYCancelar) {
    Ejecutar("CREATE TABLE T_C (Codigo varchar(10), Descripcion varchar(20))");
    for (const char* c : {"1", "12", "1101001", "99"}) Ejecutar(QString("INSERT INTO T_C VALUES ('%1', 'n%1')").arg(c));
    struct Caso {
        QString campo, codigo;
        Variant esperado;
    };
    // The column name is matched regardless of case. A code found as a cost centre or as an
    // account is returned, one found in neither returns empty, and an unknown column leaves the
    // old value.
    const Caso casos[] = {
        {"Codigo", "12", Variant("12")},          // a cost centre
        {"CODIGO", "1101001", Variant("1101001")},  // an account only
        {"codigo", "99", Variant("")},            // in neither
        {"Otra", "12", Variant("VIEJO")},         // a column it does not know
    };
    for (const Caso& c : casos) {
        DialogosGuion d;
        Lib_FrmCons3Tree t;
        t.sql = "SELECT Codigo, Descripcion FROM T_C ORDER BY Codigo";
        t.CampoDevuelto = c.campo;
        t.Form_Load();
        // Set after Form_Load, so the "Otra" case shows the value left untouched.
        t.ValorDevuelto = Variant("VIEJO");
        t.TreeV->setCurrentItem(t.Nodo("A" + c.codigo));
        t.show();
        t.CmdAceptar->click();
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(t.ValorDevuelto.toString().trimmed(), c.esperado.toString()) << c.codigo.toStdString();
    }
    Lib_FrmCons3Tree t;
    t.sql = "SELECT Codigo, Descripcion FROM T_C ORDER BY Codigo";
    t.Form_Load();
    t.show();
    t.CmdCancelar->click();
    EXPECT_FALSE(t.isVisible());
    // Cancelar empties the returned value and leaves Valores without a value.
    EXPECT_EQ(t.ValorDevuelto, Variant(QString()));
    EXPECT_FALSE(t.Valores.has_value());
}

TEST_F(Arbol, ElMotorMuestraElArbol) {
    DialogosGuion d;
    // The handler runs when the engine shows the tree dialog: it types "logis" and presses Enter.
    d.EsperaForma("Lib_FrmCons3Tree", [](QDialog& forma) {
        auto& t = dynamic_cast<Lib_FrmCons3Tree&>(forma);
        t.show();
        t.CmbSearch->setEditText("logis");
        QTest::keyClick(t.CmbSearch, Qt::Key_Return);
        return t.result();
    });
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "Codigo";
    // The last argument sends the engine down the tree route.
    c.ConsultaSearch("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", QStringList(), {}, {}, {}, {}, true);
    EXPECT_EQ(c.ValorDevuelto.toString().trimmed(), "12");
    // After the query the engine clears CampoDevuelto and leaves Checks off.
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());
    EXPECT_FALSE(c.Checks);

    d.EsperaForma("Lib_FrmCons3Tree", [](QDialog& forma) {
        forma.show();
        QTest::keyClick(&forma, Qt::Key_Escape);
        return forma.result();
    });
    // Escape must overwrite this old value with an empty one.
    c.ValorDevuelto = Variant("VIEJO");
    c.CampoDevuelto = "Codigo";
    c.ConsultaSearch("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", QStringList(), {}, {}, {}, {}, true);
    EXPECT_EQ(c.ValorDevuelto, Variant(QString()));
    EXPECT_FALSE(c.Valores.has_value());
}
}  // namespace
