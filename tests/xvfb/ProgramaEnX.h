#pragma once
// The real program on a virtual X display, typed as a cashier types: a display of its own
// started for the test, the program started on a copy of the demo database, and keys sent by
// xdotool as one stream per stretch of typing. Every wait is for something to happen (a window
// shown, a row written), bounded, and fails saying what it waited for.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QPoint>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// How long anything may take on a busy machine before the test gives up on it.
constexpr int kPlazoMs = 60000;

// A run of a tool, its output; empty when it failed or took longer than `plazoMs`.
inline QString Correr(const QString& programa, const QStringList& args, const QProcessEnvironment& entorno,
                      int plazoMs = kPlazoMs) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, args);
    if (!p.waitForFinished(plazoMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Polls `hecho` until it holds or the time is up; true when it held.
inline bool Esperar(const std::function<bool()>& hecho, int plazoMs = kPlazoMs) {
    const QDeadlineTimer limite(plazoMs);
    while (!hecho()) {
        if (limite.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// A virtual X display of the test's own: Xvfb picks a free display number and says it when it
// accepts clients; it is stopped at the end. It never resets: an X server that resets when its
// last client leaves (a program ended between two runs) refuses the next one meanwhile.
// Without `repeticion`, the server repeats no key: a key typed is one key however long the
// typing tool is kept from sending its release (on a busy machine, past the repeat's delay, a
// key typed once would reach the program two or three times, as a key held down).
class PantallaVirtual {
public:
    explicit PantallaVirtual(bool repeticion = true) {
        xvfb_.setProgram(QStringLiteral("Xvfb"));
        QStringList args{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        if (!repeticion) args << QStringLiteral("-r");
        xvfb_.setArguments(args);
        xvfb_.start();
        const QDeadlineTimer limite(kPlazoMs);
        QByteArray salida;
        while (!salida.contains('\n') && xvfb_.state() != QProcess::NotRunning && !limite.hasExpired()) {
            xvfb_.waitForReadyRead(100);
            salida += xvfb_.readAllStandardOutput();
        }
        bool ok = false;
        const int numero = salida.trimmed().toInt(&ok);
        if (ok) pantalla_ = ":" + QString::number(numero);
        else error_ = "Xvfb did not start: " + QString::fromLocal8Bit(xvfb_.readAllStandardError());
    }
    ~PantallaVirtual() {
        if (gestor_.state() != QProcess::NotRunning) {
            Sujetar(false);
            gestor_.terminate();
            if (!gestor_.waitForFinished(10000)) gestor_.kill();
            gestor_.waitForFinished();
        }
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(10000)) xvfb_.kill();
        xvfb_.waitForFinished();
    }
    // A window manager on the display, as on every person's desktop (Debian's openbox with its
    // default settings: click to focus, new windows focused): true once it manages the display,
    // which it tells by naming its check window on the root window, and the check window naming
    // itself (the property is left behind by a manager gone, on a window gone).
    bool PonerGestor() {
        gestor_.setProcessEnvironment(Entorno());
        gestor_.setProcessChannelMode(QProcess::ForwardedChannels);
        gestor_.start(QStringLiteral("openbox"), {"--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"});
        if (!gestor_.waitForStarted(kPlazoMs)) {
            error_ = "openbox did not start: " + gestor_.errorString();
            return false;
        }
        xcb_connection_t* c = xcb_connect(pantalla_.toLocal8Bit().constData(), nullptr);
        const auto ventanaDe = [c](xcb_window_t w, xcb_atom_t nombre) {
            xcb_window_t r = 0;
            auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, w, nombre, XCB_ATOM_WINDOW, 0, 1), nullptr);
            if (p && xcb_get_property_value_length(p) == 4) r = *static_cast<xcb_window_t*>(xcb_get_property_value(p));
            std::free(p);
            return r;
        };
        bool listo = false;
        if (!xcb_connection_has_error(c)) {
            const char nombre[] = "_NET_SUPPORTING_WM_CHECK";
            auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof nombre - 1, nombre), nullptr);
            const xcb_atom_t comprobacion = a ? a->atom : 0;
            std::free(a);
            const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            listo = comprobacion && Esperar([&] {
                        const xcb_window_t w = ventanaDe(raiz, comprobacion);
                        return (w && ventanaDe(w, comprobacion) == w) || gestor_.state() == QProcess::NotRunning;
                    }) && gestor_.state() == QProcess::Running;
        }
        xcb_disconnect(c);
        if (!listo) error_ = QStringLiteral("openbox never managed the display");
        return listo;
    }
    // The window manager held still (stopped) or let go on: while it is held, the display's focus
    // moves only where the programs move it themselves, as in the instant the manager takes to
    // give the keyboard to another window once the one that had it went. True once it is so.
    bool Sujetar(bool quieto) {
        const qint64 pid = gestor_.processId();
        if (pid <= 0 || ::kill(pid_t(pid), quieto ? SIGSTOP : SIGCONT) != 0) return false;
        return Esperar([&] {
            QFile estado(QString("/proc/%1/stat").arg(pid));
            if (!estado.open(QIODevice::ReadOnly)) return false;
            const QByteArray linea = estado.readAll();
            const qsizetype fin = linea.lastIndexOf(')');  // the state follows the name, which may hold anything
            return fin > 0 && (linea.mid(fin + 2, 1) == "T") == quieto;
        });
    }
    bool Ok() const { return !pantalla_.isEmpty(); }
    const QString& Error() const { return error_; }
    QProcessEnvironment Entorno() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", pantalla_);
        e.insert("QT_QPA_PLATFORM", "xcb");
        return e;
    }

private:
    QProcess xvfb_;
    QProcess gestor_;
    QString pantalla_;
    QString error_;
};

