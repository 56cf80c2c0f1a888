// Field validation on the main form, loaded on a copy of the demo database as the program loads
// it: the header messages, closing the header, the check before saving and the renumbering.
#include "movements/FrmFdx.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/FlexGrid.h"
#include "platform/Reloj.h"
#include "platform/Texto1252.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/Utilidades.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "toolbar/UtilQuim.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString kTitulo = QStringLiteral("Aviso al operador...");
const char* const kCampos[] = {"Fecha", "TC", "SUCURSAL", "NUMERO", "LETRA", "DETALLE"};

class Validacion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, programa);
        Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        ASSERT_TRUE(ConectarDemo("ADMIN", "admin", "1"));
        ASSERT_EQ(gCajaActual, "1");
        f = std::make_unique<FrmFdx>();
        f->Form_Load();
        // "Debito Caja [E]" set up as the kind with the header boxes open, nothing proposed yet.
        QTreeWidgetItem* nodo = f->TreeView1->topLevelItem(0)->child(0);
        ASSERT_EQ(nodo->text(0), "Debito Caja [E]");
        f->TreeView1->setCurrentItem(nodo);
        f->Modo = ModoMovimiento::DebitoCaja;
        f->DebeHaber = QStringLiteral("D");
        f->InicializaGrids();
        f->HabilitarTabss(true, true);
        Poner("Fecha", "15/03/2024");
    }
    void TearDown() override { f.reset(); }

    QLineEdit* Caja(const char* campo) const { return f->Campo(QString::fromLatin1(campo)); }
    void Poner(const char* campo, const QString& texto) { Caja(campo)->setText(texto); }
    void Validar(const char* campo) { f->CampoValida(Caja(campo)); }
    void Cabecera(const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
        Poner("TC", tc);
        Poner("SUCURSAL", suc);
        Poner("NUMERO", nro);
        Poner("LETRA", letra);
    }
    QString Clave() const { return Caja("SUCURSAL")->text() + u'-' + Caja("NUMERO")->text() + u'-' + Caja("LETRA")->text(); }
    QStringList Textos() const {
        QStringList t;
        for (const char* c : kCampos) t << Caja(c)->text();
        return t;
    }
    // Detail entry, as DetalleOn(True) leaves the form.
    bool EnDetalle() const {
        auto propio = [](QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); };
        return propio(f->MSFlexGrid2) && !propio(f->txtFields(0)) && !propio(f->TreeView1) &&
               !f->UtilQuim1->ItemEnabled("NUEVO") && !f->UtilQuim1->ItemEnabled("CERRAR") &&
               f->UtilQuim1->ItemEnabled("GRABAR") && f->UtilQuim1->ItemEnabled("BORRAR") &&
               f->UtilQuim1->ItemEnabled("CANCELAR");
    }
    bool EnCabecera() const {
        auto propio = [](QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); };
        return !propio(f->MSFlexGrid2) && propio(f->txtFields(0)) && propio(f->TreeView1) &&
               f->UtilQuim1->ItemEnabled("NUEVO") && !f->UtilQuim1->ItemEnabled("GRABAR");
    }
    void Linea(long fila, std::initializer_list<std::pair<ColGrilla::Columna, QString>> celdas) {
        FlexGrid& g = *f->MSFlexGrid2;
        if (g.Rows() <= fila) g.SetRows(fila + 1);
        for (const auto& [c, t] : celdas) g.SetTextMatrix(fila, c, t);
    }
    // The cell rules record "row:name=value"; `rechaza` refuses one of them.
    void RegistrarLineas(std::function<bool(const EstadoCampo&)> rechaza = {}) {
        for (const char* nombre : {"MP_TipoMov", "MP_IMPORTE", "MP_CLEARING", "MP_BANCO", "MP_SERIE", "MP_COMPROBANTE",
                                   "MP_VENCIMIENTO", "MP_Cuenta"})
            f->ReglasCampo.Poner(nombre, [this, rechaza](EstadoCampo& c, const Sentencia&) {
                lineas << QString::number(c.Fila) + u':' + c.Regla + u'=' + c.Valor;
                if (rechaza && rechaza(c)) return Rechazar(c, QStringLiteral("Cuenta rechazada"));
                return FinRegla::Acepta;
            });
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    static int Contar(const QString& sql) { return gDbPrincipal().Cnn().ExecuteRecordset(sql)->Valor(0).toInt(); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    DialogosGuion guion;
    std::unique_ptr<FrmFdx> f;
    QStringList lineas;
};
}  // namespace

