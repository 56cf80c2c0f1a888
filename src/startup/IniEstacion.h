#pragma once
// The workstation INI file rt500mx.ini shared with the suite: the names of its sections,
// its keys and their defaults. Every reader of the file in the program comes through here.
#include <QString>
#include <QStringList>

namespace IniEstacion {

QString Archivo();  // "rt500mx.ini" (the platform resolves a bare name to the program folder)

// Workstation key: upper-cased computer name, "|", upper-cased Windows user name.
QString EstacionSinCortar();
// The same, trimmed and cut to 50 characters (gEstacion).
QString Estacion();
QString CortarEstacion(const QString& estacion);

// Section gEstacion + "BaseDeDatos".
QString SeccionBaseDeDatos(const QString& estacion);

// The workstation's last connection; usuario and clave as stored (encoded).
struct UltimaConexion {
    QString Servidor, DbName, Usuario, UserPassWord;
};
// Read from the uncut workstation key's section.
UltimaConexion LeerUltimaConexion(const QString& estacionSinCortar);

// Login of the main connection; the password as stored (encoded).
struct LoginSQL {
    QString Usuario, Clave;
};
LoginSQL LeerLoginSQL(const QString& estacion);

// FlatToolbars of section gEstacion, numeric value, default 1.
double LeerFlatToolbars(const QString& estacion);

// The movement screen's print-after-save toggle (missing reads as off).
bool LeerImpresionFDX(const QString& estacion);
void GrabarImpresionFDX(const QString& estacion, bool presionado);

// The article form's "keep values" option as its check-box value ("0" default).
int LeerLimpiarPantallaArticulos(const QString& estacion);
void GrabarLimpiarPantallaArticulos(const QString& estacion, int valor);

// Theme of the forms: USER and DB are the upper-cased Windows user and database names.
QString LeerFont(const QString& usuario, const QString& db);       // "Segoe UI"
QString LeerFontSize(const QString& usuario, const QString& db);   // "9"
QString LeerStyles(const QString& usuario, const QString& db);     // "4"

// The installation's statistics server (section "EstadisticasInstalacion"), the defaults that
// complete the statistics database's connection sets: Servidor, ServidorAlternativo, Base,
// Usuario, Clave (stored encoded, returned as stored) and ServidoresRetirados (host names
// separated by commas). Nothing has a built-in value.
struct InstalacionEstadisticas {
    QString Servidor, ServidorAlternativo, Base, Usuario, Clave;
    QStringList ServidoresRetirados;
};
InstalacionEstadisticas LeerInstalacionEstadisticas();
// The product-information service's defaults, in the same section: ProductInfoURL (base
// address) and ProductInfoClave (access key, stored encoded, returned as stored). Trimmed; no
// built-in value.
struct InstalacionProductInfo {
    QString Url, Clave;
};
InstalacionProductInfo LeerInstalacionProductInfo();

// The suite's system folder (section "Larvento"); default the program folder.
QString LeerPathSistema(const QString& carpetaPrograma);

// The toolbar control reads its own style sections (USER/DB from the environment and the
// command line, five candidate sections, then the first "...STYLES" one) in
// toolbar/ModUtilQuimBar, the one place of that rule.

}  // namespace IniEstacion
