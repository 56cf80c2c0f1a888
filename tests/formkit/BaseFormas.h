/*
 * A Google Test fixture that creates an empty SQLite file in a temporary folder, points the main
 * connection's global settings at it, opens it and creates the TA_CONFIG_FORM table, then sets the
 * current user to CAJERO1. Each test gets a fresh file, so rows never carry over between tests.
 * The helpers all go through the main connection, so they work only after SetUp has passed both of
 * its assertions.
 */
#pragma once
// A real SQLite database file opened on the main connection, with the tables the form
// services read and write.
#include "data/DB_Dll.h"
#include "platform/ado/Motores.h"
#include "startup/ContextoUsuario.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <gtest/gtest.h>

// Lets Google Test print QString values, in quotes, in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseFormas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ado::CreaBaseVacia(carpeta.Archivo("formas.sqlite")));
        DB_Dll& db = gDbPrincipal();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = carpeta.Archivo("formas.sqlite");
        db.gUsuario = QStringLiteral("sa");
        db.gLogErr = carpeta.Archivo(QStringLiteral("VLERR.LOG"));  // not beside the test program
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
        Sql("CREATE TABLE TA_CONFIG_FORM (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, FORMULARIO varchar(100) NULL, "
            "USUARIO varchar(50) NULL, TIPOOBJETO varchar(50) NULL, NOMBRE varchar(50) NULL, PROPIEDAD varchar(50) NULL, "
            "DATAFIELD varchar(50) NULL, VALOR varchar(max) NULL)");
        gUsuarioActual = QStringLiteral("CAJERO1");
    }
    void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    Variant Valor(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        // A query with no rows gives an empty Variant instead of reading a field.
        if (rs->Eof()) return Variant();
        return rs->Fields().Item(0).Value();
    }
    // Counts rows, with an optional filter: Cuenta("USUARIO = 'CAJERO1'") runs SELECT COUNT(*)
    // FROM TA_CONFIG_FORM WHERE USUARIO = 'CAJERO1', and an empty condition counts the whole
    // table.
    long Cuenta(const QString& condicion = QString()) {
        return long(Valor(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM") +
                          (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion))
                        .toInt64());
    }
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
};
