// The hosted product's link against a small HTTP server on 127.0.0.1 started by the test.
#include "startup/Dornix.h"
#include "platform/ado/Motores.h"
#include "startup/Lanzador.h"

#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ServidorHttpPrueba.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Messages built by the code under test break lines with CR LF, so the expected texts below join
// their lines with this.
const QString kCrLf = QStringLiteral("\r\n");

// Each test gets a fresh SQLite database that holds only the configuration table, credentials on
// the main connection, and a current user. The user's password has a blank, an ampersand and an
// accented letter, so form encoding gets exercised. Program starts are recorded instead of run.
class InicioDornix : public ::testing::Test {
protected:
    void SetUp() override {
        // A small database holding the configuration table only.
        estado.entorno.Poner("FONDERO_DATOS", datos.Ruta());
        // The data folder is set first so that the "sqlite"/"DORNIX" connection opened below finds
        // this new DORNIX.sqlite in the temporary folder.
        ado::CreaBaseVacia(datos.Archivo("DORNIX.sqlite"));
        DB_Dll& db = gDbPrincipal();
        db.gServidor = "sqlite";
        db.gDBName = "DORNIX";
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        // If the open failed, SetUp stops here, because every later read or write of
        // TA_CONFIGURACION goes through this connection.
        ASSERT_TRUE(db.gOpenFlag);
        db.Cnn().Execute("CREATE TABLE TA_CONFIGURACION (GRUPO varchar(50) NOT NULL, CLAVE varchar(100) NOT NULL, "
                         "VALOR varchar(8000) NULL, VALORAUX varchar(8000) NULL, PoliticaNegocio bit NULL)");
        db.gUsuario = "sa";
        db.gUserPassWord = "clave sql";
        gUsuarioActual = "ana";
        gClaveActual = QString::fromUtf8("p a&s\xc3\xa1");  // blank, ampersand, accented letter
        // With the starter installed below, a launch of the configured browser is recorded as
        // "/bin/true --app=...", as TicketYApertura expects.
        estado.entorno.Poner("FONDERO_NAVEGADOR", "/bin/true");
        // The starter records the program and its arguments joined by blanks. It returns
        // edgeArranca, so a test can act as a browser that fails to start.
        InstalarIniciadorProgramas([this](const QString& p, const QStringList& a) {
            lanzados << p + " " + a.join(' ');
            return edgeArranca;
        });
        // Each test starts with these time limits for the ticket request.
        // SinRespuestaSeVenceElTiempo sets lower ones so its unanswered request ends quickly.
        FijarTiemposTicket({1000, 1000, 1000, 2000});
    }
    // This is an app-mode Edge command at the test server. Its URL carries the directo=1 marker
    // and a fragment, and by the rules in the first test its module is "ventas/pedidos".
    QString Comando() const { return "msedge --app=" + http.Base() + "/ventas/pedidos?directo=1#x"; }
    // Splits a form body at each '&' and each pair at its first '='. Values stay percent-encoded,
    // so tests compare against the encoded forms.
    static QMap<QString, QString> Campos(const QByteArray& cuerpo) {
        QMap<QString, QString> m;
        for (const QByteArray& par : cuerpo.split('&')) {
            const qsizetype i = par.indexOf('=');
            m.insert(QString::fromLatin1(par.left(i)), QString::fromLatin1(par.mid(i + 1)));
        }
        return m;
    }
    // An empty result means no DORNIX_IDBASE row exists, that is, no id was saved.
    QString IdGuardado() {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DORNIX_IDBASE'");
        return rs->Eof() ? QString() : rs->Valor(0).toString();
    }

    EstadoLimpio estado;
    CarpetaTemporal datos;
    ServidorHttpPrueba http;  // answers each POST with the next queued answer; none left: no answer
    QStringList lanzados;
    // Read by the starter lambda at each launch.
    bool edgeArranca = true;
};
}  // namespace

