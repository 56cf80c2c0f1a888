// crear_demo <folder>: creates (or replaces) the demo databases of the embedded engine there.
// crear_demo --indices <folder>: adds to the demo databases there the schema's tables, indexes and
// triggers they lack, and makes their views again.
// crear_demo --codificar: writes the line read from the standard input encoded as the program
// encodes passwords (the INI file's ClaveSQL); read from the input, it shows in no process list.
// crear_demo --help (or -h) prints the usage line; any other option, or one without its folder,
// prints it with status 2 and makes nothing.
#include "demo/BaseDemo.h"
#include "support/Q2Util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {
const char* const kUso = "uso: crear_demo <carpeta> | crear_demo --indices <carpeta> | crear_demo --codificar\n";

// An argument that starts with "-" is an option: a folder of that name is written "./-x".
bool EsOpcion(const QString& a) { return a.startsWith(u'-'); }
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() == 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        QTextStream(stdout) << kUso;
        return 0;
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("--indices") && !EsOpcion(args.at(2))) {
        QString error;
        if (!ActualizarEsquemaDemo(args.at(2), &error)) {
            err << "crear_demo: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.size() == 2 && args.at(1) == QLatin1String("--codificar")) {
        QTextStream in(stdin);
        QString texto = in.readLine();
        if (texto.endsWith(u'\r')) texto.chop(1);
        QTextStream(stdout) << gUtil().Codificar(texto) << "\n";
        return 0;
    }
    // Anything else but one folder (an unknown option, an option without its folder) makes nothing.
    if (args.size() != 2 || EsOpcion(args.at(1))) {
        err << kUso;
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
