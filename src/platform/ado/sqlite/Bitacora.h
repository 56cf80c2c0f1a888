#pragma once
// Which database file a write-ahead log was written for. SQLite applies a `-wal` to whatever file
// now has its name: another database, a backup, or the file put back under its name after it was
// written under another one would get pages of another state and be damaged. What tells them
// apart travels with the file and its log, never the file system's identity (a copy, a restore or
// another mount keeps none of it, and another client's checkpoint changes size and time):
// - the file's id, a random number written once into its header (SQLite's application id);
// - the record beside it (`<file>-bitacora`): the log begun last (its salts and checkpoint count,
//   as in the log's header), the id, and the file's first page that log was begun on;
// - the log's own frames: a checkpoint copies them into the file as they are, the first page first.
// A log is refused only when it provably was not written for the file as it stands: it is the
// recorded log (or one begun right after it) and the file has another id, or it is the recorded
// log and the file's first page is neither the one it was begun on nor one of its frames, or its
// own first page names another id. When that cannot be told, the file opens with its log.
// A file at rest (every program closed) may have been copied by anyone: the first log begun on it
// seals it (its first page written anew and copied into the file at once), so that a copy taken
// before is no longer the state that log was begun on.
#include <QByteArray>

struct sqlite3;

namespace ado {

class Bitacora {
public:
    // Before SQLite opens `real` (the database's real path): true when a `-wal` beside it holds
    // frames provably not written for the file as it stands.
    static bool Ajena(const QByteArray& real);
    // After SQLite opened `db` on `real` for writing, before anything writes: the record says
    // what the file is and which log it opened with; then every log this connection begins is
    // recorded, and SQLite's automatic checkpoints are taken over.
    void Instala(sqlite3* db, const QByteArray& real);
    // Around sqlite3_close: the last program to close copies the log into the file, and the
    // record then says the file is at rest.
    void AntesDeCerrar();
    void TrasCerrar();

private:
    struct Registro;
    static int AlConfirmar(void* yo, sqlite3* db, const char* base, int marcos) noexcept;
    void Confirmada(int marcos);
    // The log's header as this connection sees it (salts at 16).
    bool CabeceraAbierta(unsigned char h[32]) const;
    // The file's first page through SQLite's own handle: its check sum and id.
    bool PrimeraAbierta(unsigned long long& suma, unsigned& id) const;
    // The record locked against the other programs' writes of it (-1: not).
    int Bloquea() const;
    // The first page written anew, with the file's id (a new one when it has none), and copied
    // into the file; true when it is there.
    bool Sella(unsigned& id);

    sqlite3* db_ = nullptr;
    QByteArray real_;
    unsigned char sales_[8] = {};  // the log's salts last seen recorded
    bool sellando_ = false;
    int candado_ = -1;  // held from AntesDeCerrar to TrasCerrar
};

}  // namespace ado
