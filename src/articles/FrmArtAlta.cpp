// The article form's window, controls, life cycle, keys and commands. Its field rules are in
// FrmArtAltaCampos.cpp; the article services it calls close this file.
#include "articles/FrmArtAlta.h"

#include "articles/DireccionWeb.h"
#include "articles/ListView.h"
#include "articles/ProgramaCompras.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/Estilo.h"
#include "formkit/EventosFoco.h"
#include "formkit/PictureBox.h"
#include "formkit/Ubicacion.h"
#include "formkit/UltimosValores.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Teclas.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
#include "toolbar/UtilQuim.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <functional>
#include <initializer_list>

namespace {

// Each step on its own: a step that fails is skipped and the next one runs.
void SinErrores(std::initializer_list<std::function<void()>> pasos) {
    // Each step runs under PasoConErrores with a handler that answers vbIgnore. An error in one
    // step is dropped, and the remaining steps still run in list order.
    for (const auto& p : pasos) PasoConErrores(p, [](const ado::Error&) { return int(vbIgnore); });
}

// Equality ignoring case, used for settings such as "SI" and for the toolbar keys.
bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, int x, int y, int ancho, int alto,
                 bool negrita = false) {
    // Placed by Poner in the same units as every other position on the form, and bolded on
    // request.
    auto* l = Poner(new QLabel(texto, padre), nombre, x, y, ancho, alto);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

// The key events of the data boxes turned into the platform's KeyDown and KeyPress.
class FrmArtAlta::FiltroCampos final : public QObject {
public:
    // Parented to the form, so Qt deletes it along with the form.
    explicit FiltroCampos(FrmArtAlta& forma) : QObject(&forma), f_(forma) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Only key presses are handled; every other event goes on to the box unchanged.
        if (evento->type() != QEvent::KeyPress) return false;
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        const int i = f_.IndiceDe(objeto);
        // Objects that are not line edits, or are not the box txtFields holds at their index, are
        // left alone.
        if (!caja || i < 0) return false;
        const auto* e = static_cast<QKeyEvent*>(evento);
        const int codigo = CodigoTecla(e);
        // A confirming key is the box's: it validates and moves on, and types nothing.
        if (codigo != 0 && gTextos().ClsValidar(codigo)) {
            // Returning true swallows the key, so the box never types it.
            f_.txtFields_KeyDown(i, codigo, EstadoShift(e->modifiers()));
            return true;
        }
        // Any other key first goes through KeyDown with its code, then through KeyPress with its
        // character.
        if (codigo != 0) f_.txtFields_KeyDown(i, codigo, EstadoShift(e->modifiers()));
        const int original = KeyAscii(e);
        // No character, Tab and Escape are not filtered: they reach the box and the form's own key
        // preview.
        if (original == 0 || original == vbKeyTab || original == vbKeyEscape) return false;
        int k = original;
        // KeyPress may change or cancel k. AplicarTecla gets both the original key and the result
        // to decide what the box receives.
        f_.txtFields_KeyPress(i, k);
        return Dll_Texto::AplicarTecla(caja, original, k);
    }

private:
    FrmArtAlta& f_;
};

FrmArtAlta::FrmArtAlta(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    BordeFijo(this, Qt::Dialog, kAnchoTwips, kAltoTwips);
    RsArticulo = std::make_unique<ado::Recordset>();
    RsAux = std::make_unique<ado::Recordset>();
    // The controls must exist before the tab order and the connections, which reach them by index
    // and by field name.
    ArmarControles();
    ArmarOrdenTabulacion();
    Conectar();
    // Key preview: the form sees every key before the focused control.
    qApp->installEventFilter(this);
}

FrmArtAlta::~FrmArtAlta() {
    // A caller may destroy the form that a save has hidden: it unloads all the same.
    if (cargado_) Form_Unload();
    // Stops the application-wide key preview that the constructor installed.
    qApp->removeEventFilter(this);
    delete eventosFoco_;
    eventosFoco_ = nullptr;
}

