// The real program under a virtual X display, a movement saved while the sqlite3 shell holds the
// copy's write lock past the command time-out: the failed save's AUX_ERR row is not lost. It goes
// into AUX_ERR once the shell lets go while the program idles, or, the lock still held when the
// cashier closes the program, into the VLERR.LOG of the program's temporary folder.
#include "ProgramaEnX.h"

#include "data/DB_Dll.h"
#include "movements/FrmFdx.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const QString kPrincipal = QStringLiteral("Movimientos de Fondero");
const QString kAviso = QStringLiteral("Aviso al Operador!");

// The sqlite3 shell holding the write lock of a file until told to commit; with the engine's
// extension loaded, as the README's command starts it, when `extension` is given.
class ShellConElCandado {
public:
    ShellConElCandado(const QString& archivo, const QString& extension) {
        QStringList args{QStringLiteral("-batch"), QStringLiteral("-bail")};
        if (!extension.isEmpty()) args << QStringLiteral("-cmd") << ".load " + extension;
        shell_.start(QStringLiteral("sqlite3"), args << archivo);
        if (!shell_.waitForStarted(kPlazoMs)) return;
        shell_.write("BEGIN IMMEDIATE;\nSELECT 'tomado';\n");
        // The answer comes once the lock is taken; a refusal ends the shell (-bail).
        while (!salida_.contains("tomado") && shell_.waitForReadyRead(kPlazoMs)) salida_ += shell_.readAllStandardOutput();
    }
    ~ShellConElCandado() { Soltar(); }
    bool Tomado() const { return salida_.contains("tomado"); }
    bool Soltar() {
        if (shell_.state() == QProcess::NotRunning) return false;
        shell_.write("COMMIT;\n");
        shell_.closeWriteChannel();
        return shell_.waitForFinished(kPlazoMs) && shell_.exitStatus() == QProcess::NormalExit &&
               shell_.exitCode() == 0;
    }

private:
    QProcess shell_;
    QByteArray salida_;
};

class ErroresAuxEnX : public ::testing::TestWithParam<std::tuple<std::string, bool>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(pantalla.Ok()) << pantalla.Error().toStdString();
        PrepararCarpetaPrograma(estado.entorno, carpeta);
        ASSERT_TRUE(AbrirDemo());
        // A short command time-out: the shell holds the lock well past it.
        ASSERT_NO_FATAL_FAILURE(TiempoDeComando(2));
    }
    void TiempoDeComando(int segundos) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {"-cmd", ".load " FONDERO_EXTENSION_TSQL, demo.Carpeta() + "/DEMO_STATS.sqlite",
                 QString("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TimeOut'").arg(segundos)});
        ASSERT_TRUE(p.waitForFinished(kPlazoMs) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    }
    // With a time-out of a few seconds (long enough to be seen however busy the machine), a first
    // save of `concepto` kept out by the shell's lock, then F2 again until that save waits for it.
    void SegundaGrabacionEsperando(const QString& concepto, std::unique_ptr<ShellConElCandado>& shell) {
        ASSERT_NO_FATAL_FAILURE(TiempoDeComando(5));
        ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
        shell = std::make_unique<ShellConElCandado>(demo.Carpeta() + "/DEMO.sqlite", Extension());
        ASSERT_TRUE(shell->Tomado());
        ASSERT_NO_FATAL_FAILURE(GrabarMovimiento(concepto));
        programa->Teclas({"F2"});
        ASSERT_TRUE(Esperar([&] { return programa->Durmiendo(); })) << Estado();
    }
    void TearDown() override { programa.reset(); }

    void Arrancar(const QString& usuario) {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("TMPDIR"), temporal.Ruta());
        programa = std::make_unique<ProgramaEnX>(pantalla, QStringLiteral(FONDERO_PROGRAMA),
                                                 QStringList{"@Server=sqlite; @DbName=DEMO; " + usuario}, extra);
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
    // A cash income typed and saved with F2; the save waits out the time-out and its notice shows.
    void GrabarMovimiento(const QString& concepto) {
        const QPoint p = PuntoDelTipo("Debito Caja [E]");
        ASSERT_FALSE(p.isNull());
        programa->Clic(ventana, p);
        programa->Teclas(TeclasDe(concepto) + QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} +
                         TeclasDe("10") + QStringList{"Return"} + TeclasDe("4101001") + QStringList{"Return", "F2"});
        const QString aviso = programa->EsperarVentana(kAviso);
        ASSERT_FALSE(aviso.isEmpty()) << "the failed save's notice never showed; " << Estado();
        programa->Teclas({"Return"});
        ASSERT_TRUE(programa->EsperarCierre(kAviso)) << Estado();
    }
    static QString FilaDe(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Eof() ? QString() : rs->Valor(0).toString().trimmed();
    }
    // The failed batches kept in AUX_ERR that saved `concepto`.
    static int FilasAux(const QString& concepto) {
        return FilaDe("SELECT COUNT(*) FROM AUX_ERR WHERE Error = 1222 AND sql LIKE '%" + concepto + "%'").toInt();
    }
    // The program ended (its end is seen only when this process's events run).
    bool Terminado() const {
        return Esperar([&] {
            QCoreApplication::processEvents();
            return !programa->Vivo();
        });
    }
    QString Registro() const {
        QFile f(QDir(temporal.Ruta()).filePath(QString("fondero-%1/VLERR.LOG").arg(::getuid())));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QString Extension() const { return std::get<1>(GetParam()) ? QStringLiteral(FONDERO_EXTENSION_TSQL) : QString(); }
    QString Usuario() const { return QString::fromStdString(std::get<0>(GetParam())); }
    std::string Estado() const { return "windows: " + programa->Ventanas().join(", ").toStdString(); }

    EstadoLimpio estado{EstadoLimpio::Cableado::Programa};
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    CarpetaTemporal temporal;
    // The concepts are typed, never held: each key reaches the program once, however busy the machine.
    PantallaVirtual pantalla{false};
    std::unique_ptr<ProgramaEnX> programa;
    QString ventana;
};

