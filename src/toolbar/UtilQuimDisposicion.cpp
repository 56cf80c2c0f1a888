// Layout and painting: where each item, caption, badge, check box and attention dot goes (in
// twips), the colours each item takes, and the paint code that draws what the layout left.
#include "toolbar/UtilQuim.h"

#include "platform/ColorVb.h"
#include "platform/Twips.h"
#include "toolbar/ModUtilQuimBar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

using namespace ModUtilQuimBar;

namespace {

// INI file that ApplyCaptionFont reads the caption font from.
const QString kIni = QStringLiteral("rt500mx.ini");
const QChar kNbsp(0x00A0);

// Non-breaking spaces keep TextWordWrap from splitting a caption at its spaces.
QString ConBlancosDuros(QString s) {
    s.replace(u' ', kNbsp);
    return s;
}

}  // namespace

// The control's conversions are the platform's, at the screen's factor.
double UtilQuim::TwipsPorPixel() { return TwipsPorPixelPantalla(); }

// Example: at 15 twips per pixel, 42 pixels give 630 twips.
float UtilQuim::PixelsToTwips(int pixeles) { return float(pixeles * TwipsPorPixel()); }

int UtilQuim::TwipsToPixels(float twips) { return TwipsToPixels(twips, TwipsPorPixel()); }

int UtilQuim::TwipsToPixels(float twips, double twipsPorPixel) { return PixelesDeTwips(twips, twipsPorPixel); }

// Falls back to kTwipsPorPixel when the platform factor is not positive, so the divisions in
// APixeles never divide by zero.
double UtilQuim::Escala() {
    const double t = TwipsPorPixel();
    return t > 0 ? t : kTwipsPorPixel;
}

QRectF UtilQuim::APixeles(const QRectF& twips) const {
    const double e = Escala();
    return QRectF(twips.x() / e, twips.y() / e, twips.width() / e, twips.height() / e);
}

// Reads key Font from section "<USER>_<DB>Font". A missing or blank value gives Segoe UI. The
// family goes to every loaded slot, up to loadedBound_, hidden ones included.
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

float UtilQuim::AnchoTexto(const QFont& fuente, const QString& texto) const {
    // The width is measured in pixels and turned into twips.
    return float(QFontMetricsF(fuente, this).horizontalAdvance(texto) * Escala());
}

// Line breaks become spaces. When the text is too wide, characters are dropped from the end, with
// "..." added, until it fits; the worst case is "..." alone. The width is in twips and uses the
// slot's current font, so PaintItem must set the font first.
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
    // While updateDepth_ is above zero, only the pending flag is set, and the layout runs later.
    if (updateDepth_ > 0) {
        layoutPending_ = true;
        return;
    }
    // The background and band colours are recomputed on every layout, so theme and mode changes
    // take effect here.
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
    // The width comes from the first slot's current rectangle, 540 if unset. The height comes from
    // itemHeight_, then the first slot, then 480.
    float w = elementos_.empty() ? 0 : float(elementos_[0].item.width());
    if (w <= 0) w = 540;
    float h = itemHeight_;
    if (h <= 0) h = elementos_.empty() ? 0 : float(elementos_[0].item.height());
    if (h <= 0) h = 480;

    // With automatic orientation, the bar is horizontal when it is at least as wide as it is tall.
    const bool horiz = autoOrientacion_ ? anchoInterior >= altoInterior : horizontal_;
    if (horiz) {
        // The band is the area below 975 twips in a horizontal bar, or right of 1020 twips in a
        // vertical one. paintEvent fills it with LineColor.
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

    // Unused or hidden slots lose every visible part and do not advance the position, so they
    // leave no gap.
    for (int i = 0; i <= loadedBound_; ++i) {
        Elementos& el = elementos_[size_t(i)];
        if (i >= itemCount_ || !items_[size_t(i)].Visible) {
            el.itemVisible = el.textoVisible = el.badgeVisible = el.iconoVisible = false;
            continue;
        }
        el.item = horiz ? QRectF(x, arriba, w, h) : QRectF(120, y, w, h);
        // PaintItem must come first, because the decorations read the background and font it sets.
        PaintItem(i);
        PlaceItemDecorations(i);
        float avance = paso;
        // The item whose key matches groupBreak_, case-insensitively, adds groupGap_ after itself.
        if (groupGap_ > 0 && !corte.isEmpty() && items_[size_t(i)].Key.toUpper() == corte) avance += groupGap_;
        if (horiz) x += avance;
        else y += avance;
    }
    update();
}

