#include "platform/Dialogos.h"

#include "platform/Reloj.h"
#include "platform/TeclasAdelantadas.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <vector>

namespace {

struct BotonTexto { int codigo; const char* texto; };

// X's own keyboard repeat delay, which a display keeps unless its user sets another.
constexpr quint32 kRetardoRepeticionXMs = 660;

// How long a key is held before the display repeats it: the keyboard extension's setting, asked
// of the display the program is on; X's own where it cannot be asked (no X display, no keyboard
// extension). The toolkit has the extension in use on its connection already.
quint32 RetardoRepeticionMs() {
#if QT_CONFIG(xcb)
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x ? x->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return kRetardoRepeticionXMs;
    static xcb_extension_t teclado = {"XKEYBOARD", 0};
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &teclado);
    if (!ext || !ext->present) return kRetardoRepeticionXMs;
    // GetControls of the core keyboard; its reply holds the repeat delay at byte 20.
    struct {
        uint8_t mayor, menor;
        uint16_t largo, dispositivo;
        uint8_t relleno[2];
    } pedido = {0, 6, 0, 0x100, {0, 0}};
    struct iovec partes[3];
    partes[2].iov_base = &pedido;
    partes[2].iov_len = sizeof pedido;
    const xcb_protocol_request_t forma = {1, &teclado, 6, 0};
    const unsigned int numero = xcb_send_request(c, XCB_REQUEST_CHECKED, partes + 2, &forma);
    xcb_generic_error_t* error = nullptr;
    auto* respuesta = static_cast<uint8_t*>(xcb_wait_for_reply(c, numero, &error));
    std::free(error);
    if (!respuesta) return kRetardoRepeticionXMs;
    uint16_t retardo = 0;
    std::memcpy(&retardo, respuesta + 20, sizeof retardo);
    std::free(respuesta);
    return retardo > 0 ? retardo : kRetardoRepeticionXMs;
#else
    return kRetardoRepeticionXMs;
#endif
}

// The platform's buttons in their order, with the captions of the Spanish platform.
std::vector<BotonTexto> BotonesDe(int estilo) {
    switch (estilo & 0x7) {
    case vbOKCancel: return {{vbOK, "Aceptar"}, {vbCancel, "Cancelar"}};
    case vbAbortRetryIgnore: return {{vbAbort, "&Anular"}, {vbRetry, "&Reintentar"}, {vbIgnore, "&Omitir"}};
    case vbYesNoCancel: return {{vbYes, "&Sí"}, {vbNo, "&No"}, {vbCancel, "Cancelar"}};
    case vbYesNo: return {{vbYes, "&Sí"}, {vbNo, "&No"}};
    case vbRetryCancel: return {{vbRetry, "&Reintentar"}, {vbCancel, "Cancelar"}};
    default: return {{vbOK, "Aceptar"}};
    }
}

