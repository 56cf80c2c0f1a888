#pragma once
// Set-up shared by the tests that run on a copy of the demo database: the program's folder as
// start-up expects it, and the main connection opened the two ways the tests open it (through
// the program's command line, or straight on the connection object).
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "platform/Texto1252.h"
#include "platform/ado/Ado.h"
#include "startup/IniEstacion.h"
#include "startup/Inicio.h"
#include "support/CarpetaTemporal.h"
#include "support/Entorno.h"
#include "support/Q2Util.h"

#include <QFile>
#include <QString>

// The program's folder: FONDERO_CARPETA names it, a registered-connections file is there (so
// that start-up registers none), and the workstation's database login is in rt500mx.ini.
inline void PrepararCarpetaPrograma(EntornoDePrueba& entorno, const CarpetaTemporal& programa) {
    entorno.Poner("FONDERO_CARPETA", programa.Ruta());
    QFile(programa.Archivo("BASES.TXT")).open(QIODevice::WriteOnly);
    Texto1252::EscribirTexto(programa.Archivo("rt500mx.ini"),
                             "[" + IniEstacion::Estacion() + "BaseDeDatos]\r\nUsuarioSQL=lector\r\nClaveSQL=" +
                                 gUtil().Codificar("secreta") + "\r\n");
}

// The demo database opened through the program's command line, as the suite's menu passes it;
// true when the main connection is open.
inline bool ConectarDemo(const QString& usuario, const QString& clave, const QString& caja) {
    QString cs;
    VerificaConexion(false,
                     "@Server=sqlite;@DbName=" + QString::fromLatin1(BaseDemo::kPrincipal) + ";@Usuario=" + usuario +
                         ";@Password=" + clave + ";@Caja=" + caja + ";",
                     cs, ado::adUseClient);
    return gDbPrincipal().gOpenFlag;
}

// The demo database opened straight on a connection (another station's, in tests of two at once),
// with no sign-in; the user and the error log are set only when given. True when it is open.
inline bool AbrirDemo(DB_Dll& db, const QString& usuario = QString(), const QString& logErr = QString()) {
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
    if (!usuario.isEmpty()) db.gUsuario = usuario;
    if (!logErr.isEmpty()) db.gLogErr = logErr;
    db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    return db.gOpenFlag;
}

// The same on the main connection.
inline bool AbrirDemo(const QString& usuario = QString(), const QString& logErr = QString()) {
    return AbrirDemo(gDbPrincipal(), usuario, logErr);
}
