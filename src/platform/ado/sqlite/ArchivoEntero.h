#pragma once
// The small records the engine keeps beside a database file: whole reads and writes at a
// position (pread and pwrite may do part of the work, or be interrupted, and a short record is a
// damaged one), the check sum that tells a record from garbage, and their rights.
#include <cerrno>
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace ado {

inline unsigned long long SumaDeControl(const unsigned char* p, size_t n) {
    unsigned long long h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A whole number of `bytes` bytes, least significant first, as the records hold it.
inline void PonEntero(unsigned char* p, unsigned long long v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline unsigned long long TomaEntero(const unsigned char* p, int bytes) {
    unsigned long long v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<unsigned long long>(p[i]) << (8 * i);
    return v;
}

inline bool LeeTodo(int fd, unsigned char* p, size_t n, off_t donde) {
    while (n > 0) {
        const ssize_t r = pread(fd, p, n, donde);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
        donde += r;
    }
    return true;
}

inline bool EscribeTodo(int fd, const unsigned char* p, size_t n, off_t donde) {
    while (n > 0) {
        const ssize_t w = pwrite(fd, p, n, donde);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
        donde += w;
    }
    return true;
}

// A file beside the database (open at `fd`) takes the database's rights and group, and its owner
// when root makes it, as far as this account may give them: every account that writes the
// database writes them too. Left as they are when they already agree.
inline void DerechosDeLaBase(int fd, const struct stat& base) {
    struct stat m {};
    if (fstat(fd, &m) != 0) return;
    const uid_t yo = geteuid();
    if (yo == 0 && (m.st_uid != base.st_uid || m.st_gid != base.st_gid)) (void)!fchown(fd, base.st_uid, base.st_gid);
    else if (yo != 0 && m.st_uid == yo && m.st_gid != base.st_gid) (void)!fchown(fd, uid_t(-1), base.st_gid);
    if ((yo == 0 || m.st_uid == yo) && (m.st_mode & 07777) != (base.st_mode & 0666)) (void)!fchmod(fd, base.st_mode & 0666);
}

}  // namespace ado
