/*
 * Runs the suite's T-SQL on an embedded SQLite file and makes the results look as if a server had
 * produced them. A batch is normalised to a shape key plus its literals, and the shape is
 * translated once by tsql::Traduce and cached. Each statement is then prepared (kept in a pruned
 * cache once its shape repeats), its literals are bound as ?n parameters, and it is stepped. Rows
 * are read according to the declared column types. SQLite failures are turned into the server's
 * diagnostics and into a Clase that decides how much of the batch stops. Transaction depth, a
 * doomed-transaction state and the IDENTITY counters (ContadorIdentidad) are kept across calls.
 * The same class also serves schema rowsets, one stored procedure, and recordsets that are updated
 * by _rowid_.
 */
#include "platform/ado/MotorSqlite.h"

#include "platform/ado/AliasEnWhere.h"
#include "platform/ado/Trigramas.h"

#include "platform/ado/MotorComun.h"
#include "platform/ado/TsqlLexico.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace ado {

namespace {

// Source of every Error that Entrada builds.
const char* const kFuente = "Proveedor SQLite";
// Entry limit shared by lotes_ and preparadas_; on reaching it, PodaMenosUsados runs before the
// next insertion.
constexpr int kMaxCache = 400;

// A full cache loses its least recently used quarter (entries carry the tick of their last use).
template <class Cache, class AlQuitar>
void PodaMenosUsados(Cache& cache, AlQuitar alQuitar) {
    // Called only on a cache that holds kMaxCache entries or more, so corte always points at an
    // element. Ticks come from ++reloj_, so within one cache they are distinct.
    std::vector<quint64> usos;
    usos.reserve(size_t(cache.size()));
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) usos.push_back(it->uso);
    // For 400 entries corte is index 100. nth_element puts the 101st smallest tick there, and
    // every entry whose tick is at or below it goes: 101 entries are removed.
    auto corte = usos.begin() + std::ptrdiff_t(usos.size() / 4);
    std::nth_element(usos.begin(), corte, usos.end());
    const quint64 limite = *corte;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->uso <= limite) {
            // alQuitar runs before erase, while the entry is still valid, so a prepared statement
            // can be finalized and its meta dropped.
            alQuitar(*it);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Builds one diagnostic. estado is the SQLSTATE, read as Latin-1, and Source is always kFuente.
Error Entrada(long numero, long nativo, const char* estado, const QString& texto) {
    Error e;
    e.Number = numero;
    e.NativeError = nativo;
    e.SQLState = QString::fromLatin1(estado);
    e.Description = texto;
    e.Source = kFuente;
    return e;
}

// What a column's values become when read.
enum class Cat { Texto, Entero, Moneda, Doble, Bit, Fecha, Binario, Auto };

// Maps an ADO type to the way LeeValor reads it. Any type not listed here, such as the character
// types, reads as text.
Cat CategoriaDe(int tipo) {
    switch (tipo) {
    case adSmallInt: case adInteger: case adTinyInt: case adBigInt: return Cat::Entero;
    case adCurrency: case adNumeric: case adDecimal: return Cat::Moneda;
    case adSingle: case adDouble: return Cat::Doble;
    case adBoolean: return Cat::Bit;
    case adDate: case adDBDate: case adDBTimeStamp: return Cat::Fecha;
    case adBinary: case adVarBinary: case adLongVarBinary: return Cat::Binario;
    default: return Cat::Texto;
    }
}

// Reads exactly n decimal digits, returning -1 at the first non-digit. For example, "0815" with n
// = 4 gives 815, and "08a5" gives -1.
int Dig(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// 'YYYY-MM-DDTHH:MM:SS[.mmm]' (or a blank for the T, or the date alone) into a date value.
bool LeeFechaIso(const char* s, int n, QDateTime& out) {
    // Only three lengths are accepted: 10 is the date alone, 19 adds HH:MM:SS, and 23 adds .mmm.
    // Any other length, such as a 21-byte text with two fraction digits, is rejected here.
    if (n != 10 && n != 19 && n != 23) return false;
    if (s[4] != '-' || s[7] != '-') return false;
    const int y = Dig(s, 4), mo = Dig(s + 5, 2), d = Dig(s + 8, 2);
    if (y < 0 || mo < 0 || d < 0) return false;
    int h = 0, mi = 0, se = 0, ms = 0;
    // The separator at index 10 may be 'T' or a blank; the other separators must sit at fixed
    // positions.
    if (n >= 19) {
        if ((s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':') return false;
        h = Dig(s + 11, 2); mi = Dig(s + 14, 2); se = Dig(s + 17, 2);
        if (h < 0 || mi < 0 || se < 0) return false;
        if (n == 23) {
            if (s[19] != '.') return false;
            ms = Dig(s + 20, 3);
            if (ms < 0) return false;
        }
    }
    // Local date-times cost a time-zone look-up each; rows repeat the same few values.
    const uint64_t clave = ((((((uint64_t(y) * 13 + uint64_t(mo)) * 32 + uint64_t(d)) * 24 + uint64_t(h)) * 60 +
                             uint64_t(mi)) * 60 + uint64_t(se)) * 1000) + uint64_t(ms);
    // thread_local, so each thread has its own cache and no locking is needed. The key packs the
    // fields in mixed radix (months up to 13, days up to 32 and so on), so distinct field sets get
    // distinct keys.
    thread_local QHash<uint64_t, QDateTime> cache;
    // The lookup comes before validation, but only values that passed validation are ever
    // inserted, so a hit is always a valid date-time.
    const auto it = cache.constFind(clave);
    if (it != cache.constEnd()) {
        out = *it;
        return true;
    }
    // QDate and QTime reject impossible fields: a 30th of February or an hour of 24 returns false
    // without touching out.
    const QDate fd(y, mo, d);
    const QTime ft(h, mi, se, ms);
    if (!fd.isValid() || !ft.isValid()) return false;
    out = QDateTime(fd, ft);
    // Past 20000 entries the whole cache is dropped rather than pruned; the next rows simply
    // refill it.
    if (cache.size() > 20000) cache.clear();
    cache.insert(clave, out);
    return true;
}

// sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of the
// UTF-8 text that was just produced.
QString TextoDe(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}

// The column's category is tried first. Whatever the category does not handle falls through to the
// second switch, where the stored type decides. ilegible is set only when a date column holds text
// that neither date reader accepts.
Variant LeeValor(sqlite3_stmt* st, int i, Cat cat, int escala, bool* ilegible = nullptr) {
    const int t = sqlite3_column_type(st, i);
    // A NULL is returned as NULL whatever the column's category.
    if (t == SQLITE_NULL) return Variant::Null();
    switch (cat) {
    case Cat::Entero:
        if (t == SQLITE_INTEGER) return Variant(int64_t(sqlite3_column_int64(st, i)));
        // A REAL stored in an integer column is truncated by sqlite3_column_int64, so 2.7 reads as
        // 2.
        if (t == SQLITE_FLOAT) return Variant(int64_t(sqlite3_column_int64(st, i)));
        break;
    case Cat::Moneda: {
        Currency c;
        // Past money's range (written by another program) the nearest end, never a wrapped sign.
        if (t == SQLITE_INTEGER) {
            const int64_t n = sqlite3_column_int64(st, i);
            // Integers beyond ±922337203685477 skip the scaled multiply and go through FromDouble
            // instead.
            c = n > 922337203685477LL || n < -922337203685477LL ? Currency::FromDouble(double(n))
                                                                : Currency::FromScaled(n * Currency::Escala);
        } else if (t == SQLITE_FLOAT) c = Currency::FromDouble(sqlite3_column_double(st, i));
        else break;
        // Only scales 0 to 3 round. At scale 4 (money, and every column without a declared type)
        // or a negative scale, the value stays as read. For example, 1.2345 in a numeric(10,2)
        // column is rounded to 2 places.
        if (escala >= 0 && escala < 4) c = c.Round(escala);
        return Variant(c);
    }
    case Cat::Doble:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i));
        break;
    case Cat::Bit:
        // Any nonzero number is true, including 0.5 or -1; 0 and 0.0 are false.
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i) != 0.0);
        break;
    case Cat::Fecha:
        // Only text is parsed here. A date column holding a number falls to the second switch and
        // comes back as that number.
        if (t == SQLITE_TEXT) {
            QDateTime f;
            if (LeeFechaIso(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i), f))
                return Variant(f);
            // Written by another program in another form: read as the server would, else no date.
            FechaTsql p;
            // LeeFechaTsql returns 0 on success; any other result leaves the value unread.
            if (LeeFechaTsql(TextoDe(st, i), p) == 0)
                return Variant(ComoFecha(p));
            if (ilegible) *ilegible = true;
            return Variant::Null();
        }
        break;
    // Automatic columns turn text into a date only when it is 19 or 23 bytes long with a 'T' at
    // index 10. Checking the length first guarantees that p[10] exists, and a blank-separated text
    // stays text.
    case Cat::Auto:
        if (t == SQLITE_TEXT) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = sqlite3_column_bytes(st, i);
            QDateTime f;
            if ((n == 19 || n == 23) && p[10] == 'T' && LeeFechaIso(p, n, f)) return Variant(f);
        }
        break;
    case Cat::Texto: case Cat::Binario:
        break;
    }
    // Fallback for every category that did not return a value: the stored type decides what the
    // caller receives.
    switch (t) {
    case SQLITE_INTEGER: return Variant(int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Variant(QByteArray(b, sqlite3_column_bytes(st, i)));
    }
    default: return Variant(TextoDe(st, i));
    }
}

