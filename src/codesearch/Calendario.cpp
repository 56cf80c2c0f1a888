// The month calendar that date fields show instead of the result list: a month and a year combo,
// the weekday initials and six weeks of day buttons, Sunday first. A click writes the day's date
// into the search box; a double click, or Enter on a day, hands the search box's date to the host.
// Dates are texts in day/month/year order, read day first.
#include "codesearch/BusquedaCodigo.h"

#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

void Lugar(QWidget* w, int left, int top, int ancho, int alto) {
    w->setGeometry(PixelesDeTwips(left), PixelesDeTwips(top), PixelesDeTwips(ancho), PixelesDeTwips(alto));
}

int Seguir(const ado::Error&) { return vbIgnore; }

// The first day of a month, from the texts of its number and year; null when they form no date.
QDate PrimeroDe(const Variant& mes, const Variant& año) {
    const std::optional<QDateTime> f =
        Conv::LeerFecha(QStringLiteral("01/") + mes.toString().trimmed() + u'/' + año.toString().trimmed());
    return f ? f->date() : QDate();
}

}  // namespace

QComboBox* BusquedaCodigo::CmbMes() {
    CrearCalendario();
    return cmbMes_;
}

QComboBox* BusquedaCodigo::CmbAño() {
    CrearCalendario();
    return cmbAño_;
}

const QList<QLabel*>& BusquedaCodigo::LblDesc() {
    CrearCalendario();
    return lblDesc_;
}

const QList<QPushButton*>& BusquedaCodigo::OptDia() {
    CrearCalendario();
    return optDia_;
}

