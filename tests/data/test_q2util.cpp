/*
 * Tests for the helper object returned by gUtil(): code padding, locale-aware number parsing,
 * fixed-width text, reversible encoding, string helpers, paths, dates, dialogs, the busy cursor
 * and the error box with its log. Each test reads and changes the one shared object, except the
 * busy-cursor check, which uses its own instance. RegionalFijo swaps the decimal and thousands
 * separators for one scope. Reloj::InstalarAhora fixes the clock and is reset with nullptr so
 * later tests see real time. DialogosGuion queues answers that dialogs consume in order, and
 * records what each dialog showed.
 */
#include "support/Q2Util.h"
#include "platform/ado/Motores.h"
#include "TemporalDePrueba.h"

#include "platform/Dialogos.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
// Scope guard over the process-wide Regional settings, so a case that needs comma or point
// decimals cannot leak its separators into later tests.
class RegionalFijo {
public:
    // antes_ is filled from Regional::Actual() in the initializer list, before Fijar replaces the
    // settings, so the destructor has the prior values to put back.
    RegionalFijo(QChar decimal, QChar miles) : antes_(Regional::Actual()) {
        Regional r;
        r.decimal = decimal;
        r.miles = miles;
        Regional::Fijar(r);
    }
    // Runs even when an ASSERT returns early from the test, so the settings are always restored.
    ~RegionalFijo() { Regional::Fijar(antes_); }
private:
    Regional antes_;
};

}  // namespace

TEST(Q2Util, FormatoCodigoRightAlignsWithBlanksToTheWidth) {
    struct Caso { const char* codigo; int ancho; const char* esperado; };
    // The code is trimmed, then left-padded to the width: " 12 " becomes "  12". Blank or empty
    // input gives "" with no padding. A code longer than the width, "12345" at width 4, is kept
    // whole rather than cut.
    const Caso casos[] = {
        {"12", 4, "  12"}, {" 12 ", 4, "  12"}, {"1", 4, "   1"}, {"ABCD", 4, "ABCD"}, {"FCC", 4, " FCC"},
        {"", 4, ""}, {"   ", 4, ""}, {"12345", 4, "12345"}, {"7", 1, "7"},
        {"A1", 25, "                       A1"}, {"0001", 8, "    0001"},
    };
    Q2Util& u = gUtil();
    for (const auto& c : casos) {
        EXPECT_EQ(u.FormatoCodigo(c.codigo, c.ancho), c.esperado) << "'" << c.codigo << "' " << c.ancho;
    }
    EXPECT_EQ(u.FormatoCodigo("5"), "   5");  // default width 4
    EXPECT_EQ(&gUtil(), &u);                  // one object, made on first use
}

TEST(Q2Util, ValorNumeroKeepsFourDecimalsAndGivesZeroForNonNumbers) {
    struct Caso { Variant v; bool coma; int64_t escalado; };
    // Results are compared as Scaled(), the value times 10000: "12,5" is 125000. Halves round to
    // even: "0,00005" gives 0 and "0,00015" gives 2. Non-numbers, dates, null and a value too
    // large all give 0. "True" reads as -1.
    const Caso casos[] = {
        {Variant("12,5"), true, 125000},         {Variant("1.234,5678"), true, 12345678},
        {Variant("0,00005"), true, 0},           {Variant("0,00015"), true, 2},
        {Variant("1,23456"), true, 12346},       {Variant(" -7 "), true, -70000},
        {Variant("12.5"), false, 125000},        {Variant("1,234.56"), false, 12345600},
        {Variant("abc"), true, 0},               {Variant(""), true, 0},
        {Variant("12abc"), true, 0},             {Variant("   "), true, 0},
        {Variant::Null(), true, 0},              {Variant(), true, 0},
        {Variant(2.5), true, 25000},             {Variant(Currency::FromScaled(1)), true, 1},
        {Variant(42), true, 420000},             {Variant("True"), true, -10000},
        {Variant("False"), true, 0},             {Variant(QDate(2024, 1, 1)), true, 0},
        {Variant("99999999999999999999"), true, 0},
    };
    for (const auto& c : casos) {
        // A fresh guard each pass, destroyed at the end of the iteration, so comma and point cases
        // alternate without leaking into each other.
        RegionalFijo r = c.coma ? RegionalFijo(u',', u'.') : RegionalFijo(u'.', u',');
        EXPECT_EQ(gUtil().ValorNumero(c.v).Scaled(), c.escalado) << c.v.toString().toStdString();
    }
}

