// Updatable recordsets: a row inserted, updated or deleted by its key, and read back as the table
// keeps it.
#include "platform/ado/sqlite/MotorSqliteInterno.h"
#include "platform/ado/tsql/TsqlPalabras.h"

namespace ado {

using namespace motorsqlite;

// ---------------------------------------------------------------- updatable recordsets

namespace {
// Owns one prepared statement and finalizes it when the scope ends, so every early return releases
// it; finalizing a null statement does nothing in SQLite.
struct Sentencia1 {
    sqlite3_stmt* st = nullptr;
    ~Sentencia1() { sqlite3_finalize(st); }
};
}  // namespace

// Writes only the columns marked changed that map to a base-table column, and leaves the rest to
// the table's defaults. The new rowid comes back in clave, and the row is then read back through
// actualizaFila.
bool MotorSqlite::insertaFila(Recordset::Datos& d, const std::vector<Variant>& fila, const std::vector<bool>& cambiados,
                              int64_t& clave, std::vector<Variant>& releida, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    QStringList cols, marcas;
    std::vector<const Variant*> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        cols << tsql::Cita(d.columnas[i].columnaBase);
        // The placeholder number is taken after the append, so marks and valores stay in step. For
        // example, if columns 0 and 2 changed, the marks are "?1,?2" and valores holds fila[0] and
        // fila[2].
        marcas << QString("?%1").arg(cols.size());
        valores.push_back(&fila[i]);
    }
    // With nothing to write, DEFAULT VALUES still inserts a row and lets the table fill every
    // column.
    const QString q = cols.isEmpty() ? QString("INSERT INTO %1 DEFAULT VALUES").arg(tsql::Cita(d.tablaBase))
                                     : QString("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(tsql::Cita(d.tablaBase), cols.join(','), marcas.join(','));
    Sentencia1 s;
    const QByteArray u = q.toUtf8();
    muralla::Empieza();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    for (size_t i = 0; i < valores.size(); ++i) Vincula(s.st, int(i + 1), *valores[i]);
    const int rc = pasoEscritura(s.st);
    if (rc != SQLITE_DONE) {
        fallo(CodigoDe(s.st, rc), err);
        sincronizaNivel();
        return false;
    }
    // This rowid is the key that actualizaFila and borraFila later match through _rowid_.
    clave = sqlite3_last_insert_rowid(db_);
    // All flags are false, so actualizaFila runs no UPDATE and only rereads the new row.
    return actualizaFila(d, clave, fila, std::vector<bool>(d.columnas.size(), false), releida, err);
}

// Updates the changed base columns of the row whose rowid is clave, then always reads the whole
// row back into releida, whether or not anything was written.
bool MotorSqlite::actualizaFila(Recordset::Datos& d, int64_t clave, const std::vector<Variant>& fila,
                                const std::vector<bool>& cambiados, std::vector<Variant>& releida, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    QStringList sets;
    std::vector<const Variant*> valores;
    for (size_t i = 0; i < d.columnas.size(); ++i) {
        if (!cambiados[i] || d.columnas[i].columnaBase.isEmpty()) continue;
        valores.push_back(&fila[i]);
        // The set clauses are numbered ?1..?k in the order of valores, and the key takes ?k+1. For
        // example, with two changed columns a and b: "a = ?1, b = ?2 ... WHERE _rowid_ = ?3".
        sets << QString("%1 = ?%2").arg(tsql::Cita(d.columnas[i].columnaBase)).arg(valores.size());
    }
    if (!sets.isEmpty()) {
        Sentencia1 s;
        const QString q = QString("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                              .arg(tsql::Cita(d.tablaBase), sets.join(", "))
                              .arg(valores.size() + 1);
        const QByteArray u = q.toUtf8();
        muralla::Empieza();
        if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
            fallo(sqlite3_errcode(db_), err);
            return false;
        }
        for (size_t i = 0; i < valores.size(); ++i) Vincula(s.st, int(i + 1), *valores[i]);
        sqlite3_bind_int64(s.st, int(valores.size() + 1), clave);
        if (const int rc = pasoFila(s.st); rc != SQLITE_DONE) {
            fallo(CodigoDe(s.st, rc), err);
            sincronizaNivel();
            return false;
        }
    }
    // Read the row back: defaults, identity and padding as the table keeps them.
    QStringList sel;
    // A column with no base column selects NULL, so select position i stays column i of
    // d.columnas.
    for (const Columna& c : d.columnas) sel << (c.columnaBase.isEmpty() ? QString("NULL") : tsql::Cita(c.columnaBase));
    Sentencia1 s;
    const QByteArray u =
        QString("SELECT %1 FROM %2 WHERE _rowid_ = ?1").arg(sel.join(','), tsql::Cita(d.tablaBase)).toUtf8();
    muralla::Empieza();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    sqlite3_bind_int64(s.st, 1, clave);
    releida.clear();
    if (sqlite3_step(s.st) == SQLITE_ROW) {
        for (size_t i = 0; i < d.columnas.size(); ++i) {
            const Columna& c = d.columnas[i];
            releida.push_back(c.columnaBase.isEmpty()
                                  ? fila[i]
                                  : LeeValor(s.st, int(i), CategoriaDe(c.tipo), c.tipo == adCurrency ? 4 : c.escala));
        }
    } else {
        // When the step yields no row, the values passed in stand as the row read back, and the
        // call still succeeds.
        releida = fila;
    }
    return true;
}

// Deletes by rowid. A key that matches no row still ends in SQLITE_DONE, so the call returns true.
bool MotorSqlite::borraFila(Recordset::Datos& d, int64_t clave, Errors& err) {
    empiezaComando();
    if (rechazaSiCondenada(err)) return false;
    Sentencia1 s;
    const QByteArray u = QString("DELETE FROM %1 WHERE _rowid_ = ?1").arg(tsql::Cita(d.tablaBase)).toUtf8();
    muralla::Empieza();
    if (sqlite3_prepare_v2(db_, u.constData(), -1, &s.st, nullptr) != SQLITE_OK) {
        fallo(sqlite3_errcode(db_), err);
        return false;
    }
    sqlite3_bind_int64(s.st, 1, clave);
    if (const int rc = pasoFila(s.st); rc != SQLITE_DONE) {
        fallo(CodigoDe(s.st, rc), err);
        sincronizaNivel();
        return false;
    }
    return true;
}

}  // namespace ado
