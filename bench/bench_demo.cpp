// Time to create the demo databases from the scripts of db/ (all four, replacing those that are
// there), as a fresh installation or a test fixture pays it, against raw SQLite building the
// same files: the schema the engine wrote (tables, then their rows copied in one statement each,
// then indexes, views and triggers), same pragmas and functions. The two alternate.
//   bench_demo [runs]   (10 by default)
#include "Comun.h"
#include "demo/BaseDemo.h"
#include "platform/ado/sqlite/MotorSqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <vector>

using bench::Mediana;

namespace {

bool Exec(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "raw SQLite: %s\n%s\n", error, sql.constData());
    sqlite3_free(error);
    return false;
}

// A copy of `origen`'s schema and rows made by raw SQLite at `destino`.
bool Copia(const QString& origen, const QString& destino) {
    QFile::remove(destino);
    QFile::remove(destino + "-wal");
    QFile::remove(destino + "-shm");
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(destino).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    ado::RegistraFuncionesTsql(db);
    bool ok = Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;") &&
              Exec(db, "ATTACH DATABASE '" + QFile::encodeName(origen).replace('\'', "''") + "' AS o") && Exec(db, "BEGIN");
    // Virtual tables (the engine's trigram index) are made by their statement, which makes their
    // shadow tables too: those are not made again, only filled with the source's rows.
    std::vector<QByteArray> tablas, resto, nombres, sombras;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.type, m.name, m.sql, coalesce(l.type, '') FROM o.sqlite_master m LEFT JOIN "
                       "pragma_table_list l ON l.schema = 'o' AND l.name = m.name WHERE m.sql IS NOT NULL AND m.name "
                       "NOT LIKE 'sqlite_%' ORDER BY m.rowid",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray tipo = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QByteArray nombre = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const QByteArray sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        const QByteArray clase = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        if (tipo != "table") {
            resto.push_back(sql);
        } else if (clase == "shadow") {
            sombras.push_back(nombre);
        } else {
            tablas.push_back(sql);
            if (clase != "virtual") nombres.push_back(nombre);
        }
    }
    sqlite3_finalize(st);
    for (const QByteArray& s : tablas) ok = ok && Exec(db, s);
    for (const QByteArray& n : nombres) ok = ok && Exec(db, "INSERT INTO main.\"" + n + "\" SELECT * FROM o.\"" + n + "\"");
    for (const QByteArray& n : sombras)
        ok = ok && Exec(db, "INSERT OR REPLACE INTO main.\"" + n + "\" SELECT * FROM o.\"" + n + "\"");
    for (const QByteArray& s : resto) ok = ok && Exec(db, s);
    ok = ok && Exec(db, "COMMIT") && Exec(db, "DETACH DATABASE o");
    sqlite3_close(db);
    return ok;
}


}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir, crudo, molde;
    if (!dir.isValid() || !crudo.isValid() || !molde.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QString error;
    if (!CrearBasesDemo(molde.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const char* bases[] = {BaseDemo::kPrincipal, BaseDemo::kEstadisticas, BaseDemo::kPuntoDeVenta};
    auto archivo = [](const QTemporaryDir& d, const char* n) { return d.filePath(QString::fromLatin1(n) + ".sqlite"); };
    std::vector<double> ms[2];
    for (int i = 0; i < corridas; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int cual = (i + j) % 2;
            QElapsedTimer t;
            t.start();
            if (cual == 0) {
                if (!CrearBasesDemo(dir.path(), &error)) {
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    return 1;
                }
            } else {
                for (const char* b : bases)
                    if (!Copia(archivo(molde, b), archivo(crudo, b))) return 1;
                QFile::remove(archivo(crudo, BaseDemo::kGrupo));
                QFile::copy(archivo(crudo, BaseDemo::kPuntoDeVenta), archivo(crudo, BaseDemo::kGrupo));
            }
            ms[cual].push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    for (int j = 0; j < 2; ++j) {
        std::sort(ms[j].begin(), ms[j].end());
        std::printf("%s, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                    j == 0 ? "demo databases from the scripts" : "raw SQLite building the same files", corridas,
                    ms[j].front(), Mediana(ms[j]), ms[j].back());
    }
    std::printf("demo databases vs raw SQLite: wall %.2fx\n", Mediana(ms[0]) / Mediana(ms[1]));
    return 0;
}
