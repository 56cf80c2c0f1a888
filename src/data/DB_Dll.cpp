// The connection object: instances, hooks of start-up, and opening a connection.
#include "data/DB_Dll.h"

#include "data/ModGlobal.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"

#include <array>

namespace {

// Five slots, one per accessor below (index 0 principal to 4 grupo), built as empty pointers on
// the first call and shared by every later call; Instancia fills a slot only when it is first
// asked for.
std::array<std::unique_ptr<DB_Dll>, 5>& Instancias() {
    static std::array<std::unique_ptr<DB_Dll>, 5> a;
    return a;
}

// Builds the instance in slot i on first use and returns the same object afterwards, so every
// caller of one accessor shares one connection and its fields; the accessors pass only 0 to 4.
DB_Dll& Instancia(size_t i) {
    auto& p = Instancias()[i];
    if (!p) p = std::make_unique<DB_Dll>();
    return *p;
}

// Stand-in for the log-in dialog until start-up registers it: asks the server and the
// database through the dialog service.
void AccesoPorDefecto(DatosAcceso& d) {
    // Both answers are kept until the end: cancelling either box returns before anything is
    // written, so a server typed before a cancelled database box is dropped and Aceptar stays
    // false, which MostrarDialogoAcceso reads as a cancelled log-in.
    auto servidor = InputBox(QStringLiteral("Servidor:"), QStringLiteral("Acceso"), d.TxtServidor);
    if (!servidor) return;
    auto base = InputBox(QStringLiteral("Base de Datos:"), QStringLiteral("Acceso"), d.TxtDbName);
    if (!base) return;
    d.TxtServidor = *servidor;
    d.TxtDbName = *base;
    d.Aceptar = true;
}

// Empty until RegistrarDialogoAcceso stores a dialog; MostrarDialogoAcceso tests it and falls back
// to AccesoPorDefecto while it is empty.
std::function<void(DatosAcceso&)>& DialogoAcceso() {
    static std::function<void(DatosAcceso&)> f;
    return f;
}

// Each function member may be empty, so every reader tests a member before calling it.
ContextoUsuarioDatos& Contexto() {
    static ContextoUsuarioDatos c;
    return c;
}

// A connection-string value that holds ";" or a quote is quoted, so it cannot add an attribute.
QString ValorConexion(const QString& v) {
    // A plain value is returned as is; "a;b" becomes "a;b" in double quotes, a"b becomes 'a"b',
    // and a value with both quote kinds, a'b"c, is wrapped in double quotes with its inner double
    // quote doubled.
    if (!v.contains(u';') && !v.contains(u'\'') && !v.contains(u'"')) return v;
    if (!v.contains(u'"')) return u'"' + v + u'"';
    if (!v.contains(u'\'')) return u'\'' + v + u'\'';
    QString d = v;
    d.replace(u'"', QStringLiteral("\"\""));
    return u'"' + d + u'"';
}

// The numeric value of a flag read as text: 1, 1.0 and 1,0 are 1.
double ValorFlag(const QString& texto) {
    // Commas become points before Conv::Val, so "1,0" is read as "1.0" and gives 1; the copy
    // leaves the caller's text untouched.
    return Conv::Val(QString(texto).replace(u',', u'.'));
}

}  // namespace

DB_Dll& gDbPrincipal() { return Instancia(0); }
DB_Dll& gDbStats() { return Instancia(1); }
DB_Dll& gDbRemota() { return Instancia(2); }
DB_Dll& gDbConsultas() { return Instancia(3); }
DB_Dll& gDbGrupo() { return Instancia(4); }

// Each reset destroys the instance and its connection; the next accessor call builds a fresh one
// with default fields.
void ReiniciarInstanciasDB() {
    for (auto& p : Instancias()) p.reset();
}

void RegistrarDialogoAcceso(std::function<void(DatosAcceso&)> dialogo) { DialogoAcceso() = std::move(dialogo); }

