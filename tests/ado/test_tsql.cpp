// The suite's T-SQL on the embedded engine: each case is a statement and the result the server
// gives (rows, or the native numbers of the error list).
#include "Fixture.h"
#include "platform/ado/tsql/AliasEnWhere.h"
#include "platform/ado/tsql/Tsql.h"

using namespace ado;

namespace {

struct CasoConsulta { const char* sql; const char* filas; };

class Tsql : public BaseSqlite {
protected:
    void SetUp() override {
        BaseSqlite::SetUp();
        cn.Execute(
            "CREATE TABLE dbo.TA_CONFIGURACION (GRUPO varchar(20) NULL, CLAVE varchar(50) NOT NULL, VALOR varchar(255) NULL,\n"
            "  VALORAUX varchar(max) NULL, CONSTRAINT PK_TA_CONFIGURACION PRIMARY KEY CLUSTERED (CLAVE)) ON [PRIMARY]\n"
            "GO\n"
            "CREATE TABLE MA_CUENTAS (CODIGO varchar(20) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50) NULL,\n"
            "  TipoVista char(2) NULL, MedioDePago char(2) NULL, SALDO money NULL DEFAULT (0))\n"
            "CREATE TABLE ma_destinatarios (Cliente char(4) NOT NULL, Codigo varchar(16) NOT NULL, Sucursal char(6) NOT NULL,\n"
            "  TELEFONO varchar(30) NULL, RAZON_SOCIAL varchar(60) NULL,\n"
            "  CONSTRAINT PK_ma_destinatarios PRIMARY KEY (Cliente, Codigo, Sucursal))\n"
            "CREATE TABLE V_ChequesEnCartera (CUENTA varchar(20) NULL, NroComprobanteBancario varchar(20) NULL,\n"
            "  IdBanco varchar(10) NULL, importe money NULL, VENCIMIENTO datetime NULL)\n"
            "CREATE TABLE TA_CONFIG_FORM (ID int IDENTITY(1,1) NOT NULL, FORMULARIO varchar(50) NOT NULL,\n"
            "  USUARIO varchar(20) NOT NULL, VALOR varchar(100) NULL, CONSTRAINT PK_TA_CONFIG_FORM PRIMARY KEY (ID))\n"
            "CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(60) NULL,\n"
            "  SUSPENDIDO bit NULL, FHALTA datetime NULL, CANTIDAD numeric(15,3) NULL, N int NULL)\n"
            "CREATE TABLE V_TA_FAMILIAS (IdFamilia varchar(10) NOT NULL PRIMARY KEY, Descripcion varchar(40) NULL)\n"
            "CREATE VIEW SS_FAMILIAS AS SELECT TOP 100 PERCENT IdFamilia, Descripcion FROM dbo.V_TA_FAMILIAS with(nolock)\n"
            "CREATE VIEW SS_FAMILIAS_SUMA AS SELECT IdFamilia AS ID, CASE WHEN 1 = 1 THEN Descripcion END AS VALOR "
            "FROM V_TA_FAMILIAS\n");
        cn.Execute(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('G', 'COLOR', 'rojo', NULL)\n"
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('G', 'COLOR_ART_1', 'azul', 'x')\n"
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, MedioDePago) VALUES ('1.1', 'ÑANDÚ  ', 'BC', 'EF')\n"
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, MedioDePago) VALUES ('1.2', 'Caja Roja grande', 'bc', 'CH')\n"
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, MedioDePago) VALUES ('1.3', 'nandu', 'XX', 'TJ')\n"
            "INSERT INTO ma_destinatarios VALUES ('C1', 'D01', 'S1', '555-1234', 'Pérez')\n"
            "INSERT INTO ma_destinatarios VALUES ('C2', 'D02', 'S2', '12AB', '  ')\n"
            "INSERT INTO V_ChequesEnCartera VALUES ('1.1', '000123', 'BCO', 1234.5, '2024-03-15T00:00:00')\n"
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, CANTIDAD) VALUES (' 001', 'Tornillo', 0, 3.456)\n"
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, CANTIDAD) VALUES ('9AB', 'Tuerca', 1, NULL)\n"
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO, CANTIDAD) VALUES ('A1', 'Arandela e', 0, 2)\n"
            "INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Uno')\n"
            "INSERT INTO V_TA_FAMILIAS VALUES ('0101', 'Uno uno')\n"
            "INSERT INTO V_TA_FAMILIAS VALUES ('02', 'Dos')\n"
            "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, VALOR) VALUES ('F','U','a'),('F','U','b'),('F','U','c')\n");
    }
    // Every row as its values joined by ",", rows joined by "|".
    QString Filas(const QString& sql) { return BaseSqlite::Filas(sql, ',', '|'); }
    // Each statement's rows as the case gives them; an error fails the case and the next runs.
    template <size_t N>
    void Comprueba(const CasoConsulta (&casos)[N]) {
        for (const CasoConsulta& c : casos) {
            try {
                EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), QString::fromUtf8(c.filas)) << c.sql;
            } catch (const AdoError& e) {
                ADD_FAILURE() << c.sql << "\n  -> " << e.what();
            }
        }
    }
};

TEST_F(Tsql, ConsultasDanLoQueDaElServidor) {
    const CasoConsulta casos[] = {
        // table hints, any case and spacing, after a table or an alias, in joins
        {"SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'color'", "rojo,"},
        {"SELECT c.CODIGO FROM MA_CUENTAS c WITH ( NOLOCK )   inner join ma_destinatarios d with(nolock) on 1=1 "
         "WHERE c.CODIGO='1.1' AND d.Cliente='C1'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS (nolock) WHERE CODIGO = '1.3'", "1.3"},
        // TOP n, TOP in a correlated sub-query with its own ORDER BY, TOP 100 PERCENT, the per-user prefix
        {"select  top 1 VALOR from TA_CONFIG_FORM  with(nolock) order by ID desc", "c"},
        {"SELECT TOP 2 IdFamilia FROM V_TA_FAMILIAS ORDER BY IdFamilia DESC", "02|0101"},
        {"SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a "
         " WHERE a.IdFamilia < b.IdFamilia ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b "
         "Where IdFamilia<>'' ORDER BY IdFamilia", "01,|0101,01|02,0101"},
        {"SELECT COUNT(*) FROM (SELECT TOP 2 * FROM MA_CUENTAS ORDER BY CODIGO) AS X", "2"},
        // TOP before a text compare of an expression: the compare keeps the case-blind collation
        {"SELECT TOP 1 VALOR FROM TA_CONFIGURACION with(nolock) WHERE LTRIM(RTRIM(CLAVE)) = 'color'", "rojo"},
        // ISNULL, LEFT, N'' literals
        {"SELECT ISNULL(VALORAUX, VALOR) FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR'", "rojo"},
        {"select IDARTICULO from V_MA_ARTICULOS where (left(IDARTICULO,1) = ' ' or left(IDARTICULO,1) = '9') "
         "ORDER BY IDARTICULO ASC", " 001|9AB"},
        {"SELECT CODIGO From MA_CUENTAS WHERE (TipoVista = N'bc') ORDER BY CODIGO", "1.1|1.2"},
        // "+" joins texts when the operands are texts, adds numbers otherwise
        {"SELECT Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Cliente = 'C1'", "C1  D01S1    "},
        {"SELECT (V_ChequesEnCartera.CUENTA + '/' + V_ChequesEnCartera.NroComprobanteBancario + '/' + "
         "V_ChequesEnCartera.IdBanco) + '/' +  CONVERT(CHAR,V_ChequesEnCartera.importe,0) as Clave  "
         "FROM dbo.V_ChequesEnCartera", "1.1/000123/BCO/1234.50                       "},
        {"SELECT (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS TELEFONO "
         "FROM ma_destinatarios ORDER BY Cliente", "555-1234 - Pérez|12AB"},
        {"SELECT N + 1, '1' + '/' + '2' FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'", ",1/2"},
        {"SELECT 2 + 3", "5"},
        {"SELECT CASE WHEN SUSPENDIDO = 1 THEN 'S' ELSE 'N' END + IDARTICULO, "
         "N + CASE WHEN N IS NULL THEN 1 ELSE 2 END FROM V_MA_ARTICULOS WHERE IDARTICULO = '9AB'", "S9AB,"},
        // "+" where the types are not known when translating: decided on the values
        {"SELECT X.C + X.C FROM (SELECT 'a' AS C) AS X", "aa"},
        {"SELECT X.N + X.N, X.N + '2', X.C + X.N FROM (SELECT 1 AS N, '4' AS C) AS X", "2,3,5"},
        {"SELECT X.C + NULL, NULL + X.C FROM (SELECT 'a' AS C) AS X", ","},
        {"SELECT C + '/' + X.C + D FROM (SELECT 'a' AS C, 'b' AS D) AS X", "a/ab"},
        {"SELECT X.A - X.B + X.C, X.A + X.B * X.C FROM (SELECT 10 AS A, 2 AS B, 3 AS C) AS X", "11,16"},
        {"SELECT CASE WHEN 1 = 1 THEN X.C END + X.C, ISNULL(X.C, X.C) + X.C, COALESCE(X.C, 'z') + 'y' "
         "FROM (SELECT 'a' AS C) AS X", "aa,aa,ay"},
        {"SELECT (SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR') + '!'", "COLOR!"},
        {"SELECT VALOR + VALOR FROM SS_FAMILIAS_SUMA WHERE ID = '01'", "UnoUno"},
        // CONVERT and CAST
        {"SELECT ISNULL(CAST(CANTIDAD AS decimal(15,2)),0) AS Stock FROM V_MA_ARTICULOS ORDER BY IDARTICULO", "3.46|0|2"},
        {"SELECT CONVERT(INT, '0012'), CONVERT(varchar(10), VENCIMIENTO, 103) FROM V_ChequesEnCartera", "12,15/03/2024"},
        {"SELECT CONVERT(NVARCHAR,VENCIMIENTO,103), CONVERT(INT,NroComprobanteBancario) FROM V_ChequesEnCartera",
         "15/03/2024,123"},
        {"SELECT CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR FROM TA_CONFIGURACION ORDER BY CLAVE",
         "rojo|azul"},
        // text functions
        {"SELECT len('ab  '), len(ltrim(rtrim('  x  '))), DATALENGTH('ab  '), CHARINDEX('e', 'ABCE', 1), "
         "REPLICATE('0', 3) + 'x', '[' + SPACE(2) + ']'", "2,1,4,4,000x,[  ]"},
        {"SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND "
         "CHARINDEX('e',IDARTIculo,1) = 0", " 001"},
        // collation: case, accents, ñ, trailing blanks; function results compared with literals
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'ñandú' ORDER BY CODIGO", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS where ltrim(rtrim(DESCRIPCION)) = 'ñandú'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.2   '", "1.2"},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE '   1' = '1   '", "0"},
        {"SELECT CODIGO FROM MA_CUENTAS Where MedioDePago = 'ef' or MedioDePago = 'CH' ORDER BY CODIGO", "1.1|1.2"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE MedioDePago IN ('ef','tj') ORDER BY CODIGO", "1.1|1.3"},
        {"SELECT DISTINCT TipoVista FROM MA_CUENTAS WHERE TipoVista <> 'XX'", "BC"},
        {"SELECT CODIGO FROM MA_CUENTAS ORDER BY DESCRIPCION", "1.2|1.3|1.1"},
        // LIKE with classes, case folded, value's trailing blanks ignored
        {"SELECT Cliente FROM ma_destinatarios WHERE TELEFONO NOT LIKE '%[a-zA-Z]%'", "C1  "},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE Descripcion like '%caja%roja%'", "1.2"},
        {"SELECT Cliente FROM ma_destinatarios WHERE TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND "
         "(LEN(TELEFONO) - LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
         "TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6", "C1  "},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'ñan%'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '%dú'", "1.1"},
        {"SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR[_]ART[_]%'", "COLOR_ART_1"},
        {"SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'color!_%' ESCAPE '!'", "COLOR_ART_1"},
        {"SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR '", "0"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE '[^a-m]%' ORDER BY CODIGO", "1.1|1.3"},
        // owner prefixes, this database's three-part names, views
        {"SELECT dbo.V_TA_FAMILIAS.IdFamilia FROM dbo.V_TA_FAMILIAS ORDER BY dbo.V_TA_FAMILIAS.IdFamilia", "01|0101|02"},
        {"SELECT IdFamilia FROM [prueba].DBO.V_TA_FAMILIAS WHERE IdFamilia = '02'", "02"},
        {"SELECT Descripcion FROM SS_FAMILIAS WHERE IdFamilia = '0101'", "Uno uno"},
        // session options before the query; char(n) blank padded
        {"SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET NOCOUNT ON; SELECT VALOR FROM TA_CONFIGURACION "
         "WHERE CLAVE='COLOR'", "rojo"},
        {"SELECT '[' + TipoVista + ']' FROM MA_CUENTAS WHERE CODIGO = '1.1'", "[BC]"},
        {"SELECT '[' + Sucursal + ']' FROM ma_destinatarios WHERE Cliente = 'c1'", "[S1    ]"},
        // an unqualified column of one table in a join; derived table; union
        {"select top 100 TELEFONO,CODIGO from (SELECT TELEFONO, Codigo FROM ma_destinatarios UNION "
         "SELECT CODIGO, CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.3') AS X where (CODIGO <> 'D02') ORDER BY CODIGO",
         "1.3,1.3|555-1234,D01"},
    };
    Comprueba(casos);
}

TEST_F(Tsql, LaMismaFormaConOtrosLiteralesDaSusPropiosResultados) {
    // Literals travel as parameters: the second statement of each pair reuses the first's work.
    const CasoConsulta casos[] = {
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.1'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = '1.2'", "1.2"},
        {"SELECT TOP 1 IdFamilia FROM V_TA_FAMILIAS ORDER BY IdFamilia", "01"},
        {"SELECT TOP 2 IdFamilia FROM V_TA_FAMILIAS ORDER BY IdFamilia", "01|0101"},
        {"SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY 2", "02,Dos|01,Uno|0101,Uno uno"},
        {"SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY 1", "01,Uno|0101,Uno uno|02,Dos"},
        {"SELECT CAST(CANTIDAD AS decimal(15,2)) FROM V_MA_ARTICULOS WHERE IDARTICULO = ' 001'", "3.46"},
        {"SELECT CAST(CANTIDAD AS decimal(15,1)) FROM V_MA_ARTICULOS WHERE IDARTICULO = ' 001'", "3.5"},
        {"SELECT left(IDARTICULO, 1) FROM V_MA_ARTICULOS WHERE IDARTICULO = '9AB'", "9"},
        {"SELECT left(IDARTICULO, 2) FROM V_MA_ARTICULOS WHERE IDARTICULO = '9AB'", "9A"},
        {"SELECT 1 + 1", "2"},
        {"SELECT '1' + '1'", "11"},
        {"SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE CANTIDAD = '2'", "1"},
        {"SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE CANTIDAD = 2.0", "1"},
        {"SELECT 'it''s' AS 'x'", "it's"},
    };
    for (const CasoConsulta& c : casos) {
        for (int vez = 0; vez < 2; ++vez) {
            try {
                EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), QString::fromUtf8(c.filas)) << c.sql;
            } catch (const AdoError& e) {
                ADD_FAILURE() << c.sql << "\n  -> " << e.what();
            }
        }
    }
}

TEST_F(Tsql, UnDecimalConvertidoATextoTieneLaEscalaDelServidor) {
    // The scale the server gives each result: a literal's own (123.9994 is a numeric(7,4), kept
    // by ROUND), and the rules of * / + - and AVG. A literal's scale is part of the statement's
    // shape: the second of a pair that differs only there is typed anew.
    const CasoConsulta casos[] = {
        {"SELECT CAST(ROUND(123.9994, 3) AS varchar(20))", "123.9990"},
        {"SELECT CAST(ROUND(2.5, 0) AS varchar(20))", "3.0"},
        {"SELECT CAST(1.0 / 3 AS varchar(60))", "0.333333333333"},
        {"SELECT CAST(1.00 / 3 AS varchar(60))", "0.3333333333333"},
        {"SELECT CAST(1.5 * 2 AS varchar(20)) + ' ' + CAST(1.25 + 1 AS varchar(20)) + ' ' + CAST(1.5 - 0.25 AS varchar(20))",
         "3.0 2.25 1.25"},
        {"SELECT CAST(CANTIDAD AS varchar(20)) FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'", "2.000"},
        // an average has six decimals at least, also inside an expression
        {"SELECT CAST(AVG(CANTIDAD) + 0 AS varchar(40)) FROM V_MA_ARTICULOS", "2.728000"},
        {"SELECT CAST(AVG(CANTIDAD) * 2 AS varchar(40)) FROM V_MA_ARTICULOS", "5.456000"},
        // money as text has two decimals, its average and sum are money
        {"SELECT CAST(importe AS varchar(40)) FROM V_ChequesEnCartera", "1234.50"},
        {"SELECT CAST(AVG(importe) AS varchar(40)) FROM V_ChequesEnCartera", "1234.50"},
        {"SELECT CONVERT(varchar(40), AVG(importe)) + '|' + CONVERT(varchar(40), SUM(importe)) FROM V_ChequesEnCartera", "1234.50|1234.50"},
        {"SELECT CAST(AVG(importe) AS varchar(40)) FROM V_ChequesEnCartera WHERE 1 = 0", ""},
        {"SELECT CAST(importe * 2 AS varchar(40)) + ' ' + CAST(AVG(importe * 1.5) AS varchar(40)) FROM V_ChequesEnCartera GROUP BY importe",
         "2469.00 1851.750000"},
    };
    Comprueba(casos);
}

struct CasoError { const char* sql; std::vector<long> nativos; };

TEST_F(Tsql, ErroresConSusNumerosNativos) {
    const CasoError casos[] = {
        {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('color ', 'x')", {2627, 3621}},
        {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (NULL, 'x')", {515, 3621}},
        {"INSERT INTO MA_CUENTAS (CODIGO, TipoVista) VALUES ('9', 'ABC')", {8152, 3621}},
        {"INSERT INTO MA_CUENTAS (CODIGO, TipoVista) VALUES ('9', 'AB  ')", {}},
        {"INSERT INTO V_ChequesEnCartera (CUENTA, VENCIMIENTO) VALUES ('x', '15/13/2024')", {242}},
        {"INSERT INTO V_ChequesEnCartera (CUENTA, VENCIMIENTO) VALUES ('x', 'el 15')", {241}},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, N) VALUES ('Z', 'abc')", {245}},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, N) VALUES ('Z2', ' 5')", {}},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, SUSPENDIDO) VALUES ('Z3', 'Cierto')", {245}},
        {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, CANTIDAD) VALUES ('Z4', '')", {8114}},
        {"SELECT * FROM NO_EXISTE", {208}},
        {"SELECT NADA FROM MA_CUENTAS", {207}},
        // a select-list alias is no column of the WHERE; a real column of that name is
        {"SELECT DESCRIPCION AS D FROM MA_CUENTAS WHERE D = 'x'", {207}},
        {"SELECT TOP 5 CODIGO, ISNULL(DESCRIPCION, '') AS Detalle FROM MA_CUENTAS M  WHERE  (Detalle like '%a%') ", {207}},
        {"SELECT CODIGO AS Descripcion FROM MA_CUENTAS WHERE Descripcion = 'nandu' ORDER BY Descripcion", {}},
        {"SELECT X.D FROM (SELECT DESCRIPCION AS D FROM MA_CUENTAS) X WHERE D = 'nandu'", {}},
        {"SELECT CODIGO AS C FROM MA_CUENTAS WHERE CODIGO IN (SELECT IdFamilia AS C FROM V_TA_FAMILIAS WHERE C = '1')", {}},
        {"SELECT CODIGO FROM MA_CUENTAS, V_TA_FAMILIAS, ma_destinatarios WHERE Descripcion = 'x'", {209}},
        // an alias that is also a column of two joined tables: the name is ambiguous, not missing
        {"SELECT c.CODIGO AS Descripcion FROM MA_CUENTAS c JOIN V_TA_FAMILIAS f ON 1 = 1 WHERE Descripcion = 'x'", {209}},
        {"SELECT FROM WHERE", {102}},
        // a text literal cut by the end of the batch, also after its closed twin ran (whose shape
        // is the same up to the quote)
        {"SELECT 'abc AS v'", {}},
        {"SELECT 'abc AS v", {105}},
        {"SELECT 'it''s' + 'abc''", {105}},
        {"SELECT N'abc", {105}},
        {"SELECT 'it''s', ''''", {}},
        {"COMMIT TRANSACTION", {3902}},
        {"ROLLBACK TRANSACTION", {3903}},
        {"SELECT * FROM [otra].DBO.MA_CUENTAS", {208}},
        {"UPDATE MA_CUENTAS SET DESCRIPCION = 'a', descripcion = 'b' WHERE CODIGO = '1.1'", {264}},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Descripcion) VALUES ('7', 'a', 'b')", {264}},
        {"EXEC sp_otro 'x'", {2812}},
        // a number and a text that is no number: the server's conversion errors, never a silent 0
        {"SELECT X.N + X.C FROM (SELECT 1 AS N, 'abc' AS C) AS X", {245}},
        {"SELECT X.N + X.C FROM (SELECT 1 AS N, '2.5' AS C) AS X", {245}},
        {"SELECT X.N + X.C FROM (SELECT 1.5 AS N, 'x' AS C) AS X", {8114}},
        {"SELECT N + 'abc' FROM V_MA_ARTICULOS", {245}},
        // what the engine does not translate fails by name
        {"SELECT @x", {137}},
        {"SELECT ?", {102}},
    };
    for (const CasoError& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Nativos("SELECT DESCRIPCION AS D FROM MA_CUENTAS WHERE D = 'x'"), std::vector<long>{207});
    EXPECT_EQ(cn.Errors()[0].Description, "Invalid column name 'D'.");
    // The message names the key as the table declares it.
    struct Clave { const char* sql; const char* texto; };
    const Clave claves[] = {
        {"INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('COLOR')",
         "Violation of PRIMARY KEY constraint 'PK_TA_CONFIGURACION'. Cannot insert duplicate key in object 'TA_CONFIGURACION'."},
        {"INSERT INTO ma_destinatarios VALUES ('c1', 'd01', 's1', NULL, NULL)",
         "Violation of PRIMARY KEY constraint 'PK_ma_destinatarios'. Cannot insert duplicate key in object 'ma_destinatarios'."},
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1')",
         "Violation of PRIMARY KEY constraint 'PK_MA_CUENTAS'. Cannot insert duplicate key in object 'MA_CUENTAS'."},
    };
    cn.Execute("CREATE TABLE T_UQ (ID int IDENTITY(1,1) NOT NULL, C varchar(5) NOT NULL CONSTRAINT UQ_T_UQ_C UNIQUE)\n"
               "INSERT INTO T_UQ (C) VALUES ('a')");
    EXPECT_THROW(cn.Execute("INSERT INTO T_UQ (C) VALUES ('A ')"), AdoError);
    EXPECT_EQ(cn.Errors()[0].Description,
              "Violation of UNIQUE KEY constraint 'UQ_T_UQ_C'. Cannot insert duplicate key in object 'T_UQ'.");
    for (const Clave& c : claves) {
        EXPECT_THROW(cn.Execute(c.sql), AdoError);
        EXPECT_EQ(cn.Errors()[0].Description, QString::fromUtf8(c.texto)) << c.sql;
    }
    // Nothing of the failed statements stayed.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN ('7')"), "0");
    EXPECT_EQ(Filas("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1.1'"), "ÑANDÚ  ");
}

