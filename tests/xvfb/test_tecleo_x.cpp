// The real program under a virtual X display, typed ahead by xdotool as a cashier types while the
// program is busy, as CAJERO on cash box 2 of a copy of the demo database; what was saved is read
// back from that copy.
#include "ProgramaEnX.h"

#include "data/DB_Dll.h"
#include "movements/FrmFdx.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QTreeWidget>
#include <csignal>

namespace {

const QString kPrincipal = QStringLiteral("Movimientos de Fondero");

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
    // not seen from outside), once its main window shows.
    void Arrancar() {
        programa.reset();
        programa = std::make_unique<ProgramaEnX>(
            pantalla, QStringLiteral(FONDERO_PROGRAMA),
            QStringList{"@Server=sqlite; @DbName=DEMO; @Usuario=CAJERO; @Password=cajero; @Caja=2;"},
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
    std::string Estado() const { return "windows: " + programa->Ventanas().join(", ").toStdString(); }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    PantallaVirtual pantalla;
    std::unique_ptr<ProgramaEnX> programa;
    QString ventana;
};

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

// A cash income's cheque whose bank is picked from the code search's pop-up: the due date typed
// next is saved whole.
TEST_F(TecleoEnX, ADueDateTypedAfterABankPickedFromTheCodeSearchIsSavedWhole) {
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    ElegirTipo("Debito Caja [E]");
    programa->Teclas(TeclasDe("busqueda") + QStringList{"Return"} + TeclasDe("CHEQ") + QStringList{"Return"} +
                     TeclasDe("BANCO CIU") + QStringList{"Down", "Return", "D", "Return"} + TeclasDe("4321") +
                     QStringList{"Return"} + TeclasDe("25012027") + QStringList{"Return"} + TeclasDe("150") +
                     QStringList{"Return"} + TeclasDe("48") + QStringList{"Return"} + TeclasDe("4101001") +
                     QStringList{"Return", "F2"});
    EXPECT_EQ(EsperarLineas("busqueda"), "IC|1101002|D|150|D-4321|2027-01-25; IC|4101001|H|150") << Estado();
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

// Under a file-size limit (ulimit -f) a write past it fails and the engine says so (1105, the
// database named): the program does not end by the signal the system sends at that write.
TEST_F(TecleoEnX, AWritePastTheFileSizeLimitDoesNotEndTheProgram) {
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    EXPECT_TRUE(programa->IgnoraSenal(SIGXFSZ));
}

}  // namespace
