// Money text, yes/no words, the field splitter and the file helpers.
#include "startup/ContextoUsuario.h"
#include "startup/Utilidades.h"

#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "platform/Regional.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Each test runs on a clean state with fixed regional settings: "," for decimals, "." for
// thousands and two currency digits. Money texts therefore do not depend on the machine's locale.
class ConfigUtilidades : public ::testing::Test {
protected:
    void SetUp() override {
        Regional r;
        r.decimal = u',';
        r.miles = u'.';
        r.digitosMoneda = 2;
        // Fijar runs after the EstadoLimpio member has been built, so these settings hold for the
        // whole test.
        Regional::Fijar(r);
    }
    EstadoLimpio estado;
};
}  // namespace

TEST_F(ConfigUtilidades, FmtMonedaCasos) {
    // Each case gives the value text, the decimals passed as a Variant, whether to group
    // thousands, and the width. A width of 0 means no padding.
    struct Caso {
        const char* valor;
        int decimales;
        bool miles;
        int ancho;
        const char* esperado;
    } casos[] = {
        {"1234,567", 2, true, 0, "1.234,57"},
        {"1234,567", 2, false, 0, "1234,57"},
        {"-1234,5", -2, false, 0, "-1234"},       // half to even
        {"0,125", 2, false, 0, "0,12"},
        {"0,375", 2, false, 0, "0,38"},
        {"2,5", -2, false, 0, "2"},
        {"3,5", -2, false, 0, "4"},
        {"abc", 2, true, 0, "0,00"},
        {"1234,5", 0, true, 0, "1.234,50"},       // the locale's currency digits
        {"1234567890,1", 2, true, 0, "1.234.567.890,10"},
        {"1234,5", -3, true, 40, "1234,5"},       // untouched, width ignored
        {"-0,004", 2, true, 0, "0,00"},
        {"5", 2, true, 10, "      5,00"},
        {"5", 2, true, 40, "                     5,00"},  // 40 counts as 25
    };
    // Traces from the cases: with -2, 2,5 gives 2 and 3,5 gives 4, whole units rounded half to
    // even. With 2 places, 0,125 gives 0,12. A bad text gives 0,00, and -0,004 loses its sign.
    // With -3 the value comes back unchanged. Width 10 left-pads "5,00" to 10 characters.
    for (const auto& c : casos)
        EXPECT_EQ(FmtMoneda(QString::fromUtf8(c.valor), Variant(c.decimales), c.miles, int16_t(c.ancho)),
                  QString::fromUtf8(c.esperado))
            << c.valor << " " << c.decimales;
}

TEST_F(ConfigUtilidades, FmtMonedaConDecimalesConfigurados) {
    // With no decimals argument, FmtMoneda takes the global gCantidadDecimales. "3" gives three
    // places, "0" falls to the locale's two, and "-2" rounds 1,5 to 2.
    gCantidadDecimales = "3";
    EXPECT_EQ(FmtMoneda(QStringLiteral("1,5")), "1,500");
    gCantidadDecimales = "0";  // 0 goes to the locale
    EXPECT_EQ(FmtMoneda(QStringLiteral("1,5")), "1,50");
    gCantidadDecimales = "-2";
    EXPECT_EQ(FmtMoneda(QStringLiteral("1,5")), "2");
    gCantidadDecimales = "-5";
    // -5 from the global and -7 passed directly both throw std::invalid_argument.
    EXPECT_THROW(FmtMoneda(QStringLiteral("1,5")), std::invalid_argument);
    EXPECT_THROW(FmtMoneda(QStringLiteral("1"), Variant(-7)), std::invalid_argument);
    EXPECT_EQ(FmtMoneda(Currency::FromScaled(12345), Variant(2), true), "1,23");  // 1.2345 -> 1,23
}

