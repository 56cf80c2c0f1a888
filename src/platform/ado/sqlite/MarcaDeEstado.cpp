#include "platform/ado/sqlite/MarcaDeEstado.h"

#ifdef FONDERO_EXTENSION_SQLITE
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include "platform/ado/sqlite/ArchivoEntero.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ado::marca {

namespace {

unsigned Grande32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }

void PonGrande32(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}


// The record: "tsql bitacora 4", the log's salts at 16 and checkpoint count (u32) at 24 (as in its
// header), the mark the file reaches with that log (u32) at 28, the one it may still be at (u32)
// at 32, the record's check sum at 36. Records of earlier forms are not read: they add nothing.
constexpr size_t kTamRegistro = 44;
constexpr char kMagiaRegistro[] = "tsql bitacora 4";

}  // namespace

bool CabeceraDelLog(sqlite3* db, unsigned char h[32]) {
    sqlite3_file* f = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
           f->pMethods->xRead(f, h, 32, 0) == SQLITE_OK;
}

unsigned Nueva(unsigned antes, bool anotada) {
    thread_local std::mt19937 azar(std::random_device{}());
    unsigned nueva = 0;
    while (nueva == 0 || nueva == antes) nueva = anotada ? unsigned(azar()) & ~kSinRegistro : unsigned(azar()) | kSinRegistro;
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
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEsperaDelCerrojoMs);
    int rc;
    while ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= limite) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Whatever the log holds before it: the mark replaced is the state this commit continues.
    const unsigned antes = Actual(db);
    const char* nombre = sqlite3_db_filename(db, "main");
    char real[PATH_MAX];
    const bool conNombre = nombre && realpath(nombre, real);
    const int espera = kEsperaDelCerrojoMs;
    unsigned char h[32];
    const Dada d = DaMarca(db, conNombre ? real : nullptr, espera, antes, true, h);
    const bool bien = d.dada && !d.falsa && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!bien) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    else if (d.anotada) AnotaConfirmada(real, espera, h, antes, d.nueva);
}

Dada DaMarca(sqlite3* db, const char* real, int esperaMs, unsigned antes, bool fila, unsigned char h[32]) {
    Dada d;
    const auto pon = [&](unsigned marca) { return (!fila || EscribeFila(db, marca, antes)) && Pon(db, marca); };
    d.nueva = Nueva(antes);
    if (!pon(d.nueva)) return d;
    d.dada = true;
    d.log = (!fila || sqlite3_db_cacheflush(db) == SQLITE_OK) && CabeceraDelLog(db, h);
    d.anotada = real && d.log && AnotaAntesDeConfirmar(real, esperaMs, h, antes, d.nueva);
    if (d.anotada) return d;
    // Its pages could not be written into the log (a full disk): the commit cannot land as it
    // stands, and nothing more is written now (the statements that meet the failure say it).
    d.falsa = !d.log;
    if (d.falsa || sqlite3_get_autocommit(db)) return d;
    // Not recorded: the record may name a state this commit leaves, so the file says it does. (A
    // transaction SQLite ended on its own meanwhile lands nothing.)
    d.nueva = Nueva(antes, false);
    d.falsa = !pon(d.nueva) && !sqlite3_get_autocommit(db);
    return d;
}

void Registro::DelLog(const unsigned char* h) {
    std::memcpy(sales, h + 16, 8);
    punto = Grande32(h + 12);
}

bool Registro::DelMismoLog(const Registro& o) const { return std::memcmp(sales, o.sales, 8) == 0 && punto == o.punto; }

bool Registro::Sigue(const unsigned char* h) const {
    return Grande32(h + 12) == punto + 1 && Grande32(h + 16) == Grande32(sales) + 1;
}

bool Registro::Lee(int fd) {
    unsigned char p[kTamRegistro];
    if (!LeeTodo(fd, p, kTamRegistro, 0) || std::memcmp(p, kMagiaRegistro, 16) != 0 ||
        TomaEntero(p + 36, 8) != SumaDeControl(p, 36))
        return false;
    std::memcpy(sales, p + 16, 8);
    punto = unsigned(TomaEntero(p + 24, 4));
    marca = unsigned(TomaEntero(p + 28, 4));
    antes = unsigned(TomaEntero(p + 32, 4));
    return true;
}

bool Registro::Escribe(int fd) const {
    unsigned char p[kTamRegistro] = {};
    std::memcpy(p, kMagiaRegistro, 16);
    std::memcpy(p + 16, sales, 8);
    PonEntero(p + 24, punto, 4);
    PonEntero(p + 28, marca, 4);
    PonEntero(p + 32, antes, 4);
    PonEntero(p + 36, SumaDeControl(p, 36), 8);
    return EscribeTodo(fd, p, kTamRegistro, 0);
}

int BloqueaRegistro(const char* real, int esperaMs) {
    struct stat b {};
    if (::stat(real, &b) != 0) return -1;
    const std::string nombre = std::string(real) + "-bitacora";
    const int fd = open(nombre.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, b.st_mode & 0666);
    if (fd < 0) return -1;
    // With the database file's rights and group, as the other files beside it: every account that
    // writes the file writes its record too.
    DerechosDeLaBase(fd, b);
    // Within the writer's wait: the record is worth no wait past it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= limite) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fd;
}

namespace {

// The record put in place whole, as a new file under its name: one this account cannot open (left
// by an older build or another account with narrower rights than the database's) or lock within
// the wait (a program hung while it held it). Only a writer holding the write lock, right before
// its commit, does so; a program that writes the record after its commit meanwhile writes the file
// replaced, which nothing reads again, and what it would have written is older than this.
bool Reemplaza(const char* real, const Registro& r) {
    struct stat b {};
    if (::stat(real, &b) != 0) return false;
    const std::string nombre = std::string(real) + "-bitacora";
    std::string temporal = nombre + ".XXXXXX";
    const int fd = mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return false;
    DerechosDeLaBase(fd, b);
    bool bien = r.Escribe(fd);
    bien = close(fd) == 0 && bien && rename(temporal.c_str(), nombre.c_str()) == 0;
    if (!bien) unlink(temporal.c_str());
    return bien;
}

}  // namespace

bool AnotaAntesDeConfirmar(const char* real, int esperaMs, const unsigned char* h, unsigned antes, unsigned nueva) {
    // Under the write lock: no other commit lands meanwhile, so this is the log's newest state.
    Registro r;
    r.DelLog(h);
    r.marca = nueva;
    r.antes = antes;
    const int fd = BloqueaRegistro(real, esperaMs);
    if (fd >= 0) {
        const bool escrito = r.Escribe(fd);
        close(fd);
        if (escrito) return true;
    }
    return Reemplaza(real, r);
}

void AnotaConfirmada(const char* real, int esperaMs, const unsigned char* h, unsigned antes, unsigned nueva) {
    // The write lock is let go: another commit may have been recorded since, and stays.
    Registro r;
    r.DelLog(h);
    const int fd = BloqueaRegistro(real, esperaMs);
    if (fd < 0) return;
    Registro visto;
    if (visto.Lee(fd) && visto.DelMismoLog(r) && visto.marca == nueva && visto.antes == antes) {
        r.marca = r.antes = nueva;
        r.Escribe(fd);
    }
    close(fd);
}

}  // namespace ado::marca
