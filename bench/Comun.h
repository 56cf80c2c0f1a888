#pragma once
// What the benchmarks share: the median of a run's times, the process's processor time, a
// dialog service that counts (a message box means a run did not go as measured), and the
// 20-line cash income they post, and the demo databases in a temporary folder.
#include "demo/BaseDemo.h"
#include "movements/Movimiento.h"
#include "platform/Dialogos.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

// The demo databases made in `dir`, where the program looks for them (FONDERO_DATOS); false, and
// why on the error stream, when they could not be made.
inline bool DemoEn(const QTemporaryDir& dir) {
    QString error;
    if (!dir.isValid() || !CrearBasesDemo(dir.path(), &error)) {
        std::fprintf(stderr, "no demo database: %s\n", qPrintable(error));
        return false;
    }
    qputenv("FONDERO_DATOS", dir.path().toLocal8Bit());
    return true;
}

// A row count as the figures name it: 10k, 1M.
inline QByteArray Tam(int n) {
    if (n % 1000000 == 0) return QByteArray::number(n / 1000000) + 'M';
    if (n % 1000 == 0) return QByteArray::number(n / 1000) + 'k';
    return QByteArray::number(n);
}

// The three sizes a growth benchmark fills to: the largest from the command line (at least
// `minimo`; a million by default), a tenth and a hundredth of it.
inline std::array<int, 3> Tamanos(int argc, char** argv, int minimo) {
    const int mayor = argc > 1 ? std::max(minimo, std::atoi(argv[1])) : 1000000;
    return {mayor / 100, mayor / 10, mayor};
}

inline double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds of processor time of this process.
inline double Procesador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class SinDialogos final : public ServicioDialogos {
public:
    int MsgBox(const QString& prompt, int, const QString& titulo) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(prompt));
        ++mostrados;
        return vbAbort;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString AbrirArchivo(const QString&, const QString&, const QString&) override { return {}; }
    int MostrarModal(QDialog&) override { return 0; }
    int mostrados = 0;
};

// A cash income of 20 lines, voucher IC 0001-<numero> X.
inline Movimiento Ingreso(int numero) {
    Movimiento m;
    m.Modo = ModoMovimiento::DebitoCaja;
    m.DebeHaber = QStringLiteral("D");
    m.Fecha = QStringLiteral("15/03/2024");
    m.TC = QStringLiteral("IC");
    m.Sucursal = QStringLiteral("0001");
    m.Numero = QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
    m.Letra = QStringLiteral("X");
    m.Detalle = QStringLiteral("Cobranzas del dia");
    for (int i = 0; i < 20; ++i) {
        LineaMovimiento l;
        l[ColGrilla::Cuenta] = QStringLiteral("CAJA");
        l[ColGrilla::Importe] = QString::number(100 + i) + QStringLiteral(".50");
        l[ColGrilla::Imputacion] = QStringLiteral("4101001");
        l[ColGrilla::Concepto] = QStringLiteral("Cobro ") + QString::number(i + 1);
        m.Lineas << l;
    }
    return m;
}

}  // namespace bench
