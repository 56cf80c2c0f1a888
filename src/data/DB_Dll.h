#pragma once
// The program's database connection object: one ADO connection and the settings it was
// opened with; every query, statement, lookup and schema test runs on an instance.
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Q2FileDialog;
class frmReconectar;
class QWidget;

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public fields, in declaration order ----
    std::shared_ptr<Q2FileDialog> CmdDlg;       // open-file dialog of OpenLocalADODB; made on first use
    bool gOpenFlag = false;                     // the connection counts as open
    Variant gIgnoraPassWord;                    // true: a refused local password is answered with gUserPassWord
    std::unique_ptr<ado::Connection> gCnn;      // made on first use (see Cnn())
    std::unique_ptr<ado::Recordset> glrcs;      // not read by the program
    Variant gCursorLocation;                    // not read by the program
    QString gProveedor;                         // provider name ("SQLOLEDB", "OraOLEDB.Oracle.1", ...)
    QString gDsn;                               // not read by the program
    QString gServidor;                          // a "#" anywhere selects Oracle
    QString gDBName;                            // database; Oracle data source; local file path
    QString gUsuario;                           // database login
    bool gEsAdmin = false;                      // administrator: no per-user synonyms
    QString gUserPassWord;                      // database password
    QString gConnString;                        // connection string in use
    QString gExtended;                          // appended to the built server connection string
    QString gLogErr;                            // error-log file path; empty: VLERR.LOG in the program folder
    bool ParametrosSQL = false;                 // not read by the program
    // The file itself was shown damaged by this object's error box (a damaged page, or not a
    // database): start-up ends on that one message instead of reading on.
    bool gArchivoDanado = false;

    // The connection, made empty on first use.
    ado::Connection& Cnn();

    // Provider names.
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // ---- Connecting ----
    // Opens gCnn on a server; the outcome is gOpenFlag (and gEsAdmin).
    void OpenServerADODB(bool PideParametrosSQL, long lCursor, const QString& ConnString, bool ValidaAdmin,
                         bool MuestraError);
    // Opens gCnn on a local database file; CadenaID/CadenaPWD name the login attributes.
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);
    // The server connection string of the current fields (what OpenServerADODB builds).
    QString ArmarConnString() const;

    // ---- Recordsets and statements ----
    // Opens LRCS on the query; SentenciaSQL is left holding the text with the synonyms applied.
    // Never raises: after a failure that was not retried LRCS is closed.
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& LRCS, ado::Connection* Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        int Options = -1, bool ConvOracle = false);
    void AbrirRecordset(const QString& SentenciaSQL, ado::Recordset& LRCS, ado::Connection* Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        int Options = -1, bool ConvOracle = false);
    void CierraRecordset(ado::Recordset& LrcsTemp);
    // Executes a statement or batch. Never raises: the outcome is the error list of this
    // instance's connection (empty = success). SentenciaSQL is changed in place.
    // LRCS, when given, receives the rows the statement returns.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected,
                            std::unique_ptr<ado::Recordset>* LRCS = nullptr);
    void EjecutaConsultaSQL(const QString& SentenciaSQL);
    // The same for a batch with parts built with their literals as values (the engine may bind
    // them rather than read them from the text; the text is what a server receives).
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected, const ado::LoteLigado& ligado);
    // Variant of the executor that reports errors itself.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long& RecordsAffected,
                             std::unique_ptr<ado::Recordset>* LRCS = nullptr);

    // ---- Error dialog of the data layer ----
    // Shows the error (Abort/Retry/Ignore by default), logs the answer; returns the answer code,
    // 0 when the error number is 0.
    short TratamientoErrores(const ado::Error& CodErr, int Botones = 18, const QString& Rutina = QString());
    QString ArchivoErrores() const { return gLogErr; }
    // Writes an error that was kept for the caller, with no dialog, to the data layer's log.
    void AnotarErrorConservado(const ado::Error& CodErr, const QString& Rutina);
    void SetArchivoErrores(const Variant& v) { gLogErr = v.toString(); }

    // ---- Connection loss ----
    bool AsegurarConexion();
    bool ReintentaConectar();
    // 0 = not a lost connection (ordinary error dialog), 1 = reconnected (retry), 2 = give up (end).
    long EvaluaErrorConexion(long NumeroError, short& Contador, const QString& Rutina);
    bool ReconectarConDialogo(short Intentos, const QString& Rutina);

    // ---- Lookups ----
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       ado::Recordset* LRCS = nullptr, const Variant& Tipodato = Variant(8),
                       const QString& Condicion = QString(), bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         ado::Recordset* LRCS = nullptr, const Variant& Tipodato = Variant(8),
                         const QString& Condicion = QString(), bool SoloLectura = false);
    // The column of the first row with the key, as text; "" when no row or no connection.
    // With IgnoraError a lost connection is still restored as the query opener does; any other
    // failure gives "" without a message. `HayFila`, when given, tells whether a row was found,
    // and stays empty when the lookup itself failed.
    QString DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                       const QString& Campo = QStringLiteral("Codigo"), const Variant& Tipodato = Variant(8),
                       const QString& Condicion = QString(), bool UsaTrim = true, bool IgnoraError = false,
                       std::optional<bool>* HayFila = nullptr);
    // Largest/smallest value as a number (Tipo 7: the value as read); Empty when no row.
    // BuscaMaximo over V_MA_ARTICULOS may add a filter to *Condicion.
    Variant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = Variant(),
                        QString* Condicion = nullptr);
    Variant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = Variant(),
                        const QString& Condicion = QString());
    Variant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Variant& Tipo = Variant(8),
                              const QString& Condicion = QString());

    // ---- Per-user synonyms and Oracle ----
    QString SS_TSinonimos(const QString& sql) const;
    QString ORACLE_Dicc(const QString& valor);

    // ---- SQL literals ----
    // "@" number ("." decimal point, at most four decimals, Null gives 0); "'" text or date
    // (quotes doubled, Null gives NULL); any other kind: the value's text as it stands.
    QString SQLValue(const Variant& valor, const QString& Tipo = QStringLiteral("'")) const;
    QString SQLValue2(const Variant& valor, const QString& Tipo = QStringLiteral("'")) const;
    // Type predicates over ADO data type numbers.
    static bool adodate(long Qtype);
    static bool ADOText(long Qtype);
    static bool ADONumeric(long Qtype);
    static bool ADOCurrency(long Qtype);
    static bool ADOBoolean(long Qtype);
    static QString ADOComilla(long Qtype);
    // The date literal 'YYYY-MM-DDTHH:MM:SS', '.mmm' added when the milliseconds are not 0 (the one
    // form in which dates reach SQL).
    static QString adodate(const QDateTime& fecha);
    // The same literal from a day and a time, without a QDateTime (no time zone asked).
    static QString adodate(const QDate& dia, const QTime& hora = QTime(0, 0));
    // Object-name and path helpers.
    static QString stSTF(QString& rsName, short rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);
    // Kept for the suite's forms that still call them; lookups go through the lookup engine.
    void QConsulta(const QString& TB, Variant& Rsp, const QString& Cl1, const QString& Cl2,
                   const QString& CmpDisplay = QStringLiteral("Codigo"), const QString& SQLWHERE = QString()) {}
    void QGridConsulta(const QString& Sentencia, Variant& CampoDevuelto1, const QString& gCnnString,
                       Variant* CampoDevuelto2 = nullptr, Variant* CampoDevuelto3 = nullptr) {}

    // ---- Schema tests ----
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    // ValorDefault Empty: no default clause.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const Variant& ValorDefault = Variant());
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = QString(),
                    bool PermiteNulos = false, const Variant& ValorDefault = Variant());

