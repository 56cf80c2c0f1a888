// The main form's field validation: the thin members over the rule table of ReglasCampo.h.
#include "movements/FrmFdx.h"

#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "platform/Dialogos.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "startup/ContextoUsuario.h"
#include "vouchers/NumerosEnUso.h"
#include "vouchers/Talonarios.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>

namespace {
// The central error box naming the routine; its answer follows the 4-retries-5-goes-on rule.
std::function<int(const ado::Error&)> DialogoError(const QString& rutina) {
    return [rutina](const ado::Error& e) { return int(gUtil().MostrarError(e, QString(), rutina)); };
}

// The header boxes and the fields of the movement value that hold them.
struct CampoCabecera {
    const char* dataField;
    QString Movimiento::*miembro;
};
const CampoCabecera kCabecera[] = {
    {"Fecha", &Movimiento::Fecha},       {"TC", &Movimiento::TC},       {"SUCURSAL", &Movimiento::Sucursal},
    {"NUMERO", &Movimiento::Numero},     {"LETRA", &Movimiento::Letra}, {"DETALLE", &Movimiento::Detalle},
};

}  // namespace

void FrmFdx::CampoValida(QLineEdit* Texto) {
    HayError = false;
    if (!Texto) return;
    const auto dialogo = DialogoError(QStringLiteral("CAMPO_VALIDA"));
    EstadoCampo c;
    c.Texto = Texto->text();
    c.DataField = DataField(Texto);
    c.Mov = movimientoEnCurso_ ? *movimientoEnCurso_ : LeerMovimiento();
    c.Fila = MSFlexGrid2->Row();
    c.Total = lblTotal->text();
    c.Grabando = Grabando;
    c.CCosto = &ObjCCosto;
    const Movimiento antes = c.Mov;
    const ResultadoCampo r = ValidarCampo(ReglasCampo, c, dialogo);

    // What the rule wrote stays written, after a refusal too.
    for (const CampoCabecera& k : kCabecera)
        if (c.Mov.*k.miembro != antes.*k.miembro)
            if (QLineEdit* caja = Campo(QString::fromLatin1(k.dataField))) caja->setText(c.Mov.*k.miembro);
    FlexGrid& g = *MSFlexGrid2;
    for (long f = 1; f < g.Rows() && f <= c.Mov.Lineas.size(); ++f)
        for (int col = 0; col < ColGrilla::kCantidad && col < g.Cols(); ++col) {
            const QString& nuevo = c.Mov.Lineas[f - 1].Celdas[std::size_t(col)];
            if (nuevo != antes.Lineas[f - 1].Celdas[std::size_t(col)]) g.SetTextMatrix(f, col, nuevo);
        }
    if (c.Mov.Talonario != antes.Talonario) TalonarioCabecera = c.Mov.Talonario;
    if (movimientoEnCurso_) *movimientoEnCurso_ = c.Mov;
    if (c.Texto != Texto->text()) Texto->setText(c.Texto);
    if (c.DescripcionTipo) LblDescTco->setText(*c.DescripcionTipo);
    HayError = r.HayError;

    // The closed header opens the grid; these steps of the rule are the form's own.
    if (!HayError && c.CerrarCabecera) {
        // The header is closed again when a save checks it: the grid, disabled for a moment on
        // the way, keeps the focus it had instead of handing it to the next control.
        const QPointer<QWidget> foco = QApplication::focusWidget();
        const bool siguio = PasoConErrores([this] { HabilitarTabss(true, true); }, dialogo) &&
                            PasoConErrores([this] { DetalleOn(true); }, dialogo);
        if (!siguio) HayError = true;
        if (foco && foco != QApplication::focusWidget() && foco->isVisible() && foco->isEnabled()) foco->setFocus();
    }
    if (!r.Mensaje.isEmpty()) MsgBox(r.Mensaje, vbCritical | vbOKOnly, kTituloAvisoCampo);
}

