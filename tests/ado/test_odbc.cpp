// The ODBC engine, for real through unixODBC with the SQLite ODBC driver on a database file.
#include "Fixture.h"

#include "platform/ado/odbc/MotorOdbc.h"
#include "support/Entorno.h"

#include <QFileInfo>
#include <sql.h>
#include <sqlext.h>

using namespace ado;

namespace {

// Path where the SQLite ODBC driver library is expected; the fixture's SetUp skips every Odbc test
// when no file exists here, so those tests need that driver installed at this exact location.
const char* const kDriverSqlite = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

TEST(OdbcCadena, TextosDelSistemaComoCadenasOdbc) {
    EntornoDePrueba entorno;
    // With the SQL Server setting removed, each SQL Server case below expects DRIVER=FreeTDS; the
    // Oracle setting appears braced as DRIVER={Oracle 19} in the last case.
    entorno.Quitar("FONDERO_ODBC_SQLSERVER").Poner("FONDERO_ODBC_ORACLE", "Oracle 19");
    struct Caso { const char* texto; const char* cadena; };
    // Across these cases, Connect Timeout is dropped, "tcp:host,port" is split into SERVER and
    // PORT, "(local)" becomes localhost, an empty Pwd is left out, and ClientCharset=UTF-8 is
    // added only for SQL Server. In the last case the password "p}}" is braced and each "}" is
    // doubled, giving {p}}}}}.
    const Caso casos[] = {
        {"PROVIDER=SQLOLEDB;Server=SRV01;Database =demo;UId=sa;Pwd=x;Connect Timeout=5;",
         "DRIVER=FreeTDS;SERVER=SRV01;DATABASE=demo;UID=sa;PWD=x;ClientCharset=UTF-8;"},
        {"PROVIDER=SQLOLEDB;Server=SRV01\\QUIMBRA;Database =demo;UId=sa;Pwd=x;",
         "DRIVER=FreeTDS;SERVER=SRV01\\QUIMBRA;DATABASE=demo;UID=sa;PWD=x;ClientCharset=UTF-8;"},
        {"PROVIDER=SQLOLEDB;Server=tcp:10.0.0.5,1433;Database =demo;UId=sa;Pwd=x;",
         "DRIVER=FreeTDS;SERVER=10.0.0.5;PORT=1433;DATABASE=demo;UID=sa;PWD=x;ClientCharset=UTF-8;"},
        {"PROVIDER=SQLOLEDB;Server=(local)\\SQLEXPRESS;Database =demo;UId=sa;Pwd=x;",
         "DRIVER=FreeTDS;SERVER=localhost\\SQLEXPRESS;DATABASE=demo;UID=sa;PWD=x;ClientCharset=UTF-8;"},
        // A value cannot add an attribute: one that is not plain goes in braces, "}" doubled.
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =demo;UId=sa;Pwd=a}b=c{d;",
         "DRIVER=FreeTDS;SERVER=SRV;DATABASE=demo;UID=sa;PWD={a}}b=c{d};ClientCharset=UTF-8;"},
        // Values quoted by the connection builder arrive whole and unquoted.
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =demo;UId=sa;Pwd=\"a;Database=otra\";Connect Timeout=5;",
         "DRIVER=FreeTDS;SERVER=SRV;DATABASE=demo;UID=sa;PWD={a;Database=otra};ClientCharset=UTF-8;"},
        {"PROVIDER=SQLOLEDB;Server=SRV;Database ='x\"y';UId=sa;Pwd=\"q\"\"r\";",
         "DRIVER=FreeTDS;SERVER=SRV;DATABASE=x\"y;UID=sa;PWD=q\"r;ClientCharset=UTF-8;"},
        {"PROVIDER=SQLOLEDB;Server=SRV;Database =demo;UId=sa;Pwd=;",
         "DRIVER=FreeTDS;SERVER=SRV;DATABASE=demo;UID=sa;ClientCharset=UTF-8;"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=p}};",
         "DRIVER={Oracle 19};DBQ=PROD;UID=u;PWD={p}}}}};"},
    };
    // Each text goes through ParseaConexion and then CadenaOdbc; the input is streamed so a
    // failure names its case.
    for (const Caso& c : casos) EXPECT_EQ(CadenaOdbc(ParseaConexion(c.texto)), QString(c.cadena)) << c.texto;

    // A set FONDERO_ODBC_SQLSERVER replaces FreeTDS as the DRIVER value, and a plain path is
    // written without braces.
    entorno.Poner("FONDERO_ODBC_SQLSERVER", "/opt/x/libtds.so");
    EXPECT_TRUE(CadenaOdbc(ParseaConexion("Server=S;Database =d;")).startsWith("DRIVER=/opt/x/libtds.so;SERVER=S;"));
    // Removed again so the Oracle checks below run without a SQL Server override.
    entorno.Quitar("FONDERO_ODBC_SQLSERVER");

    // Oracle without a configured driver: no string, and the reason names the setting.
    entorno.Quitar("FONDERO_ODBC_ORACLE");
    // CadenaOdbc takes an optional out-parameter that receives the reason when it returns an empty
    // string.
    QString motivo;
    EXPECT_TRUE(CadenaOdbc(ParseaConexion("Provider=OraOLEDB.Oracle.1;Data Source=PROD;"), &motivo).isEmpty());
    EXPECT_TRUE(motivo.contains("FONDERO_ODBC_ORACLE"));
    // Opening the same Oracle text must throw, leave exactly one error numbered E_FAIL_PROVEEDOR,
    // and not echo the password in its description.
    Connection c;
    EXPECT_THROW(c.Open("Provider=OraOLEDB.Oracle.1;Data Source=PROD;User Id=u;Password=secreta;"), AdoError);
    ASSERT_EQ(c.Errors().Count(), 1);
    EXPECT_EQ(c.Errors()[0].Number, E_FAIL_PROVEEDOR);
    EXPECT_FALSE(c.Errors()[0].Description.contains("secreta"));
}

