#pragma once
// The engines behind the ADO objects, and the one rule that picks the engine of a connection.
//
// Rule (EligeMotor):
//  - "Server=sqlite" (any case, blanks around ignored): the embedded SQLite engine. The database
//    name ("Database =" or "Initial Catalog=") names the file "<name>.sqlite" in the data folder
//    (FONDERO_DATOS, else the program folder); a name that is an absolute path is used as it is.
//  - No server, a "Data Source" and a Jet provider (or none): the local-file form; the data
//    source is the path of a file opened with the SQLite engine.
//  - Anything else (another server text, the Oracle form): the ODBC engine, registered by that
//    engine through RegistraMotorOdbc. Without it the connection fails with a connection error.
#include "platform/ado/Ado.h"
#include "platform/ado/SentenciaLigada.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace ado {

// A connection text split into its keys (lower case, trimmed) and values (trimmed).
struct ParametrosConexion {
    QHash<QString, QString> claves;
    QString valor(const QString& clave) const { return claves.value(clave.toLower()); }
    bool tiene(const QString& clave) const { return claves.contains(clave.toLower()); }
    QString proveedor() const { return valor("provider"); }
    bool proveedorOracle() const;  // OraOLEDB or MSDAORA
    QString servidor() const;   // "Server", "Address" or "Addr"
    QString baseDatos() const;  // "Database" or "Initial Catalog"
    QString usuario() const;    // "UId" or "User Id"
    QString clave() const;      // "Pwd" or "Password"
    QString origenDatos() const { return valor("data source"); }
    int tiempoConexion(int porDefecto) const;  // "Connect Timeout" in seconds
};
ParametrosConexion ParseaConexion(const QString& texto);

struct Destino {
    enum Tipo { SQLite, Odbc } tipo = Odbc;
    QString archivo;      // SQLite: the database file
    bool archivoLocal = false;  // the Jet form: open failures report its file states
};
Destino EligeMotor(const ParametrosConexion& p);

// The file of an embedded database name: "<name>.sqlite" in the data folder, or the name itself
// when it is an absolute path.
QString ArchivoDeBase(const QString& nombre);

// One output column of a query.
struct Columna {
    QString nombre;
    DataTypeEnum tipo = adVarChar;
    long tamano = 0;
    int precision = 0;
    int escala = 0;
    QString tipoDeclarado;  // the declared type text ("varchar(50)"), "" for expressions
    QString columnaBase;    // the base table's column (updatable form); "" when computed
};

// Rows of a client-side recordset and its cursor, built by an engine.
struct Recordset::Datos {
    std::vector<Columna> columnas;
    std::vector<std::vector<Variant>> filas;

    // Updatable form: the base table and each row's key in it.
    bool actualizable = false;
    QString tablaBase;
    std::vector<int64_t> claves;

    // Cursor: 0-based row; -1 before the first (BOF), filas.size() after the last (EOF).
    long pos = 0;
    long posAntes = 0;  // where the cursor stood before AddNew
    enum class Edicion { Ninguna, Nueva, Cambio } edicion = Edicion::Ninguna;
    std::vector<Variant> buffer;
    std::vector<bool> cambiados;
    bool filaBorrada = false;
    ado::Fields campos;
};

// An engine. Every method that runs a command appends the command's errors to `err` (the caller
// has cleared it) and reports success; nothing here raises.
class Motor {
public:
    virtual ~Motor() = default;

    virtual bool abrir(const ParametrosConexion& p, const Destino& d, int tiempoConexion, Errors& err) = 0;
    virtual void cerrar() = 0;
    virtual bool abierto() const = 0;
    virtual QString baseDatos() const = 0;
    virtual bool cambiaBaseDatos(const QString& nombre, Errors& err) = 0;
    virtual void tiempoComando(int segundos) = 0;  // 0 = no limit
    virtual bool soloLectura() const { return false; }
    // The isolation of the next transactions (Connection::IsolationLevel).
    virtual void aislamiento(IsolationLevelEnum) {}

    // A statement or a batch. afectadas: rows changed by the last statement that changed rows.
    virtual bool ejecutar(const QString& sql, Errors& err, long* afectadas) = 0;
    // The same with parts of the text whose literals come as values: an engine that binds may
    // take them as they are; one that does not runs the text.
    virtual bool ejecutar(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas) {
        (void)ligado;
        return ejecutar(sql, err, afectadas);
    }
    // A query into recordset rows; nullptr on failure. actualizable: the form over one base table.
    virtual std::unique_ptr<Recordset::Datos> consultar(const QString& sql, bool actualizable, Errors& err) = 0;

    virtual long iniciaTransaccion(Errors& err) = 0;  // the nesting level, or -1 on failure
    virtual bool confirmaTransaccion(Errors& err) = 0;
    virtual bool deshaceTransaccion(Errors& err) = 0;  // nothing open: does nothing
    virtual int nivelTransaccion() const = 0;

    virtual std::unique_ptr<Recordset::Datos> esquema(SchemaEnum s, const QStringList& criterios, Errors& err) = 0;
    virtual std::unique_ptr<Recordset::Datos> procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                           Errors& err) = 0;

    // Writes of the updatable form, by row key. After a write the row is read back into `fila`
    // (defaults, identity, blank padding) for the columns of `d`.
    virtual bool insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                             int64_t& clave, std::vector<Variant>& releida, Errors& err) = 0;
    virtual bool actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                               const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) = 0;
    virtual bool borraFila(Recordset::Datos& d, int64_t clave, Errors& err) = 0;
};

// Engine for connections that are not SQLite's, registered by the ODBC engine at start-up.
using FabricaMotor = std::unique_ptr<Motor> (*)();
void RegistraMotorOdbc(FabricaMotor fabrica);
std::unique_ptr<Motor> CreaMotorOdbc();  // the default one (MotorOdbc.cpp)
std::unique_ptr<Motor> CreaMotor(const Destino& d);

// A new, empty embedded database file (the one way such a file is made: the engine refuses an
// empty file as no database). False, with the reason, when it cannot be made.
bool CreaBaseVacia(const QString& archivo, QString* error = nullptr);

// Error entries as the engines report them.
Error ErrorAdo(long numero, const QString& descripcion);  // ADO's own errors (3704, 3709, ...)
[[noreturn]] void Lanza(long numero, const QString& descripcion);

// Test hooks for the reconnection tests of the data layer: a connection can be made to fail its
// next commands, and the database "server" can be taken down (every open and every command fails
// with 0x80004005) until released.
namespace prueba {
// The next `veces` commands (Execute, recordset Open, transactions) of `c` fail with `numero`:
// adErrObjectClosed (3704), adErrInvalidConnection (3709) or E_FAIL_PROVEEDOR.
void FallaProximos(Connection& c, long numero, int veces = 1);
void ServidorCaido(bool caido);
bool EstaCaido();
void Restablece();  // clears every injected failure and the functions' test clock
// For the ADO objects: the injected failure of the command starting on `c`, or 0.
long FallaInyectada(const Connection& c);
void Olvida(const Connection& c);
}  // namespace prueba

}  // namespace ado
