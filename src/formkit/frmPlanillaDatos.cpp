/*
 * Top-level data-sheet window holding only an empty placeholder widget where the grid would go;
 * construction sizes it in twips, centres it and runs the load handler, which applies the theme.
 */
#include "formkit/frmPlanillaDatos.h"

#include "formkit/Estilo.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

frmPlanillaDatos::frmPlanillaDatos(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    resize(PixelesDeTwips(10560), PixelesDeTwips(6135));
    VlDbGridUDB1 = new QWidget(this);
    VlDbGridUDB1->setObjectName(QStringLiteral("VlDbGridUDB1"));
    VlDbGridUDB1->setGeometry(0, 0, PixelesDeTwips(10575), PixelesDeTwips(6135));
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        // Centred in the primary screen's available area, after the size is set so width() and
        // height() are final.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    Form_Load();
}

// The grid that the load handler would configure is never created: only the theme applies.
void frmPlanillaDatos::Form_Load() {
    AplicaEstilo(*this, true, -1);
}

void frmPlanillaDatos::Form_Resize() {}

void frmPlanillaDatos::resizeEvent(QResizeEvent* evento) {
    // The base handler runs first; Form_Resize does nothing.
    QWidget::resizeEvent(evento);
    Form_Resize();
}
