/*
 * The distribution dialog of one journal line. It lays out its controls in twips and loads a split
 * into the grid from a kept script, a distribution table or the account's own rows. Each edited
 * cell is checked through the rule functions, and the dialog accepts only when every row passes
 * and the amounts add up to the line's total. The grid is the shared state: Filas reads it into
 * plain rows for every check, and lblImporte's text is the total each rule receives, so the labels
 * must be set before any amount is computed. Form_Load runs once, on demand, through
 * AsegurarCargada.
 */
#include "costcentres/forms/FrmConfirmaCCosto.h"

#include "costcentres/ClsCCosto.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Util.h"
#include "formkit/Controles.h"
#include "formkit/Estilo.h"
#include "formkit/Ubicacion.h"
#include "platform/Twips.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"
#include "startup/ContextoUsuario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>
#include <functional>

namespace {

// Title of the message boxes that report a failed cell check.
const QString kAvisoOperador = QStringLiteral("Aviso al operador...");
constexpr int kGris = RGB(192, 192, 192);
constexpr int kAmarilloClaro = RGB(255, 255, 192);

void Negrita(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// A label painted in its own colour.
QLabel* Banda(QLabel* l, int color) {
    SetBackColor(l, color);
    SetBackStyle(l, 1);
    return l;
}

void Abrir(const QString& sql, ado::Recordset& rs) {
    // Forward-only and read-only, so a recordset opened here can be walked once with MoveNext.
    gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
}
// A recordset left closed by its query counts as one with no rows.
bool HayFila(const ado::Recordset& rs) { return rs.State() != ado::adStateClosed && !rs.Eof(); }

// The text of a field that must have a value: Null raises the platform's "invalid use of Null".
QString TextoDe(const Variant& v) {
    // Used for PORCENTAJE, so a Null percentage raises inside the load step that reads it, and
    // that step's error handling decides what follows.
    if (v.IsNull()) throw ErrVb::UsoDeNull();
    return v.toString();
}

QString Descripcion(const QString& codigo) {
    // Looks the centre's DESCRIPCION up in TA_CCOSTO by CODIGO.
    return gDbPrincipal().DatosTabla(QStringLiteral("TA_CCOSTO"), codigo, QStringLiteral("DESCRIPCION"),
                                     QStringLiteral("CODIGO"), Variant(8), QString(), true);
}

}  // namespace

// Every position and size passed to Poner is in twips.
FrmConfirmaCCosto::FrmConfirmaCCosto(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmConfirmaCCosto"));
    setWindowTitle(QStringLiteral("Confirmación de Centros de Costo"));
    BordeFijo(this, Qt::Dialog, kAnchoTwips, kAltoTwips);

    LblTitulo = Poner(new QLabel(this), "LblTitulo", 15, 0, 7290, 375);
    {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        LblTitulo->setFont(f);
    }
    LblTitulo->setAlignment(Qt::AlignCenter);
    Banda(LblTitulo, kGris);

    lblCuenta = Poner(new QLabel(QStringLiteral("..."), this), "lblCuenta", 15, 375, 5685, 300);
    lblImporte = Poner(new QLabel(QStringLiteral("..."), this), "lblImporte", 5715, 375, 1545, 285);
    lblImporte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {lblCuenta, lblImporte}) {
        Negrita(l);
        l->setFrameShape(QFrame::Box);
        Banda(l, kAmarilloClaro);
    }

