/*
 * Builds the search pop-up, a framed box with a search line above a label naming the table, and
 * routes a host box's key-ups into it. AbrirBusquedaCodigo filters keys and Tags, then either
 * refreshes an open pop-up or records the table and host, places and sizes the pop-up under the
 * host, remembers the host's old text and shows it. Typing keeps TextoIngresado in step with the
 * search box. Enter chooses the trimmed text through Elegir, which raises CodigoElegido. Esc hands
 * the focus back to the host.
 */
#include "movements/PopupCodigo.h"

#include "formkit/Controles.h"
#include "platform/Twips.h"
#include "platform/Teclas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The searches the form opens: voucher types, payment-means accounts, banks and accounts. A date
// box opens nothing until the month calendar comes: its own mask takes every digit typed.
const char* const kTablas[] = {"TA_COMPROBANTES", "MPAGO", "V_TA_BANCOS", "MA_CUENTAS"};

// The numeric-pad range runs on up to vbKeyF1 + 10, so the pad keys and F1 through F11 all count.
bool TeclaDeBusqueda(int k) {
    return k == vbKeyBack || k == vbKeySpace || k == vbKeyDelete || (k >= vbKey0 && k <= vbKey9) ||
           (k >= vbKeyA && k <= vbKeyZ) || (k >= vbKeyNumpad0 && k <= vbKeyF1 + 10);
}

bool EsFecha(const QString& tag) { return tag.trimmed().compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0; }
}  // namespace

PopupCodigo::PopupCodigo(QWidget* padre) : QFrame(padre) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(2, 2, 2, 2);
    LblTabla = new QLabel(this);
    TxtBuscar = new QLineEdit(this);
    TxtBuscar->setObjectName(QStringLiteral("TxtBuscar"));
    capa->addWidget(TxtBuscar);
    capa->addWidget(LblTabla);
    capa->addStretch();
    // Focus given to the frame lands in the search box, so the setFocus in AbrirBusquedaCodigo
    // puts the caret there.
    setFocusProxy(TxtBuscar);
    TxtBuscar->installEventFilter(this);
    connect(TxtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) { TextoIngresado = t; });
    connect(TxtBuscar, &QLineEdit::returnPressed, this, [this] { Elegir(TxtBuscar->text().trimmed()); });
}

bool PopupCodigo::eventFilter(QObject* objeto, QEvent* evento) {
    // Esc gives the focus back to the host, which closes the pop-up and leaves the host as it was.
    if (objeto == TxtBuscar && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape && Anfitrion) {
        Anfitrion->setFocus();
        return true;
    }
    return QFrame::eventFilter(objeto, evento);
}

void PopupCodigo::BuscarEnTabla(const QString& texto) {
    LblTabla->setText(Tabla);
    TxtBuscar->setText(texto);
    TxtBuscar->setCursorPosition(int(texto.size()));
    TextoIngresado = texto;
}

void PopupCodigo::Elegir(const QString& elegido) {
    codigo = elegido;
    emit CodigoElegido();
}

bool PopupCodigo::TablaDisponible(const QString& tag) {
    const QString t = tag.trimmed();
    for (const char* tabla : kTablas)
        if (t.compare(QLatin1String(tabla), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void AbrirBusquedaCodigo(PopupCodigo& popup, QLineEdit& anfitrion, int KeyCode, const QString& modoPosicion) {
    Q_UNUSED(modoPosicion);
    if (!TeclaDeBusqueda(KeyCode)) return;
    const QString tag = Tag(&anfitrion);
    if (!PopupCodigo::TablaDisponible(tag)) return;
    // An open pop-up is only refreshed; F5 (vbKeyF1 + 4) falls through so that it is placed and
    // shown again.
    if (!popup.isHidden() && KeyCode != vbKeyF1 + 4) {
        popup.BuscarEnTabla(anfitrion.text());
        return;
    }
    popup.Tabla = tag.trimmed();
    popup.Anfitrion = &anfitrion;

    // Under the host, through its containers; kept inside the pop-up's parent.
    const int anchoAnfitrion = TwipsDePixeles(anfitrion.width());
    // Width in twips: the host's own width when it is wider than 3900, else a fixed width. The
    // height is ten host heights.
    const int ancho = anchoAnfitrion > 3900 ? anchoAnfitrion : (EsFecha(tag) ? 2295 : 3900);
    const QSize tamano(PixelesDeTwips(ancho), anfitrion.height() * 10);
    QWidget* padre = popup.parentWidget();
    QPoint lugar = anfitrion.mapTo(anfitrion.window(), QPoint(0, anfitrion.height()));
    // The point is found in the window's coordinates and then moved into the parent's, because
    // setGeometry takes the parent's coordinates.
    if (padre && padre != anfitrion.window()) lugar = padre->mapFrom(anfitrion.window(), lugar);
    if (padre) {
        // With no room below, it flips above the host; when too wide on the right, it shifts left
        // but never past 0.
        if (lugar.y() + tamano.height() > padre->height())
            lugar.setY(std::max(0, lugar.y() - anfitrion.height() - tamano.height()));
        if (lugar.x() + tamano.width() > padre->width()) lugar.setX(std::max(0, padre->width() - tamano.width()));
    }
    popup.setGeometry(QRect(lugar, tamano));

    popup.CodigoAnt = anfitrion.text();
    popup.show();
    popup.raise();
    popup.setFocus();
    popup.BuscarEnTabla(anfitrion.text());
}
