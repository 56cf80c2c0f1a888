// The lookup of the box being edited (F5, CONSULTAR, the right button) and the cheques in
// portfolio that fill the lines of money leaving the cash box.
#include "movements/FrmFdx.h"

#include "data/DB_Dll.h"
#include "formkit/Controles.h"
#include "formkit/EdicionGrilla.h"
#include "lookup/Lib_ClsCons3.h"
#include "movements/ConsultasCampo.h"
#include "codesearch/BusquedaCodigo.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "support/Q2Util.h"
#include "vouchers/Cuentas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace {
// A list lookup answered with a choice: the value, without surrounding blanks. A cancelled
// list gives nothing, so the box keeps its text.
std::optional<QString> ElegirDeLista(const ListaConsulta& l) {
    Lib_ClsCons3& c = gConsultas();
    c.Checks = false;
    c.CampoDevuelto = l.CampoDevuelto;
    c.ConsultaSearch(l.Sql, c.CmpsDevueltos, QString(), QString(), l.Where, QString(), false, QString());
    if (!c.Valores) return std::nullopt;
    return c.ValorDevuelto.toString().trimmed();
}
}  // namespace

void FrmFdx::CmdConsultar() {
    QLineEdit* caja = TxtActual;
    if (!BusquedaCodigo1->isHidden()) {
        if (caja) {
            caja->setText(BusquedaCodigo1->TextoIngresado);
            // The field takes the focus back from its search, rather than the control after the
            // pop-up in the tab order.
            if (BusquedaCodigo1->isAncestorOf(QApplication::focusWidget())) caja->setFocus();
        }
        BusquedaCodigo1->hide();
        TxtActual = caja;
    }
    if (!caja) return;
    const QString tag = Tag(caja);
    if (tag.isEmpty()) return;

    ConsultaCampo consulta = ElegirConsulta(tag, DebeHaber, Modo);
    if (consulta == ConsultaCampo::PreguntarCheques)
        consulta = MsgBox(QStringLiteral("Desea Consultar los Cheques en Cartera?"), vbYesNo | vbQuestion,
                          QStringLiteral("Responda")) == vbYes
                       ? ConsultaCampo::ChequesEnCartera
                       : ConsultaCampo::CuentasMedioPago;

    // A box whose Tag has no lookup of its own, a cancelled list or calendar: its text stays and
    // nothing is confirmed, so a type or account typed before is not wiped out.
    switch (consulta) {
    case ConsultaCampo::Ninguna: return;
    case ConsultaCampo::Fecha:
        FechaElegida = gUtil().ElegirFecha();
        if (FechaElegida.isEmpty()) return;
        caja->setText(FechaElegida);
        break;
    case ConsultaCampo::ChequesEnCartera:
        if (!ConsultarCheques()) return;
        break;
    default: {
        const std::optional<QString> valor = ElegirDeLista(ListaDeConsulta(consulta, Modo));
        if (!valor) return;
        caja->setText(*valor);
    }
    }
    ConfirmarConsulta();
}

// The box is confirmed as by Enter, so that its validation and the move forward follow.
void FrmFdx::ConfirmarConsulta() {
    QLineEdit* caja = TxtActual;
    if (!caja) return;
    int enter = vbKeyReturn;
    if (caja->objectName().compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0) {
        txtFields_KeyDown(IndiceControl(caja), enter, 0);
    } else if (caja->objectName().compare(QLatin1String("txtedit2"), Qt::CaseInsensitive) == 0) {
        MostrarEditor();
        txtEdit2_KeyDown(enter, 0);
    }
}

// The editor shown over the current cell, with the focus.
void FrmFdx::MostrarEditor() {
    EdicionGrilla::ColocarSobreCelda(*MSFlexGrid2, *txtEdit2);
    txtEdit2->show();
    txtEdit2->setFocus();
}

