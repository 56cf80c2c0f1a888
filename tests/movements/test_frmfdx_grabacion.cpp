// Posting from the main form, end to end on a copy of the demo database: what a cash income
// writes, read back with SQL; the cost-centre rows of its lines; bad input that leaves the
// database and the form as they were; two stations posting one voucher.
#include "FormaFdx.h"

#include "costcentres/AmbienteCCosto.h"

#include "costcentres/SentenciaCCosto.h"
#include "platform/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace ColGrilla;

class GrabacionFdx : public FormaFdx {
protected:
    // "Debito Caja [E]" as the kind sets it, the header typed and one row CAJA / amount / account.
    FrmFdx& Ingreso(const QString& fecha = "15/03/2024", const QString& imputacion = "4101001") {
        // One form at a time: a form hands its dialog service back when it goes.
        forma.reset();
        FrmFdx& f = Abrir();
        // After the load, which registers the distribution dialog: a scripted one stands in.
        RegistrarDialogoGuion(dialogos);
        f.Modo = ModoMovimiento::DebitoCaja;
        f.DebeHaber = "D";
        Cabecera(f, {fecha, "IC", "0001", "00000006", "X", "Cobranza del dia"});
        Celda(f, Cuenta, "CAJA");
        Celda(f, Importe, "100.00");
        Celda(f, Imputacion, imputacion);
        return f;
    }
    static void Cabecera(FrmFdx& f, const QStringList& valores) {
        const char* campos[] = {"Fecha", "TC", "SUCURSAL", "NUMERO", "LETRA", "DETALLE"};
        for (int i = 0; i < 6; ++i) f.Campo(campos[i])->setText(valores[i]);
    }
    static QStringList Cabecera(FrmFdx& f) {
        QStringList v;
        for (const char* c : {"Fecha", "TC", "SUCURSAL", "NUMERO", "LETRA", "DETALLE"}) v << f.Campo(c)->text();
        return v;
    }
    static void Celda(FrmFdx& f, Columna c, const QString& t) { f.MSFlexGrid2->SetTextMatrix(1, c, t); }
    static QStringList Fila(FrmFdx& f) {
        QStringList v;
        for (int c = 0; c < kCantidad; ++c) v << f.MSFlexGrid2->TextMatrix(1, c);
        return v;
    }
    static QStringList Filas(const QString& sql, int columnas) {
        QStringList r;
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        while (!rs->Eof()) {
            QStringList v;
            for (int i = 0; i < columnas; ++i) v << rs->Valor(i).toString();
            r << v.join('|');
            rs->MoveNext();
        }
        return r;
    }
    static QString Escrito() {
        QString s;
        for (const char* t : {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES"})
            s += QString::number(Contar(QString("SELECT COUNT(*) FROM ") + t)) + ' ';
        return s + QString::number(Contar("SELECT SUM(X_ULTIMO_NRO) FROM V_TA_CPTE"));
    }
    // The cost-centre script of the row's imputation account, as the line rules get it from the
    // object: the stand-in dialog accepts the account's own split in halves, with the codes as
    // the real dialog writes them (as typed).
    QString ScriptDe(FrmFdx& f, const QString& lineaVariables) {
        RespuestaDialogo r;
        r.Filas = {{"1", "50", "50.00"}, {"2", "50", "50.00"}};
        dialogos.Respuestas.push_back(r);
        QString linea = lineaVariables;
        EXPECT_TRUE(f.ObjCCosto.HayCuentasCC2(linea, QString()));
        return f.ObjCCosto.SCriptCCosto(false, QString());
    }

    RegistroDialogos dialogos;
};

}  // namespace

TEST_F(GrabacionFdx, ACashIncomeIsSavedWhole) {
    FrmFdx& f = Ingreso();
    ASSERT_EQ(f.cboCaja->currentText(), "Caja 2");
    f.ActualizarDatos();
    EXPECT_FALSE(f.HayError);
    EXPECT_FALSE(f.CpteDuplicado);
    EXPECT_EQ(f.TCActual, "IC");
    EXPECT_EQ(f.TotalCabecera, Currency(100));
    EXPECT_EQ(gCajaActual, "   2");

    EXPECT_EQ(Contar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'"), 7);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  IC' AND SUCURSAL = '0001' AND "
                     "NUMERO = '00000006' AND LETRA = 'X'"),
              1);
    // Entry 13: the demo's cost-centre lines already hold 8 and 12.
    EXPECT_EQ(Filas("SELECT Cuenta, [DEBE-HABER], Secuencia, Importe, CabImporte, TC, Periodo, MES_OPERATIVO, "
                    "Tipo_Reg, [NUMERO ASIENTO], IdCajas, UNegocio, Fecha, Vencimiento, DETALLE, USUARIO_LOGEADO "
                    "FROM MV_ASIENTOS WHERE TC = 'IC' AND Numero = '00000006' ORDER BY Secuencia",
                    16),
              QStringList({"1101001|D|1|100|100|IC|2|3|CAJA|13|   2|   1|15/03/2024|15/03/2024|Cobranza del dia|ADMIN",
                           "4101001|H|2|100|100|IC|2|3|CAJA|13|   2|   1|15/03/2024|15/03/2024|Cobranza del dia|ADMIN"}));
    EXPECT_EQ(Filas("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario FROM V_MV_CPTEACCIONES", 5),
              QStringList({"IC  |000100000006X|0|A|ADMIN"}));
}

