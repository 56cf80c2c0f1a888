// The statements a save runs first: the book's counter and the control row of the number used.
#include "BaseTalonarios.h"

#include "data/ModGlobal.h"
#include "vouchers/TalonarioGrabacion.h"

namespace {

// Builds the control-row INSERT that the expected script carries, framed by CRLF on both sides.
// The point of sale defaults to "0001" and the letter to "X", which are the values most cases use.
QString Control(const QString& tc, const QString& numero, const QString& sucursal = "0001",
                const QString& letra = "X") {
    return "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('" + tc + "','" + sucursal + "','" +
           numero + "','" + letra + "')\r\n";
}
// Builds the counter UPDATE with the column named after the letter, so "X" gives X_ULTIMO_NRO. The
// book condition is appended as given: "=1" yields "TALONARIO=1" and " =1" yields "TALONARIO =1",
// so each case must match the routine's spacing exactly.
QString Contador(const QString& tc, int numero, const QString& talonario = "=1", const QString& letra = "X") {
    return " UPDATE V_TA_CPTE SET " + letra + "_ULTIMO_NRO = " + QString::number(numero) + " WHERE CODIGO = '" + tc +
           "' AND TALONARIO" + talonario;
}

class ScriptTalonario : public BaseTalonarios {
protected:
    // The cases depend on these rows. CT's counter is 120 and CN's is Null. OC and NV belong to
    // 'Ventas'. EX is an external book numbered 5. NUM_CTA points CTA at CT. TK is written
    // straight into TA_COMPROBANTES with counter 50 and book 1.
    void SetUp() override {
        BaseTalonarios::SetUp();
        // Removes the demo's books so that only the rows below decide each outcome.
        Sql("DELETE FROM V_TA_CPTE");
        Inserta({.tipo = "CT", .ultimo = "120"});
        Inserta({.tipo = "CN", .ultimo = "NULL"});
        Inserta({.tipo = "OC", .sistema = "'Ventas'"});
        Inserta({.tipo = "NV", .sistema = "'Ventas'"});
        Inserta({.tipo = "EX", .talonario = 5, .externo = "1"});
        Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NUM_CTA', 'CT')");
        Sql("INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, SISTEMA, TALONARIO, ModificaNumeracion, X_SUC_DEFAULT, "
            "X_ULTIMO_NRO) VALUES ('  TK', 'SOLO TIPO', 'CONTABLE', 1, 0, 1, 50)");
    }
};

}  // namespace

