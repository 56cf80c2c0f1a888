/*
 * A frameless login dialog that lists the registered connections and fills the server and database
 * boxes from the chosen one. On Conectar it stores the typed user and password in the session
 * globals and closes. One instance lives in a function-local unique_ptr: FrmAcceso creates it and
 * DescargarFrmAcceso destroys it. RegistrarFrmAccesoEnDatos gives the data layer a callback that
 * copies DatosAcceso into the boxes, shows the dialog modally, copies the result back and destroys
 * the dialog, so each request starts from a fresh form. Registrar tests the typed connection
 * before adding it to the list. Crear Acceso Directo writes a desktop entry that starts the
 * program with that connection. Keys, focus and label clicks go through eventFilter, which is
 * installed on the four text boxes, the list and the web label.
 */
#include "startup/frmAcceso.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Procesos.h"
#include "platform/Reloj.h"
#include "platform/Salida.h"
#include "platform/Sistema.h"
#include "platform/Twips.h"
#include "startup/BasesTxt.h"
#include "startup/ContextoUsuario.h"
#include "startup/Lanzador.h"
#include "startup/LineaParametros.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace {

// Kept outside any instance, so it can be set before the dialog exists and it survives the
// dialog's destruction.
QString& DireccionWeb() {
    static QString d;
    return d;
}

// Placeholder text by object name. The password box, like any other name, gets an empty text.
QString Hint(const QString& nombreControl) {
    if (nombreControl == u"TxtUserId") return QStringLiteral("Ingrese el usuario");
    if (nombreControl == u"TxtDbName") return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombreControl == u"TxtServidor") return QStringLiteral("ingrese el nombre del servidor e instancia");
    return QString();
}

// A connection-string value that holds ";" or a quote is quoted, so it cannot add an attribute.
QString ValorConexion(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'\'') && !v.contains(u'"')) return v;
    QString d = v;
    d.replace(u'"', QStringLiteral("\"\""));
    return u'"' + d + u'"';
}

// A value of a desktop entry's Exec key, quoted by that format's rules.
QString ArgumentoExec(const QString& a) {
    // Puts a backslash before the four characters the Exec format reserves inside quotes, doubles
    // % so it is not read as a field code, and drops line breaks, which would end the key. For
    // example, C:\x becomes "C:\\x".
    QString r;
    for (QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') r += u'\\';
        if (c == u'%') r += u'%';
        if (c == u'\r' || c == u'\n') continue;
        r += c;
    }
    return u'"' + r + u'"';
}

// A positive number gets a leading blank and a negative keeps its minus: 75 gives " 75".
QString NumeroError(long n) { return n < 0 ? QString::number(n) : u' ' + QString::number(n); }

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, QRect r) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(r);
    return l;
}

QLabel* Banda(QWidget* padre, const QString& nombre, const QString& texto, QRect r, const char* fondo) {
    auto* l = Etiqueta(padre, nombre, texto, r);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold; padding-left: 4px;")
                         .arg(QString::fromLatin1(fondo)));
    return l;
}

QLineEdit* Caja(QWidget* padre, const QString& nombre, const QString& tip, QRect r) {
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setToolTip(tip);
    t->setGeometry(r);
    return t;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, QRect r, bool negrita) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setGeometry(r);
    b->setAutoDefault(true);  // Enter presses the button that has the focus
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

// The single dialog instance that FrmAcceso, FijarDireccionWeb and DescargarFrmAcceso share.
std::unique_ptr<frmAcceso>& Instancia() {
    static std::unique_ptr<frmAcceso> f;
    return f;
}

}  // namespace

