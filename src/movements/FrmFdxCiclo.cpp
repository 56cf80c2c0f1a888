// The main form's life cycle: load, reset, edit states, keys, close, print toggle and scan.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/Estilo.h"
#include "formkit/UltimosValores.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"
#include "startup/BarraEstado.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "startup/Lanzador.h"
#include "startup/LineaParametros.h"
#include "startup/Utilidades.h"
#include "toolbar/UtilQuim.h"
#include "vouchers/Talonarios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>

namespace {
// One step under the error rule: the central error box; 4 repeats it, 5 goes on, any other
// answer leaves the routine (false).
bool Paso(const QString& rutina, const std::function<void()>& paso) {
    return PasoConErrores(paso, [&rutina](const ado::Error& e) { return int(gUtil().MostrarError(e, QString(), rutina)); });
}

bool Pasos(const QString& rutina, std::initializer_list<std::function<void()>> pasos) {
    for (const auto& p : pasos)
        if (!Paso(rutina, p)) return false;
    return true;
}

// A control disabled while it has the focus leaves the window without a focused control until
// the code gives the focus on, as the platform does. Qt would hand the focus to the next control
// in the tab order: a header field the user never entered, validated (its number proposed
// again, over the one the user had just accepted) as the code moves the focus on from it.
void Habilitar(QWidget* control, bool habilitado) {
    if (QWidget* foco = QApplication::focusWidget();
        !habilitado && foco && (foco == control || control->isAncestorOf(foco)))
        foco->clearFocus();
    control->setEnabled(habilitado);
}
}  // namespace

QLineEdit* FrmFdx::Campo(const QString& dataField) const {
    const short i = gTextos().ClsID(dataField, txtFields, false);
    return txtFields.Item(i);
}

int FrmFdx::ValorImprimir() const { return BotonImprimir->isChecked() ? 1 : 0; }

// ---- Load

void FrmFdx::Form_Load() {
    cargado_ = true;
    Pasos(QString(), {
        [] {
            QString connString;
            VerificaConexion(false, QString(), connString, ado::adUseClient);
        },
        [this] { AplicaEstilo(*this, true, -1); },
        [this] { ActualizaBarraEstado(*sbStatusBar, QString()); },
        [this] {
            BusquedaCodigo1->hide();
            BusquedaCodigo2->hide();
        },
        [this] { gUtil().PrepararFormulario(this, 0); },
        [this] {
            TCActual.clear();
            TablaActiva = QStringLiteral("MV_ASIENTOS");
        },
        [this] { AbrirRecordset(TablaActiva); },
        [this] { ArmarArbol(); },
        [this] { Inicializa(); },
        [this] { CargarCajas(true); },
        [this] { RecuperaUltimosValoresDB(*this, QString(), QString()); },
        [this] {
            // The date alone: the field holds dd/mm/yyyy.
            const QDateTime fecha = FechaServidor();
            Campo(QStringLiteral("Fecha"))->setText(Variant(fecha.date()).toString());
        },
        [this] { BotonImprimir->setChecked(IniEstacion::LeerImpresionFDX(gEstacion)); },
    });
}

// ---- Reset for a new movement

void FrmFdx::Inicializa() {
    const QString r = QStringLiteral("Inicializa");
    Pasos(r, {
        [this] {
            EsNuevo = false;
            EsBaja = false;
            EsModifica = false;
            TalonarioCabecera = -1;
            // A number a refused save left belongs to the movement being dropped.
            NroAsignado.clear();
        },
        [this] { gTextos().ClsInicializa(*this, 0, QStringLiteral(".."), QStringLiteral("txtfields")); },
        [this] { gTextos().ClsLimitaTextos(txtFields, TablaActiva, gDbPrincipal().gConnString); },
        [this] { InicializaGrids(); },
        [this] { HabilitarTabss(false, false); },
        [this] { Campo(QStringLiteral("Fecha"))->setText(gUtil().Hoy()); },
        [this] { lblTotal->setText(QStringLiteral("0.00")); },
        [this] { DetalleOn(false); },
        [this] { MuestraUneg(); },
    });
}

