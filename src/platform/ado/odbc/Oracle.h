#pragma once
// The suite writes SQL Server's dialect; on an Oracle connection statements are adapted by text
// on their way to the server, and a batch is split and run statement by statement. Whether a
// connection is Oracle is answered by the connection (Connection::EsOracle), from its provider.
#include <QString>
#include <optional>

namespace ado {

// OraOLEDB or MSDAORA, in any case.
bool EsProveedorOracle(const QString& proveedor);

namespace oracle {

// A statement in Oracle's dialect: TOP n as ROWNUM, LEN, brackets, date literals as TO_DATE,
// CHARINDEX, CONVERT, empty texts in the condition as IS NULL, SUBSTRING, ISNULL. One word is
// left as it is (LEN becomes LENGTH). A bad text raises std::invalid_argument.
QString Dialecto(const QString& sql);

// The lighter rewrite of the start-up queries: "TOP n *" and LEN only.
QString TopYLen(const QString& sql);

// A statement that only SQL Server understands (SET NOCOUNT, IF NOT EXISTS) becomes empty.
QString QuitaSentenciasNoOracle(QString& sql);

// The batch with SQL Server's separators and transaction words in Oracle's.
QString NormalizaLote(const QString& lote);
// Takes the next statement off a normalized batch (from its first statement keyword to the
// next one, trimmed); nothing when none is left, the batch then unchanged.
std::optional<QString> SiguienteSentencia(QString& lote);

}  // namespace oracle
}  // namespace ado
