#pragma once
// The statistics database (its second connection gives the main connection's command
// time-out), the server-text helper and the start-up performance trace.
#include <QString>

// Sets gTimeOut (45 unless the statistics database says otherwise) and leaves gDbStats()
// open when it could be opened. Never shows anything.
void VerificaConexionVL();

// "name/address:port" gives "address"; "server:port" gives "server".
QString ObtieneIP(const QString& Servidor);

// Seconds since a time of day in seconds; across midnight a day is added.
float SegundosTranscurridos(float Inicio);
// The trace is switched off: records nothing.
void LogPerf(const QString& Etiqueta, float Inicio, const QString& Detalle);
