// F5 on the article form through the real lookups and the real list dialog, no stand-in
// answering: the rubro list by its table, the incremental article lookup in the barcode box,
// and a cancelled list that changes nothing.
#include "FormaArtAlta.h"

#include "lookup/Lib_FrmCons3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class ConsultasArtAlta : public FormaArtAlta {
protected:
    // The list dialog shown, active and worked by `pasos`; the article form is active again
    // afterwards, as the modal show leaves it. `filas` receives the listed rows, their cells
    // joined by "|".
    void EnLaLista(std::function<void(Lib_FrmCons3&)> pasos) {
        guion.EsperaForma("Lib_FrmCons3", [this, pasos](QDialog& d) {
            auto& l = dynamic_cast<Lib_FrmCons3&>(d);
            QWidget* principal = QApplication::activeWindow();
            l.show();
            QApplication::setActiveWindow(&l);
            QApplication::processEvents();
            for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i) {
                QStringList celdas;
                for (int c = 0; c < l.ListView1->columnCount(); ++c) celdas << l.ListView1->topLevelItem(i)->text(c);
                filas << celdas.join('|');
            }
            pasos(l);
            QApplication::processEvents();
            l.hide();
            if (principal) QApplication::setActiveWindow(principal);
            QApplication::processEvents();
            return l.result();
        });
    }
    // The row whose cells hold `texto` made current, and the list accepted.
    static void Elegir(Lib_FrmCons3& l, const QString& texto) {
        for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* fila = l.ListView1->topLevelItem(i);
            for (int c = 0; c < l.ListView1->columnCount(); ++c)
                if (fila->text(c).trimmed() == texto) l.ListView1->setCurrentItem(fila);
        }
        l.CmdAceptar->click();
    }
    QStringList filas;
};

}  // namespace

// The rubro box's F5 lists the demo rubros; the chosen code is validated and described as by
// Enter; a cancelled list changes nothing.
TEST_F(ConsultasArtAlta, RubroListedByItsTable) {
    ASSERT_TRUE(QFile::exists(programa.Archivo("consultas.vkz")));  // start-up wrote the masks
    FrmArtAlta& f = Abrir();
    QLineEdit* rubro = f.Campo("IdRubro");
    Ir(rubro);
    EnLaLista([](Lib_FrmCons3& l) { Elegir(l, "FIAMBRERIA"); });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_TRUE(filas[0].contains("ALMACEN") && filas[0].contains("1000")) << filas[0].toStdString();
    EXPECT_TRUE(filas[1].contains("FIAMBRERIA") && filas[1].contains("2000")) << filas[1].toStdString();
    EXPECT_EQ(rubro->text(), "2000");
    EXPECT_EQ(f.Descripcion("IdRubro")->text(), "FIAMBRERIA");
    EXPECT_TRUE(f.Marca("Pesable")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), f.Descripcion("IdRubro"));  // the move of Enter

    filas.clear();
    EnLaLista([](Lib_FrmCons3& l) { l.CmdCancelar->click(); });
    Ir(rubro);
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(rubro->text(), "2000");
    EXPECT_EQ(f.Descripcion("IdRubro")->text(), "FIAMBRERIA");
    EXPECT_TRUE(f.Marca("Pesable")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), rubro);
    EXPECT_EQ(guion.Mostrados().size(), 2u);  // the two lists, no message
}

// The barcode box's F5 opens the incremental article lookup: an article found by typing part of
// its description in the list puts its barcode in the box and is shown as an existing one; a
// cancelled list changes nothing.
TEST_F(ConsultasArtAlta, ArticleChosenFromTheBarcodeBox) {
    FrmArtAlta& f = Abrir();
    QLineEdit* codigo = f.Campo("Codigo");
    ASSERT_EQ(QApplication::focusWidget(), codigo);
    EnLaLista([](Lib_FrmCons3& l) {
        QTest::keyClicks(l.CmbSearch[0], "FIDEOS");
        QApplication::processEvents();
        ASSERT_NE(l.Seleccionada(), nullptr);
        EXPECT_TRUE(l.Seleccionada()->text(0).contains("FIDEOS")) << l.Seleccionada()->text(0).toStdString();
        QTest::keyClick(l.CmbSearch[0], Qt::Key_Return);
    });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_FALSE(filas.isEmpty());
    EXPECT_EQ(codigo->text(), "7790001000035");
    EXPECT_TRUE(f.ArticuloExistente);
    EXPECT_FALSE(f.ArticuloNuevo.toBool());
    EXPECT_EQ(QApplication::focusWidget(), codigo);  // no Enter follows

    codigo->setText("123");
    f.ArticuloExistente = false;
    EnLaLista([](Lib_FrmCons3& l) { l.CmdCancelar->click(); });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(codigo->text(), "123");
    EXPECT_FALSE(f.ArticuloExistente);
    EXPECT_EQ(guion.Mostrados().size(), 2u);
}
