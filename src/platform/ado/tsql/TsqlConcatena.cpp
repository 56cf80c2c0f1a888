// "+" by its operands' types, as the server decides it: "||" between texts, SQLite's "+" between
// numbers, tsql_mas(a, b) where a type is unknown or a number meets a text. "/" and "%" as
// tsql_divide(a, b) and tsql_resto(a, b).
#include "platform/ado/tsql/TsqlConcatena.h"

#include <algorithm>

namespace ado::tsql {

bool SumaOConcatena::EsAritmetico(const Tok& t) {
    return t.esOp('+') || t.esOp('-') || t.esOp('*') || t.esOp('/') || t.esOp('%');
}

bool SumaOConcatena::esLlamada(int f) const {
    return f >= 0 && v_[f].k == K::Palabra && (!EsPalabraClave(v_[f]) || v_[f].es("LEFT") || v_[f].es("RIGHT"));
}

int SumaOConcatena::inicioOperando(int k, int d) const {
    if (k < 0 || v_[k].prof != d) return -1;
    const Tok& t = v_[k];
    switch (t.k) {
    case K::Cadena: case K::Numero: case K::Variable: return k;
    case K::Cierra: {
        const int a = abreDe(k);
        return esLlamada(a - 1) ? a - 1 : a;
    }
    case K::Palabra: case K::Ident:
        if (t.es("END")) return inicioCase(k);
        if (t.k == K::Palabra && EsPalabraClave(t) && !t.es("NULL")) return -1;
        while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
        return k;
    default: return -1;
    }
}

int SumaOConcatena::finOperando(int j, int d) const {
    const int n = int(v_.size());
    if (j >= n || v_[j].prof != d) return -1;
    const Tok& t = v_[j];
    switch (t.k) {
    case K::Cadena: case K::Numero: case K::Variable: return j;
    case K::Op: return t.esOp('-') || t.esOp('+') ? finOperando(j + 1, d) : -1;
    case K::Abre: return cierreDe(j);
    case K::Palabra: case K::Ident:
        if (t.es("CASE")) return finCase(j);
        if (j + 1 < n && v_[j + 1].k == K::Abre && esLlamada(j)) return cierreDe(j + 1);
        if (t.k == K::Palabra && EsPalabraClave(t) && !t.es("NULL")) return -1;
        while (j + 2 < n && v_[j + 1].k == K::Punto) j += 2;
        return j;
    default: return -1;
    }
}

int SumaOConcatena::inicioIzquierdo(int i) const {
    // The walk back from an operator goes on as the walk from the operator before it in the
    // chain: each operator's answer is kept, so a chain of n terms costs n steps, not n * n.
    if (izquierdos_.size() != v_.size()) izquierdos_.assign(v_.size(), -1);
    const int d = v_[i].prof;
    std::vector<int> caminados;
    int ini = i;
    for (int op = i;;) {
        if (izquierdos_[size_t(op)] >= 0) {
            ini = izquierdos_[size_t(op)];
            break;
        }
        caminados.push_back(op);
        const int a = inicioOperando(op - 1, d);
        if (a < 0) break;
        ini = a;
        if (a - 1 < 0 || v_[a - 1].prof != d || !EsAritmetico(v_[a - 1])) break;
        if (inicioOperando(a - 2, d) < 0) {
            ini = a - 1;  // a unary sign
            break;
        }
        op = a - 1;
    }
    for (const int op : caminados) izquierdos_[size_t(op)] = ini;
    return ini;
}

int SumaOConcatena::anteriorAritmetico(int i) const {
    if (anteriores_.size() != v_.size()) {
        // One pass: the last operator seen at each depth.
        anteriores_.assign(v_.size(), -1);
        std::vector<int> ultimoEn;
        for (size_t k = 0; k < v_.size(); ++k) {
            const size_t d = size_t(std::max(v_[k].prof, 0));
            if (ultimoEn.size() <= d) ultimoEn.resize(d + 1, -1);
            anteriores_[k] = ultimoEn[d];
            if (EsAritmetico(v_[k])) ultimoEn[d] = int(k);
        }
    }
    return anteriores_[size_t(i)];
}

int SumaOConcatena::finDerecho(int i) const {
    const int d = v_[i].prof;
    int e = finOperando(i + 1, d);
    while (e >= 0 && e + 2 < int(v_.size()) && v_[e + 1].prof == d &&
           (v_[e + 1].esOp('*') || v_[e + 1].esOp('/') || v_[e + 1].esOp('%'))) {
        const int e2 = finOperando(e + 2, d);
        if (e2 < 0) break;
        e = e2;
    }
    return e;
}

void SumaOConcatena::concatena(int i) {
    const int a = inicioIzquierdo(i);
    const int b = finDerecho(i);
    if (a >= i || b < 0) return;  // a sign, or a shape this rewrite does not know: SQLite's "+"
    Clase izq = Clase::Desconocida;
    // The last operator of the left operand at i's depth.
    const int ultimo = anteriorAritmetico(i) > a ? anteriorAritmetico(i) : -1;
    if (ultimo < 0) izq = operandoIzquierdo(i);
    else if (!v_[ultimo].esOp('+')) izq = Clase::Numero;
    else izq = mas_[size_t(ultimo)] == 1 ? Clase::Texto : mas_[size_t(ultimo)] == 0 ? Clase::Numero : Clase::Desconocida;
    int fin = i;
    const Clase der = operandoDerecho(i + 1, fin);
    if (izq == Clase::Fecha || der == Clase::Fecha) return;
    if (izq == Clase::Numero && der == Clase::Numero) return;
    if (izq == Clase::Texto && der == Clase::Texto) {
        pone(i, "||");
        mas_[size_t(i)] = 1;
        return;
    }
    mas_[size_t(i)] = 2;
    antes_[a] = "tsql_mas(" + antes_[a];
    pone(i, ",");
    despues_[b] = ")" + despues_[b];
}

void SumaOConcatena::divisor(int i) {
    const int d = v_[i].prof;
    const int e = finOperando(i + 1, d);
    if (e < 0) return;
    const bool modulo = v_[i].esOp('%');
    // The left operand: the terms joined by "*", "/" and "%" before it.
    const int a = inicioTermino(i);
    const bool real = !modulo && (conDecimales(i + 1, e) || (a >= 0 && terminoConDecimales(a, i)));
    if (a < 0) {
        // A left operand of a shape this rewrite does not know: only the divisor is checked.
        antes_[i + 1] += real ? QStringLiteral("tsql_divisor_real(") : QStringLiteral("tsql_divisor(");
        despues_[e].prepend(QLatin1Char(')'));
        return;
    }
    antes_[a].prepend(modulo ? QStringLiteral("tsql_resto(") : real ? QStringLiteral("tsql_divide_real(")
                                                                    : QStringLiteral("tsql_divide("));
    pone(i, QStringLiteral(","));
    despues_[e].prepend(QLatin1Char(')'));
}

int SumaOConcatena::inicioTermino(int i) const {
    // The walk back from an operator goes on as the walk from the operator before it in the term
    // (which starts where that one's does, or at the operand between them when that one has no
    // left operand): each operator's answer is kept, so a term of n factors costs n steps.
    if (terminos_.size() != v_.size()) terminos_.assign(v_.size(), -2);
    const int d = v_[i].prof;
    std::vector<std::pair<int, int>> caminados;  // each operator walked, and its left operand's start
    int r = -1;  // the answer where the walk stopped
    for (int op = i;;) {
        if (terminos_[size_t(op)] != -2) {
            r = terminos_[size_t(op)];
            break;
        }
        int a = inicioOperando(op - 1, d);
        if (a < 0) {
            terminos_[size_t(op)] = -1;
            break;
        }
        // A sign binds closer than "*", "/" and "%".
        while (a > 0 && v_[a - 1].prof == d && (v_[a - 1].esOp('-') || v_[a - 1].esOp('+')) &&
               inicioOperando(a - 2, d) < 0)
            --a;
        caminados.emplace_back(op, a);
        if (a < 2 || v_[a - 1].prof != d || !(v_[a - 1].esOp('*') || v_[a - 1].esOp('/') || v_[a - 1].esOp('%')))
            break;
        op = a - 1;
    }
    for (auto k = caminados.rbegin(); k != caminados.rend(); ++k) {
        r = r < 0 ? k->second : r;
        terminos_[size_t(k->first)] = r;
    }
    return terminos_[size_t(i)];
}

bool SumaOConcatena::terminoConDecimales(int a, int b) const {
    Camino& c = caminos_[a];
    if (c.j < 0) c.j = a;
    // Asked behind where the walk stands: walked anew.
    if (c.j > b || (c.decimales && c.fin >= b)) return rangoConDecimales(a, b);
    const int d = v_[a].prof;
    while (!c.roto && !c.decimales) {
        if (c.j >= b) return false;
        const int e = finOperando(c.j, d);
        if (e < 0) {
            c.roto = true;
            break;
        }
        if (e >= b) return false;
        if (conDecimales(c.j, e)) {
            c.decimales = true;
            c.fin = e;
            break;
        }
        if (e + 1 >= b) return false;
        if (v_[e + 1].prof != d || !EsAritmetico(v_[e + 1])) {
            c.roto = true;
            break;
        }
        c.j = e + 2;
    }
    return c.decimales;
}

bool SumaOConcatena::TipoConDecimales(const QString& tipo) {
    const QString t = tipo.toLower();
    return t.contains(u"money") || t.startsWith(u"dec") || t.startsWith(u"numeric") || t.startsWith(u"float") ||
           t.startsWith(u"real");
}

bool SumaOConcatena::conDecimales(int a, int e) const {
    if (a < 0 || e < a) return false;
    const Tok& t = v_[a];
    // A literal with a decimal point is a real to SQLite already (bound or written); the shape a
    // statement is kept under does not tell one number from another.
    if (t.k == K::Numero) return false;
    if (t.k == K::Op && (t.esOp('-') || t.esOp('+'))) return conDecimales(a + 1, e);
    if (t.k == K::Abre && cierreDe(a) == e) return rangoConDecimales(a + 1, e);
    if (t.k == K::Palabra && a + 1 <= e && v_[a + 1].k == K::Abre && cierreDe(a + 1) == e) {
        const int abre = a + 1;
        if (t.es("CAST")) {
            for (int j = e - 1; j > abre; --j)
                if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) return TipoConDecimales(v_[j + 1].t.toString());
            return false;
        }
        if (t.es("CONVERT")) {
            auto [x, y] = argumento(abre, 0);
            return x < y && TipoConDecimales(v_[x].t.toString());
        }
        if (EnLista(t, {"SUM", "AVG", "MAX", "MIN", "ISNULL", "COALESCE", "ABS", "ROUND", "FLOOR", "CEILING"})) {
            auto [x, y] = argumento(abre, 0);
            return rangoConDecimales(x, y);
        }
        return false;
    }
    if (t.k == K::Palabra || t.k == K::Ident) {
        for (int k = a + 1; k <= e; ++k)
            if ((k - a) % 2 == 1 ? v_[k].k != K::Punto : !(v_[k].k == K::Palabra || v_[k].k == K::Ident)) return false;
        return TipoConDecimales(declaradoDe(a, e));
    }
    return false;
}

bool SumaOConcatena::rangoConDecimales(int a, int b) const {
    if (a >= b) return false;
    const int d = v_[a].prof;
    for (int j = a; j < b;) {
        const int e = finOperando(j, d);
        if (e < 0 || e >= b) return false;
        if (conDecimales(j, e)) return true;
        j = e + 1;
        if (j >= b || v_[j].prof != d || !EsAritmetico(v_[j])) return false;
        ++j;
    }
    return false;
}

}  // namespace ado::tsql
