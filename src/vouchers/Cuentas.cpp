/*
 * Answers questions about accounts, cheques and chequebooks by reading tables and views through
 * AbrirLectura and TieneFila, which raise on a failed open instead of showing a dialog. The
 * account class tests first find the account row by Codigo or CodigoOpcional. They give back its
 * trimmed description and compare its trimmed MedioDePago with the accepted class codes. The bank
 * helpers derive the width of a bank number from the chart-of-accounts levels and map between bank
 * codes and chequebook accounts. ChequeSigueEnCartera instead reads on the connection it is given,
 * with locking hints, for use inside a transaction.
 */
#include "vouchers/Cuentas.h"

#include "vouchers/Lectura.h"
#include "vouchers/PlanCuentas.h"

#include "data/DB_Dll.h"
#include "support/Q2Util.h"
#include "startup/Configuracion.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"

#include <QStringList>
#include <initializer_list>

namespace {

// Typed values reach SQL quoted by SQLValue with a single quote.
QString Texto(const QString& valor) { return gDbPrincipal().SQLValue(Variant(valor), QStringLiteral("'")); }

QString Campo(ado::Recordset& rs, const QString& nombre) { return gUtil().LeerCampo(rs[nombre]).toString(); }

// ---- ExisteCuenta ----

bool BuscaCuentaPor(const QString& columna, const QString& codigo, ado::Recordset& rs, bool soloLectura) {
    // The code is compared as given, not trimmed, so leading blanks take part in the match.
    const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock) WHERE ") + columna +
                        QStringLiteral(" = ") + Texto(codigo);
    // Read-only gives a forward-only read-only cursor. Otherwise the cursor is dynamic with an
    // optimistic lock, so the caller may edit the row that was found.
    if (soloLectura) AbrirLectura(sql, rs, ado::adOpenForwardOnly, ado::adLockReadOnly);
    else AbrirLectura(sql, rs, ado::adOpenDynamic, ado::adLockOptimistic);
    return TieneFila(rs);
}

// ---- Class tests ----

enum class Columna { Codigo, CodigoOpcional };

// One account row by a trimmed column, as the data layer's table test reads it.
bool BuscaPorColumna(Columna columna, const QString& valor, ado::Recordset& rs) {
    const QString nombre = columna == Columna::Codigo ? QStringLiteral("Codigo") : QStringLiteral("CodigoOpcional");
    // Variant(8) selects the trimmed text comparison, and the final true asks for a read-only open
    // of the recordset passed in.
    return gDbPrincipal().ExisteEnTabla(QStringLiteral("ma_cuentas"), valor, nombre, &rs, Variant(8), QString(), true);
}