TEST_F(ScriptTalonario, Casos) {
    // talonarioAntes is loaded into gNroTalonario before the call, and siempre and mantiene go in
    // as the last two arguments. The control row is always for the number before the one passed:
    // "121" against counter 120 gives an UPDATE to 121 and control "00000120", while "120" leaves
    // the counter alone and gives only control "00000119".
    struct Caso {
        const char* nombre;
        QString tipo, sucursal, numero, letra;
        int16_t talonarioAntes;
        bool siempre, mantiene;
        QString script, letraDespues;
    };
    // Other rules these cases show. TK's counter is written even though its 50 is past 10. NV in
    // 'Ventas' gets no control row unless siempre is set, yet OC does. mantiene drops the UPDATE.
    // An empty letter works as X. Letter Z or point of sale 0002 still returns true but with an
    // empty script.
    const Caso casos[] = {
        {"contador 120, guarda 119", "CT", "0001", "120", "X", 0, false, false, Control("  CT", "00000119"), "X"},
        {"contador 120, guarda 120", "CT", "0001", "121", "X", 0, false, false,
         Contador("  CT", 121) + Control("  CT", "00000120"), "X"},
        {"contador nulo", "CN", "0001", "5", "X", 0, false, false, Contador("  CN", 5) + Control("  CN", "00000004"),
         "X"},
        {"alias", "CTA", "0001", "121", "X", 0, false, false, Contador("  CT", 121) + Control("  CT", "00000120"), "X"},
        {"solo en TA_COMPROBANTES, contador adelantado", "TK", "0001", "10", "X", 1, false, false,
         Contador("  TK", 10, " =1") + Control("  TK", "00000009"), "X"},
        {"OC en libro no contable", "OC", "0001", "5", "X", 0, false, false,
         Contador("  OC", 5) + Control("  OC", "00000004"), "X"},
        {"libro no contable", "NV", "0001", "5", "X", 0, false, false, Contador("  NV", 5), "X"},
        {"libro no contable, siempre registra", "NV", "0001", "5", "X", 0, true, false,
         Contador("  NV", 5) + Control("  NV", "00000004"), "X"},
        {"mantiene el contador", "CT", "0001", "121", "X", 0, false, true, Control("  CT", "00000120"), "X"},
        {"letra vacia", "CT", "0001", "121", "", 0, false, false, Contador("  CT", 121) + Control("  CT", "00000120"),
         "X"},
        {"letra fuera de las siete", "CT", "0001", "121", "Z", 1, false, false, "", "Z"},
        {"otro punto de venta", "CT", "0002", "121", "X", 1, false, false, "", "X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case starts from its own gNroTalonario, so a value left by the previous case
        // cannot carry over.
        gNroTalonario = c.talonarioAntes;
        QString tipo = c.tipo;
        QString letra = c.letra;
        QString script;
        // The true argument asks for the statements as script text; passing false instead writes
        // to the database directly, as the direct-mode test below shows.
        EXPECT_TRUE(ConsultaComprobante(tipo, "CONTABLE", c.sucursal, c.numero, letra, true, script, c.siempre,
                                        c.mantiene));
        EXPECT_EQ(script, c.script);
        EXPECT_EQ(letra, c.letraDespues);
        // The type is passed by reference but comes back unchanged, even for the alias CTA, whose
        // statements name CT.
        EXPECT_EQ(tipo, c.tipo);
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// For the external type EX with no book whose range holds the number, the call still succeeds but
// clears the text the caller passed in ("previo").
TEST_F(ScriptTalonario, ExternoSinLibroDelNumeroVaciaElScript) {
    gNroTalonario = 1;
    QString letra = "X", script = "previo";
    EXPECT_TRUE(ConsultaComprobante("EX", "CONTABLE", "0001", "5", letra, true, script));
    EXPECT_EQ(script, "");
}

// An unknown type shows one OK-only critical box, returns false and leaves the script empty.
TEST_F(ScriptTalonario, TipoDesconocidoAvisaYFalla) {
    gNroTalonario = 1;
    guion.EsperaMsgBox(vbOK, "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado",
                       "ATENCION");
    QString letra = "X", script;
    EXPECT_FALSE(ConsultaComprobante("ZZZ", "CONTABLE", "0001", "5", letra, true, script));
    EXPECT_EQ(script, "");
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].botones, vbOKOnly | vbCritical);
}

// The save's book: taken when no book's range holds the number (a free-numbering book), in place
// of the book some other step found last; a book that cannot be read refuses the save.
TEST_F(ScriptTalonario, ElTalonarioViajaConLaGrabacion) {
    // FL book 2 numbers freely: desde and hasta are both 0, modifica is 1 and the counter is 7.
    Inserta({.tipo = "FL", .talonario = 2, .desde = "0", .hasta = "0", .ultimo = "7", .modifica = "1"});
    gNroTalonario = 5;
    QString letra = "X", script;
    // The last argument names the book to use. The statements target TALONARIO=2 while
    // gNroTalonario keeps its 5, so the global is neither used nor overwritten.
    EXPECT_TRUE(ConsultaComprobante("FL", "CONTABLE", "0001", "8", letra, true, script, false, false, 2));
    EXPECT_EQ(script, Contador("  FL", 8, "=2") + Control("  FL", "00000007"));
    EXPECT_EQ(gNroTalonario, 5);
    EXPECT_TRUE(guion.Mostrados().empty());

    // A number that no range holds, in a book not numbered freely: the book given goes.
    script.clear();
    // 100000000 is past CT's range, yet book 1 is used as given. The control number 99999999 still
    // fits the eight-digit padding.
    EXPECT_TRUE(ConsultaComprobante("CT", "CONTABLE", "0001", "100000000", letra, true, script, false, false, 1));
    EXPECT_EQ(script, Contador("  CT", 100000000) + Control("  CT", "99999999"));

    for (int16_t libro : {int16_t(-1), int16_t(3)}) {
        SCOPED_TRACE(libro);
        script.clear();
        // For -1 the message names book 5, the value of gNroTalonario, so a negative book falls
        // back to the global. Book 3 does not exist for FL. Both calls refuse with an empty
        // script.
        guion.EsperaMsgBox(vbOK,
                           "Error en grabacion del Comprobante, no se ha podido leer el talonario " +
                               QString::number(libro < 0 ? 5 : libro) +
                               " del comprobante FL. El movimiento no se grabo, vuelva a intentarlo",
                           "ATENCION");
        EXPECT_FALSE(ConsultaComprobante("FL", "CONTABLE", "0001", "8", letra, true, script, false, false, libro));
        EXPECT_EQ(script, "");
    }
}

TEST_F(ScriptTalonario, ErrorIgnoradoEsFalla) {
    // A book table without the system column that decides the control row.
    Sql("DROP TABLE V_TA_CPTE");
    // Without SISTEMA, the routine cannot decide whether a control row is due, so it errors on the
    // table itself.
    Sql("CREATE TABLE V_TA_CPTE (CODIGO char(4) NOT NULL, TALONARIO smallint NOT NULL, EXTERNO bit NULL, "
        "Modificanumeracion bit NULL, X_SUC_DEFAULT int NULL, X_NRO_DESDE int NULL, X_NRO_HASTA int NULL, "
        "X_ULTIMO_NRO int NULL, VenceX datetime NULL)");
    Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, EXTERNO, Modificanumeracion, X_SUC_DEFAULT, X_NRO_DESDE, "
        "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('  CT', 1, 0, 0, 1, 1, 99999999, 120)");
    // Ignore is not allowed to pass the error as success: both answers return false, and the box
    // title names ConsultaComprobante.
    for (int respuesta : {vbIgnore, vbAbort}) {
        SCOPED_TRACE(respuesta);
        guion.EsperaMsgBoxCon(respuesta, "Ha ocurrido el Siguiente Error");
        QString letra = "X", script;
        EXPECT_FALSE(ConsultaComprobante("CT", "CONTABLE", "0001", "121", letra, true, script));
        EXPECT_TRUE(guion.Mostrados().back().titulo.contains("ConsultaComprobante"));
    }
}

