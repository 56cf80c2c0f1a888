// Article code resolution on a copy of the demo database: prefixes, direct and main look-ups,
// DUN and alternate barcodes, supplier codes, weighed-item labels and the business-unit check,
// one row a case with every value the caller gets back.
#include "articles/BuscarArticulo.h"

#include "AmbienteCodigos.h"
#include "platform/Sistema.h"
#include "startup/ContextoUsuario.h"

#include <QFileInfo>
#include <optional>

namespace {

// What the caller's variables hold before the call: each one that the case does not change
// comes back as it went in.
constexpr double kCantidad = 7;
// The caller's variables start from these values, and so do the expectations, so a row that leaves
// a value unset expects it back unchanged.
const Currency kImporte(9);
const char* const kLote = "L0";
const char* const kDescripcion = "D0";

// One row of the table. The call's inputs come first, then what should come back. Each expected
// value defaults to the starting value, so a row lists only what its case changes. Rows use
// designated initializers, which must follow this declaration order.
struct Caso {
    const char* nombre;
    QString codigo;
    // The call and the context.
    bool exacto = false;
    QString cuenta{}, lista{}, tc{};
    int16_t aviso = 0;
    bool lote = false;
    QString plantilla{}, decimales{};
    // What comes back.
    bool r = false;
    QString codigoFinal;
    double cantidad = kCantidad;
    Currency importe = kImporte;
    QString loteFinal = kLote;
    QString descripcion = kDescripcion;
    // Empty by default while Buscar starts the unit at "U0". A row that leaves it unset therefore
    // expects the search to blank the unit, as in "no existe". Only the blank-code rows set "U0"
    // back.
    QString unidad{};
    // Only rows where the search flips the exact flag set this; 471 falls back to the flag that
    // went in.
    std::optional<bool> exactoFinal{};  // unset: as it went in
};

// The caller's in/out variables after one call. registro receives whatever recordset the search
// leaves behind.
struct Resultado {
    bool r = false;
    QString codigo, descripcion, unidad, lote;
    bool exacto = false;
    double cantidad = kCantidad;
    Currency importe = kImporte;
    int16_t aviso = 0;
    std::unique_ptr<ado::Recordset> registro;
};

// Seeds every by-reference variable with the fixed starting values and calls BuscarArticulo the
// way a caller does. aviso goes in and comes back through s.aviso. soloLectura defaults to true,
// and only the recordset test asks for a writable one.
Resultado Buscar(const QString& codigo, bool exacto = false, const QString& cuenta = QString(),
                 const QString& lista = QString(), const QString& tc = QString(), int16_t aviso = 0,
                 bool soloLectura = true) {
    Resultado s;
    s.codigo = codigo;
    s.exacto = exacto;
    s.descripcion = kDescripcion;
    s.unidad = "U0";
    s.lote = kLote;
    s.aviso = aviso;
    s.r = BuscarArticulo(s.codigo, s.registro, soloLectura, s.exacto, s.descripcion, cuenta, s.unidad, lista,
                         s.cantidad, s.importe, s.lote, tc, s.aviso);
    return s;
}

// The running executable's name, without folder or extension. It is what
// RegistrarProgramasBuscarArticulo is given, so the test program itself lands in its lists.
QString Programa() { return QFileInfo(Sistema::NombreEjecutable()).completeBaseName(); }

class BuscarArticuloDemo : public AmbienteCodigos {
protected:
    // The base SetUp opens the copy first. Every statement below runs on that main connection and
    // relies on A25 to match the stored 25-character ids.
    void SetUp() override {
        AmbienteCodigos::SetUp();
        // 101's DUN and first alternate barcode carry units of their own; a supplier code with a
        // dot stored as typed, not fitted; three label articles.
        Sql("UPDATE V_MA_ARTICULOS SET UD_TTE = '  CJ', UMCB1 = '  PQ' WHERE IDARTICULO = '" + A25("101") + "'");
        Sql("UPDATE V_MA_ARTICULOS SET CodigoArtProveedor = 'P.99', CuentaProveedor = '2101001' WHERE IDARTICULO = '" +
            A25("104") + "'");
        Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD, DESCRIPCION, idTipo) VALUES ('" + A25("01234") +
            "', '  UD', 'JAMON AL PESO', '   1'), ('" + A25("12345") + "', '  KG', 'QUESO AL PESO', '   1'), ('" +
            A25("54321") + "', '  UD', 'PAN POR UNIDAD', '   1')");
        // The unit treated as kilograms. The same weight digits "001500" give 1.5 for the "  KG"
        // cheese and 1500 for the "  UD" bread.
        gUnidadMedidaKG = "  KG";
    }
};

}  // namespace

