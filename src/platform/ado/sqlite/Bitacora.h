#pragma once
// Which database file a write-ahead log was written for. SQLite applies a `-wal` to whatever file
// now has its name: a file replaced, restored from a backup, or put back under its name after
// it was written under another one would get pages of another state and be damaged. So a small
// file beside the log (`<file>-bitacora`) records the database file's device, inode, size and
// modification time each time the log is begun anew, after each checkpoint and at each close,
// and before opening, a log that holds frames is compared with it: a file that is not that one,
// or that was written since by something other than this log's checkpoints, is not opened.
// A checkpoint is marked as running in the record before it starts, so a program killed in the
// middle of one leaves a file the log still applies to, not a false alarm.
#include <QByteArray>

struct sqlite3;
struct stat;

namespace ado {

class Bitacora {
public:
    // Before SQLite opens `real` (the database's real path; `base` its stat): true when a
    // `-wal` beside it holds frames that were not written for it as it stands.
    static bool Ajena(const QByteArray& real, const struct stat& base);
    // Watches the commits of `db`, opened on `real` (device and inode given); it also takes
    // over SQLite's automatic checkpoints.
    void Instala(sqlite3* db, const QByteArray& real, unsigned long long dispositivo, unsigned long long nodo);
    // Around sqlite3_close: the last program to close copies the log into the file.
    void AntesDeCerrar();
    void TrasCerrar();

private:
    struct Registro;
    static int AlConfirmar(void* yo, sqlite3* db, const char* base, int marcos) noexcept;
    void Confirmada(int marcos);
    // The name still names the file opened; `st` its stat.
    bool Propio(struct stat& st) const;
    // The record locked against the other programs' checkpoints while it is written (-1: not).
    int Bloquea() const;
    bool Escribe(int fd, const unsigned char sales[8], bool enCurso) const;
    bool SalesAbiertas(unsigned char sales[8]) const;

    sqlite3* db_ = nullptr;
    QByteArray real_;
    unsigned long long dispositivo_ = 0, nodo_ = 0;
    unsigned char sales_[8] = {};  // the log's salts last seen recorded
    int candado_ = -1;             // held from AntesDeCerrar to TrasCerrar
};

}  // namespace ado
