#pragma once
// One statement rewritten for SQLite: the rewrites called in order.
#include "platform/ado/tsql/TsqlConcatena.h"
#include "platform/ado/tsql/TsqlConvierte.h"
#include "platform/ado/tsql/TsqlDuplicadas.h"
#include "platform/ado/tsql/TsqlEnteros.h"
#include "platform/ado/tsql/TsqlFechas.h"
#include "platform/ado/tsql/TsqlIsnull.h"
#include "platform/ado/trigramas/TsqlLikeTrigramas.h"
#include "platform/ado/tsql/TsqlLtrim.h"
#include "platform/ado/tsql/TsqlTablas.h"
#include "platform/ado/tsql/TsqlTop.h"

namespace ado::tsql {

// One statement rewritten for SQLite: each rewrite in the order the statement needs them.
class Reescritura final : public virtual TablasDeSentencia,
                           public virtual ColumnasDuplicadas,
                           public virtual FechasYRellenos,
                           public virtual SumaOConcatena,
                           public virtual LikeTrigramas,
                           public virtual IsnullConSuTipo,
                           public virtual LtrimConIndice,
                           public virtual ConvertYCast,
                           public virtual AritmeticaEntera,
                           public virtual TopComoLimit {
public:
    Reescritura(const std::vector<Tok>& fuente, int a, int b, const Contexto& ctx);

    // Returns the SQLite text; a statement that cannot run gets nativo/mensaje instead.
    QString texto(long& nativo, QString& mensaje, long& compila, QString& mensajeCompila);

    // The bind-time conversions of this statement's literals (after texto()).
    const std::vector<std::pair<int, Conversion>>& conversiones() const { return conversiones_; }

    const std::vector<Tok>& tokens() const { return v_; }

    // The table of an INSERT whose column list names its IDENTITY column; "" otherwise.
    QString identidadDada() const;

private:
    // An INSERT into a table whose IDENTITY has a seed or step of its own names the column, its
    // value given by tsql_identidad (a column list followed by VALUES or a SELECT). Without a
    // column list the values are for the other columns, in order (one for each column is 8101).
    void identidadDelInsert(long& nativo, QString& mensaje);
    // The values an INSERT's VALUES or SELECT at `cuerpo` gives per row; -1 when not known.
    int valoresPorFila(int cuerpo) const;
    // The expression [a, b) is of a max type: a varchar(max), nvarchar(max), text or ntext column,
    // or a CAST or CONVERT to one.
    bool esTextoMax(int a, int b) const;
    // A query's column that is an expression without a name has none, as on the server (SQLite
    // would name it by its translated text).
    void columnasSinNombre();
    // A name that what the rewrites took out joins to the parenthesis after it would be a call
    // SQLite compiles and no check saw: the server's syntax error at the first token taken out.
    void llamadaOculta();
    // An UPDATE without FROM whose SET or WHERE reads its own table: every row is computed from the
    // table as it was before the statement, as on the server (SQLite's UPDATE ... FROM works out
    // every new value before it writes one; a plain UPDATE would read the rows already written).
    void leeSuTabla();
    // The SQLite text of the tokens [a, b) as rewritten; `anota`: their literals' conversions noted.
    void junta(QString& s, int a, int b, bool anota);
    // Each TOP p PERCENT's LIMIT, counting its query's rows.
    void limitesPorciento();
    // An ORDER BY (not a window's) whose key is a text literal: the server's 408.
    void ordenConstante(int orden);
    // The FROM of the SELECT at `select` up to `fin`, as rewritten ("" when it has none).
    QString desdeFrom(int select, int fin);
    // The ORDER BY keys [a, b) of the SELECT at `select` as a window orders by them: a position or
    // an alias of the select list is its item's expression.
    QString clavesDeOrden(int select, int a, int b);
    // A select list's `name = expression` (T-SQL's way of naming a column) as `expression AS name`.
    void aliasesConIgual();
    std::vector<char> nombreDado_;  // by token: a column's name so given (no value)
    // A recursive common table expression (anchors, UNION ALL, recursive members) counts
    // its levels: past 100, or OPTION (MAXRECURSION n), the server's 530.
    void recursivas();
    // One common table expression, `nombre` [`lista`] AS (`abre` ... `cierra`), rewritten when it
    // is such a recursive one; false when the statement is refused.
    bool recursiva(int nombre, int lista, int abre, int cierra, long tope, int& orden);
    // The names of the columns of the select list at `select`; empty when one has none.
    QStringList nombresDeLista(int select) const;
    // An UPDATE that sets a table's IDENTITY column: 8102.
    void identidadActualizada(long& nativo, QString& mensaje) const;
};

}  // namespace ado::tsql
