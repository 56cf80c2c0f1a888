// Oracle connections: the rewrite lives with the engines (platform/ado/odbc/Oracle.h); here the
// database object runs a batch statement by statement on its connection.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "platform/ado/odbc/Oracle.h"

namespace {
constexpr long kSinFilas = 265929;  // the provider's notice: the command returned no rows
}  // namespace

QString DB_Dll::ORACLE_Dicc(const QString& valor) {
    if (!Cnn().EsOracle()) return valor;
    return ado::oracle::Dialecto(valor);
}

QString DB_Dll::QuitaSentenciasNoOracle(QString& SentenciaSQL) { return ado::oracle::QuitaSentenciasNoOracle(SentenciaSQL); }

void DB_Dll::EjecutaLoteOracle(QString& SentenciaSQL, long& RecordsAffected) {
    QString& t = SentenciaSQL;
    t = ado::oracle::NormalizaLote(t);
    ado::Connection& cn = Cnn();
    while (const auto sentencia = ado::oracle::SiguienteSentencia(t)) {
        if (sentencia->compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            cn.BeginTrans();
        } else if (sentencia->compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            cn.CommitTrans();
        } else if (sentencia->compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            cn.RollbackTrans();
        } else {
            QString s = ORACLE_Dicc(*sentencia);
            QuitaSentenciasNoOracle(s);
            if (!s.trimmed().isEmpty()) {
                long n = 0;
                try {
                    cn.Execute(s, &n);
                } catch (const ado::AdoError& e) {
                    // The provider's notice that a command returned no rows is not a failure.
                    if (e.Number() != kSinFilas || cn.Errors().Count() != 1) throw;
                }
                RecordsAffected += n;
            }
        }
    }
    if (cn.Errors().Count() == 1 && cn.Errors()[0].Number == kSinFilas) cn.Errors().Clear();
}

QString AdaptarSQLOracle(const QString& sql) {
    if (!gDbPrincipal().Cnn().EsOracle()) return sql;
    return ado::oracle::TopYLen(sql);
}
