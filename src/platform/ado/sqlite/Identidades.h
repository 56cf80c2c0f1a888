#pragma once
// The IDENTITY counters of one embedded connection kept as the server keeps them: a value once
// handed out is never handed out again, even when its row is undone with a failed statement or a
// rolled-back transaction. SQLite keeps the counter (sqlite_sequence) inside the transaction, so
// the values handed out are remembered here and written back under the same write lock that
// undid them; every program on the file then reads them from sqlite_sequence.
// A program that dies inside its transaction cannot write them back. So, as a server caches its
// identity values, a program reserves a block of a thousand values of a table in a small file
// beside the database (the marks file, written and synced outside every transaction) before it
// hands out the first of them inside a transaction, and hands out the rest without syncing the
// file again. While it lives it holds a lock on its own slot in the file; the next program that
// takes the write lock raises the counters past the blocks of a program whose lock is gone (up to
// a thousand values are skipped, as by a server after a crash) and past what a living program
// handed out in a transaction that SQLite ended on a failed write. Each block taken is counted
// first in a file of its own beside it, then in the marks file: an older copy of the marks file
// put in its place counts fewer, and every counter goes a block past per block it misses.
#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class ContadorIdentidad {
public:
    // Watches the rows inserted on `db` (null: nothing); `archivo`: the database's file (empty:
    // opened for reading, no marks).
    void Instala(sqlite3* db, const QString& archivo = QString());
    // The commit hook Instala sets (non-zero: the commit is refused), for an engine that puts a
    // hook of its own before it.
    static int AlConfirmar(void* yo) noexcept;
    ~ContadorIdentidad();
    // Before the connection closes; `limpia`: no transaction is open, every value this program
    // handed out is in the counters, so its blocks go.
    void Cierra(bool limpia);
    // The transaction was undone: what it recorded of the marks file is not known to stand.
    void Deshecha() { generacionBase_ = -1; }
    // The file holds every value handed out (a commit), or they were written back: forget them.
    void Olvida() {
        entregados_.clear();
        primeros_.clear();
    }
    // Inside a transaction, after each statement: the values it handed out are covered by a
    // block marked in the file before the caller can read them. False: they cannot be (the error
    // is taken with TomaError); the transaction must be undone.
    bool Marca();
    // Before the transaction's COMMIT, or before it is undone: the file learns the greatest value
    // it handed out (until then a block it took values from counts as handed out whole, so a
    // transaction that SQLite itself ends on a failed write keeps them all).
    void Termina();
    // Under the write lock, before anything is inserted: the counters go past what a program that
    // died, or whose transaction ended without writing its values back, may have handed out.
    // True: a counter was raised or the database now records another marks file; committed
    // before any value is handed out, a kill cannot undo that.
    bool Recupera();
    // Around a statement that commits on its own: at its commit, values that another program may
    // have handed out refuse the commit (the statement fails with SQLITE_CONSTRAINT_COMMITHOOK;
    // Recupera, then the statement again).
    void SentenciaSola(bool si) { sola_ = si; }
    // The tables may have changed.
    void EsquemaCambiado() { esIdentidad_.clear(); }
    // A table made with an IDENTITY whose series starts below 0: its counter starts below the
    // seed (SQLite's own would start at 0, past the series' first values).
    void SemillaNegativa(const QString& tabla, long long semilla);
    // TRUNCATE emptied `tabla` (as the statement names it; under the write lock): its counter
    // starts over at the seed, and the marks file no longer raises it past the values handed out
    // before.
    void Vaciada(const QString& tabla, long long semilla);
    // A row of `sql` (an INSERT) failed: the value it was given counts as handed out.
    void FilaFallida(const QString& sql);
    // An INSERT that failed for want of room (SQLITE_FULL): its table's IDENTITY is at bigint's top.
    bool Agotada(const QString& sql);
    // Some IDENTITY value handed out may be missing from the file.
    bool Pendientes();
    // The transaction committed: its values are in the counters.
    void Confirmada();
    // Raises sqlite_sequence to every value handed out; runs on the connection as it stands
    // (inside the caller's transaction, or on its own).
    void Guarda();
    // Why the marks file could not keep the values handed out (its path named); taken once.
    bool TomaError(long& nativo, QString& texto);
    // The error the statement that handed out values fails with, for TomaError.
    void Falla(long nativo, const QString& texto);
    // A statement on its own whose commit is still refused after Recupera: why, for TomaError.
    void NoAsentada();
    // The marks file is open but cannot be written: what Recupera settles is not kept in it.
    bool MarcasDeSoloLectura() const { return fd_ >= 0 && !escribible_; }
    // The marks file of a database file (its real path, links resolved).
    static QString ArchivoDeMarcas(const QString& base);

