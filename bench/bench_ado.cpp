// Cost of the ADO layer over the embedded engine, measured against SQLite at its best: the same
// work through the layer (T-SQL rewritten on the way, values read into the platform's types)
// and as statements prepared once with their values bound, on the same schema and pragmas (WAL,
// synchronous FULL). Also against a plain schema without the emulation's checks and triggers.
// Each figure is the median of several rounds; in each round the contestants run in rotated
// order, so that the disk's moods weigh on all alike. Run on disk and in memory (/dev/shm),
// where fsync costs nothing and only the CPU work remains.
// Last, the cost of opening a file at rest and its first commit, against SQLite opening it.
//   bench_ado [transactions per round] [selects per round] [rounds]
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"
#include "platform/ado/sqlite/MotorSqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace {

// The schema as the program writes it, in T-SQL, run through the layer by Base: several statements
// in one text, separated only by line breaks. Its one numerator row, 'ASIENTO' at 0, is what every
// posting's UPDATE increments.
const char* const kEsquema =
    "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) NOT NULL, NUMERO int NOT NULL, LINEA int NOT NULL,\n"
    "  CUENTA varchar(20) NOT NULL, DEBE money NULL, HABER money NULL, FECHA datetime NULL, DETALLE varchar(60) NULL,\n"
    "  SUCURSAL char(4) NULL, CONSTRAINT PK_MV_ASIENTOS PRIMARY KEY (ID))\n"
    "CREATE TABLE TA_NUMERADOR (CLAVE varchar(20) NOT NULL PRIMARY KEY, VALOR int NOT NULL)\n"
    "INSERT INTO TA_NUMERADOR (CLAVE, VALOR) VALUES ('ASIENTO', 0)";
// The same two tables and seed row as SQLite's own SQL, run straight with sqlite3_exec: the
// IDENTITY key becomes INTEGER PRIMARY KEY AUTOINCREMENT, and the statements end in semicolons.
const char* const kEsquemaPlano =
    "CREATE TABLE MV_ASIENTOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, NUMERO int NOT NULL, LINEA int NOT NULL,"
    " CUENTA varchar(20) NOT NULL, DEBE money, HABER money, FECHA datetime, DETALLE varchar(60), SUCURSAL char(4));"
    "CREATE TABLE TA_NUMERADOR (CLAVE varchar(20) NOT NULL PRIMARY KEY, VALOR int NOT NULL);"
    "INSERT INTO TA_NUMERADOR (CLAVE, VALOR) VALUES ('ASIENTO', 0);";

// One line's values as the program holds them (texts as QString), whoever sends them.
struct Valores {
    // Each field is derived only from the transaction t and the line l, so the layer and the
    // prepared path store equal values for the same pair.
    QString cuenta, fecha, detalle, sucursal;
    // For t = 3, l = 9: cuenta "1.1.2", fecha "2024-03-13T10:22:33", detalle "Detalle 3-9",
    // sucursal "S0". The day 10 + t % 18 stays within 10 to 27, so every date is valid.
    Valores(int t, int l)
        : cuenta(QStringLiteral("1.1.") + QString::number(l % 7)),
          fecha(QStringLiteral("2024-03-") + QString::number(10 + t % 18) + QStringLiteral("T10:22:33")),
          detalle(QStringLiteral("Detalle ") + QString::number(t) + QLatin1Char('-') + QString::number(l)),
          sucursal(QLatin1Char('S') + QString::number(l % 3)) {}
};

// The statement as the program's builders write it: the values joined into the text.
QString Insercion(int t, int l) {
    // The values hold no quote characters, so they are joined into the text unescaped.
    const Valores v(t, l);
    QString s;
    // Reserved once, so the appends do not regrow it; a statement for small t runs to some 170
    // characters.
    s.reserve(200);
    s += QLatin1String("INSERT INTO MV_ASIENTOS (NUMERO, LINEA, CUENTA, DEBE, HABER, FECHA, DETALLE, SUCURSAL) VALUES (");
    // For t = 3, l = 9 the values read (3, 9, '1.1.2', 12.25, 0, '2024-03-13T10:22:33', 'Detalle
    // 3-9', 'S0'). DEBE is t + l with ".25" appended, the same amount Crudo binds as a double.
    s += QString::number(t) + QLatin1String(", ") + QString::number(l) + QLatin1String(", '") + v.cuenta +
         QLatin1String("', ") + QString::number(t + l) + QLatin1String(".25, 0, '") + v.fecha + QLatin1String("', '") +
         v.detalle + QLatin1String("', '") + v.sucursal + QLatin1String("')");
    return s;
}

