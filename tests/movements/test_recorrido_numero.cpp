// The number a cashier is told, by keys on the shown main form with the program's wiring: a save
// refused after three numbers taken by another station, the movement abandoned, and the next
// movement saved: nothing is told about the number the abandoned one had been given.
#include "TecladoFdx.h"

#include "platform/Dialogos.h"

namespace {

class NumeroDicho : public TecladoFdx {
protected:
    // Voucher IC 0001-<numero>-X posted by another station: its two entry lines and its control row.
    static void TomadoPorOtraEstacion(int numero, int asiento) {
        const QString n = QString("%1").arg(numero, 8, 10, QChar('0'));
        for (int s = 1; s <= 2; ++s)
            Sql(QString("INSERT INTO MV_ASIENTOS (Fecha, UNegocio, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, "
                        "CabImporte, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, IdCajas) "
                        "VALUES ('2024-03-15T00:00:00', '   1', 3, %1, '%2', %3, 5, '%4', 5, 2, 'IC', '0001', '%5', 'X', "
                        "'CAJA', '   1')")
                    .arg(asiento)
                    .arg(s == 1 ? "1101001" : "4101001")
                    .arg(s)
                    .arg(s == 1 ? "D" : "H")
                    .arg(n));
        Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '" + n + "', 'X')");
    }
};

}  // namespace

TEST_F(NumeroDicho, TrasUnRechazoAbandonadoNoSeDiceUnNumeroViejo) {
    FrmFdx& f = Mostrar();
    TeclearMovimiento(f, "Debito Caja [E]", "Cobro rechazado", {{"CAJA", "10", "4101001"}});
    ASSERT_EQ(f.Campo("NUMERO")->text(), "00000006");
    // Meanwhile another station saves the numbers this save will be given, one after another.
    for (int n = 6; n <= 9; ++n) TomadoPorOtraEstacion(n, 90 + n);
    guion.EsperaMsgBox(vbOK, "Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!",
                       QCoreApplication::applicationName());
    Grabar();
    ASSERT_EQ(guion.Pendientes(), 0);
    const QString refusado = f.Campo("NUMERO")->text();
    EXPECT_NE(refusado, "00000006");
    EXPECT_EQ(f.NroAsignado, "0001 " + refusado + "X");

    // Abandoned with Esc and Sí.
    guion.EsperaMsgBox(vbYes, "¿Realmente desea abandonar la carga de datos?", "Aviso al Operador");
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(guion.Pendientes(), 0);
    EXPECT_EQ(f.NroAsignado, "");

    // The next movement is saved under the number its header shows, and nothing is told.
    TeclearMovimiento(f, "Debito Caja [E]", "Cobro siguiente", {{"CAJA", "20", "4101001"}});
    const QString numero = f.Campo("NUMERO")->text();
    ASSERT_FALSE(numero.isEmpty());
    const size_t antes = guion.Mostrados().size();
    Grabar();
    EXPECT_EQ(guion.Mostrados().size(), antes) << guion.Mostrados().back().texto.toStdString();
    EXPECT_EQ(f.Campo("TC")->text(), "");
    const QString donde = " FROM MV_ASIENTOS WHERE TC = 'IC' AND Sucursal = '0001' AND Numero = '" + numero +
                          "' AND Letra = 'X'";
    EXPECT_EQ(FilasComoTexto("SELECT Cuenta, [DEBE-HABER], Importe, DETALLE" + donde + " ORDER BY Secuencia"),
              QStringList({"1101001|D|20|Cobro siguiente", "4101001|H|20|Cobro siguiente"}));
    EXPECT_EQ(FilasComoTexto("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END)" + donde),
              QStringList({"0"}));
    // The refused movement was never stored.
    EXPECT_EQ(FilasComoTexto("SELECT COUNT(*) FROM MV_ASIENTOS WHERE DETALLE = 'Cobro rechazado'"), QStringList({"0"}));
}
