// Lookup-code creation on a copy of the demo database: the four-character code search, existing
// descriptions, the cleaned value, family paths, colours and sizes, the sex mark, and what
// happens when no code can be made or its INSERT fails (another workstation first included).
#include "articles/ElCodigo.h"

#include "AmbienteCodigos.h"
#include "platform/Conversiones.h"
#include "platform/Texto1252.h"

#include <QStringList>

namespace {

// Tests join family levels with this separator, as in "ALIMENTOS" + kY + "SECOS", which is
// expected to give the parent "01" and the child "0101".
const QString kY = Texto1252::Decodificar(QByteArray(1, char(0xFF)));  // separates family levels

// The helpers are static and build their SQL by pasting text, so the codes and descriptions passed
// in must not contain quotes.
class ElCodigoDemo : public AmbienteCodigos {
protected:
    // The brand table holding exactly these codes.
    static void Marcas(const QStringList& codigos) {
        // Emptying the table first makes each case start from exactly the listed codes, so the
        // later row count can be checked as codigos.size() + 1.
        Sql("DELETE FROM V_TA_TIPOARTICULO");
        for (const QString& c : codigos)
            Sql("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('" + c + "', 'MARCA " + c + "')");
    }
    // The code is compared as an exact quoted literal, so leading blanks count: " 046" and "046"
    // are different keys.
    static QString Descripcion(const QString& tabla, const QString& columna, const QString& codigo) {
        return Valor("SELECT DESCRIPCION FROM " + tabla + " WHERE " + columna + " = '" + codigo + "'");
    }
    // Every code a letter prefix can hold is used, and so are the blank and digit ones.
    static QStringList TodoUsado() {
        // One blank-prefix code, nine digit prefixes and 26 letters give 36 codes, each the
        // highest its prefix can hold.
        QStringList l{" 999"};
        for (char d = '1'; d <= '9'; ++d) l << QString(QLatin1Char(d)) + "999";
        for (char c = 'A'; c <= 'Z'; ++c) l << QString(QLatin1Char(c)) + "999";
        return l;
    }
};

}  // namespace

