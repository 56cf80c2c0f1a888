// One statement rewritten for SQLite: the rewrites called token by token, then the text put
// together (literals, identifiers and comments are never touched by the rewrite).
#include "platform/ado/tsql/TsqlReescritura.h"

namespace ado::tsql {

Reescritura::Reescritura(const std::vector<Tok>& fuente, int a, int b, const Contexto& ctx)
    : EstadoReescritura(ctx),
      TablasDeSentencia(ctx),
      ColumnasDuplicadas(ctx),
      ClasesDeOperando(ctx),
      FechasYRellenos(ctx),
      SumaOConcatena(ctx),
      LikeReescrito(ctx),
      TiposDeSalida(ctx),
      LikeTrigramas(ctx),
      IsnullConSuTipo(ctx),
      LtrimConIndice(ctx),
      ConvertYCast(ctx),
      AritmeticaEntera(ctx),
      TopComoLimit(ctx) {
    limpia(fuente, a, b);
}

QString Reescritura::texto(long& nativo, QString& mensaje, long& compila, QString& mensajeCompila) {
    nativo = nativo_;
    mensaje = mensaje_;
    tablas();
    duplicadas(compila, mensajeCompila);
    for (const Tok& t : v_) {
        // SQLite would take these for parameters and read NULL; the server refuses them.
        if (compila == 0 && t.k == K::Op && (t.t == u"?" || t.t == u":" || t.t == u"$")) {
            compila = 102;
            mensajeCompila = QString("Incorrect syntax near '%1'.").arg(t.t.toString());
        }
    }
    const int n = int(v_.size());
    rep_.assign(size_t(n), QString());
    cambia_.assign(size_t(n), false);
    antes_.assign(size_t(n), QString());
    despues_.assign(size_t(n), QString());
    mas_.assign(size_t(n), 0);
    marcaFechas();
    const bool soloValores = n > 0 && v_[0].es("INSERT") && !tiene("SELECT");
    columnasSinNombre();
    aliasesConIgual();
    recursivas();
    // The CASEs open at each depth: an END at a depth with one open closes it (a block's END
    // never comes with a CASE open).
    std::vector<int> casosAbiertos;
    const bool uniones = tiene("UNION") || tiene("EXCEPT") || tiene("INTERSECT");
    for (int i = 0; i < n; ++i) {
        const Tok& t = v_[i];
        if (t.k == K::Palabra) {
            const bool llamada = i + 1 < n && v_[i + 1].k == K::Abre;
            // A text function's or a CASE's result compares, groups, sorts and unions under the
            // server's collation, as a column does (case folded, trailing blanks ignored).
            if (llamada && EnLista(t, {"LTRIM", "RTRIM", "UPPER", "LOWER", "SUBSTRING", "LEFT", "RIGHT"}))
                despues_[size_t(cierreDe(i + 1))].prepend(QStringLiteral(" COLLATE TSQL_CI_AS"));
            else if (t.es("CASE") || t.es("END")) {
                const size_t d = size_t(std::max(0, t.prof));
                if (casosAbiertos.size() <= d) casosAbiertos.resize(d + 1, 0);
                if (t.es("CASE")) {
                    ++casosAbiertos[d];
                    casoConPrecedencia(i);
                } else if (casosAbiertos[d] > 0) {
                    --casosAbiertos[d];
                    despues_[size_t(i)].prepend(QStringLiteral(" COLLATE TSQL_CI_AS"));
                }
            }
            if (t.es("SELECT")) {
                top(i);
                if (uniones && !(i > 0 && EnLista(v_[i - 1], {"UNION", "ALL", "EXCEPT", "INTERSECT"})))
                    unionConPrecedencia(i);
            }
            else if (t.es("LIKE")) {
                likeComoTexto(i);
                likeConIndice(i);
                likeTrigramas(i);
            } else if (llamada && t.es("LTRIM")) recortadoConIndice(i);
            else if (llamada && t.es("ISNULL")) {
                pone(i, "ifnull");
                isnullConSuTipo(i);
            }
            else if (llamada && t.es("LEFT")) pone(i, "tsql_left");
            else if (llamada && t.es("RIGHT")) pone(i, "tsql_right");
            else if (llamada && t.es("CONVERT")) convierte(i);
            else if (llamada && t.es("CAST")) cast(i);
            else if (llamada && t.es("ROUND")) pone(i, "tsql_round");
            else if (llamada && t.es("DATEADD") && i + 2 < n && v_[i + 2].k == K::Palabra) {
                // The part is a word: it travels as a text.
                pone(i, "tsql_dateadd");
                pone(i + 2, '\'' + v_[i + 2].t.toString() + '\'');
            }
            else if (llamada && t.es("AVG")) {
                promedioEntero(i);
                mediaExacta(i);
            }
            else if (llamada && t.es("SUM")) sumaExacta(i);
            else if (llamada && t.es("POWER")) potencia(i);
            else if (llamada && (t.es("COALESCE") || t.es("NULLIF"))) argumentosConPrecedencia(i);
            else if (llamada && t.es("REPLICATE")) {
                // Only a max type's text grows past 8000 characters.
                const auto [a, b] = argumento(i + 1, 0);
                if (esTextoMax(a, b)) pone(i, "tsql_replicate");
            }
            else if (t.es("ORDER") && i + 1 < n && v_[i + 1].es("BY")) ordenConstante(i);
            else if (t.es("IN") || t.es("BETWEEN")) listaConPrecedencia(i);
            // The server's GETDATE() under its standard name (SQLite's own is UTC, in another form).
            else if (!llamada && t.es("CURRENT_TIMESTAMP")) pone(i, "getdate()");
            else if (t.es("DELETE") && i == 0 && i + 1 < n && !v_[i + 1].es("FROM")) antes_[1] = "FROM ";
            // The server's collations that the batch may name (the others are 448) compare as
            // the engine's own.
            else if (t.es("COLLATE") && i + 1 < n && (v_[i + 1].k == K::Palabra || v_[i + 1].k == K::Ident))
                pone(i + 1, QStringLiteral("TSQL_CI_AS"));
        } else if (t.k == K::Variable && t.t.compare(QLatin1String("@@TRANCOUNT"), Qt::CaseInsensitive) == 0) {
            pone(i, "tsql_trancount()");  // the connection's transaction depth
        } else if (t.k == K::Variable && t.t.startsWith(QLatin1String("@@"))) {
            // Another of the server's own values: not translated, so refused by its name.
            if (nativo == 0) {
                nativo = 102;
                mensaje = QString("Incorrect syntax near '%1'.").arg(t.t.toString());
            }
        } else if (EsComparacion(t)) {
            comparacionConPrecedencia(i);
        } else if (t.k == K::Op && t.esOp('+')) {
            concatena(i);
        } else if (t.k == K::Op && (t.esOp('/') || t.esOp('%'))) {
            divisor(i);
        } else if (t.k == K::Cadena && fecha_[size_t(i)]) {
            // A text meeting a datetime is read as a date, as the server converts it (the
            // call is written around the literal itself below).
        } else if (t.k == K::Cadena && !soloValores && !nombreDado_[size_t(i)]) {
            const bool alias = i > 0 && v_[i - 1].es("AS");
            const bool yaTiene = i + 1 < n && v_[i + 1].es("COLLATE");
            // Right after the literal: a LIMIT that TOP put at the end of the statement
            // must come after it, or the comparison loses its collation.
            if (!alias && !yaTiene) despues_[i].prepend(QStringLiteral(" COLLATE TSQL_CI_AS"));
        }
    }
    llamadaOculta();
    leeSuTabla();
    if (compila == 0 && compila_ != 0) {
        compila = compila_;
        mensajeCompila = mensajeCompila_;
    }
    if (trigramas_) guiaTrigramas();
    // Before the INSERT's IDENTITY is added to the query, which the row count must not call.
    if (compila == 0) limitesPorciento();
    if (nativo == 0) identidadDelInsert(nativo, mensaje);
    if (nativo == 0) identidadActualizada(nativo, mensaje);
    QString s;
    s.reserve(n * 8);
    junta(s, 0, n, true);
    return s;
}

void Reescritura::llamadaOculta() {
    const int n = int(v_.size());
    const auto quitado = [&](int k) { return cambia_[size_t(k)] && rep_[size_t(k)].isEmpty(); };
    for (int i = 0; i + 1 < n; ++i) {
        const Tok& x = v_[i];
        if (!quitado(i + 1) || quitado(i) || !despues_[size_t(i)].isEmpty() ||
            !(x.k == K::Ident || (x.k == K::Palabra && !EsReservada(x))))
            continue;
        int k = i + 1;
        while (k < n && quitado(k) && antes_[size_t(k)].isEmpty() && despues_[size_t(k)].isEmpty()) ++k;
        if (k == n || v_[k].k != K::Abre || !antes_[size_t(k)].isEmpty()) continue;
        const Tok& primero = v_[i + 1];
        rechaza(EsReservada(primero) ? 156 : 102,
                EsReservada(primero) ? QString("Incorrect syntax near the keyword '%1'.").arg(primero.t.toString())
                                     : QString("Incorrect syntax near '%1'.").arg(primero.t.toString()));
        return;
    }
}

void Reescritura::junta(QString& s, int a, int b, bool anota) {
    for (int i = a; i < b; ++i) {
        if (i > a && v_[i].espacio) s += ' ';
        Pega(s, antes_[i]);
        // A bound literal is converted when it is bound; one left in the text, by the call.
        const bool param = !cambia_[i] && v_[i].param >= 0;
        const bool llamaFecha = fecha_[size_t(i)] && !param;
        if (anota && param && fecha_[size_t(i)])
            conversiones_.push_back({v_[i].param, {Conversion::Tipo::Fecha, fecha_[size_t(i)]}});
        else if (anota && param && relleno_[size_t(i)] > 0)
            conversiones_.push_back({v_[i].param, {Conversion::Tipo::Relleno, relleno_[size_t(i)]}});
        else if (anota && param && cero_[size_t(i)])
            conversiones_.push_back({v_[i].param, {Conversion::Tipo::Cero, cero_[size_t(i)] - 1}});
        if (llamaFecha) s += QLatin1String("tsql_fecha(");
        if (cambia_[i]) Pega(s, rep_[i]);
        else if (param) s += QLatin1Char('?') + QString::number(v_[i].param + 1);
        // SQLite's [name] holds no "]": one written doubled goes as a quoted name.
        else if (v_[i].k == K::Ident && v_[i].t.startsWith(u'[') && v_[i].t.contains(QLatin1String("]]")))
            Pega(s, Cita(v_[i].nombre()));
        else Pega(s, v_[i].t);
        if (llamaFecha) s += fecha_[size_t(i)] > 1 ? QStringLiteral(", %1)").arg(int(fecha_[size_t(i)])) : QStringLiteral(")");
        Pega(s, despues_[i]);
    }
}

void Reescritura::limitesPorciento() {
    // The innermost first: an outer query's count holds the inner's LIMIT.
    for (auto p = porcientos_.rbegin(); p != porcientos_.rend(); ++p) {
        // The query's rows are its list over its FROM to its GROUP BY and HAVING, its order apart
        // (ORDER BY may name the list's aliases, which the count does not need).
        // (DISTINCT stays; TOP is gone from the text already.)
        const int d = v_[p->select].prof, inicio = p->select + 1;
        int fin = inicioDeLista(p->select);
        while (fin < p->fin && !(v_[fin].prof == d && v_[fin].es("ORDER"))) ++fin;
        const QString cierra = p->miembro ? QStringLiteral(")") : QString();
        if (fin <= inicio) {
            despues_[size_t(p->fin - 1)] += cierra;
            continue;
        }
        QString tope = QStringLiteral("(%1)").arg(p->cuenta);
        if (p->porciento) {
            QString filas;
            junta(filas, inicio, fin, false);
            // CEILING(rows * p / 100): the rows' count at least, whole.
            tope = QStringLiteral("(SELECT CAST(x AS INTEGER) + (x > CAST(x AS INTEGER)) FROM "
                                  "(SELECT count(*) * (%1) / 100.0 AS x FROM (SELECT %2)))")
                       .arg(p->cuenta, filas);
        }
        if (p->empates) tope = QStringLiteral("(SELECT count(*) FROM (SELECT rank() OVER (ORDER BY %1) AS tsql_rango %2) "
                                              "WHERE tsql_rango <= %3)")
                                   .arg(clavesDeOrden(p->select, fin + 2, p->fin), desdeFrom(p->select, fin), tope);
        despues_[size_t(p->fin - 1)] += QStringLiteral(" LIMIT ") + tope + cierra;
    }
}

void Reescritura::ordenConstante(int orden) {
    const int n = int(v_.size()), d = v_[orden].prof;
    // A window's order is another clause (OVER (... ORDER BY ...)).
    for (int k = orden - 1; d > 0 && k >= 0; --k)
        if (v_[k].k == K::Abre && v_[k].prof == d - 1) {
            if (k > 0 && v_[k - 1].es("OVER")) return;
            break;
        }
    int posicion = 1;
    for (int ini = orden + 2, j = ini; j <= n; ++j) {
        // (A keyword within a key ends the look as well: only a key of one token is a constant.)
        const bool acaba = j == n || v_[j].prof < d ||
                           (v_[j].prof == d && (v_[j].k == K::PuntoComa ||
                                                (EsPalabraClave(v_[j]) && !v_[j].es("ASC") && !v_[j].es("DESC"))));
        if (!acaba && !(v_[j].k == K::Coma && v_[j].prof == d)) continue;
        int fin = j;
        while (fin > ini && (v_[fin - 1].es("ASC") || v_[fin - 1].es("DESC"))) --fin;
        if (fin - ini == 1 && v_[ini].k == K::Cadena) {
            rechaza(408, QString("A constant expression was encountered in the ORDER BY list, position %1.").arg(posicion));
            return;
        }
        if (acaba) return;
        ++posicion;
        ini = j + 1;
    }
}

QString Reescritura::desdeFrom(int select, int fin) {
    const int d = v_[select].prof;
    int k = inicioDeLista(select);
    while (k < fin && !(v_[k].prof == d && v_[k].es("FROM"))) ++k;
    QString r;
    junta(r, k, fin, false);
    return r;
}

QString Reescritura::clavesDeOrden(int select, int a, int b) {
    // The select list's items: [inicio, fin) each, its expression [inicio, finExpresion) and its name.
    struct Item { int inicio, fin, finExpresion; QString nombre; };
    std::vector<Item> items;
    const int d = v_[select].prof;
    for (int ini = inicioDeLista(select), j = ini; j < int(v_.size()); ++j) {
        const bool acaba = v_[j].prof < d || (v_[j].prof == d && AcabaLaLista(v_[j]));
        if (!acaba && !(v_[j].k == K::Coma && v_[j].prof == d)) continue;
        Item it{ini, j, j, QString()};
        auto esNombre = [&](const Tok& t) { return t.k == K::Ident || (t.k == K::Palabra && !EsPalabraClave(t)); };
        if (j - ini >= 3 && nombreDado_[size_t(ini)]) {
            it.nombre = v_[ini].k == K::Cadena ? SinComillas(v_[ini].t) : v_[ini].nombre();
            it.inicio = ini + 2;
        } else if (j - ini >= 3 && v_[j - 2].es("AS")) {
            it.nombre = v_[j - 1].k == K::Cadena ? SinComillas(v_[j - 1].t) : v_[j - 1].nombre();
            it.finExpresion = j - 2;
        } else if (j - ini >= 2 && esNombre(v_[j - 1]) && v_[j - 2].k != K::Op && v_[j - 2].k != K::Punto) {
            it.nombre = v_[j - 1].nombre();
            it.finExpresion = j - 1;
        }
        items.push_back(it);
        ini = j + 1;
        if (acaba) break;
    }
    // Each key: a position or an alias of the list stands for that item's expression (the window
    // sees the tables only), without the name the rewrite wrote after it.
    QString r;
    for (int ini = a, j = a; j <= b; ++j) {
        if (j < b && !(v_[j].k == K::Coma && v_[j].prof == d)) continue;
        int fin = j;
        while (fin > ini && (v_[fin - 1].es("ASC") || v_[fin - 1].es("DESC"))) --fin;
        const Item* item = nullptr;
        if (fin - ini == 1 && v_[ini].k == K::Numero) {
            const int k = v_[ini].t.toString().toInt() - 1;
            if (k >= 0 && k < int(items.size())) item = &items[size_t(k)];
        } else if (fin - ini == 1 && (v_[ini].k == K::Ident || v_[ini].k == K::Palabra)) {
            for (const Item& it : items)
                if (!it.nombre.isEmpty() && it.nombre.compare(v_[ini].nombre(), Qt::CaseInsensitive) == 0)
                    item = &it;
        }
        if (!r.isEmpty()) r += QStringLiteral(", ");
        if (item) {
            QString e;
            junta(e, item->inicio, item->finExpresion, false);
            for (const QString& nombre : {QStringLiteral(" AS \"\""), QStringLiteral(" AS ") + Cita(item->nombre)})
                if (e.endsWith(nombre)) e.chop(nombre.size());
            r += u'(' + e + u')';
            QString resto;
            junta(resto, fin, j, false);
            r += u' ' + resto;
        } else {
            junta(r, ini, j, false);
        }
        ini = j + 1;
    }
    return r;
}

QString Reescritura::identidadDada() const {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("INSERT") || !ctx_.identidad) return {};
    int i = v_[1].es("INTO") ? 2 : 1;
    while (i + 2 < n && v_[i + 1].k == K::Punto) i += 2;
    if (i + 1 >= n || !(v_[i].k == K::Palabra || v_[i].k == K::Ident) || v_[i + 1].k != K::Abre) return {};
    const QString tabla = v_[i].nombre();
    const QString columna = ctx_.identidad(tabla).section(u' ', 3);
    if (columna.isEmpty()) return {};
    for (int k = i + 2, fin = cierreDe(i + 1); k < fin; ++k)
        if ((v_[k].k == K::Palabra || v_[k].k == K::Ident) && v_[k].nombre().compare(columna, Qt::CaseInsensitive) == 0)
            return tabla;
    return {};
}

