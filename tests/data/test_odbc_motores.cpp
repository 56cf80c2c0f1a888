// The same data-layer operations on both engines: the embedded one, and the ODBC one (a SQLite
// file through the SQLite ODBC driver). Only SQL that both understand as written.
#include "BaseDePrueba.h"
#include "platform/ado/Motores.h"

#include "platform/ado/odbc/MotorOdbc.h"
#include "support/EstadoLimpio.h"

#include <QFileInfo>

namespace {

// The ODBC cases are skipped when this driver file is absent.
const char* const kDriverSqlite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

enum class Motor { Embebido, Odbc };

// Each TEST_P runs once per engine in the Motor parameter.
class DosMotores : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        if (GetParam() == Motor::Odbc && !QFileInfo::exists(kDriverSqlite))
            GTEST_SKIP() << "sin controlador ODBC de SQLite (libsqliteodbc)";
        // The data folder points at the temporary folder, and the ODBC variable names the SQLite
        // driver file, so the ODBC connection loads that driver.
        estado.entorno.Poner("FONDERO_DATOS", carpeta.Ruta()).Poner("FONDERO_ODBC_SQLSERVER", kDriverSqlite);
        // Both engines open the same newly created empty database file.
        ASSERT_TRUE(ado::CreaBaseVacia(carpeta.Archivo("prueba.sqlite")));
        DB_Dll& db = gDbPrincipal();
        // The server name picks the engine: "sqlite" for the embedded one and SRV01 for the ODBC
        // one.
        db.gServidor = GetParam() == Motor::Odbc ? "SRV01" : "sqlite";
        // The embedded engine finds "prueba" in the data folder; the driver takes the file's path.
        db.gDBName = GetParam() == Motor::Odbc ? carpeta.Archivo("prueba.sqlite") : QString("prueba");
        db.gUsuario = "sa";
        db.gUserPassWord = "clave";
        db.gEsAdmin = true;
        // Opening is checked through both gOpenFlag and the connection state.
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        ASSERT_EQ(db.Cnn().State(), ado::adStateOpen);
        // EjecutaConsultaSQL reports failures in the connection's Errors list rather than
        // throwing, so the list must be empty after the table is made.
        Ejecuta("CREATE TABLE MA_CUENTAS (CODIGO varchar(10) NOT NULL PRIMARY KEY, NOMBRE varchar(30), NIVEL int)");
        ASSERT_TRUE(Errores().isEmpty()) << Errores().join("; ").toStdString();
    }
    // The SQL is copied because EjecutaConsultaSQL takes it by reference and may consume it. n
    // starts at 0, so the return is the affected count of this call alone.
    long Ejecuta(const QString& sql) {
        QString s = sql;
        long n = 0;
        gDbPrincipal().EjecutaConsultaSQL(s, n);
        return n;
    }
    // The descriptions of whatever the connection's Errors list holds right now.
    QStringList Errores() const {
        QStringList r;
        for (const ado::Error& e : gDbPrincipal().Cnn().Errors()) r << e.Description;
        return r;
    }
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
};

TEST_P(DosMotores, EjecutaYLee) {
    DB_Dll& db = gDbPrincipal();
    EXPECT_EQ(Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE, NIVEL) VALUES ('1', 'Caja', 1)"), 1);
    EXPECT_EQ(Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE, NIVEL) VALUES ('2', 'Bancos', 1)"), 1);
    // The update touches both rows, so it reports 2.
    EXPECT_EQ(Ejecuta("UPDATE MA_CUENTAS SET NIVEL = 2"), 2);
    EXPECT_TRUE(Errores().isEmpty());

    ado::Recordset rs;
    // The final false asks for the text to be sent without Oracle rewriting.
    db.AbrirRecordset(QString("SELECT CODIGO, NOMBRE, NIVEL FROM MA_CUENTAS ORDER BY CODIGO"), rs, nullptr, 0, 1, -1, false);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    // The row count is known on opening. Both engines map varchar(30) to adVarChar of size 30 and
    // int to adInteger.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs["NOMBRE"].Type(), ado::adVarChar);
    EXPECT_EQ(rs["NOMBRE"].DefinedSize(), 30);
    EXPECT_EQ(rs["NIVEL"].Type(), ado::adInteger);
    EXPECT_EQ(rs["NOMBRE"].Value(), Variant("Caja"));
    EXPECT_EQ(rs["NIVEL"].Value().toInt(), 2);
    // ORDER BY CODIGO makes the second row the one with code 2.
    rs.MoveNext();
    EXPECT_EQ(rs["CODIGO"].Value(), Variant("2"));
    db.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

TEST_P(DosMotores, UnErrorQuedaEnLaListaHastaLaSiguienteSentencia) {
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('1', 'Caja')");
    // The duplicate key leaves an error with a non-zero native number. The next statement that
    // succeeds empties the list.
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('1', 'Otra')");
    ASSERT_FALSE(Errores().isEmpty());
    EXPECT_NE(gDbPrincipal().Cnn().Errors()[0].NativeError, 0);
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, NOMBRE) VALUES ('2', 'Otra')");
    EXPECT_TRUE(Errores().isEmpty());
}

TEST_P(DosMotores, EsquemaPorElCatalogo) {
    DB_Dll& db = gDbPrincipal();
    // Table lookup trims blanks and ignores case. A column lookup ignores case and is false when
    // the table itself is missing.
    EXPECT_TRUE(db.ExisteTablaDB(" ma_cuentas "));
    EXPECT_FALSE(db.ExisteTablaDB("MA_CUENTA"));
    EXPECT_TRUE(db.ExisteCampoDB("MA_CUENTAS", "nombre"));
    EXPECT_FALSE(db.ExisteCampoDB("MA_CUENTAS", "NADA"));
    EXPECT_FALSE(db.ExisteCampoDB("NO_EXISTE", "NOMBRE"));
}

TEST_P(DosMotores, TransaccionDeshechaYConfirmada) {
    ado::Connection& cn = gDbPrincipal().Cnn();
    cn.BeginTrans();
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9')");
    cn.RollbackTrans();
    cn.BeginTrans();
    Ejecuta("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('8')");
    cn.CommitTrans();
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset(QString("SELECT CODIGO FROM MA_CUENTAS"), rs, nullptr, 0, 1, -1, false);
    // The rolled-back row is gone and the committed one remains, so exactly one row is read.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["CODIGO"].Value(), Variant("8"));
}

// The suffix names Embebido and Odbc identify each run in the test output.
INSTANTIATE_TEST_SUITE_P(Motores, DosMotores, ::testing::Values(Motor::Embebido, Motor::Odbc),
                         [](const auto& info) { return info.param == Motor::Odbc ? "Odbc" : "Embebido"; });

}  // namespace
