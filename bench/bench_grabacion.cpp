// Time to post a movement of 20 grid rows (40 entry lines, the numbering script and the audit
// row) through the whole posting: numbering, entry number, lines, lock and the one-transaction
// run, committed durably, on a fresh copy of the demo database. Then the same movement on the
// main form, checked as the save command checks it (DatosValidos) and posted by the form.
//   bench_grabacion [runs]   (50 by default)
#include "costcentres/ClsCCosto.h"
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "movements/FrmFdx.h"
#include "movements/Grabacion.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "startup/ContextoUsuario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Any message box means the posting did not run as measured.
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

// The process's processor time in ms: what the posting costs apart from waiting on the disk.
double Procesador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString Cifras(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double mediana = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return QString::asprintf("min %.2f ms, median %.2f ms, max %.2f ms", ms.front(), mediana, ms.back());
}

Movimiento Ingreso(int numero) {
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

// The movement typed on the form: header boxes, grid lines and the total.
void Tipear(FrmFdx& f, const Movimiento& m) {
    const std::pair<const char*, QString> cabecera[] = {{"Fecha", m.Fecha},   {"TC", m.TC},       {"SUCURSAL", m.Sucursal},
                                                        {"NUMERO", m.Numero}, {"LETRA", m.Letra}, {"DETALLE", m.Detalle}};
    for (const auto& [campo, texto] : cabecera) f.Campo(QString::fromLatin1(campo))->setText(texto);
    FlexGrid& g = *f.MSFlexGrid2;
    g.SetRows(m.Lineas.size() + 1);
    for (long r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < ColGrilla::kCantidad; ++c) g.SetTextMatrix(r, c, m.Lineas[r - 1].Celdas[size_t(c)]);
    f.CalcularTotal();
}

}  // namespace

int main(int argc, char** argv) {
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    QTemporaryDir dir, programa;
    // The form starts as the suite's menu starts the program, its command line naming the demo.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONDERO_DATOS", dir.path().toLocal8Bit());
    qputenv("FONDERO_CARPETA", programa.path().toLocal8Bit());
    QByteArray linea = "@Server=sqlite;@DbName=DEMO;@Usuario=ADMIN;@Password=admin;@Caja=1;";
    char* argumentos[] = {argv[0], linea.data(), nullptr};
    int cantidad = 2;
    QApplication app(cantidad, argumentos);
    QString error;
    if (!dir.isValid() || !CrearBasesDemo(dir.path(), &error)) {
        std::fprintf(stderr, "no demo database: %s\n", qPrintable(error));
        return 1;
    }
    SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    DB_Dll& db = gDbPrincipal();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = dir.filePath(QStringLiteral("DEMO.sqlite"));
    db.gUsuario = QStringLiteral("sa");
    db.gLogErr = dir.filePath(QStringLiteral("VLERR.LOG"));
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag) {
        std::fprintf(stderr, "cannot open the demo database\n");
        return 1;
    }
    gUsuarioActual = QStringLiteral("ADMIN");
    gUnidadNegocio = QStringLiteral("   1");
    gCajaActual = QStringLiteral("   1");

    ClsCCosto centros;
    GrabacionMovimiento grabacion(centros);
    // The whole posting, and its two halves: building the list, and the lock with the run.
    std::vector<double> total, procesador, armado, corrida;
    for (int i = 0; i < corridas; ++i) {
        const Movimiento m = Ingreso(6 + i);
        QElapsedTimer t;
        const double cpu = Procesador();
        t.start();
        const ResultadoGrabacion r = grabacion.ActualizarDatos(m, QStringLiteral("Caja 1"));
        total.push_back(double(t.nsecsElapsed()) / 1e6);
        procesador.push_back(Procesador() - cpu);
        if (r.HayError || dialogos.mostrados) {
            std::fprintf(stderr, "posting %d failed\n", i + 1);
            return 1;
        }
    }
    for (int i = 0; i < corridas; ++i) {
        const Movimiento m = Ingreso(6 + corridas + i);
        QElapsedTimer t;
        t.start();
        const std::optional<ArmadoGrabacion> a = grabacion.Armar(m);
        armado.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!a) return 1;
        t.restart();
        const ResultadoGrabacion r = grabacion.Ejecutar(db, *a);
        corrida.push_back(double(t.nsecsElapsed()) / 1e6);
        if (r.HayError || dialogos.mostrados) return 1;
    }

    // On the form: "Debito Caja [E]" chosen in the tree, then each movement typed, checked and
    // posted as GRABAR does.
    std::vector<double> validado, validacion, validadoCpu, validacionCpu;
    {
        // The form opens the database from its command line.
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        FrmFdx f;
        f.Form_Load();
        QTreeWidgetItem* nodo = f.TreeView1->topLevelItem(0)->child(0);
        f.TreeView1->setCurrentItem(nodo);
        f.Modo = ModoMovimiento::DebitoCaja;
        f.DebeHaber = QStringLiteral("D");
        f.InicializaGrids();
        f.HabilitarTabss(true, false);
        if (dialogos.mostrados) return 1;
        for (int i = 0; i < corridas; ++i) {
            Tipear(f, Ingreso(6 + 2 * corridas + i));
            QElapsedTimer t;
            t.start();
            const double cpu = Procesador();
            f.Grabando = true;
            const bool valido = f.DatosValidos();
            validacion.push_back(double(t.nsecsElapsed()) / 1e6);
            validacionCpu.push_back(Procesador() - cpu);
            if (valido) f.ActualizarDatos();
            f.Grabando = false;
            validado.push_back(double(t.nsecsElapsed()) / 1e6);
            validadoCpu.push_back(Procesador() - cpu);
            if (!valido || f.HayError || dialogos.mostrados) {
                std::fprintf(stderr, "form save %d failed\n", i + 1);
                return 1;
            }
        }
    }
    ServicioDialogos::Instalar(nullptr);
    std::printf("20-line movement posted durably, %d runs: %s\n", corridas, qPrintable(Cifras(total)));
    std::printf("  processor time:    %s\n", qPrintable(Cifras(procesador)));
    std::printf("  building the list: %s\n", qPrintable(Cifras(armado)));
    std::printf("  lock and run:      %s\n", qPrintable(Cifras(corrida)));
    std::printf("on the form, checked (DatosValidos) and posted: %s\n", qPrintable(Cifras(validado)));
    std::printf("  processor time:    %s\n", qPrintable(Cifras(validadoCpu)));
    std::printf("  the check alone:   %s\n", qPrintable(Cifras(validacion)));
    std::printf("  its processor time: %s\n", qPrintable(Cifras(validacionCpu)));
    return 0;
}