TEST(InicioDornixPartes, DireccionesYCodificacion) {
    struct Caso {
        const char *comando, *url, *base, *modulo;
    } casos[] = {
        {"msedge --app=\"https://h:8/a b/c?directo=1\" --x", "https://h:8/a b/c?directo=1", "https://h:8", "a b/c"},
        {"msedge --APP=https://h/m/n?q=1 --x", "https://h/m/n?q=1", "https://h", "m/n"},
        {"msedge --app='https://h/m#f'", "https://h/m#f", "https://h", "m"},
        {"msedge --app=https://h:8?directo=1", "https://h:8?directo=1", "https://h:8?directo=1", ""},
        {"msedge --app=sin-esquema/x", "sin-esquema/x", "", ""},
        {"msedge", "", "", ""},
    };
    for (const auto& c : casos) {
        const QString url = AppUrlFromCommand(QString::fromUtf8(c.comando));
        EXPECT_EQ(url, QString::fromUtf8(c.url)) << c.comando;
        EXPECT_EQ(BaseUrlOf(url), QString::fromUtf8(c.base)) << c.comando;
        EXPECT_EQ(ModuleOfUrl(url), QString::fromUtf8(c.modulo)) << c.comando;
    }
    // Only -._~ and alphanumerics pass unchanged. Every other character becomes its UTF-8 bytes in
    // uppercase hex: "á" gives %C3%A1, the four-byte emoji gives four escapes.
    EXPECT_EQ(UrlEncodeUtf8(QString::fromUtf8("a b&\xc3\xa1-._~\xf0\x9f\x98\x80")), "a%20b%26%C3%A1-._~%F0%9F%98%80");
    EXPECT_EQ(UrlEncodeUtf8(""), "");
    // Without the marker, or with an empty module, it is no link of the product.
    EXPECT_FALSE(OpenDornixLink("msedge --app=https://h/m", true));
    // The marker is present here, but the module is empty.
    EXPECT_FALSE(OpenDornixLink("msedge --app=https://h:8?directo=1", true));
}

// The body "  TK-1/2  " is trimmed to TK-1/2. The slash is escaped in the consume URL, which is
// built on the command's base, not on the whole --app URL.
TEST_F(InicioDornix, TicketYApertura) {
    http.respuestas.push_back({200, "  TK-1/2  "});
    DialogosGuion guion;
    EXPECT_TRUE(OpenDornixLink(Comando(), true));
    ASSERT_EQ(http.pedidos.size(), 1u);
    const auto& p = http.pedidos[0];
    EXPECT_EQ(p.linea, "POST /api/clientepc/auth-ticket HTTP/1.1");
    EXPECT_TRUE(p.cabeceras.contains("application/x-www-form-urlencoded; charset=utf-8"));
    EXPECT_TRUE(p.cabeceras.contains("Accept: text/plain"));
    const auto campos = Campos(p.cuerpo);
    EXPECT_EQ(campos.keys(), QStringList({"baseDatos", "modulo", "nombreSesion", "passwordSistema", "passwordSql",
                                          "servidor", "usuarioSistema", "usuarioSql"}));
    // Campos sorts keys, so the check above only covers the set of fields; this one fixes the
    // order of the first four.
    EXPECT_TRUE(p.cuerpo.startsWith("servidor=sqlite&baseDatos=DORNIX&usuarioSql=sa&passwordSql=clave%20sql&"));
    EXPECT_EQ(campos["passwordSistema"], "p%20a%26s%C3%A1");
    // '/' is not an unreserved character, so the module's slash goes out as %2F.
    EXPECT_EQ(campos["modulo"], "ventas%2Fpedidos");
    // %7C is the encoded '|', so the session name carries the user between two pipes.
    EXPECT_TRUE(campos["nombreSesion"].contains("%7Cana%7C"));
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_EQ(lanzados[0], "/bin/true --app=" + http.Base() + "/clientepc/consume?t=TK-1%2F2");
}

