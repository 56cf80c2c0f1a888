// The entry lines of a movement on a copy of the demo database: the statement of every kind of
// row to the character, the messages that stop a posting, and the errors of a cheque row.
#include "movements/ArmadoAsiento.h"

#include "costcentres/AmbienteCCosto.h"
#include "platform/Conversiones.h"
#include "support/DialogosGuion.h"

#include <utility>

namespace {

using namespace ColGrilla;
using Celdas = std::initializer_list<std::pair<ColGrilla::Columna, const char*>>;

// Each named column gets its UTF-8 text; columns left out keep whatever a fresh LineaMovimiento
// holds, which is how the cases leave out a bank, a due date or a currency.
LineaMovimiento Fila(Celdas celdas) {
    LineaMovimiento l;
    for (const auto& [c, t] : celdas) l[c] = QString::fromUtf8(t);
    return l;
}

// Columns of a line that carries no bank data: cash, card and debit means, the counter account,
// and the foreign-currency cases.
const QString kSinBanco =
    "Fecha,FechaSubDiario,UNegocio,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,Secuencia,CabImporte,[DEBE-HABER],Importe,"
    "Periodo,TC,Sucursal,Numero,Letra,Tipo_Reg,DETALLE,Moneda,Cotizacion,IdCajas,Vencimiento,USUARIO_LOGEADO,"
    "Fechahora_Grabacion";
// Columns of a line that carries a cheque or a bank account: the bank id, the cheque number,
// clearing, own-cheque flag and the origin and destination accounts are added before Vencimiento.
const QString kConBanco =
    "Fecha,FechaSubDiario,UNegocio,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,Secuencia,CabImporte,[DEBE-HABER],Importe,"
    "Periodo,TC,Sucursal,Numero,Letra,Tipo_Reg,DETALLE,Moneda,Cotizacion,IdCajas,IdBanco,NroComprobanteBancario,"
    "Clearing,ChPropio,Vencimiento,CuentaOrigen,CuentaDestino,USUARIO_LOGEADO,Fechahora_Grabacion";
// The same as kConBanco without IdBanco, expected only for a debit to a bank account that has no
// bank of its own ("banco debe sin chequera").
const QString kSinIdBanco =
    "Fecha,FechaSubDiario,UNegocio,MES_OPERATIVO,[NUMERO ASIENTO],Cuenta,Secuencia,CabImporte,[DEBE-HABER],Importe,"
    "Periodo,TC,Sucursal,Numero,Letra,Tipo_Reg,DETALLE,Moneda,Cotizacion,IdCajas,NroComprobanteBancario,Clearing,"
    "ChPropio,Vencimiento,CuentaOrigen,CuentaDestino,USUARIO_LOGEADO,Fechahora_Grabacion";

// One expected line: the values from Cuenta to Importe, and from DETALLE to the last bank
// column; what every line of the entry shares stands around them.
QString L(const QString& columnas, const QString& cuentaAImporte, const QString& detalleEnAdelante) {
    // The shared values come from Armar: the dates of ValoresAsiento.Fecha, Unegocio "   1", Mes
    // 3, NumeroAsiento 13, Periodo 2 written as '2', the movement's " IC" written as 'IC', then
    // Sucursal, Numero, Letra, TipoReg, Usuario and Grabacion.
    return "INSERT INTO MV_ASIENTOS (" + columnas +
           ") VALUES ('2024-03-15T00:00:00','2024-03-15T00:00:00','   1',3,13," + cuentaAImporte +
           ",'2','IC','0001','00000006','X','CAJA'," + detalleEnAdelante + ",'CAJERO','2024-03-15T10:22:33')";
}

// Tail of a line whose row has the concept "Cobro": the concept gets a final period, currency '
// 1' at rate 1, the box " 2" padded to '   2', and the entry date as due date.
const QString kEfectivo = "'Cobro.','   1',1,'   2','2024-03-15T00:00:00'";
// Tail of a line without a concept of its own: Armar's detail "  Movimiento del dia  " trimmed on
// both sides, with no period added.
const QString kCabecera = "'Movimiento del dia','   1',1,'   2','2024-03-15T00:00:00'";

// The cases name their mode by its integer, cast here to the enum.
ModoMovimiento Modo(int n) { return ModoMovimiento(n); }

class Lineas : public AmbienteCCosto {
protected:
    // What one call of Armar yields: the message that stopped the posting (empty when none) and
    // the statements actually written.
    struct Salida {
        QString mensaje;
        QStringList sentencias;
    };
    // Builds a movement with a fixed header and fixed entry values, so every expected line can be
    // written out by L with only its own values varying.
    Salida Armar(ModoMovimiento modo, const QList<LineaMovimiento>& filas,
                 const QString& detalle = "  Movimiento del dia  ") {
        Movimiento m;
        m.Modo = modo;
        // Only the two debit modes get "D"; every other mode, deposits and bank credits included,
        // gets "H".
        m.DebeHaber = (modo == ModoMovimiento::DebitoCaja || modo == ModoMovimiento::DebitoBanco) ? "D" : "H";
        m.Fecha = "15/03/2024";
        m.TC = " IC";
        m.Sucursal = "0001";
        m.Numero = "00000006";
        m.Letra = "X";
        m.Detalle = detalle;
        m.Lineas = filas;
        ValoresAsiento v;
        v.Fecha = QDate(2024, 3, 15);
        v.Periodo = 2;
        v.Mes = 3;
        v.NumeroAsiento = 13;
        v.TipoReg = "CAJA";
        // The total of the rows is written as CabImporte on every line, e.g. 10 + 0 + 20 + 30 - 5
        // = 55 in ConceptsCounterAndTotal.
        v.Total = TotalImportes(filas);
        v.Unegocio = "   1";
        v.Caja = " 2";
        v.Usuario = "CAJERO";
        v.Grabacion = QDateTime(QDate(2024, 3, 15), QTime(10, 22, 33));
        ListaSentencias lista(2);
        ArmadoAsiento a(m, v);
        Salida s;
        s.mensaje = a.Armar(lista);
        // Slots of the list that were not filled are left out, so the comparison sees only the
        // written statements in their order.
        for (const QString& x : lista)
            if (!x.isEmpty()) s.sentencias << x;
        // The builder's own line count must match the statements written, so a row that writes
        // nothing must not move it.
        EXPECT_EQ(a.Lineas(), s.sentencias.size());
        return s;
    }
    DialogosGuion cajas;  // no dialog may appear
};

}  // namespace

