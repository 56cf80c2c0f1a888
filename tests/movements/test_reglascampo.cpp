// The field validator without a form: the frame (required fields, dispatch, the error rule),
// the header rules that need no lookup, the voucher key's normal form and the plan of the check
// before saving.
#include "movements/ReglasCampo.h"

#include "platform/Dialogos.h"
#include "support/DialogosGuion.h"

#include <gtest/gtest.h>
#include <deque>
#include <stdexcept>

namespace {

// A validation that must not reach the error dialog.
int SinDialogo(const ado::Error& e) {
    ADD_FAILURE() << "unexpected error: " << e.Description.toStdString();
    return vbAbort;
}

EstadoCampo Estado(const QString& dataField, const QString& texto) {
    EstadoCampo c;
    c.DataField = dataField;
    c.Texto = texto;
    c.Total = QStringLiteral("0.00");
    return c;
}

// A table where every rule of the movement screen records its name and accepts.
TablaReglas Registradora(QStringList& llamadas) {
    TablaReglas t = ReglasMovimiento();
    for (const QString& nombre : t.Nombres())
        t.Poner(nombre, [&llamadas, nombre](EstadoCampo& c, const Sentencia&) {
            llamadas << nombre + u'=' + c.Valor;
            return FinRegla::Acepta;
        });
    return t;
}

}  // namespace

TEST(ReglasCampo, LaTablaTieneLasReglasEnSuOrden) {
    EXPECT_EQ(ReglasMovimiento().Nombres(),
              QStringList({"FECHA", "TC", "SUCURSAL", "NUMERO", "LETRA", "DETALLE", "MP_TipoMov", "MP_IMPORTE",
                           "MP_CLEARING", "MP_BANCO", "MP_SERIE", "MP_COMPROBANTE", "MP_VENCIMIENTO", "MP_Cuenta"}));
}

// Required fields are refused by the frame before their rule; other empty fields reach theirs.
// Names are trimmed and matched without regard to case; the message keeps the box's spelling.
TEST(ReglasCampo, MarcoObligatoriosYDespacho) {
    struct Caso {
        const char* dataField;
        const char* texto;
        const char* mensaje;  // "" when accepted
        const char* llamada;  // the rule reached, "" for none
    };
    const Caso casos[] = {
        {"Fecha", "", "Se debe informar el Campo: Fecha", ""},
        {" sucursal ", "   ", "Se debe informar el Campo: sucursal", ""},
        {"NUMERO", "", "Se debe informar el Campo: NUMERO", ""},
        {"LETRA", " ", "Se debe informar el Campo: LETRA", ""},
        {"TC", "", "", "TC="},
        {"DETALLE", "", "", "DETALLE="},
        {"fecha", " 15/03/2024 ", "", "FECHA=15/03/2024"},
        {"MP_CUENTA", "", "", "MP_Cuenta="},
        {" mp_importe", "10", "", "MP_IMPORTE=10"},
        {"MP_Descripcion", "", "", ""},
        {"", "", "", ""},
        {"OTRO", "x", "", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dataField);
        QStringList llamadas;
        const TablaReglas t = Registradora(llamadas);
        EstadoCampo c = Estado(caso.dataField, caso.texto);
        const ResultadoCampo r = ValidarCampo(t, c, SinDialogo);
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(r.HayError, *caso.mensaje != 0);
        EXPECT_EQ(llamadas.join(u';'), QString::fromUtf8(caso.llamada));
        EXPECT_TRUE(c.Mensaje.isEmpty());
    }
}

