// Selection formulas of reports made into query conditions: the one accepted shape, and
// everything else refused before a statement is sent.
#include "data/FormulaSeleccion.h"
#include "support/Q2Reportes.h"
#include "platform/Conversiones.h"

#include "BaseDePrueba.h"

namespace {
// Every test starts from a fresh MV_ASIENTOS with the four rows below. Two of them share all seven
// fields of kEjemplo, so its condition counts 2.
class Formulas : public BaseDePrueba {
protected:
    void SetUp() override {
        BaseDePrueba::SetUp();
        Sql("CREATE TABLE MV_ASIENTOS (PERIODO smallint, TC varchar(4), SUCURSAL char(4), NUMERO char(8), "
            "LETRA char(1), MES_OPERATIVO smallint, [NUMERO ASIENTO] int, Secuencia int, Importe money)");
        // The entry of the example, another entry of the same voucher's month, and a type with a quote.
        Sql("INSERT INTO MV_ASIENTOS VALUES (5, 'AB', '0001', '00001234', 'X', 3, 57, 1, 10)");
        Sql("INSERT INTO MV_ASIENTOS VALUES (5, 'AB', '0001', '00001234', 'X', 3, 57, 2, 10)");
        Sql("INSERT INTO MV_ASIENTOS VALUES (5, 'AB', '0001', '00001235', 'X', 3, 58, 1, 20)");
        // The doubled quote stores TC as A'B, which only the quoted-quote formula case may match.
        Sql("INSERT INTO MV_ASIENTOS VALUES (5, 'A''B', '0001', '00001234', 'X', 3, 59, 1, 30)");
    }
    // The connection is passed so that column names can be checked against the real table. An
    // unknown column such as NADA is refused below.
    QString Condicion(const QString& formula) { return CondicionDeFormula(formula, "MV_ASIENTOS", gDbPrincipal()); }
    // Running the condition in a real WHERE proves it is valid SQL, not just the expected text.
    int Filas(const QString& condicion) {
        return Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE " + condicion).toInt();
    }
};

// Seven equalities joined by AND. Text values are quoted and numbers bare, and one column name
// contains a blank.
const QString kEjemplo =
    "{MV_ASIENTOS.PERIODO} = '5' AND {MV_ASIENTOS.TC} = 'AB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
    "{MV_ASIENTOS.NUMERO} = '00001234' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
    "{MV_ASIENTOS.NUMERO ASIENTO} = 57";
}  // namespace

TEST_F(Formulas, AcceptedFormulasAndTheirConditions) {
    struct Caso {
        QString formula, condicion;
        int filas;
    } casos[] = {
        {kEjemplo,
         "[PERIODO] = '5' AND [TC] = 'AB' AND [SUCURSAL] = '0001' AND [NUMERO] = '00001234' AND [LETRA] = 'X' AND "
         "[MES_OPERATIVO] = 3 AND [NUMERO ASIENTO] = 57",
         2},
        {"{mv_asientos.TC} = 'A''B'", "[TC] = 'A''B'", 1},
        {"  {MV_ASIENTOS.Importe}=12.5  and  {MV_ASIENTOS.MES_OPERATIVO} = -3 ", "[Importe] = 12.5 AND [MES_OPERATIVO] = -3", 0},
        {"{MV_ASIENTOS.TC} = 'AB AND 1 = 1 OR ''x'' = ''x'''", "[TC] = 'AB AND 1 = 1 OR ''x'' = ''x'''", 0},
    };
    // Each {TABLE.COLUMN} becomes [COLUMN], and the table prefix matches regardless of case. Extra
    // blanks collapse and "and" becomes AND. The fourth case stays one quoted literal, with its
    // doubled quotes intact, so it matches no row.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formula.toStdString());
        const QString condicion = Condicion(c.formula);
        EXPECT_EQ(condicion, c.condicion);
        EXPECT_EQ(Filas(condicion), c.filas);
    }
    // An empty or all-blank formula gives an empty condition and does not throw.
    EXPECT_EQ(Condicion(""), "");
    EXPECT_EQ(Condicion("   "), "");
}

TEST_F(Formulas, AnythingElseIsRefusedAndNothingRuns) {
    // Among the refused shapes are: any operator but "=", an unknown column or table, a missing
    // prefix, bracketed names, OR, a statement separator, a dangling or missing AND, an AND glued
    // to a literal, an unterminated string, a bare word, a stray parenthesis, a malformed or
    // oversized number, and an unclosed brace.
    const QString refusadas[] = {
        "{MV_ASIENTOS.TC} <> 'AB'",
        "{MV_ASIENTOS.TC} LIKE 'A%'",
        "{MV_ASIENTOS.TC} == 'AB'",
        "{MV_ASIENTOS.NADA} = 1",
        "{OTRA.TC} = 'AB'",
        "{TC} = 'AB'",
        "{MV_ASIENTOS.[TC]} = 'AB'",
        "{MV_ASIENTOS.TC] = 1 OR [TC} = 'AB'",
        "{MV_ASIENTOS.TC} = 'AB' OR 1 = 1",
        "{MV_ASIENTOS.TC} = 'AB'; DELETE FROM MV_ASIENTOS",
        "{MV_ASIENTOS.TC} = 'AB' AND",
        "{MV_ASIENTOS.TC} = 'AB' {MV_ASIENTOS.LETRA} = 'X'",
        "{MV_ASIENTOS.TC} = 'AB'AND {MV_ASIENTOS.LETRA} = 'X'",
        "{MV_ASIENTOS.TC} = 'AB",
        "{MV_ASIENTOS.TC} = AB",
        "{MV_ASIENTOS.TC} = 'AB' )",
        "{MV_ASIENTOS.MES_OPERATIVO} = 3x",
        "{MV_ASIENTOS.MES_OPERATIVO} = 99999999999999999999",
        "{MV_ASIENTOS.TC = 'AB'",
    };
    for (const QString& f : refusadas) {
        SCOPED_TRACE(f.toStdString());
        try {
            Condicion(f);
            // Reached only when CondicionDeFormula returned a condition for a refused formula.
            ADD_FAILURE() << "accepted";
        } catch (const ErrVb& e) {
            EXPECT_EQ(e.Number(), kErrorReporte);
            EXPECT_TRUE(e.Description().startsWith("Fórmula de selección no válida")) << e.Description().toStdString();
        }
    }
    // All four rows remain, so the DELETE inside one refused formula never ran.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 4);
}