TEST_F(Lineas, EachKindOfRowGivesItsLinesToTheCharacter) {
    struct Caso {
        const char* nombre;
        int modo;
        LineaMovimiento fila;
        QStringList esperadas;
    };
    // Amounts are given as text; "100.00" is expected as 100. The debit card's code is given in
    // lower case ("dc") and still resolves to 1101004.
    const LineaMovimiento efectivo = Fila({{Cuenta, "CAJA"}, {Importe, "100.00"}, {Imputacion, "4101001"}, {Concepto, "Cobro"}});
    const LineaMovimiento tarjeta = Fila({{Cuenta, "TARJ"}, {Importe, "100"}, {Imputacion, "4101001"}, {Concepto, "Cobro"}});
    const LineaMovimiento debito = Fila({{Cuenta, "dc"}, {Importe, "100"}, {Imputacion, "4101001"}, {Concepto, "Cobro"}});
    const Caso casos[] = {
        {"EF debe", 1, efectivo,
         {L(kSinBanco, "'1101001',1,100,'D',100", kEfectivo), L(kSinBanco, "'4101001',2,100,'H',100", kEfectivo)}},
        {"EF haber", 0, efectivo,
         {L(kSinBanco, "'4101001',1,100,'D',100", kEfectivo), L(kSinBanco, "'1101001',2,100,'H',100", kEfectivo)}},
        {"TJ debe", 1, tarjeta,
         {L(kSinBanco, "'1101003',1,100,'D',100", kEfectivo), L(kSinBanco, "'4101001',2,100,'H',100", kEfectivo)}},
        {"TJ haber", 0, tarjeta,
         {L(kSinBanco, "'4101001',1,100,'D',100", kEfectivo), L(kSinBanco, "'1101003',2,100,'H',100", kEfectivo)}},
        {"DC debe", 1, debito,
         {L(kSinBanco, "'1101004',1,100,'D',100", kEfectivo), L(kSinBanco, "'4101001',2,100,'H',100", kEfectivo)}},
        {"DC haber", 0, debito,
         {L(kSinBanco, "'4101001',1,100,'D',100", kEfectivo), L(kSinBanco, "'1101004',2,100,'H',100", kEfectivo)}},
        // A deposit: both lines carry the cheque; the flag says the means is a cheque account.
        {"CH deposito", 2,
         Fila({{Cuenta, "CHEQ"}, {Banco, "7"}, {Serie, "0001"}, {ColGrilla::Numero, "00012345"}, {ColGrilla::Fecha, "15/04/2024"},
               {Importe, "250.50"}, {Horas, "48"}, {Imputacion, "1102007"}, {CuentaOrigen, "1201001"}}),
         {L(kConBanco, "'1102007',1,250.5,'D',250.5",
            "'Movimiento del dia','   1',1,'   2','   7','0001-00012345',48,1,'2024-04-15T00:00:00','1201001','1102007'"),
          L(kConBanco, "'1101002',2,250.5,'H',250.5",
            "'Movimiento del dia','   1',1,'   2','   7','0001-00012345',48,1,'2024-04-15T00:00:00','1201001','1102007'")}},
        // Paid with a cheque: the cheque goes on the means' line only; no origin gives the means.
        {"CH haber", 0,
         Fila({{Cuenta, "CHEQ"}, {Banco, "  7 "}, {Serie, "0001"}, {ColGrilla::Numero, "00012345"},
               {ColGrilla::Fecha, "15/04/2024"}, {Importe, "100"}, {Horas, "48"}, {Imputacion, "2101001"}}),
         {L(kSinBanco, "'2101001',1,100,'D',100", kCabecera),
          L(kConBanco, "'1101002',2,100,'H',100",
            "'Movimiento del dia','   1',1,'   2','   7','0001-00012345',48,1,'2024-04-15T00:00:00','1101002','2101001'")}},
        // Received: origin and destination exchanged; no due date falls on the entry date.
        {"CH debe", 1,
         Fila({{Cuenta, "CHEQ"}, {Banco, "12"}, {Serie, "0003"}, {ColGrilla::Numero, "55"}, {Importe, "100"},
               {Horas, "23.6"}, {Imputacion, "4101001"}, {CuentaOrigen, "1201001"}}),
         {L(kConBanco, "'1101002',1,100,'D',100",
            "'Movimiento del dia','   1',1,'   2','  12','0003-55',24,1,'2024-03-15T00:00:00','4101001','1201001'"),
          L(kSinBanco, "'4101001',2,100,'H',100", kCabecera)}},
        {"banco debe con chequera", 4, Fila({{Banco, "1102007"}, {Importe, "1000"}, {Imputacion, "4101001"}}),
         {L(kConBanco, "'1102007',1,1000,'D',1000",
            "'Movimiento del dia','   1',1,'   2','   7','',0,0,'2024-03-15T00:00:00','',''"),
          L(kSinBanco, "'4101001',2,1000,'H',1000", kCabecera)}},
        {"banco debe sin chequera", 4, Fila({{Banco, "1102011"}, {Importe, "1000"}, {Imputacion, "4101001"}}),
         {L(kSinIdBanco, "'1102011',1,1000,'D',1000",
            "'Movimiento del dia','   1',1,'   2','',0,0,'2024-03-15T00:00:00','',''"),
          L(kSinBanco, "'4101001',2,1000,'H',1000", kCabecera)}},
        {"banco haber con chequera", 3, Fila({{Banco, "1102007"}, {Importe, "1000"}, {Imputacion, "5101001"}}),
         {L(kSinBanco, "'5101001',1,1000,'D',1000", kCabecera),
          L(kConBanco, "'1102007',2,1000,'H',1000",
            "'Movimiento del dia','   1',1,'   2','   7','',0,0,'2024-03-15T00:00:00','',''")}},
        {"banco haber sin chequera", 3, Fila({{Banco, "1102011"}, {Importe, "1000"}, {Imputacion, "5101001"}}),
         {L(kSinBanco, "'5101001',1,1000,'D',1000", kCabecera),
          L(kConBanco, "'1102011',2,1000,'H',1000",
            "'Movimiento del dia','   1',1,'   2',Null,'',0,0,'2024-03-15T00:00:00','',''")}},
        // A foreign-currency account takes the row's currency and rate; the other account its own.
        {"moneda extranjera", 1,
         Fila({{Cuenta, "USD"}, {Importe, "85050"}, {Imputacion, "4101001"}, {ColGrilla::Moneda, " 2"}, {Cotiza, "850.5"}}),
         {L(kSinBanco, "'1101010',1,85050,'D',85050", "'Movimiento del dia','   2',850.5,'   2','2024-03-15T00:00:00'"),
          L(kSinBanco, "'4101001',2,85050,'H',85050", kCabecera)}},
        {"moneda extranjera sin moneda en la fila", 1,
         Fila({{Cuenta, "USD"}, {Importe, "85050"}, {Imputacion, "4101001"}, {Cotiza, "850.5"}}),
         {L(kSinBanco, "'1101010',1,85050,'D',85050", kCabecera),
          L(kSinBanco, "'4101001',2,85050,'H',85050", kCabecera)}},
    };
    // SCOPED_TRACE names the failing case; the ASSERT on the count ends the test at the first case
    // with a wrong number of lines before the lines are compared by index.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = Armar(Modo(c.modo), {c.fila});
        EXPECT_EQ(s.mensaje, "");
        ASSERT_EQ(s.sentencias.size(), c.esperadas.size());
        for (int i = 0; i < s.sentencias.size(); ++i) EXPECT_EQ(s.sentencias[i], c.esperadas[i]) << i;
    }
}

