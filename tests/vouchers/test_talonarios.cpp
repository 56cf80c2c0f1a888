// Voucher books: validation of a typed number, numbering alias, proposal of a new number.
#include "BaseTalonarios.h"

#include "data/ModGlobal.h"

namespace {

// The closing text appended to every range and expiry message.
const QString kCierre = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
// Wording used when the letter is not one of A, B, C, E, R, X, M.
const QString kLetraMala = QStringLiteral(" La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M");

class Validacion : public BaseTalonarios {
protected:
    // TV's book 1 has ranges for both X and A, book 2 continues X from 21, and book 4 sits at
    // point of sale 3. FCC is external. LIB numbers freely: desde and hasta are both 0 and
    // modifica is 1.
    void SetUp() override {
        BaseTalonarios::SetUp();
        Sql("DELETE FROM V_TA_CPTE");
        // TV: book 1 holds X 10..20 (expires 14/03/2024) and A 1..5; book 2 X 21..30; book 4 is
        // at point of sale 3 with numbers past the 16-bit range.
        Inserta({.tipo = "TV", .talonario = 1, .desde = "10", .hasta = "20", .ultimo = "10",
                 .vence = "'2024-03-14T00:00:00'"});
        Sql("UPDATE V_TA_CPTE SET A_NRO_DESDE = 1, A_NRO_HASTA = 5, A_ULTIMO_NRO = 1 WHERE CODIGO = '  TV'");
        Inserta({.tipo = "TV", .talonario = 2, .desde = "21", .hasta = "30", .ultimo = "21"});
        Inserta({.tipo = "TV", .talonario = 4, .sucursal = 3, .desde = "30000", .hasta = "99999999"});
        Inserta({.tipo = "FCC", .externo = "1"});
        Inserta({.tipo = "LIB", .desde = "0", .hasta = "0", .ultimo = "0", .modifica = "1"});
    }
};

}  // namespace