// ---- Edit states: header (Off false) and detail (Off true)

void FrmFdx::DetalleOn(bool Off) {
    Habilitar(txtFields(0), !Off);
    MSFlexGrid2->setEnabled(Off);
    Habilitar(TreeView1, !Off);
    UtilQuim1->SetNuevoEnabled(Variant(!Off));
    UtilQuim1->SetBorrarEnabled(Variant(Off));
    UtilQuim1->SetGrabarEnabled(Variant(Off));
    UtilQuim1->SetCancelarEnabled(Variant(Off));
    UtilQuim1->SetCerrarEnabled(Variant(!Off));
    Toolbar1->setEnabled(Off);
    UtilQuim1->SetReporteEnabled(Variant(true));
}

// Fields 0 to 4 stop validating when they lose the focus; DETALLE keeps its setting.
void FrmFdx::QuitaValidacion() {
    for (int i = 0; i < txtFields.UBound(); ++i)
        if (QLineEdit* c = txtFields(i)) c->setProperty("CausesValidation", false);
}

void FrmFdx::AbrirRecordset(const QString& lTablaActiva) {
    Paso(QStringLiteral("Abrir Recordser"), [&] {
        if (!RsActivo) RsActivo = std::make_unique<ado::Recordset>();
        DB_Dll& db = gDbPrincipal();
        db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, *RsActivo, &db.Cnn(),
                          ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
}

void FrmFdx::AsignarDatos() {
    Paso(QStringLiteral("Asignar Datos"), [this] { InicializaGrids(); });
}

// ---- Activation, keys, close

void FrmFdx::Form_Activate() { MostrarCambioCaja(true); }

void FrmFdx::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The first showing after Load activates the form.
    if (cargado_ && !activado_) {
        activado_ = true;
        Form_Activate();
    }
}

bool FrmFdx::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tecla = vistaPrevia_.Ver(this, objeto, evento);
    if (tecla.Codigo != 0) Form_KeyDown(tecla.Codigo, tecla.Shift);
    return TreeView1_KeyDown(objeto, evento);  // else the key goes on to the control
}

void FrmFdx::Form_KeyDown(int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    const bool popup1 = !BusquedaCodigo1->isHidden();
    const bool popup2 = !BusquedaCodigo2->isHidden();
    if (!popup1 && !popup2) {
        UtilQuim1->KeyAnalisis(KeyCode);
        return;
    }
    // While a pop-up is open only F5 is ours: the text typed there goes to its field first.
    if (KeyCode != vbKeyF1 + 4) return;
    if (popup1) {
        if (QLineEdit* c = txtFields(IndiceCampo)) c->setText(BusquedaCodigo1->TextoIngresado);
    } else {
        txtEdit2->setText(BusquedaCodigo2->TextoIngresado);
    }
    UtilQuim1->KeyAnalisis(KeyCode);
}

void FrmFdx::closeEvent(QCloseEvent* e) {
    if (!descargando_) {
        int cancel = 0;
        Form_Unload(cancel);
    }
    e->accept();
}

void FrmFdx::Form_Unload(int& Cancel) {
    Q_UNUSED(Cancel);
    descargando_ = true;
    const QString r = QStringLiteral("Form_Unload");
    if (!Pasos(r, {
            [this] { GuardaUltimosValoresDB(*this, QString(), QString(), false); },
            [this] { hide(); },
        })) {
        descargando_ = false;
        return;
    }
    Salida::Terminar(0);
}

// ---- Print toggle and scan

void FrmFdx::Toolbar1_ButtonClick(int indice) {
    if (indice != 1) return;
    IniEstacion::GrabarImpresionFDX(gEstacion, ValorImprimir() == 1);
}