int Reescritura::valoresPorFila(int cuerpo) const {
    const int n = int(v_.size());
    if (v_[cuerpo].es("VALUES")) {
        if (cuerpo + 1 >= n || v_[cuerpo + 1].k != K::Abre) return -1;
        int cuenta = 1;
        for (int k = cuerpo + 2, fin = cierreDe(cuerpo + 1); k < fin; ++k)
            if (v_[k].k == K::Coma && v_[k].prof == v_[cuerpo + 1].prof + 1) ++cuenta;
        return cuenta;
    }
    if (!v_[cuerpo].es("SELECT")) return -1;
    // Past DISTINCT and TOP: the items themselves.
    const int k = inicioDeLista(cuerpo);
    if (k + 2 < n && v_[k].esOp('*') && v_[k + 1].es("FROM")) {
        // SELECT * FROM one table: its columns.
        int t = k + 2;
        while (t + 2 < n && v_[t + 1].k == K::Punto) t += 2;
        if (t >= n || !(v_[t].k == K::Palabra || v_[t].k == K::Ident)) return -1;
        for (int j = t + 1; j < n; ++j)
            if (v_[j].prof == v_[cuerpo].prof && (v_[j].k == K::Coma || EnLista(v_[j], {"JOIN", "UNION", "EXCEPT", "INTERSECT"})))
                return -1;
        return ctx_.orden ? int(ctx_.orden(v_[t].nombre()).size()) : -1;
    }
    int cuenta = 1;
    for (int j = k; j < n; ++j) {
        if (v_[j].prof != v_[cuerpo].prof) continue;
        if (v_[j].esOp('*') && (j == k || v_[j - 1].k == K::Coma || v_[j - 1].k == K::Punto)) return -1;
        if (AcabaLaLista(v_[j])) break;
        if (v_[j].k == K::Coma) ++cuenta;
    }
    return cuenta;
}

