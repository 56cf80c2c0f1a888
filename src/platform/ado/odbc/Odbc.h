#pragma once
// The ODBC driver manager's functions that the server engine calls, reached through the engine's
// module fondero_odbc.so (platform/Modulos.h), loaded on the first server connection: a program
// on the embedded engine never maps libodbc. The engine calls them by their own names, which
// stand for the module's functions (the files that need the functions themselves define
// FONDERO_ODBC_SIN_SUSTITUTOS first). Without the module every call fails with SQL_ERROR.
#include <sql.h>
#include <sqlext.h>

#define FONDERO_FUNCIONES_ODBC(F)                                                                        \
    F(SQLAllocHandle) F(SQLBindParameter) F(SQLColAttributeA) F(SQLColumnsA) F(SQLDescribeColA)           \
    F(SQLDisconnect) F(SQLDriverConnectA) F(SQLEndTran) F(SQLExecDirectA) F(SQLFetch) F(SQLFreeHandle)     \
    F(SQLGetConnectAttrA) F(SQLGetData) F(SQLGetDiagRecA) F(SQLGetInfoA) F(SQLMoreResults)                \
    F(SQLNumResultCols) F(SQLPrimaryKeysA) F(SQLRowCount) F(SQLSetConnectAttr) F(SQLSetConnectAttrA)      \
    F(SQLSetEnvAttr) F(SQLSetStmtAttr) F(SQLTablesA)

namespace ado::odbc {

struct Tabla {
#define FONDERO_ODBC_MIEMBRO(f) decltype(&::f) f;
    FONDERO_FUNCIONES_ODBC(FONDERO_ODBC_MIEMBRO)
#undef FONDERO_ODBC_MIEMBRO
};
using Entrada = const Tabla* (*)();

// The module's functions, loaded on the first call.
const Tabla& Funciones();

}  // namespace ado::odbc

#ifndef FONDERO_ODBC_SIN_SUSTITUTOS
#define SQLAllocHandle ado::odbc::Funciones().SQLAllocHandle
#define SQLBindParameter ado::odbc::Funciones().SQLBindParameter
#define SQLColAttributeA ado::odbc::Funciones().SQLColAttributeA
#define SQLColumnsA ado::odbc::Funciones().SQLColumnsA
#define SQLDescribeColA ado::odbc::Funciones().SQLDescribeColA
#define SQLDisconnect ado::odbc::Funciones().SQLDisconnect
#define SQLDriverConnectA ado::odbc::Funciones().SQLDriverConnectA
#define SQLEndTran ado::odbc::Funciones().SQLEndTran
#define SQLExecDirectA ado::odbc::Funciones().SQLExecDirectA
#define SQLFetch ado::odbc::Funciones().SQLFetch
#define SQLFreeHandle ado::odbc::Funciones().SQLFreeHandle
#define SQLGetConnectAttrA ado::odbc::Funciones().SQLGetConnectAttrA
#define SQLGetData ado::odbc::Funciones().SQLGetData
#define SQLGetDiagRecA ado::odbc::Funciones().SQLGetDiagRecA
#define SQLGetInfoA ado::odbc::Funciones().SQLGetInfoA
#define SQLMoreResults ado::odbc::Funciones().SQLMoreResults
#define SQLNumResultCols ado::odbc::Funciones().SQLNumResultCols
#define SQLPrimaryKeysA ado::odbc::Funciones().SQLPrimaryKeysA
#define SQLRowCount ado::odbc::Funciones().SQLRowCount
#define SQLSetConnectAttr ado::odbc::Funciones().SQLSetConnectAttr
#define SQLSetConnectAttrA ado::odbc::Funciones().SQLSetConnectAttrA
#define SQLSetEnvAttr ado::odbc::Funciones().SQLSetEnvAttr
#define SQLSetStmtAttr ado::odbc::Funciones().SQLSetStmtAttr
#define SQLTablesA ado::odbc::Funciones().SQLTablesA
#endif
