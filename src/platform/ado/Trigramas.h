#pragma once
// Contains-searches (col LIKE '%abc%') over the large text columns of the embedded engine: each
// column of the catalogue below has a trigram index (an FTS5 table over a copy of the column,
// kept by triggers) that finds a superset of the rows a pattern can match; LIKE still decides
// every candidate row. A server knows nothing of it: the statements stay the same.
#include <QString>
#include <vector>

struct sqlite3;

namespace ado::tsql {
struct Sentencia;
struct Literal;
}

namespace ado::trigramas {

// The trigram index of a table's column ("" when the column has none), also through a view that
// lists the table's rows one to one. Case-insensitive names.
QString Indice(const QString& tabla, const QString& columna);

// The column of a table (or of a view over one, see Indice) that holds the indexed row's rowid.
QString ClaveFila(const QString& tabla);

// Creates the missing indexes (and their triggers) of the catalogue's columns, filling them from
// the rows already there. Errors leave the database as it was: searches then go without them.
void Asegura(sqlite3* db);

// The FTS5 query that finds a superset of the rows whose value matches the LIKE pattern (the
// engine's rules: case folded, `_`, `[..]`, `%`), or "" when the pattern has no part the index
// can use. Runs of three or more characters give their trigrams; without those, runs of one or
// two characters give the indexed trigrams that start with them (unless too many).
QString Consulta(sqlite3* db, const QString& indice, const QString& patron);

// The statement's text to run: the one driven by the trigram candidates when every search of it
// has an index query and they find few rows together (then sorting them is cheaper than walking
// an ordering index), else the plain one.
const QString& Elige(sqlite3* db, const tsql::Sentencia& s, const std::vector<tsql::Literal>* literales);

// The SQL function tsql_trigramas(indice, patron) that gives Consulta's text.
void Registra(sqlite3* db);

// Up to this many candidates, reading and sorting them stays within a keystroke's time; above
// it the plain plan (walking an ordering index) is taken, which is fast when matches are common.
inline constexpr int kPocos = 10000;

}  // namespace ado::trigramas
