/*
 * Reads and writes rows of CLAVE, GRUPO, VALOR and VALORAUX in the configuration table on the main
 * database, and in TA_CONFIGURACION on the statistics database, through ADO recordsets. Cfg and
 * CfgVL build a SELECT and go through LeerValor, which sends errors to the shared error dialog.
 * GrabaCfg and GrabaCfgVL go through GrabarFila, which swallows every failure. For the executables
 * named through FijarProgramasConCache, Cfg first consults a process-wide cache keyed by table,
 * group and key; CfgCachePrecargarConfiguracion fills it from the whole table and GrabaCfg drops
 * the entry it writes.
 */
#include "startup/Configuracion.h"

#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Sistema.h"
#include "platform/ado/Ado.h"

#include <QFileInfo>
#include <QHash>
#include <memory>
#include <optional>
#include <utility>

// Read through Tabla(), which writes the default name back here when this is blank.
QString gTablaConfig;

namespace {
struct Cache {
    // Maps the text from CfgCacheClave to the pair VALOR, VALORAUX. precargada tells that a full
    // load finished since the last clear.
    QHash<QString, std::pair<QString, QString>> datos;
    bool precargada = false;
};
// The cache is a function-local static, created on first use. An empty optional means no cache has
// been created yet, or it was discarded.
std::optional<Cache>& gCfgCache() {
    static std::optional<Cache> c;
    return c;
}
QStringList& ProgramasConCache() {
    static QStringList l;
    return l;
}

QString Tabla() {
    if (gTablaConfig.trimmed().isEmpty()) gTablaConfig = QStringLiteral("TA_CONFIGURACION");
    return gTablaConfig;
}

// The key or group as the inside of a text literal: single quotes doubled.
QString Literal(const QString& s) { return Comillas(s); }

bool EsDatos(const QString& grupo) { return grupo.compare(QStringLiteral("DATOS"), Qt::CaseInsensitive) == 0; }

bool EsClaveFecha(const QString& clave) {
    const QString t = clave.trimmed();
    return t.compare(QStringLiteral("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
           t.compare(QStringLiteral("[FECHA HASTA]"), Qt::CaseInsensitive) == 0;
}

// Reads VALOR/VALORAUX of the statement on `db`; a missing row gives " " and an empty aux.
// Errors go to the shared error dialog under `rutina`; `reintenta` allows answer 4.
QString LeerValor(DB_Dll& db, QString sql, const QString& clave, QString& aux, const QString& rutina,
                  bool reintenta) {
    // Upper-casing the whole statement also upper-cases the key literal inside it, so the two date
    // keys are looked up in capitals.
    if (EsClaveFecha(clave)) sql = sql.toUpper();
    ado::Recordset rs;
    QString valor;
    QString auxLeido;
    const auto paso = [&] {
        db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        if (rs.State() != ado::adStateOpen || rs.Eof()) {
            valor = QStringLiteral(" ");
            auxLeido = QString();
        } else {
            valor = rs[QStringLiteral("Valor")].Value().toString();
            auxLeido = rs[QStringLiteral("ValorAux")].Value().toString();
        }
    };
    // 5 goes on with what was read; the program's end is never taken for a failed read.
    const bool listo = PasoConErrores(paso, [&](const ado::Error& e) {
        const short r = InformarError(e, 18, rutina);
        // A retry answer is turned into an abort unless the caller allows retries; CfgVL allows
        // them and Cfg does not.
        return (r == vbRetry && !reintenta) ? int(vbAbort) : int(r);
    });
    if (rs.State() == ado::adStateOpen) db.CierraRecordset(rs);
    // After a failed read the result is empty rather than " ", and aux keeps what the caller
    // passed.
    if (!listo) return QString();
    aux = auxLeido;
    // THEME falls back to "1" even when its row is missing, because the " " of a missing row trims
    // to empty.
    if (clave.compare(QStringLiteral("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty())
        valor = QStringLiteral("1");
    return valor;
}

// Writes one row on `db` through an updatable recordset; failures are passed over.
void GrabarFila(DB_Dll& db, const QString& sql, const QString& clave, const Variant& valor, const QString& valorAux,
                bool politica, const QString& grupo, bool recortar, bool auxRecortado, bool borrar) {
    ado::Recordset rs;
    try {
        db.AbrirRecordset(sql, rs, &db.Cnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
        if (rs.State() != ado::adStateOpen) return;
        if (rs.Eof()) {
            // Asked to delete a key that has no row: nothing to write.
            if (borrar) { db.CierraRecordset(rs); return; }
            // A key with no row gets a new one, filled by the same field assignments as an update.
            rs.AddNew();
        } else if (borrar) {
            rs.Delete();
            db.CierraRecordset(rs);
            return;
        } else {
            rs.MoveFirst();
        }
        const auto fijar = [&](const char* campo, const Variant& v) {
            // Each field is set on its own, so one failing assignment does not stop the others or
            // the Update.
            try { rs[QString::fromLatin1(campo)].SetValue(v); } catch (...) {}
        };
        fijar("Grupo", grupo);
        // The key is stored trimmed and upper-cased, whatever case the caller passed.
        fijar("Clave", clave.trimmed().toUpper());
        QString texto = valor.toString();
        fijar("valor", recortar ? texto.trimmed() : texto);
        fijar("PoliticaNegocio", politica);
        // An empty valorAux leaves any stored VALORAUX as it was, so this path never clears that
        // column.
        if (!valorAux.isEmpty()) fijar("ValorAux", (recortar || auxRecortado) ? valorAux.trimmed() : valorAux);
        try { rs.Update(); } catch (...) {}
    } catch (...) {
    }
    try {
        if (rs.State() == ado::adStateOpen) db.CierraRecordset(rs);
    } catch (...) {
    }
}
}  // namespace

QString Cfg(const QString& clave, QString& aux, const QString& grupo) {
    DB_Dll& db = gDbPrincipal();
    if (!db.gOpenFlag) return QString();
    const QString tabla = Tabla();
    // Only a sales program uses the cache; every other program queries the table on each call.
    const bool conCache = EsProgramaVentas();
    if (conCache) {
        QString v, a;
        if (CfgCacheObtener(clave, v, a, grupo)) {
            aux = a;
            return v;
        }
    }
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + Literal(clave.trimmed());
    // Group DATOS drops the group condition, so the query matches a row of any group. The result
    // is still cached under group DATOS, and later Cfg calls for that key are answered from
    // memory.
    if (!EsDatos(grupo)) sql += QStringLiteral("' AND GRUPO ='") + Literal(grupo);
    sql += u'\'';
    const QString v = LeerValor(db, sql, clave, aux, QStringLiteral("Cfg"), false);
    // The result is cached even when it is the " " of a missing row or the empty text of a failed
    // read, so the key is not queried again until it is invalidated.
    if (conCache) CfgCacheGuardar(clave, v, aux, grupo);
    return v;
}

QString Cfg(const QString& clave, const QString& grupo) {
    QString aux;
    return Cfg(clave, aux, grupo);
}

void GrabaCfg(const QString& clave, const Variant& valor, const QString& valorAux, bool politica,
              const QString& grupo, bool recortar, bool borrar) {
    // The same table Cfg reads: a blank table name would lose the write without a word.
    QString sql = QStringLiteral("SELECT * FROM ") + Tabla() + QStringLiteral(" with(nolock)  WHERE CLAVE = '") +
                  Literal(clave);
    if (!EsDatos(grupo)) sql += QStringLiteral("' AND GRUPO = '") + Literal(grupo);
    sql += u'\'';
    GrabarFila(gDbPrincipal(), sql, clave, valor, valorAux, politica, grupo, recortar, false, borrar);
    // Dropping the cached entry after the write makes the next Cfg read the row again; a blank key
    // clears the whole cache.
    CfgCacheInvalidar(clave, grupo);
}

QString CfgVL(const QString& clave, QString& aux) {
    const QString sql = QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = '") +
                        Literal(clave.trimmed()) + u'\'';
    // This always uses the fixed table TA_CONFIGURACION on the statistics database, whatever
    // gTablaConfig holds, and the result is never cached.
    return LeerValor(gDbStats(), sql, clave, aux, QStringLiteral("CfgVL"), true);
}

void GrabaCfgVL(const QString& clave, const Variant& valor, const QString& valorAux, bool politica,
                const QString& grupo, bool recortar) {
    const QString sql = QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = '") +
                        Literal(clave) + u'\'';
    // auxRecortado is true here, so VALORAUX is trimmed even when recortar is false.
    GrabarFila(gDbStats(), sql, clave, valor, valorAux, politica, grupo, recortar, true, false);
}

// ---- Cache ----

bool EsProgramaVentas() {
    // Names are compared without folder or extension and without regard to case: a running
    // VENTAS.EXE matches the entry "ventas" as well as "c:/x/Ventas.exe".
    const QString exe = QFileInfo(Sistema::NombreEjecutable()).completeBaseName().toUpper();
    for (const QString& p : ProgramasConCache())
        if (QFileInfo(p).completeBaseName().toUpper() == exe) return true;
    return false;
}

void FijarProgramasConCache(const QStringList& ejecutables) { ProgramasConCache() = ejecutables; }

void CfgCacheCrear() {
    if (!gCfgCache()) gCfgCache().emplace();
}

QString CfgCacheClave(const QString& clave, const QString& grupo) {
    // All three parts are trimmed and upper-cased, so "ta_configuracion" and "TA_CONFIGURACION"
    // share entries. For example, key " MaxDto " in DATOS gives TA_CONFIGURACION|DATOS|MAXDTO.
    return Tabla().trimmed().toUpper() + u'|' + grupo.trimmed().toUpper() + u'|' + clave.trimmed().toUpper();
}

bool CfgCacheObtener(const QString& clave, QString& valor, QString& aux, const QString& grupo) {
    CfgCacheCrear();
    const auto it = gCfgCache()->datos.constFind(CfgCacheClave(clave, grupo));
    if (it == gCfgCache()->datos.constEnd()) return false;
    valor = it->first;
    aux = it->second;
    return true;
}

void CfgCacheGuardar(const QString& clave, const QString& valor, const QString& aux, const QString& grupo) {
    CfgCacheCrear();
    gCfgCache()->datos.insert(CfgCacheClave(clave, grupo), {valor, aux});
}

void CfgCacheInvalidar(const QString& clave, const QString& grupo) {
    if (!gCfgCache()) return;
    // A blank key empties the whole cache and clears the preload mark, so the next preload runs
    // even without forzar.
    if (clave.trimmed().isEmpty()) {
        gCfgCache()->datos.clear();
        gCfgCache()->precargada = false;
        return;
    }
    gCfgCache()->datos.remove(CfgCacheClave(clave, grupo));
}

void CfgCachePrecargarConfiguracion(bool forzar) {
    if (!EsProgramaVentas() || !gDbPrincipal().gOpenFlag) return;
    const QString tabla = Tabla();
    CfgCacheCrear();
    if (gCfgCache()->precargada && !forzar) return;
    // The cache is emptied before the read, so a failure part way leaves only the rows read so
    // far, with precargada still false.
    gCfgCache()->datos.clear();
    const QString lim = QStringLiteral("8000");
    const QString sql = QStringLiteral("SELECT CLAVE, GRUPO,") + QStringLiteral(" CASE WHEN DATALENGTH(VALOR) > ") + lim +
                        QStringLiteral(" THEN NULL ELSE VALOR END AS VALOR,") +
                        QStringLiteral(" CASE WHEN DATALENGTH(VALORAUX) > ") + lim +
                        QStringLiteral(" THEN NULL ELSE VALORAUX END AS VALORAUX,") +
                        QStringLiteral(" CASE WHEN DATALENGTH(VALOR) > ") + lim +
                        QStringLiteral(" OR DATALENGTH(VALORAUX) > ") + lim +
                        QStringLiteral(" THEN 1 ELSE 0 END AS Excedido,") +
                        QStringLiteral(" DATALENGTH(VALOR) AS BytesValor, DATALENGTH(VALORAUX) AS BytesValorAux") +
                        QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)");
    ado::Recordset rs;
    try {
        gDbPrincipal().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        if (rs.State() != ado::adStateOpen) return;
        while (!rs.Eof()) {
            QString grupo = rs[QStringLiteral("Grupo")].Value().toString().trimmed();
            // Rows with a blank group are cached under DATOS, the group Cfg uses by default.
            if (grupo.isEmpty()) grupo = QStringLiteral("DATOS");
            // Rows over the limit are read one by one by Cfg when asked for.
            if (rs[QStringLiteral("Excedido")].Value().toInt() != 1)
                CfgCacheGuardar(rs[QStringLiteral("Clave")].Value().toString(),
                                rs[QStringLiteral("valor")].Value().toString(),
                                rs[QStringLiteral("ValorAux")].Value().toString(), grupo);
            rs.MoveNext();
        }
        gDbPrincipal().CierraRecordset(rs);
        gCfgCache()->precargada = true;
    } catch (...) {
        try {
            if (rs.State() == ado::adStateOpen) rs.Close();
        } catch (...) {
        }
    }
}

int CfgCacheEntradas() { return gCfgCache() ? int(gCfgCache()->datos.size()) : 0; }
bool CfgCachePrecargada() { return gCfgCache() && gCfgCache()->precargada; }
// After a reset, the next lookup or store creates an empty cache again, not marked as preloaded.
void CfgCacheDescartar() { gCfgCache().reset(); }
