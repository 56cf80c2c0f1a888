// The month calendar of date fields: the grid of a month, its colours, the first opening, a date
// that moves it, the day clicked, double-clicked or confirmed, the combos, and the month names.
#include "BaseBusqueda.h"

#include "formkit/Controles.h"
#include "platform/ColorVb.h"
#include "platform/Reloj.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class Calendario : public BaseBusqueda {
protected:
    void SetUp() override {
        BaseBusqueda::SetUp();
        // Today is a Wednesday in July 2025.
        Reloj::InstalarAhora([] { return QDateTime(QDate(2025, 7, 16), QTime(9, 30)); });
        control->show();
    }
    // Opened over a date field holding `texto`, as the router opens it.
    void Abrir(const QString& texto) {
        control->Buscar = texto;
        ASSERT_TRUE(control->BusquedaDisponible("fecha"));
        control->Buscar = texto;
        control->Busqueda();
        ASSERT_FALSE(control->Calendar->isHidden());
    }
    QStringList Captions() const {
        QStringList r;
        for (const QPushButton* b : control->OptDia()) r << b->text();
        return r;
    }
    // The pressed day's caption; "" for none.
    QString Pulsado() const {
        QString r;
        for (const QPushButton* b : control->OptDia())
            if (b->isChecked()) r += b->text();
        return r;
    }
    QPushButton* Dia(const QString& caption) const { return control->OptDia()[control->IndCaption(caption)]; }
};

TEST_F(Calendario, TheGridOfAMonth) {
    struct Caso {
        int mes, año;
        int primero;  // the button of day 1
        int dias;
    };
    const Caso casos[] = {
        {9, 2024, 0, 30},   // begins on a Sunday
        {3, 2025, 6, 31},   // begins on a Saturday: day 31 on button 36
        {2, 2024, 4, 29},
        {2, 2023, 3, 28},
        {2, 2000, 2, 29},
        {12, 2024, 0, 31},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1/%2").arg(c.mes).arg(c.año).toStdString());
        control->ArmarAlmanaque(Variant(c.mes), Variant(c.año));
        EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(Variant(c.mes), Variant(c.año)), c.dias);
        const QStringList captions = Captions();
        ASSERT_EQ(captions.size(), 42);
        for (int i = 0; i < 42; ++i) {
            const int dia = i - c.primero + 1;
            EXPECT_EQ(captions[i], dia >= 1 && dia <= c.dias ? QString::number(dia) : QString(".")) << i;
        }
        EXPECT_TRUE(Pulsado().isEmpty());
    }
    // March 2025: Saturday and Sunday red, weekdays blue, fillers black and disabled; all bold.
    control->ArmarAlmanaque(Variant(3), Variant("2025"));
    const auto& d = control->OptDia();
    EXPECT_EQ(d[36]->text(), "31");
    EXPECT_EQ(ForeColor(d[6]), vbRed);
    EXPECT_EQ(ForeColor(d[7]), vbRed);
    EXPECT_EQ(ForeColor(d[8]), vbBlue);
    EXPECT_EQ(ForeColor(d[12]), vbBlue);
    EXPECT_EQ(ForeColor(d[13]), vbRed);
    EXPECT_EQ(ForeColor(d[0]), vbBlack);
    EXPECT_FALSE(d[0]->isEnabled());
    EXPECT_FALSE(d[37]->isEnabled());
    EXPECT_TRUE(d[6]->isEnabled());
    EXPECT_TRUE(d[0]->font().bold() && d[20]->font().bold());
    // A month and year that form no date leave it as it was.
    control->ArmarAlmanaque(Variant(13), Variant("2024"));
    control->ArmarAlmanaque(Variant(3), Variant("abcd"));
    EXPECT_EQ(d[36]->text(), "31");
    EXPECT_EQ(BusquedaCodigo::CantidadDeDiasDelmes(Variant(3), Variant("abcd")), 0);
}

