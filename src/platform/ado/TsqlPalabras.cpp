// The word lists that the batch splitter and the rewrites share.
#include "platform/ado/TsqlPalabras.h"

namespace ado::tsql {

// True only for a word token that matches one of the listed texts, compared through Tok::es. An
// empty list never matches.
bool EnLista(const Tok& t, std::initializer_list<const char*> l) {
    // Other kinds of token never match, even when their text spells a listed word.
    if (t.k != K::Palabra) return false;
    for (const char* p : l)
        if (t.es(p)) return true;
    return false;
}

bool EsOpcionSesion(const Tok& t) {
    return EnLista(t, {"QUOTED_IDENTIFIER", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS", "ARITHABORT",
                       "CONCAT_NULL_YIELDS_NULL", "NUMERIC_ROUNDABORT", "NOCOUNT", "XACT_ABORT", "DATEFORMAT",
                       "LANGUAGE", "TRANSACTION", "IMPLICIT_TRANSACTIONS", "ROWCOUNT", "LOCK_TIMEOUT",
                       "DEADLOCK_PRIORITY", "ANSI_NULL_DFLT_ON", "CURSOR_CLOSE_ON_COMMIT", "TEXTSIZE",
                       "ANSI_DEFAULTS", "DATEFIRST", "FMTONLY", "NOEXEC", "STATISTICS", "SHOWPLAN_ALL",
                       "SHOWPLAN_TEXT", "FORCEPLAN", "IDENTITY_INSERT", "CONTEXT_INFO", "ANSI_NULL_DFLT_OFF"});
}

bool EsInicio(const Tok& t) {
    return EnLista(t, {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK", "CREATE", "DROP", "ALTER", "EXEC",
                       "EXECUTE", "TRUNCATE"});
}

bool EsPalabraClave(const Tok& t) {
    return EnLista(t, {"WHERE", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "JOIN", "ON", "GROUP", "ORDER",
                       "HAVING", "UNION", "WITH", "SET", "VALUES", "AS", "AND", "OR", "SELECT", "FROM", "LIMIT",
                       "EXCEPT", "INTERSECT", "NATURAL", "USING", "DEFAULT", "NOT", "IN", "IS", "LIKE", "BETWEEN",
                       "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "INTO", "DISTINCT", "TOP", "BY", "DESC",
                       "ASC", "NULL", "OUTPUT"});
}

// Expects a quoted token with its opening and closing quote. It drops the first and last character
// and undoes the doubled quotes inside. For example, 'it''s' becomes it's.
QString SinComillas(QStringView t) {
    // The two characters dropped are the delimiters, whatever they are. Only the inner text is
    // kept.
    const QStringView dentro = t.mid(1, t.size() - 2);
    QString s = dentro.toString();
    // The replace runs only when a quote is present. Each '' pair becomes one ', so the four
    // characters '''' become the single character '.
    if (dentro.contains(u'\'')) s.replace(QLatin1String("''"), QLatin1String("'"));
    return s;
}

}  // namespace ado::tsql
