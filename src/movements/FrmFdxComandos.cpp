// The main form's command dispatcher: every toolbar command and shortcut key arrives here.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "movements/ComandoGrabar.h"
#include "support/Q2Reportes.h"
#include "support/Q2Util.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>

namespace {
// An invalid-call error (5) is passed over silently; any other goes to the central error box.
int DialogoComando(const ado::Error& e) {
    if (e.Number == 5) return vbIgnore;
    return gUtil().MostrarError(e, QString(), QStringLiteral("UtilQuim1_click"));
}

bool Pasos(std::initializer_list<std::function<void()>> pasos) {
    for (const auto& p : pasos)
        if (!PasoConErrores(p, DialogoComando)) return false;
    return true;
}
}  // namespace

void FrmFdx::UtilQuim1_click(const QString& Key) {
    const QString k = Key.toUpper();
    if (k == QLatin1String("NUEVO")) CmdNuevo();
    else if (k == QLatin1String("BORRAR")) CmdBorrar();
    else if (k == QLatin1String("GRABAR")) CmdGrabar();
    else if (k == QLatin1String("PLANILLA"))
        Pasos({[this] {
            gListaReportes().MostrarReporte(TablaActiva, gDbPrincipal().gConnString,
                                            QStringLiteral("Reporte ") + windowTitle());
        }});
    else if (k == QLatin1String("CONSULTAR")) Pasos({[this] { CmdConsultar(); }});
    else if (k == QLatin1String("CERRAR")) {
        int cancel = 0;
        Form_Unload(cancel);
    } else if (k == QLatin1String("CANCELAR")) CmdCancelar();
    // REPORTE and any other key: nothing.
}

void FrmFdx::CmdNuevo() {
    Pasos({
        [this] { Inicializa(); },
        [this] {
            EsNuevo = true;
            EsBaja = false;
            EsModifica = false;
        },
        [this] { txtFields(txtFields.LBound())->setFocus(); },
    });
}

// A confirmed deletion discards the movement on screen: the form never holds a stored one, so
// there is nothing to post.
void FrmFdx::CmdBorrar() {
    int respuesta = vbNo;
    if (!Pasos({[&] {
            respuesta = MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                               vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Atención!"));
        }}))
        return;
    if (respuesta != vbYes) return;
    Pasos({
        [this] {
            EsNuevo = false;
            EsBaja = true;
            EsModifica = false;
        },
        [this] { Inicializa(); },
        [this] { AbrirRecordset(TablaActiva); },
    });
    FocoEnElTipo();
}

void FrmFdx::CmdCancelar() {
    int respuesta = vbNo;
    if (!Pasos({
            // The focused field must not validate when the question takes the focus.
            [this] { QuitaValidacion(); },
            [&] {
                respuesta = MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                   vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Aviso al Operador"));
            },
        }))
        return;
    if (respuesta != vbYes) return;
    Pasos({[this] { Inicializa(); }, [this] { AbrirRecordset(TablaActiva); }});
    FocoEnElTipo();
}

// A movement saved, discarded or abandoned leaves the form empty, in the header state, where the
// next one starts by its kind: the focus goes to the tree, on the kind left, so that Enter starts
// another of it. The closed header passed the focus on down the tab order (from a header field to
// the cheque check box, which a space ticks; from the grid to no control that shows). A reset
// that stopped short of the header state (the tree still disabled) leaves the focus alone.
void FrmFdx::FocoEnElTipo() {
    if (TreeView1->isVisible() && TreeView1->isEnabled()) TreeView1->setFocus();
}

void FrmFdx::CmdGrabar() {
    // A save that leaves the movement on screen leaves the cashier where the refusal points, or
    // else where they were typing, whatever refused it: the checks before it (which close the
    // header again on the way, and the disabled grid hands the focus to the next control: the
    // cheque check box, which a space then ticks), the posting (another program's lock, a failed
    // batch) or the renumbering that gave up. A good save starts a new movement.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    const long fila = MSFlexGrid2->Row(), columna = MSFlexGrid2->Col();
    bool reiniciado = false;
    PasosComandoGrabar pasos;
    pasos.DatosValidos = [this] { return DatosValidos(); };
    pasos.ActualizarDatos = [this] { ActualizarDatos(); };
    pasos.Inicializa = [this, &reiniciado] {
        reiniciado = true;
        Inicializa();
    };
    pasos.AsignarNumeroComprobante = [this] { AsignarNumeroComprobante(); };
    pasos.NumeroCabecera = [this] {
        auto texto = [this](const char* campo) { return Campo(QString::fromLatin1(campo))->text(); };
        return texto("SUCURSAL") + u' ' + texto("NUMERO") + texto("LETRA");
    };
    EjecutarGrabar({HayError, CpteDuplicado, Grabando, NroAsignado}, pasos, DialogoComando);
    if (reiniciado) {
        FocoEnElTipo();
        return;
    }
    auto usable = [](QWidget* w) { return w && w->isVisible() && w->isEnabled(); };
    // The grid's current cell, when the grid has it.
    auto aCelda = [this](long f, long c) {
        if (f >= MSFlexGrid2->Rows() || c >= MSFlexGrid2->Cols()) return false;
        MSFlexGrid2->SetRow(f);
        MSFlexGrid2->SetCol(c);
        return true;
    };
    QWidget* vuelta = nullptr;
    // The refused cell is the one to type on; else the refused box; else, as the checks walk the
    // grid's lines, the cell the cashier was on.
    if (RechazoDatos && RechazoDatos->Columna >= 0 && aCelda(RechazoDatos->Fila, RechazoDatos->Columna))
        vuelta = MSFlexGrid2;
    else if (RechazoDatos && usable(RechazoDatos->Caja))
        vuelta = RechazoDatos->Caja;
    else
        aCelda(fila, columna);
    if (!vuelta) vuelta = usable(foco) ? foco.data() : static_cast<QWidget*>(MSFlexGrid2);
    if (usable(vuelta) && vuelta != QApplication::focusWidget()) vuelta->setFocus();
}
