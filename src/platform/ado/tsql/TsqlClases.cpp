// The class of an operand (text, number, datetime or unknown), read from the declared types of
// the columns, the calls, CASE branches and literals: what "+", LIKE and dates decide on.
#include "platform/ado/tsql/TsqlClases.h"

namespace ado::tsql {

// Maps a declared column type to a class by substring, with the text tests first. An empty
// declaration is unknown. For example, "nvarchar(20)" is text, "datetime2" is a date, and any
// other non-empty type, such as "int" or "bit", is a number.
EstadoReescritura::Clase ClasesDeOperando::ClaseDe(const QString& decl) {
    const QString d = decl.toLower();
    if (d.isEmpty()) return Clase::Desconocida;
    if (d.contains("char") || d.contains("text")) return Clase::Texto;
    if (d.contains("date") || d.contains("time")) return Clase::Fecha;
    return Clase::Numero;
}

// Uses the same tests as ClaseDe, but an empty type gives a number rather than unknown. This reads
// the target type named in CAST and CONVERT.
EstadoReescritura::Clase ClasesDeOperando::ClaseTipo(const QString& tipo) {
    const QString d = tipo.toLower();
    if (d.contains("char") || d.contains("text")) return Clase::Texto;
    if (d.contains("date") || d.contains("time")) return Clase::Fecha;
    return Clase::Numero;
}

// f is the function name and f + 1 its opening parenthesis. Most functions are classed by name
// alone; the pass-through ones take the class of an argument.
EstadoReescritura::Clase ClasesDeOperando::claseFuncion(int f) const {
    const Tok& t = v_[f];
    const int abre = f + 1;
    if (EnLista(t, {"LTRIM", "RTRIM", "TRIM", "SUBSTRING", "SUBSTR", "LEFT", "RIGHT", "UPPER", "LOWER", "REPLACE",
                    "REPLICATE", "SPACE", "CHAR", "NCHAR", "STR", "STUFF", "REVERSE"}))
        return Clase::Texto;
    // Takes the first argument's class, falling back to the second when the first is unknown, as
    // for ISNULL(NULL, 'x'). NULLIF reads only its first argument.
    if (EnLista(t, {"ISNULL", "IFNULL", "COALESCE", "NULLIF", "MAX", "MIN"})) {
        auto [a, b] = argumento(abre, 0);
        Clase c = claseRango(a, b);
        if (c == Clase::Desconocida && !t.es("NULLIF")) {
            auto [a2, b2] = argumento(abre, 1);
            c = claseRango(a2, b2);
        }
        return c;
    }
    if (t.es("CONVERT")) {
        auto [a, b] = argumento(abre, 0);
        // Only the first token of CONVERT's first argument is read, so "varchar(10)" yields
        // "varchar".
        return a < b ? ClaseTipo(v_[a].t.toString()) : Clase::Desconocida;
    }
    if (t.es("CAST")) {
        // Scans back from the closing parenthesis for an AS directly inside CAST's own
        // parentheses, so an AS nested deeper is skipped. The token after it names the type.
        const int c = cierreDe(abre);
        for (int j = c - 1; j > abre; --j)
            if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) return ClaseTipo(v_[j + 1].t.toString());
        return Clase::Desconocida;
    }
    if (EnLista(t, {"LEN", "CHARINDEX", "DATALENGTH", "COUNT", "SUM", "AVG", "ABS", "ROUND", "FLOOR", "CEILING",
                    "YEAR", "MONTH", "DAY", "DATEPART", "PATINDEX", "DATEDIFF"}))
        return Clase::Numero;
    if (EnLista(t, {"GETDATE", "DATEADD"})) return Clase::Fecha;
    return Clase::Desconocida;
}

// For NULL + 'a', the first operand NULL is unknown, and the literal 'a' at the range's own depth
// then makes the range text.
EstadoReescritura::Clase ClasesDeOperando::claseRango(int a, int b) const {
    if (a >= b) return Clase::Desconocida;
    int fin = a;
    Clase c = operandoDerecho(a, fin);
    if (c != Clase::Desconocida) return c;
    for (int j = a; j < b; ++j)
        if (v_[j].k == K::Cadena && v_[j].prof == v_[a].prof) return Clase::Texto;
    return Clase::Desconocida;
}

