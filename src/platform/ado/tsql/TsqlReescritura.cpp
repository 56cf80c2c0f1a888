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
    marcaFechas();
    const int n = int(v_.size());
    rep_.assign(size_t(n), QString());
    cambia_.assign(size_t(n), false);
    antes_.assign(size_t(n), QString());
    despues_.assign(size_t(n), QString());
    mas_.assign(size_t(n), 0);
    const bool soloValores = n > 0 && v_[0].es("INSERT") && !tiene("SELECT");
    for (int i = 0; i < n; ++i) {
        const Tok& t = v_[i];
        if (t.k == K::Palabra) {
            const bool llamada = i + 1 < n && v_[i + 1].k == K::Abre;
            if (t.es("SELECT")) top(i);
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
        } else if (t.k == K::Op && t.esOp('+')) {
            concatena(i);
        } else if (t.k == K::Op && (t.esOp('/') || t.esOp('%'))) {
            divisor(i);
        } else if (t.k == K::Cadena && fecha_[size_t(i)]) {
            // A text meeting a datetime is read as a date, as the server converts it (the
            // call is written around the literal itself below).
        } else if (t.k == K::Cadena && !soloValores) {
            const bool alias = i > 0 && v_[i - 1].es("AS");
            const bool yaTiene = i + 1 < n && v_[i + 1].es("COLLATE");
            // Right after the literal: a LIMIT that TOP put at the end of the statement
            // must come after it, or the comparison loses its collation.
            if (!alias && !yaTiene) despues_[i].prepend(QStringLiteral(" COLLATE TSQL_CI_AS"));
        }
    }
    if (compila == 0 && compila_ != 0) {
        compila = compila_;
        mensajeCompila = mensajeCompila_;
    }
    if (trigramas_) guiaTrigramas();
    identidadDelInsert();
    QString s;
    s.reserve(n * 8);
    for (int i = 0; i < n; ++i) {
        if (i > 0 && v_[i].espacio) s += ' ';
        Pega(s, antes_[i]);
        // A bound literal is converted when it is bound; one left in the text, by the call.
        const bool param = !cambia_[i] && v_[i].param >= 0;
        const bool llamaFecha = fecha_[size_t(i)] && !param;
        if (param && fecha_[size_t(i)]) conversiones_.push_back({v_[i].param, {Conversion::Tipo::Fecha, 0}});
        else if (param && relleno_[size_t(i)] > 0)
            conversiones_.push_back({v_[i].param, {Conversion::Tipo::Relleno, relleno_[size_t(i)]}});
        if (llamaFecha) s += QLatin1String("tsql_fecha(");
        if (cambia_[i]) Pega(s, rep_[i]);
        else if (param) s += QLatin1Char('?') + QString::number(v_[i].param + 1);
        else Pega(s, v_[i].t);
        if (llamaFecha) s += QLatin1Char(')');
        Pega(s, despues_[i]);
    }
    return s;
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

void Reescritura::identidadDelInsert() {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("INSERT") || !ctx_.identidad) return;
    int i = v_[1].es("INTO") ? 2 : 1;
    while (i + 2 < n && v_[i + 1].k == K::Punto) i += 2;  // db.dbo.table
    if (i + 1 >= n || !(v_[i].k == K::Palabra || v_[i].k == K::Ident) || v_[i + 1].k != K::Abre) return;
    const QString tabla = v_[i].nombre();
    const QString datos = ctx_.identidad(tabla);
    // SQLite's own counter gives 1, 2, 3...; a step down is left to it as well.
    const qint64 semilla = datos.section(u' ', 0, 0).toLongLong(), paso = datos.section(u' ', 1, 1).toLongLong();
    if (paso <= 0 || (semilla == 1 && paso == 1)) return;
    const QString columna = datos.section(u' ', 3);
    const int lista = i + 1, finLista = cierreDe(lista);
    for (int k = lista + 1; k < finLista; ++k)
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
    antes_[finLista] += ", " + Cita(columna);
}

}  // namespace ado::tsql
