// The code-search control over a million articles, typed a key at a time: each keystroke is the
// control's own search (the search box's change, the statement, the list filled), timed from the
// key to the filled list. The baseline is the same search written straight for SQLite (its own
// LIKE, no translation, no list), timed in the same run on the same file.
//   bench_busqueda [rows]
#include "codesearch/BusquedaCodigo.h"
#include "demo/BaseDemo.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "Comun.h"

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
// Words from across the alphabet, one of them first in each description; a rare one in every
// 2,500th.
const char* const kPalabras[] = {"ARANDELA", "BISAGRA", "CADENA", "CLAVO",   "DISCO",  "ESPATULA", "GRAMPA", "LIJA",
                                 "MECHA",    "PINZA",   "REMACHE", "SIERRA", "TORNILLO", "TUERCA", "VIRUTA", "YESO"};

struct Medida {
    double peor = 0;
    double cpu = 0;  // processor time of the worst key
    double total = 0;
    double cpuTotal = 0;  // processor time of all the keys (each the median of its runs)
    int teclas = 0;
    int filas = 0;
    QString donde;  // the worst key's text
    bool agotado = false;  // a query failed (the command time-out): the figure is a lower bound
    QStringList lista;  // what the list shows after the last key
};

// Every article through the schema's table (its checks and defaults); every tenth one with a
// price in list 1, every hundredth in list 2.
void Cargar(const QString& archivo, int filas) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    ado::RegistraFuncionesTsql(db);
    ado::trigramas::Quita(db);  // the engine builds it when it opens the file
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* art = nullptr;
    sqlite3_stmt* precio = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES (?1, ?2, 0)", -1,
                       &art, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO) VALUES (?2, 'V', ?1, 10)",
                       -1, &precio, nullptr);
    for (int i = 0; i < filas; ++i) {
        const QByteArray id = QByteArray::number(1000 + i).rightJustified(25, ' ');
        const QByteArray d = QByteArray(kPalabras[(i * 7) % 16]) + ' ' + QByteArray::number((i * 7919) % 100000) +
                             (i % 2500 == 1 ? " ZAFIRO" : " X");
        sqlite3_bind_text(art, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(art, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_step(art);
        sqlite3_reset(art);
        for (const auto& [cada, lista] : {std::pair{10, "   1"}, std::pair{100, "   2"}}) {
            if (i % cada != 0) continue;
            sqlite3_bind_text(precio, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(precio, 2, lista, -1, SQLITE_STATIC);
            sqlite3_step(precio);
            sqlite3_reset(precio);
        }
    }
    sqlite3_finalize(art);
    sqlite3_finalize(precio);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

QByteArray Cifra(const Medida& m) { return (m.agotado ? ">= " : "") + QByteArray::number(m.peor, 'f', 0); }

// The text typed a key at a time into the control's search box (a long text pasted at once):
// each key's figure is the median of `veces`. A failed query shows a message (counted).
Medida Teclear(BusquedaCodigo& c, bench::SinDialogos& dialogos, const QString& texto, bool pegado, int veces = 3) {
    Medida m;
    for (int n = pegado ? int(texto.size()) : 1; n <= texto.size(); ++n) {
        std::vector<double> w, p;
        const int antes = dialogos.mostrados;
        for (int vez = 0; vez < veces; ++vez) {
            c.TxtBusqueda->clear();
            if (n > 1 && !pegado) c.TxtBusqueda->setText(texto.left(n - 1));
            QElapsedTimer r;
            const double c0 = bench::Procesador();
            r.start();
            c.TxtBusqueda->setText(texto.left(n));
            w.push_back(double(r.nsecsElapsed()) / 1e6);
            p.push_back(bench::Procesador() - c0);
        }
        const double ms = bench::Mediana(w), cpu = bench::Mediana(p);
        if (ms > m.peor) {
            m.peor = ms;
            m.cpu = cpu;
            m.donde = texto.left(std::min(n, 16));
            m.agotado = dialogos.mostrados != antes;
        }
        m.total += ms;
        m.cpuTotal += cpu;
        ++m.teclas;
        m.filas = c.LstBusqueda->count();
    }
    for (int i = 0; i < c.LstBusqueda->count(); ++i) m.lista << c.LstBusqueda->item(i)->text();
    return m;
}

// The same keystrokes as one SQLite statement each, with SQLite's own LIKE. On a busy machine
// the wall times of the two move apart; their processor times less so.
Medida Base(sqlite3* db, const QString& texto, const char* lista, bool pegado) {
    Medida m;
    const char* sql =
        lista ? "SELECT a.DESCRIPCION, a.IDARTICULO FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOS p ON a.IDARTICULO = "
                "p.IDARTICULO AND p.IDLISTA = ?2 WHERE (a.IDARTICULO LIKE ?1 OR a.DESCRIPCION LIKE ?1) AND "
                "a.SUSPENDIDO = 0 ORDER BY a.DESCRIPCION LIMIT 100"
              : "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE ?1 OR IDARTICULO LIKE ?1) "
                "AND SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 100";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int n = pegado ? int(texto.size()) : 1; n <= texto.size(); ++n) {
        const QByteArray patron = ("%" + texto.left(n).replace(' ', '%') + "%").toUtf8();
        QElapsedTimer r;
        const double c0 = bench::Procesador();
        r.start();
        sqlite3_bind_text(st, 1, patron.constData(), int(patron.size()), SQLITE_TRANSIENT);
        if (lista) sqlite3_bind_text(st, 2, lista, -1, SQLITE_STATIC);
        int filas = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++filas;
        sqlite3_reset(st);
        const double ms = double(r.nsecsElapsed()) / 1e6;
        m.peor = std::max(m.peor, ms);
        m.total += ms;
        m.cpuTotal += bench::Procesador() - c0;
        ++m.teclas;
        m.filas = filas;
    }
    sqlite3_finalize(st);
    return m;
}

void Linea(const char* caso, const Medida& control, const Medida& base) {
    std::printf("%-40s control: worst %8.2f ms (processor %7.2f, key '%s'), mean %8.2f ms a key (processor %7.2f), "
                "%3d rows | sqlite alone: worst %8.2f ms, mean %8.2f ms (processor %7.2f)\n",
                caso, control.peor, control.cpu, qPrintable(control.donde), control.total / control.teclas,
                control.cpuTotal / control.teclas, control.filas, base.peor, base.total / base.teclas,
                base.cpuTotal / base.teclas);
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
    std::printf("%d articles, a tenth of them in price list 1, a hundredth in list 2\n", filas);

    bench::SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    BusquedaCodigo control;
    control.gConnString = BaseDemo::Conexion(dir.path());
    if (!control.BusquedaDisponible("V_MA_ARTICULOS")) return 1;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    ado::RegistraFuncionesTsql(db);

    QString largo;
    for (int i = 0; largo.size() < 20000; ++i) largo += QString::fromLatin1(kPalabras[i % 16]) + u' ';
    largo.truncate(20000);
    struct Caso {
        const char* nombre;
        QString texto;
        const char* lista;  // the price list's number in the control, and its code in the table
        bool pegado = false;
    };
    const Caso casos[] = {
        {"common word, alphabet's start", "ARANDELA", nullptr},
        {"common word, alphabet's end", "YESO", nullptr},
        {"two words", "TORNILLO 4", nullptr},
        {"two words, end", "YESO 12", nullptr},
        {"rare word", "ZAFIRO", nullptr},
        {"no match", "ZZQW", nullptr},
        {"20,000 characters", largo, nullptr, true},
        {"start, list of a tenth", "ARANDELA", "   1"},
        {"end, list of a tenth", "YESO 12", "   1"},
        {"rare, list of a tenth", "ZAFIRO", "   1"},
        {"start, list of a hundredth", "ARANDELA", "   2"},
        {"end, list of a hundredth", "YESO 12", "   2"},
        {"rare, list of a hundredth", "ZAFIRO", "   2"},
    };
    struct Peores {
        Medida sin, decimo, centesimo;
    };
    auto anota = [](Medida& peor, const Medida& m, const char* caso) {
        if (m.peor <= peor.peor) return;
        peor = m;
        peor.donde = QString::fromLatin1(caso) + QStringLiteral(": '") + m.donde + u'\'';
    };
    // Each case with the engine's trigram index of the contains-searches, then without it (its
    // tables dropped: the engine goes the plain way, as before the index), once a key, warmed by
    // one key: its keys take seconds, a time-out the control's own (60 s), and the run goes on.
    std::vector<QStringList> listas;  // each case's rows with the index
    int distintas = 0;
    auto correr = [&](const char* prefijo, Peores& p, double& sinCoincidencia) {
        const bool conIndice = *prefijo == 0;
        for (size_t k = 0; k < std::size(casos); ++k) {
            const Caso& c = casos[k];
            control.idLista = c.lista ? QString::fromLatin1(c.lista).trimmed() : QString();
            // warm: the statement prepared, the pages read
            Teclear(control, dialogos, c.texto.left(conIndice ? 64 : 1), false, conIndice ? 3 : 1);
            const Medida m = Teclear(control, dialogos, c.texto, c.pegado, conIndice ? 3 : 1);
            const Medida b = Base(db, c.texto, c.lista, c.pegado);
            Linea((QByteArray(prefijo) + c.nombre).constData(), m, b);
            // End to end: without the index the control shows the same rows, in the same order.
            if (listas.size() < std::size(casos)) listas.push_back(m.lista);
            else if (listas[k] != m.lista) {
                ++distintas;
                std::printf("  different rows without the index: %s\n", c.nombre);
            }
            anota(!c.lista ? p.sin : QByteArray(c.lista) == "   1" ? p.decimo : p.centesimo, m, c.nombre);
            if (QByteArray(c.nombre) == "no match") sinCoincidencia = m.peor;
        }
    };
    Peores con, sin;
    double sinCoincidencia = 0, nadaSin = 0;
    correr("", con, sinCoincidencia);
    ado::trigramas::Quita(db);
    correr("(no index) ", sin, nadaSin);
    sqlite3_close(db);
    auto peor = [](const char* que, const Medida& con, const Medida& sin) {
        std::printf("%s: worst key %.2f ms, processor %.2f ms (%s); without the index (same run) %s ms, processor "
                    "%.2f ms (%s)\n",
                    que, con.peor, con.cpu, qPrintable(con.donde), Cifra(sin).constData(), sin.cpu,
                    qPrintable(sin.donde));
    };
    peor("no price list", con.sin, sin.sin);
    peor("price list of a tenth", con.decimo, sin.decimo);
    peor("price list of a hundredth", con.centesimo, sin.centesimo);
    std::printf("no match: worst key %.2f ms, without the index %.2f ms\n", sinCoincidencia, nadaSin);
    std::printf("typed text finds the same rows with and without the index: %s (%zu cases)\n",
                distintas == 0 ? "yes" : "NO", std::size(casos));
    std::printf("code search on %s articles, price list of a hundredth: keystroke worst %.0f ms (%s; without the "
                "index %s ms)\n",
                bench::Tam(filas).constData(), con.centesimo.peor, qPrintable(con.centesimo.donde),
                Cifra(sin.centesimo).constData());
    std::printf("worst word: %s; with price list: %s\n", qPrintable(con.sin.donde), qPrintable(con.decimo.donde));
    std::printf("code search on %s articles: keystroke worst %.0f ms, with price list %.0f ms (without the index, same "
                "run: %s ms, %s ms)\n",
                bench::Tam(filas).constData(), con.sin.peor, con.decimo.peor, Cifra(sin.sin).constData(),
                Cifra(sin.decimo).constData());
    ServicioDialogos::Instalar(nullptr);
    return 0;
}