// Keys typed on right after the key that answers a dialog: the window system has already
// addressed them to the dialog, which is closing, so they would be lost. From the answer until
// the window behind has the keyboard back they are kept aside, and then handed, in order and
// before any key typed after them, to the window that has the keyboard, once the code that
// showed the dialog is back in the event loop: where they would have waited without the dialog.
class TeclasTrasCierre final : public QObject {
public:
    static TeclasTrasCierre& Una() {
        static auto* t = [] {
            // Kept keys wait for a wait without input to end, and are handed out from there.
            EsperaSinEntrada::AlTerminar([] {
                if (!Una().cola_.empty()) Una().Programar();
            });
            auto* nueva = new TeclasTrasCierre;  // lives as long as the program
            // For good: it follows which keys are down from before the first dialog shows.
            qApp->installEventFilter(nueva);
            return nueva;
        }();
        return *t;
    }
    // Where the presses reached so far end: those after it were pressed while a dialog shown
    // then was up.
    quint64 Orden() const { return orden_; }
    // From a dialog's answer on; the window behind takes what is kept. The keys pressed since
    // `desde` and not released yet answered the dialog (Alt and the letter, a letter, Enter).
    void Empezar(QWidget* ventana, quint64 desde) {
        for (const auto& [tecla, pulsada] : abajo_)
            if (pulsada.orden > desde) debidas_.insert_or_assign(tecla, Debida{pulsada.cuando});
        retardo_.reset();  // the user may have set another meanwhile
        if (apartando_++ == 0) {
            // A press still kept here has reached no window yet: its release goes with it, not
            // with the answer (a key typed ahead of a box answered by a kept key before it).
            pulsadas_.clear();
            for (const auto& k : cola_)
                if (k->type() == QEvent::KeyPress) pulsadas_.insert(k->key());
        }
        if (ventana) ventana_ = ventana;
        Poner();
    }
    void Terminar() {
        if (--apartando_ == 0) Programar();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type tipo = e->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::ShortcutOverride) return false;
        if (!(o->isWindowType() || o->isWidgetType())) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (DeLaRespuesta(*k)) {
            e->accept();
            return true;
        }
        if (tipo == QEvent::ShortcutOverride) {
            if (AplazarAtajo(o, e)) return true;
            Anotar(*k);  // a shortcut's key reaches no window as a press
            return false;
        }
        if (!puesto_ || !e->spontaneous()) {
            Anotar(*k);
            return false;
        }
        if (apartando_ > 0) {
            // The release of the key that answered the dialog goes with it.
            if (e->type() == QEvent::KeyPress) pulsadas_.insert(k->key());
            else if (!pulsadas_.contains(k->key())) return true;
        }
        cola_.emplace_back(static_cast<QKeyEvent*>(k->clone()));
        Programar();
        return true;
    }

