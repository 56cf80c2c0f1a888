// Developer tool: draws a form or widget offscreen into a PNG file, to look at it without a
// display.
//
//   renderizar <Nombre> <archivo.png> [--ancho N] [--alto N]
//   renderizar --lista
//
// Each form that can be drawn has one line in the table below: its name and a function that
// builds it. The widget is built, sized (--ancho/--alto in pixels, else the size it chose),
// shown offscreen and grabbed.
#include "app/Cableado.h"
#include "articles/FrmArtAlta.h"
#include "articles/ListView.h"
#include "codesearch/BusquedaCodigo.h"
#include "codesearch/Rt_BusquedaCodigo.h"
#include "costcentres/forms/FrmConfirmaCCosto.h"
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Display.h"
#include "formkit/Estilo.h"
#include "formkit/Lbf_CtrlDisplay.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/MascarasConsulta.h"
#include "movements/FrmFdx.h"
#include "platform/FlexGrid.h"
#include "platform/Fuentes.h"
#include "platform/ColorVb.h"
#include "startup/ContextoUsuario.h"
#include "startup/frmAcceso.h"
#include "toolbar/UtilQuim.h"
#include "vouchers/forms/FrmCotiz.h"
#include "vouchers/forms/FrmDatosTarjeta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Opciones {
    int ancho = 0;  // pixels; 0: the widget's own size
    int alto = 0;
};

using Fabrica = std::function<QWidget*(const Opciones&)>;

// ---- toolbar samples

// The default catalogue as a form shows it at run time (loaded from its saved settings, so the
// icons come from the system folder's img_menu), in one of the five themes.
QWidget* Barra(int tema, bool horizontal, const Opciones&) {
    auto* b = new UtilQuim;
    b->ReadProperties({});
    b->ApplyColorStyle(tema);
    b->SetHorizontal(horizontal);
    b->resize(horizontal ? QSize(520, 40) : QSize(72, 520));
    return b;
}

// Every state of an item at once: active, hovered, disabled, badges, attention dot, check marks.
QWidget* BarraEstados(const Opciones&) {
    auto* b = new UtilQuim;
    b->InitProperties();
    b->ApplyColorStyle(1);
    b->SetHorizontal(true);
    b->SetItemVisible("IMPRESORA", true);
    b->SetImpresoraChecked(true);
    b->SetItemVisible("COMPARTIR", true);
    b->SetItemCheckable("COMPARTIR", true);
    b->SetItemEnabled("BORRAR", false);
    b->SetItemBadge("REPORTE", 7);
    b->SetItemBadge("CONSULTAR", 120);
    b->SetItemAttention("GRABAR", true, -1);
    b->SetItemAttention("CANCELAR", true, RGB(40, 180, 60));
    b->SetItemBadge("CANCELAR", 2);
    b->SetActive("NUEVO");
    b->resize(700, 40);
    return b;
}

QWidget* BarraSoloTitulo(int tema, const Opciones&) {
    auto* b = new UtilQuim;
    b->InitProperties();
    b->ApplyColorStyle(tema);
    b->SetSoloTitulo(true);
    for (const char* k : {"CLIENTE", "PEDIDO", "REMITO", "UNIDADNEGOCIO", "PROCESARIA"}) b->SetItemVisible(k, true);
    b->SetActive("GRABAR");
    b->SetItemEnabled("BORRAR", false);
    b->resize(520, 80);
    return b;
}

QWidget* BarraVSCode(const Opciones&) {
    auto* b = new UtilQuim;
    b->InitProperties();
    b->LoadVSCodeSample();
    b->AplicarEstiloVSCode(true, 42);
    b->resize(72, 560);
    return b;
}

// ---- form theme samples

