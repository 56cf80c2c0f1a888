// The program's entry: builds the application and shows the movement screen.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Movimientos de Fondero"));
    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Movimientos de Fondero"));
    ventana.resize(800, 600);
    ventana.show();
    return app.exec();
}
