/*
 * Drives a database server through the ODBC API as one implementation of Motor. It opens a link
 * from a built connection string, runs batches and keeps their first row set, lists tables and
 * columns, calls stored procedures and counts nested transactions. Every statement gets a fresh
 * handle from nuevaSentencia, runs directly and then passes to drena. drena walks all of the
 * batch's results, has leeResultado and LeeValor read the first row set, and turns driver
 * diagnostics into Errors entries numbered by their SQLSTATE. A recordset whose text names one
 * base table is editable: its rows get engine-wide numbers, and changes are written as statements
 * with bound values whose WHERE clause comes from the table's cached primary key or, without one,
 * from the comparable values read.
 */
#include "platform/ado/odbc/MotorOdbc.h"

#include "platform/ado/MotorComun.h"
#include "platform/ado/odbc/Odbc.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <climits>
#include <cstring>  // explicit_bzero: a wipe the compiler keeps

namespace ado {

// The ADO number of a diagnostic, by its state: the numbers the callers tell apart (a lost
// connection is 0x80004005, as the data layer's reconnection expects).
long NumeroAdoDeEstado(const QString& estado) {
    // Order matters because exact states are tested before their class prefix: "22001" gives
    // kTruncado while "22003" falls to kConversion, and "42S02" gives kSinObjeto before any other
    // 42 state becomes kComando. Any state not listed, 08S01 included, gives E_FAIL_PROVEEDOR.
    if (estado.startsWith("23")) return kIntegridad;
    if (estado == "22001") return kTruncado;
    if (estado.startsWith("22")) return kConversion;
    if (estado == "42S02") return kSinObjeto;
    if (estado.startsWith("42")) return kComando;
    if (estado == "HYT00" || estado == "HYT01") return kTiempo;
    return E_FAIL_PROVEEDOR;
}

// Both decimal codes become currency only when the declared type name contains "money" (money,
// smallmoney). Any code not listed is read as adVarChar text.
DataTypeEnum TipoAdoDeSql(int sql, const QString& nombreTipo) {
    switch (sql) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_INTEGER: return adInteger;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_TINYINT: return adTinyInt;
    case SQL_BIGINT: return adBigInt;
    case SQL_BIT: return adBoolean;
    case SQL_DECIMAL: case SQL_NUMERIC:
        return nombreTipo.contains("money", Qt::CaseInsensitive) ? adCurrency : adNumeric;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT: case SQL_DOUBLE: return adDouble;
    case SQL_TYPE_DATE: case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME: case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adVarChar;
    }
}