frmAcceso::frmAcceso(QWidget* padre) : QDialog(padre, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // The dialog's size is given in twips and converted to pixels. The child geometries below are
    // plain pixels.
    setFixedSize(PixelesDeTwips(8685), PixelesDeTwips(4695));

    Label1[2] = Banda(this, QStringLiteral("Label1_2"), QStringLiteral("Control de Acceso"), {0, 0, 579, 22}, "black");
    Label7 = Etiqueta(this, QStringLiteral("Label7"), QStringLiteral("QUIMBRA"), {8, 26, 280, 40});
    Label7->setAlignment(Qt::AlignCenter);
    QFont grande = Label7->font();
    grande.setPointSize(24);
    grande.setBold(true);
    Label7->setFont(grande);
    Label8 = Etiqueta(this, QStringLiteral("Label8"), DireccionWeb(), {8, 66, 280, 16});
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label8->setCursor(Qt::PointingHandCursor);
    // Clicks on the address arrive through eventFilter as a mouse release.
    Label8->installEventFilter(this);

    Label1[0] = Banda(this, QStringLiteral("Label1_0"), QStringLiteral("AUTENTICACION"), {8, 86, 280, 18}, "blue");
    const int x0 = 12, xc = 104, wc = 184, h = 22;
    Label2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Usuario"), {x0, 112, 90, h});
    Label3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Contraseña"), {x0, 138, 90, h});
    Label4 = Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("Base de datos"), {x0, 164, 90, h});
    Label5 = Etiqueta(this, QStringLiteral("Label5"), QStringLiteral("Servidor"), {x0, 190, 90, h});
    Label6 = Etiqueta(this, QStringLiteral("Label6"), QStringLiteral("Plataforma"), {x0, 216, 90, h});

    TxtUserId = Caja(this, QStringLiteral("TxtUserId"), QStringLiteral("Ingrese el nombre de usuario"), {xc, 112, wc, h});
    // The single blank is cleared by MensajeInicial at the end of the constructor, which leaves
    // the placeholder showing.
    TxtUserId->setText(QStringLiteral(" "));
    TxtUserPassword = Caja(this, QStringLiteral("TxtUserPassword"), QStringLiteral("Ingrese la contraseña"),
                           {xc, 138, wc, h});
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = Caja(this, QStringLiteral("TxtDbName"), QStringLiteral("ingrese el nombre de la base de datos"),
                     {xc, 164, wc, h});
    TxtServidor = Caja(this, QStringLiteral("TxtServidor"), QStringLiteral("ingrese el nombre del servidor e instancia"),
                       {xc, 190, wc, h});
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    CboPlataformaDB->setGeometry(xc, 216, 120, h);
    TxtPuerto = Caja(this, QStringLiteral("TxtPuerto"), QStringLiteral("Ingrese el Puerto "), {xc + 126, 216, wc - 126, h});
    // The port box starts at 1433 whichever platform is chosen.
    TxtPuerto->setText(QStringLiteral("1433"));
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) {
        t->setPlaceholderText(Hint(t->objectName()));
        t->installEventFilter(this);
    }

    Label1[1] = Banda(this, QStringLiteral("Label1_1"), QStringLiteral("Conexiones registradas"), {296, 26, 275, 18},
                      "blue");
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setGeometry(296, 46, 275, 180);
    lstBases->installEventFilter(this);
    CmdRegistrar = Boton(this, QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"), {296, 232, 132, 26}, false);
    CmdLineaComando = Boton(this, QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"),
                            {439, 232, 132, 26}, false);
    bcAceptar = Boton(this, QStringLiteral("bcAceptar"), QStringLiteral("Conectar"), {170, 272, 112, 32}, true);
    bcCancelar = Boton(this, QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"), {297, 272, 112, 32}, true);

    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &frmAcceso::CmdRegistrar_Click);
    connect(CmdLineaComando, &QPushButton::clicked, this, &frmAcceso::CmdLineaComando_Click);
    connect(lstBases, &QListWidget::itemClicked, this, &frmAcceso::lstBases_Click);
    connect(lstBases, &QListWidget::itemDoubleClicked, this, &frmAcceso::lstBases_DblClick);
    // Editing the database, server or password box runs MensajeInicial again, which empties a text
    // made only of blanks.
    for (QLineEdit* t : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });

    // Load
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // llenarList selects the first connection and fills the boxes from it. MensajeInicial then
    // clears whatever is left blank-only.
    llenarList();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(t);
    AplicaEstiloRegistrado(*this);
}

void frmAcceso::FijarDireccionWeb(const QString& direccion) {
    DireccionWeb() = direccion;
    // Also updates the label of a dialog that is already showing.
    if (Instancia()) Instancia()->Label8->setText(direccion);
}

