// A cashier's road by keys on the shown main form, on a copy of the demo database with the
// program's wiring: only the tree is clicked. Each movement is saved with F2 and read back from
// the database: the voucher, its lines, debit equal to credit, and the voucher book's counter.
#include "SalidaDeCheque.h"
#include "TecladoFdx.h"

#include "lookup/Lib_FrmCons3.h"
#include "support/ColaTeclado.h"

#include "codesearch/BusquedaCodigo.h"
#include "costcentres/ClsCCosto.h"
#include "formkit/PictureBox.h"
#include "movements/Grabacion.h"
#include "platform/Dialogos.h"
#include "startup/ContextoUsuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
using namespace ColGrilla;

class Recorrido : public TecladoFdx {
protected:
    // Signed in as another user of the demo, on the cash box the suite's menu passes.
    void Ingresar(const QString& usuario, const QString& clave, const QString& caja) {
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        QString cs;
        VerificaConexion(false,
                         "@Server=sqlite;@DbName=" + QString::fromLatin1(BaseDemo::kPrincipal) + ";@Usuario=" +
                             usuario + ";@Password=" + clave + ";@Caja=" + caja + ";",
                         cs, ado::adUseClient);
        ASSERT_EQ(gUsuarioActual, usuario);
    }
    void Abrir() {
        f = &Mostrar();
        g = f->MSFlexGrid2;
    }
    // The kind clicked in the tree and the concept typed over the one proposed, then Enter: on
    // to the grid, whose current cell is the first one a line is typed in.
    void Encabezado(const QString& tipo, const QString& concepto) {
        ClicNodo(*f, tipo);
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        Escribir(concepto);
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), g);
    }
    // Each cell's text typed and confirmed with Enter.
    static void Celdas(const QStringList& textos) {
        for (const QString& t : textos) {
            Escribir(t);
            Enter();
        }
    }
    QString Voucher() const {
        return f->Campo("TC")->text() + " " + f->Campo("SUCURSAL")->text() + "-" + f->Campo("NUMERO")->text() + "-" +
               f->Campo("LETRA")->text();
    }
    static QString Donde(const QString& tc, const QString& numero) {
        return " FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND Sucursal = '0001' AND Numero = '" + numero +
               "' AND Letra = 'X'";
    }
    // The saved entry's lines (account, side, amount, header amount, and the columns asked),
    // in order.
    static QStringList Lineas(const QString& tc, const QString& numero, const QString& mas = QString()) {
        return FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe, CabImporte" + mas + Donde(tc, numero) +
                     " ORDER BY Secuencia");
    }
    // Debit and credit of the entry, as "debe|haber".
    static QString DebeHaber(const QString& tc, const QString& numero) {
        return FilasComoTexto("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END), "
                     "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 END)" +
                     Donde(tc, numero))
            .value(0);
    }
    // The next number the type's book issues (letter X).
    static QString Contador(const QString& tc) {
        return FilasComoTexto("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '" + tc.rightJustified(4, ' ') + "'").value(0);
    }
    // After a save: nothing asked or told, and the form back in the header state.
    void Guardado() {
        const size_t antes = guion.Mostrados().size();
        Grabar();
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(guion.Mostrados().size(), antes);
        EXPECT_TRUE(f->TreeView1->isEnabled());
        EXPECT_FALSE(g->isEnabled());
        EXPECT_EQ(f->Campo("TC")->text(), "");
    }

    // `numero`: the number the movement is saved under, told when the save renumbers.
    void ChequeSacadoAntesDeGrabar(const QString& tipo, const QString& tc, const QString& imputacion,
                                   const QString& numero, bool renumera = false);

    FrmFdx* f = nullptr;
    FlexGrid* g = nullptr;
};
}  // namespace

