// The list dialog in use: find as you type, the F5 filter, sorting, quantities, the buttons,
// Nuevo's programs and the stock-shortage report, offscreen over real rows.
#include "data/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MascarasConsulta.h"
#include "platform/Dialogos.h"
#include "platform/Procesos.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/ColaTeclado.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "BaseConsultas.h"
#include "support/ProgramaDemo.h"
#include "support/Teclas.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {
class ListaBusqueda : public BaseConsultas {
protected:
    void SetUp() override {
        BaseConsultas::SetUp();
        UsarMascaras();
        // Each test starts from four rows in T_L: codes 9, 10, 2 and 124 stored as text,
        // mixed-case descriptions, one NULL date and the quantity kept as text.
        Ejecutar("CREATE TABLE T_L (Codigo varchar(10), Descripcion varchar(30), Fecha datetime, Cantidad varchar(10))");
        Ejecutar("INSERT INTO T_L VALUES ('9', 'Caja roja', '2024-03-01T00:00:00', '0.00')");
        Ejecutar("INSERT INTO T_L VALUES ('10', 'caja azul', '2024-01-05T00:00:00', '1.0')");
        Ejecutar("INSERT INTO T_L VALUES ('2', 'Banco', '2024-02-01T00:00:00', '0.00')");
        // The doubled quote stores O'Hara, which the quote cases rely on.
        Ejecutar("INSERT INTO T_L VALUES ('124', 'O''Hara', NULL, '0.00')");
    }
    // Returns the first column's text of the selected row, or "-" when no row is selected.
    static QString Elegida(const Lib_FrmCons3& f) { return f.Seleccionada() ? f.Seleccionada()->text(0) : "-"; }
    // Returns the first field of the first row as an integer, for the COUNT(*) statements below.
    static int Filas(const QString& sql) {
        ado::Recordset rs;
        gDbPrincipal().AbrirRecordset(sql, rs);
        const int n = rs[0].Value().toInt();
        gDbPrincipal().CierraRecordset(rs);
        return n;
    }
    // Loads and then shows the dialog, so key and focus handling run as they do on screen.
    static void Abrir(Lib_FrmCons3& f, const QString& sql = "SELECT Codigo, Descripcion, Fecha, Cantidad FROM T_L") {
        f.sql = sql;
        f.Load();
        f.show();
    }
    static void Tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
};

TEST(FiltroF5, SentenciasDelFiltro) {
    const QString base = "SELECT Codigo, Descripcion FROM T ORDER BY Descripcion";
    struct Caso {
        QString sql, campo, texto;
        bool contiene;
        QString esperado;
    };
    // The condition goes before ORDER BY as " where " with two blanks ahead of it. A prefix search
    // adds "%" after the text.
    const QString primero = "SELECT Codigo, Descripcion FROM T  where Codigo like '12%4%' ORDER BY Descripcion";
    // The cases in order. A second F5 joins its condition with " and ". Contains mode puts "%"
    // first and turns blanks into "%". A quote is doubled. A condition goes before GROUP BY. Over
    // v_ma_articulos with a WHERE, the field is prefixed with that name. An empty text gives like
    // '%'.
    const Caso casos[] = {
        {base, "Codigo", "12%4", false, primero},
        {primero, "Descripcion", "caja", false,
         "SELECT Codigo, Descripcion FROM T  where Codigo like '12%4%'  and Descripcion like 'caja%' ORDER BY Descripcion"},
        {"SELECT D FROM T", "Descripcion", "caja roja", true, "SELECT D FROM T where Descripcion like '%caja%roja%' "},
        {"SELECT D FROM T", "D", "o'h", false, "SELECT D FROM T where D like 'o''h%' "},
        {"SELECT D, COUNT(*) FROM T GROUP BY D ORDER BY D", "D", "x", false,
         "SELECT D, COUNT(*) FROM T  where D like 'x%' GROUP BY D ORDER BY D"},
        {"SELECT D FROM v_ma_articulos WHERE v_ma_articulos.X = 1", "D", "x", false,
         "SELECT D FROM v_ma_articulos WHERE v_ma_articulos.X = 1 and v_ma_articulos.D like 'x%' "},
        // A text that held "order by" stays inside its literal at the next F5.
        {"SELECT D FROM T  where D like 'a order by b%' ORDER BY D", "D", "c", false,
         "SELECT D FROM T  where D like 'a order by b%'  and D like 'c%' ORDER BY D"},
        // A WHERE in a sub-query only.
        {"SELECT a FROM (SELECT a FROM T WHERE a > 1) x ORDER BY a", "a", "1", false,
         "SELECT a FROM (SELECT a FROM T WHERE a > 1) x  where a like '1%' ORDER BY a"},
        {"SELECT [order by] FROM T", "D", "", false, "SELECT [order by] FROM T where D like '%' "},
        // A column that the select list names: the filter is on what the name stands for.
        {"SELECT TOP 10 S.IdDeposito AS Deposito, ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock FROM A "
         "WHERE A.X = 1 ORDER BY Deposito",
         "stock", "1", true,
         "SELECT TOP 10 S.IdDeposito AS Deposito, ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock FROM A "
         "WHERE A.X = 1  and ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) like '%1%' ORDER BY Deposito"},
        {"SELECT TOP 10 S.IdDeposito AS [Deposito] FROM v_ma_articulos.A", "Deposito", "1", false,
         "SELECT TOP 10 S.IdDeposito AS [Deposito] FROM v_ma_articulos.A where S.IdDeposito like '1%' "},
        {"SELECT (SELECT 1 AS D FROM U) AS E, D FROM T", "D", "x", false,
         "SELECT (SELECT 1 AS D FROM U) AS E, D FROM T where D like 'x%' "},
    };
    // The statement is printed on failure to tell the cases apart.
    for (const Caso& c : casos)
        EXPECT_EQ(Lib_FrmCons3::SqlFiltrado(c.sql, c.campo, c.texto, c.contiene), c.esperado) << c.sql.toStdString();
}

