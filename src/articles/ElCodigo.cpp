/*
 * Finds or makes the code of an article classification value. ElCodigo picks a routine by the kind
 * name: four-character tables, family paths built level by level, colours and sizes kept as rows
 * of TA_CONFIGURACION, or a sex mark computed with nothing stored. Each stored kind first looks
 * the description up and reuses its code. When the description is absent, Guardar asks for the
 * next code, runs its INSERT and, on a native error of 2627, looks the description up again or
 * tries once more, up to kIntentos times. Read queries go through Leer, which turns a recordset
 * left closed into an error thrown to the caller.
 */
#include "articles/ElCodigo.h"

#include "data/DB_Dll.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Texto1252.h"
#include "platform/ado/Ado.h"
#include "support/Q2Util.h"

#include <QCoreApplication>
#include <optional>

namespace {

using Conv::Mid;
using Conv::Trim;

// Tries at making a code when other workstations keep taking the one computed.
constexpr int kIntentos = 3;

// Opens a read-only query; a failure the opener's dialog did not resolve reaches the caller.
void Leer(DB_Dll& db, const QString& sql, ado::Recordset& rs) {
    // Opened forward-only and read-only. When the recordset is still not open, the connection's
    // first error is thrown. When the connection lists no error, a closed-object error is built,
    // so the caller never reads from a recordset that did not open.
    db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() == ado::adStateOpen) return;
    const ado::Errors& errores = db.Cnn().Errors();
    if (errores.Count() > 0) throw ado::AdoError(errores.Item(0));
    ado::Error e;
    e.Number = ado::adErrObjectClosed;
    e.Description = QStringLiteral("Operation is not allowed when the object is closed.");
    e.Source = QStringLiteral("ADODB.Recordset");  // what the platform's closed recordset reports
    throw ado::AdoError(e);
}

// The column "Maximo" of a MAX query: nullopt when it returned no row, Null when no code matched.
std::optional<Variant> Maximo(DB_Dll& db, const QString& sql) {
    ado::Recordset rs;
    Leer(db, sql, rs);
    // Bof right after opening means no row came back. A MAX over no matching rows still returns
    // one row holding Null, which the callers handle apart from nullopt.
    if (rs.Bof()) return std::nullopt;
    return rs.Fields().Item(QStringLiteral("Maximo")).Value();
}

// A whole number read from a stored code; a code that holds none stops the operation, as a
// failed conversion does.
int64_t NumeroDeCodigo(const QString& texto) {
    // Throws instead of giving 0, so a stored code with no number in it stops the operation and
    // does not restart the numbering at 1.
    const auto n = Conv::LeerNumero(texto);
    if (!n) throw ErrVb::TiposNoCoinciden();
    return int64_t(n->valor);
}

// Only Currency::ToString is applied here; the code is built from that text as it comes.
QString SinBlancos(Currency n) { return n.ToString(); }

// Stores a code: `siguiente` computes it ("" when none can be made), `insertar` is its
// statement, `yaGuardado` the code another workstation stored meanwhile for the description.
// The code is returned only once its row is written.
QString Guardar(DB_Dll& db, const std::function<void(const QString&)>& antes, const std::function<QString()>& siguiente,
                const std::function<QString(const QString&)>& insertar,
                const std::function<std::optional<QString>()>& yaGuardado) {
    // Each pass computes a fresh code. A retry after another workstation took the previous code
    // therefore asks siguiente again, and in every caller siguiente rereads the current maximum.
    for (int intento = 1;; ++intento) {
        const QString codigo = siguiente();
        // An empty code means the numbering is exhausted, so nothing is inserted and empty is
        // returned.
        if (codigo.isEmpty()) return QString();
        // The hook runs once the code is known and before its INSERT, so it sees exactly the code
        // about to be written.
        if (antes) antes(codigo);
        db.EjecutaConsultaSQL(insertar(codigo));
        const ado::Errors& errores = db.Cnn().Errors();
        // Success is judged by the connection's error list after the statement. An empty list
        // means the row was written, and only then is the code returned.
        if (errores.Count() == 0) return codigo;
        const ado::Error error = errores.Item(0);
        // A native error of 2627 while tries remain: if the description is now stored, its code is
        // returned, otherwise the loop makes the next code. On the last try, or for any other
        // error, the first error's text is shown and empty is returned.
        if (error.NativeError == 2627 && intento < kIntentos) {
            if (auto otro = yaGuardado()) return *otro;
            continue;
        }
        MsgBox(error.Description, vbOKOnly, QCoreApplication::applicationName());
        return QString();
    }
}

