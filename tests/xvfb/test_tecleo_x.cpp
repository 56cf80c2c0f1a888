// The real program under a virtual X display, typed ahead by xdotool as a cashier types while the
// program is busy, as CAJERO on cash box 2 of a copy of the demo database; what was saved is read
// back from that copy.
#include "ProgramaEnX.h"

#include "data/DB_Dll.h"
#include "movements/FrmFdx.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "support/SqliteDirecto.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <csignal>
#include <string>

namespace {

const QString kPrincipal = QStringLiteral("Movimientos de Fondero");
const QString kCajero = QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=2;");
const QString kAdministrador = QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=1;");

class TecleoEnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(pantalla.Ok()) << pantalla.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, carpeta);
        ASSERT_TRUE(AbrirDemo());
    }
    void TearDown() override { programa.reset(); }

    // The program started afresh (each movement on a program just started: the end of a save is
    // not seen from outside), once its main window shows; as the cashier unless told otherwise.
    void Arrancar(const QString& usuario = kCajero) {
        programa.reset();
        programa = std::make_unique<ProgramaEnX>(pantalla, QStringLiteral(FONDERO_PROGRAMA),
                                                 QStringList{"@Server=sqlite; @DbName=DEMO; " + usuario},
                                                 QProcessEnvironment());
        ventana = programa->EsperarVentana(kPrincipal);
        ASSERT_FALSE(ventana.isEmpty()) << "the main window never showed; " << Estado();
    }

    // Where the program draws a kind in its tree: the same form laid out here, offscreen.
    static QPoint PuntoDelTipo(const QString& tipo) {
        FrmFdx f;
        f.ArmarArbol();
        f.show();
        QApplication::processEvents();
        const auto nodos = f.TreeView1->findItems(tipo, Qt::MatchExactly | Qt::MatchRecursive);
        if (nodos.size() != 1) return {};
        return f.TreeView1->viewport()->mapTo(&f, f.TreeView1->visualItemRect(nodos[0]).center());
    }
    // Where the program draws a header field, by its column.
    static QPoint PuntoDelCampo(const QString& campo) {
        FrmFdx f;
        f.show();
        QApplication::processEvents();
        const QLineEdit* c = f.Campo(campo);
        return c ? c->mapTo(&f, c->rect().center()) : QPoint();
    }
    void ElegirTipo(const QString& tipo) {
        const QPoint p = PuntoDelTipo(tipo);
        ASSERT_FALSE(p.isNull()) << tipo.toStdString();
        programa->Clic(ventana, p);
    }

    // A voucher's lines, by the concept typed for it: voucher type, account, side, amount, and a
    // cheque's number and due date, each line's values joined by "|", the lines by "; ".
    static std::string Lineas(const QString& concepto) {
        QStringList r;
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
            "SELECT TC, Cuenta, [DEBE-HABER], Importe, NroComprobanteBancario, Vencimiento FROM MV_ASIENTOS "
            "WHERE DETALLE = '" + concepto + "' ORDER BY Secuencia");
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < 5; ++i) v << rs->Valor(i).toString().trimmed();
            if (!v.last().isEmpty()) v << rs->Valor(5).toDateTime().toString("yyyy-MM-dd");
            else v.removeLast();
            r << v.join('|');
        }
        return r.join("; ").toStdString();
    }
    // The lines once the voucher is there (read until they stop changing is not needed: a voucher
    // is written in one transaction); empty when none came.
    std::string EsperarLineas(const QString& concepto) const {
        std::string r;
        Esperar([&] {
            r = Lineas(concepto);
            return !r.empty() || !programa->Vivo();
        });
        return r;
    }
    // A cash income of 10 typed on the main window and saved with F2: its lines once saved (empty
    // when none came).
    std::string GuardarIngreso(const QString& concepto) {
        programa->Xdotool({"windowfocus", "--sync", ventana});
        ElegirTipo("Debito Caja [E]");
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + LineaCaja() + QStringList{"F2"});
        return EsperarLineas(concepto);
    }
    // A cash income's line: the cash account, the amount and the account it is charged to, each
    // with its Enter.
    static QStringList LineaCaja(const QString& importe = QStringLiteral("10")) {
        return TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe(importe) + QStringList{"Return"} + TeclasDe("4101001") +
               QStringList{"Return"};
    }
    // The sqlite3 shell with the engine's extension on the demo file, running `orden`: true when it
    // ended well; what it wrote to its error output goes to `error`.
    bool Shell(const QString& orden, QString* error = nullptr) const {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {"-batch", "-cmd", ".load " FONDERO_EXTENSION_TSQL, demo.Carpeta() + "/DEMO.sqlite", orden});
        const bool bien = p.waitForFinished(kPlazoMs) && p.exitCode() == 0;
        if (error) *error = QString::fromLocal8Bit(p.readAllStandardError());
        return bien;
    }
    // The number a voucher was saved under, by its concept.
    static QString Numero(const QString& concepto) {
        return FilaDe("SELECT NUMERO FROM MV_ASIENTOS WHERE DETALLE = '" + concepto + "'");
    }
    // The first value of a query's first row, trimmed; empty when there is none.
    static QString FilaDe(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Eof() ? QString() : rs->Valor(0).toString().trimmed();
    }
    std::string Estado() const { return "windows: " + programa->Ventanas().join(", ").toStdString(); }
    // A program ended (its end is seen only when this process's events run).
    static bool Terminado(const ProgramaEnX& p) {
        return Esperar([&] {
            QCoreApplication::processEvents();
            return !p.Vivo();
        });
    }
    // What a plain copy of the demo file alone holds: the voucher lines saved under `concepto`
    // (read past the engine and its collations, the copy in a folder of its own, with no log beside it).
    QString FilasEnCopiaDelArchivo(const QString& concepto) const {
        const QString copia = QDir(otra.Ruta()).filePath("COPIA.sqlite");
        QFile::remove(copia);
        if (!QFile::copy(demo.Carpeta() + "/DEMO.sqlite", copia)) return "no copy";
        return SqliteDirecto(copia, ("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE || '' = '" + concepto + "'").toUtf8());
    }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    CarpetaTemporal otra;
    PantallaVirtual pantalla;
    std::unique_ptr<ProgramaEnX> programa;
    QString ventana;
};

