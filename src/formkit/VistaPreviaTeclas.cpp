#include "formkit/VistaPreviaTeclas.h"

#include "platform/Teclas.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
// Seen by the receiver's own filters, which run after the application's: the key has passed them.
class FinFiltros : public QObject {
public:
    explicit FinFiltros(const QEvent*& enFiltros) : enFiltros_(enFiltros) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e == enFiltros_) {
            enFiltros_ = nullptr;
            o->removeEventFilter(this);
        }
        return false;
    }

private:
    const QEvent*& enFiltros_;
};
}  // namespace

VistaPreviaTeclas::VistaPreviaTeclas() : fin_(std::make_unique<FinFiltros>(enFiltros_)) {}
VistaPreviaTeclas::~VistaPreviaTeclas() = default;

VistaPreviaTeclas::Tecla VistaPreviaTeclas::Ver(const QWidget* forma, QObject* objeto, const QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease) || !objeto->isWidgetType()) return {};
    auto* w = static_cast<QWidget*>(objeto);
    if (w->window() != forma) return {};
    // The key seen last has ended by the time its release reaches the form.
    if (tipo == QEvent::KeyRelease) {
        vista_ = nullptr;
        return {};
    }
    const auto* tecla = static_cast<const QKeyEvent*>(evento);
    // The same event object may be reused for a later key: its time tells them apart.
    if (vista_ == evento && momento_ == tecla->timestamp() && receptor_ &&
        ((w != receptor_ && w->isAncestorOf(receptor_)) || (w == receptor_ && enFiltros_ == evento)))
        return {};
    const QWidget* receptor = QApplication::focusWidget();
    if (!receptor || receptor->window() != forma) receptor = forma;
    if (w != receptor) return {};
    vista_ = evento;
    momento_ = tecla->timestamp();
    receptor_ = w;
    enFiltros_ = evento;
    w->installEventFilter(fin_.get());
    return {CodigoTecla(tecla), EstadoShift(tecla->modifiers())};
}
