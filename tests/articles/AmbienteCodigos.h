#pragma once
// A copy of the demo database on the main connection (as administrator: no per-user synonyms),
// with scripted dialogs that fail the test on any message not expected.
#include "data/DB_Dll.h"
#include "demo/BaseDemo.h"
#include "support/CarpetaTemporal.h"
#include "support/DialogosGuion.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"
#include "support/Q2Util.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class AmbienteCodigos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(AbrirDemo(QStringLiteral("sa"), carpeta.Archivo(QStringLiteral("VLERR.LOG"))));
    }
    static void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }
    static QString Valor(const QString& sql) {
        auto rs = gDbPrincipal().Cnn().ExecuteRecordset(sql);
        return rs->Eof() ? QStringLiteral("<sin fila>") : rs->Valor(0).toString();
    }
    static int Contar(const QString& tabla, const QString& condicion = QString()) {
        return Valor("SELECT COUNT(*) FROM " + tabla + (condicion.isEmpty() ? QString() : " WHERE " + condicion)).toInt();
    }
    // A code in its 25-character stored form.
    static QString A25(const QString& codigo) { return gUtil().FormatoCodigo(codigo, 25); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};
