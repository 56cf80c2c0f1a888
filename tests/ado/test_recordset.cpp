/*
 * Tests the ADO-style layer over SQLite: recordset cursor moves, updatable recordsets, the
 * connection's error list, nested transactions, two connections on one file, schema rowsets,
 * injected failures, switching the default database and binary Stream files. The Registros fixture
 * rebuilds AUX_ERR with rows 'uno', 'dos' and 'tres' (IDs 1 to 3) before each test. Numero turns a
 * thrown AdoError into its number so a single EXPECT_EQ can check it.
 */
#include "Fixture.h"

#include "platform/ado/Motores.h"
#include "support/Entorno.h"

#include <QDir>

using namespace ado;

namespace {

class Registros : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        // The batch is T-SQL (IDENTITY, money, bit, getdate()) with newline-separated statements.
        // Later checks rely on IDs starting at 1: the next insert gets ID 4, and 'dos' is ID 2.
        cn.Execute("CREATE TABLE AUX_ERR (ID int IDENTITY(1,1) NOT NULL, fecha datetime NULL, Proceso varchar(20) NULL,\n"
                   "  Codigo char(4) NULL, Importe money NULL, Activo bit NULL DEFAULT (1), Alta datetime NULL DEFAULT getdate(),\n"
                   "  CONSTRAINT PK_AUX_ERR PRIMARY KEY (ID))\n"
                   "INSERT INTO AUX_ERR (Proceso, Codigo) VALUES ('uno', 'A')\n"
                   "INSERT INTO AUX_ERR (Proceso, Codigo) VALUES ('dos', 'B')\n"
                   "INSERT INTO AUX_ERR (Proceso, Codigo) VALUES ('tres', 'C')");
    }
    // Returns the number of the AdoError that f throws, or 0 when f completes. Exceptions of any
    // other type propagate.
    long Numero(const std::function<void()>& f) {
        try {
            f();
        } catch (const AdoError& e) {
            return e.Number();
        }
        return 0;
    }
};

TEST_F(Registros, CursorDelLadoCliente) {
    Recordset rs;
    rs.Open("SELECT Proceso FROM AUX_ERR ORDER BY ID", cn);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    // AbsolutePosition is 1-based, and Open leaves the cursor on the first row.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs[0].Value().toString(), "tres");
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row the position is -3, ADO's adPosEOF.
    EXPECT_EQ(rs.AbsolutePosition(), -3);
    // At EOF, both a further MoveNext and a field read raise adErrNoCurrentRecord instead of
    // moving or returning a value.
    EXPECT_EQ(Numero([&] { rs.MoveNext(); }), adErrNoCurrentRecord);
    EXPECT_EQ(Numero([&] { (void)rs[0].Value(); }), adErrNoCurrentRecord);
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    // Move counts from BOF as if it were just before row 1, so two steps land on row 2, 'dos'.
    rs.Move(2);
    EXPECT_EQ(rs[0].Value().toString(), "dos");
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    // After Close, RecordCount reports -1 and any navigation raises adErrObjectClosed.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_EQ(Numero([&] { rs.MoveFirst(); }), adErrObjectClosed);

    Recordset vacio;
    // An empty result is still open: it is both BOF and EOF and still describes its one field.
    vacio.Open("SELECT Proceso FROM AUX_ERR WHERE 1 = 0", cn);
    EXPECT_TRUE(vacio.Eof());
    EXPECT_TRUE(vacio.Bof());
    EXPECT_EQ(vacio.Fields().Count(), 1);
    // A statement that returns no rows leaves the recordset closed.
    Recordset accion;
    accion.Open("UPDATE AUX_ERR SET Proceso = Proceso", cn);
    EXPECT_EQ(accion.State(), adStateClosed);
}

