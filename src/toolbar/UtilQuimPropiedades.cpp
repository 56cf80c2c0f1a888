// Designer properties: their setters, the set-up of a newly placed control, and loading and
// saving them with the host form's settings.
#include "toolbar/UtilQuim.h"

#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Sistema.h"
#include "startup/IniEstacion.h"
#include "toolbar/ModUtilQuimBar.h"

using namespace ModUtilQuimBar;

// Turns a host Variant into a bool. A conversion error is caught and reported as false, and
// *resultado is then left unchanged. Callers set it to false first.
bool UtilQuim::ABooleano(const Variant& v, bool* resultado) {
    try {
        *resultado = Conv::CBool(v);
        return true;
    } catch (const ErrVb&) {
        return false;
    }
}

void UtilQuim::SetImpresoraCheckable(bool v) {
    impresoraCheckable_ = v;
    // Switching checkable off also clears the checked state.
    if (!v) impresoraChecked_ = false;
    LayoutItems();
    Notificar(QStringLiteral("ImpresoraCheckable"));
}

void UtilQuim::SetImpresoraChecked(bool v) {
    // Ignored, with no notification, while the printer item is not checkable.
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
    // A negative gap is stored as 0.
    groupGap_ = v < 0 ? 0 : v;
    LayoutItems();
    Notificar(QStringLiteral("GroupGap"));
}

void UtilQuim::SetGroupBreakAfterTag(const QString& v) {
    // This setter and SetGroupBreakTag write the same field, trimmed and upper-cased so it
    // compares like a key. Only the name they notify differs.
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
    // ShowCaptions, MostrarTitulo and ConTitulo are three names for showCaptions_.
    showCaptions_ = v;
    LayoutItems();
    Notificar(QStringLiteral("MostrarTitulo"));
}

bool UtilQuim::SetConTitulo(const Variant& v) {
    bool b = false;
    // A Variant that cannot be converted leaves the setting unchanged and returns false.
    if (!ABooleano(v, &b)) return false;
    showCaptions_ = b;
    LayoutItems();
    Notificar(QStringLiteral("ConTitulo"));
    return true;
}

void UtilQuim::SetHorizontal(bool v) {
    horizontal_ = v;
    // Setting an orientation by hand switches auto orientation off. Only SetAutoOrientacion(true)
    // switches it back on.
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
    // Heights below 480 are raised, so 300 becomes 480.
    itemHeight_ = v < 480 ? 480 : v;
    LayoutItems();
    Notificar(QStringLiteral("ItemHeight"));
}

void UtilQuim::SetItemGap(float v) {
    // Gaps below -300 are raised to -300. SetButtonGap applies the same floor to the same field.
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
    // Updates TopOffset and announces both names, TopOffset first and then TopBotones.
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
    // A non-positive size is ignored. If the twips convert to zero pixels, 42 pixels is used
    // instead.
    if (v <= 0) return;
    iconSize_ = v;
    iconPx_ = TwipsToPixels(v);
    if (iconPx_ <= 0) iconPx_ = 42;
    LayoutItems();
    Notificar(QStringLiteral("IconSize"));
}

void UtilQuim::SetIconPx(int v) {
    iconPx_ = v <= 0 ? 42 : v;
    // The twips are recomputed from the pixels, so iconSize_ and iconPx_ always describe the same
    // size.
    iconSize_ = PixelsToTwips(iconPx_);
    LayoutItems();
    Notificar(QStringLiteral("IconPx"));
}

void UtilQuim::SetTamanoIcono(int v) {
    SetIconPx(v);
    Notificar(QStringLiteral("TamanoIcono"));
}

void UtilQuim::SetImageFolder(const QString& v) {
    // The folder is given a trailing separator and the icons are reloaded from it at once.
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
    // The theme is reapplied because it is chosen from the user and database context.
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
    // Only switching the style on applies it, using the current caption setting and icon size.
    if (v) AplicarEstiloVSCode(showCaptions_, iconPx_);
    LayoutItems();
    Notificar(QStringLiteral("EstiloVSCode"));
}

void UtilQuim::SetEstilo(int v) {
    ApplyColorStyle(NormalizeTheme(v));
    Notificar(QStringLiteral("Estilo"));
}

void UtilQuim::SetTheme(int) {
    // The argument is ignored; the theme always comes from the context.
    AplicarTemaDelContexto();
    Notificar(QStringLiteral("Theme"));
}

