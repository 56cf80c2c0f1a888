/*
 * Adapts statements written in SQL Server's dialect to Oracle by plain text substitution, and
 * splits a batch into single statements. Dialecto runs a fixed pipeline over one statement: TOP to
 * ROWNUM, LEN, brackets to double quotes, quoted dates to TO_DATE, function renames, empty-text
 * comparisons to IS NULL, then style 103 patterns. TopYLen is a narrower rewrite of TOP and LEN
 * alone. A batch goes through NormalizaLote first, then SiguienteSentencia takes statements off
 * its front until none is left. Unbalanced quotes or a TOP with nothing after its limit raise
 * std::invalid_argument.
 */
#include "platform/ado/odbc/Oracle.h"

#include "platform/Conversiones.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace ado {

// Trimmed and matched by prefix, so leading blanks and any text after the provider's name still
// count.
bool EsProveedorOracle(const QString& proveedor) {
    const QString p = proveedor.trimmed();
    return p.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("MSDAORA"), Qt::CaseInsensitive);
}

namespace oracle {
namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;
// The starting minimum of the keyword search in SiguienteSentencia; a result still equal to it
// means no keyword was found.
constexpr qsizetype kNinguna = 1999999;  // a bound that was not found

// The platform's invalid-argument error, raised where the old rewrite failed on a bad text.
[[noreturn]] void ArgumentoNoValido() { throw std::invalid_argument("Invalid procedure call or argument"); }

bool EsLen(const QString& t) { return t.toUpper() == QLatin1String("LEN"); }

// Words as runs of anything but blanks, tabs and line ends.
int ContarPalabras(const QString& texto) {
    // Counts the starts of words: "  LEN " gives 1, "SELECT a" gives 2.
    int n = 0;
    bool enPalabra = false;
    for (QChar ch : texto) {
        const bool blanco = ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
        if (!blanco && !enPalabra) ++n;
        enPalabra = !blanco;
    }
    return n;
}

// TOP n into ROWNUM: the limit joins the WHERE clause, before GROUP BY / ORDER BY.
QString LimiteDeFilas(const QString& t) {
    // "SELECT TOP 5 a FROM t WHERE x=1 ORDER BY a" gives limit "5", tail "ORDER BY a" and " AND
    // ROWNUM <= 5", so the result is "SELECT  a FROM t WHERE x=1    AND ROWNUM <= 5  ORDER BY a".
    const qsizetype top = t.indexOf(QLatin1String("top"), 0, CI);
    const QString cabeza = t.left(top);
    const QString resto = t.mid(top + 3).trimmed();
    const qsizetype blanco = resto.indexOf(u' ');
    // No blank after the limit means nothing follows TOP n.
    if (blanco < 0) ArgumentoNoValido();
    const QString limite = resto.left(blanco);
    QString cuerpo = resto.mid(blanco + 1);
    QString cola;
    qsizetype p = t.indexOf(QLatin1String(" GROUP BY "), 0, CI);
    if (p < 0) p = t.indexOf(QLatin1String("ORDER BY "), 0, CI);
    if (p >= 0) cola = t.mid(p);
    const QString condicion = (t.contains(QLatin1String(" WHERE "), CI) ? QStringLiteral(" AND ROWNUM <= ")
                                                                        : QStringLiteral(" WHERE ROWNUM <= ")) +
                              limite;
    // The tail is taken out of the body so that it appears only once, after the ROWNUM condition.
    if (!cola.trimmed().isEmpty()) cuerpo.replace(cola.trimmed(), QStringLiteral(" "), CI);
    return cabeza + u' ' + cuerpo + u' ' + condicion + u' ' + u' ' + cola;
}

// Day, month and year (and an optional time), as the workstation writes dates, or the ISO form
// of the system's date literal. Plain numbers and times alone are not dates here.
std::optional<QDateTime> FechaDeLiteral(const QString& s) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2,4}|\\d{4}-\\d{2}-\\d{2})([ T]\\d{1,2}:\\d{2}(:\\d{2})?)?\\s*$"));
    // The pattern gate keeps Conv::LeerFecha from reading plain numbers or times as dates.
    if (!re.match(s).hasMatch()) return std::nullopt;
    return Conv::LeerFecha(s);
}

