/*
 * Builds the card coupon dialog entirely in code and moves data between its public members and its
 * five boxes. The opener fills the members before showing the dialog; the first show runs
 * Form_Load, which copies them into the boxes. An event filter on every box and button handles
 * focus changes and keys, including splitting a card reader's text typed into the card-number box.
 * Aceptar reads the boxes back into the members and checks the required ones, while Cancelar
 * clears them.
 */
#include "vouchers/forms/FrmDatosTarjeta.h"

#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/Estilo.h"
#include "formkit/EventosFoco.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Teclas.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// True only for a non-null box whose DataField, trimmed, matches the column name in any case.
bool Es(const QWidget* caja, const char* campo) {
    return caja && DataField(caja).trimmed().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0;
}

// The remarks box keeps its maximum length against typing and pasting, as a one-line box does.
void LimitarLargo(QPlainTextEdit* caja) {
    // A length of zero or less means no limit. Resetting the text fires textChanged again, but the
    // second call finds it within the limit and returns, so this does not recurse.
    const int largo = MaxLength(caja);
    const QString t = caja->toPlainText();
    if (largo <= 0 || t.size() <= largo) return;
    caja->setPlainText(t.left(largo));
    caja->moveCursor(QTextCursor::End);
}

// Shown by CmdAceptar_Click when a required field is empty. Answering Yes keeps the dialog open so
// the user can fill them in.
const QString kConfirmacion = QStringLiteral(
    "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá completarlos "
    "antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos ahora?");

}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmDatosTarjeta"));
    setWindowTitle(QStringLiteral("Datos Tarjeta de Crédito"));
    // Sizes and positions in this constructor are given in twips and converted to pixels.
    setFixedSize(PixelesDeTwips(5400), PixelesDeTwips(4080));

    lblTarjeta = new QLabel(this);
    lblTarjeta->setObjectName(QStringLiteral("lblTarjeta"));
    Ubicar(lblTarjeta, 120, 120, 5160, 375);
    lblTarjeta->setAlignment(Qt::AlignCenter);
    QFont f = lblTarjeta->font();
    f.setBold(true);
    f.setItalic(true);
    lblTarjeta->setFont(f);
    // A band: opaque light blue (&H00FFC0C0&) with light text, which the theme keeps as a band
    // and gives the text colour that reads on it.
    SetBackColor(lblTarjeta, RGB(0xC0, 0xC0, 0xFF));
    SetForeColor(lblTarjeta, vbWhite);
    SetBackStyle(lblTarjeta, 1);

    // In tab order: index, column, caption, top, height, width, maximum length.
    struct Fila { int indice; const char* campo; const char* etiqueta; int top, alto, ancho, largo; };
    // The rows are listed in tab order, and `indice` places each label and box in the arrays. For
    // example, the first row is tab 0 but goes to index 1, so txtFields[1] is SOCIO. OBSERVACIONES
    // is the only row with a limit of 254, and CUOTAS has 0.
    const Fila filas[5] = {
        {1, "SOCIO", "Tarjeta Nº", 630, 315, 3600, 20},
        {3, "OBSERVACIONES", "Observaciones", 1050, 855, 3600, 254},
        {0, "CUPONNRO", "Cupón Nº", 2025, 315, 2100, 20},
        {4, "CUOTAS", "Cuotas", 2445, 315, 900, 0},
        {2, "AUTORIZACION", "Autorización", 2865, 315, 2100, 20},
    };
    QWidget* anterior = nullptr;
    int tab = 0;
    for (const Fila& fila : filas) {
        auto* l = new QLabel(QString::fromUtf8(fila.etiqueta), this);
        l->setObjectName(QStringLiteral("lblFields"));
        SetIndiceControl(l, fila.indice);
        Ubicar(l, 120, fila.top, 1500, 315);
        lblFields[size_t(fila.indice)] = l;

        QWidget* caja;
        // Only a row taller than one line (315 twips) gets a multi-line box, so only OBSERVACIONES
        // is one.
        if (fila.alto > 315) {
            auto* varias = new QPlainTextEdit(this);
            varias->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would insert a tab character instead of moving to the next box.
            varias->setTabChangesFocus(true);
            connect(varias, &QPlainTextEdit::textChanged, this, [varias] { LimitarLargo(varias); });
            caja = varias;
        } else {
            auto* una = new QLineEdit(this);
            Dll_Texto::InstalarFiltro(una);
            caja = una;
        }
        caja->setObjectName(QStringLiteral("txtFields"));
        SetIndiceControl(caja, fila.indice);
        SetDataField(caja, QLatin1String(fila.campo));
        SetMaxLength(caja, fila.largo);
        caja->setProperty("CausesValidation", true);
        // The boxes take TabIndex 0 to 4 in row order, and the buttons then take 5 and 6.
        caja->setProperty("TabIndex", tab++);
        Ubicar(caja, 1680, fila.top, fila.ancho, fila.alto);
        // Installed after the key filter, so it sees the keys first.
        caja->installEventFilter(this);
        if (anterior) setTabOrder(anterior, caja);
        anterior = caja;
        txtFields[size_t(fila.indice)] = caja;
    }

    auto boton = [&](const char* nombre, const char* texto, int left) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nombre));
        Ubicar(b, left, 3390, 1500, 495);
        b->setAutoDefault(false);  // Enter in a box presses nothing; on a focused button, see the filter
        b->setProperty("TabIndex", tab++);
        b->installEventFilter(this);
        return b;
    };
    CmdAceptar = boton("CmdAceptar", "&Aceptar", 2160);
    CmdCancelar = boton("CmdCancelar", "&Cancelar", 3780);
    CmdCancelar->setProperty("Cancel", true);
    CmdCancelar->setProperty("CausesValidation", false);
    // Continues the focus chain from the last box, AUTORIZACION, to the two buttons.
    setTabOrder(anterior, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmDatosTarjeta::CmdCancelar_Click);
    // Index 1 is the card-number box (SOCIO).
    txtFields[1]->setFocus();
}

