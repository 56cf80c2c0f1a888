// Several programs posting the same kind of movement on one file at once: every saved movement
// keeps its control row, no two movements share a voucher number, and the book's counter is
// past every number saved. Each program is this test program run again as a child, which types
// its movements by keys and saves them with F2, renumbering when another one took the number.
//
// FONDERO_PRUEBA_PROGRAMAS, FONDERO_PRUEBA_GRABACIONES and FONDERO_PRUEBA_VUELTAS make the run
// larger by hand (programs, saves per program, runs); the defaults keep it to a few seconds.
#include "TecladoFdx.h"

#include "platform/ado/Ado.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace {

const char* const kCarpetaDelPadre = "FONDERO_PRUEBA_CARPETA_DEMO";
const char* const kGrabacionesHijo = "FONDERO_PRUEBA_GRABACIONES";

int Entero(const char* variable, int defecto) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(variable, &ok);
    return ok && n > 0 ? n : defecto;
}

QStringList Columna(ado::Connection& cn, const QString& sql) {
    QStringList r;
    auto rs = cn.ExecuteRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) r << rs->Valor(0).toString();
    return r;
}

// A program posting on the parent's copy of the demo database.
class GrabacionConcurrenteHijo : public TecladoFdx {
protected:
    void SetUp() override {
        carpeta_ = QString::fromLocal8Bit(qgetenv(kCarpetaDelPadre));
        if (carpeta_.isEmpty()) GTEST_SKIP();
        PrepararCarpetaPrograma(estado.entorno, programa);
        Reloj::InstalarAhora([] { return kAhoraPc; });
        estado.entorno.Poner("FONDERO_DATOS", carpeta_);
        ASSERT_TRUE(ConectarDemo("ADMIN", "admin", "2"));
    }
    QString carpeta_;
};

}  // namespace

TEST_F(GrabacionConcurrenteHijo, DISABLED_PosteaIngresosDeCaja) {
    // Every box is answered Yes: a duplicate number found while the header is checked moves on.
    guion.ResponderSiempre(vbYes);
    FrmFdx& f = Mostrar();
    const int grabaciones = Entero(kGrabacionesHijo, 12);
    int grabados = 0, renumerados = 0;
    for (int i = 0; i < grabaciones; ++i) {
        f.Campo("Fecha")->setText("15/03/2024");
        const size_t vistos = guion.Mostrados().size();
        TeclearMovimiento(f, "Debito Caja [E]", "Cobranza", {{"CAJA", "100", "4101001"}});
        Grabar();
        bool asignado = false, agotado = false;
        for (size_t k = vistos; k < guion.Mostrados().size(); ++k) {
            const QString& t = guion.Mostrados()[k].texto;
            if (t.startsWith("El numero asignado es: ")) asignado = true;
            // Three numbers taken in a row: the save gives up, as it must.
            else if (t.startsWith("Comprobante duplicado, verifique")) agotado = true;
            else if (!t.startsWith("El Comprobante Duplicado, el nuevo numero es: "))
                ADD_FAILURE() << "mensaje: " << t.toStdString();
        }
        if (f.HayError || agotado) {
            // Not saved: the form is put back for the next one.
            f.Inicializa();
            continue;
        }
        ++grabados;
        if (asignado) ++renumerados;
    }
    std::printf("GRABADOS %d RENUMERADOS %d\n", grabados, renumerados);
    std::fflush(stdout);
}

TEST(GrabacionConcurrente, CadaMovimientoGrabadoConservaSuFilaDeControl) {
    const int programas = Entero("FONDERO_PRUEBA_PROGRAMAS", 4);
    const int vueltas = Entero("FONDERO_PRUEBA_VUELTAS", 1);
    int grabadosTotal = 0, renumeradosTotal = 0, sinFilaTotal = 0;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        BaseDemoTemporal demo;
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        std::vector<std::unique_ptr<QProcess>> hijos;
        for (int i = 0; i < programas; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kCarpetaDelPadre, demo.Carpeta());
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=GrabacionConcurrenteHijo.DISABLED_PosteaIngresosDeCaja",
                      "--gtest_also_run_disabled_tests"});
            hijos.push_back(std::move(p));
        }
        int grabados = 0, renumerados = 0;
        static const QRegularExpression reCuenta(QStringLiteral("GRABADOS (\\d+) RENUMERADOS (\\d+)"));
        for (auto& p : hijos) {
            ASSERT_TRUE(p->waitForFinished(300000));
            const QString salida = QString::fromLocal8Bit(p->readAll());
            EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
            const auto m = reCuenta.match(salida);
            ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
            grabados += m.captured(1).toInt();
            renumerados += m.captured(2).toInt();
        }

        ado::Connection cn;
        cn.Open(demo.Conexion());
        // The demo holds IC 1 to 5 with their control rows; every saved one is counted.
        const QString movimientos =
            "(SELECT DISTINCT Sucursal, Numero, Letra FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero > '00000005')";
        EXPECT_EQ(Columna(cn, "SELECT COUNT(*) FROM " + movimientos + " m").join(""), QString::number(grabados));
        const QStringList sinFila = Columna(
            cn, "SELECT m.Numero FROM " + movimientos +
                    " m WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE c WHERE c.TC = '  IC' AND "
                    "c.SUCURSAL = m.Sucursal AND c.NUMERO = m.Numero AND c.LETRA = m.Letra) ORDER BY m.Numero");
        EXPECT_TRUE(sinFila.isEmpty()) << "sin fila de control: " << sinFila.join(",").toStdString();
        const QStringList compartidos =
            Columna(cn, "SELECT Numero FROM MV_ASIENTOS WHERE TC = 'IC' GROUP BY Sucursal, Numero, Letra "
                        "HAVING COUNT(DISTINCT [NUMERO ASIENTO]) > 1");
        EXPECT_TRUE(compartidos.isEmpty()) << "compartidos: " << compartidos.join(",").toStdString();
        const QString ultimo = Columna(cn, "SELECT MAX(Numero) FROM MV_ASIENTOS WHERE TC = 'IC'").join("");
        const QString contador = Columna(cn, "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'").join("");
        EXPECT_GT(contador.toLongLong(), ultimo.toLongLong());
        cn.Close();
        EXPECT_GT(grabados, 0);
        grabadosTotal += grabados;
        renumeradosTotal += renumerados;
        sinFilaTotal += int(sinFila.size());
    }
    std::printf("VUELTAS %d GRABADOS %d RENUMERADOS %d SIN_FILA_DE_CONTROL %d\n", vueltas, grabadosTotal,
                renumeradosTotal, sinFilaTotal);
}
