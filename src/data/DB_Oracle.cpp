// Oracle dialect: pass-through until the rewriting lands. Statements go to the server as
// written; a batch runs as one command.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"

QString DB_Dll::ORACLE_Dicc(const QString& valor) { return valor; }

void DB_Dll::EjecutaLoteOracle(QString& SentenciaSQL, long& RecordsAffected) {
    long n = 0;
    Cnn().Execute(SentenciaSQL, &n);
    RecordsAffected += n;
}

QString DB_Dll::QuitaSentenciasNoOracle(QString& SentenciaSQL) { return SentenciaSQL; }

QString AdaptarSQLOracle(const QString& sql) { return sql; }
