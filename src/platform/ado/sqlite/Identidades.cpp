#include "platform/ado/sqlite/Identidades.h"

#include "platform/ado/sqlite/ArchivoEntero.h"
#include "platform/ado/sqlite/CuentaDeBloques.h"
#include "platform/ado/muralla/Muralla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado {

namespace {
// One statement run with text arguments; the first column of its first row, when it gives one.
bool Corre(sqlite3* db, const char* sql, const QList<QByteArray>& args, long long* primero = nullptr,
           QByteArray* texto = nullptr) {
    const muralla::Propias propias;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st, i + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool fila = rc == SQLITE_ROW;
    if (fila && primero) *primero = sqlite3_column_int64(st, 0);
    if (fila && texto) *texto = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return fila || rc == SQLITE_DONE;
}

// Whether the table's rowid is an AUTOINCREMENT column, as SQLite itself read the definition: a
// text of the caller's inside it (a default 'AUTOINCREMENT') says nothing. Asked under _rowid_,
// which no column of the caller's is named (a column rowid or oid would answer for itself).
bool Autoincremento(sqlite3* db, const char* tabla) {
    int autoinc = 0;
    return sqlite3_table_column_metadata(db, "main", tabla, "_rowid_", nullptr, nullptr, nullptr, nullptr, &autoinc) ==
               SQLITE_OK &&
           autoinc;
}

// Values reserved at once, as a server caches its identity values: the file is written (and
// synced) once per block, and a program that dies skips at most this many.
constexpr long long kReserva = 1000;

// The file: a header, then entries of kTam bytes, each a block of one program and one table.
//   header: "tsql identidad 1", the number of entries (u32), the file's generation (u32: 0 in a
//           file of an earlier version), the blocks handed out so far (u64: 0 in a file of an
//           earlier version), its check sum at 248 (u64).
//   entry:  the program's slot (u32; kLibre: none), the name's length (u32), the block's last
//           value (i64), the table's name (up to 224 bytes), the check sum of all that at 240,
//           and at 248 the greatest value its program handed out from it: the block's last value
//           while a transaction takes values from it (written without sync: it only matters
//           while the program lives).
constexpr size_t kTam = 256;
constexpr size_t kNombre = 224;
constexpr size_t kEntradas = 65536;  // entries a file may count
constexpr char kMagia[] = "tsql identidad 1";
constexpr unsigned kLibre = 0xFFFFFFFFu;
constexpr unsigned kHuerfana = 0xFFFFFFFEu;  // a block of a program that is gone
// The lock of slot k is the byte kCandados + k, far past the data.
constexpr off_t kCandados = off_t(1) << 40;


QString TextoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

bool SinSitio(int e) { return e == ENOSPC || e == EFBIG || e == EDQUOT; }

// A marks file's generation: a number no earlier file of the database is likely to have had.
unsigned GeneracionNueva() {
    std::random_device r;
    unsigned g = 0;
    while (g == 0) g = unsigned(r()) & 0x7FFFFFFFu;
    return g;
}

void Cabecera(unsigned char* c, size_t entradas, unsigned generacion, quint64 cuenta) {
    std::memset(c, 0, kTam);
    std::memcpy(c, kMagia, 16);
    PonEntero(c + 16, entradas, 4);
    PonEntero(c + 20, generacion, 4);
    PonEntero(c + 24, cuenta, 8);
    PonEntero(c + 248, SumaDeControl(c, 248), 8);
}

// v + n (n >= 0) held at bigint's top: a block near it ends there, never wraps.
long long Mas(long long v, long long n) { return v > LLONG_MAX - n ? LLONG_MAX : v + n; }
}  // namespace

struct ContadorIdentidad::Registro {
    unsigned ranura = kLibre;
    long long hasta = 0;
    long long visto = 0;
    std::string tabla;

    void Vuelca(unsigned char* p) const {
        std::memset(p, 0, kTam);
        PonEntero(p, ranura, 4);
        PonEntero(p + 4, tabla.size(), 4);
        PonEntero(p + 8, quint64(hasta), 8);
        std::memcpy(p + 16, tabla.data(), std::min(tabla.size(), kNombre));
        PonEntero(p + 240, SumaDeControl(p, 240), 8);
        PonEntero(p + 248, quint64(visto), 8);
    }
    bool Carga(const unsigned char* p) {
        const size_t largo = TomaEntero(p + 4, 4);
        if (TomaEntero(p + 240, 8) != SumaDeControl(p, 240) || largo > kNombre) return false;
        ranura = unsigned(TomaEntero(p, 4));
        hasta = qint64(TomaEntero(p + 8, 8));
        tabla.assign(reinterpret_cast<const char*>(p + 16), largo);
        visto = qint64(TomaEntero(p + 248, 8));
        return true;
    }
    bool Libre() const { return ranura == kLibre; }
};