QString frmAcceso::CarpetaEscritorio() {
    // An environment variable can point to another desktop folder; otherwise the platform's
    // desktop is used.
    const QString e = Sistema::Entorno(QStringLiteral("FONDERO_ESCRITORIO"));
    return e.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : e;
}

// The hint is only shown, never held: a box left blank reads as empty.
void frmAcceso::MensajeInicial(QLineEdit* ObjTxt) {
    if (!ObjTxt) return;
    const QString hint = Hint(ObjTxt->objectName());
    // The password box has no hint but is still checked for text made only of blanks.
    if (hint.isEmpty() && ObjTxt != TxtUserPassword) return;
    const QString t = ObjTxt->text();
    // Clears a text equal to the hint or made only of blanks. For example, "   " in the server box
    // becomes empty.
    if ((!hint.isEmpty() && t == hint) || (!t.isEmpty() && t.trimmed().isEmpty())) ObjTxt->clear();
    ObjTxt->update();
}

void frmAcceso::llenarList() {
    lstBases->clear();
    // A list that cannot be read is the path error; Retry reads it again, any other answer
    // goes on with an empty list.
    PasoConErrores(
        [&] {
            const auto nombres = ListaBases();
            // An absent list becomes error 75, so the shared handler reports it as a path error.
            if (!nombres) {
                throw ado::AdoError(ErrorDelPrograma(75, QStringLiteral("Error de acceso a la ruta o el archivo")));
            }
            lstBases->addItems(*nombres);
        },
        [](const ado::Error& e) { return int(InformarError(e, 18, QStringLiteral("FormLoad"))); });
    // Selecting the first row also fills the boxes, so the form opens showing a connection.
    if (lstBases->count() > 0) {
        lstBases->setCurrentRow(0);
        AsignarDatosBase();
    }
}

void frmAcceso::AsignarDatosBase() {
    QListWidgetItem* item = lstBases->currentItem();
    if (!item) return;
    // Looked up by the item's trimmed text. A name with no data leaves the server and database
    // empty.
    const auto c = DatosBase(item->text().trimmed());
    QString servidor = c ? c->Servidor : QString();
    if (c) {
        // A server that carries a port is split: the host goes in the box and the port into
        // puertoActual_. Without a port, the previous puertoActual_ stays and is shown again.
        const ServidorPartido p = PartirServidor(servidor);
        if (p.Puerto) {
            puertoActual_ = *p.Puerto;
            servidor = p.Host;
        }
    }
    TxtServidor->setText(servidor);
    // The credentials are emptied on every selection, so they never carry over from another
    // connection.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(c ? c->DbName : QString());
    TxtPuerto->setText(puertoActual_.value_or(QString()));
}

void frmAcceso::lstBases_Click() { AsignarDatosBase(); }

void frmAcceso::lstBases_DblClick() {
    // A double click fills the boxes from the row and connects at once.
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::bcAceptar_Click() {
    // The typed texts go into the session globals as they stand, blanks included.
    // RegistrarFrmAccesoEnDatos reads them back from there.
    gUsuarioActual = TxtUserId->text();
    gClaveActual = TxtUserPassword->text();
    Aceptar = true;
    // Registers the typed connection only when the bases file does not exist yet.
    RegistrarBases();
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    done(QDialog::Rejected);
}

// Escape and closing the window go through Cancelar, so Aceptar ends up false.
void frmAcceso::reject() { bcCancelar_Click(); }

void frmAcceso::RegistrarBases() {
    if (!QFileInfo::exists(RutaBasesTxt())) CmdRegistrar_Click();
}

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor) {
    DB_Dll& db = gDbPrincipal();
    try {
        ado::Connection& c = db.Cnn();
        // The test reuses the main connection object, so an open connection is closed first. A
        // test that succeeds leaves the connection closed.
        if (db.gOpenFlag && c.State() == ado::adStateOpen) c.Close();
        c.Open(QStringLiteral("PROVIDER=") + ValorConexion(Proveedor) + QStringLiteral(";Server=") +
               ValorConexion(Servidor) + QStringLiteral(";Database =") + ValorConexion(Dbname) +
               QStringLiteral(";UId=") + ValorConexion(Usuario) + QStringLiteral(";Pwd=") + ValorConexion(Password) +
               u';');
        c.Close();
        return true;
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        // Any failure to open means false; FinDelPrograma is still rethrown.
        return false;
    }
}

