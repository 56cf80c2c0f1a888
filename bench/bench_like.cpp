// A lookup typed a keystroke at a time over a million rows: a LIKE with a prefix through the
// ADO layer, which uses the column's index, against a pattern that must scan.
//   bench_like [rows]
#include "platform/ado/Ado.h"
#include "platform/ado/Motores.h"
#include "platform/ado/MotorSqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
const char* const kPalabras[] = {"TORNILLO", "TUERCA", "ARANDELA", "CLAVO", "BISAGRA", "CANDADO", "CADENA", "MECHA"};

double Mediana(std::vector<double> v) {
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
    auto mide = [&](const QString& patron) {
        std::vector<double> t;
        int n = 0;
        for (int vez = 0; vez < 21; ++vez) {
            QElapsedTimer r;
            r.start();
            ado::Recordset rs;
            rs.Open("SELECT TOP 50 IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS with(nolock) WHERE DESCRIPCION LIKE '" +
                        patron + "' ORDER BY DESCRIPCION",
                    cn);
            n = int(rs.RecordCount());
            t.push_back(double(r.nsecsElapsed()) / 1e6);
        }
        ado::Recordset plan;
        plan.Open("EXPLAIN QUERY PLAN SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '" + patron + "'", cn);
        std::printf("LIKE '%s': %d rows, median %.3f ms over 21 runs; plan: %s\n", patron.toUtf8().constData(), n,
                    Mediana(t), plan["detail"].Value().toString().toUtf8().constData());
    };
    std::printf("%d rows\n", filas);
    for (const char* p : {"T%", "TO%", "TOR%", "TORN%", "torni%", "TORNILLO 4%", "TORNILLO 4", "%NILLO 4%"}) mide(QString::fromLatin1(p));
    return 0;
}
