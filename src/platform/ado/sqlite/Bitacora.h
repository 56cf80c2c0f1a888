#pragma once
// Which database file state a write-ahead log continues. SQLite applies a `-wal` to whatever file
// now has its name: another database, a backup, a copy written elsewhere and put back, would get
// pages of another state and be damaged. What tells them apart travels with the file and its log,
// never the file system's identity (a copy, a restore or another mount keeps none of it):
// - the file's state mark, a random number in its header (SQLite's application id, offset 68);
// - every commit of ours that writes gives the file a new mark (its first page is then in every
//   such commit), and the first commit of a log also writes the mark it replaces into the row of
//   `tsql_bitacora`: the log names the state it was begun on, and its first-page frames name each
//   state it passes through (a checkpoint, whole or cut short, copies the first page first). A
//   log another program began (the sqlite3 shell's write beside a running program) gets the row
//   at our first commit into it, naming the mark that commit replaces: no commit before it in
//   that log gave a new mark, so that mark is the state the log continues;
// - the record beside it (`<file>-bitacora`, see marca::Registro): the log a mark was given in last
//   and the mark it reaches, written by every writer that gives a mark (the shell's extension
//   too) under the write lock, before its commit. A copy carries it along or leaves it behind, so
//   it only ever adds a state the file may be in, for a log another program began right after the
//   recorded one that names none itself; and a writer that cannot write it gives a mark that says
//   so (marca::SinRegistro), so that a file with such a mark takes no state from it.
// A log is refused only when it names states and the file's mark is none of them. A log that
// names nothing (one no program of ours began or committed into, with no first page) opens as
// SQLite would.
#include "platform/ado/sqlite/MarcaDeEstado.h"

#include <QByteArray>
#include <functional>
#include <utility>

struct sqlite3;
struct sqlite3_file;

namespace ado {

class Bitacora {
public:
    // This process's hold on a database file, from before SQLite opens it until SQLite has closed
    // it. SQLite's locks on a file belong to the process, and closing any other descriptor of that
    // file drops them all: another program's close would then take the log for nobody's and delete
    // it. So the file and its log are read with descriptors of our own only while no connection of
    // this process holds the file; the first hold decides whether the log beside it is foreign (a
    // file already held with its log cannot get a foreign log put under it unseen).
    class Tenencia {
    public:
        Tenencia() = default;
        explicit Tenencia(const QByteArray& real);
        Tenencia(Tenencia&& o) noexcept { *this = std::move(o); }
        Tenencia& operator=(Tenencia&& o) noexcept;
        Tenencia(const Tenencia&) = delete;
        Tenencia& operator=(const Tenencia&) = delete;
        ~Tenencia() { Suelta(); }
        // The log beside the file, checked when the hold was taken, continues another state.
        bool Ajena() const { return ajena_; }
        void Suelta();

    private:
        QByteArray real_;
        bool ajena_ = false;
    };
    // With no connection of this process on `real` (the database's real path): true when a
    // `-wal` beside it holds frames that continue a state other than the file's.
    static bool Ajena(const QByteArray& real);
    // Tests only: run by Ajena after its first look at the log (1) and after it read the file's
    // header (2), so that another program's commit and checkpoint land between its reads.
    static std::function<void(int)> entreLecturas;
    // Tests only: run when a commit of ours is over, before the record takes it as over (another
    // program's checkpoint and write made there land right after the commit).
    static std::function<void()> alConfirmar;
    // Tests only: run once the record names the mark of the transaction about to commit, before
    // its commit (a kill there, or another program's work meanwhile).
    static std::function<void()> alAnotar;
    // After SQLite opened `db` on `real` for writing and the open was accepted: a log begun from
    // now on is marked and recorded; `esperaMs` bounds the waits on the record.
    void Instala(sqlite3* db, const QByteArray& real, int esperaMs);
    // Right after this connection took the write lock (BEGIN IMMEDIATE), before anything else
    // writes: when this transaction begins a new log, the mark is written in it. False: it could
    // not be written (the transaction must not go on); one written that could not be made true
    // keeps the commit from landing (see Renueva).
    bool Marca();
    // Right before this connection commits the transaction Marca saw begin: one that wrote gives
    // the file a new mark in the same commit, so that every state the log passes through is named
    // by its own first-page frame; in a log this connection has written no mark row in, the row too.
    // False: the mark given could neither be recorded nor say so (the transaction must not commit).
    bool Renueva();
    // Without a lock: whether the next write transaction would begin a new log.
    bool Fresca() const;
    void Cierra();

private:
    // Whether the transaction Marca began may commit (false: its mark could not be made true).
    bool Verdadera();
    static int AlConfirmar(void* yo, sqlite3* db, const char* base, int marcos) noexcept;
    static void AlDeshacer(void* yo) noexcept;
    void Confirmada(int marcos);
    // The log's header as this connection sees it (salts at 16).
    bool CabeceraAbierta(unsigned char h[32]) const;
    // SQLite's own handle of the database file (its shared memory is mapped through it).
    sqlite3_file* Archivo() const;
    // The wal-index header as this connection maps it (null: none yet).
    const volatile unsigned char* Indice() const;
    static bool Fresca(const volatile unsigned char* indice);
    // The mark the transaction now committing gives in place of `antes` (`cabecera_`: its log's
    // header), with the mark row when `fila` (`salesFila_`: the log it went into, when known).
    void Toma(const marca::Dada& d, unsigned antes, bool fila);
    // The record names the log whose header is `h`, when no mark of its own was recorded in it.
    void Anota(const unsigned char* h);

    sqlite3* db_ = nullptr;
    QByteArray real_;
    int espera_ = 15000;
    unsigned char sales_[8] = {};  // the log's salts last recorded
    bool marcada_ = false;      // a mark written in the transaction now committing
    bool marcando_ = false;
    bool falsa_ = false;        // a mark given that could neither be recorded nor say so: no commit
    bool anotada_ = false;      // a new mark given by the transaction now committing, into the log of:
    unsigned char cabecera_[32] = {};
    bool registrada_ = false;   // ... the record naming it with:
    unsigned antesAnotada_ = 0, nuevaAnotada_ = 0;
    bool pendiente_ = false;    // a transaction under way whose commit renews the mark if it wrote
    bool conFila_ = true;       // ... in a log this connection has written a mark row in
    bool filaNueva_ = false;    // a mark row written in the transaction now committing, the log going on
    unsigned char salesConFila_[8] = {};  // the salts of the log this connection last wrote a mark row in
    unsigned char salesFila_[8] = {};     // ... of the log the transaction now committing writes its row in
    long long cambios_ = 0;     // the connection's count of rows changed when it began
};

}  // namespace ado