// The globals set in the loop persist between tests. Every row sets all three of them, so one
// row's template, decimals or lot setting never carries into the next.
TEST_F(BuscarArticuloDemo, TableOfCodes) {
    const QString a101 = A25("101"), a102 = A25("102"), a104 = A25("104");
    const QString arroz = "ARROZ LARGO FINO 1KG", fideos = "FIDEOS TIRABUZON 500G";
    // Worked label: with 2CCCCCTTTTTT0 and 2 decimals, "2012340012505" reads article 01234 and
    // amount digits 001250, i.e. 12.50. That is FromScaled(125000) at four-decimal scale. With
    // decimals 7 the same digits come back whole, as Currency(1250). A leading minus negates
    // quantity and amount, and is dropped even when there is no template. A prefix such as "x*" or
    // "*123" zeroes the quantity but leaves the code.
    const Caso casos[] = {
        // Blank codes: nothing touched, not even the unit.
        {.nombre = "vacio", .codigo = "", .codigoFinal = "", .unidad = "U0"},
        {.nombre = "blancos", .codigo = "   ", .exacto = true, .codigoFinal = "   ", .unidad = "U0", .exactoFinal = true},
        // Quantity prefix.
        {.nombre = "3*", .codigo = "3*7790001", .codigoFinal = "7790001", .cantidad = 3},
        {.nombre = "3* hallado", .codigo = "3*7790001000035", .r = true, .codigoFinal = a102, .cantidad = 3,
         .descripcion = fideos, .unidad = "  UD"},
        {.nombre = "x*", .codigo = "x*123", .codigoFinal = "x*123", .cantidad = 0},
        {.nombre = "*123", .codigo = "*123", .codigoFinal = "*123", .cantidad = 0},
        {.nombre = "2*", .codigo = "2*", .exacto = true, .codigoFinal = "2*", .exactoFinal = false},
        // Lot prefix, on and off.
        {.nombre = "25A", .codigo = "25A7790001", .lote = true, .codigoFinal = "7790001", .loteFinal = "25"},
        {.nombre = "A", .codigo = "A7790001", .lote = true, .codigoFinal = "7790001", .loteFinal = ""},
        {.nombre = "a", .codigo = "a7790001", .lote = true, .codigoFinal = "7790001", .loteFinal = ""},
        {.nombre = "25B", .codigo = "25B7790001", .lote = true, .codigoFinal = "25B7790001"},
        {.nombre = "25A77X", .codigo = "25A77X", .lote = true, .codigoFinal = "25A77X"},
        {.nombre = "25A apagado", .codigo = "25A7790001", .codigoFinal = "25A7790001"},
        {.nombre = "25A hallado", .codigo = "25A7790001000035", .lote = true, .r = true, .codigoFinal = a102,
         .loteFinal = "25", .descripcion = fideos, .unidad = "  UD"},
        // Direct and main look-ups.
        {.nombre = "tres caracteres", .codigo = "101", .exacto = true, .r = true, .codigoFinal = a101,
         .descripcion = arroz, .unidad = "  UD", .exactoFinal = false},
        {.nombre = "barra sin exacto", .codigo = "7790001000035", .r = true, .codigoFinal = a102,
         .descripcion = fideos, .unidad = "  UD"},
        {.nombre = "barra exacto", .codigo = "7790001000035", .exacto = true, .r = true, .codigoFinal = a102,
         .descripcion = fideos, .unidad = "  UD", .exactoFinal = true},
        {.nombre = "DUN", .codigo = "17790001000018", .r = true, .codigoFinal = a101, .descripcion = arroz,
         .unidad = "  UD"},
        {.nombre = "alterno", .codigo = "7790001000028", .r = true, .codigoFinal = a101, .descripcion = arroz,
         .unidad = "  UD"},
        {.nombre = "no existe", .codigo = "7790009999999", .codigoFinal = "7790009999999"},
        {.nombre = "comilla", .codigo = "7790'001", .codigoFinal = "7790'001"},
        // Supplier codes.
        {.nombre = "proveedor sin cuenta", .codigo = "PRV-102", .codigoFinal = "PRV-102"},
        {.nombre = "proveedor directo", .codigo = "PRV-102", .cuenta = "2101001", .r = true, .codigoFinal = a102,
         .descripcion = fideos, .unidad = "  UD"},
        {.nombre = "proveedor por lista", .codigo = "PRV-101", .cuenta = "2101001", .lista = "2", .r = true,
         .codigoFinal = a101, .descripcion = arroz, .unidad = "  UD"},
        {.nombre = "proveedor lista sin fila", .codigo = "PRV-102", .cuenta = "2101001", .lista = "2", .r = true,
         .codigoFinal = a102, .descripcion = fideos, .unidad = "  UD"},
        {.nombre = "proveedor con punto", .codigo = "P.99", .cuenta = " 2101001 ", .r = true, .codigoFinal = a104,
         .descripcion = "DETERGENTE 750ML", .unidad = "  UD"},
        {.nombre = "proveedor otra cuenta", .codigo = "P.99", .cuenta = "9", .codigoFinal = "P.99"},
        // Weighed-item labels.
        {.nombre = "2CCCCCTTTTTT0", .codigo = "2012340012505", .plantilla = "2CCCCCTTTTTT0", .decimales = "2",
         .r = true, .codigoFinal = A25("01234"), .cantidad = 1, .importe = Currency::FromScaled(125000),
         .descripcion = "JAMON AL PESO", .unidad = "  UD"},
        {.nombre = "-2CCCCCTTTTTT0", .codigo = "-2012340012505", .plantilla = "2cccccTTTTTT0", .decimales = "2",
         .r = true, .codigoFinal = A25("01234"), .cantidad = -1, .importe = Currency::FromScaled(-125000),
         .descripcion = "JAMON AL PESO", .unidad = "  UD"},
        {.nombre = "decimales fuera de rango", .codigo = "2012340012505", .plantilla = "2CCCCCTTTTTT0",
         .decimales = "7", .r = true, .codigoFinal = A25("01234"), .cantidad = 1, .importe = Currency(1250),
         .descripcion = "JAMON AL PESO", .unidad = "  UD"},
        {.nombre = "peso en KG", .codigo = "0123450015007", .plantilla = "0CCCCCPPPPPP", .r = true,
         .codigoFinal = A25("12345"), .cantidad = 1.5, .descripcion = "QUESO AL PESO", .unidad = "  KG"},
        {.nombre = "peso en unidades", .codigo = "0543210015007", .plantilla = "0CCCCCPPPPPP", .r = true,
         .codigoFinal = A25("54321"), .cantidad = 1500, .descripcion = "PAN POR UNIDAD", .unidad = "  UD"},
        {.nombre = "77 nunca etiqueta", .codigo = "7790001000035", .plantilla = "2CCCCCTTTTTT0", .decimales = "2",
         .r = true, .codigoFinal = a102, .descripcion = fideos, .unidad = "  UD"},
        {.nombre = "barra no etiqueta", .codigo = "20123/0012505", .plantilla = "2CCCCCTTTTTT0",
         .codigoFinal = "20123/0012505"},
        {.nombre = "menos adentro", .codigo = "2012-40012505", .plantilla = "2CCCCCTTTTTT0",
         .codigoFinal = "2012-40012505"},
        {.nombre = "sin plantilla", .codigo = "2012340012505", .codigoFinal = "2012340012505"},
        {.nombre = "sin plantilla con menos", .codigo = "-012345678901", .codigoFinal = "012345678901"},
    };
    // SCOPED_TRACE puts the row's name on every failure inside the iteration.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Rows with .lote unset run with the lot prefix off, which is why "25A apagado" keeps the
        // whole code.
        gLoteAutomaticoIng = c.lote;
        gPlantillaBalanza = c.plantilla;
        gDecimalesBalanza = c.decimales;
        const Resultado s = Buscar(c.codigo, c.exacto, c.cuenta, c.lista, c.tc, c.aviso);
        EXPECT_EQ(s.r, c.r);
        EXPECT_EQ(s.codigo, c.codigoFinal);
        EXPECT_EQ(s.cantidad, c.cantidad);
        EXPECT_EQ(s.importe, c.importe) << s.importe.ToString().toStdString();
        EXPECT_EQ(s.lote, c.loteFinal);
        EXPECT_EQ(s.descripcion, c.descripcion);
        EXPECT_EQ(s.unidad, c.unidad);
        // value_or gives the exact flag the row passed in unless the row states a change.
        EXPECT_EQ(s.exacto, c.exactoFinal.value_or(c.exacto));
    }
}