void UtilQuim::SetNormalBackColor(int v) {
    normalBack_ = v;
    // The control colour is recomputed from the new normal back colour.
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

void UtilQuim::InitProperties() {
    // Defaults for a newly placed control. The theme is applied before the catalogue is loaded,
    // and LoadDefaultItems runs last so the first layout uses the final settings.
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
    // Updates are held back until EndUpdate, so the many field writes cause one layout.
    BeginUpdate();
    enabled_ = a.Leer("Enabled", true).toBool();
    showCaptions_ = a.Leer("ShowCaptions", true).toBool();
    soloTitulo_ = a.Leer("SoloTitulo", false).toBool();
    // Among aliases, the later name wins and falls back to the earlier value. For example,
    // ShowCaptions false, MostrarTitulo absent and ConTitulo true give true.
    showCaptions_ = a.Leer("MostrarTitulo", showCaptions_).toBool();
    showCaptions_ = a.Leer("ConTitulo", showCaptions_).toBool();
    horizontal_ = a.Leer("Horizontal", false).toBool();
    horizontal_ = a.Leer("ModoHorizontal", horizontal_).toBool();
    autoOrientacion_ = a.Leer("AutoOrientacion", true).toBool();
    // The default of 600 applies to forms that lack the key, and the value is taken as stored.
    itemHeight_ = float(a.Leer("ItemHeight", 600.0).toDouble());

    // Old forms kept the gap under three names; an explicit "ButtonGap" or "SeparacionBotones"
    // wins, and a bare "ItemGap" of 30 was the old default: no gap.
    const double g1 = a.Leer("ItemGap", 30.0).toDouble();
    // 32767 stands for an absent key. ItemGap 30 with no other name gives 0, ItemGap 45 gives 45,
    // and ButtonGap 12 gives 12 whatever ItemGap says.
    double g2 = a.Leer("ButtonGap", 32767.0).toDouble();
    if (g2 == 32767) g2 = a.Leer("SeparacionBotones", 32767.0).toDouble();
    double gap = g2 != 32767 ? g2 : (g1 == 30 ? 0 : g1);
    if (gap < -300) gap = -300;
    itemGap_ = float(gap);

    // TopOffset wins, and TopBotones supplies its default, with 10 used when neither is present.
    topOffset_ = float(a.Leer("TopOffset", a.Leer("TopBotones", 10.0)).toDouble());
    groupGap_ = float(a.Leer("GroupGap", 0.0).toDouble());
    groupBreak_ = a.Leer("GroupBreakAfterTag", a.Leer("GroupBreakTag", QString())).toString().trimmed().toUpper();

    iconSize_ = float(a.Leer("IconSize", 480.0).toDouble());
    // The pixel size defaults to the stored twips converted. TamanoIcono then overrides it, and
    // anything under 1 becomes 42. The twips are recomputed from the result.
    iconPx_ = a.Leer("IconPx", TwipsToPixels(iconSize_)).toInt();
    iconPx_ = a.Leer("TamanoIcono", iconPx_).toInt();
    if (iconPx_ < 1) iconPx_ = 42;
    iconSize_ = PixelsToTwips(iconPx_);

    AplicarTemaDelContexto();

    const QString programa = Sistema::CarpetaPrograma();
    QString sistema = IniEstacion::LeerPathSistema(programa);
    if (sistema.trimmed().isEmpty()) sistema = programa;
    // The image folder comes from the system path read from the workstation settings, falling back
    // to the program folder when that path is blank, with img_menu/ appended.
    imageFolder_ = EnsureTrailingSeparator(sistema) + QStringLiteral("img_menu/");

    contextUser_ = a.Leer("ContextUserName", QString()).toString();
    contextDb_ = a.Leer("ContextDbName", QString()).toString();

    debugMode_ = a.Leer("DebugMode", false).toBool();
    estiloVSCode_ = a.Leer("EstiloVSCode", false).toBool();
    impresoraCheckable_ = a.Leer("ImpresoraCheckable", true).toBool();
    impresoraChecked_ = a.Leer("ImpresoraChecked", false).toBool();
    compartirCheckable_ = a.Leer("CompartirCheckable", false).toBool();
    compartirChecked_ = a.Leer("CompartirChecked", false).toBool();
    // Applied after the caption and icon settings are read, because it takes them as arguments.
    if (estiloVSCode_) AplicarEstiloVSCode(showCaptions_, iconPx_);

    // The items must exist before the keyed pairs are read, since each pair looks its item up by
    // key. The icons are refreshed after EndUpdate, once the folder is known.
    EnsureDefaultItems();
    LeerParesClave(a);
    LayoutItems();
    EndUpdate();
    RefreshIcons();
}

void UtilQuim::WriteProperties(AlmacenPropiedades& a) const {
    // Each value is written under every alias name, with a default for the store. Float fields are
    // widened to double for the store.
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
    // Estilo and Theme are both written from estilo_.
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
    // The keyed Enabled and Visible pairs are written last.
    EscribirParesClave(a);
}
