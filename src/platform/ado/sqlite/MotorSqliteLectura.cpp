// Reading results: a column's values as typed values (dates from the stored form), the result
// columns of a statement worked out once, and the rows of a result set.
#include "platform/ado/sqlite/MotorSqliteInterno.h"

#include <QHash>
#include <climits>
#include <cmath>

namespace ado {

using namespace motorsqlite;

namespace motorsqlite {

Cat CategoriaDe(int tipo) {
    switch (tipo) {
    case adSmallInt: case adInteger: case adTinyInt: case adBigInt: return Cat::Entero;
    case adCurrency: return Cat::Moneda;
    case adNumeric: case adDecimal: return Cat::Decimal;
    case adSingle: case adDouble: return Cat::Doble;
    case adBoolean: return Cat::Bit;
    case adDate: case adDBDate: case adDBTimeStamp: return Cat::Fecha;
    case adBinary: case adVarBinary: case adLongVarBinary: return Cat::Binario;
    default: return Cat::Texto;
    }
}

}  // namespace motorsqlite

namespace {

int Dig(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// 'YYYY-MM-DDTHH:MM:SS[.mmm]' (or a blank for the T, or the date alone) into a date value.
bool LeeFechaIso(const char* s, int n, QDateTime& out) {
    if (n != 10 && n != 19 && n != 23) return false;
    if (s[4] != '-' || s[7] != '-') return false;
    const int y = Dig(s, 4), mo = Dig(s + 5, 2), d = Dig(s + 8, 2);
    if (y < 0 || mo < 0 || d < 0) return false;
    int h = 0, mi = 0, se = 0, ms = 0;
    if (n >= 19) {
        if ((s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':') return false;
        h = Dig(s + 11, 2); mi = Dig(s + 14, 2); se = Dig(s + 17, 2);
        if (h < 0 || mi < 0 || se < 0) return false;
        if (n == 23) {
            if (s[19] != '.') return false;
            ms = Dig(s + 20, 3);
            if (ms < 0) return false;
        }
    }
    // Local date-times cost a time-zone look-up each; rows repeat the same few values.
    const uint64_t clave = ((((((uint64_t(y) * 13 + uint64_t(mo)) * 32 + uint64_t(d)) * 24 + uint64_t(h)) * 60 +
                             uint64_t(mi)) * 60 + uint64_t(se)) * 1000) + uint64_t(ms);
    thread_local QHash<uint64_t, QDateTime> cache;
    const auto it = cache.constFind(clave);
    if (it != cache.constEnd()) {
        out = *it;
        return true;
    }
    const QDate fd(y, mo, d);
    const QTime ft(h, mi, se, ms);
    if (!fd.isValid() || !ft.isValid()) return false;
    out = QDateTime(fd, ft);
    if (cache.size() > 20000) cache.clear();
    cache.insert(clave, out);
    return true;
}

}  // namespace

namespace motorsqlite {

QString TextoDe(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(t, sqlite3_column_bytes(st, i));
}

Variant LeeValor(sqlite3_stmt* st, int i, Cat cat, int escala, bool* ilegible) {
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_NULL) return Variant::Null();
    switch (cat) {
    case Cat::Entero:
        if (t == SQLITE_INTEGER) return Variant(int64_t(sqlite3_column_int64(st, i)));
        if (t == SQLITE_FLOAT) return Variant(int64_t(sqlite3_column_int64(st, i)));
        break;
    case Cat::Decimal:
        if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
            // Past money's range a decimal is read as the number it is, never the nearest end.
            // (A double this large has no decimals to round.)
            const double d = sqlite3_column_double(st, i);
            if (std::abs(d) > 922337203685477.5807) return Variant(d);
        }
        [[fallthrough]];
    case Cat::Moneda: {
        Currency c;
        // Past money's range (written by another program) the nearest end, never a wrapped sign.
        if (t == SQLITE_INTEGER) {
            const int64_t n = sqlite3_column_int64(st, i);
            c = n > 922337203685477LL || n < -922337203685477LL ? Currency::FromDouble(double(n))
                                                                : Currency::FromScaled(n * Currency::Escala);
        } else if (t == SQLITE_FLOAT) c = Currency::FromDouble(sqlite3_column_double(st, i));
        else break;
        if (escala >= 0 && escala < 4) c = c.Round(escala);
        return Variant(c);
    }
    case Cat::Doble:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i));
        break;
    case Cat::Bit:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return Variant(sqlite3_column_double(st, i) != 0.0);
        break;
    case Cat::Fecha:
        if (t == SQLITE_TEXT) {
            QDateTime f;
            if (LeeFechaIso(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i), f))
                return Variant(f);
            // Written by another program in another form: read as the server would, else no date.
            FechaTsql p;
            if (LeeFechaTsql(TextoDe(st, i), p) == 0)
                return Variant(ComoFecha(p));
            if (ilegible) *ilegible = true;
            return Variant::Null();
        }
        break;
    case Cat::Auto:
        if (t == SQLITE_TEXT) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = sqlite3_column_bytes(st, i);
            QDateTime f;
            if ((n == 19 || n == 23) && p[10] == 'T' && LeeFechaIso(p, n, f)) return Variant(f);
        }
        break;
    case Cat::Texto: case Cat::Binario:
        break;
    }
    switch (t) {
    case SQLITE_INTEGER: return Variant(int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, i));
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Variant(QByteArray(b, sqlite3_column_bytes(st, i)));
    }
    default: return Variant(TextoDe(st, i));
    }
}

}  // namespace motorsqlite

