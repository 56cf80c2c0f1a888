// Binding: a typed value as a parameter, and a batch's literals converted for their column as
// the server converts them (a date, a padded char(n)).
#include "platform/ado/sqlite/MotorSqliteInterno.h"

namespace ado {

using namespace motorsqlite;

namespace {
// Appends the text's bytes when every character is ASCII (the same in UTF-8 and Latin-1);
// otherwise leaves `bytes` as it was.
bool AnexaAscii(const QString& texto, std::string& bytes) {
    const size_t desde = bytes.size();
    bytes.resize(desde + size_t(texto.size()));
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    char* o = bytes.data() + desde;
    char16_t fuera = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        fuera |= d[i];
        o[i] = char(d[i]);
    }
    if ((fuera & 0xff80) == 0) return true;
    bytes.resize(desde);
    return false;
}

// Whether a text compared with a number column of this kind (tsql::ClaseDeNumero) converts to
// its type as the server converts it: blanks around, a sign, and digits (a whole number); a point
// and an exponent (float); a currency sign and thousands' commas (money).
bool EsNumeroPara(const QString& texto, int clase) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const auto digitos = [&] {
        const qsizetype d = i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 0x80) ++i;
        return i - d;
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    if (clase == tsql::kNumMoney) {
        if (i < t.size() && t[i] == u'$') ++i;
        while (i < t.size() && ((t[i].isDigit() && t[i].unicode() < 0x80) || t[i] == u',')) ++i;
        if (i < t.size() && t[i] == u'.') ++i, digitos();
        return i == t.size();
    }
    if (clase != tsql::kNumFloat && clase != tsql::kNumReal) return digitos() > 0 && i == t.size();
    qsizetype cifras = digitos();
    if (i < t.size() && t[i] == u'.') ++i, cifras += digitos();
    if (cifras == 0) return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
        if (digitos() == 0) return false;
    }
    return i == t.size();
}

// The server's error for a text that is no number of that kind.
Error ErrorDeNumero(const QString& texto, int clase) {
    static const char* const kTipos[] = {"", "int", "smallint", "tinyint", "bigint", "money", "float", "real"};
    if (clase == tsql::kNumMoney)
        return Entrada(kConversion, 235, "22018", "Cannot convert a char value to money. The char value has incorrect syntax.");
    if (clase == tsql::kNumFloat || clase == tsql::kNumReal)
        return Entrada(kConversion, 8114, "22018", QString("Error converting data type varchar to %1.").arg(kTipos[clase]));
    return Entrada(kConversion, 245, "22018",
                   QString("Conversion failed when converting the varchar value '%1' to data type %2.").arg(texto, kTipos[clase]));
}

}  // namespace