// Made on first use: most forms never open a date field's calendar. Tab still walks it right
// after the list, as when it was made with the control.
void BusquedaCodigo::CrearCalendario() {
    if (cmbMes_) return;
    SetBackColor(Calendar, vbWhite);
    Calendar->setAutoFillBackground(true);

    cmbMes_ = new QComboBox(Calendar);
    cmbMes_->setObjectName(QStringLiteral("CmbMes"));
    cmbMes_->setEditable(true);
    Lugar(cmbMes_, 120, 240, 1335, 315);
    cmbAño_ = new QComboBox(Calendar);
    cmbAño_->setObjectName(QStringLiteral("CmbAño"));
    cmbAño_->setEditable(true);
    Lugar(cmbAño_, 1680, 240, 975, 315);
    connect(cmbMes_, &QComboBox::activated, this, [this] { CmbMes_Click(); });
    connect(cmbAño_, &QComboBox::activated, this, [this] { CmbAño_Click(); });

    // The initials over the columns, Sunday first; the array keeps Monday as its element 0.
    const struct {
        int indice;
        const char* texto;
        int x;
    } iniciales[] = {{6, "D", 240}, {0, "L", 600}, {1, "Ma", 960}, {2, "Mi", 1320},
                     {3, "J", 1680}, {4, "V", 2040}, {5, "S", 2400}};
    lblDesc_.resize(7);
    for (const auto& i : iniciales) {
        auto* l = new QLabel(QLatin1String(i.texto), Calendar);
        l->setObjectName(QStringLiteral("LblDesc"));
        SetIndiceControl(l, i.indice);
        SetBackStyle(l, 0);
        Lugar(l, i.x, 720, 300, 225);
        lblDesc_[i.indice] = l;
    }

    GrupoDias = new QButtonGroup(Calendar);
    GrupoDias->setExclusive(true);
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPointSizeF(8.25);
    for (int i = 0; i < 42; ++i) {
        auto* b = new QPushButton(QStringLiteral("."), Calendar);
        b->setObjectName(QStringLiteral("OptDia"));
        SetIndiceControl(b, i);
        b->setCheckable(true);
        b->setFont(fuente);
        SetBackColor(b, vbWhite);
        Lugar(b, 120 + 360 * (i % 7), 960 + 360 * (i / 7), 360, 360);
        GrupoDias->addButton(b, i);
        b->installEventFilter(this);
        // A day pressed by the user or by the program: the handler tells them apart.
        connect(b, &QPushButton::toggled, this, [this, i](bool pulsado) {
            if (pulsado) OptDia_Click(i);
        });
        optDia_ << b;
    }
    for (QObject* o : std::initializer_list<QObject*>{cmbMes_, cmbAño_}) o->installEventFilter(this);
    QWidget* anterior = LstBusqueda;
    for (QWidget* w : std::initializer_list<QWidget*>{cmbMes_, cmbAño_}) {
        QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
    for (QPushButton* b : std::as_const(optDia_)) {
        QWidget::setTabOrder(anterior, b);
        anterior = b;
    }
}

// ---- Opening

void BusquedaCodigo::CargarCalendario() {
    CrearCalendario();
    // The date the box opens with. Every change of the box's text replaces Buscar, and the box may
    // still hold a longer text of the last search (a description chosen from the list).
    const QString fecha = Buscar;
    PasoConErrores(
        [this] {
            Calendar->show();
            LstBusqueda->hide();
        },
        Seguir);
    PasoConErrores(
        [&] {
            if (TxtBusqueda->text() != fecha) TxtBusqueda->setText(fecha);
            TxtBusqueda->setMaxLength(10);
        },
        Seguir);
    PasoConErrores(
        [this] {
            const qsizetype fin = TxtBusqueda->text().size();
            TxtBusqueda->setCursorPosition(int(SelStartInicial <= fin ? SelStartInicial : fin));
        },
        Seguir);
    if (cmbMes_->count() < 2) {
        const QDate hoy = Reloj::Ahora().date();
        PasoConErrores([this] { CargarMesAño(); }, Seguir);
        PasoConErrores([&] { ArmarAlmanaque(Variant(hoy.month()), Variant(hoy.year())); }, Seguir);
        PasoConErrores([&] { Seleccionar(Variant(int(IndCaption(QString::number(hoy.day())))), false); }, Seguir);
        PasoConErrores(
            [&] {
                cmbMes_->setCurrentText(NombreMes(hoy.month()));
                cmbAño_->setCurrentText(QString::number(hoy.year()));
            },
            Seguir);
    }
    const QString buscar = fecha.trimmed();
    if (buscar.size() == 10 && Conv::IsDate(buscar)) {
        const QDate f = Conv::LeerFecha(buscar)->date();
        PasoConErrores([&] { ArmarAlmanaque(Variant(f.month()), Variant(f.year())); }, Seguir);
        // The same text again would only move the caret to its end.
        PasoConErrores(
            [&] {
                const QString texto = f.toString(QStringLiteral("dd/MM/yyyy"));
                if (TxtBusqueda->text() != texto) TxtBusqueda->setText(texto);
            },
            Seguir);
        PasoConErrores([&] { Seleccionar(Variant(int(IndCaption(QString::number(f.day())))), false); }, Seguir);
        PasoConErrores(
            [&] {
                cmbMes_->setCurrentText(NombreMes(f.month()));
                cmbAño_->setCurrentText(QString::number(f.year()));
            },
            Seguir);
    }
    PasoConErrores([this] { TxtBusqueda->setFocus(); }, Seguir);
}

void BusquedaCodigo::CargarMesAño() {
    CrearCalendario();
    const QDate hoy = Reloj::Ahora().date();
    for (const char* m : kMeses) cmbMes_->addItem(QLatin1String(m));
    cmbMes_->setCurrentText(NombreMes(hoy.month()));
    for (int a = 1930; a <= 2049; ++a) cmbAño_->addItem(QString::number(a));
    cmbAño_->setCurrentText(QString::number(hoy.year()));
}

// ---- The grid

void BusquedaCodigo::ArmarAlmanaque(const Variant& Mes, const Variant& año) {
    CrearCalendario();
    const QDate primero = PrimeroDe(Mes, año);
    const short dias = CantidadDeDiasDelmes(Mes, año);
    // A month and year typed into the combos that form no date leave the grid as it was.
    if (!primero.isValid() || dias <= 0) return;
    const int desplazamiento = primero.dayOfWeek() % 7;  // Sunday 0 to Saturday 6
    int dia = 1;
    CalendarioListo = false;
    GrupoDias->setExclusive(false);
    for (IndiceDia = 0; IndiceDia < optDia_.size(); ++IndiceDia) {
        QPushButton* b = optDia_[IndiceDia];
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        if (IndiceDia < desplazamiento || IndiceDia > desplazamiento + dias - 1) {
            b->setText(QStringLiteral("."));
            b->setEnabled(false);
            SetForeColor(b, vbBlack);
        } else {
            b->setText(QString::number(dia));
            b->setEnabled(true);
            const int semana = primero.addDays(dia - 1).dayOfWeek();
            SetForeColor(b, semana >= 6 ? vbRed : vbBlue);
            ++dia;
        }
        b->setChecked(false);
    }
    GrupoDias->setExclusive(true);
    CalendarioListo = true;
}

void BusquedaCodigo::Seleccionar(const Variant& DIA, bool Asignar) {
    CrearCalendario();
    const int indice = DIA.toInt();
    for (QPushButton* b : optDia_)
        if (b->text() == QLatin1String(".")) SetForeColor(b, vbBlack);
    if (indice < 0 || indice >= optDia_.size()) return;
    QPushButton* b = optDia_[indice];
    if (Asignar) {
        const int color = ForeColor(b);
        if (color == vbRed) SetForeColor(b, vbBlue);
        else if (color == vbBlue) SetForeColor(b, vbRed);
    }
    CalendarioListo = false;
    b->setChecked(true);
    CalendarioListo = true;
}

// ---- Days and months

QString BusquedaCodigo::NombreMes(int Nromes) {
    return Nromes >= 1 && Nromes <= 12 ? QLatin1String(kMeses[Nromes - 1]) : QString();
}

short BusquedaCodigo::Nromes(const QString& NombreMes) {
    for (short i = 0; i < 12; ++i)
        if (NombreMes.compare(QLatin1String(kMeses[i]), Qt::CaseInsensitive) == 0) return short(i + 1);
    return 0;
}

short BusquedaCodigo::CantidadDeDiasDelmes(const Variant& Mes, const Variant& año) {
    const QDate primero = PrimeroDe(Mes, año);
    if (!primero.isValid()) return 0;
    if (primero.month() == 12) return 31;
    const QDate siguiente = PrimeroDe(Variant(primero.month() + 1), año);
    return siguiente.isValid() ? short(primero.daysTo(siguiente)) : 0;
}

QString BusquedaCodigo::TextoDia(int Index) const {
    const QString dia = optDia_[Index]->text().trimmed();
    bool numero = false;
    const int n = dia.toInt(&numero);
    return (numero ? QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')) : dia) + u'/' +
           QString::number(Nromes(cmbMes_->currentText().trimmed())) + u'/' + cmbAño_->currentText().trimmed();
}

// ---- Clicks and keys

void BusquedaCodigo::OptDia_Click(int Index) {
    if (!CalendarioListo) return;
    PasoConErrores([&] { TxtBusqueda->setText(TextoDia(Index)); }, Seguir);
    PasoConErrores([&] { Seleccionar(Variant(int(IndCaption(optDia_[Index]->text()))), false); }, Seguir);
}

void BusquedaCodigo::OptDia_DblClick(int Index) {
    PasoConErrores([&] { TxtBusqueda->setText(TextoDia(Index)); }, Seguir);
    ObtieneCodigo(false);
}

void BusquedaCodigo::OptDia_KeyPress(int Index, int KeyAscii) {
    Q_UNUSED(Index);
    if (KeyAscii == vbKeyReturn) ObtieneCodigo(false);
}

void BusquedaCodigo::CmbMes_Click() {
    PasoConErrores([this] { ArmarAlmanaque(Variant(int(Nromes(cmbMes_->currentText()))), Variant(cmbAño_->currentText())); },
                   Seguir);
}

void BusquedaCodigo::CmbAño_Click() { CmbMes_Click(); }
