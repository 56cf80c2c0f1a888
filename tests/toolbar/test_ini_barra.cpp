// Theme, user and database of the toolbar from the INI file and the environment.
#include "AmbienteBarra.h"
#include "toolbar/ModUtilQuimBar.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ModUtilQuimBar;

// The cases pin down how "@dbname" is read from a command line. The name matches without regard to
// case, and blanks around "=" are allowed. Quotes around the value are dropped, and the value runs
// to the next ";" or to the end of the line. The "@dbnameX" case gives empty even though an exact
// "@dbname=B" follows later in the line.
TEST(BarraIni, ValorDeLineaDeComandos) {
    struct Caso { const char* linea; const char* valor; };
    const Caso casos[] = {
        {"@server=S1; @dbname=EMPRESA1; @usuario=U1;", "EMPRESA1"},
        {"@DBNAME = Empresa1 ;", "Empresa1"},
        {"@dbname= \"Empresa1\";", "Empresa1"},
        {"@dbnameX=1; @dbname=B;", ""},  // only the first occurrence counts
        {"@dbname=SinPuntoYComa", "SinPuntoYComa"},
        {"@server=x;", ""},
        {"", ""},
    };
    // Streaming the line names the failing case in the test output.
    for (const Caso& c : casos) EXPECT_EQ(CommandLineValue("@dbname", c.linea), c.valor) << c.linea;
    // A name made only of blanks finds nothing, even on a line that does hold "@dbname=A".
    EXPECT_EQ(CommandLineValue("  ", "@dbname=A"), "");
}

// With the environment AmbienteBarra prepares, the user reads as JUAN and no database name is set.
// The steps below then change variables one at a time to show the order of lookup.
TEST(BarraIni, UsuarioYBaseDeDatosDelEntorno) {
    AmbienteBarra a;
    EXPECT_EQ(CurrentUserName(), "JUAN");
    // Without USERNAME the user name falls back to DEFAULT.
    qunsetenv("USERNAME");
    EXPECT_EQ(CurrentUserName(), "DEFAULT");

    EXPECT_EQ(CurrentDbName(), "DEFAULT");
    // DBNAME is used when neither of the other two variables is set.
    qputenv("DBNAME", "D3");
    EXPECT_EQ(CurrentDbName(), "D3");
    // GDBNAME outranks DBNAME and is trimmed. A ZKT_DBNAME made only of blanks counts as absent,
    // so "G2" wins.
    qputenv("GDBNAME", " G2 ");
    qputenv("ZKT_DBNAME", "  ");
    EXPECT_EQ(CurrentDbName(), "G2");
    // A non-blank ZKT_DBNAME outranks both other variables.
    qputenv("ZKT_DBNAME", "Z1");
    EXPECT_EQ(CurrentDbName(), "Z1");
}