TEST_F(GrabacionFdx, AScriptInTheGridIsSavedWithTheEntryAndKeepsItsPlaceholders) {
    FrmFdx& f = Ingreso();
    const QString script = "\r\n" +
                           SentenciaAsientoCCosto("2", kMarcaAsiento, "H", "CAJA", "   1", "15/03/2024", "4101001",
                                                  kMarcaSecuencia, "1", Variant("60"), Variant("60")) +
                           "\r\n" +
                           SentenciaAsientoCCosto("2", kMarcaAsiento, "H", "CAJA", "   1", "15/03/2024", "4101001",
                                                  kMarcaSecuencia, "2", Variant("40"), Variant("40")) +
                           "\r\n";
    Celda(f, ScriptCC2, script);
    f.ActualizarDatos();
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], SECUENCIA, CUENTA, [DEBE-HABER], CCosto, Importe FROM MV_ASIENTOSCCOSTO "
                    "WHERE [NUMERO ASIENTO] = 13 ORDER BY CCosto",
                    6),
              QStringList({"13|1|4101001|H|1   |60", "13|1|4101001|H|2   |40"}));
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ScriptCC2), script);
    EXPECT_EQ(gSecuenciaCCosto, 1);
}

TEST_F(GrabacionFdx, BadInputLosesNothing) {
    struct Caso {
        const char* nombre;
        std::function<void(FrmFdx&)> preparar;
        std::function<void(DialogosGuion&)> esperar;
        bool duplicado;
    };
    const Caso casos[] = {
        {"cuenta de medio desconocida", [](FrmFdx& f) { Celda(f, Cuenta, "NOEXISTE"); },
         [](DialogosGuion& g) {
             g.EsperaMsgBox(vbOK, "La fila 1 no tiene una cuenta de medio de pago valida, corrijala y vuelva a grabar",
                            "Atención!!!");
         },
         false},
        // A bank debit inside the finished reconciliation 3: the lock's message alone.
        {"conciliacion finalizada",
         [](FrmFdx& f) {
             f.Modo = ModoMovimiento::DebitoBanco;
             Cabecera(f, {"20/02/2024", "DBAN", "0001", "00000002", "X", "Debito"});
             Celda(f, Cuenta, "");
             Celda(f, Banco, "1102007");
         },
         [](DialogosGuion& g) {
             g.EsperaMsgBoxCon(vbOK, "La cuenta 1102007 se encuentra en la Conciliación Nro 3 ", "Aviso al Usuario");
         },
         false},
        {"restriccion",
         [](FrmFdx&) {
             Sql("DROP TABLE V_MV_CPTEACCIONES");
             Sql("CREATE TABLE V_MV_CPTEACCIONES (TC char(4) NULL, IdComprobante varchar(13) NULL, IdComplemento int "
                 "NULL, Tipo_accion varchar(2) NULL, FECHAHORA datetime NULL, Usuario varchar(50) NULL, PC varchar(64) "
                 "NULL, SYSTEMUSER varchar(255) NULL, CONSTRAINT CK_ACCIONES CHECK (Tipo_accion <> 'A'))");
         },
         [](DialogosGuion& g) { g.EsperaMsgBoxCon(vbOK, "547 : ", "Aviso al Operador!"); }, false},
        // The voucher number was taken meanwhile: no message, the caller renumbers.
        {"numero tomado",
         [](FrmFdx&) { Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '00000006', 'X')"); },
         [](DialogosGuion&) {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        FrmFdx& f = Ingreso();
        c.preparar(f);
        const QStringList cabecera = Cabecera(f);
        const QStringList fila = Fila(f);
        const QString antes = Escrito();
        c.esperar(guion);
        f.ActualizarDatos();
        EXPECT_TRUE(f.HayError);
        EXPECT_EQ(f.CpteDuplicado, c.duplicado);
        EXPECT_EQ(guion.Pendientes(), 0);
        EXPECT_EQ(Escrito(), antes);
        EXPECT_EQ(Cabecera(f), cabecera);
        EXPECT_EQ(Fila(f), fila);
    }
}

TEST_F(GrabacionFdx, AnEmptyCashBoxComboWritesNothing) {
    FrmFdx& f = Ingreso();
    f.cboCaja->clear();
    const QString antes = Escrito();
    guion.EsperaMsgBox(vbOK,
                       "Falta informar el codigo de caja a utilizar, por favor ingrese a la opcion CAMBIAR y confirme "
                       "la caja",
                       "Atencion");
    f.CpteDuplicado = true;
    f.ActualizarDatos();
    EXPECT_TRUE(f.HayError);
    EXPECT_FALSE(f.CpteDuplicado);
    EXPECT_EQ(Escrito(), antes);
}

// Cost centres from the object, saved under the entry of their lines: its period is that of the
// movement's date; a renumbered run completes the same cells with its own entry number.
TEST_F(GrabacionFdx, CostCentreRowsShareTheKeyOfTheirEntryLines) {
    struct Caso {
        const char* fecha;
        const char* periodo;
        const char* asiento;
        const char* numero;
    };
    for (const Caso& c : {Caso{"15/03/2024", "2", "13", "00000006"}, Caso{"15/03/2025", "3", "1", "00000007"}}) {
        SCOPED_TRACE(c.fecha);
        FrmFdx& f = Ingreso(c.fecha, "5101002");
        f.Campo("NUMERO")->setText(c.numero);
        Celda(f, ScriptCC2, ScriptDe(f, QString("5101002|100.00|H|   1|%1|IC|0001|%2|X|").arg(c.fecha, c.numero)));
        f.ActualizarDatos();
        ASSERT_FALSE(f.HayError);
        const QString clave = QString(" WHERE Periodo = %1 AND [NUMERO ASIENTO] = %2 AND CUENTA = '5101002'")
                                  .arg(c.periodo, c.asiento);
        EXPECT_EQ(Filas("SELECT Tipo_Reg, MES_OPERATIVO, [DEBE-HABER] FROM MV_ASIENTOS" + clave, 3),
                  QStringList({"CAJA|3|H"}));
        EXPECT_EQ(Filas("SELECT CCosto, Importe, Tipo_Reg, MES_OPERATIVO, [DEBE-HABER], SECUENCIA FROM "
                        "MV_ASIENTOSCCOSTO" + clave + " ORDER BY CCosto",
                        6),
                  QStringList({"1   |50|CAJA|3|H|1", "2   |50|CAJA|3|H|1"}));
    }
}

TEST_F(GrabacionFdx, ARenumberedRunCompletesTheScriptsWithItsOwnEntry) {
    FrmFdx& f = Ingreso("15/03/2024", "5101002");
    const QString script = ScriptDe(f, "5101002|100.00|H|   1|15/03/2024|IC|0001|00000006|X|");
    Celda(f, ScriptCC2, script);
    f.ActualizarDatos();
    ASSERT_FALSE(f.HayError);

    // The same lines again under the next voucher, which another station took meanwhile.
    Sql("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  IC', '0001', '00000007', 'X')");
    f.Campo("NUMERO")->setText("00000007");
    f.ActualizarDatos();
    EXPECT_TRUE(f.HayError);
    EXPECT_TRUE(f.CpteDuplicado);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ScriptCC2), script);
    f.Campo("NUMERO")->setText("00000008");
    f.ActualizarDatos();
    ASSERT_FALSE(f.HayError);

    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, ScriptCC2), script);
    EXPECT_TRUE(script.contains(kMarcaAsiento) && script.contains(kMarcaSecuencia));
    EXPECT_EQ(Filas("SELECT [NUMERO ASIENTO], COUNT(*), SUM(Importe) FROM MV_ASIENTOSCCOSTO WHERE [NUMERO ASIENTO] > 12 "
                    "GROUP BY [NUMERO ASIENTO] ORDER BY 1",
                    3),
              QStringList({"13|2|100", "14|2|100"}));
    EXPECT_EQ(Filas("SELECT DISTINCT Numero, [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 12 ORDER BY 1", 2),
              QStringList({"00000006|13", "00000008|14"}));
}

