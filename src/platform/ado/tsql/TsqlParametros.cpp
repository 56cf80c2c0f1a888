// The literals of a batch as bound parameters: which literals may travel as parameters, the
// batch's shape with markers in their place (the cache key), each statement's numbering from ?1,
// and the conversions its literals need when bound.
#include "platform/ado/tsql/TsqlParametros.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include "platform/ado/tsql/TsqlTipos.h"

#include <algorithm>

namespace ado::tsql {

// Marks the literals that can travel as bound parameters; false when none may.
bool MarcaParametros(std::vector<Tok>& tk) {
    const int n = int(tk.size());
    bool nombraConIgual = false;  // a literal before "=": maybe a select list's column name
    for (int i = 0; i < n; ++i) {
        const Tok& t = tk[i];
        if (t.k == K::Cadena && i + 1 < n && tk[i + 1].esOp('=')) nombraConIgual = true;
        if (t.prof == 0 && EnLista(t, {"CREATE", "ALTER", "DROP", "EXEC", "EXECUTE", "TRUNCATE", "GO"})) return false;
        if (i == 0 && t.k == K::Palabra && !EnLista(t, {"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "BEGIN", "COMMIT",
                                                        "ROLLBACK", "SET"}))
            return false;
        // ORDER BY 1 names a column: such statements keep their numbers.
        if (t.es("BY") && i + 1 < n && tk[i + 1].k == K::Numero) return false;
        // So does a later key of the list (ORDER BY A, 2): a bound 2 would be a constant.
        if (t.es("ORDER") && i + 1 < n && tk[i + 1].es("BY"))
            for (int j = i + 2; j + 1 < n && tk[j].prof >= t.prof && tk[j].k != K::PuntoComa &&
                                !(tk[j].prof == t.prof && EnLista(tk[j], {"SELECT", "INSERT", "UPDATE", "DELETE", "SET", "IF"}));
                 ++j)
                if (tk[j].k == K::Coma && tk[j].prof == t.prof && tk[j + 1].k == K::Numero) return false;
    }
    // The numbers a money or decimal sum or average is made of stay in the text: the exact
    // aggregate is chosen by the scale they give the expression (2 and 2.5 differ), and so are
    // those of a subquery's output list (each branch of its UNION) that such an aggregate may read.
    std::vector<char> enAgregado(size_t(n), 0);
    bool agrega = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (!((tk[i].es("SUM") || tk[i].es("AVG")) && tk[i + 1].k == K::Abre)) continue;
        agrega = true;
        for (int j = i + 2; j < n && !(tk[j].k == K::Cierra && tk[j].prof == tk[i + 1].prof); ++j) enAgregado[j] = 1;
    }
    for (int i = 1; agrega && i < n; ++i) {
        if (!(tk[i].es("SELECT") && (tk[i - 1].k == K::Abre || EnLista(tk[i - 1], {"UNION", "ALL", "EXCEPT", "INTERSECT"}))))
            continue;
        for (int j = i + 1; j < n && tk[j].prof >= tk[i].prof && !(tk[j].prof == tk[i].prof && tk[j].es("FROM")); ++j)
            enAgregado[j] = 1;
    }
    // 'name' = expression names a select list's column: the name stays in the text.
    std::vector<char> alias;
    if (nombraConIgual) {
        alias.assign(size_t(n), 0);
        for (const int k : AliasesConIgual(tk, 0, n)) alias[size_t(k)] = 1;
    }
    int p = 0;
    for (int i = 0; i < n; ++i) {
        Tok& t = tk[i];
        if (t.k == K::Numero && enAgregado[size_t(i)]) continue;
        // A SET option's value decides whether the option is taken: it stays in the text.
        if ((t.k == K::Numero || t.k == K::Cadena) && i > 0 && tk[i - 1].k == K::Palabra && EnLista(tk[i - 1], {"ROWCOUNT", "DATEFORMAT", "LANGUAGE", "TEXTSIZE", "DATEFIRST",
                                         "DEADLOCK_PRIORITY", "CONTEXT_INFO", "QUERY_GOVERNOR_COST_LIMIT"}))
            continue;
        if (t.k == K::Cadena) {
            if (i > 0 && tk[i - 1].es("AS")) continue;  // a column alias written as a literal
            if (!alias.empty() && alias[size_t(i)]) continue;
        } else if (t.k == K::Numero) {
            if (i > 0 && (tk[i - 1].es("TOP") || tk[i - 1].es("MAXRECURSION") || tk[i - 1].es("MAXDOP"))) continue;
            if (i > 1 && tk[i - 1].k == K::Abre && tk[i - 2].es("TOP")) continue;
            // The sizes of a type: varchar(10), decimal(15,2). (Two at most: a list of numbers is
            // not walked back from each of its numbers.)
            int j = i - 1;
            if (j >= 1 && tk[j].k == K::Coma && tk[j - 1].k == K::Numero) j -= 2;
            if (j > 0 && tk[j].k == K::Abre && TomaTamano(tk[j - 1])) continue;
        } else {
            continue;
        }
        t.param = p++;
    }
    return true;
}

