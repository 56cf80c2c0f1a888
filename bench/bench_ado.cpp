// Cost of the ADO layer over the embedded engine: the same work through the layer (T-SQL
// rewritten on the way) and as raw SQLite statements written in SQLite's dialect beforehand;
// also against statements prepared once with bound values, the engine's best.
//   bench_ado [transactions] [selects]
#include "platform/ado/Ado.h"
#include "platform/ado/MotorSqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

const char* const kEsquema =
    "CREATE TABLE MV_ASIENTOS (ID int IDENTITY(1,1) NOT NULL, NUMERO int NOT NULL, LINEA int NOT NULL,\n"
    "  CUENTA varchar(20) NOT NULL, DEBE money NULL, HABER money NULL, FECHA datetime NULL, DETALLE varchar(60) NULL,\n"
    "  SUCURSAL char(4) NULL, CONSTRAINT PK_MV_ASIENTOS PRIMARY KEY (ID))\n"
    "CREATE TABLE TA_NUMERADOR (CLAVE varchar(20) NOT NULL PRIMARY KEY, VALOR int NOT NULL)\n"
    "INSERT INTO TA_NUMERADOR (CLAVE, VALOR) VALUES ('ASIENTO', 0)";

QString Insercion(int t, int l, bool tsql) {
    const QString v = QString("%1, %2, '1.1.%3', %4.25, 0, '2024-03-%5T10:22:33', '%6Detalle %1-%2', 'S%7'")
                          .arg(t).arg(l).arg(l % 7).arg(t + l).arg(10 + t % 18, 2, 10, QChar('0'))
                          .arg(tsql ? "" : "").arg(l % 3);
    return QString("INSERT INTO MV_ASIENTOS (NUMERO, LINEA, CUENTA, DEBE, HABER, FECHA, DETALLE, SUCURSAL) VALUES (%1)").arg(v);
}

QString ConsultaTsql(int i) {
    return QString("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE ID = %1").arg(i);
}
QString ConsultaCruda(int i) { return QString("SELECT * FROM MV_ASIENTOS WHERE ID = %1 LIMIT 1").arg(i); }

const char* const kActualiza = "UPDATE TA_NUMERADOR SET VALOR = VALOR + 1 WHERE CLAVE = 'ASIENTO'";
const char* const kActualizaCruda = "UPDATE TA_NUMERADOR SET VALOR = VALOR + 1 WHERE CLAVE = 'ASIENTO' COLLATE TSQL_CI_AS";

QString Base(const QTemporaryDir& dir, const char* nombre) {
    const QString archivo = dir.filePath(QString::fromLatin1(nombre));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    sqlite3_close(db);
    ado::Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    c.Execute(QString::fromLatin1(kEsquema));
    return archivo;
}

void Paso(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.constData());
        std::exit(1);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // Read every value as a program reading a row would.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: (void)sqlite3_column_int64(st, i); break;
            case SQLITE_FLOAT: (void)sqlite3_column_double(st, i); break;
            case SQLITE_TEXT: (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
}

