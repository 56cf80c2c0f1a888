#pragma once
// A copy of the demo database opened on the main connection, with the error logs and the
// temporary folder of the test's own.
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "startup/Configuracion.h"
#include "startup/ContextoUsuario.h"
#include "platform/ado/Motores.h"

#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QByteArray>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseCuentas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        estado.entorno.Poner("TMPDIR", temporal.Ruta());
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
        db.gLogErr = temporal.Archivo(QStringLiteral("VLERR.LOG"));
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }
    // Test set-up straight on the connection.
    void Sql(const QString& s) { gDbPrincipal().Cnn().Execute(s); }
    // One setting of the group DATOS; a null text removes the key.
    void Ajuste(const QString& clave, const QString& valor) {
        Sql("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'");
        if (!valor.isNull()) Sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '" + clave +
                                 "', '" + valor + "')");
    }
    QString ArchivoDemo() const { return demo.Carpeta() + "/" + BaseDemo::kPrincipal + ".sqlite"; }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal temporal;
};