void FrmArtAlta::ArmarControles() {
    UtilQuim1 = Poner(new UtilQuim(this), "UtilQuim1", 0, 0, kAnchoTwips, kAltoBarraTwips);
    UtilQuim1->ReadProperties(AlmacenPropiedades{
        {QStringLiteral("Horizontal"), true},
        {QStringLiteral("ItemHeight"), 600},
    });
    // Everything below the toolbar is placed from the toolbar's height.
    const int y0 = kAltoBarraTwips;

    Label1 = Etiqueta(this, "Label1", QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"),
                      0, y0, kAnchoTwips, 375, true);
    Label1->setAlignment(Qt::AlignCenter);
    SetBackColor(Label1, RGB(64, 64, 64));
    SetForeColor(Label1, vbWhite);
    SetBackStyle(Label1, 1);
    Label3 = Etiqueta(this, "Label3", QStringLiteral("Pulse ESC para cerrar esta pantalla. "), 120, y0 + 405, 6000, 255);

    // ---- The frame with the data fields
    FramAlta = Poner(new QGroupBox(this), "FramAlta", 60, y0 + 660, 7020, 5355);
    Label2 = Etiqueta(FramAlta, "Label2",
                      QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos "
                                     "y pulsar F2 para dar de alta el producto desde esta misma pantalla. El Rubro unidad "
                                     "y Marca pueden ser cambiados."),
                      120, 180, 6780, 615);
    Label2->setWordWrap(true);

    // Rows inside the frame are 330 apart, starting at 900: fila(3) is 900 + 3 × 330 = 1890.
    const int xCaja = 2040, alto = 300, paso = 330;
    auto fila = [&](int n) { return 900 + n * paso; };
    // Registers the box in txtFields under its index and DataField. The rest of the form finds
    // boxes by that index or by field name, never by position.
    auto caja = [&](int indice, const char* campo, const char* tag, int largo, int x, int y, int ancho) {
        auto* c = new QLineEdit(FramAlta);
        txtFields.Agregar(indice, c, QString::fromLatin1(campo));
        SetTag(c, QString::fromLatin1(tag));
        SetMaxLength(c, largo);
        c->setFrame(false);
        Ubicar(c, x, y, ancho, alto);
        return c;
    };
    // Description boxes sit to the right of their code box on the same row and go into TxtDesc by
    // index. All of them share the Tag "Descripcion".
    auto desc = [&](int indice, const char* campo, const char* tooltip, int y) {
        auto* c = new QLineEdit(FramAlta);
        TxtDesc.Agregar(indice, c, QString::fromLatin1(campo));
        SetTag(c, QStringLiteral("Descripcion"));
        c->setFrame(false);
        if (tooltip) c->setToolTip(QString::fromLatin1(tooltip));
        Ubicar(c, xCaja + 840, y, 3900, alto);
        return c;
    };
    // Labels are stored in lblDesc by index, and EtiquetaDesc finds them again by DataField.
    auto etiquetaDesc = [&](int indice, const char* campo, const char* tag, int x, int y, int ancho) {
        auto* l = Poner(new QLabel(QStringLiteral("..."), FramAlta), "lblDesc", x, y, ancho, alto);
        SetIndiceControl(l, indice);
        SetDataField(l, QString::fromLatin1(campo));
        SetTag(l, QString::fromLatin1(tag));
        lblDesc[size_t(indice)] = l;
        return l;
    };

    Label9 = Etiqueta(FramAlta, "Label9", QStringLiteral("Codigo de Barras"), 120, fila(0), 1860, alto, true);
    // Index 8 is the barcode box, apart from the article's own code at index 0.
    caja(8, "Codigo", "V_MA_ARTICULOS", 25, xCaja, fila(0), 3000);
    Etiqueta(FramAlta, "Label6", QStringLiteral("Descripción"), 120, fila(1), 1860, alto);
    {
        QFont f = caja(1, "Descripcion", "", 150, xCaja, fila(1), 4740)->font();
        f.setBold(true);
        txtFields(1)->setFont(f);
    }
    Etiqueta(FramAlta, "Label7", QStringLiteral("Alicuota de IVA......"), 120, fila(2), 1860, alto);
    caja(9, "TasaIVA", "", 0, xCaja, fila(2), 900)->setAlignment(Qt::AlignRight);
    Etiqueta(FramAlta, "Label8", QStringLiteral("%"), xCaja + 960, fila(2), 300, alto);
    Etiqueta(FramAlta, "Label10", QStringLiteral("Costo......................"), 120, fila(3), 1860, alto);
    caja(7, "Costo", "", 0, xCaja, fila(3), 1500);
    lblUtilidad_ = Etiqueta(FramAlta, "Label11", QStringLiteral("Utilidad"), 120, fila(4), 1860, alto);
    caja(10, "Utl_P1", "", 0, xCaja, fila(4), 900);
    Etiqueta(FramAlta, "Label12", QStringLiteral("%"), xCaja + 960, fila(4), 300, alto);
    Etiqueta(FramAlta, "Label13", QStringLiteral("Precio de venta...."), 120, fila(5), 1860, alto);
    {
        QFont f = caja(2, "Precio", "", 0, xCaja, fila(5), 1200)->font();
        f.setBold(true);
        txtFields(2)->setFont(f);
    }
    lblPreciosIva = Etiqueta(FramAlta, "lblPreciosIva", QStringLiteral("El precios de Venta informado incluye IVA"),
                             xCaja + 1260, fila(5), 3660, alto);
    Etiqueta(FramAlta, "Label14", QStringLiteral("Unidad Medida:"), 120, fila(6), 1860, alto);
    caja(3, "IdUnidad", "V_ta_unidad", 4, xCaja, fila(6), 780);
    desc(2, "IdUnidad", "Ingrese la descripcion de la Unidad de Medida", fila(6));
    Etiqueta(FramAlta, "Label15", QStringLiteral("Rubro:"), 120, fila(7), 1860, alto);
    caja(4, "IdRubro", "v_ta_rubros", 4, xCaja, fila(7), 780);
    desc(0, "IdRubro", "Ingrese la descripcion del rubro", fila(7));
    Etiqueta(FramAlta, "Label16", QStringLiteral("Marca"), 120, fila(8), 1860, alto);
    caja(5, "IdTipo", "v_ta_tipoArticulo", 4, xCaja, fila(8), 780);
    desc(1, "idTipo", "Ingrese la descripcion de la Marca", fila(8));
    Etiqueta(FramAlta, "Label17", QStringLiteral("Codigo Proveedor"), 120, fila(9), 1860, alto);
    caja(12, "CuentaProveedor", "vt_proveedores", 15, xCaja, fila(9), 1500);
    etiquetaDesc(4, "CuentaProveedor", "RazonSocial", xCaja + 1560, fila(9), 3180);
    Etiqueta(FramAlta, "Label18", QStringLiteral("Artículo Proveedor"), 120, fila(10), 1860, alto);
    caja(11, "CodigoArtProveedor", " ", 25, xCaja, fila(10), 3000)
        ->setToolTip(QStringLiteral("Este es el codigo de articulo que utiliza el proveedor"));

    // The family: kept for the services, neither shown nor typed into.
    lblFamilia = Etiqueta(FramAlta, "Label19", QStringLiteral("Familia ( ** NO **)"), 120, fila(11), 1860, alto);
    lblFamilia->setEnabled(false);
    lblFamilia->hide();
    caja(6, "IdFamilia", "v_ta_familias", 4, xCaja, fila(11), 780);
    txtFields(6)->setEnabled(false);
    txtFields(6)->hide();
    desc(3, "idFamilia", nullptr, fila(11))->hide();
    // These description labels stay hidden at one common spot; they keep the looked-up texts
    // available by DataField.
    etiquetaDesc(0, "IdRubro", "Descripcion", xCaja, fila(11), 100)->hide();
    etiquetaDesc(1, "idTipo", "Descripcion", xCaja, fila(11), 100)->hide();
    etiquetaDesc(2, "IdUnidad", "descripcion", xCaja, fila(11), 100)->hide();
    etiquetaDesc(3, "idFamilia", "Descripcion", xCaja, fila(11), 100)->hide();
    // The path of the picture a save stores.
    caja(13, "RutaImagen", " ", 150, xCaja, fila(11), 100)->hide();

    CmdMaestro = Poner(new QPushButton(QStringLiteral("[F7] Obtener de Base Maestra"), FramAlta), "CmdMaestro", 120,
                       fila(11) + 30, 2700, 375);
    Etiqueta(FramAlta, "Label20", QStringLiteral("Codigo :"), 3000, fila(11) + 68, 780, alto);
    // Index 0 holds the article's own code, shown beside the master-base button.
    caja(0, "IdArticulo", "v_ma_articulos", 25, 3780, fila(11) + 68, 2100);
    auto* exento = Poner(new QCheckBox(QStringLiteral("Exento de IVA"), FramAlta), "ChkFields", 3000, fila(12) + 90,
                         2400, alto);
    // The check boxes go into ChkFields by index with a DataField, so Marca finds "Exento" and
    // "Pesable" by name.
    SetIndiceControl(exento, 0);
    SetDataField(exento, QStringLiteral("Exento"));
    ChkFields[0] = exento;
    LblLista = Etiqueta(FramAlta, "LblLista", QStringLiteral("LISTA:"), 120, fila(12) + 90, 2820, alto, true);
    LblProceso = Etiqueta(FramAlta, "LblProceso", QString(), 120, fila(13) + 90, 6780, alto);
    SetBackColor(LblProceso, vbWhite);
    SetBackStyle(LblProceso, 1);

    // ---- The picture and the options, to the right
    const int xDer = 7200;
    lblMensaje = Etiqueta(this, "lblMensaje", QString(), xDer, y0 + 690, 3795, 255);
    PicLogo = Poner(new PictureBox(this), "PicLogo", xDer + 510, y0 + 960, 2775, 2535);
    PicLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imglogo = Poner(new QLabel(this), "imglogo", xDer + 510, y0 + 960, 2775, 2535);
    imglogo->hide();
    auto boton = [&](const char* nombre, const char* texto, int x, int y, int ancho) {
        auto* b = Poner(new QPushButton(QString::fromUtf8(texto), this), nombre, x, y, ancho, 375);
        return b;
    };
    const int yBotones = y0 + 3555;
    CmdPegar = boton("CmdPegar", "PEGAR", xDer, yBotones, 900);
    CmdBuscar1 = boton("CmdBuscar1", "Buscar", xDer + 960, yBotones, 900);
    CmdGoogle = boton("CmdGoogle", "Google", xDer + 1920, yBotones, 900);
    CmdQuitar1 = boton("CmdQuitar1", "Quitar", xDer + 2880, yBotones, 900);
    auto opcion = [&](const char* nombre, const char* texto, int n) {
        return Poner(new QCheckBox(QString::fromUtf8(texto), this), nombre, xDer, yBotones + 480 + n * 300, 3780, 285);
    };
    ChkBaseMaestra = opcion("ChkBaseMaestra", "Buscar en Base Maestra", 0);
    ChkBuscarImagen = opcion("ChkBuscarImagen", "Descargar imagen ", 1);
    ChkOrdenDP = opcion("ChkOrdenDP", "Descripcion y precio", 2);
    ChkControlPrecios = opcion("ChkControlPrecios", "Modo control de precio. ", 3);
    ChkControlPrecios->setToolTip(QStringLiteral("solo pide codigo de barra"));
    auto* pesable = opcion("ChkFields", "Producto para Balanza", 4);
    SetIndiceControl(pesable, 1);
    SetDataField(pesable, QStringLiteral("Pesable"));
    ChkFields[1] = pesable;
    ChkLimpiar = opcion("ChkLimpiar", "&Mantener valores al grabar", 5);

    // ---- The reference prices, at the bottom
    const int yLista = y0 + 6105;
    Label5 = Etiqueta(this, "Label5", QStringLiteral("PRECIOS DE REFERENCIA"), 60, yLista, kAnchoTwips - 120, 285, true);
    SetBackColor(Label5, vbBlack);
    SetForeColor(Label5, vbWhite);
    SetBackStyle(Label5, 1);
    ListView1 = Poner(new ListView(this), "ListView1", 60, yLista + 285, kAnchoTwips - 120,
                      kAltoTwips - yLista - 285 - 330);
    ListView1->setHeaderLabels({QStringLiteral("Comencio"), QStringLiteral("Fecha"), QStringLiteral("Precio"),
                                QStringLiteral("Cantidad Disponible"), QStringLiteral("Disponible"),
                                QStringLiteral(" URL")});
    const int anchos[] = {3000, 1200, 1200, 1700, 1100, 2600};
    // The column widths are given in twips and converted to pixels for the tree header.
    for (int i = 0; i < 6; ++i) ListView1->header()->resizeSection(i, PixelesDeTwips(anchos[i]));
    Label4 = Etiqueta(this, "Label4", QStringLiteral("<Haga doble click en un item para abrir la oferta>"), 60,
                      kAltoTwips - 300, 6000, 255);
    SetIndiceControl(Label4, 2);

    // ---- Hidden buttons: keys and the toolbar press them
    CmdAlta = boton("CmdAlta", "[F2] Grabar", 0, 0, 1500);
    CmdCancelar = boton("CmdCancelar", "[ESC] Cancelar", 0, 0, 1500);
    CmdConsultar = boton("CmdConsultar", "[F5] Consultar", 0, 0, 1500);
    SetTag(CmdConsultar, QStringLiteral("V_MA_ARTICULOS"));
    Command1 = boton("Command1", "Command1", 0, 0, 1500);
    for (QPushButton* b : {CmdAlta, CmdCancelar, CmdConsultar, Command1}) b->hide();

    // Enter in a box presses no button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void FrmArtAlta::ArmarOrdenTabulacion() {
    const QList<QWidget*> orden = {
        txtFields(8), txtFields(1), txtFields(9), txtFields(7), txtFields(10), txtFields(2), txtFields(3),
        TxtDesc(2), txtFields(4), TxtDesc(0), txtFields(5), TxtDesc(1), txtFields(12), txtFields(11),
        CmdMaestro, txtFields(0), ChkFields[0], CmdPegar, CmdBuscar1, CmdGoogle, CmdQuitar1, ChkBaseMaestra,
        ChkBuscarImagen, ChkOrdenDP, ChkControlPrecios, ChkFields[1], ChkLimpiar, PicLogo, ListView1, UtilQuim1,
    };
    for (int i = 0; i < orden.size(); ++i) {
        // TabIndex is stored as a property counting from 1 in the listed order, and each pair is
        // chained with setTabOrder.
        orden[i]->setProperty("TabIndex", i + 1);
        if (i > 0) setTabOrder(orden[i - 1], orden[i]);
    }
    // The hidden boxes take no focus.
    for (QWidget* w : {static_cast<QWidget*>(txtFields(6)), static_cast<QWidget*>(txtFields(13)),
                       static_cast<QWidget*>(TxtDesc(3))})
        w->setFocusPolicy(Qt::NoFocus);
}

