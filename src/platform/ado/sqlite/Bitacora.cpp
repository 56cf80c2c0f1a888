#include "platform/ado/sqlite/Bitacora.h"

#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/sqlite/ArchivoEntero.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ado {

namespace {

// Frames in the log past which a commit copies it into the file (SQLite's own default).
constexpr int kPuntoDeControl = 1000;

// The record: "tsql bitacora 2", the file's id (u32) at 16, the log's checkpoint count (u32) at 20
// and salts at 24 (as in its header; all zero: no log, the file at rest), the check sum of the
// first page that log was begun on at 32, the state at 40 (1: sealed, 2: to be sealed), the
// record's check sum at 48.
constexpr size_t kTam = 56;
constexpr char kMagia[] = "tsql bitacora 2";
constexpr unsigned char kSellado = 1, kPorSellar = 2;

// The log's header and its first frame's header.
constexpr size_t kCabeceras = 32 + 24;

unsigned Grande32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }

// The first `n` bytes of the log beside `real`; false when there is no log or it is shorter.
bool LeeLog(const QByteArray& real, unsigned char* p, size_t n) {
    const int wal = open((real + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return false;
    const bool leido = LeeTodo(wal, p, n, 0);
    close(wal);
    return leido;
}

// A log with frames: SQLite applies nothing of a log whose first frame's salts are not its header's.
bool ConMarcos(const unsigned char* h) {
    const unsigned magia = Grande32(h);
    return (magia == 0x377f0682u || magia == 0x377f0683u) && std::memcmp(h + 16, h + 32 + 8, 8) == 0;
}

// The size of a database's pages as its header gives it (0: not a database header).
size_t TamPagina(const unsigned char* c) {
    if (std::memcmp(c, "SQLite format 3", 16) != 0) return 0;
    const size_t t = c[16] == 0 && c[17] == 1 ? 65536 : size_t(c[16]) << 8 | c[17];
    return t >= 512 && t <= 65536 && (t & (t - 1)) == 0 ? t : 0;
}

bool PrimeraPagina(int fd, std::vector<unsigned char>& p) {
    unsigned char c[100];
    if (fd < 0 || !LeeTodo(fd, c, sizeof c, 0)) return false;
    const size_t t = TamPagina(c);
    if (t == 0) return false;
    p.resize(t);
    return LeeTodo(fd, p.data(), t, 0);
}

// The id in a first page (SQLite's application id).
unsigned IdDe(const unsigned char* pagina) { return Grande32(pagina + 68); }

// Whether a frame of the log beside `real` (header `h`) holds `pagina` as its first page; in `id`,
// when given, the id of the log's last first page (0: none). A checkpoint copies the last of them
// into the file before any other page.
bool EnSusMarcos(const QByteArray& real, const unsigned char* h, const std::vector<unsigned char>& pagina, unsigned* id) {
    const int wal = open((real + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return false;
    struct stat st {};
    const size_t tam = Grande32(h + 8);
    bool hallada = false;
    if (fstat(wal, &st) == 0 && tam >= 512 && tam <= 65536) {
        std::vector<unsigned char> p(tam);
        const off_t marco = off_t(24 + tam);
        for (off_t donde = 32; donde + marco <= st.st_size && !(hallada && !id); donde += marco) {
            unsigned char m[24];
            // Frames of this log only: others are left over from an earlier one.
            if (!LeeTodo(wal, m, sizeof m, donde) || std::memcmp(m + 8, h + 16, 8) != 0 || Grande32(m) != 1) continue;
            if (!LeeTodo(wal, p.data(), tam, donde + 24)) break;
            if (id) *id = IdDe(p.data());
            hallada = hallada || (tam == pagina.size() && std::memcmp(p.data(), pagina.data(), tam) == 0);
        }
    }
    close(wal);
    return hallada;
}

}  // namespace

struct Bitacora::Registro {
    unsigned id = 0;
    unsigned punto = 0;
    unsigned char sales[8] = {};
    unsigned long long base = 0;
    unsigned char estado = 0;

    bool EnReposo() const {
        static const unsigned char cero[8] = {};
        return std::memcmp(sales, cero, 8) == 0;
    }
    // The log whose header is `h` is this one.
    bool Es(const unsigned char* h) const { return !EnReposo() && std::memcmp(sales, h + 16, 8) == 0 && punto == Grande32(h + 12); }
    // The log whose header is `h` was begun right after this one was copied whole into the file
    // (SQLite counts the checkpoint and steps the first salt).
    bool Sigue(const unsigned char* h) const {
        return !EnReposo() && Grande32(h + 12) == punto + 1 && Grande32(h + 16) == Grande32(sales) + 1;
    }
    void Vuelca(unsigned char* p) const {
        std::memset(p, 0, kTam);
        std::memcpy(p, kMagia, 16);
        PonEntero(p + 16, id, 4);
        PonEntero(p + 20, punto, 4);
        std::memcpy(p + 24, sales, 8);
        PonEntero(p + 32, base, 8);
        p[40] = estado;
        PonEntero(p + 48, SumaDeControl(p, 48), 8);
    }
    bool Lee(int fd) {
        unsigned char p[kTam];
        if (!LeeTodo(fd, p, kTam, 0) || std::memcmp(p, kMagia, 16) != 0 || TomaEntero(p + 48, 8) != SumaDeControl(p, 48))
            return false;
        id = unsigned(TomaEntero(p + 16, 4));
        punto = unsigned(TomaEntero(p + 20, 4));
        std::memcpy(sales, p + 24, 8);
        base = TomaEntero(p + 32, 8);
        estado = p[40];
        return true;
    }
    // As lasting as the log: a record lost with the power would leave less to tell a file by.
    bool Escribe(int fd) const {
        unsigned char p[kTam];
        Vuelca(p);
        return EscribeTodo(fd, p, kTam, 0) && fdatasync(fd) == 0;
    }
};

bool Bitacora::Ajena(const QByteArray& real) {
    unsigned char h[kCabeceras];
    if (!LeeLog(real, h, sizeof h) || !ConMarcos(h)) return false;
    std::vector<unsigned char> primera;
    const int bd = open(real.constData(), O_RDONLY | O_CLOEXEC);
    const bool leida = PrimeraPagina(bd, primera);
    if (bd >= 0) close(bd);
    if (!leida) return false;
    const unsigned id = IdDe(primera.data());
    Registro r;
    const int fd = open((real + "-bitacora").constData(), O_RDONLY | O_CLOEXEC);
    const bool hay = fd >= 0 && r.Lee(fd);
    if (fd >= 0) close(fd);
    if (hay && (r.Es(h) || r.Sigue(h))) {
        // A log of the recorded file's line: written for the file with the recorded id.
        if (r.id != 0 && id != 0 && r.id != id) return true;
        if (r.Sigue(h)) return false;  // begun on a state the record does not hold
        // The recorded log: on the file it was begun on, or on that file with some of its frames
        // copied in (a checkpoint, whole or cut short, writes the log's last first page first).
        if (!(r.estado & kSellado) && SumaDeControl(primera.data(), primera.size()) == r.base) return false;
        return !EnSusMarcos(real, h, primera, nullptr);
    }
    // A log the record does not know: only the id its own first page carries can tell.
    unsigned suyo = 0;
    EnSusMarcos(real, h, primera, &suyo);
    return suyo != 0 && id != 0 && suyo != id;
}

void Bitacora::Instala(sqlite3* db, const QByteArray& real) {
    db_ = db;
    real_ = real;
    std::memset(sales_, 0, sizeof sales_);
    sellando_ = false;
    if (!db_) return;
    const int fd = Bloquea();
    unsigned long long suma = 0;
    unsigned id = 0;
    if (fd >= 0 && PrimeraAbierta(suma, id)) {
        unsigned char h[kCabeceras];
        const bool conLog = LeeLog(real_, h, sizeof h) && ConMarcos(h);
        Registro r;
        if (conLog && r.Lee(fd) && r.Es(h)) {
            std::memcpy(sales_, h + 16, 8);  // as recorded
        } else {
            // The file as it stands: at rest (anything may have copied it), or with a log the
            // record did not know, opened with it.
            Registro n;
            n.id = id;
            n.base = suma;
            if (conLog) {
                std::memcpy(n.sales, h + 16, 8);
                n.punto = Grande32(h + 12);
            } else {
                n.estado = kPorSellar;
            }
            if (n.Escribe(fd)) std::memcpy(sales_, n.sales, 8);
        }
    }
    if (fd >= 0) close(fd);
    sqlite3_wal_hook(db_, &Bitacora::AlConfirmar, this);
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

bool Bitacora::PrimeraAbierta(unsigned long long& suma, unsigned& id) const {
    sqlite3_file* f = nullptr;
    unsigned char c[100];
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->xRead(f, c, sizeof c, 0) != SQLITE_OK)
        return false;
    const size_t t = TamPagina(c);
    std::vector<unsigned char> p(t);
    if (t == 0 || f->pMethods->xRead(f, p.data(), int(t), 0) != SQLITE_OK) return false;
    suma = SumaDeControl(p.data(), t);
    id = IdDe(p.data());
    return true;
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
    int rc = 0;
    while ((rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Bitacora::Sella(unsigned& id) {
    unsigned nuevo = id;
    std::random_device azar;
    while (nuevo == 0) nuevo = unsigned(azar());
    sellando_ = true;
    int rc = SQLITE_ERROR;
    {
        const muralla::Propias propias;
        const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(int(nuevo));
        rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }
    sellando_ = false;
    int enLog = 0, copiados = 0;
    unsigned char h[32];
    // Copied whole into the file, and still in the log just recorded (not in one begun after it).
    if (rc != SQLITE_OK ||
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &enLog, &copiados) != SQLITE_OK ||
        enLog <= 0 || copiados != enLog || !CabeceraAbierta(h) || std::memcmp(h + 16, sales_, 8) != 0)
        return false;
    id = nuevo;
    return true;
}

void Bitacora::Confirmada(int marcos) {
    if (sellando_) return;
    unsigned char h[32];
    if (!CabeceraAbierta(h)) return;
    if (std::memcmp(h + 16, sales_, 8) != 0) {
        const int fd = Bloquea();
        if (fd < 0) return;
        Registro r;
        const bool leido = r.Lee(fd);
        unsigned long long suma = 0;
        unsigned id = 0;
        if (leido && std::memcmp(r.sales, h + 16, 8) == 0) {
            std::memcpy(sales_, h + 16, 8);  // recorded by another program
        } else if (PrimeraAbierta(suma, id)) {
            // A log begun anew applies to the file as it stands (the last one was copied into it whole).
            Registro n;
            n.id = id;
            std::memcpy(n.sales, h + 16, 8);
            n.punto = Grande32(h + 12);
            n.base = suma;
            n.estado = !leido || (r.estado & kPorSellar) ? kPorSellar : 0;
            if (n.Escribe(fd)) {
                std::memcpy(sales_, h + 16, 8);
                if ((n.estado & kPorSellar) && Sella(n.id)) {
                    n.estado = kSellado;
                    n.Escribe(fd);
                }
            }
        }
        close(fd);
    }
    if (marcos >= kPuntoDeControl) sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Bitacora::AntesDeCerrar() {
    candado_ = db_ ? Bloquea() : -1;
}

void Bitacora::TrasCerrar() {
    db_ = nullptr;
    if (candado_ < 0) return;
    // The log copied in and removed: the file is at rest. Else another program still has it.
    unsigned char h[kCabeceras];
    if (!(LeeLog(real_, h, sizeof h) && ConMarcos(h))) {
        std::vector<unsigned char> primera;
        const int bd = open(real_.constData(), O_RDONLY | O_CLOEXEC);
        if (PrimeraPagina(bd, primera)) {
            Registro n;
            n.id = IdDe(primera.data());
            n.base = SumaDeControl(primera.data(), primera.size());
            n.estado = kPorSellar;
            n.Escribe(candado_);
        }
        if (bd >= 0) close(bd);
    }
    close(candado_);
    candado_ = -1;
}

}  // namespace ado
