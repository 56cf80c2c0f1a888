// Lookups over a million articles: the first page of the article lookup (the engine's SELECT
// from the default masks, run and loaded into the list dialog), and searches typed a key at a
// time, as the list's F5 prefix filter reloads the dialog and as the code search's
// contains-search queries (100 rows, description order). A baseline read through the same
// layer is timed in the same run.
//   bench_consultas [articles]   (1,000,000 by default)
//
// Sections: 1. the database (demo schema and data through the layer, then the articles);
// 2. the main connection and the lookup engine; 3. baseline; 4. first page; 5. keystrokes;
// 5c. the incremental lookup (articles with prices and stock); 6. summary line.
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/MascarasConsulta.h"
#include "lookup/SubConsultaLike.h"
#include "platform/Dialogos.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "platform/ado/Ado.h"
#include "platform/ado/sqlite/MotorSqlite.h"
#include "platform/ado/trigramas/Trigramas.h"
#include "Comun.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {
// Common words, one in each description or so; rare ones, a few hundred rows in a million.
const char* const kComunes[] = {"ARROZ", "FIDEOS", "ACEITE", "AZUCAR", "HARINA", "LECHE", "YERBA", "CAFE",
                                "GALLETITAS", "TOMATE", "POLLO", "QUESO", "JABON", "DETERGENTE", "PAPEL", "AGUA"};
const char* const kCalificativos[] = {"FINO", "LARGO", "INTEGRAL", "ENTERO", "DESCREMADO", "CLASICO", "LIGHT",
                                      "SUAVE", "INTENSO", "NATURAL", "EXTRA", "PREMIUM", "FAMILIAR", "CHICO"};
const char* const kRaras[] = {"ZAFIRO", "QUINOTO", "KUMQUAT", "WASABI"};

struct Medida {
    double minimo = 0, mediana = 0, peor = 0;
    int filas = 0;
};

Medida Medir(const std::vector<double>& v, int filas) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return {s.front(), s[s.size() / 2], s.back(), filas};
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Answers every dialog at once: the list's modal show returns as cancelled.
class SinDialogos final : public ServicioDialogos {
public:
    int MsgBox(const QString& p, int, const QString&) override {
        ++mensajes;
        if (aprendiendo) return vbOK;
        std::fprintf(stderr, "message: %s\n", qPrintable(p));
        if (!EsTiempoAgotado(p)) ++errores;
        return vbOK;
    }
    // A query ended at the command time-out is a figure (a lower bound); any other failure is an
    // error of the run.
    static bool EsTiempoAgotado(const QString& texto) { return texto.contains(QLatin1String("Query timeout expired")); }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString AbrirArchivo(const QString&, const QString&, const QString&) override { return {}; }
    int MostrarModal(QDialog& f) override {
        if (auto* l = qobject_cast<Lib_FrmCons3*>(&f)) filas = l->ListView1->topLevelItemCount();
        return QDialog::Rejected;
    }
    int filas = 0;
    int mensajes = 0;  // a failed query (a time-out) shows one
    int errores = 0;   // of them, those that are not a time-out: the run fails
    bool aprendiendo = false;  // the failures the run causes on purpose, not told
};

// ---- 1. The database