// Every template reads its own digits: the code looked up and the quantity and amount it sets
// (D = 10; a 12-digit label is read from its first character).
TEST_F(BuscarArticuloDemo, EveryTemplateReadsItsDigits) {
    // One label template run on a 12-digit label: the article code it should look up, and the
    // quantity and amount it should set.
    struct Fila {
        const char* plantilla;
        const char* etiqueta;
        const char* codigo;
        double cantidad;
        Currency importe;
    };
    const Currency i9 = kImporte;
    // Turns a whole count of tenths into money. 678901 tenths is 67890.1, stored as 678901 * 1000
    // at four-decimal scale.
    const auto imp = [](int64_t decimos) { return Currency::FromScaled(decimos * 1000); };
    // The same label for most rows, so any difference in the results comes from the template
    // alone.
    const char* const l = "123456789012";
    const Fila filas[] = {
        {"2CCCCCTTTTTT0", l, "12345", 1, imp(678901)},
        {"0CCCCCPPPPPP", l, "12345", 678.901, i9},  // 12345 is sold by the kilogram
        {"0CCCCCTTTTT", l, "23456", 1, imp(78901)},
        {"CCCCCTTTTTT", l, "12345", 1, imp(678901)},
        {"CCCC0TTTTTT", l, "1234", 1, i9},
        {"CCCCCCTTTTT", l, "123456", 1, imp(78901)},
        {"CCCCC0PPPPP", l, "1234", kCantidad, i9},
        {"CCCCC0QQQQQ", l, "12345", kCantidad, i9},
        {"CCCCCCPPPPP", l, "123456", 78.901, i9},
        {"CCCCCTTTTT", l, "23456", 1, imp(78901)},
        {"CCCCTTTTT", l, "3456", 1, imp(78901)},
        {"CCCCCCQQQQQ", "000123456789", "123", 4567.8, i9},
        {"00CCCCPPPPP", l, "3456", 78.901, i9},
        {"00CCCCQQQQQ", l, "3456", 7890.1, i9},
        // No article found: its unit is no kilogram, so the digits count units.
        {"0CCCCCPPPPP", l, "23456", 78901, i9},
        {"0CCCCCQQQQQ", l, "23456", 1, i9},
        {"7CCCPPPPPP", l, "234", 78.901, i9},
        {"CCCCCPPPPPP", l, "23456", 78.901, i9},
    };
    // One decimal for amounts in every row here, which is why imp counts tenths.
    gDecimalesBalanza = "1";
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.plantilla);
        gPlantillaBalanza = f.plantilla;
        const Resultado s = Buscar(f.etiqueta);
        // Found or not, the code looked up is the label's article code, as the id fits it.
        EXPECT_EQ(s.r ? s.codigo : A25(s.codigo), A25(f.codigo));
        EXPECT_DOUBLE_EQ(s.cantidad, f.cantidad);
        EXPECT_EQ(s.importe, f.importe) << s.importe.ToString().toStdString();
    }
}