// A data-entry form with one control of each kind the theme colours, themed in `estilo`.
QWidget* FormaTema(int estilo, const Opciones&) {
    auto* f = new QWidget;
    f->setObjectName("FrmMuestra");
    f->setWindowTitle("Muestra del tema");
    f->resize(560, 330);
    auto* barra = new UtilQuim(f);
    barra->setObjectName("UtilQuim1");
    barra->InitProperties();
    barra->SetHorizontal(true);
    barra->setGeometry(0, 0, 560, 40);
    auto poner = [f](QWidget* w, const char* nombre, int x, int y, int ancho, int alto) {
        w->setParent(f);
        w->setObjectName(nombre);
        w->setGeometry(x, y, ancho, alto);
        return w;
    };
    poner(new QLabel("Fecha"), "lblFecha", 12, 56, 80, 20);
    poner(new QLineEdit("15/03/2024"), "txtFields", 96, 54, 110, 22);
    poner(new QLabel("Concepto"), "lblConcepto", 12, 84, 80, 20);
    auto* concepto = poner(new QLineEdit("Ingreso de caja"), "txtFields", 96, 82, 220, 22);
    SetBackColor(concepto, vbWhite);
    auto* caja = static_cast<QComboBox*>(poner(new QComboBox, "cboCaja", 96, 110, 160, 24));
    caja->addItems({"Caja central", "Caja 2"});
    auto* marco = static_cast<QGroupBox*>(poner(new QGroupBox("Opciones"), "fraOpciones", 330, 50, 210, 90));
    auto* chk = new QCheckBox("Imprimir al grabar", marco);
    chk->setObjectName("chkImprimir");
    chk->setGeometry(10, 22, 180, 22);
    auto* opt = new QRadioButton("Débito", marco);
    opt->setObjectName("optDebito");
    opt->setGeometry(10, 50, 180, 22);
    auto* grilla = static_cast<QTableWidget*>(poner(new QTableWidget(3, 4), "MSFlexGrid1", 12, 148, 528, 110));
    grilla->setHorizontalHeaderLabels({"Cuenta", "Banco", "Numero", "Importe"});
    grilla->setItem(0, 0, new QTableWidgetItem("1.1.01.001"));
    grilla->setItem(0, 3, new QTableWidgetItem("1,500.00"));
    auto* total = static_cast<QLabel*>(poner(new QLabel("0.00"), "lblTotal", 400, 264, 140, 22));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBackColor(total, vbBlack);
    SetForeColor(total, vbGreen);
    SetBackStyle(total, 1);
    poner(new QPushButton("&Aceptar"), "cmdAceptar", 12, 294, 110, 28);
    poner(new QPushButton("&Cancelar"), "cmdCancelar", 128, 294, 110, 28);
    poner(new QPushButton("[F5]  Consultar"), "cmdConsultar", 244, 294, 130, 28);
    AplicaEstilo(*f, true, estilo);
    return f;
}

// The wait banner with three lines and its Cancelar button.
QWidget* Cartel(const Opciones&) {
    auto* f = new Lbf_CtrlDisplay;
    f->LblCtrol[0]->setText("Procesando Datos");
    f->LblCtrol[1]->setText("Conectando con el servidor");
    f->LblCtrol[2]->setText("Aguarde un momento...");
    for (int i = 0; i < 4; ++i) f->Timer1_Timer();
    return f;
}

// The main form as it stands after load: tree, empty grid, header state.
FrmFdx* FrmFdxCargado() {
    auto* f = new FrmFdx;
    AplicaEstilo(*f, true, 0);
    f->ArmarArbol();
    f->InicializaGrids();
    f->HabilitarTabss(false, false);
    f->DetalleOn(false);
    return f;
}

// The same without a database.
QWidget* FrmFdxSinBase() {
    FrmFdx* f = FrmFdxCargado();
    f->LblCaja->setText("Caja 1");
    return f;
}