    cboTablasDist = Poner(new QComboBox(this), "cboTablasDist", 15, 705, 7290, 315);
    cboTablasDist->setEditable(false);
    Line1 = Poner(new QFrame(this), "Line1", 15, 690 - 15, 7290 - 15, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setLineWidth(2);

    txtCCosto = Poner(new QLineEdit(QStringLiteral("Text1"), this), "txtCCosto", 0, 1080, 4665, 285);
    txtPorcentaje = Poner(new QLineEdit(QStringLiteral("Text1"), this), "txtPorcentaje", 4680, 1080, 1305, 285);
    txtImporte = Poner(new QLineEdit(QStringLiteral("Text1"), this), "txtImporte", 6000, 1080, 1305, 285);
    txtPorcentaje->setAlignment(Qt::AlignRight);
    txtImporte->setAlignment(Qt::AlignRight);

    // The grid starts with the header row only; data rows are added one at a time by AgregarFila.
    FgCCosto = Poner(new FlexGrid(this), "FgCCosto", 0, 1380, 7380, 2235);
    FgCCosto->SetCols(kColumnasDistribucion);
    FgCCosto->SetRows(1);
    // The list starts hidden, over the upper left part of the grid.
    list = Poner(new QListWidget(this), "list", 0, 1440, 2655, 1815);
    list->hide();
    // The grid's cell editor is not placed here; it stays hidden until it is shown.
    txtEdit2 = new QLineEdit(this);
    // TextPropiedades configures the editor only when this name matches "TxtEdit2", trimmed and
    // without regard to case, so renaming it stops its checks.
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->hide();

    Label2 = Poner(new QLabel(QStringLiteral("Resto:"), this), "Label2", 3600, 3720, 555, 255);
    lblRestoPorc = Poner(new QLabel(QStringLiteral("..."), this), "lblRestoPorc", 4200, 3720, 1455, 255);
    lblRestoImporte = Poner(new QLabel(QStringLiteral("..."), this), "lblRestoImporte", 5760, 3720, 1455, 255);
    Label1 = Poner(new QLabel(QStringLiteral("Saldo:"), this), "Label1", 3600, 4080, 555, 255);
    lblSaldoPorc = Poner(new QLabel(QStringLiteral("..."), this), "lblSaldoPorc", 4200, 4080, 1455, 255);
    lblSaldoImporte = Poner(new QLabel(QStringLiteral("..."), this), "lblSaldoImporte", 5760, 4080, 1455, 255);
    for (QLabel* l : {lblRestoPorc, lblRestoImporte, lblSaldoPorc, lblSaldoImporte})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LblMensaje = Poner(new QLabel(this), "LblMensaje", -360, 4575, 7665, 375);
    Negrita(LblMensaje);
    LblMensaje->setAlignment(Qt::AlignCenter);
    Banda(LblMensaje, kGris);

    CmdAceptar = Poner(new QPushButton(QStringLiteral("[F2]  Aceptar"), this), "CmdAceptar", 720, 4650, 1575, 255);
    cmdConsultar =
        Poner(new QPushButton(QStringLiteral("[F5]  Consultar"), this), "cmdConsultar", 2880, 4650, 1575, 255);
    CmdCancelar =
        Poner(new QPushButton(QStringLiteral("[ESC] Cancelar"), this), "CmdCancelar", 5010, 4650, 1575, 255);
    // Enter belongs to the boxes and the grid, never to a button.
    for (QPushButton* b : {CmdAceptar, cmdConsultar, CmdCancelar}) b->setAutoDefault(false);
    // The form's cancel button; leaving a box for it does not check the box.
    CmdCancelar->setProperty("Cancel", true);
    // Leaving a box for this button does not run that box's check.
    CmdCancelar->setProperty("CausesValidation", false);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    // A change of index loads the chosen table's rows; LlenarTablasDist and Form_Unload block the
    // signal, so filling or clearing the list loads nothing.
    connect(cboTablasDist, &QComboBox::currentIndexChanged, this, [this] { cboTablasDist_Click(); });
    ConectarEdicion();

    // Key preview: the form sees every key of its window before the focused control.
    qApp->installEventFilter(this);
}

// The application-wide filter must go with the form, or a destroyed form would still be sent keys.
FrmConfirmaCCosto::~FrmConfirmaCCosto() { qApp->removeEventFilter(this); }

// ---- Load and reset

void FrmConfirmaCCosto::AsegurarCargada() {
    // Any method that needs the grid prepared and the list filled calls this first.
    if (!cargada_) Form_Load();
}

void FrmConfirmaCCosto::Form_Load() {
    // Set before the steps, so a load that fails part way still counts as done and is not run
    // again.
    cargada_ = true;
    // The extra parameter stays upper-cased for the rest of the run.
    gParametroAdicional = gParametroAdicional.toUpper();
    // An empty parameter becomes "0".
    if (gParametroAdicional.isEmpty()) gParametroAdicional = QStringLiteral("0");
    gUtil().PrepararFormulario(this, 0);
    AsignaIconoYBarras(*this);
    Inicializa();
    LlenarTablasDist();
    AplicaEstilo(*this, true, -1);
}

void FrmConfirmaCCosto::Inicializa() {
    // The steps run in this order; once PasoConErrores answers false, the remaining steps are
    // skipped.
    const std::function<void()> pasos[] = {
        [this] { txtCCosto->clear(); },
        [this] { txtImporte->clear(); },
        [this] { txtPorcentaje->clear(); },
        [this] { MSFLEX_InicializaCC(); },
    };
    // An invalid argument (5) is passed over; anything else is the operator's to answer.
    auto dialogo = [](const ado::Error& e) -> int {
        // Error 5 gets vbIgnore without asking; any other error goes to the operator with abort,
        // retry and ignore.
        if (e.Number == 5) return vbIgnore;
        return gDbPrincipal().TratamientoErrores(e, vbAbortRetryIgnore + vbCritical, QStringLiteral("Inicializa"));
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return;
}

void FrmConfirmaCCosto::LlenarTablasDist() {
    // With signals blocked, filling the list does not run cboTablasDist_Click.
    const QSignalBlocker bloqueo(cboTablasDist);
    cboTablasDist->clear();
    // The first entry is blank, so the list can show no table.
    cboTablasDist->addItem(QString());
    ado::Recordset rs;
    Abrir(ConsultasDistribucion::TablasDist(), rs);
    for (; HayFila(rs); rs.MoveNext()) {
        const auto campo = [&rs](const char* nombre) {
            return gUtil().LeerCampo(rs[QString::fromLatin1(nombre)]).toString();
        };
        // SeleccionarTabla builds this same text to find an entry, and cboTablasDist_Click reads
        // the first four characters as the code, so all three must keep this form.
        cboTablasDist->addItem(campo("CODIGO") + QStringLiteral("    - ") + campo("NOMBRE") + QStringLiteral(" - ") +
                               campo("CONCEPTO"));
    }
    gDbPrincipal().CierraRecordset(rs);
    // Nothing is selected after filling; the blocker keeps this from loading rows.
    cboTablasDist->setCurrentIndex(-1);
}

void FrmConfirmaCCosto::MSFLEX_InicializaCC() {
    // Resets the grid to its header row, dropping every data row.
    FlexGrid& g = *FgCCosto;
    g.SetCols(kColumnasDistribucion);
    g.SetRows(1);
    const char* const titulos[kColumnasDistribucion] = {"Línea", "C.Costo", "Descripción", "Porcentaje", "Importe"};
    for (int c = 0; c < kColumnasDistribucion; ++c) g.SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
    // Widths of runs of "X" in the form's font, in whole twips (halves to even).
    const QFontMetricsF medida(font());
    auto ancho = [&medida](int equis) {
        // The width of n letters X in the form's font, in pixels times twips per pixel, rounded
        // half to even; at 15 twips per pixel, 40.5 pixels gives 607.5 and then 608.
        return int(std::nearbyint(medida.horizontalAdvance(QString(equis, u'X')) * TwipsDePixeles(1)));
    };
    g.SetColWidth(ColLinea, ancho(6));
    g.SetColWidth(ColCCosto, ancho(8));
    g.SetColWidth(ColImporte, ancho(10));
    g.SetColWidth(ColPorcentaje, ancho(10));
    // The description takes what is left of the grid's width after the four fixed columns and 400
    // twips more.
    g.SetColWidth(ColDescripcion, TwipsDePixeles(g.width()) - g.ColWidth(ColLinea) - g.ColWidth(ColCCosto) -
                                      g.ColWidth(ColPorcentaje) - g.ColWidth(ColImporte) - 400);
}

// ---- The grid as rows

FilasDistribucion FrmConfirmaCCosto::Filas() const {
    // Row 0 holds the titles and is skipped, so element 0 is grid row 1.
    FilasDistribucion filas;
    // In a grid of fewer than five columns, the missing fields stay empty.
    const long columnas = std::min<long>(FgCCosto->Cols(), kColumnasDistribucion);
    for (long f = 1; f < FgCCosto->Rows(); ++f) {
        FilaDistribucion fila;
        for (long c = 0; c < columnas; ++c) fila[int(c)] = FgCCosto->TextMatrix(f, c);
        filas.push_back(fila);
    }
    return filas;
}

void FrmConfirmaCCosto::PonerFilas(const FilasDistribucion& filas) {
    AsegurarCargada();
    // The row count is set to the rows given plus the header, so any rows beyond them are dropped.
    FgCCosto->SetRows(long(filas.size()) + 1);
    for (long f = 1; f <= long(filas.size()); ++f)
        for (int c = 0; c < kColumnasDistribucion; ++c) FgCCosto->SetTextMatrix(f, c, filas[size_t(f - 1)][c]);
}

long FrmConfirmaCCosto::AgregarFila() {
    // Returns the index of the new last row.
    FgCCosto->SetRows(FgCCosto->Rows() + 1);
    return FgCCosto->Rows() - 1;
}

// ---- Loading a split

void FrmConfirmaCCosto::PonerEtiquetas(const QString& Cuenta, Currency Importe) {
    // The account's code is followed by its description from MA_CUENTAS.
    AsegurarCargada();
    lblCuenta->setText(Cuenta + u' ' +
                       gDbPrincipal().DatosTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("Descripcion"),
                                                 QStringLiteral("Codigo"), Variant(8), QString(), true));
    // This text is the total that every rule, label and amount computation reads back.
    lblImporte->setText(Variant(Importe).toString());
}

bool FrmConfirmaCCosto::CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                                      const QString& CCostoActual) {
    // Kept for Pideconfirmacion and SCriptCCosto, which use the account of the last load.
    CuentaCC = Cuenta;
    // Set again only when a row has gone through every one of its steps.
    gHayCCostos = false;
    bool resultado = false;
    // An empty account ends the load with false, leaving the grid and labels as they were.
    if (gUtil().EsVacio(Cuenta)) return false;

    // Every step runs under the error model; leaving ends the load as it stands.
    auto paso = [](const std::function<void()>& f) { return PasoTratado(f, QStringLiteral("CargarCcostos")); };

    // A kept script comes first: Dist and the tables are not consulted, and the answer is true
    // once the labels are set, even when the script gives no row.
    if (!CCostoActual.isEmpty()) {
        if (!paso([&] {
                PonerEtiquetas(Cuenta, Importe);
                resultado = true;
            }))
            return resultado;
        if (!paso([&] { MSFLEX_InicializaCC(); })) return resultado;
        // Each statement of the script becomes a row, and Línea takes the piece number from the
        // script, not a running count.
        for (const FilaDeScript& previa : LeerScriptCCosto(CCostoActual)) {
            long fila = 0;
            const std::function<void()> pasos[] = {
                [&] { fila = AgregarFila(); },
                [&] { FgCCosto->SetTextMatrix(fila, ColLinea, QString::number(previa.Numero)); },
                [&] { FgCCosto->SetTextMatrix(fila, ColCCosto, previa.CCosto); },
                [&] { FgCCosto->SetTextMatrix(fila, ColDescripcion, Descripcion(previa.CCosto)); },
                [&] { FgCCosto->SetTextMatrix(fila, ColPorcentaje, TextoMonto(previa.Porcentaje)); },
                [&] {
                    // A percentage that is no number reads as 0, giving that row an amount of 0;
                    // 25 percent of 400 gives (25 × 400) ÷ 100 = 100, whichever operand comes
                    // first.
                    const Currency porcentaje = gUtil().ValorNumero(Variant(previa.Porcentaje));
                    FgCCosto->SetTextMatrix(fila, ColImporte, TextoMonto(TextoParte(porcentaje, Importe)));
                },
                [&] { gHayCCostos = true; },
            };
            for (const auto& p : pasos)
                if (!paso(p)) return resultado;
        }
        return resultado;
    }

    // The source: a named table, the account's table, its rows for the business unit, its rows.
    QString sql;
    bool deTabla = false;
    // A named table's code is first brought to four characters; with no name, the account's
    // CC_DIST chooses the table, as stored.
    if (!Dist.isEmpty()) {
        if (!paso([&] {
                sql = ConsultasDistribucion::FilasTablaDist(gUtil().FormatoCodigo(Dist, 4));
                deTabla = true;
            }))
            return resultado;
    } else {
        if (!paso([&] {
                ado::Recordset rs;
                Abrir(ConsultasDistribucion::CcDistDeCuenta(CuentaCC), rs);
                if (HayFila(rs)) {
                    const QString ccDist = gUtil().LeerCampo(rs[QStringLiteral("CC_DIST")]).toString();
                    // A CC_DIST of blanks means the account has no table.
                    if (!Conv::Trim(ccDist).isEmpty()) {
                        sql = ConsultasDistribucion::FilasTablaDist(ccDist);
                        deTabla = true;
                    }
                }
                gDbPrincipal().CierraRecordset(rs);
            }))
            return resultado;
    }
    // With no table, the rows come from the account, or from its business unit when the account is
    // marked for that.
    if (!deTabla) {
        const QString cuenta = Conv::Trim(Cuenta);
        bool porUnidad = false;
        if (!paso([&] {
                ado::Recordset rs;
                Abrir(ConsultasDistribucion::FilasCuenta(cuenta), rs);
                if (HayFila(rs)) {
                    const Variant v = rs[QStringLiteral("VARIABLEPORUD")].Value();
                    // A Null VARIABLEPORUD counts as false.
                    porUnidad = !v.IsNull() && Conv::CBool(v);
                }
                gDbPrincipal().CierraRecordset(rs);
            }))
            return resultado;
        const QString sqlUnidad =
            ConsultasDistribucion::FilasCuentaUnidad(cuenta, gUtil().FormatoCodigo(gUnidadNegocio, 4));
        // The business-unit query runs only for a marked account, and a unit without rows falls
        // back to the account's own rows.
        if (porUnidad && !paso([&] {
                ado::Recordset rs;
                Abrir(sqlUnidad, rs);
                porUnidad = HayFila(rs);
                gDbPrincipal().CierraRecordset(rs);
            }))
            return resultado;
        sql = porUnidad ? sqlUnidad : ConsultasDistribucion::FilasCuenta(cuenta);
    }

    ado::Recordset rs;
    if (!paso([&] { Abrir(sql, rs); })) return resultado;
    // Only a query that gives rows fills the grid; otherwise the account's own marking decides
    // below.
    if (HayFila(rs)) {
        if (!paso([&] { PonerEtiquetas(Cuenta, Importe); })) return resultado;
        // From here on, a step that fails still returns true, since the labels are set.
        resultado = true;
        // Numbers the rows from 1 and advances only after a row's amount step has passed.
        long contador = 1;
        // Choosing the table's entry in the list runs cboTablasDist_Click when the index changes;
        // the reset of the next step drops the rows that loaded, and the loop then fills the grid
        // from this query.
        if (deTabla && !paso([&] { SeleccionarTabla(rs); })) return resultado;
        if (!paso([&] { MSFLEX_InicializaCC(); })) return resultado;
        for (; HayFila(rs); rs.MoveNext()) {
            long fila = 0;
            const std::function<void()> pasos[] = {
                [&] { fila = AgregarFila(); },
                [&] { FgCCosto->SetTextMatrix(fila, ColLinea, QString::number(contador)); },
                [&] {
                    FgCCosto->SetTextMatrix(
                        fila, ColCCosto, Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("CCOSTO")]).toString()));
                },
                [&] { FgCCosto->SetTextMatrix(fila, ColDescripcion, Descripcion(FgCCosto->TextMatrix(fila, ColCCosto))); },
                [&] {
                    FgCCosto->SetTextMatrix(fila, ColPorcentaje,
                                            TextoMonto(TextoDe(rs[QStringLiteral("PORCENTAJE")].Value())));
                },
                [&] {
                    // The percentage is read with Conv::CCur here, not ValorNumero.
                    const Currency porcentaje = Conv::CCur(Variant(TextoDe(rs[QStringLiteral("PORCENTAJE")].Value())));
                    FgCCosto->SetTextMatrix(fila, ColImporte, TextoMonto(TextoParte(Importe, porcentaje)));
                },
                [&] { ++contador; },
                [&] { gHayCCostos = true; },
            };
            for (const auto& p : pasos)
                if (!paso(p)) return resultado;
        }
        gDbPrincipal().CierraRecordset(rs);
        return true;
    }
    gDbPrincipal().CierraRecordset(rs);

    // No rows: an account marked as needing cost centres still counts, with an empty grid.
    bool usa = false;
    // With no rows, the account counts only when MA_CUENTAS marks it as using cost centres.
    if (!paso([&] {
            usa = gDbPrincipal().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), Cuenta, QStringLiteral("CODIGO"), nullptr,
                                               Variant(8), ConsultasDistribucion::CondicionUsaCCostos(Cuenta));
        }))
        return resultado;
    // An account without that mark gives false, with its labels left as they were.
    if (!usa) return false;
    // A marked account gets its labels and true, and the grid is not reset here.
    if (!paso([&] { PonerEtiquetas(Cuenta, Importe); })) return resultado;
    return true;
}

