/*
 * Parses a selection formula left to right, using one reader that holds the formula and a shared
 * position. Condicion reads terms separated by AND. Termino checks {TABLE.FIELD} against the
 * report's table and its columns, and Literal reads the value after =. Every value is written
 * again through SQLValue, and the first deviation throws kErrorReporte with a 1-based position.
 * For table Ventas, {Ventas.Nota} = 'a''b' and {Ventas.Cod}='x' gives [Nota] = 'a''b' AND [Cod] =
 * 'x'.
 */
#include "data/FormulaSeleccion.h"

#include "data/DB_Dll.h"
#include "support/Q2Reportes.h"
#include "platform/Conversiones.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
class Lector {
public:
    Lector(const QString& formula, const QString& tabla, DB_Dll& db) : f_(formula), tabla_(tabla.trimmed()), db_(db) {}

    QString Condicion() {
        Blancos();
        if (Fin()) return QString();
        QString condicion;
        for (;;) {
            condicion += Termino();
            const int blancos = Blancos();
            if (Fin()) return condicion;
            // AND may be in any case but must have blanks on both sides, so {T.a} = 1AND is
            // refused.
            if (blancos == 0 || f_.mid(i_, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0)
                Rechazar(QStringLiteral("texto de más después de un término"));
            i_ += 3;
            if (Blancos() == 0) Rechazar(QStringLiteral("se esperaba un término después de AND"));
            condicion += QStringLiteral(" AND ");
        }
    }

private:
    [[noreturn]] void Rechazar(const QString& motivo) const {
        throw ErrVb(kErrorReporte, QStringLiteral("Fórmula de selección no válida (") + motivo +
                                       QStringLiteral(") en la posición ") + QString::number(i_ + 1) + u'.');
    }
    bool Fin() const { return i_ >= f_.size(); }
    int Blancos() {
        int n = 0;
        for (; !Fin() && f_[i_].isSpace(); ++i_) ++n;
        return n;
    }

    // {TABLE.FIELD} = literal
    QString Termino() {
        if (Fin() || f_[i_] != u'{') Rechazar(QStringLiteral("se esperaba {TABLA.CAMPO}"));
        const qsizetype cierre = f_.indexOf(u'}', i_);
        if (cierre < 0) Rechazar(QStringLiteral("falta la llave de cierre"));
        const QString nombre = f_.mid(i_ + 1, cierre - i_ - 1);
        const qsizetype punto = nombre.indexOf(u'.');
        const QString tabla = punto < 0 ? QString() : nombre.left(punto).trimmed();
        const QString campo = punto < 0 ? QString() : nombre.mid(punto + 1).trimmed();
        if (tabla.compare(tabla_, Qt::CaseInsensitive) != 0) Rechazar(QStringLiteral("la tabla no es ") + tabla_);
        // Brackets and quotes never reach a name; the column must be the table's.
        static const QRegularExpression kNombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ -]*$"));
        if (!kNombre.match(campo).hasMatch() || !db_.ExisteCampoDB(tabla_, campo))
            Rechazar(QStringLiteral("no existe la columna ") + campo);
        i_ = cierre + 1;
        Blancos();
        if (Fin() || f_[i_] != u'=') Rechazar(QStringLiteral("sólo se admite el operador ="));
        ++i_;
        Blancos();
        return u'[' + campo + QStringLiteral("] = ") + Literal();
    }

    QString Literal() {
        if (Fin()) Rechazar(QStringLiteral("falta el valor"));
        if (f_[i_] == u'\'') {
            QString texto;
            for (++i_;; ++i_) {
                if (Fin()) Rechazar(QStringLiteral("falta la comilla de cierre"));
                if (f_[i_] == u'\'') {
                    // A doubled quote is one quote of the text; the loop's increment then steps
                    // over the second.
                    if (i_ + 1 < f_.size() && f_[i_ + 1] == u'\'') {
                        texto += u'\'';
                        ++i_;
                        continue;
                    }
                    ++i_;
                    return db_.SQLValue(Variant(texto), QStringLiteral("'"));
                }
                texto += f_[i_];
            }
        }
        // Anchored at the current position: an optional minus, digits and an optional fraction,
        // with no exponent. In 1.5e3 only 1.5 is read, and e3 is then refused as extra text.
        static const QRegularExpression kNumero(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
        const auto m = kNumero.match(f_, i_, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) Rechazar(QStringLiteral("el valor no es un texto entre comillas ni un número"));
        i_ += m.capturedLength();
        // Numbers are written as four-decimal fixed point, so they must fit in it.
        constexpr double kMaximo = 9e14;
        bool ok = false;
        if (m.captured(1).isEmpty()) {
            // Integers too long for a 64-bit value fail toLongLong and are refused as out of
            // range.
            const qlonglong n = m.captured().toLongLong(&ok);
            if (!ok || n > qlonglong(kMaximo) || n < -qlonglong(kMaximo)) Rechazar(QStringLiteral("número fuera de rango"));
            return db_.SQLValue(Variant(n), QStringLiteral("@"));
        }
        // The C locale reads . as the decimal point, whatever the system locale is.
        const double d = QLocale::c().toDouble(m.captured(), &ok);
        if (!ok || d > kMaximo || d < -kMaximo) Rechazar(QStringLiteral("número fuera de rango"));
        return db_.SQLValue(Variant(d), QStringLiteral("@"));
    }

    const QString& f_;
    const QString tabla_;
    DB_Dll& db_;
    qsizetype i_ = 0;
};
}  // namespace

QString CondicionDeFormula(const QString& formula, const QString& tabla, DB_Dll& db) {
    return Lector(formula, tabla, db).Condicion();
}
