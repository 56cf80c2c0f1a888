// The main form's posting routines: they read the form and hand the movement to the posting.
#include "movements/FrmFdx.h"

#include "data/ModGlobal.h"
#include "movements/ReporteAsientos.h"
#include "startup/BarraEstado.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "support/Q2Util.h"
#include "vouchers/TipoRegistro.h"

#include <QComboBox>

void FrmFdx::ActualizarDatos() {
    // The box chosen in the panel becomes the session's and the movement's.
    gCajaActual = CajaDeCombo(cboCaja->currentText());
    const Movimiento m = LeerMovimiento();
    CpteDuplicado = false;
    TCActual = m.TC;
    TotalCabecera = TotalImportes(m.Lineas);
    ContextoGrabacion contexto;
    // The entry lines carry the session's unit; the one chosen in the panel is only shown.
    contexto.Unegocio = gUnidadNegocio;
    contexto.Caja = m.Caja;
    contexto.Usuario = gUsuarioActual;
    contexto.Estacion = gEstacion;
    GrabacionMovimiento grabacion(ObjCCosto);
    const ResultadoGrabacion r = grabacion.ActualizarDatos(m, contexto);
    HayError = r.HayError;
    CpteDuplicado = r.CpteDuplicado;
    if (HayError) return;
    // The message panel tells this save's printed file, if any; an older one is not left there.
    ActualizaBarraEstado(*sbStatusBar, QString());
    if (ValorImprimir() == 1) ImprimirAsiento(r.Asiento);
}

QString FrmFdx::ObtieneTipoRegCont(const QString& TC) { return ::ObtieneTipoRegCont(TC); }

// The movement is committed when this runs: a printing error goes to the error box, and
// whatever the answer (Retry prints again) the save stays a success and nothing is undone.
void FrmFdx::ImprimirAsiento(const AsientoGrabado& asiento) {
    PasoConErrores(
        [&] {
            ::ImprimirAsiento(gReporte(), asiento, gCadenaODBC, Cfg(QStringLiteral("NOMBRE"), QStringLiteral("DATOS")));
            // Without a printer the entry went to a file: its name is told once, in the bar.
            if (!gReporte().UltimoArchivo().isEmpty())
                MensajeConArchivo(*sbStatusBar, QStringLiteral("Asiento guardado en "), gReporte().UltimoArchivo());
        },
        [](const ado::Error& e) { return int(gUtil().MostrarError(e, QString(), QStringLiteral("ACTUALIZAR DATOS"))); });
}
