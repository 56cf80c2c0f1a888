/*
 * Maps a grid field's tag, the movement's side and its mode to a kind of lookup, and gives each
 * kind its SELECT or table, extra condition and key column. It also builds the cheques-in-hand
 * query, either for all units or for one business unit. Finally it splits a cheque's list key,
 * "account/number/bank/amount", and a cheque number, "series-number", back into their parts.
 */
#include "movements/ConsultasCampo.h"

#include "data/Citado.h"
#include "platform/Conversiones.h"
#include "platform/Nombres.h"

namespace {

// Cheque deposits count as a cash mode, so their bank field lists banks rather than bank accounts.
bool EsModoCaja(ModoMovimiento m) {
    return m == ModoMovimiento::CreditoCaja || m == ModoMovimiento::DebitoCaja || m == ModoMovimiento::DepositoCheques;
}
}  // namespace

ConsultaCampo ElegirConsulta(const QString& tag, const QString& debeHaber, ModoMovimiento modo) {
    if (Es(tag, "Variable")) {
        // Money entering the box is counted in cash or cheques; money leaving it may be
        // cheques the box holds.
        if (debeHaber != QLatin1String("H")) return ConsultaCampo::CuentasMedioPago;
        if (modo == ModoMovimiento::DepositoCheques) return ConsultaCampo::ChequesEnCartera;
        return ConsultaCampo::PreguntarCheques;
    }
    if (Es(tag, "Fecha")) return ConsultaCampo::Fecha;
    // In cash modes the bank field lists banks; in every other mode it lists bank accounts.
    if (Es(tag, "V_TA_BANCOS")) return EsModoCaja(modo) ? ConsultaCampo::Bancos : ConsultaCampo::CuentasBancarias;
    if (Es(tag, "MA_CUENTAS"))
        return modo == ModoMovimiento::DepositoCheques ? ConsultaCampo::CuentasDeposito : ConsultaCampo::Contracuentas;
    return ConsultaCampo::Ninguna;
}

// The side passed here is empty, which matters only for "Variable", and that tag never yields bank
// accounts. So only V_TA_BANCOS outside cash modes is renamed; for example, in cheque issue it
// becomes the chequebook search.
QString TablaDeBusqueda(const QString& tag, ModoMovimiento modo) {
    if (ElegirConsulta(tag, QString(), modo) != ConsultaCampo::CuentasBancarias) return tag;
    return modo == ModoMovimiento::EmisionCheques ? kBusquedaCuentasChequeras : kBusquedaCuentasBancarias;
}

// Each kind gives its statement or table, an extra condition, and its key column. Kinds with no
// list here get an empty value.
ListaConsulta ListaDeConsulta(ConsultaCampo consulta, ModoMovimiento modo) {
    switch (consulta) {
    case ConsultaCampo::CuentasMedioPago:
    case ConsultaCampo::PreguntarCheques:
        // Both Variable kinds list the cash and cheque accounts that have no view type, keyed by
        // the optional code.
        return {QStringLiteral("SELECT CODIGO, CodigoOpcional, DESCRIPCION, MedioDePago ") +
                    QStringLiteral(" From MA_CUENTAS WHERE MedioDePago IN ('EF','CH') AND (TIPOVISTA = '' OR "
                                   "TIPOVISTA IS NULL)"),
                QString(), QStringLiteral("CodigoOpcional")};
    case ConsultaCampo::Bancos:
        return {QStringLiteral("SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION"), QString(),
                QStringLiteral("IDBANCO")};
    case ConsultaCampo::CuentasBancarias: {
        QString sql = QStringLiteral("SELECT CODIGO, CodigoOpcional, DESCRIPCION, TipoVista ") +
                      QStringLiteral("From MA_CUENTAS WHERE (TipoVista = N'bc') ");
        // Cheques are issued from chequebook accounts; bank credits and debits go to current accounts.
        if (modo == ModoMovimiento::EmisionCheques) sql += QStringLiteral(" AND MedioDePago = 'CH'");
        else if (modo == ModoMovimiento::CreditoBanco || modo == ModoMovimiento::DebitoBanco)
            sql += QStringLiteral(" AND MedioDePago = 'DB'");
        return {sql, QString(), QStringLiteral("CODIGO")};
    }
    case ConsultaCampo::CuentasDeposito:
        return {QStringLiteral("SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE TIPOVISTA = 'BC' AND MEDIODEPAGO = "
                               "'DB' ORDER BY CODIGO"),
                QString(), QStringLiteral("CODIGO")};
    case ConsultaCampo::Contracuentas:
        // Only this kind gives a table name with a condition instead of a full statement.
        return {QStringLiteral("MA_CUENTAS"), QStringLiteral(" (TITULO = 0 AND Tesofondo = 1) "),
                QStringLiteral("CODIGO")};
    case ConsultaCampo::Ninguna:
    case ConsultaCampo::ChequesEnCartera:
    case ConsultaCampo::Fecha: break;
    }
    return {};
}