// The same in the detail state, with a header typed: the header fields disabled, the grid's
// commands enabled.
QWidget* FrmFdxDetalle() {
    auto* f = static_cast<FrmFdx*>(FrmFdxSinBase());
    const char* textos[] = {"14/12/2026", "IC", "0001", "00000012", "X", "Pago a proveedor"};
    for (int i = 0; i < 6; ++i) f->txtFields(i)->setText(QString::fromLatin1(textos[i]));
    f->DetalleOn(true);
    return f;
}

void ConectarDemo();

// The main form on the demo database with the business-unit and cash-box panel open, as the
// Cambiar button shows it to a central administrator.
QWidget* FrmFdxCambio() {
    ConectarDemo();
    gUsuarioActual = "ADMIN";
    gCajaActual = "1";
    FrmFdx* f = FrmFdxCargado();
    f->MostrarCambioCaja(false);
    return f;
}

// The main form in the detail state of a cash income, its second line's amount being typed: the
// editor over the cell, the ruler under the line, the concept icon at the end of column 3.
QWidget* FrmFdxEditando() {
    auto* f = static_cast<FrmFdx*>(FrmFdxSinBase());
    f->Modo = ModoMovimiento::DebitoCaja;
    f->InicializaGrids();
    f->FrmDetalle->setEnabled(true);
    f->DetalleOn(true);
    FlexGrid& g = *f->MSFlexGrid2;
    g.SetRows(3);
    const QStringList linea = {"CAJA", "CAJA EFECTIVO", "", "", "", "", "", "100.00", "", "4101001", "VENTAS"};
    for (int c = 0; c < linea.size(); ++c) g.SetTextMatrix(1, c, linea[c]);
    g.SetTextMatrix(2, 0, "CAJA");
    g.SetTextMatrix(2, 16, "pago a cuenta");
    f->CalcularTotal();
    // Laid out as shown, so the cells have their places.
    f->setAttribute(Qt::WA_DontShowOnScreen);
    f->show();
    QApplication::processEvents();
    g.SetRow(2);
    g.SetCol(7);
    f->MsflexGridEdt(g, *f->txtEdit2, '2');
    f->txtEdit2->setText("25");
    f->txtEdit2_GotFocus();
    return f;
}

// The main connection on a copy of the demo database, for the dialogs that read it at load.
void ConectarDemo() {
    static BaseDemoTemporal demo;
    if (!demo.Ok()) {
        std::fprintf(stderr, "base demo: %s\n", qPrintable(demo.Error()));
        return;
    }
    DB_Dll& db = gDbPrincipal();
    if (db.gOpenFlag) return;
    db.gServidor = "sqlite";
    db.gDBName = BaseDemo::kPrincipal;
    db.OpenServerADODB(false, 3, QString(), false, false);
}

// The main form on the demo database with the header's code search open under the voucher type,
// "IN" typed: the pop-up over the field and its list of the types found.
QWidget* FrmFdxBusqueda() {
    ConectarDemo();
    gUsuarioActual = "ADMIN";
    FrmFdx* f = FrmFdxCargado();
    for (int i = 1; i <= 5; ++i) f->txtFields(i)->setEnabled(true);
    f->setAttribute(Qt::WA_DontShowOnScreen);
    f->show();
    QApplication::processEvents();
    QLineEdit* tc = f->Campo("TC");
    tc->setText("IN");
    BusquedaCodigo& p = *f->BusquedaCodigo1;
    p.gConnString = gDbPrincipal().gConnString;
    p.Usuario = gUsuarioActual;
    p.Buscar = tc->text();
    AbrirBusquedaCodigo(p, *tc, 'N', "0");
    return f;
}