// The display's keyboard driven through its test extension on a connection of the test's own:
// presses and releases queued and sent in one flush reach the display together, so that the
// display stamps them with one instant (a key let go in the instant the next one is pressed, as
// a remote desktop's packet or a starved display brings them). xdotool sends each key as a request
// of its own, a millisecond or more apart.
class TecladoXTest {
public:
    explicit TecladoXTest(const PantallaVirtual& pantalla) {
        c_ = xcb_connect(pantalla.Entorno().value("DISPLAY").toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c_)) return;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &extension_);
        if (!ext || !ext->present) return;
        raiz_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int cuantas = setup->max_keycode - setup->min_keycode + 1;
        auto* mapa = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, uint8_t(cuantas)), nullptr);
        if (!mapa) return;
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        for (int k = 0; k < cuantas; ++k)
            for (int i = 0; i < mapa->keysyms_per_keycode; ++i)
                if (simbolos[k * mapa->keysyms_per_keycode + i] == kEnter && enter_ == 0)
                    enter_ = uint8_t(setup->min_keycode + k);
        std::free(mapa);
    }
    ~TecladoXTest() { xcb_disconnect(c_); }
    TecladoXTest(const TecladoXTest&) = delete;
    TecladoXTest& operator=(const TecladoXTest&) = delete;
    bool Ok() const { return enter_ != 0; }
    // Enter pressed or released, queued until Enviar.
    void Enter(bool pulsada) {
        struct {
            uint8_t mayor, menor;
            uint16_t largo;
            uint8_t tipo, tecla;
            uint8_t relleno0[2];
            uint32_t demora;
            uint32_t raiz;
            uint8_t relleno1[8];
            int16_t x, y;
            uint8_t relleno2[7];
            uint8_t dispositivo;
        } pedido = {0, 2, 0, uint8_t(pulsada ? XCB_KEY_PRESS : XCB_KEY_RELEASE), enter_, {}, 0, raiz_, {}, 0, 0, {}, 0};
        static_assert(sizeof pedido == 36);
        struct iovec partes[3];
        partes[2].iov_base = &pedido;
        partes[2].iov_len = sizeof pedido;
        const xcb_protocol_request_t forma = {1, &extension_, 2, 1};
        xcb_send_request(c_, 0, partes + 2, &forma);
    }
    // What was queued, sent at once; back once the display has done it.
    void Enviar() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    static constexpr xcb_keysym_t kEnter = 0xff0d;
    inline static xcb_extension_t extension_ = {"XTEST", 0};
    xcb_connection_t* c_ = nullptr;
    xcb_window_t raiz_ = 0;
    uint8_t enter_ = 0;
};

