// The registered connections file: bytes written, the reading rule, look-up and server split.
#include "support/Q2Util.h"
#include "startup/BasesTxt.h"
#include "test_login_comun.h"

#include <QFile>

namespace {

// Returns the whole file as raw bytes, or an empty array when it cannot be opened, so a missing
// file and an empty one compare the same.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper on failure, so the calling test goes
// on and fails at its own checks; on success the file holds exactly the given bytes.
void Escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Each test gets a fresh program folder, so the connections file starts absent.
class LoginBases : public ::testing::Test {
protected:
    CarpetaProgramaDePrueba programa_;
    // The path the tests expect; the first test checks that RutaBasesTxt agrees with it.
    QString Ruta() const { return programa_.Archivo(QStringLiteral("BASES.TXT")); }
};

TEST_F(LoginBases, PrimerRegistroCreaElArchivoConUnaLineaSinClaveYSoloParaElUsuario) {
    ASSERT_EQ(RutaBasesTxt(), Ruta());
    // The name trims and upper-cases the database and keeps the server only up to the colon: "
    // demo " and "srv01:1500" give "DEMO / SRV01".
    const QString nombre = NombreConexion(QStringLiteral(" demo "), QStringLiteral("srv01:1500"));
    EXPECT_EQ(nombre, QStringLiteral("DEMO / SRV01"));
    ASSERT_TRUE(RegistrarBaseEnLista(nombre, QStringLiteral(" demo "), QStringLiteral(" sa "),
                                     QStringLiteral("secreto"), QStringLiteral(" srv01:1500 "), false));
    // Fields are stored trimmed with their case kept, the password field stays empty although one
    // was given, and the line ends in CR LF.
    EXPECT_EQ(Leer(Ruta()), QByteArray("DEMO / SRV01,demo,sa,,srv01:1500\r\n"));
    // QFile reports the current user's rights besides the owner's; masking the User flags off must
    // leave exactly owner read and write, with no execute, group or other rights.
    EXPECT_EQ(QFile::permissions(Ruta()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::permissions(Ruta()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(LoginBases, AgregaUnaLineaYTrasUnaUltimaLineaSinFinPoneUnCrSolo) {
    Escribir(Ruta(), "A / B,a,u,,b\r\n");
    ASSERT_TRUE(RegistrarBaseEnLista(QStringLiteral("C / D"), QStringLiteral("c"), QStringLiteral("u"), QString(),
                                     QStringLiteral("d"), false));
    EXPECT_EQ(Leer(Ruta()), QByteArray("A / B,a,u,,b\r\nC / D,c,u,,d\r\n"));

    Escribir(Ruta(), "A / B,a,u,,b");
    // The final true stores the server with a leading '#', x becoming #x; after a last line with
    // no line end, only a CR goes before the new record.
    ASSERT_TRUE(RegistrarBaseEnLista(QStringLiteral("ORA / X"), QStringLiteral("ora"), QStringLiteral("u"), QString(),
                                     QStringLiteral("x"), true));
    EXPECT_EQ(Leer(Ruta()), QByteArray("A / B,a,u,,b\rORA / X,ora,u,,#x\r\n"));
    // A lone CR ends a record when reading, so both names come back.
    EXPECT_EQ(ListaBases().value(), (QStringList{"A / B", "ORA / X"}));

    // A last piece of blanks counts as empty: the record follows the blanks.
    Escribir(Ruta(), "A / B,a,u,,b\r\n   ");
    ASSERT_TRUE(RegistrarBaseEnLista(QStringLiteral("C / D"), QStringLiteral("c"), QStringLiteral("u"), QString(),
                                     QStringLiteral("d"), false));
    // The record is appended right after the blanks, and the reading skips those blanks, so the
    // name is still found.
    EXPECT_EQ(Leer(Ruta()), QByteArray("A / B,a,u,,b\r\n   C / D,c,u,,d\r\n"));
    EXPECT_EQ(ListaBases().value(), (QStringList{"A / B", "C / D"}));
}

TEST_F(LoginBases, CamposConComaOComillaVanEntreComillasYVuelvenIgualesEn1252) {
    const QString db = QStringLiteral("AÑO,2024");
    const QString srv = QStringLiteral("srv\"1");
    const QString nombre = NombreConexion(db, srv);
    ASSERT_TRUE(RegistrarBaseEnLista(nombre, db, QStringLiteral("u"), QString(), srv, false));
    // A field with a comma or a double quote is wrapped in quotes with inner quotes doubled (srv"1
    // becomes "srv""1"), and the Ñ is written as the single byte the 1252 encoding gives it.
    EXPECT_EQ(Leer(Ruta()), QByteArray("\"A\xD1O,2024 / SRV\"\"1\",\"A\xD1O,2024\",u,,\"srv\"\"1\"\r\n"));
    auto c = DatosBase(nombre);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->DbName, db);
    EXPECT_EQ(c->Servidor, srv);
    EXPECT_EQ(ListaBases().value(), QStringList{nombre});
}

TEST_F(LoginBases, LecturaDeUnArchivoDeOtroPuesto) {
    // Blanks before fields, an empty display name, a quoted field, a lone CR, a record split
    // over two lines, and an encoded password as the suite's other programs write it.
    const QByteArray clave = gUtil().Codificar(QStringLiteral("clave")).toLatin1();
    Escribir(Ruta(), "  DEMO / SRV01,  demo, sa," + clave + ",srv01:1500\r\n"
                     ",x,u,,y\r\n"
                     "\"OTRA, S.A. / S2\",otra,u,,s2\r"
                     "PARTIDA / S3,partida\r\nu,,s3\r\n");
    // The line with an empty display name is left out, the quoted name keeps its comma, and the
    // record split after "partida" still counts as one.
    EXPECT_EQ(ListaBases().value(), (QStringList{"DEMO / SRV01", "OTRA, S.A. / S2", "PARTIDA / S3"}));

    // The asked name is trimmed before the look-up, and the stored fields lose their leading
    // blanks.
    auto c = DatosBase(QStringLiteral(" DEMO / SRV01 "));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Servidor, QStringLiteral("srv01:1500"));
    EXPECT_EQ(c->DbName, QStringLiteral("demo"));
    EXPECT_EQ(c->Usuario, QStringLiteral("sa"));
    // The encoded password is decoded back to its plain text.
    EXPECT_EQ(c->Password, QStringLiteral("clave"));
    EXPECT_FALSE(DatosBase(QStringLiteral("demo / srv01")));  // letter case matters
    ASSERT_TRUE(DatosBase(QStringLiteral("PARTIDA / S3")));
    EXPECT_EQ(DatosBase(QStringLiteral("PARTIDA / S3"))->Servidor, QStringLiteral("s3"));
}

TEST_F(LoginBases, SinArchivoNoHayListaNiConexion) {
    // With no file the list still has a value, an empty one, rather than none.
    EXPECT_TRUE(ListaBases().value().isEmpty());
    EXPECT_FALSE(DatosBase(QStringLiteral("DEMO / SRV01")));
}

// With a colon the host is trimmed and upper-cased and the port kept as text; without one the host
// comes back as given with no port, and a backslash is not a split point.
TEST_F(LoginBases, PartirServidor) {
    struct Caso { const char* servidor; const char* host; std::optional<QString> puerto; };
    const Caso casos[] = {
        {"srv01:1500", "SRV01", QStringLiteral("1500")},
        {" srv01 :1500", "SRV01", QStringLiteral("1500")},
        {"srv01", "srv01", std::nullopt},
        {"srv01\\inst", "srv01\\inst", std::nullopt},
    };
    for (const auto& c : casos) {
        const auto p = PartirServidor(QString::fromLatin1(c.servidor));
        EXPECT_EQ(p.Host, QString::fromLatin1(c.host)) << c.servidor;
        EXPECT_EQ(p.Puerto, c.puerto) << c.servidor;
    }
}

}  // namespace