// The roads of the boxes and the look-up lists, without a window manager and under one (openbox,
// as on a person's desktop, where the display's keyboard is the manager's to give back as a box
// goes), as the cashier and as the administrator, the amounts and accounts read back from the saved
// rows. Without a manager the answer and the keys after it are typed in one burst, 5 ms a key;
// under one the keys after it are typed in the instant between the box's window going and the
// manager giving the keyboard to another window: a key typed then is lost unless the program gave
// the keyboard to its window behind itself (that instant, a few ms wide, is held open by holding
// the manager still, so that every run types into it).
class TecleoConGestor : public TecleoEnX, public ::testing::WithParamInterface<std::tuple<std::string, bool>> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TecleoEnX::SetUp());
        if (std::get<1>(GetParam())) {
            ASSERT_TRUE(pantalla.PonerGestor()) << pantalla.Error().toStdString();
        }
    }
    QString Usuario() const {
        return std::get<0>(GetParam()) == "ADMIN" ? kAdministrador : kCajero;
    }
    // Started, once its main window has the keyboard: a manager gives it to a new window; without
    // one it is given here.
    void ArrancarConTeclado() {
        ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
        if (!std::get<1>(GetParam())) programa->Xdotool({"windowfocus", "--sync", ventana});
        ASSERT_TRUE(programa->EsperarTeclado(ventana)) << "the main window never had the keyboard; " << Estado();
    }
    // Once the window `nombre` shows and has the keyboard, `teclas` in one burst.
    void AlMostrarse(const QString& nombre, const QStringList& teclas) {
        const QString caja = programa->EsperarVentana(nombre);
        ASSERT_FALSE(caja.isEmpty()) << nombre.toStdString() << " never showed; " << Estado();
        ASSERT_TRUE(programa->EsperarTeclado(caja)) << nombre.toStdString() << " never had the keyboard; " << Estado();
        programa->Teclas(teclas, kRitmoMs);
    }
    // The box or list `nombre`, once it shows and has the keyboard, answered by `respuesta`, and
    // `teclas` typed on after it: under the manager, once the box's window has gone and before the
    // manager has done anything about it; without one, in the same burst as the answer.
    void Responder(const QString& nombre, const QStringList& respuesta, const QStringList& teclas) {
        if (!std::get<1>(GetParam())) {
            ASSERT_NO_FATAL_FAILURE(AlMostrarse(nombre, respuesta + teclas));
            return;
        }
        const QString caja = programa->EsperarVentana(nombre);
        ASSERT_FALSE(caja.isEmpty()) << nombre.toStdString() << " never showed; " << Estado();
        ASSERT_TRUE(programa->EsperarTeclado(caja)) << nombre.toStdString() << " never had the keyboard; " << Estado();
        // The pointer off the program's windows, where a person may have left it: the display then
        // gives a key typed with no window focused to none of ours.
        ASSERT_TRUE(ApuntarFuera()) << "no spot of the screen is off the main window; " << Estado();
        ASSERT_TRUE(pantalla.Sujetar(true)) << "openbox could not be held";
        programa->Teclas(respuesta, kRitmoMs);
        const bool cerrada = programa->EsperarCierre(nombre);
        if (cerrada) programa->Teclas(teclas, kRitmoMs);
        ASSERT_TRUE(pantalla.Sujetar(false)) << "openbox could not be let go on";
        ASSERT_TRUE(cerrada) << nombre.toStdString() << " never went; " << Estado();
    }
    // The pointer moved to a spot of the screen beside or below the main window: false when the
    // window covers the screen.
    bool ApuntarFuera() const {
        QMap<QString, int> g;
        for (const QString& l : programa->Xdotool({"getwindowgeometry", "--shell", ventana}).split('\n'))
            g[l.section('=', 0, 0)] = l.section('=', 1).toInt();
        const QStringList pantallaXY = programa->Xdotool({"getdisplaygeometry"}).split(' ');
        const int ancho = pantallaXY.value(0).toInt(), alto = pantallaXY.value(1).toInt();
        QPoint p;
        if (g["X"] + g["WIDTH"] < ancho - 2) p = {ancho - 1, alto / 2};
        else if (g["Y"] + g["HEIGHT"] < alto - 2) p = {ancho / 2, alto - 1};
        else return false;
        programa->Xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        return true;
    }
    // The last row of a bank debit's list of bank accounts (the list shows them by code).
    static QString UltimoBanco() {
        return FilaDe("SELECT MAX(CODIGO) FROM MA_CUENTAS WHERE TipoVista = N'bc' AND MedioDePago = 'DB'");
    }
    static constexpr int kRitmoMs = 5;
};

// An own cheque due yesterday, the kind picked by keys (Enter from the date to the tree, End to its
// last kind, Enter): the notice about the past date answered by Esc, and the amount, clearing and
// supplier typed on at once.
TEST_P(TecleoConGestor, TheAmountTypedOnAfterTheDueDateNoticeIsSavedAsTyped) {
    const QDate vence = QDate::currentDate().addDays(-1);
    ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
    programa->Teclas(QStringList{"Return", "End", "Return"} + TeclasDe("vencido") + QStringList{"Return"} +
                     TeclasDe("1102012") + QStringList{"Return", "A", "Return"} + TeclasDe("777") +
                     QStringList{"Return"} + TeclasDe(vence.toString("ddMMyyyy")) + QStringList{"Return"}, kRitmoMs);
    ASSERT_NO_FATAL_FAILURE(Responder("Aviso!", {"Escape"},
                                      TeclasDe("250") + QStringList{"Return"} + TeclasDe("48") + QStringList{"Return"} +
                                          TeclasDe("2101001") + QStringList{"Return", "F2"}));
    EXPECT_EQ(EsperarLineas("vencido"),
              ("CBFP|2101001|D|250; CBFP|1102012|H|250|A-777|" + vence.toString("yyyy-MM-dd")).toStdString())
        << Estado();
}

// A cash line, then Esc's question whether to leave, or F10's whether to delete, answered No by its
// letter, and the next line typed on at once: both lines are saved.
TEST_P(TecleoConGestor, TheLineTypedOnAfterTheLeaveQuestionIsSaved) {
    const QStringList linea = TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"} +
                              TeclasDe("5101001") + QStringList{"Return"};
    int n = 0;
    for (const char* comando : {"Escape", "F10"}) {
        SCOPED_TRACE(comando);
        const QString concepto = "dejar" + QString::number(++n);
        ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
        ElegirTipo("Credito Caja [S]");
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + linea + QStringList{comando}, kRitmoMs);
        ASSERT_NO_FATAL_FAILURE(Responder(QString::fromUtf8(n == 1 ? "Aviso al Operador" : "Atención!"), {"n"},
                                          linea + QStringList{"F2"}));
        EXPECT_EQ(EsperarLineas(concepto), "EC|5101001|D|10; EC|1101001|H|10; EC|5101001|D|10; EC|1101001|H|10")
            << Estado();
    }
}

// Two lines, each account picked by F5 and the search "gastos gen": without a manager all in one
// burst, the second line and its search typed while the first list is still up; under one the
// second line and its search typed in the instant the first list has gone.
TEST_P(TecleoConGestor, TheSecondSearchTypedWhileTheFirstListIsUpFindsItsRow) {
    const QStringList cuenta = TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return", "F5"};
    const QStringList busqueda = TeclasDe("gastos gen") + QStringList{"Return"};
    const QStringList inicio = TeclasDe("dosbusquedas") + QStringList{"Return"} + cuenta;
    ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
    ElegirTipo("Credito Caja [S]");
    if (!std::get<1>(GetParam())) {
        programa->Teclas(inicio + busqueda + cuenta + busqueda + QStringList{"F2"}, kRitmoMs);
    } else {
        programa->Teclas(inicio, kRitmoMs);
        ASSERT_NO_FATAL_FAILURE(Responder("Consulta...", busqueda, cuenta + busqueda + QStringList{"F2"}));
    }
    EXPECT_EQ(EsperarLineas("dosbusquedas"), "EC|5101001|D|10; EC|1101001|H|10; EC|5101001|D|10; EC|1101001|H|10")
        << Estado();
}

