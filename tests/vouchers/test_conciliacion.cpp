// The reconciliation lock over statement lists built as the posting builds them, on the demo
// reconciliations of 1102007: number 3 finished (February 2024), number 4 open (March 2024).
#include "vouchers/BloqueoConciliacion.h"

#include "BaseCuentas.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstring>
#include <sqlite3.h>

namespace {

// Builds the exact text of the refusal box, with the period's dates written day first.
QString Rechazo(const QString& cuenta, const QString& numero, const QString& desde, const QString& hasta) {
    return "La cuenta " + cuenta + " se encuentra en la Conciliación Nro " + numero + " (" + desde + " - " + hasta +
           ") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para completarla deberá "
           "solicitar la apertura momentanea de dicha conciliación";
}
const QString kRechazo3 = Rechazo("1102007", "3", "01/02/2024", "29/02/2024");

// By default a line is a debit of 1000 on 1102007 dated 20/02/2024. That date is inside finished
// reconciliation 3, so a default line is refused.
struct Linea {
    QString fecha = "2024-02-20T00:00:00";
    QString cuenta = "1102007";
    QString lado = "D";
    QString importe = "1000";
    int secuencia = 1;
    bool conBanco = false;
};

class Conciliacion : public BaseCuentas {
protected:
    // An entry line as the posting writes it (columns and literal forms), appended to the list.
    void Agrega(ListaSentencias& lista, const Linea& l) {
        // The third argument of AgregarCampoValor gives the literal form the posting uses: q for
        // quoted values, n for the others. The true on the first field starts the field set
        // afresh, as every group in this file does.
        const QString q = "'", n = "@";
        AgregarCampoValor("Fecha", l.fecha, q, true);
        AgregarCampoValor("FechaSubDiario", l.fecha, q, false);
        AgregarCampoValor("UNegocio", "   1", q, false);
        AgregarCampoValor("MES_OPERATIVO", "2", n, false);
        AgregarCampoValor("[NUMERO ASIENTO]", "2", n, false);
        AgregarCampoValor("Cuenta", l.cuenta, q, false);
        AgregarCampoValor("Secuencia", QString::number(l.secuencia), n, false);
        AgregarCampoValor("CabImporte", l.importe, n, false);
        AgregarCampoValor("[DEBE-HABER]", l.lado, q, false);
        AgregarCampoValor("Importe", l.importe, n, false);
        AgregarCampoValor("Periodo", "2", q, false);
        AgregarCampoValor("TC", "DBAN", q, false);
        AgregarCampoValor("Sucursal", "0001", q, false);
        AgregarCampoValor("Numero", "00000002", q, false);
        AgregarCampoValor("Letra", "X", q, false);
        AgregarCampoValor("Tipo_Reg", "CAJA", q, false);
        AgregarCampoValor("DETALLE", "Debito, gastos bancarios.", q, false);
        AgregarCampoValor("Moneda", "   1", q, false);
        AgregarCampoValor("Cotizacion", "1", n, false);
        AgregarCampoValor("IdCajas", "   1", q, false);
        // The bank columns sit in the posting's column order: four after IdCajas, two after
        // Vencimiento.
        if (l.conBanco) {
            AgregarCampoValor("IdBanco", "   7", q, false);
            AgregarCampoValor("NroComprobanteBancario", "", q, false);
            AgregarCampoValor("Clearing", "0", n, false);
            AgregarCampoValor("ChPropio", "False", n, false);
        }
        AgregarCampoValor("Vencimiento", l.fecha, q, false);
        if (l.conBanco) {
            AgregarCampoValor("CuentaOrigen", "", q, false);
            AgregarCampoValor("CuentaDestino", "", q, false);
        }
        AgregarCampoValor("USUARIO_LOGEADO", "ADMIN", q, false);
        AgregarCampoValor("Fechahora_Grabacion", "2024-02-20T10:00:00", q, false);
        // Turns the collected fields into one INSERT into MV_ASIENTOS and appends it to the list.
        ArmarSentenciaSQL(gCamposValores(), lista, "MV_ASIENTOS");
    }
    ListaSentencias Lista(std::initializer_list<Linea> lineas) {
        // The list starts with one empty item, so the first line lands at index 1. Later tests
        // index it that way.
        ListaSentencias lista(1);
        for (const Linea& l : lineas) Agrega(lista, l);
        return lista;
    }
    // Any lookup now fails with a dialog, which the scripted service would refuse.
    void SinVista() { Sql("DROP VIEW VT_CUENTAS_CONC"); }
    // Scripts one OK answer for the exact refusal text under the title "Aviso al Usuario".
    void EsperaRechazo(DialogosGuion& d, const QString& texto) { d.EsperaMsgBox(vbOK, texto, "Aviso al Usuario"); }
};

}  // namespace

