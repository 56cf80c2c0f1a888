// The field lookups apart from the form: which list a box gets, the statements to the
// character with the rows they give on the demo database, and the cheque key.
#include "movements/ConsultasCampo.h"

#include "FormaFdx.h"

#include <vector>

namespace {
// The statement tests use this fixture to get FormaFdx's setup, since they run their statements on
// the demo database through gDbPrincipal(); the pure choice tests use plain TEST and touch no
// database.
class SentenciasConsulta : public FormaFdx {};
using M = ModoMovimiento;
using C = ConsultaCampo;

// The values of one column of a statement's rows, in order.
QStringList Columna(const QString& sql, const QString& columna) {
    // The recordset is opened forward-only and read-only because it is read once, from top to
    // bottom.
    ado::Recordset rs;
    gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QStringList valores;
    // A statement that fails to open returns the single marker "<no abrio>", so the failure shows
    // as a mismatch against the expected rows rather than as an empty list.
    if (rs.State() != ado::adStateOpen) return {"<no abrio>"};
    // Each row's named column is read as text, so padded codes such as "   7" keep their leading
    // blanks.
    for (; !rs.Eof(); rs.MoveNext()) valores << rs[columna].Value().toString();
    return valores;
}

// The Tag is matched in any case, and side and kind can both change the result. For example,
// VARIABLE on side H asks for cheques on CreditoCaja and EmisionCheques but lists the cheques in
// hand on DepositoCheques. V_TA_BANCOS lists banks for cash and deposit kinds but bank accounts
// for bank and cheque-issue kinds. Tags with no lookup, and the empty Tag, give Ninguna.
TEST(ConsultasCampo, TheTagSideAndKindChooseTheLookup) {
    struct Caso {
        const char* tag;
        const char* lado;
        M modo;
        C consulta;
    };
    const Caso casos[] = {
        {"VARIABLE", "D", M::DebitoCaja, C::CuentasMedioPago},
        {"Variable", "D", M::DepositoCheques, C::CuentasMedioPago},
        {"variable", "H", M::CreditoCaja, C::PreguntarCheques},
        {"VARIABLE", "H", M::EmisionCheques, C::PreguntarCheques},
        {"VARIABLE", "H", M::DepositoCheques, C::ChequesEnCartera},
        {"fecha", "D", M::DebitoCaja, C::Fecha},
        {"FECHA", "H", M::CreditoBanco, C::Fecha},
        {"V_TA_BANCOS", "D", M::CreditoCaja, C::Bancos},
        {"v_ta_bancos", "H", M::DepositoCheques, C::Bancos},
        {"V_TA_BANCOS", "D", M::CreditoBanco, C::CuentasBancarias},
        {"V_TA_BANCOS", "H", M::EmisionCheques, C::CuentasBancarias},
        {"MA_CUENTAS", "H", M::DepositoCheques, C::CuentasDeposito},
        {"Ma_Cuentas", "D", M::DebitoCaja, C::Contracuentas},
        {"MA_CUENTAS", "H", M::EmisionCheques, C::Contracuentas},
        {"TA_COMPROBANTES", "D", M::DebitoCaja, C::Ninguna},
        {"MPAGO", "H", M::DepositoCheques, C::Ninguna},
        {"", "D", M::DebitoCaja, C::Ninguna},
    };
    for (const Caso& k : casos) {
        // Each failing case is labelled with its tag, its side and its kind as a number.
        SCOPED_TRACE(std::string(k.tag) + " " + k.lado + " " + std::to_string(int(k.modo)));
        EXPECT_EQ(ElegirConsulta(k.tag, k.lado, k.modo), k.consulta);
    }
}

// The code search typed into a box looks where its lookup does: the bank column of a bank kind
// searches bank accounts (chequebook ones for an own cheque); every other box its Tag's table.
TEST(ConsultasCampo, TheCodeSearchTableFollowsTheLookupOfTheKind) {
    struct Caso {
        const char* tag;
        M modo;
        const char* tabla;
    };
    // Bank kinds search MA_CUENTAS_BANCARIAS and cheque issue searches MA_CUENTAS_CHEQUERAS. Every
    // other pair searches the Tag itself, and an empty Tag gives an empty table.
    const Caso casos[] = {
        {"V_TA_BANCOS", M::CreditoCaja, "V_TA_BANCOS"},
        {"V_TA_BANCOS", M::DebitoCaja, "V_TA_BANCOS"},
        {"V_TA_BANCOS", M::DepositoCheques, "V_TA_BANCOS"},
        {"V_TA_BANCOS", M::CreditoBanco, "MA_CUENTAS_BANCARIAS"},
        {"v_ta_bancos", M::DebitoBanco, "MA_CUENTAS_BANCARIAS"},
        {"V_TA_BANCOS", M::EmisionCheques, "MA_CUENTAS_CHEQUERAS"},
        {"MPAGO", M::DebitoBanco, "MPAGO"},
        {"MA_CUENTAS", M::CreditoBanco, "MA_CUENTAS"},
        {"MA_CUENTAS", M::DepositoCheques, "MA_CUENTAS"},
        {"FECHA", M::EmisionCheques, "FECHA"},
        {"", M::DebitoBanco, ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(TablaDeBusqueda(k.tag, k.modo), k.tabla) << k.tag << " " << int(k.modo);
}

TEST_F(SentenciasConsulta, EachListIsItsStatementAndGivesItsRows) {
    // The shared head of the three bank-account cases, which differ only in the MedioDePago suffix
    // appended to it ('DB' for the bank kinds, 'CH' for cheque issue).
    const QString bancarias = "SELECT CODIGO, CodigoOpcional, DESCRIPCION, TipoVista From MA_CUENTAS WHERE "
                              "(TipoVista = N'bc') ";
    struct Caso {
        C consulta;
        M modo;
        QString sql;
        const char* devuelto;
        QStringList filas;  // the returned column of each row
    };
    const std::vector<Caso> casos = {
        {C::CuentasMedioPago, M::DebitoCaja,
         "SELECT CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago  From MA_CUENTAS WHERE MedioDePago IN "
         "('EF','CH') AND (TIPOVISTA = '' OR TIPOVISTA IS NULL)",
         "CodigoOpcional", {"CAJA", "CHEQ", "USD"}},
        {C::Bancos, M::CreditoCaja, "SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION", "IDBANCO",
         {"  12", "   7", "  11"}},
        {C::CuentasBancarias, M::DebitoBanco, bancarias + " AND MedioDePago = 'DB'", "CODIGO",
         {"1102007", "1102011", "1103007", "1103012"}},
        {C::CuentasBancarias, M::CreditoBanco, bancarias + " AND MedioDePago = 'DB'", "CODIGO",
         {"1102007", "1102011", "1103007", "1103012"}},
        {C::CuentasBancarias, M::EmisionCheques, bancarias + " AND MedioDePago = 'CH'", "CODIGO", {"1102012"}},
        {C::CuentasDeposito, M::DepositoCheques,
         "SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE TIPOVISTA = 'BC' AND MEDIODEPAGO = 'DB' ORDER BY CODIGO",
         "CODIGO", {"1102007", "1102011", "1103007", "1103012"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sql.toStdString());
        const ListaConsulta l = ListaDeConsulta(k.consulta, k.modo);
        EXPECT_EQ(l.Sql, k.sql);
        // Each of these lookups carries its whole condition inside Sql, so its Where is empty.
        EXPECT_EQ(l.Where, "");
        EXPECT_EQ(l.CampoDevuelto, k.devuelto);
        QStringList filas = Columna(l.Sql, k.devuelto);
        // Statements without ORDER BY return rows in no fixed order, so they are sorted before
        // comparing. Ordered ones are compared as returned: banks by description give "  12", "
        // 7", "  11", which is not in order of id.
        if (!l.Sql.contains("ORDER BY")) filas.sort();
        EXPECT_EQ(filas, k.filas);
    }
    // The counter accounts are the engine's own list of the table, with a condition.
    const ListaConsulta contra = ListaDeConsulta(C::Contracuentas, M::DebitoCaja);
    EXPECT_EQ(contra.Sql, "MA_CUENTAS");
    EXPECT_EQ(contra.Where, " (TITULO = 0 AND Tesofondo = 1) ");
    EXPECT_EQ(contra.CampoDevuelto, "CODIGO");
    // The Where begins with a blank, so it can be appended straight after "WHERE".
    const QStringList cuentas = Columna("SELECT CODIGO FROM MA_CUENTAS WHERE" + contra.Where, "CODIGO");
    EXPECT_TRUE(cuentas.contains("4101001"));
    EXPECT_FALSE(cuentas.contains("1101"));  // a heading
}

TEST_F(SentenciasConsulta, TheChequeListsKeyEveryChequeAsTheServerDoes) {
    // The full statement without the unit filter must match this text exactly.
    EXPECT_EQ(SentenciaCheques(false, "   1"),
              "SELECT V_ChequesEnCartera.VENCIMIENTO, V_ChequesEnCartera.NroComprobanteBancario,"
              "V_ChequesEnCartera.IMPORTE,V_ChequesEnCartera.IdBanco AS Banco,V_ChequesEnCartera.BANCO_DESCRIPCION AS "
              "Desc_Banco,V_ChequesEnCartera.CUENTA,ISNULL(MA_CUENTAS1.DESCRIPCION,MA_CUENTAS.DESCRIPCION) AS "
              "cDescripcion, V_ChequesEnCartera.ChPropio,(V_ChequesEnCartera.CUENTA + '/' + "
              "V_ChequesEnCartera.NroComprobanteBancario + '/' + V_ChequesEnCartera.IdBanco) + '/' +  "
              "CONVERT(CHAR,V_ChequesEnCartera.importe,0) as Clave   FROM V_ChequesEnCartera LEFT  OUTER JOIN "
              "MA_CUENTAS MA_CUENTAS1 ON V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO LEFT Outer Join "
              "MA_CUENTAS ON V_ChequesEnCartera.CUENTA = MA_CUENTAS.CODIGO ORDER BY V_ChequesEnCartera.VENCIMIENTO");
    // CONVERT(CHAR, money, 0) is a char(30): two decimals, padded with blanks.
    auto clave = [](const char* banco, const char* numero, const char* importe) {
        // The expected key is account/number/bank/amount. The amount is left-justified to 30
        // characters, so "80.00" is followed by 25 blanks.
        return QString("1101002/") + numero + "/" + banco + "/" + QString(importe).leftJustified(30);
    };
    const QString c80 = clave("  12", "C-00000055", "80.00");
    const QString c100 = clave("   7", "A-00012345", "100.00");
    const QString c250 = clave("   7", "A-00012345", "250.00");
    // The rows come in order of due date, which here is 80, then 100, then 250.
    EXPECT_EQ(Columna(SentenciaCheques(false, "   1"), "Clave"), (QStringList{c80, c100, c250}));
    // Kept to the unit of the entry that brought the cheque in; a quote in the unit is a literal.
    const QString porUnidad = SentenciaCheques(true, "   1");
    EXPECT_TRUE(porUnidad.contains("FROM dbo.V_ChequesEnCartera LEFT OUTER JOIN dbo.MV_ASIENTOS ON"));
    EXPECT_TRUE(porUnidad.endsWith("WHERE (dbo.MV_ASIENTOS.unegocio = '   1') ORDER BY "
                                   "dbo.V_ChequesEnCartera.VENCIMIENTO"));
    // Unit "   1" keeps the cheques of 100 and 250, and unit "   2" keeps only the one of 80.
    EXPECT_EQ(Columna(porUnidad, "Clave"), (QStringList{c100, c250}));
    EXPECT_EQ(Columna(SentenciaCheques(true, "   2"), "Clave"), (QStringList{c80}));
    // A unit value holding quotes matches no unit, so the list is empty.
    EXPECT_EQ(Columna(SentenciaCheques(true, "x' OR '1'='1"), "Clave"), QStringList{});
    // What a single choice returns comes from both lists.
    for (bool unidad : {false, true}) {
        ado::Recordset rs;
        gDbPrincipal().AbrirRecordset(SentenciaCheques(unidad, "   1"), rs, nullptr, ado::adOpenForwardOnly,
                                      ado::adLockReadOnly);
        // Every field named by CamposCheque must be readable from both statements, although the
        // statement spells some of them in another case, such as IMPORTE for Importe.
        for (const QString& campo : CamposCheque()) EXPECT_NO_THROW(rs[campo]) << campo.toStdString();
        // The first row is the earliest due: 80 over all units, 100 within unit "   1".
        EXPECT_EQ(rs["Importe"].Value().toCurrency(), Currency(unidad ? 100 : 80));  // the earliest due
    }
    EXPECT_EQ(CamposCheque(), (QStringList{"NROCOMPROBANTEBANCARIO", "Banco", "ChPropio", "Cuenta", "Importe"}));
}

TEST(ConsultasCampo, TheChequesSettingIsSiInAnyCase) {
    // Surrounding blanks and case are ignored, but the word must be exactly SI, so "S" and "SIN"
    // are refused.
    for (const char* si : {"SI", "si", " Si "}) EXPECT_TRUE(ChequesPorUnidad(si)) << si;
    for (const char* no : {"NO", " ", "", "S", "SIN"}) EXPECT_FALSE(ChequesPorUnidad(no)) << no;
}

TEST(ConsultasCampo, AKeySplitsIntoAccountNumberBankAndAmount) {
    struct Caso {
        QString clave;
        const char* cuenta;
        const char* numero;
        const char* banco;
        const char* importe;
        Currency valor;
    };
    // These blanks stand for the padding of the key's amount. The expected amounts show that
    // trailing blanks are dropped.
    const QString pad(22, u' ');
    const Caso casos[] = {
        {"1101002/A-00012345/   7/250.00" + pad, "1101002", "A-00012345", "   7", "250.00", Currency(250)},
        {"1101002/A1234567/  12/80.50" + pad, "1101002", "A1234567", "  12", "80.50", Currency::FromScaled(805000)},
        // Eight characters and more: the whole amount, not its last characters.
        {"1101002/B7654321/   7/12345678.90", "1101002", "B7654321", "   7", "12345678.90",
         Currency::FromScaled(123456789000)},
        // No account or number of its own: those of the key before stay.
        {"/C0000001/   7/10.00", "ANTES", "C0000001", "   7", "10.00", Currency(10)},
        {"1101002//  12/5.00", "1101002", "ANTES", "  12", "5.00", Currency(5)},
        // No amount in the key.
        {"1101002/0001-1/   7", "1101002", "0001-1", "   7", "", Currency()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.clave.toStdString());
        // Every field starts as "ANTES", so each case shows which fields an empty part of the key
        // leaves untouched.
        ClaveCheque c{"ANTES", "ANTES", "ANTES", "ANTES"};
        PartirClaveCheque(k.clave, c);
        EXPECT_EQ(c.Cuenta, k.cuenta);
        EXPECT_EQ(c.Numero, k.numero);
        EXPECT_EQ(c.Banco, k.banco);
        EXPECT_EQ(c.Importe, k.importe);
        // ImporteClave reads the amount text. FromScaled(805000) is 80.50, so the scale is 10000
        // to the unit, and an empty amount gives Currency().
        EXPECT_EQ(ImporteClave(c), k.valor);
    }
}

// The series is what comes before the first dash, or else the first character. "12-34-56" splits
// only at its first dash, "-99" has an empty series, "7" has no rest, and the empty number gives
// two empty parts.
TEST(ConsultasCampo, AChequeNumberSplitsAtItsDashOrAfterItsFirstCharacter) {
    struct Caso {
        const char* numero;
        const char* serie;
        const char* resto;
    } casos[] = {
        {"A1234567", "A", "1234567"},
        {"A-00012345", "A", "00012345"},
        {"0001-00012345", "0001", "00012345"},
        {"12-34-56", "12", "34-56"},
        {"-99", "", "99"},
        {"7", "7", ""},
        {"", "", ""},
    };
    for (const Caso& k : casos) {
        const PartesCheque p = PartirNumeroCheque(k.numero);
        EXPECT_EQ(p.Serie, k.serie) << k.numero;
        EXPECT_EQ(p.Numero, k.resto) << k.numero;
    }
}
}  // namespace
