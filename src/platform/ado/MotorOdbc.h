#pragma once
// The server engine: SQL Server (FreeTDS) and Oracle through unixODBC. Statements go to the
// server as written; the server speaks the suite's dialect itself.
//
// Which ODBC driver serves a connection text (settings read from the environment):
//  - the Oracle form (provider OraOLEDB / MSDAORA): FONDERO_ODBC_ORACLE names the driver, as
//    registered in odbcinst.ini or as the path of its library; without it the connection fails;
//  - every other server text: FONDERO_ODBC_SQLSERVER when set, else "FreeTDS".
#include "platform/ado/Motores.h"

namespace ado {

// The ODBC connection string of a connection text, every value in braces so that no value
// adds an attribute. Empty, with `error` filled, when no driver is configured.
QString CadenaOdbc(const ParametrosConexion& p, QString* error = nullptr);

// A value in the braces ODBC wants: "}" doubled.
QString ValorOdbc(const QString& v);

std::unique_ptr<Motor> CreaMotorOdbc();

}  // namespace ado
