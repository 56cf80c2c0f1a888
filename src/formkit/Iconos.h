#pragma once
// The style's standard icons, read once for the whole program and only when first drawn: the
// style reads every size of an icon's pictures (16, 32 and 128 pixels) each time it is asked,
// while a form draws most of them at 16 pixels, if at all.
#include <QIcon>
#include <QStyle>

// The current application style's icon (read anew after the style changes). Its pictures are
// read when the icon is first drawn or measured; drawn at 16 pixels on a plain screen, in the
// normal mode, an icon whose 16-pixel picture the style also gives alone reads just that one.
QIcon IconoEstandar(QStyle::StandardPixmap icono);
