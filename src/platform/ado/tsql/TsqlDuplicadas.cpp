// A column named twice in an INSERT's column list or an UPDATE's SET is a compile error (264).
#include "platform/ado/tsql/TsqlDuplicadas.h"
#include <QSet>

namespace ado::tsql {

namespace {

const char* const kMensaje264 =
    "The column name '%1' is specified more than once in the SET clause or column list of an INSERT. A column "
    "cannot be assigned more than one value in the same clause. Modify the clause to make sure that a column is "
    "updated only once. If this statement updates or inserts columns into a view, column aliasing can conceal the "
    "duplication in your code.";

}  // namespace

// Lower-cases each name before the lookup, so a name that differs only in case is a duplicate.
// Only the first error is kept: compila and mensaje are left alone once compila is non-zero. For
// example, INSERT t (A, b, a) gives 264 naming 'a' as written.
void ColumnasDuplicadas::duplicadas(long& compila, QString& mensaje) {
    const int n = int(v_.size());
    QSet<QString> vistas;
    auto anota = [&](const QString& c) {
        const QString k = c.toLower();
        if (vistas.contains(k) && compila == 0) {
            compila = 264;
            mensaje = QString::fromLatin1(kMensaje264).arg(c);
        }
        vistas.insert(k);
    };
    // INSERT only looks inside the first "(" that comes before VALUES or SELECT. Names one level
    // deeper than that "(" count unless a "." follows them, so for x.c only c counts.
    if (n > 3 && v_[0].es("INSERT")) {
        int i = 1;
        while (i < n && v_[i].k != K::Abre && !v_[i].es("VALUES") && !v_[i].es("SELECT")) ++i;
        if (i < n && v_[i].k == K::Abre) {
            for (int j = i + 1; j < n && v_[j].k != K::Cierra; ++j)
                if ((v_[j].k == K::Palabra || v_[j].k == K::Ident) && v_[j].prof == v_[i].prof + 1 &&
                    (j + 1 >= n || v_[j + 1].k != K::Punto))
                    anota(v_[j].nombre());
        }
    } else if (n > 3 && v_[0].es("UPDATE")) {
        // UPDATE looks at top-level tokens only. Assignments are read from SET until WHERE or
        // FROM.
        bool enSet = false;
        for (int j = 1; j < n; ++j) {
            const Tok& t = v_[j];
            if (t.prof != 0) continue;
            if (t.es("SET")) { enSet = true; continue; }
            if (t.es("WHERE") || t.es("FROM")) enSet = false;
            if (!enSet || !(t.k == K::Palabra || t.k == K::Ident)) continue;
            // A name is an assignment target when "=" follows it and SET, a comma or "." comes
            // before it. So in SET t.c = 1, the c counts and the t does not.
            if (j + 1 < n && v_[j + 1].esOp('=') && (v_[j - 1].es("SET") || v_[j - 1].k == K::Coma ||
                                                     v_[j - 1].k == K::Punto))
                anota(t.nombre());
        }
    }
}

}  // namespace ado::tsql