// Placed as designed: Sunday first, six weeks, the initials over their columns.
TEST_F(Calendario, Layout) {
    const auto& d = control->OptDia();
    ASSERT_EQ(d.size(), 42);
    EXPECT_EQ(d[0]->geometry(), QRect(PixelesDeTwips(120), PixelesDeTwips(960), PixelesDeTwips(360), PixelesDeTwips(360)));
    EXPECT_EQ(d[41]->pos(), QPoint(PixelesDeTwips(120 + 360 * 6), PixelesDeTwips(960 + 360 * 5)));
    EXPECT_EQ(d[0]->text(), ".");
    ASSERT_EQ(control->LblDesc().size(), 7);
    EXPECT_EQ(control->LblDesc()[6]->text(), "D");
    EXPECT_EQ(control->LblDesc()[6]->x(), PixelesDeTwips(240));
    EXPECT_EQ(control->LblDesc()[1]->text(), "Ma");
    EXPECT_EQ(control->LblDesc()[5]->text(), "S");
    EXPECT_EQ(control->CmbMes()->pos(), QPoint(PixelesDeTwips(120), PixelesDeTwips(240)));
    EXPECT_EQ(control->CmbAño()->objectName(), "CmbAño");
    // Fitted to the calendar, the list hidden.
    Abrir("");
    control->resize(PixelesDeTwips(2295), PixelesDeTwips(2850));
    EXPECT_EQ(control->size(), QSize(control->Calendar->width(), control->Calendar->height() + control->TxtBusqueda->height()));
    EXPECT_TRUE(control->LstBusqueda->isHidden());
}

