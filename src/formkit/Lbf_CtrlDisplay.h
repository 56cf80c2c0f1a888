#pragma once
// The wait banner's window: three centred lines, the animation and the Cancelar button.
// Only Dll_Display drives it.
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    std::array<QLabel*, 3> LblCtrol{};
    QLabel* Image1 = nullptr;
    std::vector<QPixmap> ImageList1;  // animation frames, numbered from 1; each drawn when first shown
    QTimer Timer1;
    QPushButton* CmdDisplayCancelar = nullptr;

    short Contador() const { return contador_; }

public slots:
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

private:
    void Form_Load();
    void MostrarCuadro(int numero);
    short contador_ = 0;
};
