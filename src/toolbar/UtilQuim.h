#pragma once
// The command toolbar that every data-entry form hosts: keyed items (buttons) that turn mouse
// clicks and the host's shortcut keys into the `click` signal with the item's key.
// Lengths are twips (1440 to the inch) and colours the platform's RGB integers; both become
// pixels and QColor only when the layout hands its result to the paint code.
// The routines are split by concern: UtilQuim.cpp (construction, slots), UtilQuimItems.cpp,
// UtilQuimComandos.cpp (keys, mouse, clicks), UtilQuimDisposicion.cpp (layout and painting),
// UtilQuimColores.cpp (themes), UtilQuimIconos.cpp, UtilQuimPropiedades.cpp (designer properties,
// load and save) and UtilQuimParesClave.cpp (the keyed Enabled / Visible pairs).
#include "platform/Variant.h"
#include "toolbar/AlmacenPropiedades.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

struct ToolbarItem {
    QString Key;
    QString Caption;
    QString ToolTip;
    QString IconFile;
    QString IconFileOver;
    QString IconFileDis;
    bool Visible = false;
    bool Enabled = true;
    int Badge = 0;
    bool Attention = false;
    int AttentionColor = 0x4040DC;  // RGB(220,64,64)
    bool Checkable = false;
    bool Checked = false;
    QImage Picture;
    bool HasIconFile = false;
};

class UtilQuim : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE SetTheme)