// ---- Brand, rubro and unit: four characters ----

struct TablaCuatro {
    const char* nombre;   // compared without regard to case
    const char* columna;  // of the highest-code query and of the found row
    const char* columnasInsert;
    bool ajustar;         // the code is fitted to width 4
};
// Indexed by ElCodigo, not found by nombre: 0 is the brand (v_ta_tipoarticulo), 1 the rubro and 2
// the unit. Only the brand keeps the text that CodigoCuatro gives, without fitting it to width 4.
const TablaCuatro kTablasCuatro[] = {
    {"v_ta_tipoarticulo", "IdTipo", "(idtipo,descripcion) values(", false},
    {"v_ta_rubros", "IdRubro", "(idrubro,descripcion) values(", true},
    {"v_ta_Unidad", "IdUnidad", "(idUnidad,descripcion) values(", true},
};

// Tells CodigoConPrefijo how to read the maximum under a prefix. Blanco is a blank followed by a
// number, Digito a plain number whose first digit is the prefix, and Letra a letter followed by a
// number.
enum class Fase { Blanco, Digito, Letra };

QString CodigoConPrefijo(DB_Dll& db, const QString& Tabla, const QString& columna, QChar prefijo, Fase fase) {
    // The maximum is taken only among codes whose first character equals the prefix.
    const auto m = Maximo(db, QStringLiteral("SELECT MAX(") + columna + QStringLiteral(") AS Maximo From ") + Tabla +
                                  QStringLiteral(" WHERE (SUBSTRING(") + columna + QStringLiteral(", 1, 1) = '") +
                                  prefijo + QStringLiteral("') "));
    // No row at all: no code can be made from this prefix.
    if (!m) return QString();
    QString codigo;
    // Nothing stored under the prefix yet. A letter starts at the letter and "1", and a digit
    // starts at the digit and "000", so "1" gives 1000. A blank prefix gets no starting code,
    // which sends CodigoCuatro on to the digits.
    if (m->IsNull()) {
        if (fase == Fase::Letra) codigo = prefijo + QStringLiteral("1");
        else if (fase == Fase::Digito) codigo = prefijo + QStringLiteral("000");
    } else {
        const QString texto = m->toString();
        // Blank: the number after the blank plus one, with a blank in front again. A maximum of "
        // 999" gives " 1000", which is five characters and is rejected below. Letter: "B041" gives
        // "B42", which CodigoCuatro pads back to three digits. Digit: "1999" gives "2000".
        if (fase == Fase::Blanco) codigo = u' ' + SinBlancos(gUtil().ValorNumero(Variant(texto)) + Currency(1));
        else if (fase == Fase::Letra) codigo = prefijo + QString::number(NumeroDeCodigo(Mid(texto, 2)) + 1);
        else codigo = QString::number(NumeroDeCodigo(texto) + 1);
    }
    // More than four characters means the prefix is full. The empty result tells CodigoCuatro to
    // move on to the next prefix.
    return codigo.size() > 4 ? QString() : codigo;
}