QString ContadorIdentidad::ArchivoDeMarcas(const QString& base) {
    const QFileInfo fi(base);
    const QString real = fi.canonicalFilePath();
    return (real.isEmpty() ? fi.absoluteFilePath() : real) + QStringLiteral("-identidad");
}

ContadorIdentidad::~ContadorIdentidad() {
    CierraArchivo();
    sqlite3_finalize(contador_);
    sqlite3_finalize(generacionSt_);
}

void ContadorIdentidad::Instala(sqlite3* db, const QString& archivo) {
    CierraArchivo();
    sqlite3_finalize(contador_);
    contador_ = nullptr;
    sqlite3_finalize(generacionSt_);
    generacionSt_ = nullptr;
    db_ = db;
    entregados_.clear();
    primeros_.clear();
    conocidos_.clear();
    esIdentidad_.clear();
    danado_.clear();
    error_.clear();
    archivoMarcas_ = archivo.isEmpty() ? QByteArray() : QFile::encodeName(ArchivoDeMarcas(archivo));
    archivoBase_ = archivo.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(archivo).canonicalFilePath());
    archivoCuenta_ = archivoMarcas_.isEmpty() ? QByteArray() : archivoMarcas_.chopped(10) + "-bloques";
    generacionBase_ = -1;
    if (db_) {
        sqlite3_update_hook(db_, &ContadorIdentidad::Gancho, this);
        sqlite3_commit_hook(db_, &ContadorIdentidad::AlConfirmar, this);
        if (!archivoMarcas_.isEmpty()) generacionBase_ = GeneracionBase();
    }
}

void ContadorIdentidad::CierraArchivo() {
    if (fd_ >= 0) close(fd_);  // the slot's lock goes with it
    if (fdSync_ >= 0) close(fdSync_);
    fd_ = fdSync_ = -1;
    ranura_ = -1;
    escribible_ = false;
    bloques_.clear();
}

void ContadorIdentidad::Cierra(bool limpia) {
    if (limpia && escribible_ && ranura_ >= 0) {
        // Nobody else frees the blocks of a program that lives: each entry is still its own.
        for (const auto& [tabla, b] : bloques_) {
            unsigned char p[kTam];
            Registro r;
            const off_t donde = off_t(kTam * (1 + b.indice));
            if (pread(fd_, p, kTam, donde) != ssize_t(kTam) || !r.Carga(p) || r.ranura != unsigned(ranura_) ||
                r.tabla != tabla)
                continue;
            Registro().Vuelca(p);
            EscribeTodo(fd_, p, kTam, donde);
        }
    }
    CierraArchivo();
    sqlite3_finalize(contador_);
    contador_ = nullptr;
    sqlite3_finalize(generacionSt_);
    generacionSt_ = nullptr;
}

void ContadorIdentidad::Falla(long nativo, const QString& texto) {
    errorNativo_ = nativo;
    error_ = texto;
}

void ContadorIdentidad::NoAsentada() {
    if (!error_.isEmpty()) return;  // said already (a file that cannot be read)
    const QString f = QDir::toNativeSeparators(QFile::decodeName(archivoMarcas_));
    if (fd_ >= 0 && !escribible_) {
        // What was settled cannot be written in it, so it is found again at every commit.
        Falla(823, QString("The IDENTITY values of this statement cannot be checked in the marks file \"%1\": it cannot "
                           "be written (%2). Nothing of this statement was saved.")
                       .arg(f, TextoErrno(EACCES)));
        return;
    }
    Falla(1205, QString("The IDENTITY values of this statement kept reaching blocks that other programs took in the "
                        "marks file \"%1\" while it ran. Nothing of this statement was saved: run it again.")
                    .arg(f));
}

bool ContadorIdentidad::TomaError(long& nativo, QString& texto) {
    if (error_.isEmpty()) return false;
    nativo = errorNativo_;
    texto = error_;
    error_.clear();
    return true;
}

// Runs inside SQLite for every row inserted, updated or deleted: it only takes note.
// No exception crosses SQLite: without memory the note is lost (the block then covers less).
void ContadorIdentidad::Gancho(void* yo, int op, const char* base, const char* tabla, long long fila) noexcept {
    if (op != SQLITE_INSERT || std::strcmp(base, "main") != 0) return;
    auto* c = static_cast<ContadorIdentidad*>(yo);
    try {
        const std::string t(tabla);
        auto [it, nueva] = c->entregados_.try_emplace(t, fila);
        if (!nueva && it->second < fila) it->second = fila;
        auto [p, primera] = c->primeros_.try_emplace(t, fila);
        if (!primera && p->second > fila) p->second = fila;
    } catch (...) {
    }
}

