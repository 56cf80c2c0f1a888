/*
 * Shared helpers for the startup code: amount text with regional separators and half-to-even
 * rounding, reading of yes/no words, a field reader by separator, file tests and an all-or-nothing
 * copy, and database lookups for the fiscal period, account rights, the central-admin flag and the
 * server date. FmtMoneda resolves the decimal code through DecimalesDe. It then rounds the
 * four-decimal Currency with RedondearPar into an integer scaled by 10^d, and prints the integer
 * and fraction parts with Digitos. Every database helper goes through gDbPrincipal(), and each
 * closes any recordset it opens itself.
 */
#include "startup/Utilidades.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "platform/Conversiones.h"
#include "platform/Regional.h"
#include "platform/Reloj.h"
#include "platform/ado/Ado.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {
// Codes resolve in order: -1 becomes the configured count, and a configured 0 falls through to the
// locale; 0 becomes the locale's currency digits; -2 becomes 0. For example, -1 with
// gCantidadDecimales "0" gives the locale's digits. A configured -2 also ends up as 0.
int DecimalesDe(const Variant& codigo) {
    int d = int(codigo.toInt64());
    if (d == kDecimalesConfigurados) {
        d = int(Conv::Val(gCantidadDecimales));
        if (d == 0) d = kDecimalesRegionales;
    }
    if (d == kDecimalesRegionales) d = Regional::Actual().digitosMoneda;
    if (d == kSinDecimales) d = 0;
    if (d < 0) throw std::invalid_argument("FmtMoneda: cantidad de decimales no valida");
    return d;
}

// Half-to-even rounding of a four-decimal amount to d decimals, as scaled integer at d.
__int128 RedondearPar(Currency c, int d) {
    // Four or more decimals need no rounding; the value is only scaled up. For example, 1.2345 at
    // d=6 is scaled 12345, which becomes 1234500.
    if (d >= 4) {
        __int128 v = c.Scaled();
        for (int i = 4; i < d; ++i) v *= 10;
        return v;
    }
    // Otherwise divide by f=10^(4-d) and round half to even, away from zero. At d=2, 1.2350 gives
    // q=123, r=50 and f=100; since 2r==f and q is odd, q becomes 124. By the same steps, 1.2250
    // stays at 122 and -1.2350 gives -124.
    int64_t f = 1;
    for (int i = d; i < 4; ++i) f *= 10;
    const int64_t s = c.Scaled();
    int64_t q = s / f;
    int64_t r = s % f;
    if (r < 0) r = -r;
    if (2 * r > f || (2 * r == f && (q % 2 != 0))) q += s < 0 ? -1 : 1;
    return q;
}

// Decimal digits of a non-negative value; FmtMoneda takes the absolute value before calling. The
// digits are built by hand because QString::number has no __int128 overload.
QString Digitos(__int128 v) {
    if (v == 0) return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}
}  // namespace

QString FmtMoneda(const QString& valor, const Variant& decimales, bool miles, int16_t ancho) {
    // Code -3 returns the input untouched, before any parsing or rounding.
    if (decimales.toInt64() == kDecimalesSinFormato) return valor;
    const int d = DecimalesDe(decimales);
    const Regional& reg = Regional::Actual();
    __int128 n = RedondearPar(gUtil().ValorNumero(Variant(valor)), d);
    const bool negativo = n < 0;
    if (negativo) n = -n;
    __int128 p = 1;
    for (int i = 0; i < d; ++i) p *= 10;
    QString entero = Digitos(n / p);
    if (miles)
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, reg.miles);
    QString texto = (negativo ? QStringLiteral("-") : QString()) + entero;
    // The fraction is padded with leading zeros. With d=2 and n=1205, the integer part is 12 and
    // the fraction 5 becomes "05", giving "12,05" with a "," decimal.
    if (d > 0) texto += reg.decimal + Digitos(n % p).rightJustified(d, u'0');
    if (ancho > 0) {
        // The width is capped at 25 before CortarTexto applies it.
        texto = gUtil().CortarTexto(texto, ancho > 25 ? 25 : ancho);
    }
    return texto;
}

QString FmtMoneda(Currency valor, const Variant& decimales, bool miles, int16_t ancho) {
    // Passes through the Variant's text, so the text overload does the rounding.
    return FmtMoneda(Variant(valor).toString(), decimales, miles, ancho);
}

bool ValorLogico(const QString& texto, const Variant& defecto) {
    // An empty text reads as "0", a false word. The comparison runs on the upper-cased text, so
    // "si" is true. A text in neither list takes the default: "QUIZAS" gives true only when
    // defecto is true.
    QString t = texto.isEmpty() ? QStringLiteral("0") : texto.toUpper();
    static const QStringList falsas = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"),
                                       QStringLiteral("NO"), QStringLiteral("N")};
    static const QStringList verdaderas = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                           QStringLiteral("1"), QStringLiteral("SI"), QStringLiteral("S")};
    // A Null or Empty default counts as false.
    const bool porDefecto = !defecto.IsNull() && !defecto.IsEmpty() && defecto.toBool();
    return porDefecto ? !falsas.contains(t) : verdaderas.contains(t);
}

QString FmtFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FmtFecha() { return QStringLiteral("dd/mm/yy"); }
QString FmtHora() { return QStringLiteral("hh:mm"); }

