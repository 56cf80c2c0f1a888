// The items: the default catalogues, adding and finding items, and each item's state (visible,
// enabled, badge, attention, check box).
#include "toolbar/UtilQuim.h"

namespace {

// One row of the default catalogue. Its place in kCatalogo becomes its slot index, because
// AddItemInternal appends the rows in order.
struct ItemCatalogo {
    const char* clave;
    const char* caption;
    const char* toolTip;
};
// The catalogue that LoadDefaultItems loads, in slot order. Only the seven keys listed in
// IsDefaultVisibleKey start out visible. The other twelve are loaded hidden, and a host can show
// them by key.
const ItemCatalogo kCatalogo[19] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

// Same as ItemCatalogo, plus icono, which is an index into baseIcons_. CacheBaseIcons must fill
// baseIcons_ before any row is used.
struct ItemReportes {
    const char* clave;
    const char* caption;
    const char* toolTip;
    int icono;
};
// The reports bar fills slots 0 to 4 in this order. The literal 5 in LoadDefaultItemsReportes must
// match the size of this array.
const ItemReportes kReportes[5] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla", 15},
    {"IMPRESORA", "Impresora", "Imprimir", 16},
    {"CONSULTAR", "Consultar", "Consultar", 3},
    {"COMPARTIR", "Compartir", "Compartir", 17},
    {"CERRAR", "Cerrar", "Cerrar formulario", 7},
};

}  // namespace

// Ignores case and surrounding blanks, so " nuevo " becomes "NUEVO" and is visible. The list is
// built once, on the first call.
bool UtilQuim::IsDefaultVisibleKey(const QString& clave) {
    static const QStringList visibles = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};
    return visibles.contains(clave.trimmed().toUpper());
}

// A linear scan that returns the first slot whose upper-cased key equals the trimmed, upper-cased
// tag. A blank tag or no match gives -1, and every caller checks for that value.
int UtilQuim::FindItem(const QString& BTag) const {
    const QString k = BTag.trimmed().toUpper();
    if (k.isEmpty()) return -1;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[size_t(i)].Key.toUpper() == k) return i;
    return -1;
}

void UtilQuim::ClearItems() {
    // Resets every slot up to slotBound_, not just the used ones, so no stale key or caption is
    // left past the new count of zero. Active and hover are cleared because their slots no longer
    // hold items.
    for (int i = 0; i <= slotBound_; ++i) ResetItemSlot(i);
    itemCount_ = 0;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    LayoutItems();
}

// Adds a new key or updates an existing one in place; keys are matched case-insensitively. It
// returns false only for a blank tag. Re-adding a key keeps its slot and its Enabled state.
bool UtilQuim::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
    const QString clave = BTag.trimmed();
    if (clave.isEmpty()) return false;
    int i = FindItem(clave);
    const bool nuevo = i < 0;
    if (nuevo) {
        // The capacity must cover index itemCount_ before that index is used for a new slot.
        EnsureCapacity(itemCount_);
        i = itemCount_++;
    }
    ToolbarItem& it = items_[size_t(i)];
    it.Key = clave;
    SetBaseIconAt(i, clave);
    it.Caption = BCaption;
    // A blank tooltip falls back to the caption. For example, ("X", "Files", " ") gets "Files" as
    // its tooltip.
    it.ToolTip = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
    it.Visible = true;
    // Only new items start enabled, so re-adding a disabled key does not enable it.
    if (nuevo) it.Enabled = true;
    ResolverIconos(i, ResolveImageFolder());
    LayoutItems();
    // Called last, after the slot holds the key. For IMPRESORA and COMPARTIR this sets the
    // control-wide flag, not the item's own field.
    SetItemCheckable(clave, bCheckable);
    return true;
}

