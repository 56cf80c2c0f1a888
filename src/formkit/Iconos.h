#pragma once
// The style's standard icons, read once for the whole program: the style reads every size of an
// icon's pictures each time it is asked, and the forms ask for the same few again and again.
#include <QIcon>
#include <QStyle>

// The current application style's icon (read anew after the style changes).
QIcon IconoEstandar(QStyle::StandardPixmap icono);