// Positions are 1-based and 0 means absent. Items are trimmed and compared without case, but
// brackets are part of the name: "[Debe-Haber]" matches only the third item of the fifth case.
TEST(PosicionCampo, ItemsRecortadosSinMayusculas) {
    struct Caso {
        const char* texto;
        const char* nombre;
        int posicion;
    };
    const Caso casos[] = {
        {"Fecha,FechaSubDiario,Cuenta", "CUENTA", 3},
        {" fecha , cuenta ", "Fecha", 1},
        {"FechaSubDiario,Fecha", "Fecha", 2},
        {"CabImporte,Importe", "IMPORTE", 2},
        {"Cuenta,DEBE-HABER,[DEBE-HABER]", "[Debe-Haber]", 3},
        {"Cuenta,DEBE-HABER", "[Debe-Haber]", 0},
        {"Cuenta,Fecha", "Importe", 0},
        {"Cuenta,Fecha,", "Importe", 0},
        {"   ", "Cuenta", 0},
        {"Cuenta", "cuenta", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(PosicionCampo(c.texto, c.nombre, ","), c.posicion);
    }
}

// The view is gone and d scripts no answer. Passing here shows that no lookup ran, for each of the
// three flag combinations.
TEST_F(Conciliacion, ListasSinLineasQueExaminarPasanSinConsultar) {
    SinVista();
    DialogosGuion d;
    const ListaSentencias listas[] = {
        {},
        {"", "", "  "},
        {"UPDATE MV_ASIENTOS SET Importe = 5 WHERE Cuenta = '1102007' AND Fecha = '2024-02-20T00:00:00'", "",
         "INSERT INTO V_MV_CPTEACCIONES (TC,Cuenta) VALUES ('DBAN','1102007')", "",
         "INSERT INTO MV_ASIENTOS_OTRA SIN VALORES"},
    };
    for (const ListaSentencias& l : listas) {
        EXPECT_TRUE(ValidaCuentasConc(l, true, false, false));
        EXPECT_TRUE(ValidaCuentasConc(l, false, true, false));
        EXPECT_TRUE(ValidaCuentasConc(l, false, false, false));
    }
    // A deletion without a condition is passed over too.
    const ListaSentencias borrados = {"DELETE FROM MV_ASIENTOS ", "DELETE MV_ASIENTOS    ", "DELETE FROM MV_ASIENTOS"};
    EXPECT_TRUE(ValidaCuentasConc(borrados, false, true, false));
    EXPECT_TRUE(ValidaCuentasConc(borrados, false, false, false));
}

// Reconciliation 3 runs from 01/02 to 29/02. Both ends refuse, and the days on either side pass.
TEST_F(Conciliacion, LosExtremosDelPeriodoEstanDentro) {
    struct Caso {
        const char* fecha;
        bool pasa;
    };
    const Caso casos[] = {
        {"2024-01-31T00:00:00", true},
        {"2024-02-01T00:00:00", false},
        {"2024-02-29T00:00:00", false},
        {"2024-02-29T18:30:00", false},  // the day counts, not the hour
        {"15/02/2024", false},           // a day-first date reads as the same day
        {"2024-03-01T00:00:00", true},   // reconciliation 4 is not finished
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        // A fresh script each time, so an answer left unused cannot carry over to the next case.
        DialogosGuion d;
        if (!c.pasa) EsperaRechazo(d, kRechazo3);
        EXPECT_EQ(ValidaCuentasConc(Lista({{.fecha = c.fecha}}), true, false, false), c.pasa);
        if (!c.pasa) {
            EXPECT_EQ(d.Mostrados().at(0).botones, vbInformation);
        }
    }
}

// The 4101001 line passes and the 1102007 line is refused. The third line's unreadable date would
// bring an unscripted error box, so the check must stop at the refusal.
TEST_F(Conciliacion, LaPrimeraLineaRechazadaTerminaElControl) {
    ListaSentencias lista = Lista({{.cuenta = "4101001", .lado = "H"}, {.secuencia = 2}});
    // Anything after the refused line would fail if it were read.
    lista.push_back("INSERT INTO MV_ASIENTOS (Fecha,Cuenta) VALUES ('no es una fecha','1102007')");
    const ListaSentencias antes = lista;
    DialogosGuion d;
    EsperaRechazo(d, kRechazo3);
    EXPECT_FALSE(ValidaCuentasConc(lista, true, false, false));
    // The check leaves the caller's statements as they were.
    EXPECT_EQ(lista, antes);
}

TEST_F(Conciliacion, NombresDeColumnaEnCualquierLetra) {
    for (bool mayusculas : {true, false}) {
        ListaSentencias lista = Lista({{}});
        QString& s = lista[1];
        const int valores = s.indexOf(" VALUES (");
        // The left part is the INSERT keyword, the table and the column list. It is recased, and
        // the VALUES part is kept so the values stay as built.
        s = s.left(valores).toUpper().replace("INSERT INTO MV_ASIENTOS", "insert into mv_asientos") + s.mid(valores);
        if (!mayusculas) s = s.left(valores).toLower() + s.mid(valores).replace("VALUES", "values");
        SCOPED_TRACE(s.toStdString());
        DialogosGuion d;
        EsperaRechazo(d, kRechazo3);
        EXPECT_FALSE(ValidaCuentasConc(lista, true, false, false));
    }
}

TEST_F(Conciliacion, LaMarcaDeInsercionSeHallaEnCualquierLugarYLetra) {
    const QString linea = Lista({{}})[1];
    // The rest of the statement, from the column list on.
    const QString resto = linea.mid(QString("INSERT INTO MV_ASIENTOS").size());
    const QString formas[] = {"Insert Into Mv_Asientos", "iNSERT iNTO mV_aSIENTOS"};
    for (const QString& forma : formas) {
        for (const QString& delante : {QString(), QString("SET NOCOUNT ON; ")}) {
            const QString s = delante + forma + resto;
            SCOPED_TRACE(s.toStdString());
            DialogosGuion d;
            EsperaRechazo(d, kRechazo3);
            // The statement follows an empty first item, as in lists built by Lista.
            EXPECT_FALSE(ValidaCuentasConc({"", s}, true, false, false));
        }
    }
}

TEST_F(Conciliacion, LosBlancosDentroDeLasComillasLleganALaConsulta) {
    // Reconciliation 9 stores its account with two leading blanks. Only the literal with the
    // blanks finds it, so the quoted value reaches the query untrimmed.
    Sql("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
        "(9, '  1102099', '2024-05-01T00:00:00', '2024-05-31T00:00:00', 1)");
    DialogosGuion d;
    EsperaRechazo(d, Rechazo("1102099", "9", "01/05/2024", "31/05/2024"));
    EXPECT_FALSE(ValidaCuentasConc(Lista({{.fecha = "2024-05-10T00:00:00", .cuenta = "  1102099"}}), true, false));
    EXPECT_TRUE(ValidaCuentasConc(Lista({{.fecha = "2024-05-10T00:00:00", .cuenta = "1102099"}}), true, false));
}

// Counts the look-ups of finished reconciliations that reach SQLite, on every connection opened
// while it lives (the test's own opens after it).
class CuentaConsultas {
public:
    // SQLite calls Instala for each connection opened after registration, so the fixture's own
    // connection is traced. The count restarts at 0.
    CuentaConsultas() {
        veces = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Instala));
    }
    // Unregisters the hook, so connections opened by later tests are not traced.
    ~CuentaConsultas() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Instala)); }
    static inline int veces = 0;

