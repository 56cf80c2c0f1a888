// Command-line text: reading its items and the three texts the suite writes.
#include "startup/LineaParametros.h"

#include <gtest/gtest.h>

// An empty line leaves every text empty and both flags false. Caja is the exception and reads "1".
TEST(ConfigLinea, TextoVacioDaLosValoresPorDefecto) {
    const auto p = LineaParametros::Leer(QString());
    EXPECT_TRUE(p.Servidor.isEmpty());
    EXPECT_TRUE(p.DbName.isEmpty());
    EXPECT_TRUE(p.UsuarioActual.isEmpty());
    EXPECT_TRUE(p.Password.isEmpty());
    EXPECT_FALSE(p.HayPassword);
    EXPECT_EQ(p.Caja, "1");
    EXPECT_FALSE(p.Oracle);
}

TEST(ConfigLinea, CasosDeItems) {
    // Each case calls LeerItemLinea directly on the raw text. `esperado` is its exact result.
    struct Caso {
        const char* texto;
        const char* item;
        const char* esperado;
    } casos[] = {
        {"@DBNAME=DEMO;", "@DbName", "DEMO"},               // any letter case
        {"@dbname=demo;", "@DbName", "demo"},
        {"@Caja =  7 ;", "@Caja", "7"},                      // blanks around "=" and before ";"
        {"@Caja=2;@Caja=5;", "@Caja", "2"},                  // first occurrence wins
        {"@Password=a=b;", "@Password", "ab"},               // every "=" removed
        {"@Server=x; @Caja=9", "@Caja", ""},                 // no ";": empty, not "1"
        {"@UsuarioLogeado=ana;@Usuario=juan;", "@Usuario", "Logeadoana"},
        {"@ParametroAdicional=123456789012345678901234", "@ParametroAdicional", "123456789012345678"},
    };
    // Two cases show how the search behaves. "@Usuario" first matches inside "@UsuarioLogeado",
    // and the "=" is dropped, which leaves "Logeadoana". The 24-digit extra parameter keeps only
    // its first 18 characters.
    for (const auto& c : casos)
        EXPECT_EQ(LeerItemLinea(QString::fromUtf8(c.texto), QString::fromUtf8(c.item)), QString::fromUtf8(c.esperado))
            << c.texto;
}

// Without the closing ";" Caja comes out empty rather than "1", and FaltaCierre records that the
// item had no end.
TEST(ConfigLinea, CajaSinCierreQuedaVaciaYSeMarca) {
    const auto p = LineaParametros::Leer(QStringLiteral("@Server=x;@Caja=9"));
    EXPECT_EQ(p.Caja, "");
    EXPECT_TRUE(p.FaltaCierre);
}

// Usuario keeps the raw item reading, with the same "Logeadoana" match. UsuarioActual takes
// @UsuarioLogeado when it has a value. When that item is blank it falls back to @Usuario, as with
// "juan" here.
TEST(ConfigLinea, UsuarioLogeadoYUsuario) {
    auto p = LineaParametros::Leer(QStringLiteral("@UsuarioLogeado=ana;@Usuario=juan;"));
    EXPECT_EQ(p.Usuario, "Logeadoana");
    EXPECT_EQ(p.UsuarioActual, "ana");
    p = LineaParametros::Leer(QStringLiteral("@Usuario=juan; @UsuarioLogeado = ;"));
    EXPECT_EQ(p.UsuarioActual, "juan");
    p = LineaParametros::Leer(QStringLiteral("@Usuario=juan; @UsuarioLogeado = maria;"));
    EXPECT_EQ(p.UsuarioActual, "maria");
}

// A leading '#' on the server sets the Oracle flag and is removed from Servidor.
TEST(ConfigLinea, ServidorOracle) {
    const auto p = LineaParametros::Leer(QStringLiteral("@Server=#ORCL;@DbName=XE;"));
    EXPECT_TRUE(p.Oracle);
    EXPECT_EQ(p.Servidor, "ORCL");
}

