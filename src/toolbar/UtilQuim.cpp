#include "toolbar/UtilQuim.h"

#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"
#include "startup/IniEstacion.h"
#include "toolbar/ModUtilQuimBar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace ModUtilQuimBar;

namespace {

const QString kIni = QStringLiteral("rt500mx.ini");
const QChar kNbsp(0x00A0);

struct Paleta {
    int normal, activo, barra;
};
// Themes 1..5.
const Paleta kPaletas[5] = {
    {RGB(96, 138, 204), RGB(20, 78, 170), RGB(170, 205, 245)},
    {RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)},
    {RGB(160, 155, 135), RGB(130, 125, 105), RGB(70, 70, 70)},
    {RGB(135, 133, 150), RGB(105, 103, 125), RGB(35, 75, 150)},
    {RGB(122, 122, 122), RGB(88, 88, 88), RGB(212, 212, 212)},
};

struct ItemCatalogo {
    const char* clave;
    const char* caption;
    const char* toolTip;
};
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

struct ItemReportes {
    const char* clave;
    const char* caption;
    const char* toolTip;
    int icono;
};
const ItemReportes kReportes[5] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla", 15},
    {"IMPRESORA", "Impresora", "Imprimir", 16},
    {"CONSULTAR", "Consultar", "Consultar", 3},
    {"COMPARTIR", "Compartir", "Compartir", 17},
    {"CERRAR", "Cerrar", "Cerrar formulario", 7},
};

// Keyed pairs as the host's store names them: read and written under the same part, except
// the CONSULTAR pair (read as "Consultar", written as "consultar": one entry all the same).
struct ParGuardado {
    const char* leido;
    const char* escrito;
    const char* clave;
};
const ParGuardado kPares[23] = {
    {"Nuevo", "Nuevo", "NUEVO"},
    {"Borrar", "Borrar", "BORRAR"},
    {"Reporte", "Reporte", "REPORTE"},
    {"Consultar", "consultar", "CONSULTAR"},
    {"Planilla", "Planilla", "PLANILLA"},
    {"Cancelar", "Cancelar", "CANCELAR"},
    {"Grabar", "Grabar", "GRABAR"},
    {"Cerrar", "Cerrar", "CERRAR"},
    {"Cliente", "Cliente", "CLIENTE"},
    {"Pedido", "Pedido", "PEDIDO"},
    {"Remito", "Remito", "REMITO"},
    {"Cajero", "Cajero", "CAJERO"},
    {"Caja", "Caja", "CAJA"},
    {"UnidadNegocio", "UnidadNegocio", "UNIDADNEGOCIO"},
    {"Importar", "Importar", "IMPORTAR"},
    {"ProcesarIA", "ProcesarIA", "PROCESARIA"},
    {"Pantalla", "Pantalla", "PANTALLA"},
    {"Impresora", "Impresora", "IMPRESORA"},
    {"Compartir", "Compartir", "COMPARTIR"},
    {"Ajustes", "Ajustes", "AJUSTES"},
    {"Cambiar", "Cambiar", "CAMBIAR"},
    {"Change", "Change", "CHANGE"},
    {"Caus", "Caus", "CAUS"},
};

// The platform's Boolean conversion of a variant; false when it has none (type mismatch).
bool ABooleano(const Variant& v, bool* resultado) {
    try {
        *resultado = Conv::CBool(v);
        return true;
    } catch (const ErrVb&) {
        return false;
    }
}

QString ConBlancosDuros(QString s) {
    s.replace(u' ', kNbsp);
    return s;
}

bool TerminaEnPng(const QString& archivo) { return archivo.trimmed().toLower().endsWith(QLatin1String(".png")); }

}  // namespace

UtilQuim::UtilQuim(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UtilQuim1"));
    setMouseTracking(true);
    // Clicking the toolbar must not take the focus from the host's field being edited.
    setFocusPolicy(Qt::NoFocus);
    Initialize();
}

void UtilQuim::Initialize() {
    EnsureCapacity(18);
    CreateItemControls(slotBound_);
    CacheBaseIcons();
    ApplyCaptionFont();
    LayoutItems();
}

// ---------------------------------------------------------------- slots and items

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
        for (int i = anterior + 1; i <= slotBound_; ++i) ResetItemSlot(i);
        return;
    }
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
    if (cota < loadedBound_) return;
    if (baseFontSize_ <= 0) baseFontSize_ = 9;
    if (int(elementos_.size()) < cota + 1) {
        Elementos modelo;
        modelo.fuente = QFont(fuenteCaption_);
        modelo.fuente.setPointSizeF(baseFontSize_);
        modelo.badgeFuente = QFont(QStringLiteral("MS Sans Serif"));
        modelo.badgeFuente.setPointSizeF(8.25);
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

void UtilQuim::CacheBaseIcons() {
    // The built-in pictures are empty: the icons that show come from files.
    if (baseIconsCached_) return;
    for (int i = 0; i <= 18 && i < int(elementos_.size()); ++i) baseIcons_[size_t(i)] = elementos_[size_t(i)].imagenBase;
    baseIconsCached_ = true;
}

int UtilQuim::BaseIconIndex(const QString& clave) {
    const QString k = clave.trimmed().toUpper();
    static const QStringList tabla[19] = {
        {"NUEVO"}, {"BORRAR"}, {"REPORTE"}, {"CONSULTAR"}, {"PLANILLA"}, {"CANCELAR"}, {"GRABAR"},
        {"CERRAR"}, {"CLIENTE"}, {"PEDIDO"}, {"REMITO"}, {"CAJERO", "CAJA"},
        {"UNIDADNEGOCIO", "UNIDAD DE NEGOCIO", "CAMBIAR", "CHANGE"}, {"IMPORTAR"},
        {"PROCESARIA", "PROCESAR IA", "PROCESAR CON IA", "PROCESAR CON I.A."}, {"PANTALLA"},
        {"IMPRESORA"}, {"COMPARTIR"}, {"AJUSTES"}};
    for (int i = 0; i < 19; ++i)
        if (tabla[i].contains(k)) return i;
    return -1;
}

bool UtilQuim::IsDefaultVisibleKey(const QString& clave) {
    static const QStringList visibles = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};
    return visibles.contains(clave.trimmed().toUpper());
}

void UtilQuim::SetBaseIconAt(int indice, const QString& clave) {
    if (indice < 0 || indice > slotBound_) return;
    CacheBaseIcons();
    const int k = BaseIconIndex(clave);
    if (k != -1) elementos_[size_t(indice)].imagenBase = baseIcons_[size_t(k)];
}

int UtilQuim::FindItem(const QString& BTag) const {
    const QString k = BTag.trimmed().toUpper();
    if (k.isEmpty()) return -1;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[size_t(i)].Key.toUpper() == k) return i;
    return -1;
}

void UtilQuim::ClearItems() {
    for (int i = 0; i <= slotBound_; ++i) ResetItemSlot(i);
    itemCount_ = 0;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    LayoutItems();
}