private:
    // SQLite calls this for each statement run. x is the statement text; SQLite starts that text
    // with "--" for statements run inside triggers, and those are skipped. A statement counts when
    // its SQL names VT_CUENTAS_CONC, in any case.
    static int Traza(unsigned, void*, void* p, void* x) {
        if (std::strncmp(static_cast<const char*>(x), "--", 2) != 0 &&
            strcasestr(sqlite3_sql(static_cast<sqlite3_stmt*>(p)), "VT_CUENTAS_CONC"))
            ++veces;
        return 0;
    }
    // Installs the statement trace on the connection SQLite is opening.
    static int Instala(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza, nullptr);
        return SQLITE_OK;
    }
};

class ConciliacionContada : public Conciliacion {
protected:
    CuentaConsultas consultas;  // made before the fixture opens the database
};

// A posting's lines repeat a few accounts and days: each pair is looked up once per list, with
// the same answers.
TEST_F(ConciliacionContada, CadaCuentaYDiaSeConsultaUnaVezPorLista) {
    ListaSentencias lista(1);
    // Forty lines over two accounts. The days alternate in pairs of iterations between 10 and 11
    // March, both in open reconciliation 4.
    for (int i = 0; i < 20; ++i) {
        const QString dia = i % 4 < 2 ? "2024-03-10T00:00:00" : "2024-03-11T00:00:00";
        Agrega(lista, {.fecha = dia, .cuenta = "1102007", .secuencia = 2 * i + 1});
        Agrega(lista, {.fecha = dia, .cuenta = "4101001", .lado = "H", .secuencia = 2 * i + 2});
    }
    DialogosGuion d;
    EXPECT_TRUE(ValidaCuentasConc(lista, true, false, false));
    // 2 accounts times 2 days gives 4 lookups.
    EXPECT_EQ(CuentaConsultas::veces, 4);
    // Per list: the next one asks again, and a line in the finished period is still refused.
    Agrega(lista, {.fecha = "2024-02-20T00:00:00", .secuencia = 41});
    EsperaRechazo(d, kRechazo3);
    EXPECT_FALSE(ValidaCuentasConc(lista, true, false, false));
    // The earlier 4, plus those 4 pairs asked again, plus the new pair of 1102007 and 20/02, gives
    // 9.
    EXPECT_EQ(CuentaConsultas::veces, 9);
}