namespace {

// The Source written into every Errors entry this file builds.
const char* const kFuente = "Proveedor ODBC";

// These are ODBC's two success codes. SQL_NO_DATA, SQL_NEED_DATA and errors all count as failure
// here, so a caller that expects SQL_NO_DATA tests for it before calling this.
bool Bien(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// "[FreeTDS][SQL Server]text" -> "text": the server's message as the program shows it.
QString SinEtiquetas(QString t) {
    // Strips leading bracketed tags one at a time: "[A][B]msg" loses "[A]" and then "[B]". A '['
    // with no ']' ends the loop, and the text is kept from there.
    while (t.startsWith('[')) {
        const qsizetype fin = t.indexOf(']');
        if (fin < 0) break;
        t = t.mid(fin + 1);
    }
    return t.trimmed();
}

// The diagnostics of a handle into the error list. Warnings (class 01) are not errors: an
// informational message ("Changed database context") must not make a command look failed.
void Diagnosticos(SQLSMALLINT tipo, SQLHANDLE h, Errors& err, bool soloErrores) {
    // Records are numbered from 1 and read until the driver answers anything but success, which
    // marks the end of the list. A skipped warning still advances i through the for step.
    for (SQLSMALLINT i = 1;; ++i) {
        // Holds five state characters and the terminating NUL.
        SQLCHAR estado[6] = {0};
        SQLINTEGER nativo = 0;
        // A longer message is cut to what fits in this buffer.
        SQLCHAR texto[2048] = {0};
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecA(tipo, h, i, estado, &nativo, texto, SQLSMALLINT(sizeof texto), &largo);
        if (!Bien(rc)) break;
        Error e;
        e.SQLState = QString::fromLatin1(reinterpret_cast<const char*>(estado));
        // The warning is skipped before any other field is filled, so it never reaches err.
        if (soloErrores && e.SQLState.startsWith("01")) continue;
        e.Number = NumeroAdoDeEstado(e.SQLState);
        e.NativeError = long(nativo);
        e.Description = SinEtiquetas(QString::fromUtf8(reinterpret_cast<const char*>(texto)));
        e.Source = kFuente;
        // The callers recognise a lost link by the native number 11.
        if (e.SQLState == "08S01") e.NativeError = 11;
        err.Append(e);
    }
}

// Reports a failed call: its diagnostics, or a generic entry when the driver gave none.
void Falla(SQLSMALLINT tipo, SQLHANDLE h, Errors& err, const QString& queHacia) {
    // Counting entries before and after tells whether the driver gave any record. Only when it
    // gave none is the generic HY000 entry added, with queHacia completing its sentence.
    const int antes = err.Count();
    Diagnosticos(tipo, h, err, false);
    if (err.Count() == antes) {
        Error e;
        e.Number = E_FAIL_PROVEEDOR;
        e.SQLState = "HY000";
        e.Description = QString("Error del controlador ODBC al %1.").arg(queHacia);
        e.Source = kFuente;
        err.Append(e);
    }
}

// Fixed-width types get their byte sizes. The others take the column size the driver describes,
// and a size of 0 or one past INT_MAX becomes INT_MAX.
long TamanoAdo(DataTypeEnum t, SQLULEN tamColumna) {
    switch (t) {
    case adInteger: case adSingle: return 4;
    case adSmallInt: case adBoolean: return 2;
    case adTinyInt: return 1;
    case adBigInt: case adCurrency: case adDouble: return 8;
    case adNumeric: return 19;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adGUID: return 16;
    default:
        return tamColumna == 0 || tamColumna > SQLULEN(INT_MAX) ? INT_MAX : long(tamColumna);
    }
}

// A long value read in pieces; nullopt for Null. Texts end in a NUL the driver adds to each piece.
std::optional<QByteArray> LeeLargo(SQLHSTMT st, SQLUSMALLINT col, SQLSMALLINT tipoC, Errors& err, bool& ok) {
    QByteArray total;
    char buf[8192];
    // With SQL_C_CHAR each piece ends in a NUL inside the buffer, so only 8191 of its bytes are
    // data; binary pieces use all 8192.
    const SQLLEN terminador = tipoC == SQL_C_CHAR ? 1 : 0;
    for (;;) {
        SQLLEN ind = 0;
        // Each call continues where the last one stopped. ind holds the bytes still left before
        // this piece, or SQL_NO_TOTAL.
        const SQLRETURN rc = SQLGetData(st, col, tipoC, buf, SQLLEN(sizeof buf), &ind);
        if (rc == SQL_NO_DATA) break;
        if (!Bien(rc)) {
            Falla(SQL_HANDLE_STMT, st, err, "leer una columna");
            ok = false;
            return std::nullopt;
        }
        // Null is reported on the first piece. A zero-length value instead ends with an empty
        // array, not nullopt.
        if (ind == SQL_NULL_DATA) return std::nullopt;
        const SQLLEN util = SQLLEN(sizeof buf) - terminador;
        // A full piece: for a 20000-byte text, ind is 20000, then 11809, then 3618, so 8191 + 8191
        // + 3618 bytes are appended over three calls.
        if (ind == SQL_NO_TOTAL || ind > util) {
            total.append(buf, util);
            continue;
        }
        total.append(buf, ind);
        break;
    }
    return total;
}

// Tells LeeValor how to read one column: its ADO type, and the scale to which a decimal amount is
// rounded. Currency uses 4, which is never rounded.
struct Lectura {
    DataTypeEnum tipo;
    int escala;
};

// Fixed-size reads that fail break out of the switch to the shared failure report at the end.
// Piecewise reads report their own failures through LeeLargo and ok.
Variant LeeValor(SQLHSTMT st, SQLUSMALLINT col, const Lectura& l, Errors& err, bool& ok) {
    SQLLEN ind = 0;
    switch (l.tipo) {
    // Every integer width is read as a signed 64-bit value, so tinyint through bigint share one
    // path.
    case adInteger: case adSmallInt: case adTinyInt: case adBigInt: {
        SQLBIGINT v = 0;
        if (!Bien(SQLGetData(st, col, SQL_C_SBIGINT, &v, 0, &ind))) break;
        return ind == SQL_NULL_DATA ? Variant::Null() : Variant(int64_t(v));
    }
    case adBoolean: {
        unsigned char v = 0;
        if (!Bien(SQLGetData(st, col, SQL_C_BIT, &v, 0, &ind))) break;
        return ind == SQL_NULL_DATA ? Variant::Null() : Variant(v != 0);
    }
    // Single columns are widened to double here.
    case adSingle: case adDouble: {
        double v = 0;
        if (!Bien(SQLGetData(st, col, SQL_C_DOUBLE, &v, 0, &ind))) break;
        return ind == SQL_NULL_DATA ? Variant::Null() : Variant(v);
    }
    case adCurrency: case adNumeric: case adDecimal: {
        // As text: an amount never passes through a binary double.
        auto t = LeeLargo(st, col, SQL_C_CHAR, err, ok);
        if (!ok) return Variant::Null();
        if (!t) return Variant::Null();
        const QString s = QString::fromLatin1(*t);
        if (auto c = Currency::Parse(s)) {
            Currency v = *c;
            // Only scales 0 to 3 are rounded, to the column's own scale; a scale of 4 or more is
            // left as parsed.
            if (l.escala >= 0 && l.escala < 4) v = v.Round(l.escala);
            return Variant(v);
        }
        // Beyond the currency's range or written with an exponent: the nearest number.
        bool conv = false;
        const double d = s.toDouble(&conv);
        // Text that does not parse as a number is returned as the string itself.
        return conv ? Variant(d) : Variant(s);
    }
    // adDate is read through the same timestamp structure.
    case adDBTimeStamp: case adDate: {
        SQL_TIMESTAMP_STRUCT v{};
        if (!Bien(SQLGetData(st, col, SQL_C_TYPE_TIMESTAMP, &v, SQLLEN(sizeof v), &ind))) break;
        if (ind == SQL_NULL_DATA) return Variant::Null();
        // fraction is in nanoseconds, so 123456789 becomes 123 milliseconds and the rest is
        // dropped.
        return Variant(QDateTime(QDate(v.year, v.month, v.day),
                                 QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
    }
    case adDBDate: {
        SQL_DATE_STRUCT v{};
        if (!Bien(SQLGetData(st, col, SQL_C_TYPE_DATE, &v, SQLLEN(sizeof v), &ind))) break;
        if (ind == SQL_NULL_DATA) return Variant::Null();
        return Variant(QDate(v.year, v.month, v.day));
    }
    case adBinary: case adVarBinary: case adLongVarBinary: {
        auto b = LeeLargo(st, col, SQL_C_BINARY, err, ok);
        if (!ok || !b) return Variant::Null();
        return Variant(*b);
    }
    // Text, GUIDs and any other type are read as UTF-8 pieces, matching the ClientCharset the
    // connection string sets.
    default: {
        auto t = LeeLargo(st, col, SQL_C_CHAR, err, ok);
        if (!ok || !t) return Variant::Null();
        return Variant(QString::fromUtf8(*t));
    }
    }
    // Reached only through a break above.
    Falla(SQL_HANDLE_STMT, st, err, "leer una columna");
    ok = false;
    return Variant::Null();
}

// A statement handle freed on every path.
struct Sentencia {
    // SQL_NULL_HSTMT means there is nothing to free; nuevaSentencia resets h to it when allocation
    // fails.
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Sentencia() {
        if (h != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

// Owns one environment handle and one connection handle; statement handles are made and freed per
// call. Also holds the transaction depth, the cached primary keys and the row-number counter that
// every updatable recordset shares.
class MotorOdbc final : public Motor {
public:
    ~MotorOdbc() override { cerrar(); }

    bool abrir(const ParametrosConexion& p, const Destino&, int tiempoConexion, Errors& err) override;
    void cerrar() override;
    bool abierto() const override { return dbc_ != SQL_NULL_HDBC && conectado_; }
    QString baseDatos() const override;
    bool cambiaBaseDatos(const QString& nombre, Errors& err) override;
    void tiempoComando(int segundos) override { tiempoComando_ = segundos; }
    void aislamiento(IsolationLevelEnum nivel) override;

    bool ejecutar(const QString& sql, Errors& err, long* afectadas) override;
    std::unique_ptr<Recordset::Datos> consultar(const QString& sql, bool actualizable, Errors& err) override;

    long iniciaTransaccion(Errors& err) override;
    bool confirmaTransaccion(Errors& err) override;
    bool deshaceTransaccion(Errors& err) override;
    int nivelTransaccion() const override { return nivel_; }

    std::unique_ptr<Recordset::Datos> esquema(SchemaEnum s, const QStringList& criterios, Errors& err) override;
    std::unique_ptr<Recordset::Datos> procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                   Errors& err) override;

    // The updatable form over one base table: rows are found again by their key columns (or,
    // without a primary key, by every comparable value they had when read).
    bool insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                     int64_t& clave, std::vector<Variant>& releida, Errors& err) override;
    bool actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                       const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) override;
    bool borraFila(Recordset::Datos& d, int64_t clave, Errors& err) override;

private:
    QString citado(const QString& nombre);
    QStringList clavesDe(const QString& tabla);
    // Runs a statement with bound values; afectadas: rows changed.
    bool conValores(const QString& sql, const std::vector<Variant>& valores, Errors& err, long* afectadas,
                    std::unique_ptr<Recordset::Datos>* filas = nullptr);
    // WHERE clause and its values that find the row read as `original`.
    QString dondeFila(const Recordset::Datos& d, const std::vector<Variant>& original, std::vector<Variant>& valores);
    bool releeFila(const Recordset::Datos& d, const std::vector<Variant>& fila, std::vector<Variant>& releida,
                   Errors& err);
    // The last row number handed out. consultar and insertaFila both draw from it, so numbers are
    // unique across all recordsets of this engine and are not reused.
    int64_t proximaClave_ = 0;
    // Primary-key columns by lower-cased table text. An empty list is cached too, so a table
    // without a key is looked up only once.
    QHash<QString, QStringList> claves_;
    bool nuevaSentencia(Sentencia& s, Errors& err);
    // Every result of the batch: the first rows set into `filas` when wanted, the others
    // discarded; the errors of every statement reported.
    bool drena(SQLHSTMT st, SQLRETURN rc, Errors& err, long* afectadas, std::unique_ptr<Recordset::Datos>* filas);
    bool leeResultado(SQLHSTMT st, Recordset::Datos& d, Errors& err);

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    // True only between a successful connect and cerrar; a DBC handle can exist without it while
    // abrir is failing.
    bool conectado_ = false;
    // The database named at connect time or last set by cambiaBaseDatos. It is used when the
    // driver cannot report the current catalogue.
    QString base_;
    // Seconds given to each new statement's query timeout; nuevaSentencia sends a negative value
    // as 0.
    int tiempoComando_ = 30;
    // Depth of nested iniciaTransaccion calls; 0 means the link is in autocommit.
    int nivel_ = 0;
    SQLULEN aislamientoPuesto_ = 0;  // the isolation last set on the link, 0 = none yet
};

// The connection string is built first, so a missing driver setting fails before any handle
// exists.
bool MotorOdbc::abrir(const ParametrosConexion& p, const Destino&, int tiempoConexion, Errors& err) {
    QString motivo;
    const QString cadena = CadenaOdbc(p, &motivo);
    if (cadena.isEmpty()) {
        Error e;
        e.Number = E_FAIL_PROVEEDOR;
        e.SQLState = "IM002";
        e.Description = motivo;
        e.Source = kFuente;
        err.Append(e);
        return false;
    }
    if (!Bien(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        err.Append(ErrorAdo(E_FAIL_PROVEEDOR, "No se pudo iniciar el administrador ODBC."));
        return false;
    }
    // The ODBC 3 behaviour must be set on the environment before a connection handle is allocated
    // from it.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Bien(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        Falla(SQL_HANDLE_ENV, env_, err, "preparar la conexión");
        cerrar();
        return false;
    }
    // The login timeout has to be set before connecting to take effect.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(tiempoConexion)), 0);
    QByteArray c = Utf8(cadena);
    SQLCHAR salida[1024];
    SQLSMALLINT largo = 0;
    // With SQL_DRIVER_NOPROMPT, an incomplete string fails instead of asking for more.
    const SQLRETURN rc = SQLDriverConnectA(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(c.data()), SQLSMALLINT(c.size()),
                                           salida, SQLSMALLINT(sizeof salida), &largo, SQL_DRIVER_NOPROMPT);
    // The string holds the password, and so does the driver's completed copy: wipe both.
    c.fill('\0');
    explicit_bzero(salida, sizeof salida);
    if (!Bien(rc)) {
        Falla(SQL_HANDLE_DBC, dbc_, err, "conectar");
        // Frees the half-made handles, so a failed abrir leaves the engine as if it had never
        // opened.
        cerrar();
        return false;
    }
    conectado_ = true;
    base_ = p.baseDatos();
    nivel_ = 0;
    return true;
}

// Can be called any number of times, and the destructor calls it too: each handle is freed once
// and reset to null.
void MotorOdbc::cerrar() {
    if (dbc_ != SQL_NULL_HDBC) {
        if (conectado_) {
            // A transaction left open is undone, as the server does when the session ends.
            if (nivel_ > 0) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
    conectado_ = false;
    nivel_ = 0;
    aislamientoPuesto_ = 0;
}

QString MotorOdbc::baseDatos() const {
    if (!abierto()) return {};
    SQLCHAR buf[256] = {0};
    SQLINTEGER largo = 0;
    // The driver's answer is preferred. A failed call, an empty answer, or one that filled the
    // whole buffer falls back to base_.
    if (Bien(SQLGetConnectAttrA(dbc_, SQL_ATTR_CURRENT_CATALOG, buf, SQLINTEGER(sizeof buf), &largo)) && largo > 0 &&
        largo < SQLINTEGER(sizeof buf))
        return QString::fromUtf8(reinterpret_cast<const char*>(buf), largo);
    return base_;
}

bool MotorOdbc::cambiaBaseDatos(const QString& nombre, Errors& err) {
    const QString n = nombre.trimmed();
    // An empty name, or the current database compared without regard to case, changes nothing and
    // succeeds.
    if (n.isEmpty() || n.compare(baseDatos(), Qt::CaseInsensitive) == 0) return true;
    QByteArray b = Utf8(n);
    const SQLRETURN rc = SQLSetConnectAttrA(dbc_, SQL_ATTR_CURRENT_CATALOG, b.data(), SQLINTEGER(b.size()));
    if (!Bien(rc)) {
        Falla(SQL_HANDLE_DBC, dbc_, err, "cambiar la base de datos");
        return false;
    }
    // base_ changes only after the driver has accepted the catalogue.
    base_ = n;
    return true;
}

void MotorOdbc::aislamiento(IsolationLevelEnum nivel) {
    if (!abierto() || nivel_ > 0) return;  // takes effect outside a transaction only
    SQLULEN v = 0;
    // Any other value is ignored, and the link keeps its present setting.
    switch (nivel) {
    case adXactReadUncommitted: v = SQL_TXN_READ_UNCOMMITTED; break;
    case adXactReadCommitted: v = SQL_TXN_READ_COMMITTED; break;
    case adXactRepeatableRead: v = SQL_TXN_REPEATABLE_READ; break;
    case adXactSerializable: v = SQL_TXN_SERIALIZABLE; break;
    default: return;
    }
    // Every command asks for it; a driver may send it to the server, so only a change is set.
    if (v == aislamientoPuesto_) return;
    if (Bien(SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(v), 0)))
        aislamientoPuesto_ = v;
}

// Each statement gets its own handle with the current command timeout; the caller's Sentencia
// frees it.
bool MotorOdbc::nuevaSentencia(Sentencia& s, Errors& err) {
    if (!Bien(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s.h))) {
        s.h = SQL_NULL_HSTMT;
        Falla(SQL_HANDLE_DBC, dbc_, err, "preparar la sentencia");
        return false;
    }
    // A negative timeout is sent as 0, which ODBC reads as no limit.
    SQLSetStmtAttr(s.h, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(SQLULEN(tiempoComando_ < 0 ? 0 : tiempoComando_)), 0);
    return true;
}

// Appends to d's columns and rows, so it expects a fresh Datos. Column types come from
// SQLDescribeCol plus the type name, which is what tells money apart from other decimals.
bool MotorOdbc::leeResultado(SQLHSTMT st, Recordset::Datos& d, Errors& err) {
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    std::vector<Lectura> lecturas;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(n); ++i) {
        SQLCHAR nombre[256] = {0};
        SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tam = 0;
        SQLDescribeColA(st, i, nombre, SQLSMALLINT(sizeof nombre), &largo, &tipo, &tam, &decimales, &nulos);
        SQLCHAR nombreTipo[128] = {0};
        SQLSMALLINT lt = 0;
        SQLColAttributeA(st, i, SQL_DESC_TYPE_NAME, nombreTipo, SQLSMALLINT(sizeof nombreTipo), &lt, nullptr);
        Columna c;
        c.nombre = QString::fromUtf8(reinterpret_cast<const char*>(nombre));
        c.tipoDeclarado = QString::fromUtf8(reinterpret_cast<const char*>(nombreTipo));
        c.tipo = TipoAdoDeSql(tipo, c.tipoDeclarado);
        c.tamano = TamanoAdo(c.tipo, tam);
        // For decimal types, the column size is the precision and decimales is the scale. Integer
        // and double columns get fixed precisions of 10 and 15.
        if (c.tipo == adNumeric || c.tipo == adCurrency) {
            c.precision = int(tam);
            c.escala = decimales;
        } else if (c.tipo == adInteger) {
            c.precision = 10;
        } else if (c.tipo == adDouble) {
            c.precision = 15;
        }
        // Currency carries scale 4, so LeeValor never rounds its amounts.
        lecturas.push_back({c.tipo, c.tipo == adCurrency ? 4 : c.escala});
        d.columnas.push_back(c);
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) return true;
        if (!Bien(rc)) {
            Falla(SQL_HANDLE_STMT, st, err, "leer las filas");
            return false;
        }
        std::vector<Variant> fila;
        fila.reserve(lecturas.size());
        bool ok = true;
        // Reading stops at the first value that fails. The whole read then fails, and the rows
        // already read stay in d.
        for (size_t i = 0; i < lecturas.size() && ok; ++i)
            fila.push_back(LeeValor(st, SQLUSMALLINT(i + 1), lecturas[i], err, ok));
        if (!ok) return false;
        d.filas.push_back(std::move(fila));
    }
}

// The first rc is the execution's own; each later one comes from SQLMoreResults. Only the first
// result with columns is read, later row sets are skipped, and afectadas ends with the count of
// the last statement that reported one. Returns false when any error entry was added; warnings are
// not counted.
bool MotorOdbc::drena(SQLHSTMT st, SQLRETURN rc, Errors& err, long* afectadas,
                      std::unique_ptr<Recordset::Datos>* filas) {
    const int antes = err.Count();
    // The round limit keeps a driver that never answers SQL_NO_DATA from looping forever.
    for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        // On the first round, SQL_NO_DATA is the execution's own answer and is handled below as
        // zero rows changed; later it means there are no more results.
        if (rc == SQL_NO_DATA && vuelta > 0) break;
        if (rc == SQL_INVALID_HANDLE) break;
        if (rc == SQL_ERROR) {
            Falla(SQL_HANDLE_STMT, st, err, "ejecutar la sentencia");
            // A lost link, a time-out or a cancelled command leaves no further results to read.
            const QString estado = err.Item(err.Count() - 1).SQLState;
            // These states leave nothing further to read, so no more results are asked for. Other
            // errors move on to the batch's next statement.
            if (estado.startsWith("08") || estado == "HYT00" || estado == "HY008" || estado == "HY010") break;
        } else {
            // An error of a later statement may arrive with the results of an earlier one.
            if (rc == SQL_SUCCESS_WITH_INFO) Diagnosticos(SQL_HANDLE_STMT, st, err, true);
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(st, &columnas);
            if (columnas > 0) {
                // Only the first row set is kept: once *filas holds one, later sets are passed
                // over.
                if (filas && !*filas) {
                    auto d = std::make_unique<Recordset::Datos>();
                    if (leeResultado(st, *d, err)) *filas = std::move(d);
                }
            } else if (rc == SQL_NO_DATA) {
                if (afectadas) *afectadas = 0;  // a search that found no rows
            } else {
                SQLLEN n = -1;
                // SQLRowCount gives -1 when the count is unknown, and afectadas then keeps its
                // earlier value.
                if (Bien(SQLRowCount(st, &n)) && n >= 0 && afectadas) *afectadas = long(n);
            }
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
    }
    return err.Count() == antes;
}

// afectadas starts at 0, so a batch that reports no count leaves it there.
bool MotorOdbc::ejecutar(const QString& sql, Errors& err, long* afectadas) {
    if (afectadas) *afectadas = 0;
    Sentencia s;
    if (!nuevaSentencia(s, err)) return false;
    QByteArray b = Utf8(sql);
    const SQLRETURN rc = SQLExecDirectA(s.h, reinterpret_cast<SQLCHAR*>(b.data()), SQLINTEGER(b.size()));
    return drena(s.h, rc, err, afectadas, nullptr);
}

}  // namespace

// Finds the single table a plain query reads: "SELECT ... FROM name", followed by nothing, a
// WITH(...) hint, a WHERE or an ORDER BY. The name may be dotted and bracketed or quoted, so
// "SELECT * FROM [dbo].[Cli] WHERE Id = 1" gives "[dbo].[Cli]". An alias, a second table, GROUP BY
// or any other tail fails the match and gives an empty string.
QString TablaBaseDeConsulta(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*SELECT\\s.+?\\sFROM\\s+((?:\\[[^\\]]+\\]|\"[^\"]+\"|\\w+)(?:\\.(?:\\[[^\\]]+\\]|\"[^\"]+\"|\\w+))*)\\s*(WITH\\s*\\([^)]*\\)\\s*)?(WHERE\\s.*|ORDER\\s+BY\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return {};
    const QString antes = sql.left(m.capturedStart(1));
    // Any JOIN in the text before the captured name also rejects the query.
    if (antes.contains(QStringLiteral("JOIN"), Qt::CaseInsensitive)) return {};
    return m.captured(1);
}

namespace {

// Runs the batch and keeps its first row set. An empty Datos stands for a batch that returned no
// rows at all.
std::unique_ptr<Recordset::Datos> MotorOdbc::consultar(const QString& sql, bool actualizable, Errors& err) {
    Sentencia s;
    if (!nuevaSentencia(s, err)) return nullptr;
    QByteArray b = Utf8(sql);
    const SQLRETURN rc = SQLExecDirectA(s.h, reinterpret_cast<SQLCHAR*>(b.data()), SQLINTEGER(b.size()));
    std::unique_ptr<Recordset::Datos> d;
    long n = 0;
    if (!drena(s.h, rc, err, &n, &d)) return nullptr;
    if (!d) d = std::make_unique<Recordset::Datos>();
    // Editable only when the caller asks, there are columns, and the text names one base table.
    // Each column is then taken as the base column of the same name, and each row gets the next
    // row number in order.
    if (actualizable && !d->columnas.empty()) {
        d->tablaBase = TablaBaseDeConsulta(sql);
        if (!d->tablaBase.isEmpty()) {
            d->actualizable = true;
            for (Columna& c : d->columnas) c.columnaBase = c.nombre;
            for (size_t i = 0; i < d->filas.size(); ++i) d->claves.push_back(++proximaClave_);
        }
    }
    return d;
}

// Transactions through the driver's manual-commit mode; a nested begin only counts.
long MotorOdbc::iniciaTransaccion(Errors& err) {
    // Only the outermost begin switches the link to manual commit; if that fails, the level stays
    // 0 and -1 is returned. Nested begins only raise the count, so two calls return 1 and then 2.
    if (nivel_ == 0 &&
        !Bien(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        Falla(SQL_HANDLE_DBC, dbc_, err, "iniciar la transacción");
        return -1;
    }
    return ++nivel_;
}

bool MotorOdbc::confirmaTransaccion(Errors& err) {
    if (nivel_ == 0) {
        err.Append(ErrorAdo(E_FAIL_PROVEEDOR, "No transaction is active."));
        return false;
    }
    // Commits only when the outermost level closes: at level 2, the first call just lowers it to 1
    // and returns true.
    if (--nivel_ > 0) return true;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
    if (!Bien(rc)) Falla(SQL_HANDLE_DBC, dbc_, err, "confirmar la transacción");
    // Autocommit is restored whether or not the commit succeeded.
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return Bien(rc);
}

bool MotorOdbc::deshaceTransaccion(Errors& err) {
    // Undoes every level at once, so at level 3 one call ends the whole transaction. With no
    // transaction open it does nothing and succeeds.
    if (nivel_ == 0) return true;
    // The level is cleared before the rollback, so even a failed rollback leaves the engine
    // outside a transaction.
    nivel_ = 0;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    if (!Bien(rc)) Falla(SQL_HANDLE_DBC, dbc_, err, "deshacer la transacción");
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return Bien(rc);
}

// ---------------------------------------------------------------- schema rowsets

std::unique_ptr<Recordset::Datos> MotorOdbc::esquema(SchemaEnum s, const QStringList& criterios, Errors& err) {
    // Only the tables, views and columns schemas are served. Any other schema gets the ADO error
    // for a selection that matched nothing.
    if (s != adSchemaTables && s != adSchemaViews && s != adSchemaColumns) {
        Error e = ErrorAdo(long(0x80040E53), "Object or data matching the name, range, or selection criteria was not found within the scope of this operation.");
        e.SQLState = "HY000";
        err.Append(e);
        return nullptr;
    }
    // Criteria come in restriction order: catalogue, schema, table, then table type for tables or
    // column name for columns. Missing criteria are empty and match anything.
    auto criterio = [&](int i) { return i < criterios.size() ? criterios[i].trimmed() : QString(); };
    // The current database is asked for without a catalogue: drivers that have none list nothing
    // when one is named.
    QString catalogo = criterio(0);
    if (catalogo.compare(baseDatos(), Qt::CaseInsensitive) == 0) catalogo.clear();
    const QString esquemaBuscado = criterio(1), tabla = criterio(2), cuarto = criterio(3);

    Sentencia st;
    if (!nuevaSentencia(st, err)) return nullptr;
    QByteArray cat = Utf8(catalogo), esq = Utf8(esquemaBuscado);
    auto ptr = [](QByteArray& b) { return b.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(b.data()); };
    auto len = [](const QByteArray& b) { return b.isEmpty() ? SQLSMALLINT(0) : SQLSMALLINT(b.size()); };
    // Names are matched here, exactly and without regard to case: for the catalogue functions
    // "_" is a wildcard, and table names are full of it.
    SQLRETURN rc;
    if (s == adSchemaColumns) {
        rc = SQLColumnsA(st.h, ptr(cat), len(cat), ptr(esq), len(esq), nullptr, 0, nullptr, 0);
    } else {
        // The views schema asks the driver for views only. The tables schema asks for both, and
        // its own type criterion narrows them below.
        QByteArray tipos = s == adSchemaViews ? QByteArray("VIEW") : QByteArray("TABLE,VIEW");
        rc = SQLTablesA(st.h, ptr(cat), len(cat), ptr(esq), len(esq), nullptr, 0,
                        reinterpret_cast<SQLCHAR*>(tipos.data()), SQLSMALLINT(tipos.size()));
    }
    if (!Bien(rc)) {
        Falla(SQL_HANDLE_STMT, st.h, err, "leer el catálogo");
        return nullptr;
    }
    Recordset::Datos crudo;
    if (!leeResultado(st.h, crudo, err)) return nullptr;

    auto d = std::make_unique<Recordset::Datos>();
    auto texto = [](const Variant& v) { return v.IsNull() ? QString() : v.toString(); };
    auto iguala = [](const QString& filtro, const QString& valor) {
        return filtro.isEmpty() || filtro.compare(valor.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (s != adSchemaColumns) {
        ColumnasEsquemaTablas(*d);
        for (const auto& f : crudo.filas) {
            const QString nombre = texto(f[2]);
            // Type names are folded to two: "SYSTEM VIEW" becomes VIEW and "SYSTEM TABLE" becomes
            // TABLE. Names containing neither word pass through unchanged.
            QString tipo = texto(f[3]).trimmed().toUpper();
            if (tipo.contains("VIEW")) tipo = "VIEW";
            else if (tipo.contains("TABLE")) tipo = "TABLE";
            // The type criterion applies only to the tables schema; for the views schema every row
            // is already a view.
            if (!iguala(tabla, nombre) || !iguala(s == adSchemaTables ? cuarto : QString(), tipo)) continue;
            d->filas.push_back({f[0], f[1], Variant(nombre), Variant(tipo)});
        }
        return d;
    }
    ColumnasEsquemaColumnas(*d);
    // SQLColumns: 3 table, 4 column, 5 SQL type, 6 type name, 7 size, 9 digits, 11 nullable,
    // 13 default, 17 ordinal position (1-based in the row below: index - 1).
    const bool tieneOrdinal = crudo.columnas.size() >= 17;
    int posicion = 0;
    QString tablaAnterior;
    for (const auto& f : crudo.filas) {
        const QString t = texto(f[2]), c = texto(f[3]);
        if (t != tablaAnterior) {
            tablaAnterior = t;
            posicion = 0;
        }
        ++posicion;
        if (!iguala(tabla, t) || !iguala(cuarto, c)) continue;
        const DataTypeEnum tipo = TipoAdoDeSql(f[4].toInt(), texto(f[5]));
        const bool esTexto = tipo == adChar || tipo == adVarChar || tipo == adLongVarChar || tipo == adWChar ||
                             tipo == adVarWChar || tipo == adLongVarWChar;
        // A default is reported only when the row has that column and it is not Null; the flag and
        // the value always come together.
        const bool conDefecto = f.size() > 12 && !f[12].IsNull();
        // Nullability is true unless the driver says SQL_NO_NULLS, so unknown counts as nullable.
        // Text columns put column 7 into the length field; other types put it into precision and
        // their decimal digits into scale.
        d->filas.push_back({f[0], f[1], Variant(t), Variant(c),
                            Variant(int64_t(tieneOrdinal && !f[16].IsNull() ? f[16].toInt() : posicion)),
                            Variant(conDefecto), conDefecto ? f[12] : Variant::Null(),
                            Variant(f[10].toInt() != SQL_NO_NULLS), Variant(int64_t(tipo)),
                            esTexto && !f[6].IsNull() ? Variant(int64_t(f[6].toInt64())) : Variant::Null(),
                            esTexto ? Variant::Null() : Variant(int64_t(f[6].toInt64())),
                            esTexto || f[8].IsNull() ? Variant::Null() : Variant(int64_t(f[8].toInt64()))});
    }
    return d;
}

// ---------------------------------------------------------------- updatable recordsets

namespace {
// Values bound to a statement's markers; the buffers live as long as the statement.
struct Ligados {
    struct Valor {
        QByteArray bytes;
        SQLBIGINT entero = 0;
        double doble = 0;
        unsigned char bit = 0;
        SQL_TIMESTAMP_STRUCT fecha{};
        SQLLEN ind = 0;
    };
    std::vector<Valor> v;
    bool liga(SQLHSTMT st, const std::vector<Variant>& valores) {
        // v is sized once, before the first bind, so the addresses handed to the driver never move
        // while the statement runs.
        v.resize(valores.size());
        for (size_t i = 0; i < valores.size(); ++i) {
            const Variant& x = valores[i];
            Valor& b = v[i];
            const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
            SQLRETURN rc;
            using T = Variant::Tipo;
            switch (x.tipo()) {
            case T::Empty: case T::Null:
                b.ind = SQL_NULL_DATA;
                // A Null is bound as varchar with the null indicator and no buffer.
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &b.ind);
                break;
            case T::Entero:
                b.entero = x.toInt64();
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.entero, 0, &b.ind);
                break;
            case T::Moneda:
                // As text: the exact amount reaches the server.
                b.bytes = x.toCurrency().ToString().toLatin1();
                b.ind = SQLLEN(b.bytes.size());
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 19, 4, b.bytes.data(),
                                      b.ind, &b.ind);
                break;
            case T::Doble:
                b.doble = x.toDouble();
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.doble, 0, &b.ind);
                break;
            case T::Booleano:
                b.bit = x.toBool() ? 1 : 0;
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, &b.ind);
                break;
            case T::Fecha: {
                const QDateTime f = x.toDateTime();
                // Milliseconds become the nanoseconds the fraction field holds: 250 ms becomes
                // 250000000.
                b.fecha = {SQLSMALLINT(f.date().year()), SQLUSMALLINT(f.date().month()), SQLUSMALLINT(f.date().day()),
                           SQLUSMALLINT(f.time().hour()), SQLUSMALLINT(f.time().minute()),
                           SQLUSMALLINT(f.time().second()), SQLUINTEGER(f.time().msec()) * 1000000};
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &b.fecha,
                                      0, &b.ind);
                break;
            }
            case T::Binario:
                b.bytes = x.toBytes();
                b.ind = SQLLEN(b.bytes.size());
                // An empty value still declares a column size of 1; its length indicator stays 0.
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                                      SQLULEN(std::max<qsizetype>(b.bytes.size(), 1)), 0, b.bytes.data(), b.ind, &b.ind);
                break;
            default:
                b.bytes = x.toString().toUtf8();
                b.ind = SQLLEN(b.bytes.size());
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      SQLULEN(std::max<qsizetype>(b.bytes.size(), 1)), 0, b.bytes.data(), b.ind, &b.ind);
                break;
            }
            // Binding stops at the first failure; the caller reports the statement's diagnostics.
            if (!Bien(rc)) return false;
        }
        return true;
    }
};