private:
    // A key that answered a dialog acts no more behind it, however late its release comes (a
    // cashier's pace: the release read once the window behind has the keyboard back, where a
    // field's KeyUp would open its code search), nor while it is held down: its repeats and its
    // release are the dialog's. A fresh press of the key is a new key, however soon it comes.
    //
    // Under X a held key repeats as a release and a press of one instant, marked as a repeat only
    // when the press is already read as the release is handed out; but a press and its release
    // typed in one go and the next press of the key (two Enters sent together, or a key held a
    // moment and let go in the instant the next press reaches the display) also share an instant,
    // and are marked alike. What tells them apart is when they come: a key repeats only once it
    // has been held for the display's repeat delay (asked of the display, X's own is 660 ms), and
    // from then on until it is let go; typed again before that delay, it was let go in between. So
    // a press right after a release of its own instant is a repeat from that delay on after the
    // answering press; a press marked as a repeat is one when the key was not released since its
    // last press (a platform that repeats by presses alone). An unmarked press of a key not
    // released is a new one: its release went to another program (let go while that one had the
    // keyboard). The same press seen again (its shortcut check, then the press) is judged alike.
    bool DeLaRespuesta(const QKeyEvent& k) {
        const bool pareja = soltada_ && soltada_->first == k.key() && soltada_->second == k.timestamp();
        if (!pareja) soltada_.reset();
        const auto d = debidas_.find(k.key());
        if (d == debidas_.end()) return false;
        Debida& t = d->second;
        if (k.type() == QEvent::KeyRelease) {
            t.abajo = false;
            soltada_.emplace(k.key(), k.timestamp());
            abajo_.erase(k.key());
            return true;
        }
        // A press, or the shortcut check that comes before it.
        if (pareja && !retardo_) retardo_ = RetardoRepeticionMs();
        const bool tardia = pareja && quint32(k.timestamp() - t.pulsada) >= *retardo_;
        if (tardia || (t.abajo && k.isAutoRepeat())) {
            t.abajo = true;
            return true;
        }
        debidas_.erase(d);
        return false;
    }
    // The keys down, each with the order and instant of its press.
    void Anotar(const QKeyEvent& k) {
        if (k.isAutoRepeat()) return;
        if (k.type() == QEvent::KeyRelease) abajo_.erase(k.key());
        else abajo_[k.key()] = {++orden_, k.timestamp()};  // a press whose release never came is down again now
    }
    // A shortcut (Alt and a button's letter) is answered as its key is read, before the key
    // reaches any window: typed after keys still kept here, it would click its button before
    // they are handed out (a list accepted before its search text reaches it). While keys are
    // kept, or a dialog's answer is being left behind, the shortcut is taken as the focused
    // control's own key, so that it comes here as a key press and waits its turn; handed out, it
    // is answered as a shortcut then (its check, sent by us, is not spontaneous).
    bool AplazarAtajo(QObject* o, QEvent* e) {
        if (cola_.empty() && apartando_ == 0) return false;
        if (!e->spontaneous() || !(o->isWindowType() || o->isWidgetType())) return false;
        e->accept();
        return true;
    }
    // Keys are kept from here on; first among the application's filters again.
    void Poner() {
        if (puesto_) return;
        qApp->installEventFilter(this);
        puesto_ = true;
    }
    void Programar() {
        if (programada_) return;
        programada_ = true;
        QMetaObject::invokeMethod(this, [this] { Entregar(); }, Qt::QueuedConnection);
    }
    // The window that takes a kept key: a modal dialog shown meanwhile, else the one with the
    // keyboard, else the one the last dialog was shown over.
    QWindow* Destino() const {
        if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) return m->windowHandle();
        if (QWindow* w = QGuiApplication::focusWindow()) return w;
        return ventana_ ? ventana_->windowHandle() : nullptr;
    }
    // One key at a time, so that a dialog it opens takes the next ones from its own event loop.
    void Entregar() {
        programada_ = false;
        if (cola_.empty()) {
            if (apartando_ == 0) puesto_ = false;
            return;
        }
        if (apartando_ > 0) return;  // Terminar hands them out
        if (EsperaSinEntrada::Activa() || RetenerEntrada::Activa()) return;
        std::unique_ptr<QKeyEvent> k = std::move(cola_.front());
        cola_.pop_front();
        Programar();
        if (QWindow* w = Destino()) QCoreApplication::sendEvent(w, k.get());
    }

    int apartando_ = 0;
    bool puesto_ = false;
    bool programada_ = false;
    std::deque<std::unique_ptr<QKeyEvent>> cola_;
    std::set<int> pulsadas_;
    struct Pulsada {
        quint64 orden;
        quint64 cuando;
    };
    std::map<int, Pulsada> abajo_;
    quint64 orden_ = 0;
    // A key that answered a dialog: the instant of its press, and whether it is down.
    struct Debida {
        quint64 pulsada;
        bool abajo = true;
    };
    // The display's repeat delay, asked once for each answer. X's instants are milliseconds that
    // wrap at 32 bits.
    std::optional<quint32> retardo_;
    std::map<int, Debida> debidas_;
    std::optional<std::pair<int, quint64>> soltada_;  // the key just released in them, and when
    QPointer<QWidget> ventana_;
};

// A message box that a button's letter answers at once, typed alone (with Alt, the shortcut
// answers it at once as in every modal dialog).
class CajaMensaje final : public QMessageBox {
public:
    explicit CajaMensaje(QWidget* padre) : QMessageBox(padre) {}
    QPushButton* Agregar(const QString& texto) { return addButton(texto, QMessageBox::ActionRole); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            for (QAbstractButton* b : buttons())
                if (!b->shortcut().isEmpty() && b->shortcut()[0].key() == e->key()) {
                    b->click();
                    return;
                }
        QMessageBox::keyPressEvent(e);
    }
};