TEST_F(Conciliacion, LineasDeCentroDeCostoSeExaminanIgual) {
    // A cost-centre line with CRLF around it and different column case. Its CUENTA and Fecha still
    // put it in reconciliation 3.
    const ListaSentencias lista = {
        "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,"
        "MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES ('2',@@@@9999,'D','CAJA','   1',"
        "'2024-02-20T00:00:00',2,'1102007',1,'   1',100,50)\r\n",
        ""};
    DialogosGuion d;
    EsperaRechazo(d, kRechazo3);
    EXPECT_FALSE(ValidaCuentasConc(lista, true, false, false));
}

// Reconciliation 2 also covers 20/02. The order of the two rows is not fixed, so the test reads
// the view's first row and expects the refusal to name it.
TEST_F(Conciliacion, DosConciliacionesNombranLaPrimeraFilaDevuelta) {
    Sql("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
        "(2, '1102007', '2024-02-15T00:00:00', '2024-02-25T00:00:00', 1)");
    auto rs = gDbPrincipal().Cnn().ExecuteRecordset(
        "SELECT * FROM VT_CUENTAS_CONC WHERE CUENTA = '1102007' AND FECHAD <= '2024-02-20T00:00:00' AND "
        "FECHAH >= '2024-02-20T00:00:00'");
    ASSERT_EQ(rs->RecordCount(), 2);
    const bool primeraEsLa3 = rs->Fields().Item("IDCONCILIACION").Value().toInt() == 3;
    DialogosGuion d;
    EsperaRechazo(d, primeraEsLa3 ? kRechazo3 : Rechazo("1102007", "2", "15/02/2024", "25/02/2024"));
    EXPECT_FALSE(ValidaCuentasConc(Lista({{}}), true, false, false));
}

