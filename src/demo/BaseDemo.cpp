#include "demo/BaseDemo.h"
#include "platform/ado/Motores.h"

#include "support/Q2Util.h"
#include "platform/ado/Ado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString Unir(const QString& carpeta, const QString& nombre) {
    return QDir(carpeta).absoluteFilePath(nombre + ".sqlite");
}

bool LeerScript(const QString& nombre, QString& texto, QString* error) {
    QFile f(QDir(BaseDemo::CarpetaScripts()).filePath(nombre));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se puede leer el script %1").arg(f.fileName());
        return false;
    }
    texto = QString::fromUtf8(f.readAll());
    return true;
}

// Passwords stand in the scripts as '@@CLAVE(text)@@': they are stored as the program stores
// them, encoded.
QString CodificarClaves(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("'@@CLAVE\\(([^)']*)\\)@@'"));
    QString salida;
    qsizetype desde = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        salida += sql.mid(desde, m.capturedStart() - desde);
        QString cod = gUtil().Codificar(m.captured(1));
        salida += u'\'' + cod.replace(u'\'', QStringLiteral("''")) + u'\'';
        desde = m.capturedEnd();
    }
    salida += sql.mid(desde);
    return salida;
}

// A script is a list of batches closed by GO lines, as the server's tools send them.
QStringList Lotes(const QString& script) {
    static const QRegularExpression go(QStringLiteral("^[ \\t]*GO[ \\t]*\\r?$"),
                                       QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList lotes;
    for (const QString& l : script.split(go))
        if (!l.trimmed().isEmpty()) lotes << l;
    return lotes;
}

void Borrar(const QString& archivo) {
    for (const char* sufijo : {"", "-wal", "-shm", "-journal", "-identidad", "-bloques", "-bitacora"}) QFile::remove(archivo + QLatin1String(sufijo));
}

// A database file copied with its IDENTITY marks file: without it, the copy's first write would
// take the marks for lost and skip a block of every IDENTITY.
bool CopiarBase(const QString& de, const QString& a) {
    if (!QFile::copy(de, a)) return false;
    const QString marcas = de + QStringLiteral("-identidad");
    return !QFile::exists(marcas) || QFile::copy(marcas, a + QStringLiteral("-identidad"));
}

// The start of a failed batch for the message, without its comment lines.
QString Primeras(const QString& lote) {
    QStringList lineas;
    for (const QString& l : lote.split(u'\n'))
        if (!l.trimmed().startsWith(QLatin1String("--"))) lineas << l;
    QString s = lineas.join(u' ').simplified();
    return s.size() > 160 ? s.left(160) + "..." : s;
}

// A new database file made by running the scripts in one transaction.
bool CrearBase(const QString& archivo, const QStringList& scripts, QString* error) {
    Borrar(archivo);
    // The engine opens existing databases only.
    if (!ado::CreaBaseVacia(archivo)) {
        if (error) *error = QStringLiteral("No se puede crear %1").arg(archivo);
        return false;
    }
    ado::Connection cn;
    QString lote;
    try {
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;").arg(archivo));
        cn.BeginTrans();
        for (const QString& script : scripts) {
            for (const QString& l : Lotes(script)) {
                lote = l;
                cn.Execute(l);
            }
        }
        lote.clear();
        cn.CommitTrans();
        cn.Close();
    } catch (const ado::AdoError& e) {
        if (error) {
            *error = QStringLiteral("%1: %2 (%3)").arg(QDir::toNativeSeparators(archivo), e.Description())
                         .arg(e.error().NativeError);
            if (!lote.isEmpty()) *error += QStringLiteral(" en: ") + Primeras(lote);
        }
        if (cn.State() == ado::adStateOpen) {
            try {
                cn.RollbackTrans();
                cn.Close();
            } catch (const ado::AdoError&) {
            }
        }
        Borrar(archivo);
        return false;
    }
    return true;
}

}  // namespace

namespace BaseDemo {

QString Conexion(const QString& carpeta, const QString& nombre) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;").arg(Unir(carpeta, nombre));
}

QString CarpetaScripts() { return QStringLiteral(FONDERO_DB_DIR); }

}  // namespace BaseDemo

