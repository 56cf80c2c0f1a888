#include "startup/BarraEstado.h"

#include "data/DB_Dll.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "startup/ContextoUsuario.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <optional>

QString PanelBarra::Text() const { return etiqueta_->text(); }
void PanelBarra::SetText(const QString& t) { etiqueta_->setText(t); }
QString PanelBarra::ToolTipText() const { return etiqueta_->toolTip(); }
void PanelBarra::SetToolTipText(const QString& t) { etiqueta_->setToolTip(t); }
int PanelBarra::Width() const { return etiqueta_->width(); }
void PanelBarra::SetWidth(int w) { etiqueta_->setFixedWidth(qMax(0, w)); }

BarraEstado::BarraEstado(QWidget* padre) : QStatusBar(padre) {
    setObjectName(QStringLiteral("sbStatusBar"));
    setSizeGripEnabled(false);
}

BarraEstado::~BarraEstado() = default;

PanelBarra& BarraEstado::Agregar(const QString& clave) {
    auto* etiqueta = new QLabel(this);
    etiqueta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etiqueta->setObjectName(clave.isEmpty() ? QStringLiteral("Panel%1").arg(paneles_.size() + 1) : clave);
    addPermanentWidget(etiqueta);
    paneles_.push_back(std::make_unique<PanelBarra>(etiqueta, clave));
    return *paneles_.back();
}

namespace {
// The layout that holds `w`: `l` or a layout inside it.
QLayout* FilaDe(QLayout* l, const QWidget* w) {
    for (int i = 0; l && i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget() == w) return l;
        if (QLayout* dentro = FilaDe(item->layout(), w)) return dentro;
    }
    return nullptr;
}
}  // namespace

int BarraEstado::AnchoDePaneles() const {
    // The row of panels as its layout lays it out: its margins, its fixed spaces, and its spacing
    // between the panels that show with the bar (read before the bar first shows, too).
    QLayout* fila = paneles_.empty() ? nullptr : FilaDe(layout(), paneles_.front()->Etiqueta());
    if (!fila) return width();
    QMargins margenes = contentsMargins() + fila->contentsMargins();
    if (fila != layout()) margenes += layout()->contentsMargins();
    int fuera = margenes.left() + margenes.right();
    int paneles = 0;
    for (int i = 0; i < fila->count(); ++i) {
        QLayoutItem* item = fila->itemAt(i);
        if (item->spacerItem()) fuera += item->minimumSize().width();
        else if (item->widget() && item->widget()->isVisibleTo(this)) ++paneles;
    }
    fuera += qMax(0, fila->spacing()) * qMax(0, paneles - 1);
    return qMax(0, width() - fuera);
}

PanelBarra* BarraEstado::Panel(int posicion) {
    if (posicion < 1 || posicion > Count()) return nullptr;
    return paneles_[size_t(posicion - 1)].get();
}