TEST_F(BuscarArticuloDemo, BusinessUnitCheckOnlyWhereTheProgramRunsIt) {
    gRazonSocialPorUneg = true;
    gUnidadNegocio = "   9";

    // This program runs no check.
    EXPECT_TRUE(Buscar("7790001000035").r);

    // Naming this program in the second list makes the search run the check. Before this, the same
    // call passed.
    RegistrarProgramasBuscarArticulo({}, {Programa().toUpper()});
    // The scripted dialog expects exactly this message with OK. Any other message fails the test.
    dialogos.EsperaMsgBox(vbOK, "Este articulo pertenece a una unidad de negocio distinta a la seleccionada");
    Resultado s = Buscar("7790001000035");
    // A refusal returns false but keeps the refused article's values in the caller's variables.
    EXPECT_FALSE(s.r);
    EXPECT_EQ(s.codigo, A25("102"));  // the refused article's values stay
    EXPECT_EQ(s.descripcion, "FIDEOS TIRABUZON 500G");
    ASSERT_EQ(dialogos.Mostrados().size(), 1u);
    EXPECT_EQ(dialogos.Mostrados().at(0).botones, vbOKOnly);

    // An aviso of 1 skips the refusal and comes back as 2. An aviso of 3 passes and stays 3.
    s = Buscar("7790001000035", false, {}, {}, {}, 1);
    EXPECT_TRUE(s.r);
    EXPECT_EQ(s.aviso, 2);
    s = Buscar("7790001000035", false, {}, {}, {}, 3);
    EXPECT_TRUE(s.r);
    EXPECT_EQ(s.aviso, 3);
    // These tc values bypass the check in either letter case.
    for (const char* exento : {"np", "FP", "ncfp"}) EXPECT_TRUE(Buscar("7790001000035", false, {}, {}, exento).r) << exento;

    gUnidadNegocio = "   1";
    EXPECT_TRUE(Buscar("7790001000035").r);
    gRazonSocialPorUneg = false;
    gUnidadNegocio = "   9";
    EXPECT_TRUE(Buscar("7790001000035").r);
    // Still one message: none of the calls after the refusal showed a dialog.
    EXPECT_EQ(dialogos.Mostrados().size(), 1u);
}

