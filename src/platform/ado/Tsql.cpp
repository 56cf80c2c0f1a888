// T-SQL batches for SQLite: split without ";" as the server does, then each statement rewritten
// token by token (literals, identifiers and comments are never touched by the rewrite).
//
// Splitting: at parenthesis depth 0 a statement starts at ";", at GO alone on its line, and at
// INSERT, UPDATE, DELETE, BEGIN, COMMIT, ROLLBACK, IF, CREATE, DROP, ALTER, EXEC, TRUNCATE,
// SET followed by a session option, and SELECT unless it continues an INSERT without VALUES, a
// CREATE VIEW or a UNION. IF [NOT] EXISTS (q) takes the next statement with it. CREATE TRIGGER
// takes the rest of the batch (its body: see TraduceTrigger).
// Rewrites: table hints WITH(NOLOCK|NOEXPAND|...) and (NOLOCK) go; dbo. and this database's
// [db].dbo. go (another database is 208); "@Admin_" goes; TOP n [PERCENT] becomes LIMIT n at
// the end of that SELECT; ISNULL -> ifnull; LEFT/RIGHT( -> tsql_left/tsql_right;
// CONVERT/CAST -> tsql_convert('type', x, style, 'source type'); "+" -> "||" between texts,
// tsql_mas(a, b) where a type is unknown or a number meets a text; a text meeting a datetime ->
// tsql_fecha(text); DELETE t -> DELETE FROM t; TRUNCATE TABLE -> DELETE FROM;
// COLLATE TSQL_CI_AS after text literals (not in plain INSERT ... VALUES); literals become bound
// parameters so that one translation serves every statement of the same shape.
#include "platform/ado/Tsql.h"
#include "platform/ado/Trigramas.h"

#include "platform/ado/TsqlLexico.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <charconv>

namespace ado::tsql {

namespace {

bool EnLista(const Tok& t, std::initializer_list<const char*> l) {
    if (t.k != K::Palabra) return false;
    for (const char* p : l)
        if (t.es(p)) return true;
    return false;
}

bool EsOpcionSesion(const Tok& t) {
    return EnLista(t, {"QUOTED_IDENTIFIER", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS", "ARITHABORT",
                       "CONCAT_NULL_YIELDS_NULL", "NUMERIC_ROUNDABORT", "NOCOUNT", "XACT_ABORT", "DATEFORMAT",
                       "LANGUAGE", "TRANSACTION", "IMPLICIT_TRANSACTIONS", "ROWCOUNT", "LOCK_TIMEOUT",
                       "DEADLOCK_PRIORITY", "ANSI_NULL_DFLT_ON", "CURSOR_CLOSE_ON_COMMIT", "TEXTSIZE",
                       "ANSI_DEFAULTS", "DATEFIRST", "FMTONLY", "NOEXEC", "STATISTICS", "SHOWPLAN_ALL",
                       "SHOWPLAN_TEXT", "FORCEPLAN", "IDENTITY_INSERT", "CONTEXT_INFO", "ANSI_NULL_DFLT_OFF"});
}

bool EsInicio(const Tok& t) {
    return EnLista(t, {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK", "CREATE", "DROP", "ALTER", "EXEC",
                       "EXECUTE", "TRUNCATE"});
}

bool EsPalabraClave(const Tok& t) {
    return EnLista(t, {"WHERE", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "JOIN", "ON", "GROUP", "ORDER",
                       "HAVING", "UNION", "WITH", "SET", "VALUES", "AS", "AND", "OR", "SELECT", "FROM", "LIMIT",
                       "EXCEPT", "INTERSECT", "NATURAL", "USING", "DEFAULT", "NOT", "IN", "IS", "LIKE", "BETWEEN",
                       "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "INTO", "DISTINCT", "TOP", "BY", "DESC",
                       "ASC", "NULL", "OUTPUT"});
}

// Statement ranges of a batch: [first, last) token indexes.
std::vector<std::pair<int, int>> Divide(const std::vector<Tok>& tk) {
    std::vector<std::pair<int, int>> r;
    const int n = int(tk.size());
    int ini = 0;
    enum class Tipo { Otro, Insert, Vista, Si, Trigger } tipo = Tipo::Otro;
    bool valores = false, select = false, esperaCierre = false;
    auto corta = [&](int i, int siguiente) {
        if (i > ini) r.emplace_back(ini, i);
        ini = siguiente;
        valores = select = esperaCierre = false;
        tipo = Tipo::Otro;
    };
    auto tipoDe = [&](int i) {
        if (tk[i].es("INSERT")) tipo = Tipo::Insert;
        else if (tk[i].es("IF")) tipo = Tipo::Si;
        else if (tk[i].es("CREATE") && i + 1 < n && tk[i + 1].es("VIEW")) tipo = Tipo::Vista;
        else if (tk[i].es("CREATE") && i + 1 < n && tk[i + 1].es("TRIGGER")) tipo = Tipo::Trigger;
        else tipo = Tipo::Otro;
    };
    for (int i = 0; i < n; ++i) {
        const Tok& t = tk[i];
        if (t.prof != 0) continue;
        // A trigger's body is its statements up to the end of the batch, as on the server.
        if (tipo == Tipo::Trigger && !(t.es("GO") && t.inicioLinea)) continue;
        if (t.k == K::PuntoComa) { corta(i, i + 1); continue; }
        if (t.es("GO") && t.inicioLinea && (i + 1 == n || tk[i + 1].inicioLinea)) { corta(i, i + 1); continue; }
        if (tipo == Tipo::Si) {
            if (t.k == K::Abre && i > 0 && tk[i - 1].es("EXISTS")) esperaCierre = true;
            else if (t.k == K::Cierra && esperaCierre) { corta(i + 1, i + 1); continue; }
        }
        if (t.k != K::Palabra) continue;
        if (i == ini) { tipoDe(i); continue; }
        const Tok& ant = tk[i - 1];
        bool nueva = false;
        if (EsInicio(t)) {
            // "ON DELETE", "FOR INSERT" continue a statement, but not the ON of SET NOCOUNT ON.
            const bool opcion = tk[ini].es("SET") && ini + 1 < n && EsOpcionSesion(tk[ini + 1]);
            nueva = opcion || !(ant.es("ON") || ant.es("FOR") || ant.es("OF") || ant.es("INSTEAD"));
        } else if (t.es("IF")) {
            nueva = !EnLista(ant, {"TABLE", "VIEW", "INDEX", "TRIGGER", "PROCEDURE"});
        } else if (t.es("SET")) {
            nueva = i + 1 < n && EsOpcionSesion(tk[i + 1]);
        } else if (t.es("SELECT")) {
            if (EnLista(ant, {"UNION", "ALL", "EXCEPT", "INTERSECT", "EXPLAIN", "PLAN"})) nueva = false;
            else if ((tipo == Tipo::Insert && !valores && !select) || (tipo == Tipo::Vista && !select)) select = true;
            else nueva = true;
        } else if (t.es("VALUES")) {
            valores = true;
        }
        if (nueva) {
            corta(i, i);
            tipoDe(i);
        }
    }
    corta(n, n);
    return r;
}

QString SinComillas(QStringView t) {
    const QStringView dentro = t.mid(1, t.size() - 2);
    QString s = dentro.toString();
    if (dentro.contains(u'\'')) s.replace(QLatin1String("''"), QLatin1String("'"));
    return s;
}

const char* const kMensaje264 =
    "The column name '%1' is specified more than once in the SET clause or column list of an INSERT. A column "
    "cannot be assigned more than one value in the same clause. Modify the clause to make sure that a column is "
    "updated only once. If this statement updates or inserts columns into a view, column aliasing can conceal the "
    "duplication in your code.";

// One statement rewritten for SQLite.
class Reescritura {
public:
    Reescritura(const std::vector<Tok>& fuente, int a, int b, const Contexto& ctx) : ctx_(ctx) {
        limpia(fuente, a, b);
    }

    // Returns the SQLite text; a statement that cannot run gets nativo/mensaje instead.
    QString texto(long& nativo, QString& mensaje, long& compila, QString& mensajeCompila) {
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
                else if (t.es("DELETE") && i == 0 && i + 1 < n && !v_[i + 1].es("FROM")) antes_[1] = "FROM ";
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
        if (trigramas_) guiaTrigramas();
        QString s;
        s.reserve(n * 8);
        for (int i = 0; i < n; ++i) {
            if (i > 0 && v_[i].espacio) s += ' ';
            s += antes_[i];
            // A bound literal is converted when it is bound; one left in the text, by the call.
            const bool param = !cambia_[i] && v_[i].param >= 0;
            const bool llamaFecha = fecha_[size_t(i)] && !param;
            if (param && fecha_[size_t(i)]) conversiones_.push_back({v_[i].param, {Conversion::Tipo::Fecha, 0}});
            else if (param && relleno_[size_t(i)] > 0)
                conversiones_.push_back({v_[i].param, {Conversion::Tipo::Relleno, relleno_[size_t(i)]}});
            if (llamaFecha) s += QLatin1String("tsql_fecha(");
            if (cambia_[i]) s += rep_[i];
            else if (param) s += QLatin1Char('?') + QString::number(v_[i].param + 1);
            else s += v_[i].t;
            if (llamaFecha) s += QLatin1Char(')');
            s += despues_[i];
        }
        return s;
    }

    // The bind-time conversions of this statement's literals (after texto()).
    const std::vector<std::pair<int, Conversion>>& conversiones() const { return conversiones_; }

    const std::vector<Tok>& tokens() const { return v_; }

