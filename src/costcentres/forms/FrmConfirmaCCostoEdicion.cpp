// Changing a split in the distribution dialog: the cell editor laid over the grid with its keys,
// the row keys of the grid, the entry boxes with the search of the account's cost centres, and
// the F5 lookup of cost centres.
#include "costcentres/forms/FrmConfirmaCCosto.h"

#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/EdicionGrilla.h"
#include "formkit/EventosFoco.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <functional>

namespace {

constexpr int kCian = RGB(0, 255, 255);  // a box being typed into

// Steps of a routine under the data layer's error box: 4 repeats the step, 5 goes on with the
// next, any other answer leaves. An invalid call (5) is passed over without the box when asked.
bool Pasos(const QString& rutina, bool pasarInvalidas, std::initializer_list<std::function<void()>> pasos) {
    const auto dialogo = [&](const ado::Error& e) -> int {
        if (pasarInvalidas && e.Number == 5) return vbIgnore;
        return gDbPrincipal().TratamientoErrores(e, vbAbortRetryIgnore + vbCritical, rutina);
    };
    for (const auto& p : pasos)
        if (!PasoConErrores(p, dialogo)) return false;
    return true;
}

void SeleccionarTodo(QLineEdit* caja) { caja->setSelection(0, int(caja->text().size())); }

// A double click anywhere on a widget, as the platform's DblClick.
class DobleClic final : public QObject {
public:
    DobleClic(QWidget* w, std::function<void()> accion) : QObject(w), accion_(std::move(accion)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) accion_();
        return false;
    }

private:
    std::function<void()> accion_;
};

}  // namespace

// The key events of the boxes and the list turned into the platform's KeyDown, KeyPress and
// KeyUp: KeyDown first (a code set to 0 takes the key), then KeyPress with the character (what
// it cancels or changes is applied to the box), and KeyUp on the release.
class FrmConfirmaCCosto::FiltroTeclas final : public QObject {
public:
    using KeyDown = std::function<void(int&, int)>;
    using KeyPress = std::function<void(int&)>;
    struct Manejadores {
        KeyDown abajo;
        KeyPress caracter;
        KeyDown arriba;
    };

    explicit FiltroTeclas(QObject* padre) : QObject(padre) {}
    void Vigilar(QWidget* control, Manejadores m) {
        control->installEventFilter(this);
        manejadores_.insert(control, std::move(m));
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease) return false;
        const auto it = manejadores_.constFind(objeto);
        if (it == manejadores_.constEnd()) return false;
        const Manejadores& m = *it;
        const auto* e = static_cast<QKeyEvent*>(evento);
        if (tipo == QEvent::KeyRelease) {
            // Every key released counts, also one the key table has no code for.
            int codigo = CodigoTecla(e);
            if (m.arriba && !e->isAutoRepeat()) m.arriba(codigo, EstadoShift(e->modifiers()));
            return false;
        }
        int codigo = CodigoTecla(e);
        if (m.abajo && codigo != 0) {
            m.abajo(codigo, EstadoShift(e->modifiers()));
            if (codigo == 0) return true;
        }
        const int original = KeyAscii(e);
        // Tab moves the focus and Esc belongs to the form's cancel button: neither is typed.
        if (!m.caracter || original == 0 || original == vbKeyTab || original == vbKeyEscape) return false;
        int k = original;
        m.caracter(k);
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (!caja) return k != original;
        return Dll_Texto::AplicarTecla(caja, original, k);
    }

private:
    QHash<QObject*, Manejadores> manejadores_;
};