// The 428 answer leads to one input box. The answer " 77 " is trimmed, saved under DORNIX_IDBASE
// and sent as idBaseCentral in a single second request, and the first request carries no such
// field.
TEST_F(InicioDornix, Estado428PideElIdYReintentaUnaVez) {
    http.respuestas = {{428, "falta id"}, {200, "T2"}};
    DialogosGuion guion;
    guion.EsperaInputBox(QString(" 77 "), QString(), "Dornix - Falta un dato de configuracion");
    EXPECT_TRUE(OpenDornixLink(Comando(), true));
    ASSERT_EQ(http.pedidos.size(), 2u);
    EXPECT_FALSE(Campos(http.pedidos[0].cuerpo).contains("idBaseCentral"));
    EXPECT_EQ(Campos(http.pedidos[1].cuerpo)["idBaseCentral"], "77");
    EXPECT_EQ(IdGuardado(), "77");
    EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(
        "Este equipo todavia no tiene configurado el Id de base de Dornix SaaS." + kCrLf + kCrLf));
    EXPECT_EQ(lanzados.size(), 1);
}

// If the second request also gets 428, the hint box is shown and there is neither a third request
// nor a launch. The call still returns true.
TEST_F(InicioDornix, Segundo428MuestraLaPistaYNoPreguntaMas) {
    http.respuestas = {{428, ""}, {428, ""}};
    DialogosGuion guion;
    guion.EsperaInputBox(QString("5"))
        .EsperaMsgBoxCon(vbOK, "Pista: Falta configurar Cfg(\"DORNIX_IDBASE\") en este equipo (Id de la base en QUIM_CENTRAL).",
                         "Dornix");
    EXPECT_TRUE(OpenDornixLink(Comando(), true));
    EXPECT_EQ(http.pedidos.size(), 2u);
    EXPECT_TRUE(lanzados.isEmpty());
}

// Cancelling gives an information box; a non-number or a negative value gives an exclamation box.
// Each case returns false, and no case saves anything. Index 1 is the message box that follows the
// input box.
TEST_F(InicioDornix, IdNoValidoNoSeGuarda) {
    struct Caso {
        std::optional<QString> respuesta;
        QString mensaje;
        int icono;
    } casos[] = {
        {std::nullopt, "No se configuro el Id de base.", vbInformation},
        {QString("abc"), "El Id de base tiene que ser un numero.", vbExclamation},
        {QString("-3"), "El Id de base no es valido.", vbExclamation},
    };
    for (const auto& c : casos) {
        DialogosGuion guion;
        guion.EsperaInputBox(c.respuesta).EsperaMsgBoxCon(vbOK, c.mensaje, "Dornix");
        EXPECT_FALSE(AskDornixIdBase());
        EXPECT_EQ(guion.Mostrados()[1].botones, c.icono);
    }
    EXPECT_EQ(IdGuardado(), "");
}

