// The code search on the main form, end to end on a copy of the demo database with the program's
// wiring: typed into a header field or a grid cell, chosen from its list by mouse or keys,
// carried to the field's lookup by F5, closed by a click elsewhere, and searched as the user
// signed in may see the accounts.
#include "TecladoFdx.h"

#include "codesearch/BusquedaCodigo.h"
#include "movements/Movimiento.h"
#include "platform/Dialogos.h"
#include "platform/Twips.h"
#include "formkit/EventosFoco.h"
#include "formkit/PictureBox.h"
#include "support/ColaTeclado.h"

#include <QComboBox>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
using namespace ColGrilla;

class BusquedaFdx : public TecladoFdx {
protected:
    FrmFdx* f = nullptr;

    static QStringList Lista(const BusquedaCodigo* p) {
        QStringList r;
        for (int i = 0; i < p->LstBusqueda->count(); ++i)
            r << BusquedaCodigo::DescripcionDeItem(p->LstBusqueda->item(i)->text());
        return r;
    }
    static void DobleClic(QListWidget* l, int fila) {
        const QPoint p = l->visualItemRect(l->item(fila)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QApplication::processEvents();
    }
    // The header open for typing, as the choice of a kind leaves it, without a type proposed.
    void Cabecera() {
        f = &Mostrar();
        for (int i = 1; i <= 5; ++i) f->txtFields(i)->setEnabled(true);
        f->QuitaValidacion();
    }
    // As `usuario`, a cash income's cheque line with a bank the demo lacks typed into its bank
    // cell: the pop-up is open over it, with nothing listed.
    void BancoNuevoEnUnCheque(const QString& usuario, const QString& clave, const QString& banco = "BANCO DEL OESTE") {
        forma.reset();
        ReiniciarInstanciasDB();
        ASSERT_TRUE(ConectarDemo(usuario, clave, "2"));
        f = &Mostrar();
        TeclearMovimiento(*f, "Debito Caja [E]", "Cheque banco nuevo", {{"CHEQ"}});
        ASSERT_EQ(f->MSFlexGrid2->Col(), Banco);
        Escribir(banco);
        ASSERT_FALSE(f->BusquedaCodigo2->isHidden());
    }
    struct MovimientoBancario {
        const char* tipo;
        const char* concepto;
        QStringList celdas;
        const char* tc;
        QStringList lineas;  // account, side, amount
    };
    // One bank movement typed ahead on a form just shown, as a cashier types it (every key queued
    // before the first is handled): the kind clicked, the concept, the line's cells each with
    // Enter, F2. Saved as typed, under the voucher the kind proposed (the user's point of sale).
    void TeclearPorAdelantado(const MovimientoBancario& k) {
        forma.reset();
        f = &Mostrar();
        ClicNodo(*f, QString::fromUtf8(k.tipo));
        ASSERT_EQ(QApplication::focusWidget(), f->Campo("DETALLE"));
        QStringList voucher;
        for (const char* c : {"TC", "SUCURSAL", "NUMERO", "LETRA"}) voucher << f->Campo(c)->text();
        ASSERT_EQ(voucher.value(0), k.tc);
        QStringList lineas;
        for (const QString& l : k.lineas) lineas << voucher.join('|') + "|" + l;
        Encolar(QString(k.concepto));
        Encolar(Qt::Key_Return);
        for (const QString& celda : k.celdas) {
            Encolar(celda);
            Encolar(Qt::Key_Return);
        }
        Encolar(Qt::Key_F2);
        AtenderCola();
        EXPECT_TRUE(f->TreeView1->isEnabled());
        EXPECT_EQ(FilasComoTexto("SELECT TC, Sucursal, Numero, Letra, Cuenta, [DEBE-HABER], Importe FROM "
                                 "MV_ASIENTOS WHERE DETALLE = '" + QString(k.concepto) + "' ORDER BY Secuencia"),
                  lineas);
    }
    // As `usuario`, a bank debit, a bank credit and an own cheque typed ahead: each saved, with
    // nothing asked or told, and no bank added on the way. A question would be answered as Enter
    // answers it, with its first button.
    void BancosTecleadosPorAdelantado(const QString& usuario, const QString& clave) {
        forma.reset();
        ReiniciarInstanciasDB();
        ASSERT_TRUE(ConectarDemo(usuario, clave, "2"));
        const int bancos = Contar("SELECT COUNT(*) FROM V_TA_BANCOS");
        guion.ResponderSiempre(vbYes);
        const MovimientoBancario casos[] = {
            {"Debito Banco [E]", "Comision", {"1102007", "250", "5101001"}, "DBAN",
             {"1102007|D|250", "5101001|H|250"}},
            {"Credito Banco [S]", "Transferencia", {"1102007", "250", "4101001"}, "CBAN",
             {"4101001|D|250", "1102007|H|250"}},
            {"Emisión de Cheques", "Pago proveedor", {"1102012", "B", "901", "20042024", "250", "0", "2101001"},
             "CBFP", {"2101001|D|250", "1102012|H|250"}},
        };
        for (const MovimientoBancario& k : casos) {
            SCOPED_TRACE(k.tipo);
            const size_t antes = guion.Mostrados().size();
            TeclearPorAdelantado(k);
            for (size_t i = antes; i < guion.Mostrados().size(); ++i)
                ADD_FAILURE() << guion.Mostrados()[i].titulo.toStdString() << ": "
                              << guion.Mostrados()[i].texto.toStdString();
            EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_TA_BANCOS"), bancos);
        }
    }
    void EscribirEn(QLineEdit* caja, const QString& texto) {
        Clic(caja);
        ASSERT_EQ(QApplication::focusWidget(), caja);
        caja->selectAll();
        Escribir(texto);
    }
};

// A letter in the voucher type lists the demo's types; a double click writes one and confirms it.
TEST_F(BusquedaFdx, TheVoucherTypeIsChosenFromTheList) {
    Cabecera();
    EscribirEn(f->Campo("TC"), "C");
    BusquedaCodigo* p = f->BusquedaCodigo1;
    ASSERT_FALSE(p->isHidden());
    const QStringList tipos = Lista(p);
    EXPECT_TRUE(tipos.contains("INGRESO DE CAJA"));
    EXPECT_TRUE(tipos.contains("NOTA DE CREDITO"));
    EXPECT_FALSE(tipos.contains("PRESUPUESTO"));
    DobleClic(p->LstBusqueda, int(tipos.indexOf("INGRESO DE CAJA")));
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(f->Campo("TC")->text(), "IC");
    EXPECT_EQ(f->LblDescTco->text(), "INGRESO DE CAJA");
    EXPECT_EQ(f->Campo("NUMERO")->text(), "00000006");
    EXPECT_EQ(QApplication::focusWidget(), f->Campo("SUCURSAL"));
}

// F5 with the pop-up open takes its text to the field's lookup; a click elsewhere closes it and
// the field keeps its own text.
TEST_F(BusquedaFdx, F5AndAClickElsewhere) {
    Cabecera();
    QLineEdit* tc = f->Campo("TC");
    EscribirEn(tc, "N");
    BusquedaCodigo* p = f->BusquedaCodigo1;
    ASSERT_FALSE(p->isHidden());
    Escribir("OTA");
    EXPECT_EQ(Lista(p), QStringList({"NOTA DE CREDITO", "NOTA DE DEBITO"}));
    EXPECT_EQ(tc->text(), "N");
    // The press alone: its release on the field would open the search again.
    QTest::keyPress(Foco(), Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(tc->text(), "NOTA");
    EXPECT_EQ(QApplication::focusWidget(), tc);

    EscribirEn(tc, "E");
    ASSERT_FALSE(p->isHidden());
    Escribir("GRE");
    Clic(f->Campo("DETALLE"));
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(tc->text(), "E");
}

// A movement typed with the pop-ups: the payment means and the counter account chosen from their
// lists by keys, then saved with F2.
TEST_F(BusquedaFdx, AMovementTypedThroughThePopups) {
    f = &Mostrar();
    FlexGrid* g = f->MSFlexGrid2;
    TeclearMovimiento(*f, "Debito Caja [E]", "Cobro mostrador", {});
    ASSERT_EQ(g->Col(), Cuenta);
    Escribir("c");
    BusquedaCodigo* p = f->BusquedaCodigo2;
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(Lista(p), QStringList({"BANCO CIUDAD CHEQUES PROPIOS", "CAJA DOLARES", "CAJA EFECTIVO", "DEBITO/CREDITO",
                                       "VALORES A DEPOSITAR"}));
    Escribir("aja ef");
    EXPECT_EQ(Lista(p), QStringList({"CAJA EFECTIVO"}));
    Tecla(Qt::Key_Down);
    Enter();
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(g->TextMatrix(1, Cuenta), "CAJA");
    ASSERT_EQ(g->Col(), Importe);
    Escribir("100");
    Enter();
    ASSERT_EQ(g->Col(), Imputacion);
    Escribir("gastos gen");
    ASSERT_FALSE(p->isHidden());
    EXPECT_EQ(Lista(p), QStringList({"GASTOS GENERALES"}));
    Tecla(Qt::Key_Down);
    Enter();
    EXPECT_EQ(g->TextMatrix(1, Imputacion), "5101001");
    Grabar();
    EXPECT_TRUE(guion.Mostrados().empty());
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT TC, Cuenta, [DEBE-HABER] FROM MV_ASIENTOS WHERE DETALLE = 'Cobro mostrador' ORDER BY Secuencia");
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext())
        filas << rs->Valor(0).toString().trimmed() + "|" + rs->Valor(1).toString() + "|" + rs->Valor(2).toString();
    EXPECT_EQ(filas, QStringList({"IC|1101001|D", "IC|5101001|H"}));
}

// The counter account is searched as the user may see the accounts: the cashier's synonym hides
// one that the administrator lists.
TEST_F(BusquedaFdx, TheCounterAccountFollowsTheUsersSynonyms) {
    gDbPrincipal().Cnn().Execute("DROP VIEW SS_MA_CUENTAS");
    gDbPrincipal().Cnn().Execute(
        "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> '5101005'");
    auto contrapartida = [this] {
        f = &Mostrar();
        Detalle(*f, ModoMovimiento::DebitoCaja);
        f->MSFlexGrid2->SetRow(1);
        f->MSFlexGrid2->SetCol(Imputacion);
        Escribir("RESERV");
        return Lista(f->BusquedaCodigo2);
    };
    EXPECT_EQ(contrapartida(), QStringList({"RESERVADA"}));

    forma.reset();
    ReiniciarInstanciasDB();
    ASSERT_TRUE(ConectarDemo("CAJERO", "cajero", "2"));
    ASSERT_FALSE(gDbPrincipal().gEsAdmin);
    EXPECT_EQ(contrapartida(), QStringList());
    EXPECT_FALSE(f->BusquedaCodigo2->isHidden());
}

// A digit typed in the header's date opens the calendar over it on the field's date; a day
// double-clicked is written into the field and validated, and the field is left.
TEST_F(BusquedaFdx, TheHeaderDateIsChosenInTheCalendar) {
    f = &Mostrar();
    QLineEdit* fecha = f->Campo("Fecha");
    fecha->setText("15/03/2024");
    Clic(fecha);
    ASSERT_EQ(QApplication::focusWidget(), fecha);
    fecha->setCursorPosition(0);
    Escribir("1");
    BusquedaCodigo* p = f->BusquedaCodigo1;
    ASSERT_FALSE(p->isHidden());
    ASSERT_FALSE(p->Calendar->isHidden());
    EXPECT_TRUE(p->LstBusqueda->isHidden());
    // Over the field: its own search box covers the field's place.
    const QPoint lugar = fecha->mapTo(f, QPoint(0, 0));
    EXPECT_EQ(p->x(), lugar.x());
    EXPECT_EQ(p->y(), lugar.y() - PixelesDeTwips(20));
    EXPECT_EQ(p->TxtBusqueda->text(), "15/03/2024");
    EXPECT_EQ(p->CmbMes()->currentText(), "Marzo");
    EXPECT_EQ(fecha->text(), "15/03/2024");

    QPushButton* dia = p->OptDia()[p->IndCaption("20")];
    QTest::mouseClick(dia, Qt::LeftButton);
    QTest::mouseDClick(dia, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(p->isHidden());
    // The day as the calendar writes it, the month without its zero.
    EXPECT_EQ(fecha->text(), "20/3/2024");
    EXPECT_TRUE(guion.Mostrados().empty());
    // Validated: the date moved on to the voucher type.
    EXPECT_NE(QApplication::focusWidget(), fecha);
    EXPECT_FALSE(CausesValidation(fecha));
}

// The header's date typed after the voucher type was chosen from the list: the calendar opens
// on the digit typed, and the date goes on from there.
TEST_F(BusquedaFdx, TheHeaderDateAfterAPick) {
    Cabecera();
    EscribirEn(f->Campo("TC"), "C");
    BusquedaCodigo* p = f->BusquedaCodigo1;
    ASSERT_FALSE(p->isHidden());
    DobleClic(p->LstBusqueda, int(Lista(p).indexOf("INGRESO DE CAJA")));
    ASSERT_EQ(f->Campo("TC")->text(), "IC");
    QLineEdit* fecha = f->Campo("Fecha");
    EscribirEn(fecha, "25012027");
    ASSERT_FALSE(p->Calendar->isHidden());
    EXPECT_EQ(p->TxtBusqueda->text(), "25/01/2027");
    EXPECT_EQ(p->CmbMes()->currentText(), "Enero");
    Enter();
    EXPECT_EQ(fecha->text(), "25/01/2027");
}

// The cashier, in a cash income, types a bank that is not there into a cheque line: Enter and
// Yes add it, its new code goes to the cell, and the movement saved with F2 carries it.
TEST_F(BusquedaFdx, TheCashierAddsABankFromALine) {
    ASSERT_NO_FATAL_FAILURE(BancoNuevoEnUnCheque("CAJERO", "cajero"));
    FlexGrid* g = f->MSFlexGrid2;
    BusquedaCodigo* p = f->BusquedaCodigo2;
    ASSERT_FALSE(p->imgMas->isHidden());
    EXPECT_EQ(p->LstBusqueda->count(), 0);
    guion.EsperaMsgBox(vbYes, "BANCOS\r\nDesea dar de alta un registro nuevo?", "Aviso al operador");
    Enter();
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_TA_BANCOS WHERE IDBANCO = '  13' AND DESCRIPCION = 'BANCO DEL OESTE'"), 1);
    EXPECT_EQ(g->TextMatrix(1, Banco).trimmed(), "13");
    // Stored as the quick add stores it, fitted to fifty.
    EXPECT_EQ(g->TextMatrix(1, DescBanco).trimmed(), "BANCO DEL OESTE");
    // The due date typed opens the calendar over the cell; the typing goes on in its box.
    for (const char* texto : {"A", "555", "20042024", "300", "48", "4101001"}) {
        Escribir(texto);
        if (QString(texto) == "20042024") {
            EXPECT_FALSE(p->isHidden());
            EXPECT_FALSE(p->Calendar->isHidden());
            EXPECT_EQ(p->TxtBusqueda->text(), "20/04/2024");
            EXPECT_EQ(p->CmbMes()->currentText(), "Abril");
        }
        Enter();
    }
    EXPECT_EQ(g->TextMatrix(1, Fecha), "20/04/2024");
    Grabar();
    EXPECT_EQ(guion.Mostrados().size(), 1u);
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT Cuenta, IdBanco, Importe FROM MV_ASIENTOS WHERE DETALLE = 'Cheque banco nuevo' ORDER BY Secuencia");
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext())
        filas << rs->Valor(0).toString() + "|" + rs->Valor(1).toString() + "|" + rs->Valor(2).toString();
    EXPECT_EQ(filas, QStringList({"1101002|  13|300", "4101001||300"}));
}

// The bank cell's search, typed by the cashier (who may add banks) in every kind: a cash kind's
// cheque line searches the banks and offers to add one; a bank kind's cell takes a bank account
// and searches the accounts its lookup lists, with nothing to add.
TEST_F(BusquedaFdx, TheBankCellSearchesWhatItsLookupLists) {
    struct Caso {
        const char* tipo;
        QStringList antes;  // the cells typed before the bank's
        const char* tabla;
        QStringList lista;
        bool alta;
    };
    const QStringList bancos = {"BANCO CIUDAD", "BANCO NACION", "BANCO PROVINCIA"};
    const Caso casos[] = {
        {"Credito Caja [S]", {"CHEQ"}, "V_TA_BANCOS", bancos, true},
        {"Debito Caja [E]", {"CHEQ"}, "V_TA_BANCOS", bancos, true},
        {"Deposito de Cheques", {"CHEQ"}, "V_TA_BANCOS", bancos, true},
        {"Credito Banco [S]", {}, "MA_CUENTAS",
         {"BANCO CIUDAD DIFERIDO", "BANCO NACION CTA CTE", "BANCO NACION DIFERIDO", "BANCO PROVINCIA"}, false},
        {"Debito Banco [E]", {}, "MA_CUENTAS",
         {"BANCO CIUDAD DIFERIDO", "BANCO NACION CTA CTE", "BANCO NACION DIFERIDO", "BANCO PROVINCIA"}, false},
        {"Emisión de Cheques", {}, "MA_CUENTAS", {"BANCO CIUDAD CHEQUES PROPIOS"}, false},
    };
    ReiniciarInstanciasDB();
    ASSERT_TRUE(ConectarDemo("CAJERO", "cajero", "2"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tipo);
        forma.reset();
        f = &Mostrar();
        TeclearMovimiento(*f, QString::fromUtf8(k.tipo), "Banco", {k.antes});
        ASSERT_EQ(f->MSFlexGrid2->Col(), Banco);
        Escribir("BANCO");
        BusquedaCodigo* p = f->BusquedaCodigo2;
        ASSERT_FALSE(p->isHidden());
        EXPECT_EQ(p->Tabla, k.tabla);
        EXPECT_EQ(Lista(p), k.lista);
        EXPECT_EQ(p->imgMas->isHidden(), !k.alta);
        // The cell's own lookup is still the column's.
        EXPECT_EQ(Tag(f->txtEdit2), "V_TA_BANCOS");
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A bank movement typed ahead: the cashier, who may add banks, saves it as typed, as the
// administrator does.
TEST_F(BusquedaFdx, ABankMovementTypedAheadByTheCashier) { BancosTecleadosPorAdelantado("CAJERO", "cajero"); }
TEST_F(BusquedaFdx, ABankMovementTypedAheadByTheAdministrator) { BancosTecleadosPorAdelantado("ADMIN", "admin"); }

// A cheque line whose bank (or own chequebook account) is taken from the code search's list by
// Down and Enter: the due date typed next keeps every digit, typed key by key or all ahead.
TEST_F(BusquedaFdx, TheDueDateAfterAPickKeepsItsFirstDigit) {
    struct Caso {
        const char* tipo;
        const char* concepto;
        QStringList antes;    // the cells before the one picked
        QStringList despues;  // the cells after it ("#": the run's digit, a cheque number of its own)
        const char* cheque;   // the cheque's line: account, bank, due date
    };
    const Caso casos[] = {
        {"Debito Caja [E]", "Cheque elegido", {"CHEQ"}, {"D", "432#", "25012027", "150", "48", "4101001"},
         "1101002|  12|25/01/2027"},
        {"Emisión de Cheques", "Cheque propio elegido", {}, {"A", "12#", "25012027", "250", "48", "2101001"},
         "1102012||25/01/2027"},
    };
    for (const bool adelantado : {false, true})
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.tipo) + (adelantado ? " typed ahead" : " key by key"));
            const QString vez = adelantado ? "2" : "1";
            const QString concepto = QString(k.concepto) + " " + vez;
            forma.reset();
            f = &Mostrar();
            TeclearMovimiento(*f, QString::fromUtf8(k.tipo), concepto, {k.antes});
            ASSERT_EQ(f->MSFlexGrid2->Col(), Banco);
            const auto teclas = [&](const auto& tecla) {
                if (adelantado) Encolar(tecla);
                else if constexpr (std::is_same_v<std::decay_t<decltype(tecla)>, Qt::Key>) Tecla(tecla);
                else Escribir(tecla);
            };
            teclas(QString("BANCO CIU"));
            teclas(Qt::Key_Down);
            teclas(Qt::Key_Return);
            for (const QString& celda : k.despues) {
                teclas(QString(celda).replace("#", vez));
                teclas(Qt::Key_Return);
            }
            teclas(Qt::Key_F2);
            AtenderCola();
            const QString cuenta = QString(k.cheque).section('|', 0, 0);
            EXPECT_EQ(FilasComoTexto("SELECT Cuenta, IdBanco, Vencimiento FROM MV_ASIENTOS WHERE DETALLE = '" +
                                     concepto + "' AND Cuenta = '" + cuenta + "'"),
                      QStringList{k.cheque});
        }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// A bank whose name holds a comma, added twice from a new movement: the second time the name is
// found as it was stored (without the comma), so there is one row.
TEST_F(BusquedaFdx, ABankWithACommaIsAddedOnce) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_NO_FATAL_FAILURE(BancoNuevoEnUnCheque("CAJERO", "cajero", "BANCO SUR, S.A."));
        BusquedaCodigo* p = f->BusquedaCodigo2;
        ASSERT_FALSE(p->imgMas->isHidden());
        ASSERT_EQ(p->LstBusqueda->count(), 0);
        guion.EsperaMsgBox(vbYes, "BANCOS\r\nDesea dar de alta un registro nuevo?", "Aviso al operador");
        if (vez == 1) guion.EsperaMsgBox(vbOK, "El detalle ingresado ya existe, seleccionelo de la lista", "");
        Enter();
        ASSERT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, Banco).trimmed(), vez == 0 ? "13" : "");
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_TA_BANCOS WHERE DESCRIPCION LIKE 'BANCO SUR%'"), 1);
}

// The supervisor holds no task: no plus image, and Enter takes the typed text with no question.
TEST_F(BusquedaFdx, TheSupervisorIsOfferedNoQuickAdd) {
    ASSERT_NO_FATAL_FAILURE(BancoNuevoEnUnCheque("SUPERVISOR", "super"));
    BusquedaCodigo* p = f->BusquedaCodigo2;
    EXPECT_TRUE(p->imgMas->isHidden());
    guion.ResponderSiempre(vbOK);
    Enter();
    EXPECT_TRUE(p->isHidden());
    for (const auto& m : guion.Mostrados()) EXPECT_NE(m.titulo, "Aviso al operador") << m.texto.toStdString();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_TA_BANCOS"), 3);
}

}  // namespace
