/*
 * Builds the INSERT for one MV_ASIENTOSCCOSTO row and reads such statements back.
 * ImporteDeScriptCCosto cuts a script into lines, finds each statement's column list and VALUES
 * list with the quote-aware helpers Parentesis and Items, and adds up the values that stand under
 * Importe. ScriptCCostoCoincide compares that sum with a line's amount. Nothing is kept between
 * calls.
 */
#include "costcentres/SentenciaCCosto.h"

#include "data/Citado.h"
#include "data/DB_Dll.h"
#include "platform/Conversiones.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Wraps a value in single quotes after passing its content through Comillas.
QString Texto(const QString& v) { return u'\'' + Comillas(v) + u'\''; }

// The items of a parenthesised list, split at the commas that stand outside quotes.
QStringList Items(const QString& lista) {
    QStringList items;
    QString actual;
    bool enComillas = false;
    for (QChar c : lista) {
        // A doubled quote inside a literal flips the flag twice, so it is still read as inside the
        // quotes.
        if (c == u'\'') enComillas = !enComillas;
        if (c == u',' && !enComillas) {
            items << actual.trimmed();
            actual.clear();
        } else {
            actual += c;
        }
    }
    // The last item is always added, so an empty list gives one empty item, and "'a,b', 5" gives
    // "'a,b'" and "5".
    items << actual.trimmed();
    return items;
}

// The text between the first "(" at or after `desde` and its closing ")" (quotes respected).
QString Parentesis(const QString& s, qsizetype desde, qsizetype* fin) {
    // With no "(" or no closing ")" the result is empty and `fin` is left as the caller set it.
    const qsizetype abre = s.indexOf(u'(', desde);
    if (abre < 0) return QString();
    bool enComillas = false;
    for (qsizetype i = abre + 1; i < s.size(); ++i) {
        // The first ")" outside quotes ends the text; an inner "(" is not counted.
        if (s[i] == u'\'') enComillas = !enComillas;
        else if (s[i] == u')' && !enComillas) {
            if (fin) *fin = i;
            return s.mid(abre + 1, i - abre - 1);
        }
    }
    return QString();
}

}  // namespace

QString SentenciaAsientoCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                               const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                               const QString& Cuenta, const QString& Secuencia, const QString& CCosto,
                               const Variant& Porcentaje, const Variant& Importe) {
    // CDate reads the header's day-first text; the same date gives both the date literal and
    // MES_OPERATIVO.
    const QDateTime fecha = Conv::CDate(Variant(Fecha));
    const DB_Dll& db = gDbPrincipal();
    // The order of the values must match the column list below, position by position;
    // NumeroAsiento and Secuencia go in unquoted, so placeholders stay bare.
    const QStringList valores = {
        Texto(Periodo), NumeroAsiento, Texto(DH), Texto(TipoReg), Texto(Moneda), DB_Dll::adodate(fecha),
        QString::number(fecha.date().month()), Texto(Cuenta), Secuencia, Texto(CCosto),
        db.SQLValue(Porcentaje, QStringLiteral("@")), db.SQLValue(Importe, QStringLiteral("@")),
    };
    return QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (") +
           QStringLiteral("PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,Fecha,") +
           QStringLiteral("MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe)") + QStringLiteral(" VALUES (") +
           valores.join(u',') + u')';
}

Currency ImporteDeScriptCCosto(const QString& script) {
    Currency suma;
    // Each run of CR and LF ends a statement, so every line is read on its own and blank lines
    // give nothing.
    const QStringList sentencias = script.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& s : sentencias) {
        const qsizetype tabla = s.indexOf(QStringLiteral("MV_ASIENTOSCCOSTO"), 0, Qt::CaseInsensitive);
        if (tabla < 0) continue;
        qsizetype finColumnas = -1;
        // The column list is the first parenthesis after the table name; finColumnas stays -1 when
        // it never closes.
        const QStringList columnas = Items(Parentesis(s, tabla, &finColumnas));
        if (finColumnas < 0) continue;
        // VALUES is sought only after the column list.
        const qsizetype values = s.indexOf(QStringLiteral("VALUES"), finColumnas, Qt::CaseInsensitive);
        if (values < 0) continue;
        const QStringList valores = Items(Parentesis(s, values, nullptr));
        // Columns and values are paired by position, up to the shorter of the two lists.
        for (qsizetype i = 0; i < columnas.size() && i < valores.size(); ++i) {
            if (columnas[i].compare(QStringLiteral("Importe"), Qt::CaseInsensitive) != 0) continue;
            // A value that Currency::Parse does not accept adds nothing.
            if (const auto v = Currency::Parse(valores[i])) suma += *v;
        }
    }
    return suma;
}

bool ScriptCCostoCoincide(const QString& script, Currency importe) {
    // A script without any cost-centre statement, an empty one included, always matches.
    if (!script.contains(QStringLiteral("MV_ASIENTOSCCOSTO"), Qt::CaseInsensitive)) return true;
    Currency diferencia = ImporteDeScriptCCosto(script) - importe;
    if (diferencia < Currency()) diferencia = -diferencia;
    // The bound is exclusive: a difference of exactly the tolerance fails.
    return diferencia < Currency::FromScaled(5000);
}