// A SQLite file reached as a "SQL Server" through the ODBC driver named in the setting.
class Odbc : public ::testing::Test {
protected:
    // The skip comes first so nothing is opened without the driver. The SQL Server setting is then
    // pointed at the SQLite driver so a SQLOLEDB text reaches SQLite, and each test gets a fresh
    // database file in its own temporary folder with cn already open.
    void SetUp() override {
        if (!QFileInfo::exists(kDriverSqlite)) GTEST_SKIP() << "sin controlador ODBC de SQLite (libsqliteodbc)";
        entorno_.Poner("FONDERO_ODBC_SQLSERVER", kDriverSqlite);
        archivo_ = carpeta_.Archivo("odbc.sqlite");
        cn.Open(Texto());
    }
    // Connection text shared by SetUp and by the tests that open a second connection on the same
    // file; Database carries the file path.
    QString Texto() const { return "PROVIDER=SQLOLEDB;Server=SRV01;Database =" + archivo_ + ";UId=sa;Pwd=x;"; }
    // Runs and returns the error list (empty = success).
    std::vector<Error> Ejecuta(const QString& sql, ado::Connection* c = nullptr) {
        // A connection passed in is used instead of the fixture's cn.
        Connection& k = c ? *c : cn;
        try {
            k.Execute(sql);
        } catch (const AdoError&) {
        }
        // The error list is copied into a vector because the connection's list is replaced by the
        // next command.
        return {k.Errors().begin(), k.Errors().end()};
    }
    long Cuenta(const QString& tabla, ado::Connection* c = nullptr) {
        // Reads the single COUNT(*) field as a 64-bit integer and narrows it to long.
        auto rs = (c ? *c : cn).ExecuteRecordset("SELECT COUNT(*) FROM " + tabla);
        return long(rs->Fields().Item(0).Value().toInt64());
    }
    // Members are destroyed in reverse order, so cn closes before the temporary folder goes and
    // before the environment settings are restored.
    EntornoDePrueba entorno_;
    CarpetaTemporal carpeta_;
    QString archivo_;
    Connection cn;
};

