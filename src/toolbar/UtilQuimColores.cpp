// Colours: the five themes, colour arithmetic, the colours the layout uses in title-only mode,
// and the theme chosen for the user and database of the INI context.
#include "toolbar/UtilQuim.h"

#include "platform/ColorVb.h"
#include "toolbar/ModUtilQuimBar.h"

using namespace ModUtilQuimBar;

namespace {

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

}  // namespace

int UtilQuim::ClampColorByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Unpacks the colour with red in the low byte and blue in the third, adds delta to each channel
// and clamps it to 0..255. Example: RGB(240, 10, 0) with +28 gives RGB(255, 38, 28).
int UtilQuim::AdjustColor(int color, int delta) {
    const int r = color & 255, g = (color / 256) & 255, b = (color / 65536) & 255;
    return RGB(ClampColorByte(r + delta), ClampColorByte(g + delta), ClampColorByte(b + delta));
}

// Weighted brightness, integer-divided by 1000, must exceed 204. Example: RGB(204, 204, 204)
// scores exactly 204, so it is not light; RGB(212, 212, 212) scores 212, so it is light.
bool UtilQuim::IsLightColor(int color) {
    const int r = color & 255, g = (color / 256) & 255, b = (color / 65536) & 255;
    return (299 * r + 587 * g + 114 * b) / 1000 > 204;
}

int UtilQuim::ThemeNormalBackColor(int estilo) { return kPaletas[NormalizeTheme(estilo) - 1].normal; }

int UtilQuim::ThemeActiveBackColor(int estilo) { return kPaletas[NormalizeTheme(estilo) - 1].activo; }

// In title-only mode a light background gives way to the theme colour, because PaintItem draws
// enabled captions in near-white.
int UtilQuim::EffectiveNormalBackColor() const {
    return (soloTitulo_ && IsLightColor(normalBack_)) ? ThemeNormalBackColor(estilo_) : normalBack_;
}

int UtilQuim::EffectiveActiveBackColor() const {
    // Outside title-only mode, active and hovered items get the same background as idle ones.
    if (!soloTitulo_) return normalBack_;
    return (IsLightColor(normalBack_) || IsLightColor(activeBack_)) ? ThemeActiveBackColor(estilo_) : activeBack_;
}

int UtilQuim::LineColor() const { return AdjustColor(EffectiveNormalBackColor(), 28); }

// Styles outside 1..5 fall back to 2. The fields are set before EffectiveNormalBackColor reads
// them.
void UtilQuim::ApplyColorStyle(int nStyle) {
    if (nStyle < 1 || nStyle > 5) nStyle = 2;
    estilo_ = nStyle;
    normalBack_ = kPaletas[nStyle - 1].normal;
    activeBack_ = kPaletas[nStyle - 1].activo;
    activeBar_ = kPaletas[nStyle - 1].barra;
    colorControl_ = EffectiveNormalBackColor();
    LayoutItems();
}

// The second argument is ignored. The colours are fixed here and estilo_ is left unchanged.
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

int UtilQuim::ThemeForContext() const { return NormalizeTheme(ResolveTheme(contextUser_, contextDb_)); }

void UtilQuim::AplicarTemaDelContexto() { ApplyColorStyle(ThemeForContext()); }