// The probe behind 207 for an alias in a WHERE: a name is an alias only where no column of the
// FROM part answers to it; a name that two joined tables answer to keeps SQLite's own error.
TEST(AliasEnWhere, SoloUnNombreSinColumnaEsUnAlias) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE A (ID int, X int); CREATE TABLE B (ID int, X int);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Caso { const char* sql; const char* alias; };
    const Caso casos[] = {
        {"SELECT ID + 1 AS Y FROM A WHERE Y = 1", "Y"},
        {"SELECT ID + 1 AS X FROM A WHERE X = 1", ""},
        {"SELECT a.ID + 1 AS Y FROM A a JOIN B b ON a.ID = b.ID WHERE Y = 1", "Y"},
        {"SELECT a.ID + 1 AS X FROM A a JOIN B b ON a.ID = b.ID WHERE X = 1", ""},
        {"SELECT a.ID + 1 AS X FROM A a JOIN B b USING (X) WHERE X = 1", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ado::AliasSinColumna(db, c.sql), c.alias) << c.sql;
    sqlite3_close(db);
}

TEST_F(Tsql, TiposYFormasQueElServidorDecide) {
    cn.Execute("INSERT INTO MA_CUENTAS (CODIGO, SALDO) VALUES ('N1', 1500.5)\n"
               "INSERT INTO V_ChequesEnCartera (CUENTA, VENCIMIENTO) VALUES ('1.2', '2024-04-01T00:00:00')");
    const CasoConsulta casos[] = {
        // ISNULL has its first argument's type: the second value cut and padded to a char(2)
        {"SELECT '[' + ISNULL(TipoVista, 'abcdef') + ']', '[' + ISNULL(MedioDePago, 'x') + ']' FROM MA_CUENTAS "
         "WHERE CODIGO = 'N1'", "[ab],[x ]"},
        {"SELECT ISNULL(TipoVista, 'abcdef') FROM MA_CUENTAS WHERE CODIGO = '1.2'", "bc"},
        {"SELECT ISNULL(N, 2.7) FROM V_MA_ARTICULOS WHERE IDARTICULO = '9AB'", "2"},
        {"SELECT ISNULL(DESCRIPCION, 'una descripcion') FROM MA_CUENTAS WHERE CODIGO = 'N1'", "una descripcion"},
        // LIKE on money, decimal and datetime matches the text the server converts the value to
        {"SELECT CODIGO FROM MA_CUENTAS WHERE SALDO LIKE '1500.50'", "N1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE SALDO LIKE '%1500.5'", ""},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE MA_CUENTAS.SALDO NOT LIKE '%.50' ORDER BY CODIGO", "1.1|1.2|1.3"},
        {"SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CANTIDAD LIKE '2.000'", "A1"},
        {"SELECT CUENTA FROM V_ChequesEnCartera WHERE VENCIMIENTO LIKE 'Mar 15 2024%'", "1.1"},
        {"SELECT @@TRANCOUNT, @@trancount + 1", "0,1"},
    };
    Comprueba(casos);
    // The depth of the open transaction, nested as the server nests it.
    cn.BeginTrans();
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "1");
    cn.Execute("BEGIN TRANSACTION");
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "2");
    cn.Execute("COMMIT TRANSACTION");
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "1");
    cn.RollbackTrans();
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    // Other @@ forms are not translated: they fail by name.
    EXPECT_EQ(Nativos("SELECT @@IDENTITY"), (std::vector<long>{102}));
    EXPECT_EQ(cn.Errors()[0].Description, "Incorrect syntax near '@@IDENTITY'.");
    // DELETE without FROM compares a datetime column with a text as dates, as with FROM.
    cn.Execute("DELETE V_ChequesEnCartera WHERE VENCIMIENTO < '16/03/2024'");
    EXPECT_EQ(Filas("SELECT CUENTA FROM V_ChequesEnCartera"), "1.2");
    cn.Execute("DELETE V_ChequesEnCartera WHERE VENCIMIENTO >= '2024-04-01T00:00:00'");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_ChequesEnCartera"), "0");
    EXPECT_EQ(Nativos("DELETE V_ChequesEnCartera WHERE VENCIMIENTO < 'pronto'"), (std::vector<long>{241}));
}

// A statement, the connection it runs on and the error list's natives it gives.
struct Paso {
    const char* sql;
    ado::Connection* cn;
    std::vector<long> nativos;
};

// An IDENTITY value once handed out is never handed out again: not after a rollback, not after
// a failed INSERT, not to another program on the file; not when the rollback took the counter's
// row away with it (a fresh table's first row).
TEST_F(Tsql, UnValorIdentityNoSeEntregaDosVeces) {
    cn.Execute("CREATE TABLE T_ID (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(3) NOT NULL CONSTRAINT UQ_T_ID UNIQUE)\n"
               "CREATE TABLE T_NUEVA (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, C varchar(3) NULL)");
    ado::Connection otra;
    otra.Open(Texto());
    const Paso pasos[] = {
        {"BEGIN TRAN INSERT INTO T_NUEVA (C) VALUES ('x') ROLLBACK TRAN", &cn, {}},    // T_NUEVA 1, undone
        {"INSERT INTO T_NUEVA (C) VALUES ('y')", &otra, {}},                            // T_NUEVA 2
        {"INSERT INTO T_ID (C) VALUES ('a')", &cn, {}},                                 // 1
        {"BEGIN TRAN INSERT INTO T_ID (C) VALUES ('b') ROLLBACK TRAN", &cn, {}},       // 2, undone
        {"INSERT INTO T_ID (C) VALUES ('c')", &cn, {}},                                 // 3
        {"INSERT INTO T_ID (C) VALUES ('c')", &cn, {2627, 3621}},                       // 4, failed
        {"INSERT INTO T_ID (C) VALUES ('d')", &otra, {}},                               // 5
        {"BEGIN TRAN INSERT INTO T_ID (C) VALUES ('e'), ('f')", &cn, {}},              // 6, 7
        {"INSERT INTO T_ID (C) VALUES ('a')", &cn, {2627, 3621}},                       // 8, failed
        {"ROLLBACK", &cn, {}},
        {"INSERT INTO T_ID (C) VALUES ('g')", &otra, {}},                               // 9
        {"INSERT INTO T_ID (C) SELECT 'h' UNION ALL SELECT 'a'", &cn, {2627, 3621}},    // 10, 11 failed
        {"INSERT INTO T_ID (C) VALUES ('i')", &cn, {}},                                 // 12
    };
    for (const Paso& p : pasos) EXPECT_EQ(Nativos(p.sql, p.cn), p.nativos) << p.sql;
    EXPECT_EQ(Filas("SELECT ID, C FROM T_ID ORDER BY ID"), "1,a|3,c|5,d|9,g|12,i");
    EXPECT_EQ(Filas("SELECT ID, C FROM T_NUEVA"), "2,y");
    // Through the connection's own transaction calls too.
    cn.BeginTrans();
    cn.Execute("INSERT INTO T_ID (C) VALUES ('j')");
    cn.RollbackTrans();
    otra.Execute("INSERT INTO T_ID (C) VALUES ('k')");
    EXPECT_EQ(Filas("SELECT ID FROM T_ID WHERE C = 'k'"), "14");
}