// The header date typed over the proposed one, digit by digit into its mask (in the calendar its
// first digit opens), Enter; then a cash income with cents. The entry carries the typed date and the total with its cents.
TEST_F(Recorrido, IngresoDeCajaConFechaTecleada) {
    Abrir();
    ASSERT_EQ(QApplication::focusWidget(), f->Campo("Fecha"));
    // The first digit opens the calendar over the field; the date is typed on in its box, into
    // the same mask, and Enter hands it to the field.
    Escribir("15032024");
    ASSERT_FALSE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(f->BusquedaCodigo1->TxtBusqueda->text(), "15/03/2024");
    Enter();
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(f->Campo("Fecha")->text(), "15/03/2024");
    EXPECT_EQ(QApplication::focusWidget(), f->TreeView1);
    Encabezado("Debito Caja [E]", "Cobro con centavos");
    EXPECT_EQ(g->Col(), Cuenta);
    ASSERT_EQ(Voucher(), "IC 0001-00000006-X");
    Celdas({"CAJA", "100.50", "4101001"});
    EXPECT_EQ(f->lblTotal->text(), "100.50");
    Guardado();
    EXPECT_EQ(Lineas("IC", "00000006", ", Fecha, IdCajas, UNegocio"),
              QStringList({"1101001|D|100.5|100.5|15/03/2024|   2|   1", "4101001|H|100.5|100.5|15/03/2024|   2|   1"}));
    EXPECT_EQ(DebeHaber("IC", "00000006"), "100.5|100.5");
    EXPECT_EQ(Contador("IC"), "7");
}

// An own cheque: the bank account, series, number, the due date typed into the cell's mask,
// amount, clearing and the supplier. Both lines carry the cheque and its due date.
TEST_F(Recorrido, ChequePropioConVencimientoTecleado) {
    Abrir();
    Encabezado("Emisión de Cheques", "Pago a proveedor");
    EXPECT_EQ(g->Col(), Banco);
    ASSERT_EQ(Voucher(), "CBFP 0001-00000010-X");
    Celdas({"1102012", "B", "901"});
    ASSERT_EQ(g->Col(), Fecha);
    // Typed on in the calendar that the first digit opens over the cell.
    Escribir("20042024");
    ASSERT_FALSE(f->BusquedaCodigo2->isHidden());
    EXPECT_EQ(f->BusquedaCodigo2->TxtBusqueda->text(), "20/04/2024");
    Enter();
    EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
    Celdas({"150", "0", "2101001"});
    // The next line's hidden account column: its first key moves on to the bank.
    EXPECT_EQ(QPoint(int(g->Row()), int(g->Col())), QPoint(2, Cuenta));
    Guardado();
    EXPECT_EQ(Lineas("CBFP", "00000010", ", NroComprobanteBancario"),
              QStringList({"2101001|D|150|150|", "1102012|H|150|150|B-901"}));
    // The bank's line carries the cheque's typed due date.
    EXPECT_EQ(FilasComoTexto("SELECT Vencimiento" + Donde("CBFP", "00000010") + " AND Cuenta = '1102012'"),
              QStringList({"20/04/2024"}));
    EXPECT_EQ(DebeHaber("CBFP", "00000010"), "150|150");
    EXPECT_EQ(Contador("CBFP"), "11");
}

// A demo cheque of the portfolio deposited by keys: the cheque account, the bank, the series and
// the number fill the line from the portfolio; Right to the bank account. The cheque leaves the
// portfolio.
TEST_F(Recorrido, DepositoDeUnChequeDeCartera) {
    Abrir();
    Encabezado("Deposito de Cheques", "Deposito del dia");
    ASSERT_EQ(Voucher(), "DEP 0001-00000002-X");
    Celdas({"CHEQ", "7", "A", "00012345"});
    EXPECT_EQ(g->TextMatrix(1, Importe), "100");
    EXPECT_EQ(g->TextMatrix(1, Fecha), "15/04/2024");
    // Date, amount and clearing come from the cheque: the cashier goes on to the bank account.
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Right);
    ASSERT_EQ(g->Col(), Imputacion);
    Celdas({"1102007"});
    Guardado();
    EXPECT_EQ(Lineas("DEP", "00000002", ", IdBanco, NroComprobanteBancario"),
              QStringList({"1102007|D|100|100|   7|A-00012345", "1101002|H|100|100|   7|A-00012345"}));
    EXPECT_EQ(DebeHaber("DEP", "00000002"), "100|100");
    EXPECT_EQ(Contador("DEP"), "3");
    EXPECT_EQ(FilasComoTexto("SELECT IMPORTE FROM V_ChequesEnCartera WHERE NroComprobanteBancario = 'A-00012345'"),
              QStringList({"250"}));
}