bool PrecisionDeLiteral(QStringView literal, int& precision, int& escala) {
    const qsizetype punto = literal.indexOf(u'.');
    if (punto < 0 || literal.contains(u'e') || literal.contains(u'E')) return false;
    escala = int(literal.size() - punto - 1);
    int digitos = 0;
    for (qsizetype k = 0; k < punto; ++k)
        if (digitos > 0 || literal[k] != u'0') ++digitos;
    precision = std::max(1, digitos + escala);
    return true;
}

QString MarcaDeNumero(QStringView literal) {
    int p = 0, s = 0;
    if (!PrecisionDeLiteral(literal, p, s)) return QStringLiteral("\x02");
    return QStringLiteral("\x02%1,%2\x04").arg(p).arg(s);
}

QString Normaliza(const QString& texto, std::vector<Literal>& literales) {
    literales.clear();
    // Every statement passes here: one token buffer per thread serves them all.
    thread_local std::vector<Tok> tk;
    Tokeniza(texto, tk);
    if (!MarcaParametros(tk)) return texto;
    // A literal cut by the end of the batch is refused whole: its shape is no closed literal's.
    for (const Tok& t : tk)
        if (t.param >= 0 && t.k == K::Cadena && !CadenaCerrada(t.t)) return texto;
    size_t cuantos = 0;
    for (const Tok& t : tk) cuantos += t.param >= 0;
    literales.reserve(cuantos);
    QString clave;
    clave.reserve(texto.size());
    qsizetype desde = 0;
    for (const Tok& t : tk) {
        if (t.param < 0) continue;
        const qsizetype ini = t.t.data() - texto.constData();
        clave += QStringView(texto).mid(desde, ini - desde);
        Literal l;
        if (t.k == K::Cadena) {
            // A LIKE pattern with a fixed prefix is translated otherwise (an index range).
            clave += PrefijoDeLike(t.t) && &t > tk.data() && (&t - 1)->es("LIKE") ? QLatin1String("'\x03'")
                                                                                   : QLatin1String("'\x01'");
            l.texto = SinComillas(t.t);
        } else {
            clave += MarcaDeNumero(t.t);
            if (LeeEnteroLiteral(t.t, l.entero)) {
                l.tipo = Literal::Tipo::Entero;
            } else {
                l.tipo = Literal::Tipo::Real;
                l.real = LeeRealLiteral(t.t);
            }
        }
        literales.push_back(std::move(l));
        desde = ini + t.t.size();
    }
    clave += QStringView(texto).mid(desde);
    return clave;
}

int Renumera(std::vector<Tok>& tk, int a, int b) {
    int base = -1;
    for (int i = a; i < b; ++i) {
        const int p = tk[size_t(i)].param;
        if (p >= 0 && (base < 0 || p < base)) base = p;
    }
    if (base <= 0) return 0;
    for (int i = a; i < b; ++i)
        if (tk[size_t(i)].param >= 0) tk[size_t(i)].param -= base;
    return base;
}

void Anota(Lote& l, const Reescritura& r, int base) {
    for (const auto& [param, c] : r.conversiones()) {
        const size_t k = size_t(base + param);
        if (k >= l.conversiones.size()) l.conversiones.resize(k + 1);
        l.conversiones[k] = c;
    }
}

}  // namespace ado::tsql
