// The network module: HTTP (Http.cpp) with libcurl and its TLS libraries, and Qt Network for
// addresses, loaded on the first call (platform/HttpDiferido.cpp). Built with hidden symbols: only
// the entry is seen.
#include "platform/Reloj.h"
#include "platform/modulos/Tablas.h"

#include <QHostAddress>

namespace {
const ServiciosRed* gPrograma = nullptr;
}

// The program's input guard: a module's copy of it would hold back nothing.
RetenerEntrada::RetenerEntrada() { gPrograma->Retener(); }
RetenerEntrada::~RetenerEntrada() { gPrograma->Soltar(); }
bool RetenerEntrada::Activa() { return gPrograma->Retenida(); }

bool Http::DireccionLoopback(const QString& host) {
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

extern "C" __attribute__((visibility("default"))) const TablaRed* fondero_red(const ServiciosRed* programa) {
    gPrograma = programa;
    static const TablaRed tabla{&Http::Post, &Http::Get, &Http::Descargar, &Http::DireccionLoopback};
    return &tabla;
}