private:
    struct Registro;
    static void Gancho(void* yo, int op, const char* base, const char* tabla, long long fila) noexcept;
    // A block of a program that died, or a marks file that cannot be read, reached by the values of
    // a statement that commits on its own (the commit then fails).
    bool MarcaAlcanzada();
    bool EsIdentidad(const std::string& tabla);
    // The table an INSERT writes, by SQLite's own name, when it has an IDENTITY column; empty else.
    std::string TablaDelInsert(const QString& sql);
    // A table's own spelling, as the counters name it, for a name in any case; empty: no such table.
    QByteArray NombrePropio(const QString& nombre);
    long long Contador(const std::string& tabla);
    // The generation of the marks file the database records (PRAGMA user_version; 0: none).
    long long GeneracionBase();
    // Under the write lock: the database records the file now open (or none); when it recorded
    // another, every IDENTITY counter first goes a block past its value.
    void Concilia(long long base);
    void Eleva(const QByteArray& tabla, long long valor);
    // The tables with an IDENTITY column.
    QList<QByteArray> TablasConIdentidad();
    // The file opened (and made, with `crear`): false when there is none or it cannot be opened.
    bool Abre(bool crear);
    bool Crea(const std::vector<Registro>& registros, bool reemplaza);
    void CierraArchivo();
    // Every entry of the file; false (and `danado_` said) when it is not a marks file as written.
    bool Lee(std::vector<Registro>& registros);
    // Lee, from the file now at the path: a file of the form before blocks, or one removed while
    // this program had it open, first has its marks carried there as blocks of programs that are gone.
    bool LeeVigente(std::vector<Registro>& registros);
    bool Vivo(unsigned ranura);
    // The greatest value handed out from the block at `indice` (no sync: it matters only while
    // this program lives).
    bool AnotaVisto(size_t indice, long long valor);
    // `sincroniza`: on the disk when it returns (else the caller syncs the file).
    bool Escribe(size_t indice, const Registro& r, size_t total, bool sincroniza = true);
    bool TomaRanura(const std::vector<Registro>& registros);

    sqlite3* db_ = nullptr;
    QByteArray archivoMarcas_;
    QByteArray archivoBase_;
    // Beside it, the count of blocks handed out, written before the marks file's own: an older
    // copy of the marks file put in its place has a count behind it.
    QByteArray archivoCuenta_;
    int fd_ = -1;         // reads, locks and what need not survive a power loss
    int fdSync_ = -1;     // the blocks: each write is on the disk when it returns
    bool escribible_ = false;
    bool borrado_ = false;  // the file read was removed from its folder
    bool vieja_ = false;    // the file read is of the form before blocks
    sqlite3_stmt* contador_ = nullptr;
    sqlite3_stmt* generacionSt_ = nullptr;
    unsigned generacion_ = 0;         // the generation in the header of the file read
    quint64 cuenta_ = 0;              // the blocks handed out, in the header of the file read
    long long generacionBase_ = -1;   // what the database recorded when last read (-1: not known)
    long ranura_ = -1;    // this program's slot, locked while it lives
    bool sola_ = false;
    QString danado_;        // why the file cannot be read as marks
    QString sinRecuperar_;  // why this transaction's recovery could not read the file
    long errorNativo_ = 0;
    QString error_;
    bool lleno_ = false;  // the marks file's last write failed for want of room (a full disk, a limit)
    struct Bloque {
        long long hasta = 0;   // the last value the block covers
        size_t indice = 0;     // its entry in the file
        bool abierto = false;  // the open transaction handed out values from it
    };
    std::map<std::string, Bloque> bloques_;         // table -> this program's block
    std::map<std::string, long long> conocidos_;    // table -> a counter already committed
    std::map<std::string, long long> entregados_;   // table -> greatest value handed out
    std::map<std::string, long long> primeros_;     // table -> first value handed out
    std::map<std::string, bool> esIdentidad_;       // table -> has an IDENTITY column
};

}  // namespace ado
