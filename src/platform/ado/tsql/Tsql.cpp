// T-SQL batches for SQLite: split without ";" as the server does, then each statement rewritten
// token by token (literals, identifiers and comments are never touched by the rewrite).
//
// Splitting: at parenthesis depth 0 a statement starts at ";", at GO alone on its line, and at
// INSERT, UPDATE, DELETE, BEGIN, COMMIT, ROLLBACK, IF, CREATE, DROP, ALTER, EXEC, TRUNCATE,
// SET followed by a session option, and SELECT unless it continues an INSERT without VALUES, a
// CREATE VIEW, a WITH's common table expressions or a UNION. IF [NOT] EXISTS (q) takes the next
// statement with it. CREATE TRIGGER takes the rest of the batch (its body: see TraduceTrigger).
// Rewrites: table hints WITH(NOLOCK|NOEXPAND|...) and (NOLOCK) go; dbo. and this database's
// [db].dbo. go (another database is 208); "@Admin_" goes; TOP n [PERCENT] becomes LIMIT n at
// the end of that SELECT (TOP p PERCENT: LIMIT of the rows counted); ISNULL -> ifnull; LEFT/RIGHT( -> tsql_left/tsql_right;
// CONVERT/CAST -> tsql_convert('type', x, style, 'source type'); "+" -> "||" between texts,
// tsql_mas(a, b) where a type is unknown or a number meets a text; a / b and a % b ->
// tsql_divide(a, b) and tsql_resto(a, b) (8134 for 0, NULL over 0 NULL; tsql_divide_real for a "/"
// with a money, decimal or float operand, which then divides as real); ROUND -> tsql_round;
// DATEADD(part, n, d) -> tsql_dateadd('part', n, d);
// AVG of a whole-number column -> CAST(AVG(x) AS INTEGER); a text meeting a datetime ->
// tsql_fecha(text); DELETE t -> DELETE FROM t; INSERT t -> INSERT INTO t; TRUNCATE TABLE -> DELETE FROM
// (the IDENTITY then starts over); a select list's name = e -> e AS name;
// COLLATE TSQL_CI_AS after text literals (not in plain INSERT ... VALUES); literals become bound
// parameters so that one translation serves every statement of the same shape. SQLite's own
// statements (PRAGMA, VACUUM, ATTACH...) and SQLite's forms of the server's (CREATE VIRTUAL TABLE,
// RETURNING...) are refused as the server refuses them.
// Here: the batch translated statement by statement (Traduce, Construye) and the types of a
// view's columns. The splitter, the rewrites and the parameters have files of their own
// (docs/architecture.md lists them).

#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlParametros.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include "platform/ado/tsql/TsqlTrigger.h"
#include <QRegularExpression>
#include <optional>

namespace ado::tsql {

const char kAnidadoEnExceso[] =
    "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.";

namespace {

// The deepest nesting of parentheses a batch may have. The rewrites walk an expression once per
// level; past this the server's answer is 191.
constexpr int kProfundidadMaxima = 100;

bool DemasiadoProfundo(const std::vector<Tok>& tk) {
    for (const Tok& t : tk)
        if (t.prof > kProfundidadMaxima) return true;
    return false;
}

// The rewrites walk an operand back and forth within its parentheses, so a statement costs about
// each level's own tokens times all the tokens it holds. Past this bound that is seconds (an
// expression of 100,000 terms took minutes) for what SQLite's limits or the server refuse anyway.
constexpr int64_t kTrabajoMaximo = 250'000'000;

bool DemasiadoLargo(const std::vector<Tok>& tk, int a, int b) {
    struct Nivel { int inicio; int64_t propios; };
    std::vector<Nivel> niveles{{a, 0}};
    int64_t trabajo = 0;
    auto cierra = [&](int fin) {
        trabajo += niveles.back().propios * (fin - niveles.back().inicio);
        niveles.pop_back();
    };
    for (int i = a; i < b; ++i) {
        if (tk[i].k == K::Cierra && niveles.size() > 1) cierra(i);
        ++niveles.back().propios;
        if (tk[i].k == K::Abre) niveles.push_back({i, 0});
    }
    while (!niveles.empty()) cierra(b);
    return trabajo > kTrabajoMaximo;
}

QString Fuente(const QString& texto, const std::vector<Tok>& tk, int a, int b) {
    const qsizetype ini = tk[a].t.data() - texto.constData();
    const qsizetype fin = tk[b - 1].t.data() + tk[b - 1].t.size() - texto.constData();
    return texto.mid(ini, fin - ini);
}

// The server reads a batch that starts with a word it does not know as a call of the procedure of
// that name, with the arguments that follow (values, @p = value, OUTPUT, separated by commas;
// a bare word is a text). 0 when [j, b) reads so: the call fails when it runs (2812). Else the
// syntax error at the first token that does not.
long ArgumentosDeLlamada(const std::vector<Tok>& tk, int j, int b, QString& mensaje) {
    while (j < b) {
        if (tk[j].k == K::Variable && j + 1 < b && tk[j + 1].esOp('=')) {
            j += 2;
            if (j == b) return CercaDe(tk[j - 1], mensaje);
        }
        const Tok& x = tk[j];
        const bool valor = x.k == K::Cadena || x.k == K::Numero || x.k == K::Variable || x.k == K::Ident ||
                           x.es("NULL") || x.es("DEFAULT") || (x.k == K::Palabra && !EsReservada(x));
        if (!valor && (x.esOp('-') || x.esOp('+')) && j + 1 < b && tk[j + 1].k == K::Numero) ++j;
        else if (!valor) return CercaDe(x, mensaje);
        ++j;
        if (j < b && (tk[j].es("OUTPUT") || tk[j].es("OUT"))) ++j;
        if (j == b) return 0;
        if (tk[j].k != K::Coma) return CercaDe(tk[j], mensaje);
        if (++j == b) return CercaDe(tk[j - 1], mensaje);
    }
    return 0;
}

// SQLite's own forms of statements that start with a word the server knows: CREATE VIRTUAL or TEMP
// TABLE, ALTER TABLE ... RENAME, a table STRICT or WITHOUT ROWID, ON CONFLICT, RETURNING, and
// LIMIT on a write. The server's answer, or 0 when the statement has none of them.
long FormaDeSqlite(const std::vector<Tok>& tk, int a, int b, QString& mensaje) {
    const Tok& t = tk[a];
    if (t.es("CREATE") && a + 1 < b && EnLista(tk[a + 1], {"VIRTUAL", "TEMP", "TEMPORARY"})) {
        mensaje = QString("Unknown object type '%1' used in a CREATE, DROP, or ALTER statement.").arg(tk[a + 1].t.toString());
        return 343;
    }
    const bool tabla = (t.es("CREATE") || t.es("ALTER")) && a + 1 < b && tk[a + 1].es("TABLE");
    const bool escribe = t.es("UPDATE") || t.es("DELETE");
    for (int j = a + 1; j < b; ++j) {
        const Tok& x = tk[j];
        if (x.k != K::Palabra) continue;
        const bool fuera = x.prof == t.prof;
        if ((x.es("ON") && j + 1 < b && tk[j + 1].es("CONFLICT")) || (fuera && x.es("RETURNING")) ||
            (fuera && tabla && EnLista(x, {"STRICT", "WITHOUT", "RENAME"})) || (fuera && escribe && x.es("LIMIT")))
            return CercaDe(x, mensaje);
    }
    return 0;
}

// The first token of the (dotted) name that ends at `i`.
size_t InicioDelNombre(const std::vector<Tok>& tk, size_t i) {
    while (i >= 2 && tk[i - 1].k == K::Punto && (tk[i - 2].k == K::Palabra || tk[i - 2].k == K::Ident)) i -= 2;
    return i;
}

// The FROM of IS [NOT] DISTINCT FROM compares two values: what follows it is no table.
bool FromDeComparacion(const std::vector<Tok>& tk, size_t i) { return i > 0 && tk[i - 1].es("DISTINCT"); }

// What the refusal reads of a batch's structure, each in one pass over its tokens, so that a
// statement of many names costs its length: where each parenthesis closes, which commas separate
// the tables of a FROM, which names are common table expressions with a column list.
struct Estructura {
    std::vector<size_t> tras;       // for a "(": the token after its ")" (tk.size() when none)
    std::vector<char> entreTablas;  // for a ",": it separates the tables of a FROM
    std::vector<char> cte;          // for a name: a common table expression's, with its column list

