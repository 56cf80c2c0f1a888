// Numbers in use: the number after a collision, the point of sale of a book, posted vouchers,
// the duplicate-voucher check.
#include "BaseTalonarios.h"

#include "data/ModGlobal.h"
#include "support/ProgramaDemo.h"
#include "vouchers/NumerosEnUso.h"

#include <memory>

namespace {

// Holds the out parameters of Obtener_Nro_Comprobante, seeded as the save seeds them: empty point
// of sale and number, letter X and the renumber flag off. The "tipo vacio" case shows they come
// back exactly as seeded when nothing is chosen.
struct Numero {
    QString sucursal, numero, letra = QStringLiteral("X");
    bool renumera = false;
};

// What the save does after a duplicate key: the header's type, empty point of sale and number,
// letter X, the check flag on, the user's business unit, through the numbering alias.
Numero Asignar(const QString& tipo, bool verifica = true) {
    Numero n;
    // The point of sale, number, letter and flag are written back through this call, so the
    // returned copy holds whatever the numbering settled on.
    Obtener_Nro_Comprobante(tipo, n.sucursal, n.numero, n.letra, n.renumera, verifica, QString(), "   1", false);
    return n;
}

}  // namespace

// Each case on a fresh copy of the demo: IC is posted with 1 to 5, EC with 1, DEP with 1, DBAN
// with 1; MV_VIAJES holds VJ 120 and 150, C_MV_CPTE OC 41 and 99999999, V_MV_CPTE CBFP 9.
TEST_F(BaseTalonarios, NumeroTrasUnaColision) {
    // Each case inserts its books and runs its raw SQL before the call, then checks the point of
    // sale, number and letter. When consulta is set, it also counts the control rows left
    // afterwards.
    struct Caso {
        const char* nombre;
        std::vector<Libro> libros;
        QStringList sql;
        QString tipo;
        bool verifica;
        QString sucursal, numero, letra;
        // An empty query skips the count check in the loop below.
        QString consulta = QString();  // a count read back afterwards
        int filas = 0;
    };
    // Type codes are stored right-aligned to four characters (' DEP', '  EC'), so literal
    // comparisons need the padding.
    const QString controlesDep = "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = ' DEP'";
    // Worked cases: VJ with book last 120 and a trip 150 gives 151, and after deleting 150 it
    // gives 121. For CBFP, posted 5 and V_MV_CPTE 9 gives 10, while V_MV_CPTE 6 or 3 both give 6.
    // For IC, a posted 99999999 gives the nine-digit 100000000, not a wrapped value.
    const Caso casos[] = {
        {"tipo vacio", {}, {}, "", true, "", "", "X", "SELECT COUNT(*) FROM V_MV_CTROL_CPTE", 9},
        {"sin verificar solo el talonario", {{.tipo = "VJ", .ultimo = "120"}}, {}, "VJ", false, "0001", "00000120", "X"},
        {"VJ ausente", {{.tipo = "VJ", .ultimo = "130"}}, {}, "VJ", true, "0001", "00000130", "X"},
        {"VJ 120 con ultimo 120", {{.tipo = "VJ", .ultimo = "120"}},
         {"DELETE FROM MV_VIAJES WHERE IDCOMPROBANTE = '000100000150X'"}, "VJ", true, "0001", "00000121", "X"},
        {"VJ 120 con ultimo 150", {{.tipo = "VJ", .ultimo = "120"}}, {}, "VJ", true, "0001", "00000151", "X"},
        {"AJP del stock", {{.tipo = "AJP", .ultimo = "3"}}, {}, "AJP", true, "0001", "00000004", "X"},
        {"CBFP en asientos a 5, V_MV_CPTE 9", {},
         {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = 'CBFP'",
          "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 40, '1101001', 1, 2, 'CBFP', '0001', "
          "'00000005', 'X', 'CAJA')"},
         "CBFP", true, "0001", "00000010", "X"},
        {"CBFP en asientos a 5, V_MV_CPTE 6: igual no mueve", {},
         {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = 'CBFP'",
          "UPDATE V_MV_CPTE SET IDCOMPROBANTE = '000100000006X' WHERE TC = 'CBFP'",
          "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 40, '1101001', 1, 2, 'CBFP', '0001', "
          "'00000005', 'X', 'CAJA')"},
         "CBFP", true, "0001", "00000006", "X"},
        {"CBFP en asientos a 5, V_MV_CPTE 3", {},
         {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = 'CBFP'",
          "UPDATE V_MV_CPTE SET IDCOMPROBANTE = '000100000003X' WHERE TC = 'CBFP'",
          "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 40, '1101001', 1, 2, 'CBFP', '0001', "
          "'00000005', 'X', 'CAJA')"},
         "CBFP", true, "0001", "00000006", "X"},
        {"OC con el mayor 41", {{.tipo = "OC", .ultimo = "41"}}, {}, "OC", true, "0001", "00000042", "X"},
        {"OC con solo 99999999", {{.tipo = "OC", .hasta = "999999999", .ultimo = "99999999"}},
         {"DELETE FROM C_MV_CPTE WHERE NUMERO = '00000041'"}, "OC", true, "0001", "00000001", "X"},
        {"OC que no esta", {{.tipo = "OC", .ultimo = "50"}}, {}, "OC", true, "0001", "00000050", "X"},
        {"asentado: el siguiente de los asientos", {}, {"UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 3 WHERE CODIGO = '  IC'"},
         "IC", true, "0001", "00000006", "X"},
        {"ultimo 99999999 en asientos", {},
         {"INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 40, '1101001', 1, 2, 'IC', '0001', '00000006', "
          "'X', 'CAJA')",
          "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 41, '1101001', 1, 2, 'IC', '0001', '99999999', "
          "'X', 'CAJA')"},
         "IC", true, "0001", "100000000", "X"},
        {"no asentado pierde sus filas de control", {},
         {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (' DEP', '0001', '00000002', 'X')"}, "DEP",
         true, "0001", "00000002", "X", controlesDep, 1},
        {"no asentado de dos letras", {}, {}, "EC", true, "0001", "00000002", "X",
         "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC'", 1},
        // ECN numbers with EC's books: the control rows are EC's.
        {"alias no asentado pierde la fila de su alias", {}, {}, "ECN", true, "0001", "00000002", "X",
         "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC'", 1},
        {"alias asentado por su alias conserva la fila", {},
         {"INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, TC, Sucursal, "
          "Numero, Letra, Tipo_Reg) VALUES ('2024-03-15T00:00:00', 3, 40, '1101001', 1, 2, 'EC', '0001', '00000002', "
          "'X', 'CAJA')"},
         "ECN", true, "0001", "00000002", "X", "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC'", 2},
        {"FC no asentado no borra", {{.tipo = "FC", .ultimo = "3"}},
         {"INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  FC', '0001', '00000003', 'X')"}, "FC",
         true, "0001", "00000003", "X", "SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  FC'", 1},
    };
    // Each case runs on its own fresh demo copy, so inserted books, rows and deleted control rows
    // never carry into the next case. The ASSERT stops the test if a copy could not be made.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDemoTemporal copia;
        ASSERT_TRUE(copia.Ok());
        AbrirPrincipal();
        for (const Libro& l : c.libros) Inserta(l);
        for (const QString& s : c.sql) Sql(s);
        // Sets a sentinel, so the empty-type case can prove the books were never read.
        gNroTalonario = 7;
        const Numero n = Asignar(c.tipo, c.verifica);
        EXPECT_EQ(n.sucursal, c.sucursal);
        EXPECT_EQ(n.numero, c.numero);
        EXPECT_EQ(n.letra, c.letra);
        if (c.tipo.isEmpty()) {
            EXPECT_EQ(gNroTalonario, 7);  // not even the books were read
        }
        if (!c.consulta.isEmpty()) {
            EXPECT_EQ(Contar(c.consulta), c.filas);
        }
    }
    // The whole table must pass without a single message box; any dialog means a case fell into an
    // error path.
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(BaseTalonarios, PuntoDeVentaDelTalonario) {
    // A null EXTERNO must not count as an external book, as the "EXTERNO vacio" case checks by
    // getting DEP's next number 00000002.
    Sql("UPDATE V_TA_CPTE SET EXTERNO = NULL WHERE CODIGO = ' DEP'");
    // With DBAN's book 1 at 1, the counter alone gives 00000001. With desdeAsientos on, the posted
    // DBAN 1 pushes it to 00000002.
    Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 1 WHERE CODIGO = 'DBAN' AND TALONARIO = 1");
    const QString aviso = "La unidad de negocio actual es distinta al punto de venta utilizado";
    struct Caso {
        const char* nombre;
        QString tipo, sucursal, letra;
        bool desdeAsientos;
        QString unidad;
        bool respuesta;
        QString numero;
        bool avisa = false;
    };
    // Where the expected number stays "previo", the out parameter is left untouched. A false
    // answer marks a missing book for that point of sale. A padded type like "  IC" answers the
    // same as "IC", and a letter such as Z returns true without writing a number.
    const Caso casos[] = {
        {"9900 sin libro de ese punto", "IC", "9900", "X", false, "", true, "previo"},
        {"libro externo", "EXT", "0001", "X", false, "", true, "previo"},
        {"EXTERNO vacio no es externo", "DEP", "0001", "X", false, "", true, "00000002"},
        {"tipo sin libro", "SL", "0001", "X", true, "", true, "previo"},
        {"sin libro del punto de venta", "IC", "0002", "X", false, "", false, "previo"},
        {"letra vacia", "IC", "0001", "", false, "", true, "previo"},
        {"contador de la letra", "IC", "0001", "X", false, "", true, "00000006"},
        {"tipo a lo ancho", "  IC", "0001", "X", false, "", true, "00000006"},
        {"sin la regla de los asientos", "DBAN", "0001", "X", false, "", true, "00000001"},
        {"desde los asientos", "DBAN", "0001", "X", true, "", true, "00000002"},
        {"unidad del libro", "DBAN", "0001", "X", false, "1", true, "00000001"},
        {"unidad sin libro de ese punto", "DBAN", "0001", "X", false, "   2", false, "00000001", true},
        {"unidad 2 en su punto", "DBAN", "0002", "X", false, "2", true, "00000001"},
        {"letra fuera de las siete: sentencia pasada por alto", "IC", "0001", "Z", false, "", true, "previo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The answer must be queued before the call, since the dialog is shown inside it; only the
        // unit-without-book case expects the notice.
        if (c.avisa) guion.EsperaMsgBox(vbOK, aviso, "Aviso al operador");
        // Counting the dialogs first lets each case check only the messages it produced itself.
        const size_t antes = guion.Mostrados().size();
        QString numero = "previo";
        EXPECT_EQ(ProximoNroPorSucursal(c.tipo, c.sucursal, c.letra, numero, c.desdeAsientos, c.unidad), c.respuesta);
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(guion.Mostrados().size(), antes + (c.avisa ? 1 : 0));
        if (c.avisa) {
            // The notice is informational and offers only OK.
            EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly | vbInformation);
        }
    }
}

TEST_F(BaseTalonarios, ComprobanteEnAsientos) {
    QString referencia = "previa";
    // The reference is the month in two digits and the entry in six, so month 3, entry 1 gives "03
    // - 000001".
    EXPECT_TRUE(BuscaComprobanteEnAsientos("IC", "0001", "00000001", "X", referencia));
    EXPECT_EQ(referencia, "03 - 000001");
    // With an account given, IC 4 is found in entry 5 through account 4101001, and the padded type
    // matches like the bare one.
    EXPECT_TRUE(BuscaComprobanteEnAsientos("  IC", "0001", "00000004", "X", referencia, "4101001"));
    EXPECT_EQ(referencia, "03 - 000005");
    referencia = "previa";
    // An account with no line for the voucher, or an unposted number, returns false and leaves the
    // reference as it was.
    EXPECT_FALSE(BuscaComprobanteEnAsientos("IC", "0001", "00000001", "X", referencia, "9999999"));
    EXPECT_FALSE(BuscaComprobanteEnAsientos("IC", "0001", "00000006", "X", referencia));
    EXPECT_EQ(referencia, "previa");
    // "OC" is never looked for, even when an entry holds it.
    Asiento("OC", "00000041", 40);
    EXPECT_FALSE(BuscaComprobanteEnAsientos("OC", "0001", "00000041", "X", referencia));
    // DEP 1 is found with no account and the last argument false.
    EXPECT_TRUE(BuscaComprobanteEnAsientos("DEP", "0001", "00000001", "X", referencia, QString(), false));
}

// The point of sale is padded to four digits and the number to eight, keeping only the letter's
// first character. Text is read by its leading number, so "a1" gives 0000 and "12b" gives
// 00000012, while a nine-digit number stays nine wide.
TEST(FormatoNroComprobante, Pictures) {
    struct Caso {
        QString sucursal, numero, letra, esperado;
    };
    const Caso casos[] = {
        {"1", "123", "A", "0001-00000123A"},
        {"", "123", "A", "0000-00000123A"},
        {"0002", "00000045", "XB", "0002-00000045X"},
        {"1", "100000000", "X", "0001-100000000X"},
        {"a1", "12b", "", "0000-00000012"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FormatoNroComprobante(c.sucursal, c.numero, c.letra), c.esperado);
}

// ---------------------------------------------------------------- duplicate voucher

namespace {

// Adds a type TD with journal VT and one posted voucher, on top of the demo the base fixture
// opens.
class Duplicado : public BaseTalonarios {
protected:
    void SetUp() override {
        BaseTalonarios::SetUp();
        // TD: journal VT, numbered by the system; its voucher 0001-00000123-A stands in entry
        // 125 of month 3, dated 10/03/2024.
        Sql("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('  TD', 'VT')");
        // ModificaNumeracion 0 takes the offering path checked below; the value 1, NULL or a
        // missing row all take the path that names the entry.
        Sql("INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, SISTEMA, TALONARIO, ModificaNumeracion) "
            "VALUES ('  TD', 'DUPLICADOS', 'CONTABLE', 1, 0)");
        // Arguments are type, number, entry 125, journal VT, date and letter A.
        Asiento("TD", "00000123", 125, "VT", "2024-03-10T00:00:00", "A");
    }
    struct Resultado {
        bool valido;
        QString numero, mensaje, mes, asiento;
    };
    static Resultado Validar(const QString& tipo, const QString& numero, const QString& fecha,
                             const QString& letra = "A") {
        // The "previo" markers let each test tell which out parameters the check actually wrote.
        Resultado r{false, numero, "previo", "mes previo", "asiento previo"};
        r.valido = ValidaComprobanteDuplicado(tipo, "0001", r.numero, letra, r.mensaje, r.mes, r.asiento, fecha);
        return r;
    }
    // Queues the Yes/No answer to the offer; the text carries the number in the
    // FormatoNroComprobante shape.
    DialogosGuion& Pregunta(int respuesta, const QString& numero) {
        return guion.EsperaMsgBox(respuesta, "El Comprobante Duplicado, el nuevo numero es: " + numero, "Atencion");
    }
};

}  // namespace

// 124 is free, so the check passes with no question and leaves the message untouched.
TEST_F(Duplicado, LibreSinPregunta) {
    const Resultado r = Validar("TD", "00000124", "10/03/2024");
    EXPECT_TRUE(r.valido);
    EXPECT_EQ(r.numero, "00000124");
    EXPECT_EQ(r.mensaje, "previo");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(Duplicado, NumeracionAutomaticaOfreceElSiguiente) {
    // The entry is of another date: still found.
    Pregunta(vbYes, "0001-00000124A");
    // 123 is taken, so 124 is offered. Yes accepts it and the check passes with the new number.
    Resultado r = Validar("TD", "00000123", "15/03/2024");
    EXPECT_TRUE(r.valido);
    EXPECT_EQ(r.numero, "00000124");
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].botones, vbYesNo | vbExclamation);

    Pregunta(vbNo, "0001-00000124A");
    r = Validar("TD", "00000123", "15/03/2024");
    // No keeps the original 123 and fails with the generic duplicate message.
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(r.numero, "00000123");
    EXPECT_EQ(r.mensaje, "Comprobante duplicado");

    // 123 and 124 used: Yes leads to a question for 125; No there keeps 124.
    Asiento("TD", "00000124", 126, "VT", "2024-03-10T00:00:00", "A");
    Pregunta(vbYes, "0001-00000124A");
    Pregunta(vbNo, "0001-00000125A");
    // An empty date still finds the entry.
    r = Validar("TD", "00000123", "");
    EXPECT_FALSE(r.valido);
    // After Yes to 124 and No to 125, the number is left at 124 and the check fails.
    EXPECT_EQ(r.numero, "00000124");
    EXPECT_EQ(r.mensaje, "Comprobante duplicado");
}

TEST_F(Duplicado, NumeracionManualNombraElAsiento) {
    // These are the three ways a type takes the manual path: flag 1, flag NULL and no
    // TA_COMPROBANTES row at all.
    const char* valores[] = {"1", "NULL", "sin fila"};
    for (const char* valor : valores) {
        SCOPED_TRACE(valor);
        if (QString(valor) == "sin fila") Sql("DELETE FROM TA_COMPROBANTES WHERE CODIGO = '  TD'");
        else Sql(QString("UPDATE TA_COMPROBANTES SET ModificaNumeracion = ") + valor + " WHERE CODIGO = '  TD'");
        const Resultado r = Validar("TD", "00000123", "10/03/2024");
        EXPECT_FALSE(r.valido);
        EXPECT_EQ(r.numero, "00000123");
        // The entry is shown as month-entry, and the journal follows after a CRLF.
        EXPECT_EQ(r.mensaje, "Comprobante registrado en el Asiento 3-125\r\n Para el subdiario: VT");
        EXPECT_EQ(r.mes, "3");
        EXPECT_EQ(r.asiento, "125");
    }
    // The manual path refuses without asking anything.
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The same voucher in two entries: the header's date picks its own; without a date, any.
TEST_F(Duplicado, PrimeroLaDelMismoDia) {
    // Switches TD to the manual path, so each result names the entry it matched.
    Sql("UPDATE TA_COMPROBANTES SET ModificaNumeracion = 1 WHERE CODIGO = '  TD'");
    Asiento("TD", "00000123", 130, "VT", "2024-03-12T00:00:00", "A", "0001", 2);
    // The 12/03 date selects entry 130 and 10/03 selects entry 125; with no date the check only
    // refuses.
    EXPECT_EQ(Validar("TD", "00000123", "12/03/2024").asiento, "130");
    EXPECT_EQ(Validar("TD", "00000123", "10/03/2024").asiento, "125");
    EXPECT_FALSE(Validar("TD", "00000123", "").valido);
}

TEST_F(Duplicado, TipoSinSubdiarioBuscaElVacio) {
    // TS has no journal row, so its entry with an empty journal counts and the message has no
    // journal line.
    Asiento("TS", "00000007", 127, "", "2024-03-10T00:00:00", "A");
    const Resultado r = Validar("TS", "00000007", "10/03/2024");
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(r.mensaje, "Comprobante registrado en el Asiento 3-127");
    // Another journal's entry is not this type's.
    Asiento("TD", "00000008", 128, "CAJA", "2024-03-10T00:00:00", "A");
    // TD's 8 sits in the CAJA journal rather than VT, so it is still free for TD.
    EXPECT_TRUE(Validar("TD", "00000008", "10/03/2024").valido);
}

// The entries cannot be read: the opener reports it, then the check shows the failure with the
// application's title and refuses.
TEST_F(Duplicado, FallaConSuDescripcion) {
    Sql("DROP TABLE MV_ASIENTOS");
    // Every box is answered with Abort, including the one raised when opening the entries fails.
    // The reset afterwards stops that answer from reaching later dialogs.
    guion.ResponderSiempre(vbAbort);
    const Resultado r = Validar("TD", "00000123", "10/03/2024");
    guion.ResponderSiempre(std::nullopt);
    EXPECT_FALSE(r.valido);
    ASSERT_FALSE(guion.Mostrados().empty());
    const auto& ultimo = guion.Mostrados().back();
    // The final box uses the application's title and offers OK only.
    EXPECT_EQ(ultimo.titulo, Titulo());
    EXPECT_EQ(ultimo.botones, vbOKOnly);
}

// ---------------------------------------------------------------- on the demo

TEST_F(BaseTalonarios, DuplicadosDeLaDemo) {
    QString referencia;
    EXPECT_TRUE(BuscaComprobanteEnAsientos("IC", "0001", "00000001", "X", referencia));
    EXPECT_EQ(referencia, "03 - 000001");

    // IC numbers automatically: Yes to every offer walks over the posted 2 to 5 to 6.
    for (int n = 2; n <= 6; ++n)
        guion.EsperaMsgBox(vbYes, "El Comprobante Duplicado, el nuevo numero es: 0001-0000000" + QString::number(n) + "X",
                           "Atencion");
    QString numero = "00000001", mensaje, mes, asiento;
    // Starting at 1 with 1 to 5 posted, each Yes moves one ahead, so five offers, 2 through 6, end
    // on the free 6.
    EXPECT_TRUE(ValidaComprobanteDuplicado("IC", "0001", numero, "X", mensaje, mes, asiento, "15/03/2024"));
    EXPECT_EQ(numero, "00000006");

    guion.EsperaMsgBox(vbNo, "El Comprobante Duplicado, el nuevo numero es: 0001-00000002X", "Atencion");
    numero = "00000001";
    // No at the first offer restores the original 1 and fails.
    EXPECT_FALSE(ValidaComprobanteDuplicado("IC", "0001", numero, "X", mensaje, mes, asiento, "15/03/2024"));
    EXPECT_EQ(numero, "00000001");
    EXPECT_EQ(mensaje, "Comprobante duplicado");

    // Once IC is manual, the same number names entry 3-1 in CAJA instead of offering.
    Sql("UPDATE TA_COMPROBANTES SET ModificaNumeracion = 1 WHERE CODIGO = '  IC'");
    EXPECT_FALSE(ValidaComprobanteDuplicado("IC", "0001", numero, "X", mensaje, mes, asiento, "15/03/2024"));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 3-1\r\n Para el subdiario: CAJA");

    numero = "00000006";
    // 6 is not posted, so it passes without a question.
    EXPECT_TRUE(ValidaComprobanteDuplicado("IC", "0001", numero, "X", mensaje, mes, asiento, "15/03/2024"));
}

// EC's next number 2 has a control row left over, so its first save meets the duplicate key.
TEST_F(BaseTalonarios, ColisionDeECSeResuelve) {
    // EC's 2 is not posted, so the collision path deletes its leftover control row, leaving zero.
    Numero n = Asignar("EC");
    EXPECT_EQ(n.numero, "00000002");
    QString referencia;
    EXPECT_FALSE(BuscaComprobanteEnAsientos("EC", n.sucursal, n.numero, n.letra, referencia));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  EC' AND NUMERO = '00000002'"), 0);

    QString script;
    // The save script built for the reassigned number now runs without a failure.
    ASSERT_TRUE(ConsultaComprobante("EC", "CONTABLE", n.sucursal, "3", n.letra, true, script));
    EXPECT_FALSE(GActualizarDatoScript({script}, true).Fallo);
}

// Two stations on one database: both are offered the same number; the second one to save is
// told, and gets the next free one.
TEST_F(BaseTalonarios, DosConexiones) {
    // A second connection to the demo stands for the other station.
    DB_Dll otra;
    ASSERT_TRUE(AbrirDemo(otra));

    // With verification off, both calls read the same counter and get 6.
    const Numero primera = Asignar("IC", false);
    const Numero segunda = Asignar("IC", false);
    EXPECT_EQ(primera.numero, "00000006");
    EXPECT_EQ(segunda.numero, primera.numero);
    QString letra = "X", scriptSegunda;
    // The script is built on this connection but executed first by the other station, so the
    // control row and entry for 6 already exist.
    ASSERT_TRUE(ConsultaComprobante("IC", "CONTABLE", "0001", "7", letra, true, scriptSegunda));

    // The first station saves on its own connection: counter, control row, entry lines.
    otra.Cnn().Execute("BEGIN TRANSACTION " + scriptSegunda +
                       " INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, Periodo, "
                       "TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('2024-03-20T00:00:00', 3, 13, '1101001', 1, 2, "
                       "'IC', '0001', '00000006', 'X', 'CAJA') COMMIT TRANSACTION");

    // The second one's save meets the duplicate key...
    EXPECT_EQ(GActualizarDatoScript({scriptSegunda}, true).ErrorNativo, 2627);
    // ...and is renumbered past the taken number.
    EXPECT_EQ(Asignar("IC").numero, "00000007");
    guion.EsperaMsgBox(vbNo, "El Comprobante Duplicado, el nuevo numero es: 0001-00000007X", "Atencion");
    QString numero = segunda.numero, mensaje, mes, asiento;
    // Declining the offer of 7 leaves the check failed with the generic message.
    EXPECT_FALSE(ValidaComprobanteDuplicado("IC", "0001", numero, "X", mensaje, mes, asiento, "20/03/2024"));
    EXPECT_EQ(mensaje, "Comprobante duplicado");
}