// Lists the types left out when a row without a primary key is matched by value: long texts, all
// binaries, and floating-point values.
bool Comparable(DataTypeEnum t) {
    return t != adLongVarChar && t != adLongVarWChar && t != adLongVarBinary && t != adBinary && t != adVarBinary &&
           t != adDouble && t != adSingle;
}
}  // namespace

// Quotes with the driver's identifier quote character when it reports a single non-space one, and
// with a double quote otherwise. Inner quotes are doubled, so a"b becomes "a""b".
QString MotorOdbc::citado(const QString& nombre) {
    SQLCHAR q[8] = {0};
    SQLSMALLINT largo = 0;
    QString c = "\"";
    if (Bien(SQLGetInfoA(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, q, SQLSMALLINT(sizeof q), &largo)) && largo == 1 && q[0] != ' ')
        c = QString(QChar(q[0]));
    QString n = nombre;
    n.replace(c, c + c);
    return c + n + c;
}

// The cache key is lower-cased, so [Cli] and [cli] share one entry, but different bracketing or
// schema prefixes make separate entries.
QStringList MotorOdbc::clavesDe(const QString& tabla) {
    const QString k = tabla.toLower();
    if (claves_.contains(k)) return claves_.value(k);
    QStringList r;
    Sentencia st;
    Errors descarte;
    // Errors are discarded here: a failed lookup leaves the list empty, and once cached it makes
    // the table count as keyless.
    if (nuevaSentencia(st, descarte)) {
        QString nombre = tabla;
        // Brackets and quotes are removed, and the last two dotted parts are taken: "db.dbo.Cli"
        // asks for schema "dbo" and table "Cli", with no catalogue.
        nombre.remove('[').remove(']').remove('"');
        QString esquema;
        if (nombre.contains('.')) {
            esquema = nombre.section('.', -2, -2);
            nombre = nombre.section('.', -1);
        }
        QByteArray t = Utf8(nombre), e = Utf8(esquema);
        if (Bien(SQLPrimaryKeysA(st.h, nullptr, 0, e.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(e.data()),
                                 SQLSMALLINT(e.size()), reinterpret_cast<SQLCHAR*>(t.data()), SQLSMALLINT(t.size())))) {
            Recordset::Datos d;
            // The fourth column of SQLPrimaryKeys' result is the key column's name; Null names are
            // skipped.
            if (leeResultado(st.h, d, descarte))
                for (const auto& f : d.filas)
                    if (f.size() > 3 && !f[3].IsNull()) r << f[3].toString();
        }
    }
    claves_.insert(k, r);
    return r;
}

