// The cost-centre object on a copy of the demo database: which lines it records, the script it
// gets from one dialog per line, and the lines it reads from statements and stored rows.
#include "AmbienteCCosto.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "support/DialogosGuion.h"

#include <QRegularExpression>

namespace {

using Filas = std::vector<RespuestaDialogo::Fila>;
// How one dialog answers: its rows, whether it asks for confirmation, whether the user cancels.
RespuestaDialogo Dialogo(Filas filas, bool pide = false, bool cancela = false, bool hay = true) {
    // Every field is overwritten from the arguments, so the defaults in RespuestaDialogo matter
    // only for instances made after the queue runs dry.
    RespuestaDialogo r;
    r.Filas = std::move(filas);
    r.PideConfirmacion = pide;
    r.CancelaAlMostrar = cancela;
    // With hay false the scripted dialog reports no centres both from CargarCcostos and from
    // gHayCCostos, which is the case where the object must show nothing.
    r.HayCCostos = hay;
    return r;
}

// Builds one pipe-separated entry line of nine fields plus a trailing pipe: account, amount, side,
// currency, date, TC, branch, number, letter; HayCuentasCC2 consumes exactly these fields and
// leaves whatever follows.
QString Linea(const QString& cuenta, const QString& importe = "100.00", const QString& fecha = "15/03/2024",
              const QString& tc = "IC", const QString& moneda = "   1") {
    return cuenta + "|" + importe + "|D|" + moneda + "|" + fecha + "|" + tc + "|0001|00000006|X|";
}

// Expected statements come from the same SentenciaAsientoCCosto the scripted dialog calls, with
// the journal, currency and date fixed to the values Linea produces, so expected and actual
// scripts compare text for text.
QString Fila(const QString& periodo, const QString& asiento, const QString& cuenta, const QString& secuencia,
             const QString& cc, const QString& porc, const QString& importe, const QString& dh = "D") {
    return SentenciaAsientoCCosto(periodo, asiento, dh, "CAJA", "   1", "15/03/2024", cuenta, secuencia, cc,
                                  Variant(porc), Variant(importe));
}

// cajas is declared before cc, so the message-box script is already in place when the object is
// built and stays alive until after it is destroyed.
class ObjetoCCosto : public AmbienteCCosto {
protected:
    DialogosGuion cajas;  // no message box may appear unless a test expects it
    ClsCCosto cc;
};

// ---- Which lines are recorded ----

TEST_F(ObjetoCCosto, AccountsWithoutCostCentresRecordNothingAndConsumeOnlyTheAccount) {
    // Each case pairs the line fed in with what must remain of it afterwards.
    struct Caso { QString linea; QString resto; };
    const Caso casos[] = {
        {"   ", "   "},                                                      // blank: untouched
        {Linea("4101001"), "100.00|D|   1|15/03/2024|IC|0001|00000006|X|"},  // no rows, Null CC_DIST
        {Linea("5101004"), "100.00|D|   1|15/03/2024|IC|0001|00000006|X|"},  // only USACCOSTOS
        {Linea("O'X"), "100.00|D|   1|15/03/2024|IC|0001|00000006|X|"},      // a quote stays in its literal
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        QString linea = c.linea;
        // A false answer still strips the account field and its pipe, except for the blank line,
        // which has no pipe and is left as it was.
        EXPECT_FALSE(cc.HayCuentasCC2(linea, QString()));
        EXPECT_EQ(linea, c.resto);
        EXPECT_TRUE(cc.Lineas().empty());
        EXPECT_EQ(cc.SCriptCCosto(false, QString()), "");
    }
    // No line was recorded, so no SCriptCCosto call made a dialog.
    EXPECT_EQ(dialogos.Creadas, 0);
}

TEST_F(ObjetoCCosto, OwnRowsOrANamedTableRecordTheLineWithItsValues) {
    // 5101002 has rows of its own, 5101003 names table 1, 5101010 names table 3 (no rows); a blank
    // CC_DIST passes too, and only costs the dialog an empty load.
    Sql("UPDATE MA_CUENTAS SET CC_DIST = '    ' WHERE CODIGO = '4101001'");
    // The list holds one line after every call, so each HayCuentasCC2 call replaces the line
    // recorded before instead of adding to it.
    for (const char* cuenta : {"5101002", "5101003", "5101010", "4101001"}) {
        QString linea = Linea(cuenta);
        EXPECT_TRUE(cc.HayCuentasCC2(linea, QString())) << cuenta;
        EXPECT_EQ(linea, "");
        ASSERT_EQ(cc.Lineas().size(), 1u);
    }

    // The account's trailing blank is trimmed and the text after the ninth pipe is left in the
    // line.
    QString linea = Linea("5101002 ", "100.00", "15/03/2024") + "sobra";
    ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
    EXPECT_EQ(linea, "sobra");
    const LineaCCosto& l = cc.Lineas().at(0);
    EXPECT_EQ(l.Cuenta, "5101002");
    // Until a dialog decides, the recorded centre is four blanks and its percentage 0.
    EXPECT_EQ(l.CCosto, "    ");
    EXPECT_EQ(l.Porcentaje, 0.0f);
    EXPECT_EQ(l.Importe, Currency(100));
    EXPECT_EQ(l.Periodo, "2");
    // Without a previous script, the entry number and the sequence take these marker values, which
    // later reach the dialog unchanged.
    EXPECT_EQ(l.NumeroAsiento, "@@@@9999");
    EXPECT_EQ(l.DH, "D");
    EXPECT_EQ(l.TipoReg, "CAJA");
    EXPECT_EQ(l.Moneda, "   1");
    EXPECT_EQ(l.Fecha, "15/03/2024");
    EXPECT_EQ(QStringList({l.TC, l.Sucursal, l.Numero, l.Letra}), QStringList({"IC", "0001", "00000006", "X"}));
    EXPECT_EQ(l.Secuencia, "@@@@8888");
}

TEST_F(ObjetoCCosto, RecordedValuesFollowTheLineNotTheSettings) {
    struct Caso { QString linea; QString periodo; QString tipoReg; QString moneda; Currency importe; };
    const Caso casos[] = {
        // The period is the one of the line's own date, whatever the configured period.
        {Linea("5101002", "100.00", "15/03/2025"), "3", "CAJA", "   1", Currency(100)},
        {Linea("5101002", "100.00", "15/03/2024", "NCT"), "2", "    ", "   1", Currency(100)},  // no journal
        {Linea("5101002", "100.00", "15/03/2024", "VEN"), "2", "    ", "   1", Currency(100)},  // journal missing
        {Linea("5101002", "abc", "15/03/2024", "IC", ""), "2", "CAJA", "   1", Currency(0)},
        {Linea("5101002", "12.5", "15/03/2024", "IC", "2"), "2", "CAJA", "   2", Currency::FromScaled(125000)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea.toStdString());
        QString linea = c.linea;
        ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
        const LineaCCosto& l = cc.Lineas().at(0);
        EXPECT_EQ(l.Periodo, c.periodo);
        EXPECT_EQ(l.TipoReg, c.tipoReg);
        EXPECT_EQ(l.Moneda, c.moneda);
        EXPECT_EQ(l.Importe, c.importe);
    }
}

TEST_F(ObjetoCCosto, APreviousScriptGivesTheEntryNumberOfItsFirstStatement) {
    const QString conNumero = "\r\n" + Fila("2", "1520", "5101002", "1", "2", "50", "50") + "\r\n" +
                              Fila("2", "1520", "5101002", "1", "1", "50", "50") + "\r\n";
    const QString conMarca = "\r\n" + Fila("2", "@@@@9999", "5101002", "@@@@8888", "1", "100", "100") + "\r\n";
    struct Caso { QString previo; QString asiento; };
    // The entry number is read from the first statement after a CR LF: 1520 from a numbered
    // script, the marker from a marked one, nothing from text without a carriage return.
    const Caso casos[] = {{conNumero, "1520"}, {conMarca, "@@@@9999"}, {"sin retorno de carro", ""}};
    for (const auto& c : casos) {
        QString linea = Linea("5101002");
        ASSERT_TRUE(cc.HayCuentasCC2(linea, c.previo));
        EXPECT_EQ(cc.Lineas().at(0).NumeroAsiento, c.asiento) << c.previo.toStdString();
    }
}

TEST_F(ObjetoCCosto, AMalformedLineRaisesToTheCaller) {
    // In turn: no pipes at all, only six fields, and a date that does not exist; each must raise
    // ErrVb.
    for (const char* mala : {"5101002", "5101002|100|D|   1|15/03/2024|IC|", "5101002|100|D|   1|31/02/2024|IC|0001|1|X|"}) {
        QString linea = mala;
        EXPECT_THROW(cc.HayCuentasCC2(linea, QString()), ErrVb) << mala;
    }
}

// ---- The script, one dialog per line ----

TEST_F(ObjetoCCosto, NoCostCentresInTheDialogGiveAnEmptyScriptAndNothingShown) {
    QString linea = Linea("5101010");
    ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
    dialogos.Respuestas.push_back(Dialogo({}, false, false, false));
    EXPECT_EQ(cc.SCriptCCosto(false, QString()), "");
    // Only the load and the release: with no centres, no title, confirmation or script is asked
    // for. The amount prints as 100, not 100.00.
    EXPECT_EQ(dialogos.Llamadas, QStringList({"CargarCcostos(5101010,100,,)", "liberar"}));
    EXPECT_EQ(gSecuenciaCCosto, 0);
}

TEST_F(ObjetoCCosto, ASplitThatNeedsNoConfirmationIsTakenWithoutShowingTheDialog) {
    QString linea = Linea("5101002");
    ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
    // The dialog gets "50.00" while Fila below passes "50"; the equality holds only because the
    // statement writes both as the same number.
    dialogos.Respuestas.push_back(Dialogo({{"1", "50.00", "50.00"}, {"2", "50.00", "50.00"}}));
    const QString s = cc.SCriptCCosto(false, QString());
    // CR LF, then the dialog's statements (last row first), each closed by CR LF.
    EXPECT_EQ(s, "\r\n" + Fila("2", "@@@@9999", "5101002", "@@@@8888", "2", "50", "50") + "\r\n" +
                     Fila("2", "@@@@9999", "5101002", "@@@@8888", "1", "50", "50") + "\r\n");
    // The title is TC, branch-number and letter; since no confirmation is needed, the object
    // clears gCancelar itself instead of calling MostrarModal.
    EXPECT_EQ(dialogos.Llamadas,
              QStringList({"CargarCcostos(5101002,100,,)", "LblTitulo(IC 0001-00000006 X)", "Pideconfirmacion",
                           "gCancelar(False)", "SCriptCCosto(2,@@@@9999,D,CAJA,   1,15/03/2024,@@@@8888)", "liberar"}));
    // The counter stays at -1 while the dialogs run, and is back to 0 afterwards.
    EXPECT_EQ(dialogos.SecuenciaAlMostrar, -1);
    EXPECT_EQ(gSecuenciaCCosto, 0);
    EXPECT_EQ(dialogos.Vivas, 0);
    // The two 50.00 statements add up to the line's 100.
    EXPECT_EQ(ImporteDeScriptCCosto(s), Currency(100));
}

TEST_F(ObjetoCCosto, AConfirmedSplitIsShownAndACancelGivesExactlyCancelado) {
    QString linea = Linea("5101006");
    ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
    dialogos.Respuestas.push_back(Dialogo({{"1", "60", "60"}, {"2", "40", "40"}}, true));
    const QString aceptado = cc.SCriptCCosto(true, QString());
    EXPECT_TRUE(dialogos.Llamadas.contains("MostrarModal"));
    // When the dialog is shown, gCancelar is left as the dialog set it.
    EXPECT_FALSE(dialogos.Llamadas.contains("gCancelar(False)"));
    EXPECT_EQ(aceptado.count("INSERT INTO"), 2);
    // With the first argument true the counter is not held at -1, so the scripted dialog counts it
    // from 0 to 2 over its two rows.
    EXPECT_EQ(dialogos.SecuenciaAlMostrar, 2);  // counted up by the dialog when numbering
    EXPECT_EQ(gSecuenciaCCosto, 0);

    dialogos.Llamadas.clear();
    dialogos.Respuestas.push_back(Dialogo({{"1", "100", "100"}}, true, true));
    // A cancel in the shown dialog yields exactly "CANCELADO", no script is asked for, and the
    // instance is still released.
    EXPECT_EQ(cc.SCriptCCosto(false, QString()), "CANCELADO");
    EXPECT_EQ(dialogos.Llamadas.filter("SCriptCCosto").size(), 0);
    EXPECT_EQ(dialogos.Llamadas.last(), "liberar");
    EXPECT_EQ(dialogos.Vivas, 0);
    EXPECT_EQ(gSecuenciaCCosto, 0);
}

TEST_F(ObjetoCCosto, EachRecordedLineGetsItsOwnDialogAndACancelDropsWhatWasCollected) {
    // Two lines recorded from entry-line statements: each gets a new dialog instance.
    const ListaSentencias lista = {
        "",
        "INSERT INTO MV_ASIENTOS (Fecha,[NUMERO ASIENTO],CUENTA,Secuencia,[DEBE-HABER],IMPORTE,Periodo,TC,Sucursal,"
        "Numero,Letra,Tipo_Reg,Moneda,DETALLE) VALUES ('15/03/2024',@@@@9999,'5101002',1,'D',100,2,'IC','0001','00000006',"
        "'X','CAJA','   1','PAGO')",
        "INSERT INTO MV_ASIENTOS (Fecha,[NUMERO ASIENTO],CUENTA,Secuencia,[DEBE-HABER],IMPORTE,Periodo,TC,Sucursal,"
        "Numero,Letra,Tipo_Reg,Moneda,DETALLE) VALUES ('15/03/2024',@@@@9999,'5101003',2,'H',80,2,'IC','0001','00000006',"
        "'X','CAJA','   1','PAGO')",
    };
    // The empty first statement is skipped; each entry-line statement whose account needs centres
    // records one line.
    ASSERT_TRUE(cc.HayCuentasCC(lista));
    ASSERT_EQ(cc.Lineas().size(), 2u);
    // The answers are taken in order, one new instance per recorded line.
    dialogos.Respuestas = {Dialogo({{"1", "100", "100"}}), Dialogo({{"2", "100", "80"}})};
    const QString s = cc.SCriptCCosto(false, QString());
    // Each line's block opens with its own CR LF, so two CR LF join the blocks; the second carries
    // its H side, its sequence 2 and its amount 80 from its statement and row.
    EXPECT_EQ(s, "\r\n" + Fila("2", "@@@@9999", "5101002", "1", "1", "100", "100") + "\r\n" + "\r\n" +
                     Fila("2", "@@@@9999", "5101003", "2", "2", "100", "80", "H") + "\r\n");
    EXPECT_EQ(dialogos.Creadas, 2);
    EXPECT_EQ(dialogos.Llamadas.filter("liberar").size(), 2);
    // The first instance is released right before the second line is loaded, so at most one dialog
    // is alive at a time.
    EXPECT_EQ(dialogos.Llamadas.indexOf("liberar"), dialogos.Llamadas.indexOf(QRegularExpression("CargarCcostos\\(5101003.*")) - 1);

    dialogos.Respuestas = {Dialogo({{"1", "100", "100"}}), Dialogo({}, true, true)};
    // The second line's cancel discards the first line's statements too; the whole result is just
    // "CANCELADO".
    EXPECT_EQ(cc.SCriptCCosto(false, QString()), "CANCELADO");
    EXPECT_EQ(dialogos.Vivas, 0);
}

TEST_F(ObjetoCCosto, WithoutARegisteredDialogTheScriptFailsToTheCaller) {
    QString linea = Linea("5101002");
    ASSERT_TRUE(cc.HayCuentasCC2(linea, QString()));
    // Clearing the factory leaves the object no dialog to build, so the script call must raise
    // ErrVb.
    RegistrarDialogoCCosto(nullptr);
    EXPECT_THROW(cc.SCriptCCosto(false, QString()), ErrVb);
}

// ---- Lines from statements and from stored rows ----

TEST_F(ObjetoCCosto, StatementsYieldTheLinesWhoseAccountsNeedCostCentres) {
    const ListaSentencias lista = {
        "UPDATE TA_TIPOCOMPROBANTE SET NUMERO = 7",
        "INSERT INTO MV_ASIENTOS (Fecha,[NUMERO ASIENTO],CUENTA,Secuencia,[DEBE-HABER],IMPORTE,Periodo,TC,Sucursal,"
        "Numero,Letra,Tipo_Reg,Moneda,DETALLE) VALUES ('2024-03-15T00:00:00',13,'1101001',1,'D',100,2,'IC','0001',"
        "'00000006','X','CAJA','   1','PAGO')",
        "INSERT INTO MV_ASIENTOS (Fecha,[NUMERO ASIENTO],CUENTA,Secuencia,[DEBE-HABER],IMPORTE,Periodo,TC,Sucursal,"
        "Numero,Letra,Tipo_Reg,Moneda,DETALLE) VALUES ('2024-03-15T00:00:00',13,'5101002',1,'H',100.5,2,'IC','0001',"
        "'00000006','X','CAJA','   1','PAGO')",
        "INSERT INTO MV_ASIENTOS (Fecha,CUENTA) VALUES (1,'5101002')",  // no "('": not read
    };
    // The UPDATE is not an entry line, 1101001 needs no centres, and the last INSERT has no "('"
    // to read values from; only the 5101002 line is recorded.
    ASSERT_TRUE(cc.HayCuentasCC(lista));
    ASSERT_EQ(cc.Lineas().size(), 1u);
    const LineaCCosto& l = cc.Lineas()[0];
    EXPECT_EQ(QStringList({l.Cuenta, l.DH, l.Fecha, l.Moneda, l.NumeroAsiento, l.Periodo, l.TipoReg, l.TC, l.Sucursal,
                           l.Numero, l.Letra, l.Secuencia}),
              QStringList({"5101002", "H", "2024-03-15T00:00:00", "   1", "13", "2", "CAJA", "IC", "0001", "00000006",
                           "X", "1"}));
    // 100.5 scaled by 10000 is 1005000.
    EXPECT_EQ(l.Importe, Currency::FromScaled(1005000));
    // No cost centre is known for these lines: nothing to write without the dialog.
    EXPECT_EQ(cc.SCriptCCosto2(), "");
    // Without the 5101002 statement nothing is recorded and the answer is false.
    EXPECT_FALSE(cc.HayCuentasCC({lista[0], lista[1]}));
}

TEST_F(ObjetoCCosto, StoredRowsAreRebuiltUnderANewEntryNumber) {
    // Entry 8 of the demo: 5101002 split 50/50 over centres 1 and 2, 30 each.
    const QString s = cc.LeeCCosto("2", "3", "8", "5101002", "1", "CAJA", "IC", "0001", "00000009", "X", "1600", "", false);
    EXPECT_EQ(s, "\r" + Fila("2", "1600", "5101002", "@@@@8888", "1", "50", "30") + "\r" + "\r" +
                     Fila("2", "1600", "5101002", "@@@@8888", "2", "50", "30") + "\r");
    ASSERT_EQ(cc.Lineas().size(), 2u);
    const LineaCCosto& l = cc.Lineas()[0];
    EXPECT_EQ(l.CCosto, "1   ");  // the centre as stored, in its four characters
    EXPECT_EQ(l.Porcentaje, 50.0f);
    EXPECT_EQ(l.Importe, Currency(30));
    EXPECT_EQ(l.Periodo, "2");
    EXPECT_EQ(l.Fecha, "15/03/2024");
    EXPECT_EQ(QStringList({l.TC, l.Sucursal, l.Numero, l.Letra}), QStringList({"IC", "0001", "00000009", "X"}));

    // Without the dialog: the lines with a centre, last first, each numbered by its place.
    EXPECT_EQ(cc.SCriptCCosto2(), Fila("2", "1600", "5101002", "2", "2", "50", "30") + "\r\n" +
                                      Fila("2", "1600", "5101002", "1", "1", "50", "30") + "\r\n");

    // The stored entry number and a new period.
    EXPECT_TRUE(cc.LeeCCosto("2", "3", "8", "5101002", "1", "CAJA", "IC", "0001", "9", "X", "", "9", false)
                    .contains("VALUES ('9',8,'D'"));
}

TEST_F(ObjetoCCosto, StoredRowsAreFoundWithoutTheSequenceOnlyWhenAsked) {
    // Sequence 5 matches no stored row, so nothing is read and no line recorded; the last argument
    // true drops the sequence from the match and finds both rows.
    EXPECT_EQ(cc.LeeCCosto("2", "3", "8", "5101002", "5", "CAJA", "IC", "0001", "9", "X", "", "", false), "");
    EXPECT_TRUE(cc.Lineas().empty());
    EXPECT_EQ(cc.LeeCCosto("2", "3", "8", "5101002", "5", "CAJA", "IC", "0001", "9", "X", "", "", true).count("INSERT"), 2);
    EXPECT_EQ(cc.Lineas().size(), 2u);
}

TEST_F(ObjetoCCosto, NoTextChangesTheQueryOfStoredRows) {
    struct Caso { const char* periodo; const char* mes; const char* asiento; const char* cuenta; const char* secuencia; };
    const Caso casos[] = {
        {"2", "3", "8", "5101002' OR ''='", "1"},
        {"2", "3 OR 1=1", "8", "5101002", "1"},
        {"2", "3", "8 OR 1=1", "5101002", "1"},
        {"2", "3", "8", "5101002", "1 OR 1=1"},
    };
    // Each case adds a condition to one key; none widens the match, so each reads nothing.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        EXPECT_EQ(cc.LeeCCosto(c.periodo, c.mes, c.asiento, c.cuenta, c.secuencia, "CAJA", "IC", "0001", "9", "X", "",
                               "", false),
                  "");
    }
    // A quote in the period (a smallint) makes no number: the server's conversion error, nothing read.
    cajas.EsperaMsgBoxCon(vbOK, "Conversion failed when converting the varchar value '2' OR ''='' to data type smallint.");
    // The period is compared as a number, so the quote fails on the server: the expected message
    // box appears and the call throws.
    EXPECT_ANY_THROW(cc.LeeCCosto("2' OR ''='", "3", "8", "5101002", "1", "CAJA", "IC", "0001", "9", "X", "", "", false));
}

TEST_F(ObjetoCCosto, AStoredRowWithoutAmountEndsTheReadingWithAnError) {
    // Entry 12's stored rows lose their amount.
    Sql("UPDATE MV_ASIENTOSCCOSTO SET Importe = NULL WHERE [NUMERO ASIENTO] = 12");
    try {
        cc.LeeCCosto("2", "3", "12", "5101002", "1", "CAJA", "IC", "0001", "9", "X", "", "", false);
        ADD_FAILURE() << "no error";
    } catch (const ErrVb& e) {
        // The reading stops with an ErrVb numbered 94 instead of returning a partial script.
        EXPECT_EQ(e.Number(), 94);
    }
}

}  // namespace
