// INSERT and UPDATE builders over the shared field/value list.
#include "BaseDePrueba.h"

#include "platform/Regional.h"

// The fixture resets the regional settings before the base teardown, so a comma decimal symbol set
// by one test does not carry into the next.
class ConstructoresTest : public BaseDePrueba {
protected:
    // Resets the regional settings to their defaults, then runs the base teardown.
    void TearDown() override {
        Regional::Fijar(Regional{});
        BaseDePrueba::TearDown();
    }
};

// Each ArmarSentenciaSQL call adds two entries to the list: the statement, then an empty entry.
// Starting from l(1), that gives "", INSERT, "", UPDATE, "" for a size of 5.
TEST_F(ConstructoresTest, InsertYUpdate) {
    ListaSentencias l(1);
    // A fourth argument of true starts the pair list afresh, and false appends to it. A type of
    // "'" quotes the value, while "@" writes it bare.
    AgregarCampoValor("Maquina", "PC1", "'", true);
    AgregarCampoValor("Usuario", "ANA", "'", false);
    ArmarSentenciaSQL(gCamposValores(), l, "Control_Acceso", false, QString());
    AgregarCampoValor("A", "1", "@", true);
    AgregarCampoValor("B", "X", "'", false);
    QString cond = "ID = 5";
    // cond is passed by reference and gets " WHERE " put in front of it.
    ArmarSentenciaSQL(gCamposValores(), l, "T", true, cond);
    EXPECT_EQ(cond, " WHERE ID = 5");
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')");
    EXPECT_EQ(l[2], "");
    // The two spaces before WHERE come from the builder's own space plus the leading space of the
    // condition.
    EXPECT_EQ(l[3], "UPDATE T SET A = 1,B = 'X'  WHERE ID = 5");
    EXPECT_EQ(l[4], "");
    // The pair list is left with one empty pair.
    ASSERT_EQ(gCamposValores().size(), 1u);
    EXPECT_TRUE(gCamposValores()[0].Campo.isEmpty());

    ListaSentencias m(1);
    AgregarCampoValor("A", "2", "@", true);
    // The extra true keeps the pairs after the statement is built, so the next call can use A = 2
    // again.
    ArmarSentenciaSQL(gCamposValores(), m, "T", false, QString(), true);
    EXPECT_EQ(m[1], "INSERT INTO T (A) VALUES (2)");
    // A condition that already starts with "where" is used as given, after a single space.
    ArmarSentenciaSQL(gCamposValores(), m, "T", true, QString("where ID = 1"));  // kept pairs serve again
    EXPECT_EQ(m[3], "UPDATE T SET A = 2 where ID = 1");
    AgregarCampoValor("A", "2", "@", true);
    ArmarSentenciaSQL(gCamposValores(), m, "T", true, QString());
    // An empty condition still produces " WHERE " with nothing after it.
    EXPECT_EQ(m[5], "UPDATE T SET A = 2  WHERE ");
}

// A text value is quoted with inner quotes doubled. "null" in any case becomes Null whatever the
// type, but a leading space keeps it text. A numeric value with no number in it, including an
// empty one, becomes 0.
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
    // With a comma decimal symbol, "12,5" is read by the workstation setting and written with a
    // dot.
    Regional::Fijar(coma);
    AgregarCampoValor("C", "12,5", "@", true);
    EXPECT_EQ(gCamposValores().back().Valor, "12.5");
}

// Money, whole numbers and days go in as they are, with the literal their text would have made
// (whatever the workstation's decimal symbol).
TEST_F(ConstructoresTest, ValoresTipadosDanElLiteralDeSuTexto) {
    Regional coma;
    coma.decimal = u',';
    coma.miles = u'.';
    // Each amount is tried under both the default and the comma setting, so a literal that
    // depended on the symbol would make the two pairs differ.
    for (const Regional& r : {Regional{}, coma}) {
        Regional::Fijar(r);
        for (const Currency c : {Currency(0), Currency(100), Currency::FromScaled(1005000), Currency::FromScaled(-12345),
                                 Currency::FromScaled(123456789012345LL)}) {
            CamposValores pares;
            AgregarCampoValor(pares, "Importe", c, true);
            // The second pair goes through the value's text as a "@" numeric, which depends on the
            // regional setting. Both pairs must give the same literal.
            AgregarCampoValor(gDbPrincipal(), pares, "Importe", Variant(c).toString(), "@", false);
            ASSERT_EQ(pares.size(), 2u);
            EXPECT_EQ(pares[0].Valor, pares[1].Valor) << c.ToString().toStdString();
        }
    }
    CamposValores pares;
    AgregarCampoValor(pares, "Secuencia", int64_t(40), true);
    AgregarCampoValor(pares, "Vencimiento", QDate(2024, 3, 5), false);
    AgregarCampoValor(pares, "Vencimiento", QDate(), false);
    ASSERT_EQ(pares.size(), 3u);
    EXPECT_EQ(pares[0].Valor, "40");
    // A date becomes a quoted timestamp at midnight, and an invalid QDate becomes NULL.
    EXPECT_EQ(pares[1].Valor, "'2024-03-05T00:00:00'");
    EXPECT_EQ(pares[2].Valor, "NULL");
}