// Appends without checking for duplicates and without layout; LoadDefaultItems lays out once at
// the end. If the slot's caption memory is not blank, it replaces the catalogue caption. The
// memory is then overwritten with this call's caption.
void UtilQuim::AddItemInternal(const QString& clave, const QString& caption, const QString& toolTip) {
    EnsureCapacity(itemCount_);
    const int i = itemCount_++;
    Elementos& el = elementos_[size_t(i)];
    const QString memoria = el.memoria.trimmed();
    ToolbarItem& it = items_[size_t(i)];
    it.Key = clave;
    it.Caption = memoria.isEmpty() ? caption : memoria;
    it.ToolTip = toolTip;
    // Visibility comes from the key, so 7 of the 19 catalogue rows start visible.
    it.Visible = IsDefaultVisibleKey(clave);
    it.Enabled = true;
    it.Badge = 0;
    el.memoria = caption;
}

void UtilQuim::LoadDefaultItems() {
    // Clearing first makes the catalogue start again at slot 0. Without it, a second call would
    // append a second set of keys that FindItem could never reach.
    ClearItems();
    for (const ItemCatalogo& c : kCatalogo)
        AddItemInternal(QString::fromUtf8(c.clave), QString::fromUtf8(c.caption), QString::fromUtf8(c.toolTip));
    activeIndex_ = -1;
    LayoutItems();
}

void UtilQuim::LoadDefaultItemsReportes() {
    // Must run before the loop, which reads baseIcons_ by each row's icono index.
    CacheBaseIcons();
    // Every slot up to slotBound_ is reset. Only slots 0 to 4 are refilled, so any later slots
    // stay empty.
    for (int s = 0; s <= slotBound_; ++s) {
        ResetItemSlot(s);
        if (s >= 5) continue;
        const ItemReportes& r = kReportes[s];
        ToolbarItem& it = items_[size_t(s)];
        it.Key = QString::fromUtf8(r.clave);
        it.Caption = QString::fromUtf8(r.caption);
        it.ToolTip = QString::fromUtf8(r.toolTip);
        it.Visible = true;
        it.Enabled = true;
        it.Badge = 0;
        // For example, the PANTALLA row takes baseIcons_[15] as its base image.
        elementos_[size_t(s)].imagenBase = baseIcons_[size_t(r.icono)];
        // The slot's caption memory is left alone: it would carry these captions over to the
        // default catalogue loaded afterwards, under other keys.
    }
    itemCount_ = 5;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    LayoutItems();
}

void UtilQuim::LoadVSCodeSample() {
    // Built with AddItem, so each sample item is visible and enabled and is laid out as it is
    // added.
    ClearItems();
    AddItem("FILES", "Files", "Explorador");
    AddItem("SEARCH", "Search", "Busqueda");
    AddItem("GIT", "Source", "Control de codigo");
    AddItem("RUN", "Run", "Run y debug");
    AddItem("EXT", "Ext", "Extensiones");
    AddItem("AI", "AI", "Asistente");
}

void UtilQuim::EnsureDefaultItems() {
    // Loads the catalogue only when there are no items, so a list the host has already built is
    // kept.
    if (itemCount_ <= 0) LoadDefaultItems();
}

bool UtilQuim::SetItemIcon(const QString&, const QString&) { return false; }

void UtilQuim::SetItemBadge(const QString& BTag, int nCount) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    // A negative count is stored as 0, so -3 shows no badge. Only this item is repainted.
    items_[size_t(i)].Badge = nCount < 0 ? 0 : nCount;
    RepaintItem(i);
}

void UtilQuim::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    items_[size_t(i)].Attention = bAttention;
    // A colour of -1 keeps the previous attention colour.
    if (nColor != -1) items_[size_t(i)].AttentionColor = nColor;
    RepaintItem(i);
}

bool UtilQuim::ItemAttention(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Attention;
}

void UtilQuim::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = FindItem(BTag);
    // An unknown key or an unchanged value does nothing, so no relayout happens.
    if (i < 0 || items_[size_t(i)].Visible == bVisible) return;
    items_[size_t(i)].Visible = bVisible;
    // A hidden item cannot stay active.
    if (!bVisible && activeIndex_ == i) activeIndex_ = -1;
    LayoutItems();
}

