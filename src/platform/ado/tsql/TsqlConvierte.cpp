// CONVERT(type, x[, style]) and CAST(x AS type) become tsql_convert('type', x, style, 'source type').
#include "platform/ado/tsql/TsqlConvierte.h"
#include "platform/ado/SentenciaLigada.h"

#include <algorithm>

namespace ado::tsql {

QString ConvertYCast::tipoFuente(int a, int b) const {
    // A declared type is the schema's text, which another program may have written: it travels
    // quoted as a text.
    if (QString o = origen(a, b); !o.isEmpty()) return o.replace(u'\'', QLatin1String("''"));
    const QString t = tipoItem(a, b);
    const int tipo = t.isEmpty() ? 0 : TipoDeclarado(t).tipo;
    if (tipo == 6 || tipo == 131) return t;
    const Escala e = escalaDe(a, b);
    return e.clase == 'd' ? QStringLiteral("decimal(38,%1)").arg(e.s) : QString();
}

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

namespace {

// money ranks above a whole number, decimal above money, as the engine adds them.
char ClaseMayor(char p, char q) {
    auto orden = [](char c) { return c == 'd' ? 3 : c == 'm' ? 2 : c == 'e' ? 1 : 0; };
    return orden(p) < orden(q) ? q : p;
}

}  // namespace

// COALESCE and CASE take the larger scale of their values; a NULL among them has none.
ConvertYCast::Escala ConvertYCast::escalaDeValores(const std::vector<std::pair<int, int>>& valores, int hondo) const {
    Escala r;
    for (const auto& [a, b] : valores) {
        if (b - a == 1 && v_[a].es("NULL")) continue;
        const Escala e = escalaDe(a, b, hondo);
        if (!e.clase) return {};
        r = {std::max(r.s, e.s), ClaseMayor(r.clase, e.clase), r.ligado || e.ligado};
    }
    return r;
}

// CASE ... END at `x`: the END, and the values after THEN and ELSE.
int ConvertYCast::valoresDeCase(int x, int b, std::vector<std::pair<int, int>>& valores) const {
    const int prof = v_[x].prof;
    int anidado = 0, desde = -1;
    for (int j = x + 1; j < b; ++j) {
        if (v_[j].prof != prof) continue;
        if (v_[j].es("CASE")) ++anidado;
        else if (v_[j].es("END") && anidado > 0) --anidado;
        else if (anidado == 0 && (v_[j].es("WHEN") || v_[j].es("ELSE") || v_[j].es("END"))) {
            if (desde >= 0) valores.push_back({desde, j});
            desde = -1;
            if (v_[j].es("ELSE")) desde = j + 1;
            if (v_[j].es("END")) return j;
        } else if (anidado == 0 && v_[j].es("THEN")) {
            desde = j + 1;
        }
    }
    return -1;
}

// A column of a derived table (FROM (SELECT ...) q): the scale of its item in the subquery.
ConvertYCast::Escala ConvertYCast::escalaDeDerivada(int a, int b, int hondo) const {
    const QString col = v_[b - 1].nombre();
    const QString tabla = b - a == 3 ? v_[a].nombre() : QString();
    Escala r;
    bool hallada = false;
    for (int i = 1; i + 1 < int(v_.size()) && !hallada; ++i) {
        if (!(v_[i].k == K::Abre && v_[i + 1].es("SELECT") && (v_[i - 1].es("FROM") || v_[i - 1].es("JOIN") ||
                                                                 v_[i - 1].k == K::Coma)))
            continue;
        const int c = cierreDe(i);
        if (!tabla.isEmpty()) {
            const int alias = c + 1 < int(v_.size()) && v_[c + 1].es("AS") ? c + 2 : c + 1;
            if (alias >= int(v_.size()) || v_[alias].nombre().compare(tabla, Qt::CaseInsensitive) != 0) continue;
        }
        itemsDeSalida([&](int x, int y, const QString& nombre) {
            if (hallada || (x == a && y == b) || nombre.compare(col, Qt::CaseInsensitive) != 0) return;
            // an alias written without AS after an expression: "D + M x"
            if (y - x >= 2 && v_[y - 2].k != K::Punto && v_[y - 1].nombre() == nombre) --y;
            hallada = true;
            r = escalaDe(x, y, hondo);
        }, i + 1);
    }
    return r;
}

ConvertYCast::Escala ConvertYCast::escalaDe(int a, int b, int hondo) const {
    if (a >= b || ++hondo > 16) return {};
    const int prof = v_[a].prof;
    Escala r;
    QChar op;
    for (int x = a; x < b;) {
        while (x < b && (v_[x].esOp('-') || v_[x].esOp('+'))) ++x;  // signs
        int y = x;
        std::vector<std::pair<int, int>> valores;
        const int finCase = x < b && v_[x].es("CASE") ? valoresDeCase(x, b, valores) : -1;
        if (x < b && v_[x].es("CASE")) {
            if (finCase < 0) return {};
            y = finCase + 1;
        }
        while (y < b && !(v_[y].prof == prof && v_[y].k == K::Op)) ++y;
        if (x >= y) return {};
        Escala e;
        const Tok& t = v_[x];
        qint64 n = 0;
        if (finCase >= 0) {
            if (y != finCase + 1) return {};
            e = escalaDeValores(valores, hondo);
        } else if (y - x == 1 && t.k == K::Numero) {
            // A bound literal may bring decimals of its own the next time the shape runs; one
            // left in the text has the scale it is written with (2.50 is a numeric(3,2)).
            if (t.param >= 0) {
                e = {0, 'e', true};
            } else if (t.t.contains(u'e') || t.t.contains(u'E')) {
                return {};
            } else if (const qsizetype punto = t.t.indexOf(u'.'); punto >= 0) {
                e = {int(t.t.size() - punto - 1), 'd'};
            } else {
                e = {0, LeeEnteroLiteral(t.t, n) ? 'e' : 'd'};
            }
        } else if (t.k == K::Abre && cierreDe(x) == y - 1) {
            if (x + 1 < y && v_[x + 1].es("SELECT")) return {};
            e = escalaDe(x + 1, y - 1, hondo);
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
            } else if (t.es("COALESCE")) {
                for (int k = 0;; ++k) {
                    const auto [xa, xb] = argumento(x + 1, k);
                    if (xa >= xb) break;
                    valores.push_back({xa, xb});
                }
                e = escalaDeValores(valores, hondo);
            } else if (EnLista(t, {"SUM", "MIN", "MAX", "ABS", "ISNULL", "AVG"})) {
                // ISNULL has the type of its first argument.
                auto [xa, xb] = argumento(x + 1, 0);
                if (xa < xb && (v_[xa].es("DISTINCT") || v_[xa].es("ALL"))) ++xa;
                e = escalaDe(xa, xb, hondo);
                if (t.es("AVG") && e.clase == 'd') e.s = std::max(e.s, 6);
            }
        } else {
            e = EscalaDeTipo(origen(x, y));
            if (!e.clase && origen(x, y).isEmpty() && (y - x == 1 || (y - x == 3 && v_[x + 1].k == K::Punto))) e = escalaDeDerivada(x, y, hondo);
        }
        if (!e.clase) return {};
        const bool ligado = r.ligado || e.ligado;
        if (op.isNull() || op == u'+' || op == u'-') {
            r = {std::max(r.s, e.s), ClaseMayor(r.clase, e.clase)};
        } else if (op == u'*') {
            // money by money or by a whole number stays money; a decimal's scales add.
            if (r.clase == 'e' || e.clase == 'e') r = r.clase == 'e' ? e : r;
            else if (r.clase == 'm' && e.clase == 'm') r = {4, 'm'};
            else r = {r.s + e.s, 'd'};
        } else {
            return {};
        }
        r.ligado = ligado;
        if (r.s > 18) return {};
        if (y >= b) break;
        const Tok& o = v_[y];
        if (!(o.esOp('+') || o.esOp('-') || o.esOp('*'))) return {};
        op = o.t.at(0);
        x = y + 1;
    }
    return r;
}

