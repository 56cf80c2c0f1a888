#include "formkit/Iconos.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

QIcon IconoEstandar(QStyle::StandardPixmap icono) {
    static QPointer<QStyle> estilo;
    static QHash<int, QIcon> leidos;
    QStyle* actual = QApplication::style();
    if (estilo != actual) {
        leidos.clear();
        estilo = actual;
    }
    auto it = leidos.find(int(icono));
    if (it == leidos.end()) it = leidos.insert(int(icono), actual->standardIcon(icono));
    return *it;
}