TEST_F(BuscarArticuloDemo, TheArticleMasterProgramReadsNoPrefix) {
    // Listing the program in the first list stops prefix parsing entirely.
    RegistrarProgramasBuscarArticulo({Programa()}, {});
    // Lot prefixes are on, so the untouched lot below comes from the program list, not the
    // setting.
    gLoteAutomaticoIng = true;
    Resultado s = Buscar("3*7790001000035");
    EXPECT_FALSE(s.r);
    EXPECT_EQ(s.codigo, "3*7790001000035");
    EXPECT_EQ(s.cantidad, kCantidad);
    s = Buscar("25A7790001000035");
    EXPECT_FALSE(s.r);
    EXPECT_EQ(s.lote, kLote);
}

// The recordset handed back holds the last query, still open, in the form the caller asked.
TEST_F(BuscarArticuloDemo, RecordsetStaysOpenOnTheLastQuery) {
    // Asks for a writable recordset (soloLectura false) to show the form requested is the one
    // handed back.
    Resultado s = Buscar("7790001000028", false, {}, {}, {}, 0, false);
    ASSERT_TRUE(s.r);
    ASSERT_TRUE(s.registro);
    ASSERT_EQ(s.registro->State(), ado::adStateOpen);
    EXPECT_EQ(s.registro->Fields().Item("IDARTICULO").Value().toString(), A25("101"));
    EXPECT_EQ(s.registro->Fields().Item("UDBASE").Value().toString(), "  UD");

    // A code that is not found still hands back an open recordset, positioned at end of file, not
    // a null pointer.
    s = Buscar("7790009999999");
    ASSERT_TRUE(s.registro);
    ASSERT_EQ(s.registro->State(), ado::adStateOpen);
    EXPECT_TRUE(s.registro->Eof());
}

// End to end on an untouched demo copy, no window open.
class BuscarArticuloFinAFin : public AmbienteCodigos {};

// Without the fixture's SetUp changes, the demo's own DUN of article 101 resolves and carries the
// base unit "  UD".
TEST_F(BuscarArticuloFinAFin, BarcodeAndDunOfTheDemo) {
    Resultado s = Buscar("7790001000035");
    EXPECT_TRUE(s.r);
    EXPECT_EQ(s.codigo, A25("102"));
    s = Buscar("17790001000018");
    EXPECT_TRUE(s.r);
    EXPECT_EQ(s.codigo, A25("101"));
    EXPECT_EQ(s.unidad, "  UD");
    EXPECT_EQ(s.descripcion, "ARROZ LARGO FINO 1KG");
    // A clean lookup shows no message at all.
    EXPECT_TRUE(dialogos.Mostrados().empty());
}
