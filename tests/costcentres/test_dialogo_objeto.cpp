// The cost-centre object with the distribution dialog behind its interface, on the demo
// database: which lines show the dialog, what F2, Esc and the close box give, and the statements
// run on the database once their placeholders are filled in.
#include "BaseDialogo.h"

#include "costcentres/SentenciaCCosto.h"
#include "costcentres/forms/DialogoConfirmaCCosto.h"
#include "data/ModGlobal.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

class ObjetoYDialogo : public BaseDialogo {
protected:
    void SetUp() override {
        BaseDialogo::SetUp();
        RegistrarFrmConfirmaCCosto();
    }
    // The script of one journal line of the account, as the line rules ask for it.
    QString Script(const QString& cuenta, const QString& importe) {
        QString linea = cuenta + "|" + importe + "|D|   1|15/03/2024|EC|0001|00000001|X|";
        EXPECT_TRUE(objeto.HayCuentasCC2(linea, QString())) << cuenta.toStdString();
        return objeto.SCriptCCosto(false, QString());
    }
    static int Sentencias(const QString& script) { return int(script.count(QStringLiteral("INSERT INTO"))); }

    ClsCCosto objeto;
};

}  // namespace

TEST_F(ObjetoYDialogo, TablaQuePideConfirmacionSeMuestraYF2DaSusSentencias) {
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        auto& forma = static_cast<FrmConfirmaCCosto&>(d);
        EXPECT_EQ(forma.LblTitulo->text(), "EC 0001-00000001 X");
        EXPECT_EQ(Grilla(forma), QStringList({"1|12|LOGISTICA|50.00|50.00", "2|2|VENTAS|50.00|50.00"}));
        Tecla(&d, Qt::Key_F2);
        return d.result();
    });
    QString script = Script("5101009", "100.00");
    EXPECT_TRUE(script.startsWith("\r\nINSERT INTO MV_ASIENTOSCCOSTO ("));
    EXPECT_TRUE(script.endsWith(")\r\n"));
    EXPECT_EQ(Sentencias(script), 2);
    EXPECT_LT(script.indexOf("'2',50,50)"), script.indexOf("'12',50,50)"));  // last row first
    EXPECT_EQ(ImporteDeScriptCCosto(script), Currency(100));
    EXPECT_EQ(gSecuenciaCCosto, 0);

    // Filled in as the posting fills them, the statements are rows of the entry.
    gSecuenciaCCosto = 1;
    objeto.ActualizaHayCuentasCC2(script, " 1520");
    gSecuenciaCCosto = 0;
    ListaSentencias lista;
    for (const QString& s : script.split(QRegularExpression("\r\n"), Qt::SkipEmptyParts)) lista.push_back(s);
    ASSERT_FALSE(GActualizarDatoScript(lista).Fallo);
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT PERIODO, [DEBE-HABER], Tipo_Reg, Moneda, MES_OPERATIVO, CUENTA, SECUENCIA, CCosto, Porcentaje, Importe "
        "FROM MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] = 1520 ORDER BY CCosto");
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList v;
        for (int c = 0; c < 10; ++c) v << rs->Valor(c).toString();
        filas << v.join(u'|');
    }
    EXPECT_EQ(filas, QStringList({"2|D|CAJA|   1|3|5101009|1|12  |50|50", "2|D|CAJA|   1|3|5101009|1|2   |50|50"}));
}

TEST_F(ObjetoYDialogo, TablaSinConfirmacionNoSeMuestra) {
    const QString script = Script("5101003", "100.00");  // no modal form expected
    EXPECT_EQ(Sentencias(script), 2);
    EXPECT_TRUE(script.contains("'2',40,40)"));
    EXPECT_TRUE(script.contains("'1',60,60)"));
}

TEST_F(ObjetoYDialogo, TablaQueNoSumaCienSeMuestraEnVezDeSaltarse) {
    Sql("UPDATE MA_CUENTAS_CCDIST SET PORCENTAJE = 50 WHERE CODIGO = '   1' AND CCOSTO = '1'");
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        EXPECT_EQ(Grilla(static_cast<FrmConfirmaCCosto&>(d)),
                  QStringList({"1|1|ADMINISTRACION|50.00|50.00", "2|2|VENTAS|40.00|40.00"}));
        Tecla(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(Script("5101003", "100.00"), "CANCELADO");
}

TEST_F(ObjetoYDialogo, F2FueraDeLimitesDejaElDialogoYEscCancela) {
    guion.EsperaForma("FrmConfirmaCCosto", [this](QDialog& d) {
        auto& forma = static_cast<FrmConfirmaCCosto&>(d);
        PonerFilas(forma, {{"2", "50.00", "49.75"}, {"12", "50.00", "49.75"}});
        guion.EsperaMsgBoxCon(vbOK, "    Importe = 99.50\r\n", "ATENCIÓN");
        Tecla(&d, Qt::Key_F2);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(Grilla(forma), QStringList({"1|2|VENTAS|50.00|49.75", "2|12|LOGISTICA|50.00|49.75"}));
        Tecla(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(Script("5101009", "100.00"), "CANCELADO");
}

TEST_F(ObjetoYDialogo, CajaDeCierreNiCancelaNiDaSentencias) {
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        d.close();
        return d.result();
    });
    const QString script = Script("5101009", "100.00");
    EXPECT_NE(script, "CANCELADO");
    EXPECT_EQ(Sentencias(script), 0);

    // The interface alone: after the close box the next use meets a new form.
    DialogoConfirmaCCosto dialogo;
    ASSERT_TRUE(dialogo.CargarCcostos("5101009", Currency(100), QString(), QString()));
    dialogo.gCancelar(true);
    guion.EsperaForma("FrmConfirmaCCosto", [](QDialog& d) {
        d.close();
        return d.result();
    });
    dialogo.MostrarModal();
    EXPECT_EQ(dialogo.Forma(), nullptr);
    EXPECT_FALSE(dialogo.gCancelar());
    EXPECT_FALSE(dialogo.gHayCCostos());
    EXPECT_EQ(dialogo.SCriptCCosto("2", "@@@@9999", "D", "EC", "   1", "15/03/2024", "@@@@8888"), "");
}

TEST_F(ObjetoYDialogo, TablaSinFilasNiDialogoNiSentencias) {
    EXPECT_EQ(Script("5101010", "100.00"), "");  // table 3 has no rows: nothing is shown
}