bool UtilQuim::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
    const QString clave = BTag.trimmed();
    if (clave.isEmpty()) return false;
    int i = FindItem(clave);
    const bool nuevo = i < 0;
    if (nuevo) {
        EnsureCapacity(itemCount_);
        i = itemCount_++;
    }
    ToolbarItem& it = items_[size_t(i)];
    it.Key = clave;
    SetBaseIconAt(i, clave);
    it.Caption = BCaption;
    it.ToolTip = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
    it.Visible = true;
    if (nuevo) it.Enabled = true;
    ResolverIconos(i, ResolveImageFolder());
    LayoutItems();
    SetItemCheckable(clave, bCheckable);
    return true;
}

void UtilQuim::AddItemInternal(const QString& clave, const QString& caption, const QString& toolTip) {
    EnsureCapacity(itemCount_);
    const int i = itemCount_++;
    Elementos& el = elementos_[size_t(i)];
    const QString memoria = el.memoria.trimmed();
    ToolbarItem& it = items_[size_t(i)];
    it.Key = clave;
    it.Caption = memoria.isEmpty() ? caption : memoria;
    it.ToolTip = toolTip;
    it.Visible = IsDefaultVisibleKey(clave);
    it.Enabled = true;
    it.Badge = 0;
    el.memoria = caption;
}

void UtilQuim::LoadDefaultItems() {
    ClearItems();
    for (const ItemCatalogo& c : kCatalogo)
        AddItemInternal(QString::fromUtf8(c.clave), QString::fromUtf8(c.caption), QString::fromUtf8(c.toolTip));
    activeIndex_ = -1;
    LayoutItems();
}

void UtilQuim::LoadDefaultItemsReportes() {
    CacheBaseIcons();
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
    ClearItems();
    AddItem("FILES", "Files", "Explorador");
    AddItem("SEARCH", "Search", "Busqueda");
    AddItem("GIT", "Source", "Control de codigo");
    AddItem("RUN", "Run", "Run y debug");
    AddItem("EXT", "Ext", "Extensiones");
    AddItem("AI", "AI", "Asistente");
}

void UtilQuim::EnsureDefaultItems() {
    if (itemCount_ <= 0) LoadDefaultItems();
}

bool UtilQuim::SetItemIcon(const QString&, const QString&) { return false; }

void UtilQuim::SetItemBadge(const QString& BTag, int nCount) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    items_[size_t(i)].Badge = nCount < 0 ? 0 : nCount;
    RepaintItem(i);
}

void UtilQuim::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
    const int i = FindItem(BTag);
    if (i < 0) return;
    items_[size_t(i)].Attention = bAttention;
    if (nColor != -1) items_[size_t(i)].AttentionColor = nColor;
    RepaintItem(i);
}

bool UtilQuim::ItemAttention(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Attention;
}

void UtilQuim::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = FindItem(BTag);
    if (i < 0 || items_[size_t(i)].Visible == bVisible) return;
    items_[size_t(i)].Visible = bVisible;
    if (!bVisible && activeIndex_ == i) activeIndex_ = -1;
    LayoutItems();
}

bool UtilQuim::ItemVisible(const QString& BTag) const {
    const int i = FindItem(BTag);
    return i >= 0 && items_[size_t(i)].Visible;
}

void UtilQuim::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = FindItem(BTag);
    if (i < 0 || items_[size_t(i)].Enabled == bEnabled) return;
    items_[size_t(i)].Enabled = bEnabled;
    if (!bEnabled) {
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
    if (i < 0 || !items_[size_t(i)].Visible || !items_[size_t(i)].Enabled) return;
    activeIndex_ = i;
    LayoutItems();
}

bool UtilQuim::IsItemUsable(const QString& clave) const {
    const int i = FindItem(clave);
    return i >= 0 && items_[size_t(i)].Visible && items_[size_t(i)].Enabled;
}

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
    if (KeyCode == vbKeyEscape && !IsItemUsable(clave)) {
        if (!IsItemUsable(QStringLiteral("CERRAR"))) return;
        clave = QStringLiteral("CERRAR");
    } else if (!IsItemUsable(clave)) {
        return;
    }
    emit click(clave.toUpper());
}

bool UtilQuim::CheckableAt(int i) const {
    if (i < 0 || i >= itemCount_) return false;
    const QString k = items_[size_t(i)].Key.toUpper();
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
    if (!CheckableAt(i)) return;
    SetCheckedAt(i, bChecked);
    RepaintItem(i);
}

bool UtilQuim::ItemChecked(const QString& BTag) const { return CheckedAt(FindItem(BTag)); }

void UtilQuim::ClickItem(int i) {
    if (!enabled_ || i < 0 || i >= itemCount_) return;
    if (!items_[size_t(i)].Visible || !items_[size_t(i)].Enabled) return;
    // Copies: the host's handlers may add items, which moves them.
    const QString clave = items_[size_t(i)].Key.toUpper(), caption = items_[size_t(i)].Caption;
    if (CheckableAt(i)) {
        const bool nuevo = !CheckedAt(i);
        SetCheckedAt(i, nuevo);
        emit CheckClick(nuevo, caption);
    }
    const int anterior = activeIndex_;
    activeIndex_ = i;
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

void UtilQuim::BeginUpdate() { ++updateDepth_; }

void UtilQuim::EndUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && layoutPending_) {
        layoutPending_ = false;
        LayoutItems();
    }
}

// ---------------------------------------------------------------- keyed pairs

bool UtilQuim::KeyEnabledGet(const QString& clave) {
    EnsureDefaultItems();
    return ItemEnabled(clave);
}

bool UtilQuim::KeyVisibleGet(const QString& clave) {
    EnsureDefaultItems();
    return ItemVisible(clave);
}

bool UtilQuim::KeyEnabledLet(const QString& clave, const Variant& v, const QString& nombre) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    EnsureDefaultItems();
    SetItemEnabled(clave, b);
    Notificar(nombre);
    return true;
}

bool UtilQuim::KeyVisibleLet(const QString& clave, const Variant& v, const QString& nombre) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    EnsureDefaultItems();
    SetItemVisible(clave, b);
    Notificar(nombre);
    return true;
}

// ---------------------------------------------------------------- icon files

QString UtilQuim::AddBackslash(const QString& ruta) { return EnsureTrailingSeparator(ruta); }

bool UtilQuim::FolderExists(const QString& ruta) {
    if (ruta.trimmed().isEmpty()) return false;
    return QFileInfo(RutaLocal(AddBackslash(ruta))).isDir();
}

QString UtilQuim::ModuleFolder() {
    if (!QCoreApplication::instance()) return {};
    const QString carpeta = QCoreApplication::applicationDirPath();
    return carpeta.isEmpty() ? QString() : EnsureTrailingSeparator(carpeta);
}