// The shell lets go while the program idles: the row is written, once, with nothing more typed.
TEST_P(ErroresAuxEnX, TheRowIsWrittenOnceTheShellLetsGo) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
    ShellConElCandado shell(demo.Carpeta() + "/DEMO.sqlite", Extension());
    ASSERT_TRUE(shell.Tomado());
    ASSERT_NO_FATAL_FAILURE(GrabarMovimiento("candado"));
    EXPECT_EQ(FilasAux("candado"), 0);
    ASSERT_TRUE(shell.Soltar());
    EXPECT_TRUE(Esperar([&] { return FilasAux("candado") > 0 || !programa->Vivo(); })) << Estado();
    EXPECT_EQ(FilasAux("candado"), 1);
    EXPECT_TRUE(programa->Vivo());
    EXPECT_EQ(FilaDe("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = 'candado'"), "0");
}

// A save refused by the shell's lock, its notice answered with Enter: the keys typed on go where
// the cashier was typing, the grid's next line, not to a control the notice's close left the
// focus on (a space there would tick a check box). Both lines are saved once the shell lets go.
TEST_P(ErroresAuxEnX, AfterARefusedSaveTheKeysGoBackToTheGrid) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
    ShellConElCandado shell(demo.Carpeta() + "/DEMO.sqlite", Extension());
    ASSERT_TRUE(shell.Tomado());
    ASSERT_NO_FATAL_FAILURE(GrabarMovimiento("rehusada"));
    programa->Teclas(TeclasDe("CAJA") + QStringList{"Return"} + TeclasDe("20") + QStringList{"Return"} +
                     TeclasDe("4101001") + QStringList{"Return"});
    ASSERT_TRUE(shell.Soltar());
    programa->Teclas({"F2"});
    EXPECT_TRUE(Esperar([&] { return FilaDe("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = 'rehusada'") == "4"; }))
        << Estado();
    EXPECT_EQ(FilaDe("SELECT SUM(Importe) FROM MV_ASIENTOS WHERE DETALLE = 'rehusada'").toDouble(), 60.0);
}

// The lock still held when the cashier ends the program with Esc: the row is told in VLERR.LOG.
TEST_P(ErroresAuxEnX, TheRowIsToldInTheLogWhenTheProgramEndsUnderTheLock) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
    ShellConElCandado shell(demo.Carpeta() + "/DEMO.sqlite", Extension());
    ASSERT_TRUE(shell.Tomado());
    ASSERT_NO_FATAL_FAILURE(GrabarMovimiento("alcerrar"));
    // Esc leaves the unsaved movement (its question answered Yes), the next one closes the program.
    programa->Teclas({"Escape"});
    ASSERT_FALSE(programa->EsperarVentana(QStringLiteral("Aviso al Operador")).isEmpty()) << Estado();
    programa->Teclas({"s"});
    ASSERT_TRUE(programa->EsperarCierre(QStringLiteral("Aviso al Operador"))) << Estado();
    programa->Teclas({"Escape"});
    ASSERT_TRUE(Terminado()) << Estado();
    const QString log = Registro();
    EXPECT_TRUE(log.contains("AUX_ERR") && log.contains("1222") && log.contains("alcerrar")) << log.toStdString();
    ASSERT_TRUE(shell.Soltar());
    EXPECT_EQ(FilasAux("alcerrar"), 0);
}

// The lock still held when the program loses its display (a session ending, its window's client
// killed): the toolkit ends the program itself, and the row is told in VLERR.LOG all the same.
TEST_P(ErroresAuxEnX, TheRowIsToldInTheLogWhenTheDisplayGoesUnderTheLock) {
    ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
    ShellConElCandado shell(demo.Carpeta() + "/DEMO.sqlite", Extension());
    ASSERT_TRUE(shell.Tomado());
    ASSERT_NO_FATAL_FAILURE(GrabarMovimiento("sinpantalla"));
    programa->Xdotool({"windowkill", ventana});
    ASSERT_TRUE(Terminado()) << Estado();
    const QString log = Registro();
    EXPECT_TRUE(log.contains("AUX_ERR") && log.contains("1222") && log.contains("sinpantalla")) << log.toStdString();
    ASSERT_TRUE(shell.Soltar());
    EXPECT_EQ(FilasAux("sinpantalla"), 0);
}