// The first opening: this month with today pressed, the combos filled once.
TEST_F(Calendario, TheFirstOpeningShowsToday) {
    Abrir("");
    EXPECT_EQ(control->TxtBusqueda->text(), "");
    EXPECT_EQ(control->CmbMes()->currentText(), "Julio");
    EXPECT_EQ(control->CmbAño()->currentText(), "2025");
    EXPECT_EQ(Pulsado(), "16");
    EXPECT_EQ(control->OptDia()[2]->text(), "1");  // 1 July 2025 was a Tuesday
    ASSERT_EQ(control->CmbMes()->count(), 12);
    EXPECT_EQ(control->CmbMes()->itemText(0), "Enero");
    EXPECT_EQ(control->CmbMes()->itemText(11), "Diciembre");
    ASSERT_EQ(control->CmbAño()->count(), 120);
    EXPECT_EQ(control->CmbAño()->itemText(0), "1930");
    EXPECT_EQ(control->CmbAño()->itemText(119), "2049");
    Abrir("");
    EXPECT_EQ(control->CmbAño()->count(), 120);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A full date moves grid and combos; a shorter one, even a valid date, does not.
TEST_F(Calendario, AFullDateMovesTheGrid) {
    Abrir("5/3/2024");
    EXPECT_EQ(control->CmbMes()->currentText(), "Julio");
    EXPECT_EQ(control->OptDia()[2]->text(), "1");
    EXPECT_EQ(control->TxtBusqueda->text(), "5/3/2024");

    Abrir("05/03/2024");
    EXPECT_EQ(control->CmbMes()->currentText(), "Marzo");
    EXPECT_EQ(control->CmbAño()->currentText(), "2024");
    EXPECT_EQ(control->OptDia()[5]->text(), "1");
    EXPECT_EQ(Pulsado(), "5");
    EXPECT_EQ(control->TxtBusqueda->text(), "05/03/2024");
    // Enter on a day right away: the date it opened on.
    control->OptDia()[9]->setFocus();
    QTest::keyClick(control->OptDia()[9], Qt::Key_Return);
    EXPECT_EQ(elegidos, QStringList({"05/03/2024"}));
    EXPECT_TRUE(control->Calendar->isHidden());

    // A full date typed into the search box moves it too.
    Abrir("");
    control->TxtBusqueda->setText("24/12/2030");
    EXPECT_EQ(control->CmbMes()->currentText(), "Diciembre");
    EXPECT_EQ(Pulsado(), "24");
}

// A click writes the day with the month as its number; a double click hands it over once.
TEST_F(Calendario, ClickAndDoubleClickOnADay) {
    Abrir("01/03/2024");
    QTest::mouseClick(Dia("5"), Qt::LeftButton);
    EXPECT_EQ(control->TxtBusqueda->text(), "05/3/2024");
    EXPECT_EQ(Pulsado(), "5");
    EXPECT_TRUE(elegidos.isEmpty());
    QTest::mouseClick(Dia("12"), Qt::LeftButton);
    EXPECT_EQ(control->TxtBusqueda->text(), "12/3/2024");
    EXPECT_EQ(Pulsado(), "12");
    // The grid stays on its month: the text is no full date.
    EXPECT_EQ(control->OptDia()[5]->text(), "1");
    QTest::mouseDClick(Dia("5"), Qt::LeftButton);
    EXPECT_EQ(elegidos, QStringList({"05/3/2024"}));
    EXPECT_TRUE(control->Calendar->isHidden());
}

// A month or year chosen from the combos lays out the grid with no day pressed and leaves the
// search box alone; a year that is no year changes nothing.
TEST_F(Calendario, TheCombos) {
    Abrir("05/03/2024");
    control->CmbMes()->setCurrentIndex(5);
    emit control->CmbMes()->activated(5);
    EXPECT_EQ(control->OptDia()[6]->text(), "1");  // 1 June 2024 was a Saturday
    EXPECT_EQ(control->OptDia()[35]->text(), "30");
    EXPECT_TRUE(Pulsado().isEmpty());
    EXPECT_EQ(control->TxtBusqueda->text(), "05/03/2024");
    control->CmbAño()->setCurrentText("2025");
    emit control->CmbAño()->activated(0);
    EXPECT_EQ(control->OptDia()[0]->text(), "1");  // 1 June 2025 was a Sunday
    control->CmbAño()->setCurrentText("xx");
    emit control->CmbAño()->activated(0);
    EXPECT_EQ(control->OptDia()[0]->text(), "1");
    // A click then writes the month shown.
    QTest::mouseClick(Dia("9"), Qt::LeftButton);
    EXPECT_EQ(control->TxtBusqueda->text(), "09/6/xx");
    EXPECT_TRUE(elegidos.isEmpty());
}

TEST_F(Calendario, MonthNames) {
    EXPECT_EQ(BusquedaCodigo::Nromes("marzo"), 3);
    EXPECT_EQ(BusquedaCodigo::Nromes("SEPTIEMBRE"), 9);
    EXPECT_EQ(BusquedaCodigo::Nromes("March"), 0);
    EXPECT_EQ(BusquedaCodigo::NombreMes(1), "Enero");
    EXPECT_EQ(BusquedaCodigo::NombreMes(12), "Diciembre");
    EXPECT_EQ(BusquedaCodigo::NombreMes(13), "");
    EXPECT_EQ(BusquedaCodigo::NombreMes(0), "");
}

}  // namespace

// The calendar is made when first needed, yet Tab walks it where it was designed: after the
// control's list, before what the host placed after the control.
TEST(CalendarioDiferido, MadeLaterInItsPlaceOfTheTabOrder) {
    QWidget host;
    auto* control = new BusquedaCodigo(&host);
    auto* despues = new QLineEdit(&host);
    despues->setObjectName("despues");
    ASSERT_EQ(control->CmbMes()->objectName(), "CmbMes");
    QStringList orden;
    QWidget* w = control->TxtBusqueda;
    for (int i = 0; i < 200 && w != despues; ++i, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) orden << w->objectName();
    QStringList esperado = {"TxtBusqueda", "LstBusqueda", "CmbMes", "", "CmbAño", ""};
    for (int i = 0; i < 42; ++i) esperado << "OptDia";
    EXPECT_EQ(orden.join(','), esperado.join(','));
}