// The main form with the calendar open over the header's date, on 15/03/2024, as a digit typed
// there opens it.
QWidget* FrmFdxCalendario() {
    ConectarDemo();
    gUsuarioActual = "ADMIN";
    FrmFdx* f = FrmFdxCargado();
    f->setAttribute(Qt::WA_DontShowOnScreen);
    f->show();
    QApplication::processEvents();
    QLineEdit* fecha = f->Campo("Fecha");
    fecha->setText("15/03/2024");
    fecha->setCursorPosition(1);
    BusquedaCodigo& p = *f->BusquedaCodigo1;
    p.gConnString = gDbPrincipal().gConnString;
    p.Usuario = gUsuarioActual;
    p.Buscar = fecha->text();
    AbrirBusquedaCodigo(p, *fecha, '1', "0");
    return f;
}

// The rate dialog as its driver fills it for 100 dollars on 15/03/2024, before it is shown.
QWidget* Cotizacion() {
    ConectarDemo();
    gColorFondo = kColorFondoPorDefecto;  // the focused box's colours, as start-up loads them
    gColorLetra = vbBlack;
    auto* f = new FrmCotiz;
    f->TxtCantidad->setText("100");
    f->TxtImporte->setText("0");
    f->SetListIndexMoneda(1);
    f->CmbMoneda->setEnabled(false);
    f->TxtCotiz->setText("850.5");
    return f;
}

// The card coupon dialog as an opener fills it.
QWidget* DatosTarjeta() {
    auto* f = new FrmDatosTarjeta;
    f->pCodigoCta = "1105001";
    f->pDescripcionCta = "TARJETAS DE CREDITO A COBRAR";
    f->SocioNro = "4509790112";
    f->Observaciones = "PEREZ/JUAN";
    f->CuponNro = "000123";
    f->Cuotas = "3";
    return f;
}

// The cost-centre dialog as a line of 5101009 (200.50, table 2) shows it; with `cuadra` false
// the second row's amount is changed so that the labels turn red.
QWidget* ConfirmaCCosto(bool cuadra) {
    ConectarDemo();
    gCantidadDecimales = QStringLiteral("2");
    gUnidadNegocio = QStringLiteral("   1");
    auto* f = new FrmConfirmaCCosto;
    f->CargarCcostos(QStringLiteral("5101009"), *Currency::Parse(u"200.50"), QString(), QString());
    f->LblTitulo->setText(QStringLiteral("EC 0001-00000001 X"));
    if (!cuadra) f->FgCCosto->SetTextMatrix(2, 4, QStringLiteral("90.00"));
    f->ObtenerRestoImporte();
    return f;
}

// The same dialog being edited: the cell editor opened by the digit 7 over the second row's
// percentage; or, on a line of 5101002, "A" typed in the cost-centre box with its search list,
// the first row taken into the boxes (green).
QWidget* ConfirmaCCostoEditando(bool lista) {
    if (!lista) {
        auto* f = static_cast<FrmConfirmaCCosto*>(ConfirmaCCosto(true));
        f->FgCCosto->SetRow(2);
        f->FgCCosto->SetCol(3);
        f->MsflexGridEdt(*f->FgCCosto, *f->txtEdit2, '7');
        f->txtEdit2_GotFocus();
        return f;
    }
    ConectarDemo();
    gCantidadDecimales = QStringLiteral("2");
    gUnidadNegocio = QStringLiteral("   1");
    auto* f = new FrmConfirmaCCosto;
    f->CargarCcostos(QStringLiteral("5101002"), *Currency::Parse(u"200.50"), QString(), QString());
    f->ObtenerRestoImporte();
    f->txtCCosto->setText(QStringLiteral("1"));
    f->TomarDatosgrid();
    f->txtCCosto->setText(QStringLiteral("A"));
    int tecla = 'A';
    f->txtCCosto_KeyUp(tecla, 0);
    f->txtCCosto_GotFocus();
    return f;
}

