#pragma once
// The state mark of a database file and the mark row (see Bitacora.h), written the same way by
// every writer of ours: the engine in its own transactions, and the shell's extension after each
// commit of the program that loaded it.
#include <cstddef>

struct sqlite3;

namespace ado::marca {

// The mark row's value: "tsqlmrc1", the new mark and the one it replaces (big-endian), and the
// check sum of those 16 bytes. Of a fixed size, so that SQLite rewrites the row in its place.
constexpr unsigned char kMagia[8] = {'t', 's', 'q', 'l', 'm', 'r', 'c', '1'};
constexpr size_t kTam = 24;

// Frames in the log past which every writer of ours copies it into the file (SQLite's own default).
constexpr int kPuntoDeControl = 1000;
// The wait for another program's write lock in a program that loaded the extension (the sqlite3
// shell): its own statements and the extension's transaction after them, whatever wait it set.
constexpr int kEsperaDelCerrojoMs = 5000;

// A mark given by a writer that could not have the record beside the file (see Registro) name it
// has its first bit set: the file itself then says that the record names no state it has reached
// since, and the opening check takes no state from the record while the file has such a mark.
constexpr unsigned kSinRegistro = 0x80000000u;
inline bool SinRegistro(unsigned marca) { return (marca & kSinRegistro) != 0; }

// A new mark: random, never 0 (a file that never had one) nor the one it replaces; one the record
// names (`anotada`) or one that says it names none.
unsigned Nueva(unsigned antes, bool anotada = true);
// The file's mark as this connection's transaction sees it.
unsigned Actual(sqlite3* db);
bool Pon(sqlite3* db, unsigned marca);
// The mark row: `nueva` replacing `antes` (its table made when missing).
bool EscribeFila(sqlite3* db, unsigned nueva, unsigned antes);

// The log's header (salts at 16) as the connection's own handle of it reads it (a descriptor of
// our own would drop SQLite's locks when closed).
bool CabeceraDelLog(sqlite3* db, unsigned char h[32]);

// After a commit of a program that writes the file through the extension (the sqlite3 shell): a
// transaction of its own gives the file a new mark and writes the row naming the mark it replaces,
// as the engine's first commit into a log does, and keeps the record (see Registro). Only in a
// file of the engine's (one with the mark row's table); the write lock waited for a few seconds
// at most.
void MarcaTrasConfirmar(sqlite3* db);

// The record beside the file (`<file>-bitacora`): the log a mark was given in last (its salts and
// checkpoint count, as in its header) and the mark the file reaches with it. Every writer that
// gives a mark writes it under the write lock, right before the commit that gives `marca` in place
// of `antes`, and once that commit is over takes `antes` back; so while a commit may not be over
// (its writer killed in it) the record names both states the log may end on. A writer that cannot
// write it (no right to, no lock within its wait, a failed read or write) gives a mark that says so.
struct Registro {
    unsigned char sales[8] = {};
    unsigned punto = 0;
    unsigned marca = 0;
    unsigned antes = 0;

    // The log whose header is `h`.
    void DelLog(const unsigned char* h);
    bool DelMismoLog(const Registro& o) const;
    // The log whose header is `h` was begun right after this one was copied whole into the file
    // (SQLite counts the checkpoint and steps the first salt).
    bool Sigue(const unsigned char* h) const;
    bool Lee(int fd);
    // Not waited to the disk (it is written at every commit): after a power loss it may name an
    // earlier state of its log.
    bool Escribe(int fd) const;
};

// The record of the file at `real` (its real path) opened and locked against the other writers'
// writes of it, within `esperaMs` (-1: not); made, when missing, with the file's rights and group
// (see DerechosDeLaBase), and given them when it has others and this account owns it.
int BloqueaRegistro(const char* real, int esperaMs);
// Right before the commit that gives the file `nueva` in place of `antes`, in the log whose header
// is `h`, under the write lock: the record names them. A record this account cannot open or lock
// within the wait is replaced whole by a new one (see Reemplaza in MarcaDeEstado.cpp). False: the
// record could not be made to name them.
bool AnotaAntesDeConfirmar(const char* real, int esperaMs, const unsigned char* h, unsigned antes, unsigned nueva);

// In the transaction under way, under the write lock: the file's new mark in place of `antes` (with
// the mark row when `fila`), and the record beside `real` naming it before the commit, in the log
// whose header is read into `h` (with the row, the transaction's pages are written first: a log to
// be begun anew is begun by that write). A mark the record cannot be made to name, for whatever
// reason, is given as one that says so (SinRegistro).
struct Dada {
    bool dada = false;     // the transaction gives the file a new mark (and the row, with `fila`)
    bool falsa = false;    // ... one the record does not name and that does not say so: it must not commit
    bool log = false;      // `h` read
    bool anotada = false;  // the record names it
    unsigned nueva = 0;
};
Dada DaMarca(sqlite3* db, const char* real, int esperaMs, unsigned antes, bool fila, unsigned char h[32]);
// That commit is over: the record, if it still names it (no later commit recorded meanwhile),
// names its mark alone.
void AnotaConfirmada(const char* real, int esperaMs, const unsigned char* h, unsigned antes, unsigned nueva);

}  // namespace ado::marca