    QStringList tiposSalida() const {
        QStringList r;
        bool estrella = false;
        itemsDeSalida([&](int a, int b, const QString&) {
            if (estrella) return;
            for (int k = a; k < b; ++k)
                if (v_[k].esOp('*') && v_[k].prof == 0 && (k == a || v_[k - 1].k == K::Punto)) estrella = true;
            if (estrella) return;
            QString tipo = tipoItem(a, b);
            // A plain column of a view may be the view's expression, which SQLite leaves untyped.
            if (tipo.isEmpty()) tipo = origen(a, b);
            r << tipo;
        });
        if (estrella) return r;
        bool alguno = false;
        for (const QString& t : r) alguno = alguno || !t.isEmpty();
        return alguno ? r : QStringList();
    }

    // The declared types of a SELECT's named output columns (an alias, or a column's own name)
    // that are known here, by lower-case name; "*" items give none. After texto().
    QHash<QString, QString> tiposPorNombre() const {
        QHash<QString, QString> r;
        itemsDeSalida([&](int a, int b, const QString& nombre) {
            if (nombre.isEmpty()) return;
            QString t = tipoItem(a, b);
            if (t.isEmpty()) t = origen(a, b);
            if (!t.isEmpty()) r.insert(nombre.toLower(), t);
        });
        return r;
    }

private:
    // Calls f(a, b, nombre) for each item of a SELECT's output list: [a, b) is the item without
    // its alias, nombre the alias or, for a plain column, its own name (empty otherwise).
    template <class F>
    void itemsDeSalida(F f) const {
        const int n = int(v_.size());
        if (n == 0 || !v_[0].es("SELECT")) return;
        int i = 1;
        if (i < n && (v_[i].es("DISTINCT") || v_[i].es("ALL"))) ++i;
        if (i < n && v_[i].es("TOP")) {
            ++i;
            if (i < n && v_[i].k == K::Abre) i = cierreDe(i);
            ++i;
            if (i < n && v_[i].es("PERCENT")) ++i;
        }
        int ini = i;
        for (int j = i; j <= n; ++j) {
            const bool fin = j == n || (v_[j].prof == 0 && (v_[j].es("FROM") || v_[j].k == K::Coma));
            if (!fin) continue;
            int b = j;
            QString nombre;
            if (b - ini >= 2 && v_[b - 2].es("AS")) {
                nombre = v_[b - 1].nombre();
                b -= 2;
            } else if (b - ini >= 2 && (v_[b - 1].k == K::Ident || v_[b - 1].k == K::Palabra) &&
                       v_[b - 2].k == K::Cierra) {
                nombre = v_[b - 1].nombre();
                b -= 1;
            } else if (b > ini && (v_[b - 1].k == K::Ident || v_[b - 1].k == K::Palabra)) {
                nombre = v_[b - 1].nombre();
            }
            f(ini, b, nombre);
            ini = j + 1;
            if (j < n && v_[j].es("FROM")) break;
        }
    }

    enum class Clase { Desconocida, Texto, Numero, Fecha };

    bool tiene(const char* palabra) const {
        for (const Tok& t : v_)
            if (t.es(palabra)) return true;
        return false;
    }
    void pone(int i, const QString& s) { rep_[i] = s; cambia_[i] = true; }

    static bool EsComparacion(const Tok& t) {
        if (t.k != K::Op) return false;
        const QStringView o = t.t;
        return o == u"=" || o == u"<>" || o == u"!=" || o == u"<" || o == u"<=" || o == u">" || o == u">=" ||
               o == u"!<" || o == u"!>";
    }

    // Text literals that meet a datetime (compared with it, or written into a datetime column)
    // are dates: the server converts them, so the engine does too (tsql_fecha).
    void marcaFechas() {
        const int n = int(v_.size());
        fecha_.assign(size_t(n), 0);
        relleno_.assign(size_t(n), 0);
        rellenoSet();
        for (int i = 0; i < n; ++i) {
            const Tok& t = v_[i];
            if (EsComparacion(t)) {
                int fin = i;
                if (i + 1 < n && v_[i + 1].k == K::Cadena && operandoIzquierdo(i) == Clase::Fecha) fecha_[size_t(i + 1)] = 1;
                else if (i > 0 && v_[i - 1].k == K::Cadena && operandoDerecho(i + 1, fin) == Clase::Fecha)
                    fecha_[size_t(i - 1)] = 1;
            } else if (t.es("BETWEEN")) {
                const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
                if (operandoIzquierdo(izq) != Clase::Fecha) continue;
                if (i + 1 < n && v_[i + 1].k == K::Cadena) fecha_[size_t(i + 1)] = 1;
                for (int j = i + 2; j < n; ++j) {
                    if (v_[j].prof != t.prof || !v_[j].es("AND")) continue;
                    if (j + 1 < n && v_[j + 1].k == K::Cadena) fecha_[size_t(j + 1)] = 1;
                    break;
                }
            } else if (t.es("IN") && i + 1 < n && v_[i + 1].k == K::Abre) {
                const int izq = i > 0 && v_[i - 1].es("NOT") ? i - 1 : i;
                if (operandoIzquierdo(izq) != Clase::Fecha) continue;
                const int c = cierreDe(i + 1);
                if (i + 2 < c && v_[i + 2].es("SELECT")) continue;
                for (int j = i + 2; j < c; ++j)
                    if (v_[j].k == K::Cadena && v_[j].prof == v_[i + 1].prof + 1) fecha_[size_t(j)] = 1;
            }
        }
        valoresFecha();
    }

    // The width of a char(n) / nchar(n) column's declared type, 0 for any other.
    static int AnchoFijo(const QString& decl) {
        if (decl.isEmpty()) return 0;
        const TipoAdo t = TipoDeclarado(decl);
        return (t.tipo == 129 || t.tipo == 130) && t.tamano > 0 ? int(t.tamano) : 0;
    }

    // UPDATE t SET col = 'text' [, ...]: a text written whole into a char(n) column is padded
    // when it is bound, as the server pads it.
    void rellenoSet() {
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
            relleno_[size_t(j + 2)] = AnchoFijo(declaradoDe(k, j));
        }
    }

    // INSERT INTO t [(cols)] VALUES (...), (...) or SELECT ...: a lone literal bound for a
    // datetime column, or for a char(n) column.
    void valoresFecha() {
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
            if (ClaseDe(decl) == Clase::Fecha) fecha_[size_t(a)] = 1;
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
    void quita(int i) { pone(i, QString()); }

    // First pass: table hints, owner prefixes and the per-user prefix leave the token list.
    void limpia(const std::vector<Tok>& f, int a, int b) {
        v_.reserve(size_t(b - a));
        for (int i = a; i < b; ++i) {
            const Tok& t = f[i];
            if (t.es("WITH") && i + 1 < b && f[i + 1].k == K::Abre) {
                int j = i + 2;
                bool pistas = j < b && f[j].k == K::Palabra;
                while (j < b && f[j].k != K::Cierra) {
                    if (!(f[j].k == K::Coma || EsPista(f[j]))) pistas = false;
                    ++j;
                }
                if (pistas && j < b) { i = j; continue; }
            }
            if (t.k == K::Abre && i + 2 < b && EsPista(f[i + 1]) && f[i + 2].k == K::Cierra && i > a &&
                (f[i - 1].k == K::Palabra || f[i - 1].k == K::Ident) && !EsPalabraClave(f[i - 1])) {
                i += 2;
                continue;
            }
            if ((t.k == K::Palabra || t.k == K::Ident) && t.nombre().compare("dbo", Qt::CaseInsensitive) == 0 &&
                i + 1 < b && f[i + 1].k == K::Punto) {
                // "dbo." goes; the name after it takes the spacing of what stood before.
                auto tomaNombre = [&](bool esp) {
                    ++i;
                    if (i + 1 < b) {
                        Tok sig = f[i + 1];
                        sig.espacio = esp;
                        v_.push_back(sig);
                        ++i;
                    }
                };
                // [db].dbo.table: this database's name goes, another database's is an error.
                if (!v_.empty() && v_.back().k == K::Punto && v_.size() >= 2 &&
                    (v_[v_.size() - 2].k == K::Ident || v_[v_.size() - 2].k == K::Palabra)) {
                    const QString db = v_[v_.size() - 2].nombre();
                    if (db.compare(ctx_.baseDatos, Qt::CaseInsensitive) != 0 && nativo_ == 0) {
                        nativo_ = 208;
                        mensaje_ = QString("Invalid object name '%1.dbo.%2'.")
                                       .arg(db, i + 2 < b ? f[i + 2].nombre() : QString());
                    }
                    const bool esp = v_[v_.size() - 2].espacio;
                    v_.pop_back();
                    v_.pop_back();
                    tomaNombre(esp);
                    continue;
                }
                tomaNombre(t.espacio);
                continue;
            }
            if (t.k == K::Variable && t.t.startsWith(QLatin1String("@admin_"), Qt::CaseInsensitive)) {
                Tok x = t;
                x.k = K::Palabra;
                x.t = t.t.mid(7);
                v_.push_back(x);
                continue;
            }
            v_.push_back(t);
        }
    }

    static bool EsPista(const Tok& t) {
        return EnLista(t, {"NOLOCK", "NOEXPAND", "READUNCOMMITTED", "READPAST", "ROWLOCK", "UPDLOCK", "HOLDLOCK",
                           "TABLOCK", "TABLOCKX", "PAGLOCK", "XLOCK", "NOWAIT", "READCOMMITTED", "SERIALIZABLE",
                           "REPEATABLEREAD"});
    }

    // The tables the statement names, and their aliases.
    void tablas() {
        const int n = int(v_.size());
        for (int i = 0; i < n; ++i) {
            const Tok& t = v_[i];
            // "DELETE t WHERE ...": the table follows DELETE itself
            const bool borra = i == 0 && t.es("DELETE");
            if (!(t.es("FROM") || t.es("JOIN") || t.es("UPDATE") || t.es("INTO") || borra)) continue;
            int j = i + 1;
            while (j < n) {
                if (!(v_[j].k == K::Palabra || v_[j].k == K::Ident) || EsPalabraClave(v_[j])) break;
                QString tabla = v_[j].nombre();
                while (j + 2 < n && v_[j + 1].k == K::Punto) {
                    j += 2;
                    tabla = v_[j].nombre();
                }
                ++j;
                tablas_ << tabla;
                if (j < n && v_[j].es("AS")) ++j;
                if (j < n && (v_[j].k == K::Ident || (v_[j].k == K::Palabra && !EsPalabraClave(v_[j])))) {
                    alias_.insert(v_[j].nombre().toLower(), tabla);
                    ++j;
                }
                if (j < n && v_[j].k == K::Coma && t.es("FROM")) { ++j; continue; }
                break;
            }
        }
        for (int i = 0; i + 2 < n; ++i)  // a derived table "( ... ) AS X" has no columns of its own to look up
            if (v_[i].k == K::Cierra && v_[i + 1].es("AS")) alias_.insert(v_[i + 2].nombre().toLower(), QString());
    }

    void duplicadas(long& compila, QString& mensaje) {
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
            bool enSet = false;
            for (int j = 1; j < n; ++j) {
                const Tok& t = v_[j];
                if (t.prof != 0) continue;
                if (t.es("SET")) { enSet = true; continue; }
                if (t.es("WHERE") || t.es("FROM")) enSet = false;
                if (!enSet || !(t.k == K::Palabra || t.k == K::Ident)) continue;
                if (j + 1 < n && v_[j + 1].esOp('=') && (v_[j - 1].es("SET") || v_[j - 1].k == K::Coma ||
                                                         v_[j - 1].k == K::Punto))
                    anota(t.nombre());
            }
        }
    }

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