void FrmConfirmaCCosto::ConectarEdicion() {
    // The list takes the focus from the Down key of the cost-centre box, never from a click, so
    // that clicking an item does not make the box drop the list first.
    list->setFocusPolicy(Qt::TabFocus);
    // The blanks of an item push its code out of sight: the list never scrolls sideways.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);

    FlexGrid* g = FgCCosto;
    connect(g, &FlexGrid::Click, this, [this] { FgCCosto_Click(); });
    connect(g, &FlexGrid::EnterCell, this, [this] { FgCCosto_EnterCell(); });
    connect(g, &FlexGrid::LeaveCell, this, [this] { FgCCosto_LeaveCell(); });
    connect(g, &FlexGrid::GotFocus, this, [this] { FgCCosto_GotFocus(); });
    connect(g, &FlexGrid::KeyDown, this, [this](int& k, int s) { FgCCosto_KeyDown(k, s); });
    connect(g, &FlexGrid::KeyPress, this, [this](int& a) { FgCCosto_KeyPress(a); });
    connect(g, &FlexGrid::DblClick, this, [this] { FgCCosto_DblClick(); });

    auto* filtro = new FiltroTeclas(this);
    filtro->Vigilar(txtEdit2, {[this](int& k, int s) { txtEdit2_KeyDown(k, s); },
                               [this](int& a) { txtEdit2_KeyPress(a); }, nullptr});
    filtro->Vigilar(txtCCosto, {[this](int& k, int s) { txtCCosto_KeyDown(k, s); },
                                [this](int& a) { txtCCosto_KeyPress(a); },
                                [this](int& k, int s) { txtCCosto_KeyUp(k, s); }});
    filtro->Vigilar(txtPorcentaje, {nullptr, [this](int& a) { txtPorcentaje_KeyPress(a); }, nullptr});
    filtro->Vigilar(txtImporte, {nullptr, [this](int& a) { txtImporte_KeyPress(a); }, nullptr});
    filtro->Vigilar(list, {nullptr, [this](int& a) { list_KeyPress(a); }, nullptr});

    // The list's Click: a click on an item or the selection moved by the arrow keys.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!list->selectedItems().isEmpty()) list_Click();
    });
    new DobleClic(list->viewport(), [this] { list_DblClick(); });

    auto* focos = new EventosFoco(*this);
    connect(focos, &EventosFoco::Validate, this, [this](QWidget* w) {
        bool cancel = false;
        if (w == txtEdit2) txtEdit2_Validate(cancel);
    });
    connect(focos, &EventosFoco::LostFocus, this, [this](QWidget* w) {
        if (w == txtEdit2) txtEdit2_LostFocus();
        else if (w == txtCCosto) txtCCosto_LostFocus();
        else if (w == txtPorcentaje) txtPorcentaje_LostFocus();
        else if (w == txtImporte) txtImporte_LostFocus();
    });
    connect(focos, &EventosFoco::GotFocus, this, [this](QWidget* w) {
        if (w == txtEdit2) txtEdit2_GotFocus();
        else if (w == txtCCosto) txtCCosto_GotFocus();
        else if (w == txtPorcentaje) txtPorcentaje_GotFocus();
        else if (w == txtImporte) txtImporte_GotFocus();
    });
}

// ---- Grid events

void FrmConfirmaCCosto::FgCCosto_Click() {
    TextoActual = txtEdit2;
    TextPropiedades(txtEdit2, FgCCosto->Col());
}

void FrmConfirmaCCosto::FgCCosto_EnterCell() {
    FgCCosto_Click();
    if (txtEdit2->isHidden()) txtEdit2->clear();
}

void FrmConfirmaCCosto::FgCCosto_LeaveCell() {
    if (EdicionGrilla::Devolver(*FgCCosto, *txtEdit2)) TextoActual = txtEdit2;
}

void FrmConfirmaCCosto::FgCCosto_GotFocus() {
    TextoActual = txtEdit2;
    EdicionGrilla::Devolver(*FgCCosto, *txtEdit2);
}

void FrmConfirmaCCosto::FgCCosto_KeyDown(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    MsflexKey(*FgCCosto, KeyCode);
    TextoActual = txtEdit2;
}

void FrmConfirmaCCosto::FgCCosto_KeyPress(int& KeyAscii) {
    // Esc reaches the form's cancel button; Delete types nothing.
    if (KeyAscii == vbKeyEscape || KeyAscii == 127) return;
    MsflexGridEdt(*FgCCosto, *txtEdit2, KeyAscii);
    // The grid itself does nothing with a character.
    KeyAscii = 0;
}

