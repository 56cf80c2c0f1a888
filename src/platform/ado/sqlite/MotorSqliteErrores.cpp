// SQLite's failures as the server's errors: its numbers, states and texts, the batch's fate
// (Clase), and a fault of the file itself with the system's error at the failing file.
#include "platform/ado/sqlite/MotorSqliteInterno.h"
#include "platform/ado/muralla/Muralla.h"

#include "platform/ado/tsql/TsqlLexico.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace ado {

using namespace motorsqlite;

namespace {

const char* const kFuente = "Proveedor SQLite";

bool EsErrorSintaxis(const QString& m) {
    return m.contains("syntax error") || m.contains("incomplete input") || m.contains("unrecognized token");
}

// The name of the key of `tabla` over `columnas`, read from the table's definition.
QString NombreDeClave(sqlite3* db, const QString& tabla, const QStringList& columnas, bool primaria) {
    const QString definicion = DelCatalogo(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", tabla);
    const QString porDefecto = (primaria ? "PK_" : "UQ_") + tabla;
    const std::vector<tsql::Tok> v = tsql::Tokeniza(definicion);
    const int n = int(v.size());
    for (int i = 0; i + 2 < n; ++i) {
        if (!v[i].es("CONSTRAINT")) continue;
        const QString nombre = v[i + 1].nombre();
        int j = i + 2;
        if (!(v[j].es("PRIMARY") || v[j].es("UNIQUE"))) continue;
        if (v[j].es("PRIMARY") != primaria) continue;
        // A table constraint lists its columns; inline on a column, it is that column.
        QStringList cols;
        j += v[j].es("PRIMARY") ? 2 : 1;
        if (j < n && v[j].k == tsql::K::Abre) {
            for (int k = j + 1; k < n && v[k].k != tsql::K::Cierra; ++k)
                if (v[k].k == tsql::K::Ident || (v[k].k == tsql::K::Palabra && !v[k].es("ASC") && !v[k].es("DESC")))
                    cols << v[k].nombre();
        } else {
            int k = i - 1;
            while (k > 0 && !((v[k].k == tsql::K::Coma && v[k].prof == v[i].prof) ||
                              (v[k].k == tsql::K::Abre && v[k].prof == v[i].prof - 1)))
                --k;
            if (k + 1 < i) cols << v[k + 1].nombre();
        }
        if (cols.size() != columnas.size()) continue;
        bool igual = true;
        for (int k = 0; k < cols.size(); ++k) igual = igual && cols[k].compare(columnas[k], Qt::CaseInsensitive) == 0;
        if (igual) return nombre;
    }
    return porDefecto;
}

// The table an index is on, by the index's name.
QString TablaDelIndice(sqlite3* db, const QString& indice) {
    const muralla::Propias propias;
    return DelCatalogo(db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?1", indice);
}

}  // namespace

namespace motorsqlite {

QString DelCatalogo(sqlite3* db, const char* consulta, const QString& nombre) {
    QString texto;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, consulta, -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray n = nombre.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) texto = TextoDe(st, 0);
    }
    sqlite3_finalize(st);
    return texto;
}

Error Entrada(long numero, long nativo, const char* estado, const QString& texto) {
    Error e;
    e.Number = numero;
    e.NativeError = nativo;
    e.SQLState = QString::fromLatin1(estado);
    e.Description = texto;
    e.Source = kFuente;
    return e;
}

}  // namespace motorsqlite

// A fault of the database file itself, with the server's number for its kind and the file named.
Error ErrorDeAlmacen(int ext, int sistema, const QString& archivo) {
    const int base = ext & 0xff;
    const QString f = QDir::toNativeSeparators(archivo);
    auto e = [](long nativo, const QString& texto) { return Entrada(kComando, nativo, "HY000", texto); };
    if (base == SQLITE_FULL || (base == SQLITE_IOERR && (sistema == ENOSPC || sistema == EFBIG || sistema == EDQUOT)))
        return e(1105, QString("Could not write to the database file \"%1\": the disk is full or the file has reached "
                               "its size limit. Nothing of this statement was saved.").arg(f));
    if (base == SQLITE_READONLY || base == SQLITE_PERM)
        return e(3906, QString("Failed to update database \"%1\" because the database is read-only.").arg(f));
    if (base == SQLITE_CORRUPT)
        return e(824, QString("The database file \"%1\" is damaged: a page of it cannot be read. Restore the file from "
                              "a backup: with every program closed, move the file aside together with its \"-wal\" "
                              "and \"-shm\" files, then put the backup in its place.").arg(f));
    if (base == SQLITE_NOTADB) return e(5172, QString("The file \"%1\" is not a database.").arg(f));
    if (base == SQLITE_CANTOPEN) return e(5120, QString("Unable to open the database file \"%1\".").arg(f));
    return e(823, QString("The operating system returned an error reading or writing the database file \"%1\"%2.")
                      .arg(f, sistema ? QString(" (%1)").arg(QString::fromLocal8Bit(std::strerror(sistema))) : QString()));
}