// The list lookup as the engine loads it from the default masks: the counter accounts of a
// cash debit, or the articles with their stock coloured by class.
QWidget* ListaConsulta(bool articulos) {
    ConectarDemo();
    static QTemporaryDir carpeta;
    Lib_ClsCons3& c = gConsultas();
    c.gUsarMascarasConsultas = true;
    c.gRutaMascaraConsultas = carpeta.filePath("consultas.vkz");
    if (!QFile::exists(c.gRutaMascaraConsultas)) MascarasConsultaPorDefecto();
    auto* f = new Lib_FrmCons3;
    QString busqueda, where = articulos ? QString() : QStringLiteral(" (TITULO = 0 AND Tesofondo = 1) ");
    if (articulos) {
        f->sql = "SELECT TOP 1000 DESCRIPCION, IDARTICULO, PUNTOPEDIDO, Stock, PRECIO1 FROM VT_MA_ARTICULOS "
                 "WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION";
        f->MuestraStock = "SI";
        f->StkNivel1 = Variant("32768");
        f->StkNivel2 = Variant("16711680");
        f->StkNivel3 = Variant("255");
        f->StkNivel4 = Variant("8421504");
    } else {
        f->sql = c.ArmarSelect("MA_CUENTAS", busqueda, where, QString()).value_or(QString());
    }
    f->CampoDevuelto = articulos ? "IDARTICULO" : "CODIGO";
    f->Load();
    return f;
}

// The tree lookup over the demo cost centres, as F5 in the distribution dialog opens it.
QWidget* ArbolCentros() {
    ConectarDemo();
    auto* f = new Lib_FrmCons3Tree;
    f->sql = QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo");
    f->CampoDevuelto = QStringLiteral("Codigo");
    f->Form_Load();
    return f;
}

// The article form after its load, an article typed in with its prices and one reference price,
// or empty as a caller opens it.
QWidget* ArticuloAlta(bool lleno) {
    ConectarDemo();
    gUsuarioActual = "ADMIN";
    auto* f = new FrmArtAlta;
    f->Form_Load();
    if (!lleno) return f;
    auto poner = [f](const char* campo, const char* texto) { f->Campo(campo)->setText(QString::fromUtf8(texto)); };
    poner("Codigo", "7790001000066");
    poner("Descripcion", "YERBA MATE SUAVE 1KG");
    poner("Costo", "2500");
    poner("Utl_P1", "30");
    poner("Precio", "3932.50");
    poner("IdUnidad", "UD");
    f->TxtDesc(2)->setText("UNIDAD");
    poner("IdRubro", "1000");
    f->TxtDesc(0)->setText("ALMACEN");
    poner("IdTipo", "1");
    f->TxtDesc(1)->setText("MARCA DEMO");
    poner("CuentaProveedor", "2101001");
    f->lblDesc[4]->setText("PROVEEDOR DEMO");
    poner("CodigoArtProveedor", "PRV-110");
    f->ListView1->addTopLevelItem(new QTreeWidgetItem(
        {"ALMACEN DEL CENTRO", "01/12/2026", "3999.00", "12", "SI", "https://tienda.example/oferta?id=7"}));
    return f;
}

// ---- the table: one line per form

