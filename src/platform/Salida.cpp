#include "platform/Salida.h"

#include <cstdlib>
#include <vector>

namespace {
std::function<void(int)>& Manejador() {
    static std::function<void(int)> m;
    return m;
}
std::vector<std::function<void()>>& Limpiezas() {
    static std::vector<std::function<void()>> l;
    return l;
}
}  // namespace

namespace Salida {
void Terminar(int codigo) {
    if (Manejador()) {
        Manejador()(codigo);
        throw FinDelPrograma(codigo);  // a handler that returns still leaves the caller
    }
    // A clean-up that ends the program again goes straight out instead of starting over.
    static bool terminando = false;
    if (!terminando) {
        terminando = true;
        for (auto it = Limpiezas().rbegin(); it != Limpiezas().rend(); ++it) (*it)();
    }
    std::exit(codigo);
}
void InstalarManejador(std::function<void(int)> manejador) { Manejador() = std::move(manejador); }
void AlTerminar(std::function<void()> limpieza) { Limpiezas().push_back(std::move(limpieza)); }
}  // namespace Salida