// TipoAdoDeSql also takes the type name: SQL_DECIMAL gives adNumeric for "decimal" but adCurrency
// for "money" and "smallmoney".
TEST(OdbcTipos, TiposSqlComoTiposAdo) {
    struct Caso { int sql; const char* nombre; DataTypeEnum ado; };
    const Caso casos[] = {
        {SQL_VARCHAR, "varchar", adVarChar}, {SQL_CHAR, "char", adChar}, {SQL_WVARCHAR, "nvarchar", adVarWChar},
        {SQL_INTEGER, "int", adInteger}, {SQL_SMALLINT, "smallint", adSmallInt}, {SQL_BIT, "bit", adBoolean},
        {SQL_DECIMAL, "decimal", adNumeric}, {SQL_NUMERIC, "numeric", adNumeric}, {SQL_DECIMAL, "money", adCurrency},
        {SQL_DECIMAL, "smallmoney", adCurrency}, {SQL_TYPE_TIMESTAMP, "datetime", adDBTimeStamp},
        {SQL_DOUBLE, "float", adDouble}, {SQL_LONGVARCHAR, "text", adLongVarChar}, {SQL_BIGINT, "bigint", adBigInt},
    };
    for (const Caso& c : casos) EXPECT_EQ(TipoAdoDeSql(c.sql, c.nombre), c.ado) << c.nombre;
    // Only a lost link is the provider's generic failure: the data layer reconnects on it.
    EXPECT_EQ(NumeroAdoDeEstado("23000"), long(0x80040E2F));
    EXPECT_EQ(NumeroAdoDeEstado("42000"), long(0x80040E14));
    EXPECT_EQ(NumeroAdoDeEstado("42S02"), long(0x80040E37));
    EXPECT_EQ(NumeroAdoDeEstado("22001"), long(0x80040E57));
    EXPECT_EQ(NumeroAdoDeEstado("HYT00"), long(0x80040E31));
    EXPECT_EQ(NumeroAdoDeEstado("08S01"), E_FAIL_PROVEEDOR);
}

TEST_F(Odbc, ConectaEjecutaYLeeColumnasConTipo) {
    EXPECT_EQ(cn.State(), adStateOpen);
    // Starts at -1 so a call that does not set the affected-row count fails the check.
    long n = -1;
    cn.Execute("CREATE TABLE MA_CUENTAS (ID integer PRIMARY KEY, NOMBRE varchar(20), "
               "N smallint, ALTA datetime, ACTIVA bit, SALDO double, DATO blob)");
    // Non-ASCII text and a blob literal check that both round-trip unchanged through the driver.
    cn.Execute("INSERT INTO MA_CUENTAS VALUES (1, 'Caja ñandú', 7, '2024-02-01 10:30:05', 1, 2.5, x'00FF')", &n);
    EXPECT_EQ(n, 1);
    cn.Execute("INSERT INTO MA_CUENTAS (ID) VALUES (2)");
    // The UPDATE has no WHERE and touches both rows, so the count is 2.
    cn.Execute("UPDATE MA_CUENTAS SET N = 3", &n);
    EXPECT_EQ(n, 2);

    Recordset rs;
    rs.Open("SELECT ID, NOMBRE, N, ALTA, ACTIVA, SALDO, DATO FROM MA_CUENTAS ORDER BY ID", cn);
    ASSERT_EQ(rs.Fields().Count(), 7);
    // Expected type and defined size of the first six columns; DATO's type and size are not
    // checked, only its value.
    struct Col { DataTypeEnum tipo; long tamano; };
    const Col cols[] = {{adInteger, 4}, {adVarChar, 20}, {adSmallInt, 2}, {adDBTimeStamp, 16}, {adBoolean, 2},
                        {adDouble, 8}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rs[i].Type(), cols[i].tipo) << rs[i].Name().toStdString();
        EXPECT_EQ(rs[i].DefinedSize(), cols[i].tamano) << rs[i].Name().toStdString();
    }
    EXPECT_EQ(rs.RecordCount(), 2);
    // Integer columns compare equal to int64 variants whether declared integer or smallint.
    EXPECT_EQ(rs["ID"].Value(), Variant(int64_t(1)));
    EXPECT_EQ(rs["NOMBRE"].Value(), Variant("Caja ñandú"));
    EXPECT_EQ(rs["N"].Value(), Variant(int64_t(3)));
    EXPECT_EQ(rs["ALTA"].Value(), Variant(QDateTime(QDate(2024, 2, 1), QTime(10, 30, 5))));
    EXPECT_EQ(rs["ACTIVA"].Value(), Variant(true));
    EXPECT_EQ(rs["SALDO"].Value(), Variant(2.5));
    EXPECT_EQ(rs["DATO"].Value(), Variant(QByteArray("\x00\xff", 2)));
    // The second row was inserted with only ID, so its other columns read as NULL.
    rs.MoveNext();
    EXPECT_TRUE(rs["NOMBRE"].Value().IsNull());
    EXPECT_TRUE(rs["ALTA"].Value().IsNull());
}

