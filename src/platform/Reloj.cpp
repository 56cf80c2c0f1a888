#include "platform/Reloj.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

namespace {
std::function<QDateTime()>& FAhora() {
    static std::function<QDateTime()> f;
    return f;
}
std::function<void(int)>& FDormir() {
    static std::function<void(int)> f;
    return f;
}
int g_retener = 0;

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
FiltroEntrada* g_filtro = nullptr;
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
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
void DoEventsSinEntrada() {
    if (!QCoreApplication::instance()) return;
    // Commands that follow each other closely need not each ask the system for events: a pass
    // a moment ago did, and its wake-up is still pending for whatever it held back.
    static QElapsedTimer ultimaPasada;
    constexpr qint64 kIntervaloNs = 2'000'000;
    if (ultimaPasada.isValid() && ultimaPasada.nsecsElapsed() < kIntervaloNs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Input held back is not announced again: without a wake-up the event loop could sleep on
    // it until the next key or timer.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    ultimaPasada.start();
}

RetenerEntrada::RetenerEntrada() {
    if (g_retener++ == 0 && QCoreApplication::instance()) {
        if (!g_filtro) g_filtro = new FiltroEntrada;
        QCoreApplication::instance()->installEventFilter(g_filtro);
    }
}
RetenerEntrada::~RetenerEntrada() {
    if (--g_retener == 0 && QCoreApplication::instance() && g_filtro)
        QCoreApplication::instance()->removeEventFilter(g_filtro);
}
bool RetenerEntrada::Activa() { return g_retener > 0; }
