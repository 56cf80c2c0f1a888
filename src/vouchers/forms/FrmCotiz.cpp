/*
 * A modal dialog asks for a currency, its exchange rate and a quantity, and shows the amount they
 * give. PideCotizacionMoneda builds one dialog per call, fills its boxes, sets the currency
 * position and locks the list, fills the rate from ObtieneCotizacion, shows the dialog, and then
 * copies the boxes back to the caller or restores the values it was given. While the dialog is
 * open, the on-screen keypad and the boxes mirror each other: focusing a box sets DestinoTeclado,
 * so keypad changes go to that box, and typing in the rate or quantity box sends its text to the
 * keypad. The amount is recomputed on losing focus, on keypad changes, on a moving key in the
 * quantity box and on Aceptar. eventFilter turns the focus and key events of the child widgets
 * into these handlers.
 */
#include "vouchers/forms/FrmCotiz.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/Estilo.h"
#include "formkit/EventosFoco.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "formkit/UCTecladoNum.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"
#include "vouchers/Cotizaciones.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");

void Orden(QWidget* w, int tabIndex) { w->setProperty("TabIndex", tabIndex); }

}  // namespace

FrmCotiz::FrmCotiz(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmCotiz"));
    setWindowTitle(QStringLiteral("Ingrese Moneda y Cotización"));
    setFixedSize(PixelesDeTwips(8040), PixelesDeTwips(3660));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Ubicar(Frame1, 120, 60, 3960, 2460);

    const char* textos[4] = {"Moneda:", "Cotización:", "Cantidad", "Importe"};
    const int filas[4] = {300, 840, 1380, 1920};
    // All four labels share the name Label1 and differ only by the index set on each, and they are
    // kept in Label1 by row.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(textos[i]), Frame1);
        l->setObjectName(QStringLiteral("Label1"));
        SetIndiceControl(l, i);
        Ubicar(l, 120, filas[i], 1260, 315);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label1[size_t(i)] = l;
    }
    // Each box sits in its label's row and is filtered by this dialog, so its focus and key events
    // reach eventFilter.
    auto caja = [&](const char* nombre, int fila) {
        auto* t = new QLineEdit(Frame1);
        t->setObjectName(QLatin1String(nombre));
        Ubicar(t, 1440, filas[fila], 2340, 315);
        t->installEventFilter(this);
        return t;
    };
    CmbMoneda = new QComboBox(Frame1);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    CmbMoneda->setEditable(true);
    // The user may type in the list, but typed text is never added as a new item.
    CmbMoneda->setInsertPolicy(QComboBox::NoInsert);
    Ubicar(CmbMoneda, 1440, filas[0], 2340, 315);
    CmbMoneda->installEventFilter(this);
    TxtCotiz = caja("TxtCotiz", 1);
    TxtCantidad = caja("TxtCantidad", 2);
    TxtImporte = caja("TxtImporte", 3);
    SetBackColor(TxtImporte, RGB(0xC0, 0xFF, 0xFF));  // &H00FFFFC0&, light cyan

    auto boton = [&](const char* nombre, const char* texto, int left) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nombre));
        Ubicar(b, left, 2640, 1920, 900);
        // No button is the dialog's default: Enter in a box never presses one; Enter on a
        // focused button presses it (see the key filter).
        b->setAutoDefault(false);
        b->installEventFilter(this);
        return b;
    };
    CmdOK = boton("CmdOK", "&Aceptar", 120);
    CmdCancelar = boton("CmdCancelar", "&Cancelar", 2160);
    CmdCancelar->setProperty("CausesValidation", false);

    UCTecladoNum1 = new UCTecladoNum(this);
    UCTecladoNum1->setObjectName(QStringLiteral("UCTecladoNum1"));
    UCTecladoNum1->move(PixelesDeTwips(4200), PixelesDeTwips(120));

    // The TabIndex properties and the setTabOrder chain give the same order: quantity, Aceptar,
    // rate, currency, amount, Cancelar, then the keypad's own box.
    Orden(TxtCantidad, 0);
    Orden(CmdOK, 1);
    Orden(TxtCotiz, 2);
    Orden(CmbMoneda, 3);
    Orden(TxtImporte, 4);
    Orden(CmdCancelar, 5);
    Orden(Frame1, 6);
    for (int i = 0; i < 4; ++i) Orden(Label1[size_t(i)], 7 + i);
    Orden(UCTecladoNum1, 11);
    setTabOrder(TxtCantidad, CmdOK);
    setTabOrder(CmdOK, TxtCotiz);
    setTabOrder(TxtCotiz, CmbMoneda);
    setTabOrder(CmbMoneda, TxtImporte);
    setTabOrder(TxtImporte, CmdCancelar);
    setTabOrder(CmdCancelar, UCTecladoNum1->TxtImporte);

    connect(CmdOK, &QPushButton::clicked, this, &FrmCotiz::CmdOK_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCotiz::CmdCancelar_Click);
    // currentIndexChanged fires only on a real change, so SetListIndexMoneda raises the click
    // itself when the index stays the same.
    connect(CmbMoneda, &QComboBox::currentIndexChanged, this, &FrmCotiz::CmbMoneda_Click);
    connect(TxtCotiz, &QLineEdit::textChanged, this, [this] { Caja_Change(TxtCotiz); });
    connect(TxtCantidad, &QLineEdit::textChanged, this, [this] { Caja_Change(TxtCantidad); });
    connect(UCTecladoNum1, &UCTecladoNum::ImporteCambiado, this, &FrmCotiz::UCTecladoNum1_ImporteCambiado);
    connect(UCTecladoNum1, &UCTecladoNum::Aceptado, this, &FrmCotiz::UCTecladoNum1_Aceptado);

    TxtCantidad->setFocus();
    // Form_Load fills the list and selects position 0, which runs CmbMoneda_Click.
    Form_Load();
}

