// Statements whose tokens are put in another order before they are rewritten: TOP of a write
// moved into the SELECT that tells its rows, and CREATE INDEX without the options that only tune
// the server's building of it.

#include "platform/ado/tsql/TsqlFormas.h"
#include "platform/ado/tsql/TsqlPalabras.h"

namespace ado::tsql {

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

}  // namespace ado::tsql