const std::vector<std::pair<QString, Fabrica>> kFormularios = {
    {"UtilQuim1", [](const Opciones& o) { return Barra(1, true, o); }},
    {"UtilQuim2", [](const Opciones& o) { return Barra(2, true, o); }},
    {"UtilQuim3", [](const Opciones& o) { return Barra(3, true, o); }},
    {"UtilQuim4", [](const Opciones& o) { return Barra(4, true, o); }},
    {"UtilQuim5", [](const Opciones& o) { return Barra(5, true, o); }},
    {"UtilQuimVertical1", [](const Opciones& o) { return Barra(1, false, o); }},
    {"UtilQuimVertical5", [](const Opciones& o) { return Barra(5, false, o); }},
    {"UtilQuimEstados", [](const Opciones& o) { return BarraEstados(o); }},
    {"UtilQuimSoloTitulo1", [](const Opciones& o) { return BarraSoloTitulo(1, o); }},
    {"UtilQuimSoloTitulo3", [](const Opciones& o) { return BarraSoloTitulo(3, o); }},
    {"UtilQuimVSCode", [](const Opciones& o) { return BarraVSCode(o); }},
    {"frmAcceso", [](const Opciones&) { return new frmAcceso; }},
    {"FormaTema", [](const Opciones& o) { return FormaTema(0, o); }},
    {"Lbf_CtrlDisplay", [](const Opciones& o) { return Cartel(o); }},
    {"FrmFdx", [](const Opciones&) { return FrmFdxSinBase(); }},
    {"FrmFdxCambio", [](const Opciones&) { return FrmFdxCambio(); }},
    {"FrmFdxEditando", [](const Opciones&) { return FrmFdxEditando(); }},
    {"FrmFdxDetalle", [](const Opciones&) { return FrmFdxDetalle(); }},
    {"FrmFdxBusqueda", [](const Opciones&) { return FrmFdxBusqueda(); }},
    {"FrmFdxCalendario", [](const Opciones&) { return FrmFdxCalendario(); }},
    {"FrmCotiz", [](const Opciones&) { return Cotizacion(); }},
    {"Lib_FrmCons3", [](const Opciones&) { return ListaConsulta(false); }},
    {"Lib_FrmCons3Articulos", [](const Opciones&) { return ListaConsulta(true); }},
    {"Lib_FrmCons3Tree", [](const Opciones&) { return ArbolCentros(); }},
    {"FrmDatosTarjeta", [](const Opciones&) { return DatosTarjeta(); }},
    {"FrmConfirmaCCosto", [](const Opciones&) { return ConfirmaCCosto(true); }},
    {"FrmConfirmaCCostoSinCuadrar", [](const Opciones&) { return ConfirmaCCosto(false); }},
    {"FrmConfirmaCCostoEditando", [](const Opciones&) { return ConfirmaCCostoEditando(false); }},
    {"FrmConfirmaCCostoLista", [](const Opciones&) { return ConfirmaCCostoEditando(true); }},
    {"FrmArtAlta", [](const Opciones&) { return ArticuloAlta(true); }},
    {"FrmArtAltaVacio", [](const Opciones&) { return ArticuloAlta(false); }},
};

int Uso() {
    std::fprintf(stderr, "uso: renderizar <Nombre> <archivo.png> [--ancho N] [--alto N]\n"
                         "     renderizar --lista\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistrarFuentesSustitutas();
    // The forms as the program shows them: the log-in and reconnect dialogs take the theme.
    CablearPrograma();
    const QStringList args = app.arguments().mid(1);

    if (args.value(0) == "--lista") {
        for (const auto& [nombre, fabrica] : kFormularios) std::printf("%s\n", qPrintable(nombre));
        return 0;
    }
    if (args.size() < 2) return Uso();

    Opciones opciones;
    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int valor = args.value(i + 1).toInt(&ok);
        if ((args[i] == "--ancho" || args[i] == "--alto") && ok && valor > 0) {
            (args[i] == "--ancho" ? opciones.ancho : opciones.alto) = valor;
            ++i;
        } else {
            std::fprintf(stderr, "opcion no reconocida: %s\n", qPrintable(args[i]));
            return Uso();
        }
    }

    const QString nombre = args[0];
    const Fabrica* fabrica = nullptr;
    for (const auto& [n, f] : kFormularios)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0) fabrica = &f;
    if (!fabrica) {
        std::fprintf(stderr, "no hay ningun formulario llamado %s (renderizar --lista)\n", qPrintable(nombre));
        return 2;
    }

    std::unique_ptr<QWidget> w((*fabrica)(opciones));
    if (opciones.ancho > 0 || opciones.alto > 0)
        w->resize(opciones.ancho > 0 ? opciones.ancho : w->width(), opciones.alto > 0 ? opciones.alto : w->height());
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
    QApplication::processEvents();
    const QPixmap imagen = w->grab();
    if (!imagen.save(args[1], "PNG")) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
