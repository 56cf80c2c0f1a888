#pragma once
// The platform's picture box: a plain surface with a back colour (painted whatever the theme
// does to labels), an optional picture, and a Click.
#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* padre = nullptr);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
