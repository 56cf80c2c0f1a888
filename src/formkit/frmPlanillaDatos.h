#pragma once
// Data-sheet form. Nothing in the program opens it; it stands empty where the suite's data
// grid would be.
#include <QWidget>

class frmPlanillaDatos : public QWidget {
    Q_OBJECT
public:
    explicit frmPlanillaDatos(QWidget* parent = nullptr);

    QString PrimaryKey;
    QString sql;
    QWidget* VlDbGridUDB1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void Form_Load();
    void Form_Resize();
};
