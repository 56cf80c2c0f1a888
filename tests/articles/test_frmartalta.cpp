// The article form's screen and life cycle on the demo database: its boxes found by column,
// the entry order, the toolbar, and what a caller reads back after Grabar, Esc and closing.
#include "FormaArtAlta.h"

#include "articles/ListView.h"
#include "formkit/PictureBox.h"
#include "startup/IniEstacion.h"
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

// Tab goes through the boxes in their entry order, the description boxes after their codes;
// the hidden ones are passed over.
TEST_F(FormaArtAlta, EntryOrder) {
    FrmArtAlta& f = Abrir();
    ASSERT_EQ(QApplication::focusWidget(), f.Campo("Codigo"));
    auto siguiente = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()));
        return w;
    };
    const QList<QWidget*> orden = {f.Campo("Descripcion"), f.Campo("TasaIVA"),   f.Campo("Costo"),
                                   f.Campo("Utl_P1"),      f.Campo("Precio"),    f.Campo("IdUnidad"),
                                   f.TxtDesc(2),           f.Campo("IdRubro"),   f.TxtDesc(0),
                                   f.Campo("IdTipo"),      f.TxtDesc(1),         f.Campo("CuentaProveedor"),
                                   f.Campo("CodigoArtProveedor"), f.CmdMaestro, f.Campo("IdArticulo"),
                                   f.ChkFields[0],         f.CmdPegar};
    QWidget* w = f.Campo("Codigo");
    for (QWidget* esperado : orden) {
        w = siguiente(w);
        EXPECT_EQ(w, esperado) << esperado->objectName().toStdString() << IndiceControl(esperado);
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
        EXPECT_EQ(g.Campo("Codigo")->text(), "7790001");  // the load's reset came first
        Enfocar(g.Campo("Costo"));
        Tecla(Qt::Key_F2);
        visibleTrasGrabar = g.isVisible();
    });
    EXPECT_FALSE(visibleTrasGrabar);
    EXPECT_TRUE(f.pAceptar);
    // Leaving the barcode box looked the barcode up: it is the barcode last searched.
    EXPECT_EQ(f.CodArtNuevo, "7790001");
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

// The reset keeps the typed values or not by ChkLimpiar; in both cases the descriptions, the
// article's check boxes, the internal code and the picture (shown, loaded and its path) go, and
// the general VAT rate comes back.
TEST_F(FormaArtAlta, ResetKeepingValuesOrNot) {
    FrmArtAlta& f = Abrir();
    QPixmap foto(40, 30);
    foto.fill(Qt::red);
    for (bool mantener : {false, true}) {
        SCOPED_TRACE(mantener ? "mantiene" : "limpia");
        f.ChkLimpiar->setChecked(mantener);
        f.Campo("Descripcion")->setText("ARROZ");
        f.Campo("Costo")->setText("100");
        f.Campo("TasaIVA")->setText("10.5");
        f.Campo("IdArticulo")->setText("101");
        f.Campo("RutaImagen")->setText("/tmp/arroz.png");
        for (int i : {0, 1, 2}) f.TxtDesc(i)->setText("X");
        for (QCheckBox* c : f.ChkFields) c->setChecked(true);
        f.lblDesc[4]->setText("PROVEEDOR DEMO");
        f.imglogo->setPixmap(foto);
        f.PicLogo->setPixmap(foto);
        f.LblProceso->setText("Se ha grabado correctamente el articulo 101");
        f.Inicializa();
        const QString queda = mantener ? "ARROZ" : "";
        EXPECT_EQ(f.Campo("Descripcion")->text(), queda);
        EXPECT_EQ(f.Campo("Costo")->text(), mantener ? "100" : "");
        EXPECT_EQ(f.lblDesc[4]->text(), mantener ? "PROVEEDOR DEMO" : "");
        EXPECT_EQ(f.Campo("IdArticulo")->text(), "");
        EXPECT_EQ(f.Campo("RutaImagen")->text(), "");
        EXPECT_TRUE(f.imglogo->pixmap().isNull());
        EXPECT_TRUE(f.PicLogo->pixmap().isNull());
        for (int i : {0, 1, 2}) EXPECT_EQ(f.TxtDesc(i)->text(), "");
        for (QCheckBox* c : f.ChkFields) EXPECT_FALSE(c->isChecked());
        EXPECT_EQ(f.Campo("TasaIVA")->text(), "21");
        EXPECT_EQ(f.LblProceso->text(), "");
        EXPECT_EQ(f.LblLista->text(), "Lista:    1 LISTA GENERAL");
        EXPECT_EQ(f.pIdLista, "   1");
        EXPECT_EQ(QApplication::focusWidget(), f.Campo("Codigo"));
    }
}

// The settings read at load: barcode width from TIPOEAN, prices with VAT, the general rate
// read once per form.
TEST_F(FormaArtAlta, SettingsReadAtLoad) {
    const std::pair<const char*, int> tipos[] = {{"CCCCCC", 6}, {"ccC", 3}, {"", 5}, {"EAN", 5}, {" CCCC ", 4}};
    for (const auto& [tipo, digitos] : tipos) {
        Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TIPOEAN'").arg(tipo));
        FrmArtAlta f;
        f.Form_Load();
        EXPECT_EQ(f.DigitosCodigo, digitos) << tipo;
    }
    FrmArtAlta& f = Abrir();
    EXPECT_TRUE(f.PreciosConIva);
    EXPECT_FALSE(f.lblPreciosIva->isHidden());
    EXPECT_TRUE(f.ChkBaseMaestra->isChecked());  // WSArticulos is set
    EXPECT_EQ(f.TasaIvaGeneral, Currency(21));
    Sql("UPDATE TA_CONFIGURACION SET VALOR = '10.5' WHERE CLAVE = 'PIVA'");
    Sql("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'MaestroArticuloConIva'");
    f.Inicializa();
    EXPECT_EQ(f.Campo("TasaIVA")->text(), "21");
    EXPECT_TRUE(f.lblPreciosIva->isHidden());
    FrmArtAlta otra;
    otra.Form_Load();
    EXPECT_EQ(otra.Campo("TasaIVA")->text(), "10.5");
}

// The four options come back for the user on the next opening, ChkBaseMaestra over its
// default; ChkLimpiar comes back from the workstation's INI file.
TEST_F(FormaArtAlta, OptionsAreKept) {
    {
        FrmArtAlta& f = Abrir();
        ASSERT_TRUE(f.ChkBaseMaestra->isChecked());
        for (QCheckBox* c : {f.ChkBaseMaestra, f.ChkOrdenDP, f.ChkControlPrecios, f.ChkLimpiar}) c->click();
        Tecla(Qt::Key_Escape);
        ASSERT_FALSE(f.isVisible());
    }
    EXPECT_EQ(IniEstacion::LeerLimpiarPantallaArticulos(gEstacion), 1);
    FrmArtAlta& g = Abrir();
    EXPECT_FALSE(g.ChkBaseMaestra->isChecked());
    EXPECT_TRUE(g.ChkOrdenDP->isChecked());
    EXPECT_TRUE(g.ChkControlPrecios->isChecked());
    EXPECT_FALSE(g.ChkBuscarImagen->isChecked());
    EXPECT_TRUE(g.ChkLimpiar->isChecked());
    // Closing the window stores the INI option too.
    g.ChkLimpiar->setChecked(false);
    g.close();
    EXPECT_EQ(IniEstacion::LeerLimpiarPantallaArticulos(gEstacion), 0);
    EXPECT_FALSE(g.pAceptar);
}
