// The control's catalogue: which names it serves, and the table, columns and condition each
// gives the search.
#include "BaseBusqueda.h"

#include "formkit/Controles.h"
#include "formkit/PictureBox.h"

#include <QFrame>

namespace {

// One row of expectations for a name passed to BusquedaDisponible: the name, the value the call
// should return, and the table, description columns, code column and extra condition it should
// leave on the control.
struct Esperado {
    const char* tb;
    bool resultado;
    const char* tabla;
    const char* descripcion;
    const char* codigo;
    const char* filtro;
};

// A fixture with no database. estado is declared before control, so it is built first and
// destroyed last.
class Catalogo : public ::testing::Test {
protected:
    // Calls BusquedaDisponible once and then reads the fields it left behind. The search box's Tag
    // must be the name exactly as given, case and brackets included. Its length limit must be 50
    // whatever the name.
    void Comprobar(BusquedaCodigo& c, const Esperado& e) {
        SCOPED_TRACE(e.tb);
        EXPECT_EQ(c.BusquedaDisponible(e.tb), e.resultado);
        EXPECT_EQ(c.Tabla, e.tabla);
        EXPECT_EQ(c.CampoDescripcion, e.descripcion);
        EXPECT_EQ(c.CampoCodigo, e.codigo);
        EXPECT_EQ(c.FiltroBusqueda, e.filtro);
        EXPECT_EQ(Tag(c.TxtBusqueda), e.tb);
        EXPECT_EQ(c.TxtBusqueda->maxLength(), 50);
    }
    EstadoLimpio estado;
    BusquedaCodigo control;  // no connection string: no connection
};

TEST_F(Catalogo, NamesAndWhatTheySearch) {
    // Each row sets all four fields. A name that did not set one would show up as the previous
    // row's value.
    const Esperado casos[] = {
        {"vt_clientes", true, "vt_clientes", "Razon_Social", "Codigo", "and Dada_De_Baja = 0"},
        {"VT_PROVEEDORES", true, "VT_PROVEEDORES", "Razon_Social", "Codigo", "and Dada_De_Baja = 0"},
        {"TA_COMPROBANTES", true, "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"V_TA_Cpte", true, "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"TC", true, "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", ""},
        {"MPAGO", true, "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", ""},
        {"SERIE", true, "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", ""},
        {"V_TA_BANCOS", true, "V_TA_BANCOS", "DESCRIPCION", "IDBANCO", ""},
        {"v_ta_rubros", true, "v_ta_rubros", "DESCRIPCION", "IDrubro", ""},
        {"V_TA_Tecnicos", true, "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_Cajas", true, "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_CPRA_VTA", true, "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_TA_TipoArticulo", true, "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_Tareas", true, "V_TA_Tareas", "DESCRIPCION", "IDTarea", ""},
        {"P_TA_Areas", true, "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_TITULOs", true, "P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
        {"P_MA_Empresas", true, "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", true, "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", true, "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_CPRA_VTA", true, "TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_MA_ARTICULOS", true, "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "and SUSPENDIDO = 0"},
        {"MA_ARTICULOS", true, "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", ""},
        {"MA_VEHICULOS", true, "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", ""},
        {"MV_EJERCICIOS", true, "MV_EJERCICIOS", "DESCRIPCION", "PERIODO", ""},
        {"TA_USUARIOS", true, "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"TA_MONEDAS", true, "TA_MONEDAS", "DESCRIPCION", "CODIGO", ""},
        {"FIS_TA_COMPROBANTES_1", true, "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", ""},
        {"FIS_TA_ALICUOTAS", true, "TA_ALICUOTAS", "DESCRIPCION", "CODIGO", ""},
        {"MA_PROVEEDORES", true, "MA_PROVEEDORES", "Razon_Social", "Codigo", ""},
        {"MA_CONTACTOS", true, "MA_CONTACTOS", "Nombre_y_Apellido", "IdContacto", ""},
        {"MA_CUENTAS", true, "MA_CUENTAS", "Descripcion", "Codigo", " and Dada_De_Baja = 0 "},
        {"MA_CUENTAS_TESOFONDO", true, "MA_CUENTAS", "Descripcion", "Codigo",
         "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND TESOFONDO = 1"},
        {"MA_CUENTAS_BANCARIAS", true, "MA_CUENTAS", "Descripcion", "Codigo",
         " and TipoVista = N'bc' AND MedioDePago = 'DB' "},
        {"ma_cuentas_chequeras", true, "MA_CUENTAS", "Descripcion", "Codigo",
         " and TipoVista = N'bc' AND MedioDePago = 'CH' "},
        {"[MA_CAMIONES]", true, "[MA_CAMIONES]", "nombre", "Codigo", ""},
        {"MV_PROYECTOS", true, "MV_PROYECTOS", "ASUNTO", "ID", ""},
        {"V_TA_MOTIVOS", true, "V_TA_MOTIVOS", "DESCRIPCION", "CODIGO", ""},
    };
    // Every row runs through the same control, in order.
    for (const Esperado& e : casos) Comprobar(control, e);
}

// Names that keep the columns of the call before them.
TEST_F(Catalogo, NamesThatKeepTheColumnsBefore) {
    // Gives known starting values for the rows after it. For example, " MA_CUENTAS" then takes
    // MA_CUENTAS and DESCRIPCION but keeps IDBANCO from this call.
    Comprobar(control, {"V_TA_BANCOS", true, "V_TA_BANCOS", "DESCRIPCION", "IDBANCO", ""});
    // A blank first: no first-pass rule, but the second pass knows the accounts.
    Comprobar(control, {" MA_CUENTAS", true, "MA_CUENTAS", "DESCRIPCION", "IDBANCO", " and Dada_De_Baja = 0 "});
    // No first-pass rule, the second pass gives the columns.
    Comprobar(control, {"V_TA_FAMILIAS", true, "V_TA_FAMILIAS", "DESCRIPCION", "IDFAMILIA", ""});
    // Takes the articles' SUSPENDIDO condition, yet keeps IDFAMILIA from V_TA_FAMILIAS just
    // before.
    Comprobar(control, {"VT_MA_ARTICULOS", true, "VT_MA_ARTICULOS", "DESCRIPCION", "IDFAMILIA", "and SUSPENDIDO = 0"});
    // Unknown: false, no condition, the columns as they were.
    Comprobar(control, {"NO_EXISTE", false, "NO_EXISTE", "DESCRIPCION", "IDFAMILIA", ""});
    // An unknown name still becomes the table and clears the condition. The columns stay as the
    // last known name left them.
    Comprobar(control, {"ZONA", false, "ZONA", "DESCRIPCION", "IDFAMILIA", ""});
    // The date opens the calendar (when it comes) and keeps the columns.
    Comprobar(control, {"FECHA", true, "FECHA", "DESCRIPCION", "IDFAMILIA", ""});
}

TEST_F(Catalogo, Switches) {
    // With this switch on, even FECHA and TC return false. The table set just before must survive
    // each refused call.
    control.DeshabilitarBCTodos = true;
    control.Tabla = "antes";
    for (const char* tb : {"FECHA", "TC", "MA_CUENTAS"}) {
        EXPECT_FALSE(control.BusquedaDisponible(tb)) << tb;
        EXPECT_EQ(Tag(control.TxtBusqueda), tb);  // only the Tag changed
        EXPECT_EQ(control.Tabla, "antes");
    }
    control.DeshabilitarBCTodos = false;
    // The articles switch refuses only V_MA_ARTICULOS. MA_ARTICULOS and VT_MA_ARTICULOS stay
    // available below.
    control.DeshabilitarBCArticulos = true;
    EXPECT_FALSE(control.BusquedaDisponible("V_MA_ARTICULOS"));
    EXPECT_EQ(control.CampoCodigo, "IDARTICULO");
    EXPECT_TRUE(control.BusquedaDisponible("MA_ARTICULOS"));
    EXPECT_TRUE(control.BusquedaDisponible("VT_MA_ARTICULOS"));
}

// The first search text goes into the box; any other name hides the calendar.
TEST_F(Catalogo, TheFirstTextAndTheCalendar) {
    // Shown first so the test can see that a name other than the date hides it.
    control.Calendar->show();
    // The blanks around the text do not reach the box, which receives "caja".
    control.Buscar = "  caja ";
    EXPECT_TRUE(control.BusquedaDisponible("TC"));
    EXPECT_TRUE(control.Calendar->isHidden());
    EXPECT_EQ(control.TxtBusqueda->text(), "caja");
    EXPECT_TRUE(control.imgMas->isHidden());  // no quick add yet
}

using CatalogoEnBase = BaseBusqueda;

// Customers and suppliers: a user with a salesman sees that salesman's only.
TEST_F(CatalogoEnBase, TheSalesmanCondition) {
    // With no Usuario set, only the Dada_De_Baja condition applies.
    ASSERT_TRUE(control->BusquedaDisponible("vt_clientes"));
    EXPECT_EQ(control->FiltroBusqueda, "and Dada_De_Baja = 0");
    // For this user the condition gains IDVENDEDOR, with the salesman's code quoted as stored:
    // blanks, then 1.
    control->Usuario = "CAJERO";
    ASSERT_TRUE(control->BusquedaDisponible("vt_clientes"));
    EXPECT_EQ(control->FiltroBusqueda, "and Dada_De_Baja = 0 and IDVENDEDOR = '   1'");
    // A single blank lists every row the conditions allow. Here that is one customer.
    control->Buscar = " ";
    control->Busqueda();
    EXPECT_EQ(Codigos(), QStringList({"1201001"}));
    control->Usuario = "ADMIN";  // no salesman
    ASSERT_TRUE(control->BusquedaDisponible("VT_PROVEEDORES"));
    EXPECT_EQ(control->FiltroBusqueda, "and Dada_De_Baja = 0");
    // A quote in the user name still returns true and leaves the plain condition.
    control->Usuario = "O'BRIEN";
    ASSERT_TRUE(control->BusquedaDisponible("VT_CLIENTES"));
    EXPECT_EQ(control->FiltroBusqueda, "and Dada_De_Baja = 0");
}

// A bank movement's bank accounts: the current accounts, or the chequebook ones, as their lookup
// lists them; a user who may add banks is offered no quick add of an account, only of a bank.
TEST_F(CatalogoEnBase, TheBankAccountsOfABankMovement) {
    // Same user as the salesman case. The expected lists below depend on its rights.
    control->Usuario = "CAJERO";
    ASSERT_TRUE(Buscar("MA_CUENTAS_BANCARIAS", " "));
    // The expected codes are not in code order. The order is the one the bank-account lookup
    // returns.
    EXPECT_EQ(Codigos(), QStringList({"1103012", "1102007", "1103007", "1102011"}));
    EXPECT_TRUE(control->imgMas->isHidden());
    ASSERT_TRUE(Buscar("MA_CUENTAS_CHEQUERAS", "banco"));
    EXPECT_EQ(Codigos(), QStringList({"1102012"}));
    EXPECT_TRUE(control->imgMas->isHidden());
    // The account code is searched too, so its number finds the current account's description.
    ASSERT_TRUE(Buscar("MA_CUENTAS_BANCARIAS", "1102007"));
    EXPECT_EQ(Descripciones(), QStringList({"BANCO NACION CTA CTE"}));
    // The same number finds no bank. The quick-add image shows here, unlike for the account names
    // above.
    ASSERT_TRUE(Buscar("V_TA_BANCOS", "1102007"));
    EXPECT_EQ(Codigos(), QStringList());
    EXPECT_FALSE(control->imgMas->isHidden());
}

// The phones of the customers and of the account's vouchers: six digits at least, no letter.
TEST_F(CatalogoEnBase, ThePhoneTable) {
    // Gives customer 1201002 a phone and makes it active. Its description stays "CLIENTE DADO DE
    // BAJA".
    Sql("UPDATE MA_CUENTAS SET TELEFONO = '4555-1234', Dada_De_Baja = 0 WHERE CODIGO = '1201002'");
    // Three vouchers: one of the account with a full phone, one of another account, and one whose
    // phone "12-34" is under six digits. Only the first should be listed.
    Sql("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, TELEFONO, NOMBRE) VALUES "
        "('FC', '000100000200A', 0, '1201001', '011 4999-0000', 'SUCURSAL NORTE'), "
        "('FC', '000100000201A', 0, '2101001', '011 4888-0000', 'OTRA CUENTA'), "
        "('FC', '000100000202A', 0, '1201001', '12-34', 'CORTO')");
    // The blanks around the account number do not stop the match with 1201001.
    control->Cuenta = " 1201001 ";
    ASSERT_TRUE(control->BusquedaDisponible("VT_CLIENTES_TEL"));
    // The table becomes a derived query aliased X. Code and description come from its columns.
    EXPECT_TRUE(control->Tabla.startsWith("(SELECT CODIGO, "));
    EXPECT_TRUE(control->Tabla.endsWith(") AS X"));
    control->Buscar = " ";
    control->Busqueda();
    // Each description is the phone, " - ", and the name. The voucher row's code is its voucher
    // number; the customer row's code is the account code.
    EXPECT_EQ(Descripciones(), QStringList({"011 4999-0000 - SUCURSAL NORTE", "4555-1234 - CLIENTE DADO DE BAJA"}));
    EXPECT_EQ(Codigos(), QStringList({"000100000200A", "1201002"}));
}

}  // namespace
