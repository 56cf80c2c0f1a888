#pragma once
// The declared types of a SELECT's output columns that are expressions of a known type.
#include "platform/ado/tsql/TsqlEstado.h"

namespace ado::tsql {

class TiposDeSalida : public virtual EstadoReescritura {
public:
    QStringList tiposSalida() const;

    // The declared types of a SELECT's named output columns (an alias, or a column's own name)
    // that are known here, by lower-case name; "*" items give none. After texto().
    QHash<QString, QString> tiposPorNombre() const;

protected:
    explicit TiposDeSalida(const Contexto& ctx) : EstadoReescritura(ctx) {}

    // The declared type of a select item [a, b) that is a call of a known type.
    QString tipoItem(int a, int b) const;

    // A text type written without its length is 30 long, as the server reads CONVERT(CHAR, x).
    static QString TextoSinLargo(const QString& tipo);

    // "( SELECT x FROM ... )" has the type of its one column; "( expr )" the type of expr.
    QString tipoParentesis(int a, int b) const;

    // Texts joined by "+" (or "||"): a text as long as its parts together, as the server sizes
    // it. Empty when a part is not a text of known length.
    QString tipoConcatenado(int a, int b) const;

    // Numbers joined by + - * / %: money (smallmoney) when that is the highest of its operands'
    // types and the others are whole numbers, as the server types the result (a result past the
    // range is then its overflow). Empty otherwise.
    QString tipoAritmetico(int a, int b) const;

    // Calls f(a, b, nombre) for each item of a SELECT's output list: [a, b) is the item without
    // its alias, nombre the alias or, for a plain column, its own name (empty otherwise). The
    // statement's own SELECT, or a subquery's at `select`.
    template <class F>
    void itemsDeSalida(F f, int select = 0) const {
        const int n = int(v_.size());
        if (select >= n || !v_[select].es("SELECT")) return;
        const int prof = v_[select].prof;
        const int i = inicioDeLista(select);
        int ini = i;
        for (int j = i; j <= n; ++j) {
            // A list ends at its FROM, or at the next branch of a UNION when it has none.
            const bool corte = j < n && v_[j].prof == prof &&
                               (v_[j].es("FROM") || v_[j].es("UNION") || v_[j].es("EXCEPT") || v_[j].es("INTERSECT"));
            const bool fin = j == n || v_[j].prof < prof || corte || (v_[j].prof == prof && v_[j].k == K::Coma);
            if (!fin) continue;
            int a = ini, b = j;
            QString nombre;
            // T-SQL's `name = expression` names it: its value is the expression's.
            if (b - a >= 3 && (v_[a].k == K::Cadena || v_[a].k == K::Ident || (v_[a].k == K::Palabra && !EsReservada(v_[a]))) &&
                v_[a + 1].esOp('=') && !v_[a + 2].esOp('=')) {
                nombre = v_[a].k == K::Cadena ? SinComillas(v_[a].t) : v_[a].nombre();
                a += 2;
            } else if (b - ini >= 2 && v_[b - 2].es("AS")) {
                nombre = v_[b - 1].nombre();
                b -= 2;
            } else if (b - ini >= 2 && (v_[b - 1].k == K::Ident || v_[b - 1].k == K::Palabra) &&
                       v_[b - 2].k == K::Cierra) {
                nombre = v_[b - 1].nombre();
                b -= 1;
            } else if (b > ini && (v_[b - 1].k == K::Ident || v_[b - 1].k == K::Palabra)) {
                nombre = v_[b - 1].nombre();
            }
            f(a, b, nombre);
            ini = j + 1;
            if (j == n || v_[j].prof < prof || corte) break;
        }
    }
};

}  // namespace ado::tsql