public:
    explicit UtilQuim(QWidget* parent = nullptr);

    // A form creates its toolbar and loads it from the settings it keeps for it (ReadProperties),
    // as on every run; InitProperties is the set-up of a control placed for the first time.
    void InitProperties();
    void ReadProperties(const AlmacenPropiedades& almacen);
    void WriteProperties(AlmacenPropiedades& almacen) const;

    // Items.
    void ClearItems();
    bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = QString(),
                 bool bCheckable = false);
    bool SetItemIcon(const QString& BTag, const QString& zFile);
    void SetItemBadge(const QString& BTag, int nCount);
    void SetItemAttention(const QString& BTag, bool bAttention, int nColor = -1);
    bool ItemAttention(const QString& BTag) const;
    void SetItemAviso(const QString& BTag, bool bAviso, int nColor = -1) { SetItemAttention(BTag, bAviso, nColor); }
    bool ItemAviso(const QString& BTag) const { return ItemAttention(BTag); }
    void SetItemVisible(const QString& BTag, bool bVisible);
    bool ItemVisible(const QString& BTag) const;
    void SetItemEnabled(const QString& BTag, bool bEnabled);
    bool ItemEnabled(const QString& BTag) const;
    void SetActive(const QString& BTag);
    void KeyAnalisis(int KeyCode);  // the platform's virtual-key codes
    void SetItemCheckable(const QString& BTag, bool bCheckable);
    bool ItemCheckable(const QString& BTag) const;
    void SetItemChecked(const QString& BTag, bool bChecked);
    bool ItemChecked(const QString& BTag) const;
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void LoadVSCodeSample();
    void RefreshIcons();
    void LoadIconsFromFolder(const QString& zFolder);
    void ActualizarBotones();
    void BeginUpdate();
    void EndUpdate();

    // Colours.
    Q_INVOKABLE void ApplyColorStyle(int nStyle);
    void AplicarEstiloVSCode(bool MostrarTitulos = true, int TamIconoPx = 42);

    // Item state, read by hosts and tests.
    int ItemCount() const { return itemCount_; }
    int SlotBound() const { return slotBound_; }
    int ActiveIndex() const { return activeIndex_; }
    int HoverIndex() const { return hoverIndex_; }
    int FindItem(const QString& BTag) const;
    const ToolbarItem& Item(int indice) const { return items_.at(size_t(indice)); }

    // What the layout placed for slot i (twips, relative to the control), and how it is shown.
    QRectF GeometriaItem(int i) const;
    QRectF GeometriaTexto(int i) const;
    QRectF GeometriaBadge(int i) const;
    bool ItemMostrado(int i) const;
    bool TextoMostrado(int i) const;
    bool BadgeMostrado(int i) const;
    QString TextoItem(int i) const;      // the fitted caption as drawn
    // The caption cut to a width in twips with slot i's font, as the layout fits it.
    QString FitCaption(int i, const QString& texto, float ancho) const;
    QString TextoBadge(int i) const;
    int ColorFondoItem(int i) const;     // back colour of the item (of its caption in title-only)
    int ColorTextoItem(int i) const;
    QFont FuenteItem(int i) const;       // the caption's font
    bool TieneMarca(int i) const;        // a check box is drawn
    bool TieneAviso(int i) const;        // an attention dot is drawn
    QRectF Banda() const { return banda_; }  // the band in the line colour; empty when none
    int ColorControl() const { return colorControl_; }

    // Designer properties.
    bool ImpresoraCheckable() const { return impresoraCheckable_; }
    void SetImpresoraCheckable(bool v);
    bool ImpresoraChecked() const { return impresoraChecked_; }
    void SetImpresoraChecked(bool v);
    bool CompartirCheckable() const { return compartirCheckable_; }
    void SetCompartirCheckable(bool v);
    bool CompartirChecked() const { return compartirChecked_; }
    void SetCompartirChecked(bool v);
    float GroupGap() const { return groupGap_; }
    void SetGroupGap(float v);
    QString GroupBreakAfterTag() const { return groupBreak_; }
    void SetGroupBreakAfterTag(const QString& v);
    QString GroupBreakTag() const { return groupBreak_; }
    void SetGroupBreakTag(const QString& v);
    bool SoloTitulo() const { return soloTitulo_; }
    void SetSoloTitulo(bool v);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v);
    bool MostrarTitulo() const { return showCaptions_; }
    void SetMostrarTitulo(bool v);
    Variant ConTitulo() const { return Variant(showCaptions_); }
    bool SetConTitulo(const Variant& v);  // false: the value is no Boolean, nothing changes
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v);
    bool ModoHorizontal() const { return horizontal_; }
    void SetModoHorizontal(bool v);
    bool AutoOrientacion() const { return autoOrientacion_; }
    void SetAutoOrientacion(bool v);
    Variant Enabled() const { return Variant(enabled_); }
    bool SetEnabled(const Variant& v);  // false: the value is no Boolean, nothing changes
    float ItemHeight() const { return itemHeight_; }
    void SetItemHeight(float v);
    float ItemGap() const { return itemGap_; }
    void SetItemGap(float v);
    float TopOffset() const { return topOffset_; }
    void SetTopOffset(float v);
    float TopBotones() const { return topOffset_; }
    void SetTopBotones(float v);
    float ButtonGap() const { return itemGap_; }
    void SetButtonGap(float v);
    float SeparacionBotones() const { return itemGap_; }
    void SetSeparacionBotones(float v);
    float IconSize() const { return iconSize_; }
    void SetIconSize(float v);
    int IconPx() const { return iconPx_; }
    void SetIconPx(int v);
    int TamanoIcono() const { return iconPx_; }
    void SetTamanoIcono(int v);
    QString ImageFolder() const { return imageFolder_; }
    void SetImageFolder(const QString& v);
    bool DebugMode() const { return debugMode_; }
    void SetDebugMode(bool v);
    QString ContextUserName() const { return contextUser_; }
    void SetContextUserName(const QString& v);
    QString ContextDbName() const { return contextDb_; }
    void SetContextDbName(const QString& v);
    bool EstiloVSCode() const { return estiloVSCode_; }
    void SetEstiloVSCode(bool v);
    int Estilo() const { return estilo_; }
    void SetEstilo(int v);
    int Theme() const { return estilo_; }
    void SetTheme(int v);  // the value is not used: the theme of the INI context is applied
    int NormalBackColor() const { return normalBack_; }
    void SetNormalBackColor(int v);
    int ActiveBackColor() const { return activeBack_; }
    void SetActiveBackColor(int v);
    int ActiveBarColor() const { return activeBar_; }
    void SetActiveBarColor(int v);

    // Keyed Enabled / Visible pairs of single items (the default catalogue is loaded first when
    // the control is empty). A setter returns false when the value is no Boolean.
