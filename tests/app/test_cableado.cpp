// The program's own wiring, as main() runs it: the forms below the form services take the
// suite's theme, the log-in dialog is the data layer's, start-up has its banner and lookup
// engine, a failed batch is written down, and the synonym exemptions are the program's.
#include "app/Cableado.h"

#include "costcentres/ClsCCosto.h"
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "data/frmReconectar.h"
#include "formkit/Estilo.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "vouchers/PlanCuentas.h"
#include "vouchers/Talonarios.h"
#include "startup/Inicio.h"
#include "startup/frmAcceso.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QColor Fondo(const QWidget& w) { return w.palette().color(QPalette::Window); }

QColor FondoDelTema() {
    QWidget w;
    AplicaEstilo(w, true, -1);
    return Fondo(w);
}

class Cableado : public ::testing::Test {
protected:
    void Cablear() {
        estado.reset();
        estado = std::make_unique<EstadoLimpio>(EstadoLimpio::Cableado::Programa);
    }
    std::unique_ptr<EstadoLimpio> estado = std::make_unique<EstadoLimpio>();
    CarpetaTemporal programa;
};
}  // namespace

TEST_F(Cableado, LosDialogosDeLaConexionTomanElTema) {
    estado->entorno.Poner("FONDERO_CARPETA", programa.Ruta());
    QFile(programa.Archivo("BASES.TXT")).open(QIODevice::WriteOnly);
    const QColor tema = FondoDelTema();
    {
        frmReconectar r;
        frmAcceso a;
        ASSERT_NE(Fondo(r), tema);  // unwired, they keep the toolkit's look
        ASSERT_NE(Fondo(a), tema);
    }
    Cablear();
    estado->entorno.Poner("FONDERO_CARPETA", programa.Ruta());
    frmReconectar r;
    EXPECT_EQ(Fondo(r), tema);

    // The data layer asks for the server through the log-in dialog, themed.
    DialogosGuion d;
    QColor fondoAcceso;
    d.EsperaForma("frmAcceso", [&](QDialog& f) {
        fondoAcceso = Fondo(f);
        return 0;
    });
    gDbStats().OpenServerADODB(true, 3, QString(), false, false);
    EXPECT_EQ(fondoAcceso, tema);
    EXPECT_FALSE(gDbStats().gOpenFlag);
}

TEST_F(Cableado, ArranqueYLoteFallidoConLosEnlacesDelPrograma) {
    BaseDemoTemporal demo;
    ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
    Cablear();
    estado->entorno.Poner("FONDERO_CARPETA", programa.Ruta()).Poner("FONDERO_DATOS", demo.Carpeta());
    QFile(programa.Archivo("BASES.TXT")).open(QIODevice::WriteOnly);
    QString cs;
    VerificaConexion(false, "@Server=sqlite;@DbName=DEMO;@Usuario=ADMIN;@Password=admin;@Caja=1;", cs,
                     ado::adUseClient);
    DB_Dll& db = gDbPrincipal();
    ASSERT_TRUE(db.gOpenFlag);
    // The lookup engine was prepared on the main connection, with the program folder's masks file.
    EXPECT_EQ(gConsultas().gConnString, db.gConnString);
    EXPECT_TRUE(gConsultas().gUsarMascarasConsultas);
    EXPECT_EQ(QFileInfo(gConsultas().gRutaMascaraConsultas), QFileInfo(programa.Archivo("consultas.vkz")));

    auto filasAux = [&db] { return db.Cnn().ExecuteRecordset("SELECT COUNT(*) FROM AUX_ERR")->Valor(0).toInt(); };
    const int antes = filasAux();
    EXPECT_TRUE(GActualizarDatoScript({"INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"}, false, false, false).Fallo);
    EXPECT_EQ(filasAux(), antes + 1);
}

TEST_F(Cableado, ExencionesDeSinonimosDelPrograma) {
    // Whatever was registered before, the program's lists (empty: this program is on neither)
    // are the ones in force.
    const QString programa = Sistema::NombreEjecutable();
    RegistrarExencionesSinonimos({programa}, {programa});
    CablearPrograma();
    DB_Dll& db = gDbPrincipal();
    db.gEsAdmin = false;
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM V_TA_DEPOSITO , V_TA_FAMILIAS WHERE 1=1"),
              "SELECT * FROM SS_V_TA_DEPOSITO , SS_V_TA_FAMILIAS WHERE 1=1");
    EXPECT_TRUE(ExentosSinonimosDepositos().isEmpty());
    EXPECT_TRUE(ExentosSinonimosFamilias().isEmpty());
}

// What a test leaves behind is gone once its guard ends: hooks, globals of every folder, the
// clock and the environment.
TEST(EstadoLimpioGuardia, LoQueUnaPruebaDejaSeDeshace) {
    const QByteArray carpeta = qgetenv("FONDERO_CARPETA");
    int listas = 0;
    {
        EstadoLimpio estado(EstadoLimpio::Cableado::Programa);
        estado.entorno.Poner("FONDERO_CARPETA", "/no/existe");
        Lib_ClsCons3::InstalarManejador([&listas](const PedidoConsulta&) {
            ++listas;
            return RespuestaConsulta::Cancelada();
        });
        Reloj::InstalarAhora([] { return QDateTime(QDate(2001, 1, 1), QTime(0, 0)); });
        gConsultas().gConnString = "x";
        gSecuenciaCCosto = 7;
        gNroTalonario = 3;
        gDigitosCuenta = 2;
        gUsuarioActual = "ANA";
        gDbPrincipal().gDBName = "DEMO";
    }
    EXPECT_EQ(qgetenv("FONDERO_CARPETA"), carpeta);
    EXPECT_EQ(listas, 0);
    EXPECT_GT(Reloj::Ahora().date().year(), 2001);
    EXPECT_TRUE(gConsultas().gConnString.isEmpty());
    EXPECT_EQ(gSecuenciaCCosto, 0);
    EXPECT_EQ(gNroTalonario, 0);
    EXPECT_EQ(gDigitosCuenta, 0);
    EXPECT_TRUE(gUsuarioActual.isEmpty());
    EXPECT_TRUE(gDbPrincipal().gDBName.isEmpty());
    QWidget w;
    const QColor propio = Fondo(w);
    AplicaEstiloRegistrado(w);
    EXPECT_EQ(Fondo(w), propio);

    // No handler answers any more: a lookup shows the real list dialog (scripted here), on a
    // copy of the demo database; what it leaves is undone by the guard that follows.
    {
        BaseDemoTemporal demo;
        ASSERT_TRUE(AbrirDemo("ADMIN"));
        DialogosGuion d;
        bool dialogo = false;
        d.EsperaForma("Lib_FrmCons3", [&dialogo](QDialog&) {
            dialogo = true;
            return int(QDialog::Rejected);
        });
        gConsultas().ConsultaSearch("SELECT 1", QStringList(), {}, {}, {});
        EXPECT_TRUE(dialogo);
        EXPECT_EQ(listas, 0);
    }
    EstadoLimpio::Reiniciar();
}
