#include "app/Cableado.h"

#include "costcentres/DialogoCCosto.h"
#include "costcentres/forms/DialogoConfirmaCCosto.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Dll_Display.h"
#include "formkit/Estilo.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascarasConsulta.h"
#include "movements/ReporteAsientos.h"
#include "startup/ContextoUsuario.h"
#include "startup/Inicio.h"
#include "startup/Registros.h"
#include "startup/frmAcceso.h"
#include "platform/Variant.h"
#include "support/Q2Reportes.h"

// No other program of the suite runs on this build of the data layer, so no name is spared.
QStringList ExentosSinonimosDepositos() { return {}; }
QStringList ExentosSinonimosFamilias() { return {}; }

void CablearPrograma() {
    // The data layer: the user context, the log-in dialog, the failed-batch writer, the theme of
    // its forms and the synonym exemptions.
    EnlazarContextoConDatos();
    RegistrarFrmAccesoEnDatos();
    RegistrarGrabaErrorAuxEnRunner();
    RegistrarEstiloFormas([](QWidget& forma) { AplicaEstilo(forma, true, -1); });
    RegistrarExencionesSinonimos(ExentosSinonimosDepositos(), ExentosSinonimosFamilias());

    // Start-up: the wait banner and the lookup engine of the form services.
    CartelInicio cartel;
    cartel.Inicio = [](const QString& titulo, bool cancelar) { gCartel().CartelInicio(titulo, cancelar); };
    cartel.Mostrar = [](const QString& l1, const QString& l2, const QString& l3) {
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, Variant(l1), Variant(l2), Variant(l3));
    };
    cartel.Cerrar = [] { gCartel().CartelCerrar(); };
    RegistrarCartelInicio(std::move(cartel));

    MotorConsultasInicio motor;
    motor.Preparar = [](const QString& connString, bool usar, const QString& ruta) {
        gConsultas().gConnString = connString;
        gConsultas().gUsarMascarasConsultas = usar;
        gConsultas().gRutaMascaraConsultas = ruta;
    };
    motor.MascarasConsultaPorDefecto = [] { MascarasConsultaPorDefecto(); };
    RegistrarMotorConsultas(std::move(motor));

    // The cost-centre object's distribution dialog.
    RegistrarFrmConfirmaCCosto();

    // The reports that the report list and the posting run.
    RegistrarReporteAsientos();
}

void DescablearPrograma() {
    RegistrarContextoUsuario({});
    RegistrarDialogoAcceso(nullptr);
    RegistrarGrabaErrorAux(nullptr);
    RegistrarEstiloFormas(nullptr);
    RegistrarExencionesSinonimos({}, {});
    RegistrarCartelInicio({});
    RegistrarMotorConsultas({});
    RegistrarDialogoCCosto(nullptr);
    ReiniciarReportes();
}
