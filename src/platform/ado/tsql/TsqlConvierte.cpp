// CONVERT(type, x[, style]) and CAST(x AS type) become tsql_convert('type', x, style, 'source type').
#include "platform/ado/tsql/TsqlConvierte.h"
#include "platform/ado/SentenciaLigada.h"

#include <algorithm>

namespace ado::tsql {

QString ConvertYCast::tipoFuente(int a, int b) const {
    // A declared type is the schema's text, which another program may have written: it travels
    // quoted as a text.
    if (QString o = origen(a, b); !o.isEmpty()) return o.replace(u'\'', QLatin1String("''"));
    // A literal text, or a text function's result, is a text whatever it reads as: converted to a
    // text type it stays itself, never formatted as the date it may look like.
    if (v_[a].k == K::Cadena && (b - a == 1 || (b - a == 3 && v_[a + 1].es("COLLATE")))) return QStringLiteral("varchar");
    if (b - a > 2 && v_[a + 1].k == K::Abre && cierreDe(a + 1) == b - 1 &&
        EnLista(v_[a], {"LTRIM", "RTRIM", "UPPER", "LOWER", "SUBSTRING", "LEFT", "RIGHT", "REPLACE", "REPLICATE",
                        "SPACE", "STUFF", "REVERSE", "CHAR", "NCHAR"}))
        return QStringLiteral("varchar");
    // A CASE whose every result is a text (a text column, literal or function; NULL) is a text.
    if (v_[a].es("CASE") && b - a > 3 && v_[b - 1].es("END") && v_[b - 1].prof == v_[a].prof) {
        bool texto = false;
        int desde = -1;
        for (int j = a + 1, anid = 0; j < b; ++j) {
            if (v_[j].prof != v_[a].prof) continue;
            if (v_[j].es("CASE")) ++anid;
            if (v_[j].es("END") && anid-- > 0) continue;
            if (anid > 0) continue;
            if (v_[j].es("END") && j != b - 1) return QString();  // another CASE after this one
            if (desde >= 0 && EnLista(v_[j], {"WHEN", "ELSE", "END"})) {
                const bool nulo = j - desde == 1 && v_[desde].es("NULL");
                const QString r = nulo ? QString() : tipoFuente(desde, j);
                const int k = r.isEmpty() ? 0 : TipoDeclarado(r).tipo;
                if (!nulo && !(k == 129 || k == 130 || k == 200 || k == 202)) return QString();
                texto = texto || !nulo;
                desde = -1;
            }
            if (v_[j].es("THEN") || v_[j].es("ELSE")) desde = j + 1;
        }
        return texto ? QStringLiteral("varchar") : QString();
    }
    const QString t = tipoItem(a, b);
    const int tipo = t.isEmpty() ? 0 : TipoDeclarado(t).tipo;
    if (tipo == 6 || tipo == 131 || tipo == 135 || tipo == 133 || tipo == 129 || tipo == 130 || tipo == 200 ||
        tipo == 202)
        return t;
    // An expression of money (its average, a product by a whole number) is money.
    const Escala e = escalaDe(a, b);
    return e.clase == 'd' ? QStringLiteral("decimal(38,%1)").arg(e.s) : e.clase == 'm' ? QStringLiteral("money") : QString();
}

ConvertYCast::Escala ConvertYCast::EscalaDeTipo(const QString& tipo) {
    if (tipo.isEmpty()) return {};
    const TipoAdo t = TipoDeclarado(tipo);
    switch (t.tipo) {
    case 6: return {4, 'm', false, t.tamano == 8 ? 19 : 10};
    case 131: return {t.escala, 'd', false, t.precision};
    case 2: case 3: case 11: case 17: case 20: return {0, 'e', false, t.precision};
    default: return {};
    }
}

namespace {

// money ranks above a whole number, decimal above money, as the server converts them.
char ClaseMayor(char p, char q) {
    auto orden = [](char c) { return c == 'd' ? 3 : c == 'm' ? 2 : c == 'e' ? 1 : 0; };
    return orden(p) < orden(q) ? q : p;
}

// Beside a decimal, money is a decimal(19,4) and a whole number a decimal(p,0).
int Precision(char clase, int p) { return p > 0 ? p : clase == 'e' ? 10 : clase == 'm' ? 19 : 38; }

}  // namespace

ConvertYCast::Escala ConvertYCast::Opera(QChar op, const Escala& a, const Escala& b) {
    const bool ligado = a.ligado || b.ligado;
    const char clase = ClaseMayor(a.clase, b.clase);
    const int p1 = Precision(a.clase, a.p), p2 = Precision(b.clase, b.p);
    // Whole numbers stay whole (a bigint among them makes a bigint); money with money or a whole
    // number stays money, also divided.
    if (clase == 'e') return {0, 'e', ligado, std::max(p1, p2)};
    if (clase == 'm') return {4, 'm', ligado, 19};
    const int s1 = a.clase == 'm' ? 4 : a.s, s2 = b.clase == 'm' ? 4 : b.s;
    int p = 0, s = 0;
    if (op == u'*' || op == u'/') {
        if (op == u'*') {
            p = p1 + p2 + 1;
            s = s1 + s2;
        } else {
            s = std::max(6, s1 + p2 + 1);
            p = p1 - s1 + s2 + s;
        }
        // Past 38 digits the whole part keeps its room, down to 6 decimals.
        if (p > 38) {
            const int enteros = p - s;
            s = enteros < 32 ? std::min(s, 38 - enteros) : std::min(s, 6);
            p = 38;
        }
    } else {
        const int enteros = std::max(p1 - s1, p2 - s2);
        s = std::max(s1, s2);
        p = enteros + s + 1;
        if (p > 38) {
            s = std::max(0, 38 - enteros);
            p = 38;
        }
    }
    return {s, 'd', ligado, p};
}

ConvertYCast::Escala ConvertYCast::Comun(const Escala& a, const Escala& b) {
    if (!a.clase) return b;
    const bool ligado = a.ligado || b.ligado;
    const char clase = ClaseMayor(a.clase, b.clase);
    const int p1 = Precision(a.clase, a.p), p2 = Precision(b.clase, b.p);
    if (clase == 'e') return {0, 'e', ligado, std::max(p1, p2)};
    if (clase == 'm') return {4, 'm', ligado, 19};
    const int s1 = a.clase == 'm' ? 4 : a.s, s2 = b.clase == 'm' ? 4 : b.s;
    const int enteros = std::max(p1 - s1, p2 - s2);
    const int s = std::min(std::max(s1, s2), std::max(0, 38 - enteros));
    return {s, 'd', ligado, std::min(38, enteros + s)};
}

// COALESCE, CASE and IIF have the type their values share; a NULL among them has none.
ConvertYCast::Escala ConvertYCast::escalaDeValores(const std::vector<std::pair<int, int>>& valores, int hondo) const {
    Escala r;
    for (const auto& [a, b] : valores) {
        if (b - a == 1 && v_[a].es("NULL")) continue;
        const Escala e = escalaDe(a, b, hondo);
        if (!e.clase) return {};
        r = Comun(r, e);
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

// A column of a derived table (FROM (SELECT ...) q) or of a common table expression (WITH q
// [(columns)] AS (SELECT ...)): the type its place has in the subquery, every branch of a UNION
// taken in. A subquery that holds the column itself is not its source.
ConvertYCast::Escala ConvertYCast::escalaDeDerivada(int a, int b, int hondo) const {
    const int n = int(v_.size());
    const QString col = v_[b - 1].nombre();
    const QString tabla = b - a == 3 ? v_[a].nombre() : QString();
    const QString deAlias = tabla.isEmpty() ? QString() : alias_.value(tabla.toLower());
    auto esLaTabla = [&](const QString& nombre) {
        return tabla.isEmpty() || nombre.compare(tabla, Qt::CaseInsensitive) == 0 ||
               (!deAlias.isEmpty() && nombre.compare(deAlias, Qt::CaseInsensitive) == 0);
    };
    for (int i = 1; i + 1 < n; ++i) {
        if (!(v_[i].k == K::Abre && v_[i + 1].es("SELECT"))) continue;
        const int c = cierreDe(i);
        if (i < a && b <= c) continue;
        int lugar = -1;
        if (v_[i - 1].es("FROM") || v_[i - 1].es("JOIN") || v_[i - 1].k == K::Coma) {
            const int alias = c + 1 < n && v_[c + 1].es("AS") ? c + 2 : c + 1;
            if (!tabla.isEmpty() && (alias >= n || !esLaTabla(v_[alias].nombre()))) continue;
        } else if (v_[i - 1].es("AS") && i >= 3) {
            int j = i - 2;
            const int lista = v_[j].k == K::Cierra ? abreDe(j) : -1;
            if (lista >= 0) j = lista - 1;
            if (j < 1 || !(v_[j - 1].es("WITH") || v_[j - 1].k == K::Coma) || !esLaTabla(v_[j].nombre())) continue;
            for (int k = lista + 1, m = 0; lista >= 0 && k < i - 2; ++k) {
                if (v_[k].k == K::Coma) ++m;
                else if (v_[k].nombre().compare(col, Qt::CaseInsensitive) == 0) lugar = m;
            }
            if (lista >= 0 && lugar < 0) continue;
        } else {
            continue;
        }
        if (lugar < 0) {
            int m = 0;
            itemsDeSalida([&](int, int, const QString& nombre) {
                if (lugar < 0 && nombre.compare(col, Qt::CaseInsensitive) == 0) lugar = m;
                ++m;
            }, i + 1);
            if (lugar < 0) continue;
        }
        // The item at that place in each branch.
        Escala r;
        for (int sel = i + 1; sel < c; ++sel) {
            if (!(v_[sel].es("SELECT") && v_[sel].prof == v_[i + 1].prof &&
                  (sel == i + 1 || EnLista(v_[sel - 1], {"UNION", "ALL", "EXCEPT", "INTERSECT"}))))
                continue;
            Escala e;
            int m = 0;
            itemsDeSalida([&](int x, int y, const QString& nombre) {
                if (m++ != lugar) return;
                // an alias written without AS after an expression: "D + M x"
                if (!nombre.isEmpty() && y - x >= 2 && v_[y - 2].k != K::Punto && v_[y - 1].nombre() == nombre) --y;
                e = escalaDe(x, y, hondo);
            }, sel);
            if (!e.clase) return {};
            r = Comun(r, e);
        }
        return r;
    }
    return {};
}

ConvertYCast::Escala ConvertYCast::escalaDe(int a, int b, int hondo) const {
    if (a >= b || ++hondo > 16) return {};
    const int prof = v_[a].prof;
    // A sum of products: * and / bind before + and -.
    Escala suma, termino;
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
            int p = 0, s = 0;
            if (PrecisionDeLiteral(t.t, p, s)) {
                // Its precision and scale are part of the shape's key even when it is bound.
                e = {s, 'd', false, p};
            } else if (t.param >= 0) {
                e = {0, 'e', true};
            } else if (t.t.contains(u'e') || t.t.contains(u'E')) {
                return {};
            } else {
                // Its digits, leading zeros not counted; a whole one past int is a numeric.
                const qsizetype punto = t.t.indexOf(u'.');
                const int escala = punto < 0 ? 0 : int(t.t.size() - punto - 1);
                int digitos = 0;
                for (qsizetype k = 0; k < (punto < 0 ? t.t.size() : punto); ++k)
                    if (digitos > 0 || t.t[k] != u'0') ++digitos;
                if (punto < 0 && LeeEnteroLiteral(t.t, n) && n <= 2147483647) e = {0, 'e', false, 10};
                else e = {escala, 'd', false, std::max(1, digitos + escala)};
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
            } else if (t.es("COALESCE") || t.es("IIF")) {
                for (int k = t.es("IIF") ? 1 : 0;; ++k) {
                    const auto [xa, xb] = argumento(x + 1, k);
                    if (xa >= xb) break;
                    valores.push_back({xa, xb});
                }
                e = escalaDeValores(valores, hondo);
            } else if (EnLista(t, {"SUM", "MIN", "MAX", "ABS", "ISNULL", "AVG", "ROUND"})) {
                // ISNULL and ROUND have the type of their first argument.
                auto [xa, xb] = argumento(x + 1, 0);
                if (xa < xb && (v_[xa].es("DISTINCT") || v_[xa].es("ALL"))) ++xa;
                e = escalaDe(xa, xb, hondo);
                // A sum or an average of whole numbers is an int at least; of decimals a
                // decimal(38, s), an average's with six decimals at least.
                const bool agrega = t.es("SUM") || t.es("AVG");
                if (agrega && e.clase == 'e') e.p = std::max(e.p, 10);
                if (agrega && e.clase == 'd') e.p = 38;
                if (t.es("AVG") && e.clase == 'd') e.s = std::max(e.s, 6);
            } else {
                e = EscalaDeTipo(tipoItem(x, y));  // COUNT, LEN...
            }
        } else {
            e = EscalaDeTipo(origen(x, y));
            if (!e.clase && origen(x, y).isEmpty() && (y - x == 1 || (y - x == 3 && v_[x + 1].k == K::Punto))) e = escalaDeDerivada(x, y, hondo);
        }
        if (!e.clase) return {};
        if (op.isNull()) {
            termino = e;
        } else if (op == u'*' || op == u'/') {
            termino = Opera(op, termino, e);
        } else {
            suma = suma.clase ? Opera(op, suma, termino) : termino;
            termino = e;
        }
        if (y >= b) break;
        const Tok& o = v_[y];
        if (!(o.esOp('+') || o.esOp('-') || o.esOp('*') || o.esOp('/'))) return {};
        op = o.t.at(0);
        x = y + 1;
    }
    const Escala r = suma.clase ? Opera(u'+', suma, termino) : termino;
    // The exact aggregates count in units of at most 18 decimals.
    return r.s > 18 ? Escala{} : r;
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

void ConvertYCast::literalesConPrecedencia(const std::vector<std::pair<int, int>>& valores) {
    bool numero = false, texto = false, real = false;
    for (auto [x, y] : valores) {
        if (x < y && (v_[x].esOp('-') || v_[x].esOp('+'))) ++x;
        if (y - x != 1) return;
        const Tok& t = v_[x];
        if (t.k == K::Numero) {
            numero = true;
            real = real || t.t.contains(u'.') || t.t.contains(u'e') || t.t.contains(u'E');
        } else if (t.k == K::Cadena) {
            texto = true;
        } else if (!t.es("NULL")) {
            return;
        }
    }
    if (!numero || !texto) return;
    for (auto [x, y] : valores) {
        if (v_[x].k != K::Cadena) continue;
        antes_[size_t(x)].prepend(real ? QStringLiteral("tsql_convert('float', ") : QStringLiteral("tsql_convert('int', "));
        despues_[size_t(x)] += u')';
    }
}

void ConvertYCast::casoConPrecedencia(int c) {
    std::vector<std::pair<int, int>> valores;
    if (valoresDeCase(c, int(v_.size()), valores) >= 0) literalesConPrecedencia(valores);
}

void ConvertYCast::argumentosConPrecedencia(int f) {
    std::vector<std::pair<int, int>> valores;
    const int abre = f + 1, c = cierreDe(abre);
    for (int j = abre + 1, ini = j; j <= c; ++j)
        if (j == c || (v_[j].k == K::Coma && v_[j].prof == v_[abre].prof + 1)) {
            valores.push_back({ini, j});
            ini = j + 1;
        }
    literalesConPrecedencia(valores);
}

void ConvertYCast::unionConPrecedencia(int select) {
    const int n = int(v_.size()), d = v_[select].prof;
    std::vector<std::vector<std::pair<int, int>>> listas;
    for (int s = select; s >= 0;) {
        std::vector<std::pair<int, int>> lista;
        itemsDeSalida([&](int a, int b, const QString&) { lista.push_back({a, b}); }, s);
        listas.push_back(std::move(lista));
        int sig = -1;
        for (int j = s + 1; j < n && v_[j].prof >= d && sig < 0; ++j) {
            if (v_[j].prof != d) continue;
            if (v_[j].k == K::PuntoComa || EnLista(v_[j], {"ORDER", "INSERT", "UPDATE", "DELETE"})) break;
            if (v_[j].es("SELECT")) {
                if (!EnLista(v_[j - 1], {"UNION", "ALL", "EXCEPT", "INTERSECT"})) break;
                sig = j;
            }
        }
        s = sig;
    }
    if (listas.size() < 2) return;
    for (size_t k = 0; k < listas[0].size(); ++k) {
        std::vector<std::pair<int, int>> valores;
        for (const auto& l : listas)
            if (k < l.size()) valores.push_back(l[k]);
        literalesConPrecedencia(valores);
    }
}

// POWER of a decimal or money has its scale: the value is rounded to it.
void ConvertYCast::potencia(int f) {
    const int abre = f + 1;
    auto [xa, xb] = argumento(abre, 0);
    const Escala e = escalaDe(xa, xb);
    if (e.ligado || (e.clase != 'd' && e.clase != 'm')) return;
    pone(f, QStringLiteral("tsql_power"));
    antes_[size_t(cierreDe(abre))] += QStringLiteral(", %1").arg(e.clase == 'm' ? 4 : e.s);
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
