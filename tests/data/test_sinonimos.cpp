// Per-user "SS_" synonyms.
#include "data/DB_Dll.h"
#include "support/EstadoLimpio.h"

#include <gtest/gtest.h>

namespace {
// Every test gets a fresh db and a user context registered with confidentiality off. Members are
// built in declaration order, so estado exists before db is constructed and outlives it.
class SinonimosTest : public ::testing::Test {
protected:
    void SetUp() override { Confidencial(false); }
    // Registers a context whose Confidencialidad callback answers si. The lambda captures the flag
    // by value, since a reference to the parameter would dangle once this call returns.
    void Confidencial(bool si) {
        ContextoUsuarioDatos c;
        c.Confidencialidad = [si] { return si; };
        RegistrarContextoUsuario(c);
    }
    EstadoLimpio estado;
    DB_Dll db;
};

// One rewrite case: the statement given to SS_TSinonimos and the exact text expected back.
struct Caso {
    const char* entrada;
    const char* salida;
};
}  // namespace

TEST_F(SinonimosTest, AdministradorSoloPierdeLaMarca) {
    // With gEsAdmin set, the statement only loses the @Admin_ marker and no table gets the SS_
    // prefix. A marker inside a quoted value, here in another letter case, stays as written.
    db.gEsAdmin = true;
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM @Admin_MA_CUENTAS"), "SELECT * FROM MA_CUENTAS");
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM MA_CUENTAS "), "SELECT * FROM MA_CUENTAS ");
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM @Admin_MA_CUENTAS WHERE D = 'caja@admin_'"),
              "SELECT * FROM MA_CUENTAS WHERE D = 'caja@admin_'");
}

