// The cells of a detail line checked on the main form, loaded on a copy of the demo database:
// each refusal by kind with its message, what the accepted values write into the line, the
// portfolio cheques, the account rights, the rate dialog, the check before saving and the
// duplicate-cheque tests.
#include "movements/FrmFdx.h"

#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "lookup/Lib_ClsCons3.h"
#include "movements/ReglasLinea.h"
#include "platform/FlexGrid.h"
#include "platform/Reloj.h"
#include "platform/Texto1252.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "costcentres/AmbienteCCosto.h"
#include "vouchers/forms/FrmCotiz.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {
using namespace ColGrilla;
using M = ModoMovimiento;
const QString kTitulo = QStringLiteral("Aviso al operador...");

// Cells of one line, by column.
using Celdas = std::map<Columna, QString>;

const char* NombreModo(M m) {
    static const char* const nombres[] = {"Credito Caja", "Debito Caja", "Deposito", "Credito Banco", "Debito Banco",
                                          "Emision"};
    return nombres[int(m)];
}

class ReglasLinea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, programa);
        Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    }
    void TearDown() override { f.reset(); }

    // The form as the user signs in, with the header of a movement filled.
    void Cargar(const QString& usuario = "ADMIN", const QString& clave = "admin") {
        f.reset();
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        DescargarFrmAcceso();
        ASSERT_TRUE(ConectarDemo(usuario, clave, "1"));
        ASSERT_EQ(gUsuarioActual, usuario);
        f = std::make_unique<FrmFdx>();
        f->Form_Load();
        const std::pair<const char*, const char*> cabecera[] = {
            {"Fecha", "15/03/2024"}, {"TC", "IC"}, {"SUCURSAL", "0001"}, {"NUMERO", "00000006"}, {"LETRA", "X"}};
        for (const auto& [campo, texto] : cabecera) f->Campo(campo)->setText(texto);
        Modo(M::DebitoCaja);
    }
    void Modo(M m) {
        f->Modo = m;
        f->DebeHaber = (m == M::DebitoCaja || m == M::DebitoBanco) ? "D" : "H";
    }
    // The grid holds exactly these lines.
    void Lineas(const std::vector<Celdas>& lineas) {
        FlexGrid& g = *f->MSFlexGrid2;
        g.SetRows(long(std::max<size_t>(lineas.size(), 1)) + 1);
        for (long r = 1; r < g.Rows(); ++r)
            for (int c = 0; c < kCantidad; ++c) g.SetTextMatrix(r, c, QString());
        for (size_t i = 0; i < lineas.size(); ++i)
            for (const auto& [c, t] : lineas[i]) g.SetTextMatrix(long(i) + 1, c, t);
    }
    Celdas Fila(long fila) const {
        Celdas l;
        for (int c = 0; c < kCantidad; ++c)
            if (!f->MSFlexGrid2->TextMatrix(fila, c).isEmpty()) l[Columna(c)] = f->MSFlexGrid2->TextMatrix(fila, c);
        return l;
    }
    // The editor over the cell confirms the text, as the key handler has it checked.
    bool Validar(long fila, Columna col, const QString& texto) {
        f->MSFlexGrid2->SetRow(fila);
        f->MSFlexGrid2->SetCol(col);
        f->txtEdit2->setText(texto);
        f->TextPropiedades(f->txtEdit2, col);
        f->CampoValida(f->txtEdit2);
        return !f->HayError;
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    // The distribution dialog is the scripted stand-in, answering in turn.
    void DialogoGuion() {
        RegistrarDialogoGuion(dialogos);
    }
    // The cell confirmed on the form, which hands its lines to its own cost-centre object;
    // the line after the rule.
    Celdas ValidarCC(long fila, Columna col, const QString& texto, bool grabando = false) {
        f->Grabando = grabando;
        EXPECT_TRUE(Validar(fila, col, texto));
        f->Grabando = false;
        return Fila(fila);
    }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal programa;
    DialogosGuion guion;
    std::unique_ptr<FrmFdx> f;
    RegistroDialogos dialogos;
};

// The line after the rule: the line before, with these cells written.
Celdas Con(Celdas antes, const Celdas& escritas) {
    for (const auto& [c, t] : escritas) {
        if (t.isEmpty()) antes.erase(c);
        else antes[c] = t;
    }
    return antes;
}

std::string Texto(const Celdas& l) {
    QStringList s;
    for (const auto& [c, t] : l) s << QString::number(c) + '=' + t;
    return s.join(u'|').toStdString();
}

}  // namespace

