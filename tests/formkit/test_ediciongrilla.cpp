// The line editor over a flex grid, and the focus events with the Validate rule.
#include "formkit/EdicionGrilla.h"
#include "formkit/EventosFoco.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A grid in a frame, the editor beside it in the same frame, as forms lay them out.
struct GrillaConEditor {
    QWidget forma;
    QGroupBox* marco = new QGroupBox(&forma);
    FlexGrid* grilla = new FlexGrid(marco);
    QLineEdit* editor = new QLineEdit(marco);
    QPushButton* otro = new QPushButton(&forma);

    GrillaConEditor() {
        forma.resize(500, 300);
        marco->setGeometry(10, 20, 480, 200);
        grilla->setGeometry(7, 31, 400, 120);
        grilla->SetCols(4);
        grilla->SetRows(30);
        for (int c = 0; c < 4; ++c) grilla->SetColWidth(c, 1200);
        editor->setFrame(false);
        editor->hide();
        otro->setGeometry(10, 250, 80, 25);
    }
    void Mostrar() {
        forma.show();
        QApplication::setActiveWindow(&forma);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    }
};
}  // namespace

TEST(EdicionGrilla, ElEditorCubreLaCelda) {
    GrillaConEditor v;
    v.Mostrar();
    v.grilla->SetRow(3);
    v.grilla->SetCol(2);
    EdicionGrilla::ColocarSobreCelda(*v.grilla, *v.editor);
    v.editor->show();
    const QRect celda = v.grilla->visualRect(v.grilla->model()->index(2, 2));
    const QRect enPantalla(v.grilla->viewport()->mapToGlobal(celda.topLeft()), celda.size());
    EXPECT_EQ(QRect(v.editor->mapToGlobal(QPoint(0, 0)), v.editor->size()), enPantalla);
}

TEST(EdicionGrilla, TextoAlAbrir) {
    struct Caso {
        int tecla;
        QString texto;
        int caret;
    };
    const Caso casos[] = {
        {13, "123,45", 6}, {32, "123,45", 6}, {8, "123,45", 6}, {0, "123,45", 6},
        {'5', "5", 1},     {'C', "C", 1},     {0xF1, "ñ", 1},
    };
    QLineEdit editor;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        editor.setText("viejo");
        EdicionGrilla::TextoAlAbrir(editor, "123,45", c.tecla);
        EXPECT_EQ(editor.text(), c.texto);
        EXPECT_EQ(editor.cursorPosition(), c.caret);
    }
}

// The text goes back into the cell the editor was opened on, once, whichever of the grid's
// focus or the cell's change comes first.
TEST(EdicionGrilla, DevolverAlTomarElFocoOAlDejarLaCelda) {
    GrillaConEditor v;
    v.Mostrar();
    QObject::connect(v.grilla, &FlexGrid::GotFocus, [&] { EdicionGrilla::Devolver(*v.grilla, *v.editor); });
    QObject::connect(v.grilla, &FlexGrid::LeaveCell, [&] { EdicionGrilla::Devolver(*v.grilla, *v.editor); });
    v.grilla->SetRow(2);
    v.grilla->SetCol(1);
    v.grilla->SetText("viejo");

    v.editor->show();
    v.editor->setText("nuevo");
    v.editor->setFocus();
    EdicionGrilla::EnfocarGrilla(*v.grilla);
    EXPECT_TRUE(v.editor->isHidden());
    EXPECT_EQ(v.grilla->TextMatrix(2, 1), "nuevo");

    // The cell changes while the editor is open and the grid never lost the focus.
    v.editor->show();
    v.editor->setText("otro");
    v.grilla->SetRow(3);
    EXPECT_TRUE(v.editor->isHidden());
    EXPECT_EQ(v.grilla->TextMatrix(2, 1), "otro");
    EXPECT_EQ(v.grilla->TextMatrix(3, 1), "");
    EXPECT_FALSE(EdicionGrilla::Devolver(*v.grilla, *v.editor));
}