namespace {

// Columns from the rows: types of expressions come from their first value.
void TipaExpresiones(Recordset::Datos& d, const std::vector<bool>& automatica) {
    for (size_t c = 0; c < d.columnas.size(); ++c) {
        if (!automatica[c]) continue;
        Columna& col = d.columnas[c];
        col.tipo = adVarChar;
        col.tamano = 255;
        for (const auto& fila : d.filas) {
            const Variant& v = fila[c];
            if (v.IsNull()) continue;
            switch (v.tipo()) {
            case Variant::Tipo::Entero: col.tipo = adInteger; col.tamano = 4; col.precision = 10; break;
            case Variant::Tipo::Doble: col.tipo = adDouble; col.tamano = 8; col.precision = 15; break;
            case Variant::Tipo::Fecha: col.tipo = adDBTimeStamp; col.tamano = 16; break;
            case Variant::Tipo::Binario: col.tipo = adLongVarBinary; col.tamano = INT_MAX; break;
            default: break;
            }
            break;
        }
    }
}

}  // namespace

// What a statement's result columns are, worked out once per kept statement.
struct MotorSqlite::Meta {
    int n = 0;
    std::vector<Columna> columnas;
    std::vector<Cat> cats;
    std::vector<int> escalas;
    std::vector<bool> automatica;
    // A money or smallmoney expression (its type known from the statement, not from a table):
    // 8 or 4 by the column, 0 elsewhere; its values are checked against the type's range.
    std::vector<char> dinero;
    bool conDinero = false;
    QString tabla;
    bool unaTabla = true;
};

std::shared_ptr<const MotorSqlite::Meta> MotorSqlite::metaDe(sqlite3_stmt* st, int primera, bool actualizable,
                                                             const QStringList* tipos) {
    const int n = sqlite3_column_count(st);
    const bool guardada = !sueltas_.contains(st);
    if (guardada) {
        // A statement that SQLite prepared again after a change of schema may have other columns.
        const auto it = metas_.constFind(st);
        if (it != metas_.constEnd() && (*it)->n == n) return *it;
    }
    auto meta = std::make_shared<Meta>();
    Meta& r = *meta;
    r.n = n;
    r.columnas.reserve(size_t(n));
    r.cats.reserve(size_t(n));
    r.escalas.reserve(size_t(n));
    r.automatica.reserve(size_t(n));
    for (int i = primera; i < n; ++i) {
        Columna c;
        c.nombre = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* decl = sqlite3_column_decltype(st, i);
        const int k = i - primera;
        const bool pista = !decl && tipos && k < tipos->size() && !tipos->at(k).isEmpty();
        if (decl || pista) {
            c.tipoDeclarado = decl ? QString::fromUtf8(decl) : tipos->at(k);
            const tsql::TipoAdo t = tsql::TipoDeclarado(c.tipoDeclarado);
            c.tipo = DataTypeEnum(t.tipo);
            c.tamano = t.tamano;
            c.precision = t.precision;
            c.escala = t.escala;
            r.cats.push_back(CategoriaDe(t.tipo));
            if (pista && t.tipo == adCurrency) {
                r.dinero.resize(size_t(n - primera), 0);
                r.dinero[size_t(k)] = char(t.tamano);
                r.conDinero = true;
            }
            r.escalas.push_back(c.tipo == adCurrency ? 4 : t.escala);
            r.automatica.push_back(false);
        } else {
            r.cats.push_back(Cat::Auto);
            r.escalas.push_back(4);
            r.automatica.push_back(true);
        }
        if (actualizable) {
            const char* t = sqlite3_column_table_name(st, i);
            const char* o = sqlite3_column_origin_name(st, i);
            if (t && o) {
                const QString tt = QString::fromUtf8(t);
                if (r.tabla.isEmpty()) r.tabla = tt;
                else if (r.tabla.compare(tt, Qt::CaseInsensitive) != 0) r.unaTabla = false;
                c.columnaBase = QString::fromUtf8(o);
            }
        }
        r.columnas.push_back(std::move(c));
    }
    if (guardada) metas_.insert(st, meta);
    return meta;
}