void Reescritura::identidadDelInsert(long& nativo, QString& mensaje) {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("INSERT") || !ctx_.identidad) return;
    int i = v_[1].es("INTO") ? 2 : 1;
    while (i + 2 < n && v_[i + 1].k == K::Punto) i += 2;  // db.dbo.table
    if (i + 1 >= n || !(v_[i].k == K::Palabra || v_[i].k == K::Ident)) return;
    const QString tabla = v_[i].nombre();
    const QString datos = ctx_.identidad(tabla);
    if (datos.isEmpty()) return;
    const QString columna = datos.section(u' ', 3);
    const bool conLista = v_[i + 1].k == K::Abre;
    QStringList otras;
    if (!conLista) {
        // The values are the other columns', in the table's order.
        if (!ctx_.orden || !(v_[i + 1].es("VALUES") || v_[i + 1].es("SELECT"))) return;
        for (const QString& c : ctx_.orden(tabla))
            if (c.compare(columna, Qt::CaseInsensitive) != 0) otras << Cita(c);
        const int valores = valoresPorFila(i + 1);
        if (valores == otras.size() + 1) {
            nativo = 8101;
            mensaje = QString("An explicit value for the identity column in table '%1' can only be specified when a "
                              "column list is used and IDENTITY_INSERT is ON.").arg(tabla);
            return;
        }
        if (valores != otras.size()) return;  // SQLite says the count does not match
    }
    // SQLite's own counter gives 1, 2, 3...; a step down is left to it as well.
    const qint64 semilla = datos.section(u' ', 0, 0).toLongLong(), paso = datos.section(u' ', 1, 1).toLongLong();
    if (paso <= 0 || (semilla == 1 && paso == 1)) {
        if (!conLista) antes_[i + 1].prepend('(' + otras.join(QLatin1String(", ")) + ") ");
        return;
    }
    const int lista = i + 1, finLista = conLista ? cierreDe(lista) : i;
    for (int k = lista + 1; conLista && k < finLista; ++k)
        if ((v_[k].k == K::Palabra || v_[k].k == K::Ident) && v_[k].nombre().compare(columna, Qt::CaseInsensitive) == 0)
            return;  // the caller gives the value
    const int cuerpo = finLista + 1;
    if (cuerpo >= n) return;
    QString t = tabla;
    const QString valor = QStringLiteral(", tsql_identidad('%1', %2, %3)")
                              .arg(t.replace(u'\'', QLatin1String("''")), datos.section(u' ', 0, 0), datos.section(u' ', 1, 1));
    if (v_[cuerpo].es("VALUES")) {
        for (int k = cuerpo + 1; k < n; ++k)
            if (v_[k].k == K::Abre && v_[k].prof == v_[cuerpo].prof) {
                k = cierreDe(k);
                antes_[k] += valor;
            }
    } else if (v_[cuerpo].es("SELECT")) {
        // A value per row the query gives: one that makes its rows distinct (DISTINCT, a UNION)
        // becomes a derived table, the value taken beside its rows.
        bool derivada = cuerpo + 1 < n && v_[cuerpo + 1].es("DISTINCT");
        for (int k = cuerpo + 1; k < n; ++k)
            if (v_[k].prof == v_[cuerpo].prof && EnLista(v_[k], {"UNION", "EXCEPT", "INTERSECT"})) derivada = true;
        int fin = cuerpo + 1;
        while (fin < n && !(v_[fin].prof == v_[cuerpo].prof &&
                            EnLista(v_[fin], {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "OPTION"})))
            ++fin;
        if (derivada) {
            antes_[cuerpo].prepend("SELECT *" + valor + " FROM (");
            despues_[n - 1] += ')';
        } else if (fin < n) {
            antes_[fin].prepend(valor + ' ');
        } else {
            despues_[n - 1].prepend(valor);
        }
    } else {
        return;
    }
    if (conLista) antes_[finLista] += ", " + Cita(columna);
    else antes_[cuerpo].prepend('(' + (otras << Cita(columna)).join(QLatin1String(", ")) + ") ");
}

