// LTRIM(RTRIM(col)) = 'x' also gets the condition it implies on col, which an index on col serves.
#include "platform/ado/tsql/TsqlLtrim.h"

namespace ado::tsql {

void LtrimConIndice::recortadoConIndice(int i) {
    const int n = int(v_.size());
    // The token before LTRIM must open a condition, so the comparison stands alone and the added
    // AND cannot bind to a neighbour.
    if (i < 1 || !(v_[i - 1].es("WHERE") || v_[i - 1].es("ON") || v_[i - 1].es("AND") || v_[i - 1].es("OR") ||
                   v_[i - 1].k == K::Abre))
        return;
    if (i + 3 >= n || v_[i + 1].k != K::Abre || !v_[i + 2].es("RTRIM") || v_[i + 3].k != K::Abre) return;
    const int ini = i + 4;
    int fin = ini;
    if (fin >= n || !(v_[fin].k == K::Palabra || v_[fin].k == K::Ident) || EsPalabraClave(v_[fin])) return;
    while (fin + 2 < n && v_[fin + 1].k == K::Punto && (v_[fin + 2].k == K::Palabra || v_[fin + 2].k == K::Ident))
        fin += 2;
    // The literal is found by skipping ") ) =": in LTRIM(RTRIM(t.c)) = 'x' with LTRIM at 10, ini
    // is 14, fin is 16 and lit is 20.
    const int lit = fin + 4;
    if (lit >= n || v_[fin + 1].k != K::Cierra || v_[fin + 2].k != K::Cierra || !v_[fin + 3].esOp('=')) return;
    const Tok& l = v_[lit];
    if (l.k != K::Cadena || fecha_[size_t(lit)]) return;
    if (lit + 1 < n && !(EnLista(v_[lit + 1], {"AND", "OR", "ORDER", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT"}) ||
                         v_[lit + 1].k == K::Cierra))
        return;
    if (ClaseDe(declaradoDe(ini, fin)) != Clase::Texto) return;
    QString col;
    for (int k = ini; k <= fin; ++k) col += v_[k].t;
    // A bound literal is written as ?(param+1), so the added condition reads the same parameter.
    const QString valor = l.param >= 0 ? QLatin1Char('?') + QString::number(l.param + 1) : l.t.toString();
    // This opening parenthesis and the closing one written after the literal wrap the original and
    // added conditions as one, so a nearby OR cannot split them.
    antes_[i] = "(" + antes_[i];
    despues_[lit] = QString(" AND (%1 = %2 COLLATE TSQL_CI_AS OR %1 >= ' ' COLLATE TSQL_CI_AS AND %1 < '!' COLLATE "
                            "TSQL_CI_AS))")
                        .arg(col, valor) +
                    despues_[lit];
}

}  // namespace ado::tsql
