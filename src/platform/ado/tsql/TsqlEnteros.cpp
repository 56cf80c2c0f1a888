// Whole-number expressions typed as the server types them (int unless an operand is bigint; a
// literal within int is an int), for what the engine checks against the type.
#include "platform/ado/tsql/TsqlEnteros.h"
#include <algorithm>

namespace ado::tsql {

namespace {

// Returns the integer rank of a declared type from TipoDeclarado's code. It returns 0 for an empty
// text or for any code that is not listed.
char Rango(const QString& tipo) {
    if (tipo.isEmpty()) return 0;
    switch (TipoDeclarado(tipo).tipo) {
    case 20: return 'b';
    case 3: return 'i';
    case 2: case 17: case 11: return 's';
    default: return 0;
    }
}

// 's' < 'i' < 'b'
char Mayor(char a, char b) {
    // Ties keep a: Mayor('i', 's') is 'i', Mayor(0, 'b') is 'b', Mayor('i', 'i') is the first 'i'.
    auto orden = [](char c) { return c == 'b' ? 3 : c == 'i' ? 2 : c == 's' ? 1 : 0; };
    return orden(a) >= orden(b) ? a : b;
}

}  // namespace

char AritmeticaEntera::tipoOperando(int a, int b, std::vector<int>& literales, bool& opera) const {
    if (a >= b) return 0;
    const Tok& t = v_[a];
    // A lone number token can be bound (param >= 0). Its parameter index is recorded and it counts
    // as an int. An unbound literal is an int only if it parses as a whole number up to
    // 2147483647. So 3000000000 gives 0, which makes the whole expression unknown.
    if (b - a == 1 && t.k == K::Numero) {
        if (t.param >= 0) {
            literales.push_back(t.param);
            return 'i';
        }
        qint64 n = 0;
        return LeeEnteroLiteral(t.t, n) && n <= 2147483647 ? 'i' : 0;
    }
    // A parenthesised subquery takes its first item's type. Any other parentheses are typed as the
    // expression inside them.
    if (t.k == K::Abre && cierreDe(a) == b - 1) {
        if (a + 1 < b && v_[a + 1].es("SELECT")) return Rango(tipoParentesis(a, b));
        return tipoEntero(a + 1, b - 1, literales, opera);
    }
    // A call whose "(" closes at the end of the operand. SUM marks the expression as computing but
    // is still typed by tipoItem below.
    if (b - a > 2 && t.k == K::Palabra && v_[a + 1].k == K::Abre && cierreDe(a + 1) == b - 1) {
        if (t.es("SUM")) opera = true;
        // ABS of the smallest int (or bigint) is past its type.
        if (t.es("ABS")) {
            opera = true;
            auto [x, y] = argumento(a + 1, 0);
            return tipoEntero(x, y, literales, opera);
        }
        if (t.es("AVG")) {
            auto [x, y] = argumento(a + 1, 0);
            if (x < y && (v_[x].es("DISTINCT") || v_[x].es("ALL"))) ++x;
            const size_t antes = literales.size();
            const char r = tipoEntero(x, y, literales, opera);
            // An AVG whose argument added a literal is unknown (0). The literal may be bound as a
            // real.
            return literales.size() == antes ? r : 0;
        }
    }
    // Other operands use the item type first, then a plain column reference's declared type.
    QString tipo = tipoItem(a, b);
    if (tipo.isEmpty()) tipo = origen(a, b);
    return Rango(tipo);
}

// k == b works as a sentinel that closes the last operand. Only top-level operators split the
// expression, and any operator other than + - * / % gives 0. Trace for "-c * 2" with c int: the
// "-" at ini is a sign and is skipped, c gives 'i', 2 gives 'i', so the result is 'i' with opera
// set.
char AritmeticaEntera::tipoEntero(int a, int b, std::vector<int>& literales, bool& opera) const {
    if (a >= b) return 0;
    const int prof = v_[a].prof;
    char r = 0;
    int ini = a;
    for (int k = a; k <= b; ++k) {
        if (k < b && (v_[k].prof != prof || v_[k].k != K::Op)) continue;
        if (k < b && !(v_[k].esOp('+') || v_[k].esOp('-') || v_[k].esOp('*') || v_[k].esOp('/') || v_[k].esOp('%')))
            return 0;
        if (k < b) opera = true;
        if (k < b && k == ini) {  // a sign
            ++ini;
            continue;
        }
        const char t = tipoOperando(ini, k, literales, opera);
        if (!t) return 0;
        r = Mayor(r, t);
        ini = k + 1;
    }
    return r;
}

// f is the AVG token, and its "(" is at f + 1.
void AritmeticaEntera::promedioEntero(int f) {
    const int abre = f + 1;
    auto [x, y] = argumento(abre, 0);
    if (x < y && (v_[x].es("DISTINCT") || v_[x].es("ALL"))) ++x;
    std::vector<int> literales;
    bool opera = false;
    // A literal may be bound as a real: such an average keeps its decimals. A window's average
    // (OVER) is left as it is.
    const int c = cierreDe(abre);
    if (c + 1 < int(v_.size()) && v_[c + 1].es("OVER")) return;
    // The rewrite applies when the argument is whole with no literals. Otherwise it applies only
    // when escalaDe reports class 'e' with nothing bound.
    if (!tipoEntero(x, y, literales, opera) || !literales.empty()) {
        const Escala e = escalaDe(x, y);
        if (e.clase != 'e' || e.ligado) return;
    }
    antes_[f] += QStringLiteral("CAST(");
    // Uses prepend so that " AS INTEGER)" closes right after the ")" and before any text already
    // queued there.
    despues_[c].prepend(QStringLiteral(" AS INTEGER)"));
}

// columna counts every output item, including ones not reported, so each entry keeps its position
// in the select list.
std::vector<Sentencia::Entero> AritmeticaEntera::enterosDeSalida() const {
    std::vector<Sentencia::Entero> r;
    bool estrella = false;
    int columna = 0;
    itemsDeSalida([&](int a, int b, const QString&) {
        for (int k = a; k < b; ++k)
            if (v_[k].esOp('*') && v_[k].prof == 0 && (k == a || v_[k - 1].k == K::Punto)) estrella = true;
        Sentencia::Entero e;
        bool opera = false;
        const char t = estrella ? 0 : tipoEntero(a, b, e.literales, opera);
        // Reports only items that compute and are int or bigint. A plain int column, or a smallint
        // sum, is left out.
        if (opera && (t == 'i' || t == 'b')) {
            e.columna = columna;
            e.largo = t == 'b';
            r.push_back(std::move(e));
        }
        ++columna;
    });
    if (estrella) r.clear();
    return r;
}

}  // namespace ado::tsql
