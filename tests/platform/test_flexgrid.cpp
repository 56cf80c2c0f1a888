// The flex grid: cells addressed with the fixed row counted, widths in twips, current cell and
// the order of its events.
#include "platform/FlexGrid.h"
#include "platform/ColorVb.h"
#include "platform/Teclas.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Records every event with the current cell as the grid reports it at that moment.
struct Registro {
    explicit Registro(FlexGrid& g) : g_(g) {
        auto poner = [this](const char* n) {
            return [this, n] { eventos << QString::fromLatin1(n) + QStringLiteral("(%1,%2)").arg(g_.Row()).arg(g_.Col()); };
        };
        QObject::connect(&g, &FlexGrid::LeaveCell, poner("Leave"));
        QObject::connect(&g, &FlexGrid::EnterCell, poner("Enter"));
        QObject::connect(&g, &FlexGrid::RowColChange, poner("RowCol"));
    }
    FlexGrid& g_;
    QStringList eventos;
};
}  // namespace

TEST(FlexGrid, CeldasConLaFilaFija) {
    FlexGrid g;
    g.SetCols(3);
    g.SetRows(3);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.FixedRows(), 1);
    g.SetTextMatrix(0, 1, "Banco");
    g.SetTextMatrix(2, 2, "125");
    EXPECT_EQ(g.TextMatrix(0, 1), "Banco");
    EXPECT_EQ(g.TextMatrix(2, 2), "125");
    EXPECT_EQ(g.TextMatrix(1, 2), "");
    EXPECT_EQ(g.horizontalHeaderItem(1)->text(), "Banco");  // the fixed row is the header
    EXPECT_THROW(g.TextMatrix(3, 0), std::out_of_range);
    EXPECT_THROW(g.SetTextMatrix(0, 3, "x"), std::out_of_range);

    g.AddItem("a\tb\tc");
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 1), "b");
    g.AddItem("x\ty", 1);
    EXPECT_EQ(g.TextMatrix(1, 0), "x");
    EXPECT_EQ(g.TextMatrix(4, 2), "c");
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 0), "a");

    g.Clear();  // every text, the header's too; the size stays
    EXPECT_EQ(g.TextMatrix(0, 1), "");
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cols(), 3);
}

TEST(FlexGrid, NoQuitaLaUltimaLineaNiLaFija) {
    FlexGrid g;
    g.SetRows(2);
    EXPECT_THROW(g.RemoveItem(1), std::invalid_argument);
    EXPECT_THROW(g.RemoveItem(0), std::out_of_range);
    EXPECT_EQ(g.Rows(), 2);
}

TEST(FlexGrid, SinFilaFija) {
    FlexGrid g;
    g.SetCols(2);
    g.SetRows(2);
    g.SetTextMatrix(0, 0, "titulo");
    g.SetTextMatrix(1, 0, "linea");
    g.SetFixedRows(0);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(0, 0), "titulo");
    EXPECT_EQ(g.TextMatrix(1, 0), "linea");
    g.SetRow(0);
    EXPECT_EQ(g.Row(), 0);
    g.SetFixedRows(1);
    EXPECT_EQ(g.TextMatrix(0, 0), "titulo");
    EXPECT_EQ(g.Row(), 1);
}

TEST(FlexGrid, ColumnaFija) {
    FlexGrid g;
    g.SetCols(3);
    g.SetRows(3);
    g.SetBackColorFixed(RGB(200, 200, 200));
    g.SetFixedCols(1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Col(), 1);  // the current cell leaves the fixed column
    g.SetTextMatrix(2, 0, "2");
    EXPECT_EQ(g.TextMatrix(2, 0), "2");
    EXPECT_EQ(g.ColorFondo(2, 0), RGB(200, 200, 200));
    EXPECT_THROW(g.SetCol(0), std::out_of_range);
    g.AddItem("3\tx");
    EXPECT_EQ(g.ColorFondo(3, 0), RGB(200, 200, 200));
    EXPECT_FALSE(g.item(2, 0)->flags() & Qt::ItemIsSelectable);
}