// Binds one Variant as parameter i. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
// because each local QByteArray dies at the end of its case.
void Vincula(sqlite3_stmt* st, int i, const Variant& v) {
    using T = Variant::Tipo;
    switch (v.tipo()) {
    // Both Empty and Null bind SQL NULL.
    case T::Empty: case T::Null: sqlite3_bind_null(st, i); break;
    case T::Texto: {
        const QByteArray b = v.texto()->toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Entero: sqlite3_bind_int64(st, i, v.toInt64()); break;
    case T::Moneda: {
        const Currency c = v.toCurrency();
        // Whole money values bind as integers and fractional ones as doubles. For example, 5.00
        // binds 5 and 5.25 binds the double 5.25, so whole amounts compare equal to integer
        // columns.
        if (c.Scaled() % Currency::Escala == 0) sqlite3_bind_int64(st, i, c.Scaled() / Currency::Escala);
        else sqlite3_bind_double(st, i, c.ToDouble());
        break;
    }
    case T::Doble: sqlite3_bind_double(st, i, v.toDouble()); break;
    // Booleans are stored as 0 and 1, which the Bit category reads back through any nonzero test.
    case T::Booleano: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case T::Fecha: {
        // Dates are stored as the text that TextoFechaDe produces, which LeeFechaIso reads back on
        // the way out.
        const QByteArray b = TextoFechaDe(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Binario: {
        const QByteArray b = v.toBytes();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Quotes an identifier for SQLite, doubling embedded quotes: a"b becomes "a""b".
QString Citado(const QString& nombre) {
    QString n = nombre;
    n.replace('"', "\"\"");
    return '"' + n + '"';
}

// Recognises SQLite's syntax messages by their text; fallo turns these into 102 and the Compila
// class.
bool EsErrorSintaxis(const QString& m) {
    return m.contains("syntax error") || m.contains("incomplete input") || m.contains("unrecognized token");
}

// Columns from the rows: types of expressions come from their first value.
void TipaExpresiones(Recordset::Datos& d, const std::vector<bool>& automatica) {
    // Only columns flagged automatic (no declared type and no type hint) are retyped. Each starts
    // as adVarChar of 255, and the first non-null value in row order decides the type. Columns
    // that are all NULL, or whose first value is text, money or a boolean, stay varchar.
    for (size_t c = 0; c < d.columnas.size(); ++c) {
        if (!automatica[c]) continue;
        Columna& col = d.columnas[c];
        col.tipo = adVarChar;
        col.tamano = 255;
        for (const auto& fila : d.filas) {
            const Variant& v = fila[c];
            if (v.IsNull()) continue;
            switch (v.tipo()) {
            case Variant::Tipo::Entero: col.tipo = adInteger; col.tamano = 4; col.precision = 10; break;
            case Variant::Tipo::Doble: col.tipo = adDouble; col.tamano = 8; col.precision = 15; break;
            case Variant::Tipo::Fecha: col.tipo = adDBTimeStamp; col.tamano = 16; break;
            case Variant::Tipo::Binario: col.tipo = adLongVarBinary; col.tamano = INT_MAX; break;
            default: break;
            }
            // Leaves the row loop after the first non-null value, whatever its type.
            break;
        }
    }
}

// The name of the key of `tabla` over `columnas`, read from the table's definition.
QString NombreDeClave(sqlite3* db, const QString& tabla, const QStringList& columnas, bool primaria) {
    // Reads the table's CREATE text from sqlite_master and looks for "CONSTRAINT name PRIMARY KEY"
    // or "CONSTRAINT name UNIQUE" over exactly these columns. An unnamed key, or a table that is
    // not found, gets PK_table or UQ_table.
    QString definicion;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) definicion = TextoDe(st, 0);
    }
    // sqlite3_finalize accepts a null statement, so this line runs whether or not the prepare
    // succeeded.
    sqlite3_finalize(st);
    const QString porDefecto = (primaria ? "PK_" : "UQ_") + tabla;
    const std::vector<tsql::Tok> v = tsql::Tokeniza(definicion);
    const int n = int(v.size());
    // i + 2 < n guarantees that the token after the constraint's name exists before v[j] is read.
    for (int i = 0; i + 2 < n; ++i) {
        if (!v[i].es("CONSTRAINT")) continue;
        const QString nombre = v[i + 1].nombre();
        int j = i + 2;
        if (!(v[j].es("PRIMARY") || v[j].es("UNIQUE"))) continue;
        if (v[j].es("PRIMARY") != primaria) continue;
        // A table constraint lists its columns; inline on a column, it is that column.
        QStringList cols;
        // PRIMARY is followed by KEY, so two tokens are skipped; UNIQUE is skipped alone.
        j += v[j].es("PRIMARY") ? 2 : 1;
        if (j < n && v[j].k == tsql::K::Abre) {
            // A table constraint's columns are the names inside its parentheses, with ASC and DESC
            // dropped. For example, (A, B DESC) gives A and B.
            for (int k = j + 1; k < n && v[k].k != tsql::K::Cierra; ++k)
                if (v[k].k == tsql::K::Ident || (v[k].k == tsql::K::Palabra && !v[k].es("ASC") && !v[k].es("DESC")))
                    cols << v[k].nombre();
        } else {
            // An inline constraint walks back to the comma at the constraint's prof, or to the
            // parenthesis one prof shallower; the token right after it is the column. For example,
            // "( Id int CONSTRAINT PK_X PRIMARY KEY" stops at "(" and gives Id.
            int k = i - 1;
            while (k > 0 && !((v[k].k == tsql::K::Coma && v[k].prof == v[i].prof) ||
                              (v[k].k == tsql::K::Abre && v[k].prof == v[i].prof - 1)))
                --k;
            if (k + 1 < i) cols << v[k + 1].nombre();
        }
        // A match needs the same number of columns in the same order, compared without case.
        if (cols.size() != columnas.size()) continue;
        bool igual = true;
        for (int k = 0; k < cols.size(); ++k) igual = igual && cols[k].compare(columnas[k], Qt::CaseInsensitive) == 0;
        if (igual) return nombre;
    }
    return porDefecto;
}

}  // namespace

// A fault of the database file itself, with the server's number for its kind and the file named.
Error ErrorDeAlmacen(int ext, int sistema, const QString& archivo) {
    // The low byte of an extended code is its primary code. Each kind of file fault gets the
    // server's native number for it, all under kComando and HY000.
    const int base = ext & 0xff;
    const QString f = QDir::toNativeSeparators(archivo);
    auto e = [](long nativo, const QString& texto) { return Entrada(kComando, nativo, "HY000", texto); };
    // A full disk is recognised either from SQLITE_FULL or from an I/O error whose errno is
    // ENOSPC, EFBIG or EDQUOT.
    if (base == SQLITE_FULL || (base == SQLITE_IOERR && (sistema == ENOSPC || sistema == EFBIG || sistema == EDQUOT)))
        return e(1105, QString("Could not write to the database file \"%1\": the disk is full or the file has reached "
                               "its size limit. Nothing of this statement was saved.").arg(f));
    if (base == SQLITE_READONLY || base == SQLITE_PERM)
        return e(3906, QString("Failed to update database \"%1\" because the database is read-only.").arg(f));
    if (base == SQLITE_CORRUPT)
        return e(824, QString("The database file \"%1\" is damaged: a page of it cannot be read. Restore the file from "
                              "a backup.").arg(f));
    if (base == SQLITE_NOTADB) return e(5172, QString("The file \"%1\" is not a database.").arg(f));
    if (base == SQLITE_CANTOPEN) return e(5120, QString("Unable to open the database file \"%1\".").arg(f));
    // Any other storage fault is 823, with the system's text appended in parentheses when an errno
    // is known.
    return e(823, QString("The operating system returned an error reading or writing the database file \"%1\"%2.")
                      .arg(f, sistema ? QString(" (%1)").arg(QString::fromLocal8Bit(std::strerror(sistema))) : QString()));
}

// The system's error number of a failed write. sqlite3_system_errno reads errno when the error
// reaches the connection, after other calls (the rollback, the locks) may have changed it; the
// file that failed keeps the number of its own failing call (a write or truncate of the database
// or of its write-ahead log). A full disk, a size limit or a quota is taken from there.
namespace {
// Prefers the errno of the failing call on the main file, then on its journal or WAL file, but
// only when that errno is a space error. Otherwise it takes SQLite's connection-level errno.
int ErrnoDelFallo(sqlite3* db) {
    auto espacio = [](int e) { return e == ENOSPC || e == EFBIG || e == EDQUOT; };
    int e = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && espacio(e)) return e;
    sqlite3_file* diario = nullptr;
    // The journal handle is asked only if it exists and is open (pMethods set); a closed journal
    // has no methods to call.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario) == SQLITE_OK && diario &&
        diario->pMethods) {
        e = 0;
        if (diario->pMethods->xFileControl(diario, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && espacio(e)) return e;
    }
    return sqlite3_system_errno(db);
}
}  // namespace

// Makes a new database at archivo, removing any file already there first. Returns false with error
// filled in when opening or setting WAL fails.
bool CreaBaseVacia(const QString& archivo, QString* error) {
    QFile::remove(archivo);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Setting WAL writes the file's first page: from then on it is a database, not an empty file.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Without a handle (the open could not allocate one), the message comes from the result code
    // alone.
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Carries one batch's literal values and date and padding conversions into each statement. On the
// way out it collects the rows changed and the first result set.
struct MotorSqlite::Salida {
    const std::vector<tsql::Literal>* literales = nullptr;
    const std::vector<tsql::Conversion>* conversiones = nullptr;
    long afectadas = 0;
    // Rows are wanted only while the pointer it points to is still empty, so only the first
    // result-producing statement fills it.
    std::unique_ptr<Recordset::Datos>* filas = nullptr;  // wanted: the first result set
    bool actualizable = false;
};

// Registered to run every 20000 virtual-machine steps. Returning 1 interrupts the statement with
// SQLITE_INTERRUPT, which fallo reports as a query time-out.
int ProgresoSqlite(void* p) {
    auto* m = static_cast<MotorSqlite*>(p);
    return m->hayLimite_ && std::chrono::steady_clock::now() > m->limite_ ? 1 : 0;
}

// @@TRANCOUNT: the depth of the transaction this connection has open (0 outside one).
void TrancountSqlite(sqlite3_context* c, int, sqlite3_value**) {
    // When SQLite is in autocommit, no transaction is open whatever nivel_ says, for instance
    // after SQLite ended a doomed one, so 0 is returned.
    const auto* m = static_cast<const MotorSqlite*>(sqlite3_user_data(c));
    sqlite3_result_int(c, sqlite3_get_autocommit(sqlite3_context_db_handle(c)) ? 0 : m->nivelTransaccion());
}

// The translator reads table column types and orders through these callbacks, both served from the
// columnasDe cache.
MotorSqlite::MotorSqlite() {
    ctx_.columnas = [this](const QString& t) -> const QHash<QString, QString>& { return columnasDe(t).tipos; };
    ctx_.orden = [this](const QString& t) { return columnasDe(t).orden; };
}

MotorSqlite::~MotorSqlite() { cerrar(); }

bool MotorSqlite::abrir(const ParametrosConexion& p, const Destino& d, int tiempoConexion, Errors& err) {
    // nombreBase_ is set before the file is opened because abreArchivo's messages name it. A path
    // gives the file's name without its last suffix, so /data/Ventas.db answers as Ventas.
    tiempoConexion_ = tiempoConexion;
    // A database named by its path answers to the file's name, as a server database would.
    nombreBase_ = d.archivoLocal || QDir::isAbsolutePath(p.baseDatos().trimmed()) ? QFileInfo(d.archivo).completeBaseName()
                                                                                : p.baseDatos().trimmed();
    return abreArchivo(d.archivo, d.archivoLocal, err);
}

// Opens archivo, first read-write, then read-only, then immutable, and swaps it in only on
// success. On failure it appends a 4060-style error and leaves the connection on its current file.
bool MotorSqlite::abreArchivo(const QString& archivo, bool local, Errors& err) {
    const QFileInfo fi(archivo);
    auto falla = [&](const char* estadoLocal, long nativo, const QString& texto) {
        err.Append(Entrada(E_FAIL_PROVEEDOR, nativo, local ? estadoLocal : "42000", texto));
        return false;
    };
    // A database that is not there is refused: creating an empty file would hide the mistake. An
    // empty file (a copy that failed) is no database either: opened, it would become an empty one.
    if (archivo.trimmed().isEmpty() || !fi.exists() || (fi.isFile() && fi.size() == 0)) {
        // Only a local path with a missing folder gets the invalid-path state; everything else is
        // a failed login to the database.
        if (local && !fi.absoluteDir().exists())
            return falla("3044", 0, QString("'%1' is not a valid path.").arg(archivo));
        return falla("3024", 4060,
                     QString("Cannot open database \"%1\" requested by the login. The login failed.")
                         .arg(local ? archivo : nombreBase_));
    }
    const QByteArray ruta = QFile::encodeName(archivo);
    // Without a connection time-out the busy wait is 15 s; the value is in milliseconds.
    const int espera = (tiempoConexion_ > 0 ? tiempoConexion_ : 15) * 1000;
    sqlite3* db = nullptr;
    // Another program starting or ending may hold the file for a moment: the busy time-out is set
    // before anything touches the file, so such a lock is waited out up to the connection time-out.
    auto abre = [&](const QByteArray& nombre, int banderas) {
        // Each attempt closes the handle of the previous one. sqlite3_open_v2 can return a handle
        // even when it fails, and sqlite3_close accepts null.
        sqlite3_close(db);
        db = nullptr;
        const int rc = sqlite3_open_v2(nombre.constData(), &db, banderas | SQLITE_OPEN_NOMUTEX, nullptr);
        if (db) sqlite3_busy_timeout(db, espera);
        return rc;
    };
    auto pragmas = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    bool soloLectura = false;
    // WAL lets several programs share the file; FULL makes a commit survive a power loss. The
    // passing tables of IN lists, UNION and sorts stay in memory: each made as a temporary file
    // costs milliseconds (a trigger's statements make them for every row written).
    int rc = abre(ruta, SQLITE_OPEN_READWRITE);
    // Setting WAL is the first write, so a read-only file or folder fails here rather than on the
    // open itself.
    if (rc == SQLITE_OK)
        rc = pragmas("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY;");
    // The extended code of the handle when there is one, else the open's code, reduced to its
    // primary code.
    const int base = db ? sqlite3_extended_errcode(db) & 0xff : rc & 0xff;
    // Read-only mode is tried only for the read-only, cannot-open and permission failures, and
    // only when the file can still be read.
    if (rc != SQLITE_OK && (base == SQLITE_READONLY || base == SQLITE_CANTOPEN || base == SQLITE_PERM) && fi.isReadable()) {
        // A read-only folder or file (a read-only share, a user without write rights): the
        // database is opened for reading; writes fail saying that it is read-only.
        soloLectura = true;
        rc = abre(ruta, SQLITE_OPEN_READONLY);
        // Counting sqlite_master makes SQLite read the schema now, so a file it cannot read fails
        // the open instead of the first query.
        if (rc == SQLITE_OK) rc = pragmas("PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY; SELECT count(*) FROM sqlite_master;");
        if (rc != SQLITE_OK) {
            // Without write rights to the folder, the shared-memory file of WAL cannot be made:
            // the file is read as it stands.
            const QByteArray uri = QUrl::fromLocalFile(archivo).toEncoded() + "?immutable=1";
            rc = abre(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            if (rc == SQLITE_OK) rc = pragmas("PRAGMA temp_store=MEMORY; SELECT count(*) FROM sqlite_master;");
        }
    }
    if (rc != SQLITE_OK) {
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        const int err0 = db ? sqlite3_system_errno(db) : 0;
        const Error e = ErrorDeAlmacen(ext, err0, archivo);
        sqlite3_close(db);
        // The storage diagnostic is not appended on its own: its text is folded into the 4060
        // message, with state 3051 for a local path.
        return falla("3051", 4060, QString("Cannot open database \"%1\": %2").arg(local ? archivo : nombreBase_, e.Description));
    }
    // Changing database: the current one is left only once the new one is open, so that a
    // database that cannot be opened leaves the connection where it was.
    cerrar();
    // From here on the new handle is the connection's; the caches were emptied by cerrar.
    db_ = db;
    archivo_ = archivo;
    soloLectura_ = soloLectura;
    // Functions are registered on every open because registrations belong to a handle. The trigram
    // setup writes to the file, so it is skipped on a read-only one.
    RegistraFuncionesTsql(db_);
    trigramas::Registra(db_);
    if (!soloLectura_) trigramas::Asegura(db_);
    // Extended result codes let fallo tell a primary-key violation from a unique, not-null, check
    // or foreign-key one.
    sqlite3_extended_result_codes(db_, 1);
    // Installed without the file's name, which, as its declaration reads, keeps no marks file.
    identidades_.Instala(db_);
    sqlite3_progress_handler(db_, 20000, &ProgresoSqlite, this);
    sqlite3_create_function(db_, "tsql_trancount", 0, SQLITE_UTF8, this, &TrancountSqlite, nullptr, nullptr);
    // Replaces the connection time-out used while opening with the command time-out as the busy
    // wait.
    tiempoComando(tiempoComando_);
    ctx_.baseDatos = nombreBase_;
    // A freshly opened file has no transaction of this connection open.
    nivel_ = 0;
    return true;
}

void MotorSqlite::cerrar() {
    // Closing twice, or before any open, does nothing.
    if (!db_) return;
    finalizaPreparadas();
    // Every statement is finalized before the handle is closed, and every cache that refers to the
    // old file is emptied.
    for (sqlite3_stmt* st : std::as_const(sueltas_)) sqlite3_finalize(st);
    for (const auto& f : fijas_) sqlite3_finalize(f.second);
    fijas_.clear();
    sueltas_.clear();
    lotes_.clear();
    columnas_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // Detaches the IDENTITY watcher from the closed handle.
    identidades_.Instala(nullptr);
    nivel_ = 0;
    condenada_ = false;
}

bool MotorSqlite::cambiaBaseDatos(const QString& nombre, Errors& err) {
    // An empty name, the current name, or a name that resolves to the current file changes nothing
    // and reports success.
    const QString n = nombre.trimmed();
    if (n.isEmpty() || n.compare(nombreBase_, Qt::CaseInsensitive) == 0) return true;
    const QString archivo = ArchivoDeBase(n);
    if (QFileInfo(archivo) == QFileInfo(archivo_)) return true;
    if (!QFileInfo::exists(archivo)) {
        err.Append(Entrada(E_FAIL_PROVEEDOR, 911, "08004",
                           QString("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(n)));
        return false;
    }
    const QString antes = nombreBase_;
    nombreBase_ = n;
    if (abreArchivo(archivo, false, err)) return true;
    // The old name is restored on failure, since abreArchivo left the old file open.
    nombreBase_ = antes;
    return false;
}

void MotorSqlite::tiempoComando(int segundos) {
    tiempoComando_ = segundos;
    // Zero or less means no command time-out: the busy wait becomes INT_MAX milliseconds.
    if (db_) sqlite3_busy_timeout(db_, segundos <= 0 ? INT_MAX : segundos * 1000);
}

void MotorSqlite::empiezaComando() {
    // Sets the deadline that ProgresoSqlite checks for the command about to run; with no time-out,
    // no deadline applies.
    hayLimite_ = tiempoComando_ > 0;
    if (hayLimite_) limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(tiempoComando_);
}

// SQLite ends an open transaction on its own when a write is interrupted (a command time-out)
// or the disk fails. The caller's transaction is then doomed, not gone: every later statement is
// refused (3930) until the caller rolls back, so that nothing after the failure commits one
// statement at a time.
void MotorSqlite::sincronizaNivel() {
    // A depth above 0 while SQLite reports autocommit means that SQLite ended the transaction
    // itself, so the caller's transaction is marked doomed.
    if (db_ && nivel_ > 0 && sqlite3_get_autocommit(db_)) condenada_ = true;
}

bool MotorSqlite::rechazaSiCondenada(Errors& err) {
    // While doomed, every statement except a rollback fails with 3930 and the caller must roll
    // back.
    if (!condenada_) return false;
    err.Append(Entrada(kComando, 3930, "25000",
                       "The current transaction cannot be committed and cannot support operations that write to the "
                       "log file. Roll back the transaction."));
    return true;
}

const MotorSqlite::ColumnasTabla& MotorSqlite::columnasDe(const QString& tabla) {
    // Cached by the lower-cased table name, so T and t share one entry until olvidaEsquema or
    // cerrar empties the cache.
    const QString clave = tabla.toLower();
    auto it = columnas_.find(clave);
    if (it != columnas_.end()) return *it;
    ColumnasTabla cols;
    sqlite3_stmt* st = nullptr;
    const QByteArray q = "SELECT name, type FROM pragma_table_info(?1)";
    if (sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = tabla.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Column names are stored lower-cased, both in orden and as the keys of tipos.
            cols.orden << TextoDe(st, 0).toLower();
            cols.tipos.insert(cols.orden.back(), TextoDe(st, 1));
        }
    }
    sqlite3_finalize(st);
    // A view's expression columns have no declared type here: they take the type the server
    // gives them, read from the view's definition (the lookups size their columns by it).
    bool sinTipo = false;
    // Any column without a declared type triggers the look-up of a view of that name, compared
    // without case.
    for (const QString& t : std::as_const(cols.tipos)) sinTipo = sinTipo || t.isEmpty();
    if (sinTipo) {
        QString definicion;
        const QByteArray qv = "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
        if (sqlite3_prepare_v2(db_, qv.constData(), -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray t = tabla.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) definicion = TextoDe(st, 0);
        }
        sqlite3_finalize(st);
        if (!definicion.isEmpty()) {
            // Only the columns that had no type take one from the view's definition; a name the
            // definition does not give stays empty.
            const QHash<QString, QString> deVista = tsql::TiposDeVista(definicion, ctx_);
            for (auto it = cols.tipos.begin(); it != cols.tipos.end(); ++it)
                if (it->isEmpty()) *it = deVista.value(it.key());
        }
    }
    // Tables with no columns (an unknown name) are cached too, as an empty entry.
    return *columnas_.insert(clave, cols);
}

void MotorSqlite::olvidaEsquema() {
    // Called after statements that change tables: cached translations, result metas and column
    // types may all be stale. Prepared statements are kept, since SQLite prepares them again
    // itself.
    identidades_.EsquemaCambiado();
    lotes_.clear();
    metas_.clear();
    columnas_.clear();
}

// The key is the batch with its literals taken out, so batches that differ only in their values
// share one translation. repetido reports whether the shape was already known, and the callers
// keep prepared statements only then.
std::shared_ptr<const tsql::Lote> MotorSqlite::lote(const QString& clave, const QString& texto, bool& repetido) {
    auto it = lotes_.find(clave);
    repetido = it != lotes_.end();
    if (repetido) {
        // A hit refreshes the entry's tick so that pruning spares it.
        it->uso = ++reloj_;
        return it->lote;
    }
    auto l = std::make_shared<const tsql::Lote>(tsql::Traduce(texto, ctx_));
    // Pruning runs before the insertion, so the cache never exceeds kMaxCache.
    if (lotes_.size() >= kMaxCache) PodaMenosUsados(lotes_, [](const LoteUsado&) {});
    lotes_.insert(clave, LoteUsado{l, ++reloj_});
    return l;
}

void MotorSqlite::finalizaPreparadas() {
    // Also drops every cached meta, since metas_ is keyed by the statement pointers that are
    // finalized here.
    for (const PreparadaUsada& p : std::as_const(preparadas_)) sqlite3_finalize(p.st);
    preparadas_.clear();
    metas_.clear();
}

// The literals that the translation turned into parameters ?n, converted for their column as
// the server converts them (a date, a padded char(n)). Any other parameter of the text (an
// @variable, a "?" or ":name" the caller wrote) would read as NULL: the server refuses it, and
// so does the engine.
MotorSqlite::Clase MotorSqlite::vincula(sqlite3_stmt* st, const Salida& salida, Errors& err, int primero) {
    // Binds the literals that the translation turned into ?n parameters, starting at primero. A
    // name "?N" maps to literal N-1, so ?3 reads the third literal. A named parameter such as @x
    // or :x maps past the end and is refused.
    const int n = sqlite3_bind_parameter_count(st);
    const size_t literales = salida.literales ? salida.literales->size() : 0;
    for (int i = std::max(1, primero); i <= n; ++i) {
        const char* nombre = sqlite3_bind_parameter_name(st, i);
        if (!nombre) continue;  // a number below the statement's own ?n (the batch numbers them)
        const size_t k = nombre[0] == '?' ? size_t(std::atoi(nombre + 1) - 1) : literales;
        // Also catches "?0": atoi gives 0, and 0 - 1 as size_t wraps past any count, so it is
        // refused like an undeclared name.
        if (k >= literales) {
            const QString t = QString::fromUtf8(nombre);
            if (t.startsWith('@'))
                err.Append(Entrada(kComando, 137, "42000", QString("Must declare the scalar variable \"%1\".").arg(t)));
            else
                err.Append(Entrada(kComando, 102, "42000", QString("Incorrect syntax near '%1'.").arg(t)));
            return Clase::AbortaAmbito;
        }
        const tsql::Literal& l = (*salida.literales)[k];
        switch (l.tipo) {
        case tsql::Literal::Tipo::Entero: sqlite3_bind_int64(st, i, l.entero); break;
        case tsql::Literal::Tipo::Real: sqlite3_bind_double(st, i, l.real); break;
        case tsql::Literal::Tipo::Texto: {
            const tsql::Conversion c = salida.conversiones && k < salida.conversiones->size()
                                           ? (*salida.conversiones)[k]
                                           : tsql::Conversion();
            QByteArray b;
            // Date literals already in the stored form are bound as they are. Others are parsed
            // the server's way; failure code 241 gives state 22007, any other 22008, and the whole
            // batch is aborted.
            if (c.tipo == tsql::Conversion::Tipo::Fecha) {
                // Most literals are in the stored form already (the program writes them so).
                b = l.texto.toLatin1();
                if (!EsFechaGuardada(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()))) {
                    FechaTsql p;
                    const int r = LeeFechaTsql(l.texto, p);
                    if (r != 0) {
                        err.Append(Entrada(kConversion, r, r == 241 ? "22007" : "22008",
                                           QString::fromLatin1(MensajeFecha(r))));
                        return Clase::AbortaLote;
                    }
                    b = TextoFecha(p).toUtf8();
                }
            } else if (c.tipo == tsql::Conversion::Tipo::Relleno && l.texto.size() < c.ancho) {
                b = (l.texto + QString(c.ancho - l.texto.size(), QLatin1Char(' '))).toUtf8();
            } else {
                b = l.texto.toUtf8();
            }
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return Clase::Ninguna;
}

sqlite3_stmt* MotorSqlite::prepara(const QString& sql, Errors& err, Clase& clase) {
    // Statements are cached by their exact text, and a hit refreshes the entry's tick.
    auto it = preparadas_.find(sql);
    if (it != preparadas_.end()) {
        it->uso = ++reloj_;
        return it->st;
    }
    // No statement of the cache is running here: each runs between its own prepara and termina.
    if (preparadas_.size() >= kMaxCache)
        PodaMenosUsados(preparadas_, [this](const PreparadaUsada& p) {
            metas_.remove(p.st);
            sqlite3_finalize(p.st);
        });
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        clase = fallo(rc, err);
        return nullptr;
    }
    // sqlite3_prepare_v2 gives no statement and no error for text that holds only blanks or
    // comments; that counts as success with nothing to run.
    if (!st) {  // only blanks or comments
        clase = Clase::Ninguna;
        return nullptr;
    }
    // A statement for which AliasSinColumna returns a name is refused as invalid column 207 before
    // it runs, and it is not kept.
    if (const QString alias = AliasSinColumna(db_, sql); !alias.isEmpty()) {
        sqlite3_finalize(st);
        err.Append(Entrada(kComando, 207, "42S22", QString("Invalid column name '%1'.").arg(alias)));
        clase = Clase::AbortaAmbito;
        return nullptr;
    }
    // A text seen once (literals differ every time) is not worth keeping prepared.
    if (guardar_) preparadas_.insert(sql, PreparadaUsada{st, ++reloj_});
    else sueltas_.insert(st);
    return st;
}

void MotorSqlite::termina(sqlite3_stmt* st) {
    // Statements prepared outside the cache are finalized at their end. Kept ones are reset and
    // their bindings cleared, so a later use cannot see the old values.
    if (sueltas_.remove(st)) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

// Turns the connection's last error into the server's diagnostic and returns how far the failure
// reaches. Termina stops the statement and lets the batch go on; AbortaAmbito stops the batch;
// AbortaLote stops it and rolls back the transaction in correLote; Compila means nothing ran.
MotorSqlite::Clase MotorSqlite::fallo(int rc, Errors& err) {
    const QString m = QString::fromUtf8(sqlite3_errmsg(db_));
    const int ext = sqlite3_extended_errcode(db_);
    // The primary code comes from rc, while the extended code and the message are read from the
    // connection, so fallo must run before anything else on db_ can replace them.
    const int base = rc & 0xff;
    auto tabla = [&](QString t) { return t.section('.', 0, 0).trimmed(); };
    auto termina = [&](long numero, long nativo, const char* estado, const QString& texto) {
        err.Append(Entrada(numero, nativo, estado, texto));
        err.Append(Entrada(numero, 3621, "01000", "The statement has been terminated."));
        return Clase::Termina;
    };
    if (base == SQLITE_CONSTRAINT) {
        // SQLite's constraint message puts the detail after a colon. "UNIQUE constraint failed:
        // T.a, T.b" gives "T.a, T.b", hence table T and columns a and b.
        const QString detalle = m.section(':', 1).trimmed();
        switch (ext) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE: {
            const QString t = tabla(detalle);
            QStringList cols;
            for (const QString& c : detalle.split(',')) cols << c.section('.', 1).trimmed();
            const bool primaria = ext == SQLITE_CONSTRAINT_PRIMARYKEY;
            const QString nombre = NombreDeClave(db_, t, cols, primaria);
            return termina(kIntegridad, 2627, "23000",
                           QString("Violation of %1 constraint '%2'. Cannot insert duplicate key in object '%3'.")
                               .arg(primaria ? "PRIMARY KEY" : "UNIQUE KEY", nombre, t));
        }
        case SQLITE_CONSTRAINT_NOTNULL: {
            const QString t = tabla(detalle), c = detalle.section('.', 1);
            return termina(kIntegridad, 515, "23000",
                           QString("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls.")
                               .arg(c, t));
        }
        case SQLITE_CONSTRAINT_CHECK: {
            // The prefix of a CHECK constraint's name picks the server's error. For example,
            // len_Nombre gives truncation 8152; dt_, int_, bit_ and num_ abort the batch; mny_ and
            // dec_ give overflow 8115.
            const QString nombre = detalle;
            const QString prefijo = nombre.section('_', 0, 0).toLower();
            if (prefijo == "len") return termina(kTruncado, 8152, "22001", "String or binary data would be truncated.");
            if (prefijo == "dt") {
                err.Append(Entrada(kConversion, 241, "22007",
                                   "Conversion failed when converting date and/or time from character string."));
                return Clase::AbortaLote;
            }
            if (prefijo == "int" || prefijo == "bit") {
                err.Append(Entrada(kConversion, 245, "22018",
                                   QString("Conversion failed when converting a varchar value to data type %1.")
                                       .arg(prefijo == "bit" ? "bit" : "int")));
                return Clase::AbortaLote;
            }
            if (prefijo == "mny" || prefijo == "dec")
                return termina(kConversion, 8115, "22003",
                               QString("Arithmetic overflow error converting numeric to data type %1.")
                                   .arg(prefijo == "mny" ? "money" : "numeric"));
            if (prefijo == "num") {
                err.Append(Entrada(kConversion, 8114, "42000", "Error converting data type varchar to numeric."));
                return Clase::AbortaLote;
            }
            // A CHECK constraint with any other prefix is reported as a conflict with the
            // constraint under its full name.
            return termina(kIntegridad, 547, "23000",
                           QString("The statement conflicted with the CHECK constraint \"%1\".").arg(nombre));
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return termina(kIntegridad, 547, "23000", "The statement conflicted with a FOREIGN KEY constraint.");
        default:
            return termina(kIntegridad, 547, "23000", m);
        }
    }
    // Busy or locked after the busy wait ran out is reported as a lock time-out, ending only this
    // statement.
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED) {
        err.Append(Entrada(kTiempo, 1222, "HYT00", "Lock request time out period exceeded."));
        return Clase::Termina;
    }
    if (base == SQLITE_INTERRUPT) {
        // The statement is cancelled and the batch stops; the transaction is the caller's.
        err.Append(Entrada(kTiempo, 0, "HYT00", "Query timeout expired"));
        return Clase::AbortaAmbito;
    }
    // Faults of the database file are reported as storage errors with the errno of the failing
    // call, and they stop the batch.
    if (base == SQLITE_IOERR || base == SQLITE_NOTADB || base == SQLITE_CANTOPEN || base == SQLITE_CORRUPT ||
        base == SQLITE_FULL || base == SQLITE_READONLY || base == SQLITE_PERM) {
        // The file, not a link: said as what it is, never taken for a lost connection.
        err.Append(ErrorDeAlmacen(ext, ErrnoDelFallo(db_), archivo_));
        return Clase::AbortaAmbito;
    }
    // Errors raised by our functions carry the server's number: "#245#text".
    static const QRegularExpression reNum(QStringLiteral("^#(\\d+)#(.*)$"));
    // "#245#text" gives number 245, state 22018 and conversion error text. 2812 (unknown
    // procedure) stops the batch under kComando; every other number also rolls back through
    // AbortaLote.
    const auto mn = reNum.match(m);
    if (mn.hasMatch()) {
        const long n = mn.captured(1).toLong();
        const char* estado = n == 241 ? "22007" : n == 242 ? "22008" : n == 245 ? "22018" : "42000";
        err.Append(Entrada(n == 2812 ? kComando : kConversion, n, estado, mn.captured(2)));
        return n == 2812 ? Clase::AbortaAmbito : Clase::AbortaLote;
    }
    // tras returns the trimmed text after the first occurrence of pref, so "no such column: a.b"
    // yields "a.b", and section keeps "b".
    auto tras = [&](const QString& pref) { return m.mid(m.indexOf(pref) + pref.size()).trimmed(); };
    if (m.startsWith("no such table") || m.startsWith("no such view")) {
        err.Append(Entrada(kSinObjeto, 208, "42S02", QString("Invalid object name '%1'.").arg(tras(":"))));
        return Clase::AbortaAmbito;
    }
    if (m.startsWith("no such column")) {
        err.Append(Entrada(kComando, 207, "42S22", QString("Invalid column name '%1'.").arg(tras(":").section('.', -1))));
        return Clase::AbortaAmbito;
    }
    if (m.startsWith("ambiguous column name")) {
        err.Append(Entrada(kComando, 209, "42000", QString("Ambiguous column name '%1'.").arg(tras(":").section('.', -1))));
        return Clase::AbortaAmbito;
    }
    if (m.startsWith("no such function") || m.startsWith("wrong number of arguments")) {
        err.Append(Entrada(kComando, 195, "42000",
                           QString("'%1' is not a recognized built-in function name.").arg(tras(":"))));
        return Clase::AbortaAmbito;
    }
    if (EsErrorSintaxis(m)) {
        QString cerca = m;
        static const QRegularExpression reCerca(QStringLiteral("near \"(.*)\""));
        const auto mc = reCerca.match(m);
        if (mc.hasMatch()) cerca = mc.captured(1);
        err.Append(Entrada(kComando, 102, "42000", QString("Incorrect syntax near '%1'.").arg(cerca)));
        return Clase::Compila;
    }
    // "table X already exists" yields X, the message's second word.
    if (m.contains("already exists")) {
        err.Append(Entrada(kComando, 2714, "42S01", QString("There is already an object named %1 in the database.")
                                                         .arg(m.section(' ', 1, 1))));
        return Clase::AbortaAmbito;
    }
    // Any other error keeps SQLite's message under 50000 plus its primary code.
    err.Append(Entrada(kComando, 50000 + base, "42000", m));
    return Clase::AbortaAmbito;
}

// The transaction statements, prepared once per connection.
bool MotorSqlite::exec(const char* sql, Errors& err) {
    // Prepares each fixed transaction statement once per connection. fijas_ keeps the char pointer
    // itself, so each sql must outlive the connection; every call shown passes a string literal.
    sqlite3_stmt* st = nullptr;
    for (const auto& [texto, s] : fijas_)
        if (std::strcmp(texto, sql) == 0) st = s;
    if (!st) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            fallo(rc, err);
            return false;
        }
        fijas_.emplace_back(sql, st);
    }
    // A success is reset at once so that the statement holds nothing open. On a failure,
    // sqlite3_reset returns the error code that fallo reports.
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(st);
        return true;
    }
    rc = sqlite3_reset(st);
    fallo(rc, err);
    return false;
}

// What a statement's result columns are, worked out once per kept statement.
struct MotorSqlite::Meta {
    // n counts every result column, including a hidden key. The vectors cover only the columns
    // from primera on, in order. tabla and unaTabla record the single base table of an updatable
    // result.
    int n = 0;
    std::vector<Columna> columnas;
    std::vector<Cat> cats;
    std::vector<int> escalas;
    std::vector<bool> automatica;
    QString tabla;
    bool unaTabla = true;
};

// Statements prepared outside the cache are finalized right after use, and their address can come
// back for another statement, so their meta is never cached.
std::shared_ptr<const MotorSqlite::Meta> MotorSqlite::metaDe(sqlite3_stmt* st, int primera, bool actualizable,
                                                             const QStringList* tipos) {
    const int n = sqlite3_column_count(st);
    const bool guardada = !sueltas_.contains(st);
    if (guardada) {
        // A statement that SQLite prepared again after a change of schema may have other columns.
        const auto it = metas_.constFind(st);
        // A cached meta is reused only while the column count still matches.
        if (it != metas_.constEnd() && (*it)->n == n) return *it;
    }
    auto meta = std::make_shared<Meta>();
    Meta& r = *meta;
    r.n = n;
    r.columnas.reserve(size_t(n));
    r.cats.reserve(size_t(n));
    r.escalas.reserve(size_t(n));
    r.automatica.reserve(size_t(n));
    for (int i = primera; i < n; ++i) {
        Columna c;
        c.nombre = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* decl = sqlite3_column_decltype(st, i);
        const int k = i - primera;
        // A column with no declared type (an expression) may take the type that the translation
        // gave its output position; an empty hint counts as no type.
        const bool pista = !decl && tipos && k < tipos->size() && !tipos->at(k).isEmpty();
        if (decl || pista) {
            c.tipoDeclarado = decl ? QString::fromUtf8(decl) : tipos->at(k);
            const tsql::TipoAdo t = tsql::TipoDeclarado(c.tipoDeclarado);
            c.tipo = DataTypeEnum(t.tipo);
            c.tamano = t.tamano;
            c.precision = t.precision;
            c.escala = t.escala;
            r.cats.push_back(CategoriaDe(t.tipo));
            // Money is read at 4 decimals; other types at their declared scale.
            r.escalas.push_back(c.tipo == adCurrency ? 4 : t.escala);
            r.automatica.push_back(false);
        } else {
            // Automatic columns are typed later from their values by TipaExpresiones.
            r.cats.push_back(Cat::Auto);
            r.escalas.push_back(4);
            r.automatica.push_back(true);
        }
        // Only columns that come straight from a table get a base column. A second table makes the
        // result not updatable, and expression columns stay without a base column and are never
        // written.
        if (actualizable) {
            const char* t = sqlite3_column_table_name(st, i);
            const char* o = sqlite3_column_origin_name(st, i);
            if (t && o) {
                const QString tt = QString::fromUtf8(t);
                if (r.tabla.isEmpty()) r.tabla = tt;
                else if (r.tabla.compare(tt, Qt::CaseInsensitive) != 0) r.unaTabla = false;
                c.columnaBase = QString::fromUtf8(o);
            }
        }
        r.columnas.push_back(std::move(c));
    }
    if (guardada) metas_.insert(st, meta);
    return meta;
}

int MotorSqlite::leeFilas(sqlite3_stmt* st, Recordset::Datos& d, int primera, bool hayFila, const QStringList* tipos,
                          bool* fechaIlegible) {
    // Reads every remaining row after an optional first row that has already been stepped, and
    // returns the last step's code: SQLITE_DONE, or the error that stopped it.
    const int n = sqlite3_column_count(st);
    const std::shared_ptr<const Meta> meta = metaDe(st, primera, d.actualizable, tipos);
    const std::vector<Cat>& cats = meta->cats;
    const std::vector<int>& escalas = meta->escalas;
    const std::vector<bool>& automatica = meta->automatica;
    d.columnas = meta->columnas;
    if (d.actualizable) {
        // A result stays updatable only if all its table columns come from one table.
        d.actualizable = meta->unaTabla && !meta->tabla.isEmpty();
        d.tablaBase = meta->tabla;
    }
    const size_t m = d.columnas.size();
    int rc = hayFila ? SQLITE_ROW : SQLITE_DONE;
    while (rc == SQLITE_ROW) {
        std::vector<Variant> fila;
        fila.reserve(m);
        for (int i = primera; i < n; ++i)
            fila.push_back(LeeValor(st, i, cats[size_t(i - primera)], escalas[size_t(i - primera)], fechaIlegible));
        // With the hidden key column at 0, its value is each row's _rowid_, kept apart from the
        // visible values.
        if (primera > 0) d.claves.push_back(sqlite3_column_int64(st, 0));
        d.filas.push_back(std::move(fila));
        rc = sqlite3_step(st);
    }
    // Automatic columns are typed after all rows are read, from the first non-null value of each.
    TipaExpresiones(d, automatica);
    return rc;
}

MotorSqlite::Clase MotorSqlite::correSql(const QString& sql, Errors& err, Salida& salida, const QStringList* tipos,
                                         int primero) {
    Clase clase = Clase::Ninguna;
    sqlite3_stmt* st = nullptr;
    bool conClave = false;
    // Rows are collected only while no earlier statement of the batch has produced a result set;
    // later result sets are stepped through and dropped.
    const bool quiereFilas = salida.filas && !*salida.filas;
    if (quiereFilas && salida.actualizable) {
        // The updatable form keeps each row's key in a first hidden column.
        static const QRegularExpression reSelect(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
        const auto mt = reSelect.match(sql);
        if (mt.hasMatch()) {
            Errors descarte;
            Clase c2 = Clase::Ninguna;
            // "SELECT a FROM T" becomes "SELECT _rowid_ AS "~fila", a FROM T". When the rewritten
            // text does not prepare, its errors are discarded and the plain text is used, which
            // gives a result that is not updatable.
            st = prepara(sql.left(mt.capturedEnd()) + "_rowid_ AS \"~fila\", " + sql.mid(mt.capturedEnd()), descarte, c2);
            conClave = st != nullptr;
        }
    }
    if (!st) st = prepara(sql, err, clase);
    if (!st) return clase;
    if (const Clase c = vincula(st, salida, err, primero); c != Clase::Ninguna) {
        termina(st);
        return c;
    }
    int rc = sqlite3_step(st);
    // A statement with result columns fills a recordset even when it returns no rows, so the
    // caller still sees the columns.
    if (quiereFilas && sqlite3_column_count(st) > 0 && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
        auto d = std::make_unique<Recordset::Datos>();
        d->actualizable = conClave;
        // No rows: the columns still describe the recordset.
        bool fechaIlegible = false;
        rc = leeFilas(st, *d, conClave ? 1 : 0, rc == SQLITE_ROW, tipos, &fechaIlegible);
        // An unreadable date fails the query only once the read has ended normally; a step error
        // goes to the path below instead.
        if (fechaIlegible && rc == SQLITE_DONE) {
            // A datetime never reads back as text: a value that is no date fails the query.
            termina(st);
            err.Append(Entrada(kConversion, 241, "22007", MensajeFecha(241)));
            return Clase::AbortaLote;
        }
        *salida.filas = std::move(d);
    } else {
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    }
    // Failure path: reset yields the error code. The write flag is read before termina can
    // finalize the statement, fallo reads the message before other calls replace it, and
    // sincronizaNivel then notices whether SQLite ended the transaction.
    if (rc != SQLITE_DONE) {
        rc = sqlite3_reset(st);
        const bool escribe = !sqlite3_stmt_readonly(st);
        clase = fallo(rc, err);
        termina(st);
        sincronizaNivel();
        if (escribe) {
            // The rows undone keep their IDENTITY values, and so does the row that failed.
            if ((rc & 0xff) == SQLITE_CONSTRAINT) identidades_.FilaFallida(sql);
            // Rows undone by a failed write keep their IDENTITY values, so the counters are
            // written back. Outside a transaction nothing else holds them, so they are forgotten.
            if (identidades_.Pendientes()) identidades_.Guarda();
            if (nivel_ == 0) identidades_.Olvida();
        }
        return clase;
    }
    // Each writing statement overwrites the count, so a batch reports the rows changed by its last
    // writing statement.
    if (!sqlite3_stmt_readonly(st)) salida.afectadas = long(sqlite3_changes(db_));
    termina(st);
    return Clase::Ninguna;
}

MotorSqlite::Clase MotorSqlite::corre(const tsql::Sentencia& s, Errors& err, Salida& salida) {
    using T = tsql::Sentencia::Tipo;
    // Runs one translated statement and returns how far its failure reaches, or Ninguna.
    switch (s.tipo) {
    case T::Nada:
        return Clase::Ninguna;
    case T::Sql: {
        // The text run is whatever trigramas::Elige returns for this statement; the type hints are
        // passed only when the translation gave any.
        const Clase c = correSql(trigramas::Elige(db_, s, salida.literales), err, salida,
                                 s.tiposSalida.isEmpty() ? nullptr : &s.tiposSalida, s.primerParametro);
        // Statements flagged as changing the schema drop the cached schema knowledge after they
        // run, whether or not they succeeded.
        if (s.esquema) olvidaEsquema();
        return c;
    }
    case T::Varias: {
        Clase c = Clase::Ninguna;
        // Parts are separated by U+001E and run in order; the first part that returns any class,
        // even Termina, stops the rest.
        for (const QString& parte : s.sql.split(QChar(0x1e))) {
            c = correSql(parte, err, salida);
            if (c != Clase::Ninguna) break;
        }
        olvidaEsquema();
        return c;
    }
    case T::CreaTabla: {
        Clase c = Clase::Ninguna;
        for (const QString& parte : s.sql.split(QChar(0x1e))) {
            c = correSql(parte, err, salida);
            if (c != Clase::Ninguna) break;
        }
        olvidaEsquema();
        if (c != Clase::Ninguna) return c;
        // Once the table exists, its column names and declared types are read back, and
        // TriggersDeRelleno builds the statements that run next.
        std::vector<std::pair<QString, QString>> cols;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray t = s.tabla.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) cols.emplace_back(TextoDe(st, 0), TextoDe(st, 1));
        }
        sqlite3_finalize(st);
        for (const QString& q : tsql::TriggersDeRelleno(s.tabla, cols)) {
            c = correSql(q, err, salida);
            if (c != Clase::Ninguna) return c;
        }
        // The new table changed the schema, so every kept statement is finalized before the next
        // batch.
        trigramas::Asegura(db_);
        finalizaPreparadas();
        return Clase::Ninguna;
    }
    case T::Comienza:
        if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
        // Only the outermost BEGIN touches SQLite. When SQLite already has a transaction open that
        // this count does not know about, no BEGIN is issued and the count is taken up from there.
        if (nivel_ == 0) {
            sincronizaNivel();
            if (!sqlite3_get_autocommit(db_)) {
                nivel_ = 1;
            } else if (!exec("BEGIN IMMEDIATE", err)) {
                return Clase::AbortaAmbito;
            } else {
                Errors descarte;
                // The savepoint marks the transaction's start, so deshace can return to it while
                // still holding the write lock. Its own errors are discarded, and puntoIdentidad_
                // records whether it exists.
                puntoIdentidad_ = exec("SAVEPOINT tsql_identidad", descarte);
                // Counters from an earlier transaction do not carry into this one.
                identidades_.Olvida();
            }
        }
        // Each BEGIN adds a level, including the outermost.
        ++nivel_;
        return Clase::Ninguna;
    case T::Confirma:
        // Checked first, so a COMMIT after SQLite ended the transaction is refused as doomed
        // rather than accepted as the end of nothing.
        sincronizaNivel();
        if (rechazaSiCondenada(err)) return Clase::AbortaAmbito;
        if (nivel_ == 0) {
            err.Append(Entrada(kComando, 3902, "25000",
                               "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return Clase::Termina;
        }
        // Only the outermost COMMIT reaches SQLite; inner ones only lower the count. If the COMMIT
        // fails and SQLite ended the transaction, it becomes doomed.
        if (nivel_ == 1) {
            if (!exec("COMMIT", err)) {
                sincronizaNivel();
                return Clase::AbortaAmbito;
            }
            // The committed file holds every IDENTITY value handed out, so nothing is left to
            // write back.
            puntoIdentidad_ = false;
            identidades_.Olvida();
        }
        --nivel_;
        return Clase::Ninguna;
    case T::Deshace:
        sincronizaNivel();
        // A rollback at any depth ends the whole transaction: deshace sets the depth to 0, so the
        // levels opened outside are rolled back too.
        if (nivel_ == 0) {
            err.Append(Entrada(kComando, 3903, "25000",
                               "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
            return Clase::Termina;
        }
        deshace(err);
        return Clase::Ninguna;
    case T::SiExiste: {
        Clase clase = Clase::Ninguna;
        // The prepared test returns one row, whose first column is nonzero when the object exists.
        // Any other outcome of the step is treated as a failure.
        sqlite3_stmt* st = prepara(s.sql, err, clase);
        if (!st) return clase;
        if (const Clase c = vincula(st, salida, err, s.primerParametro); c != Clase::Ninguna) {
            termina(st);
            return c;
        }
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            const int r2 = sqlite3_reset(st);
            const Clase c = fallo(r2, err);
            termina(st);
            return c;
        }
        const bool existe = sqlite3_column_int(st, 0) != 0;
        termina(st);
        // The inner statement runs when the test matches: exists and not negated, or missing and
        // negated. It runs through corre itself, so any kind of statement can be nested.
        if (existe != s.negado && s.interior) return corre(*s.interior, err, salida);
        return Clase::Ninguna;
    }
    case T::Procedimiento: {
        std::vector<Parameter> ps;
        for (const QString& a : s.argumentos) {
            Parameter p;
            // Each argument is passed as text, whatever it looks like.
            p.Value = Variant(a);
            ps.push_back(p);
        }
        auto d = procedimiento(s.nombre, ps, err);
        if (!d) return Clase::AbortaAmbito;
        // Its rows become the batch's result only if no earlier statement produced one.
        if (salida.filas && !*salida.filas) *salida.filas = std::move(d);
        return Clase::Ninguna;
    }
    case T::Error: {
        // Errors found while translating carry their own number. Only 208 (unknown object) gets
        // the missing-object code and state 42S02.
        const char* estado = s.nativo == 208 ? "42S02" : "42000";
        err.Append(Entrada(s.nativo == 208 ? kSinObjeto : kComando, s.nativo, estado, s.mensaje));
        return Clase::AbortaAmbito;
    }
    }
    return Clase::Ninguna;
}

MotorSqlite::Clase MotorSqlite::correLote(const tsql::Lote& l, Errors& err, Salida& salida) {
    // A batch the translation refused runs nothing.
    if (l.nativo) {
        err.Append(Entrada(kComando, l.nativo, "42000", l.mensaje));
        return Clase::Compila;
    }
    // The server compiles the whole batch first: a syntax error anywhere runs nothing.
    if (l.sentencias.size() > 1) {
        // Every SQL and IF EXISTS statement is prepared first, and only syntax errors (Compila)
        // stop the batch here. A missing table, for instance, is reported when its statement runs.
        // Statements prepared outside the cache are finalized again at once.
        for (const auto& s : l.sentencias) {
            if (s.tipo != tsql::Sentencia::Tipo::Sql && s.tipo != tsql::Sentencia::Tipo::SiExiste) continue;
            Errors prueba;
            Clase c = Clase::Ninguna;
            sqlite3_stmt* st = prepara(s.sql, prueba, c);
            if (st) {
                if (sueltas_.remove(st)) sqlite3_finalize(st);
            } else if (c == Clase::Compila) {
                for (const Error& e : prueba) err.Append(e);
                return Clase::Compila;
            }
        }
    }
    Clase peor = Clase::Ninguna;
    for (const auto& s : l.sentencias) {
        // A doomed transaction refuses every statement except a ROLLBACK, which ends it.
        if (s.tipo != tsql::Sentencia::Tipo::Deshace && rechazaSiCondenada(err)) {
            peor = Clase::AbortaAmbito;
            break;
        }
        const Clase c = corre(s, err, salida);
        if (c == Clase::Ninguna) continue;
        peor = c;
        // Termina lets the batch go on but is remembered. For example, a duplicate insert followed
        // by a good one runs both and returns Termina.
        if (c == Clase::Termina) continue;  // the next statements still run
        // AbortaLote also rolls back the caller's open transaction, with its errors discarded,
        // before the batch stops.
        if (c == Clase::AbortaLote) {
            sincronizaNivel();
            if (nivel_ > 0) {
                Errors descarte;
                deshace(descarte);
            }
        }
        break;
    }
    // Returns the last class that was not Ninguna.
    return peor;
}

bool MotorSqlite::ejecutar(const QString& sql, Errors& err, long* afectadas) {
    empiezaComando();
    std::vector<tsql::Literal> literales;
    // The shape key has the literals taken out, so ejecutaLote can reuse the translation cached
    // for that shape.
    const QString clave = tsql::Normaliza(sql, literales);
    return ejecutaLote(clave, sql, literales, err, afectadas);
}

namespace {

// The shape of a batch (tsql::Normaliza's key) and its literals, from the parts built with their
// values and, between them, the text read by the tokenizer. False when a part is not the text at
// its offset (the text was changed on its way here).
bool FormaLigada(const QString& sql, const LoteLigado& ligado, QString& forma, std::vector<tsql::Literal>& literales) {
    // Builds the shape key and its literals from the bound parts, and from the text between them
    // through the tokenizer. Parts must come in increasing order and not overlap, and each must
    // equal the text at its offset.
    forma.clear();
    forma.reserve(sql.size());
    literales.clear();
    std::vector<tsql::Literal> leidos;
    // Runs of blanks between parts are copied as they are; other runs are normalised, and their
    // literals join the list in text order.
    const auto entre = [&](qsizetype desde, qsizetype hasta) {
        const QStringView tramo = QStringView(sql).mid(desde, hasta - desde);
        bool blanco = true;
        for (const QChar c : tramo) blanco = blanco && c.isSpace();
        if (blanco) {
            forma += tramo;
            return;
        }
        forma += tsql::Normaliza(tramo.toString(), leidos);
        for (tsql::Literal& l : leidos) literales.push_back(std::move(l));
    };
    qsizetype desde = 0;
    for (const TramoLigado& t : ligado) {
        if (!t.sentencia) return false;
        const QString& texto = t.sentencia->texto();
        // A part that starts before the end of the previous one, runs past the text, or differs
        // from the text at its offset fails the whole shape, and the caller falls back to the
        // plain path.
        if (t.inicio < desde || t.inicio + texto.size() > sql.size() ||
            QStringView(sql).mid(t.inicio, texto.size()) != texto)
            return false;
        entre(desde, t.inicio);
        forma += t.sentencia->forma();
        for (const Literal& v : t.sentencia->valores()) literales.push_back(tsql::Literal{v});
        desde = t.inicio + texto.size();
    }
    entre(desde, sql.size());
    return true;
}

}  // namespace

bool MotorSqlite::ejecutar(const QString& sql, const LoteLigado& ligado, Errors& err, long* afectadas) {
    std::vector<tsql::Literal> literales;
    QString clave;
    // Without bound parts, or when they do not match the text, the batch goes through the
    // tokenizer path.
    if (ligado.empty() || !FormaLigada(sql, ligado, clave, literales)) return ejecutar(sql, err, afectadas);
    if (!lotes_.contains(clave)) {
        // A shape met for the first time is checked against the tokenizer's reading of the whole
        // text: the same shape later differs only in its values.
        std::vector<tsql::Literal> leidos;
        // The first time a shape is met, the tokenizer's reading of the whole text must give the
        // same key and the same literals; otherwise the plain path is used.
        if (tsql::Normaliza(sql, leidos) != clave || leidos != literales) return ejecutar(sql, err, afectadas);
    }
    empiezaComando();
    return ejecutaLote(clave, sql, literales, err, afectadas);
}

bool MotorSqlite::ejecutaLote(const QString& clave, const QString& sql, const std::vector<tsql::Literal>& literales,
                              Errors& err, long* afectadas) {
    bool repetido = false;
    const auto l = lote(clave, sql, repetido);
    // Statements of a shape met for the first time are prepared, used and finalized; once the
    // shape repeats they are kept.
    guardar_ = repetido;
    Salida salida;
    salida.literales = &literales;
    salida.conversiones = &l->conversiones;
    const Clase c = correLote(*l, err, salida);
    if (afectadas) *afectadas = salida.afectadas;
    // Success needs both no failing class and no diagnostic, so a batch that went on after a
    // Termina still reports failure.
    return c == Clase::Ninguna && err.Count() == 0;
}

std::unique_ptr<Recordset::Datos> MotorSqlite::consultar(const QString& sql, bool actualizable, Errors& err) {
    empiezaComando();
    bool repetido = false;
    std::vector<tsql::Literal> literales;
    const auto l = lote(tsql::Normaliza(sql, literales), sql, repetido);
    guardar_ = repetido;
    std::unique_ptr<Recordset::Datos> d;
    Salida salida;
    salida.literales = &literales;
    salida.conversiones = &l->conversiones;
    salida.filas = &d;
    // Only a single-statement batch can give an updatable result, since the hidden key is added to
    // that statement alone.
    salida.actualizable = actualizable && l->sentencias.size() == 1;
    correLote(*l, err, salida);
    // Any diagnostic at all, even from a statement that only ended itself, gives no result.
    if (err.Count() > 0) return nullptr;
    // A batch with no result-producing statement gives an empty recordset, not null.
    if (!d) d = std::make_unique<Recordset::Datos>();
    return d;
}

long MotorSqlite::iniciaTransaccion(Errors& err) {
    empiezaComando();
    tsql::Sentencia s;
    s.tipo = tsql::Sentencia::Tipo::Comienza;
    Salida salida;
    // Returns the depth after the BEGIN, or -1 when it was refused.
    if (corre(s, err, salida) != Clase::Ninguna) return -1;
    return nivel_;
}

bool MotorSqlite::confirmaTransaccion(Errors& err) {
    empiezaComando();
    tsql::Sentencia s;
    s.tipo = tsql::Sentencia::Tipo::Confirma;
    Salida salida;
    return corre(s, err, salida) == Clase::Ninguna;
}

bool MotorSqlite::deshaceTransaccion(Errors& err) {
    sincronizaNivel();
    // Rolling back with nothing open succeeds and does nothing.
    if (nivel_ == 0) return true;  // nothing open: nothing to undo
    deshace(err);
    return err.Count() == 0;
}

void MotorSqlite::deshace(Errors& err) {
    // Ends the whole transaction whatever its depth, writing back the IDENTITY counters of the
    // rows undone. Afterwards the depth is 0 and the connection is no longer doomed.
    const bool pendientes = identidades_.Pendientes();
    // The IDENTITY writes are sent before the file is released only on the savepoint path. On the
    // doomed path and after a plain ROLLBACK they run after SQLite has let the file go.
    if (condenada_) {
        // SQLite has already undone it and let the file go.
        if (pendientes) identidades_.Guarda();
    } else if (pendientes && puntoIdentidad_ && exec("ROLLBACK TO tsql_identidad", err)) {
        // Still holding the write lock: the counters go back up before another program can insert.
        identidades_.Guarda();
        // After returning to the savepoint, the transaction holds only the counter writes, and
        // committing it keeps them. If that COMMIT fails, the transaction is rolled back.
        if (!exec("COMMIT", err)) exec("ROLLBACK", err);
    } else {
        exec("ROLLBACK", err);
        if (pendientes) identidades_.Guarda();
    }
    // From here on no transaction holds the counters, whichever path was taken.
    identidades_.Olvida();
    puntoIdentidad_ = false;
    nivel_ = 0;
    condenada_ = false;
}

// ---------------------------------------------------------------- schema rowsets

std::unique_ptr<Recordset::Datos> MotorSqlite::esquema(SchemaEnum s, const QStringList& criterios, Errors& err) {
    // Criteria as read here: 0 is the catalogue, 2 the table name, and 3 the table type (tables)
    // or the column name (columns). Blank criteria match everything.
    auto d = std::make_unique<Recordset::Datos>();
    auto criterio = [&](int i) { return i < criterios.size() ? criterios[i].trimmed() : QString(); };
    // Another database's catalogue lists nothing.
    if (!criterio(0).isEmpty() && criterio(0).compare(nombreBase_, Qt::CaseInsensitive) != 0) {
        // Another catalogue's column rowset carries only the four name columns, not the full
        // adSchemaColumns set.
        if (s == adSchemaColumns) {
            for (const char* n : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
                ColumnaEsquema(*d, n, adVarWChar, 128);
        } else {
            ColumnasEsquemaTablas(*d);
        }
        return d;
    }
    const QString tablaBuscada = criterio(2);
    sqlite3_stmt* st = nullptr;
    // On a failed prepare the error is reported through fallo and the schema call returns null.
    auto prepara2 = [&](const char* q) {
        if (sqlite3_prepare_v2(db_, q, -1, &st, nullptr) != SQLITE_OK) {
            fallo(sqlite3_errcode(db_), err);
            sqlite3_finalize(st);
            st = nullptr;
            return false;
        }
        return true;
    };
    if (s == adSchemaTables || s == adSchemaViews) {
        ColumnasEsquemaTablas(*d);
        if (s == adSchemaViews) ColumnaEsquema(*d, "VIEW_DEFINITION", adLongVarWChar, INT_MAX);
        // ESCAPE makes the underscore literal. Without it, '_' matches any one character, and
        // tables such as sqliteX would be hidden too.
        if (!prepara2("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') "
                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' "
                      "ORDER BY type, name"))
            return nullptr;
        const QString tipoBuscado = criterio(3);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString nombre = TextoDe(st, 0);
            // sqlite_master gives "table" or "view"; they are reported as TABLE or VIEW, and the
            // type criterion is compared with these without case.
            const QString tipo = TextoDe(st, 1) == "view" ? "VIEW" : "TABLE";
            if (s == adSchemaViews && tipo != "VIEW") continue;
            if (!tablaBuscada.isEmpty() && nombre.compare(tablaBuscada, Qt::CaseInsensitive) != 0) continue;
            if (!tipoBuscado.isEmpty() && tipo.compare(tipoBuscado, Qt::CaseInsensitive) != 0) continue;
            // Every row names the current database as its catalogue and dbo as its schema.
            std::vector<Variant> fila{Variant(nombreBase_), Variant("dbo"), Variant(nombre), Variant(tipo)};
            if (s == adSchemaViews) fila.push_back(Variant(TextoDe(st, 2)));
            d->filas.push_back(std::move(fila));
        }
        sqlite3_finalize(st);
        return d;
    }
    if (s == adSchemaColumns) {
        ColumnasEsquemaColumnas(*d);
        // One table asked by an ASCII name: only its columns are read (NOCASE folds ASCII alone;
        // the comparison below stays the rule).
        bool unaTabla = !tablaBuscada.isEmpty();
        // The single-table query is used only when every character of the name is ASCII.
        for (QChar c : tablaBuscada) unaTabla = unaTabla && c.unicode() < 0x80;
        if (!prepara2(unaTabla ? "SELECT m.name, p.name, p.cid, p.dflt_value, p.\"notnull\", p.type, p.pk "
                                 "FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type IN ('table','view') AND m.name = ?1 COLLATE NOCASE "
                                 "AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                 "AND m.name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' "
                                 "ORDER BY m.name, p.cid"
                               : "SELECT m.name, p.name, p.cid, p.dflt_value, p.\"notnull\", p.type, p.pk "
                                 "FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type IN ('table','view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                 "AND m.name NOT LIKE 'tsql\\_tri\\_%' ESCAPE '\\' "
                                 "ORDER BY m.name, p.cid"))
            return nullptr;
        const QByteArray nombreTabla = tablaBuscada.toUtf8();
        // SQLITE_STATIC is enough because nombreTabla lives until the statement is finalized
        // below.
        if (unaTabla) sqlite3_bind_text(st, 1, nombreTabla.constData(), int(nombreTabla.size()), SQLITE_STATIC);
        const QString columnaBuscada = criterio(3);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString tabla = TextoDe(st, 0), nombre = TextoDe(st, 1);
            if (!tablaBuscada.isEmpty() && tabla.compare(tablaBuscada, Qt::CaseInsensitive) != 0) continue;
            if (!columnaBuscada.isEmpty() && nombre.compare(columnaBuscada, Qt::CaseInsensitive) != 0) continue;
            const tsql::TipoAdo t = tsql::TipoDeclarado(TextoDe(st, 5));
            const bool texto = CategoriaDe(t.tipo) == Cat::Texto;
            // COLUMN_HASDEFAULT is true whenever a default text exists, even one that reads NULL.
            const bool conDefecto = sqlite3_column_type(st, 3) != SQLITE_NULL;
            // Values follow ColumnasEsquemaColumnas' order. ORDINAL_POSITION is cid + 1, so the
            // first column is 1. IS_NULLABLE holds only for columns that are neither NOT NULL nor
            // part of the primary key. Text types report a maximum length, and other types report
            // precision and scale.
            d->filas.push_back({Variant(nombreBase_), Variant("dbo"), Variant(tabla), Variant(nombre),
                                Variant(int64_t(sqlite3_column_int(st, 2) + 1)), Variant(conDefecto),
                                conDefecto ? Variant(TextoDe(st, 3)) : Variant::Null(),
                                Variant(sqlite3_column_int(st, 4) == 0 && sqlite3_column_int(st, 6) == 0),
                                Variant(int64_t(t.tipo)),
                                texto ? Variant(int64_t(t.tamano)) : Variant::Null(),
                                texto ? Variant::Null() : Variant(int64_t(t.precision)),
                                texto ? Variant::Null() : Variant(int64_t(t.escala))});
        }
        sqlite3_finalize(st);
        return d;
    }
    // Any other schema kind is refused as not found.
    err.Append(Entrada(long(0x80040E53), 0, "HY000", "Object or data matching the name, range, or selection criteria was not found within the scope of this operation."));
    return nullptr;
}

// ---------------------------------------------------------------- stored procedures

std::unique_ptr<Recordset::Datos> MotorSqlite::procedimiento(const QString& nombre, const std::vector<Parameter>& params,
                                                            Errors& err) {
    // Only sp1_getCfg is known, with or without a dbo. prefix, compared without case; every other
    // name gives 2812.
    empiezaComando();
    if (rechazaSiCondenada(err)) return nullptr;
    QString n = nombre.trimmed();
    if (n.startsWith("dbo.", Qt::CaseInsensitive)) n = n.mid(4);
    if (n.compare("sp1_getCfg", Qt::CaseInsensitive) != 0) {
        err.Append(Entrada(kComando, 2812, "42000", QString("Could not find stored procedure '%1'.").arg(n)));
        return nullptr;
    }
    Clase clase = Clase::Ninguna;
    // The text never changes, so the statement is always kept prepared.
    guardar_ = true;
    sqlite3_stmt* st = prepara(
        "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = trim(?1) COLLATE TSQL_CI_AS LIMIT 1",
        err, clase);
    if (!st) return nullptr;
    // The parameter is char(50): it arrives blank-padded.
    Vincula(st, 1, params.empty() ? Variant::Null() : Variant(params.front().Value.toString()));
    // A missing parameter binds NULL, which matches no key, so the result is an empty recordset
    // with its columns.
    auto d = std::make_unique<Recordset::Datos>();
    const int rc = sqlite3_step(st);
    // The step's own code is not reported here; sqlite3_reset returns the statement's error, which
    // is checked below.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) leeFilas(st, *d, 0, rc == SQLITE_ROW);
    const int r2 = sqlite3_reset(st);
    termina(st);
    if (r2 != SQLITE_OK) {
        fallo(r2, err);
        return nullptr;
    }
    return d;
}

// ---------------------------------------------------------------- updatable recordsets

namespace {
// Finalizes its statement on every return path; sqlite3_finalize accepts a null statement when the
// prepare failed.
struct Sentencia1 {
    sqlite3_stmt* st = nullptr;
    ~Sentencia1() { sqlite3_finalize(st); }
};
}  // namespace

// Inserts a row with only the changed columns that map to a base column; with none, the table's
// defaults fill it. The new _rowid_ becomes the row's key, and the row is read back through
// actualizaFila with nothing marked changed.
bool MotorSqlite::insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                              int64_t& clave, std::vector<Variant>& releida, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    QStringList cols, marcas;
    std::vector<const Variant*> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        // Placeholders are numbered in column order, so two changed columns give VALUES (?1,?2).
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        cols << Citado(d.columnas[i].columnaBase);
        marcas << QString("?%1").arg(cols.size());
        valores.push_back(&fila[i]);
    }
    const QString q = cols.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(Citado(d.tablaBase))
                                     : QString("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(Citado(d.tablaBase), cols.join(','), marcas.join(','));
    Sentencia1 s;
    const QByteArray u = q.toUtf8();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    for (size_t i = 0; i < valores.size(); ++i) Vincula(s.st, int(i + 1), *valores[i]);
    const int rc = sqlite3_step(s.st);
    if (rc != SQLITE_DONE) {
        fallo(sqlite3_reset(s.st), err);
        sincronizaNivel();
        return false;
    }
    // Read right after the successful step, before any other statement on this connection can
    // insert.
    clave = sqlite3_last_insert_rowid(db_);
    return actualizaFila(d, clave, fila, std::vector<bool>(d.columnas.size(), false), releida, err);
}

// Writes the changed base columns of row clave and reads the whole row back. With nothing changed
// it only reads, which is how insertaFila fetches defaults and IDENTITY values.
bool MotorSqlite::actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                                const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    QStringList sets;
    std::vector<const Variant*> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        valores.push_back(&fila[i]);
        sets << QString("%1 = ?%2").arg(Citado(d.columnas[i].columnaBase)).arg(valores.size());
    }
    if (!sets.isEmpty()) {
        Sentencia1 s;
        // The key's parameter comes after the values. Two changed columns give UPDATE "T" SET "a"
        // = ?1, "b" = ?2 WHERE _rowid_ = ?3.
        const QString q = QString("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                              .arg(Citado(d.tablaBase), sets.join(", "))
                              .arg(valores.size() + 1);
        const QByteArray u = q.toUtf8();
        if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
            fallo(sqlite3_errcode(db_), err);
            return false;
        }
        for (size_t i = 0; i < valores.size(); ++i) Vincula(s.st, int(i + 1), *valores[i]);
        sqlite3_bind_int64(s.st, int(valores.size() + 1), clave);
        if (sqlite3_step(s.st) != SQLITE_DONE) {
            fallo(sqlite3_reset(s.st), err);
            sincronizaNivel();
            return false;
        }
    }
    // Read the row back: defaults, identity and padding as the table keeps them.
    QStringList sel;
    // Columns without a base column select NULL so that the result's indices line up with
    // d.columnas; their values are taken from fila instead.
    for (const Columna& c : d.columnas) sel << (c.columnaBase.isEmpty() ? QString("NULL") : Citado(c.columnaBase));
    Sentencia1 s;
    const QByteArray u =
        QString("SELECT %1 FROM %2 WHERE _rowid_ = ?1").arg(sel.join(','), Citado(d.tablaBase)).toUtf8();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    sqlite3_bind_int64(s.st, 1, clave);
    releida.clear();
    // Each column is read with the category and scale of its declared type, money at 4 decimals.
    if (sqlite3_step(s.st) == SQLITE_ROW) {
        for (size_t i = 0; i < d.columnas.size(); ++i) {
            const Columna& c = d.columnas[i];
            releida.push_back(c.columnaBase.isEmpty()
                                  ? fila[i]
                                  : LeeValor(s.st, int(i), CategoriaDe(c.tipo), c.tipo == adCurrency ? 4 : c.escala));
        }
    } else {
        // A row that can no longer be found (deleted by a trigger, for example) echoes the values
        // given.
        releida = fila;
    }
    return true;
}

// Deletes the row whose _rowid_ is clave. A key that matches no row still succeeds.
bool MotorSqlite::borraFila(Recordset::Datos& d, int64_t clave, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    Sentencia1 s;
    // The table name is quoted with Citado, and the key is bound as ?1.
    const QByteArray u = QString("DELETE FROM %1 WHERE _rowid_ = ?1").arg(Citado(d.tablaBase)).toUtf8();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    sqlite3_bind_int64(s.st, 1, clave);
    if (sqlite3_step(s.st) != SQLITE_DONE) {
        fallo(sqlite3_reset(s.st), err);
        sincronizaNivel();
        return false;
    }
    return true;
}

}  // namespace ado
