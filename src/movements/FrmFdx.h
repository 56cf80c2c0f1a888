#pragma once
// The program's main window: one cash or bank movement at a time. The user picks a movement
// kind in the tree, fills the header, types the lines in the grid and saves with the toolbar.
#include "costcentres/ClsCCosto.h"
#include "formkit/ArregloControles.h"
#include "formkit/VistaPreviaTeclas.h"
#include "movements/Grabacion.h"
#include "movements/Movimiento.h"
#include "movements/ReglasCampo.h"
#include "platform/Currency.h"
#include "platform/ado/Ado.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class BarraEstado;
class BusquedaCodigo;
class EventosFoco;
class FlexGrid;
class PictureBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct TipoMovimiento;
class UtilQuim;

class FrmFdx : public QWidget {
    Q_OBJECT

public:
    // Height of the command toolbar, in twips: the row of 600-twip items starts 50 above the top
    // and the caption band under an icon needs 410 more, so 720 would cut the captions.
    static constexpr int kAltoBarraTwips = 975;
    // What every control under the toolbar moves down, and the window grows, for that.
    static constexpr int kBajoLaBarraTwips = kAltoBarraTwips - 720;
    // Design size of the window, in twips.
    static constexpr int kAnchoTwips = 11580;
    static constexpr int kAltoTwips = 7665 + kBajoLaBarraTwips;

    explicit FrmFdx(QWidget* padre = nullptr);
    ~FrmFdx() override;

    // ---- Controls ----
    UtilQuim* UtilQuim1;
    QPushButton* CmdEscanear;
    QTreeWidget* TreeView1;
    QGroupBox* FrmEnc;  // FrmEnc(0)
    ArregloControles txtFields{QStringLiteral("txtFields")};
    QLabel* LblTitulo;  // LblTitulo(0)
    QLabel* LblCpte;
    QLabel* LblDescTco;
    QLabel* LblNro;
    QLabel* LblConcepto;
    QLabel* LblCaja;
    QPushButton* cmdChange;
    QGroupBox* FrmChange;
    QComboBox* cboUnegocio;
    QComboBox* cboCaja;
    QPushButton* cmdSiguiente;
    QCheckBox* chkFijarMod;
    QCheckBox* ChkConsulta;
    QGroupBox* FrmDetalle;
    QLabel* LblDetalle;
    FlexGrid* MSFlexGrid2;
    QLineEdit* txtEdit2;
    PictureBox* PicObs;
    PictureBox* PicRegla;
    QLabel* LBlPie;
    QToolBar* Toolbar1;
    QAction* BotonImprimir;  // Toolbar1's button 1
    BusquedaCodigo* BusquedaCodigo1;
    BusquedaCodigo* BusquedaCodigo2;
    QLabel* lblTotal;
    QLabel* Label1;
    BarraEstado* sbStatusBar;
    BarraEstado* StatusBar1;

    // ---- Life cycle ----
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload(int& Cancel);

    // ---- Routines ----
    // Load builds the tree of movement kinds with this.
    void ArmarArbol();
    void Inicializa();
    void DetalleOn(bool Off);
    void QuitaValidacion();
    void AbrirRecordset(const QString& lTablaActiva);
    void AsignarDatos();
    void CpteMPVaciaLinea(long Enfila);
    QString ObtieneEQCpteCont(const QString& TC);
    QString NumerarEnBaseA(const QString& TC);
    bool ValidaDatosConfiguracion();
    void ObtieneCuentasRetPercep(QString& CtaRetIVA, QString& CtaRetIBtos, QString& CtaRetGan);

    // ---- Posting ----
    // Saves the movement on the form as one transaction; the outcome is in HayError and
    // CpteDuplicado (the voucher number was taken meanwhile: renumber and post again).
    void ActualizarDatos();
    // The register type (journal) of a voucher type; "" after a failed lookup.
    QString ObtieneTipoRegCont(const QString& TC);
    // Prints a posted entry (the print-after-save toggle is on).
    void ImprimirAsiento(const AsientoGrabado& asiento);