TEST_F(Registros, FormaActualizable) {
    Recordset rs;
    // The T-SQL hints and extra spaces must be accepted; a dynamic, optimistic recordset is
    // updatable.
    rs.Open("select  top 1 * from AUX_ERR  with(nolock) ", cn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs["fecha"].SetValue(Variant(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33))));
    rs["Proceso"].SetValue(Variant("nuevo"));
    rs["Codigo"].SetValue(Variant("Z"));
    rs["Importe"].SetValue(Variant(Currency::FromScaled(15050)));
    // A value that cannot convert to money raises adErrDataConversion, and the AddNew edit stays
    // pending.
    EXPECT_EQ(Numero([&] { rs["Importe"].SetValue(Variant("abc")); }), adErrDataConversion);
    EXPECT_EQ(Numero([&] { rs.Close(); }), adErrIllegalOperation);  // pending edit
    rs.Update();
    // The row comes back as the table keeps it: identity, default, padding.
    EXPECT_EQ(rs["ID"].Value().toInt(), 4);
    EXPECT_EQ(rs["Activo"].Value().toBool(), true);
    EXPECT_EQ(rs["Alta"].Value().tipo(), Variant::Tipo::Fecha);
    EXPECT_EQ(rs["Codigo"].Value().toString(), "Z   ");
    // Compares against Variant's own string form, so the check does not depend on a date format.
    EXPECT_EQ(Columna("SELECT fecha FROM AUX_ERR WHERE ID = 4"), QStringList{Variant(QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33))).toString()});
    EXPECT_EQ(Columna("SELECT Importe FROM AUX_ERR WHERE ID = 4"), QStringList{Variant(Currency::FromScaled(15050)).toString()});

    Recordset r2;
    // The lowercase table name and 'DOS' still match, so both names and string comparisons are
    // case-insensitive here.
    r2.Open("SELECT * FROM aux_err WHERE Proceso = 'DOS'", cn, adOpenDynamic, adLockOptimistic);
    r2["Proceso"].SetValue(Variant::Null());
    r2["Activo"].SetValue(Variant(false));
    r2.Update();
    EXPECT_EQ(Columna("SELECT ISNULL(Proceso, 'nulo') FROM AUX_ERR WHERE ID = 2"), QStringList{"nulo"});
    // After Delete there is no current record, so writes raise adErrNoCurrentRecord. The count
    // drops from 4 back to 3.
    r2.Delete();
    EXPECT_EQ(Numero([&] { r2["Proceso"].SetValue(Variant("x")); }), adErrNoCurrentRecord);
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR"), QStringList{"3"});
    // A refused write raises the mapped error and keeps the edit.
    Recordset r3;
    r3.Open("SELECT * FROM AUX_ERR WHERE ID = 1", cn, adOpenDynamic, adLockOptimistic);
    // 21 characters into varchar(20) make Update fail with native error 8152, the server's
    // truncation error.
    r3["Proceso"].SetValue(Variant(QString(21, 'x')));
    try {
        r3.Update();
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(cn.Errors()[0].NativeError, 8152);
    }
    // CancelUpdate drops the refused edit, so the field reads the stored 'uno' again.
    r3.CancelUpdate();
    EXPECT_EQ(r3["Proceso"].Value().toString(), "uno");
}

TEST_F(Registros, ListaDeErroresSoloDelUltimoComando) {
    // Re-inserting existing ID 1 fails and leaves two entries in the list. The first carries OLE
    // DB's integrity-violation HRESULT.
    EXPECT_THROW(cn.Execute("SET IDENTITY_INSERT AUX_ERR ON\nINSERT INTO AUX_ERR (ID) VALUES (1)"), AdoError);
    EXPECT_EQ(cn.Errors().Count(), 2);
    EXPECT_EQ(cn.Errors()[0].Number, long(0x80040E2F));
    // A successful command empties the list even when it changes no rows (ID 99 does not exist).
    // Opening a recordset empties it too.
    cn.Execute("UPDATE AUX_ERR SET Proceso = 'x' WHERE ID = 99");
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_THROW(cn.Execute("SELECT * FROM NADA"), AdoError);
    Recordset rs;
    rs.Open("SELECT 1", cn);
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_THROW(cn.Execute("SELECT * FROM NADA"), AdoError);
    cn.RollbackTrans();  // nothing open: does nothing, and clears the list
    EXPECT_EQ(cn.Errors().Count(), 0);
}

TEST_F(Registros, TransaccionesAnidadas) {
    // BeginTrans returns the new nesting level, here 1.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute("BEGIN TRANSACTION");
    cn.Execute("INSERT INTO AUX_ERR (Proceso) VALUES ('t')");
    cn.Execute("COMMIT TRANSACTION");  // inner level: nothing is committed yet
    cn.RollbackTrans();
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR"), QStringList{"3"});
    cn.BeginTrans();
    cn.Execute("INSERT INTO AUX_ERR (Proceso) VALUES ('t')");
    cn.CommitTrans();
    // CommitTrans closed the only level, so this rollback finds nothing open and the count stays
    // at 4.
    cn.RollbackTrans();  // must not undo what was committed
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR"), QStringList{"4"});
}