// The next free four-character code: a blank prefix continues the right-justified numbers,
// then plain numbers 1000 to 9999, then a letter and three digits. "" when all are used.
QString CodigoCuatro(DB_Dll& db, const QString& Tabla, const QString& columna) {
    // Blank-prefixed codes come first. When they are full or absent, the prefix stays blank and
    // the digit loop starts at '1'.
    QString codigo = CodigoConPrefijo(db, Tabla, columna, u' ', Fase::Blanco);
    QChar prefijo = u' ';
    // Digits 1 to 9 in turn. A result that starts with another digit has overflowed into the next
    // prefix: "1999" plus one is "2000" under '1'. That result is dropped, and the next digit is
    // asked for its own maximum.
    for (char d = '1'; d <= '9'; ++d) {
        if (codigo.isEmpty()) {
            prefijo = QLatin1Char(d);
            codigo = CodigoConPrefijo(db, Tabla, columna, prefijo, Fase::Digito);
        }
        if (codigo.isEmpty()) continue;
        if (codigo.at(0) != prefijo) codigo.clear();  // the number outgrew its prefix
        else break;
    }
    // Also runs when a code was already found. Then the first inner pass only rewrites the part
    // after the first character as three digits, so " 12" becomes " 012", "B42" becomes "B042" and
    // "2000" is unchanged.
    for (const char desde : {'A', 'a'}) {
        for (char l = desde; l < desde + 26; ++l) {
            // A letter is queried only while no code is held. The first letter that yields at most
            // four characters wins, so "A999" plus one gives "A1000", which is rejected, and the
            // search moves on to 'B'.
            if (codigo.isEmpty()) codigo = CodigoConPrefijo(db, Tabla, columna, QLatin1Char(l), Fase::Letra);
            if (!codigo.isEmpty()) {
                codigo = codigo.left(1) + QStringLiteral("%1").arg(int(gUtil().ValorNumero(Variant(Mid(codigo, 2))).RoundToInteger()), 3, 10, QLatin1Char('0'));
                break;
            }
        }
    }
    // Empty when every blank, digit and letter prefix is used.
    return codigo;
}

QString CodigoTablaCuatro(DB_Dll& db, const TablaCuatro& t, const QString& Tabla, const QString& valor,
                          const std::function<void(const QString&)>& antes) {
    const QString columna = QString::fromLatin1(t.columna);
    // Looks the description up, and the found row gives the code from the kind's column. Guardar
    // also gets this lookup, to pick up a code another workstation stored for the same description
    // meanwhile.
    const auto buscar = [&]() -> std::optional<QString> {
        ado::Recordset rs;
        if (!db.ExisteEnTablaST(Tabla, valor, QStringLiteral("descripcion"), &rs, Variant(8), QString(), false))
            return std::nullopt;
        return rs.Fields().Item(columna).Value().toString();
    };
    // A description that is already stored keeps its code, and nothing is inserted.
    if (auto existente = buscar()) return *existente;
    return Guardar(
        db, antes,
        [&] {
            const QString codigo = CodigoCuatro(db, Tabla, columna);
            // Rubros and units get FormatoCodigo to width 4; brands keep the text as CodigoCuatro
            // built it.
            return t.ajustar ? gUtil().FormatoCodigo(codigo, 4) : codigo;
        },
        [&](const QString& codigo) {
            return QStringLiteral("insert into ") + Tabla + QString::fromLatin1(t.columnasInsert) +
                   db.SQLValue(Variant(codigo)) + u',' + db.SQLValue(Variant(valor)) + u')';
        },
        buscar);
}

// ---- Families: two digits per level ----