TEST_F(ListaBusqueda, EncontrarMientrasSeEscribe) {
    Lib_FrmCons3 f;
    Abrir(f);
    // IndiceColumna ignores surrounding blanks and case and counts columns from 1; an unknown name
    // gives 0.
    EXPECT_EQ(f.IndiceColumna(" descripcion "), 2);
    EXPECT_EQ(f.IndiceColumna("nada"), 0);
    // Sorting is off, so rows keep the statement's order.
    EXPECT_EQ(Columna(f, 0).join(','), "9,10,2,124");
    EXPECT_EQ(Elegida(f), "9");  // the first row
    // Leading blanks and case are ignored. "caja a" is a prefix of "caja azul", code 10, but not
    // of "Caja roja".
    f.CmbSearch[1]->setEditText("  CAJA a");
    EXPECT_EQ(Elegida(f), "10");
    f.CmbSearch[1]->setEditText("zz");  // no match: the selection stays
    EXPECT_EQ(Elegida(f), "10");
    // An empty text goes back to the first row.
    f.CmbSearch[1]->setEditText("");
    EXPECT_EQ(Elegida(f), "9");
    // Busqueda also counts rows from 1. "12" first prefixes the fourth code, 124, because "10"
    // does not start with it.
    EXPECT_EQ(f.Busqueda(0, "12"), 4);

    // Typed in the list: to the current search box, which then has the focus.
    QFocusEvent foco(QEvent::FocusIn);
    // The focus event makes CmbSearch[1] the current search box, so keys typed in the list are
    // sent to it.
    QApplication::sendEvent(f.CmbSearch[1], &foco);
    f.CmbSearch[1]->setEditText("");
    Tecla(f.ListView1, Qt::Key_B);
    EXPECT_EQ(f.CmbSearch[1]->currentText(), "B");
    EXPECT_EQ(Elegida(f), "2");
    // BusquedaActual reports that box by its index.
    EXPECT_EQ(f.BusquedaActual(), 1);
    // Down in a search box moves to the list and does nothing else.
    Tecla(f.CmbSearch[1], Qt::Key_Down);
    EXPECT_EQ(Elegida(f), "2");
}