// A database file reached by more than one name (a hard link): each name would keep its own
// write-ahead log and shared memory, and two programs writing through two names damage the file.
Error ErrorDeEnlaces(const QString& archivo, unsigned long nombres) {
    return Entrada(kComando, 823, "HY000",
                   QString("The database file \"%1\" has %2 names (hard links): written through two of them it would "
                           "be damaged. Leave it one name, and open it by that name.")
                       .arg(QDir::toNativeSeparators(archivo))
                       .arg(nombres));
}

// The name the database was opened by no longer names the open file (renamed, moved or replaced).
Error ErrorDeNombreCambiado(const QString& archivo) {
    return Entrada(kComando, 823, "HY000",
                   QString("The database file \"%1\" was renamed, moved or replaced while open: nothing was written. "
                           "Open the database again by its present name.")
                       .arg(QDir::toNativeSeparators(archivo)));
}

Error ErrorDeBitacoraAjena(const QString& real) {
    const QString f = QDir::toNativeSeparators(real);
    return Entrada(kComando, 824, "HY000",
                   QString("the write-ahead log \"%1-wal\" beside it was written for another file (another database, "
                           "a backup or copy of this one put in its place, or this file after it was written under "
                           "another name): applied, it would damage the file, so nothing was opened. Do not open "
                           "\"%1\" with any other program (the sqlite3 shell included) before those files are moved "
                           "aside: it would apply that log and damage the file. With every program closed, move "
                           "\"%1-wal\" and \"%1-shm\" aside (kept: they hold commits of the file they were written "
                           "for), then open \"%1\" again.")
                       .arg(f));
}

Error ErrorSinMemoria() {
    return Entrada(kComando, 701, "42000", "There is insufficient system memory in resource pool 'default' to run this query.");
}

// The system's error number of a failed write. sqlite3_system_errno reads errno when the error
// reaches the connection, after other calls (the rollback, the locks) may have changed it; the
// file that failed keeps the number of its own failing call (a write or truncate of the database
// or of its write-ahead log). A full disk, a size limit or a quota is taken from there.
namespace {
int ErrnoDelFallo(sqlite3* db) {
    auto espacio = [](int e) { return e == ENOSPC || e == EFBIG || e == EDQUOT; };
    int e = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && espacio(e)) return e;
    sqlite3_file* diario = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario) == SQLITE_OK && diario &&
        diario->pMethods) {
        e = 0;
        if (diario->pMethods->xFileControl(diario, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && espacio(e)) return e;
    }
    return sqlite3_system_errno(db);
}
}  // namespace

