// "+" by its operands' types, as the server decides it: "||" between texts, SQLite's "+" between
// numbers, tsql_mas(a, b) where a type is unknown or a number meets a text. "/" and "%" as
// tsql_divide(a, b) and tsql_resto(a, b).
#include "platform/ado/tsql/TsqlConcatena.h"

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
    const int d = v_[i].prof;
    int ini = i;
    int k = i - 1;
    for (;;) {
        const int a = inicioOperando(k, d);
        if (a < 0) return ini;
        ini = a;
        if (a - 1 < 0 || v_[a - 1].prof != d || !EsAritmetico(v_[a - 1])) return ini;
        if (inicioOperando(a - 2, d) < 0) return a - 1;  // a unary sign
        k = a - 2;
    }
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
    int ultimo = -1;
    for (int k = a; k < i; ++k)
        if (v_[k].prof == v_[i].prof && EsAritmetico(v_[k]) && k > a) ultimo = k;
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
    const bool real = !modulo && (conDecimales(i + 1, e) || (a >= 0 && rangoConDecimales(a, i)));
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
    const int d = v_[i].prof;
    int ini = -1;
    for (int k = i - 1;;) {
        int a = inicioOperando(k, d);
        if (a < 0) return ini;
        // A sign binds closer than "*", "/" and "%".
        while (a > 0 && v_[a - 1].prof == d && (v_[a - 1].esOp('-') || v_[a - 1].esOp('+')) &&
               inicioOperando(a - 2, d) < 0)
            --a;
        ini = a;
        if (a < 2 || v_[a - 1].prof != d || !(v_[a - 1].esOp('*') || v_[a - 1].esOp('/') || v_[a - 1].esOp('%')))
            return ini;
        k = a - 2;
    }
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