// Without gEsAdmin set, whole table names get the SS_ prefix in upper case, whatever case they
// were written in. A longer name such as MA_CUENTAS_USUARIOS is left alone,
// AC_CUENTASDIARIO_CCOSTO maps to a view spelled differently, and a name already prefixed is not
// prefixed again.
TEST_F(SinonimosTest, TablaDeCasosDeOtroUsuario) {
    const std::vector<Caso> casos = {
        {"SELECT * FROM MA_CUENTAS WHERE 1=1", "SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"select * from ma_cuentas where 1=1", "select * from SS_MA_CUENTAS where 1=1"},
        {"SELECT A, MA_CUENTAS.CODIGO FROM MA_CUENTAS", "SELECT A, SS_MA_CUENTAS.CODIGO FROM SS_MA_CUENTAS"},
        {"SELECT (MA_CUENTAS.CODIGO) FROM X", "SELECT (SS_MA_CUENTAS.CODIGO) FROM X"},
        {"SELECT A,MA_CUENTAS.CODIGO FROM X", "SELECT A,SS_MA_CUENTAS.CODIGO FROM X"},
        {"{MA_CUENTAS.CODIGO} = '1'", "{SS_MA_CUENTAS.CODIGO} = '1'"},
        {"SELECT * FROM MA_CUENTAS_USUARIOS WHERE X=1", "SELECT * FROM MA_CUENTAS_USUARIOS WHERE X=1"},
        {"SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE 1=1", "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE 1=1"},
        {"SELECT * FROM AC_CUENTASDIARIO WHERE 1=1", "SELECT * FROM SS_AC_CUENTASDIARIO WHERE 1=1"},
        {"SELECT * FROM (V_TA_DEPOSITO D)", "SELECT * FROM (SS_V_TA_DEPOSITO D)"},
        {"SELECT * FROM V_TA_CAJAS C JOIN V_TA_FAMILIAS F ON 1=1",
         "SELECT * FROM SS_V_TA_CAJAS C JOIN SS_V_TA_FAMILIAS F ON 1=1"},
        // Mended spellings: end of text, line breaks, brackets, owner, before "," or ")".
        {"SELECT * FROM MA_CUENTAS", "SELECT * FROM SS_MA_CUENTAS"},
        {"SELECT *\r\nFROM\r\nMA_CUENTAS\r\nWHERE 1=1", "SELECT *\r\nFROM\r\nSS_MA_CUENTAS\r\nWHERE 1=1"},
        {"SELECT * FROM [MA_CUENTAS]", "SELECT * FROM [SS_MA_CUENTAS]"},
        {"SELECT * FROM dbo.MA_CUENTAS", "SELECT * FROM dbo.SS_MA_CUENTAS"},
        {"SELECT * FROM V_TA_CAJAS,MA_CUENTAS", "SELECT * FROM SS_V_TA_CAJAS,SS_MA_CUENTAS"},
        {"SELECT * FROM (SELECT * FROM MA_CUENTAS)", "SELECT * FROM (SELECT * FROM SS_MA_CUENTAS)"},
        {"MA_CUENTAS.CODIGO FROM X", "SS_MA_CUENTAS.CODIGO FROM X"},
        // Inside a string literal nothing changes.
        {"SELECT 'MA_CUENTAS ' FROM V_TA_CAJAS ", "SELECT 'MA_CUENTAS ' FROM SS_V_TA_CAJAS "},
        {"SELECT 'it''s MA_CUENTAS ' FROM X", "SELECT 'it''s MA_CUENTAS ' FROM X"},
        // The marker keeps the real table, and the accounts table everywhere.
        {"SELECT * FROM @ADMIN_V_TA_CAJAS JOIN MA_CUENTAS ON 1=1", "SELECT * FROM V_TA_CAJAS JOIN MA_CUENTAS ON 1=1"},
        {"SELECT * FROM @Admin_MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {"SELECT * FROM SS_MA_CUENTAS", "SELECT * FROM SS_MA_CUENTAS"},
        // A typed value neither marks the statement nor names a table, and keeps its text.
        {"SELECT * FROM MA_CUENTAS WHERE D LIKE '%caja@Admin_%'",
         "SELECT * FROM SS_MA_CUENTAS WHERE D LIKE '%caja@Admin_%'"},
        {"SELECT * FROM MA_CUENTAS WHERE D = 'MV_ASIENTOS'", "SELECT * FROM SS_MA_CUENTAS WHERE D = 'MV_ASIENTOS'"},
        {"SELECT * FROM @Admin_V_TA_CAJAS WHERE D = 'it''s @Admin_'", "SELECT * FROM V_TA_CAJAS WHERE D = 'it''s @Admin_'"},
    };
    // Each failure prints its input, the only way to tell which row of the table failed.
    for (const auto& c : casos)
        EXPECT_EQ(db.SS_TSinonimos(c.entrada).toStdString(), std::string(c.salida)) << c.entrada;
}

// While confidentiality is off, a statement naming MV_ASIENTOS or MV_ASIENTOSCCOSTO comes back
// untouched, even its MA_CUENTAS, which other statements would prefix. The @Admin_ marker is still
// removed.
TEST_F(SinonimosTest, AsientosSoloConConfidencialidad) {
    const QString sql = "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1";
    EXPECT_EQ(db.SS_TSinonimos(sql), sql);
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM MV_ASIENTOSCCOSTO, MA_CUENTAS "),
              "SELECT * FROM MV_ASIENTOSCCOSTO, MA_CUENTAS ");
    EXPECT_EQ(db.SS_TSinonimos("INSERT INTO @Admin_MV_ASIENTOS (A) VALUES (1)"),
              "INSERT INTO MV_ASIENTOS (A) VALUES (1)");
    // The same db object then prefixes both tables, so the context is consulted after db was
    // built. The marked INSERT still goes to the real table.
    Confidencial(true);
    EXPECT_EQ(db.SS_TSinonimos(sql), "SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS C ON 1=1");
    EXPECT_EQ(db.SS_TSinonimos("INSERT INTO @Admin_MV_ASIENTOS (A) VALUES (1)"),
              "INSERT INTO MV_ASIENTOS (A) VALUES (1)");
}

TEST_F(SinonimosTest, ExencionesPorPrograma) {
    // Registers two program lists that do not name the running test program, so the rewrite still
    // applies. The empty registration afterwards keeps later tests from inheriting them.
    RegistrarExencionesSinonimos({"OTRO.EXE"}, {"OTRO2.EXE"});
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM V_TA_DEPOSITO "), "SELECT * FROM SS_V_TA_DEPOSITO ");
    RegistrarExencionesSinonimos({}, {});
}

// The statement checks answer as Qt's case-insensitive search does, including the two
// non-ASCII characters that fold onto an ASCII letter.
TEST(ContieneAscii, ComoLaBusquedaSinMayusculasDeQt) {
    // U+017F and U+212A are the two characters the comment above means, folding onto s and k.
    // U+0130 further down is checked against Qt the same way.
    const QString ese = QString(QChar(0x017F)), kelvin = QString(QChar(0x212A));
    // No expected answer is written by hand: each case, even an empty text or an empty word, is
    // compared with whatever Qt's search returns.
    const std::vector<std::pair<QString, const char*>> casos = {
        {"select * from @admin_MA", "@ADMIN_"},
        {"x @Admin", "@ADMIN_"},
        {"DROP TABLE t", "DROP"},
        {"dro", "DROP"},
        {"", "DROP"},
        {"Drop", ""},
        {"TRAN" + ese, "TRANS"},
        {"BACK" + kelvin, "BACKK"},
        {"BACK" + kelvin + "K", "BACKK"},
        {kelvin + "ey", "KEY"},
        {ese + "et " + kelvin, "SET"},
        {"se" + kelvin, "SET"},
        {QString::fromUtf8("créate"), "CREATE"},
        {QString::fromUtf8("CREATÉ CREATE"), "CREATE"},
        {"@adm" + QString(QChar(0x0130)) + "n_", "@ADMIN_"},
    };
    // Each case also after longer runs of other characters, so that the word lies anywhere in
    // the blocks the search reads at a time, and at the very end.
    for (const auto& [texto, palabra] : casos)
        for (int antes = 0; antes < 20; ++antes) {
            // Pads with antes copies of one character: a middle dot for odd counts and a backtick
            // for even ones. For example, antes 3 gives three middle dots before the text and
            // antes 4 gives four backticks.
            const QString t = QString(antes, QChar(antes % 2 ? 0x00B7 : '`')) + texto;
            const QLatin1StringView p(palabra);
            EXPECT_EQ(ContieneAscii(t, p), t.contains(QString(p), Qt::CaseInsensitive))
                << t.toStdString() << " / " << palabra;
        }
}
