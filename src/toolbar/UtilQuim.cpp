// Construction of the control, its item slots and their visual elements, and batched updates.
#include "toolbar/UtilQuim.h"

#include <algorithm>
#include <stdexcept>

UtilQuim::UtilQuim(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UtilQuim1"));
    setMouseTracking(true);
    // Clicking the toolbar must not take the focus from the host's field being edited.
    setFocusPolicy(Qt::NoFocus);
    Initialize();
}

void UtilQuim::Initialize() {
    // Slots 0..18 and their elements are sized before the icons, caption font and layout touch
    // them.
    EnsureCapacity(18);
    CreateItemControls(slotBound_);
    CacheBaseIcons();
    ApplyCaptionFont();
    LayoutItems();
}

void UtilQuim::EnsureCapacity(int indice) {
    if (indice < 0) return;
    if (slotBound_ > 0) {
        if (indice <= slotBound_) return;
        long nueva = slotBound_;
        while (nueva < indice) nueva = 2 * nueva + 1;
        if (nueva > 32767) throw std::overflow_error("Desbordamiento");
        const int anterior = slotBound_;
        items_.resize(size_t(nueva) + 1);
        slotBound_ = int(nueva);
        CreateItemControls(slotBound_);
        // Only the new slots are reset, so existing items keep their data.
        for (int i = anterior + 1; i <= slotBound_; ++i) ResetItemSlot(i);
        return;
    }
    // On the first call the bound is at least 18, and every slot from 0 up to it starts empty.
    const int cota = std::max(18, indice);
    items_.assign(size_t(cota) + 1, ToolbarItem{});
    slotBound_ = cota;
    CreateItemControls(cota);
    for (int i = 0; i <= cota; ++i) ResetItemSlot(i);
}

void UtilQuim::ResetItemSlot(int i) {
    if (i >= 0 && i < int(items_.size())) items_[size_t(i)] = ToolbarItem{};
}

void UtilQuim::CreateItemControls(int cota) {
    if (cota < 0) cota = 18;
    // A bound below the loaded one keeps the existing elements. Otherwise every slot's elements,
    // old and new, have their visibility flags cleared.
    if (cota < loadedBound_) return;
    // A size of zero or less falls back to 9 points for the captions of new slots.
    if (baseFontSize_ <= 0) baseFontSize_ = 9;
    if (int(elementos_.size()) < cota + 1) {
        Elementos modelo;
        modelo.fuente = QFont(fuenteCaption_);
        modelo.fuente.setPointSizeF(baseFontSize_);
        modelo.badgeFuente = QFont(QStringLiteral("MS Sans Serif"));
        modelo.badgeFuente.setPointSizeF(8.25);
        // New slots copy this model, while slots that already have elements keep their fonts.
        elementos_.resize(size_t(cota) + 1, modelo);
    }
    for (int i = 0; i <= cota; ++i) {
        Elementos& el = elementos_[size_t(i)];
        el.itemVisible = false;
        el.borde = false;
        el.textoVisible = false;
        el.ajusteLinea = false;
        el.badgeVisible = false;
        el.iconoVisible = false;
    }
    loadedBound_ = cota;
}

void UtilQuim::BeginUpdate() { ++updateDepth_; }

// Calls nest: only the EndUpdate that brings the depth to zero runs a deferred layout. An extra
// EndUpdate never drives the depth below zero.
void UtilQuim::EndUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && layoutPending_) {
        layoutPending_ = false;
        LayoutItems();
    }
}