void frmAcceso::CmdRegistrar_Click() {
    DB_Dll& db = gDbPrincipal();
    const QString nombre = NombreConexion(TxtDbName->text(), TxtServidor->text());
    // A name already in the list is refused before any connection is tried.
    if (DatosBase(nombre)) {
        MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), vbInformation, QStringLiteral("Atencion"));
        return;
    }
    // Reads the port text as a number; a text that reads as 0 gives 1433. For example, "1521"
    // stays "1521".
    const long puerto = long(Variant(TxtPuerto->text().trimmed()).toDouble());
    puertoActual_ = QString::number(puerto == 0 ? 1433 : puerto);
    // The boxes are trimmed in place, so the later reads and the registration use the trimmed
    // texts.
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName}) t->setText(t->text().trimmed());

    // The test uses the login already held by the connection object. Only when it fails are the
    // typed values stored in the connection globals and a full open tried.
    const QString loginUsuario = db.gUsuario;
    const QString loginClave = db.gUserPassWord;
    // The database name is a file name on the embedded engine, so it goes as typed.
    bool conectado = ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text(), loginUsuario, loginClave,
                                       QStringLiteral("SQLOLEDB"));
    if (!conectado) {
        try {
            if (db.gOpenFlag && db.Cnn().State() == ado::adStateOpen) db.Cnn().Close();
        } catch (...) {
        }
        db.gServidor = TxtServidor->text();
        db.gUsuario = TxtUserId->text();
        db.gUserPassWord = TxtUserPassword->text();
        db.gDBName = TxtDbName->text();
        db.OpenServerADODB(false, ado::adUseClient, QString(), true, true);
        // When the full open fails as well, nothing is registered and the list is not reloaded.
        if (!db.gOpenFlag) {
            MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                       QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                   vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            return;
        }
    }
    // The registration stores the saved login (loginUsuario, loginClave), even when it was the
    // typed one that opened the connection.
    if (!RegistrarBaseEnLista(nombre, TxtDbName->text(), loginUsuario, loginClave, TxtServidor->text(), false)) {
        MsgBox(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:  ") + NumeroError(75) +
                   QStringLiteral(" Error de acceso a la ruta o el archivo"),
               vbOKOnly, QApplication::applicationName());
    }

    const QString carpeta = Sistema::CarpetaPrograma();
    const QString regOrigen = QDir(carpeta).filePath(QStringLiteral("RegOrigen.exe"));
    // When RegOrigen.exe sits in the program folder, it is started with the server and the
    // database in a single argument.
    if (QFileInfo::exists(regOrigen)) {
        Procesos::Iniciar(regOrigen,
                          {QStringLiteral("Server=") + TxtServidor->text() + QStringLiteral(";DB=") + TxtDbName->text() +
                           u';'},
                          carpeta);
    }
    try {
        // Closes whatever the test or the full open left open, ignoring any failure.
        db.Cnn().Close();
    } catch (...) {
    }
    // Reloading selects the first row again, which clears the user and password boxes.
    llenarList();
}

void frmAcceso::CmdLineaComando_Click() {
    // Without an application name, the executable's base name titles the entry and names its file.
    const QString titulo = QApplication::applicationName().trimmed().isEmpty()
                               ? QFileInfo(Sistema::NombreEjecutable()).completeBaseName()
                               : QApplication::applicationName().trimmed();
    const QString carpetaEscritorio = CarpetaEscritorio();
    const QString archivo = QDir(carpetaEscritorio).filePath(titulo + QStringLiteral(".desktop"));
    // An existing entry is never overwritten; NewOnly below also refuses a file that appears after
    // this check.
    if (QFileInfo::exists(archivo)) {
        MsgBox(QStringLiteral("El acceso directo ya existe."), vbInformation, QStringLiteral("Acceso Directo"));
        return;
    }
    const QString destino = QDir(Sistema::CarpetaPrograma()).filePath(Sistema::NombreEjecutable());
    // The entry carries the server, database and user; the password is never written.
    const QString argumentos = LineaAccesoDirecto(TxtServidor->text(), TxtDbName->text(), TxtUserId->text());
    QString nombreEntrada = titulo;
    // Line breaks are removed from the name because a newline would end the Name key.
    nombreEntrada.remove(u'\r').remove(u'\n');
    // Exec holds the quoted program path and one quoted argument carrying the whole parameter
    // line.
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + nombreEntrada +
                          QStringLiteral("\nExec=") + ArgumentoExec(destino) + u' ' + ArgumentoExec(argumentos) +
                          QStringLiteral("\nIcon=") + destino + QStringLiteral("\nTerminal=false\n");
    QFile f(archivo);
    // The file is readable and writable by its owner only. A short write or a failed flush counts
    // as failure and shows the file's error text.
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    f.write(texto.toUtf8()) == texto.toUtf8().size() && f.flush();
    if (!ok) {
        MsgBox(QStringLiteral("Se ha producido un error: ") + f.errorString(), vbCritical, QStringLiteral("Error"));
        return;
    }
    f.close();
    MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), vbInformation,
           QStringLiteral("Acceso Directo"));
}

