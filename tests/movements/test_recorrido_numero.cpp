// The number a cashier is told, by keys on the shown main form with the program's wiring: a save
// refused after three numbers taken by another station, the movement abandoned, and the next
// movement saved: nothing is told about the number the abandoned one had been given.
#include "TecladoFdx.h"

#include "platform/Dialogos.h"

namespace {

class NumeroDicho : public TecladoFdx {
protected:
    // Another station holds IC 0001-00000006-X while it posts it, and takes the number back as
    // soon as a renumbering frees it: every posting of this station under that number collides.
    static void OtraEstacionTomaElSeis() {
        Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '00000006', 'X')");
        Sql("CREATE TRIGGER TR_OTRA_ESTACION ON V_MV_CTROL_CPTE AFTER DELETE AS\n"
            "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA)\n"
            "SELECT d.TC, d.SUCURSAL, d.NUMERO, d.LETRA FROM deleted d WHERE d.NUMERO = '00000006'");
    }
    static QString Donde(const QString& tc, const QString& numero) {
        return " FROM MV_ASIENTOS WHERE TC = '" + tc + "' AND Sucursal = '0001' AND Numero = '" + numero +
               "' AND Letra = 'X'";
    }
};

}  // namespace

TEST_F(NumeroDicho, TrasUnRechazoAbandonadoNoSeDiceUnNumeroViejo) {
    FrmFdx& f = Mostrar();
    OtraEstacionTomaElSeis();
    TeclearMovimiento(f, "Debito Caja [E]", "Cobro rechazado", {{"CAJA", "10", "4101001"}});
    ASSERT_EQ(f.Campo("NUMERO")->text(), "00000006");
    guion.EsperaMsgBox(vbOK, "Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!",
                       QCoreApplication::applicationName());
    Grabar();
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(f.NroAsignado, "0001 00000006X");
    EXPECT_EQ(FilasComoTexto("SELECT COUNT(*)" + Donde("IC", "00000006")), QStringList({"0"}));

    // Abandoned with Esc and Si.
    guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(f.NroAsignado, "");

    // A bank debit next, saved under the number its header shows, and nothing is told.
    TeclearMovimiento(f, "Debito Banco [E]", "Comision", {{"1102007", "35.25", "5101001"}});
    const QString numero = f.Campo("NUMERO")->text();
    ASSERT_EQ(f.Campo("TC")->text(), "DBAN");
    const size_t antes = guion.Mostrados().size();
    Grabar();
    ASSERT_EQ(guion.Mostrados().size(), antes) << guion.Mostrados().back().texto.toStdString();
    EXPECT_EQ(f.Campo("TC")->text(), "");
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe, CabImporte" + Donde("DBAN", numero) +
                             " ORDER BY Secuencia"),
              QStringList({"1102007|D|35.25|35.25", "5101001|H|35.25|35.25"}));
    EXPECT_EQ(FilasComoTexto("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END), "
                             "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 END)" +
                             Donde("DBAN", numero)),
              QStringList({"35.25|35.25"}));
}

// The book proposes a number already posted, and the next one too: the cashier accepts the two
// numbers offered as the kind is picked, and the movement is saved under the last one, with no
// question at the save. (Picking the kind disables the tree, which had the focus: it must not
// pass through the header's fields, whose validation would propose the book's number again.)
TEST_F(NumeroDicho, ElNumeroAceptadoAlElegirElTipoEsElQueSeGraba) {
    Sql("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 4 WHERE CODIGO = '  IC'");
    FrmFdx& f = Mostrar();
    guion.EsperaMsgBox(vbYes, "El Comprobante Duplicado, el nuevo numero es: 0001-00000005X", "Atencion");
    guion.EsperaMsgBox(vbYes, "El Comprobante Duplicado, el nuevo numero es: 0001-00000006X", "Atencion");
    TeclearMovimiento(f, "Debito Caja [E]", "Cobro renumerado", {{"CAJA", "10", "4101001"}});
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(f.Campo("NUMERO")->text(), "00000006");
    Grabar();
    EXPECT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe" + Donde("IC", "00000006") + " ORDER BY Secuencia"),
              QStringList({"1101001|D|10", "4101001|H|10"}));
}