namespace motorsqlite {

void Vincula(sqlite3_stmt* st, int i, const Variant& v) {
    using T = Variant::Tipo;
    switch (v.tipo()) {
    case T::Empty: case T::Null: sqlite3_bind_null(st, i); break;
    case T::Texto: {
        const QByteArray b = v.texto()->toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Entero: sqlite3_bind_int64(st, i, v.toInt64()); break;
    case T::Moneda: {
        const Currency c = v.toCurrency();
        if (c.Scaled() % Currency::Escala == 0) sqlite3_bind_int64(st, i, c.Scaled() / Currency::Escala);
        else sqlite3_bind_double(st, i, c.ToDouble());
        break;
    }
    case T::Doble: sqlite3_bind_double(st, i, v.toDouble()); break;
    case T::Booleano: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case T::Fecha: {
        const QByteArray b = TextoFechaDe(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case T::Binario: {
        const QByteArray b = v.toBytes();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

}  // namespace motorsqlite

// The literals that the translation turned into parameters ?n, converted for their column as
// the server converts them (a date, a padded char(n)). Any other parameter of the text (an
// @variable, a "?" or ":name" the caller wrote) would read as NULL: the server refuses it, and
// so does the engine.
MotorSqlite::Clase MotorSqlite::vincula(sqlite3_stmt* st, const Salida& salida, Errors& err, std::string& textos,
                                        int base) {
    const int n = sqlite3_bind_parameter_count(st);
    const size_t literales = salida.literales ? salida.literales->size() : 0;
    // Parameter ?i reads literal i - 1 + base: room for all of them, so that no text moves
    // once it is bound in place.
    auto conversion = [&](size_t k) {
        return salida.conversiones && k < salida.conversiones->size() ? (*salida.conversiones)[k]
                                                                      : tsql::Conversion();
    };
    size_t largo = 0;
    for (size_t k = size_t(std::max(base, 0)); k < std::min(literales, size_t(std::max(base, 0)) + size_t(n)); ++k) {
        const tsql::Conversion c = conversion(k);
        const qsizetype texto = (*salida.literales)[k].texto.size();
        largo += size_t(c.tipo == tsql::Conversion::Tipo::Relleno ? std::max<qsizetype>(texto, c.ancho) : texto);
    }
    textos.clear();
    textos.reserve(largo);
    for (int i = 1; i <= n; ++i) {
        const char* nombre = sqlite3_bind_parameter_name(st, i);
        if (!nombre) continue;  // a number the statement does not use (a literal the rewrite dropped)
        const size_t k = nombre[0] == '?' ? size_t(std::atoi(nombre + 1) - 1 + base) : literales;
        if (k >= literales) {
            const QString t = QString::fromUtf8(nombre);
            if (t.startsWith('@'))
                err.Append(Entrada(kComando, 137, "42000", QString("Must declare the scalar variable \"%1\".").arg(t)));
            else
                err.Append(Entrada(kComando, 102, "42000", QString("Incorrect syntax near '%1'.").arg(t)));
            return Clase::AbortaAmbito;
        }
        const tsql::Literal& l = (*salida.literales)[k];
        switch (l.tipo) {
        case tsql::Literal::Tipo::Entero: sqlite3_bind_int64(st, i, l.entero); break;
        case tsql::Literal::Tipo::Real: sqlite3_bind_double(st, i, l.real); break;
        case tsql::Literal::Tipo::Texto: {
            const tsql::Conversion c = conversion(k);
            if (c.tipo == tsql::Conversion::Tipo::Cero && l.texto.count(u' ') == l.texto.size()) {
                sqlite3_bind_int64(st, i, 0);
                break;
            }
            if (c.tipo == tsql::Conversion::Tipo::Cero && c.ancho > 0 && c.ancho != tsql::kNumBit &&
                !EsNumeroPara(l.texto, c.ancho)) {
                err.Append(ErrorDeNumero(l.texto, c.ancho));
                return Clase::AbortaLote;
            }
            // Most texts are ASCII: their bytes (a char(n) column's padded to its width) are bound
            // where they lie in `textos`, not copied again.
            const size_t desde = textos.size();
            if (AnexaAscii(l.texto, textos)) {
                if (c.tipo == tsql::Conversion::Tipo::Relleno && l.texto.size() < c.ancho)
                    textos.append(size_t(c.ancho - l.texto.size()), ' ');
                const char* p = textos.data() + desde;
                const int largoTexto = int(textos.size() - desde);
                if (c.tipo != tsql::Conversion::Tipo::Fecha ||
                    EsFechaGuardada(reinterpret_cast<const unsigned char*>(p), largoTexto)) {
                    sqlite3_bind_text(st, i, p, largoTexto, SQLITE_STATIC);
                    break;
                }
                textos.resize(desde);
            }
            QByteArray b;
            if (c.tipo == tsql::Conversion::Tipo::Fecha) {
                // Most literals are in the stored form already (the program writes them so).
                b = l.texto.toLatin1();
                if (!EsFechaGuardada(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()))) {
                    FechaTsql p;
                    const int r = LeeFechaDeColumna(l.texto, p, c.ancho > 0 ? c.ancho : 1);
                    if (r != 0) {
                        err.Append(Entrada(kConversion, r, r == 241 ? "22007" : "22008",
                                           QString::fromLatin1(MensajeFecha(r))));
                        return Clase::AbortaLote;
                    }
                    b = TextoFecha(p).toUtf8();
                }
            } else if (c.tipo == tsql::Conversion::Tipo::Relleno && l.texto.size() < c.ancho) {
                b = (l.texto + QString(c.ancho - l.texto.size(), QLatin1Char(' '))).toUtf8();
            } else {
                b = l.texto.toUtf8();
            }
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return Clase::Ninguna;
}

}  // namespace ado
