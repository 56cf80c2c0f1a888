// The launcher of menu commands: the tail, the command forms and the openers.
#include "startup/Lanzador.h"

#include "data/DB_Dll.h"
#include "platform/Sistema.h"
#include "support/Q2Sistema.h"
#include "startup/ContextoUsuario.h"
#include "startup/LineaParametros.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// One recorded start: the program path and the argument list exactly as the launcher passed them.
struct Arranque {
    QString programa;
    QStringList argumentos;
};

class InicioLanzador : public ::testing::Test {
protected:
    // Bare program names resolve in this folder. PATH points at an empty folder so that no browser
    // is found by search.
    void SetUp() override {
        estado.entorno.Poner("FONDERO_CARPETA", programa.Ruta());
        estado.entorno.Poner("PATH", vacia.Ruta());  // no browser on the PATH
        DB_Dll& db = gDbPrincipal();
        // The instance part after the backslash must reach the tail unchanged, yet be dropped when
        // a web URL's host is replaced.
        db.gServidor = "SRV01\\INST";
        db.gDBName = "DEMO";
        gUsuarioActual = "ana";
        gClaveActual = "c1";
        gCajaActual = "3";
        // Programs go to the starter, which returns iniciar. Documents and URLs go to the shell
        // opener, recorded as "op:file", which returns abrir.
        InstalarIniciadorProgramas([this](const QString& p, const QStringList& a) {
            arranques.push_back({p, a});
            return iniciar;
        });
        Q2System::InstalarShell([this](const QString& op, const QString& archivo, const QString&, const QString&) {
            abiertos << op + ":" + archivo;
            return abrir;
        });
    }
    QString Carpeta() const { return programa.Ruta() + "/"; }

    EstadoLimpio estado;
    CarpetaTemporal programa, vacia;
    std::vector<Arranque> arranques;
    QStringList abiertos;
    bool iniciar = true;
    bool abrir = true;
};
}  // namespace

// From the extra text "uno dos tres", the first word is dropped and "dos tres" is written back to
// extra. It also goes into @ParametroAdicional of the tail, which is passed as one argument.
TEST_F(InicioLanzador, ColaYParametroAdicional) {
    DialogosGuion guion;
    QString extra = "uno dos tres";
    int32_t r = 0;
    MenuExes("Shell:Digitalizador.exe", extra, r);
    EXPECT_NE(r, 0);
    EXPECT_EQ(extra, "dos tres");
    ASSERT_EQ(arranques.size(), 1u);
    EXPECT_EQ(arranques[0].programa, Carpeta() + "Digitalizador.exe");
    // The tail opens with " ; ", gives each item as "@key=value;", then the "quim@ ;" mark, then
    // UsuarioLogeado with blanks around '=' and finally Caja.
    EXPECT_EQ(arranques[0].argumentos,
              QStringList({" ; @server=SRV01\\INST; @dbname=DEMO; @usuario=ana; @Password=c1; @ParametroAdicional=dos "
                           "tres; quim@ ; @UsuarioLogeado = ana; @Caja=3;"}));
}

// The SHELL: prefix is matched in any case after trimming. A path is kept as given, with
// backslashes turned into slashes; a bare name is looked up in the program folder.
TEST_F(InicioLanzador, FormasDelComando) {
    DialogosGuion guion;
    struct Caso {
        QString comando, programa;
    } casos[] = {
        {"SHELL:C:\\Quim\\Maestros.exe", "C:/Quim/Maestros.exe"},  // a path: not this program's folder
        {"Programa.exe", Carpeta() + "Programa.exe"},
        {"SHELL:/opt/x/Maestros", "/opt/x/Maestros"},            // an absolute path of this system
        {"  shell:Otro.exe", Carpeta() + "Otro.exe"},             // the prefix cut after trimming
        {"  SHELL:C:\\Quim\\Maestros.exe", "C:/Quim/Maestros.exe"},
        {"/opt/x/Maestros", "/opt/x/Maestros"},
        {"shell:Otro.exe /x", Carpeta() + "Otro.exe"},
    };
    for (const auto& c : casos) {
        arranques.clear();
        QString extra;
        int32_t r = 0;
        MenuExes(c.comando, extra, r);
        EXPECT_NE(r, 0) << c.comando.toStdString();
        ASSERT_EQ(arranques.size(), 1u) << c.comando.toStdString();
        EXPECT_EQ(arranques[0].programa, c.programa);
        EXPECT_TRUE(arranques[0].argumentos.last().startsWith(" ; @server=SRV01"));
    }
    // Text after the program name, "/x" in the last case, becomes its own argument ahead of the
    // tail.
    EXPECT_EQ(arranques[0].argumentos.first(), "/x");
}