    explicit Estructura(const std::vector<Tok>& tk)
        : tras(tk.size(), tk.size()), entreTablas(tk.size(), 0), cte(tk.size(), 0) {
        const size_t n = tk.size();
        std::vector<size_t> abiertos;
        // The clause each parenthesis level is in: a comma after FROM (before the next SELECT,
        // WHERE, BY...) of its own level separates tables. A new level starts knowing none.
        std::vector<char> enFrom(1, 0);
        for (size_t i = 0; i < n; ++i) {
            const Tok& x = tk[i];
            const size_t p = size_t(x.prof);
            if (enFrom.size() <= p + 1) enFrom.resize(p + 2, 0);
            if (x.k == K::Abre) {
                abiertos.push_back(i);
                enFrom[p + 1] = 0;
            } else if (x.k == K::Cierra) {
                if (!abiertos.empty()) {
                    tras[abiertos.back()] = i + 1;
                    abiertos.pop_back();
                }
            } else if (x.k == K::Coma) {
                entreTablas[i] = enFrom[p];
            } else if (x.es("FROM") && !FromDeComparacion(tk, i)) {
                enFrom[p] = 1;
            } else if (EnLista(x, {"SELECT", "WHERE", "BY", "HAVING", "SET", "VALUES", "INTO", "WITH"})) {
                enFrom[p] = 0;
            }
        }
        // WITH c (cols) AS (...), d (cols) AS (...): each list walked once, its bodies skipped.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (!tk[i].es("WITH")) continue;
            size_t j = i + 1;
            while (j < n && (tk[j].k == K::Palabra || tk[j].k == K::Ident)) {
                const size_t nombre = j;
                const bool lista = j + 1 < n && tk[j + 1].k == K::Abre;
                size_t k = lista ? tras[j + 1] : j + 1;
                if (!(k + 1 < n && tk[k].es("AS") && tk[k + 1].k == K::Abre)) break;
                if (lista) cte[nombre] = 1;
                j = tras[k + 1];
                if (!(j < n && tk[j].k == K::Coma)) break;
                ++j;
            }
        }
    }
};

// Whether the name at `i`, followed by "(", is no call: a table, view or common table expression
// with its column list, or a table with its hints.
bool NombreConLista(const std::vector<Tok>& tk, const Estructura& e, size_t i) {
    const size_t j = InicioDelNombre(tk, i);
    if (j == 0) return false;
    const Tok& antes = tk[j - 1];
    if (EnLista(antes, {"INTO", "TABLE", "VIEW", "REFERENCES"}) || antes.es("INSERT")) return true;
    // CREATE INDEX x ON t (cols)
    if (antes.es("ON") && j >= 2 && (tk[j - 2].k == K::Palabra || tk[j - 2].k == K::Ident)) {
        const size_t k = InicioDelNombre(tk, j - 2);
        if (k > 0 && tk[k - 1].es("INDEX")) return true;
    }
    if (e.cte[i]) return true;
    // FROM t (NOLOCK)
    if ((antes.es("FROM") && !FromDeComparacion(tk, j - 1)) || EnLista(antes, {"JOIN", "UPDATE"}) ||
        (antes.k == K::Coma && e.entreTablas[j - 1])) {
        const size_t tras = e.tras[i + 1];
        bool pistas = tras > i + 3;
        for (size_t k = i + 2; pistas && k + 1 < tras; ++k)
            pistas = tk[k].k == K::Coma || TablasDeSentencia::EsPista(tk[k]);
        return pistas;
    }
    return false;
}

// T-SQL's functions that SQLite has under the same name with other numbers of arguments, and
// those it keeps to fixed ones: CHAR and MAX of many values, SUBSTRING of two and COUNT of none
// would run SQLite's own. Another number is the server's 174 (189 for a range).
struct Aridad {
    const char* nombre;
    int minimo, maximo;
};
constexpr Aridad kAridades[] = {
    {"abs", 1, 1},   {"avg", 1, 1},       {"char", 1, 1},    {"charindex", 2, 3}, {"count", 1, 1},
    {"datalength", 1, 1}, {"iif", 3, 3},  {"len", 1, 1},     {"lower", 1, 1},     {"max", 1, 1},
    {"min", 1, 1},   {"nullif", 2, 2},    {"replace", 3, 3}, {"replicate", 2, 2}, {"round", 2, 3},
    {"space", 1, 1}, {"substring", 3, 3}, {"sum", 1, 1},     {"unicode", 1, 1},   {"upper", 1, 1},
    // SQLite's TRIM of a set of characters is no form of the server's (LTRIM's and RTRIM's are)
    {"trim", 1, 1}};

// The arguments of the call whose "(" is at `abre`: commas at its own depth, none between "()".
int Argumentos(const std::vector<Tok>& tk, size_t abre) {
    int comas = 0;
    size_t j = abre + 1;
    for (; j < tk.size() && !(tk[j].k == K::Cierra && tk[j].prof == tk[abre].prof); ++j)
        comas += tk[j].k == K::Coma && tk[j].prof == tk[abre].prof + 1;
    return j == abre + 1 ? 0 : comas + 1;
}

// Whether the word at `i` is a type's name, its size in the parenthesis: after CAST's AS, first in
// CONVERT, after a column's or a variable's name (CHAR(10) is a type there, CHAR(65) a call).
bool EsTipo(const std::vector<Tok>& tk, size_t i) {
    if (i == 0) return false;
    const Tok& antes = tk[i - 1];
    if (antes.es("AS") || antes.k == K::Ident || antes.k == K::Variable || (antes.k == K::Palabra && !EsReservada(antes)))
        return true;
    return antes.k == K::Abre && i >= 2 && (tk[i - 2].es("CONVERT") || tk[i - 2].es("TRY_CONVERT"));
}

// The server's collations that the engine compares as its own (case folded, accents kept), and
// the database's: COLLATE names one of them or is 448.
bool ColacionDelServidor(const QString& nombre) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9]+_)+CI_AS(_(KS|WS|SC|UTF8|VSS))*$|^(DATABASE|CATALOG)_DEFAULT$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(nombre).hasMatch();
}