TEST_F(ScriptTalonario, ModoDirectoEscribeElContadorYLaHora) {
    const QDateTime ahora(QDate(2024, 3, 15), QTime(9, 30, 5));
    // Fixes the clock so that the modification time written can be compared exactly.
    Reloj::InstalarAhora([ahora] { return ahora; });
    QString letra = "X", script = "previo";
    EXPECT_TRUE(ConsultaComprobante("CT", "CONTABLE", "0001", "121", letra, false, script));
    EXPECT_EQ(script, "previo");
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT X_ULTIMO_NRO, FechaHora_Modificacion FROM V_TA_CPTE WHERE CODIGO = '  CT'");
    EXPECT_EQ(rs->Valor(0).toInt(), 121);
    EXPECT_EQ(rs->Valor(1).toDateTime(), ahora);
    // Direct mode writes only the counter and the time; it inserts no control row and leaves the
    // caller's script untouched.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  CT'"), 0);
}

// On the demo: IC's X counter is 6, its numbers 1 to 5 have control rows.
TEST_F(BaseTalonarios, ScriptDeLaDemoEnUnaTransaccion) {
    QString letra = "X", script;
    ASSERT_TRUE(ConsultaComprobante("IC", "CONTABLE", "0001", "7", letra, true, script));
    EXPECT_EQ(script, Contador("  IC", 7) + Control("  IC", "00000006"));
    const QString contador = "SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'";
    const QString controles = "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  IC' AND NUMERO = '00000006'";

    // Runs the statements in one transaction (true), the way a save would.
    ResultadoScript r = GActualizarDatoScript({script}, true);
    EXPECT_FALSE(r.Fallo);
    EXPECT_EQ(Valor(contador), "7");
    EXPECT_EQ(Contar(controles), 1);

    // The number is taken: the same statements fail on the control row and change nothing.
    r = GActualizarDatoScript({script}, true);
    // The second run fails on the control row that already exists, with native error 2627.
    EXPECT_TRUE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_EQ(Valor(contador), "7");
    EXPECT_EQ(Contar(controles), 1);
    // Puts the counter back to 6 so that a rollback can be seen. After the failure it is still 6,
    // which shows the UPDATE that ran before the failing INSERT was undone.
    Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 6 WHERE CODIGO = '  IC'");
    r = GActualizarDatoScript({script}, true);
    EXPECT_EQ(r.ErrorNativo, 2627);
    EXPECT_EQ(Valor(contador), "6");

    // ECN numbers with EC's books.
    script.clear();
    ASSERT_TRUE(ConsultaComprobante("ECN", "CONTABLE", "0001", "3", letra, true, script));
    // ECN is an alias for EC, so both the counter and the control row name "  EC".
    EXPECT_EQ(script, Contador("  EC", 3) + Control("  EC", "00000002"));
    EXPECT_TRUE(guion.Mostrados().empty());
}
