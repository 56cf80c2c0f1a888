// The program's entry: runs the start-up sequence and shows the movement screen.
#include "formkit/Dll_Display.h"
#include "lookup/Lib_ClsCons3.h"
#include "startup/Inicio.h"

#include <QApplication>
#include <QMainWindow>

namespace {
// Start-up reaches the wait banner and the lookup engine, which sit above it, through these.
void RegistrarServiciosDeInicio() {
    CartelInicio cartel;
    cartel.Inicio = [](const QString& titulo, bool cancelar) { gCartel().CartelInicio(titulo, cancelar); };
    cartel.Mostrar = [](const QString& l1, const QString& l2, const QString& l3) {
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, Variant(l1), Variant(l2), Variant(l3));
    };
    cartel.Cerrar = [] { gCartel().CartelCerrar(); };
    RegistrarCartelInicio(std::move(cartel));

    MotorConsultasInicio motor;
    motor.Preparar = [](const QString& connString, bool usar, const QString& ruta) {
        gConsultas().gConnString = connString;
        gConsultas().gUsarMascarasConsultas = usar;
        gConsultas().gRutaMascaraConsultas = ruta;
    };
    motor.MascarasConsultaPorDefecto = [] { MascarasConsultaPorDefecto(); };
    RegistrarMotorConsultas(std::move(motor));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Movimientos de Fondero"));
    RegistrarServiciosDeInicio();
    QString connString;
    VerificaConexion(false, QString(), connString, 3);

    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Movimientos de Fondero"));
    ventana.resize(800, 600);
    ventana.show();
    return app.exec();
}