void FrmArtAlta::Conectar() {
    // One filter serves every data box; it works out the box's index itself.
    filtroCampos_ = new FiltroCampos(*this);
    for (int i : txtFields.Indices()) txtFields(i)->installEventFilter(filtroCampos_);

    connect(UtilQuim1, &UtilQuim::click, this, [this](const QString& k) { UtilQuim1_click(k); });
    connect(CmdAlta, &QPushButton::clicked, this, [this] { CmdAlta_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(CmdMaestro, &QPushButton::clicked, this, [this] { CmdMaestro_Click(); });
    connect(CmdGoogle, &QPushButton::clicked, this, [this] { CmdGoogle_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdPegar, &QPushButton::clicked, this, [this] { CmdPegar_Click(); });
    connect(CmdBuscar1, &QPushButton::clicked, this, [this] { CmdBuscar1_Click(); });
    connect(CmdQuitar1, &QPushButton::clicked, this, [this] { CmdQuitar1_Click(); });
    // A box's state set by the form itself is no click of the user's.
    connect(ChkBaseMaestra, &QCheckBox::clicked, this, [this] { ChkBaseMaestra_Click(); });
    connect(ChkBuscarImagen, &QCheckBox::clicked, this, [this] { ChkBuscarImagen_Click(); });
    connect(ChkOrdenDP, &QCheckBox::clicked, this, [this] { ChkOrdenDP_Click(); });
    connect(ChkControlPrecios, &QCheckBox::clicked, this, [this] { ChkControlPrecios_Click(); });
    connect(ChkLimpiar, &QCheckBox::clicked, this, [this] { ChkLimpiar_Click(); });
    connect(ListView1, &ListView::DblClick, this, [this] { ListView1_DblClick(); });

    // Validate, LostFocus and GotFocus arrive with the widget. Only boxes of txtFields reach the
    // handlers, through IndiceDe.
    eventosFoco_ = new EventosFoco(*this);
    connect(eventosFoco_, &EventosFoco::Validate, this, [this](QWidget* w) {
        if (const int i = IndiceDe(w); i >= 0) txtFields_Validate(i);
    });
    connect(eventosFoco_, &EventosFoco::LostFocus, this, [this](QWidget* w) {
        if (const int i = IndiceDe(w); i >= 0) txtFields_LostFocus(i);
    });
    connect(eventosFoco_, &EventosFoco::GotFocus, this, [this](QWidget* w) {
        if (const int i = IndiceDe(w); i >= 0) txtFields_GotFocus(i);
    });
}

// The control's index counts only when txtFields holds this very object at it. Any other control
// carrying the same index number gives -1.
int FrmArtAlta::IndiceDe(const QObject* w) const {
    const int i = IndiceControl(w);
    return i >= 0 && txtFields(i) == w ? i : -1;
}

QLineEdit* FrmArtAlta::Campo(const QString& dataField) const { return txtFields.PorCampo(dataField); }
QLineEdit* FrmArtAlta::Descripcion(const QString& dataField) const { return TxtDesc.PorCampo(dataField); }

// Matched by trimmed DataField, ignoring case. The first match wins, and null is returned when
// none matches.
QLabel* FrmArtAlta::EtiquetaDesc(const QString& dataField) const {
    for (QLabel* l : lblDesc)
        if (l && Igual(DataField(l).trimmed(), dataField.trimmed())) return l;
    return nullptr;
}

// Matched by trimmed DataField, ignoring case, over both option boxes; null when none matches.
QCheckBox* FrmArtAlta::Marca(const QString& dataField) const {
    for (QCheckBox* c : ChkFields)
        if (c && Igual(DataField(c).trimmed(), dataField.trimmed())) return c;
    return nullptr;
}

// ---- Life cycle

void FrmArtAlta::showEvent(QShowEvent* e) {
    // The caller sets the members before showing: the form loads on its first show.
    if (!cargado_) Form_Load();
    QDialog::showEvent(e);
    // Runs on every show, after the base show, and restores the four options' last values.
    Form_Activate();
}

void FrmArtAlta::Form_Load() {
    // Marked loaded before the steps run, so a show or PonerCodigo reached during them does not
    // load the form again.
    cargado_ = true;
    descargado_ = false;
    SinErrores({
        [this] {
            if (DesdeConsulta) Label1->hide();
        },
        [this] { Inicializa(); },
        [this] { cargarbotones(); },
        [this] { RutaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed(); },
        [this] { ChkBaseMaestra->setChecked(!Cfg(QStringLiteral("WSArticulos")).trimmed().isEmpty()); },
        [this] { ChkLimpiar->setChecked(IniEstacion::LeerLimpiarPantallaArticulos(gEstacion) != 0); },
        [this] {
            const QString tipo = Cfg(QStringLiteral("TIPOEAN")).trimmed();
            // The number of code digits is the count of 'C' in TIPOEAN, in any case: "20CCCC"
            // gives 4. A setting with no 'C' gives 5.
            DigitosCodigo = short(tipo.count(u'C', Qt::CaseInsensitive));
            if (DigitosCodigo == 0) DigitosCodigo = 5;
        },
        [this] { AplicaEstilo(*this, true, -1); },
    });
}

void FrmArtAlta::Form_Activate() {
    // Each option is restored by its object name as its own step, so a failed restore leaves the
    // others in place.
    SinErrores({
        [this] { RecuperaUltimosValoresDB(*this, QString(), ChkBuscarImagen->objectName()); },
        [this] { RecuperaUltimosValoresDB(*this, QString(), ChkBaseMaestra->objectName()); },
        [this] { RecuperaUltimosValoresDB(*this, QString(), ChkOrdenDP->objectName()); },
        [this] { RecuperaUltimosValoresDB(*this, QString(), ChkControlPrecios->objectName()); },
    });
}

void FrmArtAlta::Form_Unload() {
    // Runs once per load, whether it is reached by close, cancel or the destructor.
    if (descargado_) return;
    descargado_ = true;
    // The last values are saved for the user, and the keep-values option is saved for the
    // workstation.
    SinErrores({
        [this] { GuardaUltimosValoresDB(*this, QString(), QString(), false); },
        [this] { IniEstacion::GrabarLimpiarPantallaArticulos(gEstacion, ChkLimpiar->isChecked() ? 1 : 0); },
    });
}

void FrmArtAlta::closeEvent(QCloseEvent* e) {
    // Closing unloads and hides; the object itself stays alive.
    Form_Unload();
    hide();
    e->accept();
}

void FrmArtAlta::reject() {
    // Reject goes through cancel, which clears pAceptar and unloads; QDialog::reject is not
    // called. While hidden, nothing happens.
    if (isVisible()) CmdCancelar_Click();
}

bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tecla = vistaPrevia_.Ver(this, objeto, evento);
    // A code of 0 means there is no key to preview for this event.
    if (tecla.Codigo != 0) Form_KeyDown(tecla.Codigo, tecla.Shift);
    // The form only looks at the key and never consumes it.
    return false;  // the key goes on to the control
}

void FrmArtAlta::Form_KeyDown(int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    // F2 saves, Escape cancels, F7 fetches from the master base and F5 consults, as the button
    // captions show. Each test stands alone, so only the key's own action runs.
    if (KeyCode == vbKeyF1 + 1) CmdAlta_Click();
    if (KeyCode == vbKeyEscape) CmdCancelar_Click();
    if (KeyCode == vbKeyF1 + 6) CmdMaestro_Click();
    if (KeyCode == vbKeyF1 + 4) Consultar();
}

// ---- Reset for a new article

void FrmArtAlta::Inicializa() {
    // Cleared outside the steps, so it is emptied even when a later step fails.
    articuloMostrado_.clear();
    SinErrores({
        [this] { ModoRetail = Igual(Cfg(QStringLiteral("RETAIL")), QStringLiteral("SI")); },
        [this] {
            // With keep values off, ClsInicializa clears the form's boxes. With it on, only the
            // article code is cleared and the rest stays for the next entry.
            if (!ChkLimpiar->isChecked()) gTextos().ClsInicializa(*this);
            else Campo(QStringLiteral("IdArticulo"))->clear();
        },
        // The picture loaded goes with the entry: left here, the next save would store it.
        [this] {
            imglogo->clear();
            imglogo->setToolTip(QString());
            Campo(QStringLiteral("RutaImagen"))->clear();
        },
        [this] {
            QLineEdit* codigo = Campo(QStringLiteral("Codigo"));
            gTextos().ClsEnfoque(codigo, Variant());
            // The barcode box takes the focus for the next article.
            codigo->setFocus();
        },
        [this] { PicLogo->clear(); },
        [this] {
            Clase2IncluyeIva = Igual(Cfg(QStringLiteral("Clase2ConIva")), QStringLiteral("SI"));
            PreciosConIva = Igual(Cfg(QStringLiteral("MaestroArticuloConIva")), QStringLiteral("SI"));
        },
        [this] { lblPreciosIva->setVisible(PreciosConIva); },
        [this] {
            // In retail mode the price box is enabled and shown, and the utility box and both
            // labels are shown. Otherwise their state is left as it was.
            if (!ModoRetail) return;
            QLineEdit* precio = Campo(QStringLiteral("Precio"));
            precio->setEnabled(true);
            precio->show();
            Campo(QStringLiteral("utl_p1"))->show();
            lblUtilidad_->show();
            lblPreciosIva->show();
        },
        [this] { pIdLista.clear(); },
        [this] {
            // The general rate is read from PIVA only while it is still zero, so it is read once
            // and kept across resets.
            if (TasaIvaGeneral.IsZero()) TasaIvaGeneral = gUtil().ValorNumero(Variant(Cfg(QStringLiteral("PIVA"))));
        },
        [this] {
            // In the purchasing program the list shown is the purchase one. Otherwise the
            // configured list id is shown with its name, looked up with the id fitted to 4
            // characters.
            if (EsProgramaCompras()) {
                LblLista->setText(QStringLiteral("Lista: COMPRA"));
                return;
            }
            pIdLista = Cfg(QStringLiteral("Virn_ListaPR"));
            const QString nombre = gDbPrincipal().DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"),
                                                             gUtil().FormatoCodigo(pIdLista, 4),
                                                             QStringLiteral("Nombre"), QStringLiteral("IdLista"));
            LblLista->setText(QStringLiteral("Lista: ") + pIdLista + u' ' + nombre);
        },
        [this] { Campo(QStringLiteral("TasaIva"))->setText(Variant(TasaIvaGeneral).toString()); },
        [this] {
            for (int i : {0, 1, 2}) TxtDesc(i)->clear();
        },
        [this] {
            for (QCheckBox* c : ChkFields) c->setChecked(false);
        },
        [this] {
            SetBackColor(LblProceso, vbWhite);
            LblProceso->clear();
        },
        [this] {
            // The save flag and the previous price and cost are zeroed for the next article.
            Grabando = false;
            PrecioAnterior = Currency();
            CostoAnterior = Currency();
        },
    });
}

Variant FrmArtAlta::PonerCodigo() {
    // Reaching a box of a form not yet loaded loads it: the reset of the load must not blank
    // the barcode put here.
    if (!cargado_) Form_Load();
    // CodArtNuevo is consumed: the barcode goes in trimmed, the member is emptied, and an empty
    // Variant is returned.
    Campo(QStringLiteral("Codigo"))->setText(CodArtNuevo.trimmed());
    CodArtNuevo.clear();
    return Variant();
}

// The toolbar items are cleared first, so loading again does not repeat them. Their keys are the
// ones UtilQuim1_click compares.
void FrmArtAlta::cargarbotones() {
    SinErrores({
        [this] { UtilQuim1->ClearItems(); },
        [this] { UtilQuim1->AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("F5 Consultar")); },
        [this] { UtilQuim1->AddItem(QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), QStringLiteral("ESC Cancelar")); },
        [this] { UtilQuim1->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("F2 Grabar")); },
    });
}