void Reescritura::columnasSinNombre() {
    const int n = int(v_.size());
    if (n == 0 || !v_[0].es("SELECT")) return;
    const int prof = v_[0].prof;  // a query inside IF EXISTS (...) keeps its depth
    const int i = inicioDeLista(0);
    auto nombre = [&](const Tok& t) {
        return (t.k == K::Palabra || t.k == K::Ident) && !EsPalabraClave(t) && !t.es("CURRENT_TIMESTAMP");
    };
    // The item [a, b) of the list.
    auto item = [&](int a, int b) {
        // No item, all the columns, a variable or a name given (x = e, e AS x, e x): as it stands.
        const bool alias = b - a >= 2 && v_[a + 1].esOp('=') &&
                           (v_[a].k == K::Cadena || v_[a].k == K::Ident || (v_[a].k == K::Palabra && !EsReservada(v_[a])));
        if (a >= b || v_[a].k == K::Variable || alias) return;
        // A comparison is no value in T-SQL (outside a CASE): the server's syntax error at it.
        int casos = 0;
        for (int k = a; k < b; ++k) {
            const Tok& x = v_[k];
            if (x.prof != prof) continue;
            casos += x.es("CASE") - x.es("END");
            if (casos > 0 || !(EsComparacion(x) || EnLista(x, {"AND", "OR", "LIKE", "IN", "IS", "BETWEEN"}))) continue;
            if (EsReservada(x)) rechaza(156, QString("Incorrect syntax near the keyword '%1'.").arg(x.t.toString()));
            else rechaza(102, QString("Incorrect syntax near '%1'.").arg(x.t.toString()));
            return;
        }
        if (b - a >= 2 && (v_[b - 2].es("AS") || (nombre(v_[b - 1]) && v_[b - 2].k != K::Op && v_[b - 2].k != K::Punto)))
            return;
        bool estrella = false;
        for (int k = a; k < b; ++k)
            estrella = estrella || (v_[k].esOp('*') && v_[k].prof == prof && (k == a || v_[k - 1].k == K::Punto));
        // A column, also in brackets, keeps its name.
        int x = a, y = b;
        while (y - x > 2 && v_[x].k == K::Abre && cierreDe(x) == y - 1) ++x, --y;
        bool columna = (y - x) % 2 == 1;
        for (int k = x; columna && k < y; ++k) columna = (k - x) % 2 == 0 ? nombre(v_[k]) : v_[k].k == K::Punto;
        if (!estrella && !columna) despues_[size_t(b - 1)] += QStringLiteral(" AS \"\"");
    };
    for (int ini = i, j = i; j <= n; ++j) {
        const bool fin = j == n || v_[j].prof < prof || (v_[j].prof == prof && AcabaLaLista(v_[j]));
        if (!fin && !(v_[j].k == K::Coma && v_[j].prof == prof)) continue;
        item(ini, j);
        ini = j + 1;
        if (fin) break;
    }
}

