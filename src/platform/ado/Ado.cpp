/*
 * Implements the ADO-style Connection, Recordset, Fields, Command and Stream over a Motor chosen
 * from the parsed connection string. Every command runs through Connection::IniciaComando, which
 * clears Errors, applies failures injected by prueba, checks that the connection is open, and
 * pushes CommandTimeout and IsolationLevel into the engine. The engine appends errors, and
 * LanzaSiHayErrores throws the first one as AdoError. A Recordset keeps its rows, their keys and a
 * cursor in Datos. Edits collect in a buffer row until Update hands them to the engine, and a
 * deleted row stays in place until the next move purges it.
 */
#include "platform/ado/Ado.h"

#include "platform/ado/Motores.h"
#include "platform/ado/odbc/Oracle.h"
#include "platform/ado/tsql/TsqlLexico.h"

#include <QFile>
#include <QFileInfo>

namespace ado {

namespace {
const char* const kCerrado = "Operation is not allowed when the object is closed.";
const char* const kAbierto = "Operation is not allowed when the object is open.";
const char* const kSinConexion =
    "Requested operation requires an OLE DB Session object, which is not supported by the current provider.";
const char* const kSinRegistro =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.";
const char* const kNoEncontrado = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
const char* const kTipo = "Application uses a value of the wrong type for the current operation.";
const char* const kContexto = "Operation is not allowed in this context.";

// The provider's error of a server that cannot be reached.
Error ErrorDeRed(const char* estado) {
    // Used by Open with SQLState 08001, and by injected network failures on a command with 08S01.
    Error e;
    e.Number = E_FAIL_PROVEEDOR;
    e.NativeError = 11;
    e.SQLState = QString::fromLatin1(estado);
    e.Description = "General network error. Check your network documentation.";
    e.Source = "ado";
    return e;
}
}  // namespace

// what() carries the description; the full Error, including number and SQLState, is kept in e_.
AdoError::AdoError(Error e) : std::runtime_error(e.Description.toStdString()), e_(std::move(e)) {}

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;
Connection::~Connection() {
    prueba::Olvida(*this);
    if (motor_) motor_->cerrar();
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password) {
    // Opening an open connection throws. Errors is cleared only after this check, so the previous
    // error list survives that throw.
    if (State() == adStateOpen) Lanza(adErrObjectOpen, kAbierto);
    errores_.Clear();
    // An empty argument reuses the ConnectionString property already set.
    if (!connectionString.isEmpty()) ConnectionString = connectionString;
    ParametrosConexion p = ParseaConexion(ConnectionString);
    // Credentials passed as arguments override any uid or pwd in the string.
    if (!userId.isEmpty()) p.claves.insert("uid", userId);
    if (!password.isEmpty()) p.claves.insert("pwd", password);
    Provider = p.proveedor().isEmpty() ? QStringLiteral("SQLOLEDB") : p.proveedor();
    // A simulated outage throws before any engine is made, so the connection stays closed.
    if (prueba::EstaCaido()) {
        const Error e = ErrorDeRed("08001");
        errores_.Append(e);
        throw AdoError(e);
    }
    const Destino d = EligeMotor(p);
    auto motor = CreaMotor(d);
    motor->tiempoComando(CommandTimeout);
    if (!motor->abrir(p, d, p.tiempoConexion(ConnectionTimeout), errores_)) {
        // If the engine failed without reporting an error, a generic one is added so that the next
        // call always throws.
        if (errores_.Count() == 0) errores_.Append(ErrorAdo(E_FAIL_PROVEEDOR, "No se pudo abrir la conexión."));
        LanzaSiHayErrores();
    }
    Mode = motor->soloLectura() ? adModeRead : adModeReadWrite;
    // The text is remembered only when no separate credentials were passed, so AbiertaCon never
    // matches a connection opened with them.
    textoAbierto_ = userId.isEmpty() && password.isEmpty() ? ConnectionString : QString();
    baseAbierta_ = motor->baseDatos();
    // The engine is stored last. State reports closed until this line, so a throw anywhere above
    // leaves the connection closed.
    motor_ = std::move(motor);
}

bool Connection::AbiertaCon(const QString& texto) const {
    // Reuse requires the same non-empty text and the database recorded at Open to still be
    // current; a SetDefaultDatabase to another database makes this false.
    return State() == adStateOpen && !texto.isEmpty() && texto == textoAbierto_ &&
           motor_->baseDatos().compare(baseAbierta_, Qt::CaseInsensitive) == 0;
}

bool Connection::EsOracle() const {
    // While closed, the provider is read from ConnectionString, so this can be asked before Open.
    return EsProveedorOracle(State() == adStateOpen ? Provider : ParseaConexion(ConnectionString).proveedor());
}

void Connection::Close() {
    if (State() != adStateOpen) Lanza(adErrObjectClosed, kCerrado);
    // The engine is closed and then dropped, so State falls back to closed.
    motor_->cerrar();
    motor_.reset();
}

ObjectStateEnum Connection::State() const { return motor_ && motor_->abierto() ? adStateOpen : adStateClosed; }

QString Connection::DefaultDatabase() const { return motor_ ? motor_->baseDatos() : QString(); }

void Connection::SetDefaultDatabase(const QString& db) {
    // On a closed connection this throws adErrObjectClosed with the closed-object message.
    Motor& m = IniciaComando(adErrObjectClosed);
    if (!m.cambiaBaseDatos(db, errores_)) LanzaSiHayErrores();
}

Motor& Connection::IniciaComando(long siCerrada) {
    errores_.Clear();
    // Injected failures are checked before the open state. E_FAIL_PROVEEDOR is raised as a network
    // error (08S01) and recorded in Errors; any other number is thrown directly.
    if (const long falla = prueba::FallaInyectada(*this)) {
        if (falla == E_FAIL_PROVEEDOR) {
            const Error e = ErrorDeRed("08S01");
            errores_.Append(e);
            throw AdoError(e);
        }
        Lanza(falla, falla == adErrObjectClosed ? kCerrado : kSinConexion);
    }
    // siCerrada chooses the error for a closed connection; any code other than adErrObjectClosed
    // gets the no-session message.
    if (State() != adStateOpen) Lanza(siCerrada, siCerrada == adErrObjectClosed ? kCerrado : kSinConexion);
    // Timeout and isolation are pushed on every command, so a change to either property takes
    // effect from the next command.
    motor_->tiempoComando(CommandTimeout);
    motor_->aislamiento(IsolationLevel);
    return *motor_;
}

void Connection::LanzaSiHayErrores() const {
    // Only the first error is thrown; the rest stay readable in Errors.
    if (errores_.Count() > 0) throw AdoError(errores_.Item(0));
}

void Connection::Execute(const QString& sql, long* recordsAffected) {
    Motor& m = IniciaComando();
    long afectadas = 0;
    m.ejecutar(sql, errores_, &afectadas);
    // The affected count is written even when the command failed, before the throw.
    if (recordsAffected) *recordsAffected = afectadas;
    LanzaSiHayErrores();
}

void Connection::Execute(const QString& sql, long* recordsAffected, const LoteLigado& ligado) {
    Motor& m = IniciaComando();
    long afectadas = 0;
    m.ejecutar(sql, ligado, errores_, &afectadas);
    if (recordsAffected) *recordsAffected = afectadas;
    LanzaSiHayErrores();
}

std::unique_ptr<Recordset> Connection::ExecuteRecordset(const QString& sql) {
    auto rs = std::make_unique<Recordset>();
    // Goes through Recordset::Open with its default cursor and lock, so errors surface as they do
    // there.
    rs->Open(sql, *this);
    return rs;
}

long Connection::BeginTrans() {
    Motor& m = IniciaComando(adErrObjectClosed);
    // The nesting level comes from the engine and is returned only if no error was reported.
    const long nivel = m.iniciaTransaccion(errores_);
    LanzaSiHayErrores();
    return nivel;
}

void Connection::CommitTrans() {
    Motor& m = IniciaComando(adErrObjectClosed);
    m.confirmaTransaccion(errores_);
    LanzaSiHayErrores();
}

void Connection::RollbackTrans() {
    Motor& m = IniciaComando(adErrObjectClosed);
    m.deshaceTransaccion(errores_);
    LanzaSiHayErrores();
}

std::unique_ptr<Recordset> Connection::OpenSchema(SchemaEnum schema, const QStringList& criteria) {
    Motor& m = IniciaComando();
    auto d = m.esquema(schema, criteria, errores_);
    LanzaSiHayErrores();
    auto rs = std::make_unique<Recordset>();
    // The schema rows are opened like a query result and linked to this connection.
    rs->AbrirDesde(std::move(d), this);
    return rs;
}

// ---------------------------------------------------------------- Fields

const Variant& Field::Value() const { return rs_->Valor(indice_); }
void Field::SetValue(const Variant& v) { rs_->Escribe(indice_, v); }
// Null and Empty have size 0. Binary values count bytes and texts count UTF-16 units; other types
// report the column's declared size.
long Field::ActualSize() const {
    const Variant& v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    if (v.tipo() == Variant::Tipo::Binario) return long(v.toBytes().size());
    if (const QString* t = v.texto()) return long(t->size());
    return tamano_;
}

Field& Fields::Item(int i) {
    // Ordinals are zero-based; an out-of-range ordinal throws adErrItemNotFound.
    if (i < 0 || i >= Count()) Lanza(adErrItemNotFound, kNoEncontrado);
    return campos_[size_t(i)];
}
Field& Fields::Item(const QString& nombre) {
    const int i = Indice(nombre);
    if (i < 0) Lanza(adErrItemNotFound, kNoEncontrado);
    return campos_[size_t(i)];
}
int Fields::Indice(const QString& nombre) const {
    // Names compare case-insensitively and the first match wins; returns -1 when none matches.
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].Name().compare(nombre, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

Recordset::Datos& Recordset::datos() {
    // Any access to the data of a closed recordset throws here. State and RecordCount check d_
    // themselves instead.
    if (!d_) Lanza(adErrObjectClosed, kCerrado);
    return *d_;
}
const Recordset::Datos& Recordset::datos() const {
    if (!d_) Lanza(adErrObjectClosed, kCerrado);
    return *d_;
}

void Recordset::AbrirDesde(std::unique_ptr<Datos> d, Connection* conexion) {
    conexion_ = conexion;
    // A command that returns no rows set leaves the recordset closed, as ADO does.
    if (!d || d->columnas.empty()) {
        d_.reset();
        return;
    }
    d_ = std::move(d);
    // The fields are rebuilt on each open, each bound to its column index and back to this
    // recordset.
    d_->campos.Limpiar();
    d_->campos.Reserva(d_->columnas.size());
    for (size_t i = 0; i < d_->columnas.size(); ++i) {
        const Columna& c = d_->columnas[i];
        d_->campos.Agregar(Field(this, int(i), c.nombre, c.tipo, c.tamano, c.precision, c.escala));
    }
    // The cursor starts on the first row, which for an empty result is already EOF.
    d_->pos = 0;
}

void Recordset::Open(const QString& source, Connection& conexion, CursorTypeEnum cursor, LockTypeEnum lock) {
    if (d_) Lanza(adErrObjectOpen, kAbierto);
    CursorType = cursor;
    LockType = lock;
    Motor& m = conexion.IniciaComando();
    // Any lock other than read-only asks the engine for an updatable result.
    auto d = m.consultar(source, lock != adLockReadOnly, conexion.Errors());
    conexion.LanzaSiHayErrores();
    AbrirDesde(std::move(d), &conexion);
}

void Recordset::Close() {
    if (!d_) Lanza(adErrObjectClosed, kCerrado);
    // Close is refused while an edit is pending; call Update or CancelUpdate first.
    if (d_->edicion != Datos::Edicion::Ninguna) Lanza(adErrIllegalOperation, kContexto);
    d_.reset();
}

ObjectStateEnum Recordset::State() const { return d_ ? adStateOpen : adStateClosed; }

bool Recordset::Eof() const {
    const Datos& d = datos();
    // An empty recordset is both EOF and BOF, whatever pos holds.
    return d.filas.empty() || d.pos >= long(d.filas.size());
}
bool Recordset::Bof() const {
    const Datos& d = datos();
    return d.filas.empty() || d.pos < 0;
}

namespace {
// A row deleted through the recordset leaves the cursor when it moves.
bool Purga(Recordset::Datos& d) {
    // Each deletion is purged once: the row and its key leave the lists, and the next row slides
    // into pos. With rows A, B, C and B deleted at pos 1, C is now at pos 1.
    if (!d.filaBorrada) return false;
    d.filaBorrada = false;
    if (d.pos >= 0 && d.pos < long(d.filas.size())) {
        d.filas.erase(d.filas.begin() + d.pos);
        if (d.pos < long(d.claves.size())) d.claves.erase(d.claves.begin() + d.pos);
    }
    return true;
}
void SinEdicion(Recordset::Datos& d) {
    // Moving away from an edited row discards the edit (client cursor, no implicit Update).
    if (d.edicion == Recordset::Datos::Edicion::Nueva) d.pos = d.posAntes;
    d.edicion = Recordset::Datos::Edicion::Ninguna;
}
}  // namespace

void Recordset::MoveFirst() {
    Datos& d = datos();
    SinEdicion(d);
    Purga(d);
    // On an empty recordset this leaves pos 0, which is EOF.
    d.pos = 0;
}
void Recordset::MoveLast() {
    Datos& d = datos();
    SinEdicion(d);
    Purga(d);
    d.pos = d.filas.empty() ? 0 : long(d.filas.size()) - 1;
}
void Recordset::MoveNext() {
    // The check runs before the purge. With rows A, B and B deleted at pos 1, MoveNext is still
    // allowed and lands on EOF.
    if (Eof()) Lanza(adErrNoCurrentRecord, kSinRegistro);
    Datos& d = datos();
    SinEdicion(d);
    // After a purge the next row already sits at pos, so the cursor does not advance.
    if (!Purga(d)) ++d.pos;
}
void Recordset::MovePrevious() {
    if (Bof()) Lanza(adErrNoCurrentRecord, kSinRegistro);
    Datos& d = datos();
    SinEdicion(d);
    Purga(d);
    // The purge never changes pos, so this lands on the row before the deleted one.
    --d.pos;
}
void Recordset::Move(long n) {
    Datos& d = datos();
    SinEdicion(d);
    // A purge has already moved one row forward, so a forward move counts one less. With rows A,
    // B, C, D and B deleted at pos 1, Move(2) purges and then goes to pos 2, which is row D.
    if (Purga(d) && n > 0) --n;
    long p = d.pos + n;
    // The result is clamped to -1 (BOF) and to the row count (EOF).
    if (p < -1) p = -1;
    if (p > long(d.filas.size())) p = long(d.filas.size());
    d.pos = p;
}
long Recordset::RecordCount() const {
    if (!d_) return -1;
    // Returns -1 when closed; a deleted row not yet purged is not counted.
    return long(d_->filas.size()) - (d_->filaBorrada ? 1 : 0);
}
long Recordset::AbsolutePosition() const {
    const Datos& d = datos();
    // Returns -2 before the first row, -3 at EOF or on an empty recordset, and otherwise the
    // one-based position.
    if (Bof() && d.pos < 0) return -2;
    if (Eof()) return -3;
    return d.pos + 1;
}
void Recordset::SetAbsolutePosition(long p) {
    Datos& d = datos();
    // The range is checked against the row count before the purge. With 3 rows and one deleted, 3
    // passes the check, and the min then leaves the cursor at EOF.
    if (p < 1 || p > long(d.filas.size())) Lanza(adErrInvalidArgument, "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
    SinEdicion(d);
    Purga(d);
    d.pos = std::min(p - 1, long(d.filas.size()));
}

ado::Fields& Recordset::Fields() { return datos().campos; }

const Variant& Recordset::Valor(int campo) const {
    const Datos& d = datos();
    if (campo < 0 || campo >= int(d.columnas.size())) Lanza(adErrItemNotFound, kNoEncontrado);
    // During an edit, values come from the buffer; this also serves a new row, which has no
    // current row.
    if (d.edicion != Datos::Edicion::Ninguna) return d.buffer[size_t(campo)];
    // Outside an edit, a deleted or missing current row throws.
    if (d.filaBorrada || d.filas.empty() || d.pos < 0 || d.pos >= long(d.filas.size()))
        Lanza(adErrNoCurrentRecord, kSinRegistro);
    return d.filas[size_t(d.pos)][size_t(campo)];
}

namespace {
// The value converted to what the field's column holds; false when it cannot convert.
bool ConvierteAlTipo(DataTypeEnum tipo, const Variant& v, Variant& out) {
    using T = Variant::Tipo;
    // Null and Empty become Null for any column type.
    if (v.IsNull() || v.IsEmpty()) { out = Variant::Null(); return true; }
    const T t = v.tipo();
    switch (tipo) {
    case adChar: case adWChar: case adVarChar: case adVarWChar: case adLongVarChar: case adLongVarWChar:
        // Text columns take any value as its toString text.
        out = t == T::Texto ? v : Variant(v.toString());
        return true;
    case adSmallInt: case adInteger: case adTinyInt: case adBigInt:
        // Booleans are stored as -1 or 0. Dates, binaries and non-numeric text are refused. Other
        // values go through toInt64, so 2.5 held as a double becomes 2.
        if (t == T::Booleano) { out = Variant(int64_t(v.toBool() ? -1 : 0)); return true; }
        if (t == T::Fecha || t == T::Binario || !v.IsNumeric()) return false;
        out = Variant(v.toInt64());
        return true;
    case adCurrency: case adNumeric: case adDecimal:
        // Currency and decimal columns refuse booleans, in addition to dates, binaries and
        // non-numeric text.
        if (t == T::Fecha || t == T::Binario || t == T::Booleano || !v.IsNumeric()) return false;
        out = Variant(v.toCurrency());
        return true;
    case adSingle: case adDouble:
        if (t == T::Fecha || t == T::Binario || t == T::Booleano || !v.IsNumeric()) return false;
        out = Variant(v.toDouble());
        return true;
    case adBoolean:
        if (t == T::Booleano) { out = v; return true; }
        if (t == T::Texto) {
            const QString s = v.texto()->trimmed();
            // Only the words True and False are read as text here. Other text must be numeric, and
            // a non-zero number means true.
            if (s.compare("True", Qt::CaseInsensitive) == 0 || s.compare("False", Qt::CaseInsensitive) == 0) {
                out = Variant(s.compare("True", Qt::CaseInsensitive) == 0);
                return true;
            }
        }
        if (t == T::Fecha || t == T::Binario || !v.IsNumeric()) return false;
        out = Variant(v.toDouble() != 0.0);
        return true;
    case adDate: case adDBDate: case adDBTimeStamp: {
        if (t == T::Fecha) { out = v; return true; }
        // Text is read by toDateTime; anything it cannot parse is refused.
        const QDateTime f = v.toDateTime();
        if (!f.isValid()) return false;
        out = Variant(f);
        return true;
    }
    case adBinary: case adVarBinary: case adLongVarBinary:
        // A non-binary value is stored as the UTF-8 bytes of its text.
        out = Variant(v.toBytes());
        return true;
    default:
        // Any other column type keeps the value as given.
        out = v;
        return true;
    }
}
}  // namespace

void Recordset::Escribe(int campo, const Variant& v) {
    Datos& d = datos();
    if (campo < 0 || campo >= int(d.columnas.size())) Lanza(adErrItemNotFound, kNoEncontrado);
    // A write needs an updatable result and a column tied to a base column.
    if (!d.actualizable || d.columnas[size_t(campo)].columnaBase.isEmpty())
        Lanza(adErrIllegalOperation, kContexto);
    if (d.edicion == Datos::Edicion::Ninguna) {
        if (d.filaBorrada || Eof() || Bof()) Lanza(adErrNoCurrentRecord, kSinRegistro);
        // The first write copies the current row into the buffer and starts a change edit.
        d.buffer = d.filas[size_t(d.pos)];
        d.cambiados.assign(d.columnas.size(), false);
        d.edicion = Datos::Edicion::Cambio;
    }
    Variant conv;
    // A failed conversion throws with the edit already started and this field unchanged in the
    // buffer.
    if (!ConvierteAlTipo(d.columnas[size_t(campo)].tipo, v, conv)) Lanza(adErrDataConversion, kTipo);
    d.buffer[size_t(campo)] = conv;
    // The changed flags go to the engine together with the buffer in Update.
    d.cambiados[size_t(campo)] = true;
}

void Recordset::AddNew() {
    Datos& d = datos();
    if (!d.actualizable) Lanza(adErrIllegalOperation, kContexto);
    // A pending edit is saved first; if that Update throws, no new row is started.
    if (d.edicion != Datos::Edicion::Ninguna) Update();
    Purga(d);
    // Remembered so that cancelling the new row returns the cursor here.
    d.posAntes = d.pos;
    d.buffer.assign(d.columnas.size(), Variant::Null());
    d.cambiados.assign(d.columnas.size(), false);
    d.edicion = Datos::Edicion::Nueva;
}

void Recordset::Update() {
    Datos& d = datos();
    if (d.edicion == Datos::Edicion::Ninguna) {
        // With no edit pending, Update only checks that there is a current row.
        if (d.filaBorrada || Eof() || Bof()) Lanza(adErrNoCurrentRecord, kSinRegistro);
        return;
    }
    if (!conexion_) Lanza(adErrInvalidConnection, kSinConexion);
    Motor& m = conexion_->IniciaComando();
    std::vector<Variant> releida;
    if (d.edicion == Datos::Edicion::Nueva) {
        int64_t clave = 0;
        // The engine inserts the buffer and returns the new key and the row as re-read. That row
        // is appended and becomes current.
        if (!m.insertaFila(d, d.buffer, d.cambiados, clave, releida, conexion_->Errors()))
            conexion_->LanzaSiHayErrores();
        d.filas.push_back(std::move(releida));
        d.claves.push_back(clave);
        d.pos = long(d.filas.size()) - 1;
    } else {
        // The row's stored key identifies it to the engine, and the re-read row replaces the
        // cached one.
        if (!m.actualizaFila(d, d.claves[size_t(d.pos)], d.buffer, d.cambiados, releida, conexion_->Errors()))
            conexion_->LanzaSiHayErrores();
        d.filas[size_t(d.pos)] = std::move(releida);
    }
    // The edit ends only after the engine succeeds. On a throw it stays pending, so the caller can
    // retry or call CancelUpdate.
    d.edicion = Datos::Edicion::Ninguna;
    d.buffer.clear();
    d.cambiados.clear();
}

void Recordset::CancelUpdate() {
    Datos& d = datos();
    SinEdicion(d);
}

void Recordset::Delete() {
    Datos& d = datos();
    if (!d.actualizable) Lanza(adErrIllegalOperation, kContexto);
    // Deleting a new row simply discards it.
    if (d.edicion == Datos::Edicion::Nueva) {
        SinEdicion(d);
        return;
    }
    if (d.filaBorrada || Eof() || Bof()) Lanza(adErrNoCurrentRecord, kSinRegistro);
    if (!conexion_) Lanza(adErrInvalidConnection, kSinConexion);
    // A pending change to the current row is dropped before the delete.
    d.edicion = Datos::Edicion::Ninguna;
    Motor& m = conexion_->IniciaComando();
    if (!m.borraFila(d, d.claves[size_t(d.pos)], conexion_->Errors())) conexion_->LanzaSiHayErrores();
    // The row stays in filas, marked deleted, until the next move purges it. Until then, Valor
    // throws and RecordCount excludes it.
    d.filaBorrada = true;
}

// ---------------------------------------------------------------- Command, Stream

namespace {
// The literal of a parameter's value in the command text. Texts are quoted with their quotes
// doubled, so a value never becomes SQL; dates take the stored form.
QString LiteralDe(const Variant& v) {
    using T = Variant::Tipo;
    switch (v.tipo()) {
    case T::Empty: case T::Null: return QStringLiteral("NULL");
    case T::Entero: return QString::number(v.toInt64());
    // Any comma in the currency text becomes a dot.
    case T::Moneda: return v.toCurrency().ToString().replace(u',', u'.');
    // Seventeen significant digits make the text read back as the same double.
    case T::Doble: return QString::number(v.toDouble(), 'g', 17);
    // Booleans are sent as 1 and 0, not -1.
    case T::Booleano: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case T::Fecha: {
        const QDateTime f = v.toDateTime();
        QString t = f.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // Milliseconds are appended only when non-zero; 250 ms adds ".250".
        if (f.time().msec() != 0) t += QString::asprintf(".%03d", f.time().msec());
        return u'\'' + t + u'\'';
    }
    case T::Texto: {
        QString t = *v.texto();
        // O'Brien becomes 'O''Brien'.
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    case T::Binario: break;
    }
    Lanza(adErrFeatureNotAvailable, "A binary parameter cannot be sent in a command text.");
}

// The command text with each "?" outside literals, names and comments replaced by the next
// parameter's value. A marker without a value, or a value without a marker, is refused: a
// parameter is never silently left unbound.
QString ConParametros(const QString& texto, const std::vector<Parameter>& ps) {
    QString r;
    r.reserve(texto.size() + 16 * qsizetype(ps.size()));
    size_t k = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        // Copies texto[i, fin) unchanged and leaves i at fin - 1, so the loop's increment resumes
        // at fin; a negative fin means the end of the text.
        auto hasta = [&](qsizetype fin) {
            fin = fin < 0 ? n : fin;
            r += QStringView(texto).mid(i, fin - i);
            i = fin - 1;
        };
        if (c == u'\'') {
            // Doubled quotes are skipped as part of the literal; an unterminated literal runs to
            // the end of the text.
            qsizetype j = i + 1;
            while (j < n && !(texto[j] == u'\'' && !(j + 1 < n && texto[j + 1] == u'\''))) j += texto[j] == u'\'' ? 2 : 1;
            hasta(std::min(j + 1, n));
        } else if (c == u'[' || c == u'"') {
            // Bracketed or quoted names are copied through their closing character, or to the end
            // of the text when unclosed.
            const qsizetype j = texto.indexOf(c == u'[' ? u']' : u'"', i + 1);
            hasta(j < 0 ? n : j + 1);
        } else if (c == u'-' && i + 1 < n && texto[i + 1] == u'-') {
            // A -- comment ends at the line break, which is then copied normally.
            qsizetype j = i;
            while (j < n && texto[j] != u'\n' && texto[j] != u'\r') ++j;
            hasta(j);
        } else if (c == u'/' && i + 1 < n && texto[i + 1] == u'*') {
            hasta(tsql::FinDeComentario(texto, i));  // nested as the server reads them
        } else if (c == u'?') {
            // A marker beyond the last parameter throws.
            if (k >= ps.size()) Lanza(long(0x80040E10), "No value given for one or more required parameters.");
            // Values are taken in order. With one parameter 5, "WHERE a = ? AND b = '?'" becomes
            // "WHERE a = 5 AND b = '?'".
            r += LiteralDe(ps[k++].Value);
        } else {
            r += c;
        }
    }
    if (k < ps.size()) Lanza(adErrInvalidArgument, "The command has more parameters than markers (?) in its text.");
    return r;
}
}  // namespace

std::unique_ptr<Recordset> Command::Execute() {
    if (!ActiveConnection) Lanza(adErrInvalidConnection, kSinConexion);
    Connection& c = *ActiveConnection;
    // The command's timeout replaces the connection's only for this call, and the old value is
    // restored on success and on any throw.
    const int antes = c.CommandTimeout;
    c.CommandTimeout = CommandTimeout;
    auto rs = std::make_unique<Recordset>();
    try {
        if (CommandType == adCmdStoredProc) {
            Motor& m = c.IniciaComando();
            // Stored procedures receive their parameters through the engine, not through text
            // substitution.
            auto d = m.procedimiento(CommandText, Parameters, c.Errors());
            c.LanzaSiHayErrores();
            rs->AbrirDesde(std::move(d), &c);
        } else if (Parameters.empty()) {
            // Without parameters the text is sent as is, so any ? in it stays.
            rs->Open(CommandText, c);
        } else {
            rs->Open(ConParametros(CommandText, Parameters), c);
        }
    } catch (...) {
        c.CommandTimeout = antes;
        throw;
    }
    c.CommandTimeout = antes;
    return rs;
}

void Stream::Open() {
    if (abierto_) Lanza(adErrObjectOpen, kAbierto);
    abierto_ = true;
    datos_.clear();
}
void Stream::Close() {
    if (!abierto_) Lanza(adErrObjectClosed, kCerrado);
    abierto_ = false;
    datos_.clear();
}
void Stream::LoadFromFile(const QString& ruta) {
    if (!abierto_) Lanza(adErrObjectClosed, kCerrado);
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) Lanza(adErrInvalidArgument, "File could not be opened.");
    datos_ = f.readAll();
}
void Stream::SaveToFile(const QString& ruta, SaveOptionsEnum opciones) {
    if (!abierto_) Lanza(adErrObjectClosed, kCerrado);
    // adSaveCreateNotExist refuses an existing file; any other option truncates it.
    if (opciones == adSaveCreateNotExist && QFileInfo::exists(ruta)) Lanza(3004, "Write to file failed.");
    QFile f(ruta);
    // A short write throws the same error as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos_) != datos_.size())
        Lanza(3004, "Write to file failed.");
}

}  // namespace ado