// ---- Commands

void FrmArtAlta::UtilQuim1_click(const QString& Key) {
    // Keys are compared ignoring case; an unknown key does nothing.
    if (Igual(Key, QStringLiteral("CONSULTAR"))) CmdConsultar_Click();
    else if (Igual(Key, QStringLiteral("GRABAR"))) CmdAlta_Click();
    else if (Igual(Key, QStringLiteral("CANCELAR"))) CmdCancelar_Click();
}

void FrmArtAlta::CmdAlta_Click() {
    // A save waiting on events (a message, the id search) starts no second one.
    if (enGrabacion_) return;
    enGrabacion_ = true;
    // pAceptar marks the form as accepted, and Grabando stays true for the whole of AltaArticulos.
    pAceptar = true;
    Grabando = true;
    // A blank description saves nothing, but the form below is still hidden unless it was opened
    // from a consult.
    if (!Campo(QStringLiteral("Descripcion"))->text().trimmed().isEmpty()) {
        AltaArticulos();
        // Only a save without HayError resets the form and reports the code. CodArtNuevo has the
        // value it held when the message was built.
        if (!HayError) {
            Inicializa();
            SetBackColor(LblProceso, vbWhite);
            LblProceso->setText(QStringLiteral("Se ha grabado correctamente el articulo ") + CodArtNuevo);
        }
    }
    // Whatever the outcome, the save has ended: the calculator runs again.
    Grabando = false;
    // CodArtNuevo is then reloaded from Label9's tag, after the message has used it.
    CodArtNuevo = Tag(Label9).trimmed();
    enGrabacion_ = false;
    // Opened from a consult, the form stays up for the next article. Otherwise it hides after
    // every attempt, successful or not.
    if (!DesdeConsulta) hide();
}

