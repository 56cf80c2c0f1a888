// The main form's window and controls.
#include "movements/FrmFdx.h"

#include "codesearch/BusquedaCodigo.h"
#include "formkit/Controles.h"
#include "formkit/EventosFoco.h"
#include "formkit/Iconos.h"
#include "formkit/PictureBox.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "movements/TiposMovimiento.h"
#include "platform/BotonComando.h"
#include "platform/ColorVb.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "startup/BarraEstado.h"
#include "toolbar/AlmacenPropiedades.h"
#include "toolbar/UtilQuim.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
QLabel* Etiqueta(QWidget* padre, const QString& texto, bool negrita = false) {
    auto* l = new QLabel(texto, padre);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
}  // namespace

// A modal form of the program (never a message box) closing makes this the active form
// again; the platform then raises its Activate. Every modal form goes through the dialog
// service, so the form watches it there.
class FrmFdx::ActivarTrasModal final : public ServicioDialogos {
public:
    // Saves the service current at construction and puts itself in its place, so every later
    // dialog passes through here.
    explicit ActivarTrasModal(FrmFdx& forma) : forma_(forma), previo_(&ServicioDialogos::Actual()) {
        ServicioDialogos::Instalar(this);
    }
    ~ActivarTrasModal() override {
        // Restores the saved service only while this one is still current; one installed over it
        // stays in place.
        if (&ServicioDialogos::Actual() == this) ServicioDialogos::Instalar(previo_ == this ? nullptr : previo_);
    }
    // Message boxes and the other dialogs go straight to the saved service without touching the
    // form.
    int MsgBox(const QString& prompt, int botones, const QString& titulo) override {
        return previo_->MsgBox(prompt, botones, titulo);
    }
    std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                    bool oculto) override {
        return previo_->InputBox(prompt, titulo, defecto, oculto);
    }
    QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) override {
        return previo_->AbrirArchivo(titulo, filtro, carpeta);
    }
    // After the modal form closes, a visible main form gets its Activate again, as when it regains
    // focus.
    int MostrarModal(QDialog& forma) override {
        const int r = previo_->MostrarModal(forma);
        if (forma_.isVisible()) forma_.Form_Activate();
        return r;
    }

private:
    FrmFdx& forma_;
    ServicioDialogos* previo_;
};

// The controls must exist before the tab order and the connections refer to them.
FrmFdx::FrmFdx(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("FrmFdx"));
    setWindowTitle(QStringLiteral("Movimientos de Fondero"));
    BordeFijo(this, Qt::Window, kAnchoTwips, kAltoTwips);
    ArmarControles();
    ArmarOrdenTabulacion();
    ConectarArbol();
    ConectarPanel();
    ConectarEdicion();
    // Key preview: the form sees every key before the focused control.
    qApp->installEventFilter(this);
    // The dialog hook is installed last, once the form is fully built, since MostrarModal calls
    // back into Form_Activate.
    activarTrasModal_ = std::make_unique<ActivarTrasModal>(*this);
}

// The application-wide filter goes first, so no key reaches a form whose members are being
// destroyed.
FrmFdx::~FrmFdx() {
    qApp->removeEventFilter(this);
    DesconectarEdicion();
}

