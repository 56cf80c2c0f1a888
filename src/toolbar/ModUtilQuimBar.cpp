/*
 * Works out the toolbar's theme from the suite's INI file. The user and database names come from
 * the arguments or the environment. FindStylesSection tries sections named after the user, machine
 * and database, then the first section whose name ends in Styles. ResolveTheme falls back through
 * further INI keys to a fixed code and maps the code to a theme number. A bare file name is looked
 * up in the program's folder.
 */
#include "toolbar/ModUtilQuimBar.h"

#include "platform/Conversiones.h"
#include "platform/Ini.h"
#include "platform/Sistema.h"
#include "platform/Texto1252.h"

#include <QCoreApplication>
#include <QStringList>

namespace ModUtilQuimBar {

namespace {
const QString kIni = QStringLiteral("rt500mx.ini");
}

int ValorEntero16(const QString& texto) {
    try {
        return Conv::CInt(Variant(Conv::Val(texto)));
    } catch (const ErrVb&) {
        throw Desbordamiento();  // Val always gives a number: only the range can fail
    }
}

QString EnsureTrailingSeparator(const QString& ruta) {
    QString r = ruta.trimmed();
    if (r.isEmpty()) return r;
    // Either separator counts as already present, so a path ending in '\' is left as is. An empty
    // path stays empty rather than becoming '/'.
    if (!r.endsWith(u'/') && !r.endsWith(u'\\')) r += u'/';
    return r;
}

QString RutaLocal(const QString& ruta) {
    QString r = ruta;
    r.replace(u'\\', u'/');
    return r;
}

QString ResolveAppFile(const QString& nombre) {
    const QString n = nombre.trimmed();
    if (n.isEmpty()) return n;
    // A name with any separator is used as given, whether relative or not.
    if (!n.contains(u'/') && !n.contains(u'\\')) return EnsureTrailingSeparator(Sistema::CarpetaPrograma()) + n;
    return n;
}

QString ReadIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto) {
    const QString ruta = ResolveAppFile(archivo);
    if (ruta.isEmpty()) return defecto;
    const QString v = GetPrivateProfileString(seccion, clave, defecto, ruta, 1024);
    return v.isEmpty() ? defecto : v;
}

QString CurrentUserName() {
    const QString u = Sistema::Entorno(QStringLiteral("USERNAME")).trimmed();
    return u.isEmpty() ? QStringLiteral("DEFAULT") : u;
}

QString LineaDeComandos() {
    // The platform's command line holds the arguments without the program's own name.
    return QCoreApplication::arguments().mid(1).join(u' ');
}

QString CommandLineValue(const QString& clave) { return CommandLineValue(clave, LineaDeComandos()); }

QString CommandLineValue(const QString& clave, const QString& lineaDeComandos) {
    const QString linea = lineaDeComandos.trimmed();
    if (linea.isEmpty()) return {};
    const QString k = clave.trimmed().toUpper();
    if (k.isEmpty()) return {};
    // Only the first match counts, found without regard to case. With key '@dbname' and the line
    // 'x@dbnamey @dbname=Z', the match is followed by 'y' rather than '=', so the result is empty.
    const qsizetype p = linea.indexOf(k, 0, Qt::CaseInsensitive);
    if (p < 0) return {};
    QString resto = linea.mid(p + k.size()).trimmed();
    if (!resto.startsWith(u'=')) return {};
    resto = resto.mid(1).trimmed();
    // For the line '@dbname = "Ventas" ; x', the text after '=' is cut at ';' to '"Ventas"', and
    // the quotes are then stripped, giving 'Ventas'.
    const qsizetype pc = resto.indexOf(u';');
    if (pc >= 0) resto = resto.left(pc);
    resto = resto.trimmed();
    if (resto.size() >= 2 && resto.startsWith(u'"') && resto.endsWith(u'"')) resto = resto.mid(1, resto.size() - 2);
    return resto.trimmed();
}

QString CurrentDbName() {
    QString db = CommandLineValue(QStringLiteral("@dbname"));
    if (!db.isEmpty()) return db;
    // A command-line value wins over the environment, whose variables are tried in this order; the
    // first non-blank one is used.
    for (const char* v : {"ZKT_DBNAME", "GDBNAME", "DBNAME"}) {
        db = Sistema::Entorno(QString::fromLatin1(v)).trimmed();
        if (!db.isEmpty()) return db;
    }
    return QStringLiteral("DEFAULT");
}

