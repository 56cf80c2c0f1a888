#include "platform/ado/sqlite/Bitacora.h"

#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/sqlite/ArchivoEntero.h"
#include "platform/ado/sqlite/MarcaDeEstado.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ado {

namespace {

// The record: "tsql bitacora 3", the log's salts at 16 and checkpoint count (u32) at 24 (as in
// its header), the mark the file reaches with that log (u32) at 28, the record's check sum at 32.
// Records of earlier forms are not read: they add nothing.
constexpr size_t kTam = 40;
constexpr char kMagia[] = "tsql bitacora 3";

unsigned Grande32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }
unsigned Pequeno32(const unsigned char* p) { return unsigned(p[3]) << 24 | unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0]; }
// The size of a database's pages as its header gives it (0: not a database header).
size_t TamPagina(const unsigned char* c) {
    if (std::memcmp(c, "SQLite format 3", 16) != 0) return 0;
    const size_t t = c[16] == 0 && c[17] == 1 ? 65536 : size_t(c[16]) << 8 | c[17];
    return t >= 512 && t <= 65536 && (t & (t - 1)) == 0 ? t : 0;
}

// The state mark in a first page (SQLite's application id).
unsigned MarcaDe(const unsigned char* pagina) { return Grande32(pagina + 68); }

// SQLite's check sum of a log, over 8 bytes at a time, in the byte order its magic gives.
void Suma(bool grande, const unsigned char* p, size_t n, unsigned& s1, unsigned& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        s1 += (grande ? Grande32(p + i) : Pequeno32(p + i)) + s2;
        s2 += (grande ? Grande32(p + i + 4) : Pequeno32(p + i + 4)) + s1;
    }
}

size_t Varint(const unsigned char* p, const unsigned char* fin, unsigned long long& v) {
    v = 0;
    for (size_t i = 0; i < 9 && p + i < fin; ++i) {
        if (i == 8) {
            v = v << 8 | p[i];
            return 9;
        }
        v = v << 7 | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) return i + 1;
    }
    return 0;
}

// The marks a leaf page of a table holds in a live row (freed space may keep old values).
int MarcasDeLaPagina(const unsigned char* p, size_t tam, std::vector<unsigned>& estados) {
    if (p[0] != 13) return 0;
    int filas = 0;
    const size_t celdas = size_t(p[3]) << 8 | p[4];
    const unsigned char* fin = p + tam;
    for (size_t i = 0; i < celdas && 8 + 2 * i + 2 <= tam; ++i) {
        const size_t donde = size_t(p[8 + 2 * i]) << 8 | p[9 + 2 * i];
        if (donde >= tam) continue;
        unsigned long long largo = 0, clave = 0;
        const unsigned char* q = p + donde;
        size_t n = Varint(q, fin, largo);
        if (n == 0) continue;
        q += n;
        n = Varint(q, fin, clave);
        if (n == 0) continue;
        q += n;
        if (largo > size_t(fin - q)) continue;  // on overflow pages: no mark row is that long
        const unsigned char* fila = q + largo;
        for (const unsigned char* m = q; fila - m >= ptrdiff_t(marca::kTam); ++m) {
            m = static_cast<const unsigned char*>(std::memchr(m, marca::kMagia[0], size_t(fila - m) - marca::kTam + 1));
            if (!m) break;
            if (std::memcmp(m, marca::kMagia, 8) == 0 && TomaEntero(m + 16, 8) == SumaDeControl(m, 16)) {
                estados.push_back(Grande32(m + 12));  // the state the log went on from
                estados.push_back(Grande32(m + 8));
                ++filas;
            }
        }
    }
    return filas;
}