// Every quoted literal that is a date becomes TO_DATE(...). A time of day is kept: writing the
// date alone would drop it.
QString LiteralesDeFecha(QString t) {
    // An odd count of quotes means an unclosed literal; checking it here also guarantees every
    // opening quote found below has a closing one.
    if (t.count(u'\'') % 2 != 0) ArgumentoNoValido();
    QStringList vistos;
    QStringList literales;
    // Collects the text between each pair of quotes: "a='x' AND b='01/02/2020'" gives x and
    // 01/02/2020.
    for (qsizetype i = t.indexOf(u'\''); i >= 0;) {
        const qsizetype fin = t.indexOf(u'\'', i + 1);
        literales << t.mid(i + 1, fin - i - 1);
        i = t.indexOf(u'\'', fin + 1);
    }
    for (const QString& lit : std::as_const(literales)) {
        // Repeats are skipped because the replace below already substitutes every occurrence.
        if (vistos.contains(lit)) continue;
        vistos << lit;
        const auto f = FechaDeLiteral(lit);
        if (!f) continue;
        const bool conHora = f->time() != QTime(0, 0);
        const QString valor = conHora ? f->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : f->toString(QStringLiteral("dd/MM/yyyy"));
        const QString patron = conHora ? QStringLiteral("'DD/MM/YYYY HH24:MI:SS'") : QStringLiteral("'DD/MM/YYYY'");
        // '2020-03-15' becomes TO_DATE('15/03/2020','DD/MM/YYYY'); midnight counts as no time of
        // day.
        t.replace(u'\'' + lit + u'\'', QStringLiteral("TO_DATE('") + valor + QStringLiteral("',") + patron + u')', CI);
    }
    // A literal that was already wrapped stays wrapped once.
    while (t.contains(QLatin1String("TO_DATE(TO_DATE("), CI)) {
        t.replace(QLatin1String("TO_DATE(TO_DATE("), QLatin1String("TO_DATE("), CI);
        t.replace(QLatin1String("'DD/MM/YYYY'),'DD/MM/YYYY')"), QLatin1String("'DD/MM/YYYY')"), CI);
        t.replace(QLatin1String("'DD/MM/YYYY HH24:MI:SS'),'DD/MM/YYYY HH24:MI:SS')"),
                  QLatin1String("'DD/MM/YYYY HH24:MI:SS')"), CI);
    }
    return t;
}

// CONVERT(...,103) turned into TO_CHAR(...,103) gets Oracle's pattern for that style.
QString Estilo103(QString t) {
    // The nearest "(" before each "103" must open TO_CHAR(; after the replacement the search skips
    // the 12 characters of the inserted pattern.
    for (qsizetype p = t.indexOf(QLatin1String("103")); p >= 0;) {
        const qsizetype par = t.lastIndexOf(u'(', p);
        if (par >= 7 && t.mid(par - 7, 8).compare(QLatin1String("TO_CHAR("), CI) == 0) {
            t.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
            p = t.indexOf(QLatin1String("103"), p + 12);
        } else {
            p = t.indexOf(QLatin1String("103"), p + 3);
        }
    }
    return t;
}

}  // namespace