bool CrearBasesDemo(const QString& carpeta, QString* error) {
    if (!QDir().mkpath(carpeta)) {
        if (error) *error = QStringLiteral("No se puede crear la carpeta %1").arg(carpeta);
        return false;
    }
    QString esquema, demo, estadisticas;
    if (!LeerScript(QStringLiteral("schema.sql"), esquema, error) || !LeerScript(QStringLiteral("demo.sql"), demo, error) ||
        !LeerScript(QStringLiteral("estadisticas.sql"), estadisticas, error))
        return false;
    if (!CrearBase(Unir(carpeta, BaseDemo::kPrincipal), {esquema, CodificarClaves(demo)}, error) ||
        !CrearBase(Unir(carpeta, BaseDemo::kEstadisticas), {CodificarClaves(estadisticas)}, error) ||
        !CrearBase(Unir(carpeta, BaseDemo::kPuntoDeVenta), {esquema}, error))
        return false;
    // The group company has the same empty tables as the point of sale.
    const QString grupo = Unir(carpeta, BaseDemo::kGrupo);
    Borrar(grupo);
    if (!CopiarBase(Unir(carpeta, BaseDemo::kPuntoDeVenta), grupo)) {
        if (error) *error = QStringLiteral("No se puede crear %1").arg(grupo);
        return false;
    }
    return true;
}

