// The database files through Debian's sqlite3 shell with the engine's extension loaded: a text
// comparison, a view, a write that pads a char(n) column and a trigger agree with the program.
#include "Fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace ado;

namespace {

class Shell : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        if (QStandardPaths::findExecutable("sqlite3").isEmpty()) GTEST_FAIL() << "sqlite3 is missing (scripts/deps installs it)";
        cn.Execute("CREATE TABLE CUENTAS (CODIGO varchar(20) NOT NULL PRIMARY KEY, NOMBRE varchar(40) NULL,\n"
                   "  SUCURSAL char(4) NULL, ALTA datetime NULL)\n"
                   "CREATE VIEW V_CUENTAS AS SELECT CODIGO + '-' + NOMBRE AS ETIQUETA, ALTA FROM CUENTAS "
                   "WHERE NOMBRE LIKE '[a-ñ]%' AND NOMBRE < 'x'");
        cn.Execute("INSERT INTO CUENTAS VALUES ('1.1', 'ÑANDÚ  ', 'S1', '20240315')\n"
                   "INSERT INTO CUENTAS VALUES ('1.2', 'caja', 'S2', '2024-03-16T10:00:00')\n"
                   "INSERT INTO CUENTAS VALUES ('1.3', 'Zorro', NULL, NULL)");
    }
    // The shell's answer, one line a row, values separated by "|" (on `archivo`, when given, opened
    // by `.open` after the extension was loaded into the shell's first database).
    QString Sqlite3(const QString& sql, const QString& abierto = QString()) {
        QProcess p;
        PreparaShell(p);
        QStringList args{"-batch", "-cmd", QString(".load %1").arg(FONDERO_EXTENSION_TSQL)};
        // With `.open` the statements come on the shell's input: its first argument would be taken for a file.
        if (abierto.isEmpty()) args << archivo_ << sql;
        else args << "-cmd" << ".open " + abierto;
        p.start("sqlite3", args);
        if (!abierto.isEmpty()) {
            p.write(sql.toUtf8() + ";\n");
            p.closeWriteChannel();
        }
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString error = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The shell's error output alone.
    QString ErrorDelShell(const QString& sql) {
        QProcess p;
        PreparaShell(p);
        p.start("sqlite3", {"-batch", "-cmd", QString(".load %1").arg(FONDERO_EXTENSION_TSQL), archivo_, sql});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardError()).trimmed();
    }
    // The program's answer, in the shell's layout.
    QString Programa(const QString& sql) { return BaseSqlite::Filas(sql, '|', '\n'); }
};

TEST_F(Shell, ElShellConLaExtensionLeeYEscribeComoElPrograma) {
    // A WHERE on a text column: case-blind, accents count, trailing blanks ignored.
    EXPECT_EQ(Sqlite3("SELECT CODIGO FROM CUENTAS WHERE NOMBRE = 'ñandú' ORDER BY CODIGO"), "1.1");
    EXPECT_EQ(Programa("SELECT CODIGO FROM CUENTAS WHERE NOMBRE = 'ñandú' ORDER BY CODIGO"), "1.1");
    // The view, with its "+" and its LIKE class.
    EXPECT_EQ(Sqlite3("SELECT ETIQUETA FROM V_CUENTAS ORDER BY ETIQUETA"), "1.1-ÑANDÚ  \n1.2-caja");
    EXPECT_EQ(Programa("SELECT ETIQUETA FROM V_CUENTAS ORDER BY ETIQUETA"), "1.1-ÑANDÚ  \n1.2-caja");
    // A write through the shell is padded and checked as the program's are.
    EXPECT_EQ(Sqlite3("INSERT INTO CUENTAS (CODIGO, NOMBRE, SUCURSAL) VALUES ('1.4', 'x', 'S4'); SELECT 'ok'"), "ok");
    EXPECT_EQ(Programa("SELECT '[' + SUCURSAL + ']' FROM CUENTAS WHERE CODIGO = '1.4'"), "[S4  ]");
    EXPECT_EQ(Sqlite3("SELECT '[' || SUCURSAL || ']' FROM CUENTAS WHERE CODIGO = '1.1'"), "[S1  ]");
    EXPECT_EQ(Programa("SELECT COUNT(*) FROM CUENTAS WHERE ALTA <= '20240315'"), "1");
    // A T-SQL trigger fires there too, with the engine's division and its count of trigger bodies.
    cn.Execute("CREATE TABLE ALTAS (CODIGO varchar(20) NULL, MITAD int NULL)\nGO\n"
               "CREATE TRIGGER TR_ALTAS ON CUENTAS AFTER INSERT AS\n"
               "INSERT INTO ALTAS (CODIGO, MITAD) SELECT i.CODIGO, 7 / 2 + 5 % 2 FROM inserted i");
    EXPECT_EQ(Sqlite3("INSERT INTO CUENTAS (CODIGO) VALUES ('1.5'); SELECT CODIGO, MITAD FROM ALTAS"), "1.5|4");
}