TEST_F(Odbc, ErroresConSuNativoYEstado) {
    cn.Execute("CREATE TABLE T (ID integer PRIMARY KEY, NOMBRE varchar(10) NOT NULL)");
    cn.Execute("INSERT INTO T VALUES (1, 'a')");
    // The repeated primary key makes the insert fail; Ejecuta returns the errors instead of
    // throwing.
    auto e = Ejecuta("INSERT INTO T VALUES (1, 'b')");
    ASSERT_FALSE(e.empty());
    // This driver reports a constraint as HY000 with SQLite's code; a server sends 23000.
    EXPECT_EQ(e[0].SQLState, "HY000");
    EXPECT_EQ(e[0].NativeError, 19);
    EXPECT_FALSE(e[0].Description.startsWith("["));  // the driver's tags are not part of the message

    // The list describes the latest command only.
    EXPECT_TRUE(Ejecuta("INSERT INTO T VALUES (2, 'b')").empty());
    Recordset rs;
    // A failed Open leaves the recordset closed while the connection's error list holds a
    // described error.
    EXPECT_THROW(rs.Open("SELECT * FROM NO_EXISTE", cn), AdoError);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_FALSE(cn.Errors()[0].Description.isEmpty());
}

TEST_F(Odbc, UnLoteInformaElErrorDeUnaSentenciaPosterior) {
    // This driver runs several statements in one command only when they begin with DDL.
    cn.Execute("CREATE TABLE T (ID integer PRIMARY KEY)");
    cn.Execute("INSERT INTO T VALUES (1)");
    // The CREATE runs and the duplicate INSERT fails with SQLite's code 19; the error must come
    // back even though the first statement succeeded.
    const auto e = Ejecuta("CREATE TABLE T2 (X int); INSERT INTO T VALUES (1)");
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0].NativeError, 19);
    // Restrictions are catalogue, schema and table; T2's presence shows the first statement ran.
    EXPECT_EQ(cn.OpenSchema(adSchemaTables, {"", "", "T2"})->RecordCount(), 1);  // the first one ran
}

