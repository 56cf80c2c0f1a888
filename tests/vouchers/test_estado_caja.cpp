// Whether a cash box is open on a date: its closing of the day, then the day's order tickets.
#include "BaseTalonarios.h"

#include "vouchers/CierreAperturaCaja.h"

// Each case empties both tables, inserts only its own rows and asks about 20/04/2024. A closing
// row for the box on that operative date with a closing time gives "Cerrado" before any ticket is
// read. With a NULL closing time, or no closing row at all, the day's first ticket decides:
// CERRADA 1 closes, while 0 or NULL leaves it open. Tickets of another day, and closings of
// another box or day, change nothing. An empty box matches any box's closing.
TEST_F(BaseTalonarios, EstadoDeCajaCasos) {
    struct Caso {
        const char* nombre;
        QStringList sql;
        QString caja;
        QString estado;
    };
    // Box ids are stored padded to four characters ("   1"), yet the box "1" asked for still
    // matches them.
    const QString cierre = "INSERT INTO V_MV_CIERRECAJA (idCaja, FechaOperativa, fechacierre) VALUES ";
    const QString comanda = "INSERT INTO V_MV_COMANDACAB (Fecha, CERRADA) VALUES ";
    const Caso casos[] = {
        {"sin cierre ni comandas", {}, "1", "Abierto"},
        {"cierre con hora", {cierre + "('   1', '2024-04-20T00:00:00', '2024-04-20T21:00:00')"}, "1", "Cerrado"},
        {"cierre abierto, comanda cerrada",
         {cierre + "('   1', '2024-04-20T00:00:00', NULL)", comanda + "('2024-04-20T00:00:00', 1)"}, "1", "Cerrado"},
        {"cierre abierto, comanda abierta",
         {cierre + "('   1', '2024-04-20T00:00:00', NULL)", comanda + "('2024-04-20T00:00:00', 0)"}, "1", "Abierto"},
        {"comanda nula", {comanda + "('2024-04-20T00:00:00', NULL)"}, "1", "Abierto"},
        {"sin cierre, comanda cerrada", {comanda + "('2024-04-20T00:00:00', 1)"}, "1", "Cerrado"},
        {"solo la primera comanda", {comanda + "('2024-04-20T00:00:00', 0)", comanda + "('2024-04-20T00:00:00', 1)"},
         "1", "Abierto"},
        {"comanda de otro dia", {comanda + "('2024-04-21T00:00:00', 1)"}, "1", "Abierto"},
        {"cierre de otra caja", {cierre + "('   2', '2024-04-20T00:00:00', '2024-04-20T21:00:00')"}, "1", "Abierto"},
        {"caja vacia: cualquier caja", {cierre + "('   2', '2024-04-20T00:00:00', '2024-04-20T21:00:00')"}, "",
         "Cerrado"},
        {"cierre de otro dia", {cierre + "('   1', '2024-04-19T00:00:00', '2024-04-19T21:00:00')"}, "1", "Abierto"},
    };
    // A box is "Abierto" only when no rule above closed it, so a case with no rows at all shows
    // the default.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both tables are cleared on every pass so that rows from an earlier case cannot close
        // this one.
        Sql("DELETE FROM V_MV_CIERRECAJA");
        Sql("DELETE FROM V_MV_COMANDACAB");
        for (const QString& s : c.sql) Sql(s);
        EXPECT_EQ(EstadoCaja(c.caja, "20/04/2024"), c.estado);
    }
    // None of the cases may raise a message box: each of them is read without error.
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Box 1 closed on 14/03, open on 15/03; the order tickets of 16/03 close every box.
TEST_F(BaseTalonarios, EstadoDeCajaDeLaDemo) {
    // The demo's closing rows and tickets decide these, with no rows added by the test.
    EXPECT_EQ(EstadoCaja("1", "14/03/2024"), "Cerrado");
    EXPECT_EQ(EstadoCaja("1", "15/03/2024"), "Abierto");
    EXPECT_EQ(EstadoCaja("1", "16/03/2024"), "Cerrado");
    EXPECT_EQ(EstadoCaja("2", "14/03/2024"), "Abierto");
    // A padded id gives the same answer as the bare "2".
    EXPECT_EQ(EstadoCaja("   2", "15/03/2024"), "Abierto");
    EXPECT_EQ(EstadoCaja("2", "16/03/2024"), "Cerrado");
}

// CERRADA kept as text: only "1" closes the day; "0" leaves it open.
TEST_F(BaseTalonarios, EstadoDeCajaConCerradaDeTexto) {
    // The table is rebuilt with CERRADA as text, so the comparison is no longer between numbers.
    Sql("DROP TABLE V_MV_COMANDACAB");
    Sql("CREATE TABLE V_MV_COMANDACAB (Fecha datetime NULL, CERRADA varchar(5) NULL)");
    // Only the exact text "1" closes, so "10" and "" behave like "0".
    for (const auto& [cerrada, estado] : {std::pair<const char*, const char*>{"0", "Abierto"}, {"1", "Cerrado"},
                                          {"", "Abierto"}, {"10", "Abierto"}}) {
        SCOPED_TRACE(cerrada);
        Sql("DELETE FROM V_MV_COMANDACAB");
        Sql(QString("INSERT INTO V_MV_COMANDACAB (Fecha, CERRADA) VALUES ('2024-03-15T00:00:00', '%1')").arg(cerrada));
        EXPECT_EQ(EstadoCaja("1", "15/03/2024"), estado);
    }
}

// A state that cannot be read is closed, and the caller is told it was not read.
TEST_F(BaseTalonarios, EstadoDeCajaIlegibleEsCerrado) {
    // leido starts true so that the call is seen to set it false.
    bool leido = true;
    // An impossible date cannot be read: the answer is "Cerrado", leido is false, and no box is
    // shown.
    EXPECT_EQ(EstadoCaja("1", "32/13/2024", &leido), "Cerrado");
    EXPECT_FALSE(leido);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(EstadoCaja("1", "14/03/2024", &leido), "Cerrado");
    EXPECT_TRUE(leido);
    EXPECT_EQ(EstadoCaja("1", "15/03/2024", &leido), "Abierto");
    EXPECT_TRUE(leido);

    // Every error box from here on is answered Ignore, since the dropped tables make the queries
    // fail.
    guion.ResponderSiempre(vbIgnore);
    Sql("DROP TABLE V_MV_COMANDACAB");
    // Without the tickets table, 15/03, which is open by its closing row, cannot be settled, so it
    // is reported closed and unread.
    EXPECT_EQ(EstadoCaja("1", "15/03/2024", &leido), "Cerrado");
    EXPECT_FALSE(leido);
    EXPECT_EQ(EstadoCaja("1", "14/03/2024", &leido), "Cerrado");
    EXPECT_TRUE(leido);  // its closing says so; the tickets are not looked at
    Sql("DROP TABLE V_MV_CIERRECAJA");
    // With the closings table gone as well, even the first lookup fails.
    EXPECT_EQ(EstadoCaja("2", "14/03/2024", &leido), "Cerrado");
    EXPECT_FALSE(leido);
    // Clears the standing answer set above, so that no later box is answered without being
    // expected.
    guion.ResponderSiempre(std::nullopt);
}
