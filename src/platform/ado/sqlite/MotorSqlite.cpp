// The SQLite engine's connection: opening a database file (read-only when it cannot be written),
// the pragmas and functions of each connection, changing database, the command time-out.
#include "platform/ado/sqlite/MotorSqliteInterno.h"

#include "platform/ado/funciones/FuncionProtegida.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "platform/Salida.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ado {

using namespace motorsqlite;

bool CreaBaseVacia(const QString& archivo, QString* error) {
    QFile::remove(archivo);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Setting WAL writes the file's first page: from then on it is a database, not an empty file.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// The longest value a connection holds, in bytes: far past what any column of the suite holds.
constexpr int kLargoMaximoValor = 100 * 1000 * 1000;

// A statement whose comparisons were cut short past the time-out never commits (SQLite undoes
// it); the IDENTITY counters' own check follows.
int ConfirmaSqlite(void* p) noexcept {
    auto* m = static_cast<MotorSqlite*>(p);
    if (m->plazo_.sinComparar) return 1;
    return ContadorIdentidad::AlConfirmar(&m->identidades_);
}

// SQLite's own busy time-out, with one thing more: a wait given up ends its statement with the
// lock's error, which SQLite's check of the command's end as the statement stops (each check of
// a caller's statement reads the clock) would otherwise turn into the time-out's whenever the
// wait ran to the end of the command's time. The rest of that statement is checked as the
// engine's own are. A signal that is to end the program, or the display's loss, ends the wait at
// once, as the wait's end.
int EsperaBloqueoSqlite(void* p, int veces) noexcept {
    auto* m = static_cast<MotorSqlite*>(p);
    static constexpr int kEsperas[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kPrevias[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int n = int(std::size(kEsperas));
    long espera = kEsperas[std::min(veces, n - 1)];
    const long previa = veces < n ? kPrevias[veces] : kPrevias[n - 1] + espera * (veces - (n - 1));
    if (previa + espera > m->esperaActual_) espera = m->esperaActual_ - previa;
    if (espera <= 0 || Salida::FinPendiente()) {
        m->plazo_.cortable = false;
        return 0;
    }
    sqlite3_sleep(int(espera));
    return 1;
}

// tsql_valoridentidad(table): before a trigger's INSERT that gives the table's IDENTITY column its
// value; only while SET IDENTITY_INSERT names that table on this connection (else 544).
void ValorIdentidadSqlite(sqlite3_context* c, int, sqlite3_value** a) {
    const auto* m = static_cast<const MotorSqlite*>(sqlite3_user_data(c));
    const QString tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[0])));
    if (m->tablaValorIdentidad().compare(tabla, Qt::CaseInsensitive) == 0) return sqlite3_result_int(c, 1);
    const QByteArray b = QString("#544#Cannot insert explicit value for identity column in table '%1' when "
                                 "IDENTITY_INSERT is set to OFF.").arg(tabla).toUtf8();
    sqlite3_result_error(c, b.constData(), int(b.size()));
}

// @@TRANCOUNT: the depth of the transaction this connection has open (0 outside one).
void TrancountSqlite(sqlite3_context* c, int, sqlite3_value**) {
    const auto* m = static_cast<const MotorSqlite*>(sqlite3_user_data(c));
    sqlite3_result_int(c, sqlite3_get_autocommit(sqlite3_context_db_handle(c)) ? 0 : m->nivelTransaccion());
}

namespace {

// The connections open in this process, each with the process that opened it. Never destroyed:
// the close at the exit runs after the statics made later are gone.
std::mutex& GuardiaAbiertas() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<MotorSqlite*, pid_t>& Abiertas() {
    static auto* a = new std::map<MotorSqlite*, pid_t>;
    return *a;
}

// SQLite copies the log into the file only when the last connection to it closes, and a program
// leaves by exit() with connections its windows and objects made on the heap still hold: the
// file would be left with its last commits in the `-wal` alone. At the exit, however it comes,
// every connection still open is closed, as its owner would. Not a child's copies after a fork:
// they belong to the parent, whose log a close here would take for nobody's.
void CierraAlSalir() {
    std::vector<MotorSqlite*> propias;
    {
        const std::lock_guard<std::mutex> guardia(GuardiaAbiertas());
        for (const auto& [motor, proceso] : Abiertas())
            if (proceso == ::getpid()) propias.push_back(motor);
    }
    for (MotorSqlite* m : propias) m->cerrar();
}

void AnotaAbierta(MotorSqlite* m, bool abierta) {
    const std::lock_guard<std::mutex> guardia(GuardiaAbiertas());
    if (!abierta) {
        Abiertas().erase(m);
        return;
    }
    static const bool alSalir = (std::atexit(CierraAlSalir), true);
    (void)alSalir;
    Abiertas()[m] = ::getpid();
}

}  // namespace

