/*
 * Reads and writes the workstation INI file through two private helpers that always pass Archivo()
 * as the file, so each accessor differs only in the section, key and default it builds. Sections
 * are made by appending a suffix to a key: the workstation key for the connection, toolbar and
 * screen options, the user and database names for the form theme, and fixed names for the
 * installation's statistics and system folder. Values come back as stored, trimmed only where the
 * code trims them, and numeric options go through Conv::Val.
 */
#include "startup/IniEstacion.h"

#include "platform/Conversiones.h"
#include "platform/Ini.h"
#include "platform/Sistema.h"


namespace IniEstacion {

namespace {
QString Leer(const QString& seccion, const QString& clave, const QString& defecto) {
    return GetPrivateProfileString(seccion, clave, defecto, Archivo());
}
void Grabar(const QString& seccion, const QString& clave, const QString& valor) {
    WritePrivateProfileString(seccion, clave, valor, Archivo());
}
}  // namespace

QString Archivo() { return QStringLiteral("rt500mx.ini"); }

QString EstacionSinCortar() {
    return Sistema::NombreEquipo().toUpper() + u'|' + Sistema::UsuarioWindows().toUpper();
}

// Only a key longer than 50 characters after trimming is changed: it comes back trimmed and cut to
// 50, while a shorter one is returned as given, blanks included.
QString CortarEstacion(const QString& estacion) {
    const QString t = estacion.trimmed();
    return t.size() > 50 ? t.left(50) : estacion;
}

QString Estacion() { return CortarEstacion(EstacionSinCortar()); }

// For example the key "PC1|ANA" gives the section "PC1|ANABaseDeDatos".
QString SeccionBaseDeDatos(const QString& estacion) { return estacion + QStringLiteral("BaseDeDatos"); }

// Unlike LeerLoginSQL, the section comes from the uncut key, so a key over 50 characters reads a
// different section than the cut gEstacion would name; missing keys read as empty.
UltimaConexion LeerUltimaConexion(const QString& estacionSinCortar) {
    const QString s = SeccionBaseDeDatos(estacionSinCortar);
    return {Leer(s, QStringLiteral("Servidor"), QString()), Leer(s, QStringLiteral("DbName"), QString()),
            Leer(s, QStringLiteral("Usuario"), QString()), Leer(s, QStringLiteral("UserPassWord"), QString())};
}

LoginSQL LeerLoginSQL(const QString& estacion) {
    const QString s = SeccionBaseDeDatos(estacion);
    return {Leer(s, QStringLiteral("UsuarioSQL"), QString()), Leer(s, QStringLiteral("ClaveSQL"), QString())};
}

double LeerFlatToolbars(const QString& estacion) {
    return Conv::Val(Leer(estacion, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
}

bool LeerImpresionFDX(const QString& estacion) {
    // The section is the workstation key plus "ImpresionFDX" and the key repeats that suffix;
    // GrabarImpresionFDX writes "1" or "0" under the same section and key, so the two agree.
    return Conv::Val(Leer(estacion + QStringLiteral("ImpresionFDX"), QStringLiteral("ImpresionFDX"), QString())) != 0;
}
void GrabarImpresionFDX(const QString& estacion, bool presionado) {
    Grabar(estacion + QStringLiteral("ImpresionFDX"), QStringLiteral("ImpresionFDX"),
           presionado ? QStringLiteral("1") : QStringLiteral("0"));
}

int LeerLimpiarPantallaArticulos(const QString& estacion) {
    return int(Conv::Val(Leer(estacion + QStringLiteral("LimpiarPantallaDeArticulos"), QStringLiteral("Valor"),
                        QStringLiteral("0"))));
}
void GrabarLimpiarPantallaArticulos(const QString& estacion, int valor) {
    Grabar(estacion + QStringLiteral("LimpiarPantallaDeArticulos"), QStringLiteral("Valor"), QString::number(valor));
}

QString LeerFont(const QString& usuario, const QString& db) {
    // For user "ANA" and database "VENTAS" the section is "ANA_VENTASFont"; the size and styles
    // readers follow the same pattern with their own suffix.
    return Leer(usuario + u'_' + db + QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Segoe UI"));
}
QString LeerFontSize(const QString& usuario, const QString& db) {
    return Leer(usuario + u'_' + db + QStringLiteral("FontSize"), QStringLiteral("FontSize"), QStringLiteral("9"));
}
QString LeerStyles(const QString& usuario, const QString& db) {
    return Leer(usuario + u'_' + db + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("4"));
}

InstalacionEstadisticas LeerInstalacionEstadisticas() {
    const QString s = QStringLiteral("EstadisticasInstalacion");
    auto leer = [&](const char* clave) { return Leer(s, QString::fromLatin1(clave), QString()).trimmed(); };
    InstalacionEstadisticas d{leer("Servidor"), leer("ServidorAlternativo"), leer("Base"), leer("Usuario"),
                              leer("Clave"), {}};
    // Empty pieces are dropped by the split and blank ones by the test, each kept name trimmed:
    // "a, ,b" gives "a" and "b".
    for (const QString& h : leer("ServidoresRetirados").split(u',', Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty()) d.ServidoresRetirados << h.trimmed();
    return d;
}

InstalacionProductInfo LeerInstalacionProductInfo() {
    const QString s = QStringLiteral("EstadisticasInstalacion");
    return {Leer(s, QStringLiteral("ProductInfoURL"), QString()).trimmed(),
            Leer(s, QStringLiteral("ProductInfoClave"), QString()).trimmed()};
}

QString LeerPathSistema(const QString& carpetaPrograma) {
    return Leer(QStringLiteral("Larvento"), QStringLiteral("PathSistema"), carpetaPrograma);
}

}  // namespace IniEstacion