// A bank debit whose bank is picked in F5's list with Down held past its last row (the display
// repeats it), then Enter and the amount and the account typed on at once.
TEST_P(TecleoConGestor, TheAmountTypedOnAfterDownHeldInAListIsSavedAsTyped) {
    const QString lista = QStringLiteral("Consulta...");
    ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
    ElegirTipo("Debito Banco [E]");
    programa->Teclas(TeclasDe("abajo") + QStringList{"Return", "F5"}, kRitmoMs);
    const QString id = programa->EsperarVentana(lista);
    ASSERT_FALSE(id.isEmpty()) << Estado();
    ASSERT_TRUE(programa->EsperarTeclado(id)) << Estado();
    // Held as long as a person holds it to reach the end of a short list: the display's repeat
    // starts after 660 ms, and repeats 25 times a second.
    programa->Xdotool({"keydown", "Down"});
    QThread::msleep(1500);
    programa->Xdotool({"keyup", "Down"});
    ASSERT_NO_FATAL_FAILURE(Responder(lista, {"Return"},
                                      TeclasDe("250") + QStringList{"Return"} + TeclasDe("5101001") +
                                          QStringList{"Return", "F2"}));
    EXPECT_EQ(EsperarLineas("abajo"), ("DBAN|" + UltimoBanco() + "|D|250; DBAN|5101001|H|250").toStdString()) << Estado();
}

// A cash income begun, then F10 (discard) or Esc (abandon), from the grid or from the concept,
// answered Sí by its letter, and typed on at once: Enter, a concept, a line and F2. The focus after
// the answer is on the tree, on the kind left, whose Enter starts another: the second movement is
// saved as typed, and nothing of the first.
TEST_P(TecleoConGestor, AfterADiscardOrAnAbandonEnterStartsTheNextMovement) {
    struct Caso {
        const char* comando;
        bool desdeLaGrilla;
    };
    const Caso casos[] = {{"F10", true}, {"F10", false}, {"Escape", true}, {"Escape", false}};
    int n = 0;
    for (const Caso& c : casos) {
        const QString primero = "dejado" + QString::number(++n), segundo = "siguiente" + QString::number(n);
        SCOPED_TRACE(std::string(c.comando) + (c.desdeLaGrilla ? " desde la grilla" : " desde el concepto"));
        ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
        ElegirTipo("Debito Caja [E]");
        QStringList comienzo = TeclasDe(primero);
        if (c.desdeLaGrilla) comienzo += QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"};
        programa->Teclas(comienzo + QStringList{c.comando}, kRitmoMs);
        ASSERT_NO_FATAL_FAILURE(Responder(QString::fromUtf8(c.comando == std::string("F10") ? "Atención!" : "Aviso al Operador"),
                                          {"s"}, QStringList{"Return"} + TeclasDe(segundo) + QStringList{"Return"} + LineaCaja() +
                                                     QStringList{"F2"}));
        EXPECT_EQ(EsperarLineas(segundo), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
        EXPECT_EQ(Lineas(primero), "");
    }
}

// The panel's road by keys: Cambiar by its letter, Enter on the unit list, Up to the common cash
// box on the box list and Enter, Enter on Siguiente; then the date's Enter to the tree, the cash
// income picked and typed, F2: the movement is saved on the box chosen. The cashier is made a
// central administrator here, who alone gets the panel.
TEST_P(TecleoConGestor, TheBoxChosenByKeysInThePanelTakesTheNextMovement) {
    gDbPrincipal().Cnn().Execute("UPDATE TA_USUARIOS SET ADMINCENTRAL = 1 WHERE NOMBRE = 'CAJERO'");
    ASSERT_NO_FATAL_FAILURE(ArrancarConTeclado());
    programa->Teclas(QStringList{"alt+c", "Return", "Up", "Return", "Return", "Return", "Home", "Down", "Return"} +
                         TeclasDe("otracaja") + QStringList{"Return"} + LineaCaja() + QStringList{"F2"},
                     kRitmoMs);
    EXPECT_EQ(EsperarLineas("otracaja"), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
    EXPECT_EQ(FilaDe("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = 'otracaja' AND IdCajas = '   3'").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Usuarios, TecleoConGestor,
                         ::testing::Combine(::testing::Values(std::string("CAJERO"), std::string("ADMIN")), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& p) {
                             return std::get<0>(p.param) + (std::get<1>(p.param) ? "_Openbox" : "");
                         });

// An own cheque due two weeks ago: the notice about the past date comes up while the keys are
// still arriving; its Enter is typed ahead with the rest, and the amount typed on after it is
// saved as typed. Ten in a row, 5 ms a key.
TEST_F(TecleoEnX, AnAmountTypedOnAfterTheNoticeIsSavedAsTyped) {
    const QDate vence = QDate::currentDate().addDays(-14);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const QString concepto = "aviso" + QString::number(i);
        const QString cheque = QString::number(100 + i);
        ASSERT_NO_FATAL_FAILURE(Arrancar());
        ElegirTipo(QString::fromUtf8("Emisión de Cheques"));
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("1102012") + QStringList{"Return", "A", "Return"} +
                         TeclasDe(cheque) + QStringList{"Return"} + TeclasDe(vence.toString("ddMMyyyy")) +
                         QStringList{"Return", "Return"} + TeclasDe("250") + QStringList{"Return"} + TeclasDe("48") +
                         QStringList{"Return"} + TeclasDe("2101001") + QStringList{"Return", "F2"});
        const QString v = vence.toString("yyyy-MM-dd");
        ASSERT_EQ(EsperarLineas(concepto),
                  ("CBFP|2101001|D|250; CBFP|1102012|H|250|A-" + cheque + "|" + v).toStdString())
            << Estado();
    }
}

// The same own cheque due two weeks ago, as the administrator: the notice's Enter typed ahead,
// the line typed on, F5 on the counter account, "proveedor" into the list's search and Alt+A to
// accept it, all in one stream, 5 ms a key, twelve in a row. The list is accepted with its search
// text, not before the text reaches it: the line is saved with the supplier's account.
TEST_F(TecleoEnX, AListAcceptedByItsShortcutAfterKeysTypedAheadTakesTheirSearch) {
    const QDate vence = QDate::currentDate().addDays(-14);
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const QString concepto = "atajo" + QString::number(i);
        const QString cheque = QString::number(300 + i);
        ASSERT_NO_FATAL_FAILURE(Arrancar(kAdministrador));
        ElegirTipo(QString::fromUtf8("Emisión de Cheques"));
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("1102012") + QStringList{"Return", "A", "Return"} +
                         TeclasDe(cheque) + QStringList{"Return"} + TeclasDe(vence.toString("ddMMyyyy")) +
                         QStringList{"Return", "Return"} + TeclasDe("250") + QStringList{"Return"} + TeclasDe("48") +
                         QStringList{"Return", "F5"} + TeclasDe("proveedor") + QStringList{"alt+a", "F2"});
        ASSERT_EQ(EsperarLineas(concepto),
                  ("CBFP|2101001|D|250; CBFP|1102012|H|250|A-" + cheque + "|" + vence.toString("yyyy-MM-dd")).toStdString())
            << Estado();
    }
}

