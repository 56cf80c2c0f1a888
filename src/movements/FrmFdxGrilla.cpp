// The detail grid: its columns per mode, the cell editor's properties per column and the total.
#include "movements/FrmFdx.h"

#include "movements/EdicionLinea.h"
#include "formkit/PictureBox.h"

#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace {
struct DefColumna {
    const char* titulo;
    int equis;  // width as a run of this many "X"
    const char* tag;
    int maxLength;
};
// Indexed by ColGrilla::Columna.
const DefColumna kColumnas[ColGrilla::kCantidad] = {
    {"Cuenta", 12, "VARIABLE", 15},
    {"Descripción", 13, "", 0},
    {"Banco", 11, "V_TA_BANCOS", 15},
    {"Descripcion", 14, "", 0},
    {"Serie", 3, "", 8},
    {"Numero", 7, "", 0},
    {"Fecha", 8, "FECHA", 10},
    {"Importe", 7, "", 0},
    {"Hs", 3, "", 0},
    {"Imputacion", 8, "MA_CUENTAS", 15},
    {"Det. Imputación", 19, "", 0},
    {"AuxCuentaOrigen", 0, "", 0},
    {"Moneda", 0, "", 0},
    {"Cotiza", 0, "", 0},
    {"ScriptCC1", 0, "", 0},
    {"ScriptCC2", 0, "", 0},
    {"Concepto", 0, "", 0},
};
}  // namespace

void FrmFdx::InicializaGrids() {
    using namespace ColGrilla;
    FlexGrid& g = *MSFlexGrid2;
    g.Clear();
    g.SetRows(2);
    g.SetCols(kCantidad);
    const QFontMetricsF medida(font());
    for (int c = Cuenta; c <= kUltimaVisible; ++c) {
        // A run of X in the form's font; never narrower than the column's own header, which this
        // font draws wider than the old one did ("Serie" over three X).
        const QString titulo = QString::fromUtf8(kColumnas[c].titulo);
        const double pixeles = std::max(medida.horizontalAdvance(QString(kColumnas[c].equis, u'X')),
                                        g.horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 8.0);
        g.SetColWidth(c, int(std::lround(TwipsDePixeles(1) * pixeles)));
        g.SetTextMatrix(0, c, QString::fromUtf8(kColumnas[c].titulo));
    }
    for (Columna c : ColumnasOcultas(Modo)) {
        g.SetColWidth(c, 0);
        g.SetTextMatrix(0, c, QString());
    }
    for (int c = kUltimaVisible + 1; c < kCantidad; ++c) {
        g.SetColWidth(c, 0);
        g.SetTextMatrix(0, c, QString::fromUtf8(kColumnas[c].titulo));
    }
    g.Refresh();
    txtEdit2->hide();
    // A new movement starts on the first line, at the first column a cashier types (the bank
    // where the account is hidden), whatever cell the last movement was left on; the ruler and
    // the concept icon come back with the line the user enters.
    g.SetRow(1);
    g.SetCol(Modo == ModoMovimiento::EmisionCheques ? long(Banco) : long(EdicionLinea::PrimeraColumna(Modo)));
    PicRegla->hide();
    PicObs->hide();
    ObtieneTotales();
}

// Only the cell editor takes a column's properties.
void FrmFdx::TextPropiedades(QLineEdit* Texto, long Columna) {
    if (!Texto || Texto->objectName().trimmed().compare(QLatin1String("TxtEdit2"), Qt::CaseInsensitive) != 0) return;
    SetDataField(Texto, QString());
    SetTag(Texto, QString());
    SetMaxLength(Texto, 0);
    if (Columna < 0 || Columna >= ColGrilla::kCantidad) return;
    const DefColumna& c = kColumnas[Columna];
    SetDataField(Texto, ReglaDeColumna(ColGrilla::Columna(Columna)));
    SetTag(Texto, QString::fromLatin1(c.tag));
    SetMaxLength(Texto, c.maxLength);
}

void FrmFdx::CalcularTotal() {
    lblTotal->setText(FmtMoneda(Variant(TotalImportes(LeerMovimiento().Lineas)).toString()));
}

QString FrmFdx::FmtMoneda(const QString& Nro) const {
    const QString texto = Variant(gUtil().ValorNumero(Variant(Nro))).toString().trimmed();
    return Conv::Format(Variant(texto), QStringLiteral("##########0.00"));
}

void FrmFdx::BlanqueaFila(FlexGrid& Grid, long Fila, long Desde) { LimpiarFilaGrilla(Grid, Fila, Desde); }

Movimiento FrmFdx::LeerMovimiento() const {
    Movimiento m;
    m.Modo = Modo;
    m.DebeHaber = DebeHaber;
    m.TCConfigurado = TCConfigurado;
    auto campo = [this](const char* dataField) {
        const QLineEdit* c = Campo(QString::fromLatin1(dataField));
        return c ? c->text() : QString();
    };
    m.Fecha = campo("Fecha");
    m.TC = campo("TC");
    m.Sucursal = campo("SUCURSAL");
    m.Numero = campo("NUMERO");
    m.Letra = campo("LETRA");
    m.Detalle = campo("DETALLE");
    m.Talonario = TalonarioCabecera;
    m.Unegocio = UnegocioActual;
    m.Caja = gCajaActual;
    const FlexGrid& g = *MSFlexGrid2;
    for (long f = 1; f < g.Rows(); ++f) {
        LineaMovimiento l;
        for (int c = 0; c < ColGrilla::kCantidad && c < g.Cols(); ++c) l.Celdas[std::size_t(c)] = g.TextMatrix(f, c);
        m.Lineas << l;
    }
    return m;
}
