#pragma once
// The embedded engine: one SQLite file per database, the suite's T-SQL rewritten (Tsql.h),
// SQL Server's batch semantics and native error numbers.
#include "platform/ado/sqlite/Bitacora.h"
#include "platform/ado/sqlite/Identidades.h"
#include "platform/ado/Motores.h"
#include "platform/ado/funciones/FechasTsql.h"
#include "platform/ado/tsql/Tsql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <chrono>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// Collation and functions registered on every connection (funciones/).
void RegistraFuncionesTsql(sqlite3* db);
// The T-SQL triggers' bodies entering and leaving counted in *cuenta (nullptr: not counted).
void CuentaDisparadores(sqlite3* db, int* cuenta);
// The end of a connection's running command, when it has one, and what the functions and the
// collation keep of it while the command runs (the engine clears it as each command begins).
struct PlazoComando {
    bool hay = false;
    std::chrono::steady_clock::time_point limite;
    sqlite3* db = nullptr;  // the connection, interrupted once the end is found past
    // The work done (bytes read, steps) since the clock was last read: it is read once per
    // million, so a call costs nothing more however often it is made.
    mutable long trabajo = 0;
    mutable long pasos = 0;  // SQLite's checks in the engine's own statements, likewise
    mutable bool pasado = false;  // the end was found past
    // The running statement is a caller's, whose end the engine checks: past the time, the
    // collation may answer it without comparing, and says so in `sinComparar`. The statement is
    // then answered with the time-out, and what it wrote is undone (its commit refused, or its
    // transaction rolled back, as SQLite undoes a write it interrupts).
    bool cortable = false;
    mutable bool sinComparar = false;
};
namespace prueba {
// The clock the functions and the collation read the command's end on, once per million of their
// work (nullptr: steady_clock's). A test puts its own to cut a statement at a chosen comparison;
// SQLite's own checks (the progress handler) keep the system's clock. Restablece puts it back.
using RelojPlazo = std::chrono::steady_clock::time_point (*)();
extern RelojPlazo gRelojDeLasFunciones;
}  // namespace prueba
// The functions that read texts (LIKE, CHARINDEX, REPLACE, UPPER, CONVERT...) and the collation
// count their work against *plazo: past its end, a function ends the statement with the time-out
// and the collation interrupts it (nullptr: never). With a PlazoComando, SQLite's own steps are
// checked against it too (its progress handler), every few steps in a caller's statement.
void LimitaFunciones(sqlite3* db, PlazoComando* plazo);
// The collation's comparison, for tests and the engine's own use.
int ComparaTsql(const QString& a, const QString& b);
bool LikeTsql(const QString& patron, const QString& valor, QChar escape = QChar());

class MotorSqlite final : public Motor {
public:
    MotorSqlite();
    ~MotorSqlite() override;

    bool abrir(const ParametrosConexion& p, const Destino& d, int tiempoConexion, Errors& err) override;
    void cerrar() override;
    bool abierto() const override { return db_ != nullptr; }
    QString baseDatos() const override { return nombreBase_; }
    bool cambiaBaseDatos(const QString& nombre, Errors& err) override;
    void tiempoComando(int segundos) override;
    bool soloLectura() const override { return soloLectura_; }

    bool ejecutar(const QString& sql, Errors& err, long* afectadas) override;
    bool ejecutar(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas) override;
    std::unique_ptr<Recordset::Datos> consultar(const QString& sql, bool actualizable, Errors& err) override;

    long iniciaTransaccion(Errors& err) override;
    bool confirmaTransaccion(Errors& err) override;
    bool deshaceTransaccion(Errors& err) override;
    int nivelTransaccion() const override { return nivel_; }
    // The table SET IDENTITY_INSERT ... ON names on this connection ("" when none).
    const QString& tablaValorIdentidad() const { return valorIdentidad_; }

    std::unique_ptr<Recordset::Datos> esquema(SchemaEnum s, const QStringList& criterios, Errors& err) override;
    std::unique_ptr<Recordset::Datos> procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                   Errors& err) override;

    bool insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                     int64_t& clave, std::vector<Variant>& releida, Errors& err) override;
    bool actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                       const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) override;
    bool borraFila(Recordset::Datos& d, int64_t clave, Errors& err) override;

    // How a failed statement affects the rest of its batch, as on SQL Server.
    enum class Clase { Ninguna, Termina, AbortaAmbito, AbortaLote, Compila };

