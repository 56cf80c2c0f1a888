#pragma once
// The currency-and-rate dialog: for a line on an account kept in a foreign currency the user
// confirms the quantity in that currency, the rate and the amount in local currency
// (quantity x rate), with an on-screen keypad. Opened only by PideCotizacionMoneda.
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UCTecladoNum;

class FrmCotiz : public QDialog {
    Q_OBJECT
public:
    explicit FrmCotiz(QWidget* padre = nullptr);

    // ---- Public members ----
    QString Moneda;            // currency number chosen, set by Aceptar
    Currency Cotizacion;       // rate entered, set by Aceptar
    Variant Id;                // not used
    bool Cancelar = false;     // the dialog was closed with Cancelar
    QDateTime FechaAsiento;    // the movement date, set by the driver; nothing reads it

    // Which box the keypad writes into.
    enum Destino { Ninguno = 0, DestinoCotizacion = 1, DestinoCantidad = 2, DestinoImporte = 3 };
    int DestinoTeclado = Ninguno;

    void CargarMonedas();
    void CargarCotizacionMoneda(int moneda);
    void ObtieneTxtImporte();
    // The currency list's position (the platform's ListIndex): -1 selects nothing; a position
    // beyond the list raises error 380.
    int ListIndexMoneda() const;
    void SetListIndexMoneda(int posicion);
    // False when the last recomputation found the product beyond the fixed-point range (the
    // amount box is then empty).
    bool ImporteValido() const { return importeValido_; }

    // ---- Controls ----
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, 4> Label1{};  // "Moneda:", "Cotización:", "Cantidad", "Importe"
    QComboBox* CmbMoneda = nullptr;
    QLineEdit* TxtCotiz = nullptr;
    QLineEdit* TxtCantidad = nullptr;
    QLineEdit* TxtImporte = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancelar = nullptr;
    UCTecladoNum* UCTecladoNum1 = nullptr;

public slots:
    void CmdOK_Click();
    void CmdCancelar_Click();
    void CmbMoneda_Click();
    void UCTecladoNum1_ImporteCambiado(const QString& Importe);
    void UCTecladoNum1_Aceptado();
    // Esc does nothing: the dialog has no cancel key and no close box; only its buttons close it.
    void reject() override {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void Caja_GotFocus(QLineEdit* caja);
    void Caja_LostFocus(QLineEdit* caja);
    void Caja_Change(QLineEdit* caja);
    // true when the key was taken.
    bool Control_KeyDown(QWidget* control, int KeyCode);

    ado::Recordset rsMonedas_;
    bool importeValido_ = true;
    QLineEdit* enfocada_ = nullptr;  // the box that had the focus last
};

// Fills the dialog with the line's quantity, amount and currency and the rate looked up for the
// movement date, shows it and hands back what the user confirmed (all arguments by reference):
// the currency number, the rate, the quantity and the amount; a blank movement date becomes
// today's date. After Cancelar the caller's values come back unchanged. Errors go to the main
// connection's error dialog under "PideDatosTarjetaCredito".
void PideCotizacionMoneda(QString& Moneda, QString& Cotizacion, QString& Cantidad, QString& Importe,
                          QString& FechaMovimiento);