#define UTILQUIM_PAR(Nombre, Clave)                                                              \
    bool Nombre##Enabled() { return KeyEnabledGet(QStringLiteral(Clave)); }                        \
    bool Set##Nombre##Enabled(const Variant& v) { return KeyEnabledLet(QStringLiteral(Clave), v, QStringLiteral(#Nombre "Enabled")); } \
    bool Nombre##Visible() { return KeyVisibleGet(QStringLiteral(Clave)); }                        \
    bool Set##Nombre##Visible(const Variant& v) { return KeyVisibleLet(QStringLiteral(Clave), v, QStringLiteral(#Nombre "Visible")); }
    UTILQUIM_PAR(Nuevo, "NUEVO")
    UTILQUIM_PAR(Borrar, "BORRAR")
    UTILQUIM_PAR(Reporte, "REPORTE")
    UTILQUIM_PAR(Consulta, "CONSULTAR")
    UTILQUIM_PAR(consultar, "CONSULTAR")
    UTILQUIM_PAR(Planilla, "PLANILLA")
    UTILQUIM_PAR(Cancelar, "CANCELAR")
    UTILQUIM_PAR(Grabar, "GRABAR")
    UTILQUIM_PAR(Cerrar, "CERRAR")
    UTILQUIM_PAR(Cliente, "CLIENTE")
    UTILQUIM_PAR(Pedido, "PEDIDO")
    UTILQUIM_PAR(Remito, "REMITO")
    UTILQUIM_PAR(Cajero, "CAJERO")
    UTILQUIM_PAR(Caja, "CAJA")
    UTILQUIM_PAR(UnidadNegocio, "UNIDADNEGOCIO")
    UTILQUIM_PAR(Importar, "IMPORTAR")
    UTILQUIM_PAR(ProcesarIA, "PROCESARIA")
    UTILQUIM_PAR(Pantalla, "PANTALLA")
    UTILQUIM_PAR(Impresora, "IMPRESORA")
    UTILQUIM_PAR(Compartir, "COMPARTIR")
    UTILQUIM_PAR(Ajustes, "AJUSTES")
    UTILQUIM_PAR(Cambiar, "CAMBIAR")
    UTILQUIM_PAR(Change, "CHANGE")
    UTILQUIM_PAR(Caus, "CAUS")
#undef UTILQUIM_PAR

    // Colour arithmetic.
    static int ClampColorByte(int v);
    static int AdjustColor(int color, int delta);
    static bool IsLightColor(int color);
    static int ThemeNormalBackColor(int estilo);
    static int ThemeActiveBackColor(int estilo);
    static int NormalizeTheme(int n) { return (n >= 1 && n <= 5) ? n : 2; }
    int EffectiveNormalBackColor() const;
    int EffectiveActiveBackColor() const;
    int LineColor() const;

    // Twips and pixels at the screen's factor.
    static double TwipsPorPixel();  // the screen's; 0 when there is no screen
    static float PixelsToTwips(int pixeles);
    static int TwipsToPixels(float twips);
    static int TwipsToPixels(float twips, double twipsPorPixel);

    // Icon files.
    static QString AddBackslash(const QString& ruta);
    static bool FolderExists(const QString& ruta);
    static QString ModuleFolder();
    QString ResolveImageFolder() const;
    static QString PngFileForKey(const QString& carpeta, const QString& clave);
    static QString PngFileForState(const QString& carpeta, const QString& clave, const QString& estado);
    QString IconFileForState(int i) const;

    static int BaseIconIndex(const QString& clave);
    static bool IsDefaultVisibleKey(const QString& clave);

