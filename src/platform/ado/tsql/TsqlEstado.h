#pragma once
// The state of one statement being rewritten for SQLite, shared by the rewrites.
#include "platform/ado/tsql/Tsql.h"
#include "platform/ado/tsql/TsqlLexico.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include "platform/ado/tsql/TsqlTipos.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace ado::tsql {

// The statement being rewritten: its tokens, what each token becomes (rep_, or text put before
// or after it), the tables it names, and the helpers every rewrite uses. Each rewrite is a class
// that works on it (a virtual base, so that the statement has one state).
class EstadoReescritura {
protected:
    explicit EstadoReescritura(const Contexto& ctx) : ctx_(ctx) {}

    enum class Clase { Desconocida, Texto, Numero, Fecha };

    bool tiene(const char* palabra) const {
        for (const Tok& t : v_)
            if (t.es(palabra)) return true;
        return false;
    }
    void pone(int i, const QString& s) { rep_[i] = s; cambia_[i] = true; }
    void quita(int i) { pone(i, QString()); }

    int cierreDe(int abre) const {
        for (int j = abre + 1; j < int(v_.size()); ++j)
            if (v_[j].k == K::Cierra && v_[j].prof == v_[abre].prof) return j;
        return int(v_.size()) - 1;
    }
    int abreDe(int cierre) const {
        for (int j = cierre - 1; j >= 0; --j)
            if (v_[j].k == K::Abre && v_[j].prof == v_[cierre].prof) return j;
        return 0;
    }

    // The declared type of a column reference ending at `fin` (a.b or b).
    QString declaradoDe(int ini, int fin) const {
        const QString col = v_[fin].nombre().toLower();
        if (fin - ini >= 2 && v_[fin - 1].k == K::Punto) {
            const QString q = v_[fin - 2].nombre().toLower();
            QString tabla = alias_.contains(q) ? alias_.value(q) : v_[fin - 2].nombre();
            if (tabla.isEmpty()) return QString();
            return ctx_.columnas ? ctx_.columnas(tabla).value(col) : QString();
        }
        if (!ctx_.columnas) return QString();
        for (const QString& t : tablas_) {
            const QString d = ctx_.columnas(t).value(col);
            if (!d.isEmpty()) return d;
        }
        return QString();
    }

    // The first item of the select list of the SELECT at `select` (see InicioDeLista).
    int inicioDeLista(int select) const { return InicioDeLista(v_, select, int(v_.size())); }

    // The first argument range of a call whose "(" is at `abre`.
    std::pair<int, int> argumento(int abre, int numero) const {
        const int c = cierreDe(abre);
        int ini = abre + 1, k = 0;
        for (int j = abre + 1; j <= c; ++j) {
            if (j == c || (v_[j].k == K::Coma && v_[j].prof == v_[abre].prof + 1)) {
                if (k == numero) return {ini, j};
                ++k;
                ini = j + 1;
            }
        }
        return {c, c};
    }

    // The type that [a, b) names, put together from its tokens ("varchar(30)"); "" when it names none.
    QString textoTipo(int a, int b) const {
        QString tipo, mensaje;
        LeeTipo(v_, a, b, tipo, mensaje);
        return tipo;
    }

    // The statement cannot be compiled (the server's answer before anything of the batch runs);
    // the first such answer stands.
    void rechaza(long nativo, const QString& mensaje) {
        if (compila_ != 0) return;
        compila_ = nativo;
        mensajeCompila_ = mensaje;
    }

    // A single column reference [a, b): its declared type, else "".
    QString origen(int a, int b) const {
        if (a >= b) return QString();
        for (int k = a; k < b; ++k) {
            const bool nombre = (k - a) % 2 == 0;
            if (nombre && !(v_[k].k == K::Palabra || v_[k].k == K::Ident)) return QString();
            if (!nombre && v_[k].k != K::Punto) return QString();
        }
        if ((b - a) % 2 == 0) return QString();
        return declaradoDe(a, b - 1);
    }

    const Contexto& ctx_;
    std::vector<Tok> v_;
    std::vector<QString> rep_, antes_, despues_;
    std::vector<bool> cambia_;
    std::vector<char> fecha_;
    std::vector<int> relleno_;  // a text literal written into a char(n) column: n
    // a text literal meeting a whole-number, money, float or bit column: 1 written into it, else
    // compared with it (1 + its ClaseDeNumero)
    std::vector<char> cero_;
    std::vector<std::pair<int, Conversion>> conversiones_;
    QStringList tablas_;
    QHash<QString, QString> alias_;
    long nativo_ = 0;
    QString mensaje_;
    long compila_ = 0;
    QString mensajeCompila_;
};

}  // namespace ado::tsql
