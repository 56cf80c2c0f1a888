#include "platform/Salida.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <atomic>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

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
// Set until the event loop acts on the signal: a wait that does not return to the loop (a save
// waiting for another program's lock) reads it and gives up at once.
volatile std::sig_atomic_t g_senalPendiente = 0;
void AlRecibirSenal(int senal) {
    const int e = errno;
    g_senalPendiente = 1;
    const unsigned char b = static_cast<unsigned char>(senal);
    (void)!::write(g_tubo[1], &b, 1);
    errno = e;
}
#if QT_CONFIG(xcb)
// The program's connection to its X display, once known: the toolkit's reading thread marks it
// broken when the display goes, while the main thread may be waiting for a lock.
std::atomic<xcb_connection_t*> g_pantalla{nullptr};
#endif
// Each clean-up once, the last registered first; a clean-up that ends the program again goes
// straight out instead of starting over.
bool g_terminando = false;
bool g_finAjeno = false;
void Limpiar() {
    if (g_terminando) return;
    g_terminando = true;
    for (auto it = Limpiezas().rbegin(); it != Limpiezas().rend(); ++it) {
        try {
            (*it)();
        } catch (...) {  // the next clean-ups still run
        }
    }
}
// At the process's exit: reached without Terminar when something else ended the program.
void LimpiarAlSalir() {
    if (!g_terminando) g_finAjeno = true;
    Limpiar();
}
}  // namespace

namespace Salida {
void Terminar(int codigo) {
    if (Manejador()) {
        Manejador()(codigo);
        throw FinDelPrograma(codigo);  // a handler that returns still leaves the caller
    }
    Limpiar();
    std::exit(codigo);
}
bool Terminando() { return g_terminando; }
bool SenalPendiente() { return g_senalPendiente != 0; }
bool FinPendiente() {
    if (SenalPendiente()) return true;
#if QT_CONFIG(xcb)
    if (xcb_connection_t* c = g_pantalla.load(std::memory_order_relaxed)) return xcb_connection_has_error(c) != 0;
#endif
    return false;
}
bool FinAjeno() { return g_finAjeno; }
void InstalarManejador(std::function<void(int)> manejador) { Manejador() = std::move(manejador); }
void AlTerminar(std::function<void()> limpieza) {
    // An exit that does not come through Terminar runs them too: the toolkit's own when the
    // display goes away (a session ending, the window's client killed), or a library's. Set up
    // with the first clean-up, so that it runs before the objects made earlier are destroyed.
    // What a clean-up uses must be made before this: statics made later are gone when it runs.
    Limpiezas().push_back(std::move(limpieza));
    static const bool alSalir = (std::atexit(LimpiarAlSalir), true);
    (void)alSalir;
}
void TerminarConSenales() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_tubo[0] >= 0 || ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
#if QT_CONFIG(xcb)
    if (auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        g_pantalla.store(x->connection());
#endif
    auto* aviso = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, app);
    QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
        unsigned char senal = 0;
        if (::read(g_tubo[0], &senal, 1) != 1) return;
        // The clean-ups that follow may still wait for a lock the way any write does.
        g_senalPendiente = 0;
        Terminar(128 + senal);
    });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int senal : {SIGTERM, SIGHUP, SIGINT}) sigaction(senal, &sa, nullptr);
}
}  // namespace Salida