// Ligados lives until this function returns, which covers both execution and draining, as the
// bound buffers require.
bool MotorOdbc::conValores(const QString& sql, const std::vector<Variant>& valores, Errors& err, long* afectadas,
                           std::unique_ptr<Recordset::Datos>* filas) {
    Sentencia s;
    if (!nuevaSentencia(s, err)) return false;
    Ligados l;
    if (!l.liga(s.h, valores)) {
        Falla(SQL_HANDLE_STMT, s.h, err, "pasar los valores");
        return false;
    }
    QByteArray b = Utf8(sql);
    const SQLRETURN rc = SQLExecDirectA(s.h, reinterpret_cast<SQLCHAR*>(b.data()), SQLINTEGER(b.size()));
    return drena(s.h, rc, err, afectadas, filas);
}

// Appends its values after any already in valores. In an UPDATE the SET values come first and the
// WHERE values follow, matching the order of the ? markers in the text.
QString MotorOdbc::dondeFila(const Recordset::Datos& d, const std::vector<Variant>& original,
                             std::vector<Variant>& valores) {
    const QStringList claves = clavesDe(d.tablaBase);
    QStringList partes;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        const Columna& c = d.columnas[i];
        if (c.columnaBase.isEmpty()) continue;
        const bool esClave = claves.contains(c.columnaBase, Qt::CaseInsensitive);
        // With a primary key, only its columns are used; without one, every comparable column that
        // has a base column is used.
        if (!claves.isEmpty() ? !esClave : !Comparable(c.tipo)) continue;
        // A Null or Empty value becomes IS NULL with no marker, since "= NULL" never matches a
        // row.
        if (original[i].IsNull() || original[i].IsEmpty()) {
            partes << citado(c.columnaBase) + " IS NULL";
        } else {
            partes << citado(c.columnaBase) + " = ?";
            valores.push_back(original[i]);
        }
    }
    // An empty result means no column qualified to find the row.
    return partes.join(" AND ");
}