QString UtilQuim::ResolveImageFolder() const {
    const QString propia = AddBackslash(imageFolder_);
    if (FolderExists(propia)) return propia;
    auto probar = [](const QString& base) -> QString {
        for (const char* sub : {"img_menu", "imagenes/img_menu", "images/img_menu"})
            if (FolderExists(base + QLatin1String(sub))) return base + QLatin1String(sub) + u'/';
        if (FolderExists(base)) return base;
        return {};
    };
    QString r = probar(ModuleFolder());
    if (!r.isEmpty()) return r;
    const QString programa = EnsureTrailingSeparator(Sistema::CarpetaPrograma());
    r = probar(programa);
    if (!r.isEmpty()) return r;
    return programa + QStringLiteral("img_menu/");
}

QString UtilQuim::PngFileForKey(const QString& carpeta, const QString& clave) {
    if (carpeta.isEmpty() || clave.isEmpty()) return {};
    const QString f = carpeta + clave + QStringLiteral(".png");
    return QFileInfo(RutaLocal(f)).isFile() ? f : QString();
}

QString UtilQuim::PngFileForState(const QString& carpeta, const QString& clave, const QString& estado) {
    if (carpeta.isEmpty() || clave.isEmpty() || estado.isEmpty()) return {};
    const QString f = carpeta + clave + u'_' + estado.toLower() + QStringLiteral(".png");
    return QFileInfo(RutaLocal(f)).isFile() ? f : QString();
}

void UtilQuim::ResolverIconos(int i, const QString& carpeta) {
    ToolbarItem& it = items_[size_t(i)];
    if (carpeta.isEmpty()) {
        it.IconFile.clear();
        it.IconFileOver.clear();
        it.IconFileDis.clear();
    } else {
        const QString k = it.Key.toUpper();
        it.IconFile = PngFileForKey(carpeta, k);
        it.IconFileOver = PngFileForState(carpeta, k, QStringLiteral("over"));
        it.IconFileDis = PngFileForState(carpeta, k, QStringLiteral("dis"));
    }
    LoadItemIcon(i);
}

void UtilQuim::LoadItemIcon(int i) {
    if (i < 0 || i >= itemCount_) return;
    ToolbarItem& it = items_[size_t(i)];
    const QString f = it.IconFile.trimmed();
    if (f.isEmpty()) {
        it.HasIconFile = false;
        UseBaseIcon(i);
        DebugLog("Tag=" + it.Key + " sin PNG. Se usa icono base.");
    } else if (!QFileInfo(RutaLocal(f)).isFile()) {
        it.HasIconFile = false;
        UseBaseIcon(i);
        DebugLog("Tag=" + it.Key + " PNG inexistente: " + f + " | Se usa icono base.");
    } else if (TerminaEnPng(f)) {
        it.HasIconFile = true;
        it.Picture = QImage();
        elementos_[size_t(i)].imagenBase = QImage();
        elementos_[size_t(i)].imagen = QImage();
        DrawItemIcon(i);
        DebugLog("Tag=" + it.Key + " PNG cargado: " + f);
    }
}

void UtilQuim::UseBaseIcon(int i) {
    if (i < 0 || i > slotBound_) return;
    CacheBaseIcons();
    int k = BaseIconIndex(items_[size_t(i)].Key);
    if (k == -1) k = i;
    items_[size_t(i)].Picture = QImage();
    elementos_[size_t(i)].imagen = QImage();
    if (k <= 18) elementos_[size_t(i)].imagenBase = baseIcons_[size_t(k)];
}

QString UtilQuim::IconFileForState(int i) const {
    if (i < 0 || i >= itemCount_) return {};
    const ToolbarItem& it = items_[size_t(i)];
    const bool usable = it.Enabled && enabled_;
    const bool senalado = i == hoverIndex_ || i == activeIndex_;
    if (!it.IconFileDis.isEmpty() && !usable) return it.IconFileDis;
    if (!it.IconFileOver.isEmpty() && usable && senalado) return it.IconFileOver;
    return it.IconFile;
}

void UtilQuim::RefreshIcons() {
    const QString carpeta = ResolveImageFolder();
    for (int i = 0; i < itemCount_; ++i) ResolverIconos(i, carpeta);
    LayoutItems();
}

void UtilQuim::LoadIconsFromFolder(const QString& zFolder) {
    imageFolder_ = AddBackslash(zFolder);
    RefreshIcons();
}

void UtilQuim::ActualizarBotones() {
    ApplyCaptionFont();
    RefreshIcons();
    LayoutItems();
}

// ---------------------------------------------------------------- colours

int UtilQuim::ClampColorByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int UtilQuim::AdjustColor(int color, int delta) {
    const int r = color & 255, g = (color / 256) & 255, b = (color / 65536) & 255;
    return RGB(ClampColorByte(r + delta), ClampColorByte(g + delta), ClampColorByte(b + delta));
}

bool UtilQuim::IsLightColor(int color) {
    const int r = color & 255, g = (color / 256) & 255, b = (color / 65536) & 255;
    return (299 * r + 587 * g + 114 * b) / 1000 > 204;
}

int UtilQuim::ThemeNormalBackColor(int estilo) { return kPaletas[NormalizeTheme(estilo) - 1].normal; }
int UtilQuim::ThemeActiveBackColor(int estilo) { return kPaletas[NormalizeTheme(estilo) - 1].activo; }

int UtilQuim::EffectiveNormalBackColor() const {
    return (soloTitulo_ && IsLightColor(normalBack_)) ? ThemeNormalBackColor(estilo_) : normalBack_;
}

int UtilQuim::EffectiveActiveBackColor() const {
    if (!soloTitulo_) return normalBack_;
    return (IsLightColor(normalBack_) || IsLightColor(activeBack_)) ? ThemeActiveBackColor(estilo_) : activeBack_;
}

int UtilQuim::LineColor() const { return AdjustColor(EffectiveNormalBackColor(), 28); }

void UtilQuim::ApplyColorStyle(int nStyle) {
    if (nStyle < 1 || nStyle > 5) nStyle = 2;
    estilo_ = nStyle;
    normalBack_ = kPaletas[nStyle - 1].normal;
    activeBack_ = kPaletas[nStyle - 1].activo;
    activeBar_ = kPaletas[nStyle - 1].barra;
    colorControl_ = EffectiveNormalBackColor();
    LayoutItems();
}

void UtilQuim::AplicarEstiloVSCode(bool MostrarTitulos, int) {
    estiloVSCode_ = true;
    horizontal_ = false;
    showCaptions_ = MostrarTitulos;
    iconPx_ = 42;
    iconSize_ = PixelsToTwips(42);
    itemHeight_ = showCaptions_ ? 520 : 600;
    itemGap_ = 0;
    normalBack_ = RGB(52, 52, 52);
    activeBack_ = RGB(74, 74, 74);
    activeBar_ = RGB(255, 255, 255);
    LayoutItems();
}

// The control's conversions are the platform's, at the screen's factor.
double UtilQuim::TwipsPorPixel() { return TwipsPorPixelPantalla(); }

float UtilQuim::PixelsToTwips(int pixeles) { return float(pixeles * TwipsPorPixel()); }

int UtilQuim::TwipsToPixels(float twips) { return TwipsToPixels(twips, TwipsPorPixel()); }

int UtilQuim::TwipsToPixels(float twips, double twipsPorPixel) { return PixelesDeTwips(twips, twipsPorPixel); }

