#include "data/frmReconectar.h"

#include "data/DB_Dll.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {
// Twips to pixels at the usual 15 twips per pixel.
int Px(int twips) { return twips / 15; }

std::function<void(QWidget&)>& Estilo() {
    static std::function<void(QWidget&)> f;
    return f;
}
}  // namespace

void RegistrarEstiloFormas(std::function<void(QWidget&)> estilo) { Estilo() = std::move(estilo); }
void AplicaEstiloRegistrado(QWidget& forma) {
    if (Estilo()) Estilo()(forma);
}

frmReconectar::frmReconectar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmReconectar"));
    setWindowTitle(QStringLiteral("Intentando reconectar con el servidor…"));
    setFixedSize(Px(4575), Px(2300));

    lblMensaje = new QLabel(QStringLiteral("Intentando reconectar con el servidor…"), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setGeometry(Px(120), Px(120), Px(4215), Px(615));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    QFont fuente(QStringLiteral("Segoe UI"));
    fuente.setPointSizeF(9.75);
    lblMensaje->setFont(fuente);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setGeometry(0, Px(960), Px(4575), Px(375));
    prgIntentos->setRange(0, 100);

    CmdReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    CmdReintentar->setGeometry(Px(600), Px(1440), Px(1455), Px(375));
    CmdReintentar->setEnabled(false);

    cmdCancelar = new QPushButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(Px(2400), Px(1440), Px(1455), Px(375));

    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
    Form_Load();
}

void frmReconectar::Form_Load() {
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    Cancelar = false;
    prgIntentos->setValue(0);
    AplicaEstiloRegistrado(*this);
}

void frmReconectar::CmdReintentar_Click() { Reintentar = true; }
void frmReconectar::cmdCancelar_Click() { Cancelar = true; }
