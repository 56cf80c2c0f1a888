// The start-up benchmark's baseline: a program linked to Qt Widgets alone that shows a main window
// of the program's size and ends after the first pass of its event loop.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(772, 511);  // the movement screen, 11580 x 7665 twips
    w.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
