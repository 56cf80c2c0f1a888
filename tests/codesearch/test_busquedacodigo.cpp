// The code-search control on a real database: the search as the user types, the choice, the keys
// and images, its own connection, settings and error dialog, and its small helpers.
#include "BaseBusqueda.h"

#include "formkit/Controles.h"
#include "formkit/PictureBox.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QTest>

namespace {

using Busqueda = BaseBusqueda;

TEST_F(Busqueda, TheTypedTextFindsDescriptionsAndCodes) {
    Sql("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  20', 'BANCO DE LA NACION'), "
        "('  21', 'BANCO D''ITALIA'), ('  22', 'NACIONAL DE CREDITO')");
    struct Caso {
        const char* texto;
        QStringList descripciones;
    };
    const Caso casos[] = {
        // Blanks become "%": the words in their order, anything between them.
        {"BANCO NAC", {"BANCO DE LA NACION", "BANCO NACION"}},
        {"banco nac", {"BANCO DE LA NACION", "BANCO NACION"}},
        // A quote is text like any other.
        {"D'IT", {"BANCO D'ITALIA"}},
        // The code is searched too.
        {"22", {"NACIONAL DE CREDITO"}},
        // A single blank is every row, by description.
        {" ", {"BANCO CIUDAD", "BANCO D'ITALIA", "BANCO DE LA NACION", "BANCO NACION", "BANCO PROVINCIA",
               "NACIONAL DE CREDITO"}},
        {"", {}},
        {"NO HAY TAL", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(Buscar("V_TA_Bancos", c.texto));
        EXPECT_EQ(Descripciones(), c.descripciones);
        EXPECT_TRUE(control->Buscar.isEmpty());
    }
    // A search that finds nothing leaves the list empty and shown.
    EXPECT_FALSE(control->LstBusqueda->isHidden());
    ASSERT_TRUE(Buscar("V_TA_Bancos", "BANCO NAC"));
    EXPECT_EQ(Codigos(), QStringList({"20", "7"}));
    // Each item: the description, 50 blanks, the code.
    EXPECT_EQ(control->LstBusqueda->item(0)->text(), "BANCO DE LA NACION" + QString(50, ' ') + "  20");
    // A hundred rows at most.
    for (int i = 0; i < 120; ++i)
        Sql(QString("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('%1', 'ZZ BANCO %2')")
                .arg(500 + i, 4)
                .arg(i, 3, 10, QChar('0')));
    ASSERT_TRUE(Buscar("V_TA_Bancos", "ZZ"));
    EXPECT_EQ(control->LstBusqueda->count(), 100);
    EXPECT_EQ(Descripciones().first(), "ZZ BANCO 000");
}

// With a price list every search is the article search on that list, the list's code right-
// aligned to four.
TEST_F(Busqueda, APriceListSearchesTheArticlesWithAPriceInIt) {
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO) VALUES ('   3', 'V', '                      102', 1)");
    control->idLista = "3";
    ASSERT_TRUE(Buscar("V_TA_Bancos", " "));
    EXPECT_EQ(Descripciones(), QStringList({"FIDEOS TIRABUZON 500G"}));
    EXPECT_EQ(Codigos(), QStringList({"102"}));
    control->idLista = "1";
    ASSERT_TRUE(Buscar("V_MA_ARTICULOS", "a"));
    EXPECT_EQ(Descripciones(), QStringList({"ARROZ LARGO FINO 1KG", "FIDEOS TIRABUZON 500G"}));
}

// Vehicles are described by five columns: each is searched, the description joins them.
TEST_F(Busqueda, AVehicleIsFoundByAnyOfItsColumns) {
    Sql("INSERT INTO MA_VEHICULOS (PATENTE, TIPO_VEHICULO, MARCA, MODELO, TIPO) VALUES "
        "('AB123CD', '   1', '   2', 'FURGON 2020', 'CARGA'), ('XY999ZZ', '   1', '   3', 'SEDAN', 'PASAJEROS')");
    for (const char* texto : {"FURGON", "ab123", "CARGA"}) {
        SCOPED_TRACE(texto);
        ASSERT_TRUE(Buscar("MA_VEHICULOS", texto));
        EXPECT_EQ(Descripciones(), QStringList({"AB123CD    1    2 FURGON 2020 CARGA"}));
        EXPECT_EQ(Codigos(), QStringList({"AB123CD"}));
    }
}

// A code longer than fifteen characters comes back whole.
TEST_F(Busqueda, ALongCodeComesBackWhole) {
    Sql("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('12345678901234567890', 'FAMILIA LARGA')");
    ASSERT_TRUE(Buscar("V_TA_FAMILIAS", "LARGA"));
    control->LstBusqueda->setCurrentRow(0);
    control->ObtieneCodigo(false);
    EXPECT_EQ(elegidos, QStringList({"12345678901234567890"}));
}

// Clicking an item writes its description without a new search; Enter in the box then returns
// that text, Enter in the list the item's code.
TEST_F(Busqueda, TheListAndTheBoxGiveTheirOwnCode) {
    control->show();
    ASSERT_TRUE(control->BusquedaDisponible("TC"));
    control->TxtBusqueda->setText("CAJA");
    ASSERT_EQ(Descripciones(), QStringList({"EGRESO DE CAJA", "EGRESO DE CAJA NORTE", "INGRESO DE CAJA"}));
    QListWidget* l = control->LstBusqueda;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(2)).center());
    EXPECT_EQ(control->TxtBusqueda->text(), "INGRESO DE CAJA");
    EXPECT_EQ(l->count(), 3);  // not searched again
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    QTest::keyClick(l, Qt::Key_Return);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(0)).center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(0)).center());
    EXPECT_EQ(elegidos, QStringList({"INGRESO DE CAJA", "IC", "EC"}));

    // Down in the box goes to the list and selects its first item.
    control->TxtBusqueda->setText("INGRESO");
    control->TxtBusqueda->setFocus();
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Down);
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_EQ(control->TxtBusqueda->text(), "INGRESO DE CAJA");
    // Backspace released in the list takes the last character off the search.
    QTest::keyClick(l, Qt::Key_Backspace);
    EXPECT_EQ(control->TxtBusqueda->text(), "INGRESO DE CAJ");
    EXPECT_EQ(l->count(), 1);

    // The accept image: the selected item's code, or the box's text with nothing selected.
    l->setCurrentRow(0);
    QTest::mouseClick(control->IMGOK, Qt::LeftButton);
    l->clearSelection();
    control->TxtBusqueda->setText("zz");
    QTest::mouseClick(control->IMGOK, Qt::LeftButton);
    EXPECT_EQ(elegidos.mid(3), QStringList({"IC", "zz"}));
}