QString CodigoFamilia(DB_Dll& db, const QString& Tabla, QString& valor,
                      const std::function<void(const QString&)>& antes) {
    // The levels of a family path are split on a single separator character decoded through
    // Texto1252.
    const QString separador = Texto1252::Decodificar(QByteArray(1, char(0xFF)));
    const QStringList niveles = valor.split(separador);
    QString codigo;
    QString padre;
    // Each level's code is two characters longer than the one before: width 2 at the first level,
    // 4 at the second, and so on. The width comes from the position i, so a skipped empty level
    // still counts toward it.
    for (int i = 0; i < niveles.size(); ++i) {
        // The caller's variable is overwritten with each trimmed level. The lambdas read it by
        // reference, and it ends holding the trimmed last level even when that level is empty.
        valor = Trim(niveles.at(i));
        if (valor.isEmpty()) continue;
        const int w = 2 * (i + 1);
        const QString ancho = QString::number(w);
        // A description matches only among codes of this level's width. The condition does not
        // check the parent's code.
        const auto buscar = [&]() -> std::optional<QString> {
            ado::Recordset rs;
            const QString condicion = QStringLiteral(" where Descripcion = ") + db.SQLValue(Variant(valor)) +
                                      QStringLiteral(" and len(ltrim(rtrim(idfamilia))) = ") + ancho;
            if (!db.ExisteEnTablaST(Tabla, valor, QStringLiteral("Descripcion"), &rs, Variant(8), condicion, false))
                return std::nullopt;
            return rs.Fields().Item(QStringLiteral("IdFamilia")).Value().toString();
        };
        // The maximum is taken among codes of this width whose first padre.size() characters equal
        // the parent's code. At the first level it is taken among all codes of width 2.
        const auto siguiente = [&]() -> QString {
            QString sql = QStringLiteral("SELECT MAX(Idfamilia) AS Maximo From ") + Tabla + QStringLiteral(" WHERE ");
            if (!padre.isEmpty())
                sql += QStringLiteral("substring(idfamilia,1,") + QString::number(padre.size()) +
                       QStringLiteral(") = ") + db.SQLValue(Variant(padre)) + QStringLiteral(" and ");
            sql += QStringLiteral("LEN(LTRIM(RTRIM(Idfamilia))) = ") + ancho + u' ';
            const auto m = Maximo(db, sql);
            int64_t n = 1;
            if (m && !m->IsNull()) {
                const QString maximo = Trim(m->toString());
                // The number is the part after the parent's code. With parent "03" and maximum
                // "0307", the part is 7, plus one is 8, and the code is "0308". At the first
                // level, a maximum of "12" gives "13".
                n = NumeroDeCodigo(padre.isEmpty() ? maximo : Mid(maximo, int(padre.size()) + 1)) + 1;
            }
            // A level holds two digits: the hundredth family under one parent has no code.
            const QString numero = QStringLiteral("%1").arg(n, padre.isEmpty() ? w : 2, 10, QLatin1Char('0'));
            if (numero.size() > (padre.isEmpty() ? w : 2)) return QString();
            return Trim(padre + numero);
        };
        if (auto existente = buscar()) {
            codigo = *existente;
        } else {
            codigo = Guardar(
                db, antes, siguiente,
                [&](const QString& c) {
                    return QStringLiteral("insert into ") + Tabla + QStringLiteral("(idfamilia,descripcion) values(") +
                           db.SQLValue(Variant(c)) + u',' + db.SQLValue(Variant(valor)) + u')';
                },
                buscar);
            // A level that cannot be coded ends the whole path with empty, so no deeper level is
            // made under a parent that has no code.
            if (codigo.isEmpty()) return QString();
        }
        // The code found or made becomes the parent of the next level; after the loop, the last
        // one is returned.
        padre = codigo;
    }
    return codigo;
}

// ---- Colours and sizes: rows of the configuration table ----

