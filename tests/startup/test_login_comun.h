#pragma once
// Shared fixture of the log-in tests: the demo databases, the main connection open on them,
// a fresh user context and a program folder of the test's own.
#include "data/BaseDemo.h"
#include "data/DB_Dll.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

// Points FONDERO_CARPETA at a folder while it lives.
class CarpetaProgramaDePrueba {
public:
    CarpetaProgramaDePrueba() : antes_(qgetenv("FONDERO_CARPETA")), habia_(qEnvironmentVariableIsSet("FONDERO_CARPETA")) {
        qputenv("FONDERO_CARPETA", carpeta_.Ruta().toLocal8Bit());
    }
    ~CarpetaProgramaDePrueba() {
        if (habia_) qputenv("FONDERO_CARPETA", antes_);
        else qunsetenv("FONDERO_CARPETA");
    }
    QString Ruta() const { return carpeta_.Ruta(); }
    QString Archivo(const QString& n) const { return carpeta_.Archivo(n); }
private:
    CarpetaTemporal carpeta_;
    QByteArray antes_;
    bool habia_;
};

class LoginConDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo_.Ok()) << demo_.Error().toStdString();
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = QString::fromLatin1(BaseDemo::kPrincipal);
        db.gUsuario = QStringLiteral("sa");
        db.OpenServerADODB(false, ado::adUseClient, QString(), false, true);
        ASSERT_TRUE(db.gOpenFlag);
    }
    void TearDown() override {
        ReiniciarInstanciasDB();
        ReiniciarContextoUsuario();
    }
    // Every row of a query on the main connection, each column as text.
    static QList<QStringList> Filas(const QString& sql, ado::Connection* c = nullptr) {
        QList<QStringList> r;
        auto rs = (c ? *c : gDbPrincipal().Cnn()).ExecuteRecordset(sql);
        while (!rs->Eof()) {
            QStringList fila;
            for (int i = 0; i < rs->Fields().Count(); ++i) fila << rs->Fields().Item(i).Value().toString();
            r << fila;
            rs->MoveNext();
        }
        return r;
    }
    static void Ejecutar(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    BaseDemoTemporal demo_;
    CarpetaProgramaDePrueba programa_;
};
