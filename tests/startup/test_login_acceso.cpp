// The log-in and connection dialog, worked through its controls with scripted message boxes.
#include "platform/Sistema.h"
#include "startup/BasesTxt.h"
#include "startup/frmAcceso.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "test_login_comun.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

namespace {

// An ASSERT here only returns from this helper, not from the calling test.
void Escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The press and the release are sent synchronously to this widget, not to the focus widget, so the
// handlers have run by the next line.
void Tecla(QWidget* w, int tecla) {
    QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &s);
}

// Sets the row, then emits the list's own click or double-click signal with that item, as a mouse
// click would.
void Clic(QListWidget* l, int fila, bool doble = false) {
    l->setCurrentRow(fila);
    if (doble) emit l->itemDoubleClicked(l->item(fila));
    else emit l->itemClicked(l->item(fila));
}

// Each line has five fields: the label shown in the list, the database, a user, an empty field,
// and the server, which may end in ":port".
constexpr const char* kDosBases = "LOGIN / SQLITE,LOGIN,sa,,sqlite\r\nOTRA / SRV01,otra,sa,,srv01:1500\r\n";

// Each test gets a clean state and its own program folder. frmAcceso reads BASES.TXT from that
// folder when it is built.
class LoginAcceso : public ::testing::Test {
protected:
    QString Bases() const { return programa_.Archivo(QStringLiteral("BASES.TXT")); }
    EstadoLimpio estado_;
    CarpetaProgramaDePrueba programa_;
};

TEST_F(LoginAcceso, ControlesTextosYSugerencias) {
    frmAcceso f;
    EXPECT_EQ(f.objectName(), QStringLiteral("frmAcceso"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    struct Etiqueta { QLabel* l; const char* texto; };
    const Etiqueta etiquetas[] = {
        {f.Label1[2], "Control de Acceso"}, {f.Label7, "QUIMBRA"}, {f.Label1[0], "AUTENTICACION"},
        {f.Label1[1], "Conexiones registradas"}, {f.Label2, "Usuario"}, {f.Label3, "Contraseña"},
        {f.Label4, "Base de datos"}, {f.Label5, "Servidor"}, {f.Label6, "Plataforma"},
    };
    for (const auto& e : etiquetas) EXPECT_EQ(e.l->text(), QString::fromUtf8(e.texto));
    struct Caja { QLineEdit* t; const char* nombre; const char* tip; const char* sugerencia; };
    const Caja cajas[] = {
        {f.TxtUserId, "TxtUserId", "Ingrese el nombre de usuario", "Ingrese el usuario"},
        {f.TxtUserPassword, "TxtUserPassword", "Ingrese la contraseña", ""},
        {f.TxtDbName, "TxtDbName", "ingrese el nombre de la base de datos", "ingrese el nombre de la base de datos"},
        {f.TxtServidor, "TxtServidor", "ingrese el nombre del servidor e instancia",
         "ingrese el nombre del servidor e instancia"},
        {f.TxtPuerto, "TxtPuerto", "Ingrese el Puerto ", ""},
    };
    for (const auto& c : cajas) {
        EXPECT_EQ(c.t->objectName(), QString::fromLatin1(c.nombre));
        EXPECT_EQ(c.t->toolTip(), QString::fromUtf8(c.tip)) << c.nombre;
        EXPECT_EQ(c.t->placeholderText(), QString::fromUtf8(c.sugerencia)) << c.nombre;
    }
    // Hints are shown, never held as text.
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtDbName->text(), QString());
    // The port box starts at 1433, which stays unless a list entry changes it.
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.CboPlataformaDB->count(), 2);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
    EXPECT_EQ(f.CmdRegistrar->text(), QStringLiteral("Registrar"));
    EXPECT_EQ(f.CmdLineaComando->text(), QStringLiteral("Crear Acceso Directo"));
    EXPECT_EQ(f.bcAceptar->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(f.bcCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(f.bcAceptar->font().bold());
    EXPECT_EQ(f.lstBases->count(), 0);
}

// Hint text set as a value reads back empty, and a blank server is trimmed to nothing. Pressing
// Conectar with those boxes still sets Aceptar, but stores no user.
TEST_F(LoginAcceso, LaSugerenciaNuncaLlegaComoDato) {
    DialogosGuion guion;
    Escribir(Bases(), kDosBases);
    frmAcceso f;
    f.TxtUserId->setText(QStringLiteral("Ingrese el usuario"));  // what an old caller may hand over
    // MensajeInicial is what clears the user box here. The database box is cleared by setting the
    // hint text alone.
    f.MensajeInicial(f.TxtUserId);
    f.TxtDbName->setText(QStringLiteral("ingrese el nombre de la base de datos"));
    f.TxtServidor->setText(QStringLiteral("   "));
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtDbName->text(), QString());
    EXPECT_EQ(f.TxtServidor->text(), QString());
    f.bcAceptar_Click();
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(gUsuarioActual, QString());
}

// Return moves the focus through user, password, database and server, then to Conectar. The dialog
// stays open at each step.
TEST_F(LoginAcceso, EnterPasaDeCajaEnCajaHastaConectar) {
    frmAcceso f;
    f.show();
    f.TxtUserId->setFocus();
    QWidget* const orden[] = {f.TxtUserPassword, f.TxtDbName, f.TxtServidor, f.bcAceptar};
    QWidget* actual = f.TxtUserId;
    for (QWidget* siguiente : orden) {
        Tecla(actual, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), siguiente) << siguiente->objectName().toStdString();
        EXPECT_TRUE(f.isVisible());  // Enter in a box never presses a button
        actual = siguiente;
    }
}

