// CONVERT and CAST, and the date functions: GETDATE, DATEADD, a text read as a datetime.
#include "platform/ado/funciones/FuncionesInterno.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

namespace ado::fn {

namespace {

struct TipoConv { QString nombre; int n = -1; int s = -1; };

TipoConv ParseaTipo(const QString& t) {
    TipoConv r;
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z][a-z0-9_]*)\\s*(?:\\(\\s*(\\d+|max)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(t);
    if (!m.hasMatch()) { r.nombre = t.trimmed().toLower(); return r; }
    r.nombre = m.captured(1).toLower();
    if (m.capturedLength(2))
        r.n = m.captured(2).compare("max", Qt::CaseInsensitive) == 0 ? 0 : int(std::min(m.captured(2).toLongLong(), qlonglong(INT_MAX)));
    if (m.capturedLength(3)) r.s = int(std::min(m.captured(3).toLongLong(), qlonglong(INT_MAX)));
    return r;
}

bool FechaDeTexto(const QString& t, QDateTime& f, bool mesPrimero = false) {
    FechaTsql p;
    if (LeeFechaTsql(t, p, mesPrimero) != 0) return false;
    f = ComoFecha(p);
    return true;
}

QString FechaConEstilo(const QDateTime& f, int estilo) {
    switch (estilo) {
    case 103: return f.toString("dd/MM/yyyy");
    case 3: return f.toString("dd/MM/yy");
    case 101: return f.toString("MM/dd/yyyy");
    case 1: return f.toString("MM/dd/yy");
    case 112: return f.toString("yyyyMMdd");
    case 108: return f.toString("HH:mm:ss");
    case 23: return f.toString("yyyy-MM-dd");
    case 120: return f.toString("yyyy-MM-dd HH:mm:ss");
    case 121: return f.toString("yyyy-MM-dd HH:mm:ss.zzz");
    case 126: return f.toString("yyyy-MM-ddTHH:mm:ss");
    default: {
        static const char* const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int h = f.time().hour() % 12 == 0 ? 12 : f.time().hour() % 12;
        return QString("%1 %2 %3 %4:%5%6")
            .arg(QLatin1String(meses[f.date().month() - 1]))
            .arg(f.date().day(), 2)
            .arg(f.date().year())
            .arg(h, 2)
            .arg(f.time().minute(), 2, 10, QChar('0'))
            .arg(f.time().hour() < 12 ? "AM" : "PM");
    }
    }
}

bool EsTipoFecha(const QString& t) { return t.contains("date") || t.contains("time"); }

bool EsTipoTexto(const QString& t) { return t.contains("char") || t == "text" || t == "ntext"; }

// The text form of a value as CONVERT gives it; `origen` is the declared type of the source
// when the translation knows it. Only a datetime is formatted as a date: a date type's value, or
// one of unknown type in the stored form every date of the engine's takes (a text, a literal too,
// stays the same text whatever it reads as).
QString ComoTexto(sqlite3_value* v, int estilo, const TipoConv& origen) {
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_TEXT) {
        const QString s = Texto(v);
        QDateTime f;
        const bool fecha = EsTipoFecha(origen.nombre) ||
                           (origen.nombre.isEmpty() && EsFechaGuardada(sqlite3_value_text(v), sqlite3_value_bytes(v)));
        if (estilo >= 0 && fecha && FechaDeTexto(s, f)) return FechaConEstilo(f, estilo);
        return s;
    }
    const bool dinero = origen.nombre == "money" || origen.nombre == "smallmoney";
    const bool decimal = origen.nombre == "decimal" || origen.nombre == "numeric";
    const double d = sqlite3_value_double(v);
    if (dinero) {
        if (estilo == 1) {
            QString s = QString::number(std::abs(d), 'f', 2);
            const qsizetype punto = s.indexOf('.');
            for (qsizetype k = punto - 3; k > 0; k -= 3) s.insert(k, ',');
            return (d < 0 ? "-" : "") + s;
        }
        if (estilo == 2) return QString::number(d, 'f', 4);
        return QString::number(d, 'f', 2);
    }
    if (decimal) {
        // At the type's scale: a column's, or an expression's as the server types it (its
        // literals' precision and scale are part of the statement's shape).
        return QString::number(d, 'f', std::clamp(origen.s, 0, 38));
    }
    if (t == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    if (origen.nombre == "float" || origen.nombre == "real") return QString::number(d, 'g', 6);
    // A decimal literal or an expression of unknown type (the file holds decimals as reals): its
    // digits, to the fifteen a real keeps.
    return QString::number(d, 'g', 15);
}

// Whether a value fits money, smallmoney or decimal(p,s) (p < 0: 18) as the columns' checks
// decide it: decimal(7,4) holds less than 999.99995, which would round to 1000.0000;
// smallmoney likewise; money, a real exact only to an eighth there, up to its ends.
bool EnRango(const QString& tipo, int precision, int escala, double d) {
    if (tipo == "money") return d >= -922337203685477.5808 && d <= 922337203685477.5807;
    if (tipo == "smallmoney") return d > -214748.36485 && d < 214748.36475;
    const int p = precision < 0 ? 18 : precision;
    if (p > 38 || escala > p) return true;
    thread_local QHash<int, double> topes;
    const int clave = p * 64 + escala;
    auto it = topes.constFind(clave);
    if (it == topes.constEnd()) {
        const int enteros = p - escala;
        const QString texto = (enteros > 0 ? QString(enteros, u'9') : QStringLiteral("0")) + u'.' + QString(escala, u'9') + u'5';
        it = topes.insert(clave, texto.toDouble());
    }
    return d > -*it && d < *it;
}

}  // namespace

void FnGetdate(sqlite3_context* c, int, sqlite3_value**) {
    // The milliseconds are the server's.
    DaTexto(c, TextoFechaDe(QDateTime::currentDateTime()));
}

// tsql_dateadd('part', n, date): DATEADD, the part's name given as a text by the translation.
void FnDateadd(sqlite3_context* c, int, sqlite3_value** a) {
    const QString parte = Texto(a[0]).toLower();
    enum { Anio, Trimestre, Mes, Dia, Semana, Hora, Minuto, Segundo, Milisegundo, Ninguna } u = Ninguna;
    const struct { const char* n; int u; } partes[] = {
        {"year", Anio}, {"yy", Anio}, {"yyyy", Anio}, {"quarter", Trimestre}, {"qq", Trimestre}, {"q", Trimestre},
        {"month", Mes}, {"mm", Mes}, {"m", Mes}, {"dayofyear", Dia}, {"dy", Dia}, {"y", Dia}, {"day", Dia},
        {"dd", Dia}, {"d", Dia}, {"weekday", Dia}, {"dw", Dia}, {"w", Dia}, {"week", Semana}, {"wk", Semana},
        {"ww", Semana}, {"hour", Hora}, {"hh", Hora}, {"minute", Minuto}, {"mi", Minuto}, {"n", Minuto},
        {"second", Segundo}, {"ss", Segundo}, {"s", Segundo}, {"millisecond", Milisegundo}, {"ms", Milisegundo}};
    for (const auto& p : partes)
        if (parte == QLatin1String(p.n)) u = decltype(u)(p.u);
    if (u == Ninguna) return DaError(c, 155, QString("'%1' is not a recognized dateadd option.").arg(Texto(a[0])));
    if (sqlite3_value_type(a[1]) == SQLITE_NULL || sqlite3_value_type(a[2]) == SQLITE_NULL) return sqlite3_result_null(c);
    int64_t n = 0;
    if (!ArgumentoInt(c, a[1], n)) return;
    FechaTsql p;
    if (const int r = LeeFechaTsql(Texto(a[2]), p)) return DaError(c, r, MensajeFecha(r));
    // Without a time zone: a clock change adds or drops no hour.
    const QDateTime f(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.s, p.ms), Qt::UTC);
    // Past ten thousand years of months the sum leaves datetime's range.
    const int64_t meses = u == Anio ? n * 12 : u == Trimestre ? n * 3 : u == Mes ? n : 0;
    if (meses > 120000 || meses < -120000) return DaError(c, 517, "Adding a value to a 'datetime' column caused an overflow.");
    QDateTime r;
    switch (u) {
    case Anio: r = f.addYears(int(n)); break;
    case Trimestre:
    case Mes: r = f.addMonths(int(meses)); break;
    case Dia: r = f.addDays(n); break;
    case Semana: r = f.addDays(n * 7); break;
    case Hora: r = f.addSecs(n * 3600); break;
    case Minuto: r = f.addSecs(n * 60); break;
    case Segundo: r = f.addSecs(n); break;
    default: r = f.addMSecs(n); break;
    }
    if (!r.isValid() || r.date().year() < 1753 || r.date().year() > 9999)
        return DaError(c, 517, "Adding a value to a 'datetime' column caused an overflow.");
    DaTexto(c, TextoFechaDe(r));
}