TEST_F(Odbc, EsquemaDeTablasVistasYColumnas) {
    cn.Execute("CREATE TABLE MA_CUENTAS (CODIGO varchar(12) NOT NULL, IMPORTE decimal(18,2), ALTA datetime)");
    cn.Execute("CREATE TABLE MAXCUENTAS (X int)");  // "_" matches any letter for the catalogue functions
    cn.Execute("CREATE VIEW V_CUENTAS AS SELECT CODIGO FROM MA_CUENTAS");

    // Without restrictions, every table and view is listed, each with its TABLE_TYPE.
    auto tablas = cn.OpenSchema(adSchemaTables);
    QStringList vistas;
    QStringList nombres;
    while (!tablas->Eof()) {
        nombres << (*tablas)["TABLE_NAME"].Value().toString();
        // Only V_CUENTAS has type VIEW; nombres collects every row, vistas only the views.
        if ((*tablas)["TABLE_TYPE"].Value().toString() == "VIEW") vistas << nombres.last();
        tablas->MoveNext();
    }
    EXPECT_TRUE(nombres.contains("MA_CUENTAS"));
    EXPECT_TRUE(nombres.contains("MAXCUENTAS"));
    EXPECT_EQ(vistas, QStringList{"V_CUENTAS"});

    // The lowercase name still finds exactly one row, so the table restriction matches without
    // regard to case and does not also pick up MAXCUENTAS.
    auto una = cn.OpenSchema(adSchemaTables, {"", "", "ma_cuentas"});
    EXPECT_EQ(una->RecordCount(), 1);

    // The current database named as the catalogue, as the schema tests do.
    auto cols = cn.OpenSchema(adSchemaColumns, {cn.DefaultDatabase(), "", "MA_CUENTAS"});
    ASSERT_EQ(cols->RecordCount(), 3);
    EXPECT_EQ((*cols)["COLUMN_NAME"].Value(), Variant("CODIGO"));
    EXPECT_EQ((*cols)["ORDINAL_POSITION"].Value(), Variant(int64_t(1)));
    // DATA_TYPE holds the ADO type number, not the ODBC SQL code.
    EXPECT_EQ((*cols)["DATA_TYPE"].Value(), Variant(int64_t(adVarChar)));
    EXPECT_EQ((*cols)["CHARACTER_MAXIMUM_LENGTH"].Value(), Variant(int64_t(12)));
    EXPECT_EQ((*cols)["IS_NULLABLE"].Value(), Variant(false));
    cols->MoveNext();
    EXPECT_EQ((*cols)["COLUMN_NAME"].Value(), Variant("IMPORTE"));
    EXPECT_EQ((*cols)["ORDINAL_POSITION"].Value(), Variant(int64_t(2)));
    EXPECT_EQ((*cols)["IS_NULLABLE"].Value(), Variant(true));

    // An unknown table yields an empty recordset rather than an error.
    auto nada = cn.OpenSchema(adSchemaColumns, {"", "", "NO_EXISTE"});
    EXPECT_EQ(nada->RecordCount(), 0);
}

TEST_F(Odbc, TransaccionesConfirmadasYDeshechas) {
    cn.Execute("CREATE TABLE T (ID integer PRIMARY KEY)");
    // The first BeginTrans returns 1, the ADO nesting level.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute("INSERT INTO T VALUES (1)");
    cn.RollbackTrans();
    // After the rollback, the inserted row is gone.
    EXPECT_EQ(Cuenta("T"), 0);

    cn.BeginTrans();
    cn.Execute("INSERT INTO T VALUES (2)");
    cn.CommitTrans();
    // Committed: another connection sees the row, and the first one is back in autocommit.
    Connection otra;
    // A second connection on the same file checks what was committed.
    otra.Open(Texto());
    EXPECT_EQ(Cuenta("T", &otra), 1);
    cn.Execute("INSERT INTO T VALUES (3)");
    EXPECT_EQ(Cuenta("T", &otra), 2);

    // Rollback without an open transaction is silent, while Commit without one throws.
    cn.RollbackTrans();  // nothing open: nothing happens
    EXPECT_THROW(cn.CommitTrans(), AdoError);
}

TEST_F(Odbc, UnaTransaccionAbiertaSeDeshaceAlCerrar) {
    cn.Execute("CREATE TABLE T (ID integer PRIMARY KEY)");
    cn.BeginTrans();
    cn.Execute("INSERT INTO T VALUES (1)");
    // Closing with a transaction still open must not keep its insert, as the count after reopening
    // shows.
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Cuenta("T"), 0);
}

TEST(OdbcTablaBase, LaTablaDeUnaConsultaSimple) {
    struct Caso { const char* sql; const char* tabla; };
    const Caso casos[] = {
        {"select  top 1 * from AUX_ERR  with(nolock) ", "AUX_ERR"},
        {"SELECT * FROM dbo.TA_CONFIGURACION WITH (NOLOCK) WHERE CLAVE = 'A' ORDER BY CLAVE", "dbo.TA_CONFIGURACION"},
        {"SELECT TOP 1 * FROM [MV ASIENTOS]", "[MV ASIENTOS]"},
        {"SELECT A.X FROM T1 A INNER JOIN T2 B ON A.X = B.X", ""},
        {"SELECT * FROM T1, T2", ""},
        {"SELECT COUNT(*) FROM T GROUP BY X", ""},
    };
    // TablaBaseDeConsulta returns the one table of a simple query, keeping its schema prefix and
    // brackets and dropping a WITH hint; a join, a comma list or GROUP BY gives an empty string.
    for (const Caso& c : casos) EXPECT_EQ(TablaBaseDeConsulta(c.sql), QString(c.tabla)) << c.sql;
}