// The display lost while a second save waits for the lock, the first save's row still kept: the
// toolkit ends the program once the wait is over, and both rows are told in VLERR.LOG.
TEST_P(ErroresAuxEnX, TheKeptRowsAreToldWhenTheDisplayGoesWhileASaveWaits) {
    std::unique_ptr<ShellConElCandado> shell;
    ASSERT_NO_FATAL_FAILURE(SegundaGrabacionEsperando("esperando", shell));
    programa->Xdotool({"windowkill", ventana});
    ASSERT_TRUE(Terminado()) << Estado();
    const QString log = Registro();
    // A row's batch holds line breaks of its own: each row begins with its routine.
    const QStringList filas = log.split(" Rutina: - AUX_ERR ").mid(1);
    EXPECT_EQ(filas.size(), 2) << log.toStdString();
    for (const QString& f : filas) EXPECT_TRUE(f.contains(" : 1222 : ") && f.contains("'esperando'")) << f.toStdString();
    ASSERT_TRUE(shell->Soltar());
    EXPECT_EQ(FilasAux("esperando"), 0);
}

// The display lost while a save waits for the shell's lock, with a lock time-out far longer than
// the test waits: the program ends at once, as on a signal, not when its wait would have run out,
// and the refused save's row is told in VLERR.LOG.
TEST_P(ErroresAuxEnX, TheDisplayLostEndsAWaitForALockAtOnce) {
    ASSERT_NO_FATAL_FAILURE(TiempoDeComando(2 * kPlazoMs / 1000));
    ASSERT_NO_FATAL_FAILURE(Arrancar(Usuario()));
    ShellConElCandado shell(demo.Carpeta() + "/DEMO.sqlite", Extension());
    ASSERT_TRUE(shell.Tomado());
    const QPoint p = PuntoDelTipo("Debito Caja [E]");
    ASSERT_FALSE(p.isNull());
    programa->Clic(ventana, p);
    programa->Teclas(TeclasDe("sinpantallaesperando") + QStringList{"Return"} + TeclasDe("CAJA") + QStringList{"Return"} +
                     TeclasDe("10") + QStringList{"Return"} + TeclasDe("4101001") + QStringList{"Return", "F2"});
    ASSERT_TRUE(Esperar([&] { return programa->Durmiendo(); })) << Estado();
    programa->Xdotool({"windowkill", ventana});
    ASSERT_TRUE(Terminado()) << "still waiting for the lock";
    const QString log = Registro();
    EXPECT_TRUE(log.contains(" : 1222 : ") && log.contains("sinpantallaesperando")) << log.toStdString();
    ASSERT_TRUE(shell.Soltar());
    EXPECT_EQ(FilasAux("sinpantallaesperando"), 0);
}

// The shell lets go while the second save waits, and the display goes right after: each of the two
// saves is either in the movements or told (in AUX_ERR or VLERR.LOG), none lost and none twice.
TEST_P(ErroresAuxEnX, NothingIsLostWhenTheShellLetsGoDuringTheWaitAndTheDisplayGoes) {
    std::unique_ptr<ShellConElCandado> shell;
    ASSERT_NO_FATAL_FAILURE(SegundaGrabacionEsperando("soltado", shell));
    ASSERT_TRUE(shell->Soltar());
    programa->Xdotool({"windowkill", ventana});
    ASSERT_TRUE(Terminado()) << Estado();
    const int enRegistro = int(Registro().split(" Rutina: - AUX_ERR ").mid(1).filter("'soltado'").size());
    const int grabados = FilaDe("SELECT COUNT(DISTINCT Numero) FROM MV_ASIENTOS WHERE DETALLE = 'soltado'").toInt();
    EXPECT_EQ(FilasAux("soltado") + enRegistro + grabados, 2)
        << "AUX_ERR " << FilasAux("soltado") << ", VLERR.LOG " << enRegistro << ", saved " << grabados;
}

// Named by the user, and by the shell's engine extension when it holds the lock with it.
INSTANTIATE_TEST_SUITE_P(UsuariosYShell, ErroresAuxEnX,
                         ::testing::Combine(::testing::Values(std::string("@Usuario=CAJERO; @Password=cajero; @Caja=2;"),
                                                              std::string("@Usuario=ADMIN; @Password=admin; @Caja=1;")),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& p) {
                             const QString usuario = QString::fromStdString(std::get<0>(p.param)).section(';', 0, 0).section('=', 1);
                             return usuario.toStdString() + (std::get<1>(p.param) ? "_ConTsql" : "");
                         });

}  // namespace
