#pragma once
// The link to the hosted product Dornix: a menu command "msedge --app=<address>" whose
// address carries "directo=1" is opened signed in, with a one-time ticket that the product's
// server gives for the current connection and user.
#include "platform/Http.h"

#include <QString>

// True when the command was a link of the product and has been dealt with (opened, refused
// or reported); false lets the caller open Edge in the ordinary way.
bool OpenDornixLink(const QString& comando, bool mostrarMensajes);

bool OpenDornix(const QString& baseUrl, const QString& modulo, const QString& servidor, const QString& baseDatos,
                const QString& usuarioSql, const QString& claveSql, const QString& usuarioSistema,
                const QString& claveSistema, const QString& nombreSesion, const QString& idBase, bool& necesitaId,
                QString& mensaje);

// The ticket, or "" (with `mensaje` telling why). Credentials travel only over HTTPS with the
// server's certificate checked, or plain HTTP to a loopback address; no redirect to another
// host is followed.
QString RequestTicket(const QString& baseUrl, const QString& modulo, const QString& servidor,
                      const QString& baseDatos, const QString& usuarioSql, const QString& claveSql,
                      const QString& usuarioSistema, const QString& claveSistema, const QString& nombreSesion,
                      const QString& idBase, bool& necesitaId, QString& mensaje);

QString TicketErrorMessage(int status, const QString& url, const QString& baseUrl, const QString& modulo,
                           const QString& servidor, const QString& baseDatos, const QString& usuarioSistema,
                           const QString& cuerpo);

// Asks for the product's database Id and stores it (DORNIX_IDBASE); true when stored.
bool AskDornixIdBase();

QString UrlEncodeUtf8(const QString& texto);
QString AppUrlFromCommand(const QString& comando);
QString BaseUrlOf(const QString& url);
QString ModuleOfUrl(const QString& url);

// Time-outs of the ticket request, in milliseconds (tests shorten them).
using TiemposTicket = Http::Tiempos;
void FijarTiemposTicket(const TiemposTicket& t);