// The first body is 815 characters, "PASS=clave sql " plus 800 z's. It must appear cut to 500
// characters, with the echoed password kept out of the message.
TEST_F(InicioDornix, ErroresDelServidorConCuerpoCortado) {
    const QByteArray largo = "PASS=clave sql " + QByteArray(800, 'z');
    http.respuestas = {{500, largo}, {404, ""}, {201, "   "}};
    bool necesita = false;
    QString mensaje;
    // necesita, the flag for a missing id, stays false for 500, 404 and 201, since only 428 sets
    // it.
    EXPECT_FALSE(OpenDornix(http.Base(), "m", "srv", "DB", "sa", "clave sql", "ana", "x", "s", "", necesita, mensaje));
    EXPECT_FALSE(necesita);
    EXPECT_TRUE(mensaje.startsWith("No se pudo obtener el ticket de Dornix." + kCrLf + kCrLf + "HTTP: 500" + kCrLf +
                                   "URL llamada: " + http.Base() + "/api/clientepc/auth-ticket"));
    EXPECT_TRUE(mensaje.contains("Pista: Dornix recibio la solicitud pero fallo del lado servidor."));
    // 19 is the length of "Respuesta Dornix:" (17) plus CR LF (2), so the slice starts at the body
    // itself.
    const QString cuerpo = mensaje.mid(mensaje.indexOf("Respuesta Dornix:" + kCrLf) + 19);
    EXPECT_EQ(cuerpo.size(), 500);
    EXPECT_FALSE(mensaje.contains("clave sql"));  // an echoed password is not shown
    // A 404 with an empty body gets its own hint and no response section.
    EXPECT_FALSE(OpenDornix(http.Base(), "m", "srv", "DB", "sa", "k", "ana", "x", "", "", necesita, mensaje));
    EXPECT_TRUE(mensaje.contains("Pista: No existe el endpoint en esa URL."));
    EXPECT_FALSE(mensaje.contains("Respuesta Dornix:"));
    // A success status whose body is only blanks counts as no ticket.
    EXPECT_FALSE(OpenDornix(http.Base(), "m", "srv", "DB", "sa", "k", "ana", "x", "", "", necesita, mensaje));
    EXPECT_EQ(mensaje, "Dornix no devolvio ticket.");
}

TEST_F(InicioDornix, DatosFaltantesYDireccionInsegura) {
    bool n = false;
    QString m;
    // A base of only a blank and a slash counts as missing, and so does a blank SQL password at
    // 181.
    EXPECT_FALSE(OpenDornix(" / ", "m", "s", "d", "u", "c", "a", "b", "", "", n, m));
    EXPECT_EQ(m, "Falta serverBaseUrl.");
    EXPECT_FALSE(OpenDornix("https://h", "m", "s", "d", "u", " ", "a", "b", "", "", n, m));
    EXPECT_EQ(m, "Falta clave SQL.");
    // Credentials never go over plain HTTP to another host: refused before any connection.
    EXPECT_FALSE(OpenDornix("http://dornix.example", "m", "s", "d", "u", "c", "a", "b", "", "", n, m));
    EXPECT_TRUE(m.startsWith("No se pudo solicitar el ticket a Dornix." + kCrLf + "URL: http://dornix.example"));
    EXPECT_TRUE(m.contains("Detalle: Las credenciales solo se envian por https."));
    EXPECT_TRUE(http.pedidos.empty());
}

// Nothing is queued, so the server never answers and the request ends on its time limit. The
// message still names the server and database as "s / d".
TEST_F(InicioDornix, SinRespuestaSeVenceElTiempo) {
    FijarTiemposTicket({300, 300, 300, 300});
    bool n = false;
    QString m;
    EXPECT_FALSE(OpenDornix(http.Base(), "m", "s", "d", "u", "c", "a", "b", "", "", n, m));
    EXPECT_TRUE(m.contains("Detalle: Se agoto el tiempo de espera.")) << m.toStdString();
    EXPECT_TRUE(m.contains("Base: s / d"));
}

// The starter reports failure here. The message shows the consume URL with an empty t=, so the
// ticket never reaches the screen, and only the one launch is tried.
TEST_F(InicioDornix, EdgeQueNoArrancaNoMuestraElTicket) {
    edgeArranca = false;
    http.respuestas.push_back({200, "SECRETO"});
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK,
                       "No se pudo abrir Dornix en modo app de Edge." + kCrLf + "URL: " + http.Base() +
                           "/clientepc/consume?t=" + kCrLf + "Comando: msedge --app=" + http.Base() +
                           "/clientepc/consume?t=" + kCrLf + "Codigo ShellExecute: 2",
                       "Dornix");
    QString extra;
    int32_t r = 0;
    MenuExes("shell:" + Comando(), extra, r);  // no plain Edge afterwards, no further message
    EXPECT_EQ(lanzados.size(), 1);
}
