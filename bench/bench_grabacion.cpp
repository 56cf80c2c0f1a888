// The posting of a 20-line movement (40 entry lines, the numbering script, the audit row),
// committed durably through GrabacionMovimiento::ActualizarDatos, against raw SQLite doing the
// same work: the statements the engine prepared for that posting, with the values it bound,
// prepared once and bound, in one transaction, with the engine's pragmas and functions.
//
// A child process posts the same movements on its own copy of the demo database and records,
// through SQLite's statement trace, every statement the engine ran and its bound values; the
// timed postings run without the trace. Posting and replay alternate (which goes first turns
// each time) on two copies of the same file, so that both write the same rows into the same
// state. Two baselines: the replay of the writes alone (the rows), and of the writes with the
// posting's reads.
//   bench_grabacion [postings per round] [rounds]   (10 and 7 by default)
#include "Comun.h"
#include "costcentres/ClsCCosto.h"
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "movements/Grabacion.h"
#include "platform/Dialogos.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "startup/ContextoUsuario.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using bench::Procesador;
using bench::SinDialogos;
using bench::Ingreso;

namespace {




// ---------------------------------------------------------------- capture

// One statement as the engine ran it: its prepared text and, by parameter number, the value it
// bound (type 'i' whole number, 'r' real, 't' text, 'n' null).
struct Valor {
    int numero = 0;
    char tipo = 'n';
    qint64 entero = 0;
    double real = 0;
    QByteArray texto;
};
struct Corrida {
    QByteArray sql;
    bool lectura = false;
    std::vector<Valor> valores;
};

QDataStream& operator<<(QDataStream& s, const Corrida& c) {
    s << c.sql << c.lectura << quint32(c.valores.size());
    for (const Valor& v : c.valores) s << v.numero << qint8(v.tipo) << v.entero << v.real << v.texto;
    return s;
}
QDataStream& operator>>(QDataStream& s, Corrida& c) {
    quint32 n = 0;
    s >> c.sql >> c.lectura >> n;
    c.valores.resize(n);
    for (Valor& v : c.valores) {
        qint8 t = 0;
        s >> v.numero >> t >> v.entero >> v.real >> v.texto;
        v.tipo = char(t);
    }
    return s;
}

bool gCapturando = false;
QByteArray gArchivoCapturado;
std::vector<Corrida>* gCapturadas = nullptr;

// The values of the expanded text at the places of the ?N of the prepared one (SQLite writes a
// text as a quoted literal, a real with a point or an exponent, NULL as NULL).
bool LeeValores(const char* u, const char* e, std::vector<Valor>& valores) {
    while (*u) {
        if (*u == '\'' || *u == '"') {
            // A quoted text of the prepared statement itself: the same in both.
            const char q = *u;
            if (*e != q) return false;
            ++u, ++e;
            while (*u) {
                if (*u != *e) return false;
                if (*u == q) {
                    if (u[1] == q) {
                        u += 2, e += 2;
                        continue;
                    }
                    ++u, ++e;
                    break;
                }
                ++u, ++e;
            }
            continue;
        }
        if (*u == '?' && u[1] >= '0' && u[1] <= '9') {
            Valor v;
            ++u;
            while (*u >= '0' && *u <= '9') v.numero = v.numero * 10 + (*u++ - '0');
            if (*e == '\'') {
                v.tipo = 't';
                ++e;
                while (*e) {
                    if (*e == '\'') {
                        if (e[1] == '\'') { v.texto += '\''; e += 2; continue; }
                        ++e;
                        break;
                    }
                    v.texto += *e++;
                }
            } else if (*e == 'x' && e[1] == '\'') {
                // A blob, as x'hex' (the engine's own rows carry some).
                v.tipo = 'b';
                const char* ini = e += 2;
                while (*e && *e != '\'') ++e;
                v.texto = QByteArray::fromHex(QByteArray(ini, int(e - ini)));
                if (*e) ++e;
            } else if (qstrncmp(e, "NULL", 4) == 0) {
                v.tipo = 'n';
                e += 4;
            } else {
                const char* ini = e;
                if (*e == '-' || *e == '+') ++e;
                bool real = false;
                while ((*e >= '0' && *e <= '9') || *e == '.' || *e == 'e' || *e == 'E' ||
                       ((*e == '-' || *e == '+') && (e[-1] == 'e' || e[-1] == 'E'))) {
                    real = real || *e == '.' || *e == 'e' || *e == 'E';
                    ++e;
                }
                const QByteArray n(ini, int(e - ini));
                if (real) {
                    v.tipo = 'r';
                    v.real = n.toDouble();
                } else {
                    v.tipo = 'i';
                    v.entero = n.toLongLong();
                }
            }
            valores.push_back(std::move(v));
            continue;
        }
        if (*u != *e) return false;
        ++u, ++e;
    }
    return *e == 0;
}

int Traza(unsigned, void*, void* p, void* x) {
    if (!gCapturando || !gCapturadas) return 0;
    sqlite3_stmt* st = static_cast<sqlite3_stmt*>(p);
    const char* texto = static_cast<const char*>(x);
    if (qstrncmp(texto, "--", 2) == 0) return 0;  // a trigger's program, part of its statement
    const char* archivo = sqlite3_db_filename(sqlite3_db_handle(st), "main");
    if (!archivo || gArchivoCapturado != archivo) return 0;
    Corrida c;
    c.sql = sqlite3_sql(st);
    c.lectura = sqlite3_stmt_readonly(st) != 0;
    char* expandido = sqlite3_expanded_sql(st);
    if (!expandido || !LeeValores(c.sql.constData(), expandido, c.valores)) {
        std::fprintf(stderr, "cannot read the values of: %s\n", c.sql.constData());
        std::exit(1);
    }
    sqlite3_free(expandido);
    gCapturadas->push_back(std::move(c));
    return 0;
}

int InstalaTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza, nullptr);
    return SQLITE_OK;
}