void RegistrarContextoUsuario(ContextoUsuarioDatos contexto) { Contexto() = std::move(contexto); }
const ContextoUsuarioDatos& ContextoUsuario() { return Contexto(); }

// Built empty on first use, so callers never see a null connection; opening it is left to
// OpenServerADODB and OpenLocalADODB.
ado::Connection& DB_Dll::Cnn() {
    if (!gCnn) gCnn = std::make_unique<ado::Connection>();
    return *gCnn;
}

bool DB_Dll::EsOracle() { return Cnn().EsOracle(); }

QString DB_Dll::ArmarConnString() const {
    // The Oracle branch uses gDBName as the data source and leaves out gServidor, the timeout and
    // gExtended.
    if (gServidor.contains(u'#')) {
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + ValorConexion(gDBName) +
               QStringLiteral(";User Id=") + ValorConexion(gUsuario) + QStringLiteral(";Password=") +
               ValorConexion(gUserPassWord) + u';';
    }
    QString s = QStringLiteral("PROVIDER=") + pSQLOLEDB() + u';' + QStringLiteral("Server=") + ValorConexion(gServidor) +
                u';' + QStringLiteral("Database =") + ValorConexion(gDBName) + u';' + QStringLiteral("UId=") +
                ValorConexion(gUsuario) + u';' + QStringLiteral("Pwd=") + ValorConexion(gUserPassWord) + u';';
    // The search sees only the text built so far, not gExtended, so "Connect Timeout=5;" is added
    // unless a field value itself holds that text.
    if (!s.contains(QStringLiteral("Connect Timeout="), Qt::CaseInsensitive)) s += QStringLiteral("Connect Timeout=5;");
    return s + gExtended;
}

