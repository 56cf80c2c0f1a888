/*
 * Builds the sales movement window's widgets with no behaviour: a toolbar along the top, a row of
 * three text boxes bound to the fields sucursal, letra and numero, three empty grids side by side,
 * and a plain object named MSComm1 in place of a serial port.
 */
#include "formkit/FrmMvVentas.h"

#include "formkit/Controles.h"
#include "platform/Twips.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>

FrmMvVentas::FrmMvVentas(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmMvVentas"));
    setWindowTitle(QStringLiteral("Form1"));
    // 5955 by 3030 twips come to 397 by 202 pixels.
    resize(PixelesDeTwips(5955), PixelesDeTwips(3030));

    tbarimp = new QToolBar(this);
    tbarimp->setObjectName(QStringLiteral("tbarimp"));
    tbarimp->setGeometry(0, 0, width(), 28);

    const char* campos[3] = {"sucursal", "letra", "numero"};
    for (int i = 0; i < 3; ++i) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtfields"));
        SetIndiceControl(t, i);
        SetDataField(t, QLatin1String(campos[i]));
        // Left edges step by 90 pixels: 8, 98 and 188.
        t->setGeometry(8 + i * 90, 36, 84, 22);
        txtfields[size_t(i)] = t;
    }
    auto grilla = [this](const char* nombre) {
        auto* g = new QTableWidget(this);
        g->setObjectName(QLatin1String(nombre));
        return g;
    };
    MSFlexGrid1 = grilla("MSFlexGrid1");
    MSFlexGrid2 = grilla("MSFlexGrid2");
    MSFlexGrid3 = grilla("MSFlexGrid3");
    MSFlexGrid1->setGeometry(8, 66, 120, 120);
    MSFlexGrid2->setGeometry(134, 66, 120, 120);
    MSFlexGrid3->setGeometry(260, 66, 120, 120);
    MSComm1 = new QObject(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
}