void UtilQuim::LayoutTitleOnly() {
    // Button height is half of itemHeight_, 300 when that is not positive, clamped to 255..420.
    // Example: an itemHeight_ of 600 gives rows 300 high, 330 apart.
    float bh = itemHeight_ / 2;
    if (bh <= 0) bh = 300;
    bh = std::clamp(bh, 255.0f, 420.0f);
    float g = itemGap_ + 90;
    if (g < 15) g = 15;
    // The usable width is never below 690, so narrow controls still lay out one button per row.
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
        // A button is capped to the row width. It wraps to a new row only if it is not already
        // first in its row.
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
    // Caption width plus 420 of padding, with a minimum of 780 twips.
    const float w = AnchoTexto(elementos_[size_t(i)].fuente, items_[size_t(i)].Caption) + 420;
    return w < 780 ? 780 : w;
}

void UtilQuim::ShowTitleOnlyCaption(int i) {
    if (i < 0 || i >= itemCount_) return;
    Elementos& el = elementos_[size_t(i)];
    el.ajusteLinea = false;
    el.caption = ConBlancosDuros(FitCaption(i, items_[size_t(i)].Caption, float(el.texto.width()) - 30));
    // Called after layout, so it refits the caption to the current text rectangle. The text shows
    // only when the item is visible.
    el.textoVisible = items_[size_t(i)].Visible;
    el.itemVisible = el.badgeVisible = el.iconoVisible = false;
    el.trazos.clear();
}