void FrmFdx::CmdEscanear_Click() {
    auto valor = [this](const char* campo) {
        QLineEdit* c = Campo(QString::fromLatin1(campo));
        return ValorParaLinea(c ? c->text() : QString());
    };
    QString parametro = QStringLiteral("@Opcion:Cuenta") + QStringLiteral(",Cpte") + valor("TC") + valor("Sucursal") +
                        valor("Numero") + valor("Letra") + QStringLiteral(",Accion1|");
    // The scanning program gets the connection tail without the user's password.
    struct SinClave {
        QString guardada = gClaveActual;
        SinClave() { gClaveActual.clear(); }
        ~SinClave() { gClaveActual = guardada; }
    } sinClave;
    int32_t resultado = 0;
    MenuExes(QStringLiteral("Shell:Digitalizador.exe"), parametro, resultado);
}

// ---- Small routines

void FrmFdx::CpteMPVaciaLinea(long Enfila) {
    if (MSFlexGrid2->Rows() > 2) MSFlexGrid2->RemoveItem(Enfila);
    else BlanqueaFila(*MSFlexGrid2, Enfila, 0);
}

QString FrmFdx::ObtieneEQCpteCont(const QString& TC) {
    const QString t = TC.trimmed();
    for (const char* tipo : {"FC", "NC", "ND", "CB"})
        if (t == QLatin1String(tipo)) return Cfg(QStringLiteral("EQU_") + t, QStringLiteral("DATOS")).trimmed();
    return QString();
}

QString FrmFdx::NumerarEnBaseA(const QString& TC) { return TcNumeracion(TC); }

bool FrmFdx::ValidaDatosConfiguracion() {
    // Cheque issue is checked under the key its movement kind reads.
    static const std::pair<const char*, const char*> claves[] = {
        {"cuenta_caja", "Falta Configurar la Cuenta Caja Efectivo"},
        {"cuenta_cheques3ros", "Falta Configurar la Cuenta Cheques de Terceros"},
        {"TituloBancos", "Falta Configurar la Cuenta Bancos"},
        {"TituloAnticiposClientes", "Falta Configurar la Cuenta Anticipos a Clientes"},
        {"EQU_FDX_CreditoCaja", "Falta Configurar el comprobante para Credito Caja"},
        {"EQU_FDX_DebitoCaja", "Falta Configurar el comprobante para Debito Caja"},
        {"EQU_FDX_CreditoBanco", "Falta Configurar el comprobante para Credito Banco"},
        {"EQU_FDX_DebitoBanco", "Falta Configurar el comprobante para Debito Banco"},
        {"EQU_FDX_EmisionCheque", "Falta Configurar el comprobante para Emision de Cheques"},
        {"EQU_FDX_Transferencias", "Falta Configurar el comprobante para Transferencias"},
        {"EQU_FDX_DepositoCheque", "Falta Configurar el comprobante para Deposito de Cheques"},
    };
    bool ok = true;
    for (const auto& [clave, mensaje] : claves) {
        if (!Cfg(QString::fromLatin1(clave), QStringLiteral("DATOS")).trimmed().isEmpty()) continue;
        MsgBox(QString::fromUtf8(mensaje), vbCritical | vbOKOnly, QStringLiteral("Atención!"));
        ok = false;
    }
    return ok;
}

void FrmFdx::ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan) {
    Paso(QStringLiteral("CuentaIVADF"), [&] {
        ado::Recordset rs;
        DB_Dll& db = gDbPrincipal();
        db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_CUENTASIVA"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly);
        if (rs.State() != ado::adStateOpen || rs.Eof()) {
            CtaRetIVA.clear();
            CtaRetIBtos.clear();
            CtaRetGan.clear();
        } else {
            CtaRetIVA = gUtil().LeerCampo(rs[QStringLiteral("CFI_RETPERC")]).toString().trimmed();
            CtaRetGan = gUtil().LeerCampo(rs[QStringLiteral("CFI_RETIGAN")]).toString().trimmed();
            CtaRetIBtos = gUtil().LeerCampo(rs[QStringLiteral("CFI_RETIBTOS")]).toString().trimmed();
        }
        db.CierraRecordset(rs);
    });
}
