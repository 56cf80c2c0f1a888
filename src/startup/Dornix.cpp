/*
 * Gets a one-time sign-in ticket from the hosted product's server and opens it in a browser app
 * window. OpenDornixLink splits the menu command into a base address and a module, builds a
 * session name, and passes the main connection's SQL credentials and the current user to
 * OpenDornix. OpenDornix checks that every required value is present, then calls RequestTicket,
 * which POSTs the credentials form-encoded and returns either the ticket text or a message. When
 * the server answers 428, OpenDornixLink asks once for the database Id through AskDornixIdBase,
 * which stores it in TA_CONFIGURACION, and then retries. Every request reads its time-outs from a
 * function-local static that FijarTiemposTicket replaces.
 */
#include "startup/Dornix.h"

#include "data/DB_Dll.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Procesos.h"
#include "platform/Sistema.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"

#include <QUrl>
#include <cmath>
#include <exception>

namespace {
// Joins the lines of every message built here for a message box.
const QString kCrLf = QStringLiteral("\r\n");
// The maker's support line shown when the database Id is missing.
const QString kTelefonoSoporte = QStringLiteral("+54 9 11 4000-0000");

// A function-local static, default-constructed on first use; FijarTiemposTicket overwrites it, and
// each later RequestTicket reads the current value.
TiemposTicket& Tiempos() {
    static TiemposTicket t;
    return t;
}

// 401 and 403 share one hint, and any 5xx gets the server-side hint. Every other status, 2xx
// included, gets the generic hint.
QString Hint(int status) {
    if (status == 400)
        return QStringLiteral("La solicitud llego a Dornix, pero algun dato enviado no es valido. Revisar nombres de campos y modulo.");
    if (status == 401 || status == 403)
        return QStringLiteral("Dornix rechazo las credenciales o permisos. Revisar usuario/clave del sistema y credenciales SQL.");
    if (status == 404)
        return QStringLiteral("No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que Dornix tenga publicado POST /api/clientepc/auth-ticket.");
    if (status == 405)
        return QStringLiteral("El endpoint existe, pero no acepta POST. Revisar la ruta /api/clientepc/auth-ticket en Dornix.");
    if (status == 428)
        return QStringLiteral("Falta configurar Cfg(\"DORNIX_IDBASE\") en este equipo (Id de la base en QUIM_CENTRAL).");
    if (status >= 500 && status <= 599)
        return QStringLiteral("Dornix recibio la solicitud pero fallo del lado servidor. Revisar logs de Dornix.");
    return QStringLiteral("Revisar respuesta HTTP y logs de Dornix.");
}

// Builds the message for failures that come before any status: an unsafe address, a time-out or a
// transport error. It shows the SQL server and database names but never a credential.
QString ErrorDeIntercambio(const QString& url, const QString& modulo, const QString& servidor,
                           const QString& baseDatos, const QString& detalle) {
    return QStringLiteral("No se pudo solicitar el ticket a Dornix.") + kCrLf + QStringLiteral("URL: ") + url + kCrLf +
           QStringLiteral("Modulo: ") + modulo + kCrLf + QStringLiteral("Base: ") + servidor + QStringLiteral(" / ") +
           baseDatos + kCrLf + QStringLiteral("Detalle: ") + detalle;
}

// "localhost" matches by name in any letter case; every other host is left to
// Http::DireccionLoopback.
bool EsLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    return Http::DireccionLoopback(host);
}

// Why the address may not carry credentials; "" when it may.
QString DireccionInsegura(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("La direccion no es valida.");
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https")) return QString();
    if (esquema == QLatin1String("http") && EsLoopback(url.host())) return QString();
    return QStringLiteral("Las credenciales solo se envian por https.");
}

}  // namespace

void FijarTiemposTicket(const TiemposTicket& t) { Tiempos() = t; }

// toPercentEncoding escapes the UTF-8 bytes of every character except letters, digits and "-._~",
// so the result is plain ASCII and fromLatin1 loses nothing; "a b&c" becomes "a%20b%26c".
QString UrlEncodeUtf8(const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); }

