#pragma once
// The platform's picture box: a plain surface with a back colour (painted whatever the theme
// does to labels), an optional picture, and a Click.
#include <QIcon>
#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* padre = nullptr);
    // The picture of an icon at `lado` pixels, taken from the icon when the box is first shown: a
    // box that stays hidden reads no picture.
    void SetIcono(const QIcon& icono, int lado);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void PonerIcono();

    QIcon icono_;
    int lado_ = 0;
    bool iconoPendiente_ = false;
};
