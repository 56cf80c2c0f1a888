// What T-SQL text cannot hold, refused as the server answers it before anything runs: SQLite's
// own syntax and forms, calls of functions the server lacks or of its own with another number of
// arguments, collations it does not have, and calls that the translation's taking out of hints
// and names would join.

#include "platform/ado/tsql/TsqlAjeno.h"
#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include "platform/ado/tsql/TsqlTablas.h"
#include <QRegularExpression>
#include <optional>

namespace ado::tsql {

namespace {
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

}  // namespace

// SQLite's own forms of statements that start with a word the server knows: CREATE VIRTUAL or TEMP
// TABLE, ALTER TABLE ... RENAME, a table STRICT or WITHOUT ROWID, ON CONFLICT, RETURNING, LIMIT
// on a write, the postfix ISNULL, NOTNULL and NOT NULL, INDEXED BY and NOT INDEXED. The server's
// answer, or 0 when the statement has none of them.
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
        const Tok* sig = j + 1 < b ? &tk[j + 1] : nullptr;
        if ((x.es("ON") && sig && sig->es("CONFLICT")) || (fuera && x.es("RETURNING")) ||
            (fuera && tabla && EnLista(x, {"STRICT", "WITHOUT", "RENAME"})) || (fuera && escribe && x.es("LIMIT")))
            return CercaDe(x, mensaje);
        // SQLite's postfix tests of NULL (a ISNULL, a NOTNULL, a NOT NULL outside a table's
        // definition) and its index clauses (INDEXED BY i, NOT INDEXED).
        const Tok& antes = tk[j - 1];
        const bool operando = antes.k == K::Ident || antes.k == K::Numero || antes.k == K::Cadena || antes.k == K::Cierra ||
                              antes.k == K::Variable || antes.es("NULL") || (antes.k == K::Palabra && !EsReservada(antes));
        if ((x.es("ISNULL") || x.es("NOTNULL")) && operando && !(sig && sig->k == K::Abre)) return CercaDe(x, mensaje);
        if (x.es("NOT") && sig && sig->es("NULL") && !tabla && operando) return CercaDe(*sig, mensaje);
        if (x.es("NOT") && sig && sig->es("INDEXED")) return CercaDe(x, mensaje);
        if (x.es("INDEXED") && sig && sig->es("BY")) return CercaDe(*sig, mensaje);
    }
    return 0;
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

}  // namespace ado::tsql
