#pragma once
// The statements of the lookup queries, as they are sent (before the per-user synonyms).
// tipo is the ADO data type number of the key column (8 text, 7 date, 3/4/5 numbers).
#include <QString>

QString SentenciaExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                               const QString& Condicion);
QString SentenciaExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                                 const QString& Condicion);
QString SentenciaDatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, int tipo,
                            const QString& Condicion, bool UsaTrim);
QString SentenciaBuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);
QString SentenciaBuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);
QString SentenciaBuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);