// Starts by copying fila, so releida is just the caller's values when the table has no key, no
// condition is built, or no single row comes back.
bool MotorOdbc::releeFila(const Recordset::Datos& d, const std::vector<Variant>& fila, std::vector<Variant>& releida,
                          Errors& err) {
    releida = fila;
    std::vector<Variant> valores;
    const QString donde = dondeFila(d, fila, valores);
    if (clavesDe(d.tablaBase).isEmpty() || donde.isEmpty()) return true;  // nothing finds it for sure
    QStringList cols;
    // A column without a base column is selected as NULL, so result positions match the
    // recordset's.
    for (const Columna& c : d.columnas) cols << (c.columnaBase.isEmpty() ? QString("NULL") : citado(c.columnaBase));
    std::unique_ptr<Recordset::Datos> r;
    long n = 0;
    if (!conValores(QString("SELECT %1 FROM %2 WHERE %3").arg(cols.join(", "), d.tablaBase, donde), valores, err, &n, &r))
        return false;
    // The result is accepted only when exactly one row of the same width comes back.
    if (r && r->filas.size() == 1 && r->filas[0].size() == fila.size()) {
        // Kept in the recordset's own column types.
        for (size_t i = 0; i < fila.size(); ++i) {
            const Variant& v = r->filas[0][i];
            releida[i] = d.columnas[i].tipo == adCurrency && !v.IsNull() ? Variant(v.toCurrency()) : v;
        }
    }
    return true;
}

