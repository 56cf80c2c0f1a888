#pragma once
// The program's lookup masks: where the masks file lives (the lookup engine's path), the
// default masks and a table's mask as a column list. The file's records are ArchivoMascaras'.
#include "lookup/ArchivoMascaras.h"

#include <QList>
#include <QString>

// The one path of the masks file: the engine's gRutaMascaraConsultas, or the program folder's
// "consultas.vkz" before start-up has set it. "CONSULTAS.VKZ" names the same file.
QString RutaMascaraConsultas();

// The eleven default masks, in file order.
QList<MascaraConsulta> MascarasPorDefecto();

// Appends the default masks to the file at the engine's mask path. Start-up calls it when the
// file is missing. Raises on a failure to open or write.
void MascarasConsultaPorDefecto();
// For "v_mv_tropa" and "V_MV_TROPA_STOCK" (any case): appends that view's mask (Tabla as
// passed) and stores its preset column widths. Any other table: nothing. Never raises.
void MascarasTropaPorDefecto(const QString& tabla);

// The table's mask as a SELECT column list, and its first column; "*" and "" when the table has
// no mask. STK_MA_ARTICULOS takes the V_MA_ARTICULOS mask, qualified, with the depot (and the
// stock columns when stock is shown in lookups).
void CamposMascara(const QString& tabla, QString& campos, QString& primerCampo);
