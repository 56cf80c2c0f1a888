// LIKE: on a money, decimal or datetime column the value's text is matched, as the server does;
// a pattern with a fixed prefix also gets a range on the column that an index serves.
#include "platform/ado/tsql/TsqlLike.h"

namespace ado::tsql {

bool LikeReescrito::columnaDeLike(int i, int& ini, int& fin) const {
    const int n = int(v_.size());
    if (i < 1 || i + 1 >= n || v_[i + 1].k != K::Cadena) return false;
    if (i + 2 < n && (v_[i + 2].es("ESCAPE") || v_[i + 2].k == K::Op || v_[i + 2].es("COLLATE"))) return false;
    fin = i - 1;
    if (!(v_[fin].k == K::Palabra || v_[fin].k == K::Ident) || EsPalabraClave(v_[fin])) return false;
    ini = fin;
    while (ini >= 2 && v_[ini - 1].k == K::Punto && (v_[ini - 2].k == K::Palabra || v_[ini - 2].k == K::Ident)) ini -= 2;
    return !(ini > 0 && (v_[ini - 1].es("NOT") || v_[ini - 1].k == K::Punto));
}

void LikeReescrito::likeConIndice(int i) {
    int ini = 0, fin = 0;
    if (!columnaDeLike(i, ini, fin) || !PrefijoDeLike(v_[i + 1].t)) return;
    if (ClaseDe(declaradoDe(ini, fin)) != Clase::Texto) return;
    QString col;
    for (int k = ini; k <= fin; ++k) col += v_[k].t;
    const Tok& lit = v_[i + 1];
    const QString valor = lit.param >= 0 ? QLatin1Char('?') + QString::number(lit.param + 1) : lit.t.toString();
    antes_[ini] = "(" + antes_[ini];
    pone(i, QString(">= tsql_likedesde(%1) AND %2 < tsql_likehasta(%1) AND %2 LIKE").arg(valor, col));
    despues_[i + 1] = ")" + despues_[i + 1];
}

void LikeReescrito::likeComoTexto(int i) {
    int fin = i - 1;
    if (fin >= 0 && v_[fin].es("NOT")) --fin;
    if (fin < 0 || !(v_[fin].k == K::Palabra || v_[fin].k == K::Ident) || EsPalabraClave(v_[fin])) return;
    int ini = fin;
    while (ini >= 2 && v_[ini - 1].k == K::Punto && (v_[ini - 2].k == K::Palabra || v_[ini - 2].k == K::Ident)) ini -= 2;
    if (ini > 0 && v_[ini - 1].k == K::Punto) return;
    const QString decl = declaradoDe(ini, fin).toLower();
    const Clase c = ClaseDe(decl);
    const bool comoTexto = c == Clase::Fecha ||
                           (c == Clase::Numero && (decl.contains("money") || decl.startsWith("decimal") ||
                                                   decl.startsWith("numeric")));
    if (!comoTexto) return;
    antes_[ini] = "tsql_convert('varchar(40)', " + antes_[ini];
    // The declared type is the schema's text, which another program may have written.
    despues_[fin] += ", 0, '" + QString(decl).replace(u'\'', QLatin1String("''")) + "')";
}

bool PrefijoDeLike(QStringView literal) {
    // The literal with its quotes: a prefix when its first character is no wildcard.
    if (literal.size() < 3) return false;
    const QChar c = literal.at(1);
    return c != u'%' && c != u'_' && c != u'[' && c != u'\'';
}

}  // namespace ado::tsql