// Cases traced from the table: with "  45" as the highest blank-prefix code, 45 + 1 = 46 is fitted
// as " 046". " 999" fills the blank prefix, so the digit prefixes start at "1000". With all nine
// "n999" codes present, the search moves to "A001".
TEST_F(ElCodigoDemo, FourCharacterCodeSearch) {
    struct Caso {
        const char* nombre;
        QStringList codigos;
        QString esperado;
    };
    QStringList digitos;
    for (char d = '1'; d <= '9'; ++d) digitos << QString(QLatin1Char(d)) + "999";
    const Caso casos[] = {
        {"vacia", {}, "1000"},
        {"con blanco", {"   1", "  45"}, " 046"},
        {"046 ya usado", {"  45", " 046"}, " 047"},
        {"blanco lleno", {" 999"}, "1000"},
        {"1999", {"1000", "1999"}, "2000"},
        {"1235", {"1000", "1234"}, "1235"},
        {"digitos llenos", digitos, "A001"},
        {"A999", digitos + QStringList{"A999"}, "B001"},
        {"A041", digitos + QStringList{"A040"}, "A041"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case rewrites the table, so the row inserted by the previous case does not carry
        // over.
        Marcas(c.codigos);
        QString valor = "NUEVA MARCA";
        // valor is a modifiable QString because ElCodigo may rewrite the caller's text, as later
        // tests show.
        const QString codigo = ElCodigo("V_TA_TipoArticulo", valor);
        EXPECT_EQ(codigo, c.esperado);
        // This checks that the new code was written with the caller's description, not only
        // returned.
        EXPECT_EQ(Descripcion("V_TA_TIPOARTICULO", "IDTIPO", c.esperado), "NUEVA MARCA");
        EXPECT_EQ(Contar("V_TA_TIPOARTICULO"), c.codigos.size() + 1);
    }
}

TEST_F(ElCodigoDemo, NextCodesFollowEachOther) {
    Marcas({"  45"});
    QString a = "PRIMERA", b = "SEGUNDA";
    // The second call sees the row the first call inserted, so the codes follow each other: "
    // 046", then " 047".
    EXPECT_EQ(ElCodigo("v_ta_tipoarticulo", a), " 046");
    EXPECT_EQ(ElCodigo("v_ta_tipoarticulo", b), " 047");
    // Rubro and unit codes are fitted to width 4 as well.
    QString rubro = "BEBIDAS", unidad = "LITRO";
    EXPECT_EQ(ElCodigo("V_TA_RUBROS", rubro), "1001");
    EXPECT_EQ(Descripcion("V_TA_RUBROS", "IDRUBRO", "1001"), "BEBIDAS");
    EXPECT_EQ(ElCodigo("v_ta_Unidad", unidad), " 001");  // the blank prefix's highest is "  UD"
    EXPECT_EQ(Descripcion("V_TA_UNIDAD", "IDUNIDAD", " 001"), "LITRO");
}

// All three spellings are expected to find the demo's "   1" row. Case and trailing blanks are
// compared as the database does, while the caller's text keeps its trailing blanks.
TEST_F(ElCodigoDemo, ExistingDescriptionIsReturnedAsTheDatabaseComparesText) {
    const int marcas = Contar("V_TA_TIPOARTICULO");
    for (const char* texto : {"MARCA DEMO", "marca demo", "Marca Demo  "}) {
        QString valor = texto;
        EXPECT_EQ(ElCodigo("V_TA_TipoArticulo", valor), "   1") << texto;
        EXPECT_EQ(valor, texto);  // not trimmed
    }
    QString rubro = "fiambreria";
    EXPECT_EQ(ElCodigo("V_TA_RUBROS", rubro), "2000");
    EXPECT_EQ(Contar("V_TA_TIPOARTICULO"), marcas);
    // The demo holds two rubros, and looking up an existing one adds none.
    EXPECT_EQ(Contar("V_TA_RUBROS"), 2);
}

TEST_F(ElCodigoDemo, QuotesAndCommasAreRemovedAlsoFromTheCallersValue) {
    QString valor = "D'ALESSIO, \"EL\" GRANDE";
    const QString codigo = ElCodigo("v_ta_rubros", valor);
    // Quotes and commas are removed from the caller's own variable, and the result is also what is
    // stored.
    EXPECT_EQ(valor, "DALESSIO EL GRANDE");
    EXPECT_EQ(codigo, "1001");
    EXPECT_EQ(Descripcion("V_TA_RUBROS", "IDRUBRO", "1001"), "DALESSIO EL GRANDE");
    QString otra = "DALESSIO, EL GRANDE'";
    // This text differs from the stored one only in the commas and quotes that are removed, so it
    // finds "1001" and no third new row is made. The count of 3 is the demo's two rubros plus this
    // one.
    EXPECT_EQ(ElCodigo("v_ta_rubros", otra), "1001");
    EXPECT_EQ(Contar("V_TA_RUBROS"), 3);
}

TEST_F(ElCodigoDemo, UnknownKindTouchesNothing) {
    QString valor = "ALGO";
    // An unrecognised table name returns "" and leaves the value untouched.
    EXPECT_EQ(ElCodigo("V_TA_MARCAS", valor), "");
    EXPECT_EQ(valor, "ALGO");
}

TEST_F(ElCodigoDemo, FamilyPaths) {
    // Starting from an empty table fixes the numbering: a new path creates its parent "01" and its
    // child "0101", and the value keeps only the last level.
    Sql("DELETE FROM V_TA_FAMILIAS");
    QString valor = "ALIMENTOS" + kY + "SECOS";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "0101");
    EXPECT_EQ(valor, "SECOS");
    EXPECT_EQ(Descripcion("V_TA_FAMILIAS", "IDFAMILIA", "01"), "ALIMENTOS");
    EXPECT_EQ(Descripcion("V_TA_FAMILIAS", "IDFAMILIA", "0101"), "SECOS");

    // Blanks around a level are trimmed, so this finds the same two rows and adds none.
    valor = " ALIMENTOS " + kY + "SECOS";
    EXPECT_EQ(ElCodigo("V_TA_FAMILIAS", valor), "0101");
    EXPECT_EQ(Contar("V_TA_FAMILIAS"), 2);

    valor = "ALIMENTOS" + kY + "FRESCOS";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "0102");
    valor = "LIMPIEZA";
    // A one-level path is numbered at width 2, after "01".
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "02");

    // A blank first level: the second is sought and numbered at width 4 with no parent.
    valor = "  " + kY + "FRESCOS";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "0102");
    valor = "  " + kY + "CONGELADOS";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "0103");
    EXPECT_EQ(Descripcion("V_TA_FAMILIAS", "IDFAMILIA", "0103"), "CONGELADOS");

    // Both levels are blank, so no code is made and the value is cleared. The five rows are "01",
    // "0101", "0102", "02" and "0103".
    valor = " " + kY + " ";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "");
    EXPECT_EQ(valor, "");
    EXPECT_EQ(Contar("V_TA_FAMILIAS"), 5);
}