// Every refusal of the line rules, to the character, in a critical box with OK only; the line
// keeps what the rule had written before refusing and nothing else.
TEST_F(ReglasLinea, Rechazos) {
    Cargar();
    struct Caso {
        const char* nombre;
        M modo;
        std::vector<Celdas> lineas;
        long fila;
        Columna col;
        QString valor;
        QString mensaje;
        Celdas escritas;  // cells the rule writes before refusing
    };
    const Celdas cheque = {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}, {Numero, "55"}, {Imputacion, "4101001"}};
    const Celdas cartera = {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}, {Numero, "00012345"}};
    const QString posibles =
        "Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r"
        "RO:OTRAS RETENCIONES\r\nRB:RETENCION INGRESOS BRUTOS\r\nRG:RETENCION GANANCIAS\r\nRI:RETENCION IVA\r\n"
        "USD:CAJA DOLARES\r\nDC:DEBITO/CREDITO\r\nTARJ:TARJETAS\r\nCHEQ:VALORES A DEPOSITAR\r\nCAJA:CAJA EFECTIVO\r\n";
    const QString cargado = "El Cheque Informado Ya fue Cargado en la Fila 1";
    const Caso casos[] = {
        // Payment-means account
        {"medio inexistente", M::DebitoCaja, {{}}, 1, Cuenta, "XX", posibles, {}},
        {"codigo que no es el opcional", M::DebitoCaja, {{}}, 1, Cuenta, "1101001", posibles, {}},
        {"deposito sin cheques", M::DepositoCheques, {{}}, 1, Cuenta, "CAJA",
         "Tipo de Movimiento Incorrecto para la Opcion Deposito de Cheques!!!", {{DescCuenta, "CAJA EFECTIVO"}}},
        {"caja con retencion", M::CreditoCaja, {{}}, 1, Cuenta, "RI",
         "Tipo de Movimiento Incorrecto para la Debitos/Creditos Caja!!!", {{DescCuenta, "RETENCION IVA"}}},
        // Amount
        {"importe vacio", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "", "Debe informar el Importe", {}},
        {"importe no numerico", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "12a",
         "Campo Importe: Se requiere un valor numerico", {}},
        {"importe mayor que el dinero", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "99999999999999999999",
         "Campo Importe: El importe excede el maximo admitido (922337203685477.5807)", {}},
        {"importe negativo mayor que el dinero", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "-1e16",
         "Campo Importe: El importe excede el maximo admitido (922337203685477.5807)", {}},
        {"cheque en otra fila", M::DebitoCaja, {cheque, cheque}, 2, Importe, "10", "Cheque 55  ya informado ", {}},
        {"cheque en cartera, su importe", M::DebitoCaja, {cartera}, 1, Importe, "100",
         "Cheque 00012345  ya informado en comprobante IC 000100000002X", {}},
        {"cheque en cartera, otro importe", M::DebitoCaja, {cartera}, 1, Importe, "999",
         "Cheque 00012345  ya informado en comprobante IC 000100000002X", {}},
        // Clearing
        {"clearing con letras", M::DebitoCaja, {{{Banco, "7"}}}, 1, Horas, "ab",
         "Campo Clearing: Se requiere un valor numerico", {}},
        // Bank
        {"cuenta de banco inexistente", M::CreditoBanco, {{}}, 1, Banco, "9999999",
         "El Banco Informado no es correcto!!", {}},
        {"cuenta que no es de banco", M::DebitoBanco, {{}}, 1, Banco, "4101001", "El Banco Informado no es correcto!!",
         {}},
        {"banco de cheques propios", M::CreditoBanco, {{}}, 1, Banco, "1102012",
         "La cuenta informada debe ser utilizada para Emision de Cheques", {}},
        {"emision sin chequera", M::EmisionCheques, {{}}, 1, Banco, "1102011", "El Banco Informado no es correcto!!",
         {}},
        {"emision de cuenta que no es", M::EmisionCheques, {{}}, 1, Banco, "4101001",
         "El Banco Informado no es correcto!!", {}},
        {"emision de cuenta de debitos", M::EmisionCheques, {{}}, 1, Banco, "1102007",
         "La cuenta informada no esta habilitada para la Emision de Cheques", {}},
        {"banco inexistente", M::DebitoCaja, {{{DescBanco, "VIEJA"}}}, 1, Banco, "99", "Codigo de Banco Inexistente!!!",
         {{DescBanco, ""}}},
        {"banco vacio en cheques", M::CreditoCaja, {{{Cuenta, "CHEQ"}}}, 1, Banco, "",
         "Codigo de Banco: Se requiere un valor", {}},
        {"banco vacio en emision", M::EmisionCheques, {{}}, 1, Banco, "", "Banco: Se requiere un valor", {}},
        // Series
        {"serie de dos", M::DebitoCaja, {{}}, 1, Serie, "AB", "Serie: Incorrecto", {}},
        {"serie vacia en emision", M::EmisionCheques, {{}}, 1, Serie, "", "Serie: Se requiere un valor", {}},
        // Number
        {"numero cero", M::CreditoBanco, {{}}, 1, Numero, "0", "Numero Comprobante: Se requiere un valor numerico", {}},
        {"numero con letras", M::CreditoBanco, {{}}, 1, Numero, "abc",
         "Numero Comprobante: Se requiere un valor numerico", {}},
        {"fuera de cartera", M::CreditoCaja, {{{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}}}, 1, Numero, "999",
         "El Cheque Informado es Inexistente!!", {}},
        {"deposito fuera de cartera", M::DepositoCheques, {{{Cuenta, "CHEQ"}, {Banco, "12"}, {Serie, "A"}}}, 1,
         Numero, "00012345", "El Cheque Informado es Inexistente!!", {}},
        {"cartera ya cargada", M::CreditoCaja, {cartera, {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}}}, 2, Numero,
         "00012345", cargado, {}},
        {"deposito ya cargado", M::DepositoCheques, {cartera, {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}}}, 2,
         Numero, "00012345", cargado, {}},
        {"recibido ya cargado", M::DebitoCaja, {Con(cheque, {{Banco, "7 "}}), {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "a"}}},
         2, Numero, "55", cargado, {}},
        {"emitido ya cargado", M::EmisionCheques, {{{Banco, "1102012"}, {Serie, "B"}, {Numero, "9"}},
                                                   {{Banco, "1102012"}, {Serie, "B"}}},
         2, Numero, "9", cargado, {}},
        {"numero vacio en cheques", M::DebitoCaja, {{{Cuenta, "CHEQ"}}}, 1, Numero, "",
         "Numero Comprobante: Se requiere un valor", {}},
        // Due date
        {"vencimiento no fecha", M::DebitoCaja, {{}}, 1, Fecha, "31/02/2024", "Campo Vencimiento: Se requiere una Fecha",
         {}},
        {"vencimiento vacio en cheques", M::DebitoCaja, {{{Cuenta, "CHEQ"}}}, 1, Fecha, "",
         "Campo Vencimiento: Se requiere un valor", {}},
        {"vencimiento vacio en deposito", M::DepositoCheques, {{}}, 1, Fecha, "",
         "Campo Vencimiento: Se requiere un valor", {}},
        {"vencimiento vacio en emision", M::EmisionCheques, {{}}, 1, Fecha, "",
         "Campo Vencimiento: Se requiere un valor", {}},
        // Imputation account
        {"cuenta vacia", M::DebitoCaja, {{}}, 1, Imputacion, "",
         "Debe informar la Cuenta donde imputará el Movimiento!", {}},
        {"cuenta inexistente", M::DebitoCaja, {{}}, 1, Imputacion, "9999", "Codigo de Cuenta Inexistente!!", {}},
        {"cuenta titulo", M::DebitoCaja, {{}}, 1, Imputacion, "1101", "La Cuenta: 1101 no es imputable.", {}},
        {"deposito en cuenta que no es de banco", M::DepositoCheques, {{}}, 1, Imputacion, "4101001",
         "Cuenta de Banco Inexistente!", {{DescImputacion, "VENTAS"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Modo(caso.modo);
        Lineas(caso.lineas);
        const Celdas antes = Fila(caso.fila);
        guion.EsperaMsgBox(vbOK, caso.mensaje, kTitulo);
        EXPECT_FALSE(Validar(caso.fila, caso.col, caso.valor));
        ASSERT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
        EXPECT_EQ(Texto(Fila(caso.fila)), Texto(Con(antes, caso.escritas)));
        EXPECT_EQ(f->txtEdit2->text(), caso.valor);
    }
}

// The accepted values of each rule and what they write into the line; the rest of the line and
// the editor's text stay as they were unless said.
TEST_F(ReglasLinea, Aceptados) {
    Cargar();
    struct Caso {
        const char* nombre;
        M modo;
        std::vector<Celdas> lineas;
        long fila;
        Columna col;
        QString valor;
        Celdas escritas;
        QString editor;  // the editor's text after the rule; empty: the value as typed
        const char* aviso = nullptr;  // an information box shown on the way
    };
    const Celdas arriba = {{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "4101001"}};
    const Celdas cartera = {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}};
    const Celdas cien = {{Horas, "48"}, {Importe, "100"}, {Fecha, "15/04/2024"}, {Serie, "A"}, {Numero, "00012345"}};
    const Celdas cheque = {{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "A"}, {Numero, "55"}, {Imputacion, "4101001"}};
    const Caso casos[] = {
        // Payment-means account: every class a kind takes, the account of the row above
        {"vacio", M::DebitoCaja, {{}}, 1, Cuenta, "", {}, ""},
        {"tarjeta en caja", M::CreditoCaja, {{}}, 1, Cuenta, "TARJ", {{DescCuenta, "TARJETAS"}}, ""},
        {"debito en caja", M::DebitoCaja, {{}}, 1, Cuenta, "DC", {{DescCuenta, "DEBITO/CREDITO"}}, ""},
        {"efectivo en caja", M::DebitoCaja, {{}}, 1, Cuenta, "caja", {{DescCuenta, "CAJA EFECTIVO"}}, ""},
        {"cheques en deposito", M::DepositoCheques, {{}}, 1, Cuenta, "CHEQ", {{DescCuenta, "VALORES A DEPOSITAR"}}, ""},
        {"retencion en banco", M::CreditoBanco, {{}}, 1, Cuenta, "RI", {{DescCuenta, "RETENCION IVA"}}, ""},
        {"imputacion de arriba", M::DebitoCaja, {arriba, {}}, 2, Cuenta, "CAJA",
         {{DescCuenta, "CAJA EFECTIVO"}, {Imputacion, "4101001"}}, ""},
        {"imputacion propia", M::DebitoCaja, {arriba, {{Imputacion, "5101001"}}}, 2, Cuenta, "CAJA",
         {{DescCuenta, "CAJA EFECTIVO"}}, ""},
        // Amount
        {"importe", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "-10.5", {}, ""},
        {"importe maximo del dinero", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "922337203685477.5807", {}, ""},
        {"importe con mas decimales", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Importe, "10.123456", {}, ""},
        {"cheque de otra imputacion", M::DebitoCaja, {cheque, Con(cheque, {{Imputacion, "5101001"}})}, 2, Importe, "10",
         {}, ""},
        // Clearing
        {"clearing cero", M::DebitoCaja, {{{Banco, "7"}, {Horas, "48"}}}, 1, Horas, "0", {}, ""},
        {"clearing vaciado", M::DebitoCaja, {{{Banco, "7"}, {Horas, "48"}}}, 1, Horas, "", {{Horas, ""}}, ""},
        {"clearing sin banco", M::DebitoCaja, {{{Horas, "48"}}}, 1, Horas, "", {}, ""},
        // Bank
        {"banco en caja", M::DebitoCaja, {{{Horas, "24"}}}, 1, Banco, "7",
         {{DescBanco, "BANCO NACION"}, {Horas, "48"}}, ""},
        {"banco en deposito", M::DepositoCheques, {{}}, 1, Banco, "12", {{DescBanco, "BANCO CIUDAD"}, {Horas, "48"}}, ""},
        {"cuenta de banco", M::DebitoBanco, {{{Horas, "24"}}}, 1, Banco, "1102007",
         {{DescBanco, "BANCO NACION CTA CTE"}}, ""},
        {"cuenta de banco bc", M::CreditoBanco, {{}}, 1, Banco, "1102011", {{DescBanco, "BANCO PROVINCIA"}}, ""},
        {"chequera", M::EmisionCheques, {{}}, 1, Banco, "1102012",
         {{DescBanco, "BANCO CIUDAD CHEQUES PROPIOS"}, {Horas, "48"}}, ""},
        {"banco vacio", M::CreditoCaja, {{{Cuenta, "CAJA"}}}, 1, Banco, "", {}, ""},
        // Series
        {"serie de uno", M::EmisionCheques, {{}}, 1, Serie, "B", {}, ""},
        {"serie vacia", M::CreditoBanco, {{}}, 1, Serie, "", {}, ""},
        // Number
        {"ceros a la izquierda", M::CreditoBanco, {{}}, 1, Numero, "00055", {}, ""},
        {"numero vacio", M::DebitoCaja, {{{Cuenta, "CAJA"}}}, 1, Numero, "", {}, ""},
        {"recibido sin banco", M::DebitoCaja, {{{Serie, "A"}, {Numero, "55"}}, {{Serie, "A"}}}, 2, Numero, "55", {}, ""},
        {"recibido de otra serie", M::DebitoCaja, {cheque, {{Banco, "7"}, {Serie, "B"}}}, 2, Numero, "55", {}, ""},
        {"emitido en otra chequera", M::EmisionCheques, {{{Banco, "1102012"}, {Serie, "B"}, {Numero, "9"}},
                                                        {{Banco, "1102007"}, {Serie, "B"}}},
         2, Numero, "9", {}, ""},
        {"cartera sin importe", M::CreditoCaja, {cartera}, 1, Numero, "00012345", cien, ""},
        {"cartera por importe", M::DepositoCheques, {Con(cartera, {{Importe, "250"}})}, 1, Numero, "00012345",
         Con(cien, {{Importe, "250"}, {Fecha, "20/04/2024"}}), ""},
        {"cartera con importe de ninguno", M::CreditoCaja, {Con(cartera, {{Importe, "999"}})}, 1, Numero, "00012345",
         cien, ""},
        // Due date
        {"vencimiento", M::DebitoCaja, {{}}, 1, Fecha, "20/03/2024", {}, ""},
        {"vencimiento de hoy", M::DebitoCaja, {{}}, 1, Fecha, "15/03/2024", {}, ""},
        {"vencimiento pasado", M::DebitoCaja, {{}}, 1, Fecha, "14/03/2024", {}, "",
         "Aviso: La Fecha Ingresada en Menor a la Fecha Actual"},
        {"vencimiento vacio", M::CreditoBanco, {{{Cuenta, "CAJA"}}}, 1, Fecha, "", {}, ""},
        // Imputation account
        {"cuenta", M::DebitoCaja, {{}}, 1, Imputacion, "4101001", {{DescImputacion, "VENTAS"}}, ""},
        {"cuenta de banco en deposito", M::DepositoCheques, {{}}, 1, Imputacion, "1102011",
         {{DescImputacion, "BANCO PROVINCIA"}}, ""},
        {"cuenta por opcional", M::DebitoCaja, {{}}, 1, Imputacion, "TARJ", {{DescImputacion, "TARJETAS"}}, "1101003"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SCOPED_TRACE(NombreModo(caso.modo));
        Modo(caso.modo);
        Lineas(caso.lineas);
        const Celdas antes = Fila(caso.fila);
        if (caso.aviso) guion.EsperaMsgBox(vbOK, caso.aviso, "Aviso!");
        const size_t mostrados = guion.Mostrados().size();
        EXPECT_TRUE(Validar(caso.fila, caso.col, caso.valor));
        EXPECT_EQ(guion.Pendientes(), 0);
        ASSERT_EQ(guion.Mostrados().size(), mostrados + (caso.aviso ? 1 : 0));
        if (caso.aviso) {
            EXPECT_EQ(guion.Mostrados().back().botones, vbInformation | vbOKOnly);
        }
        EXPECT_EQ(Texto(Fila(caso.fila)), Texto(Con(antes, caso.escritas)));
        EXPECT_EQ(f->txtEdit2->text(), caso.editor.isEmpty() ? caso.valor : caso.editor);
    }
}

// A chart whose heading flag is a text column: only a false word (any case) or nothing lets the
// account be charged, in both account columns.
TEST_F(ReglasLinea, TituloEnPalabras) {
    Cargar();
    Sql("DROP TABLE MA_CUENTAS");
    Sql("CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL, CodigoOpcional varchar(15) NULL, "
        "DESCRIPCION varchar(60) NULL, MedioDePago varchar(2) NULL, TipoVista varchar(2) NULL, TITULO varchar(10) NULL, "
        "Moneda char(4) NULL, CC_DIST char(4) NULL)");
    struct Titulo {
        const char* valor;  // nullptr: Null
        bool titulo;
    };
    const Titulo titulos[] = {{"N", false},   {"NO", false},    {"no", false}, {"0", false},  {"FALSE", false},
                              {"Falso", false}, {"", false},    {nullptr, false}, {"S", true}, {"SI", true},
                              {"1", true},    {"TRUE", true},   {"X", true},   {" N", true}};
    for (const Titulo& t : titulos) {
        SCOPED_TRACE(t.valor ? t.valor : "Null");
        const QString valor = t.valor ? "'" + QString::fromLatin1(t.valor) + "'" : QString("NULL");
        Sql("DELETE FROM MA_CUENTAS");
        Sql("INSERT INTO MA_CUENTAS VALUES ('4101001', '', 'VENTAS', '', '', " + valor + ", '   1', NULL)");
        Sql("INSERT INTO MA_CUENTAS VALUES ('1101001', 'CAJA', 'CAJA EFECTIVO', 'EF', '', " + valor + ", '   1', NULL)");
        Lineas({{}});
        if (t.titulo) guion.EsperaMsgBox(vbOK, "La Cuenta: 4101001 no es imputable.", kTitulo);
        EXPECT_EQ(Validar(1, Imputacion, "4101001"), !t.titulo);
        if (t.titulo) guion.EsperaMsgBox(vbOK, "La Cuenta: CAJA no es imputable.", kTitulo);
        EXPECT_EQ(Validar(1, Cuenta, "CAJA"), !t.titulo);
        // A heading is refused before its description is written.
        EXPECT_EQ(Texto(Fila(1)), t.titulo ? "" : "1=CAJA EFECTIVO|10=VENTAS");
        EXPECT_EQ(guion.Pendientes(), 0);
    }
}

// Accounts whose columns the demo does not vary: a class left Null, a chequebook account typed
// by its optional code, no payment-means account at all.
TEST_F(ReglasLinea, CuentasSegunSusAtributos) {
    Cargar();
    // A Null class passes the kinds' own tests and is refused after them, description written.
    Sql("UPDATE MA_CUENTAS SET CodigoOpcional = 'GG', MedioDePago = NULL WHERE CODIGO = '5101001'");
    for (M modo : {M::DebitoCaja, M::DepositoCheques, M::CreditoBanco, M::EmisionCheques}) {
        SCOPED_TRACE(NombreModo(modo));
        Modo(modo);
        Lineas({{}});
        guion.EsperaMsgBox(vbOK, "Tipo de Movimiento Incorrecto, Debe darle atributos de Medios de Pago!!!", kTitulo);
        EXPECT_FALSE(Validar(1, Cuenta, "GG"));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, DescCuenta), "GASTOS GENERALES");
    }

    // A chequebook account typed by its optional code goes into the cell as its code.
    Sql("UPDATE MA_CUENTAS SET CodigoOpcional = 'CIU' WHERE CODIGO = '1102012'");
    Modo(M::EmisionCheques);
    Lineas({{}});
    EXPECT_TRUE(Validar(1, Banco, "CIU"));
    EXPECT_EQ(f->txtEdit2->text(), "1102012");
    EXPECT_EQ(Texto(Fila(1)), Texto({{DescBanco, "BANCO CIUDAD CHEQUES PROPIOS"}, {Horas, "48"}}));

    // No account with a payment-means class at all.
    Sql("UPDATE MA_CUENTAS SET MedioDePago = NULL");
    Modo(M::DebitoCaja);
    guion.EsperaMsgBox(vbOK, "No se ha definido las cuentas a utilizar para medios de Pago", kTitulo);
    EXPECT_FALSE(Validar(1, Cuenta, "XX"));
}