// Runs everything but the user's input until `listo` holds, for a few seconds at most.
template <class F>
void EsperarTeclado(F listo) {
    constexpr int kPlazoTecladoMs = 3000;
    const EsperaSinEntrada espera;
    const QDeadlineTimer limite(kPlazoTecladoMs);
    while (!listo() && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!listo()) QThread::msleep(2);
    }
}

// The display's keyboard handed to `ventana` (its native window) at once, by the program itself:
// called as a dialog over it is about to go, while the dialog still has the keyboard. A window
// manager gives the keyboard back only once it has seen the dialog go, and meanwhile holds it on a
// window of its own, where a key typed in that instant is lost; handed over first, the keyboard
// never leaves the program's windows, and the manager, told by the display, follows. The window
// must be shown and no longer blocked (the dialog is no longer modal by then).
void DarTecladoA(QWidget& ventana) {
    QWindow* w = ventana.windowHandle();
    if (!w || !w->isVisible()) return;
#if QT_CONFIG(xcb)
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x ? x->connection() : nullptr;
    if (c && !xcb_connection_has_error(c)) {
        // The display's own time: an instant of an event read earlier may be older than the
        // manager's last change of focus, and the display would ignore the request.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(w->winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
#endif
    // Elsewhere no key falls between the windows: the window behind is activated after the dialog
    // (EjecutarModal), as before.
}

// Keys typed ahead of a dialog are the dialog's: they reach the window that has the keyboard when
// they are read (those read for the window behind are readdressed to the dialog, see
// TeclasAdelantadas.h). So the dialog is shown and waited for, reading everything but the user's
// input, until it has the keyboard; a window system that never gives it one lets it go on after a
// few seconds (a loaded machine may take a good part of a second). False when the dialog was
// answered meanwhile.
bool MostrarConTeclado(QDialog& d) {
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    EsperarTeclado([&] { return !d.isVisible() || d.isActiveWindow(); });
    return d.isVisible();
}

// Every modal dialog of the program is run here: it takes the keys typed ahead of it, and those
// typed on after its answer reach the window behind. Afterwards that window is active again and
// its control that had the focus has it back, so that the next key goes where it went before (a
// desktop without a window manager activates nothing by itself); code that runs after the dialog
// may still move the focus elsewhere. Answers the dialog's result code.
int EjecutarModal(QDialog& d) {
    const QPointer<QWidget> ventana = QApplication::activeWindow();
    const QPointer<QWidget> foco = QApplication::focusWidget();
    TeclasTrasCierre& teclas = TeclasTrasCierre::Una();
    const quint64 desde = teclas.Orden();
    bool respondida = false;
    const QMetaObject::Connection alResponder = QObject::connect(&d, &QDialog::finished, &teclas, [&] {
        if (!respondida) teclas.Empezar(ventana, desde);
        respondida = true;
    });
    // Also when the program ends from inside the dialog.
    struct AlSalir {
        const QMetaObject::Connection& conexion;
        const bool& respondida;
        ~AlSalir() {
            QObject::disconnect(conexion);
            if (respondida) TeclasTrasCierre::Una().Terminar();
        }
    } alSalir{alResponder, respondida};
    // Before the dialog's window goes, while it has the keyboard (not when the user took the
    // keyboard to another program meanwhile): the window behind takes the keyboard.
    if (MostrarConTeclado(d)) {
        const QMetaObject::Connection alOcultar =
            QObject::connect(d.windowHandle(), &QWindow::visibleChanged, &teclas, [&d, ventana](bool visible) {
                if (visible || !ventana || ventana == &d) return;
                if (QGuiApplication::focusWindow() == d.windowHandle()) DarTecladoA(*ventana);
            });
        d.exec();
        QObject::disconnect(alOcultar);
    }
    if (!ventana || !ventana->isVisible()) return d.result();
    ventana->activateWindow();
    const QWidget* ahora = QApplication::focusWidget();
    if (foco && foco->isVisible() && foco->isEnabled() && (!ahora || ahora->window() != ventana))
        foco->setFocus();
    // Keys read before the window behind has the keyboard would still be the dialog's.
    if (respondida)
        EsperarTeclado([&] {
            return !ventana || !ventana->isVisible() || QGuiApplication::focusWindow() == ventana->windowHandle();
        });
    return d.result();
}

class DialogosQt final : public ServicioDialogos {
public:
    // Its dialogs take the keys typed ahead of them, whatever window those were read for.
    DialogosQt() { CuidarTeclasAdelantadas(); }

    int MsgBox(const QString& prompt, int botones, const QString& titulo) override {
        CajaMensaje box(QApplication::activeWindow());
        box.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
        box.setText(prompt);
        box.setTextFormat(Qt::PlainText);
        switch (botones & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        const std::vector<BotonTexto> lista = BotonesDe(botones);
        // One role for every button keeps the platform's order on every desktop's layout;
        // the escape button is set by hand below.
        std::vector<QPushButton*> pulsadores;
        for (const auto& b : lista) pulsadores.push_back(box.Agregar(QString::fromUtf8(b.texto)));
        size_t defecto = (botones & vbDefaultButton3) ? 2 : (botones & vbDefaultButton2) ? 1 : 0;
        if (defecto >= pulsadores.size()) defecto = 0;
        box.setDefaultButton(pulsadores[defecto]);
        // Esc and the close button answer Cancel when there is one, OK when it is the only
        // button, and Abort in an error box (Abort/Retry/Ignore: leave, as a cancel does); a
        // Yes/No question waits for its answer.
        for (size_t i = 0; i < lista.size(); ++i)
            if (lista[i].codigo == vbCancel || lista[i].codigo == vbAbort) box.setEscapeButton(pulsadores[i]);
        if (lista.size() == 1) box.setEscapeButton(pulsadores[0]);
        if (botones & vbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
        EjecutarModal(box);
        for (size_t i = 0; i < pulsadores.size(); ++i)
            if (box.clickedButton() == pulsadores[i]) return lista[i].codigo;
        for (const auto& b : lista) if (b.codigo == vbCancel) return vbCancel;
        return lista.front().codigo;
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                    bool oculto) override {
        QInputDialog d(QApplication::activeWindow());
        d.setWindowTitle(titulo.isEmpty() ? QApplication::applicationName() : titulo);
        d.setLabelText(prompt);
        d.setInputMode(QInputDialog::TextInput);
        d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
        d.setTextValue(defecto);
        d.setOkButtonText(QStringLiteral("Aceptar"));
        d.setCancelButtonText(QStringLiteral("Cancelar"));
        if (EjecutarModal(d) != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    }

    QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) override {
        QFileDialog d(QApplication::activeWindow(), titulo, QString(carpeta).replace(u'\\', u'/'), filtro);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setOption(QFileDialog::DontUseNativeDialog, true);  // so that the captions below show
        d.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
        d.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
        d.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
        d.setLabelText(QFileDialog::Accept, QStringLiteral("&Abrir"));
        d.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().constFirst();
    }

    int MostrarModal(QDialog& forma) override {
        return EjecutarModal(forma);
    }
};

DialogosQt& Qt_() {
    static DialogosQt d;
    return d;
}
ServicioDialogos* g_servicio = nullptr;

}  // namespace

ServicioDialogos& ServicioDialogos::Actual() { return g_servicio ? *g_servicio : Qt_(); }
void ServicioDialogos::Instalar(ServicioDialogos* servicio) { g_servicio = servicio; }

int MsgBox(const QString& prompt, int botones, const QString& titulo) {
    return ServicioDialogos::Actual().MsgBox(prompt, botones, titulo);
}
std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto, bool oculto) {
    return ServicioDialogos::Actual().InputBox(prompt, titulo, defecto, oculto);
}
int MostrarModal(QDialog& forma) { return ServicioDialogos::Actual().MostrarModal(forma); }