// The same cheque deposited by another station while this one's save is under way, after the
// lines were checked: here while the save renumbers (its number is taken by a control row of no
// entry). The posting reads the portfolio again inside its transaction and is refused with the
// lines' message; nothing of it is written, and the form keeps the entry.
TEST_F(Recorrido, DepositoDeUnChequeQueOtraEstacionDepositoDuranteLaGrabacion) {
    Abrir();
    Encabezado("Deposito de Cheques", "Deposito del dia");
    ASSERT_EQ(Voucher(), "DEP 0001-00000002-X");
    Celdas({"CHEQ", "7", "A", "00012345"});
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Right);
    Celdas({"1102007"});
    // Meanwhile the number was taken (a control row of no entry) and the book moved on.
    Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (' DEP', '0001', '00000002', 'X')");
    Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = ' DEP'");

    // The other station deposits the cheque as this save renumbers: its lines were checked, its
    // posting runs again.
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra));
    int depositos = 0;
    QObject::connect(f->Campo("NUMERO"), &QLineEdit::textChanged, f, [&] {
        if (depositos++ > 0) return;
        const Movimiento m = SalidaDelChequeDemo(ModoMovimiento::DepositoCheques, "DEP", "00000009",
                                                 "Deposito de la otra estacion", "100", "1102007");
        ClsCCosto centros;
        EXPECT_FALSE(GrabacionMovimiento(centros).ActualizarDatos(m, {&otra, "   1", "   3", "LUIS", "PUESTO3"}).HayError);
    });
    guion.EsperaMsgBox(vbOK, "El Cheque Informado es Inexistente!!", "Aviso al operador...");
    guion.EsperaMsgBox(vbOK, "El numero asignado es: 0001 00000005X", "Aviso al Operador");
    Grabar();
    EXPECT_EQ(depositos, 1);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(FilasComoTexto("SELECT TC, Numero FROM MV_ASIENTOS WHERE NroComprobanteBancario = 'A-00012345' AND "
                             "[DEBE-HABER] = 'H' AND Importe = 100"),
              QStringList({"DEP|00000009"}));
    const QString numero = f->Campo("NUMERO")->text();
    EXPECT_EQ(numero, "00000005");
    for (const QString tabla : {"MV_ASIENTOS WHERE TC = 'DEP' AND", "V_MV_CTROL_CPTE WHERE TC = ' DEP' AND"})
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM " + tabla + " Numero = '" + numero + "'"), 0) << tabla.toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = '0001" + numero + "X'"), 0);
    EXPECT_EQ(g->TextMatrix(1, Numero), "00012345");
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "1102007");
}

// The cheque on screen (the 100 one of bank 7, A-00012345) taken out of the portfolio by another
// station before F2: F2's check reads the portfolio again and puts the other cheque of that bank
// and number (250) into the line. The cashier is told which line changed, nothing is saved and
// the line shows the 250 cheque; F2 again saves it as shown.
void Recorrido::ChequeSacadoAntesDeGrabar(const QString& tipo, const QString& tc, const QString& imputacion,
                                          const QString& numero, bool renumera) {
    Abrir();
    Encabezado(tipo, "Con el cheque de 100");
    Celdas({"CHEQ", "7", "A", "00012345"});
    ASSERT_EQ(g->TextMatrix(1, Importe), "100");
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Right);
    ASSERT_EQ(g->Col(), Imputacion);
    Celdas({imputacion});

    // Another station deposits the 100 cheque.
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra));
    const Movimiento m = SalidaDelChequeDemo(ModoMovimiento::DepositoCheques, "DEP", "00000009", "La otra estacion",
                                             "100", "1102007");
    ClsCCosto centros;
    ASSERT_FALSE(GrabacionMovimiento(centros).ActualizarDatos(m, {&otra, "   1", "   3", "LUIS", "PUESTO3"}).HayError);

    guion.EsperaMsgBox(vbOK, MensajeChequeCambiado(1), "Aviso al operador...");
    Grabar();
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().back().botones, vbCritical | vbOKOnly);
    EXPECT_EQ(Contar("SELECT COUNT(*)" + Donde(tc, numero)), 0);
    EXPECT_EQ(g->TextMatrix(1, Importe), "250");
    EXPECT_EQ(g->TextMatrix(1, Fecha), "20/04/2024");
    EXPECT_EQ(g->TextMatrix(1, Numero), "00012345");
    EXPECT_EQ(f->lblTotal->text(), "250.00");

    if (renumera)
        guion.EsperaMsgBox(vbOK, "El numero asignado es: 0001 " + numero + "X", "Aviso al Operador");
    Grabar();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(f->Campo("TC")->text(), "");
    EXPECT_EQ(FilasComoTexto("SELECT Importe, NroComprobanteBancario" + Donde(tc, numero) + " AND [DEBE-HABER] = 'H'"),
              QStringList({"250|A-00012345"}));
    EXPECT_EQ(DebeHaber(tc, numero), "250|250");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_ChequesEnCartera WHERE NroComprobanteBancario = 'A-00012345'"), 0);
}