// Returns an empty string for a null box or any other kind of widget.
QString FrmDatosTarjeta::Texto(const QWidget* caja) {
    if (auto* l = qobject_cast<const QLineEdit*>(caja)) return l->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(caja)) return p->toPlainText();
    return QString();
}

// Does nothing for a null box, which matters because Campo can return nullptr.
void FrmDatosTarjeta::PonerTexto(QWidget* caja, const QString& texto) {
    if (auto* l = qobject_cast<QLineEdit*>(caja)) l->setText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(caja)) p->setPlainText(texto);
}

// Searches the five boxes in index order and returns the first match.
QWidget* FrmDatosTarjeta::Campo(const QString& dataField) const {
    for (QWidget* caja : txtFields)
        if (DataField(caja).trimmed().compare(dataField.trimmed(), Qt::CaseInsensitive) == 0) return caja;
    return nullptr;
}

// Form_Load must see the members the opener set, so it cannot run in the constructor.
void FrmDatosTarjeta::showEvent(QShowEvent* evento) {
    // The opener fills the members before showing: the form loads on its first show.
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
}

void FrmDatosTarjeta::Form_Load() {
    gUtil().PrepararFormulario(this, 0);
    AsignaIconoYBarras(*this);
    // The heading reads "code - description".
    lblTarjeta->setText(pCodigoCta + QStringLiteral(" - ") + pDescripcionCta);
    AsignarDatos();
    AplicaEstilo(*this, true, -1);
}

// Copies each member into its box with surrounding spaces removed.
void FrmDatosTarjeta::AsignarDatos() {
    PonerTexto(Campo(QStringLiteral("SOCIO")), Conv::Trim(SocioNro));
    PonerTexto(Campo(QStringLiteral("CUPONNRO")), Conv::Trim(CuponNro));
    PonerTexto(Campo(QStringLiteral("CUOTAS")), Conv::Trim(Cuotas));
    PonerTexto(Campo(QStringLiteral("AUTORIZACION")), Conv::Trim(Autorizacion));
    PonerTexto(Campo(QStringLiteral("OBSERVACIONES")), Conv::Trim(Observaciones));
    // Room for the whole text a card reader types.
    SetMaxLength(Campo(QStringLiteral("SOCIO")), 200);
}

// Copies the boxes back into the members, trimmed, so a box holding only spaces yields an empty
// member.
void FrmDatosTarjeta::TomarDatos() {
    SocioNro = Conv::Trim(Texto(Campo(QStringLiteral("SOCIO"))));
    CuponNro = Conv::Trim(Texto(Campo(QStringLiteral("CUPONNRO"))));
    Cuotas = Conv::Trim(Texto(Campo(QStringLiteral("CUOTAS"))));
    Autorizacion = Conv::Trim(Texto(Campo(QStringLiteral("AUTORIZACION"))));
    Observaciones = Conv::Trim(Texto(Campo(QStringLiteral("OBSERVACIONES"))));
}