QString ObtieneToken(const QString& texto, int32_t n, const QString& separador) {
    // The separator is matched without regard to case. ObtieneToken("a; b ;c", 2, ";") gives "b",
    // and 4 gives an empty text. With an empty separator, the whole trimmed text is field 1.
    QString resto = texto.trimmed();
    if (resto.isEmpty()) return QString();
    QString campo;
    for (int32_t i = 1;; ++i) {
        const qsizetype pos = separador.isEmpty() ? -1 : resto.indexOf(separador, 0, Qt::CaseInsensitive);
        if (pos < 0) return i == n ? resto.trimmed() : QString();
        campo = resto.left(pos).trimmed();
        resto = resto.mid(pos + separador.size()).trimmed();
        if (i == n) return campo;
        if (resto.isEmpty()) return campo;  // the text ended with a separator
    }
}

// Existence is tested by actually opening the file for reading, so an unreadable file counts as
// absent.
bool PuedeAbrirArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.close();
    return true;
}

bool ExisteArchivo(const QString& ruta) {
    QString r = ruta;
    return PuedeAbrirArchivo(r.remove(u'"'));
}

bool CopiarArchivo(const QString& origen, const QString& destino) {
    if (!ExisteArchivo(origen)) return false;
    QFile in(origen);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // QSaveFile writes to a temporary file and renames it on commit. Refusing the direct-write
    // fallback means that when no temporary can be made, the old destination is left as it was
    // rather than being overwritten in place.
    QSaveFile out(destino);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray bloque;
    // Copies in 64 KiB blocks; a short write abandons the temporary file.
    while (!(bloque = in.read(1 << 16)).isEmpty()) {
        if (out.write(bloque) != bloque.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // An empty read also ends the loop on a read error, so the error is checked here before
    // committing.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

int16_t PeriodoDeFecha(const QDate& fecha) {
    DB_Dll& db = gDbPrincipal();
    // The date at midnight is compared against both ends of the range, inclusive.
    const QString lit = DB_Dll::adodate(QDateTime(fecha, QTime(0, 0)));
    const QString sql = QStringLiteral("SELECT Periodo FROM MV_EJERCICIOS with(nolock) WHERE [FECHA DESDE] <= ") + lit +
                        QStringLiteral(" AND [FECHA HASTA] >= ") + lit;
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // Stays 1 when no fiscal year holds the date or the query does not open.
    int16_t periodo = 1;
    if (rs.State() == ado::adStateOpen) {
        if (!rs.Eof()) periodo = int16_t(Conv::Val(rs[QStringLiteral("Periodo")].Value().toString()));
        db.CierraRecordset(rs);
    }
    return periodo;
}

int16_t PeriodoDeFecha(const QString& fecha) { return PeriodoDeFecha(Conv::CDate(Variant(fecha)).date()); }

bool CuentaHabilitadaUsuario(const QString& usuario, const QString& cuenta) {
    // With blocking off, every account is allowed; a user without a group is allowed as well.
    if (!gBloqueoActivo) return true;
    DB_Dll& db = gDbPrincipal();
    const QString grupo = db.DatosTabla(QStringLiteral("TA_USUARIOS"), usuario, QStringLiteral("GRUPO"),
                                        QStringLiteral("NOMBRE"));
    if (grupo.trimmed().isEmpty()) return true;
    const QString porCuenta = QStringLiteral("CUENTA = ") + db.SQLValue(Variant(cuenta));
    if (db.ExisteEnTabla(QStringLiteral("MA_CUENTAS_USUARIOS"), cuenta, QStringLiteral("CUENTA"), nullptr, Variant(8),
                         porCuenta + QStringLiteral(" AND GRUPOUSER = ") + db.SQLValue(Variant(grupo))))
        return true;
    // An account listed for no group is open to everybody.
    return !db.ExisteEnTabla(QStringLiteral("MA_CUENTAS_USUARIOS"), cuenta, QStringLiteral("CUENTA"), nullptr,
                             Variant(8), porCuenta);
}

bool EsAdminCentral(const QString& usuario) {
    const QString v = gDbPrincipal().DatosTabla(QStringLiteral("TA_USUARIOS"), usuario, QStringLiteral("ADMINCENTRAL"),
                                                QStringLiteral("NOMBRE"));
    // A blank column gives false without going through CBool.
    if (v.trimmed().isEmpty()) return false;
    return Conv::CBool(Variant(v));
}

QDateTime FechaServidor() {
    DB_Dll& db = gDbPrincipal();
    ado::Recordset rs;
    QDateTime fecha;
    try {
        // Asks the server for its own current time with getDate().
        db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly);
        if (rs.State() == ado::adStateOpen && !rs.Eof()) {
            const Variant& v = rs[QStringLiteral("fecha")].Value();
            fecha = v.tipo() == Variant::Tipo::Fecha ? v.toDateTime() : Conv::CDate(v);
            // Rebuilding the time from hours, minutes and seconds drops the milliseconds.
            if (fecha.isValid()) fecha.setTime(QTime(fecha.time().hour(), fecha.time().minute(), fecha.time().second()));
        }
    } catch (...) {
        // Any failure leaves the date invalid, so the fallbacks below apply.
        fecha = QDateTime();
    }
    try {
        if (rs.State() == ado::adStateOpen) db.CierraRecordset(rs);
    } catch (...) {
    }
    if (fecha.isValid()) return fecha;
    // Fallback order: the server's date, then FECHAOPERHASTA when the option is on and that value
    // is a date, then the local clock.
    if (gUtilizarFechaDia) {
        const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA"));
        if (Conv::IsDate(hasta)) return Conv::CDate(Variant(hasta));
    }
    return Reloj::Ahora();
}

void RecuperaColorDB(QWidget*, const QString&) {}
