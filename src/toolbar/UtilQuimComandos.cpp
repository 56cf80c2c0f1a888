// Commands: the host's shortcut keys and the mouse turned into clicks on items, hovering and
// tool tips.
#include "toolbar/UtilQuim.h"

#include "platform/Salida.h"
#include "platform/Teclas.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

bool UtilQuim::IsItemUsable(const QString& clave) const {
    const int i = FindItem(clave);
    // False when the key is not found, the item is hidden or the item is disabled.
    return i >= 0 && items_[size_t(i)].Visible && items_[size_t(i)].Enabled;
}

// Escape maps to CANCELAR, vbKeyF1 + 1..5 to GRABAR..PLANILLA and vbKeyF1 + 9 to BORRAR. Any other
// key does nothing.
void UtilQuim::KeyAnalisis(int KeyCode) {
    QString clave;
    switch (KeyCode) {
    case vbKeyEscape: clave = QStringLiteral("CANCELAR"); break;
    case vbKeyF1 + 1: clave = QStringLiteral("GRABAR"); break;
    case vbKeyF1 + 2: clave = QStringLiteral("NUEVO"); break;
    case vbKeyF1 + 3: clave = QStringLiteral("REPORTE"); break;
    case vbKeyF1 + 4: clave = QStringLiteral("CONSULTAR"); break;
    case vbKeyF1 + 5: clave = QStringLiteral("PLANILLA"); break;
    case vbKeyF1 + 9: clave = QStringLiteral("BORRAR"); break;
    default: return;
    }
    // Escape falls back to CERRAR when CANCELAR is unusable. Nothing is emitted if neither can be
    // used.
    if (KeyCode == vbKeyEscape && !IsItemUsable(clave)) {
        if (!IsItemUsable(QStringLiteral("CERRAR"))) return;
        clave = QStringLiteral("CERRAR");
    } else if (!IsItemUsable(clave)) {
        return;
    }
    emit click(clave.toUpper());
}

void UtilQuim::ClickItem(int i) {
    if (!enabled_ || i < 0 || i >= itemCount_) return;
    if (!items_[size_t(i)].Visible || !items_[size_t(i)].Enabled) return;
    // Copies: the host's handlers may add items, which moves them.
    const QString clave = items_[size_t(i)].Key.toUpper(), caption = items_[size_t(i)].Caption;
    // A checkable item flips its state and reports it before the click signal, so handlers see the
    // new state.
    if (CheckableAt(i)) {
        const bool nuevo = !CheckedAt(i);
        SetCheckedAt(i, nuevo);
        emit CheckClick(nuevo, caption);
    }
    const int anterior = activeIndex_;
    activeIndex_ = i;
    // RepaintItem ignores -1, so a first click with no previous active item is harmless.
    if (anterior != i) RepaintItem(anterior);
    RepaintItem(i);
    try {
        emit click(clave);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        // a failing handler of the host does not undo the click
    }
}

void UtilQuim::SetHoverItem(int i) {
    // An index out of range, or a disabled control, clears the hover. Setting the same index again
    // returns early without repainting.
    if (!enabled_ || i < -1 || i >= itemCount_) i = -1;
    if (i == hoverIndex_) return;
    const int anterior = hoverIndex_;
    hoverIndex_ = i;
    RepaintItem(anterior);
    RepaintItem(i);
}

// Multiplies the pixel point by Escala to get twips. It tests only the visible parts, and the
// lowest index wins. Example: at 15 twips per pixel, (10, 20) becomes (150, 300).
int UtilQuim::IndiceEn(const QPointF& puntoPixeles) const {
    const double e = Escala();
    const QPointF q(puntoPixeles.x() * e, puntoPixeles.y() * e);
    for (int i = 0; i < itemCount_ && i < int(elementos_.size()); ++i) {
        const Elementos& el = elementos_[size_t(i)];
        if ((el.badgeVisible && el.badge.contains(q)) || (el.textoVisible && el.texto.contains(q)) ||
            (el.iconoVisible && el.icono.contains(q)) || (el.itemVisible && el.item.contains(q)))
            return i;
    }
    return -1;
}

void UtilQuim::resizeEvent(QResizeEvent*) { LayoutItems(); }

void UtilQuim::mouseMoveEvent(QMouseEvent* e) { SetHoverItem(IndiceEn(e->position())); }

void UtilQuim::mousePressEvent(QMouseEvent* e) {
    // A button other than the left one stores -1, so its release can never match a press.
    pulsado_ = e->button() == Qt::LeftButton ? IndiceEn(e->position()) : -1;
}

void UtilQuim::mouseReleaseEvent(QMouseEvent* e) {
    const int i = e->button() == Qt::LeftButton ? IndiceEn(e->position()) : -1;
    const int pulsado = pulsado_;
    pulsado_ = -1;
    // A click needs the left button to go down and up on the same item. pulsado_ is cleared on
    // every release.
    if (i >= 0 && i == pulsado) ClickItem(i);
}

void UtilQuim::focusOutEvent(QFocusEvent*) {
    // Losing focus drops the hover and active highlights.
    hoverIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
}

bool UtilQuim::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const int i = IndiceEn(h->pos());
        const QString texto = i >= 0 ? elementos_[size_t(i)].toolTip : QString();
        // Items with no tool tip text hide any tip that is showing. Returning true consumes the
        // event either way.
        if (texto.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(h->globalPos(), texto, this);
        return true;
    }
    return QWidget::event(e);
}