bool UtilQuim::ItemVisible(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Visible;
}

void UtilQuim::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = FindItem(BTag);
    // An unknown key or an unchanged value does nothing. Only this item is repainted, because the
    // enabled state does not change the layout.
    if (i < 0 || items_[size_t(i)].Enabled == bEnabled) return;
    items_[size_t(i)].Enabled = bEnabled;
    if (!bEnabled) {
        // A disabled item cannot stay active or hovered.
        if (activeIndex_ == i) activeIndex_ = -1;
        if (hoverIndex_ == i) hoverIndex_ = -1;
    }
    RepaintItem(i);
}

bool UtilQuim::ItemEnabled(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Enabled;
}

void UtilQuim::SetActive(const QString& BTag) {
    const int i = FindItem(BTag);
    // A hidden or disabled item cannot become active; the call is ignored without any signal.
    if (i < 0 || !items_[size_t(i)].Visible || !items_[size_t(i)].Enabled) return;
    activeIndex_ = i;
    LayoutItems();
}

bool UtilQuim::CheckableAt(int i) const {
    // Out-of-range indexes, including FindItem's -1, return false, so callers can pass a failed
    // lookup directly.
    if (i < 0 || i >= itemCount_) return false;
    const QString k = items_[size_t(i)].Key.toUpper();
    // IMPRESORA and COMPARTIR keep their check state in control-wide properties, not in the item.
    // That state therefore survives ClearItems and catalogue reloads.
    if (k == QLatin1String("IMPRESORA")) return impresoraCheckable_;
    if (k == QLatin1String("COMPARTIR")) return compartirCheckable_;
    return items_[size_t(i)].Checkable;
}

bool UtilQuim::CheckedAt(int i) const {
    if (i < 0 || i >= itemCount_) return false;
    const QString k = items_[size_t(i)].Key.toUpper();
    if (k == QLatin1String("IMPRESORA")) return impresoraChecked_;
    if (k == QLatin1String("COMPARTIR")) return compartirChecked_;
    return items_[size_t(i)].Checked;
}

void UtilQuim::SetCheckedAt(int i, bool v) {
    // Does not check whether the item is checkable; SetItemChecked makes that check first.
    if (i < 0 || i >= itemCount_) return;
    const QString k = items_[size_t(i)].Key.toUpper();
    if (k == QLatin1String("IMPRESORA")) impresoraChecked_ = v;
    else if (k == QLatin1String("COMPARTIR")) compartirChecked_ = v;
    else items_[size_t(i)].Checked = v;
}

void UtilQuim::SetItemCheckable(const QString& BTag, bool bCheckable) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    const QString k = BTag.trimmed().toUpper();
    if (k == QLatin1String("IMPRESORA")) {
        impresoraCheckable_ = bCheckable;
        // Making an item uncheckable also clears its check mark, so an unchecked state is never
        // left showing a check.
        if (!bCheckable) impresoraChecked_ = false;
    } else if (k == QLatin1String("COMPARTIR")) {
        compartirCheckable_ = bCheckable;
        if (!bCheckable) compartirChecked_ = false;
    } else {
        items_[size_t(i)].Checkable = bCheckable;
        if (!bCheckable) items_[size_t(i)].Checked = false;
    }
    RepaintItem(i);
}

bool UtilQuim::ItemCheckable(const QString& BTag) const { return CheckableAt(FindItem(BTag)); }

void UtilQuim::SetItemChecked(const QString& BTag, bool bChecked) {
    const int i = FindItem(BTag);
    // An unknown key or a non-checkable item is ignored.
    if (!CheckableAt(i)) return;
    SetCheckedAt(i, bChecked);
    RepaintItem(i);
}

bool UtilQuim::ItemChecked(const QString& BTag) const { return CheckedAt(FindItem(BTag)); }