// The one reader of a builder's INSERT, as the lock and the cost-centre object read it.
TEST_F(ConstructoresTest, InsercionArmadaLeidaPorColumna) {
    const QString s = "INSERT INTO MV_ASIENTOS (Fecha,Cuenta,Importe,DETALLE,[DEBE-HABER],USUARIO) VALUES "
                      "('2024-03-05T00:00:00','1101001',100.5,'Cobro, parcial','D','ANA')";
    // Leer takes the statement, a prefix compared without case, and a column that must be present.
    // For the four shapes in the loop at the end it returns no value.
    const auto l = InsercionArmada::Leer(s, "insert into mv_asientos", "CUENTA");
    ASSERT_TRUE(l.has_value());
    // Column names are matched without case, and values keep their quotes.
    EXPECT_EQ(l->Valor("cuenta"), "'1101001'");
    EXPECT_EQ(l->Valor("Importe"), "100.5");
    EXPECT_EQ(l->Valor("Fecha"), "'2024-03-05T00:00:00'");
    // Values are cut at every comma: the detail's comma shifts what follows it.
    EXPECT_EQ(l->Valor("DETALLE"), "'Cobro");
    // Positions start at 1: Fecha 1, Cuenta 2, Importe 3, DETALLE 4, [DEBE-HABER] 5.
    EXPECT_EQ(l->Posicion("[Debe-Haber]"), 5);
    // The cut values run '2024…', '1101001', 100.5, 'Cobro, parcial', 'D', 'ANA'), so position 5
    // holds "parcial'".
    EXPECT_EQ(l->Valor("[DEBE-HABER]"), "parcial'");
    // The column text runs to the end of the statement: the last name is not found alone.
    EXPECT_EQ(l->Posicion("USUARIO"), 0);
    // A column the insert lacks: nothing for the lock; for the cost-centre reading the last
    // item of the column text, past the values.
    EXPECT_EQ(l->Posicion("Periodo"), 0);
    // The column text cut at commas is Fecha, Cuenta, Importe, DETALLE, [DEBE-HABER], "USUARIO)
    // VALUES ('2024…'", then the six remaining value pieces, which makes 12 items. Position 12
    // lies past the 7 values, so Valor is empty.
    EXPECT_EQ(l->PosicionOUltima("Periodo"), 12);
    EXPECT_EQ(l->Valor(l->PosicionOUltima("Periodo")), "");
    EXPECT_EQ(InsercionArmada::Leer("INSERT INTO MV_ASIENTOS (A,B) VALUES ('x',1),", "MV_ASIENTOS", "A")->Valor(7), "1)");
    // Statements the readers pass over.
    for (const char* otra : {"INSERT INTO MV_ASIENTOS (Fecha) VALUES ('x')", "INSERT INTO OTRA (Cuenta) VALUES ('x')",
                             "INSERT INTO MV_ASIENTOS (Cuenta) SELECT 'x'", "INSERT INTO MV_ASIENTOS (Cuenta) VALUES (1)"})
        EXPECT_FALSE(InsercionArmada::Leer(otra, "MV_ASIENTOS", "CUENTA").has_value()) << otra;
}

TEST_F(ConstructoresTest, ComillasSeGuardanTalCual) {
    // The user is made an administrator before the statement runs.
    gDbPrincipal().gEsAdmin = true;
    Sql("CREATE TABLE P (NOMBRE varchar(20))");
    ListaSentencias l(1);
    AgregarCampoValor("NOMBRE", "O'Neil", "'", true);
    ArmarSentenciaSQL(gCamposValores(), l, "P", false, QString());
    // GActualizarDatoScript runs the built list, and Fallo false means it succeeded.
    EXPECT_FALSE(GActualizarDatoScript(l).Fallo);
    // The doubled quote in the built statement is stored as a single quote.
    EXPECT_EQ(Valor("SELECT NOMBRE FROM P").toString(), "O'Neil");
}

TEST_F(ConstructoresTest, ListaInsertYErroresDeIndice) {
    QString t = " INSERT INTO V_MV_CPTEACCIONES ";
    AgregarCampoValor("A", "1", "@", true);
    AgregarCampoValor("B", "b", "'", false);
    // ArmarListaInsert appends "(fields) VALUES (values)" to the given text, and with true it
    // empties the pair list.
    ArmarListaInsert(t, gCamposValores(), true);
    EXPECT_EQ(t, " INSERT INTO V_MV_CPTEACCIONES (A,B) VALUES (1,'b')");
    EXPECT_TRUE(gCamposValores().empty());
    // Once the list is empty, appending with false raises AdoError, and so does building from it.
    EXPECT_THROW(AgregarCampoValor("A", "1", "@", false), ado::AdoError);
    EXPECT_THROW(ArmarListaInsert(t, gCamposValores(), false), ado::AdoError);
    // A default-constructed list has no first entry, and the builder raises AdoError with Number
    // 9.
    ListaSentencias sinDimensionar;
    AgregarCampoValor("A", "1", "@", true);
    try {
        ArmarSentenciaSQL(gCamposValores(), sinDimensionar, "T", false, QString());
        FAIL();
    } catch (const ado::AdoError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
}

// AgregaCampoTipado takes the column type from the open recordset, strips the brackets from the
// passed name, writes the bare name back, and formats the value for that type.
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
    // A column the recordset lacks raises AdoError.
    EXPECT_THROW(AgregaCampoTipado(rs, falta, "1", true), ado::AdoError);
}