void Reescritura::aliasesConIgual() {
    const int n = int(v_.size());
    nombreDado_.assign(size_t(n), 0);
    for (const int k : AliasesConIgual(v_, 0, n)) {
        // The item ends at its list's next comma or at the end of the list.
        const int prof = v_[k].prof;
        int fin = k + 2;
        while (fin < n && !(v_[fin].prof < prof || (v_[fin].prof == prof && (v_[fin].k == K::Coma || AcabaLaLista(v_[fin])))))
            ++fin;
        if (fin == k + 2) continue;  // no expression: SQLite's syntax error stands
        const Tok& nombre = v_[k];
        nombreDado_[size_t(k)] = 1;
        quita(k);
        quita(k + 1);
        // Written first: what the rewrites put after the expression comes before it, what ends the
        // statement (TOP's LIMIT) after it.
        despues_[size_t(fin - 1)] += QStringLiteral(" AS ") + Cita(nombre.k == K::Cadena ? SinComillas(nombre.t) : nombre.nombre());
    }
}

QStringList Reescritura::nombresDeLista(int select) const {
    const int n = int(v_.size()), prof = v_[select].prof;
    QStringList nombres;
    auto nombre = [&](const Tok& t) { return t.k == K::Ident || (t.k == K::Palabra && !EsPalabraClave(t)); };
    int ini = inicioDeLista(select);
    for (int j = ini; j <= n; ++j) {
        const bool fin = j == n || v_[j].prof < prof || (v_[j].prof == prof && AcabaLaLista(v_[j]));
        if (!fin && !(v_[j].k == K::Coma && v_[j].prof == prof)) continue;
        const int a = ini, b = j;
        if (b - a >= 2 && nombreDado_[size_t(a)]) nombres << (v_[a].k == K::Cadena ? SinComillas(v_[a].t) : v_[a].nombre());
        else if (b - a >= 3 && v_[b - 2].es("AS")) nombres << (v_[b - 1].k == K::Cadena ? SinComillas(v_[b - 1].t) : v_[b - 1].nombre());
        else if (b - a >= 2 && nombre(v_[b - 1]) && v_[b - 2].k != K::Op && v_[b - 2].k != K::Punto) nombres << v_[b - 1].nombre();
        else if (b > a && nombre(v_[b - 1]) && (b - a == 1 || v_[b - 2].k == K::Punto)) nombres << v_[b - 1].nombre();
        else return {};  // no name (or all the columns): the server's 8155, SQLite's own answer here
        ini = j + 1;
        if (fin) break;
    }
    return nombres;
}