// Esc anywhere in the control and the close image give an empty code.
TEST_F(Busqueda, EscAndTheCloseImageGiveNoCode) {
    control->show();
    ASSERT_TRUE(Buscar("TC", "CAJA"));
    control->TxtBusqueda->setText("CAJA");
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Escape);
    EXPECT_EQ(elegidos, QStringList({""}));
    EXPECT_EQ(control->TxtBusqueda->text(), "");
    control->TxtBusqueda->setText("CAJA");
    QTest::keyClick(control->LstBusqueda, Qt::Key_Escape);
    control->TxtBusqueda->setText("CAJA");
    QTest::mouseClick(control->ImgX, Qt::LeftButton);
    EXPECT_EQ(elegidos, QStringList({"", "", ""}));
    EXPECT_FALSE(control->isHidden());  // the host hides it
}

// Enter in the box of a table with quick add asks before adding a text it did not find.
TEST_F(Busqueda, EnterAsksForTheQuickAddUnderTheShortTableName) {
    control->show();
    ASSERT_TRUE(Buscar("V_TA_Rubros", ""));
    control->imgMas->show();
    control->TxtBusqueda->setText("NUEVO RUBRO");
    ASSERT_EQ(control->LstBusqueda->count(), 0);
    guion.EsperaMsgBox(vbNo, "Rubros\r\nDesea dar de alta un registro nuevo?", "Aviso al operador");
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, vbYesNo);
    // Four characters or fewer, or a list with items: no question.
    control->TxtBusqueda->setText("NUEV");
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(elegidos, QStringList({"NUEVO RUBRO", "NUEV"}));
    control->TxtBusqueda->setText("ALMACEN");
    ASSERT_GT(control->LstBusqueda->count(), 0);
    ASSERT_FALSE(control->imgMas->isHidden());
    QTest::keyClick(control->TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(elegidos, QStringList({"NUEVO RUBRO", "NUEV", "ALMACEN"}));
}

