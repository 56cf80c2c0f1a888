// The style's standard icons as the forms get them: read when first drawn, the same pictures as
// the style's own icon at every size and mode, and a picture box that takes its icon's picture
// when first shown.
#include "formkit/Iconos.h"
#include "formkit/PictureBox.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QImage Imagen(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// What a painter draws of the icon in a 16-pixel square.
QImage Pintado(const QIcon& icono, QIcon::Mode modo) {
    QImage lienzo(16, 16, QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    icono.paint(&p, QRect(0, 0, 16, 16), Qt::AlignCenter, modo);
    return lienzo;
}

TEST(Iconos, TheStylesOwnPicturesAtEverySizeAndMode) {
    const QStyle::StandardPixmap iconos[] = {
        QStyle::SP_ArrowDown, QStyle::SP_ArrowUp, QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton,
        QStyle::SP_DirHomeIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_DriveFDIcon,
        QStyle::SP_FileDialogContentsView, QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogNewFolder,
        QStyle::SP_DialogCloseButton};
    for (QStyle::StandardPixmap sp : iconos) {
        SCOPED_TRACE(int(sp));
        const QIcon nuestro = IconoEstandar(sp);
        const QIcon delEstilo = QApplication::style()->standardIcon(sp);
        EXPECT_FALSE(nuestro.isNull());
        EXPECT_EQ(nuestro.actualSize(QSize(16, 16)), delEstilo.actualSize(QSize(16, 16)));
        EXPECT_EQ(Pintado(nuestro, QIcon::Normal), Pintado(delEstilo, QIcon::Normal));
        for (int lado : {16, 15, 24, 32, 48})
            EXPECT_EQ(Imagen(nuestro.pixmap(lado)), Imagen(delEstilo.pixmap(lado))) << lado;
        EXPECT_EQ(Imagen(nuestro.pixmap(16, QIcon::Disabled)), Imagen(delEstilo.pixmap(16, QIcon::Disabled)));
        EXPECT_EQ(Pintado(nuestro, QIcon::Selected), Pintado(delEstilo, QIcon::Selected));
        EXPECT_EQ(nuestro.availableSizes(), delEstilo.availableSizes());
    }
}

TEST(Iconos, APictureBoxTakesItsPictureWhenShown) {
    QWidget forma;
    auto* oculta = new PictureBox(&forma);
    auto* visible = new PictureBox(&forma);
    oculta->hide();
    const QIcon icono = IconoEstandar(QStyle::SP_DialogCloseButton);
    oculta->SetIcono(icono, 32);
    visible->SetIcono(icono, 32);
    forma.show();
    EXPECT_TRUE(oculta->pixmap().isNull());
    EXPECT_EQ(Imagen(visible->pixmap()), Imagen(icono.pixmap(32)));
    oculta->show();
    EXPECT_EQ(Imagen(oculta->pixmap()), Imagen(icono.pixmap(32)));
    // Given while shown, the picture is taken at once.
    visible->SetIcono(IconoEstandar(QStyle::SP_ArrowUp), 16);
    EXPECT_EQ(Imagen(visible->pixmap()), Imagen(IconoEstandar(QStyle::SP_ArrowUp).pixmap(16)));
}

}  // namespace
