#pragma once
// Sales movement form. Nothing in the program opens it and its handlers do nothing.
#include <QWidget>
#include <array>

class QLineEdit;
class QTableWidget;
class QToolBar;

class FrmMvVentas : public QWidget {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget* parent = nullptr);

    std::array<QLineEdit*, 3> txtfields{};
    QTableWidget* MSFlexGrid1 = nullptr;
    QTableWidget* MSFlexGrid2 = nullptr;
    QTableWidget* MSFlexGrid3 = nullptr;
    QToolBar* tbarimp = nullptr;
    QObject* MSComm1 = nullptr;  // serial port: placed, never used

    void AgregoRegargo(const QString& cualquierimporte) {}
    void AnulacionCompleta(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {}
    void ObtieneBorrador() {}
    void MSComm1_OnComm() {}
};