QString Dialecto(const QString& valor) {
    // A single word is only checked for LEN, so column or table names pass unchanged.
    if (ContarPalabras(valor) <= 1) return EsLen(valor) ? QStringLiteral("LENGTH") : valor;

    QString t = valor;
    if (t.contains(QLatin1String("top "), CI)) t = LimiteDeFilas(t);
    // LEN after a blank, with up to four blanks before its parenthesis.
    static const QRegularExpression reLen(QStringLiteral(" LEN {0,4}\\("), QRegularExpression::CaseInsensitiveOption);
    t.replace(reLen, QStringLiteral(" LENGTH("));
    t.replace(u'[', u'"').replace(u']', u'"');
    t = LiteralesDeFecha(t);
    t.replace(QLatin1String("Charindex"), QLatin1String("InStr"), CI);
    t.replace(QLatin1String("CONVERT(NVARCHAR,"), QLatin1String("TO_CHAR("), CI);
    t.replace(QLatin1String("CONVERT(INT,"), QLatin1String("TO_NUMBER("), CI);
    // Only the text from the first WHERE onward is changed: "WHERE a = ''" becomes "WHERE a  IS
    // NULL ".
    const qsizetype where = t.indexOf(QLatin1String("WHERE "), 0, CI);
    if (where >= 0) {
        QString condicion = t.mid(where);
        condicion.replace(QLatin1String("= ''"), QLatin1String(" IS NULL "), CI);
        condicion.replace(QLatin1String("=''"), QLatin1String(" IS NULL "), CI);
        t = t.left(where) + condicion;
    }
    // Runs after the CONVERT renames: CONVERT(NVARCHAR,d,103) is TO_CHAR(d,103) by now and becomes
    // TO_CHAR(d,'DD/MM/YYYY').
    t = Estilo103(t);
    t.replace(QLatin1String("SUBSTRING("), QLatin1String("SUBSTR("), CI);
    t.replace(QLatin1String("ISNULL("), QLatin1String("NVL("), CI);
    return t;
}

QString TopYLen(const QString& sql) {
    if (ContarPalabras(sql) <= 1) return EsLen(sql) ? QStringLiteral("LENGTH") : sql;
    if (!sql.contains(QLatin1String("top "), CI)) return sql;
    const qsizetype top = sql.indexOf(QLatin1String("top"), 0, CI);
    const qsizetype asterisco = sql.indexOf(u'*', top + 3);
    if (asterisco < 0) ArgumentoNoValido();
    // The limit is the raw text between "top" and "*": "SELECT TOP 10 * FROM t" gives "SELECT  *
    // FROM t WHERE ROWNUM <=  10 ".
    const QString limite = sql.mid(top + 3, asterisco - top - 3);
    return sql.left(top) + QStringLiteral(" * ") + sql.mid(asterisco + 1) + QStringLiteral(" WHERE ROWNUM <= ") + limite;
}

QString QuitaSentenciasNoOracle(QString& sql) {
    // Clears the caller's string as well as returning it.
    if (sql.contains(QLatin1String("SET NOCOUNT"), CI) || sql.contains(QLatin1String("IF NOT EXIST"), CI)) sql.clear();
    return sql;
}

QString NormalizaLote(const QString& lote) {
    // Longer forms come before their prefixes: replacing "BEGIN TRANS" first would turn "BEGIN
    // TRANSACTION" into "SET TRANSACTIONACTION"; line-end forms of GO come before a lone "\r"
    // becomes a blank.
    static const std::pair<const char*, const char*> normaliza[] = {
        {"SET NOCOUNT ON", ""},          {"SET NOCOUNT OFF", ""},
        {" GO ", " "},                   {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},             {"\r", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"}, {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},         {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},     {"ROLLBACK TRANS", "ROLLBACK"},
    };
    QString t = lote;
    for (const auto& [de, a] : normaliza) t.replace(QLatin1String(de), QLatin1String(a), CI);
    return t;
}

std::optional<QString> SiguienteSentencia(QString& t) {
    static const char* const claves[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                         "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST", "GRANT "};
    // The lowest position at or after `desde` of any keyword, counted only when beyond `mayorQue`.
    const auto primera = [&t](qsizetype desde, qsizetype mayorQue) {
        qsizetype m = kNinguna;
        for (const char* k : claves) {
            const qsizetype p = t.indexOf(QLatin1String(k), desde, CI);
            if (p >= 0 && p > mayorQue && p < m) m = p;
        }
        return m;
    };
    const qsizetype inicio = primera(0, -1);
    if (inicio == kNinguna) return std::nullopt;
    // Searching past `inicio` keeps the statement's own keyword from ending it: "INSERT INTO a
    // VALUES(1) UPDATE b SET c=1" yields the INSERT and leaves "UPDATE b SET c=1".
    const qsizetype siguiente = primera(inicio + 1, inicio);
    const QString sentencia = (siguiente == kNinguna ? t.mid(inicio) : t.mid(inicio, siguiente - inicio)).trimmed();
    // The last statement empties the batch.
    t = siguiente == kNinguna ? QString() : t.mid(siguiente);
    return sentencia;
}

}  // namespace oracle
}  // namespace ado