// Concepts, a row of amount 0 between others (no line, the counter does not move) and the
// movement's total on every line.
TEST_F(Lineas, ConceptsCounterAndTotal) {
    // The zero row writes nothing and the secuencia runs 1 to 8 without a gap; a negative amount
    // still writes its two lines; "Cobro." keeps its single period, a blank concept falls back to
    // the header detail, and the quote in "D'Angelo" is doubled.
    const Salida s = Armar(ModoMovimiento::DebitoCaja,
                           {Fila({{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "4101001"}, {Concepto, "Pago"}}),
                            Fila({{Cuenta, "CAJA"}, {Importe, "0"}, {Imputacion, "4101001"}, {Concepto, "Nada"}}),
                            Fila({{Cuenta, "CAJA"}, {Importe, "20"}, {Imputacion, "4101001"}, {Concepto, "Cobro."}}),
                            Fila({{Cuenta, "CAJA"}, {Importe, "30"}, {Imputacion, "4101001"}, {Concepto, "   "}}),
                            Fila({{Cuenta, "CAJA"}, {Importe, "-5"}, {Imputacion, "4101001"}, {Concepto, "D'Angelo"}})});
    ASSERT_EQ(s.mensaje, "");
    // Currency, rate, box and due date shared by all eight lines of this movement.
    const QString pie = ",'   1',1,'   2','2024-03-15T00:00:00'";
    const QStringList esperadas = {
        L(kSinBanco, "'1101001',1,55,'D',10", "'Pago.'" + pie),
        L(kSinBanco, "'4101001',2,55,'H',10", "'Pago.'" + pie),
        L(kSinBanco, "'1101001',3,55,'D',20", "'Cobro.'" + pie),
        L(kSinBanco, "'4101001',4,55,'H',20", "'Cobro.'" + pie),
        L(kSinBanco, "'1101001',5,55,'D',30", "'Movimiento del dia'" + pie),
        L(kSinBanco, "'4101001',6,55,'H',30", "'Movimiento del dia'" + pie),
        L(kSinBanco, "'1101001',7,55,'D',-5", "'D''Angelo.'" + pie),
        L(kSinBanco, "'4101001',8,55,'H',-5", "'D''Angelo.'" + pie),
    };
    EXPECT_EQ(s.sentencias, esperadas);
}

