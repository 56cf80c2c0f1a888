// The batch splitter: at parenthesis depth 0 a statement starts at ";", at GO alone on its line,
// and at a word that starts one (see the file comment of Tsql.cpp).
#include "platform/ado/tsql/TsqlDivide.h"
#include "platform/ado/tsql/TsqlPalabras.h"

namespace ado::tsql {

std::vector<std::pair<int, int>> Divide(const std::vector<Tok>& tk) {
    std::vector<std::pair<int, int>> r;
    const int n = int(tk.size());
    int ini = 0;
    enum class Tipo { Otro, Insert, Vista, Con, Si, Trigger } tipo = Tipo::Otro;
    bool valores = false, select = false, esperaCierre = false;
    auto corta = [&](int i, int siguiente) {
        if (i > ini) r.emplace_back(ini, i);
        ini = siguiente;
        valores = select = esperaCierre = false;
        tipo = Tipo::Otro;
    };
    auto tipoDe = [&](int i) {
        if (tk[i].es("INSERT")) tipo = Tipo::Insert;
        else if (tk[i].es("IF")) tipo = Tipo::Si;
        else if (tk[i].es("CREATE") && i + 1 < n && tk[i + 1].es("VIEW")) tipo = Tipo::Vista;
        else if (tk[i].es("CREATE") && i + 1 < n && tk[i + 1].es("TRIGGER")) tipo = Tipo::Trigger;
        else if (tk[i].es("WITH")) tipo = Tipo::Con;
        else tipo = Tipo::Otro;
    };
    for (int i = 0; i < n; ++i) {
        const Tok& t = tk[i];
        if (t.prof != 0) continue;
        // A trigger's body is its statements up to the end of the batch, as on the server.
        if (tipo == Tipo::Trigger && !(t.es("GO") && t.inicioLinea)) continue;
        if (t.k == K::PuntoComa) { corta(i, i + 1); continue; }
        if (t.es("GO") && t.inicioLinea && (i + 1 == n || tk[i + 1].inicioLinea)) { corta(i, i + 1); continue; }
        if (tipo == Tipo::Si) {
            if (t.k == K::Abre && i > 0 && tk[i - 1].es("EXISTS")) esperaCierre = true;
            else if (t.k == K::Cierra && esperaCierre) { corta(i + 1, i + 1); continue; }
        }
        if (t.k != K::Palabra) continue;
        if (i == ini) { tipoDe(i); continue; }
        const Tok& ant = tk[i - 1];
        bool nueva = false;
        if (EsInicio(t)) {
            // "ON DELETE", "FOR INSERT" continue a statement, but not the ON of SET NOCOUNT ON.
            const bool opcion = tk[ini].es("SET") && ini + 1 < n && EsOpcionSesion(tk[ini + 1]) &&
                                !(ini + 2 < n && tk[ini + 2].esOp('='));
            nueva = opcion || !(ant.es("ON") || ant.es("FOR") || ant.es("OF") || ant.es("INSTEAD"));
        } else if (t.es("IF")) {
            nueva = !EnLista(ant, {"TABLE", "VIEW", "INDEX", "TRIGGER", "PROCEDURE"});
        } else if (t.es("SET")) {
            // an option (SET NOCOUNT ON), not a column of that name (UPDATE T SET LANGUAGE = 'es')
            nueva = i + 1 < n && EsOpcionSesion(tk[i + 1]) && !(i + 2 < n && tk[i + 2].esOp('='));
        } else if (t.es("SELECT")) {
            if (EnLista(ant, {"UNION", "ALL", "EXCEPT", "INTERSECT", "EXPLAIN", "PLAN"})) nueva = false;
            // an INSERT's, a view's, or the query after a WITH's common table expressions
            else if (!select && ((tipo == Tipo::Insert && !valores) || tipo == Tipo::Vista || tipo == Tipo::Con)) select = true;
            else nueva = true;
        } else if (t.es("VALUES")) {
            valores = true;
        }
        if (nueva) {
            corta(i, i);
            tipoDe(i);
        }
    }
    corta(n, n);
    return r;
}

}  // namespace ado::tsql