private:
    struct Salida;
    bool abreArchivo(const QString& archivo, bool local, Errors& err);
    // The translation of `texto` kept under `clave` (Normaliza's key) for `literales` literals.
    std::shared_ptr<const tsql::Lote> lote(const QString& clave, const QString& texto, size_t literales, bool& repetido);
    // A translation is kept under `clave` that binds `literales` literals.
    bool conocido(const QString& clave, size_t literales) const;
    // ASCII texts are bound in place from `textos`, which must outlive the statement's step.
    Clase vincula(sqlite3_stmt* st, const Salida& salida, Errors& err, std::string& textos, int base = 0);
    sqlite3_stmt* prepara(const QString& sql, Errors& err, Clase& clase);
    void termina(sqlite3_stmt* st);
    Clase corre(const tsql::Sentencia& s, Errors& err, Salida& salida);
    // `base`: the batch's literal of the statement's ?1.
    Clase correSql(const QString& sql, Errors& err, Salida& salida, const QStringList* tipos = nullptr,
                  int base = 0);
    Clase correLote(const tsql::Lote& l, Errors& err, Salida& salida);
    // Runs a batch of the given shape (the translation's cache key) with its literals.
    // The bodies of ejecutar (with parts bound) and consultar, whose failed allocations those turn into 701.
    bool ejecutaLigado(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas);
    std::unique_ptr<Recordset::Datos> consulta(const QString& sql, bool actualizable, Errors& err);
    bool ejecutaLote(const QString& clave, const QString& sql, const std::vector<tsql::Literal>& literales, Errors& err,
                     long* afectadas);
    // `escribe`: the failed statement writes (an arithmetic error then says it was terminated).
    Clase fallo(int rc, Errors& err, bool escribe = true);
    // `fechaIlegible`, when given, is set when a datetime column held a text that is no date;
    // `desborde` to the type of a money expression whose value is past that type's range, or of
    // a whole-number expression that `enteros` marks ('i' int, 'b' bigint, by output column).
    int leeFilas(sqlite3_stmt* st, Recordset::Datos& d, int primera, bool hayFila, const QStringList* tipos = nullptr,
                 bool* fechaIlegible = nullptr, QString* desborde = nullptr,
                 const std::vector<char>* enteros = nullptr);
    // A table's columns, read once: lower-case name -> declared type, and the names in order.
    struct ColumnasTabla {
        QHash<QString, QString> tipos;
        QStringList orden;
        QString identidad;  // see tsql::Contexto::identidad
    };
    const ColumnasTabla& columnasDe(const QString& tabla);
    // A view's definition (CREATE VIEW ...), empty for another name.
    QString definicionDeVista(const QString& nombre);
    // See tsql::Contexto::leidasPorVista.
    QStringList leidasPorVista(const QString& nombre);
    // The SQLite text of every trigger of the file (see tsql::Contexto::disparadores).
    QStringList disparadores();
    // What a foreign key may refer to in a table, read from the catalogue as SQLite reads it
    // (no columns when there is no such table or view).
    tsql::ClavesDeTabla clavesDe(const QString& tabla);
    void olvidaEsquema();
    int fija(const char* sql);
    bool exec(const char* sql, Errors& err);
    void empiezaComando();
    void sincronizaNivel();
    bool rechazaSiCondenada(Errors& err);
    // Ends the open transaction, keeping the IDENTITY values it handed out.
    void deshace(Errors& err);
    // Steps a statement that writes and reads nothing; see MotorSqliteTransacciones.cpp.
    int pasoEscritura(sqlite3_stmt* st);
    // Steps a write on its own to its end, in a transaction of the engine's where it can run in one.
    int pasoSolo(sqlite3_stmt* st);
    // Steps a row's UPDATE or DELETE to its end (on its own: as pasoSolo, once the name is checked).
    int pasoFila(sqlite3_stmt* st);
    // The code a failed write gives: its statement's own, or (a commit of the engine's that failed
    // after the statement was done) `rc`.
    static int CodigoDe(sqlite3_stmt* st, int rc);
    // Before a write transaction begins: the name opened still names the open file (false:
    // nombreCambiado_ is set for fallo). `sola`: a write on its own follows outside a transaction
    // of the engine's (see Bitacora::Marca).
    bool nombreVigente(bool sola);

    sqlite3* db_ = nullptr;
    QString archivo_;
    QByteArray rutaArchivo_;    // archivo_ as the system names it
    quint64 dispositivo_ = 0;  // the open file's device and inode
    quint64 nodo_ = 0;
    bool nombreCambiado_ = false;  // a write was refused: the name names another file, or none
    QString nombreBase_;
    int tiempoComando_ = 30;
    // SET LOCK_TIMEOUT: milliseconds another program's lock is waited for, within the command
    // time-out; -1 leaves the command time-out alone.
    long esperaBloqueo_ = -1;
    int esperaActual_ = 0;  // milliseconds a held lock is waited for now
    // The table SET IDENTITY_INSERT ... ON names on this connection ("" when none).
    QString valorIdentidad_;
    int nivel_ = 0;
    bool condenada_ = false;  // SQLite ended the caller's transaction: refuse all but a rollback
    int enDisparador_ = 0;  // T-SQL triggers' bodies running (CuentaDisparadores)
    bool soloLectura_ = false;  // opened for reading: the folder or the file cannot be written
    int tiempoConexion_ = 15;  // seconds a lock on the file is waited out when opening it
    // Translations and prepared statements by text, each with the tick of its latest use: when
    // a cache is full, the least recently used quarter leaves (a program's few hundred hot
    // statements stay whatever passes through once).
    // A batch kept as text and a shape can have one key (the text's literals were the markers):
    // an entry serves only the batches that bind as many literals as it was translated for.
    struct LoteUsado { std::shared_ptr<const tsql::Lote> lote; quint64 uso = 0; size_t literales = 0; };
    struct PreparadaUsada { sqlite3_stmt* st = nullptr; quint64 uso = 0; };
    QHash<QString, LoteUsado> lotes_;
    QHash<QString, PreparadaUsada> preparadas_;
    quint64 reloj_ = 0;
    std::vector<std::pair<const char*, sqlite3_stmt*>> fijas_;  // BEGIN, COMMIT, ROLLBACK
    void finalizaPreparadas();
    // The result columns of a kept statement (names, types, how values are read).
    struct Meta;
    QHash<sqlite3_stmt*, std::shared_ptr<const Meta>> metas_;
    std::shared_ptr<const Meta> metaDe(sqlite3_stmt* st, int primera, bool actualizable, const QStringList* tipos);
    QSet<sqlite3_stmt*> sueltas_;  // prepared for one run only
    QHash<QString, ColumnasTabla> columnas_;
    QHash<QString, QStringList> leidas_;  // by lower-case name
    int profundidadVistas_ = 0;  // views of views read while a view's tables are gathered
    tsql::Contexto ctx_;
    PlazoComando plazo_;
    bool guardar_ = true;  // keep this command's prepared statements (its text came before)
    QSet<QString> vistasUnaVez_;  // texts this command prepared for one run: met again, they are kept
    ContadorIdentidad identidades_;
    Bitacora bitacora_;
    Bitacora::Tenencia tenencia_;  // until SQLite has closed the file
    bool anulaAlFallar_ = false;   // SET XACT_ABORT ON on this connection
    // The open transaction's name (its outermost BEGIN's) and its savepoints' names, SQLite's
    // savepoint tsql_punto_<n> for the n-th.
    QString nombreTransaccion_;
    std::vector<QString> puntosGuardados_;
    bool puntoGuardado(const char* orden, int lugar, Errors& err);
    Clase vuelveAlPunto(const QString& nombre, Errors& err);
    bool puntoIdentidad_ = false;  // the transaction opened with a savepoint to undo back to

    friend int ConfirmaSqlite(void*) noexcept;
    friend int EsperaBloqueoSqlite(void*, int) noexcept;
};

}  // namespace ado