double UtilQuim::Escala() {
    const double t = TwipsPorPixel();
    return t > 0 ? t : kTwipsPorPixel;
}

QRectF UtilQuim::APixeles(const QRectF& twips) const {
    const double e = Escala();
    return QRectF(twips.x() / e, twips.y() / e, twips.width() / e, twips.height() / e);
}

int UtilQuim::ThemeForContext() const { return NormalizeTheme(ResolveTheme(contextUser_, contextDb_)); }

void UtilQuim::AplicarTemaDelContexto() { ApplyColorStyle(ThemeForContext()); }

// ---------------------------------------------------------------- layout

void UtilQuim::ApplyCaptionFont() {
    const QString seccion = CurrentUserName().toUpper() + u'_' + CurrentDbName().toUpper() + QStringLiteral("Font");
    QString nombre = ReadIni(kIni, seccion, QStringLiteral("Font"), QStringLiteral("Segoe UI")).trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Segoe UI");
    fuenteCaption_ = nombre;
    for (int i = 0; i <= loadedBound_; ++i) elementos_[size_t(i)].fuente.setFamily(nombre);
}

int UtilQuim::VisibleItemCount() const {
    int n = 0;
    for (int i = 0; i < itemCount_; ++i)
        if (items_[size_t(i)].Visible) ++n;
    return n;
}

bool UtilQuim::ItemHasIcon(int i) const {
    if (i < 0 || i >= itemCount_) return false;
    return items_[size_t(i)].HasIconFile || BaseIconIndex(items_[size_t(i)].Key) != -1;
}

float UtilQuim::AnchoTexto(const QFont& fuente, const QString& texto) const {
    return float(QFontMetricsF(fuente, this).horizontalAdvance(texto) * Escala());
}

QString UtilQuim::FitCaption(int i, const QString& texto, float ancho) const {
    QString s = texto.trimmed();
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    if (s.isEmpty()) return {};
    const QFont& f = elementos_[size_t(i)].fuente;
    if (AnchoTexto(f, s) <= ancho) return s;
    for (qsizetype n = s.size(); n >= 1; --n) {
        const QString candidato = s.left(n) + QStringLiteral("...");
        if (AnchoTexto(f, candidato) <= ancho) return candidato;
    }
    return QStringLiteral("...");
}

void UtilQuim::LayoutItems() {
    if (updateDepth_ > 0) {
        layoutPending_ = true;
        return;
    }
    colorControl_ = EffectiveNormalBackColor();
    colorBanda_ = LineColor();
    banda_ = QRectF();
    if (soloTitulo_) {
        LayoutTitleOnly();
        update();
        return;
    }
    const double e = Escala();
    const float anchoInterior = float(width() * e), altoInterior = float(height() * e);
    float w = elementos_.empty() ? 0 : float(elementos_[0].item.width());
    if (w <= 0) w = 540;
    float h = itemHeight_;
    if (h <= 0) h = elementos_.empty() ? 0 : float(elementos_[0].item.height());
    if (h <= 0) h = 480;

    const bool horiz = autoOrientacion_ ? anchoInterior >= altoInterior : horizontal_;
    if (horiz) {
        if (altoInterior > 975) banda_ = QRectF(0, 975, anchoInterior, altoInterior - 975);
    } else if (anchoInterior > 1020) {
        banda_ = QRectF(1020, 0, anchoInterior - 1020, altoInterior);
    }

    float x = 120, y = topOffset_ + 80, paso;
    const float arriba = topOffset_ - 60;
    if (horiz) {
        paso = w + 120 + itemGap_;
    } else if (showCaptions_) {
        const int n = VisibleItemCount();
        float s = 20;
        if (n > 1) {
            const float s2 = (altoInterior - 60 - (topOffset_ + 80) - n * h - n * 400.0f) / float(n - 1);
            if (s2 < 20) s = s2;
            if (s < 0) s = 0;
        }
        paso = h + s + 400 + itemGap_;
    } else {
        paso = h + itemGap_;
    }
    const QString corte = groupBreak_.trimmed().toUpper();

    for (int i = 0; i <= loadedBound_; ++i) {
        Elementos& el = elementos_[size_t(i)];
        if (i >= itemCount_ || !items_[size_t(i)].Visible) {
            el.itemVisible = el.textoVisible = el.badgeVisible = el.iconoVisible = false;
            continue;
        }
        el.item = horiz ? QRectF(x, arriba, w, h) : QRectF(120, y, w, h);
        PaintItem(i);
        PlaceItemDecorations(i);
        float avance = paso;
        if (groupGap_ > 0 && !corte.isEmpty() && items_[size_t(i)].Key.toUpper() == corte) avance += groupGap_;
        if (horiz) x += avance;
        else y += avance;
    }
    update();
}

void UtilQuim::LayoutTitleOnly() {
    float bh = itemHeight_ / 2;
    if (bh <= 0) bh = 300;
    bh = std::clamp(bh, 255.0f, 420.0f);
    float g = itemGap_ + 90;
    if (g < 15) g = 15;
    float aw = float(width() * Escala()) - 90;
    if (aw < 690) aw = 690;
    float x = 90, y = 45;
    for (int i = 0; i <= loadedBound_; ++i) {
        Elementos& el = elementos_[size_t(i)];
        el.iconoVisible = false;
        el.trazos.clear();
        if (i >= itemCount_ || !items_[size_t(i)].Visible) {
            el.itemVisible = el.textoVisible = el.badgeVisible = false;
            continue;
        }
        PaintItem(i);
        float bw = TextButtonWidth(i);
        if (bw > aw - 90) bw = aw - 90;
        if (x > 90 && x + bw > aw) {
            x = 90;
            y += bh + 30;
        }
        el.item = QRectF(x, y, bw, bh);
        el.texto = el.item;
        el.ajusteLinea = false;
        el.caption = ConBlancosDuros(FitCaption(i, items_[size_t(i)].Caption, float(el.texto.width()) - 30));
        el.textoVisible = true;
        el.itemVisible = el.badgeVisible = false;
        x += bw + g;
    }
}

float UtilQuim::TextButtonWidth(int i) {
    const float w = AnchoTexto(elementos_[size_t(i)].fuente, items_[size_t(i)].Caption) + 420;
    return w < 780 ? 780 : w;
}

void UtilQuim::ShowTitleOnlyCaption(int i) {
    if (i < 0 || i >= itemCount_) return;
    Elementos& el = elementos_[size_t(i)];
    el.ajusteLinea = false;
    el.caption = ConBlancosDuros(FitCaption(i, items_[size_t(i)].Caption, float(el.texto.width()) - 30));
    el.textoVisible = items_[size_t(i)].Visible;
    el.itemVisible = el.badgeVisible = el.iconoVisible = false;
    el.trazos.clear();
}

