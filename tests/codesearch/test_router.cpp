// The router: which keys and Tags open the control, where it goes and how big it is, and the
// first search.
#include "BaseBusqueda.h"

#include "codesearch/Rt_BusquedaCodigo.h"
#include "formkit/Controles.h"
#include "formkit/PictureBox.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QGroupBox>

namespace {

class Router : public BaseBusqueda {
protected:
    void SetUp() override {
        BaseBusqueda::SetUp();
        forma.resize(PixelesDeTwips(9000), PixelesDeTwips(6000));
        marco = new QGroupBox(&forma);
        marco->setGeometry(PixelesDeTwips(600), PixelesDeTwips(300), PixelesDeTwips(6000), PixelesDeTwips(3000));
        caja = new QLineEdit(marco);
        caja->setGeometry(PixelesDeTwips(120), PixelesDeTwips(240), PixelesDeTwips(2000), PixelesDeTwips(285));
        SetTag(caja, "TC");
        control->setParent(&forma);
        control->hide();
        forma.show();
    }
    void TearDown() override { control.reset(); }
    // As the host calls it from the box's key-up.
    void Tecla(int k, const QString& modo = "0") {
        control->Buscar = caja->text();
        AbrirBusquedaCodigo(*control, *caja, k, modo);
    }

    QWidget forma;
    QGroupBox* marco = nullptr;
    QLineEdit* caja = nullptr;
};

TEST_F(Router, KeysThatOpen) {
    struct Caso {
        int tecla;
        bool abre;
    };
    const Caso casos[] = {
        {vbKeyTab, false},    {vbKeyReturn, false}, {vbKeyEscape, false}, {vbKeyLeft, false},
        {vbKeyDown, false},   {vbKeyShift, false},  {vbKeyF1 + 11, false}, {vbKeyDelete, true},
        {vbKeyBack, true},    {vbKeySpace, true},   {'7', true},          {'C', true},
        {vbKeyNumpad0, true}, {vbKeyF1 + 4, true},  {vbKeyF1 + 10, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        control->hide();
        caja->setText("IC");
        Tecla(c.tecla);
        EXPECT_EQ(!control->isHidden(), c.abre);
    }
}

TEST_F(Router, ExcludedAndUnknownTagsOpenNothing) {
    const std::pair<const char*, bool> casos[] = {
        {"NO_EXISTE", false}, {"ZONA ", true}, {" zona", true}, {"TA_CODIGOSPOSTALES ", true},
        {"V_MA_PRECIOSCAB", true}, {"rec", true}, {"MA_CUENTASSUC", true},
    };
    for (const auto& [tag, excluida] : casos) {
        SCOPED_TRACE(tag);
        SetTag(caja, tag);
        SetTag(control->TxtBusqueda, "antes");
        caja->setText("12/03/2024");
        Tecla('1');
        EXPECT_TRUE(control->isHidden());
        EXPECT_EQ(caja->text(), "12/03/2024");
        EXPECT_EQ(Tag(caja), tag);
        // Excluded: the catalogue is not asked; an unknown name is.
        EXPECT_EQ(Tag(control->TxtBusqueda) == "antes", excluida);
    }
    // "REC " with a blank is not excluded, only unknown.
    SetTag(caja, "REC ");
    Tecla('1');
    EXPECT_EQ(Tag(control->TxtBusqueda), "REC ");
    EXPECT_TRUE(control->isHidden());
}

// Placed over the box through its containers, its search box covering the box; sized from it.
TEST_F(Router, PlaceAndSize) {
    caja->setText("CAJA");
    Tecla('A');
    ASSERT_FALSE(control->isHidden());
    EXPECT_EQ(control->pos(), QPoint(PixelesDeTwips(600 + 120), PixelesDeTwips(300 + 240 - 20)));
    EXPECT_EQ(control->size(), QSize(PixelesDeTwips(3900), caja->height() * 10));
    EXPECT_EQ(TwipsDePixeles(control->height()), 2850);
    EXPECT_EQ(control->CodigoAnt, "CAJA");
    EXPECT_EQ(control->CodigoNoConfirmado, "CAJA");
    EXPECT_EQ(control->TxtBusqueda->text(), "CAJA");
    EXPECT_EQ(Descripciones(), QStringList({"EGRESO DE CAJA", "EGRESO DE CAJA NORTE", "INGRESO DE CAJA"}));
    EXPECT_EQ(caja->text(), "CAJA");

    control->hide();
    caja->resize(PixelesDeTwips(5000), caja->height());
    Tecla(vbKeyF1 + 4, "1");
    EXPECT_EQ(control->pos(), QPoint(PixelesDeTwips(120), PixelesDeTwips(240 - 20)));
    EXPECT_EQ(control->width(), PixelesDeTwips(5000));

    control->hide();
    Tecla('A', "x");
    EXPECT_EQ(control->pos(), QPoint(0, 0));

    // A box right on the form: its own place.
    auto* suelta = new QLineEdit(&forma);
    suelta->setGeometry(PixelesDeTwips(300), PixelesDeTwips(1500), PixelesDeTwips(1000), PixelesDeTwips(285));
    SetTag(suelta, "TC");
    control->hide();
    control->Buscar = "x";
    AbrirBusquedaCodigo(*control, *suelta, 'A', "0");
    EXPECT_EQ(control->pos(), QPoint(PixelesDeTwips(300), PixelesDeTwips(1500 - 20)));
}

// Near the window's right or bottom edge the control moves left or up just enough to lie inside
// the window; a box far from the edges keeps its place (above).
TEST_F(Router, TheWindowHoldsTheWholeControl) {
    struct Caso {
        int left, top;  // the box's place on the form, in twips
        bool mueveX, mueveY;
    };
    const Caso casos[] = {
        {7000, 1000, true, false},  // would cross the right edge
        {300, 4500, false, true},   // the bottom edge
        {7000, 4500, true, true},   // both
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.left * 10000 + c.top);
        auto* suelta = new QLineEdit(&forma);
        suelta->setGeometry(PixelesDeTwips(c.left), PixelesDeTwips(c.top), PixelesDeTwips(1000), PixelesDeTwips(285));
        SetTag(suelta, "TC");
        control->hide();
        control->Buscar = "x";
        AbrirBusquedaCodigo(*control, *suelta, 'A', "0");
        ASSERT_FALSE(control->isHidden());
        EXPECT_EQ(control->x(), c.mueveX ? forma.width() - control->width() : suelta->x());
        EXPECT_EQ(control->y(), c.mueveY ? forma.height() - control->height() : suelta->y() - PixelesDeTwips(20));
        EXPECT_TRUE(forma.rect().contains(control->geometry()));
        delete suelta;
    }
    // A control larger than its window starts at the window's left and top.
    forma.resize(PixelesDeTwips(3000), PixelesDeTwips(2000));
    control->hide();
    Tecla('A');
    EXPECT_EQ(control->pos(), QPoint(0, 0));
}

// Open: a further key searches the box's text again without moving it; F5 places it again.
TEST_F(Router, AnOpenControlSearchesAgain) {
    caja->setText("CAJA");
    Tecla('A');
    control->move(0, 0);
    caja->setText("INGRESO");
    Tecla('O');
    EXPECT_EQ(control->pos(), QPoint(0, 0));
    EXPECT_EQ(Descripciones(), QStringList({"INGRESO DE CAJA"}));
    Tecla(vbKeyF1 + 4);
    EXPECT_EQ(control->pos(), QPoint(PixelesDeTwips(720), PixelesDeTwips(520)));
}

// A single blank lists the first rows; F5 in an empty box opens with an empty list.
TEST_F(Router, BlankAndEmptyBoxes) {
    caja->setText(" ");
    Tecla(vbKeySpace);
    EXPECT_EQ(control->LstBusqueda->count(), 20);
    control->hide();
    caja->clear();
    control->TxtBusqueda->clear();
    Tecla(vbKeyF1 + 4);
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->LstBusqueda->count(), 0);
}