// Builds the entry text from the recordset's current row, so the row must carry CODIGO, NOMBRE and
// CONCEPTO.
void FrmConfirmaCCosto::SeleccionarTabla(ado::Recordset& rs) {
    const auto campo = [&rs](const char* nombre) {
        return gUtil().LeerCampo(rs[QString::fromLatin1(nombre)]).toString();
    };
    const QString entrada =
        campo("CODIGO") + QStringLiteral("    - ") + campo("NOMBRE") + QStringLiteral(" - ") + campo("CONCEPTO");
    for (int i = 0; i < cboTablasDist->count(); ++i) {
        // Matched without regard to case; when no entry matches, the selection does not change.
        if (cboTablasDist->itemText(i).compare(entrada, Qt::CaseInsensitive) == 0) {
            // As a user's choice: the list's click handling runs.
            cboTablasDist->setCurrentIndex(i);
            return;
        }
    }
}

void FrmConfirmaCCosto::cboTablasDist_Click() {
    // The code is the entry's first four characters; the blank entry gives an empty code.
    const QString codigo = Conv::Left(cboTablasDist->currentText(), 4);
    MSFLEX_InicializaCC();
    // The total comes from lblImporte, so the labels must be set before a table is chosen.
    const Currency total = gUtil().ValorNumero(Variant(lblImporte->text()));
    ado::Recordset rs;
    Abrir(ConsultasDistribucion::FilasTablaDistLista(codigo), rs);
    for (; HayFila(rs); rs.MoveNext()) {
        const long fila = AgregarFila();
        // A Null centre or percentage reads as empty.
        const QString centro = Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("CCOSTO")]).toString());
        const QString porcentaje = Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("PORCENTAJE")]).toString());
        // Línea takes the grid row's number.
        FgCCosto->SetTextMatrix(fila, ColLinea, QString::number(fila));
        FgCCosto->SetTextMatrix(fila, ColCCosto, centro);
        FgCCosto->SetTextMatrix(fila, ColDescripcion, Descripcion(centro));
        // The percentage is kept as trimmed text, without money formatting.
        FgCCosto->SetTextMatrix(fila, ColPorcentaje, porcentaje);
        FgCCosto->SetTextMatrix(
            fila, ColImporte, TextoMonto(TextoParte(total, gUtil().ValorNumero(Variant(porcentaje)))));
    }
    gDbPrincipal().CierraRecordset(rs);
}

