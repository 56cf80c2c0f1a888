#include "platform/ado/sqlite/MarcaDeEstado.h"

#ifdef FONDERO_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include "platform/ado/sqlite/ArchivoEntero.h"

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace ado::marca {

namespace {

void PonGrande32(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The write lock waited for by the extension's own transaction, whatever wait the program set.
constexpr auto kEsperaDelCerrojo = std::chrono::seconds(5);

}  // namespace

unsigned Nueva(unsigned antes) {
    thread_local std::mt19937 azar(std::random_device{}());
    unsigned nueva = 0;
    while (nueva == 0 || nueva == antes) nueva = unsigned(azar());
    return nueva;
}

unsigned Actual(sqlite3* db) {
    unsigned marca = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        marca = unsigned(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return marca;
}

bool Pon(sqlite3* db, unsigned marca) {
    const std::string sql = "PRAGMA application_id = " + std::to_string(int(marca));
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool EscribeFila(sqlite3* db, unsigned nueva, unsigned antes) {
    unsigned char v[kTam];
    std::memcpy(v, kMagia, 8);
    PonGrande32(v + 8, nueva);
    PonGrande32(v + 12, antes);
    PonEntero(v + 16, SumaDeControl(v, 16), 8);
    sqlite3_stmt* st = nullptr;
    const bool bien =
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS tsql_bitacora (id INTEGER PRIMARY KEY, marca BLOB NOT NULL)", nullptr,
                     nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "INSERT INTO tsql_bitacora (id, marca) VALUES (1, ?1) "
                               "ON CONFLICT (id) DO UPDATE SET marca = excluded.marca",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_bind_blob(st, 1, v, int(kTam), SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return bien;
}

void MarcaTrasConfirmar(sqlite3* db) {
    // A file of the engine's only, told before the write lock is asked for: a file of another kind
    // costs its writer no wait and no transaction.
    sqlite3_stmt* st = nullptr;
    const bool delMotor = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tsql_bitacora'",
                                             -1, &st, nullptr) == SQLITE_OK &&
                          sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!delMotor) return;
    const auto limite = std::chrono::steady_clock::now() + kEsperaDelCerrojo;
    int rc;
    while ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= limite) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Whatever the log holds before it: the mark replaced is the state this commit continues.
    const unsigned antes = Actual(db);
    const unsigned nueva = Nueva(antes);
    const bool bien = EscribeFila(db, nueva, antes) && Pon(db, nueva);
    if (!bien || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace ado::marca