signals:
    void click(const QString& key);
    void CheckClick(bool Checked, const QString& Caption);
    void PropertyChanged(const QString& nombre);  // marks the host's settings as changed

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    // One drawing step of a check box or an attention dot.
    struct Trazo {
        enum Tipo { Relleno, Marco, Linea, Circulo } tipo;
        QRectF rect;      // Relleno, Marco, Circulo (twips)
        QPolygonF linea;  // Linea (twips)
        int color;
    };
    // A slot's visual elements: the item's surface, its icon box, caption label and badge.
    struct Elementos {
        QString memoria;    // caption memory of the slot
        QImage imagenBase;  // built-in picture on the item's surface
        bool itemVisible = false;
        QRectF item = QRectF(0, 0, 840, 720);
        int fondo = 0x343434;
        bool borde = false;
        bool iconoVisible = false;
        QRectF icono;
        int fondoIcono = 0x343434;
        QImage imagen;      // the icon as drawn, already scaled
        QRectF destinoImagen;  // pixels, relative to the icon box
        bool textoVisible = false;
        QRectF texto;
        QString caption;
        int colorTexto = 0xDADADA;
        int fondoTexto = 0x343434;
        bool textoOpaco = false;
        QFont fuente;
        bool ajusteLinea = false;
        bool badgeVisible = false;
        QRectF badge;
        QString badgeTexto;
        int badgeFondo = 0xD77800;
        int badgeColor = 0xFFFFFF;
        QFont badgeFuente;
        std::vector<Trazo> trazos;
        QString toolTip;
    };

    void Initialize();
    void EnsureCapacity(int indice);
    void ResetItemSlot(int i);
    void CreateItemControls(int cota);
    void CacheBaseIcons();
    void SetBaseIconAt(int indice, const QString& clave);
    void AddItemInternal(const QString& clave, const QString& caption, const QString& toolTip);
    void EnsureDefaultItems();
    bool CheckableAt(int i) const;
    bool CheckedAt(int i) const;
    void SetCheckedAt(int i, bool v);
    bool IsItemUsable(const QString& clave) const;
    void ClickItem(int i);
    void ResolverIconos(int i, const QString& carpeta);
    void LoadItemIcon(int i);
    void UseBaseIcon(int i);
    static void DebugLog(const QString&) {}

    bool KeyEnabledGet(const QString& clave);
    bool KeyVisibleGet(const QString& clave);
    bool KeyEnabledLet(const QString& clave, const Variant& v, const QString& nombre);
    bool KeyVisibleLet(const QString& clave, const Variant& v, const QString& nombre);
    // The keyed pairs under their names in the host's settings.
    void LeerParesClave(const AlmacenPropiedades& almacen);
    void EscribirParesClave(AlmacenPropiedades& almacen) const;
    // The platform's Boolean conversion of a variant; false when it has none (type mismatch).
    static bool ABooleano(const Variant& v, bool* resultado);

    void ApplyCaptionFont();
    void LayoutItems();
    void LayoutTitleOnly();
    float TextButtonWidth(int i);
    void ShowTitleOnlyCaption(int i);
    void PaintItem(int i);
    void PlaceItemDecorations(int i);
    void RepaintItem(int i);
    void SetHoverItem(int i);
    float AnchoTexto(const QFont& fuente, const QString& texto) const;
    int VisibleItemCount() const;
    bool ItemHasIcon(int i) const;
    void DrawItemIcon(int i);
    bool DrawPngIcon(int i, const QString& archivo, float anchoDestino, float altoDestino);
    void DrawCheckBox(int i, int fondo);
    void DrawAttentionDot(int i, int fondo);
    int ThemeForContext() const;
    void AplicarTemaDelContexto();
    int IndiceEn(const QPointF& puntoPixeles) const;
    QRectF APixeles(const QRectF& twips) const;
    static double Escala();  // twips per pixel for geometry (15 when the screen reports none)
    void Notificar(const QString& nombre) { emit PropertyChanged(nombre); }

    std::vector<ToolbarItem> items_;
    std::vector<Elementos> elementos_;
    std::vector<QImage> baseIcons_ = std::vector<QImage>(19);
    bool baseIconsCached_ = false;
    int itemCount_ = 0;
    int slotBound_ = 0;
    int loadedBound_ = -1;
    int activeIndex_ = -1;
    int hoverIndex_ = -1;
    int pulsado_ = -1;
    int updateDepth_ = 0;
    bool layoutPending_ = false;
    float baseFontSize_ = 0;
    QString fuenteCaption_ = QStringLiteral("Segoe UI");
    int colorControl_ = 0x343434;
    QRectF banda_;
    int colorBanda_ = 0;

    bool enabled_ = true;
    bool impresoraCheckable_ = true;
    bool impresoraChecked_ = false;
    bool compartirCheckable_ = false;
    bool compartirChecked_ = false;
    float itemHeight_ = 520;
    float itemGap_ = 0;
    float topOffset_ = 10;
    float groupGap_ = 0;
    QString groupBreak_;
    float iconSize_ = 630;
    int iconPx_ = 42;
    bool showCaptions_ = true;
    bool soloTitulo_ = false;
    bool horizontal_ = false;
    bool autoOrientacion_ = true;
    int estilo_ = 2;
    int normalBack_ = 0x343434;
    int activeBack_ = 0x404040;
    int activeBar_ = 0xFFFFFF;
    QString imageFolder_;
    bool debugMode_ = false;
    QString contextUser_;
    QString contextDb_;
    bool estiloVSCode_ = false;
};