void FrmConfirmaCCosto::CargarCcostosEdit(ado::Recordset& rs) {
    // A recordset at BOF, as an empty one is, leaves the grid as it was.
    if (rs.Bof()) return;
    AsegurarCargada();
    MSFLEX_InicializaCC();
    const Currency total = gUtil().ValorNumero(Variant(lblImporte->text()));
    // Rewinds, so the caller's position does not matter, but the recordset must be able to move
    // back.
    rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        const long fila = AgregarFila();
        const QString centro = Conv::Trim(gUtil().LeerCampo(rs[QStringLiteral("CCOSTO")]).toString());
        // The percentage is not trimmed here; TextoMonto gives the text that the cell shows.
        const QString porcentaje = gUtil().LeerCampo(rs[QStringLiteral("PORCENTAJE")]).toString();
        FgCCosto->SetTextMatrix(fila, ColLinea, QString::number(fila));
        FgCCosto->SetTextMatrix(fila, ColCCosto, centro);
        FgCCosto->SetTextMatrix(fila, ColDescripcion, Descripcion(centro));
        FgCCosto->SetTextMatrix(fila, ColPorcentaje, TextoMonto(porcentaje));
        FgCCosto->SetTextMatrix(
            fila, ColImporte, TextoMonto(TextoParte(total, gUtil().ValorNumero(Variant(porcentaje)))));
    }
}