ConvertYCast::Escala ConvertYCast::escalaDeAgregado(int f) const {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    auto [x, y] = argumento(abre, 0);
    // A window (OVER) takes only SQLite's own aggregates.
    if (x >= y || (c + 1 < int(v_.size()) && v_[c + 1].es("OVER"))) return {};
    if (v_[x].es("ALL") || v_[x].es("DISTINCT")) ++x;
    const Escala e = escalaDe(x, y);
    // A bound literal may have decimals of its own the next time the shape runs.
    if ((e.clase != 'm' && e.clase != 'd') || e.ligado) return {};
    return e;
}

void ConvertYCast::sumaExacta(int f) {
    const Escala e = escalaDeAgregado(f);
    if (e.clase) pone(f, QStringLiteral("tsql_suma_") + QString::number(e.s));
}

void ConvertYCast::mediaExacta(int f) {
    const Escala e = escalaDeAgregado(f);
    if (e.clase == 'm') pone(f, QStringLiteral("tsql_media_dinero"));
    else if (e.clase) pone(f, QStringLiteral("tsql_media_") + QString::number(e.s));
}

void ConvertYCast::convierte(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    auto [ta, tb] = argumento(abre, 0);
    auto [xa, xb] = argumento(abre, 1);
    auto [ea, eb] = argumento(abre, 2);
    if (ta >= tb) return;
    pone(f, "tsql_convert");
    // The type travels as the text put together from its tokens, never as they were written.
    pone(ta, "'" + tipoLeido(ta, tb) + "'");
    for (int k = ta + 1; k < tb; ++k) quita(k);
    const QString o = tipoFuente(xa, xb);
    if (!o.isEmpty()) antes_[c] += (ea < eb ? ", '" : ", NULL, '") + o + "'";
}

void ConvertYCast::cast(int f) {
    const int abre = f + 1;
    const int c = cierreDe(abre);
    int as = -1;
    for (int j = c - 1; j > abre; --j)
        if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) { as = j; break; }
    if (as < 0) return;
    // One expression before AS: a comma there is the server's syntax error.
    for (int j = abre + 1; j < as; ++j)
        if (v_[j].k == K::Coma && v_[j].prof == v_[abre].prof + 1) {
            rechaza(102, QStringLiteral("Incorrect syntax near ','."));
            break;
        }
    pone(f, "tsql_convert");
    despues_[abre] += "'" + tipoLeido(as + 1, c) + "', ";
    for (int k = as; k < c; ++k) quita(k);
    const QString o = tipoFuente(abre + 1, as);
    if (!o.isEmpty()) antes_[c] += ", NULL, '" + o + "'";
}

QString ConvertYCast::tipoLeido(int a, int b) {
    QString tipo, mensaje;
    if (const long n = LeeTipo(v_, a, b, tipo, mensaje)) rechaza(n, mensaje);
    return tipo;
}

}  // namespace ado::tsql