// A cash income's cheque whose bank is picked from the code search's pop-up: the due date typed
// next is saved whole.
TEST_F(TecleoEnX, ADueDateTypedAfterABankPickedFromTheCodeSearchIsSavedWhole) {
    const QDate vence = QDate::currentDate().addDays(40);
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    ElegirTipo("Debito Caja [E]");
    programa->Teclas(TeclasDe("busqueda") + QStringList{"Return"} + TeclasDe("CHEQ") + QStringList{"Return"} +
                     TeclasDe("BANCO CIU") + QStringList{"Down", "Return", "D", "Return"} + TeclasDe("4321") +
                     QStringList{"Return"} + TeclasDe(vence.toString("ddMMyyyy")) + QStringList{"Return"} +
                     TeclasDe("150") + QStringList{"Return"} + TeclasDe("48") + QStringList{"Return"} +
                     TeclasDe("4101001") + QStringList{"Return", "F2"});
    EXPECT_EQ(EsperarLineas("busqueda"),
              ("IC|1101002|D|150|D-4321|" + vence.toString("yyyy-MM-dd") + "; IC|4101001|H|150").toStdString())
        << Estado();
}

// A bank the code search does not find: the cashier answers the quick-add question with "n" and
// Enter, typed ahead with the rest, 5 ms a key. The letter answers No at once (the Enter does
// not click the default Yes): nothing is added, the text goes to the cell, whose check says the
// bank does not exist, and the Enter typed on answers that notice. The "n" typed on goes to the
// cell (its release, read only after the notice's answer, opens the code search), Ctrl+A takes
// the search's text, and the bank then picked from the list is saved.
TEST_F(TecleoEnX, NAndEnterAtTheQuickAddQuestionAddNothing) {
    const QDate vence = QDate::currentDate().addDays(40);
    const QString bancos = FilaDe("SELECT COUNT(*) FROM V_TA_BANCOS");
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const QString concepto = "altano" + QString::number(i);
        ASSERT_NO_FATAL_FAILURE(Arrancar());
        ElegirTipo("Debito Caja [E]");
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("CHEQ") + QStringList{"Return"} +
                         TeclasDe("BANCO NUEVO") + QStringList{"Return", "n", "Return", "n", "ctrl+a"} +
                         TeclasDe("BANCO CIU") + QStringList{"Down", "Return", "D", "Return"} + TeclasDe("432" + QString::number(i)) +
                         QStringList{"Return"} + TeclasDe(vence.toString("ddMMyyyy")) + QStringList{"Return"} +
                         TeclasDe("150") + QStringList{"Return"} + TeclasDe("48") + QStringList{"Return"} +
                         TeclasDe("4101001") + QStringList{"Return", "F2"});
        ASSERT_EQ(EsperarLineas(concepto), ("IC|1101002|D|150|D-432" + QString::number(i) + "|" +
                                            vence.toString("yyyy-MM-dd") + "; IC|4101001|H|150")
                                               .toStdString())
            << Estado();
        EXPECT_EQ(FilaDe("SELECT COUNT(*) FROM V_TA_BANCOS"), bancos);
    }
}

// The cashier types over the proposed number one already posted: "n" and Enter, typed ahead, at
// the duplicate-number question. No keeps the number (the Enter answers the notice that says
// so), and the letter's Enter asks again; "s" alone accepts the number offered, and the concept
// and the line typed on are saved under it.
TEST_F(TecleoEnX, NAndEnterAtTheDuplicateNumberQuestionKeepTheNumber) {
    const QPoint numero = PuntoDelCampo("NUMERO");
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const int ultimo = 4 + i;  // the demo's latest cash income, then the one saved here
        const QString concepto = "duplicadono" + QString::number(i);
        ASSERT_NO_FATAL_FAILURE(Arrancar());
        ElegirTipo("Debito Caja [E]");
        programa->Clic(ventana, numero);
        programa->Teclas(QStringList{"ctrl+a"} + TeclasDe(QString::number(ultimo)) +
                         QStringList{"Return", "Return", "n", "Return", "Return", "s"} + TeclasDe(concepto) +
                         QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") +
                         QStringList{"Return"} + TeclasDe("4101001") + QStringList{"Return", "F2"});
        ASSERT_EQ(EsperarLineas(concepto), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
        EXPECT_EQ(Numero(concepto), QString("%1").arg(ultimo + 1, 8, 10, QChar('0')));
    }
}

// A cash payment to an account whose cost-centre split asks to be confirmed: the F2 that accepts
// the split is typed ahead of the confirmation, the second line right after it, 5 ms a key, and
// the movement is saved with both lines. The F2 must not reach the main window (as a save) while
// the confirmation is still being laid out.
TEST_F(TecleoEnX, TheCostCentreConfirmationTakesTheKeysTypedAheadOfIt) {
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const QString concepto = "centros" + QString::number(i);
        ASSERT_NO_FATAL_FAILURE(Arrancar());
        ElegirTipo("Credito Caja [S]");
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} +
                         TeclasDe("10") + QStringList{"Return"} + TeclasDe("5101009") + QStringList{"Return"});
        programa->Teclas(QStringList{"F2"} + TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") +
                         QStringList{"Return"} + TeclasDe("5101001") + QStringList{"Return", "F2"});
        ASSERT_EQ(EsperarLineas(concepto), "EC|5101009|D|10; EC|1101001|H|10; EC|5101001|D|10; EC|1101001|H|10")
            << Estado();
    }
}