bool ActualizarEsquemaDemo(const QString& carpeta, QString* error) {
    QString esquema;
    if (!LeerScript(QStringLiteral("schema.sql"), esquema, error)) return false;
    // The schema's batches that make a table, an index, a trigger or a view, with the name made.
    static const QRegularExpression crea(QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(TABLE|INDEX|TRIGGER|VIEW)\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    struct Objeto {
        QString tipo, nombre, lote;
    };
    QList<Objeto> objetos;
    for (const QString& lote : Lotes(esquema)) {
        QStringList lineas;
        for (const QString& l : lote.split(u'\n'))
            if (!l.trimmed().startsWith(QLatin1String("--"))) lineas << l;
        const QString sentencia = lineas.join(u'\n').trimmed();
        const auto m = crea.match(sentencia);
        if (m.hasMatch()) objetos.append({m.captured(1).toLower(), m.captured(2), sentencia});
    }
    // A folder without any of them is a mistake (a folder mistyped, or never made), not a demo up to date.
    int hallados = 0;
    for (const char* nombre : {BaseDemo::kPrincipal, BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo})
        if (QFileInfo::exists(Unir(carpeta, QString::fromLatin1(nombre)))) ++hallados;
    if (hallados == 0) {
        if (error)
            *error = QStringLiteral("%1 no tiene bases de demostracion: se crean con crear_demo <carpeta>")
                         .arg(QDir::toNativeSeparators(carpeta));
        return false;
    }
    for (const char* nombre : {BaseDemo::kPrincipal, BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo}) {
        const QString archivo = Unir(carpeta, QString::fromLatin1(nombre));
        if (!QFileInfo::exists(archivo)) continue;
        ado::Connection cn;
        QString actual;
        try {
            cn.Open(BaseDemo::Conexion(carpeta, QString::fromLatin1(nombre)));
            // One transaction: a table filled from the rows there and the triggers that keep it
            // come in together.
            cn.BeginTrans();
            // The text SQLite keeps of a trigger (one per event, named after it), to tell a file
            // made with other trigger bodies.
            auto textoTrigger = [&](const QString& nombres) {
                ado::Recordset rs;
                rs.Open(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name IN (") + nombres +
                            QStringLiteral(") ORDER BY name"),
                        cn);
                QString texto;
                for (; !rs.Eof(); rs.MoveNext()) texto += rs.Fields().Item(0).Value().toString() + u'\n';
                rs.Close();
                return texto;
            };
            QStringList creadas;
            bool triggersNuevos = false;
            for (const Objeto& o : std::as_const(objetos)) {
                actual = o.lote;
                // A trigger of several events is made as one trigger per event, named after it.
                QString nombres = u'\'' + o.nombre + u'\'';
                if (o.tipo == QLatin1String("trigger")) {
                    for (const char* ev : {"_INSERT", "_UPDATE", "_DELETE"})
                        nombres += QStringLiteral(", '") + o.nombre + QLatin1String(ev) + u'\'';
                    // Triggers hold no rows either: each is made again, and a changed body noted.
                    const QString antes = textoTrigger(nombres);
                    const QStringList partes = nombres.split(QStringLiteral(", "));
                    for (const QString& n : partes) cn.Execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + n.mid(1, n.size() - 2));
                    cn.Execute(o.lote);
                    triggersNuevos = triggersNuevos || textoTrigger(nombres) != antes;
                    continue;
                }
                ado::Recordset rs;
                rs.Open(QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_master WHERE type = '") + o.tipo +
                            QStringLiteral("' AND name IN (") + nombres + u')',
                        cn);
                const bool hay = rs.Fields().Item(0).Value().toInt() > 0;
                rs.Close();
                // Views hold no rows: each is made again from its present definition.
                if (hay && o.tipo == QLatin1String("view")) cn.Execute(QStringLiteral("DROP VIEW ") + o.nombre);
                if (!hay || o.tipo == QLatin1String("view")) cn.Execute(o.lote);
                if (!hay && o.tipo == QLatin1String("table")) creadas << o.nombre;
            }
            // Triggers with other bodies may have kept a table of rows other than the present ones
            // would: each table the schema fills from the rows there (its batch inserts into it) is
            // made again, with its indexes, unless it was made just now.
            if (triggersNuevos) {
                for (const Objeto& t : std::as_const(objetos)) {
                    const QRegularExpression llena(QStringLiteral("\\bINSERT\\s+INTO\\s+") + t.nombre + QStringLiteral("\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
                    if (t.tipo != QLatin1String("table") || creadas.contains(t.nombre) || !llena.match(t.lote).hasMatch())
                        continue;
                    const QRegularExpression sobre(QStringLiteral("\\bON\\s+") + t.nombre + QStringLiteral("\\s*\\("),
                                                   QRegularExpression::CaseInsensitiveOption);
                    actual = t.lote;
                    cn.Execute(QStringLiteral("DROP TABLE ") + t.nombre);
                    cn.Execute(t.lote);
                    for (const Objeto& i : std::as_const(objetos)) {
                        if (i.tipo != QLatin1String("index") || !sobre.match(i.lote).hasMatch()) continue;
                        actual = i.lote;
                        cn.Execute(i.lote);
                    }
                }
            }
            cn.CommitTrans();
            cn.Close();
        } catch (const ado::AdoError& e) {
            if (error) *error = QStringLiteral("%1: %2 en: %3").arg(QDir::toNativeSeparators(archivo), e.Description(),
                                                                    Primeras(actual));
            if (cn.State() == ado::adStateOpen) {
                try {
                    cn.RollbackTrans();
                    cn.Close();
                } catch (const ado::AdoError&) {
                }
            }
            return false;
        }
    }
    return true;
}

namespace {

// The databases made once per process; each BaseDemoTemporal copies them.
struct Molde {
    QTemporaryDir dir{QDir::tempPath() + "/fondero-demo-XXXXXX"};
    QString error;
    Molde() {
        if (!dir.isValid()) error = QStringLiteral("No se puede crear una carpeta temporal");
        else CrearBasesDemo(dir.path(), &error);
    }
};

Molde& ElMolde() {
    static Molde m;
    return m;
}

}  // namespace

BaseDemoTemporal::BaseDemoTemporal() : dir_(QDir::tempPath() + "/fondero-demo-XXXXXX") {
    habiaDatos_ = qEnvironmentVariableIsSet("FONDERO_DATOS");
    datosAntes_ = qgetenv("FONDERO_DATOS");
    if (!dir_.isValid()) {
        error_ = QStringLiteral("No se puede crear una carpeta temporal");
        return;
    }
    Molde& m = ElMolde();
    if (!m.error.isEmpty()) {
        error_ = m.error;
        return;
    }
    for (const char* n : {BaseDemo::kPrincipal, BaseDemo::kEstadisticas, BaseDemo::kPuntoDeVenta, BaseDemo::kGrupo}) {
        const QString nombre = QString::fromLatin1(n);
        if (!CopiarBase(Unir(m.dir.path(), nombre), Unir(dir_.path(), nombre))) {
            error_ = QStringLiteral("No se puede copiar la base %1").arg(nombre);
            return;
        }
    }
    qputenv("FONDERO_DATOS", QFile::encodeName(dir_.path()));
}

BaseDemoTemporal::~BaseDemoTemporal() {
    if (habiaDatos_) qputenv("FONDERO_DATOS", datosAntes_);
    else qunsetenv("FONDERO_DATOS");
}
