#pragma once
// Contains-searches (col LIKE '%abc%') over the large text columns of the embedded engine: each
// table of the catalogue has a trigram index (FTS5 tables over copies of its description and
// code columns, kept by triggers) that finds a superset of the rows a pattern can match; LIKE
// still decides every candidate row. One is keyed by the row's place in (description, code)
// order under the engine's collation (a sparse key, kept by the same triggers), so a search
// ordered by description walks the index's matches in key order and stops at the page's last
// row; the other by the table's rowid, so a TOP without order that reads the table in its own
// order walks its matches so and stops as soon. A server knows nothing of it: the statements
// stay the same.
#include <QString>
#include <vector>

struct sqlite3;

namespace ado::tsql {
struct Sentencia;
struct Literal;
}

namespace ado::trigramas {

// The trigram index of a table's column ("" when the column has none), also through a view that
// lists the table's rows one to one. Case-insensitive names. Both indexed columns of a table
// share one index.
QString Indice(const QString& tabla, const QString& columna);

// The column of a table (or of a view over one, see Indice) that holds the indexed row's rowid.
QString ClaveFila(const QString& tabla);

// The columns whose order the index's row key follows (description, then code), or "" past them
// and for a table without an index.
QString ColumnaDeOrden(const QString& tabla, int posicion);

// The table of an index that maps its row keys to the rows (k: the key, fila: the table's rowid).
QString TablaDeOrden(const QString& indice);

// The second trigram index of the same values, keyed by the table's rowid: walked in the table's
// order, and asked for candidate rows.
QString TablaPorFila(const QString& indice);

// Creates the missing indexes (and their triggers) of the catalogue's tables, filling them from
// the rows already there; an index of an earlier form is dropped and built again. Errors leave
// the database as it was: searches then go without them.
void Asegura(sqlite3* db);

// Drops the index of every catalogued table, with its triggers and tables.
void Quita(sqlite3* db);

// The FTS5 query that finds a superset of the rows whose value matches the LIKE pattern (the
// engine's rules: case folded, `_`, `[..]`, `%`), or "" when the pattern has no part the index
// can use. Runs of three or more characters give their trigrams; runs of two (and, without a
// longer run, of one) give the indexed trigrams that start with them, unless those are many or
// in many rows.
// The last queries made are kept while the file does not change (a search asks for them when it
// is chosen and again when it runs).
QString Consulta(sqlite3* db, const QString& indice, const QString& patron);

// Forgets the queries kept.
void OlvidaConsultas();

// The statement's text to run: one that walks an index (in key order, or by rowid) when the
// statement has that form, its plan allows it and each of its patterns has an index query; else
// the one driven by the trigram candidates when every search of it has an index query, they
// find few rows together (then sorting them is cheaper than walking an ordering index) and
// SQLite's plan reads the rows through them (a plan that reads the rows as the plain one does
// and only probes each against them costs more steps); else the plain one.
const QString& Elige(sqlite3* db, const tsql::Sentencia& s, const std::vector<tsql::Literal>* literales);

// The SQL function tsql_trigramas(indice, patron, ...) that gives Consulta's text (several
// patterns: any of them).
void Registra(sqlite3* db);

// Up to this many candidates, reading and sorting them stays within a keystroke's time; above
// it the plain plan (walking an ordering index) is taken, which is fast when matches are common.
inline constexpr int kPocos = 10000;

}  // namespace ado::trigramas