int MotorSqlite::leeFilas(sqlite3_stmt* st, Recordset::Datos& d, int primera, bool hayFila, const QStringList* tipos,
                          bool* fechaIlegible, QString* desborde, const std::vector<char>* enteros) {
    const int n = sqlite3_column_count(st);
    const std::shared_ptr<const Meta> meta = metaDe(st, primera, d.actualizable, tipos);
    const std::vector<Cat>& cats = meta->cats;
    const std::vector<int>& escalas = meta->escalas;
    const std::vector<bool>& automatica = meta->automatica;
    d.columnas = meta->columnas;
    if (d.actualizable) {
        d.actualizable = meta->unaTabla && !meta->tabla.isEmpty();
        d.tablaBase = meta->tabla;
    }
    const size_t m = d.columnas.size();
    int rc = hayFila ? SQLITE_ROW : SQLITE_DONE;
    while (rc == SQLITE_ROW) {
        std::vector<Variant> fila;
        fila.reserve(m);
        for (int i = primera; i < n; ++i)
            fila.push_back(LeeValor(st, i, cats[size_t(i - primera)], escalas[size_t(i - primera)], fechaIlegible));
        if (meta->conDinero && desborde) {
            // money and smallmoney hold what their columns hold (see Ddl.cpp); the server
            // refuses an expression of the type past it.
            for (size_t k = 0; k < meta->dinero.size(); ++k) {
                if (!meta->dinero[k]) continue;
                const int t = sqlite3_column_type(st, int(k) + primera);
                if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) continue;
                const double x = sqlite3_column_double(st, int(k) + primera);
                const bool dentro = meta->dinero[k] == 8 ? x >= -922337203685477.5808 && x <= 922337203685477.5807
                                                         : x > -214748.36485 && x < 214748.36475;
                if (!dentro) *desborde = meta->dinero[k] == 8 ? QStringLiteral("money") : QStringLiteral("smallmoney");
            }
        }
        if (enteros && desborde) {
            // SQLite computes whole numbers in 64 bits, and past them as a real; the server's
            // int or bigint expression overflows.
            for (size_t k = 0; k < enteros->size(); ++k) {
                const char tipo = (*enteros)[k];
                const int i = int(k) + primera;
                if (!tipo || i >= n) continue;
                const int t = sqlite3_column_type(st, i);
                bool dentro = true;
                if (t == SQLITE_FLOAT) {
                    const double x = sqlite3_column_double(st, i);
                    // A bigint held as a real went past 64 bits: its nearest real may be -2^63 itself.
                    dentro = tipo == 'b' ? x > -9223372036854775808.0 && x < 9223372036854775808.0
                                         : x >= -2147483648.0 && x <= 2147483647.0;
                } else if (t == SQLITE_INTEGER && tipo == 'i') {
                    const int64_t x = sqlite3_column_int64(st, i);
                    dentro = x >= INT32_MIN && x <= INT32_MAX;
                }
                if (!dentro) *desborde = tipo == 'b' ? QStringLiteral("bigint") : QStringLiteral("int");
            }
        }
        if (primera > 0) d.claves.push_back(sqlite3_column_int64(st, 0));
        d.filas.push_back(std::move(fila));
        rc = sqlite3_step(st);
    }
    TipaExpresiones(d, automatica);
    return rc;
}

}  // namespace ado