TEST_F(ElCodigoDemo, HundredthFamilyGetsNoCode) {
    // These rows take the highest child of "01" and the highest top-level code, so neither new
    // path below can be numbered.
    Sql("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('0199', 'ULTIMA'), ('99', 'NOVENTA Y NUEVE')");
    const int antes = Contar("V_TA_FAMILIAS");
    QString valor = "ALIMENTOS" + kY + "OTRA";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "");
    valor = "PRIMER NIVEL";
    EXPECT_EQ(ElCodigo("v_ta_familias", valor), "");
    EXPECT_EQ(Contar("V_TA_FAMILIAS"), antes);
}

TEST_F(ElCodigoDemo, ColoursAndSizesCountApart) {
    // Only colour keys are removed here, so numbering starts at 1 for colours.
    Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR_ART_%'");
    const QString uno = A25("1"), dos = A25("2");
    QString rojo = " ROJO ", azul = "AZUL", xl = "XL", blanco = "   ";
    // " ROJO " is stored trimmed under the key COLOR_ART_ROJO. Its sequence number, fitted by A25,
    // goes in DESCRIPCION and the group DATOS.
    EXPECT_EQ(ElCodigo("Color", rojo), uno);
    EXPECT_EQ(ElCodigo("COLOR", azul), dos);
    for (const auto& [columna, esperado] : {std::pair<const char*, QString>{"VALOR", "ROJO"}, {"DESCRIPCION", uno},
                                            {"GRUPO", "DATOS"}})
        EXPECT_EQ(Valor(QString("SELECT ") + columna + " FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_ROJO'"), esperado);
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_AZUL'"), dos);
    // Sizes have their own count: XL gets 1 even though colours already use 1 and 2.
    EXPECT_EQ(ElCodigo("Talle", xl), uno);
    EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TALLE_ART_XL'"), "XL");

    const int filas = Contar("TA_CONFIGURACION");
    QString otraVez = "AZUL";
    EXPECT_EQ(ElCodigo("color", otraVez), dos);
    EXPECT_EQ(ElCodigo("Color", blanco), "");
    EXPECT_EQ(ElCodigo("Talle", blanco), "");
    // Repeating an existing colour and passing blanks write no configuration rows.
    EXPECT_EQ(Contar("TA_CONFIGURACION"), filas);
}

TEST_F(ElCodigoDemo, SexMark) {
    const std::pair<const char*, const char*> casos[] = {
        {"masculino", "M"}, {"MAN", "M"}, {"men", "M"},      {"F", "F"},       {"", "F"},
        {"Female", "F"},    {"derecha", "D"}, {"I", "I"},     {"izquierdo", "I"}, {" M", "U"},
        {"otro", "U"},      {"M'", "M"},
    };
    const int filas = Contar("TA_CONFIGURACION");
    for (const auto& [texto, marca] : casos) {
        QString valor = texto;
        EXPECT_EQ(ElCodigo("SEXO", valor), marca) << texto;
    }
    // The sex mark is computed only, and nothing is stored.
    EXPECT_EQ(Contar("TA_CONFIGURACION"), filas);
}

TEST_F(ElCodigoDemo, EveryPrefixUsedGivesNoCodeAndNoRow) {
    Marcas(TodoUsado());
    QString valor = "SIN LUGAR";
    // All 36 prefixes are full, so "" comes back and the table keeps just its 36 rows.
    EXPECT_EQ(ElCodigo("v_ta_tipoarticulo", valor), "");
    EXPECT_EQ(Contar("V_TA_TIPOARTICULO"), TodoUsado().size());
}

// A highest code whose number part is no number stops the operation, for the caller's error
// handling to see; nothing is written.
TEST_F(ElCodigoDemo, HighestCodeThatIsNoNumberRaises) {
    Marcas({"1A2B"});
    QString valor = "NUEVA";
    // "1A2B" is the highest code, and its number part "A2B" is not numeric.
    EXPECT_THROW(ElCodigo("v_ta_tipoarticulo", valor), ErrVb);
    Sql("DELETE FROM V_TA_FAMILIAS");
    Sql("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('0X', 'RARA')");
    valor = "OTRA";
    EXPECT_THROW(ElCodigo("v_ta_familias", valor), ErrVb);
    EXPECT_EQ(Contar("V_TA_TIPOARTICULO"), 1);
    EXPECT_EQ(Contar("V_TA_FAMILIAS"), 1);
}

TEST_F(ElCodigoDemo, TooLongDescriptionShowsTheErrorAndWritesNothing) {
    // The queued OK answers the one message box the failed INSERT shows. A 60-character
    // description is expected to fail, leaving the demo's two rubros.
    dialogos.EsperaMsgBox(vbOK);
    QString valor(60, u'X');
    EXPECT_EQ(ElCodigo("v_ta_rubros", valor), "");
    ASSERT_EQ(dialogos.Mostrados().size(), 1u);
    EXPECT_FALSE(dialogos.Mostrados().at(0).texto.isEmpty());
    EXPECT_EQ(dialogos.Mostrados().at(0).botones, vbOKOnly);
    EXPECT_EQ(Contar("V_TA_RUBROS"), 2);
}