// The calls above are read on the caller's tokens; SQLite is given them without what the
// translation takes out: table hints, dbo. and the database's name, the "@Admin_" prefix,
// CLUSTERED and NONCLUSTERED, and (in a trigger's body) each pseudo-table read bare becomes a
// parenthesis. Where that joins a name to a parenthesis (`ifnull WITH (NOLOCK) (NULL, 1)`,
// `tsql_identidad dbo.(...)`, `RAISE WITH (NOLOCK) (IGNORE)` in a trigger) SQLite would compile a
// call that no check saw: the server reads such text as a syntax error at the first token taken out, and so
// does the engine. A table's column list after its hints (INSERT INTO t WITH (TABLOCK) (a)) is
// no call. 0 when the batch has none.
long LlamadaOculta(const std::vector<Tok>& tk, QString& mensaje) {
    // Nothing to take out: the caller's tokens are SQLite's (most batches).
    bool quita = false, disparador = false;
    for (size_t i = 0; i < tk.size(); ++i) {
        const Tok& x = tk[i];
        const bool abre = i + 1 < tk.size() && tk[i + 1].k == K::Abre;
        const bool punto = i + 1 < tk.size() && tk[i + 1].k == K::Punto;
        disparador = disparador || (x.es("TRIGGER") && i > 0 && tk[i - 1].es("CREATE"));
        quita = quita || (x.es("WITH") && abre) || (x.k == K::Abre && i + 1 < tk.size() && TablasDeSentencia::EsPista(tk[i + 1])) ||
                (punto && (x.es("dbo") || (x.k == K::Ident && x.nombre().compare(u"dbo", Qt::CaseInsensitive) == 0))) ||
                (x.k == K::Variable && x.t.startsWith(QLatin1String("@admin_"), Qt::CaseInsensitive)) ||
                x.es("CLUSTERED") || x.es("NONCLUSTERED") || x.es("INSERTED") || x.es("DELETED");
    }
    if (!quita) return 0;
    std::vector<Tok> v;
    std::vector<int> origen;
    long nativo = 0;
    QString descarte;
    TablasDeSentencia::Limpia(tk, 0, int(tk.size()), QString(), v, &origen, nativo, descarte);
    // The schema's statements lose these words on their way to SQLite.
    for (size_t i = v.size(); i-- > 0;)
        if (v[i].es("CLUSTERED") || v[i].es("NONCLUSTERED")) {
            v.erase(v.begin() + qsizetype(i));
            origen.erase(origen.begin() + qsizetype(i));
        }
    std::optional<Estructura> estructura;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const Tok& x = v[i];
        const Tok& sig = v[i + 1];
        if (x.k != K::Ident && x.k != K::Palabra) continue;
        const bool reservada = EsReservada(x);
        const int o = origen[i];
        if (!reservada && disparador && (sig.es("INSERTED") || sig.es("DELETED")) &&
            !(i + 2 < v.size() && v[i + 2].k == K::Punto))
            return CercaDe(tk[size_t(origen[i + 1])], mensaje);
        if (sig.k != K::Abre || (origen[i + 1] == o + 1 && tk[size_t(o)].k != K::Variable)) continue;
        // PRIMARY KEY CLUSTERED (a), UNIQUE NONCLUSTERED (a): the index's kind, no call.
        if (reservada && origen[i + 1] == o + 2 && (tk[size_t(o) + 1].es("CLUSTERED") || tk[size_t(o) + 1].es("NONCLUSTERED")))
            continue;
        if (!estructura) estructura.emplace(v);
        if (NombreConLista(v, *estructura, i)) continue;
        return CercaDe(tk[size_t(o) + 1], mensaje);
    }
    return 0;
}

// The word LIKE at `i` compares the operand before it (NOT between them) with a pattern, which
// may stand in parentheses; only where no operand stands before it is LIKE( a call (SQLite's).
bool EsOperadorLike(const std::vector<Tok>& tk, size_t i) {
    if (!tk[i].es("LIKE") || i == 0) return false;
    size_t j = i - 1;
    if (tk[j].es("NOT") && j > 0) --j;
    const Tok& o = tk[j];
    // TOP's count is no operand: TOP leaves the text, and LIKE( would be SQLite's call.
    size_t antes = j;
    if (o.k == K::Cierra)
        while (antes > 0 && !(tk[antes].k == K::Abre && tk[antes].prof == o.prof)) --antes;
    if ((antes > 0 && tk[antes - 1].es("TOP")) || (o.es("TIES") && j > 0 && tk[j - 1].es("WITH"))) return false;
    return o.k == K::Ident || o.k == K::Cadena || o.k == K::Numero || o.k == K::Variable || o.k == K::Cierra ||
           (o.k == K::Palabra && (!EsReservada(o) || o.es("NULL") || o.es("END")));
}

// Whether a call of a function the server lacks stands before token `i` (a name before "(" that
// is no T-SQL function, type, keyword or table with its column list): the server's error is that
// call's, where the statement runs.
bool LlamadaAjenaAntes(const std::vector<Tok>& tk, const Estructura& e, size_t i) {
    for (size_t j = 0; j + 1 < i; ++j) {
        const Tok& x = tk[j];
        if ((x.k != K::Palabra && x.k != K::Ident) || tk[j + 1].k != K::Abre || EsReservada(x)) continue;
        if (muralla::FuncionDeTsql(x.nombre()) || EsTipo(tk, j) || NombreConLista(tk, e, j) || EsOperadorLike(tk, j)) continue;
        return true;
    }
    return false;
}

