#pragma once
// The remote connection gDbRemota: the database of one point of sale (whose V_TA_TPV row then
// records whether the terminal answered) or, with no server, the central statistics server.
#include "platform/ado/Ado.h"

#include <QString>

class DB_Dll;

// Opens gDbRemota. Servidor empty: the statistics server of the statistics database's
// configuration (first set, then the fallback set), completed from the installation defaults of
// rt500mx.ini. Otherwise the terminal's server (cut by ObtieneIP), database, login and password,
// one attempt. Codigo names the V_TA_TPV row to mark (none when empty); Puerto "3306" gives False
// at once. The last argument is not read. True: gDbRemota is open on the database, with a command
// time-out of 360 seconds; the caller closes it.
bool ConectaBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario, const QString& Password,
                       const QString& Codigo, const QString& Puerto, bool Reservado = true);

// The text with the connection's password and connection text masked, for whatever is shown,
// logged or stored about a failure on that connection.
QString OcultarSecretos(QString texto, const DB_Dll& db);
ado::Error OcultarSecretos(ado::Error error, const DB_Dll& db);
