/*
 * Writes three kinds of trace rows to the main database: an audit row for each voucher action, an
 * AUX_ERR row for a refused batch, and a Control_Acceso row when the program is entered. The
 * voucher and entry writers gather their columns with AgregarCampoValor, passing true on the first
 * call and false on the rest, and then hand the shared gCamposValores() list to a statement
 * builder. The error writer opens its recordset directly instead, so that a failure of its own
 * cannot set off another error row. Every writer rethrows FinDelPrograma so that a shutdown still
 * goes through, and drops every other exception. RegistrarGrabaErrorAuxEnRunner must run before
 * the statement-list runner can use GrabaErrorAux.
 */
#include "startup/Registros.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "platform/Conversiones.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"

#include <QFileInfo>

namespace {

QString AjustarLargo(const QString& s, int n) { return gUtil().AjustarLargo(s, n); }

// The executable's file name without its folder and without its last extension. It serves as the
// process name whenever a caller passes an empty one.
QString Ejecutable() { return QFileInfo(Sistema::NombreEjecutable()).completeBaseName(); }

// Quotes a text as a single-quoted SQL literal through the main connection, for values that are
// spliced into hand-built queries.
QString Texto(const QString& v) { return gDbPrincipal().SQLValue(Variant(v), QStringLiteral("'")); }

// Refusals that pass by waiting: the server's "Lock request time out period exceeded", and a
// deadlock's victim (the embedded engine's too, when other programs kept taking the blocks of
// the identity marks file).
bool Pasajero(long nativo) { return nativo == 1222 || nativo == 1205; }

}  // namespace

// RegistraIngresoTarea compares this against db.gUsuario with exact case.
QString UsuarioSupervisor() { return QStringLiteral("SUPERVISOR VELARCO KT"); }

void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool Nuevo,
                        bool Modificado, const QString& Detalle, const QString& Cuenta, bool EsError) {
    try {
        if (IdComplemento.isEmpty()) IdComplemento = QStringLiteral("0");
        const QString accion = EsError ? QStringLiteral("ER")
                             : Nuevo   ? QStringLiteral("A")
                             : Modificado ? QStringLiteral("M")
                                          : QStringLiteral("B");
        DB_Dll& db = gDbPrincipal();
        // Process column: the trimmed executable name, a blank, then the extra parameter, brought
        // to 255 characters by AjustarLargo.
        const QString proceso =
            AjustarLargo(Conv::Trim(Ejecutable()) + u' ' + gParametroAdicional, 255);
        const QString t = QStringLiteral("'");
        // Only this first column passes true to AgregarCampoValor. The type code is trimmed and
        // then shaped to 4 characters by FormatoCodigo.
        AgregarCampoValor(QStringLiteral("TC"), gUtil().FormatoCodigo(Conv::Trim(TC), 4), t, true);
        AgregarCampoValor(QStringLiteral("IdComprobante"), IdComprobante, t, false);
        // Unlike its neighbours, this column passes "@" rather than "'" as its quote argument.
        AgregarCampoValor(QStringLiteral("IdComplemento"), IdComplemento, QStringLiteral("@"), false);
        AgregarCampoValor(QStringLiteral("Tipo_accion"), accion, t, false);
        // The server's clock stamps the action, not the workstation's. If the server query fails,
        // FechaServidor falls back to other sources.
        AgregarCampoValor(QStringLiteral("FECHAHORA"), DB_Dll::adodate(FechaServidor()), QString(), false);
        AgregarCampoValor(QStringLiteral("Usuario"), gUsuarioActual, t, false);
        AgregarCampoValor(QStringLiteral("PC"), gSistema().NombreEquipo(), t, false);
        AgregarCampoValor(QStringLiteral("SYSTEMUSER"), Conv::Trim(AjustarLargo(Detalle, 255)), t, false);
        AgregarCampoValor(QStringLiteral("Proceso"), proceso, t, false);
        // ProcesoLote is always written as an empty text.
        AgregarCampoValor(QStringLiteral("ProcesoLote"), QString(), t, false);
        AgregarCampoValor(QStringLiteral("Cuenta"), Conv::Trim(AjustarLargo(Conv::Trim(Cuenta), 15)), t, false);
        QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        // Appends the gathered column and value lists to the INSERT text.
        ArmarListaInsert(sql, gCamposValores(), true);
        db.EjecutaConsultaSQL(sql);
    } catch (const FinDelPrograma&) {
        // Any other failure is dropped, so an audit row can be lost without a word, but it never
        // interrupts the voucher work of the caller.
        throw;
    } catch (...) {
    }
}

