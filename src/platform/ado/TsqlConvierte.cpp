// CONVERT(type, x[, style]) and CAST(x AS type) become tsql_convert('type', x, style, 'source type').
#include "platform/ado/TsqlConvierte.h"
#include "platform/ado/SentenciaLigada.h"

#include <algorithm>

namespace ado::tsql {

// Returns the expression's own source type when origen finds one; otherwise keeps a declared type
// only if EscalaDeTipo classes it as money or decimal, and falls back to escalaDe, where only a
// decimal result gives a type (decimal(38,s)), so whole or unknown expressions pass no source
// type.
QString ConvertYCast::tipoFuente(int a, int b) const {
    if (QString o = origen(a, b); !o.isEmpty()) return o;
    const QString t = tipoItem(a, b);
    const int tipo = t.isEmpty() ? 0 : TipoDeclarado(t).tipo;
    if (tipo == 6 || tipo == 131) return t;
    const Escala e = escalaDe(a, b);
    return e.clase == 'd' ? QStringLiteral("decimal(38,%1)").arg(e.s) : QString();
}

// Money always has scale 4, a decimal keeps its declared scale, the listed whole-number types have
// scale 0, and any other type (or an empty one) is unknown.
ConvertYCast::Escala ConvertYCast::EscalaDeTipo(const QString& tipo) {
    if (tipo.isEmpty()) return {};
    const TipoAdo t = TipoDeclarado(tipo);
    switch (t.tipo) {
    case 6: return {4, 'm'};
    case 131: return {t.escala, 'd'};
    case 2: case 3: case 11: case 17: case 20: return {0, 'e'};
    default: return {};
    }
}

// Splits the range into operands at the depth of its first token, each ending at an operator of
// that depth; any operand that cannot be classed makes the whole result unknown.
ConvertYCast::Escala ConvertYCast::escalaDe(int a, int b) const {
    if (a >= b) return {};
    const int prof = v_[a].prof;
    Escala r;
    QChar op;
    for (int x = a; x < b;) {
        while (x < b && (v_[x].esOp('-') || v_[x].esOp('+'))) ++x;  // signs
        int y = x;
        while (y < b && !(v_[y].prof == prof && v_[y].k == K::Op)) ++y;
        if (x >= y) return {};
        Escala e;
        const Tok& t = v_[x];
        qint64 n = 0;
        if (y - x == 1 && t.k == K::Numero) {
            // A literal with decimals is bound as a real: its digits are not in the shape.
            if (!LeeEnteroLiteral(t.t, n)) return {};
            // Only whole literals count here; a literal bound as a parameter is marked ligado.
            e = {0, 'e', t.param >= 0};
        } else if (t.k == K::Abre && cierreDe(x) == y - 1) {
            // A subquery's scale is not followed.
            if (x + 1 < y && v_[x + 1].es("SELECT")) return {};
            e = escalaDe(x + 1, y - 1);
        } else if (t.k == K::Palabra && y - x > 2 && v_[x + 1].k == K::Abre && cierreDe(x + 1) == y - 1) {
            if (t.es("CAST")) {
                for (int j = y - 2; j > x + 1; --j)
                    if (v_[j].es("AS") && v_[j].prof == v_[x + 1].prof + 1) {
                        e = EscalaDeTipo(textoTipo(j + 1, y - 1));
                        break;
                    }
            } else if (t.es("CONVERT")) {
                auto [ta, tb] = argumento(x + 1, 0);
                e = EscalaDeTipo(textoTipo(ta, tb));
            } else if (EnLista(t, {"SUM", "MIN", "MAX", "ABS", "ISNULL", "COALESCE"})) {
                auto [xa, xb] = argumento(x + 1, 0);
                if (xa < xb && (v_[xa].es("DISTINCT") || v_[xa].es("ALL"))) ++xa;
                e = escalaDe(xa, xb);
            }
        } else {
            e = EscalaDeTipo(origen(x, y));
        }
        if (!e.clase) return {};
        // Kept apart because the assignments below rebuild r without its ligado flag.
        const bool ligado = r.ligado || e.ligado;
        // Addition takes the larger scale and the strongest class (decimal over money over whole):
        // money(4) + decimal(10,2) gives {4,'d'}.
        if (op.isNull() || op == u'+' || op == u'-') {
            r = {std::max(r.s, e.s), std::max(r.clase, e.clase, [](char p, char q) {
                     auto orden = [](char c) { return c == 'd' ? 3 : c == 'm' ? 2 : c == 'e' ? 1 : 0; };
                     return orden(p) < orden(q);
                 })};
        } else if (op == u'*') {
            // money by money or by a whole number stays money; a decimal's scales add.
            if (r.clase == 'e' || e.clase == 'e') r = r.clase == 'e' ? e : r;
            else if (r.clase == 'm' && e.clase == 'm') r = {4, 'm'};
            else r = {r.s + e.s, 'd'};
        } else {
            return {};
        }
        r.ligado = ligado;
        // A scale above 18 is treated as unknown.
        if (r.s > 18) return {};
        if (y >= b) break;
        const Tok& o = v_[y];
        // Any other operator, such as '/', leaves the scale unknown.
        if (!(o.esOp('+') || o.esOp('-') || o.esOp('*'))) return {};
        op = o.t.at(0);
        x = y + 1;
    }
    return r;
}

// Rewrites SUM(x) as tsql_suma_<s>(x) only for money or decimal arguments; e.g. SUM(price) over a
// money column becomes tsql_suma_4(price).
void ConvertYCast::sumaExacta(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    auto [x, y] = argumento(abre, 0);
    // A window (OVER) takes only SQLite's own aggregates.
    if (x >= y || (c + 1 < int(v_.size()) && v_[c + 1].es("OVER"))) return;
    if (v_[x].es("ALL") || v_[x].es("DISTINCT")) ++x;
    const Escala e = escalaDe(x, y);
    // A bound literal may have decimals of its own the next time the shape runs.
    if ((e.clase != 'm' && e.clase != 'd') || e.ligado) return;
    pone(f, QStringLiteral("tsql_suma_") + QString::number(e.s));
}

// The type argument becomes one quoted text and its remaining tokens are dropped; without a style
// argument a NULL is added first so the source type always lands fourth.
void ConvertYCast::convierte(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    auto [ta, tb] = argumento(abre, 0);
    auto [xa, xb] = argumento(abre, 1);
    auto [ea, eb] = argumento(abre, 2);
    if (ta >= tb) return;
    pone(f, "tsql_convert");
    pone(ta, "'" + textoTipo(ta, tb) + "'");
    for (int k = ta + 1; k < tb; ++k) quita(k);
    const QString o = tipoFuente(xa, xb);
    if (!o.isEmpty()) antes_[c] += (ea < eb ? ", '" : ", NULL, '") + o + "'";
}

// Finds the AS one level inside the parentheses; with none the CAST stays as written.
void ConvertYCast::cast(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    int as = -1;
    for (int j = c - 1; j > abre; --j)
        if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) { as = j; break; }
    if (as < 0) return;
    pone(f, "tsql_convert");
    // The type moves to the front as a quoted first argument, the tokens from AS to the closing
    // parenthesis go, and the style is always NULL.
    despues_[abre] += "'" + textoTipo(as + 1, c) + "', ";
    for (int k = as; k < c; ++k) quita(k);
    const QString o = tipoFuente(abre + 1, as);
    if (!o.isEmpty()) antes_[c] += ", NULL, '" + o + "'";
}

}  // namespace ado::tsql
