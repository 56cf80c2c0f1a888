#include "platform/ado/sqlite/Bitacora.h"

#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/sqlite/ArchivoEntero.h"
#include "platform/ado/sqlite/MarcaDeEstado.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ado {

namespace {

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
        marca::Registro r;
        const int fd = open((real + "-bitacora").constData(), O_RDONLY | O_CLOEXEC);
        // The record only adds the state a log begun by another program names nowhere itself: the
        // one the recorded log ended on, when this log was begun right after it (or the one before,
        // while the record's last commit may not be over). (A log a program of ours committed into
        // names the state it continues in its mark row; and two copies may both go on with one
        // log, so the record of the log now beside the file may be the other copy's.)
        // A file whose mark was given by a writer that could not record it says that the record may
        // name a state it has left: the record tells nothing then.
        if (!propia && !marca::SinRegistro(MarcaDe(c)) && fd >= 0 && r.Lee(fd) && r.Sigue(h))
            estados.insert(estados.end(), {r.marca, r.antes});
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
    marcada_ = marcando_ = filaNueva_ = anotada_ = registrada_ = falsa_ = false;
    std::memset(sales_, 0, sizeof sales_);
    std::memset(salesConFila_, 0, sizeof salesConFila_);
    std::memset(salesFila_, 0, sizeof salesFila_);
    if (!db_) return;
    // A first read opens the log and its shared memory (a file just turned to WAL has neither).
    sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db_, &Bitacora::AlConfirmar, this);
    sqlite3_rollback_hook(db_, &Bitacora::AlDeshacer, this);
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
            if (Marca() && Verdadera() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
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
    filaNueva_ = anotada_ = false;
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
    const marca::Dada d = marca::DaMarca(db_, real_.constData(), espera_, antes, true, cabecera_);
    Toma(d, antes, true);
    marcando_ = false;
    // A mark that could not be made true (its file failing meanwhile) keeps the transaction from
    // committing: the failure is said by the statements, or the commit, that meet it.
    falsa_ = d.falsa;
    marcada_ = d.dada;
    return marcada_;
}

bool Bitacora::Renueva() {
    if (std::exchange(falsa_, false)) return false;
    if (!db_ || !pendiente_) return true;
    pendiente_ = false;
    // Nothing written: no new state. A transaction SQLite ended on its own: nothing to renew.
    if (sqlite3_total_changes64(db_) == cambios_ || sqlite3_get_autocommit(db_)) return true;
    const muralla::Propias propias;
    const unsigned antes = marca::Actual(db_);
    // The log goes on (it was not begun anew when this transaction took the write lock), so its
    // header is the one this commit goes into. In a log this connection has written no mark row in,
    // the row too: without it the new mark would leave the log naming none of the states it
    // continues (when the row cannot be written, the mark stays as it is).
    const marca::Dada d = marca::DaMarca(db_, real_.constData(), espera_, antes, !conFila_, cabecera_);
    Toma(d, antes, !conFila_);
    if (!conFila_) filaNueva_ = d.dada && !d.falsa;
    return !d.falsa;
}

bool Bitacora::Verdadera() { return !std::exchange(falsa_, false); }

void Bitacora::Toma(const marca::Dada& d, unsigned antes, bool fila) {
    // Recorded before the commit, under its write lock: a commit of another program cannot land
    // between the mark read and the record written, and a writer killed in the commit leaves both
    // states named. With the row, its pages were written into the log first, under this write lock:
    // a log to be begun anew is begun by that write, and its header is then the one the commit goes
    // on in (read after the commit, it may be a log another program began once the lock was let
    // go). When they could not be written, no log is known to hold the row: the next commit writes
    // it again.
    anotada_ = d.dada && d.log;
    registrada_ = d.anotada;
    if (registrada_ && alAnotar) alAnotar();
    antesAnotada_ = antes;
    nuevaAnotada_ = d.nueva;
    if (!fila) return;
    if (d.dada && d.log) std::memcpy(salesFila_, cabecera_ + 16, 8);
    else std::memset(salesFila_, 0, sizeof salesFila_);
}

int Bitacora::AlConfirmar(void* yo, sqlite3*, const char* base, int marcos) noexcept {
    if (base && std::strcmp(base, "main") == 0) static_cast<Bitacora*>(yo)->Confirmada(marcos);
    return SQLITE_OK;
}

void Bitacora::AlDeshacer(void* yo) noexcept {
    // What the transaction marked and recorded is no state of the file: a later commit that gives
    // no mark (one SQLite runs on its own) takes none of it as its own.
    auto* b = static_cast<Bitacora*>(yo);
    b->marcada_ = b->filaNueva_ = b->anotada_ = b->registrada_ = b->falsa_ = false;
}

bool Bitacora::CabeceraAbierta(unsigned char h[32]) const { return marca::CabeceraDelLog(db_, h); }

void Bitacora::Anota(const unsigned char* h) {
    // A commit that gave no mark, in a log no mark of ours was recorded in: the record names it
    // with the mark read once the record is locked, unless a writer recorded a mark in this log
    // meanwhile (its record, written before its commit, is then the newer).
    marca::Registro n;
    n.DelLog(h);
    const int fd = marca::BloqueaRegistro(real_.constData(), espera_);
    if (fd < 0) return;
    marca::Registro visto;
    if (!visto.Lee(fd) || !visto.DelMismoLog(n)) {
        const muralla::Propias propias;
        n.marca = n.antes = marca::Actual(db_);
        n.Escribe(fd);
    }
    close(fd);
    std::memcpy(sales_, n.sales, 8);
}

std::function<void()> Bitacora::alConfirmar;
std::function<void()> Bitacora::alAnotar;

void Bitacora::Confirmada(int marcos) {
    if (alConfirmar) alConfirmar();
    // The record follows the log's last mark: a log another program begins right after this one
    // continues the state this one ends on.
    unsigned char h[32];
    if (anotada_) {
        if (registrada_) marca::AnotaConfirmada(real_.constData(), espera_, cabecera_, antesAnotada_, nuevaAnotada_);
        std::memcpy(sales_, cabecera_ + 16, 8);
    } else if (CabeceraAbierta(h) && std::memcmp(h + 16, sales_, 8) != 0) {
        Anota(h);
    }
    // The log this connection has now written a mark row in.
    if (marcada_ || filaNueva_) std::memcpy(salesConFila_, salesFila_, 8);
    marcada_ = filaNueva_ = anotada_ = registrada_ = false;
    if (marcos >= marca::kPuntoDeControl) sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Bitacora::Cierra() { db_ = nullptr; }

}  // namespace ado