// A date field opens the calendar on its date, fitted to the calendar; its text stays its own.
TEST_F(Router, ADateFieldOpensTheCalendar) {
    SetTag(caja, "fecha");
    caja->setText("05/03/2024");
    caja->setCursorPosition(1);
    Tecla('5');
    ASSERT_FALSE(control->isHidden());
    EXPECT_FALSE(control->Calendar->isHidden());
    EXPECT_TRUE(control->LstBusqueda->isHidden());
    EXPECT_EQ(control->TxtBusqueda->text(), "05/03/2024");
    EXPECT_EQ(control->TxtBusqueda->cursorPosition(), 1);
    EXPECT_EQ(control->CmbMes()->currentText(), "Marzo");
    EXPECT_EQ(control->size(), QSize(control->Calendar->width(), control->Calendar->height() + control->TxtBusqueda->height()));
    // Laid out at that size although it was hidden when it took it: the images inside.
    EXPECT_LT(control->ImgX->geometry().right(), control->width());
    EXPECT_LT(control->TxtBusqueda->width(), control->IMGOK->x());
    EXPECT_EQ(caja->text(), "05/03/2024");
    EXPECT_EQ(Tag(caja), "fecha");
}

TEST_F(Router, TheOldVoucherTypeTagIsSearchedAsTheNewOne) {
    SetTag(caja, "Vt_TA_Cpte");
    caja->setText("NOTA");
    Tecla('A');
    ASSERT_FALSE(control->isHidden());
    EXPECT_EQ(Tag(control->TxtBusqueda), "V_TA_Cpte");
    EXPECT_EQ(control->Tabla, "VT_TA_Cpte");
    EXPECT_EQ(Codigos(), QStringList({"NC", "ND"}));
    EXPECT_EQ(Tag(caja), "Vt_TA_Cpte");
}

}  // namespace