TEST_F(Conciliacion, BorradosDeLineasEnUnPeriodoFinalizado) {
    // The demo's February entry 1 has lines in reconciliation 3; the March entry does not. Each
    // deletion form is tried on both.
    const QString febrero = " WHERE MES_OPERATIVO = 2 AND [NUMERO ASIENTO] = 1 AND Tipo_Reg = 'CAJA'";
    const QString marzo = " WHERE MES_OPERATIVO = 3 AND [NUMERO ASIENTO] = 1 AND Tipo_Reg = 'CAJA'";
    for (const QString& forma : {QString("DELETE FROM MV_ASIENTOS"), QString("delete mv_asientos")}) {
        SCOPED_TRACE(forma.toStdString());
        DialogosGuion d;
        EXPECT_TRUE(ValidaCuentasConc({forma + marzo, ""}, false, false, false));
        EsperaRechazo(d, kRechazo3);
        EXPECT_FALSE(ValidaCuentasConc({forma + marzo, "", forma + febrero, ""}, false, false, false));
    }
}

// Deleting February entry 1 and writing back the same lines passes. The "d" case drops the bank
// columns and lowers the side, and still passes. A different amount, day or side, an extra line,
// or a line not written back is refused.
TEST_F(Conciliacion, ModificacionQueReponeLasLineasSinCambios) {
    const QString borrado = "DELETE FROM MV_ASIENTOS WHERE MES_OPERATIVO = 2 AND [NUMERO ASIENTO] = 1";
    const Linea banco{.conBanco = true};
    const Linea contra{.cuenta = "4101001", .lado = "H", .secuencia = 2};
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        bool pasa;
    };
    const Caso casos[] = {
        {"igual", {banco, contra}, true},
        {"igual sin mayusculas en el lado", {{.lado = "d"}, contra}, true},
        {"otro importe", {{.importe = "999"}, contra}, false},
        {"otro dia", {{.fecha = "2024-02-21T00:00:00"}, contra}, false},
        {"otro lado", {{.lado = "H"}, contra}, false},
        {"la segunda difiere", {banco, {.importe = "1", .secuencia = 3}, contra}, false},
        {"no se repone", {contra}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaSentencias lista{borrado, ""};
        for (const Linea& l : c.lineas) Agrega(lista, l);
        DialogosGuion d;
        if (!c.pasa) EsperaRechazo(d, kRechazo3);
        EXPECT_EQ(ValidaCuentasConc(lista, false, true, false), c.pasa);
    }
}

TEST_F(Conciliacion, ModificacionConLineasNuevasEnUnPeriodoFinalizado) {
    // No deletion touches 1102007: its insert is a new line and is looked up.
    ListaSentencias lista{"DELETE FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND [NUMERO ASIENTO] = 1", ""};
    Agrega(lista, {.cuenta = "4101001", .lado = "H"});
    DialogosGuion d;
    EXPECT_TRUE(ValidaCuentasConc(lista, false, true, false));
    Agrega(lista, {.secuencia = 2});
    EsperaRechazo(d, kRechazo3);
    EXPECT_FALSE(ValidaCuentasConc(lista, false, true, false));
}