// Shown, it waits in search box 0: typed text, blanks included, finds a row and only Enter
// accepts it.
TEST_F(ListaBusqueda, SeTecleaEnLaBusqueda) {
    Lib_FrmCons3 f;
    f.CampoDevuelto = "Codigo";
    Abrir(f, "SELECT Descripcion, Codigo FROM T_L");
    // The window has to be active for typed keys to reach the focus widget.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(QApplication::focusWidget(), f.CmbSearch[0]);
    // The blank inside "caja a" is typed like any other character and the dialog stays open.
    Escribir("caja a");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.CmbSearch[0]->currentText(), "caja a");
    EXPECT_EQ(Elegida(f), "caja azul");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    // The key is compared trimmed because the returned value may be padded.
    EXPECT_EQ(f.ValorDevuelto.toString().trimmed(), "10");
}

// Nueva Busqueda after a search that found nothing, from the search box or from the list: the
// search typed next replaces the one before, finds its row, and Enter accepts it, not the row the
// search before left selected. Clicked; and by Alt+N typed ahead with the rest, the list run as
// the program runs it.
TEST_F(ListaBusqueda, LoTecleadoTrasNuevaBusquedaEsUnaBusquedaNueva) {
    for (const bool desdeLista : {false, true})
        for (const bool conAlt : {false, true}) {
            SCOPED_TRACE(std::string(desdeLista ? "from the list" : "from the box") + (conAlt ? ", Alt+N" : ", click"));
            Lib_FrmCons3 f;
            f.CampoDevuelto = "Codigo";
            f.sql = "SELECT Descripcion, Codigo FROM T_L";
            f.Load();
            // In the Alt+N variant every key is queued before the modal loop starts and is handled
            // inside it.
            if (conAlt) {
                Encolar("zzz");
                // Down moves from the search box to the list before Alt+N arrives.
                if (desdeLista) Encolar(Qt::Key_Down);
                Encolar(TeclaEnCola{Qt::Key_N, "n", Qt::AltModifier});
                Encolar("caja a");
                Encolar(Qt::Key_Return);
                QTimer::singleShot(10000, &f, &QDialog::reject);  // keys that never reached it
                EXPECT_EQ(MostrarModal(f), QDialog::Accepted);
            } else {
                f.show();
                QApplication::setActiveWindow(&f);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
                Escribir("zzz");
                // "zzz" finds nothing, so the first row stays selected; Enter must not return it
                // later.
                EXPECT_EQ(Elegida(f), "Caja roja");
                if (desdeLista) f.ListView1->setFocus();
                f.CmdNueva->click();
                // Nueva Busqueda returns focus to the first search box, whichever widget had it
                // before.
                EXPECT_EQ(QApplication::focusWidget(), f.CmbSearch[0]);
                Escribir("caja a");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            EXPECT_EQ(f.CmbSearch[0]->currentText(), "caja a");
            EXPECT_FALSE(f.isVisible());
            // "10" is the code of "caja azul", the row that the second search found.
            EXPECT_EQ(f.ValorDevuelto.toString().trimmed(), "10");
        }
}

TEST_F(ListaBusqueda, F5FiltraEnElServidor) {
    Lib_FrmCons3 f;
    Abrir(f, "SELECT Codigo, Descripcion, Fecha, Cantidad FROM T_L ORDER BY Descripcion");
    // "*" in the text is sent as "%", so "1*4" becomes like '1%4%'.
    f.CmbSearch[0]->setEditText("1*4");
    Tecla(f.CmbSearch[0], Qt::Key_F5);
    EXPECT_EQ(f.sql.toStdString(),
              "SELECT Codigo, Descripcion, Fecha, Cantidad FROM T_L  where Codigo like '1%4%' ORDER BY Descripcion  ");
    EXPECT_EQ(Columna(f, 0), QStringList{"124"});
    // Once the filter is applied, the search box is emptied.
    EXPECT_EQ(f.CmbSearch[0]->currentText(), "");
    // Nueva Busqueda: back to the first statement.
    f.CmdNueva->click();
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 4);
    // A quote and "@Admin_" typed stay inside their literal.
    f.CfgUsaConsultaLIKE = true;
    f.CmbSearch[1]->setEditText("o'ha");
    Tecla(f.CmbSearch[1], Qt::Key_F5);
    EXPECT_EQ(Columna(f, 0), QStringList{"124"});
    f.CmdNueva->click();
    f.CmbSearch[1]->setEditText("caja roja");
    Tecla(f.CmbSearch[1], Qt::Key_F5);
    // The blank becomes "%", so "caja roja" finds code 9 but not "caja azul".
    EXPECT_EQ(Columna(f, 0), QStringList{"9"});
    f.CmdNueva->click();
    // The table name and the "order by" both stay inside the literal, so no row matches.
    f.CmbSearch[1]->setEditText("@Admin_MA_USUARIOS order by x");
    Tecla(f.CmbSearch[1], Qt::Key_F5);
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
    f.CmbSearch[1]->setEditText("");
    Tecla(f.CmbSearch[1], Qt::Key_F5);  // a second F5 after a text holding "order by"
    // The empty contains text gives '%%'. The new condition lands before the statement's own ORDER
    // BY, not the one inside the earlier literal.
    EXPECT_TRUE(f.sql.contains("%'  and Descripcion like '%%' ORDER BY Descripcion ")) << f.sql.toStdString();
    EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
}