TEST_F(Busqueda, TheSearchBoxTakesFiftyCharacters) {
    ASSERT_TRUE(control->BusquedaDisponible("TC"));
    control->TxtBusqueda->setText(QString(60, 'A'));
    EXPECT_EQ(control->TxtBusqueda->text(), QString(50, 'A'));
}

TEST_F(Busqueda, SettingsAreReadThroughTheStoredProcedure) {
    control->AbrirConexion();
    ASSERT_TRUE(control->ConexionAbierta);
    QString aux = "x";
    EXPECT_EQ(control->sp_Cfg("Mensaje_Bienvenida", aux), "Bienvenido a DEMO S.A.");
    EXPECT_EQ(aux, "Bienvenido a DEMO S.A.");
    EXPECT_EQ(control->sp_Cfg("mensaje_respuesta", aux), "Gracias por su consulta");
    EXPECT_EQ(control->sp_Cfg("NoExisteEstaClave", aux), " ");
    EXPECT_EQ(aux, "");
    // Only the message keys take the auxiliary value for an empty one.
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', 'OtraClave', '', 'aux')");
    EXPECT_EQ(control->sp_Cfg("OtraClave", aux), "");
    EXPECT_EQ(aux, "aux");

    // The switches are read when the connection opens.
    Sql("UPDATE TA_CONFIGURACION SET VALOR = 'si' WHERE CLAVE = 'DeshabilitaBusquedaCodigoArt'");
    BusquedaCodigo otro;
    otro.gConnString = demo.Conexion();
    EXPECT_TRUE(otro.BusquedaDisponible("MA_ARTICULOS"));
    EXPECT_TRUE(otro.DeshabilitarBCArticulos);
    EXPECT_FALSE(otro.DeshabilitarBCTodos);
}

// A connection string without a database item: the error is shown, Ignore goes on and opens it.
TEST_F(Busqueda, AConnectionStringWithoutADatabase) {
    control->gConnString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + demo.Carpeta() + "/DEMO.sqlite;";
    guion.EsperaMsgBox(vbIgnore, "Ha ocurrido el Siguiente Error (5) Argumento o llamada a procedimiento no válida",
                       "BusquedaCodigo Aviso al operador!!! ");
    ASSERT_TRUE(Buscar("TC", "CAJA"));
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados()[0].botones, vbAbortRetryIgnore + vbCritical);
    EXPECT_TRUE(control->ConexionAbierta);
    EXPECT_EQ(control->LstBusqueda->count(), 3);

    // Abort leaves before the connection opens; the next set-up tries again.
    BusquedaCodigo otro;
    otro.gConnString = "Server=sqlite;";
    guion.EsperaMsgBox(vbAbort);
    otro.BusquedaDisponible("TC");
    EXPECT_FALSE(otro.ConexionAbierta);
}