void Reescritura::recursivas() {
    const int n = int(v_.size());
    // OPTION (MAXRECURSION n) ends the statement: its bound, and the clause goes; so do the hints
    // that change no answer (RECOMPILE, MAXDOP n), alone or beside it. The server takes the clause
    // there only; anywhere else it is its syntax error.
    long tope = 100;
    for (int i = 0; i < n; ++i) {
        if (!(v_[i].prof == 0 && v_[i].es("OPTION"))) continue;
        const bool alFinal = i + 1 < n && v_[i + 1].k == K::Abre && cierreDe(i + 1) == n - 1;
        if (!alFinal) {
            rechaza(156, QStringLiteral("Incorrect syntax near the keyword 'OPTION'."));
            break;
        }
        int j = i + 2, recursion = -1;
        bool conocidas = true;
        while (conocidas && j < n - 1) {
            if (v_[j].es("RECOMPILE")) {
                ++j;
            } else if ((v_[j].es("MAXRECURSION") || v_[j].es("MAXDOP")) && j + 1 < n - 1 && v_[j + 1].k == K::Numero) {
                if (v_[j].es("MAXRECURSION")) recursion = j + 1;
                j += 2;
            } else {
                conocidas = false;
            }
            if (conocidas && j < n - 1) conocidas = v_[j].k == K::Coma && ++j < n - 1;
        }
        if (!conocidas || j == i + 2) break;
        if (recursion >= 0) {
            bool ok = false;
            tope = v_[recursion].t.toString().toLong(&ok);
            if (!ok || tope > 32767) {
                rechaza(310, QString("The value %1 specified for the MAXRECURSION option exceeds the allowed maximum of "
                                     "32767.").arg(v_[recursion].t.toString()));
                return;
            }
        }
        for (int k = i; k < n; ++k) quita(k);
        break;
    }
    // A view's query (CREATE VIEW v [(columns)] AS WITH ...) has the bound of 100 levels: it
    // takes no OPTION.
    int w = 0;
    if (n > 3 && v_[0].es("CREATE") && v_[1].es("VIEW")) {
        while (w < n && !(v_[w].prof == 0 && v_[w].es("AS"))) ++w;
        ++w;
        for (int k = w; k < n; ++k)
            if (v_[k].prof == 0 && v_[k].es("OPTION")) {
                rechaza(156, QStringLiteral("Incorrect syntax near the keyword 'OPTION'."));
                return;
            }
    }
    if (w >= n || !v_[w].es("WITH")) return;
    // Each common table expression: name [(columns)] AS (query).
    int j = w + 1, orden = 0;
    while (j + 2 < n && (v_[j].k == K::Palabra || v_[j].k == K::Ident)) {
        const int nombre = j;
        const int lista = v_[j + 1].k == K::Abre ? j + 1 : -1;
        int k = lista >= 0 ? cierreDe(lista) + 1 : j + 1;
        if (!(k + 1 < n && v_[k].es("AS") && v_[k + 1].k == K::Abre)) return;
        const int abre = k + 1, cierra = cierreDe(abre);
        j = cierra + 1;
        const bool otra = j < n && v_[j].k == K::Coma;
        if (otra) ++j;
        if (!recursiva(nombre, lista, abre, cierra, tope, orden)) return;
        if (!otra) break;
    }
}

