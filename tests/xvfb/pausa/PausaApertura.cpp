// Loaded into the program under test (LD_PRELOAD): the first read-only open of the file
// FONDERO_PAUSA_ARCHIVO (the opening check's read of the database's header, made after its first
// look at the log) waits there. It says so by making "llego" in the folder FONDERO_PAUSA_CARPETA,
// and goes on once the test has made "sigue" there: what the test does meanwhile lands between
// the check's reads, whatever the machine's speed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using Apertura = int (*)(const char*, int, ...);

bool esperada = false;

void EsperaSiEsLaComprobacion(const char* ruta, int banderas) {
    const char* archivo = std::getenv("FONDERO_PAUSA_ARCHIVO");
    const char* carpeta = std::getenv("FONDERO_PAUSA_CARPETA");
    if (esperada || !archivo || !carpeta || !ruta || std::strcmp(ruta, archivo) != 0 || (banderas & 3) != 0) return;
    esperada = true;
    const std::string llego = std::string(carpeta) + "/llego", sigue = std::string(carpeta) + "/sigue";
    if (FILE* f = std::fopen(llego.c_str(), "w")) std::fclose(f);
    struct stat st {};
    const timespec paso{0, 10 * 1000 * 1000};
    // Ten minutes at most: a test that never says go on does not leave the program hanging.
    for (int i = 0; i < 60000 && stat(sigue.c_str(), &st) != 0; ++i) nanosleep(&paso, nullptr);
}

int Abre(Apertura real, const char* ruta, int banderas, va_list args) {
    // O_CREAT and O_TMPFILE take a mode.
    const unsigned modo = (banderas & 0100) || (banderas & 020000000) ? va_arg(args, unsigned) : 0;
    EsperaSiEsLaComprobacion(ruta, banderas);
    return real(ruta, banderas, modo);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int open(const char* ruta, int banderas, ...) {
    va_list args;
    va_start(args, banderas);
    static const Apertura real = reinterpret_cast<Apertura>(dlsym(RTLD_NEXT, "open"));
    const int fd = Abre(real, ruta, banderas, args);
    va_end(args);
    return fd;
}

extern "C" __attribute__((visibility("default"))) int open64(const char* ruta, int banderas, ...) {
    va_list args;
    va_start(args, banderas);
    static const Apertura real = reinterpret_cast<Apertura>(dlsym(RTLD_NEXT, "open64"));
    const int fd = Abre(real, ruta, banderas, args);
    va_end(args);
    return fd;
}