void UtilQuim::PaintItem(int i) {
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const bool e = it.Enabled && enabled_;
    const bool marcable = CheckableAt(i);
    const bool activo = i == activeIndex_ && !marcable;
    const bool sobre = i == hoverIndex_ && !marcable;
    const bool conIcono = ItemHasIcon(i) && !soloTitulo_;

    const int N = EffectiveNormalBackColor(), A = EffectiveActiveBackColor();
    int b = (activo || sobre) ? A : N;
    if (estilo_ == 5) {
        if (activo) b = AdjustColor(N, -20);
        else if (sobre) b = N;
    }
    if (!e) b = AdjustColor(N, -6);

    el.fondo = b;
    el.toolTip = it.ToolTip;

    el.textoOpaco = true;
    el.fondoTexto = b;
    el.fuente.setPointSizeF(conIcono ? baseFontSize_ : baseFontSize_ + 2);
    el.fuente.setBold(false);
    el.fuente.setItalic(false);
    if (e) el.colorTexto = activo ? RGB(250, 250, 250) : RGB(255, 255, 255);
    else el.colorTexto = soloTitulo_ ? RGB(155, 155, 155) : RGB(138, 138, 138);

    if (it.Badge >= 100) el.badgeTexto = QStringLiteral("99+");
    else if (it.Badge >= 1) el.badgeTexto = QString::number(it.Badge);
    else el.badgeTexto.clear();
    if (!it.Attention) {
        el.badgeFondo = RGB(0, 120, 215);
        el.badgeFuente = QFont(QStringLiteral("MS Sans Serif"));
        el.badgeFuente.setPointSizeF(8.25);
    } else if (it.Badge > 0) {
        el.badgeFondo = it.AttentionColor;
    }
    el.badgeColor = e ? RGB(255, 255, 255) : RGB(120, 120, 120);

    el.itemVisible = it.Visible && !soloTitulo_;
    el.borde = !conIcono;
    el.fondoIcono = b;
    el.iconoVisible = !soloTitulo_ && it.Visible && it.HasIconFile;
}

void UtilQuim::PlaceItemDecorations(int i) {
    if (soloTitulo_) {
        ShowTitleOnlyCaption(i);
        return;
    }
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const double L = el.item.left(), T = el.item.top(), W = el.item.width(), H = el.item.height();
    double ch = QFontMetricsF(el.fuente, this).boundingRect(QStringLiteral("Ag")).height() * Escala() + 45;
    if (ch < 400) ch = 400;
    if (it.HasIconFile) {
        el.texto = QRectF(L, T + H + 10, W, ch);
        el.ajusteLinea = false;
        el.textoVisible = showCaptions_;
    } else {
        el.texto = QRectF(L, T, W, H);
        el.ajusteLinea = true;
        el.textoVisible = true;
    }
    el.caption = ConBlancosDuros(FitCaption(i, it.Caption, float(el.texto.width()) - 20));
    if (it.Attention && it.Badge < 1) el.badge = QRectF(L + W - 210, T + 60, 180, 180);
    else el.badge = QRectF(L + W - 315, T + 75, 240, 225);
    el.badgeVisible = it.Badge > 0;
    el.icono = QRectF(L, T, W, H);
    el.trazos.clear();
    el.imagen = QImage();
    if (it.HasIconFile) DrawItemIcon(i);
    DrawCheckBox(i, el.fondo);
    DrawAttentionDot(i, el.fondo);
}

void UtilQuim::RepaintItem(int i) {
    if (i < 0 || i >= itemCount_ || !items_[size_t(i)].Visible) return;
    PaintItem(i);
    PlaceItemDecorations(i);
    update();
}

void UtilQuim::SetHoverItem(int i) {
    if (!enabled_ || i < -1 || i >= itemCount_) i = -1;
    if (i == hoverIndex_) return;
    const int anterior = hoverIndex_;
    hoverIndex_ = i;
    RepaintItem(anterior);
    RepaintItem(i);
}

