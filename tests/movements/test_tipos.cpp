// The movement kinds: the table, and a click in the tree of the main form on the demo database.
#include "FormaFdx.h"
#include "movements/TiposMovimiento.h"

#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {
class TiposFdx : public FormaFdx {
protected:
    // The user's click on a node: it becomes the selected node, then the tree reports the click.
    static void Clic(FrmFdx& f, const QString& texto) {
        const auto nodos = f.TreeView1->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(nodos.size(), 1) << texto.toStdString();
        f.TreeView1->setCurrentItem(nodos[0]);
        emit f.TreeView1->itemClicked(nodos[0], 0);
    }
    static bool CabeceraAbierta(FrmFdx& f) {
        for (int i = 1; i <= 5; ++i)
            if (!f.txtFields(i)->isEnabled()) return false;
        return true;
    }
};
}  // namespace

TEST(TiposMovimiento, PorTextoDelNodo) {
    struct Caso {
        const char* texto;
        const char* clave;  // nullptr: no kind
    };
    const Caso casos[] = {
        {"Debito Caja [E]", "D0"},   {"credito caja [s]", "D1"},     {"Deposito de Cheques", "D2"},
        {"Debito Banco [E]", "D3"},  {"CREDITO BANCO [S]", "D4"},     {"Emisión de Cheques", "D5"},
        {"Opciones", nullptr},       {"Debito Caja [E] ", nullptr},  {"", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const TipoMovimiento* t = TipoPorTexto(QString::fromUtf8(c.texto));
        if (!c.clave) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->Clave, c.clave);
    }
}

TEST(TiposMovimiento, Pie) {
    EXPECT_EQ(TextoPie({"A", "B", "C"}, false), " Cptes habilitados: C / B / A / ");
    EXPECT_EQ(TextoPie({}, false), " Cptes habilitados: ");
    EXPECT_EQ(TextoPie({"1102007"}, true), " Bancos habilitados: 1102007 / ");
    EXPECT_EQ(ConsultaCuentasPie(kTiposMovimiento[2]), "Select * from ma_cuentas  Where MedioDePago = 'CH'");
}