PanelBarra* BarraEstado::Panel(const QString& clave) {
    if (clave.isEmpty()) return nullptr;
    for (auto& p : paneles_)
        if (p->Key().compare(clave, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

void ArmarPanelesPrincipales(BarraEstado& barra) {
    for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "", "MENSAJE"})
        barra.Agregar(QString::fromLatin1(clave));
    // The date panel shows the workstation's date, as the platform's date panel does.
    barra.Panel(6)->SetText(Reloj::Ahora().date().toString(Regional::Actual().fechaCorta));
}

namespace {

void PonerTexto(BarraEstado& barra, const QString& clave, const QString& texto) {
    if (auto* p = barra.Panel(clave)) p->SetText(texto);
}

QString RellenarIzquierda(const QString& codigo, int ancho) {
    const QString c = codigo.trimmed();
    return c.size() >= ancho ? c : QString(ancho - c.size(), u' ') + c;
}

}  // namespace

QString TextoVersion() {
    // Skipping empty parts keeps a program without a version from reading "V..0.0".
    QStringList partes = QCoreApplication::applicationVersion().split(u'.', Qt::SkipEmptyParts);
    while (partes.size() < 3) partes << QStringLiteral("0");
    return QStringLiteral("V.") + partes[0] + u'.' + partes[1] + u'.' + partes[2];
}

QString VersionDelPrograma() { return QStringLiteral(FONDERO_VERSION); }

void FijarVersionPrograma() { QCoreApplication::setApplicationVersion(VersionDelPrograma()); }

void ActualizaBarraEstado(BarraEstado& barra, const QString& mensaje) {
    const int ancho = barra.AnchoDePaneles();
    if (auto* p = barra.Panel(QStringLiteral("MENSAJE"))) {
        p->SetText(mensaje);
        p->SetToolTipText(mensaje);  // the whole message, where the panel shows it cut
    }
    if (auto* srv = barra.Panel(QStringLiteral("SERVER")); srv && !srv->Text().isEmpty()) return;

    static const double fracciones[] = {0.05, 0.15, 0.15, 0.15, 0.10, 0.10, 0.30};
    for (int i = 1; i <= 7; ++i)
        if (auto* p = barra.Panel(i)) p->SetWidth(int(ancho * fracciones[i - 1]));

    DB_Dll& db = gDbPrincipal();
    PonerTexto(barra, QStringLiteral("SERVER"), QStringLiteral("Srv: ") + db.gServidor);
    const QString usuario = gUsuarioActual;
    PonerTexto(barra, QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + (usuario.isEmpty() ? db.gUsuario : usuario));
    if (auto* p = barra.Panel(QStringLiteral("BASEDEDATOS"))) {
        p->SetText(QStringLiteral("Db: ") + db.gDBName);
        p->SetToolTipText(p->Text());
    }

    QString caja = gCajaActual;
    if (caja.isEmpty()) {
        caja = QStringLiteral("1");
        gCajaActual = caja;
    }
    // A failed lookup says nothing about the row: only a lookup that found no row creates it.
    std::optional<bool> hayFila;
    db.DatosTabla(QStringLiteral("@Admin_V_TA_Cajas"), caja, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"),
                  Variant(8), QString(), true, true, &hayFila);
    if (hayFila == false) {
        db.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES (") +
                              db.SQLValue(Variant(RellenarIzquierda(caja, 4)), QStringLiteral("'")) +
                              QStringLiteral(", ") +
                              db.SQLValue(Variant(QStringLiteral("CAJA ") + caja), QStringLiteral("'")) +
                              QStringLiteral(")"));
    }
    PonerTexto(barra, QStringLiteral("CAJA"),
               caja + u' ' +
                   db.DatosTabla(QStringLiteral("V_TA_Cajas"), caja, QStringLiteral("Descripcion"),
                                 QStringLiteral("IdCajas"), Variant(8), QString(), true, true));
    PonerTexto(barra, QStringLiteral("VERSION"), TextoVersion());

    for (const char* clave : {"SERVER", "USUARIO", "CAJA"})
        if (auto* p = barra.Panel(QString::fromLatin1(clave))) p->SetToolTipText(p->Text());
}

void MensajeConArchivo(BarraEstado& barra, const QString& mensaje, const QString& ruta) {
    const QString todo = mensaje + ruta;
    ActualizaBarraEstado(barra, todo);
    PanelBarra* p = barra.Panel(QStringLiteral("MENSAJE"));
    if (!p) return;
    // The room for text: the panel's width (fixed by the bar) less its frame and the label's indent;
    // on a bar whose panels and the gaps between them are wider than itself, only what shows of
    // the panel before the bar's edge.
    QLabel* e = p->Etiqueta();
    const QFontMetrics fm = e->fontMetrics();
    const int indente = e->indent() >= 0 ? e->indent() : (e->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0);
    int visible = e->maximumWidth() < QWIDGETSIZE_MAX ? e->maximumWidth() : e->width();
    if (barra.isVisible()) {
        if (barra.layout()) barra.layout()->activate();
        visible = qMin(visible, barra.contentsRect().right() + 1 - e->geometry().left());
    }
    const int ancho = visible - 2 * (e->frameWidth() + e->margin()) - indente;
    if (fm.horizontalAdvance(todo) <= ancho) return;
    // The message and the path cut from its left; when that leaves no room for the whole name,
    // the text's end alone: the name, and as much of the path before it as fits.
    const QString nombre = QFileInfo(ruta).fileName();
    const QString cola = fm.elidedText(ruta, Qt::ElideLeft, ancho - fm.horizontalAdvance(mensaje));
    const QString texto =
        !nombre.isEmpty() && cola.endsWith(nombre) ? mensaje + cola : fm.elidedText(todo, Qt::ElideLeft, ancho);
    p->SetText(texto);
}

FormaBarraEstado::FormaBarraEstado(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("FormaBarraEstado"));
    auto* caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    lblTotal = new QLabel(QStringLiteral("0.00"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setStyleSheet(QStringLiteral("background-color: black; color: #00ff00;"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    lblTotal->setFont(f);
    lblTotal->setAutoFillBackground(true);
    caja->addWidget(lblTotal);
    caja->addStretch(1);
    sbStatusBar = new BarraEstado(this);
    ArmarPanelesPrincipales(*sbStatusBar);
    caja->addWidget(sbStatusBar);
}