void UtilQuim::DrawItemIcon(int i) {
    if (i < 0 || i >= itemCount_ || !items_[size_t(i)].HasIconFile) return;
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const int p = iconPx_;  // every key is drawn at scale 1 with no offset
    QString archivo = IconFileForState(i);
    if (archivo.isEmpty()) archivo = it.IconFile;
    if (archivo.isEmpty()) return;
    if (TerminaEnPng(archivo) && DrawPngIcon(i, archivo, PixelsToTwips(p), PixelsToTwips(p))) return;

    QImage imagen(RutaLocal(archivo));
    if (imagen.isNull()) imagen = it.Picture;
    if (imagen.isNull() || imagen.width() <= 0 || imagen.height() <= 0) return;
    const double e = Escala();
    double caja = p, ancho = imagen.width(), alto = imagen.height();
    const double cajaAncho = caja > 0 ? caja : el.icono.width() / e, cajaAlto = caja > 0 ? caja : el.icono.height() / e;
    if (ancho > cajaAncho || alto > cajaAlto) {
        double escala = cajaAncho / ancho;
        if (cajaAlto / alto < escala) escala = cajaAlto / alto;
        ancho *= escala;
        alto *= escala;
    }
    const double x = std::max(0.0, (el.icono.width() / e - ancho) / 2), y = std::max(0.0, (el.icono.height() / e - alto) / 2);
    el.imagen = imagen.scaled(std::max(1, int(std::lround(ancho))), std::max(1, int(std::lround(alto))),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    el.destinoImagen = QRectF(x, y, el.imagen.width(), el.imagen.height());
}

bool UtilQuim::DrawPngIcon(int i, const QString& archivo, float anchoDestino, float altoDestino) {
    if (i < 0 || i > slotBound_ || !QFileInfo(RutaLocal(archivo)).isFile()) return false;
    const QImage imagen(RutaLocal(archivo));
    if (imagen.isNull() || imagen.width() == 0 || imagen.height() == 0) return false;
    Elementos& el = elementos_[size_t(i)];
    const double e = Escala();
    const int cajaAncho = int(std::lround(el.icono.width() / e)), cajaAlto = int(std::lround(el.icono.height() / e));
    int destinoAncho = int(std::lround(anchoDestino / e)), destinoAlto = int(std::lround(altoDestino / e));
    if (destinoAncho < 1) destinoAncho = cajaAncho;
    if (destinoAlto < 1) destinoAlto = cajaAlto;
    int ancho = imagen.width(), alto = imagen.height();
    if (ancho > destinoAncho || alto > destinoAlto) {
        double escala = double(destinoAncho) / ancho;
        if (alto * escala > destinoAlto) escala = double(destinoAlto) / alto;
        ancho = int(std::lround(ancho * escala));
        alto = int(std::lround(alto * escala));
    }
    ancho = std::max(1, ancho);
    alto = std::max(1, alto);
    const int x = std::max(0, (cajaAncho - ancho) / 2), y = std::max(0, (cajaAlto - alto) / 2);
    el.imagen = (ancho == imagen.width() && alto == imagen.height())
                    ? imagen
                    : imagen.scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    el.destinoImagen = QRectF(x, y, ancho, alto);
    return true;
}

void UtilQuim::DrawCheckBox(int i, int fondo) {
    if (!CheckableAt(i)) return;
    Elementos& el = elementos_[size_t(i)];
    const QRectF sup = items_[size_t(i)].HasIconFile ? el.icono : el.item;
    const double x0 = sup.left() + std::max(0.0, sup.width() - 230 - 14), y0 = sup.top() + 14;
    el.trazos.push_back({Trazo::Relleno, QRectF(x0 - 4, sup.top() + 10, 238, 238), {}, fondo});
    el.trazos.push_back({Trazo::Marco, QRectF(x0, y0, 230, 230), {}, RGB(238, 238, 238)});
    auto marca = [&](double dx, double dy, double base) {
        return QPolygonF({QPointF(x0 + base + 45 + dx, y0 + base + 127 + dy), QPointF(x0 + base + 85 + dx, y0 + base + 167 + dy),
                          QPointF(x0 + base + 179 + dx, y0 + base + 61 + dy)});
    };
    if (CheckedAt(i)) {
        el.trazos.push_back({Trazo::Linea, {}, marca(0, 0, 0), AdjustColor(fondo, -55)});
        el.trazos.push_back({Trazo::Linea, {}, marca(-1, -1, 0), RGB(255, 255, 255)});
        el.trazos.push_back({Trazo::Linea, {}, marca(1, 1, 0), RGB(255, 255, 255)});
    } else {
        el.trazos.push_back({Trazo::Linea, {}, marca(0, 0, -1), AdjustColor(fondo, 34)});
    }
}

void UtilQuim::DrawAttentionDot(int i, int fondo) {
    const ToolbarItem& it = items_[size_t(i)];
    if (!it.Attention || it.Badge >= 1) return;
    Elementos& el = elementos_[size_t(i)];
    const QRectF sup = it.HasIconFile ? el.icono : el.item;
    const double cx = sup.left() + std::max(70.0, sup.width() - 98), cy = sup.top() + 98;
    el.trazos.push_back({Trazo::Circulo, QRectF(cx + 10 - 70, cy + 10 - 70, 140, 140), {}, AdjustColor(fondo, -45)});
    el.trazos.push_back({Trazo::Circulo, QRectF(cx - 70, cy - 70, 140, 140), {}, it.AttentionColor});
}

// ---------------------------------------------------------------- what the layout left

QRectF UtilQuim::GeometriaItem(int i) const { return elementos_.at(size_t(i)).item; }
QRectF UtilQuim::GeometriaTexto(int i) const { return elementos_.at(size_t(i)).texto; }
QRectF UtilQuim::GeometriaBadge(int i) const { return elementos_.at(size_t(i)).badge; }
bool UtilQuim::ItemMostrado(int i) const { return elementos_.at(size_t(i)).itemVisible; }
bool UtilQuim::TextoMostrado(int i) const { return elementos_.at(size_t(i)).textoVisible; }
bool UtilQuim::BadgeMostrado(int i) const { return elementos_.at(size_t(i)).badgeVisible; }
QString UtilQuim::TextoItem(int i) const { return elementos_.at(size_t(i)).caption; }
QString UtilQuim::TextoBadge(int i) const { return elementos_.at(size_t(i)).badgeTexto; }
int UtilQuim::ColorFondoItem(int i) const { return elementos_.at(size_t(i)).fondo; }
int UtilQuim::ColorTextoItem(int i) const { return elementos_.at(size_t(i)).colorTexto; }
QFont UtilQuim::FuenteItem(int i) const { return elementos_.at(size_t(i)).fuente; }

bool UtilQuim::TieneMarca(int i) const {
    for (const Trazo& t : elementos_.at(size_t(i)).trazos)
        if (t.tipo == Trazo::Marco) return true;
    return false;
}

bool UtilQuim::TieneAviso(int i) const {
    for (const Trazo& t : elementos_.at(size_t(i)).trazos)
        if (t.tipo == Trazo::Circulo) return true;
    return false;
}

// ---------------------------------------------------------------- events

void UtilQuim::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ColorDesdeVb(colorControl_));
    if (!banda_.isEmpty()) p.fillRect(APixeles(banda_), ColorDesdeVb(colorBanda_));
    for (int i = 0; i <= loadedBound_ && i < int(elementos_.size()); ++i) {
        const Elementos& el = elementos_[size_t(i)];
        if (el.itemVisible) {
            const QRectF r = APixeles(el.item);
            p.fillRect(r, ColorDesdeVb(el.fondo));
            if (el.borde) {
                p.setPen(Qt::black);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
        if (el.iconoVisible) {
            const QRectF r = APixeles(el.icono);
            p.fillRect(r, ColorDesdeVb(el.fondoIcono));
            if (!el.imagen.isNull()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(el.destinoImagen.translated(r.topLeft()), el.imagen);
            }
        }
        if (el.textoVisible) {
            const QRectF r = APixeles(el.texto);
            if (el.textoOpaco) p.fillRect(r, ColorDesdeVb(el.fondoTexto));
            p.setFont(el.fuente);
            p.setPen(ColorDesdeVb(el.colorTexto));
            p.drawText(r, Qt::AlignCenter | (el.ajusteLinea ? Qt::TextWordWrap : 0), el.caption);
        }
        if (el.itemVisible || el.iconoVisible) {
            p.setRenderHint(QPainter::Antialiasing);
            for (const Trazo& t : el.trazos) {
                const QColor c = ColorDesdeVb(t.color);
                switch (t.tipo) {
                case Trazo::Relleno: p.fillRect(APixeles(t.rect), c); break;
                case Trazo::Marco:
                    p.setPen(c);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(APixeles(t.rect));
                    break;
                case Trazo::Linea: {
                    QPolygonF l;
                    for (const QPointF& q : t.linea) l << APixeles(QRectF(q, QSizeF())).topLeft();
                    p.setPen(QPen(c, 1.5));
                    p.drawPolyline(l);
                    break;
                }
                case Trazo::Circulo:
                    p.setPen(Qt::NoPen);
                    p.setBrush(c);
                    p.drawEllipse(APixeles(t.rect));
                    break;
                }
            }
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBrush(Qt::NoBrush);
        }
        if (el.badgeVisible) {
            const QRectF r = APixeles(el.badge);
            p.fillRect(r, ColorDesdeVb(el.badgeFondo));
            p.setFont(el.badgeFuente);
            p.setPen(ColorDesdeVb(el.badgeColor));
            p.drawText(r, Qt::AlignCenter, el.badgeTexto);
        }
    }
}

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
    pulsado_ = e->button() == Qt::LeftButton ? IndiceEn(e->position()) : -1;
}

void UtilQuim::mouseReleaseEvent(QMouseEvent* e) {
    const int i = e->button() == Qt::LeftButton ? IndiceEn(e->position()) : -1;
    const int pulsado = pulsado_;
    pulsado_ = -1;
    if (i >= 0 && i == pulsado) ClickItem(i);
}

void UtilQuim::focusOutEvent(QFocusEvent*) {
    hoverIndex_ = -1;
    activeIndex_ = -1;
    LayoutItems();
}

