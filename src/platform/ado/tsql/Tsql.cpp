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
// view's columns. The splitter, the refusal of what T-SQL text cannot hold (TsqlAjeno), the
// statements put in another order (TsqlFormas), the rewrites and the parameters have files of
// their own (docs/architecture.md lists them).

#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/tsql/TsqlAjeno.h"
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlFormas.h"
#include "platform/ado/tsql/TsqlOpciones.h"
#include "platform/ado/tsql/TsqlParametros.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include "platform/ado/tsql/TsqlTrigger.h"
#include <QRegularExpression>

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

// EXPLAIN [QUERY PLAN] before a query or a write shows its plan and runs nothing: the tests and
// benchmarks read the translation's plans so.
bool EsPlan(const std::vector<Tok>& tk, int a, int b) {
    if (!tk[a].es("EXPLAIN")) return false;
    int j = a + 1;
    if (j + 1 < b && tk[j].es("QUERY") && tk[j + 1].es("PLAN")) j += 2;
    return j < b && EnLista(tk[j], {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"});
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

QStringList TablasDeVista(const QString& definicion) {
    const std::vector<Tok> tk = Tokeniza(definicion);
    QStringList r;
    TablasDeSentencia::Nombradas(tk, r, nullptr);
    return r;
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