void FrmConfirmaCCosto::FgCCosto_DblClick() { MsflexGridEdt(*FgCCosto, *txtEdit2, vbKeySpace); }

// ---- Editor events

void FrmConfirmaCCosto::txtEdit2_GotFocus() {
    SetCausesValidation(txtEdit2, true);
    TextoActual = txtEdit2;
    TextPropiedades(txtEdit2, FgCCosto->Col());
    SetBackColor(txtEdit2, kCian);
}

void FrmConfirmaCCosto::txtEdit2_LostFocus() {
    SetBackColor(txtEdit2, vbWhite);
    SetForeColor(txtEdit2, vbBlack);
}

// Leaving the editor checks it; whatever the outcome, the focus moves on.
void FrmConfirmaCCosto::txtEdit2_Validate(bool& Cancel) {
    Q_UNUSED(Cancel);
    if (CausesValidation(txtEdit2)) CampoValida(txtEdit2);
}

void FrmConfirmaCCosto::txtEdit2_KeyDown(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    if (!gTextos().ClsValidar(KeyCode)) return;
    const int tecla = KeyCode;
    // The key's work is done here; the box does nothing more with it.
    KeyCode = 0;
    TextPropiedades(txtEdit2, FgCCosto->Col());
    CampoValida(txtEdit2);
    // A refused value stays in the open editor.
    if (HayError) return;
    EditKeyCode(*FgCCosto, *txtEdit2, tecla, 0);
}

void FrmConfirmaCCosto::txtEdit2_KeyPress(int& KeyAscii) {
    TextPropiedades(txtEdit2, FgCCosto->Col());
    if (FgCCosto->Col() > 0 && (KeyAscii == ',' || KeyAscii == '.')) {
        const QString simbolo = gTextos().SimboloDec();
        const QChar decimal = simbolo.isEmpty() ? QChar(u'.') : simbolo.at(0);
        KeyAscii = Conv::Trim(txtEdit2->text()).contains(decimal) ? 0 : decimal.unicode();
    }
    if (KeyAscii == vbKeyReturn) KeyAscii = 0;
}

// ---- Opening the editor

void FrmConfirmaCCosto::MsflexGridEdt(FlexGrid& MsFlexGrid, QLineEdit& Edt, int KeyAscii) {
    PasoTratado(
        [&] {
            // A grid of its header alone has no cell to type into.
            if (MsFlexGrid.Rows() <= MsFlexGrid.FixedRows()) return;
            // Línea and Descripción are never typed into: the key moves on to the next column.
            const long col = MsFlexGrid.Col();
            if (MsFlexGrid.objectName().compare(QLatin1String("fgccosto"), Qt::CaseInsensitive) == 0 &&
                (col == ColLinea || col == ColDescripcion)) {
                MsFlexGrid.SetCol(col + 1);
                return;
            }
            EdicionGrilla::TextoAlAbrir(Edt, MsFlexGrid.Text(), KeyAscii);
            EdicionGrilla::ColocarSobreCelda(MsFlexGrid, Edt);
            Edt.show();
            // The editor keeps its place when the grid scrolls.
            EdicionGrilla::DesplazarSiHaceFalta(MsFlexGrid);
            Edt.setFocus();
        },
        QStringLiteral("MsflexGridEdt"));
}

// ---- Moving after a validated key