// A text longer than any value of its column (varchar(30)) finds nothing, without asking the
// database: the statement still takes the condition, the columns stay. One character less asks.
TEST_F(ListaBusqueda, F5ConUnTextoMasLargoQueLaColumna) {
    // LargoMinimoLike counts the characters a match must have. Here a, b, c, "_", the set [xyz]
    // and d make 6; "%" and the trailing blanks add nothing.
    EXPECT_EQ(Lib_FrmCons3::LargoMinimoLike("ab%c_[xyz]d  "), 6);
    EXPECT_EQ(Lib_FrmCons3::LargoMinimoLike("%%"), 0);
    for (bool contiene : {false, true}) {
        SCOPED_TRACE(contiene ? "contains" : "prefix");
        Lib_FrmCons3 f;
        f.CfgUsaConsultaLIKE = contiene;
        Abrir(f);
        DialogosGuion d;  // no error box
        // The text is 20000 characters long, against a varchar(30) column.
        f.CmbSearch[1]->setEditText(QString(20000, u'x'));
        Tecla(f.CmbSearch[1], Qt::Key_F5);
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(f.ListView1->columnCount(), 4);
        EXPECT_TRUE(f.sql.contains(QString(20000, u'x'))) << f.sql.left(120).toStdString();
        f.CmdNueva->click();
        // Thirty characters, blanks between words, could still match: the database answers.
        Ejecutar("INSERT INTO T_L VALUES ('77', '" + QString(15, u'y') + QString(15, u'z') + "', NULL, '0.00')");
        // Nueva Busqueda reloads, so the new row is in the list.
        f.CmdNueva->click();
        // In contains mode three blanks sit between the halves. They become "%", so the pattern
        // still needs only 30 characters and the database is asked.
        f.CmbSearch[1]->setEditText(QString(15, u'y') + (contiene ? "   " : "") + QString(15, u'z'));
        Tecla(f.CmbSearch[1], Qt::Key_F5);
        EXPECT_EQ(Columna(f, 0), QStringList{"77"});
        // The extra row is removed so the next round starts from the four fixture rows.
        Ejecutar("DELETE FROM T_L WHERE Codigo = '77'");
    }
}