TEST_F(Validacion, CasosDeLosTalonarios) {
    // fecha is the voucher date as dd/MM/yyyy; empty skips the expiry check. mensajeAntes is
    // loaded into the message first, which shows which outcomes clear it, replace it or leave it
    // alone.
    struct Caso {
        const char* nombre;
        QString tipo, sucursal, numero, letra, fecha;
        int16_t talonarioAntes;
        bool valido;
        QString letraDespues, mensajeAntes, mensaje;
        int16_t talonarioDespues;
    };
    const QString vencido = "El rango de numeracion del comprobante TV Control nro: 1 se encuenta vencida...! "
                            "Debe dar de alta un nuevo talonario para el comprobante TV";
    // Worked outcomes. An empty letter validates and becomes X. "a" is accepted, checked against
    // A's 1..5 and kept in lower case. Two letters, or a comma, fail with kLetraMala. FCC with X
    // fails and keeps "previo"; with A it passes and clears it. 30 moves to book 2. The expiry day
    // is still valid, but the day after fails while setting book 1. LIB accepts 0, while TV
    // rejects 0 with only kCierre. When a number falls in no range, the book already in
    // gNroTalonario stays and its limits go into the message. 40000 shows that point of sale 3's
    // numbers are read past 16 bits.
    const Caso casos[] = {
        {"letra vacia es X", "TV", "0001", "00000015", "", "", 0, true, "X", "previo", "", 1},
        {"minuscula", "TV", "0001", "00000003", "a", "", 0, true, "a", "", "", 1},
        {"dos letras", "TV", "0001", "00000015", "AB", "", 0, false, "AB", "", kLetraMala, 0},
        {"una coma", "TV", "0001", "00000015", ",", "", 0, false, ",", "", kLetraMala, 0},
        {"externo FCC con X", "FCC", "0001", "00000015", "X", "", 0, false, "X", "previo", "previo", 0},
        {"externo FCC con A", "FCC", "0001", "00000015", "A", "", 0, true, "A", "previo", "", 0},
        {"desde inclusive", "TV", "0001", "00000010", "X", "", 0, true, "X", "", "", 1},
        {"hasta inclusive", "TV", "0001", "00000020", "X", "", 0, true, "X", "", "", 1},
        {"otro talonario", "TV", "0001", "00000030", "X", "", 0, true, "X", "", "", 2},
        {"vence ese dia", "TV", "0001", "00000015", "X", "14/03/2024", 0, true, "X", "", "", 1},
        {"vencido un dia antes", "TV", "0001", "00000015", "X", "15/03/2024", 0, false, "X", "previo",
         vencido + kCierre, 1},
        {"libre acepta 0", "LIB", "0001", "0", "X", "", 1, true, "X", "previo", "", 1},
        {"numero 0", "TV", "0001", "0", "X", "", 1, false, "X", "", kCierre, 1},
        {"sin talonario", "NADA", "0001", "00000015", "X", "", 0, false, "X", "",
         "Debe configurar la numeracioN de Comprobantes", 0},
        {"talonario viejo: desde", "TV", "0001", "00000005", "X", "", 2, false, "X", "",
         "\rEl Nomero de comprobante (5) no respeta el parametro NRO DESDE del comprobante (21) , Nro de Control: 2" +
             kCierre,
         2},
        {"talonario viejo: hasta", "TV", "0001", "00000050", "X", "", 2, false, "X", "",
         "\rEl Nomero de comprobante (50) no respeta el parametro NRO HASTA del comprobante (30) , Nro de Control: 2" +
             kCierre,
         2},
        {"40000 entero", "TV", "0003", "00040000", "X", "", 0, true, "X", "", "", 4},
        {"99999999 entero", "TV", "0003", "99999999", "X", "", 0, true, "X", "", "", 4},
        {"nueve digitos", "TV", "0003", "100000000", "X", "", 4, false, "X", "",
         "\rEl Nomero de comprobante (100000000) no respeta el parametro NRO HASTA del comprobante (99999999) , "
         "Nro de Control: 4" +
             kCierre,
         4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case starts from its own book, because the routine leaves the matched book in
        // gNroTalonario.
        gNroTalonario = c.talonarioAntes;
        QString letra = c.letra;
        QString mensaje = c.mensajeAntes;
        EXPECT_EQ(ValidaNroComprobante(c.tipo, c.sucursal, c.numero, letra, mensaje, c.fecha), c.valido);
        EXPECT_EQ(letra, c.letraDespues);
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(gNroTalonario, c.talonarioDespues);
    }
}

// Resolves the type whose books do the numbering.
TEST_F(BaseTalonarios, AliasDeNumeracion) {
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NUM_ABC', '  ZZ  ')");
    Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NUM_BLA', '   ')");
    // ECN's alias comes from the demo configuration.
    EXPECT_EQ(TcNumeracion("ECN"), "EC");
    // The lookup trims the type, and the configured value comes back trimmed.
    EXPECT_EQ(TcNumeracion(" ABC "), "ZZ");
    // A type with no alias comes back exactly as given, spaces included.
    EXPECT_EQ(TcNumeracion(" IC "), " IC ");
    // A blank alias does not count, so the input comes back unchanged.
    EXPECT_EQ(TcNumeracion("BLA "), "BLA ");
}

// ---------------------------------------------------------------- proposal

namespace {

// ultimo starts as "sin cambio" so that a test can tell whether the routine wrote it. renumera
// starts false.
struct Propuesta {
    QString sucursal, numero, letra;
    bool renumera = false;
    QString ultimo = QStringLiteral("sin cambio");
};

// Fills the in/out fields from the arguments, passes an empty sixth argument and the business unit
// seventh, and returns whatever the routine left in them.
Propuesta Proponer(const QString& tipo, QString sucursal = QString(), QString letra = QString(),
                   const QString& unidad = QString()) {
    Propuesta p;
    p.sucursal = sucursal;
    p.letra = letra;
    Obtener_Nro_Comprobante_Contable(tipo, p.sucursal, p.numero, p.letra, p.renumera, QString(), unidad, p.ultimo);
    return p;
}

class Propuestas : public BaseTalonarios {
protected:
    void SetUp() override {
        BaseTalonarios::SetUp();
        // Each test lays down its own books.
        Sql("DELETE FROM V_TA_CPTE");
    }
};

}  // namespace

TEST_F(Propuestas, CasosDeLosTalonarios) {
    struct Caso {
        const char* nombre;
        std::vector<Libro> libros;
        QString usuario;  // sucot, letot of ADMIN ("" leaves the demo's row)
        QString tipo, sucursal, letra, unidad;
        QString sucursalDespues, numero, letraDespues;
        int16_t talonario;  // gNroTalonario afterwards (it starts at 0)
    };
    // Worked choices. sucot '3' with letot 'A' picks book 2 at 0003 with letter A, while '0000'
    // filters nothing. The "*B" letter filter picks book 2. With "*2" as well, only the
    // point-of-sale filter applies, so the letter stays X. "*7" matches no book and so falls back
    // to no filter. Unit 2's book wins, unless it is used up (counter 9 of hasta 9), in which case
    // the book for all units is taken. A book of another unit is still taken when it is the only
    // one.
    const Caso casos[] = {
        {"usuario con sucot 3 y letot A",
         {{.tipo = "FC", .talonario = 1, .letras = "'A,X'"},
          {.tipo = "FC", .talonario = 2, .letra = "A", .sucursal = 3, .ultimo = "7", .letras = "'A,X'"}},
         "'3', 'A'", "FC", "", "", "", "0003", "00000007", "A", 2},
        {"usuario con sucot 0000",
         {{.tipo = "FC", .talonario = 1, .ultimo = "5", .letras = "'A,X'"},
          {.tipo = "FC", .talonario = 2, .letra = "A", .sucursal = 3, .ultimo = "7", .letras = "'A,X'"}},
         "'0000', 'A'", "FC", "", "", "", "0001", "00000005", "X", 1},
        {"filtro de letra *B",
         {{.tipo = "TT", .talonario = 1, .ultimo = "5", .letras = "'A,X'"},
          {.tipo = "TT", .talonario = 2, .letra = "B", .ultimo = "4", .letras = "'B'"}},
         "", "TT", "", "*B", "", "0001", "00000004", "B", 2},
        {"los dos filtros: solo el punto de venta",
         {{.tipo = "TT", .talonario = 1, .letra = "B", .ultimo = "4", .letras = "'B'"},
          {.tipo = "TT", .talonario = 2, .sucursal = 2, .ultimo = "8", .letras = "'X'"}},
         "", "TT", "*2", "*B", "", "0002", "00000008", "X", 2},
        {"filtro de punto de venta sin libros: sin filtro",
         {{.tipo = "TT", .talonario = 1, .ultimo = "5"}}, "", "TT", "*7", "", "", "0001", "00000005", "X", 1},
        {"unidad 2 primero",
         {{.tipo = "TT", .talonario = 1, .ultimo = "3"},
          {.tipo = "TT", .talonario = 2, .ultimo = "9", .unegocio = "'   2'"}},
         "", "TT", "", "", "2", "0001", "00000009", "X", 2},
        {"libro de la unidad agotado: el de todas",
         {{.tipo = "TT", .talonario = 1, .ultimo = "3"},
          {.tipo = "TT", .talonario = 2, .hasta = "9", .ultimo = "9", .unegocio = "'   2'"}},
         "", "TT", "", "", "2", "0001", "00000003", "X", 1},
        {"solo libros de la unidad 5",
         {{.tipo = "TT", .talonario = 3, .ultimo = "3", .unegocio = "'   5'"}}, "", "TT", "", "", "2", "0001",
         "00000003", "X", 3},
        {"contador 99 de 100", {{.tipo = "TT", .hasta = "100", .ultimo = "99"}}, "", "TT", "", "", "", "0001",
         "00000099", "X", 1},
        {"contador 0", {{.tipo = "TT", .ultimo = "0"}}, "", "TT", "", "", "", "0001", "00000001", "X", 1},
        {"letra C adopta A y la conserva",
         {{.tipo = "TT", .talonario = 1, .letra = "A", .hasta = "5", .ultimo = "5", .letras = "'A'"},
          {.tipo = "TT", .talonario = 2, .letra = "A", .ultimo = "6", .letras = "'C,A'"}},
         "", "TT", "", "C", "", "0001", "00000006", "A", 2},
        {"OT no adopta la letra", {{.tipo = "OT", .letra = "C", .ultimo = "3", .letras = "'A'"}}, "", "OT", "", "C",
         "", "0001", "00000003", "C", 1},
        {"PR en el punto de venta 2",
         {{.tipo = "PR", .talonario = 1, .ultimo = "5"}, {.tipo = "PR", .talonario = 2, .sucursal = 2, .ultimo = "7"}},
         "", "PR", "2", "", "", "0002", "00000007", "X", 2},
        {"PR sin libro de su punto de venta: valores de respaldo",
         {{.tipo = "PR", .talonario = 1, .ultimo = "5"}}, "", "PR", "3", "", "", "0001", "00000005", "X", 0},
        {"letra fuera de las siete: libro pasado por alto",
         {{.tipo = "TT", .talonario = 1, .ultimo = "5", .letras = "'Z'"}}, "", "TT", "", "", "", "", "", "Z", 0},
        {"sin libros", {}, "", "TT", "", "", "", "1", "1", "X", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM V_TA_CPTE");
        // Resets ADMIN to no user filter first, so that one case's sucot and letot do not reach
        // the next.
        Sql("UPDATE TA_USUARIOS SET sucot = '0000', letot = NULL WHERE NOMBRE = 'ADMIN'");
        if (!c.usuario.isEmpty()) {
            const QStringList u = c.usuario.split(", ");
            // The case's text holds two SQL literals separated by ", ".
            Sql("UPDATE TA_USUARIOS SET sucot = " + u[0] + ", letot = " + u[1] + " WHERE NOMBRE = 'ADMIN'");
        }
        for (const Libro& l : c.libros) Inserta(l);
        // Starts every case at 0, so a book number afterwards shows the book that was chosen.
        gNroTalonario = 0;
        const Propuesta p = Proponer(c.tipo, c.sucursal, c.letra, c.unidad);
        EXPECT_EQ(p.sucursal, c.sucursalDespues);
        EXPECT_EQ(p.numero, c.numero);
        EXPECT_EQ(p.letra, c.letraDespues);
        EXPECT_EQ(gNroTalonario, c.talonario);
    }
    // No case may raise a message box.
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(Propuestas, LibroElegidoDaSuUltimoNumeroYRenumeracion) {
    // With hasta 500 the routine returns ultimo as "00000500", the range end padded to eight
    // digits, and renumera is true because modifica is 1.
    Inserta({.tipo = "TT", .hasta = "500", .ultimo = "12", .modifica = "1"});
    Propuesta p = Proponer("TT");
    EXPECT_EQ(p.numero, "00000012");
    EXPECT_EQ(p.ultimo, "00000500");
    EXPECT_TRUE(p.renumera);

    // Nothing chosen: the renumbering flag and the last number stay as the caller had them.
    Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 500");
    guion.EsperaMsgBox(vbOK);
    p = Propuesta{};
    p.renumera = true;
    Obtener_Nro_Comprobante_Contable("TT", p.sucursal, p.numero, p.letra, p.renumera, QString(), QString(), p.ultimo);
    EXPECT_TRUE(p.renumera);
    EXPECT_EQ(p.ultimo, "sin cambio");
}

TEST_F(Propuestas, TodosAgotadosUnSoloAviso) {
    Inserta({.tipo = "TT", .talonario = 1, .hasta = "100", .ultimo = "100"});
    // A ranged book with a Null counter counts as used here, unlike a free-numbering book. The two
    // books together raise a single OK-only box, leave the number empty with letter X, and leave
    // the book at 0.
    Inserta({.tipo = "TT", .talonario = 2, .hasta = "100", .ultimo = "NULL"});
    guion.EsperaMsgBox(vbOK,
                       "Todos los talonarios del comprobante TT se encuentran utilizados, debe dar de alta un nuevo "
                       "talonario para el comprobante TT",
                       Titulo());
    const Propuesta p = Proponer("TT");
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].botones, vbOKOnly);
    EXPECT_EQ(p.numero, "");
    EXPECT_EQ(p.letra, "X");
    EXPECT_EQ(gNroTalonario, 0);
}

// A book without range control is never used up: it proposes its counter, "00000001" for 0 or
// Null, without the box.
TEST_F(Propuestas, NumeracionLibreProponeSuContador) {
    // Covers a 0, a Null and a set counter: 0 and Null both propose "00000001", and 37 proposes
    // "00000037".
    for (const char* contador : {"0", "NULL", "37"}) {
        SCOPED_TRACE(contador);
        Sql("DELETE FROM V_TA_CPTE");
        Inserta({.tipo = "TT", .desde = "0", .hasta = "0", .ultimo = contador, .modifica = "1"});
        const Propuesta p = Proponer("TT");
        EXPECT_EQ(p.numero, QString(contador) == "37" ? "00000037" : "00000001");
        EXPECT_TRUE(p.renumera);
    }
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Proposals on the demo data, one per type and unit. For DBAN, unit 2 gives point of sale 0002
// while unit 1 gives 0001. SL, which has no book, gives the "1", "1", "X" results.
TEST_F(BaseTalonarios, PropuestasDeLaDemo) {
    struct Caso {
        QString tipo, unidad, sucursal, numero, letra;
    };
    const Caso casos[] = {
        {"IC", "   1", "0001", "00000006", "X"}, {"EC", "   1", "0001", "00000002", "X"},
        {"DBAN", "   2", "0002", "00000001", "X"}, {"DBAN", "   1", "0001", "00000002", "X"},
        {"TRF", "   1", "0001", "00000001", "X"}, {"SL", "   1", "1", "1", "X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString() + "/" + c.unidad.toStdString());
        const Propuesta p = Proponer(c.tipo, QString(), QString(), c.unidad);
        EXPECT_EQ(p.sucursal, c.sucursal);
        EXPECT_EQ(p.numero, c.numero);
        EXPECT_EQ(p.letra, c.letra);
    }
    EXPECT_TRUE(guion.Mostrados().empty());

    // AGO's books are all used, so exactly one box is expected.
    guion.EsperaMsgBox(vbOK,
                       "Todos los talonarios del comprobante AGO se encuentran utilizados, debe dar de alta un nuevo "
                       "talonario para el comprobante AGO",
                       Titulo());
    Proponer("AGO", QString(), QString(), "   1");
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}

TEST_F(BaseTalonarios, ErrorDeLaPropuestaVaAlDialogoDeLaRutina) {
    // A book table without the last number of letter X.
    Sql("DROP TABLE V_TA_CPTE");
    // Without X_NRO_HASTA, the query fails inside the routine.
    Sql("CREATE TABLE V_TA_CPTE (CODIGO char(4) NOT NULL, TALONARIO smallint NOT NULL, LETRAS varchar(20) NULL, "
        "Modificanumeracion bit NULL, X_SUC_DEFAULT int NULL, X_NRO_DESDE int NULL, X_ULTIMO_NRO int NULL)");
    Sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, Modificanumeracion, X_SUC_DEFAULT, X_NRO_DESDE, X_ULTIMO_NRO) "
        "VALUES ('  IC', 1, 'X', 0, 1, 1, 6)");
    // Abort leads to one box titled with Obtener_Nro_Comprobante_Contable. The number stays empty
    // and the letter becomes X.
    guion.EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error");
    QString suc, nro, letra, ultimo = "sin cambio";
    bool renumera = false;
    Obtener_Nro_Comprobante_Contable("IC", suc, nro, letra, renumera, QString(), QString(), ultimo);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].titulo.contains("Obtener_Nro_Comprobante_Contable"));
    EXPECT_EQ(nro, "");
    EXPECT_EQ(letra, "X");
}

