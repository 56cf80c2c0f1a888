// crear_demo <folder>: creates (or replaces) the demo databases of the embedded engine there.
#include "demo/BaseDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "uso: crear_demo <carpeta>\n";
        return 2;
    }
    QElapsedTimer t;
    t.start();
    QString error;
    if (!CrearBasesDemo(args.at(1), &error)) {
        err << "crear_demo: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Bases de demostracion creadas en " << args.at(1) << " (" << t.elapsed() << " ms)\n";
    return 0;
}
