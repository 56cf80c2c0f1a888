#include "platform/Reloj.h"

#include "platform/Salida.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <atomic>

namespace {
std::function<QDateTime()>& FAhora() {
    static std::function<QDateTime()> f;
    return f;
}
std::function<void(int)>& FDormir() {
    static std::function<void(int)> f;
    return f;
}
std::atomic<int> g_retener = 0;
int g_esperas = 0;  // application's thread only
void (*g_alTerminarEspera)() = nullptr;

// Drops user input while a database command lets events run.
class FiltroEntrada : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::Wheel:
        case QEvent::Shortcut: case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};
// The filter lives on the application's thread and is put on and taken off there only: a filter
// of another thread's would filter nothing. Touched on that thread only.
FiltroEntrada* g_filtro = nullptr;
bool g_puesto = false;

// Puts the filter on the application while a guard is held, and takes it off when none is.
void Ajustar() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    const bool retener = g_retener > 0;
    if (retener == g_puesto) return;
    if (!g_filtro) g_filtro = new FiltroEntrada;
    if (retener) app->installEventFilter(g_filtro);
    else app->removeEventFilter(g_filtro);
    g_puesto = retener;
    if (!retener && g_esperas == 0 && g_alTerminarEspera) g_alTerminarEspera();
}

// On the application's thread at once; from another thread, queued to it (a call of the other
// thread's does not wait for the application's).
void AjustarDesde(bool cambio) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) Ajustar();
    else if (cambio) QMetaObject::invokeMethod(app, &Ajustar, Qt::QueuedConnection);
}
}  // namespace

namespace Reloj {
QDateTime Ahora() { return FAhora() ? FAhora()() : QDateTime::currentDateTime(); }
double Timer() {
    QTime t = Ahora().time();
    return t.msecsSinceStartOfDay() / 1000.0;
}
void Dormir(int ms) {
    if (FDormir()) FDormir()(ms);
    else if (ms > 0) QThread::msleep(ulong(ms));
}
void InstalarAhora(std::function<QDateTime()> f) { FAhora() = std::move(f); }
void InstalarDormir(std::function<void(int)> f) { FDormir() = std::move(f); }
}  // namespace Reloj

void DoEvents() {
    if (QCoreApplication::instance() && !Salida::Terminando()) QCoreApplication::processEvents();
}
void DoEventsSinEntrada() {
    if (!QCoreApplication::instance() || Salida::Terminando()) return;
    // Commands that follow each other closely need not each ask the system for events: a pass
    // a moment ago did, and its wake-up is still pending for whatever it held back.
    static QElapsedTimer ultimaPasada;
    constexpr qint64 kIntervaloNs = 2'000'000;
    if (ultimaPasada.isValid() && ultimaPasada.nsecsElapsed() < kIntervaloNs) return;
    {
        const EsperaSinEntrada espera;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Input held back is not announced again: without a wake-up the event loop could sleep on
    // it until the next key or timer.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    ultimaPasada.start();
}

EsperaSinEntrada::EsperaSinEntrada() { ++g_esperas; }
EsperaSinEntrada::~EsperaSinEntrada() {
    if (--g_esperas == 0 && g_alTerminarEspera) g_alTerminarEspera();
}
void EsperaSinEntrada::AlTerminar(void (*f)()) { g_alTerminarEspera = f; }
bool EsperaSinEntrada::Activa() { return g_esperas > 0; }

RetenerEntrada::RetenerEntrada() { AjustarDesde(g_retener++ == 0); }
RetenerEntrada::~RetenerEntrada() { AjustarDesde(--g_retener == 0); }
bool RetenerEntrada::Activa() { return g_retener > 0; }
