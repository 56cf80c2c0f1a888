#pragma once
// A real SQLite database in a temporary folder, opened on the main instance.
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"

#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"

#include <QFile>
#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseDePrueba : public ::testing::Test {
protected:
    void SetUp() override {
        estado.entorno.Poner("FONDERO_DATOS", carpeta.Ruta());
        ASSERT_TRUE(ado::CreaBaseVacia(Archivo()));
        Abrir(gDbPrincipal());
    }
    QString Archivo() const { return carpeta.Archivo("prueba.sqlite"); }
    void Abrir(DB_Dll& db) {
        db.gServidor = "sqlite";
        db.gDBName = "prueba";
        db.gUsuario = "sa";
        db.gUserPassWord = "clave";
        db.gLogErr = carpeta.Archivo("VLERR.LOG");  // not beside the test program
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }
    // Runs T-SQL directly on the main connection (test set-up).
    void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    // First column of the first row.
    Variant Valor(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        if (rs->Eof()) return Variant();
        return rs->Fields().Item(0).Value();
    }
    void UsuarioActual(const QString& u, bool confidencial = false) {
        ContextoUsuarioDatos c;
        c.UsuarioActual = [u] { return u; };
        c.Confidencialidad = [confidencial] { return confidencial; };
        RegistrarContextoUsuario(c);
    }
    EstadoLimpio estado;
    CarpetaTemporal carpeta;
};