// The dialog starts from the current fields and the application user; on Conectar its server and
// database are copied back and the provider is chosen, and Oracle prefixes "#", so "srv" becomes
// "#srv" and ArmarConnString takes its Oracle branch. A cancel clears gOpenFlag, which
// OpenServerADODB checks.
void DB_Dll::MostrarDialogoAcceso(const QString& usuarioDb, const QString& claveDb) {
    DatosAcceso d;
    d.TxtDbName = gDBName;
    d.TxtServidor = gServidor;
    const auto& ctx = Contexto();
    d.TxtUserId = ctx.UsuarioActual ? ctx.UsuarioActual() : QString();
    d.TxtUserPassword = ctx.ClaveActual ? ctx.ClaveActual() : QString();
    d.CboPlataformaDB = 0;
    if (DialogoAcceso()) DialogoAcceso()(d);
    else AccesoPorDefecto(d);
    if (d.Aceptar) {
        gOpenFlag = true;
        gDBName = d.TxtDbName;
        gServidor = d.TxtServidor;
        if (d.CboPlataformaDB > 0) {
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            if (!gServidor.contains(u'#')) gServidor.prepend(u'#');
        } else {
            gProveedor = pSQLOLEDB();
        }
    } else {
        gOpenFlag = false;
    }
    // The database login never comes from the dialog.
    gUsuario = usuarioDb;
    gUserPassWord = claveDb;
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    // Set first so that only the dialog or the error handler below can clear it; callers read the
    // outcome from this flag.
    gOpenFlag = true;
    if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
    // Captured before any dialog runs so that every later MostrarDialogoAcceso call, including
    // those made from retries, restores this same login.
    const QString usuarioDb = gUsuario;
    const QString claveDb = gUserPassWord;
    // A blank or whitespace-only ConnString means the string is built from the current fields.
    if (ConnString.trimmed().isEmpty()) gConnString = ArmarConnString();
    else gConnString = ConnString;
    if (PideParametrosSQL) {
        MostrarDialogoAcceso(usuarioDb, claveDb);
        if (!gOpenFlag) return;
        // Rebuilt because the dialog may have changed the server, the database and the provider; a
        // ConnString passed in is dropped here.
        gConnString = ArmarConnString();
    }

    // cerradaUnaVez limits the close-and-retry to one per call; terminar lets a step end the
    // sequence without an error.
    bool cerradaUnaVez = false;
    bool terminar = false;
    // A failed step: an open connection is closed and the step retried once; otherwise the
    // connection dialog may ask to try again (retry) or the call ends.
    auto dialogo = [&](const ado::Error& e) -> int {
        // The connection was already open: it is closed, with any error from Close swallowed, and
        // the step is retried.
        if (e.Number == ado::adErrObjectOpen && !cerradaUnaVez) {
            cerradaUnaVez = true;
            try {
                Cnn().Close();
            } catch (...) {
            }
            return vbRetry;
        }
        // Without messages, every other error ends the call quietly with the flag cleared.
        if (!MuestraError) {
            gOpenFlag = false;
            return vbAbort;
        }
        if (Cnn().Errors().Count() == 0) {
            // The call ends without a connection to trust: callers read the flag alone.
            MsgBox(e.Description);
            gOpenFlag = false;
            return vbAbort;
        }
        // The message uses the first entry of the connection's error list; the number keeps its
        // low 32 bits read as signed, so 4294967295 prints as -1.
        const ado::Error& p = Cnn().Errors().Item(0);
        const QString cr = QStringLiteral("\r");
        const QString crlf = QStringLiteral("\r\n");
        const QString texto =
            QStringLiteral(" Estado de Sql: ") + p.SQLState + cr + QStringLiteral("Numero de Error: ") +
            QString::number(int32_t(uint32_t(uint64_t(p.Number)))) + cr + QStringLiteral("Descripcion: ") +
            p.Description + cr + QStringLiteral("Codigo Nativo: ") + QString::number(p.NativeError) + cr + crlf +
            QStringLiteral("Nombre de Proceso: ") + Sistema::NombreEjecutable() + cr + crlf + crlf +
            QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
            QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
                           "por ejemplo : ") +
            gDbPrincipal().gServidor + QStringLiteral("\\QUIMBRA") + crlf +
            QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + gDbPrincipal().gUsuario +
            QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
        // Yes clears the errors and shows the log-in again; a cancel there aborts, otherwise the
        // string is rebuilt and the failed step retried.
        if (MsgBox(texto, vbYesNo + vbCritical, QStringLiteral(" Error de Conexion a Base de Datos")) == vbYes) {
            Cnn().Errors().Clear();
            MostrarDialogoAcceso(usuarioDb, claveDb);
            if (!gOpenFlag) return vbAbort;
            gConnString = ArmarConnString();
            return vbRetry;
        }
        gOpenFlag = false;
        return vbAbort;
    };

    // The steps run in this order through PasoConErrores, which retries or abandons a failed step
    // as dialogo answers; opening must come first because every later step uses the open
    // connection.
    const std::function<void()> pasos[] = {
        [&] {
            ado::Connection& c = Cnn();
            // A three-second timeout is set on the object before Open; lCursor is passed as a
            // cursor location value without a check.
            c.ConnectionTimeout = 3;
            c.CursorLocation = ado::CursorLocationEnum(lCursor);
            c.Open(gConnString);
            // A database in a folder without write rights opens for reading: the operator is told
            // once, and every save then fails saying so.
            if (c.Mode == ado::adModeRead && MuestraError)
                MsgBox(QStringLiteral("La base de datos ") + gDBName +
                           QStringLiteral(" se abrió solo para lectura: no se podrán grabar cambios."),
                       vbExclamation, QStringLiteral("Aviso al operador"));
        },
        [&] {
            // Without admin validation the user counts as administrator and the later steps are
            // skipped, including setting the default database.
            if (!ValidaAdmin) {
                gEsAdmin = true;
                terminar = true;
            }
        },
        [&] {
            // An empty database name stops here, before the default database and the administrator
            // test; gEsAdmin keeps its earlier value.
            if (gDBName.trimmed().isEmpty()) {
                terminar = true;
                return;
            }
            Cnn().SetDefaultDatabase(gDBName);
        },
        [&] {
            // Without a TA_USUARIOS table gEsAdmin keeps its earlier value, false on a fresh
            // instance.
            if (!gDbPrincipal().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
            // With messages off the user is treated as administrator without a lookup.
            if (!MuestraError) {
                gEsAdmin = true;
                return;
            }
            const auto& ctx = Contexto();
            const QString usuario = ctx.UsuarioActual ? ctx.UsuarioActual() : QString();
            // Reads the Administrador column of the current application user's row, matched on
            // nombre; ValorFlag makes "1", "1.0" and "1,0" count as administrator, while "" or any
            // other value does not.
            const QString valor = DatosTabla(QStringLiteral("ta_usuarios"), usuario, QStringLiteral("Administrador"),
                                             QStringLiteral("nombre"), Variant(8), QString(), true, false)
                                      .trimmed();
            gEsAdmin = ValorFlag(valor) == 1.0;
        },
    };
    // A step that is finally abandoned ends the call, leaving gOpenFlag as dialogo set it.
    for (const auto& paso : pasos) {
        if (!PasoConErrores(paso, dialogo)) return;
        if (terminar) return;
    }
}