    // The declared type of a select item [a, b) that is a call of a known type.
    QString tipoItem(int a, int b) const {
        if (a < b && v_[a].k == K::Abre && cierreDe(a) == b - 1) return tipoParentesis(a, b);
        if (const QString t = tipoConcatenado(a, b); !t.isEmpty()) return t;
        if (b - a < 3 || v_[a].k != K::Palabra || v_[a + 1].k != K::Abre || cierreDe(a + 1) != b - 1) return QString();
        const Tok& f = v_[a];
        if (f.es("CAST")) {
            for (int j = b - 2; j > a + 1; --j)
                if (v_[j].es("AS") && v_[j].prof == v_[a + 1].prof + 1) return TextoSinLargo(textoTipo(j + 1, b - 1));
            return QString();
        }
        if (f.es("CONVERT")) {
            auto [ta, tb] = argumento(a + 1, 0);
            return TextoSinLargo(textoTipo(ta, tb));
        }
        if (f.es("COUNT") || f.es("LEN") || f.es("CHARINDEX") || f.es("DATALENGTH")) return QStringLiteral("int");
        if (f.es("GETDATE")) return QStringLiteral("datetime");
        if (EnLista(f, {"ISNULL", "IFNULL", "COALESCE", "SUM", "MAX", "MIN"})) {
            auto [xa, xb] = argumento(a + 1, 0);
            if (xa < xb && (v_[xa].es("CAST") || v_[xa].es("CONVERT"))) return tipoItem(xa, xb);
            QString o = origen(xa, xb);
            if (f.es("SUM") && (o.startsWith("smallint") || o.startsWith("tinyint") || o == "bit")) o = "int";
            return o;
        }
        return QString();
    }

    // A text type written without its length is 30 long, as the server reads CONVERT(CHAR, x).
    static QString TextoSinLargo(const QString& tipo) {
        if (tipo == u"char" || tipo == u"varchar" || tipo == u"nchar" || tipo == u"nvarchar") return tipo + "(30)";
        return tipo;
    }

    // "( SELECT x FROM ... )" has the type of its one column; "( expr )" the type of expr.
    QString tipoParentesis(int a, int b) const {
        if (a + 1 < b - 1 && v_[a + 1].es("SELECT")) {
            const int prof = v_[a + 1].prof;
            int i = a + 2;
            if (i < b && (v_[i].es("DISTINCT") || v_[i].es("ALL"))) ++i;
            if (i < b && v_[i].es("TOP")) i += 2;
            int j = i;
            while (j < b - 1 && !(v_[j].prof == prof && (v_[j].es("FROM") || v_[j].k == K::Coma))) ++j;
            int fin = j;
            if (fin - i >= 2 && v_[fin - 2].es("AS")) fin -= 2;
            const QString t = tipoItem(i, fin);
            return t.isEmpty() ? origen(i, fin) : t;
        }
        const QString t = tipoItem(a + 1, b - 1);
        return t.isEmpty() ? origen(a + 1, b - 1) : t;
    }

    // Texts joined by "+" (or "||"): a text as long as its parts together, as the server sizes
    // it. Empty when a part is not a text of known length.
    QString tipoConcatenado(int a, int b) const {
        if (a >= b) return QString();
        const int prof = v_[a].prof;
        std::vector<std::pair<int, int>> partes;
        int ini = a;
        for (int k = a; k < b; ++k) {
            if (v_[k].prof != prof || v_[k].k != K::Op || !(v_[k].esOp('+') || v_[k].t == u"||")) continue;
            partes.emplace_back(ini, k);
            ini = k + 1;
        }
        if (partes.empty()) return QString();
        partes.emplace_back(ini, b);
        long largo = 0;
        for (auto [x, y] : partes) {
            // A literal keeps the collation the rewrite gave it ("'/' COLLATE TSQL_CI_AS").
            if (y - x >= 3 && v_[y - 2].es("COLLATE")) y -= 2;
            if (x >= y) return QString();
            long n = -1;
            if (y - x == 1 && v_[x].k == K::Cadena) {
                const QStringView lit = v_[x].t;
                n = long(lit.size()) - (lit.startsWith(u'N') || lit.startsWith(u'n') ? 3 : 2) - long(lit.count(u"''"));
            } else {
                QString t = tipoItem(x, y);
                if (t.isEmpty()) t = origen(x, y);
                if (t.isEmpty()) return QString();
                const TipoAdo ta = TipoDeclarado(t);
                if (!(ta.tipo == 129 || ta.tipo == 130 || ta.tipo == 200 || ta.tipo == 202) || ta.tamano <= 0 ||
                    ta.tamano > 8000)
                    return QString();
                n = long(ta.tamano);
            }
            largo += std::max(0L, n);
        }
        return QStringLiteral("varchar(%1)").arg(std::clamp(largo, 1L, 8000L));
    }

    // TOP n [PERCENT] leaves; LIMIT n goes at the end of that SELECT.
    void top(int s) {
        const int n = int(v_.size());
        int j = s + 1;
        if (j < n && (v_[j].es("DISTINCT") || v_[j].es("ALL"))) ++j;
        if (j >= n || !v_[j].es("TOP")) return;
        const int t0 = j;
        QString cuenta;
        ++j;
        if (j < n && v_[j].k == K::Abre) {
            const int c = cierreDe(j);
            for (int k = j + 1; k < c; ++k) cuenta += v_[k].t;
            j = c + 1;
        } else if (j < n) {
            cuenta = v_[j].t.toString();
            ++j;
        }
        bool porciento = false;
        if (j < n && v_[j].es("PERCENT")) { porciento = true; ++j; }
        for (int k = t0; k < j; ++k) quita(k);
        if (porciento) return;  // TOP 100 PERCENT (what views use) limits nothing
        const int d = v_[s].prof;
        int fin = s + 1;
        while (fin < n && v_[fin].prof >= d) ++fin;
        despues_[fin - 1] += " LIMIT " + cuenta;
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

    static Clase ClaseDe(const QString& decl) {
        const QString d = decl.toLower();
        if (d.isEmpty()) return Clase::Desconocida;
        if (d.contains("char") || d.contains("text")) return Clase::Texto;
        if (d.contains("date") || d.contains("time")) return Clase::Fecha;
        return Clase::Numero;
    }

    static Clase ClaseTipo(const QString& tipo) {
        const QString d = tipo.toLower();
        if (d.contains("char") || d.contains("text")) return Clase::Texto;
        if (d.contains("date") || d.contains("time")) return Clase::Fecha;
        return Clase::Numero;
    }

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

    Clase claseFuncion(int f) const {
        const Tok& t = v_[f];
        const int abre = f + 1;
        if (EnLista(t, {"LTRIM", "RTRIM", "TRIM", "SUBSTRING", "SUBSTR", "LEFT", "RIGHT", "UPPER", "LOWER", "REPLACE",
                        "REPLICATE", "SPACE", "CHAR", "NCHAR", "STR", "STUFF", "REVERSE"}))
            return Clase::Texto;
        if (EnLista(t, {"ISNULL", "IFNULL", "COALESCE", "NULLIF", "MAX", "MIN"})) {
            auto [a, b] = argumento(abre, 0);
            Clase c = claseRango(a, b);
            if (c == Clase::Desconocida && !t.es("NULLIF")) {
                auto [a2, b2] = argumento(abre, 1);
                c = claseRango(a2, b2);
            }
            return c;
        }
        if (t.es("CONVERT")) {
            auto [a, b] = argumento(abre, 0);
            return a < b ? ClaseTipo(v_[a].t.toString()) : Clase::Desconocida;
        }
        if (t.es("CAST")) {
            const int c = cierreDe(abre);
            for (int j = c - 1; j > abre; --j)
                if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) return ClaseTipo(v_[j + 1].t.toString());
            return Clase::Desconocida;
        }
        if (EnLista(t, {"LEN", "CHARINDEX", "DATALENGTH", "COUNT", "SUM", "AVG", "ABS", "ROUND", "FLOOR", "CEILING",
                        "YEAR", "MONTH", "DAY", "DATEPART", "PATINDEX", "DATEDIFF"}))
            return Clase::Numero;
        if (EnLista(t, {"GETDATE", "DATEADD"})) return Clase::Fecha;
        return Clase::Desconocida;
    }