TEST_F(Registros, DosConexionesAlMismoArchivo) {
    Connection otra;
    // Texto() gives the fixture's connection string, so both connections open the same file.
    otra.Open(Texto());
    // The rows below choose their IDENTITY values, on each connection.
    cn.Execute("SET IDENTITY_INSERT AUX_ERR ON");
    otra.Execute("SET IDENTITY_INSERT AUX_ERR ON");
    cn.Execute("INSERT INTO AUX_ERR (ID, Proceso) VALUES (10, 'primera')");
    // The duplicate ID 10 on the second connection reports 2627 and then 3621, and the first
    // connection's row survives.
    EXPECT_EQ(Nativos("INSERT INTO AUX_ERR (ID, Proceso) VALUES (10, 'segunda')", &otra), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Columna("SELECT Proceso FROM AUX_ERR WHERE ID = 10", &otra), QStringList{"primera"});
    // A batch with a failing statement, rolled back by its runner, leaves nothing.
    EXPECT_EQ(Nativos("BEGIN TRANSACTION \r\r\rINSERT INTO AUX_ERR (ID, Proceso) VALUES (11, 'a')\r"
                      "INSERT INTO AUX_ERR (ID, Proceso) VALUES (10, 'b')\r",
                      &otra),
              (std::vector<long>{2627, 3621}));
    // The failed batch left its transaction open on otra; this rollback removes ID 11, which cn
    // then sees as absent.
    otra.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR WHERE ID = 11"), QStringList{"0"});
    // While one holds the write lock the other waits its time-out, then gets 1222.
    cn.BeginTrans();
    cn.Execute("INSERT INTO AUX_ERR (ID) VALUES (12)");
    // Otra waits about one second for cn's open write transaction. Once cn commits, the same
    // insert succeeds.
    otra.CommandTimeout = 1;
    EXPECT_EQ(Nativos("INSERT INTO AUX_ERR (ID) VALUES (13)", &otra), (std::vector<long>{1222}));
    cn.CommitTrans();
    otra.Execute("INSERT INTO AUX_ERR (ID) VALUES (13)");
}

TEST_F(Registros, EsquemaDeTablasYColumnas) {
    cn.Execute("CREATE VIEW SS_AUX AS SELECT ID, Proceso FROM AUX_ERR");
    // The tables rowset lists views as VIEW and hides SQLite's own sqlite_ tables.
    auto t = cn.OpenSchema(adSchemaTables);
    QStringList tablas;
    for (; !t->Eof(); t->MoveNext()) tablas << t->Fields()["TABLE_NAME"].Value().toString() + ":" + t->Fields()["TABLE_TYPE"].Value().toString();
    EXPECT_TRUE(tablas.contains("AUX_ERR:TABLE"));
    EXPECT_TRUE(tablas.contains("SS_AUX:VIEW"));
    EXPECT_FALSE(tablas.join(',').contains("sqlite_"));
    // Restrictions are catalog, schema and table, and "aux_err" matches case-insensitively.
    // DATA_TYPE uses ADO type numbers (3 integer, 135 timestamp, 200 varchar, 129 char, 6
    // currency, 11 boolean). A length appears only for character columns, and another catalog
    // yields no rows.
    auto c = cn.OpenSchema(adSchemaColumns, {cn.DefaultDatabase(), QString(), "aux_err"});
    QStringList cols;
    for (; !c->Eof(); c->MoveNext())
        cols << c->Fields()["COLUMN_NAME"].Value().toString() + ":" + c->Fields()["DATA_TYPE"].Value().toString() + ":" +
                    c->Fields()["CHARACTER_MAXIMUM_LENGTH"].Value().toString();
    EXPECT_EQ(cols, (QStringList{"ID:3:", "fecha:135:", "Proceso:200:20", "Codigo:129:4", "Importe:6:", "Activo:11:",
                                 "Alta:135:"}));
    auto otra = cn.OpenSchema(adSchemaColumns, {"OTRA", QString(), "AUX_ERR"});
    EXPECT_TRUE(otra->Eof());
}

