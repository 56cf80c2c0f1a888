// The article form's screen and life cycle on the demo database: its boxes found by column,
// the entry order, the toolbar, and what a caller reads back after Grabar, Esc and closing.
#include "FormaArtAlta.h"

#include "articles/ListView.h"
#include "platform/Twips.h"
#include "toolbar/UtilQuim.h"

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>

TEST_F(FormaArtAlta, BoxesAreFoundByTheirColumn) {
    FrmArtAlta& f = Crear();
    EXPECT_EQ(f.windowTitle(), "Articulos");
    EXPECT_EQ(f.size(), QSize(PixelesDeTwips(11115), PixelesDeTwips(9390)));
    struct Caso {
        const char* campo;
        int indice;
        const char* tag;
        int largo;
    };
    const Caso casos[] = {
        {"Codigo", 8, "V_MA_ARTICULOS", 25},       {"Descripcion", 1, "", 150},
        {"TasaIVA", 9, "", 0},                     {"Costo", 7, "", 0},
        {"Utl_P1", 10, "", 0},                     {"Precio", 2, "", 0},
        {"IdUnidad", 3, "V_ta_unidad", 4},         {"IdRubro", 4, "v_ta_rubros", 4},
        {"IdTipo", 5, "v_ta_tipoArticulo", 4},     {"CuentaProveedor", 12, "vt_proveedores", 15},
        {"CodigoArtProveedor", 11, " ", 25},       {"IdFamilia", 6, "v_ta_familias", 4},
        {"IdArticulo", 0, "v_ma_articulos", 25},   {"RutaImagen", 13, " ", 150},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QLineEdit* caja = f.Campo(c.campo);
        ASSERT_NE(caja, nullptr);
        EXPECT_EQ(caja, f.txtFields(c.indice));
        EXPECT_EQ(Tag(caja), c.tag);
        EXPECT_EQ(MaxLength(caja), c.largo);
    }
    // The descriptions beside the codes, and the labels that show them.
    EXPECT_EQ(f.Descripcion("idunidad"), f.TxtDesc(2));
    EXPECT_EQ(f.Descripcion("IDRUBRO"), f.TxtDesc(0));
    EXPECT_EQ(f.Descripcion("idTipo"), f.TxtDesc(1));
    EXPECT_EQ(f.TxtDesc(2)->toolTip(), "Ingrese la descripcion de la Unidad de Medida");
    EXPECT_EQ(f.EtiquetaDesc("CuentaProveedor"), f.lblDesc[4]);
    EXPECT_EQ(Tag(f.lblDesc[4]), "RazonSocial");
    EXPECT_EQ(Tag(f.lblDesc[2]), "descripcion");
    EXPECT_EQ(f.Marca("exento")->text(), "Exento de IVA");
    EXPECT_EQ(f.Marca("pesable")->text(), "Producto para Balanza");
    EXPECT_EQ(Tag(f.CmdConsultar), "V_MA_ARTICULOS");
    EXPECT_EQ(f.ListView1->headerItem()->text(5), " URL");
    EXPECT_EQ(f.ListView1->columnCount(), 6);
    // The family and the picture path are neither shown nor entered.
    EXPECT_TRUE(f.txtFields(6)->isHidden());
    EXPECT_FALSE(f.txtFields(6)->isEnabled());
    EXPECT_TRUE(f.txtFields(13)->isHidden());
}

// Tab goes through the boxes in their entry order, the description boxes after their codes.
TEST_F(FormaArtAlta, EntryOrder) {
    FrmArtAlta& f = Abrir();
    ASSERT_EQ(QApplication::focusWidget(), f.Campo("Codigo"));
    const QList<QWidget*> orden = {f.Campo("Descripcion"), f.Campo("TasaIVA"),   f.Campo("Costo"),
                                   f.Campo("Utl_P1"),      f.Campo("Precio"),    f.Campo("IdUnidad"),
                                   f.TxtDesc(2),           f.Campo("IdRubro"),   f.TxtDesc(0),
                                   f.Campo("IdTipo"),      f.TxtDesc(1),         f.Campo("CuentaProveedor"),
                                   f.Campo("CodigoArtProveedor"), f.CmdMaestro, f.Campo("IdArticulo"),
                                   f.ChkFields[0],         f.CmdPegar};
    for (QWidget* siguiente : orden) {
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
    }
}

TEST_F(FormaArtAlta, ToolbarHoldsItsThreeItems) {
    FrmArtAlta& f = Abrir();
    ASSERT_EQ(f.UtilQuim1->ItemCount(), 3);
    const char* esperados[3][3] = {{"CONSULTAR", "Consultar", "F5 Consultar"},
                                   {"CANCELAR", "Cancelar", "ESC Cancelar"},
                                   {"GRABAR", "Grabar", "F2 Grabar"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.UtilQuim1->Item(i).Key, esperados[i][0]);
        EXPECT_EQ(f.UtilQuim1->Item(i).Caption, esperados[i][1]);
        EXPECT_EQ(f.UtilQuim1->Item(i).ToolTip, esperados[i][2]);
    }
}

// Grabar with a blank description writes nothing, says nothing and still answers the caller.
TEST_F(FormaArtAlta, GrabarWithoutDescriptionSavesNothing) {
    const int articulos = Contar("V_MA_ARTICULOS");
    FrmArtAlta& f = Crear();
    f.CodArtNuevo = "7790001";
    f.PonerCodigo();
    EXPECT_EQ(f.Campo("Codigo")->text(), "7790001");
    EXPECT_TRUE(f.CodArtNuevo.isEmpty());
    bool visibleTrasGrabar = true;
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        Enfocar(g.Campo("Costo"));
        Tecla(Qt::Key_F2);
        visibleTrasGrabar = g.isVisible();
    });
    EXPECT_FALSE(visibleTrasGrabar);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_TRUE(f.CodArtNuevo.isEmpty());
    EXPECT_FALSE(f.Grabando);
    EXPECT_EQ(Contar("V_MA_ARTICULOS"), articulos);
    EXPECT_EQ(guion.Mostrados().size(), 1u);  // the form itself, no message
}

// Opened from a lookup the form stays after Grabar, ready for the next barcode.
TEST_F(FormaArtAlta, FromALookupTheFormStays) {
    FrmArtAlta& f = Crear();
    f.DesdeConsulta = true;
    Mostrar(f);
    EXPECT_TRUE(f.Label1->isHidden());
    f.UtilQuim1_click("grabar");
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.pAceptar);
}

// Esc cancels from any box without a question, even after a Grabar on the same form.
TEST_F(FormaArtAlta, EscCancelsWithoutAQuestion) {
    FrmArtAlta& f = Crear();
    f.DesdeConsulta = true;
    MostrarComoLlamador(f, [&](FrmArtAlta& g) {
        Enfocar(g.Campo("IdRubro"));
        Tecla(Qt::Key_F2);
        EXPECT_TRUE(g.pAceptar);
        Enfocar(g.Campo("CuentaProveedor"));
        Tecla(Qt::Key_Escape);
    });
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.pAceptar);
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}