    // The class of the expression [a, b): its first operand, else any text literal in it.
    Clase claseRango(int a, int b) const {
        if (a >= b) return Clase::Desconocida;
        int fin = a;
        Clase c = operandoDerecho(a, fin);
        if (c != Clase::Desconocida) return c;
        for (int j = a; j < b; ++j)
            if (v_[j].k == K::Cadena && v_[j].prof == v_[a].prof) return Clase::Texto;
        return Clase::Desconocida;
    }

    // CASE ... END: the class of its first THEN branch.
    int finCase(int c) const {
        int anid = 0;
        for (int j = c; j < int(v_.size()); ++j) {
            if (v_[j].prof != v_[c].prof) continue;
            if (v_[j].es("CASE")) ++anid;
            else if (v_[j].es("END") && --anid == 0) return j;
        }
        return int(v_.size()) - 1;
    }
    int inicioCase(int e) const {
        int anid = 0;
        for (int j = e; j >= 0; --j) {
            if (v_[j].prof != v_[e].prof) continue;
            if (v_[j].es("END")) ++anid;
            else if (v_[j].es("CASE") && --anid == 0) return j;
        }
        return 0;
    }
    Clase claseCase(int c, int e) const {
        for (int j = c + 1; j < e; ++j) {
            if (v_[j].prof != v_[c].prof || !v_[j].es("THEN")) continue;
            int k = j + 1;
            while (k < e && !(v_[k].prof == v_[c].prof && EnLista(v_[k], {"WHEN", "ELSE", "END"}))) ++k;
            return claseRango(j + 1, k);
        }
        return Clase::Desconocida;
    }

    Clase operandoDerecho(int j, int& fin) const {
        const int n = int(v_.size());
        if (j >= n) return Clase::Desconocida;
        const Tok& t = v_[j];
        fin = j;
        switch (t.k) {
        case K::Cadena: return Clase::Texto;
        case K::Numero: return Clase::Numero;
        case K::Op: return (t.esOp('-') || t.esOp('+')) ? Clase::Numero : Clase::Desconocida;
        case K::Abre: {
            const int c = cierreDe(j);
            fin = c;
            return claseRango(j + 1, c);
        }
        case K::Palabra: case K::Ident: {
            if (t.k == K::Palabra && j + 1 < n && v_[j + 1].k == K::Abre) {
                fin = cierreDe(j + 1);
                return claseFuncion(j);
            }
            if (t.es("CASE")) {
                fin = finCase(j);
                return claseCase(j, fin);
            }
            if (t.es("NULL")) return Clase::Desconocida;
            int k = j;
            while (k + 2 < n && v_[k + 1].k == K::Punto) k += 2;
            fin = k;
            return ClaseDe(declaradoDe(j, k));
        }
        default: return Clase::Desconocida;
        }
    }

    Clase operandoIzquierdo(int i) const {
        if (i <= 0) return Clase::Desconocida;
        const Tok& t = v_[i - 1];
        switch (t.k) {
        case K::Cadena: return Clase::Texto;
        case K::Numero: return Clase::Numero;
        case K::Cierra: {
            const int a = abreDe(i - 1);
            if (a > 0 && v_[a - 1].k == K::Palabra && !EsPalabraClave(v_[a - 1])) return claseFuncion(a - 1);
            return claseRango(a + 1, i - 1);
        }
        case K::Palabra: case K::Ident: {
            if (t.es("END")) {
                const int c = inicioCase(i - 1);
                return claseCase(c, i - 1);
            }
            int k = i - 1;
            while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
            return ClaseDe(declaradoDe(k, i - 1));
        }
        default: return Clase::Desconocida;
        }
    }

    static bool EsAritmetico(const Tok& t) {
        return t.esOp('+') || t.esOp('-') || t.esOp('*') || t.esOp('/') || t.esOp('%');
    }
    // A function name before "(": LEFT and RIGHT are keywords elsewhere.
    bool esLlamada(int f) const {
        return f >= 0 && v_[f].k == K::Palabra && (!EsPalabraClave(v_[f]) || v_[f].es("LEFT") || v_[f].es("RIGHT"));
    }

    // The first token of the operand that ends at k (depth d), or -1 when none ends there.
    int inicioOperando(int k, int d) const {
        if (k < 0 || v_[k].prof != d) return -1;
        const Tok& t = v_[k];
        switch (t.k) {
        case K::Cadena: case K::Numero: case K::Variable: return k;
        case K::Cierra: {
            const int a = abreDe(k);
            return esLlamada(a - 1) ? a - 1 : a;
        }
        case K::Palabra: case K::Ident:
            if (t.es("END")) return inicioCase(k);
            if (t.k == K::Palabra && EsPalabraClave(t) && !t.es("NULL")) return -1;
            while (k >= 2 && v_[k - 1].k == K::Punto) k -= 2;
            return k;
        default: return -1;
        }
    }
    // The last token of the operand that starts at j (depth d), or -1.
    int finOperando(int j, int d) const {
        const int n = int(v_.size());
        if (j >= n || v_[j].prof != d) return -1;
        const Tok& t = v_[j];
        switch (t.k) {
        case K::Cadena: case K::Numero: case K::Variable: return j;
        case K::Op: return t.esOp('-') || t.esOp('+') ? finOperando(j + 1, d) : -1;
        case K::Abre: return cierreDe(j);
        case K::Palabra: case K::Ident:
            if (t.es("CASE")) return finCase(j);
            if (j + 1 < n && v_[j + 1].k == K::Abre && esLlamada(j)) return cierreDe(j + 1);
            if (t.k == K::Palabra && EsPalabraClave(t) && !t.es("NULL")) return -1;
            while (j + 2 < n && v_[j + 1].k == K::Punto) j += 2;
            return j;
        default: return -1;
        }
    }
    // The left operand of the "+" at i: everything back to a lower-precedence boundary
    // (left-associative: "a - b + c" adds c to a - b). i itself when there is none.
    int inicioIzquierdo(int i) const {
        const int d = v_[i].prof;
        int ini = i;
        int k = i - 1;
        for (;;) {
            const int a = inicioOperando(k, d);
            if (a < 0) return ini;
            ini = a;
            if (a - 1 < 0 || v_[a - 1].prof != d || !EsAritmetico(v_[a - 1])) return ini;
            if (inicioOperando(a - 2, d) < 0) return a - 1;  // a unary sign
            k = a - 2;
        }
    }
    // The right operand of the "+" at i: one term ("*", "/" and "%" bind closer).
    int finDerecho(int i) const {
        const int d = v_[i].prof;
        int e = finOperando(i + 1, d);
        while (e >= 0 && e + 2 < int(v_.size()) && v_[e + 1].prof == d &&
               (v_[e + 1].esOp('*') || v_[e + 1].esOp('/') || v_[e + 1].esOp('%'))) {
            const int e2 = finOperando(e + 2, d);
            if (e2 < 0) break;
            e = e2;
        }
        return e;
    }

    // The column [ini, fin] (a name, or names joined by dots) that the LIKE at i compares with a
    // literal pattern, with no NOT before it and no ESCAPE, operator or COLLATE after the pattern.
    bool columnaDeLike(int i, int& ini, int& fin) const {
        const int n = int(v_.size());
        if (i < 1 || i + 1 >= n || v_[i + 1].k != K::Cadena) return false;
        if (i + 2 < n && (v_[i + 2].es("ESCAPE") || v_[i + 2].k == K::Op || v_[i + 2].es("COLLATE"))) return false;
        fin = i - 1;
        if (!(v_[fin].k == K::Palabra || v_[fin].k == K::Ident) || EsPalabraClave(v_[fin])) return false;
        ini = fin;
        while (ini >= 2 && v_[ini - 1].k == K::Punto && (v_[ini - 2].k == K::Palabra || v_[ini - 2].k == K::Ident)) ini -= 2;
        return !(ini > 0 && (v_[ini - 1].es("NOT") || v_[ini - 1].k == K::Punto));
    }

