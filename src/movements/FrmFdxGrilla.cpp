// The detail grid: its columns per mode, the cell editor's properties per column and the total.
#include "movements/FrmFdx.h"

#include "data/Q2Util.h"
#include "formkit/Controles.h"
#include "platform/Conversiones.h"
#include "platform/FlexGrid.h"
#include "startup/Utilidades.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {
struct DefColumna {
    const char* titulo;
    int equis;  // width as a run of this many "X"
    const char* dataField;
    const char* tag;
    int maxLength;
};
const DefColumna kColumnas[17] = {
    {"Cuenta", 12, "MP_TipoMov", "VARIABLE", 15},
    {"Descripción", 13, "MP_Descripcion", "", 0},
    {"Banco", 11, "MP_Banco", "V_TA_BANCOS", 15},
    {"Descripcion", 14, "", "", 0},
    {"Serie", 3, "MP_Serie", "", 8},
    {"Numero", 7, "MP_Comprobante", "", 0},
    {"Fecha", 8, "MP_Vencimiento", "FECHA", 10},
    {"Importe", 7, "MP_Importe", "", 0},
    {"Hs", 3, "MP_CLEARING", "", 0},
    {"Imputacion", 8, "MP_CUENTA", "MA_CUENTAS", 15},
    {"Det. Imputación", 19, "", "", 0},
    {"AuxCuentaOrigen", 0, "", "", 0},
    {"Moneda", 0, "", "", 0},
    {"Cotiza", 0, "", "", 0},
    {"ScriptCC1", 0, "", "", 0},
    {"ScriptCC2", 0, "", "", 0},
    {"Concepto", 0, "", "", 0},
};
}  // namespace

void FrmFdx::InicializaGrids() {
    FlexGrid& g = *MSFlexGrid2;
    g.Clear();
    g.SetRows(2);
    g.SetCols(17);
    const QFontMetricsF medida(font());
    for (int c = 0; c <= 10; ++c) {
        const double pixeles = medida.horizontalAdvance(QString(kColumnas[c].equis, u'X'));
        g.SetColWidth(c, int(std::lround(FlexGrid::PixelesATwips(1) * pixeles)));
        g.SetTextMatrix(0, c, QString::fromUtf8(kColumnas[c].titulo));
    }
    auto ocultar = [&g](std::initializer_list<int> columnas) {
        for (int c : columnas) {
            g.SetColWidth(c, 0);
            g.SetTextMatrix(0, c, QString());
        }
    };
    if (Modo == 3 || Modo == 4) {
        ocultar({0, 1, 4, 5});
        ocultar({6, 8});
    } else if (Modo == 5) {
        ocultar({0, 1});
    }
    for (int c = 11; c <= 16; ++c) {
        g.SetColWidth(c, 0);
        g.SetTextMatrix(0, c, QString::fromUtf8(kColumnas[c].titulo));
    }
    g.Refresh();
    txtEdit2->hide();
    ObtieneTotales();
}

// Only the cell editor takes a column's properties.
void FrmFdx::TextPropiedades(QLineEdit* Texto, long Columna) {
    if (!Texto || Texto->objectName().trimmed().compare(QLatin1String("TxtEdit2"), Qt::CaseInsensitive) != 0) return;
    SetDataField(Texto, QString());
    SetTag(Texto, QString());
    SetMaxLength(Texto, 0);
    if (Columna < 0 || Columna > 16) return;
    const DefColumna& c = kColumnas[Columna];
    SetDataField(Texto, QString::fromLatin1(c.dataField));
    SetTag(Texto, QString::fromLatin1(c.tag));
    SetMaxLength(Texto, c.maxLength);
}

void FrmFdx::CalcularTotal() {
    Currency total;
    for (long f = 1; f < MSFlexGrid2->Rows(); ++f) total += gUtil().ValorNumero(Variant(MSFlexGrid2->TextMatrix(f, 7)));
    lblTotal->setText(FmtMoneda(Variant(total).toString()));
}

QString FrmFdx::FmtMoneda(const QString& Nro) const {
    const QString texto = Variant(gUtil().ValorNumero(Variant(Nro))).toString().trimmed();
    return Conv::Format(Variant(texto), QStringLiteral("##########0.00"));
}

void FrmFdx::BlanqueaFila(FlexGrid& Grid, long Fila, long Desde) { LimpiarFilaGrilla(Grid, Fila, Desde); }