// The row names the account by its CodigoOpcional 'SINC', so the account is found while its
// CODIGO, the code to post, is blank.
TEST_F(Lineas, RowsThatCannotBePostedStopWithTheirMessage) {
    // An account of a cash means whose own code is blank.
    Sql("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago) VALUES ('', 'SINC', 'SIN CODIGO', 'EF')");
    const LineaMovimiento bueno = Fila({{Cuenta, "CAJA"}, {Importe, "10"}, {Imputacion, "4101001"}});
    struct Caso {
        const char* nombre;
        const char* antes;
        int modo;
        QList<LineaMovimiento> filas;
        QString mensaje;
    };
    // Each case expects the exact message text that Armar returns and writes nothing else of
    // interest; the statements are not checked here.
    const Caso casos[] = {
        {"efectivo sin codigo", "", 1, {Fila({{Cuenta, "SINC"}, {Importe, "10"}, {Imputacion, "4101001"}})},
         "No se ha informado la Cuenta Caja Efectivo, corrija esto desde configuración y vuelva a intentarlo"},
        {"cheques sin codigo", "UPDATE MA_CUENTAS SET MedioDePago = 'CH' WHERE CodigoOpcional = 'SINC'", 1,
         {Fila({{Cuenta, "SINC"}, {Banco, "7"}, {Importe, "10"}, {Imputacion, "4101001"}})},
         "No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto desde configuración y vuelva a intentarlo"},
        {"cheque sin banco", "", 0, {Fila({{Cuenta, "CHEQ"}, {Importe, "10"}, {Imputacion, "2101001"}})},
         "No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar"},
        // The side decides how many lines were written before the empty account.
        {"sin imputacion, haber", "", 0, {Fila({{Cuenta, "CAJA"}, {Importe, "100.50"}})},
         "No se ha informado la el codigo de Cuenta: Linea: 0 Importe: 100.5"},
        {"sin imputacion, debe", "", 1, {Fila({{Cuenta, "CAJA"}, {Importe, "100.50"}})},
         "No se ha informado la el codigo de Cuenta: Linea: 1 Importe: 100.5"},
        // Rows with an amount that would give no line.
        {"cuenta desconocida", "", 1, {bueno, Fila({{Cuenta, "NOEXISTE"}, {Importe, "10"}, {Imputacion, "4101001"}})},
         "La fila 2 no tiene una cuenta de medio de pago valida, corrijala y vuelva a grabar"},
        {"medio ajeno al tipo", "", 1, {Fila({{Cuenta, "RI"}, {Importe, "10"}, {Imputacion, "4101001"}})},
         "El medio de pago de la fila 1 no corresponde a este tipo de movimiento, corrijalo y vuelva a grabar"},
        {"banco sin imputacion", "", 3, {Fila({{Banco, "1102007"}, {Importe, "10"}})},
         "La fila 1 no tiene cuenta de imputacion, corrijala y vuelva a grabar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A case's preparatory SQL stays in the database for the later cases; only the "cheques
        // sin codigo" case turns SINC into a cheque means, and no later case uses SINC.
        if (*c.antes) Sql(c.antes);
        // With a debit the means' line is written before the imputation's, so "Linea: 1" reports
        // one line written before the blank account; with a credit the imputation comes first and
        // the count is 0.
        EXPECT_EQ(Armar(Modo(c.modo), c.filas).mensaje, c.mensaje);
    }
    // Amount 0 needs no account at all.
    const Salida s = Armar(ModoMovimiento::DebitoCaja, {Fila({{Cuenta, "NOEXISTE"}, {Importe, "0.00"}})});
    EXPECT_EQ(s.mensaje, "");
    EXPECT_TRUE(s.sentencias.isEmpty());
}

TEST_F(Lineas, ChequeDueDateAndClearingMustBeValues) {
    struct Caso {
        const char* fecha;
        const char* horas;
        long error;
    };
    // An impossible due date (31 February) is expected to raise error 13, and an eleven-digit
    // clearing value error 6, both as ErrVb thrown out of Armar.
    const Caso casos[] = {{"31/02/2024", "48", 13}, {"15/04/2024", "99999999999", 6}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        // The error leaves Armar before its line-count check, so only the error number is checked;
        // a return without throwing is a failure of its own.
        try {
            Armar(ModoMovimiento::DebitoCaja, {Fila({{Cuenta, "CHEQ"}, {Banco, "7"}, {ColGrilla::Fecha, c.fecha},
                                                     {Importe, "10"}, {Horas, c.horas}, {Imputacion, "4101001"}})});
            ADD_FAILURE() << "no error";
        } catch (const ErrVb& e) {
            EXPECT_EQ(e.Number(), c.error);
        }
    }
}
