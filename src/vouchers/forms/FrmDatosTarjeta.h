#pragma once
// The card coupon dialog: card number, coupon number, instalments, authorisation code and
// remarks of a card payment. It takes the text a magnetic-stripe reader types into the
// card-number box and splits it into the card number and the holder's name. No screen of the
// program opens it: an opener fills the members, shows it modally and reads the data members.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

class FrmDatosTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(QWidget* padre = nullptr);

    // ---- Public members ----
    QString pCodigoCta;       // in: account of the card, shown in the heading
    QString pDescripcionCta;  // in: its description
    QString SocioNro;         // card number (box SOCIO)
    QString CuponNro;         // coupon number (box CUPONNRO)
    QString Cuotas;           // instalments (box CUOTAS)
    QString Autorizacion;     // authorisation code (box AUTORIZACION)
    QString Observaciones;    // remarks; a swipe puts the holder's name here (box OBSERVACIONES)

    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    void CampoValida(QWidget* caja);

    // The box of a column (DataField compared without regard to case); nullptr when none.
    QWidget* Campo(const QString& dataField) const;
    // Text of a box of the array, whichever kind it is.
    static QString Texto(const QWidget* caja);
    static void PonerTexto(QWidget* caja, const QString& texto);

    // ---- Controls ----
    // The control array by index: 1 SOCIO, 3 OBSERVACIONES (several lines), 0 CUPONNRO,
    // 4 CUOTAS, 2 AUTORIZACION; code finds them by DataField.
    std::array<QWidget*, 5> txtFields{};
    std::array<QLabel*, 5> lblFields{};
    QLabel* lblTarjeta = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

public slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void reject() override { CmdCancelar_Click(); }  // Esc presses Cancelar

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void txtFields_GotFocus(QWidget* caja);
    void txtFields_LostFocus(QWidget* caja);
    void txtFields_Validate(QWidget* caja);
    // true when the key was taken.
    bool txtFields_KeyDown(QWidget* caja, int KeyCode);
    bool Socio_KeyDown(QWidget* caja, int KeyCode);

    bool cargada_ = false;
    bool hayError_ = false;  // validation-error flag: cleared by every validation, never set
};