// Positions and sizes are in twips; every control below the toolbar has kBajoLaBarraTwips added to
// its top.
void FrmFdx::ArmarControles() {
    // The toolbar with the form's design settings.
    UtilQuim1 = Poner(new UtilQuim(this), "UtilQuim1", 0, 0, kAnchoTwips, kAltoBarraTwips);
    // The toolbar starts with the buttons for the spreadsheet, cash box and change actions
    // disabled.
    UtilQuim1->ReadProperties(AlmacenPropiedades{
        {QStringLiteral("Horizontal"), true},
        {QStringLiteral("ItemHeight"), 600},
        {QStringLiteral("PlanillaVisible"), false},
        {QStringLiteral("PlanillaEnabled"), true},
        {QStringLiteral("CajaEnabled"), false},
        {QStringLiteral("CambiarEnabled"), false},
        {QStringLiteral("ChangeEnabled"), false},
        {QStringLiteral("CausEnabled"), false},
    });
    UtilQuim1->SetNormalBackColor(2763306);
    UtilQuim1->SetActiveBackColor(3881787);
    UtilQuim1->SetActiveBarColor(13421772);
    // Every toolbar command arrives as a key string and is handled in UtilQuim1_click.
    connect(UtilQuim1, &UtilQuim::click, this, [this](const QString& k) { UtilQuim1_click(k); });

    TreeView1 = Poner(new QTreeWidget(this), "TreeView1", 60, 840 + kBajoLaBarraTwips, 2700, 2085);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // node texts cannot be edited
    // The root stays expanded, without a branch mark, and a narrow step per level: the kinds'
    // names fit the tree's design width whole.
    TreeView1->setRootIsDecorated(false);
    // The indent is given in twips and turned into pixels, so it keeps its design width at any
    // screen density.
    TreeView1->setIndentation(PixelesDeTwips(180));

    // Header.
    FrmEnc = Poner(new QGroupBox(this), "FrmEnc", 2820, 780 + kBajoLaBarraTwips, 8700, 2145);
    // The group box and the date label are registered as index 0 of their control arrays.
    SetIndiceControl(FrmEnc, 0);
    LblTitulo = Poner(Etiqueta(FrmEnc, QStringLiteral("Fecha")), "LblTitulo", 150, 330, 1100, 285);
    SetIndiceControl(LblTitulo, 0);
    LblCpte = Poner(Etiqueta(FrmEnc, QStringLiteral("Comprobante"), true), "LblCpte", 150, 750, 1380, 285);
    LblNro = Poner(Etiqueta(FrmEnc, QStringLiteral("Numero"), true), "LblNro", 150, 1170, 1380, 285);
    LblConcepto = Poner(Etiqueta(FrmEnc, QStringLiteral("Concepto"), true), "LblConcepto", 150, 1590, 1380, 285);
    LblDescTco = Poner(Etiqueta(FrmEnc, QStringLiteral("...")), "LblDescTco", 2580, 750, 4200, 285);
    {
        QFont f = LblDescTco->font();
        f.setItalic(true);
        LblDescTco->setFont(f);
    }
    LblCaja = Poner(Etiqueta(FrmEnc, QStringLiteral("Caja")), "LblCaja", 5100, 330, 1900, 285);
    cmdChange = Poner(new BotonComando(QStringLiteral("&Cambiar"), FrmEnc), "cmdChange", 7080, 270, 1440, 375);
    cmdChange->setToolTip(QStringLiteral("Permite cambiar la unidad de negocio y la caja actual"));

    // One row per header box: its index in txtFields, DataField, Tag, maximum length and position;
    // every box is 315 twips high.
    struct DefCampo {
        int indice;
        const char* dataField;
        const char* tag;
        int maxLength;
        int izquierda, arriba, ancho;
    };
    // The Tag names the table the code search opens on, so TA_COMPROBANTES searches voucher types;
    // the boxes with an empty Tag have no table named.
    static const DefCampo campos[] = {
        {0, "Fecha", "fecha", 10, 1620, 300, 1500},
        {1, "TC", "TA_COMPROBANTES", 4, 1620, 720, 840},
        {2, "SUCURSAL", "", 4, 1620, 1140, 720},
        {3, "NUMERO", "", 8, 2400, 1140, 1320},
        {4, "LETRA", "", 1, 3780, 1140, 420},
        {5, "DETALLE", "", 4, 1620, 1560, 6900},
    };
    for (const DefCampo& c : campos) {
        auto* caja = new QLineEdit(FrmEnc);
        Ubicar(caja, c.izquierda, c.arriba, c.ancho, 315);
        // Registered both by index and by DataField, so the handlers reach a box through
        // txtFields(i) and through Campo.
        txtFields.Agregar(c.indice, caja, QString::fromLatin1(c.dataField));
        SetTag(caja, QString::fromLatin1(c.tag));
        SetMaxLength(caja, c.maxLength);
    }

    // Business-unit and cash-box panel, hidden until Cambiar opens it.
    FrmChange = Poner(new QGroupBox(this), "FrmChange", 60, 960 + kBajoLaBarraTwips, 11445, 1965);
    // Laid over the tree and the header, it stays hidden until cmdChange opens it.
    FrmChange->hide();
    Poner(Etiqueta(FrmChange, QStringLiteral("Unidad de Negocio")), "Label2", 240, 360, 2400, 285);
    Poner(Etiqueta(FrmChange, QStringLiteral("Caja a Utilizar")), "Label3", 240, 840, 2400, 285);
    cboUnegocio = Poner(new QComboBox(FrmChange), "cboUnegocio", 2760, 300, 5400, 345);
    cboCaja = Poner(new QComboBox(FrmChange), "cboCaja", 2760, 780, 5400, 345);
    cmdSiguiente = Poner(new BotonComando(QStringLiteral("&Siguiente >>>"), FrmChange), "cmdSiguiente", 8520, 780,
                         2040, 375);
    chkFijarMod = Poner(new QCheckBox(QStringLiteral("Fijar para modificación"), FrmChange), "chkFijarMod", 2760,
                        1320, 3600, 315);

    // Print toggle, selective cheque lookup and the scan button.
    Toolbar1 = Poner(new QToolBar(this), "Toolbar1", 60, 3000 + kBajoLaBarraTwips, 1500, 420);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setMovable(false);
    BotonImprimir = Toolbar1->addAction(IconoEstandar(QStyle::SP_FileDialogDetailedView),
                                        QStringLiteral("Imprimir"));
    BotonImprimir->setCheckable(true);
    // When the toolbar yields a button, focus given to the toolbar lands on it; otherwise the
    // toolbar itself takes the tab stop.
    if (QWidget* b = Toolbar1->widgetForAction(BotonImprimir)) {
        b->setFocusPolicy(Qt::TabFocus);
        Toolbar1->setFocusProxy(b);
    }
    // Index 1 is the print toggle, the toolbar's only button.
    connect(BotonImprimir, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(1); });

    ChkConsulta = Poner(new QCheckBox(QStringLiteral("Consulta de cheques selectiva"), this), "ChkConsulta", 1800,
                        3045 + kBajoLaBarraTwips, 4200, 315);
    ChkConsulta->setToolTip(QStringLiteral("Permite seleccionar varios cheques en la misma consulta"));
    CmdEscanear = Poner(new BotonComando(QStringLiteral("Escanear"), this), "CmdEscanear", 9900,
                        3000 + kBajoLaBarraTwips, 1620, 420);
    CmdEscanear->setIcon(IconoEstandar(QStyle::SP_DriveFDIcon));
    connect(CmdEscanear, &QPushButton::clicked, this, [this] { CmdEscanear_Click(); });

    // Detail.
    FrmDetalle = Poner(new QGroupBox(this), "FrmDetalle", 60, 3480 + kBajoLaBarraTwips, 11460, 2910);
    LblDetalle = Poner(Etiqueta(FrmDetalle, QStringLiteral("&Detalle de Movimientos"), true), "LblDetalle", 90,
                       150, 11280, 285);
    LblDetalle->setAlignment(Qt::AlignCenter);
    MSFlexGrid2 = Poner(new FlexGrid(FrmDetalle), "MSFlexGrid2", 90, 465, 11280, 2070);
    // The ampersand in the label's text makes Alt+D move the focus to the grid.
    LblDetalle->setBuddy(MSFlexGrid2);  // its access key goes to the grid
    // The cell editor starts hidden at a design position inside the detail frame and is kept off
    // the tab chain.
    txtEdit2 = Poner(new QLineEdit(FrmDetalle), "txtEdit2", 90, 765, 1200, 285);
    txtEdit2->setFrame(false);
    txtEdit2->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    txtEdit2->hide();
    // The observations icon, shown at the end of column 3 while a line is edited.
    PicObs = Poner(new PictureBox(FrmDetalle), "PicObs", 11040, 150, 240, 225);
    PicObs->SetIcono(IconoEstandar(QStyle::SP_FileDialogContentsView), PixelesDeTwips(225));
    PicObs->setAlignment(Qt::AlignCenter);
    SetBackColor(PicObs, 0xFFFFC0);  // light cyan
    PicObs->setCursor(Qt::PointingHandCursor);
    PicObs->setToolTip(QStringLiteral("Observaciones"));
    PicObs->hide();
    // The ruler drawn under the current line, hidden until a line is placed.
    PicRegla = Poner(new PictureBox(FrmDetalle), "PicRegla", 90, 465, 120, 60);
    SetBackColor(PicRegla, vbBlue);
    PicRegla->hide();
    LBlPie = Poner(new QLabel(FrmDetalle), "LBlPie", 90, 2580, 11280, 285);

    // Both pop-ups start at the origin and hidden, and take the keyboard focus when shown.
    BusquedaCodigo1 = Poner(new BusquedaCodigo(this), "BusquedaCodigo1", 0, 0, 3930, 3780);
    BusquedaCodigo2 = Poner(new BusquedaCodigo(this), "BusquedaCodigo2", 0, 0, 3930, 3780);
    for (BusquedaCodigo* p : {BusquedaCodigo1, BusquedaCodigo2}) {
        p->setFocusPolicy(Qt::StrongFocus);
        p->hide();
    }

    // Total.
    Label1 = Poner(Etiqueta(this, QStringLiteral("TOTALIZADOR:"), true), "Label1", 6720, 6450 + kBajoLaBarraTwips, 1800, 330);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal = Poner(Etiqueta(this, QStringLiteral("0.00"), true), "lblTotal", 8580, 6420 + kBajoLaBarraTwips, 2940, 375);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Opaque background, so the green figures show on black.
    SetBackStyle(lblTotal, 1);
    SetBackColor(lblTotal, vbBlack);
    SetForeColor(lblTotal, vbGreen);

    // Status bars at the bottom: StatusBar1 above sbStatusBar.
    StatusBar1 = Poner(new BarraEstado(this), "StatusBar1", 0, 6870 + kBajoLaBarraTwips, kAnchoTwips, 375);
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) StatusBar1->Agregar();
    // Integer division: with 803 pixels for panels each of the four gets 200, and the 3 left over
    // go unused.
    const int cuarto = StatusBar1->AnchoDePaneles() / 4;
    for (int i = 1; i <= 4; ++i) StatusBar1->Panel(i)->SetWidth(cuarto);
    sbStatusBar = Poner(new BarraEstado(this), "sbStatusBar", 0, 7260 + kBajoLaBarraTwips, kAnchoTwips, 405);
    sbStatusBar->setSizeGripEnabled(false);
    // The bottom bar gets the program's standard panels.
    ArmarPanelesPrincipales(*sbStatusBar);
}