// On load, the first row is selected and copied. Its server has no port, so the port box is
// emptied.
TEST_F(LoginAcceso, ListaCargaLaPrimeraYElClicCopiaConPuerto) {
    Escribir(Bases(), kDosBases);
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->currentRow(), 0);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("LOGIN"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("sqlite"));
    EXPECT_EQ(f.TxtPuerto->text(), QString());

    f.TxtUserId->setText(QStringLiteral("CAJERO"));
    f.TxtUserPassword->setText(QStringLiteral("cajero"));
    // The click splits "srv01:1500" into server and port, and clears user and password.
    Clic(f.lstBases, 1);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV01"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("otra"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());

    // A key in the list copies the entry it moves to; the port stays the current one.
    f.lstBases->setFocus();
    f.lstBases->setCurrentRow(0);
    Tecla(f.lstBases, Qt::Key_Home);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("LOGIN"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
}

// A double click copies the entry and accepts the dialog, which is then hidden, without logging
// anyone in.
TEST_F(LoginAcceso, DobleClicConectaYEscCancela) {
    Escribir(Bases(), kDosBases);
    {
        frmAcceso f;
        f.show();
        Clic(f.lstBases, 1, true);
        EXPECT_TRUE(f.Aceptar);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("otra"));
        EXPECT_EQ(gUsuarioActual, QString());
    }
    frmAcceso f;
    f.Aceptar = true;
    f.show();
    // Escape rejects the dialog and turns a true Aceptar back to false.
    Tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(LoginAcceso, RegistrarRechazaUnaConexionYaRegistrada) {
    Escribir(Bases(), kDosBases);
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, QStringLiteral("La conexion que intenta registrar ya existe "), QStringLiteral("Atencion"));
    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral("Otra"));
    // This matches the registered "otra" on SRV01 even though case and port differ (that entry has
    // 1500). The duplicate is refused.
    f.TxtServidor->setText(QStringLiteral("Srv01:1444"));
    f.CmdRegistrar_Click();
    EXPECT_EQ(guion.Mostrados().back().botones, int(vbInformation));
    // The file is compared byte for byte, so the refused registration wrote nothing.
    EXPECT_EQ(Leer(Bases()), QByteArray(kDosBases));
}