MotorSqlite::MotorSqlite() {
    ctx_.columnas = [this](const QString& t) -> const QHash<QString, QString>& { return columnasDe(t).tipos; };
    ctx_.orden = [this](const QString& t) { return columnasDe(t).orden; };
    ctx_.identidad = [this](const QString& t) { return columnasDe(t).identidad; };
    ctx_.disparadores = [this] { return disparadores(); };
    ctx_.leidasPorVista = [this](const QString& t) { return leidasPorVista(t); };
    ctx_.claves = [this](const QString& t) { return clavesDe(t); };
}

MotorSqlite::~MotorSqlite() { cerrar(); }

bool MotorSqlite::abrir(const ParametrosConexion& p, const Destino& d, int tiempoConexion, Errors& err) {
    tiempoConexion_ = tiempoConexion;
    // A database named by its path answers to the file's name, as a server database would.
    nombreBase_ = d.archivoLocal || QDir::isAbsolutePath(p.baseDatos().trimmed()) ? QFileInfo(d.archivo).completeBaseName()
                                                                                : p.baseDatos().trimmed();
    return abreArchivo(d.archivo, d.archivoLocal, err);
}

bool MotorSqlite::abreArchivo(const QString& archivo, bool local, Errors& err) {
    const QFileInfo fi(archivo);
    auto falla = [&](const char* estadoLocal, long nativo, const QString& texto) {
        err.Append(Entrada(E_FAIL_PROVEEDOR, nativo, local ? estadoLocal : "42000", texto));
        return false;
    };
    // A database that is not there is refused: creating an empty file would hide the mistake. An
    // empty file (a copy that failed) is no database either: opened, it would become an empty one.
    if (archivo.trimmed().isEmpty() || !fi.exists() || (fi.isFile() && fi.size() == 0)) {
        if (local && !fi.absoluteDir().exists())
            return falla("3044", 0, QString("'%1' is not a valid path.").arg(archivo));
        return falla("3024", 4060,
                     QString("Cannot open database \"%1\" requested by the login. The login failed.")
                             .arg(local ? archivo : nombreBase_) +
                         (local ? QString()
                                : QString(" The file \"%1\" %2.").arg(archivo, fi.exists() ? "is empty" : "does not exist")));
    }
    const QByteArray ruta = QFile::encodeName(archivo);
    // One file under two names gives each name its own write-ahead log: refused before it is
    // touched. A symbolic link is one name of what it points to.
    struct stat antes {};
    if (::stat(ruta.constData(), &antes) == 0 && S_ISREG(antes.st_mode) && antes.st_nlink > 1)
        return falla("3051", 4060, QString("Cannot open database \"%1\": %2")
                                       .arg(local ? archivo : nombreBase_,
                                            ErrorDeEnlaces(archivo, (unsigned long)antes.st_nlink).Description));
    // A log left beside it that was provably written for another file, or for this one before it
    // was written otherwise, would damage it: refused before SQLite applies it.
    const QString real = fi.canonicalFilePath();
    Bitacora::Tenencia tenencia(QFile::encodeName(real));
    if (tenencia.Ajena())
        return falla("3051", 4060, QString("Cannot open database \"%1\": %2")
                                       .arg(local ? archivo : nombreBase_, ErrorDeBitacoraAjena(real).Description));
    const int espera = (tiempoConexion_ > 0 ? tiempoConexion_ : 15) * 1000;
    sqlite3* db = nullptr;
    // Another program starting or ending may hold the file for a moment: the busy time-out is set
    // before anything touches the file, so such a lock is waited out up to the connection time-out.
    auto abre = [&](const QByteArray& nombre, int banderas) {
        sqlite3_close(db);
        db = nullptr;
        const int rc = sqlite3_open_v2(nombre.constData(), &db, banderas | SQLITE_OPEN_NOMUTEX, nullptr);
        // Until the open is accepted, closing copies nothing into the file: a failed open (a log
        // it cannot read, a file it finds damaged, a name changed meanwhile) writes nothing.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (db) sqlite3_busy_timeout(db, espera);
        return rc;
    };
    auto pragmas = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
    bool soloLectura = false;
    // WAL lets several programs share the file; FULL makes a commit survive a power loss. The
    // passing tables of IN lists, UNION and sorts stay in memory: each made as a temporary file
    // costs milliseconds (a trigger's statements make them for every row written).
    int rc = abre(ruta, SQLITE_OPEN_READWRITE);
    if (rc == SQLITE_OK)
        rc = pragmas("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY;");
    const int base = db ? sqlite3_extended_errcode(db) & 0xff : rc & 0xff;
    if (rc != SQLITE_OK && (base == SQLITE_READONLY || base == SQLITE_CANTOPEN || base == SQLITE_PERM) && fi.isReadable()) {
        // A read-only folder or file (a read-only share, a user without write rights): the
        // database is opened for reading; writes fail saying that it is read-only.
        soloLectura = true;
        rc = abre(ruta, SQLITE_OPEN_READONLY);
        if (rc == SQLITE_OK) rc = pragmas("PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY; SELECT count(*) FROM sqlite_master;");
        if (rc != SQLITE_OK) {
            // Without write rights to the folder, the shared-memory file of WAL cannot be made:
            // the file is read as it stands.
            const QByteArray uri = QUrl::fromLocalFile(archivo).toEncoded() + "?immutable=1";
            rc = abre(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            if (rc == SQLITE_OK) rc = pragmas("PRAGMA temp_store=MEMORY; SELECT count(*) FROM sqlite_master;");
        }
    }
    if (rc != SQLITE_OK) {
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        const int err0 = db ? sqlite3_system_errno(db) : 0;
        const Error e = ErrorDeAlmacen(ext, err0, archivo);
        sqlite3_close(db);
        return falla("3051", 4060, QString("Cannot open database \"%1\": %2").arg(local ? archivo : nombreBase_, e.Description));
    }
    // The file opened is the one the name gave before: a rename meanwhile is refused.
    struct stat abierto {};
    if (::stat(ruta.constData(), &abierto) != 0 || abierto.st_dev != antes.st_dev || abierto.st_ino != antes.st_ino ||
        abierto.st_nlink > 1) {
        sqlite3_close(db);
        return falla("3051", 4060, QString("Cannot open database \"%1\": %2")
                                       .arg(local ? archivo : nombreBase_, ErrorDeNombreCambiado(archivo).Description));
    }
    // Changing database: the current one is left only once the new one is open, so that a
    // database that cannot be opened leaves the connection where it was.
    cerrar();
    db_ = db;
    tenencia_ = std::move(tenencia);
    archivo_ = archivo;
    rutaArchivo_ = ruta;
    dispositivo_ = quint64(abierto.st_dev);
    nodo_ = quint64(abierto.st_ino);
    nombreCambiado_ = false;
    soloLectura_ = soloLectura;
    AnotaAbierta(this, true);
    // Accepted: the last program to close copies the log into the file. Before anything writes
    // (the trigram index, the marks): every log this connection begins opens with a mark.
    if (!soloLectura_) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        bitacora_.Instala(db_, QFile::encodeName(real), espera);
    }
    RegistraFuncionesTsql(db_);
    CuentaDisparadores(db_, &enDisparador_);
    LimitaFunciones(db_, &plazo_);
    // No single value reaches gigabytes, whatever builds it (texts joined, a max column's REPLACE).
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kLargoMaximoValor);
    trigramas::Registra(db_);
    if (!soloLectura_) trigramas::Asegura(db_);
    sqlite3_extended_result_codes(db_, 1);
    identidades_.Instala(db_, soloLectura_ ? QString() : archivo);
    sqlite3_commit_hook(db_, &ConfirmaSqlite, this);
    sqlite3_create_function(db_, "tsql_trancount", 0, SQLITE_UTF8, this, &Protegida<TrancountSqlite>, nullptr, nullptr);
    sqlite3_create_function(db_, "tsql_valoridentidad", 1, SQLITE_UTF8, this, &Protegida<ValorIdentidadSqlite>, nullptr,
                            nullptr);
    muralla::Instala(db_);
    tiempoComando(tiempoComando_);
    ctx_.baseDatos = nombreBase_;
    nivel_ = 0;
    return true;
}