// Mode, side, configured type (trimmed) validated with its number proposed, the header closed,
// the grid laid out for the mode, the detail's caption and the default concept.
TEST_F(TiposFdx, ClicEnUnTipo) {
    Sql("UPDATE TA_CONFIGURACION SET VALOR = '  CBAN  ' WHERE CLAVE = 'EQU_FDX_CreditoBanco'");
    FrmFdx& f = Cargar();
    struct Caso {
        const char* texto;
        ModoMovimiento modo;
        const char* lado;
        const char* tc;
        const char* clave;   // SUCURSAL-NUMERO-LETRA proposed
        bool cuentaVisible;  // grid column 0
    };
    const Caso casos[] = {
        {"Credito Caja [S]", ModoMovimiento::CreditoCaja, "H", "EC", "0001-00000002-X", true},
        {"Debito Banco [E]", ModoMovimiento::DebitoBanco, "D", "DBAN", "0001-00000002-X", false},
        {"Credito Banco [S]", ModoMovimiento::CreditoBanco, "H", "CBAN", "0001-00000001-X", false},
        {"Debito Caja [E]", ModoMovimiento::DebitoCaja, "D", "IC", "0001-00000006-X", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        f.UtilQuim1_click("NUEVO");
        f.MSFlexGrid2->SetTextMatrix(1, ColGrilla::Importe, "5");
        Clic(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(f.Modo, c.modo);
        EXPECT_EQ(f.DebeHaber, c.lado);
        EXPECT_EQ(f.TCConfigurado, c.tc);
        EXPECT_EQ(f.txtFields(1)->text(), c.tc);
        EXPECT_EQ((f.txtFields(2)->text() + "-" + f.txtFields(3)->text() + "-" + f.txtFields(4)->text()).toStdString(), c.clave);
        EXPECT_FALSE(f.HayError);
        EXPECT_EQ(f.MSFlexGrid2->ColWidth(ColGrilla::Cuenta) > 0, c.cuentaVisible);
        EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ColGrilla::Importe), "");
        EXPECT_EQ(f.LblDetalle->text(), "Detalle de Movimientos: " + QString::fromUtf8(c.texto));
        EXPECT_EQ(f.txtFields(5)->text(), QString::fromUtf8(c.texto));
        // The header closed: the grid open, the tree and the date closed, fields 1 to 5 still on.
        EXPECT_TRUE(CabeceraAbierta(f));
        EXPECT_TRUE(f.MSFlexGrid2->isEnabled());
        EXPECT_FALSE(f.TreeView1->isEnabled());
        EXPECT_FALSE(f.txtFields(0)->isEnabled());
        EXPECT_TRUE(f.UtilQuim1->ItemEnabled("GRABAR"));
    }
    EXPECT_EQ(f.LblDescTco->text(), "INGRESO DE CAJA");
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The footer lists the allowed accounts last to first; cash kinds skip an account without an
// optional code, bank kinds list codes.
TEST_F(TiposFdx, PieDeCuentasHabilitadas) {
    FrmFdx& f = Cargar();
    Clic(f, "Debito Banco [E]");
    EXPECT_EQ(f.LBlPie->text(), " Bancos habilitados: 1103012 / 1103007 / 1102012 / 1102011 / 1102007 / ");

    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'DB' WHERE MedioDePago IN ('EF', 'CH', 'TJ', 'DC')");
    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'EF', CodigoOpcional = 'A' WHERE CODIGO = '1101001'");
    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'TJ', CodigoOpcional = '  ' WHERE CODIGO = '1101002'");
    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'CH', CodigoOpcional = 'B' WHERE CODIGO = '1101003'");
    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'DC', CodigoOpcional = 'C' WHERE CODIGO = '1101004'");
    Clic(f, "Credito Caja [S]");
    EXPECT_EQ(f.LBlPie->text(), " Cptes habilitados: C / B / A / ");

    // Accounts without an optional code give the prefix alone, and no warning.
    Sql("UPDATE MA_CUENTAS SET CodigoOpcional = '' WHERE CODIGO IN ('1101001', '1101003', '1101004')");
    Clic(f, "Debito Caja [E]");
    EXPECT_EQ(f.LBlPie->text(), " Cptes habilitados: ");
    EXPECT_TRUE(guion.Mostrados().empty());
}

// No account for the kind: a warning when the kind is clicked and again when the header closes;
// the kind is set up all the same.
TEST_F(TiposFdx, SinCuentasAvisa) {
    FrmFdx& f = Cargar();
    Sql("UPDATE MA_CUENTAS SET MedioDePago = 'DB' WHERE MedioDePago = 'CH'");
    for (int i = 0; i < 2; ++i)
        guion.EsperaMsgBox(vbOK, "No se ha definido las cuentas a utilizar para medios de Pago", "Atención");
    Clic(f, "Deposito de Cheques");
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
    EXPECT_EQ(f.LBlPie->text(), " Cptes habilitados: ");
    EXPECT_EQ(f.Modo, ModoMovimiento::DepositoCheques);
    EXPECT_EQ(f.txtFields(1)->text(), "DEP");
    EXPECT_TRUE(f.MSFlexGrid2->isEnabled());
}

// The root opens the header and leaves the kind, the type and the footer as they were.
TEST_F(TiposFdx, ClicEnLaRaiz) {
    FrmFdx& f = Cargar();
    Clic(f, "Debito Banco [E]");
    f.Inicializa();
    ASSERT_FALSE(CabeceraAbierta(f));
    const QString pie = f.LBlPie->text();
    f.txtFields(1)->setText("XX");
    Clic(f, "Opciones");
    EXPECT_TRUE(CabeceraAbierta(f));
    EXPECT_EQ(f.Modo, ModoMovimiento::DebitoBanco);
    EXPECT_EQ(f.DebeHaber, "D");
    EXPECT_EQ(f.txtFields(1)->text(), "XX");
    EXPECT_EQ(f.LBlPie->text(), pie);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A missing configuration key gives an empty type, which its rule refuses; the letter is then
// refused too, and the header stays open.
TEST_F(TiposFdx, ClaveDeConfiguracionFaltante) {
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_FDX_DebitoCaja'");
    FrmFdx& f = Cargar();
    f.txtFields(1)->setText("XX");
    guion.EsperaMsgBoxCon(vbOK, "No se ha definido el Tipo de Comprobante a utilizar!", "Aviso al operador...")
        .EsperaMsgBox(vbOK, "Se debe informar el Campo: LETRA", "Aviso al operador...");
    Clic(f, "Debito Caja [E]");
    EXPECT_EQ(f.TCConfigurado, "");
    EXPECT_EQ(f.txtFields(1)->text(), "");
    EXPECT_TRUE(CabeceraAbierta(f));
    EXPECT_FALSE(f.MSFlexGrid2->isEnabled());
    EXPECT_TRUE(f.TreeView1->isEnabled());
    EXPECT_EQ(f.txtFields(5)->text(), "Debito Caja [E]");
}

// After NUEVO the header stays closed until a kind is clicked.
TEST_F(TiposFdx, NuevoCierraLaCabeceraHastaElClic) {
    FrmFdx& f = Cargar();
    Clic(f, "Credito Caja [S]");
    ASSERT_TRUE(CabeceraAbierta(f));
    f.UtilQuim1_click("nuevo");
    EXPECT_TRUE(f.EsNuevo);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(f.txtFields(i)->isEnabled()) << i;
    EXPECT_EQ(f.Modo, ModoMovimiento::CreditoCaja);  // the kind stays until another is set up
    Clic(f, "Credito Caja [S]");
    EXPECT_TRUE(CabeceraAbierta(f));
}

// A failure while the kind is set up goes to the central error box, and the form stays as far
// as the set-up got: here the footer's warning fails, before the kind's values are taken.
TEST_F(TiposFdx, ErrorAlArmarElTipo) {
    // Raises where the warning would show; any other dialog goes to the script.
    struct AvisoQueFalla final : ServicioDialogos {
        ServicioDialogos& guion = ServicioDialogos::Actual();
        AvisoQueFalla() { ServicioDialogos::Instalar(this); }
        ~AvisoQueFalla() override { ServicioDialogos::Instalar(&guion); }
        int MsgBox(const QString& p, int b, const QString& t) override {
            if (p.startsWith("No se ha definido las cuentas")) throw ErrVb(13, "Tipos no coinciden");
            return guion.MsgBox(p, b, t);
        }
        std::optional<QString> InputBox(const QString& p, const QString& t, const QString& d, bool o) override {
            return guion.InputBox(p, t, d, o);
        }
        QString AbrirArchivo(const QString& t, const QString& f, const QString& c) override {
            return guion.AbrirArchivo(t, f, c);
        }
        int MostrarModal(QDialog& d) override { return guion.MostrarModal(d); }
    } falla;
    {
        FrmFdx& f = Cargar();
        Sql("UPDATE MA_CUENTAS SET MedioDePago = 'DB' WHERE MedioDePago IN ('EF', 'CH', 'TJ', 'DC')");
        guion.EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error (13) Tipos no coinciden");
        Clic(f, "Debito Caja [E]");
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].titulo.contains("TreeView1_NodeClick"))
            << guion.Mostrados()[0].titulo.toStdString();
        EXPECT_TRUE(CabeceraAbierta(f));
        EXPECT_EQ(f.LBlPie->text(), " Cptes habilitados: ");
        EXPECT_EQ(f.Modo, ModoMovimiento::CreditoCaja);
        EXPECT_EQ(f.txtFields(1)->text(), "");
        EXPECT_FALSE(f.MSFlexGrid2->isEnabled());
        forma.reset();
    }
}