// The cashier types over the proposed number one already posted, with the next one posted too: two
// duplicate-number questions in a row as the letter is confirmed, each answered by an Enter typed
// ahead, then the concept and a line typed on, 5 ms a key. The concept and the line are saved
// whole, under the number the two Yes reached. As the cashier and as the administrator.
TEST_F(TecleoEnX, TheConceptTypedOnAfterTwoBoxesInARowIsSavedWhole) {
    const QPoint numero = PuntoDelCampo("NUMERO");
    int ultimo = 5;  // the demo's latest cash income
    for (const QString& usuario : {kCajero, kAdministrador})
        for (int i = 1; i <= 9; ++i) {
            SCOPED_TRACE(usuario.toStdString() + " " + std::to_string(i));
            const QString concepto = "dosveces" + QString::number(ultimo);
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Debito Caja [E]");
            programa->Clic(ventana, numero);
            programa->Teclas(QStringList{"ctrl+a"} + TeclasDe(QString::number(ultimo - 1)) +
                             QStringList{"Return", "Return", "Return", "Return"} + TeclasDe(concepto) +
                             QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") +
                             QStringList{"Return"} + TeclasDe("4101001") + QStringList{"Return", "F2"});
            ASSERT_EQ(EsperarLineas(concepto), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
            ++ultimo;
            EXPECT_EQ(Numero(concepto), QString("%1").arg(ultimo, 8, 10, QChar('0')));
        }
}

// The concept typed first, then the number typed over with one already posted: the duplicate-number
// question's Enter and the concept's Enter sent together, in one burst (one instant, or a
// millisecond apart and taken by the toolkit for a repeat), or the question's Enter held a moment
// (a cashier holds a key 60-150 ms) and let go in the instant the concept's is pressed (a remote
// desktop's packet, a starved display: both sent to the display in one flush); then the line.
// The second Enter is the concept's, not a repeat of the answer: the concept and the line are
// saved whole, under the number offered. As the cashier and as the administrator.
TEST_F(TecleoEnX, TheEnterSentWithTheOneThatAnswersABoxIsTheNextFields) {
    const QPoint numero = PuntoDelCampo("NUMERO");
    TecladoXTest teclado(pantalla);
    ASSERT_TRUE(teclado.Ok());
    int ultimo = 5;  // the demo's latest cash income
    for (const QString& usuario : {kCajero, kAdministrador})
        for (const int sostenida : {0, 0, 60, 90, 120}) {  // 0: in one burst of xdotool's
            SCOPED_TRACE(usuario.toStdString() + " held " + std::to_string(sostenida) + " ms");
            const QString concepto = "juntos" + QString::number(ultimo);
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Debito Caja [E]");
            programa->Teclas(TeclasDe(concepto));
            programa->Clic(ventana, numero);
            programa->Teclas(QStringList{"ctrl+a"} + TeclasDe(QString::number(ultimo)) + QStringList{"Return", "Return"});
            const QString caja = programa->EsperarVentana("Atencion");
            ASSERT_FALSE(caja.isEmpty()) << Estado();
            if (sostenida == 0) {
                programa->Teclas({"Return", "Return"}, 0);
            } else {
                ASSERT_TRUE(programa->EsperarTeclado(caja)) << "the question never had the keyboard; " << Estado();
                teclado.Enter(true);
                teclado.Enviar();
                QThread::msleep(sostenida);
                teclado.Enter(false);
                teclado.Enter(true);
                teclado.Enviar();
                teclado.Enter(false);
                teclado.Enviar();
            }
            programa->Teclas(TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"} +
                             TeclasDe("4101001") + QStringList{"Return", "F2"});
            ASSERT_EQ(EsperarLineas(concepto), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
            ++ultimo;
            EXPECT_EQ(Numero(concepto), QString("%1").arg(ultimo, 8, 10, QChar('0')));
        }
}

// A cash line typed, Esc, and the question whether to leave the entry answered No: by its letter,
// by Alt and the letter, or by Enter; then the next line and F2. Typed as a cashier types: the
// answer alone once the question shows, a pause of a second, then the rest (the key's release and
// any late event of it read well after the question is gone); the answer held down until the
// question is gone and released a second later; or all in one stream, 5 ms and 1 ms a key. The key
// that answered acts no more behind the question: the next line's account cell opens no code
// search with the account of the line before, and both lines are saved. F10's question answered
// No the same way keeps the line too. As the cashier and as the administrator.
TEST_F(TecleoEnX, TheKeyThatAnswersTheLeaveQuestionActsNoMoreWhateverThePause) {
    enum Ritmo { Pausa, Sostenida, Seguido };
    struct Caso {
        const char* comando;
        const char* respuesta;
        Ritmo ritmo;
        int ms;
    };
    const Caso casos[] = {
        {"Escape", "n", Pausa, 5},      {"Escape", "n", Sostenida, 5},     {"Escape", "n", Seguido, 5},
        {"Escape", "n", Seguido, 1},    {"Escape", "alt+n", Pausa, 5},     {"Escape", "alt+n", Sostenida, 5},
        {"Escape", "alt+n", Seguido, 5}, {"Escape", "alt+n", Seguido, 1},  {"Escape", "Return", Pausa, 5},
        {"Escape", "Return", Seguido, 5}, {"F10", "n", Pausa, 5},          {"F10", "n", Seguido, 5},
        {"F10", "Return", Pausa, 5},
    };
    int n = 0;
    for (const QString& usuario : {kCajero, kAdministrador})
        for (const Caso& c : casos) {
            const QString concepto = "abandono" + QString::number(++n);
            SCOPED_TRACE(usuario.toStdString() + " " + c.comando + " " + c.respuesta + " ritmo " +
                         std::to_string(c.ritmo) + " " + std::to_string(c.ms) + " ms");
            const QString pregunta = QString::fromUtf8(c.comando == std::string("F10") ? "Atención!" : "Aviso al Operador");
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Credito Caja [S]");
            const QStringList linea = TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"} +
                                      TeclasDe("5101001") + QStringList{"Return"};
            const QStringList primera = TeclasDe(concepto) + QStringList{"Return"} + linea + QStringList{c.comando};
            const QStringList resto = linea + QStringList{"F2"};
            if (c.ritmo == Seguido) {
                programa->Teclas(primera + QStringList{c.respuesta} + resto, c.ms);
            } else {
                programa->Teclas(primera, c.ms);
                const QString caja = programa->EsperarVentana(pregunta);
                ASSERT_FALSE(caja.isEmpty()) << Estado();
                ASSERT_TRUE(programa->EsperarTeclado(caja)) << "the question never had the keyboard; " << Estado();
                if (c.ritmo == Pausa) programa->Teclas({c.respuesta});
                else programa->Xdotool({"keydown", c.respuesta});
                ASSERT_TRUE(programa->EsperarCierre(pregunta)) << Estado();
                // The pause counts from the window behind having the keyboard back.
                ASSERT_TRUE(programa->EsperarTeclado(ventana)) << "the entry never had the keyboard back; " << Estado();
                QThread::msleep(1000);
                if (c.ritmo == Sostenida) programa->Xdotool({"keyup", c.respuesta});
                programa->Teclas(resto, c.ms);
            }
            ASSERT_EQ(EsperarLineas(concepto), "EC|5101001|D|10; EC|1101001|H|10; EC|5101001|D|10; EC|1101001|H|10")
                << Estado();
        }
}

// In an F5 list, a search that finds nothing, Alt+N ("Nueva Busqueda"), a new search and Enter:
// the new search replaces the one before and Enter accepts the row it found, not the list's
// first. Typed in one stream, and at a cashier's pace (each stretch once the one before is seen
// done). As the administrator and as the cashier.
TEST_F(TecleoEnX, ANewSearchTypedAfterNuevaBusquedaFindsItsRow) {
    const QString lista = QStringLiteral("Consulta...");
    int n = 0;
    for (const QString& usuario : {kAdministrador, kCajero})
        for (const bool pausado : {false, true}) {
            const QString concepto = "nuevabusqueda" + QString::number(++n);
            SCOPED_TRACE(usuario.toStdString() + (pausado ? " pausado" : " seguido"));
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Credito Caja [S]");
            const QStringList linea = TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("CAJA") +
                                      QStringList{"Return"} + TeclasDe("10") + QStringList{"Return", "F5"};
            const QStringList busqueda = TeclasDe("zzz");
            const QStringList nueva = TeclasDe("gastos gen");
            if (!pausado) {
                programa->Teclas(linea + busqueda + QStringList{"alt+n"} + nueva + QStringList{"Return", "F2"});
            } else {
                programa->Teclas(linea);
                ASSERT_FALSE(programa->EsperarVentana(lista).isEmpty()) << Estado();
                for (const QStringList& tramo : {busqueda, QStringList{"alt+n"}, nueva}) {
                    programa->Teclas(tramo);
                    QThread::msleep(1000);
                }
                programa->Teclas({"Return"});
                ASSERT_TRUE(programa->EsperarCierre(lista)) << Estado();
                programa->Teclas({"F2"});
            }
            ASSERT_EQ(EsperarLineas(concepto), "EC|5101001|D|10; EC|1101001|H|10") << Estado();
        }
}

// A list accepted by Enter, then Alt+C ("Cambiar") and a line typed right after it: in one stream,
// 5 ms and 1 ms a key, or after a pause before and after Alt+C. The keys go where the click
// leaves the focus, whatever the pace: the administrator's business-unit panel takes them (the
// entry keeps its one line); the cashier gets no panel, and the grid takes them (a second line).
TEST_F(TecleoEnX, TheKeysTypedAfterCambiarGoWhereItsClickLeavesTheFocus) {
    const QString lista = QStringLiteral("Consulta...");
    const std::string una = "EC|5101001|D|10; EC|1101001|H|10";
    int n = 0;
    for (const QString& usuario : {kAdministrador, kCajero})
        for (const int ms : {5, 1, 0}) {
            const QString concepto = "cambiar" + QString::number(++n);
            SCOPED_TRACE(usuario.toStdString() + (ms ? " " + std::to_string(ms) + " ms" : " pausado"));
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Credito Caja [S]");
            const QStringList linea = TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} +
                                      TeclasDe("10") + QStringList{"Return", "F5"} + TeclasDe("gastos gen") +
                                      QStringList{"Return"};
            const QStringList otra = TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"} +
                                     TeclasDe("5101001") + QStringList{"Return", "F2"};
            if (ms) {
                programa->Teclas(linea + QStringList{"alt+c"} + otra, ms);
            } else {
                programa->Teclas(linea);
                ASSERT_TRUE(programa->EsperarCierre(lista)) << Estado();
                QThread::msleep(1000);
                programa->Teclas({"alt+c"});
                QThread::msleep(1000);
                programa->Teclas(otra);
            }
            ASSERT_EQ(EsperarLineas(concepto), usuario == kAdministrador ? una : una + "; " + una) << Estado();
        }
}

// A cash income saved and the program closed with Esc, the test's own connection closed first:
// the last program to close copies its log into the file, and a plain copy of the file alone
// holds the movement. With the code search's second connection open (a bank picked from its
// pop-up) and without it.
TEST_F(TecleoEnX, TheLastProgramToCloseLeavesTheFileWhole) {
    const QString wal = demo.Carpeta() + "/DEMO.sqlite-wal";
    for (const bool busqueda : {false, true}) {
        const QString concepto = busqueda ? "cierrebusqueda" : "cierre";
        SCOPED_TRACE(concepto.toStdString());
        ASSERT_TRUE(gDbPrincipal().Cnn().State() == ado::adStateOpen || AbrirDemo());
        ASSERT_NO_FATAL_FAILURE(Arrancar());
        ElegirTipo("Debito Caja [E]");
        const QStringList linea =
            busqueda ? TeclasDe("CHEQ") + QStringList{"Return"} + TeclasDe("BANCO CIU") + QStringList{"Down", "Return", "D", "Return"} +
                           TeclasDe("4321") + QStringList{"Return"} + TeclasDe(QDate::currentDate().addDays(40).toString("ddMMyyyy")) +
                           QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"} + TeclasDe("48") + QStringList{"Return"}
                     : TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"};
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + linea + TeclasDe("4101001") + QStringList{"Return", "F2"});
        ASSERT_FALSE(EsperarLineas(concepto).empty()) << Estado();
        gDbPrincipal().Cnn().Close();
        programa->Teclas({"Escape"});
        ASSERT_TRUE(Terminado(*programa)) << Estado();
        EXPECT_TRUE(!QFileInfo::exists(wal) || QFileInfo(wal).size() == 0) << QFileInfo(wal).size();
        EXPECT_EQ(FilasEnCopiaDelArchivo(concepto), "2");
    }
}

