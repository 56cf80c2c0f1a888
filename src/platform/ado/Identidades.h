#pragma once
// The IDENTITY counters of one embedded connection kept as the server keeps them: a value once
// handed out is never handed out again, even when its row is undone with a failed statement or a
// rolled-back transaction. SQLite keeps the counter (sqlite_sequence) inside the transaction, so
// the values handed out are remembered here and written back under the same write lock that
// undid them; every program on the file then reads them from sqlite_sequence.
// A program that dies inside its transaction cannot write them back: so, before a value handed
// out inside a transaction reaches the caller, its range is marked in a small file beside the
// database (outside every transaction); the next program that takes the write lock raises the
// counters past the marks of a transaction that did not end (as a server jumps ahead after a
// crash: up to a thousand values are skipped).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <string>

struct sqlite3;

namespace ado {

class ContadorIdentidad {
public:
    // Watches the rows inserted on `db` (null: nothing); `archivo`: the database's file (empty:
    // opened for reading, no marks).
    void Instala(sqlite3* db, const QString& archivo = QString());
    ~ContadorIdentidad();
    // The file holds every value handed out (a commit), or they were written back: forget them.
    void Olvida() {
        entregados_.clear();
        primeros_.clear();
    }
    // Inside a transaction, after each statement: the values it handed out are marked before the
    // caller can read them.
    void Marca();
    // Under the write lock, before anything is inserted: the counters go past the marks of a
    // transaction that died; the marks of the transactions that ended go.
    void Recupera();
    // The transaction ended (committed, or its values written back): its marks go.
    void Suelta();
    // Around a statement that commits on its own: at its commit, values that fall in the marks of
    // a transaction that died refuse the commit (the statement fails with
    // SQLITE_CONSTRAINT_COMMITHOOK; Recupera, then the statement again).
    void SentenciaSola(bool si) { sola_ = si; }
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
    static void Gancho(void* yo, int op, const char* base, const char* tabla, long long fila) noexcept;
    static int AlConfirmar(void* yo) noexcept;
    // A mark of the marks' file that this transaction's values reached (the commit then fails).
    bool MarcaAlcanzada();
    bool EsIdentidad(const std::string& tabla);
    // The marks' file, opened (and made, with `crear`) when first needed.
    bool AbreMarcas(bool crear);
    long long Contador(const std::string& tabla);

    sqlite3* db_ = nullptr;
    sqlite3* marcas_ = nullptr;
    QByteArray archivoMarcas_;
    bool sola_ = false;
    std::map<std::string, long long> entregados_;   // table -> greatest value handed out
    std::map<std::string, long long> primeros_;     // table -> first value handed out
    std::map<std::string, long long> marcados_;     // table -> greatest value marked by this transaction
    QHash<QString, bool> esIdentidad_;              // table -> has an IDENTITY column
};

}  // namespace ado