bool ContadorIdentidad::Abre(bool crear) {
    if (fd_ >= 0) return true;
    if (archivoMarcas_.isEmpty()) return false;
    danado_.clear();
    escribible_ = true;
    fd_ = open(archivoMarcas_.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        escribible_ = false;
        fd_ = open(archivoMarcas_.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0 && errno == ENOENT && crear) {
        if (!Crea({}, false)) return false;
        return Abre(false);
    }
    if (fd_ < 0) {
        escribible_ = false;
        if (errno != ENOENT) danado_ = QString("it cannot be read (%1)").arg(TextoErrno(errno));
        return false;
    }
    if (escribible_) fdSync_ = open(archivoMarcas_.constData(), O_RDWR | O_DSYNC | O_CLOEXEC);
    if (escribible_ && fdSync_ < 0) escribible_ = false;
    // It follows the database file's rights and owner, as far as this account may give them.
    struct stat b {};
    if (stat(archivoBase_.constData(), &b) == 0) DerechosDeLaBase(fd_, b);
    return true;
}

namespace {
// The whole file locked for writing by this open of it; false when another holds it.
bool BloqueaEntero(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The temporary files of a program killed while it made the marks file: each is locked by the
// program making it, so one whose lock can be taken is left by a program that is gone.
void QuitaTemporalesMuertos(const QByteArray& marcas) {
    const QFileInfo fi(QFile::decodeName(marcas));
    const QStringList restos =
        fi.absoluteDir().entryList({fi.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& resto : restos) {
        const QByteArray ruta = QFile::encodeName(fi.absoluteDir().filePath(resto));
        const int fd = open(ruta.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat abierto {}, nombre {};
        if (BloqueaEntero(fd) && fstat(fd, &abierto) == 0 && lstat(ruta.constData(), &nombre) == 0 &&
            abierto.st_ino == nombre.st_ino && abierto.st_dev == nombre.st_dev)
            unlink(ruta.constData());
        close(fd);
    }
}
}  // namespace

// Made whole under another name, then given its name: a file at the path is always complete.
bool ContadorIdentidad::Crea(const std::vector<Registro>& registros, bool reemplaza) {
    QuitaTemporalesMuertos(archivoMarcas_);
    QByteArray temporal = archivoMarcas_ + ".XXXXXX";
    const int f = mkostemp(temporal.data(), O_CLOEXEC);
    // Held until it is closed: while this program makes it, no other takes it for a dead one's.
    if (f >= 0) BloqueaEntero(f);
    if (f < 0) {
        lleno_ = SinSitio(errno);
        Falla(823, QString("it cannot be made (%1)").arg(TextoErrno(errno)));
        return false;
    }
    struct stat b {};
    if (stat(archivoBase_.constData(), &b) == 0) DerechosDeLaBase(f, b);
    std::vector<unsigned char> datos(kTam * (1 + registros.size()), 0);
    // A file made anew starts at the count beside it: a removed file is settled by its generation.
    Cabecera(datos.data(), registros.size(), GeneracionNueva(), LeeCuentaDeBloques(archivoCuenta_));
    for (size_t i = 0; i < registros.size(); ++i) registros[i].Vuelca(datos.data() + kTam * (1 + i));
    const bool bien = EscribeTodo(f, datos.data(), datos.size(), 0) && fsync(f) == 0;
    const int e = errno;
    close(f);
    bool puesto = false;
    if (bien) {
        puesto = reemplaza ? rename(temporal.constData(), archivoMarcas_.constData()) == 0
                           : link(temporal.constData(), archivoMarcas_.constData()) == 0 || errno == EEXIST;
    }
    const int e2 = errno;
    unlink(temporal.constData());
    if (!bien || !puesto) {
        lleno_ = SinSitio(bien ? e2 : e);
        Falla(823, QString("it cannot be made (%1)").arg(TextoErrno(bien ? e2 : e)));
        return false;
    }
    // The new name itself survives a power loss.
    const int carpeta = open(QFile::encodeName(QFileInfo(QFile::decodeName(archivoMarcas_)).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        fsync(carpeta);
        close(carpeta);
    }
    return true;
}

bool ContadorIdentidad::Lee(std::vector<Registro>& registros) {
    registros.clear();
    borrado_ = vieja_ = false;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        danado_ = QString("it cannot be read (%1)").arg(TextoErrno(errno));
        return false;
    }
    borrado_ = st.st_nlink == 0;
    // Garbage can make it any size: no more is read than the most entries it can count.
    std::vector<unsigned char> d(std::min(size_t(st.st_size), kTam * (1 + kEntradas)));
    size_t leidos = 0;
    while (leidos < d.size()) {
        const ssize_t r = pread(fd_, d.data() + leidos, d.size() - leidos, off_t(leidos));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        leidos += size_t(r);
    }
    danado_ = QStringLiteral("it is damaged (not a marks file as this program writes it)");
    vieja_ = leidos >= 16 && std::memcmp(d.data(), "SQLite format 3", 16) == 0;
    if (leidos < kTam && !vieja_) {
        danado_ = QStringLiteral("it is damaged (cut short)");
        return false;
    }
    if (leidos < kTam || std::memcmp(d.data(), kMagia, 16) != 0 || TomaEntero(d.data() + 248, 8) != SumaDeControl(d.data(), 248))
        return false;
    const size_t n = TomaEntero(d.data() + 16, 4);
    if (n > kEntradas) return false;
    generacion_ = unsigned(TomaEntero(d.data() + 20, 4));
    cuenta_ = TomaEntero(d.data() + 24, 8);
    if (leidos < kTam * (1 + n)) {
        danado_ = QStringLiteral("it is damaged (cut short)");
        return false;
    }
    registros.resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!registros[i].Carga(d.data() + kTam * (1 + i))) return false;
    danado_.clear();
    return true;
}

bool ContadorIdentidad::LeeVigente(std::vector<Registro>& registros) {
    const bool bien = Lee(registros);
    if (!borrado_ && !vieja_) return bien;
    const bool vieja = vieja_;
    // What it holds goes on as blocks of programs that are gone: each raises its counter once.
    std::vector<Registro> llevar;
    if (borrado_ && bien) {
        for (Registro r : registros) {
            if (r.Libre()) continue;
            r.ranura = kHuerfana;
            r.visto = r.hasta;
            llevar.push_back(r);
        }
    }
    if (vieja) {
        // Marks of one transaction each: one that the counter has not reached was never ended.
        sqlite3* v = nullptr;
        sqlite3_stmt* s = nullptr;
        bool leida = sqlite3_open_v2(archivoMarcas_.constData(), &v, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     sqlite3_prepare_v2(v, "SELECT tabla, desde, hasta FROM marca", -1, &s, nullptr) == SQLITE_OK;
        int rc = SQLITE_ROW;
        while (leida && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            Registro r;
            r.ranura = kHuerfana;
            const auto* tabla = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (!tabla) continue;  // a damaged marks file: a row with no table marks nothing
            r.tabla = tabla;
            r.hasta = r.visto = sqlite3_column_int64(s, 2);
            if (Contador(r.tabla) < sqlite3_column_int64(s, 1) && r.tabla.size() <= kNombre) llevar.push_back(r);
        }
        leida = leida && rc == SQLITE_DONE;
        sqlite3_finalize(s);
        sqlite3_close(v);
        if (!leida) {
            danado_ = QStringLiteral("it is damaged (an earlier form that cannot be read)");
            return false;
        }
    }
    // The file read stays open until what it held is in the new one.
    const int viejo = fd_, viejoSync = fdSync_;
    const long ranura = ranura_;
    const bool escribible = escribible_;
    fd_ = fdSync_ = -1;
    danado_.clear();
    bool hecho = vieja ? Crea(llevar, true) && Abre(false) && Lee(registros) : Abre(true) && Lee(registros);
    for (size_t i = 0; hecho && !vieja && !llevar.empty() && i <= registros.size();) {
        // Into the free entries of the file now at the path, then past its end.
        if (!escribible_) hecho = false;
        else if (i < registros.size() && !registros[i].Libre()) ++i;
        else if (!Escribe(i, llevar.back(), registros.size())) hecho = false;
        else {
            if (i == registros.size()) registros.push_back(llevar.back());
            else registros[i] = llevar.back();
            llevar.pop_back();
        }
    }
    if (!hecho) {
        if (fd_ >= 0) close(fd_);
        if (fdSync_ >= 0) close(fdSync_);
        fd_ = viejo;
        fdSync_ = viejoSync;
        ranura_ = ranura;
        escribible_ = escribible;
        return false;
    }
    close(viejo);  // this program's slot goes with it: its blocks were carried over as gone
    if (viejoSync >= 0) close(viejoSync);
    ranura_ = -1;
    bloques_.clear();
    return true;
}

bool ContadorIdentidad::Escribe(size_t indice, const Registro& r, size_t total, bool sincroniza) {
    const int fd = sincroniza ? fdSync_ : fd_;
    unsigned char p[kTam];
    r.Vuelca(p);
    if (!EscribeTodo(fd, p, kTam, off_t(kTam * (1 + indice)))) return false;
    if (indice < total) return true;
    // A new entry: counted in the header once it is on the disk.
    unsigned char c[kTam];
    Cabecera(c, indice + 1, generacion_, cuenta_);
    return EscribeTodo(fd, c, kTam, 0);
}

bool ContadorIdentidad::Vivo(unsigned ranura) {
    if (ranura_ >= 0 && ranura == unsigned(ranura_)) return true;
    if (ranura >= kHuerfana) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kCandados + off_t(ranura);
    fl.l_len = 1;
    // Not known: taken for gone, which only raises a counter.
    return fcntl(fd_, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool ContadorIdentidad::TomaRanura(const std::vector<Registro>& registros) {
    std::vector<bool> usada;
    for (const Registro& r : registros)
        if (r.ranura < kHuerfana) {
            if (usada.size() <= r.ranura) usada.resize(r.ranura + 1);
            usada[r.ranura] = true;
        }
    // A slot whose blocks are still in the file is not taken: they are another program's.
    for (unsigned k = 0; k < kEntradas; ++k) {
        if (k < usada.size() && usada[k]) continue;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kCandados + off_t(k);
        fl.l_len = 1;
        if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
            ranura_ = long(k);
            return true;
        }
        if (errno != EAGAIN && errno != EACCES) break;
    }
    Falla(823, QString("no slot can be locked in it (%1)").arg(TextoErrno(errno)));
    return false;
}

long long ContadorIdentidad::Contador(const std::string& tabla) {
    const muralla::Propias propias;
    if (!contador_ && sqlite3_prepare_v3(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", -1,
                                         SQLITE_PREPARE_PERSISTENT, &contador_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(contador_);
        contador_ = nullptr;
        return 0;
    }
    sqlite3_bind_text(contador_, 1, tabla.data(), int(tabla.size()), SQLITE_STATIC);
    const long long seq = sqlite3_step(contador_) == SQLITE_ROW ? sqlite3_column_int64(contador_, 0) : 0;
    sqlite3_reset(contador_);
    return seq;
}

long long ContadorIdentidad::GeneracionBase() {
    const muralla::Propias propias;
    if (!generacionSt_ && sqlite3_prepare_v3(db_, "PRAGMA user_version", -1, SQLITE_PREPARE_PERSISTENT, &generacionSt_,
                                             nullptr) != SQLITE_OK) {
        sqlite3_finalize(generacionSt_);
        generacionSt_ = nullptr;
        return -1;
    }
    const long long g = sqlite3_step(generacionSt_) == SQLITE_ROW ? sqlite3_column_int64(generacionSt_, 0) : -1;
    sqlite3_reset(generacionSt_);
    return g;
}

void ContadorIdentidad::Concilia(long long base) {
    const long long propia = fd_ >= 0 ? (long long)generacion_ : 0;
    if (base == propia && base >= 0) {
        generacionBase_ = base;
        return;
    }
    // The file the database knew is gone (or this one was made by a transaction that did not
    // commit): every counter goes past a block it may have held, in the transaction that records
    // the file now there (or that there is none).
    if (base != 0)
        for (const QByteArray& t : TablasConIdentidad()) Eleva(t, Mas(Contador(t.toStdString()), kReserva));
    Corre(db_, QByteArray("PRAGMA user_version = " + QByteArray::number(propia)).constData(), {});
    generacionBase_ = GeneracionBase();
}

QList<QByteArray> ContadorIdentidad::TablasConIdentidad() {
    QList<QByteArray> tablas;
    const muralla::Propias propias;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%AUTOINCREMENT%'", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* tabla = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (tabla && Autoincremento(db_, tabla)) tablas << QByteArray(tabla);
        }
    sqlite3_finalize(st);
    return tablas;
}

void ContadorIdentidad::Confirmada() {
    for (const auto& [tabla, valor] : entregados_) {
        auto [k, nueva] = conocidos_.try_emplace(tabla, valor);
        if (!nueva && k->second < valor) k->second = valor;
    }
}

void ContadorIdentidad::Eleva(const QByteArray& tabla, long long valor) {
    const QByteArray v = QByteArray::number(valor);
    Corre(db_, "UPDATE sqlite_sequence SET seq = CAST(?2 AS INTEGER) WHERE name = ?1 AND seq < CAST(?2 AS INTEGER)",
          {tabla, v});
    Corre(db_,
          "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, CAST(?2 AS INTEGER) "
          "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)",
          {tabla, v});
}

void ContadorIdentidad::Vaciada(const QString& tabla, long long semilla) {
    if (!db_) return;
    const QByteArray t = NombrePropio(tabla);
    if (t.isEmpty()) return;
    Corre(db_, "DELETE FROM sqlite_sequence WHERE name = ?1", {t});
    SemillaNegativa(QString::fromUtf8(t), semilla);
    const std::string nombre = t.toStdString();
    conocidos_.erase(nombre);
    std::vector<Registro> hay;
    if (archivoMarcas_.isEmpty() || fd_ < 0 || !Lee(hay)) return;
    for (size_t i = 0; i < hay.size(); ++i) {
        const Registro& r = hay[i];
        if (r.Libre() || r.tabla != nombre) continue;
        if (Vivo(r.ranura)) {
            // What a living program handed out before is gone with the rows.
            AnotaVisto(i, LLONG_MIN);
        } else if (escribible_) {
            // So is what a program that is gone may have handed out.
            unsigned char p[kTam];
            Registro().Vuelca(p);
            EscribeTodo(fd_, p, kTam, off_t(kTam * (1 + i)));
        }
    }
}

void ContadorIdentidad::SemillaNegativa(const QString& tabla, long long semilla) {
    if (db_ && semilla < 0 && semilla > LLONG_MIN) Eleva(tabla.toUtf8(), semilla - 1);
}

bool ContadorIdentidad::Marca() {
    if (!db_ || archivoMarcas_.isEmpty()) return true;
    auto falla = [this](QString porque, long nativo = 0) {
        if (lleno_) {
            Falla(1105, QString("Could not write to the marks file \"%1\": the disk is full or the file has reached its "
                                "size limit. Nothing of this statement was saved.")
                            .arg(QDir::toNativeSeparators(QFile::decodeName(archivoMarcas_))));
            return false;
        }
        Falla(nativo ? nativo : !danado_.isEmpty() ? 824 : 823,
              QString("The IDENTITY values handed out cannot be kept in the marks file \"%1\": %2. The transaction "
                      "was rolled back.")
                  .arg(QDir::toNativeSeparators(QFile::decodeName(archivoMarcas_)), porque));
        return false;
    };
    std::vector<std::pair<std::string, long long>> nuevos;
    for (const auto& [tabla, valor] : entregados_) {
        auto b = bloques_.find(tabla);
        if (b != bloques_.end() && b->second.abierto && valor <= b->second.hasta) continue;
        if (b == bloques_.end() && !EsIdentidad(tabla)) continue;
        if (!sinRecuperar_.isEmpty()) return falla(sinRecuperar_, 824);
        if (b != bloques_.end() && valor <= b->second.hasta) {
            // The first values of this transaction from a block still in the file: until it ends,
            // the block counts as handed out whole.
            struct stat st {};
            if (fstat(fd_, &st) == 0 && st.st_nlink > 0 && AnotaVisto(b->second.indice, b->second.hasta)) {
                b->second.abierto = true;
                continue;
            }
        }
        nuevos.emplace_back(tabla, valor);
    }
    if (nuevos.empty()) return true;
    errorNativo_ = 0;
    error_.clear();
    lleno_ = false;
    if (fd_ >= 0 && !escribible_) CierraArchivo();  // its rights may have been given meanwhile
    if (!Abre(true)) return falla(!danado_.isEmpty() ? danado_ : error_);
    if (!escribible_) return falla(QString("it cannot be written (%1)").arg(TextoErrno(EACCES)));
    std::vector<Registro> hay;
    if (!LeeVigente(hay)) return falla(!danado_.isEmpty() ? danado_ : !error_.isEmpty() ? error_ : TextoErrno(errno));
    // A file made now is recorded in the database with the values it covers.
    if (generacionBase_ != (long long)generacion_) Concilia(GeneracionBase());
    if (ranura_ < 0 && !TomaRanura(hay)) return falla(error_);
    // The count beside the file first: a kill before the file's own is written leaves it ahead,
    // which only raises the counters; a gap already there (an older copy of the file put in its
    // place) is kept for Recupera to settle.
    const quint64 fuera = LeeCuentaDeBloques(archivoCuenta_);
    if (!EscribeCuentaDeBloques(archivoCuenta_, archivoBase_, std::max(fuera, cuenta_) + nuevos.size())) {
        lleno_ = SinSitio(errno);
        return falla(QString("the count of its blocks \"%1\" cannot be written (%2)")
                         .arg(QDir::toNativeSeparators(QFile::decodeName(archivoCuenta_)), TextoErrno(errno)));
    }
    cuenta_ += nuevos.size();
    for (const auto& [tabla, valor] : nuevos) {
        if (tabla.size() > kNombre) return falla(QStringLiteral("the table's name is too long for it"));
        Registro r;
        r.ranura = unsigned(ranura_);
        r.tabla = tabla;
        r.hasta = Mas(valor, kReserva - 1);
        r.visto = r.hasta;
        size_t i = 0;
        while (i < hay.size() && !(hay[i].ranura == r.ranura && hay[i].tabla == tabla)) ++i;
        if (i == hay.size()) {
            i = 0;
            while (i < hay.size() && !hay[i].Libre()) ++i;
        }
        if (!Escribe(i, r, hay.size(), false)) {
            lleno_ = SinSitio(errno);
            return falla(QString("it cannot be written (%1)").arg(TextoErrno(errno)));
        }
        if (i == hay.size()) hay.push_back(r);
        else hay[i] = r;
        bloques_[tabla] = Bloque{r.hasta, i, true};
    }
    // The blocks and the file's count on the disk at once: one sync per statement that takes blocks.
    unsigned char c[kTam];
    Cabecera(c, hay.size(), generacion_, cuenta_);
    if (!EscribeTodo(fd_, c, kTam, 0) || fdatasync(fd_) != 0) {
        lleno_ = SinSitio(errno);
        return falla(QString("it cannot be written (%1)").arg(TextoErrno(errno)));
    }
    return true;
}

bool ContadorIdentidad::AnotaVisto(size_t indice, long long valor) {
    unsigned char v[8];
    PonEntero(v, quint64(valor), 8);
    return EscribeTodo(fd_, v, 8, off_t(kTam * (1 + indice) + 248));
}

void ContadorIdentidad::Termina() {
    for (auto& [tabla, b] : bloques_) {
        if (!b.abierto) continue;
        b.abierto = false;
        const auto e = entregados_.find(tabla);
        if (e != entregados_.end()) AnotaVisto(b.indice, e->second);
    }
}

bool ContadorIdentidad::Recupera() {
    sinRecuperar_.clear();
    if (!db_ || archivoMarcas_.isEmpty()) return false;
    std::vector<Registro> hay;
    const long long base = GeneracionBase();
    if (fd_ < 0 && !Abre(false)) {
        sinRecuperar_ = danado_;  // none is nothing to recover; one that cannot be read is said
        if (!danado_.isEmpty()) return false;
        // None: made now, where there are IDENTITY counters, and recorded by a commit of its own
        // before this transaction hands out a value (made inside it, it would die with a kill).
        if (TablasConIdentidad().isEmpty() || !Abre(true)) {
            errorNativo_ = 0;
            error_.clear();
            lleno_ = false;
            Concilia(base);  // none, where the database knew one: it was removed
            return false;
        }
    }
    if (!LeeVigente(hay)) {
        // This transaction hands out no IDENTITY value.
        sinRecuperar_ = !danado_.isEmpty() ? danado_ : !error_.isEmpty() ? error_ : TextoErrno(errno);
        error_.clear();
        return false;
    }
    if (generacion_ == 0 && escribible_) {
        // A file of an earlier version: given a generation the database keeps from now on.
        unsigned char c[kTam];
        const unsigned g = GeneracionNueva();
        Cabecera(c, hay.size(), g, cuenta_);
        if (EscribeTodo(fdSync_, c, kTam, 0)) generacion_ = g;
    }
    std::map<std::string, long long> sube;
    const quint64 fuera = LeeCuentaDeBloques(archivoCuenta_);
    if (fuera > cuenta_) {
        // An older copy of the file was put in its place: the blocks handed out since are not in
        // it, and each may have been handed out whole by a program that is gone. Every counter
        // goes a block past where it stands per missing block, kept in the file as blocks of
        // programs that are gone until a commit has taken the counters there.
        const quint64 faltan = fuera - cuenta_;
        const long long salto = faltan > quint64(LLONG_MAX / kReserva) ? LLONG_MAX : (long long)faltan * kReserva;
        bool anotadas = escribible_;
        for (const QByteArray& t : TablasConIdentidad()) {
            Registro r;
            r.ranura = kHuerfana;
            r.tabla = t.toStdString();
            r.hasta = r.visto = Mas(Contador(r.tabla), salto);
            sube[r.tabla] = std::max(sube[r.tabla], r.hasta);
            if (!anotadas || r.tabla.size() > kNombre) continue;
            size_t i = 0;
            while (i < hay.size() && !hay[i].Libre()) ++i;
            if (!Escribe(i, r, hay.size())) {
                anotadas = false;
                continue;
            }
            if (i == hay.size()) hay.push_back(r);
            else hay[i] = r;
        }
        unsigned char c[kTam];
        Cabecera(c, hay.size(), generacion_, fuera);
        if (anotadas && EscribeTodo(fdSync_, c, kTam, 0)) cuenta_ = fuera;
    } else if (fuera < cuenta_ && escribible_) {
        EscribeCuentaDeBloques(archivoCuenta_, archivoBase_, cuenta_);  // removed or older itself: the file knows more
    }
    std::map<unsigned, bool> vivos;
    for (size_t i = 0; i < hay.size(); ++i) {
        const Registro& r = hay[i];
        if (r.Libre()) continue;
        auto v = vivos.find(r.ranura);
        if (v == vivos.end()) v = vivos.emplace(r.ranura, Vivo(r.ranura)).first;
        const bool vivo = v->second;
        const auto k = conocidos_.find(r.tabla);
        long long conocido = k == conocidos_.end() ? LLONG_MIN : k->second;
        // A living program's transactions ended: its values are in the counter, unless one ended
        // without writing them back. A program that is gone may have handed out its whole block.
        const long long objetivo = vivo ? r.visto : r.hasta;
        if (vivo && objetivo <= conocido) continue;
        if (objetivo > conocido) {
            conocido = std::max(conocido, Contador(r.tabla));
            conocidos_[r.tabla] = conocido;
        }
        if (!vivo && r.hasta <= conocido) {
            // Its counter went past it, and the commit that took it there is on the disk.
            if (escribible_) {
                unsigned char p[kTam];
                Registro().Vuelca(p);
                EscribeTodo(fd_, p, kTam, off_t(kTam * (1 + i)));
            }
            continue;
        }
        if (conocido < objetivo) sube[r.tabla] = std::max(sube[r.tabla], objetivo);
    }
    for (const auto& [tabla, valor] : sube) Eleva(QByteArray::fromStdString(tabla), valor);
    Concilia(base);
    // Counters raised past blocks of programs that are gone stand only once committed: raised
    // inside a transaction that is killed in turn, the next program would not know of them once
    // the marks file is gone.
    return generacionBase_ != base || !sube.empty();
}

// Runs inside SQLite before a commit: only the marks' file is read. No exception crosses SQLite:
// one refuses the commit.
int ContadorIdentidad::AlConfirmar(void* yo) noexcept {
    try {
        return static_cast<ContadorIdentidad*>(yo)->MarcaAlcanzada() ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

bool ContadorIdentidad::MarcaAlcanzada() {
    if (!sola_ || entregados_.empty() || archivoMarcas_.isEmpty()) return false;
    std::vector<Registro> hay;
    if (fd_ < 0 && !Abre(false)) {
        // No file: nothing marked, unless the database knew one (Recupera goes past its blocks).
        if (danado_.isEmpty()) return generacionBase_ != 0;
    } else if (const bool bien = Lee(hay); borrado_ || vieja_ || (bien && (long long)generacion_ != generacionBase_)) {
        // Recupera settles a file the database does not know as it stands.
        if (!borrado_ && !vieja_) return true;
        // Recupera carries its marks over first; said if that cannot be done.
        danado_ = borrado_ ? QStringLiteral("it was removed and cannot be made again")
                                 : QStringLiteral("it is of an earlier form and cannot be made anew");
    } else if (bien) {
        if (LeeCuentaDeBloques(archivoCuenta_) > cuenta_) return true;  // an older copy: Recupera settles it
        for (const Registro& r : hay) {
            const auto e = entregados_.find(r.tabla);
            if (r.Libre() || e == entregados_.end()) continue;
            const auto p = primeros_.find(r.tabla);
            const long long primero = p != primeros_.end() ? p->second : e->second;
            if ((Vivo(r.ranura) ? r.visto : r.hasta) >= primero) return true;
        }
        return false;
    }
    Falla(824, QString("The IDENTITY values of this statement cannot be checked in the marks file \"%1\": %2. "
                          "Nothing of this statement was saved.")
                      .arg(QDir::toNativeSeparators(QFile::decodeName(archivoMarcas_)), danado_));
    return true;
}

bool ContadorIdentidad::EsIdentidad(const std::string& tabla) {
    // Asked after every written statement: found by the name as SQLite gives it.
    if (const auto it = esIdentidad_.find(tabla); it != esIdentidad_.end()) return it->second;
    long long n = 0;
    const bool si = Corre(db_,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 AND sql LIKE '%AUTOINCREMENT%'",
                          {QByteArray::fromStdString(tabla)}, &n) &&
                    n == 1 && Autoincremento(db_, tabla.c_str());
    esIdentidad_.emplace(tabla, si);
    return si;
}

std::string ContadorIdentidad::TablaDelInsert(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO\\s+(?:main\\s*\\.\\s*)?(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return {};
    QString nombre = m.captured(1);
    if (nombre.startsWith(u'"')) nombre = nombre.mid(1, nombre.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (nombre.startsWith(u'[') || nombre.startsWith(u'`')) nombre = nombre.mid(1, nombre.size() - 2);
    const QByteArray propio = NombrePropio(nombre);
    if (propio.isEmpty()) return {};
    const std::string tabla = propio.toStdString();
    return EsIdentidad(tabla) ? tabla : std::string();
}

QByteArray ContadorIdentidad::NombrePropio(const QString& nombre) {
    QByteArray propio;
    if (!Corre(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {nombre.toUtf8()},
               nullptr, &propio))
        return {};
    return propio;
}

void ContadorIdentidad::FilaFallida(const QString& sql) {
    if (!db_) return;
    const std::string tabla = TablaDelInsert(sql);
    if (tabla.empty()) return;
    const QByteArray propio = QByteArray::fromStdString(tabla);
    long long seq = 0, maximo = 0;
    Corre(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1", {propio}, &seq);
    Corre(db_, ("SELECT coalesce(max(_rowid_), 0) FROM \"" + QByteArray(propio).replace("\"", "\"\"") + "\"").constData(), {},
          &maximo);
    long long& e = entregados_[tabla];
    e = Mas(std::max({e, seq, maximo}), 1);
}

bool ContadorIdentidad::Agotada(const QString& sql) {
    if (!db_) return false;
    const std::string tabla = TablaDelInsert(sql);
    if (tabla.empty()) return false;
    const auto e = entregados_.find(tabla);
    return (e != entregados_.end() && e->second == LLONG_MAX) || Contador(tabla) == LLONG_MAX;
}

bool ContadorIdentidad::Pendientes() {
    if (!db_) return false;
    for (const auto& [tabla, valor] : entregados_)
        if (EsIdentidad(tabla)) return true;
    return false;
}

void ContadorIdentidad::Guarda() {
    if (!db_) return;
    for (const auto& [tabla, valor] : entregados_)
        if (EsIdentidad(tabla)) Eleva(QByteArray::fromStdString(tabla), valor);
}

}  // namespace ado