    // ---- Detail grid ----
    void InicializaGrids();
    void TextPropiedades(QLineEdit* Texto, long Columna);
    void CalcularTotal();
    QString FmtMoneda(const QString& Nro) const;
    void BlanqueaFila(FlexGrid& Grid, long Fila, long Desde);
    void ObtieneTotales() {}

    // ---- Handlers ----
    void Toolbar1_ButtonClick(int indice);
    void CmdEscanear_Click();
    void UtilQuim1_click(const QString& Key);

    // ---- Commands (FrmFdxComandos.cpp) ----
    void CmdNuevo();
    void CmdBorrar();
    void CmdGrabar();
    void CmdCancelar();
    // After a reset that ends a movement: the focus on the tree, on the kind left.
    void FocoEnElTipo();

    // ---- Lookups (FrmFdxConsultas.cpp) ----
    // The lookup of the box being edited (TxtActual): the list that suits it by its Tag, the
    // chosen code written into it and confirmed as by Enter. Tests may replace it.
    virtual void CmdConsultar();
    // Fills the current line from the portfolio cheque of that bank and number (of that amount
    // when there are several); on the last line a new empty one follows.
    void AgregaCheque(const QString& CodBanco, const QString& NroCheque, Currency Importe);

    // ---- Movement kinds (FrmFdxTipos.cpp) ----
    void TreeView1_NodeClick(QTreeWidgetItem* Node);
    // Enter or Space on the tree's current node: the node chosen by keys, as a click chooses it.
    // True when the key was taken.
    bool TreeView1_KeyDown(QObject* objeto, QEvent* evento);

    // ---- Business-unit and cash-box panel (FrmFdxPanel.cpp) ----
    void CargarUnidadesNegocio(bool MostrarTodas);
    void cmdChange_Click();
    void cboUnegocio_Click();
    void cboUnegocio_KeyPress(int& KeyAscii);
    void cboCaja_KeyPress(int& KeyAscii);
    void cmdSiguiente_Click();

    // ---- Reached from here, completed by the kinds, the cash-box panel and the validation ----
    void HabilitarTabss(bool Hab, bool DesdeCampoValida);
    void CargarCajas(bool MostrarTodas);
    void MostrarCambioCaja(bool MostrarTodas);
    void MuestraUneg();

    // ---- Field validation (FrmFdxValidacion.cpp) ----
    // Validates one header box or the cell editor by its DataField; HayError tells the outcome.
    void CampoValida(QLineEdit* Texto);
    // The whole movement before saving: the header boxes, then the cells of every filled line.
    bool DatosValidos();
    // The grid's cell editor still open with a text of its own: confirmed as Enter confirms it
    // (the cell's rule, then the cell), without moving on. False when the rule refused it.
    bool ConfirmarCeldaAbierta();
    // A new voucher number for the header after a save met a duplicate.
    void AsignarNumeroComprobante();
    // The rules by field name (the cell rules plug in through ReglasLinea.h).
    TablaReglas ReglasCampo = ReglasMovimiento();
    // A cheque (series "-" number) of the bank already on a line other than the current row;
    // Enfila receives that row (FrmFdxLineas.cpp).
    bool CpteMPDuplicado(const QString& Banco, const QString& Cheque, long& Enfila,
                         const std::optional<QString>& Importe = std::nullopt) const;
    // The same imputation account, cheque number, series and bank on a row other than Enfila.
    bool CpteMPDuplicadoCH(const QString& Tco, const QString& Suc, const QString& Nro, const QString& Letra,
                           long& Enfila) const;