void FrmArtAlta::CmdCancelar_Click() {
    pAceptar = false;
    // Hidden before it unloads; pAceptar false tells the caller that nothing was accepted.
    hide();
    Form_Unload();
}

void FrmArtAlta::CmdConsultar_Click() { Consultar(); }

namespace {
// A box's rules run once at a time: a rule that moves the focus itself (a web lookup resets the
// form, the barcode sends the focus to the price) does not validate the same box again meanwhile.
void ValidarUnaVez(QLineEdit* c, const std::function<void()>& validar) {
    // The flag lives on the box as a dynamic property. The scope guard clears it even when validar
    // throws, so the box can validate again later.
    if (c->property("EnValidacion").toBool()) return;
    c->setProperty("EnValidacion", true);
    const auto fin = qScopeGuard([c] { c->setProperty("EnValidacion", false); });
    validar();
}
}  // namespace

void FrmArtAlta::CmdMaestro_Click() {
    // The barcode survives the reset: it is read, the form is reset, and the barcode is written
    // back. It is then validated as if confirmed, which runs its lookup.
    QString codigo;
    SinErrores({
        [&] { codigo = Campo(QStringLiteral("Codigo"))->text(); },
        [this] { Inicializa(); },
        [&] { Campo(QStringLiteral("Codigo"))->setText(codigo); },
        [this] {
            QLineEdit* caja = Campo(QStringLiteral("Codigo"));
            ValidarUnaVez(caja, [&] { CampoValida(caja); });
        },
    });
}

