#pragma once
// The program's start-up: from the command line (or the log-in dialog) to an open main
// connection, a validated user with loaded settings, and the access row written.
#include <QString>
#include <functional>

// The wait banner as start-up uses it; the form services register theirs from above.
struct CartelInicio {
    std::function<void(const QString& titulo, bool permiteCancelar)> Inicio;
    std::function<void(const QString& l1, const QString& l2, const QString& l3)> Mostrar;
    std::function<void()> Cerrar;
};
void RegistrarCartelInicio(CartelInicio cartel);

// The lookup engine as start-up prepares it; registered from above.
struct MotorConsultasInicio {
    // Connection text, use of lookup masks and the masks file's full path.
    std::function<void(const QString& connString, bool usarMascaras, const QString& rutaMascaras)> Preparar;
    // Writes the default masks into the masks file (creating it); start-up calls it when the
    // file is missing.
    std::function<void()> MascarasConsultaPorDefecto;
};
void RegistrarMotorConsultas(MotorConsultasInicio motor);

// The program's command line as one text (the arguments after the program, joined by blanks).
QString LineaDeComandoPrograma();
// Once the command line is read, its password is overwritten in the process's own arguments,
// where every local account could read it in the process list.
void OcultarClaveDeLaLinea(const QString& lineaDeComando);

// The start-up sequence. `parametros` replaces the command line when not empty; `connString`
// is filled in for an Oracle server. Returns with everything in place or ends the program
// through the exit service.
void VerificaConexion(bool UltimoValor, const QString& parametros, QString& connString, long cursorLocation);
