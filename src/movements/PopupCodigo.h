#pragma once
// What the main form needs of a code-search pop-up: whether it is open and the text typed into
// its search box. The code-search control takes this place when it joins the form.
#include <QString>
#include <QWidget>

class PopupCodigo : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString gConnString;
    QString TextoIngresado;
};