// IDENTITY(seed, step): the seed first, then a step past the last value handed out, also by a
// rolled-back or failed INSERT and within one statement of several rows, below 0 too, one per row
// a DISTINCT or UNION gives. Past an int, smallint or tinyint's end the INSERT is 8115 and writes
// nothing.
TEST_F(Tsql, IdentityConSemillaYPaso) {
    cn.Execute("CREATE TABLE T_SP (ID int IDENTITY(100, 10) NOT NULL PRIMARY KEY, C varchar(3) NOT NULL CONSTRAINT UQ_T_SP UNIQUE)\n"
               "CREATE TABLE T_SEM (ID bigint IDENTITY (5,1) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_CHICA (ID smallint IDENTITY(32760, 5) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_MINI (ID tinyint IDENTITY(250, 5) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_ENTERA (ID int IDENTITY(2147483646, 1) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_NEG (ID int IDENTITY(-100, 10) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_RAYA (ID_X int IDENTITY(100, 10) NOT NULL, C varchar(3) NULL)\n"
               "CREATE TABLE T_DIS (ID int IDENTITY(100, 10) NOT NULL, C varchar(3) NULL)");
    ado::Connection otra;
    otra.Open(Texto());
    const Paso pasos[] = {
        {"INSERT INTO T_SP (C) VALUES ('a')", &cn, {}},                                  // 100
        {"BEGIN TRAN INSERT INTO T_SP (C) VALUES ('b') ROLLBACK TRAN", &cn, {}},        // 110, undone
        {"INSERT INTO T_SP (C) VALUES ('c'), ('d')", &cn, {}},                           // 120, 130
        {"INSERT INTO T_SP (C) VALUES ('c')", &cn, {2627, 3621}},                        // 140, failed
        {"INSERT INTO dbo.T_SP (C) SELECT 'e' FROM T_SP WHERE ID = 100", &otra, {}},     // 150
        {"INSERT INTO T_SP (C) SELECT C + 'x' FROM T_SP WHERE ID < 140 ORDER BY ID", &cn, {}},  // 160, 170, 180
        {"INSERT INTO T_SEM (C) VALUES ('a'), ('b')", &cn, {}},
        {"INSERT INTO T_CHICA (C) VALUES ('a')", &cn, {}},
        {"INSERT INTO T_CHICA (C) VALUES ('b')", &cn, {}},
        {"INSERT INTO T_CHICA (C) VALUES ('c')", &cn, {8115, 3621}},
        {"INSERT INTO T_MINI (C) VALUES ('a'), ('b')", &cn, {}},
        {"INSERT INTO T_MINI (C) VALUES ('c')", &cn, {8115, 3621}},
        {"INSERT INTO T_ENTERA (C) VALUES ('a')", &cn, {}},
        {"INSERT INTO T_ENTERA (C) VALUES ('b')", &cn, {}},
        {"INSERT INTO T_ENTERA (C) VALUES ('c')", &cn, {8115, 3621}},
        {"INSERT INTO T_NEG (C) VALUES ('a')", &cn, {}},                                 // -100
        {"INSERT INTO T_NEG (C) VALUES ('b'), ('c')", &cn, {}},                          // -90, -80
        {"BEGIN TRAN INSERT INTO T_NEG (C) VALUES ('d') ROLLBACK TRAN", &cn, {}},        // -70, undone
        {"INSERT INTO T_NEG (C) VALUES ('e')", &otra, {}},                               // -60
        {"INSERT INTO T_RAYA (C) VALUES ('a'), ('b')", &cn, {}},
        {"INSERT INTO T_DIS (C) SELECT DISTINCT LEFT(C, 1) AS L FROM T_SP ORDER BY L DESC", &cn, {}},  // 4 of 7 rows
        {"INSERT INTO T_DIS (C) SELECT 'x' UNION SELECT 'x' UNION SELECT 'y'", &cn, {}},
        {"INSERT INTO T_DIS (C) SELECT 'z' UNION ALL SELECT 'z'", &cn, {}},
    };
    for (const Paso& p : pasos) EXPECT_EQ(Nativos(p.sql, p.cn), p.nativos) << p.sql;
    EXPECT_EQ(Filas("SELECT ID, C FROM T_SP ORDER BY ID"), "100,a|120,c|130,d|150,e|160,ax|170,cx|180,dx");
    EXPECT_EQ(Filas("SELECT ID FROM T_SEM ORDER BY ID"), "5|6");
    EXPECT_EQ(Filas("SELECT ID FROM T_CHICA ORDER BY ID"), "32760|32765");
    EXPECT_EQ(Filas("SELECT ID FROM T_MINI ORDER BY ID"), "250|255");
    EXPECT_EQ(Filas("SELECT ID FROM T_ENTERA ORDER BY ID"), "2147483646|2147483647");
    EXPECT_EQ(Filas("SELECT ID, C FROM T_NEG ORDER BY ID"), "-100,a|-90,b|-80,c|-60,e");
    EXPECT_EQ(Filas("SELECT ID_X FROM T_RAYA ORDER BY ID_X"), "100|110");
    EXPECT_EQ(Filas("SELECT ID, C FROM T_DIS ORDER BY ID"), "100,e|110,d|120,c|130,a|140,x|150,y|160,z|170,z");
    EXPECT_EQ(Nativos("INSERT INTO T_CHICA (C) VALUES ('d')"), (std::vector<long>{8115, 3621}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting IDENTITY to data type smallint.");
    EXPECT_EQ(Nativos("INSERT INTO T_ENTERA (C) VALUES ('d')"), (std::vector<long>{8115, 3621}));
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting IDENTITY to data type int.");
}

// How the INSERTs hand out a table's IDENTITY values is read from its definition's tokens: a
// default's text that looks like the engine's own check is a text, and changes nothing.
TEST_F(Tsql, UnValorExplicitoDeIdentityPideIdentityInsert) {
    // Without SET IDENTITY_INSERT ... ON for the table the value is refused (544) and nothing is
    // written; with it the value is taken and the next ones follow it; OFF refuses again.
    const CasoError pasos[] = {
        {"INSERT INTO TA_CONFIG_FORM (ID, FORMULARIO, USUARIO) VALUES (10, 'F', 'U')", {544}},
        {"INSERT INTO dbo.TA_CONFIG_FORM ([id], FORMULARIO, USUARIO) SELECT 11, 'F', 'U'", {544}},
        {"INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO) VALUES ('F', 'U')", {}},
        {"SET IDENTITY_INSERT dbo.TA_CONFIG_FORM ON", {}},
        {"INSERT INTO TA_CONFIG_FORM (ID, FORMULARIO, USUARIO) VALUES (10, 'F', 'V')", {}},
        {"SET IDENTITY_INSERT TA_CONFIG_FORM OFF\nINSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO) VALUES ('F', 'W')", {}},
        {"INSERT INTO TA_CONFIG_FORM (ID, FORMULARIO, USUARIO) VALUES (20, 'F', 'U')", {544}},
        // The setting names, in any case, one table of the connection that has an IDENTITY.
        {"SET IDENTITY_INSERT ta_config_form ON\nINSERT INTO TA_CONFIG_FORM (ID, FORMULARIO, USUARIO) VALUES (30, 'F', 'X')", {}},
        {"SET IDENTITY_INSERT V_MA_ARTICULOS ON", {8106}},
        {"SET IDENTITY_INSERT NO_EXISTE ON", {208}},
        {"CREATE TABLE T_OTRA (ID bigint IDENTITY(1,1) NOT NULL, C char(1) NULL)\nSET IDENTITY_INSERT T_OTRA ON", {8107}},
        // Without a column list the values are the other columns': one for the IDENTITY too is 8101, ON or not.
        {"INSERT INTO TA_CONFIG_FORM VALUES (40, 'F', 'Y', NULL)", {8101}},
        {"INSERT INTO TA_CONFIG_FORM SELECT * FROM TA_CONFIG_FORM WHERE ID = 30", {8101}},
        {"SET IDENTITY_INSERT TA_CONFIG_FORM OFF\nINSERT INTO TA_CONFIG_FORM VALUES (41, 'F', 'Y', NULL)", {8101}},
        {"INSERT INTO TA_CONFIG_FORM VALUES ('F', 'Z', NULL)", {}},
        {"INSERT INTO TA_CONFIG_FORM SELECT FORMULARIO, 'S', VALOR FROM TA_CONFIG_FORM WHERE ID = 30", {}},
        // An IDENTITY is never updated; another column of the row is.
        {"UPDATE TA_CONFIG_FORM SET ID = 50 WHERE ID = 30", {8102}},
        {"UPDATE c SET VALOR = 'v', c.[id] = 51 FROM TA_CONFIG_FORM c WHERE c.ID = 30", {8102}},
        {"UPDATE TA_CONFIG_FORM SET VALOR = CASE WHEN ID = 30 THEN 'x' END WHERE ID = 30", {}},
        // A bigint IDENTITY(1, 1) asks for the setting as well.
        {"INSERT INTO T_OTRA (ID, C) VALUES (7, 'a')", {544}},
        {"SET IDENTITY_INSERT T_OTRA ON\nINSERT INTO T_OTRA (ID, C) VALUES (7, 'a')\nINSERT INTO T_OTRA (C) VALUES ('b')", {}},
        {"SET IDENTITY_INSERT T_OTRA OFF\nINSERT INTO T_OTRA VALUES ('c')", {}},
        // So does a trigger's body, by the setting of the connection whose statement fires it.
        {"CREATE TABLE T_ORIGEN (N int NULL)", {}},
        {"CREATE TRIGGER TR_ORIGEN ON T_ORIGEN AFTER INSERT AS INSERT INTO T_OTRA (ID, C) SELECT 20, 'd' FROM inserted", {}},
        {"INSERT INTO T_ORIGEN (N) VALUES (1)", {544}},
        {"SET IDENTITY_INSERT t_otra ON\nINSERT INTO T_ORIGEN (N) VALUES (2)\nSET IDENTITY_INSERT T_OTRA OFF", {}},
    };
    for (const CasoError& c : pasos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT ID, USUARIO FROM TA_CONFIG_FORM WHERE ID > 3 ORDER BY ID"), "4,U|10,V|11,W|30,X|31,Z|32,S");
    EXPECT_EQ(Filas("SELECT VALOR FROM TA_CONFIG_FORM WHERE ID = 30"), "x");
    EXPECT_EQ(Filas("SELECT ID, C FROM T_OTRA ORDER BY ID"), "7,a|8,b|9,c|20,d");
    EXPECT_EQ(Filas("SELECT N FROM T_ORIGEN"), "2");
    EXPECT_EQ(Nativos("INSERT INTO TA_CONFIG_FORM (ID, FORMULARIO, USUARIO) VALUES (20, 'F', 'U')"), (std::vector<long>{544}));
    EXPECT_EQ(cn.Errors()[0].Description,
              "Cannot insert explicit value for identity column in table 'TA_CONFIG_FORM' when IDENTITY_INSERT is set to OFF.");
}

TEST_F(Tsql, UnTextoQueImitaLaMarcaDeIdentidadNoCuenta) {
    cn.Execute("CREATE TABLE T_IMITA (X varchar(60) NULL DEFAULT ('CONSTRAINT \"idn_bigint_100_10_ID\"'), "
               "ID bigint IDENTITY(1,1) NOT NULL)");
    cn.Execute("INSERT INTO T_IMITA (X) VALUES ('a'), ('b')");
    EXPECT_EQ(Filas("SELECT ID FROM T_IMITA ORDER BY ID"), "1|2");
}

TEST_F(Tsql, LoteSinPuntoYComaSigueTrasUnErrorComoElServidor) {
    // Eight inserts without a transaction: the failing one alone is missing.
    QString lote;
    for (int i = 0; i < 8; ++i)
        lote += QString("\r\nINSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', 'd')").arg(i == 4 ? "1.1" : QString("L%1").arg(i));
    EXPECT_EQ(Nativos(lote), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO LIKE 'L%'"), "7");
    // Two failures accumulate in order.
    EXPECT_EQ(Nativos("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1')\nINSERT INTO TA_CONFIGURACION (CLAVE) VALUES (NULL)\n"
                      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('M1')"),
              (std::vector<long>{2627, 3621, 515, 3621}));
    EXPECT_EQ(Filas("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'M1'"), "M1");
    // A compile error anywhere runs nothing.
    EXPECT_EQ(Nativos("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('M2')\nSELECT FROM WHERE"), (std::vector<long>{102}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = 'M2'"), "0");
    // A missing table stops the batch; a conversion error also rolls the transaction back.
    EXPECT_EQ(Nativos("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('M3')\nINSERT INTO NADA VALUES (1)\n"
                      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('M4')"),
              (std::vector<long>{208}));
    EXPECT_EQ(Filas("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('M3','M4')"), "M3");
    EXPECT_EQ(Nativos("BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO) VALUES ('M5')\r"
                      "INSERT INTO V_ChequesEnCartera (VENCIMIENTO) VALUES ('31/02/2024 10:22:33')\r"
                      "INSERT INTO MA_CUENTAS (CODIGO) VALUES ('M6')\rCOMMIT TRANSACTION"),
              (std::vector<long>{242}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN ('M5','M6')"), "0");
    EXPECT_THROW(cn.CommitTrans(), AdoError);  // nothing stayed open
}

// A query may start with its common table expressions, as the server runs it, through Execute
// and through a recordset; before a write they are not translated, and nothing of the batch runs.
TEST_F(Tsql, UnaConsultaEmpiezaConSusExpresionesDeTabla) {
    const CasoConsulta casos[] = {
        {"WITH A AS (SELECT CODIGO FROM MA_CUENTAS WHERE TipoVista = 'BC') SELECT COUNT(*) FROM A", "2"},
        {"WITH A (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM A WHERE n < 3) SELECT SUM(n) FROM A", "6"},
        {"WITH A AS (SELECT 1 AS n), B AS (SELECT n + 1 AS m FROM A) SELECT m FROM B", "2"},
        {"with A as (select IdFamilia from V_TA_FAMILIAS with (nolock) where IdFamilia like '01%')\n"
         "select IdFamilia from A order by IdFamilia desc",
         "0101|01"},
        {"WITH A AS (SELECT 1 AS n) SELECT n FROM A UNION ALL SELECT 2 ORDER BY 1", "1|2"},
        {";WITH A AS (SELECT 'x' AS c) SELECT c + 'y' FROM A", "xy"},
        // the next SELECT is a statement of its own
        {"WITH A AS (SELECT 1 AS n) SELECT n FROM A\nSELECT 2", "1"},
    };
    for (const CasoConsulta& c : casos) {
        EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), c.filas) << c.sql;
        EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), std::vector<long>{}) << c.sql;
    }
    EXPECT_EQ(Nativos("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('W1')\n"
                      "WITH A AS (SELECT '1.1' AS c) UPDATE MA_CUENTAS SET DESCRIPCION = 'x' WHERE CODIGO IN (SELECT c FROM A)"),
              std::vector<long>{102});
    EXPECT_EQ(Nativos("WITH A AS (SELECT 1 AS n)"), std::vector<long>{102});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = 'W1' OR DESCRIPCION = 'x'"), "0");
}

TEST_F(Tsql, SentenciasDeEscritura) {
    // DELETE without FROM; IF [NOT] EXISTS with the statement on the same or the next line.
    cn.Execute("DELETE TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_1' AND GRUPO= 'G'");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM TA_CONFIGURACION"), "1");
    const QString si = "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'DORNIX_IDBASE') "
                       "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'DORNIX_IDBASE', '7')";
    cn.Execute(si);
    cn.Execute(si);
    EXPECT_EQ(Filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'dornix_idbase'"), "7");
    cn.Execute("if exists (select * from V_TA_FAMILIAS where IdFamilia = '01')\r\nupdate V_TA_FAMILIAS set "
               "descripcion = 'Primera' where IdFamilia = '01'\r\n"
               "if exists (select * from V_TA_FAMILIAS where IdFamilia = 'zz')\r\nupdate V_TA_FAMILIAS set "
               "descripcion = 'Nunca' where IdFamilia = '02'");
    EXPECT_EQ(Filas("SELECT Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia"), "Primera|Uno uno|Dos");
    // INSERT ... SELECT is one statement; TRUNCATE; the identity goes on after deletes.
    cn.Execute("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion)\nSELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1.3'");
    EXPECT_EQ(Filas("SELECT Descripcion FROM V_TA_FAMILIAS WHERE IdFamilia = '1.3'"), "nandu");
    cn.Execute("DELETE FROM TA_CONFIG_FORM");
    cn.Execute("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO) VALUES ('G', 'U')");
    EXPECT_EQ(Filas("SELECT ID FROM TA_CONFIG_FORM"), "4");
    // ALTER TABLE as the schema helper writes it: the new column gets its width check.
    cn.Execute("ALTER TABLE dbo.MA_CUENTAS ADD Y int Not Null  CONSTRAINT DF_MA_CUENTAS_Y DEFAULT (0)");
    cn.Execute("ALTER TABLE dbo.MA_CUENTAS ADD Z varchar(3) Null ");
    EXPECT_EQ(Filas("SELECT Y FROM MA_CUENTAS WHERE CODIGO = '1.1'"), "0");
    EXPECT_EQ(Nativos("UPDATE MA_CUENTAS SET Z = 'abcd'"), (std::vector<long>{8152, 3621}));
    EXPECT_TRUE(Nativos("UPDATE MA_CUENTAS SET Z = 'abc   ' WHERE CODIGO = '1.1'").empty());  // blanks past the width
    // Bracketed names with blanks and "-": SELECT * names them without brackets.
    cn.Execute("CREATE TABLE MV_X ([NUMERO ASIENTO] int NOT NULL, [DEBE-HABER] char(1) NULL, [FECHA DESDE] datetime NULL)\n"
               "INSERT INTO MV_X ([NUMERO ASIENTO], [DEBE-HABER], [FECHA DESDE]) VALUES (1, 'D', '2024-01-01T00:00:00')");
    Recordset x;
    x.Open("SELECT * FROM MV_X", cn);
    EXPECT_EQ(x[0].Name(), "NUMERO ASIENTO");
    // An expression without a name has none, as on the server; a column keeps its own.
    Recordset sinNombre;
    sinNombre.Open("SELECT CONVERT(varchar(40), importe), importe, c.importe AS I, COUNT(*), 'x', c.IdBanco, "
                   "(importe) FROM V_ChequesEnCartera c GROUP BY importe, c.IdBanco", cn);
    QStringList nombres;
    for (int i = 0; i < sinNombre.Fields().Count(); ++i) nombres << sinNombre[i].Name();
    EXPECT_EQ(nombres.join(u'|'), "|importe|I|||IdBanco|importe");
    EXPECT_EQ(sinNombre[0].Value().toString(), "1234.50");
    EXPECT_EQ(x["DEBE-HABER"].Value().toString(), "D");
    EXPECT_EQ(Nativos("UPDATE MV_X SET [FECHA DESDE] = 'enero'"), (std::vector<long>{241}));
    // numeric(p,s) and money keep their scale, rounded as the server stores them.
    cn.Execute("UPDATE V_MA_ARTICULOS SET CANTIDAD = 1.23456 WHERE IDARTICULO = 'A1'");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE CANTIDAD = 1.235"), "1");
    cn.Execute("UPDATE V_ChequesEnCartera SET importe = 10.123456");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM V_ChequesEnCartera WHERE importe = 10.1235"), "1");
    // char(n) padded on update too
    cn.Execute("UPDATE MA_CUENTAS SET TipoVista = 'Q' WHERE CODIGO = '1.3'");
    EXPECT_EQ(Filas("SELECT TipoVista + '|' FROM MA_CUENTAS WHERE CODIGO = '1.3'"), "Q |");
    // Literals are padded as they are bound; values the statement computes, by the table itself.
    cn.Execute("UPDATE MA_CUENTAS SET MedioDePago = 'E', TipoVista = 'A' + '' WHERE CODIGO = '1.3'");
    cn.Execute("INSERT INTO ma_destinatarios (Cliente, Codigo, Sucursal) SELECT 'C' + '3', 'D03', 'S3'");
    cn.Execute("INSERT INTO ma_destinatarios (Cliente, Codigo, Sucursal) VALUES ('C4', 'D04', 'S' + '4')");
    EXPECT_EQ(Filas("SELECT '[' + MedioDePago + TipoVista + ']' FROM MA_CUENTAS WHERE CODIGO = '1.3'"), "[E A ]");
    EXPECT_EQ(Filas("SELECT '[' + Cliente + Sucursal + ']' FROM ma_destinatarios WHERE Codigo IN ('D03', 'D04') "
                    "ORDER BY Codigo"),
              "[C3  S3    ]|[C4  S4    ]");
    // A literal wider than its column is not cut: the width check refuses it.
    EXPECT_EQ(Nativos("UPDATE MA_CUENTAS SET TipoVista = 'ABC' WHERE CODIGO = '1.3'"), (std::vector<long>{8152, 3621}));
}

// A column default and a computed column mean what they mean in a query: each case a column made,
// a row written without it, the value read back; or the error the table's creation gets.
TEST_F(Tsql, DefaultsYColumnasCalculadasComoEnUnaConsulta) {
    struct Caso { const char* columna; const char* valor; };
    const Caso casos[] = {
        {"X varchar(10) NULL DEFAULT ('a' + 'b')", "ab"},
        {"X varchar(10) NULL DEFAULT ('a ' + ISNULL(NULL, 'b'))", "a b"},
        {"X int NULL DEFAULT (1 + 2)", "3"},
        {"X varchar(10) NULL DEFAULT (LEFT('abcdef', 3) + RIGHT('abcdef', 1))", "abcf"},
        // money to a whole number rounds half away from zero; a decimal is cut
        {"X int NULL DEFAULT (CAST(CAST(2.5 AS money) AS int))", "3"},
        {"X int NULL DEFAULT (CONVERT(int, CONVERT(money, 2.5)))", "3"},
        {"X int NULL DEFAULT (CONVERT(int, CONVERT(money, 2.4999)))", "2"},
        {"X int NULL DEFAULT (CONVERT(int, CONVERT(money, -2.5)))", "-3"},
        {"X int NULL DEFAULT (CAST(2.5 AS int))", "2"},
        {"X decimal(10,2) NULL DEFAULT (ROUND(748.58, -1))", "750"},
        {"X decimal(10,2) NULL DEFAULT (ROUND(745, -1))", "750"},
        {"X decimal(10,2) NULL DEFAULT (ROUND(744.99, -1))", "740"},
        {"X varchar(20) NULL DEFAULT (CONVERT(varchar(20), CONVERT(datetime, '20240305'), 112))", "20240305"},
        {"X datetime NULL DEFAULT getdate()", "1"},
        {"X datetime NULL DEFAULT (DATEADD(day, 1, CONVERT(datetime, '20240228')))", "20240229"},
        {"X datetime NULL DEFAULT (DATEADD(dd, -1, DATEADD(mm, 1, '20240101')))", "20240131"},
        // a text default is read as a date, as a text written into the column is
        {"X datetime NULL DEFAULT ('20240229')", "20240229"},
        {"X datetime NULL DEFAULT '29/02/2024 10:20:30'", "20240229"},
        // computed columns keep the blanks inside their literals
        {"X AS (LEN('a b'))", "3"},
        {"X AS (LEN(' a b  '))", "4"},
        {"X AS ('x ' + CONVERT(varchar(5), ID * 2))", "x 14"},
        // the table's own columns have their types: money converts as money, a decimal keeps its scale
        {"M money NULL DEFAULT (2.5), X AS (CAST(M AS int))", "3"},
        {"M money NULL DEFAULT (2.5), X AS (CONVERT(varchar(10), M))", "2.50"},
        {"X AS (CONVERT(varchar(12), D)), D decimal(10,3) NULL DEFAULT (1.5)", "1.500"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString tabla = QString("DF%1").arg(++n);
        const QString sql = QString::fromUtf8(c.columna);
        const std::vector<long> creada = Nativos("CREATE TABLE " + tabla + " (ID int NULL, " + sql + ")");
        EXPECT_EQ(creada, std::vector<long>{}) << c.columna;
        if (!creada.empty()) continue;
        cn.Execute("INSERT INTO " + tabla + " (ID) VALUES (7)");
        const QString leido = sql.contains("getdate") ? "CASE WHEN X IS NULL THEN 0 ELSE 1 END"
                              : sql.startsWith("X datetime") ? "CONVERT(varchar(8), X, 112)"
                                                             : "X";
        EXPECT_EQ(Filas("SELECT " + leido + " FROM " + tabla), c.valor) << c.columna;
    }
    // Added to a table that has rows: a literal default as written, a computed column translated.
    cn.Execute("ALTER TABLE MA_CUENTAS ADD W varchar(10) NULL DEFAULT ('c d'), U int NULL DEFAULT (-(2)), "
               "V AS (LEN('p q'))");
    cn.Execute("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9')");
    EXPECT_EQ(Filas("SELECT W, U, V FROM MA_CUENTAS WHERE CODIGO = '9'"), "c d,-2,3");
    // A column added beside a money column reads it as money.
    cn.Execute("CREATE TABLE DFA (ID int NULL, M money NULL)\nINSERT INTO DFA VALUES (1, 2.5)");
    cn.Execute("ALTER TABLE DFA ADD X AS (CONVERT(varchar(10), M)), Y AS (CAST(M AS int))");
    EXPECT_EQ(Filas("SELECT X, Y FROM DFA"), "2.50,3");
    // What is no T-SQL is refused when the table is made, inside T-SQL's functions too.
    const char* rechazos[] = {
        "X varchar(10) NULL DEFAULT (LEFT(hex(1), 1))",
        "X int NULL DEFAULT (CONVERT(int, unlikely(1)))",
        "X int NULL DEFAULT (ISNULL(NULL, tsql_mas(1, 1)))",
        "X AS (CONVERT(int, zeroblob(1)))",
        "X AS (ISNULL(ID, likelihood(1, 0.5)))",
    };
    for (const char* r : rechazos)
        EXPECT_EQ(Nativos(QString("CREATE TABLE DFX (ID int NULL, %1)").arg(r)), std::vector<long>{195}) << r;
    EXPECT_TRUE(Filas("SELECT name FROM sqlite_master WHERE name = 'DFX'").isEmpty());
    // A text that is no date is taken when the table is made and refused when a row takes it.
    EXPECT_EQ(Nativos("CREATE TABLE DFY (ID int NULL, X datetime NULL DEFAULT ('pronto'))"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO DFY (ID) VALUES (1)"), std::vector<long>{241});
}

// A CHECK constraint means what its expression means in a query, and fails with 547; what is no
// T-SQL in it is refused when the table is made. Each case: the constraint, a value of A that
// passes it and one that does not.
TEST_F(Tsql, ChecksComoEnUnaConsulta) {
    struct Caso { const char* definicion; const char* pasa; const char* falla; };
    const Caso casos[] = {
        {"A varchar(5) NULL CHECK (CONVERT(int, A) > 0)", "'5'", "'0'"},
        {"A int NULL CHECK (ISNULL(A, 1) > 0)", "NULL", "-1"},
        {"A int NULL, CONSTRAINT CK_A CHECK (ISNULL(A, 1) > 0)", "1", "0"},
        {"A money NULL CHECK (CAST(A AS int) = 3)", "2.5", "2.4"},
        {"A datetime NULL CHECK (A >= '20240101')", "'20240229'", "'31/12/2023'"},
        {"A varchar(5) NULL CHECK (LEFT(A, 1) + 'x' = 'ax')", "'abc'", "'bcd'"},
        {"A char(1) NULL CHECK (A IN ('S', 'N'))", "'n'", "'x'"},
        {"A varchar(5) NULL CHECK (A LIKE 'ab%')", "'ABC'", "'xab'"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString tabla = QString("CK%1").arg(++n);
        SCOPED_TRACE(c.definicion);
        const std::vector<long> creada = Nativos(QString("CREATE TABLE %1 (ID int NULL, %2)").arg(tabla, c.definicion));
        EXPECT_EQ(creada, std::vector<long>{});
        if (!creada.empty()) continue;
        EXPECT_EQ(Nativos(QString("INSERT INTO %1 (ID, A) VALUES (1, %2)").arg(tabla, c.pasa)), std::vector<long>{});
        EXPECT_EQ(Nativos(QString("INSERT INTO %1 (ID, A) VALUES (2, %2)").arg(tabla, c.falla)),
                  (std::vector<long>{547, 3621}));
        EXPECT_EQ(Filas("SELECT ID FROM " + tabla), "1");
    }
    const char* rechazos[] = {
        "A varchar(5) NULL CHECK (hex(A) <> '')",
        "A int NULL CHECK (ISNULL(A, unlikely(1)) > 0)",
        "A int NULL, CONSTRAINT CK_X CHECK (tsql_mas(A, 1) > 0)",
        "A int NULL, CHECK (CONVERT(int, zeroblob(A)) > 0)",
    };
    for (const char* r : rechazos)
        EXPECT_EQ(Nativos(QString("CREATE TABLE CKX (ID int NULL, %1)").arg(r)), std::vector<long>{195}) << r;
    EXPECT_TRUE(Filas("SELECT name FROM sqlite_master WHERE name = 'CKX'").isEmpty());
}

// DATEADD moves the part it names, a month's end kept within the month, as on the server.
TEST_F(Tsql, DateaddSumaLaParteQueNombra) {
    const CasoConsulta casos[] = {
        {"SELECT CONVERT(varchar(30), DATEADD(month, 1, '20240131'), 126)", "2024-02-29T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(yyyy, -1, '20240229'), 126)", "2023-02-28T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(q, 1, '20241130'), 126)", "2025-02-28T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(wk, 2, '20241225'), 126)", "2025-01-08T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(hh, 25, '20240101'), 126)", "2024-01-02T01:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(mi, -1, '20240101'), 126)", "2023-12-31T23:59:00"},
        // no hour lost or gained where a clock changes
        {"SELECT CASE WHEN DATEADD(hh, 1, '2024-03-31T01:30:00') = '2024-03-31T02:30:00' THEN 1 ELSE 0 END", "1"},
        {"SELECT CONVERT(varchar(30), DATEADD(second, 86399, '20240101'), 126)", "2024-01-01T23:59:59"},
        {"SELECT CONVERT(varchar(30), DATEADD(ms, 10, '2024-01-01T00:00:00.990'), 126)", "2024-01-01T00:00:01"},
        {"SELECT CONVERT(varchar(30), DATEADD(day, 1.9, '20240101'), 126)", "2024-01-02T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(year, 1, '99981231'), 126)", "9999-12-31T00:00:00"},
        {"SELECT CONVERT(varchar(30), DATEADD(month, -98963, '99991231'), 126)", "1753-01-31T00:00:00"},
        {"SELECT DATEADD(day, NULL, '20240101')", ""},
        {"SELECT COUNT(*) FROM V_ChequesEnCartera WHERE DATEADD(day, 1, VENCIMIENTO) = '20240316'", "1"},
    };
    for (const CasoConsulta& c : casos) EXPECT_EQ(Filas(c.sql), c.filas) << c.sql;
    const std::pair<const char*, long> errores[] = {
        {"SELECT DATEADD(decade, 1, '20240101')", 155},
        {"SELECT DATEADD(year, 1, '99991231')", 517},
        {"SELECT DATEADD(day, -1, '17530101')", 517},
        {"SELECT DATEADD(day, 3000000000, '20240101')", 8115},
        {"SELECT DATEADD(quarter, 2000000000, '20240101')", 517},
        {"SELECT DATEADD(month, -98964, '99991231')", 517},
        {"SELECT DATEADD(month, -120000, '20240101')", 517},
        {"SELECT DATEADD(day, 2147483647, '20240101')", 517},
        {"SELECT DATEADD(day, 1, 'mañana')", 241},
    };
    for (const auto& [sql, nativo] : errores) EXPECT_EQ(Nativos(sql), std::vector<long>{nativo}) << sql;
}

TEST_F(Tsql, ProcedimientoDeConfiguracion) {
    Command cmd;
    cmd.ActiveConnection = &cn;
    cmd.CommandText = "sp1_getCfg";
    cmd.CommandType = adCmdStoredProc;
    cmd.Parameters.push_back(cmd.CreateParameter("@Campo", adChar, adParamInput, 50, QString("color").leftJustified(50)));
    auto rs = cmd.Execute();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields()["Valor"].Value().toString(), "rojo");
    EXPECT_TRUE(rs->Fields()["ValorAux"].Value().IsNull());
    EXPECT_EQ(Filas("EXEC sp1_getCfg 'COLOR_ART_1'"), "azul,x");
}

TEST_F(Tsql, TiposDeLosCampos) {
    Recordset rs;
    rs.Open("SELECT a.*, getdate() AS fecha, COUNT(*) OVER () AS n, 1.5 AS d FROM V_MA_ARTICULOS a "
            "LEFT JOIN V_ChequesEnCartera c ON 1=0 WHERE IDARTICULO = 'A1'", cn);
    struct Esperado { const char* campo; DataTypeEnum tipo; long tam; Variant::Tipo valor; };
    const Esperado es[] = {
        {"IDARTICULO", adVarChar, 25, Variant::Tipo::Texto}, {"SUSPENDIDO", adBoolean, 2, Variant::Tipo::Booleano},
        {"FHALTA", adDBTimeStamp, 16, Variant::Tipo::Null}, {"CANTIDAD", adNumeric, 19, Variant::Tipo::Moneda},
        {"N", adInteger, 4, Variant::Tipo::Null}, {"fecha", adDBTimeStamp, 16, Variant::Tipo::Fecha},
        {"n", adInteger, 4, Variant::Tipo::Null},  // the first of two names that differ in case
        {"d", adDouble, 8, Variant::Tipo::Doble},
    };
    for (const Esperado& e : es) {
        Field& f = rs[e.campo];
        EXPECT_EQ(f.Type(), e.tipo) << e.campo;
        EXPECT_EQ(f.DefinedSize(), e.tam) << e.campo;
        EXPECT_EQ(f.Value().tipo(), e.valor) << e.campo;
    }
    EXPECT_EQ(rs["CANTIDAD"].Value().toCurrency(), Currency::FromScaled(20000));
    Recordset cfg;
    cfg.Open("SELECT VALORAUX FROM TA_CONFIGURACION", cn);
    EXPECT_EQ(cfg[0].Type(), adLongVarChar);
    Recordset r2;
    r2.Open("SELECT VENCIMIENTO, importe, SUM(importe) AS t FROM V_ChequesEnCartera", cn);
    EXPECT_EQ(r2["VENCIMIENTO"].Value().toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(r2["importe"].Type(), adCurrency);
    EXPECT_EQ(r2["importe"].Value().toCurrency(), Currency::FromScaled(12345000));
    // A duplicate output name: the look-up finds the first.
    Recordset dup;
    dup.Open("SELECT *, IDARTICULO AS UDBASE, ISNULL(N, 7) AS N FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'", cn);
    EXPECT_TRUE(dup["n"].Value().IsNull());
    EXPECT_EQ(dup[dup.Fields().Count() - 1].Value().toInt(), 7);
    // Expressions of a known type read as that type.
    Recordset r3;
    r3.Open("SELECT SUM(importe) AS t, MAX(VENCIMIENTO) AS m, COUNT(*) AS n, ISNULL(CAST(importe AS decimal(15,2)),0) AS s, "
            "CONVERT(CHAR(5), CUENTA) AS c, importe * 2 AS doble FROM V_ChequesEnCartera GROUP BY importe, CUENTA", cn);
    EXPECT_EQ(r3["t"].Type(), adCurrency);
    EXPECT_EQ(r3["t"].Value().toCurrency(), Currency::FromScaled(12345000));
    EXPECT_EQ(r3["m"].Type(), adDBTimeStamp);
    EXPECT_EQ(r3["n"].Type(), adInteger);
    EXPECT_EQ(r3["s"].Type(), adNumeric);
    EXPECT_EQ(r3["s"].NumericScale(), 2);
    EXPECT_EQ(r3["c"].Type(), adChar);
    EXPECT_EQ(r3["c"].DefinedSize(), 5);
    EXPECT_EQ(r3["c"].Value().toString(), "1.1  ");
    // money times a whole number is money, as on the server (past its range, 8115)
    EXPECT_EQ(r3["doble"].Type(), adCurrency);
    EXPECT_EQ(r3["doble"].Value().toCurrency(), Currency::FromScaled(24690000));
}

// Expression columns take the type and size the server gives them, also through a view, where
// SQLite leaves them untyped: a lookup sizes its columns by them.
TEST_F(Tsql, TiposDeExpresionesYDeVistas) {
    cn.Execute("CREATE TABLE T_EXISTENCIAS (ID varchar(25) NOT NULL, CANT decimal(18,4) NULL)\n"
               "CREATE VIEW V_CON_EXISTENCIA AS SELECT a.*, (SELECT SUM(s.CANT) FROM T_EXISTENCIAS s "
               "WHERE s.ID = a.IDARTICULO) AS Stock, COALESCE(a.IDARTICULO, '') AS Clave, "
               "a.IDARTICULO + '/' + a.DESCRIPCION AS Rotulo FROM V_MA_ARTICULOS a\n"
               "CREATE VIEW V_MAXIMOS AS SELECT Cliente, MAX(Codigo) AS Mayor FROM ma_destinatarios GROUP BY Cliente");
    struct Caso {
        const char* sql;
        const char* campo;
        DataTypeEnum tipo;
        long tam;
    };
    const Caso casos[] = {
        {"SELECT IDARTICULO, Stock FROM V_CON_EXISTENCIA", "Stock", adNumeric, 19},
        {"SELECT Clave FROM V_CON_EXISTENCIA", "Clave", adVarChar, 25},
        {"SELECT Rotulo FROM V_CON_EXISTENCIA", "Rotulo", adVarChar, 86},
        {"SELECT Mayor FROM V_MAXIMOS", "Mayor", adVarChar, 16},
        {"SELECT Cliente + Codigo + Sucursal AS Id From ma_destinatarios", "Id", adVarChar, 26},
        {"SELECT (Cliente + '-' + CONVERT(CHAR, 1)) AS k FROM ma_destinatarios", "k", adVarChar, 35},
        {"SELECT (SELECT MAX(Codigo) FROM ma_destinatarios) AS m", "m", adVarChar, 16},
        // T-SQL's `name = expression` is typed as the expression
        {"SELECT SUM(SALDO) AS Suma FROM MA_CUENTAS", "Suma", adCurrency, 8},
        {"SELECT Suma = SUM(SALDO) FROM MA_CUENTAS", "Suma", adCurrency, 8},
        {"SELECT 'Mayor' = MAX(Codigo), Cliente FROM ma_destinatarios GROUP BY Cliente", "Mayor", adVarChar, 16},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sql);
        Recordset rs;
        rs.Open(k.sql, cn);
        EXPECT_EQ(rs[k.campo].Type(), k.tipo);
        EXPECT_EQ(rs[k.campo].DefinedSize(), k.tam);
    }
}

}  // namespace

namespace {

TEST_F(Tsql, UnPrefijoDeLikeUsaElIndiceDeLaColumna) {
    cn.Execute("CREATE INDEX IX_DESCRIPCION ON MA_CUENTAS (DESCRIPCION)");
    auto plan = [&](const QString& donde) {
        Recordset rs;
        rs.Open("EXPLAIN QUERY PLAN SELECT CODIGO FROM MA_CUENTAS WHERE " + donde, cn);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) r << rs["detail"].Value().toString();
        return r.join(';');
    };
    EXPECT_TRUE(plan("DESCRIPCION LIKE 'caja%'").contains("USING INDEX IX_DESCRIPCION")) << plan("DESCRIPCION LIKE 'caja%'").toStdString();
    EXPECT_FALSE(plan("DESCRIPCION LIKE '%caja%'").contains("INDEX")) << plan("DESCRIPCION LIKE '%caja%'").toStdString();
    // The range keeps the server's matching: case, accents, classes, trailing blanks.
    const CasoConsulta casos[] = {
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'CAJA r%'", "1.2"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'ñandú'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'nandu%'", "1.3"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'N[aeiou]nd_'", "1.3"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'Ñ%' OR DESCRIPCION LIKE 'c%' ORDER BY CODIGO", "1.1|1.2"},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'caja' + '%'", "1"},
    };
    for (const CasoConsulta& c : casos) EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), QString::fromUtf8(c.filas)) << c.sql;
}

}  // namespace

namespace {

// A look-up by trimmed code reads the column's index and finds what the trimmed comparison
// finds: leading and trailing blanks, case, blank codes, qualified columns, with other terms.
TEST_F(Tsql, UnCodigoRecortadoUsaElIndiceDeLaColumna) {
    cn.Execute("CREATE INDEX IX_DESCRIPCION ON MA_CUENTAS (DESCRIPCION)\n"
               "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (' 1.4 ', '  Banco')\n"
               "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.5  ', 'banco ')\n"
               "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('   ', '')\n"
               "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.6', NULL)");
    auto plan = [&](const QString& donde) {
        Recordset rs;
        rs.Open("EXPLAIN QUERY PLAN SELECT CODIGO FROM MA_CUENTAS WHERE " + donde, cn);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) r << rs["detail"].Value().toString();
        return r.join(';');
    };
    for (const char* donde : {"LTRIM(RTRIM(CODIGO)) = '1.2'", "LTRIM(RTRIM(DESCRIPCION)) ='banco'"}) {
        const QString p = plan(QString::fromLatin1(donde));
        EXPECT_TRUE(p.contains("INDEX") && !p.contains("SCAN MA_CUENTAS")) << donde << ": " << p.toStdString();
    }
    const CasoConsulta casos[] = {
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.2'", "1.2"},
        {"SELECT TOP 1 CODIGO, DESCRIPCION FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1.4'", " 1.4 ,  Banco"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.5'", "1.5  "},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = ''", "   "},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = ' 1.4'", ""},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(DESCRIPCION)) = 'BANCO' ORDER BY CODIGO", " 1.4 |1.5  "},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(DESCRIPCION)) = 'ñandú'", "1.1"},
        {"SELECT c.CODIGO FROM MA_CUENTAS c WHERE c.TipoVista = 'BC' AND LTRIM(RTRIM(c.CODIGO)) = '1.1'", "1.1"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.6' OR LTRIM(RTRIM(CODIGO)) = '1.4' ORDER BY "
         "CODIGO",
         " 1.4 |1.6"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE NOT (LTRIM(RTRIM(CODIGO)) = '1.6') AND CODIGO LIKE '1.%' ORDER BY CODIGO",
         "1.1|1.2|1.3|1.5  "},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = '1.' + '2'", "1"},
    };
    for (const CasoConsulta& c : casos) EXPECT_EQ(Filas(QString::fromUtf8(c.sql)), QString::fromUtf8(c.filas)) << c.sql;
}

}  // namespace

// Money and decimal(p,s) hold what the server holds: past the range once rounded to the column's
// scale an INSERT or UPDATE answers 8115 and writes nothing; the ends themselves are kept.
TEST_F(Tsql, DineroYDecimalFueraDeRango) {
    cn.Execute("CREATE TABLE T_RANGO (ID int NOT NULL, M money NULL, S smallmoney NULL, D decimal(7,4) NULL, "
               "E decimal(5,0) NULL)\n"
               "INSERT INTO T_RANGO (ID, M, D) VALUES (1, 10, 5)");
    const CasoError casos[] = {
        {"INSERT INTO T_RANGO (ID, M) VALUES (2, 922337203685477.58)", {}},
        {"INSERT INTO T_RANGO (ID, M) VALUES (3, -922337203685477.5808)", {}},
        {"INSERT INTO T_RANGO (ID, M) VALUES (4, 922337203685478)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, M) VALUES (5, 1e16)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, M) VALUES (6, -99999999999999999)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, S) VALUES (7, 214748.3647)", {}},
        {"INSERT INTO T_RANGO (ID, S) VALUES (8, 214748.36476)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, D) VALUES (9, 999.99994)", {}},
        {"INSERT INTO T_RANGO (ID, D) VALUES (10, 999.99995)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, D) VALUES (11, 5000)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, D) VALUES (12, -1000)", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, E) VALUES (13, 99999.4)", {}},
        {"INSERT INTO T_RANGO (ID, E) VALUES (14, 99999.5)", {8115, 3621}},
        {"UPDATE T_RANGO SET D = 5000 WHERE ID = 1", {8115, 3621}},
        {"UPDATE T_RANGO SET M = M * 1e15 WHERE ID = 1", {8115, 3621}},
        {"INSERT INTO T_RANGO (ID, D) VALUES (15, 'x')", {8114}},
    };
    for (const CasoError& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_THROW(cn.Execute("INSERT INTO T_RANGO (ID, M) VALUES (16, 1e16)"), AdoError);
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting numeric to data type money.");
    EXPECT_THROW(cn.Execute("UPDATE T_RANGO SET D = 5000"), AdoError);
    EXPECT_EQ(cn.Errors()[0].Description, "Arithmetic overflow error converting numeric to data type numeric.");
    // Nothing of the refused statements stayed; the kept values are rounded to the scale and
    // the top of money's range comes back positive.
    EXPECT_EQ(Filas("SELECT ID FROM T_RANGO ORDER BY ID"), "1|2|3|7|9|13");
    EXPECT_EQ(Filas("SELECT M, D FROM T_RANGO WHERE ID = 1"), "10,5");
    EXPECT_EQ(Filas("SELECT D FROM T_RANGO WHERE ID = 9"), "999.9999");
    EXPECT_EQ(Filas("SELECT E FROM T_RANGO WHERE ID = 13"), "99999");
    Recordset rs;
    rs.Open("SELECT M FROM T_RANGO WHERE ID IN (2, 3) ORDER BY ID", cn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].Value().toCurrency(), Currency::FromScaled(INT64_MAX));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[0].Value().toCurrency(), Currency::FromScaled(INT64_MIN));
}

// A T-SQL trigger of several events: one row trigger per event, the pseudo-tables read as the
// row written (or no rows where the event has none); the body's statements rewritten as any.
TEST_F(Tsql, TriggerDeVariosEventosConInsertedYDeleted) {
    cn.Execute("CREATE TABLE SALDOS (CODIGO varchar(20) NOT NULL PRIMARY KEY, TOTAL money NULL)\n"
               "CREATE TABLE BAJAS (CODIGO varchar(20) NULL)\n"
               "GO\n"
               "CREATE TRIGGER dbo.TR_SALDOS ON dbo.MA_CUENTAS AFTER INSERT, UPDATE, DELETE AS\n"
               "BEGIN\n"
               "    SET NOCOUNT ON\n"
               "    DELETE FROM SALDOS WHERE CODIGO IN (SELECT d.CODIGO FROM deleted d)\n"
               "    INSERT INTO BAJAS (CODIGO) SELECT d.CODIGO FROM deleted d\n"
               "    INSERT INTO SALDOS (CODIGO, TOTAL) SELECT i.CODIGO, ISNULL(i.SALDO, 0) + 1 FROM inserted AS i\n"
               "    WHERE i.MedioDePago <> 'XX';\n"
               "END\n");
    cn.Execute("INSERT INTO MA_CUENTAS (CODIGO, MedioDePago, SALDO) VALUES ('2.1', 'CH', 10)\n"
               "INSERT INTO MA_CUENTAS (CODIGO, MedioDePago, SALDO) VALUES ('2.2', 'xx ', 5)");
    EXPECT_EQ(Filas("SELECT CODIGO, TOTAL FROM SALDOS ORDER BY CODIGO"), "2.1,11");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM BAJAS"), "0");  // an insert has no deleted rows
    cn.Execute("UPDATE MA_CUENTAS SET SALDO = 20, MedioDePago = 'EF' WHERE CODIGO IN ('2.1', '2.2')");
    EXPECT_EQ(Filas("SELECT CODIGO, TOTAL FROM SALDOS ORDER BY CODIGO"), "2.1,21|2.2,21");
    cn.Execute("DELETE FROM MA_CUENTAS WHERE CODIGO = '2.1'");
    EXPECT_EQ(Filas("SELECT CODIGO, TOTAL FROM SALDOS ORDER BY CODIGO"), "2.2,21");
    EXPECT_EQ(Filas("SELECT CODIGO FROM BAJAS ORDER BY CODIGO"), "2.1|2.1|2.2");
    EXPECT_EQ(Filas("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'TR%' ORDER BY name"),
              "TR_SALDOS_DELETE|TR_SALDOS_INSERT|TR_SALDOS_UPDATE");
    // A trigger of one event keeps its own name: it is made, fires and goes by it.
    cn.Execute("CREATE TRIGGER TR_BAJA ON MA_CUENTAS AFTER DELETE AS\n"
               "INSERT INTO BAJAS (CODIGO) SELECT 'baja ' + d.CODIGO FROM deleted AS d");
    cn.Execute("DELETE FROM MA_CUENTAS WHERE CODIGO = '2.2'");
    EXPECT_EQ(Filas("SELECT CODIGO FROM BAJAS WHERE CODIGO LIKE 'baja%'"), "baja 2.2");
    EXPECT_EQ(Nativos("DROP TRIGGER TR_BAJA"), std::vector<long>{});
    cn.Execute("DELETE FROM MA_CUENTAS WHERE CODIGO = '1.3'");
    EXPECT_EQ(Filas("SELECT CODIGO FROM BAJAS WHERE CODIGO LIKE 'baja%'"), "baja 2.2");
    // Outside the subset: refused when the batch is compiled, nothing made.
    EXPECT_EQ(Nativos("CREATE TRIGGER TR_OTRO ON MA_CUENTAS INSTEAD OF DELETE AS DELETE FROM SALDOS"),
              (std::vector<long>{102}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'TR_OTRO%'"), "0");
    // A statement after SET NOCOUNT ON on the next line runs (it is no "ON DELETE").
    cn.Execute("SET NOCOUNT ON\nDELETE FROM SALDOS");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM SALDOS"), "0");
}

// A trigger's inserted and deleted read without an alias: a column of the subquery is the
// pseudo-table's, so the body touches the rows of the statement that fired it, as on the server.
// Columns named DELETED and INSERTED (a soft-delete flag) are columns, in the body too.
TEST_F(Tsql, UnTriggerLeeInsertedYDeletedSinAlias) {
    cn.Execute("CREATE TABLE TT (ID int NOT NULL PRIMARY KEY, N int NULL)\n"
               "CREATE TABLE AU (ID int NOT NULL PRIMARY KEY, N int NULL, FMOD datetime NULL)\n"
               "CREATE TABLE LOGT (ID int NULL, EV varchar(10) NULL)\n"
               "CREATE TABLE SD (ID int NULL, DELETED bit NULL, INSERTED bit NULL)\n"
               "INSERT INTO TT (ID, N) VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0)\n"
               "INSERT INTO AU (ID, N) VALUES (1, 0), (2, 0), (3, 0)\n"
               "INSERT INTO LOGT (ID, EV) VALUES (1, ''), (2, ''), (3, ''), (4, ''), (5, '')\n"
               "INSERT INTO SD (ID, DELETED, INSERTED) VALUES (1, 0, 0), (2, 0, 0)");
    const char* const triggers[] = {
        "CREATE TRIGGER TR4 ON TT AFTER DELETE AS DELETE FROM LOGT WHERE ID IN (SELECT ID FROM deleted)",
        "CREATE TRIGGER TR5 ON TT AFTER UPDATE AS UPDATE LOGT SET EV = 'upd' WHERE ID IN (SELECT ID FROM inserted)",
        "CREATE TRIGGER TR6 ON TT AFTER INSERT AS INSERT INTO LOGT (ID, EV) SELECT ID, 'ins' FROM inserted",
        "CREATE TRIGGER TR7 ON TT AFTER DELETE AS UPDATE SD SET DELETED = 1, INSERTED = 0 "
        "WHERE ID IN (SELECT d.ID FROM deleted AS d) AND DELETED = 0",
        "CREATE TRIGGER TRA ON AU AFTER UPDATE AS BEGIN UPDATE AU SET FMOD = GETDATE() WHERE ID IN (SELECT ID FROM inserted) END",
    };
    for (const char* t : triggers) EXPECT_EQ(Nativos(t), std::vector<long>{}) << t;
    // Each write, and the rows its triggers leave.
    struct Escritura { const char* sql; const char* consulta; const char* filas; };
    const Escritura escrituras[] = {
        {"DELETE FROM TT WHERE ID = 5", "SELECT ID FROM LOGT ORDER BY ID", "1|2|3|4"},
        {"UPDATE TT SET N = 1 WHERE ID = 2", "SELECT ID FROM LOGT WHERE EV = 'upd'", "2"},
        {"INSERT INTO TT (ID, N) VALUES (6, 0)", "SELECT ID, EV FROM LOGT WHERE ID > 4", "6,ins"},
        {"DELETE FROM TT WHERE ID = 1", "SELECT ID, DELETED, INSERTED FROM SD ORDER BY ID", "1,True,False|2,False,False"},
        // The audit trigger stamps the row updated, and only it.
        {"UPDATE AU SET N = 7 WHERE ID = 3", "SELECT ID FROM AU WHERE FMOD IS NOT NULL", "3"},
        // A column the pseudo-table lacks is the outer query's, as on the server.
        {"CREATE TRIGGER TR8 ON AU AFTER UPDATE AS UPDATE LOGT SET EV = 'fuera' WHERE EV IN (SELECT EV FROM inserted)\n"
         "GO\nUPDATE AU SET N = 2 WHERE ID = 1",
         "SELECT COUNT(*) FROM LOGT WHERE EV = 'fuera'", "4"},
    };
    for (const Escritura& e : escrituras) {
        cn.Execute(QString::fromUtf8(e.sql));
        EXPECT_EQ(Filas(QString::fromUtf8(e.consulta)), QString::fromUtf8(e.filas)) << e.sql;
    }
}

// The engine runs a trigger's body once for each row written; the server once for the statement,
// with all its rows in inserted and deleted (none too). A body whose runs per row can add up to
// something else is refused when made, nothing of it kept; one whose rows each add their own
// (rows drawn from a pseudo-table, a range of them narrowing an EXISTS, a recount read from
// another table, its own rows set by their key) is made and gives, for a statement of several
// rows or of none, the rows the server gives.
TEST_F(Tsql, UnTriggerQueLeeLasFilasJuntasSeRechaza) {
    cn.Execute("CREATE TABLE TT (ID int NOT NULL PRIMARY KEY, N int NULL, C varchar(10) NULL)\n"
               "CREATE TABLE TL (EV varchar(10) NULL, N int NULL)\n"
               "CREATE TABLE UX (ID int NOT NULL PRIMARY KEY, F varchar(10) NULL)\n"
               "INSERT INTO TT (ID, N, C) VALUES (1, 10, 'a'), (2, 20, 'b'), (3, 30, 'c')\n"
               "INSERT INTO UX (ID, F) VALUES (1, ''), (2, '')\n"
               "CREATE TABLE RH (ID int NOT NULL PRIMARY KEY, REV int NULL, TOT int NULL, N int NULL)\n"
               "CREATE TABLE RD (HID int NULL, V int NULL)\n"
               "INSERT INTO RH (ID, REV, TOT, N) VALUES (1, 0, 0, 0), (2, 0, 0, 0)");
    struct CasoTrigger { const char* sql; std::vector<long> nativos; };
    const CasoTrigger casos[] = {
        {"CREATE TRIGGER R1 ON TT AFTER UPDATE AS INSERT INTO TL (EV, N) SELECT 'count', COUNT(*) FROM inserted", {102}},
        {"CREATE TRIGGER R2 ON TT AFTER UPDATE AS INSERT INTO TL VALUES ('stmt', 1)", {102}},
        {"CREATE TRIGGER R3 ON TT AFTER DELETE AS INSERT INTO TL (EV, N) SELECT 'sum', SUM(N) FROM deleted", {102}},
        {"CREATE TRIGGER R4 ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'self', COUNT(*) FROM TT", {102}},
        {"CREATE TRIGGER R5 ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'self', (SELECT COUNT(*) FROM TT) FROM inserted",
         {102}},
        {"CREATE TRIGGER R6 ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT TOP 1 'top', N FROM inserted", {102}},
        {"CREATE TRIGGER R7 ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT DISTINCT 'dis', N FROM inserted", {102}},
        {"CREATE TRIGGER R8 ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'none', 0 WHERE NOT EXISTS (SELECT 1 FROM inserted)",
         {102}},
        {"CREATE TRIGGER R9 ON TT AFTER DELETE AS DELETE FROM TL WHERE N BETWEEN (SELECT MIN(N) FROM deleted) "
         "AND (SELECT MAX(N) FROM deleted)", {102}},
        {"CREATE TRIGGER RA ON TT AFTER DELETE AS DELETE FROM TL WHERE N IN (SELECT N FROM deleted) OR EV = 'x'", {102}},
        {"CREATE TRIGGER RB ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'l', i.N FROM TT t LEFT JOIN inserted i "
         "ON i.ID = t.ID", {102}},
        {"CREATE TRIGGER RC ON TT AFTER UPDATE AS INSERT INTO TL (EV, N) SELECT 'u', N FROM inserted UNION SELECT 'u', N FROM deleted",
         {102}},
        {"CREATE TRIGGER RD ON TT AFTER UPDATE AS INSERT INTO TL (EV, N) SELECT 'g', N FROM inserted GROUP BY N", {102}},
        {"CREATE TRIGGER RE ON TT AFTER UPDATE AS UPDATE TL SET N = 0 WHERE NOT EXISTS (SELECT 1 FROM inserted)", {102}},
        // The usual audit trigger of the server's form, whose UPDATE ... FROM would fail every UPDATE of UX.
        {"CREATE TRIGGER RF ON UX AFTER UPDATE AS UPDATE UX SET F = 'x' FROM UX INNER JOIN inserted i ON UX.ID = i.ID", {102}},
        {"CREATE TRIGGER RF2 ON UX AFTER UPDATE AS UPDATE u SET F = 'x' FROM UX u INNER JOIN inserted i ON u.ID = i.ID", {102}},
        {"CREATE TRIGGER RG ON V_MA_ARTICULOS AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'art', COUNT(*) FROM inserted", {102}},
        {"CREATE TRIGGER RH ON TT AFTER INSERT AS BEGIN INSERT INTO TL (EV, N) SELECT 'ok', N FROM inserted\n"
         "INSERT INTO TL (EV, N) VALUES ('stmt', 1) END", {102}},
        // A new value that reads what it writes adds once per row (server: REV 1, TOT 5 for one
        // statement of three rows of header 1); a value read from a pseudo-table's several rows.
        {"CREATE TRIGGER RI ON RD AFTER INSERT AS UPDATE RH SET REV = REV + 1 WHERE ID IN (SELECT HID FROM inserted)", {102}},
        {"CREATE TRIGGER RJ ON RD AFTER INSERT AS UPDATE RH SET REV = REV + 1 "
         "WHERE EXISTS (SELECT 1 FROM inserted i WHERE i.HID = RH.ID)", {102}},
        {"CREATE TRIGGER RK ON RD AFTER INSERT AS UPDATE RH SET REV = 1, TOT = TOT + i.V FROM inserted i WHERE i.HID = RH.ID",
         {102}},
        {"CREATE TRIGGER RL ON RD AFTER DELETE AS UPDATE RH SET REV = RH.REV - 1 WHERE ID IN (SELECT HID FROM deleted)", {102}},
        {"CREATE TRIGGER RM ON RD AFTER INSERT AS UPDATE RH SET TOT = (SELECT i.V FROM inserted i WHERE i.HID = RH.ID) "
         "WHERE ID IN (SELECT HID FROM inserted)", {102}},
        {"CREATE TRIGGER RN ON RD AFTER INSERT AS UPDATE RH SET N = (SELECT MAX(h.N) FROM RH h) + 1 "
         "WHERE ID IN (SELECT HID FROM inserted)", {102}},
        {"CREATE TRIGGER RO ON UX AFTER INSERT AS UPDATE UX SET F = F + '!' WHERE F IN (SELECT F FROM inserted)", {102}},
        // What another UPDATE of the body writes: the next row's run reads it (server: TOT the REV before).
        {"CREATE TRIGGER RT ON RD AFTER INSERT AS UPDATE RH SET TOT = REV WHERE ID IN (SELECT HID FROM inserted)\n"
         "UPDATE RH SET REV = 7 WHERE ID IN (SELECT HID FROM inserted)", {102}},
        {"CREATE TRIGGER RU ON UX AFTER UPDATE AS UPDATE UX SET F = 'z' WHERE EXISTS (SELECT 1 FROM inserted)\n"
         "UPDATE UX SET F = F + '!' WHERE ID IN (SELECT ID FROM inserted)", {102}},
        // MIN or MAX of the rows outside the bounds of a range: the server deletes the highest alone.
        {"CREATE TRIGGER RP ON TT AFTER DELETE AS DELETE FROM TL WHERE N IN (SELECT N FROM deleted) "
         "AND N = (SELECT MAX(N) FROM deleted)", {102}},
        // A later row's run would see an earlier one's row (the server inserts both of two equal).
        {"CREATE TRIGGER RQ ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'q', i.N FROM inserted i "
         "WHERE NOT EXISTS (SELECT 1 FROM TL WHERE TL.N = i.N)", {102}},
        {"CREATE TRIGGER RS ON TT AFTER INSERT AS INSERT INTO TL (EV, N) SELECT 'x', i.NINGUNA FROM inserted i", {207}},
        // Each row adds its own: made.
        {"CREATE TRIGGER A1 ON TT AFTER INSERT, UPDATE AS INSERT INTO TL (EV, N) SELECT LEFT('ins', 3), i.N FROM inserted i", {}},
        {"CREATE TRIGGER A2 ON TT AFTER UPDATE AS INSERT INTO TL (EV, N) SELECT 'del', N FROM deleted "
         "UNION ALL SELECT 'del2', N FROM deleted", {}},
        {"CREATE TRIGGER A3 ON TT AFTER DELETE AS DELETE FROM TL WHERE N BETWEEN (SELECT MIN(d.N) FROM deleted d) "
         "AND (SELECT MAX(d.N) FROM deleted d) AND EXISTS (SELECT 1 FROM deleted d WHERE d.N = TL.N)", {}},
        {"CREATE TRIGGER A4 ON UX AFTER UPDATE AS UPDATE TL SET EV = 'ux' WHERE N IN (SELECT i.ID FROM inserted i)", {}},
        {"CREATE TRIGGER A5 ON UX AFTER UPDATE AS UPDATE TL SET EV = i.F FROM inserted i WHERE TL.N = i.ID + 100", {}},
        // The usual recount: the new value read from another table, the same whichever run sets it.
        {"CREATE TRIGGER A6 ON RD AFTER INSERT, DELETE AS\n"
         "UPDATE RH SET N = (SELECT COUNT(*) FROM RD WHERE RD.HID = RH.ID) WHERE ID IN (SELECT HID FROM inserted)\n"
         "UPDATE RH SET N = (SELECT COUNT(*) FROM RD WHERE RD.HID = RH.ID) WHERE ID IN (SELECT HID FROM deleted)", {}},
        // Its own rows by their key, one each run: what it writes read of the row.
        {"CREATE TRIGGER A7 ON UX AFTER INSERT AS UPDATE UX SET F = F + '!' WHERE ID IN (SELECT ID FROM inserted)", {}},
    };
    for (const CasoTrigger& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'R%' ORDER BY name"), "");
    struct Escritura { const char* sql; const char* consulta; const char* filas; };
    const Escritura escrituras[] = {
        // none updated: nothing, as on the server (each statement reads the rows written)
        {"UPDATE TT SET N = N + 1 WHERE ID > 9", "SELECT COUNT(*) FROM TL", "0"},
        {"UPDATE TT SET N = N + 1", "SELECT EV, N FROM TL ORDER BY EV, N",
         "del,10|del,20|del,30|del2,10|del2,20|del2,30|ins,11|ins,21|ins,31"},
        // a five-row INSERT ... SELECT
        {"DELETE FROM TL\nINSERT INTO TT (ID, N) SELECT ID + 10, N FROM TT UNION ALL SELECT ID + 20, N FROM TT WHERE ID < 3",
         "SELECT COUNT(*), SUM(N) FROM TL", "5,95"},
        {"DELETE FROM TT WHERE ID > 10", "SELECT COUNT(*) FROM TL", "0"},
        {"UPDATE UX SET F = 'y'\nINSERT INTO TL (EV, N) VALUES ('z', 2)\nUPDATE UX SET F = 'w' WHERE ID = 2",
         "SELECT EV FROM TL", "ux"},
        {"INSERT INTO RD (HID, V) VALUES (1, 1), (1, 2), (2, 5), (1, 2)", "SELECT ID, N FROM RH ORDER BY ID", "1,3|2,1"},
        {"DELETE FROM RD WHERE V = 2", "SELECT ID, N FROM RH ORDER BY ID", "1,1|2,1"},
        {"INSERT INTO UX (ID, F) VALUES (7, 'a'), (8, 'a')", "SELECT F FROM UX WHERE ID > 6", "a!|a!"},
    };
    for (const Escritura& e : escrituras) {
        cn.Execute(QString::fromUtf8(e.sql));
        EXPECT_EQ(Filas(QString::fromUtf8(e.consulta)), QString::fromUtf8(e.filas)) << e.sql;
    }
}

// A trigger reached again through another table's trigger would nest on the server (up to 32
// levels); SQLite fires no trigger already running. Such a trigger is refused when made, a chain
// through other tables and a trigger writing its own table (no recursion on the server) beside it.
// The loop follows the event each statement fires, as the server fires them.
TEST_F(Tsql, UnTriggerQueVuelveASuTablaSeRechaza) {
    cn.Execute("CREATE TABLE TT (ID int NULL, N int NULL)\nCREATE TABLE T2 (ID int NULL, N int NULL)\n"
               "CREATE TABLE T3 (ID int NULL, N int NULL)");
    struct CasoTrigger { const char* sql; std::vector<long> nativos; };
    const CasoTrigger casos[] = {
        {"CREATE TRIGGER X1 ON TT AFTER INSERT AS INSERT INTO T2 (ID, N) SELECT ID, N + 1 FROM inserted WHERE N < 9", {}},
        {"CREATE TRIGGER X2 ON T2 AFTER INSERT AS INSERT INTO dbo.TT (ID, N) SELECT ID, N + 1 FROM inserted", {217}},
        {"CREATE TRIGGER X3 ON T2 AFTER INSERT AS INSERT INTO T3 (ID, N) SELECT ID, N + 1 FROM inserted", {}},
        // An UPDATE of TT, which has an INSERT trigger alone.
        {"CREATE TRIGGER X4 ON T3 AFTER INSERT AS SET NOCOUNT ON\nUPDATE TT SET N = 0 WHERE ID IN (SELECT ID FROM inserted)",
         {}},
        // Each statement fires its own event's triggers alone: a DELETE of T2 fires none there, an
        // UPDATE of T2 no DELETE trigger; T2's DELETE trigger closes the loop.
        {"CREATE TRIGGER X5 ON T3 AFTER DELETE AS DELETE T2 WHERE ID IN (SELECT ID FROM deleted)", {}},
        {"CREATE TRIGGER X6 ON TT AFTER UPDATE AS UPDATE TT SET N = 0 WHERE ID IN (SELECT ID FROM inserted) AND N > 100", {}},
        {"CREATE TRIGGER X7 ON T2 AFTER DELETE AS DELETE FROM T3 WHERE ID IN (SELECT ID FROM deleted)", {217}},
        {"CREATE TRIGGER X8 ON T3 AFTER UPDATE AS UPDATE T2 SET N = 0 WHERE ID IN (SELECT ID FROM inserted)", {}},
    };
    for (const CasoTrigger& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    cn.Execute("INSERT INTO TT (ID, N) VALUES (1, 7)\nUPDATE TT SET N = 200");
    EXPECT_EQ(Filas("SELECT N FROM TT UNION ALL SELECT N FROM T2 UNION ALL SELECT N FROM T3"), "0|8|9");
    cn.Execute("UPDATE T3 SET N = 5");
    EXPECT_EQ(Filas("SELECT N FROM T2"), "0");
    cn.Execute("DELETE FROM T3");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM T2"), "0");
}

// A trigger's SELECT * of a pseudo-table gives every column of the row, also those its body
// names nowhere else.
TEST_F(Tsql, UnTriggerLeeTodasLasColumnasConEstrella) {
    cn.Execute("CREATE TABLE TS (ID int NOT NULL PRIMARY KEY, N int NULL, C varchar(10) NULL, D datetime NULL)\n"
               "CREATE TABLE TSC (ID int NULL, N int NULL, C varchar(10) NULL, D datetime NULL)");
    cn.Execute("CREATE TRIGGER TSE ON TS AFTER INSERT AS INSERT INTO TSC SELECT * FROM inserted");
    cn.Execute("INSERT INTO TS (ID, N, C, D) VALUES (1, 7, 'x', '20240105')");
    EXPECT_EQ(Filas("SELECT ID, N, C, CONVERT(char(8), D, 112) FROM TSC"), "1,7,x,20240105");
}

// An UPDATE whose SET or WHERE reads its own table computes every row from the table as it was
// before the statement, as the server does, in a transaction too; the common UPDATE beside it.
TEST_F(Tsql, UnUpdateQueLeeSuTablaLaVeComoEraAntes) {
    cn.Execute("CREATE TABLE HU0 (ID int NOT NULL PRIMARY KEY, V int NULL)\n"
               "CREATE TABLE HU2 (ID int NOT NULL PRIMARY KEY, V int NULL)");
    struct Escritura { const char* sql; const char* consulta; const char* filas; };
    const Escritura casos[] = {
        {"INSERT INTO HU0 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU0 SET V = (SELECT COUNT(*) FROM HU0 h2 WHERE h2.V <= HU0.V) * 10", "SELECT V FROM HU0 ORDER BY ID", "10|20|30"},
        {"DELETE FROM HU0\nINSERT INTO HU0 VALUES (1, 1), (2, 2), (3, 3)\nBEGIN TRAN\n"
         "UPDATE dbo.HU0 SET V = (SELECT COUNT(*) FROM dbo.HU0 h2 WHERE h2.V <= HU0.V) * 10\nCOMMIT",
         "SELECT V FROM HU0 ORDER BY ID", "10|20|30"},
        {"INSERT INTO HU2 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU2 SET V = (SELECT h2.V FROM HU2 h2 WHERE h2.ID = HU2.ID - 1)", "SELECT ISNULL(V, 0) FROM HU2 ORDER BY ID",
         "0|1|2"},
        // the WHERE too: the largest value as it was
        {"DELETE FROM HU2\nINSERT INTO HU2 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU2 SET V = V + 10 WHERE V >= (SELECT MAX(h.V) FROM HU2 h) - 1", "SELECT V FROM HU2 ORDER BY ID", "1|12|13"},
        // the common UPDATE, and one reading another table
        {"UPDATE HU0 SET V = V + 1 WHERE ID = 1", "SELECT V FROM HU0 ORDER BY ID", "11|20|30"},
        {"UPDATE HU0 SET V = (SELECT MAX(V) FROM HU2) WHERE ID IN (SELECT ID FROM HU2 WHERE V = 12)",
         "SELECT V FROM HU0 ORDER BY ID", "11|13|30"},
        // already an UPDATE ... FROM: as it was
        {"UPDATE HU0 SET V = q.S FROM (SELECT SUM(V) AS S FROM HU0) q WHERE HU0.ID = 1", "SELECT V FROM HU0 ORDER BY ID",
         "54|13|30"},
        // OPTION at the end, no WHERE
        {"UPDATE HU0 SET V = (SELECT SUM(h.V) FROM HU0 h) OPTION (MAXRECURSION 5)", "SELECT V FROM HU0 ORDER BY ID", "97|97|97"},
        // read through a view, a view of a view, a derived table over a view: the table as it was
        {"DELETE FROM HU0\nINSERT INTO HU0 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU0 SET V = (SELECT COUNT(*) FROM VHU0 h2 WHERE h2.V <= HU0.V) * 10", "SELECT V FROM HU0 ORDER BY ID",
         "10|20|30"},
        {"DELETE FROM HU2\nINSERT INTO HU2 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU2 SET V = (SELECT h2.V FROM VVHU2 h2 WHERE h2.ID = HU2.ID - 1)", "SELECT ISNULL(V, 0) FROM HU2 ORDER BY ID",
         "0|1|2"},
        {"DELETE FROM HU0\nINSERT INTO HU0 VALUES (1, 1), (2, 2), (3, 3)\n"
         "UPDATE HU0 SET V = (SELECT SUM(d.V) FROM (SELECT ID, V FROM dbo.VHU0) d WHERE d.ID <= HU0.ID)",
         "SELECT V FROM HU0 ORDER BY ID", "1|3|6"},
        {"UPDATE HU0 SET V = V + 10 WHERE V >= (SELECT MAX(h.V) FROM VVHU0 h) - 3", "SELECT V FROM HU0 ORDER BY ID", "1|13|16"},
        // a view of another table
        {"UPDATE HU0 SET V = (SELECT COUNT(*) FROM VHU2 h WHERE h.V <= HU0.V)", "SELECT V FROM HU0 ORDER BY ID", "1|2|2"},
        // in a trigger's body
        {"DELETE FROM HU2\nINSERT INTO HU2 VALUES (1, 1), (2, 2), (3, 3)\nINSERT INTO HU1 (ID) VALUES (1)",
         "SELECT ISNULL(V, 0) FROM HU2 ORDER BY ID", "0|1|2"},
    };
    cn.Execute("CREATE VIEW VHU0 AS SELECT ID, V FROM HU0\nCREATE VIEW VVHU0 AS SELECT * FROM VHU0\n"
               "CREATE VIEW VHU2 AS SELECT ID, V FROM dbo.HU2 WITH (NOLOCK)\nCREATE VIEW VVHU2 AS SELECT ID, V FROM VHU2\n"
               "CREATE TABLE HU1 (ID int NOT NULL PRIMARY KEY)");
    cn.Execute("CREATE TRIGGER THU1 ON HU1 AFTER INSERT AS\n"
               "UPDATE HU2 SET V = (SELECT h2.V FROM VVHU2 h2 WHERE h2.ID = HU2.ID - 1) "
               "WHERE EXISTS (SELECT 1 FROM inserted i WHERE i.ID = 1)");
    for (const Escritura& c : casos) {
        cn.Execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(Filas(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.filas)) << c.sql;
    }
}

// /* */ comments hold the comments opened inside them, as the server reads them: the common way of
// putting a block out of use around one that has a comment runs none of it. An unclosed one is
// the server's 113, with nothing of the batch run; "--" and quotes inside a comment are text, and
// "/*" in a string or after "--" opens none.
TEST_F(Tsql, LosComentariosSeAnidanComoEnElServidor) {
    cn.Execute("CREATE TABLE NT (A varchar(20) NULL)\nINSERT INTO NT (A) VALUES ('uno'), ('dos')");
    const CasoConsulta casos[] = {
        {"/* a /* b */ c */ SELECT 'ok'", "ok"},
        {"/* fuera\n/* nota */\nDELETE FROM NT\n-- */\nSELECT COUNT(*) FROM NT", "2"},
        {"/* /* */ UPDATE NT SET A = 'changed' -- */ SELECT COUNT(*) FROM NT WHERE A = 'changed'", "0"},
        {"/*/ SELECT 'dentro' */ SELECT 'fuera'", "fuera"},
        {"SELECT '/*' AS x /* ' */", "/*"},
        {"SELECT [a/*b] FROM (SELECT 1 AS [a/*b]) q", "1"},
        {"SELECT 'antes' -- /*\n", "antes"},
        {"/**/SELECT/* a *//**/'ok'/***/", "ok"},
    };
    Comprueba(casos);
    cn.Execute("UPDATE NT SET A = 'x' WHERE A = 'uno' -- /*\nUPDATE NT SET A = 'y' WHERE A = 'dos'");
    EXPECT_EQ(Filas("SELECT A FROM NT ORDER BY A"), "x|y");
    const CasoError errores[] = {
        {"/* a /* b */ DELETE FROM NT", {113}},
        {"DELETE FROM NT /* a /* b */", {113}},
        {"DELETE FROM NT /*", {113}},
        {"SELECT 1 /* a */ */", {102}},
    };
    for (const CasoError& c : errores) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    Nativos("DELETE FROM NT /* a /* b */");
    EXPECT_EQ(cn.Errors()[0].Description, "Missing end comment mark '*/'.");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM NT"), "2");
    // In a trigger's body too: what its nested comment holds is none of the trigger.
    cn.Execute("CREATE TABLE NL (A varchar(20) NULL)\nGO\nCREATE TRIGGER TN ON NL AFTER INSERT AS\n"
               "/* fuera\n/* nota */\nDELETE FROM NT\n-- */\nUPDATE NT SET A = 'z' WHERE A = 'x' AND EXISTS (SELECT 1 FROM inserted)");
    cn.Execute("INSERT INTO NL (A) VALUES ('a')");
    EXPECT_EQ(Filas("SELECT A FROM NT ORDER BY A"), "y|z");
}

// Each statement of a batch numbers its literals from ?1: statements alike get one text, and each
// binds its own literals, converted for their columns (a date into datetime, a text into char(n)),
// in IF EXISTS and its statement too. Twice: the second run binds into the kept statements.
TEST_F(Tsql, CadaSentenciaDelLoteLigaSusPropiosLiterales) {
    cn.Execute("CREATE TABLE L (ID int NOT NULL, F datetime NULL, C char(4) NULL, T varchar(20) NULL)");
    const auto lote = [](int vez) {
        const QString v = QString::number(vez);
        return "DELETE FROM L WHERE ID > 0\n"
               "INSERT INTO L (ID, F, C, T) VALUES (1, '20240305', 'a', 'uno" + v + "')\n"
               "INSERT INTO L (ID, F, C, T) VALUES (2, '20240306 10:30', 'bb" + v + "', 'dos')\n"
               "IF EXISTS (SELECT 1 FROM L WHERE ID = 2 AND T = 'dos') UPDATE L SET T = 'tres" + v + "' WHERE ID = 2\n";
    };
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_TRUE(Nativos(lote(vez)).empty()) << vez;
        EXPECT_EQ(Filas("SELECT ID, convert(varchar(23), F, 126), '[' + C + ']', T FROM L ORDER BY ID"),
                  QString("1,2024-03-05T00:00:00,[a   ],uno%1|2,2024-03-06T10:30:00,[bb%1 ],tres%1").arg(vez))
            << vez;
    }
    tsql::Contexto ctx;
    const tsql::Lote l = tsql::Traduce(lote(0), ctx);
    ASSERT_EQ(l.sentencias.size(), 4u);
    EXPECT_EQ(l.sentencias[1].sql, l.sentencias[2].sql);
    EXPECT_EQ(l.sentencias[2].baseParametro, 5);
    ASSERT_TRUE(l.sentencias[3].interior);
    EXPECT_EQ(l.sentencias[3].baseParametro, 9);
    EXPECT_EQ(l.sentencias[3].interior->baseParametro, 12);
}

// The texts of one statement are bound side by side: a non-ASCII text or a date to convert
// between ASCII texts leaves each text its own bytes; run twice, into the kept statement.
TEST_F(Tsql, LosTextosDeUnaSentenciaConservanSusBytes) {
    cn.Execute("CREATE TABLE M (A varchar(20) NULL, F datetime NULL, B varchar(20) NULL, G datetime NULL, "
               "C varchar(20) NULL, D varchar(20) NULL)");
    for (int vez = 0; vez < 2; ++vez) {
        const QString v = QString::number(vez);
        EXPECT_TRUE(Nativos("DELETE FROM M\nINSERT INTO M (A, F, B, G, C, D) VALUES ('uno" + v +
                            "', '20240306 10:30', 'dos', '2024-03-05T00:00:00', '" + QString::fromUtf8("ñandú") + v +
                            "', 'cuatro')")
                        .empty())
            << vez;
        EXPECT_EQ(Filas("SELECT A, convert(varchar(23), F, 126), B, convert(varchar(23), G, 126), C, D FROM M"),
                  QString::fromUtf8("uno%1,2024-03-06T10:30:00,dos,2024-03-05T00:00:00,ñandú%1,cuatro").arg(vez))
            << vez;
    }
}

// What the engine once answered otherwise, each case with the server's value: TOP p PERCENT,
// T-SQL's `name = expression`, REPLACE under the case-blind collation, an empty text converted to
// a number, LIKE with its pattern in parentheses, an INSERT without INTO, and INSERT ... SELECT
// TOP into a table with an IDENTITY.
TEST_F(Tsql, LaRespuestaEsLaDelServidor) {
    cn.Execute("CREATE TABLE FR (ID int NOT NULL PRIMARY KEY, C varchar(10) NULL)\n"
               "INSERT INTO FR (ID, C) VALUES (1, 'abc'), (2, 'xbx'), (3, 'aaa'), (4, NULL)\n"
               "CREATE TABLE FL (ID int NOT NULL, A varchar(10) NULL)\n"
               "INSERT INTO FL (ID, A) VALUES (2, 'dos'), (1, 'uno')\n"
               "CREATE TABLE FI (ID int IDENTITY(1,1) NOT NULL, A varchar(10) NULL)\n"
               "CREATE TABLE FS (ID int IDENTITY(100,10) NOT NULL, A varchar(10) NULL)\n"
               "CREATE TABLE FE (ID int NOT NULL, G int NULL)\n"
               "INSERT INTO FE (ID, G) VALUES (1, 1), (2, 2), (3, 2), (4, 3), (5, 3), (6, 3)\n"
               "CREATE TABLE FB (ID int NOT NULL, I int NULL, S smallint NULL, M money NULL, F float NULL, B bit NULL, "
               "D datetime NULL, N decimal(10,2) NULL)");
    cn.Execute("INSERT INTO FB (ID, I, S, M, F, B, D) VALUES (1, '', ' ', '', '  ', '', '')\n"
               "INSERT INTO FB (ID, I, S, M, F, B, D) VALUES (2, '7', ' 8 ', '1.5', '2.5', '1', '20240315')\n"
               "INSERT INTO FB (ID, I) SELECT 3, ''\n"
               "UPDATE FB SET S = '' WHERE ID = 3");
    const CasoConsulta casos[] = {
        // TOP p PERCENT: CEILING(rows * p / 100) of the query's rows
        {"SELECT TOP 50 PERCENT ID FROM FR ORDER BY ID", "1|2"},
        {"SELECT TOP 1 PERCENT ID FROM FR ORDER BY ID", "1"},
        {"SELECT TOP 25 PERCENT ID FROM FR ORDER BY ID DESC", "4"},
        {"SELECT TOP 26 PERCENT ID FROM FR ORDER BY ID DESC", "4|3"},
        {"SELECT TOP 0 PERCENT ID FROM FR", ""},
        {"SELECT TOP 99 PERCENT ID FROM FR ORDER BY ID", "1|2|3|4"},
        {"SELECT TOP (100) PERCENT ID FROM FR ORDER BY ID", "1|2|3|4"},
        {"SELECT TOP 50 PERCENT ID FROM FR WHERE ID > 1 ORDER BY ID", "2|3"},
        {"SELECT TOP 50 PERCENT C AS K FROM FR WHERE C LIKE '%a%' ORDER BY K DESC", "abc"},
        {"SELECT DISTINCT TOP 50 PERCENT LEFT(C, 1) FROM FR WHERE C IS NOT NULL ORDER BY 1", "a"},
        {"SELECT COUNT(*) FROM (SELECT TOP 50 PERCENT ID FROM FR ORDER BY ID) AS X", "2"},
        {"SELECT TOP 12.5 PERCENT ID FROM FR ORDER BY ID", "1"},
        // name = expression names the column; elsewhere = compares
        {"SELECT 'Total' = COUNT(*) FROM FR", "4"},
        {"SELECT \"Total\" = COUNT(*), [Otro] = MAX(ID), Tercero = MIN(ID) + 1 FROM FR", "4,4,2"},
        {"SELECT ID, 'x' = 'y' FROM FR WHERE 'a' = 'A' AND ID = 1", "1,y"},
        {"SELECT COUNT(*) FROM FR WHERE 'a' = 'b'", "0"},
        {"SELECT X.T FROM (SELECT T = C + '!' FROM FR WHERE ID = 2) AS X", "xbx!"},
        {"SELECT TOP 1 'Total' = 'abc' FROM FR", "abc"},
        // REPLACE finds as the collation compares: case folded, accents kept
        {"SELECT REPLACE('ABC', 'b', 'x'), REPLACE('abcB', 'B', ''), REPLACE('Ñandú', 'ñ', 'n'), REPLACE('anda', 'á', 'x')",
         "AxC,ac,nandú,anda"},
        {"SELECT REPLACE(C, 'X', 'y') FROM FR WHERE ID = 2", "yby"},
        {"SELECT REPLACE('a-1-2', '-', '+'), REPLACE('aAa', 'a', 'bb')", "a+1+2,bbbbbb"},
        // an empty or blank text is 0 to the whole numbers, money and float
        {"SELECT CAST('' AS int), CAST(' ' AS int), CAST('' AS float), CAST('' AS money), CONVERT(bigint, '  '), "
         "CONVERT(smallint, ''), CAST('' AS real)", "0,0,0,0,0,0,0"},
        {"SELECT CAST(CAST('' AS money) AS varchar(10))", "0.00"},
        // a LIKE pattern in parentheses is a pattern
        {"SELECT ID FROM FR WHERE C LIKE ('%' + 'b' + '%') ORDER BY ID", "1|2"},
        {"SELECT ID FROM FR WHERE C NOT LIKE ('a%') ORDER BY ID", "2"},
        {"SELECT ID FROM FR WHERE (C) LIKE ('%c') OR C LIKE 'x%' ORDER BY ID", "1|2"},
        // TOP in a member of a UNION limits that member; the ORDER BY after the last orders them all
        {"SELECT ID FROM FR WHERE ID > 2 UNION ALL SELECT TOP 2 ID FROM FR WHERE ID < 3 ORDER BY ID DESC", "4|3|2|1"},
        {"SELECT TOP 1 ID FROM FR WHERE ID = 4 UNION ALL SELECT ID FROM FR WHERE ID < 3 ORDER BY ID", "1|2|4"},
        {"SELECT TOP 1 ID FROM FR WHERE ID > 3 UNION SELECT TOP 1 ID FROM FR WHERE ID < 2 ORDER BY ID", "1|4"},
        {"SELECT COUNT(*) FROM (SELECT TOP 1 ID FROM FR UNION ALL SELECT ID FROM FR) AS X", "5"},
        {"SELECT COUNT(*) FROM (SELECT TOP 50 PERCENT ID FROM FR UNION ALL SELECT ID FROM FR) AS X", "6"},
        {"SELECT COUNT(*) FROM (SELECT TOP 100 PERCENT ID FROM FR UNION ALL SELECT TOP 0 ID FROM FR) AS X", "4"},
        // WITH TIES keeps the rows that tie with the last, by the ORDER BY's keys, a position or an alias
        {"SELECT TOP 1 WITH TIES G FROM FE ORDER BY G", "1"},
        {"SELECT TOP 2 WITH TIES G FROM FE ORDER BY G", "1|2|2"},
        {"SELECT TOP 3 WITH TIES G FROM FE ORDER BY G", "1|2|2"},
        {"SELECT TOP 4 WITH TIES G FROM FE ORDER BY G DESC", "3|3|3|2|2"},
        {"SELECT TOP (1) WITH TIES G AS K FROM FE ORDER BY K DESC", "3|3|3"},
        {"SELECT TOP 2 WITH TIES Doble = G * 2 FROM FE ORDER BY Doble", "2|4|4"},
        {"SELECT TOP 2 WITH TIES G FROM FE ORDER BY 1", "1|2|2"},
        {"SELECT TOP 2 WITH TIES G, COUNT(*) FROM FE GROUP BY G ORDER BY COUNT(*)", "1,1|2,2"},
        {"SELECT TOP 50 PERCENT WITH TIES G FROM FE ORDER BY G", "1|2|2"},
        {"SELECT TOP 67 PERCENT WITH TIES G FROM FE ORDER BY G", "1|2|2|3|3|3"},
        // an empty or blank text written into or compared with a number or a date: 0, 1900-01-01
        {"SELECT ID, I, S, CAST(M AS varchar(10)), F, CAST(B AS int), CONVERT(varchar(19), D, 120) FROM FB ORDER BY ID",
         "1,0,0,0.00,0,0,1900-01-01 00:00:00|2,7,8,1.50,2.5,1,2024-03-15 00:00:00|3,0,0,,,,"},
        {"SELECT COUNT(*) FROM FB WHERE I = ''", "2"},
        {"SELECT COUNT(*) FROM FB WHERE ' ' = M OR F = '' OR B = '  '", "1"},
        {"SELECT COUNT(*) FROM FB WHERE I = '7' OR S <> ''", "1"},
        {"SELECT COUNT(*) FROM FB WHERE D = ''", "1"},
        {"SELECT '' + 1, 1 + ' ', ' ' + ' ' + 2, '3' + 1", "1,1,2,4"},
        {"SELECT CAST(CAST('' AS bit) AS int), CAST(CAST(' ' AS bit) AS int), CAST('+' AS int), CAST(' - ' AS int), "
         "CAST(' +7 ' AS int), CONVERT(varchar(19), CAST('' AS datetime), 120), CONVERT(varchar(10), CAST(' ' AS date), 120)",
         "0,0,0,0,7,1900-01-01 00:00:00,1900-01-01"},
        {"SELECT ISNULL(CAST(NULL AS int), ''), ISNULL(CONVERT(money, NULL), ' '), ISNULL(CAST(NULL AS int), '7'), "
         "ISNULL(CAST(NULL AS varchar(5)), ''), ISNULL(I, '') FROM FB WHERE ID = 3", "0,0,7,,0"},
    };
    Comprueba(casos);
    // The column takes the name, as written.
    Recordset rs;
    rs.Open("SELECT 'Total' = COUNT(*), \"Dos\" = 2, [Tres Palabras] = 3, Cuatro = 4 FROM FR", cn);
    ASSERT_EQ(rs.Fields().Count(), 4);
    EXPECT_EQ(rs[0].Name(), "Total");
    EXPECT_EQ(rs[1].Name(), "Dos");
    EXPECT_EQ(rs[2].Name(), "Tres Palabras");
    EXPECT_EQ(rs[3].Name(), "Cuatro");
    rs.Close();
    // Past 100 percent, and a decimal's empty text: the server's errors.
    EXPECT_EQ(Nativos("SELECT TOP 101 PERCENT ID FROM FR"), std::vector<long>{1031});
    EXPECT_EQ(Nativos("SELECT CAST('' AS decimal(10,2))"), std::vector<long>{8114});
    EXPECT_EQ(Nativos("SELECT CAST('x' AS int)"), std::vector<long>{245});
    const CasoError errores[] = {
        {"SELECT TOP 2 WITH TIES G FROM FE", {1062}},
        {"SELECT ID FROM FE UNION ALL SELECT TOP 1 WITH TIES G FROM FE ORDER BY 1", {1062}},
        {"SELECT CAST(CHAR(9) AS int)", {245}},
        {"SELECT CAST('+-' AS int)", {245}},
        {"SELECT ISNULL(CAST(NULL AS int), 'x')", {245}},
        {"INSERT INTO FB (ID, I) VALUES (4, 'x')", {245}},
        {"INSERT INTO FB (ID, N) VALUES (4, '')", {8114}},
        {"UPDATE FB SET D = 'x' WHERE ID = 3", {241}},
        {"SELECT 1 = 1", {102}},
        {"SELECT ID, ID < 2 FROM FR", {102}},
        {"SELECT ID FROM FR WHERE ID = 1 OR ID IN (2) ORDER BY 'Total'", {408}},
        {"SELECT ID, C FROM FR ORDER BY ID, 'x' DESC", {408}},
    };
    for (const CasoError& c : errores) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM FB"), "3");
    EXPECT_EQ(Filas("SELECT ID, C FROM FR WHERE ID < 3 ORDER BY 1 DESC, C"), "2,xbx|1,abc");
    EXPECT_EQ(Filas("SELECT Total = COUNT(*) FROM FR ORDER BY Total"), "4");
    EXPECT_EQ(Filas("SELECT CASE WHEN ID = 1 THEN 'uno' END AS U, C FROM FR WHERE ID = 1"), "uno,abc");
    // SQLite's like() called as a function is still no T-SQL.
    EXPECT_EQ(Nativos("SELECT like('a', 'a')"), std::vector<long>{195});
    EXPECT_EQ(Nativos("SELECT ID FROM FR WHERE NOT like('a', C)"), std::vector<long>{195});
    // INSERT ... SELECT TOP without a column list into a table with an IDENTITY: the other columns'.
    EXPECT_EQ(Nativos("INSERT INTO FI SELECT TOP 1 A FROM FL ORDER BY ID"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT INTO FS SELECT TOP 50 PERCENT A FROM FL ORDER BY ID DESC"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID, A FROM FI"), "1,uno");
    EXPECT_EQ(Filas("SELECT ID, A FROM FS"), "100,dos");
    // INSERT TOP (n) limits the rows its SELECT gives.
    EXPECT_EQ(Nativos("INSERT TOP (1) INTO FE (ID, G) SELECT ID + 10, G FROM FE WHERE G = 3"), std::vector<long>{});
    EXPECT_EQ(Nativos("INSERT TOP (2) INTO FE SELECT ID + 20, G FROM FE WHERE G = 2 ORDER BY ID"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*), SUM(G) FROM FE WHERE ID > 10"), "3,7");
    // T-SQL's INTO may be left out.
    EXPECT_EQ(Nativos("INSERT FI VALUES ('v')\nINSERT FI (A) VALUES ('w')\nINSERT FI SELECT A FROM FL WHERE ID = 2\n"
                      "INSERT dbo.FI VALUES ('z')\nINSERT [FS] (A) VALUES ('s')"),
              std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID, A FROM FI ORDER BY ID"), "1,uno|2,v|3,w|4,dos|5,z");
    EXPECT_EQ(Filas("SELECT ID, A FROM FS ORDER BY ID"), "100,dos|110,s");
}

// A text converted to a text type stays the same text, cut or padded to the type's length,
// whatever date it reads as; only a datetime value is formatted as a date (each row beside it).
TEST_F(Tsql, UnTextoConvertidoATextoSigueSiendoElMismoTexto) {
    cn.Execute("CREATE TABLE CV (ID int NOT NULL PRIMARY KEY, C char(4) NULL, V varchar(10) NULL, N nchar(3) NULL, "
               "K char(4) NULL, D datetime NULL, A varchar(20) NULL, B varchar(20) NULL)\n"
               "CREATE VIEW VCV AS SELECT ID, CASE WHEN ID > 0 THEN A ELSE B END AS K FROM CV");
    cn.Execute("INSERT INTO CV (ID, K, D, A, B) VALUES (1, '7', '20240105', '', '')\n"
               "INSERT INTO CV (ID, C, V, N, K, A, B) VALUES (2, 'ab', 'cd', 'e', '8', ' 20240101 ', '20240101')\n"
               "INSERT INTO CV (ID, A, B) VALUES (3, '2024-01-01', '2024-01-01'), (4, '12:00  ', '12:00')\n"
               "INSERT INTO CV (ID, A, B) VALUES (5, '2024-01-05T00:00:00', '2024-01-05T00:00:00')");
    const CasoConsulta casos[] = {
        // literals, blank and date-like, to char, varchar, nchar, nvarchar; a style means nothing from text
        {"SELECT '[' + CAST('' AS varchar(30)) + ']', '[' + CAST('' AS char(3)) + ']', '[' + CONVERT(char(3), '') + ']', "
         "LEN(CAST('' AS varchar(30))), DATALENGTH(CAST('' AS char(3)))", "[],[   ],[   ],0,3"},
        {"SELECT CAST('20240101' AS varchar(30)), CAST('2024-01-01' AS varchar(30)), CONVERT(varchar(30), '20240101', 103), "
         "CAST('12:00' AS varchar(10)), CONVERT(char(5), '12:00', 108)", "20240101,2024-01-01,20240101,12:00,12:00"},
        {"SELECT '[' + CAST('' AS nchar(2)) + ']', CAST('20240101' AS nvarchar(8)), CONVERT(nvarchar(7), N'2024-01-05T00:00:00'), "
         "CAST('2024-01-05T00:00:00' AS varchar(30))", "[  ],20240101,2024-01,2024-01-05T00:00:00"},
        // expressions of text
        {"SELECT CAST(LTRIM(' 20240101') AS varchar(10)), CAST('2024' + '0101' AS char(8)), "
         "'[' + CONVERT(varchar(10), RTRIM(''), 103) + ']', CAST(UPPER('2024-01-05t00:00:00') AS varchar(30))",
         "20240101,20240101,[],2024-01-05T00:00:00"},
        {"SELECT CAST(A AS varchar(20)), CONVERT(char(10), B, 103) FROM CV WHERE ID = 5", "2024-01-05T00:00:00,2024-01-05"},
        // through a CASE whose results are texts: a text
        {"SELECT CAST(CASE WHEN ID > 0 THEN A END AS varchar(30)), CONVERT(varchar(30), CASE WHEN ID > 9 THEN 'x' ELSE B END) "
         "FROM CV WHERE ID = 5", "2024-01-05T00:00:00,2024-01-05T00:00:00"},
        {"SELECT CAST(CASE WHEN ID > 0 THEN D ELSE A END AS varchar(30)) FROM CV WHERE ID = 1", "Jan  5 2024 12:00AM"},
        // ISNULL takes its first argument's type: '' padded to a char column's width
        {"SELECT '[' + ISNULL(C, '') + ']', '[' + ISNULL(V, '') + ']', '[' + ISNULL(N, '') + ']', DATALENGTH(ISNULL(C, '')), "
         "'[' + ISNULL(C, '') + ' ' + K + ']' FROM CV WHERE ID = 1", "[    ],[],[   ],4,[     7   ]"},
        {"SELECT '[' + ISNULL(C, '') + ' ' + K + ']', ISNULL(V, '') FROM CV WHERE ID = 2", "[ab   8   ],cd"},
        {"SELECT COUNT(*) FROM CV WHERE ISNULL(C, '') = ISNULL(NULL, '') AND ISNULL(V, '') = '' AND ID = 1", "1"},
        {"SELECT COUNT(*) FROM CV x INNER JOIN CV y ON ISNULL(x.C, '') = ISNULL(y.C, '') WHERE x.ID = 1", "4"},
        // a datetime value converted to text keeps its date formatting
        {"SELECT CONVERT(varchar(10), D, 103), CAST(D AS varchar(30)), CONVERT(char(3), D), CONVERT(varchar(10), MAX(D), 112) "
         "FROM CV WHERE ID = 1", "05/01/2024,Jan  5 2024 12:00AM,Jan,20240105"},
        {"SELECT CONVERT(varchar(10), DATEADD(day, 1, CV.D), 103), CONVERT(varchar(10), CAST('20240105' AS datetime), 103), "
         "CONVERT(char(3), CAST('' AS datetime)), CONVERT(varchar(8), X.D, 112) FROM (SELECT D FROM CV WHERE ID = 1) AS X, CV "
         "WHERE CV.ID = 1", "06/01/2024,05/01/2024,Jan,20240105"},
        {"SELECT COUNT(*) FROM CV WHERE CONVERT(varchar(8), GETDATE(), 112) = CONVERT(varchar(8), CAST(GETDATE() AS date), 112) "
         "AND LEN(CONVERT(varchar(10), GETDATE(), 103)) = 10 AND ID = 1", "1"},
    };
    Comprueba(casos);
    // Written so: an INSERT ... SELECT of a cast text, and the clean-up that changes no value.
    EXPECT_EQ(Nativos("INSERT INTO CV (ID, A, B) SELECT 6, CAST('' AS varchar(10)), CAST('20240101' AS char(8))\n"
                      "UPDATE CV SET A = CAST(LTRIM(RTRIM(A)) AS varchar(20))"),
              std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID, '[' + A + ']' FROM CV WHERE ID = 6 OR A <> B ORDER BY ID"), "6,[]");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM CV WHERE ID < 6 AND (A <> B OR DATALENGTH(A) <> DATALENGTH(B))"), "0");
    // A datetime written into a text column without a CAST is its style 0 text.
    EXPECT_EQ(Nativos("UPDATE CV SET A = D WHERE ID = 1\nINSERT INTO CV (ID, A) SELECT 7, D FROM CV WHERE ID = 1\n"
                      "INSERT INTO CV (ID, B) VALUES (8, CAST('20240105' AS datetime))"),
              std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID, ISNULL(A, B) FROM CV WHERE ID IN (1, 7, 8) ORDER BY ID"),
              "1,Jan  5 2024 12:00AM|7,Jan  5 2024 12:00AM|8,Jan  5 2024 12:00AM");
    // A text in the stored date form written through a CASE or a view's CASE stays itself.
    EXPECT_EQ(Nativos("INSERT INTO CV (ID, A) SELECT 9, CASE WHEN ID > 0 THEN A END FROM CV WHERE ID = 5\n"
                      "INSERT INTO CV (ID, A) SELECT 10, K FROM VCV WHERE ID = 5\n"
                      "UPDATE CV SET B = CASE WHEN ID > 0 THEN A END WHERE ID IN (9, 10)"),
              std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID, A, B FROM CV WHERE ID IN (9, 10) ORDER BY ID"),
              "9,2024-01-05T00:00:00,2024-01-05T00:00:00|10,2024-01-05T00:00:00,2024-01-05T00:00:00");
}

// A text function's or a CASE's result compares, groups, sorts, and unions as a column does:
// case folded, trailing blanks ignored. A position after the first key of an ORDER BY is a column.
TEST_F(Tsql, ElResultadoDeUnaFuncionDeTextoComparaComoUnaColumna) {
    cn.Execute("CREATE TABLE CC (ID int NOT NULL PRIMARY KEY, A varchar(5) NULL, B varchar(5) NULL)\n"
               "INSERT INTO CC (ID, A, B) VALUES (1, 'a', 'A'), (2, 'B', 'b'), (3, 'A ', ' a'), (4, 'c', 'C')");
    const CasoConsulta casos[] = {
        {"SELECT COUNT(*) FROM CC WHERE A = B", "3"},
        {"SELECT COUNT(*) FROM CC WHERE LTRIM(RTRIM(A)) = LTRIM(RTRIM(B))", "4"},
        {"SELECT COUNT(*) FROM CC WHERE LTRIM(A) = 'a'", "2"},
        {"SELECT COUNT(*) FROM CC WHERE LTRIM(A + ' ') = LTRIM(A) AND UPPER(A) = LOWER(A)", "4"},
        {"SELECT COUNT(*) FROM CC WHERE SUBSTRING(A, 1, 1) = RIGHT(B, 1) OR LEFT(A, 1) = 'z'", "4"},
        {"SELECT COUNT(*) FROM CC WHERE CASE WHEN ID > 0 THEN A END = CASE WHEN ID > 0 THEN B END", "3"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT A FROM CC) AS X", "3"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT RTRIM(A) AS R FROM CC) AS X", "3"},
        {"SELECT COUNT(*) FROM (SELECT SUBSTRING(A, 1, 1) AS S FROM CC GROUP BY SUBSTRING(A, 1, 1)) AS X", "3"},
        {"SELECT COUNT(*) FROM (SELECT UPPER(A) AS U FROM CC UNION SELECT LOWER(B) FROM CC) AS X", "4"},
        {"SELECT COUNT(*) FROM (SELECT CASE WHEN ID < 3 THEN A ELSE B END AS K FROM CC GROUP BY "
         "CASE WHEN ID < 3 THEN A ELSE B END) AS X", "4"},
        {"SELECT UPPER(RTRIM(A)) FROM CC ORDER BY RTRIM(A), ID", "A|A|B|C"},
        {"SELECT ID FROM CC ORDER BY A, ID DESC", "3|1|2|4"},
        {"SELECT ID FROM CC ORDER BY UPPER(A), 1 DESC", "3|1|2|4"},
        {"SELECT A, ID FROM CC ORDER BY UPPER(A), 2 DESC", "A ,3|a,1|B,2|c,4"},
        {"SELECT ID, A FROM CC WHERE ID <> 2 ORDER BY 2, 1 DESC", "3,A |1,a|4,c"},
    };
    Comprueba(casos);
}

// A number or a datetime met by a text takes it to its own type, as the server's type
// precedence does: a text column compared with a number is read as one (245 where it is none,
// nothing written), with a datetime as a date; a CASE, COALESCE or NULLIF of a number and a text
// is a number.
TEST_F(Tsql, UnNumeroOUnaFechaLlevaElTextoASuTipo) {
    cn.Execute("CREATE TABLE PN (ID int NOT NULL PRIMARY KEY, A varchar(10) NULL, N int NULL, M decimal(5,1) NULL)\n"
               "INSERT INTO PN (ID, A, N, M) VALUES (1, '2', 2, 2.0), (2, '01', 1, 0.9), (3, ' 3 ', 4, 3), (4, NULL, 1, 1)\n"
               "CREATE TABLE PT (ID int NOT NULL PRIMARY KEY, A varchar(10) NULL)\n"
               "INSERT INTO PT (ID, A) VALUES (1, 'a'), (2, '2')\n"
               "CREATE TABLE PD (ID int NOT NULL PRIMARY KEY, A varchar(20) NULL, D datetime NULL)");
    cn.Execute("INSERT INTO PD (ID, A, D) VALUES (1, '20240105', '20240105'), (2, '2024-01-06T00:00:00', '20240105'), "
               "(3, NULL, '20240105')");
    const CasoConsulta casos[] = {
        {"SELECT ID FROM PN WHERE A = '01'", "2"},
        {"SELECT ID FROM PN WHERE A = 1 OR A = 2 ORDER BY ID", "1|2"},
        {"SELECT ID FROM PN WHERE 3 = A", "3"},
        {"SELECT ID FROM PN WHERE A > -1 AND A < 10 ORDER BY ID", "1|2|3"},
        {"SELECT p.ID FROM PN p WHERE (p.A <> 1) ORDER BY p.ID", "1|3"},
        {"SELECT ID FROM PN WHERE A = N ORDER BY ID", "1|2"},
        {"SELECT ID FROM PN WHERE A IN (1, 2) ORDER BY ID", "1|2"},
        {"SELECT ID FROM PN WHERE A NOT IN (2, 5) ORDER BY ID", "2|3"},
        {"SELECT ID FROM PN WHERE A BETWEEN 1 AND 3 ORDER BY ID", "1|2|3"},
        {"SELECT ID FROM PN WHERE A IN ('2', '01') ORDER BY ID", "1|2"},
        {"SELECT ID FROM PN WHERE N IN (1, '4') ORDER BY ID", "2|3|4"},
        {"SELECT ID FROM PN WHERE ID = A OR M = A ORDER BY ID", "1|3"},
        {"SELECT ID FROM PD WHERE D = A", "1"},
        {"SELECT ID FROM PD WHERE A = D OR A > D ORDER BY ID", "1|2"},
        {"SELECT ID FROM PD WHERE D = '20240105' AND A IS NULL", "3"},
        {"SELECT CASE WHEN 1 = 1 THEN 1 ELSE 'a' END, CASE WHEN 1 = 0 THEN 1 ELSE '02' END, "
         "CASE WHEN 1 = 0 THEN 'x' ELSE 'y' END", "1,2,y"},
        {"SELECT ISNULL(NULLIF(1, '1'), 0), NULLIF(1, '2'), COALESCE(NULL, '07', 1), COALESCE(NULL, '07', 'x')",
         "0,1,7,07"},
        {"SELECT COUNT(*) FROM (SELECT 1 AS N UNION SELECT '1' UNION SELECT '01') AS X", "1"},
        {"SELECT COUNT(*) FROM (SELECT 'a' AS N, 1 AS M UNION SELECT 'A ', '1') AS X", "1"},
    };
    Comprueba(casos);
    const CasoError errores[] = {
        {"SELECT ID FROM PT WHERE A = 1", {245}},
        {"SELECT PT.ID FROM PT INNER JOIN PN ON PT.A = PN.N", {245}},
        {"SELECT PT.ID FROM PT INNER JOIN PN ON PN.N = PT.A", {245}},
        {"SELECT ID FROM PT WHERE A IN (1, 2)", {245}},
        {"SELECT ID FROM PT WHERE A BETWEEN 0 AND 1", {245}},
        {"SELECT ID FROM PN WHERE N = 'x'", {245}},
        {"DELETE FROM PN WHERE 'x' = N", {245}},
        {"DELETE FROM PT WHERE A = 2", {245}},
        {"UPDATE PT SET A = 'b' WHERE 2 = A", {245}},
        {"SELECT CASE WHEN 1 = 0 THEN 1 ELSE 'a' END", {245}},
        {"SELECT COALESCE(NULL, 'a', 1)", {245}},
        {"SELECT 1 UNION ALL SELECT 'a'", {245}},
        {"DELETE FROM PD WHERE EXISTS (SELECT 1 FROM PN WHERE PN.A = PD.D)", {241}},
    };
    for (const CasoError& c : errores) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT COUNT(*), MAX(A) FROM PT"), "2,a");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM PD"), "3");
}

// The numeric functions give their argument's type as the server's do, and SQLite's forms of
// them, or of a number or a name, are refused as the server refuses them (nothing of the batch run).
TEST_F(Tsql, LasFuncionesDanElTipoDelServidor) {
    cn.Execute("CREATE TABLE FN (ID int NOT NULL PRIMARY KEY, M money NULL, D decimal(5,2) NULL)\n"
               "INSERT INTO FN (ID, M, D) VALUES (1, 1.5, 1.05)");
    const CasoConsulta casos[] = {
        {"SELECT POWER(2, -1), POWER(2, 0.5), POWER(2, 10), POWER(-8, 2), POWER(2, 30)", "0,1,1024,64,1073741824"},
        {"SELECT POWER(1.05, 2), POWER(2.0, -1), POWER(D, 2), POWER(M, 2), CAST(POWER(CAST(2 AS float), 0.5) * 1000 AS int) "
         "FROM FN", "1.1,0.5,1.1,2.25,1414"},
        {"SELECT DEGREES(1), RADIANS(180), CAST(RADIANS(180.0) * 100 AS int), CAST(EXP(1) * 100 AS int)", "57,3,314,271"},
        {"SELECT CHAR(65), CHAR(255), ISNULL(CHAR(256), 'n'), ISNULL(CHAR(-1), 'n'), LEN(CHAR(0))", "A,ÿ,n,n,1"},
        {"SELECT TRIM(' a '), LTRIM(' a'), LEN('abc'), 12, \"ID\" FROM FN", "a,a,3,12,1"},
    };
    Comprueba(casos);
    const CasoError errores[] = {
        {"SELECT EXP(1000)", {3623}},
        {"SELECT POWER(-8, 0.5)", {3623}},
        {"SELECT POWER(2, 31)", {232}},
        {"UPDATE FN SET M = POWER(-8.0, 0.5)", {3623, 3621}},
        {"INSERT INTO FN (ID) VALUES (2)\nSELECT TRIM('xxaxx', 'x')", {174}},
        {"INSERT INTO FN (ID) VALUES (2)\nSELECT dbo.LEN('abc')", {4121}},
        {"INSERT INTO FN (ID) VALUES (2)\nSELECT \uff11\uff12", {102}},
        {"INSERT INTO FN (ID) VALUES (2)\nSELECT 1\uff12", {102}},
        {"SELECT \"abc\" FROM FN", {207}},
        {"SELECT \"abc\"", {207}},
    };
    for (const CasoError& c : errores) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT COUNT(*), MAX(M) FROM FN"), "1,1.5");
}

// The schema's answers as the server's: TRUNCATE starts the IDENTITY over at its seed, and takes
// no WHERE, no view and no table a key refers to; an index's storage options; a column added
// UNIQUE; a trigger of several events goes by its own name; a # table (the session's on the
// server) is refused when made, nothing made; a name taken is 2714 in the server's words, an
// index's 1913.
TEST_F(Tsql, EsquemaComoElServidor) {
    cn.Execute("CREATE TABLE TS (ID int IDENTITY(100,10) NOT NULL, A varchar(10) NULL)\n"
               "CREATE TABLE TU (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, A varchar(10) NULL)\n"
               "CREATE TABLE TN (ID int IDENTITY(-5,1) NOT NULL, A varchar(10) NULL)\n"
               "CREATE TABLE TT (A int NULL)\n"
               "CREATE TABLE BITA (X varchar(20) NULL)\n"
               "INSERT INTO TS (A) VALUES ('a'), ('b')\nINSERT INTO TU (A) VALUES ('a'), ('b')\n"
               "INSERT INTO TN (A) VALUES ('a'), ('b')\nINSERT INTO TT (A) VALUES (1)");
    EXPECT_EQ(Nativos("TRUNCATE TABLE TS\nTRUNCATE TABLE dbo.TU\nTRUNCATE TABLE TN\nTRUNCATE TABLE TT"), std::vector<long>{});
    cn.Execute("INSERT INTO TS (A) VALUES ('c'), ('d')\nINSERT INTO TU (A) VALUES ('c')\nINSERT INTO TN (A) VALUES ('c')");
    EXPECT_EQ(Filas("SELECT ID, A FROM TS ORDER BY ID"), "100,c|110,d");
    EXPECT_EQ(Filas("SELECT ID, A FROM TU"), "1,c");
    EXPECT_EQ(Filas("SELECT ID, A FROM TN"), "-5,c");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM TT"), "0");
    // A DELETE keeps the counter, as on the server.
    cn.Execute("DELETE FROM TS\nINSERT INTO TS (A) VALUES ('e')");
    EXPECT_EQ(Filas("SELECT ID FROM TS"), "120");
    cn.Execute("TRUNCATE TABLE TS\nINSERT INTO TS (A) VALUES ('f')");
    EXPECT_EQ(Filas("SELECT ID FROM TS"), "100");
    // TRUNCATE takes a table's name alone; a view, or a table a key refers to, stays as it is.
    cn.Execute("INSERT INTO TS (A) VALUES ('g')\nCREATE VIEW VTS AS SELECT ID FROM TS\n"
               "CREATE TABLE TP (ID int NOT NULL PRIMARY KEY)\nINSERT INTO TP (ID) VALUES (1)");
    cn.Execute("CREATE TABLE TH (P int NULL REFERENCES TP (ID))\nINSERT INTO TH (P) VALUES (1)");
    const CasoError vaciados[] = {
        {"TRUNCATE TABLE TS WHERE ID > 100", {156}},
        {"TRUNCATE TABLE dbo.TS x", {102}},
        {"TRUNCATE TABLE VTS", {4701}},
        {"TRUNCATE TABLE TP", {4712}},
    };
    for (const CasoError& c : vaciados) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    cn.Execute("INSERT INTO TS (A) VALUES ('h')");
    EXPECT_EQ(Filas("SELECT ID FROM TS ORDER BY ID"), "100|110|120");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM TP"), "1");
    EXPECT_EQ(Nativos("TRUNCATE TABLE TH"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM TH"), "0");
    // An index's options of storage mean nothing here; those that change what it does stay refused.
    const CasoError indices[] = {
        {"CREATE INDEX IX_TS_A ON TS (A) WITH (FILLFACTOR = 80)", {}},
        {"CREATE UNIQUE NONCLUSTERED INDEX IX_TS_ID ON dbo.TS (ID DESC) WITH (PAD_INDEX = OFF, IGNORE_DUP_KEY = OFF, "
         "ALLOW_PAGE_LOCKS = ON) ON [PRIMARY]",
         {}},
        {"CREATE INDEX IX_TU_A ON TU (A) ON [PRIMARY]", {}},
        {"CREATE UNIQUE INDEX IX_TU_ID ON TU (ID) WITH (IGNORE_DUP_KEY = ON)", {102}},
        {"CREATE INDEX IX_TU_B ON TU (A) WITH (FILLFACTOR = 80) x", {102}},
    };
    for (const CasoError& c : indices) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_T%' ORDER BY name"),
              "IX_TS_A|IX_TS_ID|IX_TU_A");
    // A column added UNIQUE to a table with rows, its key kept; one added without it.
    EXPECT_EQ(Nativos("ALTER TABLE TU ADD COD2 varchar(10) NULL UNIQUE, COD3 varchar(10) NULL CONSTRAINT UQ_TU_3 UNIQUE"),
              std::vector<long>{});
    EXPECT_EQ(Nativos("ALTER TABLE TU ADD COD4 varchar(10) NULL"), std::vector<long>{});
    EXPECT_EQ(Nativos("UPDATE TU SET COD2 = 'x', COD3 = 'y'\nINSERT INTO TU (A, COD2, COD4) VALUES ('d', 'x', 'z')"),
              (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Nativos("INSERT INTO TU (A, COD2, COD3, COD4) VALUES ('d', 'w', 'y', 'z')"), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Nativos("INSERT INTO TU (A, COD2, COD3, COD4) VALUES ('d', 'w', 'v', 'z')"), std::vector<long>{});
    // A trigger of several events: made, fires, and DROP TRIGGER drops it whole.
    cn.Execute("CREATE TRIGGER T2 ON TT AFTER INSERT, UPDATE AS INSERT INTO BITA (X) SELECT 'ok' FROM inserted i");
    cn.Execute("INSERT INTO TT (A) VALUES (2)");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM BITA"), "1");
    EXPECT_EQ(Nativos("DROP TRIGGER T2"), std::vector<long>{});
    cn.Execute("INSERT INTO TT (A) VALUES (3)\nUPDATE TT SET A = 4");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM BITA"), "1");
    EXPECT_EQ(Nativos("DROP TRIGGER T2"), std::vector<long>{3701});
    EXPECT_EQ(cn.Errors()[0].Description, "Cannot drop the trigger 'T2', because it does not exist or you do not have permission.");
    EXPECT_EQ(Nativos("DROP TRIGGER IF EXISTS T2"), std::vector<long>{});
    cn.Execute("CREATE TRIGGER T3 ON TT AFTER DELETE AS INSERT INTO BITA (X) SELECT 'borra' FROM deleted");
    EXPECT_EQ(Nativos("DROP TRIGGER dbo.t3"), std::vector<long>{});
    cn.Execute("DELETE FROM TT");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM BITA"), "1");
    // A # table, under the schema's name too: refused, nothing made, also for the file reopened.
    for (const char* sql : {"CREATE TABLE #tw (a int NULL)", "CREATE TABLE [##tw] (a int NULL)", "CREATE TABLE dbo.#tw (a int NULL)",
                            "CREATE TABLE [dbo].[#tw] (a int NULL)"})
        EXPECT_EQ(Nativos(sql), std::vector<long>{102}) << sql;
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%tw'"), "0");
    cn.Close();
    cn.Open(Texto());
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%tw'"), "0");
    EXPECT_EQ(Nativos("SELECT * FROM [#tw]"), std::vector<long>{208});
    // Names taken.
    EXPECT_EQ(Nativos("CREATE TABLE TT (B int NULL)"), std::vector<long>{2714});
    EXPECT_EQ(cn.Errors()[0].Description, "There is already an object named 'TT' in the database.");
    EXPECT_EQ(Nativos("CREATE INDEX IX_TS ON TS (A)"), std::vector<long>{});
    EXPECT_EQ(Nativos("CREATE INDEX IX_TS ON TS (ID)"), std::vector<long>{1913});
    EXPECT_EQ(cn.Errors()[0].Description,
              "The operation failed because an index or statistics with name 'IX_TS' already exists on table 'TS'.");
}

// DROP TRIGGER of a trigger made for one, two or all three events: no write fires it after.
TEST_F(Tsql, UnTriggerBorradoNoDisparaEnNingunEvento) {
    cn.Execute("CREATE TABLE TT (A int NULL)\nCREATE TABLE BITA (X varchar(20) NULL)\nINSERT INTO TT (A) VALUES (1)");
    for (const char* eventos : {"INSERT", "DELETE", "UPDATE, DELETE", "INSERT, UPDATE", "INSERT, UPDATE, DELETE"}) {
        cn.Execute(QString("CREATE TRIGGER TX ON TT AFTER %1 AS INSERT INTO BITA (X) SELECT 'disparo' FROM inserted "
                           "UNION ALL SELECT 'disparo' FROM deleted").arg(eventos));
        cn.Execute("INSERT INTO TT (A) VALUES (2)\nUPDATE TT SET A = 3 WHERE A = 2\nDELETE FROM TT WHERE A = 3");
        EXPECT_NE(Filas("SELECT COUNT(*) FROM BITA"), "0") << eventos;
        EXPECT_EQ(Nativos("DROP TRIGGER TX"), std::vector<long>{}) << eventos;
        cn.Execute("DELETE FROM BITA\nINSERT INTO TT (A) VALUES (2)\nUPDATE TT SET A = 3 WHERE A = 2\nDELETE FROM TT WHERE A = 3");
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM BITA"), "0") << eventos;
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'TX%'"), "0") << eventos;
    }
    // Several at once, each whole; one not there is 3701 and the others still go.
    cn.Execute("CREATE TRIGGER T2 ON TT AFTER INSERT, DELETE AS INSERT INTO BITA (X) SELECT '2' FROM inserted UNION ALL "
               "SELECT '2' FROM deleted\n"
               "GO\nCREATE TRIGGER T3 ON TT AFTER UPDATE AS INSERT INTO BITA (X) SELECT '3' FROM inserted");
    EXPECT_EQ(Nativos("DROP TRIGGER T2, dbo.T3"), std::vector<long>{});
    cn.Execute("INSERT INTO TT (A) VALUES (2)\nUPDATE TT SET A = 3 WHERE A = 2\nDELETE FROM TT WHERE A = 3");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM BITA"), "0");
    cn.Execute("CREATE TRIGGER T4 ON TT AFTER INSERT AS INSERT INTO BITA (X) SELECT '4' FROM inserted");
    EXPECT_EQ(Nativos("DROP TRIGGER T9, T4"), std::vector<long>{3701});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'T4'"), "0");
    // A trigger of one event named as another's part is no part of it.
    cn.Execute("CREATE TRIGGER X_INSERT ON TT AFTER INSERT AS INSERT INTO BITA (X) SELECT 'x' FROM inserted");
    EXPECT_EQ(Nativos("DROP TRIGGER X"), std::vector<long>{3701});
    cn.Execute("INSERT INTO TT (A) VALUES (5)");
    EXPECT_EQ(Filas("SELECT X FROM BITA"), "x");
    EXPECT_EQ(Nativos("DROP TRIGGER X_INSERT"), std::vector<long>{});
    // A # trigger would be the file's for good: refused, nothing made.
    EXPECT_EQ(Nativos("CREATE TRIGGER #tr ON TT AFTER INSERT AS INSERT INTO BITA (X) VALUES ('t')"), std::vector<long>{102});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '#tr%'"), "0");
}

// A recursive common table expression stops at the server's bound: 100 levels past the anchors,
// or OPTION (MAXRECURSION n) (0: none), with 530, whatever its anchors and recursive members, in a
// view too; its columns are the caller's only.
TEST_F(Tsql, RecursionConElLimiteDelServidor) {
    cn.Execute("CREATE TABLE FR (ID int NOT NULL PRIMARY KEY, PADRE int NULL)\n"
               "INSERT INTO FR (ID, PADRE) VALUES (1, NULL), (2, 1), (3, 2), (4, 3)\n"
               "CREATE VIEW VR101 AS WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 101) SELECT n FROM r\n"
               "CREATE VIEW VR102 AS WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r");
    const CasoConsulta casos[] = {
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 101) SELECT COUNT(*), MAX(n) FROM r", "101,101"},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 151) SELECT COUNT(*) FROM r OPTION (MAXRECURSION 150)",
         "151"},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 1000) SELECT COUNT(*) FROM r OPTION (MAXRECURSION 0)",
         "1000"},
        {"WITH r AS (SELECT 1 AS n UNION ALL SELECT r.n + 1 FROM r WHERE r.n < 3) SELECT * FROM r", "1|2|3"},
        {"WITH a AS (SELECT ID, 0 AS L FROM FR WHERE PADRE IS NULL UNION ALL SELECT h.ID, x.L + 1 FROM a AS x "
         "JOIN FR h ON h.PADRE = x.ID) SELECT * FROM a ORDER BY ID", "1,0|2,1|3,2|4,3"},
        {"WITH a (I, N) AS (SELECT ID, 'x' FROM FR WHERE ID = 3 UNION ALL SELECT h.PADRE, a.N + 'x' FROM a "
         "INNER JOIN FR h ON h.ID = a.I WHERE h.PADRE IS NOT NULL), b AS (SELECT COUNT(*) AS C FROM a) "
         "SELECT a.*, b.C FROM a, b ORDER BY I", "1,xxx,3|2,xx,3|3,x,3"},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT TOP 5 n FROM r", "1|2|3|4|5"},
        // two anchors, two recursive members: every row carries its level
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT 1001 UNION ALL SELECT n + 1 FROM r WHERE n % 1000 < 101) "
         "SELECT COUNT(*), MAX(n) FROM r", "202,1101"},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 101 AND n % 2 = 1 UNION ALL "
         "SELECT x.n + 1 FROM r AS x WHERE x.n < 101 AND x.n % 2 = 0) SELECT COUNT(*), MAX(n) FROM r", "101,101"},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 151 AND n % 2 = 1 UNION ALL "
         "SELECT n + 1 FROM r WHERE n < 151 AND n % 2 = 0) SELECT COUNT(*) FROM r OPTION (MAXRECURSION 150)", "151"},
        // a view's: 100 levels
        {"SELECT COUNT(*), MAX(n) FROM VR101", "101,101"},
    };
    Comprueba(casos);
    const CasoError errores[] = {
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 102) SELECT COUNT(*) FROM r", {530}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n FROM r) SELECT n FROM r", {530}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 12) SELECT n FROM r OPTION (MAXRECURSION 10)", {530}},
        {"WITH r(n) AS (SELECT 1 UNION SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r", {252}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r OPTION (MAXRECURSION 32768)", {310}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT 1001 UNION ALL SELECT n + 1 FROM r WHERE n % 1000 < 102) SELECT COUNT(*) FROM r",
         {530}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n % 2 = 1 UNION ALL SELECT n + 1 FROM r WHERE n % 2 = 0) "
         "SELECT COUNT(*) FROM r",
         {530}},
        {"WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 152 AND n % 2 = 1 UNION ALL "
         "SELECT n + 1 FROM r WHERE n < 152 AND n % 2 = 0) SELECT COUNT(*) FROM r OPTION (MAXRECURSION 150)",
         {530}},
        {"SELECT COUNT(*) FROM VR102", {530}},
        {"CREATE VIEW VR5 AS WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r "
         "OPTION (MAXRECURSION 5)",
         {156}},
    };
    for (const CasoError& c : errores) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Nativos("WITH r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 102) SELECT COUNT(*) FROM r"),
              std::vector<long>{530});
    EXPECT_EQ(cn.Errors()[0].Description,
              "The statement terminated. The maximum recursion 100 has been exhausted before statement completion.");
}

