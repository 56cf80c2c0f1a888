// The code-search control over a million articles, typed a key at a time: each keystroke is the
// control's own search (the search box's change, the statement, the list filled), timed from the
// key to the filled list. The baseline is the same search written straight for SQLite (its own
// LIKE, no translation, no list), timed in the same run on the same file.
//   bench_busqueda [rows]
#include "codesearch/BusquedaCodigo.h"
#include "demo/BaseDemo.h"
#include "platform/ado/MotorSqlite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
const char* const kPalabras[] = {"TORNILLO", "TUERCA", "ARANDELA", "CLAVO", "BISAGRA", "CANDADO", "CADENA", "MECHA"};

struct Medida {
    double peor = 0;
    double total = 0;
    int teclas = 0;
    int filas = 0;
};

// Every article through the schema's table (its checks and defaults), every second one with a
// price in list 1.
void Cargar(const QString& archivo, int filas) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    ado::RegistraFuncionesTsql(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* art = nullptr;
    sqlite3_stmt* precio = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES (?1, ?2, 0)", -1,
                       &art, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO) VALUES ('   1', 'V', ?1, 10)",
                       -1, &precio, nullptr);
    for (int i = 0; i < filas; ++i) {
        const QByteArray id = QByteArray::number(1000 + i).rightJustified(25, ' ');
        const QByteArray d = QByteArray(kPalabras[i % 8]) + ' ' + QByteArray::number((i * 7919) % 100000) + " X";
        sqlite3_bind_text(art, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(art, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_step(art);
        sqlite3_reset(art);
        if (i % 2 == 0) {
            sqlite3_bind_text(precio, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_step(precio);
            sqlite3_reset(precio);
        }
    }
    sqlite3_finalize(art);
    sqlite3_finalize(precio);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The text typed a key at a time into the control's search box.
Medida Teclear(BusquedaCodigo& c, const QString& texto) {
    Medida m;
    c.TxtBusqueda->clear();
    for (int n = 1; n <= texto.size(); ++n) {
        QElapsedTimer r;
        r.start();
        c.TxtBusqueda->setText(texto.left(n));
        const double ms = double(r.nsecsElapsed()) / 1e6;
        m.peor = std::max(m.peor, ms);
        m.total += ms;
        ++m.teclas;
        m.filas = c.LstBusqueda->count();
    }
    return m;
}

// The same keystrokes as one SQLite statement each, with SQLite's own LIKE.
Medida Base(sqlite3* db, const QString& texto, bool lista) {
    Medida m;
    const char* sql =
        lista ? "SELECT a.DESCRIPCION, a.IDARTICULO FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOS p ON a.IDARTICULO = "
                "p.IDARTICULO AND p.IDLISTA = '   1' WHERE (a.IDARTICULO LIKE ?1 OR a.DESCRIPCION LIKE ?1) AND "
                "a.SUSPENDIDO = 0 ORDER BY a.DESCRIPCION LIMIT 100"
              : "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE ?1 OR IDARTICULO LIKE ?1) "
                "AND SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 100";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int n = 1; n <= texto.size(); ++n) {
        const QByteArray patron = ("%" + texto.left(n).replace(' ', '%') + "%").toUtf8();
        QElapsedTimer r;
        r.start();
        sqlite3_bind_text(st, 1, patron.constData(), int(patron.size()), SQLITE_TRANSIENT);
        int filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++filas;
        sqlite3_reset(st);
        const double ms = double(r.nsecsElapsed()) / 1e6;
        m.peor = std::max(m.peor, ms);
        m.total += ms;
        ++m.teclas;
        m.filas = filas;
    }
    sqlite3_finalize(st);
    return m;
}

void Linea(const char* caso, const Medida& control, const Medida& base) {
    std::printf("%-34s control: worst %8.2f ms, mean %8.2f ms a key, %3d rows | sqlite alone: worst %8.2f ms, mean %8.2f ms\n",
                caso, control.peor, control.total / control.teclas, control.filas, base.peor, base.total / base.teclas);
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    QString error;
    if (!CrearBasesDemo(dir.path(), &error)) {
        std::fprintf(stderr, "demo: %s\n", qPrintable(error));
        return 1;
    }
    const QString archivo = dir.filePath("DEMO.sqlite");
    Cargar(archivo, filas);
    std::printf("%d articles, half of them in price list 1\n", filas);

    BusquedaCodigo control;
    control.gConnString = BaseDemo::Conexion(dir.path());
    if (!control.BusquedaDisponible("V_MA_ARTICULOS")) return 1;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    ado::RegistraFuncionesTsql(db);

    struct Caso {
        const char* nombre;
        const char* texto;
        bool lista;
    };
    const Caso casos[] = {
        {"one word, key by key", "TORNILLO", false},
        {"one word, price list 1", "TORNILLO", true},
        {"two words", "TORNILLO 4", false},
        {"no match", "ZZQW", false},
    };
    // Each case with the engine's trigram index of the contains-searches, then without it (its
    // tables dropped: the engine goes the plain way, as before the index).
    auto correr = [&](const char* prefijo, double& peor, double& sinCoincidencia) {
        for (const Caso& c : casos) {
            control.idLista = c.lista ? "1" : "";
            Teclear(control, c.texto);  // warm: the statement prepared, the pages read
            const Medida m = Teclear(control, c.texto);
            const Medida b = Base(db, c.texto, c.lista);
            Linea((QByteArray(prefijo) + c.nombre).constData(), m, b);
            peor = std::max(peor, m.peor);
            if (QByteArray(c.texto) == "ZZQW") sinCoincidencia = m.peor;
        }
    };
    double peor = 0, sinCoincidencia = 0, peorSin = 0, nadaSin = 0;
    correr("", peor, sinCoincidencia);
    sqlite3_exec(db,
                 "DROP TABLE IF EXISTS tsql_tri_v_ma_articulos_descripcion_v; DROP TABLE IF EXISTS "
                 "tsql_tri_v_ma_articulos_descripcion; DROP TABLE IF EXISTS tsql_tri_v_ma_articulos_idarticulo_v; "
                 "DROP TABLE IF EXISTS tsql_tri_v_ma_articulos_idarticulo;",
                 nullptr, nullptr, nullptr);
    correr("(no index) ", peorSin, nadaSin);
    sqlite3_close(db);
    std::printf("without the trigram index: worst keystroke %.2f ms, no match %.2f ms\n", peorSin, nadaSin);
    std::printf("code search: worst keystroke %.2f ms, no match %.2f ms (goal: under 30 ms a keystroke)\n", peor,
                sinCoincidencia);
    return 0;
}