TEST(BarraIni, LecturaDeValores) {
    AmbienteBarra a;
    // Ini writes the file the lookups below read. Section and key match without regard to case,
    // and values are trimmed.
    a.Ini("[S]\r\nVacio=\r\nLleno=  x  \r\n");
    EXPECT_EQ(ReadIni("rt500mx.ini", "S", "Vacio", "def"), "def");  // present but empty
    // Lower-case "s" and upper-case "LLENO" still find the entry, and the blanks around x are
    // dropped.
    EXPECT_EQ(ReadIni("rt500mx.ini", "s", "LLENO", "def"), "x");
    EXPECT_EQ(ReadIni("rt500mx.ini", "S", "Falta", "def"), "def");
    // An empty file name gives the default rather than any file.
    EXPECT_EQ(ReadIni("", "S", "Lleno", "def"), "def");
    // The platform's 1024-character buffer holds 1023 characters and the terminator.
    a.Ini("[S]\r\nLargo=" + QString(1500, u'x') + "\r\n");
    // Of the 1500 characters written, only 1023 come back.
    EXPECT_EQ(ReadIni("rt500mx.ini", "S", "Largo", ""), QString(1023, u'x'));
    // A name with a folder is read where it names.
    QDir(a.Ruta()).mkdir("otra");
    Texto1252::EscribirTexto(a.Archivo("otra/x.ini"), "[S]\r\nLleno=otra\r\n");
    EXPECT_EQ(ReadIni(a.Archivo("otra/x.ini"), "S", "Lleno", ""), "otra");
    // A bare file name resolves into the folder AmbienteBarra prepares.
    EXPECT_EQ(ResolveAppFile("x.ini"), a.Ruta() + "/x.ini");
    // The path is trimmed and one "/" is added. A path that already ends in a backslash is kept as
    // it is, and empty stays empty.
    EXPECT_EQ(EnsureTrailingSeparator(" /a/b "), "/a/b/");
    EXPECT_EQ(EnsureTrailingSeparator("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(EnsureTrailingSeparator(""), "");
}

// For each case, FindStylesSection names the section chosen and ResolveTheme turns that section's
// Styles value into a theme one above it. For example, Styles=3 gives theme 4, and Styles=0 gives
// theme 1. Values are rounded half to even first, so 2.5 becomes 2 (theme 3) and 3.5 becomes 4
// (theme 5). A value outside 0..99 makes the search move on to the next candidate section, such as
// "PC1|JUANStyles".
TEST(BarraIni, SeccionDeEstiloYTema) {
    struct Caso {
        const char* nombre;
        const char* ini;
        const char* usuario;
        const char* base;
        const char* seccion;  // nullptr: not checked
        // The theme ResolveTheme is expected to return for this case.
        int tema;
    };
    const Caso casos[] = {
        {"nada configurado", "", "", "", nullptr, 1},
        {"sin archivo", nullptr, "", "", "", 1},
        {"del usuario", "[JUANStyles]\r\nStyles=3\r\n", "", "", "JUANStyles", 4},
        {"1 da el tema 2", "[JUANStyles]\r\nStyles=1\r\n", "", "", "JUANStyles", 2},
        {"4 da el tema 5", "[JUANStyles]\r\nStyles=4\r\n", "", "", "JUANStyles", 5},
        {"fuera de 0..99 no califica", "[JUANStyles]\r\nStyles=150\r\n[PC1|JUANStyles]\r\nStyles=2\r\n", "", "",
         "PC1|JUANStyles", 3},
        {"usuario y base", "[JUAN_EMPRESAStyles]\r\nStyles=4\r\n", "", "empresa", "JUAN_EMPRESAStyles", 5},
        {"equipo, usuario y base", "[PC1|JUAN_EMPRESAStyles]\r\nStyles=2\r\n", "", "EMPRESA",
         "PC1|JUAN_EMPRESAStyles", 3},
        {"de la base", "[EMPRESA_EMPRESAStyles]\r\nStyles=0\r\n", "otro", "EMPRESA", "EMPRESA_EMPRESAStyles", 1},
        {"texto sin cifras vale 0", "[JUANStyles]\r\nStyles=abc\r\n[PC1|JUANStyles]\r\nStyles=2\r\n", "", "",
         "JUANStyles", 1},
        {"el usuario dado manda", "[PEPEStyles]\r\nStyles=2\r\n[JUANStyles]\r\nStyles=3\r\n", " pepe ", "", "PEPEStyles", 3},
        {"redondeo a par", "[JUANStyles]\r\nStyles=2.5\r\n", "", "", "JUANStyles", 3},
        {"redondeo hacia arriba", "[JUANStyles]\r\nStyles=3.5\r\n", "", "", "JUANStyles", 5},
        // With no qualifying named section the first "...Styles" section is taken even without a
        // "Styles" key; the Windows user's section is then read (empty here) and the toolbar's own.
        {"primera seccion de estilos",
         "[General]\r\nx=1\r\n[OtraStyles]\r\nFont=Arial\r\n[JUANStyles]\r\nStyles=\r\n[UtilQuimBar_EMPRESA]\r\nEstilo=3\r\n",
         "", "EMPRESA", "OtraStyles", 4},
        {"sin secciones de estilo", "[UtilQuimBar_DEFAULT]\r\nEstilo=3\r\n", "", "", "", 1},
        // A value beyond 16 bits ends the search at once: the next candidate is not tried.
        {"desborde", "[JUANStyles]\r\nStyles=99999\r\n[PC1|JUANStyles]\r\nStyles=2\r\n", "", "", nullptr, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh environment per case keeps one case's INI file and variables out of the next.
        AmbienteBarra a;
        // A null ini writes no file at all, while "" writes an empty one.
        if (c.ini) a.Ini(c.ini);
        if (c.seccion) {
            // An empty case user stands for the environment's JUAN when calling FindStylesSection.
            // ResolveTheme gets the empty user and finds JUAN by itself.
            EXPECT_EQ(FindStylesSection("rt500mx.ini", c.usuario[0] ? c.usuario : "JUAN", c.base), c.seccion);
        }
        EXPECT_EQ(ResolveTheme(c.usuario, c.base), c.tema);
    }
}

TEST(BarraIni, TablaDeCodigosDeEstilo) {
    // Codes 0..4 map to themes 1..5, and -1, 5 and 6 all give 2. The array index is the code plus
    // one, so -1 reads element 0.
    const int esperado[] = {2, 1, 2, 3, 4, 5, 2, 2};  // codes -1..6
    for (int codigo = -1; codigo <= 6; ++codigo) EXPECT_EQ(MapStyleCode(codigo), esperado[codigo + 1]) << codigo;
}

TEST(BarraIni, TemaDelControlSegunContexto) {
    BarraDePrueba t;
    // The toolbar already exists when this file is written, so its first theme comes from no
    // configuration.
    t.ambiente.Ini("[JUANStyles]\r\nStyles=2\r\n[ANAStyles]\r\nStyles=3\r\n[JUAN_VENTASStyles]\r\nStyles=0\r\n");
    UtilQuim& b = t.barra;
    EXPECT_EQ(b.Estilo(), 1);  // set up before the file existed
    QStringList avisos;
    QObject::connect(&b, &UtilQuim::PropertyChanged, [&](const QString& n) { avisos << n; });
    // The requested 5 is not kept. The theme is resolved again from the INI file now present,
    // where JUANStyles=2 gives 3.
    b.SetTheme(5);
    EXPECT_EQ(b.Theme(), 3);
    // The stored context user is trimmed. ANAStyles=3 then gives theme 4.
    b.SetContextUserName(" ana ");
    EXPECT_EQ(b.ContextUserName(), "ana");
    EXPECT_EQ(b.Estilo(), 4);
    b.SetContextUserName("");
    b.SetContextDbName("ventas");
    EXPECT_EQ(b.Estilo(), 3);  // the user's own section is tried before the user-and-database one
    // Each setter sends one PropertyChanged under its own name, and clearing the user name sends
    // one as well.
    EXPECT_EQ(avisos, QStringList({"Theme", "ContextUserName", "ContextUserName", "ContextDbName"}));
}

TEST(BarraIni, FuenteDeLosTitulos) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    EXPECT_EQ(b.FuenteItem(0).family(), "Segoe UI");  // nothing configured
    // With the database taken from GDBNAME, the font section is named after user and database
    // upper-cased. The file is read only when ActualizarBotones runs.
    qputenv("GDBNAME", "Ventas");
    t.ambiente.Ini("[JUAN_VENTASFont]\r\nFont= DejaVu Serif \r\n");
    b.ActualizarBotones();
    // The family is trimmed, and the font applies from the first item through the last, index 18.
    EXPECT_EQ(b.FuenteItem(0).family(), "DejaVu Serif");
    EXPECT_EQ(b.FuenteItem(18).family(), "DejaVu Serif");
    // A Font value of blanks falls back to Segoe UI.
    t.ambiente.Ini("[JUAN_VENTASFont]\r\nFont=   \r\n");
    b.ActualizarBotones();
    EXPECT_EQ(b.FuenteItem(0).family(), "Segoe UI");
}