private:
    QString RutaLogErrores() const;
    void MostrarDialogoAcceso(const QString& usuarioDb, const QString& claveDb);
    void EjecutaLoteOracle(QString& SentenciaSQL, long& RecordsAffected);
    void Ejecuta(QString& SentenciaSQL, long& RecordsAffected, std::unique_ptr<ado::Recordset>* LRCS,
                 const ado::LoteLigado* ligado);
    QString QuitaSentenciasNoOracle(QString& SentenciaSQL);
    bool EsOracle();
    // The support library's error dialog.
    int MostrarErrorUtil(const ado::Error& e, const QString& rutina);
    // The open-file dialog of OpenLocalADODB; false when cancelled.
    bool BuscarBaseDatos();
    int ErrorDeBusqueda(const ado::Error& e, int& contador, bool variosIntentos);
    // Asks "Se perdio la conexion..." until reconnecting works; No ends the program.
    void PreguntaHastaReconectar();

    short contadorAbrir_ = 0;      // reconnections of AbrirRecordset
    short contadorAsegurar_ = 0;   // reconnections of AsegurarConexion
    bool preguntando_ = false;     // the lost-connection question is on screen
};

// ---- The administrator marker outside string literals ----
// Whether `texto` holds `palabra` (upper-case ASCII) in any case: the same answer as
// QString::contains with Qt::CaseInsensitive, in one pass without folding the text.
bool ContieneAscii(const QString& texto, QLatin1StringView palabra);
// The text with every string literal emptied ('...' becomes ''): what the statement itself
// says, without the values a user typed.
QString TextoSinLiterales(const QString& sql);
// The text with every "@Admin_" (any case) removed outside string literals; a literal keeps
// its text whole.
QString QuitarMarcaAdmin(const QString& sql);

