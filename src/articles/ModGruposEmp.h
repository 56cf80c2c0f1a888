#pragma once
// Replication of a saved master row to the points of sale (V_TA_TPV) and to the group company's
// database, with what it needs to know: which tables go to the group company, the key columns
// of each table, the columns a database has, and the replication connection gDbGrupo.
#include "platform/Variant.h"

#include <QString>
#include <array>

class DB_Dll;

// True when rows of the table go to the group company (GRP_Deshabilitado "0", GRP_Tablas,
// GRP_CHECKS for the account tables).
bool TablaReplicaGrupo(const QString& Tabla);

// The key columns of the table (every "@ADMIN_" removed), empty ones after the last; all empty
// for a table the catalogue does not name.
void ClavesDeTabla(QString Tabla, QString& Clave1, QString& Clave2, QString& Clave3, QString& Clave4, QString& Clave5,
                   QString& Clave6, QString& Clave7, QString& Clave8);
std::array<QString, 8> ClavesDeTabla(const QString& Tabla);

// The comma-separated columns of the table as the connection's database has them, leaving out
// the excluded names, each in brackets when asked; TiposDatos receives their ADO type numbers.
QString VerificaCampos(const QString& Tabla, DB_Dll& Conexion, const QString& Excluido1, const QString& Excluido2,
                       const QString& Excluido3, const QString& Excluido4, bool ConCorchetes, QString& TiposDatos,
                       const QString& Excluido5 = QString());

// Reopens gDbGrupo on a target database; an empty argument takes its GRP_ setting (the password
// decoded). A server's ":port" is dropped.
void ConectarGrupoEmpresa(QString Servidor, QString Base, QString Usuario, QString Password);

// The SQL literal of a value for a column of that ADO type, the one form of every replicated
// value: Null as NULL, numbers with ".", dates as the date literal, Booleans 0 or 1, text quoted
// with its quotes doubled.
QString LiteralReplica(const Variant& valor, long tipo);

// Copies the row of the table named by the key values (literals, in the order of ClavesDeTabla)
// and Condicion to every reachable active point of sale whose flags admit the table's family, then
// to the group company when the table goes there. Operacion 1 or 2: insert or update by what the
// target holds; 3: delete; any other: nothing. Tabla loses every "@ADMIN_". The last two
// arguments are not read.
void ActualizaGEmpresas(QString& Tabla, long Operacion, const QString& ValorClave1,
                        const QString& ValorClave2 = QString(), const QString& ValorClave3 = QString(),
                        const QString& ValorClave4 = QString(), const QString& ValorClave5 = QString(),
                        const QString& ValorClave6 = QString(), const QString& Condicion = QString(),
                        const QString& Reservado1 = QString(), bool Reservado2 = false);