namespace {
// Linear search of the row numbers; returns -1 when the number is not in the recordset.
long Posicion(const Recordset::Datos& d, int64_t clave) {
    for (size_t i = 0; i < d.claves.size(); ++i)
        if (d.claves[i] == clave) return long(i);
    return -1;
}
// The ADO error used when a changed or deleted row cannot be found.
Error NoSeEncuentra() {
    Error e = ErrorAdo(E_FAIL_PROVEEDOR, "Row cannot be located for updating. Some values may have been changed since it was last read.");
    e.SQLState = "HY000";
    return e;
}
}  // namespace

// Only changed columns with a base column are written. With none, the row takes the table's
// defaults through DEFAULT VALUES.
bool MotorOdbc::insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                            int64_t& clave, std::vector<Variant>& releida, Errors& err) {
    QStringList cols, marcas;
    std::vector<Variant> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        cols << citado(d.columnas[i].columnaBase);
        marcas << "?";
        valores.push_back(fila[i]);
    }
    const QString q = cols.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(d.tablaBase)
                                     : QString("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(d.tablaBase, cols.join(", "), marcas.join(", "));
    long n = 0;
    if (!conValores(q, valores, err, &n)) return false;
    // The row number is drawn only after the insert succeeded, so a failed insert uses no number.
    clave = ++proximaClave_;
    // The reread searches with the values just written, so it finds the row only when those
    // include every key column.
    return releeFila(d, fila, releida, err);
}

