#pragma once
// Carries out a menu command of the suite: starts one of its programs with the current
// connection and user on its command line, opens Edge (or the hosted product's link), or
// opens the suite's web application on the database server.
// Programs start through the platform's service (platform/Procesos.h: the starter tests
// replace, Edge's program).
#include "platform/Procesos.h"

#include <QString>
#include <cstdint>

// Starts the command text; `resultado` is nonzero when something was started or opened.
void MenuExes(const QString& comando, QString& parametroAdicional, int32_t& resultado);

// The command-line tail appended to every program that MenuExes starts.
QString ColaMenuExes(const QString& parametroAdicional);

// "msedge" or "msedge " and arguments: Edge (or the configured browser) with the arguments.
bool AbrirEdge(const QString& comando);

void AbrirURL(const QString& url);
void AbrirDocumento(const QString& ruta, bool minimizado);