    // col LIKE 'abc%': the engine's own LIKE keeps SQLite from using an index, so a pattern that
    // starts with a fixed prefix also gets a range on the column's collation, which an index on
    // the column serves; LIKE still decides each row of the range. Only a column compared with a
    // literal, without ESCAPE or NOT.
    void likeConIndice(int i) {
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

    // col [NOT] LIKE ...: the server matches a money, decimal or datetime column as the text it
    // converts the value to ("1500.50" for 1500.5 in money, "Mar 15 2024 12:00AM"), not as the
    // number or the stored date form.
    void likeComoTexto(int i) {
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
        despues_[fin] += ", 0, '" + decl + "')";
    }

    // ISNULL(col, value) has the type of col, as the server types it: the value is converted
    // to it (cut and blank-padded for a char(n), cut for a varchar(n)). Only a plain text
    // column of a declared width: the server's conversions to other types ('' to an int is 0)
    // are not all the engine's.
    void isnullConSuTipo(int f) {
        const int abre = f + 1;
        const auto [a, b] = argumento(abre, 0);
        const auto [a2, b2] = argumento(abre, 1);
        if (a >= b || a2 >= b2 || b2 != cierreDe(abre)) return;
        for (int k = a; k < b; ++k) {
            const bool nombre = (k - a) % 2 == 0 ? (v_[k].k == K::Palabra || v_[k].k == K::Ident) && !EsPalabraClave(v_[k])
                                                 : v_[k].k == K::Punto;
            if (!nombre) return;
        }
        if ((b - a) % 2 == 0) return;
        const QString decl = declaradoDe(a, b - 1).toLower().simplified();
        static const QRegularExpression conAncho(QStringLiteral("^n?(var)?char\\s*\\(\\s*(\\d+|max)\\s*\\)$"));
        if (!conAncho.match(decl).hasMatch()) return;
        despues_[b] += " tsql_convert('" + decl + "', ";
        antes_[b2] = ")" + antes_[b2];
    }

    // col LIKE '%abc%' on a column with a trigram index: the statement's second form (see
    // Sentencia::sqlTri) also asks for the index's candidates. The marker written after the
    // pattern becomes that condition there and nothing in the plain form.
    void likeTrigramas(int i) {
        if (!trigramas_) return;
        int ini = 0, fin = 0;
        if (!columnaDeLike(i, ini, fin) || PrefijoDeLike(v_[i + 1].t)) return;
        // Only a condition of WHERE/ON/HAVING joined by AND/OR: there a NULL and a false are the
        // same, and the added condition turns the NULL of a NULL value into false.
        for (int k = ini - 1, d = v_[ini].prof;; --k) {
            if (k < 0) return;
            if (v_[k].prof > d) continue;
            d = std::min(d, v_[k].prof);
            if (v_[k].es("WHERE") || v_[k].es("ON") || v_[k].es("HAVING")) break;
            if (EnLista(v_[k], {"NOT", "CASE", "WHEN", "THEN", "ELSE", "END", "SELECT", "SET", "VALUES", "BY"})) return;
        }
        // The table of the column and the name the statement gives it.
        const QString col = v_[fin].nombre();
        QString tabla, nombre;
        if (fin - ini == 2) {
            nombre = v_[ini].nombre();
            const QString q = nombre.toLower();
            tabla = alias_.contains(q) ? alias_.value(q) : nombre;
        } else if (fin == ini && ctx_.columnas) {
            for (const QString& t : tablas_) {
                if (ctx_.columnas(t).value(col.toLower()).isEmpty()) continue;
                if (!tabla.isEmpty()) return;  // more than one table has it
                tabla = t;
            }
            nombre = tabla;
            for (auto it = alias_.cbegin(); it != alias_.cend(); ++it)
                if (it.value().compare(tabla, Qt::CaseInsensitive) == 0) nombre = it.key();
        } else {
            return;
        }
        if (tabla.isEmpty()) return;
        int veces = 0;
        for (const QString& t : tablas_) veces += t.compare(tabla, Qt::CaseInsensitive) == 0;
        if (veces != 1) return;
        const QString indice = trigramas::Indice(tabla, col);
        if (indice.isEmpty()) return;
        Sentencia::Busqueda b;
        b.param = v_[i + 1].param;
        if (b.param < 0) b.literal = SinComillas(v_[i + 1].t);
        b.indice = indice;
        const QString patron = b.param >= 0 ? QLatin1Char('?') + QString::number(b.param + 1) : v_[i + 1].t.toString();
        marcas_ << QStringLiteral(" AND %1.%4 IN (SELECT tsql_o.fila FROM %2 CROSS JOIN %5 AS tsql_o ON tsql_o.k = %2.rowid "
                                  "WHERE %2 MATCH tsql_trigramas('%2', %3))")
                       .arg(nombre, indice, patron, trigramas::ClaveFila(tabla), trigramas::TablaDeOrden(indice));
        busquedas_.push_back(std::move(b));
        likes_.push_back({ini, i, nombre, tabla, patron, int(busquedas_.size()) - 1});
        antes_[ini] = "(" + antes_[ini];
        despues_[i + 1].prepend(QStringLiteral("\x1f%1\x1f)").arg(marcas_.size() - 1));
    }

    // The walk of a table's index in key order (Sentencia::sqlGuia): a single SELECT from a
    // catalogued table alone whose WHERE has, as one of its AND terms, a search of
    // that table (a LIKE, or a parenthesis of LIKEs joined by OR); ordered by the index's own
    // order (description [, code]). The index comes first in FROM, joined to the
    // table by its key table, and the order becomes the key's.
    void guiaTrigramas() {
        const int n = int(v_.size());
        if (likes_.empty() || n == 0 || !v_[0].es("SELECT")) return;
        int from = -1, where = -1, orden = -1, finWhere = n;
        for (int j = 0; j < n; ++j) {
            const Tok& t = v_[j];
            if (t.prof != 0) continue;
            if (EnLista(t, {"UNION", "EXCEPT", "INTERSECT", "GROUP", "HAVING", "DISTINCT", "BETWEEN"})) return;
            if (t.es("FROM") && from < 0) from = j;
            else if (t.es("WHERE") && where < 0 && from >= 0) where = j;
            else if (t.es("ORDER") && j + 1 < n && v_[j + 1].es("BY")) {
                orden = j;
                if (where >= 0 && finWhere == n) finWhere = j;
            } else if (where >= 0 && t.es("OR")) {
                return;  // the WHERE is not a chain of AND terms
            }
        }
        // Without an order the rows a plan meets first are the answer: it stays the plain plan's.
        if (from < 0 || where < 0 || orden < where) return;
        // The first table of FROM and the name the statement gives it.
        int j = from + 1;
        const int primera = j;
        if (j >= n || !(v_[j].k == K::Palabra || v_[j].k == K::Ident) || EsPalabraClave(v_[j])) return;
        QString tabla = v_[j].nombre();
        while (j + 2 < n && v_[j + 1].k == K::Punto) {
            j += 2;
            tabla = v_[j].nombre();
        }
        ++j;
        QString nombre = tabla;
        if (j < n && v_[j].es("AS")) ++j;
        if (j < n && (v_[j].k == K::Ident || (v_[j].k == K::Palabra && !EsPalabraClave(v_[j])))) nombre = v_[j].nombre();
        // The table alone: a joined table that keeps few of its rows (a price list) would make the
        // walk read many matches for each row it keeps, where reading the joined rows is cheaper.
        for (int k = from + 1; k < where; ++k)
            if (v_[k].prof == 0 && (v_[k].es("JOIN") || v_[k].k == K::Coma)) return;
        const QString indice = trigramas::Indice(tabla, trigramas::ColumnaDeOrden(tabla, 0));
        if (indice.isEmpty()) return;
        auto terminoAnd = [&](int a, int b) {  // [a, b] stands alone between AND/WHERE and AND/the end
            return (v_[a - 1].es("WHERE") || v_[a - 1].es("AND")) && (b + 1 >= finWhere || v_[b + 1].es("AND"));
        };
        auto busquedaEn = [&](int ini) {
            for (size_t x = 0; x < likes_.size(); ++x)
                if (likes_[x].ini == ini && likes_[x].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(x);
            return -1;
        };
        std::vector<int> grupo;
        int tras = -1;
        for (int k = where + 1; k < finWhere && grupo.empty(); ++k) {
            if (v_[k].prof != 0) continue;
            if (const int x = busquedaEn(k); x >= 0) {
                if (terminoAnd(k, likes_[size_t(x)].like + 1)) {
                    grupo = {x};
                    tras = likes_[size_t(x)].like + 1;
                }
            } else if (v_[k].k == K::Abre) {
                const int cierre = cierreDe(k);
                std::vector<int> g;
                int y = k + 1;
                while (y < cierre) {
                    const int x2 = busquedaEn(y);
                    if (x2 < 0) break;
                    g.push_back(x2);
                    y = likes_[size_t(x2)].like + 2;
                    if (y < cierre && v_[y].es("OR")) ++y;
                    else break;
                }
                if (!g.empty() && y == cierre && terminoAnd(k, cierre)) {
                    grupo = g;
                    tras = cierre;
                }
                k = cierre;
            }
        }
        if (grupo.empty()) return;
        // The order: the index's columns of this table, ascending.
        int ordenIni = -1, ordenFin = -1;
        {
            int k = orden + 2;
            ordenIni = k;
            for (int pos = 0; k < n; ++pos) {
                const QString esperada = trigramas::ColumnaDeOrden(tabla, pos);
                if (esperada.isEmpty()) return;
                int fin = k;
                if (k + 2 < n && v_[k + 1].k == K::Punto) {
                    if (v_[k].nombre().compare(nombre, Qt::CaseInsensitive) != 0) return;
                    fin = k + 2;
                } else if (!soloDe(esperada, tabla)) {
                    return;
                }
                if (v_[fin].nombre().compare(esperada, Qt::CaseInsensitive) != 0 || v_[fin].k == K::Cadena) return;
                k = fin + 1;
                if (k < n && v_[k].es("ASC")) ++k;
                ordenFin = k - 1;
                if (k < n && v_[k].k == K::Coma) ++k;
                else if (k < n) return;
            }
            if (ordenFin < ordenIni) return;
        }
        QStringList patrones;
        for (int x : grupo) patrones << likes_[size_t(x)].patron;
        const QString orden2 = trigramas::TablaDeOrden(indice);
        guias_ << QStringLiteral("%1 CROSS JOIN %2 AS tsql_o CROSS JOIN ").arg(indice, orden2)
               << QStringLiteral(" AND %1 MATCH tsql_trigramas('%1', %2) AND tsql_o.k = %1.rowid AND %3.%4 = tsql_o.fila")
                      .arg(indice, patrones.join(QLatin1String(", ")), nombre, trigramas::ClaveFila(tabla));
        antes_[primera] += QStringLiteral("\x1e%1\x1e").arg(0);
        // Before the LIMIT that TOP put after the statement's last token.
        const qsizetype limite = tras == n - 1 ? despues_[tras].lastIndexOf(QLatin1String(" LIMIT ")) : -1;
        despues_[tras].insert(limite >= 0 ? limite : despues_[tras].size(), QStringLiteral("\x1e%1\x1e").arg(1));
        if (ordenIni >= 0) {
            antes_[ordenIni] += QChar(0x1d);
            despues_[ordenFin].prepend(QChar(0x1d));
            ordenGuia_ = indice + QLatin1String(".rowid");
        }
        for (int x : grupo) grupo_.push_back(likes_[size_t(x)].busqueda);
    }

    // The column `col` is of `tabla` only among the statement's tables, and no output item of
    // another kind takes its name.
    bool soloDe(const QString& col, const QString& tabla) const {
        if (!ctx_.columnas) return false;
        for (const QString& t : tablas_)
            if (t.compare(tabla, Qt::CaseInsensitive) != 0 && !ctx_.columnas(t).value(col.toLower()).isEmpty()) return false;
        bool ok = true;
        itemsDeSalida([&](int a, int b, const QString& alias) {
            if (alias.compare(col, Qt::CaseInsensitive) != 0) return;
            const bool columna = (b - a == 1 || (b - a == 3 && v_[a + 1].k == K::Punto)) &&
                                 v_[b - 1].nombre().compare(col, Qt::CaseInsensitive) == 0;
            ok = ok && columna;
        });
        return ok;
    }

public:
    void conTrigramas() { trigramas_ = true; }
    // The plain text, the one with the index's candidates (empty without searches) and the one
    // that walks the index in key order (empty without that form).
    void formas(QString& texto, QString& conTri, QString& guia, std::vector<Sentencia::Busqueda>& busquedas,
                std::vector<int>& grupo) const {
        busquedas = busquedas_;
        grupo = grupo_;
        if (marcas_.isEmpty()) return;
        conTri = texto;
        if (!guias_.isEmpty()) guia = texto;
        for (int k = 0; k < marcas_.size(); ++k) {
            const QString m = QStringLiteral("\x1f%1\x1f").arg(k);
            texto.replace(m, QString());
            conTri.replace(m, marcas_.at(k));
            guia.replace(m, QString());
        }
        for (int k = 0; k < guias_.size(); ++k) {
            const QString m = QStringLiteral("\x1e%1\x1e").arg(k);
            texto.replace(m, QString());
            conTri.replace(m, QString());
            guia.replace(m, guias_.at(k));
        }
        texto.remove(QChar(0x1d));
        conTri.remove(QChar(0x1d));
        const qsizetype a = guia.indexOf(QChar(0x1d)), b = guia.indexOf(QChar(0x1d), a + 1);
        if (a >= 0 && b > a) guia.replace(a, b - a + 1, ordenGuia_);
    }

private:
    // LTRIM(RTRIM(col)) = 'x': SQLite cannot use an index on col for the trimmed value, so the
    // comparison also gets what it implies on col itself, which an index on col serves: under
    // the collation (trailing blanks ignored) the value is col's own, or col starts with a blank
    // and sorts in [' ', '!'). The trimmed comparison still decides each row, so the answers stay.
    // Only a text column, compared alone between WHERE/ON/AND/OR/( and AND/OR/)/a clause/the end.
    void recortadoConIndice(int i) {
        const int n = int(v_.size());
        if (i < 1 || !(v_[i - 1].es("WHERE") || v_[i - 1].es("ON") || v_[i - 1].es("AND") || v_[i - 1].es("OR") ||
                       v_[i - 1].k == K::Abre))
            return;
        if (i + 3 >= n || v_[i + 1].k != K::Abre || !v_[i + 2].es("RTRIM") || v_[i + 3].k != K::Abre) return;
        const int ini = i + 4;
        int fin = ini;
        if (fin >= n || !(v_[fin].k == K::Palabra || v_[fin].k == K::Ident) || EsPalabraClave(v_[fin])) return;
        while (fin + 2 < n && v_[fin + 1].k == K::Punto && (v_[fin + 2].k == K::Palabra || v_[fin + 2].k == K::Ident))
            fin += 2;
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
        const QString valor = l.param >= 0 ? QLatin1Char('?') + QString::number(l.param + 1) : l.t.toString();
        antes_[i] = "(" + antes_[i];
        despues_[lit] = QString(" AND (%1 = %2 COLLATE TSQL_CI_AS OR %1 >= ' ' COLLATE TSQL_CI_AS AND %1 < '!' COLLATE "
                                "TSQL_CI_AS))")
                            .arg(col, valor) +
                        despues_[lit];
    }

    // "+" by the operands' types, as the server decides it: two texts join, two numbers add.
    // Where a type is not known here (a derived table's or a view's expression, a CASE, NULL)
    // or a number meets a text, tsql_mas decides on the values: texts join, a number and a text
    // add (245/8114 when the text is no number), NULL gives NULL.
    void concatena(int i) {
        const int a = inicioIzquierdo(i);
        const int b = finDerecho(i);
        if (a >= i || b < 0) return;  // a sign, or a shape this rewrite does not know: SQLite's "+"
        Clase izq = Clase::Desconocida;
        int ultimo = -1;
        for (int k = a; k < i; ++k)
            if (v_[k].prof == v_[i].prof && EsAritmetico(v_[k]) && k > a) ultimo = k;
        if (ultimo < 0) izq = operandoIzquierdo(i);
        else if (!v_[ultimo].esOp('+')) izq = Clase::Numero;
        else izq = mas_[size_t(ultimo)] == 1 ? Clase::Texto : mas_[size_t(ultimo)] == 0 ? Clase::Numero : Clase::Desconocida;
        int fin = i;
        const Clase der = operandoDerecho(i + 1, fin);
        if (izq == Clase::Fecha || der == Clase::Fecha) return;
        if (izq == Clase::Numero && der == Clase::Numero) return;
        if (izq == Clase::Texto && der == Clase::Texto) {
            pone(i, "||");
            mas_[size_t(i)] = 1;
            return;
        }
        mas_[size_t(i)] = 2;
        antes_[a] = "tsql_mas(" + antes_[a];
        pone(i, ",");
        despues_[b] = ")" + despues_[b];
    }

    QString textoTipo(int a, int b) const {
        QString s;
        for (int k = a; k < b; ++k) s += v_[k].t;
        return s.toLower();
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

    // CONVERT(type, x[, style]) -> tsql_convert('type', x, style, 'source type')
    void convierte(int f) {
        const int abre = f + 1;
        const int c = cierreDe(abre);
        auto [ta, tb] = argumento(abre, 0);
        auto [xa, xb] = argumento(abre, 1);
        auto [ea, eb] = argumento(abre, 2);
        if (ta >= tb) return;
        pone(f, "tsql_convert");
        pone(ta, "'" + textoTipo(ta, tb) + "'");
        for (int k = ta + 1; k < tb; ++k) quita(k);
        const QString o = origen(xa, xb);
        if (!o.isEmpty()) antes_[c] += (ea < eb ? ", '" : ", NULL, '") + o + "'";
    }

    // CAST(x AS type) -> tsql_convert('type', x, NULL, 'source type')
    void cast(int f) {
        const int abre = f + 1;
        const int c = cierreDe(abre);
        int as = -1;
        for (int j = c - 1; j > abre; --j)
            if (v_[j].es("AS") && v_[j].prof == v_[abre].prof + 1) { as = j; break; }
        if (as < 0) return;
        pone(f, "tsql_convert");
        despues_[abre] += "'" + textoTipo(as + 1, c) + "', ";
        for (int k = as; k < c; ++k) quita(k);
        const QString o = origen(abre + 1, as);
        if (!o.isEmpty()) antes_[c] += ", NULL, '" + o + "'";
    }

    const Contexto& ctx_;
    std::vector<Tok> v_;
    std::vector<QString> rep_, antes_, despues_;
    std::vector<bool> cambia_;
    std::vector<char> fecha_;
    std::vector<int> relleno_;  // a text literal written into a char(n) column: n
    std::vector<std::pair<int, Conversion>> conversiones_;
    std::vector<char> mas_;  // each "+": 0 adds, 1 joins texts, 2 decided on the values
    QStringList tablas_;
    QHash<QString, QString> alias_;
    bool trigramas_ = false;
    QStringList marcas_;
    std::vector<Sentencia::Busqueda> busquedas_;
    // Each search of busquedas_: where it is, the name the statement gives its table, the pattern
    // as the text has it.
    struct Like {
        int ini, like;
        QString nombre, tabla, patron;
        int busqueda = 0;
    };
    std::vector<Like> likes_;
    QStringList guias_;   // the walk in key order: the FROM's start, the WHERE's condition
    QString ordenGuia_;   // and its ORDER BY
    std::vector<int> grupo_;
    long nativo_ = 0;
    QString mensaje_;
};

// The batch keeps, by parameter, the conversions that a statement's literals need when bound.
void Anota(Lote& l, const Reescritura& r) {
    for (const auto& [param, c] : r.conversiones()) {
        if (size_t(param) >= l.conversiones.size()) l.conversiones.resize(size_t(param) + 1);
        l.conversiones[size_t(param)] = c;
    }
}

QString Fuente(const QString& texto, const std::vector<Tok>& tk, int a, int b) {
    const qsizetype ini = tk[a].t.data() - texto.constData();
    const qsizetype fin = tk[b - 1].t.data() + tk[b - 1].t.size() - texto.constData();
    return texto.mid(ini, fin - ini);
}

// CREATE TRIGGER name ON table {AFTER | FOR} event[, event ...] AS [BEGIN] statements [END]
// becomes one SQLite row trigger per event (named name_event when there are several). The
// pseudo-tables inserted and deleted become the row (NEW / OLD), or no rows where the event has
// none; their columns must be written alias.column, so that the row lists what the body reads.
// Parts separated by U+001E; "" with `error` set when the trigger is outside this subset.
QString TraduceTrigger(const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, QString& error) {
    auto nombre = [&](int& j) {
        QString n;
        while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident)) {
            n = tk[j].nombre();
            ++j;
            if (j < b && tk[j].k == K::Punto) ++j;
            else break;
        }
        return n;
    };
    int j = a + 2;
    const QString disparador = nombre(j);
    if (!(j < b && tk[j].es("ON"))) { error = "Incorrect syntax near 'TRIGGER'."; return {}; }
    ++j;
    const QString tabla = nombre(j);
    if (!(j < b && (tk[j].es("AFTER") || tk[j].es("FOR")))) {
        error = "Only AFTER triggers are supported.";
        return {};
    }
    QStringList eventos;
    for (++j; j < b && !tk[j].es("AS"); ++j) {
        if (tk[j].k == K::Coma) continue;
        if (!EnLista(tk[j], {"INSERT", "UPDATE", "DELETE"})) { error = "Incorrect syntax near the trigger's events."; return {}; }
        eventos << tk[j].t.toString().toUpper();
    }
    if (tabla.isEmpty() || disparador.isEmpty() || eventos.isEmpty() || j >= b) {
        error = "Incorrect syntax near 'TRIGGER'.";
        return {};
    }
    int c = j + 1, d = b;
    if (c < d && tk[c].es("BEGIN") && !(c + 1 < d && (tk[c + 1].es("TRAN") || tk[c + 1].es("TRANSACTION"))) &&
        tk[d - 1].es("END")) {
        ++c;
        --d;
    }
    if (c >= d) { error = "Incorrect syntax near 'AS'."; return {}; }
    // Each use of a pseudo-table: where it stands, its alias, and the columns read through it.
    struct Uso {
        int tok;
        bool insertados;
        QString alias;
        bool conAlias;
    };
    std::vector<Uso> usos;
    QHash<QString, QStringList> columnas;  // alias (lower case) -> columns as written
    for (int i = c; i < d; ++i) {
        const Tok& t = tk[i];
        if (!(t.es("INSERTED") || t.es("DELETED"))) continue;
        if ((i > c && tk[i - 1].k == K::Punto) || (i + 1 < d && tk[i + 1].k == K::Punto)) continue;
        int k = i + 1;
        if (k < d && tk[k].es("AS")) ++k;
        const bool conAlias = k < d && (tk[k].k == K::Ident || (tk[k].k == K::Palabra && !EsPalabraClave(tk[k])));
        usos.push_back({i, t.es("INSERTED"), conAlias ? tk[k].nombre() : t.t.toString(), conAlias});
    }
    for (const Uso& u : usos) {
        QStringList& cols = columnas[u.alias.toLower()];
        for (int i = c; i + 2 < d; ++i)
            if ((tk[i].k == K::Palabra || tk[i].k == K::Ident) && tk[i].nombre().compare(u.alias, Qt::CaseInsensitive) == 0 &&
                tk[i + 1].k == K::Punto && (tk[i + 2].k == K::Palabra || tk[i + 2].k == K::Ident)) {
                const QString col = tk[i + 2].t.toString();
                bool esta = false;
                for (const QString& x : std::as_const(cols)) esta = esta || x.compare(col, Qt::CaseInsensitive) == 0;
                if (!esta) cols << col;
            }
    }
    QStringList partes;
    for (const QString& evento : std::as_const(eventos)) {
        // The body with each pseudo-table replaced by this event's row set.
        QString cuerpo;
        const QChar* desde = tk[c].t.data();
        for (const Uso& u : usos) {
            const Tok& t = tk[u.tok];
            cuerpo += QStringView(desde, t.t.data() - desde);
            const bool fila = u.insertados ? evento != QLatin1String("DELETE") : evento != QLatin1String("INSERT");
            const QString fuenteFila = u.insertados ? QStringLiteral("NEW") : QStringLiteral("OLD");
            QStringList sel;
            for (const QString& col : columnas.value(u.alias.toLower()))
                sel << (fila ? fuenteFila + u'.' + col : QStringLiteral("NULL")) + QStringLiteral(" AS ") + col;
            if (sel.isEmpty()) sel << QStringLiteral("1 AS fila");
            cuerpo += QStringLiteral("(SELECT ") + sel.join(QStringLiteral(", ")) + (fila ? QString() : QStringLiteral(" WHERE 1 = 0")) + u')';
            if (!u.conAlias) cuerpo += QStringLiteral(" AS ") + u.alias;
            desde = t.t.data() + t.t.size();
        }
        cuerpo += QStringView(desde, tk[d - 1].t.data() + tk[d - 1].t.size() - desde);
        std::vector<Tok> tc = Tokeniza(cuerpo);
        QStringList sentencias;
        for (const auto& [x, y] : Divide(tc)) {
            if (tc[x].es("SET") && x + 1 < y && EsOpcionSesion(tc[x + 1])) continue;
            Reescritura r(tc, x, y, ctx);
            long nat = 0, cmp = 0;
            QString m, mc;
            const QString sql = r.texto(nat, m, cmp, mc);
            if (nat || cmp) {
                error = nat ? m : mc;
                return {};
            }
            sentencias << sql;
        }
        const QString nombreSqlite = eventos.size() == 1 ? disparador : disparador + u'_' + evento;
        partes << QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"%3\" FOR EACH ROW BEGIN %4; END")
                      .arg(nombreSqlite, evento, tabla, sentencias.join(QStringLiteral("; ")));
    }
    return partes.join(QChar(0x1e));
}

Sentencia Construye(const QString& texto, const std::vector<Tok>& tk, int a, int b, const Contexto& ctx, Lote& l) {
    Sentencia s;
    const Tok& t = tk[a];
    auto compila = [&](long n, const QString& m) {
        if (l.nativo == 0) { l.nativo = n; l.mensaje = m; }
    };
    if (t.es("BEGIN")) {
        if (a + 1 < b && !(tk[a + 1].es("TRANSACTION") || tk[a + 1].es("TRAN")))
            compila(102, "Incorrect syntax near 'BEGIN'.");
        s.tipo = Sentencia::Tipo::Comienza;
        return s;
    }
    if (t.es("COMMIT")) { s.tipo = Sentencia::Tipo::Confirma; return s; }
    if (t.es("ROLLBACK")) { s.tipo = Sentencia::Tipo::Deshace; return s; }
    if (t.es("SET")) {
        if (a + 1 < b && EsOpcionSesion(tk[a + 1])) { s.tipo = Sentencia::Tipo::Nada; return s; }
    }
    const bool esExec = t.es("EXEC") || t.es("EXECUTE");
    if (esExec || (a == 0 && b - a >= 1 && t.k == K::Palabra && !EsInicio(t) && !t.es("SELECT") && !t.es("IF") &&
                   !t.es("SET") && !t.es("WITH") && (b - a == 1 || tk[a + 1].k == K::Cadena || tk[a + 1].k == K::Numero ||
                                                     tk[a + 1].k == K::Variable || tk[a + 1].k == K::Punto))) {
        int j = esExec ? a + 1 : a;
        QString nombre;
        while (j < b && (tk[j].k == K::Palabra || tk[j].k == K::Ident || tk[j].k == K::Punto)) {
            if (tk[j].k != K::Punto) nombre = tk[j].nombre();
            ++j;
        }
        s.tipo = Sentencia::Tipo::Procedimiento;
        s.nombre = nombre;
        s.devuelveFilas = true;
        for (; j < b; ++j) {
            const Tok& x = tk[j];
            if (x.k == K::Variable && j + 1 < b && tk[j + 1].esOp('=')) { ++j; continue; }
            if (x.k == K::Cadena) s.argumentos << SinComillas(x.t);
            else if (x.k == K::Numero) s.argumentos << x.t.toString();
            else if (x.es("NULL")) s.argumentos << QString();
        }
        return s;
    }
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TABLE")) {
        QString error;
        s.tipo = Sentencia::Tipo::CreaTabla;
        s.esquema = true;
        s.sql = TraduceCrearTabla(Fuente(texto, tk, a, b), s.tabla, error);
        if (!error.isEmpty()) compila(102, error);
        return s;
    }
    if (t.es("CREATE") && a + 1 < b && tk[a + 1].es("TRIGGER")) {
        QString error;
        s.tipo = Sentencia::Tipo::Varias;
        s.esquema = true;
        s.sql = TraduceTrigger(tk, a, b, ctx, error);
        if (!error.isEmpty()) compila(102, error);
        return s;
    }
    if (t.es("ALTER") && a + 3 < b && tk[a + 1].es("TABLE")) {
        // ALTER TABLE t ADD column: the column gets the same checks as in CREATE TABLE.
        int j = a + 2;
        while (j + 1 < b && tk[j + 1].k == K::Punto) j += 2;
        if (j + 1 < b && tk[j + 1].es("ADD") && !(j + 2 < b && EnLista(tk[j + 2], {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                                                     "FOREIGN", "CHECK"}))) {
            QString error;
            s.tipo = Sentencia::Tipo::CreaTabla;
            s.esquema = true;
            s.sql = TraduceCrearTabla(Fuente(texto, tk, a, b), s.tabla, error);
            if (!error.isEmpty()) compila(102, error);
            return s;
        }
    }
    if (t.es("TRUNCATE") && a + 2 < b && tk[a + 1].es("TABLE")) {
        Reescritura r(tk, a + 2, b, ctx);
        long nat = 0, cmp = 0;
        QString m, mc;
        s.sql = "DELETE FROM " + r.texto(nat, m, cmp, mc);
        Anota(l, r);
        return s;
    }
    Reescritura r(tk, a, b, ctx);
    if (t.es("SELECT")) r.conTrigramas();
    long nat = 0, cmp = 0;
    QString m, mc;
    s.sql = r.texto(nat, m, cmp, mc);
    r.formas(s.sql, s.sqlTri, s.sqlGuia, s.busquedas, s.guia);
    Anota(l, r);
    if (cmp) compila(cmp, mc);
    if (nat) {
        s.tipo = Sentencia::Tipo::Error;
        s.nativo = nat;
        s.mensaje = m;
    }
    s.esquema = t.es("CREATE") || t.es("DROP") || t.es("ALTER");
    s.devuelveFilas = t.es("SELECT") || t.k == K::Abre;
    if (t.es("SELECT")) s.tiposSalida = r.tiposSalida();
    if (s.esquema) {
        // CLUSTERED/NONCLUSTERED index options mean nothing here.
        static const QRegularExpression re(QStringLiteral("\\b(NON)?CLUSTERED\\b"), QRegularExpression::CaseInsensitiveOption);
        s.sql.remove(re);
    }
    return s;
}

}  // namespace

