// The keyed Enabled / Visible pairs by which a host switches single items of the default
// catalogue, and the names under which they are kept in the host's settings.
#include "toolbar/UtilQuim.h"

namespace {

// Keyed pairs as the host's store names them: read and written under the same part, except
// the CONSULTAR pair (read as "Consultar", written as "consultar": one entry all the same).
struct ParGuardado {
    const char* leido;
    const char* escrito;
    const char* clave;
};
const ParGuardado kPares[23] = {
    {"Nuevo", "Nuevo", "NUEVO"},
    {"Borrar", "Borrar", "BORRAR"},
    {"Reporte", "Reporte", "REPORTE"},
    {"Consultar", "consultar", "CONSULTAR"},
    {"Planilla", "Planilla", "PLANILLA"},
    {"Cancelar", "Cancelar", "CANCELAR"},
    {"Grabar", "Grabar", "GRABAR"},
    {"Cerrar", "Cerrar", "CERRAR"},
    {"Cliente", "Cliente", "CLIENTE"},
    {"Pedido", "Pedido", "PEDIDO"},
    {"Remito", "Remito", "REMITO"},
    {"Cajero", "Cajero", "CAJERO"},
    {"Caja", "Caja", "CAJA"},
    {"UnidadNegocio", "UnidadNegocio", "UNIDADNEGOCIO"},
    {"Importar", "Importar", "IMPORTAR"},
    {"ProcesarIA", "ProcesarIA", "PROCESARIA"},
    {"Pantalla", "Pantalla", "PANTALLA"},
    {"Impresora", "Impresora", "IMPRESORA"},
    {"Compartir", "Compartir", "COMPARTIR"},
    {"Ajustes", "Ajustes", "AJUSTES"},
    {"Cambiar", "Cambiar", "CAMBIAR"},
    {"Change", "Change", "CHANGE"},
    {"Caus", "Caus", "CAUS"},
};

}  // namespace

bool UtilQuim::KeyEnabledGet(const QString& clave) {
    EnsureDefaultItems();
    return ItemEnabled(clave);
}

bool UtilQuim::KeyVisibleGet(const QString& clave) {
    EnsureDefaultItems();
    return ItemVisible(clave);
}

bool UtilQuim::KeyEnabledLet(const QString& clave, const Variant& v, const QString& nombre) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    EnsureDefaultItems();
    SetItemEnabled(clave, b);
    Notificar(nombre);
    return true;
}

bool UtilQuim::KeyVisibleLet(const QString& clave, const Variant& v, const QString& nombre) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    EnsureDefaultItems();
    SetItemVisible(clave, b);
    Notificar(nombre);
    return true;
}

void UtilQuim::LeerParesClave(const AlmacenPropiedades& a) {
    for (const ParGuardado& p : kPares) {
        const QString clave = QString::fromUtf8(p.clave), parte = QString::fromUtf8(p.leido);
        SetItemEnabled(clave, a.Leer(parte + "Enabled", ItemEnabled(clave)).toBool());
        SetItemVisible(clave, a.Leer(parte + "Visible", ItemVisible(clave)).toBool());
    }
}

void UtilQuim::EscribirParesClave(AlmacenPropiedades& a) const {
    for (const ParGuardado& p : kPares) {
        const QString clave = QString::fromUtf8(p.clave), parte = QString::fromUtf8(p.escrito);
        a.Escribir(parte + "Enabled", ItemEnabled(clave));
        a.Escribir(parte + "Visible", ItemVisible(clave));
    }
}