// The states the log beside `real` names, from its frames that SQLite would apply (its salts,
// an unbroken check sum, up to the last commit): the marks of its first-page frames and of its
// mark rows. `h`: its header. False: no frame SQLite would apply.
bool EstadosDelLog(const QByteArray& real, unsigned char h[32], std::vector<unsigned>& estados, bool& propia) {
    const int wal = open((real + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return false;
    bool hay = false;
    if (!LeeTodo(wal, h, 32, 0)) std::memset(h, 0, 32);
    const unsigned magia = Grande32(h);
    const size_t tam = Grande32(h + 8);
    struct stat st {};
    if ((magia == 0x377f0682u || magia == 0x377f0683u) && tam >= 512 && tam <= 65536 && (tam & (tam - 1)) == 0 &&
        fstat(wal, &st) == 0) {
        const bool grande = magia & 1;
        unsigned s1 = 0, s2 = 0;
        Suma(grande, h, 24, s1, s2);
        if (s1 == Grande32(h + 24) && s2 == Grande32(h + 28)) {
            std::vector<unsigned char> marco(24 + tam);
            std::vector<unsigned> pendientes;
            int filas = 0;  // mark rows in the frames since the last commit
            for (off_t donde = 32; donde + off_t(marco.size()) <= st.st_size; donde += off_t(marco.size())) {
                const unsigned char* m = marco.data();
                if (!LeeTodo(wal, marco.data(), marco.size(), donde) || std::memcmp(m + 8, h + 16, 8) != 0) break;
                Suma(grande, m, 8, s1, s2);
                Suma(grande, m + 24, tam, s1, s2);
                if (s1 != Grande32(m + 16) || s2 != Grande32(m + 20)) break;
                // A frame's page number tells its first page, never its bytes.
                if (Grande32(m) == 1) pendientes.push_back(MarcaDe(m + 24));
                else filas += MarcasDeLaPagina(m + 24, tam, pendientes);
                if (Grande32(m + 4) != 0) {  // a commit: its frames count
                    hay = true;
                    propia = propia || filas > 0;
                    estados.insert(estados.end(), pendientes.begin(), pendientes.end());
                    pendientes.clear();
                    filas = 0;
                }
            }
        }
    }
    close(wal);
    return hay;
}

// The files this process holds, by real path, and how many connections hold each. Never
// destroyed: a connection held by a static object lets go of its file after the exit began.
std::mutex& GuardiaDeTenencias() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<QByteArray, int>& Tenencias() {
    static auto* t = new std::map<QByteArray, int>;
    return *t;
}

}  // namespace

Bitacora::Tenencia::Tenencia(const QByteArray& real) : real_(real) {
    const std::lock_guard<std::mutex> guardia(GuardiaDeTenencias());
    // Checked under the guard: no other connection of this process opens the file meanwhile.
    if (Tenencias()[real_]++ == 0) ajena_ = Bitacora::Ajena(real_);
}

Bitacora::Tenencia& Bitacora::Tenencia::operator=(Tenencia&& o) noexcept {
    if (this != &o) {
        Suelta();
        real_ = std::exchange(o.real_, QByteArray());
        ajena_ = std::exchange(o.ajena_, false);
    }
    return *this;
}

void Bitacora::Tenencia::Suelta() {
    if (real_.isNull()) return;
    const std::lock_guard<std::mutex> guardia(GuardiaDeTenencias());
    auto t = Tenencias().find(real_);
    if (t != Tenencias().end() && --t->second <= 0) Tenencias().erase(t);
    real_ = QByteArray();
}

struct Bitacora::Registro {
    unsigned char sales[8] = {};
    unsigned punto = 0;
    unsigned marca = 0;

    // The log whose header is `h` was begun right after this one was copied whole into the file
    // (SQLite counts the checkpoint and steps the first salt).
    bool Sigue(const unsigned char* h) const {
        return Grande32(h + 12) == punto + 1 && Grande32(h + 16) == Grande32(sales) + 1;
    }
    bool Lee(int fd) {
        unsigned char p[kTam];
        if (!LeeTodo(fd, p, kTam, 0) || std::memcmp(p, kMagia, 16) != 0 || TomaEntero(p + 32, 8) != SumaDeControl(p, 32))
            return false;
        std::memcpy(sales, p + 16, 8);
        punto = unsigned(TomaEntero(p + 24, 4));
        marca = unsigned(TomaEntero(p + 28, 4));
        return true;
    }
    // Written at every commit of ours, so not waited to the disk: after a power loss it may name
    // an earlier state of its log, and a log another program began right after, naming no state
    // itself, is then refused though it is the file's own (with every program closed, its commits
    // can be read from the `-wal` moved aside).
    bool Escribe(int fd) const {
        unsigned char p[kTam] = {};
        std::memcpy(p, kMagia, 16);
        std::memcpy(p + 16, sales, 8);
        PonEntero(p + 24, punto, 4);
        PonEntero(p + 28, marca, 4);
        PonEntero(p + 32, SumaDeControl(p, 32), 8);
        return EscribeTodo(fd, p, kTam, 0);
    }
};

namespace {

// The log's header as it is now (none: zeros).
void CabeceraDelLog(const QByteArray& real, unsigned char h[32]) {
    std::memset(h, 0, 32);
    const int wal = open((real + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return;
    if (!LeeTodo(wal, h, 32, 0)) std::memset(h, 0, 32);
    close(wal);
}

// Reads of a log that kept changing under the check before it gives up (and refuses nothing).
constexpr int kLecturas = 64;

}  // namespace

std::function<void(int)> Bitacora::entreLecturas;

bool Bitacora::Ajena(const QByteArray& real) {
    // Other programs go on meanwhile: a commit may give the file a new mark and a checkpoint copy
    // it in, and a log may be copied whole and begun anew. The file's header is read between two
    // reads of the log: frames are appended before any checkpoint copies them, so the second read
    // names every state the file can have reached while the log stayed the same; a log begun anew
    // (or removed, or made) meanwhile is read again.
    for (int lectura = 0; lectura < kLecturas; ++lectura) {
        unsigned char antes[32], h[32], despues[32];
        CabeceraDelLog(real, antes);
        if (entreLecturas) entreLecturas(1);
        unsigned char c[100];
        const int bd = open(real.constData(), O_RDONLY | O_CLOEXEC);
        const bool leida = bd >= 0 && LeeTodo(bd, c, sizeof c, 0) && TamPagina(c) != 0;
        if (bd >= 0) close(bd);
        if (entreLecturas) entreLecturas(2);
        std::vector<unsigned> estados;
        bool propia = false;
        std::memset(h, 0, sizeof h);
        const bool hay = EstadosDelLog(real, h, estados, propia);
        CabeceraDelLog(real, despues);
        if (std::memcmp(antes, h, 32) != 0 || std::memcmp(h, despues, 32) != 0) continue;
        if (!hay || !leida) return false;
        Registro r;
        const int fd = open((real + "-bitacora").constData(), O_RDONLY | O_CLOEXEC);
        // The record only adds the state a log begun by another program names nowhere itself: the
        // one the recorded log ended on, when this log was begun right after it. (A log a program
        // of ours committed into names the state it continues in its mark row; and two copies may
        // both go on with one log, so the record of the log now beside the file may be the other
        // copy's.)
        if (!propia && fd >= 0 && r.Lee(fd) && r.Sigue(h)) estados.push_back(r.marca);
        if (fd >= 0) close(fd);
        return !estados.empty() && std::find(estados.begin(), estados.end(), MarcaDe(c)) == estados.end();
    }
    return false;
}

void Bitacora::Instala(sqlite3* db, const QByteArray& real, int esperaMs) {
    Cierra();
    db_ = db;
    real_ = real;
    espera_ = esperaMs;
    marcada_ = marcando_ = filaNueva_ = false;
    std::memset(sales_, 0, sizeof sales_);
    std::memset(salesConFila_, 0, sizeof salesConFila_);
    std::memset(salesFila_, 0, sizeof salesFila_);
    if (!db_) return;
    // A first read opens the log and its shared memory (a file just turned to WAL has neither).
    sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db_, &Bitacora::AlConfirmar, this);
    unsigned char h[32];
    if (CabeceraAbierta(h)) std::memcpy(sales_, h + 16, 8);
    // The engine's own writes at opening (the search index, the marks) begin no log unmarked: a
    // log about to begin opens with the mark now, unless another program is writing (its own
    // commit then begins it). The mark is copied into the file at once: a copy of the file taken
    // before (a backup, with every program closed) is then no state a later log was begun on.
    if (Fresca()) {
        sqlite3_busy_timeout(db_, 0);
        const muralla::Propias propias;
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            if (Marca() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            else
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_busy_timeout(db_, espera_);
    }
}

sqlite3_file* Bitacora::Archivo() const {
    sqlite3_file* f = nullptr;
    return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods ? f
                                                                                                             : nullptr;
}

const volatile unsigned char* Bitacora::Indice() const {
    // The wal-index as SQLite maps it for this connection (a descriptor of our own on the `-shm`
    // would drop SQLite's locks on it when closed).
    sqlite3_file* f = Archivo();
    volatile void* region = nullptr;
    if (!f || f->pMethods->iVersion < 2 || !f->pMethods->xShmMap || f->pMethods->xShmMap(f, 0, 32768, 0, &region) != SQLITE_OK ||
        !region)
        return nullptr;
    const volatile unsigned char* m = static_cast<const volatile unsigned char*>(region);
    return m[12] == 0 ? nullptr : m;
}

bool Bitacora::Fresca() const { return Fresca(Indice()); }

bool Bitacora::Fresca(const volatile unsigned char* m) {
    // The wal-index header (its first copy) and the checkpoint's count of frames copied, in the
    // machine's byte order.
    if (!m) return false;
    unsigned char c[4], b[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = m[16 + i];
        b[i] = m[96 + i];
    }
    unsigned marcos = 0, copiados = 0;
    std::memcpy(&marcos, c, 4);
    std::memcpy(&copiados, b, 4);
    return marcos == copiados;
}

bool Bitacora::Marca() {
    // SQLite begins a new log at the first frame a writer appends when its snapshot saw the whole
    // log copied into the file; with the write lock held, nothing appends meanwhile. (Should the
    // log not be begun anew after all, the mark is one more state in it.)
    if (!db_ || marcando_) return true;
    filaNueva_ = false;
    const volatile unsigned char* m = Indice();
    if (!Fresca(m)) {
        // A log going on: the mark is renewed at the commit, if the transaction writes at all.
        cambios_ = sqlite3_total_changes64(db_);
        pendiente_ = true;
        // A log this connection has written no mark row in (another program began it: the sqlite3
        // shell's write, which need not touch the first page, or another program of ours): the
        // renewal also writes the row, naming the mark it replaces: the state the log continues
        // when no commit before it in the log gave a new mark, else one the log names already.
        unsigned char sales[8];
        if (m)
            for (int i = 0; i < 8; ++i) sales[i] = m[32 + i];
        conFila_ = !m || std::memcmp(sales, salesConFila_, 8) == 0;
        return true;
    }
    pendiente_ = false;
    marcando_ = true;
    const muralla::Propias propias;
    const unsigned antes = marca::Actual(db_);
    const unsigned nueva = marca::Nueva(antes);
    const bool bien = marca::EscribeFila(db_, nueva, antes) && marca::Pon(db_, nueva);
    if (bien) SalesDeLaFila();
    marcando_ = false;
    marcada_ = bien;
    return bien;
}

void Bitacora::Renueva() {
    if (!db_ || !pendiente_) return;
    pendiente_ = false;
    // Nothing written: no new state. A transaction SQLite ended on its own: nothing to renew.
    if (sqlite3_total_changes64(db_) == cambios_ || sqlite3_get_autocommit(db_)) return;
    const muralla::Propias propias;
    if (conFila_) {
        renovada_ = marca::Pon(db_, marca::Nueva(0));
        return;
    }
    // Without its row the new mark would leave the log naming none of the states it continues:
    // when the row cannot be written, the mark stays as it is.
    const unsigned antes = marca::Actual(db_);
    const unsigned nueva = marca::Nueva(antes);
    filaNueva_ = renovada_ = marca::EscribeFila(db_, nueva, antes) && marca::Pon(db_, nueva);
    if (filaNueva_) SalesDeLaFila();
}

void Bitacora::SalesDeLaFila() {
    // The row's pages written into the log now, under this transaction's write lock: a log to be
    // begun anew is begun by that write, and its header is then the one the commit goes on in. (Read
    // after the commit, it may be a log another program began once the lock was let go.) When the
    // pages could not be written, no log is known to hold the row: the next commit writes it again.
    unsigned char h[32];
    if (sqlite3_db_cacheflush(db_) == SQLITE_OK && CabeceraAbierta(h)) std::memcpy(salesFila_, h + 16, 8);
    else std::memset(salesFila_, 0, sizeof salesFila_);
}

int Bitacora::AlConfirmar(void* yo, sqlite3*, const char* base, int marcos) noexcept {
    if (base && std::strcmp(base, "main") == 0) static_cast<Bitacora*>(yo)->Confirmada(marcos);
    return SQLITE_OK;
}

bool Bitacora::CabeceraAbierta(unsigned char h[32]) const {
    sqlite3_file* f = nullptr;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &f) == SQLITE_OK && f && f->pMethods &&
           f->pMethods->xRead(f, h, 32, 0) == SQLITE_OK;
}

int Bitacora::Bloquea() const {
    struct stat b {};
    if (::stat(real_.constData(), &b) != 0) return -1;
    const int fd = open((real_ + "-bitacora").constData(), O_RDWR | O_CREAT | O_CLOEXEC, b.st_mode & 0666);
    if (fd < 0) return -1;
    // Made with the database file's rights and owner, as the marks file.
    struct stat m {};
    if (fstat(fd, &m) == 0 && m.st_size == 0 && geteuid() == 0 && (m.st_uid != b.st_uid || m.st_gid != b.st_gid))
        (void)!fchown(fd, b.st_uid, b.st_gid);
    // Within the connection's time-out: the record is worth no wait past it (it only adds).
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(espera_);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= limite) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fd;
}

void Bitacora::Anota() {
    unsigned char h[32];
    if (!CabeceraAbierta(h)) return;
    Registro n;
    std::memcpy(n.sales, h + 16, 8);
    n.punto = Grande32(h + 12);
    {
        const muralla::Propias propias;
        n.marca = marca::Actual(db_);
    }
    const int fd = Bloquea();
    if (fd < 0) return;
    if (n.Escribe(fd)) std::memcpy(sales_, n.sales, 8);
    close(fd);
}

std::function<void()> Bitacora::alConfirmar;

void Bitacora::Confirmada(int marcos) {
    if (alConfirmar) alConfirmar();
    unsigned char h[32];
    // The record follows the log's last mark: a log another program begins right after this one
    // continues the state this one ends on.
    const bool nuevo = marcada_ || (CabeceraAbierta(h) && std::memcmp(h + 16, sales_, 8) != 0);
    if (nuevo || renovada_) Anota();
    // The log this connection has now written a mark row in.
    if (marcada_ || filaNueva_) std::memcpy(salesConFila_, salesFila_, 8);
    marcada_ = renovada_ = filaNueva_ = false;
    if (marcos >= marca::kPuntoDeControl) sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Bitacora::Cierra() { db_ = nullptr; }

}  // namespace ado