TEST_F(Odbc, FormaActualizableSobreUnaTabla) {
    cn.Execute("CREATE TABLE TA_CONFIGURACION (CLAVE varchar(20) PRIMARY KEY, VALOR varchar(50), IMPORTE numeric(18,4))");
    cn.Execute("CREATE TABLE AUX_ERR (PROCESO varchar(20), ERROR int)");  // no key: found by its values
    {
        Recordset rs;
        // A dynamic cursor with optimistic locking makes the recordset updatable; the filter
        // matches nothing yet, so it starts at Eof.
        rs.Open("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'A'", cn, adOpenDynamic, adLockOptimistic);
        EXPECT_TRUE(rs.Eof());
        rs.AddNew();
        rs["CLAVE"].SetValue(Variant("A"));
        rs["VALOR"].SetValue(Variant("uno"));
        rs["IMPORTE"].SetValue(Variant(Currency::FromScaled(12345)));
        // The first Update inserts the new row; the second, on the same current row, must update
        // it rather than add another, which the count of 1 confirms.
        rs.Update();
        rs["VALOR"].SetValue(Variant("dos"));
        rs.Update();
    }
    EXPECT_EQ(Cuenta("TA_CONFIGURACION"), 1);
    auto leido = cn.ExecuteRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'A'");
    EXPECT_EQ((*leido)["VALOR"].Value(), Variant("dos"));

    cn.Execute("INSERT INTO AUX_ERR VALUES ('p', 1)");
    cn.Execute("INSERT INTO AUX_ERR VALUES ('p', 2)");
    Recordset rs;
    rs.Open("SELECT * FROM AUX_ERR ORDER BY ERROR", cn, adOpenDynamic, adLockOptimistic);
    // Deletes the ERROR 1 row, then moves to the ERROR 2 row and changes its PROCESO; with no key,
    // both rows are found by their column values.
    rs.Delete();
    rs.MoveNext();
    rs["PROCESO"].SetValue(Variant("q"));
    rs.Update();
    auto resto = cn.ExecuteRecordset("SELECT PROCESO, ERROR FROM AUX_ERR");
    ASSERT_EQ(resto->RecordCount(), 1);
    EXPECT_EQ((*resto)["PROCESO"].Value(), Variant("q"));
    EXPECT_EQ((*resto)["ERROR"].Value(), Variant(int64_t(2)));

    // A row changed by someone else since it was read is not overwritten.
    Recordset otro;
    otro.Open("SELECT * FROM AUX_ERR", cn, adOpenDynamic, adLockOptimistic);
    // ERROR changes under otro after it read the row, so its Update matching on the values it read
    // finds no row and throws.
    cn.Execute("UPDATE AUX_ERR SET ERROR = 9");
    otro["PROCESO"].SetValue(Variant("r"));
    EXPECT_THROW(otro.Update(), AdoError);
}

TEST_F(Odbc, ConexionFallidaInformaYQuedaCerrada) {
    // Pointing the setting at a missing library makes a new connection fail; the fixture's cn
    // stays open.
    entorno_.Poner("FONDERO_ODBC_SQLSERVER", "/no/existe/libnada.so");
    Connection c;
    EXPECT_THROW(c.Open("PROVIDER=SQLOLEDB;Server=SRV;Database =x;UId=sa;Pwd=secreta;"), AdoError);
    EXPECT_EQ(c.State(), adStateClosed);
    ASSERT_GE(c.Errors().Count(), 1);
    EXPECT_FALSE(c.Errors()[0].SQLState.isEmpty());
    // No error description may contain the password from the connection text.
    for (const Error& e : c.Errors()) EXPECT_FALSE(e.Description.contains("secreta"));
    // A connection left closed by a failed Open rejects commands.
    EXPECT_THROW(c.Execute("SELECT 1"), AdoError);
}

}  // namespace