// What T-SQL text cannot hold, as the server answers it: a backtick or a control character
// outside a string (SQLite would read the one as a quote and the engine keeps the others for its
// own marks) is 102, and so are SQLite's == and IS between values (its -> never reaches it: see
// Pega); SQLite's CURRENT_TIME and CURRENT_DATE are 156 and a collation of SQLite's or unknown
// 448; a call of the translation's own functions (tsql_...), of SQLite's that T-SQL lacks (typeof,
// ifnull...) or of RAISE, anywhere in the batch, is 195, as for a function the server does not
// have, and a call of T-SQL's with another number of arguments 174. 0 when the batch has none.
long TextoAjeno(const std::vector<Tok>& tk, QString& mensaje) {
    std::optional<Estructura> estructura;  // read once, at the first name that needs it
    for (size_t i = 0; i < tk.size(); ++i) {
        const Tok& x = tk[i];
        const Tok* sig = i + 1 < tk.size() ? &tk[i + 1] : nullptr;
        if (x.k == K::Cadena && !CadenaCerrada(x.t)) {
            const qsizetype q = x.t.indexOf(u'\'');
            mensaje = QString("Unclosed quotation mark after the character string '%1'.").arg(x.t.mid(q + 1).toString());
            return 105;
        }
        if (x.k == K::Cadena) continue;
        for (const QChar c : x.t)
            if (c == u'`' ? x.k != K::Ident : c.unicode() < 0x20 || c.unicode() == 0x7f) {
                mensaje = QString("Incorrect syntax near '%1'.").arg(c);
                return 102;
            }
        if (x.esOp('=') && sig && sig->esOp('=')) return CercaDe(*sig, mensaje);
        if (x.k == K::Op && x.t.front().isDigit()) return CercaDe(x, mensaje);  // a digit of another script
        if (x.es("IS") && sig && !EnLista(*sig, {"NULL", "NOT", "DISTINCT"})) return CercaDe(*sig, mensaje);
        if (x.es("NOT") && i > 0 && tk[i - 1].es("IS") && sig && !EnLista(*sig, {"NULL", "DISTINCT"})) return CercaDe(*sig, mensaje);
        if (x.es("CURRENT_TIME") || x.es("CURRENT_DATE")) return CercaDe(x, mensaje);
        if (x.es("COLLATE") && sig && (sig->k == K::Palabra || sig->k == K::Ident) && !ColacionDelServidor(sig->nombre())) {
            mensaje = QString("Invalid collation '%1'.").arg(sig->nombre());
            return 448;
        }
        // SQLite's syntax that T-SQL lacks, where the server's parse fails: a collation that is
        // no name (COLLATE (NOLOCK) NOCASE), ||, LIMIT n, NULLS FIRST/LAST, NATURAL JOIN, JOIN ...
        // USING (...), an aggregate's FILTER (WHERE ...), and a row value compared ((A, B) = ...).
        // A call of a function the server lacks before it is the first error (195, when it runs).
        const Tok* cerca = nullptr;
        if (x.es("COLLATE") && !(sig && (sig->k == K::Palabra || sig->k == K::Ident))) cerca = sig ? sig : &x;
        else if (x.k == K::Op && x.t == u"||") cerca = &x;
        else if (x.es("LIMIT") && sig && (sig->k == K::Numero || sig->k == K::Variable || sig->k == K::Abre)) cerca = sig;
        else if (x.es("NULLS") && sig && (sig->es("FIRST") || sig->es("LAST"))) cerca = &x;
        else if (x.es("NATURAL") && sig && EnLista(*sig, {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS"})) cerca = &x;
        else if (x.es("USING") && sig && sig->k == K::Abre && i > 0 &&
                 (tk[i - 1].k == K::Palabra || tk[i - 1].k == K::Ident || tk[i - 1].k == K::Cierra))
            cerca = sig;
        else if (x.es("FILTER") && sig && sig->k == K::Abre && i > 0 && tk[i - 1].k == K::Cierra && i + 2 < tk.size() &&
                 tk[i + 2].es("WHERE"))
            cerca = &tk[i + 2];
        else if (x.k == K::Abre && (i == 0 || tk[i - 1].k == K::Op || tk[i - 1].k == K::Abre ||
                                    EnLista(tk[i - 1], {"WHERE", "AND", "OR", "NOT", "ON", "WHEN", "HAVING"}))) {
            if (!estructura) estructura.emplace(tk);
            const size_t tras = estructura->tras[i];
            // (a subquery's commas are its own)
            const bool compara = tras < tk.size() && (tk[tras].k == K::Op || tk[tras].es("IN") || tk[tras].es("NOT")) &&
                                 !(i + 1 < tk.size() && (tk[i + 1].es("SELECT") || tk[i + 1].es("WITH")));
            for (size_t k = i + 1; compara && !cerca && k + 1 < tras; ++k)
                if (tk[k].k == K::Coma && tk[k].prof == x.prof + 1) cerca = &tk[k];
        }
        if (cerca) {
            if (!estructura) estructura.emplace(tk);
            if (!LlamadaAjenaAntes(tk, *estructura, i)) {
                if (cerca->k == K::Op && cerca->t == u"||") {
                    mensaje = QStringLiteral("Incorrect syntax near '|'.");
                    return 102;
                }
                return CercaDe(*cerca, mensaje);
            }
        }
        if ((x.k != K::Palabra && x.k != K::Ident) || !sig || sig->k != K::Abre) continue;
        if (EsOperadorLike(tk, i)) continue;
        const QString nombre = x.nombre();
        const Aridad* aridad = nullptr;
        for (const Aridad& a : kAridades)
            if (nombre.compare(QLatin1String(a.nombre), Qt::CaseInsensitive) == 0) aridad = &a;
        const bool ajena = nombre.startsWith(QLatin1String("tsql_"), Qt::CaseInsensitive) ||
                           nombre.compare(QLatin1String("raise"), Qt::CaseInsensitive) == 0 ||
                           muralla::FuncionDeLaTraduccion(nombre);
        // A built-in function called with an owner (dbo.LEN(...)) is a user's function, which
        // the database has none of.
        const bool conDueno = i > 0 && tk[i - 1].k == K::Punto && muralla::FuncionDeTsql(nombre);
        if (!ajena && !aridad && !conDueno) continue;
        if (!estructura) estructura.emplace(tk);
        if (NombreConLista(tk, *estructura, i)) continue;
        if (conDueno) {
            QString completo;
            for (size_t k = InicioDelNombre(tk, i); k <= i; ++k) completo += tk[k].nombre();
            mensaje = QString("Cannot find either column \"%1\" or the user-defined function or aggregate \"%2\", or the "
                              "name is ambiguous.").arg(tk[InicioDelNombre(tk, i)].nombre(), completo);
            return 4121;
        }
        if (ajena) {
            mensaje = QString("'%1' is not a recognized built-in function name.").arg(nombre);
            return 195;
        }
        const int n = Argumentos(tk, i + 1);
        if ((n >= aridad->minimo && n <= aridad->maximo) || EsTipo(tk, i)) continue;
        if (aridad->minimo == aridad->maximo) {
            mensaje = QString("The %1 function requires %2 argument(s).").arg(QLatin1String(aridad->nombre)).arg(aridad->minimo);
            return 174;
        }
        mensaje = QString("The %1 function requires %2 to %3 arguments.")
                      .arg(QLatin1String(aridad->nombre))
                      .arg(aridad->minimo)
                      .arg(aridad->maximo);
        return 189;
    }
    return LlamadaOculta(tk, mensaje);
}

// EXPLAIN [QUERY PLAN] before a query or a write shows its plan and runs nothing: the tests and
// benchmarks read the translation's plans so.
bool EsPlan(const std::vector<Tok>& tk, int a, int b) {
    if (!tk[a].es("EXPLAIN")) return false;
    int j = a + 1;
    if (j + 1 < b && tk[j].es("QUERY") && tk[j + 1].es("PLAN")) j += 2;
    return j < b && EnLista(tk[j], {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"});
}

// INSERT TOP (n) [PERCENT] INTO t [(columns)] SELECT ...: the rows the SELECT gives are limited,
// as its own TOP limits them. The statement's tokens with the TOP moved into that SELECT; none
// when it has no such form (a SELECT with a TOP of its own, a UNION or VALUES keep theirs, and
// SQLite refuses them).
std::vector<Tok> TopDelInsert(const std::vector<Tok>& tk, int a, int b) {
    if (!(tk[a].es("INSERT") && a + 3 < b && tk[a + 1].es("TOP") && tk[a + 2].k == K::Abre)) return {};
    const int d = tk[a].prof;
    int fin = a + 3;
    while (fin < b && !(tk[fin].k == K::Cierra && tk[fin].prof == d)) ++fin;
    if (++fin < b && tk[fin].es("PERCENT")) ++fin;
    int select = -1;
    for (int j = fin; j < b; ++j) {
        if (tk[j].prof != d) continue;
        if (EnLista(tk[j], {"UNION", "EXCEPT", "INTERSECT"})) return {};
        if (tk[j].es("SELECT") && select < 0) select = j;
    }
    if (select < 0) return {};
    int k = select + 1;
    if (k < b && (tk[k].es("DISTINCT") || tk[k].es("ALL"))) ++k;
    if (k < b && tk[k].es("TOP")) return {};
    std::vector<Tok> r;
    r.reserve(size_t(b - a));
    r.push_back(tk[a]);
    r.insert(r.end(), tk.begin() + fin, tk.begin() + k);
    const size_t top = r.size();
    r.insert(r.end(), tk.begin() + a + 1, tk.begin() + fin);
    const size_t tras = r.size();
    r.insert(r.end(), tk.begin() + k, tk.begin() + b);
    for (const size_t i : {size_t(1), top, tras})
        if (i < r.size()) r[i].espacio = true;
    return r;
}

// UPDATE TOP (n) [PERCENT] t SET ... [WHERE w] and DELETE TOP (n) [PERCENT] [FROM] t [WHERE w]
// write the rows that SELECT TOP (n) [PERCENT] of t [WHERE w] gives, told by SQLite's row id (the
// server too writes n of the rows that match, in no set order). None for another form (a FROM
// of an UPDATE, an alias, a hint, OUTPUT): it stays as written, and SQLite refuses it.
std::vector<Tok> TopDeEscritura(const std::vector<Tok>& tk, int a, int b) {
    const bool actualiza = tk[a].es("UPDATE");
    if (!((actualiza || tk[a].es("DELETE")) && a + 4 < b && tk[a + 1].es("TOP") && tk[a + 2].k == K::Abre)) return {};
    const int d = tk[a].prof;
    int fin = a + 3;
    while (fin < b && !(tk[fin].k == K::Cierra && tk[fin].prof == d)) ++fin;
    if (++fin < b && tk[fin].es("PERCENT")) ++fin;
    int nombre = fin;
    if (!actualiza && nombre < b && tk[nombre].es("FROM")) ++nombre;
    int j = nombre;
    while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident) && !EsReservada(tk[j])) {
        ++j;
        if (!(j + 1 < b && tk[j].k == K::Punto)) break;
        ++j;
    }
    if (j == nombre || (actualiza ? !(j < b && tk[j].es("SET")) : !(j == b || tk[j].es("WHERE")))) return {};
    int donde = b;
    for (int k = j; k < b; ++k) {
        if (tk[k].prof != d) continue;
        if (EnLista(tk[k], {"FROM", "OUTPUT", "OPTION"})) return {};
        if (tk[k].es("WHERE") && donde == b) donde = k;
    }
    static const QString kPalabras[] = {QStringLiteral("WHERE"), QStringLiteral("_rowid_"), QStringLiteral("IN"),
                                        QStringLiteral("("), QStringLiteral("SELECT"), QStringLiteral("FROM"),
                                        QStringLiteral(")"), QStringLiteral(".")};
    const auto propio = [&](int cual, K k, int prof) {
        Tok x{};
        x.k = k;
        x.t = kPalabras[cual];
        x.espacio = true;
        x.prof = prof;
        return x;
    };
    std::vector<Tok> r;
    r.reserve(size_t(b - a) * 2 + 8);
    r.push_back(tk[a]);
    if (!actualiza) r.push_back(propio(5, K::Palabra, d));
    r.insert(r.end(), tk.begin() + nombre, tk.begin() + donde);
    r.push_back(propio(0, K::Palabra, d));
    // The row id named with its table: an UPDATE that reads its own table gains a FROM, beside
    // which a bare row id would be ambiguous.
    r.push_back(tk[j - 1]);
    r.back().prof = d;
    r.push_back(propio(7, K::Punto, d));
    r.push_back(propio(1, K::Palabra, d));
    r.push_back(propio(2, K::Palabra, d));
    r.push_back(propio(3, K::Abre, d));
    r.push_back(propio(4, K::Palabra, d + 1));
    for (int k = a + 1; k < fin; ++k) {
        r.push_back(tk[k]);
        ++r.back().prof;
    }
    r.push_back(propio(1, K::Palabra, d + 1));
    r.push_back(propio(5, K::Palabra, d + 1));
    for (int k = nombre; k < j; ++k) {
        r.push_back(tk[k]);
        ++r.back().prof;
    }
    for (int k = donde; k < b; ++k) {
        r.push_back(tk[k]);
        ++r.back().prof;
    }
    r.push_back(propio(6, K::Cierra, d));
    for (size_t k = 1; k < r.size(); ++k) r[k].espacio = true;
    return r;
}

// CREATE INDEX's options that only tune how the server builds and keeps the index (FILLFACTOR,
// PAD_INDEX..., the filegroup ON [PRIMARY]) mean nothing to the engine: the statement ends before
// them. IGNORE_DUP_KEY and DROP_EXISTING change what the statement does, and stay unless OFF.
int SinOpcionesDeIndice(const std::vector<Tok>& tk, int a, int b) {
    int j = a + 1;
    while (j < b && EnLista(tk[j], {"UNIQUE", "CLUSTERED", "NONCLUSTERED"})) ++j;
    if (j >= b || !tk[j].es("INDEX")) return b;
    if (b - 3 > j && tk[b - 3].k == K::Cierra && tk[b - 2].es("ON") && (tk[b - 1].k == K::Ident || tk[b - 1].k == K::Palabra))
        b -= 2;
    if (!(b - 1 > j && tk[b - 1].k == K::Cierra)) return b;
    int abre = b - 1;
    while (abre > j && !(tk[abre].k == K::Abre && tk[abre].prof == tk[b - 1].prof)) --abre;
    if (abre <= j + 1 || !tk[abre - 1].es("WITH") || tk[abre - 1].prof != tk[a].prof) return b;
    for (int k = abre + 1; k < b - 1; k += 4) {
        if (!(k + 2 < b - 1 && (tk[k].k == K::Palabra || tk[k].k == K::Ident) && tk[k + 1].esOp('=') &&
              (tk[k + 2].k == K::Numero || tk[k + 2].es("ON") || tk[k + 2].es("OFF"))))
            return b;
        const bool cambia = tk[k].es("IGNORE_DUP_KEY") || tk[k].es("DROP_EXISTING");
        if ((cambia && !tk[k + 2].es("OFF")) ||
            (!cambia && !EnLista(tk[k], {"PAD_INDEX", "FILLFACTOR", "SORT_IN_TEMPDB", "STATISTICS_NORECOMPUTE",
                                         "STATISTICS_INCREMENTAL", "ONLINE", "ALLOW_ROW_LOCKS", "ALLOW_PAGE_LOCKS",
                                         "MAXDOP", "OPTIMIZE_FOR_SEQUENTIAL_KEY"})))
            return b;
        if (!(k + 3 == b - 1 || tk[k + 3].k == K::Coma)) return b;
    }
    return abre - 1;
}

Sentencia Construye(const QString& texto, const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, Lote& l,
                    int base) {
    Sentencia s;
    s.baseParametro = base;
    const Tok& t = tk[a];
    auto compila = [&](long n, const QString& m) {
        if (l.nativo == 0) { l.nativo = n; l.mensaje = m; }
    };
    // A transaction's or savepoint's name after TRAN / TRANSACTION (the server compares it as written).
    const auto nombreTras = [&](int i) {
        const bool tran = i < b && (tk[i].es("TRANSACTION") || tk[i].es("TRAN"));
        return tran && i + 1 < b && (tk[i + 1].k == K::Palabra || tk[i + 1].k == K::Ident) ? tk[i + 1].nombre() : QString();
    };
    if (t.es("BEGIN")) {
        if (a + 1 < b && !(tk[a + 1].es("TRANSACTION") || tk[a + 1].es("TRAN")))
            compila(102, "Incorrect syntax near 'BEGIN'.");
        s.tipo = Sentencia::Tipo::Comienza;
        s.nombre = nombreTras(a + 1);
        return s;
    }
    if (t.es("COMMIT")) { s.tipo = Sentencia::Tipo::Confirma; return s; }
    if (t.es("ROLLBACK")) {
        s.tipo = Sentencia::Tipo::Deshace;
        s.nombre = nombreTras(a + 1);
        return s;
    }
    if (t.es("SAVE")) {
        s.tipo = Sentencia::Tipo::Guarda;
        s.nombre = nombreTras(a + 1);
        if (s.nombre.isEmpty() || a + 3 != b) {
            QString m;
            compila(CercaDe(tk[a + 3 < b ? a + 3 : b - 1], m), m);
            s.tipo = Sentencia::Tipo::Nada;
        }
        return s;
    }
    if (t.es("SET") && a + 1 < b && EsOpcionSesion(tk[a + 1]) && !(a + 2 < b && tk[a + 2].esOp('='))) {
        s.tipo = Sentencia::Tipo::Nada;
        if (QString m; const long n = RechazoDeSet(tk, a, b, false, m)) {
            compila(n, m);
            return s;
        }
        if (tk[a + 1].es("LOCK_TIMEOUT")) {
            int i = a + 2;
            s.esperaNegativa = tk[i].esOp('-') && i + 1 < b;
            if (s.esperaNegativa) ++i;
            if (i + 1 != b || tk[i].k != K::Numero) {
                compila(102, QString("Incorrect syntax near '%1'.").arg(tk[i].t.toString()));
                return s;
            }
            s.tipo = Sentencia::Tipo::EsperaBloqueo;
            if (tk[i].param >= 0) s.literalEspera = tk[i].param;
            else s.espera = (s.esperaNegativa ? -1 : 1) * tk[i].t.toString().toLong();
            return s;
        }
        if (tk[a + 1].es("IDENTITY_INSERT")) {
            if (!(a + 3 < b && (tk[b - 1].es("ON") || tk[b - 1].es("OFF")))) {
                QString m;
                compila(CercaDe(tk[b - 1], m), m);
                return s;
            }
            // The table's own name, the last of a qualified one.
            s.tipo = Sentencia::Tipo::ValorIdentidad;
            s.tabla = tk[b - 2].nombre();
            s.negado = tk[b - 1].es("OFF");
            return s;
        }
        for (int i = a + 1; i < b - 1; ++i)
            if (tk[i].es("XACT_ABORT")) {
                s.tipo = Sentencia::Tipo::AnulaAlFallar;
                s.negado = tk[b - 1].es("OFF");
            }
        return s;
    }
    // SQLite's own statements (PRAGMA, VACUUM INTO, ATTACH...) would change the connection or
    // write files: they are refused as the server refuses them. First in the batch, the word is
    // a procedure's name (2812 when it runs, or the syntax error of its arguments: "PRAGMA x = 1"
    // is 102 near '=', "VACUUM INTO 'f'" 156 near INTO); later, the word itself is the syntax
    // error. INSERT OR / UPDATE OR (SQLite's conflict clauses) are 156 near OR.
    if ((t.es("INSERT") || t.es("UPDATE")) && a + 1 < b && tk[a + 1].es("OR")) {
        QString m;
        compila(CercaDe(tk[a + 1], m), m);
        s.tipo = Sentencia::Tipo::Nada;
        return s;
    }
    if (QString m; const long n = FormaDeSqlite(tk, a, b, m)) {
        compila(n, m);
        s.tipo = Sentencia::Tipo::Nada;
        return s;
    }
    if (EsSentenciaSqlite(t) && !EsPlan(tk, a, b)) {
        QString m;
        const long n = a > 0 || EsReservada(t) ? CercaDe(t, m) : ArgumentosDeLlamada(tk, a + 1, b, m);
        if (n) {
            compila(n, m);
            s.tipo = Sentencia::Tipo::Nada;
        } else {
            s.tipo = Sentencia::Tipo::Procedimiento;
            s.nombre = t.nombre();
            s.devuelveFilas = true;
        }
        return s;
    }
    const bool esExec = t.es("EXEC") || t.es("EXECUTE");
    if (esExec || (a == 0 && b - a >= 1 && t.k == K::Palabra && !EsInicio(t) && !t.es("SELECT") && !t.es("IF") &&
                   !t.es("SET") && !t.es("WITH") && (b - a == 1 || tk[a + 1].k == K::Cadena || tk[a + 1].k == K::Numero ||
                                                     tk[a + 1].k == K::Variable || tk[a + 1].k == K::Punto))) {
        int j = esExec ? a + 1 : a;
        QString nombre;
        while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident || tk[j].k == K::Punto)) {
            if (tk[j].k != K::Punto) nombre = tk[j].nombre();
            ++j;
        }
        s.tipo = Sentencia::Tipo::Procedimiento;
        s.nombre = nombre;
        s.devuelveFilas = true;
        for (; j < b; ++j) {
            const Tok& x = tk[j];
            if (x.k == K::Variable && j + 1 < b && tk[j + 1].esOp('=')) { ++j; continue; }
            if (x.k == K::Cadena) s.argumentos << SinComillas(x.t);
            else if (x.k == K::Numero) s.argumentos << x.t.toString();
            else if (x.es("NULL")) s.argumentos << QString();
        }
        return s;
    }
    // A statement of the schema, translated into its parts by `traduce` (which says its error).
    auto esquema = [&](Sentencia::Tipo tipo, auto&& traduce) {
        QString error;
        long nativo = 0;
        s.tipo = tipo;
        s.esquema = true;
        s.partes = traduce(error, nativo);
        if (!error.isEmpty()) compila(nativo, error);
        return s;
    };
    auto creaTabla = [&](QString& error, long& nativo) {
        return TraduceCrearTabla(Fuente(texto, tk, a, b), ctx, s.tabla, error, nativo, &s.clavesAjenas);
    };
    // A # table or trigger is the session's on the server, gone when the connection ends. The
    // file keeps what is made in it, for every program and after reopening; the engine's
    // catalogue, checks and counters are the file's: such a name is refused, nothing made for good.
    const auto temporal = [&](const char* cola) {
        const int j = UltimoDelNombre(tk, a + 2, b);
        if (!(j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident) && tk[j].nombre().startsWith(u'#'))) return false;
        compila(102, QString("Incorrect syntax near '%1'%2").arg(tk[j].nombre(), QLatin1String(cola)));
        s.tipo = Sentencia::Tipo::Nada;
        return true;
    };
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TABLE"))
        return temporal(": temporary tables are not supported.") ? s : esquema(Sentencia::Tipo::CreaTabla, creaTabla);
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TRIGGER"))
        return temporal(".") ? s : esquema(Sentencia::Tipo::Varias, [&](QString& error, long& nativo) {
            return TraduceTrigger(tk, a, b, ctx, error, nativo);
        });
    if (t.es("ALTER") && a + 3 < b && tk[a + 1].es("TABLE")) {
        // ALTER TABLE t ADD column: the column gets the same checks as in CREATE TABLE.
        int j = a + 2;
        while (j + 1 < b && tk[j + 1].k == K::Punto) j += 2;
        if (j + 1 < b && tk[j + 1].es("ADD") && !(j + 2 < b && EnLista(tk[j + 2], {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                                                     "FOREIGN", "CHECK"})))
            return esquema(Sentencia::Tipo::CreaTabla, creaTabla);
        // A table's key added to it refers to no table of the engine's, as a column's does.
        for (int k = j + 1; k + 1 < b; ++k) {
            if (!tk[k].es("REFERENCES")) continue;
            const int r = UltimoDelNombre(tk, k + 1, b);
            if (!muralla::NombreDelMotor(tk[r].nombre())) continue;
            const QString clave = j + 3 < b && tk[j + 2].es("CONSTRAINT") ? tk[j + 3].nombre() : "FK__" + tk[j].nombre();
            compila(1767, QString("Foreign key '%1' references invalid table '%2'.").arg(clave, tk[r].nombre()));
            s.tipo = Sentencia::Tipo::Nada;
            return s;
        }
    }
    if (t.es("DROP") && a + 2 < b && tk[a + 1].es("TRIGGER")) {
        // A trigger of several events is kept as one SQLite trigger per event: which to drop is
        // read from the file when the statement runs.
        int j = a + 2;
        const bool siExiste = j + 1 < b && tk[j].es("IF") && tk[j + 1].es("EXISTS");
        if (siExiste) j += 2;
        // DROP TRIGGER a, b: each of them.
        QStringList nombres;
        for (bool otro = true; otro && j < b;) {
            QString nombre;
            while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident)) {
                nombre = tk[j].nombre();
                ++j;
                if (j + 1 < b && tk[j].k == K::Punto) ++j;
                else break;
            }
            if (nombre.isEmpty()) break;
            nombres << nombre;
            otro = j + 1 < b && tk[j].k == K::Coma;
            if (otro) ++j;
        }
        if (!nombres.isEmpty() && j == b) {
            s.tipo = Sentencia::Tipo::BorraTrigger;
            s.nombre = nombres.first();
            s.argumentos = nombres;
            s.negado = siExiste;
            s.esquema = true;
            return s;
        }
    }
    if (t.es("TRUNCATE") && a + 2 < b && tk[a + 1].es("TABLE")) {
        // A table's name and nothing after it: TRUNCATE takes no WHERE.
        if (const int j = UltimoDelNombre(tk, a + 2, b); j + 1 < b) {
            QString m;
            compila(CercaDe(tk[j + 1], m), m);
            s.tipo = Sentencia::Tipo::Nada;
            return s;
        }
        Reescritura r(tk, a + 2, b, ctx);
        long nat = 0, cmp = 0;
        QString m, mc;
        s.sql = "DELETE FROM " + r.texto(nat, m, cmp, mc);
        Anota(l, r, base);
        // The table's own name, the last of a qualified one.
        s.tipo = Sentencia::Tipo::Vacia;
        s.tabla = tk[UltimoDelNombre(tk, a + 2, b)].nombre();
        return s;
    }
    // WITH ... SELECT is a query; common table expressions before another statement are not
    // translated.
    if (t.es("WITH")) {
        bool consulta = false;
        for (int j = a + 1; j < b && !consulta; ++j) consulta = tk[j].prof == t.prof && tk[j].es("SELECT");
        if (!consulta) {
            QString m;
            compila(CercaDe(tk[b - 1], m), m);
            s.tipo = Sentencia::Tipo::Nada;
            return s;
        }
    }
    if (t.es("CREATE")) b = SinOpcionesDeIndice(tk, a, b);
    std::vector<Tok> movida = TopDelInsert(tk, a, b);
    if (movida.empty()) movida = TopDeEscritura(tk, a, b);
    Reescritura r(movida.empty() ? tk : movida, movida.empty() ? a : 0, movida.empty() ? b : int(movida.size()), ctx);
    if (t.es("SELECT")) r.conTrigramas();
    long nat = 0, cmp = 0;
    QString m, mc;
    s.sql = r.texto(nat, m, cmp, mc);
    r.formas(s);
    for (Sentencia::Busqueda& b : s.busquedas)
        if (b.param >= 0) b.param += base;
    Anota(l, r, base);
    if (cmp) compila(cmp, mc);
    if (nat) {
        s.tipo = Sentencia::Tipo::Error;
        s.nativo = nat;
        s.mensaje = m;
    }
    s.esquema = t.es("CREATE") || t.es("DROP") || t.es("ALTER");
    if (t.es("DROP") && a + 2 < b && tk[a + 1].es("TABLE")) {
        int j = a + 2;
        if (j + 1 < b && tk[j].es("IF") && tk[j + 1].es("EXISTS")) j += 2;
        if (j < b) s.borrada = tk[UltimoDelNombre(tk, j, b)].nombre();
    }
    s.identidadDada = r.identidadDada();
    s.devuelveFilas = t.es("SELECT") || t.es("WITH") || t.k == K::Abre;
    if (t.es("SELECT")) {
        s.tiposSalida = r.tiposSalida();
        s.enteros = r.enterosDeSalida();
    }
    if (s.esquema) {
        // CLUSTERED/NONCLUSTERED index options mean nothing here.
        static const QRegularExpression re(QStringLiteral("\\b(NON)?CLUSTERED\\b"), QRegularExpression::CaseInsensitiveOption);
        s.sql.remove(re);
    }
    return s;
}

}  // namespace