// The extension loaded, then a file opened with `.open` (the shell's usual way): the file has the
// collation and the wait for a program's write lock, and a write there gives the file a new mark as in a file the extension was loaded
// into. A file of SQLite's alone written through the shell with the extension gets no engine
// table, keeps its application id and gets no record beside it.
TEST_F(Shell, LaExtensionSirveACadaBaseQueElShellAbre) {
    // A program's write lock is waited for as the program waits, not met at once with "database is locked".
    EXPECT_EQ(Sqlite3("PRAGMA busy_timeout"), "5000");
    EXPECT_EQ(Sqlite3("PRAGMA busy_timeout", archivo_), "5000");
    const QString marca = SqliteDirecto(archivo_, "PRAGMA application_id");
    EXPECT_EQ(Sqlite3("SELECT CODIGO FROM CUENTAS WHERE NOMBRE = 'ñandú' ORDER BY CODIGO", archivo_), "1.1");
    EXPECT_EQ(Sqlite3("UPDATE CUENTAS SET NOMBRE = 'caja chica' WHERE CODIGO = '1.2'; SELECT 'ok'", archivo_), "ok");
    EXPECT_NE(SqliteDirecto(archivo_, "PRAGMA application_id"), marca);
    EXPECT_EQ(SqliteDirecto(archivo_, "SELECT count(*) FROM tsql_bitacora"), "1");

    const QString otra = carpeta_.Archivo("otra.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(otra).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA application_id = 12345; CREATE TABLE T (A int)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    for (const bool conOpen : {false, true}) {
        SCOPED_TRACE(conOpen ? "opened with .open" : "loaded into it");
        QProcess p;
        PreparaShell(p);
        QStringList args{"-batch", "-cmd", QString(".load %1").arg(FONDERO_EXTENSION_TSQL)};
        if (conOpen) args << "-cmd" << ".open " + otra;
        else args << otra;
        p.start("sqlite3", args);
        p.write("INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
    }
    EXPECT_EQ(SqliteDirecto(otra, "SELECT count(*) FROM T"), "4");
    EXPECT_EQ(SqliteDirecto(otra, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'tsql%'"), "0");
    EXPECT_EQ(SqliteDirecto(otra, "PRAGMA application_id"), "12345");
    EXPECT_FALSE(QFileInfo::exists(otra + "-bitacora"));
}

// The shell reads no text as a date on its way in: a datetime column takes the stored form alone,
// every other form the engine reads is refused with its number, and tsql_fecha gives the stored
// form of any of them, read day first as the engine reads it.
TEST_F(Shell, ElShellTomaLasFechasEnLaFormaGuardada) {
    const struct {
        const char* texto;
        const char* error;  // empty: taken as it stands
    } casos[] = {
        {"2024-03-05T10:20:30", ""},
        {"2024-03-05T10:20:30.003", ""},
        {"2024-03-05T10:20:30.000", "#241#"},
        {"2024-03-05T10:20:30.001", "#241#"},
        {"20240305", "#241#"},
        {"20240305 10:20:30", "#241#"},
        {"2024-03-05", "#241#"},
        {"05/03/2024", "#241#"},
        {"2023-02-29T00:00:00", "#242#"},
        {"1753-01-01T00:00:00", ""},
        {"1752-12-31T23:59:59", "#242#"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString error =
            ErrorDelShell(QString("INSERT INTO CUENTAS (CODIGO, ALTA) VALUES ('2.1', '%1')").arg(c.texto));
        if (*c.error) EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        else EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(Programa("SELECT COUNT(*) FROM CUENTAS WHERE CODIGO = '2.1'"), *c.error ? "0" : "1");
        cn.Execute("DELETE FROM CUENTAS WHERE CODIGO = '2.1'");
    }
    EXPECT_EQ(Sqlite3("INSERT INTO CUENTAS (CODIGO, ALTA) VALUES ('2.2', tsql_fecha('05/03/2024 10:20'));"
                      "SELECT tsql_fecha('20240305'), tsql_fecha('2024-03-05'); SELECT CODIGO FROM CUENTAS "
                      "WHERE ALTA = tsql_fecha('20240305 10:20')"),
              "2024-03-05T00:00:00|2024-05-03T00:00:00\n2.2");
    EXPECT_EQ(Programa("SELECT CODIGO FROM CUENTAS WHERE ALTA = '20240305 10:20'"), "2.2");
}

}  // namespace