bool MotorOdbc::actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                              const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) {
    // pos indexes d.filas, which holds the row as it was read; that row builds the WHERE clause.
    const long pos = Posicion(d, clave);
    if (pos < 0 || pos >= long(d.filas.size())) {
        err.Append(NoSeEncuentra());
        return false;
    }
    QStringList sets;
    std::vector<Variant> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        sets << citado(d.columnas[i].columnaBase) + " = ?";
        valores.push_back(fila[i]);
    }
    // When nothing changed, no statement runs and the row stands as given.
    if (sets.isEmpty()) {
        releida = fila;
        return true;
    }
    // The WHERE uses the values as read, not the new ones, so the stored row must still hold what
    // was read.
    const QString donde = dondeFila(d, d.filas[size_t(pos)], valores);
    long n = -1;  // stays -1 when the server does not count (NOCOUNT)
    if (!conValores(QString("UPDATE %1 SET %2 WHERE %3").arg(d.tablaBase, sets.join(", "), donde), valores, err, &n))
        return false;
    // Without a key, a WHERE on every comparable value can match several identical rows, so a
    // count of 2 fails here just as a count of 0 does. When n stays -1, nothing is checked.
    if (n >= 0 && n != 1) {
        err.Append(NoSeEncuentra());
        return false;
    }
    return releeFila(d, fila, releida, err);
}