// ---------------------------------------------------------------- the program's side

// The posting's setting: the demo database at `archivo`, the administrator, cash box 1.
bool AbrePrograma(const QString& carpeta, const QString& archivo) {
    DB_Dll& db = gDbPrincipal();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = archivo;
    db.gUsuario = QStringLiteral("sa");
    db.gLogErr = carpeta + QStringLiteral("/VLERR.LOG");
    db.OpenServerADODB(false, 3, QString(), false, false);
    gUsuarioActual = QStringLiteral("ADMIN");
    gUnidadNegocio = QStringLiteral("   1");
    gCajaActual = QStringLiteral("   1");
    return db.gOpenFlag;
}

bool Postea(GrabacionMovimiento& g, int i, SinDialogos& d) {
    const ResultadoGrabacion r = g.ActualizarDatos(Ingreso(6 + i), ContextoDeSesion());
    if (r.HayError || d.mostrados) {
        std::fprintf(stderr, "posting %d failed\n", i + 1);
        return false;
    }
    return true;
}

// The child: posts `total` movements on `archivo` under the trace and writes what ran.
int Captura(const QString& carpeta, const QString& archivo, const QString& salida, int total) {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstalaTraza));
    SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    gArchivoCapturado = QFile::encodeName(archivo);
    if (!AbrePrograma(carpeta, archivo)) return 1;
    ClsCCosto centros;
    GrabacionMovimiento grabacion(centros);
    QFile f(salida);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    QDataStream s(&f);
    for (int i = 0; i < total; ++i) {
        std::vector<Corrida> capturadas;
        gCapturadas = &capturadas;
        gCapturando = true;
        if (!Postea(grabacion, i, dialogos)) return 1;
        gCapturando = false;
        s << quint32(capturadas.size());
        for (const Corrida& c : capturadas) s << c;
    }
    ServicioDialogos::Instalar(nullptr);
    return 0;
}

// ---------------------------------------------------------------- raw SQLite