// Counts CASE and END only at c's depth. With no matching END, it returns the last token.
int ClasesDeOperando::finCase(int c) const {
    int anid = 0;
    for (int j = c; j < int(v_.size()); ++j) {
        if (v_[j].prof != v_[c].prof) continue;
        if (v_[j].es("CASE")) ++anid;
        else if (v_[j].es("END") && --anid == 0) return j;
    }
    return int(v_.size()) - 1;
}

// Walks back from an END to its CASE, counting only at e's depth, and returns 0 when none matches.
int ClasesDeOperando::inicioCase(int e) const {
    int anid = 0;
    for (int j = e; j >= 0; --j) {
        if (v_[j].prof != v_[e].prof) continue;
        if (v_[j].es("END")) ++anid;
        else if (v_[j].es("CASE") && --anid == 0) return j;
    }
    return 0;
}

EstadoReescritura::Clase ClasesDeOperando::claseCase(int c, int e) const {
    for (int j = c + 1; j < e; ++j) {
        // Only the first THEN at the CASE's depth is read. Its branch runs to the next WHEN, ELSE
        // or END at that depth.
        if (v_[j].prof != v_[c].prof || !v_[j].es("THEN")) continue;
        int k = j + 1;
        while (k < e && !(v_[k].prof == v_[c].prof && EnLista(v_[k], {"WHEN", "ELSE", "END"}))) ++k;
        return claseRango(j + 1, k);
    }
    return Clase::Desconocida;
}

// j is the token after an operator, and fin receives the operand's last token. A leading sign
// makes the operand a number.
EstadoReescritura::Clase ClasesDeOperando::operandoDerecho(int j, int& fin) const {
    const int n = int(v_.size());
    if (j >= n) return Clase::Desconocida;
    const Tok& t = v_[j];
    fin = j;
    switch (t.k) {
    case K::Cadena: return Clase::Texto;
    case K::Numero: return Clase::Numero;
    case K::Op: return (t.esOp('-') || t.esOp('+')) ? Clase::Numero : Clase::Desconocida;
    case K::Abre: {
        const int c = cierreDe(j);
        fin = c;
        return claseRango(j + 1, c);
    }
    case K::Palabra: case K::Ident: {
        // A word directly followed by "(" is read as a call.
        if (t.k == K::Palabra && j + 1 < n && v_[j + 1].k == K::Abre) {
            fin = cierreDe(j + 1);
            return claseFuncion(j);
        }
        if (t.es("CASE")) {
            fin = finCase(j);
            return claseCase(j, fin);
        }
        if (t.es("NULL")) return Clase::Desconocida;
        if (t.es("CURRENT_TIMESTAMP")) return Clase::Fecha;
        int k = j;
        while (k + 2 < n && v_[k + 1].k == K::Punto) k += 2;
        fin = k;
        return ClaseDe(declaradoDe(j, k));
    }
    default: return Clase::Desconocida;
    }
}

// i is the operator, and the operand ends at i - 1. A closing parenthesis preceded by a
// non-keyword word is a call; otherwise the parenthesized contents are classed.
EstadoReescritura::Clase ClasesDeOperando::operandoIzquierdo(int i) const {
    if (i <= 0) return Clase::Desconocida;
    const Tok& t = v_[i - 1];
    switch (t.k) {
    case K::Cadena: return Clase::Texto;
    case K::Numero: return Clase::Numero;
    case K::Cierra: {
        const int a = abreDe(i - 1);
        if (a > 0 && v_[a - 1].k == K::Palabra && !EsPalabraClave(v_[a - 1])) return claseFuncion(a - 1);
        return claseRango(a + 1, i - 1);
    }
    case K::Palabra: case K::Ident: {
        if (t.es("END")) {
            const int c = inicioCase(i - 1);
            return claseCase(c, i - 1);
        }
        if (t.es("CURRENT_TIMESTAMP")) return Clase::Fecha;
        int k = i - 1;
        while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
        return ClaseDe(declaradoDe(k, i - 1));
    }
    default: return Clase::Desconocida;
    }
}

}  // namespace ado::tsql