// Two programs on one copy: the cashier types a cash income up to its account (the program holds
// its code searches' connections besides its own), the administrator's program starts and is
// closed with Esc, then the cashier's F2 saves. The closing program must not take the cashier's
// log for nobody's: the movement is read by another connection while the cashier's program still
// runs (a log deleted under it would be copied back only at its end), and once both ended it is
// there and the voucher counter moved. The test's own connection is closed meanwhile: its locks
// would hide the fault.
TEST_F(TecleoEnX, AnotherProgramEndingDoesNotLoseTheSave) {
    const QString contador = QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'");
    const int antes = FilaDe(contador).toInt();
    gDbPrincipal().Cnn().Close();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    ElegirTipo("Debito Caja [E]");
    programa->Teclas(TeclasDe("otroprograma") + QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} +
                     TeclasDe("10") + QStringList{"Return"} + TeclasDe("4101001") + QStringList{"Return"});
    {
        ProgramaEnX otro(pantalla, QStringLiteral(FONDERO_PROGRAMA),
                         QStringList{"@Server=sqlite; @DbName=DEMO; " + kAdministrador}, QProcessEnvironment());
        const QString suya = otro.EsperarVentana(kPrincipal);
        ASSERT_FALSE(suya.isEmpty()) << "the other program's window never showed";
        otro.Xdotool({"windowfocus", "--sync", suya});
        otro.Teclas({"Escape"});
        ASSERT_TRUE(Terminado(otro)) << "the other program did not end; windows: " << otro.Ventanas().join(", ").toStdString();
    }
    programa->Xdotool({"windowfocus", "--sync", ventana});
    programa->Teclas({"F2"});
    const std::string lineas = "IC|1101001|D|10; IC|4101001|H|10";
    ASSERT_TRUE(AbrirDemo());
    EXPECT_EQ(EsperarLineas("otroprograma"), lineas) << Estado();
    programa->Teclas({"Escape"});
    ASSERT_TRUE(Terminado(*programa)) << Estado();
    EXPECT_EQ(Lineas("otroprograma"), lineas);
    EXPECT_EQ(FilaDe(contador).toInt(), antes + 1);
}

