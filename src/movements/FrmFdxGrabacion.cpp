// The main form's posting routines: they read the form and hand the movement to the posting.
#include "movements/FrmFdx.h"

#include "vouchers/TipoRegistro.h"

#include <QComboBox>

void FrmFdx::ActualizarDatos() {
    const Movimiento m = LeerMovimiento();
    CpteDuplicado = false;
    TCActual = m.TC;
    TotalCabecera = TotalImportes(m.Lineas);
    GrabacionMovimiento grabacion(ObjCCosto);
    const ResultadoGrabacion r = grabacion.ActualizarDatos(m, cboCaja->currentText());
    HayError = r.HayError;
    CpteDuplicado = r.CpteDuplicado;
    if (!HayError && ValorImprimir() == 1) ImprimirAsiento(r.Asiento);
}

QString FrmFdx::ObtieneTipoRegCont(const QString& TC) { return ::ObtieneTipoRegCont(TC); }

// Printing the entry comes with the reports; the entry is saved either way.
void FrmFdx::ImprimirAsiento(const AsientoGrabado& asiento) { Q_UNUSED(asiento); }
