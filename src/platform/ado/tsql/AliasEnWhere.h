#pragma once
// SQLite lets a WHERE name a column alias of its own select list; the server does not (207).
#include <QString>
#include <QStringList>

struct sqlite3;

namespace ado {

// For a SELECT as the engine runs it: the FROM part (up to its WHERE) and the names in the WHERE,
// outside sub-queries, that the select list gives as "expr AS name". Empty names: nothing to check.
struct AliasEnWhere {
    QString desde;
    QStringList nombres;
};
AliasEnWhere BuscaAliasEnWhere(const QString& sql);

// The first of those names that no column of the FROM part answers to (SQLite would read the
// alias); empty when there is none.
QString AliasSinColumna(sqlite3* db, const QString& sql);

}  // namespace ado