void FrmCotiz::Form_Load() {
    gUtil().PrepararFormulario(this, 0);
    CargarMonedas();
    // Cancelar starts false here, and only CmdCancelar_Click sets it, so the caller can tell
    // Cancelar apart from Aceptar.
    Cancelar = false;
    AplicaEstilo(*this, true, -1);
}

// Each currency's trimmed description is added in CODIGO order, and the dialog later reports a
// currency as its list position plus one.
void FrmCotiz::CargarMonedas() {
    try {
        DB_Dll& db = gDbPrincipal();
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS with(nolock) ORDER BY CODIGO"), rsMonedas_,
                          &db.Cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        CmbMoneda->clear();
        for (; !rsMonedas_.Eof(); rsMonedas_.MoveNext())
            CmbMoneda->addItem(
                Conv::Trim(gUtil().LeerCampo(rsMonedas_.Fields().Item(QStringLiteral("Descripcion"))).toString()));
        db.CierraRecordset(rsMonedas_);
        // With an empty table, error 380 is raised and then swallowed by the catch below: the list
        // stays empty and nothing is selected.
        if (CmbMoneda->count() == 0) throw ErrVb(380, QStringLiteral("Valor de propiedad no válido"));
        CmbMoneda->setEditText(CmbMoneda->itemText(0));
        SetListIndexMoneda(0);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        // The list stays as filled so far.
    }
}

// The rate is not looked up when the currency changes (the list is fixed while the dialog is
// open): the driver fills the rate box before showing it.
void FrmCotiz::CargarCotizacionMoneda(int moneda) {}

void FrmCotiz::CmbMoneda_Click() { CargarCotizacionMoneda(ListIndexMoneda() + 1); }

int FrmCotiz::ListIndexMoneda() const { return CmbMoneda->currentIndex(); }

// Valid positions are -1 (no selection) through count-1, and anything else raises 380. With 3
// items, 3 raises. If position 0 is current, setting 0 runs the click once.
void FrmCotiz::SetListIndexMoneda(int posicion) {
    if (posicion < -1 || posicion >= CmbMoneda->count()) throw ErrVb(380, QStringLiteral("Valor de propiedad no válido"));
    if (posicion == CmbMoneda->currentIndex()) {
        CmbMoneda_Click();  // setting the position raises the click even when it stays
        return;
    }
    CmbMoneda->setCurrentIndex(posicion);
}