// ECN numbers with EC's books (its "NUM_" setting): the header's proposal, its check and the save
// all use EC's book. Its first number, 2, has a stale control row of EC: the save meets it,
// the renumbering drops the stale row (no entry holds number 2) and the save goes through.
TEST_F(GrabacionFdx, ATypeWithANumberingAliasIsProposedCheckedAndSavedWithItsBooks) {
    FrmFdx& f = Ingreso();
    f.Campo("TC")->setText("ECN");
    f.CampoValida(f.Campo("TC"));
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Cabecera(f).mid(1, 4), QStringList({"ECN", "0001", "00000002", "X"}));
    f.CampoValida(f.Campo("LETRA"));
    ASSERT_FALSE(f.HayError);

    guion.EsperaMsgBox(vbOK, "El numero asignado es: 0001 00000002X", "Aviso al Operador");
    f.CmdGrabar();
    EXPECT_FALSE(f.HayError);
    EXPECT_EQ(Contar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  EC'"), 3);
    EXPECT_EQ(Filas("SELECT TC, NUMERO FROM V_MV_CTROL_CPTE WHERE TC LIKE '%EC%' ORDER BY NUMERO", 2),
              QStringList({"  EC|00000001", "  EC|00000002"}));
    EXPECT_EQ(Filas("SELECT DISTINCT TC, Numero FROM MV_ASIENTOS WHERE TC = 'ECN'", 2), QStringList({"ECN|00000002"}));
}