TEST_F(Recorrido, DepositoDeUnChequeQueOtraEstacionSacoAntesDeGrabar) {
    ChequeSacadoAntesDeGrabar("Deposito de Cheques", "DEP", "1102007", "00000002");
}

// The same in a cash payment with a portfolio cheque (the demo's EC number is taken by a control
// row: the save renumbers to the same number and tells it).
TEST_F(Recorrido, PagoConUnChequeQueOtraEstacionSacoAntesDeGrabar) {
    ChequeSacadoAntesDeGrabar("Credito Caja [S]", "EC", "5101001", "00000002", true);
}

// A bank debit and then a bank credit, each typed from the concept straight on: Enter leaves
// the current cell on the bank, where the first key goes.
TEST_F(Recorrido, DebitoYCreditoBancarioDesdeElConcepto) {
    Abrir();
    Encabezado("Debito Banco [E]", "Comision");
    EXPECT_EQ(g->Col(), Banco);
    ASSERT_EQ(Voucher(), "DBAN 0001-00000002-X");
    Celdas({"1102007", "35.25", "5101001"});
    Guardado();
    EXPECT_EQ(Lineas("DBAN", "00000002"), QStringList({"1102007|D|35.25|35.25", "5101001|H|35.25|35.25"}));
    EXPECT_EQ(DebeHaber("DBAN", "00000002"), "35.25|35.25");
    EXPECT_EQ(Contador("DBAN"), "3");

    Encabezado("Credito Banco [S]", "Transferencia recibida");
    EXPECT_EQ(g->Col(), Banco);
    ASSERT_EQ(Voucher(), "CBAN 0001-00000001-X");
    Celdas({"1102011", "500", "4101001"});
    Guardado();
    EXPECT_EQ(Lineas("CBAN", "00000001"), QStringList({"4101001|D|500|500", "1102011|H|500|500"}));
    EXPECT_EQ(DebeHaber("CBAN", "00000001"), "500|500");
    EXPECT_EQ(Contador("CBAN"), "2");
}

// A cash income abandoned with Esc and Sí on the counter account, then another typed from the
// start: its first key goes to the account, not to the cell the last one was left on.
TEST_F(Recorrido, IngresoDeCajaTrasUnMovimientoAbandonado) {
    Abrir();
    Encabezado("Debito Caja [E]", "A abandonar");
    Celdas({"CAJA", "10"});
    ASSERT_EQ(g->Col(), Imputacion);
    guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(f->PicObs->isHidden());
    EXPECT_TRUE(f->PicRegla->isHidden());

    Encabezado("Debito Caja [E]", "Cobro");
    EXPECT_EQ(QPoint(int(g->Row()), int(g->Col())), QPoint(1, Cuenta));
    Celdas({"CAJA", "20", "4101001"});
    Guardado();
    EXPECT_EQ(Lineas("IC", "00000006"), QStringList({"1101001|D|20|20", "4101001|H|20|20"}));
    EXPECT_EQ(DebeHaber("IC", "00000006"), "20|20");
    EXPECT_EQ(Contador("IC"), "7");
}