// ---- Whether the split is shown

bool FrmConfirmaCCosto::Pideconfirmacion() {
    // True when the dialog must be shown. The account's table's PIDECONFIRMACION decides first,
    // then the account's own row; with neither, the split is shown.
    AsegurarCargada();
    bool mostrar = true;
    QString tabla;
    {
        ado::Recordset rs;
        Abrir(ConsultasDistribucion::CcDistDeCuenta(CuentaCC), rs);
        if (HayFila(rs)) {
            const QString ccDist = gUtil().LeerCampo(rs[QStringLiteral("CC_DIST")]).toString();
            if (!Conv::Trim(ccDist).isEmpty()) tabla = ccDist;
        }
        gDbPrincipal().CierraRecordset(rs);
    }
    ado::Recordset rs;
    if (!tabla.isEmpty()) {
        // A table's flag is read through LeerCampo, and only an empty text leaves the default.
        Abrir(ConsultasDistribucion::PideConfirmacionTabla(tabla), rs);
        if (HayFila(rs)) {
            const Variant pide = gUtil().LeerCampo(rs[QStringLiteral("PIDECONFIRMACION")]);
            if (!pide.toString().isEmpty()) mostrar = !Conv::CBool(pide);
        }
    } else {
        Abrir(ConsultasDistribucion::FilasCuenta(Conv::Trim(CuentaCC)), rs);
        if (HayFila(rs)) {
            // The account's flag counts only when it is not Null.
            const Variant pide = rs[QStringLiteral("Pideconfirmacion")].Value();
            if (!pide.IsNull()) mostrar = !Conv::CBool(pide);
        }
    }
    gDbPrincipal().CierraRecordset(rs);
    // A split that the operator will see is checked by the buttons, not here.
    if (mostrar) return true;

    // A split taken unseen must pass what F2 would ask of it, whichever table it came from.
    FilasDistribucion filas = Filas();
    const int64_t suma = SumaEnteraPorcentajes(filas);
    for (long f = 1; f <= long(filas.size()); ++f)
        FgCCosto->SetTextMatrix(f, ColPorcentaje, filas[size_t(f - 1)].Porcentaje);
    // Percentages whose whole sum is not 100 bring the dialog up.
    if (suma != 100) return true;
    // Rows that fail their checks also bring it up; the failing check has already shown its
    // message box.
    if (!ValidarFilas()) return true;
    Currency porc, importe;
    // The split is taken unseen only when its amounts also add up to the line within tolerance.
    return !Validato(porc, importe);
}