// A blank connection string leaves the connection closed and every search empty, silently.
TEST_F(Busqueda, ABlankConnectionStringListsNothing) {
    control->gConnString = "  ";
    ASSERT_TRUE(Buscar("TC", "CAJA"));
    EXPECT_FALSE(control->ConexionAbierta);
    EXPECT_EQ(control->LstBusqueda->count(), 0);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A user who is not an administrator searches through the per-user synonyms.
TEST_F(Busqueda, TheSearchReadsTheUsersOwnAccounts) {
    Sql("DROP VIEW SS_MA_CUENTAS");
    Sql("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> '5101005'");
    gDbPrincipal().gEsAdmin = false;
    ASSERT_TRUE(Buscar("MA_CUENTAS", "RESERV"));
    EXPECT_TRUE(Codigos().isEmpty());
    gDbPrincipal().gEsAdmin = true;
    ASSERT_TRUE(Buscar("MA_CUENTAS", "RESERV"));
    EXPECT_EQ(Codigos(), QStringList({"5101005"}));
    // Accounts given up are not offered.
    ASSERT_TRUE(Buscar("MA_CUENTAS", "DADA DE BAJA"));
    EXPECT_TRUE(Codigos().isEmpty());
}

TEST_F(Busqueda, ErrorDialog) {
    ado::Error e;
    EXPECT_EQ(control->TratamientoErrores(e), 0);
    e.Number = 3021;
    e.Description = " Sin fila actual ";
    e.Source = "ado";
    guion.EsperaMsgBox(vbRetry, "Ha ocurrido el Siguiente Error (3021) Sin fila actual", "ado - Rutina Aviso al operador!!! ");
    EXPECT_EQ(control->TratamientoErrores(e, 18, "Rutina"), vbRetry);
}

TEST_F(Busqueda, FmtLeerCodigo) {
    struct Caso {
        const char* codigo;
        Variant largo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"7", Variant(4), "   7"}, {"AB", Variant(4), "AB"}, {" 12 ", Variant(), "  12"},
        {"12345", Variant(3), "123"}, {" 3", Variant(0), " 3"}, {" X ", Variant(), "X"},
    };
    for (const Caso& c : casos) EXPECT_EQ(control->FmtLeerCodigo(c.codigo, c.largo), c.esperado) << c.codigo;
}

// The date mask of a box tagged FECHA: digits over the day/month/year places, the slashes kept;
// any other box keeps its key.
TEST_F(Busqueda, ClsDatosOkOnADateBox) {
    QLineEdit caja;
    caja.setMaxLength(10);
    int k = '5';
    control->ClsDatosOk(&caja, k);
    EXPECT_EQ(k, '5');
    EXPECT_EQ(caja.text(), "");

    SetTag(&caja, "fecha");
    caja.setMaxLength(50);
    for (char c : QByteArray("15032024")) {
        k = c;
        control->ClsDatosOk(&caja, k);
        EXPECT_EQ(k, 0);
    }
    EXPECT_EQ(caja.text(), "15/03/2024");
    k = 'a';
    control->ClsDatosOk(&caja, k);
    EXPECT_EQ(caja.text(), "15/03/2024");
    k = vbKeyReturn;
    control->ClsDatosOk(&caja, k);
    EXPECT_EQ(caja.text(), "15/03/2024");
    caja.setText("31/02/2024");
    k = vbKeyReturn;
    control->ClsDatosOk(&caja, k);
    EXPECT_EQ(caja.text(), "");
    caja.setText("15/03/2024");
    caja.setCursorPosition(6);
    k = vbKeyBack;
    control->ClsDatosOk(&caja, k);
    EXPECT_EQ(caja.text(), "15/0 /2024");
    EXPECT_EQ(caja.cursorPosition(), 4);
}

// Laid out in twips: the images after the search box, the list under it, the calendar hidden.
TEST_F(Busqueda, Layout) {
    control->show();
    control->resize(PixelesDeTwips(3900), PixelesDeTwips(2850));
    EXPECT_EQ(control->TxtBusqueda->width(), PixelesDeTwips(3900 - (200 + 195 + 195 + 100)));
    EXPECT_GT(control->IMGOK->x(), control->TxtBusqueda->geometry().right());
    EXPECT_LT(control->IMGOK->x(), control->imgMas->x());
    EXPECT_LT(control->imgMas->x(), control->ImgX->x());
    EXPECT_GT(control->LstBusqueda->y(), control->TxtBusqueda->geometry().bottom());
    EXPECT_TRUE(control->Calendar->isHidden());
    EXPECT_EQ(control->IndCaption("1"), 0);
}

}  // namespace