// Account rights by the signed-in user's group: a group charges its own accounts and those no
// group lists; a blank group charges any.
TEST_F(ReglasLinea, DerechosSobreLasCuentas) {
    struct Caso {
        const char* usuario;
        const char* clave;
        const char* cuenta;
        bool permitida;
    };
    const Caso casos[] = {
        {"CAJERO", "cajero", "5101005", false}, {"CAJERO", "cajero", "4101001", true},
        {"CAJERO", "cajero", "2101001", true},  {"ADMIN", "admin", "5101005", true},
        {"ADMIN", "admin", "4101001", true},    {"SUPERVISOR", "super", "5101005", true},
        {"SUPERVISOR", "super", "4101001", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) + " " + caso.cuenta);
        Cargar(caso.usuario, caso.clave);
        Lineas({{}});
        if (!caso.permitida)
            guion.EsperaMsgBox(vbOK, "La Cuenta: " + QString::fromLatin1(caso.cuenta) + " reservada.", kTitulo);
        EXPECT_EQ(Validar(1, Imputacion, caso.cuenta), caso.permitida);
        // A reserved account is refused before its description is written.
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, DescImputacion).isEmpty(), !caso.permitida);
        EXPECT_EQ(guion.Pendientes(), 0);
    }
}

// An account kept in dollars asks for the rate of the movement's date while typing: the
// dialog's currency, rate and amount go into the line.
TEST_F(ReglasLinea, CotizacionDeUnaCuentaEnDolares) {
    Cargar();
    struct Caso {
        M modo;
        Columna col;
        const char* valor;
        Celdas escritas;
    };
    const Caso casos[] = {
        {M::DebitoCaja, Cuenta, "USD", {{DescCuenta, "CAJA DOLARES"}}},
        {M::CreditoCaja, Imputacion, "1101010", {{DescImputacion, "CAJA DOLARES"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor);
        Modo(caso.modo);
        Lineas({{{Importe, "5"}}});
        guion.EsperaForma("FrmCotiz", [](QDialog& d) {
            auto& forma = static_cast<FrmCotiz&>(d);
            EXPECT_FALSE(forma.CmbMoneda->isEnabled());
            EXPECT_EQ(forma.CmbMoneda->currentText(), "DOLARES");
            EXPECT_EQ(forma.FechaAsiento.date(), QDate(2024, 3, 15));
            EXPECT_EQ(forma.TxtCotiz->text(), "850.5");
            forma.TxtCotiz->setText("850.50");
            forma.TxtCantidad->setText("100");
            forma.ObtieneTxtImporte();
            forma.CmdOK->click();
            return d.result();
        });
        EXPECT_TRUE(Validar(1, caso.col, caso.valor));
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(Texto(Fila(1)),
                  Texto(Con({{Moneda, "2"}, {Cotiza, "850.50"}, {Importe, "85050.00"}}, caso.escritas)));
    }
}

// The check before saving: the line rules run again on each filled line, open no dialog and
// write no cell except the portfolio cheque's data, the account of the line above and the
// charged account's description, as the account reads now; a bank is only checked, so a clearing
// typed since stays. A cheque or amount so changed stops the save.
TEST_F(ReglasLinea, ComprobacionAntesDeGrabar) {
    Cargar();
    f->Campo("DETALLE")->setText("COBRO");
    struct Caso {
        const char* nombre;
        M modo;
        std::vector<Celdas> lineas;
        std::vector<Celdas> despues;  // empty: as before
        QString mensaje;              // empty: accepted
    };
    const Celdas caja = {{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "4101001"}, {DescImputacion, "VENTAS"}};
    const Celdas cartera = {{Cuenta, "CHEQ"}, {Banco, "7"},       {Serie, "A"},
                            {Numero, "00012345"}, {Importe, "120"}, {Imputacion, "4101001"},
                            {DescImputacion, "VENTAS"}};
    const Caso casos[] = {
        {"banco con clearing propio", M::DebitoCaja,
         {Con(caja, {{Banco, "7"}, {DescBanco, "OTRA"}, {Horas, "24"}})}, {}, ""},
        {"dolares sin dialogo", M::DebitoCaja,
         {Con(caja, {{Cuenta, "USD"}, {Imputacion, "1101010"}, {DescImputacion, "CAJA DOLARES"}})}, {}, ""},
        {"imputacion de arriba", M::DebitoCaja, {caja, Con(caja, {{Imputacion, ""}, {DescImputacion, ""}})},
         {caja, caja}, ""},
        {"descripcion de la imputacion", M::DebitoCaja,
         {Con(caja, {{DescImputacion, "VIEJA"}}), Con(caja, {{DescImputacion, ""}})}, {caja, caja}, ""},
        // An amount changed by hand takes the cheque's again, and the line is not saved so.
        {"cartera sobre un importe cambiado", M::CreditoCaja, {cartera},
         {Con(cartera, {{Importe, "100"}, {Horas, "48"}, {Fecha, "15/04/2024"}})}, MensajeChequeCambiado(1)},
        {"cartera con el mismo cheque escrito de otro modo", M::DepositoCheques,
         {Con(cartera, {{Serie, "a"}, {Importe, "100.00"}, {Imputacion, "1102007"}, {DescImputacion, "BANCO NACION CTA CTE"}})},
         {Con(cartera, {{Importe, "100"}, {Horas, "48"}, {Fecha, "15/04/2024"}, {Imputacion, "1102007"},
                        {DescImputacion, "BANCO NACION CTA CTE"}})},
         ""},
        {"recibido que esta en cartera", M::DebitoCaja, {Con(cartera, {{Importe, "999"}})}, {},
         "Cheque 00012345  ya informado en comprobante IC 000100000002X"},
        {"cheque repetido", M::DebitoCaja,
         {Con(cartera, {{Numero, "77"}}), Con(cartera, {{Numero, "77"}})}, {}, "Cheque 77  ya informado "},
        {"banco inexistente", M::DebitoCaja, {Con(caja, {{Banco, "99"}, {DescBanco, "VIEJA"}})}, {},
         "Codigo de Banco Inexistente!!!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Modo(caso.modo);
        Lineas(caso.lineas);
        if (!caso.mensaje.isEmpty()) guion.EsperaMsgBox(vbOK, caso.mensaje, kTitulo);
        f->Grabando = true;
        EXPECT_EQ(f->DatosValidos(), caso.mensaje.isEmpty());
        EXPECT_EQ(guion.Pendientes(), 0);
        const std::vector<Celdas>& despues = caso.despues.empty() ? caso.lineas : caso.despues;
        for (size_t i = 0; i < despues.size(); ++i) EXPECT_EQ(Texto(Fila(long(i) + 1)), Texto(despues[i])) << i + 1;
    }
}

// The in-grid tests of a cheque: each field compared on its own, trimmed and without regard to
// case; the current row, or the row given, is never reported.
TEST(ChequesEnLaGrilla, CpteMPDuplicado) {
    Movimiento m;
    auto linea = [](const char* banco, const char* serie, const char* numero) {
        LineaMovimiento l;
        l[Banco] = banco;
        l[Serie] = serie;
        l[Numero] = numero;
        return l;
    };
    m.Lineas = {linea("12", "", "34"), linea("7 ", "a", "55"), linea("", "", ""), linea("7", "A", "55")};
    struct Caso {
        long actual;
        const char* banco;
        const char* cheque;
        long fila;  // 0: none
    };
    const Caso casos[] = {
        {0, "1", "2-34", 0},    // bank 1, series 2 is not bank 12
        {0, "1", "234", 0},     // without "-" it is all number
        {0, "12", "-34", 1},    {0, "12", "34", 1},  {0, " 12 ", "-34", 1},
        {0, "7", "A-55", 2},    // a blank after the bank on the other row hides nothing
        {2, "7", "A-55", 4},    {4, "7", "a-55", 2},  {0, "7", "A-5", 0},
        {0, "7", "A-55-1", 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.banco) + "/" + caso.cheque + " desde " + std::to_string(caso.actual));
        long fila = -1;
        EXPECT_EQ(CpteMPDuplicado(m, caso.actual, caso.banco, caso.cheque, fila), caso.fila != 0);
        EXPECT_EQ(fila, caso.fila != 0 ? caso.fila : -1);
    }
}

// With an amount, a line of the same bank and number is the cheque only when its amount cell
// holds that text: two cheques of one number may be held at once.
TEST(ChequesEnLaGrilla, CpteMPDuplicadoConImporte) {
    Movimiento m;
    LineaMovimiento l;
    l[Banco] = "   7";
    l[Serie] = "A";
    l[Numero] = "00012345";
    l[Importe] = " 100 ";
    m.Lineas = {l, LineaMovimiento()};
    struct Caso {
        std::optional<QString> importe;
        bool duplicado;
    } casos[] = {{std::nullopt, true}, {"100", true}, {"250", false}, {"", false}, {"100.00", false}};
    for (const Caso& caso : casos) {
        long fila = 0;
        EXPECT_EQ(CpteMPDuplicado(m, 2, "7", "A-00012345", fila, caso.importe), caso.duplicado)
            << caso.importe.value_or("<none>").toStdString();
        EXPECT_EQ(fila, caso.duplicado ? 1 : 0);
    }
}

TEST(ChequesEnLaGrilla, CpteMPDuplicadoCH) {
    Movimiento m;
    auto linea = [](const char* cuenta, const char* numero, const char* serie, const char* banco) {
        LineaMovimiento l;
        l[Imputacion] = cuenta;
        l[Numero] = numero;
        l[Serie] = serie;
        l[Banco] = banco;
        return l;
    };
    m.Lineas = {linea("4101001", "55", "A", "7"), linea("5101001", "55", "A", "7"), linea("4101001 ", "55", "a", "7 "),
                linea("4101001", "34", "", "12")};
    struct Caso {
        long dada;
        const char* cuenta;
        const char* numero;
        const char* serie;
        const char* banco;
        long fila;  // the row given back
        bool duplicado;
    };
    const Caso casos[] = {
        {1, "4101001", "55", "A", "7", 3, true},  {3, "4101001", "55", "A", "7", 1, true},
        {2, "5101001", "55", "A", "7", 2, false},  // differs from the others in the account only
        {0, "4101001", "34", "1", "2", 0, false},  // series 1, bank 2 is not bank 12
        {4, "4101001", "34", "", "12", 4, false},  // the row given is never reported
        {0, "4101001", "34", "", "12", 4, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.dada) + " " + caso.cuenta + " " + caso.numero);
        long fila = caso.dada;
        EXPECT_EQ(CpteMPDuplicadoCH(m, caso.cuenta, caso.numero, caso.serie, caso.banco, fila), caso.duplicado);
        EXPECT_EQ(fila, caso.fila);
    }
}

// What the line rules give the cost-centre object: each account with the line's amount and side,
// the imputation account on the other side; a script that comes back goes into the line's
// column for that account, an account without cost centres or a cancelled split leaves it empty.
TEST_F(ReglasLinea, CentrosDeCosto) {
    Cargar();
    DialogoGuion();
    for (const char* cuenta : {"1101001", "1102007", "1104001"})
        Sql(QString("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE) VALUES ('%1', '   1', 100)").arg(cuenta));
    const RespuestaDialogo una = {true, false, false, {{"1", "100", "10"}}};
    RespuestaDialogo cancela = una;
    cancela.PideConfirmacion = cancela.CancelaAlMostrar = true;
    const QString viejo = "\r\nviejo";
    struct Caso {
        const char* nombre;
        M modo;
        Celdas linea;
        Columna col;
        QString valor;
        std::vector<RespuestaDialogo> respuestas;
        QStringList llamadas;  // the stand-in's, releases left out
        Columna script;
        bool guardado;  // the script kept (else the column is empty)
    };
    auto pedido = [](const char* cuenta, const char* importe, const char* lado, const char* moneda = "   1") {
        return QStringList{QString("CargarCcostos(%1,%2,,)").arg(cuenta, importe), "LblTitulo(IC 0001-00000006 X)",
                           "Pideconfirmacion", "gCancelar(False)",
                           QString("SCriptCCosto(2,@@@@9999,%1,CAJA,%2,15/03/2024,@@@@8888)").arg(lado, moneda)};
    };
    const Caso casos[] = {
        {"imputacion", M::DebitoCaja, {{Cuenta, "CAJA"}, {Importe, "10"}}, Imputacion, "5101002", {una},
         pedido("5101002", "10", "H"), ScriptCC2, true},
        {"imputacion del otro lado", M::CreditoCaja, {{Cuenta, "CAJA"}, {Importe, "10"}, {Moneda, "3"}}, Imputacion,
         "5101002", {una}, pedido("5101002", "10", "D", "   3"), ScriptCC2, true},
        {"imputacion sin centros", M::DebitoCaja, {{Importe, "10"}, {ScriptCC2, viejo}}, Imputacion, "4101001", {},
         {}, ScriptCC2, false},
        {"imputacion cancelada", M::DebitoCaja, {{Importe, "10"}, {ScriptCC2, viejo}}, Imputacion, "5101002",
         {cancela}, {"CargarCcostos(5101002,10,,)", "LblTitulo(IC 0001-00000006 X)", "Pideconfirmacion", "MostrarModal"},
         ScriptCC2, false},
        {"medio sin importe", M::DebitoCaja, {{ScriptCC1, viejo}}, Cuenta, "CAJA", {}, {}, ScriptCC1, true},
        {"medio con importe", M::DebitoCaja, {{Importe, "10"}}, Cuenta, "CAJA", {una}, pedido("1101001", "10", "D"),
         ScriptCC1, true},
        {"medio cancelado", M::CreditoCaja, {{Importe, "10"}, {ScriptCC1, viejo}}, Cuenta, "CAJA", {cancela},
         {"CargarCcostos(1101001,10,,)", "LblTitulo(IC 0001-00000006 X)", "Pideconfirmacion", "MostrarModal"},
         ScriptCC1, false},
        {"importe", M::CreditoCaja, {{Cuenta, "CAJA"}, {ScriptCC1, viejo}}, Importe, "10", {una},
         pedido("1101001", "10", "H"), ScriptCC1, true},
        {"importe de cuenta sin centros", M::DebitoCaja, {{Cuenta, "TARJ"}, {ScriptCC1, viejo}}, Importe, "10", {}, {},
         ScriptCC1, false},
        // In the bank kinds a means that is not cash, card or cheque posts the bank account.
        {"importe de banco", M::DebitoBanco, {{Cuenta, "RI"}, {Banco, "1102007"}}, Importe, "10", {una},
         pedido("1102007", "10", "D"), ScriptCC1, true},
        {"importe de banco sin medio", M::CreditoBanco, {{Banco, "1102007"}}, Importe, "10", {una},
         pedido("1102007", "10", "H"), ScriptCC1, true},
        {"importe de efectivo en banco", M::CreditoBanco, {{Cuenta, "CAJA"}, {Banco, "1102007"}}, Importe, "10",
         {una}, pedido("1101001", "10", "H"), ScriptCC1, true},
        {"retencion en caja", M::CreditoCaja, {{Cuenta, "RI"}, {Banco, "1102007"}}, Importe, "10", {una},
         pedido("1104001", "10", "H"), ScriptCC1, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Modo(caso.modo);
        Lineas({caso.linea});
        dialogos.Llamadas.clear();
        dialogos.Respuestas.assign(caso.respuestas.begin(), caso.respuestas.end());
        const Celdas l = ValidarCC(1, caso.col, caso.valor);
        dialogos.Llamadas.removeAll("liberar");
        EXPECT_EQ(dialogos.Llamadas.join(u';').toStdString(), caso.llamadas.join(u';').toStdString());
        const QString script = l.count(caso.script) ? l.at(caso.script) : QString();
        if (!caso.guardado) {
            EXPECT_EQ(script, "");
        } else if (caso.llamadas.isEmpty()) {
            EXPECT_EQ(script, caso.linea.at(caso.script));
        } else {
            EXPECT_TRUE(script.startsWith("\r\nINSERT INTO MV_ASIENTOSCCOSTO")) << script.toStdString();
            EXPECT_EQ(int(script.count("INSERT INTO")), 1);
        }
        EXPECT_EQ(dialogos.Vivas, 0);
    }

    // While saving nothing is asked and the kept scripts stay.
    Modo(M::DebitoCaja);
    Lineas({{{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "5101002"}, {ScriptCC1, viejo}, {ScriptCC2, viejo}}});
    dialogos.Llamadas.clear();
    for (const auto& [col, valor] : {std::pair{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "5101002"}}) {
        const Celdas l = ValidarCC(1, col, valor, true);
        EXPECT_EQ(l.at(ScriptCC1), viejo);
        EXPECT_EQ(l.at(ScriptCC2), viejo);
    }
    EXPECT_TRUE(dialogos.Llamadas.isEmpty());
}

// With the distribution dialog itself: the account's own split, shown and accepted with F2,
// gives the line two statements for its amount on the imputation side.
TEST_F(ReglasLinea, CentrosDeCostoConElDialogo) {
    Cargar();
    Lineas({{{Cuenta, "CAJA"}, {Importe, "100.00"}}});
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&d, &f2);
        return d.result();
    });
    const Celdas l = ValidarCC(1, Imputacion, "5101002");
    EXPECT_EQ(guion.Pendientes(), 0);
    const QString script = l.at(ScriptCC2);
    EXPECT_EQ(int(script.count("INSERT INTO MV_ASIENTOSCCOSTO")), 2);
    EXPECT_EQ(ImporteDeScriptCCosto(script), Currency(100));
    EXPECT_TRUE(script.contains("'5101002'"));
    EXPECT_TRUE(script.contains("'H'"));
}
