/*
 * Builds the fixed-size reconnect dialog in code, placing every widget with twip measures
 * converted to pixels. After that, any registered styling hook can restyle it. The two buttons
 * only set the Reintentar and Cancelar flags, and the dialog itself never acts on them.
 */
#include "data/frmReconectar.h"

#include "data/DB_Dll.h"
#include "platform/Twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {
// This stays empty until RegistrarEstiloFormas is called, and until then AplicaEstiloRegistrado
// does nothing.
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
    setFixedSize(PixelesDeTwips(4575), PixelesDeTwips(2300));

    lblMensaje = new QLabel(QStringLiteral("Intentando reconectar con el servidor…"), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setGeometry(PixelesDeTwips(120), PixelesDeTwips(120), PixelesDeTwips(4215), PixelesDeTwips(615));
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    QFont fuente(QStringLiteral("Segoe UI"));
    fuente.setPointSizeF(9.75);
    lblMensaje->setFont(fuente);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName(QStringLiteral("prgIntentos"));
    prgIntentos->setGeometry(0, PixelesDeTwips(960), PixelesDeTwips(4575), PixelesDeTwips(375));
    prgIntentos->setRange(0, 100);

    CmdReintentar = new QPushButton(QStringLiteral("Reintentar"), this);
    CmdReintentar->setObjectName(QStringLiteral("CmdReintentar"));
    CmdReintentar->setGeometry(PixelesDeTwips(600), PixelesDeTwips(1440), PixelesDeTwips(1455), PixelesDeTwips(375));
    // Retry starts disabled and nothing here enables it.
    CmdReintentar->setEnabled(false);

    cmdCancelar = new QPushButton(QStringLiteral("Cerrar Sistema"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(PixelesDeTwips(2400), PixelesDeTwips(1440), PixelesDeTwips(1455), PixelesDeTwips(375));

    connect(CmdReintentar, &QPushButton::clicked, this, &frmReconectar::CmdReintentar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmReconectar::cmdCancelar_Click);
    // This runs last because Form_Load needs the progress bar and the final size.
    Form_Load();
}

void frmReconectar::Form_Load() {
    // The dialog is centred on the primary screen's available area, and this is skipped when there
    // is no screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // Only Cancelar is reset here; Reintentar keeps its value.
    Cancelar = false;
    prgIntentos->setValue(0);
    AplicaEstiloRegistrado(*this);
}

void frmReconectar::CmdReintentar_Click() { Reintentar = true; }
void frmReconectar::cmdCancelar_Click() { Cancelar = true; }
