/*
 * Wraps the platform's system queries and INI functions, and opens files and addresses through the
 * desktop. AbrirConShell hands each request to the handler set by InstalarShell when there is one,
 * else to ShellDelSistema. ShellDelSistema opens a scheme address as a URL, starts a program when
 * parameters are given or the file is executable, and otherwise opens an existing file with its
 * type's program.
 */
#include "support/Q2Sistema.h"

#include "platform/Ini.h"
#include "platform/Procesos.h"
#include "platform/Sistema.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Holds the installed handler; an empty function means none is installed, so the system shell is
// used.
Q2System::Shell& ShellInstalado() {
    static Q2System::Shell s;
    return s;
}

bool ShellDelSistema(const QString& operacion, const QString& archivo, const QString& parametros, const QString& carpeta) {
    Q_UNUSED(operacion);
    const QString a = archivo.trimmed();
    if (a.isEmpty()) return false;
    // An address with a scheme (two letters or more, so that "C:\..." is not one).
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // An existing file whose name looks like a scheme is still treated as a file.
    if (esquema.match(a).hasMatch() && !QFileInfo::exists(a)) return QDesktopServices::openUrl(QUrl(a));
    QString ruta = a;
    ruta.replace(u'\\', u'/');
    // A relative path is taken under carpeta: "informe.pdf" with "C:\Datos" gives
    // "C:/Datos/informe.pdf".
    if (!carpeta.isEmpty() && QDir::isRelativePath(ruta)) ruta = QDir(QString(carpeta).replace(u'\\', u'/')).filePath(ruta);
    QFileInfo fi(ruta);
    if (!parametros.trimmed().isEmpty() || (fi.isFile() && fi.isExecutable())) {
        // The program runs in carpeta, or in its own folder when no carpeta is given.
        return Procesos::Iniciar(fi.absoluteFilePath(), Procesos::PartirComando(parametros),
                                 carpeta.isEmpty() ? fi.absolutePath() : QString(carpeta).replace(u'\\', u'/'));
    }
    if (!fi.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}
}  // namespace

QString Q2System::NombreEquipo() const { return Sistema::NombreEquipo(); }
QString Q2System::UsuarioWindows() const { return Sistema::UsuarioWindows(); }
QString Q2System::CarpetaTemporal() const {
    QString c = Sistema::CarpetaTemporal();
    if (!c.endsWith(u'/')) c += u'/';
    return c;
}

bool Q2System::AbrirConShell(const QString& archivo) const {
    return AbrirConShell(nullptr, QStringLiteral("open"), archivo);
}

bool Q2System::AbrirConShell(QWidget*, const QString& operacion, const QString& archivo, const QString& parametros,
                             const QString& carpeta, int) const {
    // An empty operation counts as "open"; the system path then ignores the operation altogether.
    const QString op = operacion.isEmpty() ? QStringLiteral("open") : operacion;
    if (ShellInstalado()) return ShellInstalado()(op, archivo, parametros, carpeta);
    return ShellDelSistema(op, archivo, parametros, carpeta);
}

void Q2System::InstalarShell(Shell shell) { ShellInstalado() = std::move(shell); }

QString Q2Ini::LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                         const QString& defecto) const {
    return GetPrivateProfileString(seccion, clave, defecto, archivo);
}

bool Q2Ini::GrabarValor(const QString& archivo, const QString& seccion, const QString& clave,
                        const QString& valor) const {
    return WritePrivateProfileString(seccion, clave, valor, archivo);
}

Q2System& gSistema() {
    static Q2System s;
    return s;
}

Q2Ini& gIni() {
    static Q2Ini i;
    return i;
}
