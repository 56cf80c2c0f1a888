// LIKE '%..%' on a column with a trigram index: a second form of the statement that also asks
// for the index's candidates (sqlTri), and one that walks the index in key order (sqlGuia).
#include "platform/ado/trigramas/TsqlLikeTrigramas.h"
#include "platform/ado/trigramas/Trigramas.h"

namespace ado::tsql {

namespace {
// Each form's marks in the text: the candidates' (\x1f), the walk in key order's (\x1e, and \x1d
// around the ORDER BY it replaces) and the walk by rowid's (\x1c).
QString Marca(char16_t clase, int k) { return QChar(clase) + QString::number(k) + QChar(clase); }

void PonMarcas(QString& texto, char16_t clase, const QStringList& piezas) {
    for (int k = 0; k < piezas.size(); ++k) texto.replace(Marca(clase, k), piezas.at(k));
}
}  // namespace

void LikeTrigramas::formas(Sentencia& s) const {
    s.busquedas = busquedas_;
    s.guia = grupo_;
    s.guiaSegunPlan = guiaSegunPlan_;
    if (marcas_.isEmpty()) return;
    const int n = int(v_.size());
    s.topSinOrden = n > 1 && v_[0].es("SELECT") && v_[1].es("TOP");
    for (int j = 0; j + 1 < n && s.topSinOrden; ++j)
        if (v_[j].prof == 0 && v_[j].es("ORDER") && v_[j + 1].es("BY")) s.topSinOrden = false;
    bool numero = false;
    if (s.topSinOrden && n > 2 && v_[2].k == K::Numero && v_[2].param < 0 && !(n > 3 && v_[3].es("PERCENT")))
        s.top = v_[2].t.toString().toLongLong(&numero);
    if (!numero) s.top = -1;
    const QStringList nada4{QString(), QString(), QString(), QString()};
    QString& texto = s.sql;
    s.sqlTri = texto;
    if (!guias_.isEmpty()) s.sqlGuia = texto;
    if (!filas_.isEmpty()) s.sqlFila = texto;
    QStringList sinMarcas;
    for (int k = 0; k < marcas_.size(); ++k) sinMarcas << QString();
    PonMarcas(texto, 0x1f, sinMarcas);
    PonMarcas(s.sqlTri, 0x1f, marcas_);
    PonMarcas(s.sqlGuia, 0x1f, sinMarcas);
    PonMarcas(s.sqlFila, 0x1f, sinMarcas);
    for (QString* t : {&texto, &s.sqlTri, &s.sqlFila}) PonMarcas(*t, 0x1e, nada4);
    PonMarcas(s.sqlGuia, 0x1e, guias_);
    for (QString* t : {&texto, &s.sqlTri, &s.sqlGuia}) PonMarcas(*t, 0x1c, nada4);
    PonMarcas(s.sqlFila, 0x1c, filas_);
    texto.remove(QChar(0x1d));
    s.sqlTri.remove(QChar(0x1d));
    s.sqlFila.remove(QChar(0x1d));
    const qsizetype a = s.sqlGuia.indexOf(QChar(0x1d)), b = s.sqlGuia.indexOf(QChar(0x1d), a + 1);
    if (a >= 0 && b > a) s.sqlGuia.replace(a, b - a + 1, ordenGuia_);
}

void LikeTrigramas::likeTrigramas(int i) {
    if (!trigramas_) return;
    int ini = 0, fin = 0;
    if (!columnaDeLike(i, ini, fin) || PrefijoDeLike(v_[i + 1].t)) return;
    // Only a condition of WHERE/ON/HAVING joined by AND/OR: there a NULL and a false are the
    // same, and the added condition turns the NULL of a NULL value into false.
    for (int k = ini - 1, d = v_[ini].prof;; --k) {
        if (k < 0) return;
        if (v_[k].prof > d) continue;
        d = std::min(d, v_[k].prof);
        if (v_[k].es("WHERE") || v_[k].es("ON") || v_[k].es("HAVING")) break;
        if (EnLista(v_[k], {"NOT", "CASE", "WHEN", "THEN", "ELSE", "END", "SELECT", "SET", "VALUES", "BY"})) return;
    }
    // The table of the column and the name the statement gives it.
    const QString col = v_[fin].nombre();
    QString tabla, nombre;
    if (fin - ini == 2) {
        nombre = v_[ini].nombre();
        const QString q = nombre.toLower();
        tabla = alias_.contains(q) ? alias_.value(q) : nombre;
    } else if (fin == ini && ctx_.columnas) {
        for (const QString& t : tablas_) {
            if (ctx_.columnas(t).value(col.toLower()).isEmpty()) continue;
            if (!tabla.isEmpty()) return;  // more than one table has it
            tabla = t;
        }
        nombre = tabla;
        for (auto it = alias_.cbegin(); it != alias_.cend(); ++it)
            if (it.value().compare(tabla, Qt::CaseInsensitive) == 0) nombre = it.key();
        // The alias as the statement writes it after the table's name: the map keeps it in lower
        // case, which SQLite folds back to the name only for ASCII letters.
        for (size_t j = 1; j < v_.size(); ++j) {
            const Tok& t = v_[j];
            const bool trasTabla = v_[j - 1].es("AS") || ((v_[j - 1].k == K::Palabra || v_[j - 1].k == K::Ident) &&
                                                         v_[j - 1].nombre().compare(tabla, Qt::CaseInsensitive) == 0);
            if (trasTabla && (t.k == K::Palabra || t.k == K::Ident) && t.nombre().compare(nombre, Qt::CaseInsensitive) == 0) {
                nombre = t.nombre();
                break;
            }
        }
    } else {
        return;
    }
    if (tabla.isEmpty()) return;
    int veces = 0;
    for (const QString& t : tablas_) veces += t.compare(tabla, Qt::CaseInsensitive) == 0;
    if (veces != 1) return;
    const QString indice = trigramas::Indice(tabla, col);
    if (indice.isEmpty()) return;
    Sentencia::Busqueda b;
    b.param = v_[i + 1].param;
    if (b.param < 0) b.literal = SinComillas(v_[i + 1].t);
    b.indice = indice;
    const QString patron = b.param >= 0 ? QLatin1Char('?') + QString::number(b.param + 1) : v_[i + 1].t.toString();
    marcas_ << QStringLiteral(" AND %1.%4 IN (SELECT rowid FROM %5 WHERE %5 MATCH tsql_trigramas('%2', %3))")
                   .arg(Cita(nombre), indice, patron, trigramas::ClaveFila(tabla), trigramas::TablaPorFila(indice));
    busquedas_.push_back(std::move(b));
    likes_.push_back({ini, i, nombre, tabla, patron, col, int(busquedas_.size()) - 1});
    antes_[ini] = "(" + antes_[ini];
    despues_[i + 1].prepend(Marca(0x1f, int(marcas_.size()) - 1) + u')');
}

void LikeTrigramas::guiaTrigramas() {
    const int n = int(v_.size());
    if (likes_.empty() || n == 0 || !v_[0].es("SELECT")) return;
    int from = -1, where = -1, orden = -1, finWhere = n;
    for (int j = 0; j < n; ++j) {
        const Tok& t = v_[j];
        if (t.prof != 0) continue;
        if (EnLista(t, {"UNION", "EXCEPT", "INTERSECT", "GROUP", "HAVING", "DISTINCT", "BETWEEN"})) return;
        if (t.es("FROM") && from < 0) from = j;
        else if (t.es("WHERE") && where < 0 && from >= 0) where = j;
        else if (t.es("ORDER") && j + 1 < n && v_[j + 1].es("BY")) {
            orden = j;
            if (where >= 0 && finWhere == n) finWhere = j;
        } else if (where >= 0 && t.es("OR")) {
            return;  // the WHERE is not a chain of AND terms
        }
    }
    // Without an order the rows a plan meets first are the answer: only a TOP of the outer
    // SELECT is walked, and only while the plain plan reads in the walk's order (Elige).
    if (from < 0 || where < 0 || (orden >= 0 && orden < where)) return;
    const bool sinOrden = orden < 0;
    const bool conTop = n > 1 && v_[1].es("TOP") && despues_[n - 1].lastIndexOf(QLatin1String(" LIMIT ")) >= 0;
    if (sinOrden && !conTop) return;
    // The first table of FROM and the name the statement gives it.
    int j = from + 1;
    const int primera = j;
    if (j >= n || !(v_[j].k == K::Palabra || v_[j].k == K::Ident) || EsPalabraClave(v_[j])) return;
    QString tabla = v_[j].nombre();
    while (j + 2 < n && v_[j + 1].k == K::Punto) {
        j += 2;
        tabla = v_[j].nombre();
    }
    ++j;
    QString nombre = tabla;
    if (j < n && v_[j].es("AS")) ++j;
    if (j < n && (v_[j].k == K::Ident || (v_[j].k == K::Palabra && !EsPalabraClave(v_[j])))) nombre = v_[j].nombre();
    const QString indice = trigramas::Indice(tabla, trigramas::ColumnaDeOrden(tabla, 0));
    if (indice.isEmpty()) return;
    auto terminoAnd = [&](int a, int b) {  // [a, b] stands alone between AND/WHERE and AND/the end
        return (v_[a - 1].es("WHERE") || v_[a - 1].es("AND")) && (b + 1 >= finWhere || v_[b + 1].es("AND"));
    };
    auto busquedaEn = [&](int ini) {
        for (size_t x = 0; x < likes_.size(); ++x)
            if (likes_[x].ini == ini && likes_[x].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(x);
        return -1;
    };
    std::vector<int> grupo;
    int tras = -1;
    for (int k = where + 1; k < finWhere && grupo.empty(); ++k) {
        if (v_[k].prof != 0) continue;
        if (const int x = busquedaEn(k); x >= 0) {
            if (terminoAnd(k, likes_[size_t(x)].like + 1)) {
                grupo = {x};
                tras = likes_[size_t(x)].like + 1;
            }
        } else if (v_[k].k == K::Abre) {
            const int cierre = cierreDe(k);
            std::vector<int> g;
            int y = k + 1;
            while (y < cierre) {
                const int x2 = busquedaEn(y);
                if (x2 < 0) break;
                g.push_back(x2);
                y = likes_[size_t(x2)].like + 2;
                if (y < cierre && v_[y].es("OR")) ++y;
                else break;
            }
            if (!g.empty() && y == cierre && terminoAnd(k, cierre)) {
                grupo = g;
                tras = cierre;
            }
            k = cierre;
        }
    }
    if (grupo.empty()) return;
    QStringList patrones;
    for (int x : grupo) patrones << likes_[size_t(x)].patron;
    const QString consulta = QStringLiteral("tsql_trigramas('%1', %2)").arg(indice, patrones.join(QLatin1String(", ")));
    // Puts a form's mark after the search term (before the LIMIT that TOP put after the
    // statement's last token) and, without an order, another before that LIMIT.
    auto marcaTras = [&](char16_t clase, int k) {
        const qsizetype limite = tras == n - 1 ? despues_[tras].lastIndexOf(QLatin1String(" LIMIT ")) : -1;
        despues_[tras].insert(limite >= 0 ? limite : despues_[tras].size(), Marca(clase, k));
    };
    auto marcaLimite = [&](char16_t clase, int k) {
        QString& ultimo = despues_[n - 1];
        ultimo.insert(ultimo.lastIndexOf(QLatin1String(" LIMIT ")), Marca(clase, k));
    };
    for (int x : grupo) grupo_.push_back(likes_[size_t(x)].busqueda);
    // The walk by rowid: any joins after the table; its plan is checked against the plain one.
    if (sinOrden) {
        const QString porFila = trigramas::TablaPorFila(indice);
        filas_ << QStringLiteral("%1 CROSS JOIN ").arg(porFila)
               << QStringLiteral(" AND %1 MATCH %2 AND %3.%4 = %1.rowid")
                      .arg(porFila, consulta, Cita(nombre), trigramas::ClaveFila(tabla))
               << QStringLiteral(" ORDER BY %1.rowid").arg(porFila);
        antes_[primera] += Marca(0x1c, 0);
        marcaTras(0x1c, 1);
        marcaLimite(0x1c, 2);
    }
    // The walk in key order: the table alone, as a joined table that keeps few of its rows (a
    // price list) would make the walk read many matches for each row it keeps, where reading the
    // joined rows is cheaper.
    for (int k = from + 1; k < where; ++k)
        if (v_[k].prof == 0 && (v_[k].es("JOIN") || v_[k].k == K::Coma)) return;
    // The order: the index's columns of this table, ascending.
    int ordenIni = -1, ordenFin = -1;
    if (!sinOrden) {
        int k = orden + 2;
        ordenIni = k;
        for (int pos = 0; k < n; ++pos) {
            const QString esperada = trigramas::ColumnaDeOrden(tabla, pos);
            if (esperada.isEmpty()) return;
            int fin = k;
            if (k + 2 < n && v_[k + 1].k == K::Punto) {
                if (v_[k].nombre().compare(nombre, Qt::CaseInsensitive) != 0) return;
                fin = k + 2;
            } else if (!soloDe(esperada, tabla)) {
                return;
            }
            if (v_[fin].nombre().compare(esperada, Qt::CaseInsensitive) != 0 || v_[fin].k == K::Cadena) return;
            k = fin + 1;
            if (k < n && v_[k].es("ASC")) ++k;
            ordenFin = k - 1;
            if (k < n && v_[k].k == K::Coma) ++k;
            else if (k < n) return;
        }
        if (ordenFin < ordenIni) return;
    }
    // The searches also on the key table's copies of the values (the same LIKE on the same text),
    // before the table's row is read: the walk meets the rows in key order, and reads only those
    // of the candidates that match.
    QStringList enCopias;
    for (int x : grupo) {
        const Like& l = likes_[size_t(x)];
        const QString copia =
            l.columna.compare(trigramas::ColumnaDeOrden(tabla, 0), Qt::CaseInsensitive) == 0 ? QStringLiteral("tsql_o.d")
            : l.columna.compare(trigramas::ColumnaDeOrden(tabla, 1), Qt::CaseInsensitive) == 0 ? QStringLiteral("tsql_o.c")
                                                                                              : QString();
        if (copia.isEmpty()) return;
        enCopias << QStringLiteral("%1 LIKE %2 COLLATE TSQL_CI_AS").arg(copia, l.patron);
    }
    const QString orden2 = trigramas::TablaDeOrden(indice);
    guias_ << QStringLiteral("%1 CROSS JOIN %2 AS tsql_o CROSS JOIN ").arg(indice, orden2)
           << QStringLiteral(" AND %1 MATCH %2 AND tsql_o.k = %1.rowid AND (%5) AND %3.%4 = tsql_o.fila")
                  .arg(indice, consulta, Cita(nombre), trigramas::ClaveFila(tabla), enCopias.join(QLatin1String(" OR ")));
    antes_[primera] += Marca(0x1e, 0);
    marcaTras(0x1e, 1);
    if (ordenIni >= 0) {
        antes_[ordenIni] += QChar(0x1d);
        despues_[ordenFin].prepend(QChar(0x1d));
        ordenGuia_ = indice + QLatin1String(".rowid");
    }
    if (sinOrden) {
        guias_ << QStringLiteral(" ORDER BY %1.rowid").arg(indice);
        marcaLimite(0x1e, 2);
        guiaSegunPlan_ = true;
    }
}

bool LikeTrigramas::soloDe(const QString& col, const QString& tabla) const {
    if (!ctx_.columnas) return false;
    for (const QString& t : tablas_)
        if (t.compare(tabla, Qt::CaseInsensitive) != 0 && !ctx_.columnas(t).value(col.toLower()).isEmpty()) return false;
    bool ok = true;
    itemsDeSalida([&](int a, int b, const QString& alias) {
        if (alias.compare(col, Qt::CaseInsensitive) != 0) return;
        const bool columna = (b - a == 1 || (b - a == 3 && v_[a + 1].k == K::Punto)) &&
                             v_[b - 1].nombre().compare(col, Qt::CaseInsensitive) == 0;
        ok = ok && columna;
    });
    return ok;
}

}  // namespace ado::tsql