TEST(FlexGrid, AnchosEnTwipsYCeroOculta) {
    FlexGrid g;
    g.SetCols(3);
    g.SetColWidth(0, 1500);
    EXPECT_EQ(g.ColWidth(0), 1500);
    EXPECT_EQ(g.columnWidth(0), 100);
    g.SetColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_TRUE(g.isColumnHidden(1));
    g.SetColWidth(1, 600);
    EXPECT_FALSE(g.isColumnHidden(1));
    EXPECT_EQ(g.ColWidth(1), 600);
}

TEST(FlexGrid, AlineacionGeneralNumerosALaDerecha) {
    FlexGrid g;
    g.SetRows(8);
    struct Caso { const char* texto; Qt::Alignment alineacion; } casos[] = {
        {"1,234.56", Qt::AlignRight}, {"12345678", Qt::AlignRight}, {"-5", Qt::AlignRight},
        {"CAJA", Qt::AlignLeft},      {"12A", Qt::AlignLeft},       {"", Qt::AlignLeft},
    };
    long fila = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        g.SetTextMatrix(fila, 0, QString::fromUtf8(c.texto));
        EXPECT_EQ(Qt::Alignment(g.item(int(fila - 1), 0)->textAlignment()), c.alineacion | Qt::AlignVCenter);
        ++fila;
    }
    // A cell that stops being a number goes back to the left.
    g.SetTextMatrix(1, 0, QStringLiteral("x"));
    EXPECT_EQ(Qt::Alignment(g.item(0, 0)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(FlexGrid, CeldaAngostaCortaElTextoSinPuntosSuspensivos) {
    // The end of a cut cell shows the text's own glyphs (ink above the baseline), never the
    // three dots of an elided text.
    FlexGrid g;
    g.SetRows(3);
    g.SetColWidth(0, 600);
    g.resize(200, 120);
    g.SetTextMatrix(1, 0, QStringLiteral("123456789012345678"));
    g.SetTextMatrix(2, 0, QStringLiteral("WWWWWWWWWWWWWWWW"));
    g.show();
    QCoreApplication::processEvents();
    const QImage img = g.viewport()->grab().toImage();
    const int alto = QFontMetrics(g.font()).capHeight();
    for (int fila = 0; fila < 2; ++fila) {
        SCOPED_TRACE(fila);
        const QRect r = g.visualRect(g.model()->index(fila, 0));
        bool tinta = false;
        for (int y = r.center().y() - alto / 2 + 1; y < r.center().y(); ++y)
            for (int x = r.right() - 8; x <= r.right() - 3; ++x) tinta = tinta || qGray(img.pixel(x, y)) < 128;
        EXPECT_TRUE(tinta);
    }
}

TEST(FlexGrid, ColoresDeCelda) {
    FlexGrid g;
    g.SetCols(2);
    g.SetRows(3);
    g.SetRow(2);
    g.SetCol(1);
    g.SetCellBackColor(RGB(0, 255, 255));
    g.SetCellForeColor(vbRed);
    EXPECT_EQ(g.ColorFondo(2, 1), RGB(0, 255, 255));
    EXPECT_EQ(g.CellForeColor(), vbRed);
    EXPECT_NE(g.ColorFondo(1, 1), RGB(0, 255, 255));
    g.SetBackColorFixed(RGB(10, 20, 30));
    EXPECT_EQ(g.ColorFondo(0, 0), RGB(10, 20, 30));
}

// Leaving the old cell comes before entering the new one, with Row and Col still the old ones.
TEST(FlexGrid, OrdenDeEventosAlMoverLaCelda) {
    FlexGrid g;
    g.SetCols(3);
    g.SetRows(4);
    Registro r(g);
    g.SetRow(2);
    EXPECT_EQ(r.eventos, QStringList({"Leave(1,0)", "Enter(2,0)", "RowCol(2,0)"}));
    r.eventos.clear();
    g.SetRow(2);  // the same cell: nothing
    EXPECT_TRUE(r.eventos.isEmpty());
    g.SetCol(2);
    EXPECT_EQ(r.eventos, QStringList({"Leave(2,0)", "Enter(2,2)", "RowCol(2,2)"}));
    r.eventos.clear();

    // The user's move (the view's current cell) raises the same events in the same order.
    g.setCurrentCell(0, 1);  // line 1 (row 0 is the fixed one)
    EXPECT_EQ(r.eventos, QStringList({"Leave(2,2)", "Enter(1,1)", "RowCol(1,1)"}));
    r.eventos.clear();
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &abajo);
    EXPECT_EQ(r.eventos, QStringList({"Leave(1,1)", "Enter(2,1)", "RowCol(2,1)"}));

    EXPECT_THROW(g.SetRow(0), std::out_of_range);  // the fixed row is never current
    EXPECT_THROW(g.SetCol(3), std::out_of_range);
}

// A click on a cell: the move's events, then Click.
TEST(FlexGrid, ClickDespuesDeMoverLaCelda) {
    FlexGrid g;
    g.resize(300, 200);
    g.SetCols(3);
    g.SetRows(4);
    g.show();
    Registro r(g);
    QObject::connect(&g, &FlexGrid::Click, [&r] { r.eventos << QStringLiteral("Click(%1,%2)").arg(r.g_.Row()).arg(r.g_.Col()); });
    const QPoint centro = g.visualRect(g.model()->index(1, 2)).center();  // row 2, col 2
    QMouseEvent baja(QEvent::MouseButtonPress, centro, g.viewport()->mapToGlobal(centro), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, g.viewport()->mapToGlobal(centro), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.viewport(), &baja);
    QCoreApplication::sendEvent(g.viewport(), &sube);
    EXPECT_EQ(r.eventos, QStringList({"Leave(1,0)", "Enter(2,2)", "RowCol(2,2)", "Click(2,2)"}));
}

TEST(FlexGrid, TeclasAnuladasPorElManejador) {
    FlexGrid g;
    g.SetCols(2);
    g.SetRows(4);
    QStringList eventos;
    QObject::connect(&g, &FlexGrid::KeyDown, [&](int& codigo, int shift) {
        eventos << QStringLiteral("KeyDown %1 %2").arg(codigo).arg(shift);
        if (codigo == vbKeyDown) codigo = 0;  // swallowed: the cell does not move
    });
    QObject::connect(&g, &FlexGrid::KeyPress, [&](int& ascii) { eventos << QStringLiteral("KeyPress %1").arg(ascii); });
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &abajo);
    EXPECT_EQ(g.Row(), 1);
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    QCoreApplication::sendEvent(&g, &letra);
    EXPECT_EQ(eventos, QStringList({"KeyDown 40 0", "KeyDown 65 1", "KeyPress 65"}));
}

TEST(FlexGrid, ElTamanoReducidoDejaLaCeldaDentro) {
    FlexGrid g;
    g.SetCols(4);
    g.SetRows(5);
    g.SetRow(4);
    g.SetCol(3);
    g.SetRows(2);
    g.SetCols(2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Text(), "");
    g.SetText("x");
    EXPECT_EQ(g.TextMatrix(1, 1), "x");
}

TEST(FlexGrid, GeometriaDeLaCeldaActual) {
    FlexGrid g;
    g.resize(400, 200);
    g.SetCols(3);
    g.SetRows(3);
    g.SetColWidth(0, 1500);
    g.SetColWidth(1, 900);
    g.SetCol(1);
    g.show();
    EXPECT_NEAR(g.CellWidth(), 900, 15);  // the grid line is not the cell's
    EXPECT_GE(g.CellLeft(), 1500);
    EXPECT_GT(g.CellTop(), 0);  // below the fixed row
    EXPECT_GT(g.CellHeight(), 0);
}
