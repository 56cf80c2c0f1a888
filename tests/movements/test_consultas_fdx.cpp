// The lookups of the main form by keys and mouse: the list each box gets, what a choice writes
// and confirms, the cheques in portfolio filling lines, and what a cancel leaves. The lists are
// answered by a stand-in that runs each statement on the demo database and picks from its rows.
#include "TecladoFdx.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "movements/ConsultasCampo.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/Dialogos.h"
#include "startup/Configuracion.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <vector>

namespace {
using namespace ColGrilla;
using M = ModoMovimiento;

// One row of a list, by upper-case column name.
using Fila = QMap<QString, Variant>;
// How the list is left, given its rows.
using Eleccion = std::function<RespuestaConsulta(const PedidoConsulta&, const QList<Fila>&)>;

QList<Fila> Filas(const QString& sql) {
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QList<Fila> filas;
    if (rs.State() != ado::adStateOpen) return filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        Fila f;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            f[rs.Fields().Item(i).Name().toUpper()] = rs.Fields().Item(i).Value();
        filas << f;
    }
    return filas;
}
QList<Fila> Filas(const PedidoConsulta& p) {
    // A table name is listed by the engine itself, with the condition added.
    return Filas(p.Sql.startsWith("SELECT", Qt::CaseInsensitive) ? p.Sql : "SELECT * FROM " + p.Sql + " WHERE " + p.Where);
}

// The row whose column holds the value (trimmed), chosen: its returned value and further columns.
Eleccion Elegir(const QString& columna, const QString& valor) {
    return [=](const PedidoConsulta& p, const QList<Fila>& filas) {
        for (const Fila& f : filas) {
            if (f.value(columna.toUpper()).toString().trimmed() != valor) continue;
            QList<Variant> otros;
            for (const QString& c : p.CmpsDevueltos) otros << f.value(c.toUpper());
            return RespuestaConsulta::Elegida(f.value(p.CampoDevuelto.toUpper()), otros);
        }
        ADD_FAILURE() << "no row with " << columna.toStdString() << " = " << valor.toStdString();
        return RespuestaConsulta::Cancelada();
    };
}
// Rows ticked by the amount (cheques), in list order.
Eleccion Marcar(const QList<Currency>& importes) {
    return [=](const PedidoConsulta& p, const QList<Fila>& filas) {
        EXPECT_TRUE(p.Checks);
        QList<Variant> claves;
        for (const Fila& f : filas)
            if (importes.contains(f.value("IMPORTE").toCurrency())) claves << f.value(p.CampoDevuelto.toUpper());
        EXPECT_EQ(claves.size(), importes.size());
        return RespuestaConsulta::Marcadas(claves);
    };
}
Eleccion Cancelar() {
    return [](const PedidoConsulta&, const QList<Fila>&) { return RespuestaConsulta::Cancelada(); };
}

class ConsultasFdx : public TecladoFdx {
protected:
    FrmFdx* f = nullptr;
    FlexGrid* g = nullptr;
    std::vector<PedidoConsulta> pedidos;
    QList<QList<Fila>> listadas;

    // The next list is left this way.
    void Lista(Eleccion e) {
        Lib_ClsCons3::InstalarManejador([this, e](const PedidoConsulta& p) {
            pedidos.push_back(p);
            listadas << Filas(p);
            return e(p, listadas.back());
        });
    }
    // The detail state of a kind, with the side of its lines.
    void En(M modo, const char* lado) {
        forma.reset();  // one main form at a time: each installs itself over the dialog service
        f = &Mostrar();
        g = f->MSFlexGrid2;
        Detalle(*f, modo);
        f->DebeHaber = lado;
    }
    void F5() { Tecla(Qt::Key_F5); }
    // F5 on a cell of the grid.
    void F5En(long fila, long col) {
        ClicCelda(*g, fila, col);
        ASSERT_EQ(g->Row(), fila);
        ASSERT_EQ(g->Col(), col);
        F5();
    }
    QPoint Celda() const { return QPoint(int(g->Row()), int(g->Col())); }
    QString T(long fila, long col) const { return g->TextMatrix(fila, col); }
    void Ajuste(const QString& clave, const QString& valor) {
        Sql("UPDATE TA_CONFIGURACION SET VALOR = '" + valor + "' WHERE CLAVE = '" + clave + "'");
        CfgCacheDescartar();
    }
    // One more cheque received into the portfolio (entry 20 of unit 1, line `secuencia`).
    void ChequeEnCartera(int secuencia, const QString& banco, const QString& numero, const QString& importe,
                         const QString& vencimiento = "'2024-05-02T00:00:00'", const QString& clearing = "24") {
        Sql("INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
            "[DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, IdBanco, NroComprobanteBancario, "
            "Clearing, ChPropio, Vencimiento, CuentaOrigen) VALUES ('2024-03-15T00:00:00', '   1', 3, 20, '1101002', " +
            QString::number(secuencia) + ", 'D', " + importe + ", 2, 'IC', '0001', '00000020', 'X', 'CAJA', '" + banco +
            "', '" + numero + "', " + clearing + ", 0, " + vencimiento + ", '2101001')");
    }
};
}  // namespace