void FrmConfirmaCCosto::EditKeyCode(FlexGrid& MsFlexGrid, QLineEdit& Edt, int KeyCode, int Shift) {
    Q_UNUSED(Edt);
    Q_UNUSED(Shift);
    if (KeyCode != vbKeyReturn && KeyCode != vbKeyUp && KeyCode != vbKeyDown) return;
    FlexGrid& g = MsFlexGrid;
    Pasos(QStringLiteral("EditKeyCode"), true,
          {
              // The grid's GotFocus writes the editor back into the cell being edited before
              // the current cell moves.
              [&] { EdicionGrilla::EnfocarGrilla(g); },
              [&] {
                  if (EdicionGrilla::MoverConFlecha(g, KeyCode, ColLinea)) return;
                  if (g.Col() == ColImporte) {
                      if (g.Row() < g.Rows() - 1) {
                          g.SetRow(g.Row() + 1);
                      } else {
                          g.SetRows(g.Rows() + 1);
                          g.SetRow(g.Rows() - 1);
                          g.SetTextMatrix(g.Rows() - 1, ColLinea, QString::number(g.Rows() - 1));
                      }
                      g.SetCol(ColCCosto);
                  } else if (g.Col() == ColCCosto) {
                      g.SetCol(ColPorcentaje);
                  } else {
                      g.SetCol(g.Col() + 1);
                  }
              },
              [&] { EdicionGrilla::DesplazarSiHaceFalta(g); },
          });
}

// ---- Row keys

void FrmConfirmaCCosto::MsflexKey(FlexGrid& MsFlexGrid, int KeyCode) {
    FlexGrid& g = MsFlexGrid;
    Pasos(QStringLiteral("MSFlexGrid1_KeyDown"), false,
          {
              [&] {
                  // The first data row is emptied, never removed; no row is renumbered.
                  if (KeyCode != vbKeyDelete || g.Rows() < 2) return;
                  if (g.Row() > 1) g.RemoveItem(g.Row());
                  else if (g.Row() == 1) LimpiarFilaGrilla(g, 1, ColLinea);
              },
              [&] {
                  if (KeyCode != vbKeyEnd) return;
                  // The focus moves on to the next control, once this key is over.
                  QWidget* destino = QApplication::focusWidget();
                  if (!destino || destino->window() != this) destino = this;
                  QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
                  QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
              },
              [&] {
                  if (KeyCode != vbKeyInsert) return;
                  g.SetRows(g.Rows() + 1);
                  g.SetTextMatrix(g.Rows() - 1, ColLinea, QString::number(g.Rows() - 1));
              },
          });
}

// ---- The cost-centre box and its search list

void FrmConfirmaCCosto::txtCCosto_GotFocus() { SetBackColor(txtCCosto, kCian); }

void FrmConfirmaCCosto::txtCCosto_LostFocus() {
    SetBackColor(txtCCosto, vbWhite);
    if (EnLista) return;
    list->hide();
    const QSignalBlocker bloqueo(list);
    list->clear();
}

void FrmConfirmaCCosto::txtCCosto_KeyDown(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    if (KeyCode != vbKeyDown) return;
    EnLista = true;
    // A hidden list cannot take the focus; that is no error.
    list->setFocus();
    if (list->hasFocus() && list->selectedItems().isEmpty()) {
        // No item is chosen until the arrow keys choose one.
        const QSignalBlocker bloqueo(list);
        list->setCurrentRow(-1);
    }
}

void FrmConfirmaCCosto::txtCCosto_KeyPress(int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    txtPorcentaje->setFocus();
    SeleccionarTodo(txtPorcentaje);
}

