// Statements that reach the engine's bounds: deep nesting, huge patterns and results, long
// matches. Each ends with the server's answer or the command time-out, and the program goes on.
#include "Fixture.h"
#include "support/LecturaDelHijo.h"
#include "platform/ado/sqlite/MotorSqlite.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ado;

namespace {

class Limites : public BaseSqlite {
protected:
    // The first value of the statement's first row as text, or "#n" for its first error's native.
    QString Resultado(const QString& sql) {
        try {
            Recordset rs;
            rs.Open(sql, cn);
            return rs.Eof() ? QStringLiteral("(nada)") : rs[0].Value().toString();
        } catch (const AdoError&) {
            return cn.Errors().Count() ? QString("#%1").arg(cn.Errors()[0].NativeError) : QStringLiteral("#?");
        }
    }
    // The same in a child process, which says it and ends normally: a statement that used to end
    // the program fails the test instead of the test program.
    void EnOtroProceso(const QString& sql, const char* esperado) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                const QByteArray r = Resultado(sql).toUtf8();
                std::fprintf(stderr, "resultado=[%s]\n", r.constData());
                std::fflush(stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), QString("resultado=\\[%1\\]").arg(esperado).toStdString())
            << sql.left(80).toStdString();
    }
};

// Seconds of processor this process has used in its own code: the kernel's share (SQLite's
// temporary files written and read back, pages faulted in) is left out, which a busy machine
// or a sanitizer's allocator swells.
double SegundosDeProcesador() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

QString Anidado(int niveles) { return "SELECT " + QString(niveles, '(') + "1" + QString(niveles, ')'); }