QString AppUrlFromCommand(const QString& comando) {
    const qsizetype p = comando.indexOf(QStringLiteral("--app="), 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    QString resto = comando.mid(p + 6).trimmed();
    if (resto.isEmpty()) return QString();
    if (resto.startsWith(u'"') || resto.startsWith(u'\'')) {
        const QChar comilla = resto.at(0);
        const qsizetype fin = resto.indexOf(comilla, 1);
        resto = fin < 0 ? resto.mid(1) : resto.mid(1, fin - 1);
    } else {
        const qsizetype fin = resto.indexOf(u' ');
        if (fin >= 0) resto = resto.left(fin);
    }
    return resto.trimmed();
}

QString BaseUrlOf(const QString& url) {
    const qsizetype p = url.indexOf(QStringLiteral("://"));
    if (p < 0) return QString();
    const qsizetype barra = url.indexOf(u'/', p + 3);
    return barra < 0 ? url : url.left(barra);
}

QString ModuleOfUrl(const QString& url) {
    const QString base = BaseUrlOf(url);
    if (base.isEmpty()) return QString();
    QString resto = url.mid(base.size());
    if (resto.startsWith(u'/')) resto = resto.mid(1);
    const qsizetype q = resto.indexOf(u'?');
    if (q >= 0) resto = resto.left(q);
    const qsizetype h = resto.indexOf(u'#');
    if (h >= 0) resto = resto.left(h);
    return resto.trimmed();
}

// The response body is appended only when it is not blank; the header lines are always present.
QString TicketErrorMessage(int status, const QString& url, const QString& baseUrl, const QString& modulo,
                           const QString& servidor, const QString& baseDatos, const QString& usuarioSistema,
                           const QString& cuerpo) {
    QString m = QStringLiteral("No se pudo obtener el ticket de Dornix.") + kCrLf + kCrLf + QStringLiteral("HTTP: ") +
                QString::number(status) + kCrLf + QStringLiteral("URL llamada: ") + url + kCrLf +
                QStringLiteral("URL base: ") + baseUrl + kCrLf + QStringLiteral("Modulo: ") + modulo + kCrLf +
                QStringLiteral("Servidor/Base SQL: ") + servidor + QStringLiteral(" / ") + baseDatos + kCrLf +
                QStringLiteral("Usuario sistema: ") + usuarioSistema + kCrLf + kCrLf + QStringLiteral("Pista: ") +
                Hint(status);
    if (!cuerpo.trimmed().isEmpty()) m += kCrLf + kCrLf + QStringLiteral("Respuesta Dornix:") + kCrLf + cuerpo;
    return m;
}

QString RequestTicket(const QString& baseUrl, const QString& modulo, const QString& servidor,
                      const QString& baseDatos, const QString& usuarioSql, const QString& claveSql,
                      const QString& usuarioSistema, const QString& claveSistema, const QString& nombreSesion,
                      const QString& idBase, bool& necesitaId, QString& mensaje) {
    // OpenDornix has already trimmed baseUrl and chopped one trailing slash from it, so this join
    // normally has a single slash.
    const QString url = baseUrl + QStringLiteral("/api/clientepc/auth-ticket");
    const QUrl direccion(url);
    // The address is vetted before any credential is encoded, so nothing is sent to a refused
    // address.
    const QString insegura = DireccionInsegura(direccion);
    if (!insegura.isEmpty()) {
        mensaje = ErrorDeIntercambio(url, modulo, servidor, baseDatos, insegura);
        return QString();
    }
    // Each value is percent-encoded, so an '&' or '=' inside a password cannot split or forge a
    // pair.
    QStringList pares = {
        QStringLiteral("servidor=") + UrlEncodeUtf8(servidor),
        QStringLiteral("baseDatos=") + UrlEncodeUtf8(baseDatos),
        QStringLiteral("usuarioSql=") + UrlEncodeUtf8(usuarioSql),
        QStringLiteral("passwordSql=") + UrlEncodeUtf8(claveSql),
        QStringLiteral("usuarioSistema=") + UrlEncodeUtf8(usuarioSistema),
        QStringLiteral("passwordSistema=") + UrlEncodeUtf8(claveSistema),
        QStringLiteral("modulo=") + UrlEncodeUtf8(modulo),
    };
    // The optional fields are sent only when they are not blank. The Id is sent trimmed, under the
    // name idBaseCentral.
    if (!nombreSesion.trimmed().isEmpty()) pares << QStringLiteral("nombreSesion=") + UrlEncodeUtf8(nombreSesion);
    if (!idBase.trimmed().isEmpty()) pares << QStringLiteral("idBaseCentral=") + UrlEncodeUtf8(idBase.trimmed());

    // The success body is the ticket itself, which is why plain text is requested.
    const Http::Respuesta r = Http::Post(direccion, "application/x-www-form-urlencoded; charset=utf-8",
                                         pares.join(u'&').toUtf8(), {{"Accept", "text/plain"}}, Tiempos());
    // The time-out is checked first, so it is reported as a time-out whatever Error holds.
    if (r.Vencido) {
        mensaje = ErrorDeIntercambio(url, modulo, servidor, baseDatos, QStringLiteral("Se agoto el tiempo de espera."));
        return QString();
    }
    if (!r.Error.isEmpty()) {
        mensaje = ErrorDeIntercambio(url, modulo, servidor, baseDatos, r.Error);
        return QString();
    }
    const QString texto = QString::fromUtf8(r.Cuerpo);
    // Any 2xx returns the trimmed body. An empty body gives "", and OpenDornix then reports that
    // no ticket came back.
    if (r.Status >= 200 && r.Status <= 299) return texto.trimmed();
    // 428 is the server's sign that the database Id is missing. The flag lets OpenDornixLink ask
    // for the Id and retry.
    if (r.Status == 428) necesitaId = true;
    // A server that echoes what it received must not put a password on screen.
    QString cuerpo = texto.trimmed();
    // Both the raw and the percent-encoded form of each password are masked, because the echo may
    // hold either. Empty passwords are skipped.
    for (const QString& clave : {claveSql, claveSistema}) {
        if (clave.isEmpty()) continue;
        cuerpo.replace(clave, QStringLiteral("****"));
        cuerpo.replace(UrlEncodeUtf8(clave), QStringLiteral("****"));
    }
    // Masking happens before the 500-character cut, so a password that straddles the cut is still
    // hidden.
    mensaje = TicketErrorMessage(r.Status, url, baseUrl, modulo, servidor, baseDatos, usuarioSistema, cuerpo.left(500));
    return QString();
}

bool OpenDornix(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                const QString& usuarioSql, const QString& claveSql, const QString& usuarioSistema,
                const QString& claveSistema, const QString& nombreSesion, const QString& idBase, bool& necesitaId,
                QString& mensaje) {
    // The outputs are reset first because RequestTicket only ever sets necesitaId to true, never
    // back to false.
    mensaje.clear();
    necesitaId = false;
    try {
        QString base = baseUrl.trimmed();
        const QString mod = modulo.trimmed();
        if (base.endsWith(u'/')) base.chop(1);
        // The values are checked in this order, and the first one that is blank (whitespace only
        // counts as blank) decides the message. Only the base and the module are sent trimmed; the
        // other values go as given.
        const std::pair<const QString*, const char*> requeridos[] = {
            {&base, "Falta serverBaseUrl."},
            {&mod, "Falta modulo."},
            {&servidor, "Falta servidor SQL."},
            {&baseDatos, "Falta base de datos."},
            {&usuarioSql, "Falta usuario SQL."},
            {&claveSql, "Falta clave SQL."},
            {&usuarioSistema, "Falta usuario del sistema."},
            {&claveSistema, "Falta clave del sistema."},
        };
        for (const auto& [valor, texto] : requeridos) {
            if (valor->trimmed().isEmpty()) {
                mensaje = QString::fromUtf8(texto);
                return false;
            }
        }
        const QString ticket = RequestTicket(base, mod, servidor, baseDatos, usuarioSql, claveSql, usuarioSistema,
                                             claveSistema, nombreSesion, idBase, necesitaId, mensaje);
        if (ticket.isEmpty()) {
            if (mensaje.isEmpty()) mensaje = QStringLiteral("Dornix no devolvio ticket.");
            return false;
        }
        const QString consumo = base + QStringLiteral("/clientepc/consume?t=");
        const int codigo = LaunchEdgeApp(consumo + UrlEncodeUtf8(ticket));
        // The code is reported as a ShellExecute code, whose values above 32 mean success. The
        // failure message below repeats the address without the ticket.
        if (codigo > 32) return true;
        // The ticket is never shown.
        mensaje = QStringLiteral("No se pudo abrir Dornix en modo app de Edge.") + kCrLf + QStringLiteral("URL: ") +
                  consumo + kCrLf + QStringLiteral("Comando: msedge --app=") + consumo + kCrLf +
                  QStringLiteral("Codigo ShellExecute: ") + QString::number(codigo);
        return false;
    } catch (const std::exception& e) {
        // Any std::exception from building or sending the request becomes a message instead of
        // leaving the function.
        mensaje = QStringLiteral("No se pudo abrir Dornix.") + kCrLf + QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool AskDornixIdBase() {
    const QString prompt =
        QStringLiteral("Este equipo todavia no tiene configurado el Id de base de Dornix SaaS.") + kCrLf + kCrLf +
        QStringLiteral("Es el numero que identifica esta base en QUIM_CENTRAL (Admin > Bases dentro de Dornix).") +
        kCrLf + kCrLf +
        QStringLiteral("Si no lo sabes, consultale al administrador del sistema o escribinos por WhatsApp al ") +
        kTelefonoSoporte + u'.';
    const auto respuesta = InputBox(prompt, QStringLiteral("Dornix - Falta un dato de configuracion"));
    // A cancelled dialog and a blank entry both lead to the same informational message.
    const QString texto = respuesta.value_or(QString()).trimmed();
    if (texto.isEmpty()) {
        MsgBox(QStringLiteral("No se configuro el Id de base.") + kCrLf +
                   QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
                   kTelefonoSoporte + QStringLiteral(" para poder abrir este modulo."),
               vbInformation, QStringLiteral("Dornix"));
        return false;
    }
    const auto numero = Conv::LeerNumero(texto);
    if (!numero) {
        MsgBox(QStringLiteral("El Id de base tiene que ser un numero.") + kCrLf +
                   QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
                   kTelefonoSoporte + u'.',
               vbExclamation, QStringLiteral("Dornix"));
        return false;
    }
    // The number is rounded to the nearest integer, so "12.6" is stored as 13. It must lie between
    // 1 and the largest 32-bit signed value.
    const double redondo = std::nearbyint(numero->valor);
    if (redondo <= 0 || redondo > 2147483647.0) {
        MsgBox(QStringLiteral("El Id de base no es valido."), vbExclamation, QStringLiteral("Dornix"));
        return false;
    }
    // The Id contains only digits, so it goes into the SQL text as a plain literal.
    const QString id = QString::number(qint64(redondo));
    DB_Dll& db = gDbPrincipal();
    // The insert adds the row only if it is missing, and the update then sets the value; together
    // they work whether or not the row existed.
    const QString sentencias[] = {
        QStringLiteral("IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'DORNIX_IDBASE') "
                       "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'DORNIX_IDBASE', '") +
            id + QStringLiteral("')"),
        QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + id + QStringLiteral("' WHERE CLAVE = 'DORNIX_IDBASE'"),
    };
    for (const QString& s : sentencias) {
        QString sql = s;
        long filas = 0;
        // Failure is read from the connection's Errors collection after each statement, and the
        // first error is shown. If the insert fails, the update never runs.
        db.EjecutaConsultaSQL(sql, filas);
        const ado::Errors& errores = db.Cnn().Errors();
        if (errores.Count() > 0) {
            MsgBox(QStringLiteral("No se pudo guardar el Id de base.") + kCrLf + errores.Item(0).Description, vbCritical,
                   QStringLiteral("Dornix"));
            return false;
        }
    }
    return true;
}

// Returns false only when the command is not a link of the product: no --app address, no
// "directo=1", or no base or module. Every other outcome returns true, failures included, so the
// caller does not also open the bare address.
bool OpenDornixLink(const QString& comando, bool mostrarMensajes) {
    const QString url = AppUrlFromCommand(comando);
    if (url.isEmpty() || !url.contains(QStringLiteral("directo=1"), Qt::CaseInsensitive)) return false;
    const QString base = BaseUrlOf(url);
    const QString modulo = ModuleOfUrl(url);
    if (base.isEmpty() || modulo.isEmpty()) return false;
    try {
        // Names the session as executable|user|computer, for example "app.exe|USR|PC01".
        const QString sesion = Sistema::NombreEjecutable() + u'|' + gUsuarioActual + u'|' +
                               Sistema::Entorno(QStringLiteral("COMPUTERNAME"));
        const DB_Dll& db = gDbPrincipal();
        bool preguntado = false;
        for (;;) {
            // DORNIX_IDBASE is read again on each pass, so an Id stored by AskDornixIdBase is sent
            // on the retry.
            const QString id = Cfg(QStringLiteral("DORNIX_IDBASE"), QStringLiteral("DATOS")).trimmed();
            bool necesitaId = false;
            QString mensaje;
            if (OpenDornix(base, modulo, db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord, gUsuarioActual,
                           gClaveActual, sesion, id, necesitaId, mensaje))
                return true;
            // preguntado limits asking to once; a second 428 falls through to the error message.
            if (necesitaId && !preguntado) {
                preguntado = true;
                if (AskDornixIdBase()) continue;
                // The user declined or the save failed, and AskDornixIdBase has already shown its
                // own message.
                return true;
            }
            if (mostrarMensajes) MsgBox(mensaje, vbCritical, QStringLiteral("Dornix"));
            return true;
        }
    } catch (const std::exception& e) {
        if (mostrarMensajes)
            MsgBox(QStringLiteral("No se pudo abrir Dornix.") + kCrLf + QString::fromLocal8Bit(e.what()), vbCritical,
                   QStringLiteral("Dornix"));
        return true;
    }
}