bool PrefijoDeLike(QStringView literal) {
    // The literal with its quotes: a prefix when its first character is no wildcard.
    if (literal.size() < 3) return false;
    const QChar c = literal.at(1);
    return c != u'%' && c != u'_' && c != u'[' && c != u'\'';
}

namespace {

bool EsTipo(const Tok& t) {
    return EnLista(t, {"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "DECIMAL", "NUMERIC", "BINARY", "VARBINARY", "FLOAT",
                       "DATETIME2", "TIME"});
}

// Marks the literals that can travel as bound parameters; false when none may.
bool MarcaParametros(std::vector<Tok>& tk) {
    const int n = int(tk.size());
    for (int i = 0; i < n; ++i) {
        const Tok& t = tk[i];
        if (t.prof == 0 && EnLista(t, {"CREATE", "ALTER", "DROP", "EXEC", "EXECUTE", "TRUNCATE", "GO"})) return false;
        if (i == 0 && t.k == K::Palabra && !EnLista(t, {"SELECT", "INSERT", "UPDATE", "DELETE", "IF", "BEGIN", "COMMIT",
                                                        "ROLLBACK", "SET"}))
            return false;
        // ORDER BY 1 names a column: such statements keep their numbers.
        if (t.es("BY") && i + 1 < n && tk[i + 1].k == K::Numero) return false;
    }
    int p = 0;
    for (int i = 0; i < n; ++i) {
        Tok& t = tk[i];
        if (t.k == K::Cadena) {
            if (i > 0 && tk[i - 1].es("AS")) continue;  // a column alias written as a literal
        } else if (t.k == K::Numero) {
            if (i > 0 && tk[i - 1].es("TOP")) continue;
            if (i > 1 && tk[i - 1].k == K::Abre && tk[i - 2].es("TOP")) continue;
            // The sizes of a type: varchar(10), decimal(15,2).
            int j = i - 1;
            while (j >= 0 && (tk[j].k == K::Numero || tk[j].k == K::Coma) && tk[j].prof == t.prof) --j;
            if (j > 0 && tk[j].k == K::Abre && EsTipo(tk[j - 1])) continue;
        } else {
            continue;
        }
        t.param = p++;
    }
    return true;
}

}  // namespace