// Each header message for its case, to the character, in a critical box with OK only. A refused
// header box keeps its text, and nothing else in the header changes.
TEST_F(Validacion, MensajesDeLaCabecera) {
    struct Caso {
        const char* nombre;
        const char* sql;  // set-up of the case, or nullptr
        QStringList cabecera;  // Fecha, TC, SUCURSAL, NUMERO, LETRA, DETALLE
        const char* total;
        const char* campo;
        QList<std::pair<int, QString>> antes;  // boxes answered before the refusal
        QString mensaje;
    };
    const QString tipoRechazado = "El comprobante Informado no se puede utilizar para este movimiento!!!";
    const QStringList ic = {"15/03/2024", "IC", "0001", "00000006", "X", ""};
    auto con = [&ic](int i, const QString& t) {
        QStringList c = ic;
        c[i] = t;
        return c;
    };
    const Caso casos[] = {
        {"fecha vacia", nullptr, con(0, ""), "0.00", "Fecha", {}, "Se debe informar el Campo: Fecha"},
        {"no es fecha", nullptr, con(0, "32/13/2024"), "0.00", "Fecha", {}, "La Fecha Ingresada no es válida!!!"},
        {"caja cerrada", nullptr, con(0, "14/03/2024"), "0.00", "Fecha", {},
         "La caja 1 se encuentra cerrada para la fecha 14/03/2024"},
        {"sin tipo", nullptr, con(1, ""), "0.00", "TC", {},
         "No se ha definido el Tipo de Comprobante a utilizar!  -Por favor verifique en configuración..."},
        {"fc", nullptr, con(1, "fc"), "0.00", "TC", {}, tipoRechazado},
        {"FC", nullptr, con(1, "FC"), "0.00", "TC", {}, tipoRechazado},
        {"sucursal AB", nullptr, con(2, "AB"), "0.00", "SUCURSAL", {}, "Se requiere un valor numerico"},
        {"numero vacio", nullptr, con(3, ""), "0.00", "NUMERO", {}, "Se debe informar el Campo: NUMERO"},
        {"letra", nullptr, con(4, "Q"), "0.00", "LETRA", {},
         " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        {"sin talonario", nullptr, {"15/03/2024", "SL", "0001", "00000001", "X", ""}, "0.00", "LETRA", {},
         "Debe configurar la numeracioN de Comprobantes"},
        {"vencido", nullptr, {"15/03/2024", "VEN", "0001", "00000001", "X", ""}, "0.00", "LETRA", {}, 
         "El rango de numeracion del comprobante VEN Control nro: 1 se encuenta vencida...! Debe dar de alta un "
         "nuevo talonario para el comprobante VEN\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a "
         "Intentarlo"},
        {"fuera de rango", nullptr, {"15/03/2024", "AGO", "0001", "00000051", "X", ""}, "0.00", "LETRA", {},
         "\rEl Nomero de comprobante (51) no respeta el parametro NRO HASTA del comprobante (50) , Nro de Control: "
         "1\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo"},
        {"numero ofrecido rechazado", nullptr, con(3, "00000005"), "0.00", "LETRA",
         {{vbNo, "El Comprobante Duplicado, el nuevo numero es: 0001-00000006X"}}, "Comprobante duplicado"},
        {"ya registrado", "UPDATE TA_COMPROBANTES SET ModificaNumeracion = 1 WHERE CODIGO = '  IC'",
         con(3, "00000001"), "0.00", "LETRA", {}, "Comprobante registrado en el Asiento 3-1\r\n Para el subdiario: CAJA"},
        {"punto de venta", "UPDATE V_TA_CPTE SET X_SUC_DEFAULT = 2 WHERE CODIGO = '  EC'",
         {"15/03/2024", "EC", "0002", "00000002", "X", ""}, "0.00", "LETRA", {},
         "El punto de venta informado no corresponde con la configuración del comprobante ingresado.\r\n"
         "Verifique las Tablas de Comprobantes"},
        {"concepto", nullptr, ic, "100.00", "DETALLE", {}, "Debe Informar el Concepto!!!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.sql) Sql(caso.sql);
        for (int i = 0; i < 6; ++i) Poner(kCampos[i], caso.cabecera[i]);
        f->lblTotal->setText(caso.total);
        for (const auto& [respuesta, texto] : caso.antes) guion.EsperaMsgBox(respuesta, texto, "Atencion");
        guion.EsperaMsgBox(vbOK, caso.mensaje, kTitulo);
        const size_t mostrados = guion.Mostrados().size();
        Validar(caso.campo);
        EXPECT_TRUE(f->HayError);
        ASSERT_EQ(guion.Mostrados().size(), mostrados + caso.antes.size() + 1);
        EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
        EXPECT_EQ(Textos(), caso.cabecera);
        EXPECT_TRUE(EnCabecera());
        EXPECT_EQ(guion.Pendientes(), 0);
    }
}


// A rule name in any case runs its rule; the editor over a column without a rule is accepted.
TEST_F(Validacion, NombresDeReglaSinDistinguirMayusculas) {
    SetDataField(Caja("Fecha"), "fecha");
    Poner("Fecha", "14/03/2024");
    guion.EsperaMsgBox(vbOK, "La caja 1 se encuentra cerrada para la fecha 14/03/2024", kTitulo);
    Validar("fecha");
    EXPECT_TRUE(f->HayError);

    RegistrarLineas();
    f->MSFlexGrid2->SetRow(1);
    for (const char* nombre : {"MP_CUENTA", "mp_cuenta", "MP_Descripcion", ""}) {
        f->txtEdit2->setText(" 4101001 ");
        SetDataField(f->txtEdit2, nombre);
        f->CampoValida(f->txtEdit2);
        EXPECT_FALSE(f->HayError) << nombre;
    }
    EXPECT_EQ(lineas, QStringList({"1:MP_CUENTA=4101001", "1:mp_cuenta=4101001"}));
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}

// A lookup that fails inside a rule: the error box names the routine; Abort refuses the field
// and the header stays as it was.
TEST_F(Validacion, ErrorEnUnaReglaAbortadoRechaza) {
    Cabecera("IC", "1", "6", "X");
    Sql("DROP TABLE V_TA_CPTE");
    guion.ResponderSiempre(vbAbort);
    Validar("LETRA");
    EXPECT_TRUE(f->HayError);
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().back().titulo, "ADODB - CAMPO_VALIDA Aviso al operador!!!");
    for (const auto& m : guion.Mostrados()) EXPECT_NE(m.titulo, kTitulo);  // no validation message
    EXPECT_EQ(Clave(), "1-6-X");
    EXPECT_TRUE(EnCabecera());
}