// ---- Acceptance, cancellation, keys

bool FrmConfirmaCCosto::ValidarFilas() {
    // Each row is checked as if its cost centre were typed again; the first failure stops the loop
    // and leaves the grid's cursor on it.
    HayError = false;
    for (long i = 1; i < FgCCosto->Rows(); ++i) {
        FgCCosto->SetRow(i);
        FgCCosto->SetCol(ColCCosto);
        // The cell's text goes into the editor, which is then set up as a CCOSTO field so that
        // CampoValida runs the cost-centre rule.
        txtEdit2->setText(gUtil().LeerCampo(Variant(FgCCosto->TextMatrix(i, ColCCosto))).toString());
        TextPropiedades(txtEdit2, ColCCosto);
        CampoValida(txtEdit2);
        if (HayError) break;
        // A value left in a cell without its check is checked here, without being rewritten.
        const ResultadoRegla r = RevisarValoresFila(Filas(), i, lblImporte->text());
        if (r.Error) {
            // The failing cell becomes current, so the operator sees where the value is.
            FgCCosto->SetCol(r.Columna);
            InformarFalla(r.Mensaje);
            break;
        }
    }
    return !HayError;
}

bool FrmConfirmaCCosto::Validato(Currency& Porc, Currency& Importe) {
    return ::Validato(Filas(), lblImporte->text(), Porc, Importe);
}

