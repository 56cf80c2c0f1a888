// The declared types of a SELECT's output columns that are expressions of a known type: CAST,
// CONVERT, ISNULL/SUM/MAX/MIN of a column, COUNT, GETDATE, a subquery, texts joined.
#include "platform/ado/tsql/TsqlTiposSalida.h"
#include <algorithm>

namespace ado::tsql {

// Types come in output order, an empty string where none is known. A star item (a top-level "*"
// first in the item or right after a dot, so a product a*b is not one) stops the walk, and the
// types before it come back as they are. Without a star, a list with no known type at all comes
// back empty.
QStringList TiposDeSalida::tiposSalida() const {
    QStringList r;
    bool estrella = false;
    itemsDeSalida([&](int a, int b, const QString&) {
        if (estrella) return;
        for (int k = a; k < b; ++k)
            if (v_[k].esOp('*') && v_[k].prof == 0 && (k == a || v_[k - 1].k == K::Punto)) estrella = true;
        if (estrella) return;
        QString tipo = tipoItem(a, b);
        // A plain column of a view may be the view's expression, which SQLite leaves untyped.
        if (tipo.isEmpty()) tipo = origen(a, b);
        r << tipo;
    });
    if (estrella) return r;
    bool alguno = false;
    for (const QString& t : r) alguno = alguno || !t.isEmpty();
    return alguno ? r : QStringList();
}

// Names are stored in lower case, so a later item of the same name, in any case, replaces an
// earlier one's type.
QHash<QString, QString> TiposDeSalida::tiposPorNombre() const {
    QHash<QString, QString> r;
    itemsDeSalida([&](int a, int b, const QString& nombre) {
        if (nombre.isEmpty()) return;
        QString t = tipoItem(a, b);
        if (t.isEmpty()) t = origen(a, b);
        if (!t.isEmpty()) r.insert(nombre.toLower(), t);
    });
    return r;
}

QString TiposDeSalida::tipoItem(int a, int b) const {
    if (a < b && v_[a].k == K::Abre && cierreDe(a) == b - 1) return tipoParentesis(a, b);
    if (b - a == 1 && v_[a].es("CURRENT_TIMESTAMP")) return QStringLiteral("datetime");
    // A "+" between texts is tried as a join first; when a part is not a text of known length that
    // comes back empty, and the same item is then tried as arithmetic.
    if (const QString t = tipoConcatenado(a, b); !t.isEmpty()) return t;
    if (const QString t = tipoAritmetico(a, b); !t.isEmpty()) return t;
    // Past here only a call whose parentheses close at the item's end is typed: "f(x)" takes at
    // least three tokens.
    if (b - a < 3 || v_[a].k != K::Palabra || v_[a + 1].k != K::Abre || cierreDe(a + 1) != b - 1) return QString();
    const Tok& f = v_[a];
    if (f.es("CAST")) {
        // The last AS one level inside the call's parentheses is taken, so an AS inside a nested
        // subquery is passed over: CAST(x AS varchar(10)) gives "varchar(10)".
        for (int j = b - 2; j > a + 1; --j)
            if (v_[j].es("AS") && v_[j].prof == v_[a + 1].prof + 1) return TextoSinLargo(textoTipo(j + 1, b - 1));
        return QString();
    }
    if (f.es("CONVERT")) {
        // The type is CONVERT's first argument; a bare CONVERT(varchar, x) gives "varchar(30)".
        auto [ta, tb] = argumento(a + 1, 0);
        return TextoSinLargo(textoTipo(ta, tb));
    }
    if (f.es("COUNT") || f.es("LEN") || f.es("CHARINDEX") || f.es("DATALENGTH")) return QStringLiteral("int");
    if (f.es("GETDATE")) return QStringLiteral("datetime");
    // Only the first argument counts. SUM widens smallint, tinyint and bit to int, so SUM of a
    // smallint column gives "int".
    if (EnLista(f, {"ISNULL", "IFNULL", "COALESCE", "SUM", "MAX", "MIN"})) {
        auto [xa, xb] = argumento(a + 1, 0);
        if (xa < xb && (v_[xa].es("CAST") || v_[xa].es("CONVERT"))) return tipoItem(xa, xb);
        QString o = origen(xa, xb);
        if (f.es("SUM") && (o.startsWith("smallint") || o.startsWith("tinyint") || o == "bit")) o = "int";
        return o;
    }
    return QString();
}

// Only an exact bare name is lengthened: "varchar" becomes "varchar(30)", while "varchar(10)"
// stays as it is.
QString TiposDeSalida::TextoSinLargo(const QString& tipo) {
    if (tipo == u"char" || tipo == u"varchar" || tipo == u"nchar" || tipo == u"nvarchar") return tipo + "(30)";
    return tipo;
}

QString TiposDeSalida::tipoParentesis(int a, int b) const {
    // A scalar subquery takes its first output item, skipping DISTINCT or ALL and two tokens for
    // TOP n. The item ends at FROM or a comma at the subquery's depth, with "AS alias" stripped:
    // "(SELECT MAX(p) AS m FROM t)" is typed as MAX(p).
    if (a + 1 < b - 1 && v_[a + 1].es("SELECT")) {
        const int prof = v_[a + 1].prof;
        int i = a + 2;
        if (i < b && (v_[i].es("DISTINCT") || v_[i].es("ALL"))) ++i;
        if (i < b && v_[i].es("TOP")) i += 2;
        int j = i;
        while (j < b - 1 && !(v_[j].prof == prof && (v_[j].es("FROM") || v_[j].k == K::Coma))) ++j;
        int fin = j;
        if (fin - i >= 2 && v_[fin - 2].es("AS")) fin -= 2;
        const QString t = tipoItem(i, fin);
        return t.isEmpty() ? origen(i, fin) : t;
    }
    const QString t = tipoItem(a + 1, b - 1);
    return t.isEmpty() ? origen(a + 1, b - 1) : t;
}

QString TiposDeSalida::tipoConcatenado(int a, int b) const {
    if (a >= b) return QString();
    const int prof = v_[a].prof;
    std::vector<std::pair<int, int>> partes;
    int ini = a;
    // Only a "+" or "||" at the item's own depth splits it, so one inside a call's parentheses
    // stays in its part.
    for (int k = a; k < b; ++k) {
        if (v_[k].prof != prof || v_[k].k != K::Op || !(v_[k].esOp('+') || v_[k].t == u"||")) continue;
        partes.emplace_back(ini, k);
        ini = k + 1;
    }
    if (partes.empty()) return QString();
    partes.emplace_back(ini, b);
    long largo = 0;
    for (auto [x, y] : partes) {
        // A literal keeps the collation the rewrite gave it ("'/' COLLATE TSQL_CI_AS").
        if (y - x >= 3 && v_[y - 2].es("COLLATE")) y -= 2;
        if (x >= y) return QString();
        long n = -1;
        if (y - x == 1 && v_[x].k == K::Cadena) {
            const QStringView lit = v_[x].t;
            // The quotes (and an N prefix) are dropped and a doubled quote counts once: 'it''s' is
            // 7 characters, 7 - 2 - 1 = 4.
            n = long(lit.size()) - (lit.startsWith(u'N') || lit.startsWith(u'n') ? 3 : 2) - long(lit.count(u"''"));
        } else {
            QString t = tipoItem(x, y);
            if (t.isEmpty()) t = origen(x, y);
            if (t.isEmpty()) return QString();
            const TipoAdo ta = TipoDeclarado(t);
            if (!(ta.tipo == 129 || ta.tipo == 130 || ta.tipo == 200 || ta.tipo == 202) || ta.tamano <= 0 ||
                ta.tamano > 8000)
                return QString();
            n = long(ta.tamano);
        }
        largo += std::max(0L, n);
    }
    // The result is always varchar, clamped to 1..8000: 'ab' joined to a varchar(10) column gives
    // "varchar(12)", and '' + '' gives "varchar(1)".
    return QStringLiteral("varchar(%1)").arg(std::clamp(largo, 1L, 8000L));
}

QString TiposDeSalida::tipoAritmetico(int a, int b) const {
    if (a >= b) return QString();
    const int prof = v_[a].prof;
    std::vector<std::pair<int, int>> partes;
    int ini = a;
    for (int k = a; k < b; ++k) {
        const Tok& t = v_[k];
        if (t.prof != prof || t.k != K::Op) continue;
        // Any other top-level operator, such as a comparison, leaves the item untyped here.
        if (!(t.esOp('+') || t.esOp('-') || t.esOp('*') || t.esOp('/') || t.esOp('%'))) return QString();
        // In "a * -b", the "-" comes right after the split at "*", so it opens the next part and
        // is stripped below.
        if (k == ini) continue;  // a sign
        partes.emplace_back(ini, k);
        ini = k + 1;
    }
    if (partes.empty()) return QString();
    partes.emplace_back(ini, b);
    int mayor = 0;  // 1 a whole number, 2 smallmoney, 3 money
    for (auto [x, y] : partes) {
        while (x < y && (v_[x].esOp('-') || v_[x].esOp('+'))) ++x;
        if (x >= y) return QString();
        int rango = 0;
        if (y - x == 1 && v_[x].k == K::Numero) {
            // A whole literal within int is an int; a larger one or a decimal one is numeric.
            bool ok = false;
            const qlonglong n = v_[x].t.toLongLong(&ok);
            // A literal such as 1.5 fails toLongLong and, like one past 2147483647, leaves the
            // item untyped.
            if (!ok || n > 2147483647) return QString();
            rango = 1;
        } else {
            QString tipo = tipoItem(x, y);
            if (tipo.isEmpty()) tipo = origen(x, y);
            if (tipo.isEmpty()) return QString();
            const TipoAdo t = TipoDeclarado(tipo);
            if (t.tipo == 6) rango = t.tamano == 8 ? 3 : 2;
            else if (t.tipo == 2 || t.tipo == 3 || t.tipo == 17 || t.tipo == 20 || t.tipo == 11) rango = 1;
            else return QString();
        }
        mayor = std::max(mayor, rango);
    }
    // Whole numbers alone give empty, so "qty * 2" is not typed here, while "price * 2" with a
    // money column gives "money".
    return mayor == 3 ? QStringLiteral("money") : mayor == 2 ? QStringLiteral("smallmoney") : QString();
}

}  // namespace ado::tsql