// The header rules that need no lookup, on their own table row each. `despues` is the
// control's text afterwards.
TEST(ReglasCampo, ReglasDeCabeceraSinConsultas) {
    const QString sinTipo = QStringLiteral(
        "No se ha definido el Tipo de Comprobante a utilizar!  -Por favor verifique en configuración...");
    const QString tipoRechazado = QStringLiteral("El comprobante Informado no se puede utilizar para este movimiento!!!");
    struct Caso {
        QString dataField, texto, total;
        QString mensaje, despues;
    };
    const Caso casos[] = {
        {"SUCURSAL", " 12 ", "0", "", "0012"},
        {"SUCURSAL", "AB", "0", "Se requiere un valor numerico", "AB"},
        {"NUMERO", "40000", "0", "", "00040000"},
        {"NUMERO", "00040000", "0", "", "00040000"},
        {"NUMERO", "12x", "0", "Se requiere un valor numerico", "12x"},
        {"TC", "", "0", sinTipo, ""},
        {"TC", "fc", "0", tipoRechazado, "fc"},
        {"TC", " Ncfp ", "0", tipoRechazado, " Ncfp "},
        {"TC", "OT", "0", tipoRechazado, "OT"},
        {"TC", "FCX", "0", "", "FCX"},  // only the listed types are refused
        // A date followed by anything else is not a date.
        {"FECHA", "15/03/2024'--", "0", "La Fecha Ingresada no es válida!!!", "15/03/2024'--"},
        {"FECHA", "15/03/2024 x", "0", "La Fecha Ingresada no es válida!!!", "15/03/2024 x"},
        {"FECHA", "15/03/2024abc", "0", "La Fecha Ingresada no es válida!!!", "15/03/2024abc"},
        {"DETALLE", "", "0.00", "", ""},
        {"DETALLE", "", "-5.00", "", ""},
        {"DETALLE", "", "100.00", "Debe Informar el Concepto!!!", ""},
        {"DETALLE", "COBRO", "100.00", "", "COBRO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE((caso.dataField + u'/' + caso.texto).toStdString());
        EstadoCampo c = Estado(caso.dataField, caso.texto);
        c.Total = caso.total;
        c.Grabando = true;  // TC proposes no number while saving: no lookup here
        const ResultadoCampo r = ValidarCampo(ReglasMovimiento(), c, SinDialogo);
        EXPECT_EQ(r.Mensaje, caso.mensaje);
        EXPECT_EQ(r.HayError, !caso.mensaje.isEmpty());
        EXPECT_EQ(c.Texto, caso.despues);
    }
}

// While saving, TC leaves the key and the description alone.
TEST(ReglasCampo, TcAlGrabarNoTocaLaClave) {
    EstadoCampo c = Estado("TC", "IC");
    c.Mov.TC = QStringLiteral("IC");
    c.Mov.Sucursal = QStringLiteral("0003");
    c.Mov.Numero = QStringLiteral("00000009");
    c.Mov.Letra = QStringLiteral("B");
    c.Grabando = true;
    EXPECT_FALSE(ValidarCampo(ReglasMovimiento(), c, SinDialogo).HayError);
    EXPECT_EQ(c.Mov.Sucursal + c.Mov.Numero + c.Mov.Letra, "000300000009B");
    EXPECT_FALSE(c.DescripcionTipo.has_value());
}

// A failing statement meets the dialog: Retry runs it again, Ignore goes on after it, any
// other answer refuses the field without a message. An error outside a statement too.
TEST(ReglasCampo, ErroresDeUnaRegla) {
    struct Caso {
        const char* nombre;
        bool fueraDeSentencia;
        std::deque<int> respuestas;
        QString recorrido;  // statements that ended
        bool hayError;
    };
    const Caso casos[] = {
        {"abortar", false, {vbAbort}, "a", true},
        {"cancelar", false, {vbCancel}, "a", true},
        {"reintentar", false, {vbRetry}, "abc", false},
        {"ignorar", false, {vbIgnore}, "ac", false},
        {"fuera, abortar", true, {vbAbort}, "", true},
        {"fuera, ignorar", true, {vbIgnore}, "", false},
        {"fuera, reintentar", true, {vbRetry}, "abc", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::deque<int> respuestas = caso.respuestas;
        QString recorrido;
        int fallas = 1;
        TablaReglas t;
        t.Poner("X", [&](EstadoCampo&, const Sentencia& sentencia) {
            if (caso.fueraDeSentencia && fallas-- > 0) throw std::runtime_error("fuera");
            sentencia([&] { recorrido += u'a'; });
            sentencia([&] {
                if (fallas-- > 0) throw std::runtime_error("falla");
                recorrido += u'b';
            });
            sentencia([&] { recorrido += u'c'; });
            return FinRegla::Acepta;
        });
        EstadoCampo c = Estado("x", "1");
        int dialogos = 0;
        const ResultadoCampo r = ValidarCampo(t, c, [&](const ado::Error&) {
            ++dialogos;
            const int a = respuestas.front();
            respuestas.pop_front();
            return a;
        });
        EXPECT_EQ(dialogos, 1);
        EXPECT_EQ(recorrido, caso.recorrido);
        EXPECT_EQ(r.HayError, caso.hayError);
        EXPECT_EQ(r.Mensaje, "");
    }
}

TEST(ReglasCampo, ClaveNormal) {
    struct Caso {
        const char* texto;
        const char* sucursal;
        const char* numero;
    };
    const Caso casos[] = {
        {"1", "0001", "00000001"},           {"40000", "40000", "00040000"},
        {"00040000", "40000", "00040000"},   {"99999999", "99999999", "99999999"},
        {" 6 ", "0006", "00000006"},         {"AB", "0000", "00000000"},
        {"", "0000", "00000000"},            {"3000000000", "0000", "00000000"},  // beyond 32 bits
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(SucursalNormal(caso.texto), caso.sucursal);
        EXPECT_EQ(NumeroNormal(caso.texto), caso.numero);
    }
}

// The cells checked before saving: any line with text in the account, bank, amount or
// imputation columns, whatever the mode hides.
TEST(ReglasCampo, ColumnasQueSeValidanAlGrabar) {
    using namespace ColGrilla;
    struct Caso {
        QList<Columna> llenas;
        QList<Columna> validadas;
    };
    const Caso casos[] = {
        {{}, {}},
        {{DescCuenta, Serie, Numero, Fecha, Horas, Concepto, ScriptCC1}, {}},
        {{Cuenta, Importe, Imputacion}, {Cuenta, Imputacion, Importe, Numero}},
        {{Banco, Importe, Imputacion}, {Banco, Imputacion, Importe, Numero}},
        {{Cuenta, Banco}, {Cuenta, Banco, Imputacion, Importe, Numero}},
        {{Importe}, {Imputacion, Importe, Numero}},
        {{Imputacion}, {Imputacion, Importe, Numero}},
    };
    for (const Caso& caso : casos) {
        LineaMovimiento l;
        for (Columna c : caso.llenas) l[c] = QStringLiteral("1");
        EXPECT_EQ(ColumnasAValidar(l), caso.validadas) << caso.llenas.size();
    }
    LineaMovimiento blancos;
    blancos[Cuenta] = QStringLiteral("   ");
    EXPECT_TRUE(ColumnasAValidar(blancos).isEmpty());
}

TEST(ReglasCampo, ScriptsDeCentrosDeCostoVigentes) {
    using namespace ColGrilla;
    const QString cien = QStringLiteral(
        "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','5101002',50)"
        "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','5101002',50)");
    struct Caso {
        const char* importe;
        QString cc1, cc2;
        bool vigentes;
    };
    const Caso casos[] = {
        {"100.00", cien, "", true}, {"100.00", "", cien, true}, {"120.00", cien, "", false},
        {"120.00", "", cien, false}, {"120.00", "", "", true},  {"", cien, "", false},
    };
    for (const Caso& caso : casos) {
        LineaMovimiento l;
        l[Importe] = caso.importe;
        l[ScriptCC1] = caso.cc1;
        l[ScriptCC2] = caso.cc2;
        EXPECT_EQ(ScriptsCCostoVigentes(l), caso.vigentes) << caso.importe;
    }
    EXPECT_EQ(MensajeScriptCCosto(2), "La distribución en centros de costo de la fila 2 no coincide con su importe. "
                                      "Confirme nuevamente el importe y la cuenta de la fila.");
}

// The check before saving over the value, without a form: the header in the form's order, then
// the cells of each line, each through its rule; the first refusal stops it with its message.
TEST(ReglasCampo, ValidarMovimientoRecorreYSeDetieneEnElPrimerRechazo) {
    using namespace ColGrilla;
    const auto movimiento = [] {
        Movimiento m;
        m.Fecha = "15/03/2024";
        m.TC = "IC";
        m.Sucursal = "1";
        m.Numero = "6";
        m.Letra = "X";
        m.Detalle = "Cobro";
        LineaMovimiento a, vacia, b;
        a[Cuenta] = "CAJA";
        a[Importe] = "100";
        a[Imputacion] = "4101001";
        b[Banco] = "7";
        b[Importe] = "5";
        m.Lineas << a << vacia << b;
        return m;
    };
    const QString todas = "FECHA=15/03/2024;TC=IC;SUCURSAL=1;NUMERO=6;LETRA=X;DETALLE=Cobro;"
                          "MP_TipoMov=CAJA@1;MP_Cuenta=4101001@1;MP_IMPORTE=100@1;MP_COMPROBANTE=@1;"
                          "MP_BANCO=7@3;MP_Cuenta=@3;MP_IMPORTE=5@3;MP_COMPROBANTE=@3";
    struct Caso {
        const char* rechaza;  // the rule that refuses ("" none)
        const char* mensaje;
        int llamadas;         // rules reached
    };
    const Caso casos[] = {
        {"", "", 14},
        {"TC", "no TC", 2},
        {"LETRA", "no LETRA", 5},
        {"MP_IMPORTE", "no MP_IMPORTE", 9},
        {"MP_BANCO", "no MP_BANCO", 11},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rechaza);
        QStringList llamadas;
        TablaReglas t = ReglasMovimiento();
        for (const QString& nombre : t.Nombres())
            t.Poner(nombre, [&llamadas, nombre, caso](EstadoCampo& c, const Sentencia&) {
                llamadas << nombre + u'=' + c.Valor + (c.Grabando ? u'@' + QString::number(c.Fila) : QString());
                if (nombre == u"SUCURSAL") c.Texto = "0001";  // written back into the value
                if (nombre == QLatin1String(caso.rechaza)) return Rechazar(c, "no " + nombre);
                return FinRegla::Acepta;
            });
        Movimiento m = movimiento();
        int tras = 0;
        const ResultadoCampo r = ValidarMovimiento(t, m, OpcionesValidacion{}, SinDialogo,
                                                   [&tras](const CampoRevisado&, Movimiento&) { return ++tras > 0; });
        EXPECT_EQ(r.HayError, *caso.mensaje != 0);
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(llamadas.join(u';'), todas.split(u';').mid(0, caso.llamadas).join(u';'));
        EXPECT_EQ(tras, caso.llamadas);
        EXPECT_EQ(m.Sucursal, caso.llamadas >= 3 ? "0001" : "1");
    }

    // The frame's own refusal, a stale cost-centre split, and the form's steps failing.
    QStringList llamadas;
    const TablaReglas t = Registradora(llamadas);
    Movimiento m = movimiento();
    m.Fecha.clear();
    EXPECT_EQ(ValidarMovimiento(t, m, {}, SinDialogo).Mensaje, "Se debe informar el Campo: Fecha");
    m = movimiento();
    m.Lineas[2][ScriptCC1] = "\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,CUENTA,Importe) VALUES ('2','5101002',50)";
    EXPECT_EQ(ValidarMovimiento(t, m, {}, SinDialogo).Mensaje, MensajeScriptCCosto(3));
    m = movimiento();
    const ResultadoCampo r = ValidarMovimiento(t, m, {}, SinDialogo, [](const CampoRevisado& c, Movimiento&) {
        return c.Estado.Regla.compare("NUMERO", Qt::CaseInsensitive) != 0;
    });
    EXPECT_TRUE(r.HayError);
    EXPECT_TRUE(r.Mensaje.isEmpty());
}
