#include "formkit/Iconos.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {

// Icons whose 16-pixel picture from the style's standardPixmap is the very picture of the icon's
// own 16-pixel entry (the tests compare them); other icons are always read whole.
bool PequenoComoElIcono(QStyle::StandardPixmap icono) {
    switch (icono) {
    case QStyle::SP_ArrowDown:
    case QStyle::SP_ArrowUp:
    case QStyle::SP_FileIcon:
    case QStyle::SP_DialogSaveButton:
    case QStyle::SP_DirOpenIcon:
    case QStyle::SP_DriveFDIcon:
    case QStyle::SP_FileDialogDetailedView:
    case QStyle::SP_FileDialogContentsView:
    case QStyle::SP_FileDialogNewFolder:
    case QStyle::SP_DialogCloseButton:
        return true;
    default:
        return false;
    }
}

class IconoDiferido : public QIconEngine {
public:
    IconoDiferido(QStyle* estilo, QStyle::StandardPixmap icono) : estilo_(estilo), icono_(icono) {}

    void paint(QPainter* p, const QRect& r, QIcon::Mode modo, QIcon::State estado) override {
        const qreal escala = p->device() ? p->device()->devicePixelRatio() : qApp->devicePixelRatio();
        if (Pequeno(r.size(), escala, modo, estado)) p->drawPixmap(r, pequeno_);
        else Completo().paint(p, r, Qt::AlignCenter, modo, estado);
    }
    QSize actualSize(const QSize& lado, QIcon::Mode modo, QIcon::State estado) override {
        if (Pequeno(lado, qApp->devicePixelRatio(), modo, estado)) return lado;
        return Completo().actualSize(lado, modo, estado);
    }
    QPixmap pixmap(const QSize& lado, QIcon::Mode modo, QIcon::State estado) override {
        if (Pequeno(lado, 1.0, modo, estado)) return pequeno_;
        return Completo().pixmap(lado, 1.0, modo, estado);
    }
    QPixmap scaledPixmap(const QSize& lado, QIcon::Mode modo, QIcon::State estado, qreal escala) override {
        if (Pequeno(lado, escala, modo, estado)) return pequeno_;
        if (escala <= 1.0) return Completo().pixmap(lado, 1.0, modo, estado);
        return Completo().pixmap(lado / escala, escala, modo, estado);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override {
        return Completo().availableSizes(modo, estado);
    }
    QString iconName() override { return Completo().name(); }
    // The style has every icon of the list above; another one may be null.
    bool isNull() override { return !PequenoComoElIcono(icono_) && Completo().isNull(); }
    QString key() const override { return QStringLiteral("IconoDiferido"); }
    QIconEngine* clone() const override { return new IconoDiferido(*this); }

private:
    // A 16-pixel picture at scale 1 in the normal mode, when the style gives it alone (and no
    // icon theme stands in for the style's own pictures).
    bool Pequeno(const QSize& lado, qreal escala, QIcon::Mode modo, QIcon::State estado) {
        if (lado != QSize(16, 16) || escala != 1.0 || modo != QIcon::Normal || estado != QIcon::Off) return false;
        if (!completo_.isNull() || !PequenoComoElIcono(icono_) || !QIcon::themeName().isEmpty()) return false;
        if (pequeno_.isNull()) pequeno_ = Estilo()->standardPixmap(icono_);
        return pequeno_.size() == lado;
    }
    const QIcon& Completo() {
        if (completo_.isNull()) completo_ = Estilo()->standardIcon(icono_);
        return completo_;
    }
    // The style the icon was asked of; the application's when that one is gone.
    QStyle* Estilo() const { return estilo_ ? estilo_.data() : QApplication::style(); }

    QPointer<QStyle> estilo_;
    QStyle::StandardPixmap icono_;
    QPixmap pequeno_;
    QIcon completo_;
};

}  // namespace

QIcon IconoEstandar(QStyle::StandardPixmap icono) {
    static QPointer<QStyle> estilo;
    static QHash<int, QIcon> leidos;
    QStyle* actual = QApplication::style();
    if (estilo != actual) {
        leidos.clear();
        estilo = actual;
    }
    auto it = leidos.find(int(icono));
    if (it == leidos.end()) it = leidos.insert(int(icono), QIcon(new IconoDiferido(actual, icono)));
    return *it;
}
