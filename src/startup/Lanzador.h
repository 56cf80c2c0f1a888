#pragma once
// Carries out a menu command of the suite: starts one of its programs with the current
// connection and user on its command line, opens Edge (or the hosted product's link), or
// opens the suite's web application on the database server.
#include <QString>
#include <QStringList>
#include <functional>
#include <cstdint>

// Starts the command text; `resultado` is nonzero when something was started or opened.
void MenuExes(const QString& comando, QString& parametroAdicional, int32_t& resultado);

// The command-line tail appended to every program that MenuExes starts.
QString ColaMenuExes(const QString& parametroAdicional);

// "msedge" or "msedge " and arguments: Edge (or the configured browser) with the arguments.
bool AbrirEdge(const QString& comando);
// Edge's program: found on the PATH by Edge's names, else the browser command named by the
// environment variable FONDERO_NAVEGADOR; "" when none.
QString RutaEdge();
// Edge with "--app=" and the address; the platform's shell code (above 32 means started).
int LaunchEdgeApp(const QString& url);

void AbrirURL(const QString& url);
void AbrirDocumento(const QString& ruta, bool minimizado);

// Programs are started with an argument list, never through a shell. Tests replace the
// starter (nullptr restores QProcess::startDetached); it returns false when nothing started.
using IniciadorProgramas = std::function<bool(const QString& programa, const QStringList& argumentos)>;
void InstalarIniciadorProgramas(IniciadorProgramas iniciador);