// A quote in a type, a point of sale, a letter or a business unit stays inside its literal: every
// routine reads as for any other unknown value, and no statement fails.
TEST_F(BaseTalonarios, ComillasEnLosValores) {
    QString letra = "X", mensaje;
    // A quote in the type is handled like any other unknown type and is reported as unconfigured.
    EXPECT_FALSE(ValidaNroComprobante("A'B", "0001", "1", letra, mensaje, ""));
    EXPECT_EQ(mensaje, "Debe configurar la numeracioN de Comprobantes");

    // (a quote in the point of sale, an int column, is no number: the server's conversion error)
    QString sucursal = "*1", numero, letraFiltro = "*'", hasta;
    bool renumera = false;
    // A quote in the letter filter and in the unit still gives IC's proposal: 0001, 00000001,
    // letter A.
    Obtener_Nro_Comprobante_Contable("IC", sucursal, numero, letraFiltro, renumera, "", "1'", hasta);
    EXPECT_EQ(sucursal, "0001");
    EXPECT_EQ(numero, "00000001");
    EXPECT_EQ(letraFiltro, "A");

    QString sinLibro, n2, l2;
    // A quoted type without books gets the same "1", "1", "X" results as a type with no books.
    Obtener_Nro_Comprobante_Contable("O'K", sinLibro, n2, l2, renumera, "", "", hasta);
    EXPECT_EQ(QStringList({sinLibro, n2, l2}), QStringList({"1", "1", "X"}));

    guion.EsperaMsgBox(vbOK, "Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado",
                       "ATENCION");
    QString script;
    letra = "X";
    // ConsultaComprobante reports the quoted type as not found, with one box and an empty script.
    EXPECT_FALSE(ConsultaComprobante("O'K", "CONTABLE", "0001", "2", letra, true, script));
    EXPECT_EQ(script, "");
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}