// The administrator saves a cash income; the sqlite3 shell, with the engine's extension, copies
// the log into the file and changes a setting (a row changed in place: a log of the shell's own
// begins); the program saves a second movement and is killed, as a crash or a power cut ends it.
// Started again it opens, with both movements and the setting. The test's own connection is closed
// before the kill: its close would copy the log into the file.
TEST_F(TecleoEnX, AProgramKilledAfterTheShellChangedASettingOpensWithEverySave) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(kAdministrador));
    const std::string primera = GuardarIngreso("antesdelshell");
    ASSERT_FALSE(primera.empty()) << Estado();
    QString error;
    ASSERT_TRUE(Shell("PRAGMA wal_checkpoint; UPDATE TA_CONFIGURACION SET VALOR = '100' WHERE CLAVE = 'TOP_DEFAULT';", &error))
        << error.toStdString();
    const std::string segunda = GuardarIngreso("despuesdelshell");
    ASSERT_FALSE(segunda.empty()) << Estado();
    gDbPrincipal().Cnn().Close();
    programa.reset();
    ASSERT_TRUE(QFileInfo(demo.Carpeta() + "/DEMO.sqlite-wal").size() > 0);
    ASSERT_NO_FATAL_FAILURE(Arrancar(kAdministrador));
    ASSERT_TRUE(AbrirDemo());
    EXPECT_EQ(Lineas("antesdelshell"), primera);
    EXPECT_EQ(Lineas("despuesdelshell"), segunda);
    EXPECT_EQ(FilaDe("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TOP_DEFAULT'"), "100");
}

// Two programs on one file: the first saves a cash income; a second starts, and its check of the
// log is held between its first look at the log and its read of the file (a pause preloaded into
// it); meanwhile the first saves again and the sqlite3 shell with tsql.so copies the log into the
// file. The log is the file's own: the second program shows its main window, no connection error,
// and both movements are there.
TEST_F(TecleoEnX, AProgramStartingWhileAnotherSavesAndTheShellCheckpointsOpens) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(kAdministrador));
    const std::string primera = GuardarIngreso("antesdelsegundo");
    ASSERT_FALSE(primera.empty()) << Estado();
    QProcessEnvironment pausa;
    pausa.insert("LD_PRELOAD", FONDERO_PAUSA_APERTURA);
    pausa.insert("FONDERO_PAUSA_ARCHIVO", QFileInfo(demo.Carpeta() + "/DEMO.sqlite").canonicalFilePath());
    pausa.insert("FONDERO_PAUSA_CARPETA", otra.Ruta());
    ProgramaEnX segundo(pantalla, QStringLiteral(FONDERO_PROGRAMA), {"@Server=sqlite; @DbName=DEMO; " + kCajero}, pausa);
    ASSERT_TRUE(Esperar([&] { return QFileInfo::exists(otra.Ruta() + "/llego"); })) << "the second program never reached its check";
    const std::string durante = GuardarIngreso("mientrasarranca");
    ASSERT_FALSE(durante.empty()) << Estado();
    QString error;
    ASSERT_TRUE(Shell("PRAGMA wal_checkpoint;", &error)) << error.toStdString();
    QFile sigue(otra.Ruta() + "/sigue");
    ASSERT_TRUE(sigue.open(QIODevice::WriteOnly));
    sigue.close();
    EXPECT_FALSE(segundo.EsperarVentana(kPrincipal).isEmpty()) << "windows: " << segundo.Ventanas().join(", ").toStdString();
    EXPECT_EQ(Lineas("antesdelsegundo"), primera);
    EXPECT_EQ(Lineas("mientrasarranca"), durante);
}

// A backup taken with the shell's `.backup` while the program is open and idle; the sqlite3 shell
// with tsql.so changes a setting and copies the log into the file, then changes it again; the
// program saves a cash income and is killed. The backup's file alone put in the database's place
// (its log and shared memory left beside it) is refused at the next start with the connection
// error naming the log, and the file is left byte for byte as it was.
TEST_F(TecleoEnX, ABackupPutBackAloneAfterTheShellsChangesIsRefusedUntouched) {
    const QString archivo = demo.Carpeta() + "/DEMO.sqlite", respaldo = otra.Ruta() + "/RESPALDO.sqlite";
    const auto shell = [&](const QString& orden) {
        QString error;
        return Shell(orden, &error) && error.isEmpty();
    };
    ASSERT_NO_FATAL_FAILURE(Arrancar(kAdministrador));
    ASSERT_TRUE(shell(".backup " + respaldo));
    ASSERT_TRUE(shell("UPDATE TA_CONFIGURACION SET VALOR = '123' WHERE CLAVE = 'TOP_DEFAULT'; PRAGMA wal_checkpoint;"));
    ASSERT_TRUE(shell("UPDATE TA_CONFIGURACION SET VALOR = '124' WHERE CLAVE = 'TOP_DEFAULT';"));
    ASSERT_FALSE(GuardarIngreso("trasloscambios").empty()) << Estado();
    gDbPrincipal().Cnn().Close();
    programa.reset();
    ASSERT_TRUE(QFileInfo(archivo + "-wal").size() > 0);
    QFile origen(respaldo), destino(archivo);
    ASSERT_TRUE(origen.open(QIODevice::ReadOnly) && destino.open(QIODevice::ReadWrite | QIODevice::Truncate));
    const QByteArray copia = origen.readAll();
    ASSERT_EQ(destino.write(copia), copia.size());
    destino.close();
    programa = std::make_unique<ProgramaEnX>(pantalla, QStringLiteral(FONDERO_PROGRAMA),
                                             QStringList{"@Server=sqlite; @DbName=DEMO; " + kAdministrador},
                                             QProcessEnvironment());
    QString error;
    ASSERT_TRUE(Esperar([&] {
        for (const QString& v : programa->Ventanas())
            if (v.contains("Error de Conexion a Base de Datos")) error = v.section(' ', 0, 0);
        return !error.isEmpty();
    })) << Estado();
    programa->Teclas({"n"});
    EXPECT_TRUE(Terminado(*programa)) << Estado();
    ASSERT_TRUE(destino.open(QIODevice::ReadOnly));
    EXPECT_TRUE(destino.readAll() == copia) << "the refused start wrote into the file";
}

