#include "startup/Inicio.h"

#include "data/DB_Dll.h"
#include "support/Q2Reportes.h"
#include "support/Q2Util.h"
#include "platform/Dialogos.h"
#include "platform/ArgumentosOcultos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/ado/Ado.h"
#include "startup/ContextoUsuario.h"
#include "startup/Estadisticas.h"
#include "startup/IniEstacion.h"
#include "startup/LineaParametros.h"
#include "startup/Registros.h"
#include "startup/UsuarioValido.h"
#include "startup/frmAcceso.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <stdexcept>

namespace {
CartelInicio& Cartel() {
    static CartelInicio c;
    return c;
}
MotorConsultasInicio& Motor() {
    static MotorConsultasInicio m;
    return m;
}

void CerrarCartel() {
    try {
        if (Cartel().Cerrar) Cartel().Cerrar();
    } catch (...) {
    }
}

// Ends the program; the banner goes first.
[[noreturn]] void Terminar() {
    CerrarCartel();
    Salida::Terminar(0);
}

const QString kCrLf = QStringLiteral("\r\n");

// Opens the main connection with the fields already set, then the statistics database.
// A damaged database file has been shown once: nothing further is read from it, and a user with
// the right password is not sent back to the log-in dialog.
void FinSiArchivoDanado() {
    if (gDbPrincipal().gArchivoDanado) Terminar();
}

void Abrir(const QString& usuario, const QString& servidor, QString& connString, long cursorLocation) {
    DB_Dll& db = gDbPrincipal();
    db.gArchivoDanado = false;
    db.OpenServerADODB(usuario.trimmed().isEmpty() || servidor.trimmed().isEmpty(), cursorLocation, connString,
                       true, true);
    // The connection object has already shown its own messages.
    if (!db.gOpenFlag) Terminar();
    FinSiArchivoDanado();

    VerificaConexionVL();
    db.Cnn().CommandTimeout = gTimeOut;
    db.Cnn().IsolationLevel = ado::adXactReadUncommitted;
}

// The lookup engine and the settings, on an open main connection.
void Preparar(const QString& carpeta) {
    DB_Dll& db = gDbPrincipal();
    if (db.gDBName.isEmpty()) return;
    gCadenaODBC = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") + db.gUsuario +
                  QStringLiteral("; PWD=") + db.gUserPassWord;
    gReporte().PrepararRutas(carpeta);
    db.Cnn().SetDefaultDatabase(db.gDBName);
    const QString mascaras = carpeta + QStringLiteral("consultas.vkz");
    if (Motor().Preparar) Motor().Preparar(db.gConnString, true, mascaras);
    // Only a missing file gets the default masks: an existing one, even empty, is the user's.
    if (!QFileInfo::exists(mascaras) && Motor().MascarasConsultaPorDefecto) Motor().MascarasConsultaPorDefecto();
    CfgMasUsadas(carpeta);
}

enum class Intentos { Valido, Reconectar };

// Steps 14 and 15: up to three tries through the log-in dialog.
Intentos TresIntentos() {
    DB_Dll& db = gDbPrincipal();
    MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!") + kCrLf +
               QStringLiteral("Intentelo nuevamente"),
           vbCritical, QStringLiteral("Atencion!"));
    for (int intento = 1; intento <= 3; ++intento) {
        frmAcceso& f = FrmAcceso();
        f.TxtDbName->setText(db.gDBName);
        f.TxtServidor->setText(db.gServidor);
        f.TxtUserId->setText(gUsuarioActual);
        f.TxtUserPassword->setText(gClaveActual);
        f.CboPlataformaDB->setCurrentIndex(0);
        MostrarModal(f);
        if (!f.Aceptar) Terminar();
        if (UsuarioValido(gUsuarioActual, gClaveActual)) {
            const QString dbName = f.TxtDbName->text();
            const QString servidor = f.TxtServidor->text();
            if (dbName.compare(db.gDBName, Qt::CaseInsensitive) == 0 &&
                servidor.compare(db.gServidor, Qt::CaseInsensitive) == 0)
                return Intentos::Valido;
            db.gDBName = dbName;
            db.gServidor = servidor;
            return Intentos::Reconectar;
        }
        MsgBox(QStringLiteral("Usuario o Clave incorrecta"), vbInformation, QStringLiteral("Atencion"));
        QString complemento;
        RegistraAccionCpte(QString(), QString(), complemento, true, false,
                           QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    }
    MsgBox(QStringLiteral("Demasiados intentos para iniciar sesion!") + kCrLf +
               QStringLiteral("Comuniquese con el administrador de sistemas"),
           vbCritical, QStringLiteral("Atencion!"));
    Terminar();
}
}  // namespace

