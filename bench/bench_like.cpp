// A lookup typed a keystroke at a time over a million rows: a LIKE with a prefix through the
// ADO layer, which uses the column's index, against a pattern that must scan, and the same
// patterns ordered by another column than the indexed one. Beside each, its baseline: raw SQLite
// running the statement the engine prepared for it (read through SQLite's statement trace, with
// its values in place), prepared once, its rows read; the two alternate.
//   bench_like [rows]
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {
const char* const kPalabras[] = {"TORNILLO", "TUERCA", "ARANDELA", "CLAVO", "BISAGRA", "CANDADO", "CADENA", "MECHA"};

// The last search the engine ran on the file (its statements that hold a LIKE; not the index's
// own look-ups), its values written in.
QByteArray gUltima;
int Traza(unsigned, void*, void* p, void* x) {
    if (qstrncmp(static_cast<const char*>(x), "--", 2) == 0) return 0;
    char* e = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
    if (e && qstrncmp(e, "EXPLAIN", 7) != 0 && qstrncmp(e, "SELECT", 6) == 0 && std::strstr(e, " LIKE ")) gUltima = e;
    sqlite3_free(e);
    return 0;
}
int InstalaTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza, nullptr);
    return SQLITE_OK;
}

// NaN for no times at all.
double Mediana(std::vector<double> v) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString archivo = dir.filePath("articulos.sqlite");
    ado::CreaBaseVacia(archivo);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstalaTraza));
    ado::Connection cn;
    cn.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + archivo + ";");
    cn.Execute("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NULL)\n"
               "CREATE INDEX IX_ART_DESCRIPCION ON V_MA_ARTICULOS (DESCRIPCION)");
    {
        // Loaded straight through SQLite (with the engine's functions, for the table's checks).
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(archivo).constData(), &db);
        ado::RegistraFuncionesTsql(db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO V_MA_ARTICULOS VALUES (?1, ?2)", -1, &st, nullptr);
        for (int i = 0; i < filas; ++i) {
            const QByteArray id = QByteArray::number(i).rightJustified(8, '0');
            const QByteArray d = QByteArray(kPalabras[i % 8]) + ' ' + QByteArray::number((i * 7919) % 100000) + " X";
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* crudo = nullptr;
    sqlite3_open_v2(QFile::encodeName(archivo).constData(), &crudo, SQLITE_OPEN_READWRITE, nullptr);
    // The engine's functions and collations, and the trigram index's query function, so that the
    // statement the engine prepared prepares here too.
    ado::RegistraFuncionesTsql(crudo);
    ado::trigramas::Registra(crudo);
    auto mide = [&](const QString& patron, const char* orden) {
        const QString sql = "SELECT TOP 50 IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '" +
                            patron + "' ORDER BY " + QString::fromLatin1(orden);
        std::vector<double> t, base;
        int n = 0;
        sqlite3_stmt* st = nullptr;
        for (int vez = 0; vez < 21; ++vez) {
            for (int j = 0; j < 2; ++j) {
                QElapsedTimer r;
                r.start();
                if ((vez + j) % 2 == 0) {
                    ado::Recordset rs;
                    rs.Open(sql, cn);
                    n = int(rs.RecordCount());
                    t.push_back(double(r.nsecsElapsed()) / 1e6);
                    if (!st) {
                        if (sqlite3_prepare_v2(crudo, gUltima.constData(), -1, &st, nullptr) != SQLITE_OK) {
                            std::fprintf(stderr, "the baseline does not prepare (%s): %s\n", sqlite3_errmsg(crudo),
                                         gUltima.constData());
                            sqlite3_finalize(st);
                            st = nullptr;
                        }
                        r.restart();
                    }
                } else if (st) {
                    while (sqlite3_step(st) == SQLITE_ROW) {
                        (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                        (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                    }
                    sqlite3_reset(st);
                    base.push_back(double(r.nsecsElapsed()) / 1e6);
                }
            }
        }
        sqlite3_finalize(st);
        ado::Recordset plan;
        plan.Open("EXPLAIN QUERY PLAN SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '" + patron +
                      "' ORDER BY " + QString::fromLatin1(orden),
                  cn);
        const double capa = Mediana(t), cruda = Mediana(base);
        std::printf("LIKE '%s' ORDER BY %s: %d rows, median %.3f ms, raw SQLite %.3f ms (%.2fx); plan: %s\n",
                    patron.toUtf8().constData(), orden, n, capa, cruda, capa / cruda,
                    plan["detail"].Value().toString().toUtf8().constData());
    };
    std::printf("%d rows\n", filas);
    for (const char* orden : {"DESCRIPCION", "IDARTICULO"})
        for (const char* p : {"T%", "TO%", "TOR%", "TORN%", "torni%", "TORNILLO 4%", "TORNILLO 4", "%NILLO 4%"})
            mide(QString::fromLatin1(p), orden);
    sqlite3_close(crudo);
    return 0;
}