TEST_F(InicioLanzador, UnValorNoAgregaItemsALaCola) {
    gUsuarioActual = "x; @Caja=9";
    gClaveActual = "cl@ve;1";
    // Values holding "; @" or '@' and ';' must come back whole from the tail. No extra items
    // appear, so Caja stays 3.
    const auto p = LineaParametros::Leer(ColaMenuExes("P"));
    EXPECT_EQ(p.Caja, "3");
    EXPECT_EQ(p.UsuarioActual, "x; @Caja=9");
    EXPECT_EQ(p.Password, "cl@ve;1");
    EXPECT_EQ(p.Servidor, "SRV01\\INST");
}

// Colons, commas and the trailing '|' of a scan parameter pass into the tail unchanged and read
// back equal to extra.
TEST_F(InicioLanzador, ParametroDeEscaneoLlegaConSuEstructura) {
    DialogosGuion guion;
    QString extra = "@Opcion:Cuenta,CpteIC00010000012X,Accion1|";
    int32_t r = 0;
    MenuExes("Shell:Digitalizador.exe", extra, r);
    ASSERT_EQ(arranques.size(), 1u);
    EXPECT_TRUE(arranques[0].argumentos.last().contains("; @ParametroAdicional=@Opcion:Cuenta,CpteIC00010000012X,Accion1|;"))
        << arranques[0].argumentos.last().toStdString();
    EXPECT_EQ(LineaParametros::Leer(arranques[0].argumentos.last()).ParametroAdicional, extra);
}

// A web address goes to the shell opener, not to the starter. LOCALHOST becomes the server name
// without "\INST", while port, path and query are kept; r is 1.
TEST_F(InicioLanzador, AplicacionWebConElServidorSinInstancia) {
    DialogosGuion guion;
    QString extra = "P";
    int32_t r = 0;
    MenuExes("shell:http://LOCALHOST:5055/ventas?x=1", extra, r);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(arranques.empty());
    EXPECT_EQ(abiertos, QStringList({"open:http://SRV01:5055/ventas?x=1"}));
}

TEST_F(InicioLanzador, ProgramaQueNoArrancaPasaPorElDialogoDeErrores) {
    iniciar = false;
    DialogosGuion guion;
    // The start failure first shows the error box naming the program, answered with Ignore, and
    // then the not-implemented notice; r stays 0.
    guion.EsperaMsgBoxCon(vbIgnore, "Digitalizador.exe")
        .EsperaMsgBox(vbOK, "Opcion no Implementada!" + kCrLf + "Comuniquese con su proveedor de sistemas", "Atencion");
    QString extra;
    int32_t r = 0;
    MenuExes("Shell:Digitalizador.exe", extra, r);
    EXPECT_EQ(r, 0);
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados().front().titulo, Sistema::NombreEjecutable() + " - MenuExes Aviso al operador!!! - 2 ");
}

// No browser is configured and PATH finds none, so one message is shown and nothing is started.
TEST_F(InicioLanzador, EdgeSinNavegadorAvisaUnaSolaVez) {
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, "No se pudo abrir Microsoft Edge." + kCrLf + "msedge", "Atencion");
    QString extra;
    int32_t r = 0;
    MenuExes("msedge", extra, r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(arranques.empty());
}

TEST_F(InicioLanzador, EdgeConElNavegadorConfigurado) {
    const QString nav = programa.Archivo("navegador");
    QFile f(nav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    estado.entorno.Poner("FONDERO_NAVEGADOR", nav);
    DialogosGuion guion;
    QString extra;
    int32_t r = 0;
    // The quotes around the --app value are removed, and a value with a blank stays one argument.
    MenuExes("shell:msedge --app=\"http://x/a b\" --incognito", extra, r);
    EXPECT_EQ(r, 1);
    ASSERT_EQ(arranques.size(), 1u);
    EXPECT_EQ(arranques[0].programa, nav);
    EXPECT_EQ(arranques[0].argumentos, QStringList({"--app=http://x/a b", "--incognito"}));
    arranques.clear();
    // A bare "msedge" starts the configured browser with no arguments.
    EXPECT_TRUE(AbrirEdge("msedge"));
    EXPECT_TRUE(arranques[0].argumentos.isEmpty());
}

TEST_F(InicioLanzador, AbridoresDeDireccionesYDocumentos) {
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, "URL vacia").EsperaMsgBox(vbOK, "No se pudo abrir la URL: http://x");
    // A blank URL gets an exclamation box and never reaches the opener.
    AbrirURL("   ");
    abrir = false;
    // The URL is trimmed before opening. Because the opener refuses it, a critical box names the
    // URL.
    AbrirURL(" http://x ");
    abrir = true;
    AbrirDocumento("/tmp/con blanco.pdf", false);
    // Surrounding quotes are removed, and a path with blanks is opened as one piece, whichever
    // flag is given.
    AbrirDocumento("\"/tmp/otro doc.pdf\"", true);
    EXPECT_EQ(abiertos, QStringList({"open:http://x", "open:/tmp/con blanco.pdf", "open:/tmp/otro doc.pdf"}));
    EXPECT_EQ(guion.Mostrados()[0].botones, vbExclamation);
    EXPECT_EQ(guion.Mostrados()[1].botones, vbCritical);  // the system's refusal, without a code it never gave
}