bool FrmFdx::DatosValidos() {
    HayError = false;
    RechazoDatos.reset();
    // What is typed in a cell still open belongs to its line: a refused text stops the save there
    // (the editor keeps it and the focus), instead of the line being saved without it.
    if (!ConfirmarCeldaAbierta()) {
        RechazoDatos = RechazoAlGrabar{txtEdit2, 0, -1};
        HayError = true;
        return false;
    }
    const auto dialogo = DialogoError(QStringLiteral("CAMPO_VALIDA"));
    Movimiento movimiento = LeerMovimiento();
    const auto totalLeido = TotalImportes(movimiento.Lineas);
    OpcionesValidacion o;
    o.Total = lblTotal->text();
    o.CCosto = &ObjCCosto;
    o.Grabando = Grabando;
    o.FilaActual = MSFlexGrid2->Row();
    bool rechazoCabecera = false;
    // After each field: the screen shows what the rule wrote, and a closed header opens the grid.
    const auto trasCampo = [&](const CampoRevisado& r, Movimiento& m) {
        const EstadoCampo& c = r.Estado;
        FlexGrid& g = *MSFlexGrid2;
        for (const CampoDeCabecera& k : kCamposCabecera)
            if (QLineEdit* caja = Campo(QString::fromLatin1(k.Regla)); caja && caja->text() != m.*k.Miembro)
                caja->setText(m.*k.Miembro);
        for (long f = 1; f < g.Rows() && f <= m.Lineas.size(); ++f)
            for (int col = 0; col < ColGrilla::kCantidad && col < g.Cols(); ++col) {
                const QString& nuevo = m.Lineas[f - 1].Celdas[std::size_t(col)];
                if (nuevo != g.TextMatrix(f, col)) g.SetTextMatrix(f, col, nuevo);
            }
        if (c.DescripcionTipo) LblDescTco->setText(*c.DescripcionTipo);
        if (r.Resultado.HayError)
            RechazoDatos = r.Columna ? RechazoAlGrabar{nullptr, c.Fila, int(*r.Columna)}
                                     : RechazoAlGrabar{Campo(c.DataField), 0, -1};
        if (r.Columna) {
            g.SetRow(c.Fila);
            g.SetCol(0);
            TextPropiedades(txtEdit2, *r.Columna);
            txtEdit2->setText(c.Texto);
            return true;
        }
        bool siguio = true;
        if (!r.Resultado.HayError && c.CerrarCabecera) {
            siguio = PasoConErrores([this] { HabilitarTabss(true, true); }, dialogo) &&
                     PasoConErrores([this] { DetalleOn(true); }, dialogo);
            m = LeerMovimiento();
        }
        if (r.Resultado.HayError || !siguio) rechazoCabecera = true;
        return siguio;
    };
    const ResultadoCampo r = ValidarMovimiento(ReglasCampo, movimiento, o, dialogo, trasCampo);
    // An amount the check rewrote (a cheque read again from the portfolio) shows in the total.
    if (TotalImportes(LeerMovimiento().Lineas) != totalLeido) CalcularTotal();
    if (!rechazoCabecera) Grabando = true;
    HayError = r.HayError;
    if (!r.Mensaje.isEmpty()) MsgBox(r.Mensaje, vbCritical | vbOKOnly, kTituloAvisoCampo);
    return !HayError;
}

void FrmFdx::AsignarNumeroComprobante() {
    const auto dialogo = DialogoError(QStringLiteral("AsignarNumeroComprobante"));
    QString sucursal, numero, letra;
    bool sinNumero = false;
    const std::function<void()> pasos[] = {
        [&] { TCActual = Campo(QStringLiteral("TC"))->text(); },
        [&] { letra = QStringLiteral("X"); },
        [&] {
            bool renumera = false;
            Obtener_Nro_Comprobante(TCActual, sucursal, numero, letra, renumera, true, QString(), gUnidadNegocio, false);
            // The book of the new number goes with the next save.
            if (!Conv::Trim(numero).isEmpty()) TalonarioCabecera = gNroTalonario;
            // The lookup reports its own failures; one that gave no number leaves the header as
            // it was rather than a key of zeros.
            sinNumero = Conv::Trim(numero).isEmpty();
        },
        [&] {
            if (!sinNumero) Campo(QStringLiteral("SUCURSAL"))->setText(SucursalNormal(sucursal));
        },
        [&] {
            if (!sinNumero) Campo(QStringLiteral("NUMERO"))->setText(NumeroNormal(numero));
        },
        [&] {
            if (!sinNumero) Campo(QStringLiteral("LETRA"))->setText(Conv::Trim(letra));
        },
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return;
}