namespace {

// A number token of digits alone that fits in 64 bits.
bool LeeEntero(QStringView t, qint64& v) {
    if (t.isEmpty() || t.size() > 18) {
        bool ok = false;
        if (!t.isEmpty() && t.size() <= 19) v = t.toLongLong(&ok);
        return ok;
    }
    qint64 r = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') return false;
        r = r * 10 + (c.unicode() - u'0');
    }
    v = r;
    return true;
}

// A number token with a point or an exponent (ASCII only, never the locale's decimal symbol).
double LeeReal(QStringView t) {
    char b[64];
    if (t.size() < qsizetype(sizeof b)) {
        for (qsizetype i = 0; i < t.size(); ++i) b[i] = char(t[i].unicode() < 128 ? t[i].unicode() : '?');
        double d = 0;
        const auto r = std::from_chars(b, b + t.size(), d);
        if (r.ec == std::errc() && r.ptr == b + t.size()) return d;
    }
    return t.toDouble();
}

}  // namespace

QString Normaliza(const QString& texto, std::vector<Literal>& literales) {
    literales.clear();
    // Every statement passes here: one token buffer per thread serves them all.
    thread_local std::vector<Tok> tk;
    Tokeniza(texto, tk);
    if (!MarcaParametros(tk)) return texto;
    size_t cuantos = 0;
    for (const Tok& t : tk) cuantos += t.param >= 0;
    literales.reserve(cuantos);
    QString clave;
    clave.reserve(texto.size());
    qsizetype desde = 0;
    for (const Tok& t : tk) {
        if (t.param < 0) continue;
        const qsizetype ini = t.t.data() - texto.constData();
        clave += QStringView(texto).mid(desde, ini - desde);
        Literal l;
        if (t.k == K::Cadena) {
            // A LIKE pattern with a fixed prefix is translated otherwise (an index range).
            clave += PrefijoDeLike(t.t) && &t > tk.data() && (&t - 1)->es("LIKE") ? QLatin1String("'\x03'")
                                                                                   : QLatin1String("'\x01'");
            l.texto = SinComillas(t.t);
        } else {
            clave += QLatin1String("\x02");
            if (LeeEntero(t.t, l.entero)) {
                l.tipo = Literal::Tipo::Entero;
            } else {
                l.tipo = Literal::Tipo::Real;
                l.real = LeeReal(t.t);
            }
        }
        literales.push_back(std::move(l));
        desde = ini + t.t.size();
    }
    clave += QStringView(texto).mid(desde);
    return clave;
}

