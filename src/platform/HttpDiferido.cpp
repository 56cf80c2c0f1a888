// HTTP through the network module, loaded on the first call: libcurl, Qt Network and their security
// libraries stay out of the program's start-up. A missing module fails the exchange.
#include "platform/Http.h"
#include "platform/Modulos.h"
#include "platform/Reloj.h"
#include "platform/modulos/Tablas.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Http {
namespace {

// The guards the module's calls hold, from whichever thread they are made.
std::mutex gCerrojo;
std::vector<std::unique_ptr<RetenerEntrada>>& Guardias() {
    static std::vector<std::unique_ptr<RetenerEntrada>> g;
    return g;
}

const ServiciosRed kServicios{
    [] {
        auto guardia = std::make_unique<RetenerEntrada>();
        const std::lock_guard<std::mutex> cerrado(gCerrojo);
        Guardias().push_back(std::move(guardia));
    },
    [] {
        std::unique_ptr<RetenerEntrada> guardia;
        const std::lock_guard<std::mutex> cerrado(gCerrojo);
        if (!Guardias().empty()) {
            guardia = std::move(Guardias().back());
            Guardias().pop_back();
        }
    },
    [] { return RetenerEntrada::Activa(); },
};

// The module's table, or nullptr with the reason.
const TablaRed* Red(QString& error) {
    static std::mutex cerrojo;
    static const TablaRed* tabla = nullptr;
    static QString falla;
    const std::lock_guard<std::mutex> cerrado(cerrojo);
    if (!tabla && falla.isEmpty()) {
        auto entrada = reinterpret_cast<EntradaRed>(Modulos::Funcion("fondero_red.so", "fondero_red", &falla));
        if (entrada) tabla = entrada(&kServicios);
    }
    error = falla;
    return tabla;
}

Respuesta SinModulo(const QString& error) {
    Respuesta r;
    r.Error = error;
    return r;
}

}  // namespace

Respuesta Post(const QUrl& url, const QByteArray& tipoContenido, const QByteArray& cuerpo, const Cabeceras& cabeceras,
               const Tiempos& tiempos, qint64 maximo) {
    QString error;
    const TablaRed* red = Red(error);
    return red ? red->Post(url, tipoContenido, cuerpo, cabeceras, tiempos, maximo) : SinModulo(error);
}

Respuesta Get(const QUrl& url, const Tiempos& tiempos, qint64 maximo) {
    QString error;
    const TablaRed* red = Red(error);
    return red ? red->Get(url, tiempos, maximo) : SinModulo(error);
}

bool Descargar(const QUrl& url, const QString& archivo, const Tiempos& tiempos, Respuesta* respuesta, qint64 maximo) {
    QString error;
    const TablaRed* red = Red(error);
    if (red) return red->Descargar(url, archivo, tiempos, respuesta, maximo);
    if (respuesta) *respuesta = SinModulo(error);
    return false;
}

bool DireccionLoopback(const QString& host) {
    QString error;
    const TablaRed* red = Red(error);
    return red && red->DireccionLoopback(host);
}

}  // namespace Http