    // ---- Typing in the grid (FrmFdxEdicion.cpp) ----
    void MSFlexGrid2_Click();
    void MSFlexGrid2_DblClick();
    void MSFlexGrid2_EnterCell();
    void MSFlexGrid2_LeaveCell();
    void MSFlexGrid2_RowColChange();
    void MSFlexGrid2_KeyDown(int& KeyCode, int Shift);
    void MSFlexGrid2_KeyPress(int& KeyAscii);
    void MSFlexGrid2_GotFocus();
    void txtEdit2_GotFocus();
    void txtEdit2_LostFocus();
    void txtEdit2_KeyPress(int& KeyAscii);
    // A confirming key (Enter, Up, Down) comes back as 0: the editor has used it.
    void txtEdit2_KeyDown(int& KeyCode, int Shift);
    void txtEdit2_KeyUp(int& KeyCode, int Shift);
    void PicObs_Click();
    // Insert and Delete of lines, and the total on every key.
    void MsflexKey(FlexGrid& Grid, int& KeyCode);
    // Opens the editor over the current cell, or refuses to.
    void MsflexGridEdt(FlexGrid& Grid, QLineEdit& Edt, int KeyAscii);
    // Moves the current cell after a validated Enter, Up or Down.
    void EditKeyCode(FlexGrid& Grid, QLineEdit& Edt, int KeyCode, int Shift);
    // The ruler under the current line and the concept icon at the end of column 3.
    void UbicarReglaYConcepto();

    // ---- Header fields and the code-search pop-ups (FrmFdxCampos.cpp) ----
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    // A confirming key (Enter, Up, Down) comes back as 0: the field has used it.
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_KeyUp(int Index, int& KeyCode, int Shift);
    void txtFields_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void txtFields_Validate(int Index, bool& Cancel);
    void BusquedaCodigo1_LostFocus();
    void BusquedaCodigo2_LostFocus();
    void BusquedaCodigo1_CodigoElegido();
    void BusquedaCodigo2_CodigoElegido();

    // ---- Form state ----
    ModoMovimiento Modo = ModoMovimiento::CreditoCaja;
    QString DebeHaber;
    QString TCConfigurado;
    QString TCActual;
    QString UnegocioActual;
    QString TablaActiva;
    std::unique_ptr<ado::Recordset> RsActivo;
    bool EsNuevo = false;
    bool EsBaja = false;
    bool EsModifica = false;
    bool HayError = false;
    bool Grabando = false;
    bool CpteDuplicado = false;
    // What the last check before a save refused: a header box, or a cell of the grid (Columna
    // not negative); none when it refused nothing or stopped on an error.
    struct RechazoAlGrabar {
        QPointer<QLineEdit> Caja;
        long Fila = 0;
        int Columna = -1;
    };
    std::optional<RechazoAlGrabar> RechazoDatos;
    QString NroAsignado;
    // The book the header's number came from (the rules and the renumbering set it); the save
    // numbers with it. -1: none yet.
    int16_t TalonarioCabecera = -1;
    int IndiceCampo = 0;
    QPointer<QLineEdit> TxtActual;
    Currency TotalCabecera;
    QString FechaElegida;
    QTreeWidgetItem* NodoArbol = nullptr;
    // The cost-centre script object of the form's lines.
    ClsCCosto ObjCCosto;

    // The movement on the form: kind, header fields and the grid's lines. The one place where
    // the plain code gets what the user typed.
    Movimiento LeerMovimiento() const;

    // The header field of a column (by DataField).
    QLineEdit* Campo(const QString& dataField) const;
    // The print-after-save toggle's value (0 or 1).
    int ValorImprimir() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // While DatosValidos goes through the cells, the movement as the form holds it: read once,
    // kept up to date with what each rule writes back.
    Movimiento* movimientoEnCurso_ = nullptr;
    void ArmarControles();
    bool ConsultarCheques();
    void ConfirmarConsulta();
    void MostrarEditor();
    void ArmarOrdenTabulacion();
    void ConectarArbol();
    void ConectarPanel();
    void ArmarPie(const TipoMovimiento& tipo);
    void ElegirUnidad(int indice);
    // Hooks the grid, the editor, the header fields, the pop-ups and the concept icon to their
    // handlers (FrmFdxCampos.cpp).
    void ConectarEdicion();
    // The controls' events reach no handler of a form being torn down.
    void DesconectarEdicion();
    class FiltroEdicion;
    FiltroEdicion* filtroEdicion_ = nullptr;
    EventosFoco* eventosFoco_ = nullptr;
    bool cargado_ = false;
    bool activado_ = false;
    bool descargando_ = false;
    VistaPreviaTeclas vistaPrevia_;
    class ActivarTrasModal;
    std::unique_ptr<ActivarTrasModal> activarTrasModal_;
};