// ---- The instances: each made on first use and kept until the end ----
DB_Dll& gDbPrincipal();
DB_Dll& gDbStats();
DB_Dll& gDbRemota();
DB_Dll& gDbConsultas();
DB_Dll& gDbGrupo();
// Tests: drop every instance (the next use makes a fresh one).
void ReiniciarInstanciasDB();

// ---- Hooks registered by start-up ----

// What the log-in dialog exchanges with OpenServerADODB.
struct DatosAcceso {
    QString TxtDbName;
    QString TxtServidor;
    QString TxtUserId;          // application user (in and out)
    QString TxtUserPassword;    // application password (in and out)
    int CboPlataformaDB = 0;    // 0 SQL Server; above 0 Oracle
    bool Aceptar = false;       // Conectar pressed
};
// Shows the log-in dialog modally. Until start-up registers it, a stand-in asks the
// server and database through input boxes of the dialog service.
void RegistrarDialogoAcceso(std::function<void(DatosAcceso&)> dialogo);

// The user context the data layer reads (owned by start-up).
struct ContextoUsuarioDatos {
    std::function<QString()> UsuarioActual;      // gUsuarioActual
    std::function<QString()> ClaveActual;        // gClaveActual
    std::function<bool()> Confidencialidad;      // gConfidencialidad (SS_CONFIDENCIALIDAD = "SI")
    // The log-in dialog publishes the application user and password through this.
    std::function<void(const QString& usuario, const QString& clave)> PublicarUsuario;
};
void RegistrarContextoUsuario(ContextoUsuarioDatos contexto);
const ContextoUsuarioDatos& ContextoUsuario();

// The suite's form theme for the forms below the form services (the reconnect dialog, the
// log-in dialog); the program's wiring registers AplicaEstilo. Unset, a form keeps its look.
void RegistrarEstiloFormas(std::function<void(QWidget&)> estilo);
void AplicaEstiloRegistrado(QWidget& forma);

// Executable names exempted from the depot (first) and families (second) synonym groups.
void RegistrarExencionesSinonimos(QStringList depositos, QStringList familias);