void RegistrarCartelInicio(CartelInicio cartel) { Cartel() = std::move(cartel); }
void RegistrarMotorConsultas(MotorConsultasInicio motor) { Motor() = std::move(motor); }

QString LineaDeComandoPrograma() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args.join(u' ');
}

void OcultarClaveDeLaLinea(const QString& lineaDeComando) {
    const auto [inicio, fin] = TramoItemLinea(lineaDeComando, QStringLiteral("@Password"));
    // A mask of one width, short enough to fit any password: the process list tells neither the
    // password nor its length.
    if (inicio >= 0 && fin > inicio) Sistema::OcultarEnArgumentos(inicio, fin, QStringLiteral("=*"));
}

void VerificaConexion(bool UltimoValor, const QString& parametros, QString& connString, long cursorLocation) {
    try {
        if (Cartel().Inicio) Cartel().Inicio(QStringLiteral("Conectando Base de Datos"), false);
        if (Cartel().Mostrar)
            Cartel().Mostrar(QStringLiteral("Iniciando Aplicacion"), Sistema::NombreEjecutable(),
                             QStringLiteral("Espere por favor"));

        const QString carpeta = gUtil().ConBarraFinal(Sistema::CarpetaPrograma());
        gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/zavurirevir.chm");
        gColorLetra = 0;
        gColorFondo = 16777215;

        QString texto = parametros.isEmpty() ? LineaDeComandoPrograma() : parametros;
        bool deLosArgumentos = parametros.isEmpty();
        if (texto.trimmed().isEmpty() && UltimoValor) {
            deLosArgumentos = false;
            const auto u = IniEstacion::LeerUltimaConexion(IniEstacion::EstacionSinCortar());
            texto = LineaUltimaConexion(u.Servidor, u.DbName, gUtil().Decodificar(u.Usuario),
                                        gUtil().Decodificar(u.UserPassWord));
        }

        gEstacion = IniEstacion::Estacion();
        gEstiloBarras = IniEstacion::LeerFlatToolbars(gEstacion);

        DB_Dll& db = gDbPrincipal();
        QString usuario, servidor;
        if (!db.gOpenFlag) {
            // An item without its ";" reads as the rules say and the sequence goes on.
            const LineaParametros p = LineaParametros::Leer(texto);
            if (deLosArgumentos) OcultarClaveDeLaLinea(texto);
            gParametroAdicional = p.ParametroAdicional;
            gParametroMenu = p.Menu;
            servidor = p.Servidor;
            usuario = p.Usuario;
            gUsuarioActual = p.UsuarioActual;
            gCajaActual = p.Caja;
            if (p.HayPassword) gClaveActual = p.Password;
            if (p.Oracle && connString.isEmpty())
                connString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + p.DbName +
                             QStringLiteral(";User Id=") + p.Usuario + QStringLiteral(";Password=") + p.Password +
                             u';';

            // The database login is the workstation's, never derived from the database name.
            const auto login = IniEstacion::LeerLoginSQL(gEstacion);
            db.gDBName = p.DbName;
            db.gUsuario = login.Usuario;
            db.gUserPassWord = gUtil().Decodificar(login.Clave);
            db.gServidor = ObtieneIP(servidor);
            // Without a user or a server the connection object asks through the log-in dialog.
            Abrir(usuario, servidor, connString, cursorLocation);
        }
        Preparar(carpeta);
        FinSiArchivoDanado();
        while (!UsuarioValido(gUsuarioActual, gClaveActual)) {
            FinSiArchivoDanado();
            if (TresIntentos() == Intentos::Valido) break;
            // Another database or server was chosen in the dialog: connect to it (the command
            // line does not override the dialog's database and server). Whether the connection
            // object asks again goes by the command line's user, as at the first opening.
            Abrir(usuario, db.gServidor, connString, cursorLocation);
            Preparar(carpeta);
        }
        RegistraIngresoTarea(QString());
        CerrarCartel();
    } catch (const FinDelPrograma&) {
        CerrarCartel();
        throw;
    } catch (...) {
        // Any other failure ends the program without a message of its own.
        Terminar();
    }
}
