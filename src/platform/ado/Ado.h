#pragma once
// The ADO objects that the program uses: Connection, Recordset, Fields, Errors,
// Command with parameters, Stream. Which database engine serves a connection is decided
// inside this folder only (see Motores.h); nothing above it knows.
#include "platform/Variant.h"
#include "platform/ado/SentenciaLigada.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ado {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum IsolationLevelEnum {
    adXactUnspecified = -1, adXactChaos = 16, adXactReadUncommitted = 256, adXactBrowse = 256,
    adXactReadCommitted = 4096, adXactCursorStability = 4096, adXactRepeatableRead = 65536,
    adXactSerializable = 1048576,
};
enum DataTypeEnum {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBoolean = 11, adVariant = 12, adDecimal = 14, adTinyInt = 16, adBigInt = 20, adGUID = 72,
    adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133, adDBTime = 134,
    adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203,
    adVarBinary = 204, adLongVarBinary = 205,
};
enum ConnectModeEnum { adModeUnknown = 0, adModeRead = 1, adModeReadWrite = 3 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20, adSchemaViews = 23 };
enum CommandTypeEnum { adCmdUnknown = 8, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4 };
enum ParameterDirectionEnum { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3, adParamReturnValue = 4 };
enum StreamTypeEnum { adTypeBinary = 1, adTypeText = 2 };
enum SaveOptionsEnum { adSaveCreateNotExist = 1, adSaveCreateOverWrite = 2 };

// ADO's own error numbers (the low word of the HRESULT, as the platform reports them).
enum ErrorValueEnum : long {
    adErrInvalidArgument = 3001, adErrNoCurrentRecord = 3021, adErrIllegalOperation = 3219,
    adErrFeatureNotAvailable = 3251, adErrItemNotFound = 3265, adErrDataConversion = 3421,
    adErrObjectClosed = 3704, adErrObjectOpen = 3705, adErrProviderNotFound = 3706,
    adErrInvalidConnection = 3709,
};
// The provider's generic failure (0x80004005), what a failed connection or statement reports.
constexpr long E_FAIL_PROVEEDOR = long(0x80004005);

// One entry of a connection's error list.
struct Error {
    long Number = 0;        // ADO number: E_FAIL_PROVEEDOR for provider errors, or an ErrorValueEnum
    long NativeError = 0;   // the server's own number (2627, 547, 8152, ...)
    QString SQLState;
    QString Description;
    QString Source;
};

// Raised where ADO raises: carries the entry that the platform reports as Err.
class AdoError : public std::runtime_error {
public:
    explicit AdoError(Error e);
    const Error& error() const { return e_; }
    long Number() const { return e_.Number; }
    const QString& Description() const { return e_.Description; }
private:
    Error e_;
};

// A connection's error list: it describes the latest command only (cleared when a command starts).
class Errors {
public:
    int Count() const { return int(lista_.size()); }
    const Error& Item(int i) const { return lista_.at(size_t(i)); }
    const Error& operator[](int i) const { return Item(i); }
    void Clear() { lista_.clear(); }
    void Append(Error e) { lista_.push_back(std::move(e)); }
    auto begin() const { return lista_.begin(); }
    auto end() const { return lista_.end(); }
private:
    std::vector<Error> lista_;
};

class Recordset;
class Motor;  // an engine; see Motores.h

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Properties, settable before Open as in ADO.
    QString ConnectionString;
    int ConnectionTimeout = 15;   // seconds
    int CommandTimeout = 30;      // seconds
    CursorLocationEnum CursorLocation = adUseServer;
    IsolationLevelEnum IsolationLevel = adXactReadCommitted;
    QString Provider;             // read after Open: the provider named by the connection text
    ConnectModeEnum Mode = adModeUnknown;  // read after Open: adModeRead when the database cannot be written

    // Whether the connection is Oracle's, from its provider (before Open: the provider its
    // connection text names). The one answer every caller asks.
    bool EsOracle() const;

    // Opens with ConnectionString or the given text; raises AdoError (and fills Errors) on failure.
    void Open(const QString& connectionString = QString(), const QString& userId = QString(),
              const QString& password = QString());
    void Close();  // closing a closed connection raises 3704
    ObjectStateEnum State() const;
    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString& db);
    // Open with this connection text alone (no other user or password) and still on the database
    // it opened: a new connection opened with `texto` would reach the same database.
    bool AbiertaCon(const QString& texto) const;

    // Runs a statement or a batch; raises AdoError with the first error when the list is not empty.
    // recordsAffected: the rows changed by the last statement that changed rows.
    void Execute(const QString& sql, long* recordsAffected = nullptr);
    // The same with parts of the text built with their literals as values (SentenciaLigada.h).
    void Execute(const QString& sql, long* recordsAffected, const LoteLigado& ligado);
    // Runs a query and returns its rows as a client-side recordset.
    std::unique_ptr<Recordset> ExecuteRecordset(const QString& sql);

    long BeginTrans();   // returns the nesting level
    void CommitTrans();
    void RollbackTrans();  // with no open transaction: does nothing

    ado::Errors& Errors() { return errores_; }
    const ado::Errors& Errors() const { return errores_; }

    // Schema rowsets: tables (TABLE_NAME, TABLE_TYPE "TABLE"/"VIEW") and columns (TABLE_NAME,
    // COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE,
    // NUMERIC_PRECISION, NUMERIC_SCALE). Criteria as in ADO: {catalog, schema, table[, column/type]}.
    std::unique_ptr<Recordset> OpenSchema(SchemaEnum schema, const QStringList& criteria = {});

    // For the objects of this folder.
    Motor* motor() const { return motor_.get(); }
    // Starts a command: clears the error list, hands the engine the command time-out and returns
    // it; a closed connection raises `siCerrada` (3709 for Execute/Open, 3704 otherwise).
    Motor& IniciaComando(long siCerrada = adErrInvalidConnection);
    // Raises the first entry of the error list when it is not empty.
    void LanzaSiHayErrores() const;