void FrmConfirmaCCosto::txtCCosto_KeyUp(int& KeyCode, int Shift) {
    Q_UNUSED(KeyCode);
    Q_UNUSED(Shift);
    // The line's account: the caption's text up to its first blank.
    const QString caption = lblCuenta->text();
    const qsizetype blanco = caption.indexOf(u' ');
    const QString cuenta = blanco < 0 ? QString() : Conv::Trim(caption.left(blanco + 1));
    const QString buscado = Comillas(Conv::Trim(txtCCosto->text()));
    const QString sql =
        QStringLiteral("       SELECT CC.CODIGO AS CCOSTO, CC.DESCRIPCION  FROM MA_CUENTASCCOSTO c with(nolock)   ") +
        QStringLiteral(" inner join TA_CCOSTO CC on C.CCOSTO = CC.CODIGO  ") + QStringLiteral(" WHERE c.CODIGO = '") +
        Comillas(cuenta) + QStringLiteral("' and ( CC.CODIGO  like '%") + buscado +
        QStringLiteral("%' OR CC.Descripcion like '%") + buscado + QStringLiteral("%')");
    list->show();
    list->raise();
    const QSignalBlocker bloqueo(list);
    list->clear();
    // A search that fails leaves the list empty.
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() == ado::adStateClosed) return;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString descripcion = gUtil().LeerCampo(rs[QStringLiteral("Descripcion")]).toString();
        const QString codigo = gUtil().LeerCampo(rs[QStringLiteral("CCosto")]).toString();
        list->addItem(descripcion + QString(50, u' ') + QStringLiteral(" | ") + codigo);
    }
    gDbPrincipal().CierraRecordset(rs);
}

void FrmConfirmaCCosto::list_Click() {
    const QList<QListWidgetItem*> elegidos = list->selectedItems();
    if (elegidos.isEmpty()) return;
    // The code stands after " | ", beyond the list's visible width.
    const QString texto = elegidos.front()->text();
    const qsizetype p = texto.indexOf(QLatin1String(" | "), 0, Qt::CaseInsensitive);
    txtCCosto->setText(Conv::Trim(p < 0 ? texto : texto.mid(p + 2)));
}

void FrmConfirmaCCosto::list_DblClick() {
    list_Click();
    TomarDatosgrid();
}

void FrmConfirmaCCosto::list_KeyPress(int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    TomarDatosgrid();
    txtCCosto_KeyPress(KeyAscii);
}

// ---- Taking a row into the boxes and back

void FrmConfirmaCCosto::PintarFila(long fila, int color) {
    FgCCosto->SetRow(fila);
    for (int c = ColCCosto; c <= ColImporte; ++c) {
        FgCCosto->SetCol(c);
        FgCCosto->SetCellBackColor(color);
    }
}

void FrmConfirmaCCosto::TomarDatosgrid() {
    const long fila = FilaDelCentro(Filas(), Conv::Trim(txtCCosto->text()));
    if (fila == 0) return;
    FilaEditada = int16_t(fila);
    PintarFila(fila, vbGreen);
    txtPorcentaje->setText(FgCCosto->TextMatrix(fila, ColPorcentaje));
    txtImporte->setText(FgCCosto->TextMatrix(fila, ColImporte));
    EnLista = false;
    list->hide();
}

// The row is sought again by the cost centre in its box every time: an entry goes to the row of
// that cost centre or nowhere, never to a row taken before nor to the header.
void FrmConfirmaCCosto::AsignarDatos() {
    const long fila = FilaDelCentro(Filas(), Conv::Trim(txtCCosto->text()));
    if (fila == 0) return;
    // A row taken before and left for another one loses its mark as well.
    if (FilaEditada != 0 && FilaEditada != fila && FilaEditada < FgCCosto->Rows()) PintarFila(FilaEditada, vbWhite);
    FilaEditada = int16_t(fila);
    if (const auto p = ValorDeCaja(txtPorcentaje->text(), FgCCosto->TextMatrix(fila, ColPorcentaje)))
        FgCCosto->SetTextMatrix(fila, ColPorcentaje, *p);
    if (const auto i = ValorDeCaja(txtImporte->text(), FgCCosto->TextMatrix(fila, ColImporte)))
        FgCCosto->SetTextMatrix(fila, ColImporte, *i);
    PintarFila(fila, vbWhite);
    txtCCosto->clear();
    txtPorcentaje->clear();
    txtImporte->clear();
    ObtenerRestoImporte();
}

// ---- The percentage and amount boxes

void FrmConfirmaCCosto::txtPorcentaje_GotFocus() { SetBackColor(txtPorcentaje, kCian); }
void FrmConfirmaCCosto::txtPorcentaje_LostFocus() { SetBackColor(txtPorcentaje, vbWhite); }
void FrmConfirmaCCosto::txtImporte_GotFocus() { SetBackColor(txtImporte, kCian); }
void FrmConfirmaCCosto::txtImporte_LostFocus() { SetBackColor(txtImporte, vbWhite); }