// The movement typed from the start: TC proposes the key, LETRA closes the header, and the check
// before saving passes, leaving the key alone.
TEST_F(Validacion, DeLaCabeceraAlDetalleYAlGrabado) {
    Cabecera("", "", "", "");
    Poner("TC", "IC");
    Validar("TC");
    EXPECT_FALSE(f->HayError);
    EXPECT_EQ(Clave(), "0001-00000006-X");
    EXPECT_EQ(f->LblDescTco->text(), "INGRESO DE CAJA");

    Validar("LETRA");
    EXPECT_FALSE(f->HayError);
    EXPECT_TRUE(EnDetalle());
    EXPECT_EQ(Clave(), "0001-00000006-X");

    using namespace ColGrilla;
    Linea(1, {{Cuenta, "CAJA"}, {Importe, "100.00"}, {Imputacion, "4101001"}});
    f->CalcularTotal();
    Poner("DETALLE", "COBRO");
    // Saving starts with the flag on: TC then proposes nothing, whatever the books say.
    Poner("NUMERO", "00000007");
    f->LblDescTco->setText("...");
    f->Grabando = true;
    EXPECT_TRUE(f->DatosValidos());
    EXPECT_FALSE(f->HayError);
    EXPECT_TRUE(f->Grabando);
    EXPECT_EQ(Clave(), "0001-00000007-X");
    EXPECT_EQ(f->LblDescTco->text(), "...");
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// LETRA writes the key in its normal form, eight digits intact; the next free number the
// operator accepts for a posted voucher is the one shown.
TEST_F(Validacion, LetraNormalizaLaClave) {
    struct Caso {
        const char* sucursal;
        const char* numero;
        int ofertas;  // posted numbers offered one after another
        const char* clave;
    };
    const Caso casos[] = {
        {"1", "6", 0, "0001-00000006-X"},
        {"0001", "00040000", 0, "0001-00040000-X"},
        {"1", "40000", 0, "0001-00040000-X"},
        {"0001", "00000001", 5, "0001-00000006-X"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.numero);
        f->Inicializa();
        f->HabilitarTabss(true, true);
        Poner("Fecha", "15/03/2024");
        Cabecera("IC", caso.sucursal, caso.numero, "X");
        for (int i = 1; i <= caso.ofertas; ++i)
            guion.EsperaMsgBox(vbYes,
                               "El Comprobante Duplicado, el nuevo numero es: 0001-0000000" + QString::number(i + 1) + "X",
                               "Atencion");
        Validar("LETRA");
        EXPECT_FALSE(f->HayError);
        EXPECT_EQ(Clave(), caso.clave);
        EXPECT_TRUE(EnDetalle());
        EXPECT_EQ(guion.Pendientes(), 0);
    }
}

// A refusal in the header checks no line; the closed cash box is refused again here.
TEST_F(Validacion, DatosValidosSeDetieneEnLaCabecera) {
    using namespace ColGrilla;
    RegistrarLineas();
    Cabecera("IC", "0001", "00000006", "X");
    Poner("Fecha", "14/03/2024");
    Linea(1, {{Cuenta, "CAJA"}, {Importe, "100.00"}, {Imputacion, "4101001"}});
    guion.EsperaMsgBox(vbOK, "La caja 1 se encuentra cerrada para la fecha 14/03/2024", kTitulo);
    EXPECT_FALSE(f->DatosValidos());
    EXPECT_TRUE(f->HayError);
    EXPECT_FALSE(f->Grabando);
    EXPECT_TRUE(lineas.isEmpty());
}

// The cells of each filled line in order; the first refusal ends the check.
TEST_F(Validacion, DatosValidosSeDetieneEnLaPrimeraCeldaRechazada) {
    using namespace ColGrilla;
    RegistrarLineas([](const EstadoCampo& c) { return c.Fila == 2 && c.Regla == "MP_CUENTA"; });
    Cabecera("IC", "0001", "00000006", "X");
    Poner("DETALLE", "COBRO");
    for (long fila : {1, 2, 3})
        Linea(fila, {{Cuenta, "CAJA"}, {Numero, "N" + QString::number(fila)}, {Importe, "10"}, {Imputacion, "4101001"}});
    guion.EsperaMsgBox(vbOK, "Cuenta rechazada", kTitulo);
    f->Grabando = true;
    EXPECT_FALSE(f->DatosValidos());
    EXPECT_TRUE(f->HayError);
    EXPECT_EQ(lineas, QStringList({"1:MP_TipoMov=CAJA", "1:MP_CUENTA=4101001", "1:MP_Importe=10", "1:MP_Comprobante=N1",
                                   "2:MP_TipoMov=CAJA", "2:MP_CUENTA=4101001"}));
    EXPECT_EQ(f->MSFlexGrid2->Row(), 2);
    EXPECT_EQ(f->MSFlexGrid2->Col(), 0);
    EXPECT_EQ(DataField(f->txtEdit2), "MP_CUENTA");
}

// Bank kinds hide column 0: their lines are checked from the bank on. A line left with a value
// in a checked column but an empty account is checked too.
TEST_F(Validacion, DatosValidosSinCuentaEnLaColumnaCero) {
    using namespace ColGrilla;
    RegistrarLineas();
    f->Modo = ModoMovimiento::CreditoBanco;
    f->InicializaGrids();
    Cabecera("IC", "0001", "00000006", "X");
    Poner("DETALLE", "PAGO");
    Linea(1, {{Banco, "1102007"}, {Importe, "50"}, {Imputacion, "5101001"}});
    Linea(2, {{DescCuenta, "sin nada que validar"}});
    Linea(3, {{Importe, "7"}});
    f->Grabando = true;
    EXPECT_TRUE(f->DatosValidos());
    EXPECT_EQ(lineas, QStringList({"1:MP_Banco=1102007", "1:MP_CUENTA=5101001", "1:MP_Importe=50",
                                   "1:MP_Comprobante=", "3:MP_CUENTA=", "3:MP_Importe=7", "3:MP_Comprobante="}));
}

// A cost-centre split kept for another amount stops the save, naming the row; the cells stay.
TEST_F(Validacion, DatosValidosRechazaUnaDistribucionVencida) {
    using namespace ColGrilla;
    const QString cien = "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','5101002',50)"
                         "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','5101002',50)";
    Cabecera("IC", "0001", "00000006", "X");
    Poner("DETALLE", "COBRO");
    Linea(1, {{Cuenta, "CAJA"}, {Importe, "100.00"}, {Imputacion, "5101002"}, {ScriptCC2, cien}});
    Linea(2, {{Cuenta, "CAJA"}, {Importe, "120.00"}, {Imputacion, "5101002"}, {ScriptCC2, cien}});
    guion.EsperaMsgBox(vbOK,
                       "La distribución en centros de costo de la fila 2 no coincide con su importe. Confirme "
                       "nuevamente el importe y la cuenta de la fila.",
                       kTitulo);
    f->Grabando = true;
    EXPECT_FALSE(f->DatosValidos());
    EXPECT_TRUE(f->HayError);
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, ScriptCC2), cien);
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, Importe), "120.00");
}

// The next free number of the type; the stale control row of that number goes.
TEST_F(Validacion, AsignarNumeroComprobante) {
    Cabecera("EC", "0009", "00000099", "B");
    f->AsignarNumeroComprobante();
    EXPECT_EQ(f->TCActual, "EC");
    EXPECT_EQ(Clave(), "0001-00000002-X");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC' AND NUMERO = '00000002'"), 0);
    EXPECT_EQ(guion.Mostrados().size(), 0u);
}

// A lookup that fails and is answered Abort gives no number: the header stays as it was.
TEST_F(Validacion, AsignarNumeroComprobanteConErrorDejaLaCabecera) {
    Cabecera("EC", "0009", "00000099", "B");
    Sql("DROP TABLE V_TA_CPTE");
    guion.ResponderSiempre(vbAbort);
    f->AsignarNumeroComprobante();
    EXPECT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(Clave(), "0009-00000099-B");
}