// Owns one prepared statement and finalizes it on destruction. A failed prepare prints SQLite's
// message and the SQL, then ends the process, so a constructed Preparada always holds a statement.
struct Preparada {
    sqlite3_stmt* st = nullptr;
    Preparada(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql);
            std::exit(1);
        }
    }
    ~Preparada() { sqlite3_finalize(st); }
};

// Steps a statement and reads every value of every row as a program reading it would.
void Corre(sqlite3_stmt* st) {
    // Statements that return no rows (BEGIN, COMMIT, INSERT, UPDATE) finish on their first step,
    // so the loop body never runs for them.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: (void)sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: (void)sqlite3_column_double(st, i); break;
            // Text is turned into a QString, a cost the layer also pays when it reads values.
            case SQLITE_TEXT: (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); break;
            default: break;
            }
        }
    // The reset lets the same prepared statement run again on the next call; its bound values stay
    // until they are bound anew.
    sqlite3_reset(st);
}

// Raw SQLite, statements prepared once, values bound.
struct Crudo {
    sqlite3* db = nullptr;
    // Created in the constructor and deleted in the destructor, before the connection is closed.
    Preparada *ini, *fin, *upd, *ins, *sel;
    // `funciones` registers the layer's T-SQL functions on this connection, so the prepared
    // contestant carries what the layer's connection carries; the plain contestant goes without
    // them.
    Crudo(const QString& archivo, bool funciones) {
        // Read-write without create: the file must already exist, as Base makes it. NOMUTEX
        // because one thread uses the connection.
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // A locked database is waited on for up to 30 seconds instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 30000);
        // synchronous and foreign_keys hold only for this connection, so each Crudo sets them
        // again; WAL stays in the file once set.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
        if (funciones) ado::RegistraFuncionesTsql(db);
        // IMMEDIATE takes the write lock when the transaction begins rather than at its first
        // write.
        ini = new Preparada(db, "BEGIN IMMEDIATE");
        fin = new Preparada(db, "COMMIT");
        upd = new Preparada(db, "UPDATE TA_NUMERADOR SET VALOR = VALOR + 1 WHERE CLAVE = ?1");
        ins = new Preparada(db, "INSERT INTO MV_ASIENTOS (NUMERO, LINEA, CUENTA, DEBE, HABER, FECHA, DETALLE, SUCURSAL) "
                                "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7)");
        sel = new Preparada(db, "SELECT * FROM MV_ASIENTOS WHERE ID = ?1 LIMIT 1");
    }
    ~Crudo() {
        for (Preparada* p : {ini, fin, upd, ins, sel}) delete p;
        sqlite3_close(db);
    }
    // One transaction per t in [t0, t1): BEGIN, 40 line INSERTs, the numerator UPDATE, COMMIT, the
    // same work as Capa::escribe.
    void escribe(int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            Corre(ini->st);
            for (int l = 0; l < 40; ++l) {
                // The values as the layer stores them: char(n) padded, the date in its stored form.
                const Valores v(t, l);
                // The buffers are bound with SQLITE_STATIC, so they must outlive the step; they
                // live to the end of the iteration, after Corre has run the INSERT.
                const QByteArray cuenta = v.cuenta.toUtf8(), fecha = v.fecha.toUtf8(), detalle = v.detalle.toUtf8(),
                                 sucursal = v.sucursal.leftJustified(4).toUtf8();
                sqlite3_bind_int(ins->st, 1, t);
                sqlite3_bind_int(ins->st, 2, l);
                sqlite3_bind_text(ins->st, 3, cuenta.constData(), int(cuenta.size()), SQLITE_STATIC);
                // DEBE is bound as a number, t + l + 0.25, where the layer receives the text
                // "12.25" for t = 3, l = 9.
                sqlite3_bind_double(ins->st, 4, t + l + 0.25);
                sqlite3_bind_text(ins->st, 5, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
                sqlite3_bind_text(ins->st, 6, detalle.constData(), int(detalle.size()), SQLITE_STATIC);
                sqlite3_bind_text(ins->st, 7, sucursal.constData(), int(sucursal.size()), SQLITE_STATIC);
                Corre(ins->st);
            }
            sqlite3_bind_text(upd->st, 1, "ASIENTO", -1, SQLITE_STATIC);
            Corre(upd->st);
            Corre(fin->st);
        }
    }
    // Transactions of one INSERT into the IDENTITY table each.
    void unaFila(int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            Corre(ini->st);
            const Valores v(t, 0);
            const QByteArray cuenta = v.cuenta.toUtf8(), fecha = v.fecha.toUtf8(), detalle = v.detalle.toUtf8(),
                             sucursal = v.sucursal.leftJustified(4).toUtf8();
            sqlite3_bind_int(ins->st, 1, t);
            sqlite3_bind_int(ins->st, 2, 0);
            sqlite3_bind_text(ins->st, 3, cuenta.constData(), int(cuenta.size()), SQLITE_STATIC);
            sqlite3_bind_double(ins->st, 4, t + 0.25);
            sqlite3_bind_text(ins->st, 5, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins->st, 6, detalle.constData(), int(detalle.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins->st, 7, sucursal.constData(), int(sucursal.size()), SQLITE_STATIC);
            Corre(ins->st);
            // No numerator UPDATE here, matching Capa::unaFila.
            Corre(fin->st);
        }
    }
    void lee(int i0, int i1, int filas) {
        for (int i = i0; i < i1; ++i) {
            // Keys are scattered over 1..filas: with filas = 8000 and i = 3, 23757 % 8000 = 7757,
            // so ID 7758. The caller's filas counts only the rows written by escribe, so every key
            // finds a row.
            sqlite3_bind_int(sel->st, 1, 1 + (i * 7919) % filas);
            Corre(sel->st);
        }
    }
};

