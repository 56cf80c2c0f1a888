#pragma once
// The one guard over the program's global state. A fixture that touches it holds one of these as
// its first member: the test starts from nothing registered, no connection, an empty user
// context, the real clock, dialog service and program starter, and none of the program's folder
// variables; whatever the test changed is undone when it ends. Tests of the program's wiring ask
// for it with Cableado::Programa.
//
// Test programs that use it link the app library.
#include "app/Cableado.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/ado/Motores.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/Lanzador.h"
#include "startup/frmAcceso.h"
#include "support/Entorno.h"
#include "support/Q2Reportes.h"
#include "support/Q2Sistema.h"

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

private:
    // Where the program finds its folder, its data, the browser and the desktop: unset.
    static constexpr const char* kCarpetasDelPrograma[] = {"FONDERO_CARPETA", "FONDERO_DATOS", "FONDERO_NAVEGADOR",
                                                           "FONDERO_ESCRITORIO"};
    // Also read by the program; tests change them, the guard gives them back.
    static constexpr const char* kVariablesGuardadas[] = {"FONDERO_ODBC_SQLSERVER", "FONDERO_ODBC_ORACLE", "TMPDIR",
                                                          "USERNAME", "USER", "LOGNAME", "COMPUTERNAME",
                                                          "ZKT_DBNAME", "GDBNAME", "DBNAME"};

    static void Reiniciar() {
        DescablearPrograma();
        DescargarFrmAcceso();
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        gCamposValores().clear();
        CfgCacheDescartar();
        FijarProgramasConCache({});
        ado::prueba::Restablece();
        ServicioDialogos::Instalar(nullptr);
        Reloj::InstalarAhora(nullptr);
        Reloj::InstalarDormir(nullptr);
        InstalarIniciadorProgramas(nullptr);
        Q2System::InstalarShell(nullptr);
        Q2ReportManager::InstalarManejador(nullptr);
        Q2ReportRunner::InstalarManejador(nullptr);
        Q2ReportRunner::InstalarImpresoraPredeterminada(nullptr);
    }
};
