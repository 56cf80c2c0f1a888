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

// The ODBC connection string of a connection text; a value that holds anything but plain
// characters goes in braces, so that no value adds an attribute. Empty, with `error` filled, when no driver is configured.
QString CadenaOdbc(const ParametrosConexion& p, QString* error = nullptr);

// A value as ODBC wants it: bare when plain, else in braces with "}" doubled.
QString ValorOdbc(const QString& v);

// Defined here; Motores.h declares it for the engine factory.
std::unique_ptr<Motor> CreaMotorOdbc();

// The ADO type of a column of an ODBC SQL type (money by its type name).
DataTypeEnum TipoAdoDeSql(int tipoSql, const QString& nombreTipo);
// The one base table of a simple query ("SELECT ... FROM table [WITH (...)] [WHERE|ORDER BY ...]"),
// what an updatable recordset writes to; "" for anything else.
QString TablaBaseDeConsulta(const QString& sql);
// The ADO number of a diagnostic by its SQL state.
long NumeroAdoDeEstado(const QString& estado);

}  // namespace ado