TEST_F(ConfigUtilidades, ValorLogico) {
    // "si" is true and an empty text is false whatever the default. An unknown word such as
    // "quizas" returns the default. "n" is false even with a true default, and "-1" is true with a
    // Null default.
    EXPECT_TRUE(ValorLogico("si", Variant(false)));
    EXPECT_FALSE(ValorLogico("", Variant(true)));
    EXPECT_FALSE(ValorLogico("", Variant(false)));
    EXPECT_TRUE(ValorLogico("quizas", Variant(true)));
    EXPECT_FALSE(ValorLogico("quizas", Variant(false)));
    EXPECT_FALSE(ValorLogico("n", Variant(true)));
    EXPECT_FALSE(ValorLogico(QString::fromUtf8("SÍ"), Variant(false)));
    EXPECT_TRUE(ValorLogico("-1", Variant::Null()));
}

TEST_F(ConfigUtilidades, ObtieneToken) {
    // Positions count from 1 and each piece is trimmed of blanks. Past the last piece the result
    // is "". With a trailing separator, "a,b," gives "b" for position 3 and also for 9. An empty
    // middle piece comes back "". The "y" separator also splits at "Y".
    EXPECT_EQ(ObtieneToken(" a, b, c ", 2, ","), "b");
    EXPECT_EQ(ObtieneToken(" a, b, c ", 3, ","), "c");
    EXPECT_EQ(ObtieneToken(" a, b, c ", 4, ","), "");
    EXPECT_EQ(ObtieneToken("a,b,", 3, ","), "b");
    EXPECT_EQ(ObtieneToken("a,b,", 9, ","), "b");
    EXPECT_EQ(ObtieneToken("a,,b", 2, ","), "");
    EXPECT_EQ(ObtieneToken("uno Y dos", 2, "y"), "dos");
    EXPECT_EQ(ObtieneToken("", 1, ","), "");
}

TEST_F(ConfigUtilidades, ArchivosEntreComillasYCopia) {
    CarpetaTemporal c;
    const QString ruta = c.Archivo("con blanco.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // char(i * 7) wraps around in a char, so the 40000 bytes vary and include zeros, and the copy
    // must match them byte for byte.
    QByteArray datos(40000, '\0');
    for (int i = 0; i < datos.size(); ++i) datos[i] = char(i * 7);
    f.write(datos);
    f.close();
    // The name holds a blank and is wrapped in double quotes. ExisteArchivo accepts the quoted
    // path, while PuedeAbrirArchivo given the same text returns false.
    EXPECT_TRUE(ExisteArchivo('"' + ruta + '"'));
    EXPECT_FALSE(PuedeAbrirArchivo('"' + ruta + '"'));
    EXPECT_FALSE(ExisteArchivo(c.Archivo("no.txt")));

    const QString destino = c.Archivo("copia.bin");
    ASSERT_TRUE(CopiarArchivo(ruta, destino));
    QFile g(destino);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), datos);
    // A missing source makes the copy return false and leaves no destination file behind.
    EXPECT_FALSE(CopiarArchivo(c.Archivo("no.txt"), c.Archivo("nada.bin")));
    EXPECT_FALSE(QFile::exists(c.Archivo("nada.bin")));
}

TEST_F(ConfigUtilidades, CopiaFallidaNoTocaElDestino) {
    CarpetaTemporal c;
    QFile f(c.Archivo("origen"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nuevo");
    f.close();
    // The destination's folder does not exist: nothing is written and false comes back.
    EXPECT_FALSE(CopiarArchivo(c.Archivo("origen"), c.Archivo("falta/destino")));
}

TEST_F(ConfigUtilidades, LimpiarFilaGrilla) {
    // LimpiarFilaGrilla only calls Cols and SetTextMatrix on the grid, so this local type is
    // enough.
    struct Grilla {
        QString celdas[2][4] = {{"a", "b", "c", "d"}, {"e", "f", "g", "h"}};
        int Cols() const { return 4; }
        void SetTextMatrix(long f, long c, const QString& t) { celdas[f][c] = t; }
    } g;
    // Clears row 1 from column 2 up to Cols() - 1, the last column. Column 1 and row 0 keep their
    // text.
    LimpiarFilaGrilla(g, 1, 2);
    EXPECT_EQ(g.celdas[1][1], "f");
    EXPECT_EQ(g.celdas[1][2], "");
    EXPECT_EQ(g.celdas[1][3], "");
    EXPECT_EQ(g.celdas[0][3], "d");
}
