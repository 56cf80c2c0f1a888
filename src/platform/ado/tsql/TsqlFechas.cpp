// A text literal compared with a datetime or written into a datetime column is a date
// (tsql_fecha, or converted when bound); one written into a char(n) column is padded when bound.
#include "platform/ado/tsql/TsqlFechas.h"
#include "platform/ado/SentenciaLigada.h"

namespace ado::tsql {

bool FechasYRellenos::EsComparacion(const Tok& t) {
    if (t.k != K::Op) return false;
    const QStringView o = t.t;
    return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u"<=" || o == u">" || o == u">=" ||
           o == u"!<" || o == u"!>";
}

// Trims and lower-cases the name before matching. " DATE " gives 3, "datetime2(7)" gives 2, and
// smalldatetime or an unknown name gives 1.
char FechasYRellenos::ModoFecha(const QString& decl) {
    const QString d = decl.trimmed().toLower();
    if (d == u"date") return 3;
    if (d.startsWith(u"datetime2") || d.startsWith(u"datetimeoffset")) return 2;
    return 1;
}

// Returns "" when the token before i is not a name. Otherwise it walks back over "." pairs, so for
// a.b = ... the reference runs from a to b.
QString FechasYRellenos::declaradoIzquierdo(int i) const {
    if (i <= 0 || !(v_[i - 1].k == K::Palabra || v_[i - 1].k == K::Ident)) return QString();
    int k = i - 1;
    while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
    return declaradoDe(k, i - 1);
}

// A name followed by "(" is a call, not a column, so it gives "". Otherwise it walks forward over
// "." pairs to the last name.
QString FechasYRellenos::declaradoDerecho(int j) const {
    const int n = int(v_.size());
    if (j >= n || !(v_[j].k == K::Palabra || v_[j].k == K::Ident) || (j + 1 < n && v_[j + 1].k == K::Abre)) return QString();
    int k = j;
    while (k + 2 < n && v_[k + 1].k == K::Punto) k += 2;
    return declaradoDe(j, k);
}

char FechasYRellenos::modoIzquierdo(int i) const {
    const QString d = declaradoIzquierdo(i);
    return d.isEmpty() ? 1 : ModoFecha(d);
}

char FechasYRellenos::modoDerecho(int j) const {
    const QString d = declaradoDerecho(j);
    return d.isEmpty() ? 1 : ModoFecha(d);
}

// True only for the type codes listed; an empty declaration is false.
bool FechasYRellenos::LeeBlancoComoCero(const QString& decl) {
    if (decl.isEmpty()) return false;
    const int t = TipoDeclarado(decl).tipo;
    return t == 2 || t == 3 || t == 17 || t == 20 || t == 4 || t == 5 || t == 6 || t == 11;
}

namespace {
// The mark of a text literal compared with a column of this declared type (LeeBlancoComoCero):
// 1 + its ClaseDeNumero.
char CeroComparado(const QString& decl) {
    // Codes not listed fall to kNumBit. Of the codes LeeBlancoComoCero accepts, only 11 ends up
    // there.
    switch (TipoDeclarado(decl).tipo) {
    case 3: return 1 + kNumInt;
    case 2: return 1 + kNumSmallint;
    case 17: return 1 + kNumTinyint;
    case 20: return 1 + kNumBigint;
    case 6: return 1 + kNumMoney;
    case 5: return 1 + kNumFloat;
    case 4: return 1 + kNumReal;
    default: return 1 + kNumBit;
    }
}
}  // namespace

// The three per-token arrays are resized and zeroed here before rellenoSet, this loop and
// valoresFecha fill them. The other steps index them by token, so this reset must come first.
void FechasYRellenos::marcaFechas() {
    const int n = int(v_.size());
    fecha_.assign(size_t(n), 0);
    relleno_.assign(size_t(n), 0);
    cero_.assign(size_t(n), 0);
    rellenoSet();
    for (int i = 0; i < n; ++i) {
        const Tok& t = v_[i];
        if (EsComparacion(t)) {
            int fin = i;
            // The first case that matches wins: a date column on the left, then a date on the
            // right, then blank-as-zero on the left, then on the right. fin is only an output of
            // operandoDerecho and is not used afterwards.
            if (i + 1 < n && v_[i + 1].k == K::Cadena && operandoIzquierdo(i) == Clase::Fecha)
                fecha_[size_t(i + 1)] = modoIzquierdo(i);
            else if (i > 0 && v_[i - 1].k == K::Cadena && operandoDerecho(i + 1, fin) == Clase::Fecha)
                fecha_[size_t(i - 1)] = modoDerecho(i + 1);
            else if (i + 1 < n && v_[i + 1].k == K::Cadena && LeeBlancoComoCero(declaradoIzquierdo(i)))
                cero_[size_t(i + 1)] = CeroComparado(declaradoIzquierdo(i));
            else if (i > 0 && v_[i - 1].k == K::Cadena && LeeBlancoComoCero(declaradoDerecho(i + 1)))
                cero_[size_t(i - 1)] = CeroComparado(declaradoDerecho(i + 1));
        } else if (t.es("BETWEEN")) {
            // For NOT BETWEEN, the column is the operand ending before NOT.
            const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
            if (operandoIzquierdo(izq) != Clase::Fecha) continue;
            const char modo = modoIzquierdo(izq);
            if (i + 1 < n && v_[i + 1].k == K::Cadena) fecha_[size_t(i + 1)] = modo;
            // The first AND at the same depth after BETWEEN is the upper bound. Only a text
            // literal right after it is marked.
            for (int j = i + 2; j < n; ++j) {
                if (v_[j].prof != t.prof || !v_[j].es("AND")) continue;
                if (j + 1 < n && v_[j + 1].k == K::Cadena) fecha_[size_t(j + 1)] = modo;
                break;
            }
        } else if (t.es("IN") && i + 1 < n && v_[i + 1].k == K::Abre) {
            const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
            if (operandoIzquierdo(izq) != Clase::Fecha) continue;
            const int c = cierreDe(i + 1);
            // IN (SELECT ...) is skipped. Only text literals directly inside the list's
            // parentheses are marked.
            if (i + 2 < c && v_[i + 2].es("SELECT")) continue;
            const char modo = modoIzquierdo(izq);
            for (int j = i + 2; j < c; ++j)
                if (v_[j].k == K::Cadena && v_[j].prof == v_[i + 1].prof + 1) fecha_[size_t(j)] = modo;
        }
    }
    // Runs last, so its marks for INSERT values are set after the comparison marks.
    valoresFecha();
}

namespace {

bool EsTipoDeTexto(const QString& decl) {
    if (decl.isEmpty()) return false;
    const long t = TipoDeclarado(decl).tipo;
    return t == 129 || t == 130 || t == 200 || t == 201 || t == 202 || t == 203;
}

bool EsTipoDeNumero(const QString& decl) {
    if (decl.isEmpty()) return false;
    const long t = TipoDeclarado(decl).tipo;
    return t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 11 || t == 17 || t == 20 || t == 131;
}

// A number column's type as the engine names it (never the schema's text).
QString TipoDeNumero(const QString& decl) {
    const TipoAdo t = TipoDeclarado(decl);
    switch (t.tipo) {
    case 2: return QStringLiteral("smallint");
    case 4: return QStringLiteral("real");
    case 5: return QStringLiteral("float");
    case 6: return t.tamano == 4 ? QStringLiteral("smallmoney") : QStringLiteral("money");
    case 11: return QStringLiteral("bit");
    case 17: return QStringLiteral("tinyint");
    case 20: return QStringLiteral("bigint");
    case 131: return QStringLiteral("decimal(%1,%2)").arg(t.precision).arg(t.escala);
    default: return QStringLiteral("int");
    }
}

bool EsTipoDeFecha(const QString& decl) {
    if (decl.isEmpty()) return false;
    const long t = TipoDeclarado(decl).tipo;
    return t == 135 || t == 133;
}

// The type a text meets a number literal in: a whole one's, else a float's (8114 as numeric's).
// A bound one without a point shares its shape with every whole number (and 1e5): bigint.
QString TipoDelNumero(const Tok& literal) {
    // "1.5" gives float and "42" gives int. "3000000000" gives bigint, and "1e5" gives float. A
    // bound literal without a point gives bigint.
    const QStringView t = literal.t;
    if (t.contains(u'.')) return QStringLiteral("float");
    if (literal.param >= 0) return QStringLiteral("bigint");
    qint64 n = 0;
    if (!t.contains(u'e') && !t.contains(u'E') && LeeEnteroLiteral(t, n))
        return n <= 2147483647 ? QStringLiteral("int") : QStringLiteral("bigint");
    return QStringLiteral("float");
}

// Whether the operand that starts at `k` is the first of a condition, and whether the one that
// ends before `k` is its last: a comparison between two plain operands, never SET's or a name's "=".
bool AbreCondicion(const std::vector<Tok>& v, int k) {
    // The token before k must be a condition keyword or "(". This excludes SET's "=" and the right
    // side of an arithmetic expression.
    return k > 0 && (EnLista(v[k - 1], {"WHERE", "AND", "OR", "ON", "WHEN", "HAVING", "NOT"}) || v[k - 1].k == K::Abre);
}

bool CierraCondicion(const std::vector<Tok>& v, int k) {
    // True at the end, or when the next token cannot extend the operand: an operator, ".", "(" or
    // COLLATE.
    return k >= int(v.size()) || !(v[k].k == K::Op || v[k].k == K::Punto || v[k].k == K::Abre || v[k].es("COLLATE"));
}

// The number literal (with its sign) at `j`: its type as a text meets it, and `j` past it; empty
// when there is none.
QString NumeroEn(const std::vector<Tok>& v, int& j) {
    // A sign is taken only when a token follows it. For "- 5", j ends just past the 5.
    const int k = j + 1 < int(v.size()) && (v[j].esOp('-') || v[j].esOp('+')) ? j + 1 : j;
    if (k >= int(v.size()) || v[k].k != K::Numero) return QString();
    j = k + 1;
    return TipoDelNumero(v[k]);
}

}  // namespace

// Example: WHERE t.c IN (1, 2.5) with c a text column gives tsql_convert('float', t.c) IN (1,
// 2.5). ci is the column's first token, and a condition keyword or "(" must come before it.
void FechasYRellenos::listaConPrecedencia(int i) {
    const int n = int(v_.size());
    const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
    int ci = izq - 1;
    while (ci >= 2 && v_[ci - 1].k == K::Punto) ci -= 2;
    if (ci < 1 || !AbreCondicion(v_, ci) || !EsTipoDeTexto(declaradoIzquierdo(izq))) return;
    // The numbers' type: the widest of them (an int meets a float as a float).
    QString tipo;
    const auto mas = [&](const QString& t) {
        // Widens the type: the first number sets it, float always replaces it, and bigint replaces
        // int. So int, bigint, int gives bigint.
        if (tipo.isEmpty() || t == u"float" || (t == u"bigint" && tipo == u"int")) tipo = t;
    };
    int j = i + 1;
    if (v_[i].es("IN")) {
        if (!(j < n && v_[j].k == K::Abre)) return;
        const int c = cierreDe(j);
        for (++j; j < c; ++j) {
            const QString t = NumeroEn(v_, j);
            // Any item that is not a number literal ending at a comma or ")" cancels the rewrite,
            // as in IN (1, x).
            if (t.isEmpty() || !(j == c || v_[j].k == K::Coma)) return;
            mas(t);
        }
    } else {
        QString t = NumeroEn(v_, j);
        // BETWEEN needs number AND number, and the second number must end the condition.
        if (t.isEmpty() || !(j < n && v_[j].es("AND"))) return;
        mas(t);
        ++j;
        t = NumeroEn(v_, j);
        if (t.isEmpty() || !CierraCondicion(v_, j)) return;
        mas(t);
    }
    // prepend keeps the call outside any text already queued before the column. The ")" follows
    // the column's last token.
    antes_[size_t(ci)].prepend("tsql_convert('" + tipo + "', ");
    despues_[size_t(izq - 1)] += u')';
}

void FechasYRellenos::comparacionConPrecedencia(int i) {
    const int n = int(v_.size());
    const auto abreCondicion = [&](int k) { return AbreCondicion(v_, k); };
    const auto cierraCondicion = [&](int k) { return CierraCondicion(v_, k); };
    // The column before `i`: [ci, i), and the operand after it: [j, fin].
    int ci = i - 1;
    while (ci >= 2 && v_[ci - 1].k == K::Punto) ci -= 2;
    int j = i + 1;
    int fin = j;
    while (fin + 2 < n && v_[fin + 1].k == K::Punto) fin += 2;
    // The sign is skipped only when a token follows it, so a trailing "-" is not read as a number.
    const int numero = j + 1 < n && (v_[j].esOp('-') || v_[j].esOp('+')) ? j + 1 : j;  // after its sign
    const bool numeroDerecho = numero < n && v_[numero].k == K::Numero && cierraCondicion(numero + 1);
    const bool numeroIzquierdo = i > 0 && v_[i - 1].k == K::Numero && abreCondicion(i - 1);
    // Most comparisons meet a text literal or a parameter, or are no condition's (SET's "="): no
    // column's type is looked up for them, and the right one only when it may matter.
    const bool nombreDerecho = j < n && (v_[j].k == K::Palabra || v_[j].k == K::Ident) && cierraCondicion(fin + 1);
    const bool condicion = numeroIzquierdo || abreCondicion(ci);
    // Returns before any schema lookup unless this is a condition and one side is a number literal
    // or a name.
    if (!condicion || (!numeroDerecho && !numeroIzquierdo && !nombreDerecho)) return;
    const QString izquierda = numeroIzquierdo ? QString() : declaradoIzquierdo(i);
    if (izquierda.isEmpty() && !numeroIzquierdo) return;
    // The right side's type is looked up only when it is a name and the text-versus-number-literal
    // case will not apply.
    const QString derecha = nombreDerecho && !(numeroDerecho && EsTipoDeTexto(izquierda)) ? declaradoDerecho(j) : QString();
    if (!izquierda.isEmpty()) {
        // Example: WHERE c = 5 with c varchar gives tsql_convert('int', c) = 5. A negative or
        // decimal literal is typed by TipoDelNumero.
        if (numeroDerecho && EsTipoDeTexto(izquierda)) {
            antes_[size_t(ci)].prepend("tsql_convert('" + TipoDelNumero(v_[numero]) + "', ");
            despues_[size_t(i - 1)] += u')';
        } else if (!derecha.isEmpty() && cierraCondicion(fin + 1) && EsTipoDeTexto(izquierda) && EsTipoDeNumero(derecha)) {
            antes_[size_t(ci)].prepend("tsql_convert('" + TipoDeNumero(derecha) + "', ");
            despues_[size_t(i - 1)] += u')';
        } else if (!derecha.isEmpty() && cierraCondicion(fin + 1) && EsTipoDeNumero(izquierda) && EsTipoDeTexto(derecha)) {
            antes_[size_t(j)].prepend("tsql_convert('" + TipoDeNumero(izquierda) + "', ");
            despues_[size_t(fin)] += u')';
        } else if (!derecha.isEmpty() && cierraCondicion(fin + 1) && EsTipoDeFecha(izquierda) && EsTipoDeTexto(derecha)) {
            antes_[size_t(j)].prepend(QStringLiteral("tsql_fecha("));
            despues_[size_t(fin)] += QStringLiteral(", %1)").arg(int(ModoFecha(izquierda)));
        } else if (!derecha.isEmpty() && cierraCondicion(fin + 1) && EsTipoDeTexto(izquierda) && EsTipoDeFecha(derecha)) {
            antes_[size_t(ci)].prepend(QStringLiteral("tsql_fecha("));
            despues_[size_t(i - 1)] += QStringLiteral(", %1)").arg(int(ModoFecha(derecha)));
        }
    } else if (numeroIzquierdo && !derecha.isEmpty() && cierraCondicion(fin + 1) && EsTipoDeTexto(derecha)) {
        antes_[size_t(j)].prepend("tsql_convert('" + TipoDelNumero(v_[i - 1]) + "', ");
        despues_[size_t(fin)] += u')';
    }
}

int FechasYRellenos::AnchoFijo(const QString& decl) {
    if (decl.isEmpty()) return 0;
    const TipoAdo t = TipoDeclarado(decl);
    // The width is TipoDeclarado's size, and only for the two listed codes with a positive size.
    // Otherwise it is 0.
    return (t.tipo == 129 || t.tipo == 130) && t.tamano > 0 ? int(t.tamano) : 0;
}

bool FechasYRellenos::PuedeSerFecha(const std::vector<Tok>& v, int a, int b) {
    const bool nombre = v[a].k == K::Palabra || v[a].k == K::Ident;
    // Accepts one name token, or three tokens that are either name "." name or GETDATE followed by
    // any two tokens.
    return (b - a == 1 && nombre) || (b - a == 3 && nombre && (v[a + 1].k == K::Punto || v[a].es("GETDATE")));
}

void FechasYRellenos::fechaComoTexto(int a, int b, const QString& destino) {
    if (a >= b || !PuedeSerFecha(v_, a, b) || !EsTipoDeTexto(destino)) return;
    int fin = a;
    // The operand must be a date and must span exactly [a, b). A longer expression is left
    // unchanged.
    if (operandoDerecho(a, fin) != Clase::Fecha || fin != b - 1) return;
    QString fuente = origen(a, b);
    // CURRENT_TIMESTAMP and GETDATE() have no declared type, so they are treated as datetime.
    if (fuente.isEmpty() && (v_[a].es("CURRENT_TIMESTAMP") || (b - a == 3 && v_[a].es("GETDATE"))))
        fuente = QStringLiteral("datetime");
    const int tipo = fuente.isEmpty() ? 0 : TipoDeclarado(fuente).tipo;
    if (tipo != 135) return;  // datetime and smalldatetime: their style 0
    antes_[size_t(a)].prepend(QStringLiteral("tsql_convert('varchar(30)', "));
    // The source type is passed as a quoted text, with quotes doubled inside it.
    despues_[size_t(b - 1)] += ", NULL, '" + QString(fuente).replace(u'\'', QLatin1String("''")) + "')";
}

void FechasYRellenos::rellenoSet() {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("UPDATE") || !ctx_.columnas) return;
    bool enSet = false;
    // j + 2 < n ensures a name, "=" and a value token all exist. The scan stops at the first
    // top-level WHERE or FROM.
    for (int j = 1; j + 2 < n; ++j) {
        const Tok& t = v_[j];
        if (t.prof != 0) continue;
        if (t.es("SET")) { enSet = true; continue; }
        if (t.es("WHERE") || t.es("FROM")) break;
        if (!enSet || !(t.k == K::Palabra || t.k == K::Ident) || !v_[j + 1].esOp('=')) continue;
        if (v_[j + 2].k != K::Cadena) {
            // A datetime written into a text column is its text of style 0.
            int fin = j + 2;
            // The value runs to the next top-level comma, WHERE, FROM or OPTION.
            while (fin < n && !(v_[fin].prof == 0 && (v_[fin].k == K::Coma || EnLista(v_[fin], {"WHERE", "FROM", "OPTION"}))))
                ++fin;
            int k = j;
            while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
            // Only a target that follows SET or a comma counts, after walking back over a
            // qualified name.
            if ((v_[k - 1].es("SET") || v_[k - 1].k == K::Coma) && PuedeSerFecha(v_, j + 2, fin))
                fechaComoTexto(j + 2, fin, declaradoDe(k, j));
            continue;
        }
        // The literal must be the whole value: in SET c = 'a' + d, the 'a' is not padded.
        const bool solo = j + 3 == n || v_[j + 3].k == K::Coma || v_[j + 3].es("WHERE") || v_[j + 3].es("FROM");
        if (!solo) continue;
        int k = j;
        while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
        const QString decl = declaradoDe(k, j);
        // The width is 0 for a column that is not char(n). cero_ gets 1 or 0 from
        // LeeBlancoComoCero.
        relleno_[size_t(j + 2)] = AnchoFijo(decl);
        cero_[size_t(j + 2)] = LeeBlancoComoCero(decl);
    }
}