// The loop repeats until the file opens, the user cancels, or an error outside the handled states
// is shown; clausula carries the password clause into the next built string.
void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    QString clausula;
    bool claveGuardadaProbada = false;
    for (;;) {
        // An empty name opens the file dialog; a cancel ends with gOpenFlag unchanged.
        if (gDBName.trimmed().isEmpty() && !BuscarBaseDatos()) return;
        // A ConnString passed in is used verbatim on every pass, so a newly chosen file or
        // password clause never changes it.
        const QString cadena = !ConnString.isEmpty()
                                   ? ConnString
                                   : QStringLiteral("PROVIDER=") + gProveedor + u';' + QStringLiteral("Data Source =") +
                                         ValorConexion(gDBName) + u';' + CadenaID + u'=' + ValorConexion(gUsuario) +
                                         u';' + CadenaPWD + u'=' + ValorConexion(gUserPassWord) + u';' + gExtended +
                                         clausula;
        try {
            Cnn().Open(cadena);
            // gConnString records the string tried, on success and on failure alike.
            gConnString = cadena;
            gOpenFlag = true;
            return;
        } catch (const FinDelPrograma&) {
            throw;
        } catch (...) {
            const ado::Error e = ErrorDe(std::current_exception());
            gConnString = cadena;
            const QString estado = Cnn().Errors().Count() > 0 ? Cnn().Errors().Item(0).SQLState : QString();
            // These three states send the user to the file dialog to pick another file, then the
            // open is tried again.
            if (estado == u"3024" || estado == u"3051" || estado == u"3044") {
                if (!BuscarBaseDatos()) return;
                continue;
            }
            if (estado == u"3031") {
                // The stored password is tried once; after that the user is asked, and may cancel.
                if (gIgnoraPassWord.toBool() && !claveGuardadaProbada) {
                    claveGuardadaProbada = true;
                    clausula = QStringLiteral("Jet OLEDB:Database Password=") + ValorConexion(gUserPassWord) + u';';
                    continue;
                }
                auto clave = InputBox(QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"),
                                      QString(), true);
                // Cancelling the password box ends the call with gOpenFlag unchanged.
                if (!clave) return;
                clausula = QStringLiteral(" Jet OLEDB:Database Password=") + ValorConexion(*clave) + u';';
                continue;
            }
            // Any other error is shown once as its signed 32-bit number and description, and the
            // call ends.
            MsgBox(QString::number(int32_t(uint32_t(uint64_t(e.Number)))) + QStringLiteral("  ") + e.Description,
                   vbCritical);
            return;
        }
    }
}