void FrmConfirmaCCosto::CmdAceptar_Click() {
    AsegurarCargada();
    // The rows are checked before the totals, and both must pass.
    if (!ValidarFilas()) return;
    Currency porc, importe;
    if (::Validato(Filas(), lblImporte->text(), porc, importe)) {
        // Only an accepted split clears the cancel flag.
        gCancelar = false;
        done(QDialog::Accepted);
        return;
    }
    // The dialog stays open with the rows as they are.
    MsgBox(MensajeFueraDeLimites(lblImporte->text(), porc, importe), vbOKOnly + vbCritical,
           QStringLiteral("ATENCIÓN"));
}

void FrmConfirmaCCosto::cmdCancelar_Click() {
    // Sets the flag that the cost-centre object reads through gCancelar.
    gCancelar = true;
    done(QDialog::Rejected);
}

// Escape reaches QDialog::reject, so it is routed through the same cancellation as the button.
void FrmConfirmaCCosto::reject() { cmdCancelar_Click(); }

void FrmConfirmaCCosto::Form_KeyDown(int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    // F2 accepts and F5 consults; the key codes run on from F1 one by one.
    if (KeyCode == vbKeyF1 + 1) CmdAceptar_Click();
    else if (KeyCode == vbKeyF1 + 4) CmdConsultar_Click();
}

bool FrmConfirmaCCosto::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses aimed at widgets of this window are looked at.
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objeto);
    if (w->window() != this) return false;
    // An unhandled key travels up to the parents; the form sees it once, at its first receiver.
    QWidget* receptor = QApplication::focusWidget();
    // When no widget of this window has the focus, the form itself takes the key.
    if (!receptor || receptor->window() != this) receptor = this;
    if (w != receptor) return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const int codigo = CodigoTecla(tecla);
    if (codigo != 0) Form_KeyDown(codigo, EstadoShift(tecla->modifiers()));
    return false;  // the key goes on to the control
}

// The close box unloads the form: neither an acceptance nor a cancellation.
void FrmConfirmaCCosto::closeEvent(QCloseEvent* e) {
    // Neither an acceptance nor a cancellation: gCancelar is left as it was.
    Form_Unload();
    e->accept();
}

void FrmConfirmaCCosto::Form_Unload() {
    descargada_ = true;
    // Each step runs in its own try, so a failing step does not stop the others and its error is
    // dropped.
    const std::function<void()> pasos[] = {
        [this] { gDbPrincipal().CierraRecordset(RsTabla); },
        [this] { FgCCosto->Clear(); },
        [this] {
            // Blocked, so clearing the list does not load rows.
            const QSignalBlocker bloqueo(cboTablasDist);
            cboTablasDist->clear();
        },
        [this] { done(QDialog::Rejected); },
    };
    for (const auto& paso : pasos) {
        try {
            paso();
        } catch (...) {
        }
    }
}

// ---- Checks of the grid's editor

void FrmConfirmaCCosto::TextPropiedades(QLineEdit* texto, long Columna) {
    // Any other box, or a null one, is left unchanged.
    if (!texto || Conv::Trim(texto->objectName()).compare(QLatin1String("TxtEdit2"), Qt::CaseInsensitive) != 0) return;
    switch (Columna) {
    case ColCCosto:
        // CampoValida picks its rule from this data field, compared without regard to case, so
        // "CCosto" chooses the CCOSTO rule.
        SetDataField(texto, QStringLiteral("CCosto"));
        SetMaxLength(texto, 4);
        SetTag(texto, QStringLiteral("CCOSTO"));
        break;
    case ColPorcentaje:
        SetDataField(texto, QStringLiteral("Porcentaje"));
        SetMaxLength(texto, 0);
        SetTag(texto, QString());
        break;
    case ColImporte:
        SetDataField(texto, QStringLiteral("Importe"));
        SetMaxLength(texto, 0);
        SetTag(texto, QString());
        break;
    default:
        break;
    }
}