void FrmFdx::ArmarOrdenTabulacion() {
    // The print toggle takes the focus on its button.
    QWidget* imprimir = Toolbar1->focusProxy() ? Toolbar1->focusProxy() : Toolbar1;
    // The date box comes first, then the tree and the print toggle, then the other five header
    // boxes.
    QList<QWidget*> orden = {txtFields(0), TreeView1, imprimir};
    for (int i = 1; i <= 5; ++i) orden << txtFields(i);
    orden << MSFlexGrid2 << ChkConsulta << CmdEscanear << chkFijarMod << cmdSiguiente << cboUnegocio << cboCaja
          << cmdChange << BusquedaCodigo2 << BusquedaCodigo1;
    // Chains each widget to the next, so Tab follows the list from the date box to
    // BusquedaCodigo1.
    for (int i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
}

// The tree of movement kinds: the root "Opciones" and its six children.
void FrmFdx::ArmarArbol() {
    // Cleared first, so a second call does not duplicate the nodes.
    TreeView1->clear();
    auto icono = [this](int imagen) {
        // The kinds' image numbers 1 to 4 get their own icons; any other number shows the home
        // icon.
        switch (imagen) {
        case 1: return IconoEstandar(QStyle::SP_ArrowDown);
        case 2: return IconoEstandar(QStyle::SP_ArrowUp);
        case 3: return IconoEstandar(QStyle::SP_FileIcon);
        case 4: return IconoEstandar(QStyle::SP_DialogSaveButton);
        default: return IconoEstandar(QStyle::SP_DirHomeIcon);
        }
    };
    auto* raiz = new QTreeWidgetItem(TreeView1, QStringList{QStringLiteral("Opciones")});
    // Each node keeps its key in UserRole: the root holds "D", each kind its Clave.
    raiz->setData(0, Qt::UserRole, QStringLiteral("D"));
    raiz->setIcon(0, IconoEstandar(QStyle::SP_DirOpenIcon));
    // NodoArbol ends on the last kind added, or on the root when there is no kind.
    NodoArbol = raiz;
    raiz->setExpanded(true);
    for (const TipoMovimiento& t : kTiposMovimiento) {
        NodoArbol = new QTreeWidgetItem(raiz, QStringList{QString::fromUtf8(t.Texto)});
        NodoArbol->setData(0, Qt::UserRole, QString::fromLatin1(t.Clave));
        NodoArbol->setIcon(0, icono(t.Imagen));
    }
}
