// Lookup queries and schema tests on a real database.
#include "BaseDePrueba.h"

#include "data/SentenciasBusqueda.h"
#include "support/DialogosGuion.h"

// Every test starts with gEsAdmin set, so lookups read the named tables directly. The code '  11'
// is stored with leading blanks, which lets the trimming and exact lookups be told apart.
// 'O''Neil' stores an apostrophe and the second row has a NULL SALDO.
class BusquedasTest : public BaseDePrueba {
protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        gDbPrincipal().gEsAdmin = true;
        Sql("CREATE TABLE MA_CUENTAS (Codigo varchar(10), NOMBRE varchar(30), SALDO decimal(18,4))");
        Sql("INSERT INTO MA_CUENTAS VALUES ('  11', 'Caja', 10.5), ('12', 'O''Neil', NULL)");
        Sql("CREATE TABLE MA_CUENTAS_USUARIOS (CUENTA varchar(10), GRUPOUSER varchar(10))");
        Sql("INSERT INTO MA_CUENTAS_USUARIOS VALUES ('11', 'G1')");
    }
};

TEST_F(BusquedasTest, TextosDeLasSentencias) {
    // With 8 the column and the value are both trimmed, and the value is quoted. The table name is
    // kept as given, and an empty condition leaves the code comparison in place.
    EXPECT_EQ(SentenciaExisteEnTabla("ma_cuentas", " 11 ", "Codigo", 8, ""),
              "SELECT TOP 1  * FROM ma_cuentas with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='11'");
    // With 3 only the leading numeric part is used, unquoted: "12.50abc" becomes 12.5.
    EXPECT_EQ(SentenciaExisteEnTabla("T", "12.50abc", "N", 3, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12.5");
    EXPECT_EQ(SentenciaExisteEnTabla("T", " '2024-01-02T00:00:00' ", "F", 7, ""),
              "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '2024-01-02T00:00:00' ");
    // A non-empty condition replaces the code comparison entirely, and the empty value is ignored.
    EXPECT_EQ(SentenciaExisteEnTabla("MA_CUENTAS_USUARIOS", "", "Codigo", 8, "CUENTA = '11' AND GRUPOUSER = 'G1'"),
              "SELECT TOP 1 * FROM MA_CUENTAS_USUARIOS with(nolock)  WHERE CUENTA = '11' AND GRUPOUSER = 'G1'");
    // A condition that already begins with WHERE gets no second WHERE; it is appended after the
    // blanks.
    EXPECT_EQ(SentenciaExisteEnTabla("T", "", "Codigo", 8, " WHERE A = 1"),
              "SELECT TOP 1 * FROM T with(nolock)   WHERE A = 1");
    // The ST form has no TOP 1 and no trimming, so ' 11' is compared with its blank.
    EXPECT_EQ(SentenciaExisteEnTablaST("T", " 11", "Codigo", 8, ""),
              "SELECT * FROM T with(nolock)   WHERE Codigo =' 11'");
    EXPECT_EQ(SentenciaExisteEnTablaST("T", "", "Codigo", 8, "A = 1"), "SELECT * FROM T with(nolock)   WHERE A = 1");
    // The last argument selects trimming. When it is false the blanks are kept and the extra
    // condition is joined with AND.
    EXPECT_EQ(SentenciaDatosTabla("T", " x ", "C", 8, "", true), "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='x' ");
    EXPECT_EQ(SentenciaDatosTabla("T", " x ", "C", 8, "B = 2", false),
              "SELECT TOP 1 * FROM T with(nolock)  WHERE C =' x '  AND B = 2");
    EXPECT_EQ(SentenciaDatosTabla("T", "it's", "C", 8, "", true), "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='it''s' ");
    // The maximum trims the condition and adds WHERE only when something is left. The minimum
    // always adds with(nolock), and BuscaUltimoCodigo keeps the condition's own leading blank.
    EXPECT_EQ(SentenciaBuscaMaximo("T", "N", " A = 1 "), "SELECT MAX(N) AS MAYOR FROM T WHERE A = 1");
    EXPECT_EQ(SentenciaBuscaMaximo("T", "N", "  "), "SELECT MAX(N) AS MAYOR FROM T");
    EXPECT_EQ(SentenciaBuscaMinimo("T", "N", ""), "SELECT MIN(N) AS MENOR FROM T  with(nolock) ");
    EXPECT_EQ(SentenciaBuscaUltimoCodigo("T", "N", " A = 1"), "SELECT MAX(N) AS MAYOR FROM T WHERE  A = 1");
}

TEST_F(BusquedasTest, ExisteEnTabla) {
    DB_Dll& db = gDbPrincipal();
    // "11" and " 12 " are found because both sides are trimmed. The ST form finds only the exact "
    // 11".
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "11"));
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", " 12 "));
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "O'Neil", "NOMBRE"));
    EXPECT_FALSE(db.ExisteEnTabla("MA_CUENTAS", "13"));
    EXPECT_FALSE(db.ExisteEnTablaST("MA_CUENTAS", "11"));
    EXPECT_TRUE(db.ExisteEnTablaST("MA_CUENTAS", "  11"));
    // The condition alone selects the row, and the empty value is not compared.
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS_USUARIOS", "", "Codigo", nullptr, 8, "CUENTA = '11' AND GRUPOUSER = 'G1'"));

    ado::Recordset rs;
    // On a hit the recordset is left on the found row. On a miss it stays open at Eof rather than
    // being closed.
    EXPECT_TRUE(db.ExisteEnTabla("MA_CUENTAS", "12", "Codigo", &rs));
    EXPECT_EQ(rs.Fields().Item("NOMBRE").Value().toString(), "O'Neil");
    EXPECT_FALSE(db.ExisteEnTabla("MA_CUENTAS", "99", "Codigo", &rs));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(rs.Eof());
}

