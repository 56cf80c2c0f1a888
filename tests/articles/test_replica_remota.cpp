// The remote connection: a point of sale (its V_TA_TPV marks) and the statistics server (its two
// sets of keys completed from the installation's defaults).
#include "articles/ModBaseRemota.h"
#include "platform/Ini.h"
#include "platform/Regional.h"
#include "startup/Utilidades.h"
#include "support/DialogosGuion.h"
#include "support/Q2Util.h"
#include "replica_comun.h"

#include <cstdlib>

namespace {

// Fixture helpers that read the point-of-sale marks and the statistics keys after a call to
// ConectaBaseRemota; the installation's password is kept in kClaveInstalacion so tests can search
// for it in both its clear and encoded forms.
class ReplicaRemota : public ReplicaDemo {
protected:
    // Reads the row of V_TA_TPV whose CODIGO equals the given text exactly, blanks included. That
    // is why callers pass "   2" rather than "2", even where ConectaBaseRemota was given "2".
    QStringList Marcas(const char* codigo) {
        const auto f = Filas(BaseDemo::kPrincipal,
                             QStringLiteral("SELECT CONECTADO, ULTIMA_DETECCION, PEND_CLIENTES, PEND_PROVEEDORES, "
                                            "PEND_TABLAS, PEND_ARTICULOS, PEND_PRECIOS FROM V_TA_TPV WHERE CODIGO = '%1'")
                                 .arg(QString::fromLatin1(codigo)));
        // Only the first row is used. An empty list means no row matched, so a before/after
        // comparison still holds for a missing code.
        return f.isEmpty() ? QStringList() : f.front();
    }
    // The installation's defaults in rt500mx.ini of the program folder.
    void Instalacion(const QString& retirados = QString()) {
        // The defaults go into the program folder's rt500mx.ini, under the section named on the
        // next line.
        const QString ini = programa_.Archivo(QStringLiteral("rt500mx.ini"));
        const QString s = QStringLiteral("EstadisticasInstalacion");
        WritePrivateProfileString(s, QStringLiteral("Servidor"), QStringLiteral("sqlite"), ini);
        WritePrivateProfileString(s, QStringLiteral("ServidorAlternativo"), QStringLiteral("sqlite"), ini);
        WritePrivateProfileString(s, QStringLiteral("Base"), QString::fromLatin1(BaseDemo::kEstadisticas), ini);
        WritePrivateProfileString(s, QStringLiteral("Usuario"), QStringLiteral("instalador"), ini);
        // The password is written encoded through gUtil().Codificar. SinClaveEnConfiguracion
        // searches for this same encoded text.
        WritePrivateProfileString(s, QStringLiteral("Clave"), gUtil().Codificar(kClaveInstalacion), ini);
        // The retired-server list is written only when one is given.
        if (!retirados.isEmpty()) WritePrivateProfileString(s, QStringLiteral("ServidoresRetirados"), retirados, ini);
        // Follows every write, before any test calls ConectaBaseRemota.
        OlvidarLecturasIni();
    }
    // Returns VALOR for one key of the statistics base. The tests expect "<SIN FILA>" when no row
    // holds the key.
    QString Estadistica(const QString& clave) {
        return Valor(BaseDemo::kEstadisticas,
                     QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
    }
    // Deletes the four keys of one set. An empty suffix names the first set (grServer, grdbname,
    // gruser, grpass), and "1" names the fallback set (grServer1 and the rest).
    void QuitarClaves(const QString& sufijo) {
        En(BaseDemo::kEstadisticas, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('grServer%1', "
                                                   "'grdbname%1', 'gruser%1', 'grpass%1')")
                                        .arg(sufijo));
    }
    // No configuration table holds the installation's password, clear or encoded.
    void SinClaveEnConfiguracion() {
        for (const char* base : {BaseDemo::kPrincipal, BaseDemo::kEstadisticas}) {
            // After arg() the pattern reads '%Clave-De-Instalacion%', which matches the password
            // anywhere in VALOR or VALORAUX. The encoded form is checked the same way.
            for (const QString& c : {kClaveInstalacion, gUtil().Codificar(kClaveInstalacion)})
                EXPECT_EQ(Valor(base, QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE VALOR LIKE '%%1%' "
                                                     "OR VALORAUX LIKE '%%1%'")
                                          .arg(c)),
                          "0")
                    << base;
        }
    }
    static inline const QString kClaveInstalacion = QStringLiteral("Clave-De-Instalacion");
};

TEST_F(ReplicaRemota, ElPuerto3306NoTocaNada) {
    DialogosGuion guion;
    // Opens a point-of-sale connection first, so the refused call below has an open connection it
    // could disturb.
    ASSERT_TRUE(ConectaBaseRemota("sqlite", BaseDemo::kPuntoDeVenta, "tpv", "tpv", "", ""));
    const QStringList antes = Marcas("   2");
    // The port arrives with blanks around it and is still recognised: the call returns false and
    // leaves the earlier connection and the marks as they were.
    EXPECT_FALSE(ConectaBaseRemota("sqlite", "DEMO_TPV_AUSENTE", "tpv", "tpv", "2", " 3306 "));
    // The open connection stays open, and no row is marked.
    EXPECT_TRUE(gDbRemota().gOpenFlag);
    EXPECT_EQ(gDbRemota().Cnn().State(), ado::adStateOpen);
    EXPECT_EQ(Marcas("   2"), antes);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, UnPuntoDeVentaQueRespondeQuedaConectado) {
    DialogosGuion guion;
    // Blanks around the server and the database name do not stop the connection. The code "1" is
    // marked on the row "   1".
    EXPECT_TRUE(ConectaBaseRemota(" sqlite ", " DEMO_TPV1 ", "tpv", "tpv", "1", ""));
    // The first column, CONECTADO, reads "True".
    EXPECT_EQ(Marcas("   1").value(0), "True");
    DB_Dll& r = gDbRemota();
    EXPECT_EQ(r.Cnn().State(), ado::adStateOpen);
    EXPECT_EQ(r.Cnn().DefaultDatabase(), BaseDemo::kPuntoDeVenta);
    // A successful connection carries a command timeout of 360.
    EXPECT_EQ(r.Cnn().CommandTimeout, 360);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, UnPuntoDeVentaSinRespuestaQuedaMarcadoConLaFechaEnFormaLiteral) {
    DialogosGuion guion;
    // A regional date form the server would misread must not reach the statement.
    Regional r;
    // A month-first short date and a decimal comma are set as the regional format.
    r.fechaCorta = QStringLiteral("MM/dd/yyyy");
    r.decimal = u',';
    Regional::Fijar(r);
    // CONECTADO is set first, so the failed call's change to "False" can be seen.
    En(BaseDemo::kPrincipal, QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = '   2'"));
    EXPECT_FALSE(ConectaBaseRemota("sqlite", "DEMO_TPV_AUSENTE", "tpv", "tpv", "2", ""));
    const QStringList m = Marcas("   2");
    ASSERT_EQ(m.size(), 7);
    EXPECT_EQ(m[0], "False");
    // Stored as the server's date and time, not as regional text.
    ado::Connection c;
    // A separate connection reads the raw stored value rather than its text form.
    c.Open(BaseDemo::Conexion(demo_.Carpeta(), QString::fromLatin1(BaseDemo::kPrincipal)));
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT ULTIMA_DETECCION FROM V_TA_TPV WHERE CODIGO = '   2'"), c);
    ASSERT_FALSE(rs.Eof());
    const Variant guardada = rs.Fields().Item(0).Value();
    ASSERT_EQ(guardada.tipo(), Variant::Tipo::Fecha);
    // The stored value must lie within 60 seconds of the server's clock.
    EXPECT_LE(std::abs(guardada.toDateTime().secsTo(FechaServidor())), 60);
    // This program sets no pending flag.
    EXPECT_EQ(m.mid(2), QStringList({"False", "False", "False", "False", "False"}));
    // A failed connection leaves gOpenFlag false.
    EXPECT_FALSE(gDbRemota().gOpenFlag);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, SinCodigoNoSeMarcaNingunaFila) {
    DialogosGuion guion;
    const auto antes = Filas(BaseDemo::kPrincipal, QStringLiteral("SELECT * FROM V_TA_TPV ORDER BY CODIGO"));
    // With an empty code, neither a failed nor a successful connection changes any row of the
    // table.
    EXPECT_FALSE(ConectaBaseRemota("sqlite", "DEMO_TPV_AUSENTE", "tpv", "tpv", "", ""));
    EXPECT_TRUE(ConectaBaseRemota("sqlite", "DEMO_TPV1", "tpv", "tpv", "", ""));
    EXPECT_EQ(Filas(BaseDemo::kPrincipal, QStringLiteral("SELECT * FROM V_TA_TPV ORDER BY CODIGO")), antes);
}

TEST_F(ReplicaRemota, ElServidorSeCortaAlHostYCadaLlamadaCierraLaAnterior) {
    DialogosGuion guion;
    // A plain host name comes back unchanged.
    EXPECT_EQ(ObtieneIP(QStringLiteral("sqlite")), "sqlite");
    // The text before "/" and after ":" is dropped, leaving "sqlite" in gServidor.
    EXPECT_TRUE(ConectaBaseRemota("instancia/sqlite:1433", "DEMO_TPV1", "tpv", "tpv", "", ""));
    EXPECT_EQ(gDbRemota().gServidor, "sqlite");
    EXPECT_EQ(gDbRemota().Cnn().State(), ado::adStateOpen);
    EXPECT_FALSE(ConectaBaseRemota("sqlite", "DEMO_TPV_AUSENTE", "tpv", "tpv", "", ""));
    // The failed call closed the previous connection.
    EXPECT_NE(gDbRemota().Cnn().State(), ado::adStateOpen);
    // A flag left set over a closed connection: closing it again is passed over.
    gDbRemota().gOpenFlag = true;
    EXPECT_TRUE(ConectaBaseRemota("sqlite", "DEMO_TPV1", "tpv", "tpv", "", ""));
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, EstadisticasCompletaLasClavesSinGrabarLaClave) {
    DialogosGuion guion;
    Instalacion();
    QuitarClaves(QString());
    // Empty arguments select the statistics server, whose first set is completed from the
    // installation's defaults.
    EXPECT_TRUE(ConectaBaseRemota("", "", "", "", "", ""));
    EXPECT_EQ(gDbRemota().Cnn().DefaultDatabase(), BaseDemo::kEstadisticas);
    EXPECT_EQ(gDbRemota().gUsuario, "instalador");
    EXPECT_EQ(gDbRemota().Cnn().CommandTimeout, 360);
    EXPECT_EQ(Estadistica("grServer"), "sqlite");
    EXPECT_EQ(Estadistica("grdbname"), BaseDemo::kEstadisticas);
    EXPECT_EQ(Estadistica("gruser"), "instalador");
    // The password key is never written, which the check on the following line confirms.
    EXPECT_EQ(Estadistica("grpass"), "<SIN FILA>");
    SinClaveEnConfiguracion();
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, EstadisticasPasaAlSegundoJuegoTrasUnFallo) {
    DialogosGuion guion;
    // A database name that does not exist makes the first set fail.
    En(BaseDemo::kEstadisticas, QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'NO_HAY' WHERE CLAVE = 'grdbname'"));
    Instalacion();
    // The fallback set is removed, so it must be completed from the installation's defaults.
    QuitarClaves(QStringLiteral("1"));
    EXPECT_TRUE(ConectaBaseRemota("", "", "", "", "", ""));
    EXPECT_EQ(gDbRemota().gDBName, BaseDemo::kEstadisticas);
    // The fallback set was completed; the first one kept its value.
    EXPECT_EQ(Estadistica("grServer1"), "sqlite");
    EXPECT_EQ(Estadistica("grdbname1"), BaseDemo::kEstadisticas);
    EXPECT_EQ(Estadistica("grpass1"), "<SIN FILA>");
    EXPECT_EQ(Estadistica("grdbname"), "NO_HAY");
    SinClaveEnConfiguracion();
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ReplicaRemota, EstadisticasReemplazaUnServidorRetirado) {
    DialogosGuion guion;
    // The first set's server is set to a host that the retired list names.
    En(BaseDemo::kEstadisticas, QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'ViejoHost' WHERE CLAVE = 'grServer'"));
    // Without the retired host in the list the first set fails and the fallback one answers.
    Instalacion(QStringLiteral("otro.host, VIEJOHOST"));
    EXPECT_TRUE(ConectaBaseRemota("", "", "", "", "", ""));
    EXPECT_EQ(Estadistica("grServer"), "sqlite");
    // The user comes from the stored set, not from the installation's "instalador".
    EXPECT_EQ(gDbRemota().gUsuario, "stats");
    // The stored password is read decoded.
    EXPECT_EQ(gDbRemota().gUserPassWord, "stats");
}

TEST_F(ReplicaRemota, EstadisticasSinValoresDeInstalacionFallaLimpio) {
    DialogosGuion guion;
    QuitarClaves(QString());
    QuitarClaves(QStringLiteral("1"));
    const auto antes = Filas(BaseDemo::kEstadisticas, QStringLiteral("SELECT * FROM TA_CONFIGURACION ORDER BY CLAVE"));
    // Instalacion is not called here; the call fails and writes nothing to TA_CONFIGURACION.
    EXPECT_FALSE(ConectaBaseRemota("", "", "", "", "", ""));
    EXPECT_FALSE(gDbRemota().gOpenFlag);
    EXPECT_EQ(Filas(BaseDemo::kEstadisticas, QStringLiteral("SELECT * FROM TA_CONFIGURACION ORDER BY CLAVE")), antes);
    EXPECT_TRUE(guion.Mostrados().empty());
}

}  // namespace

// What a failure on a connection shows never holds its password nor its connection text.
TEST(OcultarSecretos, ElTextoDeUnFalloSinLaClave) {
    struct Caso {
        const char* conexion;
        const char* clave;
        const char* texto;
        const char* oculto;
    };
    const char* cadena = "PROVIDER=SQLOLEDB;Server=tpv1;Database =DEMO;UId=sa;Pwd=Cl4ve;";
    // The second case shows the whole connection text replaced as one piece. A blank or empty
    // password leaves the text untouched.
    const Caso casos[] = {
        {"", "Cl4ve", "Login failed for user 'sa' (Cl4ve)", "Login failed for user 'sa' (****)"},
        {cadena, "Cl4ve", "No se pudo abrir PROVIDER=SQLOLEDB;Server=tpv1;Database =DEMO;UId=sa;Pwd=Cl4ve;",
         "No se pudo abrir ****"},
        {cadena, "Cl4ve", "Pwd=Cl4ve; rechazada", "Pwd=****; rechazada"},
        {"", "", "Login failed for user 'sa'", "Login failed for user 'sa'"},
        {"", "  ", "Login failed for user 'sa'", "Login failed for user 'sa'"},
    };
    for (const Caso& c : casos) {
        DB_Dll db;
        db.gConnString = QString::fromLatin1(c.conexion);
        db.gUserPassWord = QString::fromLatin1(c.clave);
        EXPECT_EQ(OcultarSecretos(QString::fromLatin1(c.texto), db), QString::fromLatin1(c.oculto)) << c.texto;
        ado::Error e;
        e.Description = QString::fromLatin1(c.texto);
        // The ado::Error overload must mask its Description the same way as the string overload.
        EXPECT_EQ(OcultarSecretos(e, db).Description, QString::fromLatin1(c.oculto)) << c.texto;
    }
}
