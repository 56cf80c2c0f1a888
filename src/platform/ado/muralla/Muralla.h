#pragma once
// The wall between the T-SQL a connection runs and SQLite's own features: the connection is made
// defensive and an authorizer lets through only what the translation produces (T-SQL's and the
// engine's functions, the tables of the database). SQLite's own tables, the trigram index's
// tables and the triggers that check the written values change only by the engine's hand: its
// own statements run while a `Propias` lives.
#include <QString>

struct sqlite3;

namespace ado::muralla {

// Defensive mode and the authorizer on a connection of the engine.
void Instala(sqlite3* db);

// While one lives, what this thread prepares is the engine's own: the wall lets it through.
class Propias {
public:
    Propias();
    ~Propias();
    Propias(const Propias&) = delete;
    Propias& operator=(const Propias&) = delete;
};

// While one lives (inside a Propias), what this thread prepares is the caller's again: the wall
// stands for it.
class Ajenas {
public:
    Ajenas();
    ~Ajenas();
    Ajenas(const Ajenas&) = delete;
    Ajenas& operator=(const Ajenas&) = delete;

private:
    int previas_;
};

// Whether a caller's text may call this function: T-SQL's, under SQLite's name or registered by
// the engine. The translation's own (tsql_...) and SQLite's are not.
bool FuncionDeTsql(const QString& nombre);

// SQLite's functions that only the translation calls (ifnull for ISNULL, typeof in the checks of
// written values...): T-SQL has none of them, and a caller's call of one is 195.
bool FuncionDeLaTraduccion(const QString& nombre);

// Whether a table's name is the engine's or SQLite's (sqlite_..., pragma_..., the trigram index's
// tsql_tri_..., tsql_bitacora): no table, view or foreign key of the caller's takes it.
bool NombreDelMotor(const QString& tabla);

// Called before a statement of the caller's is prepared: forgets what the last one left.
void Empieza();

// The latest refusal of this thread as the server answers it: its native number (0 if none) and
// `texto`; the refusal is then forgotten.
long Rechazo(QString& texto);

}  // namespace ado::muralla