// Finds the row with the same search as actualizaFila, then requires a count of exactly one when
// the server reports it.
bool MotorOdbc::borraFila(Recordset::Datos& d, int64_t clave, Errors& err) {
    const long pos = Posicion(d, clave);
    if (pos < 0 || pos >= long(d.filas.size())) {
        err.Append(NoSeEncuentra());
        return false;
    }
    std::vector<Variant> valores;
    const QString donde = dondeFila(d, d.filas[size_t(pos)], valores);
    long n = -1;
    if (!conValores(QString("DELETE FROM %1 WHERE %2").arg(d.tablaBase, donde), valores, err, &n)) return false;
    if (n >= 0 && n != 1) {
        err.Append(NoSeEncuentra());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- stored procedures

std::unique_ptr<Recordset::Datos> MotorOdbc::procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                          Errors& err) {
    // Binds each parameter to its own buffer and runs an ODBC call escape. The first row set
    // returned is kept, and an empty Datos is returned when the procedure gave none.
    Sentencia s;
    if (!nuevaSentencia(s, err)) return nullptr;
    // Values travel as bound parameters: nothing of them becomes SQL text.
    struct Valor {
        QByteArray texto;
        SQLBIGINT entero = 0;
        double doble = 0;
        SQL_TIMESTAMP_STRUCT fecha{};
        SQLLEN ind = 0;
    };
    // valores is sized once, before binding, so each buffer's address stays fixed until the call
    // has been drained.
    std::vector<Valor> valores(params.size());
    QStringList marcas;
    for (size_t i = 0; i < params.size(); ++i) {
        const Parameter& p = params[i];
        Valor& v = valores[i];
        marcas << "?";
        SQLSMALLINT io = SQL_PARAM_INPUT;
        // Output parameters are bound as input-output, so their current value is sent as well.
        if (p.Direction == adParamOutput || p.Direction == adParamInputOutput) io = SQL_PARAM_INPUT_OUTPUT;
        const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
        const bool nulo = p.Value.IsNull() || p.Value.IsEmpty();
        SQLRETURN rc;
        switch (p.Type) {
        case adSmallInt: case adInteger: case adTinyInt: case adBigInt:
            v.entero = nulo ? 0 : p.Value.toInt64();
            v.ind = nulo ? SQL_NULL_DATA : 0;
            // Integers are declared as bigint only for adBigInt; the other widths are declared as
            // integer.
            rc = SQLBindParameter(s.h, n, io, SQL_C_SBIGINT, p.Type == adBigInt ? SQL_BIGINT : SQL_INTEGER, 0, 0,
                                  &v.entero, 0, &v.ind);
            break;
        case adSingle: case adDouble:
            v.doble = nulo ? 0 : p.Value.toDouble();
            v.ind = nulo ? SQL_NULL_DATA : 0;
            rc = SQLBindParameter(s.h, n, io, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &v.doble, 0, &v.ind);
            break;
        case adCurrency: case adNumeric: case adDecimal:
            // A null amount binds an empty buffer with the null indicator.
            v.texto = nulo ? QByteArray() : p.Value.toCurrency().ToString().toLatin1();
            v.ind = nulo ? SQL_NULL_DATA : SQLLEN(v.texto.size());
            rc = SQLBindParameter(s.h, n, io, SQL_C_CHAR, SQL_DECIMAL, 19, 4, v.texto.data(), SQLLEN(v.texto.size()),
                                  &v.ind);
            break;
        case adDate: case adDBDate: case adDBTimeStamp: {
            const QDateTime f = p.Value.toDateTime();
            v.fecha = {SQLSMALLINT(f.date().year()), SQLUSMALLINT(f.date().month()), SQLUSMALLINT(f.date().day()),
                       SQLUSMALLINT(f.time().hour()), SQLUSMALLINT(f.time().minute()), SQLUSMALLINT(f.time().second()),
                       SQLUINTEGER(f.time().msec()) * 1000000};
            // An invalid date is sent as Null as well.
            v.ind = nulo || !f.isValid() ? SQL_NULL_DATA : 0;
            rc = SQLBindParameter(s.h, n, io, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &v.fecha, 0, &v.ind);
            break;
        }
        default: {
            v.texto = nulo ? QByteArray() : Utf8(p.Value.toString());
            // The buffer is the largest of the declared Size, the value's length and 1,
            // zero-padded. Size 50 with "abc" gives 50 bytes and a length of 3, which strnlen
            // finds at the first padding NUL.
            const SQLULEN tam = SQLULEN(std::max<long>(p.Size, std::max<qsizetype>(v.texto.size(), 1)));
            if (v.texto.size() < qsizetype(tam)) v.texto.resize(qsizetype(tam));
            v.ind = nulo ? SQL_NULL_DATA : SQLLEN(strnlen(v.texto.constData(), size_t(v.texto.size())));
            rc = SQLBindParameter(s.h, n, io, SQL_C_CHAR, p.Type == adChar ? SQL_CHAR : SQL_VARCHAR, tam, 0,
                                  v.texto.data(), SQLLEN(v.texto.size()), &v.ind);
            break;
        }
        }
        if (!Bien(rc)) {
            Falla(SQL_HANDLE_STMT, s.h, err, "pasar los parámetros");
            return nullptr;
        }
    }
    // Uses ODBC's call escape: "{call proc(?,?)}" for two parameters, or "{call proc}" with none.
    QByteArray llamada = Utf8(QString("{call %1(%2)}").arg(nombre.trimmed(), marcas.join(',')));
    if (params.empty()) llamada = Utf8(QString("{call %1}").arg(nombre.trimmed()));
    const SQLRETURN rc = SQLExecDirectA(s.h, reinterpret_cast<SQLCHAR*>(llamada.data()), SQLINTEGER(llamada.size()));
    std::unique_ptr<Recordset::Datos> d;
    long n = 0;
    if (!drena(s.h, rc, err, &n, &d)) return nullptr;
    if (!d) d = std::make_unique<Recordset::Datos>();
    return d;
}

}  // namespace

// ---------------------------------------------------------------- connection strings

QString ValorOdbc(const QString& v) {
    // Plain values go bare: some drivers (the SQLite one) do not read braces. Anything that could
    // end the value or start another attribute goes in braces.
    static const QRegularExpression reEspecial(QStringLiteral("[;{}=\\[\\]()\\s,?*!@]"));
    // The value stays bare only when it is non-empty and free of the listed characters. Otherwise
    // it is braced with each } doubled: a;b} becomes {a;b}}}, and an empty value becomes {}.
    if (!v.isEmpty() && !v.contains(reEspecial)) return v;
    QString d = v;
    d.replace('}', "}}");
    return '{' + d + '}';
}

namespace {
// A setting read from the environment and trimmed; when it is unset, the result is an empty
// string.
QString Ajuste(const char* nombre) { return qEnvironmentVariable(nombre).trimmed(); }
}  // namespace

// Builds KEY=value pairs joined by ';', with a trailing ';'. agrega drops empty values, so a
// missing user or password adds no key. error is written only when no driver is configured.
QString CadenaOdbc(const ParametrosConexion& p, QString* error) {
    const bool oracle = p.proveedorOracle();
    QStringList partes;
    auto agrega = [&](const char* clave, const QString& valor) {
        if (!valor.isEmpty()) partes << QString::fromLatin1(clave) + '=' + ValorOdbc(valor);
    };
    // This provider has no default driver: without the environment setting the string is empty,
    // and abrir fails with IM002.
    if (oracle) {
        const QString driver = Ajuste("FONDERO_ODBC_ORACLE");
        if (driver.isEmpty()) {
            if (error) *error = "No hay controlador ODBC de Oracle configurado (FONDERO_ODBC_ORACLE).";
            return {};
        }
        agrega("DRIVER", driver);
        // DBQ takes the data source when one is given, and the server otherwise.
        agrega("DBQ", p.origenDatos().isEmpty() ? p.servidor() : p.origenDatos());
        agrega("UID", p.usuario());
        agrega("PWD", p.clave());
        return partes.join(';') + ';';
    }
    // For the other branch, FreeTDS is the default driver.
    QString driver = Ajuste("FONDERO_ODBC_SQLSERVER");
    if (driver.isEmpty()) driver = "FreeTDS";
    agrega("DRIVER", driver);
    // "host\instance" (FreeTDS asks the server's browser for the port), "host,port", "tcp:host";
    // "." and "(local)" are this machine.
    QString servidor = p.servidor().isEmpty() ? p.origenDatos() : p.servidor();
    if (servidor.startsWith("tcp:", Qt::CaseInsensitive)) servidor = servidor.mid(4);
    QString puerto;
    // For example, "tcp:.\INST,1433" loses "tcp:", has port 1433 split off at the comma, and its
    // host "." becomes localhost, giving SERVER=localhost\INST and PORT=1433.
    const qsizetype coma = servidor.indexOf(',');
    if (coma >= 0) {
        puerto = servidor.mid(coma + 1).trimmed();
        servidor = servidor.left(coma).trimmed();
    }
    const QString host = servidor.section('\\', 0, 0);
    if (host == "." || host.compare("(local)", Qt::CaseInsensitive) == 0)
        servidor = "localhost" + servidor.mid(host.size());
    agrega("SERVER", servidor);
    agrega("PORT", puerto);
    agrega("DATABASE", p.baseDatos());
    agrega("UID", p.usuario());
    agrega("PWD", p.clave());
    // Every text this file sends and reads is UTF-8, so the client character set is declared to
    // match.
    partes << "ClientCharset=UTF-8";
    return partes.join(';') + ';';
}

// Returns an unconnected engine; abrir must succeed before any other call.
std::unique_ptr<Motor> CreaMotorOdbc() { return std::make_unique<MotorOdbc>(); }

}  // namespace ado