TEST_F(ListaBusqueda, OrdenPorEncabezadosYFechas) {
    Lib_FrmCons3 f;
    f.OrdenarPorLwv = true;
    Abrir(f);
    EXPECT_EQ(Columna(f, 0), (QStringList{"10", "124", "2", "9"}));  // texts: "10" before "9"
    f.ListView1_ColumnClick(1);  // descending
    EXPECT_EQ(Columna(f, 1), (QStringList{"O'Hara", "Caja roja", "caja azul", "Banco"}));
    f.ListView1_ColumnClick(0);  // another column: the one direction reverses again
    EXPECT_EQ(Columna(f, 0), (QStringList{"10", "124", "2", "9"}));
    // A second click on the same column reverses its direction.
    f.ListView1_ColumnClick(0);
    EXPECT_EQ(Columna(f, 0), (QStringList{"9", "2", "124", "10"}));

    // A date column: re-queried in the statement's order, the statement in force kept.
    const QString antes = f.sql;
    // The list does not sort a date column itself; the dialog queries again.
    f.ListView1_ColumnClick(2);
    EXPECT_EQ(f.sql, antes);
    EXPECT_FALSE(f.OrdenarPorLwv);
    EXPECT_FALSE(f.ListView1->isSortingEnabled());
    // The order is ascending by date with the NULL date first: 124, then January's 10, February's
    // 2 and March's 9.
    EXPECT_EQ(Columna(f, 0), (QStringList{"124", "10", "2", "9"}));
    // F5 after the date sort: the statement without the date order.
    f.CmbSearch[1]->setEditText("caja");
    Tecla(f.CmbSearch[1], Qt::Key_F5);
    // The default statement had no ORDER BY, and the date sort did not add one to sql, so the
    // filtered statement has none.
    EXPECT_FALSE(f.sql.contains("order"));
    // These are the two codes whose description starts with "caja", in statement order.
    EXPECT_EQ(Columna(f, 0), (QStringList{"9", "10"}));

    Ejecutar("CREATE TABLE T_R (Codigo varchar(4), FechaHoraFinRomaneo datetime)");
    Ejecutar("INSERT INTO T_R VALUES ('a', '2024-01-20T00:00:00')");
    Ejecutar("INSERT INTO T_R VALUES ('b', '2024-05-20T00:00:00')");
    Ejecutar("INSERT INTO T_R VALUES ('c', '2024-03-20T00:00:00')");
    Lib_FrmCons3 g;
    Abrir(g, "SELECT Codigo, FechaHoraFinRomaneo FROM T_R");
    // The first click on this column orders it newest first: May's b, March's c, January's a.
    g.ListView1_ColumnClick(1);
    EXPECT_EQ(Columna(g, 0), (QStringList{"b", "c", "a"}));
}

TEST_F(ListaBusqueda, AceptarYCancelar) {
    {  // a single row, further columns (one unmatched) and the key
        Lib_FrmCons3 f;
        // The key name is matched against Codigo without regard to case.
        f.CampoDevuelto = "codigo";
        f.CmpsDevueltos = {"Descripcion", "NoEsta"};
        Abrir(f);
        f.CmbSearch[1]->setEditText("ban");
        // "ban" selects Banco and Return accepts it.
        Tecla(f.CmbSearch[1], Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.ValorDevuelto, Variant("2"));
        // A returned field that is not a column gives an empty string in its place, which keeps
        // Valores in step with CmpsDevueltos.
        EXPECT_EQ(f.Valores, (QList<Variant>{Variant("Banco"), Variant(QString())}));
    }
    {  // no CampoDevuelto: the value taken last
        Lib_FrmCons3 f;
        f.CmpsDevueltos = {"Descripcion"};
        Abrir(f);
        f.CmdAceptar->click();
        // Nothing was typed, so the first row, "Caja roja", is the one read.
        EXPECT_EQ(f.ValorDevuelto, Variant("Caja roja"));
    }
    {  // checks: every ticked row's key, in list order; Marcar inverts
        Lib_FrmCons3 f;
        f.CheckBoxes = true;
        Abrir(f);
        f.ValorDevuelto = Variant("VIEJO");
        // Marcar checks every row; one row is then unchecked so that only ticked rows are
        // returned.
        f.CmdTodos->click();
        f.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        f.ListView1->setFocus();
        Tecla(f.ListView1, Qt::Key_Return);
        // With no CampoDevuelto given, the first column's name is filled in.
        EXPECT_EQ(f.CampoDevuelto, "Codigo");
        // The unchecked second row, 10, is left out. ValorDevuelto is not touched in check mode.
        EXPECT_EQ(f.Valores, (QList<Variant>{Variant("9"), Variant("2"), Variant("124")}));
        EXPECT_EQ(f.ValorDevuelto, Variant("VIEJO"));
    }
    {  // checks and none ticked; an empty list without checks
        Lib_FrmCons3 f;
        f.CheckBoxes = true;
        Abrir(f);
        f.CmdAceptar->click();
        // No ticked row gives an empty list, not an unset one.
        EXPECT_EQ(f.Valores, QList<Variant>{});
        Lib_FrmCons3 g;
        Abrir(g, "SELECT Codigo FROM T_L WHERE 1 = 0");
        g.ValorDevuelto = Variant("VIEJO");
        // An empty list still closes on Aceptar and leaves ValorDevuelto as it was.
        g.CmdAceptar->click();
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(g.ValorDevuelto, Variant("VIEJO"));
    }
    {  // Cancelar
        Lib_FrmCons3 f;
        f.CmpsDevueltos = {"Descripcion"};
        Abrir(f);
        f.CmdCancelar->click();
        EXPECT_FALSE(f.isVisible());
        // Cancelar clears the return fields instead of keeping the last values.
        EXPECT_EQ(f.ValorDevuelto, Variant(QString()));
        EXPECT_FALSE(f.Valores.has_value());
        EXPECT_TRUE(f.CmpsDevueltos.isEmpty());
        EXPECT_EQ(f.Cantidades, QList<Variant>{});
    }
}