// The web search of the description; the base address is a setting, and only a web address is
// handed to the system.
void FrmArtAlta::CmdGoogle_Click() {
    const QString direccion = DireccionBusqueda(Cfg(QStringLiteral("PRODUCTINFO_GOOGLE_URL")),
                                                Campo(QStringLiteral("Descripcion"))->text());
    // An empty address, from a missing setting or a base that is not an http or https address,
    // opens nothing.
    if (direccion.isEmpty()) return;
    gSistema().AbrirConShell(this, QStringLiteral("open"), direccion, QString(), QString(), 0);
}

void FrmArtAlta::Command1_Click() {
    bool error = false;
    QString mensaje;
    // Looks the barcode up in the master base; the error flag and the message it returns are not
    // used here.
    ObtenerDescMaestra2025(Campo(QStringLiteral("Codigo"))->text(), error, mensaje, false);
}

// The offer of the selected reference price, at the address of its sixth column.
void FrmArtAlta::ListView1_DblClick() {
    QTreeWidgetItem* fila = ListView1->SelectedItem();
    if (!fila) {
        MsgBox(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"), vbCritical,
               QStringLiteral("Aviso al operador"));
        return;
    }
    // An address that is not an absolute http or https address opens nothing and shows no message.
    const QString direccion = fila->text(5).trimmed();
    if (!EsDireccionWeb(direccion)) return;
    gSistema().AbrirConShell(this, QStringLiteral("open"), direccion, QString(), QString(), 0);
}