// The book the header's number came from goes with the save: a number no book's range holds is
// numbered with that book, whatever another step left as the book found last. When that book
// cannot be read, the save is refused with a message and writes nothing.
TEST_F(GrabacionFdx, TheBookOfTheHeaderGoesWithTheSave) {
    // IC's book 1 now ends at 5: no book's range holds number 6.
    Sql("UPDATE V_TA_CPTE SET X_NRO_HASTA = 5 WHERE CODIGO = '  IC'");
    FrmFdx& f = Ingreso();
    f.TalonarioCabecera = 1;
    gNroTalonario = 4;  // the book another step found last
    const QString antes = Escrito();
    f.ActualizarDatos();
    ASSERT_FALSE(f.HayError);
    EXPECT_EQ(Contar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  IC'"), 7);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = '  IC' AND NUMERO = '00000006'"), 1);

    // The book cannot be read: nothing is written.
    f.Campo("NUMERO")->setText("00000007");
    f.TalonarioCabecera = 9;
    const QString despues = Escrito();
    guion.EsperaMsgBox(vbOK,
                       "Error en grabacion del Comprobante, no se ha podido leer el talonario 9 del comprobante IC. El "
                       "movimiento no se grabo, vuelva a intentarlo",
                       "ATENCION");
    guion.EsperaMsgBoxCon(vbOK, "No se pudo armar la numeracion del comprobante");
    f.ActualizarDatos();
    EXPECT_TRUE(f.HayError);
    EXPECT_FALSE(f.CpteDuplicado);
    EXPECT_EQ(Escrito(), despues);
    EXPECT_NE(despues, antes);
}
