// Time to create the demo databases from the scripts of db/ (all four, replacing those that are
// there), as a fresh installation or a test fixture pays it.
//   bench_demo [runs]   (10 by default)
#include "demo/BaseDemo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < corridas; ++i) {
        QString error;
        QElapsedTimer t;
        t.start();
        if (!CrearBasesDemo(dir.path(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double mediana = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    std::printf("demo databases, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n", corridas, ms.front(), mediana,
                ms.back());
    return 0;
}