// Sets colours, fonts and badge text only; positions come from LayoutItems and
// PlaceItemDecorations.
void UtilQuim::PaintItem(int i) {
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const bool e = it.Enabled && enabled_;
    const bool marcable = CheckableAt(i);
    // Checkable items never take the active or hover background, since their check box marks their
    // state.
    const bool activo = i == activeIndex_ && !marcable;
    const bool sobre = i == hoverIndex_ && !marcable;
    const bool conIcono = ItemHasIcon(i) && !soloTitulo_;

    const int N = EffectiveNormalBackColor(), A = EffectiveActiveBackColor();
    int b = (activo || sobre) ? A : N;
    // Style 5 darkens the active item by 20 and leaves hovered items at the normal colour.
    if (estilo_ == 5) {
        if (activo) b = AdjustColor(N, -20);
        else if (sobre) b = N;
    }
    // Disabled items, or any item when the control is disabled, take the normal colour darkened by
    // 6, overriding the above.
    if (!e) b = AdjustColor(N, -6);

    el.fondo = b;
    el.toolTip = it.ToolTip;

    el.textoOpaco = true;
    el.fondoTexto = b;
    // Items without an icon get a font two points larger.
    el.fuente.setPointSizeF(conIcono ? baseFontSize_ : baseFontSize_ + 2);
    el.fuente.setBold(false);
    el.fuente.setItalic(false);
    if (e) el.colorTexto = activo ? RGB(250, 250, 250) : RGB(255, 255, 255);
    else el.colorTexto = soloTitulo_ ? RGB(155, 155, 155) : RGB(138, 138, 138);

    // Counts of 100 or more show as 99+. Zero or negative counts leave the text empty.
    if (it.Badge >= 100) el.badgeTexto = QStringLiteral("99+");
    else if (it.Badge >= 1) el.badgeTexto = QString::number(it.Badge);
    else el.badgeTexto.clear();
    // Without attention the badge is blue with a fixed font. With attention and a count it takes
    // the attention colour. Attention without a count keeps the previous badge colour.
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

// Needs el.item to be set and PaintItem to have run for this slot.
void UtilQuim::PlaceItemDecorations(int i) {
    if (soloTitulo_) {
        ShowTitleOnlyCaption(i);
        return;
    }
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const double L = el.item.left(), T = el.item.top(), W = el.item.width(), H = el.item.height();
    // The caption height is the font's "Ag" height in twips plus 45, with a minimum of 400.
    double ch = QFontMetricsF(el.fuente, this).boundingRect(QStringLiteral("Ag")).height() * Escala() + 45;
    if (ch < 400) ch = 400;
    // With an icon file, the caption sits 10 twips below the item and shows only with
    // showCaptions_. Otherwise it fills the item and word-wraps.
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
    // Attention without a count gets a small 180-twip box. Otherwise the count box is 240 by 225
    // in the top-right corner. Either box is shown only for a positive count.
    if (it.Attention && it.Badge < 1) el.badge = QRectF(L + W - 210, T + 60, 180, 180);
    else el.badge = QRectF(L + W - 315, T + 75, 240, 225);
    el.badgeVisible = it.Badge > 0;
    el.icono = QRectF(L, T, W, H);
    // The strokes are rebuilt in order: icon, check box, then dot. paintEvent draws them in that
    // order, so the dot ends up on top.
    el.trazos.clear();
    el.imagen = QImage();
    if (it.HasIconFile) DrawItemIcon(i);
    DrawCheckBox(i, el.fondo);
    DrawAttentionDot(i, el.fondo);
}

void UtilQuim::RepaintItem(int i) {
    // Ignores -1, out-of-range indexes and hidden items.
    if (i < 0 || i >= itemCount_ || !items_[size_t(i)].Visible) return;
    PaintItem(i);
    PlaceItemDecorations(i);
    update();
}

// The 230-twip box sits 14 twips in from the top-right, or at the left edge when the item is
// narrower. The 238-twip fill in the background colour goes under it first. Example: with a width
// of 540, x0 = left + 296.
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
    // A checked item gets a darker shadow tick plus two white ticks offset by ±1 twip. An
    // unchecked item gets one faint, lighter tick shifted 1 twip up and left.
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
    // The dot shows only for attention without a count; a count shows the badge instead.
    if (!it.Attention || it.Badge >= 1) return;
    Elementos& el = elementos_[size_t(i)];
    const QRectF sup = it.HasIconFile ? el.icono : el.item;
    // The centre is 98 twips in from the right and top edges, and at least 70 twips from the left.
    // The darker copy, offset 10 twips down and right, acts as a shadow. Example: with a width of
    // 540, cx = left + 442.
    const double cx = sup.left() + std::max(70.0, sup.width() - 98), cy = sup.top() + 98;
    el.trazos.push_back({Trazo::Circulo, QRectF(cx + 10 - 70, cy + 10 - 70, 140, 140), {}, AdjustColor(fondo, -45)});
    el.trazos.push_back({Trazo::Circulo, QRectF(cx - 70, cy - 70, 140, 140), {}, it.AttentionColor});
}

// These accessors use at(), so a bad index throws std::out_of_range instead of reading past the
// vector.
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

// True when a check box frame was laid out for the slot.
bool UtilQuim::TieneMarca(int i) const {
    for (const Trazo& t : elementos_.at(size_t(i)).trazos)
        if (t.tipo == Trazo::Marco) return true;
    return false;
}

// True when an attention dot was laid out for the slot.
bool UtilQuim::TieneAviso(int i) const {
    for (const Trazo& t : elementos_.at(size_t(i)).trazos)
        if (t.tipo == Trazo::Circulo) return true;
    return false;
}

// Layers are painted back to front: background, band, then for each slot the item, icon, caption,
// strokes and badge. Later layers cover earlier ones.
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
                // destinoImagen is in pixels relative to the icon box, so it is moved to the box's
                // position.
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
        // Strokes are drawn only when the item or its icon shows. Antialiasing and the brush are
        // reset afterwards so the next slot's fills and borders stay crisp.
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
                    // Each point goes through a zero-size rectangle to reuse the twips-to-pixels
                    // conversion.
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