int StylesValueOfSection(const QString& archivo, const QString& seccion) {
    if (seccion.trimmed().isEmpty()) return -1;
    const QString v = ReadIni(archivo, seccion, QStringLiteral("Styles"), QString()).trimmed();
    if (v.isEmpty()) return -1;
    const int n = ValorEntero16(v);
    // A value outside 0..99 counts as no style, like a blank one. A value beyond 16 bits throws
    // from ValorEntero16 instead of giving -1.
    return (n >= 0 && n <= 99) ? n : -1;
}

QString FirstStylesSection(const QString& archivo) {
    const QString ruta = ResolveAppFile(archivo);
    if (ruta.isEmpty()) return {};
    const auto lineas = Texto1252::LeerLineas(RutaIni(ruta));
    if (!lineas) return {};
    for (const QString& l : *lineas) {
        const QString t = l.trimmed();
        // The first header whose name ends in STYLES, in any case, is returned without checking
        // its Styles value.
        if (t.size() < 3 || !t.startsWith(u'[') || !t.endsWith(u']')) continue;
        const QString nombre = t.mid(1, t.size() - 2);
        if (nombre.right(6).toUpper() == QLatin1String("STYLES")) return nombre;
    }
    return {};
}

QString FindStylesSection(const QString& archivo, const QString& usuario, const QString& baseDeDatos) {
    const QString user = usuario.trimmed().toUpper();
    const QString db = baseDeDatos.trimmed().toUpper();
    const QString pc = Sistema::Entorno(QStringLiteral("COMPUTERNAME")).trimmed().toUpper();
    // For user U, database D and machine M, the order is UStyles, M|UStyles, U_DStyles,
    // M|U_DStyles, then D_DStyles.
    QStringList candidatos;
    if (!user.isEmpty()) {
        candidatos << user + "Styles";
        if (!pc.isEmpty()) candidatos << pc + "|" + user + "Styles";
    }
    if (!user.isEmpty() && !db.isEmpty()) {
        candidatos << user + "_" + db + "Styles";
        if (!pc.isEmpty()) candidatos << pc + "|" + user + "_" + db + "Styles";
    }
    if (!db.isEmpty()) candidatos << db + "_" + db + "Styles";
    for (const QString& s : candidatos)
        if (StylesValueOfSection(archivo, s) >= 0) return s;
    return FirstStylesSection(archivo);
}

int MapStyleCode(int codigo) {
    // Codes 0, 2, 3 and 4 become themes 1, 3, 4 and 5; every other code, 1 included, becomes theme
    // 2.
    switch (codigo) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

int ResolveTheme(const QString& usuario, const QString& baseDeDatos) {
    QString user = usuario.trimmed().toUpper();
    // CurrentUserName never returns blank, so the section search always has a user name.
    if (user.isEmpty()) user = CurrentUserName().toUpper();
    QString db = baseDeDatos.trimmed().toUpper();
    if (db.isEmpty()) db = CurrentDbName().toUpper();

    QString valor;
    try {
        const QString seccion = FindStylesSection(kIni, user, db);
        if (!seccion.isEmpty()) valor = ReadIni(kIni, seccion, QStringLiteral("Styles"), QString()).trimmed();
    } catch (const Desbordamiento&) {
        // a style value out of range ends the section search; the fallbacks decide
    }
    // Because the default here is '0', the later fallbacks run only when this read returns an
    // empty text.
    if (valor.isEmpty())
        valor = GetPrivateProfileString(Sistema::UsuarioWindows().toUpper() + "Styles", QStringLiteral("Styles"),
                                        QStringLiteral("0"), RutaIni(kIni));
    if (valor.isEmpty())
        valor = ReadIni(kIni, "UtilQuimBar_" + db, QStringLiteral("Estilo"), QString()).trimmed();
    // With no value found anywhere, code 4 gives theme 5.
    if (valor.isEmpty()) valor = QStringLiteral("4");
    int codigo = 0;
    try {
        codigo = ValorEntero16(valor);
    } catch (const Desbordamiento&) {
        // A value beyond 16 bits falls back to code 0, which maps to theme 1.
        codigo = 0;
    }
    return MapStyleCode(codigo);
}

}  // namespace ModUtilQuimBar