TEST(EdicionGrilla, DesplazaUnaFilaSoloBajoElBorde) {
    GrillaConEditor v;
    v.Mostrar();
    v.grilla->SetRow(1);
    const long arriba = v.grilla->TopRow();
    EdicionGrilla::DesplazarSiHaceFalta(*v.grilla);
    EXPECT_EQ(v.grilla->TopRow(), arriba);
    // The grid keeps its current cell in view; a cell whose bottom is past the grid's height
    // (a row taller than the grid) scrolls one row.
    v.grilla->setRowHeight(4, 200);
    v.grilla->SetRow(5);
    const long antes = v.grilla->TopRow();
    ASSERT_GT(v.grilla->CellTop() + v.grilla->CellHeight(), TwipsDePixeles(v.grilla->height()));
    EdicionGrilla::DesplazarSiHaceFalta(*v.grilla);
    EXPECT_EQ(v.grilla->TopRow(), antes + 1);
}

// Validate of the control left comes before its LostFocus and the GotFocus of the control
// entered, only when the control entered causes validation; a window losing the activation
// raises nothing, and getting it back neither.
TEST(EventosFoco, ValidateSegunElControlQueRecibe) {
    QWidget forma;
    auto* a = new QLineEdit(&forma);
    auto* b = new QLineEdit(&forma);
    auto* boton = new QPushButton(&forma);
    boton->setFocusPolicy(Qt::StrongFocus);
    SetCausesValidation(boton, false);
    EventosFoco eventos(forma);
    QStringList vistos;
    auto nombre = [&](QWidget* w) { return w == a ? "a" : w == b ? "b" : w == boton ? "boton" : "?"; };
    QObject::connect(&eventos, &EventosFoco::Validate, [&](QWidget* w) { vistos << QString("Validate ") + nombre(w); });
    QObject::connect(&eventos, &EventosFoco::LostFocus, [&](QWidget* w) { vistos << QString("Lost ") + nombre(w); });
    QObject::connect(&eventos, &EventosFoco::GotFocus, [&](QWidget* w) { vistos << QString("Got ") + nombre(w); });
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));

    a->setFocus();
    b->setFocus();
    boton->setFocus();
    a->setFocus();
    EXPECT_EQ(vistos, QStringList({"Got a", "Validate a", "Lost a", "Got b", "Lost b", "Got boton", "Validate boton",
                                   "Lost boton", "Got a"}));

    vistos.clear();
    QWidget otra;
    auto* ajena = new QLineEdit(&otra);
    otra.show();
    QApplication::setActiveWindow(&otra);
    ajena->setFocus();
    QApplication::setActiveWindow(&forma);
    a->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(vistos.isEmpty()) << vistos.join(", ").toStdString();
    EXPECT_TRUE(CausesValidation(a));
    EXPECT_FALSE(CausesValidation(boton));
}

// The inside of a control (a widget whose focus proxy it is) stands for the control.
TEST(EventosFoco, ElProxyEsElControl) {
    QWidget forma;
    auto* a = new QLineEdit(&forma);
    auto* popup = new QWidget(&forma);
    auto* caja = new QLineEdit(popup);
    popup->setFocusProxy(caja);
    SetCausesValidation(popup, false);
    EventosFoco eventos(forma);
    QList<QWidget*> validados, entrados;
    QObject::connect(&eventos, &EventosFoco::Validate, [&](QWidget* w) { validados << w; });
    QObject::connect(&eventos, &EventosFoco::GotFocus, [&](QWidget* w) { entrados << w; });
    forma.show();
    QApplication::setActiveWindow(&forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    a->setFocus();
    popup->setFocus();
    EXPECT_EQ(entrados, QList<QWidget*>({a, popup}));
    EXPECT_TRUE(validados.isEmpty());
    EXPECT_EQ(EventosFoco::ControlDe(caja), popup);
}