// A cashier without a mouse: Enter from the date reaches the tree, the arrows move among the kinds
// without setting one up, and Enter, Space or the keypad's Enter sets up the one selected, as a
// click does. After the save the focus is back on the tree (not on the check box the closed
// header passed it to, which a Space would tick): a Space there starts the next movement.
TEST_F(Recorrido, ElTipoElegidoPorTeclasYElSiguienteTrasGrabar) {
    const Qt::Key teclas[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter};
    Abrir();
    ASSERT_EQ(QApplication::focusWidget(), f->Campo("Fecha"));
    Enter();
    ASSERT_EQ(QApplication::focusWidget(), f->TreeView1);
    int numero = 6;
    for (const Qt::Key tecla : teclas) {
        SCOPED_TRACE(tecla);
        Tecla(Qt::Key_Home);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Up);
        ASSERT_EQ(f->TreeView1->currentItem()->text(0), "Debito Caja [E]");
        EXPECT_EQ(f->Campo("TC")->text(), "");
        EXPECT_FALSE(f->Campo("DETALLE")->isEnabled());
        Tecla(tecla);
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        const QString nro = QString("%1").arg(numero++, 8, 10, QChar('0'));
        ASSERT_EQ(Voucher(), "IC 0001-" + nro + "-X");
        Escribir("Por teclas");
        Enter();
        Celdas({"CAJA", "10", "4101001"});
        Guardado();
        EXPECT_EQ(QApplication::focusWidget(), f->TreeView1);
        Tecla(Qt::Key_Space);
        EXPECT_FALSE(f->ChkConsulta->isChecked());
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        EXPECT_EQ(Lineas("IC", nro), QStringList({"1101001|D|10|10", "4101001|H|10|10"}));
        // Back to the tree as a cashier leaves a movement not begun: Esc, and Yes.
        guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
        Tecla(Qt::Key_Escape);
        ASSERT_EQ(guion.Pendientes(), 0);
        ASSERT_EQ(QApplication::focusWidget(), f->TreeView1);
        // Enter with Ctrl (or Alt) is not the tree's: the kind stays not set up.
        for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::AltModifier}) {
            Tecla(Qt::Key_Return, m);
            EXPECT_EQ(f->Campo("TC")->text(), "") << m;
            EXPECT_FALSE(f->Campo("DETALLE")->isEnabled()) << m;
            EXPECT_EQ(QApplication::focusWidget(), f->TreeView1) << m;
        }
    }
}

// A movement begun, F10 (discard) or Esc (abandon) from the grid or from the concept: answered
// Yes, the form is empty and the focus on the tree, on the kind left, where Enter starts another
// of it (typed and saved; nothing of the first); answered No, the entry stays and so does the
// focus.
TEST_F(Recorrido, TrasDescartarOAbandonarEnterEmpiezaOtro) {
    struct Caso {
        Qt::Key tecla;
        const char* pregunta;
        const char* titulo;
        bool desdeLaGrilla;
        int respuesta;
    };
    const char* baja = "Confirma la baja de este registro?";
    const char* abandono = "¿Realmente desea abandonar la carga de datos?";
    const Caso casos[] = {
        {Qt::Key_F10, baja, "Atención!", true, vbYes},          {Qt::Key_F10, baja, "Atención!", false, vbYes},
        {Qt::Key_Escape, abandono, "Aviso al Operador", true, vbYes}, {Qt::Key_Escape, abandono, "Aviso al Operador", false, vbYes},
        {Qt::Key_F10, baja, "Atención!", true, vbNo},           {Qt::Key_Escape, abandono, "Aviso al Operador", false, vbNo},
    };
    Abrir();
    int n = 0;
    for (const Caso& c : casos) {
        const QString primero = "Dejado " + QString::number(++n), segundo = "Siguiente " + QString::number(n);
        SCOPED_TRACE(primero.toStdString());
        ClicNodo(*f, "Debito Caja [E]");
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        Escribir(primero);
        if (c.desdeLaGrilla) {
            Enter();
            Celdas({"CAJA", "10"});
        }
        QWidget* const foco = QApplication::focusWidget();
        ASSERT_EQ(foco, c.desdeLaGrilla ? static_cast<QWidget*>(g) : f->Campo("DETALLE"));
        guion.EsperaMsgBox(c.respuesta, QString::fromUtf8(c.pregunta), QString::fromUtf8(c.titulo));
        Tecla(c.tecla);
        ASSERT_EQ(guion.Pendientes(), 0);
        if (c.respuesta == vbNo) {
            EXPECT_EQ(QApplication::focusWidget(), foco);
            EXPECT_EQ(f->Campo("TC")->text(), "IC");
            guion.EsperaMsgBox(vbYes, QString::fromUtf8(abandono), "Aviso al Operador");
            Tecla(Qt::Key_Escape);
            ASSERT_EQ(guion.Pendientes(), 0);
            continue;
        }
        EXPECT_EQ(f->Campo("TC")->text(), "");
        ASSERT_EQ(QApplication::focusWidget(), f->TreeView1);
        ASSERT_EQ(f->TreeView1->currentItem()->text(0), "Debito Caja [E]");
        Enter();
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        const QString nro = f->Campo("NUMERO")->text();
        Escribir(segundo);
        Enter();
        Celdas({"CAJA", "20", "4101001"});
        Guardado();
        EXPECT_EQ(Lineas("IC", nro, ", Detalle"), QStringList({"1101001|D|20|20|" + segundo, "4101001|H|20|20|" + segundo}));
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Detalle = '" + primero + "'"), 0);
    }
}