bool Reescritura::recursiva(int nombre, int lista, int abre, int cierra, long tope, int& orden) {
    const int prof = v_[abre].prof + 1;
    // Recursive: its query names it after FROM or JOIN. Its anchors and recursive members joined
    // by UNION ALL: its rows carry their level, which past the bound is 530.
    const QString propio = v_[nombre].nombre();
    int ref = -1, unions = 0;
    bool todos = true;
    for (int x = abre + 1; x < cierra; ++x) {
        if (v_[x].prof == prof && v_[x].es("UNION")) {
            ++unions;
            todos = todos && x + 1 < cierra && v_[x + 1].es("ALL");
        }
        if ((v_[x].k == K::Palabra || v_[x].k == K::Ident) && v_[x].nombre().compare(propio, Qt::CaseInsensitive) == 0 &&
            x > abre + 1 && (v_[x - 1].es("FROM") || v_[x - 1].es("JOIN")) && ref < 0)
            ref = x;
    }
    if (ref < 0) return true;  // not recursive
    if (unions > 0 && !todos) {
        rechaza(252, QString("Recursive common table expression '%1' does not contain a top-level UNION ALL operator.")
                         .arg(propio));
        return false;
    }
    // The members, each a SELECT: the anchors first, then the recursive ones (each naming it).
    struct Miembro { int select, fin, ref; };
    std::vector<Miembro> miembros;
    for (int x = abre + 1, ini = abre + 1; x <= cierra; ++x) {
        if (x < cierra && !(v_[x].prof == prof && v_[x].es("UNION"))) continue;
        if (!v_[ini].es("SELECT")) return true;  // another shape is left as SQLite takes it
        int r = -1;
        for (int y = ini + 1; y < x && r < 0; ++y)
            if ((v_[y].k == K::Palabra || v_[y].k == K::Ident) && v_[y].nombre().compare(propio, Qt::CaseInsensitive) == 0 &&
                (v_[y - 1].es("FROM") || v_[y - 1].es("JOIN")))
                r = y;
        miembros.push_back({ini, x, r});
        ini = x + 2;
    }
    size_t anclas = 0;
    while (anclas < miembros.size() && miembros[anclas].ref < 0) ++anclas;
    if (anclas == 0 || anclas == miembros.size()) return true;
    for (size_t m = anclas; m < miembros.size(); ++m)
        if (miembros[m].ref < 0) return true;
    QStringList columnas;
    if (lista >= 0) {
        for (int x = lista + 1; x < cierreDe(lista); ++x)
            if (v_[x].k != K::Coma) columnas << v_[x].nombre();
    } else {
        columnas = nombresDeLista(abre + 1);
    }
    if (columnas.isEmpty()) return true;
    // Where each select list ends.
    auto finDeLista = [&](const Miembro& m) {
        int x = inicioDeLista(m.select);
        while (x < m.fin && !(v_[x].prof == prof && AcabaLaLista(v_[x]))) ++x;
        return x;
    };
    const QString interno = QStringLiteral("tsql_recursiva_%1").arg(++orden);
    QStringList citadas;
    for (const QString& c : std::as_const(columnas)) citadas << Cita(c);
    pone(nombre, Cita(interno));
    if (lista >= 0) {
        for (int x = lista; x <= cierreDe(lista); ++x) quita(x);
    }
    despues_[size_t(nombre)] += '(' + citadas.join(QLatin1String(", ")) + QLatin1String(", tsql_nivel)");
    for (size_t m = 0; m < anclas; ++m) antes_[size_t(finDeLista(miembros[m]))].prepend(QStringLiteral(", 0 "));
    for (size_t m = anclas; m < miembros.size(); ++m) {
        const int ref = miembros[m].ref, fin = miembros[m].fin;
        // The alias the recursive member reads it under.
        QString alias;
        if (ref + 2 < fin && v_[ref + 1].es("AS")) alias = v_[ref + 2].nombre();
        else if (ref + 1 < fin && (v_[ref + 1].k == K::Ident || (v_[ref + 1].k == K::Palabra && !EsPalabraClave(v_[ref + 1]))))
            alias = v_[ref + 1].nombre();
        antes_[size_t(finDeLista(miembros[m]))].prepend(QStringLiteral(", tsql_recursion(%1.tsql_nivel + 1, %2) ")
                                                            .arg(Cita(alias.isEmpty() ? propio : alias))
                                                            .arg(tope));
        pone(ref, Cita(interno) + (alias.isEmpty() ? QStringLiteral(" AS ") + Cita(propio) : QString()));
    }
    // The caller's name reads its columns only.
    despues_[size_t(cierra)] += QStringLiteral(", %1(%2) AS (SELECT %2 FROM %3)")
                                    .arg(Cita(propio), citadas.join(QLatin1String(", ")), Cita(interno));
    return true;
}