void MotorSqlite::cerrar() {
    if (!db_) return;
    identidades_.Cierra(nivel_ == 0 && !condenada_ && sqlite3_get_autocommit(db_));
    finalizaPreparadas();
    for (sqlite3_stmt* st : std::as_const(sueltas_)) sqlite3_finalize(st);
    for (const auto& f : fijas_) sqlite3_finalize(f.second);
    fijas_.clear();
    sueltas_.clear();
    lotes_.clear();
    columnas_.clear();
    bitacora_.Cierra();
    sqlite3_close_v2(db_);
    AnotaAbierta(this, false);
    tenencia_.Suelta();
    db_ = nullptr;
    identidades_.Instala(nullptr);
    nivel_ = 0;
    condenada_ = false;
    esperaBloqueo_ = -1;
    anulaAlFallar_ = false;
    puntosGuardados_.clear();
}

bool MotorSqlite::cambiaBaseDatos(const QString& nombre, Errors& err) {
    const QString n = nombre.trimmed();
    if (n.isEmpty() || n.compare(nombreBase_, Qt::CaseInsensitive) == 0) return true;
    const QString archivo = ArchivoDeBase(n);
    if (QFileInfo(archivo) == QFileInfo(archivo_)) return true;
    if (!QFileInfo::exists(archivo)) {
        err.Append(Entrada(E_FAIL_PROVEEDOR, 911, "08004",
                           QString("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(n)));
        return false;
    }
    const QString antes = nombreBase_;
    nombreBase_ = n;
    if (abreArchivo(archivo, false, err)) return true;
    nombreBase_ = antes;
    return false;
}

bool MotorSqlite::nombreVigente(bool sola) {
    // One stat per write transaction: SQLite itself writes on through a name that is gone.
    struct stat st {};
    if (::stat(rutaArchivo_.constData(), &st) == 0 && quint64(st.st_dev) == dispositivo_ && quint64(st.st_ino) == nodo_) {
        // A write on its own that would begin a new log: the log opens with the mark first. Not
        // waited for: a program writing now begins the log itself, and the write's own wait is
        // the one its time-out allows.
        if (sola && !soloLectura_ && bitacora_.Fresca()) {
            sqlite3_busy_timeout(db_, 0);
            Errors descarte;
            if (exec("BEGIN IMMEDIATE", descarte) && !exec("COMMIT", descarte)) exec("ROLLBACK", descarte);
            tiempoComando(tiempoComando_);
        }
        return true;
    }
    nombreCambiado_ = true;
    return false;
}

void MotorSqlite::tiempoComando(int segundos) {
    tiempoComando_ = segundos;
    int espera = segundos <= 0 ? INT_MAX : segundos * 1000;
    if (esperaBloqueo_ >= 0 && esperaBloqueo_ < espera) espera = int(esperaBloqueo_);
    // 0 takes the busy handler away: a held lock is reported at once.
    esperaActual_ = espera;
    if (db_) sqlite3_busy_handler(db_, espera > 0 ? &EsperaBloqueoSqlite : nullptr, this);
}

void MotorSqlite::empiezaComando() {
    plazo_.trabajo = plazo_.pasos = 0;
    plazo_.pasado = plazo_.sinComparar = plazo_.cortable = false;
    plazo_.hay = tiempoComando_ > 0;
    if (plazo_.hay) plazo_.limite = std::chrono::steady_clock::now() + std::chrono::seconds(tiempoComando_);
}

}  // namespace ado
