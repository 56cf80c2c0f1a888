/*
 * Wraps the program's global wait banner and query objects in lambdas, hands them to start-up as
 * its hooks, then registers the cost-centre dialog and the entry report. The lambdas only forward;
 * nothing here calls them.
 */
#include "movements/ServiciosInicio.h"

#include "costcentres/forms/DialogoConfirmaCCosto.h"
#include "formkit/Dll_Display.h"
#include "lookup/Lib_ClsCons3.h"
#include "movements/ReporteAsientos.h"
#include "startup/Inicio.h"

void RegistrarServiciosDeInicio() {
    CartelInicio cartel;
    cartel.Inicio = [](const QString& titulo, bool cancelar) { gCartel().CartelInicio(titulo, cancelar); };
    cartel.Mostrar = [](const QString& l1, const QString& l2, const QString& l3) {
        bool cancelado = false;
        // CartelMostrar fills the cancel flag, but the hook has no way to return it, so a cancel
        // pressed on the banner is not reported back.
        gCartel().CartelMostrar(cancelado, Variant(l1), Variant(l2), Variant(l3));
    };
    cartel.Cerrar = [] { gCartel().CartelCerrar(); };
    RegistrarCartelInicio(std::move(cartel));

    MotorConsultasInicio motor;
    motor.Preparar = [](const QString& connString, bool usar, const QString& ruta) {
        // Only stores the three settings on the query globals; whatever reads them later sees the
        // values of the last call.
        gConsultas().gConnString = connString;
        gConsultas().gUsarMascarasConsultas = usar;
        gConsultas().gRutaMascaraConsultas = ruta;
    };
    motor.MascarasConsultaPorDefecto = [] { MascarasConsultaPorDefecto(); };
    RegistrarMotorConsultas(std::move(motor));

    RegistrarFrmConfirmaCCosto();

    // The reports the report list and the posting run.
    RegistrarReporteAsientos();
}