void frmAcceso::Label8_Click() {
    // A blank address is ignored.
    if (!DireccionWeb().trimmed().isEmpty()) AbrirDocumento(DireccionWeb(), true);
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto) {
    // The first part of the split command is the program; the rest are its arguments.
    QStringList partes = Procesos::PartirComando(Archivo);
    // The program may take 30 seconds to start; then it is waited for as long as it runs.
    if (partes.isEmpty() || !Procesos::EjecutarYEsperar(partes.takeFirst(), partes, 30000)) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    return true;
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) {
    // The click is taken on release and consumed.
    if (objeto == Label8 && evento->type() == QEvent::MouseButtonRelease) {
        Label8_Click();
        return true;
    }
    // Entering the user box clears a text made only of blanks.
    if (evento->type() == QEvent::FocusIn && objeto == TxtUserId) MensajeInicial(TxtUserId);
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (enter) {
            // Enter moves through user, password, database and server, then to Conectar. Its
            // autoDefault lets a further Enter press it.
            if (objeto == TxtUserId) { TxtUserPassword->setFocus(); return true; }
            if (objeto == TxtUserPassword) { TxtDbName->setFocus(); return true; }
            if (objeto == TxtDbName) { TxtServidor->setFocus(); return true; }
            if (objeto == TxtServidor) { bcAceptar->setFocus(); return true; }
        }
    }
    // The list moves its current row on the key press, so the boxes follow on release, once the
    // row has changed.
    if (objeto == lstBases && evento->type() == QEvent::KeyRelease) AsignarDatosBase();
    if (objeto == lstBases && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            AsignarDatosBase();
            // Consumed so that Enter on the list only fills the boxes and never reaches the
            // dialog's default-button handling.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

frmAcceso& FrmAcceso() {
    // Created on first use; DescargarFrmAcceso resets it, and the next call builds a fresh dialog.
    if (!Instancia()) Instancia() = std::make_unique<frmAcceso>();
    return *Instancia();
}

void DescargarFrmAcceso() { Instancia().reset(); }

void RegistrarFrmAccesoEnDatos() {
    RegistrarDialogoAcceso([](DatosAcceso& d) {
        frmAcceso& f = FrmAcceso();
        f.TxtDbName->setText(d.TxtDbName);
        f.TxtServidor->setText(d.TxtServidor);
        f.TxtUserId->setText(d.TxtUserId);
        f.TxtUserPassword->setText(d.TxtUserPassword);
        // Any platform index above 0 selects the second entry; 0 or below selects the first.
        f.CboPlataformaDB->setCurrentIndex(d.CboPlataformaDB > 0 ? 1 : 0);
        MostrarModal(f);
        d.Aceptar = f.Aceptar;
        d.TxtDbName = f.TxtDbName->text();
        d.TxtServidor = f.TxtServidor->text();
        d.CboPlataformaDB = f.CboPlataformaDB->currentIndex();
        // The user and password come from the globals set by bcAceptar_Click, not from the boxes.
        // After a cancel they keep whatever they held before.
        d.TxtUserId = gUsuarioActual;
        d.TxtUserPassword = gClaveActual;
        // Destroyed after each use, so the next request builds the form again and rereads the
        // list.
        DescargarFrmAcceso();
    });
}
