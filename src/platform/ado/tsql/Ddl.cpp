// Table definitions written in T-SQL, translated for the embedded engine.
//
// Accepted subset (what the database scripts may write):
//   CREATE TABLE [db.][dbo.]name ( column, ... [, table constraint, ...] ) [ON [PRIMARY]] [TEXTIMAGE_ON ...]
//   ALTER TABLE [dbo.]name ADD column [, column ...]
//   column:  name type [IDENTITY[(seed, step)]] [NULL | NOT NULL] [CONSTRAINT c] [DEFAULT literal | DEFAULT (expr)]
//            [PRIMARY KEY [CLUSTERED|NONCLUSTERED]] [UNIQUE] [CHECK (expr)] [REFERENCES t (c)] [COLLATE x]
//   type:    char(n) nchar(n) varchar(n|max) nvarchar(n|max) (max is declared as (-1)) text ntext int smallint tinyint bigint bit
//            money smallmoney decimal(p,s) numeric(p,s) float real datetime smalldatetime date image varbinary(n)
//   table constraint: [CONSTRAINT c] PRIMARY KEY [CLUSTERED|NONCLUSTERED] (cols) | UNIQUE (cols)
//            | FOREIGN KEY (cols) REFERENCES t (cols) | CHECK (expr); WITH (...) index options are ignored.
//   A default's, a computed column's or a check's expression is translated as a statement's
//   (literals kept in the text; the table's own columns with their declared types) and calls only
//   T-SQL's functions (else 195): SQLite asks the wall nothing when it runs. A datetime column's
//   text default is read as a date when the table is made, as a text written into it is.
// What each column becomes:
//   - the declared type text stays (column metadata reads it back);
//   - text columns: COLLATE TSQL_CI_AS; char/varchar(n): CHECK "len_<col>" (width, trailing blanks
//     not counted) -> 8152; char(n) is blank-padded to n on write by the table's "pad_" triggers,
//     which also round money to 4 decimals and numeric(p,s) to s, and truncate a real written
//     into an int type toward zero;
//   - datetime columns: CHECK "dt_<col>" for the stored form 'YYYY-MM-DDTHH:MM:SS[.mmm]' -> 241
//     (242 for a date that does not exist); the statements' literals reach it already converted;
//   - int types: CHECK "int_<col>" (no text) -> 245, "entN_<col>" (the type's range, N its
//     width in bytes) -> 8115 for int and bigint, 220 for smallint and tinyint;
//     money/decimal/float: "num_<col>" -> 8114;
//     money and decimal(p,s) past their range after rounding to their scale: "mny_<col>" or
//     "dec_<col>" -> 8115;
//     bit: "bit_<col>" (a number, or the text TRUE or FALSE) -> 245; the "pad_" triggers store
//     any number but 0 as 1, TRUE as 1 and FALSE as 0, as the server converts them;
//   - IDENTITY: INTEGER PRIMARY KEY AUTOINCREMENT (a table's other primary key becomes UNIQUE);
//     a seed or step other than 1, or an int, smallint or tinyint type: CHECK "idn_<type>_<seed>_
//     <step>_<col>" (the range) -> 8115, and the INSERTs name the column with tsql_identidad;
//   - other CHECK and FOREIGN KEY failures -> 547; PRIMARY KEY / UNIQUE duplicates -> 2627.
//   Check names starting len_, dt_, int_, ent1_, ent2_, ent4_, ent8_, num_, mny_, dec_, bit_ or idn_
//   are reserved for these.
#include "platform/ado/tsql/Tsql.h"

#include "platform/ado/muralla/Muralla.h"
#include "platform/ado/funciones/FechasTsql.h"
#include "platform/ado/tsql/TsqlLexico.h"
#include "platform/ado/tsql/TsqlPalabras.h"
#include "platform/ado/tsql/TsqlReescritura.h"
#include "platform/ado/tsql/TsqlTipos.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace ado::tsql {

