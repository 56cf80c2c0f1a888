// The movement kinds on the main form: the tree's click or key and the set-up of the chosen kind.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "movements/TiposMovimiento.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "startup/Configuracion.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

void FrmFdx::ConectarArbol() {
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* nodo) { TreeView1_NodeClick(nodo); });
}

// The arrows only browse the kinds (a kind set up on every move would propose a number and
// clear the concept at each step); Enter or Space sets the current one up, as a click does.
bool FrmFdx::TreeView1_KeyDown(QObject* objeto, QEvent* evento) {
    if (objeto != TreeView1 || evento->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Space) return false;
    QTreeWidgetItem* nodo = TreeView1->currentItem();
    if (!nodo) return false;
    TreeView1_NodeClick(nodo);
    return true;
}

// Any node, the root included. A failure while the kind is set up is shown and leaves the form
// as far as the set-up got.
void FrmFdx::TreeView1_NodeClick(QTreeWidgetItem* Node) {
    Q_UNUSED(Node);
    PasoConErrores([this] { HabilitarTabss(true, false); },
                   [](const ado::Error& e) { return int(gUtil().MostrarError(e, QString(), QStringLiteral("TreeView1_NodeClick"))); });
}

// Hab false closes the header (fields 1 to 5, their labels, the detail frame); Hab true opens it
// and sets up the kind of the tree's selected node. From the LETRA rule (DesdeCampoValida) the
// kind is set up again without touching the header's values.
void FrmFdx::HabilitarTabss(bool Hab, bool DesdeCampoValida) {
    FrmDetalle->setEnabled(Hab);
    for (int i = 1; i <= 5; ++i)
        if (QLineEdit* c = txtFields(i)) c->setEnabled(Hab);
    for (QLabel* l : {LblNro, LblCpte, LblDescTco, LblConcepto}) l->setEnabled(Hab);
    MSFlexGrid2->setEnabled(false);
    if (!Hab) return;

    const QTreeWidgetItem* nodo = TreeView1->currentItem();
    const QString textoNodo = nodo ? nodo->text(0) : QString();
    const TipoMovimiento* tipo = TipoPorTexto(textoNodo);
    if (!tipo) return;

    ArmarPie(*tipo);
    Modo = tipo->Modo;
    DebeHaber = QString::fromLatin1(tipo->DebeHaber);
    TCConfigurado = Cfg(QString::fromLatin1(tipo->ClaveConfig), QStringLiteral("DATOS")).trimmed();
    if (DesdeCampoValida) return;

    QLineEdit* tc = Campo(QStringLiteral("TC"));
    tc->setText(TCConfigurado.trimmed());
    // The type is validated as if typed (its rule proposes the number), then the letter, whose
    // rule closes the header; the second runs whatever the first found.
    CampoValida(tc);
    CampoValida(Campo(QStringLiteral("LETRA")));
    InicializaGrids();
    LblDetalle->setText(QStringLiteral("Detalle de Movimientos: ") + textoNodo);
    QLineEdit* detalle = Campo(QStringLiteral("DETALLE"));
    detalle->setText(textoNodo.trimmed());
    detalle->setFocus();
}

// The footer of allowed accounts: the optional codes of a cash kind's accounts (those that have
// one) or the codes of a bank kind's accounts, last read first.
void FrmFdx::ArmarPie(const TipoMovimiento& tipo) {
    DB_Dll& db = gDbPrincipal();
    ado::Recordset rs;
    db.AbrirRecordset(ConsultaCuentasPie(tipo), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    QString aviso;
    QStringList valores;
    if (rs.State() != ado::adStateOpen || rs.Eof()) {
        aviso = QString::fromUtf8(kSinCuentasMedioPago);
    } else {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString valor =
                gUtil().LeerCampo(rs[tipo.Banco ? QStringLiteral("codigo") : QStringLiteral("CodigoOpcional")]).toString();
            if (!tipo.Banco && valor.trimmed().isEmpty()) continue;
            valores << valor;
        }
    }
    db.CierraRecordset(rs);
    LBlPie->setText(TextoPie(valores, tipo.Banco));
    if (!aviso.isEmpty()) MsgBox(aviso, vbCritical | vbOKOnly, QStringLiteral("Atención"));
}

