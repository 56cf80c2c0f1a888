#pragma once
// Fixture of the replication tests: copies of the demo databases (main, statistics, point of sale,
// group company), the main and statistics connections open on them, a program folder of the
// test's own, and helpers to arrange and read any of the copies.
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "platform/ado/Ado.h"
#include "startup/Estadisticas.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

class ReplicaDemo : public ::testing::Test {
protected:
    EstadoLimpio estado_;
    BaseDemoTemporal demo_;
    CarpetaTemporal programa_;

    void SetUp() override {
        ASSERT_TRUE(demo_.Ok()) << demo_.Error().toStdString();
        estado_.entorno.Poner("FONDERO_CARPETA", programa_.Ruta());
        ASSERT_TRUE(AbrirDemo(QStringLiteral("ADMIN"), programa_.Archivo(QStringLiteral("VLERR.LOG"))));
        VerificaConexionVL();
        ASSERT_TRUE(gDbStats().gOpenFlag);
    }

    // A statement on one of the copies, through a connection of its own.
    void En(const char* base, const QString& sql) {
        ado::Connection c;
        c.Open(BaseDemo::Conexion(demo_.Carpeta(), QString::fromLatin1(base)));
        c.Execute(sql);
    }
    // The rows of a query on one of the copies, each value as text ("<NULL>" for Null).
    QList<QStringList> Filas(const char* base, const QString& sql) {
        ado::Connection c;
        c.Open(BaseDemo::Conexion(demo_.Carpeta(), QString::fromLatin1(base)));
        ado::Recordset rs;
        rs.Open(sql, c);
        QList<QStringList> filas;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const Variant& v = rs.Fields().Item(i).Value();
                fila << (v.IsNull() ? QStringLiteral("<NULL>") : v.toString());
            }
            filas << fila;
        }
        return filas;
    }
    QString Valor(const char* base, const QString& sql) {
        const auto f = Filas(base, sql);
        return f.isEmpty() || f.front().isEmpty() ? QStringLiteral("<SIN FILA>") : f.front().front();
    }
    // A setting of the main database's configuration (group DATOS); a Null value removes it.
    void Config(const QString& clave, const QString& valor, const QString& aux = QString()) {
        En(BaseDemo::kPrincipal, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
        if (valor.isNull()) return;
        En(BaseDemo::kPrincipal, QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) "
                                                "VALUES ('DATOS', '%1', '%2', '%3')")
                                     .arg(clave, valor, aux));
    }
};