// The four options are kept per user as soon as they are clicked; ChkLimpiar per workstation.
void FrmArtAlta::ChkBaseMaestra_Click() { GuardaUltimosValoresDB(*this, QString(), ChkBaseMaestra->objectName(), false); }
void FrmArtAlta::ChkBuscarImagen_Click() { GuardaUltimosValoresDB(*this, QString(), ChkBuscarImagen->objectName(), false); }
void FrmArtAlta::ChkOrdenDP_Click() { GuardaUltimosValoresDB(*this, QString(), ChkOrdenDP->objectName(), false); }
void FrmArtAlta::ChkControlPrecios_Click() {
    GuardaUltimosValoresDB(*this, QString(), ChkControlPrecios->objectName(), false);
}
void FrmArtAlta::ChkLimpiar_Click() {
    IniEstacion::GrabarLimpiarPantallaArticulos(gEstacion, ChkLimpiar->isChecked() ? 1 : 0);
}

// ---- Field events

void FrmArtAlta::txtFields_GotFocus(int Index) {
    QLineEdit* c = txtFields(Index);
    SinErrores({
        [&] { CampoActual = short(Index); },
        [&] {
            SetBackColor(c, gColorFondo);
            SetForeColor(c, vbBlack);
        },
        [&] { c->selectAll(); },
        [&] { SetCausesValidation(c, true); },
        [&] {
            // In price-control mode, any data box that takes the focus sends it back to the
            // barcode box, so only barcodes are typed.
            if (ChkControlPrecios->isChecked()) Campo(QStringLiteral("Codigo"))->setFocus();
        },
    });
}