void FechasYRellenos::valoresFecha() {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("INSERT") || !ctx_.columnas) return;
    int i = 1;
    if (v_[i].es("INTO")) ++i;
    if (i >= n || !(v_[i].k == K::Palabra || v_[i].k == K::Ident)) return;
    // For a dotted name, the table is the last part: dbo.t gives t.
    QString tabla = v_[i].nombre();
    while (i + 2 < n && v_[i + 1].k == K::Punto) {
        i += 2;
        tabla = v_[i].nombre();
    }
    ++i;
    QStringList cols;
    if (i < n && v_[i].k == K::Abre) {
        const int c = cierreDe(i);
        for (int j = i + 1; j < c; ++j)
            if (v_[j].k == K::Palabra || v_[j].k == K::Ident) cols << v_[j].nombre().toLower();
        i = c + 1;
    } else if (ctx_.orden) {
        cols = ctx_.orden(tabla);
    }
    if (i >= n) return;
    const QHash<QString, QString>& tipos = ctx_.columnas(tabla);
    // The k-th value pairs with the k-th column, and values past the column count are ignored. A
    // lone text literal is marked as a date, as blank-as-zero or with a pad width, in that order.
    auto marca = [&](int a, int b, int k) {
        if (k < cols.size() && PuedeSerFecha(v_, a, b)) fechaComoTexto(a, b, tipos.value(cols[k]));
        if (b - a != 1 || v_[a].k != K::Cadena || k >= cols.size()) return;
        const QString decl = tipos.value(cols[k]);
        if (ClaseDe(decl) == Clase::Fecha) fecha_[size_t(a)] = ModoFecha(decl);
        else if (LeeBlancoComoCero(decl)) cero_[size_t(a)] = 1;
        else relleno_[size_t(a)] = AnchoFijo(decl);
    };
    if (v_[i].es("SELECT")) {
        int k = 0, ini = i + 1;
        for (int j = i + 1; j <= n; ++j) {
            // INSERT ... SELECT: items split at top-level commas until FROM, WHERE, UNION, GROUP,
            // ORDER or the end.
            const bool fin = j == n || (v_[j].prof == 0 && EnLista(v_[j], {"FROM", "WHERE", "UNION", "GROUP", "ORDER"}));
            if (fin || (v_[j].k == K::Coma && v_[j].prof == 0)) {
                marca(ini, j, k++);
                ini = j + 1;
            }
            if (fin) break;
        }
        return;
    }
    if (!v_[i].es("VALUES")) return;
    for (int j = i + 1; j < n; ++j) {
        if (v_[j].k != K::Abre || v_[j].prof != 0) continue;
        const int c = cierreDe(j);
        int k = 0, ini = j + 1;
        for (int m = j + 1; m <= c; ++m) {
            // Each top-level "(" is one row, and its values split at commas of depth 1. Setting j
            // = c moves on to the next row.
            if (m == c || (v_[m].k == K::Coma && v_[m].prof == 1)) {
                marca(ini, m, k++);
                ini = m + 1;
            }
        }
        j = c;
    }
}

}  // namespace ado::tsql