// The program running on the display, and the keyboard and mouse of the display.
class ProgramaEnX {
public:
    ProgramaEnX(const PantallaVirtual& pantalla, const QString& ejecutable, const QStringList& args,
                const QProcessEnvironment& extra)
        : entorno_(pantalla.Entorno()) {
        QProcessEnvironment e = entorno_;
        for (const QString& k : extra.keys()) e.insert(k, extra.value(k));
        programa_.setProcessEnvironment(e);
        programa_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa_.start(ejecutable, args);
        programa_.waitForStarted(kPlazoMs);
    }
    ~ProgramaEnX() {
        programa_.kill();
        programa_.waitForFinished();
    }

    // The program's shown windows, as "id name" each (--all: xdotool's criteria are otherwise
    // any of them, and another program's windows on the display would be counted).
    QStringList Ventanas() const {
        QStringList r;
        const QString ids =
            Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(programa_.processId()), "--name", ""});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
            r << id + " " + Xdotool({"getwindowname", id});
        return r;
    }
    // The id of the shown window whose name is `nombre`, once it shows; empty after the wait.
    QString EsperarVentana(const QString& nombre) const {
        QString id;
        Esperar([&] {
            for (const QString& v : Ventanas())
                if (v.section(' ', 1) == nombre) id = v.section(' ', 0, 0);
            return !id.isEmpty();
        });
        return id;
    }
    // Waits until no window of that name shows.
    bool EsperarCierre(const QString& nombre) const {
        return Esperar([&] {
            for (const QString& v : Ventanas())
                if (v.section(' ', 1) == nombre) return false;
            return true;
        });
    }
    // Waits until the window `id` has the keyboard (the display's input focus): keys sent before
    // that reach the window that had it, which a dialog shown over it may block.
    bool EsperarTeclado(const QString& id) const {
        return Esperar([&] { return Xdotool({"getwindowfocus"}) == id; });
    }
    // A left click at a point of a window, in the window's pixels, and a click of its own: a click
    // at the spot of the one before, sooner than the double-click interval after it, is taken by
    // the program for the second half of a double click (keys typed between them do not part
    // them), so it is sent once that interval has passed since the earlier one was sent.
    void Clic(const QString& ventana, QPoint p) {
        const int dobleClic = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        if (ultimoClic_.isValid() && ventana == ventanaDelClic_ && (p - puntoDelClic_).manhattanLength() <= 20)
            QThread::msleep(std::max<qint64>(0, dobleClic - ultimoClic_.elapsed()));
        Xdotool(QStringList{"mousemove", "--window", ventana, QString::number(p.x()), QString::number(p.y()), "click", "1"});
        ultimoClic_.start();
        ventanaDelClic_ = ventana;
        puntoDelClic_ = p;
    }
    // Keys, by their X names, sent in one stream, `ms` apart, to the window with the keyboard.
    void Teclas(const QStringList& teclas, int ms = 5) const {
        Xdotool(QStringList{"key", "--delay", QString::number(ms)} + teclas);
    }
    QString Xdotool(const QStringList& args) const { return Correr("xdotool", args, entorno_); }
    bool Vivo() const { return programa_.state() == QProcess::Running; }
    // The program's main thread sleeps (a wait for a database lock sleeps in steps; the event loop
    // waits in poll instead): the system call it is in, from /proc.
    bool Durmiendo() const {
        QFile llamada(QString("/proc/%1/syscall").arg(programa_.processId()));
        if (!llamada.open(QIODevice::ReadOnly)) return false;
        const QByteArray numero = llamada.readAll().split(' ').value(0).trimmed();
        return numero == QByteArray::number(SYS_nanosleep) || numero == QByteArray::number(SYS_clock_nanosleep);
    }
    // The running program ignores the signal `senal` (its mask of ignored signals in /proc).
    bool IgnoraSenal(int senal) const {
        QFile estado(QString("/proc/%1/status").arg(programa_.processId()));
        if (!estado.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& l : estado.readAll().split('\n'))
            if (l.startsWith("SigIgn:")) return (l.mid(7).trimmed().toULongLong(nullptr, 16) >> (senal - 1)) & 1;
        return false;
    }

private:
    QProcessEnvironment entorno_;
    QProcess programa_;
    QElapsedTimer ultimoClic_;
    QString ventanaDelClic_;
    QPoint puntoDelClic_;
};

// Each character of a text as its X key name.
inline QStringList TeclasDe(const QString& texto) {
    QStringList r;
    for (QChar c : texto) r << (c == ' ' ? QStringLiteral("space") : c == '/' ? QStringLiteral("slash") : QString(c));
    return r;
}

}  // namespace