void FrmArtAlta::txtFields_LostFocus(int Index) {
    QLineEdit* c = txtFields(Index);
    SetBackColor(c, vbWhite);
    SetForeColor(c, vbBlack);
}

void FrmArtAlta::txtFields_KeyDown(int Index, int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    // Only confirming keys act; every other key leaves the box alone.
    if (!gTextos().ClsValidar(KeyCode)) return;
    QLineEdit* c = txtFields(Index);
    QWidget* antes = QApplication::focusWidget();
    ValidarUnaVez(c, [&] { CampoValida(c); });
    // Validated by the key: leaving the box does not validate it again.
    SetCausesValidation(c, false);
    // A failed rule returns before any move, so the focus stays in the box.
    if (HayError) return;
    // A rule that sent the focus elsewhere (the barcode to the sale price, a new code to its
    // description) has made the move already.
    if (QApplication::focusWidget() != antes) return;
    // With the description-then-price order checked, confirming the description jumps straight to
    // the sale price. Otherwise ClsKeyDown moves on as for any confirming key.
    if (Index == 1 && ChkOrdenDP->isChecked()) txtFields(2)->setFocus();
    else gTextos().ClsKeyDown(KeyCode);
}

void FrmArtAlta::txtFields_KeyPress(int Index, int& KeyAscii) {
    // ClsDatosOk may change or cancel KeyAscii so the box takes only what it allows; an error
    // there is ignored and the key is left as it is.
    SinErrores({[&] { gTextos().ClsDatosOk(txtFields(Index), KeyAscii); }});
}

// Leaving a box validates it; the move always completes.
void FrmArtAlta::txtFields_Validate(int Index) {
    QLineEdit* c = txtFields(Index);
    // The description at index 1 is never validated by leaving, only by a confirming key. A box
    // confirmed by key has CausesValidation off until it takes the focus again.
    if (CausesValidation(c) && Index != 1) ValidarUnaVez(c, [&] { CampoValida(c); });
}
