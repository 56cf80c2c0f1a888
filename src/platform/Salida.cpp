#include "platform/Salida.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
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
// A signal's handler may do next to nothing: it writes the signal's number into a pipe that the
// event loop reads.
int g_tubo[2] = {-1, -1};
void AlRecibirSenal(int senal) {
    const int e = errno;
    const unsigned char b = static_cast<unsigned char>(senal);
    (void)!::write(g_tubo[1], &b, 1);
    errno = e;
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
void TerminarConSenales() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_tubo[0] >= 0 || ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* aviso = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, app);
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
        unsigned char senal = 0;
        if (::read(g_tubo[0], &senal, 1) == 1) Terminar(128 + senal);
    });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int senal : {SIGTERM, SIGHUP, SIGINT}) sigaction(senal, &sa, nullptr);
}
}  // namespace Salida
