#pragma once
// The one guard over the program's global state. A fixture that touches it holds one of these as
// its first member: the test starts from nothing registered, no connection, an empty user
// context, the real clock, dialog service and program starter, the test program's regional
// settings and end-of-program handler, and none of the program's folder variables; whatever the
// test changed is undone when it ends. Tests of the program's wiring ask for it with
// Cableado::Programa.
//
// Every hook a folder offers and every global it keeps is put back here; a new one is added
// here when it is added to src.
#include "app/Cableado.h"
#include "articles/BuscarArticulo.h"
#include "articles/JSON.h"
#include "articles/ProgramaCompras.h"
#include "costcentres/ClsCCosto.h"
#include "costcentres/DialogoCCosto.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Dll_Display.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/SubConsultaLike.h"
#include "platform/Dialogos.h"
#include "platform/Ini.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/ado/Motores.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Dornix.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/frmAcceso.h"
#include "support/Entorno.h"
#include "support/Q2Reportes.h"
#include "support/Q2Sistema.h"
#include "vouchers/PlanCuentas.h"
#include "vouchers/Talonarios.h"

#include <QCoreApplication>

class EstadoLimpio {
public:
    enum class Cableado { Ninguno, Programa };

    explicit EstadoLimpio(Cableado cableado = Cableado::Ninguno) {
        for (const char* v : kVariablesGuardadas) entorno.Guardar(v);
        for (const char* v : kCarpetasDelPrograma) entorno.Quitar(v);
        Reiniciar();
        if (cableado == Cableado::Programa) CablearPrograma();
    }
    ~EstadoLimpio() { Reiniciar(); }
    EstadoLimpio(const EstadoLimpio&) = delete;
    EstadoLimpio& operator=(const EstadoLimpio&) = delete;

    // Variables set here are given back at the end, with those of the lists below.
    EntornoDePrueba entorno;

    // Everything back as the test program starts, the environment aside.
    static void Reiniciar() {
        // The hooks that the program's wiring registers.
        DescablearPrograma();

        // Platform: dialogs, clock, end of program, regional settings, engines, files read.
        ServicioDialogos::Instalar(nullptr);
        Reloj::InstalarAhora(nullptr);
        Reloj::InstalarDormir(nullptr);
        Salida::InstalarManejador([](int codigo) { throw FinDelPrograma(codigo); });
        Regional::Fijar(Regional{});
        Sistema::RegistrarArgumentos(0, nullptr);
        ado::prueba::Restablece();
        ado::RegistraMotorOdbc(&ado::CreaMotorOdbc);
        ado::trigramas::OlvidaConsultas();
        OlvidarLecturasIni();

        QCoreApplication::setApplicationVersion(QString());

        // Support library: the shell and the report runner.
        Q2System::InstalarShell(nullptr);
        Q2ReportManager::InstalarManejador(nullptr);
        Q2ReportRunner::InstalarManejador(nullptr);
        Q2ReportRunner::InstalarImpresoraPredeterminada(nullptr);
        gReporte().Finalizar();
        gReporte().Modo = Q2ReportRunner::ModoPdf;

        // Data layer: the connections, the statement list and the user context.
        ReiniciarInstanciasDB();
        gCamposValores().clear();

        // Start-up: the log-in dialog, the configuration, the context, the ticket, the starter.
        DescargarFrmAcceso();
        frmAcceso::FijarDireccionWeb(QString());
        ReiniciarContextoUsuario();
        CfgCacheDescartar();
        FijarProgramasConCache({});
        gTablaConfig.clear();
        FijarTiemposTicket({});
        InstalarIniciadorProgramas(nullptr);

        // Vouchers and cost centres: the chosen book, the chart's widths, the script sequence.
        gNroTalonario = 0;
        for (int16_t* d : {&gDigitosCapitulo, &gDigitosSubCapitulo, &gDigitosRubro, &gDigitosSubRubro,
                           &gDigitosCuenta, &gDigitosSubCuenta, &gDigitosTotal, &gLargoCapitulo,
                           &gLargoSubCapitulo, &gLargoRubro, &gLargoSubRubro, &gLargoCuenta, &gLargoSubCuenta,
                           &gLargoTotal})
            *d = 0;
        gSecuenciaCCosto = 0;
        RegistrarDialogoCCosto(nullptr);

        // Form services: the wait banner closed; the lookup engine with no lists and no settings.
        if (gCartel().Forma()) gCartel().CartelCerrar();
        Lib_ClsCons3::InstalarManejador(nullptr);
        gConsultas() = Lib_ClsCons3();
        gTopConsArt = 0;

        // Articles: no program of the suite named for the code resolution, no JSON messages.
        RegistrarProgramasBuscarArticulo({}, {});
        RegistrarProgramasCompras({});
        JsonParseErrors.clear();
    }

private:
    // Where the program finds its folder, its data, the browser and the desktop: unset.
    static constexpr const char* kCarpetasDelPrograma[] = {"FONDERO_CARPETA", "FONDERO_DATOS", "FONDERO_NAVEGADOR",
                                                           "FONDERO_ESCRITORIO"};
    // Also read by the program; tests change them, the guard gives them back.
    static constexpr const char* kVariablesGuardadas[] = {"FONDERO_ODBC_SQLSERVER", "FONDERO_ODBC_ORACLE", "TMPDIR",
                                                          "USERNAME", "USER", "LOGNAME", "COMPUTERNAME",
                                                          "ZKT_DBNAME", "GDBNAME", "DBNAME", "Temp"};
};