private:
    std::unique_ptr<Motor> motor_;
    ado::Errors errores_;
    QString textoAbierto_, baseAbierta_;  // the text and the database of the last Open
};

class Field {
public:
    QString Name() const { return nombre_; }
    const Variant& Value() const;
    void SetValue(const Variant& v);  // updatable recordsets only
    DataTypeEnum Type() const { return tipo_; }
    long DefinedSize() const { return tamano_; }
    int NumericScale() const { return escala_; }
    int Precision() const { return precision_; }
    long ActualSize() const;

    // Built by the engines.
    Field(Recordset* rs, int indice, QString nombre, DataTypeEnum tipo, long tamano, int precision = 0, int escala = 0)
        : rs_(rs), indice_(indice), nombre_(std::move(nombre)), tipo_(tipo), tamano_(tamano), precision_(precision),
          escala_(escala) {}
    Field(const Field&) = default;
    Field& operator=(const Field&) = default;

private:
    Recordset* rs_;
    int indice_;
    QString nombre_;
    DataTypeEnum tipo_;
    long tamano_;
    int precision_;
    int escala_;
};

class Fields {
public:
    int Count() const { return int(campos_.size()); }
    Field& Item(int i);                    // out of range raises 3265
    Field& Item(const QString& nombre);    // case-insensitive; unknown name raises 3265
    Field& operator[](int i) { return Item(i); }
    Field& operator[](const QString& nombre) { return Item(nombre); }
    int Indice(const QString& nombre) const;  // -1 when absent
    auto begin() { return campos_.begin(); }
    auto end() { return campos_.end(); }
    void Agregar(Field f) { campos_.push_back(std::move(f)); }
    void Limpiar() { campos_.clear(); }
    void Reserva(size_t n) { campos_.reserve(n); }
private:
    std::vector<Field> campos_;
};

// Client-side recordset: every row is read when it opens. Eof()/Bof() stand for ADO's EOF/BOF
// (EOF is a C macro).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    CursorLocationEnum CursorLocation = adUseClient;
    CursorTypeEnum CursorType = adOpenStatic;
    LockTypeEnum LockType = adLockReadOnly;

    // Raises AdoError (the connection's error list holds the errors) when the query fails;
    // opening an open recordset raises 3705; a closed connection 3709.
    void Open(const QString& source, Connection& conexion, CursorTypeEnum cursor = adOpenStatic,
              LockTypeEnum lock = adLockReadOnly);
    void Close();  // closing a closed recordset raises 3704
    ObjectStateEnum State() const;

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();      // past the end raises 3021
    void MovePrevious();
    void MoveLast();
    void Move(long n);
    long RecordCount() const;       // -1 when closed
    long AbsolutePosition() const;  // 1-based; -3 at EOF, -2 at BOF
    void SetAbsolutePosition(long p);

    ado::Fields& Fields();
    Field& operator[](const QString& nombre) { return Fields().Item(nombre); }
    Field& operator[](int i) { return Fields().Item(i); }
    // The value of a field of the current row (no current row raises 3021).
    const Variant& Valor(int campo) const;
    // Writes a field of the current row or of the new row (updatable form only; a value that
    // does not convert to the field's type raises 3421).
    void Escribe(int campo, const Variant& v);

    // Updatable form over one base table (LockType optimistic or pessimistic).
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    Connection* ActiveConnection() const { return conexion_; }

    // Built by the engines: columns, then rows; the updatable form also keeps the base
    // table and a row key per row.
    struct Datos;
    Datos& datos();
    const Datos& datos() const;
    void AbrirDesde(std::unique_ptr<Datos> d, Connection* conexion);

private:
    std::unique_ptr<Datos> d_;
    Connection* conexion_ = nullptr;
};

class Parameter {
public:
    QString Name;
    DataTypeEnum Type = adVarChar;
    ParameterDirectionEnum Direction = adParamInput;
    long Size = 0;
    Variant Value;
};

// A stored procedure call with parameters.
class Command {
public:
    Connection* ActiveConnection = nullptr;
    QString CommandText;
    CommandTypeEnum CommandType = adCmdText;
    int CommandTimeout = 30;
    std::vector<Parameter> Parameters;

    Parameter CreateParameter(const QString& nombre, DataTypeEnum tipo, ParameterDirectionEnum dir, long tamano,
                              const Variant& valor = Variant()) const {
        Parameter p;
        p.Name = nombre; p.Type = tipo; p.Direction = dir; p.Size = tamano; p.Value = valor;
        return p;
    }
    std::unique_ptr<Recordset> Execute();
};

// Binary files read and written whole.
class Stream {
public:
    StreamTypeEnum Type = adTypeBinary;
    void Open();
    void Close();
    ObjectStateEnum State() const { return abierto_ ? adStateOpen : adStateClosed; }
    void LoadFromFile(const QString& ruta);  // a missing file raises 3001
    void SaveToFile(const QString& ruta, SaveOptionsEnum opciones = adSaveCreateNotExist);
    QByteArray Read() const { return datos_; }
    void Write(const QByteArray& b) { datos_ += b; }
    long Size() const { return long(datos_.size()); }
private:
    bool abierto_ = false;
    QByteArray datos_;
};

}  // namespace ado