// The best the engine can do: one prepared statement, values bound.
struct Preparada {
    sqlite3_stmt* st = nullptr;
    Preparada(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Preparada() { sqlite3_finalize(st); }
};

void Lee(sqlite3_stmt* st) {
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    sqlite3_reset(st);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int transacciones = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int consultas = argc > 2 ? std::atoi(argv[2]) : 20000;
    QTemporaryDir dir;
    const QString crudo = Base(dir, "crudo.sqlite");
    const QString capa = Base(dir, "capa.sqlite");
    const QString ligada = Base(dir, "ligada.sqlite");

    // Raw engine: same pragmas and functions as the layer's connections.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(crudo).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 30000);
    ado::RegistraFuncionesTsql(db);

    ado::Connection cn;
    cn.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + capa + ";");
    sqlite3* dbl = nullptr;
    sqlite3_open_v2(QFile::encodeName(ligada).constData(), &dbl, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(dbl, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    ado::RegistraFuncionesTsql(dbl);
    double ligadaEscritura = 0, ligadaLectura = 0;
    Preparada ini(dbl, "BEGIN IMMEDIATE"), fin(dbl, "COMMIT"), upd(dbl, kActualizaCruda),
        ins(dbl, "INSERT INTO MV_ASIENTOS (NUMERO, LINEA, CUENTA, DEBE, HABER, FECHA, DETALLE, SUCURSAL) "
                 "VALUES (?1, ?2, ?3, ?4, 0, ?5, ?6, ?7)"),
        sel(dbl, "SELECT * FROM MV_ASIENTOS WHERE ID = ?1 LIMIT 1");

    // The three run in alternating blocks, each block in a rotated order, so that the disk's
    // moods (checkpoints, other programs) weigh on all alike.
    QElapsedTimer r;
    double crudoEscritura = 0, capaEscritura = 0, crudoLectura = 0, capaLectura = 0;
    const int filas = std::max(transacciones * 40, 1);
    auto escribeCrudo = [&](int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            Paso(db, "BEGIN IMMEDIATE");
            for (int l = 0; l < 40; ++l) Paso(db, Insercion(t, l, false).toUtf8());
            Paso(db, kActualizaCruda);
            Paso(db, "COMMIT");
        }
    };
    auto escribeCapa = [&](int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            cn.BeginTrans();
            for (int l = 0; l < 40; ++l) cn.Execute(Insercion(t, l, true));
            cn.Execute(QString::fromLatin1(kActualiza));
            cn.CommitTrans();
        }
    };
    auto escribeLigada = [&](int t0, int t1) {
        for (int t = t0; t < t1; ++t) {
            Lee(ini.st);
            for (int l = 0; l < 40; ++l) {
                const QByteArray cuenta = QString("1.1.%1").arg(l % 7).toUtf8();
                const QByteArray fecha = QString("2024-03-%1T10:22:33").arg(10 + t % 18, 2, 10, QChar('0')).toUtf8();
                const QByteArray detalle = QString("Detalle %1-%2").arg(t).arg(l).toUtf8();
                const QByteArray suc = QString("S%1").arg(l % 3).toUtf8();
                sqlite3_bind_int(ins.st, 1, t);
                sqlite3_bind_int(ins.st, 2, l);
                sqlite3_bind_text(ins.st, 3, cuenta.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(ins.st, 4, t + l + 0.25);
                sqlite3_bind_text(ins.st, 5, fecha.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ins.st, 6, detalle.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ins.st, 7, suc.constData(), -1, SQLITE_TRANSIENT);
                Lee(ins.st);
            }
            Lee(upd.st);
            Lee(fin.st);
        }
    };
    auto leeCrudo = [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) Paso(db, ConsultaCruda(1 + (i * 7919) % filas).toUtf8());
    };
    auto leeCapa = [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            ado::Recordset rs;
            rs.Open(ConsultaTsql(1 + (i * 7919) % filas), cn);
            if (!rs.Eof())
                for (int c = 0; c < rs.Fields().Count(); ++c) (void)rs[c].Value();
        }
    };
    auto leeLigada = [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            sqlite3_bind_int(sel.st, 1, 1 + (i * 7919) % filas);
            Lee(sel.st);
        }
    };
    auto ronda = [&](int n, int bloque, const std::function<void(int, int)> (&f)[3], double* (&suma)[3]) {
        for (int b0 = 0, k = 0; b0 < n; b0 += bloque, ++k) {
            const int b1 = std::min(n, b0 + bloque);
            for (int j = 0; j < 3; ++j) {
                const int cual = (j + k) % 3;
                r.start();
                f[cual](b0, b1);
                *suma[cual] += double(r.nsecsElapsed()) / 1e9;
            }
        }
    };
    const std::function<void(int, int)> escrituras[3] = {escribeCrudo, escribeCapa, escribeLigada};
    double* sumasEscritura[3] = {&crudoEscritura, &capaEscritura, &ligadaEscritura};
    ronda(transacciones, 50, escrituras, sumasEscritura);
    const std::function<void(int, int)> lecturas[3] = {leeCrudo, leeCapa, leeLigada};
    double* sumasLectura[3] = {&crudoLectura, &capaLectura, &ligadaLectura};
    ronda(consultas, 1000, lecturas, sumasLectura);
    sqlite3_close(db);
    sqlite3_close_v2(dbl);  // its statements are finalized when they go out of scope

    std::printf("%d transactions of 40 INSERTs + 1 UPDATE: raw %.3f s, layer %.3f s, ratio %.2f\n", transacciones,
                crudoEscritura, capaEscritura, capaEscritura / crudoEscritura);
    std::printf("%d single-row SELECTs (with(nolock), TOP 1): raw %.3f s, layer %.3f s, ratio %.2f\n", consultas,
                crudoLectura, capaLectura, capaLectura / crudoLectura);
    const double total = (capaEscritura + capaLectura) / (crudoEscritura + crudoLectura);
    std::printf("overall ratio %.2f (goal: at most 1.50)\n", total);
    std::printf("against raw statements prepared once with bound values: writes %.3f s (ratio %.2f), "
                "reads %.3f s (ratio %.2f)\n",
                ligadaEscritura, capaEscritura / ligadaEscritura, ligadaLectura, capaLectura / ligadaLectura);
    return 0;
}
