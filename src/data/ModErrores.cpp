// The error model and the two error dialogs of this program, with their log VLERR.LOG.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/ErrorLog.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"

#include <QDir>

// Retry and Ignore map to their own outcomes. Every other answer, including OK, Abort and Cancel,
// means leave.
TrasError SegunRespuesta(int respuesta) {
    if (respuesta == vbRetry) return TrasError::Reintentar;
    if (respuesta == vbIgnore) return TrasError::Continuar;
    return TrasError::Salir;
}

ado::Error ErrorDelPrograma(long numero, const QString& descripcion) {
    ado::Error r;
    r.Number = numero;
    r.Description = descripcion;
    r.Source = Sistema::NombreEjecutable();
    return r;
}

// Turns the pending exception into an ado::Error. Provider errors are kept as they are, program
// errors keep their number and text, and other exceptions become number 5. A null pointer gives a
// default Error.
ado::Error ErrorDe(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const ado::AdoError& a) {
        return a.error();
    } catch (const ErrVb& v) {
        return ErrorDelPrograma(v.Number(), v.Description());
    } catch (const std::exception& x) {
        return ErrorDelPrograma(5, QString::fromUtf8(x.what()));  // invalid procedure call or argument
    } catch (...) {
        return ErrorDelPrograma(5, QString());
    }
    return {};
}

// Runs paso until it completes, showing each failure through dialogo. Retry runs the whole step
// again from its start, so a step must reset any state it sets. Ignore returns true as if the step
// had completed, and any other answer returns false.
bool PasoConErrores(const std::function<void()>& paso, const std::function<int(const ado::Error&)>& dialogo) {
    for (;;) {
        try {
            paso();
            return true;
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
            switch (SegunRespuesta(dialogo(ErrorDe(std::current_exception())))) {
            case TrasError::Reintentar: continue;
            case TrasError::Continuar: return true;
            case TrasError::Salir: return false;
            }
        }
    }
}

// *ignorado is only ever set to true, so the caller must start it as false.
bool PasoTratado(const std::function<void()>& paso, const QString& rutina, bool* ignorado) {
    return PasoConErrores(paso, [&](const ado::Error& e) {
        const int r = gDbPrincipal().TratamientoErrores(e, 18, rutina);
        if (ignorado && SegunRespuesta(r) == TrasError::Continuar) *ignorado = true;
        return r;
    });
}

namespace {

QString MensajeError(const ado::Error& e) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + ErrorLog::NumeroError(e.Number).trimmed() +
           QStringLiteral(") ") + e.Description.trimmed();
}

QString TituloError(const ado::Error& e, const QString& rutina, const QString& fin) {
    return e.Source + (rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina) + fin;
}

}  // namespace

// The log file is opened before the number is checked. An error numbered 0 closes it and returns
// 0, with no dialog and no log line. Otherwise the answer is logged without an accent and
// returned.
short InformarError(const ado::Error& error, int botones, const QString& rutina) {
    const QString ruta = ErrorLog::RutaTemporal();
    const QString mensaje = MensajeError(error);
    const QString titulo = TituloError(error, rutina, QStringLiteral(" Aviso al operador!!! - 2 "));
    const int fd = ErrorLog::Abrir(ruta);
    if (error.Number == 0) {
        ErrorLog::Cerrar(fd);
        return 0;
    }
    const int respuesta = MsgBox(mensaje, botones, titulo);
    ErrorLog::Escribir(fd, ErrorLog::Linea(rutina, mensaje, QStringLiteral(" Respondio : "),
                                           ErrorLog::PalabraRespuesta(respuesta, false)));
    ErrorLog::Cerrar(fd);
    return short(respuesta);
}

// gLogErr, when set, takes the place of VLERR.LOG in the program folder.
QString DB_Dll::RutaLogErrores() const {
    return !gLogErr.isEmpty() ? gLogErr : QDir(Sistema::CarpetaPrograma()).filePath(QStringLiteral("VLERR.LOG"));
}

void DB_Dll::AnotarErrorConservado(const ado::Error& CodErr, const QString& Rutina) {
    // Nobody was asked: the line has the label and no answer word, as an OK answer is written.
    ErrorLog::Agregar(RutaLogErrores(),
                      ErrorLog::Linea(Rutina, MensajeError(CodErr), QStringLiteral(" Respondió : "), QString()));
}

// Follows the same flow as InformarError, but appends to RutaLogErrores and uses the accented
// answer word. Number 0 returns 0 before any dialog or log line.
short DB_Dll::TratamientoErrores(const ado::Error& CodErr, int Botones, const QString& Rutina) {
    const QString ruta = RutaLogErrores();
    const QString mensaje = MensajeError(CodErr);
    const QString titulo = TituloError(CodErr, Rutina, QStringLiteral(" Aviso al operador!!! - 5 "));
    if (CodErr.Number == 0) return 0;
    const int respuesta = MsgBox(mensaje, Botones, titulo);
    ErrorLog::Agregar(ruta, ErrorLog::Linea(Rutina, mensaje, QStringLiteral(" Respondió : "),
                                            ErrorLog::PalabraRespuesta(respuesta, true)));
    return short(respuesta);
}
