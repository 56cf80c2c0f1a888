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

// A new mark: random, never 0 (a file that never had one) nor the one it replaces.
unsigned Nueva(unsigned antes);
// The file's mark as this connection's transaction sees it.
unsigned Actual(sqlite3* db);
bool Pon(sqlite3* db, unsigned marca);
// The mark row: `nueva` replacing `antes` (its table made when missing).
bool EscribeFila(sqlite3* db, unsigned nueva, unsigned antes);

// After a commit of a program that writes the file through the extension (the sqlite3 shell): a
// transaction of its own gives the file a new mark and writes the row naming the mark it replaces,
// as the engine's first commit into a log does. Only in a file of the engine's (one with the
// mark row's table); the write lock waited for a few seconds at most.
void MarcaTrasConfirmar(sqlite3* db);

}  // namespace ado::marca