// Seconds of processor a child process has used so far, its own code's and the kernel's for it.
double ProcesadorDe(pid_t pid) {
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray l = f.readAll();
    // After the command's name in parentheses: state is the 3rd field, utime the 14th, stime the 15th.
    const QList<QByteArray> campos = l.mid(l.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13) return 0;
    return double(campos[11].toLongLong() + campos[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The answers of statements run in turn by a connection of its own in a child process under a
// command time-out of `plazo` seconds, joined by "|": each one's first value, or "#n <text>" for
// its first error. A child that has used a minute of processor is killed and the answer is
// "(hang)": the guard against a call that never ends, counted in the child's processor time so
// that a busy machine, which only stretches the wall clock, never trips it (a child that sleeps
// ten minutes is killed too). `segundos`, when given, gets the processor time the engine's own
// code spent on them.
QString EnHijoConPlazo(const QString& texto, const QStringList& sentencias, double* segundos = nullptr, int plazo = 2) {
    int tubo[2];
    if (pipe(tubo) != 0) return "(no pipe)";
    const pid_t pid = fork();
    if (pid < 0) return "(no fork)";
    if (pid == 0) {
        close(tubo[0]);
        QByteArray r;
        try {
            Connection cn;
            cn.Open(texto);
            cn.CommandTimeout = plazo;
            const double antes = SegundosDeProcesador();
            QByteArrayList respuestas;
            for (const QString& sql : sentencias) {
                try {
                    if (!sql.startsWith("SELECT")) {
                        cn.Execute(sql);
                        respuestas << QByteArray("(nada)");
                        continue;
                    }
                    Recordset rs;
                    rs.Open(sql, cn);
                    respuestas << (rs.Eof() ? QByteArray("(nada)") : rs[0].Value().toString().toUtf8());
                } catch (const AdoError&) {
                    respuestas << (cn.Errors().Count() ? QString("#%1 %2")
                                                             .arg(cn.Errors()[0].NativeError)
                                                             .arg(cn.Errors()[0].Description)
                                                             .toUtf8()
                                                       : QByteArray("#?"));
                }
            }
            r = QByteArray::number(SegundosDeProcesador() - antes) + '\n' + respuestas.join('|');
        } catch (...) {
            r = "(no connection)";
        }
        for (qsizetype hecho = 0; hecho < r.size();) {
            const ssize_t k = ::write(tubo[1], r.constData() + hecho, size_t(r.size() - hecho));
            if (k <= 0) break;
            hecho += k;
        }
        _exit(0);
    }
    close(tubo[1]);
    QByteArray r;
    bool colgado = false;
    for (int silencio = 0;;) {
        const int k = LeeDelHijo(tubo[0], 1000, r);
        if (k < 0) break;
        silencio = k == 0 ? silencio + 1 : 0;
        if (k == 0 && (ProcesadorDe(pid) > 60 || silencio > 600)) {
            colgado = true;
            break;
        }
    }
    if (colgado) kill(pid, SIGKILL);
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (colgado) return "(hang)";
    if (!WIFEXITED(estado)) return QString("(ended by signal %1)").arg(WTERMSIG(estado));
    const qsizetype fin = r.indexOf('\n');
    if (segundos) *segundos = fin < 0 ? -1 : r.left(fin).toDouble();
    return QString::fromUtf8(r.mid(fin + 1));
}


// A row's processor time under its bound. A second of processor does less work while other
// programs share the caches and cores, so a row over its bound is run again, up to three times,
// and the last run decides. A call that still works past the deadline is over it every time.
QString EnHijoBajoElTope(const QString& texto, const QStringList& sentencias, double tope, double* segundos,
                          int plazo = 2) {
    QString r;
    for (int vez = 0; vez < 3; ++vez) {
        r = EnHijoConPlazo(texto, sentencias, segundos, plazo);
        if (*segundos >= 0 && *segundos < tope) break;
    }
    return r;
}

// The processor time a statement cut at the 2 s time-out may take in all: SQLite's own work once
// interrupted (the last merge of a sort) still runs, several times slower under the sanitizers.
// Without the mends each of these statements took longer (5 s of processor time at the least).
#if defined(__SANITIZE_ADDRESS__)
constexpr double kTopeConPlazo = 3.5 * 2.5;
#else
constexpr double kTopeConPlazo = 3.5;
#endif

TEST_F(Limites, LasLlamadasLargasTerminanAlPlazoOSeRechazanAntes) {
    // Work that grows with the product of two lengths, or a value past the limit: each call counts
    // its work against the command's deadline, or knows a result's size before building it.
    cn.Execute("CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, TEXTO varchar(max) NULL)");
    cn.Execute("INSERT INTO NOTAS VALUES (1, '" + QString(9000, 'a') + "')");
    cn.Close();
    const QString kTiempo = "#0 Query timeout expired";
    const QString kValor = "#7119 Attempting to grow LOB beyond maximum allowed size of 100000000 bytes.";
    const QString kProfundo = QString("#191 ") + tsql::kAnidadoEnExceso;
    const QString a100k(100000, 'a'), a1m(1000000, 'a'), abre1m(1000000, '[');
    auto lista = [](const QString& inicio, int n) { return inicio + QString("1, ").repeated(n) + "1)"; };
    // A statement whose point is its answer runs under a time-out far past its work, so that
    // how busy the machine is never decides it; one whose point is the time-out runs under 2 s.
    // Either way its processor time is bounded: a call that still takes the product of two
    // lengths passes the bound, or reaches the time-out instead of the answer.
    constexpr int kSinPrisa = 120;
    struct Caso {
        QString sql;
        QStringList esperado;  // any of these
        int plazo = 2;
    };
    const QString a144k = "REPLACE(REPLICATE('a', 8000) + 'a', 'a', REPLICATE('a', 18))";
    const QString b144k = "REPLACE(REPLICATE('b', 8000) + 'b', 'b', REPLICATE('b', 18))";
    const Caso casos[] = {
        // a bracket set of a million characters read again at each start of the %
        {"SELECT CASE WHEN '" + a100k + "' LIKE '%[" + QString(1000000, 'b') + "]' THEN 1 ELSE 0 END", {kTiempo}},
        // a [ without its ] is a plain character, found so without looking for its end each time
        {"SELECT CASE WHEN '" + abre1m + "' LIKE '" + abre1m + "' THEN 1 ELSE 0 END", {"1"}, kSinPrisa},
        {"SELECT CASE WHEN '" + abre1m + "' LIKE '%" + abre1m + "a' THEN 1 ELSE 0 END", {"0"}, kSinPrisa},
        // a needle of 8,000 characters in millions, which trying each start costs their product
        {"SELECT CHARINDEX('b' + REPLICATE('a', 7999), '" + a1m + "')", {"0"}, kSinPrisa},
        {"SELECT CHARINDEX('b' + REPLICATE('a', 7999), REPLACE(REPLICATE('a', 8000) + 'a', 'a', REPLICATE('a', 500)))", {"0"}, kSinPrisa},
        {"SELECT CHARINDEX('b' + REPLICATE('A', 7999), '" + a1m + "b" + QString(7999, 'a') + "')", {"1000001"}, kSinPrisa},
        {"SELECT REPLACE('" + a1m + "', 'b' + REPLICATE('a', 7999), 'x')", {a1m}, kSinPrisa},
        // a trim's set of 144,018 characters whose one that matches comes last, tried at each of
        // the text's 144,018 characters; the set with characters repeated, and empty
        {"SELECT LEN(LTRIM(" + a144k + ", " + b144k + " + 'a'))", {"0"}, kSinPrisa},
        {"SELECT LEN(RTRIM(" + a144k + ", " + b144k + " + 'a'))", {"0"}, kSinPrisa},
        {"SELECT LEN(RTRIM(" + a144k + " + 'c', " + b144k + " + 'a'))", {"144019"}, kSinPrisa},
        {"SELECT LEN(LTRIM(" + a144k + ", ''))", {"144018"}, kSinPrisa},
        // a max text's REPLACE nested twice: 72 GB asked, refused before anything of it is built
        {"SELECT LEN(REPLACE(REPLACE(TEXTO, 'a', REPLICATE('a', 1000)), 'a', REPLICATE('a', 8000))) FROM NOTAS", {kValor}, kSinPrisa},
        // a type's scale or size past the server's bounds: refused as the type is read, never a
        // text of two thousand million digits or a row padded to a thousand million blanks
        {"SELECT CAST(CAST(1 AS decimal(38, 2000000000)) AS varchar(10))", {"#183 The scale (2000000000) for column '' must be within the range 0 to 38."}},
        {"SELECT CAST(CAST('x' AS char(1000000000)) AS varchar(10))", {"#131 The size (1000000000) given to the type 'char' exceeds the maximum allowed for any data type (8000)."}},
        {"CREATE TABLE GRANDE (D decimal(10, 50000000) NULL)", {"#183 The scale (50000000) for column 'D' must be within the range 0 to 10."}},
        {"CREATE TABLE GRANDE (C char(40000000) NULL)", {"#131 The size (40000000) given to the column 'C' exceeds the maximum allowed for any data type (8000)."}},
        // a text doubled by a recursive query, few of SQLite's steps for hundreds of megabytes
        {"SELECT * FROM (WITH r (n, s) AS (SELECT 1, 'a' UNION ALL SELECT n + 1, s + s FROM r WHERE n < 40) "
         "SELECT MAX(LEN(s)) AS m FROM r) x",
         {kValor, kTiempo}},
        // expressions and lists of 100,000 terms: refused before the translation walks them
        {"SELECT 1" + QString(" + 1").repeated(100000), {kProfundo}},
        {"SELECT 1" + QString(" / 1").repeated(100000), {kProfundo}},
        {lista("SELECT 1 WHERE 1 IN (", 300000), {kProfundo}},
        {lista("SELECT COALESCE(", 100000), {kProfundo}},
        {"SELECT CASE" + QString(" WHEN 1 = 2 THEN 1").repeated(100000) + " ELSE 3 END", {kProfundo}},
        // at the bound and past it, also after another statement of the batch
        {lista("SELECT 1 WHERE 1 IN (", 7903), {"1"}, kSinPrisa},
        {lista("SELECT 1 WHERE 1 IN (", 7904), {kProfundo}},
        {lista("SELECT 1\nSELECT 1 WHERE 1 IN (", 7904), {kProfundo}},
        // the engine's names as tables with hints: each read once, not once per name
        {"SELECT * FROM NOTAS (NOLOCK)" + QString(", tsql_t (NOLOCK)").repeated(200000), {kProfundo}},
    };
    for (const Caso& c : casos) {
        double segundos = -1;
        const QString r = EnHijoBajoElTope(Texto(), {c.sql}, kTopeConPlazo, &segundos, c.plazo);
        EXPECT_TRUE(c.esperado.contains(r)) << r.left(200).toStdString() << "\n  for " << c.sql.left(120).toStdString();
        EXPECT_LT(segundos, kTopeConPlazo) << c.sql.left(120).toStdString();
    }
}

TEST_F(Limites, UnaCadenaDeOperacionesSeTraduceDeUnaPasada) {
    // Each operator of a chain once looked back over every term before it: 7,500 terms took
    // seconds before SQLite's 191. The answer comes within a small part of the time-out, counted
    // in processor time (which a busy machine never raises).
    cn.Execute("CREATE TABLE C (M money NULL, I int NULL, T varchar(10) NULL)");
    cn.Execute("INSERT INTO C VALUES (2, 2, '2')");
    cn.Close();
    const QString kProfundo = QString("#191 ") + tsql::kAnidadoEnExceso;
    auto cadena = [](const char* termino, const char* op, int n) {
        QStringList t;
        for (int k = 0; k < n; ++k) t << termino;
        return t.join(op);
    };
    struct Caso {
        QString sql;
        QString esperado;
    };
    const Caso casos[] = {
        {"SELECT " + cadena("M", " + ", 7500) + " FROM C", kProfundo},
        {"SELECT " + cadena("I", " + ", 7500) + " FROM C", kProfundo},
        {"SELECT " + cadena("T", " + ", 7500) + " FROM C", kProfundo},
        {"SELECT " + cadena("1", " + ", 7500) + " FROM C", kProfundo},
        {"SELECT SUM(" + cadena("M", " + ", 5000) + ") FROM C", kProfundo},
        {"SELECT " + cadena("I", " / ", 7500) + " FROM C", kProfundo},
        {"SELECT " + cadena("M", " % ", 7500) + " FROM C", kProfundo},
        // within SQLite's depth: translated and run
        {"SELECT " + cadena("M", " + ", 400) + " FROM C", "800"},
        {"SELECT " + cadena("T", " + ", 400) + " FROM C", QString(400, '2')},
        {"SELECT 4 * " + cadena("I", " / ", 30) + " FROM C", "0"},
        {"SELECT " + cadena("M", " / ", 3) + " * 4 FROM C", "2"},
        {"SELECT " + cadena("M", " % ", 30) + " + 1 FROM C", "1"},
    };
    for (const Caso& c : casos) {
        double segundos = -1;
        const QString r = EnHijoBajoElTope(Texto(), {c.sql}, 1.0, &segundos);
        EXPECT_EQ(r, c.esperado) << c.sql.left(60).toStdString();
        EXPECT_GE(segundos, 0.0);
        EXPECT_LT(segundos, 1.0) << c.sql.left(60).toStdString();
    }
}

TEST_F(Limites, LosTextosLargosSeAcabanAlPlazo) {
    // Few of SQLite's steps over long texts: the collation, the text functions and the
    // conversions count the bytes they read, across their calls, and end the statement at the
    // time-out. Each row decides by what the statement did: its answer is the time-out's or the
    // whole answer, and what a statement cut short wrote is undone; how far past the end each
    // kind of work may go is PlazoDeLasFunciones's, with the end already past, so that how busy
    // the machine is (which stretches both the time-out's work and the processor time) decides
    // nothing. A statement that never ends is the child's hang, a minute of processor.
    // 200 texts of a million characters that differ at their end only.
    cn.Execute("CREATE TABLE G (ID int NOT NULL PRIMARY KEY, V varchar(max) NULL)");
    cn.Execute("CREATE TABLE D (ID int NOT NULL PRIMARY KEY, W varchar(max) NULL)");
    cn.Execute("CREATE TABLE H (V varchar(max) NULL)");
    cn.Execute("BEGIN TRANSACTION");
    for (int i = 1; i <= 200; ++i)
        cn.Execute(QString::fromUtf8("INSERT INTO G VALUES (%1, REPLACE(REPLICATE('1', 8000) + '1', '1', REPLICATE('ñA', 62)) + '%2')")
                       .arg(i)
                       .arg(100 + i));
    // and a hundred numbers of a million digits
    for (int i = 1; i <= 100; ++i)
        cn.Execute(QString("INSERT INTO D VALUES (%1, REPLACE(REPLICATE('1', 8000) + '1', '1', REPLICATE('1', 125)))").arg(i));
    cn.Execute("COMMIT TRANSACTION");
    cn.Close();
    const QString kTiempo = "#0 Query timeout expired";
    struct Caso {
        QString sql;
        QString esperado;  // when it ends before the time-out
    };
    const Caso casos[] = {
        {"SELECT COUNT(*) FROM (SELECT DISTINCT V FROM G) x", "200"},
        {"SELECT COUNT(*) FROM (SELECT V FROM G GROUP BY V) x", "200"},
        {"SELECT COUNT(*) FROM G a JOIN G b ON a.V = b.V", "200"},
        {"SELECT TOP 1 ID FROM G ORDER BY V DESC", "200"},
        {"SELECT COUNT(*) FROM G WHERE V LIKE '%b' OR V LIKE '%c' OR V LIKE '%d' OR V LIKE '%a_a%a_a%e'", "0"},
        {"SELECT COUNT(*) FROM G WHERE CHARINDEX('b', V) > 0 OR CHARINDEX('c', V) > 0 OR CHARINDEX('d', V) > 0", "0"},
        {"SELECT COUNT(*) FROM G WHERE UPPER(V) = 'A' OR UPPER(V) = 'B' OR UPPER(V) = 'C'", "0"},
        {"SELECT COUNT(*) FROM G WHERE LOWER(V) = 'A' OR LOWER(V) = 'B' OR LOWER(V) = 'C'", "0"},
        {"SELECT CASE WHEN SUM(CAST('0.' + LEFT(W, 900000) AS decimal(38,10))) > 11.11 THEN 1 ELSE 0 END FROM D", "1"},
    };
    for (const Caso& c : casos) {
        const QString r = EnHijoConPlazo(Texto(), {c.sql});
        EXPECT_TRUE(r == c.esperado || r == kTiempo) << r.left(200).toStdString() << "\n  for " << c.sql.toStdString();
    }
    // What a statement cut short at the time-out wrote is undone: on its own (its commit refused,
    // or undone by SQLite), or with its transaction, which can then only be rolled back. One
    // that ends within the time-out writes as usual.
    const QString kCondenada =
        "#3930 The current transaction cannot be committed and cannot support operations that write to the log "
        "file. Roll back the transaction.";
    const QString kInserta = "INSERT INTO H (V) SELECT DISTINCT V FROM G";
    const QString kTres = "INSERT INTO H (V) VALUES ('a'), ('b'), ('c')";
    const QString kDistintas = "(SELECT COUNT(*) FROM (SELECT DISTINCT V FROM G) d) = 200";
    const QString kDistintasNo = "(SELECT COUNT(*) FROM (SELECT DISTINCT V FROM G) d) < 200";
    const QString kActualiza = "UPDATE H SET V = 'x' WHERE " + kDistintas;
    const QString kBorra = "DELETE FROM H WHERE " + kDistintas;
    const QString kCuantasX = "SELECT COUNT(*) FROM H WHERE V = 'x'";
    const QString kCuantas = "SELECT COUNT(*) FROM H";
    struct Escritura {
        QStringList sentencias;
        QStringList esperado;  // any of these
    };
    const Escritura escrituras[] = {
        {{"DELETE FROM H", kInserta, "SELECT COUNT(*) FROM H"}, {"(nada)|" + kTiempo + "|0", "(nada)|(nada)|200"}},
        {{"DELETE FROM H", "BEGIN TRANSACTION", kInserta, "SELECT COUNT(*) FROM H", "ROLLBACK TRANSACTION",
          "SELECT COUNT(*) FROM H"},
         {"(nada)|(nada)|" + kTiempo + "|" + kCondenada + "|(nada)|0", "(nada)|(nada)|(nada)|200|(nada)|0"}},
        // An UPDATE and a DELETE whose condition compares the long texts, read back: cut at the
        // time-out they change nothing, inside a transaction or on their own (whose commit, refused
        // for the comparisons cut short, says the time-out, never the marks file's 1205).
        {{"DELETE FROM H", kTres, kActualiza, kCuantasX}, {"(nada)|(nada)|" + kTiempo + "|0", "(nada)|(nada)|(nada)|3"}},
        {{"DELETE FROM H", kTres, "BEGIN TRANSACTION", kActualiza, kCuantasX, "ROLLBACK TRANSACTION", kCuantasX},
         {"(nada)|(nada)|(nada)|" + kTiempo + "|" + kCondenada + "|(nada)|0", "(nada)|(nada)|(nada)|(nada)|3|(nada)|0"}},
        // kept with COMMIT: the UPDATE writes only where its comparisons were cut short (they
        // read as equal), and then its answer is the time-out's, the COMMIT is refused, and
        // nothing of it stays
        {{"DELETE FROM H", kTres, "BEGIN TRANSACTION", "UPDATE H SET V = 'x' WHERE " + kDistintasNo, "COMMIT TRANSACTION",
          "ROLLBACK TRANSACTION", kCuantasX},
         {"(nada)|(nada)|(nada)|" + kTiempo + "|" + kCondenada + "|(nada)|0",
          "(nada)|(nada)|(nada)|(nada)|(nada)|#3903 The ROLLBACK TRANSACTION request has no corresponding BEGIN "
          "TRANSACTION.|0"}},
        {{"DELETE FROM H", kTres, kBorra, kCuantas}, {"(nada)|(nada)|" + kTiempo + "|3", "(nada)|(nada)|(nada)|0"}},
        {{"DELETE FROM H", kTres, "BEGIN TRANSACTION", kBorra, kCuantas, "ROLLBACK TRANSACTION", kCuantas},
         {"(nada)|(nada)|(nada)|" + kTiempo + "|" + kCondenada + "|(nada)|3", "(nada)|(nada)|(nada)|(nada)|0|(nada)|3"}},
        {{"CREATE INDEX IX_G ON G (V)", "CREATE INDEX IX_G ON G (V)"},
         {kTiempo + "|" + kTiempo, kTiempo + "|(nada)", "(nada)|#2714 There is already an object named 'IX_G' in the database."}},
    };
    for (const Escritura& e : escrituras) {
        const QString r = EnHijoConPlazo(Texto(), e.sentencias);
        EXPECT_TRUE(e.esperado.contains(r)) << r.toStdString() << "\n  for " << e.sentencias.join(" | ").toStdString();
    }
}

TEST_F(Limites, LosOperadoresSobreUnValorLargoSeAcabanAlPlazo) {
    // One value of 64 MB read again for each row of a join: a read of it, and whatever SQLite's
    // own operators and functions do with it, costs many steps' worth of work in one step. The
    // statement ends a row or two past the time-out, whatever it calls. A thousand reads of
    // it (64 GB) take far longer than the second allowed on any machine: the answer is the time-out.
    cn.CommandTimeout = 0;
    cn.Execute("CREATE TABLE BIGV (V varchar(max) NULL)");
    cn.Execute("INSERT INTO BIGV VALUES (REPLACE(REPLICATE('1', 8000) + '1', '1', REPLICATE('1', 8000)))");
    cn.Execute("CREATE TABLE N10 (N int NOT NULL PRIMARY KEY)");
    cn.Execute("INSERT INTO N10 VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
    cn.Close();
    const QString kTiempo = "#0 Query timeout expired";
    const char* const expresiones[] = {
        "V + 'x'", "NULLIF(V, 'x')", "V * 1", "COALESCE(V, 'x')", "ISNULL(V, 'x')", "IIF(V = 'x', 1, 0)",
        "UNICODE(V)", "CHAR(UNICODE(V))", "ABS(V)", "V",
    };
    for (const char* e : expresiones) {
        const QString sql = QString("SELECT COUNT(%1) FROM BIGV, N10 a, N10 b, N10 c").arg(QLatin1String(e));
        EXPECT_EQ(EnHijoConPlazo(Texto(), {sql}, nullptr, 1), kTiempo) << sql.toStdString();
    }
}

TEST_F(Limites, UnaEscrituraCortadaAlPlazoSeDeshaceConSuTransaccion) {
    // A row found by its key, then compared with a long text: the collation is cut at the time-out
    // on that comparison, and SQLite, which checks for an interrupt at the end of a loop and there
    // is none after it, writes the row the cut let through and ends the statement as done. Only
    // the engine undoes it. The functions' clock is put past the end for the one statement marked;
    // the progress handler keeps the system's clock, far from the end, and never interrupts it.
    cn.CommandTimeout = 600;
    cn.Execute("CREATE TABLE H (N int NOT NULL PRIMARY KEY, V varchar(max) NULL)");
    // The long texts differ at their end only: comparing them is past a million of work.
    const QString largo = QString(1100000, 'a'), guardado = largo + "1", buscado = largo + "2";
    const QString kCorte = "!";  // the statement after it is cut
    const QString kTiempo = "#0", kCondenada = "#3930";
    auto responde = [&](const QString& sql) -> QString {
        try {
            if (!sql.startsWith("SELECT")) {
                cn.Execute(sql);
                return "-";
            }
            Recordset rs;
            rs.Open(sql, cn);
            QStringList filas;
            for (; !rs.Eof(); rs.MoveNext()) filas << rs[0].Value().toString();
            return filas.join(',');
        } catch (const AdoError&) {
            return cn.Errors().Count() ? QString("#%1").arg(cn.Errors()[0].NativeError) : "#?";
        }
    };
    struct RelojPuesto {
        ~RelojPuesto() { prueba::gRelojDeLasFunciones = nullptr; }
    };
    const QString kFilas = "SELECT CAST(N AS varchar(2)) + LEFT(V, 1) + CAST(LEN(V) AS varchar(8)) FROM H ORDER BY N";
    const QString kIntactas = "1a1,2b1,3a1100001";
    struct Caso {
        QStringList sentencias;
        QString esperado;  // the answers joined by "|", "-" for none
    };
    const Caso casos[] = {
        // inside a transaction that wrote before: the time-out, the COMMIT refused, nothing kept
        {{"BEGIN TRANSACTION", "UPDATE H SET V = 'c' WHERE N = 2", kCorte, "UPDATE H SET V = 'x' WHERE N = 3 AND V = '" + buscado + "'",
          "COMMIT TRANSACTION", "ROLLBACK TRANSACTION", kFilas},
         "-|-|" + kTiempo + "|" + kCondenada + "|-|" + kIntactas},
        {{"BEGIN TRANSACTION", "UPDATE H SET V = 'c' WHERE N = 2", kCorte, "DELETE FROM H WHERE N = 3 AND V = '" + buscado + "'",
          "COMMIT TRANSACTION", "ROLLBACK TRANSACTION", kFilas},
         "-|-|" + kTiempo + "|" + kCondenada + "|-|" + kIntactas},
        // on its own: its commit refused
        {{kCorte, "UPDATE H SET V = 'x' WHERE N = 3 AND V = '" + buscado + "'", kFilas}, kTiempo + "|" + kIntactas},
        // beside them, the same transactions not cut: what they match is written and kept
        {{"BEGIN TRANSACTION", "UPDATE H SET V = 'c' WHERE N = 2", "UPDATE H SET V = 'x' WHERE N = 3 AND V = '" + buscado + "'",
          "COMMIT TRANSACTION", kFilas},
         "-|-|-|-|1a1,2c1,3a1100001"},
        {{"BEGIN TRANSACTION", "UPDATE H SET V = 'x' WHERE N = 3 AND V = '" + guardado + "'", "COMMIT TRANSACTION", kFilas},
         "-|-|-|1a1,2b1,3x1"},
    };
    for (const Caso& c : casos) {
        cn.Execute("DELETE FROM H");
        cn.Execute("INSERT INTO H VALUES (1, 'a'), (2, 'b'), (3, '" + guardado + "')");
        QStringList r;
        for (int k = 0; k < c.sentencias.size(); ++k) {
            RelojPuesto puesto;
            if (c.sentencias[k] == kCorte) {
                prueba::gRelojDeLasFunciones = [] { return std::chrono::steady_clock::time_point::max(); };
                ++k;
            }
            r << responde(c.sentencias[k]);
        }
        EXPECT_EQ(r.join('|'), c.esperado) << c.sentencias.join(" | ").left(300).toStdString();
    }
}

TEST(PlazoDeLasFunciones, UnSubstrTomaLaLongitudMasPequena) {
    // SQLite's substr counts a negative length backwards; the smallest 64-bit length is as long as
    // the largest, never negated (the engine's own statements call it; no caller may).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT substr('abcdef', 2, -9223372036854775807 - 1) || ',' || "
                                 "substr('abcdef', 2, -9223372036854775807) || ',' || "
                                 "substr('abcdef', -9223372036854775807 - 1, 9223372036854775807)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "a,a,abcde");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(PlazoDeLasFunciones, UnTextoLargoSeHaceSoloAntesDelPlazo) {
    // Few of SQLite's steps can read or build megabytes (a text doubled row after row): the
    // functions and the collation count the bytes they read and build, across their calls, and
    // read the deadline once past a megabyte of work.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    RegistraFuncionesTsql(db);
    PlazoComando plazo;
    LimitaFunciones(db, &plazo);
    auto corre = [&](const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return -1;
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        return rc;
    };
    struct Caso {
        std::string sql;
        int pasado;  // once the deadline is past
    };
    // Texts of 400,000 characters that differ at their end: two of them are less than a megabyte
    // of work, three more.
    auto filas = [](int n) {
        std::string r = "SELECT hex(zeroblob(200000)) || 'a' AS x";
        for (int k = 1; k < n; ++k) r += " UNION ALL SELECT hex(zeroblob(200000)) || '" + std::string(1, char('a' + k)) + "'";
        return "(" + r + ")";
    };
    const Caso casos[] = {
        // the work of many calls, each under a megabyte, counted together
        {"SELECT count(upper(x)) FROM " + filas(2), SQLITE_ROW},
        {"SELECT count(upper(x)) FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(lower(x)) FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(charindex('b', x)) FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(x LIKE '%b') FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(len(x)) FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(tsql_left(x, 5)) FROM " + filas(3), SQLITE_INTERRUPT},
        {"SELECT count(tsql_convert('decimal(38,10)', substring(x, 1, 399990))) FROM " + filas(3), SQLITE_INTERRUPT},
        // the collation: a comparison reads the texts; past the end the statement is interrupted
        {"SELECT count(*) FROM (SELECT DISTINCT x COLLATE TSQL_CI_AS FROM " + filas(2) + ")", SQLITE_ROW},
        {"SELECT count(*) FROM (SELECT DISTINCT x COLLATE TSQL_CI_AS FROM " + filas(4) + ")", SQLITE_INTERRUPT},
        {"SELECT count(*) FROM (SELECT x FROM " + filas(4) + " GROUP BY x COLLATE TSQL_CI_AS)", SQLITE_INTERRUPT},
        {"SELECT count(*) FROM " + filas(4) + " a JOIN " + filas(4) + " b ON a.x = b.x COLLATE TSQL_CI_AS", SQLITE_INTERRUPT},
        {"SELECT tsql_mas(hex(zeroblob(200000)), hex(zeroblob(200000)))", SQLITE_ROW},
        {"SELECT tsql_mas(hex(zeroblob(300000)), hex(zeroblob(300000)))", SQLITE_INTERRUPT},
        {"SELECT replace(hex(zeroblob(200000)), '0', '1')", SQLITE_ROW},
        {"SELECT replace(hex(zeroblob(300000)), '0', '1')", SQLITE_INTERRUPT},
        {"SELECT replace(hex(zeroblob(600000)), '0', '')", SQLITE_INTERRUPT},
    };
    for (const Caso& c : casos) {
        plazo.hay = false;
        EXPECT_EQ(corre(c.sql), SQLITE_ROW) << c.sql;
        plazo.trabajo = 0;  // as each command begins
        plazo.pasado = false;
        plazo.hay = true;
        plazo.limite = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        EXPECT_EQ(corre(c.sql), c.pasado) << c.sql;
    }
    // SQLite's own operators and functions, which count nothing: one of its steps can read or copy
    // a whole value, so a caller's statement ends at SQLite's first check past the end. The
    // engine's own statements compare on past it: they read the clock once per 20,000 of SQLite's
    // steps, so short ones end as usual and long ones at the time-out.
    const std::string propias[] = {
        "SELECT count(x || 'a') FROM " + filas(3), "SELECT count(nullif(x, 'a')) FROM " + filas(3),
        "SELECT count(x * 1) FROM " + filas(3), "SELECT count(coalesce(x, 'a')) FROM " + filas(3),
        "SELECT count(ifnull(x, 'a')) FROM " + filas(3), "SELECT count(iif(x = 'a', 1, 0)) FROM " + filas(3),
        "SELECT count(unicode(x)) FROM " + filas(3), "SELECT count(char(unicode(x))) FROM " + filas(3),
        "SELECT count(abs(x)) FROM " + filas(3), "SELECT count(x) FROM " + filas(3),
        "SELECT x || x FROM " + filas(1),
    };
    for (const std::string& sql : propias) {
        plazo.trabajo = plazo.pasos = 0;
        plazo.pasado = false;
        plazo.hay = false;
        plazo.cortable = true;  // as the engine runs a caller's statement
        EXPECT_EQ(corre(sql), SQLITE_ROW) << sql;
        plazo.hay = true;
        EXPECT_EQ(corre(sql), SQLITE_INTERRUPT) << sql;
        plazo.cortable = false;
        EXPECT_EQ(corre(sql), SQLITE_ROW) << sql;
    }
    EXPECT_EQ(corre("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100000) SELECT count(*) FROM n"),
              SQLITE_INTERRUPT);
    sqlite3_close(db);
}

TEST_F(Limites, SentenciasQueTerminabanElPrograma) {
    struct Caso {
        QString sql;
        const char* esperado;
    };
    const QString largo(100000, 'a');
    QString porcientos;
    for (int i = 0; i < 100000; ++i) porcientos += "%a";
    const Caso casos[] = {
        // parentheses nested deeper than the translation or SQLite's parser take: the server's 191
        {Anidado(20000), "#191"},
        {Anidado(90), "1"},
        {Anidado(95), "#191"},
        {Anidado(101), "#191"},
        {"SELECT " + QString("ABS(").repeated(40) + "1" + QString(40, ')'), "#191"},
        {"SELECT 1 WHERE 1 IN " + QString(5000, '(') + "SELECT 1" + QString(5000, ')'), "#191"},
        {"IF EXISTS " + QString(5000, '(') + "SELECT 1" + QString(5000, ')') + " SELECT 2", "#191"},
        // an expression deeper than SQLite's parser or its expression tree take, without parentheses
        {"SELECT 1" + QString("+1").repeated(20000), "#191"},
        {"SELECT " + QString("CASE WHEN 1 = 1 THEN ").repeated(5000) + "1" + QString(" END").repeated(5000), "#191"},
        {"SELECT 1 WHERE " + QString("NOT ").repeated(20000) + "1 = 0", "#191"},
        // one % for each character of the value
        {"SELECT CASE WHEN '" + largo + "' LIKE '" + porcientos + "' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN '" + largo + "' LIKE '" + porcientos + "b' THEN 1 ELSE 0 END", "0"},
        // SQLite's printf is no T-SQL (its nine hundred million characters were never made)
        {"SELECT printf('%.*c', 900000000, 'x')", "#195"},
        {"SELECT LEN(printf('%s', 'x'))", "#195"},
    };
    for (const Caso& c : casos) EnOtroProceso(c.sql, c.esperado);
}

// The process's address space in bytes, as the kernel counts it against RLIMIT_AS.
long long EspacioDelProceso() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmSize:")) return l.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

TEST_F(Limites, SinMemoriaParaLeerUnaFilaEs701) {
#ifdef FONDERO_SANEADORES
    GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails, it throws no bad_alloc";
#endif
    // A 40 MB text that SQLite reads whole, with memory for it but not for its copy as the
    // program's text: the query fails with 701, and the connection goes on.
    cn.Execute("CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, TEXTO varchar(max) NULL)");
    cn.Execute("INSERT INTO NOTAS VALUES (1, '" + QString(10000, 'a') + "')");
    cn.Execute("UPDATE NOTAS SET TEXTO = REPLACE(TEXTO, 'a', REPLICATE('a', 4000))");
    const auto hijo = [this] {
        QString r = Resultado("SELECT LEN(TEXTO) FROM NOTAS");
        rlimit tope{};
        tope.rlim_cur = rlim_t(EspacioDelProceso() + (100LL << 20));
        tope.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_AS, &tope);
        r += "|" + Resultado("SELECT TEXTO FROM NOTAS").left(10);
        tope.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_AS, &tope);
        r += "|" + Resultado("SELECT 1");
        std::fprintf(stderr, "resultado=[%s]\n", r.toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(hijo(), ::testing::ExitedWithCode(0), "resultado=\\[40000000\\|#701\\|1\\]");
}

TEST_F(Limites, ReplaceSeDetieneComoReplicate) {
    struct Caso {
        const char* sql;
        const char* esperado;
    };
    const Caso casos[] = {
        {"SELECT LEN(REPLACE(REPLICATE('a', 4000), 'a', 'bb'))", "8000"},
        // a source of 8000 characters fits a non-max type and is cut; one of 8001 is a max text's
        {"SELECT LEN(REPLACE(REPLICATE('a', 7999), 'a', 'bb'))", "8000"},
        {"SELECT LEN(REPLACE(REPLICATE('a', 8000), 'a', 'bb'))", "8000"},
        {"SELECT LEN(REPLACE(REPLICATE('a', 8000) + 'a', 'a', 'bb'))", "16002"},
        {"SELECT LEN(REPLACE(REPLICATE('a', 4000) + 'c', 'a', 'bb'))", "8000"},
        {"SELECT RIGHT(REPLACE('c' + REPLICATE('a', 4000), 'a', 'bb'), 3)", "bbb"},
        {"SELECT LEN(REPLACE(REPLACE(REPLACE(REPLACE('aaaa', 'a', 'aaaaaaaa'), 'a', 'aaaaaaaa'), 'a', 'aaaaaaaa'), "
         "'a', 'aaaaaaaa'))",
         "8000"},
        // characters, not bytes: a two-byte character counts once, and is never cut in two
        {"SELECT LEN(REPLACE(REPLICATE('ñ', 4000), 'ñ', 'ññ'))", "8000"},
        {"SELECT LEN(REPLACE(REPLICATE('ñ', 4000) + 'x', 'ñ', 'ññ'))", "8000"},
        {"SELECT RIGHT(REPLACE(REPLICATE('ñ', 4000) + 'x', 'ñ', 'ññ'), 2)", "ññ"},
        // found as the collation compares (case folded), an empty search keeps the text, NULL gives NULL
        {"SELECT REPLACE('Caja caja', 'caja', 'x')", "x x"},
        {"SELECT REPLACE('abc', '', 'x')", "abc"},
        {"SELECT ISNULL(REPLACE('abc', NULL, 'x'), 'nulo')", "nulo"},
        {"SELECT REPLACE('a.b.c', '.', '')", "abc"},
        // occurrences taken from the left, never overlapping; a search longer than the text
        {"SELECT REPLACE('aaaa', 'aa', 'x') + '|' + REPLACE('aaa', 'aa', 'x') + '|' + REPLACE('ab', 'abc', 'x')", "xx|xa|ab"},
        {"SELECT REPLACE('xañoañoz', 'año', 'é')", "xééz"},
        // CHARINDEX: case folded, from its start, positions in characters
        {"SELECT CHARINDEX('ÑO', 'año año', 4)", "6"},
        {"SELECT CHARINDEX('b', 'abcb', 3)", "4"},
        {"SELECT CHARINDEX('b', 'abc', 4) + CHARINDEX('', 'abc') + CHARINDEX('abcd', 'abc')", "0"},
        {"SELECT CHARINDEX('x', 'ñ😀x')", "4"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Resultado(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
    // A max column's text is longer than any non-max type: its REPLACE is not cut.
    cn.Execute("CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, TEXTO varchar(max) NULL)");
    cn.Execute("INSERT INTO NOTAS VALUES (1, '" + QString(9000, 'a') + "')");
    EXPECT_EQ(Resultado("SELECT LEN(REPLACE(TEXTO, 'a', 'bb')) FROM NOTAS"), "18000");
}

// Characters folded to a text of another length (the Kelvin sign, U+212A, to the one-byte k, 'ẞ' to the
// two-byte 'ß') or with no one-character fold ('İ', 'ﬁ'), at the start, in the middle and at the
// end, in the text and in what is searched: REPLACE takes whole characters of the text, finds what
// the collation takes for equal and nothing else, and writes whole UTF-8, also into a row.
TEST_F(Limites, ReplaceTomaCaracteresEnterosDeOtroLargoPlegado) {
    struct Caso {
        const char *texto, *que, *con, *esperado;
    };
    const Caso casos[] = {
        {"\u212A" "abc" "\u212A", "k", "x", "xabcx"},
        {"a" "\u212A" "b", "K", "x", "axb"},
        {"\u212A" "ab", "b", "x", "\u212A" "ax"},
        {"ab" "\u212A", "a", "-", "-b" "\u212A"},
        {"xx" "\u212A", "XK", "-", "x-"},
        {"kaK", "\u212A", "x", "xax"},
        {"ẞab", "a", "x", "ẞxb"},
        {"aẞb", "ß", "x", "axb"},
        {"abẞ", "b", "-", "a-ẞ"},
        {"ẞẞẞ", "ẞ", "s", "sss"},
        {"ßaß", "ẞ", "x", "xax"},
        // 'ß' is no 'ss' to the collation: the text is left as it is, never cut
        {"ẞẞẞ", "ss", "y", "ẞẞẞ"},
        {"assẞ", "ẞ", "x", "assx"},
        {"İab", "i", "x", "İab"},
        {"aİb", "İ", "x", "axb"},
        {"abİ", "b", "x", "axİ"},
        {"iİI", "İ", "x", "ixI"},
        {"ﬁn", "fi", "x", "ﬁn"},
        {"aﬁb", "ﬁ", "-", "a-b"},
        {"abﬁ", "B", "x", "axﬁ"},
        {"fiﬁ", "ﬁ", "x", "fix"},
        {"\u212A" "ẞİﬁ" "\u212A", "k", "x", "xẞİﬁx"},
        {"ẞ" "\u212A" "İ", "ßk", "", "İ"},
    };
    cn.Execute("CREATE TABLE PL (ID int NOT NULL PRIMARY KEY, T nvarchar(20) NULL, Q nvarchar(20) NULL, C nvarchar(20) NULL)");
    int id = 0;
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto), que = QString::fromUtf8(c.que), con = QString::fromUtf8(c.con);
        EXPECT_EQ(Resultado("SELECT REPLACE(N'" + texto + "', N'" + que + "', N'" + con + "')"), QString::fromUtf8(c.esperado))
            << c.texto << " " << c.que;
        cn.Execute(QString("INSERT INTO PL VALUES (%1, N'%2', N'%3', N'%4')").arg(++id).arg(texto, que, con));
    }
    // Through an UPDATE of the rows, read back to the byte.
    cn.Execute("UPDATE PL SET T = REPLACE(T, Q, C)");
    id = 0;
    for (const Caso& c : casos) {
        const QString hex = SqliteDirecto(archivo_, QString("SELECT hex(T) FROM PL WHERE ID = %1").arg(++id).toUtf8());
        EXPECT_EQ(hex, QString::fromLatin1(QByteArray(c.esperado).toHex().toUpper())) << c.texto << " " << c.que;
    }
    // A text is replaced whole where the collation takes it for equal to what is searched, and only there.
    const char* const caracteres[] = {"\u212A", "k", "K", "ẞ", "ß", "ss", "SS", "İ", "i", "I", "ﬁ", "fi"};
    for (const char* a : caracteres)
        for (const char* b : caracteres) {
            const QString x = QString::fromUtf8(a), y = QString::fromUtf8(b);
            const bool igual = Resultado("SELECT CASE WHEN N'" + x + "' = N'" + y + "' THEN 1 ELSE 0 END") == "1";
            EXPECT_EQ(Resultado("SELECT REPLACE(N'" + x + "', N'" + y + "', N'#')") == "#", igual) << a << " " << b;
        }
}

TEST_F(Limites, NingunValorLlegaAGigas) {
    // A max column's REPLACE grows past any non-max type, up to the connection's limit of a value
    // (100 MB): past it the server's error for a value past its size, and the connection goes on.
    cn.Execute("CREATE TABLE NOTAS (ID int NOT NULL PRIMARY KEY, TEXTO varchar(max) NULL)");
    cn.Execute("INSERT INTO NOTAS VALUES (1, '" + QString(12000, 'a') + "')");
    cn.Execute("INSERT INTO NOTAS VALUES (2, '" + QString(13000, 'a') + "')");
    // The last characters of the 96,000,000 read where they lie. Their answer is the point, not
    // the time-out: no time-out, so that a busy machine, which slows building them, decides nothing.
    cn.CommandTimeout = 0;
    const QString crece = "SELECT SUBSTRING(REPLACE(TEXTO, 'a', REPLICATE('a', 8000)), 95999999, 5) FROM NOTAS WHERE ID = ";
    EXPECT_EQ(Resultado(crece + "1"), "aa");
    EXPECT_EQ(Resultado(crece + "2"), "#7119");
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description, "Attempting to grow LOB beyond maximum allowed size of 100000000 bytes.");
    cn.CommandTimeout = 30;
    EXPECT_EQ(Resultado("SELECT 1"), "1");
}

// A REPLACE that grows a text to 96,000,000 bytes builds it once, in SQLite's memory, and hands it
// over whole: nothing copies it after the function's last look at the clock. With room in the
// process for one such text only, it is made, and the next function reads it as it is.
TEST(PlazoDeLasFunciones, UnReplaceLargoNoSeCopiaAlEntregarse) {
#ifdef FONDERO_SANEADORES
    GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails";
#endif
    const auto hijo = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        RegistraFuncionesTsql(db);
        PlazoComando plazo;
        LimitaFunciones(db, &plazo);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT length(replace(hex(zeroblob(6000)), '0', tsql_replicate('a', 8000)))", -1, &st, nullptr);
        rlimit tope{};
        tope.rlim_cur = rlim_t(EspacioDelProceso() + (150LL << 20));
        tope.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_AS, &tope);
        const int rc = sqlite3_step(st);
        std::fprintf(stderr, "resultado=[%lld %s]\n", rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1LL, sqlite3_errmsg(db));
        std::fflush(stderr);
        std::_Exit(0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(hijo(), ::testing::ExitedWithCode(0), "resultado=\\[96000000 ");
}

TEST_F(Limites, UnLikeLargoTerminaConElTiempoDeComando) {
    // Each start of the % tried against a long rest: polynomial, yet far past a second.
    const QString valor(400000, 'a');
    const QString patron = "%" + QString(200000, 'a') + "b";
    cn.CommandTimeout = 1;
    for (const QString& v : {valor, valor + QString::fromUtf8("ñ")}) {
        try {
            cn.Execute("SELECT CASE WHEN '" + v + "' LIKE '" + patron + "' THEN 1 ELSE 0 END");
            ADD_FAILURE() << "no time-out";
        } catch (const AdoError& e) {
            EXPECT_EQ(e.Number(), long(0x80040E31));
            ASSERT_GT(cn.Errors().Count(), 0);
            EXPECT_EQ(cn.Errors()[0].Description, "Query timeout expired");
        }
    }
    // The article search's pattern, the words typed joined by %: it no longer retries every way
    // of placing each word.
    const QString descripcion = "TORNILLO HEXAGONAL GALVANIZADO 1/2 X 3 PUL";
    EXPECT_EQ(descripcion.size(), 42);
    for (const char* patron : {"%a%b%c%d%e%f%g%h%i%j%zz%yy%", "%o%o%o%o%o%o%o%o%o%o%zz%", "%t%n%l%h%x%g%v%z%p%u%"}) {
        const QString esperado = QString(patron).startsWith("%t%n") ? "1" : "0";
        EXPECT_EQ(Resultado("SELECT CASE WHEN '" + descripcion + "' LIKE '" + patron + "' THEN 1 ELSE 0 END"), esperado)
            << patron;
    }
    cn.CommandTimeout = 30;
    EXPECT_EQ(Resultado("SELECT 1"), "1");
}

// The matcher as it was written first: every way of placing each %, tried. The engine's must
// answer the same for every pattern.
bool LikeDeReferencia(const QString& p, int i, const QString& v, int j, QChar esc) {
    auto igual = [](QChar a, QChar b) { return a == b || a.toLower() == b.toLower(); };
    while (i < p.size()) {
        const QChar c = p.at(i);
        if (!esc.isNull() && c == esc && i + 1 < p.size()) {
            if (j >= v.size() || !igual(p.at(i + 1), v.at(j))) return false;
            i += 2; ++j;
            continue;
        }
        if (c == '%') {
            while (i < p.size() && p.at(i) == '%') ++i;
            if (i == p.size()) return true;
            for (int k = j; k <= v.size(); ++k)
                if (LikeDeReferencia(p, i, v, k, esc)) return true;
            return false;
        }
        if (j >= v.size()) return false;
        if (c == '_') { ++i; ++j; continue; }
        if (c == '[') {
            const int cierre = int(p.indexOf(']', i + 2));
            if (cierre > 0) {
                int k = i + 1;
                bool niega = false;
                if (p.at(k) == '^') { niega = true; ++k; }
                bool dentro = false;
                const QChar x = v.at(j), xl = x.toLower(), xu = x.toUpper();
                for (; k < cierre; ++k) {
                    if (k + 2 < cierre && p.at(k + 1) == '-') {
                        const QChar lo = p.at(k), hi = p.at(k + 2);
                        auto en = [&](QChar y) { return y >= lo && y <= hi; };
                        if (en(x) || en(xl) || en(xu)) dentro = true;
                        k += 2;
                    } else if (igual(p.at(k), x)) {
                        dentro = true;
                    }
                }
                if (dentro == niega) return false;
                i = cierre + 1; ++j;
                continue;
            }
        }
        if (!igual(c, v.at(j))) return false;
        ++i; ++j;
    }
    return j == v.size();
}

TEST(LikeSinRetroceso, DaLoMismoQueProbarCadaLugar) {
    const QString letrasPatron = QString::fromUtf8("aAbñÑ%%_[]^-!");
    const QString letrasValor = QString::fromUtf8("aAbñ%_[!- ");
    std::mt19937 azar(70);
    int coinciden = 0;
    for (int n = 0; n < 40000; ++n) {
        QString p, v;
        const int lp = int(azar() % 9), lv = int(azar() % 9);
        for (int k = 0; k < lp; ++k) p += letrasPatron.at(int(azar() % letrasPatron.size()));
        for (int k = 0; k < lv; ++k) v += letrasValor.at(int(azar() % letrasValor.size()));
        const QChar esc = azar() % 2 ? QChar('!') : QChar();
        qsizetype m = v.size();
        while (m > 0 && v.at(m - 1) == ' ') --m;
        const bool esperado = LikeDeReferencia(p, 0, v.left(m), 0, esc);
        coinciden += esperado;
        ASSERT_EQ(LikeTsql(p, v, esc), esperado) << p.toStdString() << " / " << v.toStdString();
    }
    EXPECT_GT(coinciden, 1000);  // the draws hold matches as well as failures
}

// The collation compares from where the texts' bytes first differ: it must answer as comparing
// each character's key from the start (trailing blanks aside) does.
TEST(ColacionDesdeLaDiferencia, DaLoMismoQueCompararCadaLetra) {
    auto signo = [](int x) { return (x > 0) - (x < 0); };
    auto referencia = [&](QString a, QString b) {
        while (a.endsWith(' ')) a.chop(1);
        while (b.endsWith(' ')) b.chop(1);
        for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
            if (const int c = signo(ComparaTsql(QString(a.at(k)), QString(b.at(k))))) return c;
        return signo(int(a.size() - b.size()));
    };
    const QString letras = QString::fromUtf8("aAbBzZ1 ñÑáÁ");
    std::mt19937 azar(80);
    auto texto = [&](int n) {
        QString t;
        for (int k = 0; k < n; ++k) t += letras.at(int(azar() % letras.size()));
        return t;
    };
    int iguales = 0;
    for (int n = 0; n < 40000; ++n) {
        // a common start of 0 to 40 characters, ASCII or not, then each its own end
        const QString comun = azar() % 2 ? QString(int(azar() % 41), QChar(azar() % 2 ? 'x' : 'X')) : texto(int(azar() % 12));
        const QString a = comun + texto(int(azar() % 6)), b = comun + texto(int(azar() % 6));
        const int esperado = referencia(a, b);
        iguales += esperado == 0;
        ASSERT_EQ(signo(ComparaTsql(a, b)), esperado) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(signo(ComparaTsql(b, a)), -esperado) << a.toStdString() << " / " << b.toStdString();
    }
    EXPECT_GT(iguales, 1000);  // the draws hold equal texts as well as ordered ones
}

}  // namespace
