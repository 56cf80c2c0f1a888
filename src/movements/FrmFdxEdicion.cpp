// Typing the lines of a movement: the grid's events, the cell editor laid over the current cell
// and its keys, the line keys Insert and Delete, the ruler and the line's concept.
#include "movements/FrmFdx.h"

#include "formkit/Controles.h"
#include "formkit/Dll_Texto.h"
#include "formkit/EdicionGrilla.h"
#include "formkit/PictureBox.h"
#include "platform/Twips.h"
#include "movements/ConsultasCampo.h"
#include "movements/EdicionLinea.h"
#include "movements/PasosForma.h"
#include "codesearch/BusquedaCodigo.h"
#include "codesearch/Rt_BusquedaCodigo.h"
#include "platform/ColorVb.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Teclas.h"
#include "startup/ContextoUsuario.h"
#include "data/DB_Dll.h"
#include "vouchers/Cuentas.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {
constexpr int kCian = 0xFFFF00;       // a box being edited
constexpr int kCianClaro = 0xFFFFC0;  // the concept icon of a line that has a concept

// Cash, retention, card or debit/credit: the line carries no cheque data. An empty account is
// a cheque account without asking.
bool EsCuentaDirecta(const QString& cuenta) {
    if (cuenta.trimmed().isEmpty()) return false;
    QString descripcion, codigo;
    return EsCuentaEfectivoORetencion(cuenta, descripcion, QString()) ||
           EsCuentaTarjeta(cuenta, descripcion, QString()) || EsCuentaMedioDC(cuenta, codigo, QString(), descripcion);
}
}  // namespace

// ---- Grid events

void FrmFdx::MSFlexGrid2_Click() {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
}

void FrmFdx::MSFlexGrid2_EnterCell() {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
}

void FrmFdx::MSFlexGrid2_KeyDown(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    MsflexKey(*MSFlexGrid2, KeyCode);
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
}

void FrmFdx::MSFlexGrid2_KeyPress(int& KeyAscii) {
    // A key whose KeyDown closed the detail (Esc confirming CANCELAR) opens nothing.
    if (!MSFlexGrid2->isEnabled()) {
        KeyAscii = 0;
        return;
    }
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    MsflexGridEdt(*MSFlexGrid2, *txtEdit2, KeyAscii);
    // The first key is in the editor already; the filter may only lay the date mask over it.
    gTextos().ClsDatosOk(txtEdit2, KeyAscii);
    // The grid itself does nothing with a character.
    KeyAscii = 0;
}

void FrmFdx::MSFlexGrid2_DblClick() {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    MsflexGridEdt(*MSFlexGrid2, *txtEdit2, vbKeySpace);
}

void FrmFdx::MSFlexGrid2_GotFocus() {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    if (EdicionGrilla::Devolver(*MSFlexGrid2, *txtEdit2) && !Grabando) ObtieneTotales();
    // A new movement's grid shows the ruler and the concept icon once the user enters it.
    if (PicRegla->isHidden()) UbicarReglaYConcepto();
}

void FrmFdx::MSFlexGrid2_LeaveCell() { EdicionGrilla::Devolver(*MSFlexGrid2, *txtEdit2); }

void FrmFdx::MSFlexGrid2_RowColChange() { UbicarReglaYConcepto(); }

// ---- Editor events

void FrmFdx::txtEdit2_GotFocus() {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    SetBackColor(txtEdit2, kCian);
}

void FrmFdx::txtEdit2_LostFocus() { SetBackColor(txtEdit2, vbWhite); }

void FrmFdx::txtEdit2_KeyPress(int& KeyAscii) {
    TxtActual = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    gTextos().ClsDatosOk(txtEdit2, KeyAscii);
}

void FrmFdx::txtEdit2_KeyDown(int& KeyCode, int Shift) {
    BusquedaCodigo2->CodigoAnt = txtEdit2->text();
    if (!gTextos().ClsValidar(KeyCode)) return;
    const int tecla = KeyCode;
    KeyCode = 0;
    CampoValida(txtEdit2);
    // A refused value stays in the open editor, which keeps the focus.
    if (HayError) return;
    EditKeyCode(*MSFlexGrid2, *txtEdit2, tecla, Shift);
    CalcularTotal();
}

bool FrmFdx::ConfirmarCeldaAbierta() {
    FlexGrid& g = *MSFlexGrid2;
    if (txtEdit2->isHidden() || txtEdit2->text() == g.TextMatrix(g.Row(), g.Col())) return true;
    // The rule runs as for the Enter typed in the cell, not as the save's check of the lines.
    const bool grabando = Grabando;
    Grabando = false;
    CampoValida(txtEdit2);
    Grabando = grabando;
    if (HayError) return false;
    EdicionGrilla::Devolver(g, *txtEdit2);
    CalcularTotal();
    return true;
}

void FrmFdx::txtEdit2_KeyUp(int& KeyCode, int Shift) {
    Q_UNUSED(Shift);
    // The account column searches the payment-means accounts.
    if (Tag(txtEdit2).compare(QLatin1String("VARIABLE"), Qt::CaseInsensitive) == 0)
        SetTag(txtEdit2, QStringLiteral("MPAGO"));
    BusquedaCodigo2->gConnString = gDbPrincipal().gConnString;
    BusquedaCodigo2->Usuario = gUsuarioActual;
    BusquedaCodigo2->Buscar = txtEdit2->text();
    // The search looks where the cell's lookup does; the Tag stays the column's for that lookup.
    const QString tag = Tag(txtEdit2);
    const QString tabla = TablaDeBusqueda(tag, Modo);
    SetTag(txtEdit2, tabla);
    AbrirBusquedaCodigo(*BusquedaCodigo2, *txtEdit2, KeyCode, QStringLiteral("0"));
    SetTag(txtEdit2, tag);
}