// Clears only the five data members; the account code and description stay as they were.
void FrmDatosTarjeta::InicializaDatos() {
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

// No field has a rule of its own yet; the callers stop when the flag is set.
void FrmDatosTarjeta::CampoValida(QWidget* caja) { hayError_ = false; }

void FrmDatosTarjeta::txtFields_GotFocus(QWidget* caja) { caja->setProperty("CausesValidation", false); }

// Returns a box to white with black text when it is left.
void FrmDatosTarjeta::txtFields_LostFocus(QWidget* caja) {
    SetBackColor(caja, vbWhite);
    SetForeColor(caja, vbBlack);
}

void FrmDatosTarjeta::txtFields_Validate(QWidget* caja) {
    if (caja->property("CausesValidation").toBool()) CampoValida(caja);
}

// Handles only keys that ClsValidar accepts and leaves the rest to the box. SOCIO goes to
// Socio_KeyDown. Every other box except OBSERVACIONES hands the key to ClsKeyDown and consumes it.
bool FrmDatosTarjeta::txtFields_KeyDown(QWidget* caja, int KeyCode) {
    if (!gTextos().ClsValidar(KeyCode)) return false;
    if (Es(caja, "SOCIO")) return Socio_KeyDown(caja, KeyCode);
    CampoValida(caja);
    caja->setProperty("CausesValidation", false);
    if (hayError_) return true;
    // In the remarks box the arrows move inside the lines; Enter types nothing there, as in
    // every box of the form.
    if (Es(caja, "OBSERVACIONES")) return KeyCode == vbKeyReturn;
    gTextos().ClsKeyDown(KeyCode);
    return true;
}

// Reader text is split with 1-based positions, as the check on m below implies. For example,
// "%B4509&JUAN&X" becomes "4509&JUAN&X" after Mid(s, 3). InStr then finds "&" at 5, so n is 4 and
// the box gets "4509". The rest r is "JUAN&X", giving m of 4, so the holder is "JUAN".
bool FrmDatosTarjeta::Socio_KeyDown(QWidget* caja, int KeyCode) {
    QString s = Conv::Trim(Texto(caja));
    // A card reader types "%b" (either case), the card number, "&", the holder, "&", the rest.
    if (Conv::Left(s, 2).compare(QStringLiteral("%b"), Qt::CaseInsensitive) == 0) {
        s = Conv::Mid(s, 3);
        const int n = Conv::InStr(s, QStringLiteral("&")) - 1;
        // When there is no "&" (n is -1) or the card number is at most one character, the key is
        // consumed and nothing changes.
        if (n <= 1) return true;
        PonerTexto(caja, Conv::Left(s, n));
        const QString r = Conv::Mid(s, n + 2);
        const int m = Conv::InStr(r, QStringLiteral("&")) - 1;
        // Without a second separator the holder is the rest of the text.
        PonerTexto(Campo(QStringLiteral("OBSERVACIONES")), m < 0 ? r : Conv::Left(r, m));
        // After a swipe, focus moves on to the coupon number.
        Campo(QStringLiteral("CUPONNRO"))->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Text longer than 10 characters is passed through DepurarNumero and then cut to its first 10.
    if (s.size() > 10) {
        s = gUtil().DepurarNumero(s);
        if (s.size() > 10) s = Conv::Left(s, 10);
        PonerTexto(caja, s);
    }
    CampoValida(caja);
    caja->setProperty("CausesValidation", false);
    if (hayError_) return true;
    gTextos().ClsKeyDown(KeyCode);
    return true;
}

// Buttons react only to Enter, and boxes react to focus in, focus out and key presses. Validation
// and colour reset run only when SaleDelControl reports that focus really leaves the box.
bool FrmDatosTarjeta::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return QDialog::eventFilter(objeto, evento);
    const bool esBoton = w == CmdAceptar || w == CmdCancelar;
    switch (evento->type()) {
    case QEvent::FocusIn:
        if (!esBoton) txtFields_GotFocus(w);
        break;
    case QEvent::FocusOut: {
        if (esBoton || !SaleDelControl(static_cast<QFocusEvent*>(evento))) break;
        txtFields_Validate(w);
        txtFields_LostFocus(w);
        break;
    }
    case QEvent::KeyPress: {
        const int codigo = CodigoTecla(static_cast<QKeyEvent*>(evento));
        if (esBoton) {
            if (codigo != vbKeyReturn) break;
            // The buttons are not auto-default, so Enter on a focused button would otherwise do
            // nothing.
            static_cast<QPushButton*>(w)->click();
            return true;
        }
        // A key code of 0 is never passed on.
        if (codigo != 0 && txtFields_KeyDown(w, codigo)) return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// TomarDatos runs first, so the members match the boxes even when the dialog stays open.
// Observaciones is not required. Answering No accepts the dialog with the empty fields.
void FrmDatosTarjeta::CmdAceptar_Click() {
    TomarDatos();
    CampoValida(Campo(QStringLiteral("SOCIO")));
    if (hayError_) return;
    if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty()) {
        if (MsgBox(kConfirmacion, vbQuestion + vbYesNo, QStringLiteral("Confirmación")) == vbYes) return;
    }
    QDialog::done(QDialog::Accepted);
}

// The opener then reads empty data members. Esc reaches this slot as well, through reject.
void FrmDatosTarjeta::CmdCancelar_Click() {
    InicializaDatos();
    QDialog::done(QDialog::Rejected);
}
