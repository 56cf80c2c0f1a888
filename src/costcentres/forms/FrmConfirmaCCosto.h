#pragma once
// The cost-centre distribution dialog: the split of one journal line's amount over cost
// centres, by percentage and amount. It is loaded with the line's split, shown only when the
// split must be confirmed, accepted with F2 (every row's centre checked, the amounts within 0.5
// of the line) or cancelled with Esc, and turns its rows into MV_ASIENTOSCCOSTO statements.
//
// The cost-centre object drives one instance per journal line. The form loads itself (Form_Load)
// the first time one of its members touches a control. Its checks, totals, labels and
// statements are the plain code of costcentres/Distribucion.h.
#include "costcentres/Distribucion.h"
#include "platform/Currency.h"
#include "platform/ado/Ado.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmConfirmaCCosto : public QDialog {
    Q_OBJECT

public:
    // Design size of the window, in twips.
    static constexpr int kAnchoTwips = 7305;
    static constexpr int kAltoTwips = 4965;

    explicit FrmConfirmaCCosto(QWidget* padre = nullptr);
    ~FrmConfirmaCCosto() override;

    // ---- Public members, in the form's order ----
    bool gCancelar = false;    // the user cancelled
    bool gHayCCostos = false;  // the load put at least one row into the grid
    QString CuentaCC;          // the line's account

    void CmdAceptar_Click();
    // Adds the grid's percentages to Porc and its amounts to Importe; true within 0.5 of the total.
    bool Validato(Currency& Porc, Currency& Importe);
    void Inicializa();
    // Checks the grid's editor against the current row by its DataField; the outcome is HayError.
    void CampoValida(QLineEdit* texto);
    void CmdConsultar_Click();
    // DataField, MaxLength and Tag of the grid's editor for a column.
    void TextPropiedades(QLineEdit* texto, long Columna);
    // True when the user must see the split before it is taken.
    bool Pideconfirmacion();
    bool CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist, const QString& CCostoActual);
    void MSFLEX_InicializaCC();
    QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                         const QString& TipoReg, const QString& Moneda, const QString& fecha,
                         const QString& Secuencia);
    // Rows from an open recordset with CCOSTO and PORCENTAJE; the recordset stays the caller's.
    void CargarCcostosEdit(ado::Recordset& rs);
    void ObtenerRestoImporte();
    // Row keys of a grid: Delete, End and Insert.
    void MsflexKey(FlexGrid& MsFlexGrid, int KeyCode);
    // Moves the grid's current cell after Enter, Up or Down validated in the editor.
    void EditKeyCode(FlexGrid& MsFlexGrid, QLineEdit& Edt, int KeyCode, int Shift);
    // Opens the editor over the grid's current cell for a typed character (32 for a double click).
    void MsflexGridEdt(FlexGrid& MsFlexGrid, QLineEdit& Edt, int KeyAscii);
    // The grid row of the cost centre in txtCCosto into the entry boxes.
    void TomarDatosgrid();
    // The entry boxes back into the row of the cost centre in txtCCosto.
    void AsignarDatos();
    // The first row of a table into RsTabla.
    void AbrirRecordset(const QString& lTablaActiva);

    // ---- Controls ----
    QLabel* LblTitulo;
    QLabel* lblCuenta;
    QLabel* lblImporte;
    QComboBox* cboTablasDist;
    QFrame* Line1;
    QLineEdit* txtCCosto;
    QLineEdit* txtPorcentaje;
    QLineEdit* txtImporte;
    QListWidget* list;
    FlexGrid* FgCCosto;
    QLineEdit* txtEdit2;
    QLabel* Label2;
    QLabel* lblRestoPorc;
    QLabel* lblRestoImporte;
    QLabel* Label1;
    QLabel* lblSaldoPorc;
    QLabel* lblSaldoImporte;
    QLabel* LblMensaje;
    QPushButton* CmdAceptar;
    QPushButton* cmdConsultar;
    QPushButton* CmdCancelar;

    // ---- Handlers ----
    void Form_Load();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();
    void cmdCancelar_Click();
    void cboTablasDist_Click();
    void FgCCosto_Click();
    void FgCCosto_EnterCell();
    void FgCCosto_LeaveCell();
    void FgCCosto_GotFocus();
    void FgCCosto_KeyDown(int& KeyCode, int Shift);
    void FgCCosto_KeyPress(int& KeyAscii);
    void FgCCosto_DblClick();
    void txtEdit2_GotFocus();
    void txtEdit2_LostFocus();
    void txtEdit2_KeyDown(int& KeyCode, int Shift);
    void txtEdit2_KeyPress(int& KeyAscii);
    void txtEdit2_Validate(bool& Cancel);
    void txtCCosto_GotFocus();
    void txtCCosto_LostFocus();
    void txtCCosto_KeyDown(int& KeyCode, int Shift);
    void txtCCosto_KeyPress(int& KeyAscii);
    void txtCCosto_KeyUp(int& KeyCode, int Shift);
    void list_Click();
    void list_DblClick();
    void list_KeyPress(int& KeyAscii);
    void txtPorcentaje_GotFocus();
    void txtPorcentaje_LostFocus();
    void txtPorcentaje_KeyPress(int& KeyAscii);
    void txtImporte_GotFocus();
    void txtImporte_LostFocus();
    void txtImporte_KeyPress(int& KeyAscii);

    // The form has run its load handling.
    bool Cargada() const { return cargada_; }
    // The window's close box unloaded the form: its values are gone, and the next use of the
    // dialog is a new instance.
    bool Descargada() const { return descargada_; }
    // The grid's data rows as texts, and back.
    FilasDistribucion Filas() const;
    void PonerFilas(const FilasDistribucion& filas);

    void reject() override;  // Esc: the form's cancel button

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool ValidarFilas();
    void LlenarTablasDist();
    // Loads the form on the first touch of a control.
    void AsegurarCargada();
    // A failed check: its message, and the flag.
    void InformarFalla(const QString& mensaje);
    // A grid row added at the end; its index.
    long AgregarFila();
    // Selects the list entry of a distribution table's first row.
    void SeleccionarTabla(ado::Recordset& rs);
    void PonerEtiquetas(const QString& Cuenta, Currency Importe);
    // Position (from 1) of a name among the items of a separated list.
    int32_t PosicionCampo(const QString& lista, const QString& nombre, const QString& separador) const;
    // The events of the editor, the entry boxes, the list and the grid wired to their handlers.
    void ConectarEdicion();
    // Paints cells 1 to 4 of a row, moving the current cell along them as the platform does.
    void PintarFila(long fila, int color);
    class FiltroTeclas;

    bool HayError = false;
    QPointer<QLineEdit> TextoActual;
    ado::Recordset RsTabla;
    bool EnLista = false;     // Down moved the focus from the cost-centre box into the list
    int16_t FilaEditada = 0;  // the grid row taken into the entry boxes; 0 none
    bool cargada_ = false;
    bool descargada_ = false;
};
