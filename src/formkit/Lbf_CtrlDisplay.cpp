/*
 * Builds the wait banner: a frameless tool window with three bold centred label lines, a picture
 * label showing a twelve-frame wheel of dots, and a Cancelar button. Form_Load, called at the end
 * of the constructor, styles the window, centres it on the primary screen and shows frame 1. Each
 * Timer1 tick then shows the next frame, drawing it and caching it in ImageList1 the first time it
 * is needed.
 */
#include "formkit/Lbf_CtrlDisplay.h"

#include "formkit/Controles.h"
#include "formkit/Estilo.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

constexpr int kCuadros = 12;

// Frame `cuadro` (0 to 11) of a turning wheel of dots.
QPixmap CuadroAnimacion(QSize tamano, int cuadro) {
    // For a shorter side of 65 pixels the wheel's radius is 23.4 pixels and each dot's radius
    // about 5.1.
    const double radio = std::min(tamano.width(), tamano.height()) * 0.36;
    const double punto = radio * 0.22;
    QPixmap p(tamano);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(tamano.width() / 2.0, tamano.height() / 2.0);
    for (int i = 0; i < kCuadros; ++i) {
        // A dot's age is how many steps it lies behind the lit one: in frame 3, dot 3 has age 0
        // and alpha 255, dot 2 age 1 and alpha 237, and dot 4 age 11 and alpha 57.
        const int edad = (cuadro - i + kCuadros) % kCuadros;
        QColor c(40, 90, 160);
        c.setAlpha(255 - edad * 18);
        g.setBrush(c);
        g.setPen(Qt::NoPen);
        // Dot i sits i times 30 degrees clockwise from the top.
        const double a = i * M_PI / 6.0;
        g.drawEllipse(QPointF(radio * std::sin(a), -radio * std::cos(a)), punto, punto);
    }
    return p;
}

}  // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    // 7845 by 2790 twips come to 523 by 186 pixels.
    setFixedSize(PixelesDeTwips(7845), PixelesDeTwips(2790));
    SetColorControl(this, QPalette::Window, vbWhite);
    setAutoFillBackground(true);

    const int tops[3] = {120, 480, 840};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("LblCtrol"));
        SetIndiceControl(l, i);
        Ubicar(l, 0, tops[i], 7815, 290);
        l->setAlignment(Qt::AlignCenter);
        SetColorControl(l, QPalette::Window, vbWhite);
        l->setAutoFillBackground(true);
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(12);
        f.setBold(true);
        l->setFont(f);
        LblCtrol[size_t(i)] = l;
    }
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Ubicar(Image1, 3480, 1320, 1095, 975);
    Image1->setAlignment(Qt::AlignCenter);
    // Each frame is drawn when first shown: a short wait shows only the first.
    ImageList1.resize(kCuadros);

    CmdDisplayCancelar = new QPushButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    Ubicar(CmdDisplayCancelar, 3120, 2400, 1695, 375);
    CmdDisplayCancelar->setAutoDefault(false);
    SetBackColor(CmdDisplayCancelar, vbWhite);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);

    Form_Load();
}

void Lbf_CtrlDisplay::Form_Load() {
    AplicaEstilo(*this, true, -1);
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
    MostrarCuadro(1);
    // The desktop shows through: alpha 200 of 255.
    setWindowOpacity(200.0 / 255.0);
}

void Lbf_CtrlDisplay::MostrarCuadro(int numero) {
    // Frames are numbered 1 to 12; any other number leaves the picture as it is.
    if (numero < 1 || size_t(numero) > ImageList1.size()) return;
    QPixmap& cuadro = ImageList1[size_t(numero - 1)];
    // A frame is drawn at the picture label's size at that moment and then kept.
    if (cuadro.isNull()) cuadro = CuadroAnimacion(Image1->size(), numero - 1);
    Image1->setPixmap(cuadro);
}

void Lbf_CtrlDisplay::Timer1_Timer() {
    // The counter runs from 1 to 12 and then drops back to 0, so the ticks show frames 1 through
    // 12 in a loop; a count of 0 is never shown.
    ++contador_;
    MostrarCuadro(contador_);
    if (contador_ >= 12) contador_ = 0;
}

// Only the caption changes: the timer keeps running and the window stays open.
void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() { CmdDisplayCancelar->setText(QStringLiteral("Abortado")); }