// Without admin rights MA_CUENTAS is expected to miss, because the synonym table SS_MA_CUENTAS has
// no rows. The @Admin_ prefix still reaches the real table.
TEST_F(BusquedasTest, ExisteEnTablaUsaSinonimos) {
    Sql("CREATE TABLE SS_MA_CUENTAS (Codigo varchar(10))");
    gDbPrincipal().gEsAdmin = false;
    EXPECT_FALSE(gDbPrincipal().ExisteEnTabla("MA_CUENTAS", "11"));
    EXPECT_TRUE(gDbPrincipal().ExisteEnTabla("@Admin_MA_CUENTAS", "11"));
}

TEST_F(BusquedasTest, ErrorDeBusquedaAbortarReintentar) {
    DialogosGuion d;
    // The first warning is answered Retry, which repeats the failing query. The second is answered
    // Abort, which ends the lookup with false.
    d.EsperaMsgBox(vbRetry, QString(), "Aviso al Operador").EsperaMsgBox(vbAbort, QString(), "Aviso al Operador");
    EXPECT_FALSE(gDbPrincipal().ExisteEnTabla("NO_EXISTE", "1"));
    EXPECT_EQ(d.Mostrados().at(0).botones, vbAbortRetryIgnore + vbCritical);
}

TEST_F(BusquedasTest, DatosTabla) {
    DB_Dll& db = gDbPrincipal();
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "11", "NOMBRE"), "Caja");
    // A NULL column and a missing row both read as an empty string.
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "12", "SALDO"), "");  // Null reads as ""
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "99", "NOMBRE"), "");
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "11", "NOMBRE", "Codigo", Variant("'"), "NOMBRE = 'Caja'"), "Caja");
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "11", "NOMBRE", "Codigo", 8, "NOMBRE = 'Otro'"), "");
    // With trimming off, "11" does not match the stored "  11".
    EXPECT_EQ(db.DatosTabla("MA_CUENTAS", "11", "NOMBRE", "Codigo", 8, "", false), "");
    // No answers are scripted here: with IgnoraError set, the refused statement must return ""
    // without showing any dialog.
    DialogosGuion d;  // refused statement with IgnoraError: nothing shown
    EXPECT_EQ(db.DatosTabla("NO_EXISTE", "11", "NOMBRE", "Codigo", 8, "", true, true), "");
}