TEST_F(ListaBusqueda, Cantidades) {
    Lib_FrmCons3 f;
    f.CheckBoxes = true;
    // UsaCantidades makes Insert and Delete change the Cantidad column of the current row.
    f.UsaCantidades = true;
    Abrir(f);
    f.ListView1->setFocus();
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(0));
    QTreeWidgetItem* fila = f.ListView1->topLevelItem(0);
    {
        DialogosGuion d;
        d.EsperaInputBox(std::nullopt, "Ingrese la Cantidad del Articulo...", "Carga de Datos");
        // The prompt is answered with no value, so the quantity stays 0.00 but the row is checked
        // all the same.
        Tecla(f.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    }
    EXPECT_EQ(fila->text(3), "0.00");
    EXPECT_EQ(fila->checkState(0), Qt::Checked);
    // Insert alone raises the quantity to 1.0 without a prompt.
    Tecla(f.ListView1, Qt::Key_Insert);
    EXPECT_EQ(fila->text(3), "1.0");
    // Delete brings the quantity back to 0.00 and unchecks the row.
    Tecla(f.ListView1, Qt::Key_Delete);
    EXPECT_EQ(fila->text(3), "0.00");
    EXPECT_EQ(fila->checkState(0), Qt::Unchecked);
    {
        DialogosGuion d;
        d.EsperaInputBox(QString("2.5"));
        Tecla(f.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    }
    // The typed 2.5 is shown with two decimals.
    EXPECT_EQ(fila->text(3), "2.50");

    // No quantity column: the key handler's error box; Ignore goes on.
    Lib_FrmCons3 g;
    g.UsaCantidades = true;
    Abrir(g, "SELECT Codigo FROM T_L");
    DialogosGuion d;
    // The only box expected is answered Ignore; the checks below show it came from
    // ListView1_KeyDown.
    d.EsperaMsgBoxCon(vbIgnore, "", "");
    g.ListView1->setFocus();
    Tecla(g.ListView1, Qt::Key_Insert);
    ASSERT_EQ(d.Mostrados().size(), 1u);
    EXPECT_TRUE(d.Mostrados()[0].titulo.contains("ListView1_KeyDown") ||
                d.Mostrados()[0].texto.contains("ListView1_KeyDown"))
        << d.Mostrados()[0].titulo.toStdString();
}

TEST_F(ListaBusqueda, NuevoSegunLaTabla) {
    QStringList argumentos;
    QString programa;
    // The hook records the program and arguments that Nuevo would start and reports success, so
    // nothing is started.
    InstalarIniciadorProgramas([&](const QString& p, const QStringList& a) {
        programa = p;
        argumentos = a;
        return true;
    });
    struct Caso {
        QString tabla, esperado;
    };
    // Each table name selects the program Nuevo starts.
    const Caso casos[] = {{"VT_PROVEEDORES", "GX_PADRON"}, {"V_TA_DEPOSITO", "GX_PARAMETRIA"},
                          {"VT_MA_ARTICULOS", "GX_MERCADERIAS"}};
    for (const Caso& c : casos) {
        programa.clear();
        argumentos.clear();
        Lib_FrmCons3 f;
        // No rows are needed, because Nuevo depends only on the table the statement names.
        Abrir(f, "SELECT * FROM " + c.tabla + " WHERE 1 = 0");
        f.CmdNuevo->click();
        EXPECT_TRUE(programa.contains(c.esperado, Qt::CaseInsensitive) ||
                    argumentos.join(' ').contains(c.esperado, Qt::CaseInsensitive))
            << c.tabla.toStdString() << " " << programa.toStdString() << " " << argumentos.join(' ').toStdString();
        // The supplier program also gets a "0" among its arguments.
        if (c.tabla == "VT_PROVEEDORES") {
            EXPECT_TRUE(argumentos.join(' ').contains("0"));
        }
        if (c.tabla == "V_TA_DEPOSITO") {
            EXPECT_TRUE(argumentos.join(' ').contains("V_TA_DEPOSITO"));
        }
        // The dialog stays open after Nuevo.
        EXPECT_TRUE(f.isVisible());
    }
    // The hook captures this test's locals by reference, so it is removed before they go out of
    // scope.
    InstalarIniciadorProgramas(nullptr);
}

TEST_F(ListaBusqueda, FaltanteDeStockConF12) {
    Ejecutar("DELETE FROM V_MV_FALTANTES");
    // The shortage table is emptied and the application user is set, so each count below starts
    // from zero.
    gUsuarioActual = "ANA";
    const QString sql = "SELECT IdArticulo, Descripcion FROM V_MA_ARTICULOS ORDER BY IdArticulo";
    {  // answered No: nothing
        Lib_FrmCons3 f;
        Abrir(f, sql);
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbNo, "como un faltante de stock?", "Atención!");
        Tecla(f.ListView1, Qt::Key_F12);
    }
    // Answering No records nothing.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_FALTANTES"), 0);
    {  // a lookup of something else: F12 does nothing
        Lib_FrmCons3 f;
        Abrir(f);
        DialogosGuion d;
        // No box is scripted, because F12 over a list that is not of articles asks nothing.
        Tecla(f.ListView1, Qt::Key_F12);
    }
    QString codigo;
    {
        Lib_FrmCons3 f;
        Abrir(f, sql);
        // The question names the selected row's code, trimmed.
        codigo = f.Seleccionada()->text(0).trimmed();
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbYes, "Desea informar el articulo " + codigo + " ", "Atención!");
        // F12 in the search box works as it does in the list.
        Tecla(f.CmbSearch[0], Qt::Key_F12);
    }
    // One row is recorded for that article, with the user and a time stamp.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_FALTANTES WHERE Usuario = 'ANA' AND FechaHora IS NOT NULL "
                    "AND LTRIM(IdArticulo) = '" + codigo + "'"),
              1);
    {  // no application user: the database login user
        gUsuarioActual.clear();
        const QString login = gDbPrincipal().gUsuario;
        ASSERT_FALSE(login.isEmpty());
        Lib_FrmCons3 f;
        Abrir(f, sql);
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbYes, "como un faltante de stock?", "Atención!");
        Tecla(f.ListView1, Qt::Key_F12);
        // Pendientes 0 means the scripted question was shown.
        ASSERT_EQ(d.Pendientes(), 0);
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_FALTANTES WHERE Usuario = '" + login + "'"), 1);
        gUsuarioActual = "ANA";
    }
    {  // a refused INSERT is told; Retry runs it again, Abort leaves, nothing is recorded
        // The table is rebuilt with a CHECK that refuses user ANA, so the INSERT fails.
        Ejecutar("DROP TABLE V_MV_FALTANTES");
        Ejecutar("CREATE TABLE V_MV_FALTANTES (FechaHora datetime NULL, IdArticulo varchar(25) NULL, "
                 "Descripcion varchar(150) NULL, Usuario varchar(50) NULL CHECK (Usuario <> 'ANA'))");
        Lib_FrmCons3 f;
        Abrir(f, sql);
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbYes, "como un faltante de stock?");
        // The failure box is answered Retry, which runs the INSERT again. It fails again, and the
        // next box is answered Abort.
        d.EsperaMsgBoxCon(vbRetry, "");
        d.EsperaMsgBoxCon(vbAbort, "");
        Tecla(f.ListView1, Qt::Key_F12);
        ASSERT_EQ(d.Mostrados().size(), 3u);
        EXPECT_TRUE(d.Mostrados()[2].titulo.contains("Form_KeyDown") || d.Mostrados()[2].texto.contains("Form_KeyDown"))
            << d.Mostrados()[2].titulo.toStdString() << " / " << d.Mostrados()[2].texto.toStdString();
    }
    // The refused INSERT left the rebuilt table empty.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MV_FALTANTES"), 0);
}
}  // namespace
