// Start-up: the program's executable from its launch to its main window shown, on the demo
// database with a command line (no dialog), against a bare window: a program of its own linked
// to Qt Widgets alone, its main window of the same size shown the same way. Each ends after the
// first pass of its event loop; wall time to the end, processor time and peak memory of the
// process. The two alternate.
//   bench_inicio [runs] [demo data folder]   (15 runs by default)
#include "Comun.h"
#include "demo/BaseDemo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using bench::Mediana;

namespace {

const char* kLinea = "@Server=sqlite; @DbName=DEMO; @Usuario=ADMIN; @Password=admin; @Caja=1;";

struct Medida {
    double pared = 0, cpu = 0, memoria = 0;  // ms, ms, MiB
    bool ok = false;
};

Medida Lanza(const std::vector<const char*>& args) {
    Medida m;
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, const_cast<char* const*>(args.data()), environ) != 0) return m;
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid) return m;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    m.pared = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
    m.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 +
            double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
    m.memoria = double(uso.ru_maxrss) / 1024.0;
    m.ok = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return m;
}


QByteArray Rango(const std::vector<double>& v, const char* unidad) {
    return QString::asprintf("median %.1f%s (%.1f to %.1f)", Mediana(v), unidad, *std::min_element(v.begin(), v.end()),
                                *std::max_element(v.begin(), v.end())).toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
    const int corridas = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir datosTemp, programa;
    QString datos = argc > 2 ? QString::fromLocal8Bit(argv[2]) : datosTemp.path();
    if (argc <= 2) {
        int n = 1;
        QCoreApplication app(n, argv);
        QString error;
        if (!CrearBasesDemo(datos, &error)) {
            std::fprintf(stderr, "no demo database: %s\n", qPrintable(error));
            return 1;
        }
    }
    qputenv("FONDERO_DATOS", datos.toLocal8Bit());
    qputenv("FONDERO_CARPETA", programa.path().toLocal8Bit());
    qputenv("FONDERO_SALIR_AL_MOSTRAR", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    const std::vector<const char*> fondero = {FONDERO_PROGRAMA, kLinea, nullptr};
    const std::vector<const char*> desnuda = {FONDERO_VENTANA_DESNUDA, nullptr};
    // [0] the program, [1] the bare window
    std::vector<double> pared[2], cpu[2], memoria[2];
    for (int i = 0; i < corridas; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int cual = (i + j) % 2;
            const Medida m = Lanza(cual == 0 ? fondero : desnuda);
            if (!m.ok) {
                std::fprintf(stderr, "run %d of %s did not reach its window\n", i + 1, cual == 0 ? "the program" : "the bare window");
                return 1;
            }
            pared[cual].push_back(m.pared);
            cpu[cual].push_back(m.cpu);
            memoria[cual].push_back(m.memoria);
        }
    }
    const char* nombres[2] = {"program", "bare Qt"};
    std::printf("start-up to the main window shown, %d runs each:\n", corridas);
    for (int j = 0; j < 2; ++j)
        std::printf("  %-8s wall %s, processor %s, peak memory %s\n", nombres[j], Rango(pared[j], " ms").constData(),
                    Rango(cpu[j], " ms").constData(), Rango(memoria[j], " MiB").constData());
    std::printf("start-up vs bare Qt: wall %.2fx, processor %.2fx, memory %.2fx\n", Mediana(pared[0]) / Mediana(pared[1]),
                Mediana(cpu[0]) / Mediana(cpu[1]), Mediana(memoria[0]) / Mediana(memoria[1]));
    return 0;
}