bool EsTransaccion(const QByteArray& sql) {
    const QByteArray t = sql.trimmed().left(9).toUpper();
    return t.startsWith("BEGIN") || t.startsWith("COMMIT") || t.startsWith("ROLLBACK") || t.startsWith("END") ||
           t.startsWith("SAVEPOINT") || t.startsWith("RELEASE");
}

struct Crudo {
    sqlite3* db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> preparadas;
    sqlite3_stmt *ini = nullptr, *fin = nullptr;

    explicit Crudo(const QString& archivo) {
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db, 30000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", nullptr, nullptr,
                     nullptr);
        ado::RegistraFuncionesTsql(db);
        sqlite3_extended_result_codes(db, 1);
        ini = Prepara("BEGIN IMMEDIATE");
        fin = Prepara("COMMIT");
    }
    ~Crudo() {
        for (sqlite3_stmt* st : std::as_const(preparadas)) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    sqlite3_stmt* Prepara(const QByteArray& sql) {
        auto it = preparadas.find(sql);
        if (it != preparadas.end()) return *it;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw SQLite cannot prepare: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
            std::exit(1);
        }
        preparadas.insert(sql, st);
        return st;
    }
    void Corre(sqlite3_stmt* st) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(st, i); break;
                case SQLITE_TEXT: (void)sqlite3_column_text(st, i); break;
                default: break;
                }
            }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "raw SQLite: %s\n%s\n", sqlite3_errmsg(db), sqlite3_sql(st));
            std::exit(1);
        }
        sqlite3_reset(st);
    }
    // One posting's statements (its reads too, or the writes alone) in one transaction.
    void Replay(const std::vector<Corrida>& corridas, bool lecturas) {
        Corre(ini);
        for (const Corrida& c : corridas) {
            if ((c.lectura && !lecturas) || EsTransaccion(c.sql)) continue;
            sqlite3_stmt* st = Prepara(c.sql);
            for (const Valor& v : c.valores) {
                switch (v.tipo) {
                case 'i': sqlite3_bind_int64(st, v.numero, v.entero); break;
                case 'r': sqlite3_bind_double(st, v.numero, v.real); break;
                case 't': sqlite3_bind_text(st, v.numero, v.texto.constData(), int(v.texto.size()), SQLITE_STATIC); break;
                case 'b': sqlite3_bind_blob(st, v.numero, v.texto.constData(), int(v.texto.size()), SQLITE_STATIC); break;
                default: sqlite3_bind_null(st, v.numero); break;
                }
            }
            Corre(st);
        }
        Corre(fin);
    }
};

struct Cifras {
    std::vector<double> valores;
    double Mediana() const {
        std::vector<double> v = valores;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double Minimo() const { return *std::min_element(valores.begin(), valores.end()); }
    double Maximo() const { return *std::max_element(valores.begin(), valores.end()); }
    QString Texto(const char* unidad) const {
        return QString::asprintf("median %.2f%s (%.2f to %.2f)", Mediana(), unidad, Minimo(), Maximo());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 5 && QByteArray(argv[1]) == "--captura") {
        QCoreApplication app(argc, argv);
        return Captura(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                       std::atoi(argv[5]));
    }
    QCoreApplication app(argc, argv);
    const int porRonda = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rondas = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const int total = 1 + porRonda * rondas;  // the first posting warms both sides up, untimed
    QTemporaryDir dir;
    if (!bench::DemoEn(dir)) return 1;
    const QString programa = dir.filePath(QStringLiteral("DEMO.sqlite"));
    const QString crudo = dir.filePath(QStringLiteral("CRUDO.sqlite"));
    const QString captura = dir.filePath(QStringLiteral("CAPTURA.sqlite"));
    const QString corridas = dir.filePath(QStringLiteral("corridas.bin"));
    if (!QFile::copy(programa, crudo) || !QFile::copy(programa, captura)) return 1;

    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedChannels);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--captura"), dir.path(), captura, corridas, QString::number(total)});
    if (!hijo.waitForFinished(600000) || hijo.exitCode() != 0) {
        std::fprintf(stderr, "the capture did not finish\n");
        return 1;
    }
    std::vector<std::vector<Corrida>> capturadas;
    {
        QFile f(corridas);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        QDataStream s(&f);
        for (int i = 0; i < total; ++i) {
            quint32 n = 0;
            s >> n;
            std::vector<Corrida> c(n);
            for (Corrida& x : c) s >> x;
            capturadas.push_back(std::move(c));
        }
    }
    size_t lecturas = 0, escrituras = 0;
    for (const Corrida& c : capturadas.back()) (c.lectura ? lecturas : escrituras) += EsTransaccion(c.sql) ? 0 : 1;

    SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    if (!AbrePrograma(dir.path(), programa)) {
        std::fprintf(stderr, "cannot open the demo database\n");
        return 1;
    }
    ClsCCosto centros;
    GrabacionMovimiento grabacion(centros);
    // Two raw databases: the writes alone, and the writes with the reads.
    const QString crudoLecturas = dir.filePath(QStringLiteral("CRUDO2.sqlite"));
    QFile::copy(crudo, crudoLecturas);
    Crudo soloFilas(crudo), conLecturas(crudoLecturas);

    if (!Postea(grabacion, 0, dialogos)) return 1;
    soloFilas.Replay(capturadas[0], false);
    conLecturas.Replay(capturadas[0], true);

    // Per round: ms of wall and processor time of each side; ratios per round.
    Cifras pared[3], cpu[3], razonPared[2], razonCpu[2];
    for (int r = 0, i = 1; r < rondas; ++r) {
        double w[3] = {0, 0, 0}, c[3] = {0, 0, 0};
        for (int k = 0; k < porRonda; ++k, ++i) {
            for (int j = 0; j < 3; ++j) {
                const int cual = (j + k + r) % 3;
                QElapsedTimer t;
                const double p0 = Procesador();
                t.start();
                if (cual == 0) {
                    if (!Postea(grabacion, i, dialogos)) return 1;
                } else {
                    (cual == 1 ? soloFilas : conLecturas).Replay(capturadas[size_t(i)], cual == 2);
                }
                w[cual] += double(t.nsecsElapsed()) / 1e6;
                c[cual] += Procesador() - p0;
            }
        }
        for (int j = 0; j < 3; ++j) {
            pared[j].valores.push_back(w[j] / porRonda);
            cpu[j].valores.push_back(c[j] / porRonda);
        }
        for (int j = 0; j < 2; ++j) {
            razonPared[j].valores.push_back(w[0] / w[j + 1]);
            razonCpu[j].valores.push_back(c[0] / c[j + 1]);
        }
    }
    ServicioDialogos::Instalar(nullptr);
    std::printf("20-line movement posted durably (ActualizarDatos), %d rounds of %d postings, ms per posting:\n", rondas,
                porRonda);
    std::printf("  posting:                    wall %s, processor %s\n", qPrintable(pared[0].Texto(" ms")),
                qPrintable(cpu[0].Texto(" ms")));
    std::printf("  raw SQLite, its %zu writes:  wall %s, processor %s\n", escrituras, qPrintable(pared[1].Texto(" ms")),
                qPrintable(cpu[1].Texto(" ms")));
    std::printf("  raw SQLite, with its %zu reads: wall %s, processor %s\n", lecturas, qPrintable(pared[2].Texto(" ms")),
                qPrintable(cpu[2].Texto(" ms")));
    std::printf("posting with its reads vs raw SQLite writing the rows alone: wall %s, processor %s\n",
                qPrintable(razonPared[0].Texto("x")), qPrintable(razonCpu[0].Texto("x")));
    std::printf("posting vs raw SQLite doing its reads and writes: wall %s, processor %s\n",
                qPrintable(razonPared[1].Texto("x")), qPrintable(razonCpu[1].Texto("x")));
    std::printf("posting vs raw SQLite: wall %.2fx, processor %.2fx\n", razonPared[1].Mediana(), razonCpu[1].Mediana());
    return 0;
}