TEST_F(BusquedasTest, MaximosYMinimos) {
    DB_Dll& db = gDbPrincipal();
    Sql("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(10), N int)");
    // An empty table gives 0 rather than Null.
    EXPECT_EQ(db.BuscaUltimoCodigo("V_MA_ARTICULOS", "IDARTICULO").toDouble(), 0.0);
    Sql("INSERT INTO V_MA_ARTICULOS VALUES ('  25', 1), ('  7', 2), ('0999', 3), ('0A', 4)");
    EXPECT_EQ(db.BuscaUltimoCodigo("V_MA_ARTICULOS", "N").toDouble(), 4.0);
    EXPECT_EQ(db.BuscaMinimo("V_MA_ARTICULOS", "N").toDouble(), 1.0);
    EXPECT_EQ(db.BuscaMinimo("V_MA_ARTICULOS", "N", Variant(), "N > 1").toDouble(), 2.0);
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "N", 7).toString(), "4");

    // Codes beginning with "0" do not count for the largest article id; blank-padded codes
    // compare as texts and give the number of the largest.
    QString cond = "N < 4";
    // Without '0A' (N < 4) and the codes starting with '0', the candidates are '  25' and '  7'.
    // They compare as texts: '7' > '2' after the two blanks, so '  7' wins and reads as 7. The
    // condition is passed by pointer and gains the substring clause.
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "idarticulo", Variant(), &cond).toDouble(), 7.0);
    EXPECT_EQ(cond, "N < 4 and  substring(ltrim(idarticulo),1,1)<>'0'");
    EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "idarticulo").toDouble(), 7.0);
    // A missing table throws AdoError here instead of showing a dialog.
    EXPECT_THROW(db.BuscaMinimo("NO_EXISTE", "N"), ado::AdoError);
}

TEST_F(BusquedasTest, Esquema) {
    DB_Dll& db = gDbPrincipal();
    Sql("CREATE VIEW VT_CUENTAS AS SELECT Codigo FROM MA_CUENTAS");
    // Table lookup ignores case and surrounding blanks and counts views. A schema-qualified name
    // is not found.
    EXPECT_TRUE(db.ExisteTablaDB("ma_cuentas"));
    EXPECT_TRUE(db.ExisteTablaDB(" VT_CUENTAS "));
    EXPECT_FALSE(db.ExisteTablaDB("dbo.MA_CUENTAS"));
    EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));
    EXPECT_TRUE(db.ExisteCampoDB("MA_CUENTAS", " nombre "));
    EXPECT_FALSE(db.ExisteCampoDB("MA_CUENTAS", "OTRO"));
    EXPECT_FALSE(db.ExisteCampoDB("NO_EXISTE", "OTRO"));

    EXPECT_TRUE(db.VerCampoDB("NO_EXISTE", "X", true, "int"));
    // With its third argument false, VerCampoDB answers true without adding the column.
    EXPECT_TRUE(db.VerCampoDB("MA_CUENTAS", "NUEVO", false, "int"));
    EXPECT_FALSE(db.ExisteCampoDB("MA_CUENTAS", "NUEVO"));
    // When adding is requested, existing rows receive the given default, 0.
    EXPECT_TRUE(db.VerCampoDB("MA_CUENTAS", "NUEVO", true, "int", false, Variant("0")));
    EXPECT_TRUE(db.ExisteCampoDB("MA_CUENTAS", "NUEVO"));
    EXPECT_EQ(Valor("SELECT NUEVO FROM MA_CUENTAS WHERE Codigo = '12'").toInt(), 0);
    db.AddField("MA_CUENTAS", "OTRO", "varchar(5)", true);
    EXPECT_TRUE(db.ExisteCampoDB("MA_CUENTAS", "OTRO"));
    // The column as the statement asked for it: its type, nulls refused, the named default.
    db.AddField("MA_CUENTAS", "TERCERO", "varchar(3)", false, Variant("'abc'"));
    // The stored CREATE text shows the column exactly as AddField declared it.
    const QString tabla = Valor("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'MA_CUENTAS'").toString();
    EXPECT_TRUE(tabla.contains("\"TERCERO\" varchar(3) NOT NULL DEFAULT ('abc')", Qt::CaseInsensitive))
        << tabla.toStdString();
    EXPECT_TRUE(tabla.contains("\"OTRO\" varchar(5) COLLATE", Qt::CaseInsensitive)) << tabla.toStdString();
    Sql("INSERT INTO MA_CUENTAS (Codigo) VALUES ('99')");
    EXPECT_EQ(Valor("SELECT TERCERO FROM MA_CUENTAS WHERE Codigo = '99'").toString(), "abc");
    EXPECT_TRUE(Valor("SELECT OTRO FROM MA_CUENTAS WHERE Codigo = '99'").IsNull());
    // NOT NULL is enforced, and so is the length: a four-letter text in varchar(3) is rejected.
    EXPECT_THROW(Sql("UPDATE MA_CUENTAS SET TERCERO = NULL WHERE Codigo = '99'"), ado::AdoError);
    EXPECT_THROW(Sql("UPDATE MA_CUENTAS SET TERCERO = 'abcd' WHERE Codigo = '99'"), ado::AdoError);

    // On Oracle every column counts as present: the connection's provider says so.
    db.Cnn().Provider = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(db.ExisteCampoDB("NO_EXISTE", "X"));
}