bool CrearArticulos(const QString& archivo, int n) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(archivo).constData(), &db) != SQLITE_OK) return false;
    ado::RegistraFuncionesTsql(db);
    // Loaded without the trigram index: the engine builds it once when it opens the file.
    ado::trigramas::Quita(db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* art = nullptr;
    sqlite3_stmt* stk = nullptr;
    sqlite3_stmt* pre = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, PUNTOPEDIDO, PRECIO1) "
                       "VALUES (?1, ?2, ?3, ?4, ?5)",
                       -1, &art, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES (?1, '   1', ?2)",
                       -1, &stk, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO) VALUES ('   1', 'V', ?1, ?2)",
                       -1, &pre, nullptr);
    if (!art || !stk || !pre) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    uint32_t semilla = 12345;
    auto azar = [&semilla](uint32_t m) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % m;
    };
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
        const QByteArray id = QByteArray::number(10000000 + i).rightJustified(25, ' ');
        QByteArray d = kComunes[azar(16)];
        const int palabras = 2 + int(azar(4));  // two to five words
        for (int w = 1; w < palabras; ++w) {
            d += ' ';
            if (azar(2500) == 0) d += kRaras[azar(4)];
            else if (w == palabras - 1 && azar(3) == 0) d += QByteArray::number(int(azar(1000))) + "G";
            else d += kCalificativos[azar(14)];
        }
        sqlite3_bind_text(art, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(art, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(art, 3, azar(20) == 0 ? 1 : 0);  // 5% suspended
        sqlite3_bind_int(art, 4, int(azar(10)));
        sqlite3_bind_double(art, 5, 10 + azar(1000));
        ok = sqlite3_step(art) == SQLITE_DONE;
        if (!ok) std::fprintf(stderr, "article %d: %s\n", i, sqlite3_errmsg(db));
        sqlite3_reset(art);
        if (i % 3 == 0) {
            sqlite3_bind_text(stk, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(stk, 2, int(azar(50)));
            ok = ok && sqlite3_step(stk) == SQLITE_DONE;
            if (!ok) std::fprintf(stderr, "stock %d: %s\n", i, sqlite3_errmsg(db));
            sqlite3_reset(stk);
        }
        if (i % 10 == 0) {
            sqlite3_bind_text(pre, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(pre, 2, 10 + azar(1000));
            ok = ok && sqlite3_step(pre) == SQLITE_DONE;
            if (!ok) std::fprintf(stderr, "price %d: %s\n", i, sqlite3_errmsg(db));
            sqlite3_reset(pre);
        }
    }
    if (!ok) std::fprintf(stderr, "article rows: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(art);
    sqlite3_finalize(stk);
    sqlite3_finalize(pre);
    sqlite3_exec(db, ok ? "COMMIT; ANALYZE" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articulos = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
    QTemporaryDir dir;
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    if (!CrearBasesDemo(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString archivo = dir.filePath(QString::fromLatin1(BaseDemo::kPrincipal) + ".sqlite");
    if (!CrearArticulos(archivo, articulos)) return 1;
    std::printf("%d articles made in %.1f s\n", articulos, Ms(reloj) / 1000);

    // ---- 2. The main connection and the lookup engine, as start-up leaves them.
    qputenv("FONDERO_DATOS", QFile::encodeName(dir.path()));
    qputenv("FONDERO_CARPETA", QFile::encodeName(dir.path()));
    SinDialogos dialogos;
    ServicioDialogos::Instalar(&dialogos);
    DB_Dll& db = gDbPrincipal();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
    db.gUsuario = QStringLiteral("ADMIN");
    {
        const double c0 = bench::Procesador();
        QElapsedTimer r;
        r.start();
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        std::printf("first open, the trigram index built: %.1f s (processor %.1f s)\n", Ms(r) / 1000,
                    (bench::Procesador() - c0) / 1000);
    }
    if (!db.gOpenFlag) return 1;
    db.gEsAdmin = true;
    Lib_ClsCons3& c = gConsultas();
    c.gConnString = db.gConnString;
    c.gUsarMascarasConsultas = true;
    c.gRutaMascaraConsultas = dir.filePath(QStringLiteral("consultas.vkz"));
    MascarasConsultaPorDefecto();

    const int kVeces = 11;
    auto repetir = [&](const std::function<int()>& paso) {
        std::vector<double> t;
        int filas = 0;
        for (int i = 0; i < kVeces; ++i) {
            QElapsedTimer r;
            r.start();
            filas = paso();
            t.push_back(Ms(r));
        }
        return Medir(t, filas);
    };
    auto informe = [](const char* nombre, const Medida& m) {
        std::printf("%-58s min %8.2f  median %8.2f  worst %8.2f ms  (%d rows)\n", nombre, m.minimo, m.mediana, m.peor,
                    m.filas);
    };

    // ---- 3. Baseline: a thousand articles read by their key through the same layer.
    const Medida base = repetir([&] {
        ado::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT TOP 1000 IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS with(nolock) "
                                         "ORDER BY IDARTICULO"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        const int n = int(rs.RecordCount());
        db.CierraRecordset(rs);
        return n;
    });
    informe("baseline: 1000 articles by key", base);

    // ---- 4. The first page: the article lookup with the default masks.
    QString primera;
    {
        QString busqueda, where;
        primera = *c.ArmarSelect(QStringLiteral("V_MA_ARTICULOS"), busqueda, where, QString());
        std::printf("first page statement: %s\n", qPrintable(primera));
    }
    const Medida pagina = repetir([&] {
        c.CampoDevuelto = QStringLiteral("IDARTICULO");
        c.ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), c.CmpsDevueltos, QString(), QString(), QString());
        return dialogos.filas;
    });
    informe("first page (ConsultaSearch V_MA_ARTICULOS)", pagina);

    // ---- 5. Keystrokes: each typed prefix of the text is one query, timed three times (wall and
    // processor; the keystroke's figure is the median of the three).
    // The list dialog's F5 with the contains-search on: the page's statement narrowed by
    // LIKE '%text%' on the description and reloaded into the dialog.
    Lib_FrmCons3 dialogo;
    dialogo.sql = primera;
    dialogo.Load();
    const int cajaF5 = dialogo.IndiceColumna(QStringLiteral("DESCRIPCION")) - 1;
    auto cargarF5 = [&](const QString& texto) {
        dialogo.sql = primera;
        dialogo.CfgUsaConsultaLIKE = true;
        {
            const QSignalBlocker sin(dialogo.CmbSearch[size_t(cajaF5)]);  // no find-as-you-type while typing
            dialogo.CmbSearch[size_t(cajaF5)]->setEditText(texto);
        }
        dialogo.CmbSearch_KeyDown(cajaF5, 116, 0);
        return dialogo.ListView1->topLevelItemCount();
    };
    // The code search's contains-search over the articles, on a connection of its own.
    ado::Connection propia;
    propia.Open(db.gConnString);
    auto contiene = [&](const QString& texto) {
        QString p = texto;
        p.replace(u' ', u'%');
        p.replace(QLatin1String("'"), QLatin1String("''"));
        try {
            auto rs = propia.ExecuteRecordset(
                QStringLiteral("select top 100 DESCRIPCION,IDARTICULO from V_MA_ARTICULOS where (DESCRIPCION like '%") +
                p + QStringLiteral("%' or IDARTICULO like '%") + p + QStringLiteral("%' )   order by DESCRIPCION"));
            return int(rs->RecordCount());
        } catch (const ado::AdoError& e) {
            ++dialogos.mensajes;  // counted as the dialog's failed queries are
            if (dialogos.aprendiendo) return -1;
            std::fprintf(stderr, "code search: %s\n", qPrintable(e.Description()));
            if (!SinDialogos::EsTiempoAgotado(e.Description())) ++dialogos.errores;
            return -1;
        }
    };
    // A text of 20,000 characters, pasted at once (one query, not typed key by key).
    QString largo;
    for (int i = 0; largo.size() < 20000; ++i) largo += QString::fromLatin1(kComunes[i % 16]) + u' ';
    largo.truncate(20000);
    struct Caso {
        const char* nombre;
        QString texto;
        bool pegado = false;
    };
    const Caso casos[] = {
        {"common word, alphabet's start", "ARROZ"},   {"common word, alphabet's end", "YERBA"},
        {"two words, start", "ARROZ FIN"},            {"two words, end", "YERBA SUAVE"},
        {"rare word", "ZAFIRO"},                      {"no match", "QWXZ"},
        {"20,000 characters", largo, true},
    };
    // A query that failed (the command time-out) counts as at least its time: "≥".
    struct Peor {
        double ms = 0, cpu = 0;
        QString donde;
        bool agotado = false;
        void anota(double m, double c, const QString& d, bool fallo = false) {
            if (m > ms) { ms = m; donde = d; agotado = fallo; }
            cpu = std::max(cpu, c);
        }
        QByteArray texto() const { return (agotado ? ">= " : "") + QByteArray::number(ms, 'f', 0); }
    };
    // Each case with the engine's trigram index, then (after section 5c) without it: its tables
    // dropped, so the engine goes the plain way, as before the index; that side once a key (its
    // keys take seconds; a time-out is the command's, 30 s, and the run goes on).
    auto teclear = [&](bool conIndice, Peor& peorTecla, double& peorNada) {
        const int veces = conIndice ? 3 : 1;
        for (const Caso& k : casos) {
            for (int forma = 0; forma < 2; ++forma) {
                std::vector<double> teclas, cpus;
                int filas = 0;
                QString peorTexto;
                double peorMs = -1;
                bool agotado = false, peorAgotado = false;
                for (qsizetype n = k.pegado ? k.texto.size() : 1; n <= k.texto.size(); ++n) {
                    const QString tecleado = k.texto.left(n);
                    std::vector<double> w, c;
                    const int antes = dialogos.mensajes;
                    for (int vez = 0; vez < veces; ++vez) {
                        QElapsedTimer r;
                        const double c0 = bench::Procesador();
                        r.start();
                        filas = forma == 0 ? cargarF5(tecleado) : contiene(tecleado);
                        w.push_back(Ms(r));
                        c.push_back(bench::Procesador() - c0);
                    }
                    const bool fallo = dialogos.mensajes != antes;
                    agotado = agotado || fallo;
                    teclas.push_back(bench::Mediana(w));
                    cpus.push_back(bench::Mediana(c));
                    if (teclas.back() > peorMs) {
                        peorMs = teclas.back();
                        peorTexto = tecleado.left(24);
                        peorAgotado = fallo;
                    }
                    if (qEnvironmentVariableIsSet("BENCH_DETALLE"))
                        std::printf("   %s '%s' %.2f ms (processor %.2f) %d rows\n", forma == 0 ? "F5" : "contains",
                                    qPrintable(tecleado.left(24)), teclas.back(), cpus.back(), filas);
                }
                const Medida m = Medir(teclas, filas);
                const double cpuPeor = *std::max_element(cpus.begin(), cpus.end());
                const QString donde = QStringLiteral("%1 '%2'").arg(forma == 0 ? "F5" : "code search", peorTexto);
                peorTecla.anota(m.peor, cpuPeor, donde, peorAgotado);
                if (QByteArray(k.nombre) == "no match" && forma == 1) peorNada = m.peor;
                const QByteArray nombre = QByteArray(conIndice ? "" : "(no index) ") +
                                          (forma == 0 ? "F5 contains, " : "contains-search, ") + k.nombre + " '" +
                                          k.texto.left(12).toUtf8() + "'";
                informe(nombre.constData(), m);
                std::printf("%-58s processor worst %8.2f ms, worst key '%s'%s\n", "", cpuPeor, qPrintable(peorTexto),
                            agotado ? "; a query failed (its message above): the figure is a lower bound" : "");
            }
        }
    };
    Peor peorTecla, peorSin;
    double peorNada = 0, nadaSin = 0;
    teclear(true, peorTecla, peorNada);

    // ---- 5c. (With the trigram index.) The incremental lookup over the articles, until the list
    // shows its rows: the
    // article view and the stock view (its joined statement, stock shown, one depot), the search
    // anywhere (LIKE on) and at the start (off), a common and a rare text, and a price list in
    // the condition; then LIKE on typed a key at a time.
    gMostrarStockenConsultas = true;
    auto usarLike = [&](bool on) {
        QString s = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + (on ? "SI" : "NO") +
                    QStringLiteral("' WHERE CLAVE = 'UsaConsultaLike'");
        db.Cnn().Execute(s);
        CfgCacheDescartar();
    };
    auto incremental = [&](const QString& tabla, const QString& texto, const QString& condicion) {
        QString t = texto, r1, r2, r3, r4;
        dialogos.filas = -1;
        SubConsultaLike(tabla, t, r1, 0, false, condicion, r2, r3, r4);
        return dialogos.filas;
    };
    struct Incremental {
        const char* tabla;
        bool like;
        const char* texto;
        const char* condicion;
    };
    const Incremental incrementales[] = {
        {"V_MA_ARTICULOS", true, "ARROZ", ""},
        {"V_MA_ARTICULOS", true, "ZAFIRO", ""},
        {"V_MA_ARTICULOS", true, "YERBA", ""},
        {"STK_MA_ARTICULOS", true, "YERBA", "(Deposito = '   1')"},
        {"V_MA_ARTICULOS", false, "ARROZ", ""},
        {"V_MA_ARTICULOS", false, "ARROZ FINO Z", ""},
        {"V_MA_ARTICULOS", true, "ARROZ", "IDLISTA = '   1'"},
        {"V_MA_ARTICULOS", true, "ZAFIRO", "IDLISTA = '   1'"},
        {"STK_MA_ARTICULOS", true, "ARROZ", "(Deposito = '   1')"},
        {"STK_MA_ARTICULOS", true, "ZAFIRO", "(Deposito = '   1')"},
        {"STK_MA_ARTICULOS", false, "ARROZ", "(Deposito = '   1')"},
        {"STK_MA_ARTICULOS", false, "ARROZ FINO Z", "(Deposito = '   1')"},
    };
    // Each case with the index, then (below) without it: the worst median with it, and the worst
    // ratio of a case's median with the index to its median without.
    double peorIncremental = 0, peorRazon = 0;
    std::vector<double> medianasCon;
    auto incrementalesUnaVez = [&](bool conIndice) {
        for (size_t i = 0; i < std::size(incrementales); ++i) {
            const Incremental& k = incrementales[i];
            usarLike(k.like);
            const Medida m = repetir([&] { return incremental(k.tabla, k.texto, k.condicion); });
            if (conIndice) {
                peorIncremental = std::max(peorIncremental, m.mediana);
                medianasCon.push_back(m.mediana);
            } else if (k.like) {
                peorRazon = std::max(peorRazon, medianasCon[i] / m.mediana);
            }
            const QByteArray nombre = QByteArray(conIndice ? "" : "(no index) ") + "SubConsultaLike " + k.tabla +
                                      (k.like ? " LIKE on '" : " LIKE off '") + k.texto + "'" +
                                      (*k.condicion ? " + condition" : "");
            informe(nombre.constData(), m);
        }
        usarLike(true);
    };
    incrementalesUnaVez(true);
    // The incremental lookup with LIKE on typed a key at a time; with the index, then (below)
    // without it, once a key.
    auto teclearIncremental = [&](bool conIndice, Peor& peor) {
        for (const char* tabla : {"V_MA_ARTICULOS", "STK_MA_ARTICULOS"})
            for (const QString& texto :
                 {QStringLiteral("ARROZ FINO"), QStringLiteral("YERBA SUAVE"), QStringLiteral("ZAFIRO")}) {
                std::vector<double> teclas;
                int filas = 0;
                for (qsizetype largo = 1; largo <= texto.size(); ++largo) {
                    std::vector<double> w, c;
                    const int antes = dialogos.mensajes;
                    for (int vez = 0; vez < (conIndice ? 3 : 1); ++vez) {
                        QElapsedTimer r;
                        const double c0 = bench::Procesador();
                        r.start();
                        filas = incremental(QString::fromLatin1(tabla), texto.left(largo), QString());
                        w.push_back(Ms(r));
                        c.push_back(bench::Procesador() - c0);
                    }
                    teclas.push_back(bench::Mediana(w));
                    peor.anota(teclas.back(), bench::Mediana(c),
                               QStringLiteral("%1 '%2'").arg(QString::fromLatin1(tabla), texto.left(largo)),
                               dialogos.mensajes != antes);
                    if (qEnvironmentVariableIsSet("BENCH_DETALLE"))
                        std::printf("   %s '%s' %.2f ms (processor %.2f) %d rows\n", tabla,
                                    qPrintable(texto.left(largo)), teclas.back(), bench::Mediana(c), filas);
                }
                const Medida m = Medir(teclas, filas);
                informe((QByteArray(conIndice ? "" : "(no index) ") + "SubConsultaLike keystrokes " + tabla + " '" +
                         texto.toUtf8() + "'")
                            .constData(),
                        m);
            }
    };
    Peor peorIncrementalCon, peorIncrementalSin;
    teclearIncremental(true, peorIncrementalCon);

    {
        sqlite3* cruda = nullptr;
        sqlite3_open(QFile::encodeName(archivo).constData(), &cruda);
        ado::RegistraFuncionesTsql(cruda);
        ado::trigramas::Quita(cruda);
        sqlite3_close(cruda);
    }
    // Each connection kept open learns the index is gone from its first statement's failure (its
    // translation still names the index's tables): caused on purpose, neither timed nor told (a
    // connection opened again would build the index again).
    dialogos.aprendiendo = true;
    cargarF5(QStringLiteral("QQQ"));
    contiene(QStringLiteral("QQQ"));
    dialogos.aprendiendo = false;
    dialogos.mensajes = 0;
    teclear(false, peorSin, nadaSin);
    incrementalesUnaVez(false);
    teclearIncremental(false, peorIncrementalSin);

    // ---- 5d. The cost of an article insert (raw connection, a transaction of 2,000): without the
    // index (baseline), then with it.
    double porArticulo[2] = {0, 0};
    {
        sqlite3* cruda = nullptr;
        sqlite3_open(QFile::encodeName(archivo).constData(), &cruda);
        ado::RegistraFuncionesTsql(cruda);
        for (int con = 0; con < 2; ++con) {
            if (con == 1) ado::trigramas::Asegura(cruda);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(cruda, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES (?1, ?2)", -1, &st,
                               nullptr);
            sqlite3_exec(cruda, "BEGIN", nullptr, nullptr, nullptr);
            const double c0 = bench::Procesador();
            for (int i = 0; i < 2000; ++i) {
                const QByteArray id = "N" + QByteArray::number(con * 10000 + i);
                const QByteArray d = QByteArray(kComunes[i % 16]) + ' ' + kCalificativos[i % 14] + " NUEVO " +
                                     QByteArray::number(i);
                sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, d.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_exec(cruda, "COMMIT", nullptr, nullptr, nullptr);
            porArticulo[con] = (bench::Procesador() - c0) / 2000;
            sqlite3_finalize(st);
        }
        sqlite3_close(cruda);
    }
    std::printf("article insert: processor %.3f ms with the trigram index, %.3f ms without it (+%.3f ms)\n",
                porArticulo[1], porArticulo[0], porArticulo[1] - porArticulo[0]);

    // ---- 5b. The list dialog itself over the first page: find as you type, a key at a time, in
    // the description box, and F5 in that box (prefix and contains), until the rows show.
    double peorBusqueda = 0, peorDialogoF5 = 0;
    {
        Lib_FrmCons3 f;
        f.sql = primera;
        f.Load();
        const int caja = f.IndiceColumna(QStringLiteral("DESCRIPCION")) - 1;
        std::printf("find as you type over %d rows, box %d\n", f.ListView1->topLevelItemCount(), caja);
        for (const QString& texto : {QStringLiteral("ZZZZ"), QStringLiteral("YERBA SUAVE"), QStringLiteral("ARROZ FINO")}) {
            std::vector<double> todas;
            for (int vez = 0; vez < 3; ++vez)
                for (qsizetype largo = 0; largo <= texto.size(); ++largo) {
                    QElapsedTimer r;
                    r.start();
                    f.CmbSearch[size_t(caja)]->setEditText(texto.left(largo));
                    todas.push_back(Ms(r));
                }
            const Medida m = Medir(todas, f.ListView1->topLevelItemCount());
            peorBusqueda = std::max(peorBusqueda, m.peor);
            informe(("find as you type '" + texto.toUtf8() + "'").constData(), m);
        }
        struct F5 {
            const char* nombre;
            QString texto;
            bool contiene;
        };
        const F5 f5s[] = {{"dialog F5 prefix, common", "ARROZ", false},
                          {"dialog F5 prefix, rare", "ZAFIRO", false},
                          {"dialog F5 contains, common", "ARROZ FINO", true},
                          {"dialog F5 contains, rare", "ZAFIRO", true}};
        for (const F5& k : f5s) {
            std::vector<double> todas;
            int filas = 0;
            for (int vez = 0; vez < 3; ++vez) {
                f.sql = primera;
                f.CfgUsaConsultaLIKE = k.contiene;
                f.CmbSearch[size_t(caja)]->setEditText(k.texto);
                QElapsedTimer r;
                r.start();
                f.CmbSearch_KeyDown(caja, 116, 0);
                todas.push_back(Ms(r));
                filas = f.ListView1->topLevelItemCount();
            }
            const Medida m = Medir(todas, filas);
            peorDialogoF5 = std::max(peorDialogoF5, m.peor);
            informe(k.nombre, m);
        }
    }

    // ---- 6. Summary.
    std::printf("list dialog: find as you type worst %.1f ms a key, F5 worst %.0f ms\n", peorBusqueda, peorDialogoF5);
    std::printf("baseline median %.2f ms\n", base.mediana);
    std::printf("contains-search no match: worst %.0f ms with the trigram index, %.0f ms without\n", peorNada, nadaSin);
    std::printf("keystrokes without the trigram index (same run): F5 and code search worst %s ms (%s), processor "
                "worst %.0f ms; incremental lookup LIKE on worst %s ms (%s), processor worst %.0f ms\n",
                peorSin.texto().constData(), qPrintable(peorSin.donde), peorSin.cpu,
                peorIncrementalSin.texto().constData(), qPrintable(peorIncrementalSin.donde), peorIncrementalSin.cpu);
    std::printf("keystrokes with it: F5 and code search worst %.1f ms (%s), processor worst %.1f ms; incremental lookup "
                "LIKE on worst %.1f ms (%s), processor worst %.1f ms\n",
                peorTecla.ms, qPrintable(peorTecla.donde), peorTecla.cpu, peorIncrementalCon.ms,
                qPrintable(peorIncrementalCon.donde), peorIncrementalCon.cpu);
    std::printf("incremental lookup: worst median %.0f ms until the rows show; LIKE on, with the index / without it: "
                "worst %.2fx\n",
                peorIncremental, peorRazon);
    const Peor& peorTodo = peorTecla.ms >= peorIncrementalCon.ms ? peorTecla : peorIncrementalCon;
    std::printf("worst word: %s\n", qPrintable(peorTodo.donde));
    std::printf("lookups on %s articles: first page %.0f ms, keystroke worst %.0f ms (baseline: 1000 articles by key "
                "%.1f ms; keystroke worst without the index %s ms)\n",
                bench::Tam(articulos).constData(), std::max(pagina.mediana, peorIncremental), peorTodo.ms, base.mediana,
                std::max(peorSin, peorIncrementalSin, [](const Peor& a, const Peor& b) { return a.ms < b.ms; })
                    .texto()
                    .constData());
    ServicioDialogos::Instalar(nullptr);
    if (dialogos.errores > 0) {
        std::fprintf(stderr, "bench_consultas: %d queries failed with an error other than the time-out (above)\n",
                     dialogos.errores);
        return 1;
    }
    return 0;
}
