// A text literal compared with a datetime or written into a datetime column is a date
// (tsql_fecha, or converted when bound); one written into a char(n) column is padded when bound.
#include "platform/ado/tsql/TsqlFechas.h"

namespace ado::tsql {

bool FechasYRellenos::EsComparacion(const Tok& t) {
    if (t.k != K::Op) return false;
    const QStringView o = t.t;
    return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u"<=" || o == u">" || o == u">=" ||
           o == u"!<" || o == u"!>";
}

char FechasYRellenos::ModoFecha(const QString& decl) {
    const QString d = decl.trimmed().toLower();
    if (d == u"date") return 3;
    if (d.startsWith(u"datetime2") || d.startsWith(u"datetimeoffset")) return 2;
    return 1;
}

QString FechasYRellenos::declaradoIzquierdo(int i) const {
    if (i <= 0 || !(v_[i - 1].k == K::Palabra || v_[i - 1].k == K::Ident)) return QString();
    int k = i - 1;
    while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
    return declaradoDe(k, i - 1);
}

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

bool FechasYRellenos::LeeBlancoComoCero(const QString& decl) {
    if (decl.isEmpty()) return false;
    const int t = TipoDeclarado(decl).tipo;
    return t == 2 || t == 3 || t == 17 || t == 20 || t == 4 || t == 5 || t == 6 || t == 11;
}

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
            if (i + 1 < n && v_[i + 1].k == K::Cadena && operandoIzquierdo(i) == Clase::Fecha)
                fecha_[size_t(i + 1)] = modoIzquierdo(i);
            else if (i > 0 && v_[i - 1].k == K::Cadena && operandoDerecho(i + 1, fin) == Clase::Fecha)
                fecha_[size_t(i - 1)] = modoDerecho(i + 1);
            else if (i + 1 < n && v_[i + 1].k == K::Cadena && LeeBlancoComoCero(declaradoIzquierdo(i)))
                cero_[size_t(i + 1)] = 1;
            else if (i > 0 && v_[i - 1].k == K::Cadena && LeeBlancoComoCero(declaradoDerecho(i + 1)))
                cero_[size_t(i - 1)] = 1;
        } else if (t.es("BETWEEN")) {
            const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
            if (operandoIzquierdo(izq) != Clase::Fecha) continue;
            const char modo = modoIzquierdo(izq);
            if (i + 1 < n && v_[i + 1].k == K::Cadena) fecha_[size_t(i + 1)] = modo;
            for (int j = i + 2; j < n; ++j) {
                if (v_[j].prof != t.prof || !v_[j].es("AND")) continue;
                if (j + 1 < n && v_[j + 1].k == K::Cadena) fecha_[size_t(j + 1)] = modo;
                break;
            }
        } else if (t.es("IN") && i + 1 < n && v_[i + 1].k == K::Abre) {
            const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
            if (operandoIzquierdo(izq) != Clase::Fecha) continue;
            const int c = cierreDe(i + 1);
            if (i + 2 < c && v_[i + 2].es("SELECT")) continue;
            const char modo = modoIzquierdo(izq);
            for (int j = i + 2; j < c; ++j)
                if (v_[j].k == K::Cadena && v_[j].prof == v_[i + 1].prof + 1) fecha_[size_t(j)] = modo;
        }
    }
    valoresFecha();
}

int FechasYRellenos::AnchoFijo(const QString& decl) {
    if (decl.isEmpty()) return 0;
    const TipoAdo t = TipoDeclarado(decl);
    return (t.tipo == 129 || t.tipo == 130) && t.tamano > 0 ? int(t.tamano) : 0;
}

void FechasYRellenos::rellenoSet() {
    const int n = int(v_.size());
    if (n < 4 || !v_[0].es("UPDATE") || !ctx_.columnas) return;
    bool enSet = false;
    for (int j = 1; j + 2 < n; ++j) {
        const Tok& t = v_[j];
        if (t.prof != 0) continue;
        if (t.es("SET")) { enSet = true; continue; }
        if (t.es("WHERE") || t.es("FROM")) break;
        if (!enSet || !(t.k == K::Palabra || t.k == K::Ident) || !v_[j + 1].esOp('=')) continue;
        if (v_[j + 2].k != K::Cadena) continue;
        const bool solo = j + 3 == n || v_[j + 3].k == K::Coma || v_[j + 3].es("WHERE") || v_[j + 3].es("FROM");
        if (!solo) continue;
        int k = j;
        while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
        const QString decl = declaradoDe(k, j);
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
    auto marca = [&](int a, int b, int k) {
        if (b - a != 1 || v_[a].k != K::Cadena || k >= cols.size()) return;
        const QString decl = tipos.value(cols[k]);
        if (ClaseDe(decl) == Clase::Fecha) fecha_[size_t(a)] = ModoFecha(decl);
        else if (LeeBlancoComoCero(decl)) cero_[size_t(a)] = 1;
        else relleno_[size_t(a)] = AnchoFijo(decl);
    };
    if (v_[i].es("SELECT")) {
        int k = 0, ini = i + 1;
        for (int j = i + 1; j <= n; ++j) {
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
            if (m == c || (v_[m].k == K::Coma && v_[m].prof == 1)) {
                marca(ini, m, k++);
                ini = m + 1;
            }
        }
        j = c;
    }
}

}  // namespace ado::tsql