void FrmConfirmaCCosto::txtPorcentaje_KeyPress(int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    const QString texto = Conv::Trim(txtPorcentaje->text());
    if (!texto.isEmpty()) {
        EntradaCaja r;
        // After a failure, or its error box, the box keeps its text and the focus.
        if (!PasoTratado([&] { r = EntradaPorcentaje(texto, lblImporte->text()); },
                         QStringLiteral("CAMPO_Valida_Porcentaje")))
            return;
        if (r.Error) {
            InformarFalla(r.Mensaje);
            return;
        }
        txtImporte->setText(r.Importe);
        txtPorcentaje->setText(r.Porcentaje);
    }
    txtImporte->setFocus();
    SeleccionarTodo(txtImporte);
}

void FrmConfirmaCCosto::txtImporte_KeyPress(int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    const QString texto = Conv::Trim(txtImporte->text());
    if (!texto.isEmpty()) {
        EntradaCaja r;
        if (!PasoTratado([&] { r = EntradaImporte(texto, lblImporte->text()); },
                         QStringLiteral("CAMPO_Valida_Importe")))
            return;
        if (r.Error) {
            InformarFalla(r.Mensaje);
            return;
        }
        txtPorcentaje->setText(r.Porcentaje);
        txtImporte->setText(r.Importe);
    }
    AsignarDatos();
}

// ---- F5: the lookup of cost centres

void FrmConfirmaCCosto::CmdConsultar_Click() {
    // The lookup acts on the grid's editor, once a cell has been entered.
    if (!TextoActual) return;
    const QString tabla = Conv::Trim(Tag(TextoActual));
    if (tabla.isEmpty()) return;
    QString valor;
    if (tabla.compare(QLatin1String("CCOSTO"), Qt::CaseInsensitive) == 0) {
        Lib_ClsCons3& c = gConsultas();
        c.CampoDevuelto = QStringLiteral("Codigo");
        c.ConsultaSearch(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), QStringList(),
                         QString(), QString(), QString(), QString(), true, QString());
        valor = c.ValorDevuelto.toString();
    }
    if (Conv::Trim(valor).isEmpty()) return;
    TextoActual->setText(Conv::Trim(valor));
    if (TextoActual->objectName().compare(QLatin1String("txtedit2"), Qt::CaseInsensitive) != 0) return;
    // The chosen code is confirmed as a typed Enter would confirm it.
    if (txtEdit2->isHidden()) EdicionGrilla::ColocarSobreCelda(*FgCCosto, *txtEdit2);
    txtEdit2->show();
    txtEdit2->setFocus();
    int enter = vbKeyReturn;
    txtEdit2_KeyDown(enter, 0);
}

// ---- Small operations

int32_t FrmConfirmaCCosto::PosicionCampo(const QString& lista, const QString& nombre, const QString& separador) const {
    return PosicionEnLista(lista, nombre, separador);
}

void FrmConfirmaCCosto::AbrirRecordset(const QString& lTablaActiva) {
    // Only a plain table name: a name cannot carry SQL into the statement.
    static const QRegularExpression nombre(QStringLiteral("^[A-Za-z_@#][A-Za-z0-9_@#$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    Pasos(QStringLiteral("Abrir Recordser"), false,
          {
              [&] {
                  const QString tabla = Conv::Trim(lTablaActiva);
                  if (!nombre.match(tabla).hasMatch())
                      throw ErrVb(5, QStringLiteral("Invalid procedure call or argument"));
                  gDbPrincipal().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + tabla +
                                                    QStringLiteral(" with(nolock) "),
                                                RsTabla, &gDbPrincipal().Cnn(), ado::adOpenForwardOnly,
                                                ado::adLockReadOnly, -1, true);
              },
          });
}
