// The database files through Debian's sqlite3 shell with the engine's extension loaded: a text
// comparison, a view, a write that pads a char(n) column and a trigger agree with the program.
#include "Fixture.h"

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
    // The shell's answer, one line a row, values separated by "|".
    QString Sqlite3(const QString& sql) {
        QProcess p;
        PreparaShell(p);
        p.start("sqlite3", {"-batch", "-cmd", QString(".load %1").arg(FONDERO_EXTENSION_TSQL), archivo_, sql});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString error = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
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

}  // namespace