// The same three workloads through ado::Connection, each statement built as text for every call.
struct Capa {
    ado::Connection cn;
    explicit Capa(const QString& archivo) { cn.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";"); }
    void escribe(int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            cn.BeginTrans();
            for (int l = 0; l < 40; ++l) cn.Execute(Insercion(t, l));
            cn.Execute("UPDATE TA_NUMERADOR SET VALOR = VALOR + 1 WHERE CLAVE = 'ASIENTO'");
            cn.CommitTrans();
        }
    }
    void unaFila(int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            cn.BeginTrans();
            cn.Execute(Insercion(t, 0));
            cn.CommitTrans();
        }
    }
    void lee(int i0, int i1, int filas) {
        for (int i = i0; i < i1; ++i) {
            ado::Recordset rs;
            // Same key formula as Crudo::lee, so both read the same rows; TOP 1 and with(nolock)
            // are the T-SQL that the layer translates.
            rs.Open(QString("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE ID = %1").arg(1 + (i * 7919) % filas), cn);
            // Every field's Value is read, so the layer pays its conversions just as Corre does.
            if (!rs.Eof())
                for (int c = 0; c < rs.Fields().Count(); ++c) (void)rs[c].Value();
        }
    }
};

// Makes an empty base through the layer, then loads either the plain schema straight through
// SQLite or the T-SQL schema through a layer connection, and returns the file's path.
QString Base(const QString& carpeta, const char* nombre, bool plana) {
    const QString archivo = QDir(carpeta).filePath(QString::fromLatin1(nombre));
    ado::CreaBaseVacia(archivo);
    if (plana) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(archivo).constData(), &db);
        sqlite3_exec(db, kEsquemaPlano, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        ado::Connection c;
        c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
        c.Execute(QString::fromLatin1(kEsquema));
    }
    return archivo;
}

