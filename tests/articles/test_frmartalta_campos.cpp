// The article form's boxes on the demo database, confirmed with Enter as a user does: every
// rule's message with its icon and title, what an accepted value shows, the price calculator
// through the boxes, and where the focus goes.
#include "FormaArtAlta.h"

#include "articles/ListView.h"
#include "formkit/PictureBox.h"
#include "platform/Teclas.h"
#include "support/Q2Sistema.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

const QString kAviso = QStringLiteral("Aviso al operador...");
const QString kRango = QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");

class CamposArtAlta : public FormaArtAlta {
protected:
    // The shell's openings, instead of the system's.
    QStringList AbrirDirecciones() {
        Q2System::InstalarShell([this](const QString& operacion, const QString& archivo, const QString&, const QString&) {
            abiertos << operacion + " " + archivo;
            return true;
        });
        return {};
    }
    QStringList abiertos;
};

}  // namespace

// Bad input first: each refused value shows its message (critical icon, the rules' title), keeps
// the focus in the box on Enter and loses nothing typed; accepted values move on and show
// what they name.
TEST_F(CamposArtAlta, RulesTable) {
    // 27 is no configured rate here.
    Sql("UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'PIVADIF'");
    FrmArtAlta& f = Abrir();
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;  // nullptr: accepted
        const char* queda;    // the box's text afterwards
    };
    const Caso casos[] = {
        {"TasaIVA", "100.01", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100", "100.01"},
        {"TasaIVA", "-1", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100", "-1"},
        {"TasaIVA", "27", "Alicuota de IVA no habilitada en configuración", "27"},
        {"Costo", "12345678901", "Verifique el campo COSTO, limite 10 caracteres", "12345678901"},
        {"Precio", "12345678901", "Verifique el campo precio, limite 10 caracteres", "12345678901"},
        {"CuentaProveedor", "9999999", "El Codigo Ingresado es inexistente!!!", "9999999"},
        {"CuentaProveedor", "1102007", "El Codigo Ingresado no Corresponde a un Proveedor ", "1102007"},
        // Found by its optional code, then refused: the box holds the account's code.
        {"CuentaProveedor", "CAJA", "El Codigo Ingresado no Corresponde a un Proveedor ", "1101001"},
        {"TasaIVA", "0", nullptr, "0"},
        {"TasaIVA", "", nullptr, ""},
        {"TasaIVA", "10.5", nullptr, "10.5"},
        {"CuentaProveedor", "2101001", nullptr, "2101001"},
        {"CuentaProveedor", "1201001", nullptr, "1201001"},
        {"IdRubro", "2000", nullptr, "2000"},
        {"IdUnidad", "UD", nullptr, "UD"},
        {"IdTipo", "1", nullptr, "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        QLineEdit* caja = f.Campo(c.campo);
        const size_t antes = guion.Mostrados().size();
        if (c.mensaje) guion.EsperaMsgBox(vbOK, QString::fromUtf8(c.mensaje), kAviso);
        Confirmar(caja, QString::fromUtf8(c.texto));
        EXPECT_EQ(caja->text(), c.queda);
        if (c.mensaje) {
            ASSERT_EQ(guion.Mostrados().size(), antes + 1);
            EXPECT_EQ(guion.Mostrados().back().botones, vbCritical);
            EXPECT_TRUE(f.HayError);
            EXPECT_EQ(QApplication::focusWidget(), caja);
        } else {
            EXPECT_EQ(guion.Mostrados().size(), antes);
            EXPECT_FALSE(f.HayError);
            EXPECT_NE(QApplication::focusWidget(), caja);
        }
    }
    // What the accepted codes named.
    EXPECT_EQ(f.lblDesc[4]->text(), "CLIENTE DEMO");
    EXPECT_EQ(f.Descripcion("IdRubro")->text(), "FIAMBRERIA");
    EXPECT_EQ(f.Descripcion("IdUnidad")->text(), "UNIDAD");
    EXPECT_EQ(f.Descripcion("IdTipo")->text(), "MARCA DEMO");
    EXPECT_EQ(f.EtiquetaDesc("IdTipo")->text(), "MARCA DEMO");
}

// The rubro decides "Producto para Balanza"; a new code sends the focus to its description.
TEST_F(CamposArtAlta, RubroCodes) {
    FrmArtAlta& f = Abrir();
    QCheckBox* balanza = f.Marca("Pesable");
    Confirmar(f.Campo("IdRubro"), "2000");
    EXPECT_TRUE(balanza->isChecked());
    Confirmar(f.Campo("IdRubro"), "1000");
    EXPECT_FALSE(balanza->isChecked());
    EXPECT_EQ(f.Descripcion("IdRubro")->text(), "ALMACEN");
    Confirmar(f.Campo("IdRubro"), "9999");
    EXPECT_EQ(QApplication::focusWidget(), f.Descripcion("IdRubro"));
    EXPECT_FALSE(balanza->isChecked());
    EXPECT_FALSE(f.HayError);
}

// The supplier's article code already used is a warning only, and only for a new article.
TEST_F(CamposArtAlta, SupplierArticleCodeWarning) {
    FrmArtAlta& f = Abrir();
    Confirmar(f.Campo("CuentaProveedor"), "2101001");
    EXPECT_EQ(f.lblDesc[4]->text(), "PROVEEDOR DEMO");
    guion.EsperaMsgBox(vbOK, "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar",
                       "Atencion");
    Confirmar(f.Campo("CodigoArtProveedor"), "PRV-101");
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().back().botones, vbInformation);
    EXPECT_FALSE(f.HayError);
    EXPECT_NE(QApplication::focusWidget(), f.Campo("CodigoArtProveedor"));
    // Unused code, and a used one while an existing article is shown: no message.
    Confirmar(f.Campo("CodigoArtProveedor"), "PRV-999");
    f.ArticuloExistente = true;
    Confirmar(f.Campo("CodigoArtProveedor"), "PRV-101");
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}

// The barcode finds the article or prepares a new one; the focus goes to the sale price.
TEST_F(CamposArtAlta, Barcode) {
    FrmArtAlta& f = Abrir();
    Confirmar(f.Campo("Codigo"), "7790001000035");
    EXPECT_TRUE(f.ArticuloExistente);
    EXPECT_FALSE(f.ArticuloNuevo.toBool());
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("Precio"));

    // Found nowhere: with the values not kept, the description is left as the services gave it.
    f.Campo("Descripcion")->setText("ALGO");
    Confirmar(f.Campo("Codigo"), "123");
    EXPECT_TRUE(f.ArticuloNuevo.toBool());
    EXPECT_FALSE(f.ArticuloExistente);
    EXPECT_EQ(f.Campo("Descripcion")->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("Precio"));

    // With them kept: the internal code goes and the user is told.
    f.ChkLimpiar->setChecked(true);
    f.Campo("IdArticulo")->setText("101");
    guion.EsperaMsgBox(vbOK, "El producto no existe, complete la descripcion para darlo de alta!", "Atenciòn");
    Confirmar(f.Campo("Codigo"), "123");
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().back().botones, vbInformation);
    EXPECT_EQ(f.Campo("IdArticulo")->text(), "");

    // A blank barcode is a new article too.
    f.ArticuloExistente = true;
    Confirmar(f.Campo("Codigo"), "");
    EXPECT_TRUE(f.ArticuloNuevo.toBool());
    EXPECT_FALSE(f.ArticuloExistente);
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("Precio"));
}