bool UtilQuim::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const int i = IndiceEn(h->pos());
        const QString texto = i >= 0 ? elementos_[size_t(i)].toolTip : QString();
        if (texto.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(h->globalPos(), texto, this);
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- designer properties

void UtilQuim::SetImpresoraCheckable(bool v) {
    impresoraCheckable_ = v;
    if (!v) impresoraChecked_ = false;
    LayoutItems();
    Notificar(QStringLiteral("ImpresoraCheckable"));
}

void UtilQuim::SetImpresoraChecked(bool v) {
    if (!impresoraCheckable_) return;
    impresoraChecked_ = v;
    LayoutItems();
    Notificar(QStringLiteral("ImpresoraChecked"));
}

void UtilQuim::SetCompartirCheckable(bool v) {
    compartirCheckable_ = v;
    if (!v) compartirChecked_ = false;
    LayoutItems();
    Notificar(QStringLiteral("CompartirCheckable"));
}

void UtilQuim::SetCompartirChecked(bool v) {
    if (!compartirCheckable_) return;
    compartirChecked_ = v;
    LayoutItems();
    Notificar(QStringLiteral("CompartirChecked"));
}

void UtilQuim::SetGroupGap(float v) {
    groupGap_ = v < 0 ? 0 : v;
    LayoutItems();
    Notificar(QStringLiteral("GroupGap"));
}

void UtilQuim::SetGroupBreakAfterTag(const QString& v) {
    groupBreak_ = v.trimmed().toUpper();
    LayoutItems();
    Notificar(QStringLiteral("GroupBreakAfterTag"));
}

void UtilQuim::SetGroupBreakTag(const QString& v) {
    groupBreak_ = v.trimmed().toUpper();
    LayoutItems();
    Notificar(QStringLiteral("GroupBreakTag"));
}

void UtilQuim::SetSoloTitulo(bool v) {
    soloTitulo_ = v;
    LayoutItems();
    Notificar(QStringLiteral("SoloTitulo"));
}

void UtilQuim::SetShowCaptions(bool v) {
    showCaptions_ = v;
    LayoutItems();
    Notificar(QStringLiteral("ShowCaptions"));
}

void UtilQuim::SetMostrarTitulo(bool v) {
    showCaptions_ = v;
    LayoutItems();
    Notificar(QStringLiteral("MostrarTitulo"));
}

bool UtilQuim::SetConTitulo(const Variant& v) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    showCaptions_ = b;
    LayoutItems();
    Notificar(QStringLiteral("ConTitulo"));
    return true;
}

void UtilQuim::SetHorizontal(bool v) {
    horizontal_ = v;
    autoOrientacion_ = false;
    LayoutItems();
    Notificar(QStringLiteral("Horizontal"));
}

void UtilQuim::SetModoHorizontal(bool v) {
    horizontal_ = v;
    autoOrientacion_ = false;
    LayoutItems();
    Notificar(QStringLiteral("ModoHorizontal"));
}

void UtilQuim::SetAutoOrientacion(bool v) {
    autoOrientacion_ = v;
    LayoutItems();
    Notificar(QStringLiteral("AutoOrientacion"));
}

bool UtilQuim::SetEnabled(const Variant& v) {
    bool b = false;
    if (!ABooleano(v, &b)) return false;
    enabled_ = b;
    if (!b) hoverIndex_ = -1;
    LayoutItems();
    Notificar(QStringLiteral("Enabled"));
    return true;
}

void UtilQuim::SetItemHeight(float v) {
    itemHeight_ = v < 480 ? 480 : v;
    LayoutItems();
    Notificar(QStringLiteral("ItemHeight"));
}

void UtilQuim::SetItemGap(float v) {
    itemGap_ = v < -300 ? -300 : v;
    LayoutItems();
    Notificar(QStringLiteral("ItemGap"));
}

void UtilQuim::SetTopOffset(float v) {
    topOffset_ = v;
    LayoutItems();
    Notificar(QStringLiteral("TopOffset"));
}

void UtilQuim::SetTopBotones(float v) {
    SetTopOffset(v);
    Notificar(QStringLiteral("TopBotones"));
}

void UtilQuim::SetButtonGap(float v) {
    itemGap_ = v < -300 ? -300 : v;
    LayoutItems();
    Notificar(QStringLiteral("ButtonGap"));
}

void UtilQuim::SetSeparacionBotones(float v) {
    SetButtonGap(v);
    Notificar(QStringLiteral("SeparacionBotones"));
}

void UtilQuim::SetIconSize(float v) {
    if (v <= 0) return;
    iconSize_ = v;
    iconPx_ = TwipsToPixels(v);
    if (iconPx_ <= 0) iconPx_ = 42;
    LayoutItems();
    Notificar(QStringLiteral("IconSize"));
}

void UtilQuim::SetIconPx(int v) {
    iconPx_ = v <= 0 ? 42 : v;
    iconSize_ = PixelsToTwips(iconPx_);
    LayoutItems();
    Notificar(QStringLiteral("IconPx"));
}

void UtilQuim::SetTamanoIcono(int v) {
    SetIconPx(v);
    Notificar(QStringLiteral("TamanoIcono"));
}

void UtilQuim::SetImageFolder(const QString& v) {
    imageFolder_ = AddBackslash(v);
    RefreshIcons();
    Notificar(QStringLiteral("ImageFolder"));
}

void UtilQuim::SetDebugMode(bool v) {
    debugMode_ = v;
    Notificar(QStringLiteral("DebugMode"));
}

void UtilQuim::SetContextUserName(const QString& v) {
    contextUser_ = v.trimmed();
    AplicarTemaDelContexto();
    Notificar(QStringLiteral("ContextUserName"));
}

void UtilQuim::SetContextDbName(const QString& v) {
    contextDb_ = v.trimmed();
    AplicarTemaDelContexto();
    Notificar(QStringLiteral("ContextDbName"));
}

void UtilQuim::SetEstiloVSCode(bool v) {
    estiloVSCode_ = v;
    if (v) AplicarEstiloVSCode(showCaptions_, iconPx_);
    LayoutItems();
    Notificar(QStringLiteral("EstiloVSCode"));
}

void UtilQuim::SetEstilo(int v) {
    ApplyColorStyle(NormalizeTheme(v));
    Notificar(QStringLiteral("Estilo"));
}

void UtilQuim::SetTheme(int) {
    AplicarTemaDelContexto();
    Notificar(QStringLiteral("Theme"));
}

void UtilQuim::SetNormalBackColor(int v) {
    normalBack_ = v;
    colorControl_ = EffectiveNormalBackColor();
    LayoutItems();
    Notificar(QStringLiteral("NormalBackColor"));
}

void UtilQuim::SetActiveBackColor(int v) {
    activeBack_ = v;
    LayoutItems();
    Notificar(QStringLiteral("ActiveBackColor"));
}

void UtilQuim::SetActiveBarColor(int v) {
    activeBar_ = v;
    LayoutItems();
    Notificar(QStringLiteral("ActiveBarColor"));
}

// ---------------------------------------------------------------- set-up, load and save