// Seconds, unlike bench::Procesador in Comun.h, which returns milliseconds; the per-INSERT figures
// are multiplied by 1e3 only when printed.
double Procesador() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Takes the element at size / 2: for five rounds the third smallest, for four the upper of the two
// middle ones.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Mide(const QString& donde, const char* etiqueta, int transacciones, int consultas, int rondas) {
    // The folder and the three files in it are removed when `dir` goes out of scope at the end of
    // the function.
    QTemporaryDir dir(donde + "/fondero-bench-XXXXXX");
    Crudo preparada(Base(dir.path(), "preparada.sqlite", false), true);
    Crudo plana(Base(dir.path(), "plana.sqlite", true), false);
    Capa capa(Base(dir.path(), "capa.sqlite", false));
    // [contestant][round] seconds
    std::vector<double> esc[3], lec[3];
    // Contestant 0 is prepared, 1 plain, 2 the layer; esc and lec use the same order, read back as
    // ep, eq, ec.
    const std::function<void(int, int)> escribe[3] = {[&](int a, int b) { preparada.escribe(a, b); },
                                                      [&](int a, int b) { plana.escribe(a, b); },
                                                      [&](int a, int b) { capa.escribe(a, b); }};
    // The count of transactions done so far. Each batch starts from it, so the numbering of t
    // keeps rising across rounds and stages.
    int hechas = 0;
    for (int r = 0; r < rondas; ++r) {
        double s[3] = {0, 0, 0};
        // Batches of 25 transactions. With r = 0 and k = 1 the order is plain, layer, prepared, so
        // each contestant leads one batch in three.
        for (int b0 = 0, k = 0; b0 < transacciones; b0 += 25, ++k) {
            const int b1 = std::min(transacciones, b0 + 25);
            for (int j = 0; j < 3; ++j) {
                const int cual = (j + k + r) % 3;
                QElapsedTimer t;
                t.start();
                escribe[cual](hechas + b0, hechas + b1);
                s[cual] += double(t.nsecsElapsed()) / 1e9;
            }
        }
        hechas += transacciones;
        for (int j = 0; j < 3; ++j) esc[j].push_back(s[j]);
    }
    // Each escribe transaction adds 40 rows to every base: 5 rounds of 200 give 1000 transactions,
    // so 40,000 rows with IDs 1 to 40,000.
    const int filas = hechas * 40;
    // One IDENTITY INSERT per transaction: wall and processor time of each, layer and prepared.
    std::vector<double> una[2], unaCpu[2];
    const std::function<void(int, int)> unaFila[2] = {[&](int a, int b) { preparada.unaFila(a, b); },
                                                      [&](int a, int b) { capa.unaFila(a, b); }};
    // At least 20 per round; the default 200 transactions give 100.
    const int unas = std::max(20, transacciones / 2);
    for (int r = 0; r < rondas; ++r) {
        double s[2] = {0, 0}, c[2] = {0, 0};
        for (int b0 = 0, k = 0; b0 < unas; b0 += 10, ++k) {
            const int b1 = std::min(unas, b0 + 10);
            for (int j = 0; j < 2; ++j) {
                // Batches of 10, with the one that goes first alternating by batch and by round.
                const int cual = (j + k + r) % 2;
                QElapsedTimer t;
                const double c0 = Procesador();
                t.start();
                unaFila[cual](hechas + b0, hechas + b1);
                s[cual] += double(t.nsecsElapsed()) / 1e9;
                c[cual] += Procesador() - c0;
            }
        }
        hechas += unas;
        for (int j = 0; j < 2; ++j) {
            // Stored per transaction: the round's total divided by `unas`.
            una[j].push_back(s[j] / unas);
            unaCpu[j].push_back(c[j] / unas);
        }
    }
    const std::function<void(int, int)> lee[3] = {[&](int a, int b) { preparada.lee(a, b, filas); },
                                                  [&](int a, int b) { plana.lee(a, b, filas); },
                                                  [&](int a, int b) { capa.lee(a, b, filas); }};
    for (int r = 0; r < rondas; ++r) {
        double s[3] = {0, 0, 0};
        for (int b0 = 0, k = 0; b0 < consultas; b0 += 500, ++k) {
            const int b1 = std::min(consultas, b0 + 500);
            for (int j = 0; j < 3; ++j) {
                const int cual = (j + k + r) % 3;
                QElapsedTimer t;
                t.start();
                // Offsetting by r * consultas makes each round read different keys.
                lee[cual](r * consultas + b0, r * consultas + b1);
                s[cual] += double(t.nsecsElapsed()) / 1e9;
            }
        }
        for (int j = 0; j < 3; ++j) lec[j].push_back(s[j]);
    }
    const double ep = Mediana(esc[0]), eq = Mediana(esc[1]), ec = Mediana(esc[2]);
    const double lp = Mediana(lec[0]), lq = Mediana(lec[1]), lc = Mediana(lec[2]);
    std::printf("%s (%s), median of %d rounds\n", etiqueta, donde.toUtf8().constData(), rondas);
    // Printed in the order layer, prepared, plain, unlike the vectors' order.
    std::printf("  postings (%d transactions of 40 INSERTs + 1 UPDATE): layer %.3f s, prepared %.3f s, plain %.3f s\n",
                transacciones, ec, ep, eq);
    std::printf("    layer / prepared SQLite: %.2f (goal at most 1.20); layer / plain schema: %.2f\n", ec / ep, ec / eq);
    std::printf("  one IDENTITY INSERT per transaction (%d): layer %.2f ms wall / %.2f ms processor, prepared %.2f ms "
                "wall / %.2f ms processor\n",
                unas, Mediana(una[1]) * 1e3, Mediana(unaCpu[1]) * 1e3, Mediana(una[0]) * 1e3, Mediana(unaCpu[0]) * 1e3);
    std::printf("  single-row reads (%d SELECT TOP 1 ... with(nolock) by key): layer %.3f s, prepared %.3f s, plain %.3f s\n",
                consultas, lc, lp, lq);
    std::printf("    layer / prepared SQLite: %.2f (goal at most 1.30); layer / plain schema: %.2f\n", lc / lp, lc / lq);
}