// The cashier of unit 2, started by the suite's menu on its cash box 2: the screen, the status
// bar and the saved lines all say unit 2 and box 2.
TEST_F(Recorrido, IngresoDeCajaDelCajero) {
    Ingresar("CAJERO", "cajero", "2");
    Abrir();
    EXPECT_EQ(f->LblCaja->text(), "Caja 2");
    Encabezado("Debito Caja [E]", "Cobro sucursal");
    ASSERT_EQ(Voucher(), "IC 0001-00000006-X");
    Celdas({"CAJA", "75", "4101001"});
    Guardado();
    EXPECT_EQ(Lineas("IC", "00000006", ", IdCajas, UNegocio, USUARIO_LOGEADO"),
              QStringList({"1101001|D|75|75|   2|   2|CAJERO", "4101001|H|75|75|   2|   2|CAJERO"}));
    EXPECT_EQ(DebeHaber("IC", "00000006"), "75|75");
    EXPECT_EQ(Contador("IC"), "7");
}

// F5 on a cash income's counter account: the list opens in its search box, "GASTOS GEN" typed
// there finds the account by its description and Enter takes it into the line; F2 saves it.
TEST_F(Recorrido, ContrapartidaElegidaEnLaListaPorTeclas) {
    Abrir();
    Encabezado("Debito Caja [E]", "Cobro");
    ASSERT_EQ(Voucher(), "IC 0001-00000006-X");
    Celdas({"CAJA", "40"});
    ASSERT_EQ(g->Col(), Imputacion);
    QString buscado;
    guion.EsperaForma("Lib_FrmCons3", [&](QDialog& d) {
        auto& l = dynamic_cast<Lib_FrmCons3&>(d);
        l.show();
        QApplication::setActiveWindow(&l);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&l));
        EXPECT_EQ(QApplication::focusWidget(), l.CmbSearch[0]);
        Escribir("GASTOS GEN");
        buscado = l.CmbSearch[0]->currentText();
        EXPECT_TRUE(l.isVisible());  // the blank typed did not accept
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(l.isVisible());
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return l.result();
    });
    Tecla(Qt::Key_F5);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(buscado, "GASTOS GEN");
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "5101001");
    EXPECT_EQ(QPoint(int(g->Row()), int(g->Col())), QPoint(2, Cuenta));
    Guardado();
    EXPECT_EQ(Lineas("IC", "00000006"), QStringList({"1101001|D|40|40", "5101001|H|40|40"}));
    EXPECT_EQ(DebeHaber("IC", "00000006"), "40|40");
}

// A deposit typed ahead: after the click on the kind, every key of the movement is in the
// window system's queue before the first is handled, while the cheque's look-up and the bank's
// check are slow. Each key reaches the control it was typed for: the concept, the cheque line
// (Right past the date, amount and clearing that the cheque fills, to the bank account) and F2.
TEST_F(Recorrido, DepositoTecleadoPorAdelantado) {
    // Slow look-ups on this connection only: a temporary view hides the real one by its name.
    const QString espera =
        "(SELECT COUNT(*) FROM MA_CUENTAS a, MA_CUENTAS b, MA_CUENTAS c, MA_CUENTAS d) > 0";
    for (const char* vista : {"V_ChequesEnCartera", "V_TA_BANCOS"})
        Sql(QString("CREATE VIEW temp.%1 AS SELECT * FROM main.%1 WHERE %2").arg(vista, espera));
    ASSERT_EQ(Contar("SELECT COUNT(*) FROM V_TA_BANCOS WHERE IDBANCO = '   7'"), 1);

    Abrir();
    ClicNodo(*f, "Deposito de Cheques");
    ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
    for (const char* celda : {"Deposito del dia", "CHEQ", "7", "A", "00012345"}) {
        Encolar(QString(celda));
        Encolar(Qt::Key_Return);
    }
    for (int i = 0; i < 3; ++i) Encolar(Qt::Key_Right);
    Encolar("1102007");
    Encolar(Qt::Key_Return);
    Encolar(Qt::Key_F2);
    // No timing is asserted: on a loaded machine one slow look-up can take longer than the
    // whole run later; the rows read back show every key reached its control.
    AtenderCola();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().size(), 0u);
    EXPECT_TRUE(f->TreeView1->isEnabled());
    EXPECT_EQ(Lineas("DEP", "00000002", ", IdBanco, NroComprobanteBancario, Detalle"),
              QStringList({"1102007|D|100|100|   7|A-00012345|Deposito del dia",
                           "1101002|H|100|100|   7|A-00012345|Deposito del dia"}));
    EXPECT_EQ(DebeHaber("DEP", "00000002"), "100|100");
    EXPECT_EQ(Contador("DEP"), "3");
    EXPECT_EQ(FilasComoTexto("SELECT IMPORTE FROM main.V_ChequesEnCartera WHERE NroComprobanteBancario = 'A-00012345'"),
              QStringList({"250"}));
}

