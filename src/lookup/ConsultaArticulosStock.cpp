/*
 * Builds the text of the article lookup that joins stock. ArmarConsultaArticulosStock splits the
 * caller's condition in two. The depot part goes into the ON clause of the LEFT JOIN, and the rest
 * goes into the WHERE. The column list, the extra join and the search column are rewritten to the
 * alias A. Because the depot test sits in the join and not in the WHERE, an article with no stock
 * row for that depot still yields a row, with null stock columns.
 */
#include "lookup/ConsultaArticulosStock.h"

#include "platform/Conversiones.h"

#include <QStringList>

namespace {
constexpr auto kSinMayusculas = Qt::CaseInsensitive;

QString Reemplazar(QString texto, const QString& viejo, const QString& nuevo) {
    return texto.replace(viejo, nuevo, kSinMayusculas);
}
}  // namespace

QString EscaparComillas(const QString& texto) {
    QString r = texto;
    return r.replace(QLatin1String("'"), QLatin1String("''"));
}

QString OpcionesSesionSQL() {
    return QStringLiteral("SET QUOTED_IDENTIFIER ON; SET ANSI_NULLS ON; SET ANSI_PADDING ON; SET ANSI_WARNINGS ON; "
                          "SET ARITHABORT ON; SET CONCAT_NULL_YIELDS_NULL ON; SET NUMERIC_ROUNDABORT OFF; ");
}

bool RequiereJoinStock(const QString& tabla, const QString& columnas) {
    // The four names are searched anywhere in the column text, ignoring case. Any occurrence rules
    // the join out, even one inside a longer name.
    if (Conv::Trim(tabla).toUpper() != QLatin1String("STK_MA_ARTICULOS")) return false;
    for (const char* descripcion : {"DescFamilia", "DescRubro", "DescMarca", "DescProveedor"})
        if (columnas.contains(QLatin1String(descripcion), kSinMayusculas)) return false;
    return true;
}

QString AliasArticulo(const QString& texto) {
    return Reemplazar(Reemplazar(texto, QStringLiteral("STK_MA_ARTICULOS."), QStringLiteral("A.")),
                      QStringLiteral("V_MA_ARTICULOS."), QStringLiteral("A."));
}

QString ColumnasConsultaStock(const QString& columnas) {
    QStringList r;
    // The list is split on every comma, so a single column expression must not contain one.
    for (const QString& parte : columnas.split(u',')) {
        const QString e = AliasArticulo(Conv::Trim(parte));
        if (e.isEmpty()) continue;
        const QString m = e.toUpper();
        if (m == QLatin1String("DEPOSITO")) r << QStringLiteral("S.IdDeposito AS Deposito");
        else if (m == QLatin1String("STOCK")) r << QStringLiteral("ISNULL(CAST(S.CantidadUD AS decimal(15,2)),0) AS Stock");
        else if (m == QLatin1String("PUNTOPEDIDO")) r << QStringLiteral("A.PuntoPedido AS PuntoPedido");
        else if (!e.contains(u'(') && !e.contains(u'.')) r << QStringLiteral("A.") + e;
        else r << e;
    }
    return r.join(u',');
}

QString CondicionSinDeposito(const QString& condicion) {
    QString t = condicion;
    // Only the first "(DEPOSITO" group is removed, up to the first ")" after it. For example,
    // "SUSPENDIDO = 0 AND (Deposito = 3)" first becomes "SUSPENDIDO = 0 AND", and the trailing-AND
    // rule then leaves "SUSPENDIDO = 0".
    const qsizetype desde = t.indexOf(QLatin1String("(DEPOSITO"), 0, kSinMayusculas);
    if (desde >= 0) {
        const qsizetype hasta = t.indexOf(u')', desde);
        // With no closing parenthesis the text is kept whole, but the AND trims below still run on
        // it.
        if (hasta >= 0) t = Conv::Trim(t.left(desde) + t.mid(hasta + 1));
        if (t.startsWith(QLatin1String("AND "), kSinMayusculas)) t = Conv::Trim(t.mid(4));
        if (t.endsWith(QLatin1String(" AND"), kSinMayusculas)) t = Conv::Trim(t.left(t.size() - 4));
    }
    return AliasArticulo(t);
}

QString CondicionDeposito(const QString& condicion) {
    const qsizetype desde = condicion.indexOf(QLatin1String("(DEPOSITO"), 0, kSinMayusculas);
    if (desde < 0) return QString();
    const qsizetype hasta = condicion.indexOf(u')', desde);
    if (hasta < 0) return QString();
    return QStringLiteral(" AND ") +
           Reemplazar(condicion.mid(desde, hasta - desde + 1), QStringLiteral("Deposito"), QStringLiteral("S.IdDeposito"));
}

QString ArmarConsultaArticulosStock(long limite, const QString& columnas, const QString& join,
                                    const QString& campoBusqueda, const QString& texto, const QString& condicion,
                                    bool enCualquierParte) {
    const QString resto = CondicionSinDeposito(condicion);
    QString buscado = EscaparComillas(Conv::Trim(texto));
    QString campo = AliasArticulo(campoBusqueda);
    if (!campo.contains(u'.')) campo = QStringLiteral("A.") + campo;
    QString like;
    if (enCualquierParte) {
        // Quotes are already doubled before blanks become %. For example, "caja roja" searches
        // LIKE '%caja%roja%': both words, in that order, with anything between them.
        buscado.replace(u' ', u'%');
        like = campo + QStringLiteral(" LIKE '%") + buscado + QStringLiteral("%'");
    } else {
        like = campo + QStringLiteral(" LIKE '") + buscado + QStringLiteral("%'");
    }
    QString s = QStringLiteral("SELECT TOP ") + QString::number(limite) + u' ' + ColumnasConsultaStock(columnas) +
                QStringLiteral(" FROM V_MA_ARTICULOS A WITH(NOLOCK) ") + AliasArticulo(join) +
                QStringLiteral(" LEFT JOIN Stk_Stock_UDKG S WITH(NOEXPAND) ON A.IDARTICULO = S.IDArticulo") +
                CondicionDeposito(condicion) + QStringLiteral(" WHERE ") + like;
    // The LIKE is always the first term of the WHERE. The remaining condition follows it, tied
    // with AND.
    if (!Conv::Trim(resto).isEmpty()) s += QStringLiteral(" AND ") + resto;
    return s;
}