bool GrabaErrorAux(const QString& Sentencia, const QString& Proceso, long ErrorNativo, const QString& Descripcion,
                   const QDateTime& Momento) {
    DB_Dll& db = gDbPrincipal();
    // A closed connection returns false, which the caller takes as "write it later".
    if (db.Cnn().State() != ado::adStateOpen) return false;
    const QString proceso = Proceso.isEmpty() ? Ejecutable() : Proceso;
    const QDateTime momento = Momento.isValid() ? Momento : Reloj::Ahora();
    // A server's row locks leave the table free; the embedded engine's write lock is the whole
    // file's. Either way the row is not waited for: a held lock keeps it for later.
    const bool sinEspera = !db.Cnn().EsOracle();
    // grabada means the row reached the table; bloqueada means the failure was one of the refusals
    // that pass with time. Between them they decide at the end between false, true, and the
    // fallback to the log.
    bool grabada = false;
    bool bloqueada = false;
    // Runs a session setting and ignores its failure. A failed SET therefore neither stops the row
    // from being tried nor stops the timeout from being restored.
    auto ejecuta = [&](const QString& sql) {
        try {
            db.Cnn().Execute(sql);
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
        }
    };
    try {
        if (sinEspera) {
            // Inside another's open transaction the row could be undone with it.
            if (db.Cnn().ExecuteRecordset(QStringLiteral("SELECT @@TRANCOUNT"))->Valor(0).toInt64() > 0) return false;
            // With a zero lock timeout, a held lock fails at once with native error 1222 instead
            // of waiting. The setting is put back to -1 (wait with no limit) once the attempt is
            // over.
            ejecuta(QStringLiteral("SET LOCK_TIMEOUT 0"));
        }
        // Opened directly: a failure here must not lead to a dialog or to another row.
        ado::Recordset rs;
        rs.CursorLocation = ado::adUseClient;
        // The single row read through nolock is never used. The open only yields a recordset bound
        // to AUX_ERR's columns, so that AddNew can build the new row.
        rs.Open(db.SS_TSinonimos(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ")), db.Cnn(),
                ado::adOpenDynamic, ado::adLockOptimistic);
        rs.AddNew();
        // Each column is set on its own and its failure ignored, so a missing or mismatched column
        // leaves just that field empty instead of losing the whole row.
        auto poner = [&](const char* campo, const Variant& v) {
            try { rs.Fields().Item(QString::fromLatin1(campo)).SetValue(v); } catch (...) {}
        };
        poner("Proceso", Variant(proceso));
        poner("fecha", Variant(momento));
        poner("Error", Variant(int64_t(ErrorNativo)));
        // The description is brought to 250 characters. The statement text is stored uncut.
        poner("Descripcion", Variant(AjustarLargo(Descripcion, 250)));
        poner("sql", Variant(Sentencia));
        poner("PC", Variant(gSistema().NombreEquipo()));
        poner("Usuario", Variant(gUsuarioActual));
        try {
            // Only an Update that succeeds sets grabada. A refusal with one of the passing native
            // numbers sets bloqueada, and any other refusal leaves both flags false.
            rs.Update();
            grabada = true;
        } catch (const ado::AdoError& e) {
            bloqueada = Pasajero(e.error().NativeError);
        } catch (...) {
        }
        // Closed only on the path where Update did not escape. A failure in Open, AddNew or Close
        // lands in the outer catch.
        rs.Close();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (const ado::AdoError& e) {
        // The OR keeps a bloqueada already set by the Update catch when Close fails afterwards.
        bloqueada = bloqueada || Pasajero(e.error().NativeError);
    } catch (...) {
    }
    if (sinEspera) ejecuta(QStringLiteral("SET LOCK_TIMEOUT -1"));
    // False asks the caller to keep the row and try again later.
    if (bloqueada) return false;
    // Any other failure (the file renamed, a full disk, a read-only file) would not pass by
    // waiting: the row is told in the error log instead.
    if (!grabada) ErrorAuxAlRegistro(Sentencia, proceso, ErrorNativo, Descripcion, momento);
    // True both when the row was written and when it went to the log, because neither case calls
    // for a retry.
    return true;
}

void RegistraIngresoTarea(const QString& Proceso) {
    try {
        DB_Dll& db = gDbPrincipal();
        const QString proceso = Proceso.isEmpty() ? Ejecutable() : Proceso;
        // An empty current user is filled from the connection's login, and it stays filled for
        // later callers.
        if (gUsuarioActual.isEmpty()) gUsuarioActual = db.gUsuario;
        const QString usuario = gUsuarioActual;

        QString tarea;
        // The task is the Nombre of the first row that links the user's TA_TAREAS to a TA_MENU
        // entry whose Proceso contains the process name. For example, process "VENTAS" matches a
        // Proceso of "MODVENTAS".
        QString sql = QStringLiteral(
                          "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                          "FROM TA_TAREAS with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                          "WHERE TA_TAREAS.USUARIO = ") +
                      Texto(usuario) + QStringLiteral(" AND TA_MENU.Proceso LIKE ") +
                      Texto(u'%' + proceso + u'%');
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs);
        bool hayFila = false;
        if (rs.State() == ado::adStateOpen) {
            if (!rs.Eof()) {
                hayFila = true;
                try { tarea = gUtil().LeerCampo(rs.Fields().Item(QStringLiteral("Nombre"))).toString(); } catch (...) {}
            }
        }
        // With no matching row, the task is named after the executable only for a login equal to
        // the database name (ignoring case) or for the supervisor login. Any other user gets an
        // empty task.
        if (!hayFila && (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0 ||
                         db.gUsuario == UsuarioSupervisor()))
            tarea = Ejecutable();
        if (rs.State() == ado::adStateOpen) db.CierraRecordset(rs);

        // The entry time comes from the workstation's clock, unlike RegistraAccionCpte, which uses
        // the server's.
        const QString ahora = DB_Dll::adodate(Reloj::Ahora());
        AgregarCampoValor(QStringLiteral("Maquina"), Conv::Trim(gSistema().NombreEquipo()).toUpper(),
                          QStringLiteral("'"), true);
        AgregarCampoValor(QStringLiteral("Usuario"), Conv::Trim(usuario).toUpper(), QStringLiteral("'"), false);
        AgregarCampoValor(QStringLiteral("Formulario"), Conv::Trim(proceso).toUpper(), QStringLiteral("'"), false);
        AgregarCampoValor(QStringLiteral("Tarea"), Conv::Trim(tarea).toUpper(), QStringLiteral("'"), false);
        AgregarCampoValor(QStringLiteral("Ingreso"), ahora, QString(), false);
        AgregarCampoValor(QStringLiteral("NombreUsuario"), usuario, QStringLiteral("'"), false);
        // A list holding one statement, built by ArmarSentenciaSQL for Control_Acceso from the
        // gathered columns and then run by GActualizarDatoScript.
        ListaSentencias lista(1);
        ArmarSentenciaSQL(gCamposValores(), lista, QStringLiteral("Control_Acceso"));
        // A database opened for reading has told the operator so as it opened: the row it cannot
        // take goes to the error log without a second box.
        GActualizarDatoScript(lista, false, false, db.Cnn().Mode != ado::adModeRead);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

// Until this runs, the statement-list runner has no GrabaErrorAux to call. The lambda only
// forwards all five arguments.
void RegistrarGrabaErrorAuxEnRunner() {
    RegistrarGrabaErrorAux(
        [](const QString& s, const QString& p, long n, const QString& d, const QDateTime& m) {
            return GrabaErrorAux(s, p, n, d, m);
        });
}
