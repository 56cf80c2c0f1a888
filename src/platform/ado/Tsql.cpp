// T-SQL batches for SQLite: split without ";" as the server does, then each statement rewritten
// token by token (literals, identifiers and comments are never touched by the rewrite).
//
// Splitting: at parenthesis depth 0 a statement starts at ";", at GO alone on its line, and at
// INSERT, UPDATE, DELETE, BEGIN, COMMIT, ROLLBACK, IF, CREATE, DROP, ALTER, EXEC, TRUNCATE,
// SET followed by a session option, and SELECT unless it continues an INSERT without VALUES, a
// CREATE VIEW or a UNION. IF [NOT] EXISTS (q) takes the next statement with it. CREATE TRIGGER
// takes the rest of the batch (its body: see TraduceTrigger).
// Rewrites: table hints WITH(NOLOCK|NOEXPAND|...) and (NOLOCK) go; dbo. and this database's
// [db].dbo. go (another database is 208); "@Admin_" goes; TOP n [PERCENT] becomes LIMIT n at
// the end of that SELECT; ISNULL -> ifnull; LEFT/RIGHT( -> tsql_left/tsql_right;
// CONVERT/CAST -> tsql_convert('type', x, style, 'source type'); "+" -> "||" between texts,
// tsql_mas(a, b) where a type is unknown or a number meets a text; a text meeting a datetime ->
// tsql_fecha(text); DELETE t -> DELETE FROM t; TRUNCATE TABLE -> DELETE FROM;
// COLLATE TSQL_CI_AS after text literals (not in plain INSERT ... VALUES); literals become bound
// parameters so that one translation serves every statement of the same shape.
// Here: the batch translated statement by statement (Traduce, Construye) and the types of a
// view's columns. The splitter, the rewrites and the parameters have files of their own
// (docs/architecture.md lists them).

#include "platform/ado/Tsql.h"
#include "platform/ado/TsqlDivide.h"
#include "platform/ado/TsqlParametros.h"
#include "platform/ado/TsqlReescritura.h"
#include "platform/ado/TsqlTrigger.h"
#include <QRegularExpression>

namespace ado::tsql {

namespace {

QString Fuente(const QString& texto, const std::vector<Tok>& tk, int a, int b) {
    const qsizetype ini = tk[a].t.data() - texto.constData();
    const qsizetype fin = tk[b - 1].t.data() + tk[b - 1].t.size() - texto.constData();
    return texto.mid(ini, fin - ini);
}

Sentencia Construye(const QString& texto, const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, Lote& l) {
    Sentencia s;
    const Tok& t = tk[a];
    auto compila = [&](long n, const QString& m) {
        if (l.nativo == 0) { l.nativo = n; l.mensaje = m; }
    };
    if (t.es("BEGIN")) {
        if (a + 1 < b && !(tk[a + 1].es("TRANSACTION") || tk[a + 1].es("TRAN")))
            compila(102, "Incorrect syntax near 'BEGIN'.");
        s.tipo = Sentencia::Tipo::Comienza;
        return s;
    }
    if (t.es("COMMIT")) { s.tipo = Sentencia::Tipo::Confirma; return s; }
    if (t.es("ROLLBACK")) { s.tipo = Sentencia::Tipo::Deshace; return s; }
    if (t.es("SET")) {
        if (a + 1 < b && EsOpcionSesion(tk[a + 1])) { s.tipo = Sentencia::Tipo::Nada; return s; }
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
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TABLE")) {
        QString error;
        s.tipo = Sentencia::Tipo::CreaTabla;
        s.esquema = true;
        s.sql = TraduceCrearTabla(Fuente(texto, tk, a, b), s.tabla, error);
        if (!error.isEmpty()) compila(102, error);
        return s;
    }
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TRIGGER")) {
        QString error;
        s.tipo = Sentencia::Tipo::Varias;
        s.esquema = true;
        s.sql = TraduceTrigger(tk, a, b, ctx, error);
        if (!error.isEmpty()) compila(102, error);
        return s;
    }
    if (t.es("ALTER") && a + 3 < b && tk[a + 1].es("TABLE")) {
        // ALTER TABLE t ADD column: the column gets the same checks as in CREATE TABLE.
        int j = a + 2;
        while (j + 1 < b && tk[j + 1].k == K::Punto) j += 2;
        if (j + 1 < b && tk[j + 1].es("ADD") && !(j + 2 < b && EnLista(tk[j + 2], {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                                                     "FOREIGN", "CHECK"}))) {
            QString error;
            s.tipo = Sentencia::Tipo::CreaTabla;
            s.esquema = true;
            s.sql = TraduceCrearTabla(Fuente(texto, tk, a, b), s.tabla, error);
            if (!error.isEmpty()) compila(102, error);
            return s;
        }
    }
    if (t.es("TRUNCATE") && a + 2 < b && tk[a + 1].es("TABLE")) {
        Reescritura r(tk, a + 2, b, ctx);
        long nat = 0, cmp = 0;
        QString m, mc;
        s.sql = "DELETE FROM " + r.texto(nat, m, cmp, mc);
        Anota(l, r);
        return s;
    }
    Reescritura r(tk, a, b, ctx);
    if (t.es("SELECT")) r.conTrigramas();
    long nat = 0, cmp = 0;
    QString m, mc;
    s.sql = r.texto(nat, m, cmp, mc);
    r.formas(s.sql, s.sqlTri, s.sqlGuia, s.busquedas, s.guia, s.guiaSegunPlan);
    Anota(l, r);
    if (cmp) compila(cmp, mc);
    if (nat) {
        s.tipo = Sentencia::Tipo::Error;
        s.nativo = nat;
        s.mensaje = m;
    }
    s.esquema = t.es("CREATE") || t.es("DROP") || t.es("ALTER");
    s.devuelveFilas = t.es("SELECT") || t.k == K::Abre;
    if (t.es("SELECT")) s.tiposSalida = r.tiposSalida();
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
    std::vector<Tok> tk = Tokeniza(texto);
    MarcaParametros(tk);
    const auto partes = Divide(tk);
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
            Sentencia s;
            s.tipo = Sentencia::Tipo::SiExiste;
            s.negado = negado;
            Reescritura r(tk, j + 2, b - 1, ctx);
            long nat = 0, cmp = 0;
            QString m, mc;
            s.sql = "SELECT EXISTS(" + r.texto(nat, m, cmp, mc) + ")";
            Anota(l, r);
            ++k;
            s.primerParametro = PrimerParametro(tk, j + 2, b - 1);
            s.interior = std::make_shared<Sentencia>(Construye(texto, tk, partes[k].first, partes[k].second, ctx, l));
            s.interior->primerParametro = PrimerParametro(tk, partes[k].first, partes[k].second);
            l.sentencias.push_back(std::move(s));
            continue;
        }
        l.sentencias.push_back(Construye(texto, tk, a, b, ctx, l));
        l.sentencias.back().primerParametro = PrimerParametro(tk, a, b);
    }
    return l;
}

}  // namespace ado::tsql