TEST(Q2Util, IntegersDoublesAndTheNumericTest) {
    RegionalFijo r(u',', u'.');
    struct Caso { const char* texto; int16_t entero; int32_t largo; double doble; bool numero; };
    // ValorEntero rounds halves to even ("12,5" to 12, "13,5" to 14, "-2,5" to -2) and gives 0
    // beyond the 16-bit range ("40000"). ValorDoble keeps the value, including 3e9.
    const Caso casos[] = {
        {"12,5", 12, 12, 12.5, true},        {"13,5", 14, 14, 13.5, true},   {"-2,5", -2, -2, -2.5, true},
        {"40000", 0, 40000, 40000, true},    {"99999999", 0, 99999999, 99999999, true},
        {"x", 0, 0, 0, false},               {"", 0, 0, 0, false},           {"1e3", 1000, 1000, 1000, true},
        {"3000000000", 0, 0, 3e9, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(gUtil().ValorEntero(c.texto), c.entero) << c.texto;
        EXPECT_DOUBLE_EQ(gUtil().ValorDoble(c.texto), c.doble) << c.texto;
        EXPECT_EQ(gUtil().EsNumero(c.texto), c.numero) << c.texto;
    }
}

TEST(Q2Util, AjustarLargoAndCortarTextoGiveExactWidths) {
    struct Caso { const char* texto; int n; const char* ajustado; const char* cortado; };
    // AjustarLargo pads on the right and CortarTexto pads on the left. Both cut from the end and
    // keep the start ("abcdef" at 3 is "abc"). Zero or a negative width gives "". Width counts
    // QChars, so "ñandú" is five.
    const Caso casos[] = {
        {"abc", 5, "abc  ", "  abc"}, {"abcdef", 3, "abc", "abc"}, {"", 2, "  ", "  "}, {"abc", 3, "abc", "abc"},
        {"abc", 0, "", ""},           {"abc", -1, "", ""},         {"1.234,50", 10, "1.234,50  ", "  1.234,50"},
        {"ñandú", 7, "ñandú  ", "  ñandú"},
    };
    for (const auto& c : casos) {
        const QString a = gUtil().AjustarLargo(QString::fromUtf8(c.texto), c.n);
        const QString k = gUtil().CortarTexto(QString::fromUtf8(c.texto), c.n);
        EXPECT_EQ(a, QString::fromUtf8(c.ajustado)) << c.texto << " " << c.n;
        EXPECT_EQ(k, QString::fromUtf8(c.cortado)) << c.texto << " " << c.n;
        EXPECT_EQ(a.size(), std::max(c.n, 0));
        EXPECT_EQ(k.size(), std::max(c.n, 0));
    }
    // Longer input is simply cut to the requested 255. Cortar, unlike the two above, never pads:
    // "ab" at 4 stays "ab".
    QString largo(300, u'x');
    EXPECT_EQ(gUtil().AjustarLargo(largo, 255).size(), 255);
    EXPECT_EQ(gUtil().Cortar("abcdef", 4), "abcd");
    EXPECT_EQ(gUtil().Cortar("ab", 4), "ab");
}

TEST(Q2Util, CodificarAndDecodificarInvertEachOtherAndAvoidTheSeparators) {
    QString todos;
    // Every code point from 1 to 0x2FF, so control characters, the separators and accented letters
    // are all round-tripped.
    for (int c = 1; c < 0x300; ++c) todos += QChar(c);
    const QString textos[] = {
        "", "clave", "sa", QString::fromUtf8("Contraseña ñ€ü"), "a,b;c=d\"e\r\nf", " con blancos ", "Q2", "Q2ABC",
        QString(500, u'z'), todos, "1234",
    };
    // The encoded text must be free of these characters, so it can sit inside comma, semicolon,
    // quote or key=value entries and on one line.
    const QString prohibidos = QStringLiteral(",\";=\r\n");
    for (const QString& t : textos) {
        const QString c = gUtil().Codificar(t);
        EXPECT_EQ(gUtil().Decodificar(c), t) << t.left(40).toStdString();
        for (QChar p : prohibidos) EXPECT_FALSE(c.contains(p)) << c.left(40).toStdString();
        for (QChar ch : c) EXPECT_LT(ch.unicode(), 128) << "encoded text is ASCII";
        // Only non-empty text must change when encoded. The empty string just has to round-trip.
        if (!t.isEmpty()) {
            EXPECT_NE(c, t);
        }
    }
    // Same text, same code: the INI and BASES.TXT entries are stable.
    EXPECT_EQ(gUtil().Codificar("clave"), gUtil().Codificar("clave"));
    EXPECT_NE(gUtil().Codificar("clave1"), gUtil().Codificar("clave2"));
    // A value that was never encoded is read as it is.
    EXPECT_EQ(gUtil().Decodificar("textoPlano"), "textoPlano");
    // Text that was not produced by Codificar comes back unchanged, even when its start resembles
    // an encoded value.
    EXPECT_EQ(gUtil().Decodificar("Q2XYZ"), "Q2XYZ");
    EXPECT_EQ(gUtil().Decodificar("Q2ABC"), "Q2ABC");
}

TEST(Q2Util, TextOperations) {
    Q2Util& u = gUtil();
    EXPECT_EQ(u.QuitarCaracteres("1.234.567,50", "."), "1234567,50");
    EXPECT_EQ(u.QuitarCaracteres("a-b/c d", "-", "/", " "), "abcd");
    EXPECT_EQ(u.QuitarCaracteres("'x'", "'"), "x");
    EXPECT_EQ(u.QuitarCaracteres("abc", ""), "abc");
    EXPECT_EQ(u.ReemplazarTexto("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(u.ReemplazarTexto("Abc abc", "abc", "x"), "Abc x");
    EXPECT_EQ(u.ReemplazarTexto("abc", "", "x"), "abc");
    // Every occurrence of the mark is replaced, and other marks are left alone.
    EXPECT_EQ(u.ReemplazarMarca("V(@@@@9999,@@@@8888,@@@@9999)", "@@@@9999", "123"), "V(123,@@@@8888,123)");
    EXPECT_EQ(u.ReemplazarMarca("sin marca", "@@@@9999", "1"), "sin marca");
    struct Palabras { const char* texto; int n; };
    // Words are split on spaces, tabs and CR/LF. A comma is not a separator, so "a,b" is one word.
    const Palabras palabras[] = {{"", 0}, {"   ", 0}, {"LEN", 1}, {" SELECT  a\tFROM\r\nb ", 4}, {"a,b", 1}};
    for (const auto& p : palabras) EXPECT_EQ(u.ContarPalabras(p.texto), p.n) << p.texto;
    EXPECT_TRUE(u.EstaEnLista("Codigo", {"Codigo", "Cuenta"}));
    // Matching is exact and case-sensitive unless the third argument is true. A prefix such as
    // "FC" does not match "FCC".
    EXPECT_FALSE(u.EstaEnLista("CODIGO", {"Codigo", "Cuenta"}));
    EXPECT_TRUE(u.EstaEnLista("CODIGO", {"Codigo", "Cuenta"}, true));
    EXPECT_TRUE(u.EstaEnLista("NDC", {"FCC", "NDC", "NCC"}));
    EXPECT_FALSE(u.EstaEnLista("FC", {"FCC", "NDC", "NCC"}));
    // A Variant is compared by its text, so 5 matches "5".
    EXPECT_TRUE(u.EstaEnLista(Variant(5), {"4", "5"}));
    EXPECT_TRUE(u.EsVacio("   "));
    EXPECT_TRUE(u.EsVacio(""));
    EXPECT_FALSE(u.EsVacio(" 1 "));
    struct Codigo { const char* texto; bool numerico; };
    // Surrounding blanks are trimmed, then only digits pass. A sign or decimal point rejects the
    // code.
    const Codigo codigos[] = {{"123", true}, {" 0042 ", true}, {"12A", false}, {"", false}, {"-1", false}, {"1.5", false}};
    for (const auto& c : codigos) {
        EXPECT_EQ(u.EsCodigoNumerico(c.texto), c.numerico) << c.texto;
    }
    // Only the digits are kept, in order. Input with no digits gives "".
    EXPECT_EQ(u.DepurarNumero("%B4509 9535-6623;3704=25"), "4509953566233704" "25");
    EXPECT_EQ(u.DepurarNumero("abc"), "");
    // Only trailing blanks are removed. Leading blanks stay, as in "  a".
    EXPECT_EQ(u.LimpiarTexto("INSERT x   "), "INSERT x");
    EXPECT_EQ(u.LimpiarTexto("    "), "");
    EXPECT_EQ(u.LimpiarTexto("  a"), "  a");
}

TEST(Q2Util, ReadsNullSafely) {
    // Null and empty Variants both come back as empty text, not null, so callers can call toString
    // without checking.
    EXPECT_EQ(gUtil().LeerCampo(Variant::Null()).toString(), "");
    EXPECT_EQ(gUtil().LeerCampo(Variant::Null()).tipo(), Variant::Tipo::Texto);
    EXPECT_EQ(gUtil().LeerCampo(Variant()).tipo(), Variant::Tipo::Texto);
    EXPECT_EQ(gUtil().LeerCampo(Variant(5)), Variant(5));
    EXPECT_EQ(gUtil().LeerCampo(Variant("x")), Variant("x"));
}

TEST(Q2Util, PathsAndDates) {
    Q2Util& u = gUtil();
    EXPECT_EQ(u.ConBarraFinal("/opt/fondero"), "/opt/fondero/");
    EXPECT_EQ(u.ConBarraFinal("/opt/fondero/"), "/opt/fondero/");
    EXPECT_EQ(u.ConBarraFinal("C:\\Larvento"), "C:\\Larvento\\");
    EXPECT_EQ(u.ConBarraFinal("C:\\Larvento\\"), "C:\\Larvento\\");
    // A backslash is added when the path already uses backslashes. Otherwise a slash is added,
    // including for "" and "x".
    EXPECT_EQ(u.ConBarraFinal(""), "/");
    EXPECT_EQ(u.ConBarraFinal("x"), "x/");
    // The extension is what follows the last dot: "art.01.JPG" gives name "art.01". Carpeta keeps
    // its trailing separator.
    auto p = u.PartesRuta("/home/juan/fotos/art.01.JPG");
    EXPECT_EQ(p.Carpeta, "/home/juan/fotos/");
    EXPECT_EQ(p.Nombre, "art.01");
    EXPECT_EQ(p.Extension, "JPG");
    EXPECT_EQ(p.NombreCompleto, "art.01.JPG");
    EXPECT_EQ(u.PartesRuta("C:\\img\\sinextension").Extension, "");
    EXPECT_EQ(u.PartesRuta("C:\\img\\sinextension").Carpeta, "C:\\img\\");
    EXPECT_EQ(u.PartesRuta("foto.png").Extension, "png");

    // With the clock fixed at 5 March 2024, Hoy gives day/month/year.
    Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    EXPECT_EQ(u.Hoy(), "05/03/2024");
    QString f;
    // FechaHoy both writes the date into its argument and returns it.
    EXPECT_EQ(u.FechaHoy(f), "05/03/2024");
    EXPECT_EQ(f, "05/03/2024");
    Reloj::InstalarAhora(nullptr);

    RegionalFijo r(u',', u'.');
    QString importe = "1.234,50";
    // The text is rewritten in place: the thousands point is dropped and trailing decimal zeros
    // go, so "1.234,50" becomes "1234,5". Non-numeric text becomes "0".
    EXPECT_EQ(u.TextoImporte(importe), "1234,5");
    EXPECT_EQ(importe, "1234,5");
    importe = "nada";
    EXPECT_EQ(u.TextoImporte(importe), "0");
}

TEST(Q2Util, ElegirFechaAsksThroughTheDialogService) {
    DialogosGuion guion;
    // The first scripted form picks a date and accepts. The second rejects, so the second
    // ElegirFecha returns "".
    guion.EsperaForma("frmElegirFecha", [](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>();
        if (!cal) return int(QDialog::Rejected);
        cal->setSelectedDate(QDate(2024, 3, 5));
        return int(QDialog::Accepted);
    });
    guion.EsperaForma("frmElegirFecha", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(gUtil().ElegirFecha(), "05/03/2024");
    EXPECT_EQ(gUtil().ElegirFecha(), "");
}

TEST(Q2Util, FormsAndControls) {
    QLineEdit suelto, elemento;
    // Only a widget carrying the "Index" property counts. A null pointer gives false.
    elemento.setProperty("Index", 0);
    EXPECT_FALSE(gUtil().EsTipoControl(&suelto));
    EXPECT_TRUE(gUtil().EsTipoControl(&elemento));
    EXPECT_FALSE(gUtil().EsTipoControl(nullptr));

    QDialog forma;
    forma.resize(200, 100);
    // These calls are checked only for not failing, including with a null form.
    gUtil().PrepararFormulario(&forma, 0);
    gUtil().PrepararFormulario(nullptr);
    gUtil().PrepararFormulario(&forma, 1);

    // Its own instance, not the shared one, so the busy state starts off.
    Q2Util propio;
    propio.IndicadorOcupado(true);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Turning the indicator on twice does not stack: one off removes the override cursor, and an
    // extra off leaves none.
    propio.IndicadorOcupado(true);  // twice on, once off
    propio.IndicadorOcupado(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    propio.IndicadorOcupado(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Q2Util, MostrarErrorAsksAbortRetryIgnoreAndLogsTheAnswer) {
    // Gives the log file that MostrarError appends to, read back below through tmp.Log().
    TemporalDePrueba tmp;
    Reloj::InstalarAhora([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    ado::Error e;
    e.Number = 91;
    e.Description = " Variable de objeto o bloque With no establecido ";
    e.Source = "fondero";
    {
        DialogosGuion guion;
        // The answers are consumed in order and MostrarError returns the chosen button's value:
        // Retry 4, Ignore 5, Abort 3. The description is trimmed in the text.
        guion.EsperaMsgBox(vbRetry, "Ha ocurrido el Siguiente Error (91) Variable de objeto o bloque With no establecido");
        guion.EsperaMsgBox(vbIgnore);
        guion.EsperaMsgBox(vbAbort);
        EXPECT_EQ(gUtil().MostrarError(e, QString(), "Cfg"), 4);
        EXPECT_EQ(gUtil().MostrarError(e, "al grabar", "CmdAceptar_Click"), 5);
        EXPECT_EQ(gUtil().MostrarError(e), 3);
        ASSERT_EQ(guion.Mostrados().size(), 3u);
        EXPECT_EQ(guion.Mostrados()[0].botones, vbAbortRetryIgnore + vbCritical);
        // The title joins Source and the routine with " - ". With no routine, the " - " is left
        // out.
        EXPECT_EQ(guion.Mostrados()[0].titulo, "fondero - Cfg Aviso al operador!!!");
        EXPECT_TRUE(guion.Mostrados()[1].texto.endsWith("\r\nal grabar"));
        EXPECT_EQ(guion.Mostrados()[2].titulo, "fondero Aviso al operador!!!");
    }
    auto lineas = Texto1252::LeerLineas(tmp.Log());
    ASSERT_TRUE(lineas.has_value());
    ASSERT_EQ(lineas->size(), 3);
    // Log lines carry month-day-year and time, the routine, the message with the extra text, and
    // the answer in words.
    EXPECT_EQ((*lineas)[0], "03-05-2024 14:07:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (91) "
                            "Variable de objeto o bloque With no establecido Respondio : Reintentar");
    EXPECT_TRUE((*lineas)[1].contains("no establecido al grabar Respondio : Ignorar")) << (*lineas)[1].toStdString();
    EXPECT_TRUE((*lineas)[2].contains(" Rutina:  Mensaje ")) << (*lineas)[2].toStdString();
    EXPECT_TRUE((*lineas)[2].endsWith("Respondio : Abortar"));

    // Number 0: no dialog, no line. A negative number keeps its sign.
    ado::Error cero;
    // Number 0 returns 0 and shows no dialog.
    EXPECT_EQ(gUtil().MostrarError(cero), 0);
    ado::Error proveedor;
    // A negative provider code appears with its sign in the message, inside parentheses.
    proveedor.Number = ado::E_FAIL_PROVEEDOR;
    proveedor.Description = "falla";
    {
        DialogosGuion guion;
        guion.EsperaMsgBoxCon(vbIgnore, "(-2147467259) falla");
        EXPECT_EQ(gUtil().MostrarError(proveedor), 5);
    }
    Reloj::InstalarAhora(nullptr);
}

TEST(Q2Util, LeerCampoReadsARecordsetFieldNullSafely) {
    CarpetaTemporal t;
    // An empty database file is created, then opened through a connection string that names it.
    ASSERT_TRUE(ado::CreaBaseVacia(t.Archivo("q2.sqlite")));
    ado::Connection cn;
    cn.Open("PROVIDER=SQLOLEDB;Server=sqlite;Database =" + t.Archivo("q2.sqlite") + ";");
    cn.Execute("CREATE TABLE T (A varchar(10) NULL, B int NULL)");
    cn.Execute("INSERT INTO T (A, B) VALUES (NULL, 5)");
    ado::Recordset rs;
    rs.Open("SELECT A, B FROM T", cn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(gUtil().LeerCampo(rs["A"]).toString(), "");
    EXPECT_EQ(gUtil().LeerCampo(rs["A"]).tipo(), Variant::Tipo::Texto);
    EXPECT_EQ(gUtil().LeerCampo(rs["B"]).toInt(), 5);
    rs.MoveNext();
    ASSERT_TRUE(rs.Eof());
    // Past the last row there is no current record, yet reading a field still gives empty text
    // instead of raising an error.
    EXPECT_EQ(gUtil().LeerCampo(rs["B"]).toString(), "");  // no current row: still no error
    rs.Close();
    cn.Close();
}