namespace {

// How a table whose IDENTITY is SQLite's primary key keeps its declared primary key: a unique key
// with SQLite's own conflict answer written out, which no statement of the caller's can write.
const char kMarcaDeclarada[] = " ON CONFLICT ABORT";

QString Une(const std::vector<Tok>& v, int a, int b) {
    QString s;
    for (int i = a; i < b; ++i) {
        if (i > a && v[i].espacio) s += ' ';
        if ((v[i].k == K::Palabra || v[i].k == K::Ident) && v[i].nombre().compare("dbo", Qt::CaseInsensitive) == 0 &&
            i + 1 < b && v[i + 1].k == K::Punto) {
            ++i;
            continue;
        }
        Pega(s, v[i].t);
    }
    return s;
}

int Cierre(const std::vector<Tok>& v, int abre) {
    for (int j = abre + 1; j < int(v.size()); ++j)
        if (v[j].k == K::Cierra && v[j].prof == v[abre].prof) return j;
    return int(v.size()) - 1;
}

struct Columna {
    QString nombre, tipo, sqlite;
    bool identidad = false;
    bool primaria = false, unica = false;
    QString nombreUnica;  // a UNIQUE's constraint name
    qint64 semilla = 1, paso = 1;
    std::vector<Sentencia::ClaveAjena> claves;  // its REFERENCES
};

// SQLite asks the wall nothing when a default or a computed column runs: each function it calls
// must be one of T-SQL's, SQLite's of the same name or one the translation rewrites. False (195 in
// `error`) at the first that is not. Words that take a parenthesis without being calls pass.
bool LlamadasDeTsql(const std::vector<Tok>& v, int a, int b, QString& error) {
    for (int i = a; i + 1 < b; ++i) {
        const Tok& t = v[i];
        if ((t.k != K::Palabra && t.k != K::Ident) || v[i + 1].k != K::Abre) continue;
        if (t.k == K::Palabra && EnLista(t, {"AND", "OR", "NOT", "IN", "IS", "BETWEEN", "LIKE", "ESCAPE", "CASE", "WHEN",
                                             "THEN", "ELSE", "CAST", "AS", "EXISTS", "CONVERT", "LEFT", "RIGHT",
                                             "ISNULL", "DATEADD"}))
            continue;
        // A type's size: CAST(x AS varchar(10)), CONVERT(varchar(10), x).
        if (i > a && (v[i - 1].es("AS") || (i > a + 1 && v[i - 1].k == K::Abre && v[i - 2].es("CONVERT")))) continue;
        if (muralla::FuncionDeTsql(t.nombre())) continue;
        error = QString("'%1' is not a recognized built-in function name.").arg(t.nombre());
        return false;
    }
    return true;
}

// The expression [x, y) as SQLite runs it, or "" with the error. A literal stays as written:
// SQLite adds a column to a table with rows only with a default it reads without running it.
QString ExpresionTraducida(const std::vector<Tok>& v, int x, int y, const Contexto& ctx, QString& error, long& nativo) {
    if (!LlamadasDeTsql(v, x, y, error)) {
        nativo = 195;
        return QString();
    }
    int p = x, q = y;
    while (q - p > 2 && v[p].k == K::Abre && Cierre(v, p) == q - 1) ++p, --q;
    if (p < q && (v[p].esOp('-') || v[p].esOp('+'))) ++p;
    if (q - p == 1 && (v[p].k == K::Cadena || v[p].k == K::Numero)) return Une(v, x, y);
    Reescritura r(v, x, y, ctx);
    long nat = 0, cmp = 0;
    QString m, mc;
    const QString sql = r.texto(nat, m, cmp, mc);
    if (cmp || nat) {
        nativo = cmp ? cmp : nat;
        error = cmp ? mc : m;
        return QString();
    }
    return sql;
}

// The declared type of the column defined at [a, b), by its lower-case name (none for a computed
// column or a constraint).
void AnotaTipo(const std::vector<Tok>& v, int a, int b, QHash<QString, QString>& tipos) {
    if (b - a < 2 || EnLista(v[a], {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"}) ||
        v[a + 1].k != K::Palabra || v[a + 1].es("AS"))
        return;
    QString tipo = v[a + 1].t.toString().toLower();
    if (a + 2 < b && v[a + 2].k == K::Abre) tipo += Une(v, a + 2, Cierre(v, a + 2) + 1).remove(' ');
    tipos.insert(v[a].nombre().toLower(), tipo);
}

// "Incorrect syntax near ..." at the token x of a definition.
QString CercaDe(const Tok& x) { return QString("Incorrect syntax near '%1'.").arg(x.t.toString()); }

// A name of the caller's: a word that is no keyword, or a quoted one.
bool EsNombre(const Tok& t) { return t.k == K::Ident || (t.k == K::Palabra && !EsReservada(t)); }

// The column list "(a, b)" opening at `abre` (before `b`), each name quoted from its token; the
// index of its ")". -1 with the syntax error at the first token that is no name or comma.
int ListaDeNombres(const std::vector<Tok>& v, int abre, int b, QString& sql, QString& error) {
    QStringList nombres;
    int j = abre + 1;
    for (;; ++j) {
        if (j >= b || !EsNombre(v[j])) break;
        nombres << Cita(v[j].nombre());
        if (++j < b && v[j].k == K::Cierra) {
            sql += '(' + nombres.join(", ") + ')';
            return j;
        }
        if (j >= b || v[j].k != K::Coma) break;
    }
    error = CercaDe(v[std::min(j, b - 1)]);
    return -1;
}

// A foreign key's REFERENCES clause at `i` (before `b`): REFERENCES [dbo.]t [(c, ...)], then any
// of ON DELETE | ON UPDATE {NO ACTION | CASCADE | SET NULL | SET DEFAULT} and NOT FOR
// REPLICATION. Each word is read and written again, each name quoted from its token: no text of
// the caller's reaches the table's definition as written. The index of its last token; -1 with
// the syntax error at the first token it does not take, or 1767 (`clave` the key's name) for a
// table of the engine's. `ajena` gets the table and the columns named.
int TraduceReferencia(const std::vector<Tok>& v, int i, int b, const QString& clave, QString& sql, QString& error,
                      long& nativo, Sentencia::ClaveAjena& ajena) {
    auto falla = [&](int j) {
        error = CercaDe(v[std::min(j, b - 1)]);
        return -1;
    };
    int j = i + 1;
    if (j + 2 < b && v[j + 1].k == K::Punto && v[j].nombre().compare("dbo", Qt::CaseInsensitive) == 0) j += 2;
    if (j >= b || !EsNombre(v[j])) return falla(j);
    // The engine's tables and SQLite's are none of the caller's: a key to them would stop the
    // engine's own writes there (or have them delete the caller's rows).
    if (muralla::NombreDelMotor(v[j].nombre())) {
        error = QString("Foreign key '%1' references invalid table '%2'.").arg(clave, v[j].nombre());
        nativo = 1767;
        return -1;
    }
    sql += " REFERENCES " + Cita(v[j].nombre());
    ajena.nombre = clave;
    ajena.tabla = v[j].nombre();
    if (j + 1 < b && v[j + 1].k == K::Abre) {
        sql += ' ';
        const int abre = j + 1;
        j = ListaDeNombres(v, abre, b, sql, error);
        if (j < 0) return -1;
        for (int k = abre + 1; k < j; k += 2) ajena.columnas << v[k].nombre();
    }
    while (j + 1 < b) {
        const int k = j + 1;
        if (v[k].es("ON") && k + 1 < b && (v[k + 1].es("DELETE") || v[k + 1].es("UPDATE"))) {
            QString accion;
            int f = k + 2;
            if (f + 1 < b && v[f].es("NO") && v[f + 1].es("ACTION")) accion = "NO ACTION", ++f;
            else if (f < b && v[f].es("CASCADE")) accion = "CASCADE";
            else if (f + 1 < b && v[f].es("SET") && (v[f + 1].es("NULL") || v[f + 1].es("DEFAULT")))
                accion = v[f + 1].es("NULL") ? "SET NULL" : "SET DEFAULT", ++f;
            else return falla(f);
            sql += QString(" ON %1 %2").arg(v[k + 1].es("DELETE") ? "DELETE" : "UPDATE", accion);
            j = f;
        } else if (v[k].es("NOT") && k + 2 < b && v[k + 1].es("FOR") && v[k + 2].es("REPLICATION")) {
            j = k + 2;  // means nothing here
        } else {
            break;
        }
    }
    return j;
}

// One column definition [a, b) of the token list.
// What a money or decimal(p,s) column holds: a value past its range once rounded to the column's
// scale is refused as the server refuses it (mny_ / dec_ -> 8115). A text is left to num_.
QString RangoNumerico(const TipoAdo& t, const QString& nombre, const QString& n) {
    const QString cita = Cita((t.tipo == 6 ? "mny_" : "dec_") + nombre);
    if (t.tipo == 6 && t.tamano == 8)
        // A real this large is exact only to an eighth: the ends themselves are the bounds.
        return QString(" CONSTRAINT %1 CHECK (typeof(%2) = 'text' OR (%2 >= -922337203685477.5808 AND %2 <= "
                       "922337203685477.5807))")
            .arg(cita, n);
    // Half a unit of the last decimal below the next whole power: decimal(7,4) holds less than
    // 999.99995, which would round to 1000.0000; smallmoney less than 214748.36475.
    QString maximo;
    if (t.tipo == 6) {
        maximo = QStringLiteral("214748.36475");
    } else {
        const int enteros = std::max(0, t.precision - t.escala);
        maximo = (enteros > 0 ? QString(enteros, u'9') : QStringLiteral("0")) + u'.' + QString(t.escala, u'9') + u'5';
    }
    const QString minimo = t.tipo == 6 ? QStringLiteral("-214748.36485") : u'-' + maximo;
    return QString(" CONSTRAINT %1 CHECK (typeof(%2) = 'text' OR (%2 > %3 AND %2 < %4))").arg(cita, n, minimo, maximo);
}

// `conIdentidad`: the table has an IDENTITY column, which is SQLite's primary key: a primary key
// declared on another column is made a unique key. `anadida`: a column added to a table, whose
// UNIQUE SQLite cannot add with it (the caller makes its index).
Columna TraduceColumna(const std::vector<Tok>& v, int a, int b, const Contexto& ctx, QString& error, long& nativo,
                       bool conIdentidad = false, bool anadida = false) {
    // The expression [x, y) calls only T-SQL's functions; else the error is 195.
    auto deTsql = [&](int x, int y) {
        if (LlamadasDeTsql(v, x, y, error)) return true;
        nativo = 195;
        return false;
    };
    auto traducida = [&](int x, int y) { return ExpresionTraducida(v, x, y, ctx, error, nativo); };
    Columna c;
    // A datetime column's text default [x, y) in the stored form, as a text written into the
    // column is converted; "" for another (one that is no date fails when a row takes it).
    auto comoFecha = [&](int x, int y) {
        const int tipo = TipoDeclarado(c.tipo).tipo;
        while (y - x > 2 && v[x].k == K::Abre && Cierre(v, x) == y - 1) ++x, --y;
        FechaTsql f;
        const bool anioMesDia = c.tipo == u"date" || c.tipo.startsWith(u"datetime2");
        if ((tipo != 135 && tipo != 133) || y - x != 1 || v[x].k != K::Cadena ||
            LeeFechaTsql(SinComillas(v[x].t), f, false, anioMesDia) != 0)
            return QString();
        return "('" + TextoFecha(f) + "')";
    };
    c.nombre = v[a].nombre();
    // Every table has SQLite's row id under this name, which the engine reads (its IDENTITY values,
    // the checks of written values, the article search): a column of the caller's would stand
    // in its place. The other names of the row id (rowid, oid) are the caller's.
    if (c.nombre.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0) {
        error = QString("Column names in each table must be unique. Column name '%1' in table '%2' is specified more than once.")
                    .arg(c.nombre, ctx.tablaPropia);
        nativo = 2705;
        return c;
    }
    int i = a + 1;
    if (i >= b || v[i].k != K::Palabra) {
        error = QString("Incorrect syntax near '%1'.").arg(c.nombre);
        return c;
    }
    if (v[i].es("AS") && i + 1 < b && v[i + 1].k == K::Abre) {
        // A computed column: its type is its expression's.
        const int f = Cierre(v, i + 1);
        const QString e = traducida(i + 1, f + 1);
        if (!error.isEmpty()) return c;
        if (f + 1 < b) {
            error = QString("Incorrect syntax near '%1'.").arg(v[f + 1].t.toString());
            return c;
        }
        c.sqlite = Cita(c.nombre) + " AS " + e;
        return c;
    }
    c.tipo = v[i].t.toString().toLower();
    ++i;
    if (i < b && v[i].k == K::Abre) {
        const int f = Cierre(v, i);
        if (!deTsql(i, f + 1)) return c;
        // Sizes past the type's bounds are refused here, before any row is padded to them.
        if (f > i + 1 && v[i + 1].k == K::Numero) {
            const QString es = c.tipo == u"dec" ? QStringLiteral("decimal") : c.tipo == u"character" ? QStringLiteral("char") : c.tipo;
            const bool escala = f > i + 3 && v[i + 2].k == K::Coma && v[i + 3].k == K::Numero;
            auto numero = [](const Tok& t) { bool ok = false; const qint64 x = t.t.toLongLong(&ok); return ok ? x : qint64(INT_MAX); };
            if (const long r = FueraDeLimites(es, numero(v[i + 1]), escala ? numero(v[i + 3]) : 0, c.nombre, 1, error)) {
                nativo = r;
                return c;
            }
        }
        // SQLite's type names take numbers only: (max) is kept as (-1).
        c.tipo += Une(v, i, f + 1).remove(' ').replace("(max)", "(-1)", Qt::CaseInsensitive);
        i = f + 1;
    }
    QString resto;
    QString restriccion;  // the name of the column's last constraint
    bool noNulo = false;
    for (; i < b; ++i) {
        const Tok& t = v[i];
        if (t.es("IDENTITY")) {
            c.identidad = true;
            if (i + 1 < b && v[i + 1].k == K::Abre) {
                const int f = Cierre(v, i + 1);
                const QStringList partes = Une(v, i + 2, f).remove(' ').split(',');
                bool ok = partes.size() == 2;
                if (ok) c.semilla = partes[0].toLongLong(&ok);
                if (ok) c.paso = partes[1].toLongLong(&ok);
                if (!ok || c.paso == 0) {
                    error = QString("Incorrect syntax near '%1'.").arg(c.nombre);
                    return c;
                }
                i = f;
            }
        } else if (t.es("NOT") && i + 1 < b && v[i + 1].es("NULL")) {
            noNulo = true;
            ++i;
        } else if (t.es("NULL")) {
        } else if (t.es("CONSTRAINT")) {
            // A key keeps its name (error messages show it); a default's name is not kept.
            if (i + 2 < b && v[i + 2].es("UNIQUE")) c.nombreUnica = v[i + 1].nombre();
            if (i + 2 < b && (v[i + 2].es("PRIMARY") || v[i + 2].es("UNIQUE")) && !c.identidad &&
                !(anadida && v[i + 2].es("UNIQUE")))
                resto += " CONSTRAINT " + Cita(v[i + 1].nombre());
            if (i + 1 < b) restriccion = v[i + 1].nombre();
            ++i;
        } else if (t.es("DEFAULT")) {
            if (i + 1 >= b) break;
            if (v[i + 1].k == K::Abre) {
                const int f = Cierre(v, i + 1);
                QString e = comoFecha(i + 1, f + 1);
                if (e.isEmpty()) e = traducida(i + 1, f + 1);
                if (!error.isEmpty()) return c;
                resto += " DEFAULT " + e;
                i = f;
            } else if (v[i + 1].k == K::Palabra && i + 2 < b && v[i + 2].k == K::Abre) {
                const int f = Cierre(v, i + 2);  // DEFAULT getdate()
                const QString e = traducida(i + 1, f + 1);
                if (!error.isEmpty()) return c;
                resto += " DEFAULT (" + e + ")";
                i = f;
            } else if (v[i + 1].es("CURRENT_TIMESTAMP")) {
                // The server's GETDATE() under its standard name (SQLite's own is UTC, in another form).
                resto += " DEFAULT (getdate())";
                ++i;
            } else if (v[i + 1].esOp('-') && i + 2 < b && v[i + 2].k == K::Numero) {
                resto += " DEFAULT (-" + v[i + 2].t.toString() + ")";
                i += 2;
            } else if (v[i + 1].k == K::Palabra && !v[i + 1].es("NULL")) {
                // A bare word is no constant (SQLite would read its own TRUE or FALSE).
                error = QString("The name \"%1\" is not permitted in this context. Valid expressions are constants, "
                                "constant expressions, and (in some contexts) variables. Column names are not permitted.")
                            .arg(v[i + 1].t.toString());
                nativo = 128;
                return c;
            } else {
                const QString e = comoFecha(i + 1, i + 2);
                resto += " DEFAULT " + (e.isEmpty() ? v[i + 1].t.toString() : e);
                ++i;
            }
        } else if (t.es("PRIMARY") && i + 1 < b && v[i + 1].es("KEY")) {
            ++i;
            c.primaria = true;
            if (!c.identidad) resto += conIdentidad ? " UNIQUE" + QString(kMarcaDeclarada) : " PRIMARY KEY";
        } else if (t.es("UNIQUE")) {
            c.unica = true;
            if (!anadida) resto += " UNIQUE";
        } else if (t.es("CHECK") && i + 1 < b && v[i + 1].k == K::Abre) {
            const int f = Cierre(v, i + 1);
            const QString e = traducida(i + 1, f + 1);
            if (!error.isEmpty()) return c;
            resto += " CHECK " + e;
            i = f;
        } else if (t.es("REFERENCES")) {
            const QString clave = restriccion.isEmpty() ? QString("FK__%1__%2").arg(ctx.tablaPropia, c.nombre) : restriccion;
            Sentencia::ClaveAjena ajena;
            i = TraduceReferencia(v, i, b, clave, resto, error, nativo, ajena);
            if (i < 0) return c;
            c.claves.push_back(ajena);
        } else if (t.es("COLLATE")) {
            ++i;
        } else if (t.es("CLUSTERED") || t.es("NONCLUSTERED") || t.es("ASC") || t.es("DESC") || t.es("ROWGUIDCOL")) {
        } else {
            error = QString("Incorrect syntax near '%1'.").arg(t.t.toString());
            return c;
        }
    }
    const QString n = Cita(c.nombre);
    if (c.identidad) {
        c.sqlite = n + " INTEGER PRIMARY KEY AUTOINCREMENT" + (noNulo ? " NOT NULL" : "") + resto;
        // The seed and step, and the range of an int, smallint or tinyint, in a check's name:
        // idn_<type>_<seed>_<step>_<col> (past the range 8115; the INSERTs hand out the values).
        const TipoAdo t = TipoDeclarado(c.tipo);
        const char* tipo = t.tipo == 17 ? "tinyint" : t.tipo == 2 ? "smallint" : t.tipo == 3 ? "int" : nullptr;
        const char* rango = t.tipo == 17 ? "BETWEEN 0 AND 255" : t.tipo == 2 ? "BETWEEN -32768 AND 32767"
                          : "BETWEEN -2147483648 AND 2147483647";
        if (tipo || c.semilla != 1 || c.paso != 1)
            c.sqlite += QString(" CONSTRAINT %1 CHECK (%2)")
                            .arg(Cita(QString("idn_%1_%2_%3_%4").arg(tipo ? tipo : "bigint").arg(c.semilla).arg(c.paso).arg(c.nombre)),
                                 tipo ? n + ' ' + rango : QStringLiteral("1"));
        return c;
    }
    c.sqlite = n + ' ' + c.tipo + (noNulo ? " NOT NULL" : "") + resto;
    const TipoAdo t = TipoDeclarado(c.tipo);
    const QString nombreCheck = c.nombre;
    switch (t.tipo) {
    case 129: case 130: case 200: case 202: case 201: case 203:
        c.sqlite += " COLLATE TSQL_CI_AS";
        if ((t.tipo == 129 || t.tipo == 130 || t.tipo == 200 || t.tipo == 202) && t.tamano > 0)
            // Trailing blanks are trimmed only for a value longer than the column.
            c.sqlite += QString(" CONSTRAINT %1 CHECK (length(%2) <= %3 OR length(rtrim(%2,' ')) <= %3)")
                            .arg(Cita("len_" + nombreCheck), n)
                            .arg(t.tamano);
        break;
    case 135: case 133:
        c.sqlite += QString(" CONSTRAINT %1 CHECK (tsql_esfecha(%2))").arg(Cita("dt_" + nombreCheck), n);
        break;
    case 2: case 3: case 17: case 20: {
        c.sqlite += QString(" CONSTRAINT %1 CHECK (typeof(%2) <> 'text')").arg(Cita("int_" + nombreCheck), n);
        // The type's range, its width in the check's name (ent1_ tinyint ... ent8_ bigint). Open
        // bounds one past it: a real is checked as the whole number it is stored as (255.5 is 255).
        // A real near bigint's bounds has no fraction.
        const char* rango = t.tipo == 17 ? "> -1 AND %1 < 256" : t.tipo == 2 ? "> -32769 AND %1 < 32768"
                          : t.tipo == 3 ? "> -2147483649 AND %1 < 2147483648"
                                        : "BETWEEN -9223372036854775808 AND 9223372036854775807";
        c.sqlite += QString(" CONSTRAINT %1 CHECK (typeof(%2) = 'text' OR %2 %3)")
                        .arg(Cita(QString("ent%1_").arg(t.tamano) + nombreCheck), n,
                             t.tipo == 20 ? QString(QLatin1String(rango)) : QString(QLatin1String(rango)).arg(n));
        break;
    }
    case 4: case 5: case 6: case 131:
        c.sqlite += QString(" CONSTRAINT %1 CHECK (typeof(%2) <> 'text')").arg(Cita("num_" + nombreCheck), n);
        if (t.tipo == 6 || t.tipo == 131) c.sqlite += RangoNumerico(t, nombreCheck, n);
        break;
    case 11:
        // Any number, or the text TRUE or FALSE; the table's "pad_" triggers store it as 1 or 0.
        // (Comparisons, not IN lists of texts, which cost a table built for every row.)
        c.sqlite += QString(" CONSTRAINT %1 CHECK (typeof(%2) = 'integer' OR %2 IS NULL OR typeof(%2) = 'real' OR "
                            "(typeof(%2) = 'text' AND (upper(trim(%2)) = 'TRUE' OR upper(trim(%2)) = 'FALSE')))")
                        .arg(Cita("bit_" + nombreCheck), n);
        break;
    default:
        break;
    }
    return c;
}

// The names of a column list "(a, b DESC)" starting at `abre`.
QStringList Lista(const std::vector<Tok>& v, int abre) {
    QStringList r;
    const int f = Cierre(v, abre);
    for (int j = abre + 1; j < f; ++j)
        if (v[j].k == K::Palabra || v[j].k == K::Ident) {
            if (v[j].es("ASC") || v[j].es("DESC")) continue;
            r << v[j].nombre();
        }
    return r;
}

QString ListaCitada(const QStringList& l) {
    QStringList r;
    for (const QString& s : l) r << Cita(s);
    return '(' + r.join(", ") + ')';
}

}  // namespace

namespace {
TipoAdo TipoDeclaradoSinCache(const QString& decl) {
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z0-9_ ]*?)\\s*(?:\\(\\s*(\\d+|max|-1)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(decl);
    const QString n = (m.hasMatch() ? m.captured(1) : decl).trimmed().toLower();
    const bool max = m.hasMatch() && (m.captured(2).compare("max", Qt::CaseInsensitive) == 0 || m.captured(2) == "-1");
    const int p = m.hasMatch() && !max && m.capturedLength(2) ? m.captured(2).toInt() : -1;
    const int s = m.hasMatch() && m.capturedLength(3) ? m.captured(3).toInt() : -1;
    if (n == "int" || n == "integer") return {3, 4, 10, 0};
    if (n == "smallint") return {2, 2, 5, 0};
    if (n == "tinyint") return {17, 1, 3, 0};
    if (n == "bigint") return {20, 8, 19, 0};
    if (n == "real") return {4, 4, 7, 0};
    if (n == "float" || n == "double") return {5, 8, 15, 0};
    if (n == "money") return {6, 8, 19, 4};
    if (n == "smallmoney") return {6, 4, 10, 4};
    if (n == "bit") return {11, 2, 1, 0};
    if (n == "decimal" || n == "numeric") return {131, 19, p < 0 ? 18 : p, s < 0 ? 0 : s};
    if (n == "datetime" || n == "smalldatetime" || n == "datetime2") return {135, 16, 23, 3};
    if (n == "date") return {133, 6, 10, 0};
    if (n == "char" || n == "character") return {129, p < 0 ? 1 : p, 0, 0};
    if (n == "nchar") return {130, p < 0 ? 1 : p, 0, 0};
    if (n == "varchar") return max ? TipoAdo{201, INT_MAX, 0, 0} : TipoAdo{200, p < 0 ? 1 : p, 0, 0};
    if (n == "nvarchar") return max ? TipoAdo{203, INT_MAX / 2, 0, 0} : TipoAdo{202, p < 0 ? 1 : p, 0, 0};
    if (n == "text") return {201, INT_MAX, 0, 0};
    if (n == "ntext") return {203, INT_MAX / 2, 0, 0};
    if (n == "image") return {205, INT_MAX, 0, 0};
    if (n == "varbinary") return {204, max || p < 0 ? INT_MAX : p, 0, 0};
    if (n == "binary") return {128, p < 0 ? 1 : p, 0, 0};
    if (n == "blob") return {205, INT_MAX, 0, 0};
    if (n == "uniqueidentifier") return {72, 16, 0, 0};
    return {200, 255, 0, 0};
}
}  // namespace

TipoAdo TipoDeclarado(const QString& decl) {
    // Every query asks for the same few declared types.
    thread_local QHash<QString, TipoAdo> cache;
    auto it = cache.constFind(decl);
    if (it != cache.constEnd()) return *it;
    const TipoAdo t = TipoDeclaradoSinCache(decl);
    if (cache.size() > 1000) cache.clear();
    cache.insert(decl, t);
    return t;
}

QStringList TraduceCrearTabla(const QString& tsql, const Contexto& ctx, QString& tabla, QString& error, long& nativo,
                              std::vector<Sentencia::ClaveAjena>* claves) {
    const auto anotaClaves = [&](const std::vector<Sentencia::ClaveAjena>& de) {
        if (claves) claves->insert(claves->end(), de.begin(), de.end());
    };
    nativo = 102;
    const std::vector<Tok> v = Tokeniza(tsql);
    const int n = int(v.size());
    const bool alter = n > 0 && v[0].es("ALTER");
    int i = 2;
    if (n < 4) {
        error = "Incorrect syntax near 'TABLE'.";
        return {};
    }
    tabla = v[i].nombre();
    while (i + 2 < n && v[i + 1].k == K::Punto) {
        i += 2;
        tabla = v[i].nombre();
    }
    ++i;
    // The definition's expressions (defaults, computed columns, checks) read the table's own
    // columns with their declared types.
    QHash<QString, QString> propias;
    if (alter && ctx.columnas) propias = ctx.columnas(tabla);
    auto anota = [&](int desde, int hasta, int prof) {
        for (int j = desde, ini = desde; j <= hasta; ++j)
            if (j == hasta || (v[j].k == K::Coma && v[j].prof == prof)) {
                AnotaTipo(v, ini, j, propias);
                ini = j + 1;
            }
    };
    Contexto conPropias = ctx;
    conPropias.tablaPropia = tabla;
    conPropias.columnas = [&](const QString& t) -> const QHash<QString, QString>& {
        static const QHash<QString, QString> ninguna;
        if (t.compare(tabla, Qt::CaseInsensitive) == 0) return propias;
        return ctx.columnas ? ctx.columnas(t) : ninguna;
    };
    if (alter) {
        // ALTER TABLE t ADD col, col: one ADD COLUMN per column.
        if (i >= n || !v[i].es("ADD")) {
            error = "Incorrect syntax near 'ALTER'.";
            return {};
        }
        anota(i + 1, n, 0);
        QStringList partes;
        int ini = i + 1;
        for (int j = i + 1; j <= n; ++j) {
            if (j == n || (v[j].k == K::Coma && v[j].prof == 0)) {
                if (j > ini) {
                    const Columna c = TraduceColumna(v, ini, j, conPropias, error, nativo, false, true);
                    if (!error.isEmpty()) return {};
                    anotaClaves(c.claves);
                    partes << QString("ALTER TABLE %1 ADD COLUMN %2").arg(Cita(tabla), c.sqlite);
                    // Its UNIQUE as the index a unique key is (the name the server would give it
                    // where the constraint has none).
                    if (c.unica)
                        partes << QString("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                      .arg(Cita(c.nombreUnica.isEmpty() ? QString("UQ__%1__%2").arg(tabla, c.nombre) : c.nombreUnica),
                                           Cita(tabla), Cita(c.nombre));
                }
                ini = j + 1;
            }
        }
        return partes;
    }
    if (i >= n || v[i].k != K::Abre) {
        error = QString("Incorrect syntax near '%1'.").arg(tabla);
        return {};
    }
    const int abre = i, cierra = Cierre(v, i);
    anota(abre + 1, cierra, v[abre].prof + 1);
    bool conIdentidad = false;
    for (int j = abre + 1; j < cierra && !conIdentidad; ++j) conIdentidad = v[j].prof == v[abre].prof + 1 && v[j].es("IDENTITY");
    std::vector<Columna> columnas;
    QStringList restricciones;
    std::vector<QStringList> unicasTabla;
    std::vector<Sentencia::ClaveAjena> ajenasTabla;
    QStringList pkTabla;
    QString nombrePk;
    int ini = abre + 1;
    for (int j = abre + 1; j <= cierra; ++j) {
        if (!(j == cierra || (v[j].k == K::Coma && v[j].prof == v[abre].prof + 1))) continue;
        if (j > ini) {
            int a = ini;
            QString nombre;
            if (v[a].es("CONSTRAINT") && a + 1 < j) {
                nombre = v[a + 1].nombre();
                a += 2;
            }
            if (v[a].es("PRIMARY") || v[a].es("UNIQUE")) {
                int k = a + 1;
                while (k < j && v[k].k != K::Abre) ++k;
                const QStringList cols = k < j ? Lista(v, k) : QStringList();
                if (v[a].es("PRIMARY")) {
                    pkTabla = cols;
                    nombrePk = nombre;
                } else {
                    restricciones << QString("%1UNIQUE %2").arg(nombre.isEmpty() ? QString() : "CONSTRAINT " + Cita(nombre) + ' ', ListaCitada(cols));
                    unicasTabla.push_back(cols);
                }
            } else if (v[a].es("FOREIGN") || v[a].es("CHECK")) {
                int f = j;
                for (int k = a; k < j; ++k)
                    if (v[k].es("WITH") && k + 1 < j && v[k + 1].k == K::Abre) { f = k; break; }
                // Read word by word: FOREIGN KEY (cols) REFERENCES ..., or CHECK [NOT FOR
                // REPLICATION] (expr) translated as a column's check; nothing else may follow.
                QString cuerpo;
                int fin = -1;
                if (v[a].es("FOREIGN")) {
                    if (a + 2 < f && v[a + 1].es("KEY") && v[a + 2].k == K::Abre) {
                        cuerpo = "FOREIGN KEY ";
                        fin = ListaDeNombres(v, a + 2, f, cuerpo, error);
                        if (fin >= 0 && !(fin + 1 < f && v[fin + 1].es("REFERENCES"))) {
                            error = CercaDe(v[std::min(fin + 1, f - 1)]);
                            fin = -1;
                        }
                        const QString clave = nombre.isEmpty() ? QString("FK__%1").arg(tabla) : nombre;
                        Sentencia::ClaveAjena ajena;
                        ajena.propias = int(Lista(v, a + 2).size());
                        if (fin >= 0) fin = TraduceReferencia(v, fin + 1, f, clave, cuerpo, error, nativo, ajena);
                        if (fin >= 0) ajenasTabla.push_back(ajena);
                    } else {
                        error = CercaDe(v[std::min(a + 1, f - 1)]);
                    }
                } else {
                    int e = a + 1;
                    if (e + 2 < f && v[e].es("NOT") && v[e + 1].es("FOR") && v[e + 2].es("REPLICATION")) e += 3;
                    if (e < f && v[e].k == K::Abre) {
                        fin = Cierre(v, e);
                        const QString x = ExpresionTraducida(v, e, fin + 1, conPropias, error, nativo);
                        if (!error.isEmpty()) return {};
                        cuerpo = "CHECK " + x;
                    } else {
                        error = CercaDe(v[std::min(e, f - 1)]);
                    }
                }
                if (error.isEmpty() && fin + 1 < f) error = CercaDe(v[fin + 1]);
                if (!error.isEmpty()) {
                    if (nativo != 1767) nativo = 102;
                    return {};
                }
                restricciones << (nombre.isEmpty() ? QString() : "CONSTRAINT " + Cita(nombre) + ' ') + cuerpo;
            } else {
                columnas.push_back(TraduceColumna(v, ini, j, conPropias, error, nativo, conIdentidad));
                if (!error.isEmpty()) return {};
            }
        }
        ini = j + 1;
    }
    if (!pkTabla.isEmpty()) {
        bool esIdentidad = false;
        for (const Columna& c : columnas)
            if (c.identidad && pkTabla.size() == 1 && pkTabla[0].compare(c.nombre, Qt::CaseInsensitive) == 0) esIdentidad = true;
        bool hayIdentidad = false;
        for (const Columna& c : columnas) hayIdentidad = hayIdentidad || c.identidad;
        const QString pre = nombrePk.isEmpty() ? QString() : "CONSTRAINT " + Cita(nombrePk) + ' ';
        if (!esIdentidad)
            restricciones.prepend(pre + (hayIdentidad ? "UNIQUE " + ListaCitada(pkTabla) + kMarcaDeclarada
                                                      : "PRIMARY KEY " + ListaCitada(pkTabla)));
    }
    // A key to the table itself refers to the keys this definition makes; the others to tables
    // the statement finds when it runs.
    ClavesDeTabla propiasClaves;
    for (const Columna& c : columnas) {
        propiasClaves.columnas << c.nombre;
        if (c.identidad) propiasClaves.primaria = QStringList{c.nombre};
        if (c.unica || (c.primaria && !c.identidad)) propiasClaves.unicas.push_back({c.nombre});
    }
    // The declared primary key, where there is one, is what a bare REFERENCES names.
    QStringList declarada = pkTabla;
    for (const Columna& c : columnas)
        if (c.primaria && declarada.isEmpty()) declarada = QStringList{c.nombre};
    if (!declarada.isEmpty()) propiasClaves.primaria = declarada;
    if (!pkTabla.isEmpty()) propiasClaves.unicas.push_back(pkTabla);
    if (!propiasClaves.primaria.isEmpty()) propiasClaves.unicas.push_back(propiasClaves.primaria);
    propiasClaves.unicas.insert(propiasClaves.unicas.end(), unicasTabla.begin(), unicasTabla.end());
    std::vector<Sentencia::ClaveAjena> ajenas;
    for (const Columna& c : columnas) ajenas.insert(ajenas.end(), c.claves.begin(), c.claves.end());
    ajenas.insert(ajenas.end(), ajenasTabla.begin(), ajenasTabla.end());
    for (const Sentencia::ClaveAjena& k : ajenas) {
        if (k.tabla.compare(tabla, Qt::CaseInsensitive) != 0) {
            anotaClaves({k});
            continue;
        }
        if (const long n = RechazoDeClave(k, propiasClaves, error)) {
            nativo = n;
            return {};
        }
    }
    QStringList defs;
    for (const Columna& c : columnas) defs << c.sqlite;
    defs << restricciones;
    QString sql = QString("CREATE TABLE %1 (\n  %2\n)").arg(Cita(tabla), defs.join(",\n  "));
    if (conIdentidad && !declarada.isEmpty()) sql = ConClaveDeclarada(sql, tabla, declarada);
    return {sql};
}

QStringList ClaveDeclarada(const QString& definicion) {
    const std::vector<Tok> v = Tokeniza(definicion);
    const int n = int(v.size());
    for (int i = 0; i + 3 < n; ++i) {
        if (!v[i].es("UNIQUE")) continue;
        int j = i + 1;
        QStringList cols;
        if (v[j].k == K::Abre) {
            cols = Lista(v, j);
            j = Cierre(v, j) + 1;
        } else {
            // On a column: that column, the first word of its definition.
            int k = i - 1;
            while (k > 0 && !((v[k].k == K::Coma && v[k].prof == v[i].prof) || (v[k].k == K::Abre && v[k].prof == v[i].prof - 1)))
                --k;
            if (k + 1 < i) cols << v[k + 1].nombre();
        }
        if (j + 2 < n && v[j].es("ON") && v[j + 1].es("CONFLICT") && v[j + 2].es("ABORT")) return cols;
    }
    return {};
}

QString ConClaveDeclarada(const QString& sql, const QString& tabla, const QStringList& columnas) {
    const std::vector<Tok> v = Tokeniza(sql);
    QString r;
    qsizetype desde = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        if (!v[i].es("REFERENCES") || v[i + 1].nombre().compare(tabla, Qt::CaseInsensitive) != 0) continue;
        if (i + 2 < v.size() && v[i + 2].k == K::Abre) continue;
        const qsizetype fin = v[i + 1].t.data() + v[i + 1].t.size() - sql.constData();
        r += sql.mid(desde, fin - desde) + ' ' + ListaCitada(columnas);
        desde = fin;
    }
    return r + sql.mid(desde);
}

long RechazoDeClave(const Sentencia::ClaveAjena& c, const ClavesDeTabla& t, QString& mensaje) {
    if (t.vista) {
        mensaje = QString("Foreign key '%1' references object '%2' which is not a user table.").arg(c.nombre, c.tabla);
        return 1768;
    }
    const auto tiene = [](const QStringList& l, const QString& x) { return l.contains(x, Qt::CaseInsensitive); };
    if (c.columnas.isEmpty()) {
        const QStringList& clave = t.declarada.isEmpty() ? t.primaria : t.declarada;
        if (clave.isEmpty()) {
            mensaje = QString("Foreign key '%1' has implicit reference to object '%2' which does not have a primary key "
                              "defined on it.").arg(c.nombre, c.tabla);
            return 1773;
        }
        if (clave.size() == c.propias) return 0;
    } else {
        for (const QString& x : c.columnas)
            if (!tiene(t.columnas, x)) {
                mensaje = QString("Foreign key '%1' references invalid column '%2' in referenced table '%3'.").arg(c.nombre, x, c.tabla);
                return 1770;
            }
        for (const QStringList& u : t.unicas) {
            bool todas = u.size() == c.columnas.size();
            for (const QString& x : u) todas = todas && tiene(c.columnas, x);
            if (todas) return 0;
        }
    }
    mensaje = QString("There are no primary or candidate keys in the referenced table '%1' that match the referencing "
                      "column list in the foreign key '%2'.").arg(c.tabla, c.nombre);
    return 1776;
}

QStringList TriggersDeRelleno(const QString& tabla, const std::vector<std::pair<QString, QString>>& columnas) {
    QStringList sets, cond, nombres;
    for (const auto& [nombre, tipo] : columnas) {
        const TipoAdo t = TipoDeclarado(tipo);
        const QString c = Cita(nombre);
        if (t.tipo == 6 || t.tipo == 131) {
            // Money keeps four decimals and numeric(p,s) s of them, rounded as the server stores them.
            const int escala = t.tipo == 6 ? 4 : t.escala;
            sets << QString("%1 = CASE WHEN typeof(%1) = 'real' THEN round(%1, %2) ELSE %1 END").arg(c).arg(escala);
            cond << QString("(typeof(NEW.%1) = 'real' AND NEW.%1 <> round(NEW.%1, %2))").arg(c).arg(escala);
            nombres << c;
            continue;
        }
        if (t.tipo == 3 || t.tipo == 2 || t.tipo == 17 || t.tipo == 20) {
            // A real written into a whole-number column is truncated toward zero, as the server stores it.
            sets << QString("%1 = CASE WHEN typeof(%1) = 'real' THEN CAST(%1 AS INTEGER) ELSE %1 END").arg(c);
            cond << QString("typeof(NEW.%1) = 'real'").arg(c);
            nombres << c;
            continue;
        }
        if (t.tipo == 11) {
            // bit stores 1 for any number but 0, and for the text TRUE; 0 for FALSE.
            sets << QString("%1 = CASE WHEN typeof(%1) = 'text' THEN upper(trim(%1)) = 'TRUE' ELSE %1 <> 0 END").arg(c);
            cond << QString("NEW.%1 NOT IN (0, 1)").arg(c);
            nombres << c;
            continue;
        }
        if (t.tipo == 133) {
            // date keeps the day only, whatever datetime was written into it (GETDATE(), a default).
            sets << QString("%1 = substr(%1, 1, 10) || 'T00:00:00'").arg(c);
            cond << QString("(typeof(NEW.%1) = 'text' AND substr(NEW.%1, 11) <> 'T00:00:00')").arg(c);
            nombres << c;
            continue;
        }
        if ((t.tipo != 129 && t.tipo != 130) || t.tamano <= 0) continue;
        const QString blancos = "'" + QString(int(t.tamano), ' ') + "'";
        sets << QString("%1 = CASE WHEN length(%1) < %2 THEN substr(%1 || %3, 1, %2) ELSE %1 END")
                    .arg(c)
                    .arg(t.tamano)
                    .arg(blancos);
        cond << QString("length(NEW.%1) < %2").arg(c).arg(t.tamano);
        nombres << c;
    }
    const QString t = Cita(tabla);
    const QString ins = Cita("pad_ins_" + tabla), upd = Cita("pad_upd_" + tabla);
    QStringList r{QString("DROP TRIGGER IF EXISTS %1").arg(ins), QString("DROP TRIGGER IF EXISTS %1").arg(upd)};
    if (sets.isEmpty()) return r;
    const QString cuerpo = QString("BEGIN UPDATE %1 SET %2 WHERE _rowid_ = NEW._rowid_; END").arg(t, sets.join(", "));
    r << QString("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 %4").arg(ins, t, cond.join(" OR "), cuerpo);
    r << QString("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 %5")
             .arg(upd, nombres.join(", "), t, cond.join(" OR "), cuerpo);
    return r;
}

}  // namespace ado::tsql
