#pragma once
// The reconnect dialog: shown modeless while a series of reconnection attempts runs.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmReconectar : public QDialog {
    Q_OBJECT
public:
    explicit frmReconectar(QWidget* parent = nullptr);

    QLabel* lblMensaje;
    QProgressBar* prgIntentos;
    QPushButton* CmdReintentar;
    QPushButton* cmdCancelar;

    bool Cancelar = false;
    bool Reintentar = false;

    void Form_Load();
    void Form_Unload() {}

public slots:
    void CmdReintentar_Click();
    void cmdCancelar_Click();
};