// With the view gone, each lookup fails. The first box is answered Abort. The second, whose title
// names ValidaCuentasConc, ends in refusal whatever its answer.
TEST_F(Conciliacion, UnErrorTerminaEnRechazoCualquieraSeaLaRespuesta) {
    SinVista();
    const ListaSentencias lista = Lista({{.fecha = "2024-03-20T00:00:00"}});
    const ListaSentencias antes = lista;
    for (int respuesta : {vbIgnore, vbAbort, vbCancel}) {
        SCOPED_TRACE(respuesta);
        DialogosGuion d;
        d.EsperaMsgBoxCon(vbAbort, "Ha ocurrido el Siguiente Error").EsperaMsgBoxCon(respuesta, "Ha ocurrido");
        EXPECT_FALSE(ValidaCuentasConc(lista, true, false, false));
        EXPECT_TRUE(d.Mostrados().at(1).titulo.contains("ValidaCuentasConc"));
    }
    // In the modification mode the data layer's table test answers the failure itself first.
    ListaSentencias modificacion{"DELETE FROM MV_ASIENTOS WHERE MES_OPERATIVO = 2 AND [NUMERO ASIENTO] = 1", ""};
    DialogosGuion d;
    // Here the first box comes from the data layer's table test, naming the view under "Aviso al
    // Operador".
    d.EsperaMsgBoxCon(vbAbort, "VT_CUENTAS_CONC", "Aviso al Operador").EsperaMsgBoxCon(vbIgnore, "Ha ocurrido");
    EXPECT_FALSE(ValidaCuentasConc(modificacion, false, true, false));
    EXPECT_EQ(lista, antes);
}

TEST_F(Conciliacion, UnaFechaIlegibleRechazaYUnReintentoCuraElError) {
    DialogosGuion d;
    // 30/02/2024 is no real day. The error box is answered Ignore, and the line is refused.
    d.EsperaMsgBoxCon(vbIgnore, "Ha ocurrido el Siguiente Error (13)");
    EXPECT_FALSE(ValidaCuentasConc(Lista({{.fecha = "30/02/2024"}}), true, false, false));

    // The lookup fails once in the opener; a retry of the lock's step reads it again.
    ado::prueba::FallaProximos(gDbPrincipal().Cnn(), ado::adErrItemNotFound, 1);
    d.EsperaMsgBoxCon(vbAbort, "Ha ocurrido").EsperaMsgBoxCon(vbRetry, "Ha ocurrido");
    EXPECT_TRUE(ValidaCuentasConc(Lista({{.fecha = "2024-03-20T00:00:00"}}), true, false, false));
}

TEST_F(Conciliacion, DebitoBancarioDeLaDemo) {
    // The posting's list for a bank debit: voucher-book counter, control row, the bank line on
    // the debit side and its counterpart, the audit row.
    const auto lista = [&](const QString& fecha) {
        ListaSentencias l(1);
        AgregarCampoValor("D_ULTIMO_NRO", "2", "@", true);
        ArmarSentenciaSQL(gCamposValores(), l, "V_TA_CPTE", true, "CODIGO = 'DBAN' AND TALONARIO = 1");
        AgregarCampoValor("TC", "DBAN", "'", true);
        AgregarCampoValor("IDCOMPROBANTE", "000100000002X", "'", false);
        ArmarSentenciaSQL(gCamposValores(), l, "V_MV_CTROL_CPTE");
        Agrega(l, {.fecha = fecha, .conBanco = true});
        Agrega(l, {.fecha = fecha, .cuenta = "5101001", .lado = "H", .secuencia = 2});
        AgregarCampoValor("TC", "DBAN", "'", true);
        AgregarCampoValor("TIPO", "A", "'", false);
        ArmarSentenciaSQL(gCamposValores(), l, "V_MV_CPTEACCIONES");
        return l;
    };
    // A SHA-256 of the database file taken before and after. An equal hash shows the two checks
    // wrote nothing to the file.
    const auto huella = [&] {
        QFile f(ArchivoDemo());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray antes = huella();
    DialogosGuion d;
    EsperaRechazo(d, kRechazo3);
    EXPECT_FALSE(ValidaCuentasConc(lista("2024-02-20T00:00:00"), true, false, false));
    EXPECT_TRUE(ValidaCuentasConc(lista("2024-03-20T00:00:00"), true, false, false));
    EXPECT_EQ(huella(), antes);
}
