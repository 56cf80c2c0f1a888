#pragma once
// The suite's configuration table TA_CONFIGURACION: the program's only road to its settings.
// A missing key reads as a single blank " ".
#include "platform/Variant.h"

#include <QString>
#include <QStringList>

// Name of the table that Cfg, GrabaCfg and the cache use ("" counts as TA_CONFIGURACION).
extern QString gTablaConfig;

// VALOR of the key; VALORAUX goes to `aux`. Group "DATOS" (any case) matches every group.
QString Cfg(const QString& clave, QString& aux, const QString& grupo = QStringLiteral("DATOS"));
QString Cfg(const QString& clave, const QString& grupo = QStringLiteral("DATOS"));

// Adds or updates the row of the key (delete flag: removes it). Never fails to the caller.
void GrabaCfg(const QString& clave, const Variant& valor, const QString& valorAux = QString(),
              bool politica = false, const QString& grupo = QStringLiteral("DATOS"), bool recortar = false,
              bool borrar = false);

// The same on the statistics database's own table (no group condition, no cache).
QString CfgVL(const QString& clave, QString& aux);
void GrabaCfgVL(const QString& clave, const Variant& valor, const QString& valorAux = QString(),
                bool politica = false, const QString& grupo = QStringLiteral("DATOS"), bool recortar = false);

// ---- In-memory cache of the table (on only for the suite's sales programs) ----
bool EsProgramaVentas();
// The executables whose cache is on (a build setting; never this program).
void FijarProgramasConCache(const QStringList& ejecutables);
void CfgCacheCrear();
QString CfgCacheClave(const QString& clave, const QString& grupo);
bool CfgCacheObtener(const QString& clave, QString& valor, QString& aux, const QString& grupo);
void CfgCacheGuardar(const QString& clave, const QString& valor, const QString& aux, const QString& grupo);
void CfgCacheInvalidar(const QString& clave, const QString& grupo);
void CfgCachePrecargarConfiguracion(bool forzar);
// Tests: the cache's state.
int CfgCacheEntradas();
bool CfgCachePrecargada();
void CfgCacheDescartar();