// The calculator through the boxes (demo: prices with VAT, PIVA 21, 2 decimals).
TEST_F(CamposArtAlta, PricesFollowCostAndUtility) {
    FrmArtAlta& f = Abrir();
    QLineEdit* precio = f.Campo("Precio");
    f.Campo("Utl_P1")->setText("30");
    Confirmar(f.Campo("Costo"), "100");
    EXPECT_EQ(precio->text(), "157.30");
    // The same cost again recomputes nothing; a new one does.
    precio->setText("999");
    Confirmar(f.Campo("Costo"), "100");
    EXPECT_EQ(precio->text(), "999");
    // An 11-character cost is refused and still recomputed.
    guion.EsperaMsgBox(vbOK, "Verifique el campo COSTO, limite 10 caracteres", kAviso);
    Confirmar(f.Campo("Costo"), "200.0000000");
    EXPECT_EQ(precio->text(), "314.60");
    // The utility always recomputes; the price gives the utility back.
    precio->setText("1");
    Confirmar(f.Campo("Utl_P1"), "30");
    EXPECT_EQ(precio->text(), "314.60");
    Confirmar(precio, "242");
    EXPECT_EQ(f.Campo("Utl_P1")->text(), "0");
    Confirmar(precio, "484");
    EXPECT_EQ(f.Campo("Utl_P1")->text(), "100");
    // Exempt: no VAT.
    f.Marca("Exento")->setChecked(true);
    Confirmar(f.Campo("Utl_P1"), "30");
    EXPECT_EQ(precio->text(), "260.00");
}