// A save the checks refuse, its notice answered with Enter: the keys typed on reach the cell the
// notice is about, and the movement is saved as then typed. The checks close the header again on
// the way, which disables the grid for a moment: the focus must not stay where that left it (the
// cheque check box, which a space ticks). An account left empty; a bank account another station
// made a cheque account between the typing and F2 (another one typed in its place). As the cashier
// and as the administrator.
TEST_F(TecleoEnX, AfterASaveTheChecksRefusedTheKeysReachTheCellInError) {
    struct Caso {
        const char* nombre;
        const char* tipo;
        QStringList linea;  // typed before F2
        QString cambio;     // made by another station before F2, undone at the end
        QString deshacer;
        QStringList correccion;  // typed after the notice's Enter
        const char* lineas;
    };
    const Caso casos[] = {
        {"cuenta vacia", "Debito Caja [E]", TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("10") + QStringList{"Return"},
         "", "", TeclasDe("4101001") + QStringList{"Return"}, "IC|1101001|D|10; IC|4101001|H|10"},
        {"banco rechazado", "Debito Banco [E]",
         TeclasDe("1102007") + QStringList{"Return"} + TeclasDe("250") + QStringList{"Return"} + TeclasDe("5101001") +
             QStringList{"Return"},
         "UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CODIGO = '1102007'",
         "UPDATE MA_CUENTAS SET MedioDePago = NULL WHERE CODIGO = '1102007'", TeclasDe("1102011") + QStringList{"Return"},
         "DBAN|1102011|D|250; DBAN|5101001|H|250"},
    };
    int n = 0;
    for (const QString& usuario : {kCajero, kAdministrador})
        for (const Caso& c : casos) {
            SCOPED_TRACE(usuario.toStdString() + " " + c.nombre);
            const QString concepto = "rechazo" + QString::number(++n);
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo(c.tipo);
            programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + c.linea);
            if (!c.cambio.isEmpty()) {
                // Once the line has been checked as typed: F5's list on the next line shows after it.
                programa->Teclas({"F5"});
                ASSERT_TRUE(Esperar([&] { return programa->Ventanas().size() > 1; })) << Estado();
                programa->Teclas({"Escape"});
                ASSERT_TRUE(Esperar([&] { return programa->Ventanas().size() == 1; })) << Estado();
                gDbPrincipal().Cnn().Execute(c.cambio);
            }
            programa->Teclas({"F2"});
            const bool aviso = !programa->EsperarVentana(kTituloAvisoCampo).isEmpty();
            if (!aviso) ADD_FAILURE() << "the refusal never showed; " << Estado();
            else programa->Teclas(QStringList{"Return"} + c.correccion + QStringList{"F2"});
            const std::string lineas = aviso ? EsperarLineas(concepto) : std::string();
            if (!c.deshacer.isEmpty()) gDbPrincipal().Cnn().Execute(c.deshacer);
            EXPECT_EQ(lineas, c.lineas) << Estado();
        }
}

// The renumbering gives up: every posting of the movement meets a duplicate key (an index made by
// another program that the numbering cannot see), and after three its notice says so. Answered,
// a second line typed, the index dropped, F2: both lines are saved, the second where it was typed.
// As the cashier and as the administrator.
TEST_F(TecleoEnX, AfterTheRenumberingGivesUpTheNextLineIsSavedWithTheFirst) {
    int n = 0;
    for (const QString& usuario : {kCajero, kAdministrador}) {
        SCOPED_TRACE(usuario.toStdString());
        const QString concepto = "renumera" + QString::number(++n);
        ASSERT_TRUE(Shell("CREATE UNIQUE INDEX UX_PRUEBA ON MV_ASIENTOS (DETALLE) WHERE DETALLE = '" + concepto + "'"));
        ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
        ElegirTipo("Debito Caja [E]");
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + LineaCaja() + QStringList{"F2"});
        // The notice bears the program's name, as its main window does.
        const bool aviso = Esperar([&] { return programa->Ventanas().filter(kPrincipal).size() > 1; });
        if (aviso)
            programa->Teclas(QStringList{"Return"} + LineaCaja("20"));
        // Gone before the F2 sent after the line is read.
        ASSERT_TRUE(Shell("DROP INDEX UX_PRUEBA"));
        ASSERT_TRUE(aviso) << "the renumbering's notice never showed; " << Estado();
        programa->Teclas({"F2"});
        EXPECT_TRUE(Esperar([&] { return FilaDe("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = '" + concepto + "'") == "4"; }))
            << Estado();
        EXPECT_EQ(FilaDe("SELECT SUM(Importe) FROM MV_ASIENTOS WHERE DETALLE = '" + concepto + "'").toDouble(), 60.0);
    }
}

// "Imprimir" pressed (the toolbar's toggle clicked once the line is typed, then F2) and the report
// folder impossible to make (a file in its place): the save is kept and the printing's error box
// answered (Enter, its first button, or Omitir's letter); the next movement, picked from the tree,
// is typed as usual and saved, and printed. As the cashier and as the administrator.
TEST_F(TecleoEnX, TheMovementAfterAFailedPrintingIsTypedAsUsual) {
    const QPoint imprimir = [] {
        FrmFdx f;
        f.show();
        QApplication::processEvents();
        const QWidget* b = f.Toolbar1->widgetForAction(f.BotonImprimir);
        return b ? b->mapTo(&f, b->rect().center()) : QPoint();
    }();
    ASSERT_FALSE(imprimir.isNull());
    const QStringList linea = LineaCaja();
    int n = 0;
    for (const QString& usuario : {kCajero, kAdministrador})
        for (const char* respuesta : {"Return", "o"}) {
            SCOPED_TRACE(usuario.toStdString() + " " + respuesta);
            programa.reset();  // the last one may still be printing into the folder
            PrepararCarpetaPrograma(estado.entorno, carpeta);  // the toggle not pressed
            QDir(carpeta.Archivo("Reportes")).removeRecursively();
            ASSERT_TRUE(QFile(carpeta.Archivo("Reportes")).open(QIODevice::WriteOnly));
            const QString primero = "impreso" + QString::number(++n), segundo = "impreso" + QString::number(++n);
            ASSERT_NO_FATAL_FAILURE(Arrancar(usuario));
            ElegirTipo("Debito Caja [E]");
            programa->Teclas(TeclasDe(primero) + QStringList{"Return"} + linea);
            programa->Clic(ventana, imprimir);
            programa->Teclas({"F2"});
            QString error;
            ASSERT_TRUE(Esperar([&] {
                for (const QString& v : programa->Ventanas())
                    if (v.contains("Aviso al operador!!!")) error = v.section(' ', 1);
                return !error.isEmpty();
            })) << "the printing's error never showed; " << Estado();
            ASSERT_EQ(EsperarLineas(primero), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
            programa->Teclas({respuesta});
            ASSERT_TRUE(programa->EsperarCierre(error)) << Estado();
            ASSERT_TRUE(QFile::remove(carpeta.Archivo("Reportes")));
            ElegirTipo("Debito Caja [E]");
            programa->Teclas(TeclasDe(segundo) + QStringList{"Return"} + linea + QStringList{"F2"});
            EXPECT_EQ(EsperarLineas(segundo), "IC|1101001|D|10; IC|4101001|H|10") << Estado();
        }
}

// Under a file-size limit (ulimit -f) a write past it fails and the engine says so (1105, the
// database named): the program does not end by the signal the system sends at that write.
TEST_F(TecleoEnX, AWritePastTheFileSizeLimitDoesNotEndTheProgram) {
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    EXPECT_TRUE(programa->IgnoraSenal(SIGXFSZ));
}

}  // namespace
