// INSERT and UPDATE builders over the shared field/value list.
#include "BaseDePrueba.h"

#include "platform/Regional.h"

class ConstructoresTest : public BaseDePrueba {
protected:
    void TearDown() override {
        Regional::Fijar(Regional{});
        BaseDePrueba::TearDown();
    }
};

TEST_F(ConstructoresTest, InsertYUpdate) {
    ListaSentencias l(1);
    AgregarCampoValor("Maquina", "PC1", "'", true);
    AgregarCampoValor("Usuario", "ANA", "'", false);
    ArmarSentenciaSQL(gCamposValores(), l, "Control_Acceso", false, QString());
    AgregarCampoValor("A", "1", "@", true);
    AgregarCampoValor("B", "X", "'", false);
    QString cond = "ID = 5";
    ArmarSentenciaSQL(gCamposValores(), l, "T", true, cond);
    EXPECT_EQ(cond, " WHERE ID = 5");
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')");
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "UPDATE T SET A = 1,B = 'X'  WHERE ID = 5");
    EXPECT_EQ(l[4], "");
    // The pair list is left with one empty pair.
    ASSERT_EQ(gCamposValores().size(), 1u);
    EXPECT_TRUE(gCamposValores()[0].Campo.isEmpty());

    ListaSentencias m(1);
    AgregarCampoValor("A", "2", "@", true);
    ArmarSentenciaSQL(gCamposValores(), m, "T", false, QString(), true);
    EXPECT_EQ(m[1], "INSERT INTO T (A) VALUES (2)");
    ArmarSentenciaSQL(gCamposValores(), m, "T", true, QString("where ID = 1"));  // kept pairs serve again
    EXPECT_EQ(m[3], "UPDATE T SET A = 2 where ID = 1");
    AgregarCampoValor("A", "2", "@", true);
    ArmarSentenciaSQL(gCamposValores(), m, "T", true, QString());
    EXPECT_EQ(m[5], "UPDATE T SET A = 2  WHERE ");
}

TEST_F(ConstructoresTest, LiteralesDeLosValores) {
    struct Caso {
        const char* valor;
        const char* tipo;
        const char* literal;
    };
    const Caso casos[] = {
        {"O'Neil", "'", "'O''Neil'"}, {"null", "'", "Null"},  {"Null", "@", "Null"},     {"NULL", "x", "Null"},
        {" NULL", "'", "' NULL'"},    {"abc", "@", "0"},      {"1234.5", "@", "1234.5"}, {"", "@", "0"},
    };
    for (const auto& c : casos) {
        AgregarCampoValor("C", c.valor, c.tipo, true);
        EXPECT_EQ(gCamposValores().back().Valor.toStdString(), std::string(c.literal)) << c.valor;
    }
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    Regional::Fijar(coma);
    AgregarCampoValor("C", "12,5", "@", true);
    EXPECT_EQ(gCamposValores().back().Valor, "12.5");
}

TEST_F(ConstructoresTest, ComillasSeGuardanTalCual) {
    gDbPrincipal().gEsAdmin = true;
    Sql("CREATE TABLE P (NOMBRE varchar(20))");
    ListaSentencias l(1);
    AgregarCampoValor("NOMBRE", "O'Neil", "'", true);
    ArmarSentenciaSQL(gCamposValores(), l, "P", false, QString());
    EXPECT_FALSE(GActualizarDatoScript(l).Fallo);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM P").toString(), "O'Neil");
}

TEST_F(ConstructoresTest, ListaInsertYErroresDeIndice) {
    QString t = " INSERT INTO V_MV_CPTEACCIONES ";
    AgregarCampoValor("A", "1", "@", true);
    AgregarCampoValor("B", "b", "'", false);
    ArmarListaInsert(t, gCamposValores(), true);
    EXPECT_EQ(t, " INSERT INTO V_MV_CPTEACCIONES (A,B) VALUES (1,'b')");
    EXPECT_TRUE(gCamposValores().empty());
    EXPECT_THROW(AgregarCampoValor("A", "1", "@", false), ado::AdoError);
    EXPECT_THROW(ArmarListaInsert(t, gCamposValores(), false), ado::AdoError);
    ListaSentencias sinDimensionar;
    AgregarCampoValor("A", "1", "@", true);
    try {
        ArmarSentenciaSQL(gCamposValores(), sinDimensionar, "T", false, QString());
        FAIL();
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
}

TEST_F(ConstructoresTest, CampoTipado) {
    Sql("CREATE TABLE ART (Codigo varchar(10), DESCRIPCION varchar(50), ACTIVO bit, PRECIO money, "
        "CANT int, FECHA datetime, C29 varchar(29), C30 varchar(30))");
    ado::Recordset rs;
    rs.Open("SELECT * FROM ART", gDbPrincipal().Cnn());
    struct Caso {
        const char* columna;
        const char* valor;
        const char* campo;
        const char* literal;
    };
    const Caso casos[] = {
        {"[Codigo]", "12", "Codigo", "'        12'"},
        {"DESCRIPCION", "  Yerba  ", "DESCRIPCION", "'Yerba'"},
        {"DESCRIPCION", "   ", "DESCRIPCION", "Null"},
        {"ACTIVO", "", "ACTIVO", "'0'"},
        {"ACTIVO", "algo", "ACTIVO", "'1'"},
        {"PRECIO", "10.25", "PRECIO", "10.25"},
        {"CANT", "", "CANT", "0"},
        {"FECHA", "", "FECHA", "Null"},
        {"FECHA", "31/02/2024", "FECHA", "Null"},
        {"FECHA", "05/03/2024", "FECHA", "'2024-03-05T00:00:00'"},
        // Below 30 characters a text is a code, fitted to the column; from 30 on it is trimmed.
        {"C29", " 7 ", "C29", "'                            7'"},
        {"C30", " 7 ", "C30", "'7'"},
    };
    for (const auto& c : casos) {
        QString columna = c.columna;
        AgregaCampoTipado(rs, columna, c.valor, true);
        EXPECT_EQ(columna.toStdString(), std::string(c.campo));
        EXPECT_EQ(gCamposValores().back().Campo.toStdString(), std::string(c.campo));
        EXPECT_EQ(gCamposValores().back().Valor.toStdString(), std::string(c.literal)) << c.columna << " " << c.valor;
    }
    QString falta = "NO_ESTA";
    EXPECT_THROW(AgregaCampoTipado(rs, falta, "1", true), ado::AdoError);
}