TEST(ConfigLinea, LosTresTextosAlCaracter) {
    // LineaAccesoDirecto leaves password, extra parameter, logged user and cash box empty.
    // LineaLanzador fills them and repeats the user after @UsuarioLogeado.
    EXPECT_EQ(LineaAccesoDirecto("srv", "DEMO", "ana"),
              " ; @server=srv; @dbname=DEMO; @usuario=ana; @Password=; @ParametroAdicional=; quim@ ; "
              "@UsuarioLogeado = ; @Caja=;");
    EXPECT_EQ(LineaLanzador("srv", "DEMO", "ana", "x1", "P", "3"),
              " ; @server=srv; @dbname=DEMO; @usuario=ana; @Password=x1; @ParametroAdicional=P; quim@ ; "
              "@UsuarioLogeado = ana; @Caja=3;");
    // LineaUltimaConexion drops each "|" from its values, so "s|1" gives "s1" and "D|B" gives
    // "DB". It writes @Caja=1 and puts quim@ at the end instead of the front.
    EXPECT_EQ(LineaUltimaConexion("s|1", "D|B", "u", "c"),
              "@server=s1; @dbname= DB; @usuario= u; @Password= c; @ParametroAdicional=; @Caja=1;quim@");
}

TEST(ConfigLinea, AccesoDirectoLeidoDeVuelta) {
    // Reading the direct-access text back, "@Caja=;" has its closing ";", so Caja is "" and not
    // the default "1".
    const auto p = LineaParametros::Leer(LineaAccesoDirecto("srv", "DEMO", "ana"));
    EXPECT_EQ(p.UsuarioActual, "ana");
    EXPECT_EQ(p.Password, "");
    EXPECT_EQ(p.Caja, "");
    EXPECT_EQ(p.DbName, "DEMO");
}

TEST(ConfigLinea, UnValorNoPuedeAgregarItems) {
    // A user name carrying its own items must not set the cash box or the password.
    const auto texto = LineaLanzador("srv", "DEMO", "x; @Caja=9", "p; @Server=otro", "", "4");
    const auto p = LineaParametros::Leer(texto);
    EXPECT_EQ(p.Caja, "4");
    EXPECT_EQ(p.Servidor, "srv");
    EXPECT_EQ(p.UsuarioActual, "x; @Caja=9");
    EXPECT_EQ(p.Password, "p; @Server=otro");
    const auto q = LineaParametros::Leer(LineaAccesoDirecto("srv", "DEMO", "x; @Caja=9"));
    EXPECT_EQ(q.Caja, "");
    // Either no password was seen or it is empty, so the user's embedded text never produces a
    // password.
    EXPECT_FALSE(q.HayPassword && !q.Password.isEmpty());
}

TEST(ConfigLinea, ValoresConSeparadoresVuelvenEnteros) {
    // Whatever a password or a name holds, each writer's text reads back the same value.
    const QString valores[] = {"a@b", "a;b", "a=b", "it's", "di\"jo\"", " dos  blancos ", "@Caja=9;",
                               "\"", "=", "x;@Password=y;"};
    // For every value, each of the three writers must read back to exactly what went in. The items
    // around it, such as cash box, database and extra parameter, must come through intact as well.
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        const auto l = LineaParametros::Leer(LineaLanzador("srv", "DEMO", v, v, "P", "3"));
        EXPECT_EQ(l.Password, v);
        EXPECT_EQ(l.UsuarioActual, v);
        EXPECT_EQ(l.Caja, "3");
        EXPECT_EQ(l.DbName, "DEMO");
        EXPECT_EQ(l.ParametroAdicional, "P");
        const auto u = LineaParametros::Leer(LineaUltimaConexion("srv", v, v, v));
        EXPECT_EQ(u.Password, v);
        EXPECT_EQ(u.Usuario, v);
        EXPECT_EQ(u.DbName, v);
        EXPECT_EQ(u.Caja, "1");
        const auto a = LineaParametros::Leer(LineaAccesoDirecto(v, "DEMO", v));
        // Servidor goes through the '#' rule shown in ServidorOracle. None of these values starts
        // with '#' once trimmed, so each comes back as given.
        EXPECT_EQ(a.Servidor, v.trimmed().startsWith(u'#') ? v.trimmed().mid(1) : v);
        EXPECT_EQ(a.Usuario, v);
        EXPECT_EQ(a.Password, "");
    }
    // An ordinary value is written as it always was.
    EXPECT_EQ(ValorCitado("cajero"), "cajero");
    EXPECT_EQ(ValorCitado("a;b"), "\"a;b\"");
}