// tsql_fecha(text[, mode]): a text that meets a datetime (mode 2 a datetime2, 3 a date), in the
// stored form; 241/242 when it is no date.
void FnFecha(sqlite3_context* c, int n, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(c);
    if (t != SQLITE_TEXT) return sqlite3_result_value(c, a[0]);
    FechaTsql p;
    const int r = LeeFechaDeColumna(Texto(a[0]), p, n > 1 ? sqlite3_value_int(a[1]) : 1);
    if (r != 0) return DaError(c, r, QString::fromLatin1(MensajeFecha(r)));
    DaTexto(c, TextoFecha(p));
}

// tsql_esfecha(value): the guard of every datetime column. True for NULL and the stored form;
// a text in another form is refused with the server's conversion error.
void FnEsFecha(sqlite3_context* c, int, sqlite3_value** a) {
    const int t = sqlite3_value_type(a[0]);
    if (t == SQLITE_NULL) return sqlite3_result_int(c, 1);
    if (t == SQLITE_TEXT && EsFechaGuardada(sqlite3_value_text(a[0]), sqlite3_value_bytes(a[0])))
        return sqlite3_result_int(c, 1);
    FechaTsql p;
    const int r = t == SQLITE_TEXT ? LeeFechaTsql(Texto(a[0]), p) : 241;
    DaError(c, r == 242 ? 242 : 241, QString::fromLatin1(MensajeFecha(r == 242 ? 242 : 241)));
}