// Each box gets its list by its Tag, the side and the kind; a cancelled list leaves the box
// as it was and confirms nothing.
TEST_F(ConsultasFdx, EachBoxGetsItsListAndACancelKeepsItsText) {
    const QString medios = "SELECT CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago  From MA_CUENTAS WHERE "
                           "MedioDePago IN ('EF','CH') AND (TIPOVISTA = '' OR TIPOVISTA IS NULL)";
    const QString bancos = "SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION";
    const QString bancarias =
        "SELECT CODIGO, CodigoOpcional, DESCRIPCION, TipoVista From MA_CUENTAS WHERE (TipoVista = N'bc') ";
    struct Caso {
        M modo;
        const char* lado;
        long col;
        int pregunta;  // the answer to the cheques question; 0: not asked
        QString sql;
        const char* where;
        const char* devuelto;
    };
    const Caso casos[] = {
        {M::DebitoCaja, "D", Cuenta, 0, medios, "", "CodigoOpcional"},
        {M::CreditoCaja, "H", Cuenta, vbNo, medios, "", "CodigoOpcional"},
        {M::CreditoCaja, "H", Cuenta, vbYes, SentenciaCheques(false, ""), "", "clave"},
        {M::DepositoCheques, "H", Cuenta, 0, SentenciaCheques(false, ""), "", "clave"},
        {M::CreditoCaja, "H", Banco, 0, bancos, "", "IDBANCO"},
        {M::DebitoCaja, "D", Banco, 0, bancos, "", "IDBANCO"},
        {M::DepositoCheques, "H", Banco, 0, bancos, "", "IDBANCO"},
        {M::DebitoBanco, "D", Banco, 0, bancarias + " AND MedioDePago = 'DB'", "", "CODIGO"},
        {M::EmisionCheques, "H", Banco, 0, bancarias + " AND MedioDePago = 'CH'", "", "CODIGO"},
        {M::DepositoCheques, "H", Imputacion, 0,
         "SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE TIPOVISTA = 'BC' AND MEDIODEPAGO = 'DB' ORDER BY CODIGO", "",
         "CODIGO"},
        {M::DebitoCaja, "D", Imputacion, 0, "MA_CUENTAS", " (TITULO = 0 AND Tesofondo = 1) ", "CODIGO"},
        {M::CreditoBanco, "H", Imputacion, 0, "MA_CUENTAS", " (TITULO = 0 AND Tesofondo = 1) ", "CODIGO"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(int(k.modo)) + " col " + std::to_string(k.col) + " " + k.sql.toStdString());
        pedidos.clear();
        En(k.modo, k.lado);
        g->SetTextMatrix(1, k.col, "ANTES");
        if (k.pregunta) guion.EsperaMsgBox(k.pregunta, "Desea Consultar los Cheques en Cartera?", "Responda");
        Lista(Cancelar());
        F5En(1, k.col);
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].Sql, k.sql);
        EXPECT_EQ(pedidos[0].Where, k.where);
        EXPECT_EQ(pedidos[0].CampoDevuelto, k.devuelto);
        EXPECT_FALSE(pedidos[0].Arbol);
        EXPECT_EQ(T(1, k.col), "ANTES");
        EXPECT_EQ(Celda(), QPoint(1, int(k.col)));
        EXPECT_TRUE(f->txtEdit2->isHidden());
        if (k.pregunta) {
            EXPECT_EQ(guion.Mostrados().back().botones, vbYesNo | vbQuestion);
        }
    }
    EXPECT_EQ(guion.Pendientes(), 0);
}