// ---- Opening the editor

void FrmFdx::MsflexGridEdt(FlexGrid& Grid, QLineEdit& Edt, int KeyAscii) {
    bool abre = true;
    PasosForma::Pasos(QStringLiteral("MSFLEXGRIDEDT"), true,
                      {
                          [&] {
                              const long fila = Grid.Row();
                              const auto a = EdicionLinea::AlTeclear(
                                  Modo, int(Grid.Col()), Grid.TextMatrix(fila, ColGrilla::Moneda),
                                  [&] { return EsCuentaDirecta(Grid.TextMatrix(fila, ColGrilla::Cuenta)); });
                              if (a.columna != Grid.Col()) Grid.SetCol(a.columna);
                              abre = a.abre;
                          },
                          [&] {
                              if (!abre) return;
                              EdicionGrilla::ColocarSobreCelda(Grid, Edt);
                              Edt.show();
                              TextPropiedades(&Edt, Grid.Col());
                          },
                          [&] {
                              if (abre) EdicionGrilla::TextoAlAbrir(Edt, Grid.Text(), KeyAscii);
                          },
                          [&] {
                              if (abre) EdicionGrilla::DesplazarSiHaceFalta(Grid);
                          },
                          [&] {
                              if (abre) Edt.setFocus();
                          },
                      });
}

// ---- Moving after a validated key

void FrmFdx::EditKeyCode(FlexGrid& Grid, QLineEdit& Edt, int KeyCode, int Shift) {
    Q_UNUSED(Edt);
    Q_UNUSED(Shift);
    if (KeyCode != vbKeyReturn && KeyCode != vbKeyUp && KeyCode != vbKeyDown) return;
    auto primeraColumna = [&] { Grid.SetCol(EdicionLinea::PrimeraColumna(Modo)); };
    PasosForma::Pasos(QStringLiteral("EditKeyCode"), true,
                      {
                          [&] { EdicionGrilla::EnfocarGrilla(Grid); },
                          [&] {
                              if (EdicionGrilla::MoverConFlecha(Grid, KeyCode, EdicionLinea::PrimeraColumna(Modo)))
                                  return;
                              if (Grid.Col() == ColGrilla::Imputacion) {
                                  if (Grid.Row() >= Grid.Rows() - 1) Grid.AddItem(QString());
                                  Grid.SetRow(Grid.Row() + 1);
                                  primeraColumna();
                              } else {
                                  const long fila = Grid.Row();
                                  Grid.SetCol(EdicionLinea::Siguiente(Modo, int(Grid.Col()), [&] {
                                      return EsCuentaDirecta(Grid.TextMatrix(fila, ColGrilla::Cuenta));
                                  }));
                              }
                          },
                          [&] { EdicionGrilla::DesplazarSiHaceFalta(Grid); },
                      });
}

// ---- Line keys

void FrmFdx::MsflexKey(FlexGrid& Grid, int& KeyCode) {
    PasosForma::Pasos(QStringLiteral("MSFlexGrid1_KeyDown"), false,
                      {
                          [&] {
                              if (KeyCode == vbKeyInsert) Grid.AddItem(QString(), Grid.Row() + 1);
                          },
                          [&] {
                              if (KeyCode == vbKeyDelete) CpteMPVaciaLinea(Grid.Row());
                          },
                          [&] { CalcularTotal(); },
                      });
}

// ---- Ruler and concept

void FrmFdx::UbicarReglaYConcepto() {
    const FlexGrid& g = *MSFlexGrid2;
    const QPoint origen = g.pos();
    PasosForma::SinErrores({
        [&] {
            int ancho = 0;
            for (long c = 0; c < g.Cols(); ++c) ancho += g.ColWidth(c);
            // It ends at the grid's right border, as the frame cut it on the old screen.
            const int izquierda = origen.x() + PixelesDeTwips(50);
            const int pixeles = std::min(PixelesDeTwips(ancho), origen.x() + g.width() - izquierda);
            PicRegla->setGeometry(izquierda, origen.y() + PixelesDeTwips(g.CellTop() + g.CellHeight()),
                                  std::max(0, pixeles), PicRegla->height());
            PicRegla->show();
            PicRegla->raise();
        },
        [&] {
            int ancho = 0;
            for (long c = ColGrilla::Cuenta; c <= ColGrilla::DescBanco; ++c) ancho += g.ColWidth(c);
            PicObs->move(origen.x() + PixelesDeTwips(ancho - TwipsDePixeles(PicObs->width()) + 30),
                         origen.y() + PixelesDeTwips(g.CellTop()));
            PicObs->show();
            PicObs->raise();
        },
        [&] { PicObs->setToolTip(QStringLiteral("Obs: ") + g.TextMatrix(g.Row(), ColGrilla::Concepto)); },
        [&] {
            const bool hay = !g.TextMatrix(g.Row(), ColGrilla::Concepto).trimmed().isEmpty();
            SetBackColor(PicObs, hay ? kCianClaro : vbWhite);
        },
    });
}

void FrmFdx::PicObs_Click() {
    FlexGrid& g = *MSFlexGrid2;
    PasosForma::SinErrores({
        [&] {
            const std::optional<QString> concepto =
                InputBox(QStringLiteral("Ingrese el Concepto para esta cuenta: "), QStringLiteral("Concepto"),
                         g.TextMatrix(g.Row(), ColGrilla::Concepto));
            // Cancel keeps the line's concept; OK replaces it, with an empty text too.
            if (concepto) g.SetTextMatrix(g.Row(), ColGrilla::Concepto, *concepto);
        },
        [&] { UbicarReglaYConcepto(); },
        [&] { g.setFocus(); },
    });
}