// tsql_convert(type, value[, style[, source type]]): CONVERT and CAST as the server does them.
void FnConvert(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(c);
    const TipoConv tipo = ParseaTipo(Texto(a[0]));
    const int estilo = n >= 3 && sqlite3_value_type(a[2]) != SQLITE_NULL ? sqlite3_value_int(a[2]) : -1;
    const TipoConv origen = n >= 4 ? ParseaTipo(Texto(a[3])) : TipoConv();
    sqlite3_value* v = a[1];
    const int t = sqlite3_value_type(v);
    const QString& nom = tipo.nombre;
    if (EsTipoTexto(nom)) {
        // char and varchar hold at most 8000 characters, nchar and nvarchar 4000: a longer size is
        // no type (and a text padded to it would be as long).
        const int tope = nom.startsWith(u'n') ? 4000 : 8000;
        if (tipo.n > tope)
            return DaError(c, 131, QString("The size (%1) given to the type '%2' exceeds the maximum allowed for any data "
                                           "type (%3).").arg(tipo.n).arg(nom).arg(tope));
        QString s = ComoTexto(v, estilo < 0 ? 0 : estilo, origen);
        const int ancho = tipo.n < 0 ? 30 : tipo.n;
        if (ancho > 0 && s.size() > ancho) s.truncate(ancho);
        if (nom == "char" || nom == "nchar") s = s.leftJustified(ancho, ' ');
        return DaTexto(c, s);
    }
    if (nom == "int" || nom == "integer" || nom == "smallint" || nom == "bigint" || nom == "tinyint") {
        // Past the type's range the server's overflow errors, never a wider or wrapped value.
        const QString nombre = nom == "integer" ? QStringLiteral("int") : nom;
        const bool corto = nom == "smallint" || nom == "tinyint", largo = nom == "bigint";
        const int64_t minimo = nom == "tinyint" ? 0 : nom == "smallint" ? -32768 : largo ? INT64_MIN : INT32_MIN;
        const int64_t maximo = nom == "tinyint" ? 255 : nom == "smallint" ? 32767 : largo ? INT64_MAX : INT32_MAX;
        auto desborda = [&] {
            DaError(c, 8115, QString("Arithmetic overflow error converting expression to data type %1.").arg(nombre));
        };
        if (t == SQLITE_INTEGER) {
            const int64_t x = sqlite3_value_int64(v);
            if (x >= minimo && x <= maximo) return sqlite3_result_int64(c, x);
            if (corto) return DaError(c, 220, QString("Arithmetic overflow error for data type %1, value = %2.").arg(nombre).arg(x));
            return desborda();
        }
        if (t == SQLITE_FLOAT) {
            // money rounds to a whole number (half away from zero); decimal and float are cut.
            const bool redondea = origen.nombre == "money" || origen.nombre == "smallmoney";
            const double d = redondea ? std::round(sqlite3_value_double(v)) : std::trunc(sqlite3_value_double(v));
            // 2^63, the first whole double past bigint, is double(INT64_MAX) itself.
            const bool dentro = largo ? d >= -9223372036854775808.0 && d < 9223372036854775808.0
                                      : d >= double(minimo) && d <= double(maximo);
            if (!dentro) return desborda();
            return sqlite3_result_int64(c, int64_t(d));
        }
        bool ok = false;
        const QString s = Texto(v);
        // An empty or blank text, or a sign alone, is 0 to the server's whole-number types.
        const QString digitos = EnteroDeTexto(s);
        const qlonglong x = digitos.toLongLong(&ok);
        if (ok && x >= minimo && x <= maximo) return sqlite3_result_int64(c, x);
        if (digitos.isEmpty())
            return DaError(c, 245, QString("Conversion failed when converting the varchar value '%1' to data type %2.")
                                       .arg(s, nombre));
        if (largo) return desborda();
        if (corto)
            return DaError(c, 244, QString("The conversion of the varchar value '%1' overflowed an %2 column. Use a larger "
                                           "integer column.").arg(s, nom == "smallint" ? "INT2" : "INT1"));
        return DaError(c, 248, QString("The conversion of the varchar value '%1' overflowed an int column.").arg(s));
    }
    if (nom == "decimal" || nom == "numeric" || nom == "money" || nom == "smallmoney" || nom == "float" ||
        nom == "real") {
        double d = 0;
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            d = sqlite3_value_double(v);
        } else {
            bool ok = false;
            const QString s = Texto(v).trimmed();
            d = s.toDouble(&ok);
            // An empty or blank text is 0 to money and float, as on the server; decimal refuses it.
            if (s.isEmpty() && nom != "decimal" && nom != "numeric") ok = true;
            if (!ok) return DaError(c, 8114, "Error converting data type varchar to numeric.");
        }
        int escala = -1;
        if (nom == "decimal" || nom == "numeric") {
            // The translation refuses these before the statement runs; a type given here by other
            // means is refused as well, before a text of its scale's digits is made.
            if (tipo.n == 0 || tipo.n > 38)
                return DaError(c, 2750, QString("Column or parameter #0: Specified column precision %1 is greater than the "
                                                "maximum precision of 38.").arg(tipo.n));
            if (tipo.s > (tipo.n < 0 ? 18 : tipo.n))
                return DaError(c, 183, QString("The scale (%1) for column '' must be within the range 0 to %2.")
                                           .arg(tipo.s).arg(tipo.n < 0 ? 18 : tipo.n));
            escala = tipo.s < 0 ? 0 : tipo.s;
        }
        if (nom == "money" || nom == "smallmoney") escala = 4;
        if (escala >= 0 && !EnRango(nom, tipo.n, escala, d))
            return DaError(c, 8115, QString("Arithmetic overflow error converting expression to data type %1.")
                                        .arg(nom == "decimal" ? QStringLiteral("numeric") : nom));
        if (escala >= 0) d = RedondeaDecimal(d, escala, false);
        return sqlite3_result_double(c, d);
    }
    if (EsTipoFecha(nom)) {
        if (t != SQLITE_TEXT) return DaError(c, 241, "Conversion failed when converting date and/or time from character string.");
        FechaTsql p;
        const bool anioMesDia = nom == "date" || nom == "datetime2" || nom == "datetimeoffset";
        const int r = LeeFechaTsql(Texto(v), p, estilo == 101 || estilo == 1, anioMesDia);
        if (r != 0) return DaError(c, r, MensajeFecha(r));
        if (nom == "date") p.h = p.mi = p.s = p.ms = 0;
        return DaTexto(c, TextoFecha(p));
    }
    if (nom == "bit") {
        if (t == SQLITE_TEXT) {
            const QString s = Texto(v).trimmed();
            // An empty or blank text is 0, as to the whole numbers.
            if (s.isEmpty() && EnteroDeTexto(Texto(v)) == u"0") return sqlite3_result_int(c, 0);
            if (s.compare("true", Qt::CaseInsensitive) == 0) return sqlite3_result_int(c, 1);
            if (s.compare("false", Qt::CaseInsensitive) == 0) return sqlite3_result_int(c, 0);
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                return DaError(c, 245, QString("Conversion failed when converting the varchar value '%1' to data type bit.")
                                           .arg(Texto(v)));
            return sqlite3_result_int(c, d != 0.0 ? 1 : 0);
        }
        return sqlite3_result_int(c, sqlite3_value_double(v) != 0.0 ? 1 : 0);
    }
    sqlite3_result_value(c, v);
}

}  // namespace ado::fn
