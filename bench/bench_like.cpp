// A lookup typed a keystroke at a time over a million rows: a LIKE with a prefix through the
// ADO layer, which uses the column's index, against a pattern that must scan, and the same
// patterns ordered by another column than the indexed one. Beside each, its baseline: raw SQLite
// running the statement the engine prepared for it (read through SQLite's statement trace, with
// its values in place), prepared once, its rows read; the two alternate.
// Before that, the cost of an article insert as the table fills, through the triggers that keep
// its trigram index (at 10 thousand, 100 thousand and a million rows), and with descriptions in
// four orders once it is full; the baseline is the same rows inserted into a copy of the table
// without the index, in turns with it.
//   bench_like [rows]
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "Comun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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
    cn.Execute("CREATE TABLE V_COPIA (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NULL)\n"
               "CREATE INDEX IX_COPIA_DESCRIPCION ON V_COPIA (DESCRIPCION)");
    std::printf("%d rows\n", filas);
    {
        // Loaded straight through SQLite (with the engine's functions, for the table's checks, and
        // its temporary store in memory, as the engine's connections have it), a thousand rows a
        // transaction; each batch into the table, then into the copy.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(archivo).constData(), &db);
        ado::RegistraFuncionesTsql(db);
        sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
        sqlite3_stmt* st[2] = {nullptr, nullptr};
        sqlite3_prepare_v2(db, "INSERT INTO V_MA_ARTICULOS VALUES (?1, ?2)", -1, &st[0], nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO V_COPIA VALUES (?1, ?2)", -1, &st[1], nullptr);
        bool ok = st[0] && st[1];
        // The keys the index's triggers renumbered so far (spread again to make room).
        auto renumeradas = [&] {
            sqlite3_stmt* q = nullptr;
            long long n = -1;
            if (sqlite3_prepare_v2(db, "SELECT renumeradas FROM tsql_tri_v_ma_articulos_hueco", -1, &q, nullptr) == SQLITE_OK &&
                sqlite3_step(q) == SQLITE_ROW)
                n = sqlite3_column_int64(q, 0);
            sqlite3_finalize(q);
            return n;
        };
        // Inserts rows [desde, hasta) of `forma` into table t (0: the table, 1: the copy) in one
        // transaction; adds the seconds it took and the keys renumbered.
        auto inserta = [&](int t, int desde, int hasta, auto&& forma, double& segundos, long long& renumeradasAhora) {
            const long long antes = t == 0 ? renumeradas() : 0;
            QElapsedTimer r;
            r.start();
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = desde; i < hasta && ok; ++i) {
                const auto [id, d] = forma(i);
                sqlite3_bind_text(st[t], 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st[t], 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
                ok = sqlite3_step(st[t]) == SQLITE_DONE;
                if (!ok) std::fprintf(stderr, "row %d: %s\n", i, sqlite3_errmsg(db));
                sqlite3_reset(st[t]);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            segundos += double(r.nsecsElapsed()) / 1e9;
            if (t == 0) renumeradasAhora += renumeradas() - antes;
        };
        auto llenado = [](int i) {
            return std::pair{QByteArray::number(i).rightJustified(8, '0'),
                             QByteArray(kPalabras[i % 8]) + ' ' + QByteArray::number((i * 7919) % 100000) + " X"};
        };
        // The cost at each size reached: the mean over its last tenth.
        std::vector<int> marcas;
        for (int m : {10000, 100000, 1000000})
            if (m < filas) marcas.push_back(m);
        marcas.push_back(filas);
        const int lote = std::max(1, std::min(1000, filas / 10));
        double seg[2] = {0, 0};
        long long renum[2] = {0, 0};
        int medidas = 0;
        size_t marca = 0;
        for (int desde = 0; desde < filas && ok; desde += lote) {
            const int hasta = std::min(filas, desde + lote), m = marcas[marca];
            double s[2] = {0, 0};
            long long e[2] = {0, 0};
            for (int t = 0; t < 2; ++t) inserta(t, desde, hasta, llenado, s[t], e[t]);
            if (hasta > m - m / 10) {
                for (int t = 0; t < 2; ++t) seg[t] += s[t], renum[t] += e[t];
                medidas += hasta - desde;
            }
            if (hasta >= m) {
                std::printf("insert at %s rows: %.1f us a row through the trigram index, %.1f us without it (%.2fx); "
                            "keys renumbered a row %.2f\n",
                            bench::Tam(m).constData(), seg[0] * 1e6 / medidas, seg[1] * 1e6 / medidas, seg[0] / seg[1],
                            double(renum[0]) / medidas);
                seg[0] = seg[1] = 0;
                renum[0] = renum[1] = 0;
                medidas = 0;
                ++marca;
            }
        }
        // Then a batch in each order of descriptions, once the table is full (the same rows into
        // both tables).
        const int n = std::max(10, std::min(2000, filas / 10));
        uint32_t semilla = 7;
        auto azar = [&semilla] {
            semilla = semilla * 1103515245u + 12345u;
            return semilla >> 8;
        };
        struct Orden {
            const char* nombre;
            std::vector<QByteArray> descripciones;
        };
        Orden ordenes[] = {{"sorted", {}}, {"reversed", {}}, {"one word repeated", {}}, {"random", {}}};
        for (int i = 0; i < n; ++i) {
            ordenes[0].descripciones.push_back("ORDEN " + QByteArray::number(i).rightJustified(8, '0'));
            ordenes[1].descripciones.push_back("INVERSO " + QByteArray::number(n - i).rightJustified(8, '0'));
            ordenes[2].descripciones.push_back("MISMA");
            ordenes[3].descripciones.push_back(QByteArray(kPalabras[azar() % 8]) + ' ' + QByteArray::number(azar() % 100000) + " R");
        }
        int base = filas;
        double peor = 0, peorSin = 0;
        for (const Orden& o : ordenes) {
            double s[2] = {0, 0};
            long long e[2] = {0, 0};
            auto forma = [&](int i) {
                return std::pair{QByteArray::number(i).rightJustified(8, '0'), o.descripciones[size_t(i - base)]};
            };
            for (int t = 0; t < 2; ++t) inserta(t, base, base + n, forma, s[t], e[t]);
            base += n;
            peor = std::max(peor, s[0] * 1e6 / n);
            peorSin = std::max(peorSin, s[1] * 1e6 / n);
            std::printf("insert %d rows, descriptions %s, at %s rows: %.1f us a row through the trigram index, %.1f us "
                        "without it; keys renumbered a row %.2f\n",
                        n, o.nombre, bench::Tam(filas).constData(), s[0] * 1e6 / n, s[1] * 1e6 / n, double(e[0]) / n);
        }
        std::printf("insert at %s rows, any order: worst %.1f us a row through the trigram index, %.1f us without it\n",
                    bench::Tam(filas).constData(), peor, peorSin);
        for (sqlite3_stmt* x : st) sqlite3_finalize(x);
        sqlite3_close(db);
        if (!ok) return 1;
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
    for (const char* orden : {"DESCRIPCION", "IDARTICULO"})
        for (const char* p : {"T%", "TO%", "TOR%", "TORN%", "torni%", "TORNILLO 4%", "TORNILLO 4", "%NILLO 4%"})
            mide(QString::fromLatin1(p), orden);
    sqlite3_close(crudo);
    return 0;
}