// The setting is trimmed first, so " SI " also selects the per-unit list.
bool ChequesPorUnidad(const QString& valorAjuste) { return Es(valorAjuste.trimmed(), "SI"); }

QString SentenciaCheques(bool porUnidad, const QString& unegocio) {
    // Unlike the per-unit query, this one has no Clearing column.
    if (!porUnidad)
        return QStringLiteral("SELECT V_ChequesEnCartera.VENCIMIENTO, V_ChequesEnCartera.NroComprobanteBancario,") +
               QStringLiteral("V_ChequesEnCartera.IMPORTE,V_ChequesEnCartera.IdBanco AS "
                              "Banco,V_ChequesEnCartera.BANCO_DESCRIPCION AS Desc_Banco,") +
               QStringLiteral("V_ChequesEnCartera.CUENTA,ISNULL(MA_CUENTAS1.DESCRIPCION,MA_CUENTAS.DESCRIPCION) AS "
                              "cDescripcion, ") +
               QStringLiteral("V_ChequesEnCartera.ChPropio,(V_ChequesEnCartera.CUENTA + '/' + "
                              "V_ChequesEnCartera.NroComprobanteBancario + '/' + V_ChequesEnCartera.IdBanco) + '/' +  "
                              "CONVERT(CHAR,V_ChequesEnCartera.importe,0) as Clave  ") +
               QStringLiteral(" FROM V_ChequesEnCartera LEFT ") +
               QStringLiteral(" OUTER JOIN MA_CUENTAS MA_CUENTAS1 ON V_ChequesEnCartera.CuentaOrigen = "
                              "MA_CUENTAS1.CODIGO LEFT Outer Join MA_CUENTAS ON V_ChequesEnCartera.CUENTA = "
                              "MA_CUENTAS.CODIGO ORDER BY V_ChequesEnCartera.VENCIMIENTO");
    // The unit is that of the entry line that brought the cheque in. The key ends with the
    // amount as in the list of every unit, so that a cheque's key reads alike in both.
    const QString u = Comillas(unegocio);
    // The entry line is joined on every key column to read its unit. Because the WHERE tests the
    // joined table, a cheque with no matching entry line drops out of the list.
    return QStringLiteral(
               "SELECT dbo.V_ChequesEnCartera.VENCIMIENTO, dbo.V_ChequesEnCartera.NroComprobanteBancario, "
               "dbo.V_ChequesEnCartera.IMPORTE, dbo.V_ChequesEnCartera.IdBanco AS Banco, "
               "dbo.V_ChequesEnCartera.BANCO_DESCRIPCION AS Desc_Banco, dbo.V_ChequesEnCartera.Clearing, "
               "dbo.V_ChequesEnCartera.CUENTA, ISNULL(MA_CUENTAS1.DESCRIPCION, dbo.MA_CUENTAS.DESCRIPCION) AS "
               "cDescripcion, dbo.V_ChequesEnCartera.ChPropio, (dbo.V_ChequesEnCartera.CUENTA + '/' + "
               "dbo.V_ChequesEnCartera.NroComprobanteBancario + '/' + dbo.V_ChequesEnCartera.IdBanco) + '/' + "
               "CONVERT(CHAR, dbo.V_ChequesEnCartera.IMPORTE, 0) AS Clave, dbo.MV_ASIENTOS.UNegocio "
               "FROM dbo.V_ChequesEnCartera LEFT OUTER JOIN dbo.MV_ASIENTOS ON "
               "dbo.V_ChequesEnCartera.LETRA = dbo.MV_ASIENTOS.LETRA AND "
               "dbo.V_ChequesEnCartera.NUMERO = dbo.MV_ASIENTOS.NUMERO AND "
               "dbo.V_ChequesEnCartera.SUCURSAL = dbo.MV_ASIENTOS.SUCURSAL AND "
               "dbo.V_ChequesEnCartera.TC = dbo.MV_ASIENTOS.TC AND "
               "dbo.V_ChequesEnCartera.[NUMERO ASIENTO] = dbo.MV_ASIENTOS.[NUMERO ASIENTO] AND "
               "dbo.V_ChequesEnCartera.CUENTA = dbo.MV_ASIENTOS.CUENTA AND "
               "dbo.V_ChequesEnCartera.SECUENCIA = dbo.MV_ASIENTOS.SECUENCIA AND "
               "dbo.V_ChequesEnCartera.MES_OPERATIVO = dbo.MV_ASIENTOS.MES_OPERATIVO "
               "LEFT OUTER JOIN dbo.MA_CUENTAS MA_CUENTAS1 ON dbo.V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO "
               "LEFT OUTER JOIN dbo.MA_CUENTAS ON dbo.V_ChequesEnCartera.CUENTA = dbo.MA_CUENTAS.CODIGO "
               "WHERE (dbo.MV_ASIENTOS.unegocio = '") +
           u + QStringLiteral("') ORDER BY dbo.V_ChequesEnCartera.VENCIMIENTO");
}