// ImporteCotizado works from the quantity and rate texts. importeValido_ keeps whether the result
// fit, and CmdOK_Click refuses the entry when it did not.
void FrmCotiz::ObtieneTxtImporte() {
    const std::optional<Currency> importe = ImporteCotizado(TxtCantidad->text(), TxtCotiz->text());
    importeValido_ = importe.has_value();
    // An amount beyond the fixed-point range is not shown at all rather than wrapped or cut.
    TxtImporte->setText(importe ? FmtMoneda(*importe, Variant(kDecimalesConfigurados), false, 0) : QString());
}

// DestinoTeclado chooses which box later keypad changes write to. Only the rate and quantity boxes
// take the focus colours. The keypad is loaded with the box's text so that it goes on from there.
void FrmCotiz::Caja_GotFocus(QLineEdit* caja) {
    if (caja == TxtCotiz) DestinoTeclado = DestinoCotizacion;
    else if (caja == TxtCantidad) DestinoTeclado = DestinoCantidad;
    else if (caja == TxtImporte) DestinoTeclado = DestinoImporte;
    if (caja == TxtCotiz || caja == TxtCantidad) {
        SetBackColor(caja, gColorFondo);
        SetForeColor(caja, gColorLetra);
    }
    UCTecladoNum1->setImporte(caja->text());
}

// The amount box is left out: only rate and quantity drive the amount, so only they restore their
// colours and recompute it.
void FrmCotiz::Caja_LostFocus(QLineEdit* caja) {
    if (caja != TxtCotiz && caja != TxtCantidad) return;
    SetBackColor(caja, vbWhite);
    SetForeColor(caja, vbBlack);
    ObtieneTxtImporte();
}

// This is connected only for the rate and quantity boxes, so text the keypad writes into the
// amount box is not echoed back.
void FrmCotiz::Caja_Change(QLineEdit* caja) { UCTecladoNum1->setImporte(caja->text()); }

// A target outside the three values writes to no box, but the amount is recomputed in every case.
void FrmCotiz::UCTecladoNum1_ImporteCambiado(const QString& Importe) {
    QLineEdit* destino = nullptr;
    switch (DestinoTeclado) {
    case DestinoCotizacion: destino = TxtCotiz; break;
    case DestinoCantidad: destino = TxtCantidad; break;
    case DestinoImporte: destino = TxtImporte; break;
    default: break;
    }
    // A box set to the text it already holds reports no change: that ends the exchange with the
    // keypad (and leaves the caret where the user typed).
    if (destino && destino->text() != Importe) destino->setText(Importe);
    ObtieneTxtImporte();
}

void FrmCotiz::UCTecladoNum1_Aceptado() {
    // A keypad accept acts as Enter pressed on the focused control.
    gTextos().ClsKeyDown(vbKeyReturn);
    ObtieneTxtImporte();
}

// A true result consumes the key. On the buttons only Enter acts, by clicking. For the other
// controls, ClsValidar decides whether the key moves on; a key that does not move on, or any key
// in the amount box, is left to the widget.
bool FrmCotiz::Control_KeyDown(QWidget* control, int KeyCode) {
    if (control == CmdOK || control == CmdCancelar) {
        if (KeyCode != vbKeyReturn) return false;
        static_cast<QPushButton*>(control)->click();
        return true;
    }
    const bool mueve = gTextos().ClsValidar(KeyCode);
    if (control == CmbMoneda) {
        if (mueve) gTextos().ClsKeyDown(vbKeyReturn);
        return true;  // every other key is swallowed
    }
    if (!mueve) return false;
    if (control == TxtCotiz) {
        gTextos().ClsKeyDown(vbKeyReturn);
        return true;
    }
    if (control == TxtCantidad) {
        // The amount is brought up to date before focus leaves the quantity box.
        ObtieneTxtImporte();
        gTextos().ClsKeyDown(vbKeyReturn);
        return true;
    }
    return false;
}