bool Reescritura::esTextoMax(int a, int b) const {
    while (b - a > 2 && v_[a].k == K::Abre && cierreDe(a) == b - 1) ++a, --b;
    if (a >= b) return false;
    QString tipo = origen(a, b);
    if (tipo.isEmpty() && b - a > 3 && v_[a + 1].k == K::Abre && cierreDe(a + 1) == b - 1) {
        if (v_[a].es("CONVERT")) {
            const auto [x, y] = argumento(a + 1, 0);
            tipo = textoTipo(x, y);
        } else if (v_[a].es("CAST")) {
            for (int j = b - 2; j > a + 1; --j)
                if (v_[j].es("AS") && v_[j].prof == v_[a + 1].prof + 1) {
                    tipo = textoTipo(j + 1, b - 1);
                    break;
                }
        }
    }
    tipo = tipo.toLower().remove(u' ');
    return tipo.endsWith(u"(max)") || tipo.endsWith(u"(-1)") || tipo == u"text" || tipo == u"ntext";
}

void Reescritura::leeSuTabla() {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("UPDATE") || !v_[2].es("SET")) return;
    int fin = n;
    for (int i = 3; i < n; ++i) {
        if (v_[i].prof != 0) continue;
        if (v_[i].es("FROM")) return;  // already an UPDATE ... FROM
        if (fin == n && (v_[i].es("WHERE") || v_[i].es("OPTION"))) fin = i;
    }
    const QString objetivo = v_[1].nombre();
    int veces = 0;
    // The statement's own tables (a check's or default's table, put first, is none of them); a
    // view that reads the target, or a view of such a view, reads it too.
    for (qsizetype i = ctx_.tablaPropia.isEmpty() ? 0 : 1; i < tablas_.size(); ++i)
        veces += tablas_[i].compare(objetivo, Qt::CaseInsensitive) == 0 ||
                 (ctx_.leidasPorVista && ctx_.leidasPorVista(tablas_[i]).contains(objetivo.toLower()));
    if (veces < 2) return;
    // A one-row table of no name a caller can write: SQLite's UPDATE with a FROM works out every
    // new row before it writes one.
    const QString desde = QStringLiteral(" FROM (SELECT 1 AS \"\") AS \"tsql_antes\" ");
    if (fin < n) antes_[size_t(fin)].prepend(desde);
    else despues_[size_t(n - 1)] += desde;
}

void Reescritura::identidadActualizada(long& nativo, QString& mensaje) const {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("UPDATE") || !ctx_.identidad) return;
    int i = 1;
    while (i + 2 < n && v_[i + 1].k == K::Punto) i += 2;
    if (!(v_[i].k == K::Palabra || v_[i].k == K::Ident)) return;
    const QString nombre = v_[i].nombre();
    const QString tabla = alias_.value(nombre.toLower(), nombre);
    const QString columna = ctx_.identidad(tabla).section(u' ', 3);
    if (columna.isEmpty()) return;
    for (int j = i + 1; j + 1 < n; ++j) {
        if (v_[j].prof != 0) continue;
        if (EnLista(v_[j], {"FROM", "WHERE", "OPTION"})) break;
        if (!(v_[j].k == K::Palabra || v_[j].k == K::Ident) || !v_[j + 1].esOp('=')) continue;
        // A column set is the first name after SET or a comma (a.b as well).
        int k = j;
        while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
        if (!(v_[k - 1].es("SET") || v_[k - 1].k == K::Coma)) continue;
        if (v_[j].nombre().compare(columna, Qt::CaseInsensitive) != 0) continue;
        nativo = 8102;
        mensaje = QString("Cannot update identity column '%1'.").arg(columna);
        return;
    }
}

}  // namespace ado::tsql
