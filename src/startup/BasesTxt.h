#pragma once
// BASES.TXT: the database connections registered on this workstation, one record of five
// comma-separated fields per line, Windows-1252 with CRLF line ends, shared with the suite.
#include <QString>
#include <QStringList>
#include <optional>

struct ConexionRegistrada {
    QString Nombre;     // display name: "DB / SERVER", upper-cased, no port
    QString DbName;
    QString Usuario;    // database login
    QString Password;   // decoded; this program writes the field empty
    QString Servidor;   // may carry ":port"; a leading "#" marks Oracle
};

// The file: the program folder followed by "BASES.TXT".
QString RutaBasesTxt();

// Field 1: database and server trimmed and upper-cased, joined by " / "; the server is cut at ":".
QString NombreConexion(const QString& dbName, const QString& servidor);

// Appends one record. The password is never stored: its field is written empty (five fields
// still). A new file is created readable by the user only. False when the file cannot be
// read or written.
bool RegistrarBaseEnLista(const QString& nombre, const QString& dbName, const QString& usuario,
                          const QString& password, const QString& servidor, bool oracle);

// Every record of a text in the file's format (reading rule of the suite, plus "" inside a
// quoted field as one quote).
QList<ConexionRegistrada> LeerRegistros(const QString& texto);

// The display names of the records whose name is not blank; nullopt when the file exists but
// cannot be read. A missing file gives an empty list.
std::optional<QStringList> ListaBases();

// The first record whose trimmed display name equals the trimmed name (letter case matters).
std::optional<ConexionRegistrada> DatosBase(const QString& nombre);

// "srv01:1500" gives host "SRV01" and port "1500"; a server without ":" is kept as stored
// and has no port.
struct ServidorPartido {
    QString Host;
    std::optional<QString> Puerto;
};
ServidorPartido PartirServidor(const QString& servidor);
