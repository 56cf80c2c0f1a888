#include "startup/IniEstacion.h"

#include "platform/Conversiones.h"
#include "platform/Ini.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"
#include "startup/LineaParametros.h"

#include <cmath>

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

QString CortarEstacion(const QString& estacion) {
    const QString t = estacion.trimmed();
    return t.size() > 50 ? t.left(50) : estacion;
}

QString Estacion() { return CortarEstacion(EstacionSinCortar()); }

QString SeccionBaseDeDatos(const QString& estacion) { return estacion + QStringLiteral("BaseDeDatos"); }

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
    return Leer(usuario + u'_' + db + QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Segoe UI"));
}
QString LeerFontSize(const QString& usuario, const QString& db) {
    return Leer(usuario + u'_' + db + QStringLiteral("FontSize"), QStringLiteral("FontSize"), QStringLiteral("9"));
}
QString LeerStyles(const QString& usuario, const QString& db) {
    return Leer(usuario + u'_' + db + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("4"));
}

QString LeerPathSistema(const QString& carpetaPrograma) {
    return Leer(QStringLiteral("Larvento"), QStringLiteral("PathSistema"), carpetaPrograma);
}

NombresBarra NombresBarra::DelEntorno(const QString& lineaComando) {
    NombresBarra n;
    n.Usuario = Sistema::Entorno(QStringLiteral("USERNAME")).trimmed();
    if (n.Usuario.isEmpty()) n.Usuario = QStringLiteral("DEFAULT");
    n.Db = LeerItemLinea(lineaComando, QStringLiteral("@dbname"));
    for (const char* var : {"ZKT_DBNAME", "GDBNAME", "DBNAME"}) {
        if (!n.Db.isEmpty()) break;
        n.Db = Sistema::Entorno(QString::fromLatin1(var)).trimmed();
    }
    if (n.Db.isEmpty()) n.Db = QStringLiteral("DEFAULT");
    n.Usuario = n.Usuario.toUpper();
    n.Db = n.Db.toUpper();
    n.Equipo = Sistema::Entorno(QStringLiteral("COMPUTERNAME")).toUpper();
    return n;
}

QStringList SeccionesEstiloBarra(const NombresBarra& n) {
    const QString st = QStringLiteral("Styles");
    return {n.Usuario + st, n.Equipo + u'|' + n.Usuario + st, n.Usuario + u'_' + n.Db + st,
            n.Equipo + u'|' + n.Usuario + u'_' + n.Db + st, n.Db + u'_' + n.Db + st};
}

namespace {
// The toolbar's reader: the platform's profile rules with a 1024-character buffer.
QString LeerBarra(const QString& seccion, const QString& clave, const QString& defecto, const QString& archivo) {
    return GetPrivateProfileString(seccion, clave, defecto, archivo, 1024);
}

bool EstiloValido(const QString& valor) {
    if (valor.trimmed().isEmpty()) return false;
    const double v = std::nearbyint(Conv::Val(valor));
    return v >= 0 && v <= 99;
}

// The first section of the file whose name ends in "STYLES".
QString PrimeraSeccionStyles(const QString& archivo) {
    const auto lineas = Texto1252::LeerLineas(RutaIni(archivo));
    if (!lineas) return QString();
    for (const QString& l : *lineas) {
        const QString t = l.trimmed();
        if (!t.startsWith(u'[')) continue;
        const qsizetype fin = t.indexOf(u']');
        if (fin < 0) continue;
        const QString nombre = t.mid(1, fin - 1).trimmed();
        if (nombre.endsWith(QStringLiteral("STYLES"), Qt::CaseInsensitive)) return nombre;
    }
    return QString();
}
}  // namespace

QString SeccionEstiloBarra(const NombresBarra& n, const QString& archivo) {
    for (const QString& s : SeccionesEstiloBarra(n))
        if (EstiloValido(LeerBarra(s, QStringLiteral("Styles"), QString(), archivo))) return s;
    return PrimeraSeccionStyles(archivo);
}

QString EstiloBarra(const NombresBarra& n, const QString& archivo) {
    QString v = LeerBarra(SeccionEstiloBarra(n, archivo), QStringLiteral("Styles"), QString(), archivo);
    if (v.isEmpty())
        v = GetPrivateProfileString(Sistema::UsuarioWindows().toUpper() + QStringLiteral("Styles"),
                                    QStringLiteral("Styles"), QStringLiteral("0"), archivo);
    if (v.isEmpty()) v = LeerBarra(QStringLiteral("UtilQuimBar_") + n.Db, QStringLiteral("Estilo"), QString(), archivo);
    if (v.isEmpty()) v = QStringLiteral("4");
    return v;
}

}  // namespace IniEstacion