// Another workstation inserts between the highest-code query and the INSERT.
class ElCodigoCarrera : public ElCodigoDemo {
protected:
    void SetUp() override {
        // A failed open aborts the test before its body runs. The second connection acts as the
        // other workstation.
        ElCodigoDemo::SetUp();
        ASSERT_TRUE(AbrirDemo(otra, "sa"));
    }
    DB_Dll otra;
};

TEST_F(ElCodigoCarrera, CodeTakenByAnotherStationGivesTheNextOne) {
    int llamadas = 0;
    QString valor = "MIA";
    // The hook receives each candidate code just before its INSERT. On the first call the other
    // station takes "1001", so that INSERT fails and a second candidate "1002" is tried, which
    // makes two calls.
    const QString codigo = ElCodigo(gDbPrincipal(), "v_ta_rubros", valor, [&](const QString& c) {
        if (++llamadas == 1) otra.EjecutaConsultaSQL("insert into v_ta_rubros(idrubro,descripcion) values('" + c + "','AJENA')");
    });
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(codigo, "1002");
    EXPECT_EQ(Descripcion("V_TA_RUBROS", "IDRUBRO", "1001"), "AJENA");
    EXPECT_EQ(Descripcion("V_TA_RUBROS", "IDRUBRO", "1002"), "MIA");
}

TEST_F(ElCodigoCarrera, SameDescriptionStoredByAnotherStationIsReturned) {
    QString valor = "COMPARTIDA";
    // The other station stores the same description under the candidate code, and the expected
    // result is that single row, with no duplicate added.
    const QString codigo = ElCodigo(gDbPrincipal(), "V_TA_TIPOARTICULO", valor, [&](const QString& c) {
        otra.EjecutaConsultaSQL("insert into V_TA_TIPOARTICULO(idtipo,descripcion) values('" + c + "','COMPARTIDA')");
    });
    EXPECT_EQ(codigo, " 003");
    EXPECT_EQ(Contar("V_TA_TIPOARTICULO", "DESCRIPCION = 'COMPARTIDA'"), 1);
}

TEST_F(ElCodigoCarrera, FamilyLevelTakenMeanwhile) {
    int llamadas = 0;
    QString valor = "ALIMENTOS" + kY + "LACTEOS";
    // Only the first candidate, "0102", is taken by the other station, and the retry gives "0103"
    // for LACTEOS.
    const QString codigo = ElCodigo(gDbPrincipal(), "v_ta_familias", valor, [&](const QString& c) {
        if (++llamadas == 1)
            otra.EjecutaConsultaSQL("insert into v_ta_familias(idfamilia,descripcion) values('" + c + "','AJENA')");
    });
    EXPECT_EQ(codigo, "0103");
    EXPECT_EQ(Descripcion("V_TA_FAMILIAS", "IDFAMILIA", "0102"), "AJENA");
    EXPECT_EQ(Descripcion("V_TA_FAMILIAS", "IDFAMILIA", "0103"), "LACTEOS");
}

// A few tries at most: then the duplicate is reported and no code comes back.
TEST_F(ElCodigoCarrera, GivesUpAfterAFewTries) {
    int llamadas = 0;
    dialogos.EsperaMsgBox(vbOK);
    QString valor = "SIEMPRE TARDE";
    // Every candidate is taken, so after three calls the code is "", one message is shown and the
    // caller's description is never stored.
    const QString codigo = ElCodigo(gDbPrincipal(), "v_ta_rubros", valor, [&](const QString& c) {
        ++llamadas;
        otra.EjecutaConsultaSQL("insert into v_ta_rubros(idrubro,descripcion) values('" + c + "','AJENA " + c + "')");
    });
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(llamadas, 3);
    EXPECT_EQ(Contar("V_TA_RUBROS", "DESCRIPCION = 'SIEMPRE TARDE'"), 0);
    ASSERT_EQ(dialogos.Mostrados().size(), 1u);
}

// End to end on an untouched demo copy, no window open.
class ElCodigoFinAFin : public AmbienteCodigos {};

TEST_F(ElCodigoFinAFin, UnitOfTheDemo) {
    const int unidades = Contar("V_TA_UNIDAD");
    QString valor = "UNIDAD";
    // On an untouched copy "UNIDAD" is the existing "  UD": no row is added and no dialog is
    // shown.
    EXPECT_EQ(ElCodigo("v_ta_unidad", valor), "  UD");
    EXPECT_EQ(Contar("V_TA_UNIDAD"), unidades);
    EXPECT_TRUE(dialogos.Mostrados().empty());
}
