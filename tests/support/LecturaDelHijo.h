#pragma once
// One wait on the pipe of a child process that the test watches for a hang.
#include <QByteArray>
#include <poll.h>
#include <unistd.h>

// The bytes the child wrote appended to `leido`: 1 when some came, 0 when it stayed silent for
// esperaMs, -1 when the pipe closed (the child ended).
inline int LeeDelHijo(int fd, int esperaMs, QByteArray& leido) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int k = poll(&p, 1, esperaMs);
        if (k == 0) return 0;
        if (k < 0) continue;
        char b[4096];
        const ssize_t n = read(fd, b, sizeof b);
        if (n <= 0) return -1;
        leido.append(b, qsizetype(n));
        return 1;
    }
}
