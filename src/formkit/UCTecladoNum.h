#pragma once
// On-screen numeric keypad for typing an amount with the mouse or a touch screen. The amount
// lives in a hidden text box; the host hears every change and the OK.
#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;

class UCTecladoNum : public QWidget {
    Q_OBJECT
public:
    explicit UCTecladoNum(QWidget* parent = nullptr);

    // Replaces the amount (raises ImporteCambiado); the editing state stays as it is.
    void setImporte(const QString& valor);
    void TeclaPulsada();
    void TeclaOK();
    // Lights the on-screen key of a virtual-key code (Backspace, digits, pad digits).
    void ColorTeclaPresionada(int KeyCode, bool presionada);

    std::array<QPushButton*, 11> CmbBoton{};  // index = digit, 10 = decimal point
    QPushButton* CmdBorrar = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QLineEdit* TxtImporte = nullptr;

    bool Editando() const { return editando_; }
    int ColorPresionado() const { return colorPresionado_; }
    int ColorNormal() const { return colorNormal_; }

signals:
    void ImporteCambiado(const QString& valor);
    void Aceptado();

public slots:
    void CmbBoton_MouseDown(int Index);
    void CmbBoton_MouseUp(int Index);
    void CmdBorrar_Click();
    void CmdAceptar_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MarcarTeclaPresionada(int KeyCode) { ColorTeclaPresionada(KeyCode, true); }
    void MarcarTeclaLiberada(int KeyCode) { ColorTeclaPresionada(KeyCode, false); }
    void Pintar(QPushButton* boton, int color);

    int colorPresionado_;
    int colorNormal_;
    bool editando_ = false;
};