QHash<QString, QString> TiposDeVista(const QString& definicion, const Contexto& ctx) {
    const std::vector<Tok> tk = Tokeniza(definicion);
    if (DemasiadoProfundo(tk) || DemasiadoLargo(tk, 0, int(tk.size()))) return {};
    const int n = int(tk.size());
    int a = 0;
    while (a < n && !(tk[a].es("SELECT") && a > 0 && tk[a - 1].es("AS"))) ++a;
    if (a >= n) return {};
    Reescritura r(tk, a, n, ctx);
    long nat = 0, cmp = 0;
    QString m, mc;
    r.texto(nat, m, cmp, mc);
    return r.tiposPorNombre();
}

Lote Traduce(const QString& texto, const Contexto& ctx) {
    Lote l;
    std::vector<Tok> tk;
    bool comentarioAbierto = false;
    Tokeniza(texto, tk, &comentarioAbierto);
    if (comentarioAbierto) {
        l.nativo = 113;
        l.mensaje = "Missing end comment mark '*/'.";
        return l;
    }
    if (DemasiadoProfundo(tk)) {
        l.nativo = 191;
        l.mensaje = kAnidadoEnExceso;
        return l;
    }
    if (const long n = TextoAjeno(tk, l.mensaje)) {
        l.nativo = n;
        return l;
    }
    MarcaParametros(tk);
    const auto partes = Divide(tk);
    for (const auto& [a, b] : partes)
        if (DemasiadoLargo(tk, a, b)) {
            l.nativo = 191;
            l.mensaje = kAnidadoEnExceso;
            return l;
        }
    for (size_t k = 0; k < partes.size(); ++k) {
        const auto [a, b] = partes[k];
        if (tk[a].es("IF")) {
            int j = a + 1;
            bool negado = false;
            if (j < b && tk[j].es("NOT")) { negado = true; ++j; }
            if (!(j + 1 < b && tk[j].es("EXISTS") && tk[j + 1].k == K::Abre && k + 1 < partes.size())) {
                if (l.nativo == 0) { l.nativo = 102; l.mensaje = "Incorrect syntax near 'IF'."; }
                continue;
            }
            // The batch ends at a GO: the IF has no statement (the one after GO is another batch's).
            if (b < int(tk.size()) && tk[b].es("GO") && tk[b].inicioLinea) {
                if (l.nativo == 0) { l.nativo = 102; l.mensaje = "Incorrect syntax near ')'."; }
                continue;
            }
            Sentencia s;
            s.tipo = Sentencia::Tipo::SiExiste;
            s.negado = negado;
            s.baseParametro = Renumera(tk, j + 2, b - 1);
            Reescritura r(tk, j + 2, b - 1, ctx);
            long nat = 0, cmp = 0;
            QString m, mc;
            s.sql = "SELECT EXISTS(" + r.texto(nat, m, cmp, mc) + ")";
            Anota(l, r, s.baseParametro);
            if (cmp && l.nativo == 0) {
                l.nativo = cmp;
                l.mensaje = mc;
            }
            ++k;
            const int base = Renumera(tk, partes[k].first, partes[k].second);
            s.interior =
                std::make_shared<Sentencia>(Construye(texto, tk, partes[k].first, partes[k].second, ctx, l, base));
            l.sentencias.push_back(std::move(s));
            continue;
        }
        const int base = Renumera(tk, a, b);
        l.sentencias.push_back(Construye(texto, tk, a, b, ctx, l, base));
    }
    return l;
}

}  // namespace ado::tsql