// A choice is written into the box without its blanks and confirmed as by Enter: validated,
// and the current cell moves on as after a typed value.
TEST_F(ConsultasFdx, AChoiceIsWrittenAndConfirmed) {
    En(M::DebitoCaja, "D");
    Lista(Elegir("CODIGO", "1101001"));
    F5En(1, Cuenta);
    EXPECT_EQ(T(1, Cuenta), "CAJA");  // the optional code
    EXPECT_EQ(T(1, DescCuenta), "CAJA EFECTIVO");
    EXPECT_EQ(Celda(), QPoint(1, Importe));  // cash carries no cheque data

    En(M::DepositoCheques, "H");
    Lista(Elegir("CODIGO", "1102007"));
    F5En(1, Imputacion);
    EXPECT_EQ(T(1, Imputacion), "1102007");
    EXPECT_EQ(T(1, DescImputacion), "BANCO NACION CTA CTE");
    EXPECT_EQ(Celda(), QPoint(2, Cuenta));  // a new line follows the last

    En(M::CreditoCaja, "H");
    Lista(Elegir("DESCRIPCION", "BANCO CIUDAD"));
    F5En(1, Banco);
    EXPECT_EQ(T(1, Banco), "12");
}

// One cheque chosen fills the current line from the portfolio and confirms the account, which
// moves on to the bank; on the last line a new empty one follows.
TEST_F(ConsultasFdx, AChosenChequeFillsItsLine) {
    struct Caso {
        const char* nombre;
        const char* numero;  // the chosen row's
        Currency importe;
        long filas;          // lines before the choice, the current one the first
        QStringList celdas;  // columns 0 to 8
        const char* origen;
    };
    const Caso casos[] = {
        {"a letter and seven digits", "A1234567", Currency::FromScaled(755000), 1,
         {"CHEQ", "VALORES A DEPOSITAR", "  12", "BANCO CIUDAD", "A", "1234567", "02/05/2024", "75.5", "24"},
         "2101001"},
        // Two cheques share bank and number: the chosen amount's one.
        {"the second of a pair", "A-00012345", Currency(250), 1,
         {"CHEQ", "VALORES A DEPOSITAR", "   7", "BANCO NACION", "A", "00012345", "20/04/2024", "250", "48"},
         "1201001"},
        {"not on the last line", "A-00012345", Currency(100), 2,
         {"CHEQ", "VALORES A DEPOSITAR", "   7", "BANCO NACION", "A", "00012345", "15/04/2024", "100", "48"},
         "1201001"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        En(M::DepositoCheques, "H");
        ChequeEnCartera(5, "  12", "A1234567", "75.5");
        g->SetRows(k.filas + 1);
        Lista([&](const PedidoConsulta& p, const QList<Fila>& filas) {
            EXPECT_FALSE(p.Checks);
            EXPECT_EQ(p.CampoDevuelto, "clave");
            EXPECT_EQ(p.CmpsDevueltos, CamposCheque());
            for (const Fila& r : filas)
                if (r.value("NROCOMPROBANTEBANCARIO").toString() == k.numero &&
                    r.value("IMPORTE").toCurrency() == k.importe) {
                    QList<Variant> otros;
                    for (const QString& c : p.CmpsDevueltos) otros << r.value(c.toUpper());
                    return RespuestaConsulta::Elegida(r.value("CLAVE"), otros);
                }
            ADD_FAILURE() << "not listed";
            return RespuestaConsulta::Cancelada();
        });
        F5En(1, Cuenta);
        Sql("DELETE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 20");
        QStringList celdas;
        for (long c = Cuenta; c <= Horas; ++c) celdas << T(1, c);
        EXPECT_EQ(celdas, k.celdas);
        EXPECT_EQ(T(1, CuentaOrigen), k.origen);
        EXPECT_EQ(g->Rows(), k.filas + 2 - (k.filas > 1 ? 1 : 0));
        EXPECT_EQ(Celda(), QPoint(1, Banco));
    }
}

// The line filled from a portfolio row with empty values, and from a cheque no longer held.
TEST_F(ConsultasFdx, AgregaChequeWithNullsAndWithoutTheCheque) {
    En(M::DepositoCheques, "H");
    ChequeEnCartera(6, "  11", "0009-1", "NULL", "NULL", "NULL");
    f->AgregaCheque("  11", "0009-1", Currency());
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(T(1, Banco), "  11");
    EXPECT_EQ(T(1, DescBanco), "BANCO PROVINCIA");
    EXPECT_EQ(T(1, Serie), "0009");
    EXPECT_EQ(T(1, Numero), "1");
    for (long c : {Fecha, Importe, Horas}) EXPECT_EQ(T(1, c), "") << c;
    EXPECT_EQ(T(1, CuentaOrigen), "2101001");

    g->SetRow(2);
    f->AgregaCheque("   7", "0001-99999999", Currency(100));
    EXPECT_EQ(g->Rows(), 4);  // the line added stays
    for (long c = 0; c < kCantidad; ++c) EXPECT_EQ(T(2, c), "") << c;
}

// Ticked cheques fill consecutive lines, each with its account, and the current cell ends on
// the bank of the last; a cheque already on another line is skipped.
TEST_F(ConsultasFdx, TickedChequesFillConsecutiveLines) {
    En(M::DepositoCheques, "H");
    f->ChkConsulta->setChecked(true);
    Lista(Marcar({Currency(80), Currency(100), Currency(250)}));
    F5En(1, Cuenta);
    EXPECT_EQ(g->Rows(), 5);
    for (long r = 1; r <= 3; ++r) EXPECT_EQ(T(r, Cuenta), "CHEQ") << r;
    EXPECT_EQ((QStringList{T(1, Importe), T(2, Importe), T(3, Importe)}), (QStringList{"80", "100", "250"}));
    EXPECT_EQ((QStringList{T(1, Banco), T(2, Banco), T(3, Banco)}), (QStringList{"  12", "   7", "   7"}));
    EXPECT_EQ(T(2, Fecha), "15/04/2024");
    EXPECT_EQ(T(3, Fecha), "20/04/2024");
    EXPECT_EQ(Celda(), QPoint(3, Banco));
    EXPECT_TRUE(T(4, Cuenta).isEmpty());

    // The 100 cheque chosen alone, then ticked again beside the 250 one on the next line.
    En(M::DepositoCheques, "H");
    Lista(Elegir("IMPORTE", "100"));
    F5En(1, Cuenta);
    f->ChkConsulta->setChecked(true);
    Lista(Marcar({Currency(100), Currency(250)}));
    F5En(2, Cuenta);
    EXPECT_EQ(g->Rows(), 4);
    EXPECT_EQ(T(1, Importe), "100");
    EXPECT_EQ(T(2, Importe), "250");
    EXPECT_EQ(T(2, Cuenta), "CHEQ");
    EXPECT_TRUE(T(3, Importe).isEmpty());
    EXPECT_EQ(Celda(), QPoint(2, Banco));
}

// Under the business-unit setting only the unit's cheques are listed, and an amount of many
// digits picks its own cheque among those of the same bank and number.
TEST_F(ConsultasFdx, TheUnitsListAndLongAmountsBehaveAlike) {
    Ajuste("chequesxunegocio", " si ");
    En(M::DepositoCheques, "H");
    ChequeEnCartera(7, "   7", "A-00012345", "12345678.9");
    f->ChkConsulta->setChecked(true);
    Lista(Marcar({Currency(250), Currency::FromScaled(123456789000)}));
    F5En(1, Cuenta);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Sql, SentenciaCheques(true, "   1"));
    QList<Currency> listados;
    for (const Fila& r : listadas[0]) listados << r.value("IMPORTE").toCurrency();
    EXPECT_EQ(listados, (QList<Currency>{Currency(100), Currency(250), Currency::FromScaled(123456789000)}));
    EXPECT_EQ(T(1, Importe), "250");
    EXPECT_EQ(T(1, Fecha), "20/04/2024");
    EXPECT_EQ(T(2, Importe), "12345678.9");
    EXPECT_EQ(T(2, Fecha), "02/05/2024");
    EXPECT_EQ(T(2, Cuenta), "CHEQ");
    EXPECT_EQ(Celda(), QPoint(2, Banco));
}