bool FrmCotiz::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (!caja) break;
        if (evento->type() == QEvent::FocusIn) {
            // enfocada_ is cleared only by a focus-out that SaleDelControl accepts, so focus
            // returning after any other focus-out does not reload the keypad or reset the colours.
            if (caja != enfocada_) {
                enfocada_ = caja;
                Caja_GotFocus(caja);
            }
        } else if (SaleDelControl(static_cast<QFocusEvent*>(evento))) {
            enfocada_ = nullptr;
            Caja_LostFocus(caja);
        }
        break;
    }
    case QEvent::KeyPress: {
        const int codigo = CodigoTecla(static_cast<QKeyEvent*>(evento));
        // A code of 0 is a key with no mapping, and it goes on to default handling.
        if (codigo != 0 && objeto->isWidgetType()) return Control_KeyDown(static_cast<QWidget*>(objeto), codigo);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// The amount is recomputed first so that importeValido_ matches the current text. Then the checks
// run in order (numeric rate, amount in range, non-zero rate), and each failure keeps the dialog
// open. "abc" fails the first check; "0" passes the first and fails the third.
void FrmCotiz::CmdOK_Click() {
    ObtieneTxtImporte();
    if (!Conv::IsNumeric(Conv::Trim(TxtCotiz->text()))) {
        MsgBox(QStringLiteral("El campo cotización debe ser numérico"), vbCritical + vbOKOnly, kAviso);
        return;
    }
    if (!importeValido_) {
        MsgBox(QStringLiteral("El importe excede el máximo que se puede registrar"), vbCritical + vbOKOnly, kAviso);
        return;
    }
    if (gUtil().ValorNumero(Variant(TxtCotiz->text())).IsZero()) {
        MsgBox(QStringLiteral("La cotización no puede ser un Cero (0)"), vbCritical + vbOKOnly, kAviso);
        return;
    }
    // Position 2 is reported as "3". Cotizacion here keeps the parsed value of the rate.
    Moneda = QString::number(ListIndexMoneda() + 1);
    Cotizacion = gUtil().ValorNumero(Variant(TxtCotiz->text()));
    QDialog::done(QDialog::Accepted);
}

void FrmCotiz::CmdCancelar_Click() {
    Cancelar = true;
    QDialog::done(QDialog::Rejected);
}

void PideCotizacionMoneda(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                          QString& FechaMovimiento) {
    // The given values are kept so that a cancel can put them back.
    const QString monedaDada = Moneda, cotizacionDada = Cotizacion, cantidadDada = Cantidad, importeDado = Importe;
    // Each call works on a dialog of its own, released when the call ends.
    const auto forma = std::make_unique<FrmCotiz>(QApplication::activeWindow());
    auto posicion = [&] {
        // A Moneda of "3" selects position 2. An empty or zero Moneda gives -1, which clears the
        // selection. A value past the list raises 380, and the step's handler deals with it.
        forma->SetListIndexMoneda(Conv::CInt(Variant(Conv::Val(Moneda))) - 1);
    };
    // Only the last step writes to the caller's variables, so a step that fails and ends the call
    // leaves them as they came.
    const std::vector<std::function<void()>> pasos = {
        [&] { forma->TxtCantidad->setText(Cantidad); },
        [&] { forma->TxtImporte->setText(Importe); },
        posicion,
        [&] { forma->FechaAsiento = Conv::CDate(Variant(FechaMovimiento)); },
        posicion,
        [&] { forma->CmbMoneda->setEnabled(false); },
        [&] { forma->TxtCotiz->setText(Variant(ObtieneCotizacion(Moneda, FechaMovimiento)).toString()); },
        [&] { MostrarModal(*forma); },
        [&] {
            if (forma->Cancelar) {
                // Cancelar takes back nothing the user typed.
                Moneda = monedaDada;
                Cotizacion = cotizacionDada;
                Cantidad = cantidadDada;
                Importe = importeDado;
                return;
            }
            // On Aceptar the caller gets the box texts as they stand, with the rate as typed
            // rather than the parsed value, and the currency as its position plus one.
            Cantidad = forma->TxtCantidad->text();
            Cotizacion = forma->TxtCotiz->text();
            Importe = forma->TxtImporte->text();
            Moneda = QString::number(forma->ListIndexMoneda() + 1);
        },
    };
    for (const auto& paso : pasos)
        if (!PasoTratado(paso, QStringLiteral("PideDatosTarjetaCredito"))) return;
}