QString CodigoColorTalle(DB_Dll& db, bool color, const QString& Tabla, const QString& valor,
                         const std::function<void(const QString&)>& antes) {
    const QString nombre = Trim(valor);
    // A blank name gives empty, and no query is run.
    if (nombre.isEmpty()) return QString();
    // Colours and sizes share TA_CONFIGURACION and are told apart by the key prefix. The key
    // stored is that prefix followed by the name.
    const QString clave = color ? QStringLiteral("COLOR_ART_") : QStringLiteral("TALLE_ART_");
    const auto buscar = [&]() -> std::optional<QString> {
        ado::Recordset rs;
        Leer(db,
             QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE VALOR = ") + db.SQLValue(Variant(nombre)) +
                 QStringLiteral(" AND CLAVE LIKE '") + clave + QStringLiteral("%'"),
             rs);
        // No row: the name is not stored yet.
        if (rs.Bof()) return std::nullopt;
        return gUtil().LeerCampo(rs.Fields().Item(QStringLiteral("Descripcion"))).toString();
    };
    if (auto existente = buscar()) return *existente;
    return Guardar(
        db, antes,
        [&] {
            // The next number is one above the highest Descripcion among keys that start with the
            // kind name as passed in Tabla, followed by "_ART_". Mid skips the first character of
            // that maximum before the number is read.
            const auto m = Maximo(db, QStringLiteral("SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE "
                                                     "CLAVE LIKE '") +
                                          Tabla + QStringLiteral("_ART_%' "));
            QString numero = QStringLiteral("1");
            if (m && !m->IsNull())
                numero = SinBlancos(gUtil().ValorNumero(Variant(Mid(m->toString(), 2))) + Currency(1));
            return gUtil().FormatoCodigo(gUtil().FormatoCodigo(numero, 25), 25);
        },
        [&](const QString& codigo) {
            // Each row stores the group 'DATOS', the key, the name as Valor and the code as
            // Descripcion, which is the column buscar reads back.
            return (color ? QStringLiteral("insert into TA_CONFIGURACION(Grupo,Clave,Valor,Descripcion) values('DATOS',")
                          : QStringLiteral("insert into TA_CONFIGURACION (Grupo,Clave,Valor,Descripcion) values('DATOS',")) +
                   db.SQLValue(Variant(clave + nombre)) + u',' + db.SQLValue(Variant(nombre)) + u',' +
                   db.SQLValue(Variant(codigo)) + u')';
        },
        buscar);
}

// ---- Sex or side mark: one letter, nothing stored ----

QString MarcaSexo(const QString& valor) {
    // Compared after upper-casing, so "masculino" matches. Nothing is read or stored. An empty
    // text matches the second list and gives "F", and any unmatched text gives "U".
    const QString v = valor.toUpper();
    for (const char* m : {"M", "MASCULINO", "MAN", "MEN"})
        if (v == QLatin1String(m)) return QStringLiteral("M");
    for (const char* f : {"F", "FEMENINO", "FEMALE", ""})
        if (v == QLatin1String(f)) return QStringLiteral("F");
    for (const char* d : {"D", "DERECHO", "DERECHA"})
        if (v == QLatin1String(d)) return QStringLiteral("D");
    for (const char* i : {"I", "IZQUIERDO", "IZQUIERDA"})
        if (v == QLatin1String(i)) return QStringLiteral("I");
    return QStringLiteral("U");
}

// An exact match of the kind name, ignoring case.
bool Es(const QString& Tabla, const char* nombre) {
    return Tabla.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Runs on the main connection with no hook before the inserts.
QString ElCodigo(const QString& Tabla, QString& valor) { return ElCodigo(gDbPrincipal(), Tabla, valor); }

QString ElCodigo(DB_Dll& db, const QString& Tabla, QString& valor,
                 const std::function<void(const QString& codigo)>& AntesDeInsertar) {
    // Quotes and commas never reach a stored description.
    valor = gUtil().QuitarCaracteres(valor, QStringLiteral("'"), QStringLiteral("\""), QStringLiteral(","));
    // The kinds are tried in a fixed order. The three four-character kinds pass the kTablasCuatro
    // entry at the index matching their branch.
    if (Es(Tabla, "v_ta_tipoarticulo")) return CodigoTablaCuatro(db, kTablasCuatro[0], Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "v_ta_rubros")) return CodigoTablaCuatro(db, kTablasCuatro[1], Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "v_ta_familias")) return CodigoFamilia(db, Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "v_ta_Unidad")) return CodigoTablaCuatro(db, kTablasCuatro[2], Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "Color")) return CodigoColorTalle(db, true, Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "Talle")) return CodigoColorTalle(db, false, Tabla, valor, AntesDeInsertar);
    if (Es(Tabla, "Sexo")) return MarcaSexo(valor);
    // An unknown kind gives empty without a query.
    return QString();
}