TEST_F(LoginAcceso, ArchivoIlegibleSeInformaConSuRutina) {
    // A folder named BASES.TXT makes every read fail.
    ASSERT_TRUE(QDir().mkdir(Bases()));  // a folder where the file should be
    DialogosGuion guion;
    // Retry reads again; any other answer leaves the list as it is.
    guion.EsperaMsgBoxCon(vbRetry, QStringLiteral("(75)"))
        .EsperaMsgBoxCon(vbAbort, QStringLiteral("(75)"))
        .EsperaMsgBoxCon(vbRetry, QStringLiteral("(75)"));
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    // The load shows two boxes, answered Retry and then Abort, and the list stays empty. DatosBase
    // shows the third box and returns false.
    EXPECT_FALSE(DatosBase(QStringLiteral("DEMO / SRV01")));
    const auto& m = guion.Mostrados();
    ASSERT_EQ(m.size(), 3u);
    // The program's own error carries the program's name as its source, as the platform's do.
    const QString fin = QStringLiteral(" Aviso al operador!!! - 2 ");
    EXPECT_EQ(m[0].titulo, Sistema::NombreEjecutable() + QStringLiteral(" - FormLoad") + fin);
    EXPECT_EQ(m[2].titulo, Sistema::NombreEjecutable() + QStringLiteral(" - DatosBase") + fin);
}