// In the header: a date box opens the calendar and its date is confirmed; a cancelled
// calendar, a box whose Tag has no list of its own (the voucher type, with its code search
// open too) and a box without a Tag change nothing and raise nothing.
TEST_F(ConsultasFdx, HeaderBoxes) {
    f = &Mostrar();
    QLineEdit* fecha = f->Campo("Fecha");
    fecha->setText("01/01/2024");
    Lista(Cancelar());
    auto calendario = [](QDate d) {
        return [d](QDialog& dlg) {
            auto* cal = dlg.findChild<QCalendarWidget*>("Calendario");
            if (!cal) return int(QDialog::Rejected);
            cal->setSelectedDate(d);
            return int(QDialog::Accepted);
        };
    };
    guion.EsperaForma("frmElegirFecha", [](QDialog&) { return int(QDialog::Rejected); });
    Clic(fecha, Qt::RightButton);
    EXPECT_EQ(fecha->text(), "01/01/2024");
    EXPECT_EQ(QApplication::focusWidget(), fecha);

    guion.EsperaForma("frmElegirFecha", calendario(QDate(2024, 3, 15)));
    Clic(fecha, Qt::RightButton);
    EXPECT_EQ(fecha->text(), "15/03/2024");
    EXPECT_EQ(f->FechaElegida, "15/03/2024");
    EXPECT_NE(QApplication::focusWidget(), fecha);  // confirmed: Enter moved on

    for (int i = 1; i <= 5; ++i) f->txtFields(i)->setEnabled(true);
    f->QuitaValidacion();
    QLineEdit* tc = f->Campo("TC");
    tc->setText("IC");
    Clic(tc);
    ASSERT_EQ(QApplication::focusWidget(), tc);
    F5();
    EXPECT_EQ(tc->text(), "IC");
    Escribir("D");
    ASSERT_FALSE(f->BusquedaCodigo1->isHidden());
    f->BusquedaCodigo1->TxtBusqueda->setText("DEP");
    // The press alone: its release on the field is a key that opens the search again.
    QTest::keyPress(Foco(), Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(f->BusquedaCodigo1->isHidden());
    EXPECT_EQ(tc->text(), "DEP");
    EXPECT_EQ(QApplication::focusWidget(), tc);

    QLineEdit* sucursal = f->Campo("SUCURSAL");
    sucursal->setText("0001");
    Clic(sucursal, Qt::RightButton);
    EXPECT_EQ(sucursal->text(), "0001");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(guion.Mostrados().size(), 2u);  // the two calendars
}

// The account cell being typed searches payment means by code; F5 then keeps what was typed.
TEST_F(ConsultasFdx, TheAccountCellBeingTypedKeepsItsText) {
    En(M::DepositoCheques, "H");
    Lista(Cancelar());
    Escribir("CH");
    ASSERT_FALSE(f->txtEdit2->isHidden());
    ASSERT_EQ(Tag(f->txtEdit2), "MPAGO");
    F5();
    EXPECT_EQ(f->txtEdit2->text(), "CH");
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(g->Rows(), 2);
}

// A cheque deposit typed by keys, its cheque and its bank account chosen with F5, saved with F2:
// the entry's two lines carry the cheque, which leaves the portfolio.
TEST_F(ConsultasFdx, ADepositOfAChequeFromThePortfolio) {
    f = &Mostrar();
    g = f->MSFlexGrid2;
    TeclearMovimiento(*f, "Deposito de Cheques", "DEPOSITO DEL DIA", {});
    const QString numero = f->Campo("NUMERO")->text();
    ASSERT_EQ(Celda(), QPoint(1, Cuenta));
    Lista(Elegir("IMPORTE", "250"));
    F5();
    EXPECT_EQ(Celda(), QPoint(1, Banco));
    Lista(Elegir("CODIGO", "1102007"));
    F5En(1, Imputacion);
    EXPECT_EQ(Celda(), QPoint(2, Cuenta));
    Grabar();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_TRUE(guion.Mostrados().empty());

    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset("SELECT Cuenta, [DEBE-HABER], Importe, IdBanco, NroComprobanteBancario, Vencimiento "
                                  "FROM MV_ASIENTOS WHERE TC = 'DEP' AND Numero = '" + numero + "' ORDER BY Secuencia, [DEBE-HABER]",
                                  rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QStringList lineas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList l;
        for (int i = 0; i < rs.Fields().Count(); ++i) l << rs.Fields().Item(i).Value().toString();
        lineas << l.join("|");
    }
    EXPECT_EQ(lineas, (QStringList{"1102007|D|250|   7|A-00012345|20/04/2024",
                                   "1101002|H|250|   7|A-00012345|20/04/2024"}));
    QStringList cartera;
    for (const Fila& r : Filas(SentenciaCheques(false, ""))) cartera << r.value("IMPORTE").toString();
    EXPECT_EQ(cartera, (QStringList{"80", "100"}));
}

// The same cheque chosen on two lines: the save refuses it with the line rules' message, saves
// nothing, and the lines keep their data.
TEST_F(ConsultasFdx, AChequeChosenTwiceIsNotSaved) {
    f = &Mostrar();
    g = f->MSFlexGrid2;
    ClicNodo(*f, "Deposito de Cheques");
    const QString numero = f->Campo("NUMERO")->text();
    for (long fila : {1, 2}) {
        Lista(Elegir("IMPORTE", "250"));
        F5En(fila, Cuenta);
        Lista(Elegir("CODIGO", "1102007"));
        F5En(fila, Imputacion);
    }
    QStringList antes;
    for (long c = 0; c < kCantidad; ++c) antes << T(1, c);
    guion.EsperaMsgBox(vbOK, "Cheque 00012345  ya informado ", "Aviso al operador...");
    Tecla(Qt::Key_F2);
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'DEP' AND Numero = '" + numero + "'"), 0);
    QStringList despues;
    for (long c = 0; c < kCantidad; ++c) despues << T(1, c);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(T(1, Importe), "250");
    EXPECT_EQ(T(2, Importe), "250");
}

// ---- The real list dialog (no handler installed)

namespace {
// The codes a list dialog shows (its CODIGO column), and a choice left in it as Aceptar will.
std::function<int(QDialog&)> ElegirEnDialogo(QStringList& codigos, const QString& eleccion) {
    return [&codigos, eleccion](QDialog& d) {
        auto& l = dynamic_cast<Lib_FrmCons3&>(d);
        EXPECT_EQ(l.ListView1->headerItem()->text(1), "CODIGO");
        for (int i = 0; i < l.ListView1->topLevelItemCount(); ++i) codigos << l.ListView1->topLevelItem(i)->text(1);
        if (eleccion.isEmpty()) {
            QTest::keyClick(&l, Qt::Key_Escape);
            return int(l.result());
        }
        l.ValorDevuelto = Variant(eleccion);
        l.Valores = QList<Variant>();
        return int(QDialog::Accepted);
    };
}

QStringList CuentasImputables(const QString& sinCodigo = QString()) {
    QStringList r;
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND Tesofondo = 1 AND CODIGO <> '" + sinCodigo +
        "' ORDER BY DESCRIPCION");
    for (; !rs->Eof(); rs->MoveNext()) r << rs->Valor(0).toString();
    return r;
}
}  // namespace