// A header control disabled while it has the focus (the date as the header closes, the tree as
// a kind is picked) leaves the focus on no header field, whatever follows it in the tab order:
// moved on to the next field, that field's validation would run as the code moves the focus on.
TEST_F(Recorrido, UnControlDeLaCabeceraDeshabilitadoConElFocoNoLoPasaAOtroCampo) {
    Abrir();
    struct Caso {
        const char* nombre;
        QWidget* control;
        bool arbolHabilitado;  // the tree comes next in the tab order
    };
    const Caso casos[] = {
        {"fecha", f->Campo("Fecha"), true},
        {"fecha sin el arbol detras", f->Campo("Fecha"), false},
        {"arbol", f->TreeView1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->DetalleOn(false);
        for (int i = 1; i <= 5; ++i) f->txtFields(i)->setEnabled(true);
        c.control->setFocus();
        f->TreeView1->setEnabled(c.arbolHabilitado);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        f->DetalleOn(true);
        QApplication::processEvents();
        for (int i = 0; i <= 5; ++i) EXPECT_NE(QApplication::focusWidget(), f->txtFields(i)) << i;
    }
}

// Enter held on a cash line's last cell walks the new empty line (taken for a cheque line) on to
// its due date; a line typed on from there goes into the date's editor, whose rule refuses it.
// F2 then stops at that cell with the date's message, instead of saving the movement without the
// line; without anything typed there the walk leaves no line and F2 saves the first one.
TEST_F(Recorrido, UnaLineaTecleadaEnElVencimientoDeLaLineaVaciaNoSeGrabaSinAviso) {
    const QString kFecha = "Campo Vencimiento: Se requiere una Fecha";
    for (const bool teclea : {true, false}) {
        SCOPED_TRACE(teclea);
        Abrir();
        Enter();
        Encabezado("Debito Caja [E]", "Linea en el vencimiento");
        const QString numero = f->Campo("NUMERO")->text();
        Celdas({"CAJA", "100", "4101001"});
        ASSERT_EQ(g->Row(), 2);
        for (int i = 0; i < 8; ++i) Enter();  // each cell opened and confirmed, empty
        ASSERT_EQ(g->Col(), Fecha);
        if (teclea) {
            for (int i = 0; i < 2; ++i) guion.EsperaMsgBox(vbOK, kFecha, "Aviso al operador...");
            Celdas({"50", "4101001"});
            ASSERT_EQ(g->Col(), Fecha);
            guion.EsperaMsgBox(vbOK, kFecha, "Aviso al operador...");
            Grabar();
            EXPECT_EQ(guion.Pendientes(), 0);
            EXPECT_EQ(f->Campo("TC")->text(), "IC");  // the movement stays on screen
            EXPECT_TRUE(Lineas("IC", numero).isEmpty());
            // Where the date is typed: its cell's editor, or the calendar the key's release opens over it.
            EXPECT_TRUE(QApplication::focusWidget() == f->txtEdit2 ||
                        QApplication::focusWidget() == f->BusquedaCodigo2->TxtBusqueda);
            EXPECT_TRUE(f->txtEdit2->isVisible());
            EXPECT_EQ(g->TextMatrix(2, Fecha), "");  // the refused text is not taken into the line
        } else {
            Guardado();
            EXPECT_EQ(Lineas("IC", numero), QStringList({"1101001|D|100|100", "4101001|H|100|100"}));
        }
        ASSERT_FALSE(HasFailure());
    }
}