void FrmConfirmaCCosto::InformarFalla(const QString& mensaje) {
    // Any failure reported here leaves HayError set for ValidarFilas to see.
    HayError = true;
    MsgBox(mensaje, vbOKOnly + vbCritical, kAvisoOperador);
}

void FrmConfirmaCCosto::CampoValida(QLineEdit* texto) {
    // Cleared first, so each check reports only its own outcome.
    HayError = false;
    if (!texto) return;
    const QString valor = Conv::Trim(texto->text());
    const QString campo = Conv::Trim(DataField(texto));
    // The rule works on the grid's current row; filaValida keeps the header row, or a row past the
    // end, from being written.
    const long fila = FgCCosto->Row();
    const bool filaValida = fila >= 1 && fila < FgCCosto->Rows();

    ResultadoRegla r;
    bool hayRegla = true;
    bool ignorado = false;
    // The rule is chosen by the editor's data field; a field with none of the three names has no
    // check.
    const bool sigue = PasoTratado(
        [&] {
            const FilasDistribucion filas = Filas();
            const QString total = lblImporte->text();
            if (campo.compare(QLatin1String("Porcentaje"), Qt::CaseInsensitive) == 0)
                r = ReglaPorcentaje(valor, filas, fila, total);
            else if (campo.compare(QLatin1String("Importe"), Qt::CaseInsensitive) == 0)
                r = ReglaImporte(valor, filas, fila, total);
            else if (campo.compare(QLatin1String("CCOSTO"), Qt::CaseInsensitive) == 0)
                r = ReglaCCosto(valor, filas, fila, BuscarCentroEnBase);
            else
                hayRegla = false;
        },
        QStringLiteral("CAMPO_VALIDA"), &ignorado);
    // An error that ends the check refuses the value; one passed over lets it stand as typed.
    if (!sigue) {
        HayError = true;
        return;
    }
    // An ignored error or a field without a rule lets the value stand and writes nothing.
    if (ignorado || !hayRegla) return;

    // The description is written even when the code fails, so the cell shows what the code found.
    if (r.Descripcion && filaValida) FgCCosto->SetTextMatrix(fila, ColDescripcion, *r.Descripcion);
    if (r.Error) {
        InformarFalla(r.Mensaje);
        return;
    }
    // Amount and percentage are written only for a value that passed.
    if (filaValida) {
        if (r.Importe) FgCCosto->SetTextMatrix(fila, ColImporte, *r.Importe);
        if (r.Porcentaje) FgCCosto->SetTextMatrix(fila, ColPorcentaje, *r.Porcentaje);
    }
    // The editor takes the rule's text, such as the value in money form.
    if (r.Editor) txtEdit2->setText(*r.Editor);
    // The labels below the grid are computed again only when the rule asks for it.
    if (r.RecalcularResto) ObtenerRestoImporte();
}

// ---- Labels and statements

void FrmConfirmaCCosto::ObtenerRestoImporte() {
    AsegurarCargada();
    // The four labels come from the current rows and the total in lblImporte.
    const RestoDistribucion r = CalcularResto(Filas(), lblImporte->text());
    lblRestoImporte->setText(r.RestoImporte);
    lblRestoPorc->setText(r.RestoPorc);
    lblSaldoImporte->setText(r.SaldoImporte);
    lblSaldoPorc->setText(r.SaldoPorc);
    // Green when the split adds up to the line, red otherwise; the labels are painted so that
    // the colour shows whatever the theme made of them.
    const int color = r.Cuadra ? vbGreen : vbRed;
    for (QLabel* l : {lblRestoImporte, lblRestoPorc, lblSaldoImporte, lblSaldoPorc}) Banda(l, color);
}

QString FrmConfirmaCCosto::SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                                        const QString& TipoReg, const QString& Moneda, const QString& fecha,
                                        const QString& Secuencia) {
    AsegurarCargada();
    const DatosAsientoCC datos{Periodo, NumeroAsiento, DH, TipoReg, Moneda, fecha, Secuencia};
    // The shared counter is passed by reference, so each statement advances it unless it holds -1;
    // the account is the one kept by the last load.
    return ScriptDistribucion(Filas(), datos, CuentaCC, gSecuenciaCCosto);
}
