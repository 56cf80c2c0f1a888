// The word lists that the batch splitter and the rewrites share.
#include "platform/ado/tsql/TsqlPalabras.h"

namespace ado::tsql {

// Only a word token can match; each entry is tried with Tok::es and the first match returns true,
// so an empty list gives false.
bool EnLista(const Tok& t, std::initializer_list<const char*> l) {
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
                       "SHOWPLAN_TEXT", "SHOWPLAN_XML", "FORCEPLAN", "IDENTITY_INSERT", "CONTEXT_INFO",
                       "ANSI_NULL_DFLT_OFF", "PARSEONLY", "ARITHIGNORE", "REMOTE_PROC_TRANSACTIONS",
                       "QUERY_GOVERNOR_COST_LIMIT", "OFFSETS"});
}

// Returns 156 with the keyword wording when x is in EsReservada's list, else 102 with the plain
// wording. In both, x's own text is quoted as it was written.
long CercaDe(const Tok& x, QString& mensaje) {
    if (EsReservada(x)) {
        mensaje = QString("Incorrect syntax near the keyword '%1'.").arg(x.t.toString());
        return 156;
    }
    mensaje = QString("Incorrect syntax near '%1'.").arg(x.t.toString());
    return 102;
}

bool EsInicio(const Tok& t) {
    return EnLista(t, {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK", "SAVE", "CREATE", "DROP", "ALTER",
                       "EXEC", "EXECUTE", "TRUNCATE"});
}

bool EsPalabraClave(const Tok& t) {
    return EnLista(t, {"WHERE", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "JOIN", "ON", "GROUP", "ORDER",
                       "HAVING", "UNION", "WITH", "SET", "VALUES", "AS", "AND", "OR", "SELECT", "FROM", "LIMIT",
                       "EXCEPT", "INTERSECT", "NATURAL", "USING", "DEFAULT", "NOT", "IN", "IS", "LIKE", "BETWEEN",
                       "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "INTO", "DISTINCT", "TOP", "BY", "DESC",
                       "ASC", "NULL", "OUTPUT"});
}

bool EsReservada(const Tok& t) {
    return EnLista(t, {"ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN",
                       "BREAK", "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED",
                       "COALESCE", "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE",
                       "CONTINUE", "CONVERT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
                       "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE", "DBCC", "DEALLOCATE", "DECLARE",
                       "DEFAULT", "DELETE", "DENY", "DESC", "DISK", "DISTINCT", "DISTRIBUTED", "DOUBLE", "DROP", "DUMP",
                       "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL",
                       "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM", "FULL",
                       "FUNCTION", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IDENTITY_INSERT",
                       "IDENTITYCOL", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY",
                       "KILL", "LEFT", "LIKE", "LINENO", "LOAD", "MERGE", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT",
                       "NULL", "NULLIF", "OF", "OFF", "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY",
                       "OPENROWSET", "OPENXML", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "PLAN",
                       "PRECISION", "PRIMARY", "PRINT", "PROC", "PROCEDURE", "PUBLIC", "RAISERROR", "READ", "READTEXT",
                       "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE", "RESTRICT", "RETURN", "REVERT", "REVOKE",
                       "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA", "SELECT",
                       "SESSION_USER", "SET", "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE",
                       "TABLESAMPLE", "TEXTSIZE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE",
                       "TRY_CONVERT", "TSEQUAL", "UNION", "UNIQUE", "UNPIVOT", "UPDATE", "UPDATETEXT", "USE", "USER",
                       "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE", "WHILE", "WITH", "WRITETEXT"});
}

bool EsSentenciaSqlite(const Tok& t) {
    // SQLite's statements are these and the ones the server shares (SELECT, INSERT, CREATE...);
    // any other first word fails in SQLite as well.
    return EnLista(t, {"PRAGMA", "VACUUM", "ATTACH", "DETACH", "ANALYZE", "REINDEX", "SAVEPOINT", "RELEASE",
                       "REPLACE", "EXPLAIN", "END", "VALUES"});
}