QHash<QString, QString> TiposDeVista(const QString& definicion, const Contexto& ctx) {
    const std::vector<Tok> tk = Tokeniza(definicion);
    const int n = int(tk.size());
    int a = 0;
    while (a < n && !(tk[a].es("SELECT") && a > 0 && tk[a - 1].es("AS"))) ++a;
    if (a >= n) return {};
    Reescritura r(tk, a, n, ctx);
    long nat = 0, cmp = 0;
    QString m, mc;
    r.texto(nat, m, cmp, mc);
    return r.tiposPorNombre();
}

namespace {

// The lowest parameter number among the tokens [a, b); 1 when they hold a variable (SQLite gives
// a named parameter the next free number, which may be below the literals' own) or no literal.
int PrimerParametro(const std::vector<Tok>& tk, int a, int b) {
    int menor = 0;
    for (int i = a; i < b; ++i) {
        if (tk[size_t(i)].k == K::Variable) return 1;
        const int p = tk[size_t(i)].param;
        if (p >= 0 && (menor == 0 || p + 1 < menor)) menor = p + 1;
    }
    return menor == 0 ? 1 : menor;
}

}  // namespace

Lote Traduce(const QString& texto, const Contexto& ctx) {
    Lote l;
    std::vector<Tok> tk = Tokeniza(texto);
    MarcaParametros(tk);
    const auto partes = Divide(tk);
    for (size_t k = 0; k < partes.size(); ++k) {
        const auto [a, b] = partes[k];
        if (tk[a].es("IF")) {
            int j = a + 1;
            bool negado = false;
            if (j < b && tk[j].es("NOT")) { negado = true; ++j; }
            if (!(j + 1 < b && tk[j].es("EXISTS") && tk[j + 1].k == K::Abre && k + 1 < partes.size())) {
                if (l.nativo == 0) { l.nativo = 102; l.mensaje = "Incorrect syntax near 'IF'."; }
                continue;
            }
            Sentencia s;
            s.tipo = Sentencia::Tipo::SiExiste;
            s.negado = negado;
            Reescritura r(tk, j + 2, b - 1, ctx);
            long nat = 0, cmp = 0;
            QString m, mc;
            s.sql = "SELECT EXISTS(" + r.texto(nat, m, cmp, mc) + ")";
            Anota(l, r);
            ++k;
            s.primerParametro = PrimerParametro(tk, j + 2, b - 1);
            s.interior = std::make_shared<Sentencia>(Construye(texto, tk, partes[k].first, partes[k].second, ctx, l));
            s.interior->primerParametro = PrimerParametro(tk, partes[k].first, partes[k].second);
            l.sentencias.push_back(std::move(s));
            continue;
        }
        l.sentencias.push_back(Construye(texto, tk, a, b, ctx, l));
        l.sentencias.back().primerParametro = PrimerParametro(tk, a, b);
    }
    return l;
}

}  // namespace ado::tsql