// The cheque list: one cheque, or several when the selective box is ticked, each filling a
// line. False when nothing was chosen.
bool FrmFdx::ConsultarCheques() {
    Lib_ClsCons3& c = gConsultas();
    const bool varios = ChkConsulta->isChecked();
    c.Checks = varios;
    c.CampoDevuelto = kCampoClaveCheque;
    c.CmpsDevueltos << CamposCheque();
    const bool porUnidad = ChequesPorUnidad(Cfg(QStringLiteral("chequesxunegocio"), QStringLiteral("DATOS")));
    c.ConsultaSearch(SentenciaCheques(porUnidad, gUtil().FormatoCodigo(gUnidadNegocio, 4)), c.CmpsDevueltos,
                     QString(), QString(), QString(), QString(), false, QString());

    ClaveCheque clave;
    // The key's account goes into the editor as the code users type.
    auto cuentaDeClave = [&] {
        TxtActual->setText(gDbPrincipal().DatosTabla(QStringLiteral("ma_cuentas"), clave.Cuenta.trimmed(),
                                                     QStringLiteral("CodigoOpcional"), QStringLiteral("Codigo"),
                                                     Variant(8), QString(), true, false));
    };
    bool elegido = false;
    const QString valor = c.ValorDevuelto.toString();
    if (!valor.isEmpty()) {
        PartirClaveCheque(valor, clave);
        cuentaDeClave();
        const Currency importe =
            c.Valores && c.Valores->size() >= 5 ? gUtil().ValorNumero(c.Valores->at(4)) : Currency();
        AgregaCheque(clave.Banco, clave.Numero, importe);
        elegido = true;
    }
    if (varios && c.Valores && !c.Valores->isEmpty()) {
        const QList<Variant> claves = *c.Valores;
        const qsizetype cantidad = claves.size();
        for (qsizetype i = 0; i < cantidad; ++i) {
            PartirClaveCheque(claves[i].toString(), clave);
            cuentaDeClave();
            const Currency importe = ImporteClave(clave);
            // The cheque as AgregaCheque writes it into a line (series, number and amount), so
            // that the test compares like with like.
            const PartesCheque partes = PartirNumeroCheque(clave.Numero);
            long fila = 0;
            if (CpteMPDuplicado(clave.Banco, partes.Serie + u'-' + partes.Numero, fila, Variant(importe).toString()))
                continue;
            AgregaCheque(clave.Banco, clave.Numero, importe);
            MostrarEditor();
            if (i < cantidad - 1) {
                int abajo = vbKeyDown;
                txtEdit2_KeyDown(abajo, 0);
            }
        }
        elegido = true;
    }
    return elegido;
}

void FrmFdx::AgregaCheque(const QString& CodBanco, const QString& NroCheque, Currency Importe) {
    FlexGrid& g = *MSFlexGrid2;
    if (g.Row() == g.Rows() - 1) g.AddItem(QString());
    ado::Recordset rs;
    if (BuscaChequeEnCartera(CodBanco, NroCheque, rs, Importe)) {
        namespace C = ColGrilla;
        const long f = g.Row();
        const PartesCheque partes = PartirNumeroCheque(NroCheque);
        // A cell of a Null value stays empty.
        auto texto = [&rs](const char* campo) { return gUtil().LeerCampo(rs[QString::fromLatin1(campo)]).toString(); };
        g.SetTextMatrix(f, C::Banco, CodBanco);
        g.SetTextMatrix(f, C::Serie, partes.Serie);
        g.SetTextMatrix(f, C::Numero, partes.Numero);
        g.SetTextMatrix(f, C::Importe, texto("IMPORTE"));
        g.SetTextMatrix(f, C::Fecha, texto("VENCIMIENTO"));
        g.SetTextMatrix(f, C::Horas, texto("Clearing"));
        g.SetTextMatrix(f, C::DescBanco,
                        gDbPrincipal().DatosTabla(QStringLiteral("V_TA_BANCOS"), CodBanco, QStringLiteral("DESCRIPCION"),
                                                  QStringLiteral("IDBANCO"), Variant(8), QString(), true, false));
        g.SetTextMatrix(f, C::CuentaOrigen, texto("CuentaOrigen"));
    }
    gDbPrincipal().CierraRecordset(rs);
}
