#pragma once
// The IDENTITY counters of one embedded connection kept as the server keeps them: a value once
// handed out is never handed out again, even when its row is undone with a failed statement or a
// rolled-back transaction. SQLite keeps the counter (sqlite_sequence) inside the transaction, so
// the values handed out are remembered here and written back under the same write lock that
// undid them; every program on the file then reads them from sqlite_sequence.
#include <QHash>
#include <QString>
#include <map>
#include <string>

struct sqlite3;

namespace ado {

class ContadorIdentidad {
public:
    // Watches the rows inserted on `db` (null: nothing).
    void Instala(sqlite3* db);
    // The file holds every value handed out (a commit), or they were written back: forget them.
    void Olvida() { entregados_.clear(); }
    // The tables may have changed.
    void EsquemaCambiado() { esIdentidad_.clear(); }
    // A row of `sql` (an INSERT) failed: the value it was given counts as handed out.
    void FilaFallida(const QString& sql);
    // Some IDENTITY value handed out may be missing from the file.
    bool Pendientes();
    // Raises sqlite_sequence to every value handed out; runs on the connection as it stands
    // (inside the caller's transaction, or on its own).
    void Guarda();

private:
    static void Gancho(void* yo, int op, const char* base, const char* tabla, long long fila);
    bool EsIdentidad(const std::string& tabla);

    sqlite3* db_ = nullptr;
    std::map<std::string, long long> entregados_;   // table -> greatest value handed out
    QHash<QString, bool> esIdentidad_;              // table -> has an IDENTITY column
};

}  // namespace ado