// F5 on the counter account lists the accounts through the MA_CUENTAS mask; the chosen code
// reaches the cell and is saved with the movement.
TEST_F(ConsultasFdx, TheRealListFillsTheCounterAccountAndItIsSaved) {
    ASSERT_TRUE(QFile::exists(programa.Archivo("consultas.vkz")));  // start-up wrote the masks
    f = &Mostrar();
    g = f->MSFlexGrid2;
    TeclearMovimiento(*f, "Debito Caja [E]", "VENTAS DEL DIA", {{"CAJA", "100"}});
    ASSERT_EQ(Celda(), QPoint(1, Imputacion));
    const QString numero = f->Campo("NUMERO")->text();
    QStringList codigos;
    guion.EsperaForma("Lib_FrmCons3", ElegirEnDialogo(codigos, "4101001"));
    F5();
    EXPECT_EQ(codigos, CuentasImputables());
    EXPECT_EQ(T(1, Imputacion), "4101001");
    Grabar();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Numero = '" + numero +
                     "' AND Cuenta = '4101001' AND [DEBE-HABER] = 'H' AND Importe = 100"),
              1);
}

// Esc in the list keeps the cell's text.
TEST_F(ConsultasFdx, EscapeInTheRealListKeepsTheCell) {
    En(M::DebitoCaja, "D");
    g->SetTextMatrix(1, Imputacion, "ANTES");
    QStringList codigos;
    guion.EsperaForma("Lib_FrmCons3", ElegirEnDialogo(codigos, QString()));
    F5En(1, Imputacion);
    EXPECT_FALSE(codigos.isEmpty());
    EXPECT_EQ(T(1, Imputacion), "ANTES");
    EXPECT_EQ(Celda(), QPoint(1, int(Imputacion)));
}

// A user who is not an administrator reads the accounts through SS_MA_CUENTAS.
TEST_F(ConsultasFdx, ACashierDoesNotSeeAnAccountHisSynonymHides) {
    Sql("DROP VIEW SS_MA_CUENTAS");
    Sql("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CODIGO <> '4101001'");
    ReiniciarInstanciasDB();
    ReiniciarContextoUsuario();
    ASSERT_TRUE(ConectarDemo("CAJERO", "cajero", "2"));
    ASSERT_FALSE(gDbPrincipal().gEsAdmin);
    En(M::DebitoCaja, "D");
    QStringList codigos;
    guion.EsperaForma("Lib_FrmCons3", ElegirEnDialogo(codigos, QString()));
    F5En(1, Imputacion);
    EXPECT_EQ(codigos, CuentasImputables("4101001"));
    EXPECT_FALSE(codigos.contains("4101001"));
}
