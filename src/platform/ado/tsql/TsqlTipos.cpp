// The type a CONVERT or a CAST names, read from its tokens: nothing of the caller's text but the
// type's own words and numbers reaches the SQLite text.
#include "platform/ado/tsql/TsqlTipos.h"
#include "platform/ado/tsql/TsqlPalabras.h"

#include <algorithm>
#include <climits>

namespace ado::tsql {

namespace {

// What a type takes between parentheses.
enum class Tamanos { Ninguno, Uno, UnoOMax, Dos };

// One spelling of a type. `nombre` is matched against the type's words, lowercased and joined by
// single blanks, and `tamanos` says which parenthesised sizes that spelling accepts.
struct Tipo {
    const char* nombre;  // as written, words joined by one blank
    const char* es;      // the type it is
    Tamanos tamanos;
};

// Several spellings map to one type, for example "dec" to decimal and "rowversion" to timestamp.
// "sysname" carries its own size in `es`, so it takes no parentheses and comes out as
// "nvarchar(128)".
constexpr Tipo kTipos[] = {
    {"bigint", "bigint", Tamanos::Ninguno},
    {"int", "int", Tamanos::Ninguno},
    {"integer", "int", Tamanos::Ninguno},
    {"smallint", "smallint", Tamanos::Ninguno},
    {"tinyint", "tinyint", Tamanos::Ninguno},
    {"bit", "bit", Tamanos::Ninguno},
    {"money", "money", Tamanos::Ninguno},
    {"smallmoney", "smallmoney", Tamanos::Ninguno},
    {"decimal", "decimal", Tamanos::Dos},
    {"dec", "decimal", Tamanos::Dos},
    {"numeric", "numeric", Tamanos::Dos},
    {"float", "float", Tamanos::Uno},
    {"double precision", "float", Tamanos::Ninguno},
    {"real", "real", Tamanos::Ninguno},
    {"date", "date", Tamanos::Ninguno},
    {"datetime", "datetime", Tamanos::Ninguno},
    {"smalldatetime", "smalldatetime", Tamanos::Ninguno},
    {"datetime2", "datetime2", Tamanos::Uno},
    {"datetimeoffset", "datetimeoffset", Tamanos::Uno},
    {"time", "time", Tamanos::Uno},
    {"char", "char", Tamanos::Uno},
    {"character", "char", Tamanos::Uno},
    {"varchar", "varchar", Tamanos::UnoOMax},
    {"char varying", "varchar", Tamanos::UnoOMax},
    {"character varying", "varchar", Tamanos::UnoOMax},
    {"nchar", "nchar", Tamanos::Uno},
    {"national char", "nchar", Tamanos::Uno},
    {"national character", "nchar", Tamanos::Uno},
    {"nvarchar", "nvarchar", Tamanos::UnoOMax},
    {"nchar varying", "nvarchar", Tamanos::UnoOMax},
    {"national char varying", "nvarchar", Tamanos::UnoOMax},
    {"national character varying", "nvarchar", Tamanos::UnoOMax},
    {"text", "text", Tamanos::Ninguno},
    {"ntext", "ntext", Tamanos::Ninguno},
    {"binary", "binary", Tamanos::Uno},
    {"varbinary", "varbinary", Tamanos::UnoOMax},
    {"binary varying", "varbinary", Tamanos::UnoOMax},
    {"image", "image", Tamanos::Ninguno},
    {"uniqueidentifier", "uniqueidentifier", Tamanos::Ninguno},
    {"sql_variant", "sql_variant", Tamanos::Ninguno},
    {"xml", "xml", Tamanos::Ninguno},
    {"timestamp", "timestamp", Tamanos::Ninguno},
    {"rowversion", "timestamp", Tamanos::Ninguno},
    {"sysname", "nvarchar(128)", Tamanos::Ninguno},
};

// A size: digits only, as a number (past int, int's largest, which no type takes either).
bool Tamano(const Tok& x, qint64& n) {
    // Only a number token made wholly of ASCII digits is a size, so "1.5" or "1e3" is rejected and
    // LeeTipo reports the syntax error near it. The 0x7f test keeps out other scripts' digits,
    // which isDigit accepts.
    if (x.k != K::Numero || x.t.isEmpty()) return false;
    n = 0;
    for (const QChar c : x.t) {
        if (!c.isDigit() || c.unicode() > 0x7f) return false;
        // The clamp keeps a long run of digits from overflowing. For example, "99999999999"
        // becomes 2147483647, which is still past every limit below, so the error reports that
        // clamped size.
        n = std::min<qint64>(n * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return true;
}

}  // namespace

// Checks a length or precision `n` and scale `s` in a fixed order: zero is 1001, a decimal
// precision past 38 is 2750, a scale past the precision is 183, and a length past 4000 (n-types)
// or 8000 (others) is 131. Any other type returns 0 unchecked. A negative `n` makes 18 the
// precision the scale is checked against.
long FueraDeLimites(const QString& es, qint64 n, qint64 s, const QString& columna, int numero, QString& mensaje) {
    const bool decimal = es == u"decimal" || es == u"numeric";
    const bool texto = es == u"char" || es == u"varchar" || es == u"binary" || es == u"varbinary";
    const bool ancho = es == u"nchar" || es == u"nvarchar";
    if (!decimal && !texto && !ancho) return 0;
    if (n == 0) {
        mensaje = QStringLiteral("Line 1: A length or precision of 0 is invalid.");
        return 1001;
    }
    if (decimal && n > 38) {
        mensaje = QString("Column or parameter #%1: Specified column precision %2 is greater than the maximum precision "
                          "of 38.").arg(numero).arg(n);
        return 2750;
    }
    // For example, decimal(5,7) has a scale of 7 against a precision of 5, which gives 183.
    if (decimal && s > (n < 0 ? 18 : n)) {
        mensaje = QString("The scale (%1) for column '%2' must be within the range 0 to %3.").arg(s).arg(columna).arg(n < 0 ? 18 : n);
        return 183;
    }
    // The n-types count characters against 4000 and the others bytes against 8000, so
    // nvarchar(4001) is 131 while varchar(4001) passes.
    const qint64 tope = ancho ? 4000 : 8000;
    if (!decimal && n > tope) {
        // With no column name the message names the type; otherwise it names the column.
        mensaje = (columna.isEmpty() ? QString("The size (%1) given to the type '%2' exceeds the maximum allowed for any "
                                               "data type (%3).").arg(n).arg(es)
                                     : QString("The size (%1) given to the column '%2' exceeds the maximum allowed for any "
                                               "data type (%3).").arg(n).arg(columna))
                      .arg(tope);
        return 131;
    }
    return 0;
}

// Returns 0 with the type's SQLite text in `tipo`, or an error number with `mensaje`. The name is
// read first, then the parentheses, and only then is the name looked up, so a malformed size is a
// syntax error even after an unknown name.
long LeeTipo(const std::vector<Tok>& v, int a, int b, QString& tipo, QString& mensaje) {
    tipo.clear();
    // For an empty range the error points at token `b`, or at `b - 1` when `b` is the end of `v`.
    if (a >= b) return CercaDe(v[size_t(b < int(v.size()) ? b : b - 1)], mensaje);
    // The name: one bracketed word, or words (a type of several is never bracketed whole).
    int i = a;
    QString nombre;
    if (v[size_t(i)].k == K::Ident) {
        nombre = v[size_t(i)].nombre().toLower();
        ++i;
    } else {
        while (i < b && v[size_t(i)].k == K::Palabra) {
            if (!nombre.isEmpty()) nombre += u' ';
            nombre += v[size_t(i)].t.toString().toLower();
            ++i;
        }
    }
    if (nombre.isEmpty()) return CercaDe(v[size_t(a)], mensaje);
    // Then "(n)", "(p, s)" or "(max)", and nothing after it: the syntax is read before the name.
    std::vector<qint64> numeros;
    bool max = false;
    if (i < b) {
        if (v[size_t(i)].k != K::Abre) return CercaDe(v[size_t(i)], mensaje);
        int j = i + 1;
        for (;; ++j) {
            if (j >= b) return CercaDe(v[size_t(b - 1)], mensaje);
            qint64 n = 0;
            if (numeros.empty() && !max && v[size_t(j)].es("MAX")) max = true;
            else if (!max && Tamano(v[size_t(j)], n)) numeros.push_back(n);
            else return CercaDe(v[size_t(j)], mensaje);
            ++j;
            if (j < b && v[size_t(j)].k == K::Cierra) break;
            if (!(j < b && v[size_t(j)].k == K::Coma && numeros.size() == 1)) return CercaDe(v[size_t(j < b ? j : b - 1)], mensaje);
        }
        // The closing parenthesis must be the range's last token.
        if (j + 1 != b) return CercaDe(v[size_t(j + 1)], mensaje);
    }
    const Tipo* t = nullptr;
    for (const Tipo& k : kTipos)
        if (nombre == QLatin1String(k.nombre)) t = &k;
    // For an unknown name, a reserved first word is the syntax error at that word, and a second
    // word is the error at that second word. A single unknown word is 243.
    if (!t) {
        // Words that make no type: the second is the syntax error; one word names no type.
        const Tok& primero = v[size_t(a)];
        if (primero.k == K::Palabra && EsReservada(primero)) return CercaDe(primero, mensaje);
        if (primero.k == K::Palabra && a + 1 < b && v[size_t(a + 1)].k == K::Palabra) return CercaDe(v[size_t(a + 1)], mensaje);
        mensaje = QString("Type %1 is not a defined system type.").arg(primero.nombre());
        return 243;
    }
    const QString es = QLatin1String(t->es);
    const bool conTamanos = max || !numeros.empty();
    bool valido = true;
    // A Uno type given max falls through to 291 unless it is char, nchar or binary. float(max) and
    // time(max) are therefore 291.
    switch (t->tamanos) {
    case Tamanos::Ninguno: valido = !conTamanos; break;
    case Tamanos::Uno:
        // For example, char(max) is 131 with 8000 in the message, and nchar(max) gives 4000.
        if (max && (es == u"char" || es == u"nchar" || es == u"binary")) {
            // max is a size past the fixed-length type's largest.
            mensaje = QString("The size (max) given to the type '%1' exceeds the maximum allowed for any data type (%2).")
                          .arg(es, es == u"nchar" ? QStringLiteral("4000") : QStringLiteral("8000"));
            return 131;
        }
        valido = !max && numeros.size() <= 1;
        break;
    case Tamanos::UnoOMax: valido = numeros.size() <= 1; break;
    case Tamanos::Dos: valido = !max; break;
    }
    if (!valido) {
        mensaje = QString("CAST or CONVERT: invalid attributes specified for type '%1'.").arg(nombre);
        return 291;
    }
    // Limits apply only to given numbers, and the scale is 0 when only one number is given.
    if (!max && !numeros.empty())
        if (const long r = FueraDeLimites(es, numeros[0], numeros.size() > 1 ? numeros[1] : 0, QString(), 0, mensaje)) return r;
    // The text is built from the canonical type and the parsed numbers alone, with no blanks. For
    // example, "national character varying (20)" becomes "nvarchar(20)" and "dec(10, 2)" becomes
    // "decimal(10,2)".
    tipo = es;
    if (!conTamanos) return 0;
    tipo += u'(';
    tipo += max ? QStringLiteral("max") : QString::number(numeros[0]);
    if (numeros.size() > 1) tipo += u',' + QString::number(numeros[1]);
    tipo += u')';
    return 0;
}

// Tells whether a token is the last word of a type that takes sizes. A word is compared with `es`,
// and a bracketed name by its name without regard to case. VARYING stands for every "... varying"
// spelling.
bool TomaTamano(const Tok& t) {
    // The last words of the types above that take sizes (every statement's numbers ask).
    static const char* const kPalabras[] = {"CHAR", "CHARACTER", "VARCHAR", "NCHAR", "NVARCHAR", "VARYING", "DECIMAL",
                                            "DEC", "NUMERIC", "FLOAT", "DATETIME2", "DATETIMEOFFSET", "TIME", "BINARY",
                                            "VARBINARY"};
    if (t.k == K::Palabra) {
        for (const char* p : kPalabras)
            if (t.es(p)) return true;
        return false;
    }
    if (t.k != K::Ident) return false;
    const QString n = t.nombre();
    for (const char* p : kPalabras)
        if (n.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace ado::tsql
