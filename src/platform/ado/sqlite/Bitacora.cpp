#include "platform/ado/sqlite/Bitacora.h"

#include "platform/ado/sqlite/ArchivoEntero.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado {

namespace {

// Frames in the log past which a commit copies it into the file (SQLite's own default).
constexpr int kPuntoDeControl = 1000;

// The record: "tsql bitacora 1", the file's device and inode, the log's two salts (as in its
// header), the file's size and modification time (ns), whether a checkpoint runs, a check sum.
constexpr size_t kTam = 72;
constexpr char kMagia[] = "tsql bitacora 1";

long long Modificado(const struct stat& st) { return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec; }

unsigned Grande32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }

// The first `n` bytes of the log beside `real` (its header holds the salts at 16); false when
// there is no log or it is shorter.
bool LeeLog(const QByteArray& real, unsigned char* p, size_t n) {
    const int wal = open((real + "-wal").constData(), O_RDONLY | O_CLOEXEC);
    if (wal < 0) return false;
    const bool leido = LeeTodo(wal, p, n, 0);
    close(wal);
    return leido;
}

}  // namespace

struct Bitacora::Registro {
    unsigned long long dispositivo = 0, nodo = 0;
    unsigned char sales[8] = {};
    long long tam = 0, modificado = 0;
    bool enCurso = false;

    void Vuelca(unsigned char* p) const {
        std::memset(p, 0, kTam);
        std::memcpy(p, kMagia, 16);
        std::memcpy(p + 16, &dispositivo, 8);
        std::memcpy(p + 24, &nodo, 8);
        std::memcpy(p + 32, sales, 8);
        std::memcpy(p + 40, &tam, 8);
        std::memcpy(p + 48, &modificado, 8);
        p[56] = enCurso ? 1 : 0;
        const unsigned long long s = SumaDeControl(p, 64);
        std::memcpy(p + 64, &s, 8);
    }
    bool Lee(int fd) {
        unsigned char p[kTam];
        unsigned long long s = 0;
        if (!LeeTodo(fd, p, kTam, 0) || std::memcmp(p, kMagia, 16) != 0) return false;
        std::memcpy(&s, p + 64, 8);
        if (s != SumaDeControl(p, 64)) return false;
        std::memcpy(&dispositivo, p + 16, 8);
        std::memcpy(&nodo, p + 24, 8);
        std::memcpy(sales, p + 32, 8);
        std::memcpy(&tam, p + 40, 8);
        std::memcpy(&modificado, p + 48, 8);
        enCurso = p[56] != 0;
        return true;
    }
};

bool Bitacora::Ajena(const QByteArray& real, const struct stat& base) {
    // The log's header and its first frame's header: frames count only when their salts are the
    // header's (SQLite ignores a log without such a frame).
    unsigned char h[32 + 24];
    const unsigned magia = LeeLog(real, h, sizeof h) ? Grande32(h) : 0;
    if ((magia != 0x377f0682u && magia != 0x377f0683u) || std::memcmp(h + 16, h + 32 + 8, 8) != 0) return false;
    Registro r;
    const int fd = open((real + "-bitacora").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // a file of a version that kept no record: nothing is known against it
    const bool hay = r.Lee(fd);
    close(fd);
    if (!hay) return false;
    if (r.dispositivo != (unsigned long long)base.st_dev || r.nodo != (unsigned long long)base.st_ino) return true;
    // As recorded: the log was begun on it, or copied into it up to there.
    if (r.tam == (long long)base.st_size && r.modificado == Modificado(base)) return false;
    // A checkpoint of this very log was running: it wrote only pages of the log.
    return !(r.enCurso && std::memcmp(r.sales, h + 16, 8) == 0);
}

void Bitacora::Instala(sqlite3* db, const QByteArray& real, unsigned long long dispositivo, unsigned long long nodo) {
    db_ = db;
    real_ = real;
    dispositivo_ = dispositivo;
    nodo_ = nodo;
    std::memset(sales_, 0, sizeof sales_);
    if (db_) sqlite3_wal_hook(db_, &Bitacora::AlConfirmar, this);
}

int Bitacora::AlConfirmar(void* yo, sqlite3*, const char* base, int marcos) noexcept {
    if (base && std::strcmp(base, "main") == 0) static_cast<Bitacora*>(yo)->Confirmada(marcos);
    return SQLITE_OK;
}

bool Bitacora::Propio(struct stat& st) const {
    return ::stat(real_.constData(), &st) == 0 && (unsigned long long)st.st_dev == dispositivo_ &&
           (unsigned long long)st.st_ino == nodo_;
}

bool Bitacora::SalesAbiertas(unsigned char sales[8]) const {
    sqlite3_file* f = nullptr;
    unsigned char h[32];
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &f) != SQLITE_OK || !f || !f->pMethods ||
        f->pMethods->xRead(f, h, sizeof h, 0) != SQLITE_OK)
        return false;
    std::memcpy(sales, h + 16, 8);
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

bool Bitacora::Escribe(int fd, const unsigned char sales[8], bool enCurso) const {
    struct stat st {};
    if (!Propio(st)) return false;
    Registro r;
    r.dispositivo = dispositivo_;
    r.nodo = nodo_;
    std::memcpy(r.sales, sales, 8);
    r.tam = st.st_size;
    r.modificado = Modificado(st);
    r.enCurso = enCurso;
    unsigned char p[kTam];
    r.Vuelca(p);
    // As lasting as the log: a record lost with the power would refuse a sound file.
    return EscribeTodo(fd, p, kTam, 0) && fdatasync(fd) == 0;
}

void Bitacora::Confirmada(int marcos) {
    unsigned char s[8];
    if (!SalesAbiertas(s)) return;
    const bool nuevas = std::memcmp(s, sales_, 8) != 0;
    if (!nuevas && marcos < kPuntoDeControl) return;
    struct stat st {};
    if (!Propio(st)) return;
    const int fd = Bloquea();
    if (fd < 0) return;
    if (nuevas) {
        // A log begun anew applies to the file as it stands (the last one was copied into it whole).
        Registro r;
        const bool anotada = r.Lee(fd) && std::memcmp(r.sales, s, 8) == 0 && r.dispositivo == dispositivo_ && r.nodo == nodo_;
        if (anotada || Escribe(fd, s, false)) std::memcpy(sales_, s, 8);
    }
    if (marcos >= kPuntoDeControl && Escribe(fd, s, true)) {
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        Escribe(fd, s, false);
    }
    close(fd);
}

void Bitacora::AntesDeCerrar() {
    candado_ = -1;
    struct stat st {};
    if (!db_ || !Propio(st)) return;
    unsigned char s[8] = {};
    SalesAbiertas(s);
    const int fd = Bloquea();
    if (fd < 0) return;
    if (Escribe(fd, s, true)) candado_ = fd;
    else close(fd);
}

void Bitacora::TrasCerrar() {
    db_ = nullptr;
    if (candado_ < 0) return;
    // The log left (another program still has the file) or gone (copied in and removed).
    unsigned char s[8] = {}, h[32];
    if (LeeLog(real_, h, sizeof h)) std::memcpy(s, h + 16, 8);
    Escribe(candado_, s, false);
    close(candado_);
    candado_ = -1;
}

}  // namespace ado