// A Grabar that saved nothing does not leave the calculator stopped.
TEST_F(CamposArtAlta, CalculatorRunsAfterABlankGrabar) {
    FrmArtAlta& f = Crear();
    f.DesdeConsulta = true;
    Mostrar(f);
    f.UtilQuim1_click("GRABAR");
    ASSERT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Grabando);
    f.Campo("Utl_P1")->setText("30");
    Confirmar(f.Campo("Costo"), "100");
    EXPECT_EQ(f.Campo("Precio")->text(), "157.30");
}

// With "Descripcion y precio" the description's Enter, Up and Down land on the sale price.
TEST_F(CamposArtAlta, DescriptionThenPrice) {
    FrmArtAlta& f = Abrir();
    f.ChkOrdenDP->setChecked(true);
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}) {
        Confirmar(f.Campo("Descripcion"), "ARROZ", k);
        EXPECT_EQ(QApplication::focusWidget(), f.Campo("Precio")) << k;
    }
    f.ChkOrdenDP->setChecked(false);
    Confirmar(f.Campo("Descripcion"), "ARROZ");
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("TasaIVA"));
}

// In price-checking mode every box sends the focus back to the barcode.
TEST_F(CamposArtAlta, PriceCheckingMode) {
    FrmArtAlta& f = Abrir();
    f.ChkControlPrecios->setChecked(true);
    for (const char* campo : {"Costo", "Descripcion", "CuentaProveedor"}) {
        Ir(f.Campo(campo));
        EXPECT_EQ(QApplication::focusWidget(), f.Campo("Codigo")) << campo;
    }
}

// F5, F7 and F2 from any box; F5 in a box with no lookup does nothing.
TEST_F(CamposArtAlta, KeysFromAnyBox) {
    FrmArtAlta& f = Crear();
    f.DesdeConsulta = true;
    Mostrar(f);
    f.Campo("Codigo")->setText("7790001000035");
    Ir(f.Campo("CodigoArtProveedor"));
    f.Campo("CodigoArtProveedor")->setText("X");
    Tecla(Qt::Key_F5);
    EXPECT_EQ(f.Campo("CodigoArtProveedor")->text(), "X");
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("CodigoArtProveedor"));
    // F7: reset, the barcode kept and validated again.
    Ir(f.Campo("Costo"));
    Tecla(Qt::Key_F7);
    EXPECT_EQ(f.Campo("Codigo")->text(), "7790001000035");
    EXPECT_EQ(f.Campo("CodigoArtProveedor")->text(), "PRV-102");  // the article's own, shown again
    EXPECT_TRUE(f.ArticuloExistente);
    EXPECT_EQ(QApplication::focusWidget(), f.Campo("Precio"));
    Ir(f.Campo("IdTipo"));
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The offer's double click: without a row the message; only web addresses are opened.
TEST_F(CamposArtAlta, ReferencePriceDoubleClick) {
    AbrirDirecciones();
    FrmArtAlta& f = Abrir();
    guion.EsperaMsgBox(vbOK, "Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo",
                       "Aviso al operador");
    f.ListView1_DblClick();
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical);

    auto fila = [&](const char* url) {
        auto* i = new QTreeWidgetItem(f.ListView1, {"TIENDA", "01/02/2025", "100", "3", "SI", url});
        f.ListView1->setCurrentItem(i);
        f.ListView1_DblClick();
    };
    fila("file:///etc/passwd");
    fila("/usr/bin/xterm");
    fila("https://tienda.example/oferta?id=7");
    EXPECT_EQ(abiertos, QStringList{"open https://tienda.example/oferta?id=7"});
}

// The web search of the description: the base from its setting, the text encoded; a blank base
// opens nothing.
TEST_F(CamposArtAlta, WebSearch) {
    AbrirDirecciones();
    FrmArtAlta& f = Abrir();
    f.Campo("Descripcion")->setText("A & B #1");
    f.CmdGoogle->click();
    EXPECT_EQ(abiertos, QStringList{"open http://127.0.0.1:8089/google/search?q=A+%26+B+%231"});
    for (const char* base : {"", "file:///tmp"}) {
        Sql(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'PRODUCTINFO_GOOGLE_URL'")
                .arg(QString::fromLatin1(base)));
        f.CmdGoogle->click();
    }
    EXPECT_EQ(abiertos.size(), 1);
}
