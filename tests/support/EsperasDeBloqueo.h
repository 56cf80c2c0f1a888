#pragma once
// Counts the sleeps of SQLite's busy handler on the connections opened while an instance lives:
// how often a lock held by another program was waited for, as events and not as time. SQLite's
// handler sleeps a fixed series for a given time-out, so one wait of one time-out always takes
// the same count.
#include <sqlite3.h>

class EsperasDeBloqueo {
public:
    EsperasDeBloqueo() {
        Cuenta() = 0;
        sqlite3_vfs& v = Vfs();
        if (!v.zName) {
            Base() = sqlite3_vfs_find(nullptr);
            v = *Base();
            v.zName = "esperas_de_bloqueo";
            v.xSleep = [](sqlite3_vfs*, int micro) {
                ++Cuenta();
                return Base()->xSleep(Base(), micro);
            };
        }
        sqlite3_vfs_register(&v, 1);
    }
    // Connections opened meanwhile keep counting; new ones take the usual files again.
    ~EsperasDeBloqueo() { sqlite3_vfs_register(Base(), 1); }
    EsperasDeBloqueo(const EsperasDeBloqueo&) = delete;
    EsperasDeBloqueo& operator=(const EsperasDeBloqueo&) = delete;

    int Veces() const { return Cuenta(); }

private:
    static int& Cuenta() {
        static int n = 0;
        return n;
    }
    static sqlite3_vfs*& Base() {
        static sqlite3_vfs* b = nullptr;
        return b;
    }
    static sqlite3_vfs& Vfs() {
        static sqlite3_vfs v{};
        return v;
    }
};
