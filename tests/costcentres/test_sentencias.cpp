// The cost-centre row statement, the placeholders filled in at posting, and reading a list.
#include "AmbienteCCosto.h"

#include "platform/Conversiones.h"

// Forwards its three arguments unchanged to ClsCCosto::PosicionCampo, so the cases below call it
// through this one name.
struct AccesoClsCCosto {
    static int PosicionCampo(const QString& l, const QString& n, const QString& s) {
        return ClsCCosto::PosicionCampo(l, n, s);
    }
};

namespace {

// Two cost-centre rows, each preceded by CRLF and ending in CRLF, with importe 50 apiece (total
// 100). Each row carries the @@@@9999 and @@@@8888 placeholders that ActualizaHayCuentasCC2 fills
// at posting.
const QString kDos =
    "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,MES_OPERATIVO,"
    "CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,"
    "'5101002',@@@@8888,'2',50,50)\r\n"
    "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,MES_OPERATIVO,"
    "CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2',@@@@9999,'D','CAJA','   1','2024-03-15T00:00:00',3,"
    "'5101002',@@@@8888,'1',50,50)\r\n";

// The result is the 1-based position of the first item that equals the name, ignoring case and
// blanks. Only items before the last are compared; when none matches, the item count comes back.
// So "C" in "A , B , C" gives 3 because it was not found among the first two items, not because it
// matched. An empty or blank list gives 0, and "A, B," counts two items.
TEST(PosicionCampo, TheFirstMatchAmongAllButTheLastItemElseTheNumberOfItems) {
    struct Caso { const char* lista; const char* nombre; int esperado; };
    const Caso casos[] = {
        {"A , B , C", "b", 2},   // case and blanks do not matter
        {"A , B , C", "X", 3},   // the last item is not compared
        {"A , B , C", "C", 3},
        {"", "X", 0},
        {"   ", "X", 0},
        {"A, B,", "X", 2},       // a closing separator ends the list
        {"A", "A", 1},
        {"PERIODO,[NUMERO ASIENTO],[DEBE-HABER]", "[numero asiento]", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lista);
        EXPECT_EQ(AccesoClsCCosto::PosicionCampo(c.lista, c.nombre, ","), c.esperado) << c.nombre;
    }
}

// Both placeholders are replaced in place, so the returned text is the same as the argument
// afterwards. The entry number goes in verbatim. gSecuenciaCCosto is written like a signed column:
// a non-negative 3 becomes " 3" with a leading blank.
TEST(ActualizaHayCuentasCC2, FillsEveryPlaceholderWithTheEntryNumberAndTheCounterInSignColumnForm) {
    ClsCCosto cc;
    gSecuenciaCCosto = 3;
    QString script = kDos;
    const QString r = cc.ActualizaHayCuentasCC2(script, " 1520");
    // The script passed by reference has been changed to the result.
    EXPECT_EQ(r, script);
    QString esperado = kDos;
    esperado.replace("@@@@9999", " 1520").replace("@@@@8888", " 3");
    EXPECT_EQ(r, esperado);
    // Each of the two rows receives the entry number, not only the first.
    EXPECT_EQ(r.count(" 1520"), 2);

    // A negative counter has no leading blank: -1 is written as "-1".
    gSecuenciaCCosto = -1;
    QString otro = "x @@@@8888 y";
    EXPECT_EQ(cc.ActualizaHayCuentasCC2(otro, " 7"), "x -1 y");

    gSecuenciaCCosto = 3;
    // Texts without either placeholder, including an empty one, come back unchanged.
    for (const char* sinMarcas : {"", "CANCELADO", "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO) VALUES ('2')\r\n"}) {
        QString s = sinMarcas;
        EXPECT_EQ(cc.ActualizaHayCuentasCC2(s, " 1520"), QString(sinMarcas));
    }
}

// The dd/mm/yyyy date is written as an ISO literal, and MES_OPERATIVO is taken from the month of
// that same date. In this case "15/03/2024" gives '2024-03-15T00:00:00' and 3. The amounts go in
// unquoted.
TEST_F(AmbienteCCosto, TheRowStatementHasOneLayoutWithTheDateThroughTheLiteralAndItsMonth) {
    EXPECT_EQ(SentenciaAsientoCCosto("2", "@@@@9999", "D", "CAJA", "   1", "15/03/2024", "5101002", "@@@@8888", "12",
                                     Variant("33.3333"), Variant("3.33")),
              "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
              "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2',@@@@9999,'D','CAJA','   1',"
              "'2024-03-15T00:00:00',3,'5101002',@@@@8888,'12',33.3333,3.33)");
    // Quotes doubled; empty and non-numeric amounts are 0; December comes from the same date.
    const QString s = SentenciaAsientoCCosto("2", "1", "H", "CA'J", "   1", "1/12/24", "O'B", "1", "1", Variant(""),
                                             Variant("abc"));
    // "1/12/24" is read as 2024-12-01, so the month column is 12; each single quote in the texts
    // is doubled.
    EXPECT_TRUE(s.endsWith("VALUES ('2',1,'H','CA''J','   1','2024-12-01T00:00:00',12,'O''B',1,'1',0,0)")) << s.toStdString();
    // A text that is not a date cannot reach the statement.
    try {
        // 31 February is not a valid date, so building the statement must throw ErrVb with number
        // 13 and never return a text.
        SentenciaAsientoCCosto("2", "1", "H", "CAJA", "   1", "31/02/2024", "5101002", "1", "1", Variant("1"),
                               Variant("1"));
        ADD_FAILURE() << "no error";
    } catch (const ErrVb& e) {
        EXPECT_EQ(e.Number(), 13);
    }
}

// The Importe value of every INSERT in the script is summed: 50 + 50 = 100 for kDos.
TEST(ImporteDeScriptCCosto, AddsTheAmountsOfTheStatements) {
    EXPECT_EQ(ImporteDeScriptCCosto(kDos), Currency(100));
    EXPECT_EQ(ImporteDeScriptCCosto(""), Currency(0));
    // A quoted comma in a value does not shift the columns.
    const QString conComa =
        "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','A,B',33.33)\r\n"
        "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','C',66.67)\r\n";
    // 33.33 + 66.67 = 100 is reached only if the comma inside 'A,B' stays within the quoted value.
    EXPECT_EQ(ImporteDeScriptCCosto(conComa), Currency(100));
}

// The amounts are scaled by 10000, so 1000000 is 100.00. kDos totals 100 and matches while the gap
// stays under 0.5: 1004999 (100.4999) matches and 1005000 (100.5) is refused. An empty or blank
// script matches any amount.
TEST(ScriptCCostoCoincide, AScriptMadeForAnotherAmountIsRefused) {
    struct Caso { QString script; int64_t importe; bool coincide; };
    const Caso casos[] = {
        {kDos, 1000000, true},  {kDos, 1004999, true}, {kDos, 995001, true},
        {kDos, 1005000, false}, {kDos, 995000, false}, {kDos, 1200000, false},  // 0.5 or more away
        {"", 1200000, true},    {"   ", 0, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(ScriptCCostoCoincide(c.script, Currency::FromScaled(c.importe)), c.coincide);
    }
}

}  // namespace