// The five columns a chosen cheque row is read by.
QStringList CamposCheque() {
    return {QStringLiteral("NROCOMPROBANTEBANCARIO"), QStringLiteral("Banco"), QStringLiteral("ChPropio"),
            QStringLiteral("Cuenta"), QStringLiteral("Importe")};
}

// Positions are 1-based. For "1105/A-123/  07/500.00" the first slash is at 5, giving account
// "1105". The rest is "A-123/  07/500.00": number "A-123", then five characters from 7, "  07/",
// become bank "  07", and the amount is "500.00". When a slash is missing or comes first, the
// account or number keeps what c held.
void PartirClaveCheque(const QString& clave, ClaveCheque& c) {
    const int p = Conv::InStr(clave, QStringLiteral("/"));
    if (p > 1) c.Cuenta = Conv::Left(clave, p - 1);
    const QString resto = Conv::Mid(clave, p + 1);
    const int q = Conv::InStr(resto, QStringLiteral("/"));
    if (q > 1) c.Numero = Conv::Left(resto, q - 1);
    // Bank codes are four characters wide, leading blanks included.
    c.Banco = Conv::Mid(resto, q + 1, 5).remove(u'/');
    // The amount closes the key; the server pads it with blanks and may write it longer than
    // any fixed count of characters.
    c.Importe = clave.count(u'/') >= 3 ? clave.mid(clave.lastIndexOf(u'/') + 1).trimmed() : QString();
}

// An empty or unreadable amount gives a default Currency.
Currency ImporteClave(const ClaveCheque& c) { return Currency::Parse(c.Importe).value_or(Currency()); }

// This splits the "series-number" text that cheque lines store, so "A-123" gives "A" and "123".
// Without a dash the first character is the series, so "A123" gives the same result, and an empty
// text gives two empty parts.
PartesCheque PartirNumeroCheque(const QString& numero) {
    const qsizetype guion = numero.indexOf(u'-');
    if (guion >= 0) return {numero.left(guion), numero.mid(guion + 1)};
    return {numero.left(1), numero.mid(1)};
}
