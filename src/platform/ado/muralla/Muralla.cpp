// The authorizer of the engine's connections. It runs while SQLite prepares a statement (a kept
// statement is not prepared again), so it stays a switch on the action and a few name tests,
// without allocating. A refusal is noted for this thread and read back as the server's answer.
#include "platform/ado/muralla/Muralla.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string_view>

namespace ado::muralla {

namespace {

// Nonzero while the engine prepares its own statements on this thread.
thread_local int tPropias = 0;

struct Estado {
    long nativo = 0;
    char objeto[24] = {};  // the kind of object named in the text: "table", "trigger"...
    char nombre[128] = {};
    // What a statement's own preparation allows (until the next one starts): a DROP TABLE or DROP
    // INDEX deletes its rows of SQLite's counters and statistics, and a DROP TABLE the table's
    // triggers (`borrada`: that table).
    bool borrando = false;
    char borrada[128] = {};
    // An ALTER TABLE ... ADD checks the table's rows with pragma_quick_check and GLOB.
    bool alterando = false;
};
thread_local Estado tEstado;

bool EmpiezaPor(const char* s, std::string_view prefijo) {
    return s && sqlite3_strnicmp(s, prefijo.data(), int(prefijo.size())) == 0;
}

bool Igual(const char* s, const char* t) { return s && sqlite3_stricmp(s, t) == 0; }

template <size_t N>
bool EnListaOrdenada(const std::string_view (&lista)[N], const char* f) {
    if (!f) return false;
    const auto menor = [](std::string_view a, std::string_view b) {
        const size_t n = std::min(a.size(), b.size());
        const int c = sqlite3_strnicmp(a.data(), b.data(), int(n));
        return c < 0 || (c == 0 && a.size() < b.size());
    };
    return std::binary_search(std::begin(lista), std::end(lista), std::string_view(f), menor);
}

// T-SQL's functions that SQLite has under the same name, and the T-SQL names the engine registers.
constexpr std::string_view kDeTsql[] = {
    "abs", "acos", "asin", "atan", "avg", "ceiling", "char", "charindex", "coalesce", "cos", "count",
    "cume_dist", "datalength", "degrees", "dense_rank", "exp", "first_value", "floor", "getdate", "iif",
    "lag", "last_value", "lead", "len", "log", "log10", "lower", "ltrim", "max", "min",
    "ntile", "nullif", "percent_rank", "pi", "power", "radians", "rank", "replace", "replicate",
    "round", "row_number", "rtrim", "sign", "sin", "space", "sqrt", "substring", "sum", "tan", "trim",
    "unicode", "upper"};
static_assert(std::is_sorted(std::begin(kDeTsql), std::end(kDeTsql)));

// SQLite's own that the translation writes and T-SQL lacks: the caller's text never calls them.
constexpr std::string_view kDeLaTraduccion[] = {"ifnull", "length", "like", "match", "printf", "substr", "typeof"};
static_assert(std::is_sorted(std::begin(kDeLaTraduccion), std::end(kDeLaTraduccion)));

bool FuncionDeLista(const char* f) { return EnListaOrdenada(kDeTsql, f) || EnListaOrdenada(kDeLaTraduccion, f); }

// Those, the engine's own (tsql_) and those SQLite's own schema changes call.
bool FuncionPermitida(const char* f) {
    return EmpiezaPor(f, "tsql_") || EmpiezaPor(f, "sqlite_rename_") || Igual(f, "sqlite_drop_column") || FuncionDeLista(f);
}

// Tables of the engine's trigram index, of its log marks and of SQLite itself, which no statement
// of the caller's writes.
bool TablaDelMotor(const char* t) { return EmpiezaPor(t, "sqlite_") || EmpiezaPor(t, "tsql_tri_") || Igual(t, "tsql_bitacora"); }

// The index's full-text tables keep their data in shadow tables that defensive mode already keeps
// from the caller's statements; their own writes pass.
bool TablaSombra(const char* t) {
    const size_t n = std::strlen(t);
    for (const char* s : {"_data", "_idx", "_config", "_docsize", "_content"}) {
        const size_t m = std::strlen(s);
        if (n > m && sqlite3_stricmp(t + n - m, s) == 0) return true;
    }
    return false;
}

// Virtual tables reachable by name alone, without a CREATE.
bool TablaVirtualPorNombre(const char* t) {
    for (const char* v : {"json_each", "json_tree", "dbstat", "sqlite_dbpage", "sqlite_stmt", "generate_series"})
        if (Igual(t, v)) return true;
    return false;
}

bool TriggerDelMotor(const char* t) { return EmpiezaPor(t, "pad_ins_") || EmpiezaPor(t, "pad_upd_") || EmpiezaPor(t, "tsql_tri_"); }

int Niega(long nativo, const char* objeto, const char* nombre, const char* prefijo = "") {
    Estado& e = tEstado;
    e.nativo = nativo;
    std::snprintf(e.objeto, sizeof e.objeto, "%s", objeto);
    std::snprintf(e.nombre, sizeof e.nombre, "%s%s", prefijo, nombre ? nombre : "");
    return SQLITE_DENY;
}

int Autoriza(void*, int accion, const char* a3, const char* a4, const char*, const char* disparador) {
    if (tPropias > 0) return SQLITE_OK;
    Estado& e = tEstado;
    switch (accion) {
    case SQLITE_FUNCTION:
        // The trigger or view the call is in is named: the trigram index's triggers run as the
        // engine wrote them, under names no trigger or view of the caller's may take. The checks
        // of written values call only what is allowed anyway, and a view may be named like them.
        if (FuncionPermitida(a4) || EmpiezaPor(disparador, "tsql_tri_") || (e.alterando && Igual(a4, "glob")))
            return SQLITE_OK;
        return Niega(195, "function", a4);
    case SQLITE_PRAGMA:
        // The full-text index reads whether the file changed under it; that reading changes nothing.
        if ((Igual(a3, "data_version") && !a4) || (e.alterando && Igual(a3, "quick_check"))) return SQLITE_OK;
        return Niega(208, "object", a3 ? a3 : "", "pragma_");
    case SQLITE_READ:
        return TablaVirtualPorNombre(a3) ? Niega(208, "object", a3) : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // SQLite writes its schema through these actions (and refuses the caller's writes itself).
        if (!TablaDelMotor(a3) || Igual(a3, "sqlite_master") || Igual(a3, "sqlite_temp_master")) return SQLITE_OK;
        // Only the DROP's own statement: not the triggers its ON DELETE CASCADE fires.
        if (e.borrando && accion == SQLITE_DELETE && EmpiezaPor(a3, "sqlite_") && !disparador) return SQLITE_OK;
        if (EmpiezaPor(a3, "tsql_tri_") && (EmpiezaPor(disparador, "tsql_tri_") || TablaSombra(a3))) return SQLITE_OK;
        return Niega(208, "object", a3);
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
        if (TablaDelMotor(a3) || TablaDelMotor(a4))
            return Niega(3701, accion == SQLITE_DROP_TABLE ? "table" : "index", a3);
        e.borrando = true;
        if (accion == SQLITE_DROP_TABLE) std::snprintf(e.borrada, sizeof e.borrada, "%s", a3 ? a3 : "");
        return SQLITE_OK;
    case SQLITE_DROP_TRIGGER:
        return TriggerDelMotor(a3) && !(e.borrada[0] && Igual(a4, e.borrada)) ? Niega(3701, "trigger", a3) : SQLITE_OK;
    case SQLITE_DROP_VTABLE:
        return Niega(3701, "table", a3);
    case SQLITE_ALTER_TABLE:
        if (TablaDelMotor(a4)) return Niega(4902, "object", a4);
        e.alterando = true;
        return SQLITE_OK;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
        // SQLite makes its own tables (sqlite_sequence) and refuses such names to the caller. A
        // table or view named like a pragma's table (pragma_table_info) would stand where the
        // engine reads its catalogue: those names are the engine's too.
        return EmpiezaPor(a3, "tsql_tri_") || EmpiezaPor(a3, "pragma_") || Igual(a3, "tsql_bitacora")
                   ? Niega(2714, "object", a3)
                   : SQLITE_OK;
    case SQLITE_CREATE_INDEX:
        if (EmpiezaPor(a3, "tsql_tri_")) return Niega(2714, "object", a3);
        return TablaDelMotor(a4) ? Niega(4902, "object", a4) : SQLITE_OK;
    case SQLITE_CREATE_TRIGGER:
        if (TriggerDelMotor(a3)) return Niega(2714, "object", a3);
        return TablaDelMotor(a4) ? Niega(8197, "object", a4) : SQLITE_OK;
    case SQLITE_CREATE_VTABLE:
        return Niega(343, "object", "VIRTUAL");
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return Niega(343, "object", "TEMP");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_ANALYZE:
    case SQLITE_SAVEPOINT:
        return Niega(102, "statement", "");
    default:
        return SQLITE_OK;
    }
}

}  // namespace

void Instala(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // A name in double quotes that names no column is no text (QUOTED_IDENTIFIER ON).
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_set_authorizer(db, &Autoriza, nullptr);
}

Propias::Propias() { ++tPropias; }
Propias::~Propias() { --tPropias; }

Ajenas::Ajenas() : previas_(tPropias) { tPropias = 0; }
Ajenas::~Ajenas() { tPropias = previas_; }

bool FuncionDeTsql(const QString& nombre) {
    const QByteArray f = nombre.toUtf8();
    return EnListaOrdenada(kDeTsql, f.constData());
}

bool FuncionDeLaTraduccion(const QString& nombre) {
    const QByteArray f = nombre.toUtf8();
    return EnListaOrdenada(kDeLaTraduccion, f.constData());
}

bool NombreDelMotor(const QString& tabla) {
    const QByteArray t = tabla.toUtf8();
    return TablaDelMotor(t.constData()) || EmpiezaPor(t.constData(), "pragma_");
}

void Empieza() {
    tEstado.nativo = 0;
    tEstado.borrando = false;
    tEstado.borrada[0] = 0;
    tEstado.alterando = false;
}

long Rechazo(QString& texto) {
    Estado& e = tEstado;
    const long n = e.nativo;
    const QString nombre = QString::fromUtf8(e.nombre);
    const QString objeto = QString::fromLatin1(e.objeto);
    switch (n) {
    case 195: texto = QString("'%1' is not a recognized built-in function name.").arg(nombre); break;
    case 208: texto = QString("Invalid object name '%1'.").arg(nombre); break;
    case 343: texto = QString("Unknown object type '%1' used in a CREATE, DROP, or ALTER statement.").arg(nombre); break;
    case 2714: texto = QString("There is already an object named '%1' in the database.").arg(nombre); break;
    case 3701:
        texto = QString("Cannot drop the %1 '%2', because it does not exist or you do not have permission.").arg(objeto, nombre);
        break;
    case 4902:
        texto = QString("Cannot find the object \"%1\" because it does not exist or you do not have permissions.").arg(nombre);
        break;
    case 8197: texto = QString("The object '%1' does not exist or is invalid for this operation.").arg(nombre); break;
    default: texto = QStringLiteral("Incorrect syntax near the statement.");
    }
    Empieza();
    return n;
}

}  // namespace ado::muralla