// The first click writes one .desktop file on the temporary desktop; the second finds it and only
// reports. The tail in it carries the user but empty Password, UsuarioLogeado and Caja.
TEST_F(LoginAcceso, AccesoDirectoSinClaveYUnaSolaVez) {
    CarpetaTemporal escritorio;
    estado_.entorno.Poner("FONDERO_ESCRITORIO", escritorio.Ruta());
    DialogosGuion guion;
    guion.EsperaMsgBox(vbOK, QStringLiteral("Acceso directo creado correctamente en el escritorio."),
                       QStringLiteral("Acceso Directo"))
        .EsperaMsgBox(vbOK, QStringLiteral("El acceso directo ya existe."), QStringLiteral("Acceso Directo"));
    frmAcceso f;
    f.TxtServidor->setText(QStringLiteral("srv01"));
    f.TxtDbName->setText(QStringLiteral("demo"));
    f.TxtUserId->setText(QStringLiteral("CAJERO"));
    f.TxtUserPassword->setText(QStringLiteral("secreta"));
    f.CmdLineaComando_Click();
    f.CmdLineaComando_Click();

    const QDir d(escritorio.Ruta());
    const QStringList entradas = d.entryList(QDir::Files);
    ASSERT_EQ(entradas.size(), 1);
    const QString ruta = d.filePath(entradas[0]);
    EXPECT_TRUE(ruta.endsWith(QStringLiteral(".desktop")));
    const QString texto = QString::fromUtf8(Leer(ruta));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral(
        "\" ; @server=srv01; @dbname=demo; @usuario=CAJERO; @Password=; @ParametroAdicional=; quim@ ; "
        "@UsuarioLogeado = ; @Caja=;\"")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("secreta")));
    // Neither group nor others may read the shortcut file.
    EXPECT_FALSE(QFile::permissions(ruta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(LoginAcceso, EjecutarCmdRegDBEsperaAlPrograma) {
    frmAcceso f;
    QString err;
    // True only after the command has run, here a 0.2 second sleep. A program that cannot be
    // started gives false and a fixed message.
    EXPECT_TRUE(f.EjecutarCmdRegDB(QStringLiteral("sh -c \"sleep 0.2\""), err));
    EXPECT_EQ(err, QString());
    EXPECT_FALSE(f.EjecutarCmdRegDB(QStringLiteral("/no/existe/programa"), err));
    EXPECT_EQ(err, QStringLiteral("Error al ejecutar el comando"));
}

// ---- With the demo database reachable ----
using LoginAccesoRegistro = LoginConDemo;

// With no BASES.TXT, a successful connect writes one line (label of database and server in
// capitals, user sa) and reloads the list. The port "abc" goes back to 1433, the user box is
// cleared and the connection is left closed.
TEST_F(LoginAccesoRegistro, ConectarSinArchivoRegistraLaConexionEscrita) {
    DialogosGuion guion;
    // RegOrigen.exe, when present, gets the server and database as one argument.
    const QString salida = programa_.Archivo(QStringLiteral("regorigen.txt"));
    Escribir(programa_.Archivo(QStringLiteral("RegOrigen.exe")),
             "#!/bin/sh\nprintf '%s' \"$1\" > \"" + salida.toLocal8Bit() + "\"\n");
    QFile::setPermissions(programa_.Archivo(QStringLiteral("RegOrigen.exe")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    frmAcceso f;
    EXPECT_EQ(f.lstBases->count(), 0);
    f.TxtUserId->setText(QStringLiteral("CAJERO"));
    f.TxtUserPassword->setText(QStringLiteral("cajero"));
    f.TxtDbName->setText(QStringLiteral("LOGIN"));
    f.TxtServidor->setText(QStringLiteral("sqlite"));
    f.TxtPuerto->setText(QStringLiteral("abc"));
    f.bcAceptar_Click();

    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(gUsuarioActual, QStringLiteral("CAJERO"));
    EXPECT_EQ(gClaveActual, QStringLiteral("cajero"));
    EXPECT_EQ(Leer(programa_.Archivo(QStringLiteral("BASES.TXT"))), QByteArray("LOGIN / SQLITE,LOGIN,sa,,sqlite\r\n"));
    ASSERT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));  // a port that is no number
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(gDbPrincipal().Cnn().State(), ado::adStateClosed);

    QElapsedTimer t;
    t.start();
    while (!QFile::exists(salida) && t.elapsed() < 5000) QThread::msleep(20);
    // The output file may appear after the click returns. The test first waits up to five seconds
    // for it, then 50 ms more so printf has finished writing.
    QThread::msleep(50);
    EXPECT_EQ(Leer(salida), QByteArray("Server=sqlite;DB=LOGIN;"));
}

TEST_F(LoginAccesoRegistro, RegistrarSinServidorAlcanzableAvisaYNoRegistra) {
    DialogosGuion guion;
    // " sqlite " is trimmed, as the notice shows "sqlite". NOEXISTE cannot be opened; the retry
    // question is answered No, then the notice follows.
    guion.EsperaMsgBoxCon(vbNo, QStringLiteral("Desea Intentarlo Nuevamente"))
        .EsperaMsgBox(vbOK,
                      QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR sqlite VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD "
                                     "INGRESADO"),
                      QStringLiteral("AVISO AL OPERADOR"));
    frmAcceso f;
    f.TxtDbName->setText(QStringLiteral("NOEXISTE"));
    f.TxtServidor->setText(QStringLiteral(" sqlite "));
    f.CmdRegistrar_Click();
    // A registration that fails leaves no BASES.TXT behind.
    EXPECT_FALSE(QFile::exists(programa_.Archivo(QStringLiteral("BASES.TXT"))));
}

TEST_F(LoginAccesoRegistro, EsElDialogoDeAccesoDeLaCapaDeDatos) {
    // When the data layer has to ask for connection details, it shows frmAcceso. The scripted form
    // picks the only list row, types the user and accepts.
    RegistrarFrmAccesoEnDatos();
    Escribir(programa_.Archivo(QStringLiteral("BASES.TXT")), "LOGIN / SQLITE,LOGIN,sa,,sqlite\r\n");
    DialogosGuion guion;
    guion.EsperaForma(QStringLiteral("frmAcceso"), [](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
        Clic(f.lstBases, 0);
        f.TxtUserId->setText(QStringLiteral("CAJERO"));
        f.TxtUserPassword->setText(QStringLiteral("cajero"));
        f.bcAceptar->click();
        return d.result();
    });
    // Clearing the open flag, server and database forces the open below to ask for them.
    DB_Dll& db = gDbPrincipal();
    db.Cnn().Close();
    db.gOpenFlag = false;
    db.gServidor.clear();
    db.gDBName.clear();
    db.OpenServerADODB(true, ado::adUseClient, QString(), true, true);
    // Called with nullptr once the open has returned, before the checks on the values the form
    // supplied.
    RegistrarDialogoAcceso(nullptr);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gDBName, QStringLiteral("LOGIN"));
    EXPECT_EQ(db.gServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(gUsuarioActual, QStringLiteral("CAJERO"));
    EXPECT_EQ(db.Cnn().State(), ado::adStateOpen);
}

}  // namespace
