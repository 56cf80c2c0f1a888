// The program's entry: the movement screen, whose load runs the start-up sequence.
#include "app/Cableado.h"
#include "movements/FrmFdx.h"
#include "platform/Fuentes.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/TeclasAdelantadas.h"
#include "startup/BarraEstado.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write past it fail, which the program says (1105),
    // instead of ending the program with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // A session ending or a kill ends the program as its own end does: what it keeps is not lost.
    Salida::TerminarConSenales();
    // After Qt took its own arguments: the rest is the command line the start-up reads.
    Sistema::RegistrarArgumentos(argc, argv);
    RegistrarFuentesSustitutas();
    // Keys typed ahead reach the window the cashier is in, whatever window they were read for.
    CuidarTeclasAdelantadas();
    QApplication::setApplicationName(QStringLiteral("Movimientos de Fondero"));
    FijarVersionPrograma();
    CablearPrograma();
    // Load runs the start-up sequence (which ends the program on a failed connection or
    // log-in) and sets up the form.
    FrmFdx forma;
    forma.Form_Load();
    forma.show();
    // The start-up benchmark times the program to its window shown: it ends after the first
    // pass of the event loop.
    if (qEnvironmentVariableIsSet("FONDERO_SALIR_AL_MOSTRAR")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
