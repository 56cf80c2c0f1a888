#pragma once
// LIKE '%..%' on a column with a trigram index: the statement's forms that use the index.
#include "platform/ado/tsql/TsqlLike.h"
#include "platform/ado/tsql/TsqlTiposSalida.h"

namespace ado::tsql {

class LikeTrigramas : public virtual LikeReescrito, public virtual TiposDeSalida {
public:
    // The statement's forms (Sentencia: sql, sqlTri, sqlGuia, sqlFila and what goes with them),
    // from its text with the marks of each form in `s.sql`.
    void formas(Sentencia& s) const;

    void conTrigramas() { trigramas_ = true; }

protected:
    explicit LikeTrigramas(const Contexto& ctx)
        : EstadoReescritura(ctx), ClasesDeOperando(ctx), LikeReescrito(ctx), TiposDeSalida(ctx) {}

    // col LIKE '%abc%' on a column with a trigram index: the statement's second form (see
    // Sentencia::sqlTri) also asks for the index's candidates. The marker written after the
    // pattern becomes that condition there and nothing in the plain form.
    void likeTrigramas(int i);

    // The walks of a table's index (Sentencia::sqlGuia, sqlFila): a single SELECT whose FROM
    // starts with a catalogued table and whose WHERE has, as one of its AND terms, a search of
    // that table (a LIKE, or a parenthesis of LIKEs joined by OR). In key order when it is the
    // table alone and ordered by the index's own order (description [, code]), or a TOP without
    // order: the index comes first in FROM, joined to the table by its key table, and the order
    // becomes the key's. By rowid for a TOP without order (joins after the table allowed): the
    // index by rowid comes first in FROM, joined to the table by its rowid, in that order.
    void guiaTrigramas();

    // The column `col` is of `tabla` only among the statement's tables, and no output item of
    // another kind takes its name.
    bool soloDe(const QString& col, const QString& tabla) const;

    bool trigramas_ = false;
    QStringList marcas_;
    std::vector<Sentencia::Busqueda> busquedas_;
    // Each search of busquedas_: where it is, the name the statement gives its table, the pattern
    // as the text has it, the column searched.
    struct Like {
        int ini, like;
        QString nombre, tabla, patron, columna;
        int busqueda = 0;
    };
    std::vector<Like> likes_;
    QStringList guias_;   // the walk in key order: the FROM's start, the WHERE's condition
    QString ordenGuia_;   // and its ORDER BY
    QStringList filas_;   // the walk by rowid: the FROM's start, the WHERE's condition, the ORDER BY
    bool guiaSegunPlan_ = false;
    std::vector<int> grupo_;
};

}  // namespace ado::tsql