// Every double quote is doubled before the name is wrapped, so a"b becomes "a""b" and cannot end
// the quoted name early.
QString Cita(const QString& nombre) {
    QString s = nombre;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

// Expects t to begin and end with its quote: the first and last characters are dropped whatever
// they are. Doubled quotes are undone only when a quote is left inside, as in 'it''s', which gives
// it's.
QString SinComillas(QStringView t) {
    const QStringView dentro = t.mid(1, t.size() - 2);
    QString s = dentro.toString();
    if (dentro.contains(u'\'')) s.replace(QLatin1String("''"), QLatin1String("'"));
    return s;
}

// A blank goes in only when s ends in '-' and p starts with '-' or '>', or s ends in '/' and p
// starts with '*'. For example, s = "a-" and p = "-1" give "a- -1"; every other pair is joined as
// it stands.
void Pega(QString& s, QStringView p) {
    if (!s.isEmpty() && !p.isEmpty() &&
        ((s.back() == u'-' && (p.front() == u'-' || p.front() == u'>')) || (s.back() == u'/' && p.front() == u'*')))
        s += u' ';
    s += p;
}

bool AcabaLaLista(const Tok& t) {
    return EnLista(t, {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT", "OPTION", "INTO", "FOR"});
}

// Trace SELECT TOP ( 5 ) PERCENT WITH TIES x, from 0: TOP moves i to the parenthesis at 2, which
// closes at 4. The ++i then gives 5 (PERCENT), then 6, and WITH TIES moves it to 8 (x). A bare TOP
// count is taken as exactly one token. The result is b when nothing follows.
int InicioDeLista(const std::vector<Tok>& tk, int select, int b) {
    int i = select + 1;
    if (i < b && (tk[size_t(i)].es("DISTINCT") || tk[size_t(i)].es("ALL"))) ++i;
    if (i < b && tk[size_t(i)].es("TOP")) {
        ++i;
        if (i < b && tk[size_t(i)].k == K::Abre) {
            // To its closing parenthesis (the last token when it has none).
            const int abre = i;
            // With no closing parenthesis, i is set to the last token so that the ++i below gives
            // b.
            i = b - 1;
            for (int j = abre + 1; j < b; ++j)
                if (tk[size_t(j)].k == K::Cierra && tk[size_t(j)].prof == tk[size_t(abre)].prof) {
                    i = j;
                    break;
                }
        }
        ++i;
        if (i < b && tk[size_t(i)].es("PERCENT")) ++i;
        if (i + 1 < b && tk[size_t(i)].es("WITH") && tk[size_t(i) + 1].es("TIES")) i += 2;
    }
    return i;
}

int UltimoDelNombre(const std::vector<Tok>& tk, int i, int b) {
    while (i + 2 < b && tk[size_t(i) + 1].k == K::Punto) i += 2;
    return i;
}

std::vector<int> AliasesConIgual(const std::vector<Tok>& tk, int a, int b) {
    std::vector<int> r;
    // lista[d] is nonzero while the tokens at depth d are in a select list. A comma at that depth
    // then starts an item.
    std::vector<char> lista;  // by depth: inside a select list
    for (int i = a; i < b; ++i) {
        const Tok& t = tk[size_t(i)];
        const size_t d = size_t(t.prof);
        // The size is kept at d + 2 or more so that an opening parenthesis can clear lista[d + 1].
        if (lista.size() <= d + 1) lista.resize(d + 2, 0);
        int item = -1;
        if (t.es("SELECT")) {
            lista[d] = 1;
            item = InicioDeLista(tk, i, b);
        } else if (t.k == K::Abre) {
            // The flag one level deeper is cleared so that commas inside a parenthesis, such as
            // the arguments of f(a, b), are not taken as starts of items. It also keeps the flag
            // of an earlier subquery at that depth from carrying over.
            lista[d + 1] = 0;
        } else if (lista[d] && t.k == K::Coma) {
            item = i + 1;
        } else if (lista[d] && AcabaLaLista(t)) {
            lista[d] = 0;
        }
        // item, item + 1 and item + 2 must all lie before b.
        if (item < 0 || item + 2 >= b) continue;
        const Tok& x = tk[size_t(item)];
        const bool nombre = x.k == K::Cadena || x.k == K::Ident || (x.k == K::Palabra && !EsReservada(x));
        // The name must be at the depth of the SELECT or comma that started the item. A second '='
        // after the first, as in a = = b, rejects the item. In SELECT total = a + b, x FROM t,
        // only total's index is kept.
        if (nombre && x.prof == t.prof && tk[size_t(item) + 1].esOp('=') && !tk[size_t(item) + 2].esOp('='))
            r.push_back(item);
    }
    return r;
}

}  // namespace ado::tsql
