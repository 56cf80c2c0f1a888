// Start-up time: from the start of the program's process to its main window shown, on the
// demo database with a command line (no dialog). Runs itself as the measured child process.
//   bench_inicio [runs] [demo data folder]
#include "app/Cableado.h"
#include "demo/BaseDemo.h"
#include "lookup/Lib_ClsCons3.h"
#include "movements/FrmFdx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char* kLinea = "@Server=sqlite; @DbName=DEMO; @Usuario=ADMIN; @Password=admin; @Caja=1;";

// What the program's main does up to the main window: the movement screen, whose load runs
// the start-up sequence.
int Hijo(int argc, char** argv) {
    QApplication app(argc, argv);
    CablearPrograma();
    FrmFdx ventana;
    ventana.Form_Load();
    ventana.show();
    QCoreApplication::processEvents();
    const bool mascaras = QFile::exists(gConsultas().gRutaMascaraConsultas);
    std::printf("LISTO %d\n", (ventana.isVisible() && mascaras) ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--hijo") return Hijo(argc, argv);

    QCoreApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    QTemporaryDir datosTemp, programa;
    QString datos = argc > 2 ? QString::fromLocal8Bit(argv[2]) : datosTemp.path();
    if (argc <= 2) {
        QString error;
        if (!CrearBasesDemo(datos, &error)) {
            std::fprintf(stderr, "No se pudieron crear las bases: %s\n", qPrintable(error));
            return 1;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONDERO_DATOS"), datos);
    env.insert(QStringLiteral("FONDERO_CARPETA"), programa.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> ms;
    for (int i = 0; i < corridas; ++i) {
        QFile::remove(programa.filePath(QStringLiteral("consultas.vkz")));
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo"), QString::fromLatin1(kLinea)});
        QByteArray salida;
        while (!salida.contains("LISTO") && p.waitForReadyRead(10000)) salida += p.readAllStandardOutput();
        const double transcurrido = double(t.nsecsElapsed()) / 1e6;
        p.waitForFinished(10000);
        salida += p.readAllStandardOutput();
        if (!salida.contains("LISTO 1")) {
            std::fprintf(stderr, "La corrida %d no llego a la ventana principal:\n%s\n%s\n", i + 1, salida.constData(),
                         p.readAllStandardError().constData());
            return 1;
        }
        ms.push_back(transcurrido);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("inicio hasta la ventana principal (%d corridas): minimo %.1f ms, mediana %.1f ms, maximo %.1f ms\n",
                corridas, ms.front(), ms[ms.size() / 2], ms.back());
    return 0;
}