TEST_F(Registros, FallasInyectadasParaLasPruebasDeReconexion) {
    // The next two calls fail with the injected number, and the third runs normally.
    prueba::FallaProximos(cn, adErrObjectClosed, 2);
    EXPECT_EQ(Numero([&] { cn.Execute("SELECT 1"); }), adErrObjectClosed);
    EXPECT_EQ(Numero([&] { cn.Execute("SELECT 1"); }), adErrObjectClosed);
    EXPECT_EQ(Numero([&] { cn.Execute("SELECT 1"); }), 0);
    prueba::FallaProximos(cn, adErrInvalidConnection);
    Recordset rs;
    EXPECT_EQ(Numero([&] { rs.Open("SELECT 1", cn); }), adErrInvalidConnection);
    // With the server marked down, both Execute and Open fail with E_FAIL_PROVEEDOR (native 11)
    // until it is marked up again.
    prueba::ServidorCaido(true);
    EXPECT_EQ(Numero([&] { cn.Execute("SELECT 1"); }), E_FAIL_PROVEEDOR);
    EXPECT_EQ(cn.Errors()[0].NativeError, 11);
    cn.Close();
    EXPECT_EQ(Numero([&] { cn.Open(Texto()); }), E_FAIL_PROVEEDOR);
    prueba::ServidorCaido(false);
    cn.Open(Texto());
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR"), QStringList{"3"});
    prueba::Restablece();
}

TEST_F(Registros, BaseDePorDefectoYArchivoDeDatos) {
    CarpetaTemporal datos;
    cn.Close();  // the last connection folds the log into the file
    QFile::copy(archivo_, datos.Archivo("demo.sqlite"));
    EntornoDePrueba entorno;
    // Database=demo resolves to demo.sqlite in the folder named by FONDERO_DATOS. Names match
    // case-insensitively, and a name with no file raises E_FAIL_PROVEEDOR.
    entorno.Poner("FONDERO_DATOS", datos.Ruta());
    Connection c;
    c.Open("PROVIDER=SQLOLEDB;Server=SQLite;Database =demo;UId=sa;Pwd=x;Connect Timeout=5;");
    EXPECT_EQ(c.DefaultDatabase(), "demo");
    c.SetDefaultDatabase("DEMO");
    EXPECT_EQ(Numero([&] { c.SetDefaultDatabase("otra"); }), E_FAIL_PROVEEDOR);
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR", &c), QStringList{"3"});
}

// A database that is there but cannot be opened leaves the connection in its own, still usable.
TEST_F(Registros, UnaBaseQueNoAbreDejaLaConexionEnLaSuya) {
    CarpetaTemporal datos;
    QFile f(datos.Archivo("rota.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1024 'x' bytes give a file that exists but is not a database.
    f.write(QByteArray(1024, 'x'));
    f.close();
    const QString antes = cn.DefaultDatabase();
    {
        EntornoDePrueba entorno;
        entorno.Poner("FONDERO_DATOS", datos.Ruta());
        // The failed switch must leave the connection open, on its previous database and with its
        // data readable.
        EXPECT_EQ(Numero([&] { cn.SetDefaultDatabase("rota"); }), E_FAIL_PROVEEDOR);
    }
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.DefaultDatabase(), antes);
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM AUX_ERR"), QStringList{"3"});
}

TEST(Flujo, ArchivosBinarios) {
    CarpetaTemporal t;
    Stream s;
    s.Open();
    // The length is passed explicitly, so the leading NUL byte is written rather than ending the
    // data.
    s.Write(QByteArray("\x00\x01\xff", 3));
    s.SaveToFile(t.Archivo("a.bin"));
    // By default SaveToFile refuses an existing file; adSaveCreateOverWrite replaces it.
    EXPECT_THROW(s.SaveToFile(t.Archivo("a.bin")), AdoError);
    s.SaveToFile(t.Archivo("a.bin"), adSaveCreateOverWrite);
    s.Close();
    Stream r;
    r.Open();
    r.LoadFromFile(t.Archivo("a.bin"));
    EXPECT_EQ(r.Read(), QByteArray("\x00\x01\xff", 3));
    // Loading a file that does not exist raises AdoError.
    EXPECT_THROW(r.LoadFromFile(t.Archivo("no.bin")), AdoError);
}

}  // namespace