void UtilQuim::InitProperties() {
    EnsureCapacity(18);
    itemHeight_ = 520;
    topOffset_ = 10;
    itemGap_ = 0;
    groupGap_ = 0;
    groupBreak_.clear();
    iconPx_ = 42;
    iconSize_ = PixelsToTwips(42);
    showCaptions_ = true;
    soloTitulo_ = false;
    horizontal_ = false;
    autoOrientacion_ = true;
    activeIndex_ = -1;
    hoverIndex_ = -1;
    AplicarTemaDelContexto();
    imageFolder_.clear();
    debugMode_ = false;
    estiloVSCode_ = false;
    enabled_ = true;
    impresoraCheckable_ = true;
    impresoraChecked_ = false;
    compartirCheckable_ = false;
    compartirChecked_ = false;
    LoadDefaultItems();
}

void UtilQuim::ReadProperties(const AlmacenPropiedades& a) {
    BeginUpdate();
    enabled_ = a.Leer("Enabled", true).toBool();
    showCaptions_ = a.Leer("ShowCaptions", true).toBool();
    soloTitulo_ = a.Leer("SoloTitulo", false).toBool();
    showCaptions_ = a.Leer("MostrarTitulo", showCaptions_).toBool();
    showCaptions_ = a.Leer("ConTitulo", showCaptions_).toBool();
    horizontal_ = a.Leer("Horizontal", false).toBool();
    horizontal_ = a.Leer("ModoHorizontal", horizontal_).toBool();
    autoOrientacion_ = a.Leer("AutoOrientacion", true).toBool();
    itemHeight_ = float(a.Leer("ItemHeight", 600.0).toDouble());

    // Old forms kept the gap under three names; an explicit "ButtonGap" or "SeparacionBotones"
    // wins, and a bare "ItemGap" of 30 was the old default: no gap.
    const double g1 = a.Leer("ItemGap", 30.0).toDouble();
    double g2 = a.Leer("ButtonGap", 32767.0).toDouble();
    if (g2 == 32767) g2 = a.Leer("SeparacionBotones", 32767.0).toDouble();
    double gap = g2 != 32767 ? g2 : (g1 == 30 ? 0 : g1);
    if (gap < -300) gap = -300;
    itemGap_ = float(gap);

    topOffset_ = float(a.Leer("TopOffset", a.Leer("TopBotones", 10.0)).toDouble());
    groupGap_ = float(a.Leer("GroupGap", 0.0).toDouble());
    groupBreak_ = a.Leer("GroupBreakAfterTag", a.Leer("GroupBreakTag", QString())).toString().trimmed().toUpper();

    iconSize_ = float(a.Leer("IconSize", 480.0).toDouble());
    iconPx_ = a.Leer("IconPx", TwipsToPixels(iconSize_)).toInt();
    iconPx_ = a.Leer("TamanoIcono", iconPx_).toInt();
    if (iconPx_ < 1) iconPx_ = 42;
    iconSize_ = PixelsToTwips(iconPx_);

    AplicarTemaDelContexto();

    const QString programa = Sistema::CarpetaPrograma();
    QString sistema = IniEstacion::LeerPathSistema(programa);
    if (sistema.trimmed().isEmpty()) sistema = programa;
    imageFolder_ = EnsureTrailingSeparator(sistema) + QStringLiteral("img_menu/");

    contextUser_ = a.Leer("ContextUserName", QString()).toString();
    contextDb_ = a.Leer("ContextDbName", QString()).toString();

    debugMode_ = a.Leer("DebugMode", false).toBool();
    estiloVSCode_ = a.Leer("EstiloVSCode", false).toBool();
    impresoraCheckable_ = a.Leer("ImpresoraCheckable", true).toBool();
    impresoraChecked_ = a.Leer("ImpresoraChecked", false).toBool();
    compartirCheckable_ = a.Leer("CompartirCheckable", false).toBool();
    compartirChecked_ = a.Leer("CompartirChecked", false).toBool();
    if (estiloVSCode_) AplicarEstiloVSCode(showCaptions_, iconPx_);

    EnsureDefaultItems();
    for (const ParGuardado& p : kPares) {
        const QString clave = QString::fromUtf8(p.clave), parte = QString::fromUtf8(p.leido);
        SetItemEnabled(clave, a.Leer(parte + "Enabled", ItemEnabled(clave)).toBool());
        SetItemVisible(clave, a.Leer(parte + "Visible", ItemVisible(clave)).toBool());
    }
    LayoutItems();
    EndUpdate();
    RefreshIcons();
}

void UtilQuim::WriteProperties(AlmacenPropiedades& a) const {
    const double alto = itemHeight_, gap = itemGap_, arriba = topOffset_, grupo = groupGap_, icono = iconSize_;
    a.Escribir("Enabled", enabled_, true);
    a.Escribir("ShowCaptions", showCaptions_, true);
    a.Escribir("SoloTitulo", soloTitulo_, false);
    a.Escribir("MostrarTitulo", showCaptions_, true);
    a.Escribir("ConTitulo", showCaptions_, true);
    a.Escribir("Horizontal", horizontal_, false);
    a.Escribir("ModoHorizontal", horizontal_, false);
    a.Escribir("AutoOrientacion", autoOrientacion_, true);
    a.Escribir("ItemHeight", alto, 520.0);
    a.Escribir("ItemGap", gap, 0.0);
    a.Escribir("ButtonGap", gap, 0.0);
    a.Escribir("SeparacionBotones", gap, 0.0);
    a.Escribir("TopOffset", arriba, 10.0);
    a.Escribir("TopBotones", arriba, 10.0);
    a.Escribir("GroupGap", grupo, 0.0);
    a.Escribir("GroupBreakAfterTag", groupBreak_, QString());
    a.Escribir("GroupBreakTag", groupBreak_, QString());
    a.Escribir("IconSize", icono, 480.0);
    a.Escribir("IconPx", iconPx_, 32);
    a.Escribir("TamanoIcono", iconPx_, 32);
    a.Escribir("Estilo", estilo_, 2);
    a.Escribir("Theme", estilo_, 2);
    a.Escribir("NormalBackColor", normalBack_, RGB(52, 52, 52));
    a.Escribir("ActiveBackColor", activeBack_, RGB(64, 64, 64));
    a.Escribir("ActiveBarColor", activeBar_, RGB(255, 255, 255));
    a.Escribir("ImageFolder", imageFolder_, QString());
    a.Escribir("ContextUserName", contextUser_, QString());
    a.Escribir("ContextDbName", contextDb_, QString());
    a.Escribir("DebugMode", debugMode_, false);
    a.Escribir("EstiloVSCode", estiloVSCode_, false);
    a.Escribir("ImpresoraCheckable", impresoraCheckable_, true);
    a.Escribir("ImpresoraChecked", impresoraChecked_, false);
    a.Escribir("CompartirCheckable", compartirCheckable_, false);
    a.Escribir("CompartirChecked", compartirChecked_, false);
    for (const ParGuardado& p : kPares) {
        const QString clave = QString::fromUtf8(p.clave), parte = QString::fromUtf8(p.escrito);
        a.Escribir(parte + "Enabled", ItemEnabled(clave));
        a.Escribir(parte + "Visible", ItemVisible(clave));
    }
}
