#pragma once
// The log-in and connection dialog: application user and password, database, server and
// platform, the connections registered on the workstation, registering a new one and a
// desktop entry that starts the program on it.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* padre = nullptr);

    bool Aceptar = false;

    void RegistrarBases();
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);
    void llenarList();
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* ObjTxt);

    // The maker's web address shown by Label8 (a setting; empty by default).
    static void FijarDireccionWeb(const QString& direccion);
    // The folder where "Crear Acceso Directo" puts the entry: FONDERO_ESCRITORIO when set,
    // otherwise the desktop.
    static QString CarpetaEscritorio();
    // The current port ("" while there is none).
    QString PuertoActual() const { return puertoActual_.value_or(QString()); }

    std::array<QLabel*, 3> Label1{};
    QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *TxtUserId, *TxtUserPassword, *TxtDbName, *TxtServidor, *TxtPuerto;
    QComboBox* CboPlataformaDB;
    QListWidget* lstBases;
    QPushButton *CmdRegistrar, *CmdLineaComando, *bcAceptar, *bcCancelar;

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void Label8_Click();
    void reject() override;  // Esc

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::optional<QString> puertoActual_;
};

// The default instance: made on first use, kept until unloaded.
frmAcceso& FrmAcceso();
void DescargarFrmAcceso();

// Makes this dialog the data layer's log-in dialog.
void RegistrarFrmAccesoEnDatos();