MotorSqlite::Clase MotorSqlite::fallo(int rc, Errors& err, bool escribe) {
    if (nombreCambiado_) {
        nombreCambiado_ = false;
        err.Append(ErrorDeNombreCambiado(archivo_));
        return Clase::AbortaAmbito;
    }
    long nativo = 0;
    QString texto;
    if (identidades_.TomaError(nativo, texto)) {
        // The IDENTITY marks file could not keep the values handed out (its path is named).
        err.Append(Entrada(kComando, nativo, "HY000", texto));
        return Clase::AbortaAmbito;
    }
    const QString m = QString::fromUtf8(sqlite3_errmsg(db_));
    const int base = rc & 0xff;
    // The connection's own code, unless a statement run since (the IDENTITY's look at a full
    // disk) has put another there: then the failure's code as it was returned.
    const int ext = (sqlite3_extended_errcode(db_) & 0xff) == base ? sqlite3_extended_errcode(db_) : rc;
    auto tabla = [&](QString t) { return t.section('.', 0, 0).trimmed(); };
    auto termina = [&](long numero, long nativo, const char* estado, const QString& texto) {
        err.Append(Entrada(numero, nativo, estado, texto));
        err.Append(Entrada(numero, 3621, "01000", "The statement has been terminated."));
        return Clase::Termina;
    };
    if (base == SQLITE_CONSTRAINT) {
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
            if (prefijo == "ent1" || prefijo == "ent2")
                return termina(kConversion, 220, "22003",
                               QString("Arithmetic overflow error for data type %1.")
                                   .arg(prefijo == "ent1" ? "tinyint" : "smallint"));
            if (prefijo == "ent4" || prefijo == "ent8")
                return termina(kConversion, 8115, "22003",
                               QString("Arithmetic overflow error converting expression to data type %1.")
                                   .arg(prefijo == "ent4" ? "int" : "bigint"));
            if (prefijo == "idn")
                return termina(kConversion, 8115, "22003",
                               QString("Arithmetic overflow error converting IDENTITY to data type %1.")
                                   .arg(nombre.section('_', 1, 1)));
            if (prefijo == "mny" || prefijo == "dec")
                return termina(kConversion, 8115, "22003",
                               QString("Arithmetic overflow error converting numeric to data type %1.")
                                   .arg(prefijo == "mny" ? "money" : "numeric"));
            if (prefijo == "num") {
                err.Append(Entrada(kConversion, 8114, "42000", "Error converting data type varchar to numeric."));
                return Clase::AbortaLote;
            }
            return termina(kIntegridad, 547, "23000",
                           QString("The statement conflicted with the CHECK constraint \"%1\".").arg(nombre));
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return termina(kIntegridad, 547, "23000", "The statement conflicted with a FOREIGN KEY constraint.");
        default:
            return termina(kIntegridad, 547, "23000", m);
        }
    }
    if (base == SQLITE_BUSY || base == SQLITE_LOCKED) {
        err.Append(Entrada(kTiempo, 1222, "HYT00", "Lock request time out period exceeded."));
        return Clase::Termina;
    }
    if (base == SQLITE_INTERRUPT) {
        // The statement is cancelled and the batch stops; the transaction is the caller's.
        err.Append(Entrada(kTiempo, 0, "HYT00", "Query timeout expired"));
        return Clase::AbortaAmbito;
    }
    if (base == SQLITE_IOERR || base == SQLITE_NOTADB || base == SQLITE_CANTOPEN || base == SQLITE_CORRUPT ||
        base == SQLITE_FULL || base == SQLITE_READONLY || base == SQLITE_PERM) {
        // The file, not a link: said as what it is, never taken for a lost connection.
        err.Append(ErrorDeAlmacen(ext, ErrnoDelFallo(db_), archivo_));
        return Clase::AbortaAmbito;
    }
    if (base == SQLITE_TOOBIG) {
        // A value past the connection's limit (MotorSqlite.cpp), as the server says a value past its own.
        err.Append(Entrada(kComando, 7119, "42000", QString("Attempting to grow LOB beyond maximum allowed size of %1 bytes.")
                                                        .arg(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1))));
        return Clase::AbortaAmbito;
    }
    if (base == SQLITE_NOMEM) {
        err.Append(ErrorSinMemoria());
        return Clase::AbortaLote;
    }
    // Refused by the engine's wall (Muralla): nothing of the statement ran. A function refused is
    // SQLite's plain error, the other refusals its authorization error.
    if (base == SQLITE_AUTH || base == SQLITE_ERROR) {
        QString texto;
        if (const long n = muralla::Rechazo(texto)) {
            err.Append(Entrada(n == 208 ? kSinObjeto : kComando, n, n == 208 ? "42S02" : "42000", texto));
            return n == 343 || n == 102 ? Clase::Compila : Clase::AbortaAmbito;
        }
    }
    if (m.contains("may not be modified")) {
        // A table SQLite keeps for itself or for a full-text index, written by a statement.
        err.Append(Entrada(kSinObjeto, 208, "42S02", QString("Invalid object name '%1'.").arg(m.section(' ', 1, 1))));
        return Clase::AbortaAmbito;
    }
    // Errors raised by our functions carry the server's number: "#245#text".
    static const QRegularExpression reNum(QStringLiteral("^#(\\d+)#(.*)$"));
    const auto mn = reNum.match(m);
    if (mn.hasMatch()) {
        const long n = mn.captured(1).toLong();
        if (n == 8134 || n == 8115 || n == 220 || n == 3623) {
            // Arithmetic errors end the statement (nothing of it stays) and the batch goes on.
            err.Append(Entrada(kConversion, n, n == 8134 ? "22012" : n == 3623 ? "42000" : "22003", mn.captured(2)));
            if (escribe) err.Append(Entrada(kConversion, 3621, "01000", "The statement has been terminated."));
            return Clase::Termina;
        }
        const char* estado = n == 241 ? "22007" : n == 242 ? "22008" : n == 245 ? "22018" : n == 244 || n == 248 ? "22003" : "42000";
        const bool nombre = n == 2812 || n == 195;  // a procedure or a function that is not there
        err.Append(Entrada(nombre ? kComando : kConversion, n, estado, mn.captured(2)));
        return nombre ? Clase::AbortaAmbito : Clase::AbortaLote;
    }
    if (m == QLatin1String("integer overflow")) {
        // SQLite's SUM (or ABS) past 64 bits: the server's bigint overflow.
        err.Append(Entrada(kConversion, 8115, "22003", "Arithmetic overflow error converting expression to data type bigint."));
        if (escribe) err.Append(Entrada(kConversion, 3621, "01000", "The statement has been terminated."));
        return Clase::Termina;
    }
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
    if (m.startsWith("unsafe use of ")) {
        // SQLite's own guard on a view or a trigger: a function of its own, or a virtual table.
        const QString nombre = tras("unsafe use of").remove(u'"');
        if (nombre.endsWith("()")) {
            err.Append(Entrada(kComando, 195, "42000", QString("'%1' is not a recognized built-in function name.").arg(nombre.chopped(2))));
            return Clase::AbortaAmbito;
        }
        err.Append(Entrada(kSinObjeto, 208, "42S02", QString("Invalid object name '%1'.").arg(nombre.section(' ', -1))));
        return Clase::AbortaAmbito;
    }
    if (m.startsWith("no such function") || m.startsWith("wrong number of arguments")) {
        err.Append(Entrada(kComando, 195, "42000",
                           QString("'%1' is not a recognized built-in function name.").arg(tras(":"))));
        return Clase::AbortaAmbito;
    }
    if (m == QLatin1String("parser stack overflow") || m.startsWith("Expression tree is too large")) {
        // Nesting deeper than SQLite's parser takes, as the translation refuses deeper nesting still.
        err.Append(Entrada(kComando, 191, "42000", tsql::kAnidadoEnExceso));
        return Clase::Compila;
    }
    if (EsErrorSintaxis(m)) {
        QString cerca = m;
        static const QRegularExpression reCerca(QStringLiteral("near \"(.*)\""));
        const auto mc = reCerca.match(m);
        if (mc.hasMatch()) cerca = mc.captured(1);
        err.Append(Entrada(kComando, 102, "42000", QString("Incorrect syntax near '%1'.").arg(cerca)));
        return Clase::Compila;
    }
    if (m.startsWith("object name reserved for internal use")) {
        // SQLite's own names (sqlite_...) are taken, as the engine's are.
        err.Append(Entrada(kComando, 2714, "42S01",
                           QString("There is already an object named '%1' in the database.").arg(tras(":"))));
        return Clase::AbortaAmbito;
    }
    if (m.endsWith(QLatin1String(" already exists"))) {
        // SQLite's "table \"T\" already exists", "index I already exists": the name as written.
        QString nombre = m.mid(m.indexOf(u' ') + 1).chopped(int(qstrlen(" already exists")));
        if (nombre.size() >= 2 && nombre.startsWith(u'"') && nombre.endsWith(u'"'))
            nombre = nombre.mid(1, nombre.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        if (m.startsWith(QLatin1String("index "))) {
            err.Append(Entrada(kComando, 1913, "42S11",
                               QString("The operation failed because an index or statistics with name '%1' already exists "
                                       "on table '%2'.").arg(nombre, TablaDelIndice(db_, nombre))));
            return Clase::AbortaAmbito;
        }
        err.Append(Entrada(kComando, 2714, "42S01", QString("There is already an object named '%1' in the database.").arg(nombre)));
        return Clase::AbortaAmbito;
    }
    err.Append(Entrada(kComando, 50000 + base, "42000", m));
    return Clase::AbortaAmbito;
}

}  // namespace ado