bool ClaseAceptada(ado::Recordset& rs, std::initializer_list<const char*> aceptadas) {
    // Example: a stored class " ch " trims to "ch" and matches an accepted "CH".
    const QString clase = Conv::Trim(Campo(rs, QStringLiteral("MedioDePago")));
    for (const char* a : aceptadas)
        if (clase.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The tests by code or optional code (cheques, cards): a non-empty account code is looked up by
// Codigo; otherwise a non-blank typed code by CodigoOpcional.
bool PruebaClase(const QString& codigo, QString& descripcion, const QString& cuenta,
                 std::initializer_list<const char*> aceptadas) {
    ado::Recordset rs;
    bool hallada;
    // A non-empty account code wins even when a typed code is also present.
    if (!cuenta.isEmpty()) {
        hallada = BuscaPorColumna(Columna::Codigo, Conv::Trim(cuenta), rs);
    } else {
        const QString tipeado = Conv::Trim(codigo);
        // With no account and nothing typed, the answer is false without a query, and the
        // description is left untouched.
        if (tipeado.isEmpty()) return false;
        hallada = BuscaPorColumna(Columna::CodigoOpcional, tipeado, rs);
    }
    if (!hallada) return false;
    // The description is set before the class test, so an account of another class still gives it
    // back.
    descripcion = Conv::Trim(Campo(rs, QStringLiteral("Descripcion")));
    return ClaseAceptada(rs, aceptadas);
}

// ---- Banks ----

// Width of the bank number that follows the heading: the width of the level below the one the
// heading's length ends.
int16_t AnchoNumeroBanco(const QString& titulo) {
    // The chart's digits and positions are read again on each call, before the level table below
    // is built from them.
    LeeDigitosPlanCuentas();
    LeePosicionesPlanCuentas();
    const int largo = int(titulo.size());
    // The table pairs each level's total length with the digits of the next level down. Example:
    // with gLargoRubro 5 and gDigitosSubRubro 3, a 5-character heading gives a 3-digit bank
    // number.
    const struct {
        int16_t largo, ancho;
    } niveles[] = {
        {gLargoCapitulo, gDigitosSubCapitulo}, {gLargoSubCapitulo, gDigitosRubro}, {gLargoRubro, gDigitosSubRubro},
        {gLargoSubRubro, gDigitosCuenta},      {gLargoCuenta, gDigitosSubCuenta},
    };
    // The first level whose length equals the heading's wins.
    for (const auto& n : niveles)
        if (largo == n.largo) return n.ancho;
    MsgBox(QStringLiteral("Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al "
                          "intentar asignar la cuenta Banco"),
           vbCritical + vbOKOnly, QStringLiteral("Atencion"));
    // With width 0, BancoDeCuenta never takes its short-code exit and always looks the code up.
    return 0;
}

bool ChequeraDeCuenta(const QString& cuenta, ado::Recordset& rs, bool sinBloqueo) {
    // The lock hint is optional: BancoDeCuenta reads without it and CuentaDeBanco with it. A
    // chequebook matches on either its current or its deferred account.
    const QString sql = QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS") +
                        (sinBloqueo ? QStringLiteral(" with(nolock)") : QString()) +
                        QStringLiteral(" WHERE CuentaBanco = ") + Texto(cuenta) +
                        QStringLiteral(" OR CuentaBancoDiferido = ") + Texto(cuenta);
    AbrirLectura(sql, rs);
    return TieneFila(rs);
}

}  // namespace

bool ExisteCuenta(QString& codigo, ado::Recordset* rs, bool soloLectura, bool& opcional) {
    ado::Recordset propio;
    ado::Recordset& r = rs ? *rs : propio;
    const QString codigoCol = QStringLiteral("Codigo");
    const QString opcionalCol = QStringLiteral("CodigoOpcional");
    // Example: flag false, and the code is not in Codigo but is in CodigoOpcional. The second
    // search finds it, the flag turns true, and the code becomes the account's real Codigo.
    if (BuscaCuentaPor(opcional ? opcionalCol : codigoCol, codigo, r, soloLectura)) {
        codigo = Campo(r, QStringLiteral("codigo"));
        return true;
    }
    // With the flag true and a match only by Codigo, the code already is the real one. It is not
    // rewritten, and the flag stays true.
    if (opcional) return BuscaCuentaPor(codigoCol, codigo, r, soloLectura);
    if (!BuscaCuentaPor(opcionalCol, codigo, r, soloLectura)) return false;
    opcional = true;
    codigo = Campo(r, QStringLiteral("codigo"));
    return true;
}

bool EsCuentaEfectivoORetencion(const QString& codigo, QString& descripcion, const QString& cuenta) {
    // The description is cleared first, unlike the other class tests, so a miss leaves it empty.
    descripcion.clear();
    ado::Recordset rs;
    bool hallada;
    if (!cuenta.isEmpty()) {
        hallada = BuscaPorColumna(Columna::Codigo, Conv::Trim(cuenta), rs);
    } else {
        QString tipeado = Conv::Trim(codigo);
        if (tipeado.isEmpty()) return false;
        // Cash and retentions search by optional code first, then by Codigo through ExisteCuenta.
        // The copy of the typed code that ExisteCuenta may rewrite is then dropped.
        bool opcional = true;
        hallada = ExisteCuenta(tipeado, &rs, true, opcional);
    }
    if (!hallada) return false;
    descripcion = Conv::Trim(Campo(rs, QStringLiteral("Descripcion")));
    return ClaseAceptada(rs, {"EF", "RI", "RG", "RB", "RO"});
}

bool EsCuentaCheques(const QString& codigo, QString& descripcion, const QString& cuenta) {
    return PruebaClase(codigo, descripcion, cuenta, {"CH"});
}

bool EsCuentaTarjeta(const QString& codigo, QString& descripcion, const QString& cuenta) {
    return PruebaClase(codigo, descripcion, cuenta, {"TJ"});
}

bool EsCuentaMedioDC(const QString& codigo, QString& cuenta, const QString& /*sinUso*/, QString& descripcion) {
    ado::Recordset rs;
    // Here the typed code wins over the account code, the reverse of PruebaClase. With both empty,
    // an empty trimmed Codigo is looked up.
    const bool hallada = !codigo.isEmpty() ? BuscaPorColumna(Columna::CodigoOpcional, Conv::Trim(codigo), rs)
                                           : BuscaPorColumna(Columna::Codigo, Conv::Trim(cuenta), rs);
    if (!hallada) return false;
    descripcion = Conv::Trim(Campo(rs, QStringLiteral("Descripcion")));
    // The account code is given back trimmed even when the class then fails to match.
    cuenta = Conv::Trim(Campo(rs, QStringLiteral("codigo")));
    return ClaseAceptada(rs, {"DC"});
}

bool BuscaChequeEnCartera(const QString& banco, const QString& numero, ado::Recordset& rs, Currency importe) {
    // The bank code is formatted to 4 characters and the number trimmed, both quoted.
    const QString sql = QStringLiteral("SELECT * FROM V_ChequesEnCartera with(nolock) WHERE IdBanco = ") +
                        Texto(gUtil().FormatoCodigo(banco, 4)) + QStringLiteral(" AND NroComprobanteBancario = ") +
                        Texto(Conv::Trim(numero));
    AbrirLectura(sql, rs);
    if (!TieneFila(rs)) return false;
    // Several cheques can share a bank and number. With an amount, rows are scanned forward for
    // the first cheque of that amount, and when none matches, the recordset returns to the first
    // row. An amount of 0 or less keeps the first row.
    if (importe > Currency(0) && rs.RecordCount() > 1) {
        while (!rs.Eof() && gUtil().ValorNumero(rs[QStringLiteral("Importe")].Value()) != importe) rs.MoveNext();
        if (rs.Eof()) rs.MoveFirst();
    }
    return true;
}

bool ChequeSigueEnCartera(DB_Dll& db, const QString& banco, const QString& numero, Currency importe) {
    // Counting returns a single value, and unlike BuscaChequeEnCartera the amount is part of the
    // match, written with "@" like the other numeric literals.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM V_ChequesEnCartera WITH (UPDLOCK, HOLDLOCK) WHERE IdBanco = ") +
        db.SQLValue(Variant(gUtil().FormatoCodigo(banco, 4))) + QStringLiteral(" AND NroComprobanteBancario = ") +
        db.SQLValue(Variant(Conv::Trim(numero))) + QStringLiteral(" AND IMPORTE = ") +
        db.SQLValue(Variant(importe), QStringLiteral("@"));
    // The connection's own read: no dialog and no pending events while the transaction is open.
    return db.Cnn().ExecuteRecordset(sql)->Valor(0).toInt64() > 0;
}

QString BancoDeCuenta(const QString& cuenta, const Variant&, const Variant&) {
    // The two Variant arguments are not read. Example: with a width of 3, the code "12" is
    // returned as it stands without a query.
    const int16_t ancho = AnchoNumeroBanco(Cfg(QStringLiteral("TituloBancos"), QStringLiteral("DATOS")));
    if (Conv::Trim(cuenta).size() < ancho) return cuenta;
    ado::Recordset rs;
    if (!ChequeraDeCuenta(cuenta, rs, false)) return cuenta;
    // The IdBanco of the first matching chequebook row, read straight from the field.
    return rs[QStringLiteral("IdBanco")].Value().toString();
}

QString CuentaDeBanco(const QString& texto, bool diferido, bool esCuenta) {
    QString titulo = Cfg(QStringLiteral("TituloBancos"), QStringLiteral("DATOS"));
    // Both the text and the heading are trimmed before their lengths are compared; a longer text
    // is treated as an account already.
    if (esCuenta || Conv::Trim(texto).size() > Conv::Trim(titulo).size()) {
        ado::Recordset rs;
        return ChequeraDeCuenta(texto, rs, true) ? texto : QString();
    }
    // The deferred heading replaces the current one before the width is worked out, so the width
    // and the prefix both follow it.
    if (diferido) titulo = Cfg(QStringLiteral("TITULOBANCOSDIFERIDO"), QStringLiteral("DATOS"));
    const int16_t ancho = AnchoNumeroBanco(titulo);
    const QString ceros = Conv::StringOf(ancho, u'0');
    // Numeric codes are left-padded with zeros to the width, so width 3 and "7" gives "007"; other
    // texts go through Format with the zero mask.
    const QString numero = gUtil().EsCodigoNumerico(texto) ? Conv::Right(ceros + Conv::Trim(texto), ancho)
                                                           : Conv::Format(Variant(texto), ceros);
    ado::Recordset rs;
    // The chequebook is found by the bank code formatted to 4 characters, whatever the number
    // width is.
    AbrirLectura(QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS with(nolock) WHERE IdBanco = ") +
                     Texto(gUtil().FormatoCodigo(texto, 4)),
                 rs);
    if (!TieneFila(rs)) return titulo + numero;
    return Campo(rs, diferido ? QStringLiteral("CuentaBancoDiferido") : QStringLiteral("CuentaBanco"));
}