// SET: a value that is the engine's own behaviour is taken, XACT_ABORT and LOCK_TIMEOUT are
// built, any other option or value is refused and nothing of its batch runs (the INSERT after it).
TEST_F(Tsql, OpcionesDeSetTomadasOConstruidasORechazadas) {
    cn.Execute("CREATE TABLE S0 (ID int NOT NULL, LANGUAGE varchar(5) NULL)\n"
               "INSERT INTO S0 (ID) VALUES (1), (2), (3), (4)");
    const CasoError casos[] = {
        // what the program sends, each alone and as the stock lookup sends them
        {"SET QUOTED_IDENTIFIER ON", {}},
        {"SET QUOTED_IDENTIFIER OFF", {102}},
        {"SET ANSI_NULLS ON", {}},
        {"SET ANSI_NULLS OFF", {102}},
        {"SET ANSI_PADDING ON", {}},
        {"SET ANSI_PADDING OFF", {102}},
        {"SET ANSI_WARNINGS ON", {}},
        {"SET ANSI_WARNINGS OFF", {102}},
        {"SET ARITHABORT ON", {}},
        {"SET ARITHABORT OFF", {}},
        {"SET CONCAT_NULL_YIELDS_NULL ON", {}},
        {"SET CONCAT_NULL_YIELDS_NULL OFF", {102}},
        {"SET NUMERIC_ROUNDABORT OFF", {}},
        {"SET NUMERIC_ROUNDABORT ON", {102}},
        {"SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; SET ARITHABORT ON; "
         "SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF;", {}},
        {"SET NOCOUNT ON", {}},
        {"SET NOCOUNT OFF", {}},
        {"SET NOCOUNT MAYBE", {102}},
        {"SET NOCOUNT", {102}},
        {"SET LOCK_TIMEOUT 0", {}},
        {"SET LOCK_TIMEOUT -1", {}},
        {"SET DATEFORMAT dmy", {}},
        {"SET DATEFORMAT mdy", {2741}},
        {"SET LANGUAGE 'Español'", {}},
        {"SET LANGUAGE 'English'", {2741}},
        // several options in one SET, each with its value taken
        {"SET ANSI_NULLS, QUOTED_IDENTIFIER ON", {}},
        {"SET ANSI_NULLS, QUOTED_IDENTIFIER OFF", {102}},
        {"SET ANSI_NULLS, NOEXEC ON", {102}},
        {"SET STATISTICS IO, TIME OFF", {}},
        {"SET STATISTICS IO ON", {}},
        {"SET STATISTICS IO, TIME ON", {}},
        {"SET STATISTICS PROFILE ON", {102}},
        // options that would change what runs: off as the engine runs, on refused
        {"SET NOEXEC OFF", {}},
        {"SET NOEXEC ON", {102}},
        {"SET FMTONLY OFF", {}},
        {"SET FMTONLY ON", {102}},
        {"SET PARSEONLY ON", {102}},
        {"SET SHOWPLAN_TEXT OFF", {}},
        {"SET SHOWPLAN_TEXT ON", {102}},
        {"SET SHOWPLAN_ALL ON", {102}},
        {"SET IMPLICIT_TRANSACTIONS OFF", {}},
        {"SET IMPLICIT_TRANSACTIONS ON", {102}},
        {"SET ANSI_DEFAULTS ON", {102}},
        {"SET ROWCOUNT 0", {}},
        {"SET ROWCOUNT 1", {102}},
        {"SET ROWCOUNT 00", {}},
        // what an administrator's script begins with: values the engine meets or goes beyond
        {"SET TEXTSIZE 2147483647", {}},
        {"SET TEXTSIZE 2147483646", {102}},
        {"SET TEXTSIZE 3", {102}},
        {"SET DATEFIRST 7", {102}},
        {"SET DEADLOCK_PRIORITY LOW", {}},
        {"SET DEADLOCK_PRIORITY HIGH", {102}},
        {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED", {}},
        {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED", {102}},
        {"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", {102}},
        {"SET XACT_ABORT OFF", {}},
        // a column named as an option is a column
        {"UPDATE S0 SET LANGUAGE = 'es' WHERE ID = 1", {}},
    };
    for (const CasoError& c : casos) {
        const QString sql = QString::fromUtf8(c.sql) + "\nINSERT INTO S0 (ID) VALUES (9)";
        EXPECT_EQ(Nativos(sql), c.nativos) << c.sql;
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM S0 WHERE ID = 9"), c.nativos.empty() ? "1" : "0") << c.sql;
        cn.Execute("DELETE FROM S0 WHERE ID = 9");
    }
    cn.Execute("SET LOCK_TIMEOUT -1");
    // Inside a trigger's body: taken or refused as in a batch, the trigger not made.
    EXPECT_EQ(Nativos("CREATE TRIGGER TS0 ON S0 AFTER INSERT AS\nSET NOCOUNT ON\nSET XACT_ABORT ON\n"
                      "UPDATE S0 SET LANGUAGE = 'x' WHERE ID IN (SELECT ID FROM inserted)"), std::vector<long>{});
    cn.Execute("INSERT INTO S0 (ID) VALUES (5)");
    EXPECT_EQ(Filas("SELECT LANGUAGE FROM S0 WHERE ID = 5"), "x");
    for (const char* cuerpo : {"SET ANSI_NULLS OFF", "SET ROWCOUNT 1", "SET XACT_ABORT OFF", "SET IDENTITY_INSERT S0 ON"}) {
        EXPECT_EQ(Nativos(QString("CREATE TRIGGER TS1 ON S0 AFTER DELETE AS\n%1\nDELETE FROM S0 WHERE ID = 1").arg(cuerpo)),
                  std::vector<long>{102}) << cuerpo;
        EXPECT_EQ(Filas("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TS1'"), "0") << cuerpo;
    }
}

// SET XACT_ABORT ON: an error undoes the open transaction and ends the batch, in this batch and
// the connection's later ones; OFF, the statement alone fails and the batch goes on.
TEST_F(Tsql, XactAbortDeshaceLaTransaccionYAcabaElLote) {
    cn.Execute("CREATE TABLE XA (ID int NOT NULL PRIMARY KEY)\nINSERT INTO XA (ID) VALUES (1)");
    const char* lote = "BEGIN TRAN\nINSERT INTO XA (ID) VALUES (2)\nINSERT INTO XA (ID) VALUES (1)\n"
                       "INSERT INTO XA (ID) VALUES (3)\nCOMMIT";
    EXPECT_EQ(Nativos(lote), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT ID FROM XA ORDER BY ID"), "1|2|3");
    cn.Execute("DELETE FROM XA WHERE ID > 1");
    cn.Execute("SET XACT_ABORT ON");
    EXPECT_EQ(Nativos(lote), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(Filas("SELECT ID FROM XA ORDER BY ID"), "1");
    // Outside a transaction the batch ends at the error.
    EXPECT_EQ(Nativos("INSERT INTO XA (ID) VALUES (1)\nINSERT INTO XA (ID) VALUES (4)"), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT ID FROM XA ORDER BY ID"), "1");
    cn.Execute("SET XACT_ABORT OFF");
    EXPECT_EQ(Nativos("INSERT INTO XA (ID) VALUES (1)\nINSERT INTO XA (ID) VALUES (4)"), (std::vector<long>{2627, 3621}));
    EXPECT_EQ(Filas("SELECT ID FROM XA ORDER BY ID"), "1|4");
}

// ROLLBACK TRANSACTION with a name undoes the transaction of that name or back to the savepoint
// of that name (the transaction open, @@TRANCOUNT as it was); another name is 6401, nothing undone.
TEST_F(Tsql, PuntosDeGuardadoYNombresDeTransaccion) {
    cn.Execute("CREATE TABLE SV (ID int NOT NULL PRIMARY KEY)\n"
               "CREATE TABLE SI (ID int IDENTITY(1,1) NOT NULL, C varchar(5) NULL)");
    EXPECT_EQ(Nativos("BEGIN TRAN T1\nINSERT INTO SV (ID) VALUES (1)\nROLLBACK TRAN OTRO"), std::vector<long>{6401});
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "1");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM SV"), "1");
    EXPECT_EQ(Nativos("ROLLBACK TRAN t1"), std::vector<long>{6401});  // a transaction's name as written
    EXPECT_EQ(Nativos("ROLLBACK TRAN T1"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM SV"), "0");
    // In one batch.
    EXPECT_EQ(Nativos("BEGIN TRAN\nINSERT INTO SV (ID) VALUES (2)\nSAVE TRAN sp\nINSERT INTO SV (ID) VALUES (3)\n"
                      "ROLLBACK TRAN sp\nINSERT INTO SV (ID) VALUES (4)\nCOMMIT"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID FROM SV ORDER BY ID"), "2|4");
    // Across batches, nested in a second BEGIN, two savepoints.
    for (const char* paso : {"BEGIN TRANSACTION", "BEGIN TRAN", "INSERT INTO SV (ID) VALUES (5)", "SAVE TRANSACTION a",
                             "INSERT INTO SV (ID) VALUES (6)", "SAVE TRAN b", "INSERT INTO SV (ID) VALUES (7)",
                             "ROLLBACK TRANSACTION b"})
        EXPECT_EQ(Nativos(paso), std::vector<long>{}) << paso;
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "2");
    EXPECT_EQ(Filas("SELECT ID FROM SV WHERE ID > 4 ORDER BY ID"), "5|6");
    EXPECT_EQ(Nativos("ROLLBACK TRAN a"), std::vector<long>{});
    EXPECT_EQ(Nativos("ROLLBACK TRAN b"), std::vector<long>{6401});  // gone with what came after a
    EXPECT_EQ(Filas("SELECT ID FROM SV WHERE ID > 4 ORDER BY ID"), "5");
    cn.Execute("COMMIT\nCOMMIT");
    EXPECT_EQ(Filas("SELECT ID FROM SV ORDER BY ID"), "2|4|5");
    EXPECT_EQ(Nativos("SAVE TRAN sp"), std::vector<long>{628});
    EXPECT_EQ(Nativos("INSERT INTO SV (ID) VALUES (8)\nSAVE TRAN"), std::vector<long>{156});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM SV WHERE ID = 8"), "0");
    // Two savepoints of one name: back to the latest; one rolled back to is kept.
    cn.Execute("DELETE FROM SV");
    EXPECT_EQ(Nativos("BEGIN TRAN\nINSERT INTO SV (ID) VALUES (3)\nSAVE TRAN s\nINSERT INTO SV (ID) VALUES (4)\nSAVE TRAN s\n"
                      "INSERT INTO SV (ID) VALUES (5)\nROLLBACK TRAN s\nCOMMIT"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID FROM SV ORDER BY ID"), "3|4");
    cn.Execute("DELETE FROM SV");
    EXPECT_EQ(Nativos("BEGIN TRAN\nSAVE TRAN s\nINSERT INTO SV (ID) VALUES (1)\nROLLBACK TRAN s\nINSERT INTO SV (ID) VALUES (2)\n"
                      "ROLLBACK TRAN s\nCOMMIT"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM SV"), "0");
    EXPECT_EQ(Filas("SELECT @@TRANCOUNT"), "0");
    // The IDENTITY values handed out before the rollback stay handed out.
    cn.Execute("BEGIN TRAN\nINSERT INTO SI (C) VALUES ('a')\nSAVE TRAN s\nINSERT INTO SI (C) VALUES ('b')\n"
               "ROLLBACK TRAN s\nINSERT INTO SI (C) VALUES ('c')\nCOMMIT");
    EXPECT_EQ(Filas("SELECT ID, C FROM SI ORDER BY ID"), "1,a|3,c");
}

// SQLite's own syntax is the server's syntax error, each beside the T-SQL form that answers; the
// forms the server takes (OPTION (RECOMPILE), a "]" doubled in a bracketed name) are taken, and
// an IF before GO has no statement.
TEST_F(Tsql, LaSintaxisDeSqliteEsErrorDelServidor) {
    cn.Execute("CREATE TABLE SQ (ID int NOT NULL, C varchar(10) NULL)\nCREATE TABLE SQ2 (ID int NOT NULL, D varchar(10) NULL)\n"
               "INSERT INTO SQ (ID, C) VALUES (1, 'a'), (2, NULL), (3, 'b')\nINSERT INTO SQ2 (ID, D) VALUES (1, 'x')\n"
               "CREATE INDEX IX_SQ ON SQ (ID)");
    const CasoError casos[] = {
        {"SELECT ID FROM SQ LIMIT 1", {102}},
        {"SELECT ID FROM SQ ORDER BY ID LIMIT 1 OFFSET 1", {102}},
        {"SELECT TOP 1 ID FROM SQ ORDER BY ID", {}},
        {"SELECT ID FROM SQ ORDER BY C NULLS LAST", {102}},
        {"SELECT ID FROM SQ ORDER BY C", {}},
        {"SELECT * FROM SQ NATURAL JOIN SQ2", {102}},
        {"SELECT * FROM SQ JOIN SQ2 USING (ID)", {102}},
        {"SELECT * FROM SQ JOIN SQ2 ON SQ.ID = SQ2.ID", {}},
        {"SELECT ID FROM SQ WHERE (ID, C) = (1, 'a')", {102}},
        {"SELECT ID FROM SQ WHERE (ID, C) IN (SELECT ID, D FROM SQ2)", {102}},
        {"SELECT ID FROM SQ WHERE (ID) = (1) AND ID IN (1, 2) AND (ISNULL(C, 'a') = 'a')", {}},
        {"SELECT ID FROM SQ WHERE (SELECT COUNT(*) FROM SQ a, SQ2 b) > 0 AND ID = 1", {}},
        {"SELECT C || 'x' FROM SQ", {102}},
        {"SELECT C + 'x' FROM SQ", {}},
        {"SELECT COUNT(*) FILTER (WHERE ID > 1) FROM SQ", {156}},
        {"SELECT COUNT(CASE WHEN ID > 1 THEN 1 END) FROM SQ", {}},
        {"SELECT ID FROM SQ WHERE C = 'A' COLLATE (NOLOCK) NOCASE", {102}},
        {"SELECT ID FROM SQ WHERE C = 'A' COLLATE Modern_Spanish_CI_AS", {}},
        {"SELECT ID FROM SQ OPTION (RECOMPILE)", {}},
        {"SELECT ID FROM SQ OPTION (RECOMPILE, MAXDOP 1)", {}},
        {"SELECT ID FROM SQ OPTION (RECOMPILE) WHERE ID = 1", {156}},
        {"CREATE TABLE [a]]b] ([I]]D] int NULL)\nINSERT INTO [a]]b] ([I]]D]) VALUES (1)", {}},
        {"DELETE FROM SQ WHERE C ISNULL", {102}},
        {"DELETE FROM SQ WHERE C NOTNULL AND ID = 9", {102}},
        {"SELECT ID FROM SQ WHERE C NOT NULL", {156}},
        {"SELECT ID FROM SQ WHERE (C) NOT NULL OR ID = 1", {156}},
        {"SELECT ID FROM SQ WHERE C IS NOT NULL AND C IS NULL OR NOT NULL IS NULL", {}},
        {"SELECT ID FROM SQ WHERE ISNULL(C, 'a') = 'a' AND C NOT LIKE 'x%' AND ID NOT IN (9)", {}},
        {"SELECT ID FROM SQ INDEXED BY IX_SQ WHERE ID = 1", {156}},
        {"DELETE FROM SQ NOT INDEXED WHERE ID = 9", {156}},
    };
    for (const CasoError& c : casos) EXPECT_EQ(Nativos(QString::fromUtf8(c.sql)), c.nativos) << c.sql;
    EXPECT_EQ(Filas("SELECT [x]]] = [I]]D] FROM [a]]b]"), "1");
    EXPECT_EQ(Filas("SELECT name FROM sqlite_master WHERE name LIKE 'a_b'"), "a]b");
    EXPECT_EQ(Filas("SELECT ID FROM SQ WHERE C = 'B' OPTION (RECOMPILE)"), "3");
    // IF EXISTS (...) and then GO: the statement after GO is no body of it.
    EXPECT_EQ(Nativos("IF EXISTS (SELECT 1 FROM SQ)\nGO\nINSERT INTO SQ (ID) VALUES (9)"), std::vector<long>{102});
    EXPECT_EQ(Nativos("IF EXISTS (SELECT 1 FROM SQ)\nINSERT INTO SQ (ID) VALUES (8)\nGO\nINSERT INTO SQ (ID) VALUES (7)"),
              std::vector<long>{});
    EXPECT_EQ(Filas("SELECT ID FROM SQ WHERE ID > 3 ORDER BY ID"), "7|8");
    // TOP (n) on an UPDATE or a DELETE writes n of the rows that match.
    cn.Execute("CREATE TABLE UT (ID int NOT NULL, V int NULL)\nINSERT INTO UT (ID, V) VALUES (1, 0), (2, 0), (3, 0), (4, 0)");
    EXPECT_EQ(Nativos("UPDATE TOP (1) UT SET V = 1 WHERE ID > 1"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*), SUM(CASE WHEN ID > 1 THEN 1 ELSE 0 END) FROM UT WHERE V = 1"), "1,1");
    EXPECT_EQ(Nativos("UPDATE TOP (10) dbo.UT SET V = V + 1"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT SUM(V) FROM UT"), "5");
    EXPECT_EQ(Nativos("DELETE TOP (2) FROM UT WHERE V = 1"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*), SUM(V) FROM UT"), "2,3");
    EXPECT_EQ(Nativos("DELETE TOP (50) PERCENT UT"), std::vector<long>{});
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM UT"), "1");
}
