#include "platform/TeclasAdelantadas.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QShortcutEvent>
#include <QPointer>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>

#include <xcb/xcb.h>

#include <vector>

namespace {

// A key read while the window behind a dialog still had the keyboard is addressed to that window,
// and a window blocked by a modal dialog drops its keys before any event filter sees them. So, as
// it leaves the window system's queue, a key addressed to a blocked window is readdressed to the
// modal window that blocks it: typed ahead of the dialog, it is the dialog's.
class TeclasDelBloqueado final : public QWindowSystemEventHandler {
public:
    TeclasDelBloqueado() { QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this); }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* e) override {
        using QWSIP = QWindowSystemInterfacePrivate;
        if (e->type == QWSIP::Key) {
            auto* k = static_cast<QWSIP::KeyEvent*>(e);
            QWindow* w = k->nullWindow() ? QGuiApplication::focusWindow() : k->window.data();
            QWindow* modal = QGuiApplication::modalWindow();
            if (w && modal && qt_window_private(w)->blockedByModalWindow &&
                !qt_window_private(modal)->blockedByModalWindow) {
                k->window = modal;
                k->flags &= ~QWSIP::WindowSystemEvent::NullWindow;
            }
        }
        return QWindowSystemEventHandler::sendEvent(e);
    }
};

// The windows that had the keyboard, the last one last, each once: where a key read for a window
// gone goes while no window has the keyboard.
class ConTeclado final {
public:
    ConTeclado() {
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [this](QWindow* w) {
            if (!w) return;
            std::erase_if(ventanas_, [w](const QPointer<QWindow>& v) { return !v || v == w; });
            ventanas_.emplace_back(w);
        });
    }
    // The window with the keyboard; else the modal window; else the last window that had the
    // keyboard and still shows (a dialog over the main window is the dialog, not the main window
    // that had the keyboard first).
    QWindow* Destino() const {
        if (QWindow* w = QGuiApplication::focusWindow(); w && w->handle()) return w;
        if (QWindow* w = QGuiApplication::modalWindow(); w && w->handle()) return w;
        for (auto v = ventanas_.rbegin(); v != ventanas_.rend(); ++v)
            if (*v && (*v)->isVisible() && (*v)->handle()) return *v;
        return nullptr;
    }

private:
    std::vector<QPointer<QWindow>> ventanas_;
};

// One for the program, made on first use (once the application is).
ConTeclado& ConTecladoDelPrograma() {
    static ConTeclado c;
    return c;
}

// Under X a key names the X window that had the keyboard when it was typed, and is dropped when
// that window no longer exists. Keys typed on after the one that answers a dialog are still the
// dialog's; while the program waits for the window behind to take the keyboard back it leaves
// them unread, and by the time it reads them the dialog may be gone. Such a key is readdressed to
// the window that has the keyboard now. Between two windows no window has it: a second dialog
// just answered, the window behind not yet given the keyboard back, while keys typed before the
// first dialog closed are still being read. Then the key goes to the last window that had the
// keyboard and still shows: the window behind.
class TeclasDeVentanaIda final : public QAbstractNativeEventFilter {
public:
    explicit TeclasDeVentanaIda(const ConTeclado& conTeclado) : conTeclado_(conTeclado) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(mensaje);
        const uint8_t clase = e->response_type & 0x7F;
        if (clase != XCB_KEY_PRESS && clase != XCB_KEY_RELEASE) return false;
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);  // a release has the same layout
        if (EsDelPrograma(k->event)) return false;
        if (QWindow* w = conTeclado_.Destino()) k->event = xcb_window_t(w->winId());
        return false;
    }

private:
    static bool EsDelPrograma(xcb_window_t x) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == x) return true;
        return false;
    }

    const ConTeclado& conTeclado_;
};

// A button's shortcut (Alt and its letter) clicks it at once, in a dialog as in a window. Qt
// clicks it with an animated click, released a tenth of a second later: an Enter typed on
// meanwhile would click a dialog's default button first (the answer the user did not pick, and
// the Enter meant for the window behind spent on it), and the keys typed on would reach the
// control that had the focus, not the one the click gives it (Cambiar's business unit).
class AtajoInmediato final : public QObject {
public:
    AtajoInmediato() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Shortcut)
            if (auto* b = qobject_cast<QAbstractButton*>(o)) {
                const auto* s = static_cast<QShortcutEvent*>(e);
                if (!s->isAmbiguous() && s->key() == b->shortcut() && b->isEnabled()) {
                    b->click();
                    return true;
                }
            }
        return false;
    }
};

}  // namespace

void CuidarTeclasAdelantadas() {
    static const bool hecho = [] {
        static TeclasDelBloqueado bloqueado;
        static AtajoInmediato atajos;
        ConTecladoDelPrograma();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            static TeclasDeVentanaIda ida(ConTecladoDelPrograma());
        }
        return true;
    }();
    (void)hecho;
}

QWindow* DestinoDeTeclaDeVentanaIda() {
    CuidarTeclasAdelantadas();
    return ConTecladoDelPrograma().Destino();
}