// A file at rest (every program closed) opened, given its first commit (one INSERT) and closed,
// `veces` times: through the layer and as prepared SQLite with the same pragmas, alternated. Of
// the layer, the open and the first commit apart.
void MideApertura(const QString& donde, int veces, int rondas) {
    QTemporaryDir dir(donde + "/fondero-bench-XXXXXX");
    // Two separate files, both with the layer's schema, so neither contestant opens a file the
    // other has just used.
    const QString capa = Base(dir.path(), "apertura.sqlite", false), cruda = Base(dir.path(), "apertura-cruda.sqlite", false);
    std::vector<double> abre, primera, todo, crudo;
    for (int r = 0; r < rondas; ++r) {
        double a = 0, p = 0, t = 0, c = 0;
        for (int i = 0; i < veces; ++i) {
            for (int j = 0; j < 2; ++j) {
                QElapsedTimer reloj;
                reloj.start();
                // Each pass runs both contestants; (i + j + r) % 2 alternates which one goes
                // first.
                if ((i + j + r) % 2 == 0) {
                    ado::Connection cn;
                    cn.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + capa + ";");
                    // The time of the open alone, taken before anything is executed.
                    const double abierta = double(reloj.nsecsElapsed()) / 1e9;
                    cn.Execute(Insercion(r * veces + i, 0));
                    a += abierta;
                    // The first statement's time: the total so far less the open.
                    p += double(reloj.nsecsElapsed()) / 1e9 - abierta;
                    cn.Close();
                    // The layer's whole figure also includes the close.
                    t += double(reloj.nsecsElapsed()) / 1e9;
                } else {
                    Crudo sqlite(cruda, true);
                    sqlite.unaFila(r * veces + i, r * veces + i + 1);
                    // Closed as the layer closes it: with its log copied into the file.
                    c += double(reloj.nsecsElapsed()) / 1e9;
                }
            }
        }
        // Averages per open, so rounds of any size can be compared.
        abre.push_back(a / veces);
        primera.push_back(p / veces);
        todo.push_back(t / veces);
        crudo.push_back(c / veces);
    }
    std::printf("  a file at rest opened, one commit, closed (%d, %s): layer %.2f ms (open %.2f ms, first commit %.2f ms), "
                "prepared SQLite %.2f ms\n",
                veces, donde.toUtf8().constData(), Mediana(todo) * 1e3, Mediana(abre) * 1e3, Mediana(primera) * 1e3,
                Mediana(crudo) * 1e3);
    std::printf("    open and first commit / prepared SQLite: %.2f\n", Mediana(todo) / Mediana(crudo));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Defaults: 200 transactions, 5000 selects, 5 rounds; the arguments are read with atoi and not
    // checked.
    const int transacciones = argc > 1 ? std::atoi(argv[1]) : 200;
    const int consultas = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int rondas = argc > 3 ? std::atoi(argv[3]) : 5;
    Mide(QDir::tempPath(), "on disk", transacciones, consultas, rondas);
    // The in-memory pass runs only where /dev/shm exists.
    if (QDir("/dev/shm").exists()) Mide("/dev/shm", "in memory", transacciones, consultas, rondas);
    // A quarter of the transactions, at least 2: 200 give 50 opens per round, on disk only.
    MideApertura(QDir::tempPath(), std::max(2, transacciones / 4), rondas);
    return 0;
}
