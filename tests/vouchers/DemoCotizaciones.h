#pragma once
// A copy of the demo database on the main connection (currencies 1 to 3; rates at 10/03/2024,
// 14/03/2024 10:30 and 15/03/2024), the workstation's clock at 16/03/2024 09:00, and the data
// layer's error log in a folder of the test's own.
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "platform/Reloj.h"
#include "platform/ado/Ado.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"

#include <QDateTime>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class DemoCotizaciones : public ::testing::Test {
protected:
    static inline const QDateTime kAhora{QDate(2024, 3, 16), QTime(9, 0)};

    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        Reloj::InstalarAhora([] { return kAhora; });
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        db.gLogErr = carpeta.Archivo("VLERR.LOG");
    }
    void Sql(const QString& s) { gDbPrincipal().Cnn().Execute(s); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    DialogosGuion guion;
};
